// Each entity kind's geometry as conveyor calls (the road the drawing system relies on):
// LINE polyline of 2 points, CIRCLE circle, ARC circular arc, ELLIPSE elliptical arc (parameters),
// LWPOLYLINE and 2D POLYLINE pline, 3D POLYLINE polyline, SPLINE nurbs, POINT polypoint,
// SOLID/TRACE a filled polygon in the order 1,2,4,3, 3DFACE its visible edges, meshes and
// polyface meshes mesh/shell, TEXT/ATTRIB/MTEXT text, INSERT/MINSERT/DIMENSION/TABLE their blocks
// as nested drawables, HATCH filled boundaries (solid) or pattern lines cut to the boundary,
// WIPEOUT its area filled with the background colour, IMAGE and OLE2FRAME their frames,
// XLINE/RAY infinite lines.
// REGION, 3DSOLID and BODY their edges from the modeller data, as a wireframe view shows them.
#include "OdGiEntityDraw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdDbModelerEdges.h"
#include "OdGeBulge.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGiProxyGraphics.h"
#include "OdGiFontServices.h"
#include "OdGiRasterImageLoader.h"
#include "OdMTextLayout.h"
#include "OdTextLayout.h"
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "OdParallelChunks.h"

namespace {

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finite(double v) { return std::isfinite(v); }
// Coordinates beyond this are treated as damage: the entity is skipped with a trace.
constexpr double kHuge = 1e15;
bool sane(const OdGePoint3d& p) { return finite(p) && std::fabs(p.x) < kHuge && std::fabs(p.y) < kHuge && std::fabs(p.z) < kHuge; }

OdGeVector3d normalOr(const OdGeVector3d& n) {
  return (n.isZeroLength() || !std::isfinite(n.length())) ? OdGeVector3d::kZAxis : n.normal();
}

OdGePoint3d ocsToWcs(const OdGeVector3d& normal, const OdGePoint3d& p) {
  if (normal.isEqualTo(OdGeVector3d::kZAxis)) return p;
  return OdGeMatrix3d::planeToWorld(normal) * p;
}

void skip(const OdRxObject* e, const char* why) {
  const OdDbObject* o = dynamic_cast<const OdDbObject*>(e);
  odGiTrace(std::string("skipped ") + (o ? o->handle().ascii().toUtf8() : "-") + " (" +
                               e->isA()->dxfName().toUtf8() + "): " + why);
}

// The blocks this thread is drawing, innermost last: a block that appears again contains itself.
std::vector<const OdDbStub*>& activeBlocks() {
  thread_local std::vector<const OdDbStub*> s;
  return s;
}

struct BlockGuard {
  bool ok = false;
  explicit BlockGuard(OdDbObjectId id, const OdRxObject* ref) {
    auto& s = activeBlocks();
    if (std::find(s.begin(), s.end(), id.stub()) != s.end()) { skip(ref, "the block contains itself"); return; }
    if (int(s.size()) >= odLimits().blockNesting) {
      odLimitReached(OdLimit::kBlockNesting);
      skip(ref, "blocks nested too deep");
      return;
    }
    s.push_back(id.stub());
    ok = true;
  }
  ~BlockGuard() { if (ok) activeBlocks().pop_back(); }
};

// The entities of a block as nested drawables; attribute definitions only when constant.
void drawBlockContents(OdGiWorldDraw* wd, OdDbObjectId blockId, const OdRxObject* ref) {
  OdSmartPtr<OdDbBlockTableRecord> btr = odDbOpen<OdDbBlockTableRecord>(blockId);
  if (!btr) return;
  BlockGuard guard(blockId, ref);
  if (!guard.ok) return;
  std::vector<OdDbObjectId> ids = btr->entityIds();
  for (OdDbObjectId id : ids) {
    OdDbObjectPtr obj = id.openObject();
    if (!obj) continue;
    if (const OdDbAttributeDefinition* ad = dynamic_cast<const OdDbAttributeDefinition*>(obj.get()))
      if ((ad->m_attributeFlags & 2) == 0) continue;
    wd->geometry().draw(obj.get());
  }
}

// ----- simple kinds ---------------------------------------------------------------------------
bool drawLine(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbLine*>(d);
  if (!sane(e->m_start) || !sane(e->m_end)) { skip(d, "bad coordinates"); return true; }
  OdGePoint3d pts[2] = {e->m_start, e->m_end};
  wd->geometry().polyline(2, pts);
  return true;
}

bool drawPoint(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbPoint*>(d);
  if (!sane(e->m_position)) { skip(d, "bad coordinates"); return true; }
  wd->geometry().polypoint(1, &e->m_position);
  return true;
}

bool drawCircle(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbCircle*>(d);
  OdGeVector3d n = normalOr(e->m_normal);
  OdGePoint3d c = ocsToWcs(n, e->m_center);
  if (!sane(c) || !finite(e->m_radius) || std::fabs(e->m_radius) > kHuge) { skip(d, "bad coordinates"); return true; }
  wd->geometry().circle(c, std::fabs(e->m_radius), n);
  return true;
}

bool drawArc(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbArc*>(d);
  OdGeVector3d n = normalOr(e->m_normal);
  OdGePoint3d c = ocsToWcs(n, e->m_center);
  if (!sane(c) || !finite(e->m_radius) || !finite(e->m_startAngle) || !finite(e->m_endAngle) ||
      std::fabs(e->m_radius) > kHuge) {
    skip(d, "bad coordinates");
    return true;
  }
  double sweep = e->m_endAngle - e->m_startAngle;
  sweep = std::fmod(sweep, Oda2PI);
  if (sweep <= 0) sweep += Oda2PI;
  OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(n);
  OdGeVector3d start = ocs * OdGeVector3d(std::cos(e->m_startAngle), std::sin(e->m_startAngle), 0);
  wd->geometry().circularArc(c, std::fabs(e->m_radius), n, start, sweep, kOdGiArcSimple);
  return true;
}

bool drawEllipse(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbEllipse*>(d);
  double major = e->m_majorAxis.length();
  if (!sane(e->m_center) || !(major > 0) || major > kHuge || !finite(e->m_radiusRatio)) {
    skip(d, "bad coordinates");
    return true;
  }
  OdGeVector3d n = normalOr(e->m_normal);
  OdGeVector3d minorDir = n.crossProduct(e->m_majorAxis).normal();
  double s = e->m_startParam, t = e->m_endParam;
  if (!finite(s) || !finite(t)) { s = 0; t = Oda2PI; }
  // The format's parameters run counter-clockwise; the end is brought past the start by a
  // remainder, as stepping by turns never ends for huge parameters.
  if (t <= s) t = s + Oda2PI + std::fmod(t - s, Oda2PI);
  if (t <= s) t = s + Oda2PI;
  if (t - s > Oda2PI + 1e-12) t = s + Oda2PI;
  OdGeEllipArc3d arc(e->m_center, e->m_majorAxis, minorDir, major, major * std::fabs(e->m_radiusRatio), s, t);
  wd->geometry().ellipArc(arc);
  return true;
}

// A polyline with widths: each segment a filled band of its start and end width around the
// centre line (bulged segments follow their arc), in the polyline's plane; where two segments
// meet at an angle, the gap on the outer side of the corner is filled up to the mitre point (or
// cut off square where the mitre would reach beyond four half widths).
namespace {

struct BandEnds {
  OdGePoint2d start, end;       // the centre line's end points
  OdGeVector2d startDir, endDir;  // unit tangents there
  double startHalf = 0, endHalf = 0;
};

void fillJoin(const BandEnds& a, const BandEnds& b, OdGiWorldDraw* wd) {
  if (!(a.endHalf > 0) && !(b.startHalf > 0)) return;
  const OdGeVector2d da = a.endDir, db = b.startDir;
  const double turn = da.x * db.y - da.y * db.x;
  if (std::fabs(turn) < 1e-9) return;
  // The outer side of a left turn is the right one.
  const double side = turn > 0 ? -1.0 : 1.0;
  const OdGePoint2d v = a.end;
  const OdGePoint2d ca = v + da.perpVector() * (side * a.endHalf);
  const OdGePoint2d cb = v + db.perpVector() * (side * b.startHalf);
  OdGePoint3dArray join;
  join.append(OdGePoint3d(v.x, v.y, 0));
  join.append(OdGePoint3d(ca.x, ca.y, 0));
  const OdGeVector2d gap = cb - ca;
  const double t = (gap.x * db.y - gap.y * db.x) / turn;
  const OdGePoint2d mitre = ca + da * t;
  if (t >= 0 && mitre.distanceTo(v) <= 4 * std::max(a.endHalf, b.startHalf))
    join.append(OdGePoint3d(mitre.x, mitre.y, 0));
  join.append(OdGePoint3d(cb.x, cb.y, 0));
  wd->geometry().polygon(std::int32_t(join.size()), join.asArrayPtr());
}

}  // namespace

void drawWidePolyline(const OdGiPolylineData& p, OdGiWorldDraw* wd) {
  unsigned n = p.numVerts();
  if (n < 2) { wd->geometry().pline(p); return; }
  OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(p.normalVector) *
                     OdGeMatrix3d::translation(OdGeVector3d(0, 0, p.elevationValue));
  wd->geometry().pushModelTransform(ocs);
  wd->subEntityTraits().setFillType(kOdGiFillAlways);
  double dev = wd->deviation(kOdGiMaxDevForCurve, OdGePoint3d());
  unsigned segs = p.closed ? n : n - 1;
  std::vector<BandEnds> bands;
  bool chained = true;  // every drawn segment starts where the one before it ended
  for (unsigned i = 0; i < segs; ++i) {
    OdGePoint2d a = p.points[i], b = p.points[(i + 1) % n];
    if (a.isEqualTo(b)) continue;
    double w0, w1;
    p.getWidthsAt(i, w0, w1);
    if (!finite(w0) || !finite(w1) || std::fabs(w0) > kHuge || std::fabs(w1) > kHuge) {
      chained = false;
      continue;
    }
    OdGePoint2dArray centre;
    odGeBulgeSamplePoints(a, b, p.getBulgeAt(i), dev, centre);
    centre.append(b);
    unsigned m = centre.size();
    if (m < 2) continue;
    // Cumulative length gives the width at each sample.
    std::vector<double> at(m, 0.0);
    for (unsigned k = 1; k < m; ++k) at[k] = at[k - 1] + centre[k].distanceTo(centre[k - 1]);
    double len = at[m - 1] > 0 ? at[m - 1] : 1.0;
    OdGePoint3dArray left, right;
    for (unsigned k = 0; k < m; ++k) {
      OdGeVector2d dir = k + 1 < m ? centre[k + 1] - centre[k] : centre[k] - centre[k - 1];
      if (k > 0 && k + 1 < m) dir = centre[k + 1] - centre[k - 1];
      OdGeVector2d nrm = dir.normal().perpVector();
      double w = (w0 + (w1 - w0) * at[k] / len) / 2;
      left.append(OdGePoint3d(centre[k].x + nrm.x * w, centre[k].y + nrm.y * w, 0));
      right.append(OdGePoint3d(centre[k].x - nrm.x * w, centre[k].y - nrm.y * w, 0));
    }
    for (unsigned k = right.size(); k-- > 0;) left.append(right[k]);
    wd->geometry().polygon(std::int32_t(left.size()), left.asArrayPtr());
    BandEnds e;
    e.start = centre[0];
    e.end = centre[m - 1];
    e.startDir = (centre[1] - centre[0]).normal();
    e.endDir = (centre[m - 1] - centre[m - 2]).normal();
    e.startHalf = std::fabs(w0) / 2;
    e.endHalf = std::fabs(w1) / 2;
    if (!bands.empty() && bands.back().end.isEqualTo(e.start)) fillJoin(bands.back(), e, wd);
    else if (!bands.empty()) chained = false;
    bands.push_back(e);
  }
  if (p.closed && chained && bands.size() > 1 && bands.back().end.isEqualTo(bands.front().start))
    fillJoin(bands.back(), bands.front(), wd);
  wd->subEntityTraits().setFillType(kOdGiFillNever);
  wd->geometry().popModelTransform();
}

// A lightweight polyline as the conveyor takes it; false when a vertex is damaged.
bool polylineData(const OdDbPolyline* e, OdGiPolylineData& p) {
  p.points.reserve(unsigned(e->m_points.size()));
  for (const OdGePoint2d& q : e->m_points) {
    if (!finite(q.x) || !finite(q.y) || std::fabs(q.x) > kHuge || std::fabs(q.y) > kHuge) return false;
    p.points.append(q);
  }
  p.bulges = OdGeDoubleArray(e->m_bulges);
  p.startWidths = OdGeDoubleArray(e->m_startWidths);
  p.endWidths = OdGeDoubleArray(e->m_endWidths);
  p.constantWidth = e->m_constantWidth;
  p.elevationValue = finite(e->m_elevation) ? e->m_elevation : 0.0;
  p.normalVector = normalOr(e->m_normal);
  p.closed = e->isClosed();
  return true;
}

template <class T>
bool sameBits(const OdArray<T>& a, const OdArray<T>& b) {
  return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.asArrayPtr(), b.asArrayPtr(), a.size() * sizeof(T)) == 0);
}

