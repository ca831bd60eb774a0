// The fonts that text styles draw with. A style's font file, big-font file or TrueType
// typeface is found through the drawing's host services (findFile with the font hints, which a
// host application may override), then through the "OdDbFontServices" registered with the
// platform (the kit registers one over fontconfig for TrueType families unless the host has
// registered its own); fonts are loaded once per file path.
#pragma once

#include <memory>

#include "OdFontCache.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiTextStyle.h"
#include "TextFonts.h"

class OdDbDatabase;

// Installs what drawing text needs: the simplifier's text stroker and the kit's
// "OdDbFontServices" when no other is registered. Idempotent; the entity draws call it.
void odGiInitFontServices();

// A font finder over a drawing's host services (the database's, or the default host's when the
// database has none).
class OdGiHostFontFinder : public OdFontFinder {
public:
  explicit OdGiHostFontFinder(OdDbDatabase* db) : m_db(db) {}
  OdString findFontFile(const OdString& fileName, OdFontFileHint hint) override;

private:
  OdDbDatabase* m_db;
};

// The path of a font file for a drawing, or empty. Answers are kept per drawing, name and
// hint: a text-heavy drawing asks for the same few fonts thousands of times.
OdString odGiFindFontFile(const OdString& fileName, OdDbDatabase* db, OdFontFileHint hint);

// The hint a style's font file name calls for (.shx shape files, TrueType files, else any font).
OdFontFileHint odGiFontHintFor(const OdString& fileName);

// Fonts already loaded, by path, for the life of the process.
OdFontCache& odGiFontCache();

// The font text falls back on when its style's fonts are found nowhere: fontconfig's
// sans-serif face; null when the system has no font at all.
std::shared_ptr<const OdFont> odGiFallbackFont();

// The fonts a style lays out and strokes with: its loaded font and big font (loadStyleRec), with
// the drawing's code page; a style without a usable font gets the fallback font. A TrueType
// substitute standing in for the face the style names is sized by that face's capitals.
TextFonts odGiTextFontsFor(const OdGiTextStyle& style);

// The box of a text as the conveyor's text primitive gives it (position, baseline and up vectors
// with height and width factor in them): over the advance width, from the font's descent below
// the baseline to the text height. Corners: top left, top right, bottom left, bottom right.
// False when the text has no height.
bool odGiTextBox(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                 const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style,
                 OdGePoint3d corners[4]);
