// Compiled SHX shape fonts: "AutoCAD-86 shapes 1.0/1.1" (text fonts and shape files),
// "AutoCAD-86 bigfont 1.0" and "AutoCAD-86 unifont 1.0", stroked into polylines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OdFont.h"

class OdShxFont : public OdFont {
public:
  // Limits that keep hostile files from hanging or exhausting memory.
  static constexpr int kMaxSubshapeDepth = 10;
  static constexpr int kPositionStackDepth = 16;   // fonts need 4; deeper pushes are ignored
  static constexpr std::size_t kMaxCommandsPerGlyph = 1u << 16;
  static constexpr std::size_t kMaxPointsPerGlyph = 1u << 18;
  static constexpr std::size_t kMaxFileSize = 64u << 20;

  // Parses a whole file image. Throws OdError (eUnsupportedFileFormat when the bytes are not
  // an SHX font, eInvalidInput when its tables make no sense). A file cut short keeps the
  // shapes that were read; their glyphs come back marked damaged where bytes are missing.
  static std::shared_ptr<OdShxFont> parse(std::span<const std::uint8_t> bytes);
  // Reads a file (throws OdError eFileNotFound / eCantOpenFile / as parse).
  static std::shared_ptr<OdShxFont> load(const OdString& path);
  // True when the bytes begin like a compiled SHX file.
  static bool looksLikeShx(std::span<const std::uint8_t> bytes);

  OdFontType fontType() const override { return m_type; }
  const OdFontMetrics& metrics() const override { return m_metrics; }
  const OdFontGlyph* glyph(char32_t ch, bool vertical = false) const override;

  // The raw shape of a number (a byte code, a two-byte big-font code or a code point),
  // decoded once and kept.
  const OdFontGlyph* shape(std::uint32_t number, bool vertical = false) const;
  bool hasShape(std::uint32_t number) const { return m_shapes.count(number) != 0; }
  std::vector<std::uint32_t> shapeNumbers() const;
  std::size_t shapeCount() const { return m_shapes.size(); }
  // The name stored with a shape ("SINGLE-LINE"), empty when none.
  std::string shapeName(std::uint32_t number) const;
  // A shape number by its name (SHAPE entities and complex line types name shapes); 0 if none.
  std::uint32_t shapeByName(std::string_view name) const;

  // The font's own name from its font-info shape; empty for a shape file.
  const std::string& fontName() const { return m_fontName; }
  // A text font (has a font-info shape) rather than a file of symbols.
  bool isTextFont() const { return m_isTextFont; }
  // Mode 2 fonts also draw vertically; the 0x0E flag marks commands only vertical text runs.
  bool supportsVertical() const { return m_modes == 2; }
  int modes() const { return m_modes; }
  // Extended big fonts give a character width beside the height; 0 otherwise.
  double characterWidth() const { return m_characterWidth; }
  // Big fonts: a byte that starts a two-byte code (one of the font's escape ranges).
  bool isLeadByte(std::uint8_t byte) const;
  // Unicode fonts: the encoding byte of the font info (0 Unicode, 1 packed multi-byte).
  int unicodeEncoding() const { return m_encoding; }
  // Some index entries or shape data were cut off or pointed outside the file.
  bool isDamaged() const { return m_damaged; }

private:
  struct ShapeData {
    std::size_t offset = 0;  // of the shape's bytes (after its name) in m_bytes
    std::size_t length = 0;
    std::size_t nameOffset = 0;
    std::size_t nameLength = 0;
    bool truncated = false;  // the index promised more bytes than the file holds
  };
  friend struct ShxDecoder;

  void addShape(std::uint32_t number, std::size_t begin, std::size_t declared);
  void parseShapes(std::size_t pos);
  void parseBigFont(std::size_t pos);
  void parseUnifont(std::size_t pos);
  void readFontInfo(const ShapeData& info, bool unifont);
  std::span<const std::uint8_t> shapeBytes(const ShapeData& s) const {
    return std::span<const std::uint8_t>(m_bytes).subspan(s.offset, s.length);
  }

  std::vector<std::uint8_t> m_bytes;
  OdFontType m_type = OdFontType::kShapeFont;
  OdFontMetrics m_metrics;
  std::string m_fontName;
  bool m_isTextFont = false;
  int m_modes = 0;
  int m_encoding = 0;
  double m_characterWidth = 0.0;
  bool m_damaged = false;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> m_leadRanges;
  std::map<std::uint32_t, ShapeData> m_shapes;

  mutable std::mutex m_cacheMutex;
  mutable std::unordered_map<std::uint64_t, std::unique_ptr<OdFontGlyph>> m_glyphs;
};
