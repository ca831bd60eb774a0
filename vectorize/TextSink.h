// Text in the geometry sink: font choice per text style (cached for the run), control-code
// conversion, and the text record handed to the translator.
#pragma once

#include <map>

#include "OdGiTextStyle.h"
#include "OdString.h"

struct FontChoiceRecord {
  OdString styleName;
  OdString fontFile;
  OdString typeface;
  OdString bigFontFile;
  unsigned char trueType = 0;
  unsigned char stroke = 0;
};

// Style name (or font file) -> the font decided for it; never cleared during the run.
extern std::map<OdString, FontChoiceRecord> g_FontChoiceCache;
extern FontChoiceRecord g_LastFontChoice;
extern OdString g_LastFontChoiceKey;
extern unsigned char g_LastFontChoiceValid;

// Rewrites the drawing's %% codes and escapes; always 0. underline: the text held %%U.
int ConvertTextControlCodes(OdString& text, unsigned char& underline);
// The file name of a font path without directory and extension, "\u" escaped.
std::string FontFaceName(const OdString& path);
// 1 when the style's font is TrueType.
int ClassifyFontFile(const OdGiTextStyle& style, OdString& fontFile, OdString& shxFile, OdString& bigFontFile);
void ChooseFont(const OdGiTextStyle& style, FontChoiceRecord& choice, unsigned char& strokeFlag);
int FindCachedFontChoice(const OdString& name, FontChoiceRecord& choice);
// The style's name cut before a "#" that is not its first character.
OdString StyleNameOf(const OdGiTextStyle& style);
