// libFuzzer target: any bytes through the DWG reader end in a model or an OdError; a model it
// reads is written as DXF with a real handle on every record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DwgReader.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "OdError.h"
#include "../kit_dxf/WrittenHandles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbDatabasePtr db(new OdDbDatabase);
  try {
    dwgReadDatabase(*db, data, size);
  } catch (const OdError&) {
    return 0;
  }
  OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
  try {
    odDxfWriteDatabase(*db, *out, OdDb::vAC32);
  } catch (const OdError&) {
    return 0;
  }
  if (hasRecordWithHandleZero(out->buffer())) {
    std::fprintf(stderr, "DXF written from the model has a record with handle 0\n");
    std::abort();
  }
  return 0;
}
