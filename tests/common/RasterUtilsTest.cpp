#include <gtest/gtest.h>

#include <FreeImage.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <vector>

#include "CriticalLog.h"
#include "FileUtils.h"
#include "OdGiRasterImageLoader.h"
#include "RasterUtils.h"
#include "StringUtils.h"
#include "TestSupport.h"

namespace {

// A 24-bit image whose rows differ, so that a flip shows.
std::string writeImage(const TempDir& dir, const std::string& name, FREE_IMAGE_FORMAT format, int width = 4,
                       int height = 3) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      RGBQUAD c {BYTE(40 * y), BYTE(10 * x), BYTE(200 - 50 * y), 0};
      FreeImage_SetPixelColor(bitmap, unsigned(x), unsigned(y), &c);
    }
  std::string path = dir.file(name);
  EXPECT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), 0));
  FreeImage_Unload(bitmap);
  return path;
}

RGBQUAD pixel(const std::string& path, unsigned x, unsigned y) {
  RGBQUAD c {};
  FIBITMAP* bitmap = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
  EXPECT_NE(bitmap, nullptr) << path;
  if (bitmap) {
    FreeImage_GetPixelColor(bitmap, x, y, &c);
    FreeImage_Unload(bitmap);
  }
  return c;
}

bool sameColour(RGBQUAD a, RGBQUAD b) { return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue; }

// A file given as bytes, and whether it is to load.
struct SizeCase {
  const char* name;
  std::string bytes;
  bool loads;
};

// Writes each case and reads its size: a sound file gives 6x5, a refused one is named in the
// refusal message.
void expectSizesOrRefusal(const TempDir& dir, const std::vector<SizeCase>& cases, const std::string& refusal) {
  for (const SizeCase& c : cases) {
    const std::string path = dir.write(c.name, c.bytes);
    uint64_t width = 0, height = 0;
    bool loaded = false;
    const std::string out = captureStdout([&] { loaded = getImageSize(path, width, height); });
    EXPECT_EQ(loaded, c.loads) << c.name << "\n" << out;
    if (c.loads) {
      EXPECT_EQ(width, 6u) << c.name;
      EXPECT_EQ(height, 5u) << c.name;
    }
    EXPECT_EQ(out.find(refusal + ": " + path) != std::string::npos, !c.loads) << c.name << "\n" << out;
  }
}

struct RasterTest : ::testing::Test {
  void SetUp() override {
    installImageMessageHandler();
    setExternalConverter("convert", 60);
    setRasterFindFileHook(nullptr);
  }
  void TearDown() override {
    setExternalConverter("convert", 60);
    setRasterFindFileHook(nullptr);
    gCriticalErrorLogDir = OdString();
  }
  LogStateGuard guard;
  TempDir dir;
};

TEST_F(RasterTest, LoadBySignatureThenByExtension) {
  std::string pngAsJpg = writeImage(dir, "really_png.jpg", FIF_PNG);
  FIBITMAP* bitmap = loadImage(pngAsJpg.c_str(), 0);
  ASSERT_NE(bitmap, nullptr);
  FreeImage_Unload(bitmap);
  std::string text = dir.write("notes.qqq", "just text");
  std::string out = captureStdout([&] { EXPECT_EQ(loadImage(text.c_str(), 0), nullptr); });
  EXPECT_EQ(out, "Unsupported Raster Type: -1\n");
}

TEST_F(RasterTest, SaveRefusesUnknownFormatsAndDepths) {
  FIBITMAP* rgba = FreeImage_Allocate(2, 2, 32);
  EXPECT_FALSE(saveImage(rgba, dir.file("x.unknownext").c_str(), 0, false));
  EXPECT_FALSE(fileExists(dir.file("x.unknownext"), false));
  // JPEG takes no RGBA: the save fails and leaves no file behind.
  captureStdout([&] { EXPECT_FALSE(saveImage(rgba, dir.file("x.jpg").c_str(), 0, false)); });
  EXPECT_FALSE(fileExists(dir.file("x.jpg"), false));
  EXPECT_TRUE(saveImage(rgba, dir.file("x.png").c_str(), 0, false));
  EXPECT_FALSE(saveImage(nullptr, dir.file("y.png").c_str(), 0, false));
  FreeImage_Unload(rgba);
}

