// Console and trace log: every line the system reports goes through these printers.
//
// Lines are plain text on standard output: a message, or a label, ": " and a value. Trace lines
// appear only in verbose mode, print-once lines once per distinct key and run, show lines always.
// Wide values are converted to UTF-8 and written through the narrow stream, so that narrow and
// wide lines never compete for one file (a stream that has been used narrow drops wide output).
#pragma once

#include <string>
#include <vector>

#include "OdString.h"

extern bool gVerbose;
extern bool gDebug;
// Keys of the lines the print-once printers have written, in order; never shrinks.
extern std::vector<std::string> gPrintedLines;

bool isDebugMode();
void setVerboseMode();
void setVerboseMode(bool on);

// Trace: only in verbose mode.
void traceMessage(const char* message);
void traceValue(const char* label, const char* value);
void traceValue(const char* label, const std::string& value);
void traceValue(const char* label, const OdString& value);
void traceValue(const char* label, const OdAnsiString& value);
void traceValue(const char* label, const wchar_t* value);
void traceValue(const char* label, int value);
void traceValue(const char* label, unsigned long value);
void traceValue(const char* label, double value);
// Integer widths that would otherwise be ambiguous between the forms above.
void traceValue(const char* label, unsigned int value);
void traceValue(const char* label, long value);
void traceValue(const char* label, long long value);
void traceValue(const char* label, unsigned long long value);

// Print once per distinct key and run (see the .cpp for which key each form uses).
void printMessage(const char* message);
void printValue(const char* label, const char* value);
void printValue(const char* label, const std::string& value);
void printValue(const char* label, const OdString& value);
void printValue(const char* label, const OdAnsiString& value);
void printValue(const char* label, int value);
void printValue(const char* label, unsigned long value);
void printValue(const char* label, double value);
void printValue(const char* label, unsigned int value);
void printValue(const char* label, long value);
void printValue(const char* label, long long value);
void printValue(const char* label, unsigned long long value);

// Always written.
void showMessage(const char* message);
void showValue(const char* label, const char* value);
void showValue(const char* label, const std::string& value);
void showValue(const char* label, const wchar_t* value);

// The value text of a number as the printers write it (default stream notation).
std::string numberText(double value);
