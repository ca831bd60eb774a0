// The option dispatcher: one command-line option applied to the settings.
//
// A two-letter name is looked up in the two-letter table only. Every other name runs through
// five chains in order; in each chain the first test that matches acts, so one name can act once
// per chain (LANDSCAPE runs the language branch of chain 1 and sets the orientation in chain 2).
// The chain in which a test stands is what matters, not its place inside the chain.
#include "FormatCodes.h"
#include "ParseCommandLine.h"

#include <cmath>
#include <climits>
#include <iostream>

#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// One option as the dispatcher sees it.
struct Option {
  OdString name;      // upper case
  OdString value;     // text after the first "=", quotes removed; empty for ON/OFF/TRUE/FALSE
  OdString original;  // the text value as it came in
  // Integer reading of the option, supplied by the caller of ParseOption. Integer settings take it
  // even when there is text; the double settings read it only when value is empty.
  int switchValue = 0;
};

// What a chain reports back: None when no test matched, Hit when one did and the later chains
// still run, Stop when ParseOption must end at once and return false.
enum class Chain { None, Hit, Stop };

// Whole-name comparison without regard to case, so "pdf" equals "PDF" but "PDFX" does not.
bool is(const OdString& name, const wchar_t* literal)
{
  return name.iCompare(literal) == 0;
}

// Prefix test without regard to case: "WM_CONTENTS" starts with "WM_CON". The length check refuses
// a name shorter than the literal.
bool starts(const OdString& name, const wchar_t* literal)
{
  const int length = int(std::wcslen(literal));
  return name.getLength() >= length && name.left(length).iCompare(literal) == 0;
}

// Compares the first three characters only, so the literal must be exactly three long; a longer
// one could not match.
bool first3(const OdString& name, const wchar_t* literal)
{
  return name.getLength() >= 3 && name.left(3).iCompare(literal) == 0;
}

// Narrow settings, messages and the tokenizer work on UTF-8, and wide text gets there through this
// one conversion.
std::string bytes(const OdString& text)
{
  return odStringToUtf8(text);
}

// Plain lines go straight to standard output, every time.
void plainLine(const std::string& line)
{
  std::cout << line << std::endl;
}

// The integer value of an option, refused with a message when the number does not fit in 32 bits.
bool integerValue(const Option& o, int& out)
{
  // The range test reads the text while the result comes from switchValue, so both must describe
  // the same option. On refusal out is left untouched, which callers that pass a settings field
  // directly rely on.
  if (IsIntegerOutOfRange(o.value)) {
    printValue(("Value out of range for parameter " + bytes(o.name)).c_str(), bytes(o.value));
    return false;
  }
  out = o.switchValue;
  return true;
}

// Stores the integer if it is accepted; after a refusal the member keeps its earlier value and the
// message has already been printed.
void setInteger(const Option& o, int& member)
{
  int v = 0;
  if (integerValue(o, v))
    member = v;
}

// A double converted to an integer setting; refused like an integer outside 32 bits.
bool wholeNumber(const Option& o, double number, int& out)
{
  // The finite test is needed for NaN, for which both comparisons are false. Converting a double
  // outside the int range is undefined in C++, so the check has to come before the cast.
  if (!std::isfinite(number) || number < double(INT_MIN) || number > double(INT_MAX)) {
    printValue(("Value out of range for parameter " + bytes(o.name)).c_str(), bytes(o.value));
    return false;
  }
  // The cast drops the fraction toward zero.
  out = int(number);
  return true;
}

// Maps a language word to its code by the first two letters, so "GERMAN" gives GE and 6, and
// "SPANISH" gives SP and 8. The codes are the same ones the two-letter language options store.
int languageOfWord(const OdString& text)
{
  // A one-letter text stays one letter here and equals no key, so it ends in -1.
  const OdString two = text.left(2);
  static const struct { const wchar_t* key; int code; } kKeys[] = {
      {L"EN", 1}, {L"ES", 8}, {L"SP", 8}, {L"GE", 6}, {L"DE", 6}, {L"FR", 7}, {L"CH", 2},
      {L"JA", 3}, {L"JP", 3}, {L"KO", 4}, {L"KR", 4}, {L"HE", 5}, {L"HB", 5}};
  for (const auto& k : kKeys) {
    if (two.iCompare(k.key) == 0)
      return k.code;
  }
  // -1 means no language; setLanguage then leaves the setting alone.
  return -1;
}

// Units by name; "DM" only for the long options.
int unitsOfWord(const OdString& text, bool withDecimetre)
{
  // Whole words are compared, not prefixes, so the order of the rows does not matter: "M" cannot
  // catch "MM" or "MILE".
  static const struct { const wchar_t* word; int code; } kWords[] = {
      {L"IN", 1}, {L"INCH", 1},  {L"INCHES", 1}, {L"FT", 2},    {L"FOOT", 2},  {L"FEET", 2},
      {L"Y", 3},  {L"YD", 3},    {L"YARD", 3},   {L"YARDS", 3}, {L"MI", 4},    {L"MILE", 4},
      {L"MM", 5}, {L"CM", 6},    {L"M", 8},      {L"MT", 8},    {L"METER", 8}, {L"METRE", 8}};
  for (const auto& w : kWords) {
    if (text.iCompare(w.word) == 0)
      return w.code;
  }
  // UNIT and UNITS ask for this extra word and get 7; the two-letter UN does not, so DM gives 0
  // there.
  if (withDecimetre && text.iCompare(L"DM") == 0)
    return 7;
  // 0 stands for a word not in the table, and setUnits stores it like any other code.
  return 0;
}

}  // namespace

// ---- the format option and the format names ----

namespace {

// One spelling of the format value and the code it selects. Several spellings may share a code, as
// PDF and RPDF do; formatOption then tells them apart by the word, not by the code.
struct FormatRow {
  const wchar_t* value;  // the value of F that selects the code
  int code;
};

// Keys must be upper case, because formatOption compares them exactly with the upper-cased value.
// They must also be at most six characters long, the limit formatOption puts on the value; IOCAMO
// and WINFAX reach it.
const FormatRow kFormatValues[] = {
    {L"DWF", 1000},  {L"WMF", 1003},  {L"PDF", 1007},   {L"RPDF", 1007},   {L"DWG", 1013},  {L"DXF", 1014},
    {L"DXFB", 1015}, {L"SVG", 1016},  {L"SVGZ", 1017},  {L"SSVG", 1018},   {L"EXT", 1019},  {L"TXT", 1020},
    {L"TEXT", 1020}, {L"JPG", 2000},  {L"JPEG", 2000},  {L"JPG0", 2000},   {L"PNG", 2001},  {L"GIF", 2002},
    {L"TIFF", 2003}, {L"TIF", 2003},  {L"WMFR", 2004},  {L"PSD", 2005},    {L"TGA", 2006},  {L"EPSR", 2007},
    {L"SUN", 2008},  {L"WPG", 2009},  {L"PCT", 2010},   {L"PICT", 2010},   {L"GEM", 2011},  {L"MPNT", 2012},
    {L"PCX", 2013},  {L"BMP", 2014},  {L"JSR", 2018},   {L"AWD", 2100},    {L"CALS", 2101}, {L"G4", 2102},
    {L"CCITT", 2103}, {L"FAX", 2105}, {L"IOCA", 2106},  {L"IOCAMO", 2107}, {L"WINFAX", 2108}};

}  // namespace

// Printed when F is given "?". The empty strings at both ends put a blank line before and after
// the list.
void PrintFormatList()
{
  static const char* const kLines[] = {"",
                                       "<<< Output Format List >>>",
                                       "pdf - Acrobat PDF",
                                       "png - Portable Network Graphics",
                                       "jpg - Joint Photographers Expert Group",
                                       "gif - Graphics Interchange Format",
                                       "tiff - Tagged Image File Format",
                                       "ccitt - TIFF Group IV",
                                       "cals - CALS Raster Type 1",
                                       "<<< End of Output Format List >>>",
                                       ""};
  for (const char* line : kLines)
    plainLine(line);
}

