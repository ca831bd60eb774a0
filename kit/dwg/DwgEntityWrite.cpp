/*
 * Turns model entities back into object data in two steps: `dwgEntityWriteKind` finds the kind
 * from the entity's runtime class, and `dwgWriteEntityFields` uses that kind to pick the field
 * description to run. The descriptions are the ones the decoder runs with a reader, so a field's
 * order is set in one place for both directions. Text passes through the writer's own TV
 * functions, which put it into the drawing's code page for versions before R2007. The table and
 * the switch have to be kept in step: a new class needs a row in one and a case in the other.
 */
#include "DwgEntityWrite.h"

#include "DwgDecode.h"
#include "DwgFields.h"
#include "OdDbEntities.h"
#include "OdString.h"

// The only version boundary that matters is R2007: from there on the UTF-8 is handed back as it
// is, and before it the text is converted by way of wide characters to the code page.
std::string dwgTextForVersion(const std::string& utf8, DwgVersion version, OdCodePageId codePage) {
  if (version >= DwgVersion::R2007) return utf8;
  bool ascii = true;
  // The loop variable must be unsigned: where plain char is signed, the bytes of "é" (0xC3 0xA9)
  // would be negative and count as ASCII. Pure ASCII, and an empty text, need no conversion and
  // are returned unchanged.
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return utf8;
  return odEncode(odUtf8ToWide(utf8), codePage);
}

void DwgObjectFieldWriter::TV(const std::string& s) {
  // R2000 stands here for every version before R2007, as the conversion makes no finer
  // distinction. The base class is named because a plain `TV` would call this function again.
  DwgFieldWriter::TV(atLeast(DwgVersion::R2007) ? s : dwgTextForVersion(s, DwgVersion::R2000, m_codePage));
}

void DwgObjectFieldWriter::TVwithZero(const std::string& s) {
  // An empty text gets no zero, and neither does text for R2007 and later; both go out as ordinary
  // TV strings.
  if (atLeast(DwgVersion::R2007) || s.empty()) return TV(s);
  // The zero becomes part of the string and is counted in its length, so "abc" is passed on as 4
  // bytes. It is added after the conversion, and the base class is called directly because this
  // class's TV would encode the text a second time.
  DwgFieldWriter::TV(dwgTextForVersion(s, DwgVersion::R2000, m_codePage) + '\0');
}

