/*
 * Turns a style's font names into file paths, loads those files through the process-wide font
 * cache and wraps each in a metrics object for getFont and getBigFont. loadStyleRec drives this:
 * it looks up both paths, fixes them for later queries, then loads. The style owns the wrappers it
 * makes, but only points at a font given to setFont or setBigFont, so the caller must keep that
 * one alive.
 */
#include "OdGiTextStyle.h"

#include "OdGiFontServices.h"
#include "OdShxFont.h"

namespace {
OdGiTextStyle::FontFileResolver& resolver() {
  static OdGiTextStyle::FontFileResolver r;
  return r;
}

// Only s is lowered, so suffix must be passed in lower case: "ARIAL.TTF" matches L".ttf".
bool endsWithNoCase(const OdString& s, const wchar_t* suffix) {
  OdString low = s;
  low.makeLower();
  OdString suf(suffix);
  return low.getLength() >= suf.getLength() && low.right(suf.getLength()) == suf;
}

// The metrics of a loaded font as the text writers read them, per unit of text height.
class LoadedFontMetrics : public OdGiFont {
public:
  LoadedFontMetrics(std::shared_ptr<const OdFont> font, double unitsPerTextHeight)
      : m_font(std::move(font)), m_units(unitsPerTextHeight > 0 ? unitsPerTextHeight : m_font->metrics().unitsPerTextHeight) {
    // Written as a negated test so that NaN also falls back to 1.0; the getters divide by this
    // value.
    if (!(m_units > 0)) m_units = 1.0;
  }
  double getAbove() const override { return m_font->metrics().above / m_units; }
  double getBelow() const override { return m_font->metrics().below / m_units; }
  double getHeight() const override { return getAbove() + getBelow(); }
  double getInternalLeading() const override {
    return m_font->isShxFont() ? 0.0 : m_font->metrics().internalLeading / m_units;
  }
  bool isShxFont() const override { return m_font->isShxFont(); }

private:
  // Must stay declared before m_units, whose initializer reads m_font.
  std::shared_ptr<const OdFont> m_font;
  double m_units;
};

OdString resolve(const OdString& name, OdDbDatabase* db, bool bigFont, OdFontFileHint hint) {
  // An installed resolver has the last word: its empty answer does not fall back to the kit's
  // search.
  if (resolver()) return resolver()(name, db, bigFont);
  return odGiFindFontFile(name, db, hint);
}
}  // namespace

void OdGiTextStyle::setFontFileResolver(FontFileResolver r) { resolver() = std::move(r); }

bool OdGiTextStyle::isTtfFont() const {
  if (!m_ttf.typeface().isEmpty()) return true;
  const OdString& f = fileName();
  return endsWithNoCase(f, L".ttf") || endsWithNoCase(f, L".ttc") || endsWithNoCase(f, L".otf");
}

OdString OdGiTextStyle::getFontFilePath(OdDbDatabase* db) const {
  // After loadStyleRec the stored path is returned whatever db is, even if the file name has
  // changed since.
  if (m_pathsResolved) return m_fontPath;
  const OdString& f = fileName();
  // A file name takes precedence, and the typeface is not tried when that file is not found.
  if (!f.isEmpty()) return resolve(f, db, false, odGiFontHintFor(f));
  if (!m_ttf.typeface().isEmpty()) return resolve(m_ttf.typeface(), db, false, OdFontFileHint::kTrueTypeFontFile);
  return OdString();
}

OdString OdGiTextStyle::getBigFontFilePath(OdDbDatabase* db) const {
  if (m_pathsResolved) return m_bigFontPath;
  if (m_bigFontFileName.isEmpty()) return OdString();
  return resolve(m_bigFontFileName, db, true, OdFontFileHint::kCompiledShapeFile);
}

void OdGiTextStyle::setFont(const OdGiFont* f) {
  m_font = f;
  // Passing back the pointer getFont() returned keeps the loaded font; any other, null included,
  // releases it.
  if (f != m_fontMetrics.get()) {
    m_fontMetrics.reset();
    m_loadedFont.reset();
  }
}

void OdGiTextStyle::setBigFont(const OdGiFont* f) {
  m_bigFont = f;
  if (f != m_bigFontMetrics.get()) {
    m_bigFontMetrics.reset();
    m_loadedBigFont.reset();
  }
}

void OdGiTextStyle::loadStyleRec(OdDbDatabase* db) {
  // Cleared first, or the two getters would return the previous load's paths instead of searching.
  m_pathsResolved = false;
  m_fontPath = getFontFilePath(db);
  m_bigFontPath = getBigFontFilePath(db);
  m_pathsResolved = true;
  m_fontDb = db;
  m_loadedFont.reset();
  m_loadedBigFont.reset();
  m_fontMetrics.reset();
  m_bigFontMetrics.reset();
  // These may point into the metrics just released, and they stay null when no font loads.
  m_font = m_bigFont = nullptr;
  if (!m_fontPath.isEmpty()) m_loadedFont = odGiFontCache().fontAtPath(m_fontPath);
  // The cast gives null for a file that is not a shape font, which leaves the style without a big
  // font.
  if (!m_bigFontPath.isEmpty())
    m_loadedBigFont = std::dynamic_pointer_cast<const OdShxFont>(odGiFontCache().fontAtPath(m_bigFontPath));
  if (m_loadedFont) {
    const OdString& requested = fileName().isEmpty() ? m_ttf.typeface() : fileName();
    m_fontMetrics = std::make_shared<LoadedFontMetrics>(m_loadedFont, standInCapHeight(requested, *m_loadedFont));
    m_font = m_fontMetrics.get();
  }
  if (m_loadedBigFont) {
    // Zero selects the font's own unitsPerTextHeight.
    m_bigFontMetrics = std::make_shared<LoadedFontMetrics>(m_loadedBigFont, 0.0);
    m_bigFont = m_bigFontMetrics.get();
  }
}
