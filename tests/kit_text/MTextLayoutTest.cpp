/*
 * Lays out short MText strings with odLayoutMText and checks the lines, fragments, strokes and box
 * that come back. Most cases start from input(), which sets the height, width, attachment and
 * DejaVu Sans, and then change the one setting under test. Expected widths come from measureText
 * with the same font, so they follow the font's metrics instead of being written down as numbers.
 * Vertical positions rest on one rule: baselines lie 5/3 of the text height apart, times the
 * spacing factor, and y falls from line to line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OdMTextLayout.h"
#include "TextTestSupport.h"

namespace {

TextFonts dejavu() { return texttest::fontsFor("DejaVuSans.ttf"); }

// By default the text is one unit high, does not wrap (width 0) and hangs from its top left
// corner.
OdMTextLayoutInput input(double height = 1.0, double width = 0.0, int attachment = 1) {
  OdMTextLayoutInput in;
  in.height = height;
  in.referenceWidth = width;
  in.attachment = attachment;
  in.styleFonts = dejavu();
  return in;
}

double advance(const std::wstring& s, double h = 1.0) {
  TextParams p;
  p.height = h;
  return measureText(dejavu(), s, p).width;
}

}  // namespace

TEST(MTextLayout, LinesWrapAtBlanksWithinTheReferenceWidth) {
  // The small surplus lets "aaa bbb" fit despite rounding but leaves no room for a further word.
  double w = advance(L"aaa bbb") + 0.01;
  OdMTextLayout l = odLayoutMText(L"aaa bbb ccc ddddddddddddddddd e", input(1.0, w));
  ASSERT_TRUE(l.valid);
  // "aaa bbb" | "ccc" | the long word alone | "e"
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(l.lines[1].breakBefore, OdMTextBreak::kWrap);
  EXPECT_NEAR(l.lines[0].width, advance(L"aaa bbb"), 1e-9);
  // A word wider than the reference width is not cut; it takes a line of its own and sticks out.
  EXPECT_GT(l.lines[2].width, w);
  // Wrapped lines join with a blank, not a newline, so the plain text doesn't depend on the width.
  EXPECT_EQ(OdString(odMTextFragmentsPlainText(l)).toUtf8(), "aaa bbb ccc ddddddddddddddddd e");
  // Top-left attachment: the first baseline one height below the location, then 5/3 apart.
  EXPECT_NEAR(l.fragments[0].position.y, -1.0, 1e-9);
  EXPECT_NEAR(l.fragments[1].position.y, -1.0 - 5.0 / 3.0, 1e-9);
  EXPECT_NEAR(l.fragments[0].position.x, 0.0, 1e-9);

  OdMTextLayout unwrapped = odLayoutMText(L"aaa bbb ccc", input(1.0, 0.0));
  EXPECT_EQ(unwrapped.lines.size(), 1u);
  // Words with the same properties on one line share a single fragment, blanks included.
  EXPECT_EQ(unwrapped.fragments.size(), 1u);
}

TEST(MTextLayout, AttachmentPointsPlaceTheBoxAroundTheLocation) {
  double w = 10.0;
  // Attachments run row by row: (a - 1) / 3 gives top, middle or bottom and (a - 1) % 3 left,
  // centre or right. For a = 6 that is row 1, column 2, so the box reaches h / 2 above the
  // location and ends at it on the right.
  for (int a = 1; a <= 9; ++a) {
    OdMTextLayoutInput in = input(2.0, w, a);
    in.location = OdGePoint3d(100, 50, 0);
    OdMTextLayout l = odLayoutMText(L"HH\\PHH", in);
    EXPECT_NEAR(l.actualHeight, 2.0 + 2.0 * 5.0 / 3.0, 0.02) << a;
    // The box: from the first line's height to the font's descent below the last baseline.
    double h = 2.0 + 2.0 * 5.0 / 3.0 + 2.0 * textBelow(dejavu());
    EXPECT_NEAR(l.boundingPoints[0].y - l.boundingPoints[2].y, h, 1e-9) << a;
    double top = 50 + ((a - 1) / 3 == 0 ? 0.0 : (a - 1) / 3 == 1 ? h / 2 : h);
    EXPECT_NEAR(l.boundingPoints[0].y, top, 1e-9) << a;
    // The box is as wide as the reference width, even though the text itself is narrower.
    EXPECT_NEAR(l.boundingPoints[1].x - l.boundingPoints[0].x, w, 1e-9) << a;
    double lineWidth = advance(L"HH", 2.0);
    // In the centre column the box starts at -w / 2 and the line is centred within it, which comes
    // to -lineWidth / 2. In the right column the line ends at the location.
    double left = 100 + ((a - 1) % 3 == 0 ? 0.0 : (a - 1) % 3 == 1 ? -w / 2 + (w - lineWidth) / 2 : -lineWidth);
    EXPECT_NEAR(l.fragments[0].position.x, left, 1e-9) << a;
    EXPECT_NEAR(l.fragments[0].position.y, top - 2.0, 1e-9) << a;
  }
}

TEST(MTextLayout, LineSpacingFactorAndStyle) {
  OdMTextLayoutInput in = input(1.0);
  in.lineSpacingFactor = 2.0;
  OdMTextLayout l = odLayoutMText(L"a\\Pb", in);
  EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, -2.0 * 5.0 / 3.0, 1e-9);
  // Taller characters push lines apart unless the spacing is exact.
  in.lineSpacingFactor = 1.0;
  // The second line is three units high, so the pitch before it grows from 5/3 to 5.
  OdMTextLayout atLeast = odLayoutMText(L"a\\P{\\H3x;b}", in);
  EXPECT_NEAR(atLeast.lines[1].baseline - atLeast.lines[0].baseline, -3.0 * 5.0 / 3.0, 1e-9);
  // Style 2 is exact spacing: the pitch comes from the entity's height of 1, whatever the line
  // holds.
  in.lineSpacingStyle = 2;
  OdMTextLayout exact = odLayoutMText(L"a\\P{\\H3x;b}", in);
  EXPECT_NEAR(exact.lines[1].baseline - exact.lines[0].baseline, -5.0 / 3.0, 1e-9);
}

TEST(MTextLayout, FragmentsCarryTheVectorsOfTheirRun) {
  OdMTextLayoutInput in = input(2.0);
  in.xDirection = OdGeVector3d(0, 3, 0);  // rotated a quarter turn; the length does not matter
  in.widthFactor = 0.8;
  OdMTextLayout l = odLayoutMText(L"ab{\\W2;\\H0.5x;cd}ef", in);
  ASSERT_EQ(l.fragments.size(), 3u);
  const OdMTextFragment& first = l.fragments[0];
  // The direction's length is height times width factor, 1.6 here, while the up vector's length is
  // the height alone.
  EXPECT_NEAR(first.direction.y, 2.0 * 0.8, 1e-12);
  EXPECT_NEAR(first.direction.x, 0.0, 1e-12);
  EXPECT_NEAR(first.upVector.x, -2.0, 1e-12);
  const OdMTextFragment& small = l.fragments[1];
  EXPECT_EQ(small.text, L"cd");
  EXPECT_NEAR(small.height, 1.0, 1e-12);
  // \W2 replaces the entity's factor of 0.8 instead of multiplying it: half of height 2, times 2,
  // gives 2.0, not 1.6.
  EXPECT_NEAR(small.direction.length(), 2.0, 1e-12);
  // The second run starts where the first ends, along the rotated baseline.
  EXPECT_NEAR(small.position.y - first.position.y, first.width, 1e-9);
  EXPECT_NEAR(l.fragments[2].position.y - small.position.y, small.width, 1e-9);
}

// The lines of a rotated MText stack down its own frame (along minus its up vector), never along
// its baseline: at a quarter turn the second line stands to the right of the first.
TEST(MTextLayout, RotatedLinesStackAcrossTheirDirection) {
  for (double deg : {90.0, 30.0, 200.0}) {
    double a = deg * 3.14159265358979323846 / 180;
    OdMTextLayoutInput in = input(2.0);
    in.xDirection = OdGeVector3d(std::cos(a), std::sin(a), 0);
    in.location = OdGePoint3d(5, 7, 0);
    OdMTextLayout l = odLayoutMText(L"one\\Ptwo", in);
    ASSERT_EQ(l.fragments.size(), 2u) << deg;
    OdGeVector3d step = l.fragments[1].position - l.fragments[0].position;
    // u runs along the baseline and v is u turned a quarter turn counterclockwise, the frame's own
    // up. Splitting the step along the two makes the same expectations hold at every angle.
    OdGeVector3d u = in.xDirection, v(-u.y, u.x, 0);
    EXPECT_NEAR(step.dotProduct(u), 0.0, 1e-9) << deg;
    EXPECT_NEAR(step.dotProduct(v), -2.0 * 5.0 / 3.0, 1e-9) << deg;  // one line pitch down the frame
    EXPECT_NEAR(l.fragments[0].upVector.normal().dotProduct(v), 1.0, 1e-12) << deg;
  }
  OdMTextLayoutInput in = input(2.0);
  in.xDirection = OdGeVector3d(0, 1, 0);
  OdMTextLayout l = odLayoutMText(L"one\\Ptwo", in);
  ASSERT_EQ(l.fragments.size(), 2u);
  // The same rule in plain coordinates: the pitch of 2 * 5/3, about 3.33, shows up entirely in x.
  EXPECT_GT(l.fragments[1].position.x, l.fragments[0].position.x + 3.0);
  EXPECT_NEAR(l.fragments[1].position.y, l.fragments[0].position.y, 1e-9);
}

TEST(MTextLayout, FontSwitchesGoThroughTheCallback) {
  OdMTextLayoutInput in = input(1.0);
  std::vector<std::wstring> asked;
  in.fontFor = [&](const OdMTextFont& f) {
    asked.push_back(f.name);
    // An empty TextFonts tells the layout that the font was not found.
    return f.name == L"Liberation Serif" ? texttest::fontsFor("LiberationSerif-Regular.ttf") : TextFonts();
  };
  OdMTextLayout l = odLayoutMText(L"a{\\fLiberation Serif|b0;b}{\\fMissing;c}{\\fLiberation Serif;d}", in);
  ASSERT_EQ(l.fragments.size(), 4u);
  // Three switches name only two fonts: the |b0 suffix does not make the first differ from the
  // last.
  EXPECT_EQ(asked.size(), 2u);  // asked once per font
  // Index 0 in the layout's font list is the style's own font.
  EXPECT_EQ(l.fragments[0].fonts, 0);
  EXPECT_NE(l.fragments[1].fonts, 0);
  EXPECT_EQ(l.fragments[2].fonts, 0);  // not found: the style's fonts
  EXPECT_EQ(l.fragments[3].fonts, l.fragments[1].fonts);
  EXPECT_TRUE(l.fonts[std::size_t(l.fragments[1].fonts)].font);
}

TEST(MTextLayout, StacksTabsAndLines) {
  OdMTextLayout l = odLayoutMText(L"x\\S1/2;y\tz {\\Lu}", input(1.0));
  int upper = -1, lower = -1;
  for (std::size_t i = 0; i < l.fragments.size(); ++i) {
    if (l.fragments[i].stackPart == 1) upper = int(i);
    if (l.fragments[i].stackPart == 2) lower = int(i);
  }
  ASSERT_GE(upper, 0);
  ASSERT_GE(lower, 0);
  // Each part of a stack is 0.7 of the text height. The surrounding baseline is at -1, so the
  // upper part must start above it and the lower part below.
  EXPECT_NEAR(l.fragments[std::size_t(upper)].height, 0.7, 1e-12);
  EXPECT_GT(l.fragments[std::size_t(upper)].position.y, 0.0 - 1.0);
  EXPECT_LT(l.fragments[std::size_t(lower)].position.y, -1.0);
  const OdMTextFragment* z = nullptr;
  for (const auto& f : l.fragments)
    if (f.text.rfind(L"z", 0) == 0) z = &f;
  ASSERT_TRUE(z);
  EXPECT_EQ(z->tabsBefore, 1);
  EXPECT_NEAR(z->position.x, 4.0, 1e-9);  // the default stops are four heights apart
  // One bar for the fraction, one underline.
  ASSERT_EQ(l.strokes.size(), 2u);
  // The tab turns into four blanks in the plain text, and the fraction reads 1/2 again.
  EXPECT_EQ(OdString(odMTextFragmentsPlainText(l)).toUtf8(), "x1/2y    z u");
}

TEST(MTextLayout, ColumnBreaksMoveToTheNextColumn) {
  OdMTextLayoutInput in = input(1.0, 20.0);
  in.columnType = 1;
  in.columnCount = 2;
  in.columnWidth = 8.0;
  in.columnGutter = 2.0;
  OdMTextLayout l = odLayoutMText(L"left\\Nright", in);
  ASSERT_EQ(l.fragments.size(), 2u);
  // One column width plus one gutter, 8 + 2.
  EXPECT_NEAR(l.fragments[1].position.x - l.fragments[0].position.x, 10.0, 1e-9);
  // The new column starts level with the first.
  EXPECT_NEAR(l.fragments[1].position.y, l.fragments[0].position.y, 1e-9);
  // Without columns the break is a paragraph.
  OdMTextLayout flat = odLayoutMText(L"left\\Nright", input(1.0, 20.0));
  EXPECT_LT(flat.fragments[1].position.y, flat.fragments[0].position.y);
}

TEST(MTextLayout, UnusableEntitiesAndHostileContents) {
  EXPECT_FALSE(odLayoutMText(L"x", input(0.0)).valid);
  EXPECT_FALSE(odLayoutMText(L"x", input(NAN)).valid);
  // With almost no width each word gets its own line, hence the 2000 lines expected below; the
  // blank at the end opens no further one.
  OdMTextLayoutInput in = input(1.0, 1e-9);
  in.lineSpacingFactor = NAN;
  // The NaN in the spacing factor and the direction must not reach any position, yet the text
  // still counts as valid.
  in.xDirection = OdGeVector3d(NAN, 0, 0);
  std::wstring many;
  for (int i = 0; i < 2000; ++i) many += L"{\\fFont" + std::to_wstring(i) + L";w} ";
  in.fontFor = [](const OdMTextFont&) { return TextFonts(); };
  OdMTextLayout l = odLayoutMText(many, in);
  EXPECT_TRUE(l.valid);
  EXPECT_EQ(l.lines.size(), 2000u);
  for (const auto& f : l.fragments) EXPECT_TRUE(std::isfinite(f.position.x) && std::isfinite(f.position.y));
}

TEST(MTextLayout, ShapeFontsMeasureLikeOutlineFonts) {
  OdMTextLayoutInput in = input(2.0);
  in.styleFonts = texttest::fontsFor("ezdxf_iso3098.shx");
  // Stops here if the font did not load, since the widths below would say nothing about shape
  // fonts.
  ASSERT_TRUE(in.styleFonts.font);
  OdMTextLayout l = odLayoutMText(L"HH\\PHH", in);
  ASSERT_EQ(l.fragments.size(), 2u);
  TextParams p;
  p.height = 2.0;
  EXPECT_NEAR(l.fragments[0].width, measureText(in.styleFonts, L"HH", p).width, 1e-9);
  EXPECT_GT(l.fragments[0].width, 0.0);
  // From the top of the capitals to the last baseline (this font's letters stand off the
  // baseline, which takes nothing away).
  EXPECT_NEAR(l.actualHeight, 2.0 + 2.0 * 5.0 / 3.0, 1e-9);
}
