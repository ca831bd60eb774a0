// Runs of qx2023 with -F=PDF: the PDF written, its pages and sizes, the road's messages and its
// exit codes.
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "PdfFixtures.h"
#include "ProcessRunner.h"

namespace {

// Has no trailing slash, so each corpus path in the tests begins with one.
const std::string kCorpus = std::string(QX_ROOT) + "/../shared/corpus";

using Groups = std::vector<std::pair<int, std::string>>;

// DXF group codes and values of one LINE from (0, 0, 0) to (100, 50, 0): 8 is the layer, 62 the
// colour index, 10 to 30 the start point and 11 to 31 the end point.
Groups line(const std::string& layer, int color)
{
  return {{0, "LINE"}, {8, layer}, {62, std::to_string(color)}, {10, "0"}, {20, "0"}, {30, "0"},
          {11, "100"}, {21, "50"}, {31, "0"}};
}

TEST(PdfRoad, ACorpusDrawingBecomesASoundPdfWithTheRunsMetadata)
{
  TempDir dir;
  for (const char* drawing : {"/dwg/acadsharp_sample_AC1032.dwg", "/dxf/ezdxf_text_fonts.dxf"}) {
    // Both drawings are written to the same output path, so the exit status has to be read
    // together with the checks on the file.
    const std::string out = dir.path + "/plan.pdf";
    const RunResult run = runQx({kCorpus + drawing, out, "-F=PDF"});
    EXPECT_EQ(run.exitStatus, 0) << drawing << "\n" << run.out;
    const PdfInfo info = pdfInfo(out);
    EXPECT_TRUE(qpdfChecks(out)) << drawing;
    EXPECT_EQ(info.pages, 1) << drawing;
    // The title is the output path exactly as given on the command line, not the name of the
    // drawing.
    EXPECT_EQ(info.title, out);
    EXPECT_EQ(info.author, "Quorvex 2023 V23.12.114");
    EXPECT_NE(info.creator.find("Brenvik Software"), std::string::npos);
    EXPECT_EQ(info.version, "1.5");
    EXPECT_TRUE(hasLineStartingWith(run, "Elapsed Time: ")) << drawing;
  }
}

TEST(PdfRoad, ThePageHasThePapersWidthAndHeight)
{
  struct Case {
    std::vector<std::string> options;
    // Expected size in points. A3 landscape: 420 / 25.4 * 72 = 1190.55 and 297 / 25.4 * 72 =
    // 841.89. US size A is 11 x 8.5 inches, which gives 792 x 612.
    double width, height;
  };
  // A3 landscape is 420 x 297 mm exactly (a whole-point cut would make it 419.8 x 296.7), the
  // width and the height are not swapped, and without a paper the size settings hold.
  const Case cases[] = {
      {{"-A3", "-LANDSCAPE"}, 1190.55, 841.89},
      {{"-A4", "-PORTRAIT"}, 595.28, 841.89},
      {{"-US=A", "-LANDSCAPE"}, 792, 612},
      {{}, 2500, 2500},
      {{"-RWD=800", "-RHT=300"}, 800, 300},
  };
  TempDir dir;
  const std::string input = dir.file("in.dxf", dxfDrawing({}, line("0", 7)));
  for (const Case& c : cases) {
    const std::string out = dir.path + "/page.pdf";
    std::vector<std::string> args = {input, out, "-F=PDF"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = runQx(args);
    ASSERT_EQ(run.exitStatus, 0) << run.out;
    const PdfInfo info = pdfInfo(out);
    // Has to stop the test here, because the lines below read the first size and an unreadable
    // file has none.
    ASSERT_EQ(info.sizes.size(), 1u);
    // The tolerance of 0.01 leaves room for the rounding in pdfinfo's figures but still rejects a
    // side cut to whole points, such as 1190 for 1190.55.
    EXPECT_NEAR(info.sizes[0].width, c.width, 0.01) << c.options.size();
    EXPECT_NEAR(info.sizes[0].height, c.height, 0.01) << c.options.size();
  }
}

TEST(PdfRoad, AFailedExportEndsTheRunWithAFailure)
{
  TempDir dir;
  const std::string input = dir.file("in.dxf", dxfDrawing({}, line("0", 7)));
  const std::string out = dir.path + "/huge.pdf";
  // The input is the same kind of drawing that prints well above; only the page width of 100000
  // points makes the export fail.
  const RunResult run = runQx({input, out, "-F=PDF", "-RWD=100000", "-RHT=100"});
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  EXPECT_NE(run.out.find("PDFPrinter error returned : 0x6. "), std::string::npos) << run.out;
  // A failed export leaves no output file behind, and the closing time line is not printed either.
  EXPECT_FALSE(exists(out));
  EXPECT_FALSE(hasLineStartingWith(run, "Elapsed Time: "));
}

TEST(PdfRoad, DwfAndDgnInputsArePrintedThroughTheirImporters)
{
  TempDir dir;
  for (const char* drawing : {"/dwf/ezdxf_underlay.dwf", "/dgn/ezdxf_underlay.dgn"}) {
    const std::string out = dir.path + "/plan.pdf";
    const RunResult run = runQx({kCorpus + drawing, out, "-F=PDF"});
    EXPECT_EQ(run.exitStatus, 0) << drawing << "\n" << run.out;
    EXPECT_TRUE(qpdfChecks(out)) << drawing;
    EXPECT_EQ(pdfInfo(out).pages, 1) << drawing;
    // A blank page would also pass the checks above, so the page is rendered and its dark pixels
    // are counted. A low resolution is enough for that.
    const PagePixels page = renderPage(out, 1, 30);
    // White sums to 765 and stays out, as does a light grey of 210 (630). Pure yellow sums to 510
    // and counts as ink.
    const int ink = page.count([](unsigned char r, unsigned char g, unsigned char b) { return r + g + b < 600; });
    // A rendering that fails has no pixels and counts 0, so it fails here as well.
    EXPECT_GT(ink, 500) << drawing << ": the page shows next to nothing";
  }
}

TEST(PdfRoad, DwfAndDgnInputsThatAreNoDrawingsFail)
{
  struct Case {
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {"plan.dwf", "File Not Successfully Imported: "},
      {"plan.dgn", "Invalid file: "},
      {"plan.pcf", "Invalid file: "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Each file has the same content, so the different messages come from the file extension
    // alone.
    const std::string input = dir.file(c.input, "(W2D V06.00)");
    const RunResult run = runQx({input, dir.path + "/out.pdf", "-F=PDF"});
    EXPECT_EQ(run.exitStatus, 255) << c.input << "\n" << run.out;
    EXPECT_TRUE(hasLine(run, c.message + input)) << c.input << "\n" << run.out;
    EXPECT_FALSE(exists(dir.path + "/out.pdf"));
  }
}

TEST(PdfRoad, ADgnInputInAnotherDirectoryLeavesTheWorkingDirectoryAlone)
{
  // The importer is told the input's directory; the working directory stays, so the output
  // and the critical-errors log of a failed import land there, not beside the input.
  TempDir work, inputs;
  const std::string input = inputs.file("site.pcf", "not a dgn file");
  // The second argument is the directory the program runs in, and the relative output name is
  // resolved against it.
  RunResult run = runQx({input, "out.pdf", "-F=PDF"}, work.path);
  EXPECT_EQ(run.exitStatus, 255) << run.out;
  EXPECT_TRUE(hasLine(run, "Output PDF File: out.pdf")) << run.out;
  EXPECT_FALSE(exists(inputs.path + "/critical_errors.log"));
  EXPECT_TRUE(exists(work.path + "/critical_errors.log"));
  EXPECT_FALSE(exists(inputs.path + "/out.pdf"));

  const std::string drawing = inputs.path + "/plan.dgn";
  // The drawing is copied so that input and working directory are both private to this test and a
  // misplaced output would show up in the former.
  ASSERT_EQ(system(("cp '" + kCorpus + "/dgn/ezdxf_underlay.dgn' '" + drawing + "'").c_str()), 0);
  run = runQx({drawing, "out.pdf", "-F=PDF"}, work.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(exists(work.path + "/out.pdf"));
  EXPECT_FALSE(exists(inputs.path + "/out.pdf"));
}

TEST(PdfRoad, LayoutChoicesAndTheirMessages)
{
  TempDir dir;
  const std::string drawing = kCorpus + "/dwg/libredwg_example_2018.dwg";
  const std::string out = dir.path + "/layouts.pdf";
  // An unknown layout name is not an error: the run reports it, prints the active layout as one
  // page and still exits with 0.
  RunResult run = runQx({drawing, out, "-F=PDF", "-LAY=No Such Layout"});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(hasLine(run, "Layout listed does not exist, using Active Layout instead")) << run.out;
  EXPECT_EQ(pdfInfo(out).pages, 1);

  run = runQx({drawing, out, "-F=PDF", "-LAY=model"});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // The message repeats the name as typed, here in lower case.
  EXPECT_TRUE(hasLine(run, "Convert Layout: model")) << run.out;

  run = runQx({drawing, out, "-F=PDF", "-ALL"});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // Only a lower bound is checked, so the test does not depend on how many layouts of this drawing
  // have content.
  EXPECT_GE(pdfInfo(out).pages, 1);
  EXPECT_TRUE(qpdfChecks(out));
}

TEST(PdfRoad, LayersSwitchedOffAreNotPrinted)
{
  TempDir dir;
  const std::string input =
      dir.file("layers.dxf", dxfDrawing({}, [] {
                 // Both lines share the same end points, one in colour 5 (blue) on layer 0 and one
                 // in colour 1 (red) on layer RED. With RED off, a line is still left to print.
                 Groups g = line("0", 5);
                 const Groups red = line("RED", 1);
                 g.insert(g.end(), red.begin(), red.end());
                 return g;
               }(), "txt.shx", "RED"));
  auto redPixels = [](const PagePixels& p) {
    // Pure red (255, 0, 0) passes; white fails on green and blue, and blue fails on red.
    return p.count([](unsigned char r, unsigned char g, unsigned char b) { return r > 200 && g < 80 && b < 80; });
  };
  const std::string out = dir.path + "/layers.pdf";
  ASSERT_EQ(runQx({input, out, "-F=PDF", "-RWD=400", "-RHT=400"}).exitStatus, 0);
  // This first run is the control: without it, a rendering that failed would also give the zero
  // expected below.
  EXPECT_GT(redPixels(renderPage(out, 1, 72)), 20);
  // The layer is called RED but is given as red, so the option must match names without regard to
  // case.
  const RunResult run = runQx({input, out, "-F=PDF", "-RWD=400", "-RHT=400", "-LOFF=red"});
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(redPixels(renderPage(out, 1, 72)), 0);
}

TEST(PdfRoad, TheDrawingsTrueTypeTextsAreSearchable)
{
  TempDir dir;
  const std::string out = dir.path + "/fonts.pdf";
  const RunResult run = runQx({kCorpus + "/dxf/ezdxf_text_fonts.dxf", out, "-F=PDF"});
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  const std::string text = pdfText(out);
  // pdftotext finds the word only if the PDF holds it as text; letters drawn as outlines would
  // give nothing.
  EXPECT_NE(text.find("Arial"), std::string::npos) << text;
}

}  // namespace
