/*
 * Draws lines, arcs, circles, ellipses, polylines and points and checks the records they leave in
 * the display list. A primitive first passes the size and repeat checks, then grows the extents
 * and is filed in the current colour group, and the tests probe these stages one at a time.
 * Prepared gives a translator that is ready to draw, with an optional tolerance, while a bare
 * TRANS_BASE2 is used where a view or colour group must be lacking. Several globals are changed on
 * the way and put back by the test that changed them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Log.h"
#include "PenState.h"
#include "TestSupport.h"

namespace {
const OdString kCont = L"CONTINUOUS";

int line(TRANS_BASE2& t, double x1, double y1, double x2, double y2) {
  return t.DrawLine(kCont, 1, 0, PointXY{x1, y1}, PointXY{x2, y2}, 1.0, 0.25);
}

// Adds up the lines in the views' own layers. Lines inside a view's groups are not counted.
size_t lineCount(const TRANS_BASE2& t) {
  size_t n = 0;
  for (const auto& v : t.m_views)
    for (const auto& l : v.layers)
      for (const auto& g : l.colorGroups) n += g.lines.size();
  return n;
}
}  // namespace

TEST(DrawLine, DropRules) {
  // The steps run in order on one translator, and expectedTotal is the running count, so a step
  // depends on the ones before it.
  struct Step {
    double x1, y1, x2, y2;
    size_t expectedTotal;
    const char* why;
  };
  const Step steps[] = {
      {0, 0, 0.00005, 0, 0, "shorter than the tolerance: dropped"},
      {0, 0, 0.001, 0, 1, "longer than the tolerance: kept"},
      {0, 0, 0.001, 0, 1, "same line again: dropped"},
      {0.001, 0, 0, 0, 2, "the same line drawn back: kept"},
      {0, 0, 0.00102, 0, 2, "within the tolerance of a recent line: dropped"},
  };
  Prepared<> t;
  for (const Step& s : steps) {
    line(t, s.x1, s.y1, s.x2, s.y2);
    EXPECT_EQ(lineCount(t), s.expectedTotal) << s.why;
  }
}

TEST(DrawLine, RingRemembersTheLastFiveLines) {
  Prepared<> t;
  // Six equal lines leave one record, because a repeat is found in the ring and dropped.
  for (int i = 0; i < 6; ++i) line(t, 0, 0, 1, 1);
  EXPECT_EQ(lineCount(t), 1u);
  // These five have different y values, from 10 to 50, so they are all kept and fill the ring.
  // With the first line and its later return that makes 1 + 5 + 1 = 7.
  for (int i = 1; i <= 5; ++i) line(t, 0, i * 10, 1, i * 10);
  line(t, 0, 0, 1, 1);  // pushed out of the ring by five others
  EXPECT_EQ(lineCount(t), 7u);
}

TEST(DrawLine, RepeatOnAnotherLayerIsDroppedToo) {
  Prepared<> t;
  line(t, 0, 0, 1, 1);
  t.SetCurrentLayerName(L"Other");
  // The repeat check looks at the end points and not at the layer, so changing the layer does not
  // let the line through.
  line(t, 0, 0, 1, 1);
  EXPECT_EQ(lineCount(t), 1u);
}

TEST(DrawLine, RecordCarriesPenIdentityAndSpace) {
  Prepared<> t;
  t.SetObjectHandle("1F");
  t.SetBlockHandle("2A");
  t.SetObjectClassName("AcDbLine");
  ASSERT_EQ(t.AddSpaceFrame(1, 1.0, 0, 0, 1, 1), 0);
  ASSERT_EQ(t.SetCurrentSpace(1), 1);
  g_ContinuousEntity = 1;
  g_LineWeights.clear();
  t.DrawLine(L"DASHED", 0, 1, PointXY{0, 0}, PointXY{5, 5}, 2.5, 0.35);
  // The flag is global, so it is put back right after the draw, before an ASSERT can leave the
  // test early.
  g_ContinuousEntity = 0;
  const LineRecord& r = onlyGroup(t).lines.at(0);
  EXPECT_EQ(r.kind, kLineKind);
  EXPECT_TRUE(r.lineTypeName == L"DASHED");
  EXPECT_EQ(r.continuous, 0);
  EXPECT_EQ(r.lineTypeScale, 2.5);
  EXPECT_EQ(r.width, 0.35);
  EXPECT_EQ(r.fixedWidth, 1);
  EXPECT_EQ(r.space, 1);
  EXPECT_EQ(r.objectHandle, "1F");
  EXPECT_EQ(r.blockHandle, "2A");
  EXPECT_EQ(r.className, "AcDbLine");
  EXPECT_EQ(r.drawableFlag, 1);
  ASSERT_EQ(g_LineWeights.size(), 1u);
  EXPECT_EQ(g_LineWeights[0].space, 1);
}

TEST(DrawArc, AnglesAreNormalised) {
  // A start above the end is lowered by a full turn: 350 to 10 becomes -10 to 10. If both angles
  // are negative, both are raised: -30 to -10 becomes 330 to 350. From -90 to 0 stays as it is,
  // because its end is not negative.
  struct Case {
    double a0, a1, s, e;
  } cases[] = {{350, 10, -10, 10}, {-90, 0, -90, 0}, {30, 60, 30, 60}, {-30, -10, 330, 350}};
  for (const Case& c : cases) {
    Prepared<> t;
    t.DrawArc(kCont, 1, 0, PointXY{0, 0}, 5, c.a0, c.a1, 1, 0);
    const ArcRecord& a = onlyGroup(t).arcs.at(0);
    EXPECT_DOUBLE_EQ(a.startAngle, c.s) << c.a0 << " " << c.a1;
    EXPECT_DOUBLE_EQ(a.endAngle, c.e) << c.a0 << " " << c.a1;
  }
}

TEST(DrawArc, InsignificantRadiusIsDropped) {
  Prepared<> t(0.5);
  t.DrawArc(kCont, 1, 0, PointXY{0, 0}, 0.4, 0, 90, 1, 0);
  // The radius 0.4 is below the tolerance 0.5, and the arc is dropped before a layer is created
  // for it.
  EXPECT_TRUE(t.m_views[0].layers.empty());
}

TEST(DrawCircle, RadiusExactlyTheToleranceGrowsExtentsButMakesNoRecord) {
  Prepared<> t(0.5);
  // The radius equals the tolerance. The extents still grow to 10 + 0.5 and 10 - 0.5, and a colour
  // group exists afterwards, but it holds no ellipse.
  t.DrawCircle(0, kCont, 1, 0, PointXY{10, 10}, 0.5, 1, 0);
  EXPECT_TRUE(onlyGroup(t).ellipses.empty());
  EXPECT_DOUBLE_EQ(t.m_extentsBox.maxCorner.x, 10.5);
  EXPECT_DOUBLE_EQ(t.m_extentsBox.minCorner.y, 9.5);
  t.DrawCircle(1, kCont, 1, 0, PointXY{10, 10}, 0.6, 1, 0);
  ASSERT_EQ(onlyGroup(t).ellipses.size(), 1u);
  EXPECT_EQ(onlyGroup(t).ellipses[0].kind, kCircleKind);
  EXPECT_EQ(onlyGroup(t).ellipses[0].filled, 1);
  // Below the tolerance nothing at all happens.
  Prepared<> u(0.5);
  u.DrawCircle(0, kCont, 1, 0, PointXY{100, 100}, 0.4, 1, 0);
  EXPECT_NE(u.m_extentsBox.maxCorner.x, 100.4);
}

TEST(DrawEllipse, KeptOrApproximated) {
  Prepared<WriterLike> w(0.01);
  // The angle goes in as radians, atan(1) being a quarter of pi, and is stored in degrees as 45.
  // WriterLike keeps the ellipse as a record of its own.
  w.DrawEllipse(kCont, 1, 0, PointXY{0, 0}, 4, 2, 0, 0, std::atan(1.0), 1, 0);
  ASSERT_EQ(onlyGroup(w).ellipses.size(), 1u);
  const EllipseRecord& e = onlyGroup(w).ellipses[0];
  EXPECT_EQ(e.kind, kEllipseKind);
  EXPECT_NEAR(e.rotation, 45.0, 1e-4);
  EXPECT_EQ(e.yRadius, 2);

  Prepared<> base(0.01);
  // The plain base turns the same ellipse into a closed path of 64 points, which starts at the end
  // of the x radius, (4, 0).
  base.DrawEllipse(kCont, 1, 0, PointXY{0, 0}, 4, 2, 0, 0, 0, 1, 0);
  const PathRecord& p = onlyGroup(base).paths.at(0);
  EXPECT_EQ(p.pointCount, 64);
  EXPECT_EQ(p.closed, 1);
  EXPECT_NEAR(p.points[0].x, 4, 1e-9);

  Prepared<WriterLike> tiny(0.01);
  // One radius under the tolerance is enough to drop the ellipse, even though the other is 4.
  tiny.DrawEllipse(kCont, 1, 0, PointXY{0, 0}, 4, 0.001, 0, 0, 0, 1, 0);
  EXPECT_TRUE(tiny.m_views[0].layers.empty());
}

TEST(DrawPolyline, ClosedThinnedAndFiled) {
  // A path whose last point equals its first counts as closed with four points, but not with
  // three. In the filled case 0.00005 and 0.00007 both lie within the tolerance of the first
  // point, so only the two ends remain.
  struct Case {
    std::vector<PointXY> points;
    unsigned char filled;
    unsigned char closed;
    int kept;
  } cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0, 1, 4},
      {{{0, 0}, {1, 0}, {0, 0}}, 0, 0, 3},
      {{{0, 0}, {0.00005, 0}}, 0, 0, 2},                 // the last point is always kept
      {{{0, 0}, {0.00005, 0}, {0.00007, 0}, {5, 5}}, 1, 0, 2},
  };
  for (const Case& c : cases) {
    Prepared<> t;
    CaptureStdout out;
    t.DrawPolyline(c.points, c.filled, 1, kCont, 1, 1, 0.5, 0);
    out.Finish();
    const ColorGroupRecord& g = onlyGroup(t);
    // The filled flag decides the list: fills and open outlines are stored apart in the colour
    // group.
    const auto& list = c.filled ? g.fills : g.paths;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].closed, c.closed);
    EXPECT_EQ(list[0].pointCount, c.kept);
    EXPECT_EQ(list[0].contourType, 1);
    EXPECT_EQ(list[0].boundsValid, 1);
  }
}

// A path is moved into the display list, not copied; what the writers read of it (points,
// count, bounds, centre) must be what a stored copy has, whatever points were thinned away.
TEST(DrawPolyline, StoredRecordIsWhatACopyWouldBe) {
  Prepared<> t;
  // Two points are thinned away, (0.00003, 0) and (4, 0.00002), which leaves four. The last point
  // is just as close to its neighbour but is kept, so the largest x is 4.00001.
  t.DrawPolyline({{0, 0}, {0.00003, 0}, {4, 0}, {4, 0.00002}, {4, 3}, {4.00001, 3}}, 0, 0, kCont, 1, 1, 0, 0);
  t.DrawPolyline({{-2, 5}, {-2, 5.00004}}, 1, 0, kCont, 1, 1, 0, 0);
  const ColorGroupRecord& g = onlyGroup(t);
  ASSERT_EQ(g.paths.size(), 1u);
  ASSERT_EQ(g.fills.size(), 1u);
  for (const PathRecord* stored : {&g.paths[0], &g.fills[0]}) {
    const PathRecord copy = *stored;
    EXPECT_EQ(stored->pointCount, int32_t(stored->points.size()));
    ASSERT_EQ(copy.points.size(), stored->points.size());
    for (size_t i = 0; i < copy.points.size(); ++i) {
      EXPECT_EQ(copy.points[i].x, stored->points[i].x);
      EXPECT_EQ(copy.points[i].y, stored->points[i].y);
    }
    EXPECT_EQ(stored->boundsValid, 1);
    EXPECT_EQ(copy.bounds.minX, stored->bounds.minX);
    EXPECT_EQ(copy.bounds.minY, stored->bounds.minY);
    EXPECT_EQ(copy.bounds.maxX, stored->bounds.maxX);
    EXPECT_EQ(copy.bounds.maxY, stored->bounds.maxY);
    EXPECT_EQ(copy.centre.x, stored->centre.x);
    EXPECT_EQ(copy.centre.y, stored->centre.y);
  }
  // The thinned path keeps its corners and its last point; the two-point one keeps both points.
  EXPECT_EQ(g.paths[0].points.size(), 4u);
  EXPECT_EQ(g.paths[0].bounds.maxX, 4.00001);
  EXPECT_EQ(g.fills[0].points.size(), 2u);
  EXPECT_EQ(g.fills[0].bounds.maxY, 5.00004);
}

// The running boxes a path leaves are those of its points offered one by one in order (each
// point within the box's tolerance leaves it as it is), whatever path came before.
TEST(DrawPolyline, ExtentsAreThoseOfItsPointsInOrder) {
  // Steps are given as fractions or multiples of this tolerance, so the cases stay just inside or
  // outside it if its value changes.
  const double nan = std::nan(""), inf = HUGE_VAL, tol = OdGeContext::gTol.equalPoint();
  const std::vector<std::vector<PointXY>> paths[] = {
      {{{0, 0}, {10, 0}, {10, 5}}},                                   // the first path sets the boxes
      {{{0, 0}, {10, 5}}, {{2, 1}, {8, 1}, {8, 4}}},                  // inside: nothing changes
      {{{0, 0}, {10, 5}}, {{2, 1}, {12, 1}, {3, -4}}},                // partly outside
      {{{0, 0}, {10, 5}}, {{10 + tol / 2, 5}, {4, 5 + tol / 4}}},     // outside by less than the tolerance
      {{{0, 0}, {10, 5}}, {{10 + tol / 2, 1}, {10 + tol * 3, 2}, {10 + tol * 1.5, 2}}},
      {{{0, 0}, {10, 5}}, {{nan, 1}, {20, inf}, {2, 3}, {-inf, -inf}}},  // only finite points count
      {{{nan, nan}, {inf, 0}}, {{3, 3}, {4, 4}}},                     // nothing finite: the next one sets them
      {{{1, 1}, {2, 2}}, {{1, 1}, {1.00003, 1}, {30, 1.00001}, {30.00002, 1}}},  // repeats thinned away count
  };
  for (const double scale : {1.0, 0.3}) {
    for (const auto& sequence : paths) {
      // One translator draws the paths and the other gets the same points one by one through
      // UpdateExtents. Their boxes must agree exactly, so the comparison uses EXPECT_EQ without a
      // margin.
      Prepared<> t, expected;
      t.m_drawingScale = expected.m_drawingScale = scale;
      for (const auto& path : sequence) {
        t.DrawPolyline(path, 0, 0, kCont, 1, 1, 0, 0);
        // DrawPolyline takes unscaled points and applies the drawing scale itself, while
        // UpdateExtents expects them already scaled.
        for (const PointXY& q : path) expected.UpdateExtents(1, q.x * scale, q.y * scale);
      }
      // The reset flags are compared as well, because after a path with no finite point the next
      // path must still be the one that sets the boxes.
      EXPECT_EQ(t.m_viewBoxReset, expected.m_viewBoxReset);
      EXPECT_EQ(t.m_extentsReset, expected.m_extentsReset);
      for (const auto& [got, want] : {std::pair{&t.m_viewBox, &expected.m_viewBox},
                                      std::pair{&t.m_extentsBox, &expected.m_extentsBox}}) {
        EXPECT_EQ(got->minCorner.x, want->minCorner.x);
        EXPECT_EQ(got->minCorner.y, want->minCorner.y);
        EXPECT_EQ(got->maxCorner.x, want->maxCorner.x);
        EXPECT_EQ(got->maxCorner.y, want->maxCorner.y);
      }
    }
  }
  // A path of a line without ends leaves the boxes alone.
  Prepared<> t;
  t.DrawPolyline({{0, 0}, {1, 1}}, 0, 0, kCont, 1, 1, 0, 0);
  t.BeginInfiniteLine(PointXY{0, 0}, PointXY{1, 0}, false);
  // Drawn between the begin and end calls, so neither 50 nor -50 reaches the boxes. They keep the
  // values of the first path.
  t.DrawPolyline({{-50, -50}, {50, 50}}, 0, 0, kCont, 1, 1, 0, 0);
  t.EndInfiniteLine();
  EXPECT_EQ(t.m_extentsBox.maxCorner.x, 1);
  EXPECT_EQ(t.m_viewBox.minCorner.y, 0);
}

TEST(DrawPolyline, TraceLineAndViewportFrame) {
  Prepared<> t;
  t.SetObjectHandle("AB");
  t.SetObjectClassName("AcDbViewport");
  // The trace line is written in verbose runs only.
  {
    Prepared<> q;
    q.SetObjectHandle("AB");
    CaptureStdout quiet;
    // Relies on gVerbose being off when the test starts.
    q.DrawPolyline({{2, 3}, {12, 3}, {12, 9}, {2, 9}, {2, 3}}, 0, 0, kCont, 1, 1, 0.5, 0);
    EXPECT_EQ(quiet.Finish(), "");
  }
  const bool verbose = gVerbose;
  gVerbose = true;
  CaptureStdout out;
  t.DrawPolyline({{2, 3}, {12, 3}, {12, 9}, {2, 9}, {2, 3}}, 0, 0, kCont, 1, 1, 0.5, 0);
  EXPECT_EQ(out.Finish(), "AB:   0.5  0  0\n");
  // Put back before the ASSERT below, which would leave the test on failure and keep verbose
  // output on for later tests.
  gVerbose = verbose;
  // The five points form a rectangle, drawn under the class name AcDbViewport, and its opposite
  // corners (2, 3) and (12, 9) are remembered as a frame.
  ASSERT_EQ(t.m_viewportFrames.size(), 1u);
  EXPECT_EQ(t.m_viewportFrames[0].minCorner.x, 2);
  EXPECT_EQ(t.m_viewportFrames[0].maxCorner.y, 9);
}

TEST(DrawPolyline, CarriesAreaAndHyperlink) {
  Prepared<> t;
  t.SetListArea(1);
  // The area belongs to the handle 0xAB. The path drawn under the handle text "ab" gets it, so a
  // lower case handle still matches.
  t.SetCurrentArea(0xAB, 12.5);
  t.SetObjectHandle("ab");
  t.SetHyperlink(L"http://x/\u00e9", L"");
  CaptureStdout out;
  t.DrawPolyline({{0, 0}, {1, 0}, {1, 1}}, 0, 0, kCont, 1, 1, 0, 0);
  out.Finish();
  const PathRecord& p = onlyGroup(t).paths.at(0);
  EXPECT_EQ(p.area, 12.5);
  EXPECT_EQ(p.hyperlink, "http://x/\\u00E9");
}

TEST(Primitives, WithoutColourGroupTheyAreDroppedNotCrashing) {
  // Room-node layer first after a group opened: no colour group exists to file into.
  TRANS_BASE2 t;
  // A bare translator has no tolerance or view prepared, so the test sets what it needs by hand.
  t.m_tolerance = 0.0001;
  t.DefineView(L"Model", kModelSpaceView);
  t.BeginGroup(L"Blk");
  t.SetCurrentLayerName(L"NODE_Room1");
  CaptureStdout out;
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 1}, 1, 0);
  t.DrawArc(kCont, 1, 0, PointXY{0, 0}, 1, 0, 90, 1, 0);
  t.DrawCircle(0, kCont, 1, 0, PointXY{0, 0}, 1, 1, 0);
  t.DrawEllipse(kCont, 1, 0, PointXY{0, 0}, 2, 1, 0, 0, 0, 1, 0);
  t.DrawPolyline({{0, 0}, {1, 0}}, 0, 0, kCont, 1, 1, 0, 0);
  t.DrawPoint(1, 1);
  t.DrawImage("x.png", 10, 10, {}, 0, PointXY{0, 0}, PointXY{1, 1}, 0);
  out.Finish();
  EXPECT_TRUE(t.m_views[0].groups.front().layers.empty());
  // And with no view at all.
  TRANS_BASE2 none;
  none.m_tolerance = 0.0001;
  none.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 1}, 1, 0);
  EXPECT_TRUE(none.m_views.empty());
}

TEST(Primitives, ReselectingAnOlderViewFilesIntoIt) {
  Prepared<> t;
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 1}, 1, 0);
  t.DefineView(L"Paper", kPaperSpaceView);
  t.SetCurrentLayerName(L"Walls");
  t.DrawLine(kCont, 1, 0, PointXY{0, 5}, PointXY{1, 5}, 1, 0);
  // A known view name selects the existing view again instead of adding another. The three lines
  // have their own y values, so the repeat check does not drop one of them.
  t.DefineView(L"Model", kModelSpaceView);  // same layer and colour as last time
  t.DrawLine(kCont, 1, 0, PointXY{0, 9}, PointXY{1, 9}, 1, 0);
  EXPECT_EQ(t.m_views[0].layers.front().colorGroups.front().lines.size(), 2u);
  EXPECT_EQ(t.m_views[1].layers.front().colorGroups.front().lines.size(), 1u);
}

TEST(Primitives, PointsAndRoomLabels) {
  Prepared<> t;
  t.DrawPoint(3, 4);
  ASSERT_EQ(onlyGroup(t).points.size(), 1u);
  EXPECT_EQ(onlyGroup(t).points[0].x, 3);
  // The label list is global and is not cleared here, so the test compares with the size it found.
  size_t before = g_RoomLabels.size();
  RoomLabelRecord r;
  r.text = L"101";
  r.x = r.x2 = 5;
  r.y = r.y2 = 6;
  t.AddRoomLabel(r);
  ASSERT_EQ(g_RoomLabels.size(), before + 1);
  EXPECT_EQ(g_RoomLabels.back().x, 5);
}

TEST(Primitives, FlushWithNothingPendingReturnsZero) {
  Prepared<> t;
  EXPECT_EQ(t.FlushPendingPaths(kCont, 1, 0, 1, 0), 0);
  t.DrawPoint(0, 0);
  // A pending path of two points is stored as a line and not as a path, while the three fill
  // points become one fill. Flushing also empties the pending path points.
  t.m_pendingPathPoints = {{0, 0}, {1, 1}};
  t.m_pendingFillPoints = {{0, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(t.FlushPendingPaths(kCont, 1, 0, 1, 0), 1);
  EXPECT_EQ(onlyGroup(t).lines.size(), 1u);
  EXPECT_EQ(onlyGroup(t).fills.size(), 1u);
  EXPECT_TRUE(t.m_pendingPathPoints.empty());
}
