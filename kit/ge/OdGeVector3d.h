// A 3D vector.
#pragma once

#include <cmath>

#include "OdGeVector2d.h"

// Holds three doubles by value and supplies the arithmetic, products, angles and direction tests
// on them. The direction tests build on normal(), which leaves very short vectors unscaled, so
// zero length needs its own thought in each of them. Tolerances default to the shared
// OdGeContext::gTol, while perpVector and rotateBy take no tolerance and use that default
// throughout.
class OdGeVector3d {
public:
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr OdGeVector3d() = default;
  constexpr OdGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const OdGeVector3d kIdentity;
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  OdGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    return OdGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    double l = length();
    return l > tol.equalVector() ? OdGeVector3d(x / l, y / l, z / l) : *this;
  }
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol) { return *this = normal(tol); }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const OdGeTol& tol = OdGeContext::gTol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }
  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  // Parallel in either direction; a zero vector is parallel to nothing.
  bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    // normal() would return a near-zero vector as it is, and its tiny cross product would then
    // pass the test below as parallel.
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return normal(tol).crossProduct(v.normal(tol)).length() <= tol.equalVector();
  }
  bool isCodirectionalTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    // isParallelTo also accepts opposite vectors; the sign of the dot product tells the two cases
    // apart.
    return isParallelTo(v, tol) && dotProduct(v) > 0;
  }
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
  }
  // Unsigned angle to v, in [0, pi].
  double angleTo(const OdGeVector3d& v) const {
    // Both atan2 arguments carry the same factor, the product of the two lengths, so neither
    // vector has to be normalized. Unlike acos, this stays accurate near 0 and pi.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
  }
  // Angle from this vector to v turning about the reference axis, in [0, 2pi).
  double angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const {
    OdGeVector3d c = crossProduct(v);
    double a = std::atan2(c.length(), dotProduct(v));
    // The cross product's side of the reference axis tells which way the turn goes. From x to y
    // about z it is pi/2; about -z the dot product is negative and the result is 3pi/2.
    if (c.dotProduct(reference) < 0) a = Oda2PI - a;
    // For a tiny a, 2pi - a can round to 2pi itself; folding it to 0 keeps the range half open.
    return a >= Oda2PI ? a - Oda2PI : a;
  }
  // Some vector perpendicular to this one (the arbitrary-axis choice of the drawing formats).
  OdGeVector3d perpVector() const {
    OdGeVector3d n = normal();
    // Crossing with z fails for a vector close to the z axis, where the product vanishes, so y is
    // used there. (0, 0, 1) gives (1, 0, 0), and (1, 0, 0) gives (0, 1, 0).
    OdGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? OdGeVector3d(0, 1, 0).crossProduct(n)
                                                                               : OdGeVector3d(0, 0, 1).crossProduct(n);
    return ax.normal();
  }
  // A positive angle turns counter-clockwise seen from the tip of the axis: (1, 0, 0) about z by
  // pi/2 becomes (0, 1, 0). The axis may have any length above the default tolerance, since the
  // formula needs the unit vector that normal() then gives.
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis) {
    // Rodrigues' rotation.
    OdGeVector3d k = axis.normal();
    double c = std::cos(angle), s = std::sin(angle);
    OdGeVector3d v = *this;
    *this = v * c + k.crossProduct(v) * s + k * (k.dotProduct(v) * (1 - c));
    return *this;
  }
  OdGeVector2d convert2d() const { return OdGeVector2d(x, y); }

  OdGeVector3d operator-() const { return OdGeVector3d(-x, -y, -z); }
  OdGeVector3d operator+(const OdGeVector3d& v) const { return OdGeVector3d(x + v.x, y + v.y, z + v.z); }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return OdGeVector3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator*(double s) const { return OdGeVector3d(x * s, y * s, z * s); }
  OdGeVector3d operator/(double s) const { return OdGeVector3d(x / s, y / s, z / s); }
  OdGeVector3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGeVector3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  OdGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  OdGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  bool operator==(const OdGeVector3d& v) const { return isEqualTo(v); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }

inline constexpr OdGeVector3d OdGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr OdGeVector3d OdGeVector3d::kZAxis{0.0, 0.0, 1.0};
