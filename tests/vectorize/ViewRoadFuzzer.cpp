// libFuzzer target: a DXF drawing from bytes drawn through the view's road into a recording
// translator, as the SVG conversion draws it (hatch boundaries, line types, texts, blocks);
// nothing may crash, hang or leak whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CriticalLog.h"
#include "ProgramDirectory.h"
#include "VectorizeSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool init = [] {
    setCriticalErrorLogDirectory(OdString((g_ProgramDirectory + "/out.svg").c_str()));
    return true;
  }();
  (void)init;
  resetVectorizerGlobals();
  try {
    OdDbDatabasePtr db = readDxfText(std::string(reinterpret_cast<const char*>(data), size));
    if (!db.isNull()) {
      Recorder t;
      vectorizeModel(db.get(), t);
    }
  } catch (const OdError&) {
  }
  g_CurrentTranslator = nullptr;
  return 0;
}
