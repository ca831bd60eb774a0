// Runs a command line through the settings object as the program does (defaults, parsing, the
// workspace file) and prints the messages of parsing, a marker line and then every setting.
#include <clocale>
#include <iostream>

#include "ParseCommandLine.h"

int main(int argc, char** argv)
{
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  CParseCommandLine params;
  params.SetDefaults();
  params.Parse(argc, argv);
  params.ReadWorkspaceFile();
  std::cout << "=== settings ===" << std::endl;
  DumpSettings(params, std::cout);
  return 0;
}
