// The default font by the drawing's code page, and the DGN pen table reader.
#include "ConversionJob.h"

#include <fstream>
#include <iostream>

#include <libfccp/csv.h>

#include "FileUtils.h"
#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

// Chooses a text font and a big font from the drawing's code page, and separately reads a DGN pen
// table. The code page number indexes both tables below; a font map file, if there is one,
// overrides the built-in font, and values already set by the user are mostly left alone. The pen
// table reader walks the file line by line, remembering the open section. Apart from its printed
// output, its one effect is to switch the job to monochrome.
const char* const kCodePageNames[46] = {
    "CP_UNDEFINED", "CP_ASCII",     "CP_8859_1",    "CP_8859_2",    "CP_8859_3",    "CP_8859_4",
    "CP_8859_5",    "CP_8859_6",    "CP_8859_7",    "CP_8859_8",    "CP_8859_9",    "CP_DOS437",
    "CP_DOS850",    "CP_DOS852",    "CP_DOS855",    "CP_DOS857",    "CP_DOS860",    "CP_DOS861",
    "CP_DOS863",    "CP_DOS864",    "CP_DOS865",    "CP_DOS869",    "CP_DOS932",    "CP_MACINTOSH",
    "CP_BIG5",      "CP_KSC5601",   "CP_JOHAB",     "CP_DOS866",    "CP_ANSI_1250", "CP_ANSI_1251",
    "CP_ANSI_1252", "CP_GB2312",    "CP_ANSI_1253", "CP_ANSI_1254", "CP_ANSI_1255", "CP_ANSI_1256",
    "CP_ANSI_1257", "CP_ANSI_874",  "CP_ANSI_932",  "CP_ANSI_936",  "CP_ANSI_949",  "CP_ANSI_950",
    "CP_ANSI_1361", "CP_ANSI_1200", "CP_ANSI_1258", "CP_UTF_8"};

// Runs parallel to kCodePageNames although the rows wrap differently: index 34 is CP_ANSI_1255 and
// "david", index 22 is CP_DOS932 and "ms gothic". An entry added to one table needs its partner at
// the same index in the other.
const char* const kCodePageFonts[46] = {
    "",              "arial",         "arial",         "arial",         "arial",
    "arial",         "arial",         "arial",         "arial",         "arial",
    "arial",         "arial",         "arial",         "arial",         "arial unicode",
    "arial",         "arial unicode", "arial unicode", "arial unicode", "simplified arabic",
    "arial unicode", "arial unicode", "ms gothic",     "arial",         "simsun",
    "nanum gothic",  "batang",        "arial unicode", "arial unicode", "arial unicode",
    "arial",         "simsun",        "arial unicode", "arial unicode", "david",
    "arabic",        "arial unicode", "norasi",        "ms gothic",     "simsun",
    "batang",        "batang",        "batang",        "arial",         "calibri",
    "arial"};

namespace {

// A relative name, so the map is looked for in the current directory.
const char kCodePageMapFile[] = "qx_codepage_map.csv";

// Needed because the map reader treats quotes as ordinary characters and leaves them in the
// fields. Every quote goes, not just the outer pair.
void removeQuotes(std::string& text)
{
  std::string kept;
  for (char c : text)
    if (c != '"')
      kept += c;
  text.swap(kept);
}

// The font the map names for a code page; false when the map has no row for it. A map the
// reader refuses is reported and treated as absent.
bool fontFromMap(const std::string& codePageName, std::string& font)
{
  try {
    io::CSVReader<2, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>> reader(kCodePageMapFile);
    // The two columns may stand in any order among others; a header lacking one of them raises an
    // error, which ends in the handler below.
    reader.read_header(io::ignore_extra_column, "codepage", "font");
    std::string codePage, rowFont;
    while (reader.read_row(codePage, rowFont)) {
      removeQuotes(codePage);
      removeQuotes(rowFont);
      // The first matching row wins and the rest of the map is not read.
      if (equalsNoCase(codePage, codePageName)) {
        font = rowFont;
        return true;
      }
    }
  } catch (const std::exception& error) {
    printValue("Error reading code page font map qx_codepage_map.csv, using the built-in fonts", error.what());
  }
  return false;
}

}  // namespace

void CConversionJob::PickDefaultFontForCodePage()
{
  if (g_Database.isNull())
    return;
  const int codePage = int(g_Database->getDWGCODEPAGE());
  // Guards the table lookups below, and also turns away 0, the undefined code page, which has no
  // font.
  if (codePage < 1 || codePage > 45)
    return;
  // The comparison ignores case, so the "ARIAL" set by the constructor counts as not chosen. Any
  // other font name is kept.
  if (OdString(m_defaultFont).iCompare(L"Arial") == 0 || m_defaultFont.isEmpty()) {
    traceValue("CodePage", kCodePageNames[codePage]);
    std::string font = kCodePageFonts[codePage];
    if (fileExists(kCodePageMapFile, false)) {
      std::string mapped;
      if (fontFromMap(kCodePageNames[codePage], mapped))
        font = mapped;
    }
    SetDefaultFont(OdString(font));
  }
  // Independent of the text font: a job with its own default font can still get a big font here.
  if (g_DefaultBigFont.isEmpty()) {
    // The numbers are indexes into kCodePageNames, for example 39 for CP_ANSI_936 and 41 for
    // CP_ANSI_950.
    switch (codePage) {
      case 22: g_DefaultBigFont = L"bigfont.shx"; break;
      case 39: g_DefaultBigFont = L"hztxt.shx"; break;
      case 40: g_DefaultBigFont = L"hgtxt.shx"; break;
      case 41: g_DefaultBigFont = L"china.shx"; break;
      default: break;
    }
  }
}

