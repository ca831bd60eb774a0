// A layer-state file on arbitrary bytes (a header line, then one wildcard pattern a line),
// applied to a few layer names, one of them long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTempDir.h"
#include "LayerSwitch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = fuzzTempFile("layers.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  static const std::vector<std::string> names = {"0", "Walls", "A-DOOR-*", "Gr\xC3\xBCn [1]", std::string(200, 'a') + "b", ""};
  std::vector<bool> flags(names.size(), true);
  readLayerStateFile(path, names, flags);
  return 0;
}
