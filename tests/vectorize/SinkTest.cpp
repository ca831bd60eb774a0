// The geometry sink and its point-list output, against a recording translator.
#include <cmath>

#include "OdGeEllipArc3d.h"
#include "VectorizeSupport.h"

namespace {

// Sink and recorder are joined only by g_CurrentTranslator, so a test can switch to a fresh
// Recorder without building a new sink.
struct SinkTest : testing::Test {
  Recorder t;
  OdGiConveyorGeometryDumperHolder sink = OdGiConveyorGeometryDumper::CreateDumper(new OdGiDumperImpl());
  void SetUp() override {
    resetVectorizerGlobals();
    g_CurrentTranslator = &t;
    // The pen's line type is not among the globals that resetVectorizerGlobals clears.
    ResetPenLineType();
  }
  void TearDown() override { g_CurrentTranslator = nullptr; }
  // Goes straight to the point-list output, past polylineProc, so a test has to set g_PathClosed
  // and the width globals itself.
  void output(const std::vector<OdGePoint3d>& pts) { sink->dumper()->Output(int32_t(pts.size()), pts.data()); }
};

// Gives n points and, with repeatFirst, an exact copy of the first as number n + 1. The copy
// closes the ring without the rounding that a computed angle of 2 pi would bring.
std::vector<OdGePoint3d> circlePoints(int n, double cx, double cy, double r, bool repeatFirst = true) {
  std::vector<OdGePoint3d> pts;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    pts.push_back(OdGePoint3d(cx + r * std::cos(a), cy + r * std::sin(a), 0));
  }
  if (repeatFirst) pts.push_back(pts.front());
  return pts;
}

// Returns the colour index of the first group in the first view that holds a fill, or -1 if none
// does.
int fillColorIndex(const TRANS_BASE2& t) {
  for (const auto& l : t.m_views.at(0).layers)
    for (const auto& g : l.colorGroups)
      if (!g.fills.empty()) return g.colorIndex;
  return -1;
}

}  // namespace

TEST_F(SinkTest, DotsLinesAndFixedWidthPolylines) {
  struct Case {
    std::vector<OdGePoint3d> pts;
    int32_t fixed;
    size_t points, lines, paths;
  };
  // The second case lies about 7.1e-5 apart (0.00005 x sqrt 2), under the 1e-4 limit, and
  // collapses to a dot. The same two points as in the third case give a polyline once the width is
  // fixed.
  const Case cases[] = {
      {{OdGePoint3d(1, 1, 0)}, 0, 1, 0, 0},                          // one point: a dot
      {{OdGePoint3d(1, 1, 0), OdGePoint3d(1.00005, 1.00005, 0)}, 0, 1, 0, 0},  // closer than 1e-4
      {{OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0)}, 0, 0, 1, 0},      // a line
      {{OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0)}, 1, 0, 0, 1},      // fixed width: a polyline
      {{OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0), OdGePoint3d(9, 1, 0)}, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // Records pile up in a translator, so a new one per case keeps the counts separate.
    Recorder r;
    g_CurrentTranslator = &r;
    g_LineWidthFixed = c.fixed;
    g_LineWidth = c.fixed ? 2.0 : 0.25;
    // Path state outlives a call, so each case starts from an open path.
    g_PathClosed = 0;
    output(c.pts);
    Collected got = collect(r);
    EXPECT_EQ(got.points.size(), c.points);
    EXPECT_EQ(got.lines.size(), c.lines);
    EXPECT_EQ(got.paths.size(), c.paths);
    if (c.fixed && !got.paths.empty()) {
      EXPECT_EQ(got.paths[0].fixedWidth, 1);
      EXPECT_EQ(got.paths[0].width, 2.0);
    }
  }
}

