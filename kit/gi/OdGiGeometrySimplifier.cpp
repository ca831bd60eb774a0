/*
 * Reduces conveyor primitives to point lists and hands them to the virtual polylineOut and
 * polygonOut, which do nothing here and are where a derived class receives its data. Curves go
 * through the tessellate helpers, whose step size comes from deviation(); text and shapes go to a
 * shared stroker, which is given this simplifier to draw into. Whether closed curves, meshes and
 * shells come out as outlines or as faces depends on the fill type in the draw context. Points of
 * a polyline can also be prepared in advance and put in scope for the current thread, and are used
 * only if they match what would be computed.
 */
#include "OdGiGeometrySimplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "OdGeAngleSteps.h"
#include "OdGeBulge.h"
#include "OdGeCircArc2d.h"
#include "OdGiConveyorContext.h"
#include "OdGiScratch.h"

namespace {

// One stroker serves all simplifiers. It is held as a plain pointer and not deleted here, so its
// owner must keep it alive while anything draws text, or set null first.
OdGiTextStroker* g_textStroker = nullptr;

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Cut the infinite line base + t dir (t in [tMin, inf) or all reals) to a box in x and y.
bool clipLineToBox(const OdGePoint3d& base, const OdGeVector3d& dir, bool ray, const OdGeExtents3d& box,
                   OdGePoint3d& a, OdGePoint3d& b) {
  // Keeps the interval [t0, t1] of the line that lies inside the box and narrows it by one axis at
  // a time; z puts no limit on it. Base (0, 0) with direction (2, 1) and a box from -10 to 10
  // gives -5..5 from x and -10..10 from y, so the ends are (-10, -5) and (10, 5). A ray starts at
  // t0 = 0 and would begin at (0, 0).
  double t0 = ray ? 0.0 : -1e300, t1 = 1e300;
  const double p[2] = {base.x, base.y}, d[2] = {dir.x, dir.y};
  const double lo[2] = {box.minPoint().x, box.minPoint().y}, hi[2] = {box.maxPoint().x, box.maxPoint().y};
  for (int k = 0; k < 2; ++k) {
    // Along an axis the line does not move on, division would blow up. The line is then either
    // between the two sides for every t, which leaves the interval alone, or never.
    if (std::fabs(d[k]) < 1e-300) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    // With a negative direction component the line meets the high side first, so the two values
    // are put in order.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  // An empty interval means the line misses the box, or that the box lies wholly behind the start
  // of a ray.
  if (!(t0 <= t1)) return false;
  a = base + dir * t0;
  b = base + dir * t1;
  return true;
}

}  // namespace

void OdGiGeometrySimplifier::setTextStroker(OdGiTextStroker* stroker) { g_textStroker = stroker; }
OdGiTextStroker* OdGiGeometrySimplifier::textStroker() { return g_textStroker; }

double OdGiGeometrySimplifier::deviation(OdGiDeviationType type, const OdGePoint3d& point) const {
  double d = m_deviation ? m_deviation->deviation(type, point) : 1e-3;
  // The result is positive and finite whatever the deviation object returns, which the segment
  // counts and the divisions by scale rely on.
  return (d > 0 && std::isfinite(d)) ? d : 1e-3;
}

bool OdGiGeometrySimplifier::fillClosedCurves() const {
  // Without a draw context nothing is filled, and closed curves come out as outlines.
  return m_drawContext && m_drawContext->effectiveTraits().fillType() == kOdGiFillAlways;
}

void OdGiGeometrySimplifier::polylineOut(std::int32_t, const OdGePoint3d*) {}
void OdGiGeometrySimplifier::polygonOut(std::int32_t, const OdGePoint3d*) {}

void OdGiGeometrySimplifier::outlineOut(const OdGePoint3dArray& points, bool closed) {
  if (points.isEmpty()) return;
  if (closed && fillClosedCurves()) {
    polygonOut(std::int32_t(points.size()), points.asArrayPtr());
    return;
  }
  if (closed && points.size() > 1 && !points.first().isEqualTo(points.last())) {
    // The input is const and may itself be a leased list of the caller, so the closing point goes
    // into a second buffer. It is filled by appending only and has to start out empty.
    OdGiScratchLease<OdGePoint3dArray> lease(odGiScratchPool<OdGePoint3dArray>());
    OdGePoint3dArray& ring = lease.list;
    ring.reserve(points.size() + 1);
    for (const OdGePoint3d& p : points) ring.append(p);
    ring.append(points.first());
    polylineOut(std::int32_t(ring.size()), ring.asArrayPtr());
    return;
  }
  polylineOut(std::int32_t(points.size()), points.asArrayPtr());
}

// ---------------------------------------------------------------------------------------------
void OdGiGeometrySimplifier::tessellateArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                           const OdGeVector3d& startVector, double sweep, OdGePoint3dArray& out) const {
  out.clear();
  OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  // Only the part of the start vector that lies in the arc's plane counts. If nothing is left of
  // it, because it is zero or parallel to the normal, an arbitrary axis in the plane takes its
  // place.
  OdGeVector3d x = startVector - n * startVector.dotProduct(n);
  x = x.isZeroLength() ? odGeArbitraryXAxis(n) : x.normal();
  OdGeVector3d y = n.crossProduct(x);
  if (!std::isfinite(sweep)) sweep = Oda2PI;
  // More than one turn would only retrace the circle. The sign is kept, so a negative sweep runs
  // clockwise about the normal.
  sweep = std::clamp(sweep, -Oda2PI, Oda2PI);
  int segs = odGeArcSegmentCount(radius, sweep, deviation(kOdGiMaxDevForCircle, center));
  out.reserve(unsigned(segs + 1));
  const OdGeVector3d rx = x * radius, ry = y * radius;
  OdGeAngleSteps a(0.0, sweep / segs);
  for (int i = 0; i < segs; ++i, a.next()) out.append(center + rx * a.cos() + ry * a.sin());
  // The end point is computed from the sweep itself and not from the stepped angle, so step
  // rounding does not move it. With 8 segments over a full turn the loop gives angles 0 to 7/4 pi
  // and this line adds 2 pi, 9 points in all.
  out.append(center + rx * std::cos(sweep) + ry * std::sin(sweep));
}

