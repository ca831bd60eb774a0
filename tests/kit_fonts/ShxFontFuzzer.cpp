// Any bytes given to the SHX parser: it refuses them with an OdError or gives a font whose
// every shape strokes, in both orientations and through text measuring, within the limits.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>

#include "OdError.h"
#include "OdShxFont.h"
#include "TextFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::shared_ptr<OdShxFont> font;
  try {
    font = OdShxFont::parse(std::span<const std::uint8_t>(data, size));
  } catch (const OdError&) {
    return 0;
  }
  for (std::uint32_t n : font->shapeNumbers()) {
    for (bool vertical : {false, true}) {
      const OdFontGlyph* g = font->shape(n, vertical);
      if (!g) std::abort();
      // Every point a glyph gives must be a number a device can draw.
      for (const auto& line : g->polylines)
        for (const auto& p : line)
          if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
      if (!std::isfinite(g->advance.x) || !std::isfinite(g->advance.y)) std::abort();
    }
  }
  TextFonts fonts;
  fonts.font = font;
  fonts.bigFont = font->fontType() == OdFontType::kBigFont ? font : nullptr;
  TextParams params;
  measureText(fonts, L"Ab?\u00B0\u4E2D", params);
  strokeText(fonts, L"x", params);
  return 0;
}
