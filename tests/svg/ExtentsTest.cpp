// The ".extents" writer: the document of a run, the views of its pages and the model-space entity
// lists of layout pages, with the marked copy of a PNG beside the output.
#include <FreeImage.h>
#include <rapidjson/document.h>

#include <fstream>

#include "DRAWEXTENTS.h"
#include "JobTables.h"
#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbModel.h"
#include "OdDbSymbolTable.h"
#include "SvgSupport.h"

using ExtentsTest = SvgTest;

namespace {
// A page view of the writer with its window in drawing units.
ViewRecord& AddWindowView(DRAWEXTENTS& w, const wchar_t* name, double x1, double y1, double x2, double y2) {
  ViewRecord& v = AddView(w, kLayoutView, name);
  v.window.SetCorners(x1, y1, x2, y2);
  v.windowSet = 1;
  return v;
}

std::string Written(DRAWEXTENTS& w, const std::string& path) {
  // The writer prints progress to standard output; it is captured and dropped to keep the test log
  // readable. The file is read after the close, when its content is complete.
  testing::internal::CaptureStdout();
  w.CloseOutput();
  testing::internal::GetCapturedStdout();
  return ReadFile(path);
}

void Append(OdDbEntity* e) {
  // The entity goes into the model space of the global database, so that must be set before a test
  // calls this.
  OdDbBlockTableRecord::cast(g_Database->getModelSpaceId().openObject().get())->appendOdDbEntity(e);
}

// The writer's entity measure, for the kinds the tests draw.
bool Measure(const OdDbEntity* e, OdGeExtents3d& box) {
  // The cast gives null for another kind of entity, so the chain picks the branch by type.
  if (const OdDbCircle* c = OdDbCircle::cast(e).get()) {
    box.addPoint(c->center() - OdGeVector3d(c->radius(), c->radius(), 0));
    box.addPoint(c->center() + OdGeVector3d(c->radius(), c->radius(), 0));
  } else if (const OdDbMText* t = OdDbMText::cast(e).get()) {
    // The location is taken as the upper left corner, with one line of height below it and four
    // heights of width. Text at (20, 80) with height 5 covers x 20 to 40 and y 75 to 80.
    box.addPoint(t->location() - OdGeVector3d(0, t->textHeight(), 0));
    box.addPoint(t->location() + OdGeVector3d(4 * t->textHeight(), 0, 0));
  } else if (const OdDbPolyline* p = OdDbPolyline::cast(e).get()) {
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      OdGePoint3d q;
      p->getPointAt(i, q);
      box.addPoint(q);
    }
  } else {
    // A kind without a measure leaves the box untouched and reports that there is none. The 3D
    // polyline of the layout test ends here.
    return false;
  }
  return true;
}
}  // namespace

TEST_F(ExtentsTest, ModelSpacePageIsTheTwentyLineFile) {
  DRAWEXTENTS w;
  OdString name(Path("out").c_str());
  // The name is given without an extension; the result is read back below from the name with
  // ".extents".
  w.FixOutputName(name);
  w.SetOutputFileName(name);
  ASSERT_EQ(w.OpenOutput(), 0);
  ViewRecord& v = AddView(w, kModelSpaceView, L"ModelSpace");
  v.window.SetCorners(0, 0, 200, 200);
  v.windowSet = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(w.OutputDrawing(1), 0);
  testing::internal::GetCapturedStdout();
  // The trailing blanks are part of the format, and numbers are written as quoted strings. The
  // scale is raster size over window size: 2500 / 200 = 12.5. A model-space page has no entity
  // lists.
  const std::vector<std::string> expected = {
      "{", "\"Views\":", "  [ ", "    { ", "    \"View_Name\": \"ModelSpace\",", "    \"DWG_Min_Point\": {",
      "       \"x\": \"0\",", "       \"y\": \"0\"", "        },", "    \"DWG_Max_Point\": {", "       \"x\": \"200\",",
      "       \"y\": \"200\"", "        },", "    \"Raster_Width\": \"2500\",", "    \"Raster_Height\": \"2500\",",
      "    \"Scale_X\": \"12.5\",", "    \"Scale_Y\": \"12.5\"", "    } ", "  ] ", "} "};
  EXPECT_EQ(Lines(Written(w, Path("out.extents"))), expected);
}

