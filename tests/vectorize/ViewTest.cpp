// Drawings through the real kit: DXF fixtures and corpus drawings vectorized by the device.
#include <cmath>

#include "VectorizeSupport.h"

namespace {

// Fixture for drawings given as entities and, if needed, blocks. The database is kept as a member
// so that a test can draw it a second time or build it without run.
struct ViewTest : testing::Test {
  Recorder t;
  void SetUp() override { resetVectorizerGlobals(); }
  void TearDown() override { g_CurrentTranslator = nullptr; }
  // The BLOCKS section is written before ENTITIES and left out when there are no blocks. Both
  // arguments are given without their section frame.
  Collected run(const std::string& entities, const std::string& blocks = "") {
    std::string text = std::string(kLayers);
    if (!blocks.empty()) text += "0 SECTION|2 BLOCKS|" + blocks + "0 ENDSEC|";
    text += "0 SECTION|2 ENTITIES|" + entities + "0 ENDSEC|";
    db = readDxfText(dxf(text));
    vectorizeModel(db.get(), t);
    return collect(t);
  }
  OdDbDatabasePtr db;
};

}  // namespace

TEST_F(ViewTest, LineGivesOneLine) {
  Collected got = run("0 LINE|8 KITCHEN|10 1|20 2|30 0|11 5|21 6|31 0|");
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_NEAR(got.lines[0].start.x, 1, 1e-9);
  EXPECT_NEAR(got.lines[0].end.y, 6, 1e-9);
  EXPECT_EQ(got.layerOf[0], OdString(L"KITCHEN"));
}

TEST_F(ViewTest, ArcOfAlmostAFullTurnIsACircle) {
  // The first arc is 0.2 degrees short of a full turn and comes out as a circle; the second covers
  // 90 degrees and remains an arc.
  Collected got = run("0 ARC|8 0|10 0|20 0|30 0|40 5|50 0|51 359.8|0 ARC|8 0|10 20|20 0|30 0|40 5|50 0|51 90|");
  EXPECT_EQ(got.circles.size(), 1u);
  ASSERT_EQ(got.arcs.size(), 1u);
  // Only the sweep is compared, in degrees, so the test does not depend on where the angles are
  // counted from.
  EXPECT_NEAR(got.arcs[0].endAngle - got.arcs[0].startAngle, 90, 1e-6);
}

TEST_F(ViewTest, FullEllipseIsAnEllipseThreeQuartersAPath) {
  // Groups 41 and 42 are the start and end parameters in radians: 2 pi closes the first ellipse,
  // while 3 pi / 2 leaves the second open, and an open one is drawn as a path.
  Collected got = run(
      "0 ELLIPSE|8 0|10 0|20 0|30 0|11 10|21 0|31 0|40 0.5|41 0|42 6.283185307179586|"
      "0 ELLIPSE|8 0|10 30|20 0|30 0|11 10|21 0|31 0|40 0.5|41 0|42 4.71238898038469|");
  EXPECT_EQ(got.ellipses.size(), 1u);
  EXPECT_EQ(got.paths.size(), 1u);
}

TEST_F(ViewTest, EllipseWithEqualAxesIsACircle) {
  Collected got = run("0 ELLIPSE|8 KITCHEN|10 0|20 0|30 0|11 10|21 0|31 0|40 1.0|41 0|42 6.283185307179586|");
  ASSERT_EQ(got.circles.size(), 1u);
  // Group 40 is the ratio of the axes. With 1.0 both are as long as the major axis, 10, which
  // becomes the radius.
  EXPECT_NEAR(got.circles[0].radius, 10, 1e-9);
  EXPECT_TRUE(got.ellipses.empty());
}

namespace {
// Nearest and farthest distance of the fills' points from c.
std::pair<double, double> fillReach(const std::vector<PathRecord>& fills, double cx, double cy) {
  // Starting values beyond any real distance, so the first point replaces both. Without points the
  // result stays (1e300, 0), which no expectation here would accept. Only the points of the fills
  // are measured, not the edges between them.
  double lo = 1e300, hi = 0;
  for (const PathRecord& f : fills)
    for (const PointXY& p : f.points) {
      lo = std::min(lo, std::hypot(p.x - cx, p.y - cy));
      hi = std::max(hi, std::hypot(p.x - cx, p.y - cy));
    }
  return {lo, hi};
}
}  // namespace