TEST_F(SinkTest, ClosedPolylineEndsWithItsFirstPointTwice) {
  const OdGePoint3d pts[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 7, 0), OdGePoint3d(0, 0, 0)};
  // The last point equals the first, and that is how the sink knows the polyline as closed; no
  // flag is passed.
  sink->polylineProc(4, pts);
  EXPECT_EQ(g_PathClosed, 1);
  Collected got = collect(t);
  ASSERT_EQ(got.paths.size(), 1u);
  const auto& p = got.paths[0].points;
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p.back().x, 0);
  // The stored path ends in (0, 0), (0, 0): the closing point of the input and one more copy of
  // it.
  EXPECT_EQ(p[p.size() - 2].x, 0);
  EXPECT_EQ(p[p.size() - 2].y, 0);
  // Out of the output plane the simplifier takes the list.
  const OdGeVector3d tilted(1, 0, 1);
  Recorder r;
  g_CurrentTranslator = &r;
  sink->polylineProc(4, pts, &tilted);
  // The flag was 1 after the first call, so reading 0 proves that the list took the other route.
  EXPECT_EQ(g_PathClosed, 0) << "the simplifier's open output";
}

TEST_F(SinkTest, DroppedFrameTakesExactlyFivePoints) {
  // Five points are what a closed rectangle needs, four corners and the first again. Four and six
  // lie on either side of that count.
  for (int n : {4, 6, 5}) {
    g_DropNextFrame = 1;
    Recorder r;
    g_CurrentTranslator = &r;
    std::vector<OdGePoint3d> pts;
    // A zigzag and not a rectangle, so the number of points alone decides.
    for (int i = 0; i < n; ++i) pts.push_back(OdGePoint3d(i * 3.0, (i % 2) * 4.0, 0));
    output(pts);
    Collected got = collect(r);
    if (n == 5) {
      EXPECT_EQ(got.paths.size(), 0u);
      EXPECT_EQ(g_DropNextFrame, 0);
    } else {
      EXPECT_EQ(got.paths.size(), 1u) << n;
      // A list of another length is drawn and leaves the request pending for a later one.
      EXPECT_EQ(g_DropNextFrame, 1) << n;
    }
  }
}

TEST_F(SinkTest, TessellatedCircleRecognition) {
  struct Case {
    int n;
    double rx, ry;
    bool circle;
  };
  // 19 segments are too few to count as a circle, and radii of 10 and 9 are not round enough even
  // with 64.
  const Case cases[] = {{64, 10, 10, true}, {19, 10, 10, false}, {64, 10, 9, false}};
  for (const Case& c : cases) {
    Recorder r;
    g_CurrentTranslator = &r;
    // Has to be set again in every pass, because Output clears it whether or not it finds a
    // circle.
    g_CircleEntity = 1;
    g_CircleEntityRadius = 10;
    g_LineWidth = 0.25;
    std::vector<OdGePoint3d> pts;
    for (int i = 0; i <= c.n; ++i) {
      double a = 2 * M_PI * i / c.n;
      pts.push_back(OdGePoint3d(5 + c.rx * std::cos(a), 7 + c.ry * std::sin(a), 0));
    }
    output(pts);
    Collected got = collect(r);
    EXPECT_EQ(got.circles.size(), c.circle ? 1u : 0u) << c.n;
    EXPECT_EQ(got.paths.size(), c.circle ? 0u : 1u) << c.n;
    EXPECT_EQ(g_CircleEntity, 0) << "consumed either way";
    if (c.circle) {
      EXPECT_NEAR(got.circles[0].centre.x, 5, 1e-6);
      EXPECT_NEAR(got.circles[0].centre.y, 7, 1e-6);
      // The centre line moves in by half the scaled width: 10 - 0.75 x 0.25 / 2 = 9.90625.
      EXPECT_NEAR(got.circles[0].radius, 10 - 0.75 * 0.25 / 2, 1e-6) << "a stroked ring keeps its stroke inside";
      EXPECT_EQ(got.circles[0].filled, 0);
    }
  }
}

