// DRAWSVG as an object: construction, the per-file reset, the virtual slots, layer-name
// standardising, the small geometric helpers and the HTML page.
#include "DRAWSVG.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <unordered_map>

#include "LineTypes.h"
#include "Log.h"
#include "OutputTables.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "Unicode.h"

namespace {
void drawDocumentId() {
  std::srand(unsigned(std::time(nullptr)));
  g_DocumentId = "brvSVG" + std::to_string(std::rand() % 100 + 1);
}
}  // namespace

DRAWSVG::DRAWSVG() {
  // Writers that run before a file is opened (break-by-layer pages) write into the memory text,
  // which the next open empties.
  m_out = &GetStream();
  m_createBlocks = 1;
  m_outputBaseName = OdString();
  SetPaperWidth(2500);
  SetPaperHeight(2500);
  m_canvas = RectXY(PointXY{0, 0}, PointXY{2500, 2500});
  m_drawingScale = 1.0;
  SetMinLineWidth(0.3);
  ResetFile();
  m_pageCounter = 0;
  m_layerNames.clear();
  m_oldLayerNames.clear();
  g_OpenGroupList.clear();
  for (const wchar_t* font : {L"SIVAN", L"SIVAN_M", L"HEBREW", L"HEBTXT", L"HEBTXTN", L"MIRYM", L"MIRY", L"MICHAL_M",
                              L"MICHAL", L"HTXT", L"SP90", L"RM90"})
    m_strokeFonts.push_back(OdString(font));
  m_svgVersion = 2;
  m_initialBasePath = OdString();
  drawDocumentId();
}

DRAWSVG::~DRAWSVG() = default;

int DRAWSVG::ResetFile() {
  try {
    traceMessage("In ResetFile SVG");
    m_tolerance = 0.0001;
    m_elementCounter = 0;
    m_coordinateCounters[0] = m_coordinateCounters[1] = m_coordinateCounters[2] = 0;
    m_groupFlag1 = m_groupFlag2 = false;
    m_unifiedStarted = false;
    m_roomNode = false;
    m_pendingArea = false;
    m_pendingBox.Reset();
    m_markedHandle.clear();
    m_attributeValue.clear();
    m_blockIdText.clear();
    m_attributeIdText.clear();
    m_attributeCount = 0;
    m_currentGroupName = OdString();
    m_groupNameSet = false;
    m_blockCounter = 0;
    SetCurrentLayerName(OdString(L"0"));
    SetColor(7);
    SetBackground(255);
    m_lastMatchedColor = -1;
    m_previousColor = -1;
    m_hyperlink = OdString();
    m_hyperlinkDescription = OdString();
    m_hyperlinks.clear();
    m_currentHyperlink = nullptr;
    m_mappedHyperlinks = 0;
    m_scratchText1 = OdAnsiString();
    m_scratchText2 = OdAnsiString();
    m_drawingScale = 1.0;
    SetMinLineWidth(0.3);
    m_pageCounter = 0;
    m_layerNames.clear();
    m_oldLayerNames.clear();
    m_pageFrameSet = 0;
    g_OpenGroupList.clear();
    drawDocumentId();
  } catch (const std::exception&) {
    printMessage("Error in SVG ResetFile");
  }
  return 0;
}

std::string DRAWSVG::GetMemoryOutput() { return GetText(); }

int DRAWSVG::openPage(const std::string& name) { return GetCompressedPages() ? OpenPrivate(name) : Open(name); }

std::vector<std::pair<std::string, std::string>> DRAWSVG::TakePrivatePages() {
  std::vector<std::pair<std::string, std::string>> pages;
  for (PrivateFile& file : TakePrivateFiles()) pages.emplace_back(std::move(file.path), std::move(file.name));
  return pages;
}

int DRAWSVG::FixOutputName(OdString& name) {
  SetOutputBaseName(name);
  name += OdString(L".svg");
  return 0;
}

