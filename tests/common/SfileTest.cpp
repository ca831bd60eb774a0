/*
 * Drives SFILE against real files in a temporary directory. The reading tests compare the pieces
 * ReadLine and ReadRecord deliver with what was put on disk, while the writing test goes through
 * mark, seek and blanking, and closes the file before looking at its bytes.
 */
#include <gtest/gtest.h>

#include "SFILE.h"
#include "TestSupport.h"

namespace {

// Stops once m_eof is set, or after ten reads so that a flag that stays false cannot hang the
// test. The read that raises the flag still adds its own piece, which may be empty.
std::vector<std::string> readLines(const std::string& path, int max, std::vector<bool>* eofFlags = nullptr) {
  SFILE file;
  EXPECT_EQ(file.Open(path.c_str(), 0, 0), 0);
  std::vector<std::string> out;
  std::vector<char> buffer(size_t(max) + 1);
  for (int i = 0; i < 10 && !file.m_eof; ++i) {
    int n = file.ReadLine(buffer.data(), max);
    out.emplace_back(buffer.data(), size_t(n));
    if (eofFlags) eofFlags->push_back(file.m_eof);
  }
  return out;
}

TEST(Sfile, ReadLineSkipsLineEnds) {
  TempDir dir;
  std::vector<bool> flags;
  auto lines = readLines(dir.write("a", "a\r\n\r\nb"), 255, &flags);
  // The blank line gives no piece of its own. The third read finds nothing, returns "" and raises
  // the flag.
  EXPECT_EQ(lines, (std::vector<std::string> {"a", "b", ""}));
  EXPECT_EQ(flags, (std::vector<bool> {false, false, true}));
}

TEST(Sfile, EmptyFileSetsTheFlagOnTheSecondRead) {
  TempDir dir;
  std::vector<bool> flags;
  auto lines = readLines(dir.write("e", ""), 255, &flags);
  EXPECT_EQ(lines, (std::vector<std::string> {"", ""}));
  EXPECT_EQ(flags, (std::vector<bool> {false, true}));
}

TEST(Sfile, LongLinesComeInPieces) {
  TempDir dir;
  auto lines = readLines(dir.write("l", std::string(300, 'x') + "\nlast"), 256);
  ASSERT_GE(lines.size(), 3u);
  // 300 characters with a limit of 256 come as 256 and then 44.
  EXPECT_EQ(lines[0].size(), 256u);
  EXPECT_EQ(lines[1].size(), 44u);
  EXPECT_EQ(lines[2], "last");
}

TEST(Sfile, WriteCountsAndBlankToEnd) {
  TempDir dir;
  std::string path = dir.file("w.txt");
  {
    SFILE file;
    ASSERT_EQ(file.Open(path.c_str(), 0, 1), 0);
    EXPECT_TRUE(file.Write("head ", 0));
    file.Mark();
    EXPECT_TRUE(file.Write("long text", 0));
    EXPECT_EQ(file.GetByteCount(), 14);
    file.SeekToMark();
    EXPECT_TRUE(file.Write("short", 5));
    file.BlankToEnd();
    file.Close();
    EXPECT_EQ(file.GetByteCount(), 0);
  }
  // "short" overwrites "long " from the mark at 5, and the remaining "text" turns into four
  // blanks, so the length stays 14.
  EXPECT_EQ(readAll(path), "head short    ");
  SFILE again;
  ASSERT_EQ(again.Open(path.c_str(), 0, 1), 0);
  again.BlankToEnd();  // no mark: nothing happens
  EXPECT_TRUE(again.WriteLine("x", 1));
  again.Close();
  EXPECT_EQ(readAll(path), "x\n");
}

TEST(Sfile, OpenFailureAndUnopenedFiles) {
  SFILE file;
  EXPECT_EQ(file.Open("/no/such/dir/file", 0, 0), 1);
  EXPECT_FALSE(file.IsOpen());
  file.Close();
  SFILE unused;
}

TEST(Sfile, ReadRecordSkipsLineEnds) {
  TempDir dir;
  SFILE file;
  ASSERT_EQ(file.Open(dir.write("r", "\r\nabcdef").c_str(), 0, 0), 0);
  char buffer[5];
  EXPECT_EQ(file.ReadRecord(buffer, 4), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(file.ReadRecord(buffer, 4), 2);
  EXPECT_STREQ(buffer, "ef");
}

}  // namespace
