// Runs of the program on DWF inputs: the import into the working drawing, the copies beside
// the input, a failed import.
#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "DwfFixtures.h"

namespace {

// The tests that use this fixture first copy it into their temporary directory, because the
// program writes its copies beside the input and would otherwise leave them in the source tree.
const std::string kTextDwf = std::string(QX_ROOT) + "/tests/kit_import_dwf/fixtures/text_v055.dwf";

// One XPS page, measured in 1/96 inch, so 960 by 480 is 10 by 5 inches. It holds one closed
// triangle and one text, so each check on the SVG can be traced to a single element.
const std::string kPage =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"960\" Height=\"480\">"
    "<Path Data=\"M 96,96 L 480,96 480,384 Z\" Stroke=\"#FF0000\" StrokeThickness=\"1\"/>"
    "<Glyphs OriginX=\"100\" OriginY=\"200\" FontRenderingEmSize=\"20\" UnicodeString=\"Room 12\" Fill=\"#000000\"/>"
    "</FixedPage>";

}  // namespace

// The DWG copies are 2010 files, which the paged container writes: one beside the input, and
// the pre-processing's own.
TEST(DwfRun, PagedDwgCopiesBesideTheInputAndAfterPreprocessing)
{
  TempDir dir;
  dir.file("plan.dwf", readWholeFile(kTextDwf));
  RunResult run = runQx({"plan.dwf", "out.dxf", "-F=DXF", "-savedwg"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // Both suffixes are appended to a whole file name, extension included: "plan.dwf" gives
  // "plan.dwf.dwg", and the output "out.dxf" gives "out.dxfpostbind.dwg" with no dot between.
  for (const char* copy : {"plan.dwf.dwg", "out.dxfpostbind.dwg"}) {
    ASSERT_TRUE(exists(dir.path + "/" + copy)) << copy << "\n" << run.out;
    // A DWG file starts with its six-character version tag, so the format is checked without
    // parsing the drawing.
    EXPECT_EQ(readWholeFile(dir.path + "/" + copy).substr(0, 6), "AC1024");
  }
  EXPECT_FALSE(exists(dir.path + "/plan.dwf.dxf"));
  EXPECT_TRUE(exists(dir.path + "/out.dxf"));
}

TEST(DwfRun, PackageBecomesDxfWithItsDxfCopyBesideTheInput)
{
  TempDir dir;
  dir.file("plan.dwf", readWholeFile(kTextDwf));
  RunResult run = runQx({"plan.dwf", "out.dxf", "-F=DXF", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(exists(dir.path + "/plan.dwf.dxf"));
  EXPECT_TRUE(exists(dir.path + "/out.dxf"));
  // The written drawing holds what the file drew, on its layers, read by an independent reader.
  const RunResult dxf = runEzdxf(
      "import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1]); m=d.modelspace()\n"
      "print('kinds', ' '.join(sorted(set(e.dxftype() for e in m))))\n"
      "print('layers', ' '.join(sorted(set(e.dxf.layer for e in m))))\n"
      "print('text', ' '.join(e.dxf.text for e in m.query('TEXT')))\n",
      dir.path + "/out.dxf");
  // The script prints sorted sets, so the whole line must match: one more entity kind or layer in
  // the drawing fails the test just as a missing one does.
  EXPECT_TRUE(hasLine(dxf, "kinds CIRCLE HATCH LWPOLYLINE TEXT")) << dxf.out;
  EXPECT_TRUE(hasLine(dxf, "layers 3 WALLS")) << dxf.out;
  EXPECT_TRUE(hasLine(dxf, "text Plan 1")) << dxf.out;

  // With both flags only the DWG copy; with the DXF flag alone the DXF copy.
  std::remove((dir.path + "/plan.dwf.dxf").c_str());
  run = runQx({"plan.dwf", "both.dxf", "-F=DXF", "-savedwg", "-savedxf"}, dir.path);
  // The copy of the first run was deleted above; otherwise this check would find that old file.
  EXPECT_FALSE(exists(dir.path + "/plan.dwf.dxf")) << run.out;
  run = runQx({"plan.dwf", "only.svg", "-F=SVG", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // The pattern spans three lines of the DXF header: the variable's name, its group code 1 padded
  // to three columns, and the value.
  EXPECT_NE(readWholeFile(dir.path + "/plan.dwf.dxf").find("$ACADVER\n  1\nAC1024\n"), std::string::npos);
  EXPECT_NE(readWholeFile(dir.path + "/plan.dwf.dxf").find("WALLS"), std::string::npos);
}

TEST(DwfRun, DwfxAndTreatAsDwfAreImported)
{
  TempDir dir;
  dir.file("sheet.dwfx", dwffix::dwfxOf(kPage));
  // The same package under an extension that does not tell its format, so this run depends on
  // -TA=DWF.
  dir.file("drawing.bin", dwffix::dwfxOf(kPage));
  RunResult run = runQx({"sheet.dwfx", "sheet.svg", "-F=SVG"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  const std::string svg = readWholeFile(dir.path + "/sheet.svg");
  EXPECT_NE(svg.find("Room 12"), std::string::npos);
  EXPECT_NE(svg.find("<path"), std::string::npos);

  run = runQx({"drawing.bin", "bin.svg", "-F=SVG", "-TA=DWF", "-savedxf"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_NE(readWholeFile(dir.path + "/bin.svg").find("Room 12"), std::string::npos);
  EXPECT_TRUE(exists(dir.path + "/drawing.bin.dxf")) << run.out;
}

TEST(DwfRun, FailedImportIsReportedAndNotConverted)
{
  TempDir dir;
  struct Case {
    const char* name;
    std::string content;
  };
  // The inputs break at different depths: no DWF header, a header followed by a cut-off archive, a
  // package whose relationships list no page, and a page with malformed XML. The space after \x04
  // also ends that escape, since a hex digit there would be read as part of it.
  const std::vector<Case> cases = {
      {"text.dwf", "this is no drawing"},
      {"broken.dwf", "(DWF V06.00)PK\x03\x04 truncated"},
      {"nopages.dwfx", dwffix::zipOf({{"_rels/.rels", "<Relationships/>"}})},
      {"badpage.dwfx", dwffix::dwfxOf("<FixedPage><Path")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.file(c.name, c.content);
    const RunResult run = runQx({c.name, "out.svg", "-F=SVG", "-savedwg"}, dir.path);
    // The shell sees only the low eight bits of the code: -1012 + 4 * 256 = 12.
    EXPECT_EQ(run.exitStatus, 12) << run.out;  // -1012: the drawing could not be read
    EXPECT_TRUE(hasLine(run, std::string("File Not Successfully Imported: ") + c.name)) << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.svg"));
    // The run is given -savedwg, so a missing copy shows that the failed import stopped before the
    // save.
    EXPECT_FALSE(exists(dir.path + "/" + c.name + ".dwg"));
  }
  // The log collects in the working directory shared by the four runs, and an entry from any of
  // them satisfies this search.
  EXPECT_NE(readWholeFile(dir.path + "/critical_errors.log").find("File Not Successfully Imported"), std::string::npos);
}
