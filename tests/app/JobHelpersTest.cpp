// The conversion job's helpers in-process: settings, extents overhang, entity helpers, the
// code-page font choice, the DGN pen table, level names, the DWF layer fix and the
// pre-processing of a drawing built in the test.
#include <cmath>
#include <fstream>
#include <iostream>
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "ConversionJob.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "FileUtils.h"
#include "OdGeExtents3d.h"

namespace {

// Both corners sit at height 5, not 0, so a test can tell whether ApplyExtentsOverhang touched the
// box: its success path leaves z at 0, its refusals leave z at 5.
OdGeExtents3d box(double x0, double y0, double x1, double y1)
{
  OdGeExtents3d e;
  e.set(OdGePoint3d(x0, y0, 5.0), OdGePoint3d(x1, y1, 5.0));
  return e;
}

// Runs a body with the working directory switched to a directory, and back afterwards.
struct WorkingDirectory {
  // The directory to go back to. Where a test also has a TempDir, declare this object after it:
  // locals are destroyed in reverse order, so the process leaves the directory before the TempDir
  // goes.
  std::string saved;
  explicit WorkingDirectory(const std::string& path)
  {
    char buffer[4096];
    // If the current directory can't be read, "." is kept, and the change back then simply stays
    // where it is.
    saved = getcwd(buffer, sizeof buffer) ? buffer : ".";
    // An ASSERT can't stand here, because it expands to a return statement with a value-like
    // expression that a constructor doesn't allow. A failed change is recorded and the test body
    // still runs.
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  // The negation uses the result before the cast drops it, since GCC still warns about an ignored
  // chdir result when there is just a cast to void.
  ~WorkingDirectory() { (void)!chdir(saved.c_str()); }
};

OdDbBlockTableRecordPtr modelSpace(OdDbDatabase* db)
{
  return OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
}

// Puts a line of length 10 on the named layer, making the layer through AddLayer. The database
// defaults are set first, so the layer and weight given by the caller are the ones that stay.
OdDbObjectId addLine(OdDbDatabase* db, const std::string& layer, OdDb::LineWeight weight)
{
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setDatabaseDefaults(db);
  line->m_start = OdGePoint3d(0, 0, 0);
  line->m_end = OdGePoint3d(10, 0, 0);
  line->setLayer(AddLayer(db, layer));
  line->setLineWeight(weight);
  return modelSpace(db)->appendOdDbEntity(line.get());
}

// Gathers the circles in the order the model space iterator gives them, which tests rely on when
// they index the result. The cast yields null for an entity of another type, and that entity is
// skipped.
std::vector<OdSmartPtr<OdDbCircle>> circlesOf(OdDbDatabase* db)
{
  std::vector<OdSmartPtr<OdDbCircle>> circles;
  for (OdDbObjectIteratorPtr it = modelSpace(db)->newIterator(); !it->done(); it->step()) {
    OdSmartPtr<OdDbCircle> circle = OdDbCircle::cast(it->entity().get());
    if (!circle.isNull())
      circles.push_back(circle);
  }
  return circles;
}

// Gives each test a fresh drawing that is also the global working drawing. A test that builds a
// CConversionJob has to assign holder to g_Database again afterwards, or the job has no drawing to
// work on.
class JobWithDrawing : public testing::Test {
protected:
  // The job takes the working drawing over (it releases what it finds at its start and end), so
  // the test holds the drawing itself and hands it to g_Database after building a job.
  void SetUp() override
  {
    holder = g_Services.createDatabase(true);
    db = holder.get();
    g_Database = holder;
  }
  // g_Database outlives the fixture, so it is emptied here to keep one test's drawing out of the
  // next. The drawing itself lives on until holder is destroyed.
  void TearDown() override { g_Database.release(); }
  OdDbDatabasePtr holder;
  // Plain pointer into holder, valid as long as holder keeps its drawing.
  OdDbDatabase* db = nullptr;
};

TEST(JobSettings, SettersKeepTheirRules)
{
  CConversionJob job;
  job.SetUnits(5);
  EXPECT_DOUBLE_EQ(job.GetUnitFactor(), 25.4);
  // Unit 9 has no factor of its own: the number is stored, but the factor stays at the 25.4 that
  // unit 5 set. The same holds for the factor after -1.
  job.SetUnits(9);
  EXPECT_EQ(job.GetUnits(), 9);
  EXPECT_DOUBLE_EQ(job.GetUnitFactor(), 25.4);
  job.SetUnits(-1);
  EXPECT_DOUBLE_EQ(job.GetUnitFactor(), 25.4);
  job.SetUnits(2);
  EXPECT_DOUBLE_EQ(job.GetUnitFactor(), 1.0 / 12.0);

  // The list is split at the semicolon and turned to upper case, so "a;b" is stored as A and B.
  job.SetSolidHatch(OdString(L"a;b"));
  ASSERT_EQ(job.m_solidHatchNames.size(), 2u);
  EXPECT_EQ(job.m_solidHatchNames[0], OdString(L"A"));
  EXPECT_EQ(job.m_solidHatchNames[1], OdString(L"B"));

  EXPECT_EQ(job.SetXrefPath(OdString(L"/x/")), 0);
  // An empty path is refused with -1 and the earlier path is kept.
  EXPECT_EQ(job.SetXrefPath(OdString()), -1);
  EXPECT_EQ(job.GetXrefPath(), OdString(L"/x/"));

  job.SetIgnoreBlocks(OdString(L"A"));
  job.SetIgnoreBlocks(OdString(L"B"));
  EXPECT_EQ(job.GetIgnoreBlocks(), OdString(L"A;B"));

  // The blank after the semicolon is trimmed, while case and the umlaut are kept. Two names here
  // and one in the next call make the three entries.
  job.SetLayersOff(OdString(L"W\u00E4nde; Doors"));
  job.SetLayersOff(OdString(L"Roof"));
  ASSERT_EQ(job.m_layersOff.size(), 3u) << "the accumulated list, each item once";
  EXPECT_TRUE(job.m_layersOff[0] == L"W\u00E4nde");
  EXPECT_TRUE(job.m_layersOff[1] == L"Doors");

  // None of the setters above touches these values, so they are the ones a new job starts with.
  EXPECT_EQ(std::string(job.GetDefaultFont().c_str()), "ARIAL");
  EXPECT_EQ(job.GetPageNumber(), -1);
  EXPECT_EQ(job.GetMargin(), 18);
  EXPECT_EQ(job.GetBackground(), 255);
  EXPECT_EQ(job.StartConversion(), -666);  // the input was never loaded
}

TEST(JobSettings, StartWithoutDrawingsAndOutputsAlreadyMade)
{
  CConversionJob job;
  // The drawing is released after the job is built, so that both starts below find none.
  g_Database.release();
  // Marking the input as loaded gets past the -666 answer, so that -667 stands for the absent
  // drawing alone.
  job.m_inputLoaded = 1;
  EXPECT_EQ(job.StartConversion(), -667);
  EXPECT_EQ(job.StartMySQLConversion(), -667);
  // There is still no drawing, yet the answer is now 0: outputs already made are looked at before
  // the drawing is.
  job.m_outputProduced = true;
  EXPECT_EQ(job.StartConversion(), 0);
}

TEST(ExtentsOverhang, WidensByTheScaledOverhangOnly)
{
  OdGeExtents3d e = box(0, 0, 100, 100);
  // The drawing is 100 wide and the view 10, so one view unit is worth 10 drawing units. The
  // content sticks out by 1 on the left and 2 at the top, which moves the left edge to 0 - 10 =
  // -10 and the top to 100 + 20 = 120. The right edge has no overhang and stays at 100.
  EXPECT_TRUE(ApplyExtentsOverhang(e, box(0, 0, 10, 10), box(-1, 0, 10, 12)));
  EXPECT_DOUBLE_EQ(e.minPoint().x, -10.0);
  EXPECT_DOUBLE_EQ(e.maxPoint().y, 120.0);
  EXPECT_DOUBLE_EQ(e.maxPoint().x, 100.0);
  EXPECT_DOUBLE_EQ(e.minPoint().z, 0.0);

  e = box(0, 0, 100, 100);
  // Content that lies inside the view doesn't shrink the extents. The call still counts as done
  // and sets the heights to 0.
  EXPECT_TRUE(ApplyExtentsOverhang(e, box(0, 0, 10, 10), box(2, 2, 8, 8)));
  EXPECT_DOUBLE_EQ(e.maxPoint().x, 100.0);
  EXPECT_DOUBLE_EQ(e.maxPoint().z, 0.0);

  // A view box without width or height gives no scale: the extents stay exactly as they were.
  for (const OdGeExtents3d& view : {box(0, 0, 0, 10), box(0, 0, 10, 0)}) {
    e = box(0, 0, 100, 100);
    EXPECT_FALSE(ApplyExtentsOverhang(e, view, box(-1, -1, 12, 12)));
    EXPECT_DOUBLE_EQ(e.minPoint().x, 0.0);
    EXPECT_DOUBLE_EQ(e.maxPoint().y, 100.0);
    EXPECT_DOUBLE_EQ(e.maxPoint().z, 5.0);
  }
  // Extents that were never set are invalid, and as content box they make the call refuse.
  OdGeExtents3d invalid;
  e = box(0, 0, 100, 100);
  EXPECT_FALSE(ApplyExtentsOverhang(e, box(0, 0, 10, 10), invalid));
}

TEST(EntityHelpers, LineWeightsInMillimetres)
{
  // A weight is in hundredths of a millimetre, so 50 gives 0.5 and 211, the largest, gives 2.11.
  // One step above that, 212 gives 0. By layer (-1) and by block (-2) have no width of their own
  // and give 0, while the default weight (-3) gives 0.15.
  const std::vector<std::pair<int, double>> cases = {{211, 2.11}, {212, 0.0}, {-1, 0.0}, {-2, 0.0}, {-3, 0.15}, {50, 0.5}};
  for (const auto& [code, mm] : cases)
    EXPECT_DOUBLE_EQ(LineWeightToMM(code), mm) << code;
}

TEST_F(JobWithDrawing, TextAndCircleHelpers)
{
  OdDbBlockTableRecordPtr ms = modelSpace(db);
  const OdDbObjectId layer = AddLayer(db, "Notes");
  // An empty name makes no layer and gives a null id, so callers have to expect one.
  EXPECT_TRUE(AddLayer(db, "").isNull());
  EXPECT_EQ(FindOrAddLayer(db, "notes"), layer);

  struct Case {
    int horizontal, vertical, attachment;
  };
  // Attachment points count row by row from 1 at top left to 9 at bottom right. Horizontal 1 with
  // vertical 3 is top centre, 2; horizontal 2 with vertical 2 is middle right, 6. Vertical 0, the
  // baseline, lands in the bottom row as 7. The unknown vertical 5 also gives 7, not 8: the
  // horizontal value is dropped along with it.
  for (const Case& c : {Case{1, 3, 2}, Case{0, 0, 7}, Case{2, 2, 6}, Case{1, 5, 7}}) {
    const OdDbObjectId id =
        AddMTextEntity(ms.get(), OdGePoint3d(1, 2, 0), OdString(L"x"), layer, 3, OdDbObjectId(), 2.0, 0.0, c.horizontal, c.vertical);
    OdSmartPtr<OdDbMText> text = OdDbMText::cast(id.openObject().get());
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(int(text->attachment()), c.attachment) << c.horizontal << "/" << c.vertical;
    // The style id passed in was null, yet the text must end up with a style.
    EXPECT_FALSE(text->textStyle().isNull());
  }

  AddLayer(db, "brvExtraLayerDoNotConvert");
  // The size is divided by 2.54 to give the radius, so 2.54 becomes 1.0. The circle goes on the
  // extra layer added just above.
  AddVertexCircle(ms.get(), db, 2.54, OdGePoint3d(3, 4, 0));
  const auto circles = circlesOf(db);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_DOUBLE_EQ(circles[0]->radius(), 1.0);
  EXPECT_EQ(circles[0]->colorIndex(), 1);
  EXPECT_EQ(circles[0]->layer(), OdString(L"brvExtraLayerDoNotConvert"));
}

TEST_F(JobWithDrawing, DynamicBlockNameComesFromTheTaggedHandle)
{
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().safeOpenObject(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr door = OdDbBlockTableRecord::createObject();
  door->setName(OdString(L"DOOR"));
  const OdDbObjectId doorId = blocks->add(door.get());

  // Links the items into one chain and returns its head. An item with code 1005 carries the handle
  // of the DOOR block in place of its text, which is why the lists below leave that text empty.
  auto chain = [&](std::initializer_list<std::pair<int, OdString>> items) {
    OdResBufPtr head, last;
    for (const auto& [code, text] : items) {
      OdResBufPtr item = OdResBuf::newRb(code);
      if (code == 1005)
        item->setHandle(doorId.getHandle());
      else
        item->setString(text);
      if (head.isNull())
        head = item;
      else
        last->setNext(item);
      last = item;
    }
    return head;
  };
  CConversionJob* job = nullptr;
  OdString name;
  // The handle that directly follows the tag leads to the block record, and the record's name is
  // the answer.
  EXPECT_TRUE(FindDynamicBlockName(job, chain({{1001, L"AcDbBlockRepETag"}, {1000, L"AcDbBlockRepBtag"}, {1005, L""}}).get(), name));
  EXPECT_EQ(name, OdString(L"DOOR"));
  // On an OdString, empty() clears the text and isEmpty() asks about it, unlike std::string.
  name.empty();
  // Another text stands between the tag and the handle here, so no name is found and the output
  // string is left as it was.
  EXPECT_FALSE(FindDynamicBlockName(job, chain({{1000, L"AcDbBlockRepBtag"}, {1000, L"other"}, {1005, L""}}).get(), name));
  EXPECT_FALSE(FindDynamicBlockName(job, nullptr, name));
  EXPECT_TRUE(name.isEmpty());

  OdDbBlockTableRecordPtr anonymous = OdDbBlockTableRecord::createObject();
  anonymous->setName(OdString(L"*U7"));
  blocks->add(anonymous.get());
  EXPECT_EQ(GetMappedBlockName(anonymous.get()), OdString(L"*U7"));
  // The map is global. It is cleared again below so that later tests don't see this entry.
  g_AnonymousBlockNames[OdString(L"*U7")] = OdString(L"DOOR");
  EXPECT_EQ(GetMappedBlockName(anonymous.get()), OdString(L"DOOR"));
  g_AnonymousBlockNames.clear();
}

TEST_F(JobWithDrawing, CodePageFontsFromTheBuiltInTableAndTheMap)
{
  TempDir dir;
  WorkingDirectory cwd(dir.path);
  // Each call builds a new job, so no font carries over between picks. The drawing is handed back
  // after the job is built, and the code page is set on it before the pick. g_DefaultBigFont is
  // global and does carry over, hence the resets in between.
  const auto pick = [&](int codePage, const char* font) {
    CConversionJob job;
    g_Database = holder;
    db->setDWGCODEPAGE(OdCodePageId(codePage));
    job.SetDefaultFont(OdString(font));
    job.PickDefaultFontForCodePage();
    return std::string(job.GetDefaultFont().c_str());
  };
  g_DefaultBigFont.empty();
  // The lower-case result shows that the table's font was taken, not the default kept. Code page
  // 34 then starts from "arial" and still changes, so the default font is recognised whatever its
  // case. Pages 0 and 46 leave the font as given.
  EXPECT_EQ(pick(30, "ARIAL"), "arial");
  EXPECT_EQ(pick(34, "arial"), "david");
  EXPECT_EQ(pick(0, "ARIAL"), "ARIAL");
  EXPECT_EQ(pick(46, "ARIAL"), "ARIAL");
  EXPECT_TRUE(g_DefaultBigFont.isEmpty());

  // A user's font survives; the big font of the code page is still chosen when none was given.
  EXPECT_EQ(pick(40, "Verdana"), "Verdana");
  EXPECT_EQ(g_DefaultBigFont, OdString(L"hgtxt.shx"));
  // A big font that is already set is not replaced by the code page's own.
  g_DefaultBigFont = L"mine.shx";
  pick(22, "ARIAL");
  EXPECT_EQ(g_DefaultBigFont, OdString(L"mine.shx"));
  g_DefaultBigFont.empty();

  // The map is looked up in the working directory, which is why the test moves there. Quotes and
  // surrounding blanks are stripped, code page names match in any case, and the first of two rows
  // for one page wins. Page 30 has no row, so it still gets its font from the built-in table.
  dir.file("qx_codepage_map.csv", "codepage,font\n\"cp_ansi_1255\" , \"Frank Ruehl\"\nCP_ANSI_1255,second\n");
  EXPECT_EQ(pick(34, "ARIAL"), "Frank Ruehl");
  EXPECT_EQ(pick(30, "ARIAL"), "arial");
  // Columns are found by their heading, not their position. A row with an empty font counts as a
  // match, so the result is an empty name and not the built-in "arial".
  dir.file("qx_codepage_map.csv", "font,extra,codepage\n,x,CP_ANSI_1252\n");
  EXPECT_EQ(pick(30, "ARIAL"), "");

  // A map the reader refuses falls back to the built-in table.
  for (const char* broken : {"codepage\nCP_ANSI_1255\n", "codepage,font\nCP_ANSI_1255,a,b\n", ""}) {
    dir.file("qx_codepage_map.csv", broken);
    // Each capture has to be ended by GetCapturedStdout before the next turn starts another.
    testing::internal::CaptureStdout();
    EXPECT_EQ(pick(34, "ARIAL"), "david") << broken;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error reading code page font map qx_codepage_map.csv"), std::string::npos) << printed;
  }
  g_DefaultBigFont.empty();
}

TEST(JobFiles, DgnPenTableAsksForBlackAndWhiteOnlyWithBothEntries)
{
  TempDir dir;
  struct Case {
    std::string text;
    bool monochrome;
  };
  // Names match in any case and with any blanks around the equals sign, as the first table shows.
  // Giving the pair twice doesn't count, nor does a table without OUT_COLOR or one whose first
  // line is BEGIN_NEW with an underscore.
  const std::vector<Case> cases = {
      {"BEGIN NEW\nin_color = 0-255\nOUT_COLOR   =  0\nEND\n", true},
      {"begin new\nIN_COLOR=0-255\nOUT_COLOR=0\nIN_COLOR=0-255\nOUT_COLOR=0\nEND\n", false},
      {"BEGIN NEW\nIN_COLOR=0-255\nEND\n", false},
      {"BEGIN_NEW\nIN_COLOR=0-255\nOUT_COLOR=0\nEND\n", false},
      {"BEGIN NEW\r\nIN_COLOR=0-255\r\nOUT_COLOR=0\r\nEND\r\n", false},
  };
  for (const Case& c : cases) {
    // A new job for each table, so that a true from the first can't show up in the next.
    CConversionJob job;
    job.ImportDGNPenTable(dir.file("pens.tbl", c.text));
    EXPECT_EQ(job.GetMonochrome(), c.monochrome) << c.text;
  }
  CConversionJob job;
  // A missing table file leaves the setting at false.
  job.ImportDGNPenTable(dir.path + "/missing.tbl");
  EXPECT_FALSE(job.GetMonochrome());
}

TEST(JobFiles, OldTextDwfGetsItsEmptyLayerNames)
{
  TempDir dir;
  // The empty quotes are replaced by the layer number only where they follow it directly: "(Layer
  // 3 '')" becomes "(Layer 3 3)", both times it occurs. Layer 5 has other words in between and
  // stays as it is, as does the named layer 4.
  const std::string input =
      dir.file("old.dwf", "(DWF V00.55)(Layer 3 '')(Layer 4 'named')(Layer 3 '')(Layer 5 a b '')");
  const std::string output = dir.path + "/fixed.dwf";
  EXPECT_TRUE(FixDwfLayerNames(input, output, false, true));
  EXPECT_EQ(readWholeFile(output), "(DWF V00.55)(Layer 3 3)(Layer 4 'named')(Layer 3 3)(Layer 5 a b '')");
  EXPECT_FALSE(FixDwfLayerNames(input, output, false, true));  // exists, no overwrite
  // The version mark has to open the file. With "x " before it the input is refused, and no output
  // file is left behind.
  EXPECT_FALSE(FixDwfLayerNames(dir.file("new.dwf", "x (DWF V00.55)(Layer 3 '')"), dir.path + "/n.dwf", true, true));
  EXPECT_FALSE(exists(dir.path + "/n.dwf"));
}

TEST_F(JobWithDrawing, LevelNamesBecomeTheImportedLayerNames)
{
  // Every layer but the last gets a line, because only layers in use are to be listed.
  // "Unused_Level 5" is added without one and must not appear in the result.
  for (const char* layer : {"Level 5", "Walls_Level 5", "Level 50", "0", "10", "Unused_Level 5"})
    if (std::string(layer) != "Unused_Level 5")
      addLine(db, layer, OdDb::kLnWtByLayer);
  AddLayer(db, "Unused_Level 5");
  // A level number matches a layer whose name ends with it, so "5" finds "Level 5" and
  // "Walls_Level 5" but not "Level 50". The string is both input and output: the names found
  // replace the numbers.
  OdString list(L"5");
  EXPECT_TRUE(MapLevelsToLayers(list));
  EXPECT_EQ(list, OdString(L"Level 5;Walls_Level 5"));
  list = L"0";
  EXPECT_TRUE(MapLevelsToLayers(list));
  EXPECT_EQ(list, OdString(L"0;Level 50;10"));  // the first "0" of a name that ends it
  list.empty();
  EXPECT_FALSE(MapLevelsToLayers(list));
}

TEST_F(JobWithDrawing, LayerSwitchesAndSpaceQueries)
{
  CConversionJob job;
  g_Database = holder;
  addLine(db, "WALLS", OdDb::kLnWtByLayer);
  // The job's own list holds the same layer in another spelling. Switching has to reach both this
  // record and the drawing's layer table, ignoring case in each.
  job.m_layerList.push_back(LayerStateRecord{OdString(L"Walls"), 1});
  OdArray<OdString> names;
  names.append(OdString(L"walls"));
  // A name that no layer has is passed over without harm to the others.
  names.append(OdString(L"nosuch"));
  job.SwitchLayersOff(names);
  EXPECT_FALSE(job.IsLayerVisible(OdString(L"WALLS")));
  EXPECT_EQ(job.m_layerList[0].on, 0);
  job.SwitchAllLayersOn();
  EXPECT_TRUE(job.IsLayerVisible(OdString(L"WALLS")));
  EXPECT_EQ(job.m_layerList[0].on, 1);
  EXPECT_FALSE(job.IsModelSpaceEmpty());
  // A layout that doesn't exist counts as empty.
  EXPECT_TRUE(job.IsLayoutEmpty(OdString(L"No such layout")));
  EXPECT_FALSE(job.HasHandleLayers());
}

TEST_F(JobWithDrawing, LineWeightCirclesForRasterOutputOnly)
{
  CConversionJob job;
  g_Database = holder;
  addLine(db, "0", OdDb::kLnWt050);
  const OdDbObjectId layer = AddLayer(db, "St\u00E4rke");
  OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::cast(layer.openObject(OdDb::kForWrite).get());
  // The line added next is by layer, so its 1.00 mm can come only from this record.
  record->setLineWeight(OdDb::kLnWt100);
  addLine(db, "St\u00E4rke", OdDb::kLnWtByLayer);
  // A polyline with varying widths has no constant width: no circle of size zero is added.
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(db);
  polyline->addVertexAt(0, OdGePoint2d(0, 0), 0.0, 1.0, 2.0);
  polyline->addVertexAt(1, OdGePoint2d(5, 0));
  modelSpace(db)->appendOdDbEntity(polyline.get());

  // Counted once the test's own layers exist, so that any difference later comes from the
  // pre-processing.
  const size_t layersBefore =
      OdDbLayerTable::cast(db->getLayerTableId().openObject().get())->recordIds().size();
  // This format adds no circles, so the same drawing can be run again below with a raster format
  // and still start clean of them.
  job.SetOutputFormat(1016);
  job.PreprocessFile(g_Database);
  EXPECT_TRUE(circlesOf(db).empty());

  job.SetOutputFormat(2001);
  job.PreprocessFile(g_Database);
  const auto circles = circlesOf(db);
  // Two for each of the two lines, and none for the polyline. The radius is half the line weight
  // over 2.54: 0.50 mm gives 0.25 / 2.54 for the first line, and the layer's 1.00 mm gives 0.5 /
  // 2.54 for the second, whose circles start at index 2.
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_NEAR(circles[0]->radius(), 0.25 / 2.54, 1e-12);
  EXPECT_NEAR(circles[2]->radius(), 0.5 / 2.54, 1e-12);  // the entity's own layer's weight
  // Only the extra layer was added; no layer under an escaped name.
  EXPECT_EQ(OdDbLayerTable::cast(db->getLayerTableId().openObject().get())->recordIds().size(), layersBefore + 1);
}

TEST_F(JobWithDrawing, BlockRequestsSetAttributeTextsIgnoringTagCase)
{
  CConversionJob job;
  g_Database = holder;
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().safeOpenObject(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr room = OdDbBlockTableRecord::createObject();
  room->setName(OdString(L"ROOM"));
  const OdDbObjectId roomId = blocks->add(room.get());
  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::createObject();
  reference->setDatabaseDefaults(db);
  reference->setBlockTableRecord(roomId);
  modelSpace(db)->appendOdDbEntity(reference.get());
  OdSmartPtr<OdDbAttribute> attribute = OdDbAttribute::createObject();
  attribute->setDatabaseDefaults(db);
  attribute->setTag(OdString(L"number"));
  attribute->setTextString(OdString(L"old"));
  reference->appendAttribute(attribute);

  BlockRequestSet requests;
  // Both the block name and the tag differ in case from the drawing's ROOM and "number", and both
  // must still match.
  requests.Add("room", "", "NUMBER", "101");
  job.SetBlockRequests(requests);
  job.PreprocessFile(g_Database);
  EXPECT_EQ(attribute->textString(), OdString(L"101"));
}

TEST_F(JobWithDrawing, ReaderKeepsADrawingItAlreadyHolds)
{
  CConversionJob job;
  OdDbDatabasePtr held = g_Services.createDatabase(true);
  OdDbDatabase* before = held.get();
  // A drawing already held means the file is never needed: the path doesn't exist, yet the answer
  // is 0 and the pointer is unchanged.
  EXPECT_EQ(job.ReadDrawing(OdString(L"/no/such.dwg"), held), 0);
  EXPECT_EQ(held.get(), before);
  OdDbDatabasePtr empty;
  // With nothing held the file has to be read, so the same path now fails and the pointer stays
  // null.
  EXPECT_EQ(job.ReadDrawing(OdString(L"/no/such.dwg"), empty), -1012);
  EXPECT_TRUE(empty.isNull());
}

}  // namespace

namespace {

TEST(JobLog, NarrowAndWideConsoleShareOneLogFile)
{
  TempDir dir;
  const std::string path = dir.path + "/run.log";
  {
    // The job lives in its own block, so it is gone before the log is read back.
    CConversionJob job;
    job.SetLogFile(OdString(path));
    std::cout << "narrow one" << std::endl;
    // The wide stream has to reach the same file in turn with the narrow one, its character
    // written as the two UTF-8 bytes C3 A9.
    std::wcout << L"wide \u00E9" << std::endl;
    std::cout << "narrow two" << std::endl;
    job.ReleaseDatabase(false);
    std::cout << "";  // the terminal again
  }
  EXPECT_EQ(readWholeFile(path), "narrow one\nwide \xC3\xA9\nnarrow two\n");
}

}  // namespace

#include "TranslatorRoad.h"

namespace {

TEST(SettingsHandOff, LanguagePaperModeZoomAndVersionRules)
{
  struct Case {
    int language;
    const char* font;
    int sizeMode, units;
    const char *rooms, *texts;
    bool zoom;
    int version;
    std::string expectedFont;
    int expectedMode;
    bool expectedZoom;
    int expectedVersion;
  };
  // Languages 2 and 9 bring their own font, even over a user's Verdana, while 0 keeps the given
  // one. Units 6 force paper mode 1 and units 2 force 0; units 7 keep the mode given. Room and
  // text layers together switch zoom on, but room layers alone don't. Version 0 leaves the job's
  // 42 in place, and 3 replaces it.
  const std::vector<Case> cases = {
      {2, "Verdana", 0, 7, "", "", false, 0, "SimSun", 0, false, 42},
      {0, "Verdana", 0, 6, "ROOMS", "", false, 3, "Verdana", 1, false, 3},
      {9, "ARIAL", 1, 2, "ROOMS", "TEXT", false, 0, "Arial Unicode", 0, true, 42},
      {0, "ARIAL", 1, 7, "", "", true, 0, "ARIAL", 1, true, 42},
  };
  for (const Case& c : cases) {
    CParseCommandLine params;
    params.SetDefaults();
    params.Language = c.language;
    params.DefaultFont = OdString(c.font);
    params.DrawingSizeMode = c.sizeMode;
    params.Units = c.units;
    params.RLayers = OdString(c.rooms);
    params.TLayers = OdString(c.texts);
    params.ZoomExtents = c.zoom;
    params.Version = c.version;
    CConversionJob job;
    job.SetVersion(42);
    handOffSettings(params, job, OdString());
    EXPECT_EQ(std::string(job.GetDefaultFont().c_str()), c.expectedFont) << c.language;
    EXPECT_EQ(job.GetPaperMode(), c.expectedMode) << c.units;
    EXPECT_EQ(job.GetZoomExtents(), c.expectedZoom) << c.rooms << "/" << c.texts;
    EXPECT_EQ(job.GetVersion(), c.expectedVersion);
  }
}

TEST_F(JobWithDrawing, MissingShxFontsTakeTheFoundDefault)
{
  TempDir dir;
  // The file exists and begins with the signature of a compiled shape font, so it can be found and
  // taken as the default.
  const std::string fallback = dir.file("fallback.shx", "AutoCAD-86 shapes 1.0\r\n\x1a");
  OdSmartPtr<OdDbTextStyleTable> styles =
      OdDbTextStyleTable::cast(db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite).get());
  const auto addStyle = [&](const wchar_t* name, const wchar_t* font, const wchar_t* bigFont) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OdString(name));
    style->setFileName(OdString(font));
    style->setBigFontFileName(OdString(bigFont));
    styles->add(style.get());
    return style;
  };
  OdDbTextStyleTableRecordPtr shx = addStyle(L"A", L"missing_font.shx", L"missing_big.shx");
  OdDbTextStyleTableRecordPtr ttf = addStyle(L"B", L"missing_font.ttf", L"");
  // Both defaults are global and are put back at the end. The checks are EXPECTs, which don't
  // leave the test early, so that restoring is always reached.
  const OdString savedShx = g_DefaultShxFont, savedBig = g_DefaultBigFont;
  g_DefaultShxFont = OdString(fallback);
  g_DefaultBigFont.empty();
  CheckDefaultFonts(nullptr);
  // Only the missing .shx font is replaced. The TrueType name in the other style stays, though its
  // file is missing too.
  EXPECT_EQ(shx->fileName(), OdString(fallback));
  EXPECT_EQ(shx->bigFontFileName(), OdString(L"missing_big.shx"));  // no default big font found
  EXPECT_EQ(ttf->fileName(), OdString(L"missing_font.ttf"));
  g_DefaultShxFont = savedShx;
  g_DefaultBigFont = savedBig;
}

}  // namespace

