/*
 * Sets one value at a time on a bare TRANS_BASE2 and reads it back through a getter or a public
 * field. Each test makes its own translator, so no setting carries over to the next test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(Settings, LineWidthScaleHasAFloor) {
  TRANS_BASE2 t;
  CaptureStdout out;
  t.SetLineWidthScale(0.005);
  t.SetLineWidthScale(0.01);
  std::string printed = out.Finish();
  EXPECT_EQ(t.GetLineWidthScale(), 0.01);
  EXPECT_NE(printed.find("LineWidthScale out of bounds. Limitted to 0.01. Was: 0.005"), std::string::npos);
  t.SetLineWidthScale(2);
  EXPECT_EQ(t.GetLineWidthScale(), 2);
}

TEST(Settings, CurrentLayerNameIsNeverEmpty) {
  TRANS_BASE2 t;
  EXPECT_TRUE(t.GetCurrentLayerName() == L"0");
  EXPECT_TRUE(t.m_currentLayerName == L"0");
}

TEST(Settings, ColourModeAndArea) {
  TRANS_BASE2 t;
  t.SetColorMode(1);
  EXPECT_EQ(t.m_monochrome, 1);
  t.SetColorMode(2);
  EXPECT_EQ(t.m_monochrome, 0);
  EXPECT_EQ(t.m_greyscale, 1);
  // Mode 7 is neither 1 nor 2, and it clears the greyscale flag that mode 2 had set.
  t.SetColorMode(7);
  EXPECT_EQ(t.m_greyscale, 0);
  double area = -1;
  t.SetCurrentArea(0x1A, 4.0);  // ignored without the list-area option
  EXPECT_EQ(t.GetAreaForHandle("1A", area), 0);
  t.SetListArea(1);
  t.SetCurrentArea(0x1A, 4.0);
  EXPECT_EQ(t.GetAreaForHandle("1a", area), 1);
  EXPECT_EQ(area, 4.0);
  // A zero area reads back as not found.
  t.SetCurrentArea(0x1B, 0.0);
  EXPECT_EQ(t.GetAreaForHandle("1B", area), 0);
}

TEST(Settings, MapFontFallsBackToTheAlternative) {
  TRANS_BASE2 t;
  FontMapEntry e;
  e.targetFont = L"Arial Narrow";
  e.xScale = 0.8;
  e.yScale = 0.9;
  t.m_fontMap[L"ARIAL"] = e;
  OdString alt;
  double xs = 1, ys = 1;
  EXPECT_TRUE(t.MapFont(L"arial", alt, xs, ys));
  EXPECT_TRUE(alt == L"Arial Narrow");
  EXPECT_EQ(xs, 0.8);
  OdString none;
  // The successful call above wrote 0.8 into xs, so both scales go back to 1 to show that a failed
  // look-up leaves them alone.
  xs = ys = 1;
  EXPECT_FALSE(t.MapFont(L"romans", none, xs, ys));
  EXPECT_EQ(xs, 1);
  // romans has no entry, so the alternative passed in is looked up instead and replaced by its own
  // target.
  OdString second = L"Arial";
  EXPECT_TRUE(t.MapFont(L"romans", second, xs, ys));
  EXPECT_TRUE(second == L"Arial Narrow");
}

TEST(Settings, ObjectHandleValueIsHexText) {
  TRANS_BASE2 t;
  t.SetObjectHandleValue(0x1F2E);
  EXPECT_EQ(t.GetObjectHandle(), "1F2E");
}
