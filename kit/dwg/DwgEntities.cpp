// Entity data of each kind, into the model's entity classes.
#include "DwgDecode.h"
#include "DwgFields.h"
#include "DwgObjectFields.h"
#include "OdDbEntities.h"

namespace {

using V = DwgVersion;

// A kind read wholly through its field description.
template <class T>
OdDbObjectPtr decodeDescribed(DwgDecoder& d) {
  // The model object is made first with its defaults, then filled in place by the overload of
  // `fields` that T selects. The stream state is not looked at here, so an object is returned even
  // when the data ran out; a caller that cares has to ask the streams in `d`.
  auto o = T::createObject();
  DwgFieldReader io(d);
  dwgfields::fields(io, *o);
  return o;
}

// INSERT and MINSERT differ only in the model class, and so in the field description that is run.
// Up to R2000 the children are given as a first and last handle, later as a full list, and the
// flag has to say which before the links are tied up.
OdDbObjectPtr decodeInsert(DwgDecoder& d, bool minsert) {
  // The loader looks at the form of the children list even when there are none.
  d.children.firstLast = d.atMost(V::R2000);
  if (minsert) return decodeDescribed<OdDbMInsertBlock>(d);
  return decodeDescribed<OdDbBlockReference>(d);
}

// From R2010 on a table holds its content itself: kept as groups, from which the grid size,
// direction and style come.
OdDbObjectPtr decodeTable(DwgDecoder& d) {
  d.children.firstLast = d.atMost(V::R2000);
  // Older tables are covered by the plain description, so the grid counts are worked out from
  // groups only on the path below.
  if (!d.atLeast(V::R2010)) return decodeDescribed<OdDbTable>(d);
  auto t = OdDbTable::createObject();
  DwgFieldReader io(d);
  // The insert part comes first in the data, so it has to be read before the content; swapping the
  // two would start both at the wrong bit.
  dwgfields::insertFields(io, *t);
  // The reader is given `m_content` itself, so the groups land in the table as they are read and
  // the loops below can go over them.
  dwgobjects::DwgGroupReader groups(d, t->m_content);
  dwgobjects::tableEntityFields(groups);
  for (const OdDxfGroup& g : t->m_content) {
    // The counts are not read as numbers but come from the markers: three 300 groups with the text
    // COLUMN and two 301 groups with ROW make a table of 3 columns and 2 rows. Both codes also
    // carry other texts, hence the comparison.
    if (g.code == 300 && g.text == "COLUMN") ++t->m_columns;
    if (g.code == 301 && g.text == "ROW") ++t->m_rows;
    if (g.code == 11) t->m_horizontalDirection = OdGeVector3d(g.xyz[0], g.xyz[1], g.xyz[2]);
  }
  // The table style is the content's last reference (after its AcDbTableContent marker).
  for (auto g = t->m_content.rbegin(); g != t->m_content.rend(); ++g) {
    // Going backwards, the first 100 met is the last marker, so 340 references that belong to
    // earlier parts of the content are never taken for the table style.
    if (g->code == 100) break;
    if (g->code == 340) t->m_tableStyleId = d.id(uint64_t(g->integer));
  }
  return t;
}

// An entity of a kind the model has no class for, as a proxy entity that holds its DXF groups
// (see dwgobjects::DwgProxyKind); none where its data does not end where the description does.
OdDbObjectPtr decodeProxyEntityKind(DwgDecoder& d, int kind) {
  // The kind must be one that `proxyKind` has an entry for, as the entry is used at once.
  // `dwgDecodeEntity` sends only kDwgLight here, so a new kind needs both an entry and a case
  // there.
  const dwgobjects::DwgProxyKind* k = dwgobjects::proxyKind(kind);
  auto p = OdDbProxyEntity::createObject();
  p->m_originalDxfName = k->dxfName;
  // The class name from the drawing's own class section is preferred; the marker stands in when
  // the object has no class entry.
  p->m_originalClassName = d.head.cls ? d.head.cls->cppClassName : k->marker;
  OdDxfGroup marker;
  marker.code = 100;
  marker.text = k->marker;
  // The marker goes in before the fields are read, so that it heads the groups that follow it.
  p->m_groups.push_back(marker);
  dwgobjects::DwgGroupReader io(d, p->m_groups);
  dwgobjects::proxyKindFields(io, kind);
  // Up to 7 bits may be left over in either stream, as padding to a whole byte. Eight or more mean
  // that the description and the data disagree, and the half-understood entity is dropped for a
  // null result.
  if (!d.st.ok() || d.st.data.remainingBits() >= 8 || d.st.handles.remainingBits() >= 8) return OdDbObjectPtr();
  return p;
}

}  // namespace

