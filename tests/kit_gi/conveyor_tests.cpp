// The transform and clip stages of the conveyor.
#include <gtest/gtest.h>

#include <cmath>

#include "OdGiConveyorNodes.h"
#include "RecordingSink.h"

// A reflection reverses the sense of turning. +Z lies in the mirror plane, so mapping it as a
// plain vector would leave it +Z; the expected -1 shows that the normal is turned to account for
// the mirroring.
TEST(Conveyor, MirroredTransformKeepsCirclesWithOppositeNormal) {
  RecordingSink sink;
  OdGiGeometryEntry entry;
  entry.setDestinationGeometry(&sink);
  // The right-hand factor acts first: the centre's x goes 1 to 11, then is mirrored to -11. The
  // other order would give -1 + 10 = 9.
  entry.pushModelTransform(OdGeMatrix3d::mirroring(OdGePoint3d(), OdGeVector3d::kXAxis) *
                           OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  entry.circle(OdGePoint3d(1, 2, 0), 3.0, OdGeVector3d::kZAxis);
  entry.circularArc(OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d::kZAxis, OdGeVector3d(1, 0, 0), OdaPI2);
  entry.popModelTransform();
  const auto* c = sink.first("circleProc");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->points[0].isEqualTo(OdGePoint3d(-11, 2, 0)));
  EXPECT_NEAR(c->radius, 3.0, 1e-12);
  EXPECT_NEAR(c->normal.z, -1.0, 1e-12);
  // The mirrored quarter arc from (-10,0) runs to (-10,1): clockwise about +Z, i.e. a
  // positive sweep about -Z.
  const auto* a = sink.first("circArcProc");
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->normal.z, -1.0, 1e-12);
  // The flipped normal already carries the reversal; a negative sweep as well would cancel it and
  // draw the arc the wrong way round.
  EXPECT_NEAR(a->sweep, OdaPI2, 1e-12);
}

TEST(Conveyor, NonUniformScaleTurnsCirclesIntoEllipses) {
  RecordingSink sink;
  OdGiGeometryEntry entry;
  entry.setDestinationGeometry(&sink);
  entry.pushModelTransform(OdGeMatrix3d::scaling(OdGeVector3d(2, 1, 1)));
  entry.circle(OdGePoint3d(1, 0, 0), 1.0, OdGeVector3d::kZAxis);
  EXPECT_EQ(sink.count("circleProc"), 0u);
  const auto* e = sink.first("ellipArcProc");
  ASSERT_NE(e, nullptr);
  // Scaling x by 2 stretches the unit circle's half-width to 2 and leaves its half-height at 1;
  // the recorded radius is the larger one.
  EXPECT_NEAR(e->radius, 2.0, 1e-12);
  EXPECT_NEAR(e->sweep, Oda2PI, 1e-12);
  EXPECT_TRUE(e->points[0].isEqualTo(OdGePoint3d(2, 0, 0)));
  // Nested model transforms compose; the output transform applies last.
  entry.popModelTransform();
  // The stretch has been popped, so it no longer affects what follows. (0,0) moves to (1,1) and
  // then scales to (10,10); scaling before the moves would leave it at (1,1).
  entry.setOutputTransform(OdGeMatrix3d::scaling(10));
  entry.pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  entry.pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0, 1, 0)));
  OdGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  entry.polyline(2, pts);
  const auto* p = sink.first("polylineProc");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->points[0].isEqualTo(OdGePoint3d(10, 10, 0)));
  EXPECT_TRUE(p->points[1].isEqualTo(OdGePoint3d(20, 10, 0)));
}

namespace {

// The clip node is given the addresses of the sink and the deviation, so both are members that
// last through the test body. Each test gets its own fixture, so recorded calls and a replaced
// region don't carry over.
struct ClipFixture : ::testing::Test {
  RecordingSink sink;
  OdGiClipNode clip;
  OdGiFixedDeviation dev{1e-3};
  void SetUp() override {
    clip.setDestinationGeometry(&sink);
    clip.setDeviation(&dev);
    clip.setClipRectangle(OdGePoint2d(0, 0), OdGePoint2d(10, 10));
  }
};

}  // namespace