// Looks the entity's exact class up in a table. A class derived from a listed one is not matched
// through its base, so it needs a row of its own, as OdDbMInsertBlock has beside
// OdDbBlockReference.
int dwgEntityWriteKind(const OdDbEntity& e) {
  const OdRxClass* c = e.isA();
  struct Kind { const OdRxClass* cls; int kind; };
  // Filled once, on the first call, so the `desc()` calls are not repeated for each entity
  // written.
  static const Kind kKinds[] = {
      {OdDbLine::desc(), kDwgLine}, {OdDbCircle::desc(), kDwgCircle}, {OdDbArc::desc(), kDwgArc},
      {OdDbPoint::desc(), kDwgPoint}, {OdDbEllipse::desc(), kDwgEllipse}, {OdDbRay::desc(), kDwgRay},
      {OdDbXline::desc(), kDwgXline}, {OdDbSolid::desc(), kDwgSolid}, {OdDbTrace::desc(), kDwgTrace},
      {OdDbFace::desc(), kDwg3dFace}, {OdDbText::desc(), kDwgText}, {OdDbPolyline::desc(), kDwgLwPolyline},
      {OdDb2dPolyline::desc(), kDwgPolyline2d}, {OdDb3dPolyline::desc(), kDwgPolyline3d},
      {OdDbPolygonMesh::desc(), kDwgPolylineMesh}, {OdDbPolyFaceMesh::desc(), kDwgPolylinePface},
      {OdDb2dVertex::desc(), kDwgVertex2d}, {OdDb3dPolylineVertex::desc(), kDwgVertex3d},
      {OdDbPolygonMeshVertex::desc(), kDwgVertexMesh}, {OdDbPolyFaceMeshVertex::desc(), kDwgVertexPface},
      {OdDbFaceRecord::desc(), kDwgVertexPfaceFace}, {OdDbSequenceEnd::desc(), kDwgSeqend},
      {OdDbBlockReference::desc(), kDwgInsert}, {OdDbMInsertBlock::desc(), kDwgMinsert},
      {OdDbShape::desc(), kDwgShape}, {OdDbFcf::desc(), kDwgTolerance}, {OdDbRasterImage::desc(), kDwgImage},
      {OdDbWipeout::desc(), kDwgWipeout}, {OdDbMline::desc(), kDwgMLine}, {OdDbLeader::desc(), kDwgLeader},
      {OdDbAttribute::desc(), kDwgAttrib},
      {OdDbAttributeDefinition::desc(), kDwgAttdef},
      {OdDbOrdinateDimension::desc(), kDwgDimOrdinate},
      {OdDbRotatedDimension::desc(), kDwgDimLinear},
      {OdDbAlignedDimension::desc(), kDwgDimAligned},
      {OdDb3PointAngularDimension::desc(), kDwgDimAng3Pt},
      {OdDb2LineAngularDimension::desc(), kDwgDimAng2Ln},
      {OdDbRadialDimension::desc(), kDwgDimRadius},
      {OdDbDiametricDimension::desc(), kDwgDimDiameter},
      {OdDbArcDimension::desc(), kDwgArcDimension},
      {OdDbRadialDimensionLarge::desc(), kDwgLargeRadialDimension},
      {OdDbViewport::desc(), kDwgViewport},
      {OdDbSpline::desc(), kDwgSpline},
      {OdDbRegion::desc(), kDwgRegion},
      {OdDb3dSolid::desc(), kDwg3dSolid},
      {OdDbBody::desc(), kDwgBody},
      {OdDbMText::desc(), kDwgMText},
      {OdDbHatch::desc(), kDwgHatch},
      {OdDbOle2Frame::desc(), kDwgOle2Frame},
      {OdDbTable::desc(), kDwgTable},
      {OdDbSubDMesh::desc(), kDwgMesh},
      {OdDbPdfReference::desc(), kDwgPdfUnderlay},
      {OdDbDwfReference::desc(), kDwgDwfUnderlay},
      {OdDbDgnReference::desc(), kDwgDgnUnderlay},
      {OdDbMLeader::desc(), kDwgMLeader},
  };
  // Descriptors are compared by address, and as only an exact match counts, the order of the rows
  // does not affect the result.
  for (const Kind& k : kKinds)
    if (k.cls == c) return k.kind;
  // Zero says that the class has no row. Proxy entities end here, including those that the decoder
  // makes for lights.
  return 0;
}

