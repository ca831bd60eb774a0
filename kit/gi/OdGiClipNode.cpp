/*
 * Clips a stream of drawing primitives in x and y against a set of contours and sends what remains
 * to m_next. Most primitives are first classified as inside (1), outside (-1) or undecided (0):
 * inside ones go on in their original form, outside ones are dropped, and undecided ones are cut
 * here or handed to the OdGiGeometrySimplifier version of the same call. Areas are the exception,
 * because an outline that misses the region may still surround it. The contours and their box
 * m_box are set together by setClipContours, and having no contours means no clipping.
 */
#include <algorithm>
#include <cmath>

#include "OdGiConveyorNodes.h"

namespace {

// Even-odd test: counts the contour edges that a ray from the point towards +x crosses. For the
// square from 0 to 2 and the point (1, 1), the right edge gives xc = 2 and flips the flag, the
// left edge gives xc = 0 and does not, so the point is in.
bool pointInContour(const OdGePoint2dArray& c, double x, double y) {
  bool in = false;
  unsigned n = c.size();
  // With an empty contour n - 1 wraps round, but the loop body is then not entered and j goes
  // unused.
  for (unsigned i = 0, j = n - 1; i < n; j = i++) {
    const OdGePoint2d& a = c[i];
    const OdGePoint2d& b = c[j];
    // The one-sided comparison counts a vertex lying on the ray with just one of two edges that
    // pass through it, and skips horizontal edges, which would divide by zero below.
    if ((a.y > y) != (b.y > y)) {
      double xc = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x < xc) in = !in;
    }
  }
  return in;
}

// Parameter t on segment p->q where it meets segment a->b; false when parallel or apart.
bool segmentParam(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint2d& a, const OdGePoint2d& b, double& t) {
  double rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
  double den = rx * sy - ry * sx;
  // Guards the division; overlapping collinear segments are rejected here as well.
  if (std::fabs(den) < 1e-300) return false;
  double qpx = a.x - p.x, qpy = a.y - p.y;
  // Solves p + t*r = a + u*s with cross products. For p (0, 0), q (4, 0), a (1, -1), b (1, 1), den
  // is 8, t is 2/8 = 0.25 and u is 4/8 = 0.5.
  t = (qpx * sy - qpy * sx) / den;
  double u = (qpx * ry - qpy * rx) / den;
  // The ends of p->q are left out because clipOpen adds 0 and 1 itself. The ends of the clip edge
  // count, so a crossing at a contour vertex isn't lost between two edges, though it may be found
  // twice.
  return t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0;
}

// Shoelace formula: positive for a counter-clockwise contour, negative for a clockwise one.
// polygonOut needs just the sign.
double signedArea(const OdGePoint2dArray& c) {
  double a = 0;
  for (unsigned i = 0, n = c.size(); i < n; ++i) {
    const OdGePoint2d& p = c[i];
    const OdGePoint2d& q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

OdGeExtents3d boxOfPoints(std::int32_t n, const OdGePoint3d* v) {
  OdGeExtents3d e;
  for (std::int32_t i = 0; i < n; ++i) e.addPoint(v[i]);
  return e;
}

OdGeExtents3d boxAround(const OdGePoint3d& c, double r) {
  // A negative radius would otherwise swap the minimum and maximum corners.
  r = std::fabs(r);
  return OdGeExtents3d(OdGePoint3d(c.x - r, c.y - r, c.z - r), OdGePoint3d(c.x + r, c.y + r, c.z + r));
}

}  // namespace

// Replaces the previous contours. Non-finite points, repeated neighbours and contours left with
// fewer than three points are discarded; if nothing survives, the node is in the no-clipping
// state.
void OdGiClipNode::setClipContours(const std::vector<OdGePoint2dArray>& contours) {
  m_contours.clear();
  m_box = OdGeExtents2d();
  for (const OdGePoint2dArray& c : contours) {
    OdGePoint2dArray clean;
    for (const OdGePoint2d& p : c)
      if (std::isfinite(p.x) && std::isfinite(p.y) && (clean.isEmpty() || !clean.last().isEqualTo(p))) clean.append(p);
    // The edge loops wrap from the last point to the first, so a repeated closing point would add
    // an edge of no length.
    if (clean.size() > 1 && clean.first().isEqualTo(clean.last())) clean.removeLast();
    // Skipped before the box is extended, so that m_box covers just the contours that are kept.
    if (clean.size() < 3) continue;
    for (const OdGePoint2d& p : clean) m_box.addPoint(p);
    m_contours.push_back(clean);
  }
}

void OdGiClipNode::setClipRectangle(const OdGePoint2d& a, const OdGePoint2d& b) {
  // Sorting the coordinates accepts opposite corners in any order and yields a counter-clockwise
  // ring from the lower left: (4, 3) and (0, 1) give (0, 1), (4, 1), (4, 3), (0, 3).
  OdGePoint2dArray r{OdGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y)), OdGePoint2d(std::max(a.x, b.x), std::min(a.y, b.y)),
                     OdGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y)), OdGePoint2d(std::min(a.x, b.x), std::max(a.y, b.y))};
  setClipContours({r});
}

