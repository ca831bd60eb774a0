// OLE frames through the program into viewer SVG: the picture of the embedded object is written
// as a PNG beside the output and placed in the frame; an object without a picture leaves its
// data as a ".wmf" file.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "OutputFixtures.h"
#include "ProcessRunner.h"

namespace {

void le(std::string& out, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(char((v >> (8 * k)) & 0xFF));
}

// A compound document holding the named streams.
std::string compound(const std::vector<std::pair<std::string, std::string>>& streams) {
  GsfOutput* mem = gsf_output_memory_new();
  GsfOutfile* doc = gsf_outfile_msole_new(mem);
  for (const auto& [name, bytes] : streams) {
    GsfOutput* s = gsf_outfile_new_child(doc, name.c_str(), FALSE);
    gsf_output_write(s, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(s);
    g_object_unref(s);
  }
  gsf_output_close(GSF_OUTPUT(doc));
  g_object_unref(doc);
  std::string out(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem))),
                  std::size_t(gsf_output_size(mem)));
  g_object_unref(mem);
  return out;
}

// A 24-bit bitmap file of w x h pixels: the left half red, the right half blue.
std::string bitmapFile(int w, int h) {
  const int pitch = (w * 3 + 3) & ~3;
  std::string px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px += x < w / 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
    px.append(std::size_t(pitch - w * 3), '\0');
  }
  std::string f = "BM";
  le(f, 14 + 40 + px.size(), 4);
  le(f, 0, 4);
  le(f, 14 + 40, 4);
  le(f, 40, 4);
  le(f, std::uint32_t(w), 4);
  le(f, std::uint32_t(h), 4);
  le(f, 1, 2);
  le(f, 24, 2);
  le(f, 0, 4);
  le(f, px.size(), 4);
  le(f, 2835, 4);
  le(f, 2835, 4);
  le(f, 0, 4);
  le(f, 0, 4);
  return f + px;
}

// A metafile with its placeable header: a 100 x 50 window filled by a red rectangle.
std::string redRectangleMetafile() {
  std::string records;
  auto record = [&](std::uint16_t function, const std::vector<std::uint16_t>& params) {
    le(records, 3 + params.size(), 4);
    le(records, function, 2);
    for (std::uint16_t p : params) le(records, p, 2);
  };
  record(0x020B, {0, 0});                   // window origin y, x
  record(0x020C, {50, 100});                // window extent y, x
  record(0x02FC, {0, 0x00FF, 0x0000, 0});   // solid brush, colour 0x000000FF (red)
  record(0x012D, {0});                      // select it
  record(0x041B, {50, 100, 0, 0});          // rectangle bottom, right, top, left
  record(0x0000, {});                       // end of file
  std::string head;
  le(head, 1, 2);
  le(head, 9, 2);
  le(head, 0x0300, 2);
  le(head, (18 + records.size()) / 2, 4);
  le(head, 1, 2);
  le(head, 7, 4);
  le(head, 0, 2);
  std::string placeable;
  le(placeable, 0x9AC6CDD7u, 4);
  le(placeable, 0, 2);
  for (std::uint16_t v : {0, 0, 100, 50}) le(placeable, v, 2);
  le(placeable, 96, 2);
  le(placeable, 0, 4);
  std::uint16_t sum = 0;
  for (std::size_t k = 0; k < 20; k += 2) sum ^= std::uint16_t(std::uint8_t(placeable[k]) | (std::uint8_t(placeable[k + 1]) << 8));
  le(placeable, sum, 2);
  return placeable + head + records;
}

// The item data of a frame: its two bytes and four corners, then the object.
std::string itemData(double x0, double y0, double x1, double y1, const std::string& object) {
  std::string d;
  le(d, 0x5501, 2);
  for (double v : {x0, y1, 0.0, x1, y1, 0.0, x1, y0, 0.0, x0, y0, 0.0}) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    le(d, bits, 8);
  }
  return d + object;
}

std::string hexLines(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 127) {
    out += "310 ";
    for (std::size_t k = i; k < std::min(bytes.size(), i + 127); ++k) {
      out += digits[std::uint8_t(bytes[k]) >> 4];
      out += digits[std::uint8_t(bytes[k]) & 15];
    }
    out += "|";
  }
  return out;
}