void OdGiGeometrySimplifier::tessellateEllipse(const OdGeEllipArc3d& arc, OdGePoint3dArray& out) const {
  out.clear();
  double sweep = arc.endAng() - arc.startAng();
  // Leaves the list empty, which ellipArcProc takes as nothing to draw before it touches the first
  // and last points.
  if (!std::isfinite(sweep)) return;
  sweep = std::clamp(sweep, -Oda2PI, Oda2PI);
  // The segment count is taken for the larger radius, so the flatter direction gets at least as
  // many segments as it needs.
  double r = std::max(std::fabs(arc.majorRadius()), std::fabs(arc.minorRadius()));
  int segs = odGeArcSegmentCount(r, sweep, deviation(kOdGiMaxDevForCurve, arc.center()));
  out.reserve(unsigned(segs + 1));
  const OdGeVector3d rx = arc.majorAxis() * arc.majorRadius(), ry = arc.minorAxis() * arc.minorRadius();
  OdGeAngleSteps a(arc.startAng(), sweep / segs);
  for (int i = 0; i < segs; ++i, a.next()) out.append(arc.center() + rx * a.cos() + ry * a.sin());
  out.append(arc.evalPoint(arc.startAng() + sweep));
}

namespace {

// The points of a lightweight polyline's segments [fromIndex, fromIndex + numSegs) (all when
// numSegs is 0), bulges sampled to dev(segment start) over the transform's scale.
template <class Deviation>
void tessellatePolylineAt(const OdGiPolyline& lw, const OdGeMatrix3d* xfm, unsigned fromIndex, unsigned numSegs,
                          Deviation&& deviation, OdGePoint3dArray& out, bool& closed) {
  out.clear();
  unsigned n = lw.numVerts();
  // Only a whole polyline with at least three vertices counts as closed. A closed one with two
  // vertices, such as two bulged halves of a circle, comes out as an open list that runs from
  // vertex 0 to vertex 1 and back to vertex 0.
  closed = lw.isClosed() && n > 2 && fromIndex == 0 && numSegs == 0;
  if (n == 0) return;
  // The elevation shift stands on the right and so acts first, along the plane's own Z, before the
  // plane is turned into world position.
  OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(lw.normal()) *
                         OdGeMatrix3d::translation(OdGeVector3d(0, 0, std::isfinite(lw.elevation()) ? lw.elevation() : 0));
  if (xfm) toWorld = *xfm * toWorld;
  double scale = xfm ? std::max(xfm->scale(), 1e-300) : 1.0;
  // A closed polyline has one more segment, from the last vertex to vertex 0. With 4 vertices that
  // is 4 segments against 3 when open.
  unsigned segCount = lw.isClosed() ? n : n - 1;
  unsigned first = std::min(fromIndex, segCount);
  unsigned last = numSegs ? std::min(segCount, first + numSegs) : segCount;
  OdGiScratchLease<OdGePoint2dArray> lease(odGiScratchPool<OdGePoint2dArray>());
  OdGePoint2dArray& pts2 = lease.list;
  for (unsigned i = first; i < last; ++i) {
    OdGePoint2d a, b;
    lw.getPointAt(i, a);
    lw.getPointAt((i + 1) % n, b);
    // Only the closing segment of a closed polyline can have i + 1 == n. If the last vertex
    // repeats the first, that segment has no length; the repeated point is put back at the end, so
    // a square stored with 4 or with 5 vertices gives the same 5 points.
    if (i + 1 == n && a.isEqualTo(b)) continue;
    // The deviation is meant for output units while sampling is done in the polyline's plane. With
    // a scale of 10, an allowed 0.01 in the output is 0.001 here.
    double dev = deviation(OdGePoint3d(a.x, a.y, 0)) / scale;
    odGeBulgeSamplePoints(a, b, lw.getBulgeAt(i), dev, pts2);
  }
  // The end point of the last segment (for a closed polyline the first vertex).
  if (!closed) {
    OdGePoint2d end;
    // The modulo matters for a range that ends with the closing segment: with 4 vertices last is
    // 4, and the end point is vertex 0.
    lw.getPointAt(last % n, end);
    pts2.append(end);
  }
  // A single vertex gives exactly one point, whatever the steps above have collected.
  if (n == 1) { pts2.clear(); OdGePoint2d p; lw.getPointAt(0, p); pts2.append(p); }
  out.reserve(pts2.size() + 1);
  for (const OdGePoint2d& p : pts2) out.append(toWorld * OdGePoint3d(p.x, p.y, 0));
  if (closed && out.size() > 1 && !out.first().isEqualTo(out.last())) out.append(out.first());
}

// The points prepared for the polyline this thread is drawing, if any.
struct PolylinePointsUse {
  const OdGiPolyline* polyline = nullptr;
  const OdGiPolylinePoints* points = nullptr;
};
PolylinePointsUse& polylinePointsUse() {
  thread_local PolylinePointsUse use;
  return use;
}

// Whether prepared points are what tessellating lw whole under xfm here would give: made with
// the same transform, bit for bit, and this simplifier's deviation at every segment start.
bool preparedFits(const OdGiPolylinePoints& p, const OdGiPolyline& lw, const OdGeMatrix3d* xfm,
                  const OdGiGeometrySimplifier& s) {
  if ((xfm != nullptr) != p.transformed) return false;
  // Comparing bits is stricter than comparing values: 0.0 and -0.0 count as different. A needless
  // mismatch costs only a fresh tessellation, never a different result.
  if (xfm && std::memcmp(xfm, &p.xfm, sizeof(OdGeMatrix3d)) != 0) return false;
  const unsigned n = lw.numVerts();
  const unsigned segCount = lw.isClosed() ? n : (n > 0 ? n - 1 : 0);
  for (unsigned i = 0; i < segCount; ++i) {
    OdGePoint2d a;
    lw.getPointAt(i, a);
    // This must ask for the same deviation type at the same point as the tessellation does, the
    // segment's start in plane coordinates with z = 0. If one of them changes, the other has to
    // follow.
    const double dev = s.deviation(kOdGiMaxDevForCurve, OdGePoint3d(a.x, a.y, 0));
    if (std::memcmp(&dev, &p.deviation, sizeof dev) != 0) return false;
  }
  return true;
}

}  // namespace

