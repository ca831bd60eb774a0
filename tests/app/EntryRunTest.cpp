// The program run as the shell runs it: exit codes of the checks, the translator road's shutdown
// line, the locale of numbers and where a log file takes the console lines.
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AppFixtures.h"

namespace {

const std::regex kElapsed("^Elapsed Time: [0-9.e+-]+ seconds$");

bool hasElapsedLine(const std::string& text)
{
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (std::regex_match(line, kElapsed))
      return true;
  return false;
}

std::string minimalDxf() { return dxfDrawing({}, {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}); }

TEST(EntryRun, VersionChecksComeFirstAndEndWithTheirCodes)
{
  TempDir dir;
  RunResult run = runQx({}, dir.path);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(hasLine(run, "usage: qx2023 <input file> <output file> <format> <parameters>")) << run.out;

  run = runQx({"missing.dwg", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 246) << run.out;  // -10
  EXPECT_TRUE(hasLine(run, "getAutoCADVersion")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.svg"));

  dir.file("t.dwg", "hello");
  run = runQx({"t.dwg", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 25) << run.out;  // -999
  EXPECT_TRUE(hasLine(run, "Input File is not a DWG File: t.dwg")) << run.out;

  dir.file("v.dwg", std::string("AC1040") + std::string(64, '\0'));
  run = runQx({"v.dwg", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 25) << run.out;
  EXPECT_TRUE(hasLine(run, "Unsupported AutoCAD Version: AC1040")) << run.out;

  // A DXF whose header names no version is read as release 11/12: this one is an empty drawing.
  dir.file("noversion.dxf", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n");
  run = runQx({"noversion.dxf", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 21) << run.out;  // -1003: nothing written
  EXPECT_TRUE(hasLine(run, "No output file was written")) << run.out;
  EXPECT_TRUE(hasLine(run, "Empty View: LastSavedView.")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.svg"));

  dir.file("prose.dxf", "not a drawing\n");
  run = runQx({"prose.dxf", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 25) << run.out;
  EXPECT_TRUE(hasLine(run, "Input File is not a DWG File: prose.dxf")) << run.out;
}

TEST(EntryRun, UnwritableOutputsAreRefusedBeforeTheInputIsRead)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "switching to the user nobody needs root";
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");

  // The version check still runs first, even with an unwritable output directory.
  const std::string locked = dir.path + "/ro";
  mkdir(locked.c_str(), 0555);
  RunResult run = runAsNobody({QX_BINARY, "missing.dwg", "ro/out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 246) << run.out;

  const std::string output = dir.file("out.svg", "old");
  chmod(output.c_str(), 0444);
  run = runAsNobody({QX_BINARY, "in.dgn", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 100) << run.out;  // -668
  EXPECT_TRUE(hasLine(run, "Can not rewrite output file. Check if file is in use or directory permissions "
                           "don't allow write: out.svg")) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "Directory Permissions: ")) << run.out;
  EXPECT_TRUE(hasLine(run, "File Permissions: r--r--r--")) << run.out;
  EXPECT_TRUE(hasLine(run, "Current User: nobody")) << run.out;

  run = runAsNobody({QX_BINARY, "in.dgn", "ro/out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 99) << run.out;  // -669
  EXPECT_TRUE(hasLine(run, "Can not write to output directory. Check directory permissions: ro")) << run.out;
  EXPECT_FALSE(exists(locked + "/out.svg"));
}

TEST(EntryRun, MissingInputExitsWith666WithoutALogFile)
{
  TempDir dir;
  const RunResult run = runQx({"missing.dgn", "out.svg", "-F=SVG", "-LOG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 102) << run.out;  // -666
  EXPECT_TRUE(hasLine(run, "Input File Does Not Exist: missing.dgn")) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "Directory Permissions: ")) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "Current User: ")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.svg"));
  EXPECT_FALSE(exists(dir.path + "/out.log"));
}

TEST(EntryRun, UnsupportedInputEndsTheTranslatorRoadWithItsShutdownLine)
{
  TempDir dir;
  dir.file("notes.txt", "x\n");
  RunResult run = runQx({"notes.txt", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 23) << run.out;  // -1001
  EXPECT_TRUE(hasLine(run, "Input file: notes.txt")) << run.out;
  EXPECT_TRUE(hasElapsedLine(run.out)) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "qx2023 drawing converter")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.svg"));

  // Numbers keep their decimal point in any locale; the quiet option drops the banner only.
  run = runProcess({QX_BINARY, "notes.txt", "out.svg", "-F=SVG", "-Q"}, {"LC_ALL=de_DE.UTF-8"}, dir.path);
  EXPECT_EQ(run.exitStatus, 23) << run.out;
  EXPECT_TRUE(hasElapsedLine(run.out)) << run.out;
  EXPECT_EQ(run.out.find("Elapsed Time: 0,"), std::string::npos) << run.out;
  EXPECT_FALSE(hasLineStartingWith(run, "qx2023 drawing converter")) << run.out;
  EXPECT_TRUE(hasLine(run, "Input file: notes.txt")) << run.out;
}

TEST(EntryRun, LogFileTakesTheJobsConsoleLinesUntilTheDrawingIsReleased)
{
  TempDir dir;
  dir.file("in.dxf", minimalDxf());
  RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-LOG="}, dir.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;  // no DWG writer in this build
  const std::string log = readWholeFile(dir.path + "/out.log");
  EXPECT_NE(log.find("Input file: in.dxf\n"), std::string::npos) << log;
  EXPECT_NE(log.find("DWG writing is not available in this build: out.dwg\n"), std::string::npos) << log;
  EXPECT_FALSE(hasLine(run, "Input file: in.dxf")) << run.out;
  EXPECT_TRUE(hasElapsedLine(run.out)) << run.out;
  EXPECT_FALSE(hasElapsedLine(log)) << log;
  // Lines of the parsing and the checks stay on the terminal.
  EXPECT_TRUE(hasLine(run, "getAutoCADVersion")) << run.out;

  // A load that fails never gives the console back: the shutdown line lands in the log too.
  dir.file("notes.txt", "x\n");
  run = runQx({"notes.txt", "notes.svg", "-F=SVG", "-LOG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 23) << run.out;
  const std::string failedLog = readWholeFile(dir.path + "/notes.log");
  EXPECT_TRUE(hasElapsedLine(failedLog)) << failedLog;
  EXPECT_FALSE(hasElapsedLine(run.out)) << run.out;
  EXPECT_NE(failedLog.find("Input file: notes.txt\n"), std::string::npos) << failedLog;
}

TEST(EntryRun, LogFileNamesAndTheLinesThatStayOnTheTerminal)
{
  TempDir dir;
  dir.file("plan.dxf", minimalDxf());
  mkdir((dir.path + "/o").c_str(), 0755);
  mkdir((dir.path + "/r.svg").c_str(), 0755);
  // Without a name the output's extension becomes ".log"; a directory that happens to carry the
  // same extension keeps its name.
  RunResult run = runQx({"plan.dxf", "r.svg/plan.svg", "-F=DWG", "-LOG", "-VERBOSE"}, dir.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  EXPECT_TRUE(exists(dir.path + "/r.svg/plan.log")) << run.out;

  const std::string named = dir.path + "/o/r.log";
  run = runQx({"plan.dxf", "o/plan.svg", "-F=DWG", "-LOG=" + named, "-VERBOSE"}, dir.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  const std::string log = readWholeFile(named);
  EXPECT_NE(log.find("Output Name: o/plan.svg\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Input file: plan.dxf\n"), std::string::npos) << log;
  EXPECT_TRUE(hasLine(run, "Parameter #1: plan.dxf")) << run.out;
  EXPECT_EQ(log.find("Parameter #1"), std::string::npos) << log;
  EXPECT_FALSE(hasLine(run, "Output Name: o/plan.svg")) << run.out;
}

}  // namespace