// Bit for bit, so that NaNs compare equal to themselves.
bool samePolyline(const OdGiPolylineData& a, const OdGiPolylineData& b) {
  return a.closed == b.closed && sameBits(a.points, b.points) && sameBits(a.bulges, b.bulges) &&
         sameBits(a.startWidths, b.startWidths) && sameBits(a.endWidths, b.endWidths) &&
         std::memcmp(&a.constantWidth, &b.constantWidth, sizeof(double)) == 0 &&
         std::memcmp(&a.elevationValue, &b.elevationValue, sizeof(double)) == 0 &&
         std::memcmp(&a.normalVector, &b.normalVector, sizeof(OdGeVector3d)) == 0;
}

// A polyline tessellated ahead of its drawing, with what it was tessellated from.
struct PreparedPolyline {
  OdGiPolylineData key;
  OdGiPolylinePoints points;
};
using PreparedPolylineMap = std::unordered_map<const OdDbPolyline*, const PreparedPolyline*>;
// The polylines prepared for this thread's drawing (OdGiPreparedPolylines in scope), or null.
const PreparedPolylineMap*& preparedPolylines() {
  thread_local const PreparedPolylineMap* map = nullptr;
  return map;
}

bool drawLwPolyline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbPolyline*>(d);
  OdGiPolylineData p;
  if (!polylineData(e, p)) { skip(d, "bad coordinates"); return true; }
  if (p.points.isEmpty()) return true;
  if (p.hasWidth()) {
    drawWidePolyline(p, wd);
    return true;
  }
  // A polyline that the view changed after it was prepared is tessellated from what it holds now.
  const OdGiPolylinePoints* ahead = nullptr;
  if (const PreparedPolylineMap* map = preparedPolylines()) {
    auto hit = map->find(e);
    if (hit != map->end() && samePolyline(hit->second->key, p)) ahead = &hit->second->points;
  }
  OdGiPolylinePointsInScope scope(p, ahead);
  wd->geometry().pline(p);
  return true;
}

template <class V>
std::vector<OdSmartPtr<V>> vertices(const OdDbComplexPolyline* e) {
  std::vector<OdSmartPtr<V>> out;
  for (OdDbObjectId id : e->m_vertexIds)
    if (OdSmartPtr<V> v = odDbOpen<V>(id)) out.push_back(v);
  if (out.empty())
    for (const auto& v : e->m_ownedVertices)
      if (V* c = dynamic_cast<V*>(v.get())) out.emplace_back(c);
  return out;
}

// A spline-fit polyline whose file kept only the frame (its control points, vertex flag 16)
// and not the fitted vertices (flag 8) is drawn as the B-spline of that frame: quadratic for
// curve type 5, cubic otherwise, clamped to the end points or, when closed, periodic.
bool drawFrameSpline(OdGePoint3dArray frame, int curveType, bool closed, OdGiWorldDraw* wd) {
  if (frame.size() > 1 && frame.first().isEqualTo(frame.last())) {
    frame.removeLast();
    closed = true;
  }
  int n = int(frame.size());
  if (n < 2) return false;
  int degree = std::min(curveType == 5 ? 2 : 3, n - 1);
  if (closed && n > 2) {
    for (int i = 0; i < degree; ++i) frame.append(frame[unsigned(i)]);
    n = int(frame.size());
  } else {
    closed = false;
  }
  OdGeDoubleArray knots;
  for (int i = 0; i < n + degree + 1; ++i) {
    if (closed) knots.append(double(i));
    else knots.append(double(std::clamp(i - degree, 0, n - degree)));
  }
  OdGeNurbCurve3d curve(degree, knots, frame);
  wd->geometry().nurbs(curve);
  return true;
}

bool draw2dPolyline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDb2dPolyline*>(d);
  OdGiPolylineData p;
  OdGePoint3dArray frame;
  p.elevationValue = finite(e->m_elevation.z) ? e->m_elevation.z : 0.0;
  p.normalVector = normalOr(e->m_normal);
  for (const auto& v : vertices<OdDb2dVertex>(e)) {
    if (!sane(v->m_position)) { skip(d, "bad coordinates"); return true; }
    if (v->m_flags & 16) {  // a spline frame control point, not on the curve
      frame.append(ocsToWcs(p.normalVector, OdGePoint3d(v->m_position.x, v->m_position.y, p.elevationValue)));
      continue;
    }
    p.points.append(OdGePoint2d(v->m_position.x, v->m_position.y));
    p.bulges.append(finite(v->m_bulge) ? v->m_bulge : 0.0);
    p.startWidths.append(v->m_startWidth);
    p.endWidths.append(v->m_endWidth);
  }
  if (p.points.isEmpty()) {
    if (!frame.isEmpty()) drawFrameSpline(frame, e->m_curveType, e->isClosed(), wd);
    return true;
  }
  p.closed = e->isClosed();
  if (p.hasWidth()) drawWidePolyline(p, wd);
  else wd->geometry().pline(p);
  return true;
}

bool draw3dPolyline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDb3dPolyline*>(d);
  OdGePoint3dArray pts, frame;
  for (const auto& v : vertices<OdDbVertex>(e)) {
    if (!sane(v->m_position)) { skip(d, "bad coordinates"); return true; }
    if (v->m_flags & 16) frame.append(v->m_position);
    else pts.append(v->m_position);
  }
  if (pts.isEmpty()) {
    if (!frame.isEmpty()) drawFrameSpline(frame, e->m_curveType, e->isClosed(), wd);
    return true;
  }
  if (e->isClosed() && pts.size() > 2 && !pts.first().isEqualTo(pts.last())) pts.append(pts.first());
  wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
  return true;
}

// The M x N vertices row by row; a mesh closed in M (flag 1) or N (flag 32) repeats its first
// row or column at the end, so that the grid's lines close.
bool drawPolygonMesh(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbPolygonMesh*>(d);
  OdGePoint3dArray pts;
  for (const auto& v : vertices<OdDbVertex>(e)) {
    if (!sane(v->m_position)) { skip(d, "bad coordinates"); return true; }
    pts.append(v->m_position);
  }
  const std::int64_t m = e->m_m, n = e->m_n;
  if (m <= 0 || n <= 0 || m * n > std::int64_t(pts.size())) {
    if (!pts.isEmpty()) {
      skip(d, "fewer vertices than M x N; drawn through them");
      wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
    }
    return true;
  }
  const bool closeM = e->isMClosed() && m > 2, closeN = e->isNClosed() && n > 2;
  const std::int64_t rows = m + (closeM ? 1 : 0), cols = n + (closeN ? 1 : 0);
  OdGePoint3dArray grid;
  grid.reserve(unsigned(rows * cols));
  for (std::int64_t r = 0; r < rows; ++r)
    for (std::int64_t c = 0; c < cols; ++c) grid.append(pts[unsigned((r % m) * n + (c % n))]);
  wd->geometry().mesh(std::int32_t(rows), std::int32_t(cols), grid.asArrayPtr());
  return true;
}

// Faces of three or four of the mesh vertices (1-based, a negative index hides the edge that
// starts at that vertex); a face that names a vertex the mesh lacks is left out.
bool drawPolyFaceMesh(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbPolyFaceMesh*>(d);
  OdGePoint3dArray pts;
  std::vector<const OdDbVertex*> faceRecords;
  auto all = vertices<OdDbVertex>(e);
  for (const auto& v : all) {
    if (dynamic_cast<const OdDbFaceRecord*>(v.get())) {
      faceRecords.push_back(v.get());
    } else {
      if (!sane(v->m_position)) { skip(d, "bad coordinates"); return true; }
      pts.append(v->m_position);
    }
  }
  std::vector<std::int32_t> faces;
  std::vector<std::uint8_t> visible;
  bool bad = false;
  for (const OdDbVertex* f : faceRecords) {
    std::int32_t idx[4];
    std::uint8_t vis[4];
    int count = 0;
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      int k = f->m_indices[i];
      if (k == 0) break;  // the first 0 ends the face's vertices
      int a = k < 0 ? -k : k;
      if (a > int(pts.size())) { ok = false; break; }
      idx[count] = a - 1;
      vis[count] = k > 0 ? 1 : 0;
      ++count;
    }
    if (!ok || count == 0) { bad = bad || !ok; continue; }
    faces.push_back(count);
    faces.insert(faces.end(), idx, idx + count);
    visible.insert(visible.end(), vis, vis + count);
  }
  if (bad) skip(d, "a face names a vertex the mesh lacks; that face is left out");
  if (pts.isEmpty() || faces.empty()) return true;
  OdGiEdgeData edges;
  edges.visibility = visible.data();
  wd->geometry().shell(std::int32_t(pts.size()), pts.asArrayPtr(), std::int32_t(faces.size()), faces.data(), &edges);
  return true;
}

