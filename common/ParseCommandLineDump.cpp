// The settings dump: every accessor's value and the switches of the parameter system, one
// "name=value" line each, so that tests can observe what a command line or a JSON document set.
#include "ParseCommandLine.h"

#include <charconv>

#include "Log.h"
#include "Unicode.h"

namespace {

// Overload resolution on the static type of the argument picks the text form, so a getter that
// changes its return type changes its line in the dump. A result of type const char* or const
// wchar_t* would land in the bool overload and print "true", because pointer to bool is a standard
// conversion and beats the conversion to a string class. An unsigned or 64-bit integer would be
// ambiguous between bool, int and double and would not compile.
void line(std::ostream& out, const char* name, const OdString& value)
{
  // The stream takes narrow characters, so wide text goes out as UTF-8 and names outside ASCII
  // stay readable.
  out << name << '=' << odStringToUtf8(value) << '\n';
}

void line(std::ostream& out, const char* name, const OdAnsiString& value)
{
  // The bytes go out in whatever encoding the string holds, without the conversion of the overload
  // above, and they end at the first null character.
  out << name << '=' << value.c_str() << '\n';
}

void line(std::ostream& out, const char* name, const std::string& value)
{
  // Also takes the texts that DumpSettings joins with bars for block requests and variables. The
  // whole length is written, embedded nulls included.
  out << name << '=' << value << '\n';
}

void line(std::ostream& out, const char* name, bool value)
{
  // The word is chosen here and not with std::boolalpha, which would stay set on the caller's
  // stream.
  out << name << '=' << (value ? "true" : "false") << '\n';
}

void line(std::ostream& out, const char* name, int value)
{
  // Integers follow the format flags of the caller's stream: with std::hex set, 10 would show as
  // a. The double overload formats into its own buffer and does not depend on them.
  out << name << '=' << value << '\n';
}

// The shortest text that reads back as the same double, so that 0.6 shows as 0.6.
void line(std::ostream& out, const char* name, double value)
{
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the call cannot run out of room and its error code needs no check.
  char buffer[64];
  // The shorter of the fixed and the exponent form is taken, the fixed one on a tie: 0.005 gives
  // 0.005 and 2.0 gives 2, but 100000.0 gives 1e+05. Expected values in a test have to be written
  // the same way.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating null, so the string is built from the start of the buffer and
  // the returned end pointer.
  out << name << '=' << std::string(buffer, result.ptr) << '\n';
}

}  // namespace

