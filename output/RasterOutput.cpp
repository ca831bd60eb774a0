// Raster post-processing and the CALS file.
#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <vector>

#include "FileUtils.h"
#include "FormatCodes.h"
#include "JobSettings.h"
#include "JobTables.h"
#include "Log.h"
#include "RasterDriver.h"

namespace {

// How one output format is saved: the FreeImage format, its save flags and the depth the picture
// must have. Depth 1 sends the job down the one-bit path, 8 forces a reduction to a palette, and 0
// keeps 24 bits unless the job asks for greyscale.
struct RasterFormat {
  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  int flags = 0;
  int depth = 0;  // 0: the image's
};

// Returns false and leaves f untouched for a code without a raster format. CALS shares the group-4
// TIFF entry because its data is later cut out of such a TIFF.
bool formatFor(int code, RasterFormat& f) {
  switch (code) {
    case kFormatJpeg: case 9: f = {FIF_JPEG, 0x60100, 0}; return true;
    case kFormatPng: case 11: f = {FIF_PNG, 0, 0}; return true;
    // A GIF holds at most 256 colours, hence the depth of 8.
    case kFormatGif: case 10: f = {FIF_GIF, 0, 8}; return true;
    case kFormatTiff: case 12: f = {FIF_TIFF, 0, 0}; return true;
    case kFormatCals: case kFormatCcitt: case 13: case 14: f = {FIF_TIFF, TIFF_CCITTFAX4, 1}; return true;
    default: return false;
  }
}

std::string nameOf(const OdString& s) { return s.toUtf8(); }

// One-bit outputs: dark pixels (luminance below 127) are index 1, shown black; light ones index
// 0, shown white; so a drawing keeps its white page and black lines, in the TIFF (whose palette
// says so) and in the CALS data (where 0 is white).
int SaveMonochromeRaster(CJobSettings& job, const OdGiRasterImage& image, FREE_IMAGE_FORMAT fif, int width,
                         int height, int flags) {
  // width and height already include the margin on both sides; the image itself is smaller by
  // twice the margin and is copied into the middle.
  traceMessage("Create Monochrome Bitmap");
  FIBITMAP* bmp = FreeImage_Allocate(width, height, 1);
  const std::string name = nameOf(job.GetOutputName());
  if (!bmp) {
    printValue("Error saving bitmap", name);
    return -2000;
  }
  RGBQUAD* pal = FreeImage_GetPalette(bmp);
  pal[0].rgbRed = pal[0].rgbGreen = pal[0].rgbBlue = 255;
  pal[1].rgbRed = pal[1].rgbGreen = pal[1].rgbBlue = 0;
  // The border is page.
  for (int y = 0; y < height; ++y) std::memset(FreeImage_GetScanLine(bmp, y), 0, FreeImage_GetPitch(bmp));
  const int m = job.GetMargin();
  const std::uint32_t w = image.pixelWidth(), h = image.pixelHeight();
  // One row, reused for each scan line. The extra 4 bytes a pixel keep the reads below, which go
  // up to byte 3 * w - 1, inside the buffer whatever size the image reports for a line.
  std::vector<std::uint8_t> line(std::size_t(image.scanLineSize()) + 4 * std::size_t(w));
  for (std::uint32_t i = 0; i < h; ++i) {
    image.scanLines(line.data(), i, 1);
    for (std::uint32_t j = 0; j < w; ++j) {
      const std::uint8_t* p = line.data() + 3 * std::size_t(j);
      // Blue, green, red.
      const double lum = 0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0];
      // The weights decide what survives as a line: pure red gives 76.5 and pure blue 28.05, so
      // both turn black, while pure green gives 150.45 and vanishes into the white page.
      BYTE index = lum < 127 ? 1 : 0;
      // With a margin of 10 and an image 800 wide, columns 0 to 799 land on 10 to 809 of an 820
      // wide bitmap. A pixel that FreeImage refuses is reported and the copy goes on.
      if (!FreeImage_SetPixelIndex(bmp, unsigned(m + int(j)), unsigned(m + int(i)), &index))
        std::cout << "Error at " << j << "," << i << std::endl;
    }
  }
  printValue("Output File Name", name);
  int result = 0;
  // The TIFF is built in memory only, since CALS needs just its compressed data behind a header of
  // its own.
  if (job.GetOutputFormat() == kFormatCals) {
    FIMEMORY* mem = FreeImage_OpenMemory();
    bool ok = mem && FreeImage_SaveToMemory(FIF_TIFF, bmp, mem, flags);
    BYTE* data = nullptr;
    DWORD size = 0;
    // The memory stream owns the bytes that data points to, so the CALS file has to be written
    // before the stream is closed. A size of 8 or less would be a bare TIFF header without a
    // picture.
    if (ok) ok = FreeImage_AcquireMemory(mem, &data, &size) && data && size > 8;
    if (ok) ok = WriteCalsFile(data, size, job.GetOutputName(), width, height, job.GetDPI());
    if (mem) FreeImage_CloseMemory(mem);
    if (!ok) {
      printValue("Error saving bitmap", name);
      result = -2000;
    }
  } else if (!FreeImage_Save(fif, bmp, name.c_str(), flags)) {
    printValue("Error saving bitmap", name);
    std::remove(name.c_str());
    result = -2000;
  }
  FreeImage_Unload(bmp);
  // The CALS writer notes its own file.
  if (result == 0 && job.GetOutputFormat() != kFormatCals) noteOutputWritten(name);
  return result;
}

}  // namespace

