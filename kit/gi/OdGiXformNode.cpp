/*
 * Multiplies the geometry it receives by one matrix and hands it to the next stage, or drops it
 * when there is none. Curves stay curves: a uniform scale keeps circles circular, and other
 * matrices send them on as elliptical arcs. Temporary points, vectors and matrices passed on live
 * only for the duration of the call, so a later stage must copy what it wants to keep.
 */
#include <cmath>

#include "OdGiConveyorNodes.h"
#include "OdGiScratch.h"

// The flags and the scale are derived from the matrix here, so m_xfm must not be changed without
// them; they choose the branch in the methods below.
void OdGiXformNode::setTransform(const OdGeMatrix3d& m) {
  m_xfm = m;
  // The tolerance is tiny because an identity is skipped in many methods, so any difference it
  // accepted would be lost from the output.
  m_identity = m.isIdentity(OdGeTol(1e-15));
  m_similar = m.isUniScaledOrtho();
  m_scale = m.scale();
}

// The result is either v itself or the node's shared buffer, which the next call overwrites.
// Callers copy it before drawing on.
const OdGePoint3d* OdGiXformNode::points(std::int32_t n, const OdGePoint3d* v) {
  if (m_identity || n <= 0 || !v) return v;
  m_buf.resize(size_t(n));
  for (std::int32_t i = 0; i < n; ++i) m_buf[size_t(i)] = m_xfm * v[i];
  return m_buf.data();
}

// Fills the caller's list instead of m_buf, and gives null for an empty or null input. It does not
// test for identity; callers have handled that already.
const OdGePoint3d* OdGiXformNode::transformed(std::int32_t n, const OdGePoint3d* v, std::vector<OdGePoint3d>& out) const {
  if (n <= 0 || !v) return nullptr;
  out.resize(size_t(n));
  for (std::int32_t i = 0; i < n; ++i) out[size_t(i)] = m_xfm * v[i];
  return out.data();
}

void OdGiXformNode::plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) {
  if (!m_next) return;
  if (m_identity) { m_next->plineProc(p, x, f, n); return; }
  // The polyline's own matrix applies first, then the node's. With x moving by 1 along X and the
  // node scaling by 2, the origin lands at 2; the reverse order would give 1.
  OdGeMatrix3d m = x ? m_xfm * *x : m_xfm;
  m_next->plineProc(p, &m, f, n);
}

void OdGiXformNode::polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                                 OdGsMarker mk) {
  if (!m_next) return;
  if (m_identity) { m_next->polylineProc(n, v, nrm, e, mk); return; }
  OdGeVector3d tn, te;
  // A normal must stay perpendicular to its plane, which plain multiplication breaks under uneven
  // scale. With X doubled, the in-plane vector (1,-1) becomes (2,-1); the normal (1,1) multiplied
  // directly gives (2,1), no longer perpendicular, while (0.5,1) is.
  if (nrm) tn = m_xfm.transformNormal(*nrm);
  if (e) te = m_xfm * *e;
  // A list of the call's own: a stage below may draw through this node again.
  OdGiScratchLease<std::vector<OdGePoint3d>> lease(odGiScratchPool<std::vector<OdGePoint3d>>());
  // Absent vectors stay null, so the next stage can still tell "none" from a zero vector.
  m_next->polylineProc(n, transformed(n, v, lease.list), nrm ? &tn : nullptr, e ? &te : nullptr, mk);
}

void OdGiXformNode::polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity) { m_next->polygonProc(n, v, nrm, e); return; }
  OdGeVector3d tn, te;
  if (nrm) tn = m_xfm.transformNormal(*nrm);
  if (e) te = m_xfm * *e;
  // The lease lasts until this method returns, so the points stay valid while the next stage
  // draws.
  OdGiScratchLease<std::vector<OdGePoint3d>> lease(odGiScratchPool<std::vector<OdGePoint3d>>());
  m_next->polygonProc(n, transformed(n, v, lease.list), nrm ? &tn : nullptr, e ? &te : nullptr);
}

