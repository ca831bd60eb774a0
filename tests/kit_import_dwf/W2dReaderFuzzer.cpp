// The W2D stream reader, the package reader and the XPS page reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "DwfImport.h"
#include "OdDbModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  DwfImportSettings settings;  // no picture directory: nothing is written
  importDwfBytes(*db, std::string_view(reinterpret_cast<const char*>(data), size), settings);
  return 0;
}