// A drawing of one line from (0, 0) to (100, 100) and one OLE frame with handle 2D.
std::string oleDrawing(const std::string& data, double x0, double y0, double x1, double y1) {
  std::ostringstream e;
  e << "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
       "0 SECTION|2 ENTITIES|0 LINE|5 20|8 0|10 0|20 0|30 0|11 100|21 100|31 0|"
       "0 OLE2FRAME|5 2D|100 AcDbEntity|8 0|100 AcDbOle2Frame|70 2|3 Paintbrush Picture|"
    << "10 " << x0 << "|20 " << y1 << "|30 0|11 " << x1 << "|21 " << y0 << "|31 0|71 2|72 0|90 " << data.size() << "|"
    << hexLines(data) << "1 OLE|0 ENDSEC|0 EOF|";
  return e.str();
}

struct Png {
  unsigned width = 0, height = 0;
  std::vector<RGBQUAD> pixels;  // rows top first
  RGBQUAD at(unsigned x, unsigned y) const { return pixels[std::size_t(y) * width + x]; }
};

// The picture an image element shows: embedded as base64 or in the file it names.
Png pictureOf(const std::string& image, const std::string& dir) {
  Png p;
  std::smatch m;
  if (!std::regex_search(image, m, std::regex("xlink:href=\"([^\"]*)\""))) return p;
  std::string bytes;
  const std::string href = m[1];
  const std::string embedded = "data:image/png;base64,";
  if (href.rfind(embedded, 0) == 0) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uint32_t acc = 0;
    int bits = 0;
    for (char ch : href.substr(embedded.size())) {
      const std::size_t v = digits.find(ch);
      if (v == std::string::npos) continue;
      acc = (acc << 6) | std::uint32_t(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes.push_back(char((acc >> bits) & 0xFF));
      }
    }
  } else {
    bytes = readAll(dir + "/" + href);
  }
  FIMEMORY* mem = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
  FIBITMAP* raw = FreeImage_LoadFromMemory(FIF_PNG, mem, 0);
  FreeImage_CloseMemory(mem);
  if (!raw) return p;
  FIBITMAP* bmp = FreeImage_ConvertTo32Bits(raw);
  FreeImage_Unload(raw);
  p.width = FreeImage_GetWidth(bmp);
  p.height = FreeImage_GetHeight(bmp);
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < p.width; ++x) {
      RGBQUAD c;
      FreeImage_GetPixelColor(bmp, x, p.height - 1 - y, &c);
      p.pixels.push_back(c);
    }
  FreeImage_Unload(bmp);
  return p;
}

bool red(const RGBQUAD& c) { return c.rgbRed > 200 && c.rgbGreen < 60 && c.rgbBlue < 60; }
bool blue(const RGBQUAD& c) { return c.rgbBlue > 200 && c.rgbGreen < 60 && c.rgbRed < 60; }

// The image element of the page: its attributes.
std::string imageElement(const std::string& svg) {
  std::smatch m;
  return std::regex_search(svg, m, std::regex("<image[^>]*>")) ? m.str() : std::string();
}

}  // namespace

