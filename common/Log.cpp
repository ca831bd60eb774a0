#include "Log.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "Unicode.h"

bool gVerbose = false;
bool gDebug = false;
std::vector<std::string> gPrintedLines;

namespace {

void writeLine(const std::string& line) { std::cout << line << std::endl; }

bool alreadyPrinted(const std::string& key) {
  return std::find(gPrintedLines.begin(), gPrintedLines.end(), key) != gPrintedLines.end();
}

// The once rule: a key already written suppresses the line; debug mode (where honoured) writes
// every call and records nothing.
void printOnce(const std::string& line, const std::string& key, bool honoursDebug) {
  if (honoursDebug && isDebugMode()) {
    writeLine(line);
    return;
  }
  if (alreadyPrinted(key)) return;
  writeLine(line);
  gPrintedLines.push_back(key);
}

std::string labelled(const char* label, const std::string& value) {
  std::string line(label ? label : "");
  line += ": ";
  line += value;
  return line;
}

// A number in the stream's default notation, read back as one word.
template <class T>
std::string streamNumber(T value) {
  std::ostringstream out;
  out << value;
  std::istringstream in(out.str());
  std::string word;
  in >> word;
  return word;
}

std::string wideText(const wchar_t* value) { return value ? wstringToUtf8(value) : std::string(); }

}  // namespace

std::string numberText(double value) { return streamNumber(value); }

bool isDebugMode() { return gDebug; }
void setVerboseMode() { gVerbose = true; }
void setVerboseMode(bool on) { gVerbose = on; }

void traceMessage(const char* message) {
  if (gVerbose) writeLine(message ? message : "");
}
void traceValue(const char* label, const char* value) {
  if (gVerbose) writeLine(labelled(label, value ? value : ""));
}
void traceValue(const char* label, const std::string& value) {
  if (gVerbose) writeLine(labelled(label, value));
}
void traceValue(const char* label, const OdString& value) {
  if (gVerbose) writeLine(labelled(label, toEscapedString(value)));
}
void traceValue(const char* label, const OdAnsiString& value) {
  if (gVerbose) writeLine(labelled(label, value.str()));
}
void traceValue(const char* label, const wchar_t* value) {
  if (gVerbose) writeLine(labelled(label, wideText(value)));
}
void traceValue(const char* label, int value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}
void traceValue(const char* label, unsigned long value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}
void traceValue(const char* label, double value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}
void traceValue(const char* label, unsigned int value) { traceValue(label, static_cast<unsigned long>(value)); }
void traceValue(const char* label, long value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}
void traceValue(const char* label, long long value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}
void traceValue(const char* label, unsigned long long value) {
  if (gVerbose) writeLine(labelled(label, streamNumber(value)));
}

void printMessage(const char* message) {
  std::string line(message ? message : "");
  printOnce(line, line, true);
}
void printValue(const char* label, const char* value) {
  std::string line = labelled(label, value ? value : "");
  printOnce(line, line, true);
}
void printValue(const char* label, const std::string& value) {
  std::string line = labelled(label, value);
  printOnce(line, line, true);
}
// Keyed by the value alone: the same name reported under several labels is shown once.
void printValue(const char* label, const OdString& value) {
  std::string text = toEscapedString(value);
  printOnce(labelled(label, text), text, false);
}
void printValue(const char* label, const OdAnsiString& value) {
  std::string line = labelled(label, value.str());
  printOnce(line, line, false);
}
void printValue(const char* label, int value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}
void printValue(const char* label, unsigned long value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}
void printValue(const char* label, double value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}
void printValue(const char* label, unsigned int value) { printValue(label, static_cast<unsigned long>(value)); }
void printValue(const char* label, long value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}
void printValue(const char* label, long long value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}
void printValue(const char* label, unsigned long long value) {
  std::string line = labelled(label, streamNumber(value));
  printOnce(line, line, true);
}

void showMessage(const char* message) { writeLine(message ? message : ""); }
void showValue(const char* label, const char* value) { writeLine(labelled(label, value ? value : "")); }
void showValue(const char* label, const std::string& value) { writeLine(labelled(label, value)); }
void showValue(const char* label, const wchar_t* value) { writeLine(labelled(label, wideText(value))); }
