// The AutoCAD Color Index as RGB values: entries 1-6 are pure red, yellow, green, cyan, blue
// and magenta; 8 and 9 greys; 10-249 the hue wheel in ten shades; 250-255 greys. Entry 7 is
// white here and entry 0 black (the display palettes of kit/gs swap them for the background).
#pragma once

#include <cstdint>

// The colour of an index 0-255 as 0x00RRGGBB (white for any other index).
std::uint32_t odcmAciToRgb(int index);
// The index 1-255 whose colour lies nearest a 0xRRGGBB colour (by distance in RGB; the
// lower index of two as near).
int odcmNearestAci(std::uint32_t rgb);
