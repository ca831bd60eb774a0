// The drawing and DGN host services' searches over directory trees built by the tests, with the
// kit's standard search stood in by "the name as given, when it is a file".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostSearch.h"
#include "Log.h"
#include "TempDir.h"
#include "Unicode.h"

namespace {

// A final newline adds no empty last element, but an empty line inside the text is kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Text without a final newline still yields its last line; start then becomes size + 1 and
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines(text)) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// Base of the drawing and DGN fixtures. It supplies the directory tree and a standard search that
// records its queries, so tests can check the order of attempts as well as the result.
struct SearchTree : ::testing::Test {
  TempDir tmp;
  std::vector<std::string> asked;  // every name given to the standard search, in order

  StandardSearch standard() {
    // The lambda holds this, so it must not outlive the fixture. The name is recorded before the
    // file is looked for, so misses show up in asked too.
    return [this](const OdString& name) {
      asked.push_back(name.toUtf8());
      std::error_code error;
      // With the error code argument, a path that cannot be examined counts as no file instead of
      // throwing. An empty string is the "not found" answer.
      return std::filesystem::is_regular_file(std::filesystem::path(name.toUtf8()), error) ? name : OdString();
    };
  }
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    setVerboseMode(false);
    gDebug = false;
  }
  void TearDown() override {
    // Repeated here because a failed assertion can leave a test before its own reset, and both
    // switches are process-wide.
    setVerboseMode(false);
    gDebug = false;
  }
  static OdString wide(const std::string& utf8) { return OdString(utf8); }
};

// ---- drawing host services ----------------------------------------------------------------

struct HostSearch : SearchTree {
  HostSearchLists lists;
  // asked keeps growing over several calls in one test, so a test that compares or indexes the
  // queries of a later search clears it first.
  OdString find(const std::string& name, int hint = kAnyHint, bool repositoryMode = false) {
    return searchHostFile(wide(name), hint, repositoryMode, lists, standard());
  }
  // The search with its trace lines.
  OdString findTraced(const std::string& name, int hint, std::string& trace, bool repositoryMode = false) {
    // Verbose mode is on only during this one search, so files and lists prepared by the test
    // leave nothing in trace. Any earlier content of trace is replaced.
    setVerboseMode(true);
    testing::internal::CaptureStdout();
    OdString found = find(name, hint, repositoryMode);
    trace = testing::internal::GetCapturedStdout();
    setVerboseMode(false);
    return found;
  }
};

// The standard search gets the first word. When it knows the full name there is a single query,
// and even verbose mode prints nothing.
TEST_F(HostSearch, NameAsGivenIsReturnedAtOnceWithoutTrace) {
  std::string file = tmp.write("dwg/plan.dwg");
  std::string trace;
  EXPECT_EQ(findTraced(file, kAnyHint, trace).toUtf8(), file);
  EXPECT_EQ(trace, "");
  EXPECT_EQ(asked.size(), 1u);
}

// A name made up of nothing but a font extension has no stem to look for, so it returns empty
// before the standard search is asked, whatever the case of its letters.
TEST_F(HostSearch, EmptyNameAndBareFontExtensionsNeedNoSearch) {
  EXPECT_TRUE(find("").isEmpty());
  for (const char* name : {".ttf", ".TTF", ".Shx", ".shx"}) EXPECT_TRUE(find(name, kShapeFontHint).isEmpty()) << name;
  EXPECT_TRUE(asked.empty());
}

// "romans.shx.shx" loses one extension and finds romans.shx. The upper-case name is searched as it
// stands, so a file that really carries the doubled extension is needed for a hit.
TEST_F(HostSearch, DoubledShapeExtensionIsRepairedInLowerCaseOnly) {
  std::string dir = tmp.mkdir("fonts");
  tmp.write("fonts/romans.shx");
  tmp.write("fonts/ROMANS.SHX.SHX");
  lists.addFontPath(wide(dir));
  EXPECT_EQ(find("romans.shx.shx").toUtf8(), dir + "romans.shx");
  EXPECT_EQ(find("ROMANS.SHX.SHX").toUtf8(), dir + "ROMANS.SHX.SHX");
}

