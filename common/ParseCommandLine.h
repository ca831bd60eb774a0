// The settings of one run: CParseCommandLine and the process-wide switches of the parameter
// system, the block requests and variables of JSON parameter documents, and the small splitting
// and path functions that the command line, the option dispatcher and the JSON reader share.
//
// main builds one CParseCommandLine, gives it its defaults, parses the command line into it and
// from then on only reads it. The class is a plain value: public members, no virtual functions,
// copyable (the layer switching works on a copy).
#pragma once

#include <list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "FormatCodes.h"
#include "OdLimits.h"
#include "OdString.h"

// Attribute values requested for one block, or for one reference of it (by handle).
struct BlockRequest {
  std::string blockName;                          // trimmed, lower case
  std::string handle;                             // empty: every reference of the block
  std::map<std::string, std::string> attributes;  // tag -> value, both trimmed; tags keep their case

  // The name equals blockName ignoring case, and the request is general (no handle) or its
  // handle equals the given one ignoring case.
  bool Matches(const std::string& name, const std::string& refHandle) const;
  // Sets tag to value when this request is the one for exactly that name and handle (a value
  // meant for one reference never lands in the general request, nor the other way round).
  bool MergeAttribute(const std::string& name, const std::string& refHandle, const std::string& tag,
                      const std::string& value);
};

// The requests of the JSON "Blocks" objects of a run; readings add to it, nothing clears it.
struct BlockRequestSet {
  std::vector<std::string> names;      // every block name with a request, once, trimmed, lower case
  std::vector<BlockRequest> requests;  // in order of creation

  void Add(const std::string& blockName, const std::string& handle, const std::string& tag,
           const std::string& value);
  bool HasBlock(const std::string& blockName) const;
  // The request to apply to one block reference: the one made for the reference's own handle,
  // else the general one of the block; null when the block has none.
  const BlockRequest* Find(const std::string& blockName, const std::string& refHandle) const;
};

// One member of a JSON "Variables" object.
struct VariableEntry {
  std::string prefix;
  std::string name;
  std::string value;
  double number = 0.0;
};

// Process-wide switches of the parameter system, read by subsystems that never see the settings.
// (gDebug, the debug switch, lives with the console log.)
extern bool gT2M;
extern bool gEFR;
extern std::string gDupePostfix;
extern bool gUnicodeFileName;
extern bool gCompareAttributes;
extern bool gSameSize;
extern bool gClean;
extern bool gLineWeightText;
extern bool gWatermarkOnTop;
extern double gSvgTolerance;
extern bool gColorAsClass;
extern OdString gDefaultShxFont;
extern OdString gDefaultBigFont;
extern std::list<VariableEntry> gVariableList;
extern OdString gCurrentArg;
// The conversion job's names for the two default font globals.
extern OdString& g_DefaultShxFont;
extern OdString& g_DefaultBigFont;

class CParseCommandLine {
public:
  CParseCommandLine();
  CParseCommandLine(const CParseCommandLine&) = default;
  CParseCommandLine& operator=(const CParseCommandLine&) = default;

  void SetDefaults();
  // argc and argv as main receives them (argv[0] is the program).
  int Parse(int argc, char** argv);
  bool ParseOption(OdString& name, int switchValue, OdString& value);
  // How many places (the two-letter table or a chain) acted on the last option ParseOption saw;
  // 0 for a name that nothing knows.
  int LastOptionMatches() const { return m_lastOptionMatches; }
  int GetOutputExtension(int format, const OdString& inputFile, OdString& outputFile,
                         const OdString& inputDirectory, const OdString& outputDirectory, int wholeName);
  int ReadWorkspaceFile();
  int PrintHelp();
  void ReadJSONFile();
  bool FindMember(const rapidjson::Value& object, const char* name,
                  rapidjson::Value::ConstMemberIterator& member) const;
  void ReadGeneral(const rapidjson::Value& general);
  void ReadLayers(const rapidjson::Value& layers);
  void ReadVariables(const rapidjson::Value& variables);
  void ReadBlocks(const rapidjson::Value& blocks);
  void ReadBlock(const rapidjson::Value& block);

  double ParseNumber(const std::string& text) const;
  double ParseNumber(const OdString& text) const;
  static bool IsSwitchOn(const OdString& value, int switchValue);

