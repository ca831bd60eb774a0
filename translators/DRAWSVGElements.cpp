// The element writers of the viewer document: fills, texts, images, hyperlinks, circles and
// ellipses, lines, arcs, points, paths and the thumbnail outline.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "Base64.h"
#include "DRAWSVG.h"
#include "FileUtils.h"
#include "Log.h"
#include "OutputTables.h"
#include "ChunkedText.h"
#include "OdParallelChunks.h"
#include "ParseCommandLine.h"
#include "SharedRecords.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "SvgShapes.h"
#include "Unicode.h"
#include "ViewTables.h"

namespace {
// These flags are set at the first failure and limit the message to one, however many groups fail
// after it.
bool g_OutputPathErrorShown = false;
bool g_OutputThumbPathErrorShown = false;

// Null means there is nothing to mark, either because the handle is empty or because it has no
// comparison result. The pointer leads into g_CompareResults and is good only while that entry
// exists.
const CompareFlags* compareOf(const std::string& handle) {
  if (handle.empty()) return nullptr;
  auto hit = g_CompareResults.find(handle);
  return hit == g_CompareResults.end() ? nullptr : &hit->second;
}

std::string withoutCmp(std::string classes) {
  replaceAll(classes, "cmp", "");
  return classes;
}

// A record's link as the writers put it into an attribute, or empty when it must not be a link.
std::string linkText(const std::string& link) {
  if (link.empty() || !isSafeLink(link)) return std::string();
  std::string t = link;
  replaceAll(t, "&", "&amp;");
  // A link that arrived already escaped has just had its ampersands escaped a second time. This
  // takes the second round back, so raw and escaped links come out alike.
  replaceAll(t, "&amp;amp;", "&amp;");
  return svgAttr(t);
}
}  // namespace

namespace {
// The records as they are written: with line types suppressed, a copy drawn continuous (the
// records themselves are copied only then).
template <class Record>
const std::vector<Record>& asWritten(const std::vector<Record>& given, bool suppressed, std::vector<Record>& copy) {
  // The result refers either to the caller's records or to the copy, so the copy must live as long
  // as the result is used.
  if (!suppressed) return given;
  copy = given;
  for (Record& r : copy) {
    r.lineTypeName = OdString(L"CONTINUOUS");
    r.continuous = 1;
  }
  return copy;
}

// Records are formatted in chunks on the machine's cores from twice this many on.
constexpr size_t kRecordsPerThread = 512;

// The whole degrees of a rotate or skew transform, truncated towards zero; a broken angle is 0.
long wholeDegrees(double value) {
  // Converting a value that does not fit into a long is undefined, hence the test before the cast.
  // An angle of -12.7 becomes -12.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return 0;
  return long(value);
}
}  // namespace

// Drawing coordinates become page coordinates: x counts from the left edge of m_extentsBox, y from
// its top edge downwards. With a top edge at 100, a y of 30 is passed on as 70.
std::string DRAWSVG::X(double x) { return p2x(x - m_extentsBox.minCorner.x); }
std::string DRAWSVG::Y(double y) { return p2y(m_extentsBox.maxCorner.y - y); }

void DRAWSVG::WriteStep(double dx, double dy, double x, double y, bool inclusive) {
  writePathStep(S(), *this, dx, dy, x, y, inclusive);
}

// Dotted line types get a fixed width of 0.2 whatever the record says; the others go through
// LineweightToWidth.
double DRAWSVG::StrokeWidthOf(const PrimitiveRecord& r, unsigned char fixedFlag) {
  if (!r.continuous && isDotLineType(r.lineTypeName)) return 0.2;
  return LineweightToWidth(r.width, r.space, fixedFlag);
}

// Writes into a class attribute that the caller has opened and must close. weightClass may be null
// only when width is 0, since it is dereferenced for other widths. A line type becomes a class
// only at scale 1; for other scales WriteDashArray writes the dashes.
void DRAWSVG::WriteStrokeClass(std::ostream& out, const PrimitiveRecord& r, double width,
                               const std::string* weightClass, bool textClass) {
  if (!g_InModelSpace) out << "sLO_" << r.space << " ";
  if (!r.continuous && r.lineTypeScale == 1) out << svgAttr(GetLineTypeClass(r.lineTypeName)) << " ";
  if (textClass && r.drawableFlag) out << "STxt ";
  if (width == 0) out << "ZW";
  else out << "nZW " << *weightClass;
}

// Ends the class attribute in both branches, so callers must not close it again. On a handle layer
// it also adds the object's handles and writes its line in the object list. That makes the order
// of calls the order of the list, and is why such paths are written on one thread.
void DRAWSVG::WriteHandleAttributes(std::ostream& out, const PrimitiveRecord& r, int64_t id) {
  if (!m_handleLayer) {
    out << "\" ";
    return;
  }
  const CompareFlags* flags = compareOf(r.objectHandle);
  std::string classes;
  if (flags) {
    classes = GetCompareClasses(*flags);
    out << " " << classes;
  }
  out << " smjs_handles " << svgAttr(r.className) << "\" smjs:handle='" << svgAttr(r.objectHandle) << "' ";
  if (flags) out << "smjs:compare='" << svgAttr(withoutCmp(classes)) << "' ";
  if (!r.blockHandle.empty()) out << "smjs:bhandle='" << svgAttr(r.blockHandle) << "' ";
  WriteObjectCSV(uint64_t(id), r.objectHandle, r.blockHandle, r.className);
}

// The counterpart of the line type class: it writes dashes exactly when the type is not continuous
// and its scale differs from 1. If no dash pattern is found, the attribute is left out.
void DRAWSVG::WriteDashArray(std::ostream& out, const PrimitiveRecord& r) {
  if (r.continuous || r.lineTypeScale == 1) return;
  std::string dashes;
  if (GetDashArray(r.lineTypeName, dashes, r.lineTypeScale) && !dashes.empty())
    out << "stroke-dasharray=\"" << dashes << "\" ";
}

// ---- Fills ---------------------------------------------------------------------------------------

namespace {
// A wipeout masks what lies beneath; the bands of a polyline's widths are its lines, as solid as
// the drawing shows them (their segments and joins overlap, which half-transparent fills would show).
bool opaqueFill(const PathRecord& r) {
  return r.background || equalsNoCase(r.className, "AcDbWipeout") || equalsNoCase(r.className, "AcDbPolyline") ||
         equalsNoCase(r.className, "AcDb2dPolyline");
}
}  // namespace

