/*
 * Checks where a shape or text embedded in a linetype lands on a curve, and how it is turned and
 * sized. Each test fills an input with the curve's point, tangent and normal and the element's own
 * values, then compares the computed placement with numbers worked out by hand. The last test
 * keeps changing one input, so its later checks inherit the earlier settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OdLinetypeElement.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectVector(const OdGeVector3d& v, double x, double y, double z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-12) << what;
  EXPECT_NEAR(v.y, y, 1e-12) << what;
  EXPECT_NEAR(v.z, z, 1e-12) << what;
}

}  // namespace

TEST(LinetypeElement, OffsetsFollowTheCurveAndScaleWithTheLinetype) {
  OdLinetypeElementInput in;
  in.point = OdGePoint3d(10, 20, 0);
  // The tangent is not of unit length on purpose: only its direction may count. Along the curve
  // the offset is 0.1 x 2 = 0.2 in +y, and to the left 0.05 x 2 = 0.1 in -x.
  in.tangent = OdGeVector3d(0, 5, 0);
  in.linetypeScale = 2.0;
  in.offsetX = 0.1;
  in.offsetY = 0.05;
  in.flags = kLinetypeElementShape;
  in.scale = 0.1;
  OdLinetypeElementPlacement p = odPlaceLinetypeElement(in);
  ASSERT_TRUE(p.valid);
  // X along the curve, Y to its left, both scaled.
  EXPECT_NEAR(p.position.x, 10 - 0.1, 1e-12);
  EXPECT_NEAR(p.position.y, 20 + 0.2, 1e-12);
  expectVector(p.xAxis, 0, 1, 0, "relative rotation follows the curve");
  expectVector(p.yAxis, -1, 0, 0, "up is to the left of the curve");
  EXPECT_NEAR(p.angle, kPi / 2, 1e-12);
  EXPECT_NEAR(p.size, 0.2, 1e-12);
}

TEST(LinetypeElement, RotationAbsoluteRelativeAndUpright) {
  struct Case {
    const char* what;
    int flags;
    double rotation;
    OdGeVector3d tangent;
    double x, y;  // expected x axis
  } cases[] = {
      {"relative", kLinetypeElementText, kPi / 2, OdGeVector3d(1, 0, 0), 0, 1},
      {"relative on a leftward curve", kLinetypeElementText, 0, OdGeVector3d(-1, 0, 0), -1, 0},
      {"absolute ignores the curve", kLinetypeElementText | kLinetypeElementAbsoluteRotation, 0, OdGeVector3d(0, -1, 0), 1, 0},
      {"upright turns leftward text round", kLinetypeElementText | kLinetypeElementUpright, 0, OdGeVector3d(-1, 0, 0), 1, 0},
      {"upright keeps rightward text", kLinetypeElementText | kLinetypeElementUpright, 0, OdGeVector3d(1, 1, 0), std::sqrt(0.5), std::sqrt(0.5)},
  };
  // Position and size are left out here; only the direction of the baseline is compared.
  for (const Case& c : cases) {
    OdLinetypeElementInput in;
    in.tangent = c.tangent;
    in.flags = c.flags;
    in.rotation = c.rotation;
    OdLinetypeElementPlacement p = odPlaceLinetypeElement(in);
    ASSERT_TRUE(p.valid) << c.what;
    expectVector(p.xAxis, c.x, c.y, 0, c.what);
  }
}

TEST(LinetypeElement, TextSizeFromTheStyleAndThePlaneOfTheCurve) {
  OdLinetypeElementInput in;
  in.tangent = OdGeVector3d(1, 0, 0);
  in.flags = kLinetypeElementText;
  in.scale = 0.1;
  in.styleHeight = 2.5;
  in.styleWidthFactor = 0.8;
  in.linetypeScale = 2.0;
  OdLinetypeElementPlacement p = odPlaceLinetypeElement(in);
  // Size is 2.5 x 0.1 x 2 = 0.5; the width factor shortens only the baseline vector, 0.5 x 0.8 =
  // 0.4.
  EXPECT_NEAR(p.size, 0.5, 1e-12);
  EXPECT_NEAR(p.direction.length(), 0.4, 1e-12);
  EXPECT_NEAR(p.upVector.length(), 0.5, 1e-12);
  in.styleHeight = 0.0;  // no fixed height: the scale is the height
  EXPECT_NEAR(odPlaceLinetypeElement(in).size, 0.2, 1e-12);

  // A curve in a plane seen from below: up is the plane's normal x the baseline.
  in.normal = OdGeVector3d(0, 0, -1);
  OdLinetypeElementPlacement below = odPlaceLinetypeElement(in);
  expectVector(below.xAxis, 1, 0, 0, "baseline along the curve");
  expectVector(below.yAxis, 0, -1, 0, "up in the mirrored plane");
  // A half turn may come out as pi or -pi, so the sign is dropped.
  EXPECT_NEAR(std::fabs(below.angle), kPi, 1e-12);  // the plane's x axis is the world's -x

  in.tangent = OdGeVector3d(0, 0, 3);  // no direction within the plane
  EXPECT_FALSE(odPlaceLinetypeElement(in).valid);
  // Comparisons with NaN are false, so a plain "too short" test would not stop this tangent.
  in.tangent = OdGeVector3d(NAN, 0, 0);
  EXPECT_FALSE(odPlaceLinetypeElement(in).valid);
}
