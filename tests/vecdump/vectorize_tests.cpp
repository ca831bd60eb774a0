// Drawings vectorized through the views and the layout helper into a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OdGiEntityDraw.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

namespace {

// Inline drawings are written as DXF group pairs with bars between them, turned into a database by
// dxf and readDxf, and drawn with vecdumpWorld into a RecordingSink whose recorded calls are then
// compared with hand-worked coordinates. Corpus files come in through vecdumpRead, and
// vecdumpLayout draws a layout into a device rectangle and hands back the viewport rectangles.
// Traces collects the messages sent while drawing, for the cases that must be refused or
// simplified. Counts are asserted before a recorded call is used where a missing call would leave
// nothing to look at.
const auto dxf = &vecdumpDxfText;

const auto readDxf = [](const std::string& text) { return vecdumpReadDxfText(text); };

// The layers differ in colour and state so that a result shows which one was used. A negative
// colour (62 -1) switches OFFLAYER off, flag 70 1 freezes FROZEN, and KITCHEN has colour 5, which
// the tests look for on BYLAYER entities.
const char* kTables =
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|"
    "0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|2 OFFLAYER|70 0|62 -1|6 CONTINUOUS|"
    "0 LAYER|2 FROZEN|70 1|62 3|6 CONTINUOUS|"
    "0 LAYER|2 KITCHEN|70 0|62 5|6 CONTINUOUS|"
    "0 ENDTAB|0 ENDSEC|";

// The handler holds a pointer to this object, so the object must stay in place while anything can
// trace. The destructor clears the handler instead of putting back an earlier one, so two of these
// must not overlap.
struct Traces {
  std::vector<std::string> lines;
  Traces() { odGiSetTraceHandler([this](const std::string& m) { lines.push_back(m); }); }
  ~Traces() { odGiSetTraceHandler(nullptr); }
  // Matches a part of a message, so the tests depend on a key phrase and not on the full wording.
  bool has(const std::string& part) const {
    for (const auto& l : lines) if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST(Vectorize, BlocksPlaceTheirEntitiesWithTheBlockTransform) {
  // B1 holds a BYBLOCK circle at (2,1); the reference on KITCHEN is red, mirrored in x, at (10,0).
  std::string text = std::string(kTables) +
      "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 B1|70 0|10 0|20 0|30 0|"
      "0 CIRCLE|8 0|62 0|10 2|20 1|30 0|40 1|"
      "0 LINE|8 0|62 256|10 0|20 0|30 0|11 1|21 0|31 0|0 ENDBLK|8 0|0 ENDSEC|"
      "0 SECTION|2 ENTITIES|"
      "0 INSERT|8 KITCHEN|62 1|2 B1|10 10|20 0|30 0|41 -1|"
      "0 INSERT|8 KITCHEN|62 1|2 B1|10 0|20 20|30 0|41 2|42 1|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  // Two references give one circle. Scales -1 and 1 have the same size and keep it round, while
  // scales 2 and 1 send the second copy to ellipArcProc.
  ASSERT_EQ(sink.count("circleProc"), 1u) << sink.dump();
  const auto* c = sink.first("circleProc");
  // Centre (2, 1) mirrored is (-2, 1), and moved by (10, 0) it is (8, 1).
  EXPECT_TRUE(c->points[0].isEqualTo(OdGePoint3d(8, 1, 0)));
  EXPECT_NEAR(c->radius, 1.0, 1e-12);
  EXPECT_NEAR(c->normal.z, -1.0, 1e-12);  // mirrored
  EXPECT_EQ(c->color, 1);                 // BYBLOCK takes the reference's colour
  // The line on layer 0 with BYLAYER colour takes the reference's layer KITCHEN (blue).
  const auto* l = sink.first("polylineProc");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->color, 5);
  // The end (1, 0) goes to -1 and then to 9. The first recorded polyline belongs to the first
  // reference, so the second one's scale plays no part here.
  EXPECT_TRUE(l->points[1].isEqualTo(OdGePoint3d(9, 0, 0)));
  // A non-uniform scale turns the circle into an ellipse.
  const auto* e = sink.first("ellipArcProc");
  ASSERT_NE(e, nullptr);
  // Under the second reference (2, 1) scales to (4, 1) and moves by (0, 20) to (4, 21). The radius
  // is the larger half axis, 1 x 2.
  EXPECT_TRUE(e->points[0].isEqualTo(OdGePoint3d(4, 21, 0)));
  EXPECT_NEAR(e->radius, 2.0, 1e-12);
}

TEST(Vectorize, LayersOffOrFrozenAreSkipped) {
  std::string text = std::string(kTables) + "0 SECTION|2 ENTITIES|"
      "0 LINE|8 OFFLAYER|10 0|20 0|30 0|11 5|21 5|31 0|"
      "0 LINE|8 FROZEN|10 0|20 0|30 0|11 5|21 5|31 0|"
      "0 LINE|8 KITCHEN|10 0|20 0|30 0|11 1|21 1|31 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  // Three lines go in and one must come out. Its colour, 5, shows that the survivor is the one on
  // KITCHEN.
  ASSERT_EQ(sink.count("polylineProc"), 1u) << sink.dump();
  EXPECT_EQ(sink.first("polylineProc")->color, 5);
}

// The drawing has one entity of each kind, so a count of 1 for each call also shows that no curve
// was broken down into polylines on the way: the single polylineProc is the LINE.
TEST(Vectorize, EachKindReachesItsConveyorCall) {
  std::string text = std::string(kTables) + "0 SECTION|2 ENTITIES|"
      "0 LINE|8 0|10 0|20 0|30 0|11 1|21 0|31 0|"
      "0 CIRCLE|8 0|10 0|20 0|30 0|40 2|"
      "0 ARC|8 0|10 0|20 0|30 0|40 2|50 0|51 90|"
      "0 ELLIPSE|8 0|100 AcDbEllipse|10 0|20 0|30 0|11 4|21 0|31 0|40 0.5|41 0|42 6.283185307179586|"
      "0 LWPOLYLINE|8 0|90 4|70 1|10 0|20 0|10 4|20 0|42 1|10 4|20 2|10 0|20 2|"
      "0 POINT|8 0|10 3|20 3|30 0|"
      "0 SOLID|8 0|10 0|20 0|30 0|11 1|21 0|31 0|12 0|22 1|32 0|13 1|23 1|33 0|"
      "0 TEXT|8 0|10 1|20 1|30 0|40 2.5|1 Hello|"
      "0 SPLINE|8 0|100 AcDbSpline|70 8|71 3|72 8|73 4|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|"
      "10 0|20 0|30 0|10 1|20 2|30 0|10 3|20 2|30 0|10 4|20 0|30 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  EXPECT_EQ(sink.count("polylineProc"), 1u) << sink.dump();
  EXPECT_EQ(sink.count("circleProc"), 1u);
  EXPECT_EQ(sink.count("circArcProc"), 1u);
  EXPECT_EQ(sink.count("ellipArcProc"), 1u);
  EXPECT_EQ(sink.count("plineProc"), 1u);
  EXPECT_EQ(sink.count("polypointProc"), 1u);
  EXPECT_EQ(sink.count("polygonProc"), 1u);
  EXPECT_EQ(sink.count("textProc"), 1u);
  EXPECT_EQ(sink.count("nurbsProc"), 1u);
  const auto* arc = sink.first("circArcProc");
  // DXF gives ARC angles in degrees, 0 to 90 here, and the sink sees radians. The ELLIPSE
  // parameters below are radians in the file already.
  EXPECT_NEAR(arc->sweep, OdaPI2, 1e-12);
  const auto* ell = sink.first("ellipArcProc");
  EXPECT_NEAR(ell->sweep, Oda2PI, 1e-12);
  // SOLID corners in the order 1, 2, 4, 3, filled.
  const auto* solid = sink.first("polygonProc");
  EXPECT_TRUE(solid->filled);
  // The file gives corner 3 as (0, 1) and corner 4 as (1, 1). Joined in file order the outline
  // would cross itself, so index 2 must hold corner 4.
  EXPECT_TRUE(solid->points[2].isEqualTo(OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(solid->points[3].isEqualTo(OdGePoint3d(0, 1, 0)));
  const auto* t = sink.first("textProc");
  EXPECT_EQ(t->message, L"Hello");
  EXPECT_TRUE(t->points[0].isEqualTo(OdGePoint3d(1, 1, 0)));
  // The closed bulged polyline reaches the simplifier's polygon output with its bulge arc.
  RecordingSink out;
  out.recordOutputs = true;
  OdGiPolylineData p;
  p.points = {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 2), OdGePoint2d(0, 2)};
  // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
  // the arc's angle. The 1 at index 1 makes a half circle from (4, 0) to (4, 2), with centre (4,
  // 1) and radius 1, which reaches x = 5.
  p.bulges = {0, 1, 0, 0};
  p.closed = true;
  // The qualified name runs the base class's plineProc itself, even where the sink overrides it,
  // so the simplifier's own output is what gets recorded.
  out.OdGiGeometrySimplifier::plineProc(p);
  ASSERT_EQ(out.count("polygonOut"), 1u);
  double maxX = 0;
  for (const OdGePoint3d& q : out.first("polygonOut")->points) maxX = std::max(maxX, q.x);
  // The arc arrives as points on a curve, so the furthest one may fall slightly short of 5.
  EXPECT_NEAR(maxX, 5.0, 1e-3);
}

TEST(Vectorize, BadGeometryIsSkippedWithATraceAndNeverLoops) {
  // Set up before the drawing is read, so messages from reading and from drawing are both
  // collected.
  Traces traces;
  // SELF inserts itself directly, while A and B insert each other. Following references without a
  // check would never end in either case.
  std::string text = std::string(kTables) +
      "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 SELF|70 0|10 0|20 0|30 0|"
      "0 LINE|8 0|10 0|20 0|30 0|11 1|21 0|31 0|0 INSERT|8 0|2 SELF|10 1|20 0|30 0|0 ENDBLK|8 0|"
      "0 BLOCK|8 0|2 A|70 0|10 0|20 0|30 0|0 INSERT|8 0|2 B|10 0|20 0|30 0|0 ENDBLK|8 0|"
      "0 BLOCK|8 0|2 B|70 0|10 0|20 0|30 0|0 INSERT|8 0|2 A|10 0|20 0|30 0|0 ENDBLK|8 0|"
      "0 ENDSEC|0 SECTION|2 ENTITIES|"
      "0 INSERT|8 0|2 SELF|10 0|20 0|30 0|"
      "0 INSERT|8 0|2 A|10 0|20 0|30 0|"
      "0 LINE|8 0|10 0|20 0|30 0|11 0|21 0|31 0|"                 // zero length
      "0 CIRCLE|8 0|10 0|20 0|30 0|40 0|"                          // zero radius
      "0 CIRCLE|8 0|10 1e300|20 0|30 0|40 1|"                      // huge
      "0 ARC|8 0|10 0|20 0|30 0|40 1|50 0|51 0|"                   // zero sweep: a full turn
      "0 SPLINE|8 0|100 AcDbSpline|70 8|71 3|72 3|73 4|40 0|40 1|40 0.5|"
      "10 0|20 0|30 0|10 1|20 2|30 0|10 3|20 2|30 0|10 4|20 0|30 0|"  // bad knots
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  EXPECT_TRUE(traces.has("contains itself")) << sink.dump();
  EXPECT_TRUE(traces.has("bad coordinates"));
  EXPECT_TRUE(traces.has("knots"));
  // The spline has 3 knots, one of them decreasing, where degree 3 with 4 control points needs 3 +
  // 4 + 1 = 8. It is traced but must still be drawn.
  EXPECT_GE(sink.count("nurbsProc"), 1u);
  // No recorded point may carry the 1e300 centre: such a value is finite, so the size limit is
  // needed beside isfinite.
  for (const auto& c : sink.calls)
    for (const OdGePoint3d& p : c.points) EXPECT_TRUE(std::isfinite(p.x) && std::fabs(p.x) < 1e15) << c.text;
}

TEST(Vectorize, DensePatternIsCappedToItsBoundary) {
  Traces traces;
  // A 100 x 100 square with pattern lines 1e-4 apart: a million lines, over the cap.
  std::string text = std::string(kTables) + "0 SECTION|2 ENTITIES|"
      "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 DENSE|70 0|71 0|91 1|"
      "92 2|72 0|73 1|93 4|10 0|20 0|10 100|20 0|10 100|20 100|10 0|20 100|97 0|"
      "75 0|76 1|52 0|41 1|77 0|78 1|53 45|43 0|44 0|45 -0.0001|46 0.0001|79 0|98 0|"
      "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 SPARSE|70 0|71 0|91 1|"
      "92 2|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|"
      "75 0|76 1|52 0|41 1|77 0|78 1|53 0|43 0|44 0.5|45 0|46 1|79 2|49 0.5|49 -0.25|98 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  EXPECT_TRUE(traces.has("pattern too dense")) << sink.dump();
  // The sparse hatch: 10 lines at y = 0.5 .. 9.5, each cut into dashes of 0.5 with gaps of
  // 0.25 from x = 0: 13 whole dashes and the last one cut by the boundary at x = 10.
  std::size_t dashes = 0, cut = 0;
  // Both hatches have a corner at the origin, so position alone can't tell them apart. Asking for
  // exactly two points leaves out an outline drawn as one longer polyline.
  for (const auto& c : sink.calls)
    if (c.name == "polylineProc" && c.points.size() == 2 && c.points[0].y < 10 && c.points[0].x <= 10) {
      double len = c.points[1].x - c.points[0].x;
      // The pattern repeats every 0.75, so 13 repeats end at 9.75. The dash that starts there is
      // stopped at 10 with length 0.25, which is why a short dash is accepted at the boundary and
      // nowhere else.
      EXPECT_TRUE(std::fabs(len - 0.5) < 1e-9 || (std::fabs(len - 0.25) < 1e-9 && c.points[1].x == 10)) << c.text;
      ++dashes;
      cut += std::fabs(len - 0.25) < 1e-9;
    }
  EXPECT_EQ(dashes, 10u * 14u);
  EXPECT_EQ(cut, 10u);
}

TEST(Vectorize, ViewportViewsClipToTheirRectangle) {
  OdDbDatabasePtr db = vecdumpRead(OdString("../shared/corpus/dxf/ezdxf_viewport_frozen_layers.dxf"));
  OdDbObjectId layout = db->findLayoutNamed(OdString("Layout1"));
  ASSERT_FALSE(layout.isNull());
  RecordingSink sink;
  sink.recordOutputs = false;
  std::vector<OdGsDCRect> rects = vecdumpLayout(db.get(), sink, layout, OdGsDCRect(0, 1000, 0, 1000));
  // The rectangles are the yardstick for the loop below, so their number is fixed first.
  ASSERT_EQ(rects.size(), 3u);
  ASSERT_FALSE(sink.calls.empty());
  // Model-space geometry lands inside the viewports' rectangles only; paper-space geometry
  // anywhere on the paper.
  std::size_t modelCalls = 0;
  for (const auto& c : sink.calls) {
    const OdDbEntity* e = dynamic_cast<const OdDbEntity*>(c.drawable);
    // Skips calls without an entity behind them and entities owned by another block, paper space
    // included, since the rectangles don't bound those.
    if (!e || e->blockId() != db->getModelSpaceId()) continue;
    ++modelCalls;
    for (const OdGePoint3d& p : c.points) {
      bool inside = false;
      // Being inside one rectangle is enough. Min and max are taken because a device rectangle may
      // run downwards or to the left, and the 1e-6 allows for rounding at the clipped edge.
      for (const OdGsDCRect& r : rects)
        inside |= p.x >= std::min(r.m_min.x, r.m_max.x) - 1e-6 && p.x <= std::max(r.m_min.x, r.m_max.x) + 1e-6 &&
                  p.y >= std::min(r.m_min.y, r.m_max.y) - 1e-6 && p.y <= std::max(r.m_min.y, r.m_max.y) + 1e-6;
      EXPECT_TRUE(inside) << c.text;
    }
  }
  // Without this the test would pass if no model-space call were recorded at all.
  EXPECT_GT(modelCalls, 0u);
}

TEST(Vectorize, CorpusDrawingsVectorizeWithoutFailure) {
  const char* files[] = {"acadsharp_sample_AC1015_ascii.dxf", "ezdxf_hatches_1.dxf", "ezdxf_uncommon.dxf",
                         "libredwg_example_2018_binary.dxf", "ezdxf_dimension_in_nested_blocks.dxf"};
  for (const char* f : files) {
    OdDbDatabasePtr db = vecdumpRead(OdString((std::string("../shared/corpus/dxf/") + f).c_str()));
    RecordingSink sink;
    // Large drawings would fill memory with calls. The count and the extents are kept up without
    // them, and nothing else is checked here.
    sink.keepCalls = false;
    vecdumpWorld(db.get(), sink);
    EXPECT_GT(sink.callCount, 0u) << f;
    EXPECT_TRUE(sink.extents.isValidExtents()) << f;
  }
}

TEST(Vectorize, MultileadersExplodeIntoLinesTextAndArrows) {
  OdDbDatabasePtr db = vecdumpRead(OdString("../shared/corpus/dxf/ezdxf_uncommon.dxf"));
  auto ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  std::size_t leaders = 0;
  for (OdDbObjectId id : ms->entityIds()) {
    OdSmartPtr<OdDbMLeader> ml = odDbOpen<OdDbMLeader>(id);
    // Opening an entity of another kind as a multileader gives null, so the loop passes over the
    // rest of model space.
    if (!ml) continue;
    ++leaders;
    std::vector<OdSmartPtr<OdDbEntity>> pieces;
    ASSERT_TRUE(odGiExplode(ml.get(), pieces));
    std::size_t lines = 0, texts = 0;
    for (const auto& p : pieces) {
      lines += OdDbLine::cast(p.get()) ? 1 : 0;
      texts += OdDbMText::cast(p.get()) ? 1 : 0;
      EXPECT_EQ(p->layerId(), ml->layerId());
      EXPECT_TRUE(p->objectId().isNull());  // in memory, not in the drawing
    }
    std::size_t segments = 0;
    // A leader line of 3 points gives 2 lines. The size is unsigned, so an empty line must be
    // caught before 1 is subtracted or the result would wrap round to a huge number.
    for (const auto& l : ml->m_leaderLines) segments += l.size() > 1 ? l.size() - 1 : 0;
    EXPECT_EQ(lines, segments);
    EXPECT_EQ(texts, ml->m_text.empty() ? 0u : 1u);
  }
  // Shows that the loop really met multileaders and did not pass by finding none.
  EXPECT_EQ(leaders, 2u);
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  std::vector<OdSmartPtr<OdDbEntity>> none;
  // A plain line has no pieces to explode into, and the refusal is reported through the return
  // value.
  EXPECT_FALSE(odGiExplode(line.get(), none));
}

TEST(Vectorize, DashedLineTypesCutCurvesIntoDashes) {
  // This drawing brings its own tables because kTables has no line types. DASHED draws 0.5 and
  // skips 0.25, so it repeats every 0.75.
  std::string text =
      "0 SECTION|2 TABLES|0 TABLE|2 LTYPE|"
      "0 LTYPE|2 CONTINUOUS|70 0|3 Solid|72 65|73 0|40 0|"
      "0 LTYPE|2 DASHED|70 0|3 __ __|72 65|73 2|40 0.75|49 0.5|49 -0.25|"
      "0 ENDTAB|0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
      "0 SECTION|2 ENTITIES|"
      "0 LINE|8 0|6 DASHED|10 0|20 0|30 0|11 3|21 0|31 0|"
      "0 CIRCLE|8 0|6 DASHED|10 10|20 0|30 0|40 1|"
      "0 CIRCLE|8 0|10 20|20 0|30 0|40 1|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  std::vector<const RecordingSink::Call*> lineDashes;
  // The line stays within x = 0 to 3 and the dashed circle within 9 to 11, so x < 5 picks the
  // line's dashes. The stored pointers refer into sink.calls, so nothing more may be drawn into
  // this sink while they are used.
  for (const auto& c : sink.calls)
    if (c.name == "polylineProc" && c.points[0].x < 5) lineDashes.push_back(&c);
  ASSERT_EQ(lineDashes.size(), 4u) << sink.dump();
  // Length 3 holds four repeats of 0.75. The last dash runs from 2.25 to 2.75 and the final gap
  // ends exactly at 3.
  const double starts[4] = {0, 0.75, 1.5, 2.25};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(lineDashes[size_t(i)]->points.first().x, starts[i], 1e-9);
    EXPECT_NEAR(lineDashes[size_t(i)]->points.last().x, starts[i] + 0.5, 1e-9);
  }
  // The dashed circle becomes dashes; the continuous one stays a circle.
  ASSERT_EQ(sink.count("circleProc"), 1u);
  EXPECT_TRUE(sink.first("circleProc")->points[0].isEqualTo(OdGePoint3d(20, 0, 0)));
  std::size_t circleDashes = 0;
  for (const auto& c : sink.calls) circleDashes += c.name == "polylineProc" && c.points[0].x > 8 && c.points[0].x < 12;
  // The circumference 6.28 divided by 0.75 is 8.4, so at least 8 dashes fit.
  EXPECT_GE(circleDashes, 8u);
}

TEST(Vectorize, HatchEllipseEdgesTakeTrueAngles) {
  // Half an ellipse (major 2, ratio 0.5) from 45 to 180 degrees, closed by a line; solid.
  const double k = 2.0 / std::sqrt(5.0);  // the point at 45 degrees: x = y = 2 / sqrt(5)
  // On x²/4 + y² = 1 the true angle of 45 degrees means x = y = 0.894. Taken as the ellipse's
  // parameter, 45 would start at (1.414, 0.707) instead. std::to_string keeps six decimals, so the
  // closing line ends about 2e-7 away from k, and the 1e-9 checks below need the arc's own start
  // point.
  std::string text = std::string(kTables) + "0 SECTION|2 ENTITIES|"
      "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 SOLID|70 1|71 0|91 1|"
      "92 1|93 2|72 3|10 0|20 0|11 2|21 0|40 0.5|50 45|51 180|73 1|"
      "72 1|10 -2|20 0|11 " + std::to_string(k) + "|21 " + std::to_string(k) + "|97 0|"
      "75 0|76 1|98 0|0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  const auto* p = sink.first("polygonProc");
  ASSERT_NE(p, nullptr) << sink.dump();
  EXPECT_TRUE(p->filled);
  EXPECT_NEAR(p->points.first().x, k, 1e-9);
  EXPECT_NEAR(p->points.first().y, k, 1e-9);
  double top = 0;
  for (const OdGePoint3d& q : p->points) top = std::max(top, q.y);
  // The highest point, y = 1 at 90 degrees, lies between 45 and 180, so the arc must pass over it
  // and not take the other way round.
  EXPECT_NEAR(top, 1.0, 1e-3);  // within the boundary deviation
}

TEST(Vectorize, ModelLayoutShowsTheActiveViewportInOneView) {
  OdDbDatabasePtr db = vecdumpRead(OdString("../shared/corpus/dxf/ezdxf_dimension_in_nested_blocks.dxf"));
  db->setTILEMODE(true);
  RecordingSink world, model;
  world.keepCalls = false;
  vecdumpWorld(db.get(), world);
  // The null layout id goes with TILEMODE, set above, which makes model space the current one.
  std::vector<OdGsDCRect> rects = vecdumpLayout(db.get(), model, OdDbObjectId(), OdGsDCRect(0, 1000, 0, 1000));
  EXPECT_TRUE(rects.empty());  // no viewport views in model space
  EXPECT_EQ(model.callCount, world.callCount);
  // The same drawing, scaled into the device: the boxes have the same shape.
  OdGeVector3d a = world.extents.diagonal(), b = model.extents.diagonal();
  ASSERT_GT(a.x, 0);
  ASSERT_GT(b.x, 0);
  // One scale for both axes keeps height over width unchanged, whatever the size of the device.
  // The widths are asserted positive first because they are divisors here.
  EXPECT_NEAR(a.y / a.x, b.y / b.x, 1e-6);
}

TEST(Vectorize, WidePolylinesAreFilledBandsAndZeroWidthsGiveTheCentreLine) {
  std::string text = std::string(kTables) + "0 SECTION|2 ENTITIES|"
      "0 LWPOLYLINE|8 0|90 2|70 0|43 1.0|10 0|20 0|10 10|20 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink wide;
  vecdumpWorld(db.get(), wide);
  ASSERT_EQ(wide.count("polygonProc"), 1u) << wide.dump();
  const auto* band = wide.first("polygonProc");
  EXPECT_TRUE(band->filled);
  // Comparing the box and not the points leaves the order and start of the band's corners free.
  // Width 1 puts 0.5 on either side of y = 0, and the ends stay flush at x = 0 and 10.
  OdGeExtents3d box;
  for (const OdGePoint3d& q : band->points) box.addPoint(q);
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(0, -0.5, 0)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(10, 0.5, 0)));
  // The view of the drawing system zeroes widths while it draws: then the centre line comes.
  auto ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  auto pl = odDbOpen<OdDbPolyline>(ms->entityIds().front());
  ASSERT_TRUE(pl);
  // This changes the entity in the database itself, so it has to come after the wide drawing. A
  // second sink keeps the two sets of counts apart.
  pl->setConstantWidth(0.0);
  RecordingSink thin;
  vecdumpWorld(db.get(), thin);
  EXPECT_EQ(thin.count("polygonProc"), 0u);
  EXPECT_EQ(thin.count("plineProc"), 1u);
}