bool drawSubDMesh(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbSubDMesh*>(d);
  if (e->m_vertices.empty() || e->m_faceList.empty()) return true;
  OdGePoint3dArray pts(e->m_vertices);
  wd->geometry().shell(std::int32_t(pts.size()), pts.asArrayPtr(), std::int32_t(e->m_faceList.size()),
                       e->m_faceList.data());
  return true;
}

bool drawSpline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbSpline*>(d);
  OdGeNurbCurve3d curve;
  if (!e->m_controlPoints.empty()) {
    curve.set(e->m_degree, OdGeDoubleArray(e->m_knots), OdGePoint3dArray(e->m_controlPoints),
              OdGeDoubleArray(e->m_weights), (e->m_flags & 2) != 0);
    if (!curve.isValid()) skip(d, "inconsistent knots or weights; drawn with uniform knots");
  } else if (e->m_fitPoints.size() >= 2) {
    OdGePoint3dArray fit(e->m_fitPoints);
    OdGeVector3d startTangent = e->m_startTangent, endTangent = e->m_endTangent;
    if ((e->m_flags & 1) && fit.size() >= 3) {
      // A closed curve through its fit points returns to the first one, and without given
      // tangents it passes the joint smoothly: both ends take the direction across the joint.
      if (!fit.first().isEqualTo(fit.last())) fit.append(fit.first());
      if (fit.size() >= 4 && startTangent.isZeroLength() && endTangent.isZeroLength()) {
        OdGeVector3d across = fit[1] - fit[fit.size() - 2];
        if (!across.isZeroLength()) startTangent = endTangent = across;
      }
    }
    if (!curve.setFitData(fit, e->m_degree, startTangent, endTangent))
      skip(d, "fit points could not be interpolated; drawn through them");
  } else {
    skip(d, "no control or fit points");
    return true;
  }
  for (const OdGePoint3d& p : curve.controlPoints())
    if (!sane(p)) { skip(d, "bad coordinates"); return true; }
  wd->geometry().nurbs(curve);
  return true;
}

bool drawFourPoint(const OdRxObject* d, OdGiWorldDraw* wd, bool fill) {
  auto* e = static_cast<const OdDbFourPointEntity*>(d);
  OdGeVector3d n = normalOr(e->m_normal);
  OdGePoint3d pts[4];
  // The format's order is a zigzag; as a polygon it is 1, 2, 4, 3.
  const int order[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    pts[i] = ocsToWcs(n, e->m_points[order[i]]);
    if (!sane(pts[i])) { skip(d, "bad coordinates"); return true; }
  }
  if (fill) wd->subEntityTraits().setFillType(kOdGiFillAlways);
  wd->geometry().polygon(4, pts);
  return true;
}

bool drawSolid(const OdRxObject* d, OdGiWorldDraw* wd) { return drawFourPoint(d, wd, true); }

bool drawFace(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbFace*>(d);
  for (const OdGePoint3d& p : e->m_points) if (!sane(p)) { skip(d, "bad coordinates"); return true; }
  int n = e->m_points[2].isEqualTo(e->m_points[3]) ? 3 : 4;
  if ((e->m_invisibleEdges & 15) == 0) {
    OdGePoint3d ring[5];
    for (int i = 0; i < n; ++i) ring[i] = e->m_points[i];
    ring[n] = e->m_points[0];
    wd->geometry().polyline(n + 1, ring);
    return true;
  }
  for (int i = 0; i < n; ++i) {
    if (!e->isEdgeVisibleAt(i)) continue;
    OdGePoint3d seg[2] = {e->m_points[i], e->m_points[(i + 1) % n]};
    wd->geometry().polyline(2, seg);
  }
  return true;
}

bool drawXline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbXline*>(d);
  if (!sane(e->m_basePoint) || e->m_unitDir.isZeroLength()) return true;
  wd->geometry().xline(e->m_basePoint, e->m_basePoint + e->m_unitDir);
  return true;
}

bool drawRay(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbRay*>(d);
  if (!sane(e->m_basePoint) || e->m_unitDir.isZeroLength()) return true;
  wd->geometry().ray(e->m_basePoint, e->m_basePoint + e->m_unitDir);
  return true;
}

// ----- text -----------------------------------------------------------------------------------
// Texts reach the conveyor as the writers at its end read them: one text call per line of TEXT
// and ATTRIB and per fragment of MTEXT, at the left end of its baseline after alignment (so a
// writer that places text itself lands where the fonts put it), the baseline scaled by height x
// width factor and the up vector by the height (a writer takes the width factor from their
// ratio), with the style whose fonts laid it out.

// The style record's fonts loaded for the drawing, with the entity's own sizes.
void styleFor(OdDbObjectId styleId, OdDbDatabase* db, OdGiTextStyle& style) {
  if (!db) db = styleId.database();
  // A text that names no style (group 7 is optional in DXF) is in the drawing's STANDARD style,
  // not in no style at all.
  if (!styleId.isValid() && db) styleId = db->getTextStyleStandardId();
  odGiTextStyleFromRecord(styleId, style);
  if (db && style.getCodePage() == OdCodePageId(0)) style.setCodePage(db->getDWGCODEPAGE());
  style.loadStyleRec(db);
}

// What a TEXT's layout is worked out from: the entity's own fields that drawText reads, the
// drawing whose style records and fonts it takes, and which string it shows.
// The string a TEXT shows: its text; an attribute definition drawn outside a block shows its tag
// unless it is constant (flag 2).
const std::string& shownText(const OdDbText* e) {
  if (const OdDbAttributeDefinition* ad = dynamic_cast<const OdDbAttributeDefinition*>(e))
    if ((ad->m_attributeFlags & 2) == 0) return ad->m_tag;
  return e->m_text;
}

struct TextKey {
  const OdDbDatabase* db = nullptr;
  const OdDbStub* style = nullptr;
  std::string text;
  int tagFlags = -1;  // an attribute definition's flags (its tag may stand for the text); -1 others
  std::int16_t generation = 0, horizontal = 0, vertical = 0;
  double numbers[13] = {};

  TextKey(const OdDbText* e, const OdDbDatabase* database)
      : db(database), style(e->m_styleId.stub()), text(shownText(e)) {
    if (const OdDbAttributeDefinition* ad = dynamic_cast<const OdDbAttributeDefinition*>(e))
      tagFlags = ad->m_attributeFlags;
    generation = e->m_generationFlags;
    horizontal = e->m_horizontalMode;
    vertical = e->m_verticalMode;
    const double v[13] = {e->m_position.x,       e->m_position.y,       e->m_position.z, e->m_alignmentPoint.x,
                          e->m_alignmentPoint.y, e->m_alignmentPoint.z, e->m_height,     e->m_widthFactor,
                          e->m_rotation,         e->m_oblique,          e->m_normal.x,   e->m_normal.y,
                          e->m_normal.z};
    std::memcpy(numbers, v, sizeof numbers);
  }
  // Bit for bit, so that NaNs compare equal to themselves.
  bool operator==(const TextKey& o) const {
    return db == o.db && style == o.style && tagFlags == o.tagFlags && generation == o.generation &&
           horizontal == o.horizontal && vertical == o.vertical && text == o.text &&
           std::memcmp(numbers, o.numbers, sizeof numbers) == 0;
  }
};

// A TEXT laid out: what the text call takes.
struct TextLayout {
  OdString text;
  OdGiTextStyle style;
  OdTextPlacement at;
};

// Lays a TEXT out; false when it draws nothing (why says when that is a fault to trace).
bool layOutText(const OdDbText* e, OdDbDatabase* db, TextLayout& out, const char*& why) {
  why = nullptr;
  OdString& text = out.text;
  text = OdString::fromUtf8(shownText(e));
  if (text.isEmpty()) return false;
  double h = e->m_height;
  if (!finite(h) || h <= 0 || h > kHuge) { why = "bad text height"; return false; }
  if (!sane(e->m_position)) { why = "bad coordinates"; return false; }
  double wf = finite(e->m_widthFactor) && e->m_widthFactor > 0 ? e->m_widthFactor : 1.0;
  OdGiTextStyle& style = out.style;
  styleFor(e->m_styleId, db, style);
  style.setObliquingAngle(finite(e->m_oblique) ? e->m_oblique : 0.0);
  style.setBackward((e->m_generationFlags & 2) != 0);
  style.setUpsideDown((e->m_generationFlags & 4) != 0);

  OdTextAlignInput in;
  in.position = e->m_position;
  in.alignmentPoint = sane(e->m_alignmentPoint) ? e->m_alignmentPoint : e->m_position;
  in.height = h;
  in.widthFactor = wf;
  in.rotation = finite(e->m_rotation) ? e->m_rotation : 0.0;
  in.oblique = style.obliquingAngle();
  in.horizontalMode = e->m_horizontalMode;
  in.verticalMode = e->m_verticalMode;
  in.generationFlags = e->m_generationFlags;
  in.normal = normalOr(e->m_normal);
  in.vertical = style.isVertical();
  OdTextPlacement& at = out.at;
  at = odLayoutText(odGiTextFontsFor(style), text.wstr(), in);
  if (!at.valid || !sane(at.position)) { why = "text cannot be placed"; return false; }
  style.setTextSize(at.height);
  style.setXScale(at.widthFactor);
  return true;
}

// A text laid out ahead of its drawing, with what it was laid out from.
struct PreparedText {
  TextKey key;
  TextLayout layout;
};
using PreparedTextMap = std::unordered_map<const OdDbText*, const PreparedText*>;
// The texts prepared for this thread's drawing (OdGiPreparedTexts in scope), or null.
const PreparedTextMap*& preparedTexts() {
  thread_local const PreparedTextMap* map = nullptr;
  return map;
}

bool drawText(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbText*>(d);
  if (const OdDbAttribute* a = dynamic_cast<const OdDbAttribute*>(d); a && (a->m_attributeFlags & 1)) return true;
  OdDbDatabase* db = e->database() ? e->database() : (wd->context() ? wd->context()->database() : nullptr);
  const TextLayout* use = nullptr;
  if (const PreparedTextMap* map = preparedTexts()) {
    // A text that the view changed after it was prepared (a field's value, a position) is laid
    // out again from what it holds now.
    auto hit = map->find(e);
    if (hit != map->end() && hit->second->key == TextKey(e, db)) use = &hit->second->layout;
  }
  TextLayout own;
  if (!use) {
    const char* why = nullptr;
    if (!layOutText(e, db, own, why)) {
      if (why) skip(d, why);
      return true;
    }
    use = &own;
  }
  wd->geometry().textVectors(use->at.position, use->at.direction, use->at.upVector, use->text.c_str(),
                             use->text.getLength(), false, &use->style);
  return true;
}

