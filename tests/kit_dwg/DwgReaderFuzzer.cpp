// libFuzzer target: any bytes through the DWG reader end in a model or an OdError.
#include <cstddef>
#include <cstdint>

#include "DwgReader.h"
#include "OdDbModel.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    dwgReadDatabase(*db, data, size);
  } catch (const OdError&) {
  }
  return 0;
}
