// The critical-errors log: "critical_errors.log" in the output file's directory, appended to
// across runs, one time-stamped line per entry, each entry echoed on standard output.
#pragma once

#include <string>

#include "OdString.h"

extern OdString gCriticalErrorLogDir;

void setCriticalErrorLogDirectory(const OdString& path);
// 0 when the log is open, 1 when it cannot be opened.
int openCriticalErrorLog();
void closeCriticalErrorLog();
// 0 when the entry was written to the file, 1 when the file could not be opened (the entry is
// still echoed on the console).
int logCriticalError(const char* message, const OdAnsiString& detail);
int logCriticalError(const char* message, const char* detail);
int logCriticalError(const char* message, const OdString& detail);
int logCriticalError(const OdAnsiString& message, const OdString& detail);
// The asctime form of now, with its trailing newline.
std::string currentTimeText();
// The path of the log file as it is opened (directory + "critical_errors.log").
std::string criticalErrorLogPath();
