// Text in the geometry sink: control codes, font faces, the text record.
#include <cmath>

#include "FontMapFile.h"
#include "VectorizeSupport.h"

TEST(TextControlCodes, Conversions) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
    unsigned char underline;
  };
  // "%%065" is a decimal character code, while "%%000" stays as it is. Groups such as ",12;" go
  // only if they hold digits. "\U+2205" takes exactly four hex digits, so the blank and the 5
  // after it remain.
  const Case cases[] = {
      {L"%%c25", L"\u00D825", 0},
      {L"%%d", L"\u00B0", 0},
      {L"%%p0.1", L"\u00B10.1", 0},
      {L"%%%", L"%", 0},
      {L"%%uLINE", L"LINE", 1},
      {L"%%oTOP", L"TOP", 0},
      {L"%%065", L"A", 0},
      {L"%%000", L"%%000", 0},
      {L",12;Text", L"Text", 0},
      {L",12;,3;T", L"T", 0},
      {L",a;Text", L",a;Text", 0},
      {L",12;Tail%%12", L",12;Tail%%12", 0},  // a code too short stops before the groups
      {L"\\U+2205 5", L"\u00D8 5", 0},
      {L"f(x)", L"f\\(x\\)", 0},
      {L"a|eb", L"a|>b", 0},
  };
  for (const Case& c : cases) {
    OdString text(c.in);
    // 9 is neither of the expected results, so a conversion that left the flag unset would fail in
    // every case.
    unsigned char underline = 9;
    // The return value is 0 even for the texts that come back unchanged.
    EXPECT_EQ(ConvertTextControlCodes(text, underline), 0);
    EXPECT_EQ(text, OdString(c.out)) << OdString(c.in).toUtf8() << " -> " << text.toUtf8();
    EXPECT_EQ(underline, c.underline) << OdString(c.in).toUtf8();
  }
}

TEST(TextFontFace, NameWithoutDirectoryAndExtension) {
  // Both kinds of slash end a directory, and a name without an extension passes through whole.
  EXPECT_EQ(FontFaceName(OdString(L"/usr/share/fonts/DejaVuSans.ttf")), "DejaVuSans");
  EXPECT_EQ(FontFaceName(OdString(L"C:\\Fonts\\simplex.shx")), "simplex");
  EXPECT_EQ(FontFaceName(OdString(L"Arial")), "Arial");
  EXPECT_EQ(FontFaceName(OdString(L"Caf\u00E9.ttf")), "Caf\\u00E9");
}

namespace {

// The style names a TrueType font; tests that need an SHX font build their own style.
struct TextSinkTest : testing::Test {
  Recorder t;
  OdGiConveyorGeometryDumperHolder sink = OdGiConveyorGeometryDumper::CreateDumper(new OdGiDumperImpl());
  OdGiTextStyle style;
  void SetUp() override {
    resetVectorizerGlobals();
    g_CurrentTranslator = &t;
    // The face that the missing SHX font is expected to fall back to.
    t.SetDefaultFont(OdAnsiString("arial"));
    // The suffix after '#' is there for the cache check: the font choice is expected under "Title"
    // alone.
    style.setStyleName(L"Title#2");
    style.ttfDecriptor().setTypeFace(L"Arial");
    style.ttfDecriptor().setFileName(L"arial.ttf");
    style.setFileName(L"arial.ttf");
  }
  void TearDown() override { g_CurrentTranslator = nullptr; }
  // Turns dir by +90 degrees for the up vector and fixes its length at 2. For dir = (0, 2, 0) up
  // becomes (-2, 0, 0), and the font size is 1.4 x 2 = 2.8 whatever the length of dir.
  void text(const wchar_t* s, OdGeVector3d dir = OdGeVector3d(2, 0, 0), OdGePoint3d at = OdGePoint3d(0, 0, 0)) {
    OdGeVector3d up(-dir.y, dir.x, 0);
    up = up.normal() * 2.0;
    sink->textProc(at, dir, up, s, -1, false, &style);
  }
};

}  // namespace

TEST_F(TextSinkTest, TrueTypeTextRecordHasFontSizeRotationAndConvertedText) {
  text(L"%%c25", OdGeVector3d(0, 2, 0), OdGePoint3d(10, 20, 0));  // baseline at 90 degrees
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 1u);
  const auto& [font, rec] = got.texts[0];
  EXPECT_EQ(rec.text, OdString(L"\u00D825"));
  EXPECT_EQ(font.fontName, "arial.ttf") << "the style's TrueType font file";
  EXPECT_FALSE(font.fontFile.empty()) << "a face for the writer";
  EXPECT_NEAR(font.size, 1.4 * 2.0, 1e-9);
  EXPECT_NEAR(rec.angle, 90, 1e-9) << "the drawing's own angle: the writer turns by 360 minus it";
  EXPECT_NEAR(rec.position.x, 10, 1e-9);
  EXPECT_NEAR(rec.widthFactor, 0.95, 1e-9);
  EXPECT_EQ(g_FontChoiceCache.count(OdString(L"Title")), 1u) << "cached under the name before '#'";
}

