// qx2023: converts one CAD drawing per run.
#include "CriticalLog.h"
#include "Log.h"
#include "ParseCommandLine.h"
#include "ProgramEntry.h"

int main(int argc, char** argv)
{
  seedRandomGenerator();
  setProcessLocale();
  setProgramDirectory(argc > 0 ? argv[0] : "");
  if (argc <= 1) {
    printMessage("usage: qx2023 <input file> <output file> <format> <parameters>\n");
    return 1;
  }

  CParseCommandLine params;
  params.SetDefaults();
  params.Parse(argc, argv);

  OdString logFileName;
  const int checks = checkInputAndOutput(params, logFileName);
  if (checks != 0)
    return checks;
  if (params.Quiet == 0)
    printBanner();
  traceArguments(argc, argv);
  params.ReadWorkspaceFile();

  const int result = runConversion(params, logFileName);
  closeCriticalErrorLog();
  return result;
}
