// The font mapping file and the unmapped-font report, both kept in the program's directory.
//
// The mapping file replaces fonts named in drawings by other fonts with a horizontal and a
// vertical scale ("[map]" lines "source ==> target @x,y") and names the fonts whose text is
// always drawn as strokes ("[stroke]" lines). The report collects the fonts that conversions
// could not resolve; the translator reads it when it is built and rewrites it when it goes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "OdString.h"
#include "SharedRecords.h"

// Source font name (as the mapping file writes it) to its replacement; case-sensitive keys.
using FontMap = std::map<OdString, FontMapEntry>;

// Font names the conversions failed to resolve, in order of first appearance, each once.
extern std::vector<OdString> g_UnmappedFonts;

// The line the report holds when every font was resolved.
inline constexpr const char* kNoUnmappedFontsLine = "No unmapped fonts in CAD file";

// programDirectory ends in '/', or is empty for the working directory.
std::string fontMapFilePath(const std::string& programDirectory);
std::string unmappedFontsFilePath(const std::string& programDirectory);

// Fills the map and the stroke-font list (lower-case names, file order) from the mapping file.
// A missing file is normal and silent; what was read before a read error stays.
void ReadFontMap(const std::string& programDirectory, FontMap& fontMap, std::vector<OdString>& strokeFonts);
// Appends the names of an existing report to g_UnmappedFonts.
void ReadUnmappedFonts(const std::string& programDirectory);
// Rewrites the report from g_UnmappedFonts (UTF-8, one name a line).
void WriteUnmappedFonts(const std::string& programDirectory);
// Adds a name unless g_UnmappedFonts holds it already (exact comparison); true when added.
bool addUnmappedFont(const OdString& name);

// The first key equal to the name ignoring case gives its target (into alternative) and its
// scales; without one, a non-empty alternative is looked up the same way. False leaves every
// output as it was.
bool MapFont(const FontMap& fontMap, const OdString& name, OdString& alternative, double& xScale, double& yScale);
