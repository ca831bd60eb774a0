// libFuzzer target for the object decoders of every version, past the containers (the input's
// form: DwgObjectSeed.h).
#include <cstddef>
#include <cstdint>

#include "DwgObjectSeed.h"
#include "DwgReader.h"
#include "OdDbModel.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  DwgFile file = dwgObjectSeedLayout(data, size);
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    dwgReadDatabase(*db, file);
  } catch (const OdError&) {
  }
  return 0;
}
