// The kit's PDF export and the export driver in process: pages, sizes, metadata, colour
// policies, plot styles, text, transparency and what a failed export leaves behind.
#include <dirent.h>

#include <fstream>

#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "OdDbModel.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdPdfExport.h"
#include "PdfExportDriver.h"
#include "PdfFixtures.h"
#include "ProcessRunner.h"
#include "VecDump.h"

namespace {

// The result is sorted because readdir gives no fixed order, so a caller can compare it with a
// literal list. A directory that cannot be opened yields an empty list, which makes a comparison
// with expected names fail instead of passing unnoticed.
std::vector<std::string> directoryEntries(const std::string& path)
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Callers change single settings on the returned object afterwards. An empty layouts argument
// leaves the layout list empty, a case with a meaning of its own for the exporter.
PDFExportParams paramsFor(OdDbDatabase* db, const std::string& output, std::vector<std::string> layouts)
{
  PDFExportParams params;
  params.setDatabase(db);
  params.setOutputPath(OdString::fromUtf8(output));
  params.setExportFlags(PDFExportParams::kZoomToExtentsMode);
  params.setSearchableTextType(PDFExportParams::kSearchableTrueType);
  for (const std::string& name : layouts)
    params.layouts().push_back(OdString::fromUtf8(name));
  return params;
}

// Sheet1 is listed twice and Model stands between, so the test would notice pages that were
// merged, sorted or put in drawing order.
TEST(PdfExporter, OnePagePerLayoutInListOrderEachWithItsSize)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  addLine(db.get(), OdDbObjectId(), 0, 0, 10, 10);
  addPaperLayout(db.get(), "Sheet1", true, 420, 297);
  const std::string out = dir.path + "/pages.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {"Sheet1", "Model", "Sheet1"});
  // The first page has its own size; the others take their layout's paper (the model layout
  // has none: A4 landscape).
  PDFPageParams letter;
  letter.paperWidth = pdfPointsToMillimetres(612);
  letter.paperHeight = pdfPointsToMillimetres(792);
  // One entry for three layouts: the list may be shorter than the layout list, and the pages
  // beyond its end fall back to a default size.
  params.pageParams() = {letter};
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);

  const PdfInfo info = pdfInfo(out);
  ASSERT_EQ(info.pages, 3);
  ASSERT_EQ(info.sizes.size(), 3u);
  // 612 and 792 go from points to millimetres and back inside the export, so the comparison allows
  // only the last few bits of rounding.
  EXPECT_DOUBLE_EQ(info.sizes[0].width, 612);
  EXPECT_DOUBLE_EQ(info.sizes[0].height, 792);
  EXPECT_NEAR(info.sizes[1].width, 841.89, 0.01);
  EXPECT_NEAR(info.sizes[1].height, 595.28, 0.01);
  // Sheet1 is 420 x 297 mm: 420 / 25.4 * 72 = 1190.55 points and 297 / 25.4 * 72 = 841.89.
  EXPECT_NEAR(info.sizes[2].width, 1190.55, 0.01);
  EXPECT_NEAR(info.sizes[2].height, 841.89, 0.01);
  EXPECT_EQ(info.version, "1.5");
  EXPECT_TRUE(qpdfChecks(out));
}

TEST(PdfExporter, TheDocumentCarriesItsTitleAuthorAndCreator)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  const std::string out = dir.path + "/info.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {"Model"});
  params.setTitle(OdString::fromUtf8(out));
  params.setAuthor(OdString(L"Quorvex 2023 V1"));
  // The creator holds a character outside ASCII and an ampersand, to show that neither is lost or
  // escaped on the way into the file and back.
  params.setCreator(OdString(L"Pl\u00e4ne & Co"));
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  const PdfInfo info = pdfInfo(out);
  EXPECT_EQ(info.title, out);
  EXPECT_EQ(info.author, "Quorvex 2023 V1");
  // U+00E4 is the two bytes C3 A4 in UTF-8. The hex escape ends by itself before the n, which is
  // no hex digit; a following letter from a to f would be swallowed by it.
  EXPECT_EQ(info.creator, "Pl\xC3\xA4ne & Co");
}

