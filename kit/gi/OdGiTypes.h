// Small value types shared by the geometry interfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "OdGeExtents3d.h"
#include "OdGeTypes.h"

using OdGsMarker = std::intptr_t;
constexpr OdGsMarker kNullSubentIndex = 0;

enum OdGiArcType { kOdGiArcSimple = 0, kOdGiArcSector = 1, kOdGiArcChord = 2 };
enum OdGiFillType { kOdGiFillAlways = 1, kOdGiFillNever = 2 };
enum OdGiRegenType { eOdGiRegenTypeInvalid = 0, kOdGiStandardDisplay = 2, kOdGiHideOrShadeCommand = 3,
                     kOdGiRenderCommand = 4, kOdGiForExplode = 5, kOdGiSaveWorldDrawForProxy = 6,
                     kOdGiForExtents = 7 };
enum OdGiDeviationType { kOdGiMaxDevForCircle = 0, kOdGiMaxDevForCurve = 1, kOdGiMaxDevForBoundary = 2,
                         kOdGiMaxDevForIsoline = 3, kOdGiMaxDevForFacet = 4 };
enum OdGiOrientationType { kOdGiCounterClockwise = -1, kOdGiNoOrientation = 0, kOdGiClockwise = 1 };

// Per-edge, per-face and per-vertex data of meshes and shells; the kit draws none of it beyond
// visibility (an edge with visibility 0 is not drawn).
struct OdGiEdgeData {
  const std::uint8_t* visibility = nullptr;
};
struct OdGiFaceData {};
struct OdGiVertexData {};

// The answer of a drawing's view to "how fine must this curve be": a chord deviation in the
// units of the given point.
class OdGiDeviation {
public:
  virtual ~OdGiDeviation() = default;
  virtual double deviation(OdGiDeviationType type, const OdGePoint3d& point) const = 0;
};

// A fixed deviation for every type and point.
class OdGiFixedDeviation : public OdGiDeviation {
public:
  explicit OdGiFixedDeviation(double d = 1e-3) : m_deviation(d) {}
  double deviation(OdGiDeviationType, const OdGePoint3d&) const override { return m_deviation; }
  void set(double d) { m_deviation = d; }

private:
  double m_deviation;
};

// One edge of a 2D boundary (hatch loops): a line, a circular or elliptical arc, or a NURBS.
struct OdGiEdge2d {
  enum Kind { kLine, kCircArc, kEllipArc, kNurbs } kind = kLine;
  OdGePoint2d start, end;             // line
  OdGePoint2d center;                 // arcs
  double radius = 0;                  // circular arc
  OdGeVector2d majorAxis;             // elliptical arc: the major semi-axis as a vector
  double ratio = 1;                   // minor / major
  double startAngle = 0, endAngle = 0;
  bool counterClockwise = true;
  int degree = 3;                     // NURBS
  OdGePoint2dArray controlPoints;
  OdGeDoubleArray knots, weights;
  OdGePoint2dArray fitPoints;
};
using OdGiEdge2dArray = std::vector<OdGiEdge2d>;
