// DRAWSIMPLESVG as an object: construction, the per-file reset, the virtual slots, the page
// files, the header and trailer, the line-width and dash classes and the colour groups.
#include "DRAWSIMPLESVG.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

#include "DRAWSVG.h"
#include "FileUtils.h"
#include "JobTables.h"
#include "LineTypes.h"
#include "Log.h"
#include "OutputTables.h"
#include "ParseCommandLine.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "SvgShapes.h"
#include "Unicode.h"

// Writes each view that is not empty as an SVG file of its own. OutputDrawing picks the file name
// and then runs BeginFile, OutputHeader, OutputColorGroups, OutputTrailer and ResetFile in that
// order for each file. The header has to come before the drawing, as it sets the line type scale,
// g_LineStyleScale, the width classes and the id postfix that later steps share. OutputTrailer
// passes on whether the text reached the disk, and a failure there does not stop the views that
// follow.
double g_LineStyleScale = 1.0;

namespace {
void printOpenError() {
  std::cout << "Output File Open Error" << std::endl;
  std::cout << "File May Be In Use By Another Program" << std::endl;
}

// Gives the text for the log line about an empty view; file names are built separately in
// OutputDrawing.
std::string viewKindText(const ViewRecord& v) {
  switch (v.kind) {
    case kLastSavedView: return "LastSavedView.";
    case kModelSpaceView: return "ModelSpace";
    case kPaperSpaceView: return "PaperSpace";
    default: return toUtf8String(v.name);
  }
}

// The name cut at its last "." when that lies after the first character of the name.
OdString withoutExtension(const OdString& name) {
  const int dot = name.reverseFind(L'.');
  return dot >= 1 ? name.left(dot) : name;
}

// Pads to at least two digits: 3 gives "03", and 123 stays "123".
std::string twoDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", int(n));
  return text;
}

const char* const T1 = "\t";
const char* const T2 = "\t\t";
const char* const T14 = "\t    ";
const char* const T24 = "\t\t    ";
}  // namespace

DRAWSIMPLESVG::DRAWSIMPLESVG() {
  m_out = &GetStream();
  SetCreateBlocks(0);
  // The element, page, layout and view counters are set in the constructor and not in ResetFile,
  // so ids and file numbers run on from one file to the next.
  m_elementCounter = 0;
  m_outputBaseName = OdString();
  SetPaperWidth(2500);
  SetPaperHeight(2500);
  m_drawingScale = 1.0;
  SetMinLineWidth(0.3);
  ResetFile();
  m_pageCounter = 0;
  m_viewCounter = m_layoutCounter = 0;
  m_layerNames.clear();
  m_pageFrameSet = 0;
  m_currentGroup = nullptr;
  m_currentHyperlink = nullptr;
  // 2 makes the header write version 1.1; 1 makes it write version 1.0.
  m_svgVersion = 2;
  // While this is empty, the first OutputDrawing or NewPage call takes it from the output file
  // name; after that it stays, so later pages build on the same name.
  m_basePath = OdString();
}

DRAWSIMPLESVG::~DRAWSIMPLESVG() = default;

// Runs at construction, after each file in OutputDrawing and after opening one in NewPage, so each
// file starts with zeroed coordinate counters and no font or colour group carried over.
int DRAWSIMPLESVG::ResetFile() {
  try {
    traceMessage("In ResetFile Simple SVG");
    m_tolerance = 0.001;
    m_coordinateCounters[0] = m_coordinateCounters[1] = m_coordinateCounters[2] = 0;
    SetColor(7);
    SetBackground(255);
    m_lastMatchedColor = -1;
    m_previousColor = -1;
    m_currentFont = nullptr;
    m_currentColorGroup = nullptr;
    m_extentsReset = 1;
  } catch (const std::exception&) {
    printMessage("Error in SVG ResetFile");
  }
  return 0;
}

int DRAWSIMPLESVG::FixOutputName(OdString& name) {
  // The base name is stored before the extension is added to the caller's name.
  SetOutputBaseName(name);
  name += OdString(L".svg");
  return 0;
}

