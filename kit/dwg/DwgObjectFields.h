// Objects the model keeps as their DXF groups (OdDbGroupedObject): one description per kind
// that names each stored field by its bit code and the DXF group it becomes, in file order
// and with the versions that hold it. The same description reads an object's data into
// groups (DwgGroupReader) and writes groups into an object's data (DwgGroupWriter), so a
// drawing read from DXF or from DWG of any version is written with the same fields.
//
// Each call takes the group code the field stands for: BS(170) reads a bit short into a group
// 170, or writes the value of the next group 170 as a bit short. The writing direction takes
// the groups of each code in their order, wherever they stand among the others (a DXF file
// may order them differently, and adds subclass markers), and writes a field whose group is
// missing with the value DXF readers take for a missing group (zero, empty, no handle).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "DwgDecode.h"
#include "DwgEntityWrite.h"
#include "DwgText.h"
#include "OdCmPalette.h"
#include "OdDbSymbolTable.h"
#include "OdGeTol.h"
#include "OdResBuf.h"

namespace dwgobjects {

inline double dwgAngleDegrees(double radians) { return radians * (180.0 / OdaPI); }

using V = DwgVersion;

// Colours of these objects' groups are 32-bit values with the colour method in the top byte.
inline int64_t colorValue(const DwgColor& c) {
  if (c.hasRgb) return int32_t(c.rgb);
  if (c.index == 0) return int32_t(0xC1000000u);
  if (c.index == 256) return int32_t(0xC0000000u);
  return int32_t(0xC3000000u | uint32_t(uint16_t(c.index)));
}

class DwgGroupReader {
public:
  static constexpr bool kReading = true;

  DwgGroupReader(DwgDecoder& d, OdDxfGroupList& out) : m_d(d), m_r(d.r()), m_out(out) {}

  bool atLeast(V v) const { return m_d.atLeast(v); }
  bool atMost(V v) const { return m_d.atMost(v); }
  bool ok() const { return m_d.st.ok(); }
  void markBad() { m_r.markOverrun(); }

  // Each gives the value it read, for the fields that depend on it.
  int64_t B(int code) { return integer(code, m_r.readB() ? 1 : 0); }
  int64_t BS(int code, int64_t = 0) { return integer(code, m_r.readBS()); }
  int64_t BL(int code) { return integer(code, m_r.readBL()); }
  int64_t RC(int code, int64_t = 0) { return integer(code, m_r.readRC()); }
  void BD(int code, double = 0.0) { real(code, m_r.readBD()); }
  // An angle, which the file holds in radians and DXF gives in degrees: the degrees, with the
  // file's own value beside them (so that it is written back bit for bit).
  void angle(int code) {
    double r = m_r.readBD();
    point(code, dwgAngleDegrees(r), r, 0.0);
  }
  // The count of a list whose items are `item` groups of at least `bitsEach` bits of data (0:
  // a handle each): a count larger than the object holds reads as none.
  size_t BScount(int code, int item, unsigned bitsEach) { return count(code, m_r.readBS(), item, bitsEach); }
  size_t BLcount(int code, int item, unsigned bitsEach) { return count(code, m_r.readBL(), item, bitsEach); }
  // Points that DXF gives as one group: two raw doubles, or three bit doubles.
  void RD2(int code) {
    DwgPoint2 p = m_r.read2RD();
    point(code, p.x, p.y, 0.0);
  }
  void BD3(int code, const OdGePoint3d& = {}) {
    DwgPoint3 p = m_r.read3BD();
    point(code, p.x, p.y, p.z);
  }
  // Bytes after their count (BL): the count, and the bytes as one binary group.
  void binary(int size, int code) {
    uint32_t n = uint32_t(m_r.readBL());
    integer(size, n);
    if (!m_d.fits(n, 8)) return;
    OdDxfGroup g;
    g.code = int16_t(code);
    g.text.assign(n, '\0');
    m_r.readBytes(reinterpret_cast<uint8_t*>(g.text.data()), n);
    m_out.push_back(std::move(g));
  }
  // Text stored in the data as its byte count (BL) and UTF-16LE units with a closing NUL, as
  // R2007 and later hold a table value's text; given as TV(code, continued) gives it.
  void wideText(int code, int continued) {
    uint32_t n = uint32_t(m_r.readBL());
    if (!m_d.fits(n, 8)) return;
    std::string bytes(n, '\0');
    m_r.readBytes(reinterpret_cast<uint8_t*>(bytes.data()), n);
    splitText(code, continued, dwgUtf16ToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), n));
  }
  // A point stored as bytes after their count (BL): `dims` raw doubles, given as one point
  // group; other counts are kept as the bytes' groups (92, 310).
  void pointValue(int code, int dims) {
    uint32_t n = uint32_t(m_r.readBL());
    if (n != 8u * unsigned(dims)) {
      integer(92, n);
      if (!m_d.fits(n, 8)) return;
      OdDxfGroup g;
      g.code = 310;
      g.text.assign(n, '\0');
      m_r.readBytes(reinterpret_cast<uint8_t*>(g.text.data()), n);
      m_out.push_back(std::move(g));
      return;
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < dims; ++i) xyz[i] = m_r.readRD();
    point(code, xyz[0], xyz[1], xyz[2]);
  }
  // A field DXF does not give: read, and not kept.
  void unkeptB() { m_r.readB(); }
  void unkeptBL() { m_r.readBL(); }
  void unkeptBS(int16_t) { m_r.readBS(); }
  // A group DXF gives that the file does not hold.
  void text(int code, const char* value) {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.text = value;
    m_out.push_back(std::move(g));
  }
  // Three doubles that DXF gives as three groups.
  void BD3(int x, int y, int z) {
    DwgPoint3 p = m_r.read3BD();
    real(x, p.x);
    real(y, p.y);
    real(z, p.z);
  }
  void TV(int code) {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.text = m_d.tv();
    m_out.push_back(std::move(g));
  }
  // A text DXF may split: pieces of 250 characters under `continued`, the rest under `code`.
  void TV(int code, int continued) { splitText(code, continued, m_d.tv()); }
  // A text that AutoCAD closes with a zero byte before R2007, counted in its length.
  void TVwithZero(int code) { TV(code); }
  // A number the writing direction writes as `written`, whatever the groups hold.
  int64_t BLwritten(int code, int32_t) { return BL(code); }
  // The count of a list DXF does not give, whose entries each hold one group of `item` and at
  // least `bitsEach` bits of data: a count larger than the object holds reads as none.
  size_t BLcountOf(int, unsigned bitsEach) {
    uint64_t n = uint32_t(m_r.readBL());
    if (m_d.fits(n, bitsEach)) return size_t(n);
    m_r.markOverrun();
    return 0;
  }
  void HKept(int code, uint8_t) { HKept(code); }

