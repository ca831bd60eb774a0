// DRAWSVG: the translator that writes the viewer's SVG and SVGZ documents, the ".rl.json" room
// report, the per-object CSV and the HTML page.
//
// The display list comes from TRANS_BASE2; the document text is built in the SMEMORYFILE base and
// written when the file is closed. Every writer writes through one stream (m_out), whose number
// notation is shared on purpose: the default notation until a value is written in fixed notation,
// which then stays in force (the viewer and earlier output rely on those number forms).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CompareTables.h"
#include "FormatCodes.h"
#include "SMEMORYFILE.h"
#include "SvgImages.h"
#include "TRANS_BASE2.h"

// "brvSVG" and a number from 1 to 100, drawn per file.
extern std::string g_DocumentId;
// Three random characters per file when ids carry a postfix (the style sheet appends "_").
extern std::string g_IdPostfix;
// Drawing units to SVG units of the page being written; the fixed-width factor derived from it.
extern double g_WorldToSvgScale;
extern double g_FixedWidthScale;
// Palette indices used by the page, rebuilt by every style sheet that writes colour classes.
extern std::list<int32_t> g_UsedColorIndices;
// Number of the last page group of the multi-page document.
extern int32_t g_UnifiedPageNumber;
// Room nodes and image clip paths of the whole run (never reset).
extern int32_t g_NodeCounter;
extern int32_t g_ClipPathCount;
// 0.9 times the size of the font entry being written.
extern double g_CurrentTextHeight;
// Names of the block groups that are open.
extern std::vector<std::string> g_OpenGroupList;

double TriangleArea(double x1, double y1, double x2, double y2, double x3, double y3);
// A line-type name as a class-name part (the name itself is changed by the first step).
std::string SanitizeClassName(OdString& name);
// "sLt_" and the sanitised name; empty for a line type with shapes or text.
std::string GetLineTypeClass(const OdString& name);
// The six replacements of attribute tags and values (they also make the text attribute-safe).
std::string attributeEscape(std::string text);
// Trims every layer name of the views and gives it its standardised form; each distinct form is
// appended to names once, with the drawing's spelling at the same place of drawingNames. Group
// names are standardised with "&" as "and".
void standardizeViewLayerNames(std::vector<ViewRecord>& views, OdArray<OdString>& names, OdArray<OdString>& drawingNames);

class DRAWSVG : public TRANS_BASE2, public SMEMORYFILE {
public:
  DRAWSVG();
  ~DRAWSVG() override;

  // ---- Virtual slots ---------------------------------------------------------------------------
  std::string GetMemoryOutput() override;
  std::vector<std::pair<std::string, std::string>> TakePrivatePages() override;
  void ClearMemoryOutput() override { ResumeMemoryOutput(); }
  void ResumeMemoryOutput() { Resume(); }
  int OutputDrawing(unsigned char firstPage) override;
  int SupportsEllipses() override { return 1; }
  int FixOutputName(OdString& name) override;
  void FinishDocument() override;
  void EndDrawing() override;
  int SetHyperlink(const OdString& link, const OdString& description, int32_t kind = 0) override;
  int ClearHyperlink() override;
  void DropEmptyLinkRecord();
  double GetLineWidthFactor() override;
  double LineweightToWidth(double lineWeight, int32_t space, unsigned char fixedWidth) override;
  int WriterFlagA() override { return GetCapability14(); }
  int WriterFlagB() override { return GetCapability15(); }
  int CanAddColors() override { return 1; }
  int GetOutputFormat() override { return kFormatViewerSvg; }
  int WriterFlagC() override { return GetCapability18(); }
  int GetCapability14() const { return 1; }
  int GetCapability15() const { return 0; }
  int GetCapability18() const { return 0; }

  // ---- Object and files ------------------------------------------------------------------------
  int ResetFile();

  // ---- Style sheet and classes -----------------------------------------------------------------
  void OutputStyleSheet(const ViewRecord& view, bool escapeDashes);
  void BuildLineWeightClasses();
  const std::string& GetLineWeightClass(double width);
  static std::string WidthClassName(double width);
  int GetDashArray(const OdString& lineTypeName, std::string& dashArray, double scale);
  std::string GetCompareClasses(CompareFlags flags) const;
  static std::string EscapeDashes(const std::string& text, bool escape);

