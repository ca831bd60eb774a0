// Writing the R2004 paged container and its LZ77 compression, checked through our reader: the
// corpus's sections packed again read back byte for byte, and the page edge cases do too.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "ContainerTestFiles.h"
#include "Dwg2004Container.h"
#include "Dwg2004Writer.h"
#include "DwgFile.h"
#include "DwgLz77.h"
#include "DwgReader.h"
#include "OdDbDump.h"
#include "OdDbModel.h"
#include "DwgLz77Compress.h"
#include "DwgSentinels.h"
#include "DwgCrc.h"
#include "OdError.h"

namespace {

std::string firstNotice(const std::vector<DwgNotice>& n) { return n.empty() ? "" : n.front().text; }

std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& in, std::vector<uint8_t>* packedOut = nullptr) {
  std::vector<uint8_t> packed = dwgCompress2004(in.data(), in.size());
  std::vector<uint8_t> out(std::max<size_t>(in.size(), 4));
  size_t n = dwgDecompress2004(packed.data(), packed.size(), out.data(), out.size());
  out.resize(std::min(n, in.size()));
  EXPECT_GE(n, in.size());
  if (packedOut) *packedOut = std::move(packed);
  return out;
}

std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (uint8_t& c : b) c = uint8_t(rng());
  return b;
}

// `unit` random bytes repeated: every match lies `unit` bytes back.
std::vector<uint8_t> periodic(size_t n, size_t unit, unsigned seed) {
  std::vector<uint8_t> u = randomBytes(unit, seed), b(n);
  for (size_t i = 0; i < n; ++i) b[i] = u[i % unit];
  return b;
}

TEST(Lz77Compression, EachFormOfTheStreamRoundTripsAndShrinksWhatRepeats) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    double maxRatio;  // compressed size over input size, at most
  };
  std::string text;
  for (int i = 0; i < 400; ++i) text += "AcDbEntity layer " + std::to_string(i % 17) + " color " + std::to_string(i % 7) + ";";
  const Case cases[] = {
      {"empty", {}, 1e9},
      {"one byte", {0x41}, 1e9},
      {"three bytes", {1, 2, 3}, 1e9},
      {"four bytes", {1, 2, 3, 4}, 1e9},
      // A run of one byte: matches overlapping what they copy, lengths in long counts.
      {"a run of 100000 zeros", std::vector<uint8_t>(100000, 0), 0.01},
      {"short offsets (period 0x300)", periodic(0x7400, 0x300, 1), 0.12},
      {"two-byte offsets (period 0x2000)", periodic(0x7400, 0x2000, 2), 0.3},
      {"offsets past 0x4000 (period 0x5000)", periodic(0x7400, 0x5000, 3), 0.7},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), 0.35},
      // Nothing to find: the stream holds the bytes with little more.
      {"random bytes", randomBytes(0x7400, 4), 1.01},
      {"random bytes, one literal run past 0xFF", randomBytes(300, 5), 1.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> packed;
    EXPECT_EQ(roundTrip(c.data, &packed), c.data);
    if (c.data.size() >= 100) {
      EXPECT_LE(double(packed.size()), c.maxRatio * double(c.data.size()));
    }
  }
}

TEST(Lz77Compression, LiteralAndMatchLengthsAcrossTheirEncodingSteps) {
  // Literal runs and matches of every length near the steps of their encodings (3, 4, 14,
  // 17, 18, 33, 34, 0x111, 0x112, ...), at each reach of the offsets.
  for (size_t back : {size_t(5), size_t(0x3FF), size_t(0x401), size_t(0x3FFF), size_t(0x4001), size_t(0x7000)}) {
    for (size_t len : {3, 4, 5, 14, 15, 17, 18, 19, 33, 34, 35, 0xFF + 9, 0x111, 0x112, 0x113, 0x220, 700}) {
      SCOPED_TRACE("back " + std::to_string(back) + " length " + std::to_string(len));
      std::vector<uint8_t> b = randomBytes(back + len + 40, unsigned(back * 1000 + len));
      std::copy(b.begin(), b.begin() + long(len), b.begin() + long(back));
      EXPECT_EQ(roundTrip(b), b);
    }
  }
}

