// The checksums of DWG files.
#pragma once

#include <cstddef>
#include <cstdint>

// The 16-bit CRC of R13-R2000 sections and objects, continued from `seed`.
uint16_t dwgCrc8(uint16_t seed, const uint8_t* data, size_t size);
// The 32-bit CRC of R2004 and later, continued from `seed`.
uint32_t dwgCrc32(uint32_t seed, const uint8_t* data, size_t size);
