// Line segments.
#pragma once

#include "OdGeTypes.h"

// A segment is its two end points, with parameter 0 at the start and 1 at the end.
class OdGeLineSeg2d {
public:
  OdGeLineSeg2d() = default;
  OdGeLineSeg2d(const OdGePoint2d& s, const OdGePoint2d& e) : m_start(s), m_end(e) {}
  void set(const OdGePoint2d& s, const OdGePoint2d& e) { m_start = s; m_end = e; }
  OdGePoint2d startPoint() const { return m_start; }
  OdGePoint2d endPoint() const { return m_end; }
  // The parameter is not limited to 0..1, so values outside it extend the line beyond its ends.
  OdGePoint2d evalPoint(double t) const { return m_start + (m_end - m_start) * t; }
  double length() const { return m_start.distanceTo(m_end); }
  void getSamplePoints(int numSample, OdGePoint2dArray& points) const {
    points.clear();
    // Fewer than two samples would make the divisor below 0 or negative. Three samples fall at 0,
    // 0.5 and 1.
    if (numSample < 2) numSample = 2;
    for (int i = 0; i < numSample; ++i) points.append(evalPoint(double(i) / (numSample - 1)));
  }

private:
  OdGePoint2d m_start, m_end;
};

// Same parameter rule as in 2D, so evalPoint(0.5) is the midpoint.
class OdGeLineSeg3d {
public:
  OdGeLineSeg3d() = default;
  OdGeLineSeg3d(const OdGePoint3d& s, const OdGePoint3d& e) : m_start(s), m_end(e) {}
  void set(const OdGePoint3d& s, const OdGePoint3d& e) { m_start = s; m_end = e; }
  OdGePoint3d startPoint() const { return m_start; }
  OdGePoint3d endPoint() const { return m_end; }
  OdGePoint3d evalPoint(double t) const { return m_start + (m_end - m_start) * t; }
  double length() const { return m_start.distanceTo(m_end); }

private:
  OdGePoint3d m_start, m_end;
};
