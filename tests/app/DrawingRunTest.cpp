// Runs of the program on small drawings: the input step, the pre-processing reports, the
// DWG/DXF save, the unavailable roads and the reading of damaged drawings.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "AppFixtures.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

const Groups kLine = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "5"}, {21, "5"}, {31, "0"}};
const Groups kOpenPolyline = {{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "0"}, {10, "0"}, {20, "0"},
                              {10, "1"},         {20, "0"}, {10, "1"}, {20, "1"}};

Groups block(const std::string& name, int flags, const Groups& entities)
{
  Groups g = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, std::to_string(flags)}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}};
  g.insert(g.end(), entities.begin(), entities.end());
  g.insert(g.end(), {{0, "ENDBLK"}, {8, "0"}});
  return g;
}

Groups text() { return {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "hello"}}; }

Groups concat(std::initializer_list<Groups> parts)
{
  Groups all;
  for (const Groups& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Every regular file below a directory, recursively.
void listFiles(const std::string& directory, std::vector<std::string>& files)
{
  DIR* dir = opendir(directory.c_str());
  if (!dir)
    return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = directory + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
      continue;
    if (S_ISDIR(info.st_mode))
      listFiles(path, files);
    else
      files.push_back(path);
  }
  closedir(dir);
}

const char kR2000Drawing[] = "../shared/corpus/dwg/libredwg_example_2000.dwg";

TEST(DrawingRun, InputAndOutputNamesMustDiffer)
{
  TempDir dir;
  const std::string content = dxfDrawing({}, kLine);
  dir.file("a.dxf", content);
  const RunResult run = runQx({"a.dxf", "A.DXF", "-F=DXF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 156) << run.out;  // -100
  EXPECT_TRUE(hasLine(run, "Input and Output Names must differ")) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/a.dxf"), content);
  std::vector<std::string> files;
  listFiles(dir.path, files);
  EXPECT_EQ(files.size(), 1u);
}

TEST(DrawingRun, SameFormatInAndOutIsRefused)
{
  TempDir dir;
  dir.file("plan.dxf", dxfDrawing({}, kLine));
  RunResult run = runQx({"plan.dxf", "out.svg", "-F=DXF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 22) << run.out;  // -1002
  EXPECT_TRUE(hasLine(run, "Input and Output Formats must differ")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.dxf"));

  run = runQx({std::string(QX_ROOT) + "/" + kR2000Drawing, "copy.dwg", "-F=DWG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 22) << run.out;
  EXPECT_TRUE(hasLine(run, "Input and Output Formats must differ")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/copy.dwg"));
}

TEST(DrawingRun, DwgBecomesDxfUnderTheOutputNameWithItsVersion)
{
  TempDir dir;
  mkdir((dir.path + "/res").c_str(), 0755);
  mkdir((dir.path + "/d.old").c_str(), 0755);
  mkdir((dir.path + "/given").c_str(), 0755);
  const std::string input = std::string(QX_ROOT) + "/" + kR2000Drawing;
  struct Case {
    std::string output, written;
  };
  // A dot in a directory does not start an extension; an output naming a directory (by its
  // trailing separator, or because it is one) takes the input's name inside it.
  for (const Case& c : {Case{"res/plan.svg", "res/plan.dxf"}, Case{"a.b.c", "a.b.dxf"}, Case{"noext", "noext.dxf"},
                        Case{".hidden", ".hidden.dxf"}, Case{"d.old/plan", "d.old/plan.dxf"},
                        Case{"d.old/", "d.old/libredwg_example_2000.dxf"},
                        Case{"given", "given/libredwg_example_2000.dxf"}}) {
    const RunResult run = runQx({input, c.output, "-F=DXF", "-Q"}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    const std::string written = dir.path + "/" + c.written;
    ASSERT_TRUE(exists(written)) << c.output << "\n" << run.out;
    const std::string dxf = readWholeFile(written);
    EXPECT_NE(dxf.find("$ACADVER\n  1\nAC1015\n"), std::string::npos) << c.written;
  }
  // The loaded drawing always has the extra layer, once (counted in the written LAYER table).
  const std::string dxf = readWholeFile(dir.path + "/res/plan.dxf");
  const size_t table = dxf.find("TABLE\n  2\nLAYER\n");
  ASSERT_NE(table, std::string::npos);
  const std::string layers = dxf.substr(table, dxf.find("ENDTAB", table) - table);
  size_t count = 0;
  for (size_t at = layers.find("\nbrvExtraLayerDoNotConvert\n"); at != std::string::npos;
       at = layers.find("\nbrvExtraLayerDoNotConvert\n", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
}

// The page of an output that names a directory is the input's name inside it, never a hidden
// "dir/.svg"; its log file lies beside it.
TEST(DrawingRun, OutputDirectoryTakesTheInputsName)
{
  TempDir dir;
  dir.file("plan.dxf", dxfDrawing({}, kLine));
  mkdir((dir.path + "/outdir").c_str(), 0755);
  for (const char* output : {"outdir/", "outdir"}) {
    const RunResult run = runQx({"plan.dxf", output, "-F=SVG", "-LOG"}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << output << "\n" << run.out;
    EXPECT_NE(readWholeFile(dir.path + "/outdir/plan.svg").find("</svg>"), std::string::npos) << output;
    EXPECT_TRUE(exists(dir.path + "/outdir/plan.log")) << output;
    EXPECT_FALSE(exists(dir.path + "/outdir/.svg")) << output;
    EXPECT_FALSE(exists(dir.path + "/.svg")) << output;
    unlink((dir.path + "/outdir/plan.svg").c_str());
  }
  // A directory that does not exist yet is refused as before, by its own check.
  const RunResult run = runQx({"plan.dxf", "nosuch/", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 99) << run.out;  // -669
}

// The "fileName" entries of a page's page list, each with its "pageName".
std::vector<std::pair<std::string, std::string>> pageList(const std::string& svg)
{
  std::vector<std::pair<std::string, std::string>> pages;
  const std::regex entry("\\{ \"fileName\":\"([^\"]*)\", \"pageName\":\"((?:[^\"\\\\]|\\\\.)*)\"\\}");
  for (std::sregex_iterator it(svg.begin(), svg.end(), entry), end; it != end; ++it)
    pages.emplace_back((*it)[1].str(), (*it)[2].str());
  return pages;
}

// Every page of several names the files that were written: a layout's page list entry is the
// file of that layout, its name part cleaned of quotes, angle brackets and dot runs.
TEST(DrawingRun, PageListsNameTheFilesWritten)
{
  TempDir dir;
  const std::string fixture = dir.path + "/sheets.dxf";
  const RunResult made = runEzdxf(
      "d = ezdxf.new('R2010')\n"
      "d.modelspace().add_line((0, 0), (10, 10))\n"
      "d.layouts.new('SheetX').add_line((0, 0), (5, 5))\n"
      "d.layouts.new('Plain').add_circle((1, 1), 1)\n"
      "d.saveas(sys.argv[1])",
      fixture);
  ASSERT_EQ(made.exitStatus, 0) << made.out;
  // A name ezdxf refuses to make but other programs write.
  std::string text = readWholeFile(fixture);
  for (size_t at = text.find("SheetX"); at != std::string::npos; at = text.find("SheetX", at))
    text.replace(at, 6, "Sheet \"A\" <1>..x");
  dir.file("sheets.dxf", text);

  struct Case {
    std::string input;
    std::vector<std::string> layoutFiles;
  };
  const std::string empty = std::string(QX_ROOT) + "/../shared/corpus/dwg/acadsharp_empty.dwg";
  for (const Case& c : {Case{fixture, {"out_Layout_Sheet _A_ _1___x.svg", "out_Layout_Plain.svg"}},
                        Case{empty, {"out_Layout_Layout1.svg", "out_Layout_Layout2.svg"}}}) {
    TempDir out;
    const RunResult run = runQx({c.input, "out.svg", "-F=SVG", "-ALL"}, out.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    std::vector<std::string> written;
    listFiles(out.path, written);
    int pages = 0;
    for (const std::string& path : written) {
      if (path.size() < 4 || path.compare(path.size() - 4, 4, ".svg") != 0)
        continue;
      ++pages;
      const std::string name = path.substr(out.path.size() + 1);
      const auto list = pageList(readWholeFile(path));
      // The page itself is in its list, and every layout the list names was written.
      EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.first == name; }))
          << c.input << ": " << name << " is not in its own page list";
      for (const auto& [file, page] : list)
        if (page != "ModelSpace")
          EXPECT_TRUE(exists(out.path + "/" + file)) << c.input << ": " << page << " -> " << file;
    }
    EXPECT_GE(pages, 2) << run.out;
    for (const std::string& file : c.layoutFiles)
      EXPECT_TRUE(exists(out.path + "/" + file)) << c.input << ": " << file << "\n" << run.out;
  }
}

TEST(DrawingRun, ExtraLayerIsAddedOnlyWhenMissing)
{
  TempDir dir;
  dir.file("has.dxf", dxfDrawing({}, kLine, "txt.shx", "brvExtraLayerDoNotConvert"));
  dir.file("lacks.dxf", dxfDrawing({}, kLine));
  // DXF in, DXF out is refused, so the check reads the pre-processed copy.
  for (const char* name : {"has", "lacks"}) {
    const RunResult run =
        runQx({std::string(name) + ".dxf", std::string(name) + "_out.dwg", "-F=DWG", "-savedxf"}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    const std::string saved = dir.path + "/" + name + "_out.dwgpostbind.dxf";
    ASSERT_TRUE(exists(saved)) << run.out;
    const RunResult check = runEzdxf(
        "d = ezdxf.readfile(sys.argv[1])\n"
        "print(sum(1 for l in d.layers if l.dxf.name.lower() == 'brvextralayerdonotconvert'))",
        saved);
    EXPECT_EQ(check.out, "1\n") << name << ": " << check.out;
  }
}

TEST(DrawingRun, PostbindSavesWriteTheWorkingDrawing)
{
  TempDir dir;
  dir.file("in.dxf", dxfDrawing({}, kLine));
  RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  ASSERT_TRUE(exists(dir.path + "/out.dwgpostbind.dxf")) << run.out;
  EXPECT_NE(readWholeFile(dir.path + "/out.dwgpostbind.dxf").find("$ACADVER\n  1\nAC1024\n"), std::string::npos);
  // The drawing itself is saved in its own version where the writer has it: R12 becomes 2000.
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");
  EXPECT_FALSE(exists(dir.path + "/out.dwgpostbind.dwg"));
}

// The postbind DWG is a 2010 file, which the paged container writes; the DWG copy wins over the
// DXF one.
TEST(DrawingRun, PagedPostbindDwgCopyWinsOverTheDxfOne)
{
  TempDir dir;
  dir.file("in.dxf", dxfDrawing({}, kLine));
  for (const std::vector<std::string>& flags : {std::vector<std::string>{"-savedwg"}, {"-savedxf", "-savedwg"}}) {
    std::vector<std::string> args = {"in.dxf", "both.dwg", "-F=DWG"};
    args.insert(args.end(), flags.begin(), flags.end());
    RunResult run = runQx(args, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    ASSERT_TRUE(exists(dir.path + "/both.dwgpostbind.dwg")) << run.out;
    EXPECT_EQ(readWholeFile(dir.path + "/both.dwgpostbind.dwg").substr(0, 6), "AC1024");
    EXPECT_EQ(readWholeFile(dir.path + "/both.dwg").substr(0, 6), "AC1015");
    EXPECT_FALSE(exists(dir.path + "/both.dwgpostbind.dxf"));
  }
}

// A DXF is saved as a DWG of the version it was loaded in: 2000 by the plain file writer, 2004
// and later by the paged one.
TEST(DrawingRun, DxfIsSavedAsDwgOfItsOwnVersion)
{
  TempDir dir;
  std::string r2000 = dxfDrawing({}, kLine);
  r2000.replace(r2000.find("AC1009"), 6, "AC1015");
  dir.file("r2000.dxf", r2000);
  RunResult run = runQx({"r2000.dxf", "out.dwg", "-F=DWG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");
  // Read back through the program: the line is there.
  run = runQx({"out.dwg", "back.dxf", "-F=DXF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  const RunResult check = runEzdxf(
      "import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\nprint(' '.join(e.dxftype() for e in d.modelspace()))", dir.path + "/back.dxf");
  EXPECT_EQ(check.out, "LINE\n") << check.out;
}

TEST(DrawingRun, PagedDxfOf2004IsSavedAsDwgOf2004)
{
  TempDir dir;
  std::string r2004 = dxfDrawing({}, kLine);
  r2004.replace(r2004.find("AC1009"), 6, "AC1018");
  dir.file("r2004.dxf", r2004);
  const RunResult run = runQx({"r2004.dxf", "out.dwg", "-F=DWG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1018");
}

// Writing replaces the target only once the file is complete: a write that fails leaves the
// earlier file as it was and no partial file beside it.
TEST(DrawingRun, AFailedDwgWriteLeavesTheEarlierFileAndNoPartialOne)
{
  TempDir dir;
  dir.file("in.dxf", dxfDrawing({}, kLine));
  dir.file("out.dwg", "earlier");
  // The pre-processed copy's name is taken by a directory: that copy is written beside it and
  // cannot take its place, and the run ends before the drawing itself is saved.
  mkdir((dir.path + "/out.dwgpostbind.dxf").c_str(), 0755);
  RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  struct stat st {};
  EXPECT_TRUE(stat((dir.path + "/out.dwgpostbind.dxf").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg"), "earlier");
  // A write that completes replaces the earlier file.
  run = runQx({"in.dxf", "out.dwg", "-F=DWG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");
  DIR* d = opendir(dir.path.c_str());
  ASSERT_TRUE(d);
  for (dirent* e = readdir(d); e; e = readdir(d))
    EXPECT_EQ(std::string(e->d_name).find(".part"), std::string::npos) << e->d_name;
  closedir(d);
}

// What the DWG writer leaves out of the file (here an entity of a class the DXF read could only
// keep as its groups) is reported to the trace log, in the saved DWG and in the post-bind copy.
TEST(DrawingRun, WhatTheDwgWriterLeavesOutReachesTheLog)
{
  TempDir dir;
  const Groups custom = {{0, "QX_CUSTOM_THING"}, {8, "0"}, {10, "1"}, {20, "2"}};
  dir.file("in.dxf", dxfDrawing({}, concat({kLine, custom})));
  const std::string log = dir.path + "/run.log";
  const RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-savedwg", "-LOG=" + log, "-VERBOSE"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");
  const std::string text = readWholeFile(log);
  static const std::regex kNotice(
      "Drawing writer: object [0-9A-F]+ \\(QX_CUSTOM_THING\\) is a proxy read from DXF, whose groups do not give its DWG data; it is left out of the file\n");
  const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), kNotice), std::sregex_iterator());
  EXPECT_EQ(count, 2) << text;
  // Without the verbose setting the console stays as it was.
  const RunResult quiet = runQx({"in.dxf", "quiet.dwg", "-F=DWG"}, dir.path);
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("QX_CUSTOM_THING"), std::string::npos) << quiet.out;
}

TEST(DrawingRun, UnavailableOutputsSayTheyAreMissing)
{
  TempDir dir;
  dir.file("plan.dxf", dxfDrawing({}, kLine));
  struct Case {
    std::string format, line;
    const char* file;
    int status;
  };
  for (const Case& c : {Case{"-F=DWF", "Unsupported Output Format: 1000", "out.dwf", 24},  // -1000
                        Case{"-F=BOGUS", "Unsupported Output Format: 0", "out.svg", 24}}) {
    const RunResult run = runQx({"plan.dxf", c.file, c.format}, dir.path);
    EXPECT_TRUE(hasLine(run, c.line)) << c.format << "\n" << run.out;
    EXPECT_FALSE(exists(dir.path + "/" + c.file)) << c.format;
    // A run that writes nothing ends with the result of the step that failed.
    EXPECT_EQ(run.exitStatus, c.status) << c.format << "\n" << run.out;
  }
}

TEST(DrawingRun, UnavailableInputKindsFailTheLoad)
{
  TempDir dir;
  struct Case {
    std::string input, line;
    int status;
  };
  // -1003: no step failed, but nothing was written; -1: the DGN import refused the file, or the
  // image could not be read; -2: the PDF import failed. (A DWF input that is no drawing: DwfRun.FailedImportIsReportedAndNotConverted.)
  for (const Case& c : {Case{"doc.pdf", "*** PDF Import Threw an Error", 254},
                        Case{"site.dgn", "Invalid file: site.dgn", 255},
                        Case{"scan.tiff", "Error loading or converting raster file: scan.tiff", 255}}) {
    dir.file(c.input, "not a drawing");
    const RunResult run = runQx({c.input, "out.svg", "-F=SVG"}, dir.path);
    EXPECT_EQ(run.exitStatus, c.status) << run.out;
    EXPECT_TRUE(hasLine(run, c.line)) << c.input << "\n" << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.svg")) << c.input;
  }
  // A PDF asked for as PDF is copied as it is.
  const std::string pdf = std::string("%PDF-1.4\n") + std::string(300, '\x01') + "\n%%EOF\n";
  dir.file("doc.pdf", pdf);
  const RunResult run = runQx({"doc.pdf", "copy.pdf", "-F=PDF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/copy.pdf"), pdf);
}

TEST(DrawingRun, PreprocessingReportsPolygonsTextOnlyBlocksAndFonts)
{
  TempDir dir;
  const Groups blocks = concat({block("TB", 0, concat({text(), {{0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                                                 {40, "1"}, {1, "v"}, {3, "p"}, {2, "TAG"}, {70, "0"}}})),
                                block("MIX", 0, concat({text(), kLine})), block("*U1", 1, text()),
                                block("EMPTY", 0, {})});
  dir.file("in.dxf", dxfDrawing(blocks, concat({kLine, kOpenPolyline}), "nofont.shx"));
  dir.file("closed.dxf", dxfDrawing({}, kLine));

  RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-CHECKCLOSED", "-TEXTONLY", "-LIST"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/out.dwg").substr(0, 6), "AC1015");
  EXPECT_TRUE(hasLine(run, "Some Polygons Are Not Closed")) << run.out;
  EXPECT_TRUE(hasLine(run, ">>> Text Only Block: TB <<<")) << run.out;
  EXPECT_TRUE(hasLine(run, ">>> Text Only Block: EMPTY <<<")) << run.out;
  EXPECT_EQ(run.out.find("Text Only Block: MIX"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Text Only Block: *U1"), std::string::npos) << run.out;

  const std::vector<std::string> lines = run.lines();
  const int start = lineIndex(lines, "Used Font Files");
  ASSERT_GE(start, 0) << run.out;
  const std::vector<std::string> expected = {"Used Font Files", "===============", "", "Font Name:        Standard",
                                             "Filename :        nofont.shx", "   *** MISSING ***   "};
  ASSERT_GE(lines.size(), size_t(start) + expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[size_t(start) + i], expected[i]) << i;

  run = runQx({"closed.dxf", "closed.dwg", "-F=DWG", "-CHECKCLOSED"}, dir.path);
  EXPECT_TRUE(hasLine(run, "All Polygons Are Closed")) << run.out;

  // With a log file the reports go there, the shutdown line stays on the terminal.
  run = runQx({"in.dxf", "logged.dwg", "-F=DWG", "-CHECKCLOSED", "-TEXTONLY", "-LOG="}, dir.path);
  const std::string log = readWholeFile(dir.path + "/logged.log");
  EXPECT_NE(log.find("Some Polygons Are Not Closed\n"), std::string::npos) << log;
  EXPECT_NE(log.find(">>> Text Only Block: TB <<<\n"), std::string::npos) << log;
  EXPECT_FALSE(hasLine(run, "Some Polygons Are Not Closed")) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "Elapsed Time: ")) << run.out;
}

TEST(DrawingRun, ErrorEscapingAStepEndsTheRunWithAFailureCode)
{
  TempDir dir;
  dir.file("in.dxf", dxfDrawing({}, kLine));
  // A directory where the pre-processed copy is to be written: the kit cannot create the file.
  mkdir((dir.path + "/out.dwgpostbind.dxf").c_str(), 0755);
  const RunResult run = runQx({"in.dxf", "out.dwg", "-F=DWG", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  EXPECT_TRUE(hasLineStartingWith(run, "Error in StartConversion")) << run.out;
}

TEST(DrawingRun, DamagedDrawingIsReportedAndLeftUntouched)
{
  TempDir dir;
  TempDir tmp;
  const std::string content = std::string("AC1027") + std::string(2000, '\0');
  dir.file("bad.dwg", content);
  for (const char* format : {"-F=SVG", "-F=DXF"}) {
    const RunResult run = runProcess({QX_BINARY, "bad.dwg", "out.svg", format}, {"TMPDIR=" + tmp.path}, dir.path);
    EXPECT_EQ(run.exitStatus, 12) << run.out;  // -1012
    EXPECT_TRUE(hasLine(run, "Error reading DWG file: bad.dwg")) << run.out;
    EXPECT_TRUE(hasLine(run, "Error reading input file. Check that it exists.: bad.dwg")) << run.out;
    EXPECT_EQ(readWholeFile(dir.path + "/bad.dwg"), content);
    std::vector<std::string> files, temporary;
    listFiles(dir.path, files);
    EXPECT_EQ(files, std::vector<std::string>{dir.path + "/bad.dwg"});
    listFiles(tmp.path, temporary);
    EXPECT_TRUE(temporary.empty()) << temporary.front();
    EXPECT_FALSE(exists(std::string(QX_ROOT) + "/temp.dwg"));
  }
}

// The unmapped-font report lies beside the program: a run started through a link in a private
// directory writes it there. A run whose fonts are all found leaves the one line of the empty
// report, also over the names an earlier run left; a missing SHX font is named.
TEST(DrawingRun, UnmappedFontReportNamesOnlyTheFontsOfThisRun)
{
  TempDir dir;
  const std::string program = dir.path + "/qx2023";
  ASSERT_EQ(symlink(QX_BINARY, program.c_str()), 0);
  const std::string report = dir.path + "/qx_unmapped_fonts.txt";
  const Groups styledText = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "hello"}, {7, "Standard"}};
  struct Case {
    const char* font;
    const char* expected;
  } cases[] = {{"LiberationSans-Regular.ttf", "No unmapped fonts in CAD file\n"}, {"nosuch.shx", "nosuch.shx\n"}};
  for (const Case& c : cases) {
    dir.file("qx_unmapped_fonts.txt", "Frutiger\n");
    dir.file("in.dxf", dxfDrawing({}, styledText, c.font));
    const RunResult run = runProcess({program, "in.dxf", "out.svg", "-F=SVG"}, {}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    EXPECT_TRUE(exists(dir.path + "/out.svg")) << run.out;
    EXPECT_EQ(readWholeFile(report), c.expected) << c.font << "\n" << run.out;
  }
}

}  // namespace
