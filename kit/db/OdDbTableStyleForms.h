// The two forms a table style's groups come in. Styles until R2007 hold their data, title and
// header rows (as DXF gives every table style); later ones hold cell styles, given as DXF gives
// them in a cell style map (each part between its markers: "CELLSTYLE", "TABLEFORMAT_BEGIN",
// ... "CELLSTYLE_END"). Each form is made from the other for the files that hold the other:
// what one form has and the other has not takes the values AutoCAD gives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "OdResBuf.h"

namespace tablestyle {

// Whether a table style's groups are in the cell style form.
inline bool inCellStyles(const OdDxfGroupList& groups) {
  for (const OdDxfGroup& g : groups)
    if (g.code == 300 && g.text == "CELLSTYLE") return true;
  return false;
}

// What the two forms of a table style share, by cell style: data, title and header (the
// rows of the older form), and the table's own.
struct TableCellStyle {
  int64_t textStyle = 0;  // handle
  std::string textStyleName;
  double height = 0.18;
  int64_t alignment = 1, color = 0, background = 257;  // 257: no fill
  int64_t dataType = 512, unitType = 0;
  std::string format;
  double margins[6] = {0.06, 0.06, 0.06, 0.06, 0.18, 0.18};
  // Borders by edge: top, right, bottom, left, inside vertical, inside horizontal (the bits
  // of the edge flags in turn).
  int64_t borderColor[6] = {0, 0, 0, 0, 0, 0}, borderWeight[6] = {-2, -2, -2, -2, -2, -2};
  bool borderVisible[6] = {true, true, true, true, true, true};
};
struct TableStyleView {
  std::string name;
  int64_t flow = 0, flags = 0;
  bool titleSuppressed = false, headerSuppressed = false;
  TableCellStyle table, rows[3];  // rows: data, title, header
};

// The edge of each border of the older form (top, horizontal inside, bottom, left, vertical
// inside, right), as an index into the edges above.
inline constexpr int kRowBorderEdge[6] = {0, 5, 2, 3, 4, 1};

inline OdDxfGroup group(int code, int64_t v) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.integer = v;
  return g;
}
inline OdDxfGroup group(int code, double v) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.xyz[0] = v;
  return g;
}
inline OdDxfGroup group(int code, std::string v) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.text = std::move(v);
  return g;
}

// The rows of the older form.
inline TableStyleView fromRows(const OdDxfGroupList& groups) {
  TableStyleView v;
  std::unordered_map<int, int> seen;
  int row = -1;
  int64_t fill[3] = {7, 7, 7};
  bool filled[3] = {false, false, false};
  bool versioned = std::count_if(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 280; }) > 1;
  for (const OdDxfGroup& g : groups) {
    int n = seen[g.code]++;
    if (g.code == 7) ++row;
    TableCellStyle* r = row >= 0 && row < 3 ? &v.rows[row] : nullptr;
    switch (g.code) {
      case 3: v.name = g.text; break;
      case 70: v.flow = g.integer; break;
      case 71: v.flags = g.integer; break;
      case 40: v.table.margins[1] = g.xyz[0]; break;
      case 41: v.table.margins[0] = g.xyz[0]; break;
      case 280: if (n == (versioned ? 1 : 0)) v.titleSuppressed = g.integer != 0; break;
      case 281: v.headerSuppressed = g.integer != 0; break;
      default: break;
    }
    if (!r) continue;
    switch (g.code) {
      case 7: r->textStyle = g.integer; r->textStyleName = g.text; break;
      case 140: r->height = g.xyz[0]; break;
      case 170: r->alignment = g.integer; break;
      case 62: r->color = g.integer; break;
      case 63: fill[row] = g.integer; break;
      case 283: filled[row] = g.integer != 0; break;
      case 90: r->dataType = g.integer; break;
      case 91: r->unitType = g.integer; break;
      case 1: r->format = g.text; break;
      default:
        if (g.code >= 274 && g.code <= 279) r->borderWeight[kRowBorderEdge[g.code - 274]] = g.integer;
        else if (g.code >= 284 && g.code <= 289) r->borderVisible[kRowBorderEdge[g.code - 284]] = g.integer != 0;
        else if (g.code >= 64 && g.code <= 69) r->borderColor[kRowBorderEdge[g.code - 64]] = g.integer;
        break;
    }
  }
  for (int i = 0; i < 3; ++i) {
    v.rows[i].background = filled[i] ? fill[i] : 257;
    for (int m = 0; m < 4; ++m) v.rows[i].margins[m] = v.table.margins[m];
  }
  return v;
}

