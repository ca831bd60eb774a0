// The layer groups of a view, with their colour groups, block groups and the block markup.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <unordered_map>

#include "ChunkedText.h"
#include "DRAWSVG.h"
#include "JobTables.h"
#include "LayerSwitch.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "SharedRecords.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "Unicode.h"
#include "ViewTables.h"

namespace {
std::string escapedName(const OdString& name) { return escapeUnicode(name, OdString(L"\\u")); }

// The form of a standardised name used in ids, classes and for matching layers.
std::string idForm(const OdString& standardName) {
  std::string id = escapedName(standardName);
  replaceAll(id, "\\U+", "_u");
  replaceAll(id, "\\u", "_u");
  replaceAll(id, "&amp;", "_");
  replaceAll(id, "&", "_");
  return id;
}

std::string displayForm(const OdString& name, bool pipes) {
  std::string d = escapedName(name);
  replaceAll(d, "\\U+", "\\u");
  replaceAll(d, "&", "&amp;");
  replaceAll(d, "&amp;amp;", "&amp;");
  if (pipes) replaceAll(d, "$$", "|");
  return d;
}

void printOpenError() {
  std::cout << "Output File Open Error" << std::endl;
  std::cout << "File May Be In Use By Another Program" << std::endl;
}

bool hasStrokes(const ColorGroupRecord& c) {
  return !c.paths.empty() || !c.lines.empty() || !c.points.empty() || !c.arcs.empty() || !c.ellipses.empty();
}

const BlockAttributeRecord* findAttributes(const std::string& handle) {
  if (handle.empty()) return nullptr;
  for (const BlockAttributeRecord& r : g_BlockAttributes.records)
    if (r.matches(handle)) return &r;
  return nullptr;
}

bool usableLink(const OdString& link) { return !link.isEmpty() && isSafeLink(toUtf8String(link)); }
}  // namespace

std::string attributeEscape(std::string t) {
  replaceAll(t, "&", "&amp;");
  replaceAll(t, "'", "&apos;");
  replaceAll(t, "\"", "&quot;");
  replaceAll(t, "<", "&lt;");
  replaceAll(t, ">", "&gt;");
  replaceAll(t, "+", "&#43;");
  return t;
}

void DRAWSVG::SetColorGroup(const ColorGroupRecord& group) {
  m_currentColorText = GetShortHexColor(group.colorIndex);
  m_currentColorIndex = group.colorIndex;
}

bool DRAWSVG::LayerIsWritten(const std::string& t, const OdString& n, bool mainPass) {
  if (equalsNoCase(t, "brvExtraLayerDoNotConvert")) return false;
  if (mainPass && equalsNoCase(t, "PDF_Solid Fills")) return false;
  return IsLayerShown(n);
}

// A block's layer is written when it holds anything with an extent. Block content is not held to
// a minimum size: a symbol that is small beside the whole page (a sprinkler head on a floor plan)
// is drawn like the same geometry outside a block, and the viewer zooms in on it.
bool DRAWSVG::LayerHasContent(const std::list<ColorGroupRecord>& colourGroups, double scale) const {
  if (colourGroups.empty()) return false;
  auto spans = [scale](double dx, double dy) { return std::fabs(dx) * scale > 0 || std::fabs(dy) * scale > 0; };
  auto bigPath = [&](const PathRecord& p) {
    if (p.points.size() < 2) return false;
    double x0 = p.points[0].x, x1 = x0, y0 = p.points[0].y, y1 = y0;
    for (const PointXY& q : p.points) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return spans(x1 - x0, y1 - y0);
  };
  for (const ColorGroupRecord& c : colourGroups) {
    if (!c.fonts.empty() || !c.images.empty() || !c.points.empty()) return true;
    for (const PathRecord& p : c.fills)
      if (bigPath(p)) return true;
    for (const PathRecord& p : c.paths)
      if (bigPath(p)) return true;
    for (const LineRecord& l : c.lines)
      if (spans(l.end.x - l.start.x, l.end.y - l.start.y)) return true;
    for (const ArcRecord& a : c.arcs)
      if (a.radius > 0) return true;
    for (const EllipseRecord& e : c.ellipses)
      if ((e.kind == kCircleKind || e.kind == kEllipseKind) && e.radius > 0) return true;
  }
  return false;
}

