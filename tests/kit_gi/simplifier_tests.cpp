// The simplifier: point lists for every primitive, the segment clamp and the closure rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OdGiGeometrySimplifier.h"
#include "RecordingSink.h"

namespace {

// Keeps a copy of each list the simplifier puts out. The closed flag tells which call it came
// through, polygonOut or polylineOut, not whether its ends meet.
struct Lists : OdGiGeometrySimplifier {
  struct List { bool closed; OdGePoint3dArray pts; };
  std::vector<List> lists;
  void polylineOut(std::int32_t n, const OdGePoint3d* v) override { lists.push_back({false, OdGePoint3dArray(std::vector<OdGePoint3d>(v, v + n))}); }
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override {
    lists.push_back({true, OdGePoint3dArray(std::vector<OdGePoint3d>(v, v + n))});
  }
};

// A 4 x 2 rectangle from the origin. The closed flag and the repeated first vertex are
// independent, so a ring can end at its start and still be open.
OdGiPolylineData rectangle(bool closed, bool repeatFirst) {
  OdGiPolylineData p;
  p.points = {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 2), OdGePoint2d(0, 2)};
  if (repeatFirst) p.points.append(OdGePoint2d(0, 0));
  p.closed = closed;
  return p;
}

// Exact comparison, with no tolerance: it shows that two lists came from the same computation, not
// merely that they lie close together.
bool samePoints(const OdGePoint3dArray& a, const OdGePoint3dArray& b) {
  if (a.size() != b.size()) return false;
  for (unsigned i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  return true;
}

}  // namespace

TEST(Simplifier, CircleSegmentCountStaysWithinTheClamp) {
  struct Case { double dev; unsigned lo, hi; };
  // A list of n segments has n + 1 points, so the clamp is 64 to 512 segments for a full turn. At
  // radius 2 a deviation of 1e-6 would need about 3142 segments and is cut to 512; 10.0 is larger
  // than the circle and still gives 64; 1e-3 needs about 100 and falls between.
  for (Case c : {Case{1e-6, 513, 513}, Case{10.0, 65, 65}, Case{1e-3, 65, 513}}) {
    Lists s;
    OdGiFixedDeviation dev(c.dev);
    s.setDeviation(&dev);
    s.circleProc(OdGePoint3d(5, 5, 0), 2.0, OdGeVector3d::kZAxis);
    ASSERT_EQ(s.lists.size(), 1u);
    const auto& l = s.lists[0];
    EXPECT_FALSE(l.closed);  // an outline, not an area
    EXPECT_GE(l.pts.size(), c.lo) << c.dev;
    EXPECT_LE(l.pts.size(), c.hi) << c.dev;
    EXPECT_TRUE(l.pts.first().isEqualTo(l.pts.last()));
    // The deviation bounds how far the chords cut inside the circle; the vertices themselves lie
    // on it whatever the segment count.
    for (const OdGePoint3d& p : l.pts) EXPECT_NEAR(p.distanceTo(OdGePoint3d(5, 5, 0)), 2.0, 1e-12);
  }
}

TEST(Simplifier, ClosedPolylineReachesPolygonOutWithFirstPointOnce) {
  struct Case { const char* name; bool closed, repeat; bool polygon; unsigned count; };
  // A closed rectangle has its four corners and one closing point. When the last vertex already
  // repeats the first, no second closing point is added, so the count is 5 and not 6. The last
  // case shows that the flag decides: a ring whose ends meet stays a polyline if it is not flagged
  // closed.
  const Case cases[] = {
      {"closed rectangle", true, false, true, 5},
      {"closed rectangle whose last vertex repeats the first", true, true, true, 5},
      {"open rectangle", false, false, false, 4},
      {"open ring drawn to its start", false, true, false, 5},
  };
  for (const Case& c : cases) {
    Lists s;
    s.plineProc(rectangle(c.closed, c.repeat));
    ASSERT_EQ(s.lists.size(), 1u) << c.name;
    EXPECT_EQ(s.lists[0].closed, c.polygon) << c.name;
    EXPECT_EQ(s.lists[0].pts.size(), c.count) << c.name;
    EXPECT_TRUE(s.lists[0].pts[0].isEqualTo(OdGePoint3d(0, 0, 0))) << c.name;
  }
}

