// The element writers of the simple SVG: fills, texts, images, circles and ellipses, lines,
// arcs, points and paths. They write into the colour group that OutputColorGroup opened.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "Base64.h"
#include "DRAWSIMPLESVG.h"
#include "DRAWSVG.h"
#include "FileUtils.h"
#include "Log.h"
#include "SharedRecords.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "SvgShapes.h"
#include "Unicode.h"

namespace {
// Both flags live as long as the process and are never cleared here, so a repeated failure prints
// its message once, whichever page or writer object meets it.
bool g_FillErrorShown = false;
bool g_PathErrorShown = false;

// The whole degrees of a rotate transform, truncated towards zero; a broken angle is 0.
long wholeDegrees(double value) {
  // Converting NaN, infinity or a value beyond the range of long is undefined in C++, so this test
  // has to precede the cast. The bound of 1e9 fits even a 32-bit long. 359.7 gives 359 and -0.5
  // gives 0.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return 0;
  return long(value);
}

std::string lower(std::string text) {
  toLower(text);
  return text;
}
}  // namespace

// Each call uses up a number, so an element writer calls it exactly once per element. Calling it
// twice to get the same id yields two different ones.
std::string DRAWSIMPLESVG::Id() { return "sm_" + m_postfixText + std::to_string(++m_elementCounter); }
std::string DRAWSIMPLESVG::X(double x) { return p2x(x - m_extentsBox.minCorner.x); }
// SVG's y axis points down while the drawing's points up, so the distance is measured from the top
// edge: with maxCorner.y at 100, a y of 30 becomes 70 before formatting.
std::string DRAWSIMPLESVG::Y(double y) { return p2y(m_extentsBox.maxCorner.y - y); }

// A dotted line type gets the fixed width 0.2 and its own width is ignored. The continuous flag is
// tested first, so a continuous record never takes this branch, whatever its line type name.
double DRAWSIMPLESVG::StrokeWidthOf(const PrimitiveRecord& r) {
  if (!r.continuous && isDotLineType(r.lineTypeName)) return 0.2;
  return LineweightToWidth(r.width, r.space, r.fixedWidth);
}

void DRAWSIMPLESVG::WriteDashArray(const PrimitiveRecord& r) {
  // The line, arc and path writers name the line type's class only when the scale is exactly 1.
  // This test is the counterpart: a scaled record carries its dashes inline, multiplied by the
  // record's, the drawing's and the file's scale.
  if (r.continuous || r.lineTypeScale == 1) return;
  std::string dashes;
  if (GetDashArray(r.lineTypeName, dashes, r.lineTypeScale * GetLineTypeScale() * g_LineStyleScale))
    S() << "stroke-dasharray=\"" << dashes << "\" ";
}

void DRAWSIMPLESVG::WriteStep(double dx, double dy, double x, double y) { writePathStep(S(), *this, dx, dy, x, y, false); }

// ---- Fills ---------------------------------------------------------------------------------------

bool DRAWSIMPLESVG::OutputFill(const std::vector<PathRecord>& fills, double) {
  // Every step of a fill is written, as "l" or "L".
  m_tolerance = 0;
  bool result = false;
  try {
    for (const PathRecord& f : fills) {
      const std::vector<PointXY>& p = f.points;
      if (p.size() < 2) continue;
      // Degenerate triangles are dropped before an id is drawn, so they leave no gap in the
      // numbering.
      if (p.size() == 3 && TriangleArea(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) < 0.01) continue;
      // The quadrilateral is split along the diagonal from p[0] to p[2], and it is dropped only if
      // both halves fall below the limit. One flat half is not enough. Outlines with five or more
      // points are not tested.
      if (p.size() == 4 && TriangleArea(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) < 0.01 &&
          TriangleArea(p[0].x, p[0].y, p[2].x, p[2].y, p[3].x, p[3].y) < 0.01)
        continue;
      // No colour or class is written on the element, so it inherits its look from the enclosing
      // group.
      S() << "<path id=\"" << Id() << "\" d=\"M" << X(p[0].x) << "," << Y(p[0].y);
      for (size_t i = 1; i < p.size(); ++i) WriteStep(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y, p[i].x, p[i].y);
      S() << " Z \"/>\n";
      result = true;
    }
  } catch (const std::exception&) {
    if (!g_FillErrorShown) printMessage("Error in OutputFill");
    g_FillErrorShown = true;
  }
  // This sits after the catch so that it also runs when a fill failed. OutputLines and OutputPath
  // compare against m_tolerance, and with 0 left in place they would stop dropping tiny steps.
  m_tolerance = 0.001;
  return result;
}

