// The pen setters and the per-space extents.
#include "VectorizeSupport.h"

namespace {

// Drives the pen setters and the extents functions, then reads the results from the globals they
// share and, for colours, from the translator. Since that state outlives a test,
// resetVectorizerGlobals comes first, and g_CurrentSpace is set after it. The fixture makes its
// own Recorder the current translator, fills the line type tables the setters look names up in,
// and clears the pointer before the Recorder goes away. The extents tests need no translator and
// run without the fixture.
struct PenTest : testing::Test {
  Recorder t;
  void SetUp() override {
    resetVectorizerGlobals();
    g_CurrentTranslator = &t;
    LineTypeRecord dashed;
    dashed.name = L"DASHED";
    dashed.dashes = {0.5, -0.25};
    LineTypeRecord single;
    single.name = L"ONEDASH";
    single.dashes = {1.0};
    single.continuous = 1;
    g_LineTypes = {dashed, single};
    g_ComplexLineTypes.append(OdString(L"GAS_LINE"));
  }
  void TearDown() override { g_CurrentTranslator = nullptr; }
};

}  // namespace

TEST_F(PenTest, LineTypeRules) {
  struct Case {
    const wchar_t* name;
    double scale;
    bool result;
    const wchar_t* penName;
    double penScale;
    unsigned char continuous;
  };
  // Falling back to CONTINUOUS also drops the scale to 1, while a name that is kept keeps its
  // scale. The result is true just for the type whose dashes the pen carries, so false doesn't
  // imply a continuous pen: GAS_LINE returns false with continuous at 0.
  const Case cases[] = {
      {L"CONTINU", 2, false, L"CONTINUOUS", 1, 1},      // the whole name, any case
      {L"continu", 2, false, L"CONTINUOUS", 1, 1},
      {L"Continuous2", 2, false, L"Continuous2", 2, 0},  // not in the table: kept as given
      {L"dashed", 3, true, L"dashed", 3, 0},             // several dashes: the pen carries them
      {L"ONEDASH", 4, false, L"CONTINUOUS", 1, 1},       // one dash draws continuous
      {L"GAS_LINE", 5, false, L"GAS_LINE", 5, 0},        // shapes or text: the kit draws them
  };
  for (const Case& c : cases) {
    // The globals are not reset between cases, so a setter that left one of them untouched would
    // show the previous case's value.
    EXPECT_EQ(SetPenLineType(OdString(c.name), c.scale), c.result) << OdString(c.name).toUtf8();
    EXPECT_EQ(g_LineTypeName, OdString(c.penName)) << OdString(c.name).toUtf8();
    EXPECT_EQ(g_LineTypeScale, c.penScale);
    EXPECT_EQ(g_LineTypeContinuous, c.continuous);
  }
}

TEST_F(PenTest, ColourIsSentOnceUnlessDirtyOrAfterATrueColour) {
  SetPenColorIndex(1);
  EXPECT_EQ(t.GetCurrentColor(), 1);
  // Changing the translator behind the pen's back makes a skipped send visible: the 3 stays until
  // the pen really sends its colour again.
  t.SetColor(3);  // someone else changed the translator's colour
  SetPenColorIndex(1);
  EXPECT_EQ(t.GetCurrentColor(), 3) << "a repeat is not sent again";
  g_ColorDirty = 1;
  SetPenColorIndex(1);
  EXPECT_EQ(t.GetCurrentColor(), 1) << "sent again once the view marks the colour dirty";
  // The shifts bind tighter than the bars, so 10 takes the lowest byte, 20 the next and 30 the
  // third: 10 + 5120 + 1966080 = 1971210.
  SetPenTrueColor(10 | 20 << 8 | 30 << 16);
  EXPECT_EQ(g_LastTrueColor, uint32_t(10 | 20 << 8 | 30 << 16));
  t.SetColor(3);
  SetPenColorIndex(1);
  EXPECT_EQ(t.GetCurrentColor(), 1) << "after a true colour the same index is sent again";
}

TEST_F(PenTest, LockedColourIgnoresIndexesAndTraits) {
  SetPenColorIndex(2);
  g_ColorLocked = 1;
  SetPenColorIndex(5);
  EXPECT_EQ(t.GetCurrentColor(), 2);
  // The remembered index must stay at 2 as well. If it moved to 5, asking for 5 after unlocking
  // would look like a repeat and not be sent.
  EXPECT_EQ(g_LastColorIndex, 2);
}

