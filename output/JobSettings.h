// What the output drivers need of the conversion job: the settings of one conversion, the
// values the drivers set on it while they convert pages, and the few job operations they call.
// The conversion job derives from it and fills it.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include "FormatCodes.h"
#include "LayerSwitch.h"
#include "OdArray.h"
#include "OdString.h"
#include "ParseCommandLine.h"

// Only a pointer to it is stored below, so the header does without its definition.
class TRANS_BASE2;

// The attribute tags of the TAG option as given; the driver hands them to the translator.
extern OdString g_AttributeName;
// Line width of each DGN pen 0..31, for the translator's line-weight table of DGN input.
extern double g_DgnPenWidths[32];

// Abstract base that keeps one conversion's settings as plain values. The setters store what they
// get without checking ranges, and the getters return it, strings by value. Where a setting needs
// more work, such as taking a list apart or converting a unit code, the function is pure virtual
// and the derived job supplies it. Because the members are public, a value can also change without
// its setter, and then side effects such as the flag in SetTolerance do not happen.
class CJobSettings {
public:
  CJobSettings() = default;
  // Virtual, so a job can be deleted through a pointer to this base.
  virtual ~CJobSettings() = default;
  // Copying is disabled; a copy would share the raw translator, stream buffer and palette pointers
  // with its source.
  CJobSettings(const CJobSettings&) = delete;
  CJobSettings& operator=(const CJobSettings&) = delete;

