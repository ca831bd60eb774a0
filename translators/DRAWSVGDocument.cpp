// The document road: one file per view, one file per layer, or one multi-page document; the
// header with its metadata, the canvas fit and the trailer.
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "DRAWSVG.h"
#include "FormatCodes.h"
#include "Log.h"
#include "JobTables.h"
#include "ParseCommandLine.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "SvgShapes.h"
#include "Unicode.h"
#include "ViewTables.h"

namespace {
void printOpenError() {
  std::cout << "Output File Open Error" << std::endl;
  std::cout << "File May Be In Use By Another Program" << std::endl;
}

// Three random characters after every element id of the document, when postfixes are on.
void newIdPostfix(bool wanted) {
  // The old characters are cleared first. A document without postfixes therefore gets an empty
  // string, and one with them gets three fresh characters rather than a string that grows from
  // file to file.
  g_IdPostfix.clear();
  if (wanted)
    for (int k = 0; k < 3; ++k) g_IdPostfix += randomChar();
}

// Text for the "Empty View" log line. Layouts and named views take the default branch and show
// their own name, the three fixed kinds have no name worth printing.
std::string viewKindText(const ViewRecord& v) {
  switch (v.kind) {
    case kLastSavedView: return "LastSavedView.";
    case kModelSpaceView: return "ModelSpace";
    case kPaperSpaceView: return "PaperSpace";
    default: return toUtf8String(v.name);
  }
}
}  // namespace

// Points m_out at a string while the writer runs, then sends the collected text through svgComment
// in one piece. The writer must put its markup out through m_out. Escaping the whole text at once
// also catches character pairs that two separate writes produce together.
template <class F>
void DRAWSVG::WriteInComment(F writer) {
  std::ostream* document = m_out;
  std::ostringstream side;
  // The string stream takes over the document's precision and number flags, so numbers inside the
  // comment look like those outside it.
  side.copyfmt(*document);
  m_out = &side;
  writer();
  m_out = document;
  // Format changes the writer made, such as std::fixed or a precision, go back to the document
  // stream, just as if it had written there directly.
  document->copyfmt(side);
  *document << svgComment(side.str());
}

// Turns a page name into the output path, without extension, that the page list gives for it. With
// the base name "out/plan" and a listed file "plan_A.svg" the result is "out/plan_A". An empty
// result means the page is not listed, and OutputDrawing then keeps the name it built itself.
OdString DRAWSVG::listedPageFile(const OdString& pageName) const {
  const int page = FindPageByName(escapeUnicode(pageName, OdString(L"\\u")));
  if (page < 0) return OdString();
  OdString file = GetPageFile(page);
  for (const wchar_t* extension : {L".svgz", L".svg"}) {
    const OdString ending(extension);
    // The length must exceed that of the ending, so a name made of nothing but the extension is
    // left as it is instead of becoming empty. The comparison ignores case.
    if (file.getLength() > ending.getLength() && file.right(ending.getLength()).iCompare(ending) == 0) {
      file = file.left(file.getLength() - ending.getLength());
      break;
    }
  }
  // The list holds names without their directory: the page lies beside the first one.
  const int separator = lastPathSeparator(m_documentBaseName);
  return separator >= 0 ? m_documentBaseName.left(separator + 1) + file : file;
}

// Returns 1 in every case, so a caller can clean up and report the failure in one return
// statement.
int DRAWSVG::FinishPageFailure() {
  // The display list of a failed page must not reappear under the next page's names.
  ClearDisplayLists();
  ResetFile();
  return 1;
}

