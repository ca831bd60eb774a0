/*
 * Checks the Base64 encoder against known encodings, its line width and the system's base64
 * program. base64Begin names the stream that later calls write to, so each test sets its own
 * stream before it encodes a buffer or a file. The calls return a status, and the text is read
 * from the stream afterwards.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Base64.h"
#include "FileUtils.h"
#include "TestSupport.h"

namespace {

std::string encodeBuffer(const std::string& bytes) {
  std::ostringstream out;
  base64Begin(&out);
  EXPECT_EQ(base64EncodeBuffer(bytes), 0);
  return out.str();
}

TEST(Base64, KnownEncodings) {
  EXPECT_EQ(encodeBuffer(""), "");
  EXPECT_EQ(encodeBuffer("M"), "TQ==\n");
  EXPECT_EQ(encodeBuffer("Ma"), "TWE=\n");
  EXPECT_EQ(encodeBuffer("Man"), "TWFu\n");
  // The length is passed because the bytes begin with a NUL, which would end a plain literal. 00
  // FF FE splits into the six-bit values 0, 15, 63 and 62, giving A, P, / and +, the last two of
  // the alphabet.
  EXPECT_EQ(encodeBuffer(std::string("\0\xFF\xFE", 3)), "AP/+\n");
  std::vector<unsigned char> bytes {0xFB, 0xFF};
  std::ostringstream out;
  base64Begin(&out);
  base64EncodeBuffer(bytes);
  EXPECT_EQ(out.str(), "+/8=\n");
}

TEST(Base64, LinesOf72Characters) {
  std::string line54 = encodeBuffer(std::string(54, 'a'));
  // 54 bytes are 18 groups of three, so 18 * 4 = 72 characters and the newline. A 55th byte starts
  // a new line with its own padding.
  EXPECT_EQ(line54.size(), 73u);
  EXPECT_EQ(line54.back(), '\n');
  std::string line55 = encodeBuffer(std::string(55, 'a'));
  EXPECT_EQ(line55, line54 + "YQ==\n");
  EXPECT_EQ(line55.find('\r'), std::string::npos);
}

TEST(Base64, FileMatchesTheBufferAndTheSystemEncoder) {
  TempDir dir;
  std::string bytes;
  // 37 is odd, so any 256 consecutive steps give every byte value once. 1000 is 3 * 333 + 1, so
  // the data also ends in a padded group.
  for (int i = 0; i < 1000; ++i) bytes += char((i * 37) & 0xFF);
  std::string path = dir.write("data.bin", bytes);
  std::ostringstream out;
  base64Begin(&out);
  EXPECT_EQ(base64_encode(path.c_str()), 0);
  EXPECT_EQ(out.str(), encodeBuffer(bytes));
  // An independent encoder, wrapped at the same width.
  std::string reference = runCommand({"base64", "-w", "72", path});
  EXPECT_EQ(out.str(), reference);
}

TEST(Base64, ConsecutiveCallsStartOnTheirOwnLine) {
  std::ostringstream out;
  base64Begin(&out);
  base64EncodeBuffer(std::string("M"));
  base64EncodeBuffer(std::string("M"));
  // Each call pads and ends its own line. The two single bytes are not joined into one group,
  // which would give "TU0=".
  EXPECT_EQ(out.str(), "TQ==\nTQ==\n");
}

TEST(Base64, MissingFileAndReadError) {
  LogStateGuard guard;
  TempDir dir;
  std::ostringstream out;
  base64Begin(&out);
  EXPECT_EQ(base64_encode(dir.file("none").c_str()), 1);
  EXPECT_EQ(out.str(), "");
  // A failed call leaves the stream set, so the calls below go on writing to out without another
  // base64Begin.
  EXPECT_EQ(base64Stream(), &out);
  // A directory opens but cannot be read: the encoding ends with a message, not the process.
  std::string message = captureStdout([&] { EXPECT_EQ(base64_encode(dir.path().c_str()), 2); });
  EXPECT_EQ(message, "Error reading file: " + dir.path() + "\n");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(base64_encode(dir.write("empty", "").c_str()), 0);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