  // ---- settings ----
  void SetCompareFile(const OdString& v) { m_compareFile = v; }
  OdString GetCompareFile() const { return m_compareFile; }
  // There is no separate switch: comparing is on exactly while the file name is not empty, and
  // setting an empty name turns it off.
  bool HasCompareFile() const { return !m_compareFile.isEmpty(); }
  bool GetCompare() const { return HasCompareFile(); }
  void SetJSONFileName(const std::string& v) { m_jsonFileName = v; }
  std::string GetJSONFileName() const { return m_jsonFileName; }
  void SetPointCircle(int32_t v) { m_pointCircle = v; }
  int32_t GetPointCircle() const { return m_pointCircle; }
  void SetSaveDxf(bool v) { m_saveDxf = v; }
  bool GetSaveDxf() const { return m_saveDxf; }
  void SetSaveDwg(bool v) { m_saveDwg = v; }
  bool GetSaveDwg() const { return m_saveDwg; }
  void SetStampTemplate(int32_t v) { m_stampTemplate = v; }
  int32_t GetStampTemplate() const { return m_stampTemplate; }
  void SetThumbSize(double v) { m_thumbSize = v; }
  double GetThumbSize() const { return m_thumbSize; }
  // Same value as GetThumbSize, so SetThumbSize changes both.
  double GetCanvasFraction() const { return m_thumbSize; }
  void SetMinLineWidth(double v) { m_minLineWidth = v; }
  double GetMinimumLineWidth() const { return m_minLineWidth; }
  void SetLineWidthScale(double v) { m_lineWidthScale = v; }
  double GetLineWidthScale() const { return m_lineWidthScale; }
  void SetLineTypeScale(double v) { m_lineTypeScale = v; }
  double GetLineTypeScale() const { return m_lineTypeScale; }
  // Another name for the line type scale; it does not depend on m_dpi or m_viewDpi.
  double GetRDPIFactor() const { return m_lineTypeScale; }
  void SetUninitializedLayouts(bool v) { m_uninitializedLayouts = v; }
  bool GetUninitializedLayouts() const { return m_uninitializedLayouts; }
  void SetBreakByLayer(bool v) { m_breakByLayer = v; }
  bool GetBreakByLayer() const { return m_breakByLayer; }
  // The form without an argument can only switch the setting on; use the bool form to switch it
  // off.
  void SetHandleAllLayers() { m_handleAllLayers = true; }
  void SetHandleAllLayers(bool v) { m_handleAllLayers = v; }
  bool GetHandleAllLayers() const { return m_handleAllLayers; }
  // Also records that a tolerance was given, so an explicit 0.1 can be told from the default 0.1.
  // No setter clears that flag.
  void SetTolerance(double v) { m_tolerance = v; m_toleranceGiven = true; }
  double GetTolerance() const { return m_tolerance; }
  bool GetToleranceGiven() const { return m_toleranceGiven; }
  void SetHandleBased(bool v) { m_handleBased = v; }
  bool GetHandleBased() const { return m_handleBased; }
  void SetListArea(bool v) { m_listArea = v; }
  bool GetListArea() const { return m_listArea; }
  void SetMinFontSize(double v) { m_minFontSize = v; }
  double GetMinFontSize() const { return m_minFontSize; }
  // Reads the minimum font size, so the two getters always agree; it is 0.0 until SetMinFontSize
  // is called.
  double GetFontScale() const { return m_minFontSize; }
  // The treat-as code (TREATAS): 1000 DWF, 1021 DGN, 0 none.
  void SetInputFormat(int32_t v) { m_inputFormat = v; }
  int32_t GetInputFormat() const { return m_inputFormat; }
  // Tests the format the user asked for, not the kind that was detected: a job with m_inputKind
  // set and m_inputFormat 0 answers false here and in IsTreatAsDwf.
  bool IsTreatAsDgn() const { return m_inputFormat == kFormatDgn; }
  bool IsTreatAsDwf() const { return m_inputFormat == kFormatDwf; }
  // How the input was read: 1000 DWF, 1007 PDF, 1013 DWG, 1014 DXF, 0 otherwise.
  int32_t GetInputKind() const { return m_inputKind; }
  // The input and output names have no setters in this class; they are filled through the members
  // directly.
  OdString GetInputName() const { return m_inputName; }
  OdString GetOutputName() const { return m_outputName; }
  OdString GetOutputBaseName() const { return m_outputBaseName; }
  void SetLayoutName(const OdString& v) { m_layoutName = v; }
  void SetViewName(const OdString& v) { m_viewName = v; }
  OdString GetLayoutName() const { return m_layoutName; }
  OdString GetViewName() const { return m_viewName; }
  OdString GetXrefPath() const { return m_xrefPath; }
  // Overwrites out in either case: when the result is false, out has become empty and its former
  // value is lost.
  bool GetFontPath(OdString& out) const { out = m_fontPath; return !m_fontPath.isEmpty(); }
  OdString GetCSVFileName() const { return m_csvFileName; }
  bool IsCSVFileNameEmpty() const { return m_csvFileName.isEmpty(); }
  OdString GetCTBFileName() const { return m_ctbFileName; }
  void SetBlankAttributes(const OdString& v) { m_blankAttributes = v; }
  OdString GetBlankAttributes() const { return m_blankAttributes; }
  bool HasBlankAttributes() const { return !m_blankAttributes.isEmpty(); }
  void SetInvisibleAttributes(bool v) { m_invisibleAttributes = v; }
  bool GetInvisibleAttributes() const { return m_invisibleAttributes; }
  // One-way switch, like the other setters here that take no argument and have no bool form.
  void SetListViewMode() { m_listViewMode = true; }
  bool GetListViewMode() const { return m_listViewMode; }
  // The option's text; the separate names are in m_solidHatchNames, and nothing in this class
  // keeps the two in step.
  OdString GetSolidHatch() const { return m_solidHatchText; }
  // Left to the derived job, which decides what becomes of the text. GetPartialOff reads
  // m_partialOffText, so an override has to fill that member for the getter to show the new value.
  virtual void SetPartialOff(const OdString& v) = 0;
  // Goes through the virtual function, so both names end in the same override.
  void SetPartialOffLayers(const OdString& v) { SetPartialOff(v); }
  OdString GetLayersOff() const { return m_layersOffText; }
  OdString GetLayersOn() const { return m_layersOnText; }
  OdString GetPartialOff() const { return m_partialOffText; }
  OdString GetPartialOn() const { return m_partialOnText; }
  void SetRepository() { m_repository = true; }
  void SetRepository(bool v) { m_repository = v; }
  bool GetRepository() const { return m_repository; }
  void SetSpaceMode(int32_t v) { m_spaceMode = v; }
  int32_t GetSpaceMode() const { return m_spaceMode; }
  // The three shorthands write the same member as SetSpaceMode; the last call wins.
  void SetSpaceModeLastSavedView() { m_spaceMode = kSpaceLastSavedView; }
  void SetSpaceModeModel() { m_spaceMode = kSpaceModel; }
  void SetSpaceModePaper() { m_spaceMode = kSpacePaper; }
  void SetVersion(int32_t v) { m_version = v; }
  int32_t GetVersion() const { return m_version; }
  void SetOutputFormat(int32_t v) { m_outputFormat = v; }
  int32_t GetOutputFormat() const { return m_outputFormat; }
  void SetHeight(int64_t v) { m_height = v; }
  int64_t GetHeight() const { return m_height; }
  void SetWidth(int64_t v) { m_width = v; }
  int64_t GetWidth() const { return m_width; }
  // Changes the working size only; the parameter sizes keep their values.
  void SetSize(int64_t v) { m_width = m_height = v; }
  // Stores the requested height twice, so that the request survives later changes of the working
  // height: after SetParameterHeight(800) and SetHeight(600), GetParameterHeight still gives 800
  // while GetHeight gives 600. The result is always 0. SetParameterWidth works the same way.
  int SetParameterHeight(int64_t v) { m_parameterHeight = v; m_height = v; return 0; }
  int SetParameterWidth(int64_t v) { m_parameterWidth = v; m_width = v; return 0; }
  // Sets all four sizes to one value, so SetParameterSize(500) asks for a square and makes it the
  // working size too.
  void SetParameterSize(int64_t v) { m_parameterWidth = m_parameterHeight = m_width = m_height = v; }
  int64_t GetParameterHeight() const { return m_parameterHeight; }
  int64_t GetParameterWidth() const { return m_parameterWidth; }
  void SetAutoTrim(bool v) { m_autoTrim = v; }
  bool GetAutoTrim() const { return m_autoTrim; }
  void SetCSVOutput() { m_csvOutput = true; }
  // Reports the switch that SetCSVOutput turns on.
  bool GetLayerListCSV() const { return m_csvOutput; }
  void SetTextScale(bool v) { m_textScale = v; }
  bool GetTextScale() const { return m_textScale; }
  void SetZoomExtents() { m_zoomExtents = true; }
  bool GetZoomExtents() const { return m_zoomExtents; }
  void SetHeaderZoom(int32_t v) { m_headerZoom = v; }
  void SetPrecision(int32_t v) { m_precision = v; }
  int32_t GetPrecision() const { return m_precision; }
  void SetMaxRasterSize(int32_t v) { m_maxRasterSize = v; }
  // Writes the same limit as SetMaxRasterSize, so the two cannot be set independently; the later
  // call wins.
  void SetMaxViewSize(int32_t v) { m_maxRasterSize = v; }
  int32_t GetMaxRasterSize() const { return m_maxRasterSize; }
  void SetMargin(int32_t v) { m_margin = v; }
  int32_t GetMargin() const { return m_margin; }
  OdString GetRLayers() const { return m_roomLayers; }
  void SetTLayers(const OdString& v) { m_textLayers = v; }
  OdString GetTLayers() const { return m_textLayers; }
  OdString GetIgnoreBlocks() const { return m_ignoreBlocksText; }
  // Pure virtual like SetPartialOff; GetIgnoreBlocks reads m_ignoreBlocksText, which the override
  // has to fill.
  virtual void SetIgnoredBlocks(const OdString& v) = 0;
  void SetRegex(const std::string& v) { m_regex = v; }
  std::string GetRegex() const { return m_regex; }
  void SetJSUnicode() { m_jsUnicode = true; }
  bool GetJSUnicode() const { return m_jsUnicode; }
  void SetPostfix() { m_postfix = true; }
  // Reports the switch that SetPostfix turns on.
  bool GetUseIdPrefix() const { return m_postfix; }
  OdAnsiString GetDefaultFont() const { return m_defaultFont; }
  OdAnsiString GetDefaultItalicFont() const { return m_defaultItalicFont; }
  void SetSL() { m_sl = true; }
  bool GetSL() const { return m_sl; }
  void SetPageNumber(int32_t v) { m_pageNumber = v; }
  int32_t GetPageNumber() const { return m_pageNumber; }
  int32_t GetPageCount() const { return m_pageCount; }
  void SetUnified(bool v) { m_unified = v; }
  bool GetUnified() const { return m_unified; }
  void SetClearPageFlag(bool v) { m_clearPage = v; }
  bool GetClearPageFlag() const { return m_clearPage; }
  void SetBackground(int32_t v) { m_background = v; }
  int32_t GetBackground() const { return m_background; }
  // Monochrome and black-white are one setting under two names, so SetBlackWhite(false) also
  // undoes EnableMonochrome.
  void SetMonochrome(bool v) { m_blackWhite = v; }
  void SetBlackWhite(bool v) { m_blackWhite = v; }
  void EnableMonochrome() { m_blackWhite = true; }
  bool GetMonochrome() const { return m_blackWhite; }
  // Independent of the monochrome flag: neither setter clears the other, so both can be true and
  // the reader has to decide which one wins.
  void SetGreyscale(bool v) { m_greyscale = v; }
  bool GetGreyscale() const { return m_greyscale; }
  // The output resolution and the view resolution are separate values; SetViewDPI does not change
  // this one.
  int32_t GetDPI() const { return m_dpi; }
  void SetViewDPI(int32_t v) { m_viewDpi = v; }
  int32_t GetViewDPI() const { return m_viewDpi; }
  // How a code turns into m_units and m_unitFactor is up to the derived job. The two getters read
  // the members separately, so an override must keep them consistent.
  virtual int SetUnits(int32_t code) = 0;
  int32_t GetUnits() const { return m_units; }
  double GetUnitFactor() const { return m_unitFactor; }
  void SetOrientation(int32_t v) { m_orientation = v; }
  int32_t GetOrientation() const { return m_orientation; }
  void SetPaperSize(int32_t v) { m_paperSize = v; }
  int32_t GetPaperSize() const { return m_paperSize; }
  void SetPaperMode(int32_t v) { m_paperMode = v; }
  int32_t GetPaperMode() const { return m_paperMode; }
  // Creating blocks is on by default, and this is the only setter for it, so a job can opt out but
  // not back in through the setters.
  void ClearCreateBlocks() { m_createBlocks = false; }
  bool GetCreateBlocks() const { return m_createBlocks; }
  void SetStrokeText() { m_strokeText = true; }
  bool GetStrokeText() const { return m_strokeText; }
  void SetToolTip() { m_toolTips = true; }
  bool GetToolTips() const { return m_toolTips; }
  void SetBrightness(double v) { m_brightness = v; }
  double GetBrightness() const { return m_brightness; }
  void SetCheckClosed() { m_checkClosed = true; }
  bool GetCheckClosed() const { return m_checkClosed; }
  void SetTextOnly() { m_textOnly = true; }
  bool GetTextOnly() const { return m_textOnly; }
  // Replaces the whole set with a copy; requests from an earlier call are not merged.
  void SetBlockRequests(const BlockRequestSet& requests) { m_blockRequests = requests; }
  // Returns a reference to the member, valid as long as the job and showing later changes to the
  // set.
  const BlockRequestSet& GetBlockRequests() const { return m_blockRequests; }
  void SetSplitX(bool v) { m_splitX = v; }
  bool GetSplitX() const { return m_splitX; }
  // The text as one string; the single names are kept apart in m_blockNames. The same goes for the
  // block name layers.
  OdString GetBlockName() const { return m_blockNameText; }
  bool IsBlockNameEmpty() const { return m_blockNameText.isEmpty(); }
  OdString GetBlockNameLayer() const { return m_blockNameLayerText; }
  bool IsBlockNameLayerEmpty() const { return m_blockNameLayerText.isEmpty(); }
  // Stores the text unchanged and always returns 0, so the result says nothing about whether the
  // layers exist.
  int SetHandleLayers(const OdString& v) { m_handleLayers = v; return 0; }
  OdString GetHandleLayers() const { return m_handleLayers; }
  bool HasHandleLayers() const { return m_handleLayers.getLength() > 0; }
  // Computed by the derived job, unlike GetHandleAllLayers, which only reads a flag.
  virtual bool GetAllLayers() const = 0;

