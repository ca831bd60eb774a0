// The header variables section: every value the format stores, by its DXF name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DwgFile.h"

enum class DwgVarKind : uint8_t {
  Bool, Int, Double, Point2, Point3, Text, Handle, Color, Date,
};

// One header variable as read. Dates are Julian days with the day fraction, as DXF writes
// them; handles are absolute.
struct DwgHeaderValue {
  const char* name = "";  // "$LTSCALE"; a static string
  DwgVarKind kind = DwgVarKind::Int;
  int64_t i = 0;
  double v[3] = {0, 0, 0};
  uint64_t handle = 0;
  std::string text;  // UTF-8
  DwgColor color;
};

// The handles of the table control objects and the root dictionaries; the header gives them
// unnamed (they have no DXF variable).
struct DwgRootHandles {
  uint64_t blockControl = 0, layerControl = 0, styleControl = 0, linetypeControl = 0,
           viewControl = 0, ucsControl = 0, vportControl = 0, appidControl = 0,
           dimstyleControl = 0, vpEntHdrControl = 0;
  uint64_t groupDict = 0, mlinestyleDict = 0, namedObjectsDict = 0, layoutsDict = 0,
           plotSettingsDict = 0, plotStylesDict = 0, materialsDict = 0, colorsDict = 0,
           visualStyleDict = 0;
  uint64_t paperSpaceBlock = 0, modelSpaceBlock = 0;
  uint64_t ltypeByLayer = 0, ltypeByBlock = 0, ltypeContinuous = 0;
  uint64_t currentViewportEntity = 0;
};

struct DwgHeaderVars {
  std::vector<DwgHeaderValue> values;
  DwgRootHandles roots;
  const DwgHeaderValue* find(std::string_view name) const;
};

// Decodes the header variables of file.header. A short or damaged section is noticed and
// what was read is kept.
DwgHeaderVars readDwgHeaderVars(DwgFile& file);

class DwgBitWriter;
// A date as a Julian day within what the file's day count (a long) holds: a damaged drawing's
// may lie beyond it, and is written as the nearest it holds.
double dwgJulianInRange(double julianDay);

// The mirror of readDwgHeaderVars, from the same list of variables: writes `vars` in the
// order and forms of `version` into the data stream (and from R2007 on the handle and string
// streams). A variable `vars` lacks is written with its value of a new drawing. Text is
// written as given (the caller has put it in the drawing's code page before R2007).
void writeDwgHeaderVars(DwgVersion version, const DwgHeaderVars& vars, DwgBitWriter& data, DwgBitWriter& handles,
                        DwgBitWriter& strings);