// Writes the fills as closed paths, and a record of contour type 2 continues the path begun before
// it. With the even-odd rule of the root element, an inner contour joined this way cuts a hole.
// The records are taken by value because their points are straightened in place. The result is
// true once a contour has been begun.
bool DRAWSVG::OutputFill(std::vector<PathRecord> fills) {
  bool result = false;
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  // Counts the points written since the current path element began; 0 means that no path is open.
  int open = 0;
  bool started = false;
  bool linkOpen = false;
  try {
    for (size_t i = 0; i < fills.size(); ++i) {
      PathRecord& r = fills[i];
      if (r.points.size() < 2) continue;
      CollapseCollinearPoints(r.points);
      const auto& p = r.points;
      // Triangles and four-point outlines with practically no area are dropped. The latter are
      // split along the diagonal from the first to the third point, and both halves must be below
      // 0.01.
      if (p.size() == 3 && TriangleArea(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) < 0.01) continue;
      if (p.size() == 4 && TriangleArea(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y) < 0.01 &&
          TriangleArea(p[0].x, p[0].y, p[2].x, p[2].y, p[3].x, p[3].y) < 0.01)
        continue;
      const std::string link = linkText(r.hyperlink);
      // An outline followed by two records of contour type 2 gives one path with three subpaths.
      // If no path is open, a record of that type begins its own.
      if (!(r.contourType == 2 && started && open > 0)) {
        if (started && open > 0) {
          S() << " Z \"/>\n";
          open = 0;
        }
        // The link element encloses the path, so it is opened before it, and the colour is set on
        // the link because this path may stand outside a coloured group.
        if (!link.empty()) {
          S() << "<a href = \"" << link << "\" ";
          if (gColorAsClass) S() << "class=\"ZW fRGB_" << m_currentColorIndex << "\" >\n";
          else S() << " stroke=\"none\" fill=\"" << m_currentColorText << "\" >\n";
          linkOpen = true;
        }
        S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" ";
        if (m_handleLayer) {
          S() << (g_InModelSpace ? "class=\"ZW " : "class=\"ZW sLO_");
          if (!g_InModelSpace) S() << r.space << " ";
          S() << "smjs_handles " << svgAttr(r.className);
          const CompareFlags* flags = compareOf(r.objectHandle);
          std::string classes;
          if (flags) {
            classes = GetCompareClasses(*flags);
            S() << " " << classes;
          }
          S() << "\" smjs:handle='" << svgAttr(r.objectHandle) << "' ";
          if (flags) S() << "smjs:compare='" << svgAttr(withoutCmp(classes)) << "' ";
          if (!r.blockHandle.empty()) S() << "smjs:bhandle='" << svgAttr(r.blockHandle) << "' ";
          WriteObjectCSV(uint64_t(m_elementCounter), r.objectHandle, r.blockHandle, r.className);
        } else if (!g_InModelSpace) {
          S() << "class=\"ZW sLO_" << r.space << "\" ";
        }
        // Decided by the record that begins the path; contours joined to it later share its
        // opacity.
        S() << (opaqueFill(r) ? "opacity=\"1.\" " : "opacity=\"0.5\" ");
        S() << "d=\"";
      }
      started = true;
      S() << "M" << X(p[0].x) << "," << Y(p[0].y);
      ++open;
      result = true;
      // The tolerance belongs to the object, not to this call: it stays in force afterwards, for
      // instance for OutputLines, which drops lines by it.
      m_tolerance = 0.01;
      for (size_t k = 1; k < p.size(); ++k) {
        const double dx = p[k].x - p[k - 1].x, dy = p[k].y - p[k - 1].y;
        if (std::fabs(dx) <= m_tolerance && std::fabs(dy) <= m_tolerance) continue;
        WriteStep(dx, dy, p[k].x, p[k].y, false);
        ++open;
      }
      // A linked fill is closed at once together with its link, so the next record cannot join it.
      if (!link.empty()) {
        S() << " Z \"/>\n</a>\n";
        open = 0;
        linkOpen = false;
      }
    }
    if (open > 0) S() << " Z \"/>\n";
  } catch (const std::exception&) {
    printMessage("Error in OutputFill");
    // What was begun is closed, so the document stays markup.
    S().clear();
    // The path lies inside the link, so it is closed first.
    if (open > 0) S() << " Z \"/>\n";
    if (linkOpen) S() << "</a>\n";
  }
  return result;
}

// ---- Texts ---------------------------------------------------------------------------------------

bool DRAWSVG::OutputTextFonts(const std::vector<FontRecord>& fonts, bool escapeDashes) {
  // Writes nested groups: an outer one for a run of records with the same font name, an inner one
  // for each record's size. Only neighbouring records share the outer group, so input sorted by
  // font name gives the smallest document.
  if (fonts.empty()) return false;
  bool familyOpen = false;
  bool result = false;
  std::string previous;
  // Both forms include the bracket that ends the group's tag, so nothing can be added after this
  // text.
  const std::string colour = gColorAsClass ? "class=\"fRGB_" + std::to_string(m_currentColorIndex) + "\" >"
                                           : "stroke=\"none\" fill=\"" + m_currentColorText + "\">";
  for (const FontRecord& f : fonts) {
    if (f.texts.empty()) continue;
    if (!familyOpen || f.fontName != previous) {
      if (familyOpen) S() << "</g>\n";
      previous = f.fontName;
      std::string family = f.fontName;
      if (isDebugMode()) printValue("Text Font", family);
      if (family.empty()) family = GetDefaultFont().str();
      std::string requested = f.fontFile;
      toLower(requested);
      toLower(family);
      std::string def = GetDefaultFont().str();
      toLower(def);
      size_t cut = def.find(".ttf");
      if (cut != std::string::npos) def.erase(cut);
      // The names are lower case by now, so the extension is found in any spelling. Together with
      // the cut at the last separator, "C:\Fonts\Arial.ttf" becomes "arial".
      cut = family.find(".ttf");
      if (cut != std::string::npos) family.erase(cut);
      size_t sep = family.find_last_of("/\\");
      if (sep != std::string::npos && sep > 0) family.erase(0, sep + 1);
      // A family that does not begin with the default font gets it as a fallback, and the
      // requested file name goes in front. With the default "arial", the family "isocp" and the
      // file "isocp.shx", the list handed to cssFontFamily is "isocp.shx, isocp, arial, helvetica,
      // sans-serif".
      if (family.rfind(def, 0) != 0) {
        family += ", " + def;
        if (equalsNoCase(requested, def)) requested.clear();
      } else {
        requested.clear();
      }
      // Roman fonts fall back to serif faces and others to sans-serif ones. A simplex family is
      // replaced completely, including the default font added above.
      if (family.find("roman") != std::string::npos) family += ", times, serif";
      else if (family.find("simplex") == std::string::npos) family += ", helvetica, sans-serif";
      else family = "arial, helvetica, sans-serif";
      if (isDebugMode()) {
        std::cout << std::string(31, '-') << std::endl;
        printValue("Font:         ", family);
        printValue("Original Font:", requested);
        printValue("Default Font: ", def);
      }
      if (!requested.empty()) requested += ", ";
      S() << "<g style=\"font-family: " << cssFontFamily(requested + family) << "\" " << colour << "\n";
      familyOpen = true;
    }
    S() << "<g font-size=\"" << 0.9 * f.size << "\" " << colour << "\n";
    // OutputText estimates the extent of link areas from this height, so it must be set before the
    // call.
    g_CurrentTextHeight = 0.9 * f.size;
    if (OutputText(f.texts, f.size < 0.05, escapeDashes, f.size)) result = true;
    S() << "</g>\n";
  }
  if (familyOpen) S() << "</g>\n";
  return result;
}

