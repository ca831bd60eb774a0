/*
 * Checks how OdFontCache turns font names into loaded fonts, with finders that answer from a small
 * map or a lambda. A test asks the cache by name, the cache asks the finder for a path, and a call
 * counter shows whether it asked again. A failed request gives null and leaves a reason that can
 * be read under the same name. The finder is passed by pointer, so it is declared before the cache
 * and outlives it.
 */
#include <gtest/gtest.h>

#include <map>

#include "OdFontCache.h"
#include "OdShxFont.h"

namespace {

// The name must match a key exactly; an unlisted name gives an empty string, which the cache takes
// as not found.
struct CountingFinder : OdFontFinder {
  std::map<std::wstring, std::wstring> files;
  int calls = 0;
  OdFontFileHint lastHint = OdFontFileHint::kFontFile;
  OdString findFontFile(const OdString& name, OdFontFileHint hint) override {
    ++calls;
    lastHint = hint;
    auto it = files.find(name.wstr());
    return it == files.end() ? OdString() : OdString(it->second);
  }
};

CountingFinder corpusFinder() {
  CountingFinder f;
  // The paths are relative to the directory the tests run in. Both iso3098 names lead to one file,
  // but one path has an extra ./ in it, so comparing the path text alone would load the font
  // twice.
  f.files = {
      {L"iso3098", L"../shared/corpus/fonts/ezdxf_iso3098.shx"},
      {L"iso3098.shx", L"../shared/corpus/fonts/./ezdxf_iso3098.shx"},
      {L"arial.ttf", L"../shared/corpus/fonts/LiberationSans-Regular.ttf"},
      {L"wrongname.shx", L"../shared/corpus/fonts/DejaVuSans.ttf"},
      {L"readme", L"../shared/corpus/fonts/ezdxf_strokefonts_README.md"},
  };
  return f;
}

}  // namespace

TEST(FontCache, FontsAreFoundThroughTheFinderAndLoadedOncePerPath) {
  CountingFinder finder = corpusFinder();
  OdFontCache cache(&finder);
  auto a = cache.font(OdString("iso3098"), OdFontFileHint::kCompiledShapeFile);
  ASSERT_TRUE(a);
  EXPECT_EQ(finder.lastHint, OdFontFileHint::kCompiledShapeFile);
  EXPECT_TRUE(a->isShxFont());
  auto again = cache.font(OdString("iso3098"), OdFontFileHint::kCompiledShapeFile);
  EXPECT_EQ(a, again);
  EXPECT_EQ(finder.calls, 1);
  // another name for the same file is the same font
  auto other = cache.font(OdString("iso3098.shx"));
  EXPECT_EQ(a, other);
  EXPECT_EQ(cache.loadedCount(), 1u);
  EXPECT_EQ(cache.failure(OdString("iso3098")), OdString());

  auto tt = cache.font(OdString("arial.ttf"), OdFontFileHint::kTrueTypeFontFile);
  ASSERT_TRUE(tt);
  EXPECT_TRUE(tt->isTrueType());
  EXPECT_EQ(cache.loadedCount(), 2u);
}

TEST(FontCache, TheContentsDecideTheKindOfFont) {
  CountingFinder finder = corpusFinder();
  OdFontCache cache(&finder);
  auto f = cache.font(OdString("wrongname.shx"), OdFontFileHint::kCompiledShapeFile);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isTrueType());
  // The same name still loads through font(), so the refusal here is about the kind of font, not
  // about a missing file.
  EXPECT_EQ(cache.shxFont(OdString("wrongname.shx")), nullptr);
  // find gives -1 when the text is absent, so this asks that the reason contains it.
  EXPECT_NE(cache.failure(OdString("wrongname.shx")).find(L"not an SHX font"), -1);
  EXPECT_TRUE(cache.shxFont(OdString("iso3098")));
}

TEST(FontCache, MissingAndBrokenFontsGiveNullWithAReason) {
  CountingFinder finder = corpusFinder();
  OdFontCache cache(&finder);
  EXPECT_EQ(cache.font(OdString("nowhere.shx")), nullptr);
  EXPECT_NE(cache.failure(OdString("nowhere.shx")).find(L"nowhere.shx"), -1);
  EXPECT_EQ(cache.font(OdString("nowhere.shx")), nullptr);
  EXPECT_EQ(finder.calls, 1);  // a miss is remembered too

  EXPECT_EQ(cache.font(OdString("readme")), nullptr);
  EXPECT_FALSE(cache.failure(OdString("readme")).isEmpty());
  EXPECT_EQ(cache.font(OdString()), nullptr);

  OdFontCache lonely;
  EXPECT_EQ(lonely.font(OdString("iso3098")), nullptr);
}

TEST(FontCache, AFunctionCanBeTheFinder) {
  int calls = 0;
  OdFontFinderFunction finder([&](const OdString& name, OdFontFileHint) {
    ++calls;
    return name == OdString("mono") ? OdString("../shared/corpus/fonts/DejaVuSansMono.ttf") : OdString();
  });
  OdFontCache cache(&finder);
  EXPECT_TRUE(cache.font(OdString("mono")));
  EXPECT_FALSE(cache.font(OdString("sans")));
  // One call for each name, the miss included; fontAtPath below is given a path and no name.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(cache.fontAtPath(OdString("../shared/corpus/fonts/DejaVuSans.ttf")));
}

TEST(FontCache, ADirectoryIsNoFont) {
  OdFontFinderFunction finder([](const OdString&, OdFontFileHint) { return OdString("../shared/corpus/fonts"); });
  OdFontCache cache(&finder);
  EXPECT_EQ(cache.font(OdString("fonts")), nullptr);
  EXPECT_NE(cache.failure(OdString("fonts")).find(L"not a file"), -1);
}
