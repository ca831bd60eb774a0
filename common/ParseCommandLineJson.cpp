// JSON parameter documents: "General" (keys that mirror the options), "Layers", "Variables" and
// "Blocks", given as a file name or as the JSON text itself.
#include "ParseCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iostream>

#include <rapidjson/error/en.h>

#include "FileUtils.h"
#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

using rapidjson::Value;

// Reports and lets the caller carry on, so one odd entry does not stop the rest of the document.
// ReadGeneral uses it for values of a type it has no chain for, ReadJSONFile for unknown section
// names in the array form.
void unexpectedType(const std::string& key)
{
  std::cout << "** Unexpected data type ** " << key << std::endl;
}

// Tabs and line ends go everywhere, blanks only outside strings. The quote state belongs to this
// one text, and an escaped quote inside a string does not end it. origin receives, for each byte
// kept, its offset in the text, so that parse errors can point into the file as written.
std::string stripJsonText(const std::string& text, std::vector<size_t>& origin)
{
  // For the text { "a b": 1 } the result is {"a b":1}. The digit moves from offset 9 to 7, and
  // origin[7] holds 9.
  std::string out;
  out.reserve(text.size());
  origin.clear();
  // At most one of the two quote states is on, because a quote of one kind is plain text inside
  // the other.
  bool inDouble = false;
  bool inSingle = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r')
      continue;
    // A backslash and the character after it are copied as a pair, so the quote in \" never
    // reaches the test below that would end the string. The index moves one step further for the
    // second character.
    if (inDouble && c == '\\' && i + 1 < text.size()) {
      out += c;
      origin.push_back(i);
      out += text[++i];
      origin.push_back(i);
      continue;
    }
    if (c == '"' && !inSingle)
      inDouble = !inDouble;
    else if (c == '\'' && !inDouble)
      inSingle = !inSingle;
    else if (c == ' ' && !inDouble && !inSingle)
      continue;
    out += c;
    origin.push_back(i);
  }
  // One extra entry stands for the end of the text, so an error reported just past the last kept
  // byte still has an offset to map to.
  origin.push_back(text.size());
  return out;
}

// Precondition: the value is a JSON string. The length is passed along because a JSON string may
// contain null characters.
std::string str(const Value& v)
{
  return std::string(v.GetString(), v.GetStringLength());
}

OdString wide(const Value& v)
{
  return OdString(str(v));
}

// The whole name has to match, without regard to case. In the key chains the first branch that
// matches wins, so a spelling listed in two branches would reach only the earlier one.
bool isKey(const std::string& key, std::initializer_list<const char*> names)
{
  for (const char* name : names) {
    if (equalsNoCase(key, name))
      return true;
  }
  return false;
}

// The leading whole number of a text (blanks skipped, a sign allowed); false when there is none
// or it does not fit in 32 bits.
bool integerText(const std::string& text, int& out)
{
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  // long long is wider than int, which lets 3000000000 be read and then refused by the range test.
  // Text after the digits is ignored: "800px" gives 800 and "1.9" gives 1. On failure out is left
  // alone, and callers store only after a true result.
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return false;
  out = int(value);
  return true;
}