// Works in two phases: ids, object list lines and link areas are settled in order, then the markup
// is made in chunks. The numbering is therefore the same on any number of threads. The result is
// true if at least one text was written.
bool DRAWSVG::OutputText(const std::vector<TextRecord>& texts, bool tinyFont, bool escapeDashes, double fontSize) {
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  const double minX = m_extentsBox.minCorner.x, maxY = m_extentsBox.maxCorner.y;
  // Which texts are written, their ids, object list lines and link area points are settled here
  // in order; their markup is then made in chunks.
  // The attribute ids of the group are looked up here too, as the group's end clears them.
  struct Written {
    const TextRecord* text;
    int64_t id;
    std::string tagMarkup;
  };
  std::vector<Written> written;
  written.reserve(texts.size());
  for (const TextRecord& t : texts) {
    // At tiny sizes turned texts are left out; they take no id and get no line in the object list.
    if (tinyFont && t.angle != 0) continue;
    Written item{&t, ++m_elementCounter, std::string()};
    if (!t.attributeTag.isEmpty()) {
      const std::string tag = attributeEscape(escapeUnicode(t.attributeTag, OdString(L"\\u")));
      item.tagMarkup = " smjs:tag='" + tag + "' ";
      auto id = g_AttributeIds.find(tag);
      if (id != g_AttributeIds.end()) item.tagMarkup += "smjs:AttributeId='" + svgAttr(id->second) + "' ";
    }
    if (m_handleLayer && !t.objectHandle.empty())
      WriteObjectCSV(uint64_t(item.id), t.objectHandle, t.blockHandle, t.className);
    if (m_pendingArea) {
      const double x = t.position.x, y = t.position.y;
      m_pendingBox.AddPoint(x, y);
      // The extent is an estimate of 0.67 of the text height per character, without regard to
      // rotation: ten characters at height 9 count as 60.3 wide.
      m_pendingBox.AddPoint(x + double(t.text.getLength()) * g_CurrentTextHeight * 0.67, y + g_CurrentTextHeight);
    }
    written.push_back(std::move(item));
  }
  // One x and one y for each text, counted here; the chunk function below therefore returns 0.
  m_coordinateCount += 2 * written.size();
  const int32_t precision = m_precision;
  const bool handles = m_handleLayer;
  const bool blankAttributes = HasBlankAttributes(), tooltips = GetDoTooltips();
  const std::string blank = blankAttributes ? GetBlankAttributes() : std::string();
  // Read before the list is moved into the lambda, which leaves it without a dependable size.
  const size_t count = written.size();
  // The lambda owns the settled list, but the entries point to the caller's records. Those must
  // stay alive and in place until the markup has been made.
  writeInChunks(S(), count, kRecordsPerThread, [=, written = std::move(written)](std::ostream& out, size_t k) -> uint64_t {
    const TextRecord& t = *written[k].text;
    // Each call has its own buffers, so threads do not share any, and x and y need separate ones
    // because both texts are used in one output expression. The lambdas hide the methods X and Y
    // on purpose of scope: inside here only these are meant.
    char xText[50], yText[50];
    auto X = [&](double v) { return CoordinateText(v, precision, xText); };
    auto Y = [&](double v) { return CoordinateText(v, precision, yText); };
    const std::string link = linkText(t.hyperlink);
    if (!link.empty()) out << "<a xlink:href=\"" << link << "\" >";
    out << "<text id=\"sm_" << P << written[k].id << "\" ";
    if (handles && !t.objectHandle.empty()) {
      out << "class=\"smjs_handles " << svgAttr(t.className);
      if (equalsNoCase(t.className, "AcDbAttribute")) out << " smjs_attribute";
      if (!link.empty()) out << " hyperlink";
      out << "\" smjs:handle='" << svgAttr(t.objectHandle) << "' ";
      if (!t.blockHandle.empty()) out << "smjs:bhandle='" << svgAttr(t.blockHandle) << "' ";
    } else if (!link.empty()) {
      out << "class=\"hyperlink\" ";
    }
    const double x = t.position.x, y = t.position.y;
    const double f = t.widthFactor;
    // A width factor of 0.9 counts as unstretched and gives 1; a factor of 1.8 gives 2.
    double s = f / 0.9;
    if ((t.angle != 0 || t.obliqueAngle != 0) && f != 0.9) {
      // Placed, turned, then stretched along its own direction: a uniform scale with a changed
      // font size would lose the width factor and draw the text taller than the group's size.
      out << "transform=\"translate(" << X(x - minX) << " " << Y(maxY - y) << ") ";
      // SVG turns clockwise because its y axis points down, hence the complement to 360: a text at
      // 30 degrees is written as rotate(330).
      if (std::fabs(t.angle) > 0.01) out << "rotate(" << wholeDegrees(360 - t.angle) << ") ";
      out << "scale(" << s << " 1) ";
      if (std::fabs(t.obliqueAngle) > 0.01) out << "skewX(" << wholeDegrees(360 - t.obliqueAngle) << ") ";
      out << "\" ";
    } else if (t.angle != 0 || f != 0.9) {
      out << "transform=\"";
      if (std::fabs(f - 0.9) > 0.01) out << "scale(" << s << " 1) ";
      else s = 1;
      // The scale stands in front and also stretches the shift, so x is divided by it beforehand:
      // with a scale of 2, an offset of 100 is written as 50 and lands at 100 again.
      out << "translate(" << X((x - minX) / s) << " " << Y(maxY - y) << ") ";
      if (std::fabs(t.angle) > 0.01) out << "rotate(" << wholeDegrees(360 - t.angle) << ") ";
      out << "\" ";
    } else {
      out << "x=\"" << X(x - minX) << "\" y=\"" << Y(maxY - y) << "\" ";
    }
    if (t.decoration == 1) out << "text-decoration=\"underline\" ";
    else if (t.decoration == 2) out << "text-decoration=\"line-through\" ";
    else if (t.decoration == 3) out << "text-decoration=\"overline\" ";
    if (t.flags[1]) out << "font-style=\"italic\" ";
    if (t.flags[0]) out << "font-weight=\"bold\" ";
    if (!t.attributeTag.isEmpty()) {
      out << written[k].tagMarkup;
      // A hidden attribute stays in the document with its tag and text and is merely not shown.
      if (t.hidden) out << "style=\"visibility: hidden;\" ";
    }
    out << ">";
    std::string content = textContentMarkup(t.text);
    // Text equal to the configured blank marker is written as an empty element, so its id, handle
    // and tag remain available.
    if (blankAttributes && equalsNoCase(content, blank)) content.clear();
    if (tooltips)
      out << EscapeDashes(content, escapeDashes) << "<title>" << EscapeDashes(content, escapeDashes) << "</title></text>\n";
    else
      out << EscapeDashes(content, escapeDashes) << "</text>\n";
    if (!link.empty()) out << "</a>";
    return 0;
  });
  return count > 0;
}

