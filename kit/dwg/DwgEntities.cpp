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

OdDbObjectPtr decodeHatch(DwgDecoder& d) {
  DwgBitReader& r = d.r();
  auto h = OdDbHatch::createObject();
  if (d.atLeast(V::R2004)) {
    h->m_gradient = r.readBL() != 0;
    r.readBL();
    h->m_gradientAngle = r.readBD();
    h->m_gradientShift = r.readBD();
    h->m_gradientOneColor = r.readBL() != 0;
    h->m_gradientTint = r.readBD();
    uint32_t nc = uint32_t(r.readBL());
    if (!d.fits(nc, 8)) return h;
    for (uint32_t i = 0; i < nc; ++i) {
      r.readBD();
      r.readBS();
      uint32_t rgb = uint32_t(r.readBL());
      r.readRC();
      OdCmColor c;
      c.setRGB(rgb & 0xFFFFFF);
      h->m_gradientColors.push_back(c);
    }
    h->m_gradientName = d.tv();
  }
  h->m_elevation = r.readBD();
  h->m_normal = toVector(r.read3BD());
  h->m_patternName = d.tv();
  h->m_solidFill = r.readB();
  h->m_associative = r.readB();
  uint32_t numPaths = uint32_t(r.readBL());
  if (!d.fits(numPaths, 4)) return h;
  bool anyDerived = false;
  uint64_t totalBoundary = 0;
  std::vector<uint32_t> boundaryCounts;
  h->m_loops.resize(numPaths);
  for (auto& loop : h->m_loops) {
    loop.flags = r.readBL();
    anyDerived = anyDerived || (loop.flags & 4);
    if (!(loop.flags & 2)) {
      uint32_t segs = uint32_t(r.readBL());
      if (!d.fits(segs, 8)) return h;
      loop.edges.resize(segs);
      for (auto& e : loop.edges) {
        int t = r.readRC();
        e.type = OdDbHatchEdge::Type(t);
        switch (t) {
          case 1:
            e.p1 = toPoint2(r.read2RD());
            e.p2 = toPoint2(r.read2RD());
            break;
          case 2:
            e.p1 = toPoint2(r.read2RD());
            e.radius = r.readBD();
            e.startAngle = r.readBD();
            e.endAngle = r.readBD();
            e.ccw = r.readB();
            break;
          case 3:
            e.p1 = toPoint2(r.read2RD());
            e.p2 = toPoint2(r.read2RD());
            e.radius = r.readBD();
            e.startAngle = r.readBD();
            e.endAngle = r.readBD();
            e.ccw = r.readB();
            break;
          case 4: {
            e.degree = r.readBL();
            e.rational = r.readB();
            e.periodic = r.readB();
            uint32_t nk = uint32_t(r.readBL());
            uint32_t np = uint32_t(r.readBL());
            if (!d.fits(nk, 2) || !d.fits(np, 128)) return h;
            for (uint32_t i = 0; i < nk; ++i) e.knots.push_back(r.readBD());
            for (uint32_t i = 0; i < np; ++i) {
              e.controlPoints.push_back(toPoint2(r.read2RD()));
              if (e.rational) e.weights.push_back(r.readBD());
            }
            if (d.atLeast(V::R2010)) {
              uint32_t nf = uint32_t(r.readBL());
              if (!d.fits(nf, 128)) return h;
              for (uint32_t i = 0; i < nf; ++i) e.fitPoints.push_back(toPoint2(r.read2RD()));
              // The tangents come with fit points only.
              if (nf > 0) {
                DwgPoint2 st = r.read2RD(), en = r.read2RD();
                e.startTangent = OdGeVector2d(st.x, st.y);
                e.endTangent = OdGeVector2d(en.x, en.y);
              }
            }
            break;
          }
          default:
            r.markOverrun();
            return h;
        }
      }
    } else {
      bool bulges = r.readB();
      loop.closed = r.readB();
      uint32_t n = uint32_t(r.readBL());
      if (!d.fits(n, 128)) return h;
      loop.vertices.reserve(n);
      bool anyBulge = false;
      std::vector<double> b;
      for (uint32_t i = 0; i < n; ++i) {
        loop.vertices.push_back(toPoint2(r.read2RD()));
        if (bulges) {
          b.push_back(r.readBD());
          anyBulge = anyBulge || b.back() != 0.0;
        }
      }
      if (anyBulge) loop.bulges = std::move(b);
    }
    uint32_t nbh = uint32_t(r.readBL());
    boundaryCounts.push_back(nbh);
    totalBoundary += nbh;
  }
  h->m_hatchStyle = r.readBS();
  h->m_patternType = r.readBS();
  if (!h->m_solidFill) {
    h->m_patternAngle = r.readBD();
    h->m_patternScale = r.readBD();
    h->m_patternDouble = r.readB();
    int nl = uint16_t(r.readBS());
    if (!d.fits(uint64_t(nl), 8)) return h;
    h->m_patternLines.resize(size_t(nl));
    for (auto& pl : h->m_patternLines) {
      pl.angle = r.readBD();
      DwgPoint2 b = r.read2BD(), o = r.read2BD();
      pl.base = toPoint2(b);
      pl.offset = OdGeVector2d(o.x, o.y);
      int nd = uint16_t(r.readBS());
      if (!d.fits(uint64_t(nd), 2)) return h;
      for (int i = 0; i < nd; ++i) pl.dashes.push_back(r.readBD());
    }
  }
  if (anyDerived) h->m_pixelSize = r.readBD();
  uint32_t ns = uint32_t(r.readBL());
  if (!d.fits(ns, 128)) return h;
  for (uint32_t i = 0; i < ns; ++i) h->m_seedPoints.push_back(toPoint2(r.read2RD()));
  if (!d.handlesFit(totalBoundary)) return h;
  for (size_t li = 0; li < h->m_loops.size(); ++li)
    for (uint32_t i = 0; i < boundaryCounts[li]; ++i) h->m_loops[li].sourceIds.push_back(d.nextId());
  return h;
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
    case kDwgHatch: return decodeHatch(d);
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