TEST_F(ViewTest, BulgeAndWidePolylines) {
  // A bulge is tessellated into a thin path; a polyline of width 2 over a zigzag of four segments
  // is four filled bands and the three corners between them, reaching 1 off the centre line.
  Collected got = run(
      "0 LWPOLYLINE|8 0|90 3|70 0|10 0|20 0|42 0.5|10 10|20 0|10 10|20 10|"
      "0 LWPOLYLINE|8 0|90 5|70 0|43 2|10 0|20 20|10 5|20 20|10 10|20 25|10 15|20 20|10 20|20 20|");
  ASSERT_EQ(got.paths.size(), 1u);
  // A bulge is the tangent of a quarter of the arc's angle, so 0.5 is an arc of about 106 degrees.
  // Without tessellation the path would have just its three vertices.
  EXPECT_GT(got.paths[0].points.size(), 4u) << "the bulge is tessellated";
  EXPECT_EQ(got.paths[0].fixedWidth, 0);
  ASSERT_EQ(got.fills.size(), 7u);
  double minY = 1e300, maxY = -1e300;
  for (const PathRecord& f : got.fills)
    for (const PointXY& p : f.points) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  // The centre line is lowest at y = 20, and half the width below it is 19.
  EXPECT_NEAR(minY, 19, 1e-9);
  // The sides meet at a right angle in (10, 25). The ends of the bands alone reach 25 + 0.71 =
  // 25.71, the mitre 25 + 1.41 = 26.41, so the limit tells the two apart.
  EXPECT_GT(maxY, 25.9);  // the mitre at the top corner
}

TEST_F(ViewTest, SharpCornersOfWidePolylinesAreCutSquare) {
  // A hairpin of width 2 turning back at (10, 0) by 170 degrees: its mitre would reach 11.5 off
  // the corner, so the corner is cut at the bands' ends instead (at most 1 beyond the vertex).
  const double back = 10 - 10 * std::cos(10 * M_PI / 180), up = 10 * std::sin(10 * M_PI / 180);
  Collected got = run("0 LWPOLYLINE|8 0|90 3|70 0|43 2|10 0|20 0|10 10|20 0|10 " + std::to_string(back) + "|20 " +
                      std::to_string(up) + "|");
  ASSERT_EQ(got.fills.size(), 3u) << "two bands and the corner between them";
  double maxX = -1e300;
  for (const PathRecord& f : got.fills)
    for (const PointXY& p : f.points) maxX = std::max(maxX, p.x);
  // The corner still has to reach past the vertex at x = 10, but by no more than half the width,
  // 1; the 0.01 is tolerance.
  EXPECT_GT(maxX, 10);
  EXPECT_LT(maxX, 11.01);
}

TEST_F(ViewTest, DonutsAreCirclesOrBands) {
  // Without width a donut is one circle. Solid (vertices 5 apart, width 5): the bands of its two
  // halves fill the disc of radius 5 from its centre. Ringed (width 1): a band from 2 to 3.
  Collected got = run(
      "0 LWPOLYLINE|8 0|90 2|70 1|10 -42.5|20 0|42 1|10 -37.5|20 0|42 1|"
      "0 LWPOLYLINE|8 0|90 2|70 1|43 5|10 -2.5|20 0|42 1|10 2.5|20 0|42 1|"
      "0 LWPOLYLINE|8 0|90 2|70 1|43 1|10 17.5|20 0|42 1|10 22.5|20 0|42 1|");
  // A bulge of 1 is a half circle, so two of them close the ring. The vertices at -42.5 and -37.5
  // give the centre -40 and the radius 2.5.
  ASSERT_EQ(got.circles.size(), 1u);
  EXPECT_NEAR(got.circles[0].radius, 2.5, 1e-9);
  EXPECT_TRUE(got.paths.empty());
  std::vector<PathRecord> solid, ring;
  // The solid donut lies between x = -5 and 5 and the ringed one between 17 and 23, so one point
  // of a fill is enough to tell whose it is.
  for (const PathRecord& f : got.fills) (f.points.front().x < 10 ? solid : ring).push_back(f);
  ASSERT_GE(solid.size(), 2u);
  ASSERT_GE(ring.size(), 2u);
  // All three centre lines have radius 2.5. Half the width to either side gives 0 to 5 for width 5
  // and 2 to 3 for width 1. The outer limits are compared loosely because the arcs are made of
  // points.
  auto [solidIn, solidOut] = fillReach(solid, 0, 0);
  EXPECT_NEAR(solidIn, 0, 1e-6);
  EXPECT_NEAR(solidOut, 5, 1e-3);
  auto [ringIn, ringOut] = fillReach(ring, 20, 0);
  EXPECT_NEAR(ringIn, 2, 1e-3);
  EXPECT_NEAR(ringOut, 3, 1e-3);
}

