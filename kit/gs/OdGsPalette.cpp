/*
 * Builds each palette once, on first use, from the shared colour index table and chooses between
 * them by weighted background brightness.
 */
#include "OdGsPalette.h"

#include <array>

namespace {

// Swaps the byte order: 0xFF8000 becomes 0x0080FF.
ODCOLORREF toRef(std::uint32_t rgb) { return ODRGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)); }

std::array<ODCOLORREF, 256> makePalette(bool light) {
  std::array<ODCOLORREF, 256> p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = toRef(odcmAciToRgb(i));
  p[0] = light ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0);
  p[7] = light ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
  return p;
}

}  // namespace

const ODCOLORREF* odcmAcadLightPalette() {
  static const std::array<ODCOLORREF, 256> p = makePalette(true);
  return p.data();
}

const ODCOLORREF* odcmAcadDarkPalette() {
  static const std::array<ODCOLORREF, 256> p = makePalette(false);
  return p.data();
}

const ODCOLORREF* odcmAcadPalette(ODCOLORREF bg) {
  // Green weighs most: pure green gives 149 and the light palette, pure red 76 and the dark one.
  int brightness = (ODGETRED(bg) * 299 + ODGETGREEN(bg) * 587 + ODGETBLUE(bg) * 114) / 1000;
  return brightness < 128 ? odcmAcadDarkPalette() : odcmAcadLightPalette();
}