// Runs the layer and room preparation, settles the base name and then writes either the unified
// document or one page per view that is not empty. A nonzero firstPageFlag lets the first such
// view use the bare base name. The result is 1 if a page could not be opened or if its layers or
// trailer reported a failure, else 0.
int DRAWSVG::OutputDrawing(unsigned char firstPageFlag) {
  bool firstPage = firstPageFlag != 0;
  traceMessage("OutputDrawing");
  traceMessage("Standardize Layer Names");
  StandardizeLayerNames();

  traceMessage("Process RoomLayer/TextLayer");
  // Room layers together with text layers give a report. Room layers alone are walked only in
  // handle-based mode, and without room layers nothing happens here.
  if (!m_roomLayers.empty()) {
    if (!m_textLayers.empty()) WriteRoomReport();
    else if (GetHandleBased()) WalkRoomLayers();
  }

  traceMessage("Set Base Drawing Name");
  // Derived only while it is still empty: as long as the path is set, later calls build their
  // names on the same base, even if the output file name has changed since.
  if (m_initialBasePath.isEmpty()) {
    const OdString out = GetOutputFileName();
    int dot = out.reverseFind(L'.');
    int sep = lastPathSeparator(out);
    // The dot must come after the last separator, or a dot in a directory would be taken for the
    // extension: "a.b/plan" stays whole, "a.b/plan.svg" becomes "a.b/plan". A dot in first place
    // is not an extension either.
    m_initialBasePath = (dot >= 1 && dot > sep) ? out.left(dot) : out;
  }
  m_documentBaseName = m_initialBasePath;

  if (GetUnified()) return OutputUnifiedDrawing();

  m_writeFailed = false;
  bool written = false;
  for (size_t i = 0; i < m_views.size(); ++i) {
    ViewRecord& view = m_views[i];
    m_currentView = &view;
    LoadViewExtents(view);
    // An empty view leaves firstPage and written untouched, so the bare name stays available for
    // the next view that has content.
    if (IsEmptyView(view)) {
      printValue("Empty View", viewKindText(view));
      continue;
    }
    OdString fileName = m_documentBaseName;
    // Layouts and named views get a suffix on any page but the first. The three fixed kinds get
    // one only after this call has written a page. With the flag set, a model view and a layout
    // "A1" give "plan" and "plan_Layout_A1".
    if (!firstPage && (written || view.kind == kLayoutView || view.kind == kNamedView)) {
      switch (view.kind) {
        case kLastSavedView: fileName += OdString(L"__LastSavedView"); break;
        case kModelSpaceView: fileName += OdString(L"__ModelSpace"); break;
        case kPaperSpaceView: fileName += OdString(L"__PaperSpace"); break;
        case kLayoutView:
          fileName += OdString(L"_Layout_") + safeFileNamePart(view.name);
          printValue("DrawingName", fileName);
          break;
        default: fileName += OdString(L"_View_") + safeFileNamePart(view.name); break;
      }
    }
    firstPage = false;
    // A layout the page list names is written to the file the list gives, so that every page's
    // list leads to the files that exist.
    if (view.kind == kLayoutView) {
      const OdString listed = listedPageFile(view.name);
      if (!listed.isEmpty()) fileName = listed;
    }

    // When breaking by layer, no page is opened here and neither header nor trailer is written.
    // OutputViewLayers receives fileName in either case.
    if (!GetBreakByLayer()) {
      OdString outputPath = gUnicodeFileName ? OdString(escapeUnicode(fileName, OdString(L"_u")).c_str()) : fileName;
      m_outputFileName = outputPath;
      traceValue("Open Output File", outputPath);
      // A page that cannot be opened ends the whole run, and the remaining views are not tried.
      // Failures in layers or trailer are only remembered in m_writeFailed, so the views after
      // them are still written.
      if (openPage(toUtf8String(outputPath) + ".svg") != 0) {
        printOpenError();
        return FinishPageFailure();
      }
      // BeginFile must come between opening the page and writing the header: it points m_out at
      // the stream now open and resets the colour and line width state of the previous file.
      BeginFile();
      OutputHeader(view);
    }
    // The page's display list is cleared once its views are written: the layer loop may let
    // each layer's strokes go as soon as they are in the document.
    struct Consumed {
      // The destructor also clears the pointer when an exception leaves the loop body, where the
      // plain reset further down would be skipped.
      ViewRecord*& slot;
      ~Consumed() { slot = nullptr; }
    } consumed{m_consumedView};
    m_consumedView = &view;
    if (OutputViewLayers(view, fileName) != 0) m_writeFailed = true;
    m_consumedView = nullptr;
    if (!GetBreakByLayer()) {
      if (OutputTrailer() != 0) m_writeFailed = true;
      Close();
    }
    ResetFile();
    written = true;
  }
  ClearDisplayLists();
  m_currentView = nullptr;
  return m_writeFailed ? 1 : 0;
}

// The last argument is false for a page in a file of its own; OutputPages passes true for a page
// embedded in the unified document.
int DRAWSVG::OutputViewLayers(const ViewRecord& view, const OdString& fileName) {
  return OutputLayers(view, view.layers, fileName, false);
}

