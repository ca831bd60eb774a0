// The objects of a drawing in DWG form: each object's envelope (size, type, handle, extended
// data, reactors, extension dictionary, the common entity data), the symbol tables and their
// records, the non-entity objects the model holds, proxies as they came, and the header
// variables and classes that go with them.
#include "DwgWriteObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "DwgBitWriter.h"
#include "DwgCrc.h"
#include "DwgDecode.h"
#include "DwgDimstyleFields.h"
#include "DwgEntityWrite.h"
#include "DwgHeaderVars.h"
#include "DwgObjectFields.h"
#include "DwgObjects.h"
#include "DwgProxyFrame.h"
#include "DwgRenderFields.h"
#include "DwgWriter.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdError.h"

namespace {

using V = DwgVersion;

// Degrees in a radian. Dividing by it turns degrees into radians, as the multiline style does with
// its end angles: 90 / kDegrees is about 1.5708.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// A handle as notices show it: upper-case digits without a prefix. Sixteen digits and the closing
// NUL fit the buffer with room to spare.
std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

// A null id becomes 0, which the streams carry as a reference to nothing. As plan gives no object
// with handle 0 a kind, looking up H of a null id in m_kinds finds nothing, and callers need no
// null test of their own.
uint64_t H(OdDbObjectId id) { return id.isNull() ? 0 : uint64_t(id.getHandle()); }

// The object map steps from handle to handle in modular chars of at most nine bytes (63 bits);
// handles from here on (only damaged drawings have them) cannot be mapped.
constexpr uint64_t kHandleLimit = uint64_t(1) << 62;

// Appends the bits `src` holds.
void appendBits(DwgBitWriter& dst, const DwgBitWriter& src) {
  // Whole bytes go through writeRC, so `dst` may stand at any bit position. The last byte of `src`
  // holds its bits at the high end while writeBits is given them at the low end, hence the shift:
  // 13 bits are one byte and then five bits taken from b[1] >> 3.
  const std::vector<uint8_t>& b = src.bytes();
  size_t n = src.position();
  for (size_t i = 0; i < n / 8; ++i) dst.writeRC(b[i]);
  unsigned rest = unsigned(n % 8);
  if (rest) dst.writeBits(uint32_t(b[n / 8] >> (8 - rest)), rest);
}

// An object's streams put together: bits appended a byte at a time, shifted into place.
class BitJoin {
public:
  // Counted in bits. The byte vector is this number rounded up to whole bytes, and emit relies on
  // the difference when it works out the size of the handle stream with its padding.
  size_t position() const { return m_pos; }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  void append(const DwgBitWriter& src) {
    const std::vector<uint8_t>& b = src.bytes();
    size_t n = src.position();
    // The bits already used in the last byte. At position 10 the shift is 2, so a source byte FF
    // puts 3F into the last byte and opens a new one with C0. A shift of 0 needs the plain copy,
    // as there is then no partly filled byte to complete.
    unsigned shift = unsigned(m_pos & 7);
    size_t whole = n / 8;
    if (shift == 0) {
      m_bytes.insert(m_bytes.end(), b.begin(), b.begin() + long(whole));
    } else {
      for (size_t i = 0; i < whole; ++i) {
        m_bytes.back() |= uint8_t(b[i] >> shift);
        m_bytes.push_back(uint8_t(b[i] << (8 - shift)));
      }
    }
    m_pos += whole * 8;
    // The last bits, seven at most, go one by one. m_pos must have been moved past the whole bytes
    // first, because bit() takes its mask and its need for a new byte from it.
    for (size_t i = whole * 8; i < n; ++i) bit((b[i / 8] >> (7 - (i & 7))) & 1);
  }
  void bit(bool v) {
    // A byte is opened as zero when the position reaches a byte boundary, so bits that are not
    // written later stay 0 and pad the object to a whole byte.
    if ((m_pos & 7) == 0) m_bytes.push_back(0);
    if (v) m_bytes.back() |= uint8_t(0x80 >> (m_pos & 7));
    ++m_pos;
  }

private:
  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
};

// MS: the object's size, fifteen bits a little-endian word, the high bit saying more follow.
void putMS(std::vector<uint8_t>& out, uint32_t v) {
  // A size of 0x12345 does not fit fifteen bits: the first word holds 0x2345 with the high bit
  // set, bytes 45 A3, and the rest, 0x12345 >> 15 = 2, follows as 02 00. A size below 0x8000 takes
  // one word.
  for (;;) {
    if (v < 0x8000) {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
      return;
    }
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(((v >> 8) & 0x7F) | 0x80));
    v >>= 15;
  }
}

// One object as the object data holds it: the size, from R2010 on the handle stream's size in
// bits (an unsigned MC), the bytes, and the CRC over all of them.
void putObject(std::vector<uint8_t>& out, DwgVersion v, const uint8_t* bytes, size_t size, uint64_t handleBits) {
  // Remembers where this object starts, since `out` already holds the objects before it and the
  // CRC must cover this one alone, its size fields included.
  size_t at = out.size();
  putMS(out, uint32_t(size));
  if (v >= DwgVersion::R2010) {
    // Seven bits a byte, the low ones first, with the high bit saying that more follow: 300
    // becomes AC 02. Zero still takes one byte.
    for (;;) {
      if (handleBits < 0x80) {
        out.push_back(uint8_t(handleBits));
        break;
      }
      out.push_back(uint8_t((handleBits & 0x7F) | 0x80));
      handleBits >>= 7;
    }
  }
  out.insert(out.end(), bytes, bytes + size);
  // Taken after the size fields and the body are in place, from the seed 0xC0C1. The two CRC bytes
  // come after the range, low byte first, and the size in front does not count them.
  uint16_t crc = dwgCrc8(0xC0C1, out.data() + at, out.size() - at);
  out.push_back(uint8_t(crc));
  out.push_back(uint8_t(crc >> 8));
}

// A proxy the DWG reader made keeps the class number (91), the object's bytes after its size
// (310) and, when it came from R2010 or later, the bits before its handle stream (93).
const OdDxfGroupList& proxyGroups(const OdDbObject& o) {
  // Callers pass proxies only: anything that is not a proxy entity is taken for a proxy object,
  // and the cast is used without a test. The reference points into the object, so it lasts as long
  // as the object's groups are left alone.
  if (auto e = OdDbProxyEntity::cast(&o)) return e->m_groups;
  return OdDbProxyObject::cast(&o)->m_groups;
}
const std::string& proxyName(const OdDbObject& o) {
  if (auto e = OdDbProxyEntity::cast(&o)) return e->m_originalDxfName;
  return OdDbProxyObject::cast(&o)->m_originalDxfName;
}
// The size of the stored handle stream, or -1 when the groups are not the reader's raw form
// for a file of version `v`.
int64_t rawProxyHandleBits(const OdDxfGroupList& g, DwgVersion v) {
  // The order and the number of groups are checked as well as their codes, which is what lets
  // planProxy and encodeProxy use g[0], g[1] and g[2] by position afterwards.
  if (g.size() < 2 || g[0].code != 91 || g[1].code != 310 || g[1].text.empty()) return -1;
  const bool split = v >= DwgVersion::R2010;
  if (g.size() != (split ? 3u : 2u)) return -1;
  // Before R2010 the file does not store this size, so 0 only says that the form is right;
  // putObject does not write the value for those versions.
  if (!split) return 0;
  // The data bits may not exceed the stored bytes. With 100 bytes, 800 bits, and a group 93 of
  // 700, the handle stream has the last 100 bits.
  const int64_t bits = int64_t(g[1].text.size()) * 8;
  if (g[2].code != 93 || g[2].integer < 0 || g[2].integer > bits) return -1;
  return bits - g[2].integer;
}

// Text as UTF-16 code units (R2007+ strings of extended data, xrecords and line types).
std::u16string utf16Units(const std::string& utf8) {
  std::u16string units;
  for (wchar_t c : odUtf8ToWide(utf8)) {
    uint32_t cp = uint32_t(c);
    // Where wchar_t is wide enough to hold a code point above 0xFFFF, it is split into a surrogate
    // pair: U+1F600 leaves 0xF600 and gives D83D DE00. Where wchar_t has 16 bits the string is in
    // units already, and they pass through unchanged.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(char16_t(0xD800 | (cp >> 10)));
      units.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
    } else {
      units.push_back(char16_t(cp));
    }
  }
  return units;
}

// A string stream (R2007+) closes the data: the strings, their size in bits (in two shorts
// when it needs more than fifteen), and a bit saying there are any.
size_t stringTrailerBits(size_t bits) { return bits == 0 ? 1 : bits + 16 + (bits >= 0x8000 ? 16 : 0) + 1; }
// Must write exactly as many bits as stringTrailerBits counts, because emit and the section
// writers store that count ahead of the strings. An empty stream is a single 0 bit; otherwise
// strings, size and flag follow in that order, so the strings are found by going back from the
// flag at the end.
void appendStrings(DwgBitWriter& dst, const DwgBitWriter& strings) {
  size_t bits = strings.position();
  if (bits == 0) {
    dst.writeB(false);
    return;
  }
  appendBits(dst, strings);
  if (bits >= 0x8000) {
    // The high part goes first and the low part, marked by its top bit, next to the flag. For
    // 40000 bits the shorts are 1 and 7232 | 0x8000, and 1 * 32768 + 7232 gives 40000 again.
    dst.writeRS(int16_t(uint16_t(bits >> 15)));
    dst.writeRS(int16_t(uint16_t((bits & 0x7FFF) | 0x8000)));
  } else {
    dst.writeRS(int16_t(uint16_t(bits)));
  }
  dst.writeB(true);
}

