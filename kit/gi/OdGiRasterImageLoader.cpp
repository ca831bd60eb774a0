#include "OdGiRasterImageLoader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <utility>
#include <vector>

#include "OdLimits.h"
#include "OdStreamBuf.h"

OD_RX_DEFINE(OdRxRasterServices, OdRxModule, "")

namespace {

void initFreeImage() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_Initialise(FALSE); });
}

// A FreeImage bitmap owned by the image; rows bottom-up as FreeImage keeps them.
class FreeImageRaster : public OdGiRasterImage {
public:
  FreeImageRaster(FIBITMAP* bmp, OdString source) : m_bmp(bmp), m_source(std::move(source)) {}
  ~FreeImageRaster() override { FreeImage_Unload(m_bmp); }
  std::uint32_t pixelWidth() const override { return FreeImage_GetWidth(m_bmp); }
  std::uint32_t pixelHeight() const override { return FreeImage_GetHeight(m_bmp); }
  OdGiPixelFormatInfo pixelFormat() const override {
    OdGiPixelFormatInfo f;
    f.bitsPerPixel = std::uint8_t(FreeImage_GetBPP(m_bmp));
    f.redOffset = FI_RGBA_RED_SHIFT;
    f.greenOffset = FI_RGBA_GREEN_SHIFT;
    f.blueOffset = FI_RGBA_BLUE_SHIFT;
    f.alphaOffset = FI_RGBA_ALPHA_SHIFT;
    f.numAlphaBits = f.bitsPerPixel == 32 ? 8 : 0;
    return f;
  }
  std::uint32_t scanLineSize() const override { return FreeImage_GetPitch(m_bmp); }
  void scanLines(std::uint8_t* out, std::uint32_t first, std::uint32_t n) const override {
    std::uint32_t h = pixelHeight(), pitch = scanLineSize();
    for (std::uint32_t i = 0; i < n && first + i < h; ++i)
      std::memcpy(out + std::size_t(i) * pitch, FreeImage_GetScanLine(m_bmp, int(first + i)), pitch);
  }
  const std::uint8_t* scanLines() const override { return FreeImage_GetBits(m_bmp); }
  std::uint32_t numColors() const override { return FreeImage_GetColorsUsed(m_bmp); }
  std::uint32_t color(std::uint32_t i) const override {
    const RGBQUAD* pal = FreeImage_GetPalette(m_bmp);
    if (!pal || i >= numColors()) return 0;
    return (std::uint32_t(pal[i].rgbRed) << 16) | (std::uint32_t(pal[i].rgbGreen) << 8) | pal[i].rgbBlue;
  }
  void paletteData(std::uint8_t* out) const override {
    const RGBQUAD* pal = FreeImage_GetPalette(m_bmp);
    if (pal) std::memcpy(out, pal, std::size_t(numColors()) * 4);
  }
  int transparentColor() const override {
    int idx = FreeImage_GetTransparentIndex(m_bmp);
    return FreeImage_IsTransparent(m_bmp) && idx >= 0 ? idx : -1;
  }
  OdString sourceFileName() const override { return m_source; }
  FIBITMAP* bitmap() const { return m_bmp; }

private:
  FIBITMAP* m_bmp;
  OdString m_source;
};

// Depths the conveyor's receivers take: 1, 8, 24, 32.
FIBITMAP* normalise(FIBITMAP* bmp) {
  if (!bmp) return nullptr;
  unsigned bpp = FreeImage_GetBPP(bmp);
  FREE_IMAGE_TYPE type = FreeImage_GetImageType(bmp);
  if (type == FIT_BITMAP && (bpp == 1 || bpp == 8 || bpp == 24 || bpp == 32)) return bmp;
  FIBITMAP* conv = FreeImage_IsTransparent(bmp) ? FreeImage_ConvertTo32Bits(bmp) : FreeImage_ConvertTo24Bits(bmp);
  FreeImage_Unload(bmp);
  return conv;
}

constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;
// Below this many pixels an image is decoded whatever its file holds; above it a JPEG must
// bring at least a byte for each kJpegPixelsPerByte pixels (blocks coded in one or two bits
// each, or arithmetic coding, stay well within that), so that a damaged header of a few
// hundred bytes does not cost gigabytes and seconds of decoding.
constexpr std::uint64_t kAlwaysDecodedPixels = std::uint64_t(1) << 24;
constexpr std::uint64_t kJpegPixelsPerByte = 1024;

// Images far beyond what a drawing shows are refused rather than allocated.
bool sizeAcceptable(FIBITMAP* bmp) {
  return std::uint64_t(FreeImage_GetWidth(bmp)) * FreeImage_GetHeight(bmp) <= kMaxPixels;
}

// The most pixels a header may declare; a bound that is the bitmap size setting names it when
// it refuses an image.
struct PixelBound {
  std::uint64_t most = kMaxPixels;
  bool isSetting = false;
  bool admits(std::uint64_t pixels) const {
    if (pixels <= most) return true;
    if (isSetting) odLimitReached(OdLimit::kBitmapPixels);
    return false;
  }
};

bool isPnm(FREE_IMAGE_FORMAT fmt) {
  return fmt == FIF_PBM || fmt == FIF_PBMRAW || fmt == FIF_PGM || fmt == FIF_PGMRAW || fmt == FIF_PPM ||
         fmt == FIF_PPMRAW;
}