// The region is the union of the contours: a point in one of them is inside, even where another
// contour overlaps it, so an inner contour doesn't act as a hole.
bool OdGiClipNode::inside(double x, double y) const {
  if (m_contours.empty()) return true;
  // Cheap rejection; the small tolerance can let extra points through, but the contour test still
  // decides.
  if (!m_box.contains(OdGePoint2d(x, y), OdGeTol(1e-9))) return false;
  for (const OdGePoint2dArray& c : m_contours)
    if (pointInContour(c, x, y)) return true;
  return false;
}

int OdGiClipNode::classifyBox(const OdGeExtents3d& box) const {
  if (m_contours.empty()) return 1;
  if (!box.isValidExtents()) return -1;
  OdGeExtents2d b(box.minPoint().convert2d(), box.maxPoint().convert2d());
  if (m_box.isDisjoint(b)) return -1;
  // A box is inside when its corners are and no clip edge enters it.
  const OdGePoint2d& lo = b.minPoint();
  const OdGePoint2d& hi = b.maxPoint();
  bool corners = inside(lo.x, lo.y) && inside(hi.x, lo.y) && inside(hi.x, hi.y) && inside(lo.x, hi.y);
  // Corners outside don't prove the box is outside: a box from 0 to 10 around a clip square from 4
  // to 6 has no corner in it. The answer is therefore undecided, not -1.
  if (!corners) return 0;
  for (const OdGePoint2dArray& c : m_contours)
    for (const OdGePoint2d& p : c)
      if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) return 0;
  return 1;
}

bool OdGiClipNode::segmentCrosses(const OdGePoint3d& a, const OdGePoint3d& b) const {
  double t;
  for (const OdGePoint2dArray& c : m_contours)
    for (unsigned i = 0, n = c.size(); i < n; ++i)
      if (segmentParam(a, b, c[i], c[(i + 1) % n], t)) return true;
  return false;
}

int OdGiClipNode::classifyPoints(std::int32_t n, const OdGePoint3d* v) const {
  if (m_contours.empty()) return 1;
  if (n <= 0) return -1;
  OdGeExtents3d box = boxOfPoints(n, v);
  if (!box.isValidExtents()) return -1;
  // The box settles clear cases without walking the points; just the undecided ones go on to the
  // exact test.
  int byBox = classifyBox(box);
  if (byBox != 0) return byBox;
  // If the points are all on the same side as the first and no connecting segment meets a contour,
  // the whole chain is on that side. The segment from the last point back to the first is not
  // tested.
  bool in0 = inside(v[0].x, v[0].y);
  for (std::int32_t i = 1; i < n; ++i)
    if (inside(v[i].x, v[i].y) != in0 || segmentCrosses(v[i - 1], v[i])) return 0;
  return in0 ? 1 : -1;
}

