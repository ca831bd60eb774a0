// One fixed page of an XPS document (the graphics of a DWFx package): paths with their fills
// and strokes, glyph runs as text, canvases with their transforms. Page units (1/96 inch, y
// down) become millimetres with the page's lower-left corner at the origin.
#pragma once

#include <string>
#include <string_view>

#include "DwfDrawing.h"

// False (with the parser's message) when the page is not well-formed XML.
bool readXpsPage(std::string_view xml, DwfDrawing& drawing, std::string& message);

// The geometry of an XPS path ("M 0,0 L 10,0 ..."): the figures in page units; a closed figure
// repeats no point. Curves and arcs are flattened.
struct XpsFigure {
  std::vector<OdGePoint2d> points;
  bool closed = false;
};
std::vector<XpsFigure> parseXpsPathData(std::string_view data);
