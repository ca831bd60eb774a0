// Entity data of each kind, into the model's entity classes.
#include <cmath>

#include "DwgDecode.h"
#include "DwgFields.h"
#include "OdDbEntities.h"

namespace {

using V = DwgVersion;

// A kind read wholly through its field description.
template <class T>
OdDbObjectPtr decodeDescribed(DwgDecoder& d) {
  auto o = T::createObject();
  DwgFieldReader io(d);
  dwgfields::fields(io, *o);
  return o;
}

OdDbObjectPtr decodeInsert(DwgDecoder& d, bool minsert) {
  // The loader looks at the form of the children list even when there are none.
  d.children.firstLast = d.atMost(V::R2000);
  if (minsert) return decodeDescribed<OdDbMInsertBlock>(d);
  return decodeDescribed<OdDbBlockReference>(d);
}

OdDbObjectPtr decodeTable(DwgDecoder& d) {
  d.children.firstLast = d.atMost(V::R2000);
  return decodeDescribed<OdDbTable>(d);
}

// MULTILEADER: the embedded context (leaders, then the text or block content), then the
// style overrides. Handles of both parts follow in the handle stream in field order.
OdDbObjectPtr decodeMLeader(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto m = OdDbMLeader::createObject();
  if (d.atLeast(V::R2010)) r.readBS();
  uint32_t roots = uint32_t(r.readBL());
  if (!d.fits(roots, 16)) return m;
  for (uint32_t i = 0; i < roots && r.ok(); ++i) {
    // A root's lines end at its landing point and go on by its dog-leg (direction and length).
    const size_t firstLine = m->m_leaderLines.size();
    const bool hasLanding = r.readB();
    const bool hasDoglegVector = r.readB();
    const OdGePoint3d landing = toPoint(r.read3BD());
    const OdGeVector3d doglegDirection = toVector(r.read3BD());
    uint32_t breaks = uint32_t(r.readBL());
    if (!d.fits(breaks, 12)) return m;
    for (uint32_t k = 0; k < breaks; ++k) {
      r.read3BD();
      r.read3BD();
    }
    r.readBL();
    const double doglegLength = r.readBD();
    uint32_t lines = uint32_t(r.readBL());
    if (!d.fits(lines, 8)) return m;
    for (uint32_t l = 0; l < lines && r.ok(); ++l) {
      uint32_t npts = uint32_t(r.readBL());
      if (!d.fits(npts, 6)) return m;
      std::vector<OdGePoint3d> pts;
      pts.reserve(npts);
      for (uint32_t k = 0; k < npts; ++k) pts.push_back(toPoint(r.read3BD()));
      uint32_t breakInfo = uint32_t(r.readBL());
      if (!d.fits(breakInfo, 4)) return m;
      for (uint32_t b = 0; b < breakInfo; ++b) {
        r.readBL();
        uint32_t pairs = uint32_t(r.readBL());
        if (!d.fits(pairs, 12)) return m;
        for (uint32_t k = 0; k < pairs; ++k) {
          r.read3BD();
          r.read3BD();
        }
      }
      r.readBL();
      if (d.atLeast(V::R2010)) {
        r.readBS();
        d.cmc();
        d.nextHandle();
        r.readBL();
        r.readBD();
        d.nextHandle();
        r.readBL();
      }
      m->m_leaderLines.push_back(std::move(pts));
    }
    const bool vertical = d.atLeast(V::R2010) && r.readBS() == 1;
    const bool usable = std::isfinite(doglegDirection.length()) && !doglegDirection.isZeroLength();
    const OdGeVector3d along = hasDoglegVector && usable ? doglegDirection.normal() : OdGeVector3d::kXAxis;
    const OdGeVector3d dogleg = vertical || !std::isfinite(doglegLength) ? OdGeVector3d() : along * doglegLength;
    m->m_leaderDoglegs.resize(m->m_leaderLines.size());
    for (size_t k = firstLine; k < m->m_leaderLines.size(); ++k) {
      std::vector<OdGePoint3d>& line = m->m_leaderLines[k];
      if (hasLanding && (line.empty() || !line.back().isEqualTo(landing))) line.push_back(landing);
      m->m_leaderDoglegs[k] = dogleg;
    }
  }
  r.readBD();           // overall scale
  r.read3BD();          // content base point
  m->m_textHeight = r.readBD();
  m->m_arrowSize = r.readBD();
  m->m_landingGap = r.readBD();
  r.readBS();
  r.readBS();
  r.readBS();
  r.readBS();
  bool hasText = r.readB();
  if (hasText) {
    m->m_text = d.tv();
    r.read3BD();
    m->m_textStyleId = d.nextId();
    m->m_textLocation = toPoint(r.read3BD());
    m->m_textDirection = toVector(r.read3BD());
    r.readBD();
    m->m_textWidth = r.readBD();
    r.readBD();
    r.readBD();
    r.readBS();
    d.cmc();
    m->m_textAttachment = int16_t(r.readBS());
    m->m_textFlow = int16_t(r.readBS());
    d.cmc();
    r.readBD();
    r.readBL();
    r.readB();
    r.readB();
    r.readBS();
    r.readB();
    r.readBD();
    r.readBD();
    r.readB();
    uint32_t cols = uint32_t(r.readBL());
    if (!d.fits(cols, 2)) return m;
    for (uint32_t k = 0; k < cols; ++k) r.readBD();
    r.readB();
    r.readB();
  } else if (r.readB()) {
    m->m_blockContentId = d.nextId();
    m->m_blockNormal = toVector(r.read3BD());
    m->m_blockPosition = toPoint(r.read3BD());
    m->m_blockScale = toVector(r.read3BD());
    m->m_blockRotation = r.readBD();
    d.cmc();
    for (int k = 0; k < 16; ++k) r.readBD();
  }
  r.read3BD();
  r.read3BD();
  r.read3BD();
  r.readB();
  if (d.atLeast(V::R2010)) {
    r.readBS();
    r.readBS();
  }
  m->m_styleId = d.nextId();
  r.readBL();       // override flags
  m->m_leaderType = int16_t(r.readBS());
  d.cmc();
  d.nextHandle();   // line type
  r.readBL();
  m->m_enableLanding = r.readB();
  m->m_enableDogleg = r.readB();
  r.readBD();
  m->m_arrowHeadId = d.nextId();
  double arrow = r.readBD();
  if (m->m_arrowSize == 0.0) m->m_arrowSize = arrow;
  m->m_contentType = r.readBS();
  OdDbObjectId styleText = d.nextId();
  if (m->m_textStyleId.isNull()) m->m_textStyleId = styleText;
  r.readBS();
  r.readBS();
  r.readBS();
  r.readBS();
  d.cmc();
  m->m_textFrame = r.readB();
  OdDbObjectId styleBlock = d.nextId();
  if (m->m_blockContentId.isNull() && m->m_contentType == OdDbMLeader::kBlockContent) m->m_blockContentId = styleBlock;
  d.cmc();
  r.read3BD();
  r.readBD();
  r.readBS();
  r.readB();
  // Arrow heads of the style are listed in R2007 files only.
  uint32_t arrows = d.atMost(V::R2007) ? uint32_t(r.readBL()) : 0;
  if (!d.fits(arrows, 1)) return m;
  for (uint32_t k = 0; k < arrows; ++k) {
    r.readB();
    d.nextHandle();
  }
  uint32_t labels = uint32_t(r.readBL());
  if (!d.fits(labels, 4)) return m;
  for (uint32_t k = 0; k < labels; ++k) {
    d.nextHandle();
    d.tv();
    r.readBS();
    r.readBD();
  }
  r.readB();
  r.readBS();
  r.readBS();
  r.readBD();
  if (d.atLeast(V::R2010)) {
    r.readBS();
    r.readBS();
    r.readBS();
  }
  if (d.atLeast(V::R2013)) r.readB();
  return m;
}

}  // namespace

OdDbObjectPtr dwgDecodeEntity(DwgDecoder& d, int kind) {
  switch (kind) {
    case kDwgText: return decodeDescribed<OdDbText>(d);
    case kDwgAttrib: return decodeDescribed<OdDbAttribute>(d);
    case kDwgAttdef: return decodeDescribed<OdDbAttributeDefinition>(d);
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
    case kDwgMLeader: return decodeMLeader(d);
    case kDwgTable: return decodeTable(d);
    case kDwgMesh: return decodeDescribed<OdDbSubDMesh>(d);
    case kDwgPdfUnderlay: return decodeDescribed<OdDbPdfReference>(d);
    case kDwgDwfUnderlay: return decodeDescribed<OdDbDwfReference>(d);
    case kDwgDgnUnderlay: return decodeDescribed<OdDbDgnReference>(d);
  }
  return OdDbObjectPtr();
}
