// The texts the program prints on request: the help table, the output-format list and the
// program history, exactly as the shell sees them.
#include <algorithm>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "ParseCommandLine.h"
#include "ProcessRunner.h"

namespace {

// The empty strings at both ends are part of the expected output: a blank line goes before the
// opening marker and another after the closing one. The list has 11 entries, the count both calls
// of firstLines pass, so adding a format changes that number too.
const std::vector<std::string> kFormatList = {"",
                                              "<<< Output Format List >>>",
                                              "pdf - Acrobat PDF",
                                              "png - Portable Network Graphics",
                                              "jpg - Joint Photographers Expert Group",
                                              "gif - Graphics Interchange Format",
                                              "tiff - Tagged Image File Format",
                                              "ccitt - TIFF Group IV",
                                              "cals - CALS Raster Type 1",
                                              "<<< End of Output Format List >>>",
                                              ""};

// The minimum matters because resize also grows a vector, filling it with empty strings.
// kFormatList ends in an empty line, so output cut off after ten lines would be padded into a
// match; clamped, it stays at ten entries and the comparison fails.
std::vector<std::string> firstLines(const RunResult& run, size_t count)
{
  auto lines = run.lines();
  lines.resize(std::min(count, lines.size()));
  return lines;
}

TEST(FormatList, PrintedForTheValueQuestionMark)
{
  RunResult run = runQx({"-F=?"});
  EXPECT_EQ(firstLines(run, 11), kFormatList);
  EXPECT_EQ(run.exitStatus, 102);  // no input given
  // The bytes E2 80 94 are a long dash in UTF-8, expected to introduce an option just as the plain
  // hyphen does. The literal is split because a hex escape takes in all the hex digits that follow
  // it, and the F of the option would be read as one.
  run = runQx({"\xE2\x80\x94" "F=?"});
  EXPECT_EQ(firstLines(run, 11), kFormatList);
}

TEST(Help, HeaderSectionsAndRows)
{
  const RunResult run = runQx({"-?"});
  const auto lines = run.lines();
  ASSERT_GT(lines.size(), 260u);
  const std::string blanks24(24, ' ');
  EXPECT_EQ(lines[0], blanks24 + "Parameters");
  EXPECT_EQ(lines[1], std::string(75, '='));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], blanks24 + "Input/Output Parameters");
  EXPECT_EQ(lines[4], blanks24 + std::string(23, '-'));
  // Whole lines are compared, trailing blanks included, so the padding spelled out below pins the
  // columns. "JPG" and 16 blanks put the marker at column 19; its three characters and two more
  // blanks put the text at column 24. Rows without a marker reach 24 as well, for example 7 + 17
  // for "DENY=ED".
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("XP" + std::string(22, ' ') + "Alias for XPATH"));
  EXPECT_TRUE(has("JPG" + std::string(16, ' ') + "*R " + "  " + "Alias for JPEG Output (-F=JPG)"));
  EXPECT_TRUE(has("DENY=ED" + std::string(17, ' ') + "Prevent PDF Editing"));
  EXPECT_TRUE(has("ASC[II]" + std::string(17, ' ') + "Alias for Text Encoding (-EN=1)"));
  EXPECT_TRUE(has("BW" + std::string(22, ' ') + "Force to Black & White "));
  const auto color = std::find(lines.begin(), lines.end(), blanks24 + "Color Parameters");
  ASSERT_NE(color, lines.end());
  EXPECT_EQ(*(color - 1), "");
  EXPECT_EQ(*(color + 1), blanks24 + std::string(16, '-'));
  // The continuation rows line up under the value lists of the rows above them.
  const auto sp = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SP ", 0) == 0; });
  ASSERT_NE(sp, lines.end());
  EXPECT_EQ((sp + 1)->find("2:Paperspace)"), sp->find("0:Last Saved View"));
  const auto un = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("UN ", 0) == 0; });
  ASSERT_NE(un, lines.end());
  EXPECT_EQ((un + 1)->find("5:MM"), un->find("1:Inch"));
}