namespace {

// Runs of three blanks, then of two, become one blank.
std::string reduceBlanks(std::string text)
{
  // Four blanks become two in this pass and one in the next.
  replaceAll(text, "   ", " ");
  replaceAll(text, "  ", " ");
  return text;
}

// For "  ab " the first kept position is 2 and the last 3, giving a length of 2. A text of blanks
// alone gives an empty string.
std::string trimBlanks(const std::string& text)
{
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Empty pieces are kept, so the result has one piece more than there are separators: "a=b=c" gives
// 3 and an empty text gives 1. The piece counts tested by the pen table reader rely on this.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos)
      break;
    start = at + 1;
  }
  return pieces;
}

}  // namespace

void CConversionJob::ImportDGNPenTable(const std::string& fileName)
{
  printMessage("ImportDGNPenTable");
  printValue("ImportDGNPenTable", fileName);
  if (!fileExists(fileName, false))
    return;
  std::ifstream in(fileName, std::ios::binary);
  enum Section { kNone, kGlobal, kStrings, kColorMap, kWeightMap, kPenMap } section = kNone;
  const bool debug = isDebugMode();
  int counted = 0;
  std::string line;
  while (std::getline(in, line)) {
    line = trimBlanks(line);
    if (line.empty())
      continue;
    // The upper-case copy serves the section markers only; keys and values are taken from the line
    // as written.
    std::string upper = line;
    for (char& c : upper)
      c = char(std::toupper(static_cast<unsigned char>(c)));
    const char* title = nullptr;
    if (upper == "BEGIN_GLOBAL") {
      section = kGlobal;
      continue;
    } else if (upper == "BEGIN_STRINGS") {
      section = kStrings;
      title = "Strings";
    } else if (upper == "BEGIN NEW") {
      section = kColorMap;
      title = "New Map";
    } else if (upper == "BEGIN_WEIGHTMAP") {
      section = kWeightMap;
      title = "Weight Map";
    } else if (upper == "BEGIN_PENMAP") {
      section = kPenMap;
      // Any end marker closes whichever section is open; the names are not paired.
      title = "Pen Map";
    } else if (upper == "END_GLOBAL" || upper == "END_STRINGS" || upper == "END" || upper == "END_WEIGHTMAP" ||
               upper == "END_PENMAP") {
      section = kNone;
      continue;
    }
    // A heading line ends here, so it is never parsed as an entry of the section it opens.
    if (title) {
      if (debug)
        std::cout << "\n" << title << "\n\n";
      continue;
    }
    switch (section) {
      case kStrings:
      case kColorMap: {
        std::vector<std::string> pieces = splitAt(reduceBlanks(line), '=');
        // Lines without exactly one equals sign are passed over.
        if (pieces.size() != 2)
          break;
        const std::string key = trimBlanks(pieces[0]), value = trimBlanks(pieces[1]);
        if (debug)
          std::cout << key << " " << value << "\n";
        // Counts the two entries of a map that sends all input colours to 0: "IN_COLOR = 0-255"
        // and "OUT_COLOR = 0".
        if (section == kColorMap && ((equalsNoCase(key, "IN_COLOR") && equalsNoCase(value, "0-255")) ||
                                     (equalsNoCase(key, "OUT_COLOR") && equalsNoCase(value, "0"))))
          ++counted;
        break;
      }
      case kWeightMap: {
        std::vector<std::string> pieces = splitAt(reduceBlanks(line), ' ');
        if (pieces.size() == 4 && debug)
          std::cout << pieces[0] << " " << pieces[3] << "\n";
        break;
      }
      case kPenMap: {
        // Only the first equals sign separates the pen number from its values.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
          break;
        const std::string key = trimBlanks(line.substr(0, equals));
        // Trimming before the split avoids an empty first piece, which would shift the colour
        // positions 2 to 4 used below.
        std::vector<std::string> pieces = splitAt(reduceBlanks(trimBlanks(line.substr(equals + 1))), ' ');
        if (!debug)
          break;
        if (pieces.size() == 10)
          std::cout << "Pen #" << key << "   red: " << pieces[2] << " green: " << pieces[3] << " blue: " << pieces[4]
                    << "\n";
        else
          for (const std::string& piece : pieces)
            std::cout << piece << "\n";
        break;
      }
      default:
        break;
    }
  }
  // The count runs over the whole file, so exactly two matching lines are needed; one such line
  // alone changes nothing.
  if (counted == 2)
    EnableMonochrome();
}
