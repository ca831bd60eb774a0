// The DWG writer: every corpus drawing (DWG and DXF) saved as DWG reads back through the reader
// into the same model, but for the differences listed below with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Dwg2004Container.h"
#include "Dwg2004Writer.h"
#include "DwgFile.h"
#include "DwgModelerHistory.h"
#include "DwgObjects.h"
#include "DwgProxyFrame.h"
#include "DwgReader.h"
#include "DwgRecover.h"
#include "DwgTestFiles.h"
#include "DwgWriter.h"
#include "OdDbDump.h"
#include "OdDbEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdError.h"
#include "OdStreamBuf.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string dump(const OdDbDatabase& db) {
  std::ostringstream out;
  odDbDump(db, out);
  return out.str();
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The kind a dump line names: C and S lines end with "<KIND> <n>", E lines give it third.
std::string kindOfLine(const std::string& l) {
  std::istringstream in(l);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  if (l[0] == 'E' && t.size() > 2) return t[2];
  if ((l[0] == 'C' || l[0] == 'S') && t.size() >= 2) return t[t.size() - 2];
  return {};
}

// The dump of a drawing as its DWG copy can hold it:
// - kinds the writer has no field description for yet are left out of the file (the report
//   lists them), and so are the lines that count or show them, and the attribute counts of
//   block references when attributes are among them;
// - R2000 stores colour indexes only, so true colours (and colour books) fall back to their
//   nearest index;
// - header variables: $ACADVER is the written version; a DWG file holds every variable, so
//   only those the source sets are compared, and names of records are compared without case
//   (the file names the record by handle, the copy gives the record's own spelling).
std::string comparable(const std::string& text, const std::set<std::string>& leftOut, bool trueColours,
                       const std::set<std::string>* sourceVars, std::set<std::string>* varsOut) {
  static const std::regex kRgb(" rgb=#[0-9A-F]{6}");
  static const std::regex kAttribs("attribs=[0-9]+");
  // A DWG spline holds its control points or its fit data, not both: a DXF spline with both
  // comes back with its control points alone.
  static const std::regex kFit("(SPLINE .* ctrl=[1-9][0-9]*) fit=[0-9]+");
  // A DWG arc dimension's type comes from its kind, not from a stored field as in DXF.
  static const std::regex kArcType("(ARC_DIMENSION .*) type=[0-9]+");
  std::string out;
  for (std::string l : lines(text)) {
    if (l.empty()) continue;
    if (leftOut.count(kindOfLine(l))) continue;
    if (l[0] == 'H') {
      std::string name = l.substr(2, l.find(' ', 2) - 2);
      if (name == "$ACADVER") continue;
      if (varsOut) varsOut->insert(name);
      if (sourceVars && !sourceVars->count(name)) continue;
      l = upper(l);
    }
    if (!trueColours) l = std::regex_replace(l, kRgb, "");
    if (leftOut.count("ATTRIB")) l = std::regex_replace(l, kAttribs, "attribs=*");
    l = std::regex_replace(l, kFit, "$1 fit=*");
    l = std::regex_replace(l, kArcType, "$1 type=*");
    out += l + "\n";
  }
  return out;
}

// What the dump does not show: each multileader's leaders, content and style, the columns of
// MTEXT (stored from R2018 on) and the colours of gradients (from R2004 on), in handle order.
std::string undumpedFacts(const OdDbDatabase& db, DwgVersion version = DwgVersion::R2018) {
  std::map<uint64_t, std::string> byHandle;
  auto handle = [](OdDbObjectId id) { return id.isNull() ? uint64_t(0) : id.getHandle().value(); };
  for (const OdDbStub& slot : db.slots()) {
    std::ostringstream out;
    out.precision(17);
    struct Keep {
      std::map<uint64_t, std::string>& to;
      uint64_t h;
      std::ostringstream& out;
      ~Keep() {
        if (!out.str().empty()) to[h] = out.str();
      }
    } keep{byHandle, slot.handle.value(), out};
    if (auto t = OdDbMText::cast(slot.object); t && !t->m_columnGroups.empty() && version >= DwgVersion::R2018) {
      out << std::hex << slot.handle.value() << std::dec << " columns:";
      for (const OdDxfGroup& g : t->m_columnGroups) out << " " << g.code << "=" << g.integer << "/" << g.xyz[0];
      out << "\n";
    }
    if (auto h = OdDbHatch::cast(slot.object); h && h->m_gradient && version >= DwgVersion::R2004) {
      out << std::hex << slot.handle.value() << std::dec << " gradient " << h->m_gradientName << ":";
      for (size_t i = 0; i < h->m_gradientColors.size(); ++i)
        out << " " << (i < h->m_gradientShifts.size() ? h->m_gradientShifts[i] : double(i)) << "="
            << std::hex << h->m_gradientColors[i].color() << std::dec;
      out << "\n";
    }
    auto m = OdDbMLeader::cast(slot.object);
    if (!m) continue;
    out << std::hex << slot.handle.value() << std::dec << " style=" << handle(m->m_styleId) << " type=" << m->m_leaderType
        << " content=" << m->m_contentType << " landing=" << m->m_enableLanding << " dogleg=" << m->m_enableDogleg
        << " arrow=" << handle(m->m_arrowHeadId) << "/" << m->m_arrowSize << " height=" << m->m_textHeight
        << " gap=" << m->m_landingGap << " frame=" << m->m_textFrame << "\n lines:";
    for (const auto& line : m->m_leaderLines) {
      out << " [";
      for (const OdGePoint3d& p : line) out << " " << p.x << "," << p.y << "," << p.z;
      out << " ]";
    }
    // A dog-leg is stored as a unit direction and a length: its last digits may move.
    std::ostringstream doglegs;
    doglegs.precision(12);
    for (const OdGeVector3d& v : m->m_leaderDoglegs) doglegs << " " << v.x << "," << v.y << "," << v.z;
    out << "\n doglegs:" << doglegs.str() << "\n text=\"" << m->m_text << "\" " << handle(m->m_textStyleId) << " at "
        << m->m_textLocation.x << "," << m->m_textLocation.y << "," << m->m_textLocation.z << " dir " << m->m_textDirection.x
        << "," << m->m_textDirection.y << " width=" << m->m_textWidth << " attach=" << m->m_textAttachment
        << " flow=" << m->m_textFlow << "\n block=" << handle(m->m_blockContentId) << " at " << m->m_blockPosition.x << ","
        << m->m_blockPosition.y << "," << m->m_blockPosition.z << " scale " << m->m_blockScale.x << ","
        << m->m_blockScale.y << "," << m->m_blockScale.z << " rot " << m->m_blockRotation << " normal "
        << m->m_blockNormal.z << "\n labels:";
    for (const OdDbMLeader::BlockLabel& l : m->m_blockLabels)
      out << " " << handle(l.attdefId) << "=\"" << l.text << "\"/" << l.index << "/" << l.width;
    out << "\n";
  }
  std::string all;
  for (const auto& [h, facts] : byHandle) all += facts;
  return all;
}

class DwgWriteTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    odRegisterDxfCodec();
    odRegisterDwgCodec();
  }
  OdDbDatabasePtr read(const std::string& path) {
    OdStaticRxObject<OdDbHostAppServices> services;
    return services.readFile(OdString(path));
  }
};

// The named sections of a paged file as the container's reading side hands them on, without
// the container itself: what the reader makes of the sections the writer builds.
void readSections(OdDbDatabase& db, std::vector<DwgOutSection> sections, DwgVersion version, DwgReadReport& report) {
  DwgFile file;
  file.version = version;
  std::vector<DwgSectionBuffer> named;
  for (DwgOutSection& s : sections) {
    if (s.name == "AcDb:AuxHeader" && s.bytes.size() > 6) file.maintenanceVersion = s.bytes[5] | (s.bytes[6] << 8);
    named.push_back({s.name, std::move(s.bytes), 0});
  }
  DwgSection map = adoptDwgNamedSections(file, named);
  readDwgClasses2004(file);
  readDwgObjectMap(file, map);
  dwgReadDatabase(db, file, nullptr, &report);
}

