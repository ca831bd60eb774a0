/*
 * Turns a text from the kit into a TextDrawRecord for the current translator, or passes it to
 * strokeText to be drawn as lines. textProc first settles the font: from the cache by style name
 * or typeface, else from the style's own files if the translator maps the typeface, else through
 * ChooseFont. Several checks along the way divert the text to strokeText and return. What remains
 * gets its font face, then its geometry in the output plane, then its control codes converted,
 * before DrawText.
 */
#include "TextSink.h"

#include <cctype>
#include <cmath>
#include <string>

#include "FileUtils.h"
#include "FontLookup.h"
#include "FontMapFile.h"
#include "FormatCodes.h"
#include "GeometrySink.h"
#include "HostServices.h"
#include "JobGlobals.h"
#include "JobTables.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "PenSetters.h"
#include "SpaceExtents.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "ViewState.h"

// textProc fills this, keyed by style name or, for a style without one, by font file.
// FindCachedFontChoice walks the entries instead of calling find(), because it must match names
// without regard to case.
std::map<OdString, FontChoiceRecord> g_FontChoiceCache;
// This copy, its key and its flag belong together and are set together on a hit in the map. They
// save the walk when successive texts share a style.
FontChoiceRecord g_LastFontChoice;
OdString g_LastFontChoiceKey;
unsigned char g_LastFontChoiceValid = 0;

namespace {

constexpr double kRadToDeg = 57.29578;

OdString lower(OdString s) { return s.makeLower(); }

bool endsWithNoCase(const OdString& s, const wchar_t* tail) {
  OdString t(tail);
  return s.getLength() >= t.getLength() && s.right(t.getLength()).iCompare(t) == 0;
}

std::string narrow(const OdString& s) { return escapeUnicode(s, OdString(L"\\u")); }

OdString fileNameOf(const OdString& path) {
  int cut = -1;
  for (int i = 0; i < path.getLength(); ++i)
    if (path.getAt(i) == L'/' || path.getAt(i) == L'\\') cut = i;
  return path.mid(cut + 1);
}

// The file name without directory and extension.
OdString stemOf(const OdString& path) {
  OdString name = fileNameOf(path);
  int dot = name.reverseFind(L'.');
  // A dot in first place does not count, so ".shx" stays whole instead of becoming empty.
  return dot > 0 ? name.left(dot) : name;
}

OdString findFontFile(const OdString& name) {
  return g_Services.findFile(name, g_Database.get(), OdDbHostAppServices::kDefault);
}

void addUnmapped(const OdString& name) { addUnmappedFont(name); }

}  // namespace

OdString StyleNameOf(const OdGiTextStyle& style) {
  OdString name = style.styleName();
  // "Notes#2" gives "Notes". A name that starts with "#" is kept, so the cut never produces an
  // empty name.
  int hash = name.find(L'#');
  if (hash > 0) name = name.left(hash);
  return name;
}

std::string FontFaceName(const OdString& path) {
  OdString name = fileNameOf(path);
  int dot = name.reverseFind(L'.');
  // A path without an extension is returned whole.
  if (dot < 0) return narrow(path);
  return narrow(name.left(dot));
}

