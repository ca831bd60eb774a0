// Images as the kit reads embedded and referenced pictures, from arbitrary bytes: an image
// that loads must give every scan line it claims and convert back to PNG.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDefaultFlags.h"
#include "OdGiRasterImageLoader.h"
#include "OdStreamBuf.h"

// libtiff reserves a strip buffer of the size a file declares (2 GB from an 882-byte file) and
// touches only what the file holds; libFuzzer would stop at the reservation itself, so single
// allocations may go up to 4 GB here. What is really used stays under the RSS limit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  fuzzDefaultFlags(argc, argv, {"-malloc_limit_mb=4096"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  OdGiRasterImagePtr image = odGiLoadRasterImage(data, size);
  if (image.isNull())
    return 0;
  std::vector<std::uint8_t> row(image->scanLineSize());
  for (std::uint32_t y = 0; y < image->pixelHeight(); ++y)
    image->scanLines(row.data(), y, 1);
  OdStaticRxObject<OdRxRasterServices> services;
  OdSmartPtr<OdMemoryStream> png = OdMemoryStream::createObject();
  services.convertRasterImage(image.get(), OdRxRasterServices::kPNG, png.get());
  return 0;
}
