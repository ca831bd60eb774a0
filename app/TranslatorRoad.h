// Start-up of the platform, the settings hand-off into the conversion job and the roads of a run.
#pragma once

#include <ctime>

#include "OdString.h"

class CParseCommandLine;
class CConversionJob;

// A crash ends the run with a short backtrace on standard error and exit status 1.
void installSignalHandler();
// The platform's assertion callback: reported in debug mode, never fatal.
void assertHandler(const char* expression, const char* fileName, int line);
// Registers the drawing readers, quiets the host services' progress lines and sets the shared
// version texts.
void startPlatform();
// Copies the run's settings into the job (a requested log file takes over standard output first).
void handOffSettings(CParseCommandLine& params, CConversionJob& job, const OdString& logFileName);
// The road of the run after the checks and its shutdown; the exit code of the run.
int runConversion(CParseCommandLine& params, const OdString& logFileName, std::clock_t startClock);
