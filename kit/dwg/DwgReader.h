// The DWG reader of the kit: R13 to 2018 files (AC1012 ... AC1032) into the drawing model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "OdDwgCodec.h"

class OdDbDatabase;
class OdDbAuditInfo;

// What a read left as it was: object kinds the model holds that were kept as proxies (a
// decoding gap or damage), kinds the model does not hold (kept as proxies with their data), and
// what the reader noticed and went on from (checksums, damaged objects).
struct DwgReadReport {
  std::map<std::string, int> undecoded;  // built-in kinds that ended as proxies
  std::map<std::string, int> unmodelled; // classes the model has no kind for
  std::map<std::string, int> dataLeftOver;  // decoded kinds whose data holds more than was read
  std::vector<std::string> notices;
  size_t objectCount = 0;
};

// Reads a DWG held in memory into an empty database. Throws OdError: eInvalidFileVersion for
// versions it does not read (with "not supported for reading" in its text), eBadDwgHeader or
// eDwgObjectImproperlyRead for damage it cannot go past. Notices go to `audit` when given.
void dwgReadDatabase(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbAuditInfo* audit = nullptr,
                     DwgReadReport* report = nullptr);

// A class of the class section (types 500 and up) the reader decodes.
struct DwgKnownClass {
  const char* dxfName;
  int kind;
  const char* cppClassName;
  bool isEntity;
};
// Every class the reader decodes; recovery rebuilds a lost class section from them.
const DwgKnownClass* dwgKnownClasses(size_t& count);

struct DwgFile;
// The same from a layout already read (readDwgFile): the header variables, classes and objects
// of `file` into an empty database. Tests and the fuzz target change a layout's sections to
// reach the object decoders past the containers' checksums.
void dwgReadDatabase(OdDbDatabase& db, DwgFile& file, OdDbAuditInfo* audit = nullptr, DwgReadReport* report = nullptr);
