// Placement of single-line text (TEXT, ATTRIB, ATTDEF): from the entity's stored values and the
// style's fonts, where the text's baseline starts and which way it runs, as the conveyor's text
// primitive takes it, and the box it covers.
#pragma once

#include <string>
#include <string_view>

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "TextFonts.h"

// Group 72 of TEXT; group 74 of ATTRIB and ATTDEF carries the vertical mode there.
enum class OdTextHorzMode { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
// Group 73 of TEXT.
enum class OdTextVertMode { kBaseline = 0, kBottom = 1, kMiddle = 2, kTop = 3 };

struct OdTextAlignInput {
  OdGePoint3d position;        // group 10, in the entity's OCS (z = elevation)
  OdGePoint3d alignmentPoint;  // group 11, in the OCS
  double height = 1.0;         // group 40
  double widthFactor = 1.0;    // group 41 (for fit text the stored value is recomputed)
  double rotation = 0.0;       // group 50, radians
  double oblique = 0.0;        // group 51, radians (carried by the style, not by the vectors)
  int horizontalMode = 0;      // group 72; values outside 0..5 count as left
  int verticalMode = 0;        // group 73; values outside 0..3 count as baseline
  int generationFlags = 0;     // group 71: 2 backward (mirrored in x), 4 upside down (mirrored in y)
  OdGeVector3d normal = OdGeVector3d(0, 0, 1);  // group 210
  bool vertical = false;       // the style draws vertically (dual-orientation SHX fonts only)
};

struct OdTextPlacement {
  bool valid = false;  // false: zero or non-finite height, or nothing to place
  // What the conveyor's text primitive takes, in WCS: the start of the baseline (where the first
  // character begins), the baseline scaled by height x width factor, and the perpendicular
  // scaled by the height. Backward text has the direction reversed, upside-down text the up
  // vector; either way the vectors describe the text as it is drawn.
  OdGePoint3d position;
  OdGeVector3d direction;
  OdGeVector3d upVector;
  // The effective values after aligned and fit text spread between their two points.
  double height = 0.0;
  double widthFactor = 1.0;
  double rotation = 0.0;       // radians, in the OCS
  double width = 0.0;          // advance width of the text, drawing units
  double below = 0.0;          // the font's descent for this height, drawing units
  // The insertion point (group 10) that the alignment gives, in the OCS: equal to the stored
  // one for left/baseline text, computed from the alignment point otherwise.
  OdGePoint3d insertionPoint;
  // The text's box in WCS, from the font's descent below the baseline to the text height, over
  // the advance width: top left, top right, bottom left, bottom right (in the text's own frame,
  // so mirrored text has its corners mirrored too).
  OdGePoint3d boundingPoints[4];
  bool substituted = false;    // some character was missing from the fonts
};

// The characters a single-line text shows: the %% codes that CAD programs expand in TEXT
// (%%c diameter, %%d degree, %%p plus-minus, %%nnn a character by code, %%% percent) become their
// characters and the %%u / %%o switches disappear, so that the width is measured on what is
// drawn. The conveyor still receives the stored string.
std::wstring odTextDisplayString(std::wstring_view text);

// The advance width of a text on one baseline (display string, height, width factor).
double odTextWidth(const TextFonts& fonts, std::wstring_view text, double height, double widthFactor,
                   bool vertical = false);

// The placement of a single-line text.
OdTextPlacement odLayoutText(const TextFonts& fonts, std::wstring_view text, const OdTextAlignInput& in);