// Headers that declare far more than their files can hold are refused before FreeImage
// reserves or decodes the pixels they declare; the same files with sound headers load.
TEST_F(RasterTest, DeclaredSizesBeyondWhatTheFileHoldsAreRefusedBeforeDecoding) {
  const std::string png = readAll(writeImage(dir, "small.png", FIF_PNG, 4, 3));
  const std::string jpeg = readAll(writeImage(dir, "small.jpg", FIF_JPEG, 4, 3));
  // An ancillary chunk after the header that claims almost 2 GB.
  std::string hugeChunk = png;
  hugeChunk.insert(33, std::string("\x7f\xff\xff\xf0tEXtComment\0x", 17));
  // The baseline frame's height and width set to 9000 and 16000.
  std::string hugeJpeg = jpeg;
  const size_t frame = hugeJpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  hugeJpeg.replace(frame + 5, 4, std::string("\x23\x28\x3e\x80", 4));
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    uint64_t width, height;
  };
  const Case cases[] = {
      {"text.ppm", "P3\n# two pixels\n2 1\n255\n0 0 0 255 255 255\n", true, 2, 1},
      {"huge.ppm", "P3 100000 100000 255\n0 0 0\n", false, 0, 0},
      {"digits.ppm", "P3333P3333333333333433333333333\n", false, 0, 0},
      {"short.ppm", "P6 # raw\n400 400 255\n" + std::string(300, '\x7f'), false, 0, 0},
      // A carriage return does not end a comment for FreeImage: its height is 60000, not 1.
      {"comment.ppm", "P6 60000 #\r1 255\n60000 255\n" + std::string(64, '\x7f'), false, 0, 0},
      {"short.pbm", "P4 64 64\n" + std::string(511, '\0'), false, 0, 0},
      {"full.pbm", "P4 64 64\n" + std::string(512, '\0'), true, 64, 64},
      {"chunk.png", hugeChunk, false, 0, 0},
      {"sound.png", png, true, 4, 3},
      {"huge.jpg", hugeJpeg, false, 0, 0},
      {"sound.jpg", jpeg, true, 4, 3},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write(c.name, c.bytes);
    uint64_t width = 0, height = 0;
    bool loaded = false;
    const std::string out = captureStdout([&] { loaded = getImageSize(path, width, height); });
    EXPECT_EQ(loaded, c.loads) << c.name << "\n" << out;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    EXPECT_EQ(out.find("Raster image too large: " + path) != std::string::npos, !c.loads) << c.name << "\n" << out;
  }
}

std::string saved(const TempDir& dir, const std::string& name, FREE_IMAGE_FORMAT format, int bits, int flags = 0) {
  FIBITMAP* bitmap = FreeImage_Allocate(6, 5, bits);
  for (unsigned y = 0; y < 5; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, int(y));
    for (unsigned x = 0; x < FreeImage_GetLine(bitmap); ++x) row[x] = BYTE(x < 6 ? 40 * y : 0);
  }
  const std::string path = dir.file(name);
  EXPECT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), flags)) << name;
  FreeImage_Unload(bitmap);
  return readAll(path);
}

std::string withLe16(std::string bytes, std::size_t at, unsigned value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8);
  return bytes;
}

std::string withBe32(std::string bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char(value >> (24 - 8 * i));
  return bytes;
}