// ---- Texts ---------------------------------------------------------------------------------------

bool DRAWSIMPLESVG::OutputTextFonts(std::vector<FontRecord> fonts, const std::string& blockHandle) {
  // The list is the function's own copy, so marks set here do not reach the caller.
  for (FontRecord& f : fonts) f.written = 0;
  const std::string defaultFont = lower(GetDefaultFont().str());
  bool familyOpen = false, result = false;
  std::string previous;
  for (FontRecord& f : fonts) {
    if (f.written || f.texts.empty()) {
      f.written = 1;
      continue;
    }
    // A family group stays open while consecutive records share the font name. Order therefore
    // matters: names A, A, B, A open three groups. The previous group must be closed before the
    // next begins.
    if (!familyOpen || f.fontName != previous) {
      if (familyOpen) S() << "</g>\n";
      std::string family = lower(f.fontName.empty() ? GetDefaultFont().str() : f.fontName);
      const std::string file = lower(f.fontFile);
      // Reduces a path to a bare name: "C:/Fonts/Arial.ttf", already lowercased, loses its
      // extension and then its folders, which leaves "arial".
      const size_t ttf = family.find(".ttf");
      if (ttf != std::string::npos) family.erase(ttf);
      const size_t slash = family.find_last_of("/\\");
      if (slash != std::string::npos) family.erase(0, slash + 1);
      // Picks the fallbacks by name: "romans" becomes "romans, times, serif" and "arial" becomes
      // "arial, helvetica, sans-serif". A name containing "simplex", or one equal to the font
      // file, is replaced altogether by generic families.
      if (family == file) family = " helvetica, sans-serif";
      else if (family.find("roman") != std::string::npos) family += ", times, serif";
      else if (family.find("simplex") == std::string::npos) family += ", helvetica, sans-serif";
      else family = " arial, helvetica, sans-serif";
      // The prefix must be worked out before the default font is put in front, since it looks at
      // how the family starts. With family "arial, ...", file "arialbd" and default "txt" the list
      // is "arialbd, txt,arial, ...". An empty file name matches any start and adds nothing.
      const std::string prefix = (family.rfind(file, 0) != 0 && file != defaultFont) ? file + ", " : std::string();
      if (family.rfind(defaultFont, 0) != 0) family = defaultFont + "," + family;
      S() << "<g style=\"font-family: " << cssFontFamily(prefix + family) << "\" stroke=\"none\" fill=\"" << m_colorText
          << "\">\n";
      familyOpen = true;
      previous = f.fontName;
    }
    S() << "<g font-size=\"" << 0.9 * f.size << "\" stroke=\"none\" fill=\"" << m_colorText << "\">\n";
    OutputText(f.texts, blockHandle, f.size < 1.5);
    S() << "</g>\n";
    f.written = 1;
    result = true;
  }
  if (familyOpen) S() << "</g>\n";
  return result;
}