// Lines of a tolerance frame's text without its format codes: \P breaks lines; font, height,
// colour and other switches are dropped.
std::vector<std::wstring> mtextLines(const std::wstring& s) {
  std::vector<std::wstring> lines(1);
  for (size_t i = 0; i < s.size(); ++i) {
    wchar_t c = s[i];
    if (c == L'{' || c == L'}') continue;
    if (c != L'\\' || i + 1 >= s.size()) { lines.back() += c; continue; }
    wchar_t k = s[++i];
    switch (k) {
      case L'P': case L'X': lines.emplace_back(); break;
      case L'~': lines.back() += L' '; break;
      case L'\\': case L'{': case L'}': lines.back() += k; break;
      case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': break;
      case L'S': {
        // A stack "a^b;" or "a/b;" or "a#b;": shown as a/b.
        size_t end = s.find(L';', i + 1);
        std::wstring part = s.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
        for (wchar_t& ch : part) if (ch == L'^' || ch == L'#') ch = L'/';
        lines.back() += part;
        i = end == std::wstring::npos ? s.size() : end;
        break;
      }
      case L'U': {
        // \U+XXXX
        if (i + 5 < s.size() + 1 && i + 1 < s.size() && s[i + 1] == L'+') {
          unsigned v = 0;
          size_t j = i + 2, n = 0;
          for (; j < s.size() && n < 4 && std::iswxdigit(s[j]); ++j, ++n)
            v = v * 16 + unsigned(std::iswdigit(s[j]) ? s[j] - L'0' : (std::towupper(s[j]) - L'A' + 10));
          if (n == 4) { lines.back() += wchar_t(v); i = j - 1; break; }
        }
        lines.back() += L"\\U";
        break;
      }
      default: {
        // \f...; \H...; \W...; \Q...; \T...; \A...; \C...; \c...; \p...;
        size_t end = s.find(L';', i + 1);
        i = end == std::wstring::npos ? s.size() : end;
        break;
      }
    }
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The MTEXT column settings kept as groups: 75 type, 76 count, 48 width, 49 gutter, 46 defined
// height, 50 the heights of the columns.
void mtextColumns(const OdDbMText* e, OdMTextLayoutInput& in) {
  for (const OdDxfGroup& g : e->m_columnGroups) {
    switch (g.code) {
      case 75: in.columnType = int(g.integer); break;
      case 76: in.columnCount = int(std::clamp<std::int64_t>(g.integer, 0, 1000)); break;
      case 48: in.columnWidth = g.xyz[0]; break;
      case 49: in.columnGutter = g.xyz[0]; break;
      case 46: in.definedHeight = g.xyz[0]; break;
      case 50: if (in.columnHeights.size() < 1000) in.columnHeights.push_back(g.xyz[0]); break;
      default: break;
    }
  }
}

// Draws the MText; box, when given, receives the four corners of the box its attachment point
// places, widened to the lines drawn (top left, top right, bottom left, bottom right), and the
// result says whether it was laid out.
bool drawMTextPlaced(const OdDbMText* e, OdGiWorldDraw* wd, OdGePoint3d* box);

bool drawMText(const OdRxObject* d, OdGiWorldDraw* wd) {
  drawMTextPlaced(static_cast<const OdDbMText*>(d), wd, nullptr);
  return true;
}

bool drawMTextPlaced(const OdDbMText* e, OdGiWorldDraw* wd, OdGePoint3d* box) {
  const OdRxObject* d = e;
  double h = e->m_height;
  if (!finite(h) || h <= 0 || h > kHuge || !sane(e->m_location)) { skip(d, "bad text height or position"); return false; }
  OdDbDatabase* db = e->database() ? e->database() : (wd->context() ? wd->context()->database() : nullptr);
  OdGiTextStyle style;
  styleFor(e->m_styleId, db, style);
  OdMTextLayoutInput in;
  in.location = e->m_location;
  in.xDirection = e->m_direction;
  in.normal = normalOr(e->m_normal);
  in.height = h;
  in.referenceWidth = finite(e->m_width) && e->m_width > 0 && e->m_width < kHuge ? e->m_width : 0.0;
  in.attachment = std::clamp<int>(e->m_attachment, 1, 9);
  in.drawingDirection = e->m_drawingDirection;
  in.lineSpacingStyle = e->m_lineSpacingStyle;
  in.lineSpacingFactor = finite(e->m_lineSpacingFactor) && e->m_lineSpacingFactor > 0 ? e->m_lineSpacingFactor : 1.0;
  in.widthFactor = style.xScale() > 0 ? style.xScale() : 1.0;
  in.oblique = finite(style.obliquingAngle()) ? style.obliquingAngle() : 0.0;
  mtextColumns(e, in);
  in.styleFonts = odGiTextFontsFor(style);
  // The styles of \f and \F switches, in the order the layout keeps their fonts.
  std::vector<OdGiTextStyle> switched;
  in.fontFor = [&](const OdMTextFont& f) -> TextFonts {
    OdGiTextStyle s = style;
    s.setStyleName(style.styleName());
    s.setBigFontFileName(f.isFile ? style.bigFontFileName() : OdString());
    if (f.isFile) {
      s.ttfDecriptor() = OdTtfDescriptor();
      s.setFileName(OdString(f.name));
    } else {
      s.ttfDecriptor() = OdTtfDescriptor(OdString(f.name), f.bold, f.italic, f.charset, f.pitch);
    }
    s.loadStyleRec(db);
    if (!s.loadedFont() && !s.loadedBigFont()) return TextFonts();
    TextFonts fonts = odGiTextFontsFor(s);
    switched.push_back(s);
    return fonts;
  };
  OdMTextLayout layout = odLayoutMText(OdString::fromUtf8(e->m_contents).wstr(), in);
  if (!layout.valid) { skip(d, "text cannot be placed"); return false; }
  if (box)
    for (int k = 0; k < 4; ++k) box[k] = layout.drawnPoints[k];
  OdGiSubEntityTraits& traits = wd->subEntityTraits();
  const OdCmColor entityColor = traits.trueColor();
  int colouredAs = -1;  // props index whose colour the traits hold; -1 the entity's
  auto colourFor = [&](int props) {
    const OdMTextCharProps* p = props >= 0 && std::size_t(props) < layout.parsed.props.size() ? &layout.parsed.props[std::size_t(props)] : nullptr;
    bool own = p && (p->hasRgb || p->colorIndex >= 0);
    int want = own ? props : -1;
    if (want == colouredAs) return;
    if (!own) {
      traits.setTrueColor(entityColor);
    } else if (p->hasRgb) {
      OdCmColor c;
      c.setRGB(p->red, p->green, p->blue);
      traits.setTrueColor(c);
    } else {
      traits.setColor(std::int16_t(p->colorIndex));
    }
    colouredAs = want;
  };
  for (const OdMTextFragment& f : layout.fragments) {
    if (f.text.empty()) continue;
    OdGiTextStyle s = f.fonts > 0 && std::size_t(f.fonts) <= switched.size() ? switched[std::size_t(f.fonts) - 1] : style;
    s.setTextSize(f.height);
    s.setXScale(f.widthFactor);
    s.setObliquingAngle(f.oblique);
    colourFor(f.props);
    wd->geometry().textVectors(f.position, f.direction, f.upVector, f.text.c_str(), std::int32_t(f.text.size()), true, &s);
  }
  for (const OdMTextStroke& st : layout.strokes) {
    colourFor(st.props);
    OdGePoint3d pts[2] = {st.start, st.end};
    wd->geometry().polyline(2, pts);
  }
  if (colouredAs != -1) traits.setTrueColor(entityColor);
  return true;
}

bool drawShape(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbShape*>(d);
  if (!sane(e->m_position)) return true;
  OdGiTextStyle style;
  styleFor(e->m_styleId, e->database() ? e->database() : (wd->context() ? wd->context()->database() : nullptr), style);
  style.setTextSize(e->m_size);
  style.setXScale(e->m_widthFactor > 0 ? e->m_widthFactor : 1.0);
  OdGeVector3d n = normalOr(e->m_normal);
  OdGeVector3d dir = OdGeMatrix3d::planeToWorld(n) * OdGeVector3d(std::cos(e->m_rotation), std::sin(e->m_rotation), 0);
  wd->geometry().shape(ocsToWcs(n, e->m_position), n, dir, e->m_shapeNumber, &style);
  return true;
}

bool drawFcf(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbFcf*>(d);
  OdString t = OdString::fromUtf8(e->m_text);
  if (t.isEmpty() || !sane(e->m_location)) return true;
  double h = 0.18;
  if (auto ds = odDbOpen<OdDbDimStyleTableRecord>(e->m_dimStyleId)) h = ds->getDouble(140, 0.18) * ds->dimscale();
  std::vector<std::wstring> lines = mtextLines(t.wstr());
  OdGeVector3d n = normalOr(e->m_normal);
  OdGeVector3d dir = e->m_direction.isZeroLength() ? OdGeVector3d::kXAxis : e->m_direction.normal();
  OdGeVector3d up = n.crossProduct(dir).normal();
  for (size_t i = 0; i < lines.size(); ++i)
    wd->geometry().textVectors(e->m_location - up * (h * (1 + 2 * double(i))), dir * h, up * h, lines[i].c_str(),
                               std::int32_t(lines[i].size()), false, nullptr);
  return true;
}

// ----- blocks ---------------------------------------------------------------------------------
bool drawBlockReference(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbBlockReference*>(d);
  if (!sane(e->m_position) || !finite(e->m_scaleX) || !finite(e->m_scaleY) || !finite(e->m_scaleZ) ||
      !finite(e->m_rotation)) {
    skip(d, "bad insertion data");
    return true;
  }
  OdGeMatrix3d xfm = odGiBlockTransform(*e);
  // Attributes carry their own world placement: a copy of the grid moves them by its offset only.
  auto drawAttributes = [&](const OdGeVector3d& offset) {
    bool moved = !offset.isZeroLength();
    if (moved) wd->geometry().pushModelTransform(OdGeMatrix3d::translation(offset));
    for (OdDbObjectId id : e->m_attributeIds)
      if (OdDbObjectPtr a = id.openObject()) wd->geometry().draw(a.get());
    for (const auto& a : e->m_ownedAttributes) wd->geometry().draw(a.get());
    if (moved) wd->geometry().popModelTransform();
  };
  auto drawOnce = [&](const OdGeMatrix3d& m) {
    wd->geometry().pushModelTransform(m);
    drawBlockContents(wd, e->m_blockRecordId, d);
    wd->geometry().popModelTransform();
  };
  if (const OdDbMInsertBlock* mi = dynamic_cast<const OdDbMInsertBlock*>(d)) {
    int rows = std::max<int>(1, mi->m_rows), cols = std::max<int>(1, mi->m_columns);
    if (std::int64_t(rows) * cols > 100000) { skip(d, "more than 100000 copies"); rows = cols = 1; }
    // Spacing runs along the reference's rotated axes, before its scale.
    OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(normalOr(e->m_normal));
    OdGeMatrix3d rot = OdGeMatrix3d::rotation(e->m_rotation, OdGeVector3d::kZAxis);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        OdGeVector3d off = ocs * (rot * OdGeVector3d(c * mi->m_columnSpacing, r * mi->m_rowSpacing, 0));
        if (!finite(off.x) || !finite(off.y) || !finite(off.z)) off = OdGeVector3d();
        drawOnce(OdGeMatrix3d::translation(off) * xfm);
        drawAttributes(off);
      }
  } else {
    drawOnce(xfm);
    drawAttributes(OdGeVector3d());
  }
  return true;
}

bool drawDimension(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbDimension*>(d);
  if (e->m_blockId.isNull()) { skip(d, "no dimension block"); return true; }
  drawBlockContents(wd, e->m_blockId, d);
  return true;
}

bool drawViewport(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbViewport*>(d);
  if (e->m_number == 1 || !(e->m_width > 0) || !(e->m_height > 0) || !sane(e->m_center)) return true;
  double hw = e->m_width / 2, hh = e->m_height / 2;
  const OdGePoint3d& c = e->m_center;
  OdGePoint3d r[5] = {{c.x - hw, c.y - hh, c.z}, {c.x + hw, c.y - hh, c.z}, {c.x + hw, c.y + hh, c.z},
                      {c.x - hw, c.y + hh, c.z}, {c.x - hw, c.y - hh, c.z}};
  wd->geometry().polyline(5, r);
  return true;
}

// ----- leaders --------------------------------------------------------------------------------
void arrowHead(OdGiWorldDraw* wd, const OdGePoint3d& tip, const OdGePoint3d& from, double size,
               const OdGeVector3d& n) {
  OdGeVector3d along = from - tip;
  if (along.isZeroLength() || !(size > 0)) return;
  along = along.normal() * size;
  OdGeVector3d side = n.crossProduct(along).normal() * (size / 6);
  OdGePoint3d tri[3] = {tip, tip + along + side, tip + along - side};
  wd->subEntityTraits().setFillType(kOdGiFillAlways);
  wd->geometry().polygon(3, tri);
  wd->subEntityTraits().setFillType(kOdGiFillNever);
}

bool drawLeader(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbLeader*>(d);
  OdGePoint3dArray pts;
  for (const OdGePoint3d& p : e->m_vertices) if (sane(p)) pts.append(p);
  if (pts.size() < 2) return true;
  if (e->m_pathType == 1 && pts.size() > 2) {
    OdGeNurbCurve3d c;
    if (c.setFitData(pts)) wd->geometry().nurbs(c);
    else wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
  } else {
    wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
  }
  if (e->m_arrowHead) {
    double size = 0.18;
    if (auto ds = odDbOpen<OdDbDimStyleTableRecord>(e->m_dimStyleId)) size = ds->dimasz() * ds->dimscale();
    arrowHead(wd, pts[0], pts[1], size, normalOr(e->m_normal));
  }
  return true;
}

// An arrow block placed at the tip: its -x axis runs along the leader, its unit is the arrow size.
bool arrowBlock(OdGiWorldDraw* wd, OdDbObjectId blockId, const OdGePoint3d& tip, const OdGePoint3d& from,
                double size, const OdGeVector3d& n, const OdRxObject* ref) {
  if (blockId.isNull() || !odDbOpen<OdDbBlockTableRecord>(blockId)) return false;
  OdGeVector3d along = from - tip;
  if (along.isZeroLength() || !(size > 0)) return true;
  OdGeVector3d x = -along.normal();
  OdGeVector3d y = n.crossProduct(x).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(tip, x * size, y * size, n * size);
  wd->geometry().pushModelTransform(m);
  drawBlockContents(wd, blockId, ref);
  wd->geometry().popModelTransform();
  return true;
}

// The MText contents with every paragraph break ("\P") a blank; an escaped backslash stays.
std::string paragraphsOnOneLine(const std::string& contents) {
  std::string out;
  out.reserve(contents.size());
  for (size_t i = 0; i < contents.size(); ++i) {
    if (contents[i] == '\\' && i + 1 < contents.size()) {
      if (contents[i + 1] == 'P') {
        out += ' ';
        ++i;
        continue;
      }
      out += contents[i];
      out += contents[++i];
      continue;
    }
    out += contents[i];
  }
  return out;
}

// Each leader line runs from its first vertex (the arrow's tip) to the landing point, then on by
// its dog-leg when the dog-leg is on; the content is MText or a block.
bool drawMLeader(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbMLeader*>(d);
  OdGeVector3d n = normalOr(e->m_blockNormal);
  if (e->m_leaderType != 0) {
    for (size_t k = 0; k < e->m_leaderLines.size(); ++k) {
      OdGePoint3dArray pts;
      for (const OdGePoint3d& p : e->m_leaderLines[k])
        if (sane(p) && (pts.isEmpty() || !pts.last().isEqualTo(p))) pts.append(p);
      // Splines have no dog-leg.
      if (e->m_enableDogleg && e->m_leaderType != 2 && k < e->m_leaderDoglegs.size() && !pts.isEmpty()) {
        OdGePoint3d end = pts.last() + e->m_leaderDoglegs[k];
        if (sane(end) && !end.isEqualTo(pts.last())) pts.append(end);
      }
      if (pts.size() < 2) continue;
      OdGeNurbCurve3d c;
      if (e->m_leaderType == 2 && pts.size() > 2 && c.setFitData(pts)) wd->geometry().nurbs(c);
      else wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
      if (!arrowBlock(wd, e->m_arrowHeadId, pts[0], pts[1], e->m_arrowSize, n, d))
        arrowHead(wd, pts[0], pts[1], e->m_arrowSize, n);
    }
  }
  if (e->m_contentType != OdDbMLeader::kBlockContent && !e->m_text.empty() && sane(e->m_textLocation) &&
      e->m_textHeight > 0) {
    OdDbMText text;
    text.m_location = e->m_textLocation;
    text.m_height = e->m_textHeight;
    text.m_contents = e->m_textFlow == 3 ? paragraphsOnOneLine(e->m_text) : e->m_text;
    text.m_styleId = e->m_textStyleId;
    if (!e->m_textDirection.isZeroLength() && finite(e->m_textDirection.length())) text.m_direction = e->m_textDirection;
    // Vertical flow with the horizontal fonts: one line, not wrapped at the text's width.
    if (finite(e->m_textWidth) && e->m_textWidth > 0 && e->m_textFlow != 3) text.m_width = e->m_textWidth;
    if (e->m_textAttachment >= 1 && e->m_textAttachment <= 9) text.m_attachment = e->m_textAttachment;
    OdGePoint3d box[4];
    if (drawMTextPlaced(&text, wd, e->m_textFrame ? box : nullptr) && e->m_textFrame) {
      // The frame stands the landing gap off the text's box, all round.
      OdGeVector3d across = box[1] - box[0], down = box[2] - box[0];
      const double gap = finite(e->m_landingGap) && e->m_landingGap > 0 && e->m_landingGap < kHuge ? e->m_landingGap : 0.0;
      const OdGeVector3d u = across.isZeroLength() ? OdGeVector3d() : across.normal() * gap;
      const OdGeVector3d v = down.isZeroLength() ? OdGeVector3d() : down.normal() * gap;
      OdGePoint3d frame[5] = {box[0] - u - v, box[1] + u - v, box[3] + u + v, box[2] - u + v, box[0] - u - v};
      bool ok = true;
      for (const OdGePoint3d& p : frame) ok = ok && sane(p);
      if (ok) wd->geometry().polyline(5, frame);
    }
  }
  if (e->m_contentType != OdDbMLeader::kMTextContent && !e->m_blockContentId.isNull() && sane(e->m_blockPosition)) {
    // Placed as a reference would be: the position in world coordinates, the rotation about the
    // content's normal, the scale along its axes, the block's base point at the position.
    OdGePoint3d base;
    if (auto btr = odDbOpen<OdDbBlockTableRecord>(e->m_blockContentId)) base = btr->origin();
    double sx = e->m_blockScale.x, sy = e->m_blockScale.y, sz = e->m_blockScale.z;
    if (!finite(sx) || sx == 0) sx = 1;
    if (!finite(sy) || sy == 0) sy = 1;
    if (!finite(sz) || sz == 0) sz = 1;
    double rot = finite(e->m_blockRotation) ? e->m_blockRotation : 0.0;
    OdGeMatrix3d m = OdGeMatrix3d::translation(e->m_blockPosition.asVector()) * OdGeMatrix3d::planeToWorld(n) *
                     OdGeMatrix3d::rotation(rot, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(OdGeVector3d(sx, sy, sz)) *
                     OdGeMatrix3d::translation(-base.asVector());
    wd->geometry().pushModelTransform(m);
    drawBlockContents(wd, e->m_blockContentId, d);
    wd->geometry().popModelTransform();
  }
  return true;
}

// ----- images and frames ----------------------------------------------------------------------
OdGePoint3d imagePoint(const OdDbRasterImage* e, double px, double py) {
  // Clip vertices are pixel coordinates with the origin at the upper-left pixel's centre and
  // y pointing down.
  return e->m_origin + e->m_u * (px + 0.5) + e->m_v * (e->m_size.y - (py + 0.5));
}

void imageFrame(const OdDbRasterImage* e, OdGePoint3dArray& out) {
  out.clear();
  if (e->m_clipping && e->m_clipPoints.size() >= 2) {
    if (e->m_clipPoints.size() == 2) {
      const OdGePoint2d& a = e->m_clipPoints[0];
      const OdGePoint2d& b = e->m_clipPoints[1];
      out = {imagePoint(e, a.x, a.y), imagePoint(e, b.x, a.y), imagePoint(e, b.x, b.y), imagePoint(e, a.x, b.y)};
    } else {
      for (const OdGePoint2d& p : e->m_clipPoints) out.append(imagePoint(e, p.x, p.y));
      if (out.size() > 1 && out.first().isEqualTo(out.last())) out.removeLast();
    }
  } else {
    double w = e->m_size.x, h = e->m_size.y;
    out = {e->m_origin, e->m_origin + e->m_u * w, e->m_origin + e->m_u * w + e->m_v * h, e->m_origin + e->m_v * h};
  }
  if (!out.isEmpty()) out.append(out.first());
}

// Loaded images by resolved file name: a definition that is pointed at another file while a
// drawing is vectorized loads that file.
OdGiRasterImagePtr imageFor(const OdDbRasterImage* e) {
  OdSmartPtr<OdDbRasterImageDef> def = odDbOpen<OdDbRasterImageDef>(e->m_imageDefId);
  if (!def) return OdGiRasterImagePtr();
  OdString name = def->activeFileName();
  if (name.isEmpty()) return OdGiRasterImagePtr();
  OdDbDatabase* db = e->database();
  OdString path = name;
  if (db && db->appServices()) {
    OdString found = db->appServices()->findFile(name, db, OdDbHostAppServices::kEmbeddedImageFile);
    if (!found.isEmpty()) path = found;
  }
  // Drawings are measured on several threads at once.
  static std::mutex mutex;
  static std::map<std::wstring, OdGiRasterImagePtr> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(path.wstr());
  if (it != cache.end()) return it->second;
  if (cache.size() > 256) cache.clear();
  OdGiRasterImagePtr img = odGiLoadRasterImage(path);
  cache[path.wstr()] = img;
  return img;
}

bool drawRasterImage(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbRasterImage*>(d);
  if (!sane(e->m_origin)) return true;
  if (OdGiRasterImagePtr img = imageFor(e)) {
    // One pixel step of the file's image: the entity's vectors are for its stored size.
    double sx = e->m_size.x > 0 ? e->m_size.x / img->pixelWidth() : 1.0;
    double sy = e->m_size.y > 0 ? e->m_size.y / img->pixelHeight() : 1.0;
    std::vector<OdGePoint2d> clip;
    if (e->m_clipping)
      for (const OdGePoint2d& p : e->m_clipPoints) clip.push_back(OdGePoint2d(p.x / sx, p.y / sy));
    wd->geometry().rasterImageDc(e->m_origin, e->m_u * sx, e->m_v * sy, img.get(), clip.empty() ? nullptr : clip.data(),
                                 std::uint32_t(clip.size()), (e->m_displayFlags & 8) != 0, e->m_brightness,
                                 e->m_contrast, e->m_fade);
    return true;
  }
  // Without its picture the image shows its frame.
  OdGePoint3dArray frame;
  imageFrame(e, frame);
  if (frame.size() < 3) return true;
  wd->geometry().polyline(std::int32_t(frame.size()), frame.asArrayPtr());
  return true;
}

// The drawing's wipeout frame setting (the "frame" of its ACAD_WIPEOUT_VARS object: 0 hidden,
// 1 shown and plotted, 2 shown only); a drawing without one shows no frames.
bool wipeoutFramesShown(OdDbDatabase* db) {
  if (!db) return false;
  OdDbObjectPtr vars = db->getNamedDictionaryEntry("ACAD_WIPEOUT_VARS").openObject();
  if (const OdDbProxyObject* p = dynamic_cast<const OdDbProxyObject*>(vars.get()))
    for (const OdDxfGroup& g : p->m_groups)
      if (g.code == 70) return g.integer != 0;
  return false;
}

// A wipeout masks what was drawn before it: its area is filled with the background colour of
// the output, and its outline drawn in the entity's colour only when the drawing asks.
bool drawWipeout(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbWipeout*>(d);
  if (!sane(e->m_origin)) return true;
  OdGePoint3dArray frame;
  imageFrame(e, frame);
  if (frame.size() < 4) return true;
  for (const OdGePoint3d& p : frame)
    if (!sane(p)) { skip(d, "bad coordinates"); return true; }
  OdGiSubEntityTraits& traits = wd->subEntityTraits();
  const OdCmColor own = traits.trueColor();
  const std::uint32_t bg = wd->context() ? wd->context()->paletteBackground() : 0xFFFFFFu;
  OdCmColor mask;
  mask.setRGB(std::uint8_t(bg & 0xFF), std::uint8_t((bg >> 8) & 0xFF), std::uint8_t((bg >> 16) & 0xFF));
  traits.setTrueColor(mask);
  traits.setFillType(kOdGiFillAlways);
  wd->geometry().polygon(std::int32_t(frame.size() - 1), frame.asArrayPtr());
  traits.setFillType(kOdGiFillNever);
  traits.setTrueColor(own);
  if (wipeoutFramesShown(e->database())) wd->geometry().polyline(std::int32_t(frame.size()), frame.asArrayPtr());
  return true;
}

bool drawOle2Frame(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbOle2Frame*>(d);
  const OdDbOle2Frame::Rectangle at = e->position();
  if (!sane(at.upperLeft) || !sane(at.upperRight) || !sane(at.lowerRight) || !sane(at.lowerLeft)) return true;
  // The outline as a closed polyline of five vertices, the last repeating the first.
  OdGiPolylineData p;
  auto xy = [](const OdGePoint3d& q) { return OdGePoint2d(q.x, q.y); };
  p.points = {xy(at.upperLeft), xy(at.upperRight), xy(at.lowerRight), xy(at.lowerLeft), xy(at.upperLeft)};
  p.elevationValue = at.upperLeft.z;
  p.closed = true;
  wd->geometry().pline(p);
  return true;
}

// Each element of a multiline runs through the vertices, offset along their miters by the
// element's first parameter (further parameters, the element's breaks, are not drawn).
bool drawMline(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbMline*>(d);
  size_t elements = 0;
  for (const auto& v : e->m_vertices) elements = std::max(elements, v.elementParams.size());
  elements = std::min<size_t>(elements, 64);
  bool closed = (e->m_flags & 2) != 0;
  for (size_t i = 0; i < elements; ++i) {
    OdGePoint3dArray pts;
    for (const auto& v : e->m_vertices) {
      if (i >= v.elementParams.size() || v.elementParams[i].empty()) continue;
      OdGePoint3d p = v.position + v.miter * v.elementParams[i][0];
      if (sane(p)) pts.append(p);
    }
    if (pts.size() < 2) continue;
    if (closed) pts.append(pts.first());
    wd->geometry().polyline(std::int32_t(pts.size()), pts.asArrayPtr());
  }
  return true;
}

bool drawNothing(const OdRxObject*, OdGiWorldDraw*) { return true; }

bool drawModelerEdges(const OdRxObject* d, OdGiWorldDraw* wd) {
  const OdDbModelerEdges wires = odDbModelerEdges(*static_cast<const OdDbModelerGeometry*>(d));
  if (!wires.problem.empty() && wires.edges.empty()) {
    skip(d, wires.problem.c_str());
    return true;
  }
  if (wires.skipped > 0) skip(d, (std::to_string(wires.skipped) + " edges of curves not read").c_str());
  for (const OdDbModelerEdge& e : wires.edges) {
    if (!sane(e.start) || !sane(e.end)) continue;
    switch (e.kind) {
      case OdDbModelerEdge::Kind::kLine: {
        OdGePoint3d pts[2] = {e.start, e.end};
        wd->geometry().polyline(2, pts);
        break;
      }
      case OdDbModelerEdge::Kind::kEllipse: {
        const OdGeEllipArc3d& a = e.ellipse;
        if (!sane(a.center()) || !(a.majorRadius() < kHuge)) break;
        if (a.isCircular()) {
          OdGeVector3d start = a.majorAxis() * std::cos(a.startAng()) + a.minorAxis() * std::sin(a.startAng());
          wd->geometry().circularArc(a.center(), a.majorRadius(), a.normal(), start, a.endAng() - a.startAng(),
                                     kOdGiArcSimple);
        } else {
          wd->geometry().ellipArc(a);
        }
        break;
      }
      case OdDbModelerEdge::Kind::kSpline: {
        if (e.wholeSpline) {
          wd->geometry().nurbs(e.spline);
          break;
        }
        // A part of the curve: its points, as fine as a whole curve would be drawn.
        OdGePoint3dArray pts;
        OdGeExtents3d box;
        for (const OdGePoint3d& p : e.spline.controlPoints()) box.addPoint(p);
        double size = box.isValidExtents() ? box.minPoint().distanceTo(box.maxPoint()) : 0.0;
        e.spline.getSamplePoints(e.fromParam, e.toParam, size * 1e-4, pts);
        if (pts.size() >= 2) wd->geometry().polyline(std::int32_t(pts.size()), pts.getPtr());
        break;
      }
    }
  }
  return true;
}

// An entity of a class nobody here knows draws the graphics its application stored.
bool drawProxy(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbEntity*>(d);
  const std::string* g = e->proxyGraphics();
  if (!g || g->empty()) return true;
  if (!odGiDrawProxyGraphics(*g, wd)) skip(d, "damaged proxy graphics; drawn up to the damage");
  return true;
}

// ----- hatches --------------------------------------------------------------------------------
void loopPoints(const OdDbHatchLoop& loop, double dev, OdGePoint2dArray& out) {
  out.clear();
  if (loop.isPolyline()) {
    size_t n = loop.vertices.size();
    for (size_t i = 0; i < n; ++i) {
      if (!loop.closed && i + 1 == n) { out.append(loop.vertices[i]); break; }
      double b = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
      odGeBulgeSamplePoints(loop.vertices[i], loop.vertices[(i + 1) % n], b, dev, out);
    }
    return;
  }
  OdGiEdge2dArray edges;
  for (const OdDbHatchEdge& h : loop.edges) {
    OdGiEdge2d e;
    switch (h.type) {
      case OdDbHatchEdge::kLine: e.kind = OdGiEdge2d::kLine; e.start = h.p1; e.end = h.p2; break;
      case OdDbHatchEdge::kCirArc: {
        e.kind = OdGiEdge2d::kCircArc;
        e.center = h.p1;
        e.radius = h.radius;
        e.counterClockwise = h.ccw;
        // Clockwise edges store their angles measured clockwise.
        e.startAngle = h.startAngle;
        e.endAngle = h.endAngle;
        if (e.endAngle < e.startAngle) e.endAngle += Oda2PI;
        break;
      }
      case OdDbHatchEdge::kEllArc: {
        e.kind = OdGiEdge2d::kEllipArc;
        e.center = h.p1;
        e.majorAxis = h.p2.asVector();
        e.ratio = h.radius;
        e.counterClockwise = h.ccw;
        // The edge stores true angles from the major axis; the arc runs by parameters.
        {
          double r = h.radius > 0 ? h.radius : 1.0;
          auto param = [r](double a) { return std::atan2(std::sin(a) / r, std::cos(a)); };
          double sweep = h.endAngle - h.startAngle;
          e.startAngle = param(h.startAngle);
          if (std::fabs(std::fabs(sweep) - Oda2PI) < 1e-9 || std::fabs(sweep) > Oda2PI) {
            e.endAngle = e.startAngle + Oda2PI;
          } else {
            e.endAngle = param(h.endAngle);
            while (e.endAngle <= e.startAngle) e.endAngle += Oda2PI;
          }
        }
        break;
      }
      case OdDbHatchEdge::kSpline:
        e.kind = OdGiEdge2d::kNurbs;
        e.degree = h.degree;
        e.controlPoints = OdGePoint2dArray(h.controlPoints);
        e.knots = OdGeDoubleArray(h.knots);
        e.weights = OdGeDoubleArray(h.weights);
        e.fitPoints = OdGePoint2dArray(h.fitPoints);
        break;
    }
    edges.push_back(e);
  }
  OdGiGeometrySimplifier tess;
  OdGiFixedDeviation fixed(dev);
  tess.setDeviation(&fixed);
  OdGePoint3dArray pts;
  tess.tessellateEdges(edges, nullptr, pts);
  for (const OdGePoint3d& p : pts) out.append(p.convert2d());
}

// Pattern lines of one definition cut to the loops (even-odd: islands stay empty). `budget`
// is what is left of the lines the hatch may draw; their dashes may number `maxPieces` in all.
void patternLines(const OdDbHatchPatternLine& def, const std::vector<OdGePoint2dArray>& loops,
                  const OdGeExtents2d& box, std::uint64_t& budget, std::uint64_t maxPieces,
                  std::vector<std::pair<OdGePoint2d, OdGePoint2d>>& out, bool& capped) {
  OdGeVector2d dir(std::cos(def.angle), std::sin(def.angle));
  OdGeVector2d perp = dir.perpVector();
  double spacing = def.offset.dotProduct(perp);
  if (!(std::fabs(spacing) > 1e-12) || !finite(spacing)) return;
  // Range of line numbers k whose line base + k*offset crosses the box.
  double lo = 1e300, hi = -1e300;
  const OdGePoint2d corners[4] = {box.minPoint(), OdGePoint2d(box.maxPoint().x, box.minPoint().y), box.maxPoint(),
                                  OdGePoint2d(box.minPoint().x, box.maxPoint().y)};
  for (const OdGePoint2d& c : corners) {
    double t = (c - def.base).dotProduct(perp) / spacing;
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  // Past 2^53 spacings a double no longer steps from one line to the next: the line's phase
  // is lost, so such a definition draws nothing (and k would not fit a long).
  constexpr double kFarthest = 9007199254740992.0;
  if (!(std::fabs(lo) < kFarthest && std::fabs(hi) < kFarthest)) return;
  double count = std::floor(hi) - std::ceil(lo) + 1;
  if (!(count >= 0) || count > double(budget)) { capped = true; return; }
  budget -= std::uint64_t(count);
  double dashTotal = 0;
  for (double dsh : def.dashes) dashTotal += std::fabs(dsh);
  std::vector<double> ts;
  for (long k = long(std::ceil(lo)); k <= long(std::floor(hi)); ++k) {
    OdGePoint2d base = def.base + def.offset * double(k);
    ts.clear();
    for (const OdGePoint2dArray& loop : loops) {
      unsigned n = loop.size();
      for (unsigned i = 0; i < n; ++i) {
        const OdGePoint2d& a = loop[i];
        const OdGePoint2d& b = loop[(i + 1) % n];
        double da = (a - base).dotProduct(perp), db = (b - base).dotProduct(perp);
        if ((da > 0) == (db > 0)) continue;
        double f = da / (da - db);
        OdGePoint2d x = a + (b - a) * f;
        ts.push_back((x - base).dotProduct(dir));
      }
    }
    if (ts.size() < 2) continue;
    std::sort(ts.begin(), ts.end());
    for (size_t i = 0; i + 1 < ts.size(); i += 2) {
      if (out.size() >= maxPieces) { capped = true; return; }
      double t0 = ts[i], t1 = ts[i + 1];
      if (def.dashes.empty() || !(dashTotal > 1e-12)) {
        out.push_back({base + dir * t0, base + dir * t1});
        continue;
      }
      // Dashes repeat from the line's own base, which the offset has already moved along the
      // line; t is measured from that base.
      double start = t0 - std::fmod(t0, dashTotal);
      if (start > t0) start -= dashTotal;
      if ((t1 - start) / dashTotal > 10000) { out.push_back({base + dir * t0, base + dir * t1}); continue; }
      for (double pos = start; pos < t1;) {
        if (out.size() >= maxPieces) { capped = true; return; }
        for (double dsh : def.dashes) {
          double len = std::fabs(dsh);
          double a = std::max(pos, t0), b = std::min(pos + len, t1);
          if (dsh >= 0 && b > a) out.push_back({base + dir * a, base + dir * b});
          else if (dsh >= 0 && len == 0 && pos >= t0 && pos <= t1) out.push_back({base + dir * pos, base + dir * pos});
          pos += len;
          if (pos >= t1) break;
        }
      }
    }
  }
}

bool drawHatch(const OdRxObject* d, OdGiWorldDraw* wd) {
  auto* e = static_cast<const OdDbHatch*>(d);
  OdGeVector3d n = normalOr(e->m_normal);
  double elevation = finite(e->m_elevation) ? e->m_elevation : 0.0;
  OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(n) * OdGeMatrix3d::translation(OdGeVector3d(0, 0, elevation));
  // Boundaries are tessellated in the hatch's plane; the deviation is a small part of its size.
  OdGeExtents2d box;
  for (const OdDbHatchLoop& l : e->m_loops) {
    for (const OdGePoint2d& p : l.vertices) box.addPoint(p);
    // A bulged segment may reach beyond its vertices: count its whole circle.
    for (size_t i = 0; l.isPolyline() && i < l.vertices.size() && i < l.bulges.size(); ++i) {
      OdGeBulgeArc arc;
      if (!odGeBulgeToArc(l.vertices[i], l.vertices[(i + 1) % l.vertices.size()], l.bulges[i], arc) ||
          !finite(arc.radius) || arc.radius > kHuge)
        continue;
      box.addPoint(arc.center + OdGeVector2d(arc.radius, arc.radius));
      box.addPoint(arc.center - OdGeVector2d(arc.radius, arc.radius));
    }
    for (const OdDbHatchEdge& h : l.edges) {
      box.addPoint(h.p1);
      if (h.type == OdDbHatchEdge::kLine) box.addPoint(h.p2);
      if (h.type == OdDbHatchEdge::kCirArc) {
        box.addPoint(h.p1 + OdGeVector2d(h.radius, h.radius));
        box.addPoint(h.p1 - OdGeVector2d(h.radius, h.radius));
      }
      if (h.type == OdDbHatchEdge::kEllArc) {
        box.addPoint(h.p1 + h.p2.asVector());
        box.addPoint(h.p1 - h.p2.asVector());
      }
      for (const OdGePoint2d& c : h.controlPoints) box.addPoint(c);
      for (const OdGePoint2d& c : h.fitPoints) box.addPoint(c);
    }
  }
  if (!box.isValidExtents()) return true;
  OdGeVector2d diag = box.maxPoint() - box.minPoint();
  double size = diag.length();
  if (!finite(size) || size > kHuge) { skip(d, "bad coordinates"); return true; }
  double dev = std::max(size * 1e-4, 1e-9);
  std::vector<OdGePoint2dArray> loops;
  for (const OdDbHatchLoop& l : e->m_loops) {
    OdGePoint2dArray pts;
    loopPoints(l, dev, pts);
    if (pts.size() < 3) continue;
    // Polyline loops close by themselves; edge loops only when their last edge ends where the
    // first begins.
    if (!l.isPolyline() && (l.flags & OdDbHatchLoop::kNotClosed) == 0 &&
        pts.first().distanceTo(pts.last()) > size * 1e-3)
      skip(d, "a boundary loop does not close; closed with a straight edge");
    loops.push_back(pts);
  }
  if (loops.empty()) return true;
  // Pattern lines are laid over the boundary as drawn (arcs included), not over its vertices.
  OdGeExtents2d drawn;
  for (const OdGePoint2dArray& l : loops)
    for (const OdGePoint2d& p : l) drawn.addPoint(p);
  wd->geometry().pushModelTransform(ocs);
  if (e->m_solidFill || e->m_gradient) {
    wd->subEntityTraits().setFillType(kOdGiFillAlways);
    for (const OdGePoint2dArray& l : loops) {
      OdGePoint3dArray p3;
      for (const OdGePoint2d& p : l) p3.append(OdGePoint3d(p.x, p.y, 0));
      wd->geometry().polygon(std::int32_t(p3.size()), p3.asArrayPtr());
    }
  } else {
    std::uint64_t budget = odLimits().patternLines;
    if (OdGiContext* c = wd->context()) budget = c->maxPatternLines();
    bool capped = false;
    std::vector<std::pair<OdGePoint2d, OdGePoint2d>> segs;
    // Ten dashes a line on average: a fine dash pattern over a long line makes no more.
    const std::uint64_t maxPieces = budget > ~std::uint64_t(0) / 10 ? ~std::uint64_t(0) : budget * 10;
    for (const OdDbHatchPatternLine& def : e->m_patternLines)
      if (!capped) patternLines(def, loops, drawn, budget, maxPieces, segs, capped);
    // Measured for its extents a pattern hatch covers its boundary, as CAD programs count it,
    // though only its pattern lines are shown.
    bool boundary = capped || wd->regenType() == kOdGiForExtents;
    if (capped) {
      odLimitReached(OdLimit::kPatternLines);
      skip(d, "pattern too dense; boundary drawn instead");
    }
    if (boundary) {
      if (capped) segs.clear();
      for (const OdGePoint2dArray& l : loops) {
        OdGePoint3dArray p3;
        for (const OdGePoint2d& p : l) p3.append(OdGePoint3d(p.x, p.y, 0));
        p3.append(p3.first());
        wd->geometry().polyline(std::int32_t(p3.size()), p3.asArrayPtr());
      }
    }
    for (const auto& s : segs) {
      OdGePoint3d pts[2] = {OdGePoint3d(s.first.x, s.first.y, 0), OdGePoint3d(s.second.x, s.second.y, 0)};
      wd->geometry().polyline(2, pts);
    }
  }
  wd->geometry().popModelTransform();
  return true;
}

template <class T>
void reg(bool (*fn)(const OdRxObject*, OdGiWorldDraw*)) {
  OdGiDrawFunctions f;
  f.worldDraw = fn;
  odGiRegisterDraw(T::desc(), f);
}

}  // namespace

OdGeMatrix3d odGiBlockTransform(const OdDbBlockReference& ref) {
  OdGePoint3d base;
  if (auto btr = odDbOpen<OdDbBlockTableRecord>(ref.m_blockRecordId)) base = btr->origin();
  double sx = ref.m_scaleX, sy = ref.m_scaleY, sz = ref.m_scaleZ;
  if (sx == 0) sx = 1;  // a zero scale would collapse the block; the formats treat it as 1
  if (sy == 0) sy = 1;
  if (sz == 0) sz = 1;
  return OdGeMatrix3d::planeToWorld(normalOr(ref.m_normal)) * OdGeMatrix3d::translation(ref.m_position.asVector()) *
         OdGeMatrix3d::rotation(ref.m_rotation, OdGeVector3d::kZAxis) *
         OdGeMatrix3d::scaling(OdGeVector3d(sx, sy, sz)) * OdGeMatrix3d::translation(-base.asVector());
}

bool odGiExplode(const OdDbEntity* entity, std::vector<OdSmartPtr<OdDbEntity>>& pieces) {
  const OdDbMLeader* e = dynamic_cast<const OdDbMLeader*>(entity);
  if (!e) return false;
  auto add = [&](OdSmartPtr<OdDbEntity> piece) {
    piece->setPropertiesFrom(e);
    piece->setDatabaseDefaults(e->database());
    pieces.push_back(piece);
  };
  for (const auto& line : e->m_leaderLines) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      if (!sane(line[i]) || !sane(line[i + 1])) continue;
      OdSmartPtr<OdDbLine> l = OdDbLine::createObject();
      l->m_start = line[i];
      l->m_end = line[i + 1];
      add(l);
    }
    if (line.size() >= 2 && e->m_arrowSize > 0 && sane(line[0]) && sane(line[1])) {
      OdGeVector3d along = line[1] - line[0];
      if (!along.isZeroLength()) {
        along = along.normal() * e->m_arrowSize;
        OdGeVector3d side = OdGeVector3d::kZAxis.crossProduct(along).normal() * (e->m_arrowSize / 6);
        OdSmartPtr<OdDbSolid> s = OdDbSolid::createObject();
        s->m_points[0] = line[0];
        s->m_points[1] = line[0] + along + side;
        s->m_points[2] = line[0] + along - side;
        s->m_points[3] = s->m_points[2];
        add(s);
      }
    }
  }
  if (!e->m_text.empty() && sane(e->m_textLocation)) {
    OdSmartPtr<OdDbMText> t = OdDbMText::createObject();
    t->m_location = e->m_textLocation;
    t->m_height = e->m_textHeight;
    t->m_contents = e->m_text;
    t->m_styleId = e->m_textStyleId;
    add(t);
  }
  if (!e->m_blockContentId.isNull() && sane(e->m_blockPosition)) {
    OdSmartPtr<OdDbBlockReference> b = OdDbBlockReference::createObject();
    b->m_blockRecordId = e->m_blockContentId;
    b->m_position = e->m_blockPosition;
    add(b);
  }
  return true;
}

