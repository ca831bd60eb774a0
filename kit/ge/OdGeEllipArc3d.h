// Elliptical arcs in 3D. Start and end are parameters (the angle of the point on the unit circle
// before the axes stretch it), so a full ellipse runs from 0 to 2pi.
#pragma once

#include "OdGeMatrix3d.h"
#include "OdGeTypes.h"

class OdGeCircArc3d;

class OdGeEllipArc3d {
public:
  OdGeEllipArc3d() = default;
  OdGeEllipArc3d(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAng = 0.0, double endAng = Oda2PI) {
    set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAng, endAng);
  }
  explicit OdGeEllipArc3d(const OdGeCircArc3d& arc);

  void set(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
           double majorRadius, double minorRadius, double startAng = 0.0, double endAng = Oda2PI);
  OdGePoint3d center() const { return m_center; }
  // Unit vectors.
  OdGeVector3d majorAxis() const { return m_major; }
  OdGeVector3d minorAxis() const { return m_minor; }
  double majorRadius() const { return m_majorRadius; }
  double minorRadius() const { return m_minorRadius; }
  OdGeVector3d normal() const { return m_major.crossProduct(m_minor).normal(); }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  void setAngles(double s, double e) { m_start = s; m_end = e; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isCircular(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d evalPoint(double param) const;
  OdGePoint3d startPoint() const { return evalPoint(m_start); }
  OdGePoint3d endPoint() const { return evalPoint(m_end); }
  void getSamplePoints(int numSample, OdGePoint3dArray& points) const;
  // The image under an affine transform (any, including non-uniform scales): a new pair of
  // conjugate axes is turned back into principal axes.
  OdGeEllipArc3d& transformBy(const OdGeMatrix3d& m);
  // The parameter of the point at this angle from the major axis (for DXF angle-based input).
  double paramFromAngle(double angle) const;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_major = OdGeVector3d::kXAxis;
  OdGeVector3d m_minor = OdGeVector3d::kYAxis;
  double m_majorRadius = 1.0;
  double m_minorRadius = 1.0;
  double m_start = 0.0;
  double m_end = Oda2PI;
};