// Cuts an open chain at its crossings with the contours and sends on the visible runs. Normal,
// extrusion and marker are not passed along with the pieces.
void OdGiClipNode::clipOpen(std::int32_t n, const OdGePoint3d* v) {
  if (!m_next || n <= 0) return;
  if (n == 1) {
    if (inside(v[0].x, v[0].y)) m_next->polylineProc(1, v, nullptr, nullptr, -1);
    return;
  }
  std::vector<OdGePoint3d> run;
  auto flush = [&]() {
    if (run.size() >= 2) m_next->polylineProc(std::int32_t(run.size()), run.data(), nullptr, nullptr, -1);
    run.clear();
  };
  std::vector<double> ts;
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const OdGePoint3d& a = v[i];
    const OdGePoint3d& b = v[i + 1];
    // The two ends bracket the crossings, so a segment without crossings still yields one piece to
    // test.
    ts.assign({0.0, 1.0});
    double t;
    for (const OdGePoint2dArray& c : m_contours)
      for (unsigned k = 0, m = c.size(); k < m; ++k)
        if (segmentParam(a, b, c[k], c[(k + 1) % m], t)) ts.push_back(t);
    // Crossings arrive in contour order, and the pieces must follow the segment. From (0, 0) to
    // (10, 0) across a region spanning x 2 to 6, the sorted list is 0, 0.2, 0.6, 1; the midpoints
    // lie at x 1, 4 and 8, and the piece from 2 to 6 is kept.
    std::sort(ts.begin(), ts.end());
    for (size_t k = 0; k + 1 < ts.size(); ++k) {
      double t0 = ts[k], t1 = ts[k + 1];
      // Drops the empty pieces left when one crossing is found on two edges.
      if (t1 - t0 < 1e-15) continue;
      OdGePoint3d mid = a + (b - a) * ((t0 + t1) / 2);
      OdGePoint3d p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
      // Testing the midpoint avoids counting entries and exits, which touching vertices or
      // overlapping contours would upset.
      if (inside(mid.x, mid.y)) {
        // Adjoining pieces share an end point, so p0 is added when a run starts and otherwise just
        // checked against the run's end.
        if (run.empty()) run.push_back(p0);
        else if (!run.back().isEqualTo(p0)) { flush(); run.push_back(p0); }
        run.push_back(p1);
      } else {
        flush();
      }
    }
  }
  // A chain that ends inside the region still has its last run waiting.
  flush();
}

void OdGiClipNode::polylineOut(std::int32_t n, const OdGePoint3d* v) {
  int cls = classifyPoints(n, v);
  if (cls > 0) { if (m_next) m_next->polylineProc(n, v, nullptr, nullptr, -1); return; }
  if (cls < 0) return;
  clipOpen(n, v);
}

void OdGiClipNode::polygonOut(std::int32_t n, const OdGePoint3d* v) {
  const OdGeVector3d* normal = nullptr;
  if (!m_next || n <= 0) return;
  // A negative result is not a reason to drop the polygon: one that surrounds the region has no
  // point inside and no crossing, yet clipping it must give the region itself.
  int cls = classifyPoints(n, v);
  if (cls > 0) { m_next->polygonProc(n, v, normal, nullptr); return; }
  if (m_contours.empty()) return;
  // Sutherland-Hodgman against the first contour (exact for convex clip regions, which
  // viewport rectangles are).
  const OdGePoint2dArray& clip = m_contours.front();
  // Makes side() positive on the inner side of an edge for either winding of the contour.
  double orient = signedArea(clip) >= 0 ? 1.0 : -1.0;
  std::vector<OdGePoint3d> poly(v, v + n), next;
  double z = v[0].z;
  // One pass per clip edge; the output of a pass is the input of the next, and an emptied polygon
  // ends the work early.
  for (unsigned k = 0, m = clip.size(); k < m && !poly.empty(); ++k) {
    const OdGePoint2d& a = clip[k];
    const OdGePoint2d& b = clip[(k + 1) % m];
    auto side = [&](const OdGePoint3d& p) { return orient * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
    // Results go to a second vector because p and q below refer into poly.
    next.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const OdGePoint3d& p = poly[i];
      const OdGePoint3d& q = poly[(i + 1) % poly.size()];
      double sp = side(p), sq = side(q);
      if (sp >= 0) next.push_back(p);
      if ((sp >= 0) != (sq >= 0)) {
        // The signs differ here, so the divisor can't be zero. With sp = 3 and sq = -1, t is 0.75,
        // three quarters of the way from p to q.
        double t = sp / (sp - sq);
        next.push_back(p + (q - p) * t);
      }
    }
    poly.swap(next);
  }
  if (poly.size() < 3) return;
  // Interpolating between infinite heights gives no usable z, so the first vertex's z stands in.
  for (OdGePoint3d& p : poly) if (!std::isfinite(p.z)) p.z = z;
  m_next->polygonProc(std::int32_t(poly.size()), poly.data(), normal, nullptr);
}

// ---------------------------------------------------------------------------------------------
void OdGiClipNode::plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) {
  if (!m_next) return;
  if (m_contours.empty()) { m_next->plineProc(p, x, f, n); return; }
  OdGePoint3dArray pts;
  bool closed = false;
  tessellatePolyline(p, x, f, n, pts, closed);
  int cls = classifyPoints(std::int32_t(pts.size()), pts.asArrayPtr());
  // The points serve for the decision; a polyline wholly inside goes on in its original form, with
  // its transform and segment range.
  if (cls > 0) { m_next->plineProc(p, x, f, n); return; }
  // A filled outline is cut as an area (it may cover the whole region); an unfilled one as
  // the ring of its edges.
  if (closed && fillClosedCurves()) { polygonOut(std::int32_t(pts.size()), pts.asArrayPtr()); return; }
  // Comes after the filled case, since an outline classified as outside may enclose the region.
  if (cls < 0) return;
  clipOpen(std::int32_t(pts.size()), pts.asArrayPtr());
}