  void SetWatermarkContents(const OdString& v) { m_watermarkContents = v; }
  OdString GetWatermarkContent() const { return m_watermarkContents; }
  // Looks at the contents alone; a height, position or colour without contents still counts as
  // empty.
  bool IsWatermarkEmpty() const { return m_watermarkContents.isEmpty(); }
  void SetWatermarkHeight(double v) { m_watermarkHeight = v; }
  double GetWatermarkHeight() const { return m_watermarkHeight; }
  // Both positions stay text here and are not parsed, so a malformed one goes unnoticed until it
  // is used.
  void SetWatermarkX(const std::string& v) { m_watermarkX = v; }
  std::string GetWatermarkXPos() const { return m_watermarkX; }
  void SetWatermarkY(const std::string& v) { m_watermarkY = v; }
  std::string GetWatermarkYPos() const { return m_watermarkY; }
  void SetWatermarkAngle(double v) { m_watermarkAngle = v; }
  double GetWatermarkAngle() const { return m_watermarkAngle; }
  void SetWatermarkTextStyle(const std::string& v) { m_watermarkTextStyle = v; }
  std::string GetWatermarkTextStyle() const { return m_watermarkTextStyle; }
  void SetWatermarkAnchor(const std::string& v) { m_watermarkAnchor = v; }
  std::string GetWatermarkAnchor() const { return m_watermarkAnchor; }
  void SetWatermarkLayout(const std::string& v) { m_watermarkLayout = v; }
  std::string GetWatermarkLayout() const { return m_watermarkLayout; }
  // The colour number and the RGB text are stored side by side; setting one does not reset the
  // other.
  void SetWatermarkColor(int32_t v) { m_watermarkColor = v; }
  int32_t GetWatermarkColor() const { return m_watermarkColor; }
  void SetWatermarkRGB(const std::string& v) { m_watermarkRGB = v; }
  std::string GetWatermarkRGB() const { return m_watermarkRGB; }

