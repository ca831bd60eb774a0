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

#include "DwgFields.h"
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

// A cell style's format (when it has data: background, layout, content format, margins and
// borders), after its marker: "CELLSTYLE" in a style, the part's own ("CELLTABLEFORMAT", ...)
// in a table's content.
template <class Io>
void tableFormatFields(Io& io, const char* name) {
  io.marker(300, name);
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
}

// One cell style: its format, then its id, class and name.
template <class Io>
void cellStyleFields(Io& io) {
  tableFormatFields(io, "CELLSTYLE");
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


// A list's count, given back for the loop when the data can hold that many entries of at
// least `bitsEach` bits (else none).
template <class Io>
int64_t listCount(Io& io, int code, unsigned bitsEach) {
  int64_t n = io.BLn(code);
  return n < 0 || !io.fits(uint64_t(n), bitsEach) ? 0 : n;
}

// A value in a table's content: a field value's layout, but that points (2D and 3D) are given
// as one group, that from R2007 on the text lies in the data (as wide characters after their
// byte count), and that the value closes with its end marker there (where DXF gives one).
template <class Io>
void tableValueFields(Io& io) {
  bool r2007 = io.atLeast(V::R2007);
  int64_t flags = r2007 ? io.BL(93) : 0;
  int64_t type = io.BL(90);
  if (!(flags & 1)) {  // but for a general value
    switch (type) {
      case 0: case 1: io.BL(91); break;  // DXF gives the unknown type's number too
      case 2: io.BD(140); break;
      case 4: r2007 ? io.wideText(1, 2) : io.TV(1, 2); break;
      case 16: io.pointValue(11, 2); break;
      case 32: io.pointValue(11, 3); break;
      case 8: case 512: io.binary(92, 310); break;
      case 64: io.HKept(330); break;
      default: break;
    }
  }
  if (!r2007) return;
  io.BL(94);   // unit type
  io.TV(300);  // format
  io.TV(302);  // value as text
  io.text(304, "ACVALUE_END");
}

// The named values a column, row or cell carries (the cells' checksums of AutoCAD's round
// trip, mostly), after a number that is kept beside them.
template <class Io>
void customDataFields(Io& io) {
  io.BL(91);
  io.marker(301, "CUSTOMDATA");
  io.marker(1, "DATAMAP_BEGIN");
  int64_t n = listCount(io, 90, 8);
  for (int64_t i = 0; i < n && io.ok(); ++i) {
    io.TV(300);
    io.marker(301, "DATAMAP_VALUE");
    tableValueFields(io);
  }
  io.marker(309, "DATAMAP_END");
}

// One cell of a table's content: its state, tooltip and named values, the data link, each of
// its contents (a value, a field or a block, with the block's attribute texts and the
// content's own format), its style's overrides, and the style id with the cell's geometry.
template <class Io>
void tableCellFields(Io& io) {
  io.marker(300, "CELL");
  io.marker(1, "LINKEDTABLEDATACELL_BEGIN");
  io.BL(90);   // state flags
  io.TV(300);  // tooltip
  customDataFields(io);
  if (io.BLn(92)) {  // linked to a data link
    io.HKept(340);
    io.BL(93);  // rows
    io.BL(94);  // columns
    io.BL(96);
  }
  int64_t contents = listCount(io, 95, 8);
  for (int64_t c = 0; c < contents && io.ok(); ++c) {
    io.marker(302, "CONTENT");
    io.marker(1, "CELLCONTENT_BEGIN");
    int64_t type = io.BLn(90);
    if (type == 1) {
      io.marker(300, "VALUE");
      tableValueFields(io);
    } else if (type == 2 || type == 4) {
      io.HKept(340);  // the field, or the block
    }
    int64_t attributes = listCount(io, 91, 8);
    for (int64_t a = 0; a < attributes && io.ok(); ++a) {
      io.HKept(330);   // the attribute definition
      io.TV(301);  // its text
      io.BL(92);   // its index, from 1
    }
    io.marker(309, "CELLCONTENT_END");
    io.marker(1, "FORMATTEDCELLCONTENT_BEGIN");
    if (io.BSn(170)) contentFormatFields(io);
    io.marker(309, "FORMATTEDCELLCONTENT_END");
  }
  io.marker(309, "LINKEDTABLEDATACELL_END");
  io.marker(1, "FORMATTEDTABLEDATACELL_BEGIN");
  tableFormatFields(io, "CELLTABLEFORMAT");
  io.marker(309, "FORMATTEDTABLEDATACELL_END");
  io.marker(1, "TABLECELL_BEGIN");
  io.BL(90);  // cell style id
  if (io.BLn(91)) {
    io.BL(91);
    io.BD(40);
    io.BD(41);
    io.HKept(330);  // DXF gives the reference before the geometry flags
    if (io.BLn(92)) {
      io.P3(10);  // from the top left
      io.P3(11);  // to the centre
      io.BD(43);
      io.BD(44);
      io.BD(45);
      io.BD(46);
      io.BL(95);
    }
  }
  io.marker(309, "TABLECELL_END");
}

// A table's content, as TABLECONTENT holds it (and, from R2010 on, the table entity itself):
// name and description, the columns (named values, style overrides, style id and width), the
// rows with their cells (named values, style overrides, style id and height), the fields the
// cells hold, the whole table's style overrides, the merged ranges and the table style.
template <class Io>
void tableContentFields(Io& io) {
  io.TV(1);
  io.TV(300);
  io.marker(100, "AcDbLinkedTableData");
  int64_t columns = listCount(io, 90, 8);
  for (int64_t i = 0; i < columns && io.ok(); ++i) {
    io.marker(300, "COLUMN");
    io.marker(1, "LINKEDTABLEDATACOLUMN_BEGIN");
    io.TV(300);
    customDataFields(io);
    io.marker(309, "LINKEDTABLEDATACOLUMN_END");
    io.marker(1, "FORMATTEDTABLEDATACOLUMN_BEGIN");
    tableFormatFields(io, "COLUMNTABLEFORMAT");
    io.marker(309, "FORMATTEDTABLEDATACOLUMN_END");
    io.marker(1, "TABLECOLUMN_BEGIN");
    io.BL(90);  // cell style id
    io.BD(40);  // width
    io.marker(309, "TABLECOLUMN_END");
  }
  int64_t rows = listCount(io, 91, 8);
  for (int64_t r = 0; r < rows && io.ok(); ++r) {
    io.marker(301, "ROW");
    io.marker(1, "LINKEDTABLEDATAROW_BEGIN");
    int64_t cells = listCount(io, 90, 8);
    for (int64_t c = 0; c < cells && io.ok(); ++c) tableCellFields(io);
    customDataFields(io);
    io.marker(309, "LINKEDTABLEDATAROW_END");
    io.marker(1, "FORMATTEDTABLEDATAROW_BEGIN");
    tableFormatFields(io, "ROWTABLEFORMAT");
    io.marker(309, "FORMATTEDTABLEDATAROW_END");
    io.marker(1, "TABLEROW_BEGIN");
    io.BL(90);  // cell style id
    io.BD(40);  // height
    io.marker(309, "TABLEROW_END");
  }
  size_t fields = io.BLcount(92, 360, 0);
  for (size_t i = 0; i < fields && io.ok(); ++i) io.HKept(360);
  io.marker(100, "AcDbFormattedTableData");
  tableFormatFields(io, "TABLEFORMAT");
  int64_t merged = listCount(io, 90, 8);
  for (int64_t i = 0; i < merged && io.ok(); ++i) {
    io.BL(91);  // top row
    io.BL(92);  // left column
    io.BL(93);  // bottom row
    io.BL(94);  // right column
  }
  io.marker(100, "AcDbTableContent");
  io.HKept(340);  // table style
}

// DATATABLE: a table of values by column, each column of one type (1 whole numbers, 2 reals,
// 6 references), with its name.
template <class Io>
void dataTableFields(Io& io) {
  io.BS(70);
  int64_t columns = listCount(io, 90, 8);
  int64_t rows = io.BLn(91);
  if (rows < 0 || !io.fits(uint64_t(rows), 1)) return;
  io.TV(1);
  for (int64_t c = 0; c < columns && io.ok(); ++c) {
    int64_t type = io.BLn(92);
    io.TV(2);
    for (int64_t r = 0; r < rows && io.ok(); ++r) {
      switch (type) {
        case 1: io.BL(93); break;
        case 2: io.BD(40); break;
        case 6: io.HKept(360); break;
        default: io.markBad(); return;
      }
    }
  }
}

// ACAD_TABLE from R2010 on, after the block reference part: a few fields, the table's content,
// the horizontal direction, the break data and the row ranges of the table's parts. The fields
// that DXF does not give take groups of their types (DXF gives the old cell layout instead);
// the two that differ between R2010 and R2013 take codes nothing else takes, so that a table
// written in the other version leaves the content's groups in step.
template <class Io>
void tableEntityFields(Io& io) {
  io.RC(280);
  io.HKept(343);
  io.BL(94);
  if (io.atMost(V::R2010)) io.B(290);
  else io.BL(176);
  tableContentFields(io);
  io.BS(70);  // 38 in every corpus table
  io.BD3(11);  // horizontal direction
  if (io.BLn(96)) {  // break data
    io.BL(97);  // options
    io.BL(98);  // flow direction
    io.BD(42);  // spacing
    io.BL(99);
    io.BL(99);
    int64_t heights = listCount(io, 171, 8);
    for (int64_t i = 0; i < heights && io.ok(); ++i) {
      io.BD3(12);  // position
      io.BD(43);   // height
      io.BL(172);
    }
  }
  int64_t ranges = listCount(io, 173, 8);
  for (int64_t i = 0; i < ranges && io.ok(); ++i) {
    io.BD3(13);   // position
    io.BL(174);  // first row
    io.BL(175);  // last row
  }
}

// A table written as R2010 or later: the block reference part and the groups read from a DWG
// of those versions; a table from elsewhere gets a content without cells (its style and
// direction kept; the cells are drawn by its block). False before R2010, where tables are
// written through their model members.
inline bool writeTable(DwgObjectFieldWriter& io, DwgBitWriter& handles, OdDbEntity& e) {
  auto* t = OdDbTable::cast(&e).get();
  if (!t || !io.atLeast(V::R2010)) return false;
  OdDxfGroupList bare;
  if (t->m_content.empty()) {
    auto group = [&](int code, int64_t integer) -> OdDxfGroup& {
      OdDxfGroup g;
      g.code = int16_t(code);
      g.integer = integer;
      return bare.emplace_back(g);
    };
    group(340, int64_t(uint64_t(t->m_tableStyleId.getHandle())));
    group(70, 38);  // as every corpus table has it
    OdDxfGroup& direction = group(11, 0);
    direction.xyz[0] = t->m_horizontalDirection.x;
    direction.xyz[1] = t->m_horizontalDirection.y;
    direction.xyz[2] = t->m_horizontalDirection.z;
  }
  dwgfields::insertFields(io, *t);
  DwgGroupWriter w(io, handles, t->m_content.empty() ? bare : t->m_content);
  tableEntityFields(w);
  return true;
}

// The groups of a table content's values in the form of the other versions: R2007 and later
// give each value its flags (93) first and its unit type, format and text (94, 300, 302) with
// an end marker (304) after the data; earlier versions give neither, and always the data (a
// general value of R2007 and later has none: the earlier form takes the type's empty value).
inline OdDxfGroupList tableValuesInForm(const OdDxfGroupList& in, bool r2007) {
  auto isValueStart = [](const OdDxfGroup& g) {
    return (g.code == 301 && g.text == "DATAMAP_VALUE") || (g.code == 300 && g.text == "VALUE");
  };
  auto group = [](int code, int64_t integer = 0, const char* text = "") {
    OdDxfGroup g;
    g.code = int16_t(code);
    g.integer = integer;
    g.text = text;
    return g;
  };
  OdDxfGroupList out;
  out.reserve(in.size() + in.size() / 4);
  for (size_t i = 0; i < in.size(); ++i) {
    out.push_back(in[i]);
    if (!isValueStart(in[i])) continue;
    size_t j = i + 1;
    bool hasFlags = j < in.size() && in[j].code == 93;
    int64_t flags = hasFlags ? in[j].integer : 0;
    if (hasFlags) ++j;
    if (j >= in.size() || in[j].code != 90) continue;  // not a value after all: left as it is
    int64_t type = in[j].integer;
    size_t data = j + 1, end = data;  // the data groups of the type
    // One group of `code` (after any of `before`), as the value's groups give them.
    auto take = [&](int code, int before = -1) {
      while (end < in.size() && in[end].code == before) ++end;
      if (end < in.size() && in[end].code == code) ++end;
    };
    if (!(flags & 1)) {
      switch (type) {
        case 0: case 1: take(91); break;
        case 2: take(140); break;
        case 4: take(1, 2); break;
        case 16: case 32:
          if (end < in.size() && in[end].code == 11) take(11);
          else take(92), take(310);
          break;
        case 8: case 512: take(92); take(310); break;
        case 64: take(330); break;
        default: break;
      }
    }
    size_t tail = end;
    if (hasFlags) take(94), take(300), take(302), take(304);
    if (r2007) {
      out.push_back(group(93, flags));
      out.insert(out.end(), in.begin() + long(j), in.begin() + long(tail));
      if (hasFlags) {
        out.insert(out.end(), in.begin() + long(tail), in.begin() + long(end));
      } else {
        out.push_back(group(94));
        out.push_back(group(300));
        out.push_back(group(302));
        out.push_back(group(304, 0, "ACVALUE_END"));
      }
    } else {
      out.push_back(in[j]);
      if (!(flags & 1)) {
        out.insert(out.end(), in.begin() + long(data), in.begin() + long(tail));
      } else {
        switch (type) {
          case 0: case 1: out.push_back(group(91)); break;
          case 2: out.push_back(group(140)); break;
          case 4: out.push_back(group(1)); break;
          case 16: case 32: out.push_back(group(11)); break;
          case 8: {  // an unset date, as AutoCAD gives it
            out.push_back(group(92, 8));
            out.push_back(group(310, 0, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"));
            break;
          }
          case 512: out.push_back(group(92)); out.push_back(group(310)); break;
          case 64: out.push_back(group(330)); break;
          default: break;
        }
      }
    }
    i = end - 1;
  }
  return out;
}

// TABLECONTENT, its values put in the form of the version written.
inline void writeTableContent(DwgObjectFieldWriter& io, DwgBitWriter& handles, const OdDxfGroupList& groups) {
  bool r2007 = io.atLeast(V::R2007);
  bool inR2007Form = std::any_of(groups.begin(), groups.end(),
                                 [](const OdDxfGroup& g) { return g.code == 304 && g.text == "ACVALUE_END"; });
  if (inR2007Form == r2007) {
    DwgGroupWriter w(io, handles, groups);
    return tableContentFields(w);
  }
  OdDxfGroupList converted = tableValuesInForm(groups, r2007);
  DwgGroupWriter w(io, handles, converted);
  tableContentFields(w);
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