void OdGiClipNode::polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                                OdGsMarker m) {
  if (!m_next) return;
  int cls = classifyPoints(n, v);
  if (cls > 0) { m_next->polylineProc(n, v, nrm, e, m); return; }
  if (cls < 0) return;
  clipOpen(n, v);
}

void OdGiClipNode::polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) {
  if (!m_next) return;
  int cls = classifyPoints(n, v);
  // Handled before polygonOut so that an uncut polygon keeps its normal and extrusion, which
  // polygonOut replaces with null.
  if (cls > 0) { m_next->polygonProc(n, v, nrm, e); return; }
  polygonOut(n, v);
}

void OdGiClipNode::xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (!m_next) return;
  if (m_contours.empty()) { m_next->xlineProc(a, b); return; }
  // Cut to the clip region's box first, then clip as a segment.
  OdGeExtents3d frame(OdGePoint3d(m_box.minPoint().x, m_box.minPoint().y, -1e300),
                      OdGePoint3d(m_box.maxPoint().x, m_box.maxPoint().y, 1e300));
  // m_frame is shared state that the simplifier's call works with, so it is swapped for this one
  // call and then put back. Its z range is wide enough to leave x and y as the effective limits.
  OdGeExtents3d saved = m_frame;
  m_frame = frame;
  OdGiGeometrySimplifier::xlineProc(a, b);
  m_frame = saved;
}

void OdGiClipNode::rayProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (!m_next) return;
  if (m_contours.empty()) { m_next->rayProc(a, b); return; }
  OdGeExtents3d frame(OdGePoint3d(m_box.minPoint().x, m_box.minPoint().y, -1e300),
                      OdGePoint3d(m_box.maxPoint().x, m_box.maxPoint().y, 1e300));
  // The same temporary swap of m_frame as in xlineProc.
  OdGeExtents3d saved = m_frame;
  m_frame = frame;
  OdGiGeometrySimplifier::rayProc(a, b);
  m_frame = saved;
}

void OdGiClipNode::meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e,
                            const OdGiFaceData* f, const OdGiVertexData* vd) {
  if (!m_next || r <= 0 || c <= 0) return;
  // The grid is tested as one chain in storage order, including the jumps between rows. Such a
  // jump may cross a contour where no mesh edge does; the mesh is then broken up needlessly but
  // not lost.
  int cls = classifyPoints(r * c, v);
  if (cls > 0) { m_next->meshProc(r, c, v, e, f, vd); return; }
  if (cls < 0) return;
  // The qualified name calls the base version directly; a plain call would come back to this
  // method.
  OdGiGeometrySimplifier::meshProc(r, c, v, e, f, vd);
}

