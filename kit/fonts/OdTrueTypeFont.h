// TrueType and OpenType fonts through FreeType: metrics, advance widths and outlines flattened
// into closed polygons for text that must be stroked.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "OdFont.h"

class OdTrueTypeFont : public OdFont {
public:
  static constexpr std::size_t kMaxFileSize = 256u << 20;
  // Curves are flattened until a chord departs from the curve by less than this part of the em.
  static constexpr double kDefaultFlatness = 1.0 / 2000.0;

  // Reads a face from a file image (face index for collections). Throws OdError
  // (eUnsupportedFileFormat when FreeType cannot read the bytes).
  static std::shared_ptr<OdTrueTypeFont> parse(std::vector<std::uint8_t> bytes, int faceIndex = 0);
  static std::shared_ptr<OdTrueTypeFont> load(const OdString& path, int faceIndex = 0);

  ~OdTrueTypeFont() override;
  OdTrueTypeFont(const OdTrueTypeFont&) = delete;
  OdTrueTypeFont& operator=(const OdTrueTypeFont&) = delete;

  OdFontType fontType() const override { return OdFontType::kTrueType; }
  const OdFontMetrics& metrics() const override { return m_metrics; }
  // The glyph with its outline flattened; characters the font lacks give null.
  const OdFontGlyph* glyph(char32_t ch, bool vertical = false) const override;
  // The font's missing-character glyph (.notdef), which keeps the place of an unknown character.
  const OdFontGlyph* missingGlyph() const;

  // The horizontal advance of a character in font units (the .notdef advance when missing).
  double advance(char32_t ch) const;

  const std::string& familyName() const { return m_family; }
  const std::string& styleName() const { return m_style; }
  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  double unitsPerEm() const { return m_unitsPerEm; }
  // The usual spacing between baselines, font units.
  double lineGap() const { return m_lineGap; }

  // Applies to glyphs not yet flattened: set it before the first glyph is asked for.
  void setFlatness(double fractionOfEm) { m_flatness = fractionOfEm > 0 ? fractionOfEm : kDefaultFlatness; }

  OdTrueTypeFont();

private:
  struct Face;
  const OdFontGlyph* glyphByIndex(unsigned index) const;

  std::unique_ptr<Face> m_face;
  OdFontMetrics m_metrics;
  std::string m_family, m_style;
  bool m_bold = false, m_italic = false;
  double m_unitsPerEm = 1000.0;
  double m_lineGap = 0.0;
  double m_flatness = kDefaultFlatness;

  mutable std::mutex m_mutex;
  mutable std::unordered_map<unsigned, std::unique_ptr<OdFontGlyph>> m_glyphs;
};
