// The checksums of DWG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The 16-bit CRC of R13-R2000 sections and objects, continued from `seed`.
uint16_t dwgCrc8(uint16_t seed, const uint8_t* data, size_t size);
// The 32-bit CRC of R2004 and later, continued from `seed`.
uint32_t dwgCrc32(uint32_t seed, const uint8_t* data, size_t size);


// The 16-bit CRC of any range of one buffer in time independent of the range's length: a
// checkpoint every 256 bytes and the CRC's linearity (the CRC over a range is the checkpoint
// CRCs' difference, the earlier one carried over the range's length of zero bytes). Scanning a
// damaged file for objects tries a range at every offset, which stays linear this way.
class DwgCrc8Ranges {
public:
  DwgCrc8Ranges() = default;
  DwgCrc8Ranges(const uint8_t* data, size_t size);
  // dwgCrc8(seed, data + begin, end - begin), for begin <= end <= size.
  uint16_t crc(uint16_t seed, size_t begin, size_t end) const;

private:
  uint16_t prefix(size_t end) const;  // dwgCrc8(0, data, end)

  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  std::vector<uint16_t> m_checkpoints;  // the CRC of the first 256 * i bytes
};
