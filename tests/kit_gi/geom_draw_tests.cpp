// The world draw of the curve and mesh kinds (SPLINE, POLYLINE in its 2D, 3D, mesh and polyface
// forms, MESH) and of WIPEOUT, from small DXF fixtures down to the simplifier's point lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OdGiDrawable.h"
#include "OdGiEntityDraw.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

namespace {

const auto dxf = &vecdumpDxfText;

const auto readDxf = [](const std::string& text) { return vecdumpReadDxfText(text); };

std::string entities(const std::string& body) { return "0 SECTION|2 ENTITIES|" + body + "0 ENDSEC|"; }

// Every point list the simplifier puts out (the recording sink keeps only those of straight
// primitives), with the colour and fill the traits had for it.
struct Lists : RecordingSink {
  struct List {
    bool polygon;
    OdGePoint3dArray pts;
    OdCmColor color;
  };
  std::vector<List> lists;
  void polylineOut(std::int32_t n, const OdGePoint3d* v) override { keep(false, n, v); }
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override { keep(true, n, v); }
  // Straight primitives reach the sink's proc calls without the simplifier.
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d*, const OdGeVector3d*, OdGsMarker) override {
    keep(false, n, v);
  }
  void polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d*, const OdGeVector3d*) override {
    keep(true, n, v);
  }
  // Meshes and shells are tessellated too (the recording sink only records them).
  void meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                const OdGiVertexData* vd) override {
    RecordingSink::meshProc(r, c, v, e, f, vd);
    OdGiGeometrySimplifier::meshProc(r, c, v, e, f, vd);
  }
  void shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl, const OdGiEdgeData* e,
                 const OdGiFaceData* f, const OdGiVertexData* vd) override {
    RecordingSink::shellProc(nv, v, fs, fl, e, f, vd);
    OdGiGeometrySimplifier::shellProc(nv, v, fs, fl, e, f, vd);
  }
  // Curves at the deviation the program's views ask for (1e-6), whatever the test view says.
  void nurbsProc(const OdGeNurbCurve3d& c) override {
    m_deviation = &fine;
    RecordingSink::nurbsProc(c);
  }
  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override {
    m_deviation = &fine;
    RecordingSink::plineProc(p, x, f, n);
  }
  std::size_t polygons() const {
    std::size_t k = 0;
    for (const List& l : lists) k += l.polygon;
    return k;
  }

private:
  OdGiFixedDeviation fine{1e-6};
  void keep(bool polygon, std::int32_t n, const OdGePoint3d* v) {
    List l{polygon, OdGePoint3dArray(std::vector<OdGePoint3d>(v, v + n)), OdCmColor()};
    if (OdGiConveyorContext* ctx = drawContext()) l.color = ctx->effectiveTraits().trueColor();
    lists.push_back(l);
  }
};

Lists draw(const std::string& body, const std::string& objects = "") {
  OdDbDatabasePtr db = readDxf(dxf(entities(body) + objects));
  Lists sink;
  vecdumpWorld(db.get(), sink);
  return sink;
}

double segmentDistance(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  OdGeVector3d ab = b - a;
  double len2 = ab.dotProduct(ab);
  double t = len2 > 0 ? std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0) : 0.0;
  return p.distanceTo(a + ab * t);
}

// The distance from p to the nearest drawn segment (or point).
double distanceToDrawing(const Lists& s, const OdGePoint3d& p) {
  double best = 1e300;
  for (const auto& l : s.lists) {
    if (l.pts.size() == 1) best = std::min(best, p.distanceTo(l.pts[0]));
    for (unsigned i = 1; i < l.pts.size(); ++i) best = std::min(best, segmentDistance(p, l.pts[i - 1], l.pts[i]));
  }
  return best;
}

}  // namespace

// ----- SPLINE -----------------------------------------------------------------------------------

