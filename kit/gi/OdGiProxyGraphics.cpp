/*
 * Decodes a stored chunk stream and replays it as geometry and trait calls on a world draw.
 * odGiDrawProxyGraphics() walks the chunks by their size field and gives each a Reader bounded to
 * that chunk's data, so a bad value cannot read into its neighbour. A Reader that has failed stays
 * failed and its number reads then give zero, so a case can read several fields and test ok() once
 * before it draws. Transforms still pushed at the end are popped, also after damage.
 */
#include "OdGiProxyGraphics.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "OdCmColor.h"

namespace {

// Reads little-endian values inside one chunk; any read past its end fails the reader.
class Reader {
public:
  Reader(const char* p, std::size_t n) : m_p(p), m_end(p + n) {}
  bool ok() const { return m_ok; }
  std::uint32_t rl() {
    if (!need(4)) return 0;
    std::uint32_t v = std::uint32_t(std::uint8_t(m_p[0])) | (std::uint32_t(std::uint8_t(m_p[1])) << 8) |
                      (std::uint32_t(std::uint8_t(m_p[2])) << 16) | (std::uint32_t(std::uint8_t(m_p[3])) << 24);
    m_p += 4;
    return v;
  }
  std::int32_t sl() { return std::int32_t(rl()); }
  std::uint8_t rc() {
    if (!need(1)) return 0;
    return std::uint8_t(*m_p++);
  }
  double rd() {
    if (!need(8)) return 0;
    double v;
    std::memcpy(&v, m_p, 8);
    m_p += 8;
    return std::isfinite(v) ? v : (m_ok = false, 0.0);
  }
  // The reads are sequenced as x, y, z here; as constructor arguments they could run in another
  // order.
  OdGePoint3d pt() { double x = rd(), y = rd(), z = rd(); return OdGePoint3d(x, y, z); }
  OdGeVector3d vec() { double x = rd(), y = rd(), z = rd(); return OdGeVector3d(x, y, z); }
  // A zero-terminated string padded to 4 bytes; bytes taken as Latin-1 when not UTF-8.
  OdString ps() {
    const char* start = m_p;
    while (m_p < m_end && *m_p) ++m_p;
    if (m_p >= m_end) { m_ok = false; return OdString(); }
    std::string s(start, std::size_t(m_p - start));
    ++m_p;
    align(start);
    return OdString(s);
  }
  // UTF-16 little-endian, two zero bytes at the end, padded to 4 bytes.
  OdString pus() {
    const char* start = m_p;
    std::wstring s;
    for (;;) {
      if (!need(2)) return OdString();
      std::uint16_t c = std::uint16_t(std::uint8_t(m_p[0]) | (std::uint8_t(m_p[1]) << 8));
      m_p += 2;
      if (!c) break;
      s += wchar_t(c);
    }
    align(start);
    return OdString(s);
  }
  std::size_t left() const { return std::size_t(m_end - m_p); }
  // A count of items of at least itemSize bytes each that must fit in what is left.
  bool fits(std::uint64_t count, std::size_t itemSize) { return count <= left() / itemSize || (m_ok = false); }

private:
  bool need(std::size_t n) {
    if (!m_ok || std::size_t(m_end - m_p) < n) { m_ok = false; return false; }
    return true;
  }
  void align(const char* start) {
    std::size_t used = std::size_t(m_p - start);
    // The terminator counts as used: "abc" takes 4 bytes and no padding, "abcd" takes 5 and 3
    // more. Padding missing at the chunk's end is tolerated.
    std::size_t pad = (4 - used % 4) % 4;
    m_p = std::min(m_p + pad, m_end);
  }
  const char* m_p;
  const char* m_end;
  bool m_ok = true;
};

}  // namespace

