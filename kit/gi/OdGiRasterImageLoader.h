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
// Whether the image a file holds is sound in size and within `maxPixels` (the bitmap size
// setting, which is named when it refuses the image), judged from its header before any pixel
// is allocated or decoded (a file that is no known image is not judged here). Readers that load
// images with FreeImage themselves ask this first.
bool odGiRasterFileSizeAcceptable(const char* path, std::uint64_t maxPixels);
// Whether FreeImage can decode the layout of the image a file holds (samples, bits and planes);
// a layout its readers would stop the program on is refused before it is decoded.
bool odGiRasterFileLayoutSupported(const char* path);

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