// ---- Images --------------------------------------------------------------------------------------

void DRAWSVG::OutputEmbeddedImages(const std::vector<ImageRecord>& images) {
  const double minX = m_extentsBox.minCorner.x, maxY = m_extentsBox.maxCorner.y;
  std::vector<ImageRecord> localSeen;
  // During an image pass the list on the object is used, so repeats are recognised across calls.
  // Otherwise it lasts only for this call.
  std::vector<ImageRecord>& seen = m_imagePassActive ? m_seenImages : localSeen;
  for (const ImageRecord& r : images) {
    if (!odFileExists(OdString(r.fileName.c_str()))) continue;
    bool repeated = false;
    for (const ImageRecord& e : seen)
      repeated = repeated || (equalsNoCase(e.fileName, r.fileName) && e.pixelWidth == r.pixelWidth &&
                              e.pixelHeight == r.pixelHeight && e.firstCorner.x == r.firstCorner.x &&
                              e.firstCorner.y == r.firstCorner.y && e.scale == r.scale);
    if (repeated) continue;
    seen.push_back(r);
    double a = r.rotation;
    // Negative angles are lifted by one full turn and then converted to degrees: -1.5708 becomes
    // about 270.
    if (a < 0) a += 6.283185;
    a *= 57.29578;
    writeImageElement(*this, r, a, minX, maxY, ImageStyle{true, "\n"});
  }
}

// ---- Hyperlink layer -----------------------------------------------------------------------------

void DRAWSVG::OutputHyperlinkLayer(int32_t) {
  // Runs before the emptiness test, because dropping a record may leave the list empty, and then
  // no group is written.
  DropEmptyLinkRecord();
  if (m_hyperlinks.empty()) return;
  S() << "<g id=\"layer_" << (GetPostfix() ? g_IdPostfix : std::string()) << "URLs\">\n";
  auto bytes = [](const OdString& text) {
    std::string t = toUtf8String(text);
    replaceAll(t, "&", "&amp;");
    return t;
  };
  auto isBlock = [&bytes](const HyperlinkRecord& h) {
    // A link counts as a block if its text carries the marker, if its kind is 1 or if it has more
    // than one area.
    return bytes(h.link).find("var_eq_eq_id") != std::string::npos || h.kind == 1 || h.areas.size() > 1;
  };
  // The first pass writes the ordinary links, the second the blocks. SVG paints later elements on
  // top, so blocks lie above the other link areas and receive the pointer where they overlap.
  for (int pass = 0; pass < 2; ++pass) {
    for (const HyperlinkRecord& h : m_hyperlinks) {
      const bool block = isBlock(h);
      if (block != (pass == 1)) continue;
      // The outlines repeat what the drawing's layers show; they take no fill of their own.
      if (!h.areas.empty()) {
        S() << "<g fill=\"none\">\n";
        OutputPath(h.areas, false);
        S() << "</g>\n";
      }
      // Opacity 0 tells OutputEllipses to draw outlines; any other value asks for filled shapes.
      if (!h.circles.empty()) OutputEllipseGroups(h.circles, 0);
      // The escaped form is for the attribute only; the scheme is tested on the link as it was
      // given.
      const std::string link = bytes(h.link);
      // A link with a scheme that could run code keeps its outline but gets no link element.
      if (!isSafeLink(toUtf8String(h.link))) continue;
      S() << "<a xlink:href=\"" << svgAttr(link) << "\"";
      if (block) S() << " class=\"hyperlink sm-block\"";
      else if (link.find("var_rm_rm_id") != std::string::npos || h.kind == 2) S() << " class=\"hyperlink sm-area\"";
      else S() << " class=\"hyperlink\"";
      if (!h.description.isEmpty()) S() << " id=\"" << svgAttr(bytes(h.description)) << "\"";
      S() << " data-uri=\"..\" target=\"_blank\">\n";
      // The link area is there to be clicked, not seen: transparent, it still takes the pointer.
      if (!h.areas.empty()) {
        S() << "<g opacity=\"0\">\n";
        OutputFill(h.areas);
        S() << "</g>\n";
      }
      // 0.01 is practically invisible, but it is not 0, which would give outlines instead of a
      // filled area to click.
      if (!h.circles.empty()) OutputEllipseGroups(h.circles, 0.01);
      S() << "</a>\n";
    }
  }
  S() << "</g>\n";
}

// ---- Circles and ellipses ------------------------------------------------------------------------

bool DRAWSVG::OutputEllipseGroups(std::vector<EllipseRecord> given, double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (given.empty()) return false;
  // The records stay with the markup if it is held back.
  DeferredMarkup* deferred = deferredMarkupOf(S());
  // From here on the records must not move, because the markup refers to them by address, possibly
  // after this method has returned.
  std::vector<EllipseRecord>& records = deferred ? deferred->keep(std::move(given)) : given;
  // One group per distinct width, so that every record is written whatever its width.
  const std::vector<double> widths = ellipseWidthsToWrite(records, opacity);
  bool result = false;
  for (double w : widths)
    if (OutputEllipses(records, w, opacity)) result = true;
  return result;
}

