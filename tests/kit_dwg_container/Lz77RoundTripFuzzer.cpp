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
  // Inputs under four bytes come back padded with zeros to four.
  std::vector<uint8_t> out(std::max<size_t>(size, 4));
  try {
    size_t n = dwgDecompress2004(packed.data(), packed.size(), out.data(), out.size());
    if (n != out.size() || (size > 0 && std::memcmp(out.data(), data, size) != 0)) __builtin_trap();
  } catch (const OdError&) {
    __builtin_trap();
  }
  return 0;
}
