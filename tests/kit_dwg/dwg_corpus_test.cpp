// Every DWG drawing of the corpus the reader takes, read whole; the example drawing saved as R13, R14 and
// 2000 gives the same model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "Dwg2004Container.h"
#include "DwgDataStorage.h"
#include "DwgReader.h"
#include "DwgTestFiles.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDbModelerEdges.h"
#include "OdDwgCodec.h"
#include "OdError.h"

namespace {

// Kinds the model holds that this reader does not decode yet; each one is listed by the test
// that meets it, so that the list only shrinks.
// R2007's visual styles have no layout the corpus pins down; they are kept with their data.
const std::set<std::string> kNotYetDecoded = {"VISUALSTYLE"};

// Kinds whose data these drawings hold beyond what the reader takes: the ACIS solids' wire
// frames, a table's cells until R2007 (later tables hold their content, read whole), and blocks of data that later programs append to R2000-era
// objects (dimension style table, dictionaries with a default).
const std::set<std::string> kReadInPart = {"3DSOLID", "REGION", "BODY", "ACAD_TABLE",
                                           "DIMSTYLE_CONTROL", "ACDBDICTIONARYWDFLT"};

// Reads each drawing whole: no notice, every built-in kind decoded (but the listed ones), every
// decoder at the end of its data (but the kinds read in part); kinds the model does not hold
// are listed as kept.
void expectEveryKindDecoded(const char* path) {
  SCOPED_TRACE(path);
  auto bytes = readBytes(path);
  ASSERT_FALSE(bytes.empty());
  OdDbDatabasePtr db(new OdDbDatabase);
  DwgReadReport report;
  ASSERT_NO_THROW(dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report));
  // Many drawings hold a dictionary entry without a name whose target is handle 0; it is
  // dropped, and said so. Nothing else is noticed.
  for (const std::string& notice : report.notices)
    if (notice.rfind("dictionary entry \"\" without a name or target in object ", 0) != 0) ADD_FAILURE() << notice;
  for (const auto& [kind, count] : report.undecoded) {
    std::printf("[ undecoded ] %s: %s x%d\n", path, kind.c_str(), count);
    EXPECT_TRUE(kNotYetDecoded.count(kind)) << kind << " was left undecoded";
  }
  for (const auto& [kind, count] : report.dataLeftOver) {
    std::printf("[ read in part ] %s: %s x%d\n", path, kind.c_str(), count);
    EXPECT_TRUE(kReadInPart.count(kind)) << kind << " did not read to the end of its data";
  }
  for (const auto& [kind, count] : report.unmodelled)
    std::printf("[ kept as proxy ] %s: %s x%d\n", path, kind.c_str(), count);
  EXPECT_FALSE(db->getModelSpaceId().isNull());
  EXPECT_FALSE(db->getLayerZeroId().isNull());
}

TEST(DwgCorpus, EveryR13To2000DrawingLoadsWithEveryBuiltInKindDecoded) {
  for (const char* path : kDwgR13To2000) expectEveryKindDecoded(path);
}

TEST(DwgCorpus, Every2004To2018DrawingLoadsWithEveryBuiltInKindDecoded) {
  for (const char* path : kDwg2004To2018) expectEveryKindDecoded(path);
}

TEST(DwgCorpus, Paged2004To2018DrawingsHaveTheirTablesAndSpaces) {
  // Objects come from the objects section through the object map of each version: the
  // tables and both spaces are the drawing's own, not defaults made after the read.
  for (const char* path : kDwg2004To2018) {
    SCOPED_TRACE(path);
    auto bytes = readBytes(path);
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
    EXPECT_GT(report.objectCount, 100u);
    OdSmartPtr<OdDbBlockTableRecord> ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(ms);
    EXPECT_TRUE(db->getPaperSpaceId().isValid());
    OdSmartPtr<OdDbLayerTable> layers = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
    ASSERT_TRUE(layers);
    EXPECT_FALSE(layers->recordIds().empty());
    EXPECT_TRUE(db->getLinetypeContinuousId().isValid());
  }
}