// Fixed type numbers and kinds mapped from the class section (kDwgImage is 1001) share this one
// switch. A case must name the model class whose description matches the stored layout, since
// nothing later checks the pairing.
OdDbObjectPtr dwgDecodeEntity(DwgDecoder& d, int kind) {
  switch (kind) {
    case kDwgText: return decodeDescribed<OdDbText>(d);
    case kDwgAttrib: return decodeDescribed<OdDbAttribute>(d);
    case kDwgAttdef: return decodeDescribed<OdDbAttributeDefinition>(d);
    // No field is read for the end marker, as it has no data of its own.
    case kDwgSeqend: return OdDbSequenceEnd::createObject();
    case kDwgInsert: return decodeInsert(d, false);
    case kDwgMinsert: return decodeInsert(d, true);
    case kDwgVertex2d: return decodeDescribed<OdDb2dVertex>(d);
    case kDwgVertex3d: return decodeDescribed<OdDb3dPolylineVertex>(d);
    case kDwgVertexMesh: return decodeDescribed<OdDbPolygonMeshVertex>(d);
    case kDwgVertexPface: return decodeDescribed<OdDbPolyFaceMeshVertex>(d);
    case kDwgVertexPfaceFace: return decodeDescribed<OdDbFaceRecord>(d);
    case kDwgPolyline2d: return decodeDescribed<OdDb2dPolyline>(d);
    case kDwgPolyline3d: return decodeDescribed<OdDb3dPolyline>(d);
    case kDwgArc: return decodeDescribed<OdDbArc>(d);
    case kDwgCircle: return decodeDescribed<OdDbCircle>(d);
    case kDwgLine: return decodeDescribed<OdDbLine>(d);
    case kDwgDimOrdinate: return decodeDescribed<OdDbOrdinateDimension>(d);
    case kDwgDimLinear: return decodeDescribed<OdDbRotatedDimension>(d);
    case kDwgDimAligned: return decodeDescribed<OdDbAlignedDimension>(d);
    case kDwgDimAng3Pt: return decodeDescribed<OdDb3PointAngularDimension>(d);
    case kDwgDimAng2Ln: return decodeDescribed<OdDb2LineAngularDimension>(d);
    case kDwgDimRadius: return decodeDescribed<OdDbRadialDimension>(d);
    case kDwgDimDiameter: return decodeDescribed<OdDbDiametricDimension>(d);
    case kDwgPoint: return decodeDescribed<OdDbPoint>(d);
    case kDwg3dFace: return decodeDescribed<OdDbFace>(d);
    case kDwgPolylinePface: return decodeDescribed<OdDbPolyFaceMesh>(d);
    case kDwgPolylineMesh: return decodeDescribed<OdDbPolygonMesh>(d);
    case kDwgSolid: return decodeDescribed<OdDbSolid>(d);
    case kDwgTrace: return decodeDescribed<OdDbTrace>(d);
    case kDwgShape: return decodeDescribed<OdDbShape>(d);
    case kDwgViewport: return decodeDescribed<OdDbViewport>(d);
    case kDwgEllipse: return decodeDescribed<OdDbEllipse>(d);
    case kDwgSpline: return decodeDescribed<OdDbSpline>(d);
    case kDwgRegion: return decodeDescribed<OdDbRegion>(d);
    case kDwg3dSolid: return decodeDescribed<OdDb3dSolid>(d);
    case kDwgBody: return decodeDescribed<OdDbBody>(d);
    case kDwgRay: return decodeDescribed<OdDbRay>(d);
    case kDwgXline: return decodeDescribed<OdDbXline>(d);
    case kDwgMText: return decodeDescribed<OdDbMText>(d);
    case kDwgLeader: return decodeDescribed<OdDbLeader>(d);
    case kDwgTolerance: return decodeDescribed<OdDbFcf>(d);
    case kDwgMLine: return decodeDescribed<OdDbMline>(d);
    case kDwgLwPolyline: return decodeDescribed<OdDbPolyline>(d);
    case kDwgHatch: return decodeDescribed<OdDbHatch>(d);
    case kDwgOle2Frame: return decodeDescribed<OdDbOle2Frame>(d);
    case kDwgImage: return decodeDescribed<OdDbRasterImage>(d);
    case kDwgWipeout: return decodeDescribed<OdDbWipeout>(d);
    case kDwgArcDimension: return decodeDescribed<OdDbArcDimension>(d);
    case kDwgLargeRadialDimension: return decodeDescribed<OdDbRadialDimensionLarge>(d);
    case kDwgMLeader: return decodeDescribed<OdDbMLeader>(d);
    case kDwgTable: return decodeTable(d);
    case kDwgMesh: return decodeDescribed<OdDbSubDMesh>(d);
    case kDwgPdfUnderlay: return decodeDescribed<OdDbPdfReference>(d);
    case kDwgDwfUnderlay: return decodeDescribed<OdDbDwfReference>(d);
    case kDwgDgnUnderlay: return decodeDescribed<OdDbDgnReference>(d);
    case kDwgLight: return decodeProxyEntityKind(d, kind);
  }
  // Null is an ordinary answer here, telling the caller that the model has no class for the kind.
  return OdDbObjectPtr();
}