  // Accessors.
  OdString GetInputFile() const { return InputFile; }
  bool IsInputFileEmpty() const { return InputFile.isEmpty(); }
  void SetInputFile(const OdString& value) { InputFile = value; }
  OdString GetOutputFile() const { return OutputFile; }
  bool IsOutputFileEmpty() const { return OutputFile.isEmpty(); }
  void SetOutputFile(const OdString& value) { OutputFile = value; }
  OdString GetInputDirectory() const;
  bool IsInputDirectoryEmpty() const { return InputDirectory.isEmpty(); }
  OdString GetOutputDirectory() const;
  bool IsOutputDirectoryEmpty() const { return OutputDirectory.isEmpty(); }
  bool GetSubDirectories() const { return SubDirectories; }
  int GetFormat() const { return Format; }
  OdString GetFormatExt() const;
  bool IsFormatExtEmpty() const { return FormatExt.isEmpty(); }
  OdString GetXrefPath() const { return XrefPath; }
  bool IsXrefPathEmpty() const { return XrefPath.isEmpty(); }
  OdString GetFontPath() const;
  bool IsFontPathEmpty() const { return FontPath.isEmpty(); }
  OdString GetRasterPath() const { return RasterPath; }
  void SetRasterPath(const OdString& value) { RasterPath = value; }
  OdString GetServerPath() const;
  bool IsServerPathEmpty() const { return ServerPath.isEmpty(); }
  OdString GetWorkspaceFile() const;
  bool IsWorkspaceFileEmpty() const { return WorkspaceFile.isEmpty(); }
  OdString GetCTBFileName() const;
  bool IsCTBFileNameEmpty() const { return CTBFileName.isEmpty(); }
  OdString GetCSVFileName() const;
  bool IsCSVFileNameEmpty() const { return CSVFileName.isEmpty(); }
  bool GetCSVOutput() const { return CSVOutput; }
  bool GetLog() const { return Log; }
  OdString GetLogFileName() const { return LogFileName; }
  std::string GetJSONFileName() const { return JSONFileName; }
  OdString GetCompareFile() const { return CompareFile; }
  void SetCompareFile(const OdString& value) { CompareFile = value; }
  OdString GetColorWidthTable() const;
  bool IsColorWidthTableEmpty() const { return ColorWidthTable.isEmpty(); }
  OdString GetLayerTable() const;
  bool IsLayerTableEmpty() const { return LayerTable.isEmpty(); }
  OdString GetDatabaseName() const;
  bool IsDatabaseNameEmpty() const { return DatabaseName.isEmpty(); }
  bool GetRedline() const { return Redline; }
  OdString GetRedlineFile() const { return RedlineFile; }
  OdString GetNodeMap() const { return NodeMap; }
  void SetNodeMap(const OdString& value) { NodeMap = value; }
  bool GetSaveDwg() const { return SaveDwg; }
  bool GetSaveDxf() const { return SaveDxf; }
  int GetTreatAs() const { return TreatAs; }
  void SetTreatAs(int value) { TreatAs = value; }
  int GetWidth() const { return Width; }
  int GetHeight() const { return Height; }
  bool GetDefaultSize() const { return DefaultSize; }
  int GetDPI() const { return DPI; }
  bool HasDPI() const { return HasDPIFlag; }
  int GetMargin() const { return Margin; }
  int GetOrientation() const { return Orientation; }
  void SetOrientation(int value) { Orientation = value; }
  int GetRotation() const { return Rotation; }
  int GetPrecision() const { return Precision; }
  bool GetHighPrecision() const { return HighPrecision; }
  int GetDrawingSizeMode() const { return DrawingSizeMode; }
  int GetDrawingSize() const { return DrawingSize; }
  int GetUnits() const { return Units; }
  int GetVersion() const { return Version; }
  int GetQuiet() const { return Quiet; }
  int GetOverwriteMode() const { return OverwriteMode; }
  bool GetOutputList() const { return OutputList; }
  int GetPageNumber() const { return PageNumber; }
  void SetPageNumber(int value) { PageNumber = value; }
  int GetQuantization() const { return Quantization; }
  int GetSpaceMode() const { return SpaceMode; }
  OdString GetViewName() const;
  bool IsViewNameEmpty() const { return ViewName.isEmpty(); }
  OdString GetLayoutName() const;
  bool IsLayoutNameEmpty() const { return LayoutName.isEmpty(); }
  bool GetZoomExtents() const { return ZoomExtents; }
  bool GetUninitializedLayouts() const { return UninitializedLayouts; }
  bool GetListViewMode() const { return ListViewMode; }
  bool GetUnified() const { return Unified; }
  OdString GetLayersOn() const { return LayersOn; }
  bool IsLayersOnEmpty() const { return LayersOn.isEmpty(); }
  OdString GetLayersOff() const { return LayersOff; }
  bool IsLayersOffEmpty() const { return LayersOff.isEmpty(); }
  OdString GetPartialOn() const { return PartialOn; }
  bool IsPartialOnEmpty() const { return PartialOn.isEmpty(); }
  OdString GetPartialOff() const { return PartialOff; }
  bool IsPartialOffEmpty() const { return PartialOff.isEmpty(); }
  OdString GetHandleLayers() const { return HandleLayers; }
  bool IsHandleLayersEmpty() const { return HandleLayers.isEmpty(); }
  bool GetHandleAllLayers() const { return HandleAllLayers; }
  bool GetHandleBased() const { return HandleBased; }
  void SetHandleBased(bool value) { HandleBased = value; }
  bool GetAllLayers() const { return AllLayers; }
  OdString GetIgnoreBlocks() const { return IgnoreBlocks; }
  bool IsIgnoreBlocksEmpty() const { return IgnoreBlocks.isEmpty(); }
  bool GetCreateBlocks() const { return CreateBlocks; }
  bool GetProcessGroups() const { return ProcessGroups; }
  OdString GetBlockName() const;
  bool IsBlockNameEmpty() const { return BlockName.isEmpty(); }
  OdString GetBlockNameLayer() const { return BlockNameLayer; }
  bool IsBlockNameLayerEmpty() const { return BlockNameLayer.isEmpty(); }
  OdString GetAttributeKey() const;
  bool IsAttributeKeyEmpty() const { return AttributeKey.isEmpty(); }
  OdString GetAttributeName() const;
  bool IsAttributeNameEmpty() const { return AttributeName.isEmpty(); }
  OdString GetBlankAttributes() const { return BlankAttributes; }
  bool IsBlankAttributesEmpty() const { return BlankAttributes.isEmpty(); }
  bool GetAllAttributes() const { return AllAttributes; }
  OdString GetRLayers() const;
  bool IsRLayersEmpty() const { return RLayers.isEmpty(); }
  OdString GetTLayers() const;
  bool IsTLayersEmpty() const { return TLayers.isEmpty(); }
  OdString GetroomAtt() const;
  bool IsroomAttEmpty() const { return roomAtt.isEmpty(); }
  OdString GetbList() const;
  bool IsbListEmpty() const { return bList.isEmpty(); }
  bool HasbList() const { return HasbListFlag; }
  bool GetBreakByLayer() const { return BreakByLayer; }
  bool GetListArea() const { return ListArea; }
  void SetListArea(bool value) { ListArea = value; }
  int GetBackground() const { return Background; }
  int GetColorMode() const { return ColorMode; }
  double GetLineWidthScale() const { return LineWidthScale; }
  double GetLineTypeScale() const { return LineTypeScale; }
  double GetLineTypeDivisor() const { return LineTypeDivisor; }
  double GetPenWidthScale() const { return PenWidthScale; }
  double GetMinLineWidth() const { return MinLineWidth; }
  double GetMaxDashSize() const { return MaxDashSize; }
  double GetMaxGapSize() const { return MaxGapSize; }
  OdAnsiString GetDefaultHatch() const;
  bool IsDefaultHatchEmpty() const { return DefaultHatch.isEmpty(); }
  double GetHatchScale() const { return HatchScale; }
  OdString GetSolidHatch() const;
  bool IsSolidHatchEmpty() const { return SolidHatch.isEmpty(); }
  double GetTolerance() const { return Tolerance; }
  bool HasTolerance() const { return HasToleranceFlag; }
  int GetPointCircle() const { return PointCircle; }
  bool GetIgnorePoints() const { return IgnorePoints; }
  bool GetCheckClosed() const { return CheckClosed; }
  OdString GetDefaultFont() const { return DefaultFont; }
  bool IsDefaultFontEmpty() const { return DefaultFont.isEmpty(); }
  OdString GetDefaultItalicFont() const;
  bool IsDefaultItalicFontEmpty() const { return DefaultItalicFont.isEmpty(); }
  bool GetStrokeText() const { return StrokeText; }
  bool GetStrokeAllShx() const { return StrokeAllShx; }
  bool GetKeepDgnText() const { return KeepDgnText; }
  double GetMinFontSize() const { return MinFontSize; }
  void SetMinFontSize(double value) { MinFontSize = value; }
  bool GetTextOnly() const { return TextOnly; }
  int GetLanguage() const { return Language; }
  void SetLanguage(int value) { Language = value; }
  OdAnsiString GetCodePage() const { return CodePage; }
  void SetCodePage(const OdAnsiString& value) { CodePage = value; }
  double GetLineSpacing() const { return LineSpacing; }
  bool GetJSUnicode() const { return JSUnicode; }
  bool GetToolTip() const { return ToolTip; }
  bool HasToolTip() const { return HasToolTipFlag; }
  bool GetPostfix() const { return Postfix; }
  bool GetSplitX() const { return SplitX; }
  double GetThumbSize() const { return ThumbSize; }
  bool GetSL() const { return SL; }
  bool GetShort() const { return Short; }
  bool GetStrictURL() const { return StrictURL; }
  std::string GetRegex() const { return Regex; }
  bool IsRegexEmpty() const { return Regex.empty(); }
  bool GetRepository() const { return Repository; }
  bool GetNetwork() const { return Network; }
  bool GetMySQL() const { return MySQL; }
  bool GetUnparsedFlag() const { return UnparsedFlag; }
  OdString GetBuildingName() const;
  bool IsBuildingNameEmpty() const { return BuildingName.isEmpty(); }
  OdString GetFloorName() const;
  bool IsFloorNameEmpty() const { return FloorName.isEmpty(); }
  bool GetAutoTrim() const { return AutoTrim; }
  double GetBrightness() const { return Brightness; }
  bool HasBrightness() const { return HasBrightnessFlag; }
  int GetRasterQuality() const { return RasterQuality; }
  int GetRasterROR() const { return RasterROR; }
  int GetFaxCompression() const { return FaxCompression; }
  int GetCcittCompression() const { return CcittCompression; }
  int GetRasterFormat() const { return RasterFormat; }
  void SetRasterFormat(int value) { RasterFormat = value; }
  bool GetRasterPdf() const { return RasterPdf; }
  int GetSharpen() const { return Sharpen; }
  OdAnsiString GetUserPassword() const { return UserPassword; }
  bool IsUserPasswordEmpty() const { return UserPassword.isEmpty(); }
  OdAnsiString GetMasterPassword() const { return MasterPassword; }
  bool IsMasterPasswordEmpty() const { return MasterPassword.isEmpty(); }
  OdAnsiString GetAuthor() const;
  bool IsAuthorEmpty() const { return Author.isEmpty(); }
  OdAnsiString GetKeywords() const;
  bool IsKeywordsEmpty() const { return Keywords.isEmpty(); }
  OdAnsiString GetSubject() const { return Subject; }
  bool IsSubjectEmpty() const { return Subject.isEmpty(); }
  OdAnsiString GetTitle() const { return Title; }
  bool IsTitleEmpty() const { return Title.isEmpty(); }
  OdString GetWatermark() const;
  bool IsWatermarkEmpty() const { return Watermark.isEmpty(); }
  OdString GetWatermarkContents() const { return WatermarkContents; }
  bool IsWatermarkContentsEmpty() const { return WatermarkContents.isEmpty(); }
  double GetWatermarkHeight() const { return WatermarkHeight; }
  std::string GetWatermarkX() const { return WatermarkX; }
  std::string GetWatermarkY() const { return WatermarkY; }
  double GetWatermarkAngle() const { return WatermarkAngle; }
  std::string GetWatermarkTextStyle() const { return WatermarkTextStyle; }
  std::string GetWatermarkAnchor() const { return WatermarkAnchor; }
  std::string GetWatermarkLayout() const { return WatermarkLayout; }
  int GetWatermarkColor() const { return WatermarkColor; }
  std::string GetWatermarkRGB() const { return WatermarkRGB; }
  OdString GetStampName() const;
  bool IsStampNameEmpty() const { return StampName.isEmpty(); }
  int GetStampTemplate() const { return StampTemplate; }
  int GetStampX() const { return StampX; }
  int GetStampY() const { return StampY; }
  double GetStampSize() const { return StampSize; }
  bool GetTextScale() const { return !NoTextScale; }
  bool HasBlockRequests() const { return !BlockRequests.requests.empty(); }
  BlockRequestSet GetBlockRequests() const { return BlockRequests; }
  // The raster image format named inside a text ("jpg", "jpeg", "png", "gif"); others keep it.
  void SetRasterFormat(const OdString& text);