TEST(Help, EveryRowKeepsItsColumns)
{
  const RunResult run = runQx({"-?"});
  const auto lines = run.lines();
  int titles = 0, marked = 0, rows = 0, continuations = 0;
  const std::string blanks24(24, ' ');
  // Starts below the table's title and its rule, and stops one line early because the body looks
  // at line i + 1.
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("License Notices") != std::string::npos)
      break;
    if (line.empty())
      continue;
    const std::string& next = lines[i + 1];
    // A heading is 24 blanks and a title, followed by a rule of exactly the title's length, 16
    // dashes for "Color Parameters". The prefix test has to come first: for a line shorter than 24
    // the subtraction would wrap around to a huge size.
    if (line.rfind(blanks24, 0) == 0 && next == blanks24 + std::string(line.size() - 24, '-')) {
      ++titles;
      ++i;
      continue;
    }
    ++rows;
    // Asserted rather than expected, since the reads at columns 19, 22 and 24 below need a line
    // this long.
    ASSERT_GE(line.size(), 25u) << line;
    EXPECT_EQ(line.substr(22, 2), "  ") << line;
    const std::string marker = line.substr(19, 3);
    EXPECT_TRUE(marker == "*R " || marker == "   ") << line;
    marked += marker == "*R ";
    if (line[0] == ' ')
      ++continuations;
    else
      EXPECT_NE(line[24], ' ') << line;
  }
  // Fixed totals also show that the loop saw the whole table: with no rows found, the checks per
  // row would pass without testing anything. Adding or removing an option means adjusting them.
  EXPECT_EQ(continuations, 3);
  EXPECT_EQ(titles, 14);
  EXPECT_EQ(rows, 232);
  EXPECT_EQ(marked, 28);
}

TEST(Help, EndsWithTheLicenseNotices)
{
  RunResult run = runQx({"-?"});
  auto lines = run.lines();
  const auto z = std::find(lines.begin(), lines.end(), "Z" + std::string(23, ' ') + "Reset All Parameters");
  ASSERT_NE(z, lines.end());
  // Keeps the reads up to z + 5 inside the vector.
  ASSERT_GT(lines.end() - z, 6);
  EXPECT_EQ(*(z + 1), "");
  EXPECT_EQ(*(z + 2), "");
  EXPECT_EQ(*(z + 3), "");
  EXPECT_EQ(*(z + 4), std::string(28, ' ') + "License Notices");
  EXPECT_EQ(*(z + 5), std::string(75, '='));
  // The help ends with a rule and an empty line; the program's own lines follow.
  const auto end = std::find(lines.begin(), lines.end(), "Input File Does Not Exist: ");
  ASSERT_NE(end, lines.end());
  EXPECT_EQ(*(end - 1), "");
  EXPECT_EQ(*(end - 2), std::string(75, '='));
  EXPECT_NE(std::find(z, end, std::string("as a user of this software as well.")), end);

  // Twice asked, twice printed; parsing goes on after it.
  run = runQx({"-?", "-?", "-F=?"});
  lines = run.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(28, ' ') + "License Notices"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "<<< Output Format List >>>"), 1);
}

TEST(History, PrintsTheFixedLines)
{
  RunResult run = runQx({"-HISTORY"});
  auto lines = run.lines();
  // The history comes first; the input check's lines follow it.
  ASSERT_GE(lines.size(), 205u);
  lines.resize(205);
  EXPECT_EQ(lines[0], std::string(25, ' ') + "Program History");
  EXPECT_EQ(lines[1], "1.08      Fixed vectorization bug introduced by undocumented");
  EXPECT_EQ(lines[2], "9/7/11    change in toolkit");
  EXPECT_EQ(lines[3], "1.00      Initial Release of Quorvex 2011");
  EXPECT_EQ(lines[4], "5/9/11    Includes Support for AutoCAD 2011");
  EXPECT_EQ(lines[5], "1.10      Fixed problem with landscape and LastSavedView");
  EXPECT_EQ(lines[201], "2.04      Added PDF and raster formats. Updated documentation.");
  EXPECT_EQ(lines[202], "4/04/05   Added support for Layouts and Paper/ModelSpace");
  EXPECT_EQ(lines[203], "2.03      Various minor fixes");
  EXPECT_EQ(lines[204], "3/23/05  ");
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 66u) << line;
  // Asking for the history does not replace an input file: the status is the same 102 that the
  // format list gives without one.
  EXPECT_EQ(run.exitStatus, 102);

  run = runQx({"-HIS", "-his"});
  const auto twice = run.lines();
  EXPECT_EQ(std::count(twice.begin(), twice.end(), std::string(25, ' ') + "Program History"), 2);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), "3/23/05  "), 2);
}

