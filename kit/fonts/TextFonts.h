// The fonts of one text style working together: the main font (SHX or TrueType), the big font
// for the two-byte characters of a multi-byte code page, and the code page in which byte-coded
// fonts read characters. Text layout (alignment, MText wrapping, line types) measures and
// strokes through these functions.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "OdCodePage.h"
#include "OdFont.h"
#include "OdShxFont.h"

struct TextFonts {
  std::shared_ptr<const OdFont> font;         // may be null when a style has only a big font
  std::shared_ptr<const OdShxFont> bigFont;   // optional
  OdCodePageId codePage = CP_ANSI_1252;       // the drawing's, or the one a caller forces
  // Font units of the main font that make one unit of text height; 0 takes the font's own.
  // Set from standInCapHeight where a substitute stands in for the face a style names.
  double unitsPerTextHeight = 0.0;
};

// A font that keeps another face's advance widths but not the height of its capitals, by which
// CAD programs size text: the cap height of the face the requested name stands for, in the
// loaded font's units; 0 when the loaded font is no known stand-in for it. The requested name
// is a style's font file ("arial.ttf", "TIMESBD.TTF") or typeface ("Courier New").
double standInCapHeight(const OdString& requestedFont, const OdFont& loaded);

// The main font's depth below the baseline for a text of height 1 (whose capitals reach 1):
// TrueType descends by its Windows descent, SHX by its "below" value.
double textBelow(const TextFonts& fonts);

// One character of a text and the font that draws it.
struct TextGlyph {
  const OdFont* font = nullptr;
  const OdFontGlyph* glyph = nullptr;  // null: the character draws nothing and takes no room
  double scale = 0.0;                  // drawing units per font unit for a text of height 1
  bool substituted = false;            // the fonts lack the character; this is their stand-in
};

// The main font first; a two-byte character of the code page from the big font; a character
// no font has becomes the main font's "?" (SHX) or missing-character glyph (TrueType).
// Control characters (below U+0020) draw nothing.
TextGlyph resolveGlyph(const TextFonts& fonts, char32_t ch, bool vertical = false);

struct TextParams {
  double height = 1.0;        // drawing units
  double widthFactor = 1.0;
  double obliqueAngle = 0.0;  // radians, slanting to the right for positive angles
  bool vertical = false;      // vertical text of a dual-orientation SHX font
};

struct TextExtents {
  std::vector<double> advances;  // per character, along the baseline (down for vertical text)
  OdGeVector2d end;              // the pen after the last character
  double width = 0.0;            // horizontal text: end.x; vertical text: -end.y
  bool hasInk = false;           // some character draws something
  OdGePoint2d inkMin, inkMax;    // box of the strokes (baseline at y = 0), when hasInk
  bool substituted = false;      // some character was missing from the fonts
};

// The advance of one character in drawing units (width factor applied).
double charAdvance(const TextFonts& fonts, char32_t ch, const TextParams& params);
// Advances, end point and ink box of a text laid on one baseline from the origin.
TextExtents measureText(const TextFonts& fonts, std::wstring_view text, const TextParams& params);

struct TextStroke {
  std::vector<OdGePoint2d> points;
  bool closed = false;  // an outline contour (TrueType) to be filled, last point = first
};

// The glyph geometry of a text in drawing units on one baseline from the origin, with height,
// width factor and obliquing applied; the caller places it with the text's position,
// direction and up vector.
std::vector<TextStroke> strokeText(const TextFonts& fonts, std::wstring_view text, const TextParams& params);
