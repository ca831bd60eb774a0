// Feeds arbitrary bytes to the DXF reader: it must end in a model or an OdError, nothing else.
// A model it reads must also survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "WrittenHandles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    odDxfReadDatabase(*db, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const OdError&) {
    return 0;
  }
  for (OdDb::DwgVersion v : {OdDb::vAC09, OdDb::vAC32}) {
    OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
    odDxfWriteDatabase(*db, *out, v);
    if (v != OdDb::vAC09 && hasRecordWithHandleZero(out->buffer())) {
      std::fprintf(stderr, "written file has a record with handle 0\n");
      std::abort();
    }
    OdDbDatabasePtr back(new OdDbDatabase);
    try {
      odDxfReadDatabase(*back, out->buffer());
    } catch (const OdError& e) {
      std::fprintf(stderr, "written file does not read back: %s\n", e.description().toUtf8().c_str());
      std::abort();
    }
  }
  return 0;
}
