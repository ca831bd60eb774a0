/*
 * Exercises the log of critical errors: where it is placed, how its lines look and what happens
 * when it can't be opened. The directory comes from the output file's path, the log file is opened
 * by the first entry, and each entry is also echoed to standard output. Directory and open file
 * are global state, so the fixture closes the log around each test and the tests close it before
 * they read what was written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "CriticalLog.h"
#include "TestSupport.h"

namespace {

// The time stamp is 24 characters, with a day below 10 padded by a space, and two spaces part it
// from the message. Seconds may start with 6 because a leap second is written as 60.
const std::regex kLineFormat(
    "(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] "
    "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}  [^ ].*");

// Splits at newlines without an empty last entry for text that ends in one: "a\nb\n" gives two
// lines. A last line without its newline is kept too.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

struct CriticalLogTest : ::testing::Test {
  void SetUp() override { closeCriticalErrorLog(); }
  // The log is closed while the temporary directory still exists, since the members are destroyed
  // only after this. The directory setting is cleared so that the next test does not inherit it.
  void TearDown() override {
    closeCriticalErrorLog();
    gCriticalErrorLogDir = OdString();
  }
  LogStateGuard guard;
  TempDir dir;
};

TEST_F(CriticalLogTest, LinesHaveTheTimeStampFormatAndAppendAcrossRuns) {
  setCriticalErrorLogDirectory(OdString(dir.file("plan.svg")));
  std::string echo = captureStdout([] {
    EXPECT_EQ(logCriticalError("Input DWF File Does Not Exist", "/in/a.dwf"), 0);
    EXPECT_EQ(logCriticalError("Line\nbreak", ""), 0);
  });
  // The echo keeps the message as it was given, newline and empty detail included. Only the line
  // in the file is cleaned up.
  EXPECT_EQ(echo, "Input DWF File Does Not Exist: /in/a.dwf\nLine\nbreak: \n");
  closeCriticalErrorLog();
  EXPECT_EQ(logCriticalError("Second run", OdString(L"d\u00E9tail")), 0);
  closeCriticalErrorLog();

  auto written = lines(readAll(dir.file("critical_errors.log")));
  ASSERT_EQ(written.size(), 3u);
  for (const std::string& line : written) EXPECT_TRUE(std::regex_match(line, kLineFormat)) << line;
  // Dropping the 24 characters of the stamp leaves a text that does not depend on the time of the
  // run.
  EXPECT_EQ(written[0].substr(24), "  Input DWF File Does Not Exist - /in/a.dwf");
  // Newlines of the message are removed; an empty detail gives no " - " part.
  EXPECT_EQ(written[1].substr(24), "  Linebreak");
  // OdString details are written in their escaped form.
  EXPECT_EQ(written[2].substr(24), "  Second run - d\\u00E9tail");
}

TEST_F(CriticalLogTest, DirectoryPartOfTheOutputPath) {
  setCriticalErrorLogDirectory(OdString(L"/data/out/plan.svg"));
  EXPECT_EQ(criticalErrorLogPath(), "/data/out/critical_errors.log");
  setCriticalErrorLogDirectory(OdString(L"C:\\out\\plan.svg"));
  // The stored directory keeps its backslashes. They become slashes only when the path of the log
  // is built from it.
  EXPECT_TRUE(gCriticalErrorLogDir == L"C:\\out\\");
  EXPECT_EQ(criticalErrorLogPath(), "C:/out/critical_errors.log");
  setCriticalErrorLogDirectory(OdString(L"plan.svg"));
  EXPECT_EQ(criticalErrorLogPath(), "./critical_errors.log");
  // A file directly under the root is treated like a bare name: its log goes to the working
  // directory.
  setCriticalErrorLogDirectory(OdString(L"/plan.svg"));
  EXPECT_EQ(criticalErrorLogPath(), "./critical_errors.log");
}

TEST_F(CriticalLogTest, AnOutputDirectoryWithAccentsGetsItsLog) {
  std::string cafe = dir.file("Caf\xC3\xA9");
  ASSERT_EQ(::mkdir(cafe.c_str(), 0755), 0);
  setCriticalErrorLogDirectory(OdString(cafe + "/plan.svg"));
  captureStdout([] { EXPECT_EQ(logCriticalError("File Not Successfully Imported", "x"), 0); });
  closeCriticalErrorLog();
  EXPECT_NE(readAll(cafe + "/critical_errors.log").find("File Not Successfully Imported - x"), std::string::npos);
}

TEST_F(CriticalLogTest, APlantedSymlinkIsRefusedAndTheEntryStillEchoed) {
  std::string victim = dir.write("victim.txt", "keep\n");
  ASSERT_EQ(::symlink(victim.c_str(), dir.file("critical_errors.log").c_str()), 0);
  setCriticalErrorLogDirectory(OdString(dir.file("out.svg")));
  // The status reports that the entry was not written, yet the echo still carries it. The link's
  // target has to keep its content, so the log must not be opened through the link.
  std::string echo = captureStdout([] { EXPECT_EQ(logCriticalError("Import failed", "a.dgn"), 1); });
  EXPECT_NE(echo.find("Unable to open Critical Errors Log: "), std::string::npos);
  EXPECT_NE(echo.find("Import failed: a.dgn\n"), std::string::npos);
  EXPECT_EQ(readAll(victim), "keep\n");
}

TEST_F(CriticalLogTest, ANonRegularFileIsRefused) {
  // Opening a FIFO for writing normally waits for a reader. None exists here, so an open that
  // waited would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(dir.file("critical_errors.log").c_str(), 0644), 0);
  setCriticalErrorLogDirectory(OdString(dir.file("out.svg")));
  captureStdout([] { EXPECT_EQ(openCriticalErrorLog(), 1); });
}

TEST_F(CriticalLogTest, AMissingDirectoryReportsOncePerPathAndEchoes) {
  setCriticalErrorLogDirectory(OdString(dir.file("no/such/out.svg")));
  std::string echo = captureStdout([] {
    EXPECT_EQ(logCriticalError("First", "1"), 1);
    EXPECT_EQ(logCriticalError("Second", "2"), 1);
  });
  // The notice stands once, before both entries, although both calls return 1. A failed path is
  // remembered, not announced again with each entry.
  std::string expected = "Unable to open Critical Errors Log: " + dir.file("no/such/critical_errors.log") +
                         "\nFirst: 1\nSecond: 2\n";
  EXPECT_EQ(echo, expected);
}

TEST_F(CriticalLogTest, CloseWithoutEntriesDoesNothing) {
  setCriticalErrorLogDirectory(OdString(dir.file("out.svg")));
  closeCriticalErrorLog();
  EXPECT_FALSE(std::filesystem::exists(dir.file("critical_errors.log")));
}

TEST(CriticalLogTime, AsctimeFormWithNewline) {
  std::string text = currentTimeText();
  // 24 characters of date and time and the newline, which the lines of the log leave out.
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
