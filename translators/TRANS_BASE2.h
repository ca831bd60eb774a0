// TRANS_BASE2: the state of one vector conversion and its display list.
//
// The vector driver creates one writer (derived from this class) per conversion, hands it the
// run's settings, and lets the vectorizing device and the geometry sink feed it primitives. The
// translator files every primitive under the current view, layer and colour, scales each page
// onto the paper and calls the writer's output step. Primitives never fail outward: a primitive
// that cannot be recorded is dropped with a message and the page goes on.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OdArray.h"
#include "OdGeExtents3d.h"
#include "OdGeTol.h"
#include "OdString.h"
#include "TransRecords.h"

class TRANS_BASE2;
class OdDbDatabase;

// The translator of the conversion in progress (set by the vector driver).
extern TRANS_BASE2* g_CurrentTranslator;
// A dark background swaps palette entries 0 and 7 once per process; cleared by the first swap.
extern bool g_WhiteBackgroundSwapPending;

class TRANS_BASE2 {
public:
  TRANS_BASE2();
  // Virtual so that the conversion job can delete any writer through this base.
  virtual ~TRANS_BASE2();
  TRANS_BASE2(const TRANS_BASE2&) = delete;
  TRANS_BASE2& operator=(const TRANS_BASE2&) = delete;

  // ---- Virtual slots 0 to 18 (writers override) ------------------------------------------------
  virtual int OpenOutput();                                   // 0
  virtual int CloseOutput();                                  // 1
  virtual std::string GetMemoryOutput();                      // 2
  virtual void ClearMemoryOutput();                           // 3
  virtual int OutputDrawing(unsigned char firstPage);         // 4
  virtual int SupportsEllipses();                             // 5
  virtual int FixOutputName(OdString& name);                  // 6
  virtual void FinishDocument();                              // 7
  virtual void EndDrawing();                                  // 8
  virtual int NewPage();                                      // 9
  // The view passes the kind of drawable (1 block reference, 2 other); the base does not use it.
  virtual int SetHyperlink(const OdString& link, const OdString& description, int32_t kind = 0);  // 10
  virtual int ClearHyperlink();                               // 11
  virtual double GetLineWidthFactor();                        // 12
  virtual double LineweightToWidth(double width, int32_t space, unsigned char fixedWidth);  // 13
  virtual int WriterFlagA();                                  // 14
  virtual int WriterFlagB();                                  // 15
  virtual int CanAddColors();                                 // 16
  virtual int GetOutputFormat();                              // 17
  virtual int WriterFlagC();                                  // 18
  // Pages written under private names for compression since the last call, each as the private
  // path and the page's own name (".svg"); none for writers that compress nothing.
  virtual std::vector<std::pair<std::string, std::string>> TakePrivatePages();

  // ---- Object as a whole -----------------------------------------------------------------------
  int Reset();
  void UpdateExtents(unsigned char counted, double x, double y);
  void GetExtents(double& minX, double& minY, double& maxX, double& maxY) const;
  double GetExtentsWidth() const;
  double GetExtentsHeight() const;
  void LoadViewExtents(const ViewRecord& view);
  void BeginHatch();
  void EndHatch();
  int IsEmptyView(const ViewRecord& view) const;

  // ---- Font mapping file and unmapped-font report ---------------------------------------------
  void ReadFontMap();
  void ReadUnmappedFonts();
  void WriteUnmappedFonts();

