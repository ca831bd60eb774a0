/*
 * Fills an OdDbDatabase from a parsed DWG file. Loading takes two passes, because objects refer to
 * one another by handle and the target may come later in the object map: the first decodes objects
 * into the database and sets aside links, extended data and book colours, and the second resolves
 * them. Loader holds that shared state, and run() fixes the order of the steps, with the header
 * variables first because the objects need their root handles. An object whose body does not
 * decode is kept as a proxy, while an unreadable object head throws and ends the load. The load
 * and read functions near the end wrap one Loader run, and the codec functions connect them to the
 * database's file formats.
 */
#include "DwgReader.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "DwgDataStorage.h"
#include "DwgDecode.h"
#include "DwgFile.h"
#include "DwgHeaderVars.h"
#include "DwgObjects.h"
#include "DwgRecover.h"
#include "DwgWriter.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdError.h"

namespace {

using V = DwgVersion;

// Gives upper-case digits with no prefix, for messages: 303 becomes "12F". A 64-bit value needs at
// most 16 digits and the terminator, so the buffer is large enough.
std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

// The classes the reader decodes: DXF name, kind, the class name files give them, entity or not.
const DwgKnownClass kClassKinds[] = {
    {"LWPOLYLINE", kDwgLwPolyline, "AcDbPolyline", true}, {"HATCH", kDwgHatch, "AcDbHatch", true},
    {"XRECORD", kDwgXRecord, "AcDbXrecord", false}, {"LAYOUT", kDwgLayout, "AcDbLayout", false},
    {"GROUP", kDwgGroup, "AcDbGroup", false}, {"MLINESTYLE", kDwgMLineStyle, "AcDbMlineStyle", false},
    {"OLE2FRAME", kDwgOle2Frame, "AcDbOle2Frame", true}, {"ACDBPLACEHOLDER", kDwgPlaceholder, "AcDbPlaceHolder", false},
    {"DICTIONARY", kDwgDictionary, "AcDbDictionary", false}, {"IMAGE", kDwgImage, "AcDbRasterImage", true},
    {"IMAGEDEF", kDwgImageDef, "AcDbRasterImageDef", false},
    {"IMAGEDEF_REACTOR", kDwgImageDefReactor, "AcDbRasterImageDefReactor", false},
    {"RASTERVARIABLES", kDwgRasterVariables, "AcDbRasterVariables", false}, {"WIPEOUT", kDwgWipeout, "AcDbWipeout", true},
    {"WIPEOUTVARIABLES", kDwgWipeoutVariables, "AcDbWipeoutVariables", false},
    {"ACDBDICTIONARYWDFLT", kDwgDictionaryWdflt, "AcDbDictionaryWithDefault", false},
    {"DICTIONARYVAR", kDwgDictionaryVar, "AcDbDictionaryVar", false},
    {"SORTENTSTABLE", kDwgSortentsTable, "AcDbSortentsTable", false}, {"IDBUFFER", kDwgIdBuffer, "AcDbIdBuffer", false},
    {"LAYER_INDEX", kDwgLayerIndex, "AcDbLayerIndex", false}, {"SPATIAL_FILTER", kDwgSpatialFilter, "AcDbSpatialFilter", false},
    {"SPATIAL_INDEX", kDwgSpatialIndex, "AcDbSpatialIndex", false}, {"PLOTSETTINGS", kDwgPlotSettings, "AcDbPlotSettings", false},
    {"FIELD", kDwgField, "AcDbField", false}, {"FIELDLIST", kDwgFieldList, "AcDbFieldList", false},
    {"SCALE", kDwgScale, "AcDbScale", false}, {"MLEADERSTYLE", kDwgMLeaderStyle, "AcDbMLeaderStyle", false},
    {"MULTILEADER", kDwgMLeader, "AcDbMLeader", true}, {"ACAD_TABLE", kDwgTable, "AcDbTable", true},
    {"TABLESTYLE", kDwgTableStyle, "AcDbTableStyle", false}, {"VISUALSTYLE", kDwgVisualStyle, "AcDbVisualStyle", false},
    {"MATERIAL", kDwgMaterial, "AcDbMaterial", false}, {"ARC_DIMENSION", kDwgArcDimension, "AcDbArcDimension", true},
    {"LARGE_RADIAL_DIMENSION", kDwgLargeRadialDimension, "AcDbRadialDimensionLarge", true},
    {"PDFUNDERLAY", kDwgPdfUnderlay, "AcDbPdfReference", true}, {"DWFUNDERLAY", kDwgDwfUnderlay, "AcDbDwfReference", true},
    {"DGNUNDERLAY", kDwgDgnUnderlay, "AcDbDgnReference", true},
    {"PDFDEFINITION", kDwgPdfDefinition, "AcDbPdfDefinition", false},
    {"DWFDEFINITION", kDwgDwfDefinition, "AcDbDwfDefinition", false},
    {"DGNDEFINITION", kDwgDgnDefinition, "AcDbDgnDefinition", false}, {"MESH", kDwgMesh, "AcDbSubDMesh", true},
    {"DBCOLOR", kDwgDbColor, "AcDbColor", false}, {"GEODATA", kDwgGeoData, "AcDbGeoData", false},
    {"CELLSTYLEMAP", kDwgCellStyleMap, "AcDbCellStyleMap", false},
    {"TABLEGEOMETRY", kDwgTableGeometry, "AcDbTableGeometry", false},
    {"TABLECONTENT", kDwgTableContent, "AcDbTableContent", false}, {"SUN", kDwgSun, "AcDbSun", false},
    {"ACDBSECTIONVIEWSTYLE", kDwgSectionViewStyle, "AcDbSectionViewStyle", false},
    {"ACDBDETAILVIEWSTYLE", kDwgDetailViewStyle, "AcDbDetailViewStyle", false},
    {"ACDBPERSSUBENTMANAGER", kDwgPersSubentManager, "AcDbPersSubentManager", false},
    {"ACDBASSOCPERSSUBENTMANAGER", kDwgAssocPersSubentManager, "AcDbAssocPersSubentManager", false},
    {"DIMASSOC", kDwgDimAssoc, "AcDbDimAssoc", false},
    {"DATATABLE", kDwgDataTable, "AcDbDataTable", false},
    {"MENTALRAYRENDERSETTINGS", kDwgMentalRayRenderSettings, "AcDbMentalRayRenderSettings", false},
    {"RAPIDRTRENDERSETTINGS", kDwgRapidRtRenderSettings, "AcDbRapidRTRenderSettings", false},
    {"LIGHT", kDwgLight, "AcDbLight", true},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", kDwgTextObjectContextData, "AcDbTextObjectContextData", false},
    {"BLOCKVISIBILITYPARAMETER", kDwgBlockVisibilityParameter, "AcDbBlockVisibilityParameter", false},
    {"BLOCKVISIBILITYGRIP", kDwgBlockVisibilityGrip, "AcDbBlockVisibilityGrip", false},
    {"BLOCKLINEARPARAMETER", kDwgBlockLinearParameter, "AcDbBlockLinearParameter", false},
    {"BLOCKLINEARGRIP", kDwgBlockLinearGrip, "AcDbBlockLinearGrip", false},
    {"BLOCKSCALEACTION", kDwgBlockScaleAction, "AcDbBlockScaleAction", false},
    {"BLOCKGRIPLOCATIONCOMPONENT", kDwgBlockGripLocation, "AcDbBlockGripExpr", false},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", kDwgBlockPurgePreventer, "AcDbDynamicBlockPurgePreventer", false},
    {"ACDB_BLOCKREPRESENTATION_DATA", kDwgBlockRepresentation, "AcDbBlockRepresentationData", false},
    {"ACAD_EVALUATION_GRAPH", kDwgEvalGraph, "AcDbEvalGraph", false},
    {"ACSH_HISTORY_CLASS", kDwgShHistory, "AcDbShHistory", false},
};

// Kinds the model has a class for: one of these left as a proxy is a decoding gap.
bool isModelledKind(int kind) {
  // The answer decides which counter of the report readObject raises for a proxy: undecoded for
  // true, unmodelled for false. A kind not listed here counts as modelled, so one that gains a
  // class in the model has to leave the list, and a newly known kind without a class has to join
  // it.
  switch (kind) {
    case kDwgVpEntHdrControl: case kDwgVpEntHdr: case kDwgDummy: case kDwgLongTransaction:
    case kDwgVbaProject: case kDwgOleFrame: case kDwgProxyEntity: case kDwgProxyObject:
    case kDwgWipeoutVariables: case kDwgLayerIndex: case kDwgSpatialIndex: case kDwgFieldList:
    case kDwgDbColor: case kDwgGeoData: case kDwgCellStyleMap: case kDwgTableGeometry:
    case kDwgTableContent: case kDwgSectionViewStyle: case kDwgDetailViewStyle:
    case kDwgPersSubentManager: case kDwgAssocPersSubentManager: case kDwgDimAssoc: case kDwgDataTable:
    case kDwgMentalRayRenderSettings: case kDwgRapidRtRenderSettings: case kDwgLight:
    case kDwgTextObjectContextData:
    case kDwgBlockVisibilityParameter: case kDwgBlockVisibilityGrip: case kDwgBlockLinearParameter:
    case kDwgBlockLinearGrip: case kDwgBlockScaleAction: case kDwgBlockGripLocation: case kDwgBlockPurgePreventer:
    case kDwgBlockRepresentation: case kDwgEvalGraph:
    case kDwgClassNone:
      return false;
    default:
      return true;
  }
}

// Makes the empty table for a control object; linkAll fills it later from the control object's
// entries. Another kind gives a null pointer, which readObject turns into a proxy.
OdDbObjectPtr makeTable(int kind) {
  switch (kind) {
    case kDwgBlockControl: return OdDbBlockTable::createObject();
    case kDwgLayerControl: return OdDbLayerTable::createObject();
    case kDwgStyleControl: return OdDbTextStyleTable::createObject();
    case kDwgLtypeControl: return OdDbLinetypeTable::createObject();
    case kDwgViewControl: return OdDbViewTable::createObject();
    case kDwgUcsControl: return OdDbUCSTable::createObject();
    case kDwgVportControl: return OdDbViewportTable::createObject();
    case kDwgAppidControl: return OdDbRegAppTable::createObject();
    case kDwgDimstyleControl: return OdDbDimStyleTable::createObject();
  }
  return OdDbObjectPtr();
}

OdDb::DwgVersion modelVersion(DwgVersion v) {
  switch (v) {
    case V::R13: return OdDb::vAC12;
    case V::R14: return OdDb::vAC14;
    case V::R2000: return OdDb::vAC15;
    case V::R2004: return OdDb::vAC18;
    case V::R2007: return OdDb::vAC21;
    case V::R2010: return OdDb::vAC24;
    case V::R2013: return OdDb::vAC27;
    case V::R2018: return OdDb::vAC32;
    default: return OdDb::kDHL_Unknown;
  }
}

// Extended data items: a code byte (DXF group minus 1000), then the value in its raw form.
struct RawXData {
  // One application's extended data with its references still as handles. run() turns appHandle
  // into a name and moves the groups to the object once every object has been read.
  uint64_t appHandle;
  OdDxfGroupList groups;
  std::vector<size_t> layerRefs;  // indexes of 1003 groups, named once the layers are in
};

// Splits one application's bytes into DXF groups. It returns false when an item runs past the end
// or has an unknown code; out may then hold the groups read so far, and both callers discard it.
bool readEed(const DwgEed& e, DwgVersion v, OdCodePageId cp, RawXData& out) {
  const uint8_t* p = e.bytes.data();
  size_t n = e.bytes.size(), i = 0;
  // Has to be asked before each read from p, with the full byte count of the item; i + k may equal
  // n, since an item can end exactly at the end of the data.
  auto need = [&](size_t k) { return i + k <= n; };
  out.appHandle = e.appHandle;
  while (i < n) {
    // The stored byte 70 becomes group 1070 and the byte 0 becomes 1000. Bytes that match no case
    // below, up to 255, end in the default branch.
    int code = 1000 + p[i++];
    OdDxfGroup g;
    g.code = int16_t(code);
    switch (code) {
      case 1000: {
        if (v >= V::R2007) {
          if (!need(2)) return false;
          // The length counts UTF-16 units, not bytes, so it is doubled: the bytes 05 00 mean 5
          // units, and 10 bytes of text follow.
          size_t len = size_t(p[i] | (p[i + 1] << 8)) * 2;
          i += 2;
          if (!need(len)) return false;
          g.text = dwgUtf16ToUtf8(p + i, len);
          i += len;
        } else {
          if (!need(3)) return false;
          // Before R2007 the length is a single byte that counts bytes. The code page stored after
          // it is stepped over, and the text is converted with the file's code page, passed in as
          // cp.
          size_t len = p[i];
          i += 3;  // length, then the code page short
          if (!need(len)) return false;
          g.text = dwgBytesToUtf8(std::string_view(reinterpret_cast<const char*>(p + i), len), cp);
          i += len;
        }
        break;
      }
      case 1002:
        if (!need(1)) return false;
        // Zero opens a group of items and a nonzero byte closes it.
        g.text = p[i++] ? "}" : "{";
        break;
      case 1003:
      case 1005: {
        if (!need(8)) return false;
        uint64_t h = 0;
        // The handle is stored with its high byte first, unlike the integers of 1070 and 1071: 00
        // 00 00 00 00 00 01 2F gives 0x12F.
        for (int k = 0; k < 8; ++k) h = (h << 8) | p[i + size_t(k)];
        i += 8;
        g.integer = int64_t(h);
        // This runs before g is appended, so the current size is the index g is about to get. Only
        // layers are noted for naming; a 1005 handle stays a number.
        if (code == 1003) out.layerRefs.push_back(out.groups.size());
        break;
      }
      case 1004: {
        if (!need(1)) return false;
        // The length is one byte, so a binary chunk has at most 255 bytes. They go into text
        // unconverted and may include zeros, which is why assign gets an explicit length.
        size_t len = p[i++];
        if (!need(len)) return false;
        g.text.assign(reinterpret_cast<const char*>(p + i), len);
        i += len;
        break;
      }
      case 1010: case 1011: case 1012: case 1013:
        if (!need(24)) return false;
        // Copies three doubles as they lie in the file, so x, y and z land in order in g.xyz. A
        // memcpy is used because p + i need not be aligned for a double.
        std::memcpy(g.xyz, p + i, 24);
        i += 24;
        break;
      case 1040: case 1041: case 1042:
        if (!need(8)) return false;
        // A single real occupies the first slot of xyz; the other two carry nothing for these
        // codes.
        std::memcpy(g.xyz, p + i, 8);
        i += 8;
        break;
      case 1070:
        if (!need(2)) return false;
        // The cast to 16 bits restores the sign before the value is widened: FF FF gives -1, not
        // 65535.
        g.integer = int16_t(p[i] | (p[i + 1] << 8));
        i += 2;
        break;
      case 1071:
        if (!need(4)) return false;
        g.integer = int32_t(uint32_t(p[i]) | (uint32_t(p[i + 1]) << 8) | (uint32_t(p[i + 2]) << 16) | (uint32_t(p[i + 3]) << 24));
        i += 4;
        break;
      default:
        // An unknown code gives no length to step over, so nothing after it can be located and the
        // whole item fails.
        return false;
    }
    out.groups.push_back(std::move(g));
  }
  return true;
}

// Header variables whose DXF group is not 70 (integers), 40 (reals), 1 (text) or 10 (points).
struct VarCode { const char* name; int code; };
// groupCodeOf searches this list before it looks at the value's kind, so an entry overrides the
// general rule. For a handle variable the code also decides its form: a code with a string value
// makes applyHeader store the name of the object instead of its handle.
const VarCode kVarCodes[] = {
    {"$ANGBASE", 50}, {"$CECOLOR", 62}, {"$HANDSEED", 5}, {"$CELWEIGHT", 370}, {"$ENDCAPS", 280},
    {"$JOINSTYLE", 280}, {"$LWDISPLAY", 290}, {"$XEDIT", 290}, {"$EXTNAMES", 290}, {"$PSTYLEMODE", 290},
    {"$OLESTARTUP", 290}, {"$CEPSNTYPE", 380}, {"$CPSNID", 390}, {"$FINGERPRINTGUID", 2},
    {"$VERSIONGUID", 2}, {"$TEXTSTYLE", 7}, {"$CLAYER", 8}, {"$CELTYPE", 6}, {"$DIMSTYLE", 2},
    {"$DIMTXSTY", 7}, {"$CMLSTYLE", 2}, {"$UCSNAME", 2}, {"$UCSBASE", 2}, {"$UCSORTHOREF", 2},
    {"$PUCSNAME", 2}, {"$PUCSBASE", 2}, {"$PUCSORTHOREF", 2}, {"$CMATERIAL", 347},
    {"$DIMLTYPE", 6}, {"$DIMLTEX1", 6}, {"$DIMLTEX2", 6}, {"$REQUIREDVERSIONS", 160},
    {"$SORTENTS", 280}, {"$INDEXCTL", 280}, {"$HIDETEXT", 280}, {"$XCLIPFRAME", 280},
    {"$DIMASSOC", 280}, {"$HALOGAP", 280}, {"$OBSLTYPE", 280}, {"$INTERSECTIONDISPLAY", 280},
    {"$DIMBLK", 1}, {"$DIMBLK1", 1}, {"$DIMBLK2", 1}, {"$DIMLDRBLK", 1},
};
// Header values that DXF does not carry.
const char* const kNotInDxf[] = {"$PELLIPSE", "$TSTACKALIGN", "$TSTACKSIZE", "$DIMSAV", "$BLIPMODE",
                                 "$ATTREQ", "$ATTDIA", "$WIREFRAME", "$DELOBJ", "$DRAGMODE", "$OSMODE",
                                 "$COORDS", "$PICKSTYLE", "$DIMUNIT", "$DIMFIT"};

// Looks the name up first and falls back to the kind. $ANGBASE gives 50 although reals in general
// give 40; a real that is not in the list gives 40.
int groupCodeOf(const DwgHeaderValue& v) {
  for (const VarCode& c : kVarCodes)
    if (std::strcmp(c.name, v.name) == 0) return c.code;
  switch (v.kind) {
    case DwgVarKind::Bool: case DwgVarKind::Int: return 70;
    case DwgVarKind::Double: case DwgVarKind::Date: return 40;
    case DwgVarKind::Text: return 1;
    case DwgVarKind::Point2: case DwgVarKind::Point3: return 10;
    case DwgVarKind::Color: return 62;
    case DwgVarKind::Handle: return 5;
  }
  return 70;
}

// Serves one load. It keeps references to the database and the file, so both must outlive it, and
// its pending lists are emptied of their content as run() uses them.
class Loader {
public:
  Loader(OdDbDatabase& db, DwgFile& file, OdDbAuditInfo* audit, DwgReadReport* report, DwgLoadHooks* hooks = nullptr)
      : m_db(db), m_file(file), m_audit(audit), m_report(report), m_hooks(hooks) {}