namespace {

// The format option F. Stop ends the option at once, so no later chain sees it.
Chain formatOption(CParseCommandLine& s, Option& o)
{
  // Stop is returned before anything is stored, so Format and FormatExt keep their earlier values.
  if (IsIntegerOutOfRange(o.value)) {
    printValue("Value out of range for parameter F", bytes(o.value));
    return Chain::Stop;
  }
  // A non-zero number is taken as the format code itself, without a look in kFormatValues. F=1007
  // sets Format to 1007 and leaves FormatExt as it was.
  if (o.switchValue != 0) {
    s.Format = o.switchValue;
    return Chain::Hit;
  }
  // The question mark asks for the list; Format becomes -1, a value no row of the table has.
  if (o.value.getAt(0) == L'?') {
    PrintFormatList();
    s.Format = -1;
    return Chain::Stop;
  }
  // A leading dot is dropped, so ".pdf" works like "pdf". This changes o.value itself, and for F
  // the shortened text goes back to the caller of ParseOption.
  if (o.value.getAt(0) == L'.')
    o.value = o.value.mid(1);
  // Measured after the dot is gone, so ".winfax" still passes with its six letters. A longer text
  // ends the option with no setting changed.
  if (o.value.getLength() > 6)
    return Chain::Stop;
  // The extension is first taken as typed, in the typed case, and before the lookup. An unknown
  // value such as "abc" therefore leaves FormatExt "abc" and Format 0, and still counts as a hit.
  s.FormatExt = o.value;
  OdString upper = o.value;
  upper.makeUpper();
  s.Format = 0;
  for (const FormatRow& row : kFormatValues) {
    // This comparison respects case, which is why the value was upper-cased into a copy.
    if (upper != row.value)
      continue;
    s.Format = row.code;
    // The SVG formats also set the minimum line width. An ML or LWMIN option given earlier is
    // overwritten by this; one given later wins.
    if (row.code == kFormatViewerSvg || row.code == kFormatViewerSvgz || row.code == kFormatSimpleSvg)
      s.MinLineWidth = 0.6;
    // RPDF has the same code as PDF, so RasterPdf is what marks the difference. A raster format
    // chosen by an earlier option is kept; PNG fills in only when RasterFormat is still 0.
    if (upper == L"RPDF") {
      s.RasterPdf = true;
      s.FormatExt = L"pdf";
      if (s.RasterFormat == 0)
        s.RasterFormat = kFormatPng;
    } else if (upper == L"DXFB") {
      s.FormatExt = L"dxf";
    } else if (upper == L"JPEG" || upper == L"JPG0") {
      // JPEG and JPG0 share the code of JPG and get its usual extension; JPG0 also lowers or
      // raises RasterQuality to 2, whatever it was before.
      s.FormatExt = L"jpg";
      if (upper == L"JPG0")
        s.RasterQuality = 2;
    } else if (upper == L"EPSR") {
      s.FormatExt = L"eps";
    } else if (upper == L"CALS" || upper == L"G4") {
      // CALS and G4 set ColorMode to 1, as BW and MONO do, and keep the extension as typed.
      s.ColorMode = 1;
    } else if (upper == L"CCITT") {
      s.ColorMode = 1;
      s.FormatExt = L"tiff";
    } else if (upper == L"WINFAX") {
      s.FormatExt = L"wfx";
    }
    // The first matching row decides, so a repeated key further down would have no effect.
    break;
  }
  return Chain::Hit;
}

// Code and extension are set as a pair, so an extension from an earlier format option cannot stay
// behind with a new code.
void setFormat(CParseCommandLine& s, int code, const wchar_t* extension)
{
  s.Format = code;
  s.FormatExt = extension;
}

void setTreatAs(CParseCommandLine& s, const OdString& value)
{
  // Cleared first, so an unknown word takes back an earlier choice instead of keeping it.
  s.TreatAs = 0;
  if (is(value, L"DGN") || is(value, L"PCF"))
    s.TreatAs = kFormatDgn;
  else if (is(value, L"DWF"))
    s.TreatAs = kFormatDwf;
  else if (is(value, L"DWG"))
    s.TreatAs = kFormatDwg;
  else if (is(value, L"DXF"))
    s.TreatAs = kFormatDxf;
}

// ---- shared branches of several names ----

void directory(OdString& member, const OdString& value)
{
  // The separator is added to the stored copy; the option's own text, which ParseOption hands
  // back, is not changed.
  member = value;
  EnsureTrailingSeparator(member);
}

// For settings where zero means "leave as is". Without text the number is switchValue, otherwise
// ParseNumber reads the text; LW=0 thus keeps the present LineWidthScale, while LW=2 stores 2.
void numberZeroIgnored(const CParseCommandLine& s, const Option& o, double& member)
{
  const double v = o.value.isEmpty() ? double(o.switchValue) : s.ParseNumber(o.value);
  if (v != 0.0)
    member = v;
}

// Like numberZeroIgnored, but zero is stored too. It suits settings where zero is a real value,
// such as the tolerances.
void number(const CParseCommandLine& s, const Option& o, double& member)
{
  member = o.value.isEmpty() ? double(o.switchValue) : s.ParseNumber(o.value);
}

// Reads the part after the last comma, so "0.1,0.25" gives 0.25. A text with no comma is passed on
// whole.
double numberAfterLastComma(const CParseCommandLine& s, const Option& o)
{
  const int comma = o.original.reverseFind(L',');
  return s.ParseNumber(comma > 0 ? o.original.mid(comma + 1) : o.original);
}

// ML, MD and MG: a value is required.
void requiredNumber(const CParseCommandLine& s, const Option& o, double& member, const char* label)
{
  // switchValue is not consulted here, so ML given as a bare switch or as ON prints the error and
  // keeps the earlier number.
  if (o.value.isEmpty()) {
    plainLine(std::string("ERROR: No Value given for ") + label + " parameter");
    return;
  }
  member = numberAfterLastComma(s, o);
}

// Only an empty value prints the message; a word languageOfWord does not know leaves Language
// unchanged in silence.
void setLanguage(CParseCommandLine& s, const Option& o)
{
  if (o.value.isEmpty()) {
    printMessage("Unrecognized Default Unicode Language");
    return;
  }
  const int code = languageOfWord(o.value);
  if (code > 0)
    s.Language = code;
}

void setUnits(CParseCommandLine& s, const Option& o, bool withDecimetre)
{
  int v = 0;
  if (!integerValue(o, v))
    return;
  // A non-zero number is stored directly, otherwise the text is looked up as a word. UN=5 and
  // UN=mm both give 5; a word not in the table stores 0 and so replaces earlier units.
  s.Units = v != 0 ? v : unitsOfWord(o.value, withDecimetre);
}

// Keeps the flag and the list exclusive: *ALL* sets the flag and clears the list, while a list of
// names clears the flag. The later option wins.
void setHandleLayers(CParseCommandLine& s, const Option& o)
{
  if (is(o.value, L"*ALL*")) {
    s.HandleAllLayers = true;
    // On an OdString empty() clears the text and isEmpty() tests it; on a std::string, as in
    // WatermarkRGB, empty() is the test.
    s.HandleLayers.empty();
  } else {
    s.HandleAllLayers = false;
    s.HandleLayers = o.value;
  }
}

void setDpi(CParseCommandLine& s, const Option& o)
{
  // The question mark records that the option was given and leaves the DPI number itself alone.
  if (o.value.getAt(0) == L'?') {
    s.HasDPIFlag = true;
    return;
  }
  int v = 0;
  // Without text the integer is used; with text ParseNumber reads it and the fraction is cut off,
  // so 299.9 gives 299. The range check follows in wholeNumber.
  if (o.value.isEmpty()) {
    if (!integerValue(o, v))
      return;
  } else if (!wholeNumber(o, std::trunc(s.ParseNumber(o.value)), v)) {
    return;
  }
  // Number and flag are set together and only after the number was accepted, so a refused value
  // does not mark the DPI as given.
  s.DPI = v;
  s.HasDPIFlag = true;
}

// ViewName and SpaceMode belong together for these options. Each caller passes a starred name with
// its own mode number, and a later view option replaces both.
void setView(CParseCommandLine& s, const wchar_t* viewName, int spaceMode)
{
  s.ViewName = viewName;
  s.SpaceMode = spaceMode;
}

// Besides the stroke flag this sets the process-wide SVG tolerance. SVGTOL writes the same
// variable, so whichever option comes later decides its value.
void setStrokeAllShx(CParseCommandLine& s)
{
  s.StrokeAllShx = true;
  gSvgTolerance = 0.005;
}

void setBrightness(CParseCommandLine& s, const Option& o)
{
  number(s, o, s.Brightness);
  // The flag tells a brightness of 0 that was asked for from one that was never given.
  s.HasBrightnessFlag = true;
}

// Sets the size alone; setDinSheet also sets DrawingSizeMode to 1.
void setPaperSize(CParseCommandLine& s, int size)
{
  s.DrawingSize = size;
}

// Sizes 6 to 11 stand for A0 to A5. DrawingSizeMode 1 is the same value the DIN option sets in
// chain 5.
void setDinSheet(CParseCommandLine& s, int size)
{
  s.DrawingSize = size;
  s.DrawingSizeMode = 1;
}

void setMinFontSize(CParseCommandLine& s, const Option& o)
{
  // Starts from the present size because numberZeroIgnored leaves its argument alone on zero; the
  // setter then simply gets the old value back.
  double v = s.GetMinFontSize();
  numberZeroIgnored(s, o, v);
  s.SetMinFontSize(v);
}

// ---- the two-letter table ----

using Apply = void (*)(CParseCommandLine&, Option&);
// A name and its action. The actions are lambdas without captures, which is what lets them convert
// to the plain function pointer Apply.
struct TwoLetter {
  const wchar_t* name;
  Apply apply;
};

// ParseOption compares these names exactly with the upper-cased option, so they must be upper case
// and two characters long. The first match ends the search, so a name may stand here only once. A
// two-letter test added to a chain instead would never be reached.
const TwoLetter kTwoLetter[] = {
    // files and run
    {L"ID", [](CParseCommandLine& s, Option& o) { directory(s.InputDirectory, o.value); }},
    {L"OD", [](CParseCommandLine& s, Option& o) { directory(s.OutputDirectory, o.value); }},
    {L"XP", [](CParseCommandLine& s, Option& o) {
       s.XrefPath = o.value;
       if (s.XrefPath.getAt(s.XrefPath.getLength() - 1) != L'\\')
         s.XrefPath += L'\\';
     }},
    {L"RP", [](CParseCommandLine& s, Option& o) { directory(s.RasterPath, o.value); }},
    {L"LT", [](CParseCommandLine& s, Option& o) { s.LayerTable = o.value; }},
    {L"CW", [](CParseCommandLine& s, Option& o) { s.ColorWidthTable = o.value; }},
    {L"CP", [](CParseCommandLine& s, Option& o) { s.CodePage = OdAnsiString(bytes(o.value)); }},
    {L"ND", [](CParseCommandLine& s, Option& o) { s.NodeMap = o.value; }},
    {L"RE", [](CParseCommandLine& s, Option&) { s.Repository = true; }},
    {L"NW", [](CParseCommandLine& s, Option&) { s.Network = true; }},
    {L"OM", [](CParseCommandLine& s, Option& o) { setInteger(o, s.OverwriteMode); }},
    // formats
    {L"TA", [](CParseCommandLine& s, Option& o) { setTreatAs(s, o.value); }},
    {L"JS", [](CParseCommandLine& s, Option&) {
       // Sets a whole group of values at once, so it overrides a size, precision or line width
       // given before it. To combine JS with another size, RWD, RHT or RSZ must come after it.
       setFormat(s, kFormatJavaScript, L"js");
       s.Precision = 2;
       // False marks Width and Height as chosen, as RWD and RHT do.
       s.DefaultSize = false;
       s.Width = 3000;
       s.Height = 3000;
       s.MinLineWidth = 0.6;
     }},
    {L"G4", [](CParseCommandLine& s, Option&) {
       setFormat(s, kFormatTiffG4, L"g4");
       s.ColorMode = 1;
     }},
    // layers, blocks and attributes
    {L"HL", [](CParseCommandLine& s, Option& o) { setHandleLayers(s, o); }},
    {L"AL", [](CParseCommandLine& s, Option&) { s.AllLayers = true; }},
    {L"IB", [](CParseCommandLine& s, Option& o) { s.IgnoreBlocks = o.value; }},
    {L"BO", [](CParseCommandLine& s, Option& o) { s.IgnoreBlocks = o.value; }},
    {L"BN", [](CParseCommandLine& s, Option& o) { s.BlockName = o.value; }},
    {L"AK", [](CParseCommandLine& s, Option& o) { s.AttributeKey = o.value; }},
    {L"TG", [](CParseCommandLine& s, Option& o) { s.AttributeName = o.value; }},
    {L"BA", [](CParseCommandLine& s, Option& o) { s.BlankAttributes = o.value; }},
    {L"IA", [](CParseCommandLine& s, Option&) { s.AllAttributes = true; }},
    {L"AA", [](CParseCommandLine& s, Option&) { s.AllAttributes = true; }},
    {L"TL", [](CParseCommandLine& s, Option& o) { s.TLayers = o.value; }},
    {L"RL", [](CParseCommandLine& s, Option& o) { s.RLayers = o.value; }},
    {L"RA", [](CParseCommandLine& s, Option& o) { s.roomAtt = o.value; }},
    {L"BK", [](CParseCommandLine& s, Option& o) {
       s.bList = o.value;
       // BK and ON share one list and one flag. The flag is set even for an empty list, so "given
       // but empty" can be told from "not given".
       s.HasbListFlag = true;
     }},
    {L"ON", [](CParseCommandLine& s, Option& o) {
       s.bList = o.value;
       s.HasbListFlag = true;
     }},
    {L"RX", [](CParseCommandLine& s, Option& o) { s.Regex = bytes(o.value); }},
    {L"LA", [](CParseCommandLine& s, Option&) { s.SetListArea(true); }},
    {L"SL", [](CParseCommandLine& s, Option&) { s.SL = true; }},
    {L"DG", [](CParseCommandLine& s, Option&) { s.ProcessGroups = true; }},
    {L"IP", [](CParseCommandLine& s, Option&) { s.IgnorePoints = true; }},
    // colour and precision
    {L"BW", [](CParseCommandLine& s, Option&) { s.ColorMode = 1; }},
    {L"GS", [](CParseCommandLine& s, Option&) { s.ColorMode = 2; }},
    {L"BR", [](CParseCommandLine& s, Option& o) { setBrightness(s, o); }},
    {L"HP", [](CParseCommandLine& s, Option& o) {
       int v = 0;
       if (!integerValue(o, v))
         return;
       // The two fields move together here: HP=3 gives Precision 3 and HighPrecision true, HP=0
       // turns HighPrecision off again. PREC sets only Precision, and HIRES only HighPrecision.
       s.Precision = v;
       s.HighPrecision = v != 0;
     }},
    {L"MA", [](CParseCommandLine& s, Option& o) { setInteger(o, s.Margin); }},
    // paper sizes and units
    {L"A0", [](CParseCommandLine& s, Option&) { setDinSheet(s, 6); }},
    {L"A1", [](CParseCommandLine& s, Option&) { setDinSheet(s, 7); }},
    {L"A2", [](CParseCommandLine& s, Option&) { setDinSheet(s, 8); }},
    {L"A3", [](CParseCommandLine& s, Option&) { setDinSheet(s, 9); }},
    {L"A4", [](CParseCommandLine& s, Option&) { setDinSheet(s, 10); }},
    {L"A5", [](CParseCommandLine& s, Option&) { setDinSheet(s, 11); }},
    {L"UA", [](CParseCommandLine& s, Option&) { setPaperSize(s, 1); }},
    {L"UB", [](CParseCommandLine& s, Option&) { setPaperSize(s, 2); }},
    {L"UC", [](CParseCommandLine& s, Option&) { setPaperSize(s, 3); }},
    {L"UD", [](CParseCommandLine& s, Option&) { setPaperSize(s, 4); }},
    {L"UE", [](CParseCommandLine& s, Option&) { setPaperSize(s, 5); }},
    {L"US", [](CParseCommandLine& s, Option& o) {
       // A bare US uses the integer value; a text is read as a size letter below.
       if (o.value.isEmpty()) {
         setInteger(o, s.DrawingSize);
         return;
       }
       const wchar_t c = o.value.getAt(0);
       // Capital A to E give 1 to 5, so C becomes 2 + 1 = 3, the same size as UC. Any other first
       // character, small letters included, leaves the size as it was.
       if (c >= L'A' && c <= L'E')
         s.DrawingSize = int(c - L'A') + 1;
     }},
    {L"UN", [](CParseCommandLine& s, Option& o) { setUnits(s, o, false); }},
    {L"MM", [](CParseCommandLine& s, Option&) { s.Units = 5; }},
    {L"CM", [](CParseCommandLine& s, Option&) { s.Units = 6; }},
    // views and pages
    {L"VN", [](CParseCommandLine& s, Option& o) { s.ViewName = o.value; }},
    {L"PG", [](CParseCommandLine& s, Option& o) { setInteger(o, s.PageNumber); }},
    {L"RO", [](CParseCommandLine& s, Option& o) {
       int v = 0;
       // Only quarter turns are accepted. Other angles, 360 included, are dropped without a
       // message and the earlier rotation stays; ROT in chain 2 follows the same rule.
       if (integerValue(o, v) && (v == 0 || v == 90 || v == 180 || v == 270))
         s.Rotation = v;
     }},
    // raster
    {L"AU", [](CParseCommandLine& s, Option&) { s.AutoTrim = true; }},
    {L"CQ", [](CParseCommandLine& s, Option& o) { setInteger(o, s.Quantization); }},
    // PDF
    {L"UP", [](CParseCommandLine& s, Option& o) { s.UserPassword = OdAnsiString(bytes(o.value)); }},
    {L"MP", [](CParseCommandLine& s, Option& o) { s.MasterPassword = OdAnsiString(bytes(o.value)); }},
    // lines and hatches
    {L"LW", [](CParseCommandLine& s, Option& o) { numberZeroIgnored(s, o, s.LineWidthScale); }},
    {L"ML", [](CParseCommandLine& s, Option& o) { requiredNumber(s, o, s.MinLineWidth, "ML"); }},
    {L"MD", [](CParseCommandLine& s, Option& o) { requiredNumber(s, o, s.MaxDashSize, "MD"); }},
    {L"MG", [](CParseCommandLine& s, Option& o) { requiredNumber(s, o, s.MaxGapSize, "MG"); }},
    {L"PW", [](CParseCommandLine& s, Option& o) {
       int v = 0;
       // The option is a percentage: PW=150 gives 1.5. Dividing by 100.0 rather than 100 keeps the
       // fraction, and zero or less leaves the scale alone.
       if (integerValue(o, v) && v > 0)
         s.PenWidthScale = v / 100.0;
     }},
    {L"HS", [](CParseCommandLine& s, Option& o) { numberZeroIgnored(s, o, s.HatchScale); }},
    {L"SH", [](CParseCommandLine& s, Option& o) { s.SolidHatch = o.value; }},
    // text, fonts and languages
    {L"DF", [](CParseCommandLine& s, Option& o) { s.DefaultFont = o.value; }},
    {L"DI", [](CParseCommandLine& s, Option& o) { s.DefaultItalicFont = o.value; }},
    {L"ST", [](CParseCommandLine& s, Option&) { s.StrokeText = true; }},
    {L"SA", [](CParseCommandLine& s, Option&) { setStrokeAllShx(s); }},
    {L"KD", [](CParseCommandLine& s, Option&) { s.KeepDgnText = true; }},
    {L"FS", [](CParseCommandLine& s, Option& o) { setMinFontSize(s, o); }},
    {L"LS", [](CParseCommandLine& s, Option& o) { numberZeroIgnored(s, o, s.LineSpacing); }},
    {L"EN", [](CParseCommandLine& s, Option&) { s.Language = 1; }},
    {L"UK", [](CParseCommandLine& s, Option&) { s.Language = 1; }},
    {L"CH", [](CParseCommandLine& s, Option&) { s.Language = 2; }},
    {L"JP", [](CParseCommandLine& s, Option&) { s.Language = 3; }},
    {L"JA", [](CParseCommandLine& s, Option&) { s.Language = 3; }},
    {L"KR", [](CParseCommandLine& s, Option&) { s.Language = 4; }},
    {L"KO", [](CParseCommandLine& s, Option&) { s.Language = 4; }},
    {L"HE", [](CParseCommandLine& s, Option&) { s.Language = 5; }},
    {L"DE", [](CParseCommandLine& s, Option&) { s.Language = 6; }},
    {L"GE", [](CParseCommandLine& s, Option&) { s.Language = 6; }},
    {L"FR", [](CParseCommandLine& s, Option&) { s.Language = 7; }},
    {L"SP", [](CParseCommandLine& s, Option&) { s.Language = 8; }},
    {L"ES", [](CParseCommandLine& s, Option&) { s.Language = 8; }},
    // viewer switches
    {L"TT", [](CParseCommandLine& s, Option&) {
       s.ToolTip = true;
       s.HasToolTipFlag = true;
     }},
    {L"HB", [](CParseCommandLine& s, Option&) { s.SetHandleBased(true); }},
    {L"SU", [](CParseCommandLine& s, Option&) { s.StrictURL = false; }},
    {L"OL", [](CParseCommandLine& s, Option&) { s.OutputList = true; }},
    {L"BL", [](CParseCommandLine& s, Option&) { s.BreakByLayer = true; }},
    // watermark
    {L"WM", [](CParseCommandLine& s, Option& o) { s.Watermark = o.value; }},
    {L"WB", [](CParseCommandLine&, Option&) { gWatermarkOnTop = false; }},
};

}  // namespace

