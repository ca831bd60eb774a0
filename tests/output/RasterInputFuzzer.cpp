// The raster input road on arbitrary bytes: the file is loaded as an image, saved as the PNG
// the page embeds, and the one-image viewer page is written from it, all in the target's
// temporary folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzDefaultFlags.h"
#include "FuzzTempDir.h"
#include "RasterInput.h"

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
  const std::string source = fuzzTempFile("input", std::string_view(reinterpret_cast<const char*>(data), size));
  RasterPng png;
  png.path = fuzzTempDir() + "/input.png";
  png.pageName = "input";
  const std::string svg = fuzzTempDir() + "/input.svg";
  if (ConvertRasterFile(nullptr, source, png.path))
    WriteRasterSvgPage(nullptr, png, svg, "input.svg");
  std::remove(png.path.c_str());
  std::remove(svg.c_str());
  return 0;
}
