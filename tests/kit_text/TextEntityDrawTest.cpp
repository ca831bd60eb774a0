// Texts read from DXF and drawn through a view: the style a text without one is drawn in, and
// the carets of MText once the DXF reader has undone the file's caret notation. Fonts come from
// ../shared/corpus/fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdGsViewSetup.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

namespace {

const auto dxf = &vecdumpDxfText;

OdDbDatabasePtr readDxf(const std::string& text) { return vecdumpReadDxfText(text, OdString("../shared/corpus/fonts")); }

// STANDARD in a shape font no fallback resembles; WIDE a TrueType face, twice as wide in MText.
const char* kStyles =
    "0 SECTION|2 TABLES|0 TABLE|2 STYLE|"
    "0 STYLE|2 Standard|70 0|40 0|41 1|50 0|71 0|42 2.5|3 ezdxf_iso3098.shx|4 |"
    "0 STYLE|2 WIDE|70 0|40 0|41 2|50 0|71 0|42 2.5|3 DejaVuSans.ttf|4 |"
    "0 ENDTAB|0 ENDSEC|";

OdGeExtents3d extentsOf(const std::string& entities) {
  OdDbDatabasePtr db = readDxf(dxf(std::string(kStyles) + "0 SECTION|2 ENTITIES|" + entities + "0 ENDSEC|"));
  OdGeExtents3d ext;
  EXPECT_TRUE(odGsBlockExtents(db->getModelSpaceId(), ext));
  return ext;
}

std::vector<std::wstring> messages(const std::string& entities) {
  OdDbDatabasePtr db = readDxf(dxf(std::string(kStyles) + "0 SECTION|2 ENTITIES|" + entities + "0 ENDSEC|"));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  std::vector<std::wstring> out;
  for (const auto& c : sink.calls)
    if (c.name == "textProc") out.push_back(c.message);
  return out;
}

}  // namespace

// Group 7 is optional: a text that leaves it out is in STANDARD, not in the fallback font.
TEST(TextEntityDraw, TextsWithoutAStyleAreDrawnInStandard) {
  struct Case {
    const char* what;
    std::string without, withStandard, withOther;
  } cases[] = {
      {"TEXT", "0 TEXT|8 0|10 0|20 0|30 0|40 2.5|1 Hello world|",
       "0 TEXT|8 0|7 Standard|10 0|20 0|30 0|40 2.5|1 Hello world|",
       "0 TEXT|8 0|7 WIDE|10 0|20 0|30 0|40 2.5|1 Hello world|"},
      {"MTEXT", "0 MTEXT|8 0|100 AcDbMText|10 0|20 0|30 0|40 2.5|71 1|1 Hello\\Pworld|",
       "0 MTEXT|8 0|100 AcDbMText|10 0|20 0|30 0|40 2.5|71 1|7 Standard|1 Hello\\Pworld|",
       "0 MTEXT|8 0|100 AcDbMText|10 0|20 0|30 0|40 2.5|71 1|7 WIDE|1 Hello\\Pworld|"},
  };
  for (const Case& c : cases) {
    OdGeExtents3d without = extentsOf(c.without), standard = extentsOf(c.withStandard), other = extentsOf(c.withOther);
    EXPECT_TRUE(without.minPoint().isEqualTo(standard.minPoint(), OdGeTol(1e-9))) << c.what;
    EXPECT_TRUE(without.maxPoint().isEqualTo(standard.maxPoint(), OdGeTol(1e-9))) << c.what;
    // The fixture tells the fonts apart.
    EXPECT_GT(std::fabs(other.maxPoint().x - standard.maxPoint().x), 0.05 * standard.maxPoint().x) << c.what;
  }
}

// A caret that MText shows is stored "^ " in DXF; the reader gives back the caret, and the
// MText codes must not take it for caret notation a second time.
TEST(TextEntityDraw, MTextCaretsAreDecodedOnce) {
  std::vector<std::wstring> m = messages(
      "0 MTEXT|8 0|100 AcDbMText|10 0|20 0|30 0|40 2.5|71 1|1 x^ 2 = a^ d|"
      "0 MTEXT|8 0|100 AcDbMText|10 0|20 -20|30 0|40 2.5|71 1|1 tol \\S+0.1^ -0.2;|"
      "0 MTEXT|8 0|100 AcDbMText|10 0|20 -40|30 0|40 2.5|71 1|1 a^Ib^Jc|");
  auto has = [&](const std::wstring& s) {
    for (const auto& t : m)
      if (t == s) return true;
    return false;
  };
  std::wstring all;
  for (const auto& t : m) all += t + L"|";
  EXPECT_TRUE(has(L"x^2 = a^d")) << OdString(all).toUtf8();
  // The tolerance stack: its two parts, one above the other.
  EXPECT_TRUE(has(L"+0.1")) << OdString(all).toUtf8();
  EXPECT_TRUE(has(L"-0.2")) << OdString(all).toUtf8();
  // ^I and ^J of the file: a tab between a and b, then a new line.
  EXPECT_TRUE(has(L"c")) << OdString(all).toUtf8();
  EXPECT_EQ(all.find(L'^', all.find(L"a^d") + 3), std::wstring::npos) << OdString(all).toUtf8();
}
