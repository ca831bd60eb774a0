// Bit-level reading of DWG data streams.
//
// DWG objects and header variables are packed bit by bit, most significant bit of each byte
// first, with compressed codes for common values. The reader never reads past its end: a read
// that would overrun sets a sticky overrun flag and yields zero, so a decoder can read a whole
// object and check once at the end (the caller turns an overrun into an OdError or an audit
// entry). No field read allocates; strings come back as views into the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "DwgVersion.h"

// A handle reference as stored: the 4-bit code and the handle value (absolute, or an offset
// the code says how to apply, see resolveHandle).
struct DwgHandleRef {
  uint8_t code = 0;
  uint64_t value = 0;
};

// The handle a reference points at, given the handle of the object that holds the reference.
// Codes 6, 8, 0xA and 0xC are relative to that handle; all others carry the value itself. An
// offset that would carry the handle below 1 or past the largest handle is damage and points at
// nothing (0): wrapped round, it would name a handle near 2^64 that no record can be numbered past.
inline uint64_t resolveHandle(const DwgHandleRef& ref, uint64_t ownHandle) {
  constexpr uint64_t kLargest = ~uint64_t(0);
  switch (ref.code) {
    case 0x6: return ownHandle < kLargest ? ownHandle + 1 : 0;
    case 0x8: return ownHandle > 1 ? ownHandle - 1 : 0;
    case 0xA: return ref.value <= kLargest - ownHandle ? ownHandle + ref.value : 0;
    case 0xC: return ref.value < ownHandle ? ownHandle - ref.value : 0;
    default: return ref.value;
  }
}

// A string's place in the data: read without copying, decoded when the model takes it.
struct DwgStr {
  size_t bitPos = 0;
  uint32_t bytes = 0;    // bytes in the data (two per character for Unicode)
  bool unicode = false;  // UTF-16LE (R2007+) rather than the drawing's code page
  bool empty() const { return bytes == 0; }
};

struct DwgPoint2 { double x = 0, y = 0; };
struct DwgPoint3 { double x = 0, y = 0, z = 0; };

// A colour as the object data stores it. Before R2004 only the index is present.
struct DwgColor {
  int16_t index = 256;  // 256 bylayer, 0 byblock
  uint32_t rgb = 0;     // 0xC2RRGGBB style value as stored; 0 where none
  uint8_t flags = 0;    // R2004+: 1 colour name follows, 2 book name follows
  bool hasRgb = false;
  bool hasTransparency = false;
  uint32_t transparency = 0;
  bool hasBookRef = false;  // R2004+ entity colour with an AcDbColor handle in the handle stream
  DwgStr colorName;
  DwgStr bookName;
};

class DwgBitReader {
public:
  DwgBitReader() = default;
  DwgBitReader(const uint8_t* data, size_t sizeBytes, DwgVersion version = DwgVersion::R2000)
      : m_data(data), m_endBit(sizeBytes * 8), m_version(version) {}

  DwgVersion version() const { return m_version; }
  void setVersion(DwgVersion v) { m_version = v; }
  const uint8_t* data() const { return m_data; }
  size_t sizeBytes() const { return m_endBit / 8; }

  // Position in bits from the start of the data.
  size_t position() const { return m_pos; }
  size_t endBit() const { return m_endBit; }
  size_t remainingBits() const { return m_pos < m_endBit ? m_endBit - m_pos : 0; }
  // Moves to a bit position; beyond the end marks an overrun.
  void seek(size_t bit) {
    if (bit > m_endBit) { m_overrun = true; m_pos = m_endBit; } else m_pos = bit;
  }
  // Limits reading to the first `bit` bits (never extends the data).
  void setEndBit(size_t bit) { if (bit < m_endBit) m_endBit = bit; if (m_pos > m_endBit) m_pos = m_endBit; }
  void alignToByte() { seek((m_pos + 7) & ~size_t(7)); }

  bool overrun() const { return m_overrun; }
  bool ok() const { return !m_overrun; }
  void markOverrun() { m_overrun = true; }
  // True when `count` items of at least `bitsEach` bits can still be present: the check
  // made before allocating anything from a count field.
  bool canHold(uint64_t count, unsigned bitsEach) {
    if (bitsEach == 0) bitsEach = 1;
    if (count > remainingBits() / bitsEach) { m_overrun = true; return false; }
    return true;
  }