void odGiTextStyleFromRecord(OdDbObjectId styleId, OdGiTextStyle& style) {
  auto rec = odDbOpen<OdDbTextStyleTableRecord>(styleId);
  if (!rec) return;
  style.setStyleName(rec->getName());
  style.setFileName(rec->fileName());
  style.setBigFontFileName(rec->bigFontFileName());
  style.setTextSize(rec->textSize());
  style.setXScale(rec->xScale() > 0 ? rec->xScale() : 1.0);
  style.setObliquingAngle(rec->obliquingAngle());
  style.setIsShape(rec->isShapeFile());
  style.setVertical(rec->isVertical());
  style.setBackward((rec->flagBits() & 2) != 0);
  style.setUpsideDown((rec->flagBits() & 4) != 0);
  OdString face;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  rec->font(face, bold, italic, charset, pitch);
  style.ttfDecriptor() = OdTtfDescriptor(face, bold, italic, charset, pitch);
  // The descriptor holds the style's font file too: set it after the descriptor.
  style.setFileName(rec->fileName());
  if (OdDbDatabase* db = styleId.database()) style.setCodePage(db->getDWGCODEPAGE());
}

void odGiRegisterEntityDraws() {
  static bool done = false;
  if (done) return;
  done = true;
  odGiInitFontServices();
  odRegisterRasterServices();
  reg<OdDbLine>(drawLine);
  reg<OdDbPoint>(drawPoint);
  reg<OdDbCircle>(drawCircle);
  reg<OdDbArc>(drawArc);
  reg<OdDbEllipse>(drawEllipse);
  reg<OdDbPolyline>(drawLwPolyline);
  reg<OdDb2dPolyline>(draw2dPolyline);
  reg<OdDb3dPolyline>(draw3dPolyline);
  reg<OdDbPolygonMesh>(drawPolygonMesh);
  reg<OdDbPolyFaceMesh>(drawPolyFaceMesh);
  reg<OdDbSubDMesh>(drawSubDMesh);
  reg<OdDbSpline>(drawSpline);
  reg<OdDbSolid>(drawSolid);
  reg<OdDbTrace>(drawSolid);
  reg<OdDbFace>(drawFace);
  reg<OdDbXline>(drawXline);
  reg<OdDbRay>(drawRay);
  reg<OdDbText>(drawText);
  reg<OdDbMText>(drawMText);
  reg<OdDbShape>(drawShape);
  reg<OdDbFcf>(drawFcf);
  reg<OdDbBlockReference>(drawBlockReference);
  reg<OdDbDimension>(drawDimension);
  reg<OdDbViewport>(drawViewport);
  reg<OdDbLeader>(drawLeader);
  reg<OdDbMLeader>(drawMLeader);
  reg<OdDbRasterImage>(drawRasterImage);
  reg<OdDbWipeout>(drawWipeout);
  reg<OdDbOle2Frame>(drawOle2Frame);
  reg<OdDbHatch>(drawHatch);
  reg<OdDbModelerGeometry>(drawNothing);
  reg<OdDbRegion>(drawModelerEdges);
  reg<OdDb3dSolid>(drawModelerEdges);
  reg<OdDbBody>(drawModelerEdges);
  reg<OdDbProxyEntity>(drawProxy);
  reg<OdDbMline>(drawMline);
}