// ---- the chains ----

namespace {

// Between the two layer lists the first one given wins: after LON=a, LOFF=b prints the message and
// LayersOff stays as it was. A second LOFF simply replaces the first.
void layersOff(CParseCommandLine& s, const Option& o)
{
  if (!s.LayersOn.isEmpty())
    printMessage("Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers Off");
  else
    s.LayersOff = o.value;
  // The part lists are cleared even when the new layer list was itself refused. Because PON and
  // POFF also give way to a layer list that is already set, layers win over parts in either order.
  if (!s.PartialOn.isEmpty() || !s.PartialOff.isEmpty()) {
    printMessage("Layers Off and Part On/Off are mutually exclusive, ignoring Part On/Off");
    s.PartialOn.empty();
    s.PartialOff.empty();
  }
}

// Mirror image of layersOff; a change to the rules in one has to be made in the other.
void layersOn(CParseCommandLine& s, const Option& o)
{
  if (!s.LayersOff.isEmpty())
    printMessage("Layers Off and Layers On are mutually exclusive, ignoring second defined: Layers On");
  else
    s.LayersOn = o.value;
  if (!s.PartialOn.isEmpty() || !s.PartialOff.isEmpty()) {
    printMessage("Layers On and Part On/Off are mutually exclusive, ignoring Part On/Off");
    s.PartialOn.empty();
    s.PartialOff.empty();
  }
}

void setBackground(CParseCommandLine& s, const Option& o)
{
  // An empty or one-character value uses the integer, so B=5 gives 5. Longer text has to be one of
  // the colour words below; otherwise the background stays as it was.
  if (o.value.getLength() <= 1) {
    s.Background = o.switchValue;
    return;
  }
  static const struct { const wchar_t* word; int index; } kColours[] = {
      {L"BLACK", 0}, {L"RED", 1},     {L"YELLOW", 2}, {L"GREEN", 3}, {L"CYAN", 4},
      {L"BLUE", 5},  {L"MAGENTA", 6}, {L"GRAY", 254}, {L"GREY", 254}, {L"WHITE", 255}};
  for (const auto& c : kColours) {
    if (is(o.value, c.word)) {
      s.Background = c.index;
      return;
    }
  }
}

// Receives the names that begin with WM_. One that matches no test here changes nothing, yet chain
// 1 still counts it as a hit.
void watermarkOption(CParseCommandLine& s, const Option& o)
{
  const OdString& n = o.name;
  if (is(n, L"WM_SIZE") || is(n, L"WM_HEIGHT")) {
    number(s, o, s.WatermarkHeight);
  } else if (is(n, L"WM_ANGLE")) {
    if (o.value.isEmpty()) {
      plainLine("ERROR: No Value given for WM_ANGLE parameter");
      return;
    }
    s.WatermarkAngle = s.ParseNumber(o.value);
    // A "d" or "D" after the first character marks degrees, which are turned into radians: 45
    // becomes 45 * 0.017453 = 0.785385. Without the mark the number is stored unchanged.
    if (o.value.find(L'd') > 0 || o.value.find(L'D') > 0)
      s.WatermarkAngle *= 0.017453;
  } else if (starts(n, L"WM_CON")) {
    s.WatermarkContents = o.value;
  } else if (starts(n, L"WM_X")) {
    // Position, style, anchor and layout are kept as text; nothing here checks or converts them.
    s.WatermarkX = bytes(o.value);
  } else if (starts(n, L"WM_Y")) {
    s.WatermarkY = bytes(o.value);
  } else if (is(n, L"WM_FONT") || is(n, L"WM_TEXTSTYLE") || is(n, L"WM_STYLE")) {
    s.WatermarkTextStyle = bytes(o.value);
  } else if (starts(n, L"WM_ANC")) {
    s.WatermarkAnchor = bytes(o.value);
  } else if (starts(n, L"WM_LAY")) {
    s.WatermarkLayout = bytes(o.value);
  } else if (starts(n, L"WM_COL")) {
    int v = 0;
    if (!integerValue(o, v))
      return;
    // The colour index takes precedence over an RGB text given earlier: the RGB text is cleared
    // and a message says so.
    s.WatermarkColor = v;
    if (!s.WatermarkRGB.empty()) {
      s.WatermarkRGB.clear();
      printMessage("wm_color and wm_rgb are mutually exclusive, wm_color is used");
    }
  } else if (starts(n, L"WM_RGB")) {
    // RGB is accepted only while the index is 7. After WM_COLOR=3 it is refused with a message;
    // after WM_COLOR=7 it is still taken.
    if (s.WatermarkColor == 7)
      s.WatermarkRGB = bytes(o.value);
    else
      printMessage("wm_color and wm_rgb are mutually exclusive, wm_color is used");
  }
}

void stampTemplate(CParseCommandLine& s, const Option& o)
{
  static const char* const kUnknown = "Unrecognized Veltrana Parameter, using \"None\"";
  // A template number reads as the integer value, like an empty text.
  const bool number = isDigits(bytes(o.value));
  // Text that is not a number must be a template name; digits and an empty value go to the integer
  // branch.
  if (!o.value.isEmpty() && !number) {
    static const wchar_t* const kTemplates[] = {L"24x36BW", L"24x36Color", L"PO_24x36FieldEng",
                                                L"PO_24x36NoStamp"};
    // 0 is the "None" template and the result when no name matches.
    s.StampTemplate = 0;
    bool known = false;
    for (int i = 0; i < 4; ++i) {
      if (is(o.value, kTemplates[i])) {
        // A template's number is its position plus one, so "24x36Color" at index 1 gives 2. A new
        // template must go at the end, and both the loop bound and the upper limit of 4 below must
        // grow with it.
        s.StampTemplate = i + 1;
        known = true;
        break;
      }
    }
    if (!known)
      printMessage(kUnknown);
  } else if (!integerValue(o, s.StampTemplate)) {
    return;
  }
  // Needed for the integer branch, which writes the number before its range is known: 9 is stored,
  // then replaced by 0 with a message. A number beyond 32 bits returned earlier and keeps the old
  // template.
  if (s.StampTemplate < 0 || s.StampTemplate > 4) {
    printMessage(kUnknown);
    s.StampTemplate = 0;
  }
}

// One long else-if ladder, like the other chains: at most one branch acts, and Hit does not keep
// chains 2 to 5 from trying the same name.
Chain chain1(CParseCommandLine& s, Option& o)
{
  const OdString& n = o.name;
  // files and run
  if (is(n, L"LOG")) {
    // The file name is stored even when empty, unlike CSV below, where a bare switch keeps the
    // name given before.
    s.Log = true;
    s.LogFileName = o.value;
  } else if (is(n, L"CTB")) {
    s.CTBFileName = o.value;
  } else if (is(n, L"CSV")) {
    s.CSVOutput = true;
    if (!o.value.isEmpty())
      s.CSVFileName = o.value;
  } else if (is(n, L"SAVEDXF")) {
    s.SaveDxf = true;
  } else if (is(n, L"SAVEDWG")) {
    s.SaveDwg = true;
  } else if (is(n, L"CODEPAGE")) {
    s.CodePage = OdAnsiString(bytes(o.value));
  } else if (is(n, L"NODEMAP")) {
    s.NodeMap = o.value;
  } else if (is(n, L"REPO") || is(n, L"REPOSITORY")) {
    s.Repository = true;
  } else if (is(n, L"NETWORK")) {
    s.Network = true;
  } else if (is(n, L"MYSQL")) {
    s.MySQL = true;
  }
  // formats
  else if (is(n, L"F")) {
    // The result is passed on unchanged, because a Stop from the format option has to reach
    // ParseOption.
    return formatOption(s, o);
  } else if (is(n, L"DWF")) {
    setFormat(s, kFormatDwf, L"dwf");
  } else if (is(n, L"PDF")) {
    setFormat(s, kFormatPdf, L"pdf");
  } else if (is(n, L"SVG")) {
    setFormat(s, kFormatViewerSvg, L"svg");
  } else if (is(n, L"SVGZ")) {
    // The compressed format keeps "svg" as its extension here, while F=svgz stores the value as
    // typed.
    setFormat(s, kFormatViewerSvgz, L"svg");
  } else if (is(n, L"SSVG") || is(n, L"SIMPLESVG")) {
    setFormat(s, kFormatSimpleSvg, L"svg");
  } else if (is(n, L"DXF") || is(n, L"DXFB") || is(n, L"DWG") || is(n, L"WMF") || is(n, L"TXT") || is(n, L"TEXT")) {
    // The output-format names the help lists as options of their own: each acts as -F=name.
    Option format = o;
    // A copy is changed, so the later chains and the caller still see the option as given. TXT is
    // passed as TEXT; both select code 1020, but FormatExt becomes "TEXT".
    format.value = is(n, L"TXT") ? OdString(L"TEXT") : n;
    // Must be zero: formatOption takes a non-zero switchValue as the format code, and a bare
    // switch read as 1 would set Format to 1 without looking at the name.
    format.switchValue = 0;
    formatOption(s, format);
  }
  // layers, blocks and attributes
  else if (is(n, L"LOFF") || is(n, L"LAYER_OFF") || is(n, L"LAYERS_OFF")) {
    layersOff(s, o);
  } else if (is(n, L"LON") || is(n, L"LAYER_ON") || is(n, L"LAYERS_ON")) {
    layersOn(s, o);
  } else if (is(n, L"PON") || is(n, L"PART_ON") || is(n, L"PARTON") || is(n, L"PARTIAL_ON")) {
    // Refused as soon as either layer list has text; whichever part list was set before stays
    // untouched.
    if (!s.LayersOn.isEmpty() || !s.LayersOff.isEmpty())
      printMessage("Layers Off/On and Part On are mutually exclusive, ignoring Part On");
    else
      s.PartialOn = o.value;
  } else if (is(n, L"POFF") || is(n, L"PART_OFF") || is(n, L"PARTOFF") || is(n, L"PARTIAL_OFF")) {
    if (!s.LayersOn.isEmpty() || !s.LayersOff.isEmpty())
      printMessage("Layers Off/On and Part Off are mutually exclusive, ignoring Part Off");
    else
      s.PartialOff = o.value;
  } else if (is(n, L"HLALL")) {
    // Same effect as HANDLELAYERS=*ALL*.
    s.HandleAllLayers = true;
    s.HandleLayers.empty();
  } else if (is(n, L"HANDLELAYER") || is(n, L"HANDLELAYERS") || is(n, L"HLAYERS")) {
    setHandleLayers(s, o);
  } else if (is(n, L"ALLLAYERS")) {
    s.AllLayers = true;
  } else if (is(n, L"IGNORE_BLOCK") || is(n, L"IGNORE_BLOCKS")) {
    s.IgnoreBlocks = o.value;
  } else if (is(n, L"NOBLOCKS")) {
    s.CreateBlocks = false;
  } else if (is(n, L"TLTAG") || is(n, L"BNA")) {
    s.AttributeName = o.value;
  } else if (is(n, L"TLPOSTFIX")) {
    gDupePostfix = escapeUnicode(o.value, OdString(L"\\u"), OdString());
  } else if (is(n, L"POSTFIX")) {
    s.Postfix = true;
  } else if (is(n, L"REGEX")) {
    s.Regex = bytes(o.value);
  } else if (is(n, L"LISTAREA")) {
    s.SetListArea(true);
  } else if (is(n, L"SHORT")) {
    s.Short = true;
  }
  // colour and precision
  else if (is(n, L"B") || first3(n, L"BAC") || first3(n, L"BGD")) {
    // These names take a value; BLACK and WHITE below need none and store index 0 or 255 directly.
    setBackground(s, o);
  } else if (is(n, L"BLACK")) {
    s.Background = 0;
  } else if (is(n, L"WHITE")) {
    s.Background = 255;
  } else if (starts(n, L"COLORASC")) {
    gColorAsClass = true;
  } else if (starts(n, L"COLORASR")) {
    gColorAsClass = false;
  } else if (starts(n, L"BRIGHT")) {
    setBrightness(s, o);
  } else if (is(n, L"MARGIN")) {
    setInteger(o, s.Margin);
  } else if (is(n, L"LTD")) {
    numberZeroIgnored(s, o, s.LineTypeDivisor);
  }
  // views and pages
  else if (is(n, L"ALL")) {
    setView(s, L"*ALL*", 3);
  } else if (is(n, L"NOLAST")) {
    setView(s, L"*NOLAST*", 8);
  } else if (is(n, L"MODELONLY")) {
    setView(s, L"*MODELONLY*", 11);
  } else if (is(n, L"BASIC")) {
    setView(s, L"*BASIC*", 9);
  } else if (is(n, L"ALLPAPER")) {
    setView(s, L"*ALLPAPER*", 4);
  } else if (is(n, L"ALLMODEL")) {
    setView(s, L"*ALLMODEL*", 5);
  } else if (is(n, L"LAYOUTSONLY") || is(n, L"ONLYLAYOUTS")) {
    setView(s, L"*LAYOUTSONLY*", 6);
  } else if (is(n, L"FIRSTLAYOUT") || is(n, L"FIRSTSHEET") || is(n, L"FIRST")) {
    setView(s, L"*FIRSTLAYOUT*", 10);
  } else if (is(n, L"VIEWSONLY") || is(n, L"ONLYVIEWS")) {
    setView(s, L"*VIEWSONLY*", 7);
  } else if (is(n, L"UNIFIED")) {
    // The same view and mode as BASIC, plus the flag. A view option given later replaces the view
    // but does not reset Unified.
    s.Unified = true;
    setView(s, L"*BASIC*", 9);
  } else if (starts(n, L"PAGENUMBER")) {
    setInteger(o, s.PageNumber);
  }
  // raster
  else if (is(n, L"AUTOTRIM")) {
    s.AutoTrim = true;
  } else if (is(n, L"DPI")) {
    setDpi(s, o);
  } else if (starts(n, L"QUANT")) {
    setInteger(o, s.Quantization);
  }
  // text, fonts and languages
  else if (is(n, L"FONT")) {
    s.DefaultFont = o.value;
  } else if (is(n, L"ITALIC")) {
    s.DefaultItalicFont = o.value;
  } else if (starts(n, L"DEFAULTS")) {
    gDefaultShxFont = o.value;
  } else if (starts(n, L"DEFAULTB")) {
    gDefaultBigFont = o.value;
  } else if (starts(n, L"TEXTONLY")) {
    s.TextOnly = true;
  } else if (is(n, L"NOTEXTSCALE") || is(n, L"NOTS")) {
    s.NoTextScale = true;
  } else if (is(n, L"LANGUAGE") || first3(n, L"LAN")) {
    setLanguage(s, o);
  } else if (is(n, L"ENGLISH") || is(n, L"ENG")) {
    s.Language = 1;
  } else if (is(n, L"CHINESE") || is(n, L"CHIN")) {
    s.Language = 2;
  } else if (is(n, L"JAPANESE") || is(n, L"JAP")) {
    s.Language = 3;
  } else if (is(n, L"KOREAN") || is(n, L"KOR")) {
    s.Language = 4;
  } else if (is(n, L"HEBREW") || is(n, L"HEB")) {
    s.Language = 5;
  } else if (is(n, L"GERMAN") || is(n, L"GER") || is(n, L"DEUTCH")) {
    s.Language = 6;
  } else if (is(n, L"FRENCH")) {
    s.Language = 7;
  } else if (is(n, L"SPANISH")) {
    s.Language = 8;
  } else if (is(n, L"JSUNICODE")) {
    s.JSUnicode = true;
  }
  // viewer switches
  else if (starts(n, L"TOOLT")) {
    s.ToolTip = true;
    s.HasToolTipFlag = true;
  } else if (starts(n, L"CHECKC")) {
    s.CheckClosed = true;
  } else if (is(n, L"CLEAN")) {
    // Unlike the plain flags around it, this one can also be switched off; IsSwitchOn decides from
    // the text and the integer.
    gClean = CParseCommandLine::IsSwitchOn(o.value, o.switchValue);
  } else if (is(n, L"T2M")) {
    gT2M = true;
  } else if (is(n, L"EFR")) {
    gEFR = true;
  } else if (is(n, L"SPLITX")) {
    s.SplitX = true;
  }
  // watermark and stamp
  else if (starts(n, L"WM_")) {
    watermarkOption(s, o);
  } else if (starts(n, L"WATERMARKONBOTTOM")) {
    gWatermarkOnTop = false;
  } else if (is(n, L"VELTRANA") || is(n, L"VEL")) {
    stampTemplate(s, o);
  }
  // diagnostics and comparison
  else if (is(n, L"DEBUG")) {
    gDebug = true;
  } else if (is(n, L"VERBOSE") || is(n, L"TRACE")) {
    setVerboseMode();
  } else if (is(n, L"COMPARE")) {
    s.SetCompareFile(o.value);
    // Comparison turns on handling of all layers but leaves HandleLayers as it is. A later HL with
    // layer names switches the flag off again.
    s.HandleAllLayers = true;
  } else if (starts(n, L"COMPAREATTR")) {
    gCompareAttributes = true;
  } else if (starts(n, L"SAMESI")) {
    gSameSize = true;
  } else if (is(n, L"RED") || is(n, L"REDLINE")) {
    s.Redline = true;
    s.RedlineFile = o.value;
  } else if (is(n, L"HIS") || is(n, L"HISTORY")) {
    PrintHistory();
  } else {
    // No branch matched. Every new branch above must reach the Hit below, or return by itself as F
    // does.
    return Chain::None;
  }
  return Chain::Hit;
}

// Raster formats, orientation, precision and line settings are tested here, after chain 1. A name
// may match in both chains, and where both write the same field this one wins.
Chain chain2(CParseCommandLine& s, Option& o)
{
  const OdString& n = o.name;
  if (is(n, L"SUB")) {
    s.SubDirectories = true;
  }
  // raster formats
  else if (is(n, L"JPG") || is(n, L"JPEG") || is(n, L"JPG0")) {
    setFormat(s, kFormatJpeg, L"jpg");
    if (is(n, L"JPG0"))
      s.RasterQuality = 2;
  } else if (is(n, L"TIFF") || is(n, L"TIF")) {
    // The extension is fixed to "tif", whereas F=tiff stores the value as typed; the same holds
    // for the other raster names here.
    setFormat(s, kFormatTiff, L"tif");
  } else if (is(n, L"CCITT")) {
    setFormat(s, kFormatCcitt, L"tiff");
    s.ColorMode = 1;
  } else if (is(n, L"RPDF")) {
    // The option RPDF has a code of its own and sets ColorMode to 1. F=RPDF takes another path:
    // code 1007, RasterPdf set and PNG as the default raster format.
    setFormat(s, 2017, L"pdf");
    s.ColorMode = 1;
  } else if (is(n, L"GIF")) {
    setFormat(s, kFormatGif, L"gif");
  } else if (is(n, L"PNG")) {
    setFormat(s, kFormatPng, L"png");
  } else if (is(n, L"CAL") || is(n, L"CALS")) {
    setFormat(s, kFormatCals, L"cal");
    s.ColorMode = 1;
  } else if (is(n, L"JSR")) {
    setFormat(s, 2018, L"png");
    s.RasterFormat = kFormatPng;
  }
  // colour and precision
  else if (is(n, L"MONO")) {
    s.ColorMode = 1;
  } else if (is(n, L"GRAY") || is(n, L"GREY") || is(n, L"GRAYSCALE") || is(n, L"GREYSCALE")) {
    s.ColorMode = 2;
  } else if (is(n, L"PREC")) {
    if (o.value.isEmpty()) {
      // A bare number may be 0 to 8. As text only the words and the digits 0, 1 and 2 count;
      // anything else leaves the precision unchanged.
      if (o.switchValue >= 0 && o.switchValue <= 8)
        s.Precision = o.switchValue;
    } else if (is(o.value, L"HIGH") || is(o.value, L"HI") || is(o.value, L"2")) {
      s.Precision = 2;
    } else if (is(o.value, L"MEDIUM") || is(o.value, L"MED") || is(o.value, L"1")) {
      s.Precision = 1;
    } else if (is(o.value, L"LOW") || is(o.value, L"0")) {
      s.Precision = 0;
    }
  } else if (is(n, L"HIGH")) {
    s.Precision = 2;
  } else if (is(n, L"MEDIUM")) {
    s.Precision = 1;
  } else if (is(n, L"LOW")) {
    s.Precision = 0;
  } else if (is(n, L"LIST")) {
    s.ListViewMode = true;
  }
  // paper size
  else if (is(n, L"A")) {
    int v = 0;
    // A with a number counts up from size 6, so 4 gives 10, the same size as A4. The upper limit
    // keeps v + 6 from overflowing. DrawingSizeMode is not set here, as it is by A4.
    if (integerValue(o, v) && v <= INT_MAX - 6)
      s.DrawingSize = v + 6;
  }
  // views, pages, orientation
  else if (is(n, L"LAST")) {
    // LAST, MODEL and PAPER change the mode alone; a ViewName from an earlier view option remains.
    s.SpaceMode = 0;
  } else if (is(n, L"MODEL")) {
    s.SpaceMode = 1;
  } else if (is(n, L"PAPER")) {
    s.SpaceMode = 2;
  } else if (is(n, L"LAY") || is(n, L"LAYOUT")) {
    // The layout name is taken as typed: quotes and ON/OFF words stay.
    OdString rawName, rawValue;
    // Splits the untouched argument again instead of using o.value, so gCurrentArg must still hold
    // the argument of this option when ParseOption runs.
    SplitNameValue(gCurrentArg, rawName, rawValue);
    // Without "=" the whole argument is taken as the layout name.
    OdString layout = gCurrentArg.find(L'=') >= 0 ? rawValue : gCurrentArg;
    // This marker is cut out of the name before it is stored; "Layout1 (Uninitialized)" becomes
    // "Layout1".
    layout.replace(OdString(L" (Uninitialized)"), OdString());
    s.LayoutName = layout;
    s.SpaceMode = 12;
  } else if (is(n, L"EXT") || is(n, L"EXTENTS")) {
    s.ZoomExtents = true;
  } else if (is(n, L"NOEXTENTS")) {
    s.ZoomExtents = false;
  } else if (is(n, L"ORNT") || is(n, L"R")) {
    // The range is tested on the text first, since switchValue could not hold such a number.
    // Values other than -1, 0 and 1 print a message, and the orientation stays as it was.
    if (IsIntegerOutOfRange(o.value))
      printValue("Invalid parameter for Originatation", bytes(o.value));
    else if (o.switchValue >= -1 && o.switchValue <= 1)
      s.Orientation = o.switchValue;
    else
      printValue("Invalid parameter for Originatation", o.switchValue);
  } else if (is(n, L"LANDSCAPE")) {
    s.Orientation = 1;
  } else if (is(n, L"PORTRAIT")) {
    s.Orientation = 0;
  } else if (is(n, L"ROT")) {
    int v = 0;
    if (integerValue(o, v) && (v == 0 || v == 90 || v == 180 || v == 270))
      s.Rotation = v;
  }
  // lines, hatches and tolerances
  else if (is(n, L"LWS")) {
    numberZeroIgnored(s, o, s.LineWidthScale);
  } else if (is(n, L"LWMIN")) {
    // Three cases: a text is read after its last comma and may be zero, a bare non-zero integer is
    // used as it stands, and a bare zero counts as no value.
    if (!o.value.isEmpty())
      s.MinLineWidth = numberAfterLastComma(s, o);
    else if (o.switchValue != 0)
      s.MinLineWidth = o.switchValue;
    else
      plainLine("ERROR: No Value given for LWMIN parameter");
  } else if (is(n, L"HATCHSCALE")) {
    numberZeroIgnored(s, o, s.HatchScale);
  } else if (is(n, L"HATCH")) {
    s.DefaultHatch = OdAnsiString(bytes(o.value));
  } else if (is(n, L"NOHATCH")) {
    s.NoHatch = true;
  } else if (is(n, L"TOL")) {
    number(s, o, s.Tolerance);
    // Set along with the number, so a tolerance of 0 can be told from none given.
    s.HasToleranceFlag = true;
  } else if (is(n, L"SVGTOL")) {
    number(s, o, gSvgTolerance);
  }
  // text
  else if (is(n, L"STROKE")) {
    s.StrokeText = true;
  } else if (starts(n, L"STROKEA")) {
    // Reached by STROKEALL and similar names; the plain STROKE was matched whole just above and
    // sets only StrokeText.
    setStrokeAllShx(s);
  } else if (starts(n, L"KEEPD")) {
    s.KeepDgnText = true;
  } else if (is(n, L"FSMIN")) {
    // Text is required, and zero goes through to the setter. The two-letter FS differs in both
    // points: it accepts a bare integer and ignores zero.
    if (o.value.isEmpty())
      plainLine("ERROR: No Value given for FS parameter");
    else
      s.SetMinFontSize(numberAfterLastComma(s, o));
  } else if (is(n, L"UNICODEFILENAME") || is(n, L"UFN")) {
    gUnicodeFileName = true;
  }
  // viewer switches
  else if (is(n, L"HANDLEBASED")) {
    s.SetHandleBased(true);
  }
  // stamp
  else if (is(n, L"STSZ")) {
    number(s, o, s.StampSize);
  } else if (is(n, L"STX")) {
    setInteger(o, s.StampX);
  } else if (is(n, L"STY")) {
    setInteger(o, s.StampY);
  }
  // diagnostics
  else if (is(n, L"Q") || is(n, L"QUIET")) {
    s.Quiet = 1;
  } else {
    return Chain::None;
  }
  return Chain::Hit;
}

// Paper names taken by prefix; a name the prefix takes is not tried further in this chain.
bool paperPrefix(CParseCommandLine& s, const OdString& n)
{
  // The name is claimed by its first letters even when no size fits: USX changes nothing but still
  // counts as a hit. The plain US never gets here, because two-letter names use their own table.
  if (starts(n, L"US")) {
    // The position plus one is the size, so USC gives 3, the same as UC.
    static const wchar_t* const kNames[] = {L"USA", L"USB", L"USC", L"USD", L"USE"};
    for (int i = 0; i < 5; ++i) {
      if (is(n, kNames[i]))
        s.DrawingSize = i + 1;
    }
  } else if (starts(n, L"DIN")) {
    // DIN0 to DIN5 give 6 to 11, the sizes of A0 to A5, but leave DrawingSizeMode alone. DIN
    // without a digit sets no size here and goes on to chain 5, where it sets the mode to 1.
    static const wchar_t* const kNames[] = {L"DIN0", L"DIN1", L"DIN2", L"DIN3", L"DIN4", L"DIN5"};
    for (int i = 0; i < 6; ++i) {
      if (is(n, kNames[i]))
        s.DrawingSize = i + 6;
    }
  } else if (starts(n, L"LETTER")) {
    s.DrawingSize = 1;
  } else if (starts(n, L"LEGAL")) {
    s.DrawingSize = 18;
  } else if (starts(n, L"TABLOID") || starts(n, L"LEDGER")) {
    s.DrawingSize = 2;
  } else if (starts(n, L"ARCH")) {
    // Both spellings must stay in step, because one index reads both arrays: ARCHC and ARCH_C give
    // 2 + 12 = 14.
    static const wchar_t* const kNames[] = {L"ARCHA", L"ARCHB", L"ARCHC", L"ARCHD", L"ARCHE"};
    static const wchar_t* const kUnderscored[] = {L"ARCH_A", L"ARCH_B", L"ARCH_C", L"ARCH_D", L"ARCH_E"};
    for (int i = 0; i < 5; ++i) {
      if (is(n, kNames[i]) || is(n, kUnderscored[i]))
        s.DrawingSize = i + 12;
    }
  } else if (starts(n, L"NORVA")) {
    s.DrawingSize = 17;
  } else {
    return false;
  }
  return true;
}

// Turns a list such as "Copy,Print" into PDF permission flags, by the first two letters of each
// word and without regard to case. Flags are only set, never cleared, so several DENY options add
// up; unknown words are skipped in silence.
void deny(CParseCommandLine& s, const OdString& text)
{
  std::vector<std::string> tokens;
  tokenize(tokens, bytes(text), " ,\t\n(");
  for (const std::string& token : tokens) {
    // Skips pieces too short to hold a two-letter key.
    if (token.size() < 2)
      continue;
    const std::string key = token.substr(0, 2);
    // Pairs each key with a pointer to the settings field, so a new permission needs only a new
    // row. The two-letter keys must differ from one another.
    static const struct { const char* key; bool CParseCommandLine::*flag; } kKeys[] = {
        {"Ed", &CParseCommandLine::PreventEdit},       {"Co", &CParseCommandLine::PreventCopy},
        {"Pr", &CParseCommandLine::PreventPrint},      {"An", &CParseCommandLine::PreventAnnotate},
        {"As", &CParseCommandLine::PreventAssembly},   {"Hi", &CParseCommandLine::PreventHiResPrint},
        {"Op", &CParseCommandLine::PreventDocOpen},    {"Se", &CParseCommandLine::PreventDocSecure},
        {"Fi", &CParseCommandLine::PreventFillForms},  {"Ac", &CParseCommandLine::PreventAccessSupport}};
    for (const auto& k : kKeys) {
      if (equalsNoCase(key, k.key))
        s.*k.flag = true;
    }
  }
}

Chain chain3(CParseCommandLine& s, Option& o)
{
  const OdString& n = o.name;
  // Tried first, so a name with a paper prefix does not reach the tests below; a new option in
  // this chain must not begin with one of those prefixes.
  if (paperPrefix(s, n)) {
    return Chain::Hit;
  } else if (is(n, L"XPATH") || is(n, L"XREFPATH")) {
    directory(s.XrefPath, o.value);
  } else if (is(n, L"SPATH") || is(n, L"SERVERPATH")) {
    directory(s.ServerPath, o.value);
  } else if (is(n, L"WKSP") || is(n, L"WORKSPACE")) {
    s.WorkspaceFile = o.value;
  } else if (is(n, L"BATTR") || is(n, L"BLANKATTRIBUTES")) {
    // An empty value stores a marker text, so a bare switch leaves a trace in the setting. The
    // two-letter BA stores the empty text instead.
    s.BlankAttributes = o.value.isEmpty() ? OdString(L"**EMPTY**") : o.value;
  } else if (is(n, L"INVISIBLE_ATTRIBUTES") || is(n, L"ALL_ATTRIBUTES")) {
    s.AllAttributes = true;
  } else if (is(n, L"UNIT") || is(n, L"UNITS")) {
    setUnits(s, o, true);
  } else if (is(n, L"INCH") || is(n, L"INCHES")) {
    s.Units = 1;
  } else if (is(n, L"FOOT") || is(n, L"FEET")) {
    s.Units = 2;
  } else if (is(n, L"YARD") || is(n, L"YARDS")) {
    s.Units = 3;
  } else if (is(n, L"MILE") || is(n, L"MILES")) {
    s.Units = 4;
  } else if (is(n, L"METER") || is(n, L"METRE") || is(n, L"M") || is(n, L"METERS") || is(n, L"METRES")) {
    s.Units = 8;
  } else if (is(n, L"NOUNINIT") || is(n, L"NUI")) {
    s.UninitializedLayouts = false;
  } else if (is(n, L"DENY")) {
    deny(s, o.value);
  } else if (is(n, L"AUTHOR")) {
    s.Author = OdAnsiString(bytes(o.value));
  } else if (is(n, L"SUBJECT")) {
    s.Subject = OdAnsiString(bytes(o.value));
  } else if (is(n, L"KEYWORDS")) {
    s.Keywords = OdAnsiString(bytes(o.value));
  } else if (is(n, L"TITLE")) {
    s.Title = OdAnsiString(bytes(o.value));
  } else if (is(n, L"LWTEXT")) {
    gLineWeightText = CParseCommandLine::IsSwitchOn(o.value, o.switchValue);
  } else if (is(n, L"VER")) {
    setInteger(o, s.Version);
  } else {
    return Chain::None;
  }
  return Chain::Hit;
}

// The long forms of several two-letter options are here. BLOCKNAME, ATTRIBUTEKEY, TAG and
// SOLIDHATCH ignore an empty value and keep the earlier one, while BN, AK, TG and SH store it.
Chain chain4(CParseCommandLine& s, Option& o)
{
  const OdString& n = o.name;
  if (is(n, L"FPATH") || is(n, L"FONTPATH")) {
    directory(s.FontPath, o.value);
  } else if (is(n, L"RASTERPATH") || is(n, L"RPATH")) {
    directory(s.RasterPath, o.value);
  } else if (is(n, L"BLOCKS")) {
    // A bare switch follows the integer; text must be one of the listed words, and any other text
    // leaves CreateBlocks as it was.
    if (o.value.isEmpty())
      s.CreateBlocks = o.switchValue != 0;
    else if (is(o.value, L"IGNORE") || is(o.value, L"OFF") || is(o.value, L"NO"))
      s.CreateBlocks = false;
    else if (is(o.value, L"ON") || is(o.value, L"YES"))
      s.CreateBlocks = true;
  } else if (is(n, L"BLOCKNAME")) {
    if (!o.value.isEmpty())
      s.BlockName = o.value;
  } else if (is(n, L"BLOCKNAMELAYER") || is(n, L"BNL")) {
    if (!o.value.isEmpty())
      s.BlockNameLayer = o.value;
  } else if (is(n, L"ATTRIBUTEKEY")) {
    if (!o.value.isEmpty())
      s.AttributeKey = o.value;
  } else if (is(n, L"TAG")) {
    if (!o.value.isEmpty())
      s.AttributeName = o.value;
  } else if (is(n, L"VIEW")) {
    // Without text the integer is written out as the name, so 3 becomes the view "3". Mode 13 is
    // set with it; the two-letter VN stores the name only.
    s.ViewName = o.value.isEmpty() ? OdString(std::to_wstring(o.switchValue)) : o.value;
    s.SpaceMode = 13;
  } else if (is(n, L"RASTERFORMAT") || is(n, L"RFORMAT") || is(n, L"RFMT")) {
    s.SetRasterFormat(o.value);
  } else if (is(n, L"SOLIDHATCH")) {
    if (!o.value.isEmpty())
      s.SolidHatch = o.value;
  } else {
    return Chain::None;
  }
  return Chain::Hit;
}

// Last of the chains, and the one whose result ParseOption returns. Moving an option between this
// chain and another changes what the caller gets back for it.
Chain chain5(CParseCommandLine& s, Option& o)
{
  const OdString& n = o.name;
  if (is(n, L"JSON")) {
    // The name has to be stored before ReadJSONFile is called, since that call takes no argument.
    s.JSONFileName = escapeUnicode(o.value, OdString(L"\\u"), OdString());
    s.ReadJSONFile();
  } else if (is(n, L"TREATAS")) {
    setTreatAs(s, o.value);
  } else if (is(n, L"HIRES") || is(n, L"HIGHRES")) {
    s.HighPrecision = true;
  } else if (is(n, L"DRAWSZ")) {
    int v = 0;
    // Modes 0 to 2 are kept, and any other number falls back to 0, the mode ANSI sets.
    if (integerValue(o, v))
      s.DrawingSizeMode = v < 0 || v > 2 ? 0 : v;
  } else if (is(n, L"ANSI")) {
    s.DrawingSizeMode = 0;
  } else if (is(n, L"DIN")) {
    s.DrawingSizeMode = 1;
  } else if (is(n, L"PTS")) {
    s.DrawingSizeMode = 2;
  } else if (is(n, L"RWD") || is(n, L"WIDTH")) {
    // The number goes straight into Width, which a refused value leaves untouched, and DefaultSize
    // is cleared only on success. Height is not changed, so RHT has to be given as well for a full
    // size.
    if (integerValue(o, s.Width))
      s.DefaultSize = false;
  } else if (is(n, L"RHT") || is(n, L"HEIGHT")) {
    if (integerValue(o, s.Height))
      s.DefaultSize = false;
  } else if (is(n, L"RSZ") || is(n, L"SIZE")) {
    int v = 0;
    // Read once into a local, so that both sides change together or not at all.
    if (integerValue(o, v)) {
      s.Width = v;
      s.Height = v;
      s.DefaultSize = false;
    }
  } else if (is(n, L"LTS")) {
    number(s, o, s.LineTypeScale);
  } else if (is(n, L"POINTCIRCLE") || is(n, L"PTC")) {
    s.PointCircle = 1;
  } else if (is(n, L"STRICTURL") || is(n, L"STRICTHYPERLINK") || is(n, L"STRICT")) {
    s.StrictURL = false;
  }
  // The raster group is tried last, and only for names that begin with R or "*".
  else if (n.getAt(0) == L'R' || n.getAt(0) == L'*') {
    if (is(n, L"*RDPI") || is(n, L"RDPI")) {
      // The same routine as the DPI option, so "?" and fractions behave alike.
      setDpi(s, o);
    } else if (is(n, L"*RCC") || is(n, L"RCC")) {
      setInteger(o, s.CcittCompression);
    } else if (is(n, L"*RFC") || is(n, L"RFC")) {
      setInteger(o, s.FaxCompression);
    } else if (is(n, L"*RWD")) {
      // The starred form sets Width alone; DefaultSize stays as it is, unlike with RWD above. *RHT
      // does the same for Height.
      setInteger(o, s.Width);
    } else if (is(n, L"*RHT")) {
      setInteger(o, s.Height);
    } else if (is(n, L"ROR")) {
      setInteger(o, s.RasterROR);
    } else if (is(n, L"RQL")) {
      setInteger(o, s.RasterQuality);
    } else {
      // A name that begins with R but belongs to another chain, such as ROT, ends here, and this
      // chain reports no match.
      return Chain::None;
    }
  } else {
    return Chain::None;
  }
  return Chain::Hit;
}

}  // namespace