void OdGiXformNode::xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (m_next) m_next->xlineProc(m_xfm * a, m_xfm * b);
}

void OdGiXformNode::rayProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (m_next) m_next->rayProc(m_xfm * a, m_xfm * b);
}

void OdGiXformNode::meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e,
                             const OdGiFaceData* f, const OdGiVertexData* vd) {
  if (!m_next || r <= 0 || c <= 0) return;
  const OdGePoint3d* pts = points(r * c, v);
  // The next stage may draw through this node again and overwrite m_buf, so it gets a separate
  // copy. v must hold r * c points, 12 for a 3 by 4 mesh.
  std::vector<OdGePoint3d> copy(pts, pts + r * c);
  m_next->meshProc(r, c, copy.data(), e, f, vd);
}

// The face list goes through unchanged because it refers to vertices by index, and their order is
// kept.
void OdGiXformNode::shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl,
                              const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* vd) {
  if (!m_next || nv <= 0) return;
  const OdGePoint3d* pts = points(nv, v);
  std::vector<OdGePoint3d> copy(pts, pts + nv);
  m_next->shellProc(nv, copy.data(), fs, fl, e, f, vd);
}

void OdGiXformNode::circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity) { m_next->circleProc(c, r, n, e); return; }
  OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
  if (m_similar) {
    m_next->circleProc(m_xfm * c, r * m_scale, m_xfm.transformNormal(n), e ? &te : nullptr);
    return;
  }
  // An uneven scale makes the circle an ellipse: radius 1 with X doubled gives semi-axes 2 and 1.
  OdGeEllipArc3d arc(OdGeCircArc3d(c, n, r));
  arc.transformBy(m_xfm);
  m_next->ellipArcProc(arc, nullptr, kOdGiArcSimple, e ? &te : nullptr);
}

void OdGiXformNode::circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                               const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity || m_similar) {
    OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
    m_next->circleProc(m_xfm * a, m_xfm * b, m_xfm * c, e ? &te : nullptr);
    return;
  }
  // The circle is built before transforming, because the moved points define a different one. With
  // X doubled, (1,0), (0,1), (-1,0) become (2,0), (0,1), (-2,0), which fit a circle of radius 2.5
  // rather than the true ellipse.
  OdGeCircArc3d arc(a, b, c);
  if (!arc.isValid()) {
    OdGePoint3d pts[3] = {a, b, c};
    // Points that define no circle are drawn as a polyline through this node's own method, so they
    // go in untransformed and the matrix is applied once.
    polylineProc(3, pts, nullptr, nullptr, -1);
    return;
  }
  circleProc(arc.center(), arc.radius(), arc.normal(), e);
}

void OdGiXformNode::circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s,
                                double sw, OdGiArcType t, const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity) { m_next->circArcProc(c, r, n, s, sw, t, e); return; }
  OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
  if (m_similar) {
    // A uniform scale keeps angles, so the sweep is passed on as it is while the radius is scaled.
    m_next->circArcProc(m_xfm * c, r * m_scale, m_xfm.transformNormal(n), m_xfm * s, sw, t, e ? &te : nullptr);
    return;
  }
  OdGeCircArc3d circ(c, n, s, r, 0.0, sw);
  if (sw < 0) circ.set(c, n, s, r, sw, 0.0);  // a negative sweep runs backwards from the start
  OdGeEllipArc3d arc(circ);
  arc.transformBy(m_xfm);
  m_next->ellipArcProc(arc, nullptr, t, e ? &te : nullptr);
}