// Writes `path` in `version`, reads the copy back and compares the two models' dumps. The
// copy's own read must notice nothing: every checksum, sentinel and object it holds is whole.
// With `sectionsOnly` the paged versions' sections are read without their container.
void expectRoundTrip(OdDbDatabasePtr source, const std::string& path, DwgVersion version, bool sectionsOnly = false) {
  SCOPED_TRACE(path + " as " + dwgVersionId(version));
  DwgWriteReport written;
  OdDbDatabasePtr copy(new OdDbDatabase);
  DwgReadReport report;
  if (sectionsOnly) {
    std::vector<DwgOutSection> sections;
    ASSERT_NO_THROW(sections = dwgWriteSections(*source, version, nullptr, &written));
    ASSERT_NO_THROW(readSections(*copy, std::move(sections), version, report));
  } else {
    std::vector<uint8_t> bytes;
    ASSERT_NO_THROW(bytes = dwgWriteDatabase(*source, version, nullptr, &written));
    ASSERT_GT(bytes.size(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 6), dwgVersionId(version));
    ASSERT_NO_THROW(dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report));
  }
  for (const std::string& n : report.notices) ADD_FAILURE() << "the copy reads with a notice: " << n;
  for (const auto& [kind, count] : report.undecoded) ADD_FAILURE() << kind << " x" << count << " does not decode in the copy";
  // Every object written is read, and the handle seed lies above every handle.
  EXPECT_EQ(report.objectCount, written.objectCount);
  for (const OdDbStub& slot : copy->slots())
    if (slot.object) EXPECT_LT(slot.handle.value(), copy->handseed().value());

  std::set<std::string> leftOut;
  for (const auto& [kind, n] : written.leftOut) leftOut.insert(kind);
  bool trueColours = version >= DwgVersion::R2004;
  std::set<std::string> sourceVars;
  std::string a = comparable(dump(*source), leftOut, trueColours, nullptr, &sourceVars);
  std::string b = comparable(dump(*copy), leftOut, trueColours, &sourceVars, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(undumpedFacts(*source, version), undumpedFacts(*copy, version));
}

std::vector<std::string> corpus(const char* folder, const char* ext) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(DwgWriteTest, EveryCorpusDwgSavedAsR2000ReadsBackTheSame) {
  size_t n = 0;
  for (const std::string& path : corpus("../shared/corpus/dwg", ".dwg")) {
    OdDbDatabasePtr db;
    try {
      db = read(path);
    } catch (const OdError&) {
      continue;  // drawings older than R13 and the damaged one belong to other tests
    }
    expectRoundTrip(db, path, DwgVersion::R2000);
    ++n;
  }
  EXPECT_GE(n, 30u);
}

TEST_F(DwgWriteTest, EveryCorpusDxfSavedAsR2000ReadsBackTheSame) {
  size_t n = 0;
  for (const std::string& path : corpus("../shared/corpus/dxf", ".dxf")) {
    OdDbDatabasePtr db;
    try {
      db = read(path);
    } catch (const OdError&) {
      continue;
    }
    expectRoundTrip(db, path, DwgVersion::R2000);
    ++n;
  }
  EXPECT_GE(n, 25u);
}

// The sections of the 2004 and later versions, each with its own object streams (strings apart from
// R2007 on, the type as a short code and the handle stream's size from R2010 on), read back
// through the reader without the container.
TEST_F(DwgWriteTest, SectionsOfTheLaterVersionsReadBackTheSame) {
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_2004.dwg", "../shared/corpus/dwg/libredwg_example_2010.dwg",
                           "../shared/corpus/dwg/libredwg_example_2018.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1015.dwg",
                           "../shared/corpus/dxf/ezdxf_dxf_unicode.dxf", "../shared/corpus/dxf/ezdxf_colors.dxf",
                           // multileaders, MTEXT columns and gradients
                           "../shared/corpus/dwg/acadsharp_mleader.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",
                           "../shared/corpus/dwg/libredwg_2004_HatchG.dwg"})
    for (DwgVersion v : {DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018})
      expectRoundTrip(read(path), path, v, true);
}

// The paged versions go through the R2004 container writer.
TEST_F(DwgWriteTest, PagedVersionsReadBackTheSame) {
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_2004.dwg", "../shared/corpus/dwg/libredwg_example_2010.dwg",
                           "../shared/corpus/dwg/libredwg_example_2013.dwg", "../shared/corpus/dwg/libredwg_example_2018.dwg",
                           "../shared/corpus/dxf/ezdxf_dxf_unicode.dxf"})
    for (DwgVersion v : {DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018})
      expectRoundTrip(read(path), path, v);
}

// Objects of classes the model does not know are kept as proxies with the bytes the file held,
// and are written back byte for byte into the version they came from: from R2010 on that takes
// the size of their handle stream too, which the format stores beside the object's size. The
// same holds for a drawing read through recovery (the damaged corpus file included).
TEST_F(DwgWriteTest, ProxiesAreWrittenBackIntoTheirOwnVersionAsTheyCame) {
  struct Proxy {
    bool entity = false;
    std::string name;
    OdDxfGroupList groups;
  };
  auto proxies = [](const OdDbDatabase& db) {
    std::map<uint64_t, Proxy> out;
    for (const OdDbStub& slot : db.slots()) {
      if (!slot.object || !slot.object->isAProxy()) continue;
      if (auto e = OdDbProxyEntity::cast(slot.object))
        out[slot.handle.value()] = {true, e->m_originalDxfName, e->m_groups};
      else if (auto o = OdDbProxyObject::cast(slot.object))
        out[slot.handle.value()] = {false, o->m_originalDxfName, o->m_groups};
    }
    return out;
  };
  std::vector<std::string> paths(std::begin(kDwgR13To2000), std::end(kDwgR13To2000));
  paths.insert(paths.end(), std::begin(kDwg2004To2018), std::end(kDwg2004To2018));
  paths.push_back("../shared/corpus/dwg/libredwg_2013_gh44-error.dwg");
  int laterEntities = 0, laterObjects = 0, recovered = 0;
  for (const std::string& path : paths) {
    for (bool recover : {false, true}) {
      SCOPED_TRACE(path + (recover ? " (recovered)" : ""));
      std::vector<uint8_t> in = readBytes(path);
      OdDbDatabasePtr db(new OdDbDatabase);
      OdDbAuditInfo audit;
      try {
        if (recover) dwgRecoverDatabase(*db, in.data(), in.size(), &audit);
        else dwgReadDatabase(*db, in.data(), in.size());
      } catch (const OdError&) {
        continue;  // the damaged file reads through recovery only
      }
      DwgVersion v = dwgVersionOf(db->originalFileVersion());
      if (dwgWrittenVersion(v) != v) continue;  // saved in another version, where they cannot go
      std::map<uint64_t, Proxy> before = proxies(*db);
      if (before.empty()) continue;
      DwgWriteReport written;
      std::vector<uint8_t> bytes;
      ASSERT_NO_THROW(bytes = dwgWriteDatabase(*db, v, nullptr, &written));
      for (const auto& [h, p] : before) EXPECT_EQ(written.leftOut.count(p.name), 0u) << p.name << " left out";
      OdDbDatabasePtr copy(new OdDbDatabase);
      DwgReadReport report;
      ASSERT_NO_THROW(dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report));
      for (const std::string& n : report.notices) ADD_FAILURE() << "the copy reads with a notice: " << n;
      std::map<uint64_t, Proxy> after = proxies(*copy);
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [h, p] : before) {
        auto it = after.find(h);
        ASSERT_NE(it, after.end()) << "proxy " << std::hex << h << " is lost";
        EXPECT_EQ(it->second.entity, p.entity);
        EXPECT_EQ(it->second.name, p.name);
        ASSERT_EQ(it->second.groups.size(), p.groups.size());
        for (size_t k = 0; k < p.groups.size(); ++k) {
          EXPECT_EQ(it->second.groups[k].code, p.groups[k].code);
          EXPECT_EQ(it->second.groups[k].integer, p.groups[k].integer);
          EXPECT_TRUE(it->second.groups[k].text == p.groups[k].text) << "proxy " << std::hex << h << " group " << k;
        }
        if (v >= DwgVersion::R2010 && !recover) ++(p.entity ? laterEntities : laterObjects);
      }
      if (recover) ++recovered;
    }
  }
  EXPECT_GT(laterEntities, 0);
  EXPECT_GT(laterObjects, 0);
  EXPECT_GT(recovered, 0);
}

