// The two directions a field description (DwgFields.h) runs in.
//
// A description calls one member of its Io per stored field, named by the field's bit code
// and given the model member it belongs to (and, for the kinds DXF stores alike, the field's
// DXF group, OdDbSharedFields.h, which these Io leave alone): the reading Io fills the member
// from the object's streams, the writing Io writes the member out. Both offer the same calls:
//   B BB RC BS BL RD BD DD BT BE RD2 DD2 BD2 BD3 TV H CMC ENC, bytes (raw bytes of a length given
//   before), restBytes (the raw rest of the data), unusedH (a handle the model does not keep), owned (a complex entity's children),
//   atLeast/atMost(version), fits(count, bits), handlesFit(count), markBad (data that cannot be
//   taken, which the writing direction never meets), ok (no data found bad so far),
//   patchedPoints (the R2000+ form of LINE and 3DFACE, DwgFields.h), planarCorners (the
//   corners of SOLID and TRACE on one elevation), dxfSubclass (nothing
//   to do here), and kReading, for the few places where one direction alone has work to do
//   (taking a count from the model, or tidying the model after a read).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DwgBitWriter.h"
#include "DwgDecode.h"
#include "OdDbSharedFields.h"

// The forms of the kinds whose points are patches of others from R2000 on (DwgFields.h).
namespace dwgfields {
template <class Io> bool patchedPoints(Io& io, OdDbLine& l);
template <class Io> bool patchedPoints(Io& io, OdDbFace& f);
template <class Io> void planarCorners(Io& io, OdGePoint3d (&points)[4]);
}  // namespace dwgfields

class DwgFieldReader {
public:
  static constexpr bool kReading = true;

  explicit DwgFieldReader(DwgDecoder& d) : m_d(d), m_r(d.r()) {}

  bool atLeast(DwgVersion v) const { return m_d.atLeast(v); }
  bool atMost(DwgVersion v) const { return m_d.atMost(v); }
  bool fits(uint64_t count, unsigned bitsEach) { return m_d.fits(count, bitsEach); }
  bool handlesFit(uint64_t count) { return m_d.handlesFit(count); }
  void markBad() { m_r.markOverrun(); }
  bool ok() const { return m_r.ok(); }
  template <class T> bool patchedPoints(T& x) { return dwgfields::patchedPoints(*this, x); }
  void planarCorners(OdGePoint3d (&points)[4], const OdDxfField& = {}) { dwgfields::planarCorners(*this, points); }
  void dxfSubclass(const char*) {}

  void B(bool& v) { v = m_r.readB(); }
  template <class T> void BB(T& v) { v = T(m_r.readBB()); }
  template <class T> void RC(T& v) { v = T(m_r.readRC()); }
  template <class T> void BS(T& v, const OdDxfField& = {}) { v = T(m_r.readBS()); }
  template <class T> void BL(T& v) { v = T(m_r.readBL()); }
  void RD(double& v) { v = m_r.readRD(); }
  void BD(double& v, const OdDxfField& = {}) { v = m_r.readBD(); }
  void DD(double& v, double def) { v = m_r.readDD(def); }
  void BT(double& v, const OdDxfField& = {}) { v = m_r.readBT(); }
  void BE(OdGeVector3d& v, const OdDxfField& = {}) { v = toVector(m_r.readBE()); }
  void RD2(OdGePoint2d& p) { p = toPoint2(m_r.read2RD()); }
  void DD2(OdGePoint2d& p, const OdGePoint2d& def) {
    p = toPoint2(m_r.read2DD(DwgPoint2{def.x, def.y}));
  }
  void BD2(OdGePoint2d& p) { p = toPoint2(m_r.read2BD()); }
  void BD3(OdGePoint3d& p, const OdDxfField& = {}) { p = toPoint(m_r.read3BD()); }
  void BD3(OdGeVector3d& v, const OdDxfField& = {}) { v = toVector(m_r.read3BD()); }
  void TV(std::string& s) { s = m_d.tv(); }
  void H(OdDbObjectId& id) { id = m_d.nextId(); }
  void unusedH() { m_d.nextHandle(); }
  void CMC(OdCmColor& c) { c = dwgToCmColor(m_d.cmc(), m_d); }
  // An entity colour; `bookHandle` says that its colour book entry follows in the handles.
  void ENC(OdCmColor& c, bool& bookHandle) {
    DwgColor stored = m_r.readENC();
    c = dwgToCmColor(stored, m_d);
    bookHandle = stored.hasBookRef;
  }
  void bytes(std::string& s, size_t n) {
    s.resize(n);
    m_r.readBytes(reinterpret_cast<uint8_t*>(s.data()), n);
  }
  void restBytes(std::string& s) { bytes(s, m_r.remainingBits() / 8); }
  // The entities a complex entity owns (the first and last before R2004, `count` of them
  // after) and its end marker. They are kept as handles, for the loader to tie up once every
  // object is in, so the model members are left alone here.
  void owned(std::vector<OdDbObjectId>&, OdDbObjectId&, uint32_t count) {
    DwgChildLinks& links = m_d.children;
    links.firstLast = atMost(DwgVersion::R2000);
    if (links.firstLast) {
      links.children.push_back(m_d.nextHandle());
      links.children.push_back(m_d.nextHandle());
    } else if (m_d.handlesFit(count)) {
      for (uint32_t i = 0; i < count; ++i) links.children.push_back(m_d.nextHandle());
    }
    links.seqend = m_d.nextHandle();
  }

private:
  DwgDecoder& m_d;
  DwgBitReader& m_r;
};