TEST(GeomDraw, SplineFollowsItsCurveNotItsChord) {
  // A clamped cubic whose control polygon bulges far above the chord from (0,0) to (10,0); at
  // the middle parameter the curve is at (5, 7.5).
  Lists s = draw(
      "0 SPLINE|8 0|70 8|71 3|72 8|73 4|74 0|"
      "40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|"
      "10 0|20 0|30 0|10 0|20 10|30 0|10 10|20 10|30 0|10 10|20 0|30 0|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  const auto& pts = s.lists[0].pts;
  EXPECT_FALSE(s.lists[0].polygon);
  EXPECT_TRUE(pts.first().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(pts.last().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(5, 7.5, 0)), 0.0, 1e-3);
  double highest = 0;
  for (const OdGePoint3d& p : pts) highest = std::max(highest, p.y);
  EXPECT_NEAR(highest, 7.5, 1e-3);  // the chord stays at y = 0
  // Even at the view's tiny deviation the list stays short enough to be thinned sensibly:
  // consecutive steps differ by more than the writers' point tolerance along the bend.
  EXPECT_LT(pts.size(), 3000u);
  unsigned bends = 0;
  for (unsigned i = 2; i < pts.size(); ++i) {
    OdGeVector3d d0 = pts[i - 1] - pts[i - 2], d1 = pts[i] - pts[i - 1];
    if (std::fabs(d1.x - d0.x) >= 1e-4 || std::fabs(d1.y - d0.y) >= 1e-4) ++bends;
  }
  EXPECT_GT(bends, pts.size() / 2);
}

TEST(GeomDraw, RationalSplineWithWeightsIsAnExactArc) {
  // A quadratic with weights 1, sqrt(2)/2, 1 over the corner (1,1) is the quarter of the unit
  // circle from (1,0) to (0,1).
  Lists s = draw(
      "0 SPLINE|8 0|70 12|71 2|72 6|73 3|74 0|"
      "40 0|40 0|40 0|40 1|40 1|40 1|"
      "10 1|20 0|30 0|41 1|10 1|20 1|30 0|41 0.7071067811865476|10 0|20 1|30 0|41 1|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  for (const OdGePoint3d& p : s.lists[0].pts) EXPECT_NEAR(p.distanceTo(OdGePoint3d(0, 0, 0)), 1.0, 1e-4);
  EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0)), 0.0, 1e-4);
}

TEST(GeomDraw, ClosedSplineThroughFitPointsEndsWhereItStarts) {
  // Closed (flag 1) with fit points only: the curve runs through every fit point and back to
  // the first, covering the whole loop (the side from the last fit point back to the first).
  Lists s = draw(
      "0 SPLINE|8 0|70 9|71 3|72 0|73 0|74 4|"
      "11 0|21 0|31 0|11 10|21 0|31 0|11 10|21 10|31 0|11 0|21 10|31 0|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  const auto& pts = s.lists[0].pts;
  EXPECT_TRUE(pts.first().isEqualTo(pts.last(), OdGeTol(1e-9)));
  for (OdGePoint3d fit : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0)})
    EXPECT_NEAR(distanceToDrawing(s, fit), 0.0, 1e-6);
  // The closing side bows out to the left of x = 0, as the other sides do outward.
  double minX = 1e300;
  for (const OdGePoint3d& p : pts) minX = std::min(minX, p.x);
  EXPECT_LT(minX, -0.5);
  // Smooth at the joint: the first and last steps point the same way.
  OdGeVector3d first = (pts[1] - pts[0]).normal(), last = (pts[pts.size() - 1] - pts[pts.size() - 2]).normal();
  EXPECT_GT(first.dotProduct(last), 0.99);
}

