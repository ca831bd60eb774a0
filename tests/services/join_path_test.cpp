/*
 * Checks the helpers that join, split and scan paths written with slashes or backslashes. The join
 * cases are a table run through one loop; the list and separator checks call their helpers
 * directly on literals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SearchPaths.h"

namespace {

TEST(JoinPath, Cases) {
  struct Case {
    const wchar_t* directory;
    const wchar_t* name;
    const wchar_t* joined;
    // joinPath rewrites its second argument too: for "/a/b/" and "../c.dwg" the directory drops
    // "b/" and ends as "/a/c.dwg", while the name is left as "c.dwg".
    const wchar_t* nameAfter;
  } cases[] = {
      {L"/a/b/", L"../c.dwg", L"/a/c.dwg", L"c.dwg"},
      {L"/a/b", L"./c.dwg", L"/a/b/c.dwg", L"c.dwg"},
      {L"/a/b/", L"/c.dwg", L"/a/b/c.dwg", L"c.dwg"},
      {L"", L"c.dwg", L"c.dwg", L"c.dwg"},
      {L"/a/b/", L"", L"/a/b/", L""},
      {L"/a/b", L"c.dwg", L"/a/b/c.dwg", L"c.dwg"},
      {L"C:\\x\\y\\", L"..\\c.dwg", L"C:\\x\\c.dwg", L"c.dwg"},
      {L"/a/b\\", L"\\c.dwg", L"/a/b\\c.dwg", L"c.dwg"},
      // Only the first "../" is resolved; a second one is appended as it is.
      {L"/a/b/c/", L"../../d.dwg", L"/a/b/../d.dwg", L"../d.dwg"},
      // A leading dot is taken for "./": ".x" loses both characters.
      {L"/a/", L".x", L"/a/", L""},
      {L"/a/", L"..", L"/", L""},
      {L"a/", L"../c", L"c", L"c"},
      {L"/", L"../c", L"c", L"c"},
      {L"rel", L"../c", L"c", L"c"},
  };
  for (const Case& c : cases) {
    // The rows share the same two checks, so this trace tells which row failed.
    SCOPED_TRACE(testing::Message() << "dir " << OdString(c.directory).toUtf8() << " name "
                                    << OdString(c.name).toUtf8());
    OdString directory(c.directory);
    OdString name(c.name);
    joinPath(directory, name);
    EXPECT_EQ(directory.toUtf8(), OdString(c.joined).toUtf8());
    EXPECT_EQ(name.toUtf8(), OdString(c.nameAfter).toUtf8());
  }
}

TEST(PathItems, SemicolonListsKeepEmptyItemsForTheCallerToJudge) {
  std::vector<std::string> items;
  auto collect = [&](const OdString& item) { items.push_back(item.toUtf8()); };
  forEachPathItem(OdString(L"/a;/b/;;c;"), collect);
  // Four semicolons give five items: the doubled one yields the empty third, the trailing one the
  // empty fifth.
  EXPECT_EQ(items, (std::vector<std::string>{"/a", "/b/", "", "c", ""}));
  items.clear();
  forEachPathItem(OdString(L"/only"), collect);
  EXPECT_EQ(items, (std::vector<std::string>{"/only"}));
}

TEST(PathSeparators, LaterAndEarlierOfSlashAndBackslash) {
  // The rightmost separator of either kind wins, counted from 0: here the backslash at 3, not the
  // slash at 1.
  EXPECT_EQ(lastSlash(OdString(L"a/b\\c")), 3);
  EXPECT_EQ(lastSlash(OdString(L"a\\b/c")), 3);
  EXPECT_EQ(lastSlash(OdString(L"abc")), -1);
  EXPECT_EQ(firstSlash(OdString(L"ab\\c/d")), 2);
  EXPECT_EQ(firstSlash(OdString(L"abc")), -1);
  EXPECT_EQ(asDirectory(OdString(L"/w")).toUtf8(), "/w/");
  EXPECT_EQ(asDirectory(OdString(L"/w/")).toUtf8(), "/w/");
  // An empty directory stays empty, since an added slash would turn it into the root.
  EXPECT_EQ(asDirectory(OdString()).toUtf8(), "");
}

}  // namespace