TEST_F(SinkTest, NarrowRingOfTheViewerWriterBecomesAFilledDisc) {
  g_CircleEntity = 1;
  g_CircleEntityRadius = 3;
  g_LineWidth = 4;  // 0.75 x 4 = 3: as wide as the radius
  output(circlePoints(64, 0, 0, 3));
  Collected got = collect(t);
  ASSERT_EQ(got.circles.size(), 1u);
  EXPECT_EQ(got.circles[0].filled, 1);
  // The disc keeps the full radius. The rule for stroked rings would have given 3 - 3 / 2 = 1.5.
  EXPECT_NEAR(got.circles[0].radius, 3, 1e-6);
  EXPECT_EQ(got.circles[0].width, 0);
}

TEST_F(SinkTest, ContrastFillOfTextBoxes) {
  struct Case {
    int background;
    std::vector<OdGePoint3d> quad;
    bool contrast;
  };
  // No edge of this box is parallel to an axis, unlike the upright one, which keeps the current
  // colour on the same background.
  const std::vector<OdGePoint3d> slanted = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 1, 0), OdGePoint3d(11, 6, 0),
                                            OdGePoint3d(1, 5, 0)};
  const std::vector<OdGePoint3d> upright = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0),
                                            OdGePoint3d(0, 5, 0)};
  const Case cases[] = {{0, slanted, true}, {255, slanted, true}, {255, upright, false}};
  for (const Case& c : cases) {
    Recorder r;
    r.SetBackground(c.background);
    g_CurrentTranslator = &r;
    r.SetColor(1);
    g_DrawingText = 1;
    g_FillOn = 1;
    sink->polygonProc(4, c.quad.data());
    g_DrawingText = 0;
    EXPECT_EQ(g_ContrastFill, c.contrast ? 1 : 0);
    const int fill = fillColorIndex(r);
    if (c.contrast) {
      ASSERT_GE(fill, 0);
      // The fill is recorded as a palette index, so the colour itself has to be read from the
      // palette.
      const ColorRGB& rgb = r.m_palette.at(size_t(fill));
      // Contrast means white on a background of 0 and black on 255.
      const int expected = c.background == 0 ? 255 : 0;
      EXPECT_TRUE(rgb.Equals(expected, expected, expected)) << fill;
      EXPECT_EQ(r.GetCurrentColor(), 1) << "the colour before is restored";
    } else {
      EXPECT_EQ(fill, 1);
    }
    // Neither this flag nor g_DrawingText is cleared by resetVectorizerGlobals, so a value left at
    // 1 would reach the next case or test.
    g_ContrastFill = 0;
  }
}

