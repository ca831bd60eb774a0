// Single-line text placement on fixtures with the corpus fonts: the strokes that the fonts draw
// must sit where each alignment says, within 2% of the text height.
#include <gtest/gtest.h>

#include <cmath>

#include "OdTextLayout.h"
#include "TextTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Ink {
  double minX, maxX, minY, maxY;
};

// The glyphs' box in the text's own frame (x along the baseline from the alignment point).
Ink inkAround(const TextFonts& fonts, const std::wstring& text, const OdTextPlacement& p, const OdGePoint3d& origin) {
  TextParams tp;
  tp.height = p.height;
  tp.widthFactor = p.widthFactor;
  TextExtents e = measureText(fonts, text, tp);
  OdGeVector3d u = p.direction.normal(), v = p.upVector.normal();
  OdGeVector3d d = p.position - origin;
  double sx = d.x * u.x + d.y * u.y, sy = d.x * v.x + d.y * v.y;
  return {sx + e.inkMin.x, sx + e.inkMax.x, sy + e.inkMin.y, sy + e.inkMax.y};
}

}  // namespace

TEST(TextLayout, AlignmentsPutTheGlyphsOnTheAlignmentPoint) {
  struct FontCase {
    const char* name;
    TextFonts fonts;
  } fonts[] = {
      {"DejaVu Sans", texttest::fontsFor("DejaVuSans.ttf")},
      {"Liberation Serif", texttest::fontsFor("LiberationSerif-Regular.ttf")},
      {"iso3098.shx", texttest::fontsFor("ezdxf_iso3098.shx")},
  };
  const std::wstring text = L"HIH";  // flat top and bottom: the ink box is the cap box
  for (const auto& f : fonts) {
    ASSERT_TRUE(f.fonts.font) << f.name;
    for (int hm : {0, 1, 2, 4}) {
      for (int vm : {0, 1, 2, 3}) {
        if (hm == 4 && vm != 0) continue;
        for (double rotation : {0.0, 0.7}) {
          OdTextAlignInput in;
          in.height = 2.5;
          in.widthFactor = 0.8;
          in.rotation = rotation;
          in.horizontalMode = hm;
          in.verticalMode = vm;
          in.alignmentPoint = OdGePoint3d(10, 20, 0);
          in.position = hm == 0 && vm == 0 ? in.alignmentPoint : OdGePoint3d(-99, -99, 0);
          OdTextPlacement p = odLayoutText(f.fonts, text, in);
          ASSERT_TRUE(p.valid);
          Ink ink = inkAround(f.fonts, text, p, in.alignmentPoint);
          // The same text stroked on its own baseline from the origin: how far its glyphs stand
          // off the advance box (side bearings, and for some shape fonts a lift off the baseline).
          TextParams tp;
          tp.height = p.height;
          tp.widthFactor = p.widthFactor;
          TextExtents alone = measureText(f.fonts, text, tp);
          double left = ink.minX - alone.inkMin.x, right = ink.maxX + (alone.width - alone.inkMax.x);
          double base = ink.minY - alone.inkMin.y;
          double tol = 0.02 * in.height;
          std::string what = std::string(f.name) + " hm " + std::to_string(hm) + " vm " + std::to_string(vm);
          if (hm == 0) EXPECT_NEAR(left, 0.0, tol) << what;
          if (hm == 1 || hm == 4) EXPECT_NEAR((left + right) / 2, 0.0, tol) << what;
          if (hm == 2) EXPECT_NEAR(right, 0.0, tol) << what;
          EXPECT_NEAR(p.width, odTextWidth(f.fonts, text, 2.5, 0.8), 1e-9) << what;
          // Vertical: baseline, bottom (the font's descent), middle of the text height, top of the
          // capitals (where the glyphs of "HIH" end).
          double below = textBelow(f.fonts) * in.height;
          if (hm == 4) EXPECT_NEAR(base + (in.height - below) / 2, 0.0, tol) << what;
          else if (vm == 0) EXPECT_NEAR(base, 0.0, tol) << what;
          else if (vm == 1) EXPECT_NEAR(base - below, 0.0, tol) << what;
          else if (vm == 2) EXPECT_NEAR(base + in.height / 2, 0.0, tol) << what;
          else EXPECT_NEAR(ink.maxY, 0.0, tol) << what;
          // The vectors of the text primitive.
          EXPECT_NEAR(p.direction.length(), 2.5 * 0.8, 1e-12);
          EXPECT_NEAR(p.upVector.length(), 2.5, 1e-12);
          EXPECT_NEAR(std::atan2(p.direction.y, p.direction.x), rotation, 1e-12);
        }
      }
    }
  }
}