void OdGiClipNode::shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl,
                             const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* vd) {
  if (!m_next || nv <= 0) return;
  int cls = classifyPoints(nv, v);
  if (cls > 0) { m_next->shellProc(nv, v, fs, fl, e, f, vd); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::shellProc(nv, v, fs, fl, e, f, vd);
}

void OdGiClipNode::circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) {
  if (!m_next) return;
  // The box ignores the normal and encloses the full sphere of that radius, so it holds the circle
  // in whatever plane it lies.
  int cls = classifyBox(boxAround(c, r));
  if (cls > 0) { m_next->circleProc(c, r, n, e); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::circleProc(c, r, n, e);
}

void OdGiClipNode::circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) {
  if (!m_next) return;
  OdGeCircArc3d arc(a, b, c);
  // Three points that define no circle are drawn as the chain through them.
  if (!arc.isValid()) { OdGePoint3d pts[3] = {a, b, c}; polylineOut(3, pts); return; }
  int cls = classifyBox(boxAround(arc.center(), arc.radius()));
  if (cls > 0) { m_next->circleProc(a, b, c, e); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::circleProc(arc.center(), arc.radius(), arc.normal(), e);
}

void OdGiClipNode::circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s,
                               double sw, OdGiArcType t, const OdGeVector3d* e) {
  if (!m_next) return;
  // The box is that of the full circle, even for a short sweep. It can make the answer undecided
  // too often, but an arc found inside or outside really is.
  int cls = classifyBox(boxAround(c, r));
  if (cls > 0) { m_next->circArcProc(c, r, n, s, sw, t, e); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::circArcProc(c, r, n, s, sw, t, e);
}

void OdGiClipNode::circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                               const OdGeVector3d* e) {
  if (!m_next) return;
  OdGeCircArc3d arc(a, b, c);
  if (!arc.isValid()) { OdGePoint3d pts[3] = {a, b, c}; polylineOut(3, pts); return; }
  int cls = classifyBox(boxAround(arc.center(), arc.radius()));
  if (cls > 0) { m_next->circArcProc(a, b, c, t, e); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::circArcProc(arc.center(), arc.radius(), arc.normal(), arc.startVector(), arc.sweep(), t, e);
}

void OdGiClipNode::ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) {
  if (!m_next) return;
  // A sphere of the larger radius encloses the ellipse whatever its orientation.
  int cls = classifyBox(boxAround(a.center(), std::max(std::fabs(a.majorRadius()), std::fabs(a.minorRadius()))));
  if (cls > 0) { m_next->ellipArcProc(a, o, t, e); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::ellipArcProc(a, o, t, e);
}

void OdGiClipNode::nurbsProc(const OdGeNurbCurve3d& c) {
  if (!m_next) return;
  // With positive weights the curve stays within the hull of its control points, so their box
  // bounds it without evaluating the curve.
  int cls = classifyBox(boxOfPoints(std::int32_t(c.controlPoints().size()), c.controlPoints().asArrayPtr()));
  if (cls > 0) { m_next->nurbsProc(c); return; }
  if (cls < 0) return;
  OdGiGeometrySimplifier::nurbsProc(c);
}

void OdGiClipNode::textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m,
                            std::int32_t n, bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) {
  // Text is kept or dropped whole according to its position point; letters are not cut at the
  // boundary.
  if (m_next && inside(p.x, p.y)) m_next->textProc(p, d, u, m, n, raw, s, e);
}

void OdGiClipNode::shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n,
                             const OdGiTextStyle* s, const OdGeVector3d* e) {
  if (m_next && inside(p.x, p.y)) m_next->shapeProc(p, d, u, n, s, e);
}

void OdGiClipNode::rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                              const OdGiRasterImage* img, const OdGePoint2d* b, std::uint32_t nb, bool t, double br,
                              double c, double f) {
  if (!m_next) return;
  OdGeExtents3d box;
  // u and v are steps of one pixel, so the image size scales them to the full edges; without an
  // image a single pixel is assumed.
  double w = img ? img->pixelWidth() : 1, h = img ? img->pixelHeight() : 1;
  box.addPoint(o).addPoint(o + u * w).addPoint(o + v * h).addPoint(o + u * w + v * h);
  // An image that may cross the boundary is sent on whole, with its own clip polygon unchanged.
  if (classifyBox(box) >= 0) m_next->rasterProc(o, u, v, img, b, nb, t, br, c, f);
}

void OdGiClipNode::metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                                const OdGiMetafile* m, bool d, bool a) {
  if (m_next && inside(o.x, o.y)) m_next->metafileProc(o, u, v, m, d, a);
}

void OdGiClipNode::polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                                 const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) {
  if (!m_next || n <= 0 || !v) return;
  if (classifyPoints(n, v) > 0) { m_next->polypointProc(n, v, c, t, nr, e, m, ps); return; }
  for (std::int32_t i = 0; i < n; ++i)
    if (inside(v[i].x, v[i].y)) m_next->polypointProc(1, v + i, c ? c + i : nullptr, t ? t + i : nullptr,
                                                      nr ? nr + i : nullptr, e ? e + i : nullptr, m ? m + i : nullptr, ps);
}

void OdGiClipNode::rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) {
  if (!m_next) return;
  if (m_contours.empty()) { m_next->rowOfDotsProc(n, s, d); return; }
  OdGiGeometrySimplifier::rowOfDotsProc(n, s, d);
}

void OdGiClipNode::edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) {
  if (!m_next) return;
  if (m_contours.empty()) { m_next->edgeProc(e, x); return; }
  OdGePoint3dArray pts;
  tessellateEdges(e, x, pts);
  int cls = classifyPoints(std::int32_t(pts.size()), pts.asArrayPtr());
  if (cls > 0) { m_next->edgeProc(e, x); return; }
  if (cls < 0) return;
  // The edges are cut as one area, so what goes on is a polygon and no longer the original curves.
  polygonOut(std::int32_t(pts.size()), pts.asArrayPtr());
}
