/*
 * Turns the raster images that reach the geometry sink into PNG files and image records.
 * rasterProc takes one of two paths: pixels without a source file go to CreateRasterFile, which
 * picks a writer by pixel layout, while a source name goes to ResolveRasterFile, which searches
 * for the file and converts it unless it is a PNG. Both paths draw new file names from
 * ReserveGeneratedFile and share g_PngCounter, so their numbers do not clash. The result goes to
 * the current translator's DrawImage, and the geometry extents grow even when no file came out.
 */
#include "RasterSink.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "FileUtils.h"
#include "GeometrySink.h"
#include "HostServices.h"
#include "JobGlobals.h"
#include "Log.h"
#include "PenSetters.h"
#include "RasterUtils.h"
#include "SpaceExtents.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "ViewState.h"

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

// Keeps a name from the drawing to a single path component: "a/b" gives "a_b" and ".." gives
// "_..". A leading dash also gets an underscore, so the name cannot be read as a command option.
// An empty part stays empty.
std::string SafeNamePart(const std::string& part) {
  std::string out;
  // The loop variable must be unsigned: as signed chars, UTF-8 bytes above 127 would be negative,
  // fall under 32 and turn into underscores.
  for (unsigned char c : part) out += (c == '/' || c == '\\' || c < 32) ? '_' : char(c);
  if (out == "." || out == ".." || (!out.empty() && out[0] == '-')) out = "_" + out;
  return out;
}

