/*
 * Pins down the exact text the console log functions write, by capturing stdout around each group
 * of calls. The print functions drop repeats through keys kept in gPrintedLines, the trace
 * functions write in verbose mode, and the show functions write regardless. These globals outlive
 * a single call, so each test starts with a LogStateGuard and sets the flags it needs afterwards.
 */
#include <gtest/gtest.h>

#include "Log.h"
#include "TestSupport.h"

namespace {

TEST(ConsoleLog, PrintMessageOncePerRunUnlessDebug) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              printMessage("X");
              printMessage("X");
            }),
            "X\n");
  gDebug = true;
  // Counted after "X" has left its key; printing in debug mode must add none.
  size_t keys = gPrintedLines.size();
  EXPECT_EQ(captureStdout([] {
              printMessage("Y");
              printMessage("Y");
            }),
            "Y\nY\n");
  EXPECT_EQ(gPrintedLines.size(), keys);
}

TEST(ConsoleLog, ValueLinesAreKeyedByTheWholeLine) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              printValue("A", 5);
              printValue("B", 5);
              printValue("A", 5);
            }),
            "A: 5\nB: 5\n");
  // A message and a value line with that message as label are different keys.
  EXPECT_EQ(captureStdout([] {
              printMessage("Z");
              printValue("Z", std::string("v"));
            }),
            "Z\nZ: v\n");
}

// The key here is "same", without its label, so B is dropped although its line would differ from
// A's. Debug mode lifts the suppression for std::string values but not for OdString ones.
TEST(ConsoleLog, OdStringValuesAreKeyedByTheValueAloneEvenInDebugMode) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              printValue("A", OdString(L"same"));
              printValue("B", OdString(L"same"));
            }),
            "A: same\n");
  gDebug = true;
  EXPECT_EQ(captureStdout([] { printValue("C", OdString(L"same")); }), "");
  EXPECT_EQ(captureStdout([] {
              printValue("D", std::string("same"));
              printValue("D", std::string("same"));
            }),
            "D: same\nD: same\n");
}

// The value leaves the bare key "Done", which is also the key of the later message.
TEST(ConsoleLog, AMessageEqualToAnEarlierOdStringValueIsSuppressed) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              printValue("State", OdString(L"Done"));
              printMessage("Done");
            }),
            "State: Done\n");
}

TEST(ConsoleLog, OdStringValuesAreWrittenEscaped) {
  LogStateGuard guard;
  // The accented letter comes out as a six-character ASCII escape, whereas wide string values are
  // written as UTF-8.
  EXPECT_EQ(captureStdout([] { printValue("A", OdString(L"\u00E9")); }), "A: \\u00E9\n");
}

TEST(ConsoleLog, NumbersUseTheDefaultStreamNotation) {
  LogStateGuard guard;
  // Default notation keeps six significant digits. 1250000 needs seven before the point, so it
  // switches to an exponent.
  EXPECT_EQ(captureStdout([] { printValue("Pi", 3.14159265); }), "Pi: 3.14159\n");
  gVerbose = true;
  EXPECT_EQ(captureStdout([] { traceValue("N", 1250000.0); }), "N: 1.25e+06\n");
  EXPECT_EQ(captureStdout([] { traceValue("U", 42ul); }), "U: 42\n");
}

// Goes through the value overloads one by one, since each has to check the verbose flag itself or
// pass through code that does.
TEST(ConsoleLog, TraceWritesNothingOutsideVerboseMode) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              traceMessage("m");
              traceValue("a", "b");
              traceValue("a", std::string("b"));
              traceValue("a", OdString(L"b"));
              traceValue("a", OdAnsiString("b"));
              traceValue("a", L"b");
              traceValue("a", 1);
              traceValue("a", 1.5);
            }),
            "");
  // A silent trace must leave no key either, or a later print of the same text could be swallowed.
  EXPECT_TRUE(gPrintedLines.empty());
}

// The empty string is a key like any other, so the second call writes no line.
TEST(ConsoleLog, EmptyMessageIsAnEmptyLineOnce) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              printMessage("");
              printMessage("");
            }),
            "\n");
}

TEST(ConsoleLog, WideValuesGoOutAsUtf8OnTheNarrowStream) {
  LogStateGuard guard;
  gVerbose = true;
  // Mixed with narrow lines: nothing is lost and the order holds.
  EXPECT_EQ(captureStdout([] {
              showMessage("first");
              showValue("Name", L"Caf\u00E9 \U0001F600");
              traceValue("Trace", L"\u00DF");
              showValue("last", "x");
            }),
            "first\nName: Caf\xC3\xA9 \xF0\x9F\x98\x80\nTrace: \xC3\x9F\nlast: x\n");
}

// Repeats appear with debug off, and no keys are left behind, so showing a line cannot suppress a
// later print of it.
TEST(ConsoleLog, ShowLinesAreAlwaysWritten) {
  LogStateGuard guard;
  EXPECT_EQ(captureStdout([] {
              showMessage("s");
              showMessage("s");
              showValue("k", std::string("v"));
              showValue("k", std::string("v"));
            }),
            "s\ns\nk: v\nk: v\n");
  EXPECT_TRUE(gPrintedLines.empty());
}

}  // namespace
