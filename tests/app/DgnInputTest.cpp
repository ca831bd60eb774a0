// The DGN input: runs of the program on a design file in a sub-directory, the pen widths of
// the stamp sheet templates and the level lists in-process, and the border detection on
// drawings built here.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "AppFixtures.h"
#include "ConversionJob.h"
#include "HostServices.h"
#include "JobSettings.h"
#include "Log.h"
#include "OdDbModel.h"

namespace {

// Checks DGN import and border detection at two levels. Two tests start the program as a child
// process in a temporary directory and judge it by exit status, printed lines and the files it
// leaves. The others drive CConversionJob in this process, where pen widths, the import flag and
// the working drawing are globals, so a test that loads or builds a drawing releases g_Database at
// its end. The border tests build layers, blocks and outlines through the fixture's helpers, then
// call detect() and compare its result, its captured output, the sheet size and the layer
// visibility.
const char* const kSmallTest = "../shared/corpus/dgn/gdal_smalltest.dgn";

// A relative symlink target would be resolved from the directory holding the link, not from the
// test's working directory, so the corpus path is made absolute before linking.
std::string absolute(const char* path) { return std::filesystem::absolute(path).string(); }

// A caller's directory holding sub/plan.dgn (the corpus file, linked in place).
struct CallerDirectory {
  TempDir dir;
  CallerDirectory() {
    std::filesystem::create_directory(dir.path + "/sub");
    std::filesystem::create_symlink(absolute(kSmallTest), dir.path + "/sub/plan.dgn");
  }
};

}  // namespace

TEST(DgnRun, ImportsFromTheInputsDirectoryAndWritesInTheCallers)
{
  CallerDirectory caller;
  const RunResult run = runQx({"sub/plan.dgn", "out.dxf", "-F=DXF"}, caller.dir.path);
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_TRUE(hasLine(run, "Real DGN Path: sub")) << run.out;
  EXPECT_TRUE(hasLine(run, "DGN FileName: plan.dgn")) << run.out;
  EXPECT_TRUE(hasLine(run, "No Pen Table Defined, defaulting to 1.00 increment for all lines")) << run.out;
  ASSERT_TRUE(exists(caller.dir.path + "/out.dxf"));
  // The import works from sub, so a relative output path resolved there would put the file beside
  // the input.
  EXPECT_FALSE(exists(caller.dir.path + "/sub/out.dxf"));
  const std::string dxf = readWholeFile(caller.dir.path + "/out.dxf");
  EXPECT_NE(dxf.find("Level 2"), std::string::npos);
  EXPECT_NE(dxf.find("Demo Text"), std::string::npos);
}

// A failed import leaves the working directory as it was: what the run writes afterwards by a
// relative path (here the critical-error log) lands in the caller's directory.
TEST(DgnRun, FailedImportKeepsTheCallersDirectory)
{
  CallerDirectory caller;
  caller.dir.file("sub/bad.dgn", "not a design file\n");
  const RunResult run = runQx({"sub/bad.dgn", "out.dxf", "-F=DXF"}, caller.dir.path);
  EXPECT_TRUE(hasLine(run, "Invalid file: bad.dgn")) << run.out;
  EXPECT_TRUE(exists(caller.dir.path + "/critical_errors.log"));
  EXPECT_FALSE(exists(caller.dir.path + "/sub/critical_errors.log"));
  EXPECT_FALSE(exists(caller.dir.path + "/out.dxf"));
  // The import error has to reach the exit status as well as the log.
  EXPECT_NE(run.exitStatus, 0);
}

