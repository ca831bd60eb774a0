// The limits of a run, set as "General" keys of the JSON parameter file: each one stops its
// work with a notice naming it, and the run ends as it would without the work left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AppFixtures.h"

namespace {

const std::string kCorpus = std::string(QX_ROOT) + "/../shared/corpus/";

// The pieces drawn in an SVG page: the moves of its paths' data.
int drawnPieces(const std::string& svg)
{
  int n = 0;
  for (std::size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
    const std::size_t end = svg.find('"', at + 4);
    for (std::size_t i = at + 4; i < end && i < svg.size(); ++i)
      n += svg[i] == 'M';
  }
  return n;
}

std::string limitJson(const std::string& key, const std::string& value)
{
  return "-JSON={\"General\":{\"" + key + "\":" + value + "}}";
}

// Blocks nested four deep, each with a line of its own; the drawing inserts the outermost.
std::string nestedBlocks()
{
  std::vector<std::pair<int, std::string>> blocks;
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "B" + std::to_string(i);
    blocks.insert(blocks.end(), {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                 {0, "LINE"}, {8, "0"}, {10, "0"}, {20, std::to_string(i)}, {30, "0"},
                                 {11, "100"}, {21, std::to_string(i)}, {31, "0"}});
    if (i < 4)
      blocks.insert(blocks.end(), {{0, "INSERT"}, {8, "0"}, {2, "B" + std::to_string(i + 1)}, {10, "0"},
                                   {20, "0"}, {30, "0"}});
    blocks.insert(blocks.end(), {{0, "ENDBLK"}, {8, "0"}});
  }
  return dxfDrawing(blocks, {{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "0"}, {20, "0"}, {30, "0"}});
}