bool DRAWSIMPLESVG::OutputText(const std::vector<TextRecord>& texts, const std::string&, bool) {
  bool result = false;
  for (const TextRecord& t : texts) {
    const double x = t.position.x, y = t.position.y;
    S() << "<text id=\"" << Id() << "\" x=\"" << X(x) << "\" y=\"" << Y(y) << "\" ";
    // A width factor of 0.9 is the neutral one and needs no transform; 1.8 gives a horizontal
    // scale of 2. The finer thresholds below can still leave the list empty, and then no attribute
    // is written.
    if (t.angle != 0 || t.widthFactor != 0.9) {
      std::string parts;
      // The flipped y axis reverses the sense of rotation, hence 360 minus the angle: 30 degrees
      // is written as 330, turning about the text's own position.
      if (std::fabs(t.angle) > 0.01)
        parts += "rotate(" + std::to_string(wholeDegrees(360 - t.angle)) + " " + X(x) + " " + Y(y) + ") ";
      if (std::fabs(t.widthFactor - 0.9) > 0.01) {
        std::ostringstream scale;
        // Takes over the output stream's precision and number flags, so the factor is formatted
        // like the numbers written directly to the file.
        scale.copyfmt(S());
        scale << t.widthFactor / 0.9;
        // SVG applies a transform list from right to left: the last translate brings the text's x
        // to 0, the scale stretches it there, and this one moves it back. Without the pair, the
        // scale would also shift the text sideways. The vertical shifts are opposite, as y is not
        // scaled.
        parts += "translate(" + X(x) + " " + std::string(p2y(y - m_extentsBox.maxCorner.y)) + ") ";
        parts += "scale(" + scale.str() + " 1) ";
        parts += "translate(" + std::string(p2x(m_extentsBox.minCorner.x - x)) + " " + Y(y) + ") ";
      }
      if (!parts.empty()) S() << "transform=\"" << parts << "\" ";
    }
    if (t.decoration == 1) S() << "text-decoration=\"underline\" ";
    else if (t.decoration == 2) S() << "text-decoration=\"line-through\" ";
    else if (t.decoration == 3) S() << "text-decoration=\"overline\" ";
    if (t.flags[1]) S() << "font-style=\"italic\" ";
    if (t.flags[0]) S() << "font-weight=\"bold\" ";
    if (!t.attributeTag.isEmpty()) {
      // The smjs prefix has to be bound to a namespace on an enclosing element, or XML parsers
      // reject the file. The hidden flag takes effect only for texts that have a tag.
      S() << " class=\"smjs_attribute\" smjs:tag='" << svgAttr(escapeUnicode(t.attributeTag, OdString(L"\\u"))) << "' ";
      if (t.hidden) S() << "style=\"visibility: hidden;\" ";
    }
    std::string content = textContentMarkup(t.text);
    // The comparison uses the finished markup, not the raw text. A match empties the content, but
    // the element is still written with its id and position.
    if (HasBlankAttributes() && equalsNoCase(content, GetBlankAttributes())) content.clear();
    S() << ">" << content;
    if (GetDoTooltips()) S() << "<title>" << content << "</title>";
    S() << "</text>\n";
    result = true;
  }
  return result;
}

// ---- Images --------------------------------------------------------------------------------------

void DRAWSIMPLESVG::OutputEmbeddedImages(const std::vector<ImageRecord>& images) {
  traceValue("OutputEmbeddedImages", int64_t(images.size()));
  const double minX = m_extentsBox.minCorner.x, maxY = m_extentsBox.maxCorner.y;
  for (const ImageRecord& r : images) {
    double radians = std::fabs(r.rotation) < 0.01 ? 0 : r.rotation;
    if (radians < 0) radians += 6.283185;
    const double degrees = radians * 57.29578;
    // Adding 0.99 before truncation rounds up, yet forgives an excess below 0.01: 30.2 becomes 31,
    // while 30.005 stays 30. The negative branch is reached only for rotations below minus one
    // full turn.
    const long a = degrees > 0 ? wholeDegrees(degrees + 0.99) : degrees < 0 ? wholeDegrees(degrees - 0.99) : 0;
    writeImageElement(*this, r, a, minX, maxY, ImageStyle{});
  }
}

// ---- Circles and ellipses ------------------------------------------------------------------------

bool DRAWSIMPLESVG::OutputEllipseGroups(std::vector<EllipseRecord> records, double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  bool result = false;
  // One pass per width among the records not yet written: every record is written once.
  for (double w : ellipseWidthsToWrite(records, opacity))
    if (OutputEllipses(records, w, opacity)) result = true;
  return result;
}

