// End-to-end runs of the raster road: sizes from DPI and margins, the formats and their depths,
// the one-bit outputs' polarity, the CALS header, black-and-white mode, plot style tables and
// the failures that must not pass for success. Pictures are read back with ImageMagick and
// tiffinfo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../kit_render/CtbFixture.h"
#include "OutputFixtures.h"
#include "ProcessRunner.h"
#include "JobSettings.h"
#include "OdRxModule.h"
#include "RasterDriver.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// ImageMagick's answer for a format string ("%w %h", "%[pixel:p{0,0}]").
std::string magick(const std::string& file, const std::string& format) {
  return trimmed(runProcess({"/usr/bin/identify", "-format", format, file}).out);
}

std::string pixel(const std::string& file, int x, int y) {
  return magick(file, "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]");
}

// A closed rectangle in model space from (0, 0) to (w, h), with what else is given. A 2D
// polyline of vertices: raster pre-processing marks the vertices of lines and lightweight
// polylines with circles that would widen the extents.
std::string rectangle(const std::string& w, const std::string& h, const std::string& more = std::string()) {
  auto vertex = [](const std::string& x, const std::string& y) {
    return "0 VERTEX|8 0|100 AcDbEntity|100 AcDbVertex|100 AcDb2dVertex|10 " + x + "|20 " + y + "|30 0|";
  };
  return "0 SECTION|2 ENTITIES|0 POLYLINE|8 0|62 7|100 AcDbEntity|100 AcDb2dPolyline|66 1|10 0|20 0|30 0|70 1|" +
         vertex("0", "0") + vertex(w, "0") + vertex(w, h) + vertex("0", h) + "0 SEQEND|8 0|" + more + "0 ENDSEC|";
}

RunResult run(const TempDir& dir, const std::string& drawing, const std::string& out,
              const std::vector<std::string>& options, const std::vector<std::string>& env = {}) {
  const std::string in = dir.path + "/in.dxf";
  writeFixture(in, drawing);
  std::vector<std::string> argv = {QX_VECTOR_BINARY, in, dir.path + "/" + out};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<std::string> e = {"ASAN_OPTIONS=detect_leaks=0", "LC_ALL=C"};
  e.insert(e.end(), env.begin(), env.end());
  return runProcess(argv, e, dir.path);
}

}  // namespace

