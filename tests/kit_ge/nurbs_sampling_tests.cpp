// How finely NURBS curves are sampled, and which knot vectors from files are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OdGeNurbCurve3d.h"

namespace {

// A cubic S over a box of about 100 x 60.
OdGeNurbCurve3d sCurve() {
  OdGePoint3dArray ctrl{OdGePoint3d(0, 0, 0), OdGePoint3d(100, 0, 0), OdGePoint3d(0, 60, 0),
                        OdGePoint3d(100, 60, 0)};
  return OdGeNurbCurve3d(3, OdGeDoubleArray{0, 0, 0, 0, 1, 1, 1, 1}, ctrl);
}

double chordError(const OdGeNurbCurve3d& c, const OdGePoint3dArray& pts, const OdGeDoubleArray& params) {
  double worst = 0;
  for (unsigned i = 1; i < pts.size(); ++i) {
    OdGePoint3d mid = c.evalPoint((params[i - 1] + params[i]) / 2);
    OdGeVector3d ab = pts[i] - pts[i - 1];
    double t = std::clamp((mid - pts[i - 1]).dotProduct(ab) / ab.dotProduct(ab), 0.0, 1.0);
    worst = std::max(worst, mid.distanceTo(pts[i - 1] + ab * t));
  }
  return worst;
}

}  // namespace

TEST(GeNurbsSampling, TinyDeviationIsFlooredRelativeToTheCurve) {
  // The views ask for 1e-6; a curve 100 units across is sampled to about 1e-5 of its size
  // (as circles are), not to a micro-deviation that makes thousands of nearly equal steps.
  OdGeNurbCurve3d c = sCurve();
  OdGePoint3dArray pts;
  OdGeDoubleArray params;
  c.getSamplePoints(c.startParam(), c.endParam(), 1e-6, pts, &params);
  EXPECT_LT(pts.size(), 2000u);
  EXPECT_GT(pts.size(), 50u);
  double err = chordError(c, pts, params);
  EXPECT_LT(err, 116.6 * 1e-5 * 1.01);  // the control box's diagonal sets the floor
  EXPECT_GT(err, 1e-6);

  // A coarser deviation than the floor is used as it is.
  c.getSamplePoints(c.startParam(), c.endParam(), 0.05, pts, &params);
  EXPECT_LT(chordError(c, pts, params), 0.05);
  EXPECT_LT(pts.size(), 200u);
}

TEST(GeNurbsSampling, KnotsRoundedBelowTheirPredecessorAreKept) {
  OdGePoint3dArray ctrl{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 1, 0),
                        OdGePoint3d(4, 0, 0)};
  struct Case { const char* name; OdGeDoubleArray knots; bool valid; };
  const Case cases[] = {
      {"rounded interior knot", OdGeDoubleArray{0, 0, 0, 0, 0.3, 0.29999999999999, 1, 1, 1}, true},
      {"rounded end knots", OdGeDoubleArray{0, 0, 0, 0, 0.5, 1, 1, 0.9999999999999, 1}, true},
      {"a real step back", OdGeDoubleArray{0, 0, 0, 0, 0.5, 0.4, 1, 1, 1}, false},
  };
  for (const Case& k : cases) {
    OdGeNurbCurve3d c(3, k.knots, ctrl);
    EXPECT_EQ(c.isValid(), k.valid) << k.name;
    for (int i = 1; i < c.numKnots(); ++i) EXPECT_GE(c.knotAt(i), c.knotAt(i - 1)) << k.name;
    if (k.valid)  // the file's vector, not a uniform one
      EXPECT_NEAR(c.knotAt(4), k.knots[4], 1e-9) << k.name;
  }
}