// A class the writer declares for a kind without a fixed type.
struct ClassInfo { int kind; const char* dxf; const char* cpp; const char* app; bool entity; };
// Used when a drawing holds no class of the same DXF name; a class the drawing brings keeps its
// own strings. A kind from kDwgClassFirst on needs a row here, or classNumber returns 0 and the
// object gets no usable type. `entity` picks the item class id that classSection writes.
const ClassInfo kClassInfo[] = {
    {kDwgImage, "IMAGE", "AcDbRasterImage", "ISM", true},
    {kDwgWipeout, "WIPEOUT", "AcDbWipeout", "WipeOut", true},
    {kDwgTable, "ACAD_TABLE", "AcDbTable", "ObjectDBX Classes", true},
    {kDwgMesh, "MESH", "AcDbSubDMesh", "ObjectDBX Classes", true},
    {kDwgMLeader, "MULTILEADER", "AcDbMLeader", "ACDB_MLEADER_CLASS", true},
    {kDwgArcDimension, "ARC_DIMENSION", "AcDbArcDimension", "ObjectDBX Classes", true},
    {kDwgLargeRadialDimension, "LARGE_RADIAL_DIMENSION", "AcDbRadialDimensionLarge", "ObjectDBX Classes", true},
    {kDwgPdfUnderlay, "PDFUNDERLAY", "AcDbPdfReference", "ObjectDBX Classes", true},
    {kDwgDwfUnderlay, "DWFUNDERLAY", "AcDbDwfReference", "ObjectDBX Classes", true},
    {kDwgDgnUnderlay, "DGNUNDERLAY", "AcDbDgnReference", "ObjectDBX Classes", true},
    {kDwgDictionaryWdflt, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", false},
    {kDwgPlotSettings, "PLOTSETTINGS", "AcDbPlotSettings", "ObjectDBX Classes", false},
    {kDwgDictionaryVar, "DICTIONARYVAR", "AcDbDictionaryVar", "ObjectDBX Classes", false},
    {kDwgImageDef, "IMAGEDEF", "AcDbRasterImageDef", "ISM", false},
    {kDwgImageDefReactor, "IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", false},
    {kDwgRasterVariables, "RASTERVARIABLES", "AcDbRasterVariables", "ISM", false},
    {kDwgSortentsTable, "SORTENTSTABLE", "AcDbSortentsTable", "ObjectDBX Classes", false},
    {kDwgIdBuffer, "IDBUFFER", "AcDbIdBuffer", "ObjectDBX Classes", false},
    {kDwgScale, "SCALE", "AcDbScale", "ObjectDBX Classes", false},
    {kDwgMLeaderStyle, "MLEADERSTYLE", "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", false},
    {kDwgWipeoutVariables, "WIPEOUTVARIABLES", "AcDbWipeoutVariables", "WipeOut", false},
    {kDwgSun, "SUN", "AcDbSun", "SCENEOE", false},
    {kDwgLight, "LIGHT", "AcDbLight", "SCENEOE", true},
    {kDwgTextObjectContextData, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "AcDbTextObjectContextData", "ObjectDBX Classes", false},
    {kDwgSpatialFilter, "SPATIAL_FILTER", "AcDbSpatialFilter", "ObjectDBX Classes", false},
    {kDwgField, "FIELD", "AcDbField", "ObjectDBX Classes", false},
    {kDwgFieldList, "FIELDLIST", "AcDbFieldList", "ObjectDBX Classes", false},
    {kDwgDbColor, "DBCOLOR", "AcDbColor", "ObjectDBX Classes", false},
    {kDwgTableStyle, "TABLESTYLE", "AcDbTableStyle", "ObjectDBX Classes", false},
    {kDwgVisualStyle, "VISUALSTYLE", "AcDbVisualStyle", "ObjectDBX Classes", false},
    {kDwgMaterial, "MATERIAL", "AcDbMaterial", "ObjectDBX Classes", false},
    {kDwgCellStyleMap, "CELLSTYLEMAP", "AcDbCellStyleMap", "ObjectDBX Classes", false},
    {kDwgTableGeometry, "TABLEGEOMETRY", "AcDbTableGeometry", "ObjectDBX Classes", false},
    {kDwgSectionViewStyle, "ACDBSECTIONVIEWSTYLE", "AcDbSectionViewStyle", "ObjectDBX Classes", false},
    {kDwgDetailViewStyle, "ACDBDETAILVIEWSTYLE", "AcDbDetailViewStyle", "ObjectDBX Classes", false},
    {kDwgPersSubentManager, "ACDBPERSSUBENTMANAGER", "AcDbPersSubentManager", "AcDbPersSubentManager", false},
    {kDwgAssocPersSubentManager, "ACDBASSOCPERSSUBENTMANAGER", "AcDbAssocPersSubentManager", "ObjectDBX Classes", false},
    {kDwgDimAssoc, "DIMASSOC", "AcDbDimAssoc", "AcDbDimAssoc|Product Desc:     AcDim ARX App For Dimension|Company:          Autodesk, Inc.|WEB Address:      www.autodesk.com", false},
    {kDwgTableContent, "TABLECONTENT", "AcDbTableContent", "ObjectDBX Classes", false},
    {kDwgDataTable, "DATATABLE", "AcDbDataTable", "ObjectDBX Classes", false},
    {kDwgMentalRayRenderSettings, "MENTALRAYRENDERSETTINGS", "AcDbMentalRayRenderSettings", "SCENEOE", false},
    {kDwgRapidRtRenderSettings, "RAPIDRTRENDERSETTINGS", "AcDbRapidRTRenderSettings", "ObjectDBX Classes", false},
    {kDwgBlockVisibilityParameter, "BLOCKVISIBILITYPARAMETER", "AcDbBlockVisibilityParameter", "ObjectDBX Classes", false},
    {kDwgBlockVisibilityGrip, "BLOCKVISIBILITYGRIP", "AcDbBlockVisibilityGrip", "ObjectDBX Classes", false},
    {kDwgBlockLinearParameter, "BLOCKLINEARPARAMETER", "AcDbBlockLinearParameter", "ObjectDBX Classes", false},
    {kDwgBlockLinearGrip, "BLOCKLINEARGRIP", "AcDbBlockLinearGrip", "ObjectDBX Classes", false},
    {kDwgBlockScaleAction, "BLOCKSCALEACTION", "AcDbBlockScaleAction", "ObjectDBX Classes", false},
    {kDwgBlockGripLocation, "BLOCKGRIPLOCATIONCOMPONENT", "AcDbBlockGripExpr", "ObjectDBX Classes", false},
    {kDwgBlockPurgePreventer, "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "AcDbDynamicBlockPurgePreventer", "ObjectDBX Classes", false},
    {kDwgBlockRepresentation, "ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData", "ObjectDBX Classes", false},
    {kDwgEvalGraph, "ACAD_EVALUATION_GRAPH", "AcDbEvalGraph", "ObjectDBX Classes", false},
    {kDwgShHistory, "ACSH_HISTORY_CLASS", "AcDbShHistory", "ObjectDBX Classes", false},
    {kDwgPdfDefinition, "PDFDEFINITION", "AcDbPdfDefinition", "ObjectDBX Classes", false},
    {kDwgDwfDefinition, "DWFDEFINITION", "AcDbDwfDefinition", "ObjectDBX Classes", false},
    {kDwgDgnDefinition, "DGNDEFINITION", "AcDbDgnDefinition", "ObjectDBX Classes", false},
};
// Finds the row of a kind by a plain search; null for a kind that is not in the table. The pointer
// stays valid, as the table is constant.
const ClassInfo* classInfo(int kind) {
  for (const ClassInfo& c : kClassInfo)
    if (c.kind == kind) return &c;
  return nullptr;
}

// The kind a non-entity object is written as; 0 when it has no writer.
int objectKind(const OdDbObject& o) {
  // Compares the object's exact class, not its ancestry. A dictionary with a default is also a
  // dictionary, and a layout is also plot settings, so a test that accepts derived classes would
  // depend on the order of the rows and could pick the base kind. A class without a row gives 0,
  // and plan then tries the render kinds.
  const OdRxClass* c = o.isA();
  struct Kind { const OdRxClass* cls; int kind; };
  static const Kind kKinds[] = {
      {OdDbBlockTable::desc(), kDwgBlockControl}, {OdDbLayerTable::desc(), kDwgLayerControl},
      {OdDbTextStyleTable::desc(), kDwgStyleControl}, {OdDbLinetypeTable::desc(), kDwgLtypeControl},
      {OdDbViewTable::desc(), kDwgViewControl}, {OdDbUCSTable::desc(), kDwgUcsControl},
      {OdDbViewportTable::desc(), kDwgVportControl}, {OdDbRegAppTable::desc(), kDwgAppidControl},
      {OdDbDimStyleTable::desc(), kDwgDimstyleControl}, {OdDbBlockTableRecord::desc(), kDwgBlockHeader},
      {OdDbLayerTableRecord::desc(), kDwgLayer}, {OdDbTextStyleTableRecord::desc(), kDwgStyle},
      {OdDbLinetypeTableRecord::desc(), kDwgLtype}, {OdDbViewTableRecord::desc(), kDwgView},
      {OdDbUCSTableRecord::desc(), kDwgUcs}, {OdDbViewportTableRecord::desc(), kDwgVport},
      {OdDbRegAppTableRecord::desc(), kDwgAppid}, {OdDbDimStyleTableRecord::desc(), kDwgDimstyle},
      {OdDbDictionary::desc(), kDwgDictionary}, {OdDbDictionaryWithDefault::desc(), kDwgDictionaryWdflt},
      {OdDbXrecord::desc(), kDwgXRecord}, {OdDbLayout::desc(), kDwgLayout},
      {OdDbPlotSettings::desc(), kDwgPlotSettings}, {OdDbGroup::desc(), kDwgGroup},
      {OdDbMlineStyle::desc(), kDwgMLineStyle}, {OdDbPlaceHolder::desc(), kDwgPlaceholder},
      {OdDbDictionaryVar::desc(), kDwgDictionaryVar}, {OdDbRasterImageDef::desc(), kDwgImageDef},
      {OdDbRasterImageDefReactor::desc(), kDwgImageDefReactor},
      {OdDbRasterVariables::desc(), kDwgRasterVariables}, {OdDbSortentsTable::desc(), kDwgSortentsTable},
      {OdDbIdBuffer::desc(), kDwgIdBuffer}, {OdDbScale::desc(), kDwgScale},
      {OdDbMLeaderStyle::desc(), kDwgMLeaderStyle}, {OdDbSpatialFilter::desc(), kDwgSpatialFilter},
      {OdDbField::desc(), kDwgField}, {OdDbTableStyle::desc(), kDwgTableStyle},
      {OdDbPdfDefinition::desc(), kDwgPdfDefinition}, {OdDbDwfDefinition::desc(), kDwgDwfDefinition},
      {OdDbDgnDefinition::desc(), kDwgDgnDefinition},
  };
  for (const Kind& k : kKinds)
    if (k.cls == c) return k.kind;
  return 0;
}

// One object's streams while it is encoded.
struct Streams {
  // The three writers are declared before `io` because its constructor is handed them and members
  // are built in order of declaration. Before R2007 it gets no string stream, so that text goes in
  // line with the data.
  DwgBitWriter data, handles, strings;
  DwgObjectFieldWriter io;
  Streams(V v, OdCodePageId cp)
      : data(v), handles(v), strings(v), io(data, handles, v >= V::R2007 ? &strings : nullptr, cp) {}
  // References go to a stream of their own without anything that names the field they belong to. A
  // reader pairs them up by order alone, so one call added, dropped or moved shifts the references
  // after it; absent ones are therefore written as 0.
  void h(uint8_t code, uint64_t handle) { handles.writeH(code, handle); }
  void h(uint8_t code, OdDbObjectId id) { handles.writeH(code, H(id)); }
  void tv(const std::string& s) { io.TV(s); }
};

// Where an entity stands in its block's chain (R13-R2000 link their entities).
struct Links { uint64_t prev = 0, next = 0; };

// One row of the class section. Objects of the class store `number` as their type. `instances`
// grows while objects are encoded, so the section can be written only after the last object.
struct OutClass {
  int number = 0;
  int proxyFlags = 0;
  std::string app, cpp, dxf;
  bool zombie = false, entity = false;
  int instances = 0;
};

// Encodes one drawing, for one call of run. rootHandles and the drawing's classes come first, then
// plan settles what is written and under which handles, and the encoding pass reads those
// decisions without changing them. The header and class sections close the work, because they need
// the final handle seed and the final instance counts.
class Encoder {
public:
  Encoder(OdDbDatabase& db, V v, OdDbAuditInfo* audit, DwgWriteReport* report)
      : m_db(db), m_v(v), m_cp(db.getDWGCODEPAGE()), m_audit(audit), m_report(report) {}

  DwgEncodedDrawing run();

private:
  // Tells the caller of something lost, through the report, the audit or both; either may be null.
  // The audit counts one error for each call.
  void notice(const std::string& text) {
    if (m_report) m_report->notices.push_back(text);
    if (m_audit) {
      m_audit->errorsFound(1);
      m_audit->printInfo(OdString(text));
    }
  }
  // For classes without a writer: counts the object under its DXF name and gives notice of it. The
  // other reasons for leaving an object out have their own notices in plan.
  void leftOut(const std::string& kind, uint64_t handle) {
    if (m_report) m_report->leftOut[kind]++;
    notice("object " + hex(handle) + " (" + kind + ") has no DWG writer yet; it is left out of the file");
  }
  // Hands out handles above those in use. It needs plan to have set m_nextHandle, and must not be
  // called once headerSection has stored the counter as the seed, or a handle in the file would
  // lie at or beyond it.
  uint64_t fresh() { return m_nextHandle++; }
  int classNumber(int kind);
  // A kind below kDwgClassFirst is itself the type number in the file; the others go by class.
  // Since classNumber also counts an instance, this is to be called once for an object that is
  // written.
  int typeOf(int kind) { return kind < kDwgClassFirst ? kind : classNumber(kind); }
  std::string text(const std::string& utf8) const { return dwgTextForVersion(utf8, m_v, m_cp); }

  void plan();
  void rootHandles();
  void emit(uint64_t handle, int type, const Streams& s, const DwgBitWriter& head);
  void encode(OdDbObject& obj, uint64_t handle, int kind);
  void encodeBlockMarker(OdDbBlockTableRecord& btr, uint64_t handle, bool begin);
  std::string planProxy(const OdDbObject& proxy, uint64_t handle, DwgVersion source);
  void encodeProxy(OdDbObject& obj, uint64_t handle);
  void commonObject(Streams& s, DwgBitWriter& head, OdDbObject& obj, uint64_t handle);
  void commonEntity(Streams& s, DwgBitWriter& head, OdDbEntity& e, uint64_t handle, uint64_t owner);
  void eed(DwgBitWriter& w, const OdDbObject& obj, uint64_t handle);
  bool writesXDataOf(const OdDbObject& obj, const char* app) const;
  bool typeData(Streams& s, OdDbObject& obj, int kind);
  void recordCommon(Streams& s, const OdDbSymbolTableRecord& r);
  void viewCommon(Streams& s, const OdDbAbstractViewTableRecord& v, bool isVport);
  void plotSettings(Streams& s, const OdDbPlotSettings& p);
  void headerSection();
  void classSection();

  OdDbDatabase& m_db;
  V m_v;
  OdCodePageId m_cp;
  OdDbAuditInfo* m_audit;
  DwgWriteReport* m_report;
  DwgEncodedDrawing m_out;
  uint64_t m_nextHandle = 1;
  DwgRootHandles m_roots;
  std::vector<OutClass> m_classes;
  // DXF name to place in m_classes. An index is kept, not a pointer, because the vector grows
  // while objects are encoded. Where two classes share a name the first one stays in the map, as
  // emplace does not replace it.
  std::unordered_map<std::string, size_t> m_classByName;
  // An object that is left out has no entry, and most writers test this map before they name
  // another object. The value -1 stands for a proxy whose stored or reframed bytes are written as
  // they are.
  std::unordered_map<uint64_t, int> m_kinds;      // handle -> kind of each object written
  std::unordered_map<uint64_t, Links> m_links;     // entities of block chains and complex entities
  std::unordered_map<uint64_t, std::pair<uint64_t, uint64_t>> m_markers;  // block record -> BLOCK, ENDBLK
  // Proxies of another version, framed for this one.
  std::unordered_map<uint64_t, DwgFramedObject> m_reframed;
  // The sub-entity managers' groups in this version's form, where they moved across R2013.
  std::unordered_map<const OdDbObject*, OdDxfGroupList> m_movedGroups;
  void moveSubentManagers();
};

void Encoder::moveSubentManagers() {
  V from = dwgVersionOf(m_db.originalFileVersion()), at = dwgobjects::kSubentFormVersion;
  // Nothing moves when both versions lie on the same side of R2013; the groups in the model then
  // already have the form the file needs.
  if ((from < at) == (m_v < at)) return;
  OdDbProxyObject *plain = nullptr, *assoc = nullptr;
  int managers = 0;
  for (const OdDbStub& slot : m_db.slots()) {
    OdDbProxyObject* p = slot.object && !(slot.flags & OdDbStub::kErased) ? OdDbProxyObject::cast(slot.object).get() : nullptr;
    const dwgobjects::DwgProxyKind* k = p ? dwgobjects::proxyKind(p->m_originalDxfName, p->m_groups) : nullptr;
    if (!k || !dwgobjects::isSubentManager(k->kind)) continue;
    ++managers;
    (k->kind == kDwgPersSubentManager ? plain : assoc) = p;
  }
  // One of each, as a drawing holds them; the lists of other drawings are not known.
  if (managers != 2 || !plain || !assoc) return;
  // Works on copies, so the drawing in memory keeps its groups. The moved lists are stored only if
  // the pair could be converted; plan treats a manager without an entry as one to leave out, and
  // typeData writes the entry in place of the object's groups.
  OdDxfGroupList p = plain->m_groups, a = assoc->m_groups;
  if (!dwgobjects::moveSubentManagers(p, a, m_v >= at)) return;
  m_movedGroups[plain] = std::move(p);
  m_movedGroups[assoc] = std::move(a);
}

// Gives the class number for a kind, adding a class when the drawing has none of that name. Each
// call counts one instance, so it belongs to the writing of an object and not to a mere lookup.
int Encoder::classNumber(int kind) {
  const ClassInfo* info = classInfo(kind);
  if (!info) return 0;
  auto it = m_classByName.find(info->dxf);
  if (it == m_classByName.end()) {
    OutClass c;
    int number = 500;
    // A new number is one above the highest in use, and 500 for an empty list. With classes 500 to
    // 512 the new one is 513, so numbers that proxies refer to are not reused.
    for (const OutClass& k : m_classes) number = std::max(number, k.number + 1);
    c.number = number;
    c.dxf = info->dxf;
    c.cpp = info->cpp;
    c.app = info->app;
    c.entity = info->entity;
    m_classes.push_back(c);
    it = m_classByName.emplace(info->dxf, m_classes.size() - 1).first;
  }
  m_classes[it->second].instances++;
  return m_classes[it->second].number;
}

// Collects the handles of the tables, dictionaries and records that the header names. It must run
// before plan and the encoding pass: commonEntity compares owners and line types with these
// values, and a null id leaves 0 in its field.
void Encoder::rootHandles() {
  DwgRootHandles& r = m_roots;
  r.blockControl = H(m_db.getBlockTableId());
  r.layerControl = H(m_db.getLayerTableId());
  r.styleControl = H(m_db.getTextStyleTableId());
  r.linetypeControl = H(m_db.getLinetypeTableId());
  r.viewControl = H(m_db.getViewTableId());
  r.ucsControl = H(m_db.getUCSTableId());
  r.vportControl = H(m_db.getViewportTableId());
  r.appidControl = H(m_db.getRegAppTableId());
  r.dimstyleControl = H(m_db.getDimStyleTableId());
  r.namedObjectsDict = H(m_db.getNamedObjectsDictionaryId());
  r.groupDict = H(m_db.getNamedDictionaryEntry("ACAD_GROUP"));
  r.mlinestyleDict = H(m_db.getNamedDictionaryEntry("ACAD_MLINESTYLE"));
  r.layoutsDict = H(m_db.getNamedDictionaryEntry("ACAD_LAYOUT"));
  r.plotSettingsDict = H(m_db.getNamedDictionaryEntry("ACAD_PLOTSETTINGS"));
  r.plotStylesDict = H(m_db.getNamedDictionaryEntry("ACAD_PLOTSTYLENAME"));
  r.materialsDict = H(m_db.getNamedDictionaryEntry("ACAD_MATERIAL"));
  r.colorsDict = H(m_db.getNamedDictionaryEntry("ACAD_COLOR"));
  r.visualStyleDict = H(m_db.getNamedDictionaryEntry("ACAD_VISUALSTYLE"));
  r.modelSpaceBlock = H(m_db.getModelSpaceId());
  r.paperSpaceBlock = H(m_db.getPaperSpaceId());
  r.ltypeByLayer = H(m_db.getLinetypeByLayerId());
  r.ltypeByBlock = H(m_db.getLinetypeByBlockId());
  r.ltypeContinuous = H(m_db.getLinetypeContinuousId());
}

// Decides what each object is written as, and the links and handles that depend on it.
void Encoder::plan() {
  // Erased slots count too, so a fresh handle cannot collide with one the database still knows.
  // Handles beyond the limit are passed over, since they would push the counter out of the range
  // the map can hold.
  uint64_t maxHandle = 0;
  for (const OdDbStub& slot : m_db.slots())
    if (slot.handle.value() < kHandleLimit) maxHandle = std::max(maxHandle, slot.handle.value());
  uint64_t seed = m_db.handseed().value();
  // The stored seed may be too low or damaged. A seed of 0x50 with 0x7F as the highest handle
  // gives 0x80; a seed at or over the limit is taken as 0, which leaves the highest handle plus
  // one.
  m_nextHandle = std::max<uint64_t>(seed < kHandleLimit ? seed : 0, maxHandle + 1);

  // Unknown for a drawing that did not come from a DWG file; planProxy then refuses the raw bytes,
  // as there is no version to read them by.
  DwgVersion source = m_db.originalFileType() == OdDb::kDwg ? dwgVersionOf(m_db.originalFileVersion()) : V::Unknown;
  // Must come before the loop, which leaves out a sub-entity manager that needs moving but has no
  // entry in m_movedGroups.
  moveSubentManagers();

  for (const OdDbStub& slot : m_db.slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    uint64_t h = slot.handle.value();
    OdDbObject* o = slot.object;
    int kind = 0;
    // Handle 0 means no object, and the object map cannot step as far as the limit. Such an object
    // gets no kind, so the dictionaries, tables and chains that check m_kinds pass it over as
    // well.
    if (h == 0 || h >= kHandleLimit) {
      notice("object " + hex(h) + " has a handle the object map cannot hold; it is left out");
      if (m_report) m_report->leftOut[o->isA()->dxfNameA()]++;
      continue;
    }
    // A proxy ends in one of three ways: a kind the writer knows is encoded from its groups,
    // another is copied or reframed from its raw bytes and marked -1, and the rest are left out
    // with a notice that gives the reason.
    if (o->isAProxy()) {
      const std::string& name = proxyName(*o);
      if (const dwgobjects::DwgProxyKind* k =
              dwgobjects::proxyKindOf(name, proxyGroups(*o), OdDbProxyEntity::cast(o) != nullptr)) {
        V from = dwgVersionOf(m_db.originalFileVersion()), at = dwgobjects::kSubentFormVersion;
        // The two comparisons differ when the drawing crosses R2013. A manager is then written
        // only if moveSubentManagers converted it, because its numbers mean something else on the
        // other side.
        if (dwgobjects::isSubentManager(k->kind) && (from < at) != (m_v < at) && !m_movedGroups.count(o)) {
          notice("object " + hex(h) + " (" + name + ") is a proxy of " + dwgVersionName(from) + " that cannot go into " +
                 dwgVersionName(m_v) + ": its data changes form at " + dwgVersionName(at) + "; it is left out of the file");
          if (m_report) m_report->leftOut[name]++;
          continue;
        }
        // The kind does not exist in the target version's format before `since`, so the object
        // cannot be written whatever its groups hold.
        if (m_v < k->since) {
          notice("object " + hex(h) + " (" + name + ") is of a kind written from " + dwgVersionName(k->since) +
                 " on; it is left out of the file");
          if (m_report) m_report->leftOut[name]++;
          continue;
        }
        if (dwgobjects::isBlockParamKind(k->kind) && !dwgobjects::blockParamWritable(proxyGroups(*o))) {
          notice("object " + hex(h) + " (" + name + ") holds dynamic block data of a form the writer does not know; it is left out of the file");
          if (m_report) m_report->leftOut[name]++;
          continue;
        }
        if (k->kind == kDwgDimAssoc && !dwgobjects::dimAssocWritable(proxyGroups(*o))) {
          notice("object " + hex(h) + " (" + name + ") holds an object snap reference of a form the writer does not know; it is left out of the file");
          if (m_report) m_report->leftOut[name]++;
          continue;
        }
        m_kinds[h] = k->kind;
        continue;
      }
      // An empty answer means the proxy can be written, and planProxy has by then stored a
      // reframed copy if one is needed. Otherwise the text completes the sentence of the notice.
      std::string why = planProxy(*o, h, source);
      if (!why.empty()) {
        notice("object " + hex(h) + " (" + name + ") is a proxy " + why + "; it is left out of the file");
        if (m_report) m_report->leftOut[name]++;
        continue;
      }
      m_kinds[h] = -1;
      continue;
    }
    if (auto e = OdDbEntity::cast(o)) kind = dwgEntityWriteKind(*e);
    else kind = objectKind(*o);
    // Render objects are tried when the ordinary lookup finds nothing. If they have no kind
    // either, renderLeftOutReason may give a precise reason; without one the object gets the
    // general notice of leftOut.
    if (!kind) kind = dwgobjects::renderWriteKind(*o, m_v);
    if (!kind) {
      if (std::string why = dwgobjects::renderLeftOutReason(*o, m_v); !why.empty()) {
        notice("object " + hex(h) + " (" + o->isA()->dxfNameA() + ") " + why + "; it is left out of the file");
        if (m_report) m_report->leftOut[o->isA()->dxfNameA()]++;
        continue;
      }
      leftOut(o->isA()->dxfNameA(), h);
      continue;
    }
    m_kinds[h] = kind;
  }
  // Relies on the loop above being complete: an object later in the database may be named by an
  // earlier one, so chains can be built only when the fate of every slot is known.
  auto written = [&](OdDbObjectId id) { return !id.isNull() && m_kinds.count(H(id)) != 0; };
  // Links the written members of a list and closes the gaps. For A, B, C with B left out, A gets C
  // as its next and C gets A as its previous; the outer ends keep 0.
  auto chain = [&](const std::vector<OdDbObjectId>& ids) {
    uint64_t prev = 0;
    for (OdDbObjectId id : ids) {
      if (!written(id)) continue;
      uint64_t h = H(id);
      m_links[h].prev = prev;
      if (prev) m_links[prev].next = h;
      prev = h;
    }
  };
  // The second pass goes over the objects that are written. It gives block records their marker
  // handles and chains the entities, vertices and attributes they own.
  for (const OdDbStub& slot : m_db.slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased) || !m_kinds.count(slot.handle.value())) continue;
    if (auto btr = OdDbBlockTableRecord::cast(slot.object)) {
      chain(btr->m_entityIds);
      uint64_t begin = H(btr->m_blockBeginId), end = H(btr->m_blockEndId);
      // A marker may keep the handle the block record names when the database knows that handle
      // and no object opens under it. If an object is there, the marker takes a fresh handle, as
      // two objects under one handle would spoil the object map.
      auto usable = [&](uint64_t h) {
        if (!h) return false;
        OdDbObjectId id = m_db.getOdDbObjectId(OdDbHandle(h));
        return !id.isNull() && !id.openObject(OdDb::kForRead, true);
      };
      m_markers[slot.handle.value()] = {usable(begin) ? begin : fresh(), usable(end) ? end : fresh()};
    } else if (auto poly = OdDbComplexPolyline::cast(slot.object)) {
      // The closing SEQEND is linked after the vertices as the last member. A null or unwritten
      // one is passed over by `chain`, and the last vertex then ends the list.
      std::vector<OdDbObjectId> all = poly->m_vertexIds;
      all.push_back(poly->m_seqendId);
      chain(all);
    } else if (auto ins = OdDbBlockReference::cast(slot.object)) {
      std::vector<OdDbObjectId> all = ins->m_attributeIds;
      all.push_back(ins->m_seqendId);
      chain(all);
    }
  }
}