// Formats whose headers declare a size that their coding bounds: the file must hold the pixels
// (stored whole) or the fewest bytes their runs can take. Each sound file loads; the same file
// declaring a size far beyond its bytes is refused before the pixels are reserved.
TEST_F(RasterTest, DeclaredSizesBeyondWhatTheirCodingHoldsAreRefusedPerFormat) {
  const std::string tga = saved(dir, "raw.tga", FIF_TARGA, 8);
  const std::string tgaRle = saved(dir, "rle.tga", FIF_TARGA, 24, TARGA_SAVE_RLE);
  const std::string bmp = saved(dir, "raw.bmp", FIF_BMP, 24);
  // PCX: 128-byte header, rows of six bytes coded as one run each, the 256-colour palette.
  std::string pcx(128, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  pcx = withLe16(withLe16(withLe16(pcx, 8, 5), 10, 4), 66, 6);
  for (int y = 0; y < 5; ++y) pcx += std::string("\xC6\x20", 2);
  pcx += '\x0C' + std::string(768, '\x10');
  // Sun raster: 32-byte header (big-endian), 8-bit rows of six bytes.
  std::string ras(32, '\0');
  ras = withBe32(withBe32(withBe32(withBe32(withBe32(ras, 0, 0x59A66A95), 4, 6), 8, 5), 12, 8), 20, 1);
  ras += std::string(30, '\x55');
  const std::string xpm = saved(dir, "x.xpm", FIF_XPM, 24);
  std::string wideXpm = xpm;
  const std::size_t values = wideXpm.find("\"6 5 ");
  ASSERT_NE(values, std::string::npos);
  wideXpm.replace(values, 5, "\"6000 5000 ");
  const std::string psd = saved(dir, "x.psd", FIF_PSD, 24);
  const std::string pfm = "Pf\n6 5\n-1.0\n" + std::string(6 * 5 * 4, '\0');
  // ICO: a directory of 16-byte entries after 6 bytes, the first image's bitmap header at the
  // offset its entry gives (byte 18), its height counting the mask's rows too.
  // One 24-bit image of 6 x 5 (rows of 20 bytes, mask rows of 4).
  std::string ico(22 + 40, '\0');
  ico = withLe16(withLe16(ico, 2, 1), 4, 1);
  ico[6] = 6, ico[7] = 5;
  ico = withLe16(withLe16(withLe16(withLe16(ico, 10, 1), 12, 24), 14, 40 + 120), 18, 22);
  const std::size_t iconAt = 22;
  ico = withLe16(withLe16(withLe16(withLe16(withLe16(ico, iconAt, 40), iconAt + 4, 6), iconAt + 8, 10), iconAt + 12, 1),
                 iconAt + 14, 24);
  ico += std::string(100, '\x40') + std::string(20, '\0');
  expectSizesOrRefusal(dir, {
      {"sound.tga", tga, true},
      {"wide.tga", withLe16(tga, 12, 60000), false},
      {"sound-rle.tga", tgaRle, true},
      {"tall-rle.tga", withLe16(withLe16(tgaRle, 12, 4000), 14, 4000), false},
      // A 19-byte header of uncompressed grey declaring 21024 x 22337 pixels, its ID field past the end.
      {"header-only.tga", std::string("M\0\x03\0\0\0\0DEBUG RAW\x08\x29\x32", 19), false},
      // Run-length pixels whose image id, or colour map, would end past the end of the file.
      {"long-id-rle.tga", char(255) + tgaRle.substr(1), false},
      {"long-map.tga", withLe16(tga, 5, 60000), false},
      {"sound.bmp", bmp, true},
      {"tall.bmp", withLe16(bmp, 22, 30000), false},
      {"sound.pcx", pcx, true},
      {"wide.pcx", withLe16(withLe16(pcx, 8, 9999), 10, 9999), false},
      {"sound.ras", ras, true},
      {"wide.ras", withBe32(withBe32(ras, 4, 20000), 8, 20000), false},
      {"sound.xpm", xpm, true},
      {"wide.xpm", wideXpm, false},
      {"sound.psd", psd, true},
      {"wide.psd", withBe32(withBe32(psd, 14, 20000), 18, 20000), false},
      {"sound.pfm", pfm, true},
      {"wide.pfm", "Pf\n6000 5000\n-1.0\n" + std::string(6 * 5 * 4, '\0'), false},
      {"sound.ico", ico, true},
      {"many.ico", withLe16(ico, 4, 50000), false},
      {"far.ico", withLe16(ico, 20, 0x7FFF), false},
      {"cut.ico", ico.substr(0, iconAt + 30), false},
      {"tall.ico", withLe16(ico, iconAt + 8, 60000), false},
      // An image stored as a PNG whose signature or first chunk is broken.
      {"png-signature.ico", ico.substr(0, iconAt) + "\x89PNG\xff\xff\xff\xff" + std::string(100, '\xff'), false},
      {"png-chunk.ico", ico.substr(0, iconAt) + "\x89PNG\r\n\x1a\n\x7f\xff\xff\xf0IHDR" + std::string(100, '\0'), false},
  }, "Raster image too large");
  // Depths FreeImage's icon reader sizes no buffer for: it would write past its own.
  expectSizesOrRefusal(dir, {
      {"deep.ico", withLe16(ico, iconAt + 14, 42), false},
      {"twelve.ico", withLe16(ico, iconAt + 14, 12), false},
  }, "Unsupported Raster Layout");
}

// An uncompressed TIFF (classic, or big with 64-bit offsets) of 6 x 5 pixels in one strip (a
// strip a plane when the samples lie in separate planes), its directory after the pixels.
enum class TiffForm { kLittle, kBigEndian, kBigTiff };
constexpr unsigned kNoPhotometric = ~0u;  // the tag left out
std::string stripTiff(unsigned bits, unsigned samples, unsigned planar, unsigned photometric,
                      TiffForm form = TiffForm::kLittle, bool planarGivenAgainAsOne = false) {
  const bool bigEndian = form == TiffForm::kBigEndian, big = form == TiffForm::kBigTiff;
  auto put = [bigEndian](std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out += char(value >> (8 * (bigEndian ? size - 1 - i : i)));
  };
  const int countSize = big ? 8 : 2, fieldSize = big ? 8 : 4;
  const std::uint32_t headerSize = big ? 16 : 8;
  const unsigned planes = planar == 2 ? samples : 1;
  const std::uint32_t stripBytes = (6 * bits * (planar == 2 ? 1 : samples) + 7) / 8 * 5;
  std::string file = bigEndian ? "MM" : "II";
  put(file, big ? 43 : 42, 2);
  if (big) put(file, 8, 2), put(file, 0, 2);
  const std::uint32_t directory = headerSize + ((stripBytes * planes + 1) & ~1u);
  put(file, directory, fieldSize);
  file += std::string(directory - headerSize, '\x55');
  struct Entry { unsigned tag, type, count; std::vector<std::uint32_t> values; };
  std::vector<std::uint32_t> offsets, counts;
  for (unsigned i = 0; i < planes; ++i) offsets.push_back(headerSize + i * stripBytes), counts.push_back(stripBytes);
  std::vector<Entry> entries = {
      {256, 3, 1, {6}}, {257, 3, 1, {5}}, {258, 3, samples, std::vector<std::uint32_t>(samples, bits)},
      {259, 3, 1, {1}}, {262, 3, 1, {photometric}}, {273, 4, planes, offsets}, {277, 3, 1, {samples}},
      {278, 3, 1, {5}}, {279, 4, planes, counts}, {284, 3, 1, {planar}}};
  if (planarGivenAgainAsOne) entries.push_back({284, 3, 1, {1}});
  if (photometric == kNoPhotometric) entries.erase(entries.begin() + 4);
  std::string values;
  const std::uint64_t valuesAt =
      directory + std::uint64_t(countSize) + std::uint64_t(4 + 2 * fieldSize) * entries.size() + fieldSize;
  put(file, entries.size(), countSize);
  for (const Entry& e : entries) {
    const int size = e.type == 3 ? 2 : 4;
    put(file, e.tag, 2), put(file, e.type, 2), put(file, e.count, fieldSize);
    std::string field;
    for (std::uint32_t v : e.values) put(field, v, size);
    if (field.size() <= std::size_t(fieldSize)) {
      file += field + std::string(std::size_t(fieldSize) - field.size(), '\0');
    } else {
      put(file, valuesAt + values.size(), fieldSize);
      values += field;
    }
  }
  put(file, 0, fieldSize);
  return file + values;
}

TEST_F(RasterTest, TiffLayoutsFreeImageCannotDecodeAreRefusedBeforeDecoding) {
  FIBITMAP* deep = FreeImage_AllocateT(FIT_UINT16, 6, 5);
  const std::string deepPath = dir.file("deep.tif");
  ASSERT_TRUE(FreeImage_Save(FIF_TIFF, deep, deepPath.c_str(), 0));
  FreeImage_Unload(deep);
  const std::vector<SizeCase> cases = {
      {"one-bit.tif", saved(dir, "1.tif", FIF_TIFF, 1), true},
      {"grey.tif", saved(dir, "8.tif", FIF_TIFF, 8), true},
      {"rgb.tif", saved(dir, "24.tif", FIF_TIFF, 24), true},
      {"rgba.tif", saved(dir, "32.tif", FIF_TIFF, 32), true},
      {"sixteen-bit.tif", readAll(deepPath), true},
      {"four-one-bit-samples.tif", stripTiff(1, 4, 1, 0), true},
      {"two-four-bit-samples.tif", stripTiff(4, 2, 1, 1), true},
      {"planes-of-bytes.tif", stripTiff(8, 2, 2, 1), true},
      {"eight-one-bit-samples.tif", stripTiff(1, 8, 1, 0), false},
      {"sixteen-one-bit-samples.tif", stripTiff(1, 16, 1, 1), false},
      {"sixteen-one-bit-samples-big-endian.tif", stripTiff(1, 16, 1, 0, TiffForm::kBigEndian), false},
      {"eight-one-bit-samples-bigtiff.tif", stripTiff(1, 8, 1, 1, TiffForm::kBigTiff), false},
      {"one-bit-bigtiff.tif", stripTiff(1, 1, 1, 0, TiffForm::kBigTiff), true},
      {"one-bit-plane.tif", stripTiff(1, 1, 2, 0), false},
      {"eight-one-bit-samples-unnamed.tif", stripTiff(1, 8, 1, kNoPhotometric), false},
      {"one-bit-unnamed.tif", stripTiff(1, 1, 1, kNoPhotometric), true},
      {"four-bit-planes.tif", stripTiff(4, 4, 2, 1), false},
      {"four-bit-planes-big-endian.tif", stripTiff(4, 2, 2, 0, TiffForm::kBigEndian), false},
      // libtiff takes the first of two planar configurations.
      {"one-bit-plane-given-twice.tif", stripTiff(1, 1, 2, 0, TiffForm::kLittle, true), false},
      {"one-bit-given-twice.tif", stripTiff(1, 1, 1, 0, TiffForm::kLittle, true), true},
  };
  expectSizesOrRefusal(dir, cases, "Unsupported Raster Layout");
  // Images inside drawings come through the kit's loader from memory.
  for (const SizeCase& c : cases)
    if (!c.loads) EXPECT_TRUE(odGiLoadRasterImage(c.bytes.data(), c.bytes.size()).isNull()) << c.name;
  // The real TIFFs (images and the pictures drawings refer to) all keep loading.
  for (const auto& entry : std::filesystem::recursive_directory_iterator("../shared/corpus")) {
    std::string ext = entry.path().extension().string();
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ext != ".tif" && ext != ".tiff") continue;
    uint64_t width = 0, height = 0;
    bool loaded = false;
    const std::string out = captureStdout([&] { loaded = getImageSize(entry.path().string(), width, height); });
    EXPECT_TRUE(loaded) << entry.path() << "\n" << out;
  }
}