  void run();

private:
  // What linkAll needs to know about an object once its head is gone. For objects added to the
  // database, owner is the resolved one, with the model or paper space block filled in where the
  // file only implies it.
  struct Entry {
    uint64_t handle;
    int kind;
    bool isEntity;
    uint64_t owner;
    uint64_t next = 0;  // the next entity of the block (R13-R2000 links); 0 when unknown
  };

  // Types below 500 are fixed and serve as the kind themselves. From 500 on the number depends on
  // the file's class list, so the kind comes from the class's DXF name; without a class entry it
  // is kDwgClassNone.
  int kindOf(const DwgObjectHead& h) const {
    if (h.type < 500) return h.type;
    return h.cls ? dwgClassKind(*h.cls) : kDwgClassNone;
  }
  std::string kindName(const DwgObjectHead& h) const {
    // The name is used in notices, as the key of the report's counters and as a proxy's original
    // DXF name. When there is no name the number stands in, for example "class 512" or "type 90".
    if (h.type >= 500) return h.cls ? h.cls->dxfName : "class " + std::to_string(h.type);
    const char* n = dwgFixedTypeName(h.type);
    return *n ? n : "type " + std::to_string(h.type);
  }
  // Sends the text to the report and to the audit, and either may be null. On the audit side a
  // notice counts as one error found.
  void notice(const std::string& text) {
    if (m_report) m_report->notices.push_back(text);
    if (m_audit) {
      m_audit->errorsFound(1);
      m_audit->printInfo(OdString(text));
    }
  }