TEST(GeomDraw, ClosedSplineByControlPointsCoversTheWholeLoop) {
  // A closed periodic cubic as the format stores it: the first three control points repeated at
  // the end, uniform knots; the curve closes and goes round all four sides.
  Lists s = draw(
      "0 SPLINE|8 0|70 11|71 3|72 11|73 7|74 0|"
      "40 0|40 1|40 2|40 3|40 4|40 5|40 6|40 7|40 8|40 9|40 10|"
      "10 0|20 0|30 0|10 10|20 0|30 0|10 10|20 10|30 0|10 0|20 10|30 0|"
      "10 0|20 0|30 0|10 10|20 0|30 0|10 10|20 10|30 0|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  const auto& pts = s.lists[0].pts;
  EXPECT_TRUE(pts.first().isEqualTo(pts.last(), OdGeTol(1e-9)));
  OdGeExtents3d box;
  for (const OdGePoint3d& p : pts) box.addPoint(p);
  // The uniform cubic of a square frame of side 10 is a rounded square: each side's middle is
  // 5/12 inside the frame (basis 1/48, 23/48, 23/48, 1/48 at the middle of a span).
  EXPECT_NEAR(box.minPoint().x, 5.0 / 12, 1e-3);
  EXPECT_NEAR(box.maxPoint().x, 115.0 / 12, 1e-3);
  EXPECT_NEAR(box.minPoint().y, 5.0 / 12, 1e-3);
  EXPECT_NEAR(box.maxPoint().y, 115.0 / 12, 1e-3);
}

TEST(GeomDraw, SplineKnotsRoundedBelowTheirPredecessorAreKept) {
  // The fourth knot is a rounding step below the third; the vector is still the file's (not a
  // uniform replacement), so the curve keeps its uneven parameterisation and no trace is given.
  std::vector<std::string> traces;
  odGiSetTraceHandler([&](const std::string& m) { traces.push_back(m); });
  Lists s = draw(
      "0 SPLINE|8 0|70 8|71 1|72 5|73 3|74 0|"
      "40 0|40 0|40 0.9|40 0.8999999999999|40 1|"
      "10 0|20 0|30 0|10 9|20 0|30 0|10 9|20 1|30 0|");
  odGiSetTraceHandler(nullptr);
  EXPECT_TRUE(traces.empty()) << traces.front();
  ASSERT_EQ(s.lists.size(), 1u);
  EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(9, 0, 0)), 0.0, 1e-9);
}

// ----- POLYLINE ---------------------------------------------------------------------------------

TEST(GeomDraw, PolylineBulgeOneIsAHalfCircleThroughItsApex) {
  struct Case { const char* name; std::string body; };
  const Case cases[] = {
      {"2D POLYLINE", "0 POLYLINE|8 0|66 1|70 0|10 0|20 0|30 0|"
                      "0 VERTEX|8 0|10 0|20 0|30 0|42 1|0 VERTEX|8 0|10 2|20 0|30 0|0 SEQEND|8 0|"},
      {"LWPOLYLINE", "0 LWPOLYLINE|8 0|90 2|70 0|10 0|20 0|42 1|10 2|20 0|"},
      {"2D POLYLINE with width", "0 POLYLINE|8 0|66 1|70 0|10 0|20 0|30 0|40 0.2|41 0.2|"
                                 "0 VERTEX|8 0|10 0|20 0|30 0|42 1|0 VERTEX|8 0|10 2|20 0|30 0|0 SEQEND|8 0|"},
  };
  for (const Case& c : cases) {
    Lists s = draw(c.body);
    ASSERT_FALSE(s.lists.empty()) << c.name;
    // Counter-clockwise from (0,0) to (2,0) about (1,0): the apex is (1,-1).
    double lowest = 0;
    for (const auto& l : s.lists)
      for (const OdGePoint3d& p : l.pts) lowest = std::min(lowest, p.y);
    bool wide = std::string(c.name).find("width") != std::string::npos;
    EXPECT_NEAR(lowest, wide ? -1.1 : -1.0, 1e-3) << c.name;
    if (!wide) {
      EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(1, -1, 0)), 0.0, 1e-3) << c.name;
      EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(1 - std::sqrt(0.5), -std::sqrt(0.5), 0)), 0.0, 1e-3) << c.name;
    }
  }
}