void DRAWSVG::EndDrawing() {
  if (!m_out) m_out = &GetStream();
  S() << "</metadata>\n"
      << "<g id=\"sm_main_drawing\">\n"
      << "<g id=\"sm_empty_drawing\">\n"
      << "<g style=\"font-family: arial, helvetica, sans-serif\" stroke=\"none\" fill=\"#B3B3B3\">\n"
      << "<g font-size=\"50\" stroke=\"none\" fill=\"#B3B3B3\">\n"
      << "<text x=\"100\" y=\"100\" >Empty Drawing</text>\n"
      << "</g>\n</g>\n</g>\n"
      << "</g></svg>";
  if (Close() != 0) m_writeFailed = true;
}

int DRAWSVG::SetHyperlink(const OdString& link, const OdString& description, int32_t kind) {
  try {
    if (m_roomNode) return 0;
    m_hyperlink = link;
    m_hyperlinkDescription = description;
    DropEmptyLinkRecord();
    if (kind == 1) {
      // A block reference: the block group opened next for it becomes the link.
      m_hyperlinkStack.append(link);
      m_descriptionStack.append(description);
    } else {
      // Any other entity: its lines, arcs and circles, which have no link markup of their own,
      // give their areas to a record of the hyperlink layer.
      HyperlinkRecord record;
      record.link = link;
      record.description = description;
      record.kind = kind;
      m_hyperlinks.push_back(std::move(record));
      m_currentHyperlink = &m_hyperlinks.back();
    }
  } catch (const std::exception&) {
    printMessage("Error in SetHyperlink");
  }
  return 0;
}

// A record that collected no area (a linked text or polyline carries its link in place) is not
// written as an empty link.
void DRAWSVG::DropEmptyLinkRecord() {
  if (m_currentHyperlink && !m_hyperlinks.empty() && m_currentHyperlink == &m_hyperlinks.back() &&
      m_currentHyperlink->areas.empty() &&
      m_currentHyperlink->circles.empty() && m_currentHyperlink->linkedTexts.empty())
    m_hyperlinks.pop_back();
  m_currentHyperlink = nullptr;
}

int DRAWSVG::ClearHyperlink() {
  m_hyperlink = OdString();
  m_hyperlinkDescription = OdString();
  DropEmptyLinkRecord();
  // Every drawable starts without a link: a block reference's own group has taken its link when
  // it was opened, and the entities drawn inside it are inside that group.
  m_hyperlinkStack.clear();
  m_descriptionStack.clear();
  return 0;
}

double DRAWSVG::GetLineWidthFactor() { return g_LayoutScales.size() == 1 ? GetOutputScale() : 1.0; }

// ---- Small geometric helpers --------------------------------------------------------------------

double TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3) {
  return std::fabs((y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1)) / 2.0;
}

int DRAWSVG::CollapseCollinearPoints(std::vector<PointXY>& points) {
  m_tolerance = kCollinearTolerance;
  return CollapseCollinearPointsOf(points);
}