  void readObject(const DwgObjectLocation& loc);
  void setCommon(OdDbObject& obj, DwgObjectHead& head, DwgObjectStreams& st);
  OdDbObjectPtr makeProxy(const DwgObjectHead& head, const std::string& name);
  void bookColor(const DwgObjectHead& head, OdDxfGroupList& groups);
  void linkAll();
  void nameMlineStyleLinetypes();
  void applyHeader(const DwgHeaderVars& hv);
  void attachStoredData();
  std::string nameOf(uint64_t handle);

  OdDbDatabase& m_db;
  DwgFile& m_file;
  OdDbAuditInfo* m_audit;
  DwgReadReport* m_report;
  DwgLoadHooks* m_hooks;  // recovery (DwgRecover.cpp)
  // Read at the start of run(). setCommon, readObject and linkAll take the root handles from it,
  // so it has to be filled before the first object.
  DwgHeaderVars m_hv;

  // In the order of the object map. linkAll keeps pointers to the elements, so nothing may be
  // added while it runs.
  std::vector<Entry> m_entries;
  // Links of control objects and block records (entries, entity lists), by handle.
  std::unordered_map<uint64_t, DwgTableLinks> m_tables;
  std::vector<std::pair<OdDbObjectPtr, RawXData>> m_pendingXData;  // held: a dropped duplicate must not dangle
  // R2004+: colours of colour books live in DBCOLOR objects that entities name by handle.
  std::unordered_map<uint64_t, OdCmColor> m_bookColors;
  // Entities paired with the handle of their DBCOLOR. They wait here because the colour object may
  // come after the entity in the object map.
  std::vector<std::pair<OdDbObjectPtr, uint64_t>> m_pendingBookColors;
};

// A DBCOLOR's colour, kept for the entities that name it. The nearest index DXF gives
// beside a true colour is the one AutoCAD keeps in the object's extended data ("DBColXD",
// then the index as a 1070), where there is one.
void Loader::bookColor(const DwgObjectHead& head, OdDxfGroupList& groups) {
  // Points into groups, which is the proxy's own list, so the correction below changes the group
  // 62 that the DBCOLOR object keeps. The pointer stays valid because the loop adds no groups.
  OdDxfGroup* index = nullptr;
  OdCmColor c;
  for (OdDxfGroup& g : groups) {
    if (g.code == 62) {
      index = &g;
      c.setColorIndex(int16_t(g.integer));
    }
    if (g.code == 420) c.setRGB(uint32_t(g.integer));
    if (g.code == 430) c.setColorName(g.text);
  }
  // Only a true colour needs the better index. The colour in c keeps the index of group 62; the
  // value from the extended data goes to the object's group alone.
  if (c.isByColor()) {
    for (const DwgEed& e : head.eed) {
      RawXData x;
      // Damaged data is passed over quietly here, since setCommon reads the same items afterwards
      // and gives the notice.
      if (!index || !readEed(e, m_file.version, m_file.codePage, x)) continue;
      // The pair test looks one group ahead. Writing the bound as i + 1 < size also covers an
      // empty list, where size() - 1 would wrap around.
      for (size_t i = 0; i + 1 < x.groups.size(); ++i)
        if (x.groups[i].code == 1000 && x.groups[i].text == "DBColXD" && x.groups[i + 1].code == 1070)
          index->integer = x.groups[i + 1].integer;
    }
  }
  // Uses the handle from the object map, which readObject has already put into head, since that is
  // how entities find the colour.
  m_bookColors[head.handle] = std::move(c);
}

OdDbObjectPtr Loader::makeProxy(const DwgObjectHead& head, const std::string& name) {
  // The proxy keeps the object's data as the format stored it, so nothing is lost: the class
  // number (91), the bytes after the size (310) and, from R2010 on, where the handle stream
  // starts in them (93, the bits before it), which the format stores beside the size.
  const uint8_t* start = m_file.objects.data + head.dataOffset;
  // Room for the two groups that every version gets; the third is appended below from R2010 on.
  OdDxfGroupList groups(2);
  groups[0].code = 91;
  groups[0].integer = head.type;
  groups[1].code = 310;
  groups[1].text.assign(reinterpret_cast<const char*>(start), head.size);
  if (m_file.version >= V::R2010) {
    OdDxfGroup dataBits;
    dataBits.code = 93;
    // The size is in bytes and the handle stream in bits. With a size of 100 and 120 handle bits,
    // the data takes 800 - 120 = 680 bits.
    dataBits.integer = int64_t(uint64_t(head.size) * 8 - head.handleBits);
    groups.push_back(dataBits);
  }
  // Serves both proxy classes, which share these members but differ in type. It moves groups away,
  // so it may run just once per call of makeProxy.
  auto fill = [&](auto p) {
    p->m_originalDxfName = name;
    p->m_originalClassName = head.cls ? head.cls->cppClassName : name;
    p->m_groups = std::move(groups);
    return OdDbObjectPtr(p);
  };
  if (head.isEntity) return fill(OdDbProxyEntity::createObject());
  return fill(OdDbProxyObject::createObject());
}

// Applies what the object head holds for decoded objects and proxies alike. Other objects are
// referred to by id rather than opened, because they may not have been read yet.
void Loader::setCommon(OdDbObject& obj, DwgObjectHead& head, DwgObjectStreams& st) {
  for (uint64_t r : head.reactors) obj.addPersistentReactor(m_db.getOdDbObjectId(OdDbHandle(r), true));
  if (head.xdict) obj.setExtensionDictionary(m_db.getOdDbObjectId(OdDbHandle(head.xdict), true));
  for (const DwgEed& e : head.eed) {
    RawXData x;
    if (!readEed(e, m_file.version, m_file.codePage, x)) {
      notice("the extended data of object " + hex(head.handle) + " is damaged; it was dropped");
      continue;
    }
    m_pendingXData.push_back({OdDbObjectPtr(&obj), std::move(x)});
  }
  OdDbEntity* ent = OdDbEntity::cast(&obj).get();
  // Reactors, the extension dictionary and extended data apply to any object; what follows exists
  // only on entities.
  if (!ent) return;
  auto id = [&](uint64_t h) { return h ? m_db.getOdDbObjectId(OdDbHandle(h), true) : OdDbObjectId(); };
  ent->m_layerId = id(head.layer);
  const DwgRootHandles& roots = m_hv.roots;
  // Up to R14 the head has one by-layer flag beside the handle. Later versions use a code, and
  // head.linetype counts only when the code is none of 0, 1 and 2.
  if (m_file.version <= V::R14) {
    ent->m_linetypeId = head.byLayerLinetype ? id(roots.ltypeByLayer) : id(head.linetype);
  } else {
    switch (head.linetypeFlags) {
      case 0: ent->m_linetypeId = id(roots.ltypeByLayer); break;
      case 1: ent->m_linetypeId = id(roots.ltypeByBlock); break;
      case 2: ent->m_linetypeId = id(roots.ltypeContinuous); break;
      default: ent->m_linetypeId = id(head.linetype); break;
    }
    ent->m_plotStyleType = uint8_t(head.plotStyleFlags == 3 ? OdDb::kPlotStyleNameById
                                   : head.plotStyleFlags == 1 ? OdDb::kPlotStyleNameByBlock
                                   : head.plotStyleFlags == 2 ? OdDb::kPlotStyleNameIsDictDefault
                                                              : OdDb::kPlotStyleNameByLayer);
    // The handle has a meaning only when the flags say the plot style is named by id.
    if (head.plotStyleFlags == 3) ent->m_plotStyleId = id(head.plotStyle);
    ent->m_lineWeight = OdDb::LineWeight(head.lineWeight);
  }
  if (head.material) ent->m_materialId = id(head.material);
  ent->m_linetypeScale = head.linetypeScale;
  ent->m_invisible = head.invisible;
  // The colour conversion takes a decoder for its text conversion alone, so empty link lists are
  // enough to build one.
  DwgChildLinks noChildren;
  DwgTableLinks noTable;
  DwgDecoder forColor{m_file, m_db, head, st, noChildren, noTable};
  ent->m_color = dwgToCmColor(head.color, forColor);
  if (head.color.hasTransparency) ent->m_transparency = OdCmTransparency::fromRaw(head.color.transparency);
  // The colour set above is provisional; run() replaces it if the book colour is found, and
  // otherwise it stands.
  if (head.colorBook) m_pendingBookColors.push_back({OdDbObjectPtr(ent), head.colorBook});
  // Moves the bytes out of the head, so code after setCommon must not expect head.graphics to hold
  // them.
  if (!head.graphics.empty()) ent->entityExtras().proxyGraphics = std::move(head.graphics);
}

// Takes one object from its place in the file to an entry in the database. The object is complete
// except for its links to children, records and names, which wait for linkAll and run().
void Loader::readObject(const DwgObjectLocation& loc) {
  DwgObjectHead head;
  DwgObjectStreams st;
  std::string error;
  if (!readDwgObjectHead(m_file, loc.offset, head, st, error))
    throw OdError(eDwgObjectImproperlyRead,
                  OdString("object " + hex(loc.handle) + " at file offset " +
                           std::to_string(m_file.objects.fileOffset + loc.offset) + ": " + error));
  if (head.handle != loc.handle) {
    notice("the object map gives handle " + hex(loc.handle) + " for object " + hex(head.handle) +
           " at offset " + std::to_string(head.fileOffset));
    // The object map wins, as the handle it lists is the one this load files the object under.
    // This has to come before the decoding, because bookColor, addOdDbObject and m_entries all
    // take the handle from head.
    head.handle = loc.handle;
  }
  int kind = kindOf(head);
  std::string name = kindName(head);
  // Children are tied to their owners through the owner handles; the decoders' lists of them
  // are not kept.
  DwgChildLinks children;
  DwgTableLinks table;
  DwgDecoder d{m_file, m_db, head, st, children, table};

  OdDbObjectPtr obj;
  bool absorbed = false;
  if (kind == kDwgBlock || kind == kDwgEndblk || kind == kDwgVpEntHdr || kind == kDwgVpEntHdrControl) {
    // Their content lives in the block record (and the DWG-only viewport entity headers
    // have no place in the model).
    absorbed = true;
  } else if (head.isEntity) {
    obj = dwgDecodeEntity(d, kind);
  } else {
    obj = dwgDecodeObject(d, kind);
    // A control object's own decoding result is replaced by an empty table of the right class. Its
    // list of records stays in table and is saved further down.
    if (table.isControl) obj = makeTable(kind);
    // The cast depends on dwgDecodeObject returning an OdDbProxyObject for this kind; giving
    // DBCOLOR a class of its own means changing this line too.
    if (kind == kDwgDbColor && obj && st.ok()) bookColor(head, static_cast<OdDbProxyObject&>(*obj).m_groups);
  }
  if (absorbed) {
    // Absorbed objects get an entry, so they count in the report's objectCount, but they are not
    // added to the database and linkAll does not place them.
    m_entries.push_back({head.handle, kind, head.isEntity, head.owner});
    return;
  }
  // A decoder that stops short of the object's data end read an older or shorter layout than
  // the file has; what it read stands, and the test reports list the kind.
  if (obj && m_report && st.data.ok() && st.data.remainingBits() >= 8) m_report->dataLeftOver[name]++;
  // The streams remember a failed read, so one check after decoding covers the whole object. The
  // links are cleared as well; otherwise linkAll would work with a half-read list of records or
  // entities.
  if (obj && !st.ok()) {
    notice("object " + hex(head.handle) + " (" + name + ") at offset " + std::to_string(head.fileOffset) +
           " does not decode; it is kept as a proxy");
    obj = OdDbObjectPtr();
    children = DwgChildLinks();
    table = DwgTableLinks();
  }
  // Reached by a kind the decoders return nothing for, by a failed decode reset just above and by
  // a control object that makeTable has no table for.
  if (!obj) {
    if (m_report) {
      if (isModelledKind(kind)) m_report->undecoded[name]++;
      else m_report->unmodelled[name]++;
    }
    obj = makeProxy(head, name);
  }
  setCommon(*obj, head, st);

  // An entity may leave its owner out and give a mode instead: 1 stands for paper space and 2 for
  // model space, whose blocks come from the header's roots. Other modes keep the stored owner
  // handle.
  uint64_t owner = head.owner;
  if (head.isEntity && head.entMode == 1) owner = m_hv.roots.paperSpaceBlock;
  if (head.isEntity && head.entMode == 2) owner = m_hv.roots.modelSpaceBlock;
  OdDbObjectId ownerId = owner ? m_db.getOdDbObjectId(OdDbHandle(owner), true) : OdDbObjectId();
  // addOdDbObject throws when the handle is taken. Returning here leaves the first object's links
  // and entry as they are, which is why both are recorded after this call.
  try {
    m_db.addOdDbObject(obj.get(), ownerId, OdDbHandle(head.handle));
  } catch (const OdError&) {
    notice("handle " + hex(head.handle) + " appears twice in the object map; the later object is dropped");
    return;
  }
  if (table.isControl || table.firstEntity || table.lastEntity || !table.ownedEntities.empty())
    m_tables[head.handle] = std::move(table);
  // Without stored links the next entity is the next handle.
  uint64_t next = head.isEntity && m_file.version <= V::R2000 ? (head.noLinks ? head.handle + 1 : head.nextEntity) : 0;
  m_entries.push_back({head.handle, kind, head.isEntity, owner, next});
}

// The file names anonymous blocks "*D", "*U" ... and every layout's block "*Paper_Space"; the
// drawing's names (as DXF gives them) add the record's place in the block table.
void numberBlockName(std::string& name, size_t index) {
  // With index 7, "*D" becomes "*D7" and "*Paper_Space" becomes "*Paper_Space7". "*D12" is left
  // alone because it has digits already, and "*Model_Space" because it is neither one letter long
  // nor paper space.
  if (name.size() < 2 || name[0] != '*') return;
  bool lettersOnly = true;
  for (size_t i = 1; i < name.size(); ++i) lettersOnly = lettersOnly && (std::isalpha(static_cast<unsigned char>(name[i])) || name[i] == '_');
  if (!lettersOnly) return;
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() == 2 || upper == "*PAPER_SPACE") name += std::to_string(index);
}

