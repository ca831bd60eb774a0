/*
 * Turns font names into shared fonts in two steps: name and hint to path through the finder, then
 * path to font by reading the file. Both steps remember failures too, so a missing or broken file
 * is not tried again until the tables are cleared. One mutex guards the tables, and loadLocked
 * relies on its caller holding it.
 */
#include "OdFontCache.h"

#include <filesystem>

#include "FontFile.h"
#include "OdError.h"
#include "OdShxFont.h"
#include "OdTrueTypeFont.h"

namespace {

// Normalises the text of the path alone: "fonts/../a.shx" and "a.shx" share an entry, but links
// are not followed.
std::wstring pathKey(const OdString& path) {
  return std::filesystem::path(path.wstr()).lexically_normal().wstring();
}

}  // namespace

void OdFontCache::setFinder(OdFontFinder* finder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_finder = finder;
  // Loaded fonts stay, as they are keyed by path and do not depend on the finder.
  m_resolved.clear();
  m_nameErrors.clear();
}

std::shared_ptr<const OdFont> OdFontCache::loadLocked(const OdString& path, OdString& error) {
  std::wstring key = pathKey(path);
  auto it = m_byPath.find(key);
  if (it != m_byPath.end()) {
    if (!it->second) error = m_pathErrors[key];
    return it->second;
  }
  std::shared_ptr<const OdFont> font;
  try {
    // The contents decide the kind: drawings name SHX files ".ttf" and the other way round.
    std::vector<std::uint8_t> bytes = readFontFile(path, OdTrueTypeFont::kMaxFileSize);
    std::shared_ptr<OdFont> loaded;
    try {
      if (OdShxFont::looksLikeShx(bytes)) loaded = OdShxFont::parse(bytes);
      else loaded = OdTrueTypeFont::parse(std::move(bytes));
    } catch (const OdError& e) {
      // The parsers see only bytes, so the path is added to their message here.
      throw OdError(e.code(), e.description() + OdString(L": ") + path);
    }
    loaded->setFilePath(path);
    font = loaded;
  } catch (const OdError& e) {
    error = e.description();
    m_pathErrors[key] = error;
  }
  m_byPath[key] = font;
  return font;
}

std::shared_ptr<const OdFont> OdFontCache::font(const OdString& fileName, OdFontFileHint hint) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto nameKey = std::make_pair(fileName.wstr(), int(hint));
  auto resolved = m_resolved.find(nameKey);
  std::wstring path;
  if (resolved != m_resolved.end()) {
    path = resolved->second;
  } else {
    if (m_finder && !fileName.isEmpty()) path = m_finder->findFontFile(fileName, hint).wstr();
    m_resolved.emplace(nameKey, path);
  }
  if (path.empty()) {
    m_nameErrors[fileName.wstr()] = OdString(L"font file not found: ") + fileName;
    return nullptr;
  }
  OdString error;
  auto f = loadLocked(OdString(path), error);
  if (f) m_nameErrors.erase(fileName.wstr());
  else m_nameErrors[fileName.wstr()] = error;
  return f;
}

std::shared_ptr<const OdShxFont> OdFontCache::shxFont(const OdString& fileName) {
  auto f = font(fileName, OdFontFileHint::kCompiledShapeFile);
  auto shx = std::dynamic_pointer_cast<const OdShxFont>(f);
  if (f && !shx) {
    // Locked only now: font() takes the same non-recursive mutex itself, so holding it across that
    // call would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nameErrors[fileName.wstr()] = OdString(L"not an SHX font: ") + f->filePath();
  }
  return shx;
}

std::shared_ptr<const OdFont> OdFontCache::fontAtPath(const OdString& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The message is dropped here, but loadLocked has filed it by path, where failure() looks
  // second.
  OdString error;
  return loadLocked(path, error);
}

OdString OdFontCache::failure(const OdString& fileName) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_nameErrors.find(fileName.wstr());
  if (it != m_nameErrors.end()) return it->second;
  auto p = m_pathErrors.find(pathKey(fileName));
  return p != m_pathErrors.end() ? p->second : OdString();
}

std::size_t OdFontCache::loadedCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::size_t n = 0;
  for (const auto& [path, font] : m_byPath)
    if (font) ++n;
  return n;
}

void OdFontCache::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Fonts that callers still hold live on through their shared pointers.
  m_byPath.clear();
  m_pathErrors.clear();
  m_resolved.clear();
  m_nameErrors.clear();
}