// Rewrites the text in place, and the order of the replacements matters, since each one sees the
// result of those before it. The return value is 0 on every path; underline is the real second
// result.
int ConvertTextControlCodes(OdString& text, unsigned char& underline) {
  g_PathClosed = 0;
  underline = 0;
  text.replace(OdString(L"("), OdString(L"\\("));
  text.replace(OdString(L")"), OdString(L"\\)"));
  text.replace(OdString(L"\\U+2205"), OdString(L"\u00D8"));
  text.replace(OdString(L"%%O"), OdString());
  text.replace(OdString(L"%%o"), OdString());
  // Must be read before the next two lines remove the codes.
  if (text.find(L"%%U") >= 0 || text.find(L"%%u") >= 0) underline = 1;
  text.replace(OdString(L"%%U"), OdString());
  text.replace(OdString(L"%%u"), OdString());
  // Comes before the search for numeric codes, which would otherwise take the first two signs of
  // "%%%" for the start of a code: "50%%%" is "50%" by then.
  text.replace(OdString(L"%%%"), OdString(L"%"));
  text.replace(OdString(L"%%c"), OdString(L"\u00D8"));
  text.replace(OdString(L"%%C"), OdString(L"\u00D8"));
  text.replace(OdString(L"%%p"), OdString(L"\u00B1"));
  text.replace(OdString(L"%%P"), OdString(L"\u00B1"));
  text.replace(OdString(L"%%d"), OdString(L"\u00B0"));
  text.replace(OdString(L"%%D"), OdString(L"\u00B0"));
  text.replace(OdString(L"|a"), OdString(L"|>"));
  text.replace(OdString(L"|e"), OdString(L"|>"));

  int at = text.find(L"%%", 0);
  while (at >= 0) {
    if (text.getLength() - (at + 2) < 3) return 0;  // too short to hold a code: stop here
    const wchar_t a = text.getAt(at + 2), b = text.getAt(at + 3), c = text.getAt(at + 4);
    if (std::iswdigit(a) && std::iswdigit(b) && std::iswdigit(c)) {
      int code = (a - L'0') * 100 + (b - L'0') * 10 + (c - L'0');
      // "%%065" gives 0 + 60 + 5 = 65, the letter A, at every place where it occurs. "%%000" is
      // left alone, since character 0 would end the string.
      if (code != 0) {
        OdString pattern = text.mid(at, 5);
        OdString ch;
        ch += wchar_t(code);
        text.replace(pattern, ch);
      }
    }
    // One step past the old position is right in both cases: a replaced code is now a single
    // character, so in "%%065%%066" the second code starts at 1, and an untouched "%%" is not
    // found again.
    at = text.find(L"%%", at + 1);
  }

  // Strips leading prefixes of a comma, digits and a semicolon, one per round: ",12;,3;Text"
  // becomes "Text". Without at least one digit, as in ",;", the text is kept.
  for (;;) {
    if (text.isEmpty() || text.getAt(0) != L',') break;
    int semi = text.find(L';');
    if (semi < 2) break;
    bool digits = true;
    for (int i = 1; i < semi; ++i)
      if (!std::iswdigit(text.getAt(i))) digits = false;
    if (!digits) break;
    text = text.mid(semi + 1);
  }
  return 0;
}

// fontFile is both input and output, and 1 means TrueType. "txt.shx" moves to shxFile and leaves
// fontFile empty; "arial.ttf" stays and gives 1. With four characters or fewer the names come from
// the style's paths instead. A longer name with another ending stays in fontFile, with result 0.
int ClassifyFontFile(const OdGiTextStyle& style, OdString& fontFile, OdString& shxFile, OdString& bigFontFile) {
  int result = 0;
  OdDbDatabase* db = g_Database.get();
  if (fontFile.getLength() > 4) {
    if (endsWithNoCase(fontFile, L".shx")) {
      shxFile = fontFile;
      bigFontFile = style.getBigFontFilePath(db);
      // Unlike the standard string's empty(), this one clears the string.
      fontFile.empty();
    } else if (endsWithNoCase(fontFile, L".ttf")) {
      result = 1;
    }
  } else {
    shxFile = style.getFontFilePath(db);
    bigFontFile = style.getBigFontFilePath(db);
    if (lower(shxFile).find(L".ttf") > 0) {
      fontFile = shxFile;
      shxFile.empty();
      result = 1;
    }
  }
  if (isDebugMode()) {
    printValue("SHX Font: ", shxFile);
    printValue("TTF Font: ", fontFile);
  }
  return result;
}