// Gives the name of a symbol table record or multiline style, and an empty string for a null
// handle, an absent object or an object of another class. For anonymous blocks the result depends
// on the moment: linkAll adds the numbers.
std::string Loader::nameOf(uint64_t handle) {
  if (!handle) return {};
  OdDbObjectPtr o = m_db.getOdDbObjectId(OdDbHandle(handle)).openObject();
  if (!o) return {};
  if (auto r = OdDbSymbolTableRecord::cast(o.get())) return r->m_name;
  if (auto m = OdDbMlineStyle::cast(o.get())) return m->m_name;
  return {};
}

// From 2018 the elements of a multiline style name their line types by handle; DXF names
// them. One whose handle names no line type is by layer, as an empty name makes a file DXF
// readers stop on. (Earlier versions give an index, kept as it is read.)
void Loader::nameMlineStyleLinetypes() {
  for (const OdDbStub& slot : m_db.slots()) {
    auto* style = OdDbMlineStyle::cast(slot.object).get();
    if (!style) continue;
    for (OdDxfGroup& g : style->m_groups) {
      // A line type that already has text is kept. An empty one has its handle in integer, where
      // the decoder left it.
      if (g.code != 6 || !g.text.empty()) continue;
      std::string name = nameOf(uint64_t(g.integer));
      std::string upper = name;
      for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      // Handle 0 finds no name and gives "BYLAYER", "ByBlock" is written as "BYBLOCK", and a name
      // such as "Dashed" keeps its own case.
      g.text = name.empty() || upper == "BYLAYER" ? "BYLAYER" : upper == "BYBLOCK" ? "BYBLOCK" : name;
      g.integer = 0;
    }
  }
}

