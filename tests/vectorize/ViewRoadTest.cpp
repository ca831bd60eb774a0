// The view's road and the device: palettes, resets, images, line types, fields, extents.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "ExGsSimpleDevice.h"
#include "ParseCommandLine.h"
#include "VectorizeSupport.h"

namespace {

// A file that cannot be opened reads as an empty string, with no error of its own, so a missing
// file and an empty one look the same to the caller.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The DASHED line type of the line type tests: given to the translator, and the drawing's table
// that holds it beside CONTINUOUS (the layer table follows).
void useDashedLineType() {
  // A dash of 0.5 and a gap of 0.25, the negative sign marking the gap. The assignment replaces
  // the whole list, so DASHED is the only line type in it afterwards.
  LineTypeRecord dashed;
  dashed.name = L"DASHED";
  dashed.dashes = {0.5, -0.25};
  g_LineTypes = {dashed};
}
// The text opens the TABLES section and leaves it open: a test has to append its LAYER table and
// then "0 ENDSEC|". The pattern length in group 40 is the sum of its parts without signs, 0.5 +
// 0.25 = 0.75, and group 73 gives their number, 2.
const std::string kLineTypeTable =
    "0 SECTION|2 TABLES|0 TABLE|2 LTYPE|"
    "0 LTYPE|2 CONTINUOUS|70 0|3 Solid|72 65|73 0|40 0|"
    "0 LTYPE|2 DASHED|70 0|3 Dashed|72 65|73 2|40 0.75|49 0.5|74 0|49 -0.25|74 0|"
    "0 ENDTAB|";

// Fixture for drawings that are inspected again after they were drawn. The database of the last
// run stays in db, so a test can open an entity by its handle and see what drawing did to it. Each
// test gets its own directory for the files it writes.
struct RoadTest : testing::Test {
  Recorder t;
  OdDbDatabasePtr db;
  std::string dir;
  void SetUp() override {
    resetVectorizerGlobals();
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/qx_vectorize_road_XXXXXX";
    dir = mkdtemp(pattern);
  }
  // The global translator can point at t, which is destroyed with the fixture, so it is cleared
  // here before the next test starts. Removing the directory is checked too: a failed cleanup
  // fails the test.
  void TearDown() override {
    g_CurrentTranslator = nullptr;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
  }
  // Joins the parts into one DXF text, reads it and draws it into t. The tables argument has to
  // consist of complete sections, since ENTITIES is opened right behind it, while entities and
  // objects are given without their section frame. Nothing here empties t, so a test that draws a
  // second time uses a new Recorder.
  Collected run(const std::string& tables, const std::string& entities, const std::string& objects = "") {
    std::string text = tables + "0 SECTION|2 ENTITIES|" + entities + "0 ENDSEC|";
    if (!objects.empty()) text += "0 SECTION|2 OBJECTS|" + objects + "0 ENDSEC|";
    db = readDxfText(dxf(text));
    vectorizeModel(db.get(), t);
    return collect(t);
  }
};

}  // namespace

TEST_F(RoadTest, DevicePaletteFollowsTheBackground) {
  // Both backgrounds are tried with a new Recorder each, so the second palette cannot be the one
  // left by the first.
  for (int white : {1, 0}) {
    Recorder r;
    r.SetWhiteBackground(white);
    // The translator has to be in place before CreateDevice, because the test reads the palette
    // out of it without drawing anything.
    g_CurrentTranslator = &r;
    OdGsDevicePtr device = ExGsSimpleDevice::CreateDevice(1);
    ASSERT_GE(r.m_palette.size(), 256u);
    // Entry 7 is the foreground and entry 0 the background. With white = 1 they are 0 and 255,
    // with white = 0 they swap; entry 1 stays red in both cases.
    const int fg = white ? 0 : 255, bg = white ? 255 : 0;
    EXPECT_TRUE(r.m_palette[7].Equals(fg, fg, fg)) << white;
    EXPECT_TRUE(r.m_palette[0].Equals(bg, bg, bg)) << white;
    EXPECT_TRUE(r.m_palette[1].Equals(255, 0, 0));
  }
}