// While it lives, the writer writes to a DeferredMarkup in place of its stream, so that the
// markup of many small groups is made on the cores at once (see ChunkedText.h); flush puts what
// is held on the stream, in order.
class DRAWSVG::HeldMarkup {
public:
  explicit HeldMarkup(DRAWSVG& writer) : m_writer(writer), m_target(writer.m_out) {
    m_buffer.copyfmt(*m_target);
    m_writer.m_out = &m_buffer;
  }
  ~HeldMarkup() {
    try {
      flush();
    } catch (...) {
      // The document is given up by whoever catches the error; its stream is put back.
    }
    m_writer.m_out = m_target;
  }
  HeldMarkup(const HeldMarkup&) = delete;
  HeldMarkup& operator=(const HeldMarkup&) = delete;
  // After a group: flushes once enough is held, so that what is held stays small.
  void flushIfLarge() {
    if (m_buffer.jobCount() >= 1024 || m_buffer.textSize() >= (size_t(512) << 10)) flush();
  }
  void flush() {
    m_writer.m_coordinateCount += m_buffer.flushTo(*m_target);
    // The number notation written meanwhile stays in force on the stream.
    m_target->copyfmt(m_buffer);
  }

private:
  DRAWSVG& m_writer;
  std::ostream* m_target;
  DeferredMarkup m_buffer;
};

void DRAWSVG::WriteLayerOpen(const std::string& idName, const std::string& displayName, const std::string& statusName) {
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  const std::string id = svgAttr("layer_" + P + idName);
  S() << "<g id=\"" << id << "\" class=\"" << id << "\"  smjs:layerName=\"" << svgAttr(displayName) << "\"";
  S() << " smjs:plottable=\"" << (GetLayerPlottable() ? "YES" : "NO") << "\"\n";
  if (vectorContains(m_offLayers, statusName)) S() << " smjs:status=\"OFF\" visibility=\"hidden\">\n";
  else if (vectorContains(m_frozenLayers, statusName)) S() << " smjs:status=\"FROZEN\" visibility=\"hidden\">\n";
  else S() << " smjs:status=\"ON\" visibility=\"visible\">\n";
}

int DRAWSVG::OpenLayerFile(const OdString& fileName, const std::string& layerPart, const ViewRecord& view) {
  m_outputFileName = fileName;
  OdString name = fileName + OdString(L"__") + OdString(safeFileNamePart(layerPart).c_str()) + OdString(L".svg");
  traceValue("Open Output File", name);
  if (Open(name) != 0) {
    printOpenError();
    return 1;
  }
  BeginFile();
  OutputHeader(view);
  return 0;
}

