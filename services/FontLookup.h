// The file of an installed font, found through fontconfig by the font's full name.
#pragma once

#include <list>
#include <map>
#include <string>

// Every answer is kept for the whole process, so each distinct name costs one font listing.
extern std::map<std::string, std::string> g_FontPathCache;
extern std::list<std::string> g_MissingFonts;

// 1 and the file's path when an installed font's full name, without its style words
// (" Italic", " Bold", " Regular", " Condensed"), equals the name ignoring case; else 0 and an
// empty path. The first match in fontconfig's listing order wins.
int lxGetFontPath(const std::string& fontName, std::string& fontFile);

// A full name as the look-up compares it: cut before the first " Italic", then " Bold",
// " Regular" and " Condensed" (none of them at the very start), blanks trimmed.
std::string fontFullNameWithoutStyle(std::string fullName);