// Writes the records whose width is exactly w as one group: stroked outlines at opacity 0, else
// filled shapes with that opacity. OutputEllipseGroups calls it for each distinct width. It
// changes the records, so they must be the caller's own copies.
bool DRAWSVG::OutputEllipses(std::vector<EllipseRecord>& records, double w, double o) {
  if (records.empty()) return false;
  o = std::clamp(o, 0.0, 1.0);
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  S() << "<g ";
  if (o != 0) S() << "opacity=\"" << o << "\" ";
  if (gColorAsClass) S() << (o != 0 ? "class=\"fRGB_" : "class=\"sRGB_") << m_currentColorIndex << "\" >\n";
  else S() << (o != 0 ? "fill=\"" : "stroke=\"") << m_currentColorText << "\" >";
  // Which records the group writes, their ids, weight classes and object list lines are settled
  // here in order; their markup is then made in chunks.
  struct Written {
    const EllipseRecord* record;
    int64_t id;
    const std::string* weightClass;
    bool circle;
  };
  std::vector<Written> written;
  for (EllipseRecord& r : records) {
    if (m_lineTypesSuppressed) {
      r.lineTypeName = OdString(L"CONTINUOUS");
      r.continuous = 1;
    }
    // The flag marks records already handled. An outline group skips them, while a filled group
    // takes them again.
    if (!((!r.flag || o != 0) && r.width == w)) continue;
    r.flag = 1;
    // An ellipse with two equal radii is written as a circle, which needs neither a second radius
    // nor a rotation.
    const bool circle = r.kind == kCircleKind || (r.kind == kEllipseKind && r.radius == r.yRadius);
    // Such small shapes get no id, no object list line and no element.
    if (r.radius <= 0.25) continue;
    Written item{&r, ++m_elementCounter, nullptr, circle};
    // The class stays null for width 0, and the markup below tests the same width before it uses
    // the pointer.
    if (r.width != 0) item.weightClass = &GetLineWeightClass(StrokeWidthOf(r, r.fixedWidth));
    if (m_handleLayer) WriteObjectCSV(uint64_t(item.id), r.objectHandle, r.blockHandle, r.className);
    // Two numbers for the centre, and two more for the centre of rotation if the ellipse is
    // turned.
    m_coordinateCount += circle || r.rotation == 0 ? 2 : 4;
    written.push_back(item);
  }
  // These values are captured by copy, so markup made later does not depend on the extents or the
  // precision in force by then.
  const PathTextFrame frame = pathTextFrameOf(*this);
  const double paperHeight = double(GetPaperHeight()), minY = m_extentsBox.minCorner.y;
  const bool handles = m_handleLayer;
  const size_t count = written.size();
  writeInChunks(S(), count, kRecordsPerThread, [this, P, frame, paperHeight, minY, handles, written = std::move(written)](
                                                   std::ostream& out, size_t k) -> uint64_t {
    const Written& item = written[k];
    const EllipseRecord& r = *item.record;
    char xText[50], yText[50];
    auto X = [&](double v) { return CoordinateText(v, frame.precision, xText); };
    auto Y = [&](double v) { return CoordinateText(v, frame.precision, yText); };
    out << (item.circle ? "<circle id=\"sm_" : "<ellipse id=\"sm_") << P << item.id << "\" ";
    if (handles) out << "class=\"smjs_handles " << svgAttr(r.className) << " ";
    else out << "class=\"";
    if (!g_InModelSpace) out << "sLO_" << r.space << " ";
    if (!r.continuous && r.lineTypeScale == 1) out << svgAttr(GetLineTypeClass(r.lineTypeName)) << " ";
    if (r.width != 0) out << "nZW " << *item.weightClass;
    else out << "ZW ";
    out << "\" ";
    if (handles) {
      out << "smjs:handle='" << svgAttr(r.objectHandle) << "' ";
      if (!r.blockHandle.empty()) out << "smjs:bhandle='" << svgAttr(r.blockHandle) << "' ";
    }
    WriteDashArray(out, r);
    // The centre is measured from the left and top edges of the extents, with y turned downwards.
    const double cx = r.centre.x - frame.minX, cy = frame.maxY - r.centre.y;
    if (item.circle) {
      out << "cx=\"" << X(cx) << "\" cy=\"" << Y(cy) << "\" r=\"" << r.radius << "\" />\n";
    } else {
      out << "cx=\"" << X(cx) << "\" cy=\"" << Y(cy) << "\" rx=\"" << r.radius << "\" ry=\"" << r.yRadius << "\" ";
      if (r.rotation != 0)
        out << "transform=\"rotate(" << wholeDegrees(360 - r.rotation) << " " << X(cx) << " "
            << Y(paperHeight - r.centre.y - minY) << ")\"";
      out << " />\n";
    }
    return 0;
  });
  S() << "</g>\n";
  return count > 0;
}

// ---- Lines and arcs ------------------------------------------------------------------------------

int DRAWSVG::OutputLines(const std::vector<LineRecord>& given) {
  // Joins consecutive lines of the same width, line type and space into one path element, which
  // keeps the document small. On a handle layer each line gets its own path, because a path
  // carries only one handle. The return value is 0 in any case.
  if (given.empty()) return 0;
  std::vector<LineRecord> overridden;
  const std::vector<LineRecord>& lines = asWritten(given, m_lineTypesSuppressed, overridden);
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  // The lines that are written and how each begins (a new path, a move) are settled here in
  // order, with the paths' ids and weight classes; the markup is then made in chunks, on this
  // thread alone for a handle layer (whose paths are listed in the object list as they are written).
  struct Step {
    const LineRecord* record;
    int64_t id;  // a new path's, else 0
    const std::string* weightClass;
    bool closeBefore;
    bool move;
  };
  std::vector<Step> steps;
  double lastWidth = -1;
  OdString lastType;
  int32_t lastSpace = -1;
  double penX = 0, penY = 0;
  bool open = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineRecord& r = lines[i];
    const double x1 = r.start.x, y1 = r.start.y, x2 = r.end.x, y2 = r.end.y;
    const double dx = x2 - x1, dy = y2 - y1;
    // The area box also takes in lines too short to be written, hence its place before the length
    // test.
    if (m_pendingArea) {
      m_pendingBox.AddPoint(x1, y1);
      m_pendingBox.AddPoint(x2, y2);
    }
    if (std::fabs(dx) > m_tolerance || std::fabs(dy) > m_tolerance) {
      Step step{&r, 0, nullptr, false, false};
      // The first line has nothing to join, and any change of look needs a new element, since
      // class and dashes apply to a whole path.
      const bool fresh = r.width != lastWidth || r.lineTypeName != lastType || i == 0 || r.space != lastSpace ||
                         m_handleLayer;
      if (fresh) {
        lastSpace = r.space;
        step.closeBefore = open && i > 0;
        step.id = ++m_elementCounter;
        if (r.width != 0) step.weightClass = &GetLineWeightClass(StrokeWidthOf(r, 0));
        lastType = r.lineTypeName;
        open = true;
      }
      // A move is needed only if the line does not start where the last written one ended. Three
      // connected segments of one look give a single move and three steps.
      step.move = fresh || std::fabs(x1 - penX) > m_tolerance || std::fabs(y1 - penY) > m_tolerance;
      penX = x2;
      penY = y2;
      steps.push_back(step);
    }
    // Also set by lines that were skipped, so the next line is compared with its direct
    // predecessor in the list.
    lastWidth = r.width;
  }
  const PathTextFrame frame = pathTextFrameOf(*this);
  // Taken before the steps are moved into the lambda; the closing of the last path below relies on
  // it.
  const size_t count = steps.size();
  const bool handles = m_handleLayer;
  // A copy of records whose line type is overridden goes with the markup if it is held back.
  DeferredMarkup* deferred = deferredMarkupOf(S());
  // Moving a vector leaves its elements where they are, so the record pointers in the steps remain
  // valid. Without an override they point to the caller's records, which must then live until the
  // markup is made.
  if (deferred && !overridden.empty()) deferred->keep(std::move(overridden));
  m_coordinateCount += writeInChunks(S(), count, handles ? kOnThisThread : kRecordsPerThread,
                [this, P, frame, handles, steps = std::move(steps)](std::ostream& out, size_t k) -> uint64_t {
                  const Step& step = steps[k];
                  const LineRecord& r = *step.record;
                  if (step.closeBefore) out << "\" />\n";
                  if (step.id != 0) {
                    out << "<path id=\"sm_" << P << step.id << "\" class=\"";
                    WriteStrokeClass(out, r, r.width, step.weightClass, true);
                    if (handles) WriteHandleAttributes(out, r, step.id);
                    else out << "\" ";
                    WriteDashArray(out, r);
                    out << "d=\"";
                  }
                  size_t n = 0;
                  if (step.move) {
                    char xText[50], yText[50];
                    const char* mx = CoordinateText(r.start.x - frame.minX, frame.precision, xText);
                    writeCommand(out, 'M', mx, CoordinateText(frame.maxY - r.start.y, frame.precision, yText));
                    n += 2;
                  }
                  n += writePathStep(out, frame, r.end.x - r.start.x, r.end.y - r.start.y, r.end.x, r.end.y, false);
                  return n;
                });
  // Each new path closes the one before it, so only the last remains to be closed, and only if a
  // line was written.
  if (count > 0) S() << "\" />\n";
  return 0;
}

