// The steps of the program entry before a run takes its road, and the process-wide values that
// the entry sets for the rest of the program.
#pragma once

#include <string>

#include "OdString.h"
#include "ProgramDirectory.h"

class CParseCommandLine;

extern const std::string g_VersionNumber;
extern const std::string g_VersionLabel;

// Seeds the random generator with the current time in milliseconds modulo 32000.
void seedRandomGenerator();
// Locale from the environment, numbers always with a decimal point.
void setProcessLocale();
// g_ProgramDirectory and g_ProgramDirectoryW from the program path (argv[0]).
void setProgramDirectory(const char* programPath);

// Normalises the input and output names and checks them. 0 when the run may go on, else the
// exit code: a negative drawing version code, -668, -669 or -666. logFileName receives the name
// of the requested log file (empty when none is wanted).
int checkInputAndOutput(CParseCommandLine& params, OdString& logFileName);

void printBanner();
// Every argument, numbered from 1, as a trace line; secrets are masked.
void traceArguments(int argc, char** argv);