TEST(Simplifier, BulgedSegmentsAreArcsBetweenTheirVertices) {
  Lists s;
  OdGiFixedDeviation dev(1e-6);
  s.setDeviation(&dev);
  OdGiPolylineData p;
  p.points = {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 3)};
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. Over the chord
  // from (0,0) to (2,0) that is radius 1 about (1,0), running counter-clockwise through (1,-1).
  p.bulges = {1.0, 0.0, 0.0};  // a half circle below the chord, then a line
  s.plineProc(p);
  ASSERT_EQ(s.lists.size(), 1u);
  const auto& pts = s.lists[0].pts;
  EXPECT_GT(pts.size(), 100u);
  EXPECT_TRUE(pts.first().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(pts.last().isEqualTo(OdGePoint3d(2, 3, 0)));
  double lowest = 0;
  for (const OdGePoint3d& q : pts) lowest = std::min(lowest, q.y);
  EXPECT_NEAR(lowest, -1.0, 1e-5);
}

TEST(Simplifier, PolylineWithNormalAndElevationLandsInItsPlane) {
  Lists s;
  OdGiPolylineData p;
  p.points = {OdGePoint2d(1, 0), OdGePoint2d(2, 0)};
  // The plane's axes follow from the normal alone. For a normal this close to the Z axis the x
  // axis is Y cross N, here (-1,0,0), and the y axis stays (0,1,0). The elevation is measured
  // along the normal, so 5 becomes z = -5.
  p.normalVector = OdGeVector3d(0, 0, -1);
  p.elevationValue = 5;
  s.plineProc(p);
  ASSERT_EQ(s.lists.size(), 1u);
  // OCS of -Z: x axis is -X, so (1,0) lies at x = -1, and z = -5.
  EXPECT_TRUE(s.lists[0].pts[0].isEqualTo(OdGePoint3d(-1, 0, -5)));
}

TEST(Simplifier, ArcThroughThreePointsPassesThroughTheMiddlePoint) {
  Lists s;
  OdGiFixedDeviation dev(1e-4);
  s.setDeviation(&dev);
  // The points lie on the circle of radius 3 about the origin, at 0, 90 and 270 degrees. The short
  // way from a to c is a quarter turn clockwise, which would miss b.
  OdGePoint3d a(3, 0, 0), b(0, 3, 0), c(0, -3, 0);  // three quarters of a turn, counter-clockwise
  s.circArcProc(a, b, c);
  ASSERT_EQ(s.lists.size(), 1u);
  const auto& pts = s.lists[0].pts;
  EXPECT_TRUE(pts.first().isEqualTo(a));
  EXPECT_TRUE(pts.last().isEqualTo(c, OdGeTol(1e-9)));
  // No vertex has to fall exactly on b, so the nearest one is measured. At this deviation the
  // vertices are about 0.05 apart.
  double best = 1e9;
  for (const OdGePoint3d& p : pts) best = std::min(best, p.distanceTo(b));
  EXPECT_LT(best, 0.02);
  // Never through (-3, 0)'s mirror (3 quarters ccw passes (-3,0)); never near (0,-3) early.
  bool passesLeft = false;
  for (const OdGePoint3d& p : pts) passesLeft |= p.distanceTo(OdGePoint3d(-3, 0, 0)) < 0.05;
  EXPECT_TRUE(passesLeft);
  // Collinear points degrade to their polyline.
  Lists line;
  // Three points on a line have no circle through them. The middle point is kept, so the list has
  // three points rather than two.
  line.circArcProc(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0));
  ASSERT_EQ(line.lists.size(), 1u);
  EXPECT_EQ(line.lists[0].pts.size(), 3u);
}

