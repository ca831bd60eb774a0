// The point lists the conveyor stages reuse: a call that re-enters a stage while an outer call
// still holds its list must get a list of its own, and the outer list must come back intact.
#include <gtest/gtest.h>

#include <vector>

#include "OdGiConveyorNodes.h"
#include "OdGiPolyline.h"
#include "OdGiScratch.h"

TEST(Scratch, NestedLeasesGetTheirOwnListsAndReleasedOnesComeBackEmpty) {
  OdGiScratchPool<std::vector<int>> pool;
  std::vector<int>* outerList = nullptr;
  {
    OdGiScratchLease<std::vector<int>> outer(pool);
    outer.list.assign({1, 2, 3});
    outerList = &outer.list;
    {
      OdGiScratchLease<std::vector<int>> inner(pool);
      EXPECT_NE(&inner.list, &outer.list);
      EXPECT_TRUE(inner.list.empty());
      inner.list.assign(100, 7);
    }
    EXPECT_EQ(outer.list, (std::vector<int>{1, 2, 3}));
  }
  OdGiScratchLease<std::vector<int>> again(pool);
  EXPECT_EQ(&again.list, outerList) << "a released list is reused";
  EXPECT_TRUE(again.list.empty());
}

namespace {

// Below a transform stage: on its first polyline it draws another one through the same stage,
// then reports what it still sees of the first.
class ReenteringSink : public OdGiGeometrySimplifier {
public:
  OdGiXformNode* stage = nullptr;
  std::vector<std::vector<OdGePoint3d>> seen;
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d*, const OdGeVector3d*,
                    OdGsMarker) override {
    const bool first = seen.empty();
    seen.emplace_back();
    const size_t mine = seen.size() - 1;
    if (first) {
      const OdGePoint3d inner[3] = {{100, 100, 0}, {200, 100, 0}, {200, 200, 0}};
      stage->polylineProc(3, inner, nullptr, nullptr, -1);
    }
    seen[mine].assign(v, v + n);
  }
  // While the simplifier still holds the outer polyline's points, a half circle is drawn
  // through the stage again.
  void polylineOut(std::int32_t n, const OdGePoint3d* v) override {
    if (!reentered) {
      reentered = true;
      OdGiPolylineData inner;
      inner.points.append(OdGePoint2d(50, 50));
      inner.points.append(OdGePoint2d(60, 50));
      inner.bulges.append(1.0);
      inner.bulges.append(0.0);
      stage->plineProc(inner, nullptr, 0, 0);
    }
    outs.emplace_back(v, v + n);
  }
  bool reentered = false;
  std::vector<std::vector<OdGePoint3d>> outs;
};

}  // namespace

TEST(Scratch, ATransformStageReenteredFromBelowKeepsTheOuterPoints) {
  ReenteringSink sink;
  OdGiXformNode stage;
  stage.setTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0)));
  stage.setDestinationGeometry(&sink);
  sink.stage = &stage;
  const OdGePoint3d outer[2] = {{0, 0, 0}, {10, 0, 0}};
  stage.polylineProc(2, outer, nullptr, nullptr, -1);
  ASSERT_EQ(sink.seen.size(), 2u);
  ASSERT_EQ(sink.seen[0].size(), 2u) << "the outer call's points";
  EXPECT_TRUE(sink.seen[0][0].isEqualTo(OdGePoint3d(1, 2, 0)));
  EXPECT_TRUE(sink.seen[0][1].isEqualTo(OdGePoint3d(11, 2, 0)));
  ASSERT_EQ(sink.seen[1].size(), 3u);
  EXPECT_TRUE(sink.seen[1][2].isEqualTo(OdGePoint3d(201, 202, 0)));
}

TEST(Scratch, APolylineTessellatedWhileAnotherIsInProgressKeepsItsPoints) {
  // The simplifier's own lists: the nested half circle is tessellated and put out while the
  // outer polyline's points wait, and those still come out as its two vertices.
  ReenteringSink sink;
  OdGiXformNode stage;
  stage.setTransform(OdGeMatrix3d::kIdentity);
  stage.setDestinationGeometry(&sink);
  sink.stage = &stage;
  OdGiPolylineData outer;
  outer.points.append(OdGePoint2d(0, 0));
  outer.points.append(OdGePoint2d(10, 0));
  stage.plineProc(outer, nullptr, 0, 0);
  ASSERT_EQ(sink.outs.size(), 2u);
  EXPECT_GT(sink.outs[0].size(), 2u) << "the nested half circle";
  ASSERT_EQ(sink.outs[1].size(), 2u);
  EXPECT_TRUE(sink.outs[1][0].isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(sink.outs[1][1].isEqualTo(OdGePoint3d(10, 0, 0)));
}
