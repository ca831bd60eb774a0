// The drawing comparison: sorts the entities of the base drawing onto result layers by how they
// differ from a new version of the drawing, and copies what is new or changed into it.
#pragma once

#include <functional>

#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdString.h"

// The name under which a block is looked up in the other drawing.
using BlockNameMapper = std::function<OdString(const OdDbBlockTableRecord*)>;

// The result layers, in the order they are made, and their colour indexes.
struct CompareLayer {
  const char* name;
  short colorIndex;
};
inline constexpr CompareLayer kCompareLayers[7] = {
    {"Unchanged", 8}, {"Unchanged Layer Off", 2}, {"Deleted", 1}, {"Added", 3},
    {"Changed", 4},   {"Changed Original Layer", 5}, {"Unsupported Entity Type", 9}};

// Compares every block of the base drawing with the block of the same (mapped) name in the new
// drawing. 0 when done; -2020 when the result layers cannot be made in the base drawing.
int CompareDrawings(OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, const BlockNameMapper& blockName = {});

// One block pair: 0 when done, -1 when the two hold entities of one handle with different
// classes (nothing of the pair is then changed).
int RunCompare(OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, OdDbBlockTableRecord* newBlock,
               OdDbBlockTableRecord* baseBlock);
