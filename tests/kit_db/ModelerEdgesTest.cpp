// The edges of solid-modeller data: SAT text and SAB binary fixtures of the kinds of curve a
// wireframe view draws, the placement of a body, and damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "OdDbModelerEdges.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records of a sheet: a 100 x 50 rectangle whose top side runs against its line, a whole circle
// of radius 20, a half ellipse from (60, -10) to (100, -10) taken against its curve,
// and a cubic B-spline edge from (0, 80) to (30, 80).
const char* kSheetRecords =
    "body $-1 $1 $-1 $-1 #\n"
    "lump $-1 $-1 $2 $0 #\n"
    "shell $-1 $-1 $-1 $-1 $-1 $1 #\n"
    "edge $-1 $9 $10 $-1 $17 forward #\n"           // 3
    "edge $-1 $10 $11 $-1 $18 forward #\n"          // 4
    "edge $-1 $11 $12 $-1 $19 reversed #\n"         // 5
    "edge $-1 $12 $9 $-1 $20 forward #\n"           // 6
    "edge $-1 $13 $13 $-1 $21 forward #\n"          // 7: the circle
    "edge $-1 $14 $15 $-1 $22 reversed #\n"         // 8: the half ellipse
    "vertex $-1 $3 $24 #\n"                         // 9
    "vertex $-1 $4 $25 #\n"                         // 10
    "vertex $-1 $5 $26 #\n"                         // 11
    "vertex $-1 $5 $27 #\n"                         // 12
    "vertex $-1 $7 $28 #\n"                         // 13
    "vertex $-1 $8 $29 #\n"                         // 14
    "vertex $-1 $8 $30 #\n"                         // 15
    "edge $-1 $31 $32 $-1 $23 forward #\n"          // 16: the spline
    "straight-curve $-1 0 0 0 1 0 0 I I #\n"        // 17
    "straight-curve $-1 100 0 0 0 1 0 I I #\n"      // 18
    "straight-curve $-1 0 50 0 1 0 0 I I #\n"       // 19
    "straight-curve $-1 0 50 0 0 -1 0 I I #\n"      // 20
    "ellipse-curve $-1 50 25 0 0 0 1 20 0 0 1 I I #\n"       // 21
    "ellipse-curve $-1 80 -10 0 0 0 1 20 0 0 0.5 I I #\n"    // 22
    "intcurve-curve $-1 forward { exactcur full nubs 3 open 2\n"
    "0 3 10 3\n"
    "0 80 0\n10 90 0\n20 90 0\n30 80 0\n"
    "0 } I I #\n"                                   // 23
    "point $-1 0 0 0 #\n"                           // 24
    "point $-1 100 0 0 #\n"                         // 25
    "point $-1 100 50 0 #\n"                        // 26
    "point $-1 0 50 0 #\n"                          // 27
    "point $-1 70 25 0 #\n"                         // 28
    "point $-1 60 -10 0 #\n"                        // 29
    "point $-1 100 -10 0 #\n"                       // 30
    "vertex $-1 $16 $33 #\n"                        // 31
    "vertex $-1 $16 $34 #\n"                        // 32
    "point $-1 0 80 0 #\n"                          // 33
    "point $-1 30 80 0 #\n";                        // 34

std::string satFile(const std::string& records) {
  return "400 35 1 0\n16 Autodesk AutoCAD 19 ASM 223.0.1.1930 NT 24 Thu Jan 01 00:00:00 2026\n"
         "1 9.9999999999999995e-07 1e-10\n" +
         records + "End-of-ACIS-data\n";
}

using Kind = OdDbModelerEdge::Kind;

int countOf(const OdDbModelerEdges& r, Kind k) {
  int n = 0;
  for (const OdDbModelerEdge& e : r.edges) n += e.kind == k;
  return n;
}

bool hasLine(const OdDbModelerEdges& r, OdGePoint3d a, OdGePoint3d b) {
  for (const OdDbModelerEdge& e : r.edges)
    if (e.kind == Kind::kLine && e.start.isEqualTo(a) && e.end.isEqualTo(b)) return true;
  return false;
}

