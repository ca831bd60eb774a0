/*
 * Checks the polygon containment and segment intersection helpers against small shapes whose
 * answers can be worked out by hand. One set of points runs through the plain, 2D and 3D
 * containment calls, so the variants must agree on borders as well as on interiors. Degenerate
 * input, a self-crossing outline and the tolerant variant follow, then a table of segment pairs.
 */
#include <gtest/gtest.h>

#include "Geometry.h"

namespace {

std::vector<PointXY> square() { return {{0, 0}, {10, 0}, {10, 10}, {0, 10}}; }

// Left and bottom edges count as inside, right and top edges as outside: (0, 5) is in, (10, 5) is
// out. Squares sharing an edge therefore never both claim a point on it.
TEST(PointInPolygon, SquareBordersAndBox) {
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{5, 5, true},  {15, 5, false}, {5, -1, false}, {0, 5, true},
               {5, 0, true},  {10, 5, false}, {5, 10, false}, {0, 0, true}, {10, 0, false}};
  // Repeating the first vertex adds a zero-length edge, which must not change an answer.
  auto closed = square();
  closed.push_back(closed.front());
  for (const Case& c : cases) {
    EXPECT_EQ(pointInPolygon(square(), {c.x, c.y}), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(pointInPolygon(closed, {c.x, c.y}), c.inside) << c.x << "," << c.y;
    OdArray<OdGePoint2d> p2;
    OdArray<OdGePoint3d> p3;
    for (const PointXY& p : square()) {
      p2.append(OdGePoint2d(p.x, p.y));
      p3.append(OdGePoint3d(p.x, p.y, 7));
    }
    EXPECT_EQ(pointInPolygon2d(p2, c.x, c.y), c.inside);
    EXPECT_EQ(pointInPolygon3d(p3, OdGePoint2d(c.x, c.y)), c.inside);
  }
}

TEST(PointInPolygon, DegeneratePolygonsContainNothing) {
  EXPECT_FALSE(pointInPolygon({}, {0, 0}));
  EXPECT_FALSE(pointInPolygon({{1, 1}}, {1, 1}));
  EXPECT_FALSE(pointInPolygon2d(OdArray<OdGePoint2d>(), 0, 0));
  EXPECT_FALSE(pointInPolygon3d(OdArray<OdGePoint3d>(), OdGePoint2d(0, 0)));
  EXPECT_FALSE(pointInOrNearPolygon(OdArray<OdGePoint3d>(), OdGePoint3d(0, 0, 0)));
}

TEST(PointInPolygon, BowTieByTheEvenOddRule) {
  std::vector<PointXY> bowTie {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  EXPECT_TRUE(pointInPolygon(bowTie, {2, 5}));
  EXPECT_TRUE(pointInPolygon(bowTie, {8, 5}));
  // A ray to the right from (5, 2) meets the outline at x = 8 and x = 10; two crossings mean
  // outside.
  EXPECT_FALSE(pointInPolygon(bowTie, {5, 2}));
  EXPECT_FALSE(pointInPolygon(bowTie, {5, 8}));
}

TEST(PointInOrNearPolygon, VerticesAndHeight) {
  OdArray<OdGePoint3d> poly {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0)};
  // This point is 0.005 from the corner and accepted; the next, 0.02 away, is not.
  EXPECT_TRUE(pointInOrNearPolygon(poly, OdGePoint3d(10.003, 10.004, 0)));
  EXPECT_FALSE(pointInOrNearPolygon(poly, OdGePoint3d(10.02, 10, 0)));
  EXPECT_TRUE(pointInOrNearPolygon(poly, OdGePoint3d(5, 5, 1000)));
}

TEST(SegmentsIntersect, Table) {
  double x = -1, y = -1;
  EXPECT_EQ(segmentsIntersect(&x, &y, 0, 0, 2, 2, 0, 2, 2, 0), 1);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 1);
  // Touching at an end point counts as an intersection.
  EXPECT_EQ(segmentsIntersect(&x, &y, 0, 0, 1, 0, 1, 0, 2, 5), 1);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 0);
  // Parallel pairs, even the collinear ones overlapping from x = 1 to 2, return 0 and must leave
  // both outputs untouched, which the -7 markers show.
  x = y = -7;
  EXPECT_EQ(segmentsIntersect(&x, &y, 0, 0, 1, 0, 0, 1, 1, 1), 0);
  EXPECT_EQ(segmentsIntersect(&x, &y, 0, 0, 2, 0, 1, 0, 3, 0), 0);
  EXPECT_EQ(segmentsIntersect(&x, &y, 0, 0, 1, 1, 5, 0, 6, 1), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
}

}  // namespace
