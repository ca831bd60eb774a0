// qxdxfwrite <drawing> <out.dxf> <AC10xx>: reads a drawing and writes it as DXF of that version.
// Exit codes: 0 done, 1 usage, 2 read or write error.
#include <cstdio>
#include <string>

#include "OdDbModel.h"
#include "OdDxfCodec.h"
#ifdef QX_HAVE_DWG
#include "OdDwgCodec.h"
#endif

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qxdxfwrite <drawing> <out.dxf> <AC1009|AC1012|...|AC1032>\n");
    return 1;
  }
  OdDb::DwgVersion version = odDbVersionFromName(argv[3]);
  if (version == OdDb::kDHL_Unknown) {
    std::fprintf(stderr, "qxdxfwrite: unknown version %s\n", argv[3]);
    return 1;
  }
  odRegisterDxfCodec();
#ifdef QX_HAVE_DWG
  odRegisterDwgCodec();
#endif
  try {
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(argv[1]));
    auto out = OdFileOutStream::create(OdString(argv[2]));
    odDxfWriteDatabase(*db, *out, version);
    out->close();
  } catch (const OdError& e) {
    std::fprintf(stderr, "qxdxfwrite: %s\n", e.description().toUtf8().c_str());
    std::remove(argv[2]);
    return 2;
  }
  return 0;
}
