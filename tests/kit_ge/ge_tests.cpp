/*
 * Checks the geometry library: matrices, extents, circular and elliptical arcs, polyline bulges,
 * segment counts and NURBS curves. Most tests build a shape from simple numbers and compare its
 * points with values known from plain geometry, or with the shape's own evalPoint. Others feed in
 * degenerate input such as NaN, collinear points or bad knots and expect a defined result: an
 * invalid flag, a false return or a simple fallback. Exact comparison is kept for the places where
 * a curve's last sample has to equal its end point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OdGeBulge.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGeNurbCurve3d.h"

namespace {

// The tolerance applies to each coordinate separately, not to the distance between the points.
void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(GeMatrix, InverseUndoesRotationScaleAndTranslation) {
  // The rightmost factor acts first: scale, then rotate, then translate. The axis (1, 2, 3) is not
  // of unit length, and its length must not leak into the result, or the determinant would not be
  // 2.5 cubed, 15.625.
  OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(5, -3, 2)) *
                   OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3)) * OdGeMatrix3d::scaling(2.5);
  OdGeMatrix3d back = m.inverse() * m;
  EXPECT_TRUE(back.isIdentity(OdGeTol(1e-9)));
  EXPECT_NEAR(m.det(), 2.5 * 2.5 * 2.5, 1e-9);
  EXPECT_NEAR(m.scale(), 2.5, 1e-12);
  EXPECT_TRUE(m.isUniScaledOrtho());
  // Stretching one axis keeps the axes perpendicular but not equally long, which is what separates
  // the two predicates.
  OdGeMatrix3d ns = OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1));
  EXPECT_FALSE(ns.isUniScaledOrtho());
  EXPECT_TRUE(ns.isScaledOrtho());
}

TEST(GeMatrix, SingularMatrixIsReportedAndInverseIsIdentity) {
  // Scaling z by 0 flattens space and cannot be undone. inverse() then gives the identity without
  // any signal, so a caller who needs a true inverse has to ask isSingular() first.
  OdGeMatrix3d flat = OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0));
  EXPECT_TRUE(flat.isSingular());
  EXPECT_TRUE(flat.inverse().isIdentity());
}

TEST(GeMatrix, MirrorFlipsNormalsAndPoints) {
  OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  expectNear(mirror * OdGePoint3d(3, 4, 5), OdGePoint3d(-3, 4, 5));
  // A negative determinant marks a change of handedness, the property that makes the normal below
  // turn over.
  EXPECT_LT(mirror.det(), 0);
  // The image of the plane's z normal under a mirror about YZ: a circle's normal goes to -Z.
  OdGeVector3d n = mirror.transformNormal(OdGeVector3d::kZAxis);
  // As a plain direction, +Z would pass through this mirror unchanged. As a normal it must flip,
  // so that counter-clockwise about it still describes the mirrored circle.
  EXPECT_NEAR(n.z, -1.0, 1e-12);
}

TEST(GeMatrix, ArbitraryAxisRuleMatchesTheFormatsExamples) {
  // Normal +Z: identity; normal -Z: x axis becomes -X (the classic mirrored-OCS case).
  EXPECT_TRUE(OdGeMatrix3d::planeToWorld(OdGeVector3d::kZAxis).isIdentity());
  // This normal is close to the world Z line, so the rule crosses world Y with it: (0, 1, 0) x (0,
  // 0, -1) = (-1, 0, 0).
  OdGeVector3d ax = odGeArbitraryXAxis(OdGeVector3d(0, 0, -1));
  EXPECT_NEAR(ax.x, -1.0, 1e-12);
  // Normal +X: Wz x N = +Y.
  OdGeVector3d ax2 = odGeArbitraryXAxis(OdGeVector3d(1, 0, 0));
  EXPECT_NEAR(ax2.y, 1.0, 1e-12);
  // A normal that is not of unit length and not along any axis; the two matrices must still undo
  // each other.
  OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(OdGeVector3d(1, 1, 1));
  EXPECT_TRUE((OdGeMatrix3d::worldToPlane(OdGeVector3d(1, 1, 1)) * m).isIdentity(OdGeTol(1e-12)));
}

TEST(GeExtents, InvalidUntilFirstPointAndIgnoresNaN) {
  OdGeExtents3d e;
  EXPECT_FALSE(e.isValidExtents());
  e.addPoint(OdGePoint3d(NAN, 0, 0));
  EXPECT_FALSE(e.isValidExtents());
  e.addPoint(OdGePoint3d(1, 2, 3)).addPoint(OdGePoint3d(-1, 5, 0));
  EXPECT_TRUE(e.isValidExtents());
  // The minimum y is 2, not 0, so the NaN point was dropped as a whole and its valid y and z were
  // not counted.
  expectNear(e.minPoint(), OdGePoint3d(-1, 2, 0));
  expectNear(e.maxPoint(), OdGePoint3d(1, 5, 3));
  // The boundary counts as inside: this box shares the maximum corner (1, 5, 3), and the next one,
  // only 0.1 larger in y, is refused.
  EXPECT_TRUE(e.contains(OdGeExtents3d(OdGePoint3d(0, 3, 1), OdGePoint3d(1, 5, 3))));
  EXPECT_FALSE(e.contains(OdGeExtents3d(OdGePoint3d(0, 3, 1), OdGePoint3d(1, 5.1, 3))));
  OdGeExtents3d r = e;
  r.transformBy(OdGeMatrix3d::rotation(OdaPI2, OdGeVector3d::kZAxis));
  // A quarter turn sends (x, y) to (-y, x), so x from -1 to 1 and y from 2 to 5 become x from -5
  // to -2 and y from -1 to 1. Turning just the two stored corners would not be enough in general,
  // as they need not stay the extreme ones.
  expectNear(r.minPoint(), OdGePoint3d(-5, -1, 0));
}

TEST(GeCircArc, ThreePointArcOfThreeQuartersHasSweepThreeHalfPi) {
  // From (1,0) through (-1,0) (half way, the long way round) to (0,-1): three quarters ccw.
  OdGeCircArc3d arc(OdGePoint3d(1, 0, 0), OdGePoint3d(-1, 0, 0), OdGePoint3d(0, -1, 0));
  // The three points are start, a point on the way, and end; the middle one decides which of the
  // two possible arcs is meant.
  ASSERT_TRUE(arc.isValid());
  expectNear(arc.center(), OdGePoint3d(0, 0, 0));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  EXPECT_NEAR(arc.normal().z, 1.0, 1e-12);
  EXPECT_NEAR(arc.sweep(), 1.5 * OdaPI, 1e-12);
  expectNear(arc.startPoint(), OdGePoint3d(1, 0, 0));
  expectNear(arc.endPoint(), OdGePoint3d(0, -1, 0));
  // Clockwise order: the normal turns to -Z and the sweep stays positive about it.
  OdGeCircArc3d cw(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, -1, 0));
  EXPECT_NEAR(cw.normal().z, -1.0, 1e-12);
  EXPECT_NEAR(cw.sweep(), OdaPI, 1e-12);
  // Angles run counter-clockwise about the arc's own normal, here -Z, so adding half the positive
  // sweep moves clockwise as seen from +Z and lands on the middle point.
  OdGePoint3d mid = cw.evalPoint(cw.startAng() + cw.sweep() / 2);
  expectNear(mid, OdGePoint3d(1, 0, 0));
}

TEST(GeCircArc, CollinearAndCoincidentPointsGiveDegenerateArc) {
  // Three points on a line, two equal points or a NaN define no circle. The constructor still
  // returns an object, and only isValid() tells that it is unusable.
  EXPECT_FALSE(OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0)).isValid());
  EXPECT_FALSE(OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0)).isValid());
  EXPECT_FALSE(OdGeCircArc3d(OdGePoint3d(NAN, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(2, 2, 0)).isValid());
}

TEST(GeCircArc, SamplePointsIncludeBothEnds) {
  OdGeCircArc2d arc(OdGePoint2d(1, 1), 2.0, 0.25, 2.0);
  OdGePoint2dArray pts;
  arc.getSamplePoints(48, pts);
  ASSERT_EQ(pts.size(), 48u);
  // 48 samples span 47 equal steps, with the first at angle 0.25 and the last at 2.0.
  EXPECT_NEAR(pts[0].x, 1 + 2 * std::cos(0.25), 1e-12);
  EXPECT_NEAR(pts[47].y, 1 + 2 * std::sin(2.0), 1e-12);
  for (const OdGePoint2d& p : pts) EXPECT_NEAR(p.distanceTo(OdGePoint2d(1, 1)), 2.0, 1e-12);
  // A clockwise hatch arc runs the other way.
  OdGeCircArc2d cw(OdGePoint2d(0, 0), 1.0, 0.0, OdaPI2, OdGeVector2d::kXAxis, true);
  // The angles are still given as 0 to a quarter turn, but the clockwise flag measures them
  // downwards, so the end is (0, -1) rather than (0, 1).
  EXPECT_NEAR(cw.endPoint().y, -1.0, 1e-12);
}

// Sampling steps the angle by a rotation: every sample must still lie where the curve's own
// evaluation puts it, over the most samples a curve gets and far from the origin, and the last
// sample must be the end point exactly (the next segment starts there).
TEST(GeCircArc, SteppedSamplesMatchEvaluationAndEndExactly) {
  const int n = 100000;  // the sample cap: the worst drift
  const double r = 1e6;
  OdGeCircArc3d arc3(OdGePoint3d(5e5, -3e5, 7), OdGeVector3d(0.2, 0.1, 1), OdGeVector3d(1, 0, 0), r, 0.7, 0.7 + 5.9);
  OdGePoint3dArray p3;
  arc3.getSamplePoints(n, p3);
  ASSERT_EQ(p3.size(), unsigned(n));
  // n samples have n - 1 intervals between them; dividing by n would let the expected points fall
  // behind the actual ones.
  const double step = (arc3.endAng() - arc3.startAng()) / (n - 1);
  // Every 997th sample is compared, 101 in all, to keep the test short. The tolerance grows with
  // the radius: 1e6 * 1e-11 is 1e-5. The last index, 99999, is not on this stride and gets its own
  // check below.
  for (int i = 0; i < n; i += 997) expectNear(p3[i], arc3.evalPoint(arc3.startAng() + step * i), r * 1e-11);
  const OdGePoint3d e3 = arc3.endPoint();
  // Exact equality on purpose: a rounding gap between the last sample and endPoint() would leave
  // adjoining segments unconnected.
  EXPECT_TRUE(p3[n - 1].x == e3.x && p3[n - 1].y == e3.y && p3[n - 1].z == e3.z);

  OdGeEllipArc3d ell(OdGePoint3d(1, 2, 0), OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 1, 0), 3.0, 1.0, 0.3, 2.5);
  OdGePoint3dArray pe;
  ell.getSamplePoints(n, pe);
  // 2.2 is the parameter range, 2.5 - 0.3. The axis vectors passed in have length sqrt(2), so the
  // radii 3 and 1 must not be scaled by it.
  for (int i = 0; i < n; i += 997) expectNear(pe[i], ell.evalPoint(0.3 + 2.2 / (n - 1) * i), 1e-11);
  const OdGePoint3d ee = ell.endPoint();
  EXPECT_TRUE(pe[n - 1].x == ee.x && pe[n - 1].y == ee.y && pe[n - 1].z == ee.z);

  for (bool clockwise : {false, true}) {
    OdGeCircArc2d arc2(OdGePoint2d(-4, 9), r, 0.25, 4.0, OdGeVector2d::kXAxis, clockwise);
    OdGePoint2dArray p2;
    arc2.getSamplePoints(n, p2);
    for (int i = 0; i < n; i += 997) {
      // The parameter rises from 0.25 to 4.0 in both directions; evalPoint accounts for the
      // clockwise flag itself.
      const OdGePoint2d q = arc2.evalPoint(0.25 + 3.75 / (n - 1) * i);
      EXPECT_NEAR(p2[i].x, q.x, r * 1e-11);
      EXPECT_NEAR(p2[i].y, q.y, r * 1e-11);
    }
    const OdGePoint2d e2 = arc2.endPoint();
    EXPECT_TRUE(p2[n - 1].x == e2.x && p2[n - 1].y == e2.y) << clockwise;
  }

  // A bulged segment: its points lie on its circle, in order, and stop short of the end point.
  OdGePoint2dArray pb;
  // A bulge of -3 is a clockwise sweep of 4 * atan(3), about 286 degrees, on a radius of 2e5 * (1
  // + 9) / (4 * 3), about 166667, so both the long way round and large coordinates are covered.
  odGeBulgeSamplePoints(OdGePoint2d(0, 0), OdGePoint2d(2e5, 0), -3.0, 1e-3, pb);
  OdGeBulgeArc b;
  ASSERT_TRUE(odGeBulgeToArc(OdGePoint2d(0, 0), OdGePoint2d(2e5, 0), -3.0, b));
  ASSERT_GT(pb.size(), 100u);
  for (unsigned i = 0; i < pb.size(); ++i) {
    // Divided by the number of points, not that number less one: sample 0 is the start, and the
    // step after the last sample would reach the end.
    const double a = b.startAngle + b.sweep * i / pb.size();
    EXPECT_NEAR(pb[i].x, b.center.x + b.radius * std::cos(a), 1e-6);
    EXPECT_NEAR(pb[i].y, b.center.y + b.radius * std::sin(a), 1e-6);
  }
}

TEST(GeTessellation, SegmentCountIsClamped) {
  // Radius, sweep and allowed deviation with the accepted range of counts. On a unit circle a
  // deviation of 1e-6 would by chord geometry need about 2200 segments and is cut to 512, while
  // 0.5 would need 3 and is raised to 64. A deviation of 1e-3 needs about 70 and so falls between
  // the limits.
  struct Case { double r, sweep, dev; int lo, hi; };
  const Case cases[] = {
      {1.0, Oda2PI, 1e-6, 512, 512},     // tiny deviation: clamped at the top
      {1.0, Oda2PI, 0.5, 64, 64},        // coarse deviation: at least 64 per turn
      {1e-9, Oda2PI, 1e-6, 64, 64},      // deviation above the radius
      {1.0, 0.001, 1e-6, 4, 4},          // tiny arc: still 4
      {1.0, OdaPI, 1e-6, 256, 256},      // half a turn: proportional
      {0.0, Oda2PI, 1e-6, 64, 64},       // zero radius does not divide by zero
      {1.0, NAN, 1e-6, 4, 4},
      {1.0, Oda2PI, 1e-3, 64, 512},
  };
  for (const Case& c : cases) {
    int n = odGeArcSegmentCount(c.r, c.sweep, c.dev);
    EXPECT_GE(n, c.lo) << c.r << " " << c.sweep << " " << c.dev;
    EXPECT_LE(n, c.hi) << c.r << " " << c.sweep << " " << c.dev;
  }
}

TEST(GeEllipArc, NonUniformScaleKeepsPrincipalAxesAndPoints) {
  OdGeEllipArc3d e(OdGePoint3d(1, 2, 0), OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 1, 0), 3.0, 1.0, 0.3, 2.5);
  // The rotation acts first, so the stretch is not lined up with the ellipse's axes. Their images
  // are then no longer perpendicular, and transformBy has to find new principal axes instead of
  // just mapping the old ones.
  OdGeMatrix3d m = OdGeMatrix3d::scaling(OdGeVector3d(2, 0.5, 1)) * OdGeMatrix3d::rotation(0.4, OdGeVector3d::kZAxis);
  // Taken before the transform, as the reference points. The 1.4 is halfway between the angles 0.3
  // and 2.5.
  OdGePoint3d s0 = m * e.startPoint(), e0 = m * e.endPoint(), mid0 = m * e.evalPoint(1.4);
  OdGeEllipArc3d t = e;
  t.transformBy(m);
  EXPECT_NEAR(t.majorAxis().dotProduct(t.minorAxis()), 0.0, 1e-12);
  // The stretch can change which axis is the longer one, so the order of the radii has to hold
  // again after the transform.
  EXPECT_GE(t.majorRadius(), t.minorRadius());
  expectNear(t.startPoint(), s0, 1e-9);
  expectNear(t.endPoint(), e0, 1e-9);
  // The middle parameter maps to the middle parameter (an affine map keeps parameters up to a shift).
  expectNear(t.evalPoint(t.startAng() + (1.4 - 0.3)), mid0, 1e-9);
}

TEST(GeBulge, HalfCircleAndQuarterArcs) {
  OdGeBulgeArc arc;
  // The bulge is the tangent of a quarter of the sweep: 1 gives 4 * atan(1), half a turn, whose
  // centre is the middle of the chord.
  ASSERT_TRUE(odGeBulgeToArc(OdGePoint2d(0, 0), OdGePoint2d(2, 0), 1.0, arc));
  EXPECT_NEAR(arc.center.x, 1.0, 1e-12);
  EXPECT_NEAR(arc.center.y, 0.0, 1e-12);
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  EXPECT_NEAR(arc.sweep, OdaPI, 1e-12);
  // A positive half circle from (0,0) to (2,0) is counter-clockwise: it passes below the chord.
  double midAngle = arc.startAngle + arc.sweep / 2;
  EXPECT_NEAR(arc.center.y + arc.radius * std::sin(midAngle), -1.0, 1e-12);
  // Negative bulge of a quarter turn: clockwise, centre on the right.
  double b = std::tan(OdaPI / 8);
  // tan(pi / 8) gives a sweep of 4 * pi / 8, a quarter turn. The same points with a positive bulge
  // would be centred on (0, 0).
  ASSERT_TRUE(odGeBulgeToArc(OdGePoint2d(1, 0), OdGePoint2d(0, 1), -b, arc));
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  EXPECT_NEAR(arc.center.x, 1.0, 1e-12);
  EXPECT_NEAR(arc.center.y, 1.0, 1e-12);
  // Degenerate segments are lines.
  EXPECT_FALSE(odGeBulgeToArc(OdGePoint2d(1, 1), OdGePoint2d(1, 1), 0.5, arc));
  // A NaN bulge is refused like a zero one, so callers have just the return value to test before
  // using the arc.
  EXPECT_FALSE(odGeBulgeToArc(OdGePoint2d(0, 0), OdGePoint2d(1, 1), NAN, arc));
  EXPECT_FALSE(odGeBulgeToArc(OdGePoint2d(0, 0), OdGePoint2d(1, 1), 0.0, arc));
}

namespace {

// A rational quadratic quarter circle: the exact check of rational evaluation.
OdGeNurbCurve3d quarterCircle() {
  // The middle weight is the cosine of half the 90 degree arc. With a weight of 1 the curve would
  // be a parabola passing through (0.75, 0.75), at distance 1.061 from the origin, instead of
  // (0.707, 0.707).
  double w = std::sqrt(0.5);
  return OdGeNurbCurve3d(2, OdGeDoubleArray{0, 0, 0, 1, 1, 1},
                         OdGePoint3dArray{OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)},
                         OdGeDoubleArray{1, w, 1});
}

}  // namespace

TEST(GeNurbs, RationalQuarterCircleIsExact) {
  OdGeNurbCurve3d c = quarterCircle();
  EXPECT_TRUE(c.isValid());
  EXPECT_TRUE(c.isRational());
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(c.evalPoint(i / 10.0).asVector().length(), 1.0, 1e-12);
  OdGePoint3dArray pts;
  c.getSamplePoints(c.startParam(), c.endParam(), 1e-4, pts);
  ASSERT_GE(pts.size(), 3u);
  expectNear(pts[0], OdGePoint3d(1, 0, 0));
  expectNear(pts.last(), OdGePoint3d(0, 1, 0));
  // Chord midpoints stay within the tolerance of the circle.
  for (unsigned i = 1; i < pts.size(); ++i) {
    OdGePoint3d m((pts[i].x + pts[i - 1].x) / 2, (pts[i].y + pts[i - 1].y) / 2, 0);
    // The middle of a chord lies inside the circle, so 1 minus its length is the largest gap
    // between that chord and the arc.
    EXPECT_LT(1.0 - m.asVector().length(), 1e-4);
  }
}

TEST(GeNurbs, ClampedCubicEndsAtEndControlPoints) {
  OdGePoint3dArray ctrl{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 3, 1), OdGePoint3d(4, 0, 0),
                        OdGePoint3d(6, 1, 0)};
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. Repeating the first and last knot
  // four times pins the curve to its end control points.
  OdGeNurbCurve3d c(3, OdGeDoubleArray{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, ctrl);
  EXPECT_TRUE(c.isValid());
  expectNear(c.startPoint(), ctrl[0]);
  expectNear(c.endPoint(), ctrl[4]);
}

TEST(GeNurbs, BadKnotsAndWeightsDoNotBreakEvaluation) {
  OdGePoint3dArray ctrl{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 1, 0)};
  struct Case { const char* name; OdGeDoubleArray knots; OdGeDoubleArray weights; int degree; };
  // Four control points of degree 3 need eight knots, so every row but the first and the two
  // degree rows has the right count and fails for its content alone.
  const Case cases[] = {
      {"too few knots", OdGeDoubleArray{0, 0, 1, 1}, {}, 3},
      {"decreasing knots", OdGeDoubleArray{0, 0, 0, 0, 1, 0.5, 1, 1}, {}, 3},
      {"all knots equal", OdGeDoubleArray{1, 1, 1, 1, 1, 1, 1, 1}, {}, 3},
      {"NaN knot", OdGeDoubleArray{0, 0, 0, 0, NAN, 1, 1, 1}, {}, 3},
      {"zero weight", OdGeDoubleArray{0, 0, 0, 0, 1, 1, 1, 1}, OdGeDoubleArray{1, 0, 1, 1}, 3},
      {"degree too high", OdGeDoubleArray{}, {}, 40},
      {"degree zero", OdGeDoubleArray{}, {}, 0},
  };
  for (const Case& k : cases) {
    OdGeNurbCurve3d c(k.degree, k.knots, ctrl, k.weights);
    EXPECT_FALSE(c.isValid()) << k.name;
    OdGePoint3dArray pts;
    // An invalid curve can still be asked for its range and its samples. It must give at least two
    // finite points running from the first control point to the last, so that drawing code needs
    // no special case.
    c.getSamplePoints(c.startParam(), c.endParam(), 1e-6, pts);
    ASSERT_GE(pts.size(), 2u) << k.name;
    for (const OdGePoint3d& p : pts) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << k.name;
    expectNear(pts[0], ctrl[0]);
    expectNear(pts.last(), ctrl.last());
  }
}

TEST(GeNurbs, FitPointInterpolationPassesThroughEveryPoint) {
  OdGePoint3dArray fit{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 3, 0), OdGePoint3d(4, 1, 0),
                       OdGePoint3d(6, 0, 0), OdGePoint3d(7, 2, 0)};
  for (int withTangents = 0; withTangents < 2; ++withTangents) {
    OdGeNurbCurve3d c;
    // A zero vector stands for no tangent given, so one call covers both the free and the clamped
    // ends.
    OdGeVector3d t0 = withTangents ? OdGeVector3d(1, 0, 0) : OdGeVector3d();
    OdGeVector3d t1 = withTangents ? OdGeVector3d(0, 1, 0) : OdGeVector3d();
    ASSERT_TRUE(c.setFitData(fit, 3, t0, t1));
    expectNear(c.startPoint(), fit[0], 1e-9);
    expectNear(c.endPoint(), fit.last(), 1e-9);
    OdGePoint3dArray pts;
    c.getSamplePoints(c.startParam(), c.endParam(), 1e-5, pts);
    for (const OdGePoint3d& f : fit) {
      double best = 1e9;
      // The samples need not fall on a fit point, so the nearest one is searched for and only a
      // small distance is demanded; the two ends are checked tightly above.
      for (const OdGePoint3d& p : pts) best = std::min(best, p.distanceTo(f));
      EXPECT_LT(best, 0.05) << withTangents;
    }
    if (withTangents) {
      // The start direction follows the tangent.
      OdGeVector3d d = c.evalPoint(c.startParam() + 1e-6) - c.startPoint();
      // The direction comes from a parameter step of 1e-6, small enough for the curve's bending to
      // stay below the tolerance. The tangent (1, 0, 0) has no y part, so neither may the start
      // direction.
      EXPECT_NEAR(d.normal().y, 0.0, 1e-4);
    }
  }
}

TEST(GeNurbs, FitDataWithRepeatsAndTooFewPoints) {
  OdGeNurbCurve3d c;
  // One point or none defines no curve, and setFitData says so by returning false. The same object
  // then accepts usable points below.
  EXPECT_FALSE(c.setFitData(OdGePoint3dArray{OdGePoint3d(1, 1, 0)}));
  EXPECT_FALSE(c.setFitData(OdGePoint3dArray{}));
  // Repeated points are dropped, two remaining points give a straight segment.
  EXPECT_TRUE(c.setFitData(OdGePoint3dArray{OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)}));
  // With the repeated (0, 0, 0) dropped, the middle of the parameter range falls on the middle of
  // the segment from (0, 0, 0) to (2, 0, 0).
  expectNear(c.evalPoint((c.startParam() + c.endParam()) / 2), OdGePoint3d(1, 0, 0), 1e-9);
}

TEST(GeNurbs, ManyFitPointsStayCheap) {
  OdGePoint3dArray fit;
  for (int i = 0; i < 5000; ++i) fit.append(OdGePoint3d(i, std::sin(i * 0.1), 0));
  OdGeNurbCurve3d c;
  ASSERT_TRUE(c.setFitData(fit));
  expectNear(c.endPoint(), fit.last(), 1e-6);
  OdGePoint3dArray pts;
  c.getSamplePoints(c.startParam(), c.endParam(), 1e-6, pts);
  // The tight tolerance would otherwise ask for many samples on each of the 4999 spans. The limit
  // of 20001 points, about four per span, bounds the total whatever the tolerance.
  EXPECT_LE(pts.size(), 20001u);
}