  // ---- Layer names -----------------------------------------------------------------------------
  static void StandardizeLayerName(OdString& name, bool keepBlanks);
  int StandardizeLayerNames();

  // ---- Metadata, geometry helpers --------------------------------------------------------------
  void OutputPageMetadata(const double& x1, const double& y1, const double& x2, const double& y2,
                          const std::string& idSuffix, int32_t page);
  int CollapseCollinearPoints(std::vector<PointXY>& points);
  // The same without touching the writer (the point tolerance stays as it is): for any thread.
  static int CollapseCollinearPointsOf(std::vector<PointXY>& points);
  // The point tolerance that straightening sets and works with.
  static constexpr double kCollinearTolerance = 0.001;

  // ---- Document road, header and trailer -------------------------------------------------------
  int OutputUnifiedDrawing();
  void OutputPages(bool first);
  int BeginFile();
  int OutputViewLayers(const ViewRecord& view, const OdString& fileName);
  void OutputHeader(const ViewRecord& view);
  void FitViewToCanvas(double& viewBoxWidth, double& viewBoxHeight, double& canvasWidth, double& canvasHeight,
                       double& windowX1, double& windowY1, double& windowX2, double& windowY2, bool& hasWindow);
  int OutputTrailer();
  void OutputMultiPageList(int32_t currentPage, const std::string& suffix);

  // ---- Layer groups and block markup -----------------------------------------------------------
  int OutputLayers(const ViewRecord& view, const std::list<LayerRecord>& layers, const OdString& fileName,
                   bool inComment);
  bool LayerHasContent(const std::list<ColorGroupRecord>& colourGroups, double scale) const;
  int BeginGroup(const OdString& name, const OdString& hyperlink, const OdString& description,
                 const std::string& handle);
  void CreateLinkArea(const std::string& roomName, BoxRecord area);
  int EndGroup(const OdString& name, bool hasHyperlink);

  // ---- Room report, per-object CSV and ids -----------------------------------------------------
  void WriteRoomReport();
  bool FindRoomLabel(const PathRecord& outline, const std::string& textLayer, std::string& label);
  void CollectLabelTexts(std::vector<std::string>& list);
  void WalkRoomLayers();
  void WriteObjectCSV(uint64_t elementNumber, const std::string& handle, const std::string& blockHandle,
                      const std::string& className);
  void SanitizeId(const std::string& text, std::string& id, std::string& cleanName, bool unique);

  // ---- Element writers -------------------------------------------------------------------------
  bool OutputFill(std::vector<PathRecord> fills);
  // The texts' records must outlive the document stream's held markup (see ChunkedText.h).
  bool OutputTextFonts(const std::vector<FontRecord>& fonts, bool escapeDashes);
  bool OutputText(const std::vector<TextRecord>& texts, bool tinyFont, bool escapeDashes, double fontSize);
  void OutputEmbeddedImages(const std::vector<ImageRecord>& images);
  void OutputHyperlinkLayer(int32_t flag);
  bool OutputEllipseGroups(std::vector<EllipseRecord> records, double opacity);
  bool OutputEllipses(std::vector<EllipseRecord>& records, double width, double opacity);
  int OutputLines(const std::vector<LineRecord>& lines);
  int OutputArcs(const std::vector<ArcRecord>& arcs);
  int OutputPoints(std::vector<PointXY> points);
  int OutputPath(const std::vector<PathRecord>& paths, bool handles);
  int OutputThumbLines(std::vector<LineRecord> lines, bool& pathNotStarted);
  int OutputThumbPath(std::vector<PathRecord> paths, bool& pathNotStarted);

