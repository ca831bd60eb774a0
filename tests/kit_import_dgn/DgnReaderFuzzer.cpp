// Feeds arbitrary bytes to the DGN reader: it must end in a drawing or a refusal, nothing else.
#include <cstddef>
#include <cstdint>

#include "DgnImport.h"
#include "OdDbModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  odReadDgn(data, size, *db);
  return 0;
}
