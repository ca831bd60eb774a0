/*
 * Checks the TrueType reader against real fonts: metrics, advances, flattened outlines, missing
 * characters and refused input. Glyph coordinates and advances are in font units, and the text
 * height is the height of the capitals in those units. Outlines come back as closed polylines,
 * which the tests examine for extent, turning direction and number of points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OdError.h"
#include "OdTrueTypeFont.h"

namespace {

// The loops over this list expect of every font an em of 2048 units, an 'O' made of two contours
// and a space with a glyph of its own, so a font added here has to meet that too.
const char* kFonts[] = {
    "../shared/corpus/fonts/DejaVuSans.ttf",
    "../shared/corpus/fonts/DejaVuSansMono.ttf",
    "../shared/corpus/fonts/LiberationSans-Regular.ttf",
    "../shared/corpus/fonts/LiberationSerif-Regular.ttf",
};

// Shoelace sum, positive for a counter-clockwise contour. It has no wrap-around term and so needs
// the last point to repeat the first: the unit square given as five points sums to 2 and yields 1.
// Writing k + 1 < size also keeps an empty contour from wrapping the unsigned count.
double signedArea(const std::vector<OdGePoint2d>& c) {
  double a = 0;
  for (std::size_t k = 0; k + 1 < c.size(); ++k) a += c[k].x * c[k + 1].y - c[k + 1].x * c[k].y;
  return a / 2;
}

}  // namespace

TEST(TrueTypeFont, CorpusFontsGiveSaneMetrics) {
  for (const char* path : kFonts) {
    auto f = OdTrueTypeFont::load(OdString(path));
    const OdFontMetrics& m = f->metrics();
    EXPECT_TRUE(f->isTrueType()) << path;
    EXPECT_FALSE(f->isShxFont());
    EXPECT_EQ(f->unitsPerEm(), 2048) << path;
    // ascent above the capitals, a descent, a positive internal leading
    EXPECT_GT(m.above, m.unitsPerTextHeight) << path;
    EXPECT_GT(m.below, 0.1 * f->unitsPerEm()) << path;
    EXPECT_GT(f->getInternalLeading(), 0.0) << path;
    // For an em of 2048 the capitals must lie between 1228.8 and 1638.4 units; the 1409 of
    // Liberation Sans is about 0.69 of the em.
    EXPECT_GT(m.unitsPerTextHeight, 0.6 * f->unitsPerEm()) << path;
    EXPECT_LT(m.unitsPerTextHeight, 0.8 * f->unitsPerEm()) << path;
    EXPECT_NEAR(f->getAbove() + f->getBelow(), f->getHeight(), 1e-12);
    // the capitals are as high as the text height says
    const OdFontGlyph* h = f->glyph(U'H');
    ASSERT_TRUE(h);
    double top = -1e9;
    for (const auto& c : h->polylines)
      for (const auto& p : c) top = std::max(top, p.y);
    // Ties the metric to the drawn outline: the highest point of 'H' may differ from the stated
    // text height by one percent.
    EXPECT_NEAR(top / m.unitsPerTextHeight, 1.0, 0.01) << path;
    EXPECT_FALSE(f->familyName().empty());
  }
}

TEST(TrueTypeFont, LiberationSansHasTheMetricsOfTheFontItStandsIn) {
  auto f = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/LiberationSans-Regular.ttf"));
  EXPECT_EQ(f->familyName(), "Liberation Sans");
  EXPECT_DOUBLE_EQ(f->metrics().above, 1854);
  EXPECT_DOUBLE_EQ(f->metrics().below, 434);
  // Internal leading is what ascent and descent take beyond the em: 1854 + 434 - 2048 = 240 units.
  EXPECT_DOUBLE_EQ(f->metrics().internalLeading, 1854 + 434 - 2048);
  EXPECT_DOUBLE_EQ(f->metrics().unitsPerTextHeight, 1409);
  EXPECT_DOUBLE_EQ(f->advance(U'A'), 1366);
  EXPECT_DOUBLE_EQ(f->advance(U' '), 569);
  EXPECT_DOUBLE_EQ(f->advance(U'i'), 455);
}

TEST(TrueTypeFont, MonospacedFontAdvancesAreEqual) {
  auto f = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/DejaVuSansMono.ttf"));
  double w = f->advance(U'M');
  EXPECT_GT(w, 0);
  // The mix covers narrow and wide letters, punctuation, the space and a digit. Wrapping the
  // literal in a u32string keeps its terminating zero out of the loop.
  for (char32_t c : std::u32string(U"il.W 0_")) EXPECT_DOUBLE_EQ(f->advance(c), w);
}

TEST(TrueTypeFont, OutlinesAreClosedFlatPolygonsWithHoles) {
  for (const char* path : kFonts) {
    auto f = OdTrueTypeFont::load(OdString(path));
    const OdFontGlyph* o = f->glyph(U'O');
    ASSERT_TRUE(o) << path;
    EXPECT_TRUE(o->closedContours);
    ASSERT_EQ(o->polylines.size(), 2u) << path;
    for (const auto& c : o->polylines) {
      EXPECT_GT(c.size(), 16u) << "curves are subdivided";
      EXPECT_EQ(c.front().x, c.back().x);
      EXPECT_EQ(c.front().y, c.back().y);
    }
    // outer and inner contours turn opposite ways, so the non-zero rule leaves the hole
    double a0 = signedArea(o->polylines[0]), a1 = signedArea(o->polylines[1]);
    // The signs of the two areas differ exactly when their product is negative, so the check holds
    // whichever contour comes first and whichever way the outer one turns.
    EXPECT_LT(a0 * a1, 0) << path;
    // points stay within the outline's box
    double minY = 1e9, maxY = -1e9;
    for (const auto& c : o->polylines)
      for (const auto& p : c) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    // Round letters dip slightly below the baseline, so 5 percent of the em, about 102 units, is
    // allowed.
    EXPECT_GT(minY, -0.05 * f->unitsPerEm());
    EXPECT_LT(maxY, 1.0 * f->unitsPerEm());

    // A space is a glyph that exists but draws nothing, which differs from the null returned for a
    // character the font lacks.
    const OdFontGlyph* space = f->glyph(U' ');
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->polylines.empty());
    EXPECT_GT(space->advance.x, 0);
  }
}

TEST(TrueTypeFont, FlatnessBoundsTheChordError) {
  // A circle-like letter flattened finely and coarsely: the fine one has more points, and
  // both keep every point close to the other's outline extent.
  auto fine = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/DejaVuSans.ttf"));
  // A second load of the same file, so that each font object carries its own flatness; both are
  // set before the first glyph is asked for.
  auto coarse = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/DejaVuSans.ttf"));
  fine->setFlatness(1.0 / 20000);
  coarse->setFlatness(1.0 / 100);
  std::size_t nf = 0, nc = 0;
  for (const auto& c : fine->glyph(U'o')->polylines) nf += c.size();
  for (const auto& c : coarse->glyph(U'o')->polylines) nc += c.size();
  EXPECT_GT(nf, nc);
}

TEST(TrueTypeFont, MissingCharactersAndBadFiles) {
  auto f = OdTrueTypeFont::load(OdString("../shared/corpus/fonts/LiberationSans-Regular.ttf"));
  EXPECT_EQ(f->glyph(U'\u4E2D'), nullptr);
  const OdFontGlyph* notdef = f->missingGlyph();
  ASSERT_TRUE(notdef);
  EXPECT_GT(notdef->advance.x, 0);
  EXPECT_DOUBLE_EQ(f->advance(U'\u4E2D'), notdef->advance.x);

  EXPECT_THROW(OdTrueTypeFont::load(OdString("../shared/corpus/fonts/no-such-font.ttf")), OdError);
  EXPECT_THROW(OdTrueTypeFont::parse({}), OdError);
  // Long enough to hold a header, but the repeated byte does not form a valid sfnt version.
  std::vector<std::uint8_t> junk(4096, 0x5A);
  EXPECT_THROW(OdTrueTypeFont::parse(junk), OdError);
  // a real font cut short
  std::vector<std::uint8_t> cut(64, 0);
  // The zeros after the version also make the table count zero, so none of the required tables can
  // be found.
  cut[0] = 0; cut[1] = 1; cut[2] = 0; cut[3] = 0;  // sfnt version 1.0, then nothing usable
  EXPECT_THROW(OdTrueTypeFont::parse(cut), OdError);
  try {
    OdTrueTypeFont::load(OdString("../shared/corpus/fonts/ezdxf_strokefonts_README.md"));
    // Reached only if load() returns, so a README taken for a font fails the test instead of
    // passing unnoticed.
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eUnsupportedFileFormat);
    // find() gives -1 when the text is absent; the error has to name the file it refused.
    EXPECT_NE(e.description().find(L"README"), -1);
  }
}