int DRAWSVG::OutputArcs(const std::vector<ArcRecord>& given) {
  if (given.empty()) return 0;
  std::vector<ArcRecord> overridden;
  const std::vector<ArcRecord>& arcs = asWritten(given, m_lineTypesSuppressed, overridden);
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  // As for lines: where paths begin, their ids and classes here, the markup in chunks.
  struct Head {
    int64_t id = 0;  // a new path's, else 0
    const std::string* weightClass = nullptr;
  };
  // One entry per arc, found by the same index as the record; an id of 0 means the arc continues
  // the path before it.
  std::vector<Head> heads(arcs.size());
  double lastWidth = -1;
  int32_t lastSpace = -1;
  for (size_t i = 0; i < arcs.size(); ++i) {
    const ArcRecord& r = arcs[i];
    if (r.width != lastWidth || i == 0 || r.space != lastSpace || m_handleLayer) {
      lastSpace = r.space;
      heads[i].id = ++m_elementCounter;
      if (r.width != 0) heads[i].weightClass = &GetLineWeightClass(StrokeWidthOf(r, r.fixedWidth));
    }
    lastWidth = r.width;
  }
  const PathTextFrame frame = pathTextFrameOf(*this);
  const bool handles = m_handleLayer;
  // The records (or the copy whose line type is overridden) outlive markup that is held back.
  DeferredMarkup* deferred = deferredMarkupOf(S());
  // The lambda finds records by index through this pointer. It must therefore be turned to the
  // kept copy, as the local vector ends with this method.
  const std::vector<ArcRecord>* records = &arcs;
  if (deferred && !overridden.empty()) records = &deferred->keep(std::move(overridden));
  m_coordinateCount += writeInChunks(S(), records->size(), handles ? kOnThisThread : kRecordsPerThread,
                [this, P, frame, handles, records, heads = std::move(heads)](std::ostream& out, size_t i) -> uint64_t {
                  const ArcRecord& r = (*records)[i];
                  if (heads[i].id != 0) {
                    // Arc 0 begins a path in every case, so from the second arc on there is one to
                    // close here.
                    if (i > 0) out << "\" />";
                    out << "<path id=\"sm_" << P << heads[i].id << "\" class=\"";
                    WriteStrokeClass(out, r, r.width, heads[i].weightClass, false);
                    if (handles) WriteHandleAttributes(out, r, heads[i].id);
                    else out << "\" ";
                    WriteDashArray(out, r);
                    out << "d=\"";
                  }
                  return writeArcPath(out, frame, r);
                });
  // The list is not empty and its first arc has opened a path, so one is open here without a test.
  S() << "\" />\n";
  return 0;
}

// ---- Points --------------------------------------------------------------------------------------

int DRAWSVG::OutputPoints(std::vector<PointXY> points) {
  if (points.empty()) return 0;
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  // In path form a point is a horizontal dash as long as the minimum line width, centred on the
  // point.
  const double w = GetMinLineWidth();
  if (GetPointCircle()) {
    for (const PointXY& p : points)
      S() << "<circle id=\"sm_" << P << ++m_elementCounter << "\" class=\"brvPoints\" cx=\"" << X(p.x) << "\" cy=\""
          << Y(p.y) << "\" />\n";
    return 0;
  }
  S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" class=\"brvPoints\" d=\"";
  int c = 0;
  double penX = 0, lastY = 0;
  for (const PointXY& p : points) {
    const int old = c++;
    // A path is cut after 250 points and its first point is placed absolutely. The counter
    // restarts at 0 rather than 1, so later paths take 251 points and also place their second one
    // absolutely.
    if (old >= 250) {
      S() << "\" />\n";
      S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" class=\"brvPoints\"  d=\"";
      c = 0;
    }
    if (c > 1 && p.x == penX && p.y == lastY) continue;
    const double dx = p.x - penX, dy = lastY - p.y;
    // The pen stands at the end of the last dash, half a width beyond its point. With a width of 1
    // and points at x 10 and 20, the pen is at 10.5; a shift of 9 brings it to 19.5, where the
    // next dash begins.
    if (c > 1 && dx < 100 && dy < 100) S() << "m" << p2x(dx - w / 2) << "," << p2y(dy) << "h" << w;
    else S() << "M" << X(p.x - w / 2) << "," << Y(p.y) << "h" << w;
    penX = p.x + w / 2;
    lastY = p.y;
  }
  S() << "\" />\n";
  return 0;
}

// ---- Paths ---------------------------------------------------------------------------------------

