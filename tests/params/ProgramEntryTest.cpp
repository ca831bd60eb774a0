// The front of the program, run as the shell runs it: usage, input and output checks with their
// exit codes, the argument trace and the workspace file.
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ProcessRunner.h"

namespace {

// Compares whole lines, so a message with extra text before or after it does not count as found.
bool hasLine(const RunResult& run, const std::string& line)
{
  const auto lines = run.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ProgramEntry, WithoutArgumentsPrintsTheUsageAndExitsWith1)
{
  const RunResult run = runQx({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(hasLine(run, "usage: qx2023 <input file> <output file> <format> <parameters>"));
}

// Exit codes are negative numbers cut to their low 8 bits: -999 + 1024 = 25 and -10 + 256 = 246.
TEST(ProgramEntry, DrawingVersionChecksEndTheRun)
{
  TempDir dir;
  const std::string text = dir.file("x.dwg", "hello");
  RunResult run = runQx({text, dir.path + "/out.svg"});
  EXPECT_EQ(run.exitStatus, 25);  // -999
  EXPECT_TRUE(hasLine(run, "Input File is not a DWG File: " + text)) << run.out;

  // The zero bytes come from the size constructor because a literal would end at the first of
  // them; TempDir::file writes them all.
  const std::string future = dir.file("v.dwg", std::string("AC1040") + std::string(64, '\0'));
  run = runQx({future, dir.path + "/out.svg"});
  EXPECT_EQ(run.exitStatus, 25);
  EXPECT_TRUE(hasLine(run, "Unsupported AutoCAD Version: AC1040")) << run.out;

  // A missing .dwg ends with -10, while the missing .dgn files of the next test end with -666.
  run = runQx({"/no/such/a.dwg", dir.path + "/out.svg", "-VERBOSE"});
  EXPECT_EQ(run.exitStatus, 246);  // -10
  EXPECT_TRUE(hasLine(run, "Unable to open file")) << run.out;
}

TEST(ProgramEntry, MissingInputExitsWith666)
{
  TempDir dir;
  // The message shows the path after decoding, with %20 turned into a space; the case below
  // expects backslashes turned into slashes.
  RunResult run = runQx({"/tmp/t/in%20plan.dgn", dir.path + "/o.svg"});
  EXPECT_EQ(run.exitStatus, 102);  // -666
  EXPECT_TRUE(hasLine(run, "Input File Does Not Exist: /tmp/t/in plan.dgn")) << run.out;

  run = runQx({"C:\\dwg\\a.dgn", dir.path + "/o.svg"});
  EXPECT_EQ(run.exitStatus, 102);
  EXPECT_TRUE(hasLine(run, "Input File Does Not Exist: C:/dwg/a.dgn")) << run.out;

  // One option and no file name is treated as a missing input, not as the empty command line that
  // prints the usage.
  run = runQx({"-F=PDF"});
  EXPECT_EQ(run.exitStatus, 102);
}

TEST(ProgramEntry, OutputThatCannotBeRewrittenExitsWith668)
{
  // setpriv can change to another user only with root's rights, so the test is skipped for other
  // users.
  if (geteuid() != 0)
    GTEST_SKIP() << "switching to the user nobody needs root";
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");
  const std::string output = dir.file("out.svg", "old");
  // Set explicitly because the mode at creation depends on the umask, and the expected rw-r--r--
  // line needs exactly 0644.
  chmod(output.c_str(), 0644);  // owned by the test's user, not writable for nobody
  // The binary is started through runAsNobody because root would pass the permission check
  // whatever the mode bits say.
  const RunResult run = runAsNobody({QX_BINARY, input, output}, dir.path);
  EXPECT_EQ(run.exitStatus, 100) << run.out;  // -668
  EXPECT_TRUE(hasLine(run, "Can not rewrite output file. Check if file is in use or directory permissions "
                           "don't allow write: " + output)) << run.out;
  EXPECT_TRUE(hasLine(run, "Current User: nobody")) << run.out;
  EXPECT_TRUE(hasLine(run, "File Permissions: rw-r--r--")) << run.out;
}

TEST(ProgramEntry, OutputDirectoryThatCannotBeWrittenExitsWith669)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "switching to the user nobody needs root";
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");
  const std::string locked = dir.path + "/locked";
  // Mode 0755 lets nobody enter the directory but not create a file in it.
  mkdir(locked.c_str(), 0755);
  RunResult run = runAsNobody({QX_BINARY, input, locked + "/out.svg"}, dir.path);
  EXPECT_EQ(run.exitStatus, 99) << run.out;  // -669
  EXPECT_TRUE(hasLine(run, "Can not write to output directory. Check directory permissions: " + locked)) << run.out;

  // A writable directory passes the check; the run then stops at the missing input.
  run = runAsNobody({QX_BINARY, dir.path + "/missing.dgn", dir.path + "/out.svg"}, dir.path);
  // This passes the directory check because TempDir opens its directory to everyone.
  EXPECT_EQ(run.exitStatus, 102) << run.out;
}

TEST(ProgramEntry, ExistingWritableOutputIsAccepted)
{
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");
  const std::string output = dir.file("out.svg", "old");
  // No shell is involved, so the quotes reach the program as part of the argument and it has to
  // remove them itself. -Q suppresses the banner checked for below.
  const RunResult run = runQx({input, "\"" + output + "\"", "-Q"});
  EXPECT_EQ(run.exitStatus, 255) << run.out;  // past the checks, the DGN import fails
  EXPECT_TRUE(hasLine(run, "Invalid file: in.dgn")) << run.out;
  EXPECT_EQ(run.out.find("qx2023 drawing converter"), std::string::npos);
}

TEST(ProgramEntry, TracedArgumentsHidePasswords)
{
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");
  // Covers three ways to pass a password: after an equals sign, as a separate argument, and inside
  // JSON. Numbering starts at the input file, so -VERBOSE is #3.
  const RunResult run = runQx({input, dir.path + "/o.svg", "-VERBOSE", "-UP=s3cret", "-MP", "m4ster",
                               "-JSON={\"General\":{\"UserPassword\":\"j5on\"}}"});
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #1: " + input)) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #3: -VERBOSE")) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #4: -UP=****")) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #5: -MP")) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #6: ****")) << run.out;
  EXPECT_TRUE(hasLine(run, "Parameter #7: -JSON={\"General\":{\"UserPassword\":\"****\"}}")) << run.out;
  // Searches the complete output, since a password could also show up outside the Parameter lines.
  for (const char* secret : {"s3cret", "m4ster", "j5on"})
    EXPECT_EQ(run.out.find(secret), std::string::npos) << secret;
}

TEST(ProgramEntry, WorkspaceFileIsReadAfterTheChecks)
{
  TempDir dir;
  const std::string input = dir.file("in.dgn", "x");
  RunResult run = runQx({input, dir.path + "/o.svg", "-WKSP=/no/such.wsp"});
  EXPECT_TRUE(hasLine(run, "Error Opening Workspace File: /no/such.wsp")) << run.out;

  // Two entries use the undefined server path, yet the message is expected once.
  const std::string server = dir.file("server.wsp", "MS_RFDIR > (your server path)\\dwg\\\n"
                                                    "MS_RFDIR > (your server path)\\ref\\\n");
  run = runQx({input, dir.path + "/o.svg", "-WKSP=" + server});
  const auto lines = run.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Server Path Not Defined"), 1) << run.out;

  const std::string plain = dir.file("plain.wsp", "MS_RFDIR > /proj/xref/\n");
  // -TRACE turns on verbose output, in which the added path is reported.
  run = runQx({input, dir.path + "/o.svg", "-TRACE", "-WKSP=" + plain});
  EXPECT_TRUE(hasLine(run, "Add to XREF Path: /proj/xref/")) << run.out;
  EXPECT_EQ(run.exitStatus, 255);
}

}  // namespace