// Fills choice from the style when neither the cache nor the font map settled it. strokeFlag is
// only ever cleared here, when an SHX file or its big font is missing. textProc passes the global
// g_StrokeTextWithFont, so the change outlasts this text.
void ChooseFont(const OdGiTextStyle& style, FontChoiceRecord& choice, unsigned char& strokeFlag) {
  TRANS_BASE2* t = g_CurrentTranslator;
  const OdString styleName = StyleNameOf(style);
  OdString typeface = style.ttfDecriptor().typeface();
  // "Arial (Hebrew)" is reduced to "Arial".
  int hebrew = lower(typeface).find(L" (hebrew)");
  if (hebrew > 0) typeface = typeface.left(hebrew);
  OdString fontFile = style.ttfDecriptor().fileName();
  OdString shxFile, bigFontFile;
  int tt = ClassifyFontFile(style, fontFile, shxFile, bigFontFile);

  OdString chosen;
  unsigned char trueType = 0;
  if (!style.isShxFont() || tt == 1) {
    chosen = fontFile;
    trueType = 1;
    if (isDebugMode()) printMessage("TTF Font");
  } else {
    if (bigFontFile.isEmpty()) bigFontFile = style.bigFontFileName();
    if (!shxFile.isEmpty()) {
      OdString foundShx = findFontFile(shxFile);
      OdString foundBig = bigFontFile.isEmpty() ? OdString() : findFontFile(bigFontFile);
      const OdString defaultFont = t ? OdString(t->GetDefaultFont()) : OdString();
      // An SHX font is used only when its file and, if one is named, its big font are both found.
      // Failing either, the translator's default font takes over as TrueType and the missing name
      // is noted.
      if (foundShx.isEmpty()) {
        printValue("Cannot find SHX File, Using Default TrueType Font instead", shxFile);
        strokeFlag = 0;
        chosen = defaultFont;
        addUnmapped(shxFile);
        trueType = 1;
      } else if (!bigFontFile.isEmpty() && foundBig.isEmpty()) {
        printValue("Cannot find SHX Big Font File, Using Default TrueType Font instead", bigFontFile);
        strokeFlag = 0;
        chosen = defaultFont;
        addUnmapped(bigFontFile);
        trueType = 1;
      } else {
        chosen = shxFile;
        bigFontFile = foundBig;
        trueType = 0;
        if (isDebugMode()) printMessage("SHX Font");
      }
    }
  }
  if (typeface.isEmpty()) {
    OdString styleFont;
    if (chosen.iCompare(L"CHAR_FAST_FONT") == 0) {
      typeface = L"Char_Fast_Font";
    } else if (!t || !t->FindTextStyleFont(styleName, styleFont)) {
      // Reached only if the translator knows no font for the style; otherwise the typeface stays
      // empty. "fonts/romans.shx" gives "romans".
      if (!chosen.isEmpty()) typeface = stemOf(chosen);
      else if (t) typeface = stemOf(OdString(t->GetDefaultFont()));
    }
  }
  if (chosen.iCompare(L"arial narrow") == 0 && typeface.isEmpty()) typeface = chosen;

  choice.styleName = styleName;
  // No file is known, so the typeface stands in for it, and the choice counts as TrueType that is
  // not stroked.
  if (chosen.isEmpty()) {
    choice.fontFile = typeface;
    choice.typeface = typeface;
    choice.bigFontFile.empty();
    choice.trueType = 1;
    choice.stroke = 0;
  } else {
    choice.fontFile = chosen;
    choice.typeface = typeface;
    choice.bigFontFile = bigFontFile;
    choice.trueType = trueType;
    // The translator's list of stroke fonts overrides the kind of font. Otherwise SHX gives 1 and
    // TrueType 0.
    choice.stroke = (t && t->IsStrokeFont(chosen)) ? 1 : (trueType ? 0 : 1);
  }
}

