// The PDF export options, the flag words made of them, the layouts they choose and the drawing's
// preparation for printing.
#include <functional>

#include <gtest/gtest.h>

#include "Log.h"
#include "OdDbEntities.h"
#include "OdDbModel.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdPdfExport.h"
#include "PdfExportDriver.h"
#include "PdfFixtures.h"

namespace {

// The nine switches that start on are listed in the loop, and the words checked after it follow
// from them.
TEST(PdfExportOptions, FreshOptionsPrintTheActiveLayoutInColourWithTheDefaultSwitches)
{
  const CPdfExportOptions options;
  EXPECT_TRUE(options.IsActiveLayoutOnly());
  EXPECT_FALSE(options.IsAllLayouts() || options.IsModelSpace() || options.IsCurrentPaperSpace());
  EXPECT_TRUE(options.IsColor());
  EXPECT_FALSE(options.IsMonochrome() || options.IsGreyscale());
  EXPECT_TRUE(options.IsCTBFileEmpty());
  for (int n = 1; n <= 17; ++n) {
    const bool on = n == 1 || n == 2 || n == 3 || n == 6 || n == 9 || n == 13 || n == 14 || n == 15 || n == 17;
    EXPECT_EQ(options.GetExportOption(n), on) << "switch " << n;
  }
  // Sum of the bits of the switches that are on: 0x4000 (17) + 0x800 (1) + 0x400 (15) + 0x100 (9)
  // + 0x40 (3) + 0x10 (6) + 0x1 (2). Switches 13 and 14 are on too but add nothing to this word.
  EXPECT_EQ(PdfExport::FlagWord(options), 0x4D51u);
  EXPECT_EQ(PdfExport::SearchableTextMask(options), 3);
  // Switch 8 is off, which sets the second word's bit 0.
  EXPECT_EQ(PdfExport::SecondFlagWord(options), 1);
}

TEST(PdfExportOptions, EachSwitchGivesItsOwnBit)
{
  // Switches 8, 13 and 14 have no entry: 8 shows in the second flag word, and 13 and 14 leave the
  // default word's sum unchanged.
  const std::pair<int, std::uint32_t> bits[] = {{1, 0x800}, {2, 0x1},   {3, 0x40},   {4, 0x2},    {5, 0x4},
                                                {6, 0x10},  {7, 0x20},  {9, 0x100},  {10, 0x200}, {11, 0x80},
                                                {12, 0x8},  {15, 0x400}, {16, 0x1000}, {17, 0x4000}};
  for (const auto& [option, bit] : bits) {
    CPdfExportOptions options;
    // Fresh options have nine switches on, so every switch is written and only the tested one
    // stays on; otherwise the defaults' bits would mix into the word.
    for (int n = 1; n <= 17; ++n)
      options.SetExportOption(n, n == option);
    EXPECT_EQ(PdfExport::FlagWord(options), bit) << "switch " << option;
    EXPECT_EQ(PdfExport::SearchableTextMask(options), 0);
  }
  CPdfExportOptions options;
  options.SetExportOption(13, false);
  // The mask was 3 with the default switches, so switch 13 carries the value 2 and the 1 that
  // remains comes from elsewhere.
  EXPECT_EQ(PdfExport::SearchableTextMask(options), 1);
  options.SetExportOption(8, true);
  // The second word is inverted: switching 8 on clears the bit that is set while it is off.
  EXPECT_EQ(PdfExport::SecondFlagWord(options), 0);
}

// The four queries are not exclusive. Choosing all layouts also answers yes for model space and
// current paper space, while choosing model space, a named layout or a layout name turns the
// active choice off.
TEST(PdfExportOptions, LayoutChoices)
{
  struct Case {
    const char* name;
    std::function<void(CPdfExportOptions&)> choose;
    bool active, all, model, currentPaper;
  };
  // The first case shows that the order of calls matters: choosing the active layout after all
  // layouts clears nothing, so all four queries hold, although fresh options report only the
  // active one.
  const Case cases[] = {
      {"active", [](CPdfExportOptions& o) { o.SelectAllLayouts(); o.SelectActiveLayout(); }, true, true, true, true},
      {"model", [](CPdfExportOptions& o) { o.SelectModelSpace(); }, false, false, true, false},
      {"named", [](CPdfExportOptions& o) { o.SelectModelSpace(); o.SelectNamedLayout(); }, false, false, false, false},
      {"all", [](CPdfExportOptions& o) { o.SelectAllLayouts(); }, false, true, true, true},
      {"layout name", [](CPdfExportOptions& o) { o.SetLayoutName(OdString(L"Sheet1")); }, false, false, false, false},
  };
  for (const Case& c : cases) {
    CPdfExportOptions options;
    c.choose(options);
    EXPECT_EQ(options.IsActiveLayoutOnly(), c.active) << c.name;
    EXPECT_EQ(options.IsAllLayouts(), c.all) << c.name;
    EXPECT_EQ(options.IsModelSpace(), c.model) << c.name;
    EXPECT_EQ(options.IsCurrentPaperSpace(), c.currentPaper) << c.name;
  }
}

TEST(PdfExportOptions, MonochromeStaysSetAfterColour)
{
  CPdfExportOptions options;
  options.SetMonochrome(1);
  EXPECT_FALSE(options.IsColor());
  // SetColor turns colour back on without clearing the monochrome choice, so code that tests both
  // must not take them for opposites.
  options.SetColor();
  EXPECT_TRUE(options.IsColor());
  EXPECT_TRUE(options.IsMonochrome());
}

TEST(PdfExportOptions, PaperSidesComeBackExactlyFromMillimetres)
{
  CPdfExportOptions options;
  // The setter takes points and the getter gives millimetres: 612 / 72 * 25.4 = 215.9.
  options.SetPaperWidth(612);
  EXPECT_DOUBLE_EQ(options.GetPaperWidth(), 215.9);
  // Sides in whole or decimal points come back as they were; A4 and A3 in points (as the paper
  // table gives them) to the last bits of a double.
  for (double points : {612.0, 792.0, 2500.0, 1.0, 14400.0, 0.5, 1234.25}) {
    options.SetPaperHeight(points);
    EXPECT_EQ(pdfMillimetresToPoints(options.GetPaperHeight()), points);
    EXPECT_EQ(pdfMillimetresToPoints(pdfPointsToMillimetres(points)), points);
  }
  for (double points : {595.2755905511812, 841.8897637795276, 1190.5511811023623}) {
    options.SetPaperHeight(points);
    // The tolerance grows with the side; for 841.89 points it is about 8.4e-10.
    EXPECT_NEAR(pdfMillimetresToPoints(options.GetPaperHeight()), points, 1e-12 * points);
  }
}

// Model (drawn), Layout1 (empty), and three drawn paper layouts added out of name order.
OdDbDatabasePtr layoutsDrawing()
{
  OdDbDatabasePtr db = newDrawing();
  // The null block id sends this line to model space.
  addLine(db.get(), OdDbObjectId(), 0, 0, 10, 10);
  addPaperLayout(db.get(), "Sheet1", true);
  addPaperLayout(db.get(), "B-Plan", true);
  // Together with the untouched Layout1 this gives two layouts that must be left out when all are
  // printed.
  addPaperLayout(db.get(), "Empty", false);
  addPaperLayout(db.get(), "A-Plan", true);
  return db;
}

TEST(PdfLayouts, TheOptionsChooseTheLayoutsInPrintOrder)
{
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(CPdfExportOptions&)> choose;
    // Whole vectors are compared, so a wrong order fails just as a missing name does.
    Names expected;
  };
  // A name that finds an empty layout, or a named choice without a name, gives an empty list;
  // there is no fall-back to the active layout at this level.
  const Case cases[] = {
      // Sorted by name, model first, layouts without entities left out.
      {"all", [](CPdfExportOptions& o) { o.SelectAllLayouts(); }, {"Model", "A-Plan", "B-Plan", "Sheet1"}},
      {"model", [](CPdfExportOptions& o) { o.SelectModelSpace(); }, {"Model"}},
      {"name in another case", [](CPdfExportOptions& o) { o.SetLayoutName(OdString(L"SHEET1")); }, {"Sheet1"}},
      {"empty layout by name", [](CPdfExportOptions& o) { o.SetLayoutName(OdString(L"Empty")); }, {}},
      {"named without a name", [](CPdfExportOptions& o) { o.SelectNamedLayout(); }, {}},
      {"active (model space)", [](CPdfExportOptions&) {}, {"Model"}},
  };
  // One drawing serves all cases, while the options are made afresh for each, so no choice carries
  // over into the next.
  OdDbDatabasePtr db = layoutsDrawing();
  for (const Case& c : cases) {
    CPdfExportOptions options;
    c.choose(options);
    Names names;
    for (const OdString& n : PdfExport::LayoutsToPrint(options, db.get()))
      names.push_back(n.toUtf8());
    EXPECT_EQ(names, c.expected) << c.name;
  }
}