// The first successful call opens the file and writes the root element, the styles and the start
// of the metadata; each later call only adds its pages. The file and the metadata element are
// still open on return, which is what lets the next call continue.
int DRAWSVG::OutputUnifiedDrawing() {
  traceMessage("Output Unified Drawing");
  // m_unifiedStarted is set only at the end, after the pages. A failed open leaves it false, so
  // another call begins afresh with opening the file.
  const bool first = !m_unifiedStarted;
  if (first) {
    traceValue("Open Output File", m_documentBaseName);
    OdString outputPath =
        gUnicodeFileName ? OdString(escapeUnicode(m_documentBaseName, OdString(L"_u")).c_str()) : m_documentBaseName;
    m_outputFileName = outputPath;
    if (openPage(toUtf8String(outputPath) + ".svg") != 0) {
      printOpenError();
      return 1;
    }
    // Drawn once for the whole document, so the pages of later calls share the same postfix.
    // OutputHeader draws a new one for each file instead.
    newIdPostfix(GetPostfix());
    BeginFile();
    writeSvgProlog(S());
    S() << "<svg contentScriptType=\"text/ecmascript\" xmlns:xlink=\"" << kXLinkNamespace << "\" zoomAndPan=\"magnify\" \n";
    S() << "contentStyleType=\"text/css\" preserveAspectRatio=\"xMidYMid meet\" \n";
    S() << "width=\"2500\" height=\"2500\" viewBox=\"0 0 2500 2500\" \n";
    S() << (m_svgVersion == 1 ? "version=\"1.0\" " : "version=\"1.1\" ");
    S() << "xmlns=\"" << kSvgNamespace << "\" xmlns:smjs=\"" << kMakerNamespace
        << "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\" fill-rule=\"evenodd\" >\n";
    S() << "<defs>\n";
    S() << "\t<style id=\"sm_styles\" type = \"text/css\">\n";
    S() << "\t    <![CDATA[\n";
    S() << "\t    svg{ background-color: " << GetColorName(GetBackground(), true) << "; opacity: 1.}\n";
    S() << "\t]]></style>\n";
    S() << "\t</defs>\n";
    S() << "<metadata>\n";
  }
  OutputPages(first);
  m_unifiedStarted = true;
  return 0;
}

// Writes each view as a hidden group whose styles and drawing stand inside XML comments. A parser
// builds no elements from comment text, so a document of many pages opens without their content
// being turned into elements.
void DRAWSVG::OutputPages(bool first) {
  // The last character of the postfix is left off: "a7Q" gives "_a7", and an empty postfix gives
  // just "_".
  const std::string suffix = "_" + (g_IdPostfix.empty() ? std::string() : g_IdPostfix.substr(0, g_IdPostfix.size() - 1));
  if (first) {
    // Empty elements under ids that a single-page document fills with values. Here the values
    // stand with each page, under ids that contain the page number.
    S() << "<text id=\"sylmora_worldUnits\"></text>\n";
    S() << "<text id=\"sylmora_drawingCoordinates\"></text>\n";
    S() << "<text id=\"sylmora_geoLocation\"></text>\n";
    S() << "<text id=\"sylmora_vqBuilding\"></text>\n";
    S() << "<text id=\"sylmora_vqFloor\"></text>\n";
    OutputMultiPageList(GetInputType() == kFormatPdf ? GetPageNumber() : 1, suffix);
    // Reset only by the first call, so pages added by later calls continue the numbering and their
    // ids stay distinct.
    g_UnifiedPageNumber = 0;
  }
  for (ViewRecord& view : m_views) {
    m_currentView = &view;
    LoadViewExtents(view);
    double vbw, vbh, cw, ch, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasWindow;
    // Also needed for its side effects: it sets g_WorldToSvgScale, which OutputPageMetadata writes
    // further down, and may change the line-type scale.
    FitViewToCanvas(vbw, vbh, cw, ch, x1, y1, x2, y2, hasWindow);
    const int n = ++g_UnifiedPageNumber;
    const std::string id = "sylmora_page" + std::to_string(n);
    S() << "<g id=\"" << id << "\" display=\"none\">\n";
    // The name goes through svgComment because an XML comment must not contain two hyphens in a
    // row.
    S() << "<text id=\"" << id << "_name\"><!--" << svgComment(escapeUnicode(view.name, OdString(L"\\u"))) << "--></text>\n";
    S() << "<text id=\"" << id << "_viewbox\"><!--0 0 " << vbw << " " << vbh << "--></text>\n";
    S() << "<text id=\"" << id << "_width\"><!--" << vbw << "--></text>\n";
    S() << "<text id=\"" << id << "_height\"><!--" << vbh << "--></text>\n";
    S() << "<g id=\"" << id << "_defs\">\n";
    S() << "<!--\n";
    WriteInComment([&] { OutputStyleSheet(view, true); });
    S() << "--></g>\n";
    S() << "<g id=\"" << id << "_units\">\n";
    // Without a window the units group stays empty. The call stands outside WriteInComment since
    // OutputPageMetadata writes its own comment marks for page numbers from 1 on, and comments
    // cannot be nested.
    if (view.windowSet == 1) OutputPageMetadata(view.window.minX, view.window.minY, view.window.maxX, view.window.maxY, suffix, n);
    S() << "</g>\n";
    S() << "<g id=\"" << id << "_drawing\">\n";
    S() << "<!--\n";
    WriteInComment([&] { OutputLayers(view, view.layers, view.name, true); });
    S() << "-->\n";
    S() << "</g>\n";
    S() << "</g>\n";
  }
  m_currentView = nullptr;
}

