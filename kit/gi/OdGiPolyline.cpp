/*
 * Lifts a polyline's 2D vertex to world space through the plane of its normal, and takes one
 * non-zero width as enough for hasWidth().
 */
#include "OdGiPolyline.h"

#include "OdGeMatrix3d.h"

OdGePoint3d OdGiPolyline::getPointAt3d(unsigned index) const {
  OdGePoint2d p;
  getPointAt(index, p);
  return OdGeMatrix3d::planeToWorld(normal()) * OdGePoint3d(p.x, p.y, elevation());
}

bool OdGiPolylineData::hasWidth() const {
  if (constantWidth != 0.0) return true;
  for (double w : startWidths) if (w != 0.0) return true;
  for (double w : endWidths) if (w != 0.0) return true;
  return false;
}
