// The settings object: construction, defaults, tracing getters, number and switch readings,
// and the globals of the parameter system.
#include "ParseCommandLine.h"

#include <cstdlib>

#include "FileUtils.h"
#include "FormatCodes.h"
#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

bool gT2M = false;
bool gEFR = false;
std::string gDupePostfix = "_Dupe_%DCNT";
bool gUnicodeFileName = false;
bool gCompareAttributes = false;
bool gSameSize = false;
bool gClean = true;
bool gLineWeightText = true;
bool gWatermarkOnTop = true;
double gSvgTolerance = 0.005;
bool gColorAsClass = true;
OdString gDefaultShxFont = L"isocp.shx";
OdString gDefaultBigFont;
std::list<VariableEntry> gVariableList;
OdString gCurrentArg;
OdString& g_DefaultShxFont = gDefaultShxFont;
OdString& g_DefaultBigFont = gDefaultBigFont;

CParseCommandLine::CParseCommandLine()
{
  HandleAllLayers = false;
  UnparsedFlag = false;
  RasterFormat = 0;
  SetDefaults();
}

// Settings that only the constructor or Parse initialise (the lists of one command line, the
// PDF properties, the language and the raster format) keep their values here.
void CParseCommandLine::SetDefaults()
{
  CodePage = OdAnsiString();
  ToolTip = false;
  HasToolTipFlag = false;
  HasBrightnessFlag = false;
  Brightness = 0.0;
  CheckClosed = false;
  TextOnly = false;
  PageNumber = -1;
  Redline = false;
  RedlineFile = OdString();
  NodeMap = OdString();
  LogFileName = OdString();
  Log = false;
  ViewName = OdString();
  HandleAllLayers = false;
  ListArea = false;
  MySQL = false;
  XrefPath = OdString();
  FontPath = OdString();
  InputFile = OdString();
  OutputFile = OdString();
  CSVFileName = OdString();
  CTBFileName = OdString();
  InputDirectory = OdString();
  OutputDirectory = OdString();
  DatabaseName = OdString();
  ColorWidthTable = OdString();
  LayerTable = OdString();
  BlankAttributes = OdString();
  AllAttributes = false;
  StampTemplate = 0;
  Watermark = OdString();
  FormatExt = L"dwf";
  LayoutName = OdString();
  DefaultFont = L"ARIAL";
  DefaultItalicFont = L"ARIALI";
  RLayers = OdString();
  TLayers = OdString();
  roomAtt = OdString();
  Regex.clear();
  BlockName = OdString();
  BlockNameLayer = OdString();
  AttributeKey = OdString();
  AttributeName = OdString();
  HasToleranceFlag = false;
  SL = false;
  Background = 255;
  AutoTrim = false;
  NoTextScale = false;
  ProcessGroups = false;
  CreateBlocks = true;
  RasterPdf = false;
  ColorMode = 0;
  Version = 0;
  Margin = 0;
  Orientation = -1;
  Units = 0;
  LineTypeDivisor = 0.125;
  Format = kFormatViewerSvg;
  Precision = 2;
  SubDirectories = false;
  HighPrecision = false;
  Width = 2500;
  Height = 2500;
  DefaultSize = true;
  UninitializedLayouts = true;
  AllLayers = false;
  JSONFileName.clear();
  PointCircle = 0;
  Quiet = 0;
  Rotation = 0;
  Tolerance = 0.0;
  DrawingSizeMode = 0;
  DrawingSize = 0;
  LineWidthScale = 1.0;
  LineTypeScale = 1.0;
  PenWidthScale = 1.0;
  MinLineWidth = 0.5;
  Sharpen = 0;
  StrokeText = false;
  StrokeAllShx = false;
  KeepDgnText = false;
  ListViewMode = false;
  BreakByLayer = false;
  ZoomExtents = false;
  SpaceMode = 0;
  Short = false;
  Postfix = false;
  JSUnicode = false;
  SaveDwg = false;
  SaveDxf = false;
  CSVOutput = false;
  OutputList = false;
  OverwriteMode = 0;
  Repository = false;
  Network = false;
  Quantization = 3;
  Unified = false;
  ThumbSize = 0.02;
  HandleBased = false;
  MinFontSize = 0.0;
  PreventEdit = false;
  PreventCopy = false;
  PreventPrint = false;
  PreventAnnotate = false;
  PreventAssembly = false;
  PreventHiResPrint = false;
  PreventDocOpen = false;
  PreventDocSecure = false;
  PreventFillForms = false;
  PreventAccessSupport = false;
  TreatAs = 0;
  HatchScale = 1.0;
  SolidHatch = OdString();
  CompareFile = OdString();
  MaxDashSize = -1.0;
  MaxGapSize = -1.0;
  StampX = 50;
  StampY = 50;
  StampSize = 1.0;
  DPI = 0;
  HasDPIFlag = false;
  RasterROR = 300;
  RasterQuality = 25;
  FaxCompression = 2;
  CcittCompression = 2;
  HasbListFlag = false;
  StrictURL = true;
  IgnorePoints = false;
  LineSpacing = 1.0;
  SplitX = false;
  WatermarkContents = OdString();
  WatermarkHeight = 0.0;
  WatermarkX.clear();
  WatermarkY.clear();
  WatermarkAngle = 0.0;
  WatermarkTextStyle.clear();
  WatermarkAnchor.clear();
  WatermarkColor = 7;
  WatermarkRGB.clear();
  ServerPath = OdString();
  WorkspaceFile = OdString();
  DecimalComma = DetectDecimalComma();
  gDebug = false;
  gEFR = false;
  gUnicodeFileName = false;
  gClean = true;
  gDupePostfix = "_Dupe_%DCNT";
}