private:
  void splitText(int code, int continued, const std::string& t) {
    size_t from = 0;
    while (true) {
      size_t end = from, n = 0;
      while (end < t.size() && n < 250) {
        ++end;
        while (end < t.size() && (uint8_t(t[end]) & 0xC0) == 0x80) ++end;
        ++n;
      }
      OdDxfGroup g;
      g.code = int16_t(end < t.size() ? continued : code);
      g.text = t.substr(from, end - from);
      m_out.push_back(std::move(g));
      if (end >= t.size()) break;
      from = end;
    }
  }

public:
  // DXF leaves out a reference to nothing; so does the model.
  void H(int code) {
    uint64_t h = m_d.nextHandle();
    if (h) integer(code, int64_t(h));
  }
  // A reference the file holds as a soft pointer (4) or another kind; the model keeps no kind.
  void H(int code, uint8_t) { H(code); }
  void CMC(int code) { integer(code, colorValue(m_d.cmc())); }
  // A colour as DXF gives it in groups of its own: the index, and a true colour's 0xRRGGBB.
  void CMC(int index, int rgb) {
    DwgColor c = m_d.cmc();
    integer(index, c.index);
    if ((c.rgb >> 24) == 0xC2) integer(rgb, c.rgb & 0xFFFFFF);
  }
  // The same where the file's full form holds 0 for the index beside the value.
  void CMCvalue(int index, int rgb) { CMC(index, rgb); }
  // Counts and flags that later fields depend on: read, kept, and given back.
  int64_t BSn(int code) { return integer(code, m_r.readBS()); }
  int64_t BLn(int code) { return integer(code, m_r.readBL()); }
  bool fits(uint64_t count, unsigned bitsEach) { return m_d.fits(count, bitsEach); }
  // A reference kept even when it is to nothing (in a list DXF gives whole).
  void HKept(int code) { integer(code, int64_t(m_d.nextHandle())); }
  // A reference that DXF gives as the name of the record (a text style): the name, where the
  // record is read by then, with the handle beside it.
  void HName(int code) {
    uint64_t h = m_d.nextHandle();
    OdDxfGroup g;
    g.code = int16_t(code);
    g.integer = int64_t(h);
    OdDbObjectPtr rec = m_d.db.getOdDbObjectId(OdDbHandle(h)).openObject();
    if (auto* named = OdDbSymbolTableRecord::cast(rec.get()).get()) g.text = named->getNameA();
    m_out.push_back(std::move(g));
  }
  // A group DXF gives that the file does not hold: a marker text, or a fixed value.
  void marker(int code, const char* text) {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.text = text;
    m_out.push_back(std::move(g));
  }
  void fixed(int code, int64_t v) { integer(code, v); }
  // A point DXF gives as one group (10, with 20 and 30).
  void P3(int code) {
    DwgPoint3 p = m_r.read3BD();
    OdDxfGroup g;
    g.code = int16_t(code);
    g.xyz[0] = p.x;
    g.xyz[1] = p.y;
    g.xyz[2] = p.z;
    m_out.push_back(std::move(g));
  }
  // A table colour: the full form of R2004 in every version, kept as DXF gives it (an
  // index, 256 by layer, 0 by block).
  // With `rgbCode`, a true colour is kept too: its nearest index, and its value in a group
  // of that code.
  void TC(int code, int rgbCode = 0) {
    DwgVersion v = m_r.version();
    m_r.setVersion(v < V::R2004 ? V::R2004 : v);
    DwgColor c = m_r.readCMC(v >= V::R2007 ? m_d.st.text : &m_r);
    m_r.setVersion(v);
    if (rgbCode && (c.rgb >> 24) == 0xC2) {
      integer(code, c.index == 0 ? odcmNearestAci(c.rgb & 0xFFFFFF) : c.index);
      integer(rgbCode, c.rgb & 0xFFFFFF);
      return;
    }
    integer(code, (c.rgb >> 24) == 0xC8 ? 257 : c.index);  // 257: no colour
  }
  // Fields the file stores in another order than DXF gives them: their groups are put in
  // the order of their codes.
  // A colour with its book and colour name: the index (62), the true colour (420) and
  // "BOOK$NAME" (430). From R2004 on the file holds 0 for the index of a true colour; DXF
  // gives the nearest index there.
  void bookColor(int indexCode = 62, int rgbCode = 420, int nameCode = 430) {
    DwgColor c = m_d.cmc();
    bool trueColor = (c.rgb >> 24) == 0xC2;
    integer(indexCode, trueColor && c.index == 0 ? odcmNearestAci(c.rgb & 0xFFFFFF) : c.index);
    if (trueColor) integer(rgbCode, c.rgb & 0xFFFFFF);
    std::string book = m_d.text(c.bookName), name = m_d.text(c.colorName);
    if (!book.empty() || !name.empty()) text(nameCode, (book.empty() ? name : book + "$" + name).c_str());
  }
  // A whole number that DXF gives as a real.
  void BLreal(int code) { real(code, double(m_r.readBL())); }
  // A colour DXF gives as an index (257: none), R2004's full form from that version on.
  void indexColor(int code) {
    if (atLeast(V::R2004)) TC(code);
    else integer(code, m_d.cmc().index);
  }
  // The count of the references of `item` that follow, which DXF does not give (it gives the
  // references, up to the next `stop`).
  size_t idCount(int, int) {
    uint64_t n = uint32_t(m_r.readBL());
    if (m_d.handlesFit(n)) return size_t(n);
    m_r.markOverrun();
    return 0;
  }
  // A field DXF does not give, which every corpus object holds as 0: any other value is a form
  // not known here, and the object is not taken.
  void zeroBD() {
    if (m_r.readBD() != 0.0) m_r.markOverrun();
  }
  // Numbers to the end of the data but for its last `keep` bits: a list the file does not count.
  void BLrest(int code, unsigned keep) {
    while (ok() && m_r.remainingBits() >= keep + 2) BL(code);
  }
  // Fields DXF does not give that every corpus object holds as `v`, as zeroBD.
  void expectBL(int32_t v) {
    if (m_r.readBL() != v) m_r.markOverrun();
  }
  void expectRC(uint8_t v) {
    if (m_r.readRC() != v) m_r.markOverrun();
  }
  // A bit short whose group DXF leaves out where it holds `absent`.
  int64_t BSunless(int code, int16_t absent) {
    int16_t v = m_r.readBS();
    if (v != absent) integer(code, v);
    return v;
  }
  // A reference DXF does not give; the writing direction takes it from a group of `code`
  // that the writer adds.
  void unkeptH(int) { m_d.nextHandle(); }
  // A count DXF gives, of the references of `item` that follow it (up to the next `stop`).
  size_t BLcountTo(int code, int item, int) { return BLcount(code, item, 0); }
  // Whether the groups hold a `code` before the next `other` after the last group taken (read:
  // the file holds it).
  bool gives(int, int) const { return true; }
  // A text the source may lack, written then as the text of the group `from` taken last.
  void TVcopy(int code, int) { TV(code); }
  // Fields the file stores after others that DXF gives before them: `later` marks where DXF
  // gives them (the groups of `codes`, which the writing direction passes over there), and
  // `putAt` reads them into that place.
  size_t later(std::initializer_list<int>) {
    m_places.push_back(m_out.size());
    return m_places.size() - 1;
  }
  template <class F>
  void putAt(size_t place, F fields) {
    size_t at = m_places[place], from = m_out.size();
    fields();
    size_t n = m_out.size() - from;
    std::rotate(m_out.begin() + long(at), m_out.begin() + long(from), m_out.end());
    for (size_t i = 0; i < m_places.size(); ++i)
      if (m_places[i] > at || (m_places[i] == at && i > place)) m_places[i] += n;
  }
  template <class F>
  void inCodeOrder(F fields) {
    size_t from = m_out.size();
    fields();
    std::stable_sort(m_out.begin() + long(from), m_out.end(),
                     [](const OdDxfGroup& a, const OdDxfGroup& b) { return a.code < b.code; });
  }