// Resets what belongs to a single file. m_outputFileName must be set and the stream open before
// this, because the names and m_out are taken from them.
int DRAWSVG::BeginFile() {
  m_strokeWidthCache.clear();
  m_out = &GetStream();
  m_lineWidths = {GetMinLineWidth(), GetMinLineWidth() / 10};
  const OdString path = m_outputFileName;
  int sep = lastPathSeparator(path);
  // A path that ends in a separator has no name after it, and then the whole path is used.
  OdString part = (sep >= 0 && sep + 1 < path.getLength()) ? path.mid(sep + 1) : path;
  int dot = part.reverseFind(L'.');
  m_baseFileName = dot >= 0 ? part.left(dot > 0 ? dot - 1 : 0) : part;
  int pathDot = path.reverseFind(L'.');
  m_pageBasePath = pathDot >= 0 ? path.left(pathDot) : path;
  if (m_paletteReplaced) {
    m_currentColor = 7;
    m_lastColor = 7;
  } else {
    m_currentColor = m_contrastIndex;
    m_lastColor = m_contrastIndex;
  }
  return 0;
}

// Measures view box and canvas and sets g_WorldToSvgScale to the larger of the two ratios of view
// box to window. A 1000 by 500 view box over a 200 by 50 window gives 5 and 10, so the scale is
// 10. The window corners are meaningful only if hasWindow comes back true.
void DRAWSVG::FitViewToCanvas(double& viewBoxWidth, double& viewBoxHeight, double& canvasWidth, double& canvasHeight,
                              double& windowX1, double& windowY1, double& windowX2, double& windowY2, bool& hasWindow) {
  viewBoxWidth = std::fabs(m_viewBox.maxCorner.x - m_viewBox.minCorner.x);
  viewBoxHeight = std::fabs(m_viewBox.maxCorner.y - m_viewBox.minCorner.y);
  canvasWidth = std::fabs(m_canvas.maxCorner.x - m_canvas.minCorner.x);
  canvasHeight = std::fabs(m_canvas.maxCorner.y - m_canvas.minCorner.y);
  hasWindow = false;
  // Set back before the window is asked for, so a view without a window does not inherit the scale
  // of the one before.
  g_WorldToSvgScale = 1.0;
  if (GetViewWindow(windowX1, windowY1, windowX2, windowY2)) {
    const double wx = std::fabs(windowX2 - windowX1), wy = std::fabs(windowY2 - windowY1);
    // A window without width or height gives no ratio on that side; without both the scale stays 1.
    const double sx = wx > 0 ? viewBoxWidth / wx : 0, sy = wy > 0 ? viewBoxHeight / wy : 0;
    if (sx > 0 || sy > 0) g_WorldToSvgScale = sx > sy ? sx : sy;
    hasWindow = true;
  }
  if (!m_baseLineTypeScaleTaken) {
    m_baseLineTypeScale = GetLineTypeScale();
    m_baseLineTypeScaleTaken = true;
  }
  // The longer canvas side decides: 1000 sets the line-type scale to 0.4 of the base value, while
  // from 2500 on nothing is set here.
  const double m = canvasWidth > canvasHeight ? canvasWidth : canvasHeight;
  // Every fit scales from the run's own line-type scale, so later files do not shrink further.
  if (m < 2500) SetLineTypeScale(m_baseLineTypeScale * (m / 2500));
}

