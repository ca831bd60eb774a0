// The bit codes of DWG data, checked against the worked examples of the format description.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DwgBitReader.h"
#include "DwgCrc.h"
#include "DwgTestFiles.h"

namespace {

// "0100..." text to bytes, most significant bit first, zero-padded.
std::vector<uint8_t> bits(const std::string& text) {
  std::vector<uint8_t> out((text.size() + 7) / 8, 0);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

TEST(DwgBitReader, BitShortsOfTheReferenceStream) {
  auto data = bits("0000000001000000011011010000111110");
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.readBS(), 257);
  EXPECT_EQ(r.readBS(), 0);
  EXPECT_EQ(r.readBS(), 256);
  EXPECT_EQ(r.readBS(), 15);
  EXPECT_EQ(r.readBS(), 0);
  EXPECT_TRUE(r.ok());
}

TEST(DwgBitReader, BitLongsOfTheReferenceStream) {
  auto data = bits("000000000100000001000000000000000010010000111110");
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.readBL(), 257);
  EXPECT_EQ(r.readBL(), 0);
  EXPECT_EQ(r.readBL(), 15);
  EXPECT_EQ(r.readBL(), 0);
  EXPECT_TRUE(r.ok());
}

TEST(DwgBitReader, ModularCharsAndShorts) {
  struct Case { std::vector<uint8_t> bytes; bool isSigned; int64_t value; };
  const Case cases[] = {
      {{0x82, 0x24}, true, 4610},
      {{0xE9, 0x97, 0xE6, 0x35}, true, 112823273},
      {{0x85, 0x4B}, true, -1413},
      {{0x85, 0x4B}, false, 5 + 0x4B * 128},  // no sign in the object map's handle deltas
  };
  for (const Case& c : cases) {
    DwgBitReader r(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.readMC(c.isSigned), c.value);
    EXPECT_TRUE(r.ok());
  }
  const uint8_t ms[] = {0x31, 0xF4, 0x8D, 0x00};
  DwgBitReader r(ms, sizeof ms);
  EXPECT_EQ(r.readMS(), 4650033u);
}

TEST(DwgBitReader, DoublesWithDefaultsAndShortForms) {
  // BD: 01 is 1.0, 10 is 0.0; DD: 00 keeps the default.
  auto data = bits("0110" "00");
  DwgBitReader r(data.data(), data.size());
  EXPECT_EQ(r.readBD(), 1.0);
  EXPECT_EQ(r.readBD(), 0.0);
  EXPECT_EQ(r.readDD(42.5), 42.5);
  // DD 01: four bytes patched into the low half of the default.
  double def = 2.0, expect = def;
  uint8_t patch[4] = {1, 2, 3, 4};
  uint8_t raw[8];
  std::memcpy(raw, &def, 8);
  std::memcpy(raw, patch, 4);
  std::memcpy(&expect, raw, 8);
  std::vector<uint8_t> dd = {0x40, 0x40, 0x80, 0xC1, 0x00};  // 01 then bytes 01 02 03 04
  DwgBitReader r2(dd.data(), dd.size());
  EXPECT_EQ(r2.readDD(def), expect);
}

TEST(DwgBitReader, ExtrusionAndThicknessShorthandsOfR2000) {
  auto data = bits("11");
  DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
  DwgPoint3 e = r.readBE();
  EXPECT_EQ(e.z, 1.0);
  EXPECT_EQ(r.readBT(), 0.0);
  // R14 has no shorthand: BE is a full 3BD (here three 1.0s), BT a BD.
  auto data14 = bits("010101" "10");
  DwgBitReader r14(data14.data(), data14.size(), DwgVersion::R14);
  e = r14.readBE();
  EXPECT_EQ(e.x, 1.0);
  EXPECT_EQ(r14.readBT(), 0.0);
}

TEST(DwgBitReader, HandlesAndTheirOffsets) {
  // 5.2.05E7: code 5, two bytes.
  auto data = bits("01010010" "00000101" "11100111" "01100000" "10100001" "00000010");
  DwgBitReader r(data.data(), data.size());
  DwgHandleRef h = r.readH();
  EXPECT_EQ(h.code, 5);
  EXPECT_EQ(h.value, 0x5E7u);
  EXPECT_EQ(r.readHandle(0x100), 0x101u);  // 6.0: own handle + 1
  EXPECT_EQ(r.readHandle(0x100), 0x102u);  // A.1.02: own handle + 2
}

TEST(DwgBitReader, OffsetsThatRunPastEitherEndOfTheHandlesPointAtNothing) {
  constexpr uint64_t kLargest = ~uint64_t(0);
  struct Case {
    uint8_t code;
    uint64_t value, own, expected;
  } cases[] = {
      {0xC, 4, 2, 0},  // 2 - 4: wrapped round, 2^64 - 2
      {0xC, 2, 2, 0},
      {0xC, 1, 2, 1},
      {0x8, 0, 1, 0},
      {0x8, 0, 0, 0},
      {0x8, 0, 7, 6},
      {0xA, 2, kLargest - 1, 0},
      {0xA, 1, kLargest - 1, kLargest},
      {0x6, 0, kLargest, 0},
      {0x5, kLargest - 1, 2, kLargest - 1},  // an absolute handle is what it says
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolveHandle(DwgHandleRef{c.code, c.value}, c.own), c.expected)
        << "code " << int(c.code) << " value " << c.value << " own " << c.own;
}

TEST(DwgBitReader, TextIsAViewIntoTheData) {
  // BS 01 length 3, then "abc" unaligned by two bits.
  std::string s = "01" "00000011";
  for (char c : std::string("abc")) {
    for (int b = 7; b >= 0; --b) s += ((c >> b) & 1) ? '1' : '0';
  }
  auto data = bits(s);
  DwgBitReader r(data.data(), data.size(), DwgVersion::R2000);
  DwgStr t = r.readT();
  ASSERT_EQ(t.bytes, 3u);
  std::string out(3, '\0');
  r.copyString(t, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, "abc");
}

