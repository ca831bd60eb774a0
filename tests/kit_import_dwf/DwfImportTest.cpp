/*
 * Feeds DWF, DWFx, XPS and W2D input to the importer and checks the entities that arrive in a new
 * database. Most tests build their bytes from the fixture helpers, pass them through importBytes
 * and look at the report and at the model space entities it collects; a few read corpus or fixture
 * files instead. The path data parser is called directly, and the last test goes through the file
 * path of the settings. Damaged input is covered as closely as good input: the tests pin down
 * which result code comes back, what the message says and which entities survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DwfFixtures.h"
#include "DwfImport.h"
#include "OdDbModel.h"
#include "XpsPage.h"

using namespace dwffix;

namespace {

// The smart pointers in entities keep the objects alive, so the raw pointers handed out by all()
// may be used only as long as this object exists.
struct Imported {
  OdDbDatabasePtr db;
  DwfImportReport report;
  std::vector<OdDbEntityPtr> entities;
  template <class T>
  std::vector<T*> all() const
  {
    // Matches the exact class: an entity of a class derived from T is left out, so the counts in
    // the tests speak of one class alone. The order is that of model space.
    std::vector<T*> out;
    for (const OdDbEntityPtr& e : entities)
      if (e->isKindOf(T::desc()) && e->isA() == T::desc())
        out.push_back(static_cast<T*>(e.get()));
    return out;
  }
  std::string layerOf(const OdDbEntity* e) const { return e->layer().toUtf8(); }
};

// Named after the running test, so tests with different names do not touch each other's files. It
// is emptied first, because a run that stopped early may have left files behind.
std::filesystem::path workDir()
{
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qx_dwf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The entities are collected whatever the result is, so a failed import can be checked for having
// added nothing, and a partial one for what it kept.
Imported importBytes(const std::string& bytes, DwfImportSettings settings = {})
{
  OdStaticRxObject<OdDbHostAppServices> services;
  Imported r;
  r.db = services.createDatabase(true);
  r.report = importDwfBytes(*r.db, bytes, settings);
  OdDbBlockTableRecordPtr ms = r.db->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    r.entities.push_back(it->entity());
  return r;
}

// A file that cannot be opened gives an empty string, so a missing corpus file shows up as a
// failed import in the test.
std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Relative to the working directory, so the corpus tests depend on where they are started; the
// text fixture further down is found through QX_ROOT instead.
const char* const kCorpusDwf = "../shared/corpus/dwf/ezdxf_underlay.dwf";
const char* const kCorpusXps = "../shared/corpus/dwf/tika_test_text.xps";

// A W2D stream after its banner, ending the file.
std::string w2d(const std::string& body) { return "(W2D V06.00)" + body + "(EndOfDWF)"; }
// The same as an old (pre-package) DWF file.
std::string oldDwf(const std::string& body) { return "(DWF V00.55)" + body + "(EndOfDWF)"; }

}  // namespace

TEST(DwfCorpus, UnderlayPackageGivesItsPictureAndFrameInDrawingUnits)
{
  const std::filesystem::path dir = workDir();
  DwfImportSettings settings;
  // The picture is stored as a file of its own, which the test reads back through the image
  // definition.
  settings.imageDirectory = dir.string();
  const Imported r = importBytes(readFile(kCorpusDwf), settings);
  ASSERT_EQ(r.report.result, DwfImportResult::kSuccess) << r.report.message;
  EXPECT_EQ(r.report.kind, "DWF 6 package");
  EXPECT_TRUE(r.report.message.empty()) << r.report.message;

  const auto images = r.all<OdDbRasterImage>();
  ASSERT_EQ(images.size(), 1u);
  const OdDbRasterImage* image = images[0];
  EXPECT_EQ(image->imageSize().x, 808);
  EXPECT_EQ(image->imageSize().y, 571);
  // The stream's units map the drawing's units by 117.17 per unit onto the logical space: the
  // picture sits at the drawing's origin, 4844 x 3425 logical units wide and high.
  EXPECT_NEAR(image->origin().x, (2147472715 - 2147472715.4) / 117.16951186, 1e-6);
  EXPECT_NEAR(image->origin().y, (2081 - 2080.9967577) / 117.17270424, 1e-6);
  // The u vector is the step of one pixel, so it is multiplied by the 808 columns to give the full
  // width, about 41.34 drawing units. The height works the same way with 571 rows.
  EXPECT_NEAR(image->uVector().x * 808, 4844 / 117.16951186, 1e-6);
  EXPECT_NEAR(image->vVector().y * 571, 3425 / 117.17270424, 1e-6);
  OdSmartPtr<OdDbRasterImageDef> def = image->imageDefId().safeOpenObject();
  const std::string png = readFile(def->sourceFileName().toUtf8());
  // The size is asserted first, so that substr below cannot start beyond the end of an empty
  // string. The letters "PNG" follow one leading byte in the signature.
  ASSERT_GT(png.size(), 60000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  // The frame: five points in 16-bit steps from the picture's upper-right corner, 0.254 mm
  // wide (12 logical units at 1200 per inch), black (index 0 without a colour map).
  const auto lines = r.all<OdDbPolyline>();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->numVerts(), 5u);
  const OdGePoint2d first = lines[0]->pointAt2d(0), third = lines[0]->pointAt2d(2);
  // The first vertex lies one logical unit, about 0.0085 drawing units, right of and below the
  // picture's origin. The third is 4844 units further right and 3426 further up, so the two are
  // opposite corners of the frame.
  EXPECT_NEAR(first.x, image->origin().x + 1 / 117.16951186, 1e-6);
  EXPECT_NEAR(first.y, image->origin().y - 1 / 117.17270424, 1e-6);
  EXPECT_NEAR(third.x - first.x, 4844 / 117.16951186, 1e-6);
  EXPECT_NEAR(third.y - first.y, 3426 / 117.17270424, 1e-6);
  // The 0.254 mm are not a standard weight; the nearest one is 0.25 mm.
  EXPECT_EQ(lines[0]->lineWeight(), OdDb::kLnWt025);
  EXPECT_TRUE(lines[0]->color().isByColor());
  EXPECT_EQ(lines[0]->color().rgb(), 0u);
  EXPECT_EQ(r.layerOf(lines[0]), "0");
  // Reached only when no ASSERT has ended the test before; otherwise the next run clears the
  // directory in workDir.
  std::filesystem::remove_all(dir);
}

TEST(DwfCorpus, XpsDocumentGivesItsGlyphRunsAsTexts)
{
  const Imported r = importBytes(readFile(kCorpusXps));
  ASSERT_EQ(r.report.result, DwfImportResult::kSuccess) << r.report.message;
  EXPECT_EQ(r.report.kind, "XPS document");
  const auto texts = r.all<OdDbText>();
  // The content checks below index texts[0], so the test must stop here if there are none.
  ASSERT_GT(texts.size(), 20u);
  // The first run: "R" at (72.024, 83.28) under a 4/3 canvas scale on a page 1123 high, 12
  // units to the em, red.
  const double mm = 25.4 / 96;
  EXPECT_EQ(texts[0]->textStringA(), "R");
  // In numbers: 72.024 * 4/3 is 96.032 units of 1/96 inch, or 25.41 mm. For y, 83.28 * 4/3 is
  // 111.04 from the top, so 1011.96 units from the foot, or 267.75 mm.
  EXPECT_NEAR(texts[0]->position().x, 72.024 * 4 / 3 * mm, 1e-6);
  EXPECT_NEAR(texts[0]->position().y, (1123 - 83.28 * 4 / 3) * mm, 1e-6);
  // The em of 12 becomes 16 units under the canvas, 4.233 mm; the text height is 0.7 of that,
  // about 2.963 mm.
  EXPECT_NEAR(texts[0]->height(), 12 * 4.0 / 3 * mm * 0.7, 1e-6);
  EXPECT_NEAR(texts[0]->rotation(), 0.0, 1e-12);
  EXPECT_EQ(texts[0]->color().rgb(), 0xFF0000u);
}

TEST(DwfBinaryStream, EachDrawingOpcodeGivesItsEntity)
{
  struct Case {
    const char* name;
    std::string body;
    // Compared as a pointer with isA(), so a derived class does not pass for its base.
    const OdRxClass* kind;
    std::size_t count;
  };
  // Points after the first are steps from the one before, also across contours. In the contour set
  // the outer triangle is (0,0), (100,0), (50,100); the hole's first step of (-40,-90) leads from
  // there to (10,10), then to (30,10) and (20,30), all inside the outer one. A strip of four
  // points gives two triangles, hence the count of 2.
  const std::vector<Case> cases = {
      {"line 16-bit", u8(0x0C) + le16(10) + le16(20) + le16(5) + le16(-5), OdDbPolyline::desc(), 1},
      {"line 32-bit", "l" + le32(100000) + le32(0) + le32(-1) + le32(7), OdDbPolyline::desc(), 1},
      {"polyline 32-bit", "p" + u8(3) + le32(0) + le32(0) + le32(10) + le32(0) + le32(0) + le32(10), OdDbPolyline::desc(), 1},
      {"filled polyline is a polygon", "F" + u8(0x10) + u8(3) + le16(0) + le16(0) + le16(10) + le16(0) + le16(0) + le16(10),
       OdDbHatch::desc(), 1},
      {"triangle strip", "t" + u8(4) + le32(0) + le32(0) + le32(10) + le32(0) + le32(0) + le32(10) + le32(10) + le32(0),
       OdDbSolid::desc(), 2},
      {"circle 32-bit", "r" + le32(50) + le32(50) + le32(25), OdDbCircle::desc(), 1},
      {"circle 16-bit", u8(0x12) + le16(50) + le16(50) + le16(25), OdDbCircle::desc(), 1},
      {"ellipse", "e" + le32(0) + le32(0) + le32(40) + le32(20) + le16(0) + le16(0) + le16(0), OdDbEllipse::desc(), 1},
      {"elliptical arc with equal axes is an arc", "e" + le32(0) + le32(0) + le32(40) + le32(40) + le16(0) + le16(16384) + le16(0),
       OdDbArc::desc(), 1},
      {"contour set: one area with a hole",
       "k" + u8(2) + u8(3) + u8(3) + le32(0) + le32(0) + le32(100) + le32(0) + le32(-50) + le32(100) + le32(-40) +
           le32(-90) + le32(20) + le32(0) + le32(-10) + le32(20),
       OdDbHatch::desc(), 1},
      {"invisible geometry is kept", "v" + u8(0x0C) + le16(1) + le16(1) + le16(2) + le16(2), OdDbPolyline::desc(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r = importBytes(oldDwf(c.body));
    EXPECT_EQ(r.report.result, DwfImportResult::kSuccess);
    // An empty message is part of the check: a stream that breaks off after some geometry also
    // reports success, but says why it stopped.
    EXPECT_TRUE(r.report.message.empty()) << r.report.message;
    // Counts all entities, not just those of the expected class, so a stray extra one fails the
    // case.
    ASSERT_EQ(r.entities.size(), c.count);
    for (const OdDbEntityPtr& e : r.entities)
      EXPECT_EQ(e->isA(), c.kind) << e->isA()->name().toUtf8();
  }
}

TEST(DwfBinaryStream, EllipseAxesAndArcAngles)
{
  // Tilted a quarter turn, axes 40 and 20, from a quarter to half a turn; then the ASCII form.
  const Imported r = importBytes(oldDwf("e" + le32(100) + le32(0) + le32(40) + le32(20) + le16(16384) + le16(32768) +
                                        le16(16384) + "E 0,0 30,10 0,0 0 "));
  // The last three numbers of the binary form are start, end and tilt, with 65536 to the full
  // turn: 16384 is a quarter and 32768 a half. The half turn has its top bit set, so it must be
  // read as unsigned.
  const auto ellipses = r.all<OdDbEllipse>();
  ASSERT_EQ(ellipses.size(), 2u);
  EXPECT_TRUE(ellipses[0]->center().isEqualTo(OdGePoint3d(100, 0, 0)));
  // The major axis of 40 would lie along x; the quarter turn of tilt brings it onto y. The ratio
  // is 20 / 40.
  EXPECT_TRUE(ellipses[0]->majorAxis().isEqualTo(OdGeVector3d(0, 40, 0)));
  EXPECT_DOUBLE_EQ(ellipses[0]->radiusRatio(), 0.5);
  EXPECT_NEAR(ellipses[0]->startParam(), M_PI / 2, 1e-12);
  EXPECT_NEAR(ellipses[0]->endParam(), M_PI, 1e-12);
  // Equal start and end: the whole ellipse.
  EXPECT_TRUE(ellipses[1]->majorAxis().isEqualTo(OdGeVector3d(30, 0, 0)));
  EXPECT_NEAR(ellipses[1]->endParam() - ellipses[1]->startParam(), 2 * M_PI, 1e-12);
}

TEST(DwfBinaryStream, RelativePointsChainAcrossOpcodes)
{
  // A 32-bit line from (1000, 2000) to (1010, 2000), then a 16-bit polyline that starts 5 to
  // the right of where the line ended.
  const Imported r = importBytes(oldDwf("l" + le32(1000) + le32(2000) + le32(10) + le32(0) + u8(0x10) + u8(2) +
                                        le16(5) + le16(0) + le16(0) + le16(-7)));
  const auto lines = r.all<OdDbPolyline>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->pointAt2d(0), OdGePoint2d(1000, 2000));
  EXPECT_EQ(lines[0]->pointAt2d(1), OdGePoint2d(1010, 2000));
  // 1010 + 5 = 1015. Had the second opcode started again from the origin, the point would be (5,
  // 0).
  EXPECT_EQ(lines[1]->pointAt2d(0), OdGePoint2d(1015, 2000));
  EXPECT_EQ(lines[1]->pointAt2d(1), OdGePoint2d(1015, 1993));
  EXPECT_FALSE(lines[1]->isClosed());
}

TEST(DwfBinaryStream, ColoursByValueAndThroughTheStreamsMap)
{
  // Reused four times: each copy starts where the last one ended, which does not matter here
  // because only the colours are compared.
  const std::string line = u8(0x0C) + le16(0) + le16(0) + le16(1) + le16(1);
  const Imported r = importBytes(
      oldDwf(u8(0x03) + u8(0x30) + u8(0x20) + u8(0x10) + u8(0xFF) + line +  // blue, green, red, alpha
             "(ColorMap 3 0,0,0,255 10,20,30,255 200,100,50,255)" + "c" + u8(2) + line + "c" + u8(9) + line +
             "C 1,2,3,255 " + line));
  const auto lines = r.all<OdDbPolyline>();
  ASSERT_EQ(lines.size(), 4u);
  // The bytes come as 30, 20, 10 in the order blue, green, red, and so turn round into 0x102030.
  EXPECT_EQ(lines[0]->color().rgb(), 0x102030u);
  // Index 2 counts from 0 and is the third entry of the map: 200, 100, 50 is C8 64 32 in
  // hexadecimal.
  EXPECT_EQ(lines[1]->color().rgb(), 0xC86432u);
  // Outside the map: black.
  EXPECT_EQ(lines[2]->color().rgb(), 0u);
  EXPECT_EQ(lines[3]->color().rgb(), 0x010203u);
}

TEST(DwfBinaryStream, LongCountsAndLargeStreams)
{
  // A count byte of 0 announces a 16-bit count above 255: 300 points.
  std::string body = "p" + u8(0) + le16(300 - 256);
  // Each step goes one to the right and alternately down and up. After an even number of steps y
  // is back at 0, so point 299, the 300th, is (300, 0). A single lost or doubled point would
  // change both the count and this end.
  for (int i = 0; i < 300; ++i)
    body += le32(1) + le32(i % 2 ? 1 : -1);
  const Imported r = importBytes(oldDwf(body));
  const auto lines = r.all<OdDbPolyline>();
  ASSERT_EQ(lines.size(), 1u);
  // The stored 44 plus 256 gives the 300 points.
  EXPECT_EQ(lines[0]->numVerts(), 300u);
  EXPECT_EQ(lines[0]->pointAt2d(299), OdGePoint2d(300, 0));
}

TEST(DwfBinaryStream, DamagedStreamsStopWithWhatCameBefore)
{
  const std::string line = u8(0x0C) + le16(0) + le16(0) + le16(1) + le16(1);
  struct Case {
    const char* name;
    std::string bytes;
    // A part of the expected message, searched for anywhere in it.
    const char* reason;
  };
  // Each stream opens with one good line and then breaks in its own way. The counts and lengths
  // claim far more than follows, such as 200 points with four bytes behind them, so the reader has
  // to hold them against the bytes that remain.
  const std::vector<Case> cases = {
      {"truncated polyline", "(DWF V00.55)" + line + "p" + u8(200) + le32(1), "unreadable opcode 0x70"},
      {"binary opcode longer than the stream", "(DWF V00.55)" + line + "{" + le32(1000000) + le16(12) + "}",
       "binary opcode longer than the stream"},
      {"binary opcode without its end", "(DWF V00.55)" + line + "{" + le32(4) + le16(12) + "xx", "without its end"},
      {"unknown byte", "(DWF V00.55)" + line + u8(0x01) + line, "unreadable opcode 0x01"},
      {"unterminated ASCII opcode", "(DWF V00.55)" + line + "(Layer 2 'open", "unterminated string"},
      {"deep nesting", "(DWF V00.55)" + line + std::string(200, '(') + std::string(200, ')'), "nested too deeply"},
      {"point count beyond the stream", "(DWF V00.55)" + line + "P 99999999 0,0", "unreadable opcode 0x50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r = importBytes(c.bytes);
    // One drawn entity is enough for success; the damage is told in the message alone. The last
    // case also has a good line after the unknown byte, and the count of 1 shows that nothing is
    // read beyond the break.
    EXPECT_EQ(r.report.result, DwfImportResult::kSuccess);
    EXPECT_NE(r.report.message.find(c.reason), std::string::npos) << r.report.message;
    EXPECT_EQ(r.all<OdDbPolyline>().size(), 1u);
  }
  // A stream that stops at its first opcode is damaged as a whole.
  EXPECT_EQ(importBytes("(DWF V00.55)" + u8(0x01)).report.result, DwfImportResult::kDamagedGraphics);
}

TEST(DwfTextFile, OldTextFileWithLayersColoursAndText)
{
  const Imported r = importBytes(readFile(std::string(QX_ROOT) + "/tests/kit_import_dwf/fixtures/text_v055.dwf"));
  // A missing fixture file stops the test here, since empty input does not import.
  ASSERT_EQ(r.report.result, DwfImportResult::kSuccess) << r.report.message;
  EXPECT_EQ(r.report.kind, "text DWF");
  EXPECT_TRUE(r.report.message.empty()) << r.report.message;
  const auto lines = r.all<OdDbPolyline>();
  ASSERT_EQ(lines.size(), 3u);
  // Units of 100 logical per millimetre.
  EXPECT_EQ(lines[0]->pointAt2d(1), OdGePoint2d(10, 0));
  EXPECT_EQ(r.layerOf(lines[0]), "WALLS");
  // This colour is checked as an index, while that of the second line is checked as an RGB value.
  EXPECT_EQ(lines[0]->colorIndex(), 1);
  // The layer declared without a name takes its number; "(Layer 1)" returns to WALLS.
  EXPECT_EQ(r.layerOf(lines[1]), "3");
  EXPECT_EQ(lines[1]->color().rgb(), 0x0000FFu);
  EXPECT_EQ(r.layerOf(lines[2]), "WALLS");
  const auto circles = r.all<OdDbCircle>();
  ASSERT_EQ(circles.size(), 1u);
  // At 100 logical units to the millimetre, 2.5 stands for 250 units.
  EXPECT_DOUBLE_EQ(circles[0]->radius(), 2.5);
  const auto texts = r.all<OdDbText>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->textStringA(), "Plan 1");
  EXPECT_DOUBLE_EQ(texts[0]->height(), 1.0);
  EXPECT_EQ(texts[0]->position(), OdGePoint3d(1, 1, 0));
  EXPECT_EQ(r.all<OdDbHatch>().size(), 1u);
}

TEST(DwfPackage, Dwf6PackagePagesAndTheirFailures)
{
  // The two helpers nest: each section names one stream, and the manifest wraps any number of
  // sections, including none for the failure table below.
  auto manifest = [](const std::string& sections) {
    return "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\"><dwf:Sections>" + sections +
           "</dwf:Sections></dwf:Manifest>";
  };
  auto section = [](const std::string& stream) {
    return "<dwf:Section type=\"com.autodesk.dwf.ePlot\"><dwf:Toc><dwf:Resource role=\"2d streaming graphics\" "
           "href=\"" + stream + "\"/></dwf:Toc></dwf:Section>";
  };
  const std::string one = w2d("L 0,0 10,10"), two = w2d("R 0,0 5 R 10,10 5");
  // The part names hold backslashes and are matched by the same spelling in the manifest; the next
  // package uses a forward slash. The banner goes through zipOf here, which moves the offsets,
  // whereas below it is simply put in front.
  const std::string package = zipOf({{"manifest.xml", manifest(section("a\\one.w2d") + section("b\\two.w2d"))},
                                     {"a\\one.w2d", one},
                                     {"b\\two.w2d", two}},
                                    "(DWF V06.00)");
  DwfImportSettings settings;
  // Without a layout number the first page is taken. The pages hold different kinds, one line
  // against two circles, so the result shows which page was read.
  EXPECT_EQ(importBytes(package, settings).all<OdDbPolyline>().size(), 1u);
  // Offsets counted from the archive's start (not the file's) are read as well.
  EXPECT_EQ(importBytes("(DWF V06.00)" + zipOf({{"manifest.xml", manifest(section("a/one.w2d"))}, {"a/one.w2d", one}}))
                .all<OdDbPolyline>()
                .size(),
            1u);
  settings.layoutNumber = 2;
  EXPECT_EQ(importBytes(package, settings).all<OdDbCircle>().size(), 2u);
  // Pages count from 1, so 3 lies one beyond the last. It is reported as missing graphics and does
  // not fall back to another page.
  settings.layoutNumber = 3;
  EXPECT_EQ(importBytes(package, settings).report.result, DwfImportResult::kNoGraphics);

  struct Case {
    const char* name;
    std::string bytes;
    DwfImportResult result;
  };
  // The table separates two outcomes: kInvalidFile when the container or its manifest cannot be
  // made out, and kNoGraphics when the container is readable but offers no page to draw.
  const std::vector<Case> failures = {
      {"not a DWF", "hello", DwfImportResult::kInvalidFile},
      {"banner without a package", "(DWF V06.00)garbage", DwfImportResult::kInvalidFile},
      {"package without a manifest", zipOf({{"x.w2d", one}}, "(DWF V06.00)"), DwfImportResult::kInvalidFile},
      {"manifest without 2D pages", zipOf({{"manifest.xml", manifest("")}}, "(DWF V06.00)"), DwfImportResult::kNoGraphics},
      {"page whose stream is missing", zipOf({{"manifest.xml", manifest(section("gone.w2d"))}}, "(DWF V06.00)"),
       DwfImportResult::kNoGraphics},
      {"zip without a document", zipOf({{"a.txt", "x"}}), DwfImportResult::kNoGraphics},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    const Imported r = importBytes(c.bytes);
    EXPECT_EQ(r.report.result, c.result) << r.report.message;
    // A failure has to explain itself and leave model space untouched.
    EXPECT_FALSE(r.report.message.empty());
    EXPECT_TRUE(r.entities.empty());
  }
}

TEST(DwfxPackage, PathsFillsStrokesAndGlyphsUnderTheirTransforms)
{
  // The page is 960 by 480 units of 1/96 inch, 254 by 127 mm, and y runs down from its top.
  const std::string page =
      "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"960\" Height=\"480\">"
      "<Path Data=\"M 0,0 L 96,0 96,96 Z\" Fill=\"#FF00FF00\"/>"
      "<Path Data=\"M 0,480 H 96\" Stroke=\"#0000FF\" StrokeThickness=\"9.6\"/>"
      "<Path Data=\"M 0,0 L 10,10\" Stroke=\"#00FF0000\"/>"  // transparent: nothing
      "<Canvas RenderTransform=\"2,0,0,2,96,0\">"
      "<Path Stroke=\"#FF0000\"><Path.Data><PathGeometry><PathFigure StartPoint=\"0,0\" IsClosed=\"true\">"
      "<PolyLineSegment Points=\"48,0 48,48\"/></PathFigure></PathGeometry></Path.Data></Path>"
      "<Glyphs OriginX=\"0\" OriginY=\"240\" FontRenderingEmSize=\"10\" UnicodeString=\"{}Room 1\" Fill=\"#000000\"/>"
      "</Canvas></FixedPage>";
  // The second page carries a line of its own, so reading both pages would raise the line count
  // below from 2 to 3.
  const Imported r = importBytes(dwfxOf(page, "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
                                              "Width=\"10\" Height=\"10\"><Path Data=\"M 0,0 L 1,1\" Stroke=\"#000\"/></FixedPage>"));
  ASSERT_EQ(r.report.result, DwfImportResult::kSuccess) << r.report.message;
  EXPECT_EQ(r.report.kind, "DWFx package");
  const double mm = 25.4 / 96;
  const auto fills = r.all<OdDbHatch>();
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(fills[0]->loopAt(0).vertices.size(), 3u);
  // Vertex 1 is (96, 0) on the page: one inch to the right, and at the top edge, which is 127 mm
  // above the foot.
  EXPECT_NEAR(fills[0]->loopAt(0).vertices[1].x, 25.4, 1e-9);
  EXPECT_NEAR(fills[0]->loopAt(0).vertices[1].y, 480 * mm, 1e-9);  // y runs up from the page's foot
  EXPECT_EQ(fills[0]->color().rgb(), 0x00FF00u);
  const auto lines = r.all<OdDbPolyline>();
  // The stroke at y 480 and the figure in the canvas. The filled path has no stroke and gives a
  // hatch alone, and the stroke with alpha 00 gives nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->pointAt2d(0), OdGePoint2d(0, 0));
  EXPECT_NEAR(lines[0]->pointAt2d(1).x, 25.4, 1e-9);
  EXPECT_EQ(lines[0]->lineWeight(), OdDb::kLnWt211);  // 2.54 mm: the widest standard weight
  EXPECT_EQ(lines[0]->color().rgb(), 0x0000FFu);
  // The canvas doubles and moves its figure by an inch.
  EXPECT_TRUE(lines[1]->isClosed());
  // The canvas maps x to 2x + 96, so 48 becomes 192 units, or 50.8 mm.
  EXPECT_NEAR(lines[1]->pointAt2d(1).x, 25.4 + 96 * mm * 1, 1e-9);
  // The y of 48 doubles to 96 from the top, which leaves 384 units above the foot, or 101.6 mm.
  EXPECT_NEAR(lines[1]->pointAt2d(2).y, (480 - 96) * mm, 1e-9);
  const auto texts = r.all<OdDbText>();
  ASSERT_EQ(texts.size(), 1u);
  // The leading "{}" is the XAML escape and is not part of the text.
  EXPECT_EQ(texts[0]->textStringA(), "Room 1");
  EXPECT_NEAR(texts[0]->position().x, 25.4, 1e-9);
  // OriginY 240 doubles to 480, which is the foot of the page.
  EXPECT_NEAR(texts[0]->position().y, 0, 1e-9);
  // The em of 10 doubles to 20 units, 5.29 mm, and 0.7 of that is about 3.70 mm.
  EXPECT_NEAR(texts[0]->height(), 20 * mm * 0.7, 1e-9);

  DwfImportSettings second;
  second.layoutNumber = 2;
  EXPECT_EQ(importBytes(dwfxOf(page, "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"10\" "
                                     "Height=\"10\"><Path Data=\"M 0,0 L 1,1\" Stroke=\"#000000\"/></FixedPage>"),
                        second)
                .all<OdDbPolyline>()
                .size(),
            1u);
  // The page is cut off inside a tag: the package opens, but its page cannot be parsed.
  EXPECT_EQ(importBytes(dwfxOf("<FixedPage><Path")).report.result, DwfImportResult::kDamagedGraphics);
}

TEST(XpsPathData, FiguresOfTheMiniLanguage)
{
  struct Case {
    const char* data;
    std::vector<std::vector<OdGePoint2d>> figures;
    // Holds one flag for each expected figure; the loop below indexes both lists together.
    std::vector<bool> closed;
  };
  // Lower-case letters take steps from the current point: "m 1,1 l 2,0 2,2" runs through (1,1),
  // (3,1) and (5,3). After Z the current point is the start of the closed figure, so a following L
  // opens a new figure there. A move without any segment leaves no figure.
  const std::vector<Case> cases = {
      {"M 0,0 L 10,0 10,10 Z", {{{0, 0}, {10, 0}, {10, 10}}}, {true}},
      {"F1 M0,0 H5 V5 h-5 z", {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}}, {true}},
      {"m 1,1 l 2,0 2,2 M 9,9 L 9,10", {{{1, 1}, {3, 1}, {5, 3}}, {{9, 9}, {9, 10}}}, {false, false}},
      {"M 0,0 L 1,1 Z L 2,0", {{{0, 0}, {1, 1}}, {{0, 0}, {2, 0}}}, {true, false}},
      {"M 0,0 L 1e1,-2.5E0", {{{0, 0}, {10, -2.5}}}, {false}},
      {"M 0,0 L", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const auto figures = parseXpsPathData(c.data);
    // Must be an ASSERT, since the loop uses the index of one list in the other.
    ASSERT_EQ(figures.size(), c.figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
      // Exact comparison works because these coordinates are all exactly representable and are
      // only added.
      EXPECT_EQ(figures[i].points, c.figures[i]);
      EXPECT_EQ(figures[i].closed, c.closed[i]);
    }
  }
  // Curves and arcs end where they are told and stay between their ends.
  for (const char* curve : {"M 0,0 C 0,10 10,10 10,0", "M 0,0 Q 5,10 10,0", "M 0,0 A 5,5 0 0 1 10,0",
                            "M 0,0 A 5,5 0 1 0 10,0"}) {
    SCOPED_TRACE(curve);
    const auto figures = parseXpsPathData(curve);
    ASSERT_EQ(figures.size(), 1u);
    // More than four points shows that the curve was split into segments and not replaced by its
    // chord. It also means that points[4], used further down, exists.
    ASSERT_GT(figures[0].points.size(), 4u);
    EXPECT_NEAR(figures[0].points.back().x, 10, 1e-9);
    EXPECT_NEAR(figures[0].points.back().y, 0, 1e-9);
    // Both arcs have radius 5 over a chord of 10, so their centre is (5, 0) and x stays between 0
    // and 10.
    for (const OdGePoint2d& p : figures[0].points)
      EXPECT_TRUE(p.x >= -1e-9 && p.x <= 10 + 1e-9) << p.x;
  }
  // An arc whose centre overflows (radii beside an end point at 1e308) is a straight segment:
  // no point of it is NaN.
  for (const char* far : {" A5,5,5 0 21  02 1e308  170,0", "M 0,0 A 5,5 0 1 1 1e308,1e308"}) {
    SCOPED_TRACE(far);
    // Looks at each point of whatever figures come back; a result without figures passes as well.
    for (const XpsFigure& f : parseXpsPathData(far))
      for (const OdGePoint2d& p : f.points)
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
  }
  // The two arcs bulge to opposite sides.
  EXPECT_LT(parseXpsPathData("M 0,0 A 5,5 0 0 1 10,0")[0].points[4].y *
                parseXpsPathData("M 0,0 A 5,5 0 1 0 10,0")[0].points[4].y,
            0);
}

TEST(DwfFile, MissingFileCannotBeOpened)
{
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase(true);
  DwfImportSettings settings;
  // Goes through importDwf, which opens the path itself, whereas the other tests hand over bytes.
  settings.dwfPath = OdString(L"no/such/file.dwf");
  EXPECT_EQ(importDwf(*db, settings).result, DwfImportResult::kCannotOpen);
}
