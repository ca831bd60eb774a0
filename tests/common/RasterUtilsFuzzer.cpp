// The raster helpers on arbitrary bytes, as drawings' images and the raster road reach them:
// the image's size, the top-to-bottom flip into a PNG, and the conversion to PNG with a
// brightness change, all in the target's temporary folder. The external converter is pointed
// at a program that does not exist, so that no input starts a process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzDefaultFlags.h"
#include "FuzzTempDir.h"
#include "RasterUtils.h"

// libtiff reserves a strip buffer of the size a file declares and touches only what the file
// holds; single allocations may go up to 4 GB, as for the other raster targets.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  fuzzDefaultFlags(argc, argv, {"-malloc_limit_mb=4096"});
  setExternalConverter("qx-no-such-converter", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string source = fuzzTempFile("input", std::string_view(reinterpret_cast<const char*>(data), size));
  std::uint64_t width = 0, height = 0;
  if (!getImageSize(source, width, height))
    return 0;
  std::string flipped = fuzzTempDir() + "/flipped.png";
  convertImage(source, flipped);
  const std::string png = fuzzTempDir() + "/bright.png";
  ConvertToPNG(source, png, 80);
  std::remove(flipped.c_str());
  std::remove(png.c_str());
  return 0;
}