bool DRAWSIMPLESVG::OutputEllipses(std::vector<EllipseRecord>& records, double w, double o) {
  o = std::clamp(o, 0.0, 1.0);
  // Opacity 0 means no group of its own, so the closing tag at the end depends on the same test.
  if (o != 0) S() << "<g opacity=\"" << o << "\" fill=\"" << m_colorText << "\" >";
  bool result = false;
  for (EllipseRecord& r : records) {
    // The width is compared exactly, so w must be a value taken from the records themselves. With
    // a non-zero opacity, records already marked are written again.
    if (!((!r.flag || o != 0) && r.width == w)) continue;
    // Marked before the size test, so a record too small to draw also counts as handled.
    r.flag = 1;
    // An ellipse with equal radii is written as a circle, for which its rotation has no effect and
    // is left out.
    const bool circle = r.kind == kCircleKind || (r.kind == kEllipseKind && r.radius == r.yRadius);
    if (r.radius <= 0.25) continue;
    const std::string typeClass = r.continuous ? std::string() : svgAttr(GetLineTypeClass(r.lineTypeName));
    const std::string widthClass = r.width != 0 ? GetLineWeightClass(StrokeWidthOf(r)) : std::string();
    const char* text = r.drawableFlag ? " STxt" : "";
    if (circle) {
      S() << "<circle id=\"" << Id() << "\" ";
      if (!r.continuous && r.lineTypeScale == 1 && !typeClass.empty())
        S() << "class=\"" << typeClass << " " << text << (r.width != 0 ? " nZW" : (*text ? " ZW" : "ZW"));
      else
        S() << (r.width != 0 ? "class=\"nZW" : "class=\"ZW");
      if (r.width != 0) S() << " " << widthClass;
      S() << "\" ";
    } else {
      S() << "<ellipse id=\"" << Id() << "\" class=\"";
      if (!typeClass.empty()) S() << typeClass << " ";
      if (r.width != 0) S() << "nZW " << widthClass;
      else S() << "ZW";
      S() << text << "\" ";
    }
    WriteDashArray(r);
    if (r.filled) S() << "fill=\"" << m_colorText << "\" ";
    S() << "cx=\"" << X(r.centre.x) << "\" cy=\"" << Y(r.centre.y) << "\" ";
    if (circle) {
      S() << "r=\"" << r.radius << "\" />\n";
    } else {
      S() << "rx=\"" << r.radius << "\" ry=\"" << r.yRadius << "\" ";
      if (r.rotation != 0)
        S() << "transform=\"rotate(" << wholeDegrees(360 - r.rotation) << " " << X(r.centre.x) << " "
            << p2y(double(GetPaperHeight()) - r.centre.y - m_extentsBox.minCorner.y) << ")\"";
      S() << " />\n";
    }
    result = true;
  }
  if (o != 0) S() << "</g>\n";
  return result;
}

// ---- Lines and arcs ------------------------------------------------------------------------------

int DRAWSIMPLESVG::OutputLines(const std::vector<LineRecord>& lines) {
  double lastWidth = -1;
  OdString lastType;
  int32_t lastSpace = -1;
  double penX = 0, penY = 0;
  bool open = false;
  for (const LineRecord& r : lines) {
    const double dx = r.end.x - r.start.x, dy = r.end.y - r.start.y;
    // A line too short to see is skipped without moving the pen, so the next line is still
    // compared with the last point really written.
    if (std::fabs(dx) <= m_tolerance && std::fabs(dy) <= m_tolerance) continue;
    const bool fresh = !open || r.width != lastWidth || r.lineTypeName != lastType || r.space != lastSpace;
    if (fresh) {
      if (open) S() << "\" />\n";
      S() << "<path id=\"" << Id() << "\" class=\"";
      if (!r.continuous && r.lineTypeScale == 1) S() << svgAttr(GetLineTypeClass(r.lineTypeName)) << " ";
      if (r.drawableFlag) S() << " STxt ";
      if (r.width != 0) S() << "nZW " << GetLineWeightClass(StrokeWidthOf(r)) << "\" ";
      else S() << "ZW\" ";
      WriteDashArray(r);
      // The d attribute stays open across loop turns while further lines are appended. Any other
      // attribute must be written before this point.
      S() << "d=\"";
      open = true;
      lastWidth = r.width;
      lastType = r.lineTypeName;
      lastSpace = r.space;
    }
    // A line starting where the last one ended needs no new move: (0,0)-(10,0) followed by
    // (10,0)-(10,5) gives one M and two steps. A fresh path must begin with M, wherever the pen
    // was.
    if (fresh || std::fabs(r.start.x - penX) > m_tolerance || std::fabs(r.start.y - penY) > m_tolerance) {
      const std::string mx = X(r.start.x);
      writeCommand(S(), 'M', mx.c_str(), Y(r.start.y).c_str());
    }
    WriteStep(dx, dy, r.end.x, r.end.y);
    penX = r.end.x;
    penY = r.end.y;
  }
  if (open) S() << "\" />\n";
  return 0;
}