// The counter moves before it is used, so at 4 the first name tried ends in "__5". The caller
// keeps the advanced value, and the next call does not retry the same numbers.
std::string ReserveGeneratedFile(const std::string& prefix, int32_t& counter, const std::string& extension) {
  for (int tries = 0; tries < 100000; ++tries) {
    ++counter;
    std::string name = prefix + "__" + std::to_string(counter) + extension;
    // O_EXCL makes the test and the creation one step, so two runs with the same prefix cannot
    // both get the name.
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    // Any other error, such as a missing directory, would come back for every number, so the
    // search ends at once.
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

// An angle within 0.00001 of a mark becomes the mark itself, so atan2's 1.57079633 becomes
// 1.570796. Other angles stay as they are.
void SnapAngle(double& angle) {
  const double marks[] = {0.0, 1.570796, 3.1415925, 4.712388, 6.283185};
  for (double m : marks)
    if (std::fabs(angle - m) < 1e-5) {
      angle = m;
      return;
    }
}

int SaveBitmapPng(const OdString& fileName, FIBITMAP* bitmap) {
  traceValue("Output File Name", fileName);
  const std::string name = utf8(fileName);
  if (!FreeImage_Save(FIF_PNG, bitmap, name.c_str(), PNG_DEFAULT)) {
    printValue("Error saving bitmap", name);
    return -2000;
  }
  return 0;
}

// The writers never turn the pixels: the image record's angle and the SVG writer's rotate
// transform carry the rotation.
int WriteMonochromePng(const OdGiRasterImage* image, const OdString& fileName, uint32_t w, uint32_t h, bool,
                       double) {
  FIBITMAP* bmp = FreeImage_Allocate(int(w), int(h), 1);
  if (!bmp) return 1;
  RGBQUAD* pal = FreeImage_GetPalette(bmp);
  pal[1].rgbRed = pal[1].rgbGreen = pal[1].rgbBlue = 255;
  const uint32_t lineSize = image->scanLineSize();
  std::vector<uint8_t> line(std::max<uint32_t>(lineSize, 1));
  for (uint32_t r = 0; r < h; ++r) {
    image->scanLines(line.data(), r, 1);
    uint32_t x = 0;
    for (uint32_t b = 0; b < lineSize; ++b)
      for (int bit = 7; bit >= 0; --bit, ++x) {
        // A scan line can hold more bits than the row has pixels. With w 10 and a line of 4 bytes,
        // x runs to 31 and everything from 10 on is dropped.
        if (x >= w) continue;
        // The bit is inverted: a set bit takes entry 0, a clear one the white entry 1. Bit 7 is
        // the leftmost pixel, so a byte 0x80 gives one pixel of entry 0 followed by seven white
        // ones.
        BYTE index = (line[b] >> bit) & 1 ? 0 : 1;
        FreeImage_SetPixelIndex(bmp, x, r, &index);
      }
  }
  int result = SaveBitmapPng(fileName, bmp) == 0 ? 0 : 1;
  FreeImage_Unload(bmp);
  return result;
}

int WriteIndexedPng(const OdGiRasterImage* image, const OdString& fileName, uint32_t w, uint32_t h,
                    bool transparency, double) {
  FIBITMAP* bmp = FreeImage_Allocate(int(w), int(h), 8);
  if (!bmp) return 1;
  RGBQUAD* pal = FreeImage_GetPalette(bmp);
  const uint32_t colors = image->numColors();
  if (colors > 2 && colors <= 256) {
    for (uint32_t i = 0; i < colors; ++i) {
      // Red sits in the high byte here, the reverse of SetPenTrueColor: 0xFF8000 gives red 255,
      // green 128, blue 0.
      const uint32_t c = image->color(i);
      pal[i].rgbRed = BYTE((c >> 16) & 0xFF);
      pal[i].rgbGreen = BYTE((c >> 8) & 0xFF);
      pal[i].rgbBlue = BYTE(c & 0xFF);
    }
  } else if (image->paletteDataSize() > 0) {
    std::vector<uint8_t> data(image->paletteDataSize());
    image->paletteData(data.data());
    // The raw palette is read as four bytes per entry. Incomplete entries at the end and entries
    // past 256 are ignored.
    for (size_t j = 0; j < data.size() / 4 && j < 256; ++j) {
      pal[j].rgbRed = data[4 * j];
      pal[j].rgbGreen = data[4 * j + 1];
      pal[j].rgbBlue = data[4 * j + 2];
      pal[j].rgbReserved = data[4 * j + 3];
    }
  }
  // The copy below reads w bytes whatever the line size. CreateRasterFile also sends lines up to 3
  // bytes shorter than w, and without the larger buffer those reads would run past its end.
  std::vector<uint8_t> line(std::max<uint32_t>(std::max(image->scanLineSize(), w), 1));
  for (uint32_t r = 0; r < h; ++r) {
    image->scanLines(line.data(), r, 1);
    for (uint32_t x = 0; x < w; ++x) FreeImage_SetPixelIndex(bmp, x, r, &line[x]);
  }
  if (transparency) {
    FreeImage_SetTransparent(bmp, TRUE);
    int index = image->transparentColor();
    FreeImage_SetTransparentIndex(bmp, index < 0 ? 0 : index);
  }
  int result = SaveBitmapPng(fileName, bmp) == 0 ? 0 : 1;
  FreeImage_Unload(bmp);
  return result;
}

int WriteTrueColorPng(const OdGiRasterImage* image, const OdString& fileName, uint32_t w, uint32_t h,
                      bool blueFirst, bool alpha, double, bool transparency) {
  FIBITMAP* bmp = FreeImage_Allocate(int(w), int(h), alpha ? 32 : 24, 0xFF0000, 0x00FF00, 0x0000FF);
  if (!bmp) return 1;
  if (transparency) FreeImage_SetTransparent(bmp, TRUE);
  const uint32_t bytes = alpha ? 4 : 3;
  std::vector<uint8_t> line(std::max<uint32_t>(std::max(image->scanLineSize(), w * bytes), 1));
  for (uint32_t r = 0; r < h; ++r) {
    image->scanLines(line.data(), r, 1);
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &line[size_t(x) * bytes];
      BYTE red = blueFirst ? p[2] : p[0], green = p[1], blue = blueFirst ? p[0] : p[2];
      BYTE a = alpha ? p[3] : 255;
      // With transparency on, nearly white pixels of alpha 0 become pure white and nearly black
      // pixels of alpha 255 pure black: 252, 253, 251 with alpha 0 turns into 255, 255, 255.
      // Without an alpha channel a is 255, so only the black case can apply.
      if (transparency) {
        if (red >= 251 && green >= 251 && blue >= 251 && a == 0) red = green = blue = 255;
        else if (red <= 4 && green <= 4 && blue <= 4 && a == 255) red = green = blue = 0;
      }
      RGBQUAD q;
      q.rgbRed = red;
      q.rgbGreen = green;
      q.rgbBlue = blue;
      q.rgbReserved = a;
      FreeImage_SetPixelColor(bmp, x, r, &q);
    }
  }
  FIBITMAP* reduced = nullptr;
  switch (g_QuantizationMethod) {
    case 1: reduced = FreeImage_ColorQuantize(bmp, FIQ_WUQUANT); break;
    case 2: reduced = FreeImage_ColorQuantize(bmp, FIQ_LFPQUANT); break;
    case 3: reduced = FreeImage_ColorQuantize(bmp, FIQ_NNQUANT); break;
    default: break;
  }
  // When no quantizer was chosen, or it returned null, the full-colour bitmap is saved.
  int result = SaveBitmapPng(fileName, reduced ? reduced : bmp) == 0 ? 0 : 1;
  if (reduced) FreeImage_Unload(reduced);
  FreeImage_Unload(bmp);
  return result;
}

int CreateRasterFile(const OdGiRasterImage* image, const OdString& fileName, uint64_t& width, uint64_t& height,
                     bool transparency, double angle) {
  traceValue("Create Raster File", fileName);
  if (!image) return 1;
  const uint32_t w = image->pixelWidth(), h = image->pixelHeight();
  width = w;
  height = h;
  const OdGiPixelFormatInfo fmt = image->pixelFormat();
  const int bpp = fmt.bitsPerPixel;
  const int64_t lineSize = image->scanLineSize();
  if (w == 0 || h == 0) return 0;
  if (bpp <= 8) {
    if (image->numColors() == 2) return WriteMonochromePng(image, fileName, w, h, transparency, angle);
    if (bpp == 8) return WriteIndexedPng(image, fileName, w, h, transparency, angle);
    printMessage("Unknown Raster Format");
    return 0;
  }
  // Above 8 bits per pixel the line length is tried before the pixel format. With w 100, a line of
  // 16 bytes is near 100 / 8 = 12 and is read as one bit per pixel, a line of 100 as one byte per
  // pixel, and a line of 300 goes on to the RGB tests.
  if (std::llabs(int64_t(w / 8) - lineSize) <= 4) return WriteMonochromePng(image, fileName, w, h, transparency, angle);
  if (std::llabs(int64_t(w) - lineSize) <= 3) return WriteIndexedPng(image, fileName, w, h, transparency, angle);
  if (fmt.isRGB()) return WriteTrueColorPng(image, fileName, w, h, false, false, angle, transparency);
  if (fmt.isRGBA()) return WriteTrueColorPng(image, fileName, w, h, false, true, angle, transparency);
  if (fmt.isBGR()) return WriteTrueColorPng(image, fileName, w, h, true, false, angle, transparency);
  if (fmt.isBGRA()) return WriteTrueColorPng(image, fileName, w, h, true, true, angle, transparency);
  return 0;
}

// Tries the host's search first, then the name as given (not in repository mode), the bare file
// name, the input drawing's directory, the same with ".png", and last the source's relative
// directory below the input's. The first hit wins, and path is set only when the result is true.
bool ResolveRasterFile(const OdString& sourceName, std::string& path, int) {
  TRANS_BASE2* t = g_CurrentTranslator;
  const std::string source = utf8(sourceName);
  std::string candidate;
  OdString found = g_Services.findFile(sourceName, nullptr, OdDbHostAppServices::kDefault);
  if (!found.isEmpty()) {
    candidate = utf8(found);
  } else {
    printValue("imageFileName", source);
    const bool repository = t && t->GetRepositoryMode();
    if (fileExists(source, false) && !repository) {
      candidate = source;
    } else {
      std::string D, B, E;
      // The pieces are joined again as I + B + "." + E, so the code relies on directories that
      // keep their last separator and extensions without the dot.
      splitPath(source, D, B, E);
      E = lowerAscii(E);
      std::string hit;
      printValue("     iBase1", B + "." + E);
      if (findFileNoCase(B + "." + E, hit)) {
        candidate = hit;
      } else {
        std::string I, IB, IE;
        const std::string input = t ? utf8(t->GetInputFileName()) : std::string();
        splitPath(input, I, IB, IE);
        printValue("     inputFileName", input);
        printValue("     iBase2", I + B + "." + E);
        if (findFileNoCase(I + B + "." + E, hit)) {
          candidate = hit;
        } else if (E == "png") {
          // For a PNG the next try would only repeat the one that just failed, so the search ends
          // here and the relative directory is not tried.
          printValue("Raster Image File Not Found4", "");
          return false;
        } else {
          printValue("     iBase2b", I + B + ".png");
          if (findFileNoCase(I + B + ".png", hit)) {
            candidate = hit;
          } else if (startsWith(D, ".\\") || startsWith(D, "./")) {
            // The first two characters, "./" or ".\", are dropped: "./img/a.jpg" with the input in
            // "/in/" is looked for as "/in/img/a.jpg".
            const std::string name = I + D.substr(2) + B + "." + E;
            printValue("     iBase2c", name);
            if (!findFileNoCase(name, hit)) {
              printValue("Raster Image File Not Found1", name);
              return false;
            }
            candidate = hit;
          } else if (!startsWith(D, ".") && D.find(":\\") == std::string::npos && D.find(":/") == std::string::npos) {
            // Plain relative directories such as "img/" come here. Those starting with "../" and
            // those with a drive, such as "C:\img\", fall to the last branch and count as not
            // found.
            const std::string name = I + D + B + "." + E;
            printValue("     iBase2d", name);
            if (!findFileNoCase(name, hit)) {
              printValue("Raster Image File Not Found2", name);
              return false;
            }
            candidate = hit;
          } else {
            printValue("Raster Image File Not Found3", I + B + ".png");
            return false;
          }
        }
      }
    }
  }
  std::string CD, CB, CE;
  splitPath(candidate, CD, CB, CE);
  if (lowerAscii(CE) == "png") {
    // A PNG is recorded under the name the drawing uses, not under the place where it was found.
    path = source;
    return true;
  }
  // Converted into a new file of this run, beside the output; the found file is only read.
  std::string OD, OB, OE;
  const std::string output = t ? utf8(t->GetOutputFileName()) : std::string();
  splitPath(output, OD, OB, OE);
  const std::string prefix = OE.empty() ? output : OD + OB;
  std::string hit;
  if (!findFileNoCase(candidate, hit)) return false;
  const std::string png = ReserveGeneratedFile(prefix, g_PngCounter);
  if (png.empty()) return false;
  if (ConvertToPNG(hit, png, 50) == 0) {
    path = png;
    return true;
  }
  // Takes back the empty file that the reservation created, so a failed conversion leaves nothing
  // beside the output.
  std::remove(png.c_str());
  return false;
}

void OdGiConveyorGeometryDumper::rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                            const OdGiRasterImage* image, const OdGePoint2d* boundary,
                                            std::uint32_t numBoundPts, bool transparency, double, double, double) {
  g_PathClosed = 0;
  TRANS_BASE2* t = g_CurrentTranslator;
  if (!image) return;
  const double w = image->pixelWidth(), h = image->pixelHeight();
  double uAngle = std::atan2(u.y, u.x), vAngle = std::atan2(v.y, v.x);
  SnapAngle(uAngle);
  SnapAngle(vAngle);
  const OdString source = image->sourceFileName();
  std::vector<PointXY> clip;
  double dx = 0, dy = 0;
  if (source.isEmpty()) {
    const std::string output = t ? utf8(t->GetOutputFileName()) : std::string();
    const size_t dot = output.rfind('.');
    const std::string prefix = (dot == std::string::npos || dot == 0) ? output : output.substr(0, dot);
    const std::string name = ReserveGeneratedFile(prefix, g_PngCounter);
    uint64_t pw = 0, ph = 0;
    if (!name.empty() && CreateRasterFile(image, OdString::fromUtf8(name), pw, ph, transparency, uAngle) == 0) {
      const bool quarter = std::fabs(uAngle - 1.570796) < 0.01 || std::fabs(uAngle - 4.712388) < 0.01;
      PointXY first{origin.x, origin.y};
      if (quarter) {
        dx = std::fabs(w * u.y);
        dy = std::fabs(h * v.x);
        first.x = origin.x - dx;
      } else {
        dx = std::fabs(u.x * w + u.y * h);
        dy = std::fabs(v.x * w + v.y * h);
      }
      for (std::uint32_t i = 0; boundary && i < numBoundPts; ++i) {
        const OdGePoint2d& b = boundary[i];
        if (quarter)
          clip.push_back(PointXY{b.x * u.x + b.y * u.y + origin.x - dx, b.x * v.x + b.y * v.y + origin.y + dy});
        else
          clip.push_back(PointXY{u.x * b.x + origin.x, v.y > 0 ? (h - b.y) * v.y + origin.y : v.y * b.y + origin.y});
      }
      if (t)
        t->DrawImage(name, pw, ph, clip, 1, first, PointXY{first.x + dx, first.y + dy}, quarter ? 0.0 : uAngle);
    } else if (!name.empty()) {
      std::remove(name.c_str());
    }
  } else {
    for (std::uint32_t i = 0; boundary && i < numBoundPts; ++i) {
      const OdGePoint2d& b = boundary[i];
      // Boundary rows count from the top, so they are flipped when v points up. With h 100, v.y
      // 0.5 and origin.y 10, row 0 lands at 60 and row 100 at 10.
      clip.push_back(PointXY{u.x * b.x + origin.x, v.y > 0 ? (h - b.y) * v.y + origin.y : v.y * b.y + origin.y});
    }
    // The height comes from the v vector: pixels need not be square.
    dx = w * u.length();
    dy = h * v.length();
    // Lengths carry no sign. When v points along negative x, within about 5 degrees, the box is
    // made to run left from the origin instead.
    if (std::fabs(vAngle - 3.14154) < 0.087265) dx = -dx;
    std::string path;
    if (ResolveRasterFile(source, path, 0) && t)
      t->DrawImage(path, uint64_t(w), uint64_t(h), clip, 0, PointXY{origin.x, origin.y},
                   PointXY{origin.x + dx, origin.y + dy}, uAngle);
  }
  // Reached for every image that is not null. If the pixels could not be written, dx and dy are
  // still 0 and both points are the origin.
  AddGeometryPoint(origin);
  AddGeometryPoint(OdGePoint3d(origin.x + dx, origin.y + dy, origin.z));
}
