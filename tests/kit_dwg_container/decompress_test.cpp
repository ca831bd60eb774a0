// The two page compressions on small hand-made streams: each instruction form, and damaged
// streams that must end in an OdError without writing or reading out of bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DwgLz77.h"
#include "OdError.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(uint8_t(x));
  return b;
}
Bytes operator+(Bytes a, const std::string& s) {
  a.insert(a.end(), s.begin(), s.end());
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::string text(const Bytes& b, size_t n) { return std::string(b.begin(), b.begin() + long(n)); }

std::string run2004(const Bytes& in, size_t outSize = 0x10000) {
  Bytes out(outSize);
  size_t n = dwgDecompress2004(in.data(), in.size(), out.data(), out.size());
  return text(out, n);
}
std::string run2007(const Bytes& in, size_t outSize = 0x10000) {
  Bytes out(outSize);
  size_t n = dwgDecompress2007(in.data(), in.size(), out.data(), out.size());
  return text(out, n);
}

std::string repeat(char c, size_t n) { return std::string(n, c); }
std::string counting(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(char('a' + i % 26));
  return s;
}

TEST(Lz2004, LiteralLengths) {
  // 1..0x0F: the value plus 3; 0x00: 0x0F plus the following bytes (0x00 adding 0xFF) plus 3.
  EXPECT_EQ(run2004(bytes({0x02}) + "ABCDE" + bytes({0x11})), "ABCDE");
  EXPECT_EQ(run2004(bytes({0x00, 0x02}) + counting(20) + bytes({0x11})), counting(20));
  EXPECT_EQ(run2004(bytes({0x00, 0x00, 0x01}) + counting(0x112) + bytes({0x11})), counting(0x112));
  // A first byte with its high nibble set is already an instruction (no leading literal).
  EXPECT_EQ(run2004(bytes({0x11})), "");
}

TEST(Lz2004, EachInstructionForm) {
  struct Case { const char* name; Bytes in; std::string out; };
  const std::string big = counting(0x4010);
  // 0x0F + 64 * 0xFF + 0x3E + 3 = 0x4010 literal bytes.
  Bytes bigLiteral = bytes({0x00});
  for (int i = 0; i < 64; ++i) bigLiteral.push_back(0);
  bigLiteral.push_back(0x3E);
  bigLiteral = bigLiteral + big;
  const Case cases[] = {
      // 0x40-0xFF: count (op1 >> 4) - 1, offset from op2 and op1 bits 2-3, literals op1 & 3.
      {"short, literals in the opcode", bytes({0x01}) + "ABCD" + bytes({0x49, 0x00}) + "Z" + bytes({0x11}),
       "ABCDBCDZ"},
      {"short, overlapping", bytes({0x01}) + "ABCD" + bytes({0x62, 0x00}) + "XY" + bytes({0x11}), "ABCDDDDDDXY"},
      {"short, literal length after", bytes({0x01}) + "ABCD" + bytes({0x48, 0x00, 0x02}) + "12345" + bytes({0x11}),
       "ABCDBCD12345"},
      // 0x21-0x3F: count op1 - 0x1E, two-byte offset.
      {"0x21-0x3F", bytes({0x01}) + "ABCD" + bytes({0x22, 0x0C, 0x00, 0x11}), "ABCDABCD"},
      {"0x21-0x3F, literals in the offset", bytes({0x01}) + "ABCD" + bytes({0x22, 0x0E, 0x00}) + "xy" + bytes({0x11}),
       "ABCDABCDxy"},
      // 0x20: count from a long count plus 0x21 (0x00 0x01 is 0xFF + 1).
      {"0x20", bytes({0x01}) + "ABCD" + bytes({0x20, 0x00, 0x01, 0x00, 0x00, 0x11}),
       "ABCD" + repeat('D', 0x121)},
      // 0x12-0x1F: count (op1 & 0x0F) + 2, offset plus 0x3FFF.
      {"0x12-0x1F", bigLiteral + bytes({0x13, 0x00, 0x00, 0x11}), big + big.substr(0x10, 5)},
      // 0x10: count from a long count plus 9, offset plus 0x3FFF.
      {"0x10", bigLiteral + bytes({0x10, 0x05, 0x04, 0x00, 0x11}), big + big.substr(0x0F, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run2004(c.in), c.out);
  }
}

TEST(Lz2004, StopsWhereTheInputEnds) {
  // Without the end opcode the stream ends with the input; the caller checks the size.
  EXPECT_EQ(run2004(bytes({0x01}) + "ABCD"), "ABCD");
  EXPECT_EQ(run2004(bytes({0x01}) + "ABCD" + bytes({0x22, 0x0C, 0x00})), "ABCDABCD");
  // Bytes after the end opcode are not read.
  EXPECT_EQ(run2004(bytes({0x01}) + "ABCD" + bytes({0x11, 0x49})), "ABCD");
}

TEST(Lz2004, DamagedStreamsAreErrors) {
  struct Case { const char* name; Bytes in; size_t outSize; };
  const Case cases[] = {
      {"offset before the start", bytes({0x00 + 0x01}) + "ABCD" + bytes({0x49, 0x01, 0x11}), 64},
      {"match past the end of the output", bytes({0x01}) + "ABCD" + bytes({0x62, 0x00, 0x11}), 6},
      {"literal past the end of the output", bytes({0x02}) + "ABCDE" + bytes({0x11}), 4},
      {"literal past the end of the input", bytes({0x02}) + "ABC", 64},
      {"input ends inside an instruction", bytes({0x01}) + "ABCD" + bytes({0x49}), 64},
      {"input ends inside a two-byte offset", bytes({0x01}) + "ABCD" + bytes({0x22, 0x0C}), 64},
      {"input ends inside a literal length", bytes({0x00, 0x00, 0x00}), 64},
      {"long count never ends", bytes({0x01}) + "ABCD" + bytes({0x20, 0x00, 0x00, 0x00}), 64},
      {"not an opcode", bytes({0x01}) + "ABCD" + bytes({0x05, 0x11}), 64},
      {"zeros only", Bytes(1000, 0), 0x10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.outSize);
    EXPECT_THROW(dwgDecompress2004(c.in.data(), c.in.size(), out.data(), out.size()), OdError);
  }
}

TEST(Lz2007, LiteralRunsAreStoredShuffled) {
  // A leading 0x2? byte is followed by two bytes and a byte whose low bits give the first
  // literal run; runs of 2 and 3 bytes are stored reversed, 8 as they are.
  EXPECT_EQ(run2007(bytes({0x20, 0x00, 0x00, 0x02}) + "BA"), "AB");
  EXPECT_EQ(run2007(bytes({0x20, 0x00, 0x00, 0x03}) + "CBA"), "ABC");
  EXPECT_EQ(run2007(bytes({0x00}) + "ABCDEFGH"), "ABCDEFGH");
  // Nine bytes: the last first, then eight as they are.
  EXPECT_EQ(run2007(bytes({0x01}) + "BCDEFGHIA"), "ABCDEFGHI");
  // Sixteen: the two halves swapped.
  EXPECT_EQ(run2007(bytes({0x08}) + "IJKLMNOPABCDEFGH"), "ABCDEFGHIJKLMNOP");
  // 0x0F: 0x17 plus the next byte (24 bytes: 16..23 first, then 0..15 with halves swapped).
  const std::string src24 = counting(24);
  EXPECT_EQ(run2007(bytes({0x0F, 0x01}) + src24), src24.substr(16, 8) + src24.substr(8, 8) + src24.substr(0, 8));
  // 35 bytes: a block of 32 (eight-byte groups in reverse order), then three reversed.
  const std::string src35 = counting(35);
  EXPECT_EQ(run2007(bytes({0x0F, 0x0C}) + src35), src35.substr(24, 8) + src35.substr(16, 8) + src35.substr(8, 8) +
                                                       src35.substr(0, 8) + "ihg");
  // 0x0F 0xFF: then 16-bit words are added (0x17 + 0xFF + 1 = 279 bytes; blocks of 32 and 23).
  Bytes out(279);
  Bytes in = bytes({0x0F, 0xFF, 0x01, 0x00}) + counting(279);
  EXPECT_EQ(dwgDecompress2007(in.data(), in.size(), out.data(), out.size()), 279u);
}

TEST(Lz2007, EachInstructionForm) {
  struct Case { const char* name; Bytes in; std::string out; };
  const std::string lit8 = "ABCDEFGH";
  const Case cases[] = {
      // 0x30-0xEF: count op >> 4, offset from the low nibble and the next byte, whose low
      // three bits give the next literal run.
      {"short", bytes({0x20, 0x00, 0x00, 0x02}) + "BA" + bytes({0x31, 0x00}), "ABABA"},
      {"short, then a literal", bytes({0x20, 0x00, 0x00, 0x02}) + "BA" + bytes({0x31, 0x02}) + "YX", "ABABAXY"},
      // 0x10-0x1F: count (op & 0x0F) + 3, offset from a byte and the top bits of the next.
      {"0x10-0x1F", bytes({0x00}) + lit8 + bytes({0x10, 0x07, 0x00}), lit8 + "ABC"},
      // 0xF0-0xFF after a match: the low nibble is read as an opcode 0x00-0x0F, count + 0x13.
      {"0x00-0x0F through 0xF?", bytes({0x00}) + lit8 + bytes({0x10, 0x07, 0x00, 0xF0, 0x00, 0x00}),
       lit8 + "ABC" + repeat('C', 0x13)},
      // 0x20-0x2F: a 16-bit offset, count from the opcode and the next byte.
      {"0x20-0x27", bytes({0x00}) + lit8 + bytes({0x25, 0x08, 0x00, 0x00}), lit8 + "ABCDE"},
      {"0x28-0x2F", bytes({0x00}) + lit8 + bytes({0x28, 0x00, 0x00, 0x00, 0x00}), lit8 + repeat('H', 0x100)},
      // After a match with no literal bits, an opcode below 0x10 starts a literal run.
      {"literal run after a match", bytes({0x00}) + lit8 + bytes({0x10, 0x07, 0x00, 0x00}) + "12345678",
       lit8 + "ABC12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run2007(c.in), c.out);
  }
}

TEST(Lz2007, DamagedStreamsAreErrors) {
  struct Case { const char* name; Bytes in; size_t outSize; };
  const std::string lit8 = "ABCDEFGH";
  const Case cases[] = {
      {"offset before the start", bytes({0x20, 0x00, 0x00, 0x02}) + "BA" + bytes({0x31, 0x08}), 64},
      {"zero offset", bytes({0x00}) + lit8 + bytes({0x25, 0x00, 0x00, 0x00}), 64},
      {"match past the end of the output", bytes({0x00}) + lit8 + bytes({0x28, 0x00, 0x00, 0x00, 0x00}), 64},
      {"literal past the end of the output", bytes({0x00}) + lit8, 4},
      {"literal past the end of the input", bytes({0x00}) + "ABC", 64},
      {"input ends inside an instruction", bytes({0x00}) + lit8 + bytes({0x10, 0x07}), 64},
      {"input ends inside a long literal length", bytes({0x0F, 0xFF, 0xFF}), 64},
      {"input ends inside the leading bytes", bytes({0x20, 0x00}), 64},
      {"does not start with a literal", bytes({0x50, 0x00, 0x00}), 64},
      {"literal expected after the leading bytes", bytes({0x20, 0x00, 0x00, 0x00, 0x40}), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.outSize);
    EXPECT_THROW(dwgDecompress2007(c.in.data(), c.in.size(), out.data(), out.size()), OdError);
  }
  // Empty input is no data at all.
  EXPECT_EQ(run2007({}), "");
}

// The forms for damaged pages stop where the stream stops parsing and give what was written
// up to there: each copy and literal whole or not at all.
TEST(LzPrefix, DamagedStreamsGiveWhatCameBeforeTheDamage) {
  struct Case { const char* name; bool r2007; Bytes in; size_t outSize; std::string out; };
  const std::string lit8 = "ABCDEFGH";
  const Case cases[] = {
      {"2004 offset before the start", false, bytes({0x01}) + "ABCD" + bytes({0x49, 0x01, 0x11}), 64, "ABCD"},
      {"2004 match past the end of the output", false, bytes({0x01}) + "ABCD" + bytes({0x62, 0x00, 0x11}), 6, "ABCD"},
      {"2004 cut inside an instruction", false, bytes({0x01}) + "ABCD" + bytes({0x22, 0x0C, 0x00, 0x49}), 64,
       "ABCDABCD"},
      {"2004 cut inside a literal", false, bytes({0x01}) + "ABCD" + bytes({0x22, 0x0C, 0x00, 0x02}) + "XY", 64,
       "ABCDABCD"},
      {"2004 zeros", false, Bytes(1000, 0), 0x10000, ""},
      {"2004 intact", false, bytes({0x01}) + "ABCD" + bytes({0x49, 0x00}) + "Z" + bytes({0x11}), 64, "ABCDBCDZ"},
      {"2007 offset before the start", true, bytes({0x20, 0x00, 0x00, 0x02}) + "BA" + bytes({0x31, 0x08}), 64, "AB"},
      {"2007 cut inside an instruction", true, bytes({0x00}) + lit8 + bytes({0x10, 0x07}), 64, lit8},
      {"2007 match past the end of the output", true, bytes({0x00}) + lit8 + bytes({0x28, 0x00, 0x00, 0x00, 0x00}), 64,
       lit8},
      {"2007 intact", true, bytes({0x00}) + lit8 + bytes({0x10, 0x07, 0x00}), 64, lit8 + "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.outSize);
    size_t n = c.r2007 ? dwgDecompress2007Prefix(c.in.data(), c.in.size(), out.data(), out.size())
                       : dwgDecompress2004Prefix(c.in.data(), c.in.size(), out.data(), out.size());
    EXPECT_EQ(text(out, n), c.out);
  }
}

}  // namespace
