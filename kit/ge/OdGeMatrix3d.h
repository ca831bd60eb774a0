// A 4x4 affine (and projective) transform of 3D space; points are column vectors.
#pragma once

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdGeMatrix3d {
public:
  double entry[4][4];

  OdGeMatrix3d() { setToIdentity(); }

  static const OdGeMatrix3d kIdentity;

  OdGeMatrix3d& setToIdentity();
  bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const;

  // this = this * m (m applies first).
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& m) { return *this = *this * m; }
  // this = m * this (m applies last).
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& m) { return *this = m * *this; }
  OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b) { return *this = a * b; }
  OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& m) { return postMultBy(m); }

  double det() const;
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  // The inverse; a singular matrix gives the identity (callers check isSingular when it matters).
  OdGeMatrix3d inverse() const;
  bool inverse(OdGeMatrix3d& result, double tol = 1e-300) const;
  OdGeMatrix3d& invert() { return *this = inverse(); }
  OdGeMatrix3d transpose() const;

  OdGePoint3d operator*(const OdGePoint3d& p) const;
  OdGeVector3d operator*(const OdGeVector3d& v) const;

  OdGeVector3d translation() const { return OdGeVector3d(entry[0][3], entry[1][3], entry[2][3]); }
  OdGeMatrix3d& setTranslation(const OdGeVector3d& v);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis, OdGeVector3d& zAxis) const;
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                               const OdGeVector3d& zAxis);

  // The largest factor by which the transform stretches a length (exact for similarities).
  double scale() const;
  // Orthogonal axes of one length: a similarity, possibly mirrored.
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerspective(const OdGeTol& tol = OdGeContext::gTol) const;
  // The image of a plane's normal: the inverse transpose, normalised; keeps its side under mirroring.
  OdGeVector3d transformNormal(const OdGeVector3d& n) const;

  bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;
  bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
  double operator()(int row, int col) const { return entry[row][col]; }
  double& operator()(int row, int col) { return entry[row][col]; }

  static OdGeMatrix3d translation(const OdGeVector3d& v);
  static OdGeMatrix3d scaling(double s, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(const OdGeVector3d& factors, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d mirroring(const OdGePoint3d& planePoint, const OdGeVector3d& planeNormal);
  // The object coordinate system of a planar entity with this normal (the drawing formats'
  // arbitrary-axis rule): OCS to WCS, and its inverse.
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
  static OdGeMatrix3d alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX, const OdGeVector3d& fromY,
                                    const OdGeVector3d& fromZ, const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                    const OdGeVector3d& toY, const OdGeVector3d& toZ);
  OdGeMatrix3d& setToTranslation(const OdGeVector3d& v) { return *this = translation(v); }
  OdGeMatrix3d& setToScaling(double s, const OdGePoint3d& c = OdGePoint3d::kOrigin) { return *this = scaling(s, c); }
  OdGeMatrix3d& setToRotation(double a, const OdGeVector3d& axis, const OdGePoint3d& c = OdGePoint3d::kOrigin) {
    return *this = rotation(a, axis, c);
  }
  OdGeMatrix3d& setToMirroring(const OdGePoint3d& p, const OdGeVector3d& n) { return *this = mirroring(p, n); }
  OdGeMatrix3d& setToPlaneToWorld(const OdGeVector3d& n) { return *this = planeToWorld(n); }
  OdGeMatrix3d& setToWorldToPlane(const OdGeVector3d& n) { return *this = worldToPlane(n); }
};

// The x axis of the object coordinate system for a normal (arbitrary-axis rule).
OdGeVector3d odGeArbitraryXAxis(const OdGeVector3d& normal);

inline OdGePoint3d& OdGePoint3d::transformBy(const OdGeMatrix3d& m) { return *this = m * *this; }
inline OdGeVector3d& transformVector(OdGeVector3d& v, const OdGeMatrix3d& m) { return v = m * v; }
