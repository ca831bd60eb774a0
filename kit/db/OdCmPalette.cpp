/*
 * Converts between colour indexes and RGB values through one 256-entry table, built on first use
 * and shared by both lookups. The first ten and last six entries are literals, while 10 to 249
 * come from a hue and brightness formula. The forward lookup is a bounds-checked read; the reverse
 * one scans the table for the smallest squared distance.
 */
#include "OdCmPalette.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The hue wheel: 24 hues 15 degrees apart; for each, five brightness levels, each in a full
// and a pale (half-saturated) variant.
std::uint32_t wheelColor(int index) {
  // Index 43 gives hue step 3 (45 degrees) and shade 3, the pale variant of level 165, which ends
  // as 0xA59052.
  int hueStep = (index - 10) / 10;  // 0..23
  int shade = (index - 10) % 10;
  static const double levels[5] = {255, 165, 127, 76, 38};
  double v = levels[shade / 2];
  bool pale = shade % 2 == 1;
  double h = hueStep * 15.0;
  double r, g, b;
  // Channel value for a hue: full inside the hue's 60-degree plateau, ramping between.
  auto channel = [&](double center) {
    // The shortest way round the wheel, 0 to 180: hue 345 against centre 0 gives 15. Adding 540
    // keeps the operand of fmod positive.
    double d = std::fabs(std::fmod(h - center + 540.0, 360.0) - 180.0);
    if (d <= 60) return 1.0;
    if (d >= 120) return 0.0;
    return (120 - d) / 60.0;
  };
  r = channel(0);
  g = channel(120);
  b = channel(240);
  auto level = [&](double c) {
    double full = v * c;
    double out = pale ? full + (v - full) / 2.0 : full;
    return std::uint32_t(std::lround(std::floor(out + 1e-9)));
  };
  return (level(r) << 16) | (level(g) << 8) | level(b);
}

std::array<std::uint32_t, 256> makeRgbTable() {
  std::array<std::uint32_t, 256> t{};
  t[0] = 0x000000;
  t[1] = 0xFF0000;
  t[2] = 0xFFFF00;
  t[3] = 0x00FF00;
  t[4] = 0x00FFFF;
  t[5] = 0x0000FF;
  t[6] = 0xFF00FF;
  t[7] = 0xFFFFFF;
  t[8] = 0x808080;
  t[9] = 0xC0C0C0;
  for (int i = 10; i < 250; ++i) t[size_t(i)] = wheelColor(i);
  const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) t[size_t(250 + i)] = greys[i];
  return t;
}

const std::array<std::uint32_t, 256>& rgbTable() {
  static const std::array<std::uint32_t, 256> t = makeRgbTable();
  return t;
}

}  // namespace

std::uint32_t odcmAciToRgb(int index) { return index >= 0 && index < 256 ? rgbTable()[size_t(index)] : 0xFFFFFF; }

int odcmNearestAci(std::uint32_t rgb) {
  auto channel = [](std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
  int best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    std::uint32_t c = rgbTable()[size_t(i)];
    long dr = channel(c, 16) - channel(rgb, 16), dg = channel(c, 8) - channel(rgb, 8), db = channel(c, 0) - channel(rgb, 0);
    long distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the first of equal entries stays: white gives 7, not 255.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}
