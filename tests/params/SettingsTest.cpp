// The settings object and the splitting and path functions, in process.
#include <sstream>

#include <gtest/gtest.h>

#include "Log.h"
#include "ParseCommandLine.h"

namespace {

std::string utf8(const OdString& s)
{
  return s.toUtf8();
}

// Several option tables rely on these values when an option is refused or incomplete: -lwmin
// without a value stays at 0.5, -LTD=0 at 0.125, and -WIDTH=640 leaves the height at 2500. A
// changed default therefore has to be changed there as well.
TEST(Settings, FreshObjectAnswersTheDefaults)
{
  CParseCommandLine s;
  EXPECT_EQ(s.GetFormat(), 1016);
  EXPECT_EQ(s.GetBackground(), 255);
  EXPECT_EQ(s.GetWidth(), 2500);
  EXPECT_EQ(s.GetHeight(), 2500);
  EXPECT_EQ(s.GetPrecision(), 2);
  EXPECT_EQ(s.GetQuantization(), 3);
  EXPECT_EQ(s.GetPageNumber(), -1);
  EXPECT_EQ(s.GetOrientation(), -1);
  EXPECT_DOUBLE_EQ(s.GetMinLineWidth(), 0.5);
  EXPECT_DOUBLE_EQ(s.GetThumbSize(), 0.02);
  EXPECT_EQ(s.GetWatermarkColor(), 7);
  EXPECT_TRUE(s.GetCreateBlocks());
  EXPECT_TRUE(s.GetUninitializedLayouts());
  EXPECT_TRUE(s.GetTextScale());
  EXPECT_TRUE(s.GetStrictURL());
  EXPECT_EQ(utf8(s.GetDefaultFont()), "ARIAL");
  EXPECT_EQ(utf8(s.GetDefaultItalicFont()), "ARIALI");
  EXPECT_EQ(utf8(s.GetFormatExt()), "dwf");
  EXPECT_EQ(s.GetStampX(), 50);
  EXPECT_EQ(s.GetRasterROR(), 300);
  EXPECT_EQ(s.GetRasterQuality(), 25);
  EXPECT_DOUBLE_EQ(s.GetLineTypeDivisor(), 0.125);
  EXPECT_DOUBLE_EQ(s.GetMaxDashSize(), -1.0);
  EXPECT_FALSE(s.HasBlockRequests());
  EXPECT_FALSE(s.GetUnparsedFlag());
  EXPECT_TRUE(s.GetBuildingName().isEmpty());
  EXPECT_TRUE(s.GetFloorName().isEmpty());
  EXPECT_TRUE(s.GetDatabaseName().isEmpty());
}

TEST(Settings, CopyAnswersLikeTheOriginal)
{
  CParseCommandLine s;
  const char* argv[] = {"qx2023", "in.dwg", "out.png", "-F=PNG", "-LAYERS_OFF=A;B", "-VN=Main", "-SIZE=1200",
                        "-UP=pw", "-BR=0.25", "-DENY=Edit",
                        "-JSON={\"Blocks\":{\"a\":{\"Blockname\":\"Door\",\"Attributes\":{\"NO\":\"1\"}}}}"};
  // The count must match the array, which has 11 entries including the program name and no closing
  // null pointer.
  s.Parse(11, const_cast<char**>(argv));
  ASSERT_TRUE(s.HasBlockRequests());
  const CParseCommandLine copy(s);
  // Comparing dumps checks each setting DumpSettings writes, so a dumped member that the copy
  // constructor forgets shows up here without an assertion of its own. The two checks after it
  // make sure the dump really holds the parsed values.
  std::ostringstream a, b;
  DumpSettings(s, a);
  DumpSettings(copy, b);
  EXPECT_EQ(a.str(), b.str());
  EXPECT_NE(a.str().find("GetLayersOff=A;B"), std::string::npos);
  // The block name Door is expected in lower case, while the attribute name NO keeps its case.
  EXPECT_NE(a.str().find("BlockRequests.request=door||NO|1"), std::string::npos);
  EXPECT_EQ(copy.GetBlockRequests().requests.size(), 1u);
}

// The second argument is the switch value and decides only when the text is empty: "yes" with 1 is
// off, an empty text with 1 is on.
TEST(Settings, IsSwitchOnReadsOnlyOnAndTrue)
{
  EXPECT_TRUE(CParseCommandLine::IsSwitchOn(OdString(L"on"), 0));
  EXPECT_TRUE(CParseCommandLine::IsSwitchOn(OdString(L"TRUE"), 0));
  EXPECT_FALSE(CParseCommandLine::IsSwitchOn(OdString(L"yes"), 1));
  EXPECT_TRUE(CParseCommandLine::IsSwitchOn(OdString(), 1));
  EXPECT_FALSE(CParseCommandLine::IsSwitchOn(OdString(), 0));
}

TEST(Settings, ParseNumberReadsPointDecimals)
{
  CParseCommandLine s;
  EXPECT_DOUBLE_EQ(s.ParseNumber(std::string("2.5")), 2.5);
  EXPECT_DOUBLE_EQ(s.ParseNumber(std::string("abc")), 0.0);
  EXPECT_DOUBLE_EQ(s.ParseNumber(OdString(L"-0.125")), -0.125);
}

TEST(Settings, TracingGetterPrintsItsNameOnlyInVerboseMode)
{
  CParseCommandLine s;
  s.LayoutName = L"Layout1";
  std::ostringstream captured;
  // std::cout writes into captured from here on. The old buffer must be put back before captured
  // is destroyed, so nothing in between may leave the test early.
  auto* old = std::cout.rdbuf(captured.rdbuf());
  // gVerbose is shared by the whole process; the saved value is restored so that later tests are
  // not affected.
  const bool verbose = gVerbose;
  gVerbose = false;
  s.GetLayoutName();
  gVerbose = true;
  const OdString name = s.GetLayoutName();
  s.GetWorkspaceFile();
  s.GetUserPassword();
  gVerbose = verbose;
  std::cout.rdbuf(old);
  // The silent first call adds nothing, an empty workspace name still gets its line, and the
  // password getter prints nothing even in verbose mode.
  EXPECT_EQ(captured.str(), "GetLayoutName: Layout1\nWorkspaceFile: \n");
  EXPECT_EQ(utf8(name), "Layout1");
}

// One argument without its leading dash, and the three parts SplitOption is to make of it.
struct SplitCase {
  const wchar_t* token;
  const char* name;
  int switchValue;
  const char* value;
};

// ON, true and Off become a switch value with an empty text. A whole number fills both parts, so
// X=12 gives 12 and "12". Other text, 1.5 included, leaves the switch value at 0 and is kept as
// text. Surrounding quotes are removed, even doubled ones.
TEST(SplitOption, ValueFormsAndSwitchValues)
{
  const SplitCase cases[] = {
      {L"VN=\"Main Floor\"", "VN", 0, "Main Floor"},
      {L"VN=\"\"x\"\"", "VN", 0, "x"},
      {L"X=ON", "X", 1, ""},
      {L"X=true", "X", 1, ""},
      {L"X=Off", "X", 0, ""},
      {L"X=12", "X", 12, "12"},
      {L"X=-5", "X", -5, "-5"},
      {L"X=1.5", "X", 0, "1.5"},
      // Integers keep 32 bits.
      {L"X=70000", "X", 70000, "70000"},
      {L"X=2147483647", "X", 2147483647, "2147483647"},
      {L"X=yes", "X", 0, "yes"},
      {L"X", "X", 0, ""},
      {L"X=a=b", "X", 0, "a=b"},
  };
  for (const SplitCase& c : cases) {
    OdString name, value;
    // Reset for each case, because SplitOption can leave the variable untouched, as the next test
    // shows.
    int sv = 0;
    SplitOption(OdString(c.token), name, sv, value);
    EXPECT_EQ(utf8(name), c.name) << utf8(OdString(c.token));
    EXPECT_EQ(sv, c.switchValue) << utf8(OdString(c.token));
    EXPECT_EQ(utf8(value), c.value) << utf8(OdString(c.token));
  }
}

TEST(SplitOption, NumberBeyond32BitsLeavesTheSwitchValueAndIsFlagged)
{
  OdString name, value;
  // Starting from 7 tells "left alone" apart from "set to 0".
  int sv = 7;
  SplitOption(OdString(L"SIZE=99999999999"), name, sv, value);
  EXPECT_EQ(sv, 7);
  EXPECT_EQ(utf8(value), "99999999999");
  EXPECT_TRUE(IsIntegerOutOfRange(value));
  EXPECT_TRUE(IsIntegerOutOfRange(OdString(L"-2147483649")));
  // The lowest 32-bit integer is still in range; one less, checked above, is not. Text with a
  // decimal point is no integer and is not flagged, however large.
  EXPECT_FALSE(IsIntegerOutOfRange(OdString(L"-2147483648")));
  EXPECT_FALSE(IsIntegerOutOfRange(OdString(L"99999999999.5")));
  EXPECT_FALSE(IsIntegerOutOfRange(OdString(L"abc")));
}

// Unlike SplitOption this keeps the quotes and does not interpret the value. Layout names follow
// the same pattern: -LAY="A=B" keeps its quotes in the option table.
TEST(SplitNameValue, SplitsAtTheFirstEqualsOnly)
{
  OdString name, value;
  SplitNameValue(OdString(L"LAYOUT=\"a=b\""), name, value);
  EXPECT_EQ(utf8(name), "LAYOUT");
  EXPECT_EQ(utf8(value), "\"a=b\"");
  SplitNameValue(OdString(L"LAYOUT"), name, value);
  EXPECT_EQ(utf8(name), "LAYOUT");
  EXPECT_EQ(utf8(value), "");
}

// The last separator in the text decides which one is added: a\b/c gets a slash, a/b\c a
// backslash, and a text without any gets a slash. Trailing blanks and a stray closing quote go
// first, and a blank text becomes empty instead of turning into the root directory.
TEST(EnsureTrailingSeparator, CompletesWithTheSeparatorTheTextUses)
{
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"/a/b", "/a/b/"},        {L"/a/b/", "/a/b/"},   {L"C:\\dwg\\ref", "C:\\dwg\\ref\\"},
      {L"/a/b\"", "/a/b/"},      {L"/a/b'", "/a/b/"},   {L"   ", ""},
      {L"", ""},                 {L"dir  ", "dir/"},    {L"a\\b/c", "a\\b/c/"},
      {L"a/b\\c", "a/b\\c\\"},
  };
  for (const auto& [in, out] : cases) {
    OdString path(in);
    EnsureTrailingSeparator(path);
    EXPECT_EQ(utf8(path), out) << utf8(OdString(in));
  }
}