TEST_F(ViewTest, WidePolylineKeepsItsWidthOnEveryPage) {
  Collected first = run("0 LWPOLYLINE|8 0|90 3|70 0|43 2|10 0|20 0|10 5|20 0|10 5|20 5|");
  Recorder second;
  // The same database is drawn again without being read anew. If the first drawing had changed the
  // polyline's width and left it so, the second would differ.
  vectorizeModel(db.get(), second);
  Collected again = collect(second);
  ASSERT_EQ(first.fills.size(), 3u);
  ASSERT_EQ(again.fills.size(), first.fills.size());
  for (size_t i = 0; i < first.fills.size(); ++i) {
    ASSERT_EQ(again.fills[i].points.size(), first.fills[i].points.size());
    for (size_t k = 0; k < first.fills[i].points.size(); ++k) {
      // Compared exactly and not within a tolerance, since the same input goes through the same
      // calculation twice.
      EXPECT_EQ(again.fills[i].points[k].x, first.fills[i].points[k].x);
      EXPECT_EQ(again.fills[i].points[k].y, first.fills[i].points[k].y);
    }
  }
}

namespace {
// The block holds an attribute definition and a line. Bit 2 in group 70 of the BLOCK says that it
// has such definitions; the values come from the ATTRIB entities behind each reference.
const char* kRoomBlock =
    "0 BLOCK|8 0|2 ROOMTAG|70 2|10 0|20 0|30 0|3 ROOMTAG|"
    "0 ATTDEF|8 0|10 0|20 0|30 0|40 1|1 |3 Room|2 ROOM|70 0|"
    "0 LINE|8 0|10 0|20 0|30 0|11 2|21 0|31 0|"
    "0 ENDBLK|8 0|";
}  // namespace

TEST_F(ViewTest, BlockReferenceIsAGroupWithItsAttributes) {
  t.SetCreateBlocks(1);
  Collected got = run(
      "0 INSERT|8 KITCHEN|66 1|2 ROOMTAG|10 10|20 0|30 0|"
      "0 ATTRIB|8 0|10 10|20 0|30 0|40 1|1 101|2 ROOM|70 0|0 SEQEND|8 KITCHEN|",
      kRoomBlock);
  ASSERT_FALSE(t.m_views.empty());
  ASSERT_EQ(t.m_views[0].groups.size(), 1u);
  EXPECT_EQ(t.m_views[0].groups.front().name, OdString(L"ROOMTAG"));
  ASSERT_FALSE(got.groupLayers.empty());
  // The group's content is filed under KITCHEN, the layer of the reference, although the block's
  // line is on layer 0.
  EXPECT_EQ(got.groupLayers[0].second, OdString(L"KITCHEN"));
  ASSERT_EQ(g_BlockAttributes.records.size(), 1u);
  const BlockAttributeRecord& rec = g_BlockAttributes.records[0];
  EXPECT_EQ(rec.secondKey, "sm_Attrib_1");
  ASSERT_EQ(rec.entries.size(), 1u);
  EXPECT_EQ(rec.entries[0].tag, OdString(L"ROOM"));
  EXPECT_EQ(rec.entries[0].value, OdString(L"101"));
  EXPECT_EQ(rec.entries[0].text, "sm_Attrib_1_1");
  ASSERT_EQ(got.lines.size(), 1u);
  // The line starts at x = 0 in the block and the reference is inserted at 10, so it is drawn from
  // 10.
  EXPECT_NEAR(got.lines[0].start.x, 10, 1e-9);
  // Just one text comes out: the value 101 of the reference and not the definition in the block as
  // well.
  EXPECT_EQ(got.texts.size(), 1u) << "the attribute's text";
}