void DRAWSVG::WriteBlockGroup(const GroupRecord& group, const LayerRecord& layer, bool marked, const std::string& handle,
                              bool nodeMode, bool onViewLayer, bool inComment) {
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  BeginGroup(group.name, group.hyperlink, group.hyperlinkDescription, handle);
  for (const ColorGroupRecord& c : layer.colorGroups) {
    SetColorGroup(c);
    if (c.fills.empty()) continue;
    const int64_t n = ++m_elementCounter;
    if (gColorAsClass) S() << "<g id=\"smclr_" << P << n << "\" class=\"fRGB_" << c.colorIndex << "\" >\n";
    else if (onViewLayer) S() << "<g id=\"smclr_" << P << n << "\" stroke = \"none\" fill=\"" << m_currentColorText << "\" >\n";
    else S() << "<g id=\"smclr_" << P << n << "\" stroke=\"none\" fill=\"" << m_currentColorText << "\" >\n";
    OutputFill(c.fills);
    S() << "</g>\n";
  }
  for (const ColorGroupRecord& c : layer.colorGroups) {
    if (!hasStrokes(c) && c.fonts.empty()) continue;
    SetColorGroup(c);
    const int64_t n = ++m_elementCounter;
    if (gColorAsClass) S() << "<g id=\"smclr_" << P << n << "\" class=\"sRGB_" << c.colorIndex << "\" >\n";
    else if (onViewLayer) S() << "<g id=\"smclr_" << P << n << "\" stroke=\"" << m_currentColorText << "\" fill=\"none\">\n";
    else S() << "<g id=\"smclr_" << P << n << "\"  stroke=\"" << m_currentColorText << "\" fill=\"none\">\n";
    if (!c.paths.empty()) OutputPath(c.paths, nodeMode);
    if (!c.lines.empty()) OutputLines(c.lines);
    if (!c.points.empty()) OutputPoints(c.points);
    if (!c.arcs.empty()) OutputArcs(c.arcs);
    if (!c.ellipses.empty()) OutputEllipseGroups(c.ellipses, 0);
    if (!c.fonts.empty()) OutputTextFonts(c.fonts, inComment);
    if (m_pendingArea && m_pendingBox.IsSet()) {
      std::cout << "blockAttributeValue: " << m_attributeValue << std::endl;
      CreateLinkArea(m_attributeValue.empty() ? group.objectHandle : m_attributeValue, m_pendingBox);
      m_pendingArea = false;
      m_pendingBox.Reset();
    }
    S() << "</g>\n";
  }
  EndGroup(group.name, usableLink(group.hyperlink));
}

