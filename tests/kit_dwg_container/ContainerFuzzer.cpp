// libFuzzer target: the R2004 and R2007 containers, from the file header through every named
// section, and the logical sections readDwgFile makes of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgFile.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<DwgNotice> notices;
  try {
    bool r2007 = size >= 6 && std::memcmp(data, "AC1021", 6) == 0;
    DwgContainerMap map = r2007 ? readDwg2007Map(data, size, notices) : readDwg2004Map(data, size, notices);
    for (const DwgNamedSection& s : map.sections) {
      try {
        std::vector<uint8_t> b = r2007 ? readDwg2007Section(data, size, s, notices)
                                       : readDwg2004Section(data, size, s, notices);
        if (b.size() != s.size) __builtin_trap();
      } catch (const OdError&) {
      }
    }
  } catch (const OdError&) {
  }
  try {
    DwgFile f = readDwgFile(data, size);
    (void)f;
  } catch (const OdError&) {
  }
  return 0;
}
