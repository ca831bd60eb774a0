// The reader of version 7 design files (ISFF): a flat list of elements, each with a fixed
// header, coordinates in units of resolution as 32-bit integers stored high word first, and
// doubles in VAX D-float form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "OdDbDatabase.h"

namespace dgn {

// What a read found, for the importer's result and for tests.
struct ReadSummary {
  bool is3d = false;
  std::size_t elements = 0;     // elements walked (deleted ones included)
  std::size_t entities = 0;     // entities made in model space and blocks
  std::size_t skipped = 0;      // elements of kinds that are not imported
  bool truncated = false;       // the last element ran past the end of the file
  double uorPerMaster = 1.0;
  OdGePoint3d globalOrigin;     // in master units
  std::string masterUnits, subUnits;
  // Each entity with the colour number of its element (0 to 255), when asked for: the drawing
  // keeps the colour itself and the nearest indexed colour, not the file's number.
  bool keepElementColours = false;
  std::vector<std::pair<OdDbObjectId, int>> elementColours;
};

// Whether the bytes start as a version 7 design file (a design file control element).
bool looksLikeV7(const std::uint8_t* data, std::size_t size);

// Reads the elements into db (which must have its defaults): one layer per level used, named
// "Level N", cells as blocks. Never throws on malformed input: what cannot be read is skipped.
ReadSummary readV7(const std::uint8_t* data, std::size_t size, OdDbDatabase& db, bool keepElementColours = false);

}  // namespace dgn