int DRAWSVG::OutputLayers(const ViewRecord& view, const std::list<LayerRecord>& layers, const OdString& fileName,
                          bool inComment) {
  for (const OdString& h : m_handleLayers) traceValue("Handle Layer", h);
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  const bool split = GetBreakByLayer() != 0;
  bool failed = false;

  auto watermark = [&]() {
    for (const LayerRecord& l : layers) {
      if (!equalsNoCase(l.byteName, "brvWatermarks")) continue;
      for (const ColorGroupRecord& c : l.colorGroups) {
        if (c.fonts.empty()) continue;
        S() << "<g id=\"layer_" << P << "brvWatermarks\" class=\"layer_" << P
            << "brvWatermarks\" smjs:layerName = \"Watermarks\" smjs:status=\"ON\" visibility=\"visible\">\n";
        SetColorGroup(c);
        OutputTextFonts(c.fonts, inComment);
        S() << "</g>\n";
      }
    }
  };
  const bool watermarkOff = layerListNames(m_partialOff, OdString(L"brvWatermarks"));
  if (watermarkOff && !gWatermarkOnTop) watermark();

  // Images: one image layer for the whole pass. A block's images would be repeated after every
  // written view layer; the pass writes each placement once.
  m_seenImages.clear();
  m_imagePassActive = true;
  bool imageLayerOpen = false;
  bool blocksWalked = false;
  const ColorGroupRecord* lastBlockColour = nullptr;
  for (const LayerRecord& l : layers) {
    if (!LayerIsWritten(l.byteName, l.name, false)) continue;
    for (const ColorGroupRecord& c : l.colorGroups) {
      if (c.images.empty()) continue;
      if (!imageLayerOpen) {
        S() << "<g id=\"layer_" << P << "Image_Layer\" class=\"layer_" << P
            << "Image_Layer\" smjs:layerName = \"Image Layer\" smjs:status=\"ON\" visibility=\"visible\">\n";
        imageLayerOpen = true;
      }
      SetColorGroup(c);
      OutputEmbeddedImages(c.images);
    }
    // The blocks' images follow the first written layer's; after it every placement is a repeat
    // (the pass writes each once), so the blocks are walked once and their last colour is the
    // current one when the pass ends.
    if (blocksWalked) continue;
    blocksWalked = true;
    for (const GroupRecord& g : view.groups)
      for (const LayerRecord& gl : g.layers)
        for (const ColorGroupRecord& c : gl.colorGroups) {
          lastBlockColour = &c;
          if (c.images.empty()) continue;
          SetColorGroup(c);
          OutputEmbeddedImages(c.images);
        }
  }
  if (lastBlockColour) SetColorGroup(*lastBlockColour);
  if (imageLayerOpen) S() << "</g>\n";
  m_imagePassActive = false;
  m_seenImages.clear();

  if (g_ImportedFromPdf) {
    for (const LayerRecord& l : layers) {
      if (!equalsNoCase(l.byteName, "PDF_Solid Fills")) continue;
      for (const ColorGroupRecord& c : l.colorGroups) {
        SetColorGroup(c);
        if (c.fills.empty()) continue;
        const int64_t n = ++m_elementCounter;
        if (gColorAsClass) S() << "<g id=\"smclr_" << P << n << "\" class=\"fRGB_" << c.colorIndex << "\" >\n";
        else S() << "<g id=\"smclr_" << P << n << "\"  stroke=\"none\" fill=\"" << m_currentColorText << "\" >\n";
        OutputFill(c.fills);
        S() << "</g>\n";
      }
    }
  }

  // The blocks' layers by the id form of their names, in the blocks' order: each written layer
  // takes up the block layers of its name, and a plan has thousands of blocks.
  struct BlockLayer {
    const GroupRecord* group;
    const LayerRecord* layer;
    bool listed;  // the block's name ("_2D_" as "-") is in the block-name list
  };
  std::unordered_map<std::string, std::vector<BlockLayer>> blockLayersById;
  for (const GroupRecord& g : view.groups) {
    if (g.layers.empty()) continue;
    std::string listName = escapedName(g.name);
    replaceAll(listName, "_2D_", "-");
    const bool listed = containsNoCase(m_blockNames, listName);
    for (const LayerRecord& gl : g.layers) blockLayersById[idForm(gl.standardName)].push_back({&g, &gl, listed});
  }

  std::vector<std::string> writtenLayers;
  bool linksWritten = false;
  for (const LayerRecord& l : layers) {
    const std::string matching = idForm(l.standardName);
    if (!LayerIsWritten(l.byteName, l.name, true)) {
      writtenLayers.push_back(matching);
      continue;
    }
    OdString name = l.name, standard = l.standardName;
    m_handleLayer = IsHandleLayer(name) || IsHandleLayer(standard);
    if (m_handleLayer) traceValue("Handle Layer", l.name);
    if (l.colorGroups.empty()) continue;
    if (split && OpenLayerFile(fileName, toUtf8String(l.name), view) != 0) return 1;
    writtenLayers.push_back(matching);
    const bool nodeMode = containsNoCase(m_roomLayers, l.byteName) && m_textLayers.empty();
    WriteLayerOpen(matching, displayForm(l.name, true), escapedName(l.name));
    for (const ColorGroupRecord& c : l.colorGroups) {
      if (c.fills.empty()) continue;
      SetColorGroup(c);
      const int64_t n = ++m_elementCounter;
      if (gColorAsClass) S() << "<g id=\"smclr_" << P << n << "\" class=\"fRGB_" << c.colorIndex << "\" >\n";
      else S() << "<g id=\"smclr_" << P << n << "\"  stroke=\"none\" fill=\"" << m_currentColorText << "\" >\n";
      OutputFill(c.fills);
      S() << "</g>\n";
    }
    for (const ColorGroupRecord& c : l.colorGroups) {
      if (!hasStrokes(c)) continue;
      SetColorGroup(c);
      const int64_t n = ++m_elementCounter;
      if (gColorAsClass) S() << "<g id=\"smclr_" << P << n << "\" class=\"sRGB_" << c.colorIndex << "\" >\n";
      else S() << "<g id=\"smclr_" << P << n << "\" stroke=\"" << m_currentColorText << "\" fill=\"none\">\n";
      if (!c.paths.empty()) OutputPath(c.paths, nodeMode);
      if (!c.lines.empty()) OutputLines(c.lines);
      if (!c.points.empty()) OutputPoints(c.points);
      if (!c.arcs.empty()) OutputArcs(c.arcs);
      if (!c.ellipses.empty()) OutputEllipseGroups(c.ellipses, 0);
      S() << "</g>\n";
    }
    if (&layers == &view.layers) ReleaseWrittenStrokes(l);
    // A layer's own strokes come in large groups, written as they are; its texts come in a group
    // per font size, and blocks in groups of their own, both mostly small: their markup is held.
    std::optional<HeldMarkup> held(std::in_place, *this);
    for (const ColorGroupRecord& c : l.colorGroups) {
      if (c.fonts.empty()) continue;
      SetColorGroup(c);
      OutputTextFonts(c.fonts, inComment);
      held->flushIfLarge();
    }
    if (auto taken = blockLayersById.find(matching); taken != blockLayersById.end()) {
      for (const BlockLayer& b : taken->second) {
        const GroupRecord& g = *b.group;
        const LayerRecord& gl = *b.layer;
        if (!LayerHasContent(gl.colorGroups, m_drawingScale) || gl.colorGroups.empty()) continue;
        WriteBlockGroup(g, gl, b.listed, b.listed ? g.objectHandle : std::string(), nodeMode, true, inComment);
        held->flushIfLarge();
      }
    }
    held->flush();
    held.reset();
    // The page's link layer is written once: with a file per layer, in the first layer's file;
    // else above all layers, after the block layers.
    if (split && !linksWritten) OutputHyperlinkLayer(0);
    linksWritten = linksWritten || split;
    S() << "</g>\n";
    if (split) {
      if (OutputTrailer() != 0) failed = true;
      Close();
    }
  }

  // Block layers that no view layer took up, in the order of the document's layer-name table.
  std::vector<std::pair<OdString, OdString>> blockLayers;
  for (size_t i = 0; i < m_layerNames.size(); ++i) {
    const OdString& s = m_layerNames[i];
    const std::string sid = idForm(s);
    bool taken = false;
    for (const std::string& w : writtenLayers) taken = taken || equalsNoCase(w, sid);
    for (const auto& b : blockLayers) taken = taken || b.first == s;
    if (taken) continue;
    blockLayers.emplace_back(s, i < m_oldLayerNames.size() ? m_oldLayerNames[i] : s);
  }
  // The blocks' names as escaped text, made for the first block layer that is written.
  struct BlockTexts {
    bool listed = false;
    std::vector<std::string> layerTexts;
  };
  std::vector<BlockTexts> blockTexts;
  for (const auto& [s, o] : blockLayers) {
    std::string textName = escapedName(s);
    replaceAll(textName, "_2D_", "-");
    if (!LayerIsWritten(textName, o, true)) continue;
    if (split && OpenLayerFile(fileName, toUtf8String(s), view) != 0) return 1;
    WriteLayerOpen(idForm(s) + "_block", displayForm(o, false), escapedName(o));
    const std::string prefix = escapedName(s);
    if (blockTexts.empty() && !view.groups.empty()) {
      for (const GroupRecord& g : view.groups) {
        BlockTexts t;
        t.listed = containsNoCase(m_blockNames, escapedName(g.name));
        for (const LayerRecord& gl : g.layers) t.layerTexts.push_back(escapedName(gl.standardName));
        blockTexts.push_back(std::move(t));
      }
    }
    size_t gi = 0;
    std::optional<HeldMarkup> held(std::in_place, *this);
    for (const GroupRecord& g : view.groups) {
      const BlockTexts& texts = blockTexts[gi++];
      const bool marked = texts.listed;
      size_t li = 0;
      for (const LayerRecord& gl : g.layers) {
        OdString name = gl.name, standard = gl.standardName;
        m_handleLayer = IsHandleLayer(name) || IsHandleLayer(standard);
        if (texts.layerTexts[li++].rfind(prefix, 0) != 0) continue;
        if (!LayerHasContent(gl.colorGroups, m_drawingScale) || gl.colorGroups.empty()) continue;
        WriteBlockGroup(g, gl, marked, g.objectHandle, marked, false, inComment);
        held->flushIfLarge();
      }
    }
    held->flush();
    held.reset();
    S() << "</g>\n";
    if (split) {
      if (OutputTrailer() != 0) failed = true;
      Close();
    }
  }

  if (!split) OutputHyperlinkLayer(0);
  if (watermarkOff && gWatermarkOnTop) watermark();
  return failed ? 1 : 0;
}