  // ---- job operations the drivers call ----
  virtual int ReleaseDatabase(bool release) = 0;
  // These two are const queries about the drawing, answered by the derived job.
  virtual bool IsModelSpaceEmpty() const = 0;
  virtual bool IsPaperSpaceEmpty() const = 0;

  // ---- members (public: the drivers read several directly) ----
  OdString m_compareFile;
  std::string m_jsonFileName;
  int32_t m_pointCircle = 0;
  bool m_saveDxf = false;
  bool m_saveDwg = false;
  int32_t m_stampTemplate = 0;
  double m_thumbSize = 0.02;
  double m_minLineWidth = 0.3;
  double m_lineWidthScale = 1.0;
  double m_lineTypeScale = 1.0;
  bool m_uninitializedLayouts = true;
  bool m_breakByLayer = false;
  bool m_handleAllLayers = false;
  bool m_toleranceGiven = false;
  // In force until SetTolerance is called; writing the member directly leaves m_toleranceGiven
  // false.
  double m_tolerance = 0.1;
  bool m_handleBased = false;
  bool m_listArea = false;
  double m_minFontSize = 0.0;
  // The format the user asked for; m_inputKind below holds how the input was actually read. Both
  // use 0 for none.
  int32_t m_inputFormat = 0;
  int32_t m_inputKind = 0;
  OdString m_inputName;
  OdString m_outputName;
  OdString m_outputBaseName;
  OdString m_layoutName;
  OdString m_viewName;
  OdString m_xrefPath;
  OdString m_fontPath;
  OdString m_logFileName;
  OdString m_csvFileName;
  OdString m_ctbFileName;
  OdString m_blankAttributes;
  bool m_invisibleAttributes = false;
  bool m_listViewMode = false;
  OdString m_solidHatchText;
  OdArray<OdString> m_solidHatchNames;
  // The four lists hold single names, while the getters return the matching texts such as
  // m_layersOffText. Changing one form does not update the other.
  std::vector<OdString> m_layersOff;
  std::vector<OdString> m_layersOn;
  std::vector<OdString> m_partialOff;
  std::vector<OdString> m_partialOn;
  bool m_repository = false;
  int32_t m_spaceMode = 0;
  int32_t m_version = 0;
  int32_t m_outputFormat = 0;
  int64_t m_height = 0;
  int64_t m_width = 0;
  // The size as requested, kept apart from m_height and m_width, which may be changed later.
  int64_t m_parameterHeight = 0;
  int64_t m_parameterWidth = 0;
  bool m_autoTrim = false;
  bool m_csvOutput = false;
  bool m_textScale = true;
  bool m_zoomExtents = false;
  bool m_headerZoom = false;
  int32_t m_precision = 0;
  int32_t m_maxRasterSize = 30000;
  int32_t m_margin = 18;
  // A raw pointer that the defaulted destructor does not delete, so whoever sets it also has to
  // end the translator's life.
  TRANS_BASE2* m_translator = nullptr;
  // Also raw: destroying this base neither frees the buffers nor puts them back into a stream, so
  // that must be done beforehand.
  std::streambuf* m_savedOut = nullptr;
  std::wstreambuf* m_savedWideOut = nullptr;
  OdString m_roomLayers;
  OdString m_textLayers;
  OdString m_ignoreBlocksText;
  OdString m_layersOffText;
  OdString m_layersOnText;
  OdString m_partialOffText;
  OdString m_partialOnText;
  std::string m_regex;
  OdString m_blockNameText;
  OdString m_blockNameLayerText;
  OdArray<OdString> m_blockNames;
  OdArray<OdString> m_blockNameLayers;
  OdString m_attributeKeyText;
  bool m_jsUnicode = false;
  bool m_postfix = false;
  OdAnsiString m_defaultFont;
  OdAnsiString m_defaultItalicFont;
  bool m_outputProduced = false;
  // The drawing reader's result for the input: negative when the drawing could not be read.
  int m_readResult = 0;
  bool m_sl = false;
  // Starts at -1, so page 0 can be told from a number that was never set.
  int32_t m_pageNumber = -1;
  int32_t m_pageCount = 0;
  bool m_unified = false;
  bool m_clearPage = false;
  int32_t m_paletteSize = 0;
  // Points to entries stored elsewhere, which must outlive their use here and have to match
  // m_paletteSize.
  const uint32_t* m_palette = nullptr;
  int32_t m_background = 255;
  bool m_blackWhite = false;
  bool m_greyscale = false;
  int32_t m_dpi = 0;
  int32_t m_viewDpi = 0;
  int32_t m_units = 0;
  double m_unitFactor = 1.0;
  int32_t m_orientation = -1;
  int32_t m_paperSize = 0;
  int32_t m_paperMode = 0;
  // The sizes below start at 0.0, so this flag, not their value, tells whether they have been
  // worked out.
  bool m_viewSizeComputed = false;
  double m_viewWidth = 0.0;
  double m_viewHeight = 0.0;
  unsigned char m_inputLoaded = 0;
  bool m_createBlocks = true;
  bool m_strokeText = false;
  bool m_toolTips = false;
  double m_brightness = 0.0;
  bool m_checkClosed = false;
  bool m_textOnly = false;
  std::vector<LayerStateRecord> m_layerList;
  OdArray<OdString> m_viewNames;
  OdArray<OdString> m_layoutNames;
  OdString m_handleLayers;
  BlockRequestSet m_blockRequests;
  OdArray<OdString> m_layerFilters;
  bool m_splitX = false;
  // While this is empty, IsWatermarkEmpty returns true whatever the settings below hold.
  OdString m_watermarkContents;
  double m_watermarkHeight = 0.0;
  std::string m_watermarkX;
  std::string m_watermarkY;
  double m_watermarkAngle = 0.0;
  std::string m_watermarkTextStyle;
  std::string m_watermarkAnchor;
  std::string m_watermarkLayout;
  int32_t m_watermarkColor = 0;
  std::string m_watermarkRGB;
};