const OdGiPolylinePoints* OdGiGeometrySimplifier::preparedPoints(const OdGiPolyline& lw, const OdGeMatrix3d* xfm,
                                                                  unsigned fromIndex, unsigned numSegs) const {
  const PolylinePointsUse& use = polylinePointsUse();
  // The cheap tests come first, since preparedFits walks all the segments. Part of a polyline
  // never uses prepared points, because they describe the whole.
  if (use.polyline == &lw && fromIndex == 0 && numSegs == 0 && preparedFits(*use.points, lw, xfm, *this))
    return use.points;
  return nullptr;
}

// Copies the prepared points if they fit, for callers that want a list of their own; plineProc
// sends them out directly instead.
void OdGiGeometrySimplifier::tessellatePolyline(const OdGiPolyline& lw, const OdGeMatrix3d* xfm, unsigned fromIndex,
                                                unsigned numSegs, OdGePoint3dArray& out, bool& closed) const {
  if (const OdGiPolylinePoints* ready = preparedPoints(lw, xfm, fromIndex, numSegs)) {
    out = ready->points;
    closed = ready->closed;
    return;
  }
  tessellatePolylineAt(lw, xfm, fromIndex, numSegs,
                       [this](const OdGePoint3d& at) { return deviation(kOdGiMaxDevForCurve, at); }, out, closed);
}