  // ---- Members ---------------------------------------------------------------------------------
  OdAnsiString m_scratchText1, m_scratchText2;
  bool m_unifiedStarted = false;
  // The standardised layer names of the document, each once; m_oldLayerNames of the base holds
  // the names as the drawing spells them, entry for entry.
  OdArray<OdString> m_layerNames;
  std::ostream* m_out = nullptr;
  bool m_groupFlag1 = false, m_groupFlag2 = false;
  OdString m_pageBasePath;
  // The file part of the output path before its last "." (without the last of those characters).
  OdString m_baseFileName;
  OdString m_initialBasePath;
  OdString m_documentBaseName;
  int64_t m_elementCounter = 0;

  // Layer loop state read by the element writers.
  bool m_handleLayer = false;
  std::string m_currentColorText;
  int32_t m_currentColorIndex = 7;

  // Block group markup (the pending attribute area doubles as the block-text box).
  bool m_roomNode = false;
  bool m_pendingArea = false;
  BoxRecord m_pendingBox;
  std::string m_markedHandle;
  std::string m_attributeValue;
  std::string m_blockIdText;
  std::string m_attributeIdText;
  int32_t m_attributeCount = 0;
  OdString m_currentGroupName;
  bool m_groupNameSet = false;
  int32_t m_blockCounter = 0;

  // The line-type scale the run started with; every canvas fit scales from it.
  double m_baseLineTypeScale = 1.0;
  bool m_baseLineTypeScaleTaken = false;
  // A file of this document could not be written (the page then counts as failed).
  bool m_writeFailed = false;

  // Image placements already written in the image pass of the layer loop.
  std::vector<ImageRecord> m_seenImages;
  bool m_imagePassActive = false;

  // The run strokes all SHX text (its paths are then written without collinear merging).
  bool m_strokeAllShx = false;
  void SetStrokeAllShx(bool on) { m_strokeAllShx = on; }

  bool m_csvFailed = false;
  std::vector<std::string> m_usedIds;

private:
  class HeldMarkup;
  // The view whose own layers the layer loop may empty once their strokes are written: set only
  // while the page road writes a view whose display list it clears right after. A plan's strokes
  // are most of its display list, and the document grows by as much again while it is written.
  ViewRecord* m_consumedView = nullptr;
  size_t m_releasedSinceTrim = 0;
  void ReleaseWrittenStrokes(const LayerRecord& layer);
  template <class W, class A>
  friend void writeImageElement(W&, const ImageRecord&, A, double, double, const ImageStyle&);
  std::ostream& S() { return *m_out; }
  void SetColorGroup(const ColorGroupRecord& group);
  bool LayerIsWritten(const std::string& textName, const OdString& name, bool mainPass);
  void WriteBlockGroup(const GroupRecord& group, const LayerRecord& layer, bool marked, const std::string& handle,
                       bool nodeMode, bool onViewLayer, bool inComment);
  void WriteLayerOpen(const std::string& idName, const std::string& displayName, const std::string& statusName);
  int OpenLayerFile(const OdString& fileName, const std::string& layerPart, const ViewRecord& view);
  // The stroke classes of a record whose line weight class (for a width not 0) was looked up on
  // the writer's thread.
  void WriteStrokeClass(std::ostream& out, const PrimitiveRecord& r, double width, const std::string* weightClass,
                        bool textClass);
  // The handle attributes of element id; with a handle layer it also lists the object, so it is
  // written on the writer's thread only.
  void WriteHandleAttributes(std::ostream& out, const PrimitiveRecord& r, int64_t id);
  void WriteDashArray(const PrimitiveRecord& r) { WriteDashArray(S(), r); }
  void WriteDashArray(std::ostream& out, const PrimitiveRecord& r);
  void WriteStep(double dx, double dy, double x, double y, bool inclusive);
  std::string X(double x);
  std::string Y(double y);
  double StrokeWidthOf(const PrimitiveRecord& r, unsigned char fixedFlag);
  int FinishPageFailure();
  // Opens a page file: under a private name when the pages are compressed afterwards.
  int openPage(const std::string& name);
  // The file the page list gives for a page, without its extension and in the directory of the
  // output; empty when the list does not name the page.
  OdString listedPageFile(const OdString& pageName) const;
  // Runs a writer into a side buffer and puts its text on the document stream inside a comment,
  // with the stream's number notation carried both ways.
  template <class F>
  void WriteInComment(F writer);
};