// The cell styles of the later form, by their markers.
inline TableStyleView fromCellStyles(const OdDxfGroupList& groups) {
  TableStyleView v;
  enum Part { kTop, kContent, kMargin, kGrid, kTail } part = kTop;
  TableCellStyle cell;
  int edge = -1, margin = 0;
  bool any = false;
  for (const OdDxfGroup& g : groups) {
    if (!any) {
      if (g.code == 3) v.name = g.text;
      else if (g.code == 70) v.flow = g.integer;
    }
    if (g.code == 300 && part == kTop && g.text == "CELLSTYLE") {
      cell = TableCellStyle();
      any = true;
      edge = -1;
      margin = 0;
      continue;
    }
    if (g.code == 300 && part == kTop && g.text == "CONTENTFORMAT") { part = kContent; continue; }
    if (g.code == 301 && part == kTop) { part = kMargin; continue; }
    if (g.code == 302 && part == kTop) { part = kGrid; continue; }
    if (g.code == 309) {
      if (g.text == "TABLEFORMAT_END") part = kTail;
      else if (g.text == "CELLSTYLE_END") part = kTop;
      else if (part != kTail) part = kTop;
      continue;
    }
    if (g.code == 1 || !any) continue;
    switch (part) {
      case kTop:
        if (g.code == 62) cell.background = g.integer;
        else if (g.code == 95) {
          edge = -1;
          for (int i = 0; i < 6; ++i)
            if (g.integer == (int64_t(1) << i)) edge = i;
        }
        break;
      case kContent:
        switch (g.code) {
          case 92: cell.dataType = g.integer; break;
          case 93: cell.unitType = g.integer; break;
          case 300: cell.format = g.text; break;
          case 94: cell.alignment = g.integer; break;
          case 62: cell.color = g.integer; break;
          case 340: cell.textStyle = g.integer; break;
          case 144: cell.height = g.xyz[0]; break;
          default: break;
        }
        break;
      case kMargin:
        if (g.code == 40 && margin < 6) cell.margins[margin++] = g.xyz[0];
        break;
      case kGrid:
        if (edge < 0) break;
        if (g.code == 62) cell.borderColor[edge] = g.integer;
        else if (g.code == 92) cell.borderWeight[edge] = g.integer;
        else if (g.code == 93) cell.borderVisible[edge] = g.integer == 0;
        break;
      case kTail:
        if (g.code == 90) {
          if (g.integer == 3) v.rows[0] = cell;
          else if (g.integer == 1) v.rows[1] = cell;
          else if (g.integer == 2) v.rows[2] = cell;
          else if (g.integer == 4) v.table = cell;
        }
        break;
    }
  }
  return v;
}

inline OdDxfGroupList rows(const TableStyleView& v) {
  OdDxfGroupList g;
  g.push_back(group(280, int64_t(0)));
  g.push_back(group(3, v.name));
  g.push_back(group(70, v.flow));
  g.push_back(group(71, v.flags));
  g.push_back(group(40, v.table.margins[1]));
  g.push_back(group(41, v.table.margins[0]));
  g.push_back(group(280, int64_t(v.titleSuppressed)));
  g.push_back(group(281, int64_t(v.headerSuppressed)));
  for (const TableCellStyle& r : v.rows) {
    OdDxfGroup style = group(7, r.textStyleName);
    style.integer = r.textStyle;
    g.push_back(style);
    g.push_back(group(140, r.height));
    g.push_back(group(170, r.alignment));
    g.push_back(group(62, r.color));
    g.push_back(group(63, r.background == 257 ? int64_t(7) : r.background));
    g.push_back(group(283, int64_t(r.background != 257)));
    // In DXF's order: the data type and format before the borders.
    g.push_back(group(90, r.dataType));
    g.push_back(group(91, r.unitType));
    g.push_back(group(1, r.format));
    for (int b = 0; b < 6; ++b) {
      int e = kRowBorderEdge[b];
      g.push_back(group(274 + b, r.borderWeight[e]));
      g.push_back(group(284 + b, int64_t(r.borderVisible[e])));
      g.push_back(group(64 + b, r.borderColor[e]));
    }
  }
  return g;
}