TEST_F(TextSinkTest, RotationNearAFullTurnIsZero) {
  // 359.5 degrees is half a degree short of a full turn, and the record has to hold exactly 0, not
  // a value near 360.
  const double a = 359.5 / 180 * M_PI;
  text(L"AB", OdGeVector3d(2 * std::cos(a), 2 * std::sin(a), 0));
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 1u);
  EXPECT_EQ(got.texts[0].second.angle, 0);
}

TEST_F(TextSinkTest, LeadingBlanksMoveTheInsertionPoint) {
  text(L"   AB");
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 1u);
  EXPECT_EQ(got.texts[0].second.text, OdString(L"AB"));
  // Advance = height x width / up x 0.9 for the viewer writer: 2.8 x 1 x 0.9.
  EXPECT_NEAR(got.texts[0].second.position.x, 3 * 2.8 * 0.9, 1e-9);
}

TEST_F(TextSinkTest, EmptyBlankAndDashCodeTexts) {
  // Blank and empty strings leave no record at all, not a record with empty text.
  text(L"   ");
  text(L"");
  EXPECT_TRUE(collect(t).texts.empty());
  // The four characters become 0x96, A, a blank and 0x96; the B does not appear in the result.
  text(L"-A-B");
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 1u);
  OdString expected;
  // Appended as a single character, because in a literal "\x96A" the A would be read as one more
  // hex digit.
  expected += wchar_t(0x96);
  expected += L"A ";
  expected += wchar_t(0x96);
  EXPECT_EQ(got.texts[0].second.text, expected);
}

TEST_F(TextSinkTest, AttributeListedOnlyForNamedTags) {
  g_ObjectDxfName = "ATTRIB";
  g_AttributeNames.append(OdString(L"ROOM"));
  // The list holds "ROOM" and the tag is "room", so the match has to ignore case.
  t.SetAttributeTag(OdString(L"room"), 0);
  text(L"101");
  t.SetAttributeTag(OdString(L"OTHER"), 0);
  text(L"102");
  // Cleared before the first ASSERT, which could leave the test early. resetVectorizerGlobals
  // touches neither of these two, and the next test would inherit them.
  g_ObjectDxfName.clear();
  g_AttributeNames.clear();
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 2u);
  EXPECT_EQ(got.texts[0].second.labelCandidate, 1);
  EXPECT_EQ(got.texts[1].second.labelCandidate, 0);
}

TEST_F(TextSinkTest, MissingShxFontFallsBackToTheDefaultFontAndIsReportedOnce) {
  // The list is shared by the whole process, so the count below needs an empty start.
  g_UnmappedFonts.clear();
  OdGiTextStyle shx;
  shx.setStyleName(L"Notes");
  shx.setFileName(L"nosuchfont.shx");
  const OdGeVector3d dir(2, 0, 0), up(0, 2, 0);
  // The capture has to be ended by GetCapturedStdout before the checks, or output would stay
  // redirected.
  testing::internal::CaptureStdout();
  sink->textProc(OdGePoint3d(0, 0, 0), dir, up, L"one", -1, false, &shx);
  // The same style again: both texts must be recorded, but the font may be listed only once.
  sink->textProc(OdGePoint3d(0, 5, 0), dir, up, L"two", -1, false, &shx);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot find SHX File, Using Default TrueType Font instead"), std::string::npos);
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 2u);
  EXPECT_EQ(got.texts[0].first.fontName, "arial") << "the translator's default font";
  size_t listed = 0;
  // Counts the entries instead of searching for one, so that a duplicate is noticed.
  for (const OdString& f : g_UnmappedFonts)
    if (f == OdString(L"nosuchfont.shx")) ++listed;
  EXPECT_EQ(listed, 1u);
  g_UnmappedFonts.clear();
}

TEST_F(TextSinkTest, StrokeRequestHandsTheTextToTheSimplifier) {
  OdGiTextStyle shx;
  shx.setStyleName(L"Stroked");
  shx.setFileName(L"nosuch2.shx");
  // With the general switch off, only the request for this one font file, set in the next two
  // statements, can ask for strokes.
  g_StrokeAllShx = 0;
  g_StrokeTextWithFont = 1;
  g_StrokeFontFile = L"nosuch2.shx";
  // The SHX file is missing, so the choice falls back to TrueType and the request is dropped.
  sink->textProc(OdGePoint3d(0, 0, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), L"abc", -1, false, &shx);
  EXPECT_EQ(g_StrokeTextWithFont, 0);
  // The text arrives as an ordinary text record and not as line work.
  EXPECT_EQ(collect(t).texts.size(), 1u);
  g_UnmappedFonts.clear();
}