OdString CParseCommandLine::GetInputDirectory() const
{
  traceValue("GetInputDirectory", InputDirectory);
  return InputDirectory;
}

OdString CParseCommandLine::GetOutputDirectory() const
{
  traceValue("GetOutputDirectory", OutputDirectory);
  return OutputDirectory;
}

OdString CParseCommandLine::GetFormatExt() const
{
  traceValue("GetFormatExt", FormatExt);
  return FormatExt;
}

OdString CParseCommandLine::GetFontPath() const
{
  traceValue("GetFontPath", FontPath);
  return FontPath;
}

OdString CParseCommandLine::GetServerPath() const
{
  traceValue("GetServerPath", ServerPath);
  return ServerPath;
}

OdString CParseCommandLine::GetWorkspaceFile() const
{
  traceValue("WorkspaceFile", WorkspaceFile);
  return WorkspaceFile;
}

OdString CParseCommandLine::GetCTBFileName() const
{
  traceValue("GetCTBFileName", CTBFileName);
  return CTBFileName;
}

OdString CParseCommandLine::GetCSVFileName() const
{
  traceValue("GetCSVFileName", CSVFileName);
  return CSVFileName;
}

OdString CParseCommandLine::GetColorWidthTable() const
{
  traceValue("GetColorWidthTable", ColorWidthTable);
  return ColorWidthTable;
}

OdString CParseCommandLine::GetLayerTable() const
{
  traceValue("GetLayerTable", LayerTable);
  return LayerTable;
}

OdString CParseCommandLine::GetDatabaseName() const
{
  traceValue("GetDatabaseName", DatabaseName);
  return DatabaseName;
}

OdString CParseCommandLine::GetViewName() const
{
  traceValue("GetViewName", ViewName);
  return ViewName;
}

OdString CParseCommandLine::GetLayoutName() const
{
  traceValue("GetLayoutName", LayoutName);
  return LayoutName;
}

OdString CParseCommandLine::GetBlockName() const
{
  traceValue("GetBlockName", BlockName);
  return BlockName;
}

OdString CParseCommandLine::GetAttributeKey() const
{
  traceValue("GetAttributeKey", AttributeKey);
  return AttributeKey;
}

OdString CParseCommandLine::GetAttributeName() const
{
  traceValue("GetAttributeName", AttributeName);
  return AttributeName;
}

OdString CParseCommandLine::GetRLayers() const
{
  traceValue("GetRLayers", RLayers);
  return RLayers;
}

OdString CParseCommandLine::GetTLayers() const
{
  traceValue("GetTLayers", TLayers);
  return TLayers;
}

OdString CParseCommandLine::GetroomAtt() const
{
  traceValue("GetroomAtt", roomAtt);
  return roomAtt;
}

OdString CParseCommandLine::GetbList() const
{
  traceValue("GetbList", bList);
  return bList;
}

OdAnsiString CParseCommandLine::GetDefaultHatch() const
{
  traceValue("GetDefaultHatch", DefaultHatch);
  return DefaultHatch;
}

OdString CParseCommandLine::GetSolidHatch() const
{
  traceValue("GetSolidHatch", SolidHatch);
  return SolidHatch;
}

OdString CParseCommandLine::GetDefaultItalicFont() const
{
  traceValue("GetDefaultItalicFont", DefaultItalicFont);
  return DefaultItalicFont;
}

OdString CParseCommandLine::GetBuildingName() const
{
  traceValue("GetBuildingName", BuildingName);
  return BuildingName;
}

OdString CParseCommandLine::GetFloorName() const
{
  traceValue("GetFloorName", FloorName);
  return FloorName;
}

OdAnsiString CParseCommandLine::GetAuthor() const
{
  traceValue("GetAuthor", Author);
  return Author;
}

