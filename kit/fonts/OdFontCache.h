// Loaded fonts, kept once per resolved file path. Font files are found only through the
// finder that the kit's caller gives (the host application's file search with its font hints).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "OdFont.h"

class OdShxFont;

// What kind of font file a name stands for; the host's search may look in different places.
enum class OdFontFileHint {
  kFontFile,           // a text style's font of unknown kind
  kCompiledShapeFile,  // an .shx shape font, big font or shape file
  kTrueTypeFontFile    // a TrueType or OpenType file
};

// The host application's file search for fonts, given by the caller of the kit.
class OdFontFinder {
public:
  virtual ~OdFontFinder() = default;
  // The full path of the font file the name stands for, or an empty string when it is found
  // nowhere. The name may be bare ("romans"), with an extension, or a path stored in a drawing.
  virtual OdString findFontFile(const OdString& fileName, OdFontFileHint hint) = 0;
};

// A finder over a function, for callers that have one at hand.
class OdFontFinderFunction : public OdFontFinder {
public:
  using Function = std::function<OdString(const OdString&, OdFontFileHint)>;
  explicit OdFontFinderFunction(Function f) : m_function(std::move(f)) {}
  OdString findFontFile(const OdString& fileName, OdFontFileHint hint) override {
    return m_function ? m_function(fileName, hint) : OdString();
  }

private:
  Function m_function;
};

class OdFontCache {
public:
  // The finder must outlive the cache; null means no font is ever found.
  explicit OdFontCache(OdFontFinder* finder = nullptr) : m_finder(finder) {}

  void setFinder(OdFontFinder* finder);

  // The font a name stands for, found through the finder and loaded once per resolved path;
  // null when the finder knows no file or the file is no font (see failure()).
  std::shared_ptr<const OdFont> font(const OdString& fileName, OdFontFileHint hint = OdFontFileHint::kFontFile);
  // The same for an SHX file only (a big font, a shape file for line types and SHAPE entities).
  std::shared_ptr<const OdShxFont> shxFont(const OdString& fileName);
  // A font by its resolved path, without asking the finder.
  std::shared_ptr<const OdFont> fontAtPath(const OdString& path);

  // Why the last look-up of this name gave null: empty when it did not fail.
  OdString failure(const OdString& fileName) const;
  std::size_t loadedCount() const;
  void clear();

private:
  std::shared_ptr<const OdFont> loadLocked(const OdString& path, OdString& error);

  OdFontFinder* m_finder;
  mutable std::mutex m_mutex;
  std::map<std::wstring, std::shared_ptr<const OdFont>> m_byPath;       // null: the file is no font
  std::map<std::wstring, OdString> m_pathErrors;
  std::map<std::pair<std::wstring, int>, std::wstring> m_resolved;      // name and hint to path ("" not found)
  std::map<std::wstring, OdString> m_nameErrors;
};