// Copies the rendered image into a bitmap with the job's margin around it, reduces the colours
// where the format or the job needs it, and saves under the output name. The one-bit formats
// branch off early.
int PostProcessRaster(CJobSettings& job, const OdGiRasterImage& image, bool) {
  const int m = job.GetMargin();
  const std::uint32_t w = image.pixelWidth(), h = image.pixelHeight();
  const int width = int(w) + 2 * m, height = int(h) + 2 * m;
  traceValue("Bits Per Pixel", unsigned(image.pixelFormat().bitsPerPixel));
  traceValue("Raster Width", width);
  traceValue("Raster Height", height);
  traceValue("Set Output Format", job.GetOutputFormat());
  RasterFormat f;
  if (!formatFor(job.GetOutputFormat(), f)) return -1;
  // One-bit formats leave here, so the background, black-and-white and greyscale settings handled
  // below have no effect on them.
  if (f.depth == 1) return SaveMonochromeRaster(job, image, f.fif, width, height, f.flags);

  const std::string name = nameOf(job.GetOutputName());
  traceMessage("Allocate Bitmap");
  FIBITMAP* bmp = FreeImage_Allocate(width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF);
  if (!bmp) {
    printValue("Error saving bitmap", name);
    return -2000;
  }
  traceMessage("Process Background");
  // The fill colours the margin too, as the whole bitmap is filled before the image is copied in.
  // Background 254 gives a black page with grey marks in place of black on white.
  RGBQUAD fill{255, 255, 255, 0}, mark{0, 0, 0, 0};
  if (job.GetBackground() == 254) {
    fill = RGBQUAD{0, 0, 0, 0};
    mark = RGBQUAD{127, 127, 127, 0};
  }
  traceMessage("Fill Image Background");
  FreeImage_FillBackground(bmp, &fill, 0);
  traceMessage("Process Image");
  const bool blackWhite = job.GetMonochrome();
  // Black and white: the page takes the fill colour, everything drawn on it the mark colour.
  const ODCOLORREF page = RasterPageColor(job.GetBackground());
  // Compares with the colour the device rendered the page in, not with the fill colour. Each
  // channel may differ by up to 5: on a white page 250 still counts as page and 249 as drawn.
  auto onPage = [&](const std::uint8_t* bgr) {
    return std::abs(int(bgr[2]) - ODGETRED(page)) < 6 && std::abs(int(bgr[1]) - ODGETGREEN(page)) < 6 &&
           std::abs(int(bgr[0]) - ODGETBLUE(page)) < 6;
  };
  std::vector<std::uint8_t> line(std::size_t(image.scanLineSize()) + 4 * std::size_t(w));
  for (std::uint32_t i = 0; i < h; ++i) {
    image.scanLines(line.data(), i, 1);
    for (std::uint32_t j = 0; j < w; ++j) {
      const std::uint8_t* p = line.data() + 3 * std::size_t(j);
      RGBQUAD c{p[0], p[1], p[2], 0};
      if (blackWhite) c = onPage(p) ? fill : mark;
      FreeImage_SetPixelColor(bmp, unsigned(m + int(j)), unsigned(m + int(i)), &c);
    }
  }
  traceMessage("Delete Temporary ScanLine Array");
  FIBITMAP* reduced = nullptr;
  if (f.depth == 8 || job.GetGreyscale()) {
    traceMessage("Change Color Depth");
    // Greyscale goes first: its result has 8 bits already, so a greyscale GIF needs no quantising.
    reduced = job.GetGreyscale() ? FreeImage_ConvertToGreyscale(bmp) : FreeImage_ColorQuantize(bmp, FIQ_LFPQUANT);
    // The fast quantiser gives up on pictures of more than 256 colours.
    if (!reduced && !job.GetGreyscale()) reduced = FreeImage_ColorQuantize(bmp, FIQ_WUQUANT);
  }
  printValue("Output File Name", name);
  // Only an alias: the bitmaps are released through reduced and bmp below, never through out.
  FIBITMAP* out = reduced ? reduced : bmp;
  int result = 0;
  // A failed reduction counts as a failed save; otherwise the unreduced colour picture would be
  // written and reported as good.
  if ((f.depth == 8 || job.GetGreyscale()) && !reduced) result = -2000;
  else if (!FreeImage_Save(f.fif, out, name.c_str(), f.flags)) result = -2000;
  if (result != 0) {
    printValue("Error saving bitmap", name);
    std::remove(name.c_str());
  } else {
    noteOutputWritten(name);
  }
  traceMessage("Free bitmap");
  if (reduced) FreeImage_Unload(reduced);
  FreeImage_Unload(bmp);
  return result;
}