TEST(TextLayout, AlignedAndFitTextSpreadBetweenTheirPoints) {
  TextFonts f = texttest::fontsFor("DejaVuSans.ttf");
  OdTextAlignInput in;
  in.position = OdGePoint3d(1, 1, 0);
  in.alignmentPoint = OdGePoint3d(1, 11, 0);  // straight up, 10 long
  in.height = 1.0;
  in.widthFactor = 1.5;
  double natural = odTextWidth(f, L"ALIGN", 1.0, 1.5);
  in.horizontalMode = 3;
  OdTextPlacement a = odLayoutText(f, L"ALIGN", in);
  EXPECT_NEAR(a.height, 10.0 / natural, 1e-9);
  EXPECT_NEAR(a.widthFactor, 1.5, 1e-12);
  EXPECT_NEAR(a.rotation, kPi / 2, 1e-12);
  EXPECT_NEAR(a.width, 10.0, 1e-9);
  EXPECT_NEAR(a.position.x, 1.0, 1e-12);
  in.horizontalMode = 5;
  OdTextPlacement fit = odLayoutText(f, L"ALIGN", in);
  EXPECT_NEAR(fit.height, 1.0, 1e-12);
  EXPECT_NEAR(fit.widthFactor, 1.5 * 10.0 / natural, 1e-9);
  EXPECT_NEAR((fit.position + fit.direction.normal() * fit.width - in.alignmentPoint).length(), 0.0, 1e-9);
  // Two equal points leave nothing to spread over: the text stands at the first.
  in.alignmentPoint = in.position;
  OdTextPlacement none = odLayoutText(f, L"ALIGN", in);
  EXPECT_TRUE(none.valid);
  EXPECT_NEAR(none.height, 1.0, 1e-12);
}

TEST(TextLayout, MirrorFlagsAndTheObjectCoordinateSystem) {
  TextFonts f = texttest::fontsFor("DejaVuSans.ttf");
  OdTextAlignInput in;
  in.position = OdGePoint3d(5, 0, 2);
  in.alignmentPoint = OdGePoint3d(5, 0, 2);
  in.height = 1.0;
  in.generationFlags = 2;  // backward: the text runs to the left of its insertion point
  OdTextPlacement back = odLayoutText(f, L"ABC", in);
  EXPECT_NEAR(back.direction.x, -1.0, 1e-12);
  EXPECT_NEAR(back.position.x, 5.0, 1e-12);
  in.horizontalMode = 2;  // right-aligned backward text ends on the point in its own frame
  OdTextPlacement backRight = odLayoutText(f, L"ABC", in);
  EXPECT_NEAR(backRight.position.x, 5.0 + backRight.width, 1e-9);
  in.horizontalMode = 0;
  in.generationFlags = 4;  // upside down
  OdTextPlacement upside = odLayoutText(f, L"ABC", in);
  EXPECT_NEAR(upside.upVector.y, -1.0, 1e-12);
  EXPECT_NEAR(upside.boundingPoints[0].y, -1.0, 1e-12);
  // A text whose normal points down is seen from below: its OCS x axis is the WCS -x axis.
  in.generationFlags = 0;
  in.normal = OdGeVector3d(0, 0, -1);
  OdTextPlacement below = odLayoutText(f, L"ABC", in);
  EXPECT_NEAR(below.position.x, -5.0, 1e-12);
  EXPECT_NEAR(below.position.z, -2.0, 1e-12);
  EXPECT_NEAR(below.direction.x, -1.0, 1e-12);
  EXPECT_NEAR(below.upVector.y, 1.0, 1e-12);
}

TEST(TextLayout, PercentCodesAreMeasuredAsTheCharactersTheyShow) {
  struct Case {
    const wchar_t* in;
    const wchar_t* shown;
  } cases[] = {
      {L"%%c25", L"\u00D825"}, {L"90%%d", L"90\u00B0"}, {L"%%p0.1", L"\u00B10.1"}, {L"%%uLINE%%u", L"LINE"},
      {L"%%065", L"A"},        {L"%%000", L"%%000"},   {L"100%%%", L"100%"},      {L"%%", L"%%"},
      {L"%%1", L"%%1"},
  };
  for (const Case& c : cases) EXPECT_EQ(odTextDisplayString(c.in), c.shown);
  TextFonts f = texttest::fontsFor("DejaVuSans.ttf");
  EXPECT_NEAR(odTextWidth(f, odTextDisplayString(L"%%uAB"), 1, 1), odTextWidth(f, L"AB", 1, 1), 1e-12);
}

TEST(TextLayout, UnusableValuesGiveNoPlacement) {
  TextFonts f = texttest::fontsFor("DejaVuSans.ttf");
  OdTextAlignInput in;
  for (double h : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    in.height = h;
    EXPECT_FALSE(odLayoutText(f, L"x", in).valid);
  }
  in.height = 1.0;
  in.horizontalMode = 77;  // unknown modes count as left
  in.verticalMode = -3;
  in.widthFactor = NAN;
  OdTextPlacement p = odLayoutText(f, L"x", in);
  ASSERT_TRUE(p.valid);
  EXPECT_NEAR(p.widthFactor, 1.0, 1e-12);
  in.horizontalMode = 1;
  in.alignmentPoint = OdGePoint3d(NAN, 0, 0);
  EXPECT_TRUE(odLayoutText(f, L"x", in).valid);
  // No fonts at all: the text still has a place, of no width.
  EXPECT_TRUE(odLayoutText(TextFonts(), L"x", in).valid);
}
