// The data storage section of 2013 and later files (where the modeller data of solids went) on
// arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DwgDataStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string problem;
  readDwgDataStorage(data, size, &problem);
  return 0;
}
