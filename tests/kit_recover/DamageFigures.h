// How much of a damaged DWG recovery gives back.
//
// Two damaged copies are made of a drawing in a folder: one cut at 60% of its length, one with
// 4 KB of zeros in its middle. Each is recovered from its file, and its entities are set against
// those of the intact drawing whose bytes the damage did not reach (the intact file's object
// map and page map say where they are): for R13-R2000 the object's own bytes in the file; for
// the R2004-style pages the page header and the compressed data up to the object's end; for
// R2007 the whole page its data lies in, as its Reed-Solomon coding spreads every byte across it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Dwg2004Container.h"
#include "DwgFile.h"

// Where the objects of an intact file lie in its object data (the file itself for R13-R2000),
// and for the paged versions where the pages of its object data, object map, header and classes
// lie in the file.
struct DwgDataLayout {
  DwgVersion version = DwgVersion::Unknown;
  struct Object {
    uint64_t handle, begin, end;
    int type;
  };
  std::vector<Object> objects;  // by offset
  std::vector<DwgSectionPage> objectPages, handlePages, headerPages, classPages;
  uint64_t pageSize = 0;  // of the object data's pages (decompressed)
};

DwgDataLayout dwgDataLayout(const std::string& bytes);

class OdDbDatabase;
// The dump's entity lines (every entity a block holds, with the vertices and attributes of
// complex ones) by handle.
std::map<uint64_t, std::string> damageEntityLines(const OdDbDatabase& db);

struct DamageFigures {
  std::string drawing;  // the file name
  std::string damage;   // "cut at 60%" or "4 KB zeroed"
  uint64_t damageBegin = 0, damageEnd = 0;  // the damaged file bytes
  bool recovered = false;
  std::string error;       // why not, when not
  size_t total = 0;        // entities of the intact drawing
  size_t outside = 0;      // of those, lying outside the damaged bytes
  size_t kept = 0;         // of those, in the recovered drawing
  size_t same = 0;         // of those, dumping as in the intact drawing
  size_t found = 0;        // entities of the recovered drawing, all told
  double seconds = 0;      // the recovery's wall time
  double share() const { return outside ? double(kept) / double(outside) : (recovered ? 1.0 : 0.0); }
};

// The DWG files of the corpus the reader reads (R13 and later), sorted, paths as given from
// the project root.
std::vector<std::string> damageCorpusDrawings();

// A damaged copy: the bytes in [begin, end) zeroed, or the file cut at `begin` (end ~0).
struct DamagedCopy {
  std::string what;
  uint64_t begin = 0, end = ~uint64_t(0);
};

// The damaged copies of `path` (by default the two above), written to `folder` and recovered
// from there.
std::vector<DamageFigures> measureDamagedCopies(const std::string& path, const std::filesystem::path& folder,
                                                std::vector<DamagedCopy> copies = {});