private:
  int64_t integer(int code, int64_t v) {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.integer = v;
    m_out.push_back(std::move(g));
    return v;
  }
  void real(int code, double v) { point(code, v, 0.0, 0.0); }
  void point(int code, double x, double y, double z) {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.xyz[0] = x;
    g.xyz[1] = y;
    g.xyz[2] = z;
    m_out.push_back(std::move(g));
  }
  size_t count(int code, int64_t n, int, unsigned bitsEach) {
    integer(code, n);
    if (n < 0 || !(bitsEach ? m_d.fits(uint64_t(n), bitsEach) : m_d.handlesFit(uint64_t(n)))) return 0;
    return size_t(n);
  }

  DwgDecoder& m_d;
  DwgBitReader& m_r;
  OdDxfGroupList& m_out;
  std::vector<size_t> m_places;
};

class DwgGroupWriter {
public:
  static constexpr bool kReading = false;

  DwgGroupWriter(DwgObjectFieldWriter& io, DwgBitWriter& handles, const OdDxfGroupList& groups)
      : m_io(io), m_h(handles), m_groups(groups) {}

  bool atLeast(V v) const { return m_io.atLeast(v); }
  bool atMost(V v) const { return m_io.atMost(v); }
  bool ok() const { return true; }
  void markBad() {}