  // ---- settings (declaration order) ----
  OdAnsiString CodePage{};
  bool ToolTip{false};
  bool HasToolTipFlag{false};
  bool HasBrightnessFlag{false};
  double Brightness{0.0};
  bool CheckClosed{false};
  bool TextOnly{false};
  int PageNumber{-1};
  bool Redline{false};
  OdString RedlineFile{};
  OdString NodeMap{};
  OdString LogFileName{};
  bool Log{false};
  OdString ViewName{};
  OdString BuildingName{};
  OdString FloorName{};
  OdAnsiString UserPassword{};
  OdAnsiString MasterPassword{};
  OdString IgnoreBlocks{};
  OdString LayersOff{};
  OdString LayersOn{};
  OdString PartialOff{};
  OdString PartialOn{};
  OdString HandleLayers{};
  bool HandleAllLayers{false};
  bool NoHatch{false};
  bool ListArea{false};
  bool MySQL{false};
  OdAnsiString Author{};
  OdAnsiString Keywords{};
  OdAnsiString Subject{};
  OdAnsiString Title{};
  OdString XrefPath{};
  OdString FontPath{};
  OdString InputFile{};
  OdString OutputFile{};
  OdString CSVFileName{};
  OdString CTBFileName{};
  OdString RasterPath{};
  OdString InputDirectory{};
  OdString OutputDirectory{};
  OdString DatabaseName{};
  OdString ColorWidthTable{};
  OdString LayerTable{};
  OdString StampName{};
  OdString BlankAttributes{};
  bool AllAttributes{false};
  int StampTemplate{0};
  OdString Watermark{};
  OdString FormatExt{L"dwf"};
  OdString LayoutName{};
  OdString DefaultFont{L"ARIAL"};
  OdString DefaultItalicFont{L"ARIALI"};
  OdString bList{};
  OdString RLayers{};
  OdString TLayers{};
  OdString roomAtt{};
  std::string Regex{};
  OdString BlockName{};
  OdString BlockNameLayer{};
  OdString AttributeKey{};
  OdString AttributeName{};
  bool HasToleranceFlag{false};
  bool SL{false};
  bool UnparsedFlag{false};
  int Language{0};
  int Background{255};
  bool AutoTrim{false};
  bool NoTextScale{false};
  bool ProcessGroups{false};
  bool CreateBlocks{true};
  bool RasterPdf{false};
  int ColorMode{0};
  int Version{0};
  int Margin{0};
  int Orientation{-1};
  int Units{0};
  double LineTypeDivisor{0.125};
  int Format{kFormatViewerSvg};
  int Precision{2};
  bool SubDirectories{false};
  bool HighPrecision{false};
  int Width{2500};
  int Height{2500};
  bool DefaultSize{true};
  bool UninitializedLayouts{true};
  bool DecimalComma{false};
  bool AllLayers{false};
  std::string JSONFileName{};
  int PointCircle{0};
  int Quiet{0};
  int Rotation{0};
  double Tolerance{0.0};
  int DrawingSizeMode{0};
  int DrawingSize{0};
  double LineWidthScale{1.0};
  double LineTypeScale{1.0};
  double PenWidthScale{1.0};
  double MinLineWidth{0.5};
  int Sharpen{0};
  bool StrokeText{false};
  bool StrokeAllShx{false};
  bool KeepDgnText{false};
  bool ListViewMode{false};
  bool BreakByLayer{false};
  bool ZoomExtents{false};
  int SpaceMode{0};
  bool Short{false};
  bool Postfix{false};
  bool JSUnicode{false};
  bool SaveDwg{false};
  bool SaveDxf{false};
  bool CSVOutput{false};
  bool OutputList{false};
  int OverwriteMode{0};
  bool Repository{false};
  bool Network{false};
  int Quantization{3};
  bool Unified{false};
  double ThumbSize{0.02};
  bool HandleBased{false};
  double MinFontSize{0.0};
  bool PreventEdit{false};
  bool PreventCopy{false};
  bool PreventPrint{false};
  bool PreventAnnotate{false};
  bool PreventAssembly{false};
  bool PreventHiResPrint{false};
  bool PreventDocOpen{false};
  bool PreventDocSecure{false};
  bool PreventFillForms{false};
  bool PreventAccessSupport{false};
  int TreatAs{0};
  OdAnsiString DefaultHatch{};
  double HatchScale{1.0};
  OdString SolidHatch{};
  BlockRequestSet BlockRequests{};
  // Caps on the work of a run ("General" keys MaxBlockNesting ... of the JSON parameter file).
  OdLimits Limits{};
  OdString CompareFile{};
  double MaxDashSize{-1.0};
  double MaxGapSize{-1.0};
  int StampX{50};
  int StampY{50};
  double StampSize{1.0};
  int DPI{0};
  bool HasDPIFlag{false};
  int RasterROR{300};
  int RasterQuality{25};
  int FaxCompression{2};
  int CcittCompression{2};
  int RasterFormat{0};
  bool HasbListFlag{false};
  bool StrictURL{true};
  bool IgnorePoints{false};
  double LineSpacing{1.0};
  bool SplitX{false};
  OdString WatermarkContents{};
  double WatermarkHeight{0.0};
  std::string WatermarkX{};
  std::string WatermarkY{};
  double WatermarkAngle{0.0};
  std::string WatermarkTextStyle{};
  std::string WatermarkAnchor{};
  std::string WatermarkLayout{};
  int WatermarkColor{7};
  std::string WatermarkRGB{};
  OdString ServerPath{};
  OdString WorkspaceFile{};

private:
  int m_lastOptionMatches = 0;
};

