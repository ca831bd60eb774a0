// The layout the object fuzz target (and its seed test) reads: the first byte picks the
// version, the rest is object data as the objects section holds it (objects one after the
// other, each with its size fields and CRC). The classes name every kind the reader decodes,
// so that types from 500 on reach their decoders too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "DwgFile.h"

namespace {

const char* const kClassNames[] = {
    "LWPOLYLINE", "HATCH", "XRECORD", "LAYOUT", "GROUP", "MLINESTYLE", "OLE2FRAME", "ACDBPLACEHOLDER",
    "DICTIONARY", "IMAGE", "IMAGEDEF", "IMAGEDEF_REACTOR", "RASTERVARIABLES", "WIPEOUT", "WIPEOUTVARIABLES",
    "ACDBDICTIONARYWDFLT", "DICTIONARYVAR", "SORTENTSTABLE", "IDBUFFER", "LAYER_INDEX", "SPATIAL_FILTER",
    "SPATIAL_INDEX", "PLOTSETTINGS", "FIELD", "FIELDLIST", "SCALE", "MLEADERSTYLE", "MULTILEADER", "ACAD_TABLE",
    "TABLESTYLE", "VISUALSTYLE", "MATERIAL", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "PDFUNDERLAY",
    "DWFUNDERLAY", "DGNUNDERLAY", "PDFDEFINITION", "DWFDEFINITION", "DGNDEFINITION", "MESH", "DBCOLOR",
    "BLOCKVISIBILITYPARAMETER", "BLOCKVISIBILITYGRIP", "BLOCKLINEARPARAMETER", "BLOCKLINEARGRIP",
    "BLOCKSCALEACTION", "BLOCKGRIPLOCATIONCOMPONENT", "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION",
    "ACDB_BLOCKREPRESENTATION_DATA", "ACAD_EVALUATION_GRAPH", "ACSH_HISTORY_CLASS", "LIGHT",
    "ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
};
const bool kClassIsEntity[] = {
    true, true, false, false, false, false, true, false, false, true, false, false, false, true, false,
    false, false, false, false, false, false, false, false, false, false, false, false, true, true,
    false, false, false, true, true, true, true, true, false, false, false, true, false,
    false, false, false, false, false, false, false, false, false, false, true, false,
};
static_assert(sizeof kClassNames / sizeof kClassNames[0] == sizeof kClassIsEntity / sizeof kClassIsEntity[0]);
const DwgVersion kVersions[] = {DwgVersion::R13, DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004,
                                DwgVersion::R2007, DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018};


// The objects are walked by their sizes and given handles 1, 2, ...
inline DwgFile dwgObjectSeedLayout(const uint8_t* data, size_t size) {
  DwgFile file;
  if (size < 2) return file;
  file.version = kVersions[data[0] % 8];
  file.objects = DwgSection{data + 1, size - 1, 1};
  for (size_t i = 0; i < sizeof kClassNames / sizeof kClassNames[0]; ++i) {
    DwgClass c;
    c.number = int(500 + i);
    c.dxfName = kClassNames[i];
    c.isEntity = kClassIsEntity[i];
    file.classList.push_back(c);
  }
  size_t at = 0;
  for (uint64_t handle = 1; at + 2 < file.objects.size && handle < 4096; ++handle) {
    file.objectMap.push_back({handle, at});
    DwgBitReader r(file.objects.data + at, std::min<size_t>(file.objects.size - at, 16), file.version);
    uint32_t objectSize = r.readMS();
    if (file.version >= DwgVersion::R2010) r.readMC(false);
    if (!r.ok() || objectSize == 0) break;
    at += r.position() / 8 + objectSize + 2;
  }
  return file;
}

}  // namespace
