/*
 * Turns path points, arcs, page lists and text contents into SVG text. A PathTextFrame carries the
 * page corner, tolerances and digits: x is measured from minX and y down from maxY, which turns
 * the drawing's upward y into SVG's downward y. Path functions that take a frame return the number
 * of coordinates written; the overloads that take a TRANS_BASE2 build the frame, call them and add
 * that number to m_coordinateCount. Names and text contents pass through several escapes whose
 * order matters, because each one must leave the result of the one before intact.
 */
#include "SvgShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FormatCodes.h"
#include "JobTables.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

// These const pointers have external linkage only because SvgShapes.h declares them extern first;
// without that include they would be local to this unit.
const char* const kXLinkNamespace = "http://www.w3.org/1999/xlink";
const char* const kSvgNamespace = "http://www.w3.org/2000/svg";
const char* const kMakerNamespace = "http://www.brenvik-software.com/sylmora/smjs";

void writeCommand(std::ostream& out, char command, const char* first, const char* second) {
  // A plan's paths are millions of such commands, and every separate insertion pays the stream's
  // checks again. The texts come from the coordinate buffers, which hold less than 50 characters.
  constexpr size_t kText = 50;
  // Room for the command letter, the comma and two texts. strnlen stops at kText, so a longer text
  // is cut instead of running past the buffer; no terminator is stored, as write() gets the
  // length.
  char text[2 * kText + 2];
  size_t n = 0;
  text[n++] = command;
  size_t k = strnlen(first, kText);
  std::memcpy(text + n, first, k);
  n += k;
  if (second) {
    text[n++] = ',';
    k = strnlen(second, kText);
    std::memcpy(text + n, second, k);
    n += k;
  }
  out.write(text, std::streamsize(n));
}

// Copies the values as they stand, so a later change of the translator's extents, tolerance or
// precision does not reach a frame already made.
PathTextFrame pathTextFrameOf(const TRANS_BASE2& t) {
  PathTextFrame f;
  f.minX = t.m_extentsBox.minCorner.x;
  f.maxY = t.m_extentsBox.maxCorner.y;
  f.tolerance = t.m_tolerance;
  f.precision = t.m_precision;
  return f;
}

size_t writePathStep(std::ostream& out, const PathTextFrame& f, double dx, double dy, double x, double y,
                     bool inclusive) {
  const double tol = f.tolerance;
  // The two forms differ only at the limit: with a tolerance of 0 and dy of 0, the inclusive test
  // finds the side flat and writes "h", while the strict one fails and the step goes out as "l".
  const bool flatY = inclusive ? std::fabs(dy) <= tol : std::fabs(dy) < tol;
  const bool flatX = inclusive ? std::fabs(dx) <= tol : std::fabs(dx) < tol;
  // One buffer per axis, since both texts must exist together when a two-coordinate command is
  // written.
  char xText[50], yText[50];
  auto X = [&](double v) { return TRANS_BASE2::CoordinateText(v, f.precision, xText); };
  auto Y = [&](double v) { return TRANS_BASE2::CoordinateText(v, f.precision, yText); };
  // Tested before flatX, so a step with both sides flat still writes a horizontal command; a
  // caller that wants such steps left out must drop them first, as appendPathPointText does.
  if (flatY) {
    if (std::fabs(dx) < 100) writeCommand(out, 'h', X(dx));
    else writeCommand(out, 'H', X(x - f.minX));
    return 1;
  }
  if (flatX) {
    if (std::fabs(dy) < 100) writeCommand(out, 'v', Y(-dy));
    else writeCommand(out, 'V', Y(f.maxY - y));
    return 1;
  }
  // The x text is made before the y text, as the stream insertions did.
  if (std::fabs(dx) < 100 && std::fabs(dy) < 100) {
    const char* tx = X(dx);
    writeCommand(out, 'l', tx, Y(-dy));
  } else {
    const char* tx = X(x - f.minX);
    writeCommand(out, 'L', tx, Y(f.maxY - y));
  }
  return 2;
}

void writePathStep(std::ostream& out, TRANS_BASE2& t, double dx, double dy, double x, double y, bool inclusive) {
  t.m_coordinateCount += writePathStep(out, pathTextFrameOf(t), dx, dy, x, y, inclusive);
}

namespace {

// The string counterpart of writeCommand; it appends each text up to its terminator, with no
// length limit of its own.
void appendCommand(std::string& out, char command, const char* first, const char* second = nullptr) {
  out.push_back(command);
  out.append(first);
  if (second) {
    out.push_back(',');
    out.append(second);
  }
}

}  // namespace