TEST_F(RoadTest, EveryNewViewStartsClean) {
  g_CurrentTranslator = &t;
  OdGsDevicePtr device = ExGsSimpleDevice::CreateDevice(1);
  // Every piece of state is first set to something other than its starting value, so the checks
  // below fail if createView leaves one of them as it was.
  g_ProbeCapture = g_DrawingText = g_InnerLoopFill = g_FillOn = 1;
  g_LastViewportId = 3;
  g_BlockAttributes.Add("1A", "sm_Attrib_1", OdString(L"T"), OdString(L"V"), "sm_Attrib_1_1", 1);
  OdGsViewPtr view = device->createView();
  // The four flags were all 1, so one that is left set makes the sum at least 1.
  EXPECT_EQ(g_ProbeCapture + g_DrawingText + g_InnerLoopFill + g_FillOn, 0);
  EXPECT_EQ(g_LastViewportId, -1);
  EXPECT_TRUE(g_BlockAttributes.records.empty());
  // Creating the view also registers it as the current one. The cast is needed because the device
  // hands it out through its base interface.
  EXPECT_EQ(g_CurrentView, dynamic_cast<ExSimpleView*>(view.get()));
  EXPECT_EQ(dynamic_cast<ExSimpleView*>(view.get())->Deviation(kOdGiMaxDevForCircle, OdGePoint3d()), 1e-6);
}

TEST_F(RoadTest, ImageEntityBecomesAPngBesideTheOutputAndTheUserFileStays) {
  // The picture is copied into the test's own directory, so the shared corpus file is not the one
  // at risk when the drawing is converted.
  const std::string photo = dir + "/photo.jpg";
  { std::ofstream(photo, std::ios::binary) << readAll("../shared/corpus/images/im_rgb_150dpi.jpg"); }
  // The bytes are taken before drawing, to be compared with the file afterwards.
  const std::string before = readAll(photo);
  // The output name decides where the PNG goes: with out.svg and photo.jpg it becomes
  // out_photo__1.png in the directory of out.svg.
  t.SetOutputFileName(OdString((dir + "/out.svg").c_str()));
  // Group 340 of the IMAGE names the handle of the IMAGEDEF, F000. The definition lives in the
  // OBJECTS section, which is why run gets its third argument here.
  Collected got = run(kLayers, "0 IMAGE|5 F001|8 0|10 0|20 0|30 0|11 1|21 0|31 0|12 0|22 1|32 0|13 4|23 2|340 F000|",
                      "0 IMAGEDEF|5 F000|1 " + photo + "|10 4|20 2|280 1|");
  // Only the return value of stat matters below: 0 when the file exists, -1 when it cannot be
  // found.
  struct stat st;
  EXPECT_EQ(stat((dir + "/out_photo__1.png").c_str(), &st), 0) << "named after the output and the image";
  EXPECT_EQ(readAll(photo), before) << "the user's image is never rewritten";
  EXPECT_EQ(stat((dir + "/photo.png").c_str(), &st), -1) << "nothing written beside the user's file";
  // The definition in the open database now names the PNG, though the drawing was read with the
  // path of the JPEG. Later readers of this database therefore see the converted file.
  OdSmartPtr<OdDbRasterImageDef> def = odDbOpen<OdDbRasterImageDef>(db->getOdDbObjectId(OdDbHandle(std::string_view("F000")), false));
  ASSERT_FALSE(def.isNull());
  EXPECT_EQ(def->sourceFileName().toUtf8(), dir + "/out_photo__1.png");
}

TEST_F(RoadTest, MissingImageIsReportedAndSkipped) {
  t.SetOutputFileName(OdString((dir + "/out.svg").c_str()));
  // The report goes to standard output, so it is captured around the run. The capture is ended
  // before the checks, which then work on the collected string.
  testing::internal::CaptureStdout();
  Collected got = run(kLayers, "0 IMAGE|5 F001|8 0|10 0|20 0|30 0|11 1|21 0|31 0|12 0|22 1|32 0|13 4|23 2|340 F000|",
                      "0 IMAGEDEF|5 F000|1 " + dir + "/nowhere.jpg|10 4|20 2|280 1|");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Raster File Not found"), std::string::npos);
  EXPECT_TRUE(got.paths.empty()) << "not even its frame";
}