TEST_F(ExtentsTest, EveryPageOfARunIsInOneDocument) {
  DRAWEXTENTS w;
  w.SetOutputFileName(OdString(Path("run.extents").c_str()));
  ASSERT_EQ(w.OpenOutput(), 0);
  testing::internal::CaptureStdout();
  // The raster is 2500 on its sides, so this window gives 2500 / 100 = 25 in x. The quotes in the
  // name test the escaping, as the parser must return them unchanged.
  AddWindowView(w, L"Layout \"1\"", 0, 0, 100, 50);
  AddWindowView(w, L"Flat", 10, 10, 10, 60);  // a window without width has no x scale
  EXPECT_EQ(w.OutputDrawing(1), 0);
  AddWindowView(w, L"Layout2", 0, 0, 250, 250);
  // The second call adds its page to the same array without repeating the first two: three views,
  // not five.
  EXPECT_EQ(w.OutputDrawing(0), 0);
  testing::internal::GetCapturedStdout();
  const std::string text = Written(w, Path("run.extents"));
  // The blank before the comma belongs to the format and cannot be seen after parsing, so the raw
  // text is searched.
  EXPECT_NE(text.find("    } ,\n    { \n"), std::string::npos) << text;
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_FALSE(doc.HasParseError()) << text;
  const rapidjson::Value& views = doc["Views"];
  ASSERT_EQ(views.Size(), 3u);
  EXPECT_STREQ(views[0]["View_Name"].GetString(), "Layout \"1\"");
  EXPECT_STREQ(views[0]["Scale_X"].GetString(), "25");
  EXPECT_STREQ(views[1]["Scale_X"].GetString(), "0");
  // The flat window is still 50 high, so its y scale stays 2500 / 50.
  EXPECT_STREQ(views[1]["Scale_Y"].GetString(), "50");
  EXPECT_STREQ(views[2]["Scale_X"].GetString(), "10");
  // Model space is empty here, and the four lists must still be present as arrays.
  for (const char* list : {"Texts", "Circles", "BlockInserts", "Polylines"}) EXPECT_TRUE(views[2][list].IsArray()) << list;
}