TEST(DwgCorpus, OpensThroughTheCodecRegistry) {
  odRegisterDwgCodec();
  odRegisterDwgCodec();
  auto bytes = readBytes("../shared/corpus/dwg/libredwg_example_r14.dwg");
  const OdDbFileCodec* codec = odDbCodecFor(std::string_view(reinterpret_cast<const char*>(bytes.data()), 64));
  ASSERT_TRUE(codec);
  EXPECT_STREQ(codec->name, "DWG");
  OdStreamBufPtr in = OdMemoryStream::createView(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  OdDbDatabasePtr db(new OdDbDatabase);
  codec->read(*db, *in, OdDbReadOptions());
  EXPECT_EQ(db->originalFileVersion(), OdDb::vAC14);
  EXPECT_EQ(db->originalFileType(), OdDb::kDwg);
}

std::string fmt(double v) {
  if (std::fabs(v) < 5e-7) v = 0.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}
std::string fmt(const OdGePoint3d& p) { return fmt(p.x) + "," + fmt(p.y) + "," + fmt(p.z); }

// A line of text per entity: its kind, layer, colour and main geometry.
// R13 and R14 spell layer names in capitals without spaces, and R13 has no LWPOLYLINE: both
// are put in the 2000 form.
std::string layerKey(std::string name) {
  for (char& c : name) c = c == ' ' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string describe(const OdDbEntity& e) {
  std::string kind = e.isA()->nameA();
  if (kind == "AcDb2dPolyline") kind = "AcDbPolyline";
  std::string s = kind + " layer=" + layerKey(e.layer().toUtf8()) + " color=" + std::to_string(e.colorIndex());
  if (auto l = OdDbLine::cast(&e)) s += " " + fmt(l->m_start) + " " + fmt(l->m_end);
  if (auto c = OdDbCircle::cast(&e)) s += " " + fmt(c->m_center) + " r=" + fmt(c->m_radius);
  if (auto a = OdDbArc::cast(&e))
    s += " " + fmt(a->m_center) + " r=" + fmt(a->m_radius) + " " + fmt(a->m_startAngle) + " " + fmt(a->m_endAngle);
  if (auto t = OdDbText::cast(&e)) s += " '" + t->m_text + "' " + fmt(t->m_position) + " h=" + fmt(t->m_height);
  if (auto t = OdDbMText::cast(&e)) s += " '" + t->m_contents + "' " + fmt(t->m_location) + " h=" + fmt(t->m_height);
  if (auto b = OdDbBlockReference::cast(&e))
    s += " " + fmt(b->m_position) + " s=" + fmt(b->m_scaleX) + " r=" + fmt(b->m_rotation) +
         " attrs=" + std::to_string(b->m_attributeIds.size());
  if (auto p = OdDbPolyline::cast(&e)) {
    s += " n=" + std::to_string(p->m_points.size());
    for (const auto& v : p->m_points) s += " " + fmt(v.x) + "," + fmt(v.y);
  }
  if (auto p = OdDb2dPolyline::cast(&e)) {
    s += " n=" + std::to_string(p->m_vertexIds.size());
    for (OdDbObjectId vid : p->m_vertexIds) {
      OdSmartPtr<OdDbVertex> v = OdDbVertex::cast(vid.openObject().get());
      if (v) s += " " + fmt(v->m_position.x) + "," + fmt(v->m_position.y);
    }
  } else if (auto p = OdDbComplexPolyline::cast(&e)) {
    s += " vertices=" + std::to_string(p->m_vertexIds.size());
  }
  if (auto d = OdDbDimension::cast(&e)) s += " type=" + std::to_string(d->m_dimType & 15) + " " + fmt(d->m_defPoint10);
  if (auto h = OdDbHatch::cast(&e)) s += " '" + h->m_patternName + "' loops=" + std::to_string(h->m_loops.size());
  if (auto sp = OdDbSpline::cast(&e))
    s += " ctrl=" + std::to_string(sp->m_controlPoints.size()) + " fit=" + std::to_string(sp->m_fitPoints.size());
  return s;
}

// Per block: its entities by handle.
std::map<std::string, std::map<uint64_t, std::string>> modelOf(const char* path) {
  auto bytes = readBytes(path);
  OdDbDatabasePtr db(new OdDbDatabase);
  dwgReadDatabase(*db, bytes.data(), bytes.size());
  std::map<std::string, std::map<uint64_t, std::string>> out;
  OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject().get());
  for (OdDbObjectId bid : blocks->recordIds()) {
    OdSmartPtr<OdDbBlockTableRecord> btr = OdDbBlockTableRecord::cast(bid.openObject().get());
    std::string name = btr->m_name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));  // R13 says *PAPER_SPACE
    if (name.size() > 1 && name[0] == '*' && (name[1] == 'D' || name[1] == 'U')) name = "*anonymous";
    for (OdDbObjectId eid : btr->m_entityIds) {
      OdSmartPtr<OdDbEntity> e = OdDbEntity::cast(eid.openObject().get());
      if (e) out[name][eid.getHandle().value()] = describe(*e);
    }
  }
  return out;
}