// Whether the object's extended data of `app` goes into the file (the drawing registers it).
bool Encoder::writesXDataOf(const OdDbObject& obj, const char* app) const {
  // The test of registration is the one eed makes, so an application the drawing does not register
  // counts as absent. typeData chooses the form of a multileader style by this, and the style then
  // agrees with the extended data beside it.
  const std::vector<OdDbXDataApp>* apps = obj.xdataApps();
  if (!apps) return false;
  for (const OdDbXDataApp& a : *apps)
    if (a.appName == app && H(m_db.findRecord(m_db.getRegAppTableId(), a.appName))) return true;
  return false;
}

// Writes extended data as a series of blocks, one for an application: length, application handle,
// bytes. A length of 0 ends the series, and is written even for an object that has no extended
// data.
void Encoder::eed(DwgBitWriter& w, const OdDbObject& obj, uint64_t handle) {
  const std::vector<OdDbXDataApp>* apps = obj.xdataApps();
  if (apps) {
    for (const OdDbXDataApp& app : *apps) {
      uint64_t appHandle = H(m_db.findRecord(m_db.getRegAppTableId(), app.appName));
      if (!appHandle) {
        notice("the extended data of object " + hex(handle) + " names the application \"" + app.appName +
               "\", which the drawing does not register; it is left out");
        continue;
      }
      std::vector<uint8_t> b;
      auto put16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
      // Handles inside extended data are eight bytes with the high one first, while the other
      // integers here go low byte first.
      auto putHandle = [&](uint64_t h) {
        for (int k = 7; k >= 0; --k) b.push_back(uint8_t(h >> (8 * k)));
      };
      for (const OdDxfGroup& g : app.groups) {
        int code = g.code;
        if (code < 1000 || code > 1071) continue;
        // The code byte goes in before the value is looked at; `mark` lets the default case take
        // it out again, so an unsupported code leaves no trace in the block.
        size_t mark = b.size();
        b.push_back(uint8_t(code - 1000));
        switch (code) {
          case 1000: {
            if (m_v >= V::R2007) {
              std::u16string units = utf16Units(g.text);
              // The count is a short, so longer text is cut to 32767 units.
              if (units.size() > 0x7FFF) units.resize(0x7FFF);
              put16(uint16_t(units.size()));
              for (char16_t u : units) put16(uint16_t(u));
            } else {
              std::string s = text(g.text);
              // The length of code page text is a single byte, which limits it to 255 bytes. The
              // limit applies after conversion, as a character can take more than one byte there.
              if (s.size() > 255) s.resize(255);
              // The code page's short is high byte first, as AutoCAD writes it.
              b.push_back(uint8_t(s.size()));
              b.push_back(uint8_t(uint16_t(m_cp) >> 8));
              b.push_back(uint8_t(m_cp));
              b.insert(b.end(), s.begin(), s.end());
            }
            break;
          }
          // A brace becomes one byte: 1 for "}" and 0 for any other text, which covers "{".
          case 1002: b.push_back(g.text == "}" ? 1 : 0); break;
          // The model names the layer, the file points to it. A name without a record in the layer
          // table is stored as handle 0.
          case 1003: putHandle(H(m_db.findRecord(m_db.getLayerTableId(), g.text))); break;
          case 1005: putHandle(uint64_t(g.integer)); break;
          case 1004: {
            size_t n = std::min<size_t>(g.text.size(), 255);
            b.push_back(uint8_t(n));
            b.insert(b.end(), g.text.begin(), g.text.begin() + long(n));
            break;
          }
          case 1010: case 1011: case 1012: case 1013: {
            // The three doubles are copied as they lie in memory, which gives the file's order on
            // a little-endian machine; 1040 to 1042 below do the same with the first double.
            const uint8_t* p = reinterpret_cast<const uint8_t*>(g.xyz);
            b.insert(b.end(), p, p + 24);
            break;
          }
          case 1040: case 1041: case 1042: {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(g.xyz);
            b.insert(b.end(), p, p + 8);
            break;
          }
          case 1070: put16(uint16_t(int16_t(g.integer))); break;
          case 1071:
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(int32_t(g.integer)) >> (8 * k)));
            break;
          default:
            b.resize(mark);  // a group extended data cannot hold
            break;
        }
      }
      // A block without bytes is skipped, because its length of 0 would be taken for the end of
      // the series and hide the applications after it.
      if (b.empty()) continue;
      // The length is written as a signed short. A longer block is dropped whole, since one cut at
      // a byte limit could end in the middle of a group.
      if (b.size() > 0x7FFF) {
        notice("the extended data of application \"" + app.appName + "\" on object " + hex(handle) +
               " is longer than the format holds; it is left out");
        continue;
      }
      w.writeBS(int16_t(b.size()));
      w.writeH(5, appHandle);
      w.writeBytes(b.data(), b.size());
    }
  }
  w.writeBS(0);
}

