/*
 * Checks the conversions between wide text, escape text, UTF-8 and Latin-1 by comparing exact
 * characters and bytes. Escaping and unescaping are tested apart and then as a round trip, where
 * code points above U+FFFF must survive as surrogate pairs. Tests that look at logged text capture
 * standard output around the call.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Unicode.h"

namespace {

const OdString kU(L"\\u");
const OdString kRef(L"&#x");
const OdString kSemi(L";");

TEST(EscapeUnicode, BackslashUForm) {
  struct Case {
    const wchar_t* text;
    const char* expected;
  } cases[] = {
      {L"Stra\u00DFe", "Stra\\u00DFe"},
      {L"a\tb", "a\\u0009b"},
      {L"  in the middle  ", "in the middle"},
      {L"", ""},
      {L"\u20AC", "\\u20AC"},
      // Above U+FFFF: a surrogate pair, since four digits cannot hold the code point.
      {L"x\U0001F600y", "x\\uD83D\\uDE00y"},
  };
  // Blanks at both ends are dropped before escaping, and a tab is escaped like a character outside
  // ASCII.
  for (const Case& c : cases) EXPECT_EQ(escapeUnicode(OdString(c.text), kU, OdString()), c.expected) << c.expected;
  EXPECT_EQ(toEscapedString(OdString(L"Caf\u00E9")), "Caf\\u00E9");
}

TEST(EscapeUnicode, CharacterReferenceForm) {
  EXPECT_EQ(escapeUnicode(OdString(L"Caf\u00E9"), kRef, kSemi), "Caf&#x00E9;");
  EXPECT_EQ(escapeUnicode(OdString(L"Caf\\u00E9"), kRef, kSemi), "Caf&#x00E9;");
  // An escape with two digits is copied as plain text here, although unescapeUnicode below decodes
  // the same form.
  EXPECT_EQ(escapeUnicode(OdString(L"end\\u41"), kRef, kSemi), "end\\u41");
  EXPECT_EQ(escapeUnicode(OdString(L"a\\U+00E9b"), kRef, kSemi), "a&#x00E9;b");
  EXPECT_EQ(escapeUnicode(OdString(L"Caf\\u00E9"), OdString(L"&#X"), kSemi), "Caf&#X00E9;");
  // The whole code point, also when the text carries our own surrogate-pair escape.
  EXPECT_EQ(escapeUnicode(OdString(L"\U0001F600"), kRef, kSemi), "&#x1F600;");
  EXPECT_EQ(escapeUnicode(OdString(L"\\uD83D\\uDE00"), kRef, kSemi), "&#x1F600;");
}

TEST(EscapeUnicode, OtherPrefixesAndTheAbove255Flag) {
  // With a prefix other than the character reference, a code point above U+FFFF is written as two
  // escapes, each with the full prefix.
  EXPECT_EQ(escapeUnicode(OdString(L"\u00E9\U0001F600"), OdString(L"_u**"), OdString()), "_u**00E9_u**D83D_u**DE00");
  EXPECT_EQ(escapeUnicode(OdString(L"\u00E9"), OdString(L"_u"), OdString()), "_u00E9");
  // With the flag, Latin-1 characters are copied as their byte.
  EXPECT_EQ(escapeUnicode(OdString(L"\u00E9\u0101"), kU, OdString(), true), "\xE9\\u0101");
}

// A pair is joined by arithmetic: D83D gives 0x3D and DE00 gives 0x200, so 0x10000 + 0x3D * 0x400
// + 0x200 = 0x1F600.
TEST(UnescapeUnicode, DecodesBothFormsAndJoinsSurrogatePairs) {
  struct Case {
    std::string text;
    const wchar_t* expected;
  } cases[] = {
      {"\\u00C9cole", L"\u00C9cole"},
      {"a\\U+00E9b", L"a\u00E9b"},
      {"x\\u41", L"xA"},
      {"\\uD83D\\uDE00!", L"\U0001F600!"},
  };
  for (Case& c : cases) EXPECT_TRUE(unescapeUnicode(c.text) == c.expected) << c.text;
  std::string changed = "a\\U+00E9";
  unescapeUnicode(changed);
  EXPECT_EQ(changed, "a\\u00E9");
}

TEST(UnescapeUnicode, EveryCharacterSurvivesTheEscapeRoundTrip) {
  // U+10FFFF is the highest code point, so the pair arithmetic is tested at its upper end.
  OdString text(L"Stra\u00DFe \t Caf\u00E9 \u20AC \U0001F600 \U0010FFFF end");
  std::string escaped = toEscapedString(text);
  EXPECT_TRUE(unescapeUnicode(escaped) == text);
}

TEST(FromUnicode, DecodesAndLogsTheResult) {
  LogStateGuard guard;
  OdString text(L"\\U+00E9t\\u00E9");
  OdString decoded;
  std::string out = captureStdout([&] { decoded = fromUnicode(text); });
  EXPECT_TRUE(decoded == L"\u00E9t\u00E9");
  EXPECT_TRUE(text == L"\\u00E9t\\u00E9");
  EXPECT_EQ(out, "fromUnicode: \\u00E9t\\u00E9\n");
}

TEST(Utf8, EncodingOfWideText) {
  EXPECT_EQ(odStringToUtf8(OdString(L"\u20AC")), "\xE2\x82\xAC");
  EXPECT_EQ(odStringToUtf8(OdString(L"\U0001F600")), "\xF0\x9F\x98\x80");
  // One past the last code point has no UTF-8 form and becomes "?".
  EXPECT_EQ(wstringToUtf8(std::wstring(1, wchar_t(0x110000))), "?");
  EXPECT_TRUE(utf8ToOdString("Caf\xC3\xA9") == L"Caf\u00E9");
}

TEST(Latin1, ConversionsBothWays) {
  EXPECT_EQ(utf8ToLatin1("\xC3\xA9"), "\xE9");
  // The euro sign has no place in Latin-1 and is dropped, as is a lead byte whose second byte is
  // absent.
  EXPECT_EQ(utf8ToLatin1("\xE2\x82\xAC"), "");
  EXPECT_EQ(utf8ToLatin1("a\xC3"), "a");
  std::string out = captureStdout([] {
    EXPECT_EQ(latin1ToUtf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(latin1ToUtf8("\xA0"), "\xC2\xA0");
  });
  // The number logged is the second UTF-8 byte: E9 becomes C3 A9, and A9 is 169.
  EXPECT_EQ(out, "c3: \xE9 ==> 169\nc2: \xA0 ==> 160\n");
}

TEST(Transliterate, Utf8PairsHeldAsCharacters) {
  OdString text;
  // Here the two UTF-8 bytes of one letter sit in two wide characters, and the pair must be
  // replaced as a unit.
  text.wstr() = {L'C', wchar_t(0xC3), wchar_t(0xA9)};
  EXPECT_TRUE(transliterateLatin(text));
  EXPECT_TRUE(text == L"Ce");
  text.wstr() = {wchar_t(0xC3), wchar_t(0x9F)};
  EXPECT_TRUE(transliterateLatin(text));
  EXPECT_TRUE(text == L"ss");
  text = OdString(L"plain");
  EXPECT_FALSE(transliterateLatin(text));
}

TEST(Transliterate, Latin1Letters) {
  // The literal is split after \xDF because the following "e" would be read as another hex digit.
  // D7 is the multiplication sign, which lies among the accented letters but is none.
  std::string ore = "\xD8re", strasse = "Stra\xDF" "e", times = "\xD7";
  EXPECT_TRUE(transliterateLatin1(ore));
  EXPECT_EQ(ore, "Ore");
  EXPECT_TRUE(transliterateLatin1(strasse));
  EXPECT_EQ(strasse, "Strasse");
  EXPECT_FALSE(transliterateLatin1(times));
  EXPECT_EQ(times, "\xD7");
}

TEST(CaseAndSmallConversions, Table) {
  EXPECT_TRUE(equalsNoCase("DWG", "dwg"));
  EXPECT_FALSE(equalsNoCase("DWG", "DWGX"));
  EXPECT_TRUE(odEqualsNoCase(OdString(L"Layer"), OdString(L"LAYER")));
  EXPECT_FALSE(wideEqualsNoCase(L"ab", L"abc"));
  EXPECT_EQ(urlEncode("a b/c~"), "a%20b%2Fc~");
  // These hex digits are lower-case, unlike those of urlEncode above.
  EXPECT_EQ(escapeUtf8Bytes(OdString(L"\u00E9"), OdString(L"%")), "%c3%a9");
  std::string text = "MiXeD";
  toUpper(text);
  EXPECT_EQ(text, "MIXED");
  toLower(text);
  EXPECT_EQ(text, "mixed");
  char buffer[] = "AbC";
  EXPECT_STREQ(strToLower(buffer), "abc");
  EXPECT_STREQ(strToUpper(buffer), "ABC");
}

}  // namespace
