// Any bytes as a TrueType or OpenType font file: refused with an OdError, or a font whose text
// measures and strokes into points a device can draw.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "OdError.h"
#include "OdTrueTypeFont.h"
#include "TextFonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::shared_ptr<OdTrueTypeFont> font;
  try {
    font = OdTrueTypeFont::parse(std::vector<std::uint8_t>(data, data + size));
  } catch (const OdError&) {
    return 0;
  }
  TextFonts fonts;
  fonts.font = font;
  TextParams params;
  measureText(fonts, L"Ab?\u00B0\u4E2D", params);
  for (const TextStroke& stroke : strokeText(fonts, L"Wg\u00E9%", params))
    for (const OdGePoint2d& p : stroke.points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
        std::abort();
  return 0;
}
