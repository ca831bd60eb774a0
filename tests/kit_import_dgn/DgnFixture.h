// Small version 7 design files built in a test: a control element with the units, then the
// elements a test needs, each laid out as the format stores it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dgnfixture {

class Element {
public:
  Element(int type, int level, bool complex = false) : m_bytes(36, 0) {
    m_bytes[0] = std::uint8_t((level & 0x3f) | (complex ? 0x80 : 0));
    m_bytes[1] = std::uint8_t(type & 0x7f);
  }
  Element& symbology(int colour, int weight = 0, int style = 0) {
    m_bytes[34] = std::uint8_t((style & 7) | (weight << 3));
    m_bytes[35] = std::uint8_t(colour);
    return *this;
  }
  Element& deleted() { m_bytes[1] |= 0x80; return *this; }
  Element& u8(int v) { m_bytes.push_back(std::uint8_t(v)); return *this; }
  Element& u16(int v) { u8(v & 0xff); return u8((v >> 8) & 0xff); }
  // 32-bit integer, high word first, each word little-endian.
  Element& i32(std::int64_t value) {
    const std::uint32_t v = std::uint32_t(std::int32_t(value));
    u16(int(v >> 16));
    return u16(int(v & 0xffff));
  }
  // VAX D-float.
  Element& dfloat(double value) {
    std::uint64_t bits = 0;
    if (value != 0.0) {
      std::uint64_t ieee;
      std::memcpy(&ieee, &value, sizeof ieee);
      const std::uint64_t sign = ieee >> 63, exponent = ((ieee >> 52) & 0x7ff) - 894;
      bits = (sign << 63) | (exponent << 55) | ((ieee & ((std::uint64_t(1) << 52) - 1)) << 3);
    }
    for (int w = 3; w >= 0; --w) u16(int((bits >> (16 * w)) & 0xffff));
    return *this;
  }
  // Overwrites the word at a byte offset already written.
  Element& word(std::size_t at, int v) {
    m_bytes.at(at) = std::uint8_t(v & 0xff);
    m_bytes.at(at + 1) = std::uint8_t((v >> 8) & 0xff);
    return *this;
  }
  Element& text(const std::string& s) {
    for (char c : s) u8(static_cast<unsigned char>(c));
    return *this;
  }
  // The bytes with the word count and, for a graphic element, the attribute index filled in.
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out = m_bytes;
    if (out.size() % 2) out.push_back(0);
    const std::size_t words = out.size() / 2 - 2;
    out[2] = std::uint8_t(words & 0xff);
    out[3] = std::uint8_t(words >> 8);
    if (m_attributesAt) {
      const std::size_t index = (m_attributesAt - 32) / 2;
      out[30] = std::uint8_t(index & 0xff);
      out[31] = std::uint8_t(index >> 8);
    } else if (out.size() >= 32) {
      const std::size_t index = (out.size() - 32) / 2;
      out[30] = std::uint8_t(index & 0xff);
      out[31] = std::uint8_t(index >> 8);
    }
    return out;
  }
  // Starts the attribute data here (a fill linkage follows).
  Element& fillLinkage(int colour) {
    m_attributesAt = m_bytes.size();
    u16(0x1007).u16(0x0041).u16(0x0802).u16(0x0001).u16(colour).u16(0).u16(0).u16(0);
    return *this;
  }
  std::size_t size() const { return m_bytes.size() + (m_bytes.size() % 2); }

private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_attributesAt = 0;
};

class File {
public:
  // The control element: dimension, sub-units per master unit, units of resolution per sub-unit,
  // the unit names and the global origin (in units of resolution).
  File(bool is3d, int subPerMaster, int uorPerSub, const char* master = "m", const char* sub = "mm",
       double ox = 0, double oy = 0, double oz = 0) {
    std::vector<std::uint8_t> b(1536, 0);
    b[0] = std::uint8_t(8 | (is3d ? 0x40 : 0));
    b[1] = 9;
    put(b, 1112, subPerMaster);
    put(b, 1116, uorPerSub);
    std::memcpy(&b[1120], master, std::min<std::size_t>(2, std::strlen(master)));
    std::memcpy(&b[1122], sub, std::min<std::size_t>(2, std::strlen(sub)));
    b[1214] = is3d ? 0x40 : 0;
    Element origin(0, 0);
    origin.dfloat(ox).dfloat(oy).dfloat(oz);
    const std::vector<std::uint8_t> o = origin.bytes();
    std::memcpy(&b[1240], &o[36], 24);
    const std::size_t words = b.size() / 2 - 2;
    b[2] = std::uint8_t(words & 0xff);
    b[3] = std::uint8_t(words >> 8);
    m_bytes = b;
  }
  File& add(const Element& e) {
    const std::vector<std::uint8_t> b = e.bytes();
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
  }
  std::vector<std::uint8_t> bytes(bool endMarker = true) const {
    std::vector<std::uint8_t> out = m_bytes;
    if (endMarker) out.insert(out.end(), {0xff, 0xff});
    return out;
  }

private:
  static void put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t value) {
    const std::uint32_t v = std::uint32_t(value);
    b[at] = std::uint8_t((v >> 16) & 0xff);
    b[at + 1] = std::uint8_t(v >> 24);
    b[at + 2] = std::uint8_t(v & 0xff);
    b[at + 3] = std::uint8_t((v >> 8) & 0xff);
  }
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace dgnfixture
