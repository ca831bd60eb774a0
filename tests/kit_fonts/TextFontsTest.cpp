/*
 * Checks how text is measured and stroked with a TrueType font, a stroke font and a two-byte big
 * font. Small builders return a TextFonts with its fonts and code page set, and the tests pass it
 * with a TextParams to measureText, strokeText, charAdvance or resolveGlyph. Expected widths are
 * worked out by hand as font units times text height over the font's cap height. The last test
 * compares the same measurements with alignment points read from a DXF file. Fonts and drawing are
 * opened by relative path, so the working directory matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "OdTrueTypeFont.h"
#include "ShxBuilder.h"
#include "TextFonts.h"

using shxtest::Shape;

namespace {

constexpr double kPi = 3.14159265358979323846;

TextFonts liberation() {
  TextFonts f;
  f.font = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/LiberationSans-Regular.ttf"));
  return f;
}

TextFonts iso3098() {
  TextFonts f;
  f.font = OdShxFont::load(OdString("../shared/corpus/fonts/ezdxf_iso3098.shx"));
  return f;
}

// A byte-coded shape font with 'A' and '?', and a Japanese big font with the ideographic space
// (0x8140 in code page 932) and U+4E9C (0x889F).
TextFonts japanese() {
  TextFonts f;
  f.font = OdShxFont::parse(shxtest::shapesFont({{'A', "", {0x14, 0x1C, 2, 0x30, 0}}, {'?', "", {0x14, 0x1C, 2, 0x20, 0}}}, 10, 2));
  f.bigFont = OdShxFont::parse(shxtest::bigFont(
      {{0x8140, "", {2, 0xA0, 0}}, {0x889F, "", {0xA4, 0xAC, 2, 0xA0, 0}}}, {{0x81, 0x9F}, {0xE0, 0xFC}}, 20));
  // Big font lookup goes through this code page, which turns a character into its two-byte code;
  // the big font alone is not enough to find a kanji.
  f.codePage = CP_ANSI_932;
  return f;
}

}  // namespace

TEST(TextFonts, TrueTypeTextIsMeasuredInCapHeightsWithTheWidthFactor) {
  TextFonts f = liberation();
  TextParams p;
  p.height = 2.5;
  TextExtents e = measureText(f, L"AB", p);
  // 1409 is the cap height of Liberation Sans in font units, so one unit is 2.5 / 1409 and an 'A'
  // of 1366 units advances about 2.424.
  double unit = 2.5 / 1409;
  ASSERT_EQ(e.advances.size(), 2u);
  EXPECT_NEAR(e.advances[0], 1366 * unit, 1e-12);
  EXPECT_NEAR(e.width, (1366 + 1366) * unit, 1e-12);
  EXPECT_TRUE(e.hasInk);
  EXPECT_NEAR(e.inkMax.y, 2.5, 0.02);
  EXPECT_NEAR(e.inkMin.y, 0.0, 0.02);

  p.widthFactor = 0.8;
  EXPECT_NEAR(measureText(f, L"AB", p).width, 0.8 * (1366 + 1366) * unit, 1e-12);
  EXPECT_NEAR(charAdvance(f, U'A', p), 0.8 * 1366 * unit, 1e-12);

  p.widthFactor = 1.0;
  // A letter with a descender must give ink below the baseline, so inkMin.y is negative here,
  // unlike for "AB".
  EXPECT_LT(measureText(f, L"g", p).inkMin.y, -0.3);
}

TEST(TextFonts, ObliquingSlantsTheStrokesNotTheAdvance) {
  TextFonts f = liberation();
  TextParams p;
  p.height = 1.0;
  TextExtents upright = measureText(f, L"I", p);
  p.obliqueAngle = 15 * kPi / 180;
  TextExtents slanted = measureText(f, L"I", p);
  EXPECT_NEAR(slanted.width, upright.width, 1e-12);
  // The slant moves a point by tan(angle) times its height above the baseline: at the top of a
  // letter 1 high, 15 degrees shifts it by about 0.268. The foot of the 'I' sits at y = 0, so the
  // left edge of the ink stays put.
  EXPECT_NEAR(slanted.inkMax.x - upright.inkMax.x, std::tan(p.obliqueAngle) * upright.inkMax.y, 1e-6);
  EXPECT_NEAR(slanted.inkMin.x, upright.inkMin.x, 1e-6);
}

TEST(TextFonts, ShxTextScalesFontUnitsByAbove) {
  TextFonts f = iso3098();
  TextParams p;
  p.height = 3.2;
  TextExtents e = measureText(f, L"AA", p);
  // An 'A' advances 24 units in a font whose capitals are 32 high, so two of them at height 3.2
  // are 2 * 0.75 * 3.2 = 4.8 wide.
  EXPECT_NEAR(e.width, 2 * 24 / 32.0 * 3.2, 1e-12);
  EXPECT_NEAR(e.inkMax.y, 3.2, 1e-9);
  std::vector<TextStroke> strokes = strokeText(f, L"AA", p);
  // Two open strokes per 'A', so strokes[2] below is the first stroke of the second letter.
  EXPECT_EQ(strokes.size(), 4u);
  for (const auto& s : strokes) EXPECT_FALSE(s.closed);
  // the second 'A' is the first moved by one advance
  ASSERT_EQ(strokes[0].points.size(), strokes[2].points.size());
  for (std::size_t k = 0; k < strokes[0].points.size(); ++k)
    EXPECT_NEAR(strokes[2].points[k].x - strokes[0].points[k].x, e.advances[0], 1e-12);
}

TEST(TextFonts, VerticalTextAdvancesDownInADualOrientationFont) {
  TextFonts f = iso3098();
  TextParams p;
  p.vertical = true;
  TextExtents e = measureText(f, L"AB", p);
  EXPECT_GT(e.width, 0);
  // Vertical text leaves the pen straight below its start, while the width stays positive and does
  // not come from end.x.
  EXPECT_NEAR(e.end.x, 0, 1e-9);
  EXPECT_LT(e.end.y, 0);
}

TEST(TextFonts, BigFontTakesTheTwoByteCharactersOfTheCodePage) {
  TextFonts f = japanese();
  TextParams p;
  p.height = 1.0;
  TextGlyph a = resolveGlyph(f, U'A');
  EXPECT_EQ(a.font, f.font.get());
  TextGlyph kanji = resolveGlyph(f, U'\u4E9C');
  ASSERT_TRUE(kanji.glyph);
  EXPECT_EQ(kanji.font, f.bigFont.get());
  EXPECT_FALSE(kanji.substituted);
  TextGlyph space = resolveGlyph(f, U'\u3000');
  EXPECT_EQ(space.font, f.bigFont.get());

  TextExtents e = measureText(f, L"A\u4E9C\u3000", p);
  ASSERT_EQ(e.advances.size(), 3u);
  EXPECT_NEAR(e.advances[0], 0.3, 1e-12);   // 3 units of a font 10 high
  EXPECT_NEAR(e.advances[1], 0.5, 1e-12);   // 10 units of a big font 20 high
  EXPECT_NEAR(e.advances[2], 0.5, 1e-12);
  EXPECT_FALSE(e.substituted);

  // Without the code page the same character has no two-byte code: it is a stand-in.
  f.codePage = CP_ANSI_1252;
  // The big font is still attached; only the code page changed, and that alone sends the lookup
  // back to the '?' of the main font.
  TextGlyph lost = resolveGlyph(f, U'\u4E9C');
  EXPECT_TRUE(lost.substituted);
  EXPECT_EQ(lost.font, f.font.get());
}

TEST(TextFonts, MissingAndControlCharacters) {
  TextFonts f = japanese();
  TextParams p;
  // Neither character has a glyph, yet both keep an entry in advances, so its indexes still match
  // the characters of the string. The 0.2 is the 2 units of '?' over a height of 10, at the
  // default text height.
  TextExtents e = measureText(f, L"\u00E9\t", p);
  ASSERT_EQ(e.advances.size(), 2u);
  EXPECT_NEAR(e.advances[0], 0.2, 1e-12);  // '?' stands in
  EXPECT_TRUE(e.substituted);
  EXPECT_EQ(e.advances[1], 0.0);

  TextFonts tt = liberation();
  TextGlyph g = resolveGlyph(tt, U'\u4E2D');
  EXPECT_TRUE(g.substituted);
  EXPECT_GT(g.glyph->advance.x, 0);

  // With no font at all, measuring gives zero and stroking gives nothing, rather than failing.
  TextFonts none;
  EXPECT_EQ(measureText(none, L"abc", p).width, 0.0);
  EXPECT_TRUE(strokeText(none, L"abc", p).empty());
}

TEST(TextFonts, StyleWithOnlyABigFont) {
  TextFonts f = japanese();
  f.font.reset();
  TextParams p;
  EXPECT_NEAR(charAdvance(f, U'\u4E9C', p), 0.5, 1e-12);
  // The 'A' has no glyph in the big font, and with the main font gone there is no '?' to stand in
  // either, so it takes no room.
  EXPECT_EQ(charAdvance(f, U'A', p), 0.0);
}

TEST(TextFonts, TrueTypeStrokesAreClosedContours) {
  TextFonts f = liberation();
  TextParams p;
  p.height = 10;
  std::vector<TextStroke> s = strokeText(f, L"O o", p);
  // Each letter O gives an outer and an inner contour and the space gives none: 2 + 0 + 2.
  ASSERT_EQ(s.size(), 4u);
  for (const auto& c : s) {
    EXPECT_TRUE(c.closed);
    // Compared exactly: the closing point must repeat the first one, not merely come close to it.
    EXPECT_EQ(c.points.front().x, c.points.back().x);
  }
}

namespace {

// The defaults matter, since DXF leaves out groups that hold their default value. (ix, iy) is the
// insertion point and (ax, ay) the alignment point.
struct StoredText {
  std::string text, style;
  double height = 0, widthFactor = 1, rotation = 0;
  int halign = 0, valign = 0;
  double ix = 0, iy = 0, ax = 0, ay = 0;
};

// The TEXT entities of an ASCII DXF, read pair by pair.
std::vector<StoredText> readTexts(const char* path) {
  std::ifstream in(path);
  std::vector<StoredText> out;
  std::string code, value;
  StoredText* t = nullptr;
  while (std::getline(in, code) && std::getline(in, value)) {
    // getline leaves the carriage return of a CRLF file on the value, which would break the
    // comparison with "TEXT". The code line needs no such care, because stoi stops at the first
    // non-digit.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    int c = std::stoi(code);
    if (c == 0) {
      // Group 0 starts a new entity, so the old pointer is dropped before emplace_back can move
      // the vector's elements, and groups of other entities are skipped.
      t = nullptr;
      if (value == "TEXT") t = &out.emplace_back();
      continue;
    }
    if (!t) continue;
    switch (c) {
      case 1: t->text = value; break;
      case 7: t->style = value; break;
      case 40: t->height = std::stod(value); break;
      case 41: t->widthFactor = std::stod(value); break;
      case 50: t->rotation = std::stod(value); break;
      case 72: t->halign = std::stoi(value); break;
      case 73: t->valign = std::stoi(value); break;
      case 10: t->ix = std::stod(value); break;
      case 20: t->iy = std::stod(value); break;
      case 11: t->ax = std::stod(value); break;
      case 21: t->ay = std::stod(value); break;
      default: break;
    }
  }
  return out;
}

}  // namespace

// AutoCAD placed these texts in Arial; Liberation Sans keeps Arial's advances, and with Arial's
// cap height the alignment offsets come out as stored.
TEST(TextFonts, StandInForArialReproducesStoredAlignments) {
  TextFonts f = liberation();
  // Replaces the font's own 1409 as the units per text height: an 'A' at height 1 then advances
  // 1366 / 1467 = 0.931 instead of 0.969.
  f.unitsPerTextHeight = standInCapHeight(OdString("arial.ttf"), *f.font);
  EXPECT_DOUBLE_EQ(f.unitsPerTextHeight, 1467);
  EXPECT_EQ(standInCapHeight(OdString("C:\\Fonts\\TIMES.TTF"), *f.font), 0.0);  // not its stand-in
  EXPECT_EQ(standInCapHeight(OdString("ARIALBD.TTF"), *iso3098().font), 0.0);

  int checked = 0;
  for (const StoredText& t : readTexts("../shared/corpus/dxf/ezdxf_text_fonts.dxf")) {
    // Rotated texts are left out because the offsets below are taken along the x and y axes.
    if (t.style != "ARIAL" || t.rotation != 0 || t.height <= 0) continue;
    TextParams p;
    p.height = t.height;
    p.widthFactor = t.widthFactor;
    double width = measureText(f, OdString(t.text.c_str()).wstr(), p).width;
    if (t.halign == 1 || t.halign == 2) {
      // Centred text (1) starts half a width left of its alignment point and right-aligned text
      // (2) a full width, so a text 10 wide gives 5 or 10.
      double share = t.halign == 2 ? 1.0 : 0.5;
      EXPECT_NEAR(t.ax - t.ix, share * width, 0.02 * t.height) << t.text;
      // vertical: bottom by the descent, middle by half, top by the whole height
      double dy = t.iy - t.ay;
      // Indexed by valign: baseline, bottom, middle, top. The values are the baseline's offset
      // from the alignment point in text heights, so a top-aligned text 2 high has its baseline 2
      // below the point.
      const double want[] = {0.0, textBelow(f), -0.5, -1.0};
      EXPECT_NEAR(dy, want[t.valign] * t.height, 0.02 * t.height) << t.text;
      ++checked;
    }
  }
  // Keeps the test from passing on nothing: readTexts returns an empty list when the file cannot
  // be opened, and the loop would then check no text.
  EXPECT_GE(checked, 20);
}