TEST(Simplifier, NurbsEndsAndSamplesMatchExactEvaluation) {
  Lists s;
  // Above the floor of the sampler (1e-5 of the curve's size), so the deviation is what counts.
  OdGiFixedDeviation dev(1e-4);
  s.setDeviation(&dev);
  // The cosine of 45 degrees as the middle weight makes this quadratic an exact quarter circle of
  // radius 2; with equal weights it would be a parabola.
  double w = std::sqrt(0.5);
  OdGeNurbCurve3d quarter(2, OdGeDoubleArray{0, 0, 0, 1, 1, 1},
                          OdGePoint3dArray{OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0)},
                          OdGeDoubleArray{1, w, 1});
  s.nurbsProc(quarter);
  ASSERT_EQ(s.lists.size(), 1u);
  const auto& pts = s.lists[0].pts;
  EXPECT_TRUE(pts.first().isEqualTo(OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(pts.last().isEqualTo(OdGePoint3d(0, 2, 0), OdGeTol(1e-12)));
  // Two separate checks: the samples must lie on the curve to rounding error, and the chords
  // between them may cut inside it by less than the deviation. The middle of a chord is where it
  // is farthest from the arc.
  for (const OdGePoint3d& p : pts) EXPECT_NEAR(p.asVector().length(), 2.0, 1e-12);
  for (unsigned i = 1; i < pts.size(); ++i) {
    OdGePoint3d m = pts[i - 1] + (pts[i] - pts[i - 1]) * 0.5;
    EXPECT_LT(2.0 - m.asVector().length(), 1e-4);
  }
}

TEST(Simplifier, EllipseArcEndPointsAndFullEllipseClosure) {
  Lists s;
  // The parameter runs from 0 to pi, so this half goes from (4,0) over the positive y side to
  // (-4,0). The full ellipse below is given without angles.
  OdGeEllipArc3d half(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 4, 2, 0, OdaPI);
  s.ellipArcProc(half);
  OdGeEllipArc3d full(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 4, 2);
  s.ellipArcProc(full);
  ASSERT_EQ(s.lists.size(), 2u);
  EXPECT_TRUE(s.lists[0].pts.first().isEqualTo(OdGePoint3d(4, 0, 0)));
  EXPECT_TRUE(s.lists[0].pts.last().isEqualTo(OdGePoint3d(-4, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(s.lists[1].pts.first().isEqualTo(s.lists[1].pts.last(), OdGeTol(1e-9)));
  EXPECT_GE(s.lists[1].pts.size(), 65u);
}

TEST(Simplifier, ShellFacesMeshQuadsAndPoints) {
  Lists s;
  OdGePoint3d v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The face list is a run of counts, each followed by that many vertex indices. These eight
  // numbers are two triangles sharing the edge between vertices 0 and 2.
  std::int32_t faces[] = {3, 0, 1, 2, 3, 0, 2, 3};
  // Without fill (no draw context asks for it) shells and meshes are wireframes: each face an
  // outline, a mesh its rows and columns.
  s.shellProc(4, v, 8, faces);
  ASSERT_EQ(s.lists.size(), 2u);
  for (const auto& l : s.lists) {
    EXPECT_FALSE(l.closed);
    EXPECT_EQ(l.pts.size(), 4u);
    EXPECT_TRUE(l.pts.first().isEqualTo(l.pts.last()));
  }
  s.lists.clear();
  s.meshProc(2, 2, v);
  // Two rows and two columns, each a line of its own. A grid of r x c vertices that is open both
  // ways gives r + c lines.
  EXPECT_EQ(s.lists.size(), 4u);
  for (const auto& l : s.lists) EXPECT_FALSE(l.closed);
  s.lists.clear();
  // Each point comes out as a list of one, so a receiver must accept lists without any segment.
  s.polypointProc(3, v);
  ASSERT_EQ(s.lists.size(), 3u);
  EXPECT_EQ(s.lists[0].pts.size(), 1u);
}

TEST(Simplifier, ShellEdgeVisibilityLeavesHiddenEdgesOut) {
  OdGePoint3d v[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::int32_t quad[] = {4, 0, 1, 2, 3};
  // vis[k] belongs to the edge from corner k to the next, the last one leading back to corner 0.
  // The runs are the expected point counts of the drawn pieces: neighbouring visible edges must be
  // joined into one piece, also across corner 0.
  struct Case { const char* name; std::uint8_t vis[4]; std::vector<unsigned> runs; };
  const Case cases[] = {
      {"all shown", {1, 1, 1, 1}, {5}},
      {"first edge hidden", {0, 1, 1, 1}, {4}},          // 1-2-3-0 in one run
      {"last edge hidden", {1, 1, 1, 0}, {4}},           // 0-1-2-3
      {"two opposite edges hidden", {0, 1, 0, 1}, {2, 2}},
      {"run across the first vertex", {1, 0, 1, 1}, {4}},  // 2-3-0-1, not 0-1 and 2-3-0
      {"all hidden", {0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    Lists s;
    OdGiEdgeData edges;
    edges.visibility = c.vis;
    s.shellProc(4, v, 5, quad, &edges);
    std::vector<unsigned> runs;
    unsigned segments = 0;
    for (const auto& l : s.lists) {
      runs.push_back(l.pts.size());
      // A run of n points draws n - 1 edges, so the sum must equal the number of visible flags.
      segments += l.pts.size() - 1;
    }
    unsigned shown = c.vis[0] + c.vis[1] + c.vis[2] + c.vis[3];
    EXPECT_EQ(segments, shown) << c.name;
    // Only the lengths of the runs are compared; the order in which they are put out is left free.
    std::sort(runs.begin(), runs.end());
    std::vector<unsigned> want = c.runs;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(runs, want) << c.name;
    // No drawn segment runs along a hidden edge.
    for (int k = 0; k < 4; ++k) {
      if (c.vis[k]) continue;
      // Each drawn segment is a whole edge of the quad, so comparing midpoints is enough to
      // recognise a hidden one, in whichever direction it was drawn.
      OdGePoint3d mid = v[k] + (v[(k + 1) % 4] - v[k]) * 0.5;
      for (const auto& l : s.lists)
        for (unsigned i = 1; i < l.pts.size(); ++i) {
          OdGePoint3d m = l.pts[i - 1] + (l.pts[i] - l.pts[i - 1]) * 0.5;
          EXPECT_FALSE(m.isEqualTo(mid)) << c.name << " edge " << k;
        }
    }
  }
}

TEST(Simplifier, BadGeometryNeverCrashes) {
  Lists s;
  OdGiFixedDeviation dev(1e-6);
  s.setDeviation(&dev);
  const double nan = std::nan("");
  s.circleProc(OdGePoint3d(nan, 0, 0), 1, OdGeVector3d::kZAxis);
  s.circleProc(OdGePoint3d(0, 0, 0), nan, OdGeVector3d::kZAxis);
  s.circleProc(OdGePoint3d(0, 0, 0), 1e300, OdGeVector3d());
  s.circArcProc(OdGePoint3d(0, 0, 0), 1, OdGeVector3d::kZAxis, OdGeVector3d(), 1e300);
  s.circleProc(OdGePoint3d(0, 0, 0), 0, OdGeVector3d::kZAxis);  // a dot
  s.ellipArcProc(OdGeEllipArc3d(OdGePoint3d(), OdGeVector3d(), OdGeVector3d(), 0, 0, 0, nan));
  // A face of five corners naming vertices 900 and -7 where only three exist, then a face
  // announcing a million corners with nothing behind it. The second call below passes a length of
  // 2, which ends inside the first face.
  std::int32_t badFaces[] = {5, 0, 1, 900, -7, 2, 1000000};
  OdGePoint3d v[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  s.shellProc(3, v, 7, badFaces);
  s.shellProc(3, v, 2, badFaces);
  // Lists stores whatever it is given, so putting out two billion dots one by one would run out of
  // memory before the test ended.
  s.rowOfDotsProc(2000000000, OdGePoint3d(), OdGeVector3d(1, 0, 0));
  OdGiPolylineData empty;
  s.plineProc(empty);
  OdGiPolylineData one;
  one.points = {OdGePoint2d(1, 1)};
  // With a single vertex there is no segment to draw and nothing for the closing side to join.
  one.closed = true;
  s.plineProc(one);
  // Two equal points give the line no direction.
  s.xlineProc(OdGePoint3d(), OdGePoint3d());
  // A NaN x fails both halves of the condition, so the NaN centre and radius above must not reach
  // the output. Huge values are let through because of the 1e300 radii.
  for (const auto& l : s.lists)
    for (const OdGePoint3d& p : l.pts) EXPECT_TRUE(std::isfinite(p.x) || p.x > 1e299);
  SUCCEED();
}

TEST(Simplifier, InfiniteLinesAreCutToTheFrame) {
  Lists s;
  s.setInfiniteLineFrame(OdGeExtents3d(OdGePoint3d(0, 0, -1), OdGePoint3d(10, 10, 1)));
  // The second point only gives the direction. The xline runs both ways and is cut at x = 0 and x
  // = 10, while the ray keeps its start at (5,5) and is cut only at y = 10. A line that misses the
  // frame gives no list at all, hence two lists for three calls.
  s.xlineProc(OdGePoint3d(5, 5, 0), OdGePoint3d(6, 5, 0));
  s.rayProc(OdGePoint3d(5, 5, 0), OdGePoint3d(5, 6, 0));
  s.xlineProc(OdGePoint3d(50, 50, 0), OdGePoint3d(51, 50, 0));  // outside
  ASSERT_EQ(s.lists.size(), 2u);
  EXPECT_TRUE(s.lists[0].pts[0].isEqualTo(OdGePoint3d(0, 5, 0)));
  EXPECT_TRUE(s.lists[0].pts[1].isEqualTo(OdGePoint3d(10, 5, 0)));
  EXPECT_TRUE(s.lists[1].pts[0].isEqualTo(OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(s.lists[1].pts[1].isEqualTo(OdGePoint3d(5, 10, 0)));
}

// Points prepared ahead are taken only for the polyline they are in scope for, drawn whole with
// the transform and deviation they were made with; in every other case the polyline is
// tessellated as usual. Prepared points that differ from the real ones show which was taken.
TEST(Simplifier, PreparedPolylinePointsAreTakenOnlyWhereTheyFit) {
  OdGiPolylineData p;
  p.points = {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 3)};
  p.bulges = {0.7, -0.4, 0.0};
  const OdGeMatrix3d scaled = OdGeMatrix3d::scaling(2.0) * OdGeMatrix3d::translation(OdGeVector3d(1, 1, 0));
  OdGeMatrix3d nudged = scaled;
  // The entry is 2, the shift of 1 after scaling. A change of 1e-12 is lost in any usual point
  // tolerance but not in a double, so the transforms have to be compared exactly.
  nudged.entry[0][3] += 1e-12;
  // Equal contents at another address: prepared points belong to the polyline object, not to its
  // values.
  const OdGiPolylineData other = p;
  struct Case {
    const char* name;
    const OdGiPolyline* drawn;
    // A null matrix means no transform, and that is a distinct state: null matches only null.
    const OdGeMatrix3d* preparedWith;
    const OdGeMatrix3d* drawnWith;
    double preparedDeviation;
    unsigned fromIndex;
    bool taken;
  };
  const Case cases[] = {
      {"the same polyline, transform and deviation", &p, &scaled, &scaled, 1e-3, 0, true},
      {"neither transformed", &p, nullptr, nullptr, 1e-3, 0, true},
      {"another polyline of equal contents", &other, &scaled, &scaled, 1e-3, 0, false},
      {"a transform one bit away", &p, &scaled, &nudged, 1e-3, 0, false},
      {"prepared untransformed, drawn transformed", &p, nullptr, &scaled, 1e-3, 0, false},
      {"prepared transformed, drawn untransformed", &p, &scaled, nullptr, 1e-3, 0, false},
      {"another deviation", &p, &scaled, &scaled, 2e-3, 0, false},
      {"part of the polyline", &p, &scaled, &scaled, 1e-3, 1, false},
  };
  OdGiFixedDeviation dev(1e-3);
  for (const Case& c : cases) {
    Lists fresh;
    fresh.setDeviation(&dev);
    // The reference: the same draw with nothing prepared in scope.
    fresh.plineProc(*c.drawn, c.drawnWith, c.fromIndex);
    OdGiPolylinePoints ahead;
    // The points are always prepared from the whole of p, whatever the case then draws.
    OdGiGeometrySimplifier::tessellatePolyline(p, c.preparedWith, c.preparedDeviation, ahead);
    ahead.points.append(OdGePoint3d(99, 99, 0));  // marks the prepared list
    Lists s;
    s.setDeviation(&dev);
    {
      // The prepared points are on offer only while this object lives, so the draw has to happen
      // inside the block.
      OdGiPolylinePointsInScope scope(p, &ahead);
      s.plineProc(*c.drawn, c.drawnWith, c.fromIndex);
    }
    ASSERT_EQ(s.lists.size(), 1u) << c.name;
    ASSERT_EQ(fresh.lists.size(), 1u) << c.name;
    if (c.taken) {
      // The one extra point is the marker, which the polyline's own tessellation could not
      // produce.
      EXPECT_EQ(s.lists[0].pts.size(), fresh.lists[0].pts.size() + 1) << c.name;
      EXPECT_TRUE(s.lists[0].pts.last().isEqualTo(OdGePoint3d(99, 99, 0))) << c.name;
    } else {
      EXPECT_TRUE(samePoints(s.lists[0].pts, fresh.lists[0].pts)) << c.name;
    }
    // Out of scope the polyline is tessellated as usual again.
    Lists after;
    // Drawn without the scope, so the marker must be gone: nothing prepared may outlive its block.
    after.setDeviation(&dev);
    after.plineProc(p, c.preparedWith);
    ASSERT_EQ(after.lists.size(), 1u) << c.name;
    EXPECT_FALSE(after.lists[0].pts.last().isEqualTo(OdGePoint3d(99, 99, 0))) << c.name;
  }
  // Prepared whole at the simplifier's own deviation, the points are those it makes itself.
  Lists s;
  s.setDeviation(&dev);
  s.plineProc(p, &scaled);
  OdGiPolylinePoints ahead;
  OdGiGeometrySimplifier::tessellatePolyline(p, &scaled, 1e-3, ahead);
  ASSERT_EQ(s.lists.size(), 1u);
  EXPECT_TRUE(samePoints(s.lists[0].pts, ahead.points));
  // A closed polyline's prepared points go out as a closed list, as its own tessellation does;
  // an open one's as an open list.
  for (const bool closed : {true, false}) {
    // The rectangle needs a name, because the scope and the draw must refer to the same object for
    // the points to be taken.
    const OdGiPolylineData r = rectangle(closed, false);
    Lists own, taken;
    own.setDeviation(&dev);
    taken.setDeviation(&dev);
    own.plineProc(r, &scaled);
    OdGiPolylinePoints prepared;
    OdGiGeometrySimplifier::tessellatePolyline(r, &scaled, 1e-3, prepared);
    {
      OdGiPolylinePointsInScope scope(r, &prepared);
      taken.plineProc(r, &scaled);
    }
    ASSERT_EQ(own.lists.size(), 1u);
    ASSERT_EQ(taken.lists.size(), 1u);
    // The prepared list carries its points, but the receiver must still get the right call:
    // polygonOut for the closed rectangle and polylineOut for the open one.
    EXPECT_EQ(taken.lists[0].closed, closed);
    EXPECT_EQ(own.lists[0].closed, closed);
    EXPECT_TRUE(samePoints(taken.lists[0].pts, own.lists[0].pts));
  }
}
