/*
 * Translates the colour numbers, weights and styles of design files into values of the drawing
 * model. The colour functions compute from tables and touch no drawing, while linetypeFor adds
 * records to the database it is given and finds them again by name. Numbers outside the expected
 * range are masked or clamped, so callers may pass raw file values.
 */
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
  // The last eight indices are greys, from 0x202020 at 248 to 0xe4e4e4 at 255.
  if (index >= 248) {
    const std::uint32_t grey = std::uint32_t(0x20 + (index - 248) * 0x1c);
    return (grey << 16) | (grey << 8) | grey;
  }
  // Indices 8 to 247 are four runs of 60 hues, 6 degrees apart, with brightness 1.0, 0.8, 0.6 and
  // 0.4. Index 78 has hue step 10 and shade 1: 60 degrees at 0.8, which is 0xcccc00.
  const int hue = (index - 8) % 60, shade = (index - 8) / 60;
  const double h = hue * 6.0, v = 1.0 - 0.2 * shade;
  const double c = v, x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 60) { r = c; g = x; } else if (h < 120) { r = x; g = c; } else if (h < 180) { g = c; b = x; }
  else if (h < 240) { g = x; b = c; } else if (h < 300) { r = x; b = c; } else { r = c; b = x; }
  auto channel = [](double value) { return std::uint32_t(std::lround(value * 255.0)) & 0xff; };
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

namespace {

// The indexed colours: nine named ones, 24 hues in five shades, each full and pale, and six greys.
struct IndexedColours {
  std::uint32_t rgb[256] = {};
  IndexedColours() {
    static const std::uint32_t kNamed[10] = {0, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff,
                                             0x0000ff, 0xff00ff, 0xffffff, 0x808080, 0xc0c0c0};
    for (int i = 1; i < 10; ++i) rgb[i] = kNamed[i];
    static const double kShades[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
      // The tens give the hue in steps of 15 degrees, the last digit the shade, and an odd number
      // the pale variant. Index 35 is hue 30, value 0.5 and saturation 0.5, which gives 0x806040.
      const double hue = (i / 10 - 1) * 15.0, value = kShades[(i % 10) / 2];
      const double saturation = (i % 2) ? 0.5 : 1.0;
      const double c = value * saturation, x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0)), m = value - c;
      double r = 0, g = 0, b = 0;
      if (hue < 60) { r = c; g = x; } else if (hue < 120) { r = x; g = c; } else if (hue < 180) { g = c; b = x; }
      else if (hue < 240) { g = x; b = c; } else if (hue < 300) { r = x; b = c; } else { r = c; b = x; }
      auto channel = [m](double v) { return std::uint32_t(std::lround((v + m) * 255.0)) & 0xff; };
      rgb[i] = (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
    static const std::uint32_t kGreys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) rgb[250 + i] = (kGreys[i] << 16) | (kGreys[i] << 8) | kGreys[i];
  }
};

}  // namespace

// Compares squared distances in RGB, which order colours just as the distances would. The table is
// built on the first call and then shared.
std::int16_t nearestIndexedColour(std::uint32_t rgb) {
  static const IndexedColours kColours;
  auto distance = [](std::uint32_t a, std::uint32_t b) {
    const int dr = int((a >> 16) & 0xff) - int((b >> 16) & 0xff), dg = int((a >> 8) & 0xff) - int((b >> 8) & 0xff),
              db = int(a & 0xff) - int(b & 0xff);
    return dr * dr + dg * dg + db * db;
  };
  // The search starts from white and replaces it only with a strictly nearer colour. Pure white
  // therefore stays 7 although 255 is white too, and pure red gives 1 rather than its twin 10.
  int best = 7;
  for (int i = 1; i < 256; ++i)
    if (distance(kColours.rgb[i], rgb) < distance(kColours.rgb[best], rgb)) best = i;
  return std::int16_t(best);
}

OdDb::LineWeight lineWeightFor(int weight) {
  // Hundredths of a millimetre: weight 2 gives 30, a line of 0.30 mm. Weights from 16 upwards
  // share the widest entry.
  static const int kWeights[16] = {0, 13, 30, 40, 53, 70, 80, 100, 106, 120, 140, 158, 158, 200, 200, 211};
  if (weight < 0) weight = 0;
  return OdDb::LineWeight(weight < 16 ? kWeights[weight] : 211);
}

OdDbObjectId linetypeFor(OdDbDatabase& db, int style) {
  // Dash lengths in drawing units (negative: gap); the patterns of the seven standard styles.
  static const double kPatterns[8][6] = {
      {0}, {0.0, -0.5}, {2.0, -1.0}, {4.0, -1.0}, {4.0, -1.0, 0.0, -1.0},
      {1.0, -1.0}, {4.0, -1.0, 0.0, -1.0, 0.0, -1.0}, {4.0, -1.0, 1.0, -1.0}};
  // The counts are needed because a length of 0 is a real entry, a dot, and cannot mark the end of
  // a pattern.
  static const int kCounts[8] = {0, 2, 2, 2, 4, 2, 6, 4};
  style &= 7;
  if (style == 0) return OdDbObjectId();
  const OdString name = OdString(("DGN_STYLE_" + std::to_string(style)).c_str());
  OdSmartPtr<OdDbLinetypeTable> table = db.getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId id = table->getAt(name);
  // The name is the key: a line type of this name already in the drawing is used as it stands.
  if (!id.isNull()) return id;
  OdSmartPtr<OdDbLinetypeTableRecord> linetype = OdDbLinetypeTableRecord::createObject();
  linetype->setName(name);
  linetype->m_comments = "Line style " + std::to_string(style);
  for (int i = 0; i < kCounts[style]; ++i) {
    OdDbLinetypeDash dash;
    dash.length = kPatterns[style][i];
    // The pattern length counts gaps as well as dashes: style 4 adds up 4 + 1 + 0 + 1 = 6.
    linetype->m_patternLength += std::fabs(dash.length);
    linetype->m_dashes.push_back(dash);
  }
  return table->add(linetype.get());
}

}  // namespace dgn
