// Objects the model keeps as their DXF groups: a DWG read gives the groups the same drawing's
// DXF gives, and groups from either source written as DWG in each version read back the same,
// but for the fields the version does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DwgFile.h"
#include "DwgObjects.h"
#include "DwgReader.h"
#include "DwgViewStyleFields.h"
#include "DwgWriter.h"
#include "OdCmPalette.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdStreamBuf.h"

namespace {

using V = DwgVersion;

class DwgObjectFieldsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    odRegisterDxfCodec();
    odRegisterDwgCodec();
  }
};

// The groups of each object of the kind (by DXF name) that the model keeps as groups, by
// handle: subclass markers left out (DXF has them, the DWG reader makes only the one of a
// proxy's class), and in the order of their codes, as DXF and DWG may order fields apart.
std::map<uint64_t, OdDxfGroupList> groupsOf(const OdDbDatabase& db, const std::string& kind) {
  std::map<uint64_t, OdDxfGroupList> out;
  for (const OdDbStub& slot : db.slots()) {
    const OdDxfGroupList* groups = nullptr;
    if (auto* p = OdDbProxyObject::cast(slot.object).get()) {
      if (p->m_originalDxfName == kind) groups = &p->m_groups;
    } else if (auto* e = OdDbProxyEntity::cast(slot.object).get()) {
      if (e->m_originalDxfName == kind) groups = &e->m_groups;
    } else if (auto* o = OdDbGroupedObject::cast(slot.object).get()) {
      if (o->isA()->dxfNameA() == kind) groups = &o->m_groups;
    }
    if (!groups) continue;
    OdDxfGroupList& g = out[slot.handle.value()];
    for (const OdDxfGroup& x : *groups)
      if (x.code != 100) g.push_back(x);
    std::stable_sort(g.begin(), g.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
  }
  return out;
}

std::string text(const OdDxfGroupList& groups) {
  std::ostringstream out;
  out.precision(14);  // what an ASCII DXF keeps of a double
  for (const OdDxfGroup& g : groups) {
    out << g.code << "=";
    switch (g.kind()) {
      case OdDxfValueKind::kDouble: out << g.xyz[0]; break;
      case OdDxfValueKind::kPoint: out << g.xyz[0] << "," << g.xyz[1] << "," << g.xyz[2]; break;
      case OdDxfValueKind::kString: out << '"' << g.text << '"'; break;
      default: out << g.integer; break;
    }
    out << " ";
  }
  return out.str();
}

bool hasXDataOf(const OdDbObject& o, const char* app) {
  const auto* apps = o.xdataApps();
  if (!apps) return false;
  for (const OdDbXDataApp& a : *apps)
    if (a.appName == app) return true;
  return false;
}

OdDbDatabasePtr readFile(const std::string& path) {
  OdStaticRxObject<OdDbHostAppServices> services;
  return services.readFile(OdString(path));
}

// Drawings the corpus has both as DWG and as DXF, saved by the same program.
const std::pair<const char*, const char*> kPairs[] = {
    {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
    {"../shared/corpus/dwg/acadsharp_sample_AC1018.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"},
    {"../shared/corpus/dwg/acadsharp_sample_AC1027.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
    {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"},
    {"../shared/corpus/dwg/acadsharp_hatch_pattern.dwg", "../shared/corpus/dxf/acadsharp_hatch_pattern.dxf"},
};

// Every object of the kind the DWG of each pair holds (`total` of them in all) has the groups
// the DXF gives it; pairs of other versions than `from` to `to` are left out.
void expectGroupsAsInDxf(const std::string& kind, size_t total, V from = V::R2000, V to = V::R2018) {
  size_t n = 0;
  for (const auto& [dwg, dxf] : kPairs) {
    SCOPED_TRACE(dwg);
    OdDbDatabasePtr db = readFile(dwg);
    V version = dwgVersionOf(db->originalFileVersion());
    if (version < from || version > to) continue;
    auto fromDwg = groupsOf(*db, kind);
    auto fromDxf = groupsOf(*readFile(dxf), kind);
    ASSERT_EQ(fromDxf.size(), fromDwg.size());
    for (const auto& [handle, groups] : fromDwg) EXPECT_EQ(text(groups), text(fromDxf[handle])) << std::hex << handle;
    n += fromDwg.size();
  }
  EXPECT_EQ(n, total);
}

// Each source saved in each written version and read back: the objects of the kind have the
// groups they had, but for those `held` says the version has no field for (and references to
// nothing, which are not kept). A field the version holds and the source lacks comes back with
// its value in `missing`, or 0.
const std::initializer_list<V> kWritten = {V::R2000, V::R2004, V::R2010, V::R2013, V::R2018};

void expectGroupsWrittenInEachVersion(const std::string& kind, std::initializer_list<const char*> sources,
                                      bool (*held)(int code, V v, const OdDbObject& source),
                                      const std::map<int, int64_t>& missing,
                                      std::initializer_list<V> versions = kWritten) {
  for (const char* path : sources) {
    OdDbDatabasePtr source = readFile(path);
    auto before = groupsOf(*source, kind);
    ASSERT_FALSE(before.empty()) << path;
    for (V v : versions) {
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(v));
      DwgWriteReport written;
      std::vector<uint8_t> bytes = dwgWriteDatabase(*source, v, nullptr, &written);
      EXPECT_EQ(written.leftOut.count(kind), 0u);
      OdDbDatabasePtr copy(new OdDbDatabase);
      DwgReadReport report;
      dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report);
      EXPECT_EQ(report.dataLeftOver.count(kind), 0u);
      EXPECT_EQ(report.undecoded.count(kind), 0u);
      auto after = groupsOf(*copy, kind);
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [handle, groups] : before) {
        OdDbObjectPtr object = source->getOdDbObjectId(OdDbHandle(handle)).openObject();
        OdDxfGroupList expected;
        for (const OdDxfGroup& g : groups)
          if (held(g.code, v, *object) && !(g.kind() == OdDxfValueKind::kHandle && g.integer == 0)) expected.push_back(g);
        OdDxfGroupList back;
        for (const OdDxfGroup& g : after[handle]) {
          if (g.kind() == OdDxfValueKind::kHandle && g.integer == 0) continue;
          bool given = std::any_of(groups.begin(), groups.end(), [&](const OdDxfGroup& x) { return x.code == g.code; });
          if (given) {
            back.push_back(g);
          } else {
            auto m = missing.find(g.code);
            EXPECT_EQ(g.integer, m == missing.end() ? 0 : m->second) << g.code;
          }
        }
        EXPECT_EQ(text(back), text(expected)) << std::hex << handle;
      }
    }
  }
}

bool heldAlways(int, V, const OdDbObject&) { return true; }

TEST_F(DwgObjectFieldsTest, MLeaderStylesReadFromDwgAsTheDrawingsDxfGivesThem) {
  expectGroupsAsInDxf("MLEADERSTYLE", 10);
}

// What a version's file does not hold of a style: the version field and the attachments
// before R2010, the flag of R2013, and the text angle type and left alignment of a style
// before R2010 that is not marked as of the new format.
bool mleaderStyleHeld(int code, V v, const OdDbObject& style) {
  switch (code) {
    case 179: case 271: case 272: case 273: return v >= V::R2010;
    case 298: return v >= V::R2013;
    case 175: case 297: return v >= V::R2010 || hasXDataOf(style, "ACAD_MLEADERVER");
    default: return true;
  }
}

TEST_F(DwgObjectFieldsTest, MLeaderStylesWrittenInEachVersionReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion(
      "MLEADERSTYLE",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",
       "../shared/corpus/dwg/libredwg_example_2010.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf",
       "../shared/corpus/dxf/ezdxf_colors.dxf", "../shared/corpus/dxf/ezdxf_dxf_unicode.dxf"},
      mleaderStyleHeld, {{179, 2}, {272, 9}, {273, 9}});
}

TEST_F(DwgObjectFieldsTest, ScalesReadFromDwgAsTheDrawingsDxfGivesThemAndWrittenInEachVersion) {
  expectGroupsAsInDxf("SCALE", 5 * 33);
  expectGroupsWrittenInEachVersion(
      "SCALE", {"../shared/corpus/dwg/acadsharp_sample_AC1018.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
      heldAlways, {});
}

// The model has no class for these: they are proxies that hold their groups.
TEST_F(DwgObjectFieldsTest, WipeoutVariablesReadFromDwgAsTheDrawingsDxfGivesThemAndWrittenInEachVersion) {
  expectGroupsAsInDxf("WIPEOUTVARIABLES", 4);
  expectGroupsWrittenInEachVersion(
      "WIPEOUTVARIABLES",
      {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",
       "../shared/corpus/dxf/libredwg_example_2018_binary.dxf", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      heldAlways, {});
}

// A sun's colour keeps its true colour from R2004 on; earlier files hold the index alone.
bool sunHeld(int code, V v, const OdDbObject&) { return code != 421 || v >= V::R2004; }

TEST_F(DwgObjectFieldsTest, SunsWrittenInEachVersionReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion(
      "SUN",
      {"../shared/corpus/dwg/ezdxf_dimstyle-vars.dwg", "../shared/corpus/dwg/libredwg_example_r13.dwg",
       "../shared/corpus/dxf/ezdxf_viewport_frozen_layers.dxf", "../shared/corpus/dxf/ezdxf_text_fonts.dxf"},
      sunHeld, {});
}

TEST_F(DwgObjectFieldsTest, SpatialFiltersReadFromDwgAsTheDrawingsDxfGivesThemAndWrittenInEachVersion) {
  expectGroupsAsInDxf("SPATIAL_FILTER", 4);
  expectGroupsWrittenInEachVersion(
      "SPATIAL_FILTER",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_2013_gh44-error.dwg",
       "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"},
      heldAlways, {});
}

// A colour book's colour: R2000 holds its index alone, the true colour and the names come in
// with R2004 (and the R2000 DXF gives none of them). The index DXF gives beside a true colour
// is the one AutoCAD keeps in the colour's extended data; the R2018 pair has none, and there
// the index is the nearest of the kit's palette (see below), not AutoCAD's.
bool dbColorHeld(int code, V v, const OdDbObject&) { return code == 62 || v >= V::R2004; }

TEST_F(DwgObjectFieldsTest, BookColorsReadFromDwgAsTheDrawingsDxfGivesThemAndWrittenInEachVersion) {
  expectGroupsAsInDxf("DBCOLOR", 2, V::R2004, V::R2013);
  expectGroupsWrittenInEachVersion(
      "DBCOLOR",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/acadsharp_color_sample_AC1032.dwg",
       "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"},
      dbColorHeld, {});
}

