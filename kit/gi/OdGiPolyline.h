// A lightweight polyline as the conveyor takes it: 2D vertices in the object coordinate system
// of its normal, at its elevation, with bulges and widths.
#pragma once

#include "OdGiTypes.h"

class OdGiPolyline {
public:
  virtual ~OdGiPolyline() = default;
  virtual unsigned numVerts() const = 0;
  virtual bool isClosed() const = 0;
  virtual OdGeVector3d normal() const = 0;
  virtual double elevation() const = 0;
  virtual double thickness() const { return 0.0; }
  virtual void getPointAt(unsigned index, OdGePoint2d& point) const = 0;
  virtual double getBulgeAt(unsigned index) const = 0;
  virtual void getWidthsAt(unsigned index, double& startWidth, double& endWidth) const {
    startWidth = endWidth = 0.0;
  }
  virtual double getConstantWidth() const { return 0.0; }
  virtual bool hasWidth() const { return false; }
  // The vertex in world coordinates (object coordinates of the normal, at the elevation).
  OdGePoint3d getPointAt3d(unsigned index) const;
};

// A polyline held in plain arrays: what the world draw of the polyline kinds fills.
class OdGiPolylineData : public OdGiPolyline {
public:
  OdGePoint2dArray points;
  OdGeDoubleArray bulges;       // one a vertex, or empty
  OdGeDoubleArray startWidths;  // one a vertex, or empty
  OdGeDoubleArray endWidths;
  OdGeVector3d normalVector = OdGeVector3d::kZAxis;
  double elevationValue = 0.0;
  double constantWidth = 0.0;
  bool closed = false;

  unsigned numVerts() const override { return points.size(); }
  bool isClosed() const override { return closed; }
  OdGeVector3d normal() const override { return normalVector; }
  double elevation() const override { return elevationValue; }
  void getPointAt(unsigned i, OdGePoint2d& p) const override { p = points[i]; }
  double getBulgeAt(unsigned i) const override { return i < bulges.size() ? bulges[i] : 0.0; }
  void getWidthsAt(unsigned i, double& s, double& e) const override {
    s = i < startWidths.size() ? startWidths[i] : constantWidth;
    e = i < endWidths.size() ? endWidths[i] : constantWidth;
  }
  double getConstantWidth() const override { return constantWidth; }
  bool hasWidth() const override;
};