TEST_F(ClipFixture, PolylineIsSplitAtTheBoundary) {
  // In, out, in again: two runs.
  OdGePoint3d pts[4] = {{5, 5, 0}, {15, 5, 0}, {15, 8, 0}, {5, 8, 0}};
  clip.polylineProc(4, pts, nullptr, nullptr, -1);
  // Stops the test here on a wrong count, because both calls are indexed below. The middle segment
  // at x = 15 lies wholly outside and adds no run.
  ASSERT_EQ(sink.count("polylineProc"), 2u);
  const auto& a = sink.calls[0].points;
  EXPECT_TRUE(a.first().isEqualTo(OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(a.last().isEqualTo(OdGePoint3d(10, 5, 0)));
  const auto& b = sink.calls[1].points;
  EXPECT_TRUE(b.first().isEqualTo(OdGePoint3d(10, 8, 0)));
  EXPECT_TRUE(b.last().isEqualTo(OdGePoint3d(5, 8, 0)));
}

TEST_F(ClipFixture, CirclesStayNativeInsideAndAreCutAcross) {
  clip.circleProc(OdGePoint3d(5, 5, 0), 2, OdGeVector3d::kZAxis, nullptr);
  clip.circleProc(OdGePoint3d(50, 5, 0), 2, OdGeVector3d::kZAxis, nullptr);
  EXPECT_EQ(sink.count("circleProc"), 1u);
  // The circle around x = 50 must leave no call of any kind, not just no circle.
  EXPECT_EQ(sink.calls.size(), 1u);
  sink.calls.clear();
  clip.circleProc(OdGePoint3d(10, 5, 0), 2, OdGeVector3d::kZAxis, nullptr);
  EXPECT_EQ(sink.count("circleProc"), 0u);
  // Without at least one polyline the loop below would pass with nothing checked. This circle
  // spans x 8 to 12 and y 3 to 7, so x = 10 is the only edge it crosses.
  ASSERT_GE(sink.count("polylineProc"), 1u);
  for (const auto& c : sink.calls)
    for (const OdGePoint3d& p : c.points) EXPECT_LE(p.x, 10 + 1e-9);
}

TEST_F(ClipFixture, PolygonsAreCutToTheRegion) {
  OdGePoint3d big[4] = {{-5, -5, 0}, {20, -5, 0}, {20, 20, 0}, {-5, 20, 0}};
  clip.polygonProc(4, big, nullptr, nullptr);
  const auto* p = sink.first("polygonProc");
  ASSERT_NE(p, nullptr);
  // Comparing extents leaves the clipped polygon free to start at any corner and run either way.
  OdGeExtents3d e;
  for (const OdGePoint3d& q : p->points) e.addPoint(q);
  EXPECT_TRUE(e.minPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(e.maxPoint().isEqualTo(OdGePoint3d(10, 10, 0)));
}

TEST_F(ClipFixture, NonRectangularRegionAndTextAnchors) {
  // A triangle: the point (8, 8) is outside it.
  clip.setClipContours({OdGePoint2dArray{OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(0, 10)}});
  EXPECT_TRUE(clip.inside(2, 2));
  // (8, 8) is within the fixture's rectangle but 8 + 8 exceeds 10, so this fails unless the
  // contour has replaced that rectangle.
  EXPECT_FALSE(clip.inside(8, 8));
  clip.textProc(OdGePoint3d(1, 1, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"in", -1, false, nullptr, nullptr);
  clip.textProc(OdGePoint3d(8, 8, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"out", -1, false, nullptr, nullptr);
  ASSERT_EQ(sink.count("textProc"), 1u);
  EXPECT_EQ(sink.first("textProc")->message, L"in");
  OdGePoint3d diag[2] = {{0, 5, 0}, {10, 5, 0}};
  clip.polylineProc(2, diag, nullptr, nullptr, -1);
  const auto* p = sink.first("polylineProc");
  ASSERT_NE(p, nullptr);
  // The line y = 5 meets the slanted edge x + y = 10 at x = 5, short of the rectangle's edge at
  // 10.
  EXPECT_TRUE(p->points.last().isEqualTo(OdGePoint3d(5, 5, 0), OdGeTol(1e-9)));
}
