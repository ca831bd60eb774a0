// The program run as the shell runs it: exit codes of the checks, the translator road's shutdown
// line, the locale of numbers and where a log file takes the console lines.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");  // an R12 drawing is saved as 2000
  const std::string log = readWholeFile(dir.path + "/out.log");
  EXPECT_NE(log.find("Input file: in.dxf\n"), std::string::npos) << log;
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
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(exists(dir.path + "/r.svg/plan.log")) << run.out;

  const std::string named = dir.path + "/o/r.log";
  run = runQx({"plan.dxf", "o/plan.svg", "-F=DWG", "-LOG=" + named, "-VERBOSE"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  const std::string log = readWholeFile(named);
  EXPECT_NE(log.find("Output Name: o/plan.svg\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Input file: plan.dxf\n"), std::string::npos) << log;
  EXPECT_TRUE(hasLine(run, "Parameter #1: plan.dxf")) << run.out;
  EXPECT_EQ(log.find("Parameter #1"), std::string::npos) << log;
  EXPECT_FALSE(hasLine(run, "Output Name: o/plan.svg")) << run.out;
}

// Every way a run can end without its output gives a failure status of its own, and a run that
// wrote its file gives 0.
TEST(EntryRun, RunsThatWriteNothingEndWithTheirFailure)
{
  TempDir dir;
  const std::string corpus = std::string(QX_ROOT) + "/../shared/corpus/dwg/";
  const std::string real = corpus + "acadsharp_sample_AC1015.dwg";
  const std::string whole = readWholeFile(real);
  dir.file("cut.dwg", whole.substr(0, 3000));
  mkdir((dir.path + "/folder").c_str(), 0755);
  mkdir((dir.path + "/folder.dwg").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {{"cut.dwg", "out.svg", "-F=SVG"}, 12, "Error reading DWG file: cut.dwg"},  // -1012
      {{"/dev/zero", "out.svg", "-F=SVG"}, 23, nullptr},                          // -1001
      {{"folder", "out.svg", "-F=SVG"}, 23, nullptr},
      {{"folder.dwg", "out.svg", "-F=SVG"}, 25, "Input File is not a DWG File: folder.dwg"},  // -999
      {{"missing.dxf", "out.svg", "-F=SVG"}, 246, "getAutoCADVersion"},                      // -10
      {{real, "out.svg", "-F=BOGUS"}, 24, "Unsupported Output Format: 0"},                   // -1000
      {{real, "out.dwg", "-F=DWG"}, 22, "Input and Output Formats must differ"},             // -1002
      {{corpus + "acadsharp_empty.dwg", "out.svg", "-F=SVG"}, 21, "No output file was written"},  // -1003
      {{corpus + "acadsharp_empty.dwg", "out.svg", "-F=SVG", "-PAPER"}, 97,
       "Drawing is Empty, halting processing"},  // -671
  };
  for (const Case& c : cases) {
    const RunResult run = runQx(c.args, dir.path);
    EXPECT_EQ(run.exitStatus, c.status) << c.args[0] << "\n" << run.out;
    if (c.line)
      EXPECT_TRUE(hasLine(run, c.line)) << c.args[0] << "\n" << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.svg")) << c.args[0];
    EXPECT_FALSE(exists(dir.path + "/out.dwg")) << c.args[0];
  }
  const RunResult good = runQx({real, "out.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(good.exitStatus, 0) << good.out;
  EXPECT_NE(readWholeFile(dir.path + "/out.svg").find("</svg>"), std::string::npos);
}

// Starts the program with its output in files of dir; the process id.
pid_t startQx(const std::vector<std::string>& args, const std::string& dir)
{
  std::vector<std::string> all = {QX_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, QX_BINARY, &actions, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A crash signal, wherever it arrives, ends the run with "Error: signal 11:", the frames and
// status 1: the handler neither allocates nor takes a lock, so a signal inside malloc cannot
// turn into an abort or a hang.
TEST(EntryRun, CrashSignalEndsWithTheBacktraceAndStatusOne)
{
  TempDir dir;
  // A run held in the version check, reading a pipe that nobody writes.
  ASSERT_EQ(mkfifo((dir.path + "/held.dxf").c_str(), 0644), 0);
  pid_t pid = startQx({"held.dxf", "out.svg", "-F=SVG"}, dir.path);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGSEGV);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = readWholeFile(dir.path + "/stderr.txt");
  EXPECT_EQ(err.rfind("Error: signal 11:\n", 0), 0u) << err;
  EXPECT_GE(std::count(err.begin(), err.end(), '\n'), 3) << err;

  // Signals at scattered moments of a real conversion, which allocates all the time.
  const std::string drawing = std::string(QX_ROOT) + "/../shared/corpus/dwg/libredwg_2018_Dynblocks.dwg";
  for (int delay : {0, 20, 50, 90, 140, 200, 270, 350}) {
    pid = startQx({drawing, "out.svg", "-F=SVG", "-ALL"}, dir.path);
    ASSERT_GT(pid, 0);
    // The handler is in place once the run prints its first line.
    for (int wait = 0; wait < 2000 && readWholeFile(dir.path + "/stdout.txt").empty(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGSEGV);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "delay " << delay << ": status " << status;
    const int code = WEXITSTATUS(status);
    // 0 when the conversion ended before the signal came.
    EXPECT_TRUE(code == 1 || code == 0) << "delay " << delay << ": exit " << code;
    if (code == 1)
      EXPECT_EQ(readWholeFile(dir.path + "/stderr.txt").rfind("Error: signal 11:\n", 0), 0u) << delay;
  }
}

}  // namespace