void OdGiXformNode::circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                                const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity || m_similar) {
    OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
    m_next->circArcProc(m_xfm * a, m_xfm * b, m_xfm * c, t, e ? &te : nullptr);
    return;
  }
  OdGeCircArc3d arc(a, b, c);
  if (!arc.isValid()) {
    OdGePoint3d pts[3] = {a, b, c};
    polylineProc(3, pts, nullptr, nullptr, -1);
    return;
  }
  // Still in untransformed coordinates: the overload above applies the matrix and takes its
  // elliptical branch.
  circArcProc(arc.center(), arc.radius(), arc.normal(), arc.startVector(), arc.sweep(), t, e);
}

void OdGiXformNode::ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t,
                                 const OdGeVector3d* e) {
  if (!m_next) return;
  if (m_identity) { m_next->ellipArcProc(a, o, t, e); return; }
  // An ellipse stays an ellipse under a uniform or uneven scale, so no separate case for m_similar
  // is needed.
  OdGeEllipArc3d arc = a;
  arc.transformBy(m_xfm);
  OdGePoint3d ov[2];
  // When given, o must point to two points.
  if (o) { ov[0] = m_xfm * o[0]; ov[1] = m_xfm * o[1]; }
  OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
  m_next->ellipArcProc(arc, o ? ov : nullptr, t, e ? &te : nullptr);
}

void OdGiXformNode::nurbsProc(const OdGeNurbCurve3d& c) {
  if (!m_next) return;
  if (m_identity) { m_next->nurbsProc(c); return; }
  OdGePoint3dArray ctrl;
  ctrl.reserve(c.controlPoints().size());
  // Moving the control points moves the whole curve, so degree, knots and weights carry over
  // unchanged.
  for (const OdGePoint3d& p : c.controlPoints()) ctrl.append(m_xfm * p);
  OdGeNurbCurve3d t(c.degree(), c.knots(), ctrl, c.weights(), c.isPeriodic());
  m_next->nurbsProc(t);
}

void OdGiXformNode::textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m,
                             std::int32_t n, bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) {
  if (!m_next) return;
  OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
  // Direction and up are multiplied as vectors, so scale, rotation and skew reach the text through
  // them, while the style is passed on untouched.
  m_next->textProc(m_xfm * p, m_xfm * d, m_xfm * u, m, n, raw, s, e ? &te : nullptr);
}

void OdGiXformNode::shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n,
                              const OdGiTextStyle* s, const OdGeVector3d* e) {
  if (!m_next) return;
  OdGeVector3d te = e ? m_xfm * *e : OdGeVector3d();
  m_next->shapeProc(m_xfm * p, m_xfm * d, m_xfm * u, n, s, e ? &te : nullptr);
}

void OdGiXformNode::rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                               const OdGiRasterImage* img, const OdGePoint2d* b, std::uint32_t nb, bool t, double br,
                               double c, double f) {
  // The origin moves as a point and the two side vectors take no translation; the 2D points in b
  // are passed on as they came.
  if (m_next) m_next->rasterProc(m_xfm * o, m_xfm * u, m_xfm * v, img, b, nb, t, br, c, f);
}

void OdGiXformNode::metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                                 const OdGiMetafile* m, bool d, bool a) {
  if (m_next) m_next->metafileProc(m_xfm * o, m_xfm * u, m_xfm * v, m, d, a);
}

void OdGiXformNode::polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                                  const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) {
  if (!m_next || n <= 0) return;
  const OdGePoint3d* pts = points(n, v);
  std::vector<OdGePoint3d> copy(pts, pts + n);
  m_next->polypointProc(n, copy.data(), c, t, nr, e, m, ps);
}

void OdGiXformNode::rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) {
  // The step is a vector: with a scale of 2 and a shift of 10, a step of 1 becomes 2, not 12.
  if (m_next) m_next->rowOfDotsProc(n, m_xfm * s, m_xfm * d);
}

void OdGiXformNode::edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) {
  if (!m_next) return;
  // The 2D edges cannot hold a 3D transform, so it travels beside them as a matrix, which is
  // supplied even when x is null.
  OdGeMatrix3d m = x ? m_xfm * *x : m_xfm;
  m_next->edgeProc(e, &m);
}