TEST_F(HostSearch, BackslashesOfTheDirectoryPartBecomeSlashes) {
  std::string file = tmp.write("a/b/plan.dwg");
  std::string windowsStyle = tmp.path("a\\b\\plan.dwg");
  EXPECT_EQ(find(windowsStyle).toUtf8(), file);
  // The very first query already has slashes. Where a backslash is an ordinary character in file
  // names, the original spelling would miss the file.
  EXPECT_EQ(asked.front(), file);
}

// Directories are tried in the order given between the semicolons, and the first hit ends the
// search. plan.dwg.unused makes sure that a longer name in the first directory does not count as a
// match.
TEST_F(HostSearch, DrawingAndImageNamesSearchTheXrefDirectoriesInOrder) {
  std::string first = tmp.mkdir("first");
  std::string second = tmp.mkdir("second");
  tmp.write("second/plan.dwg");
  tmp.write("first/plan.dwg.unused");
  lists.setMyXrefPath(wide(first + ";" + second));
  lists.addFontPath(wide(tmp.mkdir("fonts")));
  tmp.write("fonts/plan.dwg");  // fonts are not searched for drawings

  std::string trace;
  EXPECT_EQ(findTraced("/elsewhere/plan.dwg", kAnyHint, trace).toUtf8(), second + "plan.dwg");
  EXPECT_EQ(linesStartingWith(trace, "Checking newPath"),
            (std::vector<std::string>{"Checking newPath: " + first + "plan.dwg", "Checking newPath: " + second + "plan.dwg"}));
  EXPECT_EQ(linesStartingWith(trace, "Found XRef"), (std::vector<std::string>{"Found XRef: " + second + "plan.dwg"}));
  EXPECT_TRUE(linesStartingWith(trace, "Font Path Count").empty());
  // A found path is returned without the closing "File Found" line.
  EXPECT_TRUE(linesStartingWith(trace, "File Found").empty());
}

TEST_F(HostSearch, RasterNamesAlsoTryDrawingExtensionsInEachDirectory) {
  std::string first = tmp.mkdir("first");
  std::string second = tmp.mkdir("second");
  tmp.write("second/photo.PNG.dxf");
  lists.setMyXrefPath(wide(first + ";" + second));
  EXPECT_EQ(find("photo.PNG").toUtf8(), second + "photo.PNG.dxf");
  // For an ASCII name the UTF-8 form equals the original, so each pair of equal queries is
  // expected and must not be removed as a duplicate.
  std::vector<std::string> expected = {
      "photo.PNG",                                                           // as given
      "photo.PNG",                                                           // UTF-8 form
      first + "photo.PNG", first + "photo.PNG", first + "photo.PNG.dwg", first + "photo.PNG.dxf",
      first + "photo.PNG.dgn", second + "photo.PNG", second + "photo.PNG", second + "photo.PNG.dwg",
      second + "photo.PNG.dxf"};
  EXPECT_EQ(asked, expected);
}

// plan.dwg.dxf does exist, yet it is not found: a name that already ends in a drawing extension
// gets no other one appended.
TEST_F(HostSearch, DrawingNamesGetNoSecondDrawingExtension) {
  std::string dir = tmp.mkdir("refs");
  tmp.write("refs/plan.dwg.dxf");
  lists.addXrefItem(wide(dir));
  EXPECT_TRUE(find("plan.dwg").isEmpty());
}