void OdGiGeometrySimplifier::tessellatePolyline(const OdGiPolyline& lw, const OdGeMatrix3d* xfm, double deviation,
                                                OdGiPolylinePoints& out) {
  // The inputs are stored beside the points because preparedFits compares them later. For a
  // polyline with segments, a deviation that the member deviation() could not return, such as 0,
  // would never match.
  out.transformed = xfm != nullptr;
  out.xfm = xfm ? *xfm : OdGeMatrix3d();
  out.deviation = deviation;
  tessellatePolylineAt(lw, xfm, 0, 0, [deviation](const OdGePoint3d&) { return deviation; }, out.points, out.closed);
}

// Remembers what was in scope before, so scopes can nest. Null points switch off an outer scope's
// points for the time being. Neither object is copied: both must outlive the scope, and the
// polyline's vertices must not change within it, as they are not compared.
OdGiPolylinePointsInScope::OdGiPolylinePointsInScope(const OdGiPolyline& polyline, const OdGiPolylinePoints* points) {
  PolylinePointsUse& use = polylinePointsUse();
  m_outerPolyline = use.polyline;
  m_outerPoints = use.points;
  use.polyline = points ? &polyline : nullptr;
  use.points = points;
}

// Puts back the outer entry, so scopes must end in reverse order and on the thread that opened
// them.
OdGiPolylinePointsInScope::~OdGiPolylinePointsInScope() {
  PolylinePointsUse& use = polylinePointsUse();
  use.polyline = m_outerPolyline;
  use.points = m_outerPoints;
}

// Chains the samples of all edges into one list, in the order and direction in which the edges are
// given. No closing point is added.
void OdGiGeometrySimplifier::tessellateEdges(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform,
                                             OdGePoint3dArray& out) const {
  out.clear();
  OdGePoint2dArray all, part;
  double dev = deviation(kOdGiMaxDevForBoundary, OdGePoint3d());
  // Sampling happens before the transform, so the allowed deviation is brought back to the edges'
  // own units.
  if (xform) dev /= std::max(xform->scale(), 1e-300);
  for (const OdGiEdge2d& e : edges) {
    part.clear();
    switch (e.kind) {
      case OdGiEdge2d::kLine:
        part.append(e.start);
        part.append(e.end);
        break;
      case OdGiEdge2d::kCircArc: {
        double sweep = e.endAngle - e.startAngle;
        int n = odGeArcSegmentCount(e.radius, sweep, dev);
        OdGeCircArc2d arc(e.center, e.radius, e.startAngle, e.endAngle, OdGeVector2d::kXAxis, !e.counterClockwise);
        // n segments have n + 1 points, counting both ends.
        arc.getSamplePoints(n + 1, part);
        break;
      }
      case OdGiEdge2d::kEllipArc: {
        double major = e.majorAxis.length();
        OdGeVector2d minor = e.majorAxis.perpVector() * e.ratio;
        // Turning the minor axis around makes rising angles run clockwise, so the start and end
        // angles can be used as they are.
        if (!e.counterClockwise) minor = -minor;
        OdGeEllipArc2d arc(e.center, e.majorAxis, minor, major, major * e.ratio, e.startAngle, e.endAngle);
        int n = odGeArcSegmentCount(major, e.endAngle - e.startAngle, dev);
        arc.getSamplePoints(n + 1, part);
        break;
      }
      case OdGiEdge2d::kNurbs: {
        OdGeNurbCurve2d c;
        // Control points take precedence; fit points are used only when there are none.
        if (!e.controlPoints.isEmpty()) c.set(e.degree, e.knots, e.controlPoints, e.weights);
        else c.setFitData(e.fitPoints, e.degree);
        c.getSamplePoints(c.startParam(), c.endParam(), dev, part);
        break;
      }
    }
    // The end of one edge and the start of the next are normally the same point, which is kept
    // once: (0,0)-(1,0) followed by (1,0)-(1,1) gives three points.
    for (const OdGePoint2d& p : part)
      if (all.isEmpty() || !all.last().isEqualTo(p)) all.append(p);
  }
  for (const OdGePoint2d& p : all) {
    OdGePoint3d q(p.x, p.y, 0);
    out.append(xform ? *xform * q : q);
  }
}

