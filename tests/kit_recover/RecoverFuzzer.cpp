// libFuzzer target: any bytes through the recovery road (recoverFile with an audit, DWG and DXF
// by the codec registry) end in a drawing or an OdError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    odRegisterDwgCodec();
    odRegisterDxfCodec();
    return true;
  }();
  (void)registered;
  static OdStaticRxObject<OdDbHostAppServices> services;
  auto stream = OdMemoryStream::createView(std::string_view(reinterpret_cast<const char*>(data), size));
  OdDbAuditInfo audit;
  try {
    OdDbDatabasePtr db = services.recoverFile(stream.get(), &audit);
  } catch (const OdError&) {
  }
  return 0;
}