int DRAWSVG::CollapseCollinearPointsOf(std::vector<PointXY>& points) {
  int result = int(points.size());
  if (points.size() < 3) return result;
  const double angleTolerance = 0.004;
  const double t = kCollinearTolerance;
  size_t prev = 0, cur = 1;
  bool first = true;
  // The direction of the last step that counted, as a vector and (once needed) as an angle.
  double ux = 0.0, uy = 0.0;
  double d = 0.0;
  bool dKnown = false;
  for (size_t next = 2; next < points.size(); ++next) {
    const double dx = points[next].x - points[cur].x, dy = points[next].y - points[cur].y;
    if (std::fabs(dx) > t || std::fabs(dy) > t) {
      double a = 0.0;
      bool aKnown = false;
      if (!first) {
        // Two angles are compared only where the turn may be below the tolerance: a turn of more
        // than a quarter or with a sine above 0.01 (cross product) can never pass the test, and
        // sparing those steps their angles was a tenth of writing a plan. Near turns still take
        // the same angles and the same test, so the points kept do not change.
        const double cross = ux * dy - uy * dx, dot = ux * dx + uy * dy;
        if (!(dot <= 0.0) && !(cross * cross > 1e-4 * ((ux * ux + uy * uy) * (dx * dx + dy * dy)))) {
          if (!dKnown) d = std::atan2(uy, ux);
          a = std::atan2(dy, dx);
          aKnown = true;
          double diff = std::fabs(a - d);
          if (diff < angleTolerance || std::fabs(diff - 6.283185) < angleTolerance) {
            points[cur] = points[prev];
            --result;
          }
        }
      }
      first = false;
      ux = dx;
      uy = dy;
      d = a;
      dKnown = aKnown;
    }
    prev = cur;
    cur = next;
  }
  return result;
}

// ---- Class names ----------------------------------------------------------------------------------

std::string SanitizeClassName(OdString& name) {
  static const std::wstring kSet = L" ()-.$[]|?@!%^*{}'\"";
  std::wstring w = name.wstr();
  for (wchar_t& c : w)
    if (kSet.find(c) != std::wstring::npos) c = L'_';
  name = OdString(w);
  std::string out = escapeUnicode(name, OdString(L"\\u"));
  toUpper(out);
  replaceAll(out, "&", "&amp;");
  replaceAll(out, "&amp;amp;", "&amp;");
  return out;
}

std::string GetLineTypeClass(const OdString& name) {
  if (g_ComplexLineTypes.contains(name)) return std::string();
  OdString copy = name;
  return "sLt_" + SanitizeClassName(copy);
}

// ---- Layer names ----------------------------------------------------------------------------------

namespace {
std::wstring replacedAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return text;
  size_t at = 0;
  while ((at = text.find(from, at)) != std::wstring::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

wchar_t transliterated(wchar_t c) {
  static const wchar_t* const kFrom = L"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD"
                                      L"\u00CE\u00CF\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D7\u00D9\u00DA\u00DB"
                                      L"\u00DC\u00DD\u00DE\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E7\u00E8\u00E9\u00EA"
                                      L"\u00EB\u00EC\u00ED\u00EE\u00EF\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F7"
                                      L"\u00F9\u00FA\u00FB\u00FC\u00FD\u00FE\u00FF";
  static const wchar_t* const kTo = L"AAAAAACEEEEIIIIDNOOOOOxUUUUYPaaaaaaceeeeiiiion" L"ooooo_uuuuypy";
  const std::wstring from(kFrom), to(kTo);
  size_t at = from.find(c);
  return (at != std::wstring::npos && at < to.size()) ? to[at] : c;
}

bool isHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
}  // namespace

void DRAWSVG::StandardizeLayerName(OdString& name, bool keepBlanks) {
  std::wstring t = name.wstr();
  t = replacedAll(t, L"\\U+", L"\\u");
  t = replacedAll(t, L"&", L"&amp;");
  t = replacedAll(t, L"&amp;amp;", L"&amp;");
  t = replacedAll(t, L"#", L"_");
  std::wstring set = L" ()-.$[]|?@!%^*{}'\"";
  if (keepBlanks) set.erase(0, 1);
  for (;;) {
    size_t at = t.find_first_of(set);
    if (at == std::wstring::npos) break;
    wchar_t c = t[at];
    wchar_t code[8];
    std::swprintf(code, 8, L"_%02X_", unsigned(c) & 0xFF);
    t = replacedAll(t, std::wstring(1, c), code);
  }
  t = replacedAll(t, L"\u00C6", L"AE");
  t = replacedAll(t, L"\u00DF", L"SS");
  t = replacedAll(t, L"\u00E6", L"ae");
  t = replacedAll(t, L"\u00D8", L"OE");
  t = replacedAll(t, L"\u00F8", L"oe");
  std::wstring out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    wchar_t c = t[i];
    if (c == L'\\' && i + 1 < t.size() && t[i + 1] == L'u') {
      out += L'_';
      out += L'u';
      size_t j = i + 2;
      for (int k = 0; k < 4 && j < t.size() && isHexDigit(t[j]); ++k, ++j) out += t[j];
      i = j - 1;
      continue;
    }
    if (c >= 160 && c <= 191) out += L'_';
    else if (c >= 192 && c <= 255) out += transliterated(c);
    else out += c;
  }
  name = OdString(out);
}

