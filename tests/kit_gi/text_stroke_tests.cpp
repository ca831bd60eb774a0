// Text handed back to the simplifier: shape fonts come back as open glyph polylines, TrueType
// faces as closed outlines, placed by the text call's position and vectors.
#include <gtest/gtest.h>

#include <algorithm>

#include "OdGiFontServices.h"
#include "OdGiGeometrySimplifier.h"

namespace {

struct StrokeSink : OdGiGeometrySimplifier {
  int polylines = 0, polygons = 0;
  OdGeExtents3d box;
  void polylineOut(std::int32_t n, const OdGePoint3d* v) override {
    ++polylines;
    for (std::int32_t i = 0; i < n; ++i) box.addPoint(v[i]);
  }
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override {
    ++polygons;
    for (std::int32_t i = 0; i < n; ++i) box.addPoint(v[i]);
    EXPECT_TRUE(v[0].isEqualTo(v[n - 1])) << "an outline closes";
  }
};

OdGiTextStyle styleWith(const char* file) {
  OdGiTextStyle s;
  s.setFileName(OdString(std::string("../shared/corpus/fonts/") + file));
  s.loadStyleRec(nullptr);
  return s;
}

}  // namespace

TEST(TextStroke, ShapeFontsGivePolylinesAndTrueTypeGivesOutlines) {
  odGiInitFontServices();
  struct Case { const char* file; bool shx; };
  for (Case c : {Case{"ezdxf_iso3098.shx", true}, Case{"LiberationSans-Regular.ttf", false}}) {
    OdGiTextStyle style = styleWith(c.file);
    ASSERT_NE(style.getFont(), nullptr) << c.file;
    EXPECT_EQ(style.getFont()->isShxFont(), c.shx);
    EXPECT_EQ(style.getFont()->getInternalLeading() == 0.0, c.shx) << "the third metric is 0 for SHX only";
    StrokeSink sink;
    // "HI" at (10, 20), height 2, width factor 1.5, along x.
    sink.textProc(OdGePoint3d(10, 20, 0), OdGeVector3d(3, 0, 0), OdGeVector3d(0, 2, 0), L"HI", -1, false, &style);
    if (c.shx) {
      EXPECT_GT(sink.polylines, 3) << c.file;
      EXPECT_EQ(sink.polygons, 0);
    } else {
      EXPECT_GE(sink.polygons, 2) << c.file;
      EXPECT_EQ(sink.polylines, 0);
    }
    ASSERT_TRUE(sink.box.isValidExtents());
    // Capitals reach the text height from the baseline (iso3098 draws them from an eighth of
    // the height up: its "H" runs from y 4 to 32 of 32).
    EXPECT_NEAR(sink.box.minPoint().y, c.shx ? 20.25 : 20.0, 0.05) << c.file;
    EXPECT_NEAR(sink.box.maxPoint().y, 22.0, 0.05) << c.file;
    EXPECT_GE(sink.box.minPoint().x, 10.0 - 0.05);
    // Two capitals at a width factor of 1.5 are wider than one text height, narrower than four.
    EXPECT_GT(sink.box.maxPoint().x, 10.0 + 2.0);
    EXPECT_LT(sink.box.maxPoint().x, 10.0 + 8.0);
  }
}

TEST(TextStroke, RotatedTextFollowsItsVectors) {
  odGiInitFontServices();
  OdGiTextStyle style = styleWith("ezdxf_iso3098.shx");
  StrokeSink sink;
  // Running up the y axis: the glyphs lie left of x = 0.
  sink.textProc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), L"H", -1, false, &style);
  ASSERT_TRUE(sink.box.isValidExtents());
  EXPECT_NEAR(sink.box.maxPoint().x, -0.125, 0.05);
  EXPECT_NEAR(sink.box.minPoint().x, -1.0, 0.05);
  EXPECT_GT(sink.box.maxPoint().y, 0.3);
}

TEST(TextStroke, MissingFontsFallBackAndNothingCrashes) {
  odGiInitFontServices();
  OdGiTextStyle missing;
  missing.setFileName(L"no-such-font.shx");
  missing.loadStyleRec(nullptr);
  EXPECT_EQ(missing.getFont(), nullptr);
  EXPECT_TRUE(missing.getFontFilePath(nullptr).isEmpty());
  StrokeSink sink;
  sink.textProc(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"abc", -1, false, &missing);
  sink.textProc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 0), OdGeVector3d(0, 0, 0), L"abc", -1, false, &missing);
  sink.textProc(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), L"", 0, false, nullptr);
  sink.shapeProc(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 12345, &missing);
  OdGePoint3d box[4];
  EXPECT_FALSE(odGiTextBox(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 0), L"x", -1, false, &missing, box));
}