int DRAWSIMPLESVG::ClearHyperlink() {
  m_hyperlink = OdString();
  m_hyperlinkDescription = OdString();
  return 0;
}

int DRAWSIMPLESVG::BeginFile() {
  m_out = &GetStream();
  // The minimum width and a tenth of it: 0.3 gives 0.3 and 0.03. They are taken again for each
  // file, so a changed minimum applies from the next file on.
  m_lineWidths = {GetMinLineWidth(), GetMinLineWidth() / 10};
  m_pageBaseName = withoutExtension(m_outputFileName);
  // With a replaced palette the file starts on index 7, otherwise on the contrast index. Current
  // and last colour are set alike, so the start does not count as a change between them.
  if (m_paletteReplaced) {
    m_currentColor = 7;
    m_lastColor = 7;
  } else {
    m_currentColor = m_contrastIndex;
    m_lastColor = m_contrastIndex;
  }
  return 0;
}

int DRAWSIMPLESVG::StandardizeLayerNames() {
  standardizeViewLayerNames(m_views, m_layerNames, m_oldLayerNames);
  return 0;
}

bool DRAWSIMPLESVG::CloseFile() {
  std::fstream& stream = GetStream();
  // Flushing first brings write errors of buffered text to light, and both the open state and the
  // stream state must be read before Close.
  stream.flush();
  const bool written = IsOpen() && !stream.fail();
  Close();
  return written;
}

int DRAWSIMPLESVG::OutputDrawing(unsigned char firstPage) {
  traceMessage("OutputDrawing");
  traceMessage("Standardize Layer Names");
  StandardizeLayerNames();
  traceMessage("Set Base Drawing Name");
  if (m_basePath.isEmpty()) m_basePath = withoutExtension(GetOutputFileName());

  m_writeFailed = false;
  bool written = false;
  for (ViewRecord& view : m_views) {
    m_currentView = &view;
    LoadViewExtents(view);
    if (IsEmptyView(view)) {
      printValue("Empty View", viewKindText(view));
      continue;
    }
    const bool plainKind = view.kind == kLastSavedView || view.kind == kModelSpaceView || view.kind == kPaperSpaceView;
    OdString name = m_basePath;
    // The first view written on the first page takes the bare name, later ones a suffix: with the
    // base "plan", a model space view and then a layout give "plan.svg" and "plan__Layout01.svg".
    // Empty views are skipped before this point and use up neither the bare name nor a number.
    if (written || (!firstPage && !plainKind)) {
      switch (view.kind) {
        case kLastSavedView: name += OdString(L"__LastSavedView"); break;
        case kModelSpaceView: name += OdString(L"__ModelSpace"); break;
        case kPaperSpaceView: name += OdString(L"__PaperSpace"); break;
        case kLayoutView: name += OdString(("__Layout" + twoDigits(++m_layoutCounter)).c_str()); break;
        case kNamedView: name += OdString(("__View" + twoDigits(++m_viewCounter)).c_str()); break;
        default: break;
      }
    }
    // Pages are always written one file per view: the simple document has no layer files.
    printValue("Open Output File", name);
    // Held without the extension and set before BeginFile and OutputHeader, which both read it.
    m_outputFileName = name;
    const std::string path = toUtf8String(name) + ".svg";
    // A file that cannot be opened ends the whole call with 1, while a failed write further down
    // is remembered and the next view still gets its turn.
    if (Open(path.c_str(), 0, 1) != 0) {
      printOpenError();
      m_currentView = nullptr;
      return 1;
    }
    BeginFile();
    OutputHeader(view);
    printValue("Drawing Name", name);
    OutputColorGroups(view, name);
    if (OutputTrailer() != 0) {
      printOpenError();
      m_writeFailed = true;
    } else {
      // Noted after the trailer has closed the file without an error, so a file cut short is not
      // reported as output.
      noteOutputWritten(path);
    }
    ResetFile();
    // Set after a file was made, not at the top of the loop, so that leading empty views leave the
    // bare name to the first real one.
    written = true;
  }
  ClearDisplayLists();
  m_currentView = nullptr;
  return m_writeFailed ? 1 : 0;
}