// What a proxy holds, as the reader's envelope parse of the file sees it: the common data, then
// the class data, the string stream and the handle stream as bits. The handle stream's padding
// (under a byte, so that the object ends on one) may differ between two framings.
struct ProxyBits {
  std::string common, data, strings, handles;
};
std::string bitsOf(DwgBitReader r, size_t end) {
  std::string out;
  while (r.position() < end && r.ok()) out += r.readB() ? '1' : '0';
  return out;
}
std::map<uint64_t, ProxyBits> proxyBits(const std::vector<uint8_t>& bytes, const std::set<uint64_t>& handles) {
  std::map<uint64_t, ProxyBits> out;
  DwgFile file = readDwgFile(bytes.data(), bytes.size());
  for (const DwgObjectLocation& l : file.objectMap) {
    if (!handles.count(l.handle)) continue;
    DwgObjectHead head;
    DwgObjectStreams st;
    std::string error;
    if (!readDwgObjectHead(file, l.offset, head, st, error)) {
      ADD_FAILURE() << "object " << std::hex << l.handle << ": " << error;
      continue;
    }
    std::ostringstream c;
    c << head.type << ' ' << head.handle << ' ' << head.isEntity << ' ' << head.graphics.size() << ' ' << head.owner << ' '
      << head.xdict << ' ' << head.entMode << ' ' << head.color.index << ' ' << head.color.rgb << ' '
      << head.linetypeScale << ' ' << head.linetypeFlags << ' ' << head.plotStyleFlags << ' ' << head.materialFlags
      << ' ' << head.shadowFlags << ' ' << head.invisible << ' ' << head.lineWeight << ' ' << head.layer << ' '
      << head.linetype << ' ' << head.material << ' ' << head.plotStyle;
    for (uint64_t r : head.reactors) c << " r" << r;
    for (const DwgEed& e : head.eed) c << " x" << e.appHandle << ':' << std::string(e.bytes.begin(), e.bytes.end());
    ProxyBits& p = out[l.handle];
    p.common = c.str() + head.graphics;
    p.data = bitsOf(st.data, st.data.endBit());
    p.strings = bitsOf(st.strings, st.strings.endBit());
    p.handles = bitsOf(st.handles, st.handles.endBit());
  }
  return out;
}
void expectSameProxy(const ProxyBits& a, const ProxyBits& b) {
  EXPECT_EQ(a.common, b.common);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.strings, b.strings);
  const std::string& shorter = a.handles.size() < b.handles.size() ? a.handles : b.handles;
  const std::string& longer = a.handles.size() < b.handles.size() ? b.handles : a.handles;
  EXPECT_LT(longer.size() - shorter.size(), 8u);
  EXPECT_EQ(longer.substr(0, shorter.size()), shorter);
  EXPECT_EQ(longer.find('1', shorter.size()), std::string::npos) << "handles beyond the padding";
}

// The same, but for the colour of a shape history moved into R2000, whose form changes there
// (ShapeHistoriesGoIntoR2000AsAutoCadWritesThem compares those objects' data with AutoCAD's).
void expectSameProxyBut2000Colour(ProxyBits before, ProxyBits after, const std::string& kind, DwgVersion target) {
  if (target < DwgVersion::R2004 && dwgobjects::isShapeHistoryWithColour(kind)) {
    EXPECT_LT(after.data.size(), before.data.size());
    before.data.clear();
    after.data.clear();
  }
  expectSameProxy(before, after);
}

// A corpus drawing of R2007 or later, read with its bytes and version; null for older ones.
OdDbDatabasePtr readR2007OrLater(const char* path, std::vector<uint8_t>& bytes, DwgVersion& source) {
  bytes = readBytes(path);
  OdDbDatabasePtr db(new OdDbDatabase);
  dwgReadDatabase(*db, bytes.data(), bytes.size());
  source = dwgVersionOf(db->originalFileVersion());
  return source < DwgVersion::R2007 ? OdDbDatabasePtr() : db;
}

// The proxies of a drawing that hold the object's bytes (others, such as SUN, hold DXF groups
// and are written from them), with their kinds.
std::map<uint64_t, std::string> rawProxies(const OdDbDatabase& db) {
  std::map<uint64_t, std::string> out;
  for (const OdDbStub& slot : db.slots()) {
    if (!slot.object || !slot.object->isAProxy()) continue;
    auto e = OdDbProxyEntity::cast(slot.object);
    const OdDxfGroupList& g = e ? e->m_groups : OdDbProxyObject::cast(slot.object)->m_groups;
    if (g.size() < 2 || g[0].code != 91 || g[1].code != 310) continue;
    out[slot.handle.value()] = e ? e->m_originalDxfName : OdDbProxyObject::cast(slot.object)->m_originalDxfName;
  }
  return out;
}
std::set<uint64_t> handlesOf(const std::map<uint64_t, std::string>& m) {
  std::set<uint64_t> out;
  for (const auto& [h, name] : m) out.insert(h);
  return out;
}

// Proxies of R2007 and later go into the other versions from R2010 on with their envelope
// framed anew (R2007 drawings are saved as R2010): what the common data says, the class data,
// the strings and the handles come back unchanged, and the copy reads without a notice. A kind
// whose own data changes form between the two versions is left out, with the reason; from
// R2007 to R2010 that is the visual style alone. Into R2004 and R2000 go the objects whose data
// reads no strings, of the kinds known to keep their form there; the others say why not.
TEST_F(DwgWriteTest, ProxiesOfR2007AndLaterMoveIntoTheOtherLaterVersions) {
  int moved = 0, fromR2007 = 0, intoR2004 = 0, intoR2000 = 0;
  for (const char* path : kDwg2004To2018) {
    std::vector<uint8_t> in;
    DwgVersion source;
    OdDbDatabasePtr db = readR2007OrLater(path, in, source);
    if (!db) continue;
    const std::map<uint64_t, std::string> names = rawProxies(*db);
    if (names.empty()) continue;
    std::map<uint64_t, ProxyBits> before = proxyBits(in, handlesOf(names));
    ASSERT_EQ(before.size(), names.size()) << path;
    for (DwgVersion target : {DwgVersion::R2000, DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018}) {
      if (target == source) continue;
      SCOPED_TRACE(std::string(path) + " as " + dwgVersionId(target));
      DwgWriteReport written;
      std::vector<uint8_t> bytes;
      ASSERT_NO_THROW(bytes = dwgWriteDatabase(*db, target, nullptr, &written));
      std::set<uint64_t> kept = handlesOf(names);
      static const std::regex kLeftOut("object ([0-9A-F]+) \\((.*)\\) is a proxy (.*); it is left out of the file");
      for (const std::string& n : written.notices) {
        std::smatch m;
        if (!std::regex_match(n, m, kLeftOut)) continue;
        if (target >= DwgVersion::R2010) {
          EXPECT_NE(m[3].str().find(": its data changes form at R20"), std::string::npos) << n;
        } else {
          static const std::regex kBackward(".*: (its strings lie in a stream of their own, which versions before R2007 do not have|"
                                            "its data changes form at R20(13|18)|its data is not known to keep its form in R200[04]|"
                                            "its extended data holds text in the form of R2007 and later|"
                                            "its strings are not plain ASCII text, or do not fill their stream)");
          EXPECT_TRUE(std::regex_match(m[3].str(), kBackward)) << n;
        }
        if (source == DwgVersion::R2007 && target == DwgVersion::R2010) EXPECT_EQ(m[2].str(), "VISUALSTYLE") << n;
        kept.erase(std::stoull(m[1].str(), nullptr, 16));
      }
      OdDbDatabasePtr copy(new OdDbDatabase);
      DwgReadReport report;
      ASSERT_NO_THROW(dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report));
      for (const std::string& n : report.notices) ADD_FAILURE() << "the copy reads with a notice: " << n;
      std::map<uint64_t, ProxyBits> after = proxyBits(bytes, kept);
      ASSERT_EQ(after.size(), kept.size());
      for (uint64_t h : kept) {
        SCOPED_TRACE(names.at(h));
        OdDbObjectPtr o = copy->getOdDbObjectId(OdDbHandle(h)).openObject();
        ASSERT_TRUE(o && o->isAProxy()) << std::hex << h;
        if (target < DwgVersion::R2007 && !before.at(h).strings.empty()) {
          // The strings close the data (MovedProxiesHoldWhatAutoCadWritesInThatVersion checks
          // their bits); the rest is the same.
          ProxyBits b = before.at(h), a = after.at(h);
          EXPECT_TRUE(a.strings.empty());
          ASSERT_GT(a.data.size(), b.data.size());
          a.data.resize(b.data.size());
          b.strings.clear();
          expectSameProxy(b, a);
        } else {
          expectSameProxyBut2000Colour(before.at(h), after.at(h), names.at(h), target);
        }
        ++moved;
        if (source == DwgVersion::R2007 && target == DwgVersion::R2010) ++fromR2007;
        if (target == DwgVersion::R2004) ++intoR2004;
        if (target == DwgVersion::R2000) ++intoR2000;
      }
    }
  }
  EXPECT_GT(fromR2007, 0);
  EXPECT_GT(moved, fromR2007);
  // (Every kind that goes into R2004 now goes into R2000 too, the shape histories among them.)
  EXPECT_GE(intoR2004, intoR2000);
  EXPECT_GT(intoR2000, 0);
}