// The leading decimal number of a text, with a point as separator.
bool realText(const std::string& text, double& out)
{
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // strtod also accepts words such as "inf" and "nan" and returns an infinity on overflow. The
  // finite test turns all of these away.
  if (end == begin || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

bool truncated(double value, int& out)
{
  // The range is tested before the conversion because casting a double that does not fit into int
  // is undefined. The cut goes toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (!std::isfinite(value) || value < double(INT_MIN) || value > double(INT_MAX))
    return false;
  out = int(std::trunc(value));
  return true;
}

// "true", "on", "yes" and the empty text set; "false", "ignore", "off", "no" clear; others keep.
void switchWords(const std::string& text, bool& flag)
{
  if (text.empty() || isKey(text, {"true", "on", "yes"}))
    flag = true;
  else if (isKey(text, {"false", "ignore", "off", "no"}))
    flag = false;
}

// The narrower set: the empty text and "true" set, "false" clears.
void trueFalseWords(const std::string& text, bool& flag)
{
  // Used for the CSV, savedxf, savedwg and OutputList texts, where words such as "on" or "off"
  // leave the flag as it is.
  if (text.empty() || equalsNoCase(text, "true"))
    flag = true;
  else if (equalsNoCase(text, "false"))
    flag = false;
}

// Returns 0 for an unknown or empty word, and the caller stores that 0. Words reach the codes 1 to
// 8, while the numeric form of the key takes 0 to 10.
int unitsOfWord(const std::string& text)
{
  static const struct { const char* word; int code; } kWords[] = {
      {"IN", 1}, {"INCH", 1}, {"INCHES", 1}, {"FT", 2}, {"FOOT", 2},  {"FEET", 2},  {"Y", 3},
      {"YD", 3}, {"YARD", 3}, {"YARDS", 3},  {"MI", 4}, {"MILE", 4},  {"MILES", 4}, {"MM", 5},
      {"CM", 6}, {"DM", 7},   {"M", 8},      {"MT", 8}, {"METER", 8}, {"METRE", 8}};
  for (const auto& w : kWords) {
    if (equalsNoCase(text, w.word))
      return w.code;
  }
  return 0;
}

// Returns -1 for an unknown word, which the caller takes as a sign to keep the present language.
// The empty text is handled by the caller before it gets here.
int languageOfWord(const std::string& text)
{
  static const struct { const char* word; int code; } kWords[] = {
      {"en", 1}, {"english", 1}, {"ch", 2}, {"chinese", 2}, {"ja", 3}, {"jp", 3}, {"japanese", 3},
      {"ko", 4}, {"kr", 4},      {"korean", 4}, {"he", 5}, {"hb", 5}, {"hebrew", 5}, {"ge", 6},
      {"de", 6}, {"german", 6},  {"fr", 7}, {"french", 7}, {"es", 8}, {"sp", 8}, {"spanish", 8}};
  for (const auto& w : kWords) {
    if (equalsNoCase(text, w.word))
      return w.code;
  }
  return -1;
}

// Ties a two-letter code to the flag it raises through a member pointer, so a new restriction
// needs a table row and no new branch.
struct RestrictionCode {
  const char* code;
  bool CParseCommandLine::*flag;
};

// The codes are the first two letters of the words accepted in a "Deny" text, so they have to stay
// distinct from one another.
const RestrictionCode kRestrictions[] = {
    {"Ed", &CParseCommandLine::PreventEdit},      {"Co", &CParseCommandLine::PreventCopy},
    {"Pr", &CParseCommandLine::PreventPrint},     {"An", &CParseCommandLine::PreventAnnotate},
    {"As", &CParseCommandLine::PreventAssembly},  {"Hi", &CParseCommandLine::PreventHiResPrint},
    {"Op", &CParseCommandLine::PreventDocOpen},   {"Se", &CParseCommandLine::PreventDocSecure},
    {"Fi", &CParseCommandLine::PreventFillForms}, {"Ac", &CParseCommandLine::PreventAccessSupport}};

// Only raises flags, so several codes add up, and an unknown code does nothing. The code has to be
// exactly two letters: the text form of "Deny" cuts its words first, while array elements arrive
// here as they stand.
void denyCode(CParseCommandLine& s, const std::string& code)
{
  for (const RestrictionCode& r : kRestrictions) {
    if (equalsNoCase(code, r.code))
      s.*r.flag = true;
  }
}

// Used for watermark positions, which are stored as text: 0.5 becomes 0.500000. snprintf keeps the
// result within the buffer and terminated.
std::string sixDecimals(double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

// ---- the key chains of "General" ----

void generalString(CParseCommandLine& s, const std::string& key, const Value& v)
{
  // The chain below runs once for one key. A key that no branch knows is passed over without a
  // message, and a number that cannot be read leaves its setting as it was. n and d are scratch
  // values, valid only after a reader returned true.
  const std::string text = str(v);
  int n = 0;
  double d = 0.0;
  // files, format and run switches
  if (isKey(key, {"InputFile"})) {
    s.InputFile = wide(v);
  } else if (isKey(key, {"OutputFile"})) {
    s.OutputFile = wide(v);
  } else if (isKey(key, {"WorkspaceFile", "WorkSpace", "WKSP"})) {
    s.WorkspaceFile = wide(v);
  } else if (isKey(key, {"ServerPath", "SPath"})) {
    s.ServerPath = wide(v);
  } else if (isKey(key, {"XrefPath", "XPath"})) {
    s.XrefPath = wide(v);
  } else if (isKey(key, {"Fontpath", "FPath"})) {
    s.FontPath = wide(v);
  } else if (isKey(key, {"RasterPath", "RPath"})) {
    s.RasterPath = wide(v);
    // Only this path gets its separator added here; the other paths are stored as written.
    EnsureTrailingSeparator(s.RasterPath);
  } else if (isKey(key, {"Format"})) {
    static const struct { const char* name; int code; bool svg; } kFormats[] = {
        {"SVG", 1016, true},  {"SVGZ", 1017, true}, {"SSVG", 1018, true}, {"SIMPLESVG", 1018, true},
        {"EXT", 1019, false}, {"PDF", 1007, false}, {"GIF", 2002, false}, {"PNG", 2001, false},
        {"JPG", 2000, false}, {"JPEG", 2000, false}, {"TIFF", 2003, false}, {"TIFFG4", 2103, false},
        {"CCITT", 2103, false}};
    for (const auto& f : kFormats) {
      if (equalsNoCase(text, f.name)) {
        s.Format = f.code;
        // The SVG formats bring their own minimum line width. Keys are handled in document order,
        // so a "MinimumLineWidth" after "Format" replaces the 0.6, while one before it is
        // overwritten.
        if (f.svg)
          s.MinLineWidth = 0.6;
        break;
      }
    }
  } else if (isKey(key, {"TREATAS"})) {
    // An unknown word resets the setting to 0, unlike "Format", where an unknown word changes
    // nothing.
    s.TreatAs = isKey(text, {"DGN", "PCF"}) ? 1021
                : equalsNoCase(text, "DWF")  ? 1000
                : equalsNoCase(text, "DWG")  ? 1013
                : equalsNoCase(text, "DXF")  ? 1014
                                             : 0;
  } else if (isKey(key, {"Log"})) {
    // The key alone switches logging on, even with an empty file name.
    s.Log = true;
    s.LogFileName = wide(v);
  } else if (isKey(key, {"CSV"})) {
    trueFalseWords(text, s.CSVOutput);
  } else if (isKey(key, {"savedxf"})) {
    trueFalseWords(text, s.SaveDxf);
  } else if (isKey(key, {"savedwg"})) {
    trueFalseWords(text, s.SaveDwg);
  } else if (isKey(key, {"OutputList", "OL"})) {
    trueFalseWords(text, s.OutputList);
  } else if (isKey(key, {"QUIET", "Q"})) {
    // As a string the key counts by its presence. A JSON true or false goes to generalBool, which
    // can also store 0.
    s.Quiet = 1;
  } else if (isKey(key, {"NETWORK"})) {
    switchWords(text, s.Network);
  } else if (isKey(key, {"Regex"})) {
    s.Regex = text;
  } else if (isKey(key, {"VERSION", "VER"})) {
    if (integerText(text, n))
      s.Version = n;
  }
  // views, sizes, paper and units
  else if (isKey(key, {"Layout"})) {
    OdString layout = wide(v);
    // Takes the marker out of the name, so that "Layout1 (Uninitialized)" selects Layout1.
    layout.replace(OdString(L" (Uninitialized)"), OdString());
    s.LayoutName = layout;
  } else if (isKey(key, {"View"})) {
    // A name without a leading star becomes a pattern that matches anywhere: Plan turns into
    // *Plan*. A text that starts with a star is kept as the user wrote it.
    s.ViewName = text.empty() || text[0] != '*' ? OdString("*" + text + "*") : wide(v);
  } else if (isKey(key, {"SpaceMode", "SP"})) {
    // The view name and the mode change together. The rows with an empty view clear a name set
    // earlier, and the empty word stands for *ALL* with mode 3.
    static const struct { const char* word; const wchar_t* view; int mode; } kModes[] = {
        {"", L"*ALL*", 3},
        {"LAST", L"", 0},
        {"PAPER", L"", 2},
        {"MODEL", L"", 1},
        {"NOLAST", L"*NOLAST*", 8},
        {"MODELONLY", L"*MODELONLY*", 11},
        {"BASIC", L"*BASIC*", 9},
        {"ALLPAPER", L"*ALLPAPER*", 4},
        {"ALLMODEL", L"*ALLMODEL*", 5},
        {"LAYOUTSONLY", L"*LAYOUTSONLY*", 6},
        {"ONLYLAYOUTS", L"*LAYOUTSONLY*", 6},
        {"FIRSTLAYOUT", L"*FIRSTLAYOUT*", 10},
        {"FIRSTSHEET", L"*FIRSTLAYOUT*", 10},
        {"FIRST", L"*FIRSTLAYOUT*", 10},
        {"VIEWSONLY", L"*VIEWSONLY*", 7},
        {"ONLYVIEWS", L"*VIEWSONLY*", 7}};
    // The fallback is stored first and replaced on a match, so an unknown word ends as *MODELONLY*
    // with mode 11.
    s.ViewName = L"*MODELONLY*";
    s.SpaceMode = 11;
    for (const auto& m : kModes) {
      if (equalsNoCase(text, m.word)) {
        s.ViewName = m.view;
        s.SpaceMode = m.mode;
        break;
      }
    }
  } else if (isKey(key, {"EXT", "EXTENTS"})) {
    // Every text except "false" turns the option on, the empty one included.
    s.ZoomExtents = !equalsNoCase(text, "false");
  } else if (isKey(key, {"NOEXTENTS"})) {
    s.ZoomExtents = false;
  } else if (isKey(key, {"RWD", "WIDTH"})) {
    if (integerText(text, n)) {
      s.Width = n;
      // Cleared only once a number was read, so an unreadable width keeps the default size in
      // force.
      s.DefaultSize = false;
    }
  } else if (isKey(key, {"RHT", "HEIGHT"})) {
    if (integerText(text, n)) {
      s.Height = n;
      s.DefaultSize = false;
    }
  } else if (isKey(key, {"RSZ", "SIZE"})) {
    if (integerText(text, n)) {
      s.Width = s.Height = n;
      s.DefaultSize = false;
    }
  } else if (isKey(key, {"Margin", "MA"})) {
    if (integerText(text, n))
      s.Margin = n;
  } else if (isKey(key, {"Orientation", "ORNT"})) {
    // "-1" is kept, "0" and "Portrait" give 0, and everything else, an empty text included, gives
    // 1.
    s.Orientation = text == "-1" ? -1 : text == "0" || equalsNoCase(text, "Portrait") ? 0 : 1;
  } else if (isKey(key, {"Portrait"})) {
    s.Orientation = 0;
  } else if (isKey(key, {"Landscape"})) {
    s.Orientation = 1;
  } else if (isKey(key, {"Rotation", "Rot"})) {
    // Only quarter turns are taken: "45" is a readable number but leaves the rotation unchanged.
    if (integerText(text, n) && (n == 0 || n == 90 || n == 180 || n == 270))
      s.Rotation = n;
  } else if (isKey(key, {"UNIT", "UNITS"})) {
    s.Units = unitsOfWord(text);
  } else if (isKey(key, {"A0", "A1", "A2", "A3", "A4", "A5"})) {
    // The digit comes from the key itself, which isKey has just matched as exactly two characters:
    // "A3" gives 6 + 3 = 9.
    s.DrawingSize = 6 + (key[1] - '0');
    s.DrawingSizeMode = 1;
  } else if (isKey(key, {"UA", "UB", "UCA", "UD", "UE"})) {
    // The position in this list gives the size, so "UCA" stores 3. The list has to keep the same
    // names as the condition above.
    static const char* const kKeys[] = {"UA", "UB", "UCA", "UD", "UE"};
    for (int i = 0; i < 5; ++i) {
      if (equalsNoCase(key, kKeys[i]))
        s.DrawingSize = i + 1;
    }
    s.DrawingSizeMode = 0;
  } else if (isKey(key, {"DIN"})) {
    // Size 6, the number of A0, stands when the text names no known sheet. The numbers agree with
    // those of the A0 to A5 keys.
    s.DrawingSize = 6;
    static const char* const kSheets[] = {"A0", "A1", "A2", "A3", "A4", "A5"};
    for (int i = 0; i < 6; ++i) {
      if (equalsNoCase(text, kSheets[i]))
        s.DrawingSize = 6 + i;
    }
    s.DrawingSizeMode = 1;
  } else if (isKey(key, {"ANSI", "ARCH"})) {
    // The two families share the sheet letters but start at different numbers: B is 1 + 1 = 2 for
    // ANSI and 12 + 1 = 13 for ARCH. With 6 to 11 for the A sheets and 17 below, the ranges do not
    // overlap.
    const int first = equalsNoCase(key, "ANSI") ? 1 : 12;
    s.DrawingSize = first;
    static const char* const kSheets[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
      if (equalsNoCase(text, kSheets[i]))
        s.DrawingSize = first + i;
    }
    s.DrawingSizeMode = 0;
  } else if (isKey(key, {"NORVA"})) {
    s.DrawingSize = 17;
    s.DrawingSizeMode = 0;
  }
  // colours, lines, text and fonts
  else if (isKey(key, {"background", "b", "bgd"})) {
    static const struct { const char* word; int index; } kColours[] = {
        {"BLACK", 0}, {"RED", 1},     {"YELLOW", 2}, {"GREEN", 3},  {"CYAN", 4},
        {"BLUE", 5},  {"MAGENTA", 6}, {"GRAY", 254}, {"GREY", 254}, {"WHITE", 255}};
    bool named = false;
    // Colour names are tried first and the text is read as a number only if none fits. A text that
    // is neither leaves the background unchanged.
    for (const auto& c : kColours) {
      if (equalsNoCase(text, c.word)) {
        s.Background = c.index;
        named = true;
        break;
      }
    }
    if (!named && integerText(text, n))
      s.Background = n;
  } else if (isKey(key, {"BLACKWHITE", "FORCEBLACK", "BW", "MONO"})) {
    s.ColorMode = 1;
  } else if (isKey(key, {"GRAY", "GREY", "GRAYSCALE", "GREYSCALE"})) {
    s.ColorMode = 2;
  } else if (isKey(key, {"MinimumLineWidth", "LWMIN", "ML"})) {
    if (realText(text, d))
      s.MinLineWidth = d;
  } else if (isKey(key, {"LineTypeDivisor", "LTD"})) {
    if (realText(text, d))
      s.LineTypeDivisor = d;
  } else if (isKey(key, {"LineWidthScale", "LWS", "LW"})) {
    if (realText(text, d))
      s.LineWidthScale = d;
  } else if (isKey(key, {"HIGHPRECISION", "HIGHRES", "HIRES"})) {
    s.HighPrecision = true;
  } else if (isKey(key, {"SolidHatch", "SH"})) {
    s.SolidHatch = wide(v);
  } else if (isKey(key, {"DefaultFont", "Font"})) {
    s.DefaultFont = wide(v);
  } else if (isKey(key, {"DefaultItalicFont", "ITALIC"})) {
    s.DefaultItalicFont = wide(v);
  } else if (isKey(key, {"language"})) {
    // An empty text means code 1, the same as "english".
    const int code = text.empty() ? 1 : languageOfWord(text);
    if (code > 0)
      s.Language = code;
  } else if (isKey(key, {"CodePage", "CP"})) {
    s.CodePage = OdAnsiString(text);
  } else if (isKey(key, {"StrokeText"})) {
    s.StrokeText = true;
  } else if (isKey(key, {"StrokeAllShx"})) {
    s.StrokeAllShx = true;
    // A global and not a member of s, so the finer value applies beyond this settings object.
    gSvgTolerance = 0.005;
  } else if (isKey(key, {"KeepDgnText"})) {
    s.KeepDgnText = true;
  } else if (isKey(key, {"NOTEXTSCALE"})) {
    switchWords(text, s.NoTextScale);
  } else if (isKey(key, {"TextOnly"})) {
    s.TextOnly = true;
  } else if (isKey(key, {"T2M"})) {
    gT2M = true;
  } else if (isKey(key, {"TLPOSTFIX"})) {
    gDupePostfix = text;
  } else if (isKey(key, {"POSTFIX"})) {
    s.Postfix = true;
  } else if (isKey(key, {"Clean"})) {
    // switchWords takes the empty text as true, so it is kept away from it here and an empty
    // "Clean" changes nothing.
    if (!text.empty())
      switchWords(text, gClean);
  }
  // blocks, attributes, layers and viewer switches
  else if (isKey(key, {"BLOCKNAME"})) {
    s.BlockName = wide(v);
  } else if (isKey(key, {"ATTRIBUTEKEY"})) {
    s.AttributeKey = wide(v);
  } else if (isKey(key, {"BLOCKNAMELAYER", "BNL"})) {
    s.BlockNameLayer = wide(v);
  } else if (isKey(key, {"AttributeName", "BNA", "TLTAG", "TAG"})) {
    s.AttributeName = wide(v);
  } else if (isKey(key, {"BATTR", "BLANKATTRIBUTES"})) {
    s.BlankAttributes = text.empty() ? OdString(L"**EMPTY**") : wide(v);
  } else if (isKey(key, {"INVISIBLE_ATTRIBUTES", "ALL_ATTRIBUTES", "ia"})) {
    s.AllAttributes = true;
  } else if (isKey(key, {"IGNOREBLOCK", "IGNOREBLOCKS", "IB"})) {
    s.IgnoreBlocks = wide(v);
  } else if (isKey(key, {"NoBlocks"})) {
    s.CreateBlocks = false;
  } else if (isKey(key, {"CreateBlocks", "Blocks"})) {
    switchWords(text, s.CreateBlocks);
  } else if (isKey(key, {"HLALL"})) {
    s.HandleAllLayers = true;
    s.HandleLayers.empty();
  } else if (isKey(key, {"handlelayer", "handlelayers"})) {
    if (equalsNoCase(text, "*ALL*")) {
      s.HandleAllLayers = true;
      s.HandleLayers.empty();
    } else {
      // A list of layers and the choice of all layers exclude each other, so naming layers
      // withdraws an earlier "*ALL*".
      s.HandleAllLayers = false;
      s.HandleLayers = wide(v);
    }
  } else if (isKey(key, {"HANDLEBASED", "HB"})) {
    s.SetHandleBased(true);
  } else if (isKey(key, {"ListArea", "LA"})) {
    s.SetListArea(true);
  } else if (isKey(key, {"AllLayers"})) {
    switchWords(text, s.AllLayers);
  } else if (isKey(key, {"BREAKBYLAYER", "BL"})) {
    s.BreakByLayer = true;
  } else if (isKey(key, {"ToolTip"})) {
    s.ToolTip = s.HasToolTipFlag = true;
  } else if (isKey(key, {"CheckClosed"})) {
    s.CheckClosed = true;
  }
  // raster, page, PDF and watermark
  else if (isKey(key, {"Brightness"})) {
    if (realText(text, d)) {
      // Value and flag are set together, and only for a readable number, so the flag can be relied
      // on to mean that a brightness was given.
      s.Brightness = d;
      s.HasBrightnessFlag = true;
    }
  } else if (isKey(key, {"Autotrim", "AU"})) {
    switchWords(text, s.AutoTrim);
  } else if (isKey(key, {"PageNumber"})) {
    if (integerText(text, n))
      s.PageNumber = n;
  } else if (isKey(key, {"Author"})) {
    s.Author = OdAnsiString(text);
  } else if (isKey(key, {"SUBJECT"})) {
    s.Subject = OdAnsiString(text);
  } else if (isKey(key, {"KEYWORDS"})) {
    s.Keywords = OdAnsiString(text);
  } else if (isKey(key, {"TITLE"})) {
    s.Title = OdAnsiString(text);
  } else if (isKey(key, {"Deny"})) {
    std::vector<std::string> tokens;
    // "Print, Copy" is split into Print and Copy, and the codes passed on are Pr and Co. Tokens
    // with fewer than two characters cannot hold a code and are skipped.
    tokenize(tokens, text, " ,\t\n(");
    for (const std::string& token : tokens) {
      if (token.size() >= 2)
        denyCode(s, token.substr(0, 2));
    }
  } else if (isKey(key, {"WM_Content", "WM_Contents"})) {
    s.WatermarkContents = wide(v);
  } else if (isKey(key, {"WM_XPos", "WM_X"})) {
    s.WatermarkX = text;
  } else if (isKey(key, {"WM_YPos", "WM_Y"})) {
    s.WatermarkY = text;
  } else if (isKey(key, {"WM_Angle"})) {
    // A letter d anywhere in the text marks degrees, which are turned into radians with a rounded
    // factor: "45d" gives 45 * 0.017453 = 0.785385. Without it the number is stored as it stands,
    // as in the numeric form of the key.
    if (realText(text, d))
      s.WatermarkAngle = text.find('d') != std::string::npos ? d * 0.017453 : d;
  } else if (isKey(key, {"WM_Anchor"})) {
    s.WatermarkAnchor = text;
  } else if (isKey(key, {"WM_Layout"})) {
    s.WatermarkLayout = text;
  } else if (isKey(key, {"WM _Font", "WM_TextStyle"})) {
    s.WatermarkTextStyle = text;
  } else if (isKey(key, {"WM_RGB"})) {
    s.WatermarkRGB = text;
  } else if (isKey(key, {"WM_Color"})) {
    if (integerText(text, n))
      s.WatermarkColor = n;
  } else if (isKey(key, {"WM_Height"})) {
    if (realText(text, d))
      s.WatermarkHeight = d;
  }
}

// Keys that take a number; integral says whether the JSON value was an integer.
void generalNumber(CParseCommandLine& s, const std::string& key, double value, bool integral)
{
  int n = 0;
  if (integral) {
    // Exact, because ReadGeneral sets integral only for values that came from a 32-bit integer.
    n = int(value);
    if (isKey(key, {"VERSION", "VER"})) {
      s.Version = n;
      return;
    }
    if (isKey(key, {"View"})) {
      // A number picks a view by writing its digits as the name, and mode 13 goes with it. The
      // string form of the key leaves the mode alone.
      s.ViewName = OdString(std::to_string(n));
      s.SpaceMode = 13;
      return;
    }
    if (isKey(key, {"Orientation", "ORNT"})) {
      // The same three results as for text: -1 and 0 are kept, any other number becomes 1.
      s.Orientation = n == -1 || n == 0 ? n : 1;
      return;
    }
    if (isKey(key, {"Rotation", "Rot"})) {
      if (n == 0 || n == 90 || n == 180 || n == 270)
        s.Rotation = n;
      return;
    }
    if (isKey(key, {"UNIT", "UNITS"})) {
      if (n >= 0 && n <= 10)
        s.Units = n;
      return;
    }
    if (isKey(key, {"DIN", "A"})) {
      // Guards the addition against overflow; a number that large is dropped. The number 4 gives
      // 10, just as the key "A4" does.
      if (n <= INT_MAX - 6) {
        s.DrawingSize = n + 6;
        s.DrawingSizeMode = 1;
      }
      return;
    }
    if (equalsNoCase(key, "background")) {
      s.Background = n;
      return;
    }
    if (isKey(key, {"PageNumber"})) {
      s.PageNumber = n;
      return;
    }
    if (isKey(key, {"WM_XPos", "WM_X"})) {
      s.WatermarkX = std::to_string(n);
      return;
    }
    if (isKey(key, {"WM_YPos", "WM_Y"})) {
      s.WatermarkY = std::to_string(n);
      return;
    }
    if (isKey(key, {"WM_Color"})) {
      s.WatermarkColor = n;
      return;
    }
  } else {
    // Of the keys above, only the positions also take a fraction. The others, such as a
    // "PageNumber" of 2.5, match nothing further down and stay unset.
    if (isKey(key, {"WM_XPos", "WM_X"})) {
      s.WatermarkX = sixDecimals(value);
      return;
    }
    if (isKey(key, {"WM_YPos", "WM_Y"})) {
      s.WatermarkY = sixDecimals(value);
      return;
    }
  }
  // Keys that take integers and numbers alike; a fraction is cut toward zero.
  if (isKey(key, {"RWD", "WIDTH", "RHT", "HEIGHT", "RSZ", "SIZE"})) {
    // A number outside the int range leaves the sizes and DefaultSize untouched.
    if (!truncated(value, n))
      return;
    // The two tests exclude the opposite side instead of listing their own, so "SIZE" passes both:
    // 640.9 sets width and height to 640, while "WIDTH" sets only the width.
    if (!isKey(key, {"RHT", "HEIGHT"}))
      s.Width = n;
    if (!isKey(key, {"RWD", "WIDTH"}))
      s.Height = n;
    s.DefaultSize = false;
  } else if (isKey(key, {"Margin", "MA"})) {
    if (truncated(value, n))
      s.Margin = n;
  } else if (isKey(key, {"MinimumLineWidth", "LWMIN", "ML"})) {
    s.MinLineWidth = value;
  } else if (isKey(key, {"LineTypeDivisor", "LTD"})) {
    s.LineTypeDivisor = value;
  } else if (isKey(key, {"LineWidthScale", "LWS", "LW"})) {
    s.LineWidthScale = value;
  } else if (isKey(key, {"Brightness"})) {
    s.Brightness = value;
    s.HasBrightnessFlag = true;
  } else if (isKey(key, {"WM_Angle"})) {
    s.WatermarkAngle = value;
  } else if (isKey(key, {"WM_Height"})) {
    s.WatermarkHeight = value;
  }
}

// A limit key ("MaxBlockNesting" ...) with a number: the limit takes it (a negative or
// undefined number leaves it as it is). False for any other key.
bool generalLimit(CParseCommandLine& s, const std::string& key, const Value& v)
{
  OdLimit which{};
  bool found = false;
  // Walks the enumeration by number, which requires its values to run from 0 to kOdLimitCount - 1
  // without gaps. The loop ends at the first matching key.
  for (int i = 0; i < kOdLimitCount && !found; ++i)
    if (equalsNoCase(key, odLimitKey(OdLimit(i)))) {
      which = OdLimit(i);
      found = true;
    }
  // A limit key whose value is not a number also returns false and goes on to the chain for its
  // type.
  if (!found || !v.IsNumber())
    return false;
  const double n = v.GetDouble();
  // Written as a negated comparison so that a NaN is caught too. Returning true tells ReadGeneral
  // that the key is dealt with.
  if (!(n >= 0))
    return true;
  // Capping before the conversion keeps the casts below in range: a nesting of 5e9 becomes 1000000
  // and 2.7 becomes 2. The cap of 1e18 fits in 64 bits.
  const auto count = [n](double most) { return n >= most ? most : std::floor(n); };
  OdLimits& l = s.Limits;
  // There is no default branch, so a new limit needs its own case. Without one its key would be
  // accepted and its number lost.
  switch (which) {
    case OdLimit::kBlockNesting: l.blockNesting = int(count(1e6)); break;
    case OdLimit::kPatternLines: l.patternLines = std::uint64_t(count(1e18)); break;
    case OdLimit::kPrimitives: l.primitives = std::uint64_t(count(1e18)); break;
    case OdLimit::kBitmapPixels: l.bitmapPixels = std::uint64_t(count(1e18)); break;
    case OdLimit::kDecompressedSize: l.decompressedSize = std::uint64_t(count(1e18)); break;
    // Seconds are capped but not rounded down, so 2.5 stays 2.5.
    case OdLimit::kRecoveryTime: l.recoverySeconds = std::min(n, 1e6); break;
  }
  return true;
}

void generalBool(CParseCommandLine& s, const std::string& key, bool value)
{
  if (isKey(key, {"CSV"})) {
    s.CSVOutput = value;
  } else if (isKey(key, {"savedxf"})) {
    s.SaveDxf = value;
  } else if (isKey(key, {"savedwg"})) {
    s.SaveDwg = value;
  } else if (isKey(key, {"OutputList", "OL"})) {
    s.OutputList = value;
  } else if (isKey(key, {"QUIET", "Q"})) {
    s.Quiet = value ? 1 : 0;
  } else if (isKey(key, {"NETWORK"})) {
    s.Network = value;
  } else if (isKey(key, {"EXT", "EXTENTS"})) {
    s.ZoomExtents = value;
  } else if (isKey(key, {"BLACKWHITE", "FORCEBLACK", "BW"})) {
    // false goes back to mode 0, whichever mode was set before.
    s.ColorMode = value ? 1 : 0;
  } else if (isKey(key, {"GRAY", "GREY", "GRAYSCALE", "GREYSCALE"})) {
    // false does nothing here, so a "GRAY": false after "BW": true keeps the black and white mode.
    if (value)
      s.ColorMode = 2;
  } else if (isKey(key, {"HIGHPRECISION", "HIGHRES", "HIRES"})) {
    s.HighPrecision = value;
  } else if (isKey(key, {"StrokeText"})) {
    s.StrokeText = value;
  } else if (isKey(key, {"StrokeAllShx"})) {
    s.StrokeAllShx = value;
    gSvgTolerance = 0.005;
  } else if (isKey(key, {"KeepDgnText"})) {
    s.KeepDgnText = value;
  } else if (isKey(key, {"NOTEXTSCALE"})) {
    s.NoTextScale = value;
  } else if (isKey(key, {"TextOnly"})) {
    s.TextOnly = true;
  } else if (isKey(key, {"POSTFIX"})) {
    s.Postfix = value;
  } else if (isKey(key, {"BATTR", "BLANKATTRIBUTES"})) {
    // true stands for blank values as the empty string does; false asks for none.
    s.BlankAttributes = value ? OdString(L"**EMPTY**") : OdString();
  } else if (isKey(key, {"INVISIBLE_ATTRIBUTES", "ALL_ATTRIBUTES", "ia"})) {
    s.AllAttributes = value;
  } else if (isKey(key, {"CreateBlocks", "Blocks"})) {
    s.CreateBlocks = value;
  } else if (isKey(key, {"HANDLEBASED", "HB"})) {
    if (value)
      s.SetHandleBased(true);
  } else if (isKey(key, {"ListArea", "LA"})) {
    s.SetListArea(value);
  } else if (isKey(key, {"AllLayers"})) {
    s.AllLayers = value;
  } else if (isKey(key, {"BREAKBYLAYER", "BL"})) {
    s.BreakByLayer = value;
  } else if (isKey(key, {"ToolTip"})) {
    s.ToolTip = s.HasToolTipFlag = value;
  } else if (isKey(key, {"CheckClosed"})) {
    s.CheckClosed = true;
  } else if (isKey(key, {"Autotrim", "AU"})) {
    s.AutoTrim = value;
  } else {
    // Reached only when no key above matched. These names can lower a flag as well as raise it, so
    // a false here withdraws an earlier "Deny" code for the same restriction.
    static const struct { const char* key; bool CParseCommandLine::*flag; } kPrevent[] = {
        {"PreventEdit", &CParseCommandLine::PreventEdit},
        {"PreventCopy", &CParseCommandLine::PreventCopy},
        {"PreventPrint", &CParseCommandLine::PreventPrint},
        {"PreventAnnotate", &CParseCommandLine::PreventAnnotate},
        {"PreventAssembly", &CParseCommandLine::PreventAssembly},
        {"PreventHiResPrint", &CParseCommandLine::PreventHiResPrint},
        {"PreventDocOpen", &CParseCommandLine::PreventDocOpen},
        {"PreventDocSecure", &CParseCommandLine::PreventDocSecure},
        {"PreventFillForms", &CParseCommandLine::PreventFillForms},
        {"PreventAccessSupport", &CParseCommandLine::PreventAccessSupport}};
    for (const auto& p : kPrevent) {
      if (equalsNoCase(key, p.key))
        s.*p.flag = value;
    }
  }
}

}  // namespace

// RapidJSON compares member names exactly, so three spellings are tried in turn: as given, all
// lower case and all upper case. "General", "general" and "GENERAL" are found, "gENERAL" is not.
// When object is not a JSON object the iterator is not assigned, so callers may use it only after
// a true result.
bool CParseCommandLine::FindMember(const Value& object, const char* name, Value::ConstMemberIterator& member) const
{
  if (!object.IsObject())
    return false;
  std::string lower = name, upper = name;
  toLower(lower);
  toUpper(upper);
  for (const std::string& candidate : {std::string(name), lower, upper}) {
    member = object.FindMember(candidate.c_str());
    if (member != object.MemberEnd())
      return true;
  }
  member = object.MemberEnd();
  return false;
}

// Hands the members over in document order according to their JSON type, so a later key overwrites
// what an earlier one set. A repeated key is applied again each time it occurs.
void CParseCommandLine::ReadGeneral(const Value& general)
{
  if (!general.IsObject())
    return;
  for (auto m = general.MemberBegin(); m != general.MemberEnd(); ++m) {
    const std::string key = str(m->name);
    const Value& v = m->value;
    // Has to come before the type tests: a limit such as 8589934592 is no 32-bit integer and would
    // end up as an unexpected type below.
    if (generalLimit(*this, key, v))
      continue;
    // "Deny" is the only key that takes a list; arrays under other names are passed over without a
    // message, and so are elements that are not strings.
    if (v.IsArray()) {
      if (!equalsNoCase(key, "Deny"))
        continue;
      for (const Value& element : v.GetArray()) {
        if (element.IsString())
          denyCode(*this, str(element));
      }
    } else if (v.IsString()) {
      generalString(*this, key, v);
    } else if (v.IsInt()) {
      // RapidJSON tells 5 from 5.0: the first is an integer and the second a double. The flag
      // carries that difference on, since both travel as double.
      generalNumber(*this, key, double(v.GetInt()), true);
    } else if (v.IsDouble()) {
      generalNumber(*this, key, v.GetDouble(), false);
    } else if (v.IsBool()) {
      generalBool(*this, key, v.GetBool());
    } else {
      // Left for null, for objects and for integers beyond 32 bits.
      unexpectedType(key);
    }
  }
}

// A text replaces the stored list and does not add to it, so the last of several keys for one list
// wins. An empty array stores an empty text.
void CParseCommandLine::ReadLayers(const Value& layers)
{
  if (!layers.IsObject())
    return;
  for (auto m = layers.MemberBegin(); m != layers.MemberEnd(); ++m) {
    std::string list;
    if (m->value.IsArray()) {
      bool first = true;
      for (const Value& element : m->value.GetArray()) {
        if (!element.IsString())
          continue;
        if (!first)
          list += ';';
        list += str(element);
        // A separate flag is used because the list may still be empty after its first name:
        // ["","B"] has to give ;B and not B.
        first = false;
      }
    } else if (m->value.IsString()) {
      list = str(m->value);
    } else {
      // Numbers, booleans, null and objects leave the stored list as it is.
      continue;
    }
    const std::string name = str(m->name);
    const OdString text(list);
    if (isKey(name, {"LayersOff", "Off"}))
      LayersOff = text;
    else if (isKey(name, {"LayersOn", "On"}))
      LayersOn = text;
    else if (isKey(name, {"PartOff"}))
      PartialOff = text;
    else if (isKey(name, {"PartOn"}))
      PartialOn = text;
    else if (isKey(name, {"RoomLayer", "RL"}))
      RLayers = text;
    else if (isKey(name, {"TextLayer", "TL"}))
      TLayers = text;
  }
}

// A variable is either a plain text, which becomes its value, or an object with "prefix", "value"
// and a number. {"W": {"prefix": "p", "value": "5", "n": 2.5}} fills all the parts of the entry.
void CParseCommandLine::ReadVariables(const Value& variables)
{
  if (!variables.IsObject())
    return;
  for (auto m = variables.MemberBegin(); m != variables.MemberEnd(); ++m) {
    VariableEntry entry;
    entry.name = str(m->name);
    const Value& v = m->value;
    if (v.IsString()) {
      entry.value = str(v);
    } else if (v.IsObject()) {
      for (auto field = v.MemberBegin(); field != v.MemberEnd(); ++field) {
        const std::string fieldName = str(field->name);
        if (field->value.IsString()) {
          if (equalsNoCase(fieldName, "prefix"))
            entry.prefix = str(field->value);
          else if (equalsNoCase(fieldName, "value"))
            entry.value = str(field->value);
        } else if (field->value.IsInt()) {
          // The name of a numeric field is not looked at, so with several numbers in one object
          // the last one stays.
          entry.number = field->value.GetInt();
        } else if (field->value.IsDouble()) {
          entry.number = field->value.GetDouble();
        }
      }
    }
    // Reached for other JSON types too; a null, for instance, stores an entry that carries only
    // its name.
    StoreVariable(entry);
  }
}

// The member names serve only to keep the entries apart; what identifies a block is read from
// inside its object.
void CParseCommandLine::ReadBlocks(const Value& blocks)
{
  if (!blocks.IsObject())
    return;
  for (auto m = blocks.MemberBegin(); m != blocks.MemberEnd(); ++m) {
    if (m->value.IsObject())
      ReadBlock(m->value);
  }
}

// Works in one pass in document order, so "Blockname" has to stand before "Attributes", which are
// skipped while the name is empty. "Handle" has to come first as well if it is to be part of the
// requests, because they are added as soon as the attributes are read.
void CParseCommandLine::ReadBlock(const Value& block)
{
  std::string blockName, handle;
  for (auto m = block.MemberBegin(); m != block.MemberEnd(); ++m) {
    const std::string name = str(m->name);
    const Value& v = m->value;
    if (equalsNoCase(name, "Blockname")) {
      if (v.IsString())
        blockName = str(v);
    } else if (equalsNoCase(name, "Handle")) {
      if (v.IsString())
        handle = str(v);
    } else if (equalsNoCase(name, "Attributes") && !blockName.empty() && v.IsObject()) {
      // Two spellings lead to the same request: {"1": {"tag": "NO", "value": "12"}} and the short
      // {"NO": "12"}.
      for (auto a = v.MemberBegin(); a != v.MemberEnd(); ++a) {
        std::string tag, value;
        if (a->value.IsObject()) {
          for (auto field = a->value.MemberBegin(); field != a->value.MemberEnd(); ++field) {
            if (!field->value.IsString())
              continue;
            if (equalsNoCase(str(field->name), "tag"))
              tag = str(field->value);
            else if (equalsNoCase(str(field->name), "value"))
              value = str(field->value);
          }
        } else if (a->value.IsString()) {
          tag = str(a->name);
          value = str(a->value);
        }
        // Both parts are required, so an attribute with an empty value adds no request.
        if (!tag.empty() && !value.empty())
          BlockRequests.Add(blockName, handle, tag, value);
      }
    }
  }
}

// Turns the stored name or text into settings in stages: load, strip, parse, hand out to the
// section readers. A failure in the first three returns before any setting is touched, so a broken
// document changes nothing.
void CParseCommandLine::ReadJSONFile()
{
  if (JSONFileName.empty())
    return;
  // The first character decides, so inline text must start directly with the bracket; with a blank
  // in front it would be taken for a file name.
  const bool inline_ = JSONFileName[0] == '[' || JSONFileName[0] == '{';
  // Used in the error message, so that inline text is not repeated there in full.
  const std::string source = inline_ ? std::string("inline JSON text") : JSONFileName;
  std::string raw;
  if (inline_) {
    raw = JSONFileName;
  } else {
    const OdString fileName(JSONFileName);
    if (!isFile(toUtf8String(fileName))) {
      printValue("Unable to open JSON parameter file", JSONFileName);
      return;
    }
    readFileToString(fileName, raw);
  }
  std::string text;
  if (getJsonText(raw, text) == 0)
    return;

  std::vector<size_t> origin;
  const std::string stripped = stripJsonText(text, origin);
  std::string collapsed = stripped;
  // Paths may be written with doubled or with quadrupled backslashes, so a collapsed copy is tried
  // first: C:\\\\Data becomes C:\\Data, which JSON reads as C:\Data. The stripped text is kept for
  // the second attempt.
  replaceAll(collapsed, "\\\\", "\\");

  rapidjson::Document document;
  document.Parse(collapsed.c_str(), collapsed.size());
  // A normally written "C:\\Data" collapses to "C:\Data", and \D is not a JSON escape. The first
  // parse then fails and the untouched text is read instead.
  if (document.HasParseError()) {
    // Documents written with the usual doubled backslashes parse as they are.
    rapidjson::Document plain;
    plain.Parse(stripped.c_str(), stripped.size());
    if (plain.HasParseError()) {
      // The error comes from the second parse because origin describes the stripped text, not the
      // shorter collapsed one. The minimum keeps the index on the last entry if the offset lies
      // beyond it.
      const size_t offset = origin[std::min(plain.GetErrorOffset(), origin.size() - 1)];
      printValue("Error in JSON parameter file", source + " at offset " + std::to_string(offset) + ": " +
                                                     rapidjson::GetParseError_En(plain.GetParseError()));
      return;
    }
    // Swapping exchanges the allocators along with the values, so the tree stays valid after plain
    // goes out of scope.
    document.Swap(plain);
  }

  // In the array form the sections are applied in the order written and may occur several times,
  // and unknown names are reported.
  if (document.IsArray()) {
    for (const Value& element : document.GetArray()) {
      if (!element.IsObject())
        continue;
      for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
        const std::string name = str(m->name);
        if (equalsNoCase(name, "General"))
          ReadGeneral(m->value);
        else if (equalsNoCase(name, "Blocks"))
          ReadBlocks(m->value);
        else if (equalsNoCase(name, "Layers"))
          ReadLayers(m->value);
        else if (equalsNoCase(name, "Variables"))
          ReadVariables(m->value);
        else
          unexpectedType(name);
      }
    }
  } else if (document.IsObject()) {
    // In the object form the order is fixed whatever the document says, one section of each kind
    // is read, and other members are passed over. A root that is neither array nor object sets
    // nothing.
    Value::ConstMemberIterator member;
    if (FindMember(document, "General", member))
      ReadGeneral(member->value);
    if (FindMember(document, "Blocks", member))
      ReadBlocks(member->value);
    if (FindMember(document, "Layers", member))
      ReadLayers(member->value);
    if (FindMember(document, "Variables", member))
      ReadVariables(member->value);
  }
}