TEST_F(RoadTest, DashedLineTypeIsCarriedByThePenAndPutBack) {
  useDashedLineType();
  const std::string tables =
      kLineTypeTable + "0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|";
  // E1 names its line type and a scale of 2 in group 48, and both have to arrive. E2 lies in no
  // block, so its BYBLOCK has no reference to ask and ends as CONTINUOUS.
  Collected got = run(tables,
                      "0 LINE|5 E1|8 0|6 DASHED|48 2|10 0|20 0|30 0|11 5|21 0|31 0|"
                      "0 LINE|5 E2|8 0|6 BYBLOCK|10 0|20 5|30 0|11 5|21 5|31 0|");
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_EQ(got.lines[0].lineTypeName, OdString(L"DASHED"));
  EXPECT_EQ(got.lines[0].lineTypeScale, 2);
  EXPECT_EQ(got.lines[1].lineTypeName, OdString(L"CONTINUOUS")) << "BYBLOCK outside a block";
  // Read back from the database after drawing, since the view may change the entity's line type
  // while it draws. The comparison ignores case.
  OdSmartPtr<OdDbLine> line = odDbOpen<OdDbLine>(db->getOdDbObjectId(OdDbHandle(std::string_view("E1")), false));
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->linetype().iCompare(L"DASHED"), 0) << "the entity gets its own line type back";
}

// Entities name the same few layer and line type records over and over, in any order; what the
// translator is given is each record's name as it is when the entity is drawn.
TEST_F(RoadTest, LayerAndLineTypeNamesAreThoseOfTheRecordsWhenDrawn) {
  useDashedLineType();
  const std::string tables =
      kLineTypeTable + "0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
      "0 LAYER|2 KITCHEN|70 0|62 5|6 DASHED|0 LAYER|2 HALL|70 0|62 3|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|";
  std::string lines;
  // Even numbers go to KITCHEN and odd ones to HALL, each line at y = i, so the layer changes with
  // every line. A name kept over from the line before would show up as a wrong layer or line type.
  for (int i = 0; i < 4; ++i)
    lines += std::string("0 LINE|8 ") + (i % 2 ? "HALL" : "KITCHEN") + "|10 0|20 " + std::to_string(i) +
             "|30 0|11 5|21 " + std::to_string(i) + "|31 0|";
  // Counts the lines on one layer and checks the line type of each on the way. It relies on
  // layerOf[i] belonging to lines[i]. The count is returned because a layer without lines would
  // otherwise pass unchecked.
  auto byLayer = [](const Collected& got, const OdString& layer, const OdString& lineType) {
    int n = 0;
    for (size_t i = 0; i < got.lines.size(); ++i)
      if (got.layerOf[i] == layer) {
        EXPECT_EQ(got.lines[i].lineTypeName, lineType) << layer.toUtf8();
        ++n;
      }
    return n;
  };
  Collected got = run(tables, lines);
  ASSERT_EQ(got.lines.size(), 4u);
  EXPECT_EQ(byLayer(got, L"KITCHEN", L"DASHED"), 2);
  EXPECT_EQ(byLayer(got, L"HALL", L"CONTINUOUS"), 2);

  // The kitchen layer renamed: the next drawing of the same entities files them under its new name.
  OdSmartPtr<OdDbLayerTableRecord> kitchen =
      odDbOpen<OdDbLayerTableRecord>(db->findRecord(db->getLayerTableId(), "KITCHEN"), OdDb::kForWrite);
  ASSERT_FALSE(kitchen.isNull());
  // Only the layer record is changed; the lines are left alone and reach the new name through it.
  kitchen->setName(L"PANTRY");
  // The reset comes first and the line types are given after it, the same order as SetUp and the
  // start of this test.
  resetVectorizerGlobals();
  useDashedLineType();
  // A second Recorder keeps the drawings apart; with the first one the four lines of the earlier
  // run could be counted again.
  Recorder again;
  vectorizeModel(db.get(), again);
  got = collect(again);
  ASSERT_EQ(got.lines.size(), 4u);
  EXPECT_EQ(byLayer(got, L"PANTRY", L"DASHED"), 2);
  EXPECT_EQ(byLayer(got, L"HALL", L"CONTINUOUS"), 2);
}