TEST(RasterRun, SizesFromDpiAndMargins) {
  struct Case {
    std::string w, h;
    std::vector<std::string> options;
    std::string file, size;
  };
  const Case cases[] = {
      // Model space: the DPI rule, the margin folded into the extents.
      {"12.34", "5", {"-F=PNG", "-MODEL", "-DPI=100", "-MARGIN=18"}, "a.png", "1234 500"},
      // CALS rounds the width up to a multiple of 8.
      {"12.34", "5", {"-F=CALS", "-MODEL", "-DPI=100"}, "a.cal", "1240 500"},
      // No DPI: the page less its margins, the height from the extents' proportions.
      {"200", "100", {"-F=PNG", "-MODEL", "-RWD=1000", "-RHT=800", "-MARGIN=18"}, "b.png", "964 500"},
      // The active layout keeps the margin: post-processing adds it around the picture.
      {"100", "50", {"-F=PNG", "-DPI=1", "-MARGIN=18"}, "c.png", "136 86"},
      // A flat drawing (one line) keeps the start height instead of dividing by zero.
      {"100", "0", {"-F=PNG", "-MODEL", "-DPI=2", "-RWD=300", "-RHT=120"}, "d.png", "200 120"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = run(dir, rectangle(c.w, c.h), c.file, c.options);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(magick(dir.path + "/" + c.file, "%w %h"), c.size) << c.file << " " << r.out;
  }
  // The margin is background all round.
  TempDir dir;
  run(dir, rectangle("100", "50"), "m.png", {"-F=PNG", "-DPI=1", "-MARGIN=18"});
  for (auto [x, y] : {std::pair{0, 0}, std::pair{135, 85}, std::pair{17, 40}, std::pair{120, 85}})
    EXPECT_EQ(pixel(dir.path + "/m.png", x, y), "srgb(255,255,255)") << x << "," << y;
}

TEST(RasterRun, FormatsAndTheirDepths) {
  struct Case {
    std::vector<std::string> options;
    std::string file, answer;
  };
  const Case cases[] = {
      {{"-F=GIF"}, "a.gif", "GIF Palette 8"},
      {{"-F=JPG", "-GREY"}, "a.jpg", "JPEG Grayscale 8"},
      {{"-F=JPG"}, "b.jpg", "JPEG TrueColor 8"},
      {{"-F=PNG", "-GREY"}, "a.png", "PNG Grayscale 8"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> options = c.options;
    options.push_back("-DPI=10");
    RunResult r = run(dir, rectangle("30", "20", "0 CIRCLE|8 0|62 1|10 15|20 10|30 0|40 5|"), c.file, options);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(magick(dir.path + "/" + c.file, "%m %[type] %z"), c.answer) << c.file;
  }
  TempDir dir;
  RunResult tiff = run(dir, rectangle("30", "20"), "c.tif", {"-F=TIFF", "-DPI=10"});
  EXPECT_EQ(tiff.exitStatus, 0) << tiff.out;
  const std::string colour = runProcess({"/usr/bin/tiffinfo", dir.path + "/c.tif"}).out;
  EXPECT_NE(colour.find("Bits/Sample: 8"), std::string::npos) << colour;
  EXPECT_NE(colour.find("Samples/Pixel: 3"), std::string::npos) << colour;
  RunResult g4 = run(dir, rectangle("30", "20"), "a.tif", {"-F=CCITT", "-DPI=10"});
  EXPECT_EQ(g4.exitStatus, 0) << g4.out;
  const std::string info = runProcess({"/usr/bin/tiffinfo", dir.path + "/a.tif"}).out;
  EXPECT_NE(info.find("Compression Scheme: CCITT Group 4"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
}

TEST(RasterRun, FormatWithoutARasterFileWritesNothingAndFails) {
  TempDir dir;
  RunResult r = run(dir, rectangle("30", "20"), "a.g4", {"-F=G4", "-DPI=10"});
  EXPECT_FALSE(exists(dir.path + "/a.g4"));
  EXPECT_NE(r.exitStatus, 0) << r.out;
}

// Group 4 TIFF and CALS show a white page with black lines; light colours (orange: luminance
// 135) stay white and dark ones (blue) turn black.
TEST(RasterRun, OneBitOutputsShowAWhitePageWithBlackLines) {
  const std::string solids =
      "0 SOLID|8 0|420 16737280|10 2|20 2|30 0|11 12|21 2|31 0|12 2|22 18|32 0|13 12|23 18|33 0|"
      "0 SOLID|8 0|62 5|10 16|20 2|30 0|11 26|21 2|31 0|12 16|22 18|32 0|13 26|23 18|33 0|";
  for (const std::string format : {"CCITT", "CALS"}) {
    TempDir dir;
    const std::string file = format == "CALS" ? "a.cal" : "a.tif";
    RunResult r = run(dir, rectangle("30", "20", solids), file, {"-F=" + format, "-MODEL", "-DPI=10"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string path = dir.path + "/" + file;
    EXPECT_EQ(pixel(path, 0, 0), "gray(255)") << format;           // the margin folded in: page
    EXPECT_EQ(pixel(path, 100, 1), "gray(0)") << format;           // the rectangle's top edge
    EXPECT_EQ(pixel(path, 70, 100), "gray(255)") << format;        // inside the orange solid
    EXPECT_EQ(pixel(path, 210, 100), "gray(0)") << format;         // inside the blue solid
  }
}

TEST(RasterRun, CalsHeaderRecords) {
  struct Case { std::string dpi, density; };
  for (const Case& c : {Case{"-DPI=100", "rdensty: 0100"}, Case{"-DPI=0", "rdensty: 0300"}}) {
    TempDir dir;
    RunResult r = run(dir, rectangle("12.34", "5"), "a.cal", {"-F=CALS", "-MODEL", c.dpi, "-RWD=400", "-RHT=300"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string bytes = readAll(dir.path + "/a.cal");
    ASSERT_GT(bytes.size(), 2048u);
    std::vector<std::string> records;
    for (int i = 0; i < 16; ++i) records.push_back(bytes.substr(std::size_t(i) * 128, 128));
    auto text = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    const std::string size = magick(dir.path + "/a.cal", "%w %h");
    const std::string w = size.substr(0, size.find(' ')), h = size.substr(size.find(' ') + 1);
    auto six = [](const std::string& n) { return std::string(6 - n.size(), '0') + n; };
    const std::vector<std::string> expected = {"srcdocid: NONE", "dstdocid: NONE", "txtfilid: W", "figid: NONE",
                                               "srcgph: NONE", "doccls: Unclassified", "rtype: 1", "rorient: 000,270",
                                               "rpelcnt: " + six(w) + "," + six(h), c.density};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(text(records[i]), expected[i]) << i;
    EXPECT_EQ(text(records[10]).rfind("notes: Created by QX2023, version ", 0), 0u) << records[10];
    for (int i = 11; i < 16; ++i) EXPECT_EQ(records[std::size_t(i)], std::string(128, ' ')) << i;
    EXPECT_EQ(bytes.substr(0, 2048).find('\n'), std::string::npos);
    if (c.dpi == "-DPI=100") EXPECT_EQ(size, "1240 500");
  }
}

TEST(RasterRun, BackgroundsAndBlackAndWhiteMode) {
  struct Case {
    std::vector<std::string> options;
    std::string page, line;
  };
  const Case cases[] = {
      {{}, "srgb(255,255,255)", "srgb(0,0,0)"},
      // Colour 7 is white on black.
      {{"-BLACK"}, "srgb(0,0,0)", "srgb(255,255,255)"},
      {{"-MONO"}, "srgb(255,255,255)", "srgb(0,0,0)"},
      // The grey page of background 254 becomes the black fill, the drawing the grey mark.
      {{"-MONO", "-BACKGROUND=GREY"}, "srgb(0,0,0)", "srgb(127,127,127)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> options = {"-F=PNG", "-MODEL", "-DPI=10", "-MARGIN=5"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    // A red line across the middle: black-and-white mode marks it too.
    RunResult r = run(dir, rectangle("30", "20", "0 LINE|8 0|62 1|10 0|20 10|30 0|11 30|21 10|31 0|"), "a.png", options);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string path = dir.path + "/a.png";
    EXPECT_EQ(pixel(path, 150, 50), c.page) << c.options.size();
    EXPECT_EQ(pixel(path, 150, 5), c.line) << c.options.size();
    // The red line (row 99 or 100): marked like everything drawn in black-and-white mode.
    const bool mono = !c.options.empty() && c.options[0] == "-MONO";
    if (mono) EXPECT_TRUE(pixel(path, 100, 99) == c.line || pixel(path, 100, 100) == c.line);
  }
}

// A table that plots colour 1 black at 0.50 mm: the red line becomes a black band five pixels
// wide at 254 DPI (10 pixels per mm), without the table one red pixel.
TEST(RasterRun, PlotStyleTableChangesThePixels) {
  TempDir dir;
  std::ofstream(dir.path + "/black.ctb", std::ios::binary) << makeCtb(std::to_string(std::int32_t(0xC2000000u)), 2);
  const std::string drawing = rectangle("3", "2", "0 LINE|8 0|62 1|10 0|20 1|30 0|11 3|21 1|31 0|");
  RunResult with = run(dir, drawing, "with.png", {"-F=PNG", "-MODEL", "-DPI=254", "-CTB=" + dir.path + "/black.ctb"});
  RunResult without = run(dir, drawing, "without.png", {"-F=PNG", "-MODEL", "-DPI=254"});
  ASSERT_EQ(with.exitStatus, 0) << with.out;
  ASSERT_EQ(without.exitStatus, 0) << without.out;
  int black = 0, red = 0;
  for (int y = 240; y < 270; ++y) {
    black += pixel(dir.path + "/with.png", 380, y) == "srgb(0,0,0)";
    red += pixel(dir.path + "/without.png", 380, y) == "srgb(255,0,0)";
  }
  EXPECT_EQ(black, 5);
  EXPECT_EQ(red, 1);
}

TEST(RasterRun, NoDeviceMessageIsGone) {
  TempDir dir;
  RunResult r = run(dir, rectangle("30", "20"), "a.png", {"-F=PNG"});
  EXPECT_EQ(r.out.find("ERROR: Output Device is NULL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Output File Name: "), std::string::npos) << r.out;
  EXPECT_TRUE(exists(dir.path + "/a.png"));
}

TEST(RasterSize, DpiRuleCapsAndFlatSides) {
  struct Case {
    double dx, dy;
    int dpi;
    bool cals;
    std::int64_t maxSide, width, height;
  };
  const Case cases[] = {
      {12.34, 5, 100, false, 30000, 1234, 500},
      {12.34, 5, 100, true, 30000, 1240, 500},
      // DPI 0: the proportions from the page (1000 x 800, start 964 x 764).
      {200, 100, 0, false, 30000, 964, 500},
      {100, 200, 0, false, 30000, 400, 764},
      // A 20 m plan at 300 DPI asks for 6 000 000 pixels: capped, proportions kept.
      {20000, 10000, 300, false, 30000, 30000, 15000},
      {10000, 20000, 300, false, 30000, 15000, 30000},
      // Flat extents keep the start size on the flat side, and never divide by zero.
      {100, 0, 10, false, 30000, 1000, 764},
      {0, 0, 0, false, 30000, 964, 764},
      {100, 0, 0, false, 30000, 964, 764},
  };
  for (const Case& c : cases) {
    RasterSize s = RasterSizeFor(c.dx, c.dy, c.dpi, 1000, 800, 964, 764, c.cals, c.maxSide);
    EXPECT_EQ(s.width, c.width) << c.dx << " x " << c.dy << " at " << c.dpi;
    EXPECT_EQ(s.height, c.height) << c.dx << " x " << c.dy << " at " << c.dpi;
  }
}

// ----- post-processing on its own --------------------------------------------------------------
namespace {

struct TestJob : CJobSettings {
  void SetPartialOff(const OdString&) override {}
  void SetIgnoredBlocks(const OdString&) override {}
  int SetUnits(int32_t) override { return 0; }
  bool GetAllLayers() const override { return true; }
  int ReleaseDatabase(bool) override { return 0; }
  bool IsModelSpaceEmpty() const override { return false; }
  bool IsPaperSpaceEmpty() const override { return false; }
};

// A w x h picture, all one colour but the pixel at (1, 1) (row 1 from the bottom).
struct Picture : OdGiRasterImage {
  std::uint32_t w, h;
  std::uint8_t fill[3], dot[3];  // blue, green, red
  Picture(std::uint32_t width, std::uint32_t height, ODCOLORREF f, ODCOLORREF d) : w(width), h(height) {
    fill[0] = ODGETBLUE(f); fill[1] = ODGETGREEN(f); fill[2] = ODGETRED(f);
    dot[0] = ODGETBLUE(d); dot[1] = ODGETGREEN(d); dot[2] = ODGETRED(d);
  }
  std::uint32_t pixelWidth() const override { return w; }
  std::uint32_t pixelHeight() const override { return h; }
  OdGiPixelFormatInfo pixelFormat() const override { return OdGiPixelFormatInfo(); }
  std::uint32_t scanLineSize() const override { return (3 * w + 3) & ~3u; }
  void scanLines(std::uint8_t* out, std::uint32_t first, std::uint32_t n) const override {
    for (std::uint32_t k = 0; k < n; ++k)
      for (std::uint32_t x = 0; x < w; ++x)
        std::copy_n((x == 1 && first + k == 1) ? dot : fill, 3, out + k * scanLineSize() + 3 * x);
  }
};

}  // namespace

TEST(RasterPostProcessing, BorderAndSize) {
  TempDir dir;
  TestJob job;
  job.m_outputName = OdString::fromUtf8(dir.path + "/a.png");
  job.m_outputFormat = kFormatPng;
  job.m_margin = 18;
  OdSmartPtr<Picture> img(new Picture(100, 50, ODRGB(10, 20, 30), ODRGB(10, 20, 30)));
  EXPECT_EQ(PostProcessRaster(job, *img, false), 0);
  const std::string path = dir.path + "/a.png";
  EXPECT_EQ(magick(path, "%w %h"), "136 86");
  EXPECT_EQ(pixel(path, 17, 17), "srgb(255,255,255)");
  EXPECT_EQ(pixel(path, 18, 18), "srgb(10,20,30)");
  EXPECT_EQ(pixel(path, 117, 67), "srgb(10,20,30)");
  EXPECT_EQ(pixel(path, 118, 68), "srgb(255,255,255)");
}

TEST(RasterPostProcessing, FailuresAreReported) {
  TempDir dir;
  TestJob job;
  OdSmartPtr<Picture> img(new Picture(10, 10, ODRGB(255, 255, 255), ODRGB(0, 0, 0)));
  // A format without a raster file: nothing written.
  job.m_outputName = OdString::fromUtf8(dir.path + "/a.g4");
  job.m_outputFormat = kFormatTiffG4;
  EXPECT_EQ(PostProcessRaster(job, *img, false), -1);
  EXPECT_FALSE(exists(dir.path + "/a.g4"));
  // A file that cannot be written: the message and -2000, for colour and one-bit outputs.
  for (int format : {kFormatPng, kFormatGif, kFormatCcitt, kFormatCals}) {
    job.m_outputName = OdString::fromUtf8(dir.path + "/missing/a" + std::to_string(format));
    job.m_outputFormat = format;
    testing::internal::CaptureStdout();
    const int rc = PostProcessRaster(job, *img, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, -2000) << format;
    EXPECT_NE(out.find("Error saving bitmap"), std::string::npos) << format << out;
  }
}

// One-bit outputs: luminance 0.30 red + 0.59 green + 0.11 blue, below 127 black. Orange (255,
// 100, 0) is 135 (white); blue-violet (0, 100, 255) is 87 (black); grey 200 white, grey 100 black.
TEST(RasterPostProcessing, OneBitLuminance) {
  struct Case { ODCOLORREF dot; std::string shown; };
  const Case cases[] = {{ODRGB(255, 100, 0), "gray(255)"}, {ODRGB(0, 100, 255), "gray(0)"},
                        {ODRGB(200, 200, 200), "gray(255)"}, {ODRGB(100, 100, 100), "gray(0)"}};
  for (const Case& c : cases) {
    TempDir dir;
    TestJob job;
    job.m_outputName = OdString::fromUtf8(dir.path + "/a.tif");
    job.m_outputFormat = kFormatCcitt;
    job.m_margin = 0;
    OdSmartPtr<Picture> img(new Picture(8, 8, ODRGB(255, 255, 255), c.dot));
    ASSERT_EQ(PostProcessRaster(job, *img, false), 0);
    // Row 1 from the bottom is row 6 from the top.
    EXPECT_EQ(pixel(dir.path + "/a.tif", 1, 6), c.shown) << std::hex << c.dot;
    EXPECT_EQ(pixel(dir.path + "/a.tif", 4, 4), "gray(255)");
  }
}

// Without the bitmap module the driver says so and fails before anything is drawn.
TEST(RasterDriver, NoBitmapDeviceWithoutTheModule) {
  ASSERT_FALSE(odrxDynamicLinker()->isRegistered(OdString(L"WinBitmap.txv")));
  TestJob job;
  job.m_outputFormat = kFormatPng;
  testing::internal::CaptureStdout();
  const int rc = ConvertToRaster(&job, kFormatPng, false, false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, -1);
  EXPECT_NE(out.find("ERROR: Output Device is NULL"), std::string::npos) << out;
}
