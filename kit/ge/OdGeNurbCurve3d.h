// Non-uniform rational B-spline curves.
#pragma once

#include "OdGeTypes.h"

class OdGeNurbCurve3d {
public:
  OdGeNurbCurve3d() = default;
  OdGeNurbCurve3d(int degree, const OdGeDoubleArray& knots, const OdGePoint3dArray& controlPoints,
                  const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false) {
    set(degree, knots, controlPoints, weights, isPeriodic);
  }

  // Control data. Knots missing or inconsistent with the degree and the number of control points
  // are replaced by a clamped uniform vector; weights missing or not positive become 1. The
  // curve stays usable and isValid() reports whether the input was sound.
  void set(int degree, const OdGeDoubleArray& knots, const OdGePoint3dArray& controlPoints,
           const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false);
  // A cubic (or other degree) through the fit points: chord-length parameters and averaged
  // knots; end tangents are honoured when not zero. Fewer than two points leave the curve empty.
  bool setFitData(const OdGePoint3dArray& fitPoints, int degree = 3,
                  const OdGeVector3d& startTangent = OdGeVector3d(), const OdGeVector3d& endTangent = OdGeVector3d());

  bool isValid() const { return m_valid; }
  bool isEmpty() const { return m_ctrl.isEmpty(); }
  bool isRational() const;
  bool isPeriodic() const { return m_periodic; }
  int degree() const { return m_degree; }
  int numControlPoints() const { return int(m_ctrl.size()); }
  int numKnots() const { return int(m_knots.size()); }
  int numWeights() const { return int(m_weights.size()); }
  OdGePoint3d controlPointAt(int i) const { return m_ctrl[unsigned(i)]; }
  double knotAt(int i) const { return m_knots[unsigned(i)]; }
  double weightAt(int i) const { return m_weights[unsigned(i)]; }
  const OdGePoint3dArray& controlPoints() const { return m_ctrl; }
  const OdGeDoubleArray& knots() const { return m_knots; }
  const OdGeDoubleArray& weights() const { return m_weights; }
  const OdGePoint3dArray& fitPoints() const { return m_fit; }

  double startParam() const;
  double endParam() const;
  OdGePoint3d evalPoint(double param) const;
  OdGePoint3d startPoint() const { return evalPoint(startParam()); }
  OdGePoint3d endPoint() const { return evalPoint(endParam()); }
  bool isClosed(const OdGeTol& tol = OdGeContext::gTol) const { return startPoint().isEqualTo(endPoint(), tol); }

  // Points from fromParam to toParam (both included) such that the chord error stays within
  // approxEps, but no finer than 1e-5 of the control polygon's size (the finest circle arcs
  // give); at most maxPoints points (the tolerance grows instead).
  void getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint3dArray& points,
                       OdGeDoubleArray* params = nullptr, int maxPoints = 20000) const;
  void getSamplePoints(int numSample, OdGePoint3dArray& points) const;

private:
  int findSpan(double u) const;
  void appendRefined(double u0, const OdGePoint3d& p0, double u1, const OdGePoint3d& p1, double eps, int depth,
                     OdGePoint3dArray& points, OdGeDoubleArray* params) const;

  int m_degree = 0;
  OdGeDoubleArray m_knots;
  OdGePoint3dArray m_ctrl;
  OdGeDoubleArray m_weights;
  OdGePoint3dArray m_fit;
  bool m_periodic = false;
  bool m_valid = false;
};

class OdGeNurbCurve2d {
public:
  OdGeNurbCurve2d() = default;
  OdGeNurbCurve2d(int degree, const OdGeDoubleArray& knots, const OdGePoint2dArray& controlPoints,
                  const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false) {
    set(degree, knots, controlPoints, weights, isPeriodic);
  }
  void set(int degree, const OdGeDoubleArray& knots, const OdGePoint2dArray& controlPoints,
           const OdGeDoubleArray& weights = OdGeDoubleArray(), bool isPeriodic = false);
  bool setFitData(const OdGePoint2dArray& fitPoints, int degree = 3,
                  const OdGeVector2d& startTangent = OdGeVector2d(), const OdGeVector2d& endTangent = OdGeVector2d());
  bool isValid() const { return m_curve.isValid(); }
  int degree() const { return m_curve.degree(); }
  int numControlPoints() const { return m_curve.numControlPoints(); }
  double startParam() const { return m_curve.startParam(); }
  double endParam() const { return m_curve.endParam(); }
  OdGePoint2d evalPoint(double param) const { return m_curve.evalPoint(param).convert2d(); }
  OdGePoint2d startPoint() const { return evalPoint(startParam()); }
  OdGePoint2d endPoint() const { return evalPoint(endParam()); }
  void getSamplePoints(double fromParam, double toParam, double approxEps, OdGePoint2dArray& points,
                       OdGeDoubleArray* params = nullptr) const;
  const OdGeNurbCurve3d& curve3d() const { return m_curve; }

private:
  OdGeNurbCurve3d m_curve;
};