  // B
  bool readB() {
    if (m_pos >= m_endBit) { m_overrun = true; return false; }
    bool b = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
    ++m_pos;
    return b;
  }
  // BB
  unsigned readBB() { return readBits(2); }
  // 3B: up to three bits, stopping after the first zero bit.
  unsigned read3B() {
    unsigned v = 0;
    for (int i = 0; i < 3; ++i) {
      bool b = readB();
      v = (v << 1) | (b ? 1 : 0);
      if (!b) break;
    }
    return v;
  }
  // Up to 32 bits, most significant first.
  uint32_t readBits(unsigned n) {
    if (n > m_endBit - std::min(m_pos, m_endBit)) { m_overrun = true; m_pos = m_endBit; return 0; }
    uint32_t v = 0;
    while (n > 0) {
      unsigned bitInByte = m_pos & 7;
      unsigned take = std::min(n, 8 - bitInByte);
      uint32_t byte = m_data[m_pos >> 3];
      uint32_t part = (byte >> (8 - bitInByte - take)) & ((1u << take) - 1);
      v = (v << take) | part;
      m_pos += take;
      n -= take;
    }
    return v;
  }
  // RC
  uint8_t readRC() {
    if (m_endBit - std::min(m_pos, m_endBit) < 8) { m_overrun = true; m_pos = m_endBit; return 0; }
    size_t i = m_pos >> 3;
    unsigned s = m_pos & 7;
    m_pos += 8;
    if (s == 0) return m_data[i];
    return uint8_t((m_data[i] << s) | (m_data[i + 1] >> (8 - s)));
  }
  // Raw little-endian bytes into dst.
  void readBytes(uint8_t* dst, size_t n) {
    if (n == 0) return;
    if (n > remainingBits() / 8) { m_overrun = true; m_pos = m_endBit; std::memset(dst, 0, n); return; }
    if ((m_pos & 7) == 0) {
      std::memcpy(dst, m_data + (m_pos >> 3), n);
      m_pos += n * 8;
      return;
    }
    // Off a byte boundary each byte is the tail of one and the head of the next; the last
    // one read, p[n], still holds bits of the n bytes, so it is inside the data.
    const uint8_t* p = m_data + (m_pos >> 3);
    unsigned s = m_pos & 7;
    for (size_t k = 0; k < n; ++k) dst[k] = uint8_t((p[k] << s) | (p[k + 1] >> (8 - s)));
    m_pos += n * 8;
  }
  // Skips n raw bytes.
  void skipBytes(size_t n) {
    if (n > remainingBits() / 8) { m_overrun = true; m_pos = m_endBit; return; }
    m_pos += n * 8;
  }
  // RS
  int16_t readRS() { uint8_t b[2]; readBytes(b, 2); return int16_t(b[0] | (b[1] << 8)); }
  // RL
  int32_t readRL() {
    uint8_t b[4]; readBytes(b, 4);
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
  }
  uint64_t readRLL() {
    uint8_t b[8]; readBytes(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return v;
  }
  // RD
  double readRD() {
    uint8_t b[8]; readBytes(b, 8);
    double d; std::memcpy(&d, b, 8);
    return d;
  }
  DwgPoint2 read2RD() { DwgPoint2 p; p.x = readRD(); p.y = readRD(); return p; }
  DwgPoint3 read3RD() { DwgPoint3 p; p.x = readRD(); p.y = readRD(); p.z = readRD(); return p; }

  // BS
  int16_t readBS() {
    switch (readBits(2)) {
      case 0: return readRS();
      case 1: return int16_t(readRC());
      case 2: return 0;
      default: return 256;
    }
  }
  // BL
  int32_t readBL() {
    switch (readBits(2)) {
      case 0: return readRL();
      case 1: return int32_t(readRC());
      case 2: return 0;
      default: return 0;  // not used by the format
    }
  }
  // BLL: the length in three plain bits (the files show a count such as 010 = 2 bytes, not the
  // stop-at-zero 3B code), then that many bytes, least significant first.
  uint64_t readBLL() {
    unsigned len = readBits(3);
    uint64_t v = 0;
    for (unsigned i = 0; i < len; ++i) v |= uint64_t(readRC()) << (8 * i);
    return v;
  }
  // BD
  double readBD() {
    switch (readBits(2)) {
      case 0: return readRD();
      case 1: return 1.0;
      case 2: return 0.0;
      default: return 0.0;  // not used by the format
    }
  }
  DwgPoint2 read2BD() { DwgPoint2 p; p.x = readBD(); p.y = readBD(); return p; }
  DwgPoint3 read3BD() { DwgPoint3 p; p.x = readBD(); p.y = readBD(); p.z = readBD(); return p; }
  // DD: a double that patches bytes of a default.
  double readDD(double def) {
    unsigned code = readBits(2);
    if (code == 0) return def;
    if (code == 3) return readRD();
    uint8_t b[8];
    std::memcpy(b, &def, 8);
    if (code == 1) {
      readBytes(b, 4);
    } else {
      readBytes(b + 4, 2);
      readBytes(b, 4);
    }
    double d; std::memcpy(&d, b, 8);
    return d;
  }
  DwgPoint2 read2DD(const DwgPoint2& def) { DwgPoint2 p; p.x = readDD(def.x); p.y = readDD(def.y); return p; }
  DwgPoint3 read3DD(const DwgPoint3& def) {
    DwgPoint3 p; p.x = readDD(def.x); p.y = readDD(def.y); p.z = readDD(def.z); return p;
  }
  // BE: the extrusion, with R2000's one-bit shorthand for (0,0,1).
  DwgPoint3 readBE() {
    if (m_version >= DwgVersion::R2000 && readB()) return DwgPoint3{0, 0, 1};
    return read3BD();
  }
  // BT: the thickness, with R2000's one-bit shorthand for 0.
  double readBT() {
    if (m_version >= DwgVersion::R2000 && readB()) return 0.0;
    return readBD();
  }
  // OT: the object type (a BS before R2010).
  int readOT() {
    if (m_version < DwgVersion::R2010) return uint16_t(readBS());
    switch (readBits(2)) {
      case 0: return readRC();
      case 1: return 0x1F0 + readRC();
      default: return uint16_t(readRS());
    }
  }
  // MC: modular char; `signedValue` applies the sign bit of the last byte.
  int64_t readMC(bool signedValue = true) {
    uint64_t v = 0;
    unsigned shift = 0;
    // Nine bytes hold 63 bits: more is damage, not data (and would shift past 64 bits).
    for (int i = 0; i < 9; ++i) {
      uint8_t b = readRC();
      if (m_overrun) return 0;
      if (b & 0x80) {
        v |= uint64_t(b & 0x7F) << shift;
        shift += 7;
        continue;
      }
      if (signedValue) {
        v |= uint64_t(b & 0x3F) << shift;
        int64_t r = int64_t(v);
        return (b & 0x40) ? -r : r;
      }
      v |= uint64_t(b & 0x7F) << shift;
      return int64_t(v);
    }
    m_overrun = true;  // a modular char this long is damage, not data
    return 0;
  }
  // MS: modular short (object sizes).
  uint32_t readMS() {
    uint64_t v = 0;
    unsigned shift = 0;
    for (int i = 0; i < 4; ++i) {
      uint16_t w = uint16_t(readRS());
      if (m_overrun) return 0;
      v |= uint64_t(w & 0x7FFF) << shift;
      shift += 15;
      if (!(w & 0x8000)) return v > 0xFFFFFFFFu ? (m_overrun = true, 0u) : uint32_t(v);
    }
    m_overrun = true;
    return 0;
  }
  // H
  DwgHandleRef readH() {
    DwgHandleRef h;
    uint8_t first = readRC();
    h.code = first >> 4;
    unsigned counter = first & 0x0F;
    if (counter > 8) { m_overrun = true; return h; }
    uint64_t v = 0;
    for (unsigned i = 0; i < counter; ++i) v = (v << 8) | readRC();
    h.value = v;
    return h;
  }
  // Reads a handle and resolves it against the owning object's handle.
  uint64_t readHandle(uint64_t ownHandle) { return resolveHandle(readH(), ownHandle); }

  // T (R13-R2004): a BS length, then that many bytes in the drawing's code page.
  // TU (R2007+): a BS length in characters, then UTF-16LE.
  // TV: T before R2007, TU after. The string is returned as its place in the data (no copy);
  // DwgText.h turns it into UTF-8 for the model.
  DwgStr readT() { return readStr(false); }
  DwgStr readTU() { return readStr(true); }
  DwgStr readTV() { return readStr(textIsUnicode()); }
  bool textIsUnicode() const { return m_version >= DwgVersion::R2007; }

  // Copies the bytes of a string read earlier (dst holds s.bytes bytes).
  void copyString(const DwgStr& s, uint8_t* dst) const {
    size_t i = s.bitPos >> 3;
    unsigned sh = s.bitPos & 7;
    if (sh == 0) { std::memcpy(dst, m_data + i, s.bytes); return; }
    for (size_t k = 0; k < s.bytes; ++k, ++i)
      dst[k] = uint8_t((m_data[i] << sh) | (m_data[i + 1] >> (8 - sh)));
  }
  // The bytes of a string when it sits on a byte boundary (the common case), else empty.
  std::string_view alignedView(const DwgStr& s) const {
    if (s.bitPos & 7) return {};
    return std::string_view(reinterpret_cast<const char*>(m_data + (s.bitPos >> 3)), s.bytes);
  }

  // CMC: an R2004+ colour value, or the R13-R2000 colour index.
  // From R2007 on the names are in the object's string stream: `text` reads them.
  DwgColor readCMC(DwgBitReader* text = nullptr) {
    DwgColor c;
    c.index = readBS();
    if (m_version >= DwgVersion::R2004) {
      c.rgb = uint32_t(readBL());
      // The value says how to take it: 0xC0 by layer, 0xC1 by block, 0xC2 true colour,
      // 0xC3 colour index in the low byte (the index field itself is then 0).
      switch (c.rgb >> 24) {
        case 0xC0: c.index = 256; break;
        case 0xC1: c.index = 0; break;
        case 0xC2: c.hasRgb = true; break;
        case 0xC3: c.index = int16_t(c.rgb & 0xFF); break;
        default: break;
      }
      c.flags = readRC();
      DwgBitReader& t = text ? *text : *this;
      if (c.flags & 1) c.colorName = t.readTV();
      if (c.flags & 2) c.bookName = t.readTV();
    }
    return c;
  }
  // ENC: the entity colour of R2004+ (flags in the high bits); CMC before.
  DwgColor readENC() {
    if (m_version < DwgVersion::R2004) return readCMC();
    DwgColor c;
    uint16_t v = uint16_t(readBS());
    c.index = int16_t(v & 0x1FF);
    // A colour of a colour book names its DBCOLOR object in the handle stream instead of
    // storing the value here.
    if (v & 0x4000) c.hasBookRef = true;
    else if (v & 0x8000) { c.rgb = uint32_t(readBL()); c.hasRgb = true; }
    if (v & 0x2000) { c.hasTransparency = true; c.transparency = uint32_t(readBL()); }
    return c;
  }

  // 16-byte sentinel comparison at the current position.
  bool readSentinel(const uint8_t expected[16]) {
    uint8_t b[16];
    readBytes(b, 16);
    return !m_overrun && std::memcmp(b, expected, 16) == 0;
  }

private:
  DwgStr readStr(bool unicode) {
    DwgStr s;
    s.unicode = unicode;
    size_t n = size_t(uint16_t(readBS())) * (unicode ? 2 : 1);
    if (n > remainingBits() / 8) { m_overrun = true; m_pos = m_endBit; return s; }
    s.bitPos = m_pos;
    s.bytes = uint32_t(n);
    m_pos += n * 8;
    return s;
  }

  const uint8_t* m_data = nullptr;
  size_t m_endBit = 0;
  size_t m_pos = 0;
  bool m_overrun = false;
  DwgVersion m_version = DwgVersion::R2000;
};