int DRAWSVG::OutputPath(const std::vector<PathRecord>& paths, bool handles) {
  int result = 0;
  if (paths.empty()) return 0;
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  if (m_handleLayer) handles = true;
  double lastWidth = -1;
  int32_t lastSpace = -1;
  OdString lastType;
  int32_t lastContour = 0;
  std::string currentHandle;
  bool roomOpen = false, open = false, hyperImage = false, linkOpen = false;
  // The records stay as they are: the straightened points go to a buffer of the writer's own, and
  // a record is copied only when its line type is overridden.
  std::vector<PointXY> straightened;
  PathRecord overridden;
  // Straightening (from the first path of more than two points on) sets the point tolerance that
  // the steps of that path and of all later ones use.
  const bool straighten = !m_strokeAllShx;
  size_t firstStraightened = paths.size();
  if (straighten)
    for (size_t i = 0; i < paths.size() && firstStraightened == paths.size(); ++i)
      if (paths[i].points.size() > 2) firstStraightened = i;
  PathTextFrame frame{m_extentsBox.minCorner.x, m_extentsBox.maxCorner.y, m_tolerance, gSvgTolerance, m_precision};
  PathTextFrame straightFrame = frame;
  straightFrame.tolerance = kCollinearTolerance;
  // Gives back the record's own points or the buffer; in the latter case the result is valid only
  // until the buffer is filled again.
  auto pointsToWrite = [straighten](const PathRecord& r, std::vector<PointXY>& buffer) -> const std::vector<PointXY>& {
    if (r.points.size() <= 2 || !straighten) return r.points;
    buffer.assign(r.points.begin(), r.points.end());
    CollapseCollinearPointsOf(buffer);
    return buffer;
  };
  // The points' text of the paths is made ahead, a block of paths at a time, on the machine's
  // cores; the markup around it is written in order below, so the document is the same on any
  // number of threads. A pending area box takes the points as they are written: then one thread.
  constexpr size_t kTextBlock = 8192;
  std::vector<std::string> pointTexts;
  size_t blockStart = 0, blockEnd = 0;
  auto makeBlock = [&](size_t from) {
    blockStart = from;
    blockEnd = std::min(paths.size(), from + kTextBlock);
    pointTexts.assign(blockEnd - blockStart, std::string());
    // Each path has its own slot for text and count, so the threads need no lock; the sum is
    // formed after they have finished.
    std::vector<uint64_t> counts(pointTexts.size(), 0);
    runInChunks(pointTexts.size(), chunkThreadCount(pointTexts.size(), 256), [&](size_t b, size_t e) {
      std::vector<PointXY> buffer;
      for (size_t j = b; j < e; ++j) {
        const PathRecord& r = paths[blockStart + j];
        // The same test as in the writing loop, so the texts of paths skipped there stay empty and
        // the indices still match.
        if (r.points.size() < 2 || r.width < 0) continue;
        const PathTextFrame& f = blockStart + j >= firstStraightened ? straightFrame : frame;
        counts[j] = appendPathPointText(pointTexts[j], pointsToWrite(r, buffer), f, nullptr);
      }
    });
    for (uint64_t c : counts) m_coordinateCount += c;
  };
  // This must come after the frames were built: the paths before the first straightened one are
  // written with the tolerance that was in force on entry.
  if (firstStraightened < paths.size()) m_tolerance = kCollinearTolerance;
  try {
    for (size_t i = 0; i < paths.size(); ++i) {
      const PathRecord* rp = &paths[i];
      // A skipped record still sets lastWidth. After a negative width, the path that follows
      // therefore differs in width and begins a new element.
      if (rp->points.size() < 2 || rp->width < 0) {
        lastWidth = rp->width;
        continue;
      }
      const std::string link = linkText(rp->hyperlink);
      if (!link.empty()) {
        // A link element cannot stand inside a path, so the open path is closed first.
        if (open) {
          S() << "\" />\n";
          open = false;
        }
        std::string ext = getExtension(rp->hyperlink);
        toLower(ext);
        // A link to a picture also shows the picture itself, 200 by 200, beside the outline; other
        // links only wrap the path and open in a new window.
        if (ext == ".jpg" || ext == ".png" || ext == ".gif") {
          hyperImage = true;
          S() << "<a href=\"" << link << "\" target=\"_self\" class=\"hyperimage\">\n";
          BoxRecord box;
          PathRecord bounded = *rp;
          bounded.points = pointsToWrite(*rp, straightened);
          bounded.GetBounds(box);
          const double extMaxY = m_extentsBox.maxCorner.y;
          // Near the bottom of the drawing the picture goes above the box, otherwise below it.
          // With a top edge of 1000 and a box from 50 to 120, y is 680, and the picture ends at
          // 880, exactly at the box's upper edge.
          const double y = box.minY < 200 ? extMaxY - box.maxY - 200 : extMaxY - box.minY;
          S() << "<image xlink:href=\"" << link << "\" width=\"200\" height=\"200\" x=\"" << box.maxX << "\" y=\"" << y
              << "\" />\n";
        } else {
          hyperImage = false;
          S() << "<a href=\"" << link << "\" target=\"_blank\">\n";
        }
        linkOpen = true;
      }
      const CompareFlags* currentFlags = compareOf(currentHandle);
      // Once switched on, handles are written for the remaining paths of this call too.
      if (rp->flag1 || currentFlags) handles = true;
      if (m_lineTypesSuppressed) {
        overridden = *rp;
        overridden.lineTypeName = OdString(L"CONTINUOUS");
        overridden.continuous = 1;
        rp = &overridden;
      }
      const PathRecord& r = *rp;
      // A viewport frame in paper space gets a path of its own that is closed right after its
      // points, so nothing can join it.
      const bool viewport = equalsNoCase(r.className, "AcDbViewport") && !g_InModelSpace;
      if (viewport) {
        if (open && i > 0) S() << "\" />\n";
        S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" class=\"sLO_" << r.space << " AcDbViewport nZW\" d=\"";
        open = true;
      } else {
        // The number tests first: the string comparisons decide only for a path that could join.
        const bool join = open && i > 0 && !r.flag1 && r.width == lastWidth && r.space == lastSpace &&
                          !roomOpen && !(r.area > 0) && r.contourType != 1 &&
                          !(r.contourType == 0 && lastContour != 0) && r.points.size() <= 999 && r.label.empty() &&
                          link.empty() && (!handles || equalsNoCase(r.objectHandle, currentHandle)) &&
                          r.lineTypeName == lastType;
        // Handle, space and line type are remembered only when a path begins, because a joining
        // path has to match them anyway.
        if (!join) {
          lastSpace = r.space;
          currentHandle = r.objectHandle;
          roomOpen = false;
          if (open && i > 0) S() << "\" />\n";
          S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" ";
          const CompareFlags* flags = compareOf(currentHandle);
          std::string compareClasses = flags ? GetCompareClasses(*flags) : std::string();
          // At scale 1 the line type is given as a class; at other scales WriteDashArray adds the
          // dashes instead.
          const bool typeClass = !r.continuous && r.lineTypeScale == 1;
          const std::string widthClass =
              r.width == 0 ? std::string(" ZW") : " nZW " + GetLineWeightClass(StrokeWidthOf(r, r.fixedWidth));
          // A labelled path is a room: its label is split into an id and a text, and it gets a
          // node number for the viewer.
          if (!r.label.empty()) {
            S() << "class=\"";
            if (!g_InModelSpace) S() << "sLO_" << r.space << " ";
            if (r.drawableFlag) S() << "STxt ";
            if (!link.empty() && !hyperImage) S() << "hyperlink ";
            if (typeClass || r.width == 0) {
              if (typeClass) S() << " " << svgAttr(GetLineTypeClass(r.lineTypeName));
              S() << widthClass;
            }
            std::string id, text;
            SanitizeId(r.label, id, text, false);
            S() << " smjs_nodes  smjs_" << svgAttr(text) << "\" ";
            S() << "smjs:node='NODE_" << P << ++g_NodeCounter << "' smjs:roomName='" << svgAttr(text)
                << "' smjs:roomId='" << svgAttr(id) << "' ";
            if (!r.blockHandle.empty()) S() << "smjs:bhandle='" << svgAttr(r.blockHandle) << "' ";
            // In SVG a transparent fill still receives the pointer, whereas with no fill only the
            // outline would react.
            S() << "fill=\"transparent\" ";
            WriteDashArray(r);
            // Bars the next path from joining, as it would otherwise become part of the room's
            // outline.
            roomOpen = true;
          } else {
            S() << "class=\"";
            if (!g_InModelSpace) S() << "sLO_" << r.space << " ";
            if (r.drawableFlag) S() << "STxt ";
            if (!link.empty()) S() << "hyperlink";
            if (r.flag1) S() << " sHB";
            S() << widthClass;
            if (flags) S() << " " << compareClasses;
            if (typeClass) S() << " " << svgAttr(GetLineTypeClass(r.lineTypeName));
            // Tells whether the attribute written last still lacks its closing quote. Branches
            // that close it themselves set this to false, so a new branch has to keep it up to
            // date or the tag is broken.
            bool attributeOpen = true;
            if (handles) {
              S() << " ";
              if (!link.empty()) S() << "hyperlink ";
              if (!m_handleLayer) S() << "smjs_nodes ";
              S() << "smjs_handles " << svgAttr(r.className) << "\"";
              if (!m_handleLayer)
                S() << " smjs:node='NODE_" << P << ++g_NodeCounter << "' " << " smjs:roomName=\""
                    << svgAttr(currentHandle) << "\" smjs:roomId=\"" << svgAttr(currentHandle) << "\"";
              S() << " smjs:handle=\"" << svgAttr(currentHandle);
              if (!r.blockHandle.empty()) {
                S() << "\" smjs:bhandle='" << svgAttr(r.blockHandle) << "' ";
                attributeOpen = false;
              }
              WriteObjectCSV(uint64_t(m_elementCounter), r.objectHandle, r.blockHandle, r.className);
            } else if (!link.empty()) {
              S() << " smjs_nodes\" ";
              S() << "smjs:node=\"NODE_" << P << ++g_NodeCounter << "\" smjs:roomName=\"" << link << "\" smjs:roomId=\""
                  << svgAttr(currentHandle) << "\" ";
              S() << "smjs:href=\"" << link << "\" fill=\"transparent\" ";
              attributeOpen = false;
            }
            if (attributeOpen) S() << "\" ";
            WriteDashArray(r);
          }
          // The area is written for rooms and for closed shapes with handles. The precision of 10
          // stays set on the stream afterwards.
          if (GetListArea() && ((r.area > 0 && handles) || !r.label.empty()))
            S() << "smjs:area=\"" << std::setprecision(10) << r.area << "\" ";
          if (flags) S() << "smjs:compare='" << svgAttr(withoutCmp(compareClasses)) << "' ";
          lastType = r.lineTypeName;
          S() << "d=\"";
          lastWidth = r.width;
          open = true;
        }
      }
      // Points.
      lastContour = r.contourType;
      if (m_pendingArea) {
        std::string text;
        m_coordinateCount +=
            appendPathPointText(text, pointsToWrite(r, straightened), i >= firstStraightened ? straightFrame : frame,
                                &m_pendingBox);
        S() << text;
      } else if (DeferredMarkup* deferred = deferredMarkupOf(S()); deferred && paths.size() < kTextBlock) {
        // A small group's point text is made with many other groups' on the cores.
        const PathTextFrame& f = i >= firstStraightened ? straightFrame : frame;
        // The lambda refers to the entry in paths, not to r, because r may be the override buffer
        // that the next path overwrites. The entries must live until the text is made. The
        // coordinates are returned rather than added here, since they are not known yet.
        deferred->defer([&record = paths[i], f, straighten](std::ostream& out) -> uint64_t {
          std::vector<PointXY> buffer;
          std::string text;
          const std::vector<PointXY>* points = &record.points;
          if (straighten && record.points.size() > 2) {
            buffer.assign(record.points.begin(), record.points.end());
            CollapseCollinearPointsOf(buffer);
            points = &buffer;
          }
          const uint64_t count = appendPathPointText(text, *points, f, nullptr);
          out << text;
          return count;
        });
      } else {
        // A block is made when the loop reaches a path outside the current one, so at most 8192
        // point texts are held at a time.
        if (i >= blockEnd || i < blockStart) makeBlock(i);
        S() << pointTexts[i - blockStart];
      }
      result = 1;
      // The viewport's path ends here, so the next record finds none open and starts its own.
      if (viewport) {
        S() << "\" />\n";
        open = false;
      }
      if (!link.empty()) {
        // Path and link are closed together, which keeps a following path out of the link.
        if (open) S() << "\" />\n";
        S() << "</a>\n";
        open = false;
        linkOpen = false;
      }
      lastWidth = r.width;
    }
    if (open) S() << "\" />\n";
  } catch (const std::exception&) {
    if (!g_OutputPathErrorShown) printMessage("Error in OutputPath");
    g_OutputPathErrorShown = true;
    // What was begun is closed, so the document stays markup.
    S().clear();
    // The same order as in the normal course: first the path, then the link around it.
    if (open) S() << "\" />\n";
    if (linkOpen) S() << "</a>\n";
  }
  return result;
}

