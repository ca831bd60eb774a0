#include "Geometry.h"

#include <algorithm>
#include <cstddef>

namespace {

// Even-odd containment over any indexable point list with x and y.
template <class Points>
bool containsPoint(const Points& points, size_t n, double x, double y) {
  // Nothing lies inside a polygon without points.
  if (n == 0) return false;
  double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (size_t i = 1; i < n; ++i) {
    minX = std::min(minX, double(points[i].x));
    maxX = std::max(maxX, double(points[i].x));
    minY = std::min(minY, double(points[i].y));
    maxY = std::max(maxY, double(points[i].y));
  }
  if (x < minX || x > maxX || y < minY || y > maxY) return false;
  bool inside = false;
  for (size_t j = 0, k = n - 1; j < n; k = j++) {
    double xj = points[j].x, yj = points[j].y, xk = points[k].x, yk = points[k].y;
    if ((yj > y) != (yk > y) && x < xj + (xk - xj) * (y - yj) / (yk - yj)) inside = !inside;
  }
  return inside;
}

}  // namespace

bool pointInPolygon(std::vector<PointXY> polygon, PointXY point) {
  return containsPoint(polygon, polygon.size(), point.x, point.y);
}

bool pointInPolygon2d(const OdArray<OdGePoint2d>& polygon, double x, double y) {
  return containsPoint(polygon, polygon.size(), x, y);
}

bool pointInPolygon3d(OdArray<OdGePoint3d> polygon, const OdGePoint2d& point) {
  return containsPoint(polygon, polygon.size(), point.x, point.y);
}

bool pointInOrNearPolygon(const OdArray<OdGePoint3d>& polygon, const OdGePoint3d& point) {
  for (const OdGePoint3d& vertex : polygon) {
    double dx = vertex.x - point.x, dy = vertex.y - point.y, dz = vertex.z - point.z;
    if (dx * dx + dy * dy + dz * dz < 0.01 * 0.01) return true;
  }
  return containsPoint(polygon, polygon.size(), point.x, point.y);
}

int segmentsIntersect(double* x, double* y, double x1, double y1, double x2, double y2, double x3, double y3,
                      double x4, double y4) {
  double ax = x2 - x1, bx = x3 - x4;
  double lo = ax < 0 ? x2 : x1, hi = ax < 0 ? x1 : x2;
  if (bx > 0) {
    if (hi < x4 || x3 < lo) return 0;
  } else if (hi < x3 || x4 < lo) {
    return 0;
  }
  double ay = y2 - y1, by = y3 - y4;
  lo = ay < 0 ? y2 : y1;
  hi = ay < 0 ? y1 : y2;
  if (by > 0) {
    if (hi < y4 || y3 < lo) return 0;
  } else if (hi < y3 || y4 < lo) {
    return 0;
  }
  double cx = x1 - x3, cy = y1 - y3;
  double d = by * cx - bx * cy;
  double f = ay * bx - ax * by;
  if (f > 0) {
    if (d < 0 || d > f) return 0;
  } else if (d > 0 || d < f) {
    return 0;
  }
  double e = ax * cy - ay * cx;
  if (f > 0) {
    if (e < 0 || e > f) return 0;
  } else if (e > 0 || e < f) {
    return 0;
  }
  if (f == 0) return 0;
  if (x) *x = x1 + ax * d / f;
  if (y) *y = y1 + ay * d / f;
  return 1;
}
