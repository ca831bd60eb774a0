// qx2023: converts one CAD drawing per run.
#include <ctime>

#include "CriticalLog.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "ProgramEntry.h"
#include "RunLimits.h"
#include "TranslatorRoad.h"

// Readies the process, parses and checks the command line, then hands over to runConversion, whose
// result becomes the exit status.
int main(int argc, char** argv)
{
  installSignalHandler();
  const std::clock_t startClock = std::clock();
  seedRandomGenerator();
  setProcessLocale();
  setProgramDirectory(argc > 0 ? argv[0] : "");
  if (argc <= 1) {
    printMessage("usage: qx2023 <input file> <output file> <format> <parameters>\n");
    return 1;
  }
  startPlatform();

  CParseCommandLine params;
  params.SetDefaults();
  params.Parse(argc, argv);

  OdString logFileName;
  const int checks = checkInputAndOutput(params, logFileName);
  // The system keeps only the low eight bits of the status, so a shell sees -666 as 102 and -668
  // as 100.
  if (checks != 0)
    return checks;
  if (params.Quiet == 0)
    printBanner();
  traceArguments(argc, argv);
  params.ReadWorkspaceFile();
  applyRunLimits(params.Limits);

  return runConversion(params, logFileName, startClock);
}
