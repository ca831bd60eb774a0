// Recovery of the damage a file cut short or partly overwritten brings: lost page data, a lost
// class section or section map, a lost block record, table control object or dictionary, and
// the time limit on the search for objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DamageFigures.h"
#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgFile.h"
#include "DwgRecover.h"
#include "OdDbDump.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdError.h"

namespace {

namespace fs = std::filesystem;

const char* const k2000 = "../shared/corpus/dwg/libredwg_example_2000.dwg";
const char* const k2007 = "../shared/corpus/dwg/libredwg_example_2007.dwg";
const char* const k2018 = "../shared/corpus/dwg/libredwg_example_2018.dwg";
const char* const kMleader = "../shared/corpus/dwg/acadsharp_mleader.dwg";

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.empty()) ADD_FAILURE() << "cannot read " << path;
  return b;
}

OdDbHostAppServices& services() {
  static bool registered = (odRegisterDwgCodec(), true);
  (void)registered;
  static OdStaticRxObject<OdDbHostAppServices> s;
  return s;
}

struct Recovered {
  OdDbDatabasePtr db;
  std::string audit;  // every message, one a line: name | value | validation | fix
  std::string error;
};

Recovered recover(const std::string& bytes) {
  Recovered r;
  OdDbAuditInfo audit;
  try {
    r.db = services().recoverFile(OdMemoryStream::createCopy(bytes, OdString("damaged.dwg")).get(), &audit);
  } catch (const OdError& e) {
    r.error = e.description().toUtf8();
  }
  for (const OdDbAuditInfo::Message& m : audit.messages())
    r.audit += m.name.toUtf8() + " | " + m.value.toUtf8() + " | " + m.validation.toUtf8() + " | " +
               m.defaultValue.toUtf8() + "\n";
  return r;
}

OdDbDatabasePtr readIntact(const std::string& bytes) {
  return services().readFile(OdMemoryStream::createCopy(bytes, OdString("intact.dwg")).get());
}

// Zeros 16 bytes inside the object `handle` of an R13-R2000 file (objects lie at file offsets).
std::string withObjectOverwritten(const std::string& bytes, uint64_t handle) {
  DwgFile file = readDwgFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::string out = bytes;
  for (const DwgObjectLocation& loc : file.objectMap)
    if (loc.handle == handle) std::fill(out.begin() + long(loc.offset + 2), out.begin() + long(loc.offset + 18), 0);
  EXPECT_NE(out, bytes) << "no object " << handle;
  return out;
}

// A named section's pages in the file.
std::vector<DwgSectionPage> pagesOf(const std::string& bytes, const char* section) {
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<DwgNotice> notices;
  bool r2007 = bytes.compare(0, 6, "AC1021") == 0;
  DwgContainerMap map = r2007 ? readDwg2007Map(data, bytes.size(), notices) : readDwg2004Map(data, bytes.size(), notices);
  const DwgNamedSection* s = map.find(section);
  EXPECT_NE(s, nullptr) << section;
  return s ? s->pages : std::vector<DwgSectionPage>();
}

