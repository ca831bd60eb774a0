// Decoding of object data into the drawing model (shared by the entity and object decoders).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "DwgFile.h"
#include "DwgObjects.h"
#include "DwgText.h"
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

// Links that the loader ties up once every object is in: a complex entity's children (the
// first and last before R2004, all of them after) and its end marker; a control object's
// records; a block's entities.
struct DwgChildLinks {
  std::vector<uint64_t> children;
  bool firstLast = false;
  uint64_t seqend = 0;
};
struct DwgTableLinks {
  std::vector<uint64_t> entries;
  uint64_t firstEntity = 0, lastEntity = 0;
  std::vector<uint64_t> ownedEntities;
  bool isControl = false;
};

// What one object needs while it is decoded: its envelope, its streams and the drawing.
struct DwgDecoder {
  DwgFile& file;
  OdDbDatabase& db;
  DwgObjectHead& head;
  DwgObjectStreams& st;
  DwgChildLinks& children;
  DwgTableLinks& table;

  DwgVersion version() const { return file.version; }
  bool atLeast(DwgVersion v) const { return file.version >= v; }
  bool atMost(DwgVersion v) const { return file.version <= v; }
  DwgBitReader& r() { return st.data; }

  OdDbObjectId id(uint64_t handle) {
    return handle ? db.getOdDbObjectId(OdDbHandle(handle), true) : OdDbObjectId();
  }
  // The next handle of the handle stream, resolved against this object's handle.
  uint64_t nextHandle() { return st.handles.readHandle(head.handle); }
  OdDbObjectId nextId() { return id(nextHandle()); }
  // The next TV string, as UTF-8.
  std::string tv() {
    DwgBitReader& tr = st.text ? *st.text : st.data;
    DwgStr s = tr.readTV();
    return dwgTextToUtf8(tr, s, file.codePage);
  }
  std::string text(const DwgStr& s) {
    DwgBitReader& tr = st.text ? *st.text : st.data;
    return dwgTextToUtf8(tr, s, file.codePage);
  }
  // A CMC colour, its names taken from the string stream.
  DwgColor cmc() { return st.data.readCMC(st.text); }
  // Counts read from the data are checked against what the object still holds.
  bool fits(uint64_t count, unsigned bitsEach) { return st.data.canHold(count, bitsEach); }
  bool handlesFit(uint64_t count) { return st.handles.canHold(count, 8); }
  // For counts of strings: from R2007 on they are in the string stream.
  bool stringsFit(uint64_t count) { return (st.text ? *st.text : st.data).canHold(count, 16); }
};

inline OdGePoint3d toPoint(const DwgPoint3& p) { return OdGePoint3d(p.x, p.y, p.z); }
inline OdGeVector3d toVector(const DwgPoint3& p) { return OdGeVector3d(p.x, p.y, p.z); }
inline OdGePoint2d toPoint2(const DwgPoint2& p) { return OdGePoint2d(p.x, p.y); }
inline OdGePoint3d toPoint(const DwgPoint2& p, double z = 0.0) { return OdGePoint3d(p.x, p.y, z); }

// Colours of the object data in the model's form.
OdCmColor dwgToCmColor(const DwgColor& c, DwgDecoder& d);

// The decoder of an object kind: makes the model object and reads its data. Returns null for
// kinds the model does not hold (they become proxies). `classVersion` aside, every decoder
// reads all of its data so that the handle stream is left at the right place.
OdDbObjectPtr dwgDecodeEntity(DwgDecoder& d, int kind);
OdDbObjectPtr dwgDecodeObject(DwgDecoder& d, int kind);

// Kinds of the class section (types 500 and up) are mapped to the fixed numbering where they
// have one, else to these.
enum DwgClassKind : int {
  kDwgClassNone = 0,
  kDwgClassFirst = 1000,
  kDwgImage, kDwgImageDef, kDwgImageDefReactor, kDwgRasterVariables, kDwgWipeout, kDwgWipeoutVariables,
  kDwgDictionaryWdflt, kDwgDictionaryVar, kDwgSortentsTable, kDwgIdBuffer, kDwgLayerIndex,
  kDwgSpatialFilter, kDwgSpatialIndex, kDwgPlotSettings, kDwgField, kDwgFieldList, kDwgScale,
  kDwgMLeaderStyle, kDwgMLeader, kDwgTable, kDwgTableStyle, kDwgVisualStyle, kDwgMaterial,
  kDwgArcDimension, kDwgLargeRadialDimension, kDwgPdfUnderlay, kDwgDwfUnderlay, kDwgDgnUnderlay,
  kDwgPdfDefinition, kDwgDwfDefinition, kDwgDgnDefinition, kDwgMesh, kDwgDbColor, kDwgGeoData,
  kDwgCellStyleMap, kDwgTableGeometry, kDwgTableContent, kDwgSurface, kDwgSun,
  kDwgSectionViewStyle, kDwgDetailViewStyle, kDwgPersSubentManager, kDwgAssocPersSubentManager,
  kDwgDimAssoc,
  kDwgDataTable,
  kDwgMentalRayRenderSettings, kDwgRapidRtRenderSettings,
  kDwgBlockVisibilityParameter, kDwgBlockVisibilityGrip, kDwgBlockLinearParameter, kDwgBlockLinearGrip,
  kDwgBlockScaleAction, kDwgBlockGripLocation, kDwgBlockPurgePreventer, kDwgBlockRepresentation, kDwgEvalGraph,
  kDwgShHistory,
  kDwgLight,
  kDwgTextObjectContextData,
};
// The kind of a class by its DXF name; for fixed kinds that classes may also carry (LWPOLYLINE,
// HATCH, XRECORD, LAYOUT, GROUP, MLINESTYLE, OLE2FRAME, PLACEHOLDER, DICTIONARY) the fixed type.
int dwgClassKind(const DwgClass& c);