// Whether a name has an extension is decided by its fourth character from the end alone. In "ab.c"
// that is "a", so .shx is appended; in "abc.shp" it is the dot.
TEST_F(HostSearch, FontHintsAppendTheirExtensionOnlyWithoutOne) {
  std::string dir = tmp.mkdir("fonts");
  tmp.write("fonts/txt.shx");
  tmp.write("fonts/DejaVu.ttf");
  tmp.write("fonts/ab.c");
  lists.addFontPath(wide(dir));
  EXPECT_EQ(find("txt", kShapeFontHint).toUtf8(), dir + "txt.shx");
  EXPECT_EQ(find("DejaVu", kTrueTypeFontHint).toUtf8(), dir + "DejaVu.ttf");
  // ".c" is no extension (the fourth character from the end is not '.'): ab.c.shx is looked for.
  asked.clear();
  EXPECT_TRUE(find("ab.c", kShapeFontHint).isEmpty());
  // Query 0 is the name as given; query 1 is the first one made after the extension has been dealt
  // with.
  EXPECT_EQ(asked.at(1), "ab.c.shx");
  // "abc.shp" has one: nothing is appended.
  asked.clear();
  find("/no/abc.shp", kShapeFontHint);
  EXPECT_EQ(asked.at(1), "abc.shp");
}

// The same name is searched twice. With the file only in the reference directory the font hint
// gives nothing; once a copy lies in the font directory, that one is returned.
TEST_F(HostSearch, FontHintsSearchOnlyTheFontDirectories) {
  std::string refs = tmp.mkdir("refs");
  std::string fonts = tmp.mkdir("fonts");
  tmp.write("refs/gothic.shx");
  lists.addXrefItem(wide(refs));
  lists.addFontPath(wide(fonts));
  EXPECT_TRUE(find("gothic.shx", kAnyFontHint).isEmpty());
  tmp.write("fonts/gothic.shx");
  EXPECT_EQ(find("gothic.shx", kAnyFontHint).toUtf8(), fonts + "gothic.shx");
}

// An upper-case .TTF does not stop further extensions from being tried. Each font directory is
// asked for the plain name, then .shx, then .ttf, before the next directory has its turn.
TEST_F(HostSearch, UpperCaseTrueTypeNameWithDefaultHintTriesBothFontExtensions) {
  std::string first = tmp.mkdir("f1");
  std::string second = tmp.mkdir("f2");
  tmp.write("f2/ARIAL.TTF.ttf");
  lists.setFontPath(wide(first + ";" + second));
  std::string trace;
  EXPECT_EQ(findTraced("ARIAL.TTF", kAnyHint, trace).toUtf8(), second + "ARIAL.TTF.ttf");
  EXPECT_EQ(linesStartingWith(trace, "Found TTF Font"),
            (std::vector<std::string>{"Found TTF Font: " + second + "ARIAL.TTF.ttf"}));
  // Skips the name as given and its UTF-8 form. No reference directories are set, so all remaining
  // queries come from the font directories.
  std::vector<std::string> fontCandidates(asked.begin() + 2, asked.end());
  EXPECT_EQ(fontCandidates, (std::vector<std::string>{first + "ARIAL.TTF", first + "ARIAL.TTF.shx",
                                                      first + "ARIAL.TTF.ttf", second + "ARIAL.TTF",
                                                      second + "ARIAL.TTF.shx", second + "ARIAL.TTF.ttf"}));
}

// With the default hint, a name without extension may be a drawing or a font. The reference
// directories are searched first, the font directories after them.
TEST_F(HostSearch, NameWithoutExtensionSearchesDirectoriesThenFonts) {
  std::string refs = tmp.mkdir("refs");
  std::string fonts = tmp.mkdir("fonts");
  lists.addXrefItem(wide(refs));
  lists.addFontPath(wide(fonts));
  tmp.write("fonts/simplex.shx");
  std::string trace;
  EXPECT_EQ(findTraced("simplex", kAnyHint, trace).toUtf8(), fonts + "simplex.shx");
  EXPECT_EQ(linesStartingWith(trace, "*** No extension found").size(), 1u);
  EXPECT_EQ(linesStartingWith(trace, "Found Font"), (std::vector<std::string>{"Found Font: " + fonts + "simplex.shx"}));

  // fonts/simplex.shx is still there, so this hit proves that a reference directory takes
  // precedence over a font directory.
  tmp.write("refs/simplex.dgn");
  EXPECT_EQ(find("simplex").toUtf8(), refs + "simplex.dgn");
}

