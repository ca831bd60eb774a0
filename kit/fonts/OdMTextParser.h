// The inline format codes of multi-line text, read into a flat list of tokens (words, spaces,
// tabs, breaks, stacks), each with the character properties it is drawn with. The parser knows
// nothing of fonts; OdMTextLayout measures and places the tokens.
//
// Codes read: \P paragraph, \N column break, \X break below a dimension line, \~ non-breaking
// space, \\ \{ \} literal characters, {} groups, \L \l \O \o \K \k under-, over- and strike-
// through lines, \f font (family|b|i|c|p) and \F font file, \H height, \W width factor, \T
// tracking (each absolute or with a trailing x relative), \Q obliquing in degrees, \A vertical
// alignment 0/1/2, \C colour index, \c true colour, \S stacks with ^ / #, \p paragraph indents,
// alignment and tab stops, \U+XXXX and \M+nXXXX characters, tab and line-feed characters (a
// DXF file's ^I and ^J, which its reader has decoded) and the %%c %%d %%p characters. An unknown
// code is shown as it is written, backslash included, like the programs that write these texts
// show it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct OdMTextFont {
  std::wstring name;    // \f family ("Times New Roman") or \F file ("romans.shx")
  bool isFile = false;  // named by \F
  bool bold = false;
  bool italic = false;
  int charset = 0;
  int pitch = 0;
  bool operator==(const OdMTextFont&) const = default;
};

// Character properties of a run.
struct OdMTextCharProps {
  bool hasFont = false;   // false: the entity's text style draws it
  OdMTextFont font;
  double height = 1.0;    // drawing units (the entity's height until \H changes it)
  double widthFactor = 1.0;
  double oblique = 0.0;   // radians
  double tracking = 1.0;  // factor on the advance of each character
  int align = 0;          // \A: 0 bottom, 1 centre, 2 top of the line (for smaller characters)
  int colorIndex = -1;    // -1: the entity's colour; 0 by block, 256 by layer, else an ACI index
  bool hasRgb = false;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool underline = false, overline = false, strike = false;
  bool operator==(const OdMTextCharProps&) const = default;
};

struct OdMTextParagraphProps {
  // Indents in multiples of the entity's text height: first line, left, right.
  double indent = 0.0, left = 0.0, right = 0.0;
  // 0 by attachment, 1 left, 2 right, 3 centre, 4 justified, 5 distributed.
  int alignment = 0;
  std::vector<double> tabs;  // tab stops, multiples of the text height
  bool operator==(const OdMTextParagraphProps&) const = default;
};

enum class OdMTextTokenKind {
  kText,           // characters without blanks (text)
  kSpace,          // a blank where lines may break
  kNbsp,           // \~: a blank where they may not
  kTab,
  kParagraph,      // \P or a line feed
  kColumn,         // \N
  kDimLineBreak,   // \X: the rest goes below the dimension line
  kStack           // \S: text over lower, divided by divider ('^' none, '/' bar, '#' diagonal)
};

struct OdMTextToken {
  OdMTextTokenKind kind = OdMTextTokenKind::kText;
  std::wstring text;    // kText: the characters; kStack: the upper part
  std::wstring lower;   // kStack: the lower part
  wchar_t divider = 0;  // kStack
  int props = 0;        // index into OdMTextParsed::props
  int paragraph = 0;    // index into OdMTextParsed::paragraphs
};

struct OdMTextParsed {
  std::vector<OdMTextCharProps> props;            // distinct property sets, first = the initial one
  std::vector<OdMTextParagraphProps> paragraphs;  // first = default
  std::vector<OdMTextToken> tokens;
  bool depthLimited = false;  // groups nested deeper than kMaxGroupDepth were read flat
};

constexpr int kMTextMaxGroupDepth = 64;
// Longer contents are read up to this many characters.
constexpr std::size_t kMTextMaxLength = 1u << 22;

// Reads the contents of an MTEXT; initial holds the entity's height and the style's width
// factor and obliquing. Never throws on bad input: unbalanced braces and unknown codes are read
// as the rules above say.
OdMTextParsed odParseMText(std::wstring_view contents, const OdMTextCharProps& initial);

// The text without codes: paragraph and column breaks as line feeds, tabs as four blanks,
// stacks as upper, divider, lower.
std::wstring odMTextPlainText(const OdMTextParsed& parsed);