// Without the index AutoCAD keeps in the colour's extended data, the index is the nearest one
// of the palette, as the file holds none beside a true colour from R2004 on.
TEST_F(DwgObjectFieldsTest, BookColorWithoutItsIndexGetsTheNearestOne) {
  OdDbDatabasePtr source = readFile("../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf");
  OdDbProxyObject* color = nullptr;
  for (const OdDbStub& slot : source->slots())
    if (auto* p = OdDbProxyObject::cast(slot.object).get(); p && p->m_originalDxfName == "DBCOLOR") color = p;
  ASSERT_NE(color, nullptr);
  std::erase_if(color->m_groups, [](const OdDxfGroup& g) { return g.code == 62; });
  color->xdataAppsForWrite().clear();
  int nearest = odcmNearestAci(0xE29000);
  EXPECT_NE(nearest, 42);  // what AutoCAD keeps: its palette is not the kit's
  for (V v : {V::R2000, V::R2018}) {
    SCOPED_TRACE(dwgVersionId(v));
    std::vector<uint8_t> bytes = dwgWriteDatabase(*source, v, nullptr, nullptr);
    OdDbDatabasePtr copy(new OdDbDatabase);
    dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, nullptr);
    auto back = groupsOf(*copy, "DBCOLOR");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(text(back.begin()->second),
              v == V::R2000 ? "62=" + std::to_string(nearest) + " "
                            : "62=" + std::to_string(nearest) + " 420=14848000 430=\"RAL CLASSIC$RAL 1006\" ");
  }
}

// A field's value groups (93 flags, 94, 300, 302) come with R2007 and the format (4) goes; as
// the head has groups of the same codes, each source is written in the versions of its kind.
TEST_F(DwgObjectFieldsTest, FieldsWrittenInEachVersionReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion("FIELD", {"../shared/corpus/dwg/libredwg_2000_TS1.dwg"}, heldAlways, {},
                                   {V::R2000, V::R2004});
  expectGroupsWrittenInEachVersion(
      "FIELD",
      {"../shared/corpus/dxf/ezdxf_uncommon.dxf", "../shared/corpus/dxf/ezdxf_mtext_complex_inline_codes.dxf"},
      heldAlways, {}, {V::R2010, V::R2013, V::R2018});
}

TEST_F(DwgObjectFieldsTest, FieldListsWrittenInEachVersionReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion(
      "FIELDLIST",
      {"../shared/corpus/dwg/libredwg_2000_TS1.dwg", "../shared/corpus/dwg/libredwg_example_r13.dwg",
       "../shared/corpus/dxf/ezdxf_uncommon.dxf", "../shared/corpus/dxf/ezdxf_acad_table_with_blk_ref.dxf"},
      heldAlways, {});
}

