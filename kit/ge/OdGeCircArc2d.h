// Circular and elliptical arcs in 2D, as hatch boundaries hold them.
#pragma once

#include "OdGeTypes.h"

// Stores a circle as centre, radius, unit reference vector and two angles, and leaves the
// conversion from angle to point to evalPoint(). Angle 0 lies along m_refVec and m_clockWise says
// which way angles grow, so the three-point set() stores an end above its start for arcs of either
// direction.
class OdGeCircArc2d {
public:
  OdGeCircArc2d() = default;
  OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng = 0.0, double endAng = Oda2PI,
                const OdGeVector2d& refVec = OdGeVector2d::kXAxis, bool isClockWise = false)
      : m_center(center), m_refVec(refVec.normal()), m_radius(radius), m_start(startAng), m_end(endAng),
        m_clockWise(isClockWise) {}
  // The error code of set() is dropped here, so collinear points show only as radius 0 with both
  // angles 0.
  OdGeCircArc2d(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3) { set(p1, p2, p3); }

  OdGeError set(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3);
  OdGePoint2d center() const { return m_center; }
  double radius() const { return m_radius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  OdGeVector2d refVec() const { return m_refVec; }
  bool isClockWise() const { return m_clockWise; }
  // Clockwise arcs run from the start angle clockwise, i.e. the angles are measured clockwise.
  OdGePoint2d evalPoint(double param) const;
  OdGePoint2d startPoint() const { return evalPoint(m_start); }
  OdGePoint2d endPoint() const { return evalPoint(m_end); }
  void getSamplePoints(int numSample, OdGePoint2dArray& points) const;

private:
  OdGePoint2d m_center;
  OdGeVector2d m_refVec = OdGeVector2d::kXAxis;
  double m_radius = 0.0;
  double m_start = 0.0;
  double m_end = Oda2PI;
  bool m_clockWise = false;
};

// Start and end are parameters of the cosine and sine terms in evalPoint(), not polar angles,
// unless both radii are equal. No direction flag is stored: the side on which the minor axis lies
// carries it.
class OdGeEllipArc2d {
public:
  OdGeEllipArc2d() = default;
  // The axes are scaled to unit length but not made perpendicular; the caller has to pass them so.
  OdGeEllipArc2d(const OdGePoint2d& center, const OdGeVector2d& majorAxis, const OdGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAng = 0.0, double endAng = Oda2PI)
      : m_center(center), m_major(majorAxis.normal()), m_minor(minorAxis.normal()), m_majorRadius(majorRadius),
        m_minorRadius(minorRadius), m_start(startAng), m_end(endAng) {}

  OdGePoint2d center() const { return m_center; }
  OdGeVector2d majorAxis() const { return m_major; }
  OdGeVector2d minorAxis() const { return m_minor; }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  // Major (1,0) with minor (0,-1) has cross product -1: growing parameters then run clockwise.
  bool isClockWise() const { return m_major.crossProduct(m_minor) < 0; }
  OdGePoint2d evalPoint(double param) const;
  OdGePoint2d startPoint() const { return evalPoint(m_start); }
  OdGePoint2d endPoint() const { return evalPoint(m_end); }
  void getSamplePoints(int numSample, OdGePoint2dArray& points) const;

private:
  OdGePoint2d m_center;
  OdGeVector2d m_major = OdGeVector2d::kXAxis;
  OdGeVector2d m_minor = OdGeVector2d::kYAxis;
  double m_majorRadius = 1.0;
  double m_minorRadius = 1.0;
  double m_start = 0.0;
  double m_end = Oda2PI;
};