// The call returns 1 for unknown codes too; the old extension is then cut and nothing is put in
// its place, so plan.dwg becomes plan.
TEST(GetOutputExtension, ExtensionTable)
{
  const std::pair<int, const char*> cases[] = {
      {1000, "plan.dwf"}, {1001, "plan.svf"}, {1004, "plan.ai"},  {1005, "plan.eps"}, {1006, "plan.ps"},
      {1007, "plan.pdf"}, {1008, "plan.plt"}, {1009, "plan.hp2"}, {1010, "plan.igs"}, {1011, "plan.cdl"},
      {1012, "plan.cgm"}, {1013, "plan.dwg"}, {1014, "plan.dxf"}, {1016, "plan.svg"}, {1017, "plan.svg"},
      {1018, "plan.svg"}, {1020, "plan.txt"}, {1022, "plan.swf"}, {1023, "plan.js"},  {2000, "plan.jpg"},
      {2001, "plan.png"}, {2002, "plan.gif"}, {2003, "plan.tif"}, {2004, "plan.wmf"}, {2005, "plan.psd"},
      {2006, "plan.tga"}, {2007, "plan.eps"}, {2008, "plan.sun"}, {2009, "plan.wpg"}, {2010, "plan.pct"},
      {2011, "plan.gem"}, {2012, "plan.mac"}, {2013, "plan.pcx"}, {2017, "plan.pdf"}, {2018, "plan.png"},
      {2100, "plan.awd"}, {2101, "plan.cal"}, {2102, "plan.g4"},  {2103, "plan.tif"}, {2105, "plan.fax"},
      {2106, "plan.ica"}, {2107, "plan.ica"}, {2108, "plan.wfx"},
      // Codes without an extension of their own.
      {1015, "plan"}, {1019, "plan"}, {2014, "plan"}, {0, "plan"}, {-1, "plan"}, {1003, "plan"}};
  CParseCommandLine s;
  for (const auto& [code, expected] : cases) {
    OdString out;
    EXPECT_EQ(s.GetOutputExtension(code, OdString(L"plan.dwg"), out, OdString(), OdString(), 1), 1);
    EXPECT_EQ(utf8(out), expected) << code;
  }
}

