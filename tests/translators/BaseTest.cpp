/*
 * Checks the state of a bare TRANS_BASE2 and how Reset, hatch counting, extents and destruction
 * act on it. Translators are built per test, but the line weight table belongs to the process.
 * Points go to two boxes, the view box and the overall box, and the extents tests tell the two
 * apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PenState.h"
#include "TestSupport.h"

TEST(TranslatorBase, NewObjectDefaults) {
  TRANS_BASE2 t;
  ASSERT_EQ(t.m_palette.size(), 16u);
  EXPECT_TRUE(t.m_palette[7].Equals(255, 255, 255));
  EXPECT_TRUE(t.m_palette[0].Equals(0, 0, 0));
  EXPECT_TRUE(t.m_palette[2].Equals(0, 255, 0));
  EXPECT_EQ(t.GetBackground(), 255);
  EXPECT_EQ(t.GetCoordinatePrecision(), 2);
  EXPECT_TRUE(t.m_lineTypeName == L"CONTINUOUS");
  EXPECT_EQ(t.GetCurrentColor(), 7);
  EXPECT_EQ(t.m_tolerance, 15.1);
  EXPECT_EQ(t.OutputDrawing(1), 1);
  EXPECT_EQ(t.CloseOutput(), 1);
  EXPECT_EQ(t.SupportsEllipses(), 0);
  EXPECT_EQ(t.GetOutputFormat(), 0);
  EXPECT_EQ(t.WriterFlagC(), 1);
  EXPECT_TRUE(t.GetMemoryOutput().empty());
}

TEST(TranslatorBase, ResetKeepsPaletteAndEmptiesSpaceFrames) {
  TRANS_BASE2 t;
  t.SetPaletteEntry(3, 1, 2, 3);
  ASSERT_EQ(t.AddSpaceFrame(1, 1.0, 0, 0, 10, 10), 0);
  RegisterLineWeight(0, 0, 0.25);
  t.m_insertionUnitsFactor = 12;
  EXPECT_EQ(t.Reset(), 1);
  EXPECT_TRUE(t.m_palette[3].Equals(1, 2, 3));
  EXPECT_TRUE(t.m_spaceFrames.empty());
  // Reset also empties this process-wide table, so it reaches beyond the translator it is called
  // on.
  EXPECT_TRUE(g_LineWeights.empty());
  EXPECT_EQ(t.m_insertionUnitsFactor, 1.0);
}

TEST(TranslatorBase, HatchCountNeverGoesBelowZero) {
  TRANS_BASE2 t;
  // The stray end is not remembered: two begins and one end still leave 1.
  t.EndHatch();
  EXPECT_EQ(t.m_openHatches, 0);
  t.BeginHatch();
  t.BeginHatch();
  t.EndHatch();
  EXPECT_EQ(t.m_openHatches, 1);
}

TEST(TranslatorBase, EmptyViewHasNoWidthOrHeight) {
  TRANS_BASE2 t;
  ViewRecord v;
  // One zero side is enough, here a width of 0 with a height of 10.
  v.extents.SetCorners(0, 0, 0, 10);
  EXPECT_EQ(t.IsEmptyView(v), 1);
  v.extents.SetCorners(0, 0, 5, 10);
  EXPECT_EQ(t.IsEmptyView(v), 0);
}

TEST(TranslatorBase, UncountedFirstPointLeavesViewBoxAtOrigin) {
  TRANS_BASE2 t;
  t.UpdateExtents(0, 50, 60);
  double x0, y0, x1, y1;
  t.GetExtents(x0, y0, x1, y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 0);
  // The view box grows from the origin to (10, 20), while the overall box runs from x 10 to x 50
  // without the origin.
  t.UpdateExtents(1, 10, 20);
  t.GetExtents(x0, y0, x1, y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(y1, 20);
  // The overall box took every point.
  EXPECT_EQ(t.m_extentsBox.maxCorner.x, 50);
  EXPECT_EQ(t.m_extentsBox.minCorner.x, 10);
}

namespace {
struct CountingWriter : TRANS_BASE2 {
  static int destroyed;
  // The override compiles only while the base destructor is virtual.
  ~CountingWriter() override { ++destroyed; }
};
int CountingWriter::destroyed = 0;
}  // namespace

TEST(TranslatorBase, WriterIsDestroyedThroughTheBasePointer) {
  CountingWriter::destroyed = 0;
  std::unique_ptr<TRANS_BASE2> t(new CountingWriter);
  t.reset();
  EXPECT_EQ(CountingWriter::destroyed, 1);
}

TEST(TranslatorBase, PointsThatAreNotNumbersLeaveTheExtentsAlone) {
  TRANS_BASE2 t;
  t.UpdateExtents(1, 1, 2);
  // One bad coordinate discards the whole point: the 5 here and the 3 below would otherwise have
  // raised the maximum.
  t.UpdateExtents(1, std::nan(""), 5);
  t.UpdateExtents(1, 3, INFINITY);
  EXPECT_EQ(t.m_extentsBox.maxCorner.x, 1);
  EXPECT_EQ(t.m_extentsBox.maxCorner.y, 2);
}
