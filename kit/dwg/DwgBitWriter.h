// Bit-level writing of DWG data streams: the mirror of DwgBitReader.
//
// Bits go most significant first into a growing byte buffer. Each compressed code is written
// in the shortest form the reader takes back to the same value (BD 0.0 and 1.0 as two bits,
// BS of a byte as a byte, DD equal to its default as two bits, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "DwgBitReader.h"
#include "OdString.h"

class DwgBitWriter {
public:
  explicit DwgBitWriter(DwgVersion version = DwgVersion::R2000) : m_version(version) {}

  DwgVersion version() const { return m_version; }
  // Bits written so far.
  size_t position() const { return m_pos; }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

  // B
  void writeB(bool b) {
    if ((m_pos & 7) == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() |= uint8_t(0x80 >> (m_pos & 7));
    ++m_pos;
  }
  // Up to 32 bits, most significant first.
  void writeBits(uint32_t v, unsigned n) {
    for (unsigned i = n; i > 0; --i) writeB((v >> (i - 1)) & 1);
  }
  void writeBB(unsigned v) { writeBits(v & 3, 2); }
  void writeRC(uint8_t v) {
    unsigned shift = unsigned(m_pos & 7);
    if (shift == 0) {
      m_bytes.push_back(v);
    } else {
      m_bytes.back() |= uint8_t(v >> shift);
      m_bytes.push_back(uint8_t(v << (8 - shift)));
    }
    m_pos += 8;
  }
  void writeBytes(const uint8_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) writeRC(src[i]);
  }
  void writeRS(int16_t v) {
    writeRC(uint8_t(uint16_t(v) & 0xFF));
    writeRC(uint8_t(uint16_t(v) >> 8));
  }
  // OT: the object type (a BS before R2010).
  void writeOT(int type) {
    if (m_version < DwgVersion::R2010) {
      writeBS(int16_t(type));
    } else if (type < 256) {
      writeBB(0);
      writeRC(uint8_t(type));
    } else if (type >= 0x1F0 && type < 0x1F0 + 256) {
      writeBB(1);
      writeRC(uint8_t(type - 0x1F0));
    } else {
      writeBB(2);
      writeRS(int16_t(type));
    }
  }
  void writeRL(int32_t v) {
    for (int i = 0; i < 4; ++i) writeRC(uint8_t(uint32_t(v) >> (8 * i)));
  }
  void writeRD(double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    writeBytes(b, 8);
  }
  void write2RD(const DwgPoint2& p) { writeRD(p.x); writeRD(p.y); }

  // BS: 256 and 0 as two bits, a byte as a byte, else the whole short.
  void writeBS(int16_t v) {
    uint16_t u = uint16_t(v);
    if (u == 256) writeBB(3);
    else if (u == 0) writeBB(2);
    else if (u < 256) { writeBB(1); writeRC(uint8_t(u)); }
    else { writeBB(0); writeRS(v); }
  }
  // BL
  void writeBL(int32_t v) {
    uint32_t u = uint32_t(v);
    if (u == 0) writeBB(2);
    else if (u < 256) { writeBB(1); writeRC(uint8_t(u)); }
    else { writeBB(0); writeRL(v); }
  }
  // BD: exactly 0.0 and 1.0 as two bits (-0.0 keeps its sign in the full form).
  void writeBD(double d) {
    if (same(d, 1.0)) writeBB(1);
    else if (same(d, 0.0)) writeBB(2);
    else { writeBB(0); writeRD(d); }
  }
  void write3BD(const DwgPoint3& p) { writeBD(p.x); writeBD(p.y); writeBD(p.z); }
  // DD: the default itself as two bits, else the whole double.
  void writeDD(double d, double def) {
    if (same(d, def)) writeBB(0);
    else { writeBB(3); writeRD(d); }
  }
  // BE
  void writeBE(const DwgPoint3& p) {
    if (m_version >= DwgVersion::R2000) {
      bool z = same(p.x, 0.0) && same(p.y, 0.0) && same(p.z, 1.0);
      writeB(z);
      if (z) return;
    }
    write3BD(p);
  }
  // BT
  void writeBT(double d) {
    if (m_version >= DwgVersion::R2000) {
      bool zero = same(d, 0.0);
      writeB(zero);
      if (zero) return;
    }
    writeBD(d);
  }
  // H: the code, then the value in as few bytes as it needs.
  void writeH(uint8_t code, uint64_t value) {
    uint8_t b[8];
    unsigned n = 0;
    for (uint64_t v = value; v != 0; v >>= 8) b[n++] = uint8_t(v);
    writeRC(uint8_t((code << 4) | n));
    while (n > 0) writeRC(b[--n]);
  }
  // TV: before R2007 the bytes as given (already in the drawing's code page); from R2007
  // on the text as UTF-16LE. The length is a BS, so longer text is cut at 32767 units.
  void writeTV(std::string_view bytes) {
    if (m_version < DwgVersion::R2007) {
      size_t n = std::min<size_t>(bytes.size(), 0x7FFF);
      writeBS(int16_t(n));
      writeBytes(reinterpret_cast<const uint8_t*>(bytes.data()), n);
      return;
    }
    std::u16string units = utf8ToUtf16(bytes);
    size_t n = std::min<size_t>(units.size(), 0x7FFF);
    writeBS(int16_t(n));
    for (size_t i = 0; i < n; ++i) {
      writeRC(uint8_t(units[i] & 0xFF));
      writeRC(uint8_t(units[i] >> 8));
    }
  }

private:
  static bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  static std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    for (wchar_t w : odUtf8ToWide(s)) {
      uint32_t cp = uint32_t(w);
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 | (cp >> 10)));
        out.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
      } else {
        out.push_back(char16_t(cp));
      }
    }
    return out;
  }

  std::vector<uint8_t> m_bytes;
  size_t m_pos = 0;
  DwgVersion m_version;
};