// ---------------------------------------------------------------------------------------------
void OdGiGeometrySimplifier::plineProc(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, unsigned fromIndex,
                                       unsigned numSegs) {
  // Points prepared for this polyline go out as they are, with no copy of them first.
  if (const OdGiPolylinePoints* ready = preparedPoints(lwBuf, xfm, fromIndex, numSegs)) {
    if (ready->points.isEmpty()) return;
    if (ready->closed) polygonOut(std::int32_t(ready->points.size()), ready->points.asArrayPtr());
    else polylineOut(std::int32_t(ready->points.size()), ready->points.asArrayPtr());
    return;
  }
  OdGiScratchLease<OdGePoint3dArray> lease(odGiScratchPool<OdGePoint3dArray>());
  OdGePoint3dArray& pts = lease.list;
  bool closed = false;
  tessellatePolyline(lwBuf, xfm, fromIndex, numSegs, pts, closed);
  if (pts.isEmpty()) return;
  // Closed polylines go to polygonOut without asking for the fill type, unlike circles and
  // ellipses, which pass through outlineOut.
  if (closed) polygonOut(std::int32_t(pts.size()), pts.asArrayPtr());
  else polylineOut(std::int32_t(pts.size()), pts.asArrayPtr());
}

void OdGiGeometrySimplifier::polylineProc(std::int32_t numPoints, const OdGePoint3d* vertexList,
                                          const OdGeVector3d*, const OdGeVector3d*, OdGsMarker) {
  if (numPoints > 0 && vertexList) polylineOut(numPoints, vertexList);
}

void OdGiGeometrySimplifier::polygonProc(std::int32_t numPoints, const OdGePoint3d* vertexList,
                                         const OdGeVector3d* normal, const OdGeVector3d*) {
  if (numPoints > 0 && vertexList) polygonOut(numPoints, vertexList);
}

void OdGiGeometrySimplifier::xlineProc(const OdGePoint3d& p1, const OdGePoint3d& p2) {
  OdGePoint3d a, b;
  // Without a valid frame there is nothing to cut an endless line to, and two equal points give no
  // direction; either way nothing is drawn.
  if (!m_frame.isValidExtents() || p1.isEqualTo(p2)) return;
  if (clipLineToBox(p1, p2 - p1, false, m_frame, a, b)) {
    OdGePoint3d pts[2] = {a, b};
    polylineOut(2, pts);
  }
}

void OdGiGeometrySimplifier::rayProc(const OdGePoint3d& base, const OdGePoint3d& through) {
  OdGePoint3d a, b;
  if (!m_frame.isValidExtents() || base.isEqualTo(through)) return;
  if (clipLineToBox(base, through - base, true, m_frame, a, b)) {
    OdGePoint3d pts[2] = {a, b};
    polylineOut(2, pts);
  }
}

