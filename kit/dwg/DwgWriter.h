// The DWG writer of the kit: the drawing model as an R2000 file (AC1015), or as the named
// sections of an R2004 and later file that the paged container (Dwg2004Writer.h) lays out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DwgVersion.h"
#include "OdDb.h"

class OdDbDatabase;
class OdDbAuditInfo;
class OdStreamBuf;
struct DwgOutSection;

// What a write left out or changed: object kinds that have no writer yet (left out of the
// file), and the notices given for single objects.
struct DwgWriteReport {
  std::map<std::string, int> leftOut;
  std::vector<std::string> notices;
  size_t objectCount = 0;
};

// The version a drawing is written in when `wanted` is asked for: R2000, R2004, R2010, R2013
// and R2018 are written as such; R2007 as R2010, older versions as R2000.
DwgVersion dwgWrittenVersion(DwgVersion wanted);
DwgVersion dwgVersionOf(OdDb::DwgVersion v);

// The whole file. Throws OdError (eNotImplementedYet while a container is missing,
// eInvalidInput for a database without its tables). Notices go to `audit` when given.
std::vector<uint8_t> dwgWriteDatabase(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit = nullptr,
                                      DwgWriteReport* report = nullptr);

// R2004 and later: the named sections, decompressed, as readDwg2004Section gives them back.
std::vector<DwgOutSection> dwgWriteSections(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit = nullptr,
                                            DwgWriteReport* report = nullptr);

// The codec's entry (OdDbFileCodec::write).
void dwgWriteCodec(OdDbDatabase& db, OdStreamBuf& output, OdDb::DwgVersion version, OdDbAuditInfo* audit);