TEST_F(RasterTest, ImageSizeIgnoresTheCaseOfTheName) {
  writeImage(dir, "Photo.PNG", FIF_PNG, 5, 7);
  uint64_t w = 0, h = 0;
  EXPECT_TRUE(getImageSize(dir.file("photo.png"), w, h));
  EXPECT_EQ(w, 5u);
  EXPECT_EQ(h, 7u);
  std::string out = captureStdout([&] { EXPECT_FALSE(getImageSize(dir.file("none.png"), w, h)); });
  EXPECT_EQ(out, "Input Raster File Not Found: " + dir.file("none.png") + "\n");
  dir.write("broken.png", "not an image");
  out = captureStdout([&] { EXPECT_FALSE(getImageSize(dir.file("broken.png"), w, h)); });
  EXPECT_NE(out.find("Unable to Load Image File: " + dir.file("broken.png")), std::string::npos);
}

TEST_F(RasterTest, ConvertImageNeverRewritesItsInput) {
  std::string source = writeImage(dir, "source.png", FIF_PNG);
  const std::string before = readAll(source);
  std::string output;
  EXPECT_EQ(convertImage(source, output), 0);
  EXPECT_EQ(readAll(source), before);
  EXPECT_EQ(output, dir.file("source_flipped.png"));
  EXPECT_TRUE(sameColour(pixel(output, 1, 0), pixel(source, 1, 2)));

  // An output that names the input itself is treated the same way.
  std::string same = source;
  EXPECT_EQ(convertImage(source, same), 0);
  EXPECT_EQ(readAll(source), before);
  EXPECT_NE(same, source);

  // With a run's output directory known, the copy goes there.
  TempDir outDir;
  gCriticalErrorLogDir = OdString(outDir.path() + "/");
  output.clear();
  EXPECT_EQ(convertImage(source, output), 0);
  EXPECT_EQ(output, outDir.file("source_flipped.png"));
  EXPECT_TRUE(fileExists(output, false));
  EXPECT_EQ(readAll(source), before);

  // A named output gets the format of its extension.
  std::string bmp = dir.file("out.bmp");
  EXPECT_EQ(convertImage(source, bmp), 0);
  EXPECT_EQ(FreeImage_GetFileType(bmp.c_str(), 0), FIF_BMP);
}

