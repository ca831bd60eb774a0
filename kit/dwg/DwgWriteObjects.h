// The drawing encoded for a DWG file: header variables, classes and every object, ready for
// a container to lay out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "DwgFile.h"
#include "OdCodePage.h"

class OdDbDatabase;
class OdDbAuditInfo;
struct DwgWriteReport;

struct DwgEncodedDrawing {
  std::vector<uint8_t> header;   // the header variables, unframed
  std::vector<uint8_t> classes;  // the class records, unframed
  std::vector<uint8_t> objects;  // every object, back to back
  std::vector<DwgObjectLocation> locations;  // offsets into `objects`
  OdCodePageId codePage = CP_ANSI_1252;
  int maintenanceVersion = 0;
  int measurement = 0;
  double created = 0.0, updated = 0.0;  // Julian days
  uint64_t handseed = 0;
  // The handle seed and the control objects, as the second file header repeats them.
  std::array<uint64_t, 14> secondHeaderHandles{};
};

DwgEncodedDrawing dwgEncodeDrawing(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit, DwgWriteReport* report);