// Each row gives a template code, the widths expected at indexes 0, 1, 16, 18 and 31, and the
// monochrome setting. Codes 1 to 4 agree at 18 and 31, so the lower indexes tell the pairs apart:
// index 16 is 2.25 for codes 1 and 2 but 2.4 for 3 and 4. Codes 1 and 2 differ here only in
// monochrome.
TEST(DgnInput, StampTemplatesSetThePenWidths)
{
  struct Case { int code; double first, second, at16, at18, last; bool blackWhite; };
  for (const Case& c : {Case{0, 0.5, 1.0, 16.0, 18.0, 31.0, false}, Case{1, 0.025, 0.075, 2.25, 2.5, 4.125, true},
                        Case{2, 0.025, 0.075, 2.25, 2.5, 4.125, false}, Case{3, 0.2, 0.3, 2.4, 2.5, 4.125, false},
                        Case{4, 0.2, 0.3, 2.4, 2.5, 4.125, false}}) {
    SCOPED_TRACE(c.code);
    {
      CConversionJob job;
      job.SetOutputName(OdString("out.dxf"));
      // Set before LoadInput, because the widths are checked straight after the load.
      job.SetStampTemplate(c.code);
      ASSERT_EQ(job.LoadInput(OdString(kSmallTest)), 0);
      EXPECT_DOUBLE_EQ(g_DgnPenWidths[0], c.first);
      EXPECT_DOUBLE_EQ(g_DgnPenWidths[1], c.second);
      EXPECT_DOUBLE_EQ(g_DgnPenWidths[16], c.at16);
      EXPECT_DOUBLE_EQ(g_DgnPenWidths[18], c.at18);
      EXPECT_DOUBLE_EQ(g_DgnPenWidths[31], c.last);
      EXPECT_EQ(job.GetMonochrome(), c.blackWhite);
      EXPECT_TRUE(g_DgnImported);
    }
    // The inner block has already destroyed the job, so the drawing is released only after its
    // user is gone and the next code starts with a fresh load.
    g_Database.release();
  }
}

TEST(DgnInput, LevelListsBecomeLayerNames)
{
  {
    CConversionJob job;
    job.SetOutputName(OdString("out.dxf"));
    // Lists are given as level numbers separated by semicolons; after the load the same getters
    // return layer names.
    job.SetLayersOff(OdString("2;7"));
    job.SetLayersOn(OdString("1"));
    ASSERT_EQ(job.LoadInput(OdString(kSmallTest)), 0);
    EXPECT_EQ(job.GetLayersOff(), OdString("Level 2"));  // level 7 has no elements
    EXPECT_EQ(job.GetLayersOn(), OdString("Level 1"));
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(job.m_layersOff.size(), 1u);
    EXPECT_EQ(job.m_layersOff[0], OdString("Level 2"));
  }
  g_Database.release();
}

namespace {

class BorderDetection : public testing::Test {
protected:
  void SetUp() override
  {
    holder = g_Services.createDatabase(true);
    // A plain pointer for the helpers; it stays valid because holder keeps the drawing until the
    // fixture is destroyed.
    db = holder.get();
    g_Database = holder;
  }
  void TearDown() override { g_Database.release(); }