TEST_F(ViewTest, FailingDrawableInsideABlockLeavesLaterBlocksIntact) {
  t.SetCreateBlocks(1);
  const std::string block =
      "0 BLOCK|8 0|2 DOOR|70 0|10 0|20 0|30 0|3 DOOR|"
      "0 LINE|8 0|10 0|20 0|30 0|11 2|21 0|31 0|"
      "0 CIRCLE|8 0|10 0|20 0|30 0|40 1|"
      "0 ENDBLK|8 0|";
  std::string text = std::string(kLayers) + "0 SECTION|2 BLOCKS|" + block + "0 ENDSEC|" +
                     "0 SECTION|2 ENTITIES|"
                     "0 INSERT|8 KITCHEN|2 DOOR|10 0|20 0|30 0|"
                     "0 INSERT|8 HALL|2 DOOR|10 50|20 0|30 0|"
                     "0 ENDSEC|";
  db = readDxfText(dxf(text));
  // Damage the block's line: its layer id names the block record, not a layer.
  OdSmartPtr<OdDbBlockTable> table = db->getBlockTableId().safeOpenObject();
  OdSmartPtr<OdDbBlockTableRecord> rec = odDbOpen<OdDbBlockTableRecord>(table->getAt(L"DOOR"));
  ASSERT_FALSE(rec.isNull());
  // Opening an id as a line gives null for the circle, so only the line is damaged. The circle
  // comes after it in the block and shows whether drawing goes on.
  for (OdDbObjectId id : rec->entityIds())
    if (OdSmartPtr<OdDbLine> line = odDbOpen<OdDbLine>(id)) line->setLayer(rec->objectId());
  testing::internal::CaptureStdout();
  vectorizeModel(db.get(), t);
  const std::string out = testing::internal::GetCapturedStdout();
  // The failure is reported with the kind of entity and goes no further, so the rest of the block
  // is still drawn.
  EXPECT_NE(out.find("Error in ExSimpleView::draw   LINE"), std::string::npos);
  const auto& groups = t.m_views[0].groups;
  ASSERT_EQ(groups.size(), 2u) << "each reference opens its own group";
  const OdString expected[] = {L"KITCHEN", L"HALL"};
  int i = 0;
  for (const GroupRecord& g : groups) {
    EXPECT_EQ(g.name, OdString(L"DOOR"));
    ASSERT_EQ(g.layers.size(), 1u) << i;
    EXPECT_EQ(g.layers.front().name, expected[i]) << "the group's entities on its reference's layer";
    ++i;
  }
  Collected got = collect(t);
  EXPECT_TRUE(got.lines.empty());
  // Both references lose their line and keep their circle.
  EXPECT_EQ(got.circles.size(), 2u);
  // The colour override of a reference has to be undone even when something inside the block
  // failed, or it would carry over to later entities.
  EXPECT_EQ(g_BlockRefColorOverride, 0);
}

TEST_F(ViewTest, SolidHatchWithAnIslandGivesTwoFills) {
  Collected got = run(
      "0 HATCH|8 0|10 0|20 0|30 0|210 0|220 0|230 1|2 SOLID|70 1|71 0|91 2|"
      "92 3|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|"
      "92 2|72 0|73 1|93 4|10 3|20 3|10 6|20 3|10 6|20 6|10 3|20 6|97 0|"
      "75 0|76 1|98 0|"
      "0 LINE|8 0|10 0|20 20|30 0|11 5|21 20|31 0|");
  // The outer loop is a square from 0 to 10 and the inner one from 3 to 6. Each becomes a fill of
  // its own, the outer first with contour type 1, then the island with type 2.
  ASSERT_EQ(got.fills.size(), 2u);
  EXPECT_EQ(got.fills[0].contourType, 1);
  EXPECT_EQ(got.fills[1].contourType, 2);
  // The hatch's handle and contrast state end with it: the next line carries its own handle.
  ASSERT_EQ(got.lines.size(), 1u);
  EXPECT_NE(got.lines[0].objectHandle, got.fills[0].objectHandle);
  EXPECT_EQ(g_ContrastFill, 0);
}

TEST_F(ViewTest, TextWithFontSizeRotationAndDiameterSign) {
  // This text opens the TABLES section itself to put a STYLE table in it. The first 19 characters
  // of kLayers are therefore skipped, the length of "0 SECTION|2 TABLES|"; if the beginning of
  // kLayers changes, this number has to change with it.
  std::string text = std::string(
      "0 SECTION|2 TABLES|0 TABLE|2 STYLE|0 STYLE|2 Standard|70 0|40 0|41 1|50 0|71 0|42 2.5|3 arial.ttf|4 |"
      "0 ENDTAB|") + (kLayers + 19) +
      "0 SECTION|2 ENTITIES|0 TEXT|8 0|10 1|20 2|30 0|40 2.5|1 %%c25|50 90|7 Standard|0 ENDSEC|";
  db = readDxfText(dxf(text));
  vectorizeModel(db.get(), t);
  Collected got = collect(t);
  ASSERT_EQ(got.texts.size(), 1u);
  const auto& [font, rec] = got.texts[0];
  // The code %%c is turned into the diameter sign before the text reaches the translator.
  EXPECT_EQ(rec.text, OdString(L"\u00D825"));
  EXPECT_NEAR(rec.angle, 90, 1e-6) << "the drawing's own angle: the writer turns by 360 minus it";
  // The font size is 1.4 times the text height: 2.5 becomes 3.5.
  EXPECT_NEAR(font.size, 1.4 * 2.5, 1e-6);
  EXPECT_FALSE(font.fontFile.empty()) << "the face the writer names";
  EXPECT_NE(font.fontName.find("arial"), std::string::npos) << font.fontName;
}
