// The command line as the settings dump shows it: tokens, positional files, output names,
// subdirectory mode, the environment and the workspace file.
#include <algorithm>

#include <gtest/gtest.h>

#include "ProcessRunner.h"

namespace {

using Args = std::vector<std::string>;
using Expected = std::vector<std::pair<std::string, std::string>>;

// One command line with the settings it must produce. A case names just the getters it is about,
// so a change in another setting does not fail it.
struct ParseCase {
  Args args;
  Expected expected;
};

// Runs the arguments once and looks up each expected getter in that one dump. EXPECT_EQ does not
// stop at a mismatch, so the remaining pairs and the later cases of a table are still checked.
void expectSettings(const ParseCase& c)
{
  const Dump dump = runDump(c.args);
  // All cases of a table fail at the same source line, so the message has to carry the arguments.
  // The brackets keep empty arguments and embedded blanks visible.
  std::string shown;
  for (const auto& a : c.args)
    shown += "[" + a + "] ";
  for (const auto& [name, value] : c.expected)
    EXPECT_EQ(dump.get(name), value) << name << " for " << shown;
}

TEST(CommandLine, TokensAndPositionalFiles)
{
  // Percent decoding is pinned by two rows: in "a%2521b.dwg" the %25 becomes %, and the resulting
  // %21 stays; in "a%2520b.dwg" the resulting %20 still turns into a blank. The byte escapes are
  // the UTF-8 em dash and en dash, both accepted in place of the hyphen. Their literals are split
  // before "F" because F is a hex digit and would otherwise be read as part of the escape.
  const ParseCase cases[] = {
      {{"in.dwg", "out.svg", "-F=SVG"}, {{"GetInputFile", "in.dwg"}, {"GetOutputFile", "out.svg"}, {"GetFormat", "1016"}}},
      // A third bare word is the value of the token before it.
      {{"in.dwg", "out.svg", "SVG"}, {{"GetOutputFile", "out.svg=SVG"}}},
      {{"in.dwg", "-F", "SVG"}, {{"GetFormat", "1016"}, {"GetFormatExt", "SVG"}}},
      {{"in.dwg", "-VN=Main", "Floor"}, {{"GetViewName", "Main=Floor"}}},
      // "-I" alone takes the next token whole, here the end of the list.
      {{"x.dwg", "-I"}, {{"GetInputFile", " "}}},
      {{"-I", "plan.dwg", "-O", "/tmp/o.svg"}, {{"GetInputFile", "plan.dwg"}, {"GetOutputFile", "/tmp/o.svg"}}},
      {{"-i=a.dwg", "-o=b.svg"}, {{"GetInputFile", "a.dwg"}, {"GetOutputFile", "b.svg"}}},
      {{"in%20plan.dwg"}, {{"GetInputFile", "in plan.dwg"}}},
      {{"C:\\dwg\\a.dwg", "out.svg"}, {{"GetInputFile", "C:/dwg/a.dwg"}}},
      {{"a%2521b.dwg", "o.svg"}, {{"GetInputFile", "a%21b.dwg"}}},
      {{"a%2520b.dwg", "o.svg"}, {{"GetInputFile", "a b.dwg"}}},
      {{"in.dwg", "o.svg", "\xE2\x80\x94" "F=PDF"}, {{"GetFormat", "1007"}}},
      {{"in.dwg", "o.svg", "\xE2\x80\x93" "F=PNG"}, {{"GetFormat", "2001"}}},
      {{"in.dwg", "o.svg", "-STAMP=stamp.dwg"}, {{"GetStampName", "stamp.dwg"}}},
      {{"in.dwg", "o.svg", "-F=SVG", "-Z"}, {{"GetFormat", "1000"}, {"GetWidth", "1000"}, {"GetHeight", "1000"},
                                            {"GetVersion", "4"}, {"GetOrientation", "-1"}}},
      // Option names ignore case.
      {{"in.dwg", "o.svg", "-lwmin=0.2"}, {{"GetMinLineWidth", "0.2"}}},
      {{"in.dwg", "o.svg", "-LWMIN=0.3"}, {{"GetMinLineWidth", "0.3"}}},
      // A later option overrides an earlier one.
      {{"in.dwg", "o.svg", "-F=PDF", "-F=SVG"}, {{"GetFormat", "1016"}}},
  };
  for (const ParseCase& c : cases)
    expectSettings(c);
}

// The output name is the input name with its extension replaced by that of the format. A dot
// counts as the start of an extension only inside the last path component and not as its first
// character: ".plan" gives ".plan.pdf", and "/data.old/plan" gives "/data.old/plan.pdf".
TEST(CommandLine, OutputNameFollowsTheInput)
{
  // -OD and -F appear in both orders, since the name must not depend on which comes first. With
  // -OD the input's own directory is dropped: "/tmp/t/plan.dxf" becomes "/tmp/x/plan.png".
  const ParseCase cases[] = {
      {{"in.dwg", "-F=PNG"}, {{"GetOutputFile", "in.png"}}},
      {{"in.dwg", "-OD=/tmp/x", "-F=PNG"}, {{"GetOutputFile", "/tmp/x/in.png"}}},
      {{"/tmp/t/plan.dxf", "-F=PNG", "-OD=/tmp/x"}, {{"GetOutputFile", "/tmp/x/plan.png"}}},
      {{"/tmp/t/plan.dxf", "-F=SVGZ"}, {{"GetOutputFile", "/tmp/t/plan.svg"}, {"GetFormat", "1017"}}},
      // The value is longer than six characters: the format stays the viewer SVG.
      {{"/tmp/t/plan.dxf", "-F=SIMPLESVG"}, {{"GetOutputFile", "/tmp/t/plan.svg"}, {"GetFormat", "1016"}}},
      {{"/tmp/t/plan.dxf", "-SIMPLESVG"}, {{"GetOutputFile", "/tmp/t/plan.svg"}, {"GetFormat", "1018"}}},
      {{"in.dwg", "-F=EXT"}, {{"GetOutputFile", "in"}}},
      {{"/data/plan", "-F=PDF"}, {{"GetOutputFile", "/data/plan.pdf"}}},
      {{".plan", "-F=PDF"}, {{"GetOutputFile", ".plan.pdf"}}},
      {{"/data.old/plan", "-F=PDF"}, {{"GetOutputFile", "/data.old/plan.pdf"}}},
      // The default format is the viewer SVG.
      {{"in.dwg"}, {{"GetOutputFile", "in.svg"}}},
      {{"in.dwg", "-F=1007"}, {{"GetOutputFile", "in.pdf"}}},
      // An output that was given is kept.
      {{"in.dwg", "-O=keep.svg", "-F=PNG"}, {{"GetOutputFile", "keep.svg"}}},
      {{"-F=PNG"}, {{"GetOutputFile", ""}}},
  };
  for (const ParseCase& c : cases)
    expectSettings(c);
}

// Trailing blanks go before the closing slash is added, so "/tmp/out  " becomes "/tmp/out/". A
// slash that is already there is not doubled.
TEST(CommandLine, DirectoryOptions)
{
  const ParseCase cases[] = {
      {{"in.dwg", "-OD=/tmp/out  "}, {{"GetOutputDirectory", "/tmp/out/"}, {"GetOutputFile", "/tmp/out/in.svg"}}},
      {{"in.dwg", "-ID=/srv/in"}, {{"GetInputDirectory", "/srv/in/"}}},
      {{"in.dwg", "-OD=/tmp/out/"}, {{"GetOutputDirectory", "/tmp/out/"}}},
  };
  for (const ParseCase& c : cases)
    expectSettings(c);
}

// With -SUB the input is split after its last slash, and the output file is a bare name, where
// without -SUB it would include the directory. If -OD is not given, the output directory is the
// input's.
TEST(CommandLine, SubdirectoryModeSeparatesDirectoriesAndNames)
{
  const ParseCase cases[] = {
      {{"/srv/in/plan.dwg", "-SUB", "-F=PDF"},
       {{"GetInputDirectory", "/srv/in/"}, {"GetInputFile", "plan.dwg"}, {"GetOutputDirectory", "/srv/in/"},
        {"GetOutputFile", "plan.pdf"}, {"GetSubDirectories", "true"}}},
      {{"/srv/in/plan.dwg", "-SUB", "-OD=/srv/out", "-F=PNG"},
       {{"GetInputDirectory", "/srv/in/"}, {"GetInputFile", "plan.dwg"}, {"GetOutputDirectory", "/srv/out/"},
        {"GetOutputFile", "plan.png"}}},
      {{"plan.dwg", "-SUB"},
       {{"GetInputDirectory", "plan.dwg"}, {"GetInputFile", "plan.dwg"}, {"GetOutputDirectory", "plan.dwg"},
        {"GetOutputFile", "plan.svg"}}},
  };
  for (const ParseCase& c : cases)
    expectSettings(c);
}

// Both runs set the same variable, so the option alone accounts for the different result.
TEST(CommandLine, PlotStyleTableComesFromTheEnvironmentOnlyWithoutAnOption)
{
  EXPECT_EQ(runDump({"in.dwg"}, {"CTBFILE=/srv/mono.ctb"}).get("GetCTBFileName"), "/srv/mono.ctb");
  EXPECT_EQ(runDump({"in.dwg", "-CTB=own.ctb"}, {"CTBFILE=/srv/mono.ctb"}).get("GetCTBFileName"), "own.ctb");
}

TEST(CommandLine, UnknownOptionsChangeNothing)
{
  // The baseline uses the same two file names as the runs below, so any difference in the whole
  // dump comes from the extra option.
  const Dump plain = runDump({"in.dwg", "o.svg"});
  // Each option gets its own run, so a failure names the one responsible. "-V=A" is also the
  // beginning of the known -VN, which shows that a partial name does not match.
  for (const Args& extra : {Args{"-XY=1"}, Args{"-LO=A"}, Args{"-V=A"}, Args{"-NOSUCHOPTION=3"}, Args{"-RBP=8"}}) {
    Args args = {"in.dwg", "o.svg"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Dump dump = runDump(args);
    EXPECT_EQ(dump.settings, plain.settings) << extra[0];
    EXPECT_TRUE(dump.messages.empty()) << extra[0];
  }
}

// Workspace files, read after parsing as the program does.
struct Workspace : ::testing::Test {
  TempDir dir;
  // Returns the reference path alone; tests that also look at messages call runDump themselves.
  std::string xrefPathFor(const std::string& content, Args extra = {})
  {
    const std::string file = dir.file("ws.wsp", content);
    Args args = {"in.dwg", "-WKSP=" + file};
    args.insert(args.end(), extra.begin(), extra.end());
    return runDump(args).get("GetXrefPath");
  }
};

TEST_F(Workspace, MarkerLinesExtendTheReferencePath)
{
  EXPECT_EQ(xrefPathFor("MS_RFDIR > /proj/xref/\n"), ";/proj/xref/");
  EXPECT_EQ(xrefPathFor("   MS_RFDIR > /proj/xref/  \n"), ";/proj/xref/");
  // Two of the six lines count: the other name, the line starting with # and both blank lines add
  // nothing. Each accepted line appends a semicolon and its trimmed value, which is why even the
  // first entry has a semicolon before it.
  EXPECT_EQ(xrefPathFor("MS_RFDIR > /a/\nOTHER > x\n#MS_RFDIR > /x/\n\n   \nMS_RFDIR > /b/\n"), ";/a/;/b/");
  EXPECT_EQ(xrefPathFor("MS_RFDIR > aMS_RFDIR > b\n"), ";MS_RFDIR > ab");
  // The option's path comes first and gains a closing slash; the workspace entry is appended to
  // it.
  EXPECT_EQ(xrefPathFor("MS_RFDIR > /a/\n", {"-XPATH=/x"}), "/x/;/a/");
}

TEST_F(Workspace, ServerPathPlaceholder)
{
  // The -SPATH value takes the place of the placeholder, and the backslash right after it shows up
  // as a slash. Later backslashes stay as written.
  EXPECT_EQ(xrefPathFor("MS_RFDIR > (your server path)\\dwg\\ref\\\n", {"-SPATH=/srv/cad"}), ";/srv/cad/dwg\\ref\\");
  // Without -SPATH the two placeholder lines add no entry, while the plain line after them is
  // still read.
  const Dump dump = runDump({"in.dwg", "-WKSP=" + dir.file("s.wsp", "MS_RFDIR > (your server path)\\a\\\n"
                                                                    "MS_RFDIR > (your server path)\\b\\\n"
                                                                    "MS_RFDIR > /c/\n")});
  EXPECT_EQ(dump.get("GetXrefPath"), ";/c/");
  // Two lines lack the server path but the message appears once, so the file needs at least two
  // such lines to show this.
  EXPECT_EQ(std::count(dump.messages.begin(), dump.messages.end(), "Server Path Not Defined"), 1);
}

TEST_F(Workspace, MissingFileIsReported)
{
  const Dump dump = runDump({"in.dwg", "-WKSP=/no/such.wsp"});
  // Comparing the whole list also proves that nothing else was reported.
  EXPECT_EQ(dump.messages, std::vector<std::string>{"Error Opening Workspace File: /no/such.wsp"});
  EXPECT_EQ(dump.get("GetXrefPath"), "");
}

}  // namespace