// Opens the file of a further page under a name made from the base path and the current view's
// name. The layout and view counters are the ones OutputDrawing uses, so numbers go on and do not
// repeat between the two.
int DRAWSIMPLESVG::NewPage() {
  if (m_basePath.isEmpty()) m_basePath = withoutExtension(GetOutputFileName());
  m_pageBaseName = m_basePath + OdString(L"__");
  printValue("OriginalBasePath", m_basePath);
  ++m_pageCounter;
  // Without a current view the name is empty and falls through to the last branch below.
  const OdString viewName = m_currentView ? m_currentView->name : OdString();
  // The lengths 8 and 6 are those of "Layout__" and "View__"; a changed prefix needs its number
  // changed too. The rest of such a name is replaced by the counter, so with the base "plan" the
  // first layout gives "plan__Layout01".
  if (viewName.left(8) == OdString(L"Layout__"))
    m_pageBaseName += OdString(("Layout" + twoDigits(++m_layoutCounter)).c_str());
  else if (viewName.left(6) == OdString(L"View__"))
    m_pageBaseName += OdString(("View" + twoDigits(++m_viewCounter)).c_str());
  else
    m_pageBaseName += safeFileNamePart(viewName);
  printValue("BasePath", m_pageBaseName);
  // Here the name includes ".svg", unlike in OutputDrawing, which stores it bare.
  m_outputFileName = m_pageBaseName + OdString(L".svg");
  const int sep = lastPathSeparator(m_pageBaseName);
  // Takes the part after the last separator: "out/plan__Layout01" gives "plan__Layout01". With no
  // separator, or with nothing after it, the whole name is kept.
  m_outputBaseName = (sep >= 0 && sep + 1 < m_pageBaseName.getLength()) ? m_pageBaseName.mid(sep + 1) : m_pageBaseName;
  printValue("OutputFile", m_outputFileName);
  printValue("BaseFileName", m_outputBaseName);
  const std::string path = escapeUnicode(m_outputFileName, OdString(L"\\u"));
  if (Open(path.c_str(), 0, 1) != 0) {
    printOpenError();
    return 1;
  }
  std::cout << "Page #" << m_pageCounter << "  File: " << path << std::endl;
  ResetFile();
  SetResetCode(35);
  return 0;
}

// ---- Line weights and dash arrays ----------------------------------------------------------------

double DRAWSIMPLESVG::LineweightToWidth(double w, int32_t space, unsigned char fixedWidth) {
  // A fixed width is divided by the line style scale and then held at the minimum: w 9, style
  // scale 4.5 and width scale 1 give 9 / 18 = 0.5. Other widths take the layout's scale, are held
  // at the minimum and are multiplied by the width scale last, so their result can lie below the
  // minimum when that scale is under 1.
  const double minWidth = GetMinLineWidth();
  if (fixedWidth && g_LineStyleScale > 1.0)
    return std::max(GetLineWidthScale() * w / (4 * g_LineStyleScale), minWidth);
  // Without a layout scale for the page the cap of the scale applies.
  double s = 0.1;
  if (!g_LayoutScales.empty()) {
    // A space number outside the table falls back to the first layout scale, and 0.1 is the most
    // that is used.
    const size_t k = (space >= 0 && size_t(space) < g_LayoutScales.size()) ? size_t(space) : 0;
    s = std::min(g_LayoutScales[k], 0.1);
  }
  // The table is keyed by hundredths, so w 0.25 looks up 25; a width found there replaces w before
  // scaling.
  auto table = m_lineWeightWidths.find(int(std::trunc(w * 100)));
  const double v = table != m_lineWeightWidths.end() ? s * table->second : s * w;
  return std::max(v, minWidth) * GetLineWidthScale();
}

