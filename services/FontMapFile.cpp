/*
 * Reads the font mapping file into a FontMap and a stroke-font list, answers replacement queries
 * from that map, and carries the list of unresolved fonts from one run to the next. ReadFontMap
 * splits the file into sections and gives map lines to readMapLine; MapFont searches the result.
 * The report works through g_UnmappedFonts: ReadUnmappedFonts adds the old names, addUnmappedFont
 * keeps each name once, and WriteUnmappedFonts replaces the file. Reading must come before
 * writing, or the names of the old report are lost.
 */
#include "FontMapFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iostream>

#include "FileUtils.h"
#include "Log.h"
#include "SFILE.h"
#include "Unicode.h"

std::vector<OdString> g_UnmappedFonts;

namespace {

constexpr const char* kFontMapFileName = "qx_font_map.txt";
constexpr const char* kUnmappedFontsFileName = "qx_unmapped_fonts.txt";
// Report lines longer than this are read as several lines, as the report has always been read.
constexpr int kReportLineMax = 255;

std::string trimBlanks(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The leading decimal number of a text as atof reads it (blanks skipped, 0 when there is none).
double leadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars takes no sign of its own after ours: "+-1" is no number for atof either.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  // from_chars ignores the locale, so the decimal point is a '.' everywhere. It stops at the first
  // character that does not fit, which lets a trailing carriage return or comment pass; a number
  // out of range gives 0.
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (result.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

OdString trimmedWide(const std::string& bytes) {
  OdString text(bytes);
  text.trimLeft();
  text.trimRight();
  return text;
}

// "Arial ==> Helvetica @0.9,1.2" stores Helvetica with scales 0.9 and 1.2 under Arial. With "@0.9"
// both scales are 0.9, with "@,2" they are 1 and 2, and without '@' both stay 1.
void readMapLine(std::string line, FontMap& fontMap) {
  double xScale = 1.0;
  double yScale = 1.0;
  // The scales are cut off first, so the first '@' in the line ends the names and what follows
  // cannot end up in the target font.
  size_t at = line.find('@');
  if (at != std::string::npos) {
    std::string scaleText = line.substr(at + 1);
    line.erase(at);
    std::string xText = scaleText;
    std::string yText;
    size_t comma = scaleText.find(',');
    if (comma != std::string::npos) {
      xText = scaleText.substr(0, comma);
      yText = scaleText.substr(comma + 1);
    }
    if (!xText.empty()) xScale = leadingNumber(xText);
    yScale = yText.empty() ? xScale : leadingNumber(yText);
  }
  size_t arrow = line.find("==>");
  // A line without an arrow, such as a remark, is dropped silently.
  if (arrow == std::string::npos) return;
  OdString source = trimmedWide(line.substr(0, arrow));
  FontMapEntry entry;
  entry.targetFont = trimmedWide(line.substr(arrow + 3));
  entry.xScale = xScale;
  entry.yScale = yScale;
  // The first line naming a source wins.
  fontMap.emplace(std::move(source), std::move(entry));
}

bool findInMap(const FontMap& fontMap, const OdString& name, OdString& alternative, double& xScale,
               double& yScale) {
  // The map orders its keys with regard to case, so find() would miss "ARIAL" for "Arial"; the
  // scan compares every key instead. When keys differ only in case, the first in map order wins.
  for (const auto& [key, entry] : fontMap) {
    if (isDebugMode()) {
      std::cout << "Checking " << toEscapedString(name) << " against " << toEscapedString(key) << "\n";
    }
    if (name.iCompare(key) == 0) {
      // The outputs are written only on a match, which MapFont relies on for its second look-up.
      alternative = entry.targetFont;
      xScale = entry.xScale;
      yScale = entry.yScale;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string fontMapFilePath(const std::string& programDirectory) { return programDirectory + kFontMapFileName; }

std::string unmappedFontsFilePath(const std::string& programDirectory) {
  return programDirectory + kUnmappedFontsFileName;
}

void ReadFontMap(const std::string& programDirectory, FontMap& fontMap, std::vector<OdString>& strokeFonts) {
  std::string path = fontMapFilePath(programDirectory);
  if (!fileExists(path, false)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    printValue("Error Opening Font Mapping File", path);
    return;
  }
  // Lines before the first section header count as map lines.
  bool strokeSection = false;
  std::string raw;
  while (std::getline(in, raw)) {
    std::string line = trimBlanks(raw);
    if (line.empty()) continue;
    // Only the start of the line is compared, so text after the header on the same line is
    // ignored.
    if (startsWithNoCase(line, "[stroke]")) {
      strokeSection = true;
      continue;
    }
    if (startsWithNoCase(line, "[map]")) {
      strokeSection = false;
      continue;
    }
    if (strokeSection) {
      OdString name = trimmedWide(line);
      if (!name.isEmpty()) strokeFonts.push_back(name.makeLower());
    } else {
      readMapLine(std::move(line), fontMap);
    }
  }
  // Reaching the end of the file sets eof and fail but not bad, so only a real read error is
  // reported.
  if (in.bad()) printValue("Error while reading font mapping file", path);
}

bool addUnmappedFont(const OdString& name) {
  // The exact comparison keeps "Arial" and "ARIAL" as two entries, unlike the look-up in MapFont.
  if (std::find(g_UnmappedFonts.begin(), g_UnmappedFonts.end(), name) != g_UnmappedFonts.end()) return false;
  g_UnmappedFonts.push_back(name);
  return true;
}

void ReadUnmappedFonts(const std::string& programDirectory) {
  std::string path = unmappedFontsFilePath(programDirectory);
  if (!fileExists(path, false)) return;
  SFILE file;
  if (file.Open(path.c_str(), 0, 0) != 0) return;
  char buffer[kReportLineMax + 1];
  for (;;) {
    int count = file.ReadLine(buffer, kReportLineMax);
    if (count > 0) {
      // The cap keeps the string within the buffer even if the returned count is larger than the
      // limit.
      OdString name = trimmedWide(std::string(buffer, size_t(std::min(count, kReportLineMax))));
      // The line that stands for an empty report must not become a font name, or the next report
      // would list it as unmapped.
      if (!name.isEmpty() && name != OdString(kNoUnmappedFontsLine)) addUnmappedFont(name);
    } else if (file.AtEnd() || !file.GetStream().good()) {
      // A read without characters ends the loop only at the end of the file or on a failed stream;
      // elsewhere the loop goes on to the next line.
      break;
    }
    if (file.AtEnd()) break;
  }
  file.Close();
}

// Opening with trunc empties the old report at once, even before it is known whether there are
// names to write.
void WriteUnmappedFonts(const std::string& programDirectory) {
  std::string path = unmappedFontsFilePath(programDirectory);
  // Names are written as UTF-8, the form in which ReadUnmappedFonts reads them back.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (g_UnmappedFonts.empty()) {
    if (out.is_open()) out << kNoUnmappedFontsLine << "\n";
    return;
  }
  if (isDebugMode()) {
    std::cout << "\nUnmapped Fonts\n==============\n";
    for (const OdString& name : g_UnmappedFonts) std::cout << "   " << odDefaultEncode(name.wstr()) << "\n";
  }
  // Checked after the debug listing, so the names still reach the console when the report cannot
  // be opened.
  if (!out.is_open()) return;
  for (const OdString& name : g_UnmappedFonts) out << odDefaultEncode(name.wstr()) << "\n";
}

// The name goes first, and the incoming alternative is tried only if the name has no entry.
// Targets are not followed further: with A ==> B and B ==> C, a query for A gives B.
bool MapFont(const FontMap& fontMap, const OdString& name, OdString& alternative, double& xScale, double& yScale) {
  if (findInMap(fontMap, name, alternative, xScale, yScale)) return true;
  if (alternative.isEmpty()) return false;
  // The copy keeps the name being looked up apart from the output that findInMap overwrites.
  OdString other = alternative;
  return findInMap(fontMap, other, alternative, xScale, yScale);
}