  int64_t B(int code) {
    bool v = integer(code) != 0;
    m_io.B(v);
    return v;
  }
  // `missing`: the value of a field the source does not give (a style read from an older
  // version, or from DXF that leaves the group out).
  int64_t BS(int code, int64_t missing = 0) {
    auto v = int16_t(integer(code, missing));
    m_io.BS(v);
    return v;
  }
  int64_t BL(int code) {
    auto v = int32_t(integer(code));
    m_io.BL(v);
    return v;
  }
  int64_t RC(int code, int64_t missing = 0) {
    auto v = uint8_t(integer(code, missing));
    m_io.RC(v);
    return v;
  }
  void BD(int code, double missing = 0.0) { m_io.BD(real(code, missing)); }
  // The file's own value where the degrees are those it gives (a group the reader made), else
  // the degrees in radians.
  void angle(int code) {
    const OdDxfGroup* g = next(code);
    double d = g ? g->xyz[0] : 0.0;
    m_io.BD(g && dwgAngleDegrees(g->xyz[1]) == d ? g->xyz[1] : d * (OdaPI / 180.0));
  }
  // The count written is that of the items the groups hold from here on.
  size_t BScount(int code, int item, unsigned) {
    size_t n = std::min<size_t>(items(code, item), 0x7FFF);
    m_io.BS(int16_t(n));
    return n;
  }
  size_t BLcount(int code, int item, unsigned) {
    size_t n = std::min<size_t>(items(code, item), 0x7FFFFFFF);
    m_io.BL(int32_t(n));
    return n;
  }
  void RD2(int code) {
    const OdDxfGroup* g = next(code);
    m_io.RD2(g ? OdGePoint2d(g->xyz[0], g->xyz[1]) : OdGePoint2d());
  }
  void BD3(int code, const OdGePoint3d& missing = {}) {
    const OdDxfGroup* g = next(code);
    m_io.BD3(g ? g->point() : missing);
  }
  void binary(int size, int code) {
    next(size);
    const OdDxfGroup* g = next(code);
    std::string bytes = g ? g->text : std::string();
    m_io.BL(int32_t(bytes.size()));
    m_io.restBytes(bytes);
  }
  // The point's group, else the bytes' groups.
  void pointValue(int code, int dims) {
    const OdDxfGroup* g = next(code);
    if (!g) return binary(92, 310);
    m_io.BL(int32_t(8 * dims));
    for (int i = 0; i < dims; ++i) m_io.RD(g->xyz[i]);
  }
  void unkeptB() { m_io.B(false); }
  void unkeptBL() { m_io.BL(0); }
  // `written`: the value every corpus object of the kind holds.
  void unkeptBS(int16_t written) { m_io.BS(written); }
  void text(int code, const char*) { next(code); }
  void BD3(int x, int y, int z) {
    double px = real(x), py = real(y), pz = real(z);
    m_io.BD3(OdGePoint3d(px, py, pz));
  }
  void TV(int code) {
    const OdDxfGroup* g = next(code);
    m_io.TV(g ? g->text : std::string());
  }
  // The pieces of `continued` before the next group of `code`, then that group.
  void TV(int code, int continued) { m_io.TV(joined(code, continued)); }
  // The count written is that of the groups of `item` from here on.
  size_t BLcountOf(int item, unsigned) {
    size_t n = 0;
    for (size_t i = m_taken[item]; i < m_groups.size(); ++i) n += m_groups[i].code == item;
    n = std::min<size_t>(n, 0x7FFFFFFF);
    m_io.BL(int32_t(n));
    return n;
  }
  void HKept(int code, uint8_t pointer) { H(code, pointer); }
  int64_t BLwritten(int code, int32_t written) {
    next(code);
    m_io.BL(written);
    return written;
  }
  void TVwithZero(int code) {
    const OdDxfGroup* g = next(code);
    m_io.TVwithZero(g ? g->text : std::string());
  }
  void wideText(int code, int continued) {
    std::string t = joined(code, continued), bytes;
    for (wchar_t w : odUtf8ToWide(t)) {
      uint32_t cp = uint32_t(w);
      auto unit = [&](uint32_t u) { bytes += char(u & 0xFF); bytes += char(u >> 8); };
      if (cp >= 0x10000) {
        unit(0xD800 | ((cp - 0x10000) >> 10));
        unit(0xDC00 | ((cp - 0x10000) & 0x3FF));
      } else {
        unit(cp);
      }
    }
    bytes.append(2, '\0');
    m_io.BL(int32_t(bytes.size()));
    m_io.restBytes(bytes);
  }
  void H(int code, uint8_t pointer = 5) {
    const OdDxfGroup* g = next(code);
    m_h.writeH(pointer, g ? uint64_t(g->integer) : 0);
  }
  // A missing colour is by layer.
  void CMC(int code) {
    const OdDxfGroup* g = next(code);
    OdCmColor c;
    c.setColor(g ? uint32_t(g->integer) : 0xC0000000u);
    m_io.CMC(c);
  }
  void CMC(int index, int rgb) {
    OdCmColor c;
    c.setColorIndex(int16_t(integer(index, 256)));
    if (const OdDxfGroup* g = next(rgb)) c.setRGB(uint32_t(g->integer));
    m_io.CMC(c);
  }
  // A colour whose full form (R2004 on) holds 0 for the index beside the method and value, and
  // no name; before R2004 the index alone.
  void CMCvalue(int index, int rgb) {
    int16_t i = int16_t(integer(index, 256));
    const OdDxfGroup* g = next(rgb);
    if (!atLeast(V::R2004)) {
      m_io.BS(i);
      return;
    }
    OdCmColor c;
    c.setColorIndex(i);
    if (g) c.setRGB(uint32_t(g->integer));
    m_io.BS(0);
    m_io.BL(int32_t(c.color()));
    m_io.RC(0);
  }
  // A true colour is written as the format holds it from R2004 on, with 0 for its index;
  // R2000 holds the index alone (the nearest one when the groups lack it).
  void bookColor(int indexCode = 62, int rgbCode = 420, int nameCode = 430) {
    const OdDxfGroup* index = next(indexCode);
    const OdDxfGroup* rgb = next(rgbCode);
    const OdDxfGroup* name = next(nameCode);
    OdCmColor c;
    if (rgb) {
      c.setColorIndex(index ? int16_t(index->integer) : int16_t(odcmNearestAci(uint32_t(rgb->integer))));
      if (atLeast(V::R2004)) {
        c.setColorIndex(0);
        c.setRGB(uint32_t(rgb->integer));
      }
    } else {
      c.setColorIndex(index ? int16_t(index->integer) : int16_t(256));
    }
    if (name && atLeast(V::R2004)) c.setColorName(name->text);
    m_io.CMC(c);
  }
  void BLreal(int code) { m_io.BL(int32_t(std::lround(real(code)))); }
  int64_t BSn(int code) {
    int64_t v = integer(code);
    m_io.BS(v);
    return int16_t(v);
  }
  int64_t BLn(int code) {
    int64_t v = integer(code);
    m_io.BL(v);
    return int32_t(v);
  }
  // Each entry of a list takes one group at least: a count beyond the groups is not believed.
  bool fits(uint64_t count, unsigned) const { return count <= m_groups.size(); }
  void HKept(int code) { H(code); }
  // The handle beside the name (see nameReferences).
  void HName(int code) { H(code); }
  void marker(int code, const char*) { next(code); }
  void fixed(int code, int64_t) { next(code); }
  void P3(int code) {
    const OdDxfGroup* g = next(code);
    m_io.BD3(g ? OdGePoint3d(g->xyz[0], g->xyz[1], g->xyz[2]) : OdGePoint3d());
  }
  // The index and the value with its method; no names.
  void TC(int code, int rgbCode = 0) {
    const OdDxfGroup* g = next(code);
    int64_t index = g ? g->integer : 256;
    if (rgbCode) {
      // True colours, and no colour (257) with a zero index beside its method. The true
      // colour is the group right after the index: the colours of a list may lack it.
      const OdDxfGroup* rgb = g && g + 1 < m_groups.data() + m_groups.size() && g[1].code == rgbCode ? g + 1 : nullptr;
      if (rgb) m_taken[rgbCode] = size_t(rgb - m_groups.data()) + 1;
      if (rgb || index == 257) {
        m_io.BS(0);
        m_io.BL(int32_t(rgb ? 0xC2000000u | (uint32_t(rgb->integer) & 0xFFFFFF) : 0xC8000000u));
        m_io.RC(0);
        return;
      }
    }
    uint32_t value = index == 256 ? 0xC0000000u
                   : index == 0   ? 0xC1000000u
                   : index < 256  ? 0xC3000000u | uint32_t(index)
                                  : 0xC8000000u;
    m_io.BS(index >= 0 && index <= 256 ? 0 : index);  // the index field is 0 beside a method
    m_io.BL(int32_t(value));
    m_io.RC(0);
  }
  template <class F>
  void inCodeOrder(F fields) { fields(); }
  void indexColor(int code) {
    if (atLeast(V::R2004)) TC(code);
    else m_io.BS(integer(code, 256));
  }
  void BLrest(int code, unsigned) {
    while (const OdDxfGroup* g = next(code)) m_io.BL(int32_t(g->integer));
  }
  size_t idCount(int item, int stop) {
    size_t end = m_taken[stop], n = 0;
    for (; end < m_groups.size() && m_groups[end].code != stop; ++end) {}
    for (size_t i = m_taken[item]; i < end; ++i) n += m_groups[i].code == item;
    m_io.BL(int32_t(n));
    return n;
  }
  void zeroBD() { m_io.BD(0.0); }
  void expectBL(int32_t v) { m_io.BL(v); }
  void expectRC(uint8_t v) { m_io.RC(v); }
  int64_t BSunless(int code, int16_t absent) {
    auto v = int16_t(integer(code, absent));
    m_io.BS(v);
    return v;
  }
  void unkeptH(int code) { H(code); }
  // The count written is that of the references of `item` before the next group of `stop`.
  size_t BLcountTo(int code, int item, int stop) {
    next(code);
    size_t n = idCount(item, stop);
    return n;
  }
  bool gives(int code, int other) {
    size_t a = m_taken[code], b = m_last;
    for (; a < m_groups.size() && m_groups[a].code != code; ++a) {}
    for (; b < m_groups.size() && m_groups[b].code != other; ++b) {}
    return a < b;
  }
  void TVcopy(int code, int from) {
    if (gives(code, 100)) {
      TV(code);
      return;
    }
    size_t last = m_taken[from];
    m_io.TV(last > 0 && last <= m_groups.size() && m_groups[last - 1].code == from ? m_groups[last - 1].text : std::string());
  }
  // The groups are taken where DXF gives them, and written where the file holds them.
  size_t later(std::initializer_list<int> codes) {
    m_places.push_back(m_taken);
    for (int code : codes) next(code);
    return m_places.size() - 1;
  }
  template <class F>
  void putAt(size_t place, F fields) {
    std::unordered_map<int, size_t> now = std::move(m_taken);
    m_taken = m_places[place];
    fields();
    m_taken = std::move(now);
  }

private:
  // The pieces of `continued` before the next group of `code`, then that group.
  std::string joined(int code, int continued) {
    const OdDxfGroup* g = next(code);
    size_t end = g ? size_t(g - m_groups.data()) : m_groups.size();
    size_t& from = m_taken[continued];
    std::string t;
    for (; from < end; ++from)
      if (m_groups[from].code == continued) t += m_groups[from].text;
    if (g) t += g->text;
    return t;
  }
  // The next group of `code` after the last one taken.
  const OdDxfGroup* next(int code) {
    size_t& from = m_taken[code];
    for (size_t i = from; i < m_groups.size(); ++i) {
      if (m_groups[i].code != code) continue;
      from = i + 1;
      m_last = std::max(m_last, from);
      return &m_groups[i];
    }
    from = m_groups.size();
    return nullptr;
  }
  // Takes the count group, and counts the groups of `item` after the last one taken.
  size_t items(int code, int item) {
    next(code);
    size_t from = m_taken[item], n = 0;
    for (size_t i = from; i < m_groups.size(); ++i) n += m_groups[i].code == item;
    return n;
  }
  int64_t integer(int code, int64_t missing = 0) {
    const OdDxfGroup* g = next(code);
    return g ? g->integer : missing;
  }
  double real(int code, double missing = 0.0) {
    const OdDxfGroup* g = next(code);
    return g ? g->xyz[0] : missing;
  }

