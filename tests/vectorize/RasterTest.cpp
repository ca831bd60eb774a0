// Raster images in the sink and the view: PNG files beside the output, never over the user's.
#include <FreeImage.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "RasterSink.h"
#include "VectorizeSupport.h"

namespace {

// Pixels held in memory, rows from the bottom.
struct FakeImage : OdGiRasterImage {
  // lineSize is the number of bytes from one row to the next, padding included, so data has to
  // hold h x lineSize bytes.
  uint32_t w = 0, h = 0, lineSize = 0;
  OdGiPixelFormatInfo format;
  std::vector<uint8_t> data;
  uint32_t colors = 0;
  OdString source;
  uint32_t pixelWidth() const override { return w; }
  uint32_t pixelHeight() const override { return h; }
  OdGiPixelFormatInfo pixelFormat() const override { return format; }
  uint32_t scanLineSize() const override { return lineSize; }
  // Copies rows first to first + n - 1 without a bounds check. With the image of bgrImage, first =
  // 1 and n = 1 copy bytes 12 to 23, the black top row.
  void scanLines(uint8_t* out, uint32_t first, uint32_t n) const override {
    std::copy(data.begin() + size_t(first) * lineSize, data.begin() + size_t(first + n) * lineSize, out);
  }
  uint32_t numColors() const override { return colors; }
  // Entry 0 is black and every other index white, whatever colors says.
  uint32_t color(uint32_t i) const override { return i == 0 ? 0x000000 : 0xFFFFFF; }
  OdString sourceFileName() const override { return source; }
};

// A 4 x 2 BGR image: red, green, blue, white on the bottom row, black on the top one.
OdSmartPtr<FakeImage> bgrImage() {
  OdSmartPtr<FakeImage> img(new FakeImage());
  img->w = 4;
  img->h = 2;
  // Four pixels of three bytes make 12, already a multiple of four, so the rows carry no padding.
  img->lineSize = 12;
  img->format.bitsPerPixel = 24;
  // Blue at bit 0 and red at bit 16 put the bytes in the order blue, green, red: the leading {0,
  // 0, 255} is a red pixel.
  img->format.redOffset = 16;
  img->format.blueOffset = 0;
  img->data = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return img;
}

// Reads in binary mode so that contents compare byte for byte. A file that cannot be opened gives
// an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own recorder, sink and temporary directory. The sink finds the recorder
// through g_CurrentTranslator, not through an argument.
struct RasterTest : testing::Test {
  Recorder t;
  OdGiConveyorGeometryDumperHolder sink = OdGiConveyorGeometryDumper::CreateDumper(new OdGiDumperImpl());
  std::string dir;
  void SetUp() override {
    resetVectorizerGlobals();
    g_CurrentTranslator = &t;
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qx_vectorize_XXXXXX";
    dir = mkdtemp(pattern);
    // Generated images take their directory and stem from this name: dir/out.svg leads to
    // dir/out__1.png.
    t.SetOutputFileName(OdString((dir + "/out.svg").c_str()));
    g_QuantizationMethod = 0;
    // The counters live for the whole process and resetVectorizerGlobals leaves them alone.
    // Without this, the expected number in out__1.png would depend on the tests run before.
    g_PngCounter = 0;
    g_RasterEntityCounter = 0;
  }
  void TearDown() override {
    g_CurrentTranslator = nullptr;
    // Back to the value that TestGlobals.cpp starts with; resetVectorizerGlobals does not cover
    // it.
    g_QuantizationMethod = 1;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
  }
  // One drawing unit per pixel along each axis, so a 4 x 2 image covers a box of 4 x 2 units.
  const OdGeVector3d u{1, 0, 0}, v{0, 1, 0};
};

}  // namespace

TEST_F(RasterTest, PixelsWithoutSourceBecomeATemporaryPngBesideTheOutput) {
  auto img = bgrImage();
  sink->rasterProc(OdGePoint3d(10, 20, 0), u, v, img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  const ImageRecord& r = got.images[0];
  EXPECT_EQ(r.fileName, dir + "/out__1.png");
  // A generated file is marked with 1; the PNG that the drawing itself names is expected with 0 in
  // SourcedImageTakesItsHeightFromV.
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.pixelWidth, 4u);
  EXPECT_NEAR(r.firstCorner.x, 10, 1e-12);
  EXPECT_NEAR(r.secondCorner.x, 14, 1e-12);
  EXPECT_NEAR(r.secondCorner.y, 22, 1e-12);
  FIBITMAP* png = FreeImage_Load(FIF_PNG, r.fileName.c_str(), 0);
  ASSERT_NE(png, nullptr);
  RGBQUAD q;
  // FreeImage counts rows from the bottom, as FakeImage does, so (0, 0) is the first pixel of
  // data. Red here and blue at x = 2 show that neither the rows nor the channels were swapped.
  FreeImage_GetPixelColor(png, 0, 0, &q);
  EXPECT_EQ(int(q.rgbRed), 255);
  EXPECT_EQ(int(q.rgbBlue), 0);
  FreeImage_GetPixelColor(png, 2, 0, &q);
  EXPECT_EQ(int(q.rgbBlue), 255);
  FreeImage_Unload(png);
}

