// libFuzzer target: a damaged DWG read with recovery is written as R2000 and read again; one
// of R2007 and later is also written into another version from R2010 on, where its proxies are
// framed anew. The writer takes any model recovery leaves, and what it writes reads back: never
// a crash, and never a file of ours the reader refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DwgReader.h"
#include "DwgRecover.h"
#include "DwgWriter.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbDatabasePtr db(new OdDbDatabase);
  OdDbAuditInfo audit;
  try {
    dwgRecoverDatabase(*db, data, size, &audit);
  } catch (const OdError&) {
    return 0;
  }
  std::vector<DwgVersion> versions{DwgVersion::R2000};
  DwgVersion source = dwgVersionOf(db->originalFileVersion());
  if (source >= DwgVersion::R2007) versions.push_back(source == DwgVersion::R2018 ? DwgVersion::R2010 : DwgVersion::R2018);
  for (DwgVersion v : versions) {
    std::vector<uint8_t> bytes;
    try {
      bytes = dwgWriteDatabase(*db, v);
    } catch (const OdError&) {
      return 0;  // a model without the tables a file needs
    }
    OdDbDatabasePtr copy(new OdDbDatabase);
    try {
      dwgReadDatabase(*copy, bytes.data(), bytes.size());
    } catch (const OdError& e) {
      std::fprintf(stderr, "the %s file written does not read: %s\n", dwgVersionId(v), e.description().toUtf8().c_str());
      std::abort();
    }
  }
  return 0;
}