TEST_F(RasterTest, ConvertImageFailures) {
  std::string output;
  std::string out = captureStdout([&] { EXPECT_EQ(convertImage(dir.file("none.png"), output), 1); });
  EXPECT_EQ(out, "Input Raster File Not Found: " + dir.file("none.png") + "\n");
  std::string broken = dir.write("broken.png", "not an image");
  out = captureStdout([&] { EXPECT_EQ(convertImage(broken, output), 2); });
  EXPECT_NE(out.find("Unable to Load Image File: " + broken), std::string::npos);
  EXPECT_EQ(readAll(broken), "not an image");
}

TEST_F(RasterTest, ConvertToPngThroughFreeImage) {
  std::string bmp = writeImage(dir, "in.bmp", FIF_BMP);
  std::string png = dir.write("out.png", "stale");
  setExternalConverter("/no/such/converter", 5);
  EXPECT_EQ(ConvertToPNG(bmp, png, 50), 0);
  EXPECT_EQ(FreeImage_GetFileType(png.c_str(), 0), FIF_PNG);
  EXPECT_TRUE(sameColour(pixel(png, 2, 1), pixel(bmp, 2, 1)));
  std::string out = captureStdout([&] { EXPECT_EQ(ConvertToPNG(bmp, png, 75), 0); });
  EXPECT_EQ(out, "Adjusting brightness: 75\n");
  EXPECT_GT(pixel(png, 0, 0).rgbRed, pixel(bmp, 0, 0).rgbRed);
  out = captureStdout([&] { EXPECT_EQ(ConvertToPNG(dir.file("none.bmp"), png, 50), 1); });
  EXPECT_EQ(out, "Input Raster File Not Found: " + dir.file("none.bmp") + "\n");
}

