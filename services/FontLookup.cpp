/*
 * Turns a font name into the path of an installed font file by scanning fontconfig's listing.
 * lxGetFontPath first consults the two process-wide containers, one for hits and one for misses,
 * and lists the installed fonts only for a name that is in neither. Neither container is locked
 * here, so callers on several threads must take turns.
 */
#include "FontLookup.h"

#include <algorithm>
#include <iostream>

#include <fontconfig/fontconfig.h>

#include "Log.h"
#include "Unicode.h"

std::map<std::string, std::string> g_FontPathCache;
std::list<std::string> g_MissingFonts;

// A drawing names the family ("Arial"); fontconfig's full names carry the face's style words.
std::string fontFullNameWithoutStyle(std::string name) {
  // Each word cuts the rest of the name too: "Arial Bold Italic" loses " Italic", then " Bold",
  // and leaves "Arial". The match is case-sensitive, and position 0 is spared so that the name is
  // not emptied.
  for (const char* word : {" Italic", " Bold", " Regular", " Condensed"}) {
    size_t at = name.find(word);
    if (at != std::string::npos && at != 0) name.erase(at);
  }
  size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  size_t end = name.find_last_not_of(' ');
  return name.substr(begin, end - begin + 1);
}

namespace {

// Owns the font set, so it is freed on the early return of a match as well as after a full scan.
struct FontListing {
  FcFontSet* fonts = nullptr;
  ~FontListing() {
    if (fonts) FcFontSetDestroy(fonts);
  }
};

// The caller owns the returned set. Null means that fontconfig could not start or list, which
// lxGetFontPath treats like a listing without a match.
FcFontSet* listInstalledFonts() {
  if (!FcInit()) return nullptr;
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return nullptr;
  // An interval of 0 turns off fontconfig's automatic check for changed font directories.
  FcConfigSetRescanInterval(config, 0);
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* properties =
      FcObjectSetBuild(FC_FILE, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_LANG, static_cast<char*>(nullptr));
  FcFontSet* fonts = (pattern && properties) ? FcFontList(config, pattern, properties) : nullptr;
  if (properties) FcObjectSetDestroy(properties);
  if (pattern) FcPatternDestroy(pattern);
  return fonts;
}

}  // namespace

int lxGetFontPath(const std::string& fontName, std::string& fontFile) {
  auto cached = g_FontPathCache.find(fontName);
  if (cached != g_FontPathCache.end()) {
    fontFile = cached->second;
    return 1;
  }
  // A miss is final for the process: a font installed later is not found under a name already
  // recorded here.
  if (std::find(g_MissingFonts.begin(), g_MissingFonts.end(), fontName) != g_MissingFonts.end()) {
    fontFile.clear();
    return 0;
  }
  if (isDebugMode()) std::cout << "lxGetFontPath : " << fontName << "\n";

  fontFile.clear();
  FontListing listing;
  listing.fonts = listInstalledFonts();
  if (listing.fonts) {
    for (int i = 0; i < listing.fonts->nfont; ++i) {
      FcPattern* font = listing.fonts->fonts[i];
      FcChar8* fullName = nullptr;
      if (FcPatternGetString(font, FC_FULLNAME, 0, &fullName) != FcResultMatch || !fullName) continue;
      // Style words are removed from the installed name only, so fontName has to arrive without
      // them to match.
      if (!equalsNoCase(fontFullNameWithoutStyle(reinterpret_cast<const char*>(fullName)), fontName)) continue;
      FcChar8* file = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      // The string belongs to the font set, so it is copied before the listing is destroyed on
      // return.
      fontFile = reinterpret_cast<const char*>(file);
      std::cout << "Found Filename: " << fontFile << "\n";
      g_FontPathCache.emplace(fontName, fontFile);
      return 1;
    }
  }
  std::cout << "Missing Font: " << fontName << "\n";
  g_MissingFonts.push_back(fontName);
  return 0;
}