namespace {

// Three drawings that reference each other in a ring: a -> b -> c -> a.
TEST(ExternalReferences, ExaminingARingOfReferencesEnds)
{
  TempDir dir;
  // Writes a drawing whose one added block is an external reference to the next drawing. The flags
  // 36 are 4 for an external reference plus 32 for a resolved one, and group 1 holds the path to
  // follow.
  const auto drawing = [&](const std::string& name, const std::string& next) {
    const std::string blocks = dxfGroups({{0, "BLOCK"}, {8, "0"}, {2, next}, {70, "36"}, {10, "0"}, {20, "0"},
                                          {30, "0"}, {3, next}, {1, dir.path + "/" + next + ".dxf"}, {0, "ENDBLK"},
                                          {8, "0"}});
    std::string text = dxfDrawing({}, {});
    const size_t at = text.find("2\nBLOCKS\n");
    // The text searched for is 9 characters long, line ends included, so the block lands directly
    // after the section's name.
    text.insert(at + 9, blocks);
    dir.file(name + ".dxf", text);
  };
  odRegisterDxfCodec();
  drawing("a", "b");
  drawing("b", "c");
  drawing("c", "a");
  CConversionJob job;
  g_ExaminedXrefs.clear();
  EXPECT_TRUE(job.ExamineXref(0, OdString(L"a"), OdString(dir.path + "/a.dxf"), OdString()));
  // The same drawing under another case is already listed, so it is turned away.
  EXPECT_FALSE(job.ExamineXref(0, OdString(L"A"), OdString(dir.path + "/a.dxf"), OdString(L"a")));
  // Each drawing of the ring is listed once, at the deepest place the walk reached it.
  ASSERT_EQ(g_ExaminedXrefs.size(), 3u);
  EXPECT_EQ(g_ExaminedXrefs[1].name, OdString(L"b"));
  // Drawing a refers to b directly, so a depth above 1 shows that b was moved down when the walk
  // came round the ring again.
  EXPECT_GT(g_ExaminedXrefs[1].depth, 1);
  g_ExaminedXrefs.clear();
}

}  // namespace

