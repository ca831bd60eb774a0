// The container of R13-R2000 files, and what damaged input does to it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "DwgFile.h"
#include "DwgHeaderVars.h"
#include "DwgReader.h"
#include "DwgTestFiles.h"
#include "OdDbModel.h"
#include "OdError.h"

namespace {

const char* const kR14 = "../shared/corpus/dwg/libredwg_example_r14.dwg";
const char* const kR2000 = "../shared/corpus/dwg/acadsharp_sample_AC1015.dwg";

TEST(DwgFile, SectionsClassesAndObjectMapOfEachVersion) {
  for (const char* path : kDwgR13To2000) {
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    ASSERT_FALSE(bytes.empty());
    DwgFile f = readDwgFile(bytes.data(), bytes.size());
    EXPECT_EQ(f.codePage, CP_ANSI_1252);
    EXPECT_FALSE(f.classList.empty());
    EXPECT_GT(f.objectMap.size(), 100u);
    EXPECT_TRUE(f.notices.empty()) << f.notices.front().text;  // every checksum of the corpus holds
    for (size_t i = 1; i < f.objectMap.size(); ++i) EXPECT_LT(f.objectMap[i - 1].handle, f.objectMap[i].handle);
  }
}

TEST(DwgFile, HeaderVariablesMatchTheDrawingsDxf) {
  // Values as acadsharp_sample_AC1015_ascii.dxf gives them for the same drawing.
  auto bytes = readBytes(kR2000);
  DwgFile f = readDwgFile(bytes.data(), bytes.size());
  DwgHeaderVars hv = readDwgHeaderVars(f);
  const DwgHeaderValue* extmax = hv.find("$EXTMAX");
  ASSERT_TRUE(extmax);
  EXPECT_NEAR(extmax->v[0], 1852.185633549592, 1e-9);
  EXPECT_NEAR(extmax->v[1], 111.2354950897658, 1e-9);
  EXPECT_EQ(hv.find("$CECOLOR")->i, 193);
  EXPECT_EQ(hv.find("$CELWEIGHT")->i, -1);
  EXPECT_EQ(hv.find("$LUPREC")->i, 4);
  EXPECT_EQ(hv.find("$MENU")->text, ".");
  EXPECT_EQ(hv.find("$FINGERPRINTGUID")->text, "{A0188082-9603-0640-B77D-EBCA0988F498}");
  // The file keeps the universal time; DXF gives it as $TDUCREATE.
  EXPECT_NEAR(hv.find("$TDCREATE")->v[0], 2459632.432673611, 1e-6);
  EXPECT_EQ(hv.roots.modelSpaceBlock, 0x1Fu);
  EXPECT_EQ(hv.roots.layerControl, 0x2u);
}

TEST(DwgFile, OlderVersionsAreRefusedByName) {
  struct Case { const char* path; const char* id; };
  const Case cases[] = {
      {"../shared/corpus/dwg/libredwg_r10_entities.dwg", "AC1006"},
      {"../shared/corpus/dwg/libredwg_r11_ACEB10.dwg", "AC1009"},
      {"../shared/corpus/dwg/libredwg_r2.10_entities.dwg", "AC2.10"},
  };
  for (const Case& c : cases) {
    auto bytes = readBytes(c.path);
    OdDbDatabasePtr db(new OdDbDatabase);
    try {
      dwgReadDatabase(*db, bytes.data(), bytes.size());
      FAIL() << c.path << " was read";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidFileVersion);
      std::string text = e.what();
      EXPECT_NE(text.find(c.id), std::string::npos) << text;
      EXPECT_NE(text.find("not supported for reading"), std::string::npos) << text;
    }
  }
}

// Reads damaged bytes: an OdError is fine, a crash or a hang is not (the sanitizers watch).
bool readsOrFails(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    dwgReadDatabase(*db, bytes.data(), bytes.size());
    return true;
  } catch (const OdError& e) {
    if (error) *error = e.what();
    return false;
  }
}

TEST(DwgFile, TruncatedFilesFailCleanly) {
  auto bytes = readBytes(kR14);
  for (size_t cut : {size_t(0), size_t(5), size_t(0x15), size_t(0x40), size_t(0x70), bytes.size() / 3,
                     bytes.size() / 2, bytes.size() - 300}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    std::string error;
    EXPECT_FALSE(readsOrFails(part, &error));
    EXPECT_FALSE(error.empty());
  }
  // Cut inside the second file header, after all the drawing's data: the drawing reads, and
  // the loss is reported.
  std::vector<uint8_t> part(bytes.begin(), bytes.end() - 40);
  OdDbDatabasePtr db(new OdDbDatabase);
  DwgReadReport report;
  dwgReadDatabase(*db, part.data(), part.size(), nullptr, &report);
  EXPECT_FALSE(report.notices.empty());
}