bool WriteCalsFile(const std::uint8_t* tiff, std::size_t tiffSize, const OdString& fileName, long pixelsPerLine,
                   long lines, int dpi) {
  if (dpi == 0) dpi = 300;
  // The header must be complete before bytes 4 to 7 are read.
  if (!tiff || tiffSize < 8) return false;
  // Offset of the TIFF's first directory, lowest byte first. Bytes 08 10 00 00 give 0x1008 = 4104,
  // so 4104 - 8 = 4096 bytes of picture data are copied.
  const std::uint32_t ifd = std::uint32_t(tiff[4]) | (std::uint32_t(tiff[5]) << 8) | (std::uint32_t(tiff[6]) << 16) |
                            (std::uint32_t(tiff[7]) << 24);
  if (ifd < 8 || ifd > tiffSize) return false;
  const std::string name = fileName.toUtf8();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // Writes exactly 128 bytes, padded with blanks and without a line end; longer text is cut.
  // Sixteen calls make up the 2048-byte header, so a record added above must replace one of the
  // blank ones at the end.
  auto record = [&](const std::string& text) {
    char buf[128];
    std::memset(buf, ' ', sizeof buf);
    std::memcpy(buf, text.data(), std::min<std::size_t>(text.size(), sizeof buf));
    out.write(buf, sizeof buf);
  };
  char num[64];
  record("srcdocid: NONE");
  record("dstdocid: NONE");
  record("txtfilid: W");
  record("figid: NONE");
  record("srcgph: NONE");
  record("doccls: Unclassified");
  record("rtype: 1");
  record("rorient: 000,270");
  // Zero-padded to six digits: 800 by 600 becomes "rpelcnt: 000800,000600".
  std::snprintf(num, sizeof num, "rpelcnt: %06ld,%06ld", pixelsPerLine, lines);
  record(num);
  std::snprintf(num, sizeof num, "rdensty: %04d", dpi);
  record(num);
  char when[96] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(when, sizeof when, "%B %d, %Y at %T", &local);
  record("notes: Created by QX2023, version " + g_VersionText + ", on " + when);
  for (int i = 0; i < 5; ++i) record("");
  out.write(reinterpret_cast<const char*>(tiff + 8), std::streamsize(ifd - 8));
  out.close();
  // Checked after the close, because buffered data may fail to reach the disk only then.
  if (!out) {
    std::remove(name.c_str());
    return false;
  }
  noteOutputWritten(name);
  return true;
}