  // Border layers start switched off: the detection switches them on.
  OdDbObjectId layer(const char* name)
  {
    OdDbObjectId id = AddLayer(db, std::string(name));
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::cast(id.safeOpenObject(OdDb::kForWrite).get());
    // Only names beginning with "oldref|" start off, so "walls" and "oldref_0" stay on.
    record->setIsOff(std::string(name).find("oldref|") == 0);
    return id;
  }
  OdDbObjectId block(const char* name)
  {
    OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().safeOpenObject(OdDb::kForWrite).get());
    OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::createObject();
    record->setName(OdString(name));
    return table->add(record.get());
  }
  // Adds an axis-parallel outline to a block or to model space. The layer is given by name, so
  // tests create it with layer() first, except "0", which the new drawing already has.
  void rectangle(OdDbObjectId owner, const char* layerName, double x0, double y0, double x1, double y1)
  {
    OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
    outline->setDatabaseDefaults(db);
    for (const OdGePoint2d& p : {OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)})
      outline->m_points.push_back(p);
    // Four vertices are stored; closing the polyline supplies the fourth side.
    outline->setClosed(true);
    OdDbBlockTableRecordPtr target = OdDbBlockTableRecord::cast(owner.safeOpenObject(OdDb::kForWrite).get());
    target->appendOdDbEntity(outline.get());
    outline->setLayer(OdString(layerName));
  }
  // Inserts a block into model space with one scale for all axes and no rotation, so a block point
  // p lands at the position plus scale times p.
  void reference(OdDbObjectId blockId, const OdGePoint3d& at, double scale)
  {
    OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
    ref->setDatabaseDefaults(db);
    ref->setBlockTableRecord(blockId);
    ref->setPosition(at);
    ref->setScales(scale, scale, scale);
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
    model->appendOdDbEntity(ref.get());
  }
  bool isOn(const char* name)
  {
    OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject().get());
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::cast(table->getAt(OdString(name)).safeOpenObject().get());
    return !record->isOff();
  }
  // The sheet with the A and B borders in "Default" (A 0..100 x 0..80, B 0..200 x 0..150),
  // inserted once at (100, 50) with scale 2.
  OdDbObjectId borderSheet()
  {
    layer("oldref|0");
    // Layers exist for four border sizes, but only A and B get an outline, so the choice lies
    // between those two.
    for (const char* name : {"oldref|A size Border", "oldref|Plot shape A", "oldref|B size Border", "oldref|Plot shape B",
                             "oldref|C size Border", "oldref|D size Border", "walls"})
      layer(name);
    const OdDbObjectId sheet = block("Default");
    rectangle(sheet, "oldref|A size Border", 0, 0, 100, 80);
    rectangle(sheet, "oldref|B size Border", 0, 0, 200, 150);
    reference(sheet, OdGePoint3d(100, 50, 0), 2.0);
    return sheet;
  }
  // Runs the detection once on the fixture's drawing and can be called repeatedly in a test. The
  // text in out is replaced on each call, not appended to.
  int detect(std::string& out)
  {
    CConversionJob job;  // takes the working drawing over: it is handed back below
    g_Database = holder;
    // A size of 1 x 1 marks "not set": a test that still reads 1 afterwards knows the detection
    // left the size alone.
    job.SetWidth(1);
    job.SetHeight(1);
    std::stringstream captured;
    std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
    // Debug mode prints each message every time, not only its first time in the process.
    const bool debug = gDebug;
    gDebug = true;
    const int result = job.DetectBorder();
    gDebug = debug;
    // Must happen before captured goes out of scope, or std::cout would keep pointing at a
    // destroyed buffer.
    std::cout.rdbuf(saved);
    out = captured.str();
    width = job.GetWidth();
    height = job.GetHeight();
    return result;
  }
  OdDbDatabasePtr holder;
  OdDbDatabase* db = nullptr;
  int64_t width = 0, height = 0;
};

}  // namespace

// Content centred inside the moved B box only: B wins, only its border stays on.
TEST_F(BorderDetection, ContentChoosesTheSheetInsideTheMovedBorder)
{
  // The walls outline is centred at (370, 270), past A's limits of 300 and 210 but within B's 500
  // and 350.
  borderSheet();
  // The A box becomes 100..300 x 50..210, the B box 100..500 x 50..350.
  rectangle(db->getModelSpaceId(), "walls", 300, 220, 440, 320);
  // If this outline counted, the content would span -1000..440 by -1000..320 and its centre (-280,
  // -340) would miss both borders.
  rectangle(db->getModelSpaceId(), "oldref|0", -1000, -1000, -900, -900);  // does not count
  std::string out;
  EXPECT_EQ(detect(out), 0);
  EXPECT_NE(out.find("B Size Border"), std::string::npos) << out;
  EXPECT_EQ(width, 1295);
  EXPECT_EQ(height, 865);
  EXPECT_TRUE(isOn("oldref|B size Border"));
  EXPECT_FALSE(isOn("oldref|A size Border"));
  EXPECT_FALSE(isOn("oldref|Plot shape A"));
  EXPECT_FALSE(isOn("oldref|0"));
  EXPECT_TRUE(isOn("0"));
}