// One cell style in the order cellStyleFields takes its groups. The table's own has no
// borders; the title's cells are merged across the table.
inline void appendCellStyle(OdDxfGroupList& g, const TableCellStyle& c, int64_t id, const char* name) {
  auto mark = [&](int code, const char* text) { g.push_back(group(code, std::string(text))); };
  mark(300, "CELLSTYLE");
  mark(1, "TABLEFORMAT_BEGIN");
  g.push_back(group(90, int64_t(5)));
  g.push_back(group(170, int64_t(1)));
  g.push_back(group(91, int64_t(0)));
  g.push_back(group(92, int64_t(id == 1 ? 0x8000 : 0)));
  g.push_back(group(62, c.background));
  g.push_back(group(93, int64_t(1)));
  mark(300, "CONTENTFORMAT");
  mark(1, "CONTENTFORMAT_BEGIN");
  g.push_back(group(90, int64_t(0)));
  g.push_back(group(91, int64_t(0)));
  g.push_back(group(92, c.dataType));
  g.push_back(group(93, c.unitType));
  g.push_back(group(300, c.format));
  g.push_back(group(40, 0.0));
  g.push_back(group(140, 1.0));
  g.push_back(group(94, c.alignment));
  g.push_back(group(62, c.color));
  g.push_back(group(340, c.textStyle));
  g.push_back(group(144, c.height));
  mark(309, "CONTENTFORMAT_END");
  g.push_back(group(171, int64_t(1)));
  mark(301, "MARGIN");
  mark(1, "CELLMARGIN_BEGIN");
  for (double m : c.margins) g.push_back(group(40, m));
  mark(309, "CELLMARGIN_END");
  bool borders = id != 4;
  g.push_back(group(94, int64_t(borders ? 6 : 0)));
  for (int e = 0; borders && e < 6; ++e) {
    g.push_back(group(95, int64_t(1) << e));
    mark(302, "GRIDFORMAT");
    mark(1, "GRIDFORMAT_BEGIN");
    g.push_back(group(90, int64_t(0)));
    g.push_back(group(91, int64_t(1)));
    g.push_back(group(62, c.borderColor[e]));
    g.push_back(group(92, c.borderWeight[e]));
    g.push_back(group(340, int64_t(0)));
    g.push_back(group(93, int64_t(!c.borderVisible[e])));
    g.push_back(group(40, 0.045));
    mark(309, "GRIDFORMAT_END");
  }
  mark(309, "TABLEFORMAT_END");
  mark(1, "CELLSTYLE_BEGIN");
  g.push_back(group(90, id));
  g.push_back(group(91, int64_t(id == 3 ? 2 : 1)));
  g.push_back(group(300, std::string(name)));
  mark(309, "CELLSTYLE_END");
}

// The later form, with the flags (the next custom cell style's id) every corpus style has.
inline OdDxfGroupList cellStyles(const TableStyleView& v) {
  OdDxfGroupList g;
  g.push_back(group(280, int64_t(0)));
  g.push_back(group(3, v.name));
  g.push_back(group(70, v.flow));
  g.push_back(group(71, int64_t(101)));
  g.push_back(group(360, int64_t(0)));
  appendCellStyle(g, v.table, 4, "Table");
  g.push_back(group(92, int64_t(3)));
  const std::pair<int, const char*> kRows[] = {{1, "_TITLE"}, {2, "_HEADER"}, {0, "_DATA"}};
  for (const auto& [row, name] : kRows) {
    int64_t id = row == 0 ? 3 : row;
    g.push_back(group(93, id));
    appendCellStyle(g, v.rows[row], id, name);
  }
  return g;
}

}  // namespace tablestyle
