/*
 * Checks what odParseMText makes of MText contents, both as the plain text it leaves and as the
 * properties each piece of text carries. The parser returns a list of tokens, and each token
 * refers by index to a character property set and a paragraph property set kept in separate lists.
 * plain() goes through the whole chain down to UTF-8, while propsOf() finds a token by its text
 * and follows its index. The last test feeds broken and oversized input, where the properties must
 * stay usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OdMTextParser.h"
#include "OdString.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

OdMTextCharProps initial() {
  OdMTextCharProps p;
  // A height other than 1 lets the tests tell relative heights from absolute ones: \H1.25x gives
  // 2.5, \H1.25 would give 1.25.
  p.height = 2.0;
  return p;
}

std::string plain(const std::wstring& contents) {
  return OdString(odMTextPlainText(odParseMText(contents, initial()))).toUtf8();
}

// The properties of the first token that holds the given text.
OdMTextCharProps propsOf(const OdMTextParsed& p, const std::wstring& text) {
  // The token's whole text must match, so each piece looked up has to be a single word. When
  // nothing matches, the failure is recorded and default properties are returned, so the calling
  // test runs on.
  for (const OdMTextToken& t : p.tokens)
    if (t.kind == OdMTextTokenKind::kText && t.text == text) return p.props[std::size_t(t.props)];
  ADD_FAILURE() << "no token " << OdString(text).toUtf8();
  return {};
}

}  // namespace

TEST(MTextParser, EveryCodeLeavesOnlyItsText) {
  struct Case {
    const wchar_t* contents;
    const char* plain;
  } cases[] = {
      {L"a\\Pb", "a\nb"},
      {L"a\\Nb", "a\nb"},
      {L"a\\Xb", "ab"},
      {L"a\\~b", "a b"},
      {L"\\\\ \\{ \\}", "\\ { }"},
      {L"{\\C1;red}{\\c16711680;blue}", "redblue"},
      {L"\\L under\\l \\O over\\o \\K strike\\k", " under  over  strike"},
      {L"\\fArial|b1|i0|c0|p34;x\\Fromans.shx|c0;y", "xy"},
      {L"\\H2.5;a\\H1.5x;b\\W0.8;c\\Q15;d\\T2;e\\A1;f", "abcdef"},
      {L"\\pxi-1,l2,r1,qc,t4,8;para", "para"},
      {L"\\S1/2; \\S1#2; \\S1^2; \\S+0.1^-0.2;", "1/2 1#2 1^2 +0.1^-0.2"},
      {L"\\S1\\/2/3;", "1/2/3"},
      {L"%%c25 %%d %%p0.1 %%u", "\u00D825 \u00B0 \u00B10.1 %%u"},
      {L"\\U+00B0C \\U+4E2D", "\u00B0C \u4E2D"},
      {L"\\M+18140", "\u3000"},
      {L"a\tb\nc", "a    b\nc"},
      // The DXF reader has undone the file's caret notation: carets left are the text's own.
      {L"x^2 ^Ia^ b^J", "x^2 ^Ia^ b^J"},
      {L"unknown \\z code", "unknown \\z code"},
      {L"trailing\\", "trailing\\"},
      {L"end\\P", "end"},
  };
  // Some rows fix where a code ends: \U+ takes exactly four digits, so the C after 00B0 stays
  // text. Unknown codes and a lone backslash at the end are kept as written, while a final \P adds
  // no newline.
  for (const Case& c : cases) EXPECT_EQ(plain(c.contents), c.plain) << OdString(c.contents).toUtf8();
}

TEST(MTextParser, PropertiesFollowTheCodesAndGroupsRestoreThem) {
  OdMTextParsed p = odParseMText(
      L"{\\H3;big}\\H1.25x;half{\\W0.5;\\Q30;\\T1.2;\\A2;narrow}\\C3;{\\c255;rgb}aci"
      L"{\\fTimes New Roman|b1|i1|c0|p18;times}{\\Fromans.shx;roman}{\\L\\O\\Klines}plain",
      initial());
  EXPECT_DOUBLE_EQ(propsOf(p, L"big").height, 3.0);
  EXPECT_DOUBLE_EQ(propsOf(p, L"half").height, 2.5);  // 1.25 x the entity's 2: the group's 3 is gone
  OdMTextCharProps n = propsOf(p, L"narrow");
  EXPECT_DOUBLE_EQ(n.widthFactor, 0.5);
  // \Q is given in degrees and stored in radians.
  EXPECT_NEAR(n.oblique, 30 * kPi / 180, 1e-12);
  EXPECT_DOUBLE_EQ(n.tracking, 1.2);
  EXPECT_EQ(n.align, 2);
  // The 0.5 set for "narrow" ended with its group.
  EXPECT_DOUBLE_EQ(propsOf(p, L"aci").widthFactor, 1.0);
  // \C3 stands outside any group, so it still holds after the nested \c255 has ended.
  EXPECT_EQ(propsOf(p, L"aci").colorIndex, 3);
  OdMTextCharProps rgb = propsOf(p, L"rgb");
  EXPECT_TRUE(rgb.hasRgb);
  // \c packs the colour with red in the lowest byte, so 255 is pure red.
  EXPECT_EQ(rgb.red, 255);
  EXPECT_EQ(rgb.blue, 0);
  OdMTextCharProps t = propsOf(p, L"times");
  EXPECT_TRUE(t.hasFont);
  EXPECT_EQ(t.font.name, L"Times New Roman");
  EXPECT_TRUE(t.font.bold && t.font.italic);
  EXPECT_EQ(t.font.pitch, 18);
  // \F names a font file, \f a typeface.
  EXPECT_TRUE(propsOf(p, L"roman").font.isFile);
  OdMTextCharProps l = propsOf(p, L"lines");
  EXPECT_TRUE(l.underline && l.overline && l.strike);
  OdMTextCharProps pl = propsOf(p, L"plain");
  EXPECT_FALSE(pl.underline || pl.hasFont);
  EXPECT_EQ(pl.colorIndex, 3);
}

TEST(MTextParser, WordsSplitAtBlanksAndAtPropertyChangesOnly) {
  OdMTextParsed p = odParseMText(L"ab{\\C1;cd}ef gh", initial());
  std::vector<std::wstring> texts;
  std::vector<OdMTextTokenKind> kinds;
  for (const auto& t : p.tokens) {
    kinds.push_back(t.kind);
    texts.push_back(t.text);
  }
  // The blank is a token of its own, so the five are ab, cd, ef, the blank and gh.
  ASSERT_EQ(kinds.size(), 5u);
  EXPECT_EQ(texts[0], L"ab");
  EXPECT_EQ(texts[1], L"cd");
  EXPECT_EQ(texts[2], L"ef");
  EXPECT_EQ(kinds[3], OdMTextTokenKind::kSpace);
  EXPECT_EQ(texts[4], L"gh");
  // Compared by value, because the text after the group must have the same properties as before
  // it, whether or not the index is the same.
  EXPECT_EQ(p.props[std::size_t(p.tokens[0].props)], p.props[std::size_t(p.tokens[2].props)]);
}

TEST(MTextParser, ParagraphCodesSetIndentsAlignmentAndTabs) {
  OdMTextParsed p = odParseMText(L"first\\P\\pi-1,l2,r0.5,qr,t4,c8;second", initial());
  const OdMTextToken& second = p.tokens.back();
  ASSERT_EQ(second.text, L"second");
  const OdMTextParagraphProps& para = p.paragraphs[std::size_t(second.paragraph)];
  EXPECT_DOUBLE_EQ(para.indent, -1.0);
  EXPECT_DOUBLE_EQ(para.left, 2.0);
  EXPECT_DOUBLE_EQ(para.right, 0.5);
  // 2 is right alignment, from qr; 0, checked below, is the value when no code sets one.
  EXPECT_EQ(para.alignment, 2);
  ASSERT_EQ(para.tabs.size(), 2u);
  // The letter before a tab stop is not part of its number: c8 is read as 8.
  EXPECT_DOUBLE_EQ(para.tabs[1], 8.0);
  // The codes come after \P, so the first paragraph keeps its defaults.
  EXPECT_EQ(p.paragraphs[std::size_t(p.tokens.front().paragraph)].alignment, 0);
}

TEST(MTextParser, BadInputNeitherCrashesNorHangs) {
  // Closing braces without a partner and groups left open disappear without taking any text along.
  EXPECT_EQ(plain(L"}}}a{{{b"), "ab");
  std::wstring deep(100000, L'{');
  deep += L"\\C1;x";
  deep += std::wstring(100000, L'}');
  deep += L"y";
  OdMTextParsed p = odParseMText(deep, initial());
  // Nesting beyond the parser's limit is reported by a flag, and the text inside and after the
  // groups still comes through complete.
  EXPECT_TRUE(p.depthLimited);
  EXPECT_EQ(OdString(odMTextPlainText(p)).toUtf8(), "xy");
  // Unfinished codes at the end of the text.
  for (const wchar_t* s : {L"\\", L"\\H", L"\\H2", L"\\f", L"\\fArial|b", L"\\S", L"\\S1/", L"\\U+12", L"\\M+1", L"\\p",
                           L"\\pt", L"\\A", L"\\C", L"\\c99999999999999999", L"%%", L"^", L"\\Q1e99999;x", L"\\H1e308;\\H1e308x;x",
                           L"\\H-5;x", L"\\W0;x", L"\\Hnan;x"}) {
    OdMTextParsed q = odParseMText(s, initial());
    for (const auto& props : q.props) {
      // Heights and width factors must stay finite and positive whatever the codes say. \H1e308
      // followed by \H1e308x overflows a double, and \W0 would leave characters without width.
      EXPECT_TRUE(std::isfinite(props.height) && props.height > 0) << OdString(s).toUtf8();
      EXPECT_TRUE(std::isfinite(props.widthFactor) && props.widthFactor > 0) << OdString(s).toUtf8();
      EXPECT_TRUE(std::isfinite(props.oblique)) << OdString(s).toUtf8();
    }
  }
  // The sign of a negative height is dropped, so -5 gives 5.
  EXPECT_DOUBLE_EQ(propsOf(odParseMText(L"\\H-5;x", initial()), L"x").height, 5.0);
  // Many distinct property sets stay linear.
  std::wstring many;
  // The heights run from 1 to 5000 and repeat four times. Neighbouring letters never share a
  // height, so none of them merge and 20000 tokens remain.
  for (int i = 0; i < 20000; ++i) many += L"\\H" + std::to_wstring(1 + i % 5000) + L";a";
  EXPECT_EQ(odParseMText(many, initial()).tokens.size(), 20000u);
}