// The frame stands at (10, 20) - (50, 40); its picture is the bitmap the object holds, or the
// metafile it holds drawn. Either is written as a PNG and placed in the frame.
TEST(OleFrameRun, ThePictureOfTheObjectIsPlacedInTheFrame) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> streams;
    unsigned width, height;  // 0: any size
  };
  std::string native;
  const std::string bmp = bitmapFile(8, 4);
  le(native, bmp.size(), 4);
  native += bmp;
  std::string presentation(40, '\0');  // a header of its own before the metafile
  presentation += redRectangleMetafile();
  const Case cases[] = {
      {"bitmap", {{"\001CompObj", std::string(20, 'c')}, {"\001Ole10Native", native}}, 8, 4},
      {"metafile", {{"\002OlePres000", presentation}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string in = dir.path + "/ole.dxf", out = dir.path + "/ole.svg";
    writeFixture(in, oleDrawing(itemData(10, 20, 50, 40, compound(c.streams)), 10, 20, 50, 40));
    RunResult r = runVector({in, out, "-F=SVG", "-MODEL"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string svg = readAll(out);
    const std::string image = imageElement(svg);
    ASSERT_FALSE(image.empty()) << "no image element: " << svg.substr(svg.find("sm_main_drawing"));
    // Placed in the frame: the frame's 40 x 20 units at (10, 20) on the page where the line
    // from (0, 0) to (100, 100) fills 2500 x 2500.
    EXPECT_NE(image.find("x=\"250\" y=\"1500\" width=\"1000\" height=\"500\""), std::string::npos) << image;
    if (image.find("data:image/png;base64,") != std::string::npos)
      EXPECT_FALSE(std::ifstream(out + ".2D.png").good()) << "the embedded picture's file is the run's own to remove";
    const Png png = pictureOf(image, dir.path);
    ASSERT_GT(png.width, 0u) << "no picture in " << image.substr(0, 200);
    if (c.width) {
      EXPECT_EQ(png.width, c.width);
      EXPECT_EQ(png.height, c.height);
      EXPECT_TRUE(red(png.at(0, 0)) && red(png.at(3, 3))) << "left half red";
      EXPECT_TRUE(blue(png.at(4, 0)) && blue(png.at(7, 3))) << "right half blue";
    } else {
      EXPECT_NEAR(double(png.width) / png.height, 2.0, 0.1) << png.width << " x " << png.height;
      EXPECT_TRUE(red(png.at(png.width / 2, png.height / 2))) << "the metafile's rectangle drawn";
    }
  }
}

// An object that holds no picture leaves its data bytes as "<output>.2D.wmf", and the page
// holds no image for it; a frame of no width draws nothing.
TEST(OleFrameRun, WithoutAPictureTheDataIsKeptAsAMetafileName) {
  TempDir dir;
  const std::string data = itemData(10, 20, 50, 40, compound({{"WordDocument", std::string(600, 'w')}}));
  const std::string in = dir.path + "/doc.dxf", out = dir.path + "/doc.svg";
  writeFixture(in, oleDrawing(data, 10, 20, 50, 40));
  RunResult r = runVector({in, out, "-F=SVG", "-MODEL"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(readAll(out + ".2D.wmf"), data);
  EXPECT_EQ(imageElement(readAll(out)), "");

  const std::string flat = dir.path + "/flat.dxf", flatOut = dir.path + "/flat.svg";
  writeFixture(flat, oleDrawing(itemData(10, 20, 10, 40, std::string(64, 'x')), 10, 20, 10, 40));
  RunResult f = runVector({flat, flatOut, "-F=SVG", "-MODEL"});
  EXPECT_NE(f.out.find("OLE Bitmap has Height and/or Width of zero"), std::string::npos) << f.out;
  EXPECT_FALSE(std::ifstream(flatOut + ".2D.wmf").good());
}

// libredwg_2000_TS1.dwg holds a Paintbrush picture of 300 x 199 pixels in a frame of 5.14 x 3.40
// units. A DWG keeps the frame's corners only in the item's data (the frame came out as a dot
// at the origin, its picture nowhere).
TEST(OleFrameRun, TheCorpusFrameShowsItsPictureWhereItStands) {
  TempDir dir;
  const std::string out = dir.path + "/ts1.svg";
  RunResult r = runVector({"../shared/corpus/dwg/libredwg_2000_TS1.dwg", out, "-F=SVG", "-MODEL"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string image = imageElement(readAll(out));
  ASSERT_FALSE(image.empty());
  std::smatch w, h;
  ASSERT_TRUE(std::regex_search(image, w, std::regex("width=\"([0-9.]+)\"")) &&
              std::regex_search(image, h, std::regex("height=\"([0-9.]+)\"")))
      << image.substr(0, 200);
  EXPECT_NEAR(std::stod(w[1]) / std::stod(h[1]), 5.13586 / 3.40462, 0.01) << image.substr(0, 200);
  const Png png = pictureOf(image, dir.path);
  EXPECT_EQ(png.width, 300u);
  EXPECT_EQ(png.height, 199u);
}