// The next decimal number of a Netpbm header, read as FreeImage's reader reads it: anything
// that is not a digit is passed over, "#" starts a comment that only a line feed ends (a
// carriage return does not, for FreeImage). False at the end of the bytes or for a number
// beyond 32 bits.
bool nextPnmNumber(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
  while (p < end && !(*p >= '0' && *p <= '9')) {
    if (*p == '#')
      while (p < end && *p != '\n') ++p;
    else
      ++p;
  }
  if (p == end) return false;
  value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + std::uint64_t(*p - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  return true;
}

// FreeImage's Netpbm reader cannot read the header alone: its width and height are read here,
// and the pixels they declare must fit in the file (one character a sample at the least for
// the text forms, the packed samples for the binary ones).
bool pnmAcceptable(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize, const PixelBound& bound) {
  if (headSize < 2 || head[0] != 'P' || head[1] < '1' || head[1] > '6') return false;
  const char kind = char(head[1]);
  const std::uint8_t* p = head + 2;
  std::uint64_t w = 0, h = 0;
  if (!nextPnmNumber(p, head + headSize, w) || !nextPnmNumber(p, head + headSize, h)) return false;
  if (!bound.admits(w * h)) return false;
  std::uint64_t maxValue = 1;
  if (kind != '1' && kind != '4' && !nextPnmNumber(p, head + headSize, maxValue)) return false;
  // The samples follow the single blank after the header.
  const std::uint64_t headerSize = std::uint64_t(p - head) + 1;
  const std::uint64_t samples = w * h * ((kind == '3' || kind == '6') ? 3 : 1);
  const std::uint64_t least = kind == '4' ? (w + 7) / 8 * h : samples;
  return headerSize <= fileSize && least <= fileSize - headerSize;
}

// libpng reserves the whole of an ancillary chunk before reading it: a chunk (other than the
// image data, which is read piece by piece) whose declared length runs past the end of the
// file is a damaged file, refused before it costs gigabytes. readAt gives the bytes at an
// offset, false past the end.
template <class ReadAt>
bool pngChunksAcceptable(std::uint64_t fileSize, ReadAt readAt) {
  std::uint64_t at = 8;
  std::uint8_t chunk[8];
  while (at + 8 <= fileSize && readAt(at, chunk, sizeof chunk)) {
    const std::uint64_t length = (std::uint64_t(chunk[0]) << 24) | (std::uint64_t(chunk[1]) << 16) |
                                 (std::uint64_t(chunk[2]) << 8) | chunk[3];
    const bool imageData = std::memcmp(chunk + 4, "IDAT", 4) == 0;
    if (!imageData && length + 12 > fileSize - at) return false;
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
    at += length + 12;
  }
  return true;
}

std::uint64_t le16(const std::uint8_t* p) { return std::uint64_t(p[0]) | std::uint64_t(p[1]) << 8; }
std::uint64_t le32(const std::uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// The first image of a TIFF file, as far as the layout checks below need it (a file that does
// not say how its samples are read is read as grey).
struct TiffLayout {
  std::uint64_t bitsPerSample = 1, samplesPerPixel = 1, planar = 1, photometric = 1;
  bool tiled = false;
};

// Reads the tags of the first directory of a classic or big TIFF, in either byte order; every
// read is bounded by the file. False for a file whose header or first directory cannot be read.
template <class ReadAt>
bool readTiffLayout(std::uint64_t fileSize, ReadAt readAt, TiffLayout& layout) {
  std::uint8_t header[16];
  if (fileSize < 8 || !readAt(0, header, 8)) return false;
  const bool little = header[0] == 'I' && header[1] == 'I';
  if (!little && !(header[0] == 'M' && header[1] == 'M')) return false;
  auto number = [little](const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(p[little ? i : n - 1 - i]) << (8 * i);
    return v;
  };
  const std::uint64_t version = number(header + 2, 2);
  if (version != 42 && version != 43) return false;
  const bool big = version == 43;
  if (big && (fileSize < 16 || !readAt(8, header + 8, 8))) return false;
  const std::uint64_t directory = big ? number(header + 8, 8) : number(header + 4, 4);
  const int countSize = big ? 8 : 2, entrySize = big ? 20 : 12, valueSize = big ? 8 : 4;
  std::uint8_t countBytes[8];
  if (directory > fileSize || !readAt(directory, countBytes, std::size_t(countSize))) return false;
  const std::uint64_t entries = number(countBytes, countSize);
  if (entries > (fileSize - directory) / std::uint64_t(entrySize)) return false;
  // A tag given twice counts as libtiff reads it: the first time.
  bool seen[5] = {};
  auto once = [&seen](int which) { return !std::exchange(seen[which], true); };
  for (std::uint64_t i = 0; i < entries; ++i) {
    std::uint8_t entry[20];
    if (!readAt(directory + std::uint64_t(countSize) + i * std::uint64_t(entrySize), entry, std::size_t(entrySize)))
      return false;
    const std::uint64_t tag = number(entry, 2), type = number(entry + 2, 2);
    const std::uint64_t count = number(entry + 4, valueSize);
    // The first value of a SHORT, LONG or LONG8 field: kept in the entry when the values fit
    // there, elsewhere at the offset it gives.
    const int size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
    if (size == 0 || count == 0) continue;
    const std::uint8_t* field = entry + 4 + valueSize;
    std::uint8_t value[8];
    if (count > std::uint64_t(valueSize / size)) {
      if (!readAt(number(field, valueSize), value, std::size_t(size))) continue;
      field = value;
    }
    const std::uint64_t first = number(field, size);
    switch (tag) {
      case 258: if (once(0)) layout.bitsPerSample = first; break;
      case 262: if (once(1)) layout.photometric = first; break;
      case 277: if (once(2)) layout.samplesPerPixel = first; break;
      case 284: if (once(3)) layout.planar = first; break;
      case 322: if (once(4)) layout.tiled = true; break;
      default: break;
    }
  }
  return true;
}

// FreeImage's TIFF reader stops the whole program (a failed assertion in its pixel copy) on
// grey images in strips with fewer than eight bits a sample whose samples lie in separate
// planes, or of one bit a sample with more than four samples a pixel. Such files are refused
// unread; a file whose directory cannot be read here is left to FreeImage, which refuses it.
template <class ReadAt>
bool tiffLayoutSupported(std::uint64_t fileSize, ReadAt readAt) {
  TiffLayout t;
  if (!readTiffLayout(fileSize, readAt, t)) return true;
  const bool grey = t.photometric == 0 || t.photometric == 1;
  if (!grey || t.tiled || t.bitsPerSample >= 8) return true;
  return t.planar != 2 && !(t.bitsPerSample == 1 && t.samplesPerPixel > 4);
}

// TGA: the pixels follow the header, the image id and the colour map; uncompressed pixels are
// stored whole, and run-length packets hold a count byte and one pixel for up to 128 pixels,
// so the file holds at least that much for each 128 it declares. FreeImage sizes its run
// buffer by what lies after the colour map, and a file that ends before it makes that size
// negative.
bool targaFits(const std::uint8_t* head, std::size_t headSize, std::uint64_t pixels, std::uint64_t fileSize) {
  constexpr std::size_t kHeader = 18;
  if (headSize < kHeader) return false;
  const std::uint64_t colourMap = head[1] != 0 ? (std::uint64_t(head[7]) + 7) / 8 * le16(head + 5) : 0;
  const std::uint64_t pixelsAt = kHeader + std::uint64_t(head[0]) + colourMap;
  const std::uint64_t pixelBytes = (std::uint64_t(head[16]) + 7) / 8;
  std::uint64_t least = 0;
  switch (head[2]) {
    case 1: case 2: case 3: least = pixels * pixelBytes; break;
    case 9: case 10: case 11: least = (pixels + 127) / 128 * (1 + pixelBytes); break;
    default: return true;  // no kind FreeImage reads
  }
  return fileSize >= pixelsAt && least <= fileSize - pixelsAt;
}

// BMP: uncompressed rows are stored whole (the last one may lack its padding); other
// compressions are judged by the loaded image.
bool bmpFits(const std::uint8_t* head, std::size_t headSize, std::uint64_t w, std::uint64_t h,
             std::uint64_t fileSize) {
  if (headSize < 34 || w == 0 || h == 0) return true;
  const std::uint64_t infoSize = le32(head + 14);
  const bool core = infoSize == 12;
  const std::uint64_t bits = core ? le16(head + 24) : le16(head + 28);
  const std::uint64_t compression = core ? 0 : le32(head + 30);
  if (compression != 0 && compression != 3 && compression != 6) return true;
  const std::uint64_t row = (w * bits + 31) / 32 * 4;
  return row * (h - 1) + (w * bits + 7) / 8 <= fileSize;
}

// ICO and CUR: FreeImage reads the whole directory and then the first image's header at the
// offset its entry gives, without checking that the file holds either; what it reads past the
// end is whatever its buffers held, so the size it reports changes from one load to the next.
// The directory and that header must lie in the file; an image stored as a bitmap must have a
// depth FreeImage's reader sizes its buffers for (others overrun them) and its colour rows in
// the file; one stored as a PNG must be a whole PNG signature with chunks that fit.
template <class ReadAt>
OdGiRasterFileVerdict iconVerdict(std::uint64_t fileSize, ReadAt readAt) {
  using V = OdGiRasterFileVerdict;
  std::uint8_t dir[6], entry[16], info[40];
  if (!readAt(0, dir, sizeof dir)) return V::kTooLarge;
  const std::uint64_t count = le16(dir + 4);
  if (count == 0) return V::kAcceptable;  // nothing FreeImage can load
  if (6 + 16 * count > fileSize || !readAt(6, entry, sizeof entry)) return V::kTooLarge;
  const std::uint64_t at = le32(entry + 12);
  if (at > fileSize || fileSize - at < 8 || !readAt(at, info, 8)) return V::kTooLarge;
  if (std::memcmp(info, "\x89PNG", 4) == 0) {
    if (std::memcmp(info, "\x89PNG\r\n\x1a\n", 8) != 0) return V::kTooLarge;
    auto inPng = [&](std::uint64_t offset, std::uint8_t* out, std::size_t n) { return readAt(at + offset, out, n); };
    return pngChunksAcceptable(fileSize - at, inPng) ? V::kAcceptable : V::kTooLarge;
  }
  if (fileSize - at < sizeof info || !readAt(at, info, sizeof info)) return V::kTooLarge;
  const std::uint64_t bits = le16(info + 14);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return V::kUnsupportedLayout;
  const auto width = std::int32_t(le32(info + 4)), height = std::int32_t(le32(info + 8));
  if (width <= 0 || height == 0) return V::kTooLarge;
  // The stored height counts the colour rows and the transparency mask's rows together.
  const std::uint64_t w = std::uint64_t(width), h = (std::uint64_t(std::abs(std::int64_t(height))) + 1) / 2;
  const std::uint64_t row = (w * bits + 31) / 32 * 4;
  return row * h <= fileSize - at ? V::kAcceptable : V::kTooLarge;
}

// The most pixels a byte of the file can give in formats whose coding bounds it: PCX runs of up
// to 63 bytes in two, Sun raster runs of up to 256 bytes in three and Photoshop's runs of up to
// 128 bytes in two (one-bit pixels, eight to the byte), a character or more a pixel in XPM, and
// four bytes a sample in PFM.
std::uint64_t mostPixelsPerByte(FREE_IMAGE_FORMAT fmt) {
  switch (fmt) {
    case FIF_PCX: return 256;
    case FIF_RAS: case FIF_PSD: return 1024;
    case FIF_XPM: case FIF_PFM: return 1;
    default: return 0;
  }
}

bool declaredSizeAcceptable(FREE_IMAGE_FORMAT fmt, const std::uint8_t* head, std::size_t headSize, std::uint64_t w,
                            std::uint64_t h, std::uint64_t fileSize, const PixelBound& bound) {
  const std::uint64_t pixels = w * h;
  if (!bound.admits(pixels)) return false;
  if (fmt == FIF_TARGA) return targaFits(head, headSize, pixels, fileSize);
  if (fmt == FIF_BMP) return bmpFits(head, headSize, w, h, fileSize);
  if (const std::uint64_t perByte = mostPixelsPerByte(fmt)) return pixels / perByte <= fileSize;
  if (pixels <= kAlwaysDecodedPixels || fmt != FIF_JPEG) return true;
  return pixels / kJpegPixelsPerByte <= fileSize;
}

// The limits on what the header declares, before any pixel is allocated. Formats whose plugin
// cannot read the header alone (other than Netpbm) are judged by the loaded image only.
template <class ReadAt, class LoadHeader>
OdGiRasterFileVerdict headerVerdict(FREE_IMAGE_FORMAT fmt, const std::uint8_t* head, std::size_t headSize,
                                    std::uint64_t fileSize, ReadAt readAt, LoadHeader loadHeader,
                                    const PixelBound& bound = PixelBound()) {
  using V = OdGiRasterFileVerdict;
  if (isPnm(fmt)) return pnmAcceptable(head, headSize, fileSize, bound) ? V::kAcceptable : V::kTooLarge;
  if (fmt == FIF_PNG && !pngChunksAcceptable(fileSize, readAt)) return V::kTooLarge;
  if (fmt == FIF_TIFF && !tiffLayoutSupported(fileSize, readAt)) return V::kUnsupportedLayout;
  if (fmt == FIF_ICO)
    if (const V icon = iconVerdict(fileSize, readAt); icon != V::kAcceptable) return icon;
  if (!FreeImage_FIFSupportsNoPixels(fmt)) return V::kAcceptable;
  FIBITMAP* header = loadHeader();
  if (!header) return V::kTooLarge;
  const bool ok =
      declaredSizeAcceptable(fmt, head, headSize, FreeImage_GetWidth(header), FreeImage_GetHeight(header), fileSize, bound);
  FreeImage_Unload(header);
  return ok ? V::kAcceptable : V::kTooLarge;
}

// The size of an open file (0 when it cannot be told).
std::uint64_t sizeOf(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  return end > 0 ? std::uint64_t(end) : 0;
}

// The first bytes of a file (for the headers read here) and its size.
std::vector<std::uint8_t> fileHead(const std::string& path, std::uint64_t& fileSize) {
  std::vector<std::uint8_t> head;
  fileSize = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return head;
  head.resize(4096);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  fileSize = sizeOf(f);
  std::fclose(f);
  return head;
}

OdGiRasterFileVerdict fileHeaderVerdict(FREE_IMAGE_FORMAT fmt, const std::string& p, const PixelBound& bound = PixelBound()) {
  std::uint64_t fileSize = 0;
  const std::vector<std::uint8_t> head = fileHead(p, fileSize);
  std::FILE* f = fmt == FIF_PNG || fmt == FIF_TIFF || fmt == FIF_ICO ? std::fopen(p.c_str(), "rb") : nullptr;
  auto readAt = [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
    return f && ::fseeko(f, off_t(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  };
  const OdGiRasterFileVerdict verdict = headerVerdict(fmt, head.data(), head.size(), fileSize, readAt,
                                                      [&] { return FreeImage_Load(fmt, p.c_str(), FIF_LOAD_NOPIXELS); }, bound);
  if (f) std::fclose(f);
  return verdict;
}

}  // namespace

OdGiRasterImagePtr odGiLoadRasterImage(const OdString& path) {
  initFreeImage();
  std::string p = path.toUtf8();
  FREE_IMAGE_FORMAT fmt = FreeImage_GetFileType(p.c_str(), 0);
  if (fmt == FIF_UNKNOWN) fmt = FreeImage_GetFIFFromFilename(p.c_str());
  if (fmt == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fmt)) return OdGiRasterImagePtr();
  if (fileHeaderVerdict(fmt, p) != OdGiRasterFileVerdict::kAcceptable) return OdGiRasterImagePtr();
  FIBITMAP* bmp = normalise(FreeImage_Load(fmt, p.c_str(), 0));
  if (!bmp) return OdGiRasterImagePtr();
  if (!sizeAcceptable(bmp)) { FreeImage_Unload(bmp); return OdGiRasterImagePtr(); }
  return OdGiRasterImagePtr(new FreeImageRaster(bmp, path));
}

OdGiRasterImagePtr odGiLoadRasterImage(const void* bytes, std::size_t size, const OdString& name) {
  initFreeImage();
  if (!bytes || size == 0 || size > 0x7FFFFFFF) return OdGiRasterImagePtr();
  FIMEMORY* mem = FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(size));
  FREE_IMAGE_FORMAT fmt = FreeImage_GetFileTypeFromMemory(mem, 0);
  const auto* head = static_cast<const std::uint8_t*>(bytes);
  auto readAt = [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
    if (at > size || n > size - at) return false;
    std::memcpy(out, head + at, n);
    return true;
  };
  const bool acceptable = fmt != FIF_UNKNOWN && headerVerdict(fmt, head, std::min<std::size_t>(size, 4096), size, readAt, [&] {
    FIBITMAP* header = FreeImage_LoadFromMemory(fmt, mem, FIF_LOAD_NOPIXELS);
    FreeImage_SeekMemory(mem, 0, SEEK_SET);
    return header;
  }) == OdGiRasterFileVerdict::kAcceptable;
  FIBITMAP* bmp = acceptable ? normalise(FreeImage_LoadFromMemory(fmt, mem, 0)) : nullptr;
  FreeImage_CloseMemory(mem);
  if (!bmp) return OdGiRasterImagePtr();
  if (!sizeAcceptable(bmp)) { FreeImage_Unload(bmp); return OdGiRasterImagePtr(); }
  return OdGiRasterImagePtr(new FreeImageRaster(bmp, name));
}

OdGiRasterFileVerdict odGiRasterFileVerdict(const char* path, std::uint64_t maxPixels) {
  if (!path) return OdGiRasterFileVerdict::kTooLarge;
  initFreeImage();
  FREE_IMAGE_FORMAT fmt = FreeImage_GetFileType(path, 0);
  if (fmt == FIF_UNKNOWN) fmt = FreeImage_GetFIFFromFilename(path);
  return fmt == FIF_UNKNOWN ? OdGiRasterFileVerdict::kAcceptable : fileHeaderVerdict(fmt, path, PixelBound{maxPixels, true});
}

bool OdRxRasterServices::isRasterImageTypeSupported(std::uint32_t type) const {
  return type == kPNG || type == kBMP || type == kJPEG;
}

bool OdRxRasterServices::convertRasterImage(const OdGiRasterImage* image, std::uint32_t type, OdStreamBuf* stream) const {
  if (!image || !stream || !isRasterImageTypeSupported(type)) return false;
  initFreeImage();
  std::uint32_t w = image->pixelWidth(), h = image->pixelHeight();
  OdGiPixelFormatInfo f = image->pixelFormat();
  unsigned bpp = f.bitsPerPixel;
  if (w == 0 || h == 0 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)) return false;
  FIBITMAP* bmp = FreeImage_Allocate(int(w), int(h), int(bpp));
  if (!bmp) return false;
  // Rows are copied one by one (the source may pad differently); colour order is converted
  // when the source is not in FreeImage's own order.
  std::uint32_t srcPitch = image->scanLineSize(), dstPitch = FreeImage_GetPitch(bmp);
  std::vector<std::uint8_t> row(srcPitch);
  bool swap = (bpp == 24 || bpp == 32) && f.redOffset != FI_RGBA_RED_SHIFT;
  for (std::uint32_t y = 0; y < h; ++y) {
    image->scanLines(row.data(), y, 1);
    BYTE* dst = FreeImage_GetScanLine(bmp, int(y));
    std::memcpy(dst, row.data(), std::min(srcPitch, dstPitch));
    if (swap)
      for (std::uint32_t x = 0; x < w; ++x) std::swap(dst[x * (bpp / 8)], dst[x * (bpp / 8) + 2]);
  }
  if (bpp <= 8) {
    RGBQUAD* pal = FreeImage_GetPalette(bmp);
    std::uint32_t n = std::min<std::uint32_t>(image->numColors(), 1u << bpp);
    for (std::uint32_t i = 0; pal && i < n; ++i) {
      std::uint32_t c = image->color(i);
      pal[i].rgbRed = BYTE(c >> 16);
      pal[i].rgbGreen = BYTE(c >> 8);
      pal[i].rgbBlue = BYTE(c);
    }
    if (image->transparentColor() >= 0) FreeImage_SetTransparentIndex(bmp, image->transparentColor());
  }
  FREE_IMAGE_FORMAT fmt = type == kPNG ? FIF_PNG : type == kBMP ? FIF_BMP : FIF_JPEG;
  FIBITMAP* save = bmp;
  if (fmt == FIF_JPEG && bpp != 24) save = FreeImage_ConvertTo24Bits(bmp);
  FIMEMORY* mem = FreeImage_OpenMemory();
  bool ok = save && FreeImage_SaveToMemory(fmt, save, mem, 0);
  if (ok) {
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(mem, &data, &size);
    stream->putBytes(data, size);
  }
  FreeImage_CloseMemory(mem);
  if (save && save != bmp) FreeImage_Unload(save);
  FreeImage_Unload(bmp);
  return ok;
}

void odRegisterRasterServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(OdString("RxRasterServices"),
                                        [] { return OdRxModulePtr(new OdRxRasterServices()); });
  });
}