// In the first case the missing layout comes second, after one that exists, so a failure part of
// the way through the list must also leave the old file alone. In the second case 6000 mm come to
// about 17008 points.
TEST(PdfExporter, AFailedExportKeepsThePreviousFileAndLeavesNothingElse)
{
  struct Case {
    const char* name;
    std::vector<std::string> layouts;
    double pageWidth;
    std::uint32_t result;
  };
  const Case cases[] = {
      {"layout missing", {"Model", "Nowhere"}, 0, exLayoutNotFound},
      {"page wider than a PDF page may be", {"Model"}, 6000, exInvalidPageSize},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the listing below from seeing what another case wrote.
    TempDir dir;
    const std::string out = dir.file("plan.pdf", "the previous PDF");
    OdDbDatabasePtr db = newDrawing();
    PDFExportParams params = paramsFor(db.get(), out, c.layouts);
    PDFPageParams page;
    page.paperWidth = c.pageWidth;
    page.paperHeight = 100;
    // The first case gets two pages with a width of 0, and the missing layout is still the result
    // it has to report.
    params.pageParams().assign(c.layouts.size(), page);
    EXPECT_EQ(OdPdfExport().exportPdf(params), c.result) << c.name;
    EXPECT_EQ(readWholeFile(out), "the previous PDF") << c.name;
    // Comparing the whole listing also catches a temporary file left beside the target, which the
    // check of the content would miss.
    EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"plan.pdf"}) << c.name;
  }
  // A directory that cannot take the file.
  OdDbDatabasePtr db = newDrawing();
  PDFExportParams params = paramsFor(db.get(), "/nonexistent-dir/plan.pdf", {"Model"});
  EXPECT_EQ(OdPdfExport().exportPdf(params), exCannotCreateFile);
}

TEST(PdfExporter, EveryResultHasItsOwnText)
{
  const OdPdfExport exporter;
  std::vector<std::string> texts;
  // The loop counts through the codes as plain numbers, so it relies on them running from exOk to
  // exDrawingFailed. A code added after exDrawingFailed is tested only once this bound is moved.
  for (std::uint32_t code = exOk; code <= exDrawingFailed; ++code) {
    const std::string text = exporter.exportErrorMessage(code).toUtf8();
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << text;
    texts.push_back(text);
  }
  EXPECT_EQ(exporter.exportErrorMessage(0x777).toUtf8(), "Unknown error");
}

TEST(PdfExporter, WithoutALayoutListTheActiveLayoutIsPrinted)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  const std::string out = dir.path + "/active.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {});
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  // A new drawing has both Model and Layout1, so a single page shows that an empty list does not
  // mean all layouts.
  EXPECT_EQ(pdfInfo(out).pages, 1);
}

// The limits leave room for smoothed edges: (255, 0, 0) counts as red, while the same red mixed
// half with white, (255, 128, 128), does not.
bool isRed(unsigned char r, unsigned char g, unsigned char b) { return r > 200 && g < 80 && b < 80; }
bool isInk(unsigned char r, unsigned char g, unsigned char b) { return r < 250 || g < 250 || b < 250; }
bool isColoured(unsigned char r, unsigned char g, unsigned char b)
{
  // The spread between the channels tells colour from grey: (128, 128, 128) gives 0, and (255,
  // 128, 128) gives 127 and counts as coloured although isRed rejects it. The subtraction is done
  // in int, so it cannot wrap.
  return std::max({r, g, b}) - std::min({r, g, b}) > 10;
}
bool isDark(unsigned char r, unsigned char g, unsigned char b) { return r < 60 && g < 60 && b < 60; }

// A red line, drawn through the export driver with the options given.
PagePixels redLinePage(const std::function<void(CPdfExportOptions&)>& choose, std::string* console = nullptr)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  // Two strokes at right angles from the origin, both in colour 1, give the drawing an extent of
  // 100 in each direction.
  addLine(db.get(), OdDbObjectId(), 0, 0, 100, 0, 1);
  addLine(db.get(), OdDbObjectId(), 0, 0, 0, 100, 1);
  CPdfExportOptions options;
  options.SetOutputFile(OdString::fromUtf8(dir.path + "/line.pdf"));
  options.SetPaperWidth(200);
  options.SetPaperHeight(200);
  // The callback runs after the output file and paper size are set, so a test can override these
  // too.
  choose(options);
  testing::internal::CaptureStdout();
  const int result = ExportPdf(options, db.get());
  const std::string out = testing::internal::GetCapturedStdout();
  if (console)
    *console = out;
  // EXPECT is needed here because ASSERT returns without a value and does not compile in a
  // function that returns one. The driver's captured messages are added to explain a failure.
  EXPECT_EQ(result, 1) << out;
  return renderPage(dir.path + "/line.pdf", 1, 72);
}