TEST_F(BorderDetection, CentreInsideBothBordersChoosesA)
{
  borderSheet();
  // The centre (200, 130) lies in both moved boxes, so this pins down which border wins a tie.
  rectangle(db->getModelSpaceId(), "walls", 150, 100, 250, 160);
  std::string out;
  EXPECT_EQ(detect(out), 0);
  EXPECT_NE(out.find("oldref|A Size Border"), std::string::npos) << out;
  EXPECT_EQ(width, 649);
  EXPECT_EQ(height, 865);
}

TEST_F(BorderDetection, CentreOutsideEveryBorderPrintsTheBoxes)
{
  borderSheet();
  rectangle(db->getModelSpaceId(), "walls", 2000, 2000, 2100, 2100);
  std::string out;
  // Finding no matching border is not an error: the result is still 0 and the width keeps its
  // starting 1.
  EXPECT_EQ(detect(out), 0);
  EXPECT_NE(out.find("Unknown Border Size"), std::string::npos) << out;
  // The box is printed after the insert is applied: 100 + 2 * 200 = 500 and 50 + 2 * 150 = 350.
  EXPECT_NE(out.find("Border B - 100/50   500/350"), std::string::npos) << out;
  EXPECT_NE(out.find("NonBorder - 2000/2000   2100/2100"), std::string::npos) << out;
  EXPECT_EQ(width, 1);
}

TEST_F(BorderDetection, OneBorderChoosesByVisibility)
{
  // This layer name uses an underscore where the other sheet uses a bar; both lead to the
  // "oldref|" borders.
  layer("oldref_0");
  layer("oldref|C size Border");
  const OdDbObjectId sheet = block("Default");
  rectangle(sheet, "oldref|C size Border", 0, 0, 10, 10);
  reference(sheet, OdGePoint3d(0, 0, 0), 1.0);
  std::string out;
  EXPECT_EQ(detect(out), 0);
  EXPECT_NE(out.find("C Size Border"), std::string::npos) << out;
  EXPECT_EQ(width, 1728);
  EXPECT_EQ(height, 1295);
  EXPECT_TRUE(isOn("oldref|C size Border"));
}

TEST_F(BorderDetection, ImproperBorderBlocks)
{
  {
    // This layer alone makes the detection look for the "Default" block, so its absence is an
    // error and not a drawing without borders.
    layer("oldre_0");
    std::string out;
    EXPECT_EQ(detect(out), -665);
    EXPECT_NE(out.find("Unable to Find Block: 'Default'"), std::string::npos) << out;
  }
  const OdDbObjectId sheet = block("Default");
  rectangle(sheet, "0", 0, 0, 10, 10);
  std::string out;
  EXPECT_EQ(detect(out), -668);  // not referenced at all
  reference(sheet, OdGePoint3d(0, 0, 0), 1.0);
  // The sheet must be inserted exactly once: two inserts give the same code as none.
  reference(sheet, OdGePoint3d(5, 0, 0), 1.0);
  EXPECT_EQ(detect(out), -668);
  EXPECT_NE(out.find("Improper Border Reference"), std::string::npos) << out;
}

TEST_F(BorderDetection, OtherBorderConventions)
{
  std::string out;
  EXPECT_EQ(detect(out), 0);
  EXPECT_NE(out.find("No Border Layer Found"), std::string::npos) << out;
  layer("tdbdiag");
  layer("border_0");
  EXPECT_EQ(detect(out), 0);
  EXPECT_EQ(width, 1);  // tdbdiag is tested first and keeps the size
  // Also shows that the message of the first call is gone from out.
  EXPECT_EQ(out, "");
}

TEST_F(BorderDetection, Border2SetsTheLargestSheet)
{
  layer("border_0");
  std::string out;
  EXPECT_EQ(detect(out), 0);
  EXPECT_EQ(width, 2592);
  EXPECT_EQ(height, 1728);
  EXPECT_EQ(out, "");
}
