// Removing the block definitions that no layout uses and the layers that nothing uses.
#pragma once

#include <cstdint>
#include <list>

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdString.h"

// One block definition under survey.
struct BlockUsageRecord {
  OdString name;
  OdArray<OdString> owners;  // blocks that hold references to this one, each once, in the order found
  std::int32_t state = -1;   // -1 undecided, 0 unused, 1 used
};

// The working list of the purge; each call starts it afresh.
extern std::list<BlockUsageRecord> gBlockUsageList;

// Erases the unused block definitions, then the layers the usage data calls unused. Returns 0;
// errors of the drawing model outside the owner look-up reach the caller.
int purgeUnusedBlocksAndLayers(OdDbDatabasePtr db);