// Needs every object in the database, since it opens owners and records by handle. Tables come
// first, then children are sorted by the class of their owner, and last the entities of the blocks
// are put in order.
void Loader::linkAll() {
  auto id = [&](uint64_t h) { return h ? m_db.getOdDbObjectId(OdDbHandle(h), true) : OdDbObjectId(); };
  // Tables: the control objects list their records.
  for (auto& [handle, t] : m_tables) {
    if (!t.isControl || !handle) continue;
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(id(handle).openObject().get());
    if (!table) continue;
    std::unordered_set<uint64_t> seen;
    bool isBlocks = OdDbBlockTable::cast(table.get()) != nullptr;
    for (size_t i = 0; i < t.entries.size(); ++i) {
      uint64_t r = t.entries[i];
      // Empty and repeated entries are left out, but i still counts them. In the list 0, A, B the
      // block B has place 2, and that is the number its anonymous name gets.
      if (!r || !seen.insert(r).second) continue;
      OdDbObjectId rid = id(r);
      OdSmartPtr<OdDbSymbolTableRecord> rec = OdDbSymbolTableRecord::cast(rid.openObject().get());
      if (!rec) continue;
      // The two root blocks keep their plain names. The rename has to precede appendRecordId,
      // which files the record under the name it is given.
      if (isBlocks && r != m_hv.roots.modelSpaceBlock && r != m_hv.roots.paperSpaceBlock) numberBlockName(rec->m_name, i);
      table->appendRecordId(rid, rec->m_name);
    }
  }
  // Children to their complex entities, in file order; entities to their blocks in the order
  // of the blocks' entity chains (first entity, then each one's next), which is the drawing
  // order. Entities the chain misses follow in file order.
  std::unordered_map<uint64_t, std::vector<const Entry*>> byBlock;
  std::unordered_map<uint64_t, const Entry*> byHandle;
  for (const Entry& e : m_entries) {
    if (!e.isEntity || e.kind == kDwgBlock || e.kind == kDwgEndblk) continue;
    // An entity whose owner is not in the database stays there but is placed in no list.
    OdDbObjectPtr ownerObj = id(e.owner).openObject();
    if (!ownerObj) continue;
    OdDbObjectId eid = id(e.handle);
    // byHandle takes in only entities owned directly by blocks. Vertices and attributes are
    // therefore not found by the chain walk below and do not end up in a block's own list.
    if (OdDbBlockTableRecord::cast(ownerObj.get())) {
      byBlock[e.owner].push_back(&e);
      byHandle[e.handle] = &e;
    } else if (auto poly = OdDbComplexPolyline::cast(ownerObj.get())) {
      // The closing entity has a field of its own; putting it among the vertices would add a point
      // that the polyline does not have.
      if (e.kind == kDwgSeqend) poly->m_seqendId = eid;
      else poly->m_vertexIds.push_back(eid);
    } else if (auto ins = OdDbBlockReference::cast(ownerObj.get())) {
      if (e.kind == kDwgSeqend) ins->m_seqendId = eid;
      else ins->m_attributeIds.push_back(eid);
    }
  }
  for (auto& [block, list] : byBlock) {
    OdSmartPtr<OdDbBlockTableRecord> btr = OdDbBlockTableRecord::cast(id(block).openObject().get());
    if (!btr) continue;
    // Holds the handles already written to the block, so none is written twice by the owned list,
    // the chain and the final loop together.
    std::unordered_set<uint64_t> placed;
    auto links = m_tables.find(block);
    // R2004+: the block record lists its entities in drawing order.
    if (links != m_tables.end())
      for (uint64_t owned : links->second.ownedEntities) {
        auto it = byHandle.find(owned);
        // A bad or repeated handle in the list costs just that entry, and the ones after it are
        // still used.
        if (it == byHandle.end() || it->second->owner != block || !placed.insert(owned).second) continue;
        btr->m_entityIds.push_back(id(owned));
      }
    // The chain is followed only when the owned list placed nothing.
    uint64_t h = links != m_tables.end() && placed.empty() ? links->second.firstEntity : 0;
    while (h && placed.size() < list.size()) {
      auto it = byHandle.find(h);
      // Unlike in the list, an unusable link ends the walk, as there is nothing further to follow.
      // For A, B, C in file order with B first, B leading to A and A to 0, the block gets B, A and
      // then C from the final loop. The insert also stops a chain that runs in a circle.
      if (it == byHandle.end() || it->second->owner != block || !placed.insert(h).second) break;
      btr->m_entityIds.push_back(id(h));
      // Where next is just handle + 1 the chain has no end mark of its own, so the block's last
      // entity has to stop it.
      if (links != m_tables.end() && h == links->second.lastEntity) break;
      h = it->second->next;
    }
    for (const Entry* e : list)
      if (!placed.count(e->handle)) btr->m_entityIds.push_back(id(e->handle));
  }
}