// In wireframe (the traits ask for no fill) a mesh is its grid lines: each row and each
// column one polyline, as a polygon mesh shows its M and N lines; with fill, its quads.
void OdGiGeometrySimplifier::meshProc(std::int32_t rows, std::int32_t cols, const OdGePoint3d* v,
                                      const OdGiEdgeData*, const OdGiFaceData*, const OdGiVertexData*) {
  if (!v || rows < 1 || cols < 1) return;
  // The product is formed in 64 bits first. Once it is known to fit, the 32-bit products and
  // indices below cannot overflow.
  if (std::int64_t(rows) * cols > std::int64_t(INT32_MAX)) return;
  if (rows == 1 || cols == 1) {
    polylineOut(rows * cols, v);
    return;
  }
  if (fillClosedCurves()) {
    for (std::int32_t r = 0; r + 1 < rows; ++r)
      for (std::int32_t c = 0; c + 1 < cols; ++c) {
        // The corners go around the quad, not row by row, or its outline would cross itself. A
        // mesh of 3 rows and 4 columns gives 2 * 3 = 6 quads when filled, and 3 row lines plus 4
        // column lines otherwise.
        OdGePoint3d face[4] = {v[r * cols + c], v[r * cols + c + 1], v[(r + 1) * cols + c + 1], v[(r + 1) * cols + c]};
        polygonOut(4, face);
      }
    return;
  }
  // Rows lie one after another in the vertex list and go out straight from it; columns have to be
  // gathered first.
  for (std::int32_t r = 0; r < rows; ++r) polylineOut(cols, v + std::size_t(r) * std::size_t(cols));
  OdGePoint3dArray column;
  for (std::int32_t c = 0; c < cols; ++c) {
    column.clear();
    for (std::int32_t r = 0; r < rows; ++r) column.append(v[std::size_t(r) * std::size_t(cols) + std::size_t(c)]);
    polylineOut(std::int32_t(column.size()), column.asArrayPtr());
  }
}

// In wireframe a shell is the outlines of its faces: a face whose edges are all visible is one
// closed polyline, otherwise each run of visible edges is an open one (edge visibility is
// indexed by the edges of the faces in order, edge k of a face running from its vertex k to the
// next). With fill, each face is a polygon.
void OdGiGeometrySimplifier::shellProc(std::int32_t numVertices, const OdGePoint3d* v, std::int32_t faceListSize,
                                       const std::int32_t* faceList, const OdGiEdgeData* edgeData,
                                       const OdGiFaceData*, const OdGiVertexData*) {
  if (!v || !faceList || numVertices <= 0) return;
  const bool fill = fillClosedCurves();
  const std::uint8_t* visibility = edgeData ? edgeData->visibility : nullptr;
  OdGePoint3dArray face, run;
  std::vector<bool> shown;
  std::int32_t i = 0;
  std::size_t edgeIndex = 0;
  // Each face is a count followed by that many vertex indices, so 3, 0, 1, 2 is one triangle. A
  // negative count is read by its size and gives a face of its own.
  while (i < faceListSize) {
    // The count's size as a wider number: the most negative count has no 32-bit magnitude.
    std::int64_t count = faceList[i++];
    std::int64_t n = count < 0 ? -count : count;
    if (n == 0 || n > std::int64_t(faceListSize) - i) break;  // a count past the list's end ends the shell
    face.clear();
    shown.clear();
    for (std::int32_t k = 0; k < n; ++k) {
      std::int32_t idx = faceList[i + k];
      bool visible = !visibility || visibility[edgeIndex + std::size_t(k)] != 0;
      // Indices out of range are left out of the face. The vertex and its edge flag are added
      // together, so face and shown stay equally long.
      if (idx >= 0 && idx < numVertices) {
        face.append(v[idx]);
        shown.push_back(visible);
      }
    }
    i += std::int32_t(n);
    // Advances by the stated count, not by the vertices kept, so the flags of later faces stay in
    // step after a dropped index.
    edgeIndex += std::size_t(n);
    if (face.isEmpty()) continue;
    if (fill) {
      polygonOut(std::int32_t(face.size()), face.asArrayPtr());
      continue;
    }
    const unsigned m = face.size();
    if (m == 1) {
      polylineOut(1, face.asArrayPtr());
      continue;
    }
    // A face of two vertices is one edge, not a ring.
    const unsigned edges = m == 2 ? 1 : m;
    unsigned first = 0;
    while (first < edges && shown[first]) ++first;
    if (first == edges) {
      run = face;
      if (m > 2) run.append(face[0]);
      polylineOut(std::int32_t(run.size()), run.asArrayPtr());
      continue;
    }
    // Start after an invisible edge so that runs crossing the face's first vertex stay whole.
    run.clear();
    // Walks every edge once and ends on the invisible one. For a quad with only edge 1 hidden the
    // order is 2, 3, 0, 1, which gives the single run v2, v3, v0, v1 instead of two pieces split
    // at v0.
    for (unsigned step = 1; step <= edges; ++step) {
      unsigned e = (first + step) % edges;
      if (shown[e]) {
        if (run.isEmpty()) run.append(face[e]);
        run.append(face[(e + 1) % m]);
      } else if (!run.isEmpty()) {
        polylineOut(std::int32_t(run.size()), run.asArrayPtr());
        run.clear();
      }
    }
    if (!run.isEmpty()) polylineOut(std::int32_t(run.size()), run.asArrayPtr());
  }
}