// Writes everything up to the start of the drawing: root element, styles, metadata and the opening
// of the main group. OutputTrailer closes the group and the root.
void DRAWSVG::OutputHeader(const ViewRecord& view) {
  traceValue("Line Width Scale", GetLineWidthScale());
  newIdPostfix(GetPostfix());
  double vbw, vbh, cw, ch, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool hasWindow;
  // Must precede the metadata, which writes the world scale that is computed here.
  FitViewToCanvas(vbw, vbh, cw, ch, x1, y1, x2, y2, hasWindow);
  writeSvgProlog(S());
  S() << "<svg id=\"" << g_DocumentId << "\" contentScriptType=\"text/ecmascript\" xmlns:xlink=\"" << kXLinkNamespace
      << "\" zoomAndPan=\"magnify\" \n";
  S() << "contentStyleType=\"text/css\" preserveAspectRatio=\"xMidYMid meet\" \n";
  S() << "width=\"" << cw << "\" height=\"" << ch << "\" viewBox=\"0 0 " << vbw << " " << vbh << "\" \n";
  S() << (m_svgVersion == 1 ? "version=\"1.0\" " : "version=\"1.1\" ");
  S() << "xmlns=\"" << kSvgNamespace << "\" xmlns:smjs=\"" << kMakerNamespace
      << "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\" fill-rule=\"evenodd\" >\n";
  S() << "<defs>\n";
  OutputStyleSheet(view, false);
  S() << "\t</defs>\n";
  S() << "<metadata>\n";
  if (!g_UsedColorIndices.empty()) {
    S() << "<text id=\"sylmora_Used_Colors\">[";
    bool any = false;
    // Walking the palette instead of the used list gives ascending order without repeats and drops
    // indices outside the palette: 7, 1, 7 becomes [1,7].
    for (size_t i = 0; i < m_palette.size(); ++i) {
      bool used = false;
      for (int32_t c : g_UsedColorIndices) used = used || c == int32_t(i);
      if (!used) continue;
      if (any) S() << ",";
      S() << i;
      any = true;
    }
    S() << "]</text>\n";
  }
  const std::string suffix = "_" + (g_IdPostfix.empty() ? std::string() : g_IdPostfix.substr(0, g_IdPostfix.size() - 1));
  // With postfixes off, the ids written here stay bare, although suffix itself is still "_" and is
  // handed on in that form.
  const std::string S1 = GetPostfix() ? suffix : std::string();
  if (hasWindow) {
    // Page -1 selects the plain form of the blocks, without a page number in the id and without
    // comment marks.
    OutputPageMetadata(x1, y1, x2, y2, suffix, -1);
    if (!g_ViewportClipPaths.empty()) {
      S() << "<text id=\"sylmora_ViewportClipping" << S1 << "\">\n";
      S() << "{ \"paths\":\n";
      S() << "   {\n";
      for (size_t p = 0; p < g_ViewportClipPaths.size(); ++p) {
        S() << "      [";
        const auto& pts = g_ViewportClipPaths[p].points;
        for (size_t k = 0; k < pts.size(); ++k) {
          if (k > 0) S() << " , ";
          S() << "[" << pts[k].x << "," << pts[k].y << "]";
        }
        S() << " ]";
        if (p + 1 < g_ViewportClipPaths.size()) S() << ",";
        S() << "\n";
      }
      S() << "   }\n";
      S() << "}\n";
      S() << "</text>\n";
    }
  }
  // The value is escaped from the inside out: first as a JSON string, then as element text.
  S() << "<text id=\"sylmora_vqBuilding" << S1 << "\">" << svgText(jsonString(m_buildingName)) << "</text>\n";
  S() << "<text id=\"sylmora_vqFloor" << S1 << "\">" << svgText(jsonString(m_floorName)) << "</text>\n";
  const int32_t current = currentPageNumber(*this, view, m_outputFileName);
  OutputMultiPageList(current, suffix);
  S() << "</metadata>\n";
  S() << "<g id=\"sm_main_drawing\">\n";
}

void DRAWSVG::OutputMultiPageList(int32_t currentPage, const std::string& suffix) {
  writeMultiPageList(S(), *this, currentPage, suffix);
}

int DRAWSVG::OutputTrailer() {
  S() << "</g></svg>";
  traceMessage("  Close File");
  int result = Close();
  traceMessage("Done With SVG Trailer");
  return result;
}