// The escape \U+00E4 stands for one character. The first attempt uses the escaped text as it is,
// the second the decoded name, and the directory search then succeeds with the decoded form.
TEST_F(HostSearch, EscapedNamesAreFoundInTheirUtf8Form) {
  std::string refs = tmp.mkdir("refs");
  tmp.write("refs/Pl\xc3\xa4n.dwg");
  lists.addXrefItem(wide(refs));
  std::string trace;
  EXPECT_EQ(findTraced("Pl\\U+00E4n.dwg", kAnyHint, trace).toUtf8(), refs + "Pl\xc3\xa4n.dwg");
  EXPECT_EQ(linesStartingWith(trace, "Checking File"),
            (std::vector<std::string>{"Checking File: Pl\\U+00E4n.dwg", "Checking File: Pl\xc3\xa4n.dwg"}));
  EXPECT_EQ(linesStartingWith(trace, "Checking nPath as UTF8"),
            (std::vector<std::string>{"Checking nPath as UTF8: " + refs + "Pl\xc3\xa4n.dwg"}));
}

TEST_F(HostSearch, NonAsciiNamesAreTracedWithEscapes) {
  std::string refs = tmp.mkdir("refs");
  tmp.write("refs/Pl\xc3\xa4n.dwg");
  lists.addXrefItem(wide(refs));
  std::string trace;
  EXPECT_EQ(findTraced("Pl\xc3\xa4n.dwg", kAnyHint, trace).toUtf8(), refs + "Pl\xc3\xa4n.dwg");
  EXPECT_EQ(linesStartingWith(trace, "Checking File"),
            (std::vector<std::string>{"Checking File: Pl\\u00E4n.dwg", "Checking File: Pl\xc3\xa4n.dwg"}));
}

// Both plan.dwg files exist, so the result shows which path was used. "./sub/plan.dwg" loses only
// its "./" and keeps "sub/" when joined to the directory.
TEST_F(HostSearch, DotRelativeNamesKeepTheirPathOutsideRepositoryMode) {
  std::string refs = tmp.mkdir("refs");
  tmp.write("refs/sub/plan.dwg");
  tmp.write("refs/plan.dwg");
  lists.addXrefItem(wide(refs));
  EXPECT_EQ(find("./sub/plan.dwg").toUtf8(), refs + "sub/plan.dwg");
  // Other names are searched by their file part.
  EXPECT_EQ(find("/gone/sub/plan.dwg").toUtf8(), refs + "plan.dwg");
}

// The file exists at its original path, but that path is never asked for, and the copy in the
// reference directory is returned.
TEST_F(HostSearch, RepositoryModeSearchesTheFilePartOnly) {
  std::string refs = tmp.mkdir("refs");
  std::string original = tmp.write("original/plan.dwg");
  tmp.write("refs/plan.dwg");
  lists.addXrefItem(wide(refs));
  EXPECT_EQ(find(original, kAnyHint, true).toUtf8(), refs + "plan.dwg");
  EXPECT_EQ(std::count(asked.begin(), asked.end(), original), 0);
  asked.clear();
  // The file part is also cut correctly after a backslash, before the first query.
  EXPECT_EQ(find(tmp.path("original\\plan.dwg"), kAnyHint, true).toUtf8(), refs + "plan.dwg");
  EXPECT_EQ(asked.front(), "plan.dwg");
  // A dot-relative name loses its directory part too.
  EXPECT_EQ(find("./deep/plan.dwg", kAnyHint, true).toUtf8(), refs + "plan.dwg");
}