  DwgObjectFieldWriter& m_io;
  DwgBitWriter& m_h;
  const OdDxfGroupList& m_groups;
  std::unordered_map<int, size_t> m_taken;
  std::vector<std::unordered_map<int, size_t>> m_places;
  size_t m_last = 0;  // after the last group taken
};

// MLEADERSTYLE. Styles of R2010 and later, and older ones that carry "ACAD_MLEADERVER"
// extended data (`newFormat`), hold the text angle type (175) and the left alignment (297)
// too. The two flags before the break size come in the other order than DXF gives them (the
// corpus drawings saved both ways show the annotative flag, 296, first in the file), and so
// do the top and bottom attachments.
template <class Io>
void mleaderStyleFields(Io& io, bool newFormat) {
  // Styles of older versions written as R2010 or later get the version and the attachments
  // every corpus style of those versions has.
  if (io.atLeast(V::R2010)) io.BS(179, 2);
  io.BS(170);
  io.BS(171);
  io.BS(172);
  io.BL(90);
  io.BD(40);
  io.BD(41);
  io.BS(173);
  io.CMC(91);
  io.H(340);
  io.BL(92);
  io.B(290);
  io.BD(42);
  io.B(291);
  io.BD(43);
  io.TV(3);
  io.H(341);
  io.BD(44);
  io.TV(300);
  io.H(342);
  io.BS(174);
  io.BS(178);
  if (newFormat) io.BS(175);
  io.BS(176);
  io.CMC(93);
  io.BD(45);
  io.B(292);
  if (newFormat) io.B(297);
  io.BD(46);
  io.H(343);
  io.CMC(94);
  io.BD3(47, 49, 140);
  io.B(293);
  io.BD(141);
  io.B(294);
  io.BS(177);
  io.BD(142);
  io.inCodeOrder([&] {
    io.B(296);
    io.B(295);
  });
  io.BD(143);
  if (io.atLeast(V::R2010)) {
    io.BS(271);
    io.inCodeOrder([&] {
      io.BS(273, 9);
      io.BS(272, 9);
    });
  }
  // R2013+: one more flag, found at the end of every style of those versions in the corpus.
  if (io.atLeast(V::R2013)) io.B(298);
}