// Writes the fields into an object's data, handle and string streams (the string stream is
// the data stream itself before R2007). Text goes out as the model holds it (UTF-8): the code
// page of a pre-R2007 drawing is the file writer's business. References are written as hard
// pointers with the handle itself.
class DwgFieldWriter {
public:
  static constexpr bool kReading = false;

  DwgFieldWriter(DwgBitWriter& data, DwgBitWriter& handles, DwgBitWriter* strings = nullptr)
      : m_w(data), m_h(handles), m_s(strings ? *strings : data) {}

  bool atLeast(DwgVersion v) const { return m_w.version() >= v; }
  bool atMost(DwgVersion v) const { return m_w.version() <= v; }
  bool fits(uint64_t, unsigned) const { return true; }
  bool handlesFit(uint64_t) const { return true; }
  void markBad() {}
  bool ok() const { return true; }
  template <class T> bool patchedPoints(T& x) { return dwgfields::patchedPoints(*this, x); }
  void planarCorners(OdGePoint3d (&points)[4], const OdDxfField& = {}) { dwgfields::planarCorners(*this, points); }
  void dxfSubclass(const char*) {}

  void B(const bool& v) { m_w.writeB(v); }
  template <class T> void BB(const T& v) { m_w.writeBB(unsigned(v)); }
  template <class T> void RC(const T& v) { m_w.writeRC(uint8_t(v)); }
  template <class T> void BS(const T& v, const OdDxfField& = {}) { m_w.writeBS(int16_t(v)); }
  template <class T> void BL(const T& v) { m_w.writeBL(int32_t(v)); }
  void RD(const double& v) { m_w.writeRD(v); }
  void BD(const double& v, const OdDxfField& = {}) { m_w.writeBD(v); }
  void DD(const double& v, double def) { m_w.writeDD(v, def); }
  void BT(const double& v, const OdDxfField& = {}) { m_w.writeBT(v); }
  void BE(const OdGeVector3d& v, const OdDxfField& = {}) { m_w.writeBE(DwgPoint3{v.x, v.y, v.z}); }
  void RD2(const OdGePoint2d& p) { m_w.write2RD(DwgPoint2{p.x, p.y}); }
  void DD2(const OdGePoint2d& p, const OdGePoint2d& def) {
    m_w.writeDD(p.x, def.x);
    m_w.writeDD(p.y, def.y);
  }
  void BD2(const OdGePoint2d& p) {
    m_w.writeBD(p.x);
    m_w.writeBD(p.y);
  }
  void BD3(const OdGePoint3d& p, const OdDxfField& = {}) { m_w.write3BD(DwgPoint3{p.x, p.y, p.z}); }
  void BD3(const OdGeVector3d& v, const OdDxfField& = {}) { m_w.write3BD(DwgPoint3{v.x, v.y, v.z}); }
  void TV(const std::string& s) { m_s.writeTV(s); }
  void H(const OdDbObjectId& id) { m_h.writeH(5, uint64_t(id.getHandle())); }
  void unusedH() { m_h.writeH(5, 0); }
  // From R2004 on the index with flags above it (0x8000 a true colour follows); transparency
  // and colour book entries are not written.
  void ENC(const OdCmColor& c, const bool&) {
    if (!atLeast(DwgVersion::R2004)) {
      CMC(c);
      return;
    }
    uint16_t index = uint16_t(c.colorIndex()) & 0x1FF;
    m_w.writeBS(int16_t(index | (c.isByColor() ? 0x8000 : 0)));
    if (c.isByColor()) m_w.writeBL(int32_t(c.color()));
  }
  // The index (for a true colour its fall-back); from R2004 on the value with its method in
  // the top byte and a book colour's names ("BOOK$NAME"), each flagged in the byte between.
  void CMC(const OdCmColor& c) {
    m_w.writeBS(c.colorIndex());
    if (!atLeast(DwgVersion::R2004)) return;
    m_w.writeBL(int32_t(c.color()));
    const std::string& name = c.colorNameA();
    size_t split = name.find('$');
    bool hasBook = split != std::string::npos && split > 0;
    m_w.writeRC(uint8_t((name.empty() ? 0 : 1) | (hasBook ? 2 : 0)));
    if (name.empty()) return;
    m_s.writeTV(hasBook ? std::string_view(name).substr(split + 1) : std::string_view(name));
    if (hasBook) m_s.writeTV(std::string_view(name).substr(0, split));
  }
  void bytes(const std::string& s, size_t n) {
    m_w.writeBytes(reinterpret_cast<const uint8_t*>(s.data()), std::min(n, s.size()));
  }
  void restBytes(const std::string& s) { bytes(s, s.size()); }
  void owned(const std::vector<OdDbObjectId>& ids, const OdDbObjectId& seqend, uint32_t) {
    if (atMost(DwgVersion::R2000)) {
      H(ids.empty() ? OdDbObjectId() : ids.front());
      H(ids.empty() ? OdDbObjectId() : ids.back());
    } else {
      for (const OdDbObjectId& id : ids) H(id);
    }
    H(seqend);
  }

private:
  DwgBitWriter& m_w;
  DwgBitWriter& m_h;
  DwgBitWriter& m_s;
};