TEST_F(HostSearch, NotFoundEndsWithTheNotFoundTrace) {
  lists.addXrefItem(wide(tmp.mkdir("refs")));
  std::string trace;
  EXPECT_TRUE(findTraced("nothing.dwg", kAnyHint, trace).isEmpty());
  std::vector<std::string> all = lines(trace);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "-------------------------------------");
  EXPECT_EQ(all.back(), "File Not Found: nothing.dwg");
  // A failed search prints this text twice. The check above requires one of the two to be the very
  // last line of the trace.
  EXPECT_EQ(linesStartingWith(trace, "File Not Found").size(), 2u);
}

// ---- the drawing host services' lists ------------------------------------------------------

TEST(HostLists, XrefItemsGetASeparatorAndAreStoredOnce) {
  HostSearchLists lists;
  lists.setMyXrefPath(OdString(L"/a;/a/;/b\\;;/c"));
  std::vector<std::string> stored;
  for (const OdString& entry : lists.xrefPaths) stored.push_back(entry.toUtf8());
  EXPECT_EQ(stored, (std::vector<std::string>{"/a/", "/b\\", "/c/"}));
  EXPECT_EQ(lists.xrefPathCount, 3);
  // Setting the path replaces the earlier list instead of extending it, and the count follows.
  lists.setMyXrefPath(OdString(L"/d"));
  EXPECT_EQ(lists.xrefPathCount, 1);
  EXPECT_EQ(lists.xrefPaths[0].toUtf8(), "/d/");
}

// Unlike the reference list, a trailing backslash is not recognised here, so "C:\fonts\" gets a
// slash on top. Empty items and repeated directories are still dropped.
TEST(HostLists, FontPathsRecogniseOnlyASlashAsTrailingSeparator) {
  HostSearchLists lists;
  lists.setFontPath(OdString(L"/f;;/f/;C:\\fonts\\;"));
  std::vector<std::string> stored;
  for (const OdString& entry : lists.fontPaths) stored.push_back(entry.toUtf8());
  EXPECT_EQ(stored, (std::vector<std::string>{"/f/", "C:\\fonts\\/"}));
  EXPECT_EQ(lists.fontPathCount, 2);
}

std::vector<std::string> xrefs(const HostSearchLists& lists) {
  std::vector<std::string> out;
  for (const OdString& entry : lists.xrefPaths) out.push_back(entry.toUtf8());
  return out;
}