std::vector<DamageFigures> measure(const char* path, std::vector<DamagedCopy> copies) {
  fs::path folder = fs::temp_directory_path() / ("recover_mend." + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<DamageFigures> out = measureDamagedCopies(path, folder, std::move(copies));
  fs::remove_all(folder);
  return out;
}

// A page the file's end cuts short, and a page with zeros inside its compressed data, give
// their objects up to the damage (before, the whole page was left out).
TEST(RecoverMend, DamagedPagesKeepWhatComesBeforeTheDamage) {
  std::string bytes = readAll(kMleader);
  std::vector<DwgSectionPage> pages = pagesOf(bytes, "AcDb:AcDbObjects");
  ASSERT_FALSE(pages.empty());
  const DwgSectionPage& last = pages.back();
  uint64_t middle = last.fileOffset + 32 + last.compressedSize / 2;
  for (const DamageFigures& f : measure(kMleader, {{"cut in the last object page", middle},
                                                   {"zeros in the last object page", middle, middle + 256}})) {
    SCOPED_TRACE(f.damage);
    ASSERT_TRUE(f.recovered) << f.error;
    EXPECT_GT(f.outside, 0u);
    EXPECT_EQ(f.kept, f.outside);
  }
}

// A paged drawing with its one class page zeroed; empty when it has not exactly one.
std::string withClassPageZeroed(const std::string& bytes) {
  std::vector<DwgSectionPage> pages = pagesOf(bytes, "AcDb:Classes");
  if (pages.size() != 1) return std::string();
  std::string damaged = bytes;
  std::fill(damaged.begin() + long(pages[0].fileOffset), damaged.begin() + long(pages[0].fileOffset + pages[0].filePageSize), 0);
  return damaged;
}

// The class section at the end of a paged file: without it, the classes are rebuilt from the
// objects by the decoder that reads them whole, and objects of those classes are kept.
TEST(RecoverMend, LostClassSectionIsRebuiltFromTheObjects) {
  std::string bytes = readAll(k2018);
  std::string damaged = withClassPageZeroed(bytes);
  ASSERT_FALSE(damaged.empty());
  std::map<uint64_t, std::string> want = damageEntityLines(*readIntact(bytes));
  Recovered r = recover(damaged);
  ASSERT_TRUE(r.db) << r.error;
  // (The light too is read whole, and so rebuilt; tables of R2010 and later as well.)
  for (const char* kind : {"WIPEOUT", "ARC_DIMENSION", "MULTILEADER", "ACAD_TABLE", "LIGHT"})
    EXPECT_NE(r.audit.find(std::string("rebuilt from its objects as ") + kind + "\n"), std::string::npos) << r.audit;
  std::map<uint64_t, std::string> got = damageEntityLines(*r.db);
  size_t missing = 0;
  for (const auto& [h, line] : want) {
    auto it = got.find(h);
    if (it == got.end()) ++missing;
    else EXPECT_EQ(it->second, line);
  }
  EXPECT_EQ(missing, 0u);
}

// A decoder that reads any data to its end (the sub-entity managers' uncounted numbers) is
// no guess for a lost class: it took the MESH entities of this drawing for managers, and they
// were lost.
TEST(RecoverMend, LostClassesAreNotGuessedFromDecodersThatReadAnyData) {
  std::string bytes = readAll("../shared/corpus/dwg/acadsharp_sample_AC1032.dwg");
  std::string damaged = withClassPageZeroed(bytes);
  ASSERT_FALSE(damaged.empty());
  std::map<uint64_t, std::string> want = damageEntityLines(*readIntact(bytes));
  Recovered r = recover(damaged);
  ASSERT_TRUE(r.db) << r.error;
  EXPECT_NE(r.audit.find("rebuilt from its objects as MESH\n"), std::string::npos) << r.audit;
  EXPECT_EQ(r.audit.find("PERSSUBENTMANAGER\n"), std::string::npos) << r.audit;
  std::map<uint64_t, std::string> got = damageEntityLines(*r.db);
  size_t meshes = 0;
  for (const auto& [h, line] : want) {
    if (line.find(" MESH ") == std::string::npos) continue;
    ++meshes;
    EXPECT_EQ(got.count(h) ? got[h] : std::string("(missing)"), line);
  }
  EXPECT_EQ(meshes, 2u);
}

// Without the header section the drawing keeps its defaults rather than zeros: extents of zero
// size at the origin framed every view on a corner of the drawing.
TEST(RecoverMend, LostHeaderSectionLeavesTheDefaults) {
  std::string bytes = readAll(k2018);
  std::vector<DwgSectionPage> pages = pagesOf(bytes, "AcDb:Header");
  ASSERT_EQ(pages.size(), 1u);
  std::string damaged = bytes;
  std::fill(damaged.begin() + long(pages[0].fileOffset), damaged.begin() + long(pages[0].fileOffset + pages[0].filePageSize), 0);
  Recovered r = recover(damaged);
  ASSERT_TRUE(r.db) << r.error;
  EXPECT_NE(r.audit.find("the header variables |  | missing | defaults used"), std::string::npos) << r.audit;
  EXPECT_EQ(r.db->headerVariable("$EXTMIN"), nullptr);
  EXPECT_EQ(r.db->headerVariable("$LTSCALE"), nullptr);
  EXPECT_EQ(damageEntityLines(*r.db), damageEntityLines(*readIntact(bytes)));
}

// Without its section map (written last) an R2007 file's pages are read by what they hold.
TEST(RecoverMend, R2007FileWithoutItsSectionMapRecovers) {
  std::string bytes = readAll(k2007);
  std::vector<DwgSectionPage> header = pagesOf(bytes, "AcDb:Header");
  ASSERT_EQ(header.size(), 1u);
  std::vector<DamageFigures> f = measure(k2007, {{"cut after the header page", header[0].fileOffset + header[0].filePageSize}});
  ASSERT_TRUE(f[0].recovered) << f[0].error;
  EXPECT_EQ(f[0].outside, f[0].total);
  EXPECT_GE(f[0].share(), 0.98) << f[0].kept << " of " << f[0].outside;
}

// Without the section map the object data's pages are neither in their order in the file nor of
// a known length; the objects that run from one page into the next (one through a whole page)
// put them in order and cut each to its data. Before, those objects were lost.
TEST(RecoverMend, R2007PagesAreJoinedByTheObjectsThatRunAcrossThem) {
  const char* path = "../shared/corpus/dwg/acadsharp_sample_AC1021.dwg";
  std::vector<DamageFigures> f = measure(path, {{"cut at 60%", readAll(path).size() * 6 / 10}});
  ASSERT_TRUE(f[0].recovered) << f[0].error;
  EXPECT_EQ(f[0].outside, 361u);
  EXPECT_EQ(f[0].kept, f[0].outside);
}

// A paged file cut before its first data page (here inside the preview image, at 60% of its
// length) holds no object: the error says so, beside why the maps could not be read.
TEST(RecoverMend, PagedFileCutBeforeItsDataPagesSaysSo) {
  std::string bytes = readAll("../shared/corpus/dwg/libredwg_example_2010.dwg");
  Recovered r = recover(bytes.substr(0, bytes.size() * 6 / 10));
  EXPECT_TRUE(r.db.isNull());
  EXPECT_EQ(r.error, "Bad DWG header: the page map at 0x6DCC0 lies outside the file; scanning the file finds no "
                     "page of the drawing's header, classes or objects");
}

// Damage to the records the drawing's structure hangs on: each is rebuilt or dropped with an
// audit entry, and every entity of the undamaged drawing is kept as it was.
TEST(RecoverMend, LostStructuralObjectsAreRebuilt) {
  std::string bytes = readAll(k2000);
  OdDbDatabasePtr intact = readIntact(bytes);
  std::map<uint64_t, std::string> want = damageEntityLines(*intact);
  struct Case { const char* what; OdDbObjectId id; const char* audit; };
  const Case cases[] = {
      // Entities of model space name no owner; with its block record gone they had no block.
      {"the model space block record", intact->getModelSpaceId(), "their block is missing | put into model space"},
      // The layout dictionary gone, the named-object dictionary named a missing object, which
      // ended the recovery ("Null object pointer").
      {"the layout dictionary", intact->getLayoutDictionaryId(), "ACAD_LAYOUT | names a missing object | entry dropped"},
      {"the layer table", intact->getLayerTableId(), "AcDbLayerTable |  | missing | rebuilt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recovered r = recover(withObjectOverwritten(bytes, c.id.getHandle().value()));
    ASSERT_TRUE(r.db) << r.error;
    EXPECT_NE(r.audit.find(c.audit), std::string::npos) << r.audit;
    EXPECT_TRUE(OdDbDictionary::cast(r.db->getLayoutDictionaryId().openObject().get()));
    EXPECT_EQ(damageEntityLines(*r.db), want);
  }
}

// The search for objects stops when its time is up, and says so.
TEST(RecoverMend, ScanningStopsWhenTheTimeIsUp) {
  std::string bytes = readAll(k2000).substr(0, 300000);  // the object map is cut off: objects are searched for
  OdDbAuditInfo audit;
  OdDbDatabase db;
  EXPECT_THROW(dwgRecoverDatabase(db, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &audit, nullptr, 0.0),
               OdError);
  std::string all;
  for (const OdDbAuditInfo::Message& m : audit.messages()) all += m.validation.toUtf8() + "\n";
  EXPECT_NE(all.find("the recovery's time is up"), std::string::npos) << all;
}

}  // namespace