TEST(PdfLayouts, APaperLayoutWhoseOverallViewHasNoHeightIsNotPrinted)
{
  OdDbDatabasePtr db = newDrawing();
  const OdDbObjectId layoutId = addPaperLayout(db.get(), "Unset", true);
  OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(layoutId);
  OdSmartPtr<OdDbViewport> overall = OdDbViewport::createObject();
  overall->setDatabaseDefaults(db.get());
  // The viewport has a normal paper size, so the zero view height below is the only thing that can
  // rule the layout out.
  overall->m_width = 297;
  overall->m_height = 210;
  overall->m_viewHeight = 0;
  odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId(), OdDb::kForWrite)->appendOdDbEntity(overall.get());
  // Makes sure the layout takes this viewport as its overall one; if it did not, the height set
  // here would have no bearing on the result.
  ASSERT_EQ(layout->overallVportId(), overall->objectId());
  CPdfExportOptions options;
  options.SelectAllLayouts();
  std::vector<OdString> names = PdfExport::LayoutsToPrint(options, db.get());
  EXPECT_EQ(names.size(), 1u);
  // Only the view height changes between the two listings, from 0 to 210, and the count goes from
  // one to two. The viewport already belongs to the drawing, so it need not be appended again.
  overall->m_viewHeight = 210;
  names = PdfExport::LayoutsToPrint(options, db.get());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].toUtf8(), "Unset");
}