// The user's entries come first, then the input, working and program directories. If the first
// entry is relative, it is then joined to each base in the same order. For "../refs" the last
// directory of the base goes first, so "/data/in/" gives "/data/refs/". A plain "refs" uses the
// fourth argument for its last join, giving "/prog/bin/refs/" instead of "/opt/qx/refs/".
TEST(HostLists, InitXrefPathAddsTheBaseDirectoriesAndResolvesTheFirstEntry) {
  struct Case {
    const char* name;
    const wchar_t* userPath;
    std::vector<std::string> expected;
  } cases[] = {
      {"absolute first entry", L"/refs", {"/refs/", "/data/in/", "/home/w/", "/opt/qx/"}},
      {"parent-relative", L"../refs", {"../refs/", "/data/in/", "/home/w/", "/opt/qx/", "/data/refs/", "/home/refs/", "/opt/refs/"}},
      {"dot-relative", L"./refs", {"./refs/", "/data/in/", "/home/w/", "/opt/qx/", "/data/in/refs/", "/home/w/refs/", "/opt/qx/refs/"}},
      {"plain relative", L"refs", {"refs/", "/data/in/", "/home/w/", "/opt/qx/", "/data/in/refs/", "/home/w/refs/", "/prog/bin/refs/"}},
      // With no user path the first entry is the input directory, which is absolute.
      {"no user path", nullptr, {"/data/in/", "/home/w/", "/opt/qx/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSearchLists lists;
    // A null path leaves the list empty, so the first entry is then the one that initXrefPath adds
    // itself.
    if (c.userPath) lists.setMyXrefPath(OdString(c.userPath));
    // The working directory comes from getcwd, without a trailing separator; it is itself
    // searched, not its parent.
    lists.initXrefPath(OdString(L"/home/w"), OdString(L"/data/in/"), OdString(L"/opt/qx/"), OdString(L"/prog/bin/"));
    EXPECT_EQ(xrefs(lists), c.expected);
    // The count is held beside the array and has to grow with it, also for entries added by
    // joining.
    EXPECT_EQ(lists.xrefPathCount, int(c.expected.size()));
  }
}

TEST(HostLists, InitXrefPathSkipsPathsWithoutAUsableSeparator) {
  HostSearchLists lists;
  // An input name without directory is passed whole; a root working directory has its only
  // separator at position 0.
  lists.initXrefPath(OdString(L"/"), OdString(L"plan.dwg"), OdString(L""), OdString(L""));
  EXPECT_TRUE(lists.xrefPaths.isEmpty());
  lists.setMyXrefPath(OdString(L"refs"));
  // Again no base has a usable separator. The relative first entry has nothing to be joined to and
  // remains the only one.
  lists.initXrefPath(OdString(L"/"), OdString(L"plan.dwg"), OdString(L""), OdString(L""));
  EXPECT_EQ(xrefs(lists), (std::vector<std::string>{"refs/"}));
}

// ---- DGN host services ----------------------------------------------------------------------

struct DgnSearch : SearchTree {
  DgnSearchLists lists;
  // The DGN search takes neither a font hint nor a repository mode; the name alone decides which
  // lists are searched.
  OdString find(const std::string& name) { return searchDgnFile(wide(name), lists, standard()); }
};

// The name is first asked for with its backslashes unchanged, then by its file part. Each
// directory follows with the name, its UTF-8 form and the name with .dgn, so "model" is found at
// the eighth query.
TEST_F(DgnSearch, ReferencesAreTriedAsGivenInUtf8AndWithDgnExtension) {
  std::string first = tmp.mkdir("r1");
  std::string second = tmp.mkdir("r2");
  tmp.write("r2/model.dgn");
  lists.setMyXrefPath(wide(first + ";" + second));
  EXPECT_EQ(find("c:\\old\\model").toUtf8(), second + "model.dgn");
  EXPECT_EQ(asked, (std::vector<std::string>{"c:\\old\\model", "model", first + "model", first + "model",
                                             first + "model.dgn", second + "model", second + "model",
                                             second + "model.dgn"}));
}

// font.rsc lies in the reference directory and is still not found. Such a miss prints no "File Not
// Found" line even in verbose mode, unlike a miss in the drawing search.
TEST_F(DgnSearch, ResourceFilesAreLookedForInTheFontDirectoriesOnly) {
  std::string refs = tmp.mkdir("refs");
  std::string fonts = tmp.mkdir("fonts");
  tmp.write("refs/font.rsc");
  lists.addXrefItem(wide(refs));
  lists.addFontPath(wide(fonts));
  setVerboseMode(true);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(find("/x/font.rsc").isEmpty());
  std::string trace = testing::internal::GetCapturedStdout();
  setVerboseMode(false);
  EXPECT_TRUE(linesStartingWith(trace, "File Not Found").empty()) << trace;
  tmp.write("fonts/font.rsc");
  EXPECT_EQ(find("/x/font.rsc").toUtf8(), fonts + "font.rsc");
}

// Names ending in .mat, in either case, are asked for once and never looked up in the lists, even
// though wood.MAT lies in a reference directory.
TEST_F(DgnSearch, MaterialFilesOnlyByTheStandardSearch) {
  lists.addXrefItem(wide(tmp.mkdir("refs")));
  tmp.write("refs/wood.MAT");
  EXPECT_TRUE(find("wood.MAT").isEmpty());
  EXPECT_TRUE(find("stone.mat").isEmpty());
  EXPECT_EQ(asked, (std::vector<std::string>{"wood.MAT", "stone.mat"}));
}

// "/;" yields two entries, "/" and an empty one, where the drawing lists would drop the empty
// item. Joined to the empty entry, the file part stands alone. Each candidate is asked for twice,
// as given and in UTF-8, and a name already ending in .dgn gets no third form.
TEST_F(DgnSearch, EmptyReferenceEntryJoinsToTheFilePartAlone) {
  lists.setMyXrefPath(OdString(L"/;"));
  EXPECT_EQ(lists.xrefPathCount, 2);
  EXPECT_EQ(lists.xrefPaths[0].toUtf8(), "/");
  EXPECT_EQ(lists.xrefPaths[1].toUtf8(), "");
  find("/gone/ref.dgn");
  EXPECT_EQ(asked, (std::vector<std::string>{"/gone/ref.dgn", "ref.dgn", "/ref.dgn", "/ref.dgn", "ref.dgn", "ref.dgn"}));
}

// These lines depend on gDebug alone, since the fixture leaves verbose mode off. Non-ASCII
// characters in the argument are printed as escapes.
TEST_F(DgnSearch, DebugLinesNameTheOperation) {
  gDebug = true;
  std::string file = tmp.write("a.dgn");
  testing::internal::CaptureStdout();
  find(file);
  lists.addXrefItem(OdString(L"/d\u00e9"));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "DGN Services: findFile - " + file + "\nFound file - " + file +
                     "\nDGN Services: addXrefItem - /d\\u00E9\n");
}

// Takes the array rather than the lists object, so the same helper serves both reference and font
// paths.
std::vector<std::string> entries(const OdArray<OdString>& list) {
  std::vector<std::string> out;
  for (const OdString& entry : list) out.push_back(entry.toUtf8());
  return out;
}

// All three bases come first and the three joins after them. Here a plain relative entry is joined
// to the program directory itself, as this function has no fourth path to use instead.
TEST(DgnLists, InitXrefPathPlainEntryAddsEachBaseBeforeItsJoin) {
  DgnSearchLists lists;
  lists.setMyXrefPath(OdString(L"refs"));
  lists.initXrefPath(OdString(L"/home/w"), OdString(L"/data/in/"), OdString(L"/opt/qx/"));
  EXPECT_EQ(entries(lists.xrefPaths), (std::vector<std::string>{"refs/", "/data/in/", "/home/w/", "/opt/qx/",
                                                                "/data/in/refs/", "/home/w/refs/", "/opt/qx/refs/"}));
}

// The font directories from the last argument come first, then the bases. The joins are made with
// the first reference entry, not a font entry, so the reference path has to be set before this
// call: "../shared" and "/data/in/" give "/data/shared/".
TEST(DgnLists, InitFontPathResolvesARelativeFirstReferenceEntry) {
  DgnSearchLists lists;
  lists.setMyXrefPath(OdString(L"../shared"));
  lists.initFontPath(OdString(L"/home/w"), OdString(L"/data/in/"), OdString(L"/opt/qx/"), OdString(L"/fonts;/fonts/"));
  EXPECT_EQ(entries(lists.fontPaths), (std::vector<std::string>{"/fonts/", "/data/in/", "/home/w/", "/opt/qx/",
                                                                "/data/shared/", "/home/shared/", "/opt/shared/"}));
  DgnSearchLists absolute;
  absolute.setMyXrefPath(OdString(L"/refs"));
  // An absolute reference entry causes no joins, and empty arguments add nothing, so only the
  // working directory remains, with its separator added.
  absolute.initFontPath(OdString(L"/home/w"), OdString(L""), OdString(L""), OdString(L""));
  EXPECT_EQ(entries(absolute.fontPaths), (std::vector<std::string>{"/home/w/"}));
}

}  // namespace