TEST(ModelerEdges, SatEdgesOfEachCurveKind) {
  OdDbModelerEdges r = odDbReadModelerEdges(satFile(kSheetRecords));
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.skipped, 0);
  ASSERT_EQ(r.edges.size(), 7u);
  EXPECT_EQ(countOf(r, Kind::kLine), 4);
  EXPECT_EQ(countOf(r, Kind::kEllipse), 2);
  EXPECT_EQ(countOf(r, Kind::kSpline), 1);
  // Each side from its own start vertex to its end vertex, whichever way its line runs.
  EXPECT_TRUE(hasLine(r, {0, 0, 0}, {100, 0, 0}));
  EXPECT_TRUE(hasLine(r, {100, 50, 0}, {0, 50, 0}));
  EXPECT_TRUE(hasLine(r, {0, 50, 0}, {0, 0, 0}));

  for (const OdDbModelerEdge& e : r.edges) {
    if (e.kind != Kind::kEllipse) continue;
    const OdGeEllipArc3d& a = e.ellipse;
    if (a.isCircular()) {
      // A closed edge is the whole circle.
      EXPECT_TRUE(a.center().isEqualTo({50, 25, 0}));
      EXPECT_NEAR(a.majorRadius(), 20, 1e-9);
      EXPECT_NEAR(a.endAng() - a.startAng(), 2 * kPi, 1e-9);
    } else {
      // Reversed: the edge runs against the curve, clockwise about the normal from (60, -10),
      // so it takes the upper half, through (80, 0); the arc is kept counter-clockwise.
      EXPECT_NEAR(a.minorRadius(), 10, 1e-9);
      EXPECT_NEAR(a.endAng() - a.startAng(), kPi, 1e-9);
      EXPECT_TRUE(a.evalPoint((a.startAng() + a.endAng()) / 2).isEqualTo({80, 0, 0}, OdGeTol(1e-6)));
      EXPECT_TRUE(a.startPoint().isEqualTo({100, -10, 0}, OdGeTol(1e-6)));
    }
  }
  for (const OdDbModelerEdge& e : r.edges) {
    if (e.kind != Kind::kSpline) continue;
    EXPECT_TRUE(e.wholeSpline);
    EXPECT_EQ(e.spline.degree(), 3);
    EXPECT_EQ(e.spline.numControlPoints(), 4);
    EXPECT_EQ(e.spline.numKnots(), 8);
    EXPECT_TRUE(e.spline.startPoint().isEqualTo({0, 80, 0}));
    EXPECT_TRUE(e.spline.endPoint().isEqualTo({30, 80, 0}));
  }
}

TEST(ModelerEdges, SplineEdgeCoversOnlyItsPartOfTheCurve) {
  std::string records = kSheetRecords;
  // The spline's edge now ends at the curve's middle.
  records.replace(records.find("point $-1 30 80 0 #"), 19, "point $-1 15 87.5 0 #");
  OdDbModelerEdges r = odDbReadModelerEdges(satFile(records));
  ASSERT_EQ(countOf(r, Kind::kSpline), 1);
  for (const OdDbModelerEdge& e : r.edges) {
    if (e.kind != Kind::kSpline) continue;
    EXPECT_FALSE(e.wholeSpline);
    EXPECT_NEAR(e.fromParam, 0, 0.05);
    EXPECT_NEAR(e.toParam, 5, 0.05);
  }
}

TEST(ModelerEdges, BodyPlacementMovesEveryEdge) {
  std::string records = kSheetRecords;
  // The body's third pointer is its placement: turned a quarter about z, moved by (1000, 2000, 3).
  records.replace(0, std::strlen("body $-1 $1 $-1 $-1 #"), "body $-1 $1 $-1 $35 #");
  records += "transform $-1 0 1 0 -1 0 0 0 0 1 1000 2000 3 1 rotate no_reflect no_shear #\n";
  OdDbModelerEdges r = odDbReadModelerEdges(satFile(records));
  ASSERT_EQ(r.edges.size(), 7u);
  // (100, 0, 0) -> (0, 100, 0) + the move.
  EXPECT_TRUE(hasLine(r, {1000, 2000, 3}, {1000, 2100, 3}));
  for (const OdDbModelerEdge& e : r.edges) {
    if (e.kind == Kind::kEllipse && e.ellipse.isCircular()) {
      EXPECT_TRUE(e.ellipse.center().isEqualTo({975, 2050, 3}));
    }
  }
}