TEST_F(RasterTest, ConvertToPngFailsWhenNoPngWasMade) {
  std::string text = dir.write("in.qqq", "nothing FreeImage reads");
  std::string png = dir.write("out.png", "stale");
  setExternalConverter("true", 5);
  captureStdout([&] { EXPECT_EQ(ConvertToPNG(text, png, 50), 2); });
  EXPECT_FALSE(fileExists(png, false));
  setExternalConverter("/no/such/converter", 5);
  std::string out = captureStdout([&] { EXPECT_EQ(ConvertToPNG(text, png, 50), 2); });
  EXPECT_NE(out.find("Raster converter not found: /no/such/converter"), std::string::npos);
}

TEST_F(RasterTest, ConvertToPngUsesTheHostServicesSearch) {
  std::string bmp = writeImage(dir, "elsewhere.bmp", FIF_BMP);
  std::string asked;
  setRasterFindFileHook([&](const OdString& name) {
    asked = odDefaultEncode(name.wstr());
    return OdString(bmp);
  });
  EXPECT_EQ(ConvertToPNG("ref/Elsewhere.bmp", dir.file("out.png"), 50), 0);
  EXPECT_EQ(asked, "ref/Elsewhere.bmp");
  EXPECT_TRUE(fileExists(dir.file("out.png"), false));
}

// The external converter sees every path as one absolute argument and the output with an
// explicit coder, however the name begins.
TEST_F(RasterTest, ConverterArgumentsAreAbsolutePlainFiles) {
  std::string argsFile = dir.file("args.txt");
  std::string script = dir.write("fake-convert",
                                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argsFile + "'\n");
  ::chmod(script.c_str(), 0755);
  setExternalConverter(script, 10);
  WorkingDirectory cwd(dir.path());
  for (std::string name : {"-density.qqq", "msl:evil.qqq", "|evil.qqq", "@list.qqq"}) {
    dir.write(name, "not an image");
    captureStdout([&] { EXPECT_EQ(ConvertToPNG(name, "-out.png", 50), 2) << name; });
    std::vector<std::string> args;
    split(readAll(argsFile), args, '\n');
    ASSERT_GE(args.size(), 2u) << name;
    EXPECT_EQ(args[0], dir.file(name) + "[0]");
    EXPECT_EQ(args[1], "png:" + dir.file("-out.png"));
  }
  // The converter reads the file the search found, not the name as the drawing spelt it.
  dir.write("found.qqq", "not an image");
  captureStdout([&] { ConvertToPNG("FOUND.QQQ", "out.png", 50); });
  std::vector<std::string> args;
  split(readAll(argsFile), args, '\n');
  ASSERT_GE(args.size(), 1u);
  EXPECT_EQ(args[0], dir.file("found.qqq") + "[0]");
}

