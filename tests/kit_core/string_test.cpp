/*
 * Checks the text and container layer on which the drawing model rests. Bytes enter as UTF-8,
 * Latin-1 or a named code page, become wide strings, and are encoded back, so most cases compare
 * both directions to show that nothing is lost. The rest pins the string editing calls, the
 * wording of errors and the array's search and removal. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "OdArray.h"
#include "OdCodePage.h"
#include "OdError.h"
#include "OdString.h"

TEST(OdString, DefaultConversionDecodesUtf8AndFallsBackToLatin1) {
  EXPECT_EQ(OdString("Stra\xC3\x9F" "e").wstr(), L"Stra\u00DFe");
  // Not valid UTF-8: every byte stays one character, so the bytes survive.
  const std::string latin1 = "Caf\xE9 \x80\x9F";
  // 0xE9 announces a UTF-8 sequence but a space follows, so the input as a whole falls back: 7
  // bytes give 7 characters.
  OdString s(latin1);
  EXPECT_EQ(s.getLength(), 7);
  EXPECT_EQ(s.getAt(3), L'\u00E9');
  EXPECT_EQ(odWideToLatin1(s.wstr()), latin1);
  EXPECT_EQ(OdString("\xF0\x9F\x98\x80").getAt(0), wchar_t(0x1F600));
}

TEST(OdString, Utf8RoundTripKeepsEveryPlane) {
  const std::wstring text = L"a\u00E9\u20AC\U0001F600z";
  EXPECT_EQ(OdString::fromUtf8(OdString(text).toUtf8()).wstr(), text);
  // Invalid sequences become U+FFFD instead of disappearing; decoding ends at NUL.
  EXPECT_EQ(OdString::fromUtf8(std::string("a\xC3(b", 4)).wstr(), L"a\uFFFD(b");
  // The explicit length puts the NUL and "cd" into the std::string; without it the constructor
  // itself would stop at "ab".
  EXPECT_EQ(OdString::fromUtf8(std::string("ab\0cd", 5)).wstr(), L"ab");
}

TEST(OdString, SearchSliceAndEdit) {
  OdString s(L"  Layer_One.dwg  ");
  // Trimming edits s in place, and the indexes below count from the trimmed text: L is 0, O is 6,
  // the dot is 9.
  EXPECT_EQ(s.trimLeft().trimRight().wstr(), L"Layer_One.dwg");
  EXPECT_EQ(s.find(L'.'), 9);
  EXPECT_EQ(s.find(L"One"), 6);
  EXPECT_EQ(s.find(L'x'), -1);
  EXPECT_EQ(s.reverseFind(L'e'), 8);
  EXPECT_EQ(s.left(5).wstr(), L"Layer");
  EXPECT_EQ(s.right(3).wstr(), L"dwg");
  EXPECT_EQ(s.mid(6, 3).wstr(), L"One");
  EXPECT_EQ(s.mid(50).wstr(), L"");
  EXPECT_EQ(s.left(-1).wstr(), L"");
  OdString r(L"a-b-c");
  // Inserted text is not scanned again: two hyphens become four, which the next replacement then
  // counts.
  EXPECT_EQ(r.replace(L"-", L"--"), 2);
  EXPECT_EQ(r.wstr(), L"a--b--c");
  EXPECT_EQ(r.replace(L'-', L'+'), 4);
  EXPECT_EQ(OdString(L"Défaut").makeUpper().wstr(), L"DÉFAUT");
  EXPECT_EQ(OdString(L"LAYER").iCompare(L"layer"), 0);
  // A case-sensitive comparison would give the opposite sign, as 'a' sorts after 'A'.
  EXPECT_LT(OdString(L"abc").iCompare(L"ABD"), 0);
  EXPECT_EQ(OdString::formatted(L"%d-%ls", 42, L"x").wstr(), L"42-x");
}

TEST(CodePage, DecodeAndEncodeThroughIconv) {
  EXPECT_EQ(odCodePageFromName("ANSI_1252"), CP_ANSI_1252);
  EXPECT_EQ(odCodePageFromName("ansi_1251"), CP_ANSI_1251);
  EXPECT_EQ(odCodePageFromName("nonsense"), CP_UNDEFINED);
  EXPECT_STREQ(odCodePageName(CP_ANSI_932), "ANSI_932");
  EXPECT_EQ(odDecode("\x80", CP_ANSI_1252), L"\u20AC");
  EXPECT_EQ(odDecode("\xC0\xC1", CP_ANSI_1251), L"\u0410\u0411");
  EXPECT_EQ(odDecode("\x93\xfa\x96\x7b", CP_ANSI_932), L"\u65E5\u672C");
  EXPECT_EQ(odEncode(L"\u20AC", CP_ANSI_1252), "\x80");
  // A character the code page lacks is written as the kit's escape.
  EXPECT_EQ(odEncode(L"a\u0410b", CP_ANSI_1252), "a\\U+0410b");
  EXPECT_EQ(OdAnsiString(OdString(L"\u00E9"), CP_ANSI_1252).str(), "\xE9");
}

TEST(OdError, DescriptionNamesCodeAndDetail) {
  OdError e(eFileNotFound, L"plan.dwg");
  EXPECT_EQ(e.code(), eFileNotFound);
  EXPECT_EQ(e.description().wstr(), L"File not found: plan.dwg");
  EXPECT_STREQ(OdError(eInvalidInput).what(), "Invalid input");
}

TEST(OdArray, AppendFindRemove) {
  OdArray<OdString> a;
  EXPECT_TRUE(a.isEmpty());
  a.append(L"x");
  a.push_back(L"y");
  unsigned idx = 0;
  EXPECT_TRUE(a.find(L"y", idx));
  EXPECT_EQ(idx, 1u);
  EXPECT_TRUE(a.contains(L"x"));
  a.removeAt(0);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], OdString(L"y"));
}
