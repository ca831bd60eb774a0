// qxdwgwrite <drawing> <out.dwg> [AC10xx]: reads a drawing and writes it as DWG (by default
// in its own version where it can be). Prints what the writer left out.
// Exit codes: 0 done, 1 usage, 2 read or write error.
#include <cstdio>
#include <string>

#include "DwgWriter.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: qxdwgwrite <drawing> <out.dwg> [AC1015|AC1018|AC1024|AC1027|AC1032]\n");
    return 1;
  }
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  try {
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(argv[1]));
    DwgVersion version = argc == 4 ? dwgVersionFromId(argv[3]) : dwgVersionOf(db->originalFileVersion());
    DwgWriteReport report;
    std::vector<uint8_t> bytes = dwgWriteDatabase(*db, version, nullptr, &report);
    for (const auto& [kind, n] : report.leftOut) std::printf("left out: %s %d\n", kind.c_str(), n);
    auto out = OdFileOutStream::create(OdString(argv[2]));
    out->putBytes(bytes.data(), bytes.size());
    out->close();
  } catch (const OdError& e) {
    std::fprintf(stderr, "qxdwgwrite: %s\n", e.description().toUtf8().c_str());
    std::remove(argv[2]);
    return 2;
  }
  return 0;
}