void OdGiGeometrySimplifier::circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                        const OdGeVector3d*) {
  if (!finite(center) || !std::isfinite(radius)) return;
  radius = std::fabs(radius);
  // A circle without size is still shown, as a list of one point.
  if (radius == 0.0) {
    polylineOut(1, &center);
    return;
  }
  OdGiScratchLease<OdGePoint3dArray> lease(odGiScratchPool<OdGePoint3dArray>());
  OdGePoint3dArray& pts = lease.list;
  tessellateArc(center, radius, normal, odGeArbitraryXAxis(normal), Oda2PI, pts);
  outlineOut(pts, true);
}

void OdGiGeometrySimplifier::circleProc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                        const OdGeVector3d* extrusion) {
  OdGeCircArc3d arc(p1, p2, p3);
  // Three points that define no circle, for instance points on one line, are drawn as the path
  // through them.
  if (!arc.isValid()) {
    OdGePoint3d pts[3] = {p1, p2, p3};
    polylineOut(3, pts);
    return;
  }
  circleProc(arc.center(), arc.radius(), arc.normal(), extrusion);
}

void OdGiGeometrySimplifier::circArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                         const OdGeVector3d& startVector, double sweep, OdGiArcType arcType,
                                         const OdGeVector3d*) {
  if (!finite(center) || !std::isfinite(radius) || !std::isfinite(sweep)) return;
  radius = std::fabs(radius);
  if (radius == 0.0) {
    polylineOut(1, &center);
    return;
  }
  OdGiScratchLease<OdGePoint3dArray> lease(odGiScratchPool<OdGePoint3dArray>());
  OdGePoint3dArray& pts = lease.list;
  tessellateArc(center, radius, normal, startVector, sweep, pts);
  // The center at both ends makes a closed ring: a quarter arc of radius 1 about the origin runs
  // (0,0), (1,0), ..., (0,1), (0,0). A chord needs only its first point again.
  if (arcType == kOdGiArcSector) {
    pts.insertAt(0, center);
    pts.append(center);
  } else if (arcType == kOdGiArcChord && !pts.isEmpty()) {
    pts.append(pts.first());
  }
  if (arcType != kOdGiArcSimple && fillClosedCurves()) polygonOut(std::int32_t(pts.size()), pts.asArrayPtr());
  else if (std::fabs(std::fabs(sweep) - Oda2PI) < 1e-12) outlineOut(pts, true);
  else polylineOut(std::int32_t(pts.size()), pts.asArrayPtr());
}

void OdGiGeometrySimplifier::circArcProc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                         OdGiArcType arcType, const OdGeVector3d* extrusion) {
  OdGeCircArc3d arc(p1, p2, p3);
  if (!arc.isValid()) {
    OdGePoint3d pts[3] = {p1, p2, p3};
    polylineOut(3, pts);
    return;
  }
  circArcProc(arc.center(), arc.radius(), arc.normal(), arc.startVector(), arc.sweep(), arcType, extrusion);
}