// BYBLOCK in a block is the reference's line type, and that one may be BYLAYER in turn.
TEST_F(RoadTest, ByBlockLineTypeIsTheReferencesOwn) {
  useDashedLineType();
  // Layer 0 is DASHED and HALL is CONTINUOUS, so the BYLAYER case shows which layer decides. The
  // reference stands on HALL, the line in the block on layer 0, and the expected result is DASHED,
  // the line type of layer 0.
  const std::string tables =
      kLineTypeTable + "0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 DASHED|"
      "0 LAYER|2 HALL|70 0|62 3|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
      "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 B|70 0|10 0|20 0|30 0|3 B|"
      "0 LINE|8 0|6 BYBLOCK|10 0|20 0|30 0|11 5|21 0|31 0|0 ENDBLK|8 0|0 ENDSEC|";
  for (const auto& [refLinetype, expected] : {std::pair{"DASHED", L"DASHED"}, std::pair{"CONTINUOUS", L"CONTINUOUS"},
                                              std::pair{"BYLAYER", L"DASHED"}}) {
    // Each case starts from reset globals and its own Recorder, so exactly one line is expected
    // each time.
    resetVectorizerGlobals();
    useDashedLineType();
    Recorder r;
    db = readDxfText(dxf(tables + "0 SECTION|2 ENTITIES|0 INSERT|8 HALL|6 " + refLinetype +
                         "|2 B|10 0|20 0|30 0|0 ENDSEC|"));
    vectorizeModel(db.get(), r);
    Collected got = collect(r);
    ASSERT_EQ(got.lines.size(), 1u) << refLinetype;
    EXPECT_EQ(got.lines[0].lineTypeName, OdString(expected)) << refLinetype;
  }
}

TEST_F(RoadTest, TrueColourTraitsReachThePen) {
  // 420 holds 0xRRGGBB: red 10, green 20, blue 30.
  Collected got = run("0 SECTION|2 HEADER|9 $ACADVER|1 AC1018|0 ENDSEC|" + std::string(kLayers),
                      "0 LINE|8 0|420 660510|10 0|20 0|30 0|11 5|21 0|31 0|");
  // The global holds the colour with red in the lowest byte, the reverse of the file: 660510 in
  // group 420 becomes 10 + 5120 + 1966080 = 1971210.
  EXPECT_EQ(g_LastTrueColor, uint32_t(10 + 20 * 256 + 30 * 65536));
  EXPECT_EQ(g_LastColorWasTrue, 1);
}

TEST_F(RoadTest, HiddenLayersDrawNothing) {
  // Three different ways to hide a layer: OFF has a negative colour number, FROZEN has bit 1 set
  // in group 70, and *HIDDEN looks like a visible layer except for its name.
  const std::string tables =
      "0 SECTION|2 TABLES|0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
      "0 LAYER|2 OFF|70 0|62 -1|6 CONTINUOUS|0 LAYER|2 FROZEN|70 1|62 3|6 CONTINUOUS|"
      "0 LAYER|2 *HIDDEN|70 0|62 3|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|";
  Collected got = run(tables,
                      "0 LINE|8 OFF|10 0|20 0|30 0|11 5|21 0|31 0|0 LINE|8 FROZEN|10 0|20 1|30 0|11 5|21 1|31 0|"
                      "0 LINE|8 *HIDDEN|10 0|20 2|30 0|11 5|21 2|31 0|0 LINE|8 0|10 0|20 3|30 0|11 5|21 3|31 0|");
  // The four lines lie at y = 0, 1, 2 and 3, so the y of the single survivor tells which layer it
  // came from: 3 is the line on layer 0.
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_NEAR(got.lines[0].start.y, 3, 1e-9);
}

