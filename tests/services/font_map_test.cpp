/*
 * Checks reading the font map, looking fonts up in it, and reading and writing the list of
 * unmapped fonts. Fixture tests put text into a temporary directory, call the function under test
 * with that directory, and compare the map, the stroke font list, g_UnmappedFonts, the written
 * file or captured standard output. g_UnmappedFonts and gDebug are process-wide, so the fixture
 * resets both before and after each test. Lookups by MapFont work on maps built in memory and need
 * no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontMapFile.h"
#include "Log.h"
#include "TempDir.h"

namespace {

// googletest builds a new fixture object for each test, so fontMap and strokeFonts start empty
// without being cleared. Only the globals need the resets below.
struct MapFile : ::testing::Test {
  TempDir tmp;
  FontMap fontMap;
  std::vector<OdString> strokeFonts;

  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    g_UnmappedFonts.clear();
    gDebug = false;
  }
  void TearDown() override {
    g_UnmappedFonts.clear();
    gDebug = false;
  }
  // Does not clear fontMap or strokeFonts first, so a test that reads twice has to empty them in
  // between.
  void read(const std::string& content) {
    tmp.write("qx_font_map.txt", content);
    ReadFontMap(tmp.dir(), fontMap, strokeFonts);
  }
  // Looks the key up exactly as the map stores it, case included, and gives null when there is
  // none. The pointer leads into fontMap and is no longer valid once the map is cleared.
  const FontMapEntry* entry(const wchar_t* source) const {
    auto it = fontMap.find(OdString(source));
    return it == fontMap.end() ? nullptr : &it->second;
  }
};

// The directory and file name are simply joined, so a directory must bring its own trailing slash.
// An empty directory leaves a bare name, which is relative to the working directory.
TEST_F(MapFile, FilesLieInTheProgramDirectoryOrTheWorkingDirectory) {
  EXPECT_EQ(fontMapFilePath("/opt/qx/"), "/opt/qx/qx_font_map.txt");
  EXPECT_EQ(unmappedFontsFilePath("/opt/qx/"), "/opt/qx/qx_unmapped_fonts.txt");
  EXPECT_EQ(fontMapFilePath(""), "qx_font_map.txt");
}

TEST_F(MapFile, LinesWithoutHeaderAreMapLines) {
  read("Arial ==> Liberation Sans\n");
  ASSERT_NE(entry(L"Arial"), nullptr);
  EXPECT_EQ(entry(L"Arial")->targetFont, OdString(L"Liberation Sans"));
  EXPECT_EQ(entry(L"Arial")->xScale, 1.0);
  EXPECT_EQ(entry(L"Arial")->yScale, 1.0);
  EXPECT_TRUE(strokeFonts.empty());
}

// An empty scale text and an unreadable one differ: "@" alone leaves both scales at 1, while
// "@abc" sets both to 0. With a comma, an empty x stays 1, but an empty y takes the value of x.
TEST_F(MapFile, ScaleTexts) {
  struct Case {
    const char* line;
    const wchar_t* source;
    double x, y;
  } cases[] = {
      {"a ==> t @2", L"a", 2.0, 2.0},            // one number: both scales
      {"b ==> t @1.5,0.5", L"b", 1.5, 0.5},
      {"c ==> t @,3", L"c", 1.0, 3.0},           // leading comma keeps x at 1
      {"d ==> t", L"d", 1.0, 1.0},               // no "@"
      {"e ==> t @ 0.8 , 1.25", L"e", 0.8, 1.25}, // atof skips leading blanks
      {"f ==> t @abc", L"f", 0.0, 0.0},          // no number reads as 0
      {"g ==> t @2,", L"g", 2.0, 2.0},           // empty y text follows x
      {"h ==> t @-1.5e1x", L"h", -15.0, -15.0},  // the leading number only
      {"i ==> t @", L"i", 1.0, 1.0},
  };
  std::string content;
  // All cases go into one file, so each needs its own source name. With a repeated name the first
  // line would win and the later case would be compared with the wrong entry.
  for (const Case& c : cases) content += std::string(c.line) + "\n";
  read(content);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const FontMapEntry* e = entry(c.source);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->targetFont, OdString(L"t"));
    EXPECT_DOUBLE_EQ(e->xScale, c.x);
    EXPECT_DOUBLE_EQ(e->yScale, c.y);
  }
}

// The blanks between the target and "@" must go as well. Otherwise the target would read
// "simplex.shx  " and match no font file.
TEST_F(MapFile, SourceAndTargetAreTrimmedOfAnyWhiteSpace) {
  read("  \tRomans\t ==>\tsimplex.shx  @1.2\n");
  ASSERT_NE(entry(L"Romans"), nullptr);
  EXPECT_EQ(entry(L"Romans")->targetFont, OdString(L"simplex.shx"));
  EXPECT_DOUBLE_EQ(entry(L"Romans")->yScale, 1.2);
}

// The later line is dropped as a whole, so its "@3" does not reach the first entry either. "Arial"
// and "ARIAL" stay two entries here; case is ignored only later, in MapFont.
TEST_F(MapFile, FirstLineForASourceWinsAndKeysAreCaseSensitive) {
  read("Arial ==> first\nArial ==> second @3\nARIAL ==> upper\n");
  EXPECT_EQ(fontMap.size(), 2u);
  EXPECT_EQ(entry(L"Arial")->targetFont, OdString(L"first"));
  EXPECT_EQ(entry(L"Arial")->xScale, 1.0);
  EXPECT_EQ(entry(L"ARIAL")->targetFont, OdString(L"upper"));
}

// A line with an empty source is not skipped but stored under an empty key. The size of 1 then
// also proves that neither "=>" nor a lone scale produced an entry.
TEST_F(MapFile, LinesWithoutArrowAreIgnoredEvenWithScales) {
  read("Arial => x @2,3\nbroken @4\n==> nosource\n");
  EXPECT_EQ(entry(L"Arial"), nullptr);
  // Only the last line has an arrow; its source is empty.
  ASSERT_EQ(fontMap.size(), 1u);
  EXPECT_EQ(fontMap.begin()->first, OdString());
}

// A header switches the section for the lines after it, and a section may be opened more than
// once. Stroke names are trimmed and lower-cased, blank lines are dropped, and duplicates stay,
// which is why simplex.shx is expected twice.
TEST_F(MapFile, HeadersInAnyCaseAfterBlanksAndWithTrailingWords) {
  read("pre ==> a\n"
       "   [STROKE] fonts drawn as lines\n"
       "Simplex.SHX\n"
       "\n"
       "  romans.shx  \n"
       "simplex.shx\n"
       "[Map] again\n"
       "post ==> b\n"
       "[sTrOkE]\n"
       "\t txt \t\n");
  EXPECT_NE(entry(L"pre"), nullptr);
  EXPECT_NE(entry(L"post"), nullptr);
  EXPECT_EQ(fontMap.size(), 2u);
  std::vector<OdString> expected = {L"simplex.shx", L"romans.shx", L"simplex.shx", L"txt"};
  EXPECT_EQ(strokeFonts, expected);
}

TEST_F(MapFile, CarriageReturnsGiveTheSameResult) {
  const std::string lf = "Arial ==> Liberation Sans @1.5,2\n[stroke]\ntxt.shx\n \n[map]\nb ==> c @0.5\n";
  std::string crlf;
  // Turns each "\n" into "\r\n". The line holding one blank becomes " \r" before its line feed and
  // must still count as blank, not as a stroke font name.
  for (char c : lf) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);
  read(lf);
  FontMap lfMap = fontMap;
  std::vector<OdString> lfStroke = strokeFonts;
  // Without emptying both containers, the entries of the first read would win over those of the
  // second, and the comparison would pass whatever the second read did.
  fontMap.clear();
  strokeFonts.clear();
  read(crlf);
  ASSERT_EQ(fontMap.size(), lfMap.size());
  for (const auto& [key, value] : lfMap) {
    ASSERT_NE(entry(key.c_str()), nullptr);
    EXPECT_EQ(entry(key.c_str())->targetFont, value.targetFont);
    EXPECT_EQ(entry(key.c_str())->xScale, value.xScale);
    EXPECT_EQ(entry(key.c_str())->yScale, value.yScale);
  }
  EXPECT_EQ(strokeFonts, lfStroke);
}

TEST_F(MapFile, NonAsciiNamesAreReadAsUtf8) {
  // The bytes c3 a4 are the UTF-8 form of U+00E4, so a reader taking one byte per character would
  // store two characters here and the lookup would fail.
  read("Schrift\xc3\xa4 ==> Liberation Sans\n");
  EXPECT_NE(entry(L"Schrift\u00e4"), nullptr);
}

TEST_F(MapFile, MissingFileIsSilent) {
  testing::internal::CaptureStdout();
  ReadFontMap(tmp.dir(), fontMap, strokeFonts);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(fontMap.empty());
}

TEST_F(MapFile, UnreadableFileIsReported) {
  // A directory of that name exists but cannot be read as a file.
  tmp.mkdir("qx_font_map.txt");
  testing::internal::CaptureStdout();
  ReadFontMap(tmp.dir(), fontMap, strokeFonts);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fontMap.empty());
  // Only a fragment of the message is matched, so the words around it can change without breaking
  // the test.
  EXPECT_NE(out.find("font mapping file"), std::string::npos) << out;
}

FontMapEntry mapped(const wchar_t* target, double x, double y) {
  FontMapEntry e;
  e.targetFont = OdString(target);
  e.xScale = x;
  e.yScale = y;
  return e;
}

// The font name is tried first. Only if it fails is the incoming value of alternative tried as a
// second key, so that argument is both input and output. On a miss, alternative and both scales
// keep the values the caller put in.
TEST(MapFont, FindsKeysIgnoringCaseThenTheAlternative) {
  FontMap map;
  map[OdString(L"ARIAL")] = mapped(L"Liberation Sans", 0.9, 1.1);
  map[OdString(L"txt.shx")] = mapped(L"simplex.shx", 2.0, 3.0);

  OdString alternative;
  double x = 1.0, y = 1.0;
  EXPECT_TRUE(MapFont(map, OdString(L"arial"), alternative, x, y));
  EXPECT_EQ(alternative, OdString(L"Liberation Sans"));
  EXPECT_DOUBLE_EQ(x, 0.9);
  EXPECT_DOUBLE_EQ(y, 1.1);

  alternative = OdString();
  // The hit above wrote 0.9 and 1.1, so the scales are set back to 1 to show that a miss leaves
  // them alone.
  x = y = 1.0;
  EXPECT_FALSE(MapFont(map, OdString(L"Courier"), alternative, x, y));
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 1.0);
  EXPECT_TRUE(alternative.isEmpty());

  alternative = OdString(L"TXT.SHX");
  EXPECT_TRUE(MapFont(map, OdString(L"Courier"), alternative, x, y));
  EXPECT_EQ(alternative, OdString(L"simplex.shx"));
  EXPECT_DOUBLE_EQ(x, 2.0);

  alternative = OdString(L"other.shx");
  x = y = 1.0;
  EXPECT_FALSE(MapFont(map, OdString(L"Courier"), alternative, x, y));
  EXPECT_EQ(alternative, OdString(L"other.shx"));
  EXPECT_EQ(x, 1.0);
}

TEST(MapFont, DebugModeShowsEachComparisonEscaped) {
  FontMap map;
  map[OdString(L"B\u00e4r")] = mapped(L"x", 1.0, 1.0);
  map[OdString(L"Zed")] = mapped(L"y", 1.0, 1.0);
  OdString alternative;
  double x = 1.0, y = 1.0;
  gDebug = true;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(MapFont(map, OdString(L"zed"), alternative, x, y));
  std::string out = testing::internal::GetCapturedStdout();
  // This test has no fixture to reset gDebug, so it must switch it off itself.
  gDebug = false;
  EXPECT_EQ(out, "Checking zed against B\\u00E4r\nChecking zed against Zed\n");
}

using Report = MapFile;

// The report is rewritten from scratch each time, so the placeholder line does not survive the
// second write. addUnmappedFont returns true only when the name was not yet in the list.
TEST_F(Report, EmptyListWritesTheNoFontsLineThenOneFontReplacesIt) {
  WriteUnmappedFonts(tmp.dir());
  EXPECT_EQ(readWholeFile(tmp.path("qx_unmapped_fonts.txt")), "No unmapped fonts in CAD file\n");

  // A later run with clean on starts empty and finds one font.
  g_UnmappedFonts.clear();
  EXPECT_TRUE(addUnmappedFont(OdString(L"Frutiger")));
  EXPECT_FALSE(addUnmappedFont(OdString(L"Frutiger")));
  WriteUnmappedFonts(tmp.dir());
  EXPECT_EQ(readWholeFile(tmp.path("qx_unmapped_fonts.txt")), "Frutiger\n");
}

// Names are appended to what the list already holds, so Helvetica stays first. Duplicates are
// compared with case, which keeps both Frutiger and frutiger, and the placeholder is recognised
// despite its carriage return.
TEST_F(Report, ReadingSkipsTheNoFontsLineBlanksAndDuplicates) {
  tmp.write("qx_unmapped_fonts.txt",
            "No unmapped fonts in CAD file\r\n  Frutiger \r\n\r\n\r\nfrutiger\nFrutiger\nSchrift\xc3\xa4\n");
  g_UnmappedFonts.push_back(OdString(L"Helvetica"));
  ReadUnmappedFonts(tmp.dir());
  std::vector<OdString> expected = {L"Helvetica", L"Frutiger", L"frutiger", L"Schrift\u00e4"};
  EXPECT_EQ(g_UnmappedFonts, expected);

  // Accumulating runs (clean off): the names already listed are not written twice.
  ReadUnmappedFonts(tmp.dir());
  WriteUnmappedFonts(tmp.dir());
  EXPECT_EQ(readWholeFile(tmp.path("qx_unmapped_fonts.txt")), "Helvetica\nFrutiger\nfrutiger\nSchrift\xc3\xa4\n");
  g_UnmappedFonts.clear();
  ReadUnmappedFonts(tmp.dir());
  EXPECT_EQ(g_UnmappedFonts, expected);
}

// A line of 300 characters becomes two list entries, 255 and 45 long, not one shortened name.
TEST_F(Report, LongLinesAreReadInPiecesOf255) {
  std::string longName(300, 'a');
  tmp.write("qx_unmapped_fonts.txt", longName + "\n");
  ReadUnmappedFonts(tmp.dir());
  ASSERT_EQ(g_UnmappedFonts.size(), 2u);
  EXPECT_EQ(g_UnmappedFonts[0].getLength(), 255);
  EXPECT_EQ(g_UnmappedFonts[1].getLength(), 45);
}

TEST_F(Report, MissingReportReadsNothing) {
  ReadUnmappedFonts(tmp.dir());
  EXPECT_TRUE(g_UnmappedFonts.empty());
}

TEST_F(Report, DebugModeListsTheFontsOnStandardOutput) {
  gDebug = true;
  addUnmappedFont(OdString(L"Frutiger"));
  addUnmappedFont(OdString(L"Univers"));
  // Capturing starts after the fonts are added, so the expected text covers only what
  // WriteUnmappedFonts prints. The file is still written in debug mode.
  testing::internal::CaptureStdout();
  WriteUnmappedFonts(tmp.dir());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUnmapped Fonts\n==============\n   Frutiger\n   Univers\n");
  EXPECT_EQ(readWholeFile(tmp.path("qx_unmapped_fonts.txt")), "Frutiger\nUnivers\n");
}

TEST_F(Report, UnwritableReportIsSkippedQuietly) {
  addUnmappedFont(OdString(L"Frutiger"));
  // The trailing slash is needed because the file name is appended directly. The writer neither
  // creates the directories nor prints a message.
  std::string missingDirectory = tmp.path("no/such/dir/");
  testing::internal::CaptureStdout();
  WriteUnmappedFonts(missingDirectory);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(std::filesystem::exists(missingDirectory));
}

}  // namespace