// A section in the frame the header variables and the classes keep: sentinels, size, CRC.
std::vector<uint8_t> framed(const uint8_t (&start)[16], const uint8_t (&end)[16], const std::vector<uint8_t>& data,
                            bool highWord) {
  std::vector<uint8_t> b(start, start + 16);
  for (int i = 0; i < (highWord ? 8 : 4); ++i) b.push_back(i < 4 ? uint8_t(data.size() >> (8 * i)) : 0);
  b.insert(b.end(), data.begin(), data.end());
  uint16_t crc = dwgCrc8(0xC0C1, b.data() + 16, b.size() - 16);
  b.push_back(uint8_t(crc));
  b.push_back(uint8_t(crc >> 8));
  b.insert(b.end(), end, end + 16);
  return b;
}

// The first byte of each match in a stream (a walk over its instructions).
std::vector<uint8_t> opcodesOf(const std::vector<uint8_t>& s) {
  size_t i = 0;
  auto literalLength = [&]() -> size_t {
    if (i >= s.size() || (s[i] & 0xF0)) return 0;
    uint8_t b = s[i++];
    if (b) return b + 3;
    size_t total = 0x0F;
    while (s.at(i) == 0) total += 0xFF, ++i;
    return total + s.at(i++) + 3;
  };
  auto longCount = [&]() {
    while (s.at(i) == 0) ++i;
    ++i;
  };
  std::vector<uint8_t> ops;
  i += literalLength();
  while (i < s.size() && s[i] != 0x11) {
    uint8_t op = s[i++];
    ops.push_back(op);
    size_t lit;
    if (op >= 0x40) {
      lit = op & 3;
      ++i;
    } else {
      if (op == 0x10 || op == 0x20) longCount();
      lit = s.at(i) & 3;
      i += 2;
    }
    i += lit ? lit : literalLength();
  }
  return ops;
}

TEST(Lz77Compression, FarMatchesKeepToTheOpcodesEveryReaderReadsAlike) {
  // Opcodes 0x18-0x1F are read by some readers with bit 3 as a high bit of the offset, by
  // others as part of the length: matches more than 0x4000 bytes back use 0x10-0x17 only.
  std::vector<uint8_t> data = periodic(0x7400, 0x4100, 31);
  // Changed bytes cut the matches to lengths around each step of their encoding.
  for (size_t i = 0x4100, step = 3; i < data.size(); i += step, step = step % 40 + 1) data[i] ^= 0x5A;
  std::vector<uint8_t> packed;
  ASSERT_EQ(roundTrip(data, &packed), data);
  int far = 0;
  for (uint8_t op : opcodesOf(packed)) {
    EXPECT_FALSE(op >= 0x18 && op <= 0x1F) << "opcode " << int(op);
    far += op >= 0x10 && op < 0x20;
  }
  EXPECT_GT(far, 100);
}

// The sections every packed file here carries: the header variables and the classes in their
// frames (their contents are not parsed), the object map and the objects.
std::vector<DwgOutSection> minimalSections(DwgVersion v = DwgVersion::R2004) {
  bool highWord = v >= DwgVersion::R2018;
  return {{"AcDb:Header", framed(kHeaderStart, kHeaderEnd, randomBytes(300, 11), highWord)},
          {"AcDb:Classes", framed(kClassesStart, kClassesEnd, randomBytes(100, 12), highWord)},
          {"AcDb:Handles", randomBytes(50, 13)},
          {"AcDb:AcDbObjects", periodic(5000, 700, 14)}};
}

std::map<std::string, std::vector<uint8_t>> readAllSections(const std::vector<uint8_t>& file, DwgContainerMap& map,
                                                            std::vector<DwgNotice>& notices) {
  map = readDwg2004Map(file.data(), file.size(), notices);
  std::map<std::string, std::vector<uint8_t>> out;
  for (const DwgNamedSection& s : map.sections) out[s.name] = readDwg2004Section(file.data(), file.size(), s, notices);
  return out;
}

std::string dumpOf(const std::vector<uint8_t>& file) {
  OdDbDatabasePtr db(new OdDbDatabase);
  dwgReadDatabase(*db, file.data(), file.size());
  std::ostringstream out;
  odDbDump(*db, out);
  return out.str();
}

DwgVersion versionOf(const std::vector<uint8_t>& b) {
  return dwgVersionFromId(std::string_view(reinterpret_cast<const char*>(b.data()), 6));
}