TEST_F(RoadTest, PercentTextIsPlacedInTheSpaceExtentsOrKeptWithoutThem) {
  // The two vectors go together, one entry for each space, and have to be filled after the reset
  // in SetUp and before the run. The position of a marked text is read as percent of this box: x =
  // 50 % of 200 = 100 and y = 100 % of 80 = 80.
  g_EntityExtents = {OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(200, 80, 0))};
  g_SpaceHasEntityExtents = {true};
  Collected got = run(kLayers, "0 TEXT|5 E1|8 0|10 50|20 100|30 0|40 2|1 %% USE PERCENT %%Title|");
  OdSmartPtr<OdDbText> text = odDbOpen<OdDbText>(db->getOdDbObjectId(OdDbHandle(std::string_view("E1")), false));
  ASSERT_FALSE(text.isNull());
  // Both the text and the position are changed in the database itself, which is why the entity is
  // opened again here.
  EXPECT_EQ(text->textString(), OdString(L"Title"));
  EXPECT_NEAR(text->position().x, 100, 1e-9);
  EXPECT_NEAR(text->position().y, 80, 1e-9);

  // No extents for the space: the marker goes, the position stays (no read past the vectors).
  resetVectorizerGlobals();
  // The second drawing is built without run, so that it has a database and a Recorder of its own.
  Recorder other;
  std::string dxfText = std::string(kLayers) + "0 SECTION|2 ENTITIES|0 TEXT|5 E1|8 0|10 50|20 100|30 0|40 2|1 %% USE PERCENT %%Title|0 ENDSEC|";
  OdDbDatabasePtr db2 = readDxfText(dxf(dxfText));
  vectorizeModel(db2.get(), other);
  OdSmartPtr<OdDbText> kept = odDbOpen<OdDbText>(db2->getOdDbObjectId(OdDbHandle(std::string_view("E1")), false));
  EXPECT_EQ(kept->textString(), OdString(L"Title"));
  EXPECT_NEAR(kept->position().x, 50, 1e-9);
}

TEST_F(RoadTest, AttributeTagsAreKeptAsTextAndEmptyValuesSkipped) {
  t.SetCreateBlocks(1);
  const std::string blocks =
      "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 TAGS|70 2|10 0|20 0|30 0|3 TAGS|0 ENDBLK|8 0|0 ENDSEC|";
  // Four attributes try the rules for numbering and keeping. The first gets number 1. The one with
  // the value "." gets 2 but is not kept. The one with an empty tag gets no number. LAST therefore
  // becomes number 3, and its group 70 arrives as the flag.
  run(std::string(kLayers) + blocks,
      "0 INSERT|8 0|66 1|2 TAGS|10 0|20 0|30 0|"
      "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 x|2 a&b<x>+|70 0|"
      "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 .|2 DOT|70 0|"
      "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 v|2 |70 0|"
      "0 ATTRIB|8 0|10 0|20 0|30 0|40 1|1 w|2 LAST|70 1|"
      "0 SEQEND|8 0|"
      "0 INSERT|8 0|2 TAGS|10 0|20 0|30 0|");
  // The second reference has no attributes and leaves no record, yet it still moves the counter
  // on, as the last check shows.
  ASSERT_EQ(g_BlockAttributes.records.size(), 1u);
  const auto& e = g_BlockAttributes.records[0].entries;
  ASSERT_EQ(e.size(), 2u);
  // Kept as text: the block's markup escapes it once, as the text writer does.
  EXPECT_EQ(e[0].tag, OdString(L"a&b<x>+"));
  EXPECT_EQ(e[1].tag, OdString(L"LAST"));
  EXPECT_EQ(e[1].text, "sm_Attrib_1_3") << "the '.' value counts, the empty tag does not";
  EXPECT_EQ(e[1].flag, 1);
  EXPECT_EQ(g_BlockRefCounter, 2) << "the second reference has its own prefix";
}

