// The styles of section and detail views, the managers of persistent sub-entity names and the
// links of associative dimensions, kept as their DXF groups and described once for reading and writing (the Io of DwgObjectFields.h).
//
// Both derive from the model documentation view style, whose groups come first under their
// own subclass marker. DXF numbers the parts of each style with a group 71 (0 the flags, then
// the identifier, the lines or boundary, the label, the hatch or connection lines), which the
// file does not hold. Colours are indices in DXF (257: none), the full colour from R2004 on.
// The file holds a few fields after parts that DXF gives later: they are put in DXF's place.
// Every corpus style of R13 to R2018 reads to its last bit and gives the groups of the
// drawing's DXF (R2000 DXF leaves the colours out).
#pragma once

#include "DwgObjectFields.h"

namespace dwgobjects {

// R2018 adds a display name and a number after the flag; a style of an earlier version gets
// its description as the name (as every corpus style of R2018 has) and 0.
template <class Io>
void modelDocViewStyleFields(Io& io, const char* marker) {
  io.BS(70);  // version
  io.TV(3);   // description
  io.B(290);  // modified for recompute
  if (io.atLeast(V::R2018)) {
    bool given = io.gives(90, 100);
    io.TVcopy(300, 3);
    if (given) io.BL(90);
    else io.unkeptBL();
  } else if (io.gives(90, 100)) {
    io.later({300, 90});  // a later version's name and number, passed over
  }
  io.marker(100, marker);
  io.BS(70);  // class version
  io.fixed(71, 0);
  io.BL(90);  // flags
}

// ACDBSECTIONVIEWSTYLE: the identifier and arrows, the cutting plane's lines, the view label
// and the hatch with its angles.
template <class Io>
void sectionViewStyleFields(Io& io) {
  modelDocViewStyleFields(io, "AcDbSectionViewStyle");
  io.fixed(71, 1);
  io.HKept(340);  // identifier text style
  io.indexColor(62);
  io.BD(40);      // identifier height
  io.HKept(340);  // arrow start symbol
  io.HKept(340);  // arrow end symbol
  io.indexColor(62);
  io.BD(40);      // arrow symbol size
  io.TV(300);     // letters the identifiers leave out
  io.BD(40);      // arrow symbol extension length
  size_t positions = io.later({90, 40, 90});  // identifier position and offset, arrow position
  io.fixed(71, 2);
  io.HKept(340);  // plane line type
  io.BL(90);      // plane line weight
  io.indexColor(62);
  io.HKept(340);  // bend line type
  io.BL(90);      // bend line weight
  io.indexColor(62);
  io.BD(40);      // bend line length
  size_t overshoot = io.later({40});  // end line overshoot
  io.BD(40);      // end line length
  io.fixed(71, 3);
  io.HKept(340);  // label text style
  io.indexColor(62);
  io.BD(40);      // label height
  io.BL(90);      // label attachment
  io.BD(40);      // label offset
  io.BL(90);      // label alignment
  io.TV(300);     // label pattern
  io.fixed(71, 4);
  io.indexColor(62);  // hatch colour
  io.indexColor(62);  // hatch background colour
  io.TV(300);     // hatch pattern
  io.BD(40);      // hatch scale
  io.BL(90);      // hatch transparency
  io.B(290);
  io.B(290);
  io.putAt(positions, [&] {
    io.BL(90);
    io.BD(40);
    io.BL(90);
  });
  io.putAt(overshoot, [&] { io.BD(40); });
  size_t angles = io.BLcount(90, 40, 2);
  for (size_t i = 0; i < angles && io.ok(); ++i) io.BD(40);
}

// ACDBDETAILVIEWSTYLE: the identifier and arrow, the boundary, the view label and the
// connection lines.
template <class Io>
void detailViewStyleFields(Io& io) {
  modelDocViewStyleFields(io, "AcDbDetailViewStyle");
  io.fixed(71, 1);
  io.HKept(340);  // identifier text style
  io.indexColor(62);
  io.BD(40);      // identifier height
  io.HKept(340);  // arrow symbol
  size_t arrow = io.later({62, 40});  // arrow colour and size
  io.TV(300);     // letters the identifiers leave out
  io.BD(40);      // identifier offset
  io.RC(280);     // identifier placement
  io.putAt(arrow, [&] {
    io.indexColor(62);
    io.BD(40);
  });
  io.fixed(71, 2);
  io.HKept(340);  // boundary line type
  io.BL(90);      // boundary line weight
  io.indexColor(62);
  io.fixed(71, 3);
  io.HKept(340);  // label text style
  io.indexColor(62);
  io.BD(40);      // label height
  io.BL(90);      // label attachment
  io.BD(40);      // label offset
  io.BL(90);      // label alignment
  io.TV(300);     // label pattern
  io.fixed(71, 4);
  io.HKept(340);  // connection line type
  io.BL(90);      // connection line weight
  io.indexColor(62);
  io.HKept(340);  // border line type
  io.BL(90);      // border line weight
  io.indexColor(62);
  io.RC(280);     // model edge
}

// ACDBPERSSUBENTMANAGER and ACDBASSOCPERSSUBENTMANAGER: numbers to the end of the data (DXF
// gives each as a 90), the associative one's closed by a flag. Every corpus manager reads so to
// its last bit and gives the groups of its drawing's DXF. What the numbers say changes at R2013
// (the corpus drawings saved on both sides of it hold other lists): the writer moves a pair
// across it only as moveSubentManagers knows, and keeps the others to their own side.
template <class Io>
void subentManagerFields(Io& io, bool associative) {
  io.BLrest(90, associative ? 1 : 0);
  if (associative) io.B(290);
}

inline constexpr V kSubentFormVersion = V::R2013;
inline bool isSubentManager(int kind) { return kind == kDwgPersSubentManager || kind == kDwgAssocPersSubentManager; }

// A drawing's two managers moved across R2013 as AutoCAD moves them, where they are of the one
// form the corpus shows on both sides: an associative manager (version 1 before R2013, 2 from
// it, then 3 0 2, the next index, no records) and a plain one (2 0 2, the same next index, an
// empty list, a list of indices). From R2013 the plain manager's indices are the associative
// one's, twice, and the plain one holds three zeros. Managers with records, or with indices
// of their own in the associative one, are of forms whose move the corpus does not show:
// false, and the lists are left as they are.
inline bool moveSubentManagers(OdDxfGroupList& plain, OdDxfGroupList& assoc, bool toLater) {
  auto numbers = [](const OdDxfGroupList& g) {
    std::vector<int64_t> n;
    for (const OdDxfGroup& x : g)
      if (x.code == 90) n.push_back(x.integer);
    return n;
  };
  auto put = [](OdDxfGroupList& g, const std::vector<int64_t>& n) {
    OdDxfGroupList out;
    bool done = false;
    for (const OdDxfGroup& x : g) {
      if (x.code != 90) out.push_back(x);
      else if (!done) {
        for (int64_t v : n) {
          OdDxfGroup number;
          number.code = 90;
          number.integer = v;
          out.push_back(number);
        }
        done = true;
      }
    }
    g = std::move(out);
  };
  using List = std::vector<int64_t>;
  List p = numbers(plain), a = numbers(assoc);
  auto starts = [](const List& l, const List& head) { return l.size() >= head.size() && std::equal(head.begin(), head.end(), l.begin()); };
  if (!starts(p, {2, 0, 2}) || !starts(a, {toLater ? 1 : 2, 3, 0, 2}) || a.size() < 8 || a[5] != 0) return false;
  const int64_t next = a[4];
  List indices;
  if (toLater) {
    // plain: 2 0 2 next 0 n i1..in; associative: 1 3 0 2 next 0 0 0
    if (p.size() < 6 || p[3] != next || p[4] != 0 || p[5] < 0 || p.size() != 6 + size_t(p[5]) ||
        a != List{1, 3, 0, 2, next, 0, 0, 0})
      return false;
    indices.assign(p.begin() + 6, p.end());
    List later{2, 3, 0, 2, next, 0};
    for (int twice = 0; twice < 2; ++twice) {
      later.push_back(int64_t(indices.size()));
      later.insert(later.end(), indices.begin(), indices.end());
    }
    later.push_back(0);
    put(assoc, later);
    put(plain, {2, 0, 2, 0, 0, 0});
    return true;
  }
  // plain: 2 0 2 0 0 0; associative: 2 3 0 2 next 0 n i1..in n i1..in 0
  const int64_t n = a[6];
  if (p != List{2, 0, 2, 0, 0, 0} || n < 0 || a.size() != 9 + 2 * size_t(n)) return false;
  List first(a.begin() + 7, a.begin() + 7 + n), second(a.begin() + 8 + n, a.end() - 1);
  if (a[7 + n] != n || first != second || a.back() != 0) return false;
  List earlier{2, 0, 2, next, 0, n};
  earlier.insert(earlier.end(), first.begin(), first.end());
  put(plain, earlier);
  put(assoc, {1, 3, 0, 2, next, 0, 0, 0});
  return true;
}

// DIMASSOC: the dimension, which of its points are tied to geometry (a bit each, 1 to 8), the
// trans-space flag and the rotated type, then each tied point's object snap reference: the
// snap type, the objects (references DXF gives one by one), sub-entity type and marker, a
// field DXF does not give (0 in every corpus link), the near-snap parameter, the point, and
// whether a last point reference follows. Links of other forms (intersection snaps, last point
// references, other values in that field) are kept as the file holds them.
template <class Io>
void dimAssocFields(Io& io) {
  io.H(330);  // the dimension
  int64_t points = io.BL(90);
  io.B(70);
  io.RC(71);
  for (int i = 0; i < 4 && io.ok(); ++i) {
    if (!((points >> i) & 1)) continue;
    io.TV(1);   // the reference's class
    io.RC(72);  // object snap type
    size_t objects = io.idCount(331, 1);
    for (size_t n = 0; n < objects && io.ok(); ++n) io.H(331);
    io.BS(73);  // sub-entity type
    io.BL(91);  // its marker
    io.zeroBD();
    io.BD(40);  // near-snap parameter
    io.P3(10);
    io.B(75);   // a last point reference follows
  }
}

// Whether a link's groups (from DXF, say) are of the form dimAssocFields writes: without the
// groups of an intersection snap or of an external reference, and without a last point
// reference.
inline bool dimAssocWritable(const OdDxfGroupList& groups) {
  for (const OdDxfGroup& g : groups)
    if (g.code == 301 || g.code == 302 || g.code == 332 || g.code == 74 || g.code == 92 || (g.code == 75 && g.integer != 0))
      return false;
  return true;
}

}  // namespace dwgobjects