void OdGiGeometrySimplifier::ellipArcProc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides,
                                          OdGiArcType arcType, const OdGeVector3d*) {
  if (!finite(arc.center()) || !std::isfinite(arc.majorRadius()) || !std::isfinite(arc.minorRadius())) return;
  OdGiScratchLease<OdGePoint3dArray> lease(odGiScratchPool<OdGePoint3dArray>());
  OdGePoint3dArray& pts = lease.list;
  tessellateEllipse(arc, pts);
  if (pts.isEmpty()) return;
  // Two points are read here, for the start and the end. They go in before the sector or chord is
  // closed, so that a chord returns to the replaced start point.
  if (endPointOverrides) {
    pts[0] = endPointOverrides[0];
    pts[pts.size() - 1] = endPointOverrides[1];
  }
  bool full = arc.isClosed(OdGeTol(1e-9));
  if (arcType == kOdGiArcSector) {
    pts.insertAt(0, arc.center());
    pts.append(arc.center());
  } else if (arcType == kOdGiArcChord) {
    pts.append(pts.first());
  }
  if (arcType != kOdGiArcSimple && fillClosedCurves()) polygonOut(std::int32_t(pts.size()), pts.asArrayPtr());
  else if (full) outlineOut(pts, true);
  else polylineOut(std::int32_t(pts.size()), pts.asArrayPtr());
}

void OdGiGeometrySimplifier::nurbsProc(const OdGeNurbCurve3d& curve) {
  if (curve.isEmpty()) return;
  OdGePoint3dArray pts;
  // One deviation, taken at the curve's start point, serves for the whole curve.
  curve.getSamplePoints(curve.startParam(), curve.endParam(), deviation(kOdGiMaxDevForCurve, curve.startPoint()), pts);
  if (pts.isEmpty()) return;
  polylineOut(std::int32_t(pts.size()), pts.asArrayPtr());
}

void OdGiGeometrySimplifier::textProc(const OdGePoint3d& position, const OdGeVector3d& direction,
                                      const OdGeVector3d& upVector, const wchar_t* msg, std::int32_t numChars, bool raw,
                                      const OdGiTextStyle* style, const OdGeVector3d*) {
  // The strokes come back through this same object, so a derived class receives text as ordinary
  // point lists. Without a stroker, text is skipped.
  if (g_textStroker && msg) g_textStroker->strokeText(*this, position, direction, upVector, msg, numChars, raw, style);
}

void OdGiGeometrySimplifier::shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction,
                                       const OdGeVector3d& upVector, int shapeNumber, const OdGiTextStyle* style,
                                       const OdGeVector3d*) {
  if (g_textStroker) g_textStroker->strokeShape(*this, position, direction, upVector, shapeNumber, style);
}

void OdGiGeometrySimplifier::rasterProc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                        const OdGiRasterImage*, const OdGePoint2d*, std::uint32_t, bool, double, double,
                                        double) {}

void OdGiGeometrySimplifier::metafileProc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                          const OdGiMetafile*, bool, bool) {}

void OdGiGeometrySimplifier::polypointProc(std::int32_t numPoints, const OdGePoint3d* v, const OdCmColor*,
                                           const OdCmTransparency*, const OdGeVector3d*, const OdGeVector3d*,
                                           const OdGsMarker*, std::int32_t) {
  if (!v) return;
  // Each point becomes a list of its own with one entry; a single polyline would join them with
  // lines.
  for (std::int32_t i = 0; i < numPoints; ++i) polylineOut(1, v + i);
}

void OdGiGeometrySimplifier::rowOfDotsProc(std::int32_t numPoints, const OdGePoint3d& start,
                                           const OdGeVector3d& step) {
  // A row of dots from a file can be long; beyond a million the row is cut.
  numPoints = std::min<std::int32_t>(numPoints, 1000000);
  for (std::int32_t i = 0; i < numPoints; ++i) {
    // Each dot is computed from the start, so rounding does not build up along the row. With a
    // step of 0.5 in x, the dot for i = 2 lies 1.0 from the start.
    OdGePoint3d p = start + step * double(i);
    polylineOut(1, &p);
  }
}

// All edges together form one boundary, sent as a single polygon whatever the fill type.
void OdGiGeometrySimplifier::edgeProc(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform) {
  OdGePoint3dArray pts;
  tessellateEdges(edges, xform, pts);
  if (pts.isEmpty()) return;
  polygonOut(std::int32_t(pts.size()), pts.asArrayPtr());
}
