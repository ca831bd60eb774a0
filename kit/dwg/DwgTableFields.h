// The table family: table styles, their cell style maps and table geometry, kept as their DXF
// groups and described once for reading and writing (the Io of DwgObjectFields.h).
//
// Cell styles are given as DXF gives them in a cell style map: each part between its markers
// ("CELLSTYLE", "TABLEFORMAT_BEGIN" ... "CELLSTYLE_END"), which the file does not hold. The
// file stores the fields in the order DXF gives them, so the groups of each code follow one
// another as the fields do.
#pragma once

#include <cstdint>
#include <string>

#include "DwgObjectFields.h"
#include "OdDbDatabase.h"
#include "OdDbTableStyleForms.h"

namespace dwgobjects {

// A cell style's content format: data type and format, rotation, block scale, alignment,
// colour, text style and height.
template <class Io>
void contentFormatFields(Io& io) {
  io.marker(300, "CONTENTFORMAT");
  io.marker(1, "CONTENTFORMAT_BEGIN");
  io.BL(90);  // property overrides
  io.BL(91);  // property flags
  io.BL(92);  // value data type
  io.BL(93);  // value unit type
  io.TV(300); // value format
  io.BD(40);  // rotation
  io.BD(140, 1.0);  // block scale
  io.BL(94);  // alignment
  io.TC(62);
  io.HKept(340);  // text style
  io.BD(144);
  io.marker(309, "CONTENTFORMAT_END");
}

// One cell style: its format (when it has data: background, layout, content format, margins
// and borders), then its id, class and name.
template <class Io>
void cellStyleFields(Io& io) {
  io.marker(300, "CELLSTYLE");
  io.marker(1, "TABLEFORMAT_BEGIN");
  io.BL(90);  // type
  if (io.BSn(170) != 0) {  // data present
    io.BL(91);  // property overrides
    io.BL(92);  // merge flags
    io.TC(62);  // background
    io.BL(93);  // content layout
    contentFormatFields(io);
    if (io.BSn(171) & 1) {
      io.marker(301, "MARGIN");
      io.marker(1, "CELLMARGIN_BEGIN");
      for (int i = 0; i < 6; ++i) io.BD(40);  // vertical, horizontal, bottom, right, spacings
      io.marker(309, "CELLMARGIN_END");
    }
    int64_t borders = io.BLn(94);
    if (borders < 0 || !io.fits(uint64_t(borders), 2)) return;
    for (int64_t i = 0; i < borders && io.ok(); ++i) {
      if (io.BLn(95) == 0) continue;  // edges
      io.marker(302, "GRIDFORMAT");
      io.marker(1, "GRIDFORMAT_BEGIN");
      io.BL(90);  // property overrides
      io.BL(91);  // type
      io.TC(62);
      io.BL(92);  // line weight
      io.HKept(340);  // line type
      io.BL(93);  // invisible
      io.BD(40);  // double line spacing
      io.marker(309, "GRIDFORMAT_END");
    }
  }
  io.marker(309, "TABLEFORMAT_END");
  io.marker(1, "CELLSTYLE_BEGIN");
  io.BL(90);  // id: 1 title, 2 header, 3 data, 4 table, 101 on custom
  io.BL(91);  // class
  io.TV(300); // name
  io.marker(309, "CELLSTYLE_END");
}

// TABLESTYLE. Until R2007 the style holds its data, title and header rows itself (DXF gives
// them so in every version, after a version number the file does not hold); from R2010 on
// it holds cell styles: the one of the whole table, then the data, title and header ones,
// each after its id. `cellStyles` says which form the groups are in (tablestyle::inCellStyles);
// `versioned`, that the rows come after the version number (R2007 on).
template <class Io>
void tableStyleFields(Io& io, bool cellStyles, bool versioned) {
  if (cellStyles) {
    io.RC(280);
    io.TV(3);
    io.BL(70);  // flow direction
    io.BL(71);  // flags
    io.HKept(360);
    cellStyleFields(io);
    int64_t n = io.BLn(92);
    if (n < 0 || !io.fits(uint64_t(n), 8)) return;
    for (int64_t i = 0; i < n && io.ok(); ++i) {
      io.BL(93);  // the cell style's id, given again after it
      cellStyleFields(io);
    }
    return;
  }
  if (versioned) io.fixed(280, 0);
  io.TV(3);
  io.BS(70);  // flow direction
  io.BS(71);  // flags
  io.BD(40);  // horizontal margin
  io.BD(41);  // vertical margin
  io.B(280);  // title suppressed
  io.B(281);  // header suppressed
  for (int row = 0; row < 3 && io.ok(); ++row) {  // data, title, header
    io.HName(7);  // text style
    io.BD(140);
    io.BS(170);
    io.TC(62);
    io.TC(63);
    io.B(283);
    for (int border = 0; border < 6; ++border) {
      io.BS(274 + border);
      io.B(284 + border);
      io.TC(64 + border);
    }
    if (io.atLeast(V::R2007)) {
      io.BL(90);
      io.BL(91);
      io.TV(1);
    }
  }
}

// CELLSTYLEMAP: the cell styles of a table style.
template <class Io>
void cellStyleMapFields(Io& io) {
  int64_t n = io.BLn(90);
  if (n < 0 || !io.fits(uint64_t(n), 8)) return;
  for (int64_t i = 0; i < n && io.ok(); ++i) cellStyleFields(io);
}

// TABLEGEOMETRY: per cell (row by row) its flags, size with the gaps, and the place and size
// of each of its contents.
template <class Io>
void tableGeometryFields(Io& io) {
  io.BL(90);  // rows
  io.BL(91);  // columns
  int64_t cells = io.BLn(92);
  if (cells < 0 || !io.fits(uint64_t(cells), 8)) return;
  for (int64_t i = 0; i < cells && io.ok(); ++i) {
    io.BL(93);
    io.BD(40);
    io.BD(41);
    io.HKept(330);
    int64_t contents = io.BLn(94);
    if (contents < 0 || !io.fits(uint64_t(contents), 8)) return;
    for (int64_t c = 0; c < contents && io.ok(); ++c) {
      io.P3(10);  // from the top left
      io.P3(11);  // to the centre
      io.BD(43);
      io.BD(44);
      io.BD(45);
      io.BD(46);
      io.BL(95);
    }
  }
}


// Groups of a style read from DXF name their text style (7); the handle is found by the name.
// A style of the other form is converted: the rows become the data, title and header cell
// styles and back (what one form has and the other has not takes the values AutoCAD gives).
inline void writeTableStyle(DwgObjectFieldWriter& io, DwgBitWriter& handles, const OdDxfGroupList& source,
                            const OdDbDatabase& db) {
  bool cellStyles = io.atLeast(V::R2010);
  OdDxfGroupList groups = source;
  for (OdDxfGroup& g : groups)
    if (g.code == 7 && g.integer == 0 && !g.text.empty())
      if (OdDbObjectId id = db.findRecord(db.getTextStyleTableId(), g.text); !id.isNull()) g.integer = int64_t(uint64_t(id.getHandle()));
  if (tablestyle::inCellStyles(groups) != cellStyles)
    groups = cellStyles ? tablestyle::cellStyles(tablestyle::fromRows(groups)) : tablestyle::rows(tablestyle::fromCellStyles(groups));
  DwgGroupWriter w(io, handles, groups);
  tableStyleFields(w, cellStyles,
                   std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 280; }) > 1);
}

}  // namespace dwgobjects