// SCALE: a ratio of paper units to drawing units, by name.
template <class Io>
void scaleFields(Io& io) {
  io.BS(70);
  io.TV(300);
  io.BD(140, 1.0);
  io.BD(141, 1.0);
  io.B(290);
}

// SPATIAL_FILTER: the clip boundary of a block reference, in the boundary's own plane, with
// its front and back clip planes and the two transforms (block to boundary, and the
// boundary's own), twelve numbers each.
template <class Io>
void spatialFilterFields(Io& io) {
  size_t points = io.BScount(70, 10, 128);
  for (size_t i = 0; i < points && io.ok(); ++i) io.RD2(10);
  io.BD3(210, OdGePoint3d(0, 0, 1));  // the boundary's normal
  io.BD3(11);                          // its origin
  io.BS(71);                           // display the boundary
  if (io.BS(72)) io.BD(40);            // front clip, and its distance
  if (io.BS(73)) io.BD(41);            // back clip, and its distance
  for (int i = 0; i < 24; ++i) io.BD(40);
}

// FIELD. The file stores the field's own value before its child values, DXF after them, and
// DXF closes each value with a group 304 and splits long texts; the readers and writers (DwgTables.cpp,
// DwgWriteObjects.cpp) put the parts in their places around these descriptions.
template <class Io>
void fieldHeadFields(Io& io) {
  io.TV(1);  // evaluator
  io.TV(2, 3);  // field code
  size_t children = io.BLcount(90, 360, 0);
  for (size_t i = 0; i < children && io.ok(); ++i) io.H(360);
  size_t objects = io.BLcount(97, 331, 0);
  for (size_t i = 0; i < objects && io.ok(); ++i) io.H(331);
  if (io.atMost(V::R2004)) io.TV(4);  // the format, part of the value from R2007 on
  io.BL(91);  // when it is evaluated
  io.BL(92);  // filing options
  io.BL(94);  // state
  io.BL(95);  // evaluation status
  io.BL(96);  // evaluation error code
  io.TV(300); // evaluation error message
}