// Merges runs, then writes each step from anchor, the last point written. With runTolerance 0, the
// points (0,0) (10,0) (20,0) (30,0) (30,5) give M, one h of 30 and one v of -5, so 4 coordinates
// are counted.
size_t appendPathPointText(std::string& out, const std::vector<PointXY>& p, const PathTextFrame& f, BoxRecord* box) {
  if (p.empty()) return 0;
  char xText[50], yText[50];
  size_t count = 0;
  auto X = [&](double v) {
    ++count;
    return TRANS_BASE2::CoordinateText(v, f.precision, xText);
  };
  auto Y = [&](double v) {
    ++count;
    return TRANS_BASE2::CoordinateText(v, f.precision, yText);
  };
  const double tol = f.tolerance;
  PointXY anchor = p[0];
  const char* mx = X(anchor.x - f.minX);
  appendCommand(out, 'M', mx, Y(f.maxY - anchor.y));
  if (box) box->AddPoint(anchor.x, anchor.y);
  for (size_t k = 1; k < p.size(); ++k) {
    size_t g = k;
    if (box) box->AddPoint(p[g].x, p[g].y);
    double dx = p[g].x - anchor.x, dy = p[g].y - anchor.y;
    size_t h = g, n = g + 1;
    while (n < p.size()) {
      const double sx = p[n].x - p[h].x, sy = p[n].y - p[h].y;
      // Each following step is compared with the first step of the run, not with its neighbour, so
      // slow drift cannot stretch a run. The run ends at h, the last point that still matched.
      if (std::fabs(sx - dx) > f.runTolerance || std::fabs(sy - dy) > f.runTolerance) {
        dx = p[h].x - anchor.x;
        dy = p[h].y - anchor.y;
        g = h;
        break;
      }
      ++n;
      // When the points run out, h stays one short of the last point, which then gets a step of
      // its own: three points 10 apart in x give two steps of 10.
      if (n < p.size()) {
        ++h;
      } else {
        dx = p[h].x - anchor.x;
        dy = p[h].y - anchor.y;
        g = h;
        break;
      }
    }
    // Moves the loop to the end of the run, so its inner points are not visited again.
    k = g;
    // The anchor stays put when a step is dropped, so small steps add up: at tolerance 15, a move
    // of 10 is skipped and the next 10 is written as 20.
    if (!(std::fabs(dx) > tol || std::fabs(dy) > tol)) continue;
    const double x = p[g].x, y = p[g].y;
    // The step of writePathStep, inclusive: a side up to and with the tolerance is flat.
    if (std::fabs(dy) <= tol) {
      if (std::fabs(dx) < 100) appendCommand(out, 'h', X(dx));
      else appendCommand(out, 'H', X(x - f.minX));
    } else if (std::fabs(dx) <= tol) {
      if (std::fabs(dy) < 100) appendCommand(out, 'v', Y(-dy));
      else appendCommand(out, 'V', Y(f.maxY - y));
    } else if (std::fabs(dx) < 100 && std::fabs(dy) < 100) {
      const char* tx = X(dx);
      appendCommand(out, 'l', tx, Y(-dy));
    } else {
      const char* tx = X(x - f.minX);
      appendCommand(out, 'L', tx, Y(f.maxY - y));
    }
    anchor = p[g];
  }
  return count;
}

double arcSweepDegrees(double startAngle, double endAngle) {
  // fmod keeps the sign of the difference: 350 to 10 gives -340, then 20. Equal angles, or angles
  // whole turns apart, give 0 and so become 360.
  double sweep = std::fmod(endAngle - startAngle, 360.0);
  if (sweep <= 0) sweep += 360.0;
  return sweep;
}

size_t writeArcPath(std::ostream& out, const PathTextFrame& f, const ArcRecord& r) {
  char xText[50], yText[50];
  size_t count = 0;
  auto X = [&](double x) {
    ++count;
    return TRANS_BASE2::CoordinateText(x - f.minX, f.precision, xText);
  };
  auto Y = [&](double y) {
    ++count;
    return TRANS_BASE2::CoordinateText(f.maxY - y, f.precision, yText);
  };
  double sx, sy, ex, ey;
  pointOnCircle(r.centre.x, r.centre.y, r.radius, r.startAngle, sx, sy);
  pointOnCircle(r.centre.x, r.centre.y, r.radius, r.endAngle, ex, ey);
  const double sweep = arcSweepDegrees(r.startAngle, r.endAngle);
  out << "M" << X(sx) << "," << Y(sy);
  // arcSweepDegrees returns 360 just when the ends meet, so the turn is split at the point
  // opposite the start.
  if (sweep >= 360.0) {
    double mx, my;
    pointOnCircle(r.centre.x, r.centre.y, r.radius, r.startAngle + 180.0, mx, my);
    out << "A " << r.radius << " " << r.radius << " 0 0 0 " << X(mx) << " " << Y(my);
    out << "A " << r.radius << " " << r.radius << " 0 0 0 " << X(ex) << " " << Y(ey);
  } else {
    // The large-arc flag is 1 above 180 degrees: 10 to 350 sweeps 340 and sets it, 350 to 10
    // sweeps 20 and does not. The sweep flag stays 0, which is counter-clockwise on screen once y
    // is flipped.
    out << "A " << r.radius << " " << r.radius << " 0 " << (sweep > 180 ? 1 : 0) << " 0 " << X(ex) << " " << Y(ey);
  }
  return count;
}

