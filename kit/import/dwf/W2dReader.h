// The W2D graphics stream of a DWF 6 section, and the body of an old text DWF file: single-byte
// opcodes (ASCII with absolute, binary with relative logical coordinates), extended ASCII
// opcodes "(Name ...)" and extended binary opcodes "{size opcode ... }".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "DwfDrawing.h"

// An affine map of the plane: x' = a x + c y + e, y' = b x + d y + f.
struct DwfAffine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  OdGePoint2d apply(double x, double y) const { return OdGePoint2d(a * x + c * y + e, b * x + d * y + f); }
  // The factor by which lengths change (the square root of the area factor).
  double scale() const;
  bool invert(DwfAffine& out) const;
};

class W2dReader {
public:
  // paperMmPerUnit: millimetres on paper per logical unit, for line weights (0: unknown, weights
  // are left to the layer).
  W2dReader(DwfDrawing& drawing, double paperMmPerUnit);

  // Reads the stream to its end or to "(EndOfDWF)". False when it stopped at bytes it cannot
  // read (what came before stays in the drawing); stopReason() says where.
  bool read(std::string_view data);
  const std::string& stopReason() const { return m_stop; }
  std::size_t opcodeCount() const { return m_opcodes; }

private:
  struct Item;
  bool step();
  bool extendedAscii();
  bool extendedBinary();
  bool asciiOpcode(char op);
  void applyAscii(const Item& list);
  bool parseList(Item& out, int depth);

  // Byte access; each returns false (and reads nothing) when too few bytes remain.
  bool need(std::size_t n) const { return m_data.size() - m_pos >= n; }
  std::int16_t i16();
  std::uint16_t u16();
  std::int32_t i32();
  std::uint32_t u32();
  bool count(std::size_t& n);
  bool relativePoints(std::vector<OdGePoint2d>& points, std::size_t n, bool wide);
  OdGePoint2d relative(std::int64_t dx, std::int64_t dy);

  // ASCII arguments of single-letter opcodes.
  void skipSpace();
  bool asciiNumber(double& v);
  bool asciiPoint(OdGePoint2d& logical);

  OdGePoint2d toDrawing(const OdGePoint2d& logical) const { return m_toDrawing.apply(logical.x, logical.y); }
  double toDrawing(double logicalLength) const { return logicalLength * m_toDrawing.scale(); }
  void drawPoints(const std::vector<OdGePoint2d>& logical, bool polylineOpcode);
  void drawEllipse(const OdGePoint2d& center, double major, double minor, double start, double end, double tilt);
  void setColorIndex(int index);

  DwfDrawing& m_drawing;
  double m_paperMmPerUnit;
  std::string_view m_data;
  std::size_t m_pos = 0, m_opcodes = 0;
  std::string m_stop;
  bool m_ended = false;

  std::int64_t m_x = 0, m_y = 0;  // the current logical point of relative coordinates
  DwfAffine m_toDrawing;          // logical to drawing units (the inverse of "Units")
  bool m_fill = false;
  std::vector<std::uint32_t> m_colorMap;  // RGB
  std::map<std::int64_t, std::string> m_layerNames;
  double m_fontHeight = 0.0, m_fontRotation = 0.0;  // logical units, radians
};