// ----- texts prepared ahead of their drawing ---------------------------------------------------
namespace {

// Blocks nested deeper than this under the prepared entities keep their texts to the drawing.
constexpr int kPreparedBlockDepth = 8;
// Entities that one thread of the preparation takes at least.
constexpr size_t kPrepareEntitiesPerThread = 1024;

// What one thread of the preparation found in its run of entities.
struct PreparedPart {
  std::vector<PreparedText> texts;
  std::vector<OdDbObjectPtr> owners;  // the texts themselves, kept open while they are prepared
  std::vector<OdDbObjectId> blocks;   // blocks referenced from the run
};

void prepareText(const OdDbText* t, const OdDbObjectPtr& owner, PreparedPart& part) {
  OdDbDatabase* db = t->database();
  if (!db) return;
  if (const OdDbAttribute* a = dynamic_cast<const OdDbAttribute*>(t); a && (a->m_attributeFlags & 1)) return;
  PreparedText p{TextKey(t, db), TextLayout()};
  std::vector<std::string> traces;
  const char* why = nullptr;
  bool drawn = false;
  {
    OdGiTraceBuffer buffer(traces);
    drawn = layOutText(t, db, p.layout, why);
  }
  if (!drawn || !traces.empty()) return;
  part.texts.push_back(std::move(p));
  part.owners.push_back(owner);
}

void preparePart(const std::vector<OdDbObjectId>& ids, size_t begin, size_t end, PreparedPart& part) {
  for (size_t i = begin; i < end; ++i) {
    try {
      OdDbObjectPtr obj = ids[i].openObject();
      if (!obj) continue;
      if (const OdDbText* t = dynamic_cast<const OdDbText*>(obj.get())) {
        prepareText(t, obj, part);
      } else if (const OdDbBlockReference* r = dynamic_cast<const OdDbBlockReference*>(obj.get())) {
        for (OdDbObjectId id : r->m_attributeIds)
          if (OdDbObjectPtr a = id.openObject())
            if (const OdDbText* t = dynamic_cast<const OdDbText*>(a.get())) prepareText(t, a, part);
        for (const OdSmartPtr<OdDbAttribute>& a : r->m_ownedAttributes)
          if (a) prepareText(a.get(), OdDbObjectPtr(a.get()), part);
        if (!r->m_blockRecordId.isNull()) part.blocks.push_back(r->m_blockRecordId);
      }
    } catch (...) {
      // The drawing meets the same entity and says what is wrong with it.
    }
  }
}

// Entities of a window that one thread of the polyline preparation takes at least.
constexpr size_t kPreparePolylinesPerThread = 512;

}  // namespace