void writeArcPath(std::ostream& out, TRANS_BASE2& t, const ArcRecord& r) {
  t.m_coordinateCount += writeArcPath(out, pathTextFrameOf(t), r);
}

std::vector<double> ellipseWidthsToWrite(const std::vector<EllipseRecord>& records, double opacity) {
  std::vector<double> widths;
  // Widths are compared exactly, so 0.5, 0.25, 0.5 gives 0.5 and 0.25. A flagged record adds no
  // width at opacity 0.
  for (const EllipseRecord& r : records)
    if ((!r.flag || opacity != 0) && std::find(widths.begin(), widths.end(), r.width) == widths.end())
      widths.push_back(r.width);
  return widths;
}

// Must be the first output of a document, because an XML declaration is allowed only at its very
// start.
void writeSvgProlog(std::ostream& out) {
  out << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  out << "<!-- Generated by Quorvex " << g_VersionText << " from Brenvik Software -->\n";
  out << "<!-- Brenvik Software: https://www.brenvik-software.com  Sylmora viewer: "
         "https://www.brenvik-software.com/sylmora -->\n";
  out << "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.0//EN' \n";
  out << "'http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd'>\n";
}

int currentPageNumber(const TRANS_BASE2& t, const ViewRecord& view, const OdString& outputFileName) {
  if (t.GetInputType() == kFormatPdf) return t.GetPageNumber();
  // The lookup's result is an index from 0; a result of -1 makes current 0, which leads to the
  // search by file and finally to page 1.
  int current = 1 + t.FindPageByName(escapeUnicode(view.name, OdString(L"\\u")));
  if (current == 0) {
    int dot = outputFileName.reverseFind(L'.');
    OdString cut = dot >= 0 ? outputFileName.left(dot) : outputFileName;
    current = 1 + t.FindPageByFile(cut);
  }
  return current == 0 ? 1 : current;
}

void writeMultiPageList(std::ostream& out, const TRANS_BASE2& t, int currentPage, const std::string& idSuffix) {
  const int count = t.GetPageCount();
  out << "<text id=\"sylmora_multiPages" << (t.GetPostfix() ? idSuffix : std::string()) << "\">\n";
  out << "{ \"multiPages\": " << count << ", \n";
  out << "                   \"currentPage\":" << currentPage << ",\n";
  out << "                   \"pages\" : [\n";
  for (int i = 0; i < count; ++i) {
    std::string file = escapeUnicode(t.GetPageFile(i), OdString(L"\\u"));
    std::string name = escapeUnicode(t.GetPageName(i), OdString(L"\\u"));
    for (std::string* text : {&file, &name}) {
      // The second replacement undoes the doubling for names already escaped: both "A&B" and
      // "A&amp;B" end as "A&amp;B".
      replaceAll(*text, "&", "&amp;");
      replaceAll(*text, "&amp;amp;", "&amp;");
      // JSON string first, then the element text it stands in.
      *text = svgText(jsonString(*text));
    }
    out << "                        { \"fileName\":\"" << file << "\", \"pageName\":\"" << name << "\"}";
    // JSON allows no comma after the last element.
    if (i + 1 < count) out << ",";
    out << "\n";
  }
  out << "                   ]\n";
  out << "}\n";
  out << "</text>\n";
}

std::string textContentMarkup(const OdString& text) {
  std::wstring w = text.wstr();
  auto replace = [&w](const std::wstring& from, const std::wstring& to) {
    // The search resumes after the inserted text; otherwise the "&" of a new "&amp;" would be
    // found again without end.
    for (size_t at = 0; (at = w.find(from, at)) != std::wstring::npos; at += to.size()) w.replace(at, from.size(), to);
  };
  // The ampersand goes first, so that those of "&lt;" and "&gt;" added next are not escaped again.
  replace(L"&", L"&amp;");
  replace(L"<", L"&lt;");
  replace(L">", L"&gt;");
  replace(L"\\\\", L"\\");
  replace(L"\\(", L"(");
  // Tabs and line breaks are replaced too, since the test covers every code up to 31.
  for (wchar_t& c : w)
    if (c <= 31) c = L'_';
  // Character references are made last, after the ampersand replacement that would have broken
  // them; svgText leaves references and predefined entities as they are.
  return svgText(escapeUnicode(OdString(w), OdString(L"&#x"), OdString(L";")));
}