// A value of a field or a table cell: its type and, but for a general value of R2007 and
// later, the data of that type.
template <class Io>
void fieldValueFields(Io& io) {
  int64_t flags = io.atLeast(V::R2007) ? io.BL(93) : 0;
  int64_t type = io.BL(90);
  if (!(flags & 1)) {
    switch (type) {
      case 0: io.unkeptBL(); break;
      case 1: io.BL(91); break;
      case 2: io.BD(140); break;
      case 4: io.TV(1, 2); break;
      case 8: case 16: case 32: case 512: io.binary(92, 310); break;
      case 64: io.H(330); break;
      default: break;
    }
  }
  if (io.atLeast(V::R2007)) {
    io.BL(94);   // unit type
    io.TV(300);  // format
    io.TV(302);  // value as text
  }
}

// What follows the field's own value: its text (in one group, as the corpus DXF files give
// it) and that text's length.
template <class Io>
void fieldTailFields(Io& io) {
  io.TV(301);
  io.BL(98);
}

// Kinds the model has no class for come in as proxies (OdDbProxyObject) that hold their DXF
// groups under the class's subclass marker, as a DXF reader keeps them; from DWG and from DXF
// alike they are written through their description.
struct DwgProxyKind {
  int kind;
  const char* dxfName;
  const char* marker;  // the subclass marker, which is also the class name
  const char* base;    // the marker of the class it derives from, whose groups come first
  // The description must take the object's data and handles to their ends; else the object is
  // kept as the file holds it (a form the description does not know).
  bool whole = false;
  DwgVersion since = DwgVersion::R13;  // the first version it is written in
};
inline constexpr DwgProxyKind kProxyKinds[] = {
    {kDwgWipeoutVariables, "WIPEOUTVARIABLES", "AcDbWipeoutVariables", nullptr},
    {kDwgSun, "SUN", "AcDbSun", nullptr},
    {kDwgFieldList, "FIELDLIST", "AcDbFieldList", "AcDbIdSet"},
    {kDwgDbColor, "DBCOLOR", "AcDbColor", nullptr},
    {kDwgCellStyleMap, "CELLSTYLEMAP", "AcDbCellStyleMap", nullptr},
    {kDwgTableGeometry, "TABLEGEOMETRY", "AcDbTableGeometry", nullptr},
    // Their descriptions give their own markers after the base's groups.
    {kDwgSectionViewStyle, "ACDBSECTIONVIEWSTYLE", "AcDbModelDocViewStyle", nullptr},
    {kDwgDetailViewStyle, "ACDBDETAILVIEWSTYLE", "AcDbModelDocViewStyle", nullptr},
    {kDwgPersSubentManager, "ACDBPERSSUBENTMANAGER", "AcDbPersSubentManager", nullptr},
    {kDwgAssocPersSubentManager, "ACDBASSOCPERSSUBENTMANAGER", "AcDbAssocPersSubentManager", nullptr},
    {kDwgDimAssoc, "DIMASSOC", "AcDbDimAssoc", nullptr, true},
    {kDwgTableContent, "TABLECONTENT", "AcDbTableContent", "AcDbLinkedData"},
    {kDwgDataTable, "DATATABLE", "AcDbDataTable", nullptr},
    {kDwgDataTable, "ACDBDATATABLE", "ACDBDATATABLE", nullptr},  // as R2000's DXF names it
    {kDwgMentalRayRenderSettings, "MENTALRAYRENDERSETTINGS", "AcDbMentalRayRenderSettings", "AcDbRenderSettings", true, V::R2007},
    {kDwgRapidRtRenderSettings, "RAPIDRTRENDERSETTINGS", "AcDbRapidRTRenderSettings", "AcDbRenderSettings", true, V::R2007},
    // DwgBlockParamFields.h
    {kDwgBlockVisibilityParameter, "BLOCKVISIBILITYPARAMETER", "AcDbBlockVisibilityParameter", "AcDbEvalExpr", true},
    {kDwgBlockVisibilityGrip, "BLOCKVISIBILITYGRIP", "AcDbBlockVisibilityGrip", "AcDbEvalExpr", true},
    {kDwgBlockLinearParameter, "BLOCKLINEARPARAMETER", "AcDbBlockLinearParameter", "AcDbEvalExpr", true},
    {kDwgBlockLinearGrip, "BLOCKLINEARGRIP", "AcDbBlockLinearGrip", "AcDbEvalExpr", true},
    {kDwgBlockScaleAction, "BLOCKSCALEACTION", "AcDbBlockScaleAction", "AcDbEvalExpr", true},
    {kDwgBlockGripLocation, "BLOCKGRIPLOCATIONCOMPONENT", "AcDbBlockGripExpr", "AcDbEvalExpr", true},
    {kDwgBlockPurgePreventer, "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "AcDbDynamicBlockPurgePreventer", nullptr, true},
    {kDwgBlockRepresentation, "ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData", nullptr, true},
    {kDwgEvalGraph, "ACAD_EVALUATION_GRAPH", "AcDbEvalGraph", nullptr, true},
    {kDwgShHistory, "ACSH_HISTORY_CLASS", "AcDbShHistory", nullptr, true},  // DwgModelerHistory.h
    // AutoCAD's own files of R2000 and R2004 hold no context data: it leaves them out there.
    {kDwgTextObjectContextData, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS", "AcDbAnnotScaleObjectContextData",
     "AcDbObjectContextData", true, V::R2007},
    // An entity (a proxy entity, then).
    {kDwgLight, "LIGHT", "AcDbLight", nullptr, true},
};
inline const DwgProxyKind* proxyKind(int kind) {
  for (const DwgProxyKind& k : kProxyKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}
// The kind of a proxy's groups: its DXF name, and groups under the kind's marker.
inline const DwgProxyKind* proxyKind(const std::string& dxfName, const OdDxfGroupList& groups) {
  for (const DwgProxyKind& k : kProxyKinds) {
    if (dxfName != k.dxfName) continue;
    for (const OdDxfGroup& g : groups)
      if (g.code == 100 && g.text == k.marker) return &k;
  }
  return nullptr;
}

// The kinds of this list that are entities.
inline bool proxyKindIsEntity(int kind) { return kind == kDwgLight; }
// The kind of a proxy object's or proxy entity's groups (`entity`), or nothing.
inline const DwgProxyKind* proxyKindOf(const std::string& dxfName, const OdDxfGroupList& groups, bool entity) {
  const DwgProxyKind* k = proxyKind(dxfName, groups);
  return k && proxyKindIsEntity(k->kind) == entity ? k : nullptr;
}

template <class Io> void cellStyleMapFields(Io& io);  // DwgTableFields.h
template <class Io> void tableGeometryFields(Io& io);
template <class Io> void sectionViewStyleFields(Io& io);  // DwgViewStyleFields.h
template <class Io> void detailViewStyleFields(Io& io);
template <class Io> void subentManagerFields(Io& io, bool associative);
template <class Io> void dimAssocFields(Io& io);
template <class Io> void tableContentFields(Io& io);
template <class Io> void dataTableFields(Io& io);
template <class Io> void renderSettingsFields(Io& io, int kind);  // DwgRenderFields.h
template <class Io> void blockParamKindFields(Io& io, int kind);  // DwgBlockParamFields.h
template <class Io> void shHistoryFields(Io& io);  // DwgModelerHistory.h
inline bool isBlockParamKind(int kind);

template <class Io>
void proxyKindFields(Io& io, int kind) {
  switch (kind) {
    case kDwgCellStyleMap: cellStyleMapFields(io); break;
    case kDwgTableGeometry: tableGeometryFields(io); break;
    case kDwgSectionViewStyle: sectionViewStyleFields(io); break;
    case kDwgDetailViewStyle: detailViewStyleFields(io); break;
    case kDwgPersSubentManager: subentManagerFields(io, false); break;
    case kDwgAssocPersSubentManager: subentManagerFields(io, true); break;
    case kDwgDimAssoc: dimAssocFields(io); break;
    case kDwgTableContent: tableContentFields(io); break;
    case kDwgDataTable: dataTableFields(io); break;
    case kDwgMentalRayRenderSettings:
    case kDwgRapidRtRenderSettings: renderSettingsFields(io, kind); break;
    case kDwgWipeoutVariables:
      io.BS(70);  // display the frames
      break;
    case kDwgSun:
      // The layout every corpus sun has, R13 to R2018, with the values DXF gives suns. The
      // colour's index is what the file stores: 0 beside a true colour from R2004 on.
      io.BL(90);  // version
      io.B(290);  // on
      io.CMC(63, 421);
      io.BD(40);  // intensity
      io.B(291);  // shadows
      io.BL(91);  // Julian day
      io.BL(92);  // time of day, in milliseconds
      io.B(292);  // daylight saving
      io.BL(70);  // shadow type
      io.BS(71);  // shadow map size
      io.RC(280); // shadow softness
      break;
    case kDwgFieldList: {
      // The fields of the drawing; the flag between has no DXF group (0 in every corpus list).
      size_t fields = io.BLcount(90, 330, 0);
      io.unkeptB();
      for (size_t i = 0; i < fields && io.ok(); ++i) io.H(330);
      break;
    }
    case kDwgDbColor:
      io.bookColor();
      break;
    case kDwgShHistory: shHistoryFields(io); break;
    case kDwgTextObjectContextData:
      // A text's place and turn at one annotation scale: the base classes' version and default
      // flag, the scale, then the text's own fields (DXF gives no marker of their class).
      io.BS(70);
      io.B(290);
      io.marker(100, "AcDbAnnotScaleObjectContextData");
      io.H(340);
      io.BS(70);      // horizontal mode
      io.angle(50);   // rotation
      io.RD2(10);     // insertion point
      io.RD2(11);     // alignment point
      break;
    case kDwgLight:
      // The layout of every corpus light, R13 to R2018, in the order DXF gives the groups. The
      // name closes with a zero byte before R2007; the colour is an index before R2004, the full
      // form (0 for the index beside the method and value) from R2004 on.
      io.BL(90);  // version
      io.TVwithZero(1);
      io.BL(70);  // type: distant, point, spot
      io.B(290);  // on
      io.CMCvalue(63, 421);
      io.B(291);  // plot the glyph
      io.BD(40);  // intensity
      io.BD3(10);  // position
      io.BD3(11);  // target
      io.BS(72);  // attenuation type
      io.B(292);  // use attenuation limits
      io.BD(41);  // attenuation start limit
      io.BD(42);  // attenuation end limit
      io.angle(50);  // hotspot
      io.angle(51);  // falloff
      io.B(293);  // cast shadows
      io.BS(73);  // shadow type
      io.BS(91);  // shadow map size
      io.RC(280); // shadow map softness
      break;
    default:
      if (isBlockParamKind(kind)) blockParamKindFields(io, kind);
      break;
  }
}

}  // namespace dwgobjects

#include "DwgRenderFields.h"
#include "DwgTableFields.h"
#include "DwgViewStyleFields.h"
#include "DwgBlockParamFields.h"
#include "DwgModelerHistory.h"