struct OdGiPreparedPolylines::Impl {
  std::vector<std::vector<std::pair<OdDbObjectPtr, PreparedPolyline>>> parts;
  PreparedPolylineMap map;
  const PreparedPolylineMap* outer = nullptr;
};

OdGiPreparedPolylines::OdGiPreparedPolylines(const std::vector<OdDbObjectId>& entities, const OdGeMatrix3d* toOutput,
                                             double deviation)
    : m_impl(std::make_unique<Impl>()) {
  const size_t n = entities.size();
  const unsigned threads = chunkThreadCount(n, kPreparePolylinesPerThread);
  m_impl->parts.resize(threads);
  runInChunks(threads, threads, [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      auto& part = m_impl->parts[k];
      for (size_t i = n * k / threads; i < n * (k + 1) / threads; ++i) {
        try {
          OdDbObjectPtr obj = entities[i].openObject();
          const OdDbPolyline* e = dynamic_cast<const OdDbPolyline*>(obj.get());
          if (!e) continue;
          PreparedPolyline prepared;
          if (!polylineData(e, prepared.key) || prepared.key.points.isEmpty() || prepared.key.hasWidth()) continue;
          OdGiGeometrySimplifier::tessellatePolyline(prepared.key, toOutput, deviation, prepared.points);
          part.emplace_back(std::move(obj), std::move(prepared));
        } catch (...) {
          // The drawing meets the same entity and says what is wrong with it.
        }
      }
    }
  });
  for (const auto& part : m_impl->parts)
    for (const auto& [owner, prepared] : part)
      m_impl->map.emplace(static_cast<const OdDbPolyline*>(owner.get()), &prepared);
  m_impl->outer = preparedPolylines();
  preparedPolylines() = &m_impl->map;
}

