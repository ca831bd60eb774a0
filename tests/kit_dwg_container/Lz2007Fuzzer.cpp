// libFuzzer target: the R2007 page decompression on arbitrary input into a bounded output.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DwgLz77.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the output size (up to 64 KiB, beyond a page of 0xF800).
  size_t outSize = size_t(data[0]) | (size_t(data[1]) << 8);
  std::vector<uint8_t> out(outSize);
  try {
    size_t n = dwgDecompress2007(data + 2, size - 2, out.data(), out.size());
    if (n > out.size()) __builtin_trap();
  } catch (const OdError&) {
  }
  return 0;
}