TEST_F(RasterTest, ImageMagickConvertsFilesWithHostileNames) {
  ASSERT_FALSE(findProgram("convert").empty()) << "ImageMagick convert is not installed (scripts/install-deps.sh installs it)";
  // MIFF is ImageMagick's own format, which FreeImage cannot read.
  std::string made = dir.file("made.miff");
  runProgram({"convert", "-size", "4x3", "xc:red", made}, 30);
  ASSERT_TRUE(fileExists(made, false));
  WorkingDirectory cwd(dir.path());
  for (std::string name : {"-x.miff", "msl:x.miff", "|x.miff"}) {
    ASSERT_TRUE(copyFile(made, dir.file(name), true));
    std::string output = "out-" + std::to_string(name.size()) + ".png";
    captureStdout([&] { EXPECT_EQ(ConvertToPNG(name, output, 50), 0) << name; });
    uint64_t w = 0, h = 0;
    EXPECT_EQ(FreeImage_GetFileType(output.c_str(), 0), FIF_PNG) << name;
    EXPECT_TRUE(getImageSize(output, w, h));
    EXPECT_EQ(w, 4u);
    EXPECT_EQ(h, 3u);
  }
}

TEST_F(RasterTest, BrightnessWithoutExternalProgram) {
  std::string bmp = writeImage(dir, "b.bmp", FIF_BMP);
  EXPECT_EQ(convertImageWithBrightness(bmp, dir.file("b.png"), 0), 0);
  RGBQUAD c = pixel(dir.file("b.png"), 1, 1);
  EXPECT_EQ(c.rgbRed + c.rgbGreen + c.rgbBlue, 0);
  std::string broken = dir.write("broken.bmp", "x");
  captureStdout([&] { EXPECT_EQ(convertImageWithBrightness(broken, dir.file("c.png"), 50), 1); });
}

TEST_F(RasterTest, FindRasterFileCandidates) {
  std::filesystem::create_directories(dir.file("p/q"));
  std::filesystem::create_directories(dir.file("p/Images"));
  std::filesystem::create_directories(dir.file("p/q/img"));
  writeImage(dir, "p/Images/A.jpg", FIF_JPEG);
  writeImage(dir, "p/q/img/b.jpg", FIF_JPEG);
  writeImage(dir, "p/q/c.png", FIF_PNG);
  OdString drawing(dir.file("p/q/d.dwg"));
  std::string found;
  EXPECT_TRUE(findRasterFile("../images/a.jpg", found, false, drawing));
  EXPECT_EQ(found, dir.file("p/Images/A.jpg"));
  EXPECT_TRUE(findRasterFile(".\\img\\b.jpg", found, false, drawing));
  EXPECT_EQ(found, dir.file("p/q/img/b.jpg"));
  // The PNG of the same name beside the drawing.
  EXPECT_TRUE(findRasterFile("C:\\old\\c.tif", found, false, drawing));
  EXPECT_EQ(found, dir.file("p/q/c.png"));
  EXPECT_FALSE(findRasterFile("C:\\old\\none.tif", found, false, drawing));
  // Repository mode never answers with the image path itself.
  std::string direct = dir.file("p/q/img/b.jpg");
  EXPECT_TRUE(findRasterFile(direct, found, false, drawing));
  EXPECT_EQ(found, direct);
  EXPECT_FALSE(findRasterFile(dir.file("p/Images/A.jpg"), found, true, drawing));
  // A relative drawing path: "../" is its parent from the working directory.
  WorkingDirectory cwd(dir.path());
  EXPECT_TRUE(findRasterFile("../images/a.jpg", found, false, OdString(L"p/q/d.dwg")));
  EXPECT_EQ(std::filesystem::canonical(found), std::filesystem::canonical(dir.file("p/Images/A.jpg")));
}

}  // namespace
