// Stands in until the raster driver defines ConvertToRaster; delete this file in the same change,
// or the stand-in may be linked in place of the real road.
#include "PendingRoads.h"

#include "ConversionJob.h"
#include "Log.h"
#include "ParseCommandLine.h"

int ConvertToRaster(CConversionJob* job, int format, bool releaseDatabase, bool toMemory)
{
  printMessage("ERROR: Output Device is NULL");
  printValue("Raster output is not available in this build", format);
  return -1;
}
