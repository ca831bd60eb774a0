// The R2004 and R2007 containers on every corpus drawing of AC1018, AC1021, AC1024, AC1027
// and AC1032: maps, pages, checksums, the framed sections and the object map.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ContainerTestFiles.h"
#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgBitReader.h"
#include "DwgFile.h"
#include "OdError.h"

namespace {

const uint8_t kHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                  0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const uint8_t kHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
const uint8_t kClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                   0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// The length test comes first, so memcmp never reads past a buffer shorter than the six-byte id;
// such a buffer counts as not R2007.
bool is2007(const std::vector<uint8_t>& b) { return b.size() >= 6 && std::memcmp(b.data(), "AC1021", 6) == 0; }

// Only AC1021 takes the R2007 reader. AC1024, AC1027 and AC1032 share the R2004 path with AC1018.
DwgContainerMap readMap(const std::vector<uint8_t>& b, std::vector<DwgNotice>& notices) {
  return is2007(b) ? readDwg2007Map(b.data(), b.size(), notices) : readDwg2004Map(b.data(), b.size(), notices);
}
// Pass the same bytes the map was read from: the reader is chosen again from their id, and the
// section's pages hold offsets into that file.
std::vector<uint8_t> readSection(const std::vector<uint8_t>& b, const DwgNamedSection& s,
                                 std::vector<DwgNotice>& notices) {
  return is2007(b) ? readDwg2007Section(b.data(), b.size(), s, notices)
                   : readDwg2004Section(b.data(), b.size(), s, notices);
}
// Text for a failure message. The empty case is handled because front() on an empty vector is
// undefined.
std::string firstNotice(const std::vector<DwgNotice>& n) { return n.empty() ? "" : n.front().text; }

TEST(PagedContainer, TheCorpusHoldsEveryPagedVersion) {
  std::set<std::string> ids;
  auto files = pagedCorpusDrawings();
  for (const std::string& f : files) ids.insert(versionIdOf(f));
  // The set drops repeated ids, so this fails when a version has no drawing left, however many the
  // others have.
  EXPECT_EQ(ids, (std::set<std::string>{"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}));
  // A floor on the corpus size: the tests below loop over this list and would check less, without
  // failing, if drawings went missing.
  EXPECT_GE(files.size(), 20u);
}

TEST(PagedContainer, EveryNamedSectionDecompressesToItsDeclaredSizeWithItsChecksums) {
  for (const std::string& path : pagedCorpusDrawings()) {
    SCOPED_TRACE(path);
    auto bytes = readFileBytes(path);
    std::vector<DwgNotice> notices;
    // Declared outside the macro because ASSERT_NO_THROW wraps its statement in a block of its
    // own, and the map is needed after it.
    DwgContainerMap map;
    ASSERT_NO_THROW(map = readMap(bytes, notices));
    EXPECT_TRUE(notices.empty()) << firstNotice(notices);
    for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", "AcDb:AuxHeader",
                             "AcDb:Template", "AcDb:SummaryInfo", "AcDb:Preview"})
      EXPECT_TRUE(map.find(name)) << name << " is missing";
    for (const DwgNamedSection& s : map.sections) {
      SCOPED_TRACE(s.name);
      uint64_t lastStart = 0;
      for (const DwgSectionPage& p : s.pages) {
        // Pages must come in order of their place in the section. Gaps are allowed, since a page
        // of zeros may be left out of the file.
        EXPECT_GE(p.startOffset, lastStart);
        // The maximum with 1 lets an empty section keep a page at offset 0: with size 0 the test
        // is 0 < 1.
        EXPECT_LT(p.startOffset, std::max<uint64_t>(s.size, 1));
        EXPECT_LE(p.fileOffset + 32, bytes.size());
        lastStart = p.startOffset;
      }
      std::vector<uint8_t> data;
      // The same notice list goes to each section read, so the single check after the loop covers
      // them all.
      ASSERT_NO_THROW(data = readSection(bytes, s, notices));
      EXPECT_EQ(data.size(), s.size);
    }
    // Every page checksum (and, for R2007, every Reed-Solomon block) of the corpus holds.
    EXPECT_TRUE(notices.empty()) << firstNotice(notices);
    const DwgNamedSection* header = map.find("AcDb:Header");
    ASSERT_TRUE(header);
    std::vector<uint8_t> h = readSection(bytes, *header, notices);
    // The smallest possible frame is 38 bytes: start sentinel, size word, CRC and end sentinel
    // around no data. This also keeps the reads of h[16] to h[19] in bounds.
    ASSERT_GE(h.size(), 16u + 4 + 2 + 16);
    EXPECT_EQ(std::memcmp(h.data(), kHeaderStart, 16), 0);
    // The end sentinel follows the data and its CRC (some writers pad the section after it);
    // R2018 files, and R2010 and R2013 files from maintenance version 4, store a second size word.
    std::string id = versionIdOf(path);
    // For example, an AC1027 file with 3 in byte 0x0B has one size word and its data starts at 20;
    // with 4 there it has two and the data starts at 24.
    bool highWord = id == "AC1032" || ((id == "AC1024" || id == "AC1027") && bytes[0x0B] > 3);
    size_t head = 16 + 4 + (highWord ? 4 : 0);
    // Little-endian; only the first size word is used. The top byte is widened before the shift
    // because 0x80 or more shifted by 24 does not fit an int. Bytes 40 01 00 00 give 320, so with
    // one size word the end sentinel is expected at 20 + 320 + 2 = 342.
    size_t dataSize = size_t(h[16] | (h[17] << 8) | (h[18] << 16) | (size_t(h[19]) << 24));
    // Must stay fatal, as the comparison below reads 16 bytes at that place. It is not an equality
    // because padding may follow the sentinel.
    ASSERT_LE(head + dataSize + 2 + 16, h.size());
    EXPECT_EQ(std::memcmp(h.data() + head + dataSize + 2, kHeaderEnd, 16), 0);
    std::vector<uint8_t> c = readSection(bytes, *map.find("AcDb:Classes"), notices);
    ASSERT_GE(c.size(), 16u);
    EXPECT_EQ(std::memcmp(c.data(), kClassesStart, 16), 0);
  }
}

TEST(PagedContainer, HeaderClassesAndObjectMapOfEachDrawing) {
  for (const std::string& path : pagedCorpusDrawings()) {
    SCOPED_TRACE(path);
    auto bytes = readFileBytes(path);
    DwgFile f;
    ASSERT_NO_THROW(f = readDwgFile(bytes.data(), bytes.size()));
    // No CRC of the framed sections, no page checksum and no class record is amiss.
    EXPECT_TRUE(f.notices.empty()) << firstNotice(f.notices);
    EXPECT_GT(f.header.size, 200u);
    EXPECT_TRUE(f.auxHeader.present());
    ASSERT_TRUE(f.measurement.present());
    ASSERT_EQ(f.measurement.size, 4u);
    // The 16-bit value in bytes 2 and 3 must be 0 or 1. The two assertions above guard these
    // reads.
    EXPECT_LE(f.measurement.data[2] | (f.measurement.data[3] << 8), 1);

    ASSERT_FALSE(f.classList.empty());
    EXPECT_EQ(f.classList.front().dxfName, "ACDBDICTIONARYWDFLT");
    std::set<int> numbers;
    for (const DwgClass& c : f.classList) {
      EXPECT_FALSE(c.dxfName.empty());
      EXPECT_FALSE(c.cppClassName.empty());
      EXPECT_TRUE(numbers.insert(c.number).second) << "class number " << c.number << " twice";
    }
    // A std::set is ordered, so its first element is the lowest class number, wherever it stands
    // in the list.
    EXPECT_EQ(*numbers.begin(), 500);

    // The object data starts with its mark; the map's handles ascend and each offset holds an
    // object whose size fits the data.
    ASSERT_GE(f.objects.size, 4u);
    EXPECT_EQ(f.objects.data[0] | (f.objects.data[1] << 8), 0x0DCA);
    ASSERT_GT(f.objectMap.size(), 100u);
    for (size_t i = 0; i < f.objectMap.size(); ++i) {
      const DwgObjectLocation& loc = f.objectMap[i];
      if (i > 0) {
        ASSERT_LT(f.objectMap[i - 1].handle, loc.handle) << "at entry " << i;
      }
      // Also a precondition of the next line, where the subtraction would wrap around if the
      // offset lay beyond the data.
      ASSERT_LT(loc.offset, f.objects.size);
      // The reader gets at most 8 bytes, fewer near the end of the data, so a damaged size word
      // makes it fail instead of running on.
      DwgBitReader r(f.objects.data + loc.offset, std::min<size_t>(f.objects.size - size_t(loc.offset), 8), f.version);
      uint32_t objectSize = r.readMS();
      ASSERT_TRUE(r.ok()) << "handle " << loc.handle;
      // The position is in bits and has moved past the size word. An object at offset 100 with a
      // two-byte size word holding 50 needs 100 + 2 + 50 + 2 = 154 bytes of data.
      EXPECT_LE(loc.offset + r.position() / 8 + objectSize + 2, f.objects.size) << "handle " << loc.handle;
    }
  }
}

TEST(PagedContainer, TheExampleDrawingAgreesAcrossVersions) {
  // One drawing saved as 2000, 2004, 2007, 2010, 2013 and 2018.
  const char* const paths[] = {"../shared/corpus/dwg/libredwg_example_2004.dwg",
                               "../shared/corpus/dwg/libredwg_example_2007.dwg",
                               "../shared/corpus/dwg/libredwg_example_2010.dwg",
                               "../shared/corpus/dwg/libredwg_example_2013.dwg",
                               "../shared/corpus/dwg/libredwg_example_2018.dwg"};
  // The 2000 drawing is the reference for the measurement and code page only; class names are
  // compared among the five later files.
  auto r2000 = readFileBytes(kExample2000);
  DwgFile base = readDwgFile(r2000.data(), r2000.size());
  ASSERT_TRUE(base.measurement.present());
  std::vector<std::string> firstNames;
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    auto bytes = readFileBytes(path);
    DwgFile f = readDwgFile(bytes.data(), bytes.size());
    EXPECT_EQ(std::memcmp(f.measurement.data, base.measurement.data, 4), 0);
    std::vector<std::string> names;
    for (const DwgClass& c : f.classList) names.push_back(c.dxfName);
    // The first non-empty list becomes the reference. If every list were empty the comparisons
    // would all pass, and the count after the loop would catch it.
    if (firstNames.empty()) firstNames = names;
    EXPECT_EQ(names, firstNames);
    EXPECT_EQ(f.codePage, base.codePage);
  }
  EXPECT_EQ(firstNames.size(), 35u);
}

}  // namespace

