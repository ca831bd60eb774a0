/*
 * Picks a glyph for each character of a text and walks the glyphs along one baseline to measure or
 * stroke them. resolveGlyph chooses the font and the scale; layOut moves a pen by the advances and
 * hands placed points to a visitor. measureText passes an InkBox and strokeText a Collect, so both
 * see the same positions. A TextGlyph holds plain pointers, so the fonts must outlive it.
 */
#include "TextFonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "OdTrueTypeFont.h"

namespace {

// The override is matched by address and applies to the main font only; a big font keeps its own
// units. An override of 1467 makes 1467 font units one text height.
double unitsOf(const TextFonts& fonts, const OdFont& f) {
  if (&f == fonts.font.get() && fonts.unitsPerTextHeight > 0.0) return fonts.unitsPerTextHeight;
  return f.metrics().unitsPerTextHeight;
}

struct Maker {
  const TextFonts& fonts;
  TextGlyph operator()(const OdFont* font, const OdFontGlyph* g, bool substituted = false) const {
    TextGlyph t;
    if (font && g) {
      t.font = font;
      t.glyph = g;
      t.scale = 1.0 / unitsOf(fonts, *font);
      t.substituted = substituted;
    }
    return t;
  }
};

std::wstring lowerBaseName(const OdString& name) {
  std::wstring s = name.wstr();
  std::size_t slash = s.find_last_of(L"/\\");
  if (slash != std::wstring::npos) s.erase(0, slash + 1);
  std::size_t dot = s.rfind(L'.');
  // Strips an extension of up to three characters, so "TIMESBD.TTF" ends as "timesbd", while a
  // name with a longer tail after its last dot stays whole.
  if (dot != std::wstring::npos && s.size() - dot <= 4) s.erase(dot);
  for (wchar_t& c : s) c = odToLower(c);
  return s;
}

// The faces the Liberation fonts were drawn to replace, by the names drawings give them, and
// the height of their capitals per 2048 units of em.
struct StandIn {
  // Up to eight names and a closing nullptr, which the loop in standInCapHeight needs in order to
  // stop.
  const wchar_t* names[9];
  const char* family;
  double capHeight;
};
// Names are compared with the result of lowerBaseName, so they must be lower case and without a
// file extension.
constexpr StandIn kStandIns[] = {
    {{L"arial", L"arialbd", L"ariali", L"arialbi", L"arial bold", L"arial italic", L"arial bold italic", nullptr},
     "Liberation Sans", 1467.0},
    {{L"times", L"timesbd", L"timesi", L"timesbi", L"times new roman", L"times new roman bold",
      L"times new roman italic", L"times new roman bold italic", nullptr},
     "Liberation Serif", 1356.0},
    {{L"cour", L"courbd", L"couri", L"courbi", L"courier new", L"courier new bold", L"courier new italic",
      L"courier new bold italic", nullptr},
     "Liberation Mono", 1170.0},
};

// The bytes of a character in the code page: one or two, none when it has no place there.
int encodeChar(char32_t ch, OdCodePageId codePage, std::uint8_t out[2]) {
  if (ch < 0x80) {
    out[0] = std::uint8_t(ch);
    return 1;
  }
  // Here the character code is the byte itself, so anything above 0xFF has no encoding.
  if (codePage == CP_UNDEFINED || codePage == CP_8859_1) {
    if (ch > 0xFF) return 0;
    out[0] = std::uint8_t(ch);
    return 1;
  }
  wchar_t wide[2] = {wchar_t(ch), 0};
  std::string bytes = odEncode(std::wstring_view(wide, 1), codePage);
  // odEncode writes "\U+XXXX" for a character the code page lacks.
  if (bytes.empty() || bytes.size() > 2) return 0;
  out[0] = std::uint8_t(bytes[0]);
  if (bytes.size() == 2) out[1] = std::uint8_t(bytes[1]);
  return int(bytes.size());
}

const OdFontGlyph* byteCoded(const OdShxFont& font, char32_t ch, const std::uint8_t* bytes, int count, bool vertical) {
  if (count == 2) {
    // In a big font a pair counts only if its first byte is a lead byte. The shape number puts
    // that byte high: 0x88, 0x9F becomes 0x889F.
    if (font.fontType() == OdFontType::kBigFont && !font.isLeadByte(bytes[0])) return nullptr;
    return font.shape((std::uint32_t(bytes[0]) << 8) | bytes[1], vertical);
  }
  // Degree, plus-minus and diameter are asked for by character first; by byte alone, a degree sign
  // in code page 1252 would be looked up as shape 0xB0.
  if (ch == 0x00B0 || ch == 0x00B1 || ch == 0x2205) {
    if (const OdFontGlyph* g = font.glyph(ch, vertical)) return g;
  }
  return count == 1 ? font.shape(bytes[0], vertical) : nullptr;
}

}  // namespace

double standInCapHeight(const OdString& requestedFont, const OdFont& loaded) {
  auto* tt = dynamic_cast<const OdTrueTypeFont*>(&loaded);
  if (!tt) return 0.0;
  std::wstring name = lowerBaseName(requestedFont);
  for (const StandIn& s : kStandIns) {
    // Family and requested name must both match. For Arial the result is 1467 with an em of 2048,
    // and about 716 with an em of 1000.
    if (tt->familyName() != s.family) continue;
    for (const wchar_t* const* n = s.names; *n; ++n)
      if (name == *n) return s.capHeight / 2048.0 * tt->unitsPerEm();
  }
  return 0.0;
}

double textBelow(const TextFonts& fonts) {
  if (!fonts.font) return 0.0;
  return fonts.font->metrics().below / unitsOf(fonts, *fonts.font);
}