// Converts the header values to DXF groups and stores them by name. It runs after linkAll so that
// a variable naming an anonymous block gets the numbered name.
void Loader::applyHeader(const DwgHeaderVars& hv) {
  auto isNotInDxf = [](const char* n) {
    for (const char* x : kNotInDxf)
      if (std::strcmp(x, n) == 0) return true;
    return false;
  };
  std::unordered_set<std::string> done;
  for (const DwgHeaderValue& v : hv.values) {
    if (!*v.name || isNotInDxf(v.name)) continue;
    if (!done.insert(v.name).second) continue;  // R13-R14 and R2000 place some twice; the first wins
    OdDxfGroup g;
    g.code = int16_t(groupCodeOf(v));
    switch (v.kind) {
      case DwgVarKind::Bool:
      case DwgVarKind::Int: g.integer = v.i; break;
      case DwgVarKind::Double:
      case DwgVarKind::Date: g.xyz[0] = v.v[0]; break;
      case DwgVarKind::Point2:
      case DwgVarKind::Point3:
        g.xyz[0] = v.v[0]; g.xyz[1] = v.v[1]; g.xyz[2] = v.v[2];
        break;
      case DwgVarKind::Text: g.text = v.text; break;
      case DwgVarKind::Color: g.integer = v.color.index; break;
      case DwgVarKind::Handle:
        // $CLAYER has code 8, a string, so the layer's name is stored. A code of another value
        // kind keeps the handle as a number.
        if (odDxfValueKind(g.code) == OdDxfValueKind::kString) g.text = nameOf(v.handle);
        else g.integer = int64_t(v.handle);
        break;
    }
    m_db.setHeaderVariable(v.name, g);
  }
  // The version, maintenance version and code page are set after the loop and come from the file
  // itself, not from the list of header values.
  OdDxfGroup ver;
  ver.code = 1;
  ver.text = dwgVersionId(m_file.version);
  m_db.setHeaderVariable("$ACADVER", ver);
  OdDxfGroup maint;
  maint.code = 70;
  maint.integer = m_file.maintenanceVersion;
  m_db.setHeaderVariable("$ACADMAINTVER", maint);
  OdDxfGroup cp;
  cp.code = 3;
  cp.text = odCodePageName(m_file.codePage);
  m_db.setHeaderVariable("$DWGCODEPAGE", cp);
  // Without a stored seed the database's own is left as it is.
  if (const DwgHeaderValue* seed = hv.find("$HANDSEED")) m_db.setHandseed(OdDbHandle(seed->handle));
}