TEST_F(PenTest, SkipNextFillLeavesFillingOffOnce) {
  // The flag is used up by the next call, so the same request works the second time. The argument
  // is a mode and not a truth value: 1 fills and 2 does not.
  g_SkipNextFill = 1;
  SetPenFill(1);
  EXPECT_EQ(g_FillOn, 0);
  SetPenFill(1);
  EXPECT_EQ(g_FillOn, 1);
  SetPenFill(2);
  EXPECT_EQ(g_FillOn, 0);
  g_ForceFill = 1;
  SetPenFill(2);
  EXPECT_EQ(g_FillOn, 1) << "a forced fill wins";
}

// ---------------------------------------------------------------------------------------------

namespace {
OdGeExtents3d box(double x0, double y0, double x1, double y1) {
  return OdGeExtents3d(OdGePoint3d(x0, y0, 0), OdGePoint3d(x1, y1, 0));
}
}  // namespace

TEST(EntityExtents, BoxesBeyondTheLimitsAreIgnored) {
  struct Case {
    OdGeExtents3d b;
    bool stored;
  };
  // One coordinate past the limit drops the whole box; it is not cut back to fit.
  const Case cases[] = {
      {box(-2e8, 0, 1, 1), false},
      {box(0, -1.5e8, 1, 1), false},
      {box(0, 0, 1e8, 1), true},  // exactly the limit is inside
      {box(0, 0, 1, 1e8 + 1), false},
      {OdGeExtents3d(), false},   // invalid
  };
  for (const Case& c : cases) {
    // Starting empty for every case makes the size tell about this box alone.
    resetVectorizerGlobals();
    g_CurrentSpace = 0;
    AddEntityExtents(c.b);
    EXPECT_EQ(g_EntityExtents.size(), c.stored ? 1u : 0u);
  }
}

TEST(EntityExtents, FirstBoxSetsLaterBoxesGrow) {
  resetVectorizerGlobals();
  g_CurrentSpace = 0;
  AddEntityExtents(box(0, 0, 10, 10));
  // A box inside the stored one changes nothing. The next one stretches the maximum to 20 and
  // leaves the minimum at 0.
  AddEntityExtents(box(2, 2, 3, 3));
  EXPECT_EQ(g_EntityExtents[0].maxPoint().x, 10);
  AddEntityExtents(box(5, 5, 20, 12));
  EXPECT_EQ(g_EntityExtents[0].maxPoint().x, 20);
  EXPECT_EQ(g_EntityExtents[0].minPoint().x, 0);
  // A space past the end appends its box as the next entry.
  g_CurrentSpace = 3;
  AddEntityExtents(box(100, 100, 101, 101));
  ASSERT_EQ(g_EntityExtents.size(), 2u);
  EXPECT_EQ(g_EntityExtents[1].minPoint().x, 100);
}

TEST(EntityExtents, EmptyVectorsTakeOnlySpaceZero) {
  resetVectorizerGlobals();
  // With nothing stored yet, a box for space 2 is dropped and not appended, unlike space 3 above,
  // which found an entry in place.
  g_CurrentSpace = 2;
  AddEntityExtents(box(0, 0, 1, 1));
  EXPECT_TRUE(g_EntityExtents.empty());
  g_CurrentSpace = 0;
  AddEntityExtents(box(0, 0, 1, 1));
  EXPECT_EQ(g_EntityExtents.size(), 1u);
}

TEST(GeometryExtents, FirstPointMakesSpaceZeroAndAStaleIndexGrowsTheVectors) {
  resetVectorizerGlobals();
  // The vectors are empty, so the first point puts the index back from 4 to 0 and opens entry 0.
  g_CurrentSpace = 4;
  AddGeometryPoint(OdGePoint3d(1, 2, 0));
  EXPECT_EQ(g_CurrentSpace, 0);
  ASSERT_EQ(g_GeometryExtents.size(), 1u);
  // The driver empties the vectors per layout while the index keeps its value: a point for
  // space 3 must land in a grown entry 3, not past the end.
  AddGeometryPoint(OdGePoint3d(5, 5, 0));
  g_CurrentSpace = 3;
  AddGeometryPoint(OdGePoint3d(7, 8, 0));
  // Growing to entry 3 also creates 1 and 2, which hold no points. The flag tells them apart, so
  // check it before using a box.
  ASSERT_EQ(g_GeometryExtents.size(), 4u);
  EXPECT_TRUE(g_SpaceHasGeometryExtents[3]);
  EXPECT_FALSE(g_SpaceHasGeometryExtents[2]);
  EXPECT_EQ(g_GeometryExtents[3].minPoint().x, 7);
  EXPECT_EQ(g_GeometryExtents[0].maxPoint().x, 5);
}
