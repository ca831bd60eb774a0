// Circular arcs in 3D: centre, normal, reference vector (the direction of parameter 0), radius
// and a parameter range in radians running counter-clockwise about the normal.
#pragma once

#include "OdGeMatrix3d.h"
#include "OdGeTypes.h"

class OdGeCircArc3d {
public:
  OdGeCircArc3d() = default;
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                double startAng, double endAng);
  // The arc from p1 through p2 to p3; three collinear or coincident points give a degenerate arc
  // (radius 0, isValid() false).
  OdGeCircArc3d(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) { set(p1, p2, p3); }

  OdGeError set(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3);
  void set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
           double startAng, double endAng);

  bool isValid() const { return m_valid; }
  OdGePoint3d center() const { return m_center; }
  OdGeVector3d normal() const { return m_normal; }
  OdGeVector3d refVec() const { return m_refVec; }
  double radius() const { return m_radius; }
  double startAng() const { return m_start; }
  double endAng() const { return m_end; }
  double sweep() const { return m_end - m_start; }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d evalPoint(double param) const;
  OdGePoint3d startPoint() const { return evalPoint(m_start); }
  OdGePoint3d endPoint() const { return evalPoint(m_end); }
  // The vector from the centre to the start point, scaled to the radius.
  OdGeVector3d startVector() const { return startPoint() - m_center; }
  // numSample points from the start to the end, both included.
  void getSamplePoints(int numSample, OdGePoint3dArray& points) const;
  void setCenter(const OdGePoint3d& c) { m_center = c; }
  void setRadius(double r) { m_radius = r; }
  void setAngles(double s, double e) { m_start = s; m_end = e; }

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdGeVector3d m_refVec = OdGeVector3d::kXAxis;
  double m_radius = 0.0;
  double m_start = 0.0;
  double m_end = Oda2PI;
  bool m_valid = true;
};

// Segments for a circular arc: enough that the chord error stays within the deviation, clamped
// to 64..512 per full turn (proportional for partial sweeps, at least 4) so that a tiny
// deviation cannot explode the point count and a coarse one still gives a round circle.
int odGeArcSegmentCount(double radius, double sweep, double deviation);