  // ---- Settings and accessors ------------------------------------------------------------------
  void SetRegex(const std::string& text) { m_regex = text; }
  void SetFontPath(const OdString& path) { m_fontPath = path; }
  void SetJSUnicode() { m_jsUnicode = 1; }
  void SetRepositoryMode() { m_repositoryMode = 1; }
  bool GetRepositoryMode() const { return m_repositoryMode != 0; }
  void SetPostfix() { m_idPostfix = 1; }
  bool GetPostfix() const { return m_idPostfix != 0; }
  void SetBreakByLayer(unsigned char on) { m_breakByLayer = on; }
  unsigned char GetBreakByLayer() const { return m_breakByLayer; }
  void SetStampTemplate(int32_t code) { m_stampTemplate = code; }
  void SetDoTooltips();
  bool GetDoTooltips() const { return m_tooltips != 0; }
  void SetBrightness(double value) { m_brightness = value; }
  void SetUnparsedFlag(unsigned char flag) { m_unparsedFlag = flag; }
  void SetMargin(int32_t margin) { m_margin = margin; }
  void SetAllHandleLayers() { m_allHandleLayers = 1; }
  bool GetAllHandleLayers() const { return m_allHandleLayers != 0; }
  int SetUnitSuffix(const std::string& suffix) { m_unitSuffix = suffix; return 0; }
  std::string GetUnitSuffix() const { return m_unitSuffix; }
  void SetCustomBigFont() { m_customBigFont = 1; }
  void SetResetCode(int32_t code) { m_resetCode = code; }
  int SetLayerHandle(uint64_t handle) { m_layerHandle = handle; return 0; }
  void SetDefaultFont(const OdAnsiString& font) { m_defaultFont = font; }
  void SetDefaultItalicFont(const OdAnsiString& font) { m_defaultItalicFont = font; }
  OdAnsiString GetDefaultFont() const { return m_defaultFont; }
  OdAnsiString GetDefaultItalicFont() const { return m_defaultItalicFont; }
  void SetHandleBased(unsigned char on) { m_handleBased = on; }
  bool GetHandleBased() const { return m_handleBased != 0; }
  void SetListArea(unsigned char on) { m_listArea = on; }
  bool GetListArea() const { return m_listArea != 0; }
  void SetCSVOutput() { m_csvOutput = 1; }
  void SetMinFontSize(double size) { m_minFontSize = size; }
  double GetMinFontSize() const { return m_minFontSize; }
  void SetUnified(unsigned char on) { m_unified = on; }
  bool GetUnified() const { return m_unified != 0; }
  void SetJSONFileName(const std::string& name) { m_jsonFileName = name; }
  void SetPointCircle(int32_t on) { m_pointCircle = on; }
  int32_t GetPointCircle() const { return m_pointCircle; }
  void SetBlankAttributes(const OdString& text);
  std::string GetBlankAttributes() const { return m_blankAttributes; }
  int HasBlankAttributes() const { return m_blankAttributes.empty() ? 0 : 1; }
  void SetAllAttributes(unsigned char on) { m_allAttributes = on; }
  bool GetAllAttributes() const { return m_allAttributes != 0; }
  void SetMinLineWidth(double width) { m_minLineWidth = width; }
  double GetMinLineWidth() const { return m_minLineWidth; }
  void SetThumbSize(double factor) { m_thumbFactor = factor; }
  double GetThumbSize() const { return m_thumbFactor; }
  void SetLineTypeScale(double scale) { m_lineTypeScale = scale; }
  double GetLineTypeScale() const { return m_lineTypeScale; }
  void SetStrokeText() { m_strokeText = 1; }
  void SetCreateBlocks(unsigned char on) { m_createBlocks = on; }
  unsigned char GetCreateBlocks() const { return m_createBlocks; }
  void SetInputType(int32_t type);
  int32_t GetInputType() const { return m_inputType; }
  void SetBackground(int32_t level) { m_background = level; }
  int32_t GetBackground() const { return m_background; }
  unsigned char GetWhiteBackground() const { return m_whiteBackground; }
  void SetCurrentArea(uint64_t handle, double area);
  int GetAreaForHandle(const std::string& handleText, double& area) const;
  int SetGeoReference(double top, double left, double bottom, double right, double xScale, double yScale,
                      const OdGeExtents3d& extents);
  void SetObjectHandle(const std::string& handle) { m_objectHandle = handle; }
  void SetBlockHandle(const std::string& handle) { m_blockHandle = handle; }
  void SetObjectClassName(const std::string& name) { m_className = name; }
  std::string GetObjectHandle() const { return m_objectHandle; }
  std::string GetBlockHandle() const { return m_blockHandle; }
  std::string GetObjectClassName() const { return m_className; }
  void SetObjectHandleValue(uint64_t handle);
  void SetAttributeTag(const OdString& tag, unsigned char flag) { m_attributeTag = tag; m_attributeFlag = flag; }
  void ClearAttributeTag() { m_attributeTag.empty(); }
  OdString GetAttributeTag() const { return m_attributeTag; }
  unsigned char GetAttributeFlag() const { return m_attributeFlag; }
  int SetCurrentLayerName(const OdString& name) { m_currentLayerName = name; return 0; }
  OdString GetCurrentLayerName();
  void SetColorMode(int32_t mode);
  void SetLineWidthScale(double scale);
  double GetLineWidthScale() const { return m_lineWidthScale; }
  void SetOutputScale(double scale) { m_outputScale = scale; }
  double GetOutputScale() const { return m_outputScale; }
  // The stored scale when asked for, or when the page has exactly one space (g_LayoutScales);
  // else 1.
  double GetOutputScale(int asked) const;
  int16_t GetSavedColor() const { return m_savedColor; }
  int SyncColor() { m_groupColor = m_currentColor; return m_groupColor; }
  int GetCurrentColor() const { return m_currentColor; }
  void SetCoordinatePrecision(int32_t digits) { m_precision = digits; }
  int32_t GetCoordinatePrecision() const { return m_precision; }
  void SetPageNumber(int32_t page) { m_pageNumber = page; }
  int32_t GetPageNumber() const { return m_pageNumber; }