void standardizeViewLayerNames(std::vector<ViewRecord>& views, OdArray<OdString>& names, OdArray<OdString>& drawingNames) {
  // A plan's thousands of blocks use few layer and block names: each distinct name is worked out
  // once (and its standard form, once listed, needs no search of the list again).
  struct LayerForms {
    std::string byteName;
    OdString standardName;
  };
  std::unordered_map<std::wstring, LayerForms> layerForms;
  std::unordered_map<std::wstring, OdString> groupForms;
  auto standardize = [&](std::list<LayerRecord>& layers) {
    for (LayerRecord& layer : layers) {
      trimOdString(layer.name);
      auto [seen, fresh] = layerForms.try_emplace(layer.name.wstr());
      if (fresh) {
        seen->second.byteName = OdAnsiString(layer.name).str();
        OdString standard = layer.name;
        DRAWSVG::StandardizeLayerName(standard, false);
        seen->second.standardName = standard;
        if (!names.contains(standard)) {
          names.append(standard);
          drawingNames.append(layer.name);
        }
      }
      layer.byteName = seen->second.byteName;
      layer.standardName = seen->second.standardName;
    }
  };
  for (ViewRecord& view : views) {
    standardize(view.layers);
    for (GroupRecord& group : view.groups) {
      auto [seen, fresh] = groupForms.try_emplace(group.name.wstr());
      if (fresh) {
        OdString name(replacedAll(group.name.wstr(), L"&", L"and"));
        DRAWSVG::StandardizeLayerName(name, false);
        seen->second = name;
      }
      group.name = seen->second;
      standardize(group.layers);
    }
  }
}

int DRAWSVG::StandardizeLayerNames() {
  standardizeViewLayerNames(m_views, m_layerNames, m_oldLayerNames);
  return 0;
}

// ---- HTML page ------------------------------------------------------------------------------------