// Only the last dot counts, so a.b.dwg gives a.b.pdf, and a dot that opens the file name belongs
// to the name, so .plan gives .plan.pdf.
TEST(GetOutputExtension, CutsTheExtensionOnlyInsideTheFileName)
{
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"/data/plan", "/data/plan.pdf"},
      {L".plan", ".plan.pdf"},
      {L"/data/.plan", "/data/.plan.pdf"},
      // A dot in a directory name is not an extension.
      {L"/data.old/plan", "/data.old/plan.pdf"},
      {L"/data.old/plan.dwg", "/data.old/plan.pdf"},
      {L"a.b.dwg", "a.b.pdf"},
  };
  CParseCommandLine s;
  for (const auto& [in, expected] : cases) {
    OdString out;
    s.GetOutputExtension(1007, OdString(in), out, OdString(), OdString(), 1);
    EXPECT_EQ(utf8(out), expected) << utf8(OdString(in));
  }
}

// The directory of the input is dropped, whether written with slashes or backslashes, and the bare
// name follows the output directory: /tmp/x/ and plan.dxf with code 2001 give /tmp/x/plan.png.
TEST(GetOutputExtension, OutputDirectoryTakesTheFileNameOfTheInput)
{
  CParseCommandLine s;
  OdString out;
  s.GetOutputExtension(2001, OdString(L"/tmp/t/plan.dxf"), out, OdString(), OdString(L"/tmp/x/"), 1);
  EXPECT_EQ(utf8(out), "/tmp/x/plan.png");
  s.GetOutputExtension(2001, OdString(L"plan.dxf"), out, OdString(), OdString(L"/tmp/x/"), 1);
  EXPECT_EQ(utf8(out), "/tmp/x/plan.png");
  s.GetOutputExtension(1016, OdString(L"C:\\dwg\\plan.dxf"), out, OdString(), OdString(L"D:\\out\\"), 1);
  EXPECT_EQ(utf8(out), "D:\\out\\plan.svg");
}

}  // namespace

