// The drawing's line types as the view set-up collects them for every page; the pen and both SVG
// writers read them.
#pragma once

#include <vector>

#include "OdArray.h"
#include "OdString.h"

struct LineTypeRecord {
  OdString name;
  std::vector<double> dashes;     // dash lengths in drawing units; 0 is a dot
  unsigned char continuous = 0;   // at most one dash
  unsigned char dotsOnly = 0;
};

// Line types without shapes or text.
extern std::vector<LineTypeRecord> g_LineTypes;
// Names of the line types whose dashes hold shapes or text.
extern OdArray<OdString> g_ComplexLineTypes;
