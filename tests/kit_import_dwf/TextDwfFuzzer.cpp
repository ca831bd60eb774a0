// An old (pre-package) DWF file whose banner is given: every byte of the input is the stream,
// ASCII and binary opcodes alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DwfImport.h"
#include "OdDbModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  const std::string file = "(DWF V00.55)" + std::string(reinterpret_cast<const char*>(data), size);
  DwfImportSettings settings;  // no picture directory: nothing is written
  importDwfBytes(*db, file, settings);
  return 0;
}
