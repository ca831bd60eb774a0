// Writing the paged container of R2004 files, which R2010, R2013 and R2018 use as well.
//
// The file writer encodes the drawing into named sections (header variables, classes, object
// map, objects, auxiliary header) and hands them over decompressed, exactly as
// readDwg2004Section gives them back when reading; this layer pages and compresses them and
// writes the maps and headers around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DwgVersion.h"
#include "OdCodePage.h"

// One named section, decompressed.
struct DwgOutSection {
  std::string name;  // "AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", ...
  std::vector<uint8_t> bytes;
};

struct DwgOutFileInfo {
  DwgVersion version = DwgVersion::R2004;  // R2004, R2010, R2013 or R2018
  int maintenanceVersion = 0;
  OdCodePageId codePage = CP_ANSI_1252;
};

// Lays the sections out as a whole file: the plain and the encrypted file header, the data
// pages, the section map and the page map, with their checksums. Sections a reader expects
// that the caller leaves out are written empty, in their default form (the summary, the
// preview, the template with MEASUREMENT 0, the revision history). Throws OdError for a
// version this container does not serve, and for sections no reader could use: a name given
// twice or longer than 63 characters, or no header variables, classes, object map or objects.
std::vector<uint8_t> writeDwg2004File(const DwgOutFileInfo& info, const std::vector<DwgOutSection>& sections);