TEST(DwgFile, BrokenObjectMapAndWrongSizesFailCleanly) {
  auto bytes = readBytes(kR2000);
  DwgFile f = readDwgFile(bytes.data(), bytes.size());
  size_t mapAt = size_t(bytes[0x19 + 2 * 9 + 1]) | size_t(bytes[0x19 + 2 * 9 + 2]) << 8 |
                 size_t(bytes[0x19 + 2 * 9 + 3]) << 16 | size_t(bytes[0x19 + 2 * 9 + 4]) << 24;
  {
    // A section size beyond the map.
    auto bad = bytes;
    bad[mapAt] = 0x7F;
    EXPECT_FALSE(readsOrFails(bad));
  }
  {
    // Entries that point outside the file, or into the middle of other data.
    auto bad = bytes;
    for (size_t i = mapAt + 2; i < mapAt + 200; i += 3) bad[i] = 0xFF;
    std::string error;
    readsOrFails(bad, &error);
  }
  {
    // The locator count and the header section size.
    auto bad = bytes;
    bad[0x15] = 200;
    EXPECT_FALSE(readsOrFails(bad));
    bad = bytes;
    size_t headerAt = size_t(bytes[0x1A]) | size_t(bytes[0x1B]) << 8 | size_t(bytes[0x1C]) << 16;
    bad[headerAt + 16 + 3] = 0x7F;  // the RL size's high byte
    EXPECT_FALSE(readsOrFails(bad));
  }
  {
    // An object's size field made huge.
    auto bad = bytes;
    size_t at = size_t(f.objectMap[f.objectMap.size() / 2].offset);
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F};  // a modular short of about 2^30
    std::memcpy(bad.data() + at, huge, 4);
    EXPECT_FALSE(readsOrFails(bad));
  }
}

TEST(DwgFile, RandomBytesAfterAValidHeaderNeverCrash) {
  auto bytes = readBytes(kR14);
  std::mt19937 rng(7);
  for (int round = 0; round < 8; ++round) {
    auto bad = bytes;
    size_t from = 0x80 + size_t(round) * (bytes.size() / 9);
    for (size_t i = from; i < bad.size() && i < from + 4096; ++i) bad[i] = uint8_t(rng());
    readsOrFails(bad);
  }
  // All of the file after the file header.
  auto bad = bytes;
  for (size_t i = 0x70; i < bad.size(); ++i) bad[i] = uint8_t(rng());
  EXPECT_FALSE(readsOrFails(bad));
}

TEST(DwgFile, ObjectChecksumMismatchIsReportedAndReadingGoesOn) {
  auto bytes = readBytes(kR14);
  DwgFile f = readDwgFile(bytes.data(), bytes.size());
  // Flip the last data byte before an object's CRC: the object still parses (padding bits).
  auto bad = bytes;
  size_t at = size_t(f.objectMap[f.objectMap.size() / 2].offset);
  DwgBitReader sz(bad.data() + at, 4);
  uint32_t size = sz.readMS();
  bad[at + sz.position() / 8 + size + 1] ^= 0x55;  // the CRC's high byte
  OdDbDatabasePtr db(new OdDbDatabase);
  DwgReadReport report;
  dwgReadDatabase(*db, bad.data(), bad.size(), nullptr, &report);
  bool found = false;
  for (const std::string& n : report.notices) found = found || n.find("CRC mismatch") != std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// Found by the fuzz target: an offset step near 2^63 overflowed the running offset.
TEST(DwgFile, HugeObjectMapStepsAreRefused) {
  std::vector<uint8_t> objects(64, 0);
  DwgFile f;
  f.version = DwgVersion::R2000;
  f.objects = DwgSection{objects.data(), objects.size(), 0};
  for (bool negative : {false, true}) {
    std::vector<uint8_t> map = {0, 0, 0x01, 0x10};  // handle +1 at offset 16
    map.push_back(0x01);                             // handle +1
    for (int i = 0; i < 8; ++i) map.push_back(0xFF);
    map.push_back(negative ? 0x7F : 0x3F);          // an offset step of about +/-2^62
    map[0] = 0;
    map[1] = uint8_t(map.size());
    map.push_back(0);
    map.push_back(0);
    map.insert(map.end(), {0, 2, 0, 0});
    DwgSection s{map.data(), map.size(), 0};
    EXPECT_THROW(readDwgObjectMap(f, s), OdError);
  }
  // Modular chars longer than nine bytes are damage.
  const uint8_t longMc[] = {0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01};
  DwgBitReader r(longMc, sizeof longMc);
  r.readMC(false);
  EXPECT_TRUE(r.overrun());
}

TEST(DwgFile, SmallSyntheticDrawingsOfTheFuzzSeedsRead) {
  for (const char* name : {"empty_r2000.dwg", "entities_r2000.dwg", "duplicate_handle_r2000.dwg"}) {
    auto bytes = readBytes(std::string("tests/kit_dwg/seeds/dwg_reader_fuzzer/") + name);
    ASSERT_FALSE(bytes.empty()) << name;
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_TRUE(report.undecoded.empty()) << name;
    EXPECT_FALSE(db->getLayerZeroId().isNull());
    if (std::string(name) == "duplicate_handle_r2000.dwg") {
      // Found by the fuzz target: the dropped copy's extended data outlived the copy.
      bool reported = false;
      for (const std::string& n : report.notices) reported = reported || n.find("appears twice") != std::string::npos;
      EXPECT_TRUE(reported);
    }
  }
}

}  // namespace