// From 2013 on, the modeller data of regions and solids is kept in the data storage section.
void Loader::attachStoredData() {
  // A file without this section is normal and gives no notice.
  if (!m_file.dataStorage.data || m_file.dataStorage.size == 0) return;
  std::string problem;
  for (DwgStoredData& item : readDwgDataStorage(m_file.dataStorage.data, m_file.dataStorage.size, &problem)) {
    auto solid = OdDbModelerGeometry::cast(m_db.getOdDbObjectId(OdDbHandle(item.handle)).openObject().get());
    // Data found in the entity itself takes precedence over the section. For two items with the
    // same handle the first one with content stays, since m_binaryData is then no longer empty.
    if (solid && solid->m_satData.empty() && solid->m_binaryData.empty()) solid->m_binaryData = std::move(item.bytes);
  }
  // The items that were returned have been attached by now, even if the section has a problem
  // further on.
  if (!problem.empty()) notice("the data storage section: " + problem);
}

void Loader::run() {
  m_hv = readDwgHeaderVars(m_file);
  // The hook gets the header values here, before an object has used the root handles.
  if (m_hooks) m_hooks->headerRead(m_hv);
  m_db.setOriginalFile(modelVersion(m_file.version), OdDb::kDwg);
  m_db.setDWGCODEPAGE(m_file.codePage);
  for (const DwgClass& c : m_file.classList) {
    OdDbClassRecord rec;
    rec.dxfName = c.dxfName;
    rec.cppName = c.cppClassName;
    rec.appName = c.appName;
    rec.proxyFlags = c.proxyFlags;
    rec.instanceCount = c.instanceCount;
    rec.wasProxy = c.wasZombie;
    rec.isEntity = c.isEntity;
    rec.classNumber = int16_t(c.number);
    m_db.classes().push_back(std::move(rec));
  }
  // An object adds at most one entry, so the map's size is enough and the vector does not have to
  // grow during the read.
  m_entries.reserve(m_file.objectMap.size());
  for (const DwgObjectLocation& loc : m_file.objectMap) readObject(loc);
  // Includes the block begin and end objects that were absorbed, but not the duplicates that were
  // dropped.
  if (m_report) m_report->objectCount = m_entries.size();
  for (auto& [obj, book] : m_pendingBookColors) {
    auto it = m_bookColors.find(book);
    OdDbEntity* ent = OdDbEntity::cast(obj.get()).get();
    if (it == m_bookColors.end() || !ent) continue;
    // Taken before the next line overwrites the entity's colour, because it is needed again for a
    // true colour.
    int16_t index = ent->m_color.colorIndex();
    ent->m_color = it->second;
    if (!it->second.isByColor()) continue;
    // The entity keeps its own nearest index beside the book's colour.
    uint32_t rgb = it->second.rgb();
    // The index goes in first and the true colour second, the same order as in dwgToCmColor. An
    // entity with index 30 and a book colour 0xFF7F00 ends with 0xFF7F00 and 30 beside it, and the
    // name that came with the book colour.
    ent->m_color.setColorIndex(index);
    ent->m_color.setRGB(rgb);
  }

  // Extended data names its application (and layers) by handle; names are known only now.
  for (auto& [obj, x] : m_pendingXData) {
    OdDbXDataApp app;
    app.appName = nameOf(x.appHandle);
    // The indexes refer to x.groups, so this has to be done before the groups are moved into app.
    // The handle is cleared once the name has taken its place.
    for (size_t i : x.layerRefs) {
      x.groups[i].text = nameOf(uint64_t(x.groups[i].integer));
      x.groups[i].integer = 0;
    }
    app.groups = std::move(x.groups);
    obj->xdataAppsForWrite().push_back(std::move(app));
  }
  // nameOf works from the records themselves, so the extended data above did not need the tables.
  // The header does need this step first, for the numbered block names.
  linkAll();
  nameMlineStyleLinetypes();
  applyHeader(m_hv);
  attachStoredData();

  auto id = [&](uint64_t h) { return h ? m_db.getOdDbObjectId(OdDbHandle(h)) : OdDbObjectId(); };
  const DwgRootHandles& r = m_hv.roots;
  OdDbDatabase::WellKnownIds ids;
  ids.blockTable = id(r.blockControl);
  ids.layerTable = id(r.layerControl);
  ids.styleTable = id(r.styleControl);
  ids.linetypeTable = id(r.linetypeControl);
  ids.viewTable = id(r.viewControl);
  ids.ucsTable = id(r.ucsControl);
  ids.viewportTable = id(r.vportControl);
  ids.regAppTable = id(r.appidControl);
  ids.dimStyleTable = id(r.dimstyleControl);
  ids.namedObjects = id(r.namedObjectsDict);
  ids.modelSpace = id(r.modelSpaceBlock);
  ids.paperSpace = id(r.paperSpaceBlock);
  // The ids have to be set before completeAfterRead, which closes the load. A root handle of 0
  // gives a null id.
  m_db.setWellKnownIds(ids);
  for (const DwgNotice& n : m_file.notices) notice(n.text + " (file offset " + std::to_string(n.fileOffset) + ")");
  // The hook sees the database with its links, header and stored solids in place, and can still
  // change it before the final step.
  if (m_hooks) m_hooks->beforeComplete(m_db);
  m_db.completeAfterRead(m_audit);
}