// Appends a three-vertex polyline to model space and returns it, so that a test can look at the
// same object after the drawing was prepared.
OdSmartPtr<OdDbPolyline> lightPolyline(OdDbDatabase* db, bool closed)
{
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(db);
  polyline->addVertexAt(0, OdGePoint2d(0, 0));
  polyline->addVertexAt(1, OdGePoint2d(5, 0));
  polyline->addVertexAt(2, OdGePoint2d(5, 5));
  // The flag closes the outline from (5, 5) back to (0, 0); no fourth vertex repeats the first.
  if (closed)
    polyline->m_flags |= 1;
  odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(polyline.get());
  return polyline;
}

TEST(PdfPrepare, ClosedOutlinesAndSolidsPrintHalfTransparent)
{
  OdDbDatabasePtr db = newDrawing();
  OdSmartPtr<OdDbPolyline> closed = lightPolyline(db.get(), true);
  OdSmartPtr<OdDbPolyline> open = lightPolyline(db.get(), false);
  OdSmartPtr<OdDbSolid> solid = OdDbSolid::createObject();
  solid->setDatabaseDefaults(db.get());
  odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(solid.get());
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setDatabaseDefaults(db.get());
  odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite)->appendOdDbEntity(line.get());

  // The entities are changed in place, so the pointers held above show the result without
  // reopening anything.
  PdfExport::PrepareDrawing(db.get());
  // 127 out of 255 is just under half opaque.
  EXPECT_EQ(closed->transparency(), OdCmTransparency(127));
  EXPECT_EQ(solid->transparency(), OdCmTransparency(127));
  // The open polyline has the same vertices as the closed one, so the closed flag alone accounts
  // for the difference.
  EXPECT_TRUE(open->transparency().isByLayer());
  EXPECT_TRUE(line->transparency().isByLayer());
}

TEST(PdfPrepare, AnUnresolvedReferenceIsReportedAndUnloaded)
{
  OdDbDatabasePtr db = newDrawing();
  OdSmartPtr<OdDbBlockTableRecord> xref = OdDbBlockTableRecord::createObject();
  xref->setNameA("SITE");
  xref->m_flags |= 4;  // an external reference, not resolved
  xref->setPathName(OdString(L"site.dwg"));
  // PrepareDrawing is given only the database, so the record has to be in the block table to be
  // found.
  odDbOpen<OdDbBlockTable>(db->getBlockTableId(), OdDb::kForWrite)->add(xref.get());
  // The capture spans just the preparation and ends before the checks, which keeps their own
  // messages out of the captured text.
  testing::internal::CaptureStdout();
  PdfExport::PrepareDrawing(db.get());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unresolved XRef: site.dwg"), std::string::npos) << out;
  EXPECT_TRUE(xref->isUnloaded());
}

}  // namespace