TEST(PdfColours, MonochromeMakesEveryStrokeBlackAndGreyscaleGrey)
{
  const PagePixels colour = redLinePage([](CPdfExportOptions&) {});
  // This run without options proves that the strokes arrive red; without it the zero counts below
  // would say little.
  EXPECT_GT(colour.count(isRed), 50);
  // SetColor comes after SetMonochrome on purpose: the page must still be black.
  const PagePixels mono = redLinePage([](CPdfExportOptions& o) { o.SetMonochrome(1); o.SetColor(); });
  EXPECT_GT(mono.count(isDark), 50);
  EXPECT_EQ(mono.count(isColoured), 0);
  const PagePixels grey = redLinePage([](CPdfExportOptions& o) { o.SetGreyscale(1); });
  // A blank page would satisfy both zero counts that follow, so some ink is required first.
  EXPECT_GT(grey.count(isInk), 50);
  EXPECT_EQ(grey.count(isColoured), 0);
  // Grey must not mean black: with the usual luma weights pure red becomes about 76, above the
  // limit of 60 in isDark.
  EXPECT_EQ(grey.count(isDark), 0);
}

TEST(PdfColours, ACtbFileWithAColourModeSaysSoAndTheColourModeStillApplies)
{
  TempDir dir;
  std::string console;
  // The driver lists the tables of the working directory; the test runs in the project root.
  const PagePixels page = redLinePage(
      [](CPdfExportOptions& o) {
        o.SetMonochrome(1);
        o.SetCTBFile(OdString(L"no-such-table.ctb"));
      },
      &console);
  EXPECT_NE(console.find("Using a CTB file and a color mode is mutually exclusive, ignoring color mode"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("Using CTB File: no-such-table.ctb"), std::string::npos) << console;
  EXPECT_NE(console.find("Adding CTB File \"no-such-table.ctb\" to Layout \"Layout1\"\n"
                         "Error Setting Current Style Sheet: "),
            std::string::npos)
      << console;
  // The table is tried on the Model layout as well, so the error reported for Layout1 does not end
  // the work on the others.
  EXPECT_NE(console.find("Adding CTB File \"no-such-table.ctb\" to Layout \"Model\""), std::string::npos);
  EXPECT_EQ(page.count(isColoured), 0);
}

TEST(PdfColours, APlotStyleTableOfTheLayoutChangesItsColours)
{
  // The corpus table maps colour 1 to a colour of its own; drawn through it, the red line is
  // no longer pure red.
  TempDir dir;
  const std::string table = std::string(QX_ROOT) + "/../shared/corpus/ctb/ezdxf_ctbtest.ctb";
  OdDbDatabasePtr db = newDrawing();
  addLine(db.get(), OdDbObjectId(), 0, 0, 100, 0, 1);
  odDbOpen<OdDbLayout>(db->findLayoutNamed(OdString(L"Model")), OdDb::kForWrite)
      ->setCurrentStyleSheet(OdString::fromUtf8(table));
  const std::string out = dir.path + "/styled.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {"Model"});
  params.setPlotStyleDirectories(OdString::fromUtf8(dir.path));
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  // The page has to be read into memory now, because the second export writes to the same path.
  const PagePixels styled = renderPage(out, 1, 72);
  params.setPlotStyleDirectories(OdString());
  // The style sheet is stored in the drawing and not in the parameters, so it must be cleared
  // there for the second export to be plain.
  odDbOpen<OdDbLayout>(db->findLayoutNamed(OdString(L"Model")), OdDb::kForWrite)->setCurrentStyleSheet(OdString());
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  const PagePixels plain = renderPage(out, 1, 72);
  EXPECT_GT(plain.count(isRed), 20);
  // The whole pixel buffers are compared, which shows that the table had an effect but not which
  // colour it gave. The check for red above makes sure that the plain page is not simply empty.
  EXPECT_NE(styled.rgb, plain.rgb);
}

TEST(PdfText, TrueTypeTextIsRealTextAndShapeTextIsDrawn)
{
  TempDir dir;
  // These are DXF group codes with their values: 0 is the entity type, 8 the layer, 10, 20 and 30
  // the insertion point, 40 the text height and 1 the string.
  const std::vector<std::pair<int, std::string>> texts = {
      {0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "5"}, {1, "Searchable Plan 42"}};
  const std::string fonts = std::string(QX_ROOT) + "/../shared/corpus/fonts";
  OdDbDatabasePtr ttf = vecdumpReadDxfText(dxfDrawing({}, texts, "LiberationSans-Regular.ttf"), OdString::fromUtf8(fonts));
  const std::string out = dir.path + "/text.pdf";
  PDFExportParams params = paramsFor(ttf.get(), out, {"Model"});
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  EXPECT_NE(pdfText(out).find("Searchable Plan 42"), std::string::npos);
  // A search is used instead of an exact match because an embedded subset carries a prefix before
  // its font name.
  EXPECT_NE(shellOutput("pdffonts '" + out + "'").find("LiberationSans"), std::string::npos);
  // Asked for outlines, the same text is drawn but not found.
  params.setSearchableTextType(0);
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  EXPECT_EQ(pdfText(out).find("Searchable"), std::string::npos);
  // Text that was dropped altogether would also be missing from the search, so dark pixels must
  // show that it was drawn.
  EXPECT_GT(renderPage(out, 1, 72).count(isDark), 20);
}

// The layer is left switched on, so whatever keeps it off a plot comes from its plottable flag or
// its name.
OdDbObjectId addLayer(OdDbDatabase* db, const char* name, bool plottable)
{
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setNameA(name);
  layer->setIsPlottable(plottable);
  return odDbOpen<OdDbSymbolTable>(db->getLayerTableId(), OdDb::kForWrite)->add(layer.get());
}

// Two reasons to leave a layer out are covered: one is marked as not plottable, the other is
// plottable but named DEFPOINTS. The red lines on them lie far away, so measuring them would
// stretch the extents to about 5100 units and shrink the blue line to some 2 percent of the width.
TEST(PdfLayers, LayersThatAPlotLeavesOutAreNeitherDrawnNorMeasured)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  addLine(db.get(), OdDbObjectId(), 0, 0, 100, 0, 5);
  const OdDbObjectId lines[] = {addLayer(db.get(), "NOPLOT", false), addLayer(db.get(), "DEFPOINTS", true)};
  for (OdDbObjectId layerId : lines) {
    OdSmartPtr<OdDbLine> far = OdDbLine::createObject();
    far->setDatabaseDefaults(db.get());
    // The layer and colour are set after setDatabaseDefaults, which would otherwise replace them
    // with the drawing's current ones.
    far->setLayer(layerId);
    far->setColorIndex(1);
    far->setStartPoint(OdGePoint3d(5000, 5000, 0));
    far->setEndPoint(OdGePoint3d(5100, 5000, 0));
    odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(far.get());
  }
  const std::string out = dir.path + "/plot.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {"Model"});
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  const PagePixels page = renderPage(out, 1, 36);
  EXPECT_EQ(page.count(isRed), 0);
  // The blue line alone sets the extents: it spans the page.
  int left = page.width, right = -1;
  // With left starting at the page width and right at -1, a page without a blue pixel fails both
  // checks below.
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const unsigned char* p = &page.rgb[(std::size_t(y) * page.width + x) * 3];
      // White paper also has a high blue value, so a low red value is required to rule it out.
      if (p[2] > 150 && p[0] < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  // The line may stop short of each edge by up to a twentieth of the width: on a page 400 pixels
  // wide, left must be below 20 and right above 380.
  EXPECT_LT(left, page.width / 20);
  EXPECT_GT(right, page.width - page.width / 20);
  // The layers are as they were once the export is over.
  EXPECT_FALSE(odDbOpen<OdDbLayerTableRecord>(lines[0])->isOff());
  EXPECT_FALSE(odDbOpen<OdDbLayerTableRecord>(lines[1])->isOff());
}

// The page content of a PDF, its streams uncompressed.
std::string pageContent(const std::string& pdf, const std::string& dir)
{
  const std::string plain = dir + "/plain.pdf";
  // Page operators can be searched as text only after this rewrite. The status must be 0, so a
  // file that qpdf merely warns about fails too.
  EXPECT_EQ(std::system(("qpdf --qdf --object-streams=disable '" + pdf + "' '" + plain + "'").c_str()), 0);
  return readWholeFile(plain);
}

TEST(PdfLineWeights, StrokesHaveTheirLineWeightsInPoints)
{
  // 2 mm is 5.669 pt, and a line without a weight of its own takes the default 0.25 mm (0.709 pt).
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  addLine(db.get(), OdDbObjectId(), 0, 0, 100, 0);
  OdSmartPtr<OdDbLine> heavy = OdDbLine::createObject();
  heavy->setDatabaseDefaults(db.get());
  // Only the end point is set; the start stays at the origin, so this line runs up the Y axis, at
  // right angles to the first.
  heavy->setEndPoint(OdGePoint3d(0, 100, 0));
  heavy->setLineWeight(OdDb::kLnWt200);
  odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(heavy.get());
  const std::string out = dir.path + "/weights.pdf";
  PDFExportParams params = paramsFor(db.get(), out, {"Model"});
  ASSERT_EQ(OdPdfExport().exportPdf(params), exOk);
  const std::string content = pageContent(out, dir.path);
  // In page content, w is the operator that sets the line width. The search includes all six
  // decimals, so a change in how the exporter formats numbers breaks it even if the width is
  // right.
  EXPECT_NE(content.find("5.669291 w"), std::string::npos);
  EXPECT_NE(content.find("0.708661 w"), std::string::npos);
}

TEST(PdfTransparency, AClosedPolylinePrintsHalfTransparent)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(db.get());
  // The vertices come out as (0, 0), (50, 0), (50, 50) and (0, 50), a square whose last side is
  // added by closing it.
  for (unsigned i = 0; i < 4; ++i)
    polyline->addVertexAt(i, OdGePoint2d(i == 1 || i == 2 ? 50 : 0, i >= 2 ? 50 : 0));
  polyline->setClosed(true);
  odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(polyline.get());
  CPdfExportOptions options;
  const std::string out = dir.path + "/alpha.pdf";
  options.SetOutputFile(OdString::fromUtf8(out));
  options.SetPaperWidth(300);
  options.SetPaperHeight(300);
  testing::internal::CaptureStdout();
  ASSERT_EQ(ExportPdf(options, db.get()), 1);
  testing::internal::GetCapturedStdout();
  // CA is the opacity for strokes; the lower-case ca for fills is not checked. Half is stored as a
  // byte, 127 / 255 = 0.498. No transparency is set on the polyline here, so the value comes from
  // the export.
  EXPECT_NE(pageContent(out, dir.path).find("/CA 0.498"), std::string::npos);
}

TEST(PdfDriver, AFailingExportPrintsItsCodeInHexAndGivesZero)
{
  TempDir dir;
  OdDbDatabasePtr db = newDrawing();
  CPdfExportOptions options;
  options.SetOutputFile(OdString::fromUtf8(dir.path + "/big.pdf"));
  // 100000 mm are about 283465 points, far more than the 6000 mm that the exporter already
  // refuses.
  options.SetPaperWidth(100000);
  options.SetPaperHeight(100000);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExportPdf(options, db.get()), 0);
  // This also ends the capture, which has to happen before the next one starts, since the test
  // library allows only one at a time.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\nPDFPrinter error returned : 0x6. \nInvalid page size"), std::string::npos) << out;
  EXPECT_FALSE(exists(dir.path + "/big.pdf"));
  testing::internal::CaptureStdout();
  // A null database must give the same 0 as a failed export; what is printed for it is discarded.
  EXPECT_EQ(ExportPdf(options, nullptr), 0);
  testing::internal::GetCapturedStdout();
}

}  // namespace