void DRAWSIMPLESVG::BuildLineWeightClasses() {
  // The 0.2 put in first means the list is not empty even without line weight records;
  // OutputHeader relies on that when it reads the first class.
  std::vector<double> widths{0.2};
  int n = 0;
  for (const LineWeightRecord& r : g_LineWeights) {
    std::cout << "Width #" << ++n << ": " << r.width << std::endl;
    const double v = LineweightToWidth(r.width, r.space, r.fixedWidth);
    if (std::find(widths.begin(), widths.end(), v) == widths.end()) {
      std::cout << "Width: " << r.width << "-->" << v << std::endl;
      widths.push_back(v);
    }
  }
  std::sort(widths.begin(), widths.end());
  for (double v : widths) {
    const std::string name = DRAWSVG::WidthClassName(v);
    std::cout << "LineType: " << v << " === " << name << std::endl;
    // emplace leaves an existing entry alone, so the classes of earlier files stay in the map and
    // are written again in later headers.
    m_widthClasses.emplace(v, name);
  }
}

std::string DRAWSIMPLESVG::GetLineWeightClass(double width) {
  // The lookup compares doubles exactly, so two widths that differ in their last bits get separate
  // entries. A width not met before is named and remembered, so the next request for it finds the
  // same class.
  auto hit = m_widthClasses.find(width);
  if (hit != m_widthClasses.end()) return hit->second;
  const std::string name = DRAWSVG::WidthClassName(width);
  std::cout << "**LineType: " << width << " === " << name << std::endl;
  m_widthClasses.emplace(width, name);
  return name;
}

namespace {
// One dash length as the dash arrays write it: a dot as the larger of the minimum width and 0.4.
std::string dashText(double d, double scale, double minWidth) {
  char text[64];
  // A dot has length 0 and would vanish when scaled, so it gets a fixed length. Gaps are stored as
  // negative numbers and lose their sign, because an SVG dash array alternates dash and gap by
  // position. With scale 1, 0.5 gives 0.800000 and -0.25 gives 0.400000.
  std::snprintf(text, sizeof text, "%f", d == 0 ? std::max(minWidth, 0.4) : std::fabs(d * scale) / 0.625);
  return text;
}

std::string dashList(const LineTypeRecord& r, double scale, double minWidth) {
  std::string out;
  // The order of the entries must be kept, since position alone tells dash from gap. 0.5 and -0.25
  // at scale 1 give "0.800000 0.400000"; a type without dashes gives an empty string.
  for (size_t i = 0; i < r.dashes.size(); ++i) {
    if (i > 0) out += ' ';
    out += dashText(r.dashes[i], scale, minWidth);
  }
  return out;
}
}  // namespace

// Returns 1 when the type is known, compared without regard to case, and 0 otherwise. A known type
// without dashes gives 1 with an empty dashArray, so callers must look at both.
int DRAWSIMPLESVG::GetDashArray(const OdString& lineTypeName, std::string& dashArray, double scale) {
  dashArray.clear();
  if (g_Database.isNull()) return 0;
  for (const LineTypeRecord& r : g_LineTypes)
    if (r.name.iCompare(lineTypeName) == 0) {
      dashArray = dashList(r, scale, GetMinLineWidth());
      return 1;
    }
  return 0;
}

// ---- Header and trailer --------------------------------------------------------------------------