// On 1 the choice is filled; on 0 it is untouched, so textProc can call this twice in a row with
// different names.
int FindCachedFontChoice(const OdString& name, FontChoiceRecord& choice) {
  if (name.isEmpty()) return 0;
  if (isDebugMode()) printValue("Checking FontFace: ", name);
  if (!g_FontChoiceCache.empty() && g_LastFontChoiceValid && g_LastFontChoiceKey.iCompare(name) == 0) {
    choice = g_LastFontChoice;
    if (isDebugMode()) printMessage("    FontFace same as last time");
    return 1;
  }
  for (const auto& [key, value] : g_FontChoiceCache) {
    if (key.iCompare(name) != 0) continue;
    choice = value;
    g_LastFontChoice = value;
    g_LastFontChoiceKey = key;
    g_LastFontChoiceValid = 1;
    if (isDebugMode()) printMessage("    FontFace in Main FontMap");
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A style for having the kit stroke a text with another SHX font (forms A and B).
OdGiTextStyle strokeStyle(const OdGiTextStyle& from, const OdString& fontFile, OdString bigFont, bool keepBigDir) {
  OdGiTextStyle s = from;
  bigFont.makeLower();
  // "gbcbig" becomes "gbcbig.shx", while names of four characters or fewer are taken as they are.
  if (bigFont.getLength() > 4 && !endsWithNoCase(bigFont, L".shx") && !endsWithNoCase(bigFont, L".ttf") &&
      !endsWithNoCase(bigFont, L".ttc"))
    bigFont += L".shx";
  if (!keepBigDir && bigFont.reverseFind(L'.') >= 0) bigFont = fileNameOf(bigFont);
  s.ttfDecriptor() = OdTtfDescriptor();
  s.setFileName(fontFile);
  s.setBigFontFileName(bigFont);
  if (keepBigDir) s.setCodePage(OdCodePageId(39));
  else if (g_Database) s.setCodePage(g_Database->getDWGCODEPAGE());
  // The copy still points at the fonts loaded for the original style. They are dropped so that
  // loadStyleRec loads from the names and code page set above, which is why it must come last.
  s.setFont(nullptr);
  s.setBigFont(nullptr);
  s.loadStyleRec(g_Database.get());
  if (isDebugMode()) {
    printValue("*** Text FileName: ", s.getFontFilePath(g_Database.get()));
    printValue("*** Text BigFileName: ", s.bigFontFileName());
    printValue("*** Use BigFont: ", s.getBigFont() ? "true" : "false");
  }
  return s;
}

bool isFormat(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

void OdGiConveyorGeometryDumper::textProc(const OdGePoint3d& position, const OdGeVector3d& direction,
                                          const OdGeVector3d& upVector, const wchar_t* msg, std::int32_t numChars,
                                          bool raw, const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  TRANS_BASE2* t = g_CurrentTranslator;
  if (!msg || !textStyle) return;
  OdString whole(msg);
  OdString trimmed = whole;
  trimmed.trimLeft();
  trimmed.trimRight();
  if (numChars == 0 || trimmed.isEmpty()) {
    if (isDebugMode()) printMessage("Empty text string");
    return;
  }
  if (isDebugMode()) {
    printMessage("------------------- textProc ---------------------");
    printValue("Content: ", trimmed.toUtf8() + "    " + g_ObjectHandleText);
  }
  const OdGiTextStyle& style = *textStyle;
  TextDrawRecord record;
  double oblique = style.obliquingAngle() * kRadToDeg;
  const OdString styleName = StyleNameOf(style);
  const OdString styleTypeface = style.ttfDecriptor().typeface();

  FontChoiceRecord choice;
  bool hit = FindCachedFontChoice(styleName, choice) || FindCachedFontChoice(styleTypeface, choice);
  bool trueType = hit ? choice.trueType != 0 : !style.isShxFont();
  if (isDebugMode()) {
    printMessage(std::string(41, '-').c_str());
    if (hit) {
      printValue("Font Name:  ", choice.fontFile);
      printValue("Style Name:  ", choice.styleName);
      printValue("BigFont Name:  ", choice.bigFontFile);
      printValue("isTtfFont?: ", choice.trueType ? "true" : "false");
    } else {
      printValue("FontFilePath:  ", style.getFontFilePath(g_Database.get()));
      printValue("BigFontFilePath:  ", style.getBigFontFilePath(g_Database.get()));
      printValue("BigFontFileName:  ", style.bigFontFileName());
      printValue("isShxFont?: ", style.isShxFont() ? "true" : "false");
      printValue("isTtfFont?: ", style.isTtfFont() ? "true" : "false");
    }
    printMessage(std::string(41, '-').c_str());
  }
  if (!gLineWeightText) g_LineWidth = 0.0;
  g_LineWidthFixed = 0;

  unsigned char listed = 1;
  if (equalsNoCase(g_ObjectDxfName, "ATTRIB")) {
    OdString tag = t ? t->GetAttributeTag() : OdString();
    tag.makeUpper();
    // The names in the list are upper case, hence the conversion before the lookup. Texts that are
    // not attributes always count as listed.
    listed = g_AttributeNames.contains(tag) ? 1 : 0;
  }
  record.attributeListed = listed;

  if (!hit) {
    OdString alternative;
    double xs = 1.0, ys = 1.0;
    bool mapped = t && t->MapFont(styleTypeface, alternative, xs, ys);
    if (mapped && isDebugMode()) {
      printValue("Mapped Font   -  typeface : ", styleTypeface);
      printValue("    fontFileName : ", alternative);
    }
    record.yScale = ys;
    OdString shxFile, bigFile;
    if (mapped) {
      OdString fontFile;
      // fontFile is empty on purpose: ClassifyFontFile then takes the names from the style's own
      // paths.
      int tt = ClassifyFontFile(style, fontFile, shxFile, bigFile);
      trueType = tt == 1;
      choice.fontFile = trueType ? fontFile : shxFile;
      choice.bigFontFile = trueType ? OdString() : bigFile;
      choice.typeface = styleTypeface;
      choice.styleName = styleName;
      choice.trueType = trueType ? 1 : 0;
      choice.stroke = trueType ? 0 : 1;
    } else {
      ChooseFont(style, choice, g_StrokeTextWithFont);
      shxFile = choice.fontFile;
      bigFile = choice.bigFontFile;
      trueType = choice.trueType != 0;
    }
    if (!trueType) {
      if (lower(shxFile).find(L".shx") > 1 && g_StrokeAllShx) {
        strokeText(position, direction, upVector, msg, numChars, raw, textStyle, extrusion);
        return;
      }
      // Both stroke branches return before the choice is cached, so later texts of such a style
      // settle their font again and can be stroked too. A cached style skips them.
      if ((g_StrokeTextWithFont || (g_ImportedFromDgn && !g_KeepDgnText)) && !g_HasRoomLayers) {
        OdString font = g_StrokeFontFile.isEmpty() ? shxFile : g_StrokeFontFile;
        OdGiTextStyle s = strokeStyle(style, font, choice.bigFontFile, false);
        strokeText(position, direction, upVector, msg, numChars, raw, &s, extrusion);
        return;
      }
    }
    const OdString key = !choice.styleName.isEmpty() ? choice.styleName : choice.fontFile;
    if (!key.isEmpty()) {
      g_FontChoiceCache.emplace(key, choice);
      FontChoiceRecord again;
      // Called for its side effect: the new entry becomes the last choice, which the next text
      // finds without a walk.
      FindCachedFontChoice(key, again);
    }
  }

  // Stays empty for a TrueType choice, so the tests on the file name below concern SHX fonts.
  OdString fontFile;
  if (!trueType) {
    fontFile = choice.fontFile;
    const OdString big = choice.bigFontFile;
    bool wide = false;
    for (int i = 0; i < whole.getLength(); ++i)
      if (unsigned(whole.getAt(i)) > 255) wide = true;
    // A big font alone does not force stroking. It takes a character above 255 or a missing main
    // font; a plain Latin text goes on as text.
    if (!big.isEmpty() && (fontFile.isEmpty() || wide)) {
      OdGiTextStyle s = strokeStyle(style, fontFile, big, true);
      strokeText(position, direction, upVector, msg, numChars, raw, &s, extrusion);
      return;
    }
  }

  OdString text = numChars < 0 ? whole : whole.left(numChars);
  if (fontFile.iCompare(L"font000.shx") == 0) {
    text.replace(L'\u00B0', L'^');
  }
  if (lower(fontFile) == OdString(L"es_isocp.shx") && text.findOneOf(L"\u00A0\u00A5\u00A8\u00A9\u00AE\u00BE\u00BF\u00C8\u00C9") >= 0) {
    OdGeVector3d up(upVector.x, upVector.y * 0.8, upVector.z);
    strokeText(position, direction, up, text.c_str(), text.getLength(), raw, textStyle, extrusion);
    return;
  }
  if (t && t->IsStrokeFont(fontFile)) {
    strokeText(position, direction, upVector, text.c_str(), text.getLength(), raw, textStyle, extrusion);
    return;
  }

  const OdString typeface = choice.typeface.isEmpty() ? styleTypeface : choice.typeface;
  double xs = 1.0, ys = 1.0;
  OdString target = fontFile;
  bool mapped = t && t->MapFont(typeface, target, xs, ys);
  if (mapped) {
    fontFile = target;
    if (isDebugMode()) {
      printValue("Mapped Font   -  typeface : ", typeface);
      printValue("    fontFileName : ", target);
    }
  }
  // Replaces the scale stored while the choice was being made, since this mapping goes by the
  // chosen typeface.
  record.yScale = ys;
  OdString face = typeface;
  if (fontFile.iCompare(L"arial narrow") == 0 && face.isEmpty()) {
    face = fontFile;
    mapped = true;
  }
  std::string faceName = FontFaceName(face);
  if (!mapped) {
    std::string found;
    // An unmapped typeface is looked up in the font path, and the face is then named after the
    // file found, not after the typeface.
    if (!face.isEmpty() && lxGetFontPath(face.toUtf8(), found) == 1) {
      fontFile = OdString::fromUtf8(found);
      faceName = FontFaceName(fontFile);
    } else {
      if (fontFile.iCompare(L".ttf") == 0) {
        addUnmapped(fontFile);
        fontFile = (t ? OdString(t->GetDefaultFont()) : OdString()) + L".ttf";
      }
      if (!choice.bigFontFile.isEmpty()) {
        if (g_StrokeAllShx) {
          strokeText(position, direction, upVector, text.c_str(), text.getLength(), raw, textStyle, extrusion);
          return;
        }
        faceName = FontFaceName(lower(fontFile));
      }
    }
  }
  record.fontFace = faceName;

  // Geometry in the output plane.
  const double dirLen = std::hypot(direction.x, direction.y), upLen = std::hypot(upVector.x, upVector.y);
  // Written as a negation so that NaN is turned away as well as 0; upLen is a divisor below.
  if (!(upLen > 0)) return;
  double angle = std::atan2(direction.y, direction.x);
  if (angle < 0) angle += 2 * M_PI;
  double degrees = angle / 3.141592653589793 * 180.0;
  // Angles just under a full turn count as horizontal: -0.5 degrees has become 359.5 above and is
  // now 0.
  if (std::fabs(degrees - 360.0) < 1.0) {
    angle = 0;
    degrees = 0;
  }
  const OdGiFont* font = style.getFont();
  double above = font ? font->getAbove() : 0.0;
  // Two formulas below divide by this value, so one close to zero is replaced by 1.
  if (std::fabs(above) < 1e-10) above = 1.0;
  const double fontHeight = font ? font->getHeight() : above;
  double height;
  if (trueType) {
    // With ys 1 and an up vector of length 2.5 a TrueType text gets height 3.5. An SHX text gets
    // 2.5 times the ratio of the font's height to its above value.
    height = 1.4 * ys * upLen;
    xs *= 0.95;
  } else {
    height = ys * fontHeight / above * upLen;
  }
  const bool narrowFont = font ? font->getInternalLeading() == 0.0 : !trueType;
  double widthLen = dirLen;
  // A direction shorter than a tenth of the up vector would squeeze the text to almost nothing, so
  // a usual proportion replaces it.
  if (dirLen / upLen < 0.1) widthLen = 0.67 * upLen;
  const int format = t ? t->GetOutputFormat() : 0;
  const double advance = height * widthLen / upLen * (isFormat(format, {kFormatViewerSvg, kFormatViewerSvgz, kFormatJavaScript, kFormatPdf}) ? 0.9 : 1.3);
  if (oblique < 0.01) {
    OdGeVector3d d2(direction.x, direction.y, 0), u2(upVector.x, upVector.y, 0);
    // Without an angle in the style, the slant is read from the vectors: 90 degrees between them
    // gives 0, and 75 degrees gives 15.
    oblique = 90.0 - d2.angleTo(u2) * kRadToDeg;
  }

  if (!(height > 0)) return;
  int diameter = text.find(L"\\U+00D8");
  if (diameter >= 0) {
    text.deleteChars(diameter, 7);
    text.insert(diameter, L'\u00D8');
  }
  if (text.isEmpty()) return;

  // Leading blanks are cut off and the insertion point moves instead. At angle 0, three blanks
  // with an advance of 2 shift x by 6. A text of nothing but blanks draws nothing.
  int blanks = 0;
  while (blanks < text.getLength() && text.getAt(blanks) == L' ') ++blanks;
  if (blanks == text.getLength()) return;
  OdGePoint3d insertion = position;
  if (blanks > 0) {
    double a = angle;
    if ((direction.y < 0) != (upVector.y < 0) && direction.y != 0 && upVector.y != 0) a = -a;
    const double spacing = (blanks > 30 && narrowFont) ? 1.25 : 1.0;
    text = text.mid(blanks);
    insertion.x += blanks * advance * spacing * std::cos(a);
    insertion.y += blanks * advance * spacing * std::sin(a);
  }
  if (text.getLength() > 2 && text.getAt(0) == L'-' && text.getAt(2) == L'-' && text.getAt(1) >= L'A' &&
      text.getAt(1) <= L'Z') {
    OdString dash;
    dash += wchar_t(0x96);
    dash += text.getAt(1);
    dash += L' ';
    dash += wchar_t(0x96);
    text = dash;
  }

  g_LineWidth = 0.0;
  g_LineWidthFixed = 0;
  unsigned char underline = 0;
  ConvertTextControlCodes(text, underline);
  record.decorated = (underline || style.isUnderlined() || style.isStriked() || style.isOverlined()) ? 1 : 0;
  record.height = height;
  record.widthFactor = widthLen / upLen * xs;
  // The writers turn the text by 360 minus this angle, which with their flipped y axis is the
  // drawing's own counter-clockwise angle; storing 360 minus it here as well would turn every
  // rotated text the wrong way.
  record.rotation = std::fabs(degrees) < 1.0 ? 0.0 : degrees;
  record.obliqueAngle = oblique;
  // This is the font of the choice, not the local fontFile, which mapping or the lookup may have
  // replaced; fontFace carries that result.
  record.fontFile = OdAnsiString(choice.fontFile).c_str();

  if (g_FloorAttribute) {
    if (!g_RoomLabelText.isEmpty() && t) {
      RoomLabelRecord label;
      label.text = g_RoomLabelText;
      label.x = label.x2 = insertion.x;
      label.y = label.y2 = insertion.y;
      label.linked = 0;
      t->AddRoomLabel(label);
    }
    // While g_FloorAttribute is set no text is drawn and the extents do not grow, even if there
    // was no label to add.
    return;
  }
  record.insertionPoint = PointXY{insertion.x, insertion.y};
  record.text = text;
  AddGeometryPoint(insertion);
  const double a = 0.017453 * degrees, c = std::cos(a), s = std::sin(a), H = fontHeight * upLen / above;
  int L = text.find(L"\\P");
  const bool hasBreak = L >= 0;
  if (!hasBreak) L = text.getLength();
  int D = 0;
  for (int i = 0; i < text.getLength(); ++i)
    if (text.getAt(i) == L'.') ++D;
  if (!hasBreak && D > L) D = L;
  // Dots count as half a character: "12.50" has L 5 and D 1, and 4.5 is cut to 4. With a "\P"
  // break, L covers only the characters before it.
  const double n = std::trunc(L - D / 2.0);
  // Estimates the opposite corner, as the real text width is not known here. At 0 degrees with H
  // 2.5 and n 4 it lies 0.67 * 2.5 * 4 = 6.7 to the right and 2.5 up.
  OdGePoint3d far(insertion.x + s * H + 0.67 * c * H * n, insertion.y + c * H + 0.67 * s * H * n, insertion.z);
  AddGeometryPoint(far);
  record.boxCentre = PointXY{(insertion.x + far.x) / 2, (insertion.y + far.y) / 2};
  if (t) {
    TextDrawRecord copy = record;
    t->DrawText(copy);
  }
}
