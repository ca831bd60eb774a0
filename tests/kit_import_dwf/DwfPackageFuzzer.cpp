// The zip container of DWF 6 and DWFx packages: the first byte chooses whether the archive
// follows the "(DWF V06.00)" banner (DWF 6) or stands alone (DWFx, XPS); the rest is the
// archive.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DwfImport.h"
#include "OdDbModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  const std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string file = (data[0] & 1) ? "(DWF V06.00)" + archive : archive;
  DwfImportSettings settings;  // no picture directory: nothing is written
  importDwfBytes(*db, file, settings);
  return 0;
}