TEST(PagedContainerWriter, EveryCorpusDrawingsSectionsPackAgainAndReadBackEqual) {
  int packed = 0;
  for (const std::string& path : pagedCorpusDrawings()) {
    auto bytes = readFileBytes(path);
    DwgVersion version = versionOf(bytes);
    if (version == DwgVersion::R2007) continue;  // the R2007 container is another format
    SCOPED_TRACE(path);
    std::vector<DwgNotice> notices;
    DwgContainerMap map;
    auto original = readAllSections(bytes, map, notices);
    ASSERT_TRUE(notices.empty()) << firstNotice(notices);

    DwgOutFileInfo info;
    info.version = version;
    info.maintenanceVersion = bytes[0x0B];
    info.codePage = OdCodePageId(bytes[0x13] | (bytes[0x14] << 8));
    std::vector<DwgOutSection> sections;
    for (const auto& [name, data] : original)
      if (!name.empty()) sections.push_back({name, data});
    std::vector<uint8_t> file;
    ASSERT_NO_THROW(file = writeDwg2004File(info, sections));

    DwgContainerMap again;
    auto reread = readAllSections(file, again, notices);
    EXPECT_TRUE(notices.empty()) << firstNotice(notices);
    EXPECT_EQ(reread.size(), original.size());
    for (const auto& [name, data] : original) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(reread.count(name));
      EXPECT_TRUE(reread[name] == data) << "the section differs after packing";
      EXPECT_EQ(again.find(name)->compressed, map.find(name)->compressed);
    }
    // Compressed as well as the writer of the corpus file, give or take.
    EXPECT_LE(file.size(), bytes.size() * 5 / 4 + 0x1000);
    // The application's maintenance version repeats the file's: readers take the frame of the
    // header variables and classes from either.
    EXPECT_EQ(file[0x0B], bytes[0x0B]);
    EXPECT_EQ(file[0x12], bytes[0x0B]);
    // The whole file reads as the original does: header variables, classes, object map.
    DwgFile a = readDwgFile(bytes.data(), bytes.size());
    DwgFile b = readDwgFile(file.data(), file.size());
    EXPECT_TRUE(b.notices.empty()) << firstNotice(b.notices);
    EXPECT_EQ(b.version, a.version);
    EXPECT_EQ(b.maintenanceVersion, a.maintenanceVersion);
    EXPECT_EQ(b.codePage, a.codePage);
    EXPECT_EQ(b.classList.size(), a.classList.size());
    EXPECT_EQ(b.objectMap.size(), a.objectMap.size());
    // And the drawing is the same: the canonical dumps of the two models agree.
    EXPECT_EQ(dumpOf(file), dumpOf(bytes));
    ++packed;
  }
  EXPECT_GE(packed, 20);
}

