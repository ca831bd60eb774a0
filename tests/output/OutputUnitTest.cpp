// In-process checks of the vector road's steps: names, units, view sizes, line-type tables,
// the layer-list CSV, watermark fields, GPS markers and the kit's view extents.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "ConversionJob.h"
#include "LineTypes.h"
#include "OdGsViewSetup.h"
#include "OutputFixtures.h"
#include "SharedRecords.h"
#include "TRANS_BASE2.h"
#include "VectorDriver.h"

namespace {

// mkdtemp replaces the Xs in the buffer itself, so the pattern has to be a writable array and not
// a pointer to a literal. The returned std::string copies the name before the local array goes out
// of scope.
std::string tempDir() {
  char pattern[] = "/tmp/qx_output_XXXXXX";
  const char* d = mkdtemp(pattern);
  return d ? d : "/tmp";
}

}  // namespace

// The ending is matched ignoring case and only as a whole: ".SVG" is cut for ".svg" but ".svgz" is
// not. Only the last ending goes, so "a.b.svg" gives "a.b", and a name that is nothing but the
// ending is kept, since cutting it would leave an empty name.
TEST(OutputNames, StripExtensionCutsOnlyAKnownEnding) {
  struct Case {
    const wchar_t* name;
    const wchar_t* extension;
    const wchar_t* expected;
  } cases[] = {
      {L"/out/plan.SVG", L".svg", L"/out/plan"},     {L"/out/plan.svgz", L".svg", L"/out/plan.svgz"},
      {L"plan", L".svg", L"plan"},                   {L".svg", L".svg", L".svg"},
      {L"a.b.svg", L".svg", L"a.b"},                 {L"x.png", L".svg", L"x.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripExtension(OdString(c.name), OdString(c.extension)), OdString(c.expected)) << OdString(c.name).toUtf8();
  EXPECT_EQ(PageExtensionFor(1017), OdString(L".svg"));
  EXPECT_EQ(PageExtensionFor(2103), OdString(L".tif"));
  EXPECT_EQ(PageExtensionFor(2001), OdString(L".png"));
}

// The first argument is the $INSUNITS code, the second the $MEASUREMENT value, which decides only
// where the code has no suffix of its own: 0 and 7 with measurement 1 give "mm", 0 with 0 gives
// "in".
TEST(OutputUnits, SuffixAndFactorTables) {
  EXPECT_EQ(UnitSuffixFor(1, 0), "in");
  EXPECT_EQ(UnitSuffixFor(2, 1), "ft");
  EXPECT_EQ(UnitSuffixFor(6, 0), "m");
  EXPECT_EQ(UnitSuffixFor(10, 0), "yd");
  EXPECT_EQ(UnitSuffixFor(0, 1), "mm") << "unitless falls back on MEASUREMENT";
  EXPECT_EQ(UnitSuffixFor(0, 0), "in");
  EXPECT_EQ(UnitSuffixFor(7, 1), "mm") << "no kilometre suffix";
  // The factors turn one millimetre into the unit: 1/25.4 = 0.03937... for inches, 1/1000 for
  // metres, 1/304.8 = 0.00328... for feet.
  EXPECT_DOUBLE_EQ(UnitFactorFor(4), 0.03937007874015748) << "millimetres use the inch factor";
  EXPECT_DOUBLE_EQ(UnitFactorFor(1), 0.03937007874015748);
  EXPECT_DOUBLE_EQ(UnitFactorFor(6), 0.001);
  EXPECT_DOUBLE_EQ(UnitFactorFor(2), 0.0032808398950131237);
  // The job numbers its units differently from $INSUNITS: millimetres are 4 there and 5 here,
  // which is why the view size test passes 5 to SetUnits. A unit with no counterpart, such as 7,
  // gives 0.
  EXPECT_EQ(UnitsCodeFor(4), 5);
  EXPECT_EQ(UnitsCodeFor(3), 4);
  EXPECT_EQ(UnitsCodeFor(7), 0);
}

TEST(OutputViewSize, DpiMaximumSideAndCals) {
  {
    CConversionJob job;
    job.SetDPI(300);
    job.SetUnits(5);  // millimetres: 25.4 units per inch
    // 100 / 25.4 * 300 = 1181.1 and 50 / 25.4 * 300 = 590.55; the expected 590 shows that the
    // fraction is cut off, not rounded.
    ComputeViewSize(job, 100, 50);
    EXPECT_EQ(job.GetWidth(), 1181);
    EXPECT_EQ(job.GetHeight(), 590);
    EXPECT_TRUE(job.m_viewSizeComputed);
  }
  {
    CConversionJob job;
    job.SetWidth(30000);
    job.SetHeight(30000);
    // Width and height act as a box that the longer side fills: 400 units take 30000 pixels, so
    // 300 units take 30000 * 300 / 400 = 22500.
    ComputeViewSize(job, 400, 300);
    EXPECT_EQ(job.GetWidth(), 30000);
    EXPECT_EQ(job.GetHeight(), 22500);
  }
  {
    CConversionJob job;
    job.SetDPI(1);
    job.SetUnits(1);
    job.SetOutputFormat(2101);
    // For this format the width is widened: 1001.5 units at 1 dpi would be cut to 1001, but 1008 =
    // 126 * 8 is expected.
    ComputeViewSize(job, 1001.5, 10);
    EXPECT_EQ(job.GetWidth(), 1008);
  }
  {
    // A page without height (one horizontal line) gets no infinite or NaN size.
    CConversionJob job;
    job.SetWidth(2500);
    job.SetHeight(2500);
    ComputeViewSize(job, 100, 0);
    EXPECT_EQ(job.GetWidth(), 2500);
    EXPECT_EQ(job.GetHeight(), 2500);
    CConversionJob dpi;
    dpi.SetDPI(100);
    dpi.SetUnits(1);
    // With a resolution the size is a plain product, so an empty extent comes out as 0 by 0.
    ComputeViewSize(dpi, 0, 0);
    EXPECT_EQ(dpi.GetWidth(), 0);
    EXPECT_EQ(dpi.GetHeight(), 0);
  }
}

TEST(OutputLineTypes, SimpleComplexAndDotTables) {
  // The three tables are globals that CollectLineTypes adds to without emptying them, so records
  // left by an earlier test would spoil the lookups and counts below.
  g_LineTypes.clear();
  g_ComplexLineTypes.clear();
  g_DotLineTypes.clear();
  OdDbDatabasePtr db = readFixture(
      "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
      "0 SECTION|2 TABLES|0 TABLE|2 STYLE|70 1|0 STYLE|2 STANDARD|70 0|40 0|41 1|50 0|71 0|42 2.5|3 txt|4 |0 ENDTAB|"
      "0 TABLE|2 LTYPE|70 5|"
      "0 LTYPE|2 Continuous|70 0|3 Solid|72 65|73 0|40 0|"
      "0 LTYPE|2 Dashed|70 0|3 __ __|72 65|73 2|40 0.75|49 0.5|74 0|49 -0.25|74 0|"
      "0 LTYPE|2 Dots|70 0|3 . .|72 65|73 2|40 0.25|49 0|74 0|49 -0.25|74 0|"
      "0 LTYPE|2 Shapely|70 0|3 x|72 65|73 2|40 1|49 0.5|74 0|49 -0.5|74 4|75 3|340 0|46 1|50 0|44 0|45 0|"
      "0 LTYPE|2 OneShape|70 0|3 x|72 65|73 1|40 1|49 0.5|74 4|75 3|340 0|46 1|50 0|44 0|45 0|"
      "0 ENDTAB|0 ENDSEC|0 SECTION|2 ENTITIES|0 ENDSEC|");
  CollectLineTypes(db.get());
  // Returns a pointer into g_LineTypes, or null when the name is absent. The pointers are used
  // only before the second CollectLineTypes call, which may change the table. The lookups use
  // upper case although the fixture spells the names in mixed case.
  auto find = [](const wchar_t* name) -> const LineTypeRecord* {
    for (const LineTypeRecord& r : g_LineTypes)
      if (r.name == OdString(name)) return &r;
    return nullptr;
  };
  const LineTypeRecord* cont = find(L"CONTINUOUS");
  ASSERT_NE(cont, nullptr);
  // A line type without elements has no dash that would rule out dotsOnly, so it carries both
  // flags and its name is listed among the dot types too.
  EXPECT_EQ(cont->continuous, 1);
  EXPECT_EQ(cont->dotsOnly, 1);
  EXPECT_TRUE(g_DotLineTypes.contains(OdString(L"CONTINUOUS")));
  const LineTypeRecord* dashed = find(L"DASHED");
  ASSERT_NE(dashed, nullptr);
  // Lengths keep their DXF sign: positive is drawn, negative is a gap, and zero, as in DOTS, is a
  // dot.
  EXPECT_EQ(dashed->dashes, (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(dashed->continuous, 0);
  EXPECT_EQ(dashed->dotsOnly, 0);
  EXPECT_TRUE(g_DotLineTypes.contains(OdString(L"DOTS")));
  // Two elements, one of them with a shape, make the type complex: its name goes to
  // g_ComplexLineTypes and no record is made.
  EXPECT_EQ(find(L"SHAPELY"), nullptr);
  EXPECT_TRUE(g_ComplexLineTypes.contains(OdString(L"SHAPELY")));
  const LineTypeRecord* one = find(L"ONESHAPE");
  ASSERT_NE(one, nullptr) << "a single element with a shape counts as simple";
  EXPECT_EQ(one->continuous, 1);
  // A second walk adds nothing that is already there.
  const size_t count = g_LineTypes.size(), dots = g_DotLineTypes.size();
  CollectLineTypes(db.get());
  EXPECT_EQ(g_LineTypes.size(), count);
  EXPECT_EQ(g_DotLineTypes.size(), dots);
}

TEST(OutputLayerList, RowsAreasAndVisibility) {
  const std::string dir = tempDir();
  OdDbDatabasePtr db = readFixture(kAreaDrawing);
  CConversionJob job;
  // The CSV takes its name from the output file, with .svg replaced by .csv.
  WriteLayerListCSV(job, db.get(), OdString((dir + "/out.svg").c_str()));
  const std::string text = readAll(dir + "/out.csv");
  // The polyline in the block is measured through its reference: 5 * 2.5 * 2 * 3 = 75. A P row
  // names its layer by handle (11 is WALLS) and is hidden along with it, whether the layer is
  // frozen or off. The open line gets no row.
  EXPECT_EQ(text,
            "L,10,0,0,1,visible\n"
            "L,11,WALLS,0,1,hidden\n"
            "L,12,OFFL,0,1,hidden\n"
            "P,20,11,75.00,1,hidden\n"
            "P,31,12,100.00,1,hidden\n");

  // A CSV name given by the job is used as it is.
  CConversionJob named;
  named.SetCSVFileName(OdString((dir + "/layers.txt").c_str()));
  WriteLayerListCSV(named, db.get(), named.GetCSVFileName());
  EXPECT_EQ(readAll(dir + "/layers.txt"), text);

  // A symbolic link in the CSV's place is not followed: its target stays untouched.
  const std::string target = dir + "/target.txt";
  // The temporary stream closes at the end of the statement, so "keep" is on disk before the
  // writer runs.
  std::ofstream(target) << "keep";
  ASSERT_EQ(::symlink(target.c_str(), (dir + "/link.csv").c_str()), 0);
  CConversionJob linked;
  WriteLayerListCSV(linked, db.get(), OdString((dir + "/link.svg").c_str()));
  EXPECT_EQ(readAll(target), "keep");
  std::system(("rm -rf " + dir).c_str());
}

TEST(OutputWatermark, DateFieldsFirstKindOnly) {
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
  struct tm when = {};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 9;
  EXPECT_EQ(ReplaceWatermarkFields(OdString(L"Printed %%%sysdate%%%"), when), OdString(L"Printed 05-Mar-2024"));
  // Once a sysdate field is found, systime fields in the same text stay as they are. Within the
  // chosen kind each occurrence is replaced, as the last case shows.
  EXPECT_EQ(ReplaceWatermarkFields(OdString(L"%%%sysdate%%% $$$systime$$$"), when),
            OdString(L"05-Mar-2024 $$$systime$$$"));
  EXPECT_EQ(ReplaceWatermarkFields(OdString(L"at $$$systime$$$"), when), OdString(L"at 05-Mar-2024  14:07:09"));
  EXPECT_EQ(ReplaceWatermarkFields(OdString(L"a %%%sysdate%%% b %%%sysdate%%%"), when),
            OdString(L"a 05-Mar-2024 b 05-Mar-2024"));
}

TEST(OutputWatermark, TextOnItsLayerWithRgbColour) {
  OdDbDatabasePtr db = readFixture(kAreaDrawing);
  CConversionJob job;
  job.SetWatermarkContents(OdString(L"Line one/PLine two"));
  job.SetWatermarkRGB("(255,0,0)");
  job.SetWatermarkX("10");
  job.SetWatermarkY("20");
  // The job is given only a pointer to this array; being static, it outlives the job.
  static const uint32_t palette[3] = {0xFFFFFF, 0x0000FF, 0x00FF00};  // entry 1 is red (0x00BBGGRR)
  job.m_palette = palette;
  job.m_paletteSize = 3;
  // The call returns 0 here even though it adds nothing. The three entities counted below are the
  // fixture's own: the block reference, the polyline and the line.
  ASSERT_EQ(wm_rgb(job, db.get(), OdString(L"Layout1")), 0);
  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  const size_t before = model->entityIds().size();
  EXPECT_EQ(before, 3u) << "no watermark on a layout page without a watermark layout";
  wm_rgb(job, db.get(), OdString(L"modelspace"));
  // Stops the test on failure, because back() below is the watermark only if exactly one entity
  // was appended.
  ASSERT_EQ(model->entityIds().size(), before + 1);
  OdSmartPtr<OdDbMText> mtext = odDbOpen<OdDbMText>(model->entityIds().back());
  ASSERT_TRUE(mtext) << "a paragraph mark makes it an MText";
  EXPECT_EQ(mtext->contents(), OdString(L"Line one\\PLine two"));
  EXPECT_EQ(mtext->layer(), OdString(L"brvWatermarks"));
  // The colour is stored as the position of the matching palette entry, so (255,0,0) becomes 1.
  EXPECT_EQ(mtext->colorIndex(), 1);
  EXPECT_EQ(job.GetPartialOff(), OdString(L"brvWatermarks"));

  CConversionJob plain;
  // The mark is still rewritten from /P to \P here, but at position 0 it does not switch the
  // entity to MText.
  plain.SetWatermarkContents(OdString(L"/Pstarts"));
  // 300 lies outside 0..255 and this job has no palette set; the colour ends up as 7.
  plain.SetWatermarkRGB("300,0,0");
  // This page name counts as model space too, so the text is appended to the same block record.
  wm_rgb(plain, db.get(), OdString(L"Last Saved View"));
  OdSmartPtr<OdDbText> text = odDbOpen<OdDbText>(model->entityIds().back());
  ASSERT_TRUE(text) << "a paragraph mark at the start stays a single-line text";
  EXPECT_EQ(text->textString(), OdString(L"\\Pstarts"));
  EXPECT_DOUBLE_EQ(text->height(), 10.0) << "height 0 gives 10";
  EXPECT_EQ(text->colorIndex(), 7);
}

namespace {
// Adds nothing to its base; it only gives ReadGpsMarkers an object to store the georeference in.
struct GeoTranslator : TRANS_BASE2 {};
}  // namespace

// The job owns its translator; each case reads its own drawing.
struct GpsCase {
  // Plain copies of the translator's fields, since the translator does not outlive the job in
  // runGps.
  double top, left, bottom, right, xScale, yScale, maxX, maxY;
  unsigned char set;
};

// Runs one drawing through ReadGpsMarkers. The reader takes its drawing from the global
// g_Database, so that is set after the job is constructed and released again before the next case.
static GpsCase runGps(const std::string& layer, const std::string& second) {
  CConversionJob job;  // the job starts with no working drawing
  g_Database = readFixture(gpsDrawing(layer, second));
  job.m_translator = new GeoTranslator();
  ReadGpsMarkers(job);
  const TRANS_BASE2& t = *job.m_translator;
  GpsCase c{t.m_geoTop, t.m_geoLeft, t.m_geoBottom, t.m_geoRight, t.m_geoXScale, t.m_geoYScale,
            t.m_geoExtents.maxPoint().x, t.m_geoExtents.maxPoint().y, t.m_geoReferenceSet};
  g_Database = OdDbDatabasePtr();
  return c;
}

TEST(OutputGps, MarkersGiveTheGeoReference) {
  // The second argument is spliced in after "10 ", so "1000|20 500" supplies both x and y. One
  // degree of longitude over 1000 units and half a degree of latitude over 500 both give 0.001.
  // The marker on layer 0 with 80.0,80.0 has no influence.
  const GpsCase c = runGps("GPS_MARKERS", "1000|20 500");
  EXPECT_EQ(c.set, 1);
  EXPECT_DOUBLE_EQ(c.top, 40.5);
  EXPECT_DOUBLE_EQ(c.left, -75.0);
  EXPECT_DOUBLE_EQ(c.bottom, 40.0);
  EXPECT_DOUBLE_EQ(c.right, -74.0);
  EXPECT_DOUBLE_EQ(c.xScale, 0.001);
  EXPECT_DOUBLE_EQ(c.yScale, 0.001);
  EXPECT_DOUBLE_EQ(c.maxX, 1000);
  EXPECT_DOUBLE_EQ(c.maxY, 500);
  EXPECT_EQ(runGps("gps_markers", "1000|20 500").set, 1) << "the layer name is matched ignoring case";
  // Both markers have y = 0 here, so the latitude difference has no height to be divided by and
  // the reference stays unset.
  EXPECT_EQ(runGps("GPS_MARKERS", "1000|20 0").set, 0) << "markers on one line give no degrees per unit";
  EXPECT_EQ(runGps("OTHER", "1000|20 500").set, 0) << "without the layer nothing changes";
}

TEST(OutputKitViews, BlockExtentsAndZoomOfTheActiveViewport) {
  OdDbDatabasePtr db = readFixture(
      "0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|0 ENDSEC|0 SECTION|2 ENTITIES|"
      "0 LINE|8 0|10 0|20 0|30 0|11 100|21 50|31 0|"
      "0 CIRCLE|8 0|10 200|20 0|30 0|40 10|"
      "0 ENDSEC|");
  OdGeExtents3d box;
  // The line covers (0,0) to (100,50), the circle 190..210 by -10..10, hence 0..210 by -10..50.
  // The sides set by the circle get the looser tolerance.
  ASSERT_TRUE(odGsBlockExtents(db->getModelSpaceId(), box));
  EXPECT_NEAR(box.minPoint().x, 0, 1e-6);
  EXPECT_NEAR(box.minPoint().y, -10, 1e-2);
  EXPECT_NEAR(box.maxPoint().x, 210, 1e-2);
  EXPECT_NEAR(box.maxPoint().y, 50, 1e-6);

  OdSmartPtr<OdDbViewportTable> vpt = odDbOpen<OdDbViewportTable>(db->getViewportTableId());
  OdDbObjectPtr active = vpt->getActiveViewportId().openObject(OdDb::kForWrite);
  ASSERT_TRUE(active);
  const OdAbstractViewPE& pe = odAbstractViewPE();
  ASSERT_TRUE(pe.zoomExtents(active.get(), 1.0));
  // The offset lies in the view's own plane; adding it to x and y gives the world centre only
  // because the view looks straight down without a twist. The centre expected is (210 / 2, (50 -
  // 10) / 2) = (105, 20).
  const OdGePoint3d t = pe.target(active.get()) + OdGeVector3d(pe.viewOffset(active.get()).x, pe.viewOffset(active.get()).y, 0);
  EXPECT_NEAR(t.x, 105, 1e-2);
  EXPECT_NEAR(t.y, 20, 1e-2);
  // Only a lower bound is checked, as the field may be larger than the drawing in one direction to
  // keep the viewport's proportions.
  EXPECT_GE(pe.fieldWidth(active.get()), 210 - 1e-2);
  EXPECT_GE(pe.fieldHeight(active.get()), 60 - 1e-2);
  // The eye box of the zoomed view is centred on the view.
  OdGeExtents3d eye;
  ASSERT_TRUE(pe.viewExtents(active.get(), eye));
  EXPECT_NEAR(eye.minPoint().x + eye.maxPoint().x, 0, 1e-2);
  EXPECT_NEAR(eye.minPoint().y + eye.maxPoint().y, 0, 1e-2);

  int reported = 0;
  odGsEachEntityExtents(db->getModelSpaceId(), 0.01, [&](const OdDbEntity*, const OdGeExtents3d& b) {
    ++reported;
    EXPECT_TRUE(b.isValidExtents());
  });
  EXPECT_EQ(reported, 2);
  // Entities left out are neither measured nor reported; the others keep their boxes.
  std::vector<OdGeExtents3d> all, kept;
  odGsEachEntityExtents(db->getModelSpaceId(), 0.01, [&](const OdDbEntity*, const OdGeExtents3d& b) { all.push_back(b); });
  int asked = 0;
  // The filter refuses the first entity it is asked about. The one box kept must therefore equal
  // the second box of the unfiltered run, and two questions mean one per entity.
  odGsEachEntityExtents(
      db->getModelSpaceId(), 0.01, [&](const OdDbEntity*, const OdGeExtents3d& b) { kept.push_back(b); },
      [&](const OdDbEntity*) { return ++asked != 1; });
  EXPECT_EQ(asked, 2);
  // These sizes are asserted because all[1] and kept[0] are read next.
  ASSERT_EQ(all.size(), 2u);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].minPoint(), all[1].minPoint());
  EXPECT_EQ(kept[0].maxPoint(), all[1].maxPoint());
  reported = 0;
  odGsEachEntityExtents(
      db->getModelSpaceId(), 0.01, [&](const OdDbEntity*, const OdGeExtents3d&) { ++reported; },
      [](const OdDbEntity*) { return false; });
  EXPECT_EQ(reported, 0);
}
