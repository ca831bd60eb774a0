// Damage inside the object data of the paged versions (2004 to 2018), made after the
// containers' page checksums: every object decoder meets wrong bits, wrong sizes and cut data,
// and the read ends in a model with the damage noticed or in an OdError, never in a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Dwg2004Container.h"
#include "DwgFile.h"
#include "DwgObjects.h"
#include "DwgObjectSeed.h"
#include "DwgReader.h"
#include "DwgTestFiles.h"
#include "OdDbModel.h"
#include "OdError.h"

namespace {

// Reads `file` again with the bytes at `at` of its object data replaced; the bytes are put back.
// Returns whether the read gave a model (else it threw OdError) and whether it noticed anything.
struct Outcome { bool loaded = false; bool noticed = false; };

Outcome readDamaged(DwgFile& file, size_t at, const std::vector<uint8_t>& bytes) {
  uint8_t* objects = const_cast<uint8_t*>(file.objects.data);
  std::vector<uint8_t> saved(objects + at, objects + at + bytes.size());
  std::memcpy(objects + at, bytes.data(), bytes.size());
  Outcome out;
  DwgFile copy;
  copy.version = file.version;
  copy.maintenanceVersion = file.maintenanceVersion;
  copy.codePage = file.codePage;
  copy.header = file.header;
  copy.classes = file.classes;
  copy.objects = file.objects;
  copy.measurement = file.measurement;
  copy.classList = file.classList;
  copy.objectMap = file.objectMap;
  OdDbDatabasePtr db(new OdDbDatabase);
  DwgReadReport report;
  try {
    dwgReadDatabase(*db, copy, nullptr, &report);
    out.loaded = true;
    out.noticed = !report.notices.empty();
  } catch (const OdError& e) {
    EXPECT_FALSE(e.description().isEmpty());
  }
  std::memcpy(objects + at, saved.data(), saved.size());
  return out;
}

TEST(DwgDamage, DamagedObjectsOfEachPagedVersionNeverCrash) {
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_2004.dwg", "../shared/corpus/dwg/libredwg_example_2007.dwg",
                           "../shared/corpus/dwg/libredwg_example_2010.dwg", "../shared/corpus/dwg/libredwg_example_2013.dwg",
                           "../shared/corpus/dwg/libredwg_example_2018.dwg"}) {
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    DwgFile file = readDwgFile(bytes.data(), bytes.size());
    ASSERT_GT(file.objectMap.size(), 100u);
    const size_t step = file.objectMap.size() / 7;
    for (size_t k = 1; k < file.objectMap.size(); k += step) {
      size_t at = size_t(file.objectMap[k].offset);
      SCOPED_TRACE(at);
      size_t room = file.objects.size - at;
      // Wrong bits in the middle of an object: its checksum no longer holds, which is noticed.
      if (room > 24) {
        Outcome o = readDamaged(file, at + 6, std::vector<uint8_t>(12, 0xA5));
        if (o.loaded) EXPECT_TRUE(o.noticed);
      }
      // A size far beyond the data, and a size of one byte.
      readDamaged(file, at, {0xFF, 0xFF, 0xFF, 0x7F});
      readDamaged(file, at, {0x01, 0x00});
      // Data and handles all ones: every count and every size field at its largest.
      if (room > 40) readDamaged(file, at + 2, std::vector<uint8_t>(32, 0xFF));
    }
  }
}

TEST(DwgDamage, DamagedHeaderAndClassesOfPagedVersionsNeverCrash) {
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_2004.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg"}) {
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    for (int part = 0; part < 2; ++part) {
      for (int cut = 1; cut <= 5; ++cut) {
        DwgFile file = readDwgFile(bytes.data(), bytes.size());
        DwgSection& s = part == 0 ? file.header : file.classes;
        size_t at = s.size * size_t(cut) / 6;
        if (at + 8 > s.size) continue;
        std::memset(const_cast<uint8_t*>(s.data) + at, 0xFF, 8);
        if (part == 1) {
          file.classList.clear();
          readDwgClasses2004(file);
        }
        OdDbDatabasePtr db(new OdDbDatabase);
        try {
          dwgReadDatabase(*db, file);
        } catch (const OdError&) {
        }
      }
    }
  }
}