// Decides from the version identifier at the start of the bytes alone; a version that
// dwgVersionFromId does not know is not taken as DWG.
bool probeDwg(std::string_view head) {
  DwgVersion v = dwgVersionFromId(head);
  return v != DwgVersion::Unknown;
}

void readDwgCodec(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) {
  // The view may point into this string, so it has to stay alive until the load has finished.
  std::string copy;
  std::string_view bytes = odStreamBytes(input, copy);
  dwgReadDatabase(db, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options.auditInfo, nullptr);
}

}  // namespace

// Gives out the table itself, not a copy; it is static and constant, so the pointer stays valid
// for the whole run of the program.
const DwgKnownClass* dwgKnownClasses(size_t& count) {
  count = sizeof kClassKinds / sizeof kClassKinds[0];
  return kClassKinds;
}

// Compares the DXF name only, with exact case; the class name plays no part. A class that is not
// in the table gives kDwgClassNone, and its objects become proxies under their own DXF name.
int dwgClassKind(const DwgClass& c) {
  for (const DwgKnownClass& k : kClassKinds)
    if (c.dxfName == k.dxfName) return k.kind;
  return kDwgClassNone;
}

OdCmColor dwgToCmColor(const DwgColor& c, DwgDecoder& d) {
  OdCmColor out;
  int index = c.index < 0 ? -c.index : c.index;
  // The sign is dropped and an index above 257 becomes 256: -7 gives 7, 257 stays, 300 gives 256.
  // For the colour itself just the low 24 bits are kept, so 0xC2FF7F00 gives 0xFF7F00.
  out.setColorIndex(int16_t(index > 257 ? 256 : index));
  // A true colour keeps the nearest index beside it, as DXF does (62 with 420).
  if (c.hasRgb && (c.rgb >> 24) != 0xC0 && (c.rgb >> 24) != 0xC1 && (c.rgb >> 24) != 0xC3) out.setRGB(c.rgb & 0xFFFFFF);
  // Book and colour share one string with a dollar sign between them: "Book" and "Red 5" give
  // "Book$Red 5". A colour name without a book stands alone.
  if (!c.bookName.empty()) out.setColorName(d.text(c.bookName) + "$" + d.text(c.colorName));
  else if (!c.colorName.empty()) out.setColorName(d.text(c.colorName));
  return out;
}

// The entry that accepts hooks, for a caller that has to step in after the header is read and
// before the database is completed. The file is passed in already parsed and must stay alive
// during the call.
void dwgLoadDatabase(OdDbDatabase& db, DwgFile& file, OdDbAuditInfo* audit, DwgReadReport* report,
                     DwgLoadHooks* hooks) {
  Loader loader(db, file, audit, report, hooks);
  loader.run();
}

void dwgReadDatabase(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbAuditInfo* audit,
                     DwgReadReport* report) {
  // The parsed file is local, so it lives until the load below returns and the Loader's reference
  // to it holds.
  DwgFile file = readDwgFile(data, size);
  dwgReadDatabase(db, file, audit, report);
}

void dwgReadDatabase(OdDbDatabase& db, DwgFile& file, OdDbAuditInfo* audit, DwgReadReport* report) {
  Loader loader(db, file, audit, report);
  loader.run();
}

void odRegisterDwgCodec() {
  OdDbFileCodec codec;
  codec.name = "DWG";
  codec.probe = probeDwg;
  codec.read = readDwgCodec;
  codec.recover = dwgRecoverCodec;
  codec.write = dwgWriteCodec;
  odDbRegisterCodec(codec);
}