TEST_F(RoadTest, ProbeCapturesTheBoxInOutputCoordinates) {
  g_CurrentTranslator = &t;
  run(kLayers, "0 LINE|8 0|10 0|20 0|30 0|11 5|21 0|31 0|");
  // The device is gone with the run; a new one probes through its view.
  OdSmartPtr<OdGiContextForDbDatabase> ctx(new OdGiContextForDbDatabase());
  // The new device needs its own context bound to the database that run left in db.
  ctx->setDatabase(db.get(), false);
  OdGsDevicePtr device = ExGsSimpleDevice::CreateDevice(1);
  device->setUserGiContext(ctx.get());
  // The output rectangle is 100 by 100 around the origin, and so is the view field set below. One
  // drawing unit is thus one output unit, and the probed box has to come back with its own
  // numbers.
  device->onSize(OdGsDCRect(-50, 50, -50, 50));
  OdGsViewPtr view = device->createView();
  view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 100, 100);
  device->addView(view.get());
  // The device is updated once with the view added before anything is probed.
  device->update();
  ExGsSimpleDevice::ProbeExtents(device.get(), OdGeExtents3d(OdGePoint3d(1, 2, 0), OdGePoint3d(7, 9, 0)));
  OdGeExtents3d box;
  ASSERT_EQ(ExGsSimpleDevice::GetProbedExtents(device.get(), box), 1);
  EXPECT_NEAR(box.minPoint().x, 1, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 9, 1e-9);
  // The capture is switched off again after the probe; left on, it would affect what is drawn
  // next.
  EXPECT_EQ(g_ProbeCapture, 0);
}

TEST(FieldTexts, Replacements) {
  // The list is shared by the whole program, so entries left in it by other tests could answer for
  // the names tried here.
  gVariableList.clear();
  OdString out;
  // A field needs three signs on both sides. Two in front, or three in front and two behind, are
  // refused; "$$$" and "%%%" are both accepted and may even be mixed in one field.
  EXPECT_FALSE(ReplaceFieldText(OdString(L"$$sysdate$$"), false, out));
  EXPECT_FALSE(ReplaceFieldText(OdString(L"$$$x$$"), false, out));
  ASSERT_TRUE(ReplaceFieldText(OdString(L"%%%sysdate$$$"), false, out));
  // The expected text is built from local time as two-digit day, short month name and four-digit
  // year.
  char expected[80];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(expected, sizeof expected, "%d-%b-%Y", &local);
  EXPECT_EQ(out.toUtf8(), expected);
  ASSERT_TRUE(ReplaceFieldText(OdString(L"$$$username$$$"), true, out));
  EXPECT_EQ(out, OdString(L"Sylmora"));
  EXPECT_FALSE(ReplaceFieldText(OdString(L"$$$unknown$$$"), true, out));

  Recorder t;
  // The file name without its directory is used. With false the result is a whole sentence in
  // which the dot is written as %2E; with true it is the plain name. The field name is found in
  // capitals as well.
  t.SetInputFileName(OdString(L"/data/plan.dwg"));
  g_CurrentTranslator = &t;
  ASSERT_TRUE(ReplaceFieldText(OdString(L"$$$dwgspec$$$"), false, out));
  EXPECT_EQ(out, OdString(L"This drawing is originated from drawing plan%2Edwg"));
  ASSERT_TRUE(ReplaceFieldText(OdString(L"$$$DWGSPEC$$$"), true, out));
  EXPECT_EQ(out, OdString(L"plan.dwg"));
  // The Recorder is local to this test, so the global pointer is cleared before it goes out of
  // scope.
  g_CurrentTranslator = nullptr;
}