TEST_F(ExtentsTest, LayoutPageListsModelSpaceEntitiesAndMarksTheImage) {
  OdSmartPtr<OdDbMText> text = OdDbMText::createObject();
  text->setLocation(OdGePoint3d(20, 80, 0));
  text->setTextHeight(5);
  // The outer braces are expected to go while the formatting codes inside stay.
  text->setContents(OdString(L"{\\fArial;Say \"hi\"\\Pnext}"));
  Append(text.get());
  OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(10, 20, 0));
  circle->setRadius(5);
  Append(circle.get());
  OdSmartPtr<OdDbPolyline> square = OdDbPolyline::createObject();
  // Four vertices on a closed polyline give five raster vertices below, as the first is repeated
  // at the end.
  for (const OdGePoint2d& p : {OdGePoint2d(50, 10), OdGePoint2d(90, 10), OdGePoint2d(90, 50), OdGePoint2d(50, 50)})
    square->addVertexAt(square->numVerts(), p);
  square->setClosed(true);
  Append(square.get());
  // A 3D polyline without vertices is still listed, after the square, but without raster vertices.
  Append(OdDb3dPolyline::createObject().get());

  // A 100 x 100 picture beside the output: the marks go to a copy.
  FIBITMAP* white = FreeImage_Allocate(100, 100, 24);
  RGBQUAD c{255, 255, 255, 0};
  FreeImage_FillBackground(white, &c);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, white, Path("out.png").c_str(), 0));
  FreeImage_Unload(white);
  // The bytes are kept to prove at the end that the original picture was not rewritten.
  const std::string before = ReadFile(Path("out.png"));

  DRAWEXTENTS w;
  w.SetEntityExtents(Measure);
  // Paper, window and picture are all 100 by 100, so one drawing unit is one pixel and expected
  // values can be read off the drawing.
  w.SetPaperWidth(100);
  w.SetPaperHeight(100);
  w.SetOutputFileName(OdString(Path("out.extents").c_str()));
  ASSERT_EQ(w.OpenOutput(), 0);
  AddWindowView(w, L"Layout1", 0, 0, 100, 100);
  testing::internal::CaptureStdout();
  EXPECT_EQ(w.OutputDrawing(1), 0);
  testing::internal::GetCapturedStdout();
  const std::string out = Written(w, Path("out.extents"));
  rapidjson::Document doc;
  doc.Parse(out.c_str());
  ASSERT_FALSE(doc.HasParseError()) << out;
  const rapidjson::Value& view = doc["Views"][0];
  // The parser has undone the JSON escapes, so single backslashes and plain quotes are compared.
  EXPECT_STREQ(view["Texts"][0]["Contents"].GetString(), "\\fArial;Say \"hi\"\\Pnext");
  EXPECT_NE(out.find("    \"Center\": {\n            \"x\": 10,\n            \"y\": 20,\n            \"z\": 0\n"
                     "            },\n    \"Radius\": \"5\",\n"),
            std::string::npos)
      << out;
  const rapidjson::Value& box = view["Circles"][0]["Entity_Extents"];
  // Centre (10, 20) and radius 5 give x from 5 to 15 and y from 15 to 25. Counted from the top,
  // the rows are 100 - 15 = 85 and 100 - 25 = 75.
  EXPECT_STREQ(box["Min_Raster_X"].GetString(), "5");
  EXPECT_STREQ(box["Min_Raster_Y"].GetString(), "85");  // rows from the top: below the maximum's
  EXPECT_STREQ(box["Max_Raster_Y"].GetString(), "75");
  const rapidjson::Value& polylines = view["Polylines"];
  ASSERT_EQ(polylines.Size(), 2u);
  ASSERT_EQ(polylines[0]["Raster_Vertices"].Size(), 5u);
  EXPECT_STREQ(polylines[0]["Raster_Vertices"][4]["x"].GetString(), "50");
  EXPECT_FALSE(polylines[1].HasMember("Raster_Vertices"));

  EXPECT_EQ(ReadFile(Path("out.png")), before);
  FIBITMAP* marked = FreeImage_Load(FIF_PNG, Path("out_new.png").c_str(), 0);
  ASSERT_NE(marked, nullptr);
  RGBQUAD corner;
  // FreeImage counts rows from the bottom, so the drawing's y of 15 is used directly, not the 85
  // of the JSON.
  FreeImage_GetPixelColor(marked, 5, 15, &corner);  // the circle box's lower left corner
  EXPECT_EQ(int(corner.rgbGreen), 200);
  EXPECT_EQ(int(corner.rgbRed), 50);
  FreeImage_Unload(marked);
}

TEST_F(ExtentsTest, TextContentsForJson) {
  struct Case {
    const wchar_t* in;
    const char* out;
  };
  // The result goes straight into a JSON string, so a single backslash is doubled while a pair
  // stays as it is. A lower-case line break code is turned into the MText paragraph code, and
  // empty input gives an empty result.
  for (const Case& c : {Case{L"{\\fArial;Room}", "\\\\fArial;Room"}, Case{L"a\\nb", "a\\\\Pb"},
                        Case{L"two\\\\", "two\\\\"}, Case{L"tab\there", "tab\\\\u0009here"}, Case{L"", ""}})
    EXPECT_EQ(CleanTextContents(OdString(c.in)), c.out) << c.out;
}
