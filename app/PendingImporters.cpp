// Stands in until the importers answer HasImporter; delete this file in the same change, or the
// stand-in may be linked in place of the real road.
#include "PendingRoads.h"

#include "ConversionJob.h"
#include "Log.h"
#include "ParseCommandLine.h"

bool HasImporter(const char* kind)
{
  printValue("Input kind not available in this build", kind);
  return false;
}
