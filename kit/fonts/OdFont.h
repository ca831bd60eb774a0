// Fonts the kit draws text with: SHX shape fonts and TrueType/OpenType faces behind one
// interface, so that text layout and stroking need not know which kind a style uses.
#pragma once

#include <cstdint>
#include <vector>

#include "OdGePoint2d.h"
#include "OdGeVector2d.h"
#include "OdString.h"

// One glyph in font units (y up, origin on the baseline at the glyph's start).
struct OdFontGlyph {
  // Shape fonts: open polylines of the pen strokes. Outline fonts: closed contours (the last
  // point repeats the first), to be filled with the non-zero rule.
  std::vector<std::vector<OdGePoint2d>> polylines;
  // Where the pen stands after the glyph: the start of the next character.
  OdGeVector2d advance;
  bool closedContours = false;
  // The glyph's data was cut short or broke a limit (depth, size); what could be drawn is kept.
  bool damaged = false;
};

// Vertical metrics in font units.
struct OdFontMetrics {
  double above = 0.0;            // capitals (SHX) or ascent (TrueType) above the baseline
  double below = 0.0;            // descenders below the baseline, as a positive distance
  double internalLeading = 0.0;  // 0 for shape fonts; TrueType: line height minus the em
  // Font units that make one unit of text height: SHX "above", TrueType cap height.
  double unitsPerTextHeight = 1.0;
};

enum class OdFontType {
  kShapeFont,    // "AutoCAD-86 shapes": a text font (with its font-info shape) or a shape file
  kBigFont,      // "AutoCAD-86 bigfont": two-byte codes of a multi-byte code page
  kUnicodeFont,  // "AutoCAD-86 unifont": shapes numbered by Unicode code point
  kTrueType      // TrueType, OpenType and font collections through FreeType
};

class OdFont {
public:
  virtual ~OdFont() = default;

  virtual OdFontType fontType() const = 0;
  bool isShxFont() const { return fontType() != OdFontType::kTrueType; }
  bool isTrueType() const { return fontType() == OdFontType::kTrueType; }

  // The path the font was read from (empty for a font parsed from memory).
  const OdString& filePath() const { return m_filePath; }
  void setFilePath(const OdString& path) { m_filePath = path; }

  virtual const OdFontMetrics& metrics() const = 0;

  // The metrics of a text of height 1: above-baseline height, depth, total height and the
  // third metric (internal leading) that is 0 for every shape font and positive for TrueType.
  double getAbove() const { return metrics().above / metrics().unitsPerTextHeight; }
  double getBelow() const { return metrics().below / metrics().unitsPerTextHeight; }
  double getHeight() const { return getAbove() + getBelow(); }
  double getInternalLeading() const { return metrics().internalLeading / metrics().unitsPerTextHeight; }
  // Drawing units per font unit for a text of the given height.
  double scaleForHeight(double textHeight) const { return textHeight / metrics().unitsPerTextHeight; }

  // The glyph of a Unicode character, or null when the font has none. Shape fonts read codes
  // above 127 as Latin-1 here; text in another code page goes through TextFonts. The glyph lives
  // as long as the font.
  virtual const OdFontGlyph* glyph(char32_t ch, bool vertical = false) const = 0;
  bool hasCharacter(char32_t ch) const { return glyph(ch) != nullptr; }

private:
  OdString m_filePath;
};