  void SetPalette(const std::vector<uint32_t>& colors);
  void LoadPaletteTable(const int32_t (*table)[3], int count);
  void SetWhiteBackground(unsigned char flag);
  int SetLineweightTable(const double* widths, int count);
  bool MapFont(const OdString& name, OdString& alternative, double& xScale, double& yScale) const;

  // ---- Units, paper sizes, pages and space frames ----------------------------------------------
  void SetMeasurement(int32_t value) { m_measurement = value; }
  void SetUnitFormat(int32_t value) { m_unitFormat = value; }
  void SetUnitPrecision(int32_t value) { m_unitPrecision = value; }
  int32_t GetUnitPrecision() const { return m_unitPrecision; }
  void SetInsertionUnits(int32_t code);
  std::string GetMeasurementName() const;
  std::string GetUnitFormatName() const;
  std::string GetInsertionUnitsName() const;
  double GetInsertionUnitsFactor() const;
  static double InsertionUnitsFactorOf(int32_t code);
  void SetPaperWidth(int64_t width) { m_paperWidth = width; m_paperSizeSet = 1; }
  void SetPaperHeight(int64_t height) { m_paperHeight = height; m_paperSizeSet = 1; }
  int64_t GetPaperWidth() const { return m_paperWidth; }
  int64_t GetPaperHeight() const { return m_paperHeight; }
  void SetPaperDimensions(double width, double height);
  int GetPaperSize(double& width, double& height) const;
  void SetPaperOrientation(int32_t orientation) { m_paperOrientation = orientation; }
  int32_t GetPaperOrientation() const { return m_paperOrientation; }
  void SetPaperSize(int32_t code) { m_paperSizeCode = code; }
  void SetPaperMode(int32_t mode) { m_paperMode = mode; }
  static int GetPaperSizeByType(int code, int formatCode, int paperMode, int orientation, double& width, double& height);
  // The form the drivers call with a trailing flag, which the table does not use.
  static bool GetPaperSizeByType(int code, int formatCode, int paperMode, int orientation, double& width,
                                 double& height, int) {
    return GetPaperSizeByType(code, formatCode, paperMode, orientation, width, height) != 0;
  }
  int FixPaperSize(double& width, double& height);
  void SetPageFrame(double scale, double x1, double y1, double x2, double y2);
  int AddPage(const OdString& pageName, const OdString& fileName);
  int GetPageCount() const { return int(m_pages.size()); }
  OdString GetPageName(int i) const;
  OdString GetPageFile(int i) const;
  int FindPageByName(const std::string& name) const;
  int FindPageByFile(OdString& name) const;
  int AddSpaceFrame(int n, double scale, double x1, double y1, double x2, double y2);
  int GetSpaceFrame(int n, double& scale, PointXY& minCorner, PointXY& maxCorner) const;
  int SetCurrentSpace(int n);
  int GetCurrentSpace() const { return m_currentSpace; }

