// Canonical text of a drawing model, so that two readings of a drawing diff mechanically.
#pragma once

#include <ostream>

class OdDbDatabase;

// Lines, each starting with its kind:
//   H <$NAME> <value>                         selected header variables
//   T <TABLE> <name> [facts]                  table records, sorted
//   C <block> <KIND> <n>                      top-level entities of a block by kind
//   S <block> <KIND> <n>                      sub-entities (vertices, attributes, sequence ends)
//   E <handle> <KIND> <block> layer=<..> color=<..> [geometry]   each entity, by handle
// Numbers are printed rounded to 1e-9; angles in degrees.
void odDbDump(const OdDbDatabase& db, std::ostream& out);