int DRAWSIMPLESVG::OutputArcs(const std::vector<ArcRecord>& arcs) {
  double lastWidth = -1;
  int32_t lastSpace = -1;
  bool open = false;
  for (const ArcRecord& r : arcs) {
    if (!open || r.width != lastWidth || r.space != lastSpace) {
      if (open) S() << "\" />";
      S() << "<path id=\"" << Id() << "\" ";
      const bool typeApplies = !r.continuous && r.lineTypeScale == 1;
      if (r.width == 0 || typeApplies) {
        S() << "class=\"";
        if (typeApplies) S() << " " << svgAttr(GetLineTypeClass(r.lineTypeName));
        if (r.width != 0) S() << " nZW " << GetLineWeightClass(StrokeWidthOf(r)) << "\" ";
        else S() << " ZW\" ";
      }
      WriteDashArray(r);
      S() << "d=\"";
      open = true;
      lastWidth = r.width;
      lastSpace = r.space;
    }
    // Successive arcs of equal width and space are appended to the same open d attribute, which is
    // closed when either changes or after the loop.
    writeArcPath(S(), *this, r);
  }
  if (open) S() << "\" />\n";
  return 0;
}

// ---- Points --------------------------------------------------------------------------------------

int DRAWSIMPLESVG::OutputPoints(const std::vector<PointXY>& points) {
  // Returning here avoids a path element with empty data.
  if (points.empty()) return 0;
  if (GetPointCircle()) {
    // A circle without a radius draws nothing: the points class of the style sheet gives it one.
    for (const PointXY& p : points)
      S() << "<circle id=\"" << Id() << "\" class=\"brvPoints\" cx=\"" << X(p.x) << "\" cy=\"" << Y(p.y) << "\" />\n";
    return 0;
  }
  const double w = GetMinLineWidth();
  S() << "<path id=\"" << Id() << "\" d=\"";
  // Each point becomes a short horizontal dash centred on it: with w at 0.2, a point at x 5 runs
  // from 4.9 to 5.1. All points share one element and one id.
  for (const PointXY& p : points) S() << "M" << X(p.x - w / 2) << "," << Y(p.y) << "h" << w;
  S() << "\" />\n";
  return 0;
}

// ---- Paths ---------------------------------------------------------------------------------------

int DRAWSIMPLESVG::OutputPath(const std::vector<PathRecord>& paths, bool) {
  int result = 0;
  double lastWidth = -1;
  int32_t lastSpace = -1;
  OdString lastType;
  bool open = false;
  try {
    for (const PathRecord& r : paths) {
      const std::vector<PointXY>& p = r.points;
      // Such records are passed over before the style comparison, so they do not interrupt a run
      // of equal records.
      if (p.size() < 2 || r.width < 0) continue;
      // A label or more than 999 points starts a new element even if the style is unchanged.
      const bool fresh = !open || r.width != lastWidth || r.space != lastSpace || r.lineTypeName != lastType ||
                         !r.label.empty() || p.size() > 999;
      if (fresh) {
        if (open) S() << "\" />\n";
        S() << "<path id=\"" << Id() << "\" class=\"";
        if (r.width != 0) S() << "nZW " << GetLineWeightClass(StrokeWidthOf(r));
        else S() << "ZW";
        if (!r.continuous && r.lineTypeScale == 1) S() << " " << svgAttr(GetLineTypeClass(r.lineTypeName));
        S() << "\" ";
        WriteDashArray(r);
        S() << "d=\"";
        open = true;
        lastWidth = r.width;
        lastSpace = r.space;
        lastType = r.lineTypeName;
      }
      const std::string mx = X(p[0].x);
      // Every record begins with its own M, even where it continues the one before; unlike in
      // OutputLines, no pen position is carried over.
      writeCommand(S(), 'M', mx.c_str(), Y(p[0].y).c_str());
      PointXY previous = p[0];
      for (size_t i = 1; i < p.size(); ++i) {
        const double dx = p[i].x - previous.x, dy = p[i].y - previous.y;
        if (std::fabs(dx) < m_tolerance && std::fabs(dy) < m_tolerance) continue;
        WriteStep(dx, dy, p[i].x, p[i].y);
        // Moves on only when a step was written, so tiny steps add up instead of getting lost:
        // with tolerance 0.001 and x at 0, 0.0006 and 0.0012, the second point is skipped and the
        // third is written with dx 0.0012.
        previous = p[i];
      }
      result = 1;
    }
  } catch (const std::exception&) {
    if (!g_PathErrorShown) printMessage("Error in OutputPath");
    g_PathErrorShown = true;
  }
  // An element left open by an error is closed all the same: the file stays well-formed.
  if (open) S() << "\" />\n";
  // Stays 1 if at least one record was completed before an error.
  return result;
}