void DRAWSVG::ReleaseWrittenStrokes(const LayerRecord& layer) {
  if (!m_consumedView) return;
  for (LayerRecord& own : m_consumedView->layers) {
    if (&own != &layer) continue;
    for (ColorGroupRecord& c : own.colorGroups) {
      size_t bytes = (c.paths.capacity() + c.fills.capacity()) * sizeof(PathRecord);
      for (const PathRecord& p : c.paths) bytes += p.points.capacity() * sizeof(PointXY);
      for (const PathRecord& p : c.fills) bytes += p.points.capacity() * sizeof(PointXY);
      bytes += c.lines.capacity() * sizeof(LineRecord) + c.arcs.capacity() * sizeof(ArcRecord) +
               c.ellipses.capacity() * sizeof(EllipseRecord) + c.points.capacity() * sizeof(PointXY);
      std::vector<PathRecord>().swap(c.paths);
      std::vector<PathRecord>().swap(c.fills);
      std::vector<LineRecord>().swap(c.lines);
      std::vector<ArcRecord>().swap(c.arcs);
      std::vector<EllipseRecord>().swap(c.ellipses);
      std::vector<PointXY>().swap(c.points);
      m_releasedSinceTrim += bytes;
    }
    break;
  }
  // Small records go back to the allocator's free lists, where the document's growth (one
  // block of its own) cannot reuse them: their pages are handed back in steps of some megabytes.
  if (m_releasedSinceTrim >= (size_t(8) << 20)) {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    m_releasedSinceTrim = 0;
  }
}