TEST(GeomDraw, SplineFitPolylineDrawsItsFitVerticesNotItsFrame) {
  // Flag 4: the frame control points (vertex flag 16) are not drawn, the fitted vertices
  // (flag 8) are; a file that kept only the frame gets the frame's B-spline.
  const std::string withFit =
      "0 POLYLINE|8 0|66 1|70 4|75 6|10 0|20 0|30 0|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 16|0 VERTEX|8 0|10 5|20 10|30 0|70 16|0 VERTEX|8 0|10 10|20 0|30 0|70 16|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 8|0 VERTEX|8 0|10 5|20 2|30 0|70 8|0 VERTEX|8 0|10 10|20 0|30 0|70 8|"
      "0 SEQEND|8 0|";
  Lists s = draw(withFit);
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  EXPECT_EQ(s.lists[0].pts.size(), 3u);
  EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(5, 2, 0)), 0.0, 1e-9);
  EXPECT_GT(distanceToDrawing(s, OdGePoint3d(5, 10, 0)), 7.0);

  const std::string frameOnly =
      "0 POLYLINE|8 0|66 1|70 4|75 5|10 0|20 0|30 0|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 16|0 VERTEX|8 0|10 5|20 10|30 0|70 16|0 VERTEX|8 0|10 10|20 0|30 0|70 16|"
      "0 SEQEND|8 0|";
  Lists f = draw(frameOnly);
  ASSERT_EQ(f.lists.size(), 1u) << f.dump();
  EXPECT_EQ(f.count("nurbsProc"), 1u);
  // The quadratic B-spline of the three frame points: from (0,0) through (5,5) to (10,0).
  EXPECT_TRUE(f.lists[0].pts.first().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(f.lists[0].pts.last().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_NEAR(distanceToDrawing(f, OdGePoint3d(5, 5, 0)), 0.0, 1e-3);
}

TEST(GeomDraw, PolyfaceMeshGivesVisibleEdgesNotFills) {
  // Two triangles over the unit square sharing the diagonal from vertex 1 to vertex 3; both
  // faces mark that edge invisible (negative index where it starts).
  Lists s = draw(
      "0 POLYLINE|8 0|66 1|70 64|71 4|72 2|10 0|20 0|30 0|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 192|0 VERTEX|8 0|10 1|20 0|30 0|70 192|"
      "0 VERTEX|8 0|10 1|20 1|30 0|70 192|0 VERTEX|8 0|10 0|20 1|30 0|70 192|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 128|71 1|72 2|73 -3|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 128|71 3|72 4|73 -1|"
      "0 SEQEND|8 0|");
  EXPECT_EQ(s.count("shellProc"), 1u) << s.dump();
  EXPECT_EQ(s.polygons(), 0u);
  ASSERT_FALSE(s.lists.empty());
  for (OdGePoint3d mid : {OdGePoint3d(0.5, 0, 0), OdGePoint3d(1, 0.5, 0), OdGePoint3d(0.5, 1, 0), OdGePoint3d(0, 0.5, 0)})
    EXPECT_NEAR(distanceToDrawing(s, mid), 0.0, 1e-12) << mid.x << "," << mid.y;
  EXPECT_GT(distanceToDrawing(s, OdGePoint3d(0.5, 0.5, 0)), 0.3);  // the hidden diagonal

  // Without invisible edges each face is one closed outline.
  Lists all = draw(
      "0 POLYLINE|8 0|66 1|70 64|71 3|72 1|10 0|20 0|30 0|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 192|0 VERTEX|8 0|10 1|20 0|30 0|70 192|0 VERTEX|8 0|10 1|20 1|30 0|70 192|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 128|71 1|72 2|73 3|"
      "0 SEQEND|8 0|");
  ASSERT_EQ(all.lists.size(), 1u) << all.dump();
  EXPECT_FALSE(all.lists[0].polygon);
  EXPECT_EQ(all.lists[0].pts.size(), 4u);
  EXPECT_TRUE(all.lists[0].pts.first().isEqualTo(all.lists[0].pts.last()));
}

TEST(GeomDraw, PolyfaceFaceNamingAMissingVertexIsLeftOut) {
  Lists s = draw(
      "0 POLYLINE|8 0|66 1|70 64|71 3|72 2|10 0|20 0|30 0|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 192|0 VERTEX|8 0|10 1|20 0|30 0|70 192|0 VERTEX|8 0|10 1|20 1|30 0|70 192|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 128|71 1|72 2|73 3|"
      "0 VERTEX|8 0|10 0|20 0|30 0|70 128|71 1|72 2|73 900|"
      "0 SEQEND|8 0|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  EXPECT_EQ(s.lists[0].pts.size(), 4u);
}

TEST(GeomDraw, PolygonMeshGivesItsMAndNLinesClosedWhenFlagged) {
  // A 2 x 3 mesh (M = 2 rows of N = 3 vertices): open, then closed in N (flag 32).
  const std::string vertices =
      "0 VERTEX|8 0|10 0|20 0|30 0|70 64|0 VERTEX|8 0|10 1|20 0|30 0|70 64|0 VERTEX|8 0|10 2|20 1|30 0|70 64|"
      "0 VERTEX|8 0|10 0|20 5|30 0|70 64|0 VERTEX|8 0|10 1|20 5|30 0|70 64|0 VERTEX|8 0|10 2|20 6|30 0|70 64|"
      "0 SEQEND|8 0|";
  struct Case { int flags; unsigned lines, rowPoints; bool rowClosed; };
  for (Case c : {Case{16, 5, 3, false}, Case{48, 6, 4, true}}) {
    Lists s = draw("0 POLYLINE|8 0|66 1|70 " + std::to_string(c.flags) + "|71 2|72 3|10 0|20 0|30 0|" + vertices);
    EXPECT_EQ(s.polygons(), 0u) << c.flags;
    ASSERT_EQ(s.lists.size(), c.lines) << c.flags << "\n" << s.dump();
    const auto& row = s.lists[0].pts;
    EXPECT_EQ(row.size(), c.rowPoints) << c.flags;
    EXPECT_EQ(row.first().isEqualTo(row.last()), c.rowClosed) << c.flags;
    // The column line joins the two rows.
    EXPECT_NEAR(distanceToDrawing(s, OdGePoint3d(2, 3.5, 0)), 0.0, 1e-12) << c.flags;
    // Closed in N: the edge from the last vertex of a row back to its first.
    EXPECT_EQ(distanceToDrawing(s, OdGePoint3d(1.5, 0.75, 0)) < 1e-12, c.rowClosed) << c.flags;
  }
}

TEST(GeomDraw, SubDMeshGivesFaceEdges) {
  Lists s = draw(
      "0 MESH|8 0|100 AcDbSubDMesh|71 2|72 0|91 0|92 4|"
      "10 0|20 0|30 0|10 1|20 0|30 0|10 1|20 1|30 0|10 0|20 1|30 0|"
      "93 5|90 4|90 0|90 1|90 2|90 3|94 0|95 0|90 0|");
  ASSERT_EQ(s.lists.size(), 1u) << s.dump();
  EXPECT_FALSE(s.lists[0].polygon);
  EXPECT_EQ(s.lists[0].pts.size(), 5u);
}

// ----- WIPEOUT ----------------------------------------------------------------------------------

TEST(GeomDraw, WipeoutFillsWithTheBackgroundAndShowsItsFrameOnlyWhenAsked) {
  // A 4 x 2 rectangle at (1,1) on a red layer entity; the clip is the whole unit image.
  const std::string wipeout =
      "0 WIPEOUT|8 0|62 1|100 AcDbWipeout|90 0|10 1|20 1|30 0|11 4|21 0|31 0|12 0|22 2|32 0|13 1|23 1|"
      "70 7|280 1|281 50|282 50|283 0|71 1|91 5|"
      "14 -0.5|24 -0.5|14 0.5|24 -0.5|14 0.5|24 0.5|14 -0.5|24 0.5|14 -0.5|24 -0.5|";
  auto vars = [](int frame) {
    return "0 SECTION|2 OBJECTS|0 DICTIONARY|5 C|330 0|100 AcDbDictionary|3 ACAD_WIPEOUT_VARS|350 20|"
           "0 WIPEOUTVARIABLES|5 20|330 C|100 AcDbWipeoutVariables|70 " + std::to_string(frame) + "|0 ENDSEC|";
  };
  struct Case { const char* name; std::string objects; bool frame; };
  const Case cases[] = {{"no variables", "", false}, {"frame off", vars(0), false}, {"frame on", vars(1), true}};
  for (const Case& c : cases) {
    Lists s = draw(wipeout, c.objects);
    ASSERT_EQ(s.polygons(), 1u) << c.name << "\n" << s.dump();
    const Lists::List* fill = nullptr;
    const Lists::List* outline = nullptr;
    for (const auto& l : s.lists) (l.polygon ? fill : outline) = &l;
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->pts.size(), 4u) << c.name;
    EXPECT_TRUE(fill->color.isByColor()) << c.name;
    EXPECT_EQ(fill->color.red(), 255) << c.name;
    EXPECT_EQ(fill->color.green(), 255) << c.name;
    EXPECT_EQ(fill->color.blue(), 255) << c.name;
    OdGeExtents3d box;
    for (const OdGePoint3d& p : fill->pts) box.addPoint(p);
    EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(1, 1, 0))) << c.name;
    EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(5, 3, 0))) << c.name;
    EXPECT_EQ(outline != nullptr, c.frame) << c.name;
    if (outline) {
      EXPECT_EQ(outline->pts.size(), 5u);
      EXPECT_FALSE(outline->color.isByColor());  // the entity's own colour again
      EXPECT_EQ(outline->color.colorIndex(), 1);
    }
  }
}
