// Polyline bulges: the tangent of a quarter of the arc's sweep, positive counter-clockwise.
#pragma once

#include "OdGeTypes.h"

struct OdGeBulgeArc {
  OdGePoint2d center;
  double radius = 0.0;
  double startAngle = 0.0;  // of the first point, seen from the centre
  double sweep = 0.0;       // signed: positive counter-clockwise
};

// False when the segment is a straight line (zero bulge, coincident points or a bulge that is
// not a finite number); then the segment is drawn as a line.
bool odGeBulgeToArc(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, OdGeBulgeArc& arc);

// Points of a bulged segment from p1 to p2, p1 included and p2 excluded, with the segment
// count of odGeArcSegmentCount for the deviation.
void odGeBulgeSamplePoints(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, double deviation,
                           OdGePoint2dArray& out);