// A drawing file is written beside its target and put in place once complete: a write the kit
// refuses leaves an earlier file of that name as it was and nothing beside it; one that
// completes replaces it and is noted as an output.
TEST(JobFiles, DrawingWriteReplacesTheTargetOnlyWhenComplete)
{
  odRegisterDwgCodec();
  TempDir dir;
  const std::string target = dir.path + "/plan.dwg";
  dir.file("plan.dwg", "earlier");
  OdDbDatabasePtr empty(new OdDbDatabase);  // no tables: the writer refuses it
  EXPECT_THROW(writeDrawingFile(*empty, OdString::fromUtf8(target), false, OdDb::vAC15), OdError);
  EXPECT_EQ(readWholeFile(target), "earlier");
  DIR* d = opendir(dir.path.c_str());
  ASSERT_TRUE(d);
  int entries = 0;
  // Names that begin with a dot are not counted, which leaves out the directory's own two entries.
  // The one left is the earlier plan.dwg.
  for (dirent* e = readdir(d); e; e = readdir(d)) entries += e->d_name[0] != '.';
  closedir(d);
  EXPECT_EQ(entries, 1);

  // Clears the record of outputs, so that the last check speaks for the write below and not for
  // one made earlier in the process.
  forgetOutputsWritten();
  OdDbDatabasePtr db = g_Services.createDatabase();
  EXPECT_EQ(writeDrawingFile(*db, OdString::fromUtf8(target), false, OdDb::vAC15), 0);
  // AC1015 is the mark at the start of a file in the format asked for with vAC15.
  EXPECT_EQ(readWholeFile(target).substr(0, 6), "AC1015");
  EXPECT_TRUE(anyOutputWritten());
}
