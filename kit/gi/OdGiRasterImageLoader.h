// Raster images from files (FreeImage) and the "RxRasterServices" module that writes images
// as PNG.
#pragma once

#include <cstdint>

#include "OdGiRasterImage.h"
#include "OdRxModule.h"

class OdStreamBuf;

// An image read from a file; null when the file cannot be read as an image. Pixels keep 1, 8,
// 24 or 32 bits (other depths become 24 or 32 bits); colour pixels are BGR or BGRA.
OdGiRasterImagePtr odGiLoadRasterImage(const OdString& path);
// The same from bytes in memory (tests, embedded pictures).
OdGiRasterImagePtr odGiLoadRasterImage(const void* bytes, std::size_t size, const OdString& sourceName = OdString());
// What the header of the image a file holds says of it, judged before any pixel is allocated
// or decoded: sound; too large (beyond what its bytes can hold, or beyond `maxPixels`, the
// bitmap size setting, which is named when it refuses the image); or a layout (samples, bits
// and planes) that FreeImage's readers would stop the program on. A file that is no known image
// is not judged here. Readers that load images with FreeImage themselves ask this first.
enum class OdGiRasterFileVerdict { kAcceptable, kTooLarge, kUnsupportedLayout };
OdGiRasterFileVerdict odGiRasterFileVerdict(const char* path, std::uint64_t maxPixels);

class OdRxRasterServices : public OdRxModule {
public:
  OD_RX_DECLARE(OdRxRasterServices)
  // Image types by their four-letter codes ('PNG ' = 541544016).
  enum { kPNG = 541544016, kBMP = 542133570, kJPEG = 1195724874 };
  virtual bool isRasterImageTypeSupported(std::uint32_t type) const;
  // Writes the image in that format to the stream; false when it cannot.
  virtual bool convertRasterImage(const OdGiRasterImage* image, std::uint32_t type, OdStreamBuf* stream) const;
  virtual OdGiRasterImagePtr loadRasterImage(const OdString& path) const { return odGiLoadRasterImage(path); }
};
using OdRxRasterServicesPtr = OdSmartPtr<OdRxRasterServices>;

// Makes "RxRasterServices" loadable through the module registry; idempotent.
void odRegisterRasterServices();