// The envelope of a non-entity: extended data, then reactors and the extension dictionary.
void Encoder::commonObject(Streams& s, DwgBitWriter& head, OdDbObject& obj, uint64_t handle) {
  // The object's own handle goes in line at the head, not into the handle stream where its
  // references are collected.
  head.writeH(0, handle);
  eed(head, obj, handle);
  const std::vector<OdDbObjectId>* reactors = obj.reactors();
  uint32_t n = reactors ? uint32_t(reactors->size()) : 0;
  // The number of reactors stands in the data and their handles in the handle stream, after the
  // owner and before the extension dictionary. The count must match the loop below, or the later
  // references are read from the wrong place.
  s.data.writeBL(int32_t(n));
  bool noXdict = obj.extensionDictionary().isNull();
  // From R2004 a flag says that there is no extension dictionary and its handle is then omitted.
  // Earlier versions have no flag and expect a handle in any case, so a null one is written.
  if (m_v >= V::R2004) s.data.writeB(noXdict);
  if (m_v >= V::R2013) s.data.writeB(false);
  s.h(4, obj.ownerId());
  for (uint32_t i = 0; i < n; ++i) s.h(4, (*reactors)[i]);
  if (!noXdict || m_v < V::R2004) s.h(3, obj.extensionDictionary());
}

// The envelope every entity shares. Values and two-bit codes go to the data, references to the
// handle stream at the end, and several codes decide whether a reference follows; a condition
// changed in one half must change in the other. encodeBlockMarker writes the same sequence with
// fixed values.
void Encoder::commonEntity(Streams& s, DwgBitWriter& head, OdDbEntity& e, uint64_t handle, uint64_t owner) {
  head.writeH(0, handle);
  eed(head, e, handle);
  const std::string* graphics = e.proxyGraphics();
  bool hasGraphics = graphics && !graphics->empty();
  head.writeB(hasGraphics);
  if (hasGraphics) {
    if (m_v >= V::R2010) {
      uint64_t n = graphics->size();
      // From R2010 the size is a three-bit count of bytes and then that many, low byte first:
      // 70000 is 0x11170 and takes three bytes, 70 11 01. Earlier versions use a plain 32-bit
      // size.
      unsigned bytes = 0;
      for (uint64_t t = n; t; t >>= 8) ++bytes;
      head.writeBits(bytes, 3);
      for (unsigned i = 0; i < bytes; ++i) head.writeRC(uint8_t(n >> (8 * i)));
    } else {
      head.writeRL(int32_t(graphics->size()));
    }
    head.writeBytes(reinterpret_cast<const uint8_t*>(graphics->data()), graphics->size());
  }
  DwgBitWriter& w = s.data;
  // 2 is model space, 1 paper space, and 0 another owner, whose handle is then written below. The
  // tests of `owner` keep an entity without an owner from matching a paper space handle of 0.
  unsigned mode = owner && owner == m_roots.modelSpaceBlock ? 2 : owner && owner == m_roots.paperSpaceBlock ? 1 : 0;
  w.writeBB(mode);
  const std::vector<OdDbObjectId>* reactors = e.reactors();
  uint32_t n = reactors ? uint32_t(reactors->size()) : 0;
  w.writeBL(int32_t(n));
  bool noXdict = e.extensionDictionary().isNull();
  if (m_v >= V::R2004) w.writeB(noXdict);
  if (m_v >= V::R2013) w.writeB(false);
  if (m_v <= V::R2000) w.writeB(false);  // links stored
  // Colour: the index before R2004; then the index with flags, a true colour's value and the
  // transparency.
  const OdCmColor& c = e.m_color;
  // By layer is 256 and by block is 0, outside the range of ordinary indices. The mask with 0x1FF
  // further down keeps nine bits so that 256 survives.
  int16_t index = c.isByLayer() ? 256 : c.isByBlock() ? 0 : c.colorIndex();
  if (m_v < V::R2004) {
    w.writeBS(index);
  } else {
    uint32_t t = e.m_transparency.serializeOut();
    bool hasTransparency = t != 0 && !e.m_transparency.isByLayer();
    uint16_t flags = uint16_t(index & 0x1FF);
    // The high bits announce what follows the short: 0x8000 a colour value, 0x2000 a transparency,
    // in that order. The value carries C2 in its top byte, so the colour 0xFF8000 is stored as
    // 0xC2FF8000.
    if (c.isByColor()) flags |= 0x8000;
    if (hasTransparency) flags |= 0x2000;
    w.writeBS(int16_t(flags));
    if (c.isByColor()) w.writeBL(int32_t(0xC2000000u | (c.rgb() & 0xFFFFFF)));
    if (hasTransparency) w.writeBL(int32_t(t));
  }
  w.writeBD(e.m_linetypeScale);
  uint64_t lt = H(e.m_linetypeId);
  // The common line types take two bits and no handle: 0 by layer, also used for a null id, 1 by
  // block, 2 continuous. A 3 promises an explicit handle in the handle stream.
  unsigned ltFlags = !lt || lt == m_roots.ltypeByLayer ? 0 : lt == m_roots.ltypeByBlock ? 1 : lt == m_roots.ltypeContinuous ? 2 : 3;
  unsigned psFlags = 0;
  switch (OdDb::PlotStyleNameType(e.m_plotStyleType)) {
    case OdDb::kPlotStyleNameByBlock: psFlags = 1; break;
    case OdDb::kPlotStyleNameIsDictDefault: psFlags = 2; break;
    // A plot style given by id but with a null id falls back to 0, so that the code does not
    // promise a handle that is not there.
    case OdDb::kPlotStyleNameById: psFlags = e.m_plotStyleId.isNull() ? 0 : 3; break;
    default: psFlags = 0; break;
  }
  w.writeBB(ltFlags);
  w.writeBB(psFlags);
  unsigned matFlags = e.m_materialId.isNull() ? 0 : 3;
  if (m_v >= V::R2007) {
    w.writeBB(matFlags);
    w.writeRC(0);
  }
  if (m_v >= V::R2010) {
    w.writeB(false);
    w.writeB(false);
    w.writeB(false);
  }
  w.writeBS(e.m_invisible ? 1 : 0);
  w.writeRC(uint8_t(dwgLineWeightIndex(int(e.m_lineWeight))));

  // The handle stream begins here and its order is fixed: owner, reactors, extension dictionary,
  // chain links, layer, then the references whose two-bit code is 3.
  if (mode == 0) s.h(4, owner);
  for (uint32_t i = 0; i < n; ++i) s.h(4, (*reactors)[i]);
  if (!noXdict || m_v < V::R2004) s.h(3, e.extensionDictionary());
  if (m_v <= V::R2000) {
    // Looked up with find so that an entity outside a chain does not gain an entry; it gets two
    // null links. The flag written in the data as "links stored" is false for these versions, so
    // both handles must be present.
    auto it = m_links.find(handle);
    s.h(4, it == m_links.end() ? 0 : it->second.prev);
    s.h(4, it == m_links.end() ? 0 : it->second.next);
  }
  s.h(5, e.m_layerId);
  if (ltFlags == 3) s.h(5, lt);
  if (m_v >= V::R2007 && matFlags == 3) s.h(5, e.m_materialId);
  if (psFlags == 3) s.h(5, e.m_plotStyleId);
}

// Joins the parts of an object in the order type, size where the version has it here, head, data,
// strings, handles. The object's offset is recorded before its bytes are added, so the map points
// to its size field.
void Encoder::emit(uint64_t handle, int type, const Streams& s, const DwgBitWriter& head) {
  DwgBitWriter prefix(m_v);
  prefix.writeOT(type);
  size_t stringBits = m_v >= V::R2007 ? stringTrailerBits(s.strings.position()) : 0;
  // From R2000 to R2007 the object holds the bit position at which its handles start. The 32 is
  // this field itself: a type of 10 bits, a head of 40 and data of 200 give 10 + 32 + 40 + 200 =
  // 282. From R2010 putObject stores the size of the handle stream outside the body.
  if (m_v >= V::R2000 && m_v <= V::R2007)
    prefix.writeRL(int32_t(prefix.position() + 32 + head.position() + s.data.position() + stringBits));
  BitJoin f;
  f.append(prefix);
  f.append(head);
  f.append(s.data);
  if (m_v >= V::R2007) {
    DwgBitWriter trailer(m_v);
    appendStrings(trailer, s.strings);
    f.append(trailer);
  }
  // Taken between the data and the handles, as everything after this point counts as handle
  // stream, the padding too. With 1001 bits of data and 50 of handles the object fills 132 bytes,
  // and 1056 - 1001 gives 55.
  size_t dataBits = f.position();
  f.append(s.handles);
  const std::vector<uint8_t>& bytes = f.bytes();
  m_out.locations.push_back({handle, uint64_t(m_out.objects.size())});
  putObject(m_out.objects, m_v, bytes.data(), bytes.size(), uint64_t(bytes.size()) * 8 - dataBits);
  if (m_report) m_report->objectCount++;
}

// Whether a proxy can be written, framed for this version where it came from another: empty,
// or why not.
std::string Encoder::planProxy(const OdDbObject& proxy, uint64_t handle, DwgVersion source) {
  // Raw bytes can be used when the version they were read from is known and the groups have the
  // reader's form for it. This check comes first, since the code below takes the groups by
  // position.
  const OdDxfGroupList& g = proxyGroups(proxy);
  if (source == V::Unknown || rawProxyHandleBits(g, source) < 0)
    return "read from DXF, whose groups do not give its DWG data";
  // In the same version the stored bytes fit as they are; nothing is kept in m_reframed, and
  // encodeProxy takes that absence as the sign to copy the group.
  if (source == m_v) return {};
  DwgFramedObject in, out;
  in.bytes = g[1].text;
  // Group 93 exists only in proxies read from R2010 or later; older bodies carry the start of
  // their handles themselves or are divided by the reframing.
  if (source >= V::R2010) in.dataBits = uint64_t(g[2].integer);
  std::string why = dwgReframeObject(in, source, m_v, OdDbProxyEntity::cast(&proxy) != nullptr, proxyName(proxy), out);
  if (!why.empty()) return std::string("of ") + dwgVersionName(source) + " that cannot go into " + dwgVersionName(m_v) + ": " + why;
  m_reframed.emplace(handle, std::move(out));
  return {};
}

void Encoder::encodeProxy(OdDbObject& obj, uint64_t handle) {
  // The object's bytes exactly as the file had them after their size fields, or framed anew
  // where the file was of another version.
  const OdDxfGroupList& g = proxyGroups(obj);
  // Goes past emit, as the body is complete with type, handle and handle stream. The offset and
  // the object count that emit would see to are therefore handled here.
  m_out.locations.push_back({handle, uint64_t(m_out.objects.size())});
  auto framed = m_reframed.find(handle);
  if (framed != m_reframed.end()) {
    const std::string& raw = framed->second.bytes;
    putObject(m_out.objects, m_v, reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), framed->second.handleBits);
  } else {
    const std::string& raw = g[1].text;
    putObject(m_out.objects, m_v, reinterpret_cast<const uint8_t*>(raw.data()), raw.size(),
              uint64_t(rawProxyHandleBits(g, m_v)));
  }
  if (m_report) m_report->objectCount++;
  // Group 91 holds the type number. From 500 on it names a class, and run has kept the drawing's
  // class numbers for this purpose. The instance is counted here because typeOf is not called for
  // raw proxies.
  int type = int(g[0].integer);
  if (type >= 500)
    for (OutClass& c : m_classes)
      if (c.number == type) c.instances++;
}

