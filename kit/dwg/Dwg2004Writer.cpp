#include "Dwg2004Writer.h"

#include "OdError.h"

std::vector<uint8_t> writeDwg2004File(const DwgOutFileInfo&, const std::vector<DwgOutSection>&) {
  throw OdError(eNotImplementedYet);
}