void DRAWSIMPLESVG::OutputHeader(const ViewRecord& view) {
  traceValue("Line Width Scale", GetLineWidthScale());
  // Made anew for each file. With "abc" drawn, the style block holds "abc", element ids then start
  // with "smclr_abc_" and the metadata ids end in "_abc".
  m_postfixText.clear();
  if (GetPostfix())
    for (int k = 0; k < 3; ++k) m_postfixText += randomChar();
  const double vbw = std::fabs(m_viewBox.maxCorner.x - m_viewBox.minCorner.x);
  const double vbh = std::fabs(m_viewBox.maxCorner.y - m_viewBox.minCorner.y);
  const double ew = std::fabs(m_extentsBox.maxCorner.x - m_extentsBox.minCorner.x);
  const double eh = std::fabs(m_extentsBox.maxCorner.y - m_extentsBox.minCorner.y);
  double scale = 1.0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const bool hasWindow = GetViewWindow(x1, y1, x2, y2) != 0;
  if (hasWindow) {
    const double wx = std::fabs(x2 - x1), wy = std::fabs(y2 - y1);
    // A window without width or height gives no ratio on that side; without both the scale stays 1.
    const double sx = wx > 0 ? vbw / wx : 0, sy = wy > 0 ? vbh / wy : 0;
    // SVG units per drawing unit, the larger of the two ratios: a view box of 1000 by 500 over a
    // window of 100 by 100 gives 10 and 5, so 10. It is greater than 0 in each case, which the
    // division for g_LineStyleScale needs.
    if (sx > 0 || sy > 0) scale = std::max(sx, sy);
  }
  // The base scale is read once, before the call below overwrites it. Reading it for each file
  // would shrink it again and again: 1, then 0.5, then 0.25 for drawings 1250 long.
  if (!m_baseLineTypeScaleTaken) {
    m_baseLineTypeScale = GetLineTypeScale();
    m_baseLineTypeScaleTaken = true;
  }
  const double L = std::max(ew, eh);
  // Drawings with a longer side under 2500 get a scale in proportion: 1250 halves it.
  SetLineTypeScale(L < 2500 ? m_baseLineTypeScale * (L / 2500) : m_baseLineTypeScale);

  writeSvgProlog(S());
  S() << "<svg contentScriptType=\"text/ecmascript\" xmlns:xlink=\"" << kXLinkNamespace << "\" zoomAndPan=\"magnify\" \n";
  S() << "contentStyleType=\"text/css\" preserveAspectRatio=\"xMidYMid meet\" \n";
  // The size comes from the extents box and the coordinate system from the view box; where the two
  // differ, the viewer scales the drawing to fit.
  S() << "width=\"" << ew << "\" height=\"" << eh << "\" viewBox=\"0 0 " << vbw << " " << vbh << "\" \n";
  S() << (m_svgVersion == 1 ? "version=\"1.0\" " : "version=\"1.1\" ");
  S() << "xmlns=\"" << kSvgNamespace << "\" xmlns:smjs=\"" << kMakerNamespace
      << "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\" fill-rule=\"evenodd\" >\n";
  S() << "<defs>\n";
  S() << T1 << "<style id=\"sm_styles\" type = \"text/css\">\n";
  S() << T14 << "<![CDATA[\n";
  S() << T14 << "svg{ background-color: " << GetColorName(GetBackground(), true) << "; opacity: 1.}\n";
  S() << T2 << ":root {\n";
  S() << T24 << "--brvMinLineWidth: " << GetMinLineWidth() << ";\n";
  // At least 4.5: a scale of 0.1 gives 10, and a scale of 10 gives 4.5. This must be set before
  // the width classes are built, because LineweightToWidth divides by it.
  g_LineStyleScale = 1 / scale > 4.5 ? 1 / scale : 4.5;
  BuildLineWeightClasses();
  const double minFixed = m_widthClasses.begin()->first;
  S() << "         --brvMinFixedLineWidth: " << minFixed << ";\n";
  if (GetPostfix()) {
    S() << T24 << "--brvbPostFix: 1;\n";
    S() << T24 << "--brvPostFix: \"" << m_postfixText << "\";\n";
    // The underscore is added after the bare text went into the style block; from here on the text
    // serves as a prefix for ids.
    m_postfixText += "_";
  } else {
    S() << T24 << "--brvbPostFix: 0;\n";
  }
  S() << T2 << "}\n";
  // The head brings its own opening brace, and the closing one is written here; an empty body
  // gives an empty rule.
  auto rule = [this](const std::string& head, std::initializer_list<const char*> body) {
    S() << T2 << head << "\n";
    for (const char* b : body) S() << T24 << b << "\n";
    S() << T2 << "}\n";
  };
  rule(".brvPoints {", {"fill: none;", "stroke-width: var(--brvMinLineWidth);", "r: calc(var(--brvMinLineWidth)/2.0);"});
  rule(".ZW {", {"stroke-width: var(--brvMinLineWidth);"});
  rule(".ZW6 {", {"stroke-width: calc(var(--brvMinLineWidth)*6);"});
  rule(".ZW10 {", {"stroke-width: calc(var(--brvMinLineWidth)*10);"});
  rule(".nZW {", {});
  for (const auto& [width, name] : m_widthClasses) {
    S() << T2 << "." << name << "{\n";
    // The other widths are multiples of the variable, so changing that one value rescales them
    // all: 0.5 over a first width of 0.2 is written as a factor of 2.5. The second test keeps a
    // zero out of the division.
    if (width == minFixed || !(minFixed > 0)) S() << T24 << "stroke-width: var(--brvMinFixedLineWidth);\n";
    else S() << T24 << "stroke-width: calc(var(--brvMinFixedLineWidth)*" << width / minFixed << ");\n";
    S() << T2 << "}\n";
  }
  // Depends on both the line type scale and g_LineStyleScale, so it has to follow the lines above
  // that set them.
  const double dashScale = GetLineTypeScale() * g_LineStyleScale;
  for (const LineTypeRecord& r : g_LineTypes) {
    // A type without dashes would give an empty stroke-dasharray, so it gets no class.
    if (r.dashes.empty()) continue;
    OdString lineType = r.name;
    std::string part = SanitizeClassName(lineType);
    // In a selector a backslash starts a CSS escape; written doubled it matches the class text.
    replaceAll(part, "\\", "\\\\");
    S() << T2 << ".sLt_" << part << " {\n";
    S() << T24 << "stroke-dasharray: " << dashList(r, dashScale, GetMinLineWidth()) << ";\n";
    S() << T2 << "}\n";
  }
  S() << T1 << "]]></style>\n";
  S() << T1 << "</defs>\n";
  S() << "<metadata>\n";
  const std::string suffix =
      GetPostfix() ? "_" + m_postfixText.substr(0, m_postfixText.empty() ? 0 : m_postfixText.size() - 1) : std::string();
  if (hasWindow) {
    // The page frame's corner wins when there is one. Otherwise the smaller coordinates are taken,
    // as the window's corners may come in either order.
    const double gx = m_pageFrameSet ? m_pageFrameX1 : std::min(x1, x2);
    const double gy = m_pageFrameSet ? m_pageFrameY1 : std::min(y1, y2);
    const std::string tabs = "\t\t\t\t\t\t";
    S() << "<text id=\"sylmora_worldUnits" << suffix << "\">\n";
    S() << "{ \"globalOrigin\": { \"x\": " << gx << ", \"y\" : " << gy << "}, \n";
    // JSON escaping goes inside and markup escaping outside, because a reader undoes them in the
    // opposite order: first the SVG parser, then the JSON parser.
    S() << tabs << "\"units\": \"" << svgText(jsonString(GetUnitSuffix())) << "\",\n";
    S() << tabs << "\"svgToWorldUnits\": " << scale << "\n";
    S() << "}\n";
    S() << "</text>\n";
    S() << "<text id=\"sylmora_drawingCoordinates" << suffix << "\">\n";
    S() << "{ \"DWG\": \n";
    S() << "    { \"lowerLeft\": { \"x\": " << x1 << ", \"y\" : " << y1 << "}, \n";
    S() << "      \"upperRight\": { \"x\": " << x2 << ", \"y\" : " << y2 << "} \n";
    S() << "    },\n";
    S() << " \"SVG\": \n";
    // SVG y grows downward, so the lower left corner takes the view box's largest y and the upper
    // right its smallest.
    S() << "    { \"lowerLeft\": { \"x\": " << m_viewBox.minCorner.x << ", \"y\" : " << m_viewBox.maxCorner.y << "}, \n";
    S() << "      \"upperRight\": { \"x\": " << m_viewBox.maxCorner.x << ", \"y\" : " << m_viewBox.minCorner.y << "} \n";
    S() << "    },\n";
    S() << " \"Drawing Height\": " << GetPaperHeight() << "\n";
    S() << "}\n";
    S() << "</text>\n";
  }
  S() << "<text id=\"sylmora_vqBuilding" << suffix << "\">" << svgText(jsonString(m_buildingName)) << "</text>\n";
  S() << "<text id=\"sylmora_vqFloor" << suffix << "\">" << svgText(jsonString(m_floorName)) << "</text>\n";
  writeMultiPageList(S(), *this, currentPageNumber(*this, view, m_outputFileName), suffix);
  S() << "</metadata>\n";
  S() << "<g id=\"sm_main_drawing\">\n";
}