// SAB: the same records in the binary form of the later versions, with the integer and the
// pointer that follow each record's attribute there.
struct Sab {
  std::string bytes = "ACIS BinaryFile";
  Sab() {
    for (std::int32_t v : {21200, 0, 2, 0}) raw(v);
    for (const char* s : {"Autodesk AutoCAD", "ASM 223.0.1.1930 NT", "Thu Jan 01 00:00:00 2026"}) str(s);
    for (double d : {1.0, 1e-6, 1e-10}) real(d);
  }
  template <class T>
  void raw(T v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void str(const std::string& s) { bytes += char(0x07); bytes += char(s.size()); bytes += s; }
  void real(double d) { bytes += char(0x06); raw(d); }
  void ptr(std::int32_t p) { bytes += char(0x0C); raw(p); }
  void num(std::int32_t v) { bytes += char(0x04); raw(v); }
  void flag(bool t) { bytes += char(t ? 0x0A : 0x0B); }
  void xyz(std::uint8_t tag, double x, double y, double z) { bytes += char(tag); raw(x); raw(y); raw(z); }
  // "straight-curve" is written as the part "straight" and the name "curve".
  void begin(const std::string& type) {
    size_t dash = type.find('-');
    if (dash != std::string::npos) {
      bytes += char(0x0E); bytes += char(dash); bytes += type.substr(0, dash);
    }
    std::string last = dash == std::string::npos ? type : type.substr(dash + 1);
    bytes += char(0x0D); bytes += char(last.size()); bytes += last;
    ptr(-1); num(-1); ptr(-1);
  }
  void end() { bytes += char(0x11); }
};

// 0 asmheader, 1 body, 2 edge, 3-4 vertices, 5-6 points, 7 curve, 8 ellipse edge, 9 vertex,
// 10 point, 11 ellipse.
std::string sabSheet() {
  Sab s;
  s.bytes += char(0x0D); s.bytes += char(9); s.bytes += "asmheader";
  s.ptr(-1); s.num(-1); s.str("223.0.1.1930"); s.end();
  s.begin("body"); s.ptr(-1); s.ptr(-1); s.ptr(-1); s.end();
  s.begin("edge"); s.ptr(3); s.real(0); s.ptr(4); s.real(100); s.ptr(-1); s.ptr(7); s.flag(false); s.str("unknown"); s.end();
  s.begin("vertex"); s.ptr(2); s.ptr(5); s.end();
  s.begin("vertex"); s.ptr(2); s.ptr(6); s.end();
  s.begin("point"); s.xyz(0x13, 0, 0, 0); s.end();
  s.begin("point"); s.xyz(0x13, 100, 0, 0); s.end();
  s.begin("straight-curve"); s.xyz(0x13, 0, 0, 0); s.xyz(0x14, 1, 0, 0); s.flag(false); s.flag(false); s.end();
  s.begin("edge"); s.ptr(9); s.real(0); s.ptr(9); s.real(6.28); s.ptr(-1); s.ptr(11); s.flag(false); s.str("unknown"); s.end();
  s.begin("vertex"); s.ptr(8); s.ptr(10); s.end();
  s.begin("point"); s.xyz(0x13, 30, 0, 0); s.end();
  s.begin("ellipse-curve"); s.xyz(0x13, 0, 0, 0); s.xyz(0x14, 0, 0, 1); s.xyz(0x14, 30, 0, 0); s.real(1); s.flag(false); s.flag(false); s.end();
  for (const char* part : {"End", "of", "ACIS"}) { s.bytes += char(0x0E); s.bytes += char(std::strlen(part)); s.bytes += part; }
  s.bytes += char(0x0D); s.bytes += char(4); s.bytes += "data";
  // What follows the data in a DWG entity is not read.
  s.bytes += std::string("\x01\xFF\x33", 3);
  return s.bytes;
}

TEST(ModelerEdges, SabEdgesAfterTheLaterVersionsFields) {
  OdDbModelerEdges r = odDbReadModelerEdges(sabSheet());
  EXPECT_EQ(r.problem, "");
  ASSERT_EQ(r.edges.size(), 2u);
  EXPECT_TRUE(hasLine(r, {0, 0, 0}, {100, 0, 0}));
  EXPECT_EQ(countOf(r, Kind::kEllipse), 1);
}

// Damaged data ends the reading where it goes wrong; what was read before stays.
TEST(ModelerEdges, DamagedDataIsReadAsFarAsItGoes) {
  const std::string sab = sabSheet();
  // Cut inside the ellipse record: the line survives.
  OdDbModelerEdges cut = odDbReadModelerEdges(sab.substr(0, sab.size() - 60));
  EXPECT_FALSE(cut.problem.empty());
  EXPECT_TRUE(hasLine(cut, {0, 0, 0}, {100, 0, 0}));
  for (size_t n : {size_t(0), size_t(15), size_t(20), size_t(40), sab.size() / 2}) {
    OdDbModelerEdges r = odDbReadModelerEdges(sab.substr(0, n));
    EXPECT_LE(r.edges.size(), 2u) << n;
  }
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"pointer past the records", satFile("edge $-1 $1 $99 $-1 $-5 forward #\nvertex $-1 $0 $2 #\npoint $-1 0 0 0 #\n")},
      {"pointer to the wrong kind", satFile("edge $-1 $0 $0 $-1 $0 forward #\n")},
      {"too few numbers", satFile("edge $-1 $1 $1 $-1 $3 forward #\nvertex $-1 $0 $2 #\npoint $-1 0 0 0 #\n"
                                  "ellipse-curve $-1 0 0 0 0 0 1 #\n")},
      {"string past the end", satFile("body $-1 @900 x #\n")},
      {"knots without points", satFile("edge $-1 $1 $2 $-1 $5 forward #\nvertex $-1 $0 $3 #\nvertex $-1 $0 $4 #\n"
                                       "point $-1 0 0 0 #\npoint $-1 1 0 0 #\n"
                                       "intcurve-curve $-1 forward { exactcur full nubs 3 open 2 0 3 1 3 0 0 0 } I I #\n")},
      {"no header line", "body"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    OdDbModelerEdges r = odDbReadModelerEdges(c.data);
    EXPECT_TRUE(r.edges.empty()) << c.name;
  }
}

}  // namespace