// Writes `db`, read from `in` (a drawing of version `from`), as R2000: each proxy left out says
// why, the copy reads without a notice, and `check` is given each moved proxy's handle, kind and
// bits before and after. Gives how many were left out.
int expectProxiesMoveIntoR2000(
    const std::vector<uint8_t>& in, OdDbDatabase& db, const std::string& from,
    const std::function<void(uint64_t, const std::string&, const ProxyBits&, const ProxyBits&)>& check) {
  const std::map<uint64_t, std::string> names = rawProxies(db);
  std::map<uint64_t, ProxyBits> before = proxyBits(in, handlesOf(names));
  DwgWriteReport written;
  std::vector<uint8_t> bytes = dwgWriteDatabase(db, DwgVersion::R2000, nullptr, &written);
  std::set<uint64_t> kept = handlesOf(names);
  const std::regex leftOut("object ([0-9A-F]+) \\((.*)\\) is a proxy of " + from + " that cannot go into R2000: "
                           "(its data is not known to keep its form in R2000|its envelope differs between " + from +
                           " and R2000); it is left out of the file");
  int refused = 0;
  for (const std::string& n : written.notices) {
    std::smatch m;
    if (n.find("is a proxy") == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(n, m, leftOut)) << n;
    if (m.size() > 1) kept.erase(std::stoull(m[1].str(), nullptr, 16));
    ++refused;
  }
  OdDbDatabasePtr copy(new OdDbDatabase);
  DwgReadReport report;
  EXPECT_NO_THROW(dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report));
  for (const std::string& n : report.notices) ADD_FAILURE() << "the copy reads with a notice: " << n;
  std::map<uint64_t, ProxyBits> after = proxyBits(bytes, kept);
  EXPECT_EQ(after.size(), kept.size());
  for (const auto& [h, bits] : after) {
    SCOPED_TRACE(names.at(h));
    check(h, names.at(h), before.at(h), bits);
  }
  return refused;
}

// The corpus drawings of R14 and R2004 hold no proxy of a kind whose form R2000 is not known to
// keep (the lights, which were, are read whole): a copy of one of their proxy objects under a
// name of no known kind is added to a drawing that has one, for the writer to refuse.
void addProxyOfUnknownKind(OdDbDatabase& db) {
  uint64_t last = 0;
  OdDbProxyObject* source = nullptr;
  for (const OdDbStub& slot : db.slots()) {
    last = std::max(last, slot.handle.value());
    auto p = OdDbProxyObject::cast(slot.object);
    if (!source && p && p->m_groups.size() >= 2 && p->m_groups[0].code == 91 && p->m_groups[1].code == 310) source = p.get();
  }
  if (!source) return;
  auto copy = OdDbProxyObject::createObject();
  copy->m_originalDxfName = "QX_KIND_OF_NO_KNOWN_FORM";
  copy->m_originalClassName = source->m_originalClassName;
  copy->m_groups = source->m_groups;
  db.addOdDbObject(copy.get(), source->ownerId(), OdDbHandle(last + 1));
}