bool DetectDecimalComma();

// Splits one option token "NAME=value": quotes around the value are removed, ON/TRUE and
// OFF/FALSE become the switch value 1 and 0 with an empty text, and a whole number becomes the
// switch value (32 bits; a number outside that range leaves the switch value as passed).
void SplitOption(const OdString& token, OdString& name, int& switchValue, OdString& value);
// Splits at the first "=" only, with no other change.
void SplitNameValue(const OdString& token, OdString& name, OdString& value);
// Completes a directory text: trailing blanks removed, a closing quote replaced by the separator,
// else the separator appended unless one ends it already. The separator is the one the text uses.
void EnsureTrailingSeparator(OdString& path);
// True when the text is a whole number (digits, optional sign) that does not fit in 32 bits.
bool IsIntegerOutOfRange(const OdString& text);

// Stores a copy of a variable; true when it replaced an entry of the same name (ignoring case).
bool StoreVariable(const VariableEntry& entry);
// Looks a variable up by name ignoring case; "/n" and "/P" in the copy become "\P". 1 found, 0 not.
int findVariable(const std::string& name, VariableEntry& entry);
// 1 DWG, 2 DXF, 3 DWF, 4 PDF, 5 DGN, -1 anything else, by the extension of the path.
int getInputKind(const std::string& path);

// The text of one argument as it may appear in traces and logs: the value of a password option
// (UP, MP, also when it follows as a separate word) and the values of JSON keys that name a
// password are replaced by "****".
std::vector<std::string> MaskedArguments(int argc, char** argv);

// Prints the output-format list of the format option.
void PrintFormatList();
// Prints the program history.
void PrintHistory();

// Every accessor's value and the switches of the parameter system, one "name=value" line each.
// For tests: it lets them observe the settings that a command line produces.
void DumpSettings(const CParseCommandLine& settings, std::ostream& out);
