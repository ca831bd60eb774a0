// Stands in until the PDF road defines RunPdfRoad; delete this file in the same change, or the
// stand-in may be linked in place of the real road.
#include "PendingRoads.h"

#include "ConversionJob.h"
#include "Log.h"
#include "ParseCommandLine.h"

int RunPdfRoad(CParseCommandLine& params)
{
  printMessage("PDF output is not available in this build");
  return -1;
}