// ---- Thumbnail outline ---------------------------------------------------------------------------

int DRAWSVG::OutputThumbLines(std::vector<LineRecord> lines, bool& pathNotStarted) {
  for (const LineRecord& l : lines) {
    const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    if (std::fabs(dx) <= m_thumbTolerance && std::fabs(dy) <= m_thumbTolerance) continue;
    if (pathNotStarted) {
      S() << "<path d=\"";
      pathNotStarted = false;
    }
    // Each line begins with its own move, even if it continues the one before.
    S() << "M" << X(l.start.x) << "," << Y(l.start.y);
    WriteStep(dx, dy, l.end.x, l.end.y, false);
  }
  return 0;
}

int DRAWSVG::OutputThumbPath(std::vector<PathRecord> paths, bool& pathNotStarted) {
  int result = 0;
  try {
    for (const PathRecord& r : paths) {
      if (r.points.size() < 2) continue;
      PointXY previous = r.points[0];
      // True while the pen is not at the previous point: at the start of a record and after a step
      // that was too short to write. If A to B is too short, the outline starts with a move to B
      // and a step to C.
      bool movePending = true;
      for (size_t k = 1; k < r.points.size(); ++k) {
        const PointXY& p = r.points[k];
        // Set for any record with at least two points, even if its steps all prove too short to be
        // drawn.
        result = 1;
        const double dx = p.x - previous.x, dy = p.y - previous.y;
        if (std::fabs(dx) > m_thumbTolerance || std::fabs(dy) > m_thumbTolerance) {
          if (pathNotStarted) {
            S() << "<path d=\"";
            pathNotStarted = false;
          }
          if (movePending) {
            S() << "M" << X(previous.x) << "," << Y(previous.y);
            movePending = false;
          }
          WriteStep(dx, dy, p.x, p.y, false);
        } else {
          movePending = true;
        }
        // Moves on after short steps too, so each step is measured from its direct predecessor.
        previous = p;
      }
    }
  } catch (const std::exception&) {
    if (!g_OutputThumbPathErrorShown) printMessage("Error in OutputThumbPath");
    g_OutputThumbPathErrorShown = true;
  }
  return result;
}
