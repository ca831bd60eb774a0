// Stands in until the raster input driver defines ConvertRasterInput; delete this file in the same
// change, or the stand-in may be linked in place of the real road.
#include "PendingRoads.h"

#include "ConversionJob.h"
#include "Log.h"
#include "Unicode.h"
#include "ParseCommandLine.h"

int ConvertRasterInput(CConversionJob* job, const OdString& inputName)
{
  printValue("Raster input is not available in this build", toEscapedString(inputName));
  return 0;
}