  // ---- Layer and name lists, file names and compression ----------------------------------------
  void SetRoomLayers(const OdString& names);
  void SetTextLayers(const OdString& names);
  void SetLayersOff(const OdString& names);
  void SetLayersOn(const OdString& names);
  void SetPartialOff(const OdString& names);
  void SetPartialOn(const OdString& names);
  void PairRoomTextLayers(const std::vector<std::string>& rooms, const std::vector<std::string>& texts);
  int IsTextLayer(const OdString& name) const;
  int IsRoomLayer(const OdString& name) const;
  void SetBlockName(const OdString& names);
  void SetAttributeName(const OdString& names);
  void SetHandleLayers(OdString& names);
  int IsHandleLayer(OdString& name) const;
  int HasHandleLayers() const { return m_handleLayers.isEmpty() ? 0 : 1; }
  void AddFrozenLayer(const OdString& name);
  void AddOffLayer(const OdString& name);
  void AddLayerFilters(const OdArray<OdString>& names);
  int IsLayerOnAndPlottable(const OdString& name);
  // The layer switches of the options on one layer: the layers-on list alone when it is set, else
  // the layers-off list, else the drawing's own state with the partial lists over it.
  bool IsLayerShown(const OdString& name);
  unsigned char GetLayerPlottable() const { return m_layerPlottable; }
  int IsStrokeFont(const OdString& fontFile) const;
  void SetInputFileName(const OdString& name);
  OdString GetInputFileName() const { return m_inputFileName; }
  void SetOutputFileName(const OdString& name);
  OdString GetOutputFileName() const { return m_outputFileName; }
  OdString GetOutputBaseName() const { return m_outputBaseName; }
  int SetOutputBaseName(OdString& name);
  // 0 after the whole input reached a closed gzip file; on any failure no output file remains.
  int CompressFile(const OdString& input, const OdString& output);
  int CompressFile(const std::string& input, const std::string& output);
  // Pages of a compressed output are written under private names and compressed from there.
  void SetCompressedPages(bool on) { m_compressedPages = on; }
  bool GetCompressedPages() const { return m_compressedPages; }
  static int64_t GetFileSize(const std::string& name);
  // Adds a file to the list the destructor deletes, only when this run created it.
  bool AddTemporaryFile(const std::string& path);

  // ---- Primitive recording ---------------------------------------------------------------------
  int DrawLine(const OdString& lineType, unsigned char continuous, int32_t widthFixed, const PointXY& start,
               const PointXY& end, double lineTypeScale, double width);
  int DrawArc(const OdString& lineType, unsigned char continuous, int32_t widthFixed, const PointXY& centre,
              double radius, double startAngle, double endAngle, double lineTypeScale, double width);
  int DrawCircle(unsigned char fill, const OdString& lineType, unsigned char continuous, int32_t widthFixed,
                 const PointXY& centre, double radius, double lineTypeScale, double width);
  int DrawEllipse(const OdString& lineType, unsigned char continuous, int32_t widthFixed, const PointXY& centre,
                  double firstRadius, double secondRadius, double startAngle, double endAngle, double rotation,
                  double lineTypeScale, double width);
  int DrawPolyline(const std::vector<PointXY>& points, unsigned char filled, int32_t contourType,
                   const OdString& lineType, unsigned char continuous, double lineTypeScale, double width,
                   int32_t widthFixed);
  int DrawImage(const std::string& fileName, uint64_t pixelWidth, uint64_t pixelHeight,
                const std::vector<PointXY>& clipPoints, unsigned char flag, PointXY first, PointXY second,
                double value);
  int DrawPoint(double x, double y);
  // Between these two, the lines and paths recorded are one line without ends through base along
  // direction (from base only, for a ray); their points do not count in the extents.
  void BeginInfiniteLine(const PointXY& base, const PointXY& direction, bool ray);
  void EndInfiniteLine();
  // Cuts every line without ends of the view to the view's extents; a line that misses them
  // is removed.
  void ExtendInfiniteLines(ViewRecord& view);
  int AddRoomLabel(RoomLabelRecord label);
  int FlushPendingPaths(const OdString& lineType, unsigned char continuous, int32_t widthFixed,
                        double lineTypeScale, double width);
  int AddPolyline(const std::vector<PointXY>& points, std::vector<PathRecord>* target, const OdString& lineType,
                  unsigned char continuous, int32_t widthFixed, double lineTypeScale, double width);
  int AddLine(const std::vector<PointXY>& points, const OdString& lineType, unsigned char continuous,
              int32_t widthFixed, double lineTypeScale, double width);