// Lines come out in the order of the calls, with no sorting. The names are literals without an
// equals sign, so a reader can split a line at its first '=' even when the value holds one. An
// accessor added to the class shows up only after a line for it is added here. The settings object
// is only read; the one thing changed on the way is gVerbose, so a return added in the middle
// would have to restore it first.
void DumpSettings(const CParseCommandLine& s, std::ostream& out)
{
  // The tracing getters would write trace lines into the dump in verbose mode.
  const bool verbose = gVerbose;
  // Has to come before the first getter call; the saved value is what gets reported and put back
  // at the end.
  gVerbose = false;
  line(out, "GetInputFile", s.GetInputFile());
  // The emptiness test follows its value line, so both views of one setting can be compared side
  // by side.
  line(out, "IsInputFileEmpty", s.IsInputFileEmpty());
  line(out, "GetOutputFile", s.GetOutputFile());
  line(out, "IsOutputFileEmpty", s.IsOutputFileEmpty());
  line(out, "GetInputDirectory", s.GetInputDirectory());
  line(out, "IsInputDirectoryEmpty", s.IsInputDirectoryEmpty());
  line(out, "GetOutputDirectory", s.GetOutputDirectory());
  line(out, "IsOutputDirectoryEmpty", s.IsOutputDirectoryEmpty());
  line(out, "GetSubDirectories", s.GetSubDirectories());
  line(out, "GetFormat", s.GetFormat());
  line(out, "GetFormatExt", s.GetFormatExt());
  line(out, "IsFormatExtEmpty", s.IsFormatExtEmpty());
  line(out, "GetXrefPath", s.GetXrefPath());
  line(out, "IsXrefPathEmpty", s.IsXrefPathEmpty());
  line(out, "GetFontPath", s.GetFontPath());
  line(out, "IsFontPathEmpty", s.IsFontPathEmpty());
  line(out, "GetRasterPath", s.GetRasterPath());
  line(out, "GetServerPath", s.GetServerPath());
  line(out, "IsServerPathEmpty", s.IsServerPathEmpty());
  line(out, "GetWorkspaceFile", s.GetWorkspaceFile());
  line(out, "IsWorkspaceFileEmpty", s.IsWorkspaceFileEmpty());
  line(out, "GetCTBFileName", s.GetCTBFileName());
  line(out, "IsCTBFileNameEmpty", s.IsCTBFileNameEmpty());
  line(out, "GetCSVFileName", s.GetCSVFileName());
  line(out, "IsCSVFileNameEmpty", s.IsCSVFileNameEmpty());
  line(out, "GetCSVOutput", s.GetCSVOutput());
  line(out, "GetLog", s.GetLog());
  line(out, "GetLogFileName", s.GetLogFileName());
  line(out, "GetJSONFileName", s.GetJSONFileName());
  line(out, "GetCompareFile", s.GetCompareFile());
  line(out, "GetColorWidthTable", s.GetColorWidthTable());
  line(out, "IsColorWidthTableEmpty", s.IsColorWidthTableEmpty());
  line(out, "GetLayerTable", s.GetLayerTable());
  line(out, "IsLayerTableEmpty", s.IsLayerTableEmpty());
  line(out, "GetDatabaseName", s.GetDatabaseName());
  line(out, "IsDatabaseNameEmpty", s.IsDatabaseNameEmpty());
  line(out, "GetRedline", s.GetRedline());
  line(out, "GetRedlineFile", s.GetRedlineFile());
  line(out, "GetNodeMap", s.GetNodeMap());
  line(out, "GetSaveDwg", s.GetSaveDwg());
  line(out, "GetSaveDxf", s.GetSaveDxf());
  line(out, "GetTreatAs", s.GetTreatAs());
  line(out, "GetWidth", s.GetWidth());
  line(out, "GetHeight", s.GetHeight());
  // The JSON width, height and size keys clear DefaultSize when their number is accepted, so this
  // line tells a size that was asked for from one that was not.
  line(out, "GetDefaultSize", s.GetDefaultSize());
  line(out, "GetDPI", s.GetDPI());
  line(out, "HasDPI", s.HasDPI());
  line(out, "GetMargin", s.GetMargin());
  line(out, "GetOrientation", s.GetOrientation());
  line(out, "GetRotation", s.GetRotation());
  line(out, "GetPrecision", s.GetPrecision());
  line(out, "GetHighPrecision", s.GetHighPrecision());
  // Mode and size belong together. The JSON key "A4", for example, stores mode 1 and size 6 + 4 =
  // 10.
  line(out, "GetDrawingSizeMode", s.GetDrawingSizeMode());
  line(out, "GetDrawingSize", s.GetDrawingSize());
  line(out, "GetUnits", s.GetUnits());
  line(out, "GetVersion", s.GetVersion());
  line(out, "GetQuiet", s.GetQuiet());
  line(out, "GetOverwriteMode", s.GetOverwriteMode());
  line(out, "GetOutputList", s.GetOutputList());
  line(out, "GetPageNumber", s.GetPageNumber());
  line(out, "GetQuantization", s.GetQuantization());
  // The JSON key "SpaceMode" sets the mode and the view name in one step: "FIRST" stores mode 10
  // and the view *FIRSTLAYOUT*. A change to one of them should be checked against the other line.
  line(out, "GetSpaceMode", s.GetSpaceMode());
  line(out, "GetViewName", s.GetViewName());
  line(out, "IsViewNameEmpty", s.IsViewNameEmpty());
  line(out, "GetLayoutName", s.GetLayoutName());
  line(out, "IsLayoutNameEmpty", s.IsLayoutNameEmpty());
  line(out, "GetZoomExtents", s.GetZoomExtents());
  line(out, "GetUninitializedLayouts", s.GetUninitializedLayouts());
  line(out, "GetListViewMode", s.GetListViewMode());
  line(out, "GetUnified", s.GetUnified());
  // A JSON array of layer names is stored as one text joined with semicolons, so ["A","B"] becomes
  // A;B.
  line(out, "GetLayersOn", s.GetLayersOn());
  line(out, "IsLayersOnEmpty", s.IsLayersOnEmpty());
  line(out, "GetLayersOff", s.GetLayersOff());
  line(out, "IsLayersOffEmpty", s.IsLayersOffEmpty());
  line(out, "GetPartialOn", s.GetPartialOn());
  line(out, "IsPartialOnEmpty", s.IsPartialOnEmpty());
  line(out, "GetPartialOff", s.GetPartialOff());
  line(out, "IsPartialOffEmpty", s.IsPartialOffEmpty());
  line(out, "GetHandleLayers", s.GetHandleLayers());
  line(out, "IsHandleLayersEmpty", s.IsHandleLayersEmpty());
  line(out, "GetHandleAllLayers", s.GetHandleAllLayers());
  line(out, "GetHandleBased", s.GetHandleBased());
  line(out, "GetAllLayers", s.GetAllLayers());
  line(out, "GetIgnoreBlocks", s.GetIgnoreBlocks());
  line(out, "IsIgnoreBlocksEmpty", s.IsIgnoreBlocksEmpty());
  line(out, "GetCreateBlocks", s.GetCreateBlocks());
  line(out, "GetProcessGroups", s.GetProcessGroups());
  line(out, "GetBlockName", s.GetBlockName());
  line(out, "IsBlockNameEmpty", s.IsBlockNameEmpty());
  line(out, "GetBlockNameLayer", s.GetBlockNameLayer());
  line(out, "IsBlockNameLayerEmpty", s.IsBlockNameLayerEmpty());
  line(out, "GetAttributeKey", s.GetAttributeKey());
  line(out, "IsAttributeKeyEmpty", s.IsAttributeKeyEmpty());
  line(out, "GetAttributeName", s.GetAttributeName());
  line(out, "IsAttributeNameEmpty", s.IsAttributeNameEmpty());
  // An empty JSON text is stored as the marker **EMPTY**, which keeps a request for blank values
  // apart from no request at all.
  line(out, "GetBlankAttributes", s.GetBlankAttributes());
  line(out, "IsBlankAttributesEmpty", s.IsBlankAttributesEmpty());
  line(out, "GetAllAttributes", s.GetAllAttributes());
  line(out, "GetRLayers", s.GetRLayers());
  line(out, "IsRLayersEmpty", s.IsRLayersEmpty());
  line(out, "GetTLayers", s.GetTLayers());
  line(out, "IsTLayersEmpty", s.IsTLayersEmpty());
  line(out, "GetroomAtt", s.GetroomAtt());
  line(out, "IsroomAttEmpty", s.IsroomAttEmpty());
  line(out, "GetbList", s.GetbList());
  line(out, "IsbListEmpty", s.IsbListEmpty());
  line(out, "HasbList", s.HasbList());
  line(out, "GetBreakByLayer", s.GetBreakByLayer());
  line(out, "GetListArea", s.GetListArea());
  line(out, "GetBackground", s.GetBackground());
  // The JSON keys for black and white store 1 and those for gray store 2.
  line(out, "GetColorMode", s.GetColorMode());
  line(out, "GetLineWidthScale", s.GetLineWidthScale());
  line(out, "GetLineTypeScale", s.GetLineTypeScale());
  line(out, "GetLineTypeDivisor", s.GetLineTypeDivisor());
  line(out, "GetPenWidthScale", s.GetPenWidthScale());
  line(out, "GetMinLineWidth", s.GetMinLineWidth());
  line(out, "GetMaxDashSize", s.GetMaxDashSize());
  line(out, "GetMaxGapSize", s.GetMaxGapSize());
  line(out, "GetDefaultHatch", s.GetDefaultHatch());
  line(out, "IsDefaultHatchEmpty", s.IsDefaultHatchEmpty());
  line(out, "GetHatchScale", s.GetHatchScale());
  line(out, "GetSolidHatch", s.GetSolidHatch());
  line(out, "IsSolidHatchEmpty", s.IsSolidHatchEmpty());
  // A public data member, read directly without a getter, as are NoTextScale and the Prevent flags
  // further down.
  line(out, "NoHatch", s.NoHatch);
  line(out, "GetTolerance", s.GetTolerance());
  line(out, "HasTolerance", s.HasTolerance());
  line(out, "GetPointCircle", s.GetPointCircle());
  line(out, "GetIgnorePoints", s.GetIgnorePoints());
  line(out, "GetCheckClosed", s.GetCheckClosed());
  line(out, "GetDefaultFont", s.GetDefaultFont());
  line(out, "IsDefaultFontEmpty", s.IsDefaultFontEmpty());
  line(out, "GetDefaultItalicFont", s.GetDefaultItalicFont());
  line(out, "IsDefaultItalicFontEmpty", s.IsDefaultItalicFontEmpty());
  line(out, "GetStrokeText", s.GetStrokeText());
  line(out, "GetStrokeAllShx", s.GetStrokeAllShx());
  line(out, "GetKeepDgnText", s.GetKeepDgnText());
  line(out, "NoTextScale", s.NoTextScale);
  line(out, "GetMinFontSize", s.GetMinFontSize());
  line(out, "GetTextOnly", s.GetTextOnly());
  line(out, "GetLanguage", s.GetLanguage());
  line(out, "GetCodePage", s.GetCodePage());
  line(out, "GetLineSpacing", s.GetLineSpacing());
  line(out, "GetJSUnicode", s.GetJSUnicode());
  line(out, "GetToolTip", s.GetToolTip());
  line(out, "HasToolTip", s.HasToolTip());
  line(out, "GetPostfix", s.GetPostfix());
  line(out, "GetSplitX", s.GetSplitX());
  line(out, "GetThumbSize", s.GetThumbSize());
  line(out, "GetSL", s.GetSL());
  line(out, "GetShort", s.GetShort());
  line(out, "GetStrictURL", s.GetStrictURL());
  line(out, "GetRegex", s.GetRegex());
  line(out, "IsRegexEmpty", s.IsRegexEmpty());
  line(out, "GetRepository", s.GetRepository());
  line(out, "GetNetwork", s.GetNetwork());
  line(out, "GetMySQL", s.GetMySQL());
  line(out, "GetUnparsedFlag", s.GetUnparsedFlag());
  line(out, "GetBuildingName", s.GetBuildingName());
  line(out, "IsBuildingNameEmpty", s.IsBuildingNameEmpty());
  line(out, "GetFloorName", s.GetFloorName());
  line(out, "IsFloorNameEmpty", s.IsFloorNameEmpty());
  line(out, "GetAutoTrim", s.GetAutoTrim());
  line(out, "GetBrightness", s.GetBrightness());
  // The JSON reader raises this flag only when it stores a brightness, so a given value can be
  // told from the default even when the two are equal.
  line(out, "HasBrightness", s.HasBrightness());
  line(out, "GetRasterQuality", s.GetRasterQuality());
  line(out, "GetRasterROR", s.GetRasterROR());
  line(out, "GetFaxCompression", s.GetFaxCompression());
  line(out, "GetCcittCompression", s.GetCcittCompression());
  line(out, "GetRasterFormat", s.GetRasterFormat());
  line(out, "GetRasterPdf", s.GetRasterPdf());
  line(out, "GetSharpen", s.GetSharpen());
  line(out, "GetUserPassword", s.GetUserPassword());
  line(out, "IsUserPasswordEmpty", s.IsUserPasswordEmpty());
  line(out, "GetMasterPassword", s.GetMasterPassword());
  line(out, "IsMasterPasswordEmpty", s.IsMasterPasswordEmpty());
  line(out, "GetAuthor", s.GetAuthor());
  line(out, "IsAuthorEmpty", s.IsAuthorEmpty());
  line(out, "GetKeywords", s.GetKeywords());
  line(out, "IsKeywordsEmpty", s.IsKeywordsEmpty());
  line(out, "GetSubject", s.GetSubject());
  line(out, "IsSubjectEmpty", s.IsSubjectEmpty());
  line(out, "GetTitle", s.GetTitle());
  line(out, "IsTitleEmpty", s.IsTitleEmpty());
  // These flags can be set by the codes of the JSON key "Deny" as well as by their own names, and
  // the dump shows the result of both.
  line(out, "PreventEdit", s.PreventEdit);
  line(out, "PreventCopy", s.PreventCopy);
  line(out, "PreventPrint", s.PreventPrint);
  line(out, "PreventAnnotate", s.PreventAnnotate);
  line(out, "PreventAssembly", s.PreventAssembly);
  line(out, "PreventHiResPrint", s.PreventHiResPrint);
  line(out, "PreventDocOpen", s.PreventDocOpen);
  line(out, "PreventDocSecure", s.PreventDocSecure);
  line(out, "PreventFillForms", s.PreventFillForms);
  line(out, "PreventAccessSupport", s.PreventAccessSupport);
  line(out, "GetWatermark", s.GetWatermark());
  line(out, "IsWatermarkEmpty", s.IsWatermarkEmpty());
  line(out, "GetWatermarkContents", s.GetWatermarkContents());
  line(out, "IsWatermarkContentsEmpty", s.IsWatermarkContentsEmpty());
  line(out, "GetWatermarkHeight", s.GetWatermarkHeight());
  // The JSON reader keeps the watermark position as text: the integer 12 is stored as "12", the
  // number 12.5 as "12.500000".
  line(out, "GetWatermarkX", s.GetWatermarkX());
  line(out, "GetWatermarkY", s.GetWatermarkY());
  line(out, "GetWatermarkAngle", s.GetWatermarkAngle());
  line(out, "GetWatermarkTextStyle", s.GetWatermarkTextStyle());
  line(out, "GetWatermarkAnchor", s.GetWatermarkAnchor());
  line(out, "GetWatermarkLayout", s.GetWatermarkLayout());
  line(out, "GetWatermarkColor", s.GetWatermarkColor());
  line(out, "GetWatermarkRGB", s.GetWatermarkRGB());
  line(out, "GetStampName", s.GetStampName());
  line(out, "IsStampNameEmpty", s.IsStampNameEmpty());
  line(out, "GetStampTemplate", s.GetStampTemplate());
  line(out, "GetStampX", s.GetStampX());
  line(out, "GetStampY", s.GetStampY());
  line(out, "GetStampSize", s.GetStampSize());
  line(out, "GetTextScale", s.GetTextScale());
  line(out, "HasBlockRequests", s.HasBlockRequests());
  // The set is held in a local for both loops. Looping over a member of the getter's result
  // directly could leave the loop with a destroyed temporary if the getter returns by value.
  const BlockRequestSet requests = s.GetBlockRequests();
  // The same label repeats for several names, so these lines form a list and cannot be looked up
  // by label alone.
  for (const std::string& name : requests.names)
    line(out, "BlockRequests.name", name);
  // A request without attributes prints nothing here, as the lines come from the inner loop.
  for (const BlockRequest& request : requests.requests) {
    // The four parts are block name, handle, tag and value. An empty handle leaves two bars in a
    // row: block DOOR with tag NO and value 12 gives DOOR||NO|12.
    for (const auto& [tag, value] : request.attributes)
      line(out, "BlockRequests.request", request.blockName + "|" + request.handle + "|" + tag + "|" + value);
  }
  // From here on the values are globals and not members of s. They show the state of the process
  // at the time of the dump, whichever settings object or code set them.
  line(out, "gDebug", gDebug);
  // Prints the saved copy, since gVerbose itself is false at this point.
  line(out, "gVerbose", verbose);
  line(out, "gT2M", gT2M);
  line(out, "gEFR", gEFR);
  line(out, "gDupePostfix", gDupePostfix);
  line(out, "gUnicodeFileName", gUnicodeFileName);
  line(out, "gCompareAttributes", gCompareAttributes);
  line(out, "gSameSize", gSameSize);
  line(out, "gClean", gClean);
  line(out, "gLineWeightText", gLineWeightText);
  line(out, "gWatermarkOnTop", gWatermarkOnTop);
  // The JSON key "StrokeAllShx" also changes this value, to 0.005.
  line(out, "gSvgTolerance", gSvgTolerance);
  line(out, "gColorAsClass", gColorAsClass);
  line(out, "gDefaultShxFont", gDefaultShxFont);
  line(out, "gDefaultBigFont", gDefaultBigFont);
  // Variables are listed in the order the global list holds them, one line each under the same
  // label.
  for (const VariableEntry& v : gVariableList) {
    char number[64];
    // The same shortest form as in the double overload, done here because the number is only the
    // last part of a joined text.
    const auto r = std::to_chars(number, number + sizeof number, v.number);
    // A variable W with prefix p, value 5 and number 2.5 gives W|p|5|2.5. Parts that are empty
    // keep their bars, so the positions stay fixed.
    line(out, "gVariableList", v.name + "|" + v.prefix + "|" + v.value + "|" + std::string(number, r.ptr));
  }
  // Puts tracing back as the caller had it.
  gVerbose = verbose;
}