TEST_F(RasterTest, RotatedImageKeepsItsPixelsAndTheRecordCarriesTheAngle) {
  auto img = bgrImage();
  const double a = 30.0 / 180 * M_PI;
  // Both vectors keep length 1 and stay perpendicular, so the angle is the only difference from
  // the unrotated case.
  const OdGeVector3d ru(std::cos(a), std::sin(a), 0), rv(-std::sin(a), std::cos(a), 0);
  sink->rasterProc(OdGePoint3d(0, 0, 0), ru, rv, img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  EXPECT_NEAR(got.images[0].rotation, a, 1e-12);
  FIBITMAP* png = FreeImage_Load(FIF_PNG, got.images[0].fileName.c_str(), 0);
  ASSERT_NE(png, nullptr);
  // Pixels turned by 30 degrees would need a larger bitmap, about 4.5 x 3.7, so the unchanged size
  // shows that the angle is left to the record.
  EXPECT_EQ(FreeImage_GetWidth(png), 4u) << "never turned in the file";
  EXPECT_EQ(FreeImage_GetHeight(png), 2u);
  RGBQUAD q;
  FreeImage_GetPixelColor(png, 0, 0, &q);
  EXPECT_EQ(int(q.rgbRed), 255);
  FreeImage_Unload(png);
}

TEST_F(RasterTest, GeneratedNamesNeverOverwriteAnExistingFile) {
  // Takes the first name the counter would give. The braces below close the stream, so the text is
  // on disk before the sink looks for a free name.
  const std::string mine = dir + "/out__1.png";
  { std::ofstream(mine) << "the user's own file"; }
  auto img = bgrImage();
  sink->rasterProc(OdGePoint3d(0, 0, 0), u, v, img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  EXPECT_EQ(got.images[0].fileName, dir + "/out__2.png");
  EXPECT_EQ(readAll(mine), "the user's own file");
}

TEST_F(RasterTest, MonochromeBitsSetAreBlackAndBitsBeyondTheWidthIgnored) {
  OdSmartPtr<FakeImage> img(new FakeImage());
  img->w = 10;
  img->h = 1;
  // Ten pixels need two bytes; the row is padded to four.
  img->lineSize = 4;
  img->format.bitsPerPixel = 1;
  img->colors = 2;
  // The high bit comes first: 0x7F is 0111 1111, so its top bit (pixel 8) is clear and the next
  // (pixel 9) set. The padding is all ones, so that bits read past the width would show up as
  // black.
  img->data = {0x80, 0x7F, 0xFF, 0xFF};  // pixel 0 set, 1..7 clear, 8 clear, 9 set, rest beyond the width
  uint64_t w = 0, h = 0;
  const std::string name = dir + "/mono.png";
  ASSERT_EQ(CreateRasterFile(img.get(), OdString(name.c_str()), w, h, false, 0.0), 0);
  FIBITMAP* png = FreeImage_Load(FIF_PNG, name.c_str(), 0);
  ASSERT_NE(png, nullptr);
  // FreeImage_GetPixelColor does not serve palette images, so at 8 bits or fewer the value is
  // looked up through the pixel's palette index.
  auto grey = [&](unsigned x) {
    RGBQUAD q;
    FreeImage_GetPixelColor(png, x, 0, &q);
    if (FreeImage_GetBPP(png) <= 8) {
      BYTE i;
      FreeImage_GetPixelIndex(png, x, 0, &i);
      return int(FreeImage_GetPalette(png)[i].rgbRed);
    }
    return int(q.rgbRed);
  };
  // A set bit has to come out black although entry 1 of the fake's palette is white.
  EXPECT_EQ(grey(0), 0);
  EXPECT_EQ(grey(1), 255);
  EXPECT_EQ(grey(8), 255);
  EXPECT_EQ(grey(9), 0);
  FreeImage_Unload(png);
}

TEST_F(RasterTest, SourcedImageTakesItsHeightFromV) {
  // A PNG of the drawing is recorded under its own name; the box is w x |u| by h x |v|.
  const std::string source = dir + "/photo.png";
  // Same 4 x 2 size as bgrImage, so the file and the pixels in memory agree.
  FIBITMAP* bmp = FreeImage_Allocate(4, 2, 24);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, source.c_str(), 0));
  FreeImage_Unload(bmp);
  OdSmartPtr<FakeImage> img = bgrImage();
  img->source = OdString(source.c_str());
  // The lengths of u and v differ on purpose. A height taken from u would end at y = 1 + 2 x 0.5 =
  // 2 instead of 5.
  sink->rasterProc(OdGePoint3d(1, 1, 0), OdGeVector3d(0.5, 0, 0), OdGeVector3d(0, 2, 0), img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  EXPECT_EQ(got.images[0].flag, 0);
  EXPECT_NEAR(got.images[0].secondCorner.x, 1 + 4 * 0.5, 1e-12);
  EXPECT_NEAR(got.images[0].secondCorner.y, 1 + 2 * 2.0, 1e-12);
}

TEST_F(RasterTest, ForeignFormatIsConvertedIntoANewFileAndTheSourceLeftAlone) {
  // Relative to the working directory, so the test has to be started where this path resolves.
  const std::string source = "../shared/corpus/images/im_rgb_150dpi.jpg";
  // The sink is given a copy in the test's own directory, and the shared image is only read.
  const std::string copy = dir + "/photo.jpg";
  { std::ofstream(copy, std::ios::binary) << readAll(source); }
  const std::string before = readAll(copy);
  OdSmartPtr<FakeImage> img = bgrImage();
  img->source = OdString(copy.c_str());
  sink->rasterProc(OdGePoint3d(0, 0, 0), u, v, img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  // The record names the generated PNG and not the JPEG, which must still hold the same bytes
  // afterwards.
  EXPECT_EQ(got.images[0].fileName, dir + "/out__1.png");
  struct stat st;
  EXPECT_EQ(stat(got.images[0].fileName.c_str(), &st), 0);
  EXPECT_EQ(readAll(copy), before);
}

TEST(RasterNames, DrawingDataCannotLeaveTheOutputDirectory) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Separators and control characters turn into underscores. A name that is exactly "." or "..",
  // or that starts with a dash, gets an underscore in front, while "../x" needs only its slash
  // replaced.
  const Case cases[] = {{"plan", "plan"}, {"../x", ".._x"}, {"..", "_.."}, {".", "_."}, {"-rf", "_-rf"},
                        {"a\\b/c", "a_b_c"}, {"tab\tname", "tab_name"}};
  for (const Case& c : cases) EXPECT_EQ(SafeNamePart(c.in), c.out) << c.in;
}

TEST(RasterAngles, SnapToQuarterTurns) {
  struct Case {
    double in, out;
  };
  // Values just off a quarter turn are replaced by fixed constants. 0.5 and the negative angle
  // have to come back untouched.
  const Case cases[] = {{1.5707965, 1.570796}, {3.1415920, 3.1415925}, {6.2831859, 6.283185}, {0.5, 0.5},
                        {-1.5707962, -1.5707962}};
  for (const Case& c : cases) {
    double a = c.in;
    SnapAngle(a);
    // Exact comparison is intended: a snapped angle is a constant, and any other must not change
    // by even one bit.
    EXPECT_EQ(a, c.out);
  }
}

TEST_F(RasterTest, PathsReachTheFileSystemUnescaped) {
  // C3 A9 is the UTF-8 form of U+00E9, so the directory has a non-ASCII name on disk.
  const std::string cafe = dir + "/Caf\xC3\xA9";
  ASSERT_EQ(mkdir(cafe.c_str(), 0755), 0);
  t.SetOutputFileName(OdString::fromUtf8(cafe + "/out.svg"));
  auto img = bgrImage();
  sink->rasterProc(OdGePoint3d(0, 0, 0), u, v, img.get(), nullptr, 0);
  Collected got = collect(t);
  ASSERT_EQ(got.images.size(), 1u);
  EXPECT_EQ(got.images[0].fileName, cafe + "/out__1.png");
  struct stat st;
  // Looking the file up by its raw bytes fails if the name was written in the escaped form that
  // FontFaceName gives for font faces.
  EXPECT_EQ(stat((cafe + "/out__1.png").c_str(), &st), 0) << "no file with a literal \\u00E9 in its name";
}