// Applies one option. The caller's name is upper-cased in place and value may come back changed,
// as when F drops a leading dot. m_lastOptionMatches says how many chains matched, or 1 for a
// two-letter name.
bool CParseCommandLine::ParseOption(OdString& name, int switchValue, OdString& value)
{
  name.makeUpper();
  Option o;
  o.name = name;
  o.value = value;
  o.original = value;
  o.switchValue = switchValue;

  // Reset before any return, so the count belongs to this option even when nothing matches.
  m_lastOptionMatches = 0;
  // "U" is the short form of "US" that the help shows as "U[S]".
  const OdString twoLetterName = name == L"U" ? OdString(L"US") : name;
  if (twoLetterName.getLength() == 2) {
    // Names are compared exactly, which works because both sides are upper case.
    for (const TwoLetter& entry : kTwoLetter) {
      if (twoLetterName == entry.name) {
        entry.apply(*this, o);
        value = o.value;
        m_lastOptionMatches = 1;
        return true;
      }
    }
    // An unknown two-letter name ends here with a count of 0; the chains are not tried for it.
    return false;
  }

  // The order matters: when one name acts in several chains, the later chain writes last.
  Chain (*const chains[])(CParseCommandLine&, Option&) = {chain1, chain2, chain3, chain4, chain5};
  Chain last = Chain::None;
  for (auto chain : chains) {
    last = chain(*this, o);
    // Stop counts as a match too. DIN matches in chains 3 and 5 and gives 2.
    if (last != Chain::None)
      ++m_lastOptionMatches;
    if (last == Chain::Stop) {
      value = o.value;
      return false;
    }
  }
  value = o.value;
  // True only when chain 5 matched. PDF acts in chain 1 and still returns false, with
  // m_lastOptionMatches at 1, so the count and not this result shows whether the option did
  // something.
  return last == Chain::Hit;
}