// Every option the help table lists is one the dispatcher knows: a listed name that nothing
// acts on is a promise the program does not keep. "ASC[II]" stands for ASC and ASCII.
TEST(Help, EveryListedOptionParses)
{
  std::ostringstream printed;
  // PrintHelp writes to std::cout, so its buffer is swapped for the duration of the call. It must
  // be put back before printed is destroyed, or std::cout would keep a dangling buffer.
  std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
  CParseCommandLine help;
  help.PrintHelp();
  std::cout.rdbuf(saved);

  std::vector<std::string> names;
  std::istringstream in(printed.str());
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("License Notices") != std::string::npos)
      break;
    if (line.size() < 25 || line[0] == ' ' || line[0] == '=')
      continue;
    const std::string marker = line.substr(19, 3);
    // Drops text that is long enough but has no marker field at columns 19 to 21, so that words of
    // prose are not taken for options.
    if (marker != "   " && marker != "*R ")
      continue;
    std::string name = line.substr(0, line.find(' '));
    name = name.substr(0, name.find('='));  // "F=?", "VN=*ALL*": the option is the name
    const size_t open = name.find('['), close = name.find(']');
    if (open == std::string::npos || close == std::string::npos) {
      names.push_back(name);
    } else {
      // Both spellings are tested. For "ASC[II]", open is 3 and close is 6, which gives "ASC"
      // without the bracketed part and "ASCII" with it.
      names.push_back(name.substr(0, open) + name.substr(close + 1));
      names.push_back(name.substr(0, open) + name.substr(open + 1, close - open - 1) + name.substr(close + 1));
    }
  }
  // If the filters above stopped matching the table, the loop below would have nothing to test and
  // the test would pass; this bound prevents that.
  ASSERT_GT(names.size(), 100u) << printed.str();

  // The command-line parser takes these itself, before the dispatcher.
  const std::vector<std::string> takenByParse = {"I", "O", "STAMP", "Z", "?"};
  // Rows of outputs and settings this build does not have: raster, encoding and pen-plotter
  // formats, the thumbnail file and the line type table. Each still needs its road first.
  const std::vector<std::string> notYetBuilt = {
      "ASC", "ASCII", "TEX", "BIN", "BINARY", "COM", "COMPRESSED", "CADKEY", "CGM", "EPS", "HPGL", "PLT",
      "PGL", "HPP", "HPGL2", "HP2", "HGL", "IGES", "IGS", "PS", "SVF", "RBP", "RBE", "RTE", "RDM", "REM", "RMM", "RMT", "RTF", "BLDG", "BUILDING", "FLR", "FLOOR",
      "THUMBSIZE", "LWTMIN", "LTB", "TS"};
  std::vector<std::string> ignored;
  for (const std::string& name : names) {
    if (std::find(takenByParse.begin(), takenByParse.end(), name) != takenByParse.end() ||
        std::find(notYetBuilt.begin(), notYetBuilt.end(), name) != notYetBuilt.end())
      continue;
    // A new object for each name keeps one option's settings from affecting the next. ParseOption
    // is called directly here, so the test sets gCurrentArg itself.
    CParseCommandLine params;
    params.SetDefaults();
    OdString option(name.c_str()), value;
    gCurrentArg = option;
    std::ostringstream messages;
    saved = std::cout.rdbuf(messages.rdbuf());
    params.ParseOption(option, 0, value);
    std::cout.rdbuf(saved);
    if (params.LastOptionMatches() == 0)
      ignored.push_back(name);
  }
  std::string list;
  for (const std::string& name : ignored)
    list += " " + name;
  EXPECT_TRUE(ignored.empty()) << "listed but not parsed:" << list;
}

}  // namespace
