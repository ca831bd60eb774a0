// TEXT, ATTRIB and ATTDEF placement against drawings written by CAD programs that store both the
// insertion point and the alignment point: the insertion point computed from the alignment
// point and the font's metrics must land on the stored one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "OdTextLayout.h"
#include "TextTestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const std::vector<std::string> kFiles = {
    "../shared/corpus/dxf/ezdxf_text_fonts.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1027_ascii.dxf",
    "../shared/corpus/dxf/acadsharp_sample_AC1032_binary.dxf",
    "../shared/corpus/dxf/ezdxf_uncommon.dxf",
};

double num(const std::string& s) { return s == "-" ? NAN : std::stod(s); }

}  // namespace

// A reference run that fails says so: the corpus tests fail on it instead of finding no rows.
TEST(TextAlignCorpus, AFailedReferenceRunShowsItsStatus) {
  EXPECT_NE(texttest::runReference("text_reference.py", {"../shared/corpus/dxf/no_such_drawing.dxf"}).status, 0);
  EXPECT_NE(texttest::runReference("no_such_reference.py", {}).status, 0);
  EXPECT_EQ(texttest::runReference("text_reference.py", {}).status, 0);
}

TEST(TextAlignCorpus, InsertionPointFromTheAlignmentPointMatchesTheStoredOne) {
  const texttest::ReferenceRun reference = texttest::runReference("text_reference.py", kFiles);
  ASSERT_EQ(reference.status, 0) << "text_reference.py failed";
  const auto& rows = reference.rows;
  ASSERT_FALSE(rows.empty());
  int checked = 0, spread = 0;
  double worst = 0.0;
  std::set<std::string> files;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 17u);
    int hm = std::stoi(r[8]), vm = std::stoi(r[9]);
    if ((hm == 0 && vm == 0) || r[14] == "-") continue;
    TextFonts fonts = texttest::fontsFor(texttest::fromHex(r[3]));
    if (!fonts.font) continue;
    OdTextAlignInput in;
    in.height = num(r[4]);
    in.widthFactor = num(r[5]);
    in.rotation = num(r[6]) * kPi / 180;
    in.oblique = num(r[7]) * kPi / 180;
    in.horizontalMode = hm;
    in.verticalMode = vm;
    in.generationFlags = std::stoi(r[10]);
    in.position = OdGePoint3d(num(r[11]), num(r[12]), num(r[13]));
    in.alignmentPoint = OdGePoint3d(num(r[14]), num(r[15]), num(r[13]));
    std::wstring text = OdString::fromUtf8(texttest::fromHex(r[16])).wstr();
    OdTextPlacement p = odLayoutText(fonts, text, in);
    ASSERT_TRUE(p.valid) << r[0] << " " << r[1];
    std::string what = r[0] + " " + r[2] + " " + r[1] + " \"" + texttest::fromHex(r[16]) + "\"";
    if (hm == 3) {
      // Aligned text: the height follows from the two points.
      EXPECT_NEAR(p.height, in.height, 0.02 * in.height) << what;
      ++spread;
    } else if (hm == 5) {
      // Fit text: the width factor does.
      EXPECT_NEAR(p.widthFactor, in.widthFactor, 0.02 * in.widthFactor) << what;
      ++spread;
    } else {
      double d = std::hypot(p.insertionPoint.x - in.position.x, p.insertionPoint.y - in.position.y);
      EXPECT_LE(d, 0.02 * in.height) << what << " computed (" << p.insertionPoint.x << ", " << p.insertionPoint.y << ")";
      worst = std::max(worst, d / in.height);
    }
    ++checked;
    files.insert(r[0]);
  }
  EXPECT_GE(checked, 40);
  EXPECT_GE(spread, 2);
  std::printf("%d texts (%d aligned or fit) in %zu files; largest distance %.2f%% of the height\n", checked, spread,
              files.size(), 100 * worst);
}
