/*
 * Checks the unit and paper tables and the page and space frame lists of TRANS_BASE2 without
 * drawing any primitive. Most cases pair a valid code with one outside the table, which must leave
 * the previous answer or the caller's output variables unchanged. Return values differ between
 * methods: some give 1 for success, while the space frame calls give 0.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

// The factor is the length of the unit in inches: feet give 12, yards 36 and metres 39.3701. An
// undefined unit counts as 1.
TEST(Units, InsertionUnitFactorsAndNames) {
  struct Case {
    int code;
    double factor;
    const char* name;
  } cases[] = {{0, 1, "Undefined"},           {1, 1, "Inches"},
               {2, 12, "Feet"},               {4, 0.0393701, "Millimeters"},
               {6, 39.3701, "Meters"},        {7, 39370.1, "Kilometers"},
               {10, 36, "Yards"},             {11, 3.937007874e-9, "Angstroms"},
               {14, 3.937007874, "Decimeters"}, {21, 12.0000240000480, "US Survey Feet"},
               {24, 63360.126720253, "US Survey Mile"}};
  TRANS_BASE2 t;
  for (const Case& c : cases) {
    t.SetInsertionUnits(c.code);
    EXPECT_DOUBLE_EQ(t.m_insertionUnitsFactor, c.factor) << c.code;
    EXPECT_EQ(t.GetInsertionUnitsName(), c.name) << c.code;
  }
  // A code outside the table keeps the last answer.
  t.SetInsertionUnits(6);
  EXPECT_EQ(t.GetInsertionUnitsName(), "Meters");
  t.SetInsertionUnits(99);
  EXPECT_DOUBLE_EQ(t.m_insertionUnitsFactor, 39.3701);
  EXPECT_EQ(t.GetInsertionUnitsName(), "Meters");
}

TEST(Units, MeasurementAndFormatNames) {
  TRANS_BASE2 t;
  EXPECT_EQ(t.GetMeasurementName(), "English");
  t.SetMeasurement(3);
  EXPECT_EQ(t.GetMeasurementName(), "Metric");
  t.SetUnitFormat(3);
  EXPECT_EQ(t.GetUnitFormatName(), "Engineering");
  // Format 9 is not in the table, so the name stays at the one for format 3.
  t.SetUnitFormat(9);
  EXPECT_EQ(t.GetUnitFormatName(), "Engineering");
  t.SetUnitFormat(5);
  EXPECT_EQ(t.GetUnitFormatName(), "Fractional");
}

// The format picks the unit and the orientation the order of the sides. Code 1 gives 612 by 792 in
// format 1007 upright, and 11 by 8.5 in format 1016 turned.
TEST(Units, PaperTable) {
  struct Case {
    int code, format, orientation;
    double w, h;
  } cases[] = {{10, 1016, 0, 210, 297},
               {10, 1007, 1, 841.8897637795277, 595.2755905511812},
               {1, 1007, 0, 612, 792},
               {1, 1016, 1, 11, 8.5},
               {6, 1016, 0, 841, 1189},
               {18, 1016, 0, 8.5, 14},
               {15, 1007, 1, 2592, 1728}};
  for (const Case& c : cases) {
    double w = -1, h = -1;
    ASSERT_EQ(TRANS_BASE2::GetPaperSizeByType(c.code, c.format, 0, c.orientation, w, h), 1) << c.code;
    EXPECT_NEAR(w, c.w, 1e-9) << c.code;
    EXPECT_NEAR(h, c.h, 1e-9) << c.code;
  }
  double w = -1, h = -1;
  EXPECT_EQ(TRANS_BASE2::GetPaperSizeByType(0, 1016, 0, 0, w, h), 0);
  EXPECT_EQ(TRANS_BASE2::GetPaperSizeByType(19, 1016, 0, 0, w, h), 0);
  // A refused code leaves w at -1, so a caller has to test the result before using the sizes.
  EXPECT_EQ(w, -1);
}

TEST(Units, FixPaperSizeWorksOutTheOrientationFromTheExtents) {
  TRANS_BASE2 t;
  t.SetPaperSize(10);
  // With -1 the orientation comes from the extents: 100 by 50 is wider than tall, so the 210 by
  // 297 sheet is turned to 297 by 210.
  t.SetPaperOrientation(-1);
  t.UpdateExtents(1, 0, 0);
  t.UpdateExtents(1, 100, 50);
  double w = 0, h = 0;
  ASSERT_EQ(t.FixPaperSize(w, h), 1);
  EXPECT_EQ(w, 297);
  EXPECT_EQ(h, 210);
}

TEST(Units, PaperDimensionsRoundUpFromHundredths) {
  TRANS_BASE2 t;
  double w, h;
  EXPECT_EQ(t.GetPaperSize(w, h), 0);
  // 100.005 is less than a hundredth above 100 and stays 100, while 100.02 goes up to 101.
  t.SetPaperDimensions(100.005, 200);
  EXPECT_EQ(t.GetPaperWidth(), 100);
  EXPECT_EQ(t.GetPaperHeight(), 200);
  t.SetPaperDimensions(100.02, 200);
  EXPECT_EQ(t.GetPaperWidth(), 101);
  EXPECT_EQ(t.GetPaperSize(w, h), 1);
  EXPECT_EQ(w, 101);
}

TEST(Units, Pages) {
  TRANS_BASE2 t;
  EXPECT_EQ(t.AddPage(L"Layout1", L"out/dir/plan_Layout1.svg"), 1);
  EXPECT_EQ(t.AddPage(L"Caf\u00e9", L"a\\b"), 2);
  EXPECT_EQ(t.AddPage(L"Short", L"/x"), 3);
  EXPECT_TRUE(t.GetPageFile(0) == L"plan_Layout1.svg");
  EXPECT_TRUE(t.GetPageFile(1) == L"b");
  EXPECT_TRUE(t.GetPageFile(2) == L"/x");  // two characters: kept whole
  EXPECT_TRUE(t.GetPageName(-1).isEmpty());
  EXPECT_TRUE(t.GetPageName(3).isEmpty());
  // The stored name holds a real e-acute and is found by its escaped form. Page names must match
  // in case, as the next line shows, whereas file names need not.
  EXPECT_EQ(t.FindPageByName("Caf\\u00E9"), 1);
  EXPECT_EQ(t.FindPageByName("layout1"), -1);
  OdString f = L"c:\\some\\PLAN_LAYOUT1.SVG";
  EXPECT_EQ(t.FindPageByFile(f), 0);
  // The search rewrites its argument to the bare file name and keeps the caller's letter case.
  EXPECT_TRUE(f == L"PLAN_LAYOUT1.SVG");
}

TEST(Units, SpaceFramesComeInOrder) {
  TRANS_BASE2 t;
  // Here 1 means refused: frame 2 cannot be added before frame 1 exists. SetCurrentSpace below
  // works the other way round and returns 1 on success.
  EXPECT_EQ(t.AddSpaceFrame(2, 1, 0, 0, 1, 1), 1);
  EXPECT_EQ(t.AddSpaceFrame(1, 2.5, 10, 10, 0, 0), 0);
  double s;
  PointXY lo, hi;
  EXPECT_EQ(t.GetSpaceFrame(0, s, lo, hi), 1);
  EXPECT_EQ(t.GetSpaceFrame(2, s, lo, hi), 1);
  EXPECT_EQ(t.GetSpaceFrame(1, s, lo, hi), 0);
  EXPECT_EQ(s, 2.5);
  // The corners went in as (10,10) and (0,0) and come back sorted into low and high.
  EXPECT_EQ(lo.x, 0);
  EXPECT_EQ(hi.x, 10);
  EXPECT_EQ(t.SetCurrentSpace(0), 1);
  EXPECT_EQ(t.SetCurrentSpace(2), 0);
  EXPECT_EQ(t.SetCurrentSpace(-1), 0);
  EXPECT_EQ(t.SetCurrentSpace(1), 1);
  EXPECT_EQ(t.GetCurrentSpace(), 1);
}
