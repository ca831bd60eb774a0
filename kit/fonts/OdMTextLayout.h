// Layout of multi-line text: the parsed runs measured with their fonts, wrapped at the reference
// width, spaced by the line spacing, placed by the attachment point and cut into fragments: one
// fragment per run of equal properties on one line, each ready for the conveyor's text
// primitive (position, direction, up vector in WCS). Also the actual width and height that
// CAD programs store with the entity (groups 42 and 43).
//
// Lines break at blanks only; a word wider than the reference width keeps its own line. Tabs
// go to the paragraph's tab stops, else to the next multiple of four text heights. Stacks are
// drawn at 70% of the height: '/' one part over the other with a bar, '^' the same without a
// bar, '#' side by side with a slash. Vertical drawing direction (72 = 3) is laid out left to
// right like horizontal text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdMTextParser.h"
#include "TextFonts.h"

struct OdMTextLayoutInput {
  OdGePoint3d location;                        // group 10, WCS
  OdGeVector3d xDirection = OdGeVector3d(1, 0, 0);  // group 11, WCS; zero: from rotation
  double rotation = 0.0;                       // group 50, radians; used when xDirection is zero
  OdGeVector3d normal = OdGeVector3d(0, 0, 1); // group 210
  double height = 1.0;                         // group 40
  double referenceWidth = 0.0;                 // group 41; 0: no wrapping
  int attachment = 1;                          // group 71, 1..9
  int drawingDirection = 1;                    // group 72
  int lineSpacingStyle = 1;                    // group 73: 1 at least, 2 exact
  double lineSpacingFactor = 1.0;              // group 44
  double widthFactor = 1.0;                    // the text style's
  double oblique = 0.0;                        // the text style's, radians
  // Columns (groups 75, 76, 48, 49, 50 and the defined height 46): type 0 none, 1 static,
  // 2 dynamic. Without columns a column break is a paragraph break.
  int columnType = 0;
  int columnCount = 0;
  double columnWidth = 0.0;
  double columnGutter = 0.0;
  std::vector<double> columnHeights;
  double definedHeight = 0.0;

  TextFonts styleFonts;
  // The fonts of a \f or \F switch; the caller resolves names through the host services.
  // A result without fonts keeps the style's fonts for that run.
  std::function<TextFonts(const OdMTextFont&)> fontFor;
};

struct OdMTextFragment {
  std::wstring text;        // characters only; blanks between words included
  OdGePoint3d position;     // start of the baseline, WCS
  OdGeVector3d direction;   // baseline x height x width factor, WCS
  OdGeVector3d upVector;    // perpendicular x height, WCS
  double height = 0.0;
  double widthFactor = 1.0;
  double oblique = 0.0;     // radians
  double width = 0.0;       // advance width, drawing units
  int props = 0;            // index into OdMTextLayout::parsed.props (colour, lines, font)
  int fonts = 0;            // index into OdMTextLayout::fonts
  int line = 0;             // index into OdMTextLayout::lines
  int tabsBefore = 0;       // tabs that came before this fragment on its line
  int stackPart = 0;        // 0 ordinary text; 1 upper, 2 lower part of a stack (may be empty)
  wchar_t stackDivider = 0; // for stackPart 1: '^', '/' or '#' (0: a stack of one part)
};

// Why a line begins where it does.
enum class OdMTextBreak { kStart, kParagraph, kColumn, kWrap, kDimLine };

struct OdMTextLine {
  OdMTextBreak breakBefore = OdMTextBreak::kStart;
  int column = 0;
  double baseline = 0.0;    // below the top of the text, drawing units (negative)
  double width = 0.0;       // advance width without trailing blanks
  double height = 0.0;      // tallest characters
  int trailingTabs = 0;     // tabs after the last fragment
};

// Under-, over- and strike-through lines and stack bars, WCS.
struct OdMTextStroke {
  OdGePoint3d start, end;
  int props = 0;
};

struct OdMTextLayout {
  OdMTextParsed parsed;
  std::vector<TextFonts> fonts;  // [0] = the style's
  std::vector<OdMTextFragment> fragments;
  std::vector<OdMTextLine> lines;
  std::vector<OdMTextStroke> strokes;
  double actualWidth = 0.0;   // of the glyphs, as group 42
  double actualHeight = 0.0;  // top of the first line's glyphs to the bottom of the last's, as 43
  // The box that the attachment point places, WCS: top left, top right, bottom left, bottom
  // right. It reaches from the first line's height above its baseline to the font's descent
  // below the last baseline, over the reference width (or the widest line without one).
  OdGePoint3d boundingPoints[4];
  // The same box widened to every line drawn: a word wider than the reference width keeps its
  // own line and reaches out of the placed box.
  OdGePoint3d drawnPoints[4];
  bool valid = false;         // false: zero or non-finite height or location
};

OdMTextLayout odLayoutMText(std::wstring_view contents, const OdMTextLayoutInput& in);

// The text the fragments show: paragraph and column breaks as line feeds (a break at the very
// end adds none), wrapped lines joined,
// tabs as four blanks, stacks as upper, divider, lower.
std::wstring odMTextFragmentsPlainText(const OdMTextLayout& layout);
