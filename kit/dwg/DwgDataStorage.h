// The data storage section of 2013 and later files ("AcDb:AcDsPrototype_1b"): where the
// modeller data of regions and solids went when it left the entities.
//
// The section is a file header, then segments of 0x30-byte headers ("segidx", "datidx",
// "_data_", "blob01", ...). The segment index gives each segment's offset; the data index
// lists the data records, each with a header in its "_data_" segment naming the entity's
// handle, and the record's size and bytes after the segment's data start. Records larger than
// a data segment holds are split over "blob01" segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DwgStoredData {
  uint64_t handle = 0;
  std::string bytes;
};

// The records whose bytes are modeller data (SAB). Damage ends the reading quietly with what
// was read; `problem` says where, when given.
std::vector<DwgStoredData> readDwgDataStorage(const uint8_t* data, size_t size, std::string* problem = nullptr);
