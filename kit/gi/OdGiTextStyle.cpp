#include "OdGiTextStyle.h"

namespace {
OdGiTextStyle::FontFileResolver& resolver() {
  static OdGiTextStyle::FontFileResolver r;
  return r;
}

bool endsWithNoCase(const OdString& s, const wchar_t* suffix) {
  OdString low = s;
  low.makeLower();
  OdString suf(suffix);
  return low.getLength() >= suf.getLength() && low.right(suf.getLength()) == suf;
}
}  // namespace

void OdGiTextStyle::setFontFileResolver(FontFileResolver r) { resolver() = std::move(r); }

bool OdGiTextStyle::isTtfFont() const {
  if (!m_ttf.typeface().isEmpty()) return true;
  return endsWithNoCase(m_fileName, L".ttf") || endsWithNoCase(m_fileName, L".ttc") ||
         endsWithNoCase(m_fileName, L".otf");
}

OdString OdGiTextStyle::getFontFilePath(OdDbDatabase* db) const {
  if (m_pathsResolved) return m_fontPath;
  if (m_fileName.isEmpty()) return OdString();
  return resolver() ? resolver()(m_fileName, db, false) : m_fileName;
}

OdString OdGiTextStyle::getBigFontFilePath(OdDbDatabase* db) const {
  if (m_pathsResolved) return m_bigFontPath;
  if (m_bigFontFileName.isEmpty()) return OdString();
  return resolver() ? resolver()(m_bigFontFileName, db, true) : m_bigFontFileName;
}

void OdGiTextStyle::loadStyleRec(OdDbDatabase* db) {
  m_pathsResolved = false;
  m_fontPath = getFontFilePath(db);
  m_bigFontPath = getBigFontFilePath(db);
  m_pathsResolved = true;
}
