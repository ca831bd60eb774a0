// Value types of the graphics system: device colours and rectangles, view information.
#pragma once

#include <cstdint>

#include "OdDbObjectId.h"

// A device colour: red in the low byte, then green, then blue.
using ODCOLORREF = std::uint32_t;
constexpr ODCOLORREF ODRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ODCOLORREF(r) | (ODCOLORREF(g) << 8) | (ODCOLORREF(b) << 16);
}
constexpr std::uint8_t ODGETRED(ODCOLORREF c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t ODGETGREEN(ODCOLORREF c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t ODGETBLUE(ODCOLORREF c) { return std::uint8_t((c >> 16) & 0xFF); }

struct OdGsDCPoint {
  long x = 0, y = 0;
  OdGsDCPoint() = default;
  OdGsDCPoint(long xx, long yy) : x(xx), y(yy) {}
};

// A device rectangle. m_min is the device point of the lower-left corner of the picture and
// m_max of the upper-right one; a raster device with y downwards gives m_min.y > m_max.y.
struct OdGsDCRect {
  OdGsDCPoint m_min, m_max;
  OdGsDCRect() = default;
  OdGsDCRect(const OdGsDCPoint& mn, const OdGsDCPoint& mx) : m_min(mn), m_max(mx) {}
  OdGsDCRect(long xmin, long xmax, long ymin, long ymax) : m_min(xmin, ymin), m_max(xmax, ymax) {}
};

// What a client tells the device about a view it creates.
struct OdGsClientViewInfo {
  long viewportId = -1;
  long acadWindowId = 0;
  OdDbObjectId viewportObjectId;
  std::uint32_t viewportFlags = 0;
};