bool odGiDrawProxyGraphics(std::string_view data, OdGiWorldDraw* wd) {
  // Empty data counts as success even without a world draw; a null wd with data, or 1 to 7 bytes,
  // returns false.
  if (!wd || data.size() < 8) return data.empty();
  OdGiGeometry& g = wd->geometry();
  const char* p = data.data();
  std::size_t n = data.size();
  // The data starts with its own size and the number of chunks.
  Reader head(p, 8);
  std::uint32_t total = head.rl();
  std::uint32_t chunks = head.rl();
  std::size_t pos = 8;
  if (total != n && total > n) return false;
  // A smaller declared size cuts the walk short, so 40 in a block of 64 bytes leaves the last 24
  // unread; a value below 8 is ignored.
  if (total >= 8 && total < n) n = total;
  int pushed = 0;
  bool ok = true;
  for (std::uint32_t c = 0; c < chunks && pos + 8 <= n; ++c) {
    Reader hdr(p + pos, 8);
    std::uint32_t size = hdr.rl();
    std::uint32_t type = hdr.rl();
    // The size includes the 8 header bytes, so a size of 0 would repeat this chunk. The loop's
    // test of pos + 8 keeps n - pos from wrapping.
    if (size < 8 || size > n - pos) { ok = false; break; }
    Reader r(p + pos + 8, size - 8);
    // Moving on before the switch lets an unknown or partly read chunk be passed by its size
    // alone.
    pos += size;
    switch (type) {
      case 2: { OdGePoint3d c0 = r.pt(); double rad = r.rd(); OdGeVector3d nrm = r.vec(); if (r.ok()) g.circle(c0, rad, nrm); break; }
      case 3: { OdGePoint3d a = r.pt(), b = r.pt(), c3 = r.pt(); if (r.ok()) g.circle(a, b, c3); break; }
      case 4: {
        OdGePoint3d c0 = r.pt(); double rad = r.rd(); OdGeVector3d nrm = r.vec(), start = r.vec(); double sw = r.rd();
        std::uint32_t t = r.rl();
        if (r.ok()) g.circularArc(c0, rad, nrm, start, sw, OdGiArcType(t <= 2 ? t : 0));
        break;
      }
      case 5: {
        OdGePoint3d a = r.pt(), b = r.pt(), c3 = r.pt(); std::uint32_t t = r.rl();
        if (r.ok()) g.circularArc(a, b, c3, OdGiArcType(t <= 2 ? t : 0));
        break;
      }
      case 6: case 7: case 32: {
        std::uint32_t count = r.rl();
        // A point takes three doubles, 24 bytes. This break leaves only the switch; the failed
        // reader then ends the loop below.
        if (!r.fits(count, 24)) break;
        std::vector<OdGePoint3d> pts(count);
        for (auto& q : pts) q = r.pt();
        if (!r.ok() || pts.empty()) break;
        if (type == 7) g.polygon(std::int32_t(pts.size()), pts.data());
        else g.polyline(std::int32_t(pts.size()), pts.data());
        break;
      }
      case 8: {
        std::uint32_t rows = r.rl(), cols = r.rl();
        // The product is taken in 64 bits, since 65536 by 65536 would wrap to 0 in 32. A zero side
        // skips the mesh without failing.
        if (rows == 0 || cols == 0 || !r.fits(std::uint64_t(rows) * cols, 24)) break;
        std::vector<OdGePoint3d> pts(std::size_t(rows) * cols);
        for (auto& q : pts) q = r.pt();
        if (r.ok()) g.mesh(std::int32_t(rows), std::int32_t(cols), pts.data());
        break;
      }
      case 9: {
        std::uint32_t nv = r.rl();
        if (!r.fits(nv, 24)) break;
        std::vector<OdGePoint3d> pts(nv);
        for (auto& q : pts) q = r.pt();
        std::uint32_t nf = r.rl();
        if (!r.fits(nf, 4)) break;
        std::vector<std::int32_t> faces(nf);
        for (auto& f : faces) f = r.sl();
        // Negative counts name faces here; the conveyor takes positive counts.
        for (std::size_t i = 0; i < faces.size();) {
          std::int64_t k = faces[i];
          // k is 64 bits wide because the lowest 32-bit value has no positive counterpart.
          if (k < 0) k = -k;
          // In 4 0 1 2 3 3 0 1 the second count, at index 5, asks for 3 entries where 2 remain, so
          // the list is cut to 5 and the first face is still drawn.
          if (k > std::int64_t(faces.size() - i - 1)) {  // a count past the list's end ends the shell
            faces.resize(i);
            break;
          }
          faces[i] = std::int32_t(k);
          i += std::size_t(k) + 1;
        }
        nf = std::uint32_t(faces.size());
        if (r.ok() && !pts.empty()) g.shell(std::int32_t(nv), pts.data(), std::int32_t(nf), faces.data());
        break;
      }
      case 10: case 36: {
        OdGePoint3d at = r.pt(); OdGeVector3d nrm = r.vec(), dir = r.vec();
        double h = r.rd(), w = r.rd(), obl = r.rd();
        OdString s = type == 10 ? r.ps() : r.pus();
        // Text without a positive height is passed over and is not taken as damage; a width that
        // is not positive becomes 1.
        if (r.ok() && h > 0) g.text(at, nrm, dir, h, w > 0 ? w : 1.0, obl, s.c_str());
        break;
      }
      case 11: case 38: {
        OdGePoint3d at = r.pt(); OdGeVector3d nrm = r.vec(), dir = r.vec();
        OdString s = type == 11 ? r.ps() : r.pus();
        // These two values are read only to reach the height behind them.
        r.sl();
        r.rl();
        double h = r.rd(), w = r.rd(), obl = r.rd();
        if (r.ok() && h > 0) g.text(at, nrm, dir, h, w > 0 ? w : 1.0, obl, s.c_str());
        break;
      }
      case 12: { OdGePoint3d a = r.pt(), b = r.pt(); if (r.ok()) g.xline(a, b); break; }
      case 13: { OdGePoint3d a = r.pt(), b = r.pt(); if (r.ok()) g.ray(a, b); break; }
      case 14: { std::uint32_t col = r.rl(); if (r.ok() && col <= 257) wd->subEntityTraits().setColor(std::int16_t(col)); break; }
      case 20: { std::uint32_t on = r.rl(); if (r.ok()) wd->subEntityTraits().setFillType(on ? kOdGiFillAlways : kOdGiFillNever); break; }
      case 22: {
        // The bytes come as blue, green, red: 10 20 30 becomes setRGB(30, 20, 10).
        std::uint8_t b = r.rc(), gr = r.rc(), rd = r.rc();
        OdCmColor col;
        col.setRGB(rd, gr, b);
        if (r.ok()) wd->subEntityTraits().setTrueColor(col);
        break;
      }
      case 23: { std::int32_t lw = r.sl(); if (r.ok() && lw >= -3 && lw <= 211) wd->subEntityTraits().setLineWeight(OdDb::LineWeight(lw)); break; }
      case 24: { double s = r.rd(); if (r.ok() && s > 0) wd->subEntityTraits().setLineTypeScale(s); break; }
      case 29: case 30: {
        OdGeMatrix3d m;
        for (int i = 0; i < 4; ++i)
          for (int k = 0; k < 4; ++k) m.entry[i][k] = r.rd();
        if (r.ok() && pushed < 64) { g.pushModelTransform(m); ++pushed; }
        break;
      }
      // A pop without a push from this data is ignored, so the caller's own transforms stay in
      // place.
      case 31: if (pushed > 0) { g.popModelTransform(); --pushed; } break;
      default: break;  // extents, layers and line types by index, markers, materials, ...
    }
    if (!r.ok()) { ok = false; break; }
  }
  while (pushed-- > 0) g.popModelTransform();
  return ok;
}