// ---- Block markup ---------------------------------------------------------------------------------

int DRAWSVG::BeginGroup(const OdString& name, const OdString& hyperlink, const OdString& description,
                        const std::string& handle) {
  try {
    m_blockIdText.clear();
    m_attributeIdText.clear();
    g_AttributeIds.clear();
    m_attributeCount = 0;
    if (name.find(OdString(L"TEXTNODE")) >= 0) return 0;
    m_currentGroupName = name;
    m_groupNameSet = true;
    const std::string P = GetPostfix() ? g_IdPostfix : std::string();

    if (usableLink(hyperlink)) {
      std::wstring link = hyperlink.wstr();
      std::string text = escapeUnicode(OdString(link), OdString(L"\\u"));
      replaceAll(text, "&", "&amp;");
      replaceAll(text, "&amp;amp;", "&amp;");
      S() << "<a href=\"" << svgAttr(text) << "\" target=\"_blank\">\n";
    } else {
      std::string classText = escapedName(name);
      replaceAll(classText, "'", "_");
      replaceAll(classText, "\"", "_");
      ++m_blockCounter;
      m_blockIdText = classText + "_" + std::to_string(m_blockCounter);
      std::string listName = toUtf8String(name);
      OdString listWide = name;
      listWide.replace(OdString(L"_2D_"), OdString(L"-"));
      listWide.replace(OdString(L"_2d_"), OdString(L"-"));
      listName = escapedName(listWide);

      const BlockAttributeRecord* record = nullptr;
      bool looked = false;
      bool marked = g_TextOnlyBlockNames.contains(name) || containsNoCase(m_blockNames, listName);
      if (!marked) {
        record = findAttributes(handle);
        looked = true;
        if (record && !g_AttributeKeys.isEmpty() && !record->entries.empty()) {
          for (const BlockAttributeEntry& e : record->entries) {
            OdString tag = e.tag;
            tag.makeUpper();
            if (g_AttributeKeys.contains(tag)) marked = true;
          }
        }
      }
      if (marked) {
        m_pendingArea = true;
        m_pendingBox.Reset();
        m_markedHandle = handle;
        m_attributeValue.clear();
        if (!looked) record = findAttributes(m_markedHandle);
        if (record) {
          m_attributeIdText = record->secondKey;
          m_attributeCount = int32_t(record->entries.size());
        }
      } else {
        m_pendingArea = false;
        m_markedHandle.clear();
      }
      if ((handle.empty() || !m_handleLayer) && m_markedHandle.empty()) {
        S() << "<g class=\"" << svgAttr(classText) << "\" id=\"sm_Block_" << svgAttr(P + m_blockIdText) << "\"";
      } else {
        S() << "<g class=\"" << svgAttr(classText) << " smjs_block AcDbBlockReference\" smjs:handle='" << svgAttr(handle)
            << "' id=\"sm_Block_" << svgAttr(P + m_blockIdText) << "\"";
      }
      if (!m_blockIdText.empty() && !m_attributeIdText.empty() && m_attributeCount > 0)
        S() << " smjs:block='" << svgAttr(m_blockIdText) << "' smjs:attribId='" << svgAttr(m_attributeIdText)
            << "' smjs:attribCount=\"" << m_attributeCount << "\" ";
      S() << ">\n";
      if (!m_markedHandle.empty() && GetAllAttributes()) {
        if (!record) record = findAttributes(m_markedHandle);
        if (record) {
          S() << "<smjs:attributes " << " id=\"" << svgAttr(record->secondKey) << "\" >\n";
          for (const BlockAttributeEntry& e : record->entries) {
            const std::string tag = attributeEscape(escapedName(e.tag));
            const std::string value = attributeEscape(escapedName(e.value));
            S() << "<smjs:attribute " << " id=\"" << svgAttr(e.text) << "\" smjs:tag=\"" << tag << "\" smjs:value=\""
                << value << "\" />\n";
            g_AttributeIds[tag] = e.text;
          }
          S() << "</smjs:attributes>\n";
        }
      }
    }
    if (name.find(OdString(L"NODE_")) == 0) m_roomNode = true;
  } catch (const std::exception&) {
    printValue("Error in BeginGroup", name);
  }
  return 0;
}

