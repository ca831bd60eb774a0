#include "OdGiRasterImageLoader.h"

#include <FreeImage.h>

#include <cstring>
#include <mutex>
#include <vector>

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

// Images far beyond what a drawing shows are refused rather than allocated.
bool sizeAcceptable(FIBITMAP* bmp) {
  return std::uint64_t(FreeImage_GetWidth(bmp)) * FreeImage_GetHeight(bmp) <= (std::uint64_t(1) << 28);
}

// The same limit on what the header declares, before any pixel is allocated: a damaged
// header of a few hundred bytes must not cost gigabytes and seconds of decoding first.
// Formats whose plugin cannot read the header alone are judged by the loaded image only.
template <class LoadHeader>
bool headerAcceptable(FREE_IMAGE_FORMAT fmt, LoadHeader loadHeader) {
  if (!FreeImage_FIFSupportsNoPixels(fmt)) return true;
  FIBITMAP* header = loadHeader();
  if (!header) return false;
  const bool ok = sizeAcceptable(header);
  FreeImage_Unload(header);
  return ok;
}

}  // namespace

OdGiRasterImagePtr odGiLoadRasterImage(const OdString& path) {
  initFreeImage();
  std::string p = path.toUtf8();
  FREE_IMAGE_FORMAT fmt = FreeImage_GetFileType(p.c_str(), 0);
  if (fmt == FIF_UNKNOWN) fmt = FreeImage_GetFIFFromFilename(p.c_str());
  if (fmt == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fmt)) return OdGiRasterImagePtr();
  if (!headerAcceptable(fmt, [&] { return FreeImage_Load(fmt, p.c_str(), FIF_LOAD_NOPIXELS); })) return OdGiRasterImagePtr();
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
  const bool acceptable = fmt != FIF_UNKNOWN && headerAcceptable(fmt, [&] {
    FIBITMAP* header = FreeImage_LoadFromMemory(fmt, mem, FIF_LOAD_NOPIXELS);
    FreeImage_SeekMemory(mem, 0, SEEK_SET);
    return header;
  });
  FIBITMAP* bmp = acceptable ? normalise(FreeImage_LoadFromMemory(fmt, mem, 0)) : nullptr;
  FreeImage_CloseMemory(mem);
  if (!bmp) return OdGiRasterImagePtr();
  if (!sizeAcceptable(bmp)) { FreeImage_Unload(bmp); return OdGiRasterImagePtr(); }
  return OdGiRasterImagePtr(new FreeImageRaster(bmp, name));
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