// `kind` must be the one `dwgEntityWriteKind` gave for this same entity: the casts are unchecked,
// and a kind of another class would have its description read members that `e` does not have. The
// entity is not const because the shared descriptions also serve reading, where they fill it in.
bool dwgWriteEntityFields(DwgObjectFieldWriter& io, OdDbEntity& e, int kind) {
  using namespace dwgfields;
  switch (kind) {
    case kDwgLine: fields(io, static_cast<OdDbLine&>(e)); return true;
    case kDwgCircle: fields(io, static_cast<OdDbCircle&>(e)); return true;
    case kDwgArc: fields(io, static_cast<OdDbArc&>(e)); return true;
    case kDwgPoint: fields(io, static_cast<OdDbPoint&>(e)); return true;
    case kDwgEllipse: fields(io, static_cast<OdDbEllipse&>(e)); return true;
    case kDwgRay: fields(io, static_cast<OdDbRay&>(e)); return true;
    case kDwgXline: fields(io, static_cast<OdDbXline&>(e)); return true;
    case kDwgSolid: fields(io, static_cast<OdDbSolid&>(e)); return true;
    case kDwgTrace: fields(io, static_cast<OdDbTrace&>(e)); return true;
    case kDwg3dFace: fields(io, static_cast<OdDbFace&>(e)); return true;
    case kDwgText: fields(io, static_cast<OdDbText&>(e)); return true;
    case kDwgLwPolyline: fields(io, static_cast<OdDbPolyline&>(e)); return true;
    case kDwgPolyline2d: fields(io, static_cast<OdDb2dPolyline&>(e)); return true;
    case kDwgPolyline3d: fields(io, static_cast<OdDb3dPolyline&>(e)); return true;
    case kDwgPolylineMesh: fields(io, static_cast<OdDbPolygonMesh&>(e)); return true;
    case kDwgPolylinePface: fields(io, static_cast<OdDbPolyFaceMesh&>(e)); return true;
    case kDwgVertex2d: fields(io, static_cast<OdDb2dVertex&>(e)); return true;
    case kDwgVertex3d: fields(io, static_cast<OdDb3dPolylineVertex&>(e)); return true;
    case kDwgVertexMesh: fields(io, static_cast<OdDbPolygonMeshVertex&>(e)); return true;
    case kDwgVertexPface: fields(io, static_cast<OdDbPolyFaceMeshVertex&>(e)); return true;
    case kDwgVertexPfaceFace: fields(io, static_cast<OdDbFaceRecord&>(e)); return true;
    case kDwgSeqend: return true;  // no data of its own
    case kDwgInsert: fields(io, static_cast<OdDbBlockReference&>(e)); return true;
    // The cast picks the overload, so an MINSERT must be cast to its own class; cast to
    // OdDbBlockReference it would be written by the plain insert's description.
    case kDwgMinsert: fields(io, static_cast<OdDbMInsertBlock&>(e)); return true;
    case kDwgShape: fields(io, static_cast<OdDbShape&>(e)); return true;
    case kDwgTolerance: fields(io, static_cast<OdDbFcf&>(e)); return true;
    case kDwgImage: fields(io, static_cast<OdDbRasterImage&>(e)); return true;
    case kDwgWipeout: fields(io, static_cast<OdDbWipeout&>(e)); return true;
    case kDwgMLine: fields(io, static_cast<OdDbMline&>(e)); return true;
    case kDwgLeader: fields(io, static_cast<OdDbLeader&>(e)); return true;
    case kDwgAttrib: fields(io, static_cast<OdDbAttribute&>(e)); return true;
    case kDwgAttdef: fields(io, static_cast<OdDbAttributeDefinition&>(e)); return true;
    case kDwgDimOrdinate: fields(io, static_cast<OdDbOrdinateDimension&>(e)); return true;
    case kDwgDimLinear: fields(io, static_cast<OdDbRotatedDimension&>(e)); return true;
    case kDwgDimAligned: fields(io, static_cast<OdDbAlignedDimension&>(e)); return true;
    case kDwgDimAng3Pt: fields(io, static_cast<OdDb3PointAngularDimension&>(e)); return true;
    case kDwgDimAng2Ln: fields(io, static_cast<OdDb2LineAngularDimension&>(e)); return true;
    case kDwgDimRadius: fields(io, static_cast<OdDbRadialDimension&>(e)); return true;
    case kDwgDimDiameter: fields(io, static_cast<OdDbDiametricDimension&>(e)); return true;
    case kDwgArcDimension: fields(io, static_cast<OdDbArcDimension&>(e)); return true;
    case kDwgLargeRadialDimension: fields(io, static_cast<OdDbRadialDimensionLarge&>(e)); return true;
    case kDwgViewport: fields(io, static_cast<OdDbViewport&>(e)); return true;
    case kDwgSpline: fields(io, static_cast<OdDbSpline&>(e)); return true;
    case kDwgRegion: fields(io, static_cast<OdDbRegion&>(e)); return true;
    case kDwg3dSolid: fields(io, static_cast<OdDb3dSolid&>(e)); return true;
    case kDwgBody: fields(io, static_cast<OdDbBody&>(e)); return true;
    case kDwgMText: fields(io, static_cast<OdDbMText&>(e)); return true;
    case kDwgHatch: fields(io, static_cast<OdDbHatch&>(e)); return true;
    case kDwgOle2Frame: fields(io, static_cast<OdDbOle2Frame&>(e)); return true;
    case kDwgTable: fields(io, static_cast<OdDbTable&>(e)); return true;
    case kDwgMesh: fields(io, static_cast<OdDbSubDMesh&>(e)); return true;
    case kDwgPdfUnderlay: fields(io, static_cast<OdDbPdfReference&>(e)); return true;
    case kDwgDwfUnderlay: fields(io, static_cast<OdDbDwfReference&>(e)); return true;
    case kDwgDgnUnderlay: fields(io, static_cast<OdDbDgnReference&>(e)); return true;
    case kDwgMLeader: fields(io, static_cast<OdDbMLeader&>(e)); return true;
  }
  // False means that no description was run and nothing was written to `io`. True means only that
  // one was run, not that the writer is in a good state.
  return false;
}