namespace {

// Relative to the working directory, like the corpus paths, so the tests must run from the
// directory that holds tests/.
const char* const kZeroPageSeed = "tests/kit_dwg_container/seeds/dwg_container_fuzzer/zero_page_r2004.dwg";
const char* const kMinimalSeed = "tests/kit_dwg_container/seeds/dwg_container_fuzzer/minimal_r2004.dwg";
const char* const kMinimal2007Seed = "tests/kit_dwg_container/seeds/dwg_container_fuzzer/minimal_r2007.dwg";

TEST(PagedContainer, APageLeftOutBecauseItHoldsZerosReadsAsZeros) {
  // Made by seeds/make_container_seeds.py: objects in pages of 0x100 bytes, the second page
  // not written, the third filled with 0x55.
  auto bytes = readFileBytes(kZeroPageSeed);
  ASSERT_FALSE(bytes.empty());
  std::vector<DwgNotice> notices;
  DwgContainerMap map = readDwg2004Map(bytes.data(), bytes.size(), notices);
  const DwgNamedSection* objects = map.find("AcDb:AcDbObjects");
  ASSERT_TRUE(objects);
  // Two listed pages cover a section of three page lengths. The page left out shows only as the
  // jump of the second start offset to 0x200.
  ASSERT_EQ(objects->pages.size(), 2u);
  EXPECT_EQ(objects->pages[1].startOffset, 0x200u);
  std::vector<uint8_t> data = readDwg2004Section(bytes.data(), bytes.size(), *objects, notices);
  EXPECT_TRUE(notices.empty()) << firstNotice(notices);
  ASSERT_EQ(data.size(), 0x300u);
  EXPECT_EQ(data[0], 0xCA);
  // The page between the two stored ones must be filled with zeros, not skipped: otherwise the
  // 0x55 bytes would move down to 0x100.
  for (size_t i = 0x100; i < 0x200; ++i) ASSERT_EQ(data[i], 0) << i;
  for (size_t i = 0x200; i < 0x300; ++i) ASSERT_EQ(data[i], 0x55) << i;
}

TEST(PagedContainer, AMinimalDrawingGivesItsSections) {
  // Made by seeds/make_container_seeds.py from the format description, one per container.
  for (const char* path : {kMinimalSeed, kMinimal2007Seed}) {
    SCOPED_TRACE(path);
    auto bytes = readFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    DwgFile f = readDwgFile(bytes.data(), bytes.size());
    EXPECT_TRUE(f.notices.empty()) << firstNotice(f.notices);
    EXPECT_EQ(f.version, is2007(bytes) ? DwgVersion::R2007 : DwgVersion::R2004);
    EXPECT_EQ(f.codePage, CP_ANSI_1252);
    ASSERT_EQ(f.header.size, 64u);
    // The last of the 64 bytes is checked, so data shifted by a wrong frame length would show.
    EXPECT_EQ(f.header.data[63], 63);
    // A drawing without classes or objects is valid: both lists are empty and no notice is raised.
    EXPECT_TRUE(f.classList.empty());
    EXPECT_TRUE(f.objectMap.empty());
    ASSERT_EQ(f.objects.size, 64u);
    ASSERT_TRUE(f.measurement.present());
    EXPECT_EQ(f.measurement.data[2], 1);
    // The summary information comes as stored.
    std::vector<DwgNotice> notices;
    DwgContainerMap map = readMap(bytes, notices);
    // Read through the map instead of DwgFile. The whole section is compared, so even one byte of
    // padding at its end would fail.
    std::vector<uint8_t> info = readSection(bytes, *map.find("AcDb:SummaryInfo"), notices);
    EXPECT_EQ(std::string(info.begin(), info.end()), "summary information");
    EXPECT_TRUE(notices.empty()) << firstNotice(notices);
  }
}

}  // namespace
