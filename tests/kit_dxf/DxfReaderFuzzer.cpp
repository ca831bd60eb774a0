// Feeds arbitrary bytes to the DXF reader: it must end in a model or an OdError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdDbModel.h"
#include "OdDxfCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    odDxfReadDatabase(*db, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const OdError&) {
  }
  return 0;
}
