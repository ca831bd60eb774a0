// PDF documents as the program's input: every page imported, the page the job asks for shown,
// the saved copy of the EFR setting, and a failed import as the run's failure.
#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "PdfFixtures.h"

namespace {

// QX_ROOT is joined to the text by the preprocessor, so it has to be a string literal. The path
// built from it does not depend on the temporary directory each run is given.
const std::string kTwoPages = QX_ROOT "/../shared/corpus/pdf/cairo_two_pages_mixed.pdf";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(PdfInputRun, EveryPageIsImportedIntoALayoutOfItsOwn)
{
  TempDir dir;
  // The output is named in full here, while other tests give bare names and look for the result
  // under dir.path.
  const RunResult run = runQx({kTwoPages, dir.path + "/out.dxf", "-F=DXF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(hasLine(run, "PDF Importing Page #1 of 2")) << run.out;
  EXPECT_TRUE(hasLine(run, "PDF Importing Page #2 of 2")) << run.out;
  // The assertion after this read ends the test early, so the DXF reader is not started on a
  // missing or empty file.
  const std::string dxf = readWholeFile(dir.path + "/out.dxf");
  ASSERT_FALSE(dxf.empty()) << run.out;
  // An independent reader finds both pages with their content.
  const RunResult layouts = runEzdxf(
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for name in ('Page 1', 'Page 2'):\n"
      "    texts = [e.dxf.text for e in doc.layouts.get(name) if e.dxftype() == 'TEXT']\n"
      "    print(name, len(texts) > 0, 'PAGE ' + name[-1] in ' '.join(texts))\n",
      dir.path + "/out.dxf");
  // The script prints the layout's name, whether it holds any TEXT entity, and whether the joined
  // texts contain "PAGE " plus the last character of the name. For 'Page 1' that is "PAGE 1", so a
  // page imported into the wrong layout prints False in the last place.
  EXPECT_TRUE(hasLine(layouts, "Page 1 True True")) << layouts.out;
  EXPECT_TRUE(hasLine(layouts, "Page 2 True True")) << layouts.out;
}

TEST(PdfInputRun, ADocumentWithoutPagesGoesOnWithAnEmptyDrawing)
{
  TempDir dir;
  dir.file("none.pdf", pdfDocument({}));
  const RunResult run = runQx({"none.pdf", "out.svg", "-F=SVG"}, dir.path);
  EXPECT_FALSE(hasLineStartingWith(run, "PDF Importing Page")) << run.out;
  EXPECT_FALSE(hasLineStartingWith(run, "*** PDF Import")) << run.out;
  EXPECT_TRUE(hasLine(run, "No output file was written")) << run.out;
  // The shell sees only the low eight bits of the status: -1003 + 1024 = 21.
  EXPECT_EQ(run.exitStatus, 21) << run.out;  // -1003: the import did not fail, the drawing is empty
}

TEST(PdfInputRun, ThePreprocessedImportIsSavedBesideTheOutputOnRequest)
{
  TempDir dir;
  const RunResult run = runQx({kTwoPages, dir.path + "/out.svg", "-F=SVG", "-SAVEDXF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(exists(dir.path + "/out.svg")) << run.out;
  const RunResult saved = runEzdxf("import ezdxf, sys\n"
                                   "doc = ezdxf.readfile(sys.argv[1])\n"
                                   "print(sorted(l.name for l in doc.layouts))\n",
                                   dir.path + "/out.svgpostbind.dxf");
  // The copy's name is the whole output name with "postbind.dxf" appended, extension included:
  // out.svg gives out.svgpostbind.dxf. Both pages are in it although an SVG was asked for.
  EXPECT_TRUE(hasLine(saved, "['Model', 'Page 1', 'Page 2']")) << saved.out;
}

TEST(PdfInputRun, ThePageNumberChoosesTheShownPage)
{
  TempDir dir;
  struct Case {
    std::string option, shown;
  };
  // Outside 1 to the page count the first page is shown.
  for (const Case& c : {Case{"-PAGENUMBER=2", "PAGE 2"}, Case{"-PAGENUMBER=9", "PAGE 1"}, Case{"-PAGENUMBER=0", "PAGE 1"},
                        Case{"-F=SVG", "PAGE 1"}}) {
    const std::string svg = dir.path + "/page.svg";
    // The cases share one output name, so the previous page is deleted first. Otherwise a run that
    // wrote nothing could pass on the picture of the case before it.
    std::remove(svg.c_str());
    const RunResult run = runQx({kTwoPages, svg, "-F=SVG", c.option}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << c.option << "\n" << run.out;
    const std::string text = readWholeFile(svg);
    // The ">" ties the match to the start of an element's text. The last case only repeats -F=SVG,
    // which stands for a job that names no page.
    EXPECT_TRUE(contains(text, ">" + c.shown)) << c.option;
    const std::string other = c.shown == "PAGE 1" ? "PAGE 2" : "PAGE 1";
    // Finding the right page is not enough: a run that drew both pages into one picture would pass
    // the check above and fail here.
    EXPECT_FALSE(contains(text, ">" + other)) << c.option;
  }
}

// The copy is a 2010 DWG, which the paged container writes.
TEST(PdfInputRun, PagedTheEfrSettingSavesTheImportInsteadOfConverting)
{
  TempDir dir;
  dir.file("doc.pdf", pdfPage("0 0 m 100 100 l S"));
  const RunResult run = runQx({"doc.pdf", "out.dxf", "-F=DXF", "-EFR"}, dir.path);
  EXPECT_TRUE(hasLine(run, "PDF Importing Page #1 of 1")) << run.out;
  EXPECT_FALSE(exists(dir.path + "/out.dxf")) << run.out;
  // The import is saved beside the input instead, and the run ends in -1 as it converted nothing.
  ASSERT_TRUE(exists(dir.path + "/doc.pdf.dwg")) << run.out;
  // A DWG file begins with six characters naming its format, and AC1024 is that of AutoCAD 2010.
  EXPECT_EQ(readWholeFile(dir.path + "/doc.pdf.dwg").substr(0, 6), "AC1024");
  // -1 reaches the shell as 256 - 1 = 255.
  EXPECT_EQ(run.exitStatus, 255) << run.out;
}

TEST(PdfInputRun, AFailedImportFailsTheRun)
{
  TempDir dir;
  struct Case {
    std::string name, content, message;
  };
  // The first file has a PDF header but no objects, the second not a single byte. Both have to end
  // in the same message and status, unlike the well-formed document without pages, which is no
  // import failure.
  for (const Case& c : {Case{"junk.pdf", "%PDF-1.4\nno objects here\n", "*** PDF Import Fail - Unspecified"},
                        Case{"empty.pdf", "", "*** PDF Import Fail - Unspecified"}}) {
    dir.file(c.name, c.content);
    const RunResult run = runQx({c.name, "out.svg", "-F=SVG"}, dir.path);
    // 256 - 2 = 254, which keeps a failed import apart from the empty drawing's 21 and the EFR
    // setting's 255.
    EXPECT_EQ(run.exitStatus, 254) << c.name << "\n" << run.out;  // -2
    EXPECT_TRUE(hasLine(run, c.message)) << c.name << "\n" << run.out;
    EXPECT_TRUE(hasLine(run, "*** PDF Import Threw an Error")) << c.name << "\n" << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.svg")) << c.name;
    EXPECT_TRUE(contains(readWholeFile(dir.path + "/critical_errors.log"), "File Not Successfully Imported"))
        << c.name;
  }
}

TEST(PdfInputRun, APdfAskedForAsPdfIsCopiedByteForByte)
{
  TempDir dir;
  const RunResult run = runQx({kTwoPages, dir.path + "/copy.pdf", "-F=PDF"}, dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(readWholeFile(dir.path + "/copy.pdf"), readWholeFile(kTwoPages));
  // No page is announced, so the copy is made without importing the document. An import followed
  // by an export would be unlikely to give back the same bytes.
  EXPECT_FALSE(hasLineStartingWith(run, "PDF Importing Page")) << run.out;
}