OdAnsiString CParseCommandLine::GetKeywords() const
{
  traceValue("GetKeywords", Keywords);
  return Keywords;
}

OdString CParseCommandLine::GetWatermark() const
{
  traceValue("GetWatermark", Watermark);
  return Watermark;
}

OdString CParseCommandLine::GetStampName() const
{
  traceValue("GetStampName", StampName);
  return StampName;
}

bool DetectDecimalComma()
{
  return std::atof("0.1") == 0.0;
}

double CParseCommandLine::ParseNumber(const std::string& text) const
{
  std::string copy = text;
  if (DecimalComma)
    replaceAll(copy, ".", ",");
  return std::atof(copy.c_str());
}

double CParseCommandLine::ParseNumber(const OdString& text) const
{
  return ParseNumber(odStringToUtf8(text));
}

bool CParseCommandLine::IsSwitchOn(const OdString& value, int switchValue)
{
  if (value.isEmpty())
    return switchValue == 1;
  return value.iCompare(L"ON") == 0 || value.iCompare(L"TRUE") == 0;
}

void CParseCommandLine::SetRasterFormat(const OdString& text)
{
  std::string lower = odStringToUtf8(text);
  toLower(lower);
  static const struct { const char* word; int code; } kFormats[] = {
      {"jpg", 2000}, {"jpeg", 2000}, {"png", 2001}, {"gif", 2002}};
  for (const auto& f : kFormats) {
    if (lower.find(f.word) != std::string::npos) {
      RasterFormat = f.code;
      return;
    }
  }
}

// ---- block requests ----

static std::string normalisedBlockName(const std::string& name)
{
  std::string copy = name;
  trim(copy);
  toLower(copy);
  return copy;
}

bool BlockRequest::Matches(const std::string& name, const std::string& refHandle) const
{
  return equalsNoCase(name, blockName) && (handle.empty() || equalsNoCase(refHandle, handle));
}

bool BlockRequest::MergeAttribute(const std::string& name, const std::string& refHandle,
                                  const std::string& tag, const std::string& value)
{
  if (!equalsNoCase(name, blockName) || !equalsNoCase(refHandle, handle))
    return false;
  std::string t = tag, v = value;
  attributes[trim(t)] = trim(v);
  return true;
}

bool BlockRequestSet::HasBlock(const std::string& blockName) const
{
  return vectorContains(names, normalisedBlockName(blockName));
}

void BlockRequestSet::Add(const std::string& blockName, const std::string& handle, const std::string& tag,
                          const std::string& value)
{
  const std::string name = normalisedBlockName(blockName);
  if (HasBlock(name)) {
    bool merged = false;
    for (BlockRequest& request : requests)
      merged = request.MergeAttribute(name, handle, tag, value) || merged;
    if (merged)
      return;
  }
  if (!vectorContains(names, name))
    names.push_back(name);
  BlockRequest request;
  request.blockName = name;
  request.handle = handle;
  std::string t = tag, v = value;
  request.attributes[trim(t)] = trim(v);
  requests.push_back(std::move(request));
}

const BlockRequest* BlockRequestSet::Find(const std::string& blockName, const std::string& refHandle) const
{
  const BlockRequest* general = nullptr;
  for (const BlockRequest& request : requests) {
    if (!request.Matches(blockName, refHandle))
      continue;
    if (!request.handle.empty())
      return &request;
    if (!general)
      general = &request;
  }
  return general;
}

// ---- variables and input kinds ----

bool StoreVariable(const VariableEntry& entry)
{
  for (VariableEntry& existing : gVariableList) {
    if (equalsNoCase(existing.name, entry.name)) {
      existing.prefix = entry.prefix;
      existing.value = entry.value;
      existing.number = entry.number;
      return true;
    }
  }
  gVariableList.push_back(entry);
  return false;
}

int findVariable(const std::string& name, VariableEntry& entry)
{
  for (const VariableEntry& candidate : gVariableList) {
    if (!equalsNoCase(candidate.name, name))
      continue;
    entry = candidate;
    // Multi-line drawing text breaks paragraphs with "\P".
    for (std::string* text : {&entry.prefix, &entry.value}) {
      replaceAll(*text, "/n", "\\P");
      replaceAll(*text, "/P", "\\P");
    }
    return 1;
  }
  return 0;
}

int getInputKind(const std::string& path)
{
  static const char* const kExtensions[] = {".dwg", ".dxf", ".dwf", ".pdf", ".dgn"};
  const std::string extension = getExtension(path);
  for (int i = 0; i < 5; ++i) {
    if (equalsNoCase(extension, kExtensions[i]))
      return i + 1;
  }
  return -1;
}