// Writes the blocks as JSON text, each in an element of its own. A page below 1 gives ids such as
// sylmora_worldUnits; page 2 gives sylmora_page2_worldUnits and wraps the JSON in a comment.
void DRAWSVG::OutputPageMetadata(const double& x1, const double& y1, const double& x2, const double& y2,
                                 const std::string& idSuffix, int32_t page) {
  const std::string S1 = GetPostfix() ? idSuffix : std::string();
  auto open = [&](const char* block) {
    if (page < 1) {
      S() << "<text id=\"sylmora_" << block << S1 << "\">\n";
    } else {
      S() << "<text id=\"sylmora_page" << page << "_" << block << S1 << "\">\n";
      S() << "<!--\n";
    }
  };
  // Writes the last brace of the JSON object as well. Its opening brace comes from the block
  // itself, so a new block must begin with one and must not end with one.
  auto close = [&]() {
    S() << "}\n";
    if (page >= 1) S() << "-->\n";
    S() << "</text>\n";
  };
  const std::string tabs = "\t\t\t\t\t\t";
  auto str = [](const std::string& t) { return svgText(jsonString(t)); };

  open("worldUnits");
  double X, Y;
  if (m_pageFrameSet) {
    X = m_pageFrameX1;
    Y = m_pageFrameY1;
  } else {
    // The window's corners may come in either order; the smaller value on each axis is the lower
    // left origin.
    X = x1 < x2 ? x1 : x2;
    Y = y1 < y2 ? y1 : y2;
  }
  S() << "{ \"globalOrigin\": { \"x\": " << std::fixed << X << ", \"y\" : " << std::fixed << Y << "}, \n";
  S() << tabs << "\"units\": \"" << str(GetUnitSuffix()) << "\",\n";
  S() << tabs << "\"measurementType\": \"" << str(GetMeasurementName()) << "\",\n";
  S() << tabs << "\"lengthType\": \"" << str(GetUnitFormatName()) << "\",\n";
  S() << tabs << "\"lengthPrecision\": " << GetUnitPrecision() << ",\n";
  S() << tabs << "\"blockUnitsFormat\": \"" << str(GetInsertionUnitsName()) << "\",\n";
  // The two factors are reciprocal: a scale of 10 is written as 0.1 and 10. FitViewToCanvas leaves
  // either 1 or a positive ratio, so the divisor is not zero after it.
  S() << tabs << "\"svgToWorldUnits\": " << std::fixed << (1 / g_WorldToSvgScale) << ",\n";
  S() << tabs << "\"worldToSVGUnits\": " << std::fixed << g_WorldToSvgScale << "\n";
  close();

  open("drawingCoordinates");
  S() << "{ \"DWG\": \n";
  S() << "    { \"lowerLeft\": { \"x\": " << std::fixed << x1 << ", \"y\" : " << std::fixed << y1 << "}, \n";
  S() << "      \"upperRight\": { \"x\": " << std::fixed << x2 << ", \"y\" : " << std::fixed << y2 << "} \n";
  S() << "    },\n";
  S() << " \"SVG\": \n";
  // SVG's y axis points down, so the lower left corner takes the largest y of the canvas and the
  // upper right corner the smallest.
  S() << "    { \"lowerLeft\": { \"x\": " << std::fixed << m_canvas.minCorner.x << ", \"y\" : " << std::fixed
      << m_canvas.maxCorner.y << "}, \n";
  S() << "      \"upperRight\": { \"x\": " << std::fixed << m_canvas.maxCorner.x << ", \"y\" : " << std::fixed
      << m_canvas.minCorner.y << "} \n";
  S() << "    },\n";
  S() << " \"Drawing Height\": " << GetPaperHeight() << "\n";
  close();

  if (m_geoReferenceSet) {
    open("geoLocation");
    S() << "{ \"GeoBoundingBox\": \n";
    S() << "    { \"lowerLeft\": { \"x\": " << m_geoExtents.minPoint().x << ", \"y\" : " << m_geoExtents.minPoint().y
        << "}, \n";
    S() << "      \"upperRight\": { \"x\": " << m_geoExtents.maxPoint().x << ", \"y\" : " << m_geoExtents.maxPoint().y
        << "} \n";
    S() << "    },\n";
    S() << " \"North\": " << m_geoTop << ",\n";
    S() << " \"East\": " << m_geoRight << ",\n";
    S() << " \"South\": " << m_geoBottom << ",\n";
    S() << " \"West\": " << m_geoLeft << ",\n";
    // Nineteen decimals keep the significant digits of very small factors, which the usual six
    // would round away. Both settings stay on the stream after this line.
    S() << " \"Longitude Scale\": " << std::fixed << std::setprecision(19) << m_geoXScale << ",\n";
    S() << " \"Latitude Scale\": " << std::fixed << std::setprecision(19) << m_geoYScale << "\n";
    close();
  }
}
