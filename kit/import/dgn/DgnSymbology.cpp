#include "DgnSymbology.h"

#include <cmath>
#include <string>

#include "OdDbModel.h"

namespace dgn {

std::uint32_t defaultColour(int index) {
  // The eight basic colours first, then a wheel of hues in four shades.
  static const std::uint32_t kBasic[8] = {0xffffff, 0x0000ff, 0x00ff00, 0xff0000,
                                          0xffff00, 0xff00ff, 0xff7f00, 0x00ffff};
  index &= 0xff;
  if (index < 8) return kBasic[index];
  if (index >= 248) {
    const std::uint32_t grey = std::uint32_t(0x20 + (index - 248) * 0x1c);
    return (grey << 16) | (grey << 8) | grey;
  }
  const int hue = (index - 8) % 60, shade = (index - 8) / 60;
  const double h = hue * 6.0, v = 1.0 - 0.2 * shade;
  const double c = v, x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 60) { r = c; g = x; } else if (h < 120) { r = x; g = c; } else if (h < 180) { g = c; b = x; }
  else if (h < 240) { g = x; b = c; } else if (h < 300) { r = x; b = c; } else { r = c; b = x; }
  auto channel = [](double value) { return std::uint32_t(std::lround(value * 255.0)) & 0xff; };
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

OdDb::LineWeight lineWeightFor(int weight) {
  static const int kWeights[16] = {0, 13, 30, 40, 53, 70, 80, 100, 106, 120, 140, 158, 158, 200, 200, 211};
  if (weight < 0) weight = 0;
  return OdDb::LineWeight(weight < 16 ? kWeights[weight] : 211);
}

OdDbObjectId linetypeFor(OdDbDatabase& db, int style) {
  // Dash lengths in drawing units (negative: gap); the patterns of the seven standard styles.
  static const double kPatterns[8][6] = {
      {0}, {0.0, -0.5}, {2.0, -1.0}, {4.0, -1.0}, {4.0, -1.0, 0.0, -1.0},
      {1.0, -1.0}, {4.0, -1.0, 0.0, -1.0, 0.0, -1.0}, {4.0, -1.0, 1.0, -1.0}};
  static const int kCounts[8] = {0, 2, 2, 2, 4, 2, 6, 4};
  style &= 7;
  if (style == 0) return OdDbObjectId();
  const OdString name = OdString(("DGN_STYLE_" + std::to_string(style)).c_str());
  OdSmartPtr<OdDbLinetypeTable> table = db.getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId id = table->getAt(name);
  if (!id.isNull()) return id;
  OdSmartPtr<OdDbLinetypeTableRecord> linetype = OdDbLinetypeTableRecord::createObject();
  linetype->setName(name);
  linetype->m_comments = "Line style " + std::to_string(style);
  for (int i = 0; i < kCounts[style]; ++i) {
    OdDbLinetypeDash dash;
    dash.length = kPatterns[style][i];
    linetype->m_patternLength += std::fabs(dash.length);
    linetype->m_dashes.push_back(dash);
  }
  return table->add(linetype.get());
}

}  // namespace dgn
