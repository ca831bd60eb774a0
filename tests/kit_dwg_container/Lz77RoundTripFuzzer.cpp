// libFuzzer target: R2004 page compression of arbitrary bytes decompresses to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DwgLz77.h"
#include "DwgLz77Compress.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> packed = dwgCompress2004(data, size);
  // Inputs of one to three bytes come back padded with zeros to four.
  size_t expected = size == 0 ? 0 : std::max<size_t>(size, 4);
  std::vector<uint8_t> out(std::max<size_t>(size, 4));
  try {
    size_t n = dwgDecompress2004(packed.data(), packed.size(), out.data(), out.size());
    if (n != expected || (size > 0 && std::memcmp(out.data(), data, size) != 0)) __builtin_trap();
  } catch (const OdError&) {
    __builtin_trap();
  }
  return 0;
}