void DRAWSVG::CreateLinkArea(const std::string& roomName, BoxRecord area) {
  std::cout << "CreateLinkArea: " << roomName << std::endl;
  const std::string P = GetPostfix() ? g_IdPostfix : std::string();
  const std::string room = svgAttr(roomName);
  S() << "<path id=\"sm_" << P << ++m_elementCounter << "\" class = \"ZW smjs_nodes\" ";
  S() << "smjs:node='NODE_" << P << ++g_NodeCounter << "' smjs:roomName='" << room << "' smjs:roomId='" << room << "' ";
  if (!m_blockIdText.empty() && !m_attributeIdText.empty() && m_attributeCount > 0)
    S() << "smjs:block='" << svgAttr(m_blockIdText) << "' smjs:attribId='" << svgAttr(m_attributeIdText)
        << "' smjs:attribCount=\"" << m_attributeCount << "\" ";
  PointXY lo{area.minX, area.minY}, hi{area.maxX, area.maxY};
  area.GetCorners(lo, hi);
  const double w = area.Width(), h = area.Height();
  S() << "fill=\"transparent\" stroke=\"none\" d=\"M" << p2x(lo.x - m_canvas.minCorner.x) << ","
      << p2y(m_canvas.maxCorner.y - hi.y) << "h" << w << "v" << h << "h" << -w << "v" << -h << "\" />\n";
}

int DRAWSVG::EndGroup(const OdString& name, bool hasHyperlink) {
  try {
    if (name.find(OdString(L"NODE_")) == 0) m_roomNode = false;
    if (m_groupNameSet) {
      m_currentGroupName = OdString();
      m_groupNameSet = false;
    }
    if (name.find(OdString(L"TEXTNODE")) >= 0) return 0;
    S() << (hasHyperlink ? "</a>" : "</g>") << "\n";
  } catch (const std::exception&) {
    printValue("Error in EndGroup", name);
  }
  return 0;
}