// Builds a BLOCK or ENDBLK without a model object behind it. The sequence of fields must stay that
// of commonEntity for each version: an entity mode of 0, so the owner's handle follows, no
// reactors, no extension dictionary, and codes of 0 that promise no further handles.
void Encoder::encodeBlockMarker(OdDbBlockTableRecord& btr, uint64_t handle, bool begin) {
  // The BLOCK and ENDBLK entities: the block's own layer and nothing else of note.
  Streams s(m_v, m_cp);
  DwgBitWriter head(m_v);
  // Owned by the block record, on layer 0, and named by it.
  head.writeH(0, handle);
  // An empty extended data series, followed by the bit saying that there are no proxy graphics.
  head.writeBS(0);
  head.writeB(false);
  DwgBitWriter& w = s.data;
  w.writeBB(0);
  w.writeBL(0);
  if (m_v >= V::R2004) w.writeB(true);
  if (m_v >= V::R2013) w.writeB(false);
  if (m_v <= V::R2000) w.writeB(false);
  w.writeBS(256);  // by layer, in either colour form
  w.writeBD(1.0);
  w.writeBB(0);
  w.writeBB(0);
  if (m_v >= V::R2007) {
    w.writeBB(0);
    w.writeRC(0);
  }
  if (m_v >= V::R2010) {
    w.writeB(false);
    w.writeB(false);
    w.writeB(false);
  }
  w.writeBS(0);
  w.writeRC(29);
  s.h(4, H(btr.objectId()));
  if (m_v < V::R2004) s.h(3, 0);
  if (m_v <= V::R2000) {
    // The markers stand outside the chain of the block's entities, so both links are null; the
    // block record names the two markers directly.
    s.h(4, 0);
    s.h(4, 0);
  }
  s.h(5, m_db.getLayerZeroId());
  // The name belongs to BLOCK alone; ENDBLK has no fields after the common ones.
  if (begin) s.tv(btr.m_name);
  emit(handle, begin ? kDwgBlock : kDwgEndblk, s, head);
}

// The start that symbol table records share: the name, then the reference bits, in a form that has
// one more short up to R2004. Flag 16 is the DXF mark of a record that depends on an external
// reference.
void Encoder::recordCommon(Streams& s, const OdDbSymbolTableRecord& r) {
  s.tv(r.m_name);
  s.data.writeB(false);
  if (m_v <= V::R2004) s.data.writeBS(0);
  s.data.writeB((r.m_flags & 16) != 0);
}

void Encoder::viewCommon(Streams& s, const OdDbAbstractViewTableRecord& v, bool isVport) {
  DwgBitWriter& w = s.data;
  w.writeBD(v.m_height);
  // A view gives its width directly; a viewport keeps an aspect ratio, which is turned into a
  // width: 2.0 at a height of 10 is written as 20. `isVport` must agree with the record's class,
  // as the cast relies on it.
  double second = v.m_width;
  if (isVport) second = static_cast<const OdDbViewportTableRecord&>(v).m_aspectRatio * v.m_height;
  w.writeBD(second);
  w.write2RD(DwgPoint2{v.m_center.x, v.m_center.y});
  w.write3BD(DwgPoint3{v.m_target.x, v.m_target.y, v.m_target.z});
  w.write3BD(DwgPoint3{v.m_direction.x, v.m_direction.y, v.m_direction.z});
  w.writeBD(v.m_twist);
  w.writeBD(v.m_lensLength);
  w.writeBD(v.m_frontClip);
  w.writeBD(v.m_backClip);
  // The view mode is spread over single bits. The one for 16 is stored inverted, and 8 is left to
  // the viewport case, which writes it after the corners.
  w.writeB((v.m_viewMode & 1) != 0);
  w.writeB((v.m_viewMode & 2) != 0);
  w.writeB((v.m_viewMode & 4) != 0);
  w.writeB((v.m_viewMode & 16) == 0);
  if (m_v >= V::R2000) w.writeRC(uint8_t(v.m_renderMode));
  // Lighting fields of R2007 and later get fixed values. They cannot be skipped, as the fields
  // after them are found by position.
  if (m_v >= V::R2007) {
    w.writeB(true);   // default lighting
    w.writeRC(1);     // one distant light
    w.writeBD(0.0);   // brightness
    w.writeBD(0.0);   // contrast
    w.writeBS(250);   // ambient colour
    w.writeBL(0);
    w.writeRC(0);
  }
}

// Shared by plot settings objects and layouts, whose data opens with the same fields. The name of
// the plotted view is text up to R2000 only, and the shade plot values appear from R2004 on.
void Encoder::plotSettings(Streams& s, const OdDbPlotSettings& p) {
  DwgBitWriter& w = s.data;
  s.tv(p.m_pageSetupName);
  s.tv(p.m_plotConfig);
  w.writeBS(p.m_plotFlags);
  w.writeBD(p.m_marginLeft);
  w.writeBD(p.m_marginBottom);
  w.writeBD(p.m_marginRight);
  w.writeBD(p.m_marginTop);
  w.writeBD(p.m_paperWidth);
  w.writeBD(p.m_paperHeight);
  s.tv(p.m_paperName);
  w.writeBD(p.m_plotOrigin.x);
  w.writeBD(p.m_plotOrigin.y);
  w.writeBS(p.m_paperUnits);
  w.writeBS(p.m_rotation);
  w.writeBS(p.m_plotType);
  w.writeBD(p.m_windowMin.x);
  w.writeBD(p.m_windowMin.y);
  w.writeBD(p.m_windowMax.x);
  w.writeBD(p.m_windowMax.y);
  if (m_v <= V::R2000) s.tv(p.m_plotViewName);
  w.writeBD(p.m_scaleNumerator);
  w.writeBD(p.m_scaleDenominator);
  s.tv(p.m_styleSheet);
  w.writeBS(p.m_standardScaleType);
  w.writeBD(p.m_scaleFactor);
  w.writeBD(p.m_paperImageOrigin.x);
  w.writeBD(p.m_paperImageOrigin.y);
  if (m_v >= V::R2004) {
    w.writeBS(p.m_shadePlotMode);
    w.writeBS(p.m_shadePlotResolution);
    w.writeBS(p.m_shadePlotDpi);
  }
}

// A field's groups in the parts the file stores apart: what comes before the values, each
// child value with its key, the field's own value and what follows it. DXF gives the child
// values first (after the count, 93) and closes each value with a 304; the field's own value
// comes after "ACFD_FIELD_VALUE" (7).
struct FieldParts {
  OdDxfGroupList head, own, tail;
  std::vector<OdDxfGroupList> children;
};
FieldParts fieldParts(const OdDxfGroupList& groups) {
  FieldParts p;
  // The state moves along the list as marker groups appear. For the codes 1, 93, 6, 90, 304, 7,
  // 90, 304, 301 the head is 1, there is one child of 6 and 90, the field's own value is 90 and
  // the tail is 301.
  enum { kHead, kChildren, kOwn, kTail } at = kHead;
  for (const OdDxfGroup& g : groups) {
    if (g.code == 100) continue;
    // This group switches to the field's own value from whichever state is current, and is not
    // itself kept.
    if (g.code == 7) {
      at = kOwn;
      continue;
    }
    switch (at) {
      case kHead:
        if (g.code == 93) at = kChildren;
        else if (g.code == 301 || g.code == 98) at = kTail;
        (at == kTail ? p.tail : p.head).push_back(g);
        // The count of children is taken out again: writeField writes the number of child lists
        // found, which keeps count and values in step.
        if (at == kChildren) p.head.pop_back();
        break;
      case kChildren:
        // The key opens a new child and stays as its first group, where writeField reads it.
        // Groups ahead of the first key belong to no child and are dropped, as is the closing 304.
        if (g.code == 6) p.children.emplace_back();
        if (g.code != 304 && !p.children.empty()) p.children.back().push_back(g);
        break;
      case kOwn:
        if (g.code == 304) at = kTail;
        else p.own.push_back(g);
        break;
      case kTail:
        p.tail.push_back(g);
        break;
    }
  }
  return p;
}

void writeField(Streams& s, const OdDxfGroupList& groups) {
  FieldParts p = fieldParts(groups);
  // Makes a writer over one part. The writers share the same streams, so the order of the calls
  // below is the order in the file: head, own value, tail, and only then the children that DXF
  // gives first.
  auto part = [&](const OdDxfGroupList& g) { return dwgobjects::DwgGroupWriter(s.io, s.handles, g); };
  auto head = part(p.head), own = part(p.own), tail = part(p.tail);
  dwgobjects::fieldHeadFields(head);
  dwgobjects::fieldValueFields(own);
  dwgobjects::fieldTailFields(tail);
  s.io.BL(int32_t(p.children.size()));
  for (const OdDxfGroupList& c : p.children) {
    auto child = part(c);
    // The key comes first in a child's list and is written before its value.
    child.TV(6);
    dwgobjects::fieldValueFields(child);
  }
}

// Dimension style variables the model may leave unset, with their values of a new drawing.
double dimDefault(int code) {
  // Consulted for a variable the record does not hold: a missing 41 is written as 0.18. Codes that
  // are not listed stand for 0, which also serves as false and as the by-block colour index.
  switch (code) {
    case 40: return 1.0; case 41: return 0.18; case 42: return 0.0625; case 43: return 0.38;
    case 44: return 0.18; case 140: return 0.18; case 141: return 0.09; case 143: return 25.4;
    case 144: return 1.0; case 146: return 1.0; case 147: return 0.09; case 73: return 1;
    case 74: return 1; case 171: return 2; case 271: return 4; case 272: return 4; case 273: return 2;
    case 274: return 2; case 277: return 2; case 278: return 46; case 283: return 1; case 289: return 3;
    case 371: return -2; case 372: return -2; case 49: return 1.0; case 50: return 0.785398163397448;
    default: return 0.0;
  }
}

