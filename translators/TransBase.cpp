// Construction, per-page reset, destruction, the running extents and the base virtual slots.
#include <unistd.h>

#include <cmath>

#include "Log.h"
#include "OdGeTol.h"
#include "RunFiles.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

// This global pointer starts out null, so code that reads it before a translator has been stored
// there must expect null.
TRANS_BASE2* g_CurrentTranslator = nullptr;

namespace {
// Each row is red, green, blue, and its position is the colour index. Entry 7 is white, and
// SetColor reads that entry to decide which way black and white are exchanged.
const int kDefaultPalette[16][3] = {
    {0, 0, 0},     {255, 0, 0},     {0, 255, 0},   {255, 255, 0}, {0, 0, 255},   {255, 0, 255},
    {0, 255, 255}, {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {128, 0, 128}, {0, 128, 0},
    {128, 0, 0},   {128, 128, 0},   {0, 0, 128},   {0, 128, 128}};
}

// The order of the steps matters. The palette and m_paletteSize must be filled before SetColor(7),
// because that call can read entry 7 and search the palette through MatchColor. While this
// constructor runs, virtual calls reach the TRANS_BASE2 versions even when a derived translator is
// being built, so CanAddColors answers 0 here and no colour is appended.
TRANS_BASE2::TRANS_BASE2() {
  traceMessage("Define Generic Defaults");
  SetUnparsedFlag(0);
  // Labels of earlier translators were mapped by them.
  m_mappedRoomLabels = g_RoomLabels.size();
  m_paletteSize = 0;
  traceMessage("Define Color Table");
  for (const auto& c : kDefaultPalette) {
    ColorRGB e;
    e.Set(c[0], c[1], c[2]);
    m_palette.push_back(e);
  }
  m_paletteSize = 16;
  SetColor(7);
  SetCurrentLayerName(OdString());
  SetInputType(0);
  SetBackground(255);
  ReadFontMap();
  if (isDebugMode()) {
    showMessage("FontMap contains:");
    for (const auto& [key, entry] : m_fontMap) {
      std::string line = escapeUnicode(key, L"\\u") + " => " + escapeUnicode(entry.targetFont, L"\\u") + " @ " +
                         numberText(entry.xScale) + "," + numberText(entry.yScale);
      showMessage(line.c_str());
    }
    showMessage("");
    showMessage("StrokeFonts contains:");
    for (const OdString& s : m_strokeFonts) showMessage(escapeUnicode(s, L"\\u").c_str());
  }
  ReadUnmappedFontsIfKept();
}

// The body runs before any member is destroyed, so DeleteTemporaryFiles can still read the output
// name and the file list.
TRANS_BASE2::~TRANS_BASE2() {
  m_palette.clear();
  WriteUnmappedFonts();
  DeleteTemporaryFiles();
  CloseObjectCSV();
}

// Directories are compared as whole normalised texts, so files in subdirectories are kept: with
// output in /out, the file /out/a.tmp qualifies but /out/sub/a.tmp does not.
void TRANS_BASE2::DeleteTemporaryFiles() {
  // Only files that this run created, and only inside the output's directory or the run's own
  // temporary directory: the list can hold names that came from a drawing.
  std::string outputDir;
  if (!m_outputFileName.isEmpty()) outputDir = directoryOf(normalisedPath(OdAnsiString(m_outputFileName).str()));
  std::string tempDir = runTempDirectory(false);
  for (const std::string& file : m_temporaryFiles) {
    if (!isRunFile(file)) continue;
    std::string dir = directoryOf(normalisedPath(file));
    // An empty directory name matches nothing. If both names are empty, no file is removed.
    if ((tempDir.empty() || dir != tempDir) && (outputDir.empty() || dir != outputDir)) continue;
    ::unlink(file.c_str());
    forgetRunFile(file);
  }
  m_temporaryFiles.clear();
  // This has to follow the loop, because the directory can only become empty once its files are
  // unlinked.
  removeRunTempDirectoryIfEmpty();
}

// Returns false only for a path that isRunFile rejects. A path already in the list returns true
// without a second entry, so callers may register the same file repeatedly.
bool TRANS_BASE2::AddTemporaryFile(const std::string& path) {
  if (!isRunFile(path)) return false;
  for (const std::string& f : m_temporaryFiles)
    if (f == path) return true;
  m_temporaryFiles.push_back(path);
  return true;
}

void TRANS_BASE2::CloseObjectCSV() {
  if (m_objectCsv.is_open()) m_objectCsv.close();
}

// Returns the running state to its starting values but leaves m_views and the palette alone; the
// views are emptied by ClearDisplayLists. g_LineWeights is a global, so clearing it affects
// everything that shares it.
int TRANS_BASE2::Reset() {
  m_currentSpace = 0;
  m_spaceFrames.clear();
  m_viewportFrames.clear();
  m_widthClasses.clear();
  g_LineWeights.clear();
  m_geoReferenceSet = 0;
  m_extentsReset = 1;
  m_viewBoxReset = 1;
  m_currentLayerName.empty();
  m_polylineState = 0;
  m_jsUnicode = 0;
  m_idPostfix = 0;
  m_lastLineCount = 0;
  m_openHatches = 0;
  m_lineTypeName = L"CONTINUOUS";
  m_lastLayerName.empty();
  // No palette entry has a negative index, so -1 cannot equal a real colour and stands for no
  // previous colour.
  m_lastColor = -1;
  // StandardizeLayerList appends to these two lists in pairs, so they must be cleared together to
  // keep their positions matching.
  m_oldLayerNames.clear();
  m_newLayerNames.clear();
  m_currentView = nullptr;
  m_currentLayer = nullptr;
  m_currentGroup = nullptr;
  m_currentColorGroup = nullptr;
  m_savedColorGroup = nullptr;
  m_repositoryMode = 0;
  m_objectHandle.clear();
  m_blockHandle.clear();
  m_insertionUnitsFactor = 1.0;
  m_drawingScale = 1.0;
  m_drawingUnitLength = 1.0;
  return 1;
}

// Reads the view box, not m_extentsBox; LoadViewExtents fills the two from different parts of the
// view record.
void TRANS_BASE2::GetExtents(double& minX, double& minY, double& maxX, double& maxY) const {
  minX = m_viewBox.minCorner.x;
  minY = m_viewBox.minCorner.y;
  maxX = m_viewBox.maxCorner.x;
  maxY = m_viewBox.maxCorner.y;
}

double TRANS_BASE2::GetExtentsWidth() const { return m_viewBox.maxCorner.x - m_viewBox.minCorner.x; }
double TRANS_BASE2::GetExtentsHeight() const { return m_viewBox.maxCorner.y - m_viewBox.minCorner.y; }

void TRANS_BASE2::LoadViewExtents(const ViewRecord& view) {
  m_extentsBox = RectXY(PointXY{view.extents.minX, view.extents.minY}, PointXY{view.extents.maxX, view.extents.maxY});
  m_viewBox = RectXY(PointXY{view.viewBox.minX, view.viewBox.minY}, PointXY{view.viewBox.maxX, view.viewBox.maxY});
  // Lowers the flag that Reset and ClearDisplayLists raise, since the extents now hold the values
  // of a real view.
  m_extentsReset = 0;
}

void TRANS_BASE2::BeginHatch() { ++m_openHatches; }
void TRANS_BASE2::EndHatch() {
  // An end without a begin leaves the count at zero instead of making it negative.
  if (m_openHatches > 0) --m_openHatches;
}

// Tests the extents and not the view box. Zero size in one direction is enough: a view holding
// just a horizontal line, with minY and maxY both 5, counts as empty.
int TRANS_BASE2::IsEmptyView(const ViewRecord& view) const {
  if (view.extents.maxY - view.extents.minY <= 0) return 1;
  if (view.extents.maxX - view.extents.minX <= 0) return 1;
  return 0;
}

// ---- Base virtual slots ----------------------------------------------------------------------

int TRANS_BASE2::OpenOutput() { return 0; }
std::vector<std::pair<std::string, std::string>> TRANS_BASE2::TakePrivatePages() { return {}; }
int TRANS_BASE2::CloseOutput() { return 1; }
std::string TRANS_BASE2::GetMemoryOutput() { return std::string(); }
void TRANS_BASE2::ClearMemoryOutput() {}
int TRANS_BASE2::OutputDrawing(unsigned char) { return 1; }
int TRANS_BASE2::SupportsEllipses() { return 0; }
int TRANS_BASE2::FixOutputName(OdString&) { return 1; }
void TRANS_BASE2::FinishDocument() {}
void TRANS_BASE2::EndDrawing() {}
int TRANS_BASE2::NewPage() { return 0; }
// The base version only remembers the texts and ignores the third argument. It pushes nothing on
// the two stacks.
int TRANS_BASE2::SetHyperlink(const OdString& link, const OdString& description, int32_t) {
  m_hyperlink = link;
  m_hyperlinkDescription = description;
  return 0;
}
int TRANS_BASE2::ClearHyperlink() {
  m_hyperlink.empty();
  m_hyperlinkDescription.empty();
  // Each stack is checked on its own, so clearing without an open link removes nothing.
  if (!m_hyperlinkStack.isEmpty()) m_hyperlinkStack.removeLast();
  if (!m_descriptionStack.isEmpty()) m_descriptionStack.removeLast();
  return 0;
}
double TRANS_BASE2::GetLineWidthFactor() { return 1.0; }
double TRANS_BASE2::LineweightToWidth(double, int32_t, unsigned char) { return 1.0; }
int TRANS_BASE2::WriterFlagA() { return 0; }
int TRANS_BASE2::WriterFlagB() { return 0; }
// With 0, MatchColor settles for the nearest palette entry. A translator that returns nonzero lets
// the palette grow instead.
int TRANS_BASE2::CanAddColors() { return 0; }
int TRANS_BASE2::GetOutputFormat() { return 0; }
int TRANS_BASE2::WriterFlagC() { return 1; }