// The table family. Table styles until R2007 hold their rows, as DXF gives them in every
// version; later ones hold cell styles, which DXF gives in the style's cell style map.
TEST_F(DwgObjectFieldsTest, TableStylesOfRowsReadFromDwgAsTheDrawingsDxfGivesThem) {
  size_t n = 0;
  for (const auto& [dwg, dxf] : {kPairs[0], kPairs[1]}) {
    SCOPED_TRACE(dwg);
    DwgReadReport report;
    OdDbDatabasePtr db(new OdDbDatabase);
    std::ifstream in(dwg, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_EQ(report.dataLeftOver.count("TABLESTYLE"), 0u);
    auto fromDwg = groupsOf(*db, "TABLESTYLE");
    auto fromDxf = groupsOf(*readFile(dxf), "TABLESTYLE");
    ASSERT_EQ(fromDxf.size(), fromDwg.size());
    for (const auto& [handle, groups] : fromDwg) EXPECT_EQ(text(groups), text(fromDxf[handle])) << std::hex << handle;
    n += fromDwg.size();
  }
  EXPECT_EQ(n, 2u);
}

// The DXF copies give these objects other handles than their DWG: they are compared in turn.
TEST_F(DwgObjectFieldsTest, CellStyleMapsAndTableGeometryReadFromDwgAsTheDrawingsDxfGivesThem) {
  // The geometry from binary DXF, whose doubles are as exact as the DWG's.
  const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> kKinds[] = {
      {"CELLSTYLEMAP", {kPairs[0], kPairs[1]}}, {"TABLEGEOMETRY", {kPairs[1], kPairs[3]}}};
  for (const auto& [kind, pairs] : kKinds) {
    size_t n = 0;
    for (const auto& [dwg, dxf] : pairs) {
      SCOPED_TRACE(std::string(dwg) + " " + kind);
      auto fromDwg = groupsOf(*readFile(dwg), kind);
      auto fromDxf = groupsOf(*readFile(dxf), kind);
      ASSERT_EQ(fromDxf.size(), fromDwg.size());
      for (auto a = fromDwg.begin(), b = fromDxf.begin(); a != fromDwg.end(); ++a, ++b)
        EXPECT_EQ(text(a->second), text(b->second)) << std::hex << a->first;
      n += fromDwg.size();
    }
    EXPECT_GT(n, 0u) << kind;
  }
}

// Each form is written in the versions that hold it, and converted to the other for the others.
TEST_F(DwgObjectFieldsTest, TableStylesWrittenInTheVersionsOfTheirFormReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion(
      "TABLESTYLE",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_example_2004.dwg",
       "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      heldAlways, {}, {V::R2000, V::R2004});
  expectGroupsWrittenInEachVersion(
      "TABLESTYLE", {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dwg/libredwg_example_2010.dwg"},
      heldAlways, {}, {V::R2010, V::R2013, V::R2018});
}

// The one table style of a drawing, by its groups.
OdDbTableStyle& tableStyleOf(OdDbDatabase& db) {
  for (const OdDbStub& slot : db.slots())
    if (auto* s = OdDbTableStyle::cast(slot.object).get()) return *s;
  throw std::runtime_error("no table style");
}

OdDbDatabasePtr writtenAndRead(OdDbDatabase& source, V v) {
  DwgWriteReport written;
  std::vector<uint8_t> bytes = dwgWriteDatabase(source, v, nullptr, &written);
  EXPECT_EQ(written.leftOut.count("TABLESTYLE"), 0u);
  OdDbDatabasePtr copy(new OdDbDatabase);
  dwgReadDatabase(*copy, bytes.data(), bytes.size());
  return copy;
}

// The rows as an R2004 file holds them: without R2007's data type and format, and without the
// version number DXF gives first.
std::string rowsOf(const OdDxfGroupList& groups) {
  OdDxfGroupList rows;
  bool version = std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 280; }) > 1;
  for (const OdDxfGroup& g : groups) {
    if (g.code == 280 && std::exchange(version, false)) continue;
    if (g.code != 90 && g.code != 91 && g.code != 1 && g.code != 100) rows.push_back(g);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
  return text(rows);
}

// A style of cell styles (an R2018 drawing) saved as R2000 gets the rows the same drawing's DXF
// gives; rows saved as R2018 get cell styles, which give the same rows back.
TEST_F(DwgObjectFieldsTest, TableStylesConvertedBetweenRowsAndCellStylesKeepTheirRows) {
  OdDbDatabasePtr cells = readFile("../shared/corpus/dwg/acadsharp_sample_AC1032.dwg");
  OdDbDatabasePtr rows = readFile("../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf");
  EXPECT_EQ(rowsOf(tableStyleOf(*writtenAndRead(*cells, V::R2000)).m_groups), rowsOf(tableStyleOf(*rows).m_groups));

  for (const char* path : {"../shared/corpus/dxf/ezdxf_colors.dxf", "../shared/corpus/dwg/libredwg_example_2007.dwg"}) {
    SCOPED_TRACE(path);
    OdDbDatabasePtr source = readFile(path);
    // Each border of each row apart, and a filled title row.
    OdDxfGroupList& g = tableStyleOf(*source).m_groups;
    int n = 0;
    for (OdDxfGroup& x : g) {
      if (x.code >= 274 && x.code <= 279) x.integer = 5 * ++n;
      if (x.code >= 64 && x.code <= 69) x.integer = n;
      if (x.code == 283 && n == 12) x.integer = 1;
    }
    OdDbDatabasePtr later = writtenAndRead(*source, V::R2018);
    const OdDxfGroupList& converted = tableStyleOf(*later).m_groups;
    ASSERT_TRUE(std::any_of(converted.begin(), converted.end(), [](const OdDxfGroup& x) { return x.text == "CELLSTYLE"; }));
    // The title's cell style comes first after the table's: its top edge is the title row's.
    auto weight = std::find_if(converted.begin(), converted.end(), [](const OdDxfGroup& x) { return x.code == 92 && x.integer == 35; });
    ASSERT_NE(weight, converted.end());
    auto edge = std::find_if(std::make_reverse_iterator(weight), converted.rend(), [](const OdDxfGroup& x) { return x.code == 95; });
    ASSERT_NE(edge, converted.rend());
    EXPECT_EQ(edge->integer, 1);
    EXPECT_EQ(rowsOf(tableStyleOf(*writtenAndRead(*later, V::R2000)).m_groups), rowsOf(g));
  }
}

// DXF gives table styles by their rows and their text styles by name: so does a DXF written
// from DWG of either form.
TEST_F(DwgObjectFieldsTest, TableStylesOfEitherFormWrittenAsDxfHaveTheRowsTheDrawingsDxfGives) {
  std::string (*sorted)(const OdDxfGroupList&) = [](const OdDxfGroupList& groups) {
    OdDxfGroupList g;
    for (const OdDxfGroup& x : groups)
      if (x.code != 100) g.push_back(x);
    std::stable_sort(g.begin(), g.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
    return text(g);
  };
  OdDbDatabasePtr dxf = readFile("../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf");
  for (const char* dwg : {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg"}) {
    SCOPED_TRACE(dwg);
    OdDbDatabasePtr db = readFile(dwg);
    OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
    odDxfWriteDatabase(*db, *out, OdDb::vAC27);
    OdDbDatabasePtr back(new OdDbDatabase);
    odDxfReadDatabase(*back, out->buffer());
    // An R2004 file has no data type or format to compare.
    auto groups = std::string(dwg).find("AC1018") != std::string::npos ? rowsOf : sorted;
    EXPECT_EQ(groups(tableStyleOf(*back).m_groups), groups(tableStyleOf(*dxf).m_groups));
  }
}

TEST_F(DwgObjectFieldsTest, CellStyleMapsAndTableGeometryWrittenInEachVersionReadBackWithTheirGroups) {
  for (const char* kind : {"CELLSTYLEMAP", "TABLEGEOMETRY"})
    expectGroupsWrittenInEachVersion(
        kind, {"../shared/corpus/dwg/acadsharp_sample_AC1018.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
        heldAlways, {});
}

// The section and detail view styles. Every corpus style of each version R13 to R2018 gives
// the groups of its drawing's DXF (of that version where the corpus has one, else of another
// version's copy of the same drawing); R2000 DXF leaves the colours out, and only R2018 holds
// the display name and number of the base style (300, 90 before the subclass marker). The
// groups as groupsOf gives them, but without what `v` does not hold, without colours unless
// `colours`, and without the base style's "modified" flag unless `flag`.
std::map<uint64_t, std::string> viewStyles(const OdDbDatabase& db, const std::string& kind, V v, bool colours,
                                           bool flag = true) {
  std::map<uint64_t, std::string> out;
  for (const OdDbStub& slot : db.slots()) {
    auto* p = OdDbProxyObject::cast(slot.object).get();
    if (!p || p->m_originalDxfName != kind) continue;
    OdDxfGroupList g;
    int markers = 0;
    for (const OdDxfGroup& x : p->m_groups) {
      if (x.code == 100) ++markers;
      bool base = markers == 1;
      if (x.code == 100 || (!colours && x.code == 62) || (base && !flag && x.code == 290) ||
          (base && v < V::R2018 && (x.code == 300 || x.code == 90)))
        continue;
      g.push_back(x);
    }
    std::stable_sort(g.begin(), g.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
    out[slot.handle.value()] = text(g);
  }
  return out;
}

TEST_F(DwgObjectFieldsTest, ViewStylesReadFromDwgOfEachVersionAsTheDrawingsDxfGivesThem) {
  const std::string a = "../shared/corpus/dwg/acadsharp_sample_", l = "../shared/corpus/dwg/libredwg_example_";
  const std::pair<std::string, const char*> kDrawings[] = {
      {a + "AC1014.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      {a + "AC1015.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      {a + "AC1018.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"},
      {a + "AC1021.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
      {a + "AC1024.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
      {a + "AC1027.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
      {a + "AC1032.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"},
      {"../shared/corpus/dwg/acadsharp_hatch_pattern.dwg", "../shared/corpus/dxf/acadsharp_hatch_pattern.dxf"},
      // This DXF copy is of another save: its styles' "modified" flag is set.
      {l + "r13.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "r14.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2000.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2004.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2007.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2010.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2013.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
      {l + "2018.dwg", "../shared/corpus/dxf/libredwg_example_2018_binary.dxf"},
  };
  for (const char* kind : {"ACDBSECTIONVIEWSTYLE", "ACDBDETAILVIEWSTYLE"}) {
    size_t n = 0;
    for (const auto& [dwg, dxf] : kDrawings) {
      SCOPED_TRACE(dwg + " " + kind);
      OdDbDatabasePtr db = readFile(dwg), copy = readFile(dxf);
      V v = dwgVersionOf(db->originalFileVersion()), dxfVersion = dwgVersionOf(copy->originalFileVersion());
      bool colours = dxfVersion >= V::R2004;
      bool sameSave = dwg.find("libredwg") == std::string::npos;
      auto fromDwg = viewStyles(*db, kind, v, colours, sameSave);
      auto fromDxf = viewStyles(*copy, kind, v, colours, sameSave);
      ASSERT_EQ(fromDwg.size(), fromDxf.size());
      for (const auto& [handle, groups] : fromDwg) EXPECT_EQ(groups, fromDxf[handle]) << std::hex << handle;
      n += fromDwg.size();
    }
    EXPECT_EQ(n, 23u) << kind;
  }
}

// A style of an earlier version written as R2018 gets its description as its display name
// (as every corpus style of R2018 has it) and 0; one of R2018 written in an earlier version
// loses them, and its other fields keep their places.
TEST_F(DwgObjectFieldsTest, ViewStylesWrittenInEachVersionReadBackWithTheirGroups) {
  for (const char* kind : {"ACDBSECTIONVIEWSTYLE", "ACDBDETAILVIEWSTYLE"}) {
    expectGroupsWrittenInEachVersion(
        kind,
        {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf",
         "../shared/corpus/dxf/ezdxf_colors.dxf"},
        heldAlways, {}, {V::R2018});
    expectGroupsWrittenInEachVersion(
        kind,
        {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1027.dwg",
         "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
        heldAlways, {}, {V::R2000, V::R2004, V::R2010, V::R2013});
    for (const auto& [path, to] : {std::pair{"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", V::R2013},
                                   std::pair{"../shared/corpus/dwg/acadsharp_sample_AC1027.dwg", V::R2018},
                                   std::pair{"../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", V::R2018}}) {
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(to) + " " + kind);
      OdDbDatabasePtr source = readFile(path);
      std::vector<uint8_t> bytes = dwgWriteDatabase(*source, to);
      OdDbDatabasePtr copy(new OdDbDatabase);
      dwgReadDatabase(*copy, bytes.data(), bytes.size());
      // The R2000 DXF gives no colours: they come back by layer.
      bool colours = std::string(path).find("AC1015") == std::string::npos;
      auto before = viewStyles(*source, kind, V::R2013, colours), after = viewStyles(*copy, kind, V::R2013, colours);
      ASSERT_EQ(before.size(), 2u);
      EXPECT_EQ(after, before);
      if (to < V::R2018) continue;
      for (const OdDbStub& slot : copy->slots()) {
        auto* p = OdDbProxyObject::cast(slot.object).get();
        if (!p || p->m_originalDxfName != kind) continue;
        OdDxfGroupList base;
        for (const OdDxfGroup& g : p->m_groups) {
          if (g.code == 100 && !base.empty()) break;
          base.push_back(g);
        }
        ASSERT_EQ(base.size(), 6u);
        EXPECT_EQ(text(base), "100=\"AcDbModelDocViewStyle\" 70=0 3=\"" + base[2].text + "\" 290=0 300=\"" + base[2].text + "\" 90=0 ");
      }
    }
  }
}

// The managers of persistent sub-entity names: a list of numbers (and a flag closing the
// associative one's) whose meaning changes at R2013. Each is written in the versions on its
// own side of that; the example drawing's, whose associative manager holds a record, are left
// out, with the reason, on the other (the sample drawing's move: DwgWriteTest).
TEST_F(DwgObjectFieldsTest, SubentManagersReadAsTheDrawingsDxfGivesThemAndWrittenOnTheirSideOfR2013) {
  for (const char* kind : {"ACDBPERSSUBENTMANAGER", "ACDBASSOCPERSSUBENTMANAGER"}) {
    SCOPED_TRACE(kind);
    expectGroupsAsInDxf(kind, 3, V::R2000, V::R2013);
    expectGroupsAsInDxf(kind, 1, V::R2018);
    expectGroupsWrittenInEachVersion(
        kind, {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"},
        heldAlways, {}, {V::R2000, V::R2004, V::R2010});
    expectGroupsWrittenInEachVersion(
        kind, {"../shared/corpus/dwg/libredwg_example_2013.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"},
        heldAlways, {}, {V::R2013, V::R2018});
    for (const auto& [path, to] : {std::pair{"../shared/corpus/dwg/libredwg_example_2010.dwg", V::R2013},
                                   std::pair{"../shared/corpus/dwg/libredwg_example_2013.dwg", V::R2000}}) {
      DwgWriteReport written;
      std::vector<uint8_t> bytes = dwgWriteDatabase(*readFile(path), to, nullptr, &written);
      EXPECT_EQ(written.leftOut[kind], 1) << path;
      EXPECT_EQ(std::count_if(written.notices.begin(), written.notices.end(),
                              [&](const std::string& n) {
                                return n.find(std::string("(") + kind + ")") != std::string::npos &&
                                       n.find("its data changes form at R2013; it is left out of the file") != std::string::npos;
                              }),
                1)
          << path;
      OdDbDatabasePtr copy(new OdDbDatabase);
      DwgReadReport report;
      dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report);
      EXPECT_TRUE(groupsOf(*copy, kind).empty());
    }
  }
}

// The managers' move across R2013 takes only the form the corpus shows on both sides; any
// other list is left as it is, so that the writer keeps the managers out rather than writing
// indices where AutoCAD would not.
TEST_F(DwgObjectFieldsTest, SubentManagersMoveOnlyInTheFormTheCorpusShows) {
  auto groups = [](const char* marker, const std::vector<int64_t>& numbers, bool flag) {
    OdDxfGroupList g(1);
    g[0].code = 100;
    g[0].text = marker;
    for (int64_t n : numbers) {
      g.emplace_back();
      g.back().code = 90;
      g.back().integer = n;
    }
    if (flag) {
      g.emplace_back();
      g.back().code = 290;
    }
    return g;
  };
  auto plain = [&](const std::vector<int64_t>& n) { return groups("AcDbPersSubentManager", n, false); };
  auto assoc = [&](const std::vector<int64_t>& n) { return groups("AcDbAssocPersSubentManager", n, true); };
  const std::vector<int64_t> earlierPlain{2, 0, 2, 4, 0, 2, 3, 4}, earlierAssoc{1, 3, 0, 2, 4, 0, 0, 0};
  const std::vector<int64_t> laterPlain{2, 0, 2, 0, 0, 0}, laterAssoc{2, 3, 0, 2, 4, 0, 2, 3, 4, 2, 3, 4, 0};
  for (bool toLater : {true, false}) {
    OdDxfGroupList p = plain(toLater ? earlierPlain : laterPlain), a = assoc(toLater ? earlierAssoc : laterAssoc);
    ASSERT_TRUE(dwgobjects::moveSubentManagers(p, a, toLater));
    EXPECT_EQ(text(p), text(plain(toLater ? laterPlain : earlierPlain)));
    EXPECT_EQ(text(a), text(assoc(toLater ? laterAssoc : earlierAssoc)));
  }
  struct Case {
    const char* what;
    std::vector<int64_t> plain, assoc;
    bool toLater;
  };
  const Case refused[] = {
      {"next indices differ", {2, 0, 2, 5, 0, 2, 3, 4}, earlierAssoc, true},
      {"the plain manager's first list holds indices", {2, 0, 2, 4, 1, 7, 2, 3, 4}, earlierAssoc, true},
      {"a count beyond the numbers", {2, 0, 2, 4, 0, 3, 3, 4}, earlierAssoc, true},
      {"a negative count", {2, 0, 2, 4, 0, -1}, earlierAssoc, true},
      {"the associative manager holds a record", earlierPlain, {1, 3, 0, 2, 4, 1, 5, 0, 2, 2, 3, 0}, true},
      {"the associative manager holds indices", earlierPlain, {1, 3, 0, 2, 4, 0, 1, 2, 0}, true},
      {"the later form asked to move later", laterPlain, laterAssoc, true},
      {"the two later lists differ", laterPlain, {2, 3, 0, 2, 4, 0, 2, 3, 4, 2, 3, 5, 0}, false},
      {"the later list's count is not its length", laterPlain, {2, 3, 0, 2, 4, 0, 3, 3, 4, 2, 3, 4, 0}, false},
      {"a last number other than 0", laterPlain, {2, 3, 0, 2, 4, 0, 2, 3, 4, 2, 3, 4, 1}, false},
      {"the later plain manager holds indices", {2, 0, 2, 4, 0, 1, 3}, laterAssoc, false},
      {"a later count far beyond the numbers", laterPlain, {2, 3, 0, 2, 4, 0, 2147483647, 0}, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    OdDxfGroupList p = plain(c.plain), a = assoc(c.assoc);
    EXPECT_FALSE(dwgobjects::moveSubentManagers(p, a, c.toLater));
    EXPECT_EQ(text(p), text(plain(c.plain)));
    EXPECT_EQ(text(a), text(assoc(c.assoc)));
  }
}

// Associative dimensions' links: those of the form the description knows read as the drawing's
// DXF gives them and are written in each version; the others (the intersection snaps and last
// point references of the R2013 drawing from a bug report) stay as the file holds them and are
// written back in their own version.
TEST_F(DwgObjectFieldsTest, DimensionLinksReadAsTheDrawingsDxfGivesThemAndWrittenInEachVersion) {
  expectGroupsAsInDxf("DIMASSOC", 12);
  expectGroupsWrittenInEachVersion(
      "DIMASSOC",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_example_r14.dwg",
       "../shared/corpus/dwg/ezdxf_dimstyle-vars.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf",
       "../shared/corpus/dxf/ezdxf_dimension_in_nested_blocks.dxf"},
      heldAlways, {});
  OdDbDatabasePtr db = readFile("../shared/corpus/dwg/libredwg_2013_gh44-error.dwg");
  size_t kept = 0, raw = 0;
  for (const OdDbStub& slot : db->slots()) {
    auto* p = OdDbProxyObject::cast(slot.object).get();
    if (!p || p->m_originalDxfName != "DIMASSOC") continue;
    bool groups = std::any_of(p->m_groups.begin(), p->m_groups.end(), [](const OdDxfGroup& g) { return g.code == 100; });
    ++(groups ? kept : raw);
  }
  EXPECT_GT(kept, 0u);
  EXPECT_GT(raw, 0u);
  DwgWriteReport written;
  std::vector<uint8_t> bytes = dwgWriteDatabase(*db, V::R2013, nullptr, &written);
  EXPECT_EQ(written.leftOut.count("DIMASSOC"), 0u);
  OdDbDatabasePtr copy(new OdDbDatabase);
  DwgReadReport report;
  dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report);
  EXPECT_EQ(groupsOf(*copy, "DIMASSOC").size(), kept + raw);

  // A link from DXF whose snap is an intersection holds groups the description has no place
  // for: it is left out, not written without them.
  OdDbDatabasePtr dxf = readFile("../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf");
  size_t links = groupsOf(*dxf, "DIMASSOC").size();
  for (const OdDbStub& slot : dxf->slots())
    if (auto* p = OdDbProxyObject::cast(slot.object).get(); p && p->m_originalDxfName == "DIMASSOC") {
      OdDxfGroup g;
      g.code = 332;
      g.integer = 0x51D;
      p->m_groups.push_back(g);
      break;
    }
  DwgWriteReport fromDxf;
  bytes = dwgWriteDatabase(*dxf, V::R2018, nullptr, &fromDxf);
  EXPECT_EQ(fromDxf.leftOut["DIMASSOC"], 1);
  OdDbDatabasePtr back(new OdDbDatabase);
  dwgReadDatabase(*back, bytes.data(), bytes.size());
  EXPECT_EQ(groupsOf(*back, "DIMASSOC").size(), links - 1);
}

// A table's content read from each DWG of the four pairs has the groups the DXF copy gives:
// the values of R2000 and R2004 without R2007's flags, unit, format and text, the texts of
// R2007 and later as wide characters in the data, points as one group. The copies renumber
// some objects, and the references to them: those are compared in turn, without references.
std::string withoutReferences(const OdDxfGroupList& groups) {
  OdDxfGroupList g;
  for (const OdDxfGroup& x : groups)
    if (x.kind() != OdDxfValueKind::kHandle) g.push_back(x);
  return text(g);
}

TEST_F(DwgObjectFieldsTest, TableContentsReadFromDwgAsTheDrawingsDxfGivesThem) {
  size_t n = 0, whole = 0;
  for (const auto& [dwg, dxf] : {kPairs[0], kPairs[1], kPairs[2], kPairs[3]}) {
    SCOPED_TRACE(dwg);
    auto fromDwg = groupsOf(*readFile(dwg), "TABLECONTENT");
    auto fromDxf = groupsOf(*readFile(dxf), "TABLECONTENT");
    ASSERT_EQ(fromDxf.size(), fromDwg.size());
    for (auto a = fromDwg.begin(), b = fromDxf.begin(); a != fromDwg.end(); ++a, ++b) {
      if (a->first == b->first) {
        EXPECT_EQ(text(a->second), text(b->second)) << std::hex << a->first;
        ++whole;
      } else {
        EXPECT_EQ(withoutReferences(a->second), withoutReferences(b->second)) << std::hex << a->first;
      }
    }
    n += fromDwg.size();
  }
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(whole, 2u);
}

// Contents of either form come back whole from the versions of their form; R2000's values saved
// as R2018 and back are what they were, and R2018's saved as R2000 keep their texts and numbers
// (R2000 gives a general value, which has no data in R2018, the type's empty value).
TEST_F(DwgObjectFieldsTest, TableContentsWrittenInEachVersionReadBackWithTheirValues) {
  expectGroupsWrittenInEachVersion(
      "TABLECONTENT", {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_example_r13.dwg",
                       "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      heldAlways, {}, {V::R2000, V::R2004});
  expectGroupsWrittenInEachVersion(
      "TABLECONTENT", {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dwg/libredwg_example_2007.dwg",
                       "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"},
      heldAlways, {}, {V::R2010, V::R2013, V::R2018});

  OdDbDatabasePtr early = readFile("../shared/corpus/dwg/acadsharp_sample_AC1015.dwg");
  OdDbDatabasePtr there = writtenAndRead(*early, V::R2018);
  for (const auto& [handle, groups] : groupsOf(*there, "TABLECONTENT"))
    EXPECT_EQ(std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 304; }),
              std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.text == "VALUE" || g.text == "DATAMAP_VALUE"; }))
        << std::hex << handle;
  auto back = groupsOf(*writtenAndRead(*there, V::R2000), "TABLECONTENT");
  auto before = groupsOf(*early, "TABLECONTENT");
  ASSERT_EQ(back.size(), 2u);
  for (const auto& [handle, groups] : before) EXPECT_EQ(text(back[handle]), text(groups)) << std::hex << handle;

  auto data = [](const OdDxfGroupList& groups) {
    OdDxfGroupList g;
    for (const OdDxfGroup& x : groups)
      if ((x.code == 1 && x.text.find("_BEGIN") == std::string::npos) || x.code == 140) g.push_back(x);
    return text(g);
  };
  OdDbDatabasePtr late = readFile("../shared/corpus/dwg/acadsharp_sample_AC1032.dwg");
  auto late2000 = groupsOf(*writtenAndRead(*late, V::R2000), "TABLECONTENT");
  for (const auto& [handle, groups] : groupsOf(*late, "TABLECONTENT")) {
    ASSERT_TRUE(late2000.count(handle));
    EXPECT_NE(data(groups), "");
    EXPECT_EQ(data(late2000[handle]), data(groups)) << std::hex << handle;
  }
}

// The tables of a drawing in handle order.
std::vector<OdDbTable*> tablesOf(const OdDbDatabase& db) {
  std::vector<OdDbTable*> out;
  for (const OdDbStub& slot : db.slots())
    if (auto* t = OdDbTable::cast(slot.object).get()) out.push_back(t);
  return out;
}

// From R2010 on a table holds its content itself, in TABLECONTENT's layout: each corpus table
// of those versions reads whole, with the grid size the drawing's DXF gives, and its content
// comes back whole from each later version.
TEST_F(DwgObjectFieldsTest, TablesOfR2010AndLaterHoldTheirContentWholeAndWriteItBack) {
  // The content lies between four fields and the table style after its marker.
  auto contentOf = [](const OdDxfGroupList& groups) {
    auto marker = std::find_if(groups.begin(), groups.end(), [](const OdDxfGroup& m) { return m.text == "AcDbTableContent"; });
    OdDxfGroupList g;
    if (groups.size() < 4 || marker == groups.end() || marker + 1 == groups.end()) return g;
    for (auto x = groups.begin() + 4; x != marker + 2; ++x)
      if (x->code != 100) g.push_back(*x);
    std::stable_sort(g.begin(), g.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
    return g;
  };
  for (const auto& [dwg, dxf] : {kPairs[2], kPairs[3]}) {
    SCOPED_TRACE(dwg);
    OdDbDatabasePtr db(new OdDbDatabase);
    std::ifstream in(dwg, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DwgReadReport report;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_EQ(report.dataLeftOver.count("ACAD_TABLE"), 0u);
    std::vector<OdDbTable*> tables = tablesOf(*db);
    OdDbDatabasePtr copy = readFile(dxf);
    ASSERT_EQ(tables.size(), 2u);
    for (OdDbTable* t : tables) {
      auto* given = OdDbTable::cast(copy->getOdDbObjectId(t->objectId().getHandle()).openObject().get()).get();
      ASSERT_TRUE(given);
      // DXF gives the row and column counts (91, 92) first among the table's groups.
      auto first = [&](int code) {
        auto g = std::find_if(given->m_groups.begin(), given->m_groups.end(), [&](const OdDxfGroup& x) { return x.code == code; });
        return g == given->m_groups.end() ? -1 : g->integer;
      };
      EXPECT_EQ(t->numRows(), first(91));
      EXPECT_EQ(t->numColumns(), first(92));
      EXPECT_GT(t->numRows(), 1);
      EXPECT_FALSE(t->m_tableStyleId.isNull());
      EXPECT_NEAR(t->m_horizontalDirection.x, 1.0, 1e-9);
      EXPECT_FALSE(contentOf(t->m_content).empty());
    }
    for (V v : {V::R2010, V::R2013, V::R2018}) {
      SCOPED_TRACE(dwgVersionId(v));
      OdDbDatabasePtr written = writtenAndRead(*db, v);
      std::vector<OdDbTable*> back = tablesOf(*written);
      ASSERT_EQ(back.size(), tables.size());
      for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(text(contentOf(back[i]->m_content)), text(contentOf(tables[i]->m_content)));
        EXPECT_EQ(back[i]->m_content.size(), tables[i]->m_content.size());

        EXPECT_EQ(back[i]->numRows(), tables[i]->numRows());
      }
    }
  }
}

// A data table's columns (whole numbers, reals and references) as the R2004 drawing's DXF gives
// them (the copy renumbers what the references point to), and written in each version from
// either source; R2000's DXF names the kind by its marker, and its tables come back whole
// under the DWG's name.
TEST_F(DwgObjectFieldsTest, DataTablesReadAsTheDxfGivesThemAndWrittenInEachVersion) {
  auto fromDwg = groupsOf(*readFile(kPairs[1].first), "DATATABLE");
  auto fromDxf = groupsOf(*readFile(kPairs[1].second), "DATATABLE");
  ASSERT_EQ(fromDwg.size(), 2u);
  ASSERT_EQ(fromDxf.size(), fromDwg.size());
  for (auto a = fromDwg.begin(), b = fromDxf.begin(); a != fromDwg.end(); ++a, ++b)
    EXPECT_EQ(withoutReferences(a->second), withoutReferences(b->second)) << std::hex << a->first;
  expectGroupsWrittenInEachVersion(
      "DATATABLE", {"../shared/corpus/dwg/libredwg_example_r13.dwg", kPairs[1].first, kPairs[1].second}, heldAlways, {});

  OdDbDatabasePtr early = readFile(kPairs[0].second);
  auto before = groupsOf(*early, "ACDBDATATABLE");
  ASSERT_EQ(before.size(), 2u);
  for (V v : {V::R2000, V::R2018}) {
    auto after = groupsOf(*writtenAndRead(*early, v), "DATATABLE");
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [handle, groups] : before) EXPECT_EQ(text(after[handle]), text(groups)) << std::hex << handle;
  }
}

// Counts come from the groups, which a DXF file may give any value: a count beyond what the
// groups hold writes no more entries than they have.
TEST_F(DwgObjectFieldsTest, CountsBeyondTheGroupsWriteNoMoreEntriesThanTheGroupsHold) {
  OdDbDatabasePtr db = readFile("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  std::vector<uint8_t> before = dwgWriteDatabase(*db, V::R2018);
  for (const OdDbStub& slot : db->slots()) {
    auto* p = OdDbProxyObject::cast(slot.object).get();
    if (!p || (p->m_originalDxfName != "CELLSTYLEMAP" && p->m_originalDxfName != "TABLEGEOMETRY" &&
               p->m_originalDxfName != "TABLECONTENT" && p->m_originalDxfName != "ACDBDATATABLE"))
      continue;
    for (OdDxfGroup& g : p->m_groups)
      if (g.code == 90 || g.code == 91 || g.code == 92 || g.code == 94 || g.code == 95) g.integer = 2000000000;
  }
  std::vector<uint8_t> after = dwgWriteDatabase(*db, V::R2018);
  EXPECT_LT(after.size(), before.size() + 1000000);
}

// Visual styles: the form of R2000 and R2004 (one field a property), and from R2010 on a list
// of properties, R2010 holding the first 28 of R2013's 58.
size_t propertiesOf(const OdDxfGroupList& groups) {
  return size_t(std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 176; }));
}

// The groups of a style of the later form up to its first `n` properties, with that count.
OdDxfGroupList firstProperties(const OdDxfGroupList& groups, size_t n) {
  OdDxfGroupList out;
  size_t seen = 0, counts = 0;
  for (const OdDxfGroup& g : groups) {
    if (seen == n) break;
    out.push_back(g);
    if (g.code == 70 && ++counts == 2) out.back().integer = int64_t(n);
    seen += g.code == 176;
  }
  return out;
}

OdDxfGroupList sortedByCode(OdDxfGroupList g) {
  std::erase_if(g, [](const OdDxfGroup& x) { return x.code == 100; });
  std::stable_sort(g.begin(), g.end(), [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
  return g;
}

std::map<uint64_t, OdDxfGroupList> visualStylesInOrder(const OdDbDatabase& db) {
  std::map<uint64_t, OdDxfGroupList> out;
  for (const OdDbStub& slot : db.slots())
    if (auto* s = OdDbVisualStyle::cast(slot.object).get()) out[slot.handle.value()] = s->m_groups;
  return out;
}

TEST_F(DwgObjectFieldsTest, VisualStylesReadFromDwgAsTheDrawingsDxfGivesThem) {
  // The older form has room for lighting qualities up to 2: "Realistic" lights per pixel (3),
  // which its DXF gives and its DWG holds as 2.
  size_t n = 0;
  for (const auto& [dwg, dxf] : kPairs) {
    SCOPED_TRACE(dwg);
    auto fromDwg = groupsOf(*readFile(dwg), "VISUALSTYLE");
    auto fromDxf = groupsOf(*readFile(dxf), "VISUALSTYLE");
    ASSERT_EQ(fromDxf.size(), fromDwg.size());
    for (auto& [handle, groups] : fromDxf) {
      for (OdDxfGroup& g : groups)
        if (g.code == 72 && g.integer == 3) g.integer = 2;
      EXPECT_EQ(text(fromDwg[handle]), text(groups)) << std::hex << handle;
    }
    n += fromDwg.size();
  }
  EXPECT_EQ(n, 5u * 24);

  // No DXF copy of an R14 drawing: its styles hold the fields of the same drawing's R2000 copy.
  auto r14 = groupsOf(*readFile("../shared/corpus/dwg/acadsharp_sample_AC1014.dwg"), "VISUALSTYLE");
  auto r2000 = groupsOf(*readFile("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"), "VISUALSTYLE");
  ASSERT_EQ(r14.size(), 24u);
  for (auto& [handle, groups] : r2000) {
    for (OdDxfGroup& g : groups)
      if (g.code == 72 && g.integer == 3) g.integer = 2;
    EXPECT_EQ(text(r14[handle]), text(groups)) << std::hex << handle;
  }

  // Nor of an R2010 drawing: its styles hold the first properties of the same drawing's
  // R2013 copy.
  auto r2010 = visualStylesInOrder(*readFile("../shared/corpus/dwg/acadsharp_sample_AC1024.dwg"));
  auto r2013 = visualStylesInOrder(*readFile("../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf"));
  ASSERT_EQ(r2010.size(), 24u);
  for (const auto& [handle, groups] : r2010) {
    EXPECT_EQ(propertiesOf(groups), 28u);
    EXPECT_EQ(text(sortedByCode(groups)), text(sortedByCode(firstProperties(r2013[handle], 28)))) << std::hex << handle;
  }
}

// The true colours of a style's colours come with R2004.
bool visualStyleHeld(int code, V v, const OdDbObject&) { return code < 421 || code > 425 || v >= V::R2004; }

// The styles of a drawing saved as R2000 and as R2004 hold the fields of AutoCAD's DXF of the
// same drawing in that version; `adjust` takes out of those what the source cannot give.
void expectStylesAsAutoCadSavesThemInR2000AndR2004(OdDbDatabase& source,
                                                    const std::function<void(V, OdDxfGroupList&)>& adjust = {}) {
  const std::pair<V, const char*> kOlder[] = {{V::R2000, "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
                                              {V::R2004, "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"}};
  for (const auto& [version, dxf] : kOlder) {
    SCOPED_TRACE(dwgVersionId(version));
    DwgWriteReport written;
    std::vector<uint8_t> bytes = dwgWriteDatabase(source, version, nullptr, &written);
    EXPECT_EQ(written.leftOut.count("VISUALSTYLE"), 0u);
    OdDbDatabasePtr copy(new OdDbDatabase);
    dwgReadDatabase(*copy, bytes.data(), bytes.size());
    auto back = groupsOf(*copy, "VISUALSTYLE");
    auto expected = groupsOf(*readFile(dxf), "VISUALSTYLE");
    ASSERT_EQ(back.size(), expected.size());
    for (auto& [handle, groups] : expected) {
      if (adjust) adjust(version, groups);
      EXPECT_EQ(text(back[handle]), text(groups)) << std::hex << handle;
    }
  }
}

// Every visual style of the corpus's DWG files is read whole, R2007's (with two bits more)
// too. R2007's styles hold the groups of the same drawing's R2004 file, and written as R2000 or
// R2004, they give the fields of that version's DXF of the drawing.
TEST_F(DwgObjectFieldsTest, VisualStylesOfEveryCorpusDwgAreReadWhole) {
  for (const char* name : {"libredwg_example_r13", "acadsharp_sample_AC1014", "acadsharp_sample_AC1015", "libredwg_2000_TS1", "libredwg_example_2004", "libredwg_example_2010",
                           "libredwg_2010_Multiline", "libredwg_2013_gh44-error", "ezdxf_dimstyle-vars",
                           "libredwg_2018_Dynblocks", "acadsharp_empty", "libredwg_example_2007", "acadsharp_sample_AC1021",
                           "libredwg_2007_Text"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string("../shared/corpus/dwg/") + name + ".dwg", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_EQ(report.undecoded.count("VISUALSTYLE"), 0u);
    EXPECT_EQ(report.dataLeftOver.count("VISUALSTYLE"), 0u);
    EXPECT_FALSE(visualStylesInOrder(*db).empty());
  }
  OdDbDatabasePtr r2007 = readFile("../shared/corpus/dwg/acadsharp_sample_AC1021.dwg");
  auto styles = groupsOf(*r2007, "VISUALSTYLE"), r2004 = groupsOf(*readFile("../shared/corpus/dwg/acadsharp_sample_AC1018.dwg"), "VISUALSTYLE");
  ASSERT_EQ(styles.size(), 24u);
  for (auto& [handle, groups] : r2004) EXPECT_EQ(text(styles[handle]), text(groups)) << std::hex << handle;
  // (The DWG holds "Realistic"'s lighting quality of 3 as 2; R2000 holds no true colours.)
  expectStylesAsAutoCadSavesThemInR2000AndR2004(*r2007, [](V version, OdDxfGroupList& groups) {
    std::erase_if(groups, [&](const OdDxfGroup& g) { return g.code >= 421 && g.code <= 425 && version < V::R2004; });
    for (OdDxfGroup& g : groups)
      if (g.code == 72 && g.integer == 3) g.integer = 2;
  });
}

// Styles are written in the versions of their form; R2010 keeps the first 28 properties.
TEST_F(DwgObjectFieldsTest, VisualStylesWrittenInTheVersionsOfTheirFormReadBackWithTheirGroups) {
  expectGroupsWrittenInEachVersion(
      "VISUALSTYLE",
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_example_2004.dwg",
       "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf"},
      visualStyleHeld, {}, {V::R2000, V::R2004});
  expectGroupsWrittenInEachVersion(
      "VISUALSTYLE",
      {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dwg/libredwg_2013_gh44-error.dwg",
       "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf", "../shared/corpus/dxf/ezdxf_colors.dxf"},
      heldAlways, {}, {V::R2013, V::R2018});
  for (const char* path : {"../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", "../shared/corpus/dxf/ezdxf_colors.dxf"}) {
    SCOPED_TRACE(path);
    OdDbDatabasePtr source = readFile(path);
    std::vector<uint8_t> bytes = dwgWriteDatabase(*source, V::R2010);
    OdDbDatabasePtr copy(new OdDbDatabase);
    dwgReadDatabase(*copy, bytes.data(), bytes.size());
    auto before = visualStylesInOrder(*source), after = visualStylesInOrder(*copy);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [handle, groups] : before)
      EXPECT_EQ(text(sortedByCode(after[handle])), text(sortedByCode(firstProperties(groups, 28)))) << std::hex << handle;
  }
}

// Each form written where the version holds the other: as AutoCAD saves the same drawing. A
// style of the later form saved as R2000 or R2004 has the fields the drawing's DXF of that
// version gives (but for the true colours, which R2000 lacks); one of the older form saved
// as R2010 has the first 28 properties of the drawing's R2013 DXF.
TEST_F(DwgObjectFieldsTest, VisualStylesWrittenInTheOtherFormHaveTheFieldsAutoCadSavesThere) {
  OdDbDatabasePtr later = readFile("../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf");
  expectStylesAsAutoCadSavesThemInR2000AndR2004(*later);

  // The properties R2013 added, and how each property applies, come from the styles'
  // extension records. From R2004, whose DXF gives the true colours too, and from R2007.
  for (const char* path : {"../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf", "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg",
                           "../shared/corpus/dwg/acadsharp_sample_AC1021.dwg"}) {
    OdDbDatabasePtr older = readFile(path);
    for (V version : {V::R2010, V::R2013, V::R2018}) {
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(version));
      DwgWriteReport written;
      std::vector<uint8_t> bytes = dwgWriteDatabase(*older, version, nullptr, &written);
      EXPECT_EQ(written.leftOut.count("VISUALSTYLE"), 0u);
      OdDbDatabasePtr copy(new OdDbDatabase);
      dwgReadDatabase(*copy, bytes.data(), bytes.size());
      auto back = visualStylesInOrder(*copy), expected = visualStylesInOrder(*later);
      ASSERT_EQ(back.size(), expected.size());
      size_t n = version == V::R2010 ? 28 : 58;
      for (const auto& [handle, groups] : expected) {
        OdDxfGroupList want = firstProperties(groups, n);
        // The older form's DWG holds "Realistic"'s per-pixel lighting quality (3, the second
        // property, after the first 176) as 2.
        auto quality = std::find_if(want.begin(), want.end(), [](const OdDxfGroup& x) { return x.code == 176; }) + 1;
        if (std::string(path).ends_with(".dwg") && quality < want.end() && quality->integer == 3) quality->integer = 2;
        EXPECT_EQ(text(sortedByCode(back[handle])), text(sortedByCode(want))) << std::hex << handle;
      }
    }
  }
}

// Styles of the older form saved before AutoCAD kept the later properties in an extension
// record (this R2000 drawing's) are written up to R2010, and left out of later versions with
// the reason.
TEST_F(DwgObjectFieldsTest, VisualStylesWithoutTheLaterPropertiesAreLeftOutOfR2013AndLaterOnly) {
  OdDbDatabasePtr source = readFile("../shared/corpus/dwg/libredwg_2000_TS1.dwg");
  for (V v : kWritten) {
    SCOPED_TRACE(dwgVersionId(v));
    DwgWriteReport written;
    dwgWriteDatabase(*source, v, nullptr, &written);
    size_t reasons = size_t(std::count_if(written.notices.begin(), written.notices.end(), [](const std::string& n) {
      return n.find("(VISUALSTYLE) is a visual style of the form before R2010 without the extension record") != std::string::npos;
    }));
    EXPECT_EQ(reasons, v >= V::R2013 ? 16u : 0u);
    EXPECT_EQ(written.leftOut.count("VISUALSTYLE") ? written.leftOut.at("VISUALSTYLE") : 0, v >= V::R2013 ? 16 : 0);
  }
}

// An ASCII DXF keeps 16 characters of a real, fewer digits than that of a small one: reals to
// twelve places, for comparing with one.
OdDxfGroupList roundedReals(OdDxfGroupList groups) {
  for (OdDxfGroup& g : groups)
    if (g.kind() == OdDxfValueKind::kDouble) g.xyz[0] = std::stod(std::to_string(g.xyz[0] * 1e6)) / 1e6;
  return groups;
}

// Materials. DXF leaves out the groups at their defaults, which the DWG holds: colours that
// do not override, maps of an image file (a source of 1) with no name, an identity matrix, a
// projection of 2, a refraction map source of 0 (never given), and from R2007 on a
// translucence, reflectivity and illumination model of 0.
const std::map<int, int64_t> kMaterialDefaults = {
    {72, 1},  {77, 1},  {171, 1}, {175, 1}, {179, 1}, {73, 2},  {78, 2},  {172, 2}, {176, 2}, {270, 2}, {274, 2},
    {74, 1},  {75, 1},  {79, 1},  {170, 1}, {173, 1}, {174, 1}, {177, 1}, {178, 1}, {271, 1}, {272, 1}, {275, 1},
    {276, 1}, {93, 0}};
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

OdDxfGroupList withoutMaterialDefaults(const OdDxfGroupList& groups) {
  OdDxfGroupList out;
  for (size_t i = 0; i < groups.size(); ++i) {
    const OdDxfGroup& g = groups[i];
    bool matrix = g.code == 43 || g.code == 47 || g.code == 49 || g.code == 142 || g.code == 144 || g.code == 147;
    if (matrix && i + 16 <= groups.size()) {
      bool identity = true;
      for (int k = 0; k < 16; ++k) identity = identity && groups[i + k].code == g.code && groups[i + k].xyz[0] == kIdentity[k];
      if (identity) {
        i += 15;
        continue;
      }
    }
    auto d = kMaterialDefaults.find(g.code);
    bool atDefault = false;
    switch (g.kind()) {
      case OdDxfValueKind::kString: atDefault = g.code != 1 && g.text.empty(); break;
      case OdDxfValueKind::kDouble: {
        double def = g.code == 44 ? 0.5 : g.code == 148 || g.code == 468 ? 0.0 : 1.0;
        atDefault = !matrix && g.xyz[0] == def;
        break;
      }
      default:
        atDefault = d != kMaterialDefaults.end() ? g.integer == d->second
                  : g.code == 70 || g.code == 71 || g.code == 76 || g.code == 273 ? g.integer == 0
                                                                                     : false;
    }
    if (!atDefault) out.push_back(g);
  }
  return roundedReals(out);
}

std::map<uint64_t, OdDxfGroupList> materialsOf(const std::string& path, DwgReadReport* report = nullptr) {
  OdDbDatabasePtr db;
  if (report) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    db = new OdDbDatabase;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, report);
  } else {
    db = readFile(path);
  }
  auto out = groupsOf(*db, "MATERIAL");
  for (auto& [handle, groups] : out) groups = withoutMaterialDefaults(groups);
  return out;
}

// The materials of a DWG, each of which must be read whole: none left undecoded or with data
// left over.
std::map<uint64_t, OdDxfGroupList> materialsReadWhole(const std::string& dwg) {
  DwgReadReport report;
  auto out = materialsOf(dwg, &report);
  EXPECT_EQ(report.undecoded.count("MATERIAL"), 0u);
  EXPECT_EQ(report.dataLeftOver.count("MATERIAL"), 0u);
  return out;
}

// The R2000 form (R13 to R2004) and the later one (R2007 on: five more fields) each read to
// the groups of AutoCAD's DXF copy. R13 and R14 have no copy: their materials are those of the
// same drawing in R2000 but for the names, which they keep in capitals with underscores for
// spaces and dots.
TEST_F(DwgObjectFieldsTest, MaterialsOfEachFormReadAsTheDrawingsDxfGivesThem) {
  size_t n = 0;
  for (const auto& [dwg, dxf] : kPairs) {
    SCOPED_TRACE(dwg);
    auto fromDwg = materialsReadWhole(dwg);
    auto fromDxf = materialsOf(dxf);
    ASSERT_EQ(fromDxf.size(), fromDwg.size());
    for (const auto& [handle, groups] : fromDxf) EXPECT_EQ(text(fromDwg[handle]), text(groups)) << std::hex << handle;
    n += fromDwg.size();
  }
  EXPECT_EQ(n, 4u * 11 + 3);

  // R13 and R14 against the same drawing in R2000 (AutoCAD's DXF of it, or the DWG).
  const std::pair<const char*, const char*> older[] = {
      {"../shared/corpus/dwg/acadsharp_sample_AC1014.dwg", "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf"},
      {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/libredwg_example_2000.dwg"},
      {"../shared/corpus/dwg/libredwg_example_r13.dwg", "../shared/corpus/dwg/libredwg_example_2000.dwg"}};
  for (const auto& [dwg, r2000File] : older) {
    SCOPED_TRACE(dwg);
    auto held = materialsReadWhole(dwg);
    auto r2000 = materialsOf(r2000File);
    ASSERT_EQ(held.size(), r2000.size());
    for (auto& [handle, groups] : r2000) {
      OdDxfGroupList& mine = held[handle];
      ASSERT_FALSE(mine.empty());
      ASSERT_EQ(groups[0].code, 1);
      std::string name = groups[0].text;
      for (char& c : name) c = c == ' ' || c == '.' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_TRUE(mine[0].text == groups[0].text || mine[0].text == name) << mine[0].text;
      mine[0].text = groups[0].text;
      EXPECT_EQ(text(mine), text(groups)) << std::hex << handle;
    }
  }
}

// Written in each version, a material reads back with the groups AutoCAD's DXF copy of that
// version's form gives: the same form as it came, or converted. From the later form to the
// older the added fields are left out; from the older to the later they come from the
// material's extension record, where AutoCAD keeps them.
TEST_F(DwgObjectFieldsTest, MaterialsWrittenInEachVersionReadBackWithTheGroupsOfThatVersionsForm) {
  auto older = materialsOf("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  auto later = materialsOf("../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf");
  const char* sources[] = {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg",
                           "../shared/corpus/dwg/acadsharp_sample_AC1027.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",
                           "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
                           "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"};
  for (const char* path : sources) {
    OdDbDatabasePtr source = readFile(path);
    for (V v : kWritten) {
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(v));
      DwgWriteReport written;
      std::vector<uint8_t> bytes = dwgWriteDatabase(*source, v, nullptr, &written);
      EXPECT_EQ(written.leftOut.count("MATERIAL"), 0u);
      OdDbDatabasePtr copy(new OdDbDatabase);
      DwgReadReport report;
      dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report);
      EXPECT_EQ(report.undecoded.count("MATERIAL"), 0u);
      EXPECT_EQ(report.dataLeftOver.count("MATERIAL"), 0u);
      auto back = groupsOf(*copy, "MATERIAL");
      const auto& expected = v >= V::R2007 ? later : older;
      ASSERT_EQ(back.size(), expected.size());
      for (const auto& [handle, groups] : expected)
        EXPECT_EQ(text(withoutMaterialDefaults(back[handle])), text(groups)) << std::hex << handle;
    }
  }
}

// What the writer does not know how to write is left out with the reason, not written wrong:
// groups no corpus file holds (a normal map, written by a DXF library under the codes of the
// diffuse map), and, in the later form's versions, an older material without the record of
// the fields that form adds.
TEST_F(DwgObjectFieldsTest, MaterialsAreLeftOutWhereTheirFormCannotBeWritten) {
  struct Case {
    const char* path;
    V v;
    int leftOut;
    const char* reason;
  } cases[] = {
      {"../shared/corpus/dxf/ezdxf_caret_encoding.dxf", V::R2000, 3, "with groups the writer does not know"},
      {"../shared/corpus/dxf/ezdxf_caret_encoding.dxf", V::R2018, 3, "with groups the writer does not know"},
      {"../shared/corpus/dxf/libredwg_example_2018_binary.dxf", V::R2004, 0, nullptr},
      {"../shared/corpus/dxf/libredwg_example_2018_binary.dxf", V::R2010, 3, "of the form before R2007 without the extension record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " as " + dwgVersionId(c.v));
    OdDbDatabasePtr source = readFile(c.path);
    DwgWriteReport written;
    dwgWriteDatabase(*source, c.v, nullptr, &written);
    EXPECT_EQ(written.leftOut.count("MATERIAL") ? written.leftOut.at("MATERIAL") : 0, c.leftOut);
    int said = 0;
    for (const std::string& n : written.notices) said += c.reason && n.find("(MATERIAL) is a material " + std::string(c.reason)) != std::string::npos;
    EXPECT_EQ(said, c.leftOut);
  }
}

// Render presets: each one the R2013 drawings hold has the groups AutoCAD's DXF gives the
// preset of that name (the presets are the same in every drawing), and they are written from
// R2010 on; R2000 and R2004 leave them out with the reason, as before.
TEST_F(DwgObjectFieldsTest, RenderPresetsReadAsAutoCadsDxfGivesThemAndWrittenFromR2010On) {
  struct Case {
    const char* kind;
    const char* dwg;
    const char* dxf;
    size_t presets;
  } cases[] = {{"RAPIDRTRENDERSETTINGS", "../shared/corpus/dwg/libredwg_2013_gh44-error.dwg", "../shared/corpus/dxf/ezdxf_hatches_1.dxf", 7},
               {"MENTALRAYRENDERSETTINGS", "../shared/corpus/dwg/ezdxf_dimtad-dimjust.dwg", "../shared/corpus/dxf/ezdxf_hatch_issues.dxf", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dwg);
    std::ifstream in(c.dwg, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_EQ(report.unmodelled.count(c.kind), 0u);
    std::set<std::string> autoCad;
    for (const auto& [handle, groups] : groupsOf(*readFile(c.dxf), c.kind)) autoCad.insert(text(roundedReals(groups)));
    auto presets = groupsOf(*db, c.kind);
    EXPECT_EQ(presets.size(), c.presets);
    for (const auto& [handle, groups] : presets)
      EXPECT_TRUE(autoCad.count(text(roundedReals(groups)))) << std::hex << handle << ": " << text(groups);

    expectGroupsWrittenInEachVersion(c.kind, {c.dwg, c.dxf}, heldAlways, {}, {V::R2010, V::R2013, V::R2018});
    for (V v : {V::R2000, V::R2004}) {
      DwgWriteReport written;
      dwgWriteDatabase(*db, v, nullptr, &written);
      EXPECT_EQ(written.leftOut.count(c.kind) ? size_t(written.leftOut.at(c.kind)) : 0u, c.presets);
      EXPECT_EQ(size_t(std::count_if(written.notices.begin(), written.notices.end(), [&](const std::string& n) {
                  return n.find("(" + std::string(c.kind) + ") is of a kind written from R2007 on") != std::string::npos;
                })),
                c.presets);
    }
  }
}

// The objects of dynamic blocks: a block's evaluation graph, its parameters, grips, actions and
// grip expressions, and the two small objects of its records.
const char* const kBlockParamKinds[] = {
    "BLOCKVISIBILITYPARAMETER", "BLOCKVISIBILITYGRIP", "BLOCKLINEARPARAMETER",
    "BLOCKLINEARGRIP", "BLOCKSCALEACTION", "BLOCKGRIPLOCATIONCOMPONENT",
    "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "ACDB_BLOCKREPRESENTATION_DATA", "ACAD_EVALUATION_GRAPH",
};

// Whether a proxy holds DXF groups (a marker among them), not the bytes the file held.
bool heldAsGroups(const OdDbProxyObject& p) {
  return std::any_of(p.m_groups.begin(), p.m_groups.end(), [](const OdDxfGroup& g) { return g.code == 100; });
}

// Read from the R2004 and R2018 files of the sample drawing, each object has the groups of
// AutoCAD's binary DXF copy (the text copies print fewer digits than the objects hold; the
// ezdxf check compares the order of the groups with a tolerance).
TEST_F(DwgObjectFieldsTest, DynamicBlockObjectsReadAsTheDrawingsDxfGivesThem) {
  const std::pair<const char*, size_t> counts[] = {
      {"BLOCKVISIBILITYPARAMETER", 1}, {"BLOCKVISIBILITYGRIP", 1}, {"BLOCKLINEARPARAMETER", 1},
      {"BLOCKLINEARGRIP", 2}, {"BLOCKSCALEACTION", 1}, {"BLOCKGRIPLOCATIONCOMPONENT", 6},
      {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", 1}, {"ACDB_BLOCKREPRESENTATION_DATA", 2},
  };
  // The graphs hold whole numbers alone, so the text copies compare too. The copies of R2000 and
  // R2004 leave out two of the drawing's three graphs.
  size_t graphs = 0;
  for (const auto& [dwg, dxf] : kPairs) {
    SCOPED_TRACE(dwg);
    auto fromDwg = groupsOf(*readFile(dwg), "ACAD_EVALUATION_GRAPH");
    for (const auto& [handle, groups] : groupsOf(*readFile(dxf), "ACAD_EVALUATION_GRAPH")) {
      EXPECT_EQ(text(fromDwg[handle]), text(groups)) << std::hex << handle;
      ++graphs;
    }
  }
  EXPECT_EQ(graphs, 1u + 1 + 3 + 3);
  for (const auto& [kind, n] : counts) {
    SCOPED_TRACE(kind);
    expectGroupsAsInDxf(kind, n, V::R2004, V::R2004);
    expectGroupsAsInDxf(kind, n, V::R2018, V::R2018);
  }
}

// Every object of these kinds in every corpus DWG, R14 to R2018, is read whole into groups but
// one: a grip expression of the R2018 drawing of dynamic blocks holds a value of a type no
// drawing with a DXF copy shows, and stays as the file holds it.
TEST_F(DwgObjectFieldsTest, DynamicBlockObjectsOfEveryCorpusDwgAreReadWhole) {
  std::map<std::string, size_t> grouped;
  std::vector<std::string> raw;
  for (const auto& entry : std::filesystem::directory_iterator("../shared/corpus/dwg")) {
    if (entry.path().extension() != ".dwg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string id(6, '\0');
    in.read(id.data(), 6);
    if (id < "AC1012" || id > "AC1032") continue;  // R13 and later
    OdDbDatabasePtr db = readFile(entry.path().string());
    for (const OdDbStub& slot : db->slots()) {
      auto* p = OdDbProxyObject::cast(slot.object).get();
      if (!p || std::find(std::begin(kBlockParamKinds), std::end(kBlockParamKinds), p->m_originalDxfName) ==
                    std::end(kBlockParamKinds))
        continue;
      if (heldAsGroups(*p)) grouped[p->m_originalDxfName]++;
      else raw.push_back(entry.path().filename().string() + " " + p->m_originalDxfName);
    }
  }
  for (const char* kind : kBlockParamKinds) EXPECT_GT(grouped[kind], 0u) << kind;
  EXPECT_EQ(raw, std::vector<std::string>{"libredwg_2018_Dynblocks.dwg BLOCKGRIPLOCATIONCOMPONENT"});
}

// The sample drawing from R14, R2004 and R2018 DWG and from R2000 and R2018 DXF, and the R2013
// drawing with many visibility states, saved in each written version: every object of these
// kinds reads back with its groups, none left out, but for the version of each block element
// (its second 98 and 99): its expression's (the first) from R2007 on, 25 and 104 before.
OdDxfGroupList asWrittenIn(OdDxfGroupList groups, V v) {
  for (int code : {98, 99}) {
    auto first = std::find_if(groups.begin(), groups.end(), [&](const OdDxfGroup& g) { return g.code == code; });
    if (first == groups.end()) continue;
    auto second = std::find_if(first + 1, groups.end(), [&](const OdDxfGroup& g) { return g.code == code; });
    if (second != groups.end()) second->integer = v >= V::R2007 ? first->integer : code == 98 ? 25 : 104;
  }
  return groups;
}
TEST_F(DwgObjectFieldsTest, DynamicBlockObjectsWrittenInEachVersionReadBackWithTheirGroups) {
  for (const char* path : {"../shared/corpus/dwg/acadsharp_sample_AC1014.dwg", kPairs[1].first, kPairs[3].first,
                           kPairs[0].second, kPairs[3].second, "../shared/corpus/dwg/libredwg_2013_gh44-error.dwg"}) {
    OdDbDatabasePtr source = readFile(path);
    std::map<std::string, std::map<uint64_t, OdDxfGroupList>> before;
    for (const char* kind : kBlockParamKinds) before[kind] = groupsOf(*source, kind);
    ASSERT_FALSE(before["BLOCKVISIBILITYPARAMETER"].empty()) << path;
    for (V v : kWritten) {
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(v));
      DwgWriteReport written;
      std::vector<uint8_t> bytes = dwgWriteDatabase(*source, v, nullptr, &written);
      OdDbDatabasePtr copy(new OdDbDatabase);
      dwgReadDatabase(*copy, bytes.data(), bytes.size());
      for (const char* kind : kBlockParamKinds) {
        EXPECT_EQ(written.leftOut.count(kind), 0u) << kind;
        auto after = groupsOf(*copy, kind);
        ASSERT_EQ(after.size(), before[kind].size()) << kind;
        for (const auto& [handle, groups] : before[kind])
          EXPECT_EQ(text(after[handle]), text(asWrittenIn(groups, v))) << kind << " " << std::hex << handle;
      }
    }
  }
}

// Groups from DXF of a form the file's data has no place for are left out with the reason, not
// written without them; the other objects of the kind are written.
TEST_F(DwgObjectFieldsTest, DynamicBlockObjectsOfUnknownFormsFromDxfAreLeftOut) {
  struct Case {
    const char* kind;
    int code;
    const char* after;  // the subclass the group stands in
    int64_t integer;
    const char* text;
  } cases[] = {
      {"BLOCKGRIPLOCATIONCOMPONENT", 70, "AcDbEvalExpr", 70, nullptr},   // a value of another type
      {"BLOCKGRIPLOCATIONCOMPONENT", 1, "AcDbEvalExpr", 0, "named"},     // a name the file has no field for
      {"BLOCKVISIBILITYPARAMETER", 170, "AcDbBlock1PtParameter", 1, nullptr},
      {"BLOCKSCALEACTION", 70, "AcDbBlockAction", 2, nullptr},
      {"BLOCKLINEARPARAMETER", 307, "AcDbBlockLinearParameter", 0, "a value"},
      {"BLOCKSCALEACTION", 1011, "AcDbBlockActionWithBasePt", 0, nullptr},  // a point not at zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.code));
    OdDbDatabasePtr db = readFile(kPairs[3].second);
    size_t total = groupsOf(*db, c.kind).size();
    for (const OdDbStub& slot : db->slots()) {
      auto* p = OdDbProxyObject::cast(slot.object).get();
      if (!p || p->m_originalDxfName != c.kind) continue;
      auto g = std::find_if(p->m_groups.begin(), p->m_groups.end(),
                            [&](const OdDxfGroup& x) { return x.code == 100 && x.text == c.after; });
      ASSERT_NE(g, p->m_groups.end());
      auto same = std::find_if(g + 1, p->m_groups.end(), [&](const OdDxfGroup& x) { return x.code == c.code; });
      if (same == p->m_groups.end()) {
        OdDxfGroup added;
        added.code = int16_t(c.code);
        same = p->m_groups.insert(g + 1, added);
      }
      same->integer = c.integer;
      if (c.text) same->text = c.text;
      if (c.code == 1011) same->xyz[0] = 2.5;
      break;
    }
    DwgWriteReport written;
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, V::R2018, nullptr, &written);
    EXPECT_EQ(written.leftOut[c.kind], 1);
    EXPECT_EQ(std::count_if(written.notices.begin(), written.notices.end(),
                            [&](const std::string& n) {
                              return n.find(std::string("(") + c.kind + ") holds dynamic block data of a form the writer does not know") !=
                                     std::string::npos;
                            }),
              1);
    OdDbDatabasePtr back(new OdDbDatabase);
    dwgReadDatabase(*back, bytes.data(), bytes.size());
    EXPECT_EQ(groupsOf(*back, c.kind).size(), total - 1);
  }
}

// A text outside ASCII goes into R2000 in the drawing's code page, closed by its zero byte as
// the ASCII ones are: a state name with one letter changed to "ä" (one byte in the sample's
// code page) leaves the object's data as long as it was, and reads back in every version.
size_t dataBitsOf(const std::vector<uint8_t>& bytes, uint64_t handle) {
  DwgFile file = readDwgFile(bytes.data(), bytes.size());
  for (const DwgObjectLocation& l : file.objectMap) {
    if (l.handle != handle) continue;
    DwgObjectHead head;
    DwgObjectStreams st;
    std::string error;
    if (!readDwgObjectHead(file, l.offset, head, st, error)) break;
    return st.data.endBit() - st.data.position();
  }
  ADD_FAILURE() << "object " << std::hex << handle << " not found";
  return 0;
}

TEST_F(DwgObjectFieldsTest, DynamicBlockTextsOutsideAsciiKeepTheirClosingZero) {
  OdDbDatabasePtr db = readFile(kPairs[3].second);
  const uint64_t parameter = 0xA89;
  auto* p = OdDbProxyObject::cast(db->getOdDbObjectId(OdDbHandle(parameter)).openObject().get()).get();
  ASSERT_TRUE(p && p->m_originalDxfName == "BLOCKVISIBILITYPARAMETER");
  auto state = std::find_if(p->m_groups.begin(), p->m_groups.end(),
                            [](const OdDxfGroup& g) { return g.code == 303 && g.text == "visibility_state_default"; });
  ASSERT_NE(state, p->m_groups.end());
  size_t ascii = dataBitsOf(dwgWriteDatabase(*db, V::R2000), parameter);
  state->text = "visibility_state_defaul\xC3\xA4";
  EXPECT_EQ(dataBitsOf(dwgWriteDatabase(*db, V::R2000), parameter), ascii);
  for (V v : kWritten) {
    auto back = groupsOf(*writtenAndRead(*db, v), "BLOCKVISIBILITYPARAMETER")[parameter];
    EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                            [](const OdDxfGroup& g) { return g.code == 303 && g.text == "visibility_state_defaul\xC3\xA4"; }))
        << dwgVersionId(v);
  }
}

}  // namespace

namespace {

// The drawing AutoCAD saved in each version R13 to R2018 holds one spot light: each version's
// file reads to the same groups, those DXF gives a light (its name without the closing zero of
// the older versions, the colour as its index in every version, the angles in degrees), and
// they are written in each version and read back.
TEST_F(DwgObjectFieldsTest, LightsReadToTheSameGroupsInEachVersionAndAreWrittenInEachVersion) {
  const std::string expected =
      "1=\"Spotlight1\" 10=1861.3777151757,2318.4903049715,0 11=2474.3938016036,2128.348974269,0 40=5.4 41=1 42=10 "
      "50=45 51=50 63=5 70=3 72=0 73=0 90=1 91=256 280=1 290=1 291=0 292=0 293=1 ";
  for (const char* v : {"r13", "r14", "2000", "2004", "2007", "2010", "2013", "2018"}) {
    auto lights = groupsOf(*readFile(std::string("../shared/corpus/dwg/libredwg_example_") + v + ".dwg"), "LIGHT");
    ASSERT_EQ(lights.size(), 1u) << v;
    EXPECT_EQ(text(lights.begin()->second), expected) << v;
  }
  expectGroupsWrittenInEachVersion(
      "LIGHT", {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg"},
      heldAlways, {});
}

}  // namespace

namespace {

// The context data of annotative texts, which AutoCAD holds from R2007 on: every one of the
// R2010 and later sample drawings reads whole to the groups their DXF gives, and they are
// written from R2010 on (from DWG and from DXF) and read back; R2000 and R2004, where AutoCAD's
// own files of the drawing hold none, leave them out with the reason. A turned text's rotation
// is in degrees, as DXF gives angles.
TEST_F(DwgObjectFieldsTest, TextContextDataReadAsTheDrawingsDxfGivesThemAndWrittenFromR2010On) {
  const std::string kind = "ACDB_TEXTOBJECTCONTEXTDATA_CLASS";
  expectGroupsAsInDxf(kind, 4, V::R2010);
  auto turned = groupsOf(*readFile("../shared/corpus/dwg/acadsharp_export_sample.dwg"), kind);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(text(turned.begin()->second), "10=0.56222790537026,5.2614930603853,0 11=0,0,0 50=30 70=4 70=0 290=1 340=183 ");
  expectGroupsWrittenInEachVersion(kind,
                                   {"../shared/corpus/dwg/acadsharp_sample_AC1027.dwg",
                                    "../shared/corpus/dwg/acadsharp_export_sample.dwg",
                                    "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf"},
                                   heldAlways, {}, {V::R2010, V::R2013, V::R2018});
  OdDbDatabasePtr db = readFile("../shared/corpus/dwg/acadsharp_sample_AC1032.dwg");
  for (V v : {V::R2000, V::R2004}) {
    DwgWriteReport written;
    dwgWriteDatabase(*db, v, nullptr, &written);
    EXPECT_EQ(written.leftOut.at(kind), 2);
    EXPECT_EQ(size_t(std::count_if(written.notices.begin(), written.notices.end(), [&](const std::string& n) {
                return n.find("(" + kind + ") is of a kind written from R2007 on") != std::string::npos;
              })),
              2u);
  }
}

}  // namespace
