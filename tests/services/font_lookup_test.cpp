// The look-up runs on a private fontconfig configuration that holds only the corpus fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fontconfig/fontconfig.h>

#include "FontLookup.h"
#include "TempDir.h"

namespace {

// Taken relative to the directory the tests are started from. The path is made absolute and free
// of ".." so that it can be compared with the paths the look-up returns.
const std::filesystem::path kCorpusFonts = std::filesystem::weakly_canonical(std::filesystem::absolute("../shared/corpus/fonts"));

// Writes a fontconfig file naming the corpus fonts as the only font directory. The temporary
// directory is a member, so the file and the font cache last as long as the environment, which
// spans all tests.
class CorpusFontConfig : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.ok());
    std::string config = m_tmp.write("fonts.conf",
                                     "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                     "<fontconfig>\n  <dir>" + kCorpusFonts.string() + "</dir>\n"
                                     "  <cachedir>" + m_tmp.path("cache") + "</cachedir>\n</fontconfig>\n");
    // Has to be set before fontconfig loads its default configuration; a later change would not
    // affect one already loaded.
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
  }

private:
  TempDir m_tmp;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it, so nothing here may do so.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CorpusFontConfig);

// Both lists are global and outlive a test, so they are emptied before each one; otherwise an
// earlier answer would hide a fresh look-up.
struct FontLookup : ::testing::Test {
  void SetUp() override {
    g_FontPathCache.clear();
    g_MissingFonts.clear();
  }
  // The look-up with its standard output.
  int lookUp(const std::string& name, std::string& file, std::string& output) {
    testing::internal::CaptureStdout();
    int found = lxGetFontPath(name, file);
    output = testing::internal::GetCapturedStdout();
    return found;
  }
};

TEST(FontFullName, StyleWordsAreCutUnlessTheNameBeginsWithThem) {
  // The cut is made at the first style word found: "A Italic B Bold" becomes "A", not "A Italic
  // B". "Narrow" does not count as a style word, while "Condensed" does.
  struct Case {
    const char* fullName;
    const char* cut;
  } cases[] = {
      {"Arial Bold Italic", "Arial"},
      {"DejaVu Sans Bold Oblique", "DejaVu Sans"},
      {"Liberation Sans Regular", "Liberation Sans"},
      {"Nimbus Sans Narrow Condensed Bold", "Nimbus Sans Narrow"},
      {" Bold Face", "Bold Face"},      // at position 0: not cut, then trimmed
      {"  Spaced  ", "Spaced"},
      {"Italicum", "Italicum"},
      {"A Italic B Bold", "A"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fontFullNameWithoutStyle(c.fullName), c.cut) << c.fullName;
  }
}

TEST_F(FontLookup, FamilyNameFindsTheFileWhoseFullNameIsThatFamily) {
  std::string file, output;
  ASSERT_EQ(lookUp("DejaVu Sans", file, output), 1);
  EXPECT_EQ(std::filesystem::path(file), kCorpusFonts / "DejaVuSans.ttf");
  EXPECT_EQ(output, "Found Filename: " + file + "\n");
  EXPECT_EQ(g_FontPathCache.at("DejaVu Sans"), file);

  // The face's own full name, cut by the same rule, is the asked name.
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, nullptr);
  ASSERT_NE(face, nullptr);
  FcChar8* fullName = nullptr;
  ASSERT_EQ(FcPatternGetString(face, FC_FULLNAME, 0, &fullName), FcResultMatch);
  EXPECT_EQ(fontFullNameWithoutStyle(reinterpret_cast<const char*>(fullName)), "DejaVu Sans");
  // The full name points into the pattern's own memory, so the pattern may be released only after
  // the comparison.
  FcPatternDestroy(face);

  ASSERT_EQ(lookUp("Liberation Sans", file, output), 1);
  EXPECT_EQ(std::filesystem::path(file), kCorpusFonts / "LiberationSans-Regular.ttf");
}

TEST_F(FontLookup, CaseIsIgnoredAndEachSpellingIsCachedUnderItsOwnKey) {
  std::string lower, upper, output;
  ASSERT_EQ(lookUp("dejavu sans mono", lower, output), 1);
  ASSERT_EQ(lookUp("DEJAVU SANS MONO", upper, output), 1);
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(std::filesystem::path(lower), kCorpusFonts / "DejaVuSansMono.ttf");
  // Two spellings lead to one file but make two entries, because the name is stored as it was
  // asked.
  EXPECT_EQ(g_FontPathCache.size(), 2u);
}

TEST_F(FontLookup, MissingFontIsReportedOnceAndAnsweredFromTheMissingList) {
  // The old content shows that a failed look-up empties the caller's string instead of leaving it
  // alone.
  std::string file = "stale", output;
  EXPECT_EQ(lookUp("Arial", file, output), 0);
  EXPECT_TRUE(file.empty());
  EXPECT_EQ(output, "Missing Font: Arial\n");

  file = "stale";
  EXPECT_EQ(lookUp("Arial", file, output), 0);
  EXPECT_TRUE(file.empty());
  // The second request prints nothing, and the list of missing fonts still has one entry.
  EXPECT_EQ(output, "");
  EXPECT_EQ(g_MissingFonts.size(), 1u);

  // A style word alone is not a family.
  EXPECT_EQ(lookUp("Bold", file, output), 0);
}

TEST_F(FontLookup, RepeatedNamesDoNotListTheFontsAgain) {
  std::string file, missing, output;
  // One hit and one miss are stored before the configuration is swapped, so that both lists are
  // put to the test.
  ASSERT_EQ(lookUp("Liberation Serif", file, output), 1);
  EXPECT_EQ(lookUp("Helvetica", missing, output), 0);

  // With a configuration that holds no fonts, only a fresh listing could change an answer.
  FcConfig* original = FcConfigReference(nullptr);
  FcConfig* empty = FcConfigCreate();
  ASSERT_TRUE(FcConfigSetCurrent(empty));
  // Drops only this function's reference; fontconfig holds its own to the current configuration.
  FcConfigDestroy(empty);

  std::string again;
  EXPECT_EQ(lookUp("Liberation Serif", again, output), 1);
  EXPECT_EQ(again, file);
  EXPECT_EQ(output, "");
  EXPECT_EQ(lookUp("Helvetica", again, output), 0);
  EXPECT_EQ(output, "");
  // A name not asked before is listed, and the empty configuration has nothing.
  EXPECT_EQ(lookUp("DejaVu Sans", again, output), 0);
  EXPECT_EQ(output, "Missing Font: DejaVu Sans\n");

  // Later tests need the corpus fonts again. The reference taken at the start kept the original
  // configuration alive while the empty one was current, and it is given back here.
  FcConfigSetCurrent(original);
  FcConfigDestroy(original);
}

}  // namespace
