/*
 * Sends text records through DrawText and inspects the font and text records that land in the tree
 * of views, layers and colour groups. The cases cover which texts are dropped, how control codes
 * are rewritten, how texts share a font record by name and size, and how far a text grows the
 * extents. Results are read straight from the translator's public lists, through allTexts for the
 * whole tree or onlyGroup for its first colour group. The tag, handle, layer and default font are
 * translator state, so the tests set them before they draw.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {
// The insertion point and the box centre differ, so a test can tell which of the two reached a
// field of the stored record.
TextDrawRecord text(const wchar_t* s, double height = 2.5, const char* font = "arial") {
  TextDrawRecord r;
  r.insertionPoint = PointXY{10, 20};
  r.boxCentre = PointXY{11, 21};
  r.text = s;
  r.height = height;
  r.fontFile = font;
  r.fontFace = "Arial";
  r.widthFactor = 1.0;
  return r;
}

// Walks the whole tree, so a text is found whichever layer, colour or font it was filed under. The
// pointers refer to records that t owns and hold only while its lists stay unchanged.
std::vector<const TextRecord*> allTexts(const TRANS_BASE2& t) {
  std::vector<const TextRecord*> out;
  for (const auto& v : t.m_views)
    for (const auto& l : v.layers)
      for (const auto& g : l.colorGroups)
        for (const auto& f : g.fonts)
          for (const auto& r : f.texts) out.push_back(&r);
  return out;
}
}  // namespace

// The xref rule needs the word at the start and .dwg in the text: "see plan.dwg" and "a xref
// b.dwg" are both kept. The height limit is inclusive, so 1.0 passes a minimum of 1.0 while 0.5 is
// dropped.
TEST(DrawText, DropRules) {
  struct Case {
    const wchar_t* text;
    double height;
    bool recorded;
  } cases[] = {
      {L"Xref plan.dwg", 2.5, false}, {L"xref.dwg", 2.5, false},     {L"see plan.dwg", 2.5, true},
      {L"a xref b.dwg", 2.5, true},   {L"   ", 2.5, false},           {L"small", 0.5, false},
      {L"large enough", 1.0, true},
  };
  for (const Case& c : cases) {
    Prepared<> t;
    t.SetMinFontSize(1.0);
    t.DrawText(text(c.text, c.height));
    EXPECT_EQ(allTexts(t).size(), c.recorded ? 1u : 0u) << OdAnsiString(OdString(c.text)).c_str();
  }
}

TEST(DrawText, DroppedTextDoesNotGrowTheExtents) {
  Prepared<> t;
  t.SetMinFontSize(1.0);
  t.DrawPoint(0, 0);
  t.UpdateExtents(1, 0, 0);
  // The text is inserted at x = 10, so the maximum x would rise above 0 if its box were added
  // before the size check.
  t.DrawText(text(L"tiny", 0.5));
  EXPECT_EQ(t.m_extentsBox.maxCorner.x, 0);
}

TEST(DrawText, ControlCodesInTheWritersForm) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"A\\U+00B0B", L"A\\u00B0B"},
      {L"line1\\Pline2", L"line1\\\\Pline2"},
      {L"plan%2Edwg", L"plan.dwg"},
      {L"it\\'s", L"it's"},
      {L"\\(x\\)", L"(x)"},
      {L"TM\\M+19900", L"TM\\u2122"},
      {L"\u00b0C", L"\u00b0C"},
      // Texts with no backslash are rewritten too, when they hold the other marks.
      {L"say ''hi''", L"say \"hi\""},
      {L"a**ub", L"a\\ub"},
      {L"plain text 100", L"plain text 100"},
  };
  for (const Case& c : cases) {
    Prepared<> t;
    t.DrawText(text(c.in));
    auto texts = allTexts(t);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0]->text == c.out) << OdAnsiString(texts[0]->text).c_str();
  }
}

TEST(DrawText, FontRecordsPerNameAndSize) {
  Prepared<> t;
  t.SetDefaultFont("ARIAL");
  t.DrawText(text(L"one", 2.5, "romans"));
  t.DrawText(text(L"two", 2.5, "romans"));
  t.DrawText(text(L"three", 5.0, "romans"));
  t.DrawText(text(L"four", 2.5, "TXT"));
  t.DrawText(text(L"five", 2.5, ""));
  const auto& fonts = onlyGroup(t).fonts;
  // Five texts make three records: romans at 2.5 with two texts, romans at 5.0 with one, and the
  // default font at 2.5 with two.
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].fontName, "romans");
  EXPECT_EQ(fonts[0].texts.size(), 2u);
  EXPECT_EQ(fonts[1].size, 5.0);
  EXPECT_EQ(fonts[2].fontName, "ARIAL");  // TXT and an empty name use the default font
  EXPECT_EQ(fonts[2].texts.size(), 2u);
  // The record's fontFile takes the face name "Arial"; the incoming file name "romans" went into
  // fontName.
  EXPECT_EQ(fonts[0].fontFile, "Arial");
}

// The font of a text is found again among many sizes and names, in the order the records were
// made, also after the group's records were emptied behind the translator's back.
TEST(DrawText, FontRecordsFoundAgainAmongManySizes) {
  Prepared<> t;
  t.SetDefaultFont("ARIAL");
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 300; ++i) t.DrawText(text(L"x", 1.0 + i * 0.01, i % 2 ? "romans" : "simplex"));
  t.DrawText(text(L"zero", 0.0, "romans"));
  t.DrawText(text(L"negative zero", -0.0, "romans"));
  const auto& fonts = onlyGroup(t).fonts;
  // The second round repeats the same 300 pairs of name and size and must add no record, so 300
  // plus one for the zeros gives 301.
  ASSERT_EQ(fonts.size(), 301u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_DOUBLE_EQ(fonts[size_t(i)].size, 1.0 + i * 0.01);
    EXPECT_EQ(fonts[size_t(i)].fontName, i % 2 ? "romans" : "simplex");
    EXPECT_EQ(fonts[size_t(i)].texts.size(), 2u);
  }
  EXPECT_EQ(fonts[300].texts.size(), 2u);  // both zeros are one size

  auto& group = const_cast<ColorGroupRecord&>(onlyGroup(t));
  group.fonts.clear();
  // Clearing the list destroys the records, so a current font pointer kept from before would
  // dangle.
  t.m_currentFont = nullptr;
  t.DrawText(text(L"a", 2.0, "romans"));
  t.DrawText(text(L"b", 3.0, "romans"));
  t.DrawText(text(L"c", 2.0, "romans"));
  ASSERT_EQ(group.fonts.size(), 2u);
  // The sizes come as 2, 3, 2, so the third text has to go back to the first record and not just
  // reuse the latest one.
  EXPECT_EQ(group.fonts[0].texts.size(), 2u);
  EXPECT_EQ(group.fonts[1].texts.size(), 1u);
}

TEST(DrawText, FontMapLookUpIsExactOnTheLowerCasedName) {
  Prepared<> t;
  FontMapEntry lower;
  lower.targetFont = L"Helvetica";
  t.m_fontMap[L"romans"] = lower;
  FontMapEntry upper;
  upper.targetFont = L"Courier";
  t.m_fontMap[L"SIMPLEX"] = upper;
  t.DrawText(text(L"a", 2.5, "RomanS"));
  t.DrawText(text(L"b", 2.5, "simplex"));
  const auto& fonts = onlyGroup(t).fonts;
  ASSERT_EQ(fonts.size(), 2u);
  // "RomanS" is lower-cased to "romans" and hits that key. The key "SIMPLEX" is not lower case, so
  // "simplex" misses it and keeps its own name.
  EXPECT_EQ(fonts[0].fontName, "Helvetica");
  EXPECT_EQ(fonts[1].fontName, "simplex");
  // The settings look-up ignores case.
  OdString alt;
  double xs = 9, ys = 9;
  EXPECT_TRUE(t.MapFont(L"simplex", alt, xs, ys));
  EXPECT_TRUE(alt == L"Courier");
}

TEST(DrawText, RecordFieldsAndExtentsEstimate) {
  Prepared<> t;
  t.SetAttributeTag(L"ROOM", 1);
  t.SetObjectHandle("3C");
  TextDrawRecord r = text(L"AB.C");
  r.obliqueAngle = 15;
  r.widthFactor = 0.8;
  r.flags[2] = 1;
  r.decorated = 1;
  r.attributeListed = 1;
  t.DrawText(r);
  auto texts = allTexts(t);
  ASSERT_EQ(texts.size(), 1u);
  const TextRecord& x = *texts[0];
  EXPECT_EQ(x.position.x, 10);
  EXPECT_EQ(x.secondPoint.x, 11);
  EXPECT_TRUE(x.attributeTag == L"ROOM");
  EXPECT_EQ(x.attributeFlag, 1);
  EXPECT_EQ(x.obliqueAngle, 15);
  EXPECT_EQ(x.widthFactor, 0.8);
  EXPECT_EQ(x.flags[2], 1);
  EXPECT_EQ(x.decoration, 1);
  EXPECT_EQ(x.labelCandidate, 1);
  EXPECT_EQ(x.objectHandle, "3C");
  // n = 4 characters, one dot counts half: n' = trunc(3.5) = 3; A = 0.
  double h = 2.5, g = 0.8;
  // With these numbers the width is 0.67 * 2.5 * 0.8 * 3 = 4.02, so the box ends at x = 14.02, and
  // its top is 20 + 1.6 = 21.6.
  EXPECT_NEAR(t.m_extentsBox.maxCorner.x, 10 + 0.67 * h * g * 3, 1e-9);
  EXPECT_NEAR(t.m_extentsBox.maxCorner.y, 20 + h * g * 0.8, 1e-9);
}

TEST(DrawText, RoomNodeLayerSuppressesLaterTexts) {
  Prepared<> t;
  t.DrawPoint(0, 0);                       // an ordinary colour group exists
  t.SetCurrentLayerName(L"NODE_Room1");
  t.DrawText(text(L"first"));              // selects the node layer itself: still recorded
  t.DrawText(text(L"second"));             // dropped while the node layer is selected
  EXPECT_EQ(allTexts(t).size(), 1u);
  ASSERT_EQ(t.m_nodes.size(), 1u);
  // The node takes the layer name without its NODE_ prefix.
  EXPECT_TRUE(t.m_nodes[0].layerName == L"Room1");
}

TEST(TextStyleFonts, LowerCasedStyleNames) {
  TRANS_BASE2 t;
  t.AddTextStyleFont(L"Standard", L"txt.shx");
  // Both names lower-case to the same key, and the first font stays: a later add does not replace
  // it.
  t.AddTextStyleFont(L"STANDARD", L"other.shx");
  OdString f;
  EXPECT_EQ(t.FindTextStyleFont(L"standard", f), 1);
  EXPECT_TRUE(f == L"txt.shx");
  EXPECT_EQ(t.FindTextStyleFont(L"none", f), 0);
}