TEST(PagedContainerWriter, SectionsOfEachSizeAroundThePageSize) {
  struct Case {
    const char* what;
    std::vector<uint8_t> objects;
    size_t pages;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one byte", {0x7F}, 1},
      {"exactly one page", periodic(0x7400, 999, 21), 1},
      {"one page and a byte", periodic(0x7401, 999, 22), 2},
      {"several pages", periodic(3 * 0x7400 + 5, 4321, 23), 4},
      {"incompressible bytes over several pages", randomBytes(2 * 0x7400 + 100, 24), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DwgOutSection> sections = minimalSections();
    sections[3].bytes = c.objects;
    for (DwgVersion v : {DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018}) {
      SCOPED_TRACE(dwgVersionName(v));
      std::vector<uint8_t> file = writeDwg2004File({v, 0, CP_ANSI_1252}, sections);
      ASSERT_EQ(std::memcmp(file.data(), dwgVersionId(v), 6), 0);
      std::vector<DwgNotice> notices;
      DwgContainerMap map;
      auto got = readAllSections(file, map, notices);
      EXPECT_TRUE(notices.empty()) << firstNotice(notices);
      EXPECT_TRUE(got["AcDb:AcDbObjects"] == c.objects);
      EXPECT_EQ(map.find("AcDb:AcDbObjects")->pages.size(), c.pages);
      for (const DwgOutSection& s : sections) EXPECT_TRUE(got[s.name] == s.bytes) << s.name;
      // Every page starts on a boundary of 0x20 bytes.
      for (const DwgNamedSection& s : map.sections)
        for (const DwgSectionPage& p : s.pages) EXPECT_EQ(p.fileOffset % 0x20, 0u) << s.name;
    }
  }
}

TEST(PagedContainerWriter, SectionsLeftOutAreWrittenInTheirDefaultForm) {
  for (DwgVersion v : {DwgVersion::R2004, DwgVersion::R2018}) {
    SCOPED_TRACE(dwgVersionName(v));
    std::vector<DwgOutSection> sections = minimalSections(v);
    std::vector<uint8_t> file = writeDwg2004File({v, 0, CP_ANSI_1252}, sections);
    std::vector<DwgNotice> notices;
    DwgContainerMap map;
    auto got = readAllSections(file, map, notices);
    EXPECT_TRUE(notices.empty()) << firstNotice(notices);
    std::vector<std::string> names;
    for (const DwgNamedSection& s : map.sections) names.push_back(s.name);
    // The section map's order, and numbers counting down from the last to 1 after the empty one.
    EXPECT_EQ(names, (std::vector<std::string>{"", "AcDb:Preview", "AcDb:SummaryInfo", "AcDb:RevHistory",
                                               "AcDb:AcDbObjects", "AcDb:Template", "AcDb:Handles", "AcDb:Classes",
                                               "AcDb:Header"}));
    for (size_t i = 0; i < map.sections.size(); ++i)
      EXPECT_EQ(map.sections[i].id, i == 0 ? 0u : uint32_t(map.sections.size() - i)) << names[i];
    EXPECT_FALSE(map.find("AcDb:Preview")->compressed);
    EXPECT_FALSE(map.find("AcDb:SummaryInfo")->compressed);
    EXPECT_TRUE(map.find("AcDb:Template")->compressed);
    // A preview without images: its sentinels round the count 0.
    const std::vector<uint8_t>& preview = got["AcDb:Preview"];
    ASSERT_EQ(preview.size(), 16u + 4 + 1 + 16);
    EXPECT_EQ(preview[20], 0);
    // The plain header points past the page headers of the preview and the summary.
    auto rl = [&](size_t at) { return uint32_t(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (file[at + 3] << 24)); };
    EXPECT_EQ(rl(0x0D), map.find("AcDb:Preview")->pages[0].fileOffset + 0x20);
    EXPECT_EQ(rl(0x20), map.find("AcDb:SummaryInfo")->pages[0].fileOffset + 0x20);

    // The template says MEASUREMENT 0 (English) to the file reader.
    DwgFile f;
    readDwg2004Sections(f, file.data(), file.size());
    EXPECT_TRUE(f.notices.empty()) << firstNotice(f.notices);
    ASSERT_TRUE(f.measurement.present());
    EXPECT_EQ(f.measurement.data[2] | (f.measurement.data[3] << 8), 0);
  }
}

TEST(PagedContainerWriter, TheHeaderCopyAtTheEndStandsInForADamagedFirstOne) {
  std::vector<uint8_t> file = writeDwg2004File({DwgVersion::R2013, 0, CP_ANSI_1252}, minimalSections());
  file[0x90] ^= 0xFF;
  std::vector<DwgNotice> notices;
  DwgContainerMap map;
  auto got = readAllSections(file, map, notices);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].text.find("its copy at the end of the file is used"), std::string::npos) << notices[0].text;
  EXPECT_TRUE(got["AcDb:Header"] == minimalSections()[0].bytes);
}

TEST(PagedContainerWriter, RefusesWhatItCannotWrite) {
  EXPECT_THROW(writeDwg2004File({DwgVersion::R2000, 0, CP_ANSI_1252}, minimalSections()), OdError);
  EXPECT_THROW(writeDwg2004File({DwgVersion::R2007, 0, CP_ANSI_1252}, minimalSections()), OdError);
  std::vector<DwgOutSection> noHeader = minimalSections();
  noHeader.erase(noHeader.begin());
  EXPECT_THROW(writeDwg2004File({DwgVersion::R2004, 0, CP_ANSI_1252}, noHeader), OdError);
  std::vector<DwgOutSection> twice = minimalSections();
  twice.push_back(twice[1]);
  EXPECT_THROW(writeDwg2004File({DwgVersion::R2004, 0, CP_ANSI_1252}, twice), OdError);
  std::vector<DwgOutSection> longName = minimalSections();
  longName.push_back({std::string(64, 'x'), {1}});
  EXPECT_THROW(writeDwg2004File({DwgVersion::R2004, 0, CP_ANSI_1252}, longName), OdError);
}

}  // namespace