  // ---- Text and fonts --------------------------------------------------------------------------
  int DrawText(const TextDrawRecord& params);
  FontRecord* SetFont(std::string& fontName, const std::string& fontFile, double size);
  int FindTextStyleFont(const OdString& styleName, OdString& fontFile) const;
  void AddTextStyleFont(const OdString& styleName, const OdString& fontFile);
  // Style name (lower case) to font file for every text style of the drawing; the first wins.
  void LoadTextStyleFonts(OdDbDatabase* database);

  // ---- Colour and palette ----------------------------------------------------------------------
  int SetPaletteEntry(int index, int red, int green, int blue);
  int SetColor(int index);
  int SetTrueColor(int red, int green, int blue);
  int MatchColor(int red, int green, int blue);
  std::string GetColorName(int index, bool specialNames = false) const;
  std::string GetShortHexColor(int index) const;

  // ---- Groups, attributes, hyperlinks and line weights -----------------------------------------
  int SetPathAttributes(unsigned char filled);
  int SetAttributes();
  int BeginGroup(const OdString& name);
  int EndGroup(const OdString& name);
  int FindLineWidthClass(double width) const;
  void AddLineWidth(double width);

  // ---- Views, view windows and scaling ---------------------------------------------------------
  int DefineView(const OdString& name, int32_t kind);
  void SetViewWindow(double x1, double y1, double x2, double y2);
  unsigned char GetViewWindow(double& x1, double& y1, double& x2, double& y2) const;
  unsigned char GetPendingViewWindow(double& x1, double& y1, double& x2, double& y2) const;
  void ClearPendingViewWindow() { m_pendingWindowSet = 0; }
  int SaveViewSettings(const OdString& name);
  int ScaleViews(unsigned char firstPage);
  // Page units (the device's) per drawing unit: the margin of a page whose drawing is one point.
  void SetDrawingUnitLength(double length) { m_drawingUnitLength = length; }
  // Gives a view whose extents are flat in one direction a thickness of 1% of the other side,
  // and one whose extents are a single point a drawing unit each way. Empty views stay empty.
  void PadFlatExtents(ViewRecord& view) const;
  int ScaleDisplayLists(std::list<LayerRecord>& layers, double s, double dx, double dy);
  int ReportViews() const;

  // ---- Clearing and layer names ----------------------------------------------------------------
  int ClearDisplayLists();
  int StandardizeLayerNames();
  int StandardizeLayerList(std::list<LayerRecord>& layers);

  // ---- Coordinate text -------------------------------------------------------------------------
  const char* p2x(double value);
  const char* p2y(double value);
  // The text p2x and p2y make, into a buffer of 50 bytes, without the translator: paths' texts
  // can be made on several threads with it.
  static const char* CoordinateText(double value, int32_t precision, char* buffer);

  void CloseObjectCSV();
  static int GetImageClipCount(const ImageRecord& image) { return image.GetClipCount(); }
  static int GetImageClipPoint(const ImageRecord& image, int n, double& x, double& y) {
    return image.GetClipPoint(n, x, y);
  }