OdGiPreparedPolylines::~OdGiPreparedPolylines() { preparedPolylines() = m_impl->outer; }

size_t OdGiPreparedPolylines::size() const { return m_impl->map.size(); }

struct OdGiPreparedTexts::Impl {
  std::vector<PreparedPart> parts;
  PreparedTextMap map;
  const PreparedTextMap* outer = nullptr;
};

OdGiPreparedTexts::OdGiPreparedTexts(const std::vector<OdDbObjectId>& entities) : m_impl(std::make_unique<Impl>()) {
  std::vector<OdDbObjectId> level = entities;
  std::unordered_set<const OdDbStub*> seenBlocks;
  for (int depth = 0; depth <= kPreparedBlockDepth && !level.empty(); ++depth) {
    const size_t n = level.size();
    const unsigned threads = chunkThreadCount(n, kPrepareEntitiesPerThread);
    const size_t first = m_impl->parts.size();
    m_impl->parts.resize(first + threads);
    runInChunks(n, threads, [&](size_t k, size_t begin, size_t end) { preparePart(level, begin, end, m_impl->parts[first + k]); });
    std::vector<OdDbObjectId> next;
    for (size_t k = first; k < m_impl->parts.size(); ++k) {
      for (OdDbObjectId id : m_impl->parts[k].blocks) {
        if (!seenBlocks.insert(id.stub()).second) continue;
        if (OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(id)) {
          const std::vector<OdDbObjectId>& inner = block->entityIds();
          next.insert(next.end(), inner.begin(), inner.end());
        }
      }
      m_impl->parts[k].blocks = std::vector<OdDbObjectId>();
    }
    level = std::move(next);
  }
  for (const PreparedPart& part : m_impl->parts)
    for (size_t i = 0; i < part.texts.size(); ++i)
      m_impl->map.emplace(static_cast<const OdDbText*>(part.owners[i].get()), &part.texts[i]);
  m_impl->outer = preparedTexts();
  preparedTexts() = &m_impl->map;
}

OdGiPreparedTexts::~OdGiPreparedTexts() { preparedTexts() = m_impl->outer; }

size_t OdGiPreparedTexts::size() const { return m_impl->map.size(); }
