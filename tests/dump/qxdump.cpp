// qxdump <drawing>: prints the drawing's model as canonical text (see OdDbDump.h).
// Exit codes: 0 done, 1 usage, 2 the drawing could not be read.
#include <cstdio>
#include <iostream>

#include "OdDbDump.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"
#ifdef QX_HAVE_DWG
#include "OdDwgCodec.h"
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qxdump <drawing.dxf|drawing.dwg>\n");
    return 1;
  }
  odRegisterDxfCodec();
#ifdef QX_HAVE_DWG
  odRegisterDwgCodec();
#endif
  try {
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(argv[1]));
    std::ios::sync_with_stdio(false);
    odDbDump(*db, std::cout);
    std::cout.flush();
  } catch (const OdError& e) {
    std::fprintf(stderr, "qxdump: %s: %s\n", argv[1], e.description().toUtf8().c_str());
    return 2;
  }
  return 0;
}
