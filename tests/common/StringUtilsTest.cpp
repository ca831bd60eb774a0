/*
 * Pins down the text helpers by small tables of inputs and results, with a few checks on numbers,
 * JSON and file reading beside them. Several helpers change the argument they are given as well as
 * returning a result, so the tests hold their input in named variables and look at it again after
 * the call. The JSON test also depends on global quote and log state, which it resets first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "JsonText.h"
#include "StringUtils.h"
#include "TestSupport.h"

namespace {

TEST(Trim, BlanksOnly) {
  std::string blanks = "   ", tabbed = "\tx", padded = "  a b  ";
  EXPECT_EQ(trim(blanks), "");
  EXPECT_EQ(trim(tabbed), "\tx");
  EXPECT_EQ(trim(padded), "a b");
  // trim works on its argument, so the caller's string is shortened too.
  EXPECT_EQ(padded, "a b");
}

TEST(Split, EmptyPiecesStay) {
  std::vector<std::string> out;
  // The result is 1 for three pieces and again for the single empty piece of an empty text, so it
  // is not a piece count; tokenize below does return one.
  EXPECT_EQ(split("a,b,", out, ','), 1);
  EXPECT_EQ(out, (std::vector<std::string> {"a", "b", ""}));
  out.clear();
  EXPECT_EQ(split("", out, ','), 1);
  EXPECT_EQ(out, (std::vector<std::string> {""}));

  out.clear();
  // The second argument is a set of separators: the comma alone splits, although ",;" does not
  // occur in the text.
  EXPECT_EQ(tokenize(out, "a,,b", ",;"), 3);
  EXPECT_EQ(out, (std::vector<std::string> {"a", "", "b"}));

  OdArray<OdString> parts;
  EXPECT_EQ(splitOdString(parts, OdString(L"a;;b"), OdString(L";")), 3);
  EXPECT_TRUE(parts[1].isEmpty() && parts[2] == L"b");
  parts.clear();
  // A trailing separator adds an empty piece, but an empty text gives no piece at all, where split
  // gives one.
  EXPECT_EQ(splitOdString(parts, OdString(L"a;"), OdString(L";")), 2);
  parts.clear();
  EXPECT_EQ(splitOdString(parts, OdString(), OdString(L";")), 0);
  EXPECT_TRUE(parts.isEmpty());
}

// Items come from the end of the text, upper-cased when the flag is true. An empty item in the
// middle or at the end is kept, while one before a leading separator is dropped: ";a" gives just
// "A".
TEST(Split, ToArrayGivesTheItemsLastFirst) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> items;
  } cases[] = {
      {L"a;b;c", {L"C", L"B", L"A"}}, {L"a;;b", {L"B", L"", L"A"}}, {L";a", {L"A"}}, {L"a;", {L"", L"A"}}, {L"", {}}};
  for (const Case& c : cases) {
    OdString text(c.text);
    OdArray<OdString> out;
    splitToArray(text, out, true);
    std::vector<std::wstring> got;
    for (const OdString& item : out) got.push_back(item.wstr());
    // The message is built from c.text because the call may have changed the local text.
    EXPECT_EQ(got, c.items) << OdString(c.text).toUtf8();
  }
  OdString text(L"x;y");
  OdArray<OdString> out;
  splitToArray(text, out, false);
  // The call cuts the text down to its first item, "x". Without the flag the case stays as it was.
  EXPECT_TRUE(text == L"x" && out[0] == L"y");
}

TEST(Split, QuotedGroupsAreRejoined) {
  std::vector<std::string> out;
  // The blank inside the quotes does not split, and the quotes stay in the piece.
  EXPECT_EQ(splitQuoted(out, "a \"b c\" d", " "), 3);
  EXPECT_EQ(out, (std::vector<std::string> {"a", "\"b c\"", "d"}));
  out.clear();
  // A quote that is not closed takes in the rest of the text.
  EXPECT_EQ(splitQuoted(out, "a \"b c d", " "), 2);
  EXPECT_EQ(out[1], "\"b c d");
}

TEST(Replace, ResumesAfterTheInsertedText) {
  std::string text = "aaa";
  // Each "a" is replaced once, so three become six. Searching the inserted text again would find a
  // new "a" each time and not end. An empty search text changes nothing.
  replaceAll(text, "a", "aa");
  EXPECT_EQ(text, "aaaaaa");
  replaceAll(text, "", "x");
  EXPECT_EQ(text, "aaaaaa");
  std::wstring wide = L"a\\b";
  EXPECT_EQ(replaceAllWide(wide, L"\\", L"/"), L"a/b");
}

// ASCII letters only, at the edges of both ranges; a byte above 127 (negative as a char) is no letter.
TEST(LetterTests, AsciiRangesOnly) {
  struct Case {
    int code;
    bool alpha, upper, lower;
  };
  const Case cases[] = {{'@', false, false, false}, {'A', true, true, false},  {'Z', true, true, false},
                        {'[', false, false, false}, {'`', false, false, false}, {'a', true, false, true},
                        {'z', true, false, true},   {'{', false, false, false}, {'0', false, false, false},
                        {0xC4, false, false, false}, {0xE4, false, false, false}, {-60, false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(isAlpha(c.code), c.alpha) << c.code;
    EXPECT_EQ(isUpperAlpha(c.code), c.upper) << c.code;
    EXPECT_EQ(isLowerAlpha(c.code), c.lower) << c.code;
    // Codes that fit a byte are tested a second time as char. Where char is signed, 0xC4 arrives
    // as -60, the value the table also tests as an int.
    if (c.code < 0 || c.code > 255) continue;
    const char byte = char(c.code);
    EXPECT_EQ(isAlpha(byte), c.alpha) << c.code;
    EXPECT_EQ(isUpperAlpha(byte), c.upper) << c.code;
    EXPECT_EQ(isLowerAlpha(byte), c.lower) << c.code;
  }
}

TEST(NumberTests, Table) {
  // Digits and points pass in any arrangement, so a true result does not promise that the text
  // converts to a number.
  EXPECT_TRUE(isNumeric("1.2.3"));
  EXPECT_FALSE(isNumeric(""));
  EXPECT_FALSE(isDigits("-1"));
  // 0 stands for refused text as well as for a real zero: the sign is refused, and 99999999999 is
  // beyond a 32-bit int.
  EXPECT_EQ(stringToInt("-1"), 0);
  EXPECT_EQ(stringToInt("42"), 42);
  EXPECT_EQ(stringToInt("99999999999"), 0);
}

TEST(PathSeparators, EscapesAreNoSeparators) {
  // The later of the two kinds counts: the backslash is at 2, the slash at 6. In the next text the
  // backslash begins an escape, so nothing is found.
  EXPECT_EQ(lastPathSeparator(OdString(L"C:\\dir/file")), 6);
  EXPECT_EQ(lastPathSeparator(OdString(L"caf\\U+00E9")), -1);
  EXPECT_EQ(lastPathSeparator(std::string("a/b\\c")), 3);
  char sep = 0;
  EXPECT_FALSE(pathSeparatorOf(OdString(L"plain"), sep));
  // sep is set to '/' even when the result is false, replacing the 0 it held.
  EXPECT_EQ(sep, '/');
  EXPECT_TRUE(pathSeparatorOf(OdString(L"a/b\\c"), sep));
  EXPECT_EQ(sep, '\\');
}

TEST(MatchWildcard, WholeTextCaseSensitive) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.dwg", "plan.dwg", true}, {"*.dwg", "plan.DWG", false}, {"a?c", "abc", true},  {"a?c", "ac", false},
      {"*", "", true},             {"wall*", "wall1", true},     {"*a*b", "xaxb", true}, {"*a*b", "xaxbc", false},
      {"a*b*c", "abbbc", true},    {"", "", true},               {"", "a", false},       {"?", "", false},
  };
  for (const Case& c : cases) {
    // The two matchers take pattern and text in opposite order, and both must agree with the
    // table.
    EXPECT_EQ(matchWildcard(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    EXPECT_EQ(matchWildcardMemo(c.text, c.pattern), c.match) << c.pattern << " / " << c.text;
  }
}

TEST(PadInt, RightAlignedWithSign) {
  EXPECT_EQ(padInt(7, 2, '0'), "07");
  EXPECT_EQ(padInt(7, 0, '0'), "7");
  // The fill goes in front of the sign. The width is a minimum, so 123 in a width of 2 is not cut.
  EXPECT_EQ(padInt(-5, 4, '0'), "00-5");
  EXPECT_EQ(padInt(12, 2, '0'), "12");
  EXPECT_EQ(padInt(123, 2, '0'), "123");
}

TEST(NumberText, Table) {
  EXPECT_EQ(toHex4(255), "00ff");
  // Four digits are a minimum here as well: 74565 is 0x12345 and keeps its five.
  EXPECT_EQ(toHex4(74565), "12345");
  EXPECT_EQ(intToString(-12), "-12");
  EXPECT_EQ(doubleToString(0.1), "0.1");
  EXPECT_EQ(toHexText("\x01\xAB"), "01AB");
}

TEST(RandomIds, DrawnFromTheAlphabet) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 500; ++i) EXPECT_NE(alphabet.find(randomChar()), std::string::npos);
  EXPECT_TRUE(randomString(0, true).empty());
  for (char c : randomString(200, false)) EXPECT_TRUE(c >= 'a' && c <= 'z');
}

TEST(Lists, Membership) {
  EXPECT_FALSE(listContains(std::list<int> {}, 1));
  EXPECT_TRUE(listContains(std::list<double> {0.25, 0.5}, 0.5));
  // Doubles are compared exactly, without a tolerance.
  EXPECT_FALSE(listContains(std::list<double> {0.25, 0.5000001}, 0.5));
  EXPECT_TRUE(containsNoCase({"Walls", "Doors"}, "DOORS"));
  EXPECT_EQ(indexOfNoCase({"Walls", "Doors"}, "x"), -1);
  OdArray<OdString> upper {OdString(L"WALLS")};
  OdString name(L"walls");
  // The name is upper-cased in place before the search; the list entry is already in upper case.
  EXPECT_TRUE(containsUpperCase(upper, name));
  EXPECT_TRUE(name == L"WALLS");
  std::map<OdString, OdString> map {{OdString(L"Key"), OdString(L"v")}};
  OdString value;
  EXPECT_EQ(findValueNoCase(map, OdString(L"KEY"), value), 1);
  EXPECT_TRUE(value == L"v");
}

TEST(WhiteSpace, Removal) {
  std::string text = "a  b ";
  EXPECT_EQ(removeWhiteSpace(text), "ab");
  char blanks[] = "a b c";
  // The array is packed in place and the new length returned.
  EXPECT_EQ(removeBlanks(blanks), 3);
  EXPECT_STREQ(blanks, "abc");
  OdString od(L"\tname\n");
  EXPECT_TRUE(trimOdString(od) == L"name");
  std::string run = "a \t\nb\t  c";
  // A run of white space shrinks to its first character: blank, tab, newline leave the blank, and
  // tab, blank, blank leave the tab.
  EXPECT_EQ(collapseWhiteSpace(run), "a b\tc");
}

TEST(JsonText, BlanksOutsideQuotesAndTruth) {
  LogStateGuard guard;
  // The predicate remembers in these globals whether it is inside quotes, so they must be false
  // before a new text is scanned from its start.
  gJsonInSingleQuote = gJsonInDoubleQuote = false;
  std::string json = "{\"a b\": 1}";
  std::erase_if(json, isBlankOutsideQuotes);
  EXPECT_EQ(json, "{\"a b\":1}");
  std::string out;
  EXPECT_EQ(captureStdout([&] { EXPECT_EQ(getJsonText("", out), 0); }), "Empty JSON Object\n");
  rapidjson::Document doc;
  doc.Parse("[true, 1, \"Yes\", \"off\", 2]");
  EXPECT_TRUE(jsonValueIsTrue(doc[0]));
  EXPECT_TRUE(jsonValueIsTrue(doc[1]));
  EXPECT_TRUE(jsonValueIsTrue(doc[2]));
  EXPECT_FALSE(jsonValueIsTrue(doc[3]));
  EXPECT_FALSE(jsonValueIsTrue(doc[4]));
}

TEST(SmallNumeric, PointOnCircleAndCmyk) {
  double x = 0, y = 0;
  pointOnCircle(0, 0, 1, 90, x, y);
  // The expected x is not zero: a degree factor of 0.017453 turns 90 into 1.57077, whose cosine is
  // about 2.6e-5.
  EXPECT_NEAR(x, 2.6e-5, 1e-6);
  double c, m, yy, k;
  // Black is the edge case, since the usual formula divides by 1 - k, which is zero here.
  rgbToCmyk(0, 0, 0, c, m, yy, k);
  EXPECT_EQ(k, 1.0);
  EXPECT_EQ(c + m + yy, 0.0);
  rgbToCmyk(255, 255, 255, c, m, yy, k);
  EXPECT_EQ(c + m + yy + k, 0.0);
}

TEST(Utf8String, DecodesTheTextsOwnEscapes) {
  EXPECT_EQ(toUtf8String(OdString(L"Caf\u00E9 \\U+00E9")), "Caf\xC3\xA9 \xC3\xA9");
  OdString text(L"a\\u00DF");
  normalizeOdString(text);
  EXPECT_TRUE(text == L"a\u00DF");
}

TEST(ReadFile, WholeFileAndMissingFile) {
  TempDir dir;
  // The explicit length keeps the zero byte and the "c" after it, which a plain literal would
  // lose.
  std::string path = dir.write("Caf\xC3\xA9.txt", std::string("ab\0c", 4));
  std::string text = "unchanged";
  EXPECT_EQ(readFileToString(OdString(path), text), 4);
  EXPECT_EQ(text, std::string("ab\0c", 4));
  text = "unchanged";
  EXPECT_EQ(readFileToString(dir.file("none"), text), 0);
  // A missing file returns 0 and leaves the caller's string alone.
  EXPECT_EQ(text, "unchanged");
}

}  // namespace
