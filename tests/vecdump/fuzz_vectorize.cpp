// Fuzz target: a drawing from bytes, read and vectorized in world coordinates and through the
// layout helper; nothing may crash, hang or leak whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdGiProxyGraphics.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool init = [] {
    vecdumpRegisterCodecs();
    odGiSetTraceHandler([](const std::string&) {});
    return true;
  }();
  (void)init;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    static OdStaticRxObject<OdDbHostAppServices> services;
    OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createView(bytes, OdString("fuzz.dxf"));
    OdDbDatabasePtr db = services.readFile(s.get());
    RecordingSink sink;
    sink.keepCalls = false;
    vecdumpWorld(db.get(), sink);
    RecordingSink paper;
    paper.keepCalls = false;
    vecdumpLayout(db.get(), paper, OdDbObjectId(), OdGsDCRect(0, 1000, 0, 1000));
  } catch (const OdError&) {
  }
  return 0;
}