TextGlyph resolveGlyph(const TextFonts& fonts, char32_t ch, bool vertical) {
  if (ch < 0x20) return {};
  const Maker make{fonts};
  const OdFont* main = fonts.font.get();
  const OdShxFont* big = fonts.bigFont.get();

  if (main && main->fontType() != OdFontType::kShapeFont && main->fontType() != OdFontType::kBigFont) {
    // Unicode SHX and TrueType fonts take the character itself.
    if (const OdFontGlyph* g = main->glyph(ch, vertical)) return make(main, g);
  }

  std::uint8_t bytes[2] = {0, 0};
  int count = -1;  // not yet encoded
  // Encodes at most once, and only when a byte-coded font is reached. It also fills bytes and
  // count, so it has to run before byteCoded is given them.
  auto encoded = [&]() {
    if (count < 0) count = encodeChar(ch, fonts.codePage, bytes);
    return count;
  };

  if (auto* shx = dynamic_cast<const OdShxFont*>(main);
      shx && (shx->fontType() == OdFontType::kShapeFont || shx->fontType() == OdFontType::kBigFont)) {
    if (encoded() > 0)
      if (const OdFontGlyph* g = byteCoded(*shx, ch, bytes, count, vertical)) return make(main, g);
  }
  if (big) {
    if (big->fontType() == OdFontType::kUnicodeFont) {
      if (const OdFontGlyph* g = big->glyph(ch, vertical)) return make(big, g);
    } else if (encoded() > 0) {
      if (const OdFontGlyph* g = byteCoded(*big, ch, bytes, count, vertical)) return make(big, g);
    }
  }

  // Stand-ins for a character no font has.
  if (auto* tt = dynamic_cast<const OdTrueTypeFont*>(main)) return make(main, tt->missingGlyph(), true);
  if (ch != U'?') {
    if (main)
      if (const OdFontGlyph* g = main->glyph(U'?', vertical)) return make(main, g, true);
    if (big)
      if (const OdFontGlyph* g = big->glyph(U'?', vertical)) return make(big, g, true);
  }
  return {};
}

double charAdvance(const TextFonts& fonts, char32_t ch, const TextParams& params) {
  TextGlyph g = resolveGlyph(fonts, ch, params.vertical);
  if (!g.glyph) return 0.0;
  double s = g.scale * params.height;
  // Vertical advances run down, hence the sign change, and ignore the width factor. Horizontally,
  // 600 units at scale 0.001, height 2.5 and factor 0.8 advance 1.2.
  return params.vertical ? -g.glyph->advance.y * s : g.glyph->advance.x * s * params.widthFactor;
}

namespace {

// Walks the glyphs of a text, handing each point already placed to the visitor.
template <class Visit>
void layOut(const TextFonts& fonts, std::wstring_view text, const TextParams& params, TextExtents& ext, Visit&& visit) {
  double penX = 0.0, penY = 0.0;
  // The clamp keeps the angle short of a right angle, where the tangent grows without bound.
  double slant = std::tan(std::clamp(params.obliqueAngle, -1.4, 1.4));
  ext.advances.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t ch = char32_t(wc);
    TextGlyph g = resolveGlyph(fonts, ch, params.vertical);
    if (!g.glyph) {
      // A zero entry keeps advances in step with the characters of the text.
      ext.advances.push_back(0.0);
      continue;
    }
    ext.substituted = ext.substituted || g.substituted;
    double s = g.scale * params.height;
    double sx = s * params.widthFactor;
    for (const auto& poly : g.glyph->polylines) {
      visit.begin(g.glyph->closedContours);
      for (const OdGePoint2d& p : poly) {
        double y = penY + p.y * s;
        // The slant follows the scaled y, so points on the baseline stay put; at y = 2 and 15
        // degrees x shifts by about 0.54. Advances are not slanted.
        double x = penX + p.x * sx + y * slant;
        visit.point(x, y);
      }
      visit.end();
    }
    double ax = g.glyph->advance.x * sx, ay = g.glyph->advance.y * s;
    ext.advances.push_back(params.vertical ? -ay : ax);
    penX += ax;
    penY += ay;
  }
  ext.end = OdGeVector2d(penX, penY);
  ext.width = params.vertical ? -penY : penX;
}

struct InkBox {
  TextExtents& ext;
  void begin(bool) {}
  void end() {}
  void point(double x, double y) {
    // The first point sets both corners, so the box never takes in a default value. A glyph
    // without polylines moves the pen but leaves no ink.
    if (!ext.hasInk) {
      ext.hasInk = true;
      ext.inkMin = ext.inkMax = OdGePoint2d(x, y);
      return;
    }
    ext.inkMin.x = std::min(ext.inkMin.x, x);
    ext.inkMin.y = std::min(ext.inkMin.y, y);
    ext.inkMax.x = std::max(ext.inkMax.x, x);
    ext.inkMax.y = std::max(ext.inkMax.y, y);
  }
};

struct Collect {
  std::vector<TextStroke>& out;
  void begin(bool closed) {
    out.emplace_back();
    out.back().closed = closed;
  }
  void end() {}
  // Relies on layOut calling begin before the first point of each polyline; with no stroke added,
  // back() would be undefined.
  void point(double x, double y) { out.back().points.emplace_back(x, y); }
};

}  // namespace

TextExtents measureText(const TextFonts& fonts, std::wstring_view text, const TextParams& params) {
  TextExtents ext;
  InkBox box{ext};
  layOut(fonts, text, params, ext, box);
  return ext;
}

std::vector<TextStroke> strokeText(const TextFonts& fonts, std::wstring_view text, const TextParams& params) {
  std::vector<TextStroke> out;
  // Filled by layOut as it walks, then dropped; callers that need the extents as well use
  // measureText.
  TextExtents ext;
  Collect collect{out};
  layOut(fonts, text, params, ext, collect);
  return out;
}