void DRAWSVG::FinishDocument() {
  OdString output = GetOutputFileName();
  int dot = output.reverseFind(L'.');
  // Only a "." of the file part starts the extension.
  if (dot <= lastPathSeparator(output) + 1) dot = -1;
  OdString pageName = dot > 0 ? output.left(dot) : output;
  pageName += OdString(L".htm");
  const std::string base = toUtf8String(GetOutputBaseName());
  const std::string P = g_IdPostfix;

  std::vector<std::string> names;
  for (const OdString& n : m_layerNames) names.push_back("layer_" + P + escapeUnicode(n, OdString(L"&#x"), OdString(L";")));

  std::string page;
  auto line = [&page](const std::string& text) { page += text + "\n"; };
  line("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
  line("<HTML>");
  line(" <head>");
  line("  <title>" + svgText(base) + "</title>");
  line(" </head>");
  line(" <body onload=\"init()\">");
  line("  <script>");
  line("   <!--");
  line("var layers = new Array(");
  // The script stands in a comment and in a string: a layer name must stay text in both.
  for (const std::string& n : names) line("\"" + jsString(n) + "\",");
  line("\"All Off\",");
  line("\"All On\");");
  line("function init() {");
  line("  for (var i=0;i<layers.length;i++)");
  line("    window.document.layer_form[i].checked = true;");
  line("    window.document.layer_form[layers.length-2].checked = false;");
  line("}");
  line("function Layerclick(button) {");
  line("var svgobj;");
  line("var svgstyle;");
  line("var svg = document.getElementById(\"SVGPage\");");
  line("var svgdoc = svg.contentDocument; ");
  line("    if (!svgdoc) return; ");
  line("if (button==\"on\") { // all on");
  line("    var i;");
  line("    for (i=0;i<layers.length;i++) {");
  line("      window.document.layer_form[i].checked = true;");
  line("      svgobj = svgdoc.getElementById(layers[i]);");
  line("      if (svgobj!=null){");
  line("        svgstyle = svgobj.style;");
  line("         svgstyle.setProperty('visibility', 'visible');");
  line("      }");
  line("    } ");
  line("    window.document.layer_form[layers.length-2].checked = false;");
  line("  }");
  line("  else if (button==\"off\") { // all on");
  line("    for (i=0;i<layers.length;i++) {");
  line("      window.document.layer_form[i].checked = false;");
  line("      svgobj = svgdoc.getElementById(layers[i]);");
  line("      if (svgobj!=null){");
  line("        svgstyle = svgobj.style;");
  line("        svgstyle.setProperty(\"visibility\", \"hidden\");");
  line("      }");
  line("    }");
  line("    window.document.layer_form[layers.length-2].checked = true;");
  line("  }");
  line("  else { // change");
  line("      svgobj = svgdoc.getElementById(button);");
  line("      if (svgobj!=null){");
  line("        svgstyle = svgobj.style;");
  line("        if (window.document.layer_form[button].checked) {");
  line("          svgstyle.setProperty(\"visibility\", \"visible\");");
  line("        } else {");
  line("          svgstyle.setProperty(\"visibility\", \"hidden\");");
  line("\t  }");
  line("      }");
  line("  }");
  line("}");
  line("-->");
  line("  </script>");
  line("  <table>");
  line("   <td>");
  line("    <form name=\"layer_form\">");
  line("     <table name=\"layers\" style=\"font-size:10\">");
  for (const std::string& n : names) {
    // The handler reads the name after the markup reader has decoded it, so it is escaped for
    // the script from its decoded form.
    const std::string handler = svgAttr(jsString(decodeXmlReferences(n)));
    line("     <tr>");
    line("       <td>");
    line("        <input name=\"" + svgAttr(n) + "\" onclick=\"Layerclick(&quot;" + handler +
         "&quot;)\" type=\"checkbox\">" + svgText(n) + "</input>");
    line("       </td>");
    line("      </tr>");
  }
  line("       <tr>");
  line("       <td>");
  line("        <input name=\"All Off\" onclick=\"Layerclick(&quot;off&quot;)\" type=\"checkbox\">All Off</input>");
  line("       </td>");
  line("      </tr>");
  line("      <tr>");
  line("       <td>");
  line("        <input name=\"All On\" onclick=\"Layerclick(&quot;on&quot;)\" type=\"checkbox\">All On</input>");
  line("       </td>");
  line("      </tr>");
  line("    </table>");
  line("   </form>");
  line("   </td>");
  line("   <td>");
  // An element closed by "/>" and then by "</object>" would not be markup at all; a browser
  // reads both forms alike.
  line("    <object height=\"600\" id=\"SVGPage\" type=\"image/svg+xml\" width=\"900\" data=\"" + svgAttr(base + ".svg") +
       "\">");
  line("    </object>");
  line("   </td>");
  line("  </table>");
  line(" </body>");
  line("</HTML>");

  // The page is never written through a symbolic link planted under its name.
  const std::string path = toUtf8String(pageName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    printValue("Output File Open Error", path);
    return;
  }
  size_t done = 0;
  bool good = true;
  while (done < page.size()) {
    ssize_t n = ::write(fd, page.data() + done, page.size() - done);
    if (n <= 0) {
      good = false;
      break;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) good = false;
  if (!good) printValue("Output File Open Error", path);
}