TEST(DwgCorpus, ExampleDrawingAgreesAcrossR13R14And2000) {
  auto r13 = modelOf("../shared/corpus/dwg/libredwg_example_r13.dwg");
  auto r14 = modelOf("../shared/corpus/dwg/libredwg_example_r14.dwg");
  auto r2000 = modelOf("../shared/corpus/dwg/libredwg_example_2000.dwg");
  for (const auto* other : {&r13, &r14}) {
    for (const char* space : {"*MODEL_SPACE", "*PAPER_SPACE"}) {
      const auto& a = r2000[space];
      const auto& b = (*other).at(space);
      EXPECT_EQ(a.size(), b.size()) << space;
      int mismatches = 0;
      for (const auto& [handle, text] : a) {
        auto it = b.find(handle);
        if (it == b.end()) continue;
        // R13 and R14 keep hatches and multileaders of this drawing as block references.
        if (it->second.rfind("AcDbBlockReference", 0) == 0 &&
            (text.rfind("AcDbHatch", 0) == 0 || text.rfind("AcDbProxyEntity", 0) == 0 || text.rfind("AcDbMLeader", 0) == 0))
          continue;
        if (it->second != text && mismatches++ < 10)
          ADD_FAILURE() << space << " " << std::hex << handle << "\n 2000: " << text << "\n other: " << it->second;
      }
    }
  }
}

}  // namespace

// The solids and regions of one drawing saved as SAT text (R13 to 2000), as SAB binary in the
// entity (2004 to 2010) and in the data storage section (2013 on) give the same edges; the text
// keeps its spaces.
std::map<std::string, std::vector<std::string>> modelerEdges(const char* path) {
  SCOPED_TRACE(path);
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.readFile(OdString(path));
  std::map<std::string, std::vector<std::string>> out;
  auto ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (!ms) return out;
  for (OdDbObjectId id : ms->entityIds()) {
    auto m = odDbOpen<OdDbModelerGeometry>(id);
    if (!m) continue;
    EXPECT_EQ(m->m_satData.find('\x7f'), std::string::npos);
    std::vector<std::string>& lines = out[m->handle().ascii().toUtf8()];
    for (const OdDbModelerEdge& e : odDbModelerEdges(*m).edges) lines.push_back(fmt(e.start) + " " + fmt(e.end));
    std::sort(lines.begin(), lines.end());
  }
  return out;
}

TEST(DwgCorpus, SolidsAndRegionsHaveTheSameEdgesInSatAndSab) {
  struct Pair {
    const char* sat;
    const char* sab;
    size_t edges;
  } pairs[] = {
      {"../shared/corpus/dwg/libredwg_example_2000.dwg", "../shared/corpus/dwg/libredwg_example_2004.dwg", 26},
      {"../shared/corpus/dwg/libredwg_example_r13.dwg", "../shared/corpus/dwg/libredwg_example_2010.dwg", 26},
      {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/libredwg_example_2013.dwg", 26},
      {"../shared/corpus/dwg/libredwg_example_2000.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg", 26},
      {"../shared/corpus/dwg/acadsharp_sample_AC1014.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg", 34},
      // Its solids are placed by a transform, which the binary form writes as vectors.
      {"../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg", 34},
  };
  for (const Pair& p : pairs) {
    auto sat = modelerEdges(p.sat), sab = modelerEdges(p.sab);
    size_t n = 0;
    for (const auto& [handle, lines] : sat) n += lines.size();
    EXPECT_EQ(n, p.edges) << p.sat;
    EXPECT_EQ(sat, sab) << p.sat << " / " << p.sab;
  }
}

// The data storage section read whole, cut short anywhere, or with bytes spoilt: never past
// its end, never more records than it holds.
TEST(DwgCorpus, DataStorageSectionSurvivesDamage) {
  auto bytes = readBytes("../shared/corpus/dwg/libredwg_example_2013.dwg");
  std::vector<DwgNotice> notices;
  DwgContainerMap map = readDwg2004Map(bytes.data(), bytes.size(), notices);
  const DwgNamedSection* s = map.find("AcDb:AcDsPrototype_1b");
  ASSERT_TRUE(s);
  std::vector<uint8_t> section = readDwg2004Section(bytes.data(), bytes.size(), *s, notices);
  std::vector<DwgStoredData> whole = readDwgDataStorage(section.data(), section.size());
  ASSERT_EQ(whole.size(), 3u);
  std::set<uint64_t> handles;
  for (const DwgStoredData& d : whole) handles.insert(d.handle);
  EXPECT_EQ(handles, (std::set<uint64_t>{0x176, 0x2e1, 0x37d}));
  for (size_t n = 0; n < section.size(); n += 97) {
    std::vector<uint8_t> cut(section.begin(), section.begin() + std::ptrdiff_t(n));
    EXPECT_LE(readDwgDataStorage(cut.data(), cut.size()).size(), 3u) << n;
  }
  for (size_t at = 0; at < 0x200 && at < section.size(); at += 4) {
    std::vector<uint8_t> spoilt = section;
    for (size_t k = at; k < at + 4 && k < spoilt.size(); ++k) spoilt[k] = 0xFF;
    EXPECT_LE(readDwgDataStorage(spoilt.data(), spoilt.size()).size(), 3u) << at;
  }
}
