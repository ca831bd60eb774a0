#include "DgnV8Reader.h"

#include <cstring>

namespace dgn {

bool looksLikeV8(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

V8Summary readV8(const std::uint8_t*, std::size_t, OdDbDatabase&) {
  return V8Summary{};
}

}  // namespace dgn