int DRAWSIMPLESVG::OutputTrailer() {
  // Closes the main drawing group and the root element that OutputHeader left open, so each colour
  // group must have been closed before.
  S() << "</g></svg>";
  traceMessage("  Close File");
  const bool written = CloseFile();
  traceMessage("Done With SVG Trailer");
  return written ? 0 : 1;
}

// ---- Colour groups -------------------------------------------------------------------------------

int DRAWSIMPLESVG::OutputColorGroups(const ViewRecord& view, const OdString& drawingName) {
  return OutputColorGroup(view, view.layers, drawingName);
}

// SVG paints in document order, so the sequence decides what covers what: the images of all shown
// layers come first and lie beneath everything, then each layer adds its fills, its strokes and
// its texts.
int DRAWSIMPLESVG::OutputColorGroup(const ViewRecord&, const std::list<LayerRecord>& layers, const OdString&) {
  // Holds pointers into the caller's list, which must not change while the layers are written.
  std::vector<const LayerRecord*> shown;
  for (const LayerRecord& layer : layers)
    if (IsLayerShown(layer.name)) shown.push_back(&layer);
  for (const LayerRecord* layer : shown)
    for (const ColorGroupRecord& c : layer->colorGroups) {
      if (c.images.empty()) continue;
      m_colorText = GetShortHexColor(c.colorIndex);
      OutputEmbeddedImages(c.images);
    }
  for (const LayerRecord* layer : shown) {
    if (layer->colorGroups.empty()) continue;
    std::cout << layer->byteName << std::endl;
    for (const ColorGroupRecord& c : layer->colorGroups) {
      if (c.fills.empty()) continue;
      m_colorText = GetShortHexColor(c.colorIndex);
      // Fill and stroke groups draw on one counter, raised before use, so their ids do not clash:
      // "smclr_1", or "smclr_abc_1" with a postfix.
      S() << "<g id=\"smclr_" << m_postfixText << ++m_elementCounter << "\" stroke=\"none\" fill=\"" << m_colorText
          << "\" opacity=\"1.\">\n";
      OutputFill(c.fills, 0.7);
      S() << "</g>\n";
    }
    for (const ColorGroupRecord& c : layer->colorGroups) {
      // Skips groups that would come out empty. A new kind of stroke record has to be added to
      // this test as well as to the calls below, or a group holding nothing else is lost.
      if (c.paths.empty() && c.lines.empty() && c.points.empty() && c.arcs.empty() && c.ellipses.empty()) continue;
      m_colorText = GetShortHexColor(c.colorIndex);
      S() << "<g id=\"smclr_" << m_postfixText << ++m_elementCounter << "\" stroke=\"" << m_colorText
          << "\" fill=\"none\">\n";
      if (!c.paths.empty()) OutputPath(c.paths, false);
      if (!c.lines.empty()) OutputLines(c.lines);
      if (!c.points.empty()) OutputPoints(c.points);
      if (!c.arcs.empty()) OutputArcs(c.arcs);
      if (!c.ellipses.empty()) OutputEllipseGroups(c.ellipses, 0);
      S() << "</g>\n";
    }
    for (const ColorGroupRecord& c : layer->colorGroups) {
      if (c.fonts.empty()) continue;
      // Texts get no group element here; their colour is handed on through m_colorText, which is
      // why it is set before the call.
      m_colorText = GetShortHexColor(c.colorIndex);
      OutputTextFonts(c.fonts, std::string());
    }
  }
  return 0;
}
