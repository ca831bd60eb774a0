/*
 * Checks how a colour index or RGB value ends up as a palette entry, a name or a hex string.
 * SetPalette loads a table and picks its background and contrast entries, which SetColor then uses
 * to redirect some indices. A colour without an exact entry is appended by WriterLike, while the
 * base translator settles for the nearest one. The background mask, the swap flag and the list of
 * used colours are process-wide, so the tests that set a flag put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PenState.h"
#include "TestSupport.h"

namespace {
// 256 colours: index i is (i, i, i) except the black and white ends.
std::vector<uint32_t> greyRamp() {
  std::vector<uint32_t> c;
  // Red sits in the low byte, but equal bytes make the order irrelevant for this ramp.
  for (uint32_t i = 0; i < 256; ++i) c.push_back(i | (i << 8) | (i << 16));
  return c;
}
}  // namespace

TEST(Colour, GreysBeforeAPaletteIsLoaded) {
  struct Case {
    int index;
    unsigned char white;
    int grey;
  } cases[] = {{250, 1, 51}, {252, 1, 132}, {254, 1, 214}, {255, 1, 255},
               {250, 0, 0},  {251, 0, 45},  {254, 0, 183}, {255, 0, 179}};
  for (const Case& c : cases) {
    // A new object per case, because selecting a grey can add an entry to the palette. The
    // background is set before SetColor since the grey depends on it: index 250 gives 51 on white
    // and 0 on dark.
    WriterLike t;
    t.m_whiteBackground = c.white;
    t.SetColor(c.index);
    int selected = t.GetCurrentColor();
    ASSERT_GE(selected, 0);
    const ColorRGB& e = t.m_palette[size_t(selected)];
    EXPECT_TRUE(e.Equals(c.grey, c.grey, c.grey)) << c.index << " white " << int(c.white);
  }
}

TEST(Colour, BaseTranslatorPicksTheNearestEntryForAGrey) {
  TRANS_BASE2 t;
  t.m_whiteBackground = 1;
  t.SetColor(252);  // (132, 132, 132): nearest of the 16 defaults is entry 9 (128, 128, 128)
  EXPECT_EQ(t.GetCurrentColor(), 9);
  // Still 16 entries: the grey was approximated, not added.
  EXPECT_EQ(t.m_palette.size(), 16u);
}

TEST(Colour, LoadedPaletteMapsBackgroundAndContrast) {
  std::vector<uint32_t> c = greyRamp();
  c[7] = 0xFFFFFF;  // the first white entry is the background entry
  TRANS_BASE2 t;
  t.SetBackground(255);
  t.SetPalette(c);
  EXPECT_EQ(t.m_contrastIndex, 0);
  EXPECT_EQ(t.m_backgroundIndex, 7);
  EXPECT_EQ(t.GetCurrentColor(), 0);
  // Index 255 selects the background entry 7 and raises the flag. Index 7 does not select entry 7
  // but the contrast entry 0, and lowers the flag again.
  t.SetColor(255);
  EXPECT_EQ(t.GetCurrentColor(), 7);
  EXPECT_EQ(t.m_backgroundFlag, 1);
  t.SetColor(7);
  EXPECT_EQ(t.GetCurrentColor(), 0);
  EXPECT_EQ(t.m_backgroundFlag, 0);
  t.SetColor(42);
  EXPECT_EQ(g_UsedColors.back(), 42);
  // Selecting the same colour twice records it once.
  t.SetColor(42);
  EXPECT_EQ(std::count(g_UsedColors.begin(), g_UsedColors.end(), 42), 1);
}

TEST(Colour, SetPaletteFindsEntriesAndAppliesTheStampRule) {
  std::vector<uint32_t> c(16, 0x808080);
  c[0] = 0x000000;
  c[7] = 0xFFFFFF;
  c[9] = 0x0000FF;  // red in the low byte
  TRANS_BASE2 t;
  t.SetPalette(c);
  EXPECT_EQ(t.m_contrastIndex, 0);
  EXPECT_EQ(t.m_backgroundIndex, 7);
  EXPECT_EQ(t.GetCurrentColor(), 0);
  EXPECT_TRUE(t.m_palette[9].Equals(255, 0, 0));
  TRANS_BASE2 stamp;
  // The template is set before the palette is loaded, and the red of entry 9 then arrives as
  // black.
  stamp.SetStampTemplate(3);
  stamp.SetPalette(c);
  EXPECT_TRUE(stamp.m_palette[9].Equals(0, 0, 0));
}

TEST(Colour, DwfInputLoadsTheBuiltInTable) {
  TRANS_BASE2 t;
  t.SetInputType(1000);
  ASSERT_EQ(t.m_palette.size(), 256u);
  EXPECT_TRUE(t.m_palette[9].Equals(166, 202, 240));
  EXPECT_TRUE(t.m_palette[10].Equals(0, 0, 0));
  EXPECT_TRUE(t.m_palette[11].Equals(0, 0, 51));
  EXPECT_TRUE(t.m_palette[225].Equals(255, 255, 255));
  EXPECT_TRUE(t.m_palette[227].Equals(13, 13, 13));
  EXPECT_TRUE(t.m_palette[255].Equals(255, 255, 255));
  // Entries 225 and 255 are both white; the lower one becomes the background.
  EXPECT_EQ(t.m_backgroundIndex, 225);
  EXPECT_EQ(t.m_contrastIndex, 0);
}

TEST(Colour, MatchColor) {
  WriterLike w;
  // The old size is the index of the appended entry, which also becomes the current colour.
  int n = int(w.m_palette.size());
  EXPECT_EQ(w.MatchColor(255, 0, 0), 1);
  EXPECT_EQ(w.MatchColor(10, 20, 30), n);  // appended by a writer
  EXPECT_EQ(int(w.m_palette.size()), n + 1);
  EXPECT_EQ(w.GetCurrentColor(), n);

  TRANS_BASE2 t;
  EXPECT_EQ(t.MatchColor(250, 5, 5), 1);   // nearest: red
  EXPECT_EQ(t.m_palette.size(), 16u);
  // Equal distance to entries 0 (0,0,0) and 14 (0,0,128): the lower index wins.
  EXPECT_EQ(t.MatchColor(0, 0, 64), 0);
}

TEST(Colour, SetPaletteEntry) {
  TRANS_BASE2 t;
  EXPECT_EQ(t.SetPaletteEntry(3, 1, 2, 3), 0);
  EXPECT_EQ(t.SetPaletteEntry(-1, 1, 2, 3), 1);
  // Index 200 lies past the 16 entries, so the colour is appended as entry 16 and not stored at
  // 200. The call with -1 adds no entry, although both return 1.
  EXPECT_EQ(t.SetPaletteEntry(200, 9, 9, 9), 1);
  EXPECT_EQ(t.m_palette.size(), 17u);
  EXPECT_TRUE(t.m_palette[16].Equals(9, 9, 9));
}

TEST(Colour, BackgroundMaskSelectsTheOppositeOfEntry7) {
  TRANS_BASE2 t;  // entry 7 white
  g_BackgroundMask = 1;
  t.SetColor(3);
  // The requested 3 is ignored: entry 7 is white, so its opposite, black, is chosen.
  EXPECT_EQ(t.GetCurrentColor(), 0);
  g_BackgroundMask = 0;
}

TEST(Colour, BackgroundMaskWithoutAnExactEntryEnds) {
  TRANS_BASE2 t;
  t.SetPaletteEntry(7, 0, 0, 0);  // no white entry left: the base translator picks the nearest
  g_BackgroundMask = 1;
  t.SetColor(3);
  g_BackgroundMask = 0;
  EXPECT_EQ(t.GetCurrentColor(), 8);  // (192, 192, 192) is nearest to white
}

TEST(Colour, Names) {
  TRANS_BASE2 t;
  t.SetPaletteEntry(9, 128, 64, 0);
  // With 16 entries, 254 and 255 still have names of their own, while 16 and -1 fall back to
  // black.
  struct Case {
    int index;
    bool special;
    const char* name;
  } cases[] = {{254, true, "grey"},  {255, true, "white"}, {0, true, "black"},     {9, false, "rgb(128,64,0)"},
               {1, false, "red"},    {3, false, "yellow"}, {4, false, "blue"},      {255, false, "white"},
               {-1, false, "black"}, {16, false, "black"}, {7, false, "white"},     {6, false, "cyan"}};
  for (const Case& c : cases) EXPECT_EQ(t.GetColorName(c.index, c.special), c.name) << c.index;
  t.SetColorMode(1);
  EXPECT_EQ(t.GetColorName(1), "black");
}

TEST(Colour, ShortHex) {
  TRANS_BASE2 t;
  t.SetPaletteEntry(9, 18, 52, 86);
  t.SetPalette(greyRamp());
  // Loading the ramp replaced entry 9, so it is set again: 18, 52 and 86 are 12, 34 and 56 in hex.
  t.SetPaletteEntry(9, 18, 52, 86);
  struct Case {
    int index;
    int background;
    const char* hex;
  } cases[] = {{9, 255, "#123456"}, {0, 255, "#000"}, {255, 255, "#FFF"}, {300, 255, "#FFF"},
               {300, 0, "#000"},    {-2, 255, "#FFF"}, {128, 255, "#808080"}};
  for (const Case& c : cases) {
    // Out-of-range indices follow the background, so 300 is #FFF on 255 and #000 on 0. The
    // three-digit form needs equal digits in each channel, which is why 128 stays #808080.
    t.SetBackground(c.background);
    EXPECT_EQ(t.GetShortHexColor(c.index), c.hex) << c.index;
  }
  TRANS_BASE2 small;  // 16 entries: 255 is not in the palette
  EXPECT_EQ(small.GetShortHexColor(255), "#000");
  EXPECT_EQ(small.GetShortHexColor(1), "#F00");
  // In mode 1 index 0 takes the background colour, and the others checked here become black.
  small.SetColorMode(1);
  EXPECT_EQ(small.GetShortHexColor(0), "#FFF");
  EXPECT_EQ(small.GetShortHexColor(5), "#000");
  small.SetBackground(0);
  EXPECT_EQ(small.GetShortHexColor(0), "#000");
}

TEST(Colour, DarkBackgroundSwapsEntries0And7OncePerProcess) {
  g_WhiteBackgroundSwapPending = true;
  TRANS_BASE2 t;
  t.SetWhiteBackground(0);
  EXPECT_TRUE(t.m_palette[0].Equals(255, 255, 255));
  // The first call used up the process-wide flag, so this one does not swap back, and the new
  // translator below keeps black in entry 0.
  t.SetWhiteBackground(0);
  EXPECT_TRUE(t.m_palette[0].Equals(255, 255, 255));
  TRANS_BASE2 u;
  u.SetWhiteBackground(0);
  EXPECT_TRUE(u.m_palette[0].Equals(0, 0, 0));
  g_WhiteBackgroundSwapPending = true;
}