// Writes the fields that follow the envelope, values to the data and references to the handle
// stream. The casts have no checks of their own: they hold because plan derived the kind from the
// object's class or from a recognised proxy. Returns false for a kind without a case.
bool Encoder::typeData(Streams& s, OdDbObject& obj, int kind) {
  DwgBitWriter& w = s.data;
  // Table content has a writer of its own and must be caught before the general proxy branch.
  if (kind == kDwgTableContent) {
    dwgobjects::writeTableContent(s.io, s.handles, static_cast<OdDbProxyObject&>(obj).m_groups);
    return true;
  }
  if (dwgobjects::proxyKind(kind)) {
    const OdDxfGroupList* groups = &static_cast<OdDbProxyObject&>(obj).m_groups;
    // A manager moved across R2013 is written from its converted list; other proxies use the
    // groups they hold.
    if (auto moved = m_movedGroups.find(&obj); moved != m_movedGroups.end()) groups = &moved->second;
    OdDxfGroupList withOwner;
    if (kind == kDwgBlockPurgePreventer) {
      // The owner is added to a copy, which leaves the model as it was. The copy is declared
      // outside the block because `groups` points to it until the writer below has finished.
      withOwner = *groups;
      dwgobjects::addBlockPurgePreventerOwner(withOwner, obj);
      groups = &withOwner;
    }
    dwgobjects::DwgGroupWriter io(s.io, s.handles, *groups);
    dwgobjects::proxyKindFields(io, kind);
    return true;
  }
  switch (kind) {
    case kDwgBlockControl: case kDwgLayerControl: case kDwgStyleControl: case kDwgLtypeControl:
    case kDwgViewControl: case kDwgUcsControl: case kDwgVportControl: case kDwgAppidControl:
    case kDwgDimstyleControl: {
      auto& t = static_cast<OdDbSymbolTable&>(obj);
      // Model and paper space, and the by-layer and by-block line types, follow the entries.
      std::vector<uint64_t> extra;
      if (kind == kDwgBlockControl) extra = {m_roots.modelSpaceBlock, m_roots.paperSpaceBlock};
      if (kind == kDwgLtypeControl) extra = {m_roots.ltypeByBlock, m_roots.ltypeByLayer};
      std::vector<uint64_t> entries;
      for (OdDbObjectId id : t.recordIds()) {
        uint64_t h = H(id);
        // Records left out of the file are skipped, and so are the two that follow separately, so
        // that none is named twice. The count written next covers the ordinary entries and not the
        // extra ones.
        if (!m_kinds.count(h) || std::find(extra.begin(), extra.end(), h) != extra.end()) continue;
        entries.push_back(h);
      }
      w.writeBL(int32_t(entries.size()));
      // Entries are referred to with code 2 and the built-in records after them with code 3; a
      // dictionary uses the same two codes for its soft and hard ownership.
      for (uint64_t h : entries) s.h(2, h);
      for (uint64_t h : extra) s.h(3, h);
      return true;
    }
    case kDwgBlockHeader: {
      auto& b = static_cast<OdDbBlockTableRecord&>(obj);
      recordCommon(s, b);
      bool isXref = (b.m_flags & 4) != 0, overlaid = (b.m_flags & 8) != 0;
      w.writeB((b.m_flags & 1) != 0);
      w.writeB((b.m_flags & 2) != 0);
      w.writeB(isXref);
      w.writeB(overlaid);
      if (m_v >= V::R2000) w.writeB(b.m_unloaded);
      // The entities that really go into the file. Count, first and last entity and the list of
      // handles are all taken from this vector, so they agree with each other.
      std::vector<uint64_t> owned;
      for (OdDbObjectId id : b.m_entityIds)
        if (m_kinds.count(H(id)) && !id.isErased()) owned.push_back(H(id));
      if (m_v >= V::R2004 && !isXref && !overlaid) w.writeBL(int32_t(owned.size()));
      w.write3BD(DwgPoint3{b.m_origin.x, b.m_origin.y, b.m_origin.z});
      s.tv(b.m_pathName);
      if (m_v >= V::R2000) {
        w.writeRC(0);  // no insert counts
        s.tv(b.m_description);
        w.writeBL(int32_t(b.m_previewData.size()));
        w.writeBytes(reinterpret_cast<const uint8_t*>(b.m_previewData.data()), b.m_previewData.size());
      }
      if (m_v >= V::R2007) {
        w.writeBS(b.m_insertUnits);
        w.writeB(b.m_explodable);
        w.writeRC(b.m_scaleUniformly ? 1 : 0);
      }
      // The pair plan set up: the existing or fresh handles under which run writes the block's two
      // markers right after this record.
      auto markers = m_markers[H(b.objectId())];
      s.h(5, 0);  // the xref block
      s.h(3, markers.first);
      // Up to R2000 a block names its first and last entity, and the entities' own links, made by
      // plan, lead from one to the next. From R2004 the handles are listed one by one.
      if (m_v <= V::R2000) {
        if (!isXref && !overlaid) {
          s.h(4, owned.empty() ? 0 : owned.front());
          s.h(4, owned.empty() ? 0 : owned.back());
        }
      } else {
        for (uint64_t h : owned) s.h(3, h);
      }
      s.h(3, markers.second);
      if (m_v >= V::R2000) s.h(5, b.m_layoutId);
      return true;
    }
    case kDwgLayer: {
      auto& l = static_cast<OdDbLayerTableRecord&>(obj);
      recordCommon(s, l);
      // A layer cannot take its colour from a layer, so that setting is written as 7.
      int16_t index = l.m_color.isByLayer() ? 7 : l.m_color.colorIndex();
      if (m_v <= V::R14) {
        w.writeB((l.m_flags & 1) != 0);
        w.writeB(l.m_off);
        w.writeB((l.m_flags & 2) != 0);
        w.writeB((l.m_flags & 4) != 0);
      } else {
        // From R2000 the flags share one short with the line weight above them. A layer with flag
        // 1, plottable, with a line weight index of 5 gives 1 + 16 + 160 = 177.
        int v = ((l.m_flags & 1) ? 1 : 0) | (l.m_off ? 2 : 0) | ((l.m_flags & 2) ? 4 : 0) | ((l.m_flags & 4) ? 8 : 0) |
                (l.m_plottable ? 16 : 0) | (dwgLineWeightIndex(int(l.m_lineWeight)) << 5);
        w.writeBS(int16_t(v));
      }
      // A layer that is off has its colour index negated, so index 3 is stored as -3. The colour
      // value below uses the positive index.
      int16_t stored = l.m_off ? int16_t(-std::abs(index)) : index;
      w.writeBS(stored);
      if (m_v >= V::R2004) {
        const OdCmColor& c = l.m_color;
        uint32_t value = c.isByColor() ? 0xC2000000u | (c.rgb() & 0xFFFFFF) : 0xC3000000u | uint32_t(index & 0xFF);
        w.writeBL(int32_t(value));
        w.writeRC(0);
      }
      s.h(5, 0);
      if (m_v >= V::R2000) s.h(5, l.m_plotStyleId);
      if (m_v >= V::R2007) s.h(5, l.m_materialId);
      s.h(5, l.m_linetypeId);
      return true;
    }
    case kDwgStyle: {
      auto& st = static_cast<OdDbTextStyleTableRecord&>(obj);
      recordCommon(s, st);
      // Flag 4 is written ahead of flag 1; the order is that of the file, not of the bit values.
      w.writeB((st.m_flags & 4) != 0);
      w.writeB((st.m_flags & 1) != 0);
      w.writeBD(st.m_textSize);
      w.writeBD(st.m_xScale);
      w.writeBD(st.m_oblique);
      w.writeRC(uint8_t(st.m_generationFlags));
      w.writeBD(st.m_priorSize);
      s.tv(st.m_fileName);
      s.tv(st.m_bigFontFileName);
      s.h(5, 0);
      return true;
    }
    case kDwgLtype: {
      auto& lt = static_cast<OdDbLinetypeTableRecord&>(obj);
      recordCommon(s, lt);
      s.tv(lt.m_comments);
      w.writeBD(lt.m_patternLength);
      w.writeRC(uint8_t(lt.m_alignment));
      // The number of dashes is one byte. The loops over the dashes, the one for style handles
      // included, use this limit, so there are as many handles as dashes.
      size_t n = std::min<size_t>(lt.m_dashes.size(), 255);
      w.writeRC(uint8_t(n));
      // The text of text dashes goes into a fixed area, each at the offset its shape number gives.
      bool anyText = false;
      for (size_t i = 0; i < n; ++i) anyText = anyText || (lt.m_dashes[i].complexType & 2);
      // The area has a fixed size whatever it holds, and starts as zeros, so the terminator of a
      // text needs no write of its own.
      size_t areaSize = m_v <= V::R2004 ? 256 : 512;
      std::vector<uint8_t> area(areaSize, 0);
      size_t used = 0;
      for (size_t i = 0; i < n; ++i) {
        const OdDbLinetypeDash& d = lt.m_dashes[i];
        int16_t shape = d.shapeNumber;
        if (d.complexType & 2) {
          // For a text dash the stored shape number is the offset of its text. In one-byte form
          // the texts "GAS" and "HW" get 0 and 4: three letters and the terminator lie between
          // them.
          shape = int16_t(used);
          if (m_v >= V::R2007) {
            for (char16_t c : utf16Units(d.text)) {
              // Looks four bytes ahead to leave room for the terminator behind the unit. Text that
              // does not fit is cut. The one-byte branch looks two ahead for the same reason.
              if (used + 4 > area.size()) break;
              area[used++] = uint8_t(c);
              area[used++] = uint8_t(c >> 8);
            }
            used += 2;
          } else {
            std::string t = text(d.text);
            for (char c : t) {
              if (used + 2 > area.size()) break;
              area[used++] = uint8_t(c);
            }
            used += 1;
          }
          used = std::min(used, area.size());
        }
        w.writeBD(d.length);
        w.writeBS(shape);
        w.writeRD(d.offsetX);
        w.writeRD(d.offsetY);
        w.writeBD(d.scale);
        w.writeBD(d.rotation);
        w.writeBS(d.complexType);
      }
      // Up to R2004 the area is part of the record even when it is empty; later it is there only
      // when a dash has text.
      if (m_v <= V::R2004 || anyText) w.writeBytes(area.data(), area.size());
      s.h(5, 0);
      for (size_t i = 0; i < n; ++i) s.h(5, lt.m_dashes[i].styleId);
      return true;
    }
    case kDwgView: {
      auto& v = static_cast<OdDbViewTableRecord&>(obj);
      recordCommon(s, v);
      viewCommon(s, v, false);
      w.writeB((v.m_flags & 1) != 0);
      if (m_v >= V::R2000) {
        w.writeB(true);
        w.write3BD(DwgPoint3{v.m_ucsOrigin.x, v.m_ucsOrigin.y, v.m_ucsOrigin.z});
        w.write3BD(DwgPoint3{v.m_ucsXAxis.x, v.m_ucsXAxis.y, v.m_ucsXAxis.z});
        w.write3BD(DwgPoint3{v.m_ucsYAxis.x, v.m_ucsYAxis.y, v.m_ucsYAxis.z});
        w.writeBD(0.0);
        w.writeBS(0);
      }
      if (m_v >= V::R2007) w.writeB(false);
      // Null handles keep the places of references the model does not supply. Leaving one out
      // would make the visual style or the UCS be read as something else.
      s.h(5, 0);
      if (m_v >= V::R2007) {
        s.h(5, 0);
        s.h(5, v.m_visualStyleId);
        s.h(5, 0);
      }
      if (m_v >= V::R2000) {
        s.h(5, 0);
        s.h(5, v.m_ucsId);
      }
      return true;
    }
    case kDwgUcs: {
      auto& u = static_cast<OdDbUCSTableRecord&>(obj);
      recordCommon(s, u);
      w.write3BD(DwgPoint3{u.m_origin.x, u.m_origin.y, u.m_origin.z});
      w.write3BD(DwgPoint3{u.m_xAxis.x, u.m_xAxis.y, u.m_xAxis.z});
      w.write3BD(DwgPoint3{u.m_yAxis.x, u.m_yAxis.y, u.m_yAxis.z});
      if (m_v >= V::R2000) {
        w.writeBD(0.0);
        w.writeBS(0);
        w.writeBS(0);
      }
      s.h(5, 0);
      return true;
    }
    case kDwgVport: {
      auto& v = static_cast<OdDbViewportTableRecord&>(obj);
      recordCommon(s, v);
      // The fields shared with views come first; the flag true makes viewCommon derive the width
      // from the aspect ratio, which only a viewport record has.
      viewCommon(s, v, true);
      w.write2RD(DwgPoint2{v.m_lowerLeft.x, v.m_lowerLeft.y});
      w.write2RD(DwgPoint2{v.m_upperRight.x, v.m_upperRight.y});
      // The bit that viewCommon leaves out.
      w.writeB((v.m_viewMode & 8) != 0);
      w.writeBS(v.m_circleSides);
      w.writeB(true);
      w.writeBits(0, 2);
      w.writeB(false);
      w.write2RD(DwgPoint2{v.m_gridSpacing.x, v.m_gridSpacing.y});
      w.writeB(false);
      w.writeB(false);
      w.writeBS(0);
      w.writeBD(v.m_snapAngle);
      w.write2RD(DwgPoint2{v.m_snapBase.x, v.m_snapBase.y});
      w.write2RD(DwgPoint2{v.m_snapSpacing.x, v.m_snapSpacing.y});
      if (m_v >= V::R2000) {
        w.writeB(false);
        w.writeB(true);
        w.write3BD(DwgPoint3{v.m_ucsOrigin.x, v.m_ucsOrigin.y, v.m_ucsOrigin.z});
        w.write3BD(DwgPoint3{v.m_ucsXAxis.x, v.m_ucsXAxis.y, v.m_ucsXAxis.z});
        w.write3BD(DwgPoint3{v.m_ucsYAxis.x, v.m_ucsYAxis.y, v.m_ucsYAxis.z});
        w.writeBD(0.0);
        w.writeBS(0);
      }
      if (m_v >= V::R2007) {
        w.writeBS(0);
        w.writeBS(0);
      }
      s.h(5, 0);
      if (m_v >= V::R2007) {
        s.h(5, 0);
        s.h(5, v.m_visualStyleId);
        s.h(5, 0);
      }
      if (m_v >= V::R2000) {
        // The UCS comes first and a null reference second, the reverse of the order a view uses.
        s.h(5, v.m_ucsId);
        s.h(5, 0);
      }
      return true;
    }
    case kDwgAppid: {
      recordCommon(s, static_cast<OdDbSymbolTableRecord&>(obj));
      w.writeRC(0);
      s.h(5, 0);
      return true;
    }
    case kDwgDimstyle: {
      auto& d = static_cast<OdDbDimStyleTableRecord&>(obj);
      recordCommon(s, d);
      // A variable's group can hold a double or an integer whatever type the file wants, so the
      // value is read by the group's own kind and converted. BD below does the same the other way
      // round.
      auto integer = [&](int code) {
        const OdDxfGroup* g = d.variable(code);
        return g ? (g->kind() == OdDxfValueKind::kDouble ? int64_t(g->xyz[0]) : g->integer) : int64_t(dimDefault(code));
      };
      auto B = [&](int code) { w.writeB(integer(code) != 0); };
      auto RC = [&](int code) { w.writeRC(uint8_t(integer(code))); };
      auto BS = [&](int code) { w.writeBS(int16_t(integer(code))); };
      auto BD = [&](int code) {
        const OdDxfGroup* g = d.variable(code);
        w.writeBD(g ? (g->kind() == OdDxfValueKind::kDouble ? g->xyz[0] : double(g->integer)) : dimDefault(code));
      };
      auto T = [&](int code) {
        const OdDxfGroup* g = d.variable(code);
        s.tv(g ? g->text : std::string());
      };
      // Before R2004 a colour is just its index. Later a value follows with the sort of colour in
      // its top byte: 0xC0000000 for 256, 0xC1000000 for 0, and 0xC3000001 for index 1.
      auto CMC = [&](int code) {
        int64_t index = integer(code);
        w.writeBS(int16_t(index));
        if (m_v >= V::R2004) {
          w.writeBL(int32_t(index == 256 ? 0xC0000000u : index == 0 ? 0xC1000000u : 0xC3000000u | uint32_t(index & 0xFF)));
          w.writeRC(0);
        }
      };
      // The order of the variables and their differences between versions are kept in
      // dwgDimstyleVariables; the callbacks supply the values and the encoding.
      dwgDimstyleVariables(m_v, B, RC, BS, BD, T, CMC, [&] {
        w.writeBD(100.0);
        s.tv("");
        w.writeBD(100.0);
        s.tv("");
      });
      w.writeB(false);
      s.h(5, 0);
      // These variables are kept as handle values and go to the handle stream after the null
      // reference. A variable that is not set still writes a 0 to hold its place.
      auto Hv = [&](int code) {
        const OdDxfGroup* g = d.variable(code);
        s.h(5, g ? uint64_t(g->integer) : 0);
      };
      Hv(340);
      if (m_v >= V::R2000) {
        Hv(341); Hv(342); Hv(343); Hv(344);
      }
      if (m_v >= V::R2007) {
        Hv(345); Hv(346); Hv(347);
      }
      return true;
    }
    case kDwgDictionary:
    case kDwgDictionaryWdflt: {
      auto& d = static_cast<OdDbDictionary&>(obj);
      // Keeps pointers to the names in the dictionary instead of copies; they are used before this
      // case ends and nothing changes the dictionary meanwhile.
      std::vector<std::pair<const std::string*, uint64_t>> entries;
      // Entries of objects left out of the file go with them, as AutoCAD leaves the entries of
      // what a version does not hold out of its dictionaries.
      for (const auto& [name, id] : d.entries())
        if (!name.empty() && !id.isNull() && m_kinds.count(H(id))) entries.push_back({&name, H(id)});
      w.writeBL(int32_t(entries.size()));
      if (m_v == V::R14) w.writeRC(0);
      if (m_v >= V::R2000) {
        w.writeBS(d.m_mergeStyle);
        w.writeRC(d.m_hardOwner ? 1 : 0);
      }
      // Names and handles go to different places and are matched by position, so both loops run
      // over the same filtered list.
      for (const auto& e : entries) s.tv(*e.first);
      // A dictionary that owns its entries hard uses code 3, the others 2. This must agree with
      // the ownership byte written above from R2000 on.
      for (const auto& e : entries) s.h(d.m_hardOwner ? 3 : 2, e.second);
      if (kind == kDwgDictionaryWdflt) s.h(5, d.m_defaultId);
      return true;
    }
    case kDwgXRecord: {
      auto& x = static_cast<OdDbXrecord&>(obj);
      // Built apart because the length in bytes precedes the groups. Inside it the values are
      // whole bytes, not the packed forms of the bit stream: group 70 with the value 5 is 46 00 05
      // 00.
      std::vector<uint8_t> b;
      auto put = [&](uint64_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(uint8_t(v >> (8 * k)));
      };
      for (const OdDxfGroup& g : x.m_data) {
        put(uint16_t(g.code), 2);
        switch (odDxfValueKind(g.code)) {
          case OdDxfValueKind::kString: {
            if (m_v >= V::R2007) {
              std::u16string units = utf16Units(g.text);
              size_t n = std::min<size_t>(units.size(), 0x7FFF);
              put(n, 2);
              for (size_t k = 0; k < n; ++k) put(uint16_t(units[k]), 2);
            } else {
              std::string t = text(g.text);
              if (t.size() > 0x7FFF) t.resize(0x7FFF);
              // A two-byte length, one byte of code page, then the text. Extended data has a
              // one-byte length and a two-byte code page, so the two cannot share this code.
              put(t.size(), 2);
              b.push_back(uint8_t(m_cp));
              b.insert(b.end(), t.begin(), t.end());
            }
            break;
          }
          case OdDxfValueKind::kPoint: {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(g.xyz);
            b.insert(b.end(), p, p + 24);
            break;
          }
          case OdDxfValueKind::kDouble: {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(g.xyz);
            b.insert(b.end(), p, p + 8);
            break;
          }
          // Codes 280 to 289 count as 16-bit integers by kind but take one byte here; the other
          // codes of the kind take two.
          case OdDxfValueKind::kInt16: put(uint64_t(g.integer), g.code >= 280 && g.code <= 289 ? 1 : 2); break;
          case OdDxfValueKind::kInt32: put(uint64_t(g.integer), 4); break;
          case OdDxfValueKind::kInt64: put(uint64_t(g.integer), 8); break;
          case OdDxfValueKind::kInt8:
          case OdDxfValueKind::kBool: put(uint64_t(g.integer), 1); break;
          case OdDxfValueKind::kHandle:
            // High byte first, as in extended data and unlike the integers around it.
            for (int k = 7; k >= 0; --k) b.push_back(uint8_t(uint64_t(g.integer) >> (8 * k)));
            break;
          case OdDxfValueKind::kBinary: {
            size_t n = std::min<size_t>(g.text.size(), 255);
            b.push_back(uint8_t(n));
            b.insert(b.end(), g.text.begin(), g.text.begin() + long(n));
            break;
          }
        }
      }
      w.writeBL(int32_t(b.size()));
      w.writeBytes(b.data(), b.size());
      if (m_v >= V::R2000) w.writeBS(x.m_cloning);
      return true;
    }
    case kDwgLayout: {
      auto& l = static_cast<OdDbLayout&>(obj);
      // A layout's data starts with the plot settings, references included, so this call has to
      // come before its own fields.
      plotSettings(s, l);
      s.tv(l.m_layoutName);
      w.writeBL(l.m_tabOrder);
      w.writeBS(l.m_layoutFlags);
      w.write3BD(DwgPoint3{l.m_ucsOrigin.x, l.m_ucsOrigin.y, l.m_ucsOrigin.z});
      w.write2RD(DwgPoint2{l.m_limMin.x, l.m_limMin.y});
      w.write2RD(DwgPoint2{l.m_limMax.x, l.m_limMax.y});
      w.write3BD(DwgPoint3{l.m_insertionBase.x, l.m_insertionBase.y, l.m_insertionBase.z});
      w.write3BD(DwgPoint3{l.m_ucsXAxis.x, l.m_ucsXAxis.y, l.m_ucsXAxis.z});
      w.write3BD(DwgPoint3{l.m_ucsYAxis.x, l.m_ucsYAxis.y, l.m_ucsYAxis.z});
      w.writeBD(l.m_elevation);
      w.writeBS(l.m_ucsOrthoType);
      w.write3BD(DwgPoint3{l.m_extMin.x, l.m_extMin.y, l.m_extMin.z});
      w.write3BD(DwgPoint3{l.m_extMax.x, l.m_extMax.y, l.m_extMax.z});
      if (m_v >= V::R2004) w.writeBL(0);
      if (m_v >= V::R2004) s.h(5, 0);
      if (m_v >= V::R2007) s.h(5, 0);
      s.h(4, l.m_blockRecordId);
      s.h(4, l.m_lastActiveViewportId);
      s.h(5, l.m_baseUcsId);
      s.h(5, l.m_ucsId);
      return true;
    }
    case kDwgPlotSettings: plotSettings(s, static_cast<OdDbPlotSettings&>(obj)); return true;
    case kDwgGroup: {
      auto& g = static_cast<OdDbGroup&>(obj);
      s.tv(g.m_description);
      w.writeBS(g.m_unnamed ? 1 : 0);
      w.writeBS(g.m_selectable ? 1 : 0);
      w.writeBL(int32_t(g.m_entityIds.size()));
      for (OdDbObjectId id : g.m_entityIds) s.h(5, id);
      return true;
    }
    case kDwgMLineStyle: {
      auto& m = static_cast<OdDbMlineStyle&>(obj);
      // From the groups the model keeps: name, flags, description, fill, angles, then each element.
      int dxfFlags = 0, fill = 256, lines = 0;
      double a0 = 90.0, a1 = 90.0;
      struct Element { double offset = 0; int color = 256; std::string ltype; };
      std::vector<Element> elements;
      for (const OdDxfGroup& g : m.m_groups) {
        switch (g.code) {
          case 70: dxfFlags = int(g.integer); break;
          // Group 62 has two meanings: before the first element it is the fill colour of the
          // style, and after a 49 it is the colour of the element opened last.
          case 62: if (elements.empty()) fill = int(g.integer); else elements.back().color = int(g.integer); break;
          case 51: a0 = g.xyz[0]; break;
          case 52: a1 = g.xyz[0]; break;
          case 71: lines = int(g.integer); break;
          // Each 49 opens an element with its offset. Colour and line type start as by layer, for
          // lists that do not give them.
          case 49: elements.push_back({g.xyz[0], 256, "BYLAYER"}); break;
          case 6: if (!elements.empty()) elements.back().ltype = g.text; break;
          default: break;
        }
      }
      (void)lines;
      // Pairs of file bit and DXF bit. The two forms swap some bits: a DXF value of 18, made of 2
      // and 16, becomes 1 + 16 = 17. DXF bits that are not listed are dropped.
      static const int kMap[][2] = {{1, 2}, {2, 1}, {16, 16}, {32, 64}, {64, 32}, {256, 256}, {512, 1024}, {1024, 512}};
      int f = 0;
      for (const auto& k : kMap)
        if (dxfFlags & k[1]) f |= k[0];
      s.tv(m.m_name);
      s.tv(m.m_description);
      w.writeBS(int16_t(f));
      w.writeBS(int16_t(fill));
      if (m_v >= V::R2004) {
        w.writeBL(int32_t(fill == 256 ? 0xC0000000u : fill == 0 ? 0xC1000000u : 0xC3000000u | uint32_t(fill & 0xFF)));
        w.writeRC(0);
      }
      w.writeBD(a0 / kDegrees);
      w.writeBD(a1 / kDegrees);
      // The count is one byte, and the loop below stops at the same limit.
      w.writeRC(uint8_t(std::min<size_t>(elements.size(), 255)));
      auto ltypes = OdDbSymbolTable::cast(m_db.getLinetypeTableId().openObject().get());
      for (size_t i = 0; i < elements.size() && i < 255; ++i) {
        const Element& e = elements[i];
        w.writeBD(e.offset);
        w.writeBS(int16_t(e.color));
        if (m_v >= V::R2004) {
          w.writeBL(int32_t(e.color == 256 ? 0xC0000000u : e.color == 0 ? 0xC1000000u : 0xC3000000u | uint32_t(e.color & 0xFF)));
          w.writeRC(0);
        }
        std::string upper = e.ltype;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        // From R2018 an element refers to its line type by handle; before that by index within the
        // data. The `continue` below skips the index for the newer form.
        if (m_v >= V::R2018) {
          uint64_t h = upper == "BYLAYER" ? m_roots.ltypeByLayer : upper == "BYBLOCK" ? m_roots.ltypeByBlock
                                                               : H(m_db.findRecord(m_db.getLinetypeTableId(), e.ltype));
          s.h(5, h);
          continue;
        }
        // An index into the line type table: 32767 by layer, 32766 by block.
        int index = 32767;
        if (upper == "BYBLOCK") {
          index = 32766;
        } else if (!e.ltype.empty() && std::all_of(e.ltype.begin(), e.ltype.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          // A name made of digits alone is taken for an index and used directly.
          index = std::atoi(e.ltype.c_str());
        } else if (upper != "BYLAYER" && ltypes) {
          OdDbObjectId id = m_db.findRecord(m_db.getLinetypeTableId(), e.ltype);
          const auto& ids = ltypes->recordIds();
          auto it = std::find(ids.begin(), ids.end(), id);
          // The index is the position among the line type table's records. A name that is not
          // found leaves the value set at the start, by layer.
          if (it != ids.end()) index = int(it - ids.begin());
        }
        w.writeBS(int16_t(index));
      }
      return true;
    }
    case kDwgPlaceholder: return true;
    case kDwgDictionaryVar: {
      auto& v = static_cast<OdDbDictionaryVar&>(obj);
      w.writeRC(uint8_t(v.m_schema));
      s.tv(v.m_value);
      return true;
    }
    case kDwgImageDef: {
      auto& im = static_cast<OdDbRasterImageDef&>(obj);
      w.writeBL(im.m_classVersion);
      w.write2RD(DwgPoint2{im.m_size.x, im.m_size.y});
      s.tv(im.m_fileName);
      w.writeB(im.m_loaded);
      w.writeRC(uint8_t(im.m_resolutionUnits));
      w.write2RD(DwgPoint2{im.m_pixelSize.x, im.m_pixelSize.y});
      return true;
    }
    case kDwgImageDefReactor: w.writeBL(static_cast<OdDbRasterImageDefReactor&>(obj).m_classVersion); return true;
    case kDwgRasterVariables: {
      auto& r = static_cast<OdDbRasterVariables&>(obj);
      w.writeBL(r.m_classVersion);
      w.writeBS(r.m_frame);
      w.writeBS(r.m_quality);
      w.writeBS(r.m_units);
      return true;
    }
    case kDwgSortentsTable: {
      auto& t = static_cast<OdDbSortentsTable&>(obj);
      w.writeBL(int32_t(t.m_entries.size()));
      // The sort handles lie in the data and the entities' handles in the handle stream. Nothing
      // but equal order joins the two halves of an entry, so both loops run over the same list.
      for (const auto& e : t.m_entries) w.writeH(0, e.second.value());
      s.h(4, t.m_blockId);
      for (const auto& e : t.m_entries) s.h(4, e.first);
      return true;
    }
    case kDwgIdBuffer: {
      auto& b = static_cast<OdDbIdBuffer&>(obj);
      w.writeRC(0);
      w.writeBL(int32_t(b.m_ids.size()));
      for (OdDbObjectId id : b.m_ids) s.h(4, id);
      return true;
    }
    case kDwgScale: {
      dwgobjects::DwgGroupWriter io(s.io, s.handles, static_cast<OdDbGroupedObject&>(obj).m_groups);
      dwgobjects::scaleFields(io);
      return true;
    }
    case kDwgSpatialFilter: {
      dwgobjects::DwgGroupWriter io(s.io, s.handles, static_cast<OdDbGroupedObject&>(obj).m_groups);
      dwgobjects::spatialFilterFields(io);
      return true;
    }
    case kDwgField:
      writeField(s, static_cast<OdDbGroupedObject&>(obj).m_groups);
      return true;
    case kDwgMLeaderStyle: {
      dwgobjects::DwgGroupWriter io(s.io, s.handles, static_cast<OdDbGroupedObject&>(obj).m_groups);
      // From R2010 the longer form is fixed. Earlier it is recognised by this application's
      // extended data, so the test asks whether eed would find the application registered, not
      // just whether the object has the data.
      dwgobjects::mleaderStyleFields(io, m_v >= V::R2010 || writesXDataOf(obj, "ACAD_MLEADERVER"));
      return true;
    }
    case kDwgVisualStyle:
    case kDwgMaterial: {
      // The groups are first brought to what the target version holds. The list is kept in a
      // variable so that it lasts as long as the writer reading from it.
      OdDxfGroupList groups = dwgobjects::renderGroupsFor(kind, static_cast<OdDbGroupedObject&>(obj), m_v);
      dwgobjects::DwgGroupWriter io(s.io, s.handles, groups);
      dwgobjects::renderFields(io, kind, m_v);
      return true;
    }
    case kDwgTableStyle: dwgobjects::writeTableStyle(s.io, s.handles, static_cast<OdDbGroupedObject&>(obj).m_groups, m_db); return true;
    case kDwgPdfDefinition:
    case kDwgDwfDefinition:
    case kDwgDgnDefinition: {
      auto& u = static_cast<OdDbUnderlayDefinition&>(obj);
      s.tv(u.m_fileName);
      s.tv(u.m_itemName);
      return true;
    }
  }
  return false;
}

// Writes one object from envelope to type. The common part must be done before the type's fields,
// because both append to the same data and handle streams.
void Encoder::encode(OdDbObject& obj, uint64_t handle, int kind) {
  Streams s(m_v, m_cp);
  DwgBitWriter head(m_v);
  int type = 0;
  if (auto e = OdDbEntity::cast(&obj)) {
    // A complex entity names only the children that are written.
    std::vector<OdDbObjectId>* children = nullptr;
    if (auto poly = OdDbComplexPolyline::cast(&obj)) children = &poly->m_vertexIds;
    else if (auto ins = OdDbBlockReference::cast(&obj)) children = &ins->m_attributeIds;
    std::vector<OdDbObjectId> all;
    if (children) {
      // The field writers take the children from the entity itself, so its list is exchanged for
      // the filtered one while they run and put back afterwards. The filter is the test used for
      // the chains in plan, so links and children agree.
      all = *children;
      std::vector<OdDbObjectId> kept;
      for (OdDbObjectId id : all)
        if (m_kinds.count(H(id))) kept.push_back(id);
      *children = std::move(kept);
    }
    commonEntity(s, head, *e, handle, H(e->ownerId()));
    // A proxy entity of a known kind is written from its groups. Otherwise writeTable is tried
    // first, and its answer says whether the ordinary entity writer still has to do the work.
    if (auto p = OdDbProxyEntity::cast(&obj); p && dwgobjects::proxyKind(kind)) {
      dwgobjects::DwgGroupWriter io(s.io, s.handles, p->m_groups);
      dwgobjects::proxyKindFields(io, kind);
    } else if (!dwgobjects::writeTable(s.io, s.handles, *e)) {
      dwgWriteEntityFields(s.io, *e, kind);
    }
    if (children) *children = std::move(all);
  } else {
    commonObject(s, head, obj, handle);
    typeData(s, obj, kind);
  }
  // Comes after the fields and just before emit; for a class kind this is the call that adds the
  // class if needed and counts the instance.
  type = typeOf(kind);
  emit(handle, type, s, head);
}

// The header variables from the model's: values by name, handles of the records they name.
void Encoder::headerSection() {
  // Gathers the variables as named values; writeDwgHeaderVars then picks what the version holds.
  // Names of layers, styles and the like are turned into handles first, because the file refers to
  // those records and does not repeat their names.
  DwgHeaderVars vars;
  vars.roots = m_roots;
  struct Named { const char* name; OdDbObjectId table; };
  OdDbObjectId mlineStyles = m_db.getNamedDictionaryEntry("ACAD_MLINESTYLE");
  const Named kNamed[] = {
      {"$CLAYER", m_db.getLayerTableId()}, {"$TEXTSTYLE", m_db.getTextStyleTableId()},
      {"$DIMTXSTY", m_db.getTextStyleTableId()}, {"$CELTYPE", m_db.getLinetypeTableId()},
      {"$DIMLTYPE", m_db.getLinetypeTableId()}, {"$DIMLTEX1", m_db.getLinetypeTableId()},
      {"$DIMLTEX2", m_db.getLinetypeTableId()}, {"$DIMSTYLE", m_db.getDimStyleTableId()},
      {"$UCSNAME", m_db.getUCSTableId()}, {"$UCSBASE", m_db.getUCSTableId()},
      {"$UCSORTHOREF", m_db.getUCSTableId()}, {"$PUCSNAME", m_db.getUCSTableId()},
      {"$PUCSBASE", m_db.getUCSTableId()}, {"$PUCSORTHOREF", m_db.getUCSTableId()},
      {"$DIMBLK", m_db.getBlockTableId()}, {"$DIMBLK1", m_db.getBlockTableId()},
      {"$DIMBLK2", m_db.getBlockTableId()}, {"$DIMLDRBLK", m_db.getBlockTableId()},
  };
  for (const OdDbHeaderVariable& hv : m_db.headerVariables()) {
    if (hv.values.empty()) continue;
    // The first group decides the kind of the value; a variable without groups is passed over.
    const OdDxfGroup& g = hv.values.front();
    DwgHeaderValue v;
    v.name = hv.name.c_str();
    switch (g.kind()) {
      case OdDxfValueKind::kString:
      case OdDxfValueKind::kBinary: {
        v.kind = DwgVarKind::Text;
        v.text = text(g.text);
        if (hv.name == "$CMLSTYLE") {
          // The multiline style is found in a dictionary and not in a symbol table, so it cannot
          // be a row of kNamed. A missing dictionary gives handle 0.
          auto dict = OdDbDictionary::cast(mlineStyles.openObject().get());
          v.kind = DwgVarKind::Handle;
          v.handle = dict ? H(dict->getAtA(g.text)) : 0;
        }
        for (const Named& n : kNamed) {
          if (hv.name != n.name) continue;
          v.kind = DwgVarKind::Handle;
          // An empty name is a reference to nothing, and so is a name whose record is not found.
          v.handle = g.text.empty() ? 0 : H(m_db.findRecord(n.table, g.text));
        }
        break;
      }
      case OdDxfValueKind::kDouble: v.kind = DwgVarKind::Double; v.v[0] = g.xyz[0]; break;
      case OdDxfValueKind::kPoint:
        v.kind = DwgVarKind::Point3;
        v.v[0] = g.xyz[0]; v.v[1] = g.xyz[1]; v.v[2] = g.xyz[2];
        break;
      case OdDxfValueKind::kHandle:
        v.kind = DwgVarKind::Handle;
        v.handle = uint64_t(g.integer);
        v.i = g.integer;
        break;
      default: v.kind = DwgVarKind::Int; v.i = g.integer; break;
    }
    vars.values.push_back(std::move(v));
  }
  DwgHeaderValue seed;
  seed.name = "$HANDSEED";
  seed.kind = DwgVarKind::Handle;
  // The counter after plan has drawn its fresh handles, so it lies above the markers made there.
  // It goes in ahead of the model's variables, before any old seed among them.
  seed.handle = m_nextHandle;
  vars.values.insert(vars.values.begin(), std::move(seed));

  DwgBitWriter data(m_v), handles(m_v), strings(m_v);
  bool separate = m_v >= V::R2007;
  // Before R2007 the three arguments are the same writer, and values, handles and text come out
  // interleaved in one stream.
  writeDwgHeaderVars(m_v, vars, data, separate ? handles : data, separate ? strings : data);
  DwgBitWriter out(m_v);
  if (separate) {
    // The size in bits of the data and strings, then both, then the handles.
    out.writeRL(int32_t(32 + data.position() + stringTrailerBits(strings.position())));
    appendBits(out, data);
    appendStrings(out, strings);
    appendBits(out, handles);
  } else {
    appendBits(out, data);
  }
  m_out.header = out.bytes();
  // Creation and update times, measurement and maintenance version are also needed outside the
  // header section, so they are handed over with the encoded drawing.
  if (const DwgHeaderValue* c = vars.find("$TDCREATE")) m_out.created = c->v[0];
  if (const DwgHeaderValue* u = vars.find("$TDUPDATE")) m_out.updated = u->v[0];
  if (const DwgHeaderValue* m = vars.find("$MEASUREMENT")) m_out.measurement = int(m->i);
  // The maintenance version says how some sections are framed: it is kept only for a drawing
  // saved in the version it came in.
  bool sameVersion = m_db.originalFileType() == OdDb::kDwg && dwgVersionOf(m_db.originalFileVersion()) == m_v;
  if (const DwgHeaderValue* m = vars.find("$ACADMAINTVER"); m && sameVersion) m_out.maintenanceVersion = int(m->i);
  m_out.handseed = m_nextHandle;
  // A list whose meaning lies in its positions; the 0 holds a place and must stay.
  m_out.secondHeaderHandles = {m_nextHandle, m_roots.blockControl, m_roots.layerControl, m_roots.styleControl,
                               m_roots.linetypeControl, m_roots.viewControl, m_roots.ucsControl,
                               m_roots.vportControl, m_roots.appidControl, m_roots.dimstyleControl, 0,
                               m_roots.namedObjectsDict, m_roots.mlinestyleDict, m_roots.groupDict};
}

// Runs after the last object, as both new classes and instance counts come out of the encoding.
void Encoder::classSection() {
  DwgBitWriter data(m_v), strings(m_v);
  bool separate = m_v >= V::R2007;
  // A class row holds no references, so the data writer stands in for the handle stream as well.
  DwgObjectFieldWriter io(data, data, separate ? &strings : nullptr, m_cp);
  if (m_v >= V::R2004) {
    // Without classes the highest number is 499, one below the first that a class may have.
    int maxNumber = 499;
    for (const OutClass& c : m_classes) maxNumber = std::max(maxNumber, c.number);
    data.writeBS(int16_t(maxNumber));
    data.writeRC(0);
    data.writeRC(0);
    data.writeB(true);
  }
  for (const OutClass& c : m_classes) {
    data.writeBS(int16_t(c.number));
    data.writeBS(int16_t(c.proxyFlags));
    io.TV(c.app);
    io.TV(c.cpp);
    io.TV(c.dxf);
    data.writeB(c.zombie);
    data.writeBS(int16_t(c.entity ? 0x1F2 : 0x1F3));
    if (m_v >= V::R2004) {
      data.writeBL(c.instances);
      // The version and maintenance version of the class's application, and two zeros.
      data.writeBL(0);
      data.writeBL(0);
      data.writeBL(0);
      data.writeBL(0);
    }
  }
  if (!separate) {
    m_out.classes = data.bytes();
    return;
  }
  DwgBitWriter out(m_v);
  out.writeRL(int32_t(32 + data.position() + stringTrailerBits(strings.position())));
  appendBits(out, data);
  appendStrings(out, strings);
  m_out.classes = out.bytes();
}

DwgEncodedDrawing Encoder::run() {
  // Without a block table or model space there is nothing to hang the entities on, so the call
  // throws before any output is made. The handle check below is placed early for the same reason.
  if (m_db.getBlockTableId().isNull() || m_db.getModelSpaceId().isNull())
    throw OdError(eInvalidInput, OdString("the drawing has no block table or model space"));
  m_out.codePage = m_cp;
  rootHandles();
  // The objects the file header names must be in the file, or it does not read. A recovered
  // drawing whose handle seed lay near the object map's limit can give them handles beyond
  // it when they are made anew: such a drawing is not written.
  const DwgRootHandles& r = m_roots;
  for (uint64_t h : {r.blockControl, r.layerControl, r.styleControl, r.linetypeControl, r.viewControl, r.ucsControl,
                     r.vportControl, r.appidControl, r.dimstyleControl, r.namedObjectsDict, r.groupDict,
                     r.mlinestyleDict, r.layoutsDict, r.plotSettingsDict, r.plotStylesDict, r.materialsDict,
                     r.colorsDict, r.visualStyleDict, r.modelSpaceBlock, r.paperSpaceBlock, r.ltypeByLayer,
                     r.ltypeByBlock, r.ltypeContinuous})
    if (h >= kHandleLimit)
      throw OdError(eInvalidInput, OdString("object " + hex(h) + ", which the file header names, has a handle the object map cannot hold"));
  // The drawing's own classes keep their numbers: the data of proxies names them. A name the
  // drawing gives two classes stays on both, as each number may have objects and readers that
  // find a class by its place in the list (its number less 500) need the list without gaps.
  for (const OdDbClassRecord& c : m_db.classes()) {
    // Classes are found by DXF name, and a record without one could not be found again.
    if (c.dxfName.empty()) continue;
    auto same = m_classByName.find(c.dxfName);
    // A record that repeats both the name and the number of the first class of that name adds
    // nothing. The same name with another number goes on and becomes a class of its own.
    if (same != m_classByName.end() && m_classes[same->second].number == c.classNumber) continue;
    OutClass k;
    k.number = c.classNumber;
    // Numbers below 500 are fixed types, and a number in use would give two classes one type. Such
    // a class gets the next one up: with 500 and 501 present, a second 501 becomes 502.
    bool taken = k.number < 500;
    for (const OutClass& o : m_classes) taken = taken || o.number == k.number;
    if (taken) {
      k.number = 500;
      for (const OutClass& o : m_classes) k.number = std::max(k.number, o.number + 1);
    }
    k.proxyFlags = c.proxyFlags;
    k.app = c.appName;
    k.cpp = c.cppName;
    k.dxf = c.dxfName;
    k.zombie = c.wasProxy;
    k.entity = c.isEntity;
    m_classes.push_back(k);
    m_classByName.emplace(k.dxf, m_classes.size() - 1);
  }
  // Has to finish before the first object is encoded: dictionaries, tables and links look up
  // objects that come later in the slots.
  plan();
  for (const OdDbStub& slot : m_db.slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    uint64_t h = slot.handle.value();
    auto it = m_kinds.find(h);
    // An object without a kind was left out, and plan has already given notice of it.
    if (it == m_kinds.end()) continue;
    if (it->second < 0) {
      encodeProxy(*slot.object, h);
      continue;
    }
    encode(*slot.object, h, it->second);
    // The two markers are no slots of the database, so they are written here, next to the record
    // that names them.
    if (it->second == kDwgBlockHeader) {
      auto& btr = static_cast<OdDbBlockTableRecord&>(*slot.object);
      auto markers = m_markers[h];
      encodeBlockMarker(btr, markers.first, true);
      encodeBlockMarker(btr, markers.second, false);
    }
  }
  // Follows the objects and precedes the class section; no handle is drawn after the seed has been
  // stored here.
  headerSection();
  classSection();
  // The result is moved out, which leaves the encoder spent.
  return std::move(m_out);
}

}  // namespace

// Makes a new encoder for the call, so no state passes from one drawing to the next. `audit` and
// `report` may be null; losses then go unreported, but a drawing that cannot be written at all
// still throws.
DwgEncodedDrawing dwgEncodeDrawing(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit, DwgWriteReport* report) {
  Encoder e(db, version, audit, report);
  return e.run();
}