// The boxes of the most numerous kinds: a circle's whole, an arc's ends and the quadrant points
// it passes, a polyline's vertices.
TEST(EntityMeasures, BoxesOfCurves) {
  resetVectorizerGlobals();
  OdDbDatabasePtr db = readDxfText(dxf(std::string(kLayers) +
                                       "0 SECTION|2 ENTITIES|"
                                       "0 CIRCLE|5 C1|8 0|10 5|20 6|30 0|40 2|"
                                       "0 ARC|5 A1|8 0|10 0|20 0|30 0|40 4|50 0|51 180|"
                                       "0 LWPOLYLINE|5 B1|8 0|90 3|70 0|10 1|20 7|10 -3|20 2|10 4|20 -1|"
                                       "0 ENDSEC|"));
  auto entity = [&](const char* h) { return odDbOpen<OdDbEntity>(db->getOdDbObjectId(OdDbHandle(std::string_view(h)), false)); };
  // Depth 0 stands for the top level. At a greater depth GetEntityExtents returns 0 unless it is
  // forced.
  g_ViewNestingDepth = 0;
  // The circle around (5, 6) with radius 2 spans 3 to 7 and 4 to 8. The half circle of radius 4
  // has its ends at y = 0, so its top at 4 comes only from the quadrant point at 90 degrees. The
  // polyline takes each side of its box from whichever vertex lies farthest out.
  struct Case {
    const char* handle;
    double x0, y0, x1, y1;
  } cases[] = {{"C1", 3, 4, 7, 8}, {"A1", -4, 0, 4, 4}, {"B1", -3, -1, 4, 7}};
  for (const Case& c : cases) {
    OdGeExtents3d box;
    ASSERT_EQ(GetEntityExtents(entity(c.handle).get(), box, 0), 1) << c.handle;
    EXPECT_NEAR(box.minPoint().x, c.x0, 1e-12) << c.handle;
    EXPECT_NEAR(box.minPoint().y, c.y0, 1e-12) << c.handle;
    EXPECT_NEAR(box.maxPoint().x, c.x1, 1e-12) << c.handle;
    EXPECT_NEAR(box.maxPoint().y, c.y1, 1e-12) << c.handle;
  }
}

TEST(EntityMeasures, ExtentsAndLineWeightsByKind) {
  resetVectorizerGlobals();
  OdDbDatabasePtr db = readDxfText(dxf(std::string(kLayers) +
                                       "0 SECTION|2 ENTITIES|"
                                       "0 LINE|5 E1|8 0|10 10|20 0|30 0|11 0|21 10|31 0|"
                                       "0 TEXT|5 E2|8 0|10 0|20 0|30 0|40 1|1 |"
                                       "0 LWPOLYLINE|5 E3|8 0|90 1|70 0|10 1|20 1|"
                                       "0 POINT|5 E4|8 0|10 3|20 4|30 0|"
                                       "0 LINE|5 E5|8 0|370 35|10 0|20 0|30 0|11 1|21 0|31 0|"
                                       "0 LINE|5 E6|8 0|370 -2|10 0|20 0|30 0|11 1|21 0|31 0|"
                                       "0 ENDSEC|"));
  auto entity = [&](const char* h) { return odDbOpen<OdDbEntity>(db->getOdDbObjectId(OdDbHandle(std::string_view(h)), false)); };
  g_ViewNestingDepth = 0;
  OdGeExtents3d box;
  // The line runs from (10, 0) to (0, 10), so both checked values come from its end point and not
  // from its start.
  ASSERT_EQ(GetEntityExtents(entity("E1").get(), box, 0), 1);
  EXPECT_EQ(box.minPoint().x, 0);
  EXPECT_EQ(box.maxPoint().y, 10);
  EXPECT_EQ(GetEntityExtents(entity("E2").get(), box, 0), 0) << "empty text";
  EXPECT_EQ(GetEntityExtents(entity("E3").get(), box, 0), 0) << "one vertex";
  ASSERT_EQ(GetEntityExtents(entity("E4").get(), box, 0), 1);
  // A point has a box whose corners coincide. GetEntityExtents accepts it, while
  // CalculateEntityExtents turns it down.
  EXPECT_TRUE(box.minPoint().isEqualTo(box.maxPoint()));
  EXPECT_EQ(CalculateEntityExtents(nullptr, entity("E4").get(), box), 0) << "a single point is no extent";
  g_ViewNestingDepth = 1;
  EXPECT_EQ(GetEntityExtents(entity("E1").get(), box, 0), 0) << "nested: only with force";
  EXPECT_EQ(GetEntityExtents(entity("E1").get(), box, 1), 1);

  ExSimpleView view;
  // Group 370 counts hundredths of a millimetre, so 35 becomes 0.35.
  EXPECT_DOUBLE_EQ(view.GetEntityLineWeight(entity("E5").get()), 0.35);
  // E6 has line weight -2, by block, and takes the weight of the reference. That one is -3, the
  // default, which comes out as 0.
  g_BlockRefLineWeight = -3;
  EXPECT_EQ(view.GetEntityLineWeight(entity("E6").get()), 0.0);
}

