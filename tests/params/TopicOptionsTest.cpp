// Every topic option through the settings dump: value forms, settings and printed lines.
#include <gtest/gtest.h>

#include "ProcessRunner.h"

namespace {

// The option named at the end is the ignored one, here the one given second. The text is shared by
// the option table and by OptionMessages, which runs the program itself.
const char* const kOffOnConflict = "Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers On";

// Directory options complete their value with a slash, so later code can append a file name
// directly. -XP is the exception: it ends /a/b with a backslash where -XPATH gives /a/b/. A stray
// closing quote, as in the -FONTPATH row, and trailing blanks, as in the -RPATH row, are dropped
// before the slash is added.
TEST(FilePathRunOptions, SettingsAndDirectoryForms)
{
  // A workspace file is opened while the options are parsed, hence the error line for a name that
  // cannot be opened; the name is kept all the same. -LOG and -CSV take an optional file name:
  // without it the flag is set and the name stays empty.
  runOptionCases({
      {{"-SUB"}, {{"GetSubDirectories", "true"}}},
      {{"-XPATH=/a/b"}, {{"GetXrefPath", "/a/b/"}}},
      {{"-XREFPATH=/a/b/"}, {{"GetXrefPath", "/a/b/"}}},
      {{"-XP=/a/b"}, {{"GetXrefPath", "/a/b\\"}}},
      {{"-FPATH=/fonts"}, {{"GetFontPath", "/fonts/"}}},
      {{"-FONTPATH=/fonts\""}, {{"GetFontPath", "/fonts/"}}},
      {{"-RASTERPATH=/img"}, {{"GetRasterPath", "/img/"}}},
      {{"-RPATH=/img  "}, {{"GetRasterPath", "/img/"}}},
      {{"-SPATH=/srv"}, {{"GetServerPath", "/srv/"}}},
      {{"-SERVERPATH=/srv"}, {{"GetServerPath", "/srv/"}}},
      {{"-WKSP=a.wsp"}, {{"GetWorkspaceFile", "a.wsp"}}, {"Error Opening Workspace File: a.wsp"}},
      {{"-WORKSPACE=b.wsp"}, {{"GetWorkspaceFile", "b.wsp"}}, {"Error Opening Workspace File: b.wsp"}},
      {{"-LOG"}, {{"GetLog", "true"}, {"GetLogFileName", ""}}},
      {{"-LOG=/tmp/r.log"}, {{"GetLog", "true"}, {"GetLogFileName", "/tmp/r.log"}}},
      {{"-CTB=mono.ctb"}, {{"GetCTBFileName", "mono.ctb"}}},
      {{"-csv"}, {{"GetCSVOutput", "true"}, {"GetCSVFileName", ""}}},
      {{"-CSV=objects.csv"}, {{"GetCSVOutput", "true"}, {"GetCSVFileName", "objects.csv"}}},
      {{"-savedxf"}, {{"GetSaveDxf", "true"}}},
      {{"-savedwg"}, {{"GetSaveDwg", "true"}}},
      {{"-CODEPAGE=ANSI_1251"}, {{"GetCodePage", "ANSI_1251"}}},
      {{"-NODEMAP=nodes.txt"}, {{"GetNodeMap", "nodes.txt"}}},
      {{"-REPO"}, {{"GetRepository", "true"}}},
      {{"-REPOSITORY"}, {{"GetRepository", "true"}}},
      {{"-NETWORK"}, {{"GetNetwork", "true"}}},
      {{"-MYSQL"}, {{"GetMySQL", "true"}}},
  });
}

// Two rules decide conflicts. Between Layers Off and Layers On the first one given wins and the
// other list stays empty. Between a layer list and a Part list the layer list wins in either
// order: -PARTOFF=X followed by -LOFF=A clears the Part list, and -LOFF=A followed by -PON=B
// ignores it. Part On and Part Off may be given together.
TEST(LayerBlockAttributeOptions, ListsAndTheirExclusions)
{
  runOptionCases({
      {{"-LAYERS_OFF=A;B", "-LAYERS_ON=C"}, {{"GetLayersOff", "A;B"}, {"GetLayersOn", ""}}, {kOffOnConflict}},
      {{"-LAYER_ON=C", "-LOFF=A"}, {{"GetLayersOff", ""}, {"GetLayersOn", "C"}},
       {"Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers Off"}},
      {{"-PARTOFF=X", "-LOFF=A"}, {{"GetPartialOff", ""}, {"GetLayersOff", "A"}},
       {"Layers Off and Part On/Off are mutually exclusive, ignoring Part On/Off"}},
      {{"-PART_ON=X", "-LON=A"}, {{"GetPartialOn", ""}, {"GetLayersOn", "A"}},
       {"Layers On and Part On/Off are mutually exclusive, ignoring Part On/Off"}},
      {{"-LOFF=A", "-PON=B"}, {{"GetPartialOn", ""}}, {"Layers Off/On and Part On are mutually exclusive, ignoring Part On"}},
      {{"-LAYER_OFF=A", "-POFF=B"}, {{"GetPartialOff", ""}},
       {"Layers Off/On and Part Off are mutually exclusive, ignoring Part Off"}},
      {{"-PARTON=X", "-PART_OFF=Y"}, {{"GetPartialOn", "X"}, {"GetPartialOff", "Y"}}},
      {{"-PARTIAL_ON=X", "-PARTIAL_OFF=Y"}, {{"GetPartialOn", "X"}, {"GetPartialOff", "Y"}}},
      // Output formats listed as options of their own.
      {{"-DXF"}, {{"GetFormat", "1014"}}},
      {{"-DWG"}, {{"GetFormat", "1013"}}},
      {{"-LAYERS_OFF=A", "-LAYERS_ON=B", "-LAYERS_ON=C"}, {{"GetLayersOn", ""}}, {kOffOnConflict}},
      {{"-HLALL"}, {{"GetHandleAllLayers", "true"}}},
      {{"-handlelayer=A;B"}, {{"GetHandleLayers", "A;B"}, {"GetHandleAllLayers", "false"}}},
      {{"-HLALL", "-hlayers=C"}, {{"GetHandleLayers", "C"}, {"GetHandleAllLayers", "false"}}},
      {{"-HANDLELAYERS=*All*"}, {{"GetHandleLayers", ""}, {"GetHandleAllLayers", "true"}}},
      {{"-ALLLAYERS"}, {{"GetAllLayers", "true"}}},
      {{"-IGNORE_BLOCK=B1"}, {{"GetIgnoreBlocks", "B1"}}},
      {{"-IGNORE_BLOCKS=B1;B2"}, {{"GetIgnoreBlocks", "B1;B2"}}},
      {{"-NOBLOCKS"}, {{"GetCreateBlocks", "false"}}},
      {{"-NOBLOCKS", "-BLOCKS=YES"}, {{"GetCreateBlocks", "true"}}},
      {{"-BLOCKS=no"}, {{"GetCreateBlocks", "false"}}},
      {{"-BLOCKS=ignore"}, {{"GetCreateBlocks", "false"}}},
      {{"-BLOCKS=maybe"}, {{"GetCreateBlocks", "true"}}},
      {{"-BLOCKS=OFF"}, {{"GetCreateBlocks", "false"}}},
      {{"-NOBLOCKS", "-BLOCKS=ON"}, {{"GetCreateBlocks", "true"}}},
      {{"-BLOCKS"}, {{"GetCreateBlocks", "false"}}},
      {{"-BLOCKNAME=Room", "-BLOCKNAME"}, {{"GetBlockName", "Room"}}},
      {{"-BLOCKNAMELAYER=Rooms"}, {{"GetBlockNameLayer", "Rooms"}}},
      {{"-BNL=Rooms", "-BNL"}, {{"GetBlockNameLayer", "Rooms"}}},
      {{"-ATTRIBUTEKEY=NO", "-ATTRIBUTEKEY"}, {{"GetAttributeKey", "NO"}}},
      {{"-TAG=NAME", "-TAG"}, {{"GetAttributeName", "NAME"}}},
      {{"-TLTAG=NAME", "-TLTAG"}, {{"GetAttributeName", ""}}},
      {{"-BNA=ROOM"}, {{"GetAttributeName", "ROOM"}}},
      {{"-BATTR"}, {{"GetBlankAttributes", "**EMPTY**"}}},
      {{"-BLANKATTRIBUTES=--"}, {{"GetBlankAttributes", "--"}}},
      {{"-INVISIBLE_ATTRIBUTES"}, {{"GetAllAttributes", "true"}}},
      {{"-ALL_ATTRIBUTES"}, {{"GetAllAttributes", "true"}}},
      {{"-TLPOSTFIX=_Copy%DCNT"}, {{"gDupePostfix", "_Copy%DCNT"}}},
      {{"-TLPOSTFIX=_Kopie\xC3\xA4"}, {{"gDupePostfix", "_Kopie\\u00E4"}}},
      {{"-POSTFIX"}, {{"GetPostfix", "true"}}},
      {{"-REGEX=^[A-Z]+$"}, {{"GetRegex", "^[A-Z]+$"}}},
      {{"-LISTAREA"}, {{"GetListArea", "true"}}},
      {{"-SHORT"}, {{"GetShort", "true"}}},
  });
}

// Background words and numbers do not map alike: grey gives 254, but the number 254 gives 255.
// Repeats differ as well: -B=255 after -B=0 leaves 0, while -WHITE after -BLACK gives 255. Text
// that is neither a known word nor a number gives 0, the same as no value at all.
TEST(ColourPrecisionOptions, KeywordsAndIntegers)
{
  // ON arrives as the switch value 1, which is why -B=ON gives 1 and -PREC=ON gives 1. -PREC=5
  // ends at 2, which is also the default, whereas a missing value gives 0. -DRAWSZ accepts 2, but
  // 3 and -1 end at 0. HasBrightness records that the option was given, because a brightness of 0
  // alone could not show it.
  runOptionCases({
      {{"-B=7"}, {{"GetBackground", "7"}}},
      {{"-B=254"}, {{"GetBackground", "255"}}},
      {{"-B=0", "-B=255"}, {{"GetBackground", "0"}}},
      {{"-B=grey"}, {{"GetBackground", "254"}}},
      {{"-B=ON"}, {{"GetBackground", "1"}}},
      {{"-B"}, {{"GetBackground", "0"}}},
      {{"-B=x"}, {{"GetBackground", "0"}}},
      {{"-BACKGROUND=WHITE", "-BACKGROUND=black"}, {{"GetBackground", "0"}}},
      {{"-BGD=magenta"}, {{"GetBackground", "6"}}},
      {{"-BACK=blue"}, {{"GetBackground", "5"}}},
      {{"-BLACK"}, {{"GetBackground", "0"}}},
      {{"-BLACK", "-WHITE"}, {{"GetBackground", "255"}}},
      {{"-MONO"}, {{"GetColorMode", "1"}}},
      {{"-GREY"}, {{"GetColorMode", "2"}, {"GetBackground", "255"}}},
      {{"-GRAY"}, {{"GetColorMode", "2"}}},
      {{"-GRAYSCALE"}, {{"GetColorMode", "2"}}},
      {{"-GREYSCALE"}, {{"GetColorMode", "2"}}},
      {{"-COLORASRGB"}, {{"gColorAsClass", "false"}}},
      {{"-COLORASR", "-COLORASCLASS"}, {{"gColorAsClass", "true"}}},
      {{"-BRIGHTNESS"}, {{"GetBrightness", "0"}, {"HasBrightness", "true"}}},
      {{"-BRIGHT=-0.5"}, {{"GetBrightness", "-0.5"}, {"HasBrightness", "true"}}},
      {{"-PREC=med"}, {{"GetPrecision", "1"}}},
      {{"-PREC=HI"}, {{"GetPrecision", "2"}}},
      {{"-PREC=low"}, {{"GetPrecision", "0"}}},
      {{"-PREC=5"}, {{"GetPrecision", "2"}}},
      {{"-PREC"}, {{"GetPrecision", "0"}}},
      {{"-PREC=ON"}, {{"GetPrecision", "1"}}},
      {{"-LOW"}, {{"GetPrecision", "0"}}},
      {{"-MEDIUM"}, {{"GetPrecision", "1"}}},
      {{"-LOW", "-HIGH"}, {{"GetPrecision", "2"}}},
      {{"-HIRES"}, {{"GetHighPrecision", "true"}}},
      {{"-HIGHRES"}, {{"GetHighPrecision", "true"}}},
      {{"-MARGIN=4"}, {{"GetMargin", "4"}}},
      {{"-DRAWSZ=3"}, {{"GetDrawingSizeMode", "0"}}},
      {{"-DRAWSZ=2"}, {{"GetDrawingSizeMode", "2"}}},
      {{"-DRAWSZ=-1"}, {{"GetDrawingSizeMode", "0"}}},
      {{"-DIN", "-ANSI"}, {{"GetDrawingSizeMode", "0"}}},
      {{"-PTS"}, {{"GetDrawingSizeMode", "2"}}},
      {{"-LIST"}, {{"GetListViewMode", "true"}}},
  });
}

// The DIN sheets are numbered from 6, so -A=3 gives 6 + 3 = 9 and -DIN5 gives 11; -DIN7 lies past
// the range and gives 0. The US sheets follow their letter, with A as 1, C as 3 and E as 5, and
// the ARCH sheets run on from B as 13 to E as 16. An unknown letter gives 0 without a message.
TEST(PaperSizeUnitOptions, SheetNamesAndUnits)
{
  // Several names share a code: -LETTERSIZE equals -USA, and -TABLOID equals -LEDGER. A unit can
  // be a word or its number, so -UNIT=8 and -METER agree. The word miles is known as an option of
  // its own, giving 4, but not as a value: -UN=miles gives 0, like any unknown unit in this table.
  runOptionCases({
      {{"-A=3"}, {{"GetDrawingSize", "9"}, {"GetDrawingSizeMode", "0"}}},
      {{"-A=0"}, {{"GetDrawingSize", "6"}}},
      {{"-USC"}, {{"GetDrawingSize", "3"}}},
      {{"-USA"}, {{"GetDrawingSize", "1"}}},
      {{"-USE"}, {{"GetDrawingSize", "5"}}},
      {{"-USX"}, {{"GetDrawingSize", "0"}}},
      {{"-DIN0"}, {{"GetDrawingSize", "6"}, {"GetDrawingSizeMode", "0"}}},
      {{"-DIN5"}, {{"GetDrawingSize", "11"}}},
      {{"-DIN7"}, {{"GetDrawingSize", "0"}, {"GetDrawingSizeMode", "0"}}},
      {{"-LETTERSIZE"}, {{"GetDrawingSize", "1"}}},
      {{"-LEGAL"}, {{"GetDrawingSize", "18"}}},
      {{"-TABLOID"}, {{"GetDrawingSize", "2"}}},
      {{"-LEDGER"}, {{"GetDrawingSize", "2"}}},
      {{"-ARCHB"}, {{"GetDrawingSize", "13"}}},
      {{"-ARCH_E"}, {{"GetDrawingSize", "16"}}},
      {{"-ARCHX"}, {{"GetDrawingSize", "0"}}},
      {{"-NORVA"}, {{"GetDrawingSize", "17"}}},
      {{"-UNITS=dm"}, {{"GetUnits", "7"}}},
      {{"-UNIT=Inches"}, {{"GetUnits", "1"}}},
      {{"-UNIT=8"}, {{"GetUnits", "8"}}},
      {{"-UNITS=parsec"}, {{"GetUnits", "0"}}},
      {{"-UN=miles"}, {{"GetUnits", "0"}}},
      {{"-MILES"}, {{"GetUnits", "4"}}},
      {{"-MILE"}, {{"GetUnits", "4"}}},
      {{"-INCH"}, {{"GetUnits", "1"}}},
      {{"-INCHES"}, {{"GetUnits", "1"}}},
      {{"-FOOT"}, {{"GetUnits", "2"}}},
      {{"-FEET"}, {{"GetUnits", "2"}}},
      {{"-YARD"}, {{"GetUnits", "3"}}},
      {{"-YARDS"}, {{"GetUnits", "3"}}},
      {{"-METRES"}, {{"GetUnits", "8"}}},
      {{"-METER"}, {{"GetUnits", "8"}}},
      {{"-M"}, {{"GetUnits", "8"}}},
  });
}

// Most of these options set a name and a space mode together, and a later option may replace just
// one of them: -ALL followed by -LAST gives mode 0 but keeps the name *ALL*. -VIEW=Plan switches
// to mode 13, while -VN=Main only names the view and leaves the mode 2 that -PAPER chose.
TEST(ViewLayoutSizeOptions, SpacesViewsAndSizes)
{
  // Layout names are taken literally: ON is not read as a switch and quotes stay, but a trailing
  // "(Uninitialized)" is cut off with the blank before it. Orientation accepts -1, 0 and 1;
  // -ORNT=2 prints a message and stays at -1. -ROT=45 is dropped silently, 270 is kept. -LANDSCAPE
  // also triggers the language message, so its row has to list that line. -SIZE sets both sides,
  // -WIDTH and -RHT one side each, and all three clear GetDefaultSize.
  runOptionCases({
      {{"-LAYOUT=Layout1 (Uninitialized)"}, {{"GetLayoutName", "Layout1"}, {"GetSpaceMode", "12"}}},
      {{"-LAYOUT=ON"}, {{"GetLayoutName", "ON"}}},
      {{"-LAY=\"A=B\""}, {{"GetLayoutName", "\"A=B\""}}},
      {{"-LAYOUT=a=b"}, {{"GetLayoutName", "a=b"}}},
      // Without a value the whole argument is taken as the name.
      {{"-LAYOUT"}, {{"GetLayoutName", "LAYOUT"}, {"GetSpaceMode", "12"}}},
      {{"-VIEW"}, {{"GetViewName", "0"}, {"GetSpaceMode", "13"}}},
      {{"-VIEW=Plan"}, {{"GetViewName", "Plan"}, {"GetSpaceMode", "13"}}},
      {{"-PAPER", "-VN=Main"}, {{"GetViewName", "Main"}, {"GetSpaceMode", "2"}}},
      {{"-ALL"}, {{"GetViewName", "*ALL*"}, {"GetSpaceMode", "3"}}},
      {{"-NOLAST"}, {{"GetViewName", "*NOLAST*"}, {"GetSpaceMode", "8"}}},
      {{"-MODELONLY"}, {{"GetViewName", "*MODELONLY*"}, {"GetSpaceMode", "11"}}},
      {{"-BASIC"}, {{"GetViewName", "*BASIC*"}, {"GetSpaceMode", "9"}}},
      {{"-ALLPAPER"}, {{"GetViewName", "*ALLPAPER*"}, {"GetSpaceMode", "4"}}},
      {{"-ALLMODEL"}, {{"GetViewName", "*ALLMODEL*"}, {"GetSpaceMode", "5"}}},
      {{"-LAYOUTSONLY"}, {{"GetViewName", "*LAYOUTSONLY*"}, {"GetSpaceMode", "6"}}},
      {{"-ONLYLAYOUTS"}, {{"GetSpaceMode", "6"}}},
      {{"-FIRSTSHEET"}, {{"GetViewName", "*FIRSTLAYOUT*"}, {"GetSpaceMode", "10"}}},
      {{"-FIRST"}, {{"GetSpaceMode", "10"}}},
      {{"-ONLYVIEWS"}, {{"GetViewName", "*VIEWSONLY*"}, {"GetSpaceMode", "7"}}},
      {{"-UNIFIED"}, {{"GetUnified", "true"}, {"GetViewName", "*BASIC*"}, {"GetSpaceMode", "9"}}},
      {{"-MODEL"}, {{"GetSpaceMode", "1"}}},
      {{"-ALL", "-LAST"}, {{"GetSpaceMode", "0"}, {"GetViewName", "*ALL*"}}},
      {{"-NOUNINIT"}, {{"GetUninitializedLayouts", "false"}}},
      {{"-NUI"}, {{"GetUninitializedLayouts", "false"}}},
      {{"-PAGENUMBER=4"}, {{"GetPageNumber", "4"}}},
      {{"-PAGENUMBERS=5"}, {{"GetPageNumber", "5"}}},
      {{"-EXTENTS"}, {{"GetZoomExtents", "true"}}},
      {{"-EXT", "-NOEXTENTS"}, {{"GetZoomExtents", "false"}}},
      {{"-ORNT=2"}, {{"GetOrientation", "-1"}}, {"Invalid parameter for Originatation: 2"}},
      {{"-ORNT=0"}, {{"GetOrientation", "0"}}},
      {{"-R=-1"}, {{"GetOrientation", "-1"}}},
      {{"-LANDSCAPE"}, {{"GetOrientation", "1"}, {"GetLanguage", "0"}}, {"Unrecognized Default Unicode Language"}},
      {{"-PORTRAIT"}, {{"GetOrientation", "0"}}},
      {{"-ROT=45"}, {{"GetRotation", "0"}}},
      {{"-ROT=270"}, {{"GetRotation", "270"}}},
      {{"-SIZE=1200"}, {{"GetWidth", "1200"}, {"GetHeight", "1200"}, {"GetDefaultSize", "false"}}},
      {{"-RSZ=800"}, {{"GetWidth", "800"}, {"GetHeight", "800"}}},
      {{"-WIDTH=640"}, {{"GetWidth", "640"}, {"GetHeight", "2500"}, {"GetDefaultSize", "false"}}},
      {{"-RHT=480"}, {{"GetHeight", "480"}, {"GetDefaultSize", "false"}}},
  });
}

// The starred forms fill the same settings as the plain ones, with one difference: -*RWD and -*RHT
// leave GetDefaultSize true, while -RHT in the previous table clears it. HasDPI is true even for
// -DPI=?, where the value itself is 0, so code that needs to know whether a resolution was
// requested has to look at the flag. Fractions are cut, not rounded: 150.7 gives 150.
TEST(RasterOptions, ResolutionCompressionAndFormats)
{
  // The raster format is found by searching for a keyword inside the value, so MyJpegFiles gives
  // 2000, the code GetOutputExtension turns into .jpg. The word tiff is not among the matches and
  // leaves 0. -RBP=8 is accepted without a message and changes neither the format nor the default
  // quality of 25.
  runOptionCases({
      {{"-AUTOTRIM"}, {{"GetAutoTrim", "true"}}},
      {{"-DPI=?"}, {{"GetDPI", "0"}, {"HasDPI", "true"}}},
      {{"-DPI=200"}, {{"GetDPI", "200"}, {"HasDPI", "true"}}},
      {{"-RDPI=150.7"}, {{"GetDPI", "150"}, {"HasDPI", "true"}}},
      {{"-*RDPI=96"}, {{"GetDPI", "96"}}},
      {{"-DPI=ON"}, {{"GetDPI", "1"}, {"HasDPI", "true"}}},
      {{"-RCC=0"}, {{"GetCcittCompression", "0"}}},
      {{"-*RCC=1"}, {{"GetCcittCompression", "1"}}},
      {{"-RFC=0"}, {{"GetFaxCompression", "0"}}},
      {{"-*RFC=1"}, {{"GetFaxCompression", "1"}}},
      {{"-*RWD=640"}, {{"GetWidth", "640"}, {"GetDefaultSize", "true"}}},
      {{"-*RHT=480"}, {{"GetHeight", "480"}, {"GetDefaultSize", "true"}}},
      {{"-ROR=200"}, {{"GetRasterROR", "200"}}},
      {{"-RQL=80"}, {{"GetRasterQuality", "80"}}},
      {{"-QUANTIZE=8"}, {{"GetQuantization", "8"}}},
      {{"-RFMT=MyJpegFiles"}, {{"GetRasterFormat", "2000"}}},
      {{"-RFORMAT=tiff"}, {{"GetRasterFormat", "0"}}},
      {{"-RASTERFORMAT=png"}, {{"GetRasterFormat", "2001"}}},
      {{"-RFMT=GIF"}, {{"GetRasterFormat", "2002"}}},
      {{"-RBP=8"}, {{"GetRasterFormat", "0"}, {"GetRasterQuality", "25"}}},
  });
}

// -DENY takes a list whose items are recognised by their first letters in any case, two being
// enough: An, as and se work, a single e does not. Commas, blanks and brackets separate items.
// Nothing is picked up after a semicolon, so se;fi sets PreventDocSecure and leaves
// PreventFillForms false. Repeated -DENY options add up, and unknown items are skipped silently.
TEST(PdfOptions, PropertiesAndRestrictions)
{
  // -UP without a value clears a password given earlier, unlike -BLOCKNAME, which keeps its text.
  // The protection message depends on the output format: the rows with only -MP or -DENY print
  // nothing, while adding -F=PDF or -RPDF brings it up. The settings are stored in both
  // situations.
  runOptionCases({
      {{"-DENY=Edit,Copy,print"}, {{"PreventEdit", "true"}, {"PreventCopy", "true"}, {"PreventPrint", "true"},
                                   {"PreventAnnotate", "false"}}},
      {{"-DENY=hires (open)"}, {{"PreventHiResPrint", "true"}, {"PreventDocOpen", "true"}, {"PreventEdit", "false"}}},
      {{"-DENY=xx, e"}, {{"PreventEdit", "false"}, {"PreventCopy", "false"}}},
      {{"-DENY"}, {{"PreventEdit", "false"}}},
      {{"-DENY=An", "-DENY=as,se;fi", "-DENY=Access"}, {{"PreventAnnotate", "true"}, {"PreventAssembly", "true"},
                                                        {"PreventDocSecure", "true"}, {"PreventFillForms", "false"},
                                                        {"PreventAccessSupport", "true"}}},
      {{"-AUTHOR=Ann Lee"}, {{"GetAuthor", "Ann Lee"}}},
      {{"-SUBJECT=Plans"}, {{"GetSubject", "Plans"}}},
      {{"-KEYWORDS=a,b"}, {{"GetKeywords", "a,b"}}},
      {{"-TITLE=Floor 1"}, {{"GetTitle", "Floor 1"}}},
      {{"-UP=u1", "-UP"}, {{"GetUserPassword", ""}}},
      {{"-MP=m1"}, {{"GetMasterPassword", "m1"}}},
      // The PDF writers do not encrypt: a request for protection is answered once.
      {{"-F=PDF", "-UP=u1", "-DENY=Ed"}, {{"GetUserPassword", "u1"}},
       {"PDF passwords and restrictions are not supported: the PDF is written without protection"}},
      {{"-RPDF", "-DENY=Pr"}, {{"PreventPrint", "true"}},
       {"PDF passwords and restrictions are not supported: the PDF is written without protection"}},
  });
}

// Zero is not treated alike: -LTS=0 is stored as 0, but -LWS=0 falls back to 1 and -LTD=0 to
// 0.125. -PW is a percentage, so 150 gives 1.5, and a negative value falls back to 1. Of the two
// numbers in -lwmin=0.1,0.25 the second one is used.
TEST(LineHatchToleranceOptions, NumbersAndTheirMessages)
{
  // The missing-value message names the option as it was given, ML or LWMIN, although both fill
  // the same setting. It is printed for each occurrence, so two -MG options give two lines, unlike
  // the layer conflict, which is reported once. -TOL without a value is not an error: it stores 0
  // and sets HasTolerance. -LWTEXT is on for ON but off for 1.
  runOptionCases({
      {{"-LWS=2"}, {{"GetLineWidthScale", "2"}}},
      {{"-LWS=0"}, {{"GetLineWidthScale", "1"}}},
      {{"-lwmin=0.2"}, {{"GetMinLineWidth", "0.2"}}},
      {{"-lwmin=0.1,0.25"}, {{"GetMinLineWidth", "0.25"}}},
      {{"-lwmin"}, {{"GetMinLineWidth", "0.5"}}, {"ERROR: No Value given for LWMIN parameter"}},
      {{"-lwmin=ON"}, {{"GetMinLineWidth", "1"}}},
      {{"-ML"}, {{"GetMinLineWidth", "0.5"}}, {"ERROR: No Value given for ML parameter"}},
      {{"-MD"}, {{"GetMaxDashSize", "-1"}}, {"ERROR: No Value given for MD parameter"}},
      {{"-MG", "-MG"}, {{"GetMaxGapSize", "-1"}},
       {"ERROR: No Value given for MG parameter", "ERROR: No Value given for MG parameter"}},
      {{"-MG=0.5"}, {{"GetMaxGapSize", "0.5"}}},
      {{"-PW=-5"}, {{"GetPenWidthScale", "1"}}},
      {{"-PW=150"}, {{"GetPenWidthScale", "1.5"}}},
      {{"-LTS=0"}, {{"GetLineTypeScale", "0"}}},
      {{"-LTS=2.5"}, {{"GetLineTypeScale", "2.5"}}},
      {{"-LTD=0.25"}, {{"GetLineTypeDivisor", "0.25"}}},
      {{"-LTD=0"}, {{"GetLineTypeDivisor", "0.125"}}},
      {{"-HATCHSCALE=3"}, {{"GetHatchScale", "3"}}},
      {{"-HATCH=ANSI31"}, {{"GetDefaultHatch", "ANSI31"}}},
      {{"-SOLIDHATCH=SOLID", "-SOLIDHATCH"}, {{"GetSolidHatch", "SOLID"}}},
      {{"-nohatch"}, {{"NoHatch", "true"}}},
      {{"-TOL=0.01"}, {{"GetTolerance", "0.01"}, {"HasTolerance", "true"}}},
      {{"-TOL"}, {{"GetTolerance", "0"}, {"HasTolerance", "true"}}},
      {{"-SVGTOL=0.02"}, {{"gSvgTolerance", "0.02"}}},
      {{"-LWTEXT=off"}, {{"gLineWeightText", "false"}}},
      {{"-LWTEXT=1"}, {{"gLineWeightText", "false"}}},
      {{"-LWTEXT=off", "-LWTEXT=ON"}, {{"gLineWeightText", "true"}}},
  });
}

// -STROKEALL also sets gSvgTolerance to 0.005 and thereby replaces the 0.1 given before it, so the
// order of these two options matters. -FS=0 is ignored and keeps the earlier 4. -fsmin without a
// value reports itself as FS, not under its own name.
TEST(TextFontLanguageOptions, FontsStrokingAndLanguages)
{
  // A language can be given as a value, short or in full, or as an option of its own; -LANG=de,
  // -GERMAN, -GER and -DEUTCH all give 6. After -LANG=FR the value italian leaves 7, the code of
  // -FRENCH, and prints nothing, whereas -LANGUAGE without a value prints the message and gives 0.
  runOptionCases({
      {{"-FONT=Verdana"}, {{"GetDefaultFont", "Verdana"}}},
      {{"-ITALIC=VerdanaI"}, {{"GetDefaultItalicFont", "VerdanaI"}}},
      {{"-DEFAULTSHX=simplex.shx"}, {{"gDefaultShxFont", "simplex.shx"}}},
      {{"-DEFAULTBIGFONT=bigfont.shx"}, {{"gDefaultBigFont", "bigfont.shx"}}},
      {{"-STROKE"}, {{"GetStrokeText", "true"}}},
      {{"-SVGTOL=0.1", "-STROKEALL"}, {{"GetStrokeAllShx", "true"}, {"gSvgTolerance", "0.005"}}},
      {{"-KEEPDGN"}, {{"GetKeepDgnText", "true"}}},
      {{"-TEXTONLY"}, {{"GetTextOnly", "true"}}},
      {{"-NOTEXTSCALE"}, {{"GetTextScale", "false"}}},
      {{"-NOTS"}, {{"GetTextScale", "false"}}},
      {{"-fsmin=6"}, {{"GetMinFontSize", "6"}}},
      {{"-fsmin"}, {{"GetMinFontSize", "0"}}, {"ERROR: No Value given for FS parameter"}},
      {{"-FS=4", "-FS=0"}, {{"GetMinFontSize", "4"}}},
      {{"-LANG=de"}, {{"GetLanguage", "6"}}},
      {{"-LANGUAGE=KOREAN"}, {{"GetLanguage", "4"}}},
      {{"-LANGUAGE=JAPAN"}, {{"GetLanguage", "3"}}},
      {{"-LANG=hb"}, {{"GetLanguage", "5"}}},
      {{"-LANG=sp"}, {{"GetLanguage", "8"}}},
      {{"-LANG=FR", "-LANGUAGE=italian"}, {{"GetLanguage", "7"}}},
      {{"-LANGUAGE"}, {{"GetLanguage", "0"}}, {"Unrecognized Default Unicode Language"}},
      {{"-ENGLISH"}, {{"GetLanguage", "1"}}},
      {{"-ENG"}, {{"GetLanguage", "1"}}},
      {{"-CHINESE"}, {{"GetLanguage", "2"}}},
      {{"-CHIN"}, {{"GetLanguage", "2"}}},
      {{"-JAPANESE"}, {{"GetLanguage", "3"}}},
      {{"-JAP"}, {{"GetLanguage", "3"}}},
      {{"-KOREAN"}, {{"GetLanguage", "4"}}},
      {{"-KOR"}, {{"GetLanguage", "4"}}},
      {{"-HEBREW"}, {{"GetLanguage", "5"}}},
      {{"-HEB"}, {{"GetLanguage", "5"}}},
      {{"-GERMAN"}, {{"GetLanguage", "6"}}},
      {{"-GER"}, {{"GetLanguage", "6"}}},
      {{"-DEUTCH"}, {{"GetLanguage", "6"}}},
      {{"-FRENCH"}, {{"GetLanguage", "7"}}},
      {{"-SPANISH"}, {{"GetLanguage", "8"}}},
      {{"-JSUnicode"}, {{"GetJSUnicode", "true"}}},
      {{"-UnicodeFileName"}, {{"gUnicodeFileName", "true"}}},
      {{"-ufn"}, {{"gUnicodeFileName", "true"}}},
  });
}

// The values of these options are read narrowly: -PTC=7 gives 1 just like -POINTCIRCLE, and
// -CLEAN=yes gives false just like off. The three STRICT spellings switch strict URLs off, since a
// fresh settings object has them on.
TEST(ViewerSwitches, FlagsAndGlobals)
{
  // Names starting with g are global variables, not members of the settings object. They can be
  // checked row by row because runDump starts a new process each time.
  runOptionCases({
      {{"-TOOLTIPS"}, {{"GetToolTip", "true"}, {"HasToolTip", "true"}}},
      {{"-CHECKCLOSED"}, {{"GetCheckClosed", "true"}}},
      {{"-handlebased"}, {{"GetHandleBased", "true"}}},
      {{"-POINTCIRCLE"}, {{"GetPointCircle", "1"}}},
      {{"-PTC=7"}, {{"GetPointCircle", "1"}}},
      {{"-CLEAN=off"}, {{"gClean", "false"}}},
      {{"-CLEAN=yes"}, {{"gClean", "false"}}},
      {{"-T2M"}, {{"gT2M", "true"}}},
      {{"-EFR"}, {{"gEFR", "true"}}},
      {{"-STRICT"}, {{"GetStrictURL", "false"}}},
      {{"-STRICTURL"}, {{"GetStrictURL", "false"}}},
      {{"-STRICTHYPERLINK"}, {{"GetStrictURL", "false"}}},
      {{"-SPLITX"}, {{"GetSplitX", "true"}}},
  });
}

// The indexed colour wins over the RGB colour in either order, and the RGB text is emptied, so
// later code finds one of the two at most. An unknown WM_ name such as WM_FOO is skipped without a
// message and leaves the height at 0 and the colour at its default of 7.
TEST(WatermarkStampOptions, PositionsAnglesColoursAndTemplates)
{
  // A stamp template is chosen by name or by number: 24x36color gives 2, po_24x36nostamp gives 4,
  // and 3 is taken as it is. Both the unknown name A1 and the number 9 fall back to 0 with the
  // same message. -WM_CONTENTS fills its own setting and leaves GetWatermark empty.
  runOptionCases({
      {{"-WM_ANGLE=1.5"}, {{"GetWatermarkAngle", "1.5"}}},
      {{"-WM_ANGLE"}, {{"GetWatermarkAngle", "0"}}, {"ERROR: No Value given for WM_ANGLE parameter"}},
      {{"-WM_RGB=255,0,0", "-WM_COLOUR=1"}, {{"GetWatermarkColor", "1"}, {"GetWatermarkRGB", ""}},
       {"wm_color and wm_rgb are mutually exclusive, wm_color is used"}},
      {{"-WM_COLOR=3", "-WM_RGB=0,0,255"}, {{"GetWatermarkColor", "3"}, {"GetWatermarkRGB", ""}},
       {"wm_color and wm_rgb are mutually exclusive, wm_color is used"}},
      {{"-WM_RGB=0,0,255"}, {{"GetWatermarkRGB", "0,0,255"}}},
      {{"-WM_CONTENTS=DRAFT"}, {{"GetWatermarkContents", "DRAFT"}, {"GetWatermark", ""}}},
      {{"-WM_SIZE=12"}, {{"GetWatermarkHeight", "12"}}},
      {{"-WM_HEIGHT=2.5"}, {{"GetWatermarkHeight", "2.5"}}},
      {{"-WM_X=12.5"}, {{"GetWatermarkX", "12.5"}}},
      {{"-WM_YPOS=40"}, {{"GetWatermarkY", "40"}}},
      {{"-WM_FONT=Standard"}, {{"GetWatermarkTextStyle", "Standard"}}},
      {{"-WM_STYLE=Bold"}, {{"GetWatermarkTextStyle", "Bold"}}},
      {{"-WM_TEXTSTYLE=Thin"}, {{"GetWatermarkTextStyle", "Thin"}}},
      {{"-WM_ANCHOR=1F2"}, {{"GetWatermarkAnchor", "1F2"}}},
      {{"-WM_LAYOUT=Layout1"}, {{"GetWatermarkLayout", "Layout1"}}},
      {{"-WM_FOO=1"}, {{"GetWatermarkHeight", "0"}, {"GetWatermarkColor", "7"}}},
      {{"-WatermarkOnBottom"}, {{"gWatermarkOnTop", "false"}}},
      {{"-VELTRANA=24x36color"}, {{"GetStampTemplate", "2"}}},
      {{"-VELTRANA=po_24x36nostamp"}, {{"GetStampTemplate", "4"}}},
      {{"-VEL=A1"}, {{"GetStampTemplate", "0"}}, {"Unrecognized Veltrana Parameter, using \"None\""}},
      {{"-VEL=3"}, {{"GetStampTemplate", "3"}}},
      {{"-VEL=9"}, {{"GetStampTemplate", "0"}}, {"Unrecognized Veltrana Parameter, using \"None\""}},
      {{"-STSZ=0.5"}, {{"GetStampSize", "0.5"}}},
      {{"-STX=10"}, {{"GetStampX", "10"}}},
      {{"-STY=20"}, {{"GetStampY", "20"}}},
  });
  // The suffix d marks degrees; without it the angle is stored as given. This case stands outside
  // the table because the table compares texts exactly, while a computed number needs a tolerance.
  const Dump dump = runDump({"in.dwg", "-WM_ANGLE=90d"});
  // The expected value corresponds to 0.017453 per degree: 90 * 0.017453 = 1.57077. A conversion
  // with full pi would give about 1.570796 and fail the 1e-12 tolerance.
  EXPECT_NEAR(std::stod(dump.get("GetWatermarkAngle")), 1.57077, 1e-12);
}

// -COMPARE turns on handles for all layers as a side effect, and a later -handlelayer=A takes that
// back. -COMPAREATTRIBUTES starts with the same letters but must not be taken for -COMPARE, which
// is why its row also expects an empty file name.
TEST(DiagnosticCompareOptions, SwitchesAndComparison)
{
  // -red with a value sets the flag and the file name together, while -REDLINE alone sets just the
  // flag.
  runOptionCases({
      {{"-DEBUG"}, {{"gDebug", "true"}}},
      {{"-TRACE"}, {{"gVerbose", "true"}}},
      {{"-Q"}, {{"GetQuiet", "1"}}},
      {{"-QUIET"}, {{"GetQuiet", "1"}}},
      {{"-VER=5"}, {{"GetVersion", "5"}}},
      {{"-COMPARE=old.dwg"}, {{"GetCompareFile", "old.dwg"}, {"GetHandleAllLayers", "true"},
                              {"gCompareAttributes", "false"}}},
      {{"-COMPARE=old.dwg", "-handlelayer=A"}, {{"GetHandleAllLayers", "false"}}},
      {{"-COMPAREATTRIBUTES"}, {{"gCompareAttributes", "true"}, {"GetCompareFile", ""}}},
      {{"-SAMESIZE"}, {{"gSameSize", "true"}}},
      {{"-red=marks.dwg"}, {{"GetRedline", "true"}, {"GetRedlineFile", "marks.dwg"}}},
      {{"-REDLINE"}, {{"GetRedline", "true"}}},
  });
}

// Runs the converter itself instead of the settings dump, to show that the messages reach its
// standard output. The exit status is left unchecked.
TEST(OptionMessages, ShownByTheProgram)
{
  // Lines printed while parsing appear whatever becomes of the input.
  auto lines = [](const std::vector<std::string>& args) { return runQx(args).lines(); };
  // Counts exact lines, so a missing message and a repeated one both fail. Other output is allowed
  // here, whereas the option tables compare the complete message list.
  auto count = [](const std::vector<std::string>& all, const std::string& line) {
    return std::count(all.begin(), all.end(), line);
  };
  auto out = lines({"in.dxf", "out.svg", "-LAYERS_OFF=A;B", "-LAYERS_ON=C"});
  EXPECT_EQ(count(out, kOffOnConflict), 1);
  out = lines({"in.dxf", "out.svg", "-LOFF=A", "-PON=B"});
  EXPECT_EQ(count(out, "Layers Off/On and Part On are mutually exclusive, ignoring Part On"), 1);
  out = lines({"in.dxf", "out.svg", "-ORNT=2"});
  EXPECT_EQ(count(out, "Invalid parameter for Originatation: 2"), 1);
  // -ML=ON counts as having no value, in line with SplitOption, which returns an empty text for
  // ON. -lwmin=ON in the table above is different: it stores 1 and prints nothing.
  out = lines({"in.dxf", "out.svg", "-lwmin", "-lwmin", "-ML=ON", "-WM_ANGLE", "-fsmin"});
  EXPECT_EQ(count(out, "ERROR: No Value given for LWMIN parameter"), 2);
  EXPECT_EQ(count(out, "ERROR: No Value given for ML parameter"), 1);
  EXPECT_EQ(count(out, "ERROR: No Value given for WM_ANGLE parameter"), 1);
  EXPECT_EQ(count(out, "ERROR: No Value given for FS parameter"), 1);
  // The same message from two options appears once in a normal run; the next run adds -DEBUG and
  // expects it for each option.
  out = lines({"in.dxf", "out.svg", "-LANDSCAPE", "-LANDSCAPE"});
  EXPECT_EQ(count(out, "Unrecognized Default Unicode Language"), 1);
  out = lines({"in.dxf", "out.svg", "-DEBUG", "-LANDSCAPE", "-LANDSCAPE"});
  EXPECT_EQ(count(out, "Unrecognized Default Unicode Language"), 2);
  out = lines({"in.dxf", "out.svg", "-WM_RGB=255,0,0", "-WM_COLOR=1"});
  EXPECT_EQ(count(out, "wm_color and wm_rgb are mutually exclusive, wm_color is used"), 1);
  out = lines({"in.dxf", "out.svg", "-VEL=A1"});
  EXPECT_EQ(count(out, "Unrecognized Veltrana Parameter, using \"None\""), 1);
  // The directory has to outlive the run below, since its destructor deletes the JSON file the
  // program is to read.
  TempDir dir;
  out = lines({"in.dxf", "out.svg", "-JSON=" + dir.file("empty.json", "")});
  EXPECT_EQ(count(out, "Empty JSON Object"), 1);
  // The value may be the JSON text itself, starting with a bracket or a brace, instead of a file
  // name. Both options are processed, and each message names the key whose value has the wrong
  // type, be it in an array or inside General.
  out = lines({"in.dxf", "out.svg", "-JSON=[{\"Foo\":1}]", "-JSON={\"General\":{\"X\":null}}"});
  EXPECT_EQ(count(out, "** Unexpected data type ** Foo"), 1);
  EXPECT_EQ(count(out, "** Unexpected data type ** X"), 1);
}

}  // namespace