// A hatch of one pattern line over a 100 by 100 square, its lines `spacing` apart, each of
// dashes `dash` long with gaps as long between them (no dashes: continuous lines).
std::string denseHatch(const std::string& spacing, const std::string& dash = "")
{
  std::vector<std::pair<int, std::string>> hatch = {
      {0, "HATCH"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"},
      {2, "DENSE"}, {70, "0"}, {71, "0"}, {91, "1"}, {92, "1"}, {93, "4"}};
  const char* corners[][2] = {{"0", "0"}, {"100", "0"}, {"100", "100"}, {"0", "100"}};
  for (int i = 0; i < 4; ++i) {
    const auto* a = corners[i];
    const auto* b = corners[(i + 1) % 4];
    hatch.insert(hatch.end(), {{72, "1"}, {10, a[0]}, {20, a[1]}, {11, b[0]}, {21, b[1]}});
  }
  hatch.insert(hatch.end(), {{97, "0"}, {75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "1"},
                             {53, "0"}, {43, "0"}, {44, "0"}, {45, "0"}, {46, spacing}});
  if (dash.empty())
    hatch.insert(hatch.end(), {{79, "0"}});
  else
    hatch.insert(hatch.end(), {{79, "2"}, {49, dash}, {49, "-" + dash}});
  hatch.insert(hatch.end(), {{98, "0"}});
  return dxfDrawing({}, hatch);
}

// Width and height of a PNG file, from its header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png)
{
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  return png.size() > 24 ? std::make_pair(be32(16), be32(20)) : std::make_pair(0u, 0u);
}

// Drawing limits: the run writes its page with the work the limit allows, says which limit
// stopped it, and exits with 0; without the limit the same drawing draws more.
TEST(Limits, DrawingLimitsStopTheirWorkWithANotice)
{
  struct Case {
    const char* what;
    std::string drawing;
    const char* key;
    const char* value;
    const char* notice;
  };
  const Case cases[] = {
      {"blocks nested deeper than two", nestedBlocks(), "MaxBlockNesting", "2", "Limit reached: MaxBlockNesting (2)"},
      {"a hatch of 1000 pattern lines", denseHatch("0.1"), "MaxPatternLines", "100", "Limit reached: MaxPatternLines (100)"},
      // 81 lines of 8333 dashes each: the lines are within the limit, their dashes are not
      // (a damaged drawing's pattern once made 46 million of them).
      {"81 pattern lines of fine dashes", denseHatch("1.25", "0.006"), "MaxPatternLines", "100",
       "Limit reached: MaxPatternLines (100)"},
      {"more than 3 primitives", nestedBlocks(), "MaxPrimitives", "3", "Limit reached: MaxPrimitives (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string input = dir.file("in.dxf", c.drawing);
    const RunResult full = runQx({input, "full.svg", "-F=SVG"}, dir.path);
    ASSERT_EQ(full.exitStatus, 0) << full.out;
    EXPECT_FALSE(hasLineStartingWith(full, "Limit reached")) << full.out;
    const RunResult capped = runQx({input, "capped.svg", "-F=SVG", limitJson(c.key, c.value)}, dir.path);
    EXPECT_EQ(capped.exitStatus, 0) << capped.out;
    EXPECT_TRUE(hasLine(capped, c.notice)) << capped.out;
    const std::string drawn = readWholeFile(dir.path + "/full.svg"), kept = readWholeFile(dir.path + "/capped.svg");
    EXPECT_LT(drawnPieces(kept), drawnPieces(drawn)) << kept;
    EXPECT_GT(drawnPieces(kept), 0) << kept;
  }
}

// A bitmap larger than MaxBitmapPixels is drawn smaller, both sides by the same factor.
TEST(Limits, BitmapPixelsShrinkThePicture)
{
  TempDir dir;
  const std::string input = dir.file("in.dxf", nestedBlocks());
  const RunResult full = runQx({input, "full.png", "-F=PNG", "-DPI=100"}, dir.path);
  ASSERT_EQ(full.exitStatus, 0) << full.out;
  const RunResult capped = runQx({input, "capped.png", "-F=PNG", "-DPI=100", limitJson("MaxBitmapPixels", "10000")},
                                 dir.path);
  ASSERT_EQ(capped.exitStatus, 0) << capped.out;
  EXPECT_TRUE(hasLine(capped, "Limit reached: MaxBitmapPixels (10000)")) << capped.out;
  const auto [w, h] = pngSize(readWholeFile(dir.path + "/full.png"));
  const auto [cw, ch] = pngSize(readWholeFile(dir.path + "/capped.png"));
  ASSERT_GT(std::uint64_t(w) * h, 10000u);
  EXPECT_LE(std::uint64_t(cw) * ch, 10000u);
  EXPECT_GT(std::uint64_t(cw) * ch, 5000u);
  EXPECT_NEAR(double(cw) / ch, double(w) / h, 0.1 * double(w) / h);
}

// A raster input whose header declares more than MaxBitmapPixels is refused before any pixel is
// decoded: the run names the limit, fails and writes nothing. Within the limit it converts.
TEST(Limits, BitmapPixelsRefuseALargerRasterInput)
{
  TempDir dir;
  std::string ppm = "P6\n200 100\n255\n";
  ppm.append(200 * 100 * 3, char(0x80));
  const std::string input = dir.file("scan.ppm", ppm);
  const RunResult refused = runQx({input, "refused.svg", "-F=SVG", limitJson("MaxBitmapPixels", "10000")}, dir.path);
  EXPECT_NE(refused.exitStatus, 0) << refused.out;
  EXPECT_TRUE(hasLine(refused, "Limit reached: MaxBitmapPixels (10000)")) << refused.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/refused.svg"));
  const RunResult converted = runQx({input, "converted.svg", "-F=SVG", limitJson("MaxBitmapPixels", "20000")}, dir.path);
  EXPECT_EQ(converted.exitStatus, 0) << converted.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/converted.svg"));
}

// Reading limits: a DWG whose sections decompress to more than MaxDecompressedSize, a DWF
// whose parts do, and a damaged DWG whose recovery takes longer than MaxRecoverySeconds.
// Each says which limit stopped it; what could not be read ends the run as README says.
TEST(Limits, ReadingLimitsStopTheirWorkWithANotice)
{
  struct Case {
    const char* input;
    double kept;  // the part of the file the copy keeps
    const char* key;
    const char* value;
    const char* notice;
    int exitStatus;  // as the shell sees it
  };
  const Case cases[] = {
      {"dwg/libredwg_example_2004.dwg", 1, "MaxDecompressedSize", "1000", "Limit reached: MaxDecompressedSize (1000)", 12},
      // The pages over the limit are refused; recovery finds the drawing's objects in what is
      // left and converts them, saying which limit cut the file short.
      {"dwg/libredwg_example_2007.dwg", 1, "MaxDecompressedSize", "1000", "Limit reached: MaxDecompressedSize (1000)", 0},
      {"dwf/ezdxf_underlay.dwf", 1, "MaxDecompressedSize", "1000", "Limit reached: MaxDecompressedSize (1000)", 12},
      // Cut at 60%: without its object map the drawing is recovered by a scan, which the
      // limit stops before it finds anything.
      {"dwg/libredwg_example_2000.dwg", 0.6, "MaxRecoverySeconds", "0", "Limit reached: MaxRecoverySeconds (0)", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    const std::string whole = readWholeFile(kCorpus + c.input);
    ASSERT_FALSE(whole.empty());
    const std::string name = c.input + std::string(c.input).rfind('/') + 1;
    const std::string input = dir.file(name, whole.substr(0, std::size_t(double(whole.size()) * c.kept)));
    const RunResult plain = runQx({input, "plain.svg", "-F=SVG"}, dir.path);
    EXPECT_EQ(plain.exitStatus, 0) << plain.out;
    EXPECT_FALSE(hasLineStartingWith(plain, "Limit reached")) << plain.out;
    const RunResult run = runQx({input, "out.svg", "-F=SVG", limitJson(c.key, c.value)}, dir.path);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.out;
    EXPECT_TRUE(hasLine(run, c.notice)) << run.out;
  }
}

}  // namespace