TEST(CorpusDrawings, VectorizeIntoTheTranslator) {
  const char* files[] = {"../shared/corpus/dxf/ezdxf_multi_insert_with_attribs.dxf",
                         "../shared/corpus/dxf/ezdxf_hatches_1.dxf",
                         "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
                         "../shared/corpus/dxf/ezdxf_text_alignments.dxf"};
  for (const char* file : files) {
    resetVectorizerGlobals();
    Recorder t;
    t.SetCreateBlocks(1);
    OdDbDatabasePtr db = readDxfFile(file);
    ASSERT_FALSE(db.isNull()) << file;
    // Errors inside a drawable are printed and do not end the drawing, so the output has to be
    // searched for them; a non-empty result alone would not reveal one.
    testing::internal::CaptureStdout();
    vectorizeModel(db.get(), t, 1000);
    const std::string out = testing::internal::GetCapturedStdout();
    Collected got = collect(t);
    const size_t total = got.lines.size() + got.arcs.size() + got.circles.size() + got.ellipses.size() +
                         got.paths.size() + got.fills.size() + got.texts.size();
    EXPECT_GT(total, 0u) << file;
    EXPECT_EQ(out.find("Error in ExSimpleView::draw"), std::string::npos) << file << "\n" << out.substr(0, 2000);
    // What a file is known to contain is checked by its name: attributes for one, fills for the
    // other. The remaining files only have to give some output without an error.
    if (std::string(file).find("multi_insert_with_attribs") != std::string::npos) {
      EXPECT_FALSE(g_BlockAttributes.records.empty());
    }
    if (std::string(file).find("hatches_1") != std::string::npos) {
      EXPECT_FALSE(got.fills.empty());
    }
  }
  g_CurrentTranslator = nullptr;
}

TEST_F(RoadTest, HyperlinksArePassedTrimmedExceptHandleLinks) {
  // The link is extended data of the entity: the string after the application name PE_URL is the
  // address, here with blanks on both sides. The third polyline has none and follows two that do.
  Collected got = run(
      "0 SECTION|2 HEADER|9 $ACADVER|1 AC1018|0 ENDSEC|" + std::string(kLayers),
      "0 LWPOLYLINE|8 0|90 3|70 0|10 0|20 0|10 5|20 0|10 5|20 5|"
      "1001 PE_URL|1000   http://x.example/a  |1002 {|1000 Site|1002 }|"
      "0 LWPOLYLINE|8 0|90 3|70 0|10 0|20 10|10 5|20 10|10 5|20 15|"
      "1001 PE_URL|1000 handle:2F|1002 {|1000 Jump|1002 }|"
      "0 LWPOLYLINE|8 0|90 3|70 0|10 0|20 20|10 5|20 20|10 5|20 25|");
  ASSERT_EQ(got.paths.size(), 3u);
  EXPECT_EQ(got.paths[0].hyperlink, "http://x.example/a");
  EXPECT_EQ(got.paths[1].hyperlink, "") << "links to handles are the viewer's own";
  EXPECT_EQ(got.paths[2].hyperlink, "") << "every drawable starts without a link";
}
