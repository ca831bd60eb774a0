// Colours and transparency of entities and layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OdString.h"

class OdCmEntityColor {
public:
  enum ColorMethod : std::uint8_t { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3,
                                    kByPen = 0xC4, kForeground = 0xC5, kByDgnIndex = 0xC7, kNone = 0xC8 };
  enum ACIcolorMethod : std::int16_t { kACIbyBlock = 0, kACIforeground = 7, kACIbyLayer = 256, kACInone = 257 };
};

// An index colour (1-255, 0 by block, 256 by layer, 257 none) or a true colour (RGB).
// Every entity holds one, and few have a colour book name: the name is held out of line, only
// when there is one, so that the colour itself is 16 bytes.
class OdCmColor {
public:
  OdCmColor() = default;
  OdCmColor(const OdCmColor& other)
      : m_method(other.m_method), m_index(other.m_index), m_rgb(other.m_rgb),
        m_name(other.m_name ? std::make_unique<std::string>(*other.m_name) : nullptr) {}
  OdCmColor& operator=(const OdCmColor& other) {
    if (this != &other) {
      m_method = other.m_method;
      m_index = other.m_index;
      m_rgb = other.m_rgb;
      m_name = other.m_name ? std::make_unique<std::string>(*other.m_name) : nullptr;
    }
    return *this;
  }
  OdCmColor(OdCmColor&&) noexcept = default;
  OdCmColor& operator=(OdCmColor&&) noexcept = default;
  explicit OdCmColor(OdCmEntityColor::ColorMethod m) { setColorMethod(m); }
  static OdCmColor fromIndex(std::int16_t index) { OdCmColor c; c.setColorIndex(index); return c; }

  OdCmEntityColor::ColorMethod colorMethod() const { return m_method; }
  void setColorMethod(OdCmEntityColor::ColorMethod m) {
    m_method = m;
    if (m == OdCmEntityColor::kByLayer) m_index = 256;
    else if (m == OdCmEntityColor::kByBlock) m_index = 0;
    else if (m == OdCmEntityColor::kNone) m_index = 257;
  }
  bool isByLayer() const { return m_method == OdCmEntityColor::kByLayer; }
  bool isByBlock() const { return m_method == OdCmEntityColor::kByBlock; }
  bool isByColor() const { return m_method == OdCmEntityColor::kByColor; }
  bool isByACI() const { return m_method == OdCmEntityColor::kByACI; }
  bool isForeground() const { return m_method == OdCmEntityColor::kForeground; }
  bool isNone() const { return m_method == OdCmEntityColor::kNone; }

  // The index; for a true colour, the index the file gave next to it (or 256 when none).
  std::int16_t colorIndex() const { return m_index; }
  void setColorIndex(std::int16_t index) {
    m_index = index;
    m_method = index == 0 ? OdCmEntityColor::kByBlock
               : index == 256 ? OdCmEntityColor::kByLayer
               : index == 257 ? OdCmEntityColor::kNone
                              : OdCmEntityColor::kByACI;
  }
  // A true colour 0xRRGGBB; keeps the index as its fall-back.
  void setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    m_rgb = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
    m_method = OdCmEntityColor::kByColor;
  }
  void setRGB(std::uint32_t rgb) { setRGB(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)); }
  std::uint8_t red() const { return std::uint8_t(m_rgb >> 16); }
  std::uint8_t green() const { return std::uint8_t(m_rgb >> 8); }
  std::uint8_t blue() const { return std::uint8_t(m_rgb); }
  std::uint32_t rgb() const { return m_rgb; }
  // The colour as the DWG format stores it: method in the top byte, then RGB or the index.
  std::uint32_t color() const {
    return (std::uint32_t(m_method) << 24) | (isByColor() ? m_rgb : std::uint32_t(std::uint16_t(m_index)));
  }
  void setColor(std::uint32_t value) {
    auto method = OdCmEntityColor::ColorMethod(value >> 24);
    if (method == OdCmEntityColor::kByColor) setRGB(value & 0xFFFFFF);
    else if (method == OdCmEntityColor::kByACI) setColorIndex(std::int16_t(value & 0xFFFF));
    else setColorMethod(method);
  }

  // The colour book name ("RAL CLASSIC$RAL 1000"), as DXF group 430 holds it; UTF-8.
  const std::string& colorNameA() const { return m_name ? *m_name : noName(); }
  OdString colorName() const { return OdString::fromUtf8(colorNameA()); }
  void setColorName(std::string name) {
    if (name.empty()) m_name.reset();
    else if (m_name) *m_name = std::move(name);
    else m_name = std::make_unique<std::string>(std::move(name));
  }

  friend bool operator==(const OdCmColor& a, const OdCmColor& b) {
    return a.m_method == b.m_method && a.m_index == b.m_index && (!a.isByColor() || a.m_rgb == b.m_rgb);
  }

private:
  OdCmEntityColor::ColorMethod m_method = OdCmEntityColor::kByLayer;
  std::int16_t m_index = 256;
  std::uint32_t m_rgb = 0;
  std::unique_ptr<std::string> m_name;  // null when the colour has no book name

  static const std::string& noName() {
    static const std::string empty;
    return empty;
  }
};
static_assert(sizeof(OdCmColor) <= 16, "a colour is held by every entity: keep it small");

// Transparency as DXF group 440 stores it: method in the top byte (0 by layer, 1 by block,
// 2 by alpha), alpha 0 (clear) .. 255 (opaque) in the low byte.
class OdCmTransparency {
public:
  enum transparencyMethod : std::uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2, kErrorValue = 3 };
  OdCmTransparency() = default;
  explicit OdCmTransparency(std::uint8_t alpha) { setAlpha(alpha); }
  static OdCmTransparency fromRaw(std::uint32_t raw) { OdCmTransparency t; t.m_raw = raw; return t; }

  transparencyMethod method() const { return transparencyMethod(m_raw >> 24); }
  bool isByLayer() const { return method() == kByLayer; }
  bool isByBlock() const { return method() == kByBlock; }
  bool isByAlpha() const { return method() == kByAlpha; }
  bool isClear() const { return isByAlpha() && alpha() == 0; }
  bool isSolid() const { return isByAlpha() && alpha() == 255; }
  std::uint8_t alpha() const { return std::uint8_t(m_raw & 0xFF); }
  void setAlpha(std::uint8_t alpha) { m_raw = (std::uint32_t(kByAlpha) << 24) | alpha; }
  void setMethod(transparencyMethod m) { m_raw = (std::uint32_t(m) << 24) | (m == kByAlpha ? alpha() : 0); }
  std::uint32_t serializeOut() const { return m_raw; }

  friend bool operator==(OdCmTransparency a, OdCmTransparency b) { return a.m_raw == b.m_raw; }

private:
  std::uint32_t m_raw = 0;  // by layer
};