TEST(CircleThroughThreePoints, DegenerateAndRightAngleCases) {
  // Points on one line have no circle through them, and a radius of -1 reports that.
  Circle collinear(OdGePoint2d(0, 0), OdGePoint2d(1, 1), OdGePoint2d(2, 2));
  EXPECT_EQ(collinear.GetRadius(), -1);
  // Two equal points must not lead to a division by zero; only a finite result is demanded.
  Circle coincident(OdGePoint2d(1, 1), OdGePoint2d(1, 1), OdGePoint2d(3, 2));
  EXPECT_TRUE(std::isfinite(coincident.GetRadius()));
  // With a right angle at the middle point the other two span the diameter, so the centre is (1,
  // 1) and the radius sqrt 2.
  Circle right(OdGePoint2d(0, 0), OdGePoint2d(0, 2), OdGePoint2d(2, 2));  // corner at (0, 2)
  EXPECT_NEAR(right.GetRadius(), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(right.GetCenter().x, 1, 1e-12);
  EXPECT_NEAR(right.GetCenter().y, 1, 1e-12);
  // All three points lie 5 away from the origin.
  Circle general(OdGePoint2d(5, 0), OdGePoint2d(0, 5), OdGePoint2d(-3, -4));
  EXPECT_NEAR(general.GetRadius(), 5, 1e-9);
  EXPECT_EQ(Circle().GetRadius(), -1);
}

TEST_F(SinkTest, NativeCirclesArcsAndEllipses) {
  const OdGeVector3d up(0, 0, 1), down(0, 0, -1);
  sink->circleProc(OdGePoint3d(1, 2, 0), 3, down);
  Collected got = collect(t);
  ASSERT_EQ(got.circles.size(), 1u) << "a circle with normal -Z is native too";

  struct ArcCase {
    OdGeVector3d normal;
    double sweep;
    bool circle;
    double start, end;
  };
  // The step to a full circle lies between sweeps of 6.27 and 6.28; 6.27 is still an arc, ending
  // near 359.24 degrees. A normal of -Z reverses the direction, so a quarter turn from 0 is stored
  // as -90 to 0.
  const ArcCase arcs[] = {
      {up, 6.28, true, 0, 0},
      {up, 6.27, false, 0, 6.27 * 57.29578},
      {up, M_PI / 2, false, 0, 90},
      {down, M_PI / 2, false, -90, 0},  // start = a - sweep, end = a
  };
  for (const ArcCase& a : arcs) {
    Recorder r;
    g_CurrentTranslator = &r;
    sink->circArcProc(OdGePoint3d(0, 0, 0), 5, a.normal, OdGeVector3d(1, 0, 0), a.sweep);
    Collected c = collect(r);
    EXPECT_EQ(c.circles.size(), a.circle ? 1u : 0u) << a.sweep;
    // ASSERT leaves the test here if the arc is absent, before arcs[0] is indexed.
    ASSERT_EQ(c.arcs.size(), a.circle ? 0u : 1u) << a.sweep;
    if (!a.circle) {
      EXPECT_NEAR(c.arcs[0].startAngle, a.start, 1e-3);
      EXPECT_NEAR(c.arcs[0].endAngle, a.end, 1e-3);
    }
  }

  Recorder r;
  g_CurrentTranslator = &r;
  OdGeEllipArc3d full(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 10, 5);
  sink->ellipArcProc(full);
  // 6.1 radians are about 349.5 degrees, just short of a full turn.
  OdGeEllipArc3d part(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 10, 5, 0, 6.1);
  sink->ellipArcProc(part);
  Collected e = collect(r);
  EXPECT_EQ(e.ellipses.size(), 1u);
  EXPECT_EQ(e.paths.size(), 1u) << "an ellipse short of a full turn is tessellated";
}

TEST_F(SinkTest, ThreePointArcsAndTheForcedFill) {
  // The points lie at 0, 90 and 270 degrees. Without the middle one, the short way from the first
  // to the last would be only 90.
  sink->circArcProc(OdGePoint3d(10, 0, 0), OdGePoint3d(0, 10, 0), OdGePoint3d(0, -10, 0));  // three quarters
  Collected got = collect(t);
  ASSERT_EQ(got.arcs.size(), 1u);
  EXPECT_NEAR(got.arcs[0].endAngle - got.arcs[0].startAngle, 270, 1e-3) << "drawn through its middle point";
  Recorder r;
  g_CurrentTranslator = &r;
  // Even 1e-9 counts as off the plane.
  sink->circArcProc(OdGePoint3d(10, 0, 1e-9), OdGePoint3d(0, 10, 0), OdGePoint3d(-10, 0, 0));
  EXPECT_EQ(collect(r).arcs.size(), 0u) << "a point off z = 0 goes to the simplifier";

  g_ForceFill = 1;
  sink->circleProc(OdGePoint3d(0, 0, 0), 2, OdGeVector3d(1, 0, 0));  // out of plane
  // Only a circle drawn natively uses up the request, so it survives the out-of-plane one and
  // fills the next.
  EXPECT_EQ(g_ForceFill, 1);
  sink->circleProc(OdGePoint3d(0, 0, 0), 2, OdGeVector3d(0, 0, 1));
  EXPECT_EQ(g_ForceFill, 0);
  // r still holds the output of the earlier calls, so the circle in question is the last.
  EXPECT_EQ(collect(r).circles.back().filled, 1);
}