// A wrong checksum is noticed under the handle of the object it belongs to, in the unpaged and
// the paged form.
TEST(DwgDamage, ChecksumNoticeNamesTheObject) {
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_2000.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg"}) {
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    ASSERT_FALSE(bytes.empty());
    DwgFile file = readDwgFile(bytes.data(), bytes.size());
    ASSERT_GT(file.objectMap.size(), 10u);
    for (size_t k : {size_t(3), file.objectMap.size() / 2}) {
      const DwgObjectLocation& loc = file.objectMap[k];
      DwgObjectHead head;
      DwgObjectStreams st;
      std::string err;
      ASSERT_TRUE(readDwgObjectHead(file, loc.offset, head, st, err)) << err;
      ASSERT_EQ(head.handle, loc.handle);
      // The stored checksum follows the object's bytes.
      uint8_t* crc = const_cast<uint8_t*>(file.objects.data) + head.dataOffset + head.size;
      crc[0] ^= 0x5A;
      file.notices.clear();
      DwgObjectHead again;
      ASSERT_TRUE(readDwgObjectHead(file, loc.offset, again, st, err)) << err;
      crc[0] ^= 0x5A;
      char name[32];
      std::snprintf(name, sizeof name, "%llX", static_cast<unsigned long long>(loc.handle));
      ASSERT_EQ(file.notices.size(), 1u);
      EXPECT_EQ(file.notices[0].text,
                std::string("CRC mismatch in object ") + name + " at offset " + std::to_string(head.fileOffset));
    }
  }
}

}  // namespace

namespace {

// The object fuzz target's seeds are objects written from the format description in the form
// of each paged version; they decode to what they hold.
TEST(DwgObjectSeeds, ObjectsOfEachPagedVersionDecodeToWhatTheyHold) {
  for (const char* v : {"2004", "2007", "2010", "2013", "2018"}) {
    std::string path = std::string("tests/kit_dwg/seeds/dwg_object_fuzzer/objects_") + v;
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    DwgFile file = dwgObjectSeedLayout(bytes.data(), bytes.size());
    ASSERT_EQ(file.objectMap.size(), 4u);
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, file, nullptr, &report);
    EXPECT_TRUE(report.undecoded.empty()) << report.undecoded.begin()->first;
    EXPECT_TRUE(report.dataLeftOver.empty()) << report.dataLeftOver.begin()->first;
    // The layout has objects only: the missing header variables are all that is noticed.
    for (const std::string& n : report.notices)
      if (n.find("header variables") == std::string::npos) ADD_FAILURE() << n;
    auto layer = OdDbLayerTableRecord::cast(db->getOdDbObjectId(OdDbHandle(1)).openObject().get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->m_name, "Walls");
    EXPECT_EQ(layer->colorIndex(), 5);
    auto line = OdDbLine::cast(db->getOdDbObjectId(OdDbHandle(2)).openObject().get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->m_start, OdGePoint3d(1, 2, 0));
    EXPECT_EQ(line->m_end, OdGePoint3d(10, 20, 0));
    EXPECT_EQ(line->m_layerId.getHandle(), OdDbHandle(1));
    auto text = OdDbText::cast(db->getOdDbObjectId(OdDbHandle(3)).openObject().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_text, "Hello");
    EXPECT_DOUBLE_EQ(text->m_height, 2.5);
    auto pline = OdDbPolyline::cast(db->getOdDbObjectId(OdDbHandle(4)).openObject().get());
    ASSERT_TRUE(pline);
    ASSERT_EQ(pline->m_points.size(), 3u);
    EXPECT_DOUBLE_EQ(pline->m_points[2].y, 3.0);
  }
}

}  // namespace