namespace {

// Takes the arguments by value because argv needs writable pointers that stay valid during the
// call. The program name is added here and does not come back in the result.
std::vector<std::string> masked(std::vector<std::string> args)
{
  std::vector<char*> argv = {const_cast<char*>("qx2023")};
  for (std::string& a : args)
    argv.push_back(a.data());
  return MaskedArguments(int(argv.size()), argv.data());
}

TEST(MaskedArguments, PasswordsNeverShow)
{
  using V = std::vector<std::string>;
  EXPECT_EQ(masked({"in.dwg", "-UP=secret", "-F=PDF"}), (V{"in.dwg", "-UP=****", "-F=PDF"}));
  // The option may open with a long dash instead of a hyphen, and its name matches in lower case.
  EXPECT_EQ(masked({"\xE2\x80\x94mp=secret"}), (V{"\xE2\x80\x94mp=****"}));
  // After a password option without an equals sign, the words that follow are masked up to the
  // next option; the word after -Q is shown again.
  EXPECT_EQ(masked({"-up", "two", "words", "-Q", "plain"}), (V{"-up", "****", "****", "-Q", "plain"}));
  EXPECT_EQ(masked({"-UP", "-F=PDF"}), (V{"-UP", "-F=PDF"}));
  EXPECT_EQ(masked({"-UPX=keep"}), (V{"-UPX=keep"}));
  // The escaped quote does not end the value, and the blanks around the colon are kept.
  EXPECT_EQ(masked({"-JSON={\"General\": {\"PdfPassword\" : \"a\\\"b\", \"Font\":\"Arial\"}}"}),
            (V{"-JSON={\"General\": {\"PdfPassword\" : \"****\", \"Font\":\"Arial\"}}"}));
  // A value whose closing quote is missing has no known end, so the text is cut right after its
  // key.
  EXPECT_EQ(masked({"-JSON={\"MP\":\"x\",\"UserPassword\":\"y"}), (V{"-JSON={\"MP\":\"****\",\"UserPassword\""}));
  EXPECT_EQ(masked({"-JSON=params.json"}), (V{"-JSON=params.json"}));
}

}  // namespace
