// Stands in until the drawing comparison (compare/) defines CompareDrawings; delete this file in
// the same change, or the stand-in may be linked in place of the real road.
#include "PendingRoads.h"

#include "ConversionJob.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "ResultCodes.h"

int CompareDrawings(CConversionJob* job, OdDbDatabasePtr compareDrawing, OdDbDatabasePtr baseDrawing)
{
  printMessage("Drawing comparison is not available in this build");
  return kResultOutputStepFailed;
}