TEST(DwgBitReader, ReadingPastTheEndIsStickyAndYieldsZero) {
  const uint8_t one[] = {0xFF};
  DwgBitReader r(one, 1);
  EXPECT_EQ(r.readRL(), 0);
  EXPECT_TRUE(r.overrun());
  EXPECT_FALSE(r.readB());
  EXPECT_TRUE(r.overrun());
  // A count larger than what remains is refused before anything is allocated.
  DwgBitReader c(one, 1);
  EXPECT_FALSE(c.canHold(100, 8));
  EXPECT_TRUE(c.overrun());
  // A string longer than the data does not escape it.
  const uint8_t longText[] = {0x00, 0xFF, 0x7F};  // BS 00 + RS 0x7FFF.. (truncated)
  DwgBitReader t(longText, sizeof longText);
  DwgStr s = t.readT();
  EXPECT_EQ(s.bytes, 0u);
  EXPECT_TRUE(t.overrun());
}

// Raw bytes off a byte boundary are the bytes the bit stream holds there, up to the last bit
// of the data, and none beyond it.
TEST(DwgBitReader, RawBytesAtEveryBitOffset) {
  const uint8_t data[] = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x7E, 0x12, 0xED, 0x69};
  for (unsigned skip = 0; skip < 8; ++skip) {
    SCOPED_TRACE(skip);
    const size_t n = sizeof data - 1 + (skip == 0);  // as many whole bytes as remain
    DwgBitReader bytewise(data, sizeof data), whole(data, sizeof data);
    bytewise.readBits(skip);
    whole.readBits(skip);
    std::vector<uint8_t> expected(n), got(n);
    for (uint8_t& b : expected) b = bytewise.readRC();
    whole.readBytes(got.data(), n);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(whole.ok());
    EXPECT_EQ(whole.position(), skip + 8 * n);
    uint8_t more = 0x55;
    whole.readBytes(&more, 1);
    EXPECT_TRUE(whole.overrun());
    EXPECT_EQ(more, 0);
  }
  // A limit set inside the data holds for raw bytes too.
  DwgBitReader limited(data, sizeof data);
  limited.setEndBit(20);
  limited.readBits(3);
  uint8_t two[2] = {1, 1};
  limited.readBytes(two, 2);
  EXPECT_TRUE(limited.ok());
  limited.readBytes(two, 1);
  EXPECT_TRUE(limited.overrun());
}

TEST(DwgCrc, KnownAnswersAndContinuation) {
  // The 16-bit CRC of the format is the reflected 0xA001 polynomial: the catalogued check values
  // of "123456789" from the seeds 0 and 0xFFFF.
  const uint8_t* check = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(dwgCrc8(0, check, 9), 0xBB3Du);
  EXPECT_EQ(dwgCrc8(0xFFFF, check, 9), 0x4B37u);
  EXPECT_EQ(dwgCrc8(0xC0C1, check, 0), 0xC0C1u) << "no bytes leave the seed";
  EXPECT_EQ(dwgCrc32(0, check, 9), 0xCBF43926u);
  // The CRC of a run equals the CRC continued over its parts.
  const uint8_t data[] = "AC1014 some bytes to check";
  uint16_t whole = dwgCrc8(0xC0C1, data, sizeof data);
  uint16_t split = dwgCrc8(dwgCrc8(0xC0C1, data, 10), data + 10, sizeof data - 10);
  EXPECT_EQ(whole, split);
  // The CRC a real R14 file stores after its header variables (seed 0xC0C1, over the size and the
  // data that follow the start sentinel).
  const std::vector<uint8_t> file = readBytes("../shared/corpus/dwg/libredwg_example_r14.dwg");
  auto rl = [&](size_t at) { return uint32_t(file.at(at)) | uint32_t(file.at(at + 1)) << 8 |
                                    uint32_t(file.at(at + 2)) << 16 | uint32_t(file.at(at + 3)) << 24; };
  ASSERT_EQ(file.at(0x19), 0u) << "the first locator is the header variables'";
  const size_t at = rl(0x19 + 1);
  const size_t size = rl(at + 16);
  ASSERT_LT(at + 22 + size, file.size());
  const uint16_t stored = uint16_t(file.at(at + 20 + size) | file.at(at + 21 + size) << 8);
  EXPECT_EQ(dwgCrc8(0xC0C1, file.data() + at + 16, 4 + size), stored);
}

// The CRC of a range taken from checkpoints equals the CRC computed byte by byte, for ranges
// short and long, on and off the checkpoints, up to the buffer's end.
TEST(DwgCrc, RangesAgreeWithTheDirectCrc) {
  std::vector<uint8_t> data(5000);
  uint32_t x = 12345;
  for (uint8_t& b : data) b = uint8_t((x = x * 1103515245u + 12345u) >> 16);
  DwgCrc8Ranges ranges(data.data(), data.size());
  const size_t cases[][2] = {{0, 0},    {0, 1},     {3, 300},   {0, 256},  {256, 512}, {255, 1025},
                             {1, 4999}, {0, 5000},  {700, 700}, {4095, 5000}, {511, 4097}, {17, 2600}};
  for (const auto& c : cases)
    for (uint16_t seed : {uint16_t(0), uint16_t(0xC0C1), uint16_t(0xFFFF)})
      EXPECT_EQ(ranges.crc(seed, c[0], c[1]), dwgCrc8(seed, data.data() + c[0], c[1] - c[0]))
          << c[0] << ".." << c[1] << " seed " << seed;
}

}  // namespace
