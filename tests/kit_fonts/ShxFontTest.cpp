/*
 * Checks how OdShxFont parses SHX bytes and turns shape commands into strokes. Most tests build a
 * tiny font with the shxtest functions, parse it, and compare a glyph's polylines, advance and
 * damaged flag with values worked out by hand. Further tests load the corpus fonts, and the last
 * group feeds in cut, looping or inconsistent data, which must end in an OdError or in a font that
 * can still be drawn. Glyphs are held by reference, so their font has to stay alive while they are
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "OdError.h"
#include "OdShxFont.h"
#include "ShxBuilder.h"

using shxtest::Bytes;
using shxtest::Shape;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<OdShxFont> parse(const Bytes& b) { return OdShxFont::parse(b); }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// result, not an error.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Throws on a missing shape, so a test can use the reference without a null check; gtest reports
// the exception as a failure of that test.
const OdFontGlyph& glyphOf(const OdShxFont& f, std::uint32_t number, bool vertical = false) {
  const OdFontGlyph* g = f.shape(number, vertical);
  if (!g) throw std::runtime_error("shape missing");
  return *g;
}

// One shape 65 in a plain shapes font.
const OdFontGlyph& single(std::shared_ptr<OdShxFont>& keep, Bytes ops, int modes = 0, bool vertical = false) {
  // keep owns the font behind the returned reference. The next call with the same keep replaces
  // that font, so finish checking one glyph before asking for another.
  keep = parse(shxtest::shapesFont({{65, "", std::move(ops)}}, 10, 2, modes));
  return glyphOf(*keep, 65, vertical);
}

void expectPoints(const std::vector<OdGePoint2d>& got, const std::vector<OdGePoint2d>& want) {
  // Leaves this function when the sizes differ, so the loop cannot read past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << "point " << k;
    EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << "point " << k;
  }
}

// The largest distance of a point from the circle, inside or outside. It does not tell how much of
// the circle is covered, so the arc tests also check end points and extremes.
double maxDistanceError(const std::vector<OdGePoint2d>& pts, OdGePoint2d centre, double r) {
  double worst = 0.0;
  for (const auto& p : pts) worst = std::max(worst, std::fabs(p.distanceTo(centre) - r));
  return worst;
}

}  // namespace

TEST(ShxShapeCodes, SixteenVectorDirectionsReachTheUnitSquareAndItsHalves) {
  const double dx[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
  const double dy[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};
  for (int dir = 0; dir < 16; ++dir) {
    std::shared_ptr<OdShxFont> f;
    // The high four bits give length 3, the low four the direction. Direction 2 ends at (3, 3):
    // the length counts along the axes, not along the diagonal.
    const OdFontGlyph& g = single(f, {std::uint8_t(0x30 | dir), 0});
    ASSERT_EQ(g.polylines.size(), 1u) << dir;
    expectPoints(g.polylines[0], {{0, 0}, {3 * dx[dir], 3 * dy[dir]}});
    EXPECT_NEAR(g.advance.x, 3 * dx[dir], 1e-12);
    EXPECT_NEAR(g.advance.y, 3 * dy[dir], 1e-12);
    EXPECT_FALSE(g.damaged);
  }
}

TEST(ShxShapeCodes, PenUpStartsANewStrokeAndScaleCodesChangeLengths) {
  std::shared_ptr<OdShxFont> f;
  // up 1, pen up, right 1, pen down, down 1
  const OdFontGlyph& g = single(f, {0x14, 2, 0x10, 1, 0x1C, 0});
  // The pen-up move to (1, 1) leaves no stroke of its own; the second stroke starts where it
  // ended.
  ASSERT_EQ(g.polylines.size(), 2u);
  expectPoints(g.polylines[0], {{0, 0}, {0, 1}});
  expectPoints(g.polylines[1], {{1, 1}, {1, 0}});

  // divide by 2: a 4-vector is 2; then times 6: a 1-vector is 3
  const OdFontGlyph& s = single(f, {3, 2, 0x40, 4, 6, 0x10, 0});
  ASSERT_EQ(s.polylines.size(), 1u);
  expectPoints(s.polylines[0], {{0, 0}, {2, 0}, {5, 0}});
}

TEST(ShxShapeCodes, PushAndPopReturnWithoutDrawing) {
  std::shared_ptr<OdShxFont> f;
  // Push at (0, 0), draw up to (0, 1), pop back, then draw right. Without a new stroke at the pop,
  // the way back would show as a line.
  const OdFontGlyph& g = single(f, {5, 0x14, 6, 0x10, 0});
  ASSERT_EQ(g.polylines.size(), 2u);
  expectPoints(g.polylines[0], {{0, 0}, {0, 1}});
  expectPoints(g.polylines[1], {{0, 0}, {1, 0}});
  EXPECT_FALSE(g.damaged);
}

TEST(ShxShapeCodes, DisplacementsSingleAndListed) {
  std::shared_ptr<OdShxFont> f;
  // Operands are signed bytes, so 0xFE is -2. Code 9 then lists (1, 1) and (2, 0) up to the pair
  // 0,0, and the last 0 ends the shape.
  const OdFontGlyph& g = single(f, {8, 3, 0xFE, 9, 1, 1, 2, 0, 0, 0, 0});
  ASSERT_EQ(g.polylines.size(), 1u);
  expectPoints(g.polylines[0], {{0, 0}, {3, -2}, {4, -1}, {6, -1}});
}

TEST(ShxShapeCodes, OctantArcsTurnBothWaysAboutTheRightCentre) {
  std::shared_ptr<OdShxFont> f;
  // radius 2 from octant 0 through 4 octants, counter-clockwise: over the top to (-4, 0)
  const OdFontGlyph& ccw = single(f, {0x0A, 2, 0x04, 0});
  ASSERT_EQ(ccw.polylines.size(), 1u);
  const auto& p = ccw.polylines[0];
  EXPECT_NEAR(p.back().x, -4, 1e-9);
  EXPECT_NEAR(p.back().y, 0, 1e-9);
  EXPECT_LT(maxDistanceError(p, {-2, 0}, 2), 1e-9);
  double top = -1e9;
  for (const auto& q : p) top = std::max(top, q.y);
  EXPECT_NEAR(top, 2, 1e-9);

  // the same clockwise passes below
  const OdFontGlyph& cw = single(f, {0x0A, 2, 0x84, 0});
  double bottom = 1e9;
  for (const auto& q : cw.polylines[0]) bottom = std::min(bottom, q.y);
  EXPECT_NEAR(bottom, -2, 1e-9);
  EXPECT_NEAR(cw.polylines[0].back().x, -4, 1e-9);

  // The reference's example 012,10,(1,-032),01E: up-right, a clockwise bump, down-right.
  const OdFontGlyph& bump = single(f, {0x12, 0x0A, 1, 0xB2, 0x1E, 0});
  // The first point (0, 0) and the last one belong to the straight vectors, so they are left out
  // of the circle check below.
  const auto& b = bump.polylines[0];
  EXPECT_LT(maxDistanceError(std::vector<OdGePoint2d>(b.begin() + 1, b.end() - 1), {1 + std::sqrt(0.5), 1 - std::sqrt(0.5)}, 1),
            1e-9);
  EXPECT_NEAR(bump.advance.x, 2 + 2 * std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(bump.advance.y, 0, 1e-9);

  // a span of 0 octants is the full circle, back at its start
  const OdFontGlyph& full = single(f, {0x0A, 1, 0x00, 0});
  EXPECT_NEAR(full.polylines[0].back().x, 0, 1e-9);
  EXPECT_NEAR(full.polylines[0].back().y, 0, 1e-9);
  EXPECT_GE(full.polylines[0].size(), 64u);
}

TEST(ShxShapeCodes, FractionalArcFromFiftyFiveToNinetyFiveDegrees) {
  std::shared_ptr<OdShxFont> f;
  // The reference's example: 11,(56,28,0,3,012)
  const OdFontGlyph& g = single(f, {0x0B, 56, 28, 0, 3, 0x12, 0});
  ASSERT_EQ(g.polylines.size(), 1u);
  double a0 = (45 + 56 * 45.0 / 256) * kPi / 180, a1 = (90 + 28 * 45.0 / 256) * kPi / 180;
  // The arc starts at the origin, so the centre lies one radius back along the start angle.
  OdGePoint2d centre(-3 * std::cos(a0), -3 * std::sin(a0));
  const auto& p = g.polylines[0];
  EXPECT_LT(maxDistanceError(p, centre, 3), 1e-9);
  EXPECT_NEAR(p.back().x, centre.x + 3 * std::cos(a1), 1e-9);
  EXPECT_NEAR(p.back().y, centre.y + 3 * std::sin(a1), 1e-9);

  // a radius above 255 takes the high byte; clockwise from octant 2 into octant 1
  const OdFontGlyph& big = single(f, {0x0B, 0, 128, 1, 0, 0xA2, 0});
  double r = 256, b0 = 90 * kPi / 180, b1 = (45 + 22.5) * kPi / 180;
  OdGePoint2d c2(-r * std::cos(b0), -r * std::sin(b0));
  EXPECT_LT(maxDistanceError(big.polylines[0], c2, r), 1e-7);
  EXPECT_NEAR(big.polylines[0].back().x, c2.x + r * std::cos(b1), 1e-7);
  EXPECT_NEAR(big.polylines[0].back().y, c2.y + r * std::sin(b1), 1e-7);
}

TEST(ShxShapeCodes, BulgeArcsSingleAndAsAPolyline) {
  std::shared_ptr<OdShxFont> f;
  // up 4 with bulge 127: a counter-clockwise half circle on the right of the chord
  const OdFontGlyph& half = single(f, {0x0C, 0, 4, 127, 0});
  const auto& p = half.polylines[0];
  EXPECT_LT(maxDistanceError(p, {0, 2}, 2), 1e-9);
  double right = -1e9;
  for (const auto& q : p) right = std::max(right, q.x);
  EXPECT_NEAR(right, 2, 1e-9);
  EXPECT_NEAR(p.back().y, 4, 1e-12);

  // an S: a half circle each way, ended by (0,0)
  const OdFontGlyph& s = single(f, {0x0D, 0, 4, 127, 0, 4, 0x81, 0, 0, 0x10, 0});
  ASSERT_EQ(s.polylines.size(), 1u);
  double left = 1e9;
  for (const auto& q : s.polylines[0]) left = std::min(left, q.x);
  EXPECT_NEAR(left, -2, 1e-9);
  EXPECT_NEAR(s.advance.x, 1, 1e-12);
  EXPECT_NEAR(s.advance.y, 8, 1e-12);

  // bulge 0 is a straight line; a small bulge keeps the sagitta h = b * chord / 2
  const OdFontGlyph& flat = single(f, {0x0C, 10, 0, 0, 0});
  expectPoints(flat.polylines[0], {{0, 0}, {10, 0}});
  // With chord 10 the top of the arc is at 63 / 127 * 5, about 2.48. An arc made of points may
  // have none exactly at its top, hence the wide tolerance.
  const OdFontGlyph& low = single(f, {0x0C, 10, 0, 0xC1, 0});  // -63: clockwise, above the chord
  double peak = -1e9;
  for (const auto& q : low.polylines[0]) peak = std::max(peak, q.y);
  EXPECT_NEAR(peak, 63.0 / 127 * 5, 1e-2);
}

TEST(ShxShapeCodes, SubshapesContinueThePenInEveryFontKind) {
  {
    // Here the number after code 7 is one byte. Shape 66 draws up from the pen's place, and 0x10
    // goes on from (0, 1) in the same stroke.
    auto f = parse(shxtest::shapesFont({{65, "A", {7, 66, 0x10, 0}}, {66, "B", {0x14, 0}}}));
    const OdFontGlyph& g = glyphOf(*f, 65);
    ASSERT_EQ(g.polylines.size(), 1u);
    expectPoints(g.polylines[0], {{0, 0}, {0, 1}, {1, 1}});
    EXPECT_EQ(f->shapeName(65), "A");
    // The lookup ignores case: "b" finds the shape named "B".
    EXPECT_EQ(f->shapeByName("b"), 66u);
  }
  {
    // The sub-shape number is two bytes, high byte first: 0x4E, 0x2E is 0x4E2E. That is the
    // reverse of the order in the file's own number fields.
    auto f = parse(shxtest::unifont({{0x4E2D, "", {7, 0x4E, 0x2E, 0x10, 0}}, {0x4E2E, "", {0x14, 0}}}));
    EXPECT_EQ(f->fontType(), OdFontType::kUnicodeFont);
    const OdFontGlyph* g = f->glyph(U'\u4E2D');
    ASSERT_TRUE(g);
    expectPoints(g->polylines[0], {{0, 0}, {0, 1}, {1, 1}});
  }
  {
    // two-byte sub-shape, and the extended form drawing a primitive into a box of the cell
    auto f = parse(shxtest::bigFont({{0x8140, "", {7, 0x81, 0x41, 0x14, 0}},
                                     {0x8141, "", {0x10, 0}},
                                     {0x8142, "", {7, 0, 0x81, 0x41, 2, 3, 5, 10, 0x10, 0}}},
                                    {{0x81, 0x9F}}, 10));
    EXPECT_EQ(f->fontType(), OdFontType::kBigFont);
    EXPECT_TRUE(f->isLeadByte(0x81));
    EXPECT_FALSE(f->isLeadByte(0x41));
    const OdFontGlyph& g = glyphOf(*f, 0x8140);
    expectPoints(g.polylines[0], {{0, 0}, {1, 0}, {1, 1}});
    // A 0 after code 7 marks the extended form: shape 0x8141, origin (2, 3), width 5, height 10.
    // The font's cell is 10, so the unit vector shrinks to 5 / 10 and ends at (2.5, 3). The pen
    // then returns to the origin for the closing 0x10.
    const OdFontGlyph& e = glyphOf(*f, 0x8142);
    ASSERT_EQ(e.polylines.size(), 2u);
    expectPoints(e.polylines[0], {{2, 3}, {2.5, 3}});
    expectPoints(e.polylines[1], {{0, 0}, {1, 0}});
    EXPECT_FALSE(e.damaged);
  }
}

TEST(ShxShapeCodes, VerticalOnlyFlagSkipsTheWholeNextCommandInHorizontalText) {
  struct Case {
    Bytes ops;
    std::vector<OdGePoint2d> horizontal, vertical;
  };
  // The commands after 0x0E take different numbers of operands. The 0x10 behind them shows that
  // all were stepped over: a wrong count would run leftover bytes as commands, or swallow the
  // 0x10.
  const Case cases[] = {
      {{0x0E, 8, 5, 5, 0x10, 0}, {{0, 0}, {1, 0}}, {{0, 0}, {5, 5}, {6, 5}}},
      {{0x0E, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 1}, {3, 3}, {4, 3}}},
      {{0x0E, 0x0D, 0, 4, 0, 0, 0, 0x10, 0}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 4}, {1, 4}}},
      {{0x0E, 0x0B, 0, 0, 0, 1, 0, 0x10, 0}, {{0, 0}, {1, 0}}, {}},
      {{0x0E, 0x24, 0x10, 0}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 2}, {1, 2}}},
  };
  for (const auto& c : cases) {
    std::shared_ptr<OdShxFont> f;
    // Modes 2 makes the font one with vertical text, so the two orientations can differ.
    const OdFontGlyph& h = single(f, c.ops, 2, false);
    ASSERT_EQ(h.polylines.size(), 1u);
    expectPoints(h.polylines[0], c.horizontal);
    // The arc case leaves vertical empty and is checked in horizontal text alone.
    if (!c.vertical.empty()) {
      const OdFontGlyph& v = glyphOf(*f, 65, true);
      expectPoints(v.polylines[0], c.vertical);
    }
  }
  // A font of one orientation draws vertical text as horizontal.
  std::shared_ptr<OdShxFont> f;
  // The same commands with modes 0.
  single(f, {0x0E, 8, 5, 5, 0x10, 0}, 0, false);
  EXPECT_FALSE(f->supportsVertical());
  expectPoints(glyphOf(*f, 65, true).polylines[0], {{0, 0}, {1, 0}});
}

TEST(ShxShapeCodes, UndefinedCodeIsPassedOver) {
  std::shared_ptr<OdShxFont> f;
  // 0x0F has no operands, so the 0x10 right after it is drawn.
  const OdFontGlyph& g = single(f, {0x0F, 0x10, 0});
  expectPoints(g.polylines[0], {{0, 0}, {1, 0}});
  EXPECT_FALSE(g.damaged);
}

TEST(ShxFontInfo, MetricsOfTextFontsShapeFilesAndExtendedBigFonts) {
  auto text = parse(shxtest::shapesFont({{65, "", {0x10, 0}}}, 21, 7, 2));
  EXPECT_TRUE(text->isTextFont());
  EXPECT_EQ(text->fontName(), "TEST FONT");
  EXPECT_DOUBLE_EQ(text->metrics().above, 21);
  EXPECT_DOUBLE_EQ(text->metrics().below, 7);
  // These values are in units of the text height: above is 21 / 21, and the full height is (21 +
  // 7) / 21.
  EXPECT_DOUBLE_EQ(text->getAbove(), 1.0);
  EXPECT_DOUBLE_EQ(text->getHeight(), 28.0 / 21.0);
  EXPECT_EQ(text->getInternalLeading(), 0.0);
  EXPECT_TRUE(text->supportsVertical());

  // With above 0 the builder writes no shape 0, so there is no font info and the unit stays 1.
  auto symbols = parse(shxtest::shapesFont({{130, "BOX", {0x10, 0}}}, 0, 0, 0, "1.1"));
  EXPECT_FALSE(symbols->isTextFont());
  EXPECT_DOUBLE_EQ(symbols->metrics().unitsPerTextHeight, 1.0);

  // Width 14 makes the builder write the longer info record. 0xA0 below falls in the gap between
  // the two lead-byte ranges.
  auto big = parse(shxtest::bigFont({{0x8140, "", {0x10, 0}}}, {{0x81, 0x9F}, {0xE0, 0xEF}}, 16, 14));
  EXPECT_DOUBLE_EQ(big->metrics().above, 16);
  EXPECT_DOUBLE_EQ(big->characterWidth(), 14);
  EXPECT_TRUE(big->isLeadByte(0xE5));
  EXPECT_FALSE(big->isLeadByte(0xA0));
}

TEST(ShxFontInfo, DegreePlusMinusAndDiameterFindTheirShapes) {
  // The three vectors have lengths 1, 2 and 3, so the advance tells which shape answered for a
  // character.
  auto modern = parse(shxtest::shapesFont({{256, "", {0x10, 0}}, {257, "", {0x20, 0}}, {258, "", {0x30, 0}}}));
  EXPECT_NEAR(modern->glyph(U'\u00B0')->advance.x, 1, 0);
  EXPECT_NEAR(modern->glyph(U'\u00B1')->advance.x, 2, 0);
  EXPECT_NEAR(modern->glyph(U'\u2205')->advance.x, 3, 0);
  // The degree sign falls back to shape 127 and the diameter sign to 129. Nothing here stands for
  // plus-minus, so that lookup gives null and no substitute.
  auto legacy = parse(shxtest::shapesFont({{127, "", {0x10, 0}}, {129, "", {0x30, 0}}}));
  EXPECT_NEAR(legacy->glyph(U'\u00B0')->advance.x, 1, 0);
  EXPECT_NEAR(legacy->glyph(U'\u2205')->advance.x, 3, 0);
  EXPECT_EQ(legacy->glyph(U'\u00B1'), nullptr);
}

// ---- the corpus fonts ----

TEST(ShxCorpus, EveryFontParsesAndEveryShapeDecodesCleanly) {
  // minShapes is a lower bound, not an exact count.
  struct Case {
    const char* file;
    OdFontType type;
    bool textFont;
    std::size_t minShapes;
  };
  const Case cases[] = {
      {"../shared/corpus/fonts/acadsharp_line.shx", OdFontType::kShapeFont, false, 1},
      {"../shared/corpus/fonts/ezdxf_ltypeshp.shx", OdFontType::kShapeFont, false, 5},
      {"../shared/corpus/fonts/ezdxf_iso3098.shx", OdFontType::kUnicodeFont, true, 300},
      {"../shared/corpus/fonts/ezdxf_kst32b.shx", OdFontType::kUnicodeFont, true, 6000},
  };
  for (const auto& c : cases) {
    auto font = OdShxFont::load(OdString(c.file));
    EXPECT_EQ(font->fontType(), c.type) << c.file;
    EXPECT_EQ(font->isTextFont(), c.textFont) << c.file;
    EXPECT_GE(font->shapeCount(), c.minShapes) << c.file;
    // The font and its glyphs carry separate damage flags, so both are checked.
    EXPECT_FALSE(font->isDamaged()) << c.file;
    for (std::uint32_t n : font->shapeNumbers()) {
      for (bool vertical : {false, true}) {
        const OdFontGlyph* g = font->shape(n, vertical);
        ASSERT_TRUE(g);
        EXPECT_FALSE(g->damaged) << c.file << " shape " << n;
      }
    }
  }
}

TEST(ShxCorpus, LineTypeShapesByName) {
  auto font = OdShxFont::load(OdString("../shared/corpus/fonts/ezdxf_ltypeshp.shx"));
  EXPECT_EQ(font->shapeByName("TRACK1"), 130u);
  EXPECT_EQ(font->shapeByName("BAT"), 134u);
  // CIRC1: a full clockwise circle of radius 1 from octant 4, so about (1, 0)
  const OdFontGlyph* circle = font->shape(font->shapeByName("CIRC1"));
  ASSERT_TRUE(circle);
  ASSERT_EQ(circle->polylines.size(), 1u);
  EXPECT_LT(maxDistanceError(circle->polylines[0], {1, 0}, 1), 1e-9);
  EXPECT_NEAR(circle->polylines[0].back().x, 0, 1e-9);
}

TEST(ShxCorpus, UnicodeFontsGiveTheirMetricsAndCharacters) {
  auto iso = OdShxFont::load(OdString("../shared/corpus/fonts/ezdxf_iso3098.shx"));
  EXPECT_EQ(iso->fontName(), "iso3098");
  EXPECT_DOUBLE_EQ(iso->metrics().above, 32);
  EXPECT_DOUBLE_EQ(iso->metrics().below, 0);
  EXPECT_TRUE(iso->supportsVertical());
  const OdFontGlyph* a = iso->glyph(U'A');
  ASSERT_TRUE(a);
  // 'A' moves 7+10+9-16+13+1 to the right in horizontal text and ends on the baseline
  EXPECT_NEAR(a->advance.x, 24, 1e-12);
  EXPECT_NEAR(a->advance.y, 0, 1e-12);
  EXPECT_EQ(a->polylines.size(), 2u);

  auto kst = OdShxFont::load(OdString("../shared/corpus/fonts/ezdxf_kst32b.shx"));
  EXPECT_GT(kst->metrics().above, 0);
  const OdFontGlyph* kanji = kst->glyph(U'\u6F22');  // 漢
  ASSERT_TRUE(kanji);
  EXPECT_GT(kanji->polylines.size(), 3u);
  EXPECT_GT(kanji->advance.x, 0);
}

// ---- hostile input ----

TEST(ShxBadInput, NotAnShxFileIsRefusedWithAReason) {
  const char* texts[] = {"", "AutoCAD", "AutoCAD-86 shapes 1.0", "AutoCAD-86 fonts 1.0\r\n\x1a\x01\x00",
                         "TrueType? no"};
  for (const char* t : texts) {
    // length stops at the first zero byte, so the fourth text is passed on without its final \x00.
    Bytes b(t, t + std::char_traits<char>::length(t));
    EXPECT_THROW(parse(b), OdError) << t;
  }
  // EXPECT_THROW checks the exception type alone; this part looks at the code and the text as
  // well.
  try {
    parse(Bytes{'x'});
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eUnsupportedFileFormat);
    EXPECT_NE(e.description().find(L"SHX"), -1);
  }
}

TEST(ShxBadInput, EveryTruncationEitherParsesOrThrowsAndNeverCrashes) {
  std::vector<Bytes> files = {
      shxtest::shapesFont({{65, "A", {0x0B, 56, 28, 0, 3, 0x12, 0x0D, 0, 4, 127, 0, 0, 7, 66, 0}},
                           {66, "B", {0x0A, 2, 0x84, 9, 1, 1, 0, 0, 0}}}),
      shxtest::unifont({{0x41, "", {7, 0, 0x42, 0x0E, 8, 1, 1, 0}}, {0x42, "", {0x14, 0}}}),
      shxtest::bigFont({{0x8140, "", {7, 0, 0x81, 0x41, 1, 1, 5, 5, 0}}, {0x8141, "", {0x12, 0}}}, {{0x81, 0x9F}}),
      readFile("../shared/corpus/fonts/acadsharp_line.shx"),
      readFile("../shared/corpus/fonts/ezdxf_ltypeshp.shx"),
  };
  Bytes iso = readFile("../shared/corpus/fonts/ezdxf_iso3098.shx");
  // Each length is parsed from the start, so the work grows with the square of the size. The min
  // keeps a shorter file from being padded with zeros.
  iso.resize(std::min<std::size_t>(iso.size(), 1500));
  files.push_back(iso);
  for (const Bytes& whole : files) {
    // Runs up to and including the full size, so the uncut file is tried too.
    for (std::size_t len = 0; len <= whole.size(); ++len) {
      Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(len));
      std::shared_ptr<OdShxFont> f;
      // OdError is the one exception accepted; another type would leave the loop and fail the
      // test.
      try {
        f = parse(cut);
      } catch (const OdError&) {
        continue;
      }
      for (std::uint32_t n : f->shapeNumbers()) {
        f->shape(n, false);
        f->shape(n, true);
      }
    }
  }
}

TEST(ShxBadInput, SubshapeLoopsAndFloodsEndWithinTheLimits) {
  // a shape that calls itself
  auto loop = parse(shxtest::shapesFont({{65, "", {0x10, 7, 65, 0}}}));
  const OdFontGlyph& g = glyphOf(*loop, 65);
  EXPECT_TRUE(g.damaged);
  // Each level draws one unit before it calls itself, so the advance counts the levels that ran:
  // the outer shape plus kMaxSubshapeDepth nested ones.
  EXPECT_NEAR(g.advance.x, OdShxFont::kMaxSubshapeDepth + 1, 1e-12);

  // two shapes calling each other many times over: exponential without a command budget
  Bytes flood{0x10};
  // Each shape calls the other 60 times, so four levels already mean 60^4, about 13 million calls.
  // A depth limit alone would not stop this in useful time.
  for (int k = 0; k < 60; ++k) flood.insert(flood.end(), {7, 66});
  flood.push_back(0);
  Bytes other{0x14};
  for (int k = 0; k < 60; ++k) other.insert(other.end(), {7, 65});
  other.push_back(0);
  auto bomb = parse(shxtest::shapesFont({{65, "", flood}, {66, "", other}}));
  const OdFontGlyph& b = glyphOf(*bomb, 65);
  EXPECT_TRUE(b.damaged);
  std::size_t points = 0;
  for (const auto& p : b.polylines) points += p.size();
  EXPECT_LE(points, OdShxFont::kMaxPointsPerGlyph + 1);

  // unicode fonts: the two-byte form of the same loop
  auto uni = parse(shxtest::unifont({{0x41, "", {7, 0, 0x41, 0}}}));
  EXPECT_TRUE(uni->glyph(U'A')->damaged);
}

TEST(ShxBadInput, StackMisuseMissingShapesAndRunawayScalesAreContained) {
  std::shared_ptr<OdShxFont> f;
  // A pop with nothing pushed marks the glyph as damaged and leaves the pen in place, so the next
  // vector still starts at (0, 0).
  const OdFontGlyph& pop = single(f, {6, 0x10, 0});
  EXPECT_TRUE(pop.damaged);
  expectPoints(pop.polylines[0], {{0, 0}, {1, 0}});

  // Round brackets make this forty bytes of value 5, all pushes without a pop; curly ones would
  // make the two bytes 40 and 5.
  Bytes pushes(40, 5);
  pushes.insert(pushes.end(), {0x10, 0});
  EXPECT_TRUE(single(f, pushes).damaged);

  EXPECT_TRUE(single(f, {7, 99, 0x10, 0}).damaged);  // no shape 99

  Bytes grow;
  for (int k = 0; k < 30; ++k) grow.insert(grow.end(), {4, 255});
  // After thirty multiplications by 255 comes a division by 0. The advance must still be a finite,
  // positive number.
  grow.insert(grow.end(), {3, 0, 0x10, 0});
  const OdFontGlyph& big = single(f, grow);
  EXPECT_TRUE(std::isfinite(big.advance.x));
  EXPECT_GT(big.advance.x, 0);

  Bytes shrink;
  // Ten divisions by 255 leave a scale near 1e-24. The bulge and the arc that follow then work
  // with almost zero lengths, where a division could give NaN or infinity.
  for (int k = 0; k < 10; ++k) shrink.insert(shrink.end(), {3, 255});
  shrink.insert(shrink.end(), {0x0C, 1, 1, 50, 0x0B, 0, 0, 0, 1, 0x12, 0});
  for (const auto& line : single(f, shrink).polylines)
    for (const auto& q : line) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));

  // a shape whose commands run off its end without the closing 0
  const OdFontGlyph& open = single(f, {0x10, 8, 1});
  EXPECT_TRUE(open.damaged);
}

TEST(ShxBadInput, IndexesPointingOutsideTheFileKeepWhatFits) {
  // The signature takes 24 bytes, then come lowest number, highest number and count at two bytes
  // each, so the count is at 24 + 4. 0x01F4 is 500, while the index holds three entries: the info
  // shape, 65 and 66.
  Bytes b = shxtest::shapesFont({{65, "", {0x10, 0}}, {66, "", {0x20, 0}}});
  // claim 500 shapes
  b[24 + 4] = 0xF4;
  b[24 + 5] = 0x01;
  std::shared_ptr<OdShxFont> f;
  // Refusing the file and returning a font are both accepted, but a returned font must say that it
  // is damaged.
  try {
    f = parse(b);
  } catch (const OdError&) {
  }
  if (f) {
    EXPECT_TRUE(f->isDamaged());
    for (auto n : f->shapeNumbers()) f->shape(n);
  }

  Bytes big = shxtest::bigFont({{0x8140, "", {0x10, 0}}}, {{0x81, 0x9F}});
  // the shape's offset (second index entry) far past the end
  std::size_t entry = 25 + 6 + 4 + 8 + 4;
  big[entry] = 0xFF;
  big[entry + 1] = 0xFF;
  big[entry + 2] = 0xFF;
  auto g = parse(big);
  EXPECT_TRUE(g->isDamaged());
  // The shape stays in the font as an empty glyph, so the lookup gives no null.
  const OdFontGlyph* s = g->shape(0x8140);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->polylines.empty());
}