// Proxies of R2004 go into R2000 where their kind keeps its form there: the copy reads without
// a notice, and what each moved proxy holds (common data, class data with its strings, handles)
// comes back unchanged. The others say why not.
TEST_F(DwgWriteTest, ProxiesOfR2004MoveIntoR2000WhereTheirKindKeepsItsForm) {
  int moved = 0, refused = 0;
  for (const char* path : kDwg2004To2018) {
    std::vector<uint8_t> in = readBytes(path);
    OdDbDatabasePtr db(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    if (dwgVersionOf(db->originalFileVersion()) != DwgVersion::R2004) continue;
    SCOPED_TRACE(path);
    addProxyOfUnknownKind(*db);
    refused += expectProxiesMoveIntoR2000(in, *db, "R2004",
                                          [&](uint64_t, const std::string& kind, const ProxyBits& before, const ProxyBits& after) {
                                            expectSameProxyBut2000Colour(before, after, kind, DwgVersion::R2000);
                                            ++moved;
                                          });
  }
  EXPECT_GT(moved, 0);
  EXPECT_GT(refused, 0);
}

// Proxies of R14 go into R2000 where their kind keeps its form there, with the data size moved
// to where R2000 holds it: the copy reads without a notice, and each moved proxy holds what it
// held (common data, class data, handles). The others say why not.
TEST_F(DwgWriteTest, ProxiesOfR14MoveIntoR2000WhereTheirKindKeepsItsForm) {
  int moved = 0, refused = 0;
  for (const char* path : {"../shared/corpus/dwg/libredwg_example_r14.dwg", "../shared/corpus/dwg/acadsharp_sample_AC1014.dwg"}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> in = readBytes(path);
    OdDbDatabasePtr db(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    ASSERT_EQ(dwgVersionOf(db->originalFileVersion()), DwgVersion::R14);
    addProxyOfUnknownKind(*db);
    refused += expectProxiesMoveIntoR2000(in, *db, "R14", [&](uint64_t h, const std::string& kind, const ProxyBits& before,
                                                              const ProxyBits& after) {
      expectSameProxy(before, after);
      ++moved;
      // Cut short or with bits flipped, as a damaged file leaves it, the object frames or says
      // why not, and the frame never reads past its bytes.
      const std::string& raw = OdDbProxyObject::cast(db->getOdDbObjectId(OdDbHandle(h)).openObject().get())->m_groups[1].text;
      for (size_t cut : {size_t(0), size_t(1), size_t(3), raw.size() / 2, raw.size()}) {
        for (size_t flip : {size_t(0), size_t(5), size_t(20), size_t(40)}) {
          DwgFramedObject damaged, out;
          damaged.bytes = raw.substr(0, cut);
          if (flip < damaged.bytes.size() * 8) damaged.bytes[flip / 8] = char(damaged.bytes[flip / 8] ^ (0x80 >> (flip % 8)));
          if (dwgReframeObject(damaged, DwgVersion::R14, DwgVersion::R2000, false, kind, out).empty())
            EXPECT_LE(out.dataBits, out.bytes.size() * 8);
        }
      }
    });
  }
  EXPECT_GT(moved, 10);
  EXPECT_GT(refused, 0);
}

// Framing runs on what damaged files of R14, R2000 and R2004 leave too: every proxy of those
// corpus files, cut short and with bits flipped, either frames into the other versions or gives
// a reason, and never reads past its bytes.
TEST_F(DwgWriteTest, OlderProxiesCutShortOrFlippedFrameOrSayWhyNot) {
  int framed = 0, refused = 0;
  for (const char* name : {"libredwg_example_r14.dwg", "libredwg_example_2000.dwg", "libredwg_example_2004.dwg",
                           "acadsharp_sample_AC1014.dwg", "acadsharp_sample_AC1015.dwg", "acadsharp_sample_AC1018.dwg"}) {
    std::vector<uint8_t> in = readBytes(std::string("../shared/corpus/dwg/") + name);
    OdDbDatabasePtr db(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    const DwgVersion source = dwgVersionOf(db->originalFileVersion());
    for (const auto& [h, kind] : rawProxies(*db)) {
      OdDbObjectPtr o = db->getOdDbObjectId(OdDbHandle(h)).openObject();
      auto e = OdDbProxyEntity::cast(o.get());
      const std::string& raw = (e ? e->m_groups : OdDbProxyObject::cast(o.get())->m_groups)[1].text;
      for (size_t cut : {size_t(0), size_t(1), size_t(3), raw.size() / 2, raw.size()}) {
        for (size_t flip : {size_t(0), size_t(5), size_t(20), size_t(40)}) {
          DwgFramedObject damaged, out;
          damaged.bytes = raw.substr(0, cut);
          if (flip < damaged.bytes.size() * 8) damaged.bytes[flip / 8] = char(damaged.bytes[flip / 8] ^ (0x80 >> (flip % 8)));
          for (DwgVersion target : {DwgVersion::R2000, DwgVersion::R2004, DwgVersion::R2010, DwgVersion::R2018}) {
            if (target == source) continue;
            if (dwgReframeObject(damaged, source, target, e != nullptr, kind, out).empty()) {
              ++framed;
              EXPECT_LE(out.dataBits, out.bytes.size() * 8);
            } else {
              ++refused;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(framed, 0);
  EXPECT_GT(refused, 0);
}

// The corpus holds two drawings that AutoCAD saved in each version from R2007 on (one of them
// from R2000 on). A proxy our writer moves from one version into another holds the data and
// strings that AutoCAD's own file of that version holds for the object (the handles may differ
// between the saves).
TEST_F(DwgWriteTest, MovedProxiesHoldWhatAutoCadWritesInThatVersion) {
  const char* pairs[][2] = {
      {"libredwg_example_2007.dwg", "libredwg_example_2010.dwg"},
      {"libredwg_example_2013.dwg", "libredwg_example_2018.dwg"},
      {"acadsharp_sample_AC1021.dwg", "acadsharp_sample_AC1024.dwg"},
      {"acadsharp_sample_AC1024.dwg", "acadsharp_sample_AC1027.dwg"},
      {"acadsharp_sample_AC1027.dwg", "acadsharp_sample_AC1032.dwg"},
      {"libredwg_example_2007.dwg", "libredwg_example_2004.dwg"},
      {"libredwg_example_2007.dwg", "libredwg_example_2000.dwg"},
      {"acadsharp_sample_AC1021.dwg", "acadsharp_sample_AC1018.dwg"},
      {"acadsharp_sample_AC1024.dwg", "acadsharp_sample_AC1018.dwg"},
      {"acadsharp_sample_AC1032.dwg", "acadsharp_sample_AC1018.dwg"},
      {"acadsharp_sample_AC1021.dwg", "acadsharp_sample_AC1015.dwg"},
      {"acadsharp_sample_AC1018.dwg", "acadsharp_sample_AC1015.dwg"},
      {"libredwg_example_2004.dwg", "libredwg_example_2000.dwg"},
      {"libredwg_example_r14.dwg", "libredwg_example_2000.dwg"},
      {"acadsharp_sample_AC1014.dwg", "acadsharp_sample_AC1015.dwg"},
      {"libredwg_example_2000.dwg", "libredwg_example_2004.dwg"},
      {"libredwg_example_r14.dwg", "libredwg_example_2004.dwg"},
      {"acadsharp_sample_AC1015.dwg", "acadsharp_sample_AC1018.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    std::vector<uint8_t> in = readBytes(std::string("../shared/corpus/dwg/") + pair[0]);
    std::vector<uint8_t> theirs = readBytes(std::string("../shared/corpus/dwg/") + pair[1]);
    OdDbDatabasePtr db(new OdDbDatabase), other(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    dwgReadDatabase(*other, theirs.data(), theirs.size());
    const std::map<uint64_t, std::string> names = rawProxies(*db), otherNames = rawProxies(*other);
    std::set<uint64_t> common;
    for (const auto& [h, name] : names)
      if (otherNames.count(h) && otherNames.at(h) == name) common.insert(h);
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, dwgVersionOf(other->originalFileVersion()), nullptr, nullptr);
    std::map<uint64_t, ProxyBits> ours = proxyBits(bytes, common), autocad = proxyBits(theirs, common);
    size_t same = 0;
    for (const auto& [h, p] : ours) {
      SCOPED_TRACE(names.at(h));
      EXPECT_EQ(p.data, autocad.at(h).data);
      EXPECT_EQ(p.strings, autocad.at(h).strings);
      ++same;
    }
    // (The objects of dynamic blocks and their evaluation graphs are no longer proxies of bytes:
    // the next test compares them; a few other kinds remain.)
    EXPECT_GT(same, 1u);
  }
}

// The references of a handle stream's bits, each its code and value, up to the padding
// (fewer than 8 bits, which the two writers fill apart).
std::vector<std::pair<unsigned, uint64_t>> referencesIn(const std::string& bits) {
  std::vector<std::pair<unsigned, uint64_t>> out;
  size_t at = 0;
  auto take = [&](size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 2 + (bits[at++] == '1');
    return v;
  };
  while (bits.size() - at >= 8) {
    unsigned code = unsigned(take(4)), n = unsigned(take(4));
    if (bits.size() - at < 8u * n) break;
    out.emplace_back(code, take(8u * n));
  }
  return out;
}

// Saves `source` (a corpus path) in the version of AutoCAD's own file `theirs` of the same
// drawing, and compares the objects and entities of kinds kept as groups (proxies of a known
// kind) of AutoCAD's file that `pick` takes by DXF name and the source holds too with ours, bit
// for bit: common data, class data, strings and references. Gives how many it compared.
size_t expectObjectsAsAutoCadWritesThem(const char* source, const char* theirs,
                                        const std::function<bool(const std::string& dxfName)>& pick,
                                        DwgWriteReport* report = nullptr);
size_t expectObjectsAsAutoCadWritesThem(const OdDbDatabasePtr& db, const char* theirs,
                                        const std::function<bool(const std::string& dxfName)>& pick,
                                        DwgWriteReport* report = nullptr) {
  std::vector<uint8_t> autocadBytes = readBytes(std::string("../shared/corpus/") + theirs);
  OdDbDatabasePtr other(new OdDbDatabase);
  dwgReadDatabase(*other, autocadBytes.data(), autocadBytes.size());
  std::set<uint64_t> handles;
  for (const OdDbStub& slot : other->slots()) {
    auto p = OdDbProxyObject::cast(slot.object);
    auto e = OdDbProxyEntity::cast(slot.object);
    const std::string* name = p ? &p->m_originalDxfName : e ? &e->m_originalDxfName : nullptr;
    if (name && pick(*name) && !db->getOdDbObjectId(slot.handle).isNull()) handles.insert(slot.handle.value());
  }
  std::vector<uint8_t> bytes = dwgWriteDatabase(*db, dwgVersionOf(other->originalFileVersion()), nullptr, report);
  std::map<uint64_t, ProxyBits> ours = proxyBits(bytes, handles), autocad = proxyBits(autocadBytes, handles);
  EXPECT_EQ(ours.size(), handles.size());
  for (const auto& [h, p] : ours) {
    std::ostringstream name;
    name << "object " << std::hex << h;
    SCOPED_TRACE(name.str());
    const ProxyBits& a = autocad.at(h);
    // (The type, a class number, follows the order of the source's classes.)
    EXPECT_EQ(p.common.substr(p.common.find(' ')), a.common.substr(a.common.find(' ')));
    EXPECT_EQ(p.data, a.data);
    EXPECT_EQ(p.strings, a.strings);
    EXPECT_EQ(referencesIn(p.handles), referencesIn(a.handles));
  }
  return handles.size();
}
size_t expectObjectsAsAutoCadWritesThem(const char* source, const char* theirs,
                                        const std::function<bool(const std::string& dxfName)>& pick,
                                        DwgWriteReport* report) {
  OdStaticRxObject<OdDbHostAppServices> services;
  return expectObjectsAsAutoCadWritesThem(services.readFile(OdString(std::string("../shared/corpus/") + source)), theirs,
                                          pick, report);
}

// The nodes of shape histories move between the versions before R2007 and after it, both ways,
// with their colour in the form of the version they go into: each holds the data and references
// AutoCAD's own file of the drawing in that version holds for it, and the copy reads without a
// notice.
TEST_F(DwgWriteTest, ShapeHistoriesMoveBetweenVersionsAsAutoCadWritesThem) {
  static const std::set<std::string> kKinds = {"ACSH_BOX_CLASS", "ACSH_EXTRUSION_CLASS", "ACSH_SWEEP_CLASS"};
  const char* pairs[][2] = {
      {"acadsharp_sample_AC1018.dwg", "acadsharp_sample_AC1015.dwg"},
      {"acadsharp_sample_AC1024.dwg", "acadsharp_sample_AC1015.dwg"},
      {"acadsharp_sample_AC1032.dwg", "acadsharp_sample_AC1015.dwg"},
      {"libredwg_example_2004.dwg", "libredwg_example_2000.dwg"},
      {"libredwg_example_2007.dwg", "libredwg_example_2000.dwg"},
      {"libredwg_example_2018.dwg", "libredwg_example_2000.dwg"},
      {"acadsharp_sample_AC1015.dwg", "acadsharp_sample_AC1018.dwg"},
      {"acadsharp_sample_AC1014.dwg", "acadsharp_sample_AC1024.dwg"},
      {"acadsharp_sample_AC1015.dwg", "acadsharp_sample_AC1027.dwg"},
      {"acadsharp_sample_AC1018.dwg", "acadsharp_sample_AC1032.dwg"},
      {"libredwg_example_r14.dwg", "libredwg_example_2018.dwg"},
      {"libredwg_example_2000.dwg", "libredwg_example_2010.dwg"},
      {"libredwg_example_2004.dwg", "libredwg_example_2013.dwg"},
  };
  std::set<std::string> seen;
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    std::vector<uint8_t> in = readBytes(std::string("../shared/corpus/dwg/") + pair[0]);
    std::vector<uint8_t> theirs = readBytes(std::string("../shared/corpus/dwg/") + pair[1]);
    OdDbDatabasePtr db(new OdDbDatabase), other(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    dwgReadDatabase(*other, theirs.data(), theirs.size());
    std::set<uint64_t> handles;
    for (const auto& [h, name] : rawProxies(*other))
      if (kKinds.count(name)) {
        handles.insert(h);
        seen.insert(name);
      }
    ASSERT_FALSE(handles.empty());
    DwgWriteReport written;
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, dwgVersionOf(other->originalFileVersion()), nullptr, &written);
    for (const auto& [kind, n] : written.leftOut) EXPECT_EQ(kKinds.count(kind), 0u) << kind;
    OdDbDatabasePtr copy(new OdDbDatabase);
    DwgReadReport report;
    ASSERT_NO_THROW(dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &report));
    for (const std::string& n : report.notices) ADD_FAILURE() << "the copy reads with a notice: " << n;
    std::map<uint64_t, ProxyBits> ours = proxyBits(bytes, handles), autocad = proxyBits(theirs, handles);
    ASSERT_EQ(ours.size(), handles.size());
    for (const auto& [h, p] : ours) {
      EXPECT_EQ(p.data, autocad.at(h).data) << std::hex << h;
      EXPECT_EQ(p.strings, autocad.at(h).strings) << std::hex << h;
      EXPECT_EQ(referencesIn(p.handles), referencesIn(autocad.at(h).handles)) << std::hex << h;
    }
  }
  EXPECT_EQ(seen, kKinds);
}

// The history that owns a solid's shapes is read whole from every corpus DWG, and written from
// a DWG or a DXF of the drawing in the version of one of AutoCAD's own files of it, it holds
// the bits AutoCAD's object holds there (but the type, a class number in the source's order).
TEST_F(DwgWriteTest, ShapeHistoryIsReadWholeAndHoldsWhatAutoCadWritesInEachVersion) {
  size_t whole = 0;
  for (const auto& entry : std::filesystem::directory_iterator("../shared/corpus/dwg")) {
    if (entry.path().extension() != ".dwg") continue;
    std::vector<uint8_t> in = readBytes(entry.path().string());
    const std::string id = in.size() < 6 ? std::string() : std::string(in.begin(), in.begin() + 6);
    if (id < "AC1012" || id > "AC1032") continue;  // R13 and later
    OdDbDatabasePtr db(new OdDbDatabase);
    dwgReadDatabase(*db, in.data(), in.size());
    for (const auto& [h, name] : rawProxies(*db)) EXPECT_NE(name, "ACSH_HISTORY_CLASS") << entry.path() << std::hex << ' ' << h;
    for (const OdDbStub& slot : db->slots())
      if (auto p = OdDbProxyObject::cast(slot.object); p && p->m_originalDxfName == "ACSH_HISTORY_CLASS") ++whole;
  }
  EXPECT_GE(whole, 10u);
  const char* pairs[][2] = {
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1015.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1018.dwg"},
      {"dxf/acadsharp_sample_AC1027_ascii.dxf", "dwg/acadsharp_sample_AC1024.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1027.dwg"},
      {"dxf/acadsharp_sample_AC1027_ascii.dxf", "dwg/acadsharp_sample_AC1032.dwg"},
      {"dwg/acadsharp_sample_AC1014.dwg", "dwg/acadsharp_sample_AC1032.dwg"},
      {"dwg/libredwg_example_2018.dwg", "dwg/libredwg_example_2000.dwg"},
      {"dwg/libredwg_example_r14.dwg", "dwg/libredwg_example_2013.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    DwgWriteReport written;
    size_t compared = expectObjectsAsAutoCadWritesThem(
        pair[0], pair[1], [](const std::string& name) { return name == "ACSH_HISTORY_CLASS"; }, &written);
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(written.leftOut.count("ACSH_HISTORY_CLASS"), 0u);
  }
}

// The colour of a shape history: R2000 holds an index, so a colour by layer, by block or of an
// index goes in as that index, and a true colour or a named one keeps the object out.
TEST(DwgModelerHistoryTest, ColoursChangeFormAtR2004OrKeepTheObjectOut) {
  struct Case {
    uint32_t rgb;
    uint8_t flags;
    int index;
  } cases[] = {
      {0xC0000000u, 0, 256}, {0xC1000000u, 0, 0}, {0xC3000005u, 0, 5},
      {0xC2102030u, 0, -1},  {0xC3000005u, 1, -1}, {0x00000000u, 0, -1},
  };
  for (const Case& c : cases) {
    DwgColor colour;
    colour.rgb = c.rgb;
    colour.flags = c.flags;
    EXPECT_EQ(dwgobjects::shapeHistoryIndexOf(colour), c.index) << std::hex << c.rgb << ' ' << int(c.flags);
  }
  // The other way only by layer and by block go in, the one form of each the later versions have.
  EXPECT_EQ(dwgobjects::shapeHistoryColourValueOf(256), 0xC0000000u);
  EXPECT_EQ(dwgobjects::shapeHistoryColourValueOf(0), 0xC1000000u);
  EXPECT_EQ(dwgobjects::shapeHistoryColourValueOf(5), 0u);
}


// The objects of dynamic blocks and their evaluation graphs are written from their groups in
// every version. Saved from
// the sample drawing's R14 or R2018 DWG, or from its binary DXF copies (the text copies print
// fewer digits than the objects hold), in the version of one of
// AutoCAD's own files of the drawing, each holds the bits AutoCAD's object holds there: common
// data, class data, strings and references.
TEST_F(DwgWriteTest, DynamicBlockObjectsHoldWhatAutoCadWritesInThatVersion) {
  static const std::set<std::string> kKinds = {
      "BLOCKVISIBILITYPARAMETER", "BLOCKVISIBILITYGRIP", "BLOCKLINEARPARAMETER", "BLOCKLINEARGRIP",
      "BLOCKSCALEACTION", "BLOCKGRIPLOCATIONCOMPONENT", "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION",
      "ACDB_BLOCKREPRESENTATION_DATA", "ACAD_EVALUATION_GRAPH"};
  const char* pairs[][2] = {
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1015.dwg"},
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1018.dwg"},
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1024.dwg"},
      {"dwg/acadsharp_sample_AC1014.dwg", "dwg/acadsharp_sample_AC1027.dwg"},
      {"dwg/acadsharp_sample_AC1014.dwg", "dwg/acadsharp_sample_AC1015.dwg"},
      {"dxf/acadsharp_sample_AC1018_binary.dxf", "dwg/acadsharp_sample_AC1018.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1032.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    size_t compared = expectObjectsAsAutoCadWritesThem(
        pair[0], pair[1], [](const std::string& name) { return kKinds.count(name) != 0; });
    EXPECT_GE(compared, 16u);  // the DXF copies of R2000 and R2004 lack two graphs
  }
}

// A drawing's two sub-entity managers change form at R2013 (the plain one's indices move into
// the associative one). Saved across it from AutoCAD's file or DXF copy of the sample drawing,
// both hold the bits AutoCAD's own objects hold in that version.
TEST_F(DwgWriteTest, SubentManagersMovedAcrossR2013HoldWhatAutoCadWritesInThatVersion) {
  const char* pairs[][2] = {
      {"dwg/acadsharp_sample_AC1024.dwg", "dwg/acadsharp_sample_AC1027.dwg"},
      {"dwg/acadsharp_sample_AC1014.dwg", "dwg/acadsharp_sample_AC1032.dwg"},
      {"dxf/acadsharp_sample_AC1015_ascii.dxf", "dwg/acadsharp_sample_AC1027.dwg"},
      {"dwg/acadsharp_sample_AC1027.dwg", "dwg/acadsharp_sample_AC1015.dwg"},
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1024.dwg"},
      {"dxf/acadsharp_sample_AC1027_ascii.dxf", "dwg/acadsharp_sample_AC1018.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    DwgWriteReport report;
    size_t compared = expectObjectsAsAutoCadWritesThem(
        pair[0], pair[1],
        [](const std::string& name) { return name.find("PERSSUBENTMANAGER") != std::string::npos; },
        &report);
    EXPECT_EQ(compared, 2u);
    EXPECT_EQ(report.leftOut.count("ACDBPERSSUBENTMANAGER") + report.leftOut.count("ACDBASSOCPERSSUBENTMANAGER"), 0u);
  }
}

// The lights of a drawing AutoCAD saved in each version R13 to R2018. Each is read whole as a
// light entity of its groups (a proxy of none); saved from one version's file, or from our DXF
// of it, in the version of another of AutoCAD's files, it holds the bits AutoCAD's light holds
// there. (R2013 and earlier files hold extended data AutoCAD leaves out of R2018's, which the
// writer keeps as the source holds it: the pairs stay on one side of R2018. The R13 file is of
// another save, with another extension dictionary.) An angle whose degrees do not give back the
// file's radians is written as the file held it.
OdDbProxyEntity* lightOf(const OdDbDatabase& db) {
  OdDbProxyEntity* found = nullptr;
  for (const OdDbStub& slot : db.slots())
    if (auto e = OdDbProxyEntity::cast(slot.object); e && e->m_originalDxfName == "LIGHT") {
      EXPECT_EQ(found, nullptr) << "a second light";
      found = e.get();
    }
  return found;
}

TEST_F(DwgWriteTest, LightsAreReadWholeAndHoldWhatAutoCadWritesInEachVersion) {
  auto isLight = [](const std::string& name) { return name == "LIGHT"; };
  for (const char* v : {"r13", "r14", "2000", "2004", "2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(v);
    std::vector<uint8_t> in = readBytes(std::string("../shared/corpus/dwg/libredwg_example_") + v + ".dwg");
    OdDbDatabasePtr db(new OdDbDatabase);
    DwgReadReport report;
    dwgReadDatabase(*db, in.data(), in.size(), nullptr, &report);
    EXPECT_EQ(report.unmodelled.count("LIGHT") + report.dataLeftOver.count("LIGHT"), 0u);
    OdDbProxyEntity* light = lightOf(*db);
    ASSERT_NE(light, nullptr);
    ASSERT_FALSE(light->m_groups.empty());
    EXPECT_EQ(light->m_groups[0].text, "AcDbLight");
  }
  const char* pairs[][2] = {
      {"dwg/libredwg_example_r14.dwg", "dwg/libredwg_example_2000.dwg"},
      {"dwg/libredwg_example_2004.dwg", "dwg/libredwg_example_2000.dwg"},
      {"dwg/libredwg_example_2013.dwg", "dwg/libredwg_example_2000.dwg"},
      {"dwg/libredwg_example_r14.dwg", "dwg/libredwg_example_2004.dwg"},
      {"dwg/libredwg_example_2007.dwg", "dwg/libredwg_example_2004.dwg"},
      {"dwg/libredwg_example_2000.dwg", "dwg/libredwg_example_2010.dwg"},
      {"dwg/libredwg_example_r14.dwg", "dwg/libredwg_example_2013.dwg"},
      {"dwg/libredwg_example_2010.dwg", "dwg/libredwg_example_2013.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    DwgWriteReport written;
    EXPECT_EQ(expectObjectsAsAutoCadWritesThem(pair[0], pair[1], isLight, &written), 1u);
    EXPECT_EQ(written.leftOut.count("LIGHT"), 0u);
  }
  // Through DXF, which gives the light as its own entity with its angles in degrees.
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.readFile(OdString("../shared/corpus/dwg/libredwg_example_2004.dwg"));
  OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
  odDxfWriteDatabase(*db, *out, OdDb::vAC32);
  EXPECT_NE(out->buffer().find("\nLIGHT\n"), std::string::npos);
  OdDbDatabasePtr fromDxf(new OdDbDatabase);
  odDxfReadDatabase(*fromDxf, out->buffer());
  for (const char* theirs : {"dwg/libredwg_example_2000.dwg", "dwg/libredwg_example_2013.dwg"}) {
    SCOPED_TRACE(std::string("DXF into the version of ") + theirs);
    EXPECT_EQ(expectObjectsAsAutoCadWritesThem(fromDxf, theirs, isLight), 1u);
  }

  // 0.1 radians in degrees and back is 0.10000000000000002.
  OdDbProxyEntity* light = lightOf(*db);
  ASSERT_NE(light, nullptr);
  for (OdDxfGroup& g : light->m_groups)
    if (g.code == 50) {
      g.xyz[1] = 0.1;
      g.xyz[0] = 0.1 * (180.0 / 3.14159265358979323846);
    }
  for (DwgVersion v : {DwgVersion::R2000, DwgVersion::R2018}) {
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, v, nullptr, nullptr);
    OdDbDatabasePtr copy(new OdDbDatabase);
    dwgReadDatabase(*copy, bytes.data(), bytes.size());
    OdDbProxyEntity* back = lightOf(*copy);
    ASSERT_NE(back, nullptr);
    for (const OdDxfGroup& g : back->m_groups)
      if (g.code == 50) {
        EXPECT_EQ(g.xyz[1], 0.1) << dwgVersionName(v);
      }
  }
}

// The context data of annotative texts, saved from AutoCAD's file or binary DXF copy of the
// sample drawing in the version of another of AutoCAD's files of it (R2010 on), hold the bits
// AutoCAD's hold there.
TEST_F(DwgWriteTest, TextContextDataHoldWhatAutoCadWritesInEachVersion) {
  const char* pairs[][2] = {
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1024.dwg"},
      {"dwg/acadsharp_sample_AC1024.dwg", "dwg/acadsharp_sample_AC1032.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1024.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1027.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1032.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    DwgWriteReport written;
    EXPECT_EQ(expectObjectsAsAutoCadWritesThem(
                  pair[0], pair[1], [](const std::string& name) { return name == "ACDB_TEXTOBJECTCONTEXTDATA_CLASS"; },
                  &written),
              2u);
    EXPECT_EQ(written.leftOut.count("ACDB_TEXTOBJECTCONTEXTDATA_CLASS"), 0u);
  }
}

// AutoCAD leaves the context data of annotative texts out of R2000 and R2004 (its own files of
// the sample drawing in those versions hold none), and with them their entries in the
// dictionaries that own them. So does the writer: each such dictionary holds the bits AutoCAD's
// holds, with no reference to an object the file does not hold.
TEST_F(DwgWriteTest, DictionariesHoldNoEntriesOfObjectsLeftOut) {
  const char* pairs[][2] = {
      {"dwg/acadsharp_sample_AC1032.dwg", "dwg/acadsharp_sample_AC1015.dwg"},
      {"dwg/acadsharp_sample_AC1024.dwg", "dwg/acadsharp_sample_AC1018.dwg"},
      {"dxf/acadsharp_sample_AC1032_binary.dxf", "dwg/acadsharp_sample_AC1015.dwg"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " into the version of " + pair[1]);
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(std::string("../shared/corpus/") + pair[0]));
    std::set<uint64_t> owners;
    for (const OdDbStub& slot : db->slots())
      if (auto p = OdDbProxyObject::cast(slot.object); p && p->m_originalDxfName == "ACDB_TEXTOBJECTCONTEXTDATA_CLASS")
        owners.insert(p->ownerId().getHandle().value());
    ASSERT_EQ(owners.size(), 2u);
    std::vector<uint8_t> theirs = readBytes(std::string("../shared/corpus/") + pair[1]);
    DwgWriteReport written;
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, readDwgFile(theirs.data(), theirs.size()).version, nullptr, &written);
    EXPECT_EQ(written.leftOut.at("ACDB_TEXTOBJECTCONTEXTDATA_CLASS"), 2);
    std::map<uint64_t, ProxyBits> ours = proxyBits(bytes, owners), autocad = proxyBits(theirs, owners);
    ASSERT_EQ(ours.size(), 2u);
    for (const auto& [h, p] : ours) {
      SCOPED_TRACE(h);
      EXPECT_EQ(p.common, autocad.at(h).common);
      EXPECT_EQ(p.data, autocad.at(h).data);
      EXPECT_EQ(referencesIn(p.handles), referencesIn(autocad.at(h).handles));
    }
  }
}

// Framing runs on what damaged files leave: every corpus proxy of R2007 and later, cut short
// and with bits flipped, either frames (into a later version, R2004 or R2000) or gives a
// reason, and never reads past its bytes.
TEST_F(DwgWriteTest, ProxiesCutShortOrFlippedFrameOrSayWhyNot) {
  int framed = 0, refused = 0;
  for (const char* path : kDwg2004To2018) {
    std::vector<uint8_t> in;
    DwgVersion source;
    OdDbDatabasePtr db = readR2007OrLater(path, in, source);
    if (!db) continue;
    DwgVersion later = source == DwgVersion::R2018 ? DwgVersion::R2010 : DwgVersion::R2018;
    for (const auto& [h, name] : rawProxies(*db)) {
      OdDbObjectPtr o = db->getOdDbObjectId(OdDbHandle(h)).openObject();
      auto e = OdDbProxyEntity::cast(o.get());
      const OdDxfGroupList& g = e ? e->m_groups : OdDbProxyObject::cast(o.get())->m_groups;
      for (size_t cut : {size_t(0), size_t(1), size_t(3), g[1].text.size() / 2, g[1].text.size()}) {
        for (size_t flip : {size_t(0), size_t(5), size_t(9), size_t(40)}) {
          DwgFramedObject damaged, out;
          damaged.bytes = g[1].text.substr(0, cut);
          if (flip < damaged.bytes.size() * 8) damaged.bytes[flip / 8] = char(damaged.bytes[flip / 8] ^ (0x80 >> (flip % 8)));
          damaged.dataBits = g.size() > 2 ? uint64_t(g[2].integer) : 0;
          for (DwgVersion target : {later, DwgVersion::R2004, DwgVersion::R2000}) {
            std::string why = dwgReframeObject(damaged, source, target, e != nullptr, name, out);
            if (why.empty()) {
              ++framed;
              EXPECT_LE(out.dataBits, out.bytes.size() * 8);
            } else {
              ++refused;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(framed, 0);
  EXPECT_GT(refused, 0);
}

// A drawing that names a class twice (an AEC class in this corpus file) keeps both records:
// the written list has no gaps, so that a reader finding a class by its place in the list (the
// independent reader does) finds the multileader's class, which comes after them.
TEST_F(DwgWriteTest, ClassesKeepTheirPlacesWhenTheDrawingNamesOneTwice) {
  OdDbDatabasePtr db = read("../shared/corpus/dwg/libredwg_2013_gh44-error.dwg");
  for (DwgVersion v : {DwgVersion::R2000, DwgVersion::R2013}) {
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, v, nullptr, nullptr);
    DwgFile file = readDwgFile(bytes.data(), bytes.size());
    ASSERT_FALSE(file.classList.empty());
    bool multileader = false;
    for (size_t i = 0; i < file.classList.size(); ++i) {
      EXPECT_EQ(file.classList[i].number, int(500 + i)) << file.classList[i].dxfName;
      multileader = multileader || file.classList[i].dxfName == "MULTILEADER";
    }
    EXPECT_TRUE(multileader);
  }
}

TEST(DwgWrittenVersion, EachVersionIsSavedAsItselfOrTheNearestWrittenOne) {
  struct Case { DwgVersion wanted, written; };
  const Case kCases[] = {
      {DwgVersion::R13, DwgVersion::R2000},   {DwgVersion::R14, DwgVersion::R2000},
      {DwgVersion::R2000, DwgVersion::R2000}, {DwgVersion::R2004, DwgVersion::R2004},
      {DwgVersion::R2007, DwgVersion::R2010}, {DwgVersion::R2010, DwgVersion::R2010},
      {DwgVersion::R2013, DwgVersion::R2013}, {DwgVersion::R2018, DwgVersion::R2018},
      {DwgVersion::PreR13, DwgVersion::R2000},
  };
  for (const Case& c : kCases) EXPECT_EQ(dwgWrittenVersion(c.wanted), c.written) << dwgVersionName(c.wanted);
}

// A drawing made in memory: what the model lacks (the BLOCK and ENDBLK entities of its blocks)
// gets handles above the seed, a kind without a writer yet (SURFACE) is left out with an audit entry, and
// the rest comes back whole, non-ASCII text and extended data included.
TEST_F(DwgWriteTest, ANewDrawingGetsFreshHandlesAndLeavesOutWhatItCannotWrite) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  auto ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  ASSERT_TRUE(ms);
  auto line = OdDbLine::createObject();
  line->m_start = OdGePoint3d(1, 2, 0);
  line->m_end = OdGePoint3d(3, 4, 5);
  line->m_layerId = db->getLayerZeroId();
  line->m_color = OdCmColor::fromIndex(3);
  OdDbXDataApp app;
  app.appName = "ACAD";
  OdDxfGroup s;
  s.code = 1000;
  s.text = "Grüße";
  OdDxfGroup i;
  i.code = 1070;
  i.integer = -7;
  app.groups = {s, i};
  line->xdataAppsForWrite().push_back(app);
  OdDbObjectId lineId = ms->appendOdDbEntity(line.get());
  auto text = OdDbText::createObject();
  text->m_text = "Maße ± 0,5";
  text->m_height = 2.5;
  text->m_layerId = db->getLayerZeroId();
  text->m_styleId = db->getTextStyleStandardId();
  ms->appendOdDbEntity(text.get());
  auto leader = OdDbMLeader::createObject();
  leader->m_layerId = db->getLayerZeroId();
  leader->m_text = "Bohrung \u00d8 12";
  leader->m_leaderLines = {{{0, 0, 0}, {4, 3, 0}}};
  leader->m_leaderDoglegs = {{1, 0, 0}};
  ms->appendOdDbEntity(leader.get());
  auto surface = OdDbSurface::createObject();
  surface->m_layerId = db->getLayerZeroId();
  ms->appendOdDbEntity(surface.get());
  uint64_t seed = db->handseed().value();
  // A handle beyond what the object map's steps can hold (recovered damaged drawings have
  // them): that object is left out, and the seed stays below it.
  auto far = OdDbLine::createObject();
  far->m_layerId = db->getLayerZeroId();
  ms->m_entityIds.push_back(db->addOdDbObject(far.get(), db->getModelSpaceId(), OdDbHandle(uint64_t(1) << 63)));

  OdDbAuditInfo audit;
  DwgWriteReport report;
  std::vector<uint8_t> bytes = dwgWriteDatabase(*db, DwgVersion::R2000, &audit, &report);
  EXPECT_EQ(report.leftOut["SURFACE"], 1);
  EXPECT_EQ(report.leftOut.count("MULTILEADER"), 0u);
  EXPECT_EQ(report.leftOut["LINE"], 1);
  EXPECT_GE(audit.numErrors(), 1);

  DwgFile file = readDwgFile(bytes.data(), bytes.size());
  std::set<uint64_t> handles;
  for (const DwgObjectLocation& l : file.objectMap) handles.insert(l.handle);
  // Model and paper space each have a BLOCK and an ENDBLK entity the model does not hold.
  size_t above = 0;
  for (uint64_t h : handles) above += h >= seed;
  EXPECT_GE(above, 4u);

  OdDbDatabasePtr copy(new OdDbDatabase);
  DwgReadReport read;
  dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &read);
  EXPECT_TRUE(read.notices.empty()) << read.notices.front();
  EXPECT_GT(copy->handseed().value(), *handles.rbegin());
  auto back = OdDbLine::cast(copy->getOdDbObjectId(lineId.getHandle()).openObject().get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_end.z, 5.0);
  EXPECT_EQ(back->m_color.colorIndex(), 3);
  ASSERT_TRUE(back->xdataApps());
  ASSERT_EQ(back->xdataApps()->size(), 1u);
  EXPECT_EQ(back->xdataApps()->front().appName, "ACAD");
  ASSERT_EQ(back->xdataApps()->front().groups.size(), 2u);
  EXPECT_EQ(back->xdataApps()->front().groups[0].text, "Grüße");
  EXPECT_EQ(back->xdataApps()->front().groups[1].integer, -7);
  bool textFound = false;
  for (const OdDbStub& slot : copy->slots())
    if (auto t = OdDbText::cast(slot.object)) textFound = textFound || t->m_text == "Maße ± 0,5";
  EXPECT_TRUE(textFound);
  EXPECT_EQ(undumpedFacts(*db), undumpedFacts(*copy));
}

// An object the file header names cannot be left out: a file without it does not read. A
// recovered drawing whose handle seed lay near the object map's limit gave the records and
// dictionaries it made anew such handles; the file written did not read back.
TEST_F(DwgWriteTest, ADrawingWhoseHeaderObjectsLieBeyondTheObjectMapIsNotWritten) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  auto nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject().get());
  ASSERT_TRUE(nod);
  OdSmartPtr<OdDbDictionary> groups = OdDbDictionary::createObject();
  OdDbObjectId far = db->addOdDbObject(groups.get(), db->getNamedObjectsDictionaryId(), OdDbHandle((uint64_t(1) << 62) + 5));
  nod->setAtId("ACAD_GROUP", far);
  try {
    dwgWriteDatabase(*db, DwgVersion::R2000);
    ADD_FAILURE() << "written";
  } catch (const OdError& e) {
    EXPECT_NE(e.description().toUtf8().find("object 4000000000000005, which the file header names, has a handle the object map cannot hold"),
              std::string::npos) << e.description().toUtf8();
  }
}

}  // namespace
