// Point-in-polygon tests (even-odd rule, polygon closed implicitly) and segment intersection.
#pragma once

#include <vector>

#include "OdArray.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

// A 2-D point of the translator's records.
struct PointXY {
  double x = 0.0;
  double y = 0.0;
};

// An empty polygon contains nothing.
bool pointInPolygon(std::vector<PointXY> polygon, PointXY point);
bool pointInPolygon2d(const OdArray<OdGePoint2d>& polygon, double x, double y);
bool pointInPolygon3d(OdArray<OdGePoint3d> polygon, const OdGePoint2d& point);
// Also true within 0.01 (3-D distance) of a vertex.
bool pointInOrNearPolygon(const OdArray<OdGePoint3d>& polygon, const OdGePoint3d& point);

// 1 when segment (x1,y1)-(x2,y2) meets (x3,y3)-(x4,y4), with the point written; 0 otherwise
// (parallel segments never meet), nothing written.
int segmentsIntersect(double* x, double* y, double x1, double y1, double x2, double y2, double x3, double y3,
                      double x4, double y4);