  // ---- Members ---------------------------------------------------------------------------------
  OdGeExtents3d m_geoExtents;
  double m_geoTop = 0, m_geoLeft = 0, m_geoBottom = 0, m_geoRight = 0, m_geoXScale = 0, m_geoYScale = 0;
  unsigned char m_geoReferenceSet = 0;
  OdString m_attributeTag;
  std::string m_blankAttributes;
  unsigned char m_allAttributes = 0;
  double m_insertionUnitsFactor = 1.0;
  int32_t m_measurement = 0, m_unitFormat = 0, m_unitPrecision = 0, m_insertionUnits = 0;
  std::vector<std::string> m_frozenLayers, m_offLayers;
  unsigned char m_customBigFont = 0;
  int32_t m_stampTemplate = 0;
  std::string m_objectHandle, m_blockHandle, m_className;
  OdArray<OdString> m_handleLayers;
  unsigned char m_allHandleLayers = 0;
  unsigned char m_layerPlottable = 0;
  std::map<OdString, FontMapEntry> m_fontMap;
  std::map<OdString, OdString> m_textStyleFonts;
  std::map<int, double> m_lineWeightWidths;
  std::map<double, std::string> m_widthClasses;
  std::map<double, double> m_strokeWidthCache;
  OdArray<OdString> m_hyperlinkStack, m_descriptionStack;
  OdArray<OdString> m_oldLayerNames, m_newLayerNames;
  unsigned char m_pendingWindowSet = 0;
  unsigned char m_csvOutput = 0;
  int32_t m_margin = 0;
  unsigned char m_unparsedFlag = 0;
  std::string m_jsonFileName;
  int32_t m_pointCircle = 0;
  std::vector<HyperlinkRecord> m_hyperlinks;
  unsigned char m_inGroup = 0;
  std::vector<ViewRecord> m_views;
  ViewRecord* m_currentView = nullptr;
  LayerRecord* m_currentLayer = nullptr;
  GroupRecord* m_currentGroup = nullptr;
  LayerRecord* m_savedLayer = nullptr;
  ColorGroupRecord* m_savedColorGroup = nullptr;
  ColorGroupRecord* m_currentColorGroup = nullptr;
  std::vector<NodeRecord> m_nodes;
  std::vector<std::string> m_temporaryFiles;
  std::vector<PointXY> m_pendingPathPoints, m_pendingFillPoints;
  OdString m_blockNameText;
  std::vector<std::string> m_blockNames;
  OdString m_attributeNameText;
  OdArray<OdString> m_attributeNames;
  std::vector<std::string> m_roomLayers, m_textLayers;
  std::map<std::string, std::string> m_roomToTextLayers;
  int32_t m_pageNumber = 0;
  // The layer switches of the options: wide names, trimmed, compared ignoring case.
  std::vector<OdString> m_layersOff, m_layersOn, m_partialOff, m_partialOn;
  NodeRecord* m_currentNode = nullptr;
  FontRecord* m_currentFont = nullptr;
  std::vector<PageRecord> m_pages;
  std::vector<double> m_lineWidths;
  LineRecord m_lastLines[5];
  int32_t m_lastLineCount = 0;
  unsigned char m_paperSizeSet = 0;
  std::string m_unitSuffix;
  double m_outputScale = 1.0;
  int32_t m_currentSpace = 0;
  int32_t m_paperMode = 0, m_paperSizeCode = 0;
  OdString m_inputFileName, m_outputFileName, m_outputBaseName;
  bool m_compressedPages = false;
  std::string m_regex;
  // Two coordinates are equal when they differ by less than this; a length is significant when
  // it is at least this. The driver and the writers set it.
  double m_tolerance = 15.1;
  double m_thumbFactor = 0.02;
  OdString m_fontPath;
  int32_t m_inputType = 0;
  double m_lineWidthScale = 1.0;
  double m_lineTypeScale = 1.0;
  OdAnsiString m_defaultFont, m_defaultItalicFont;
  int32_t m_paperOrientation = 0;
  OdArray<OdString> m_layerFilters;
  unsigned char m_whiteBackground = 0;
  unsigned char m_extentsReset = 1, m_viewBoxReset = 1;
  RectXY m_viewBox, m_extentsBox;
  double m_pendingX1 = 0, m_pendingY1 = 0, m_pendingX2 = 0, m_pendingY2 = 0;
  std::vector<ColorRGB> m_palette;
  int32_t m_paletteSize = 16;
  int32_t m_background = 255;
  int64_t m_paperHeight = 0, m_paperWidth = 0;
  unsigned char m_createBlocks = 0;
  unsigned char m_unified = 0;
  double m_drawingScale = 1.0;
  unsigned char m_monochrome = 0, m_greyscale = 0;
  OdString m_hyperlink, m_hyperlinkDescription;
  OdString m_lineTypeName = L"CONTINUOUS";
  unsigned char m_noText = 0;
  double m_minLineWidth = 0.01;
  int32_t m_currentColor = 7, m_groupColor = 7;
  int32_t m_precision = 2;
  int32_t m_openHatches = 0;
  unsigned char m_attributeFlag = 0, m_breakByLayer = 0, m_repositoryMode = 0, m_handleBased = 0, m_listArea = 0;
  double m_minFontSize = 0.0;
  std::string m_areaHandle;
  double m_area = 0.0;
  std::ofstream m_objectCsv;
  OdString m_currentLayerName;
  uint64_t m_layerHandle = 0;
  int16_t m_polylineState = 0, m_savedColor = 0;
  OdString m_lastLayerName, m_currentNodeName;
  int32_t m_lastColor = -1;
  int32_t m_resetCode = 0;
  unsigned char m_strokeText = 0;
  std::vector<OdString> m_strokeFonts;
  uint64_t m_coordinateCount = 0;
  char m_xText[50] = {0};
  char m_yText[50] = {0};
  unsigned char m_jsUnicode = 0, m_idPostfix = 0;
  unsigned char m_pageFrameSet = 0;
  double m_pageFrameScale = 0, m_pageFrameX1 = 0, m_pageFrameY1 = 0, m_pageFrameX2 = 0, m_pageFrameY2 = 0;
  double m_brightness = 0;
  unsigned char m_tooltips = 0;
  unsigned char m_paletteReplaced = 0;
  int32_t m_backgroundIndex = -1, m_contrastIndex = -1;
  unsigned char m_backgroundFlag = 0;
  unsigned char m_inMaskExchange = 0;
  std::vector<FrameRecord> m_spaceFrames;
  std::vector<RectXY> m_viewportFrames;
  // Room labels of g_RoomLabels already mapped to paper coordinates.
  size_t m_mappedRoomLabels = 0;
  double m_drawingUnitLength = 1.0;
  struct {
    bool active = false, ray = false;
    PointXY base, direction;
  } m_infiniteLine;

  // State that the writers keep in the translator and reset per file (the base only holds it).
  int32_t m_svgVersion = 0;         // the header writes version 1.0 only for 1
  std::string m_buildingName, m_floorName;  // always empty
  double m_thumbTolerance = 0.0;    // larger paper side times the thumbnail factor
  RectXY m_canvas;                  // the writer's canvas; room areas take their origin from it
  unsigned char m_lineTypesSuppressed = 0;
  int32_t m_lastMatchedColor = -1, m_previousColor = -1;
  int32_t m_pageCounter = 0;
  int64_t m_coordinateCounters[3] = {0, 0, 0};
  HyperlinkRecord* m_currentHyperlink = nullptr;  // the record that collects link areas, or null
  size_t m_mappedHyperlinks = 0;                  // hyperlink records already mapped to the page
  // Link areas of the primitives drawn while a hyperlink record is current: a box (padded so
  // that a straight line gives an area) and a circle or ellipse.
  void AddLinkBox(double x0, double y0, double x1, double y1);
  void AddLinkCircle(const EllipseRecord& shape);

private:
  void ReadUnmappedFontsIfKept();
  bool FlipImageCopy(const std::string& input, std::string& output);
  void DeleteTemporaryFiles();
  void ResetDrawingSelection();
  void AppendListNames(std::vector<std::string>& list, const OdString& names);
  void FillHead(PrimitiveRecord& r, unsigned char fixed, double width, const OdString& lineType,
                unsigned char continuous, double lineTypeScale, bool withHyperlink);
  std::string EscapedHyperlink() const;
  void NoteInfiniteLine(bool isPath, size_t index);
  const char* FormatCoordinate(double value, char* buffer, const char* errorMessage);
};

// Inline: it is called for every point the display list takes.
inline void TRANS_BASE2::UpdateExtents(unsigned char counted, double x, double y) {
  // A point that is not a number would make every later comparison fail and the page unscalable.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  PointXY p{x, y};
  double tol = OdGeContext::gTol.equalPoint();
  if (m_viewBoxReset == 1) {
    if (counted == 1) m_viewBox = RectXY(p, p);
    m_viewBoxReset = 0;
  } else if (counted == 1 && !m_viewBox.Contains(p, tol)) {
    m_viewBox.Extend(p);
  }
  if (m_extentsReset == 1) {
    m_extentsBox = RectXY(p, p);
    m_extentsReset = 0;
  } else if (!m_extentsBox.Contains(p, tol)) {
    m_extentsBox.Extend(p);
  }
}
