// A 2D vector.
#pragma once

#include <cmath>

#include "OdGeTol.h"

// Holds two doubles by value and supplies the arithmetic, angles and comparisons on them. The
// methods set, normalize and rotateBy and the compound operators change the object and return
// *this, so calls can be chained; the plain arithmetic operators build new values. Comparison and
// normalization use a tolerance that defaults to the shared OdGeContext::gTol, so changing that
// global changes what counts as equal, zero or parallel.
class OdGeVector2d {
public:
  double x = 0.0, y = 0.0;

  constexpr OdGeVector2d() = default;
  constexpr OdGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const OdGeVector2d kIdentity;
  static const OdGeVector2d kXAxis;
  static const OdGeVector2d kYAxis;

  OdGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
  double length() const { return std::hypot(x, y); }
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const OdGeVector2d& v) const { return x * v.x + y * v.y; }
  double crossProduct(const OdGeVector2d& v) const { return x * v.y - y * v.x; }
  // Angle from the x axis, in [0, 2pi).
  double angle() const { double a = std::atan2(y, x); return a < 0 ? a + Oda2PI : a; }
  // Signed angle from this vector to v, in (-pi, pi].
  double angleTo(const OdGeVector2d& v) const { return std::atan2(crossProduct(v), dotProduct(v)); }
  // A vector no longer than the tolerance comes back unchanged instead of being divided by nearly
  // zero, so callers can't assume a unit result. (3, 4) has length 5 and gives (0.6, 0.8).
  OdGeVector2d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    double l = length();
    return l > tol.equalVector() ? OdGeVector2d(x / l, y / l) : *this;
  }
  OdGeVector2d& normalize(const OdGeTol& tol = OdGeContext::gTol) { return *this = normal(tol); }
  OdGeVector2d perpVector() const { return OdGeVector2d(-y, x); }
  OdGeVector2d& rotateBy(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Both arguments are computed before set() stores them, so the new y still uses the old x.
    return set(x * c - y * s, x * s + y * c);
  }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isEqualTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isParallelTo(const OdGeVector2d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    OdGeVector2d a = normal(tol), b = v.normal(tol);
    // For unit vectors the cross product is the sine of the angle between them; fabs accepts
    // opposite directions too.
    return std::fabs(a.crossProduct(b)) <= tol.equalVector();
  }

  OdGeVector2d operator-() const { return OdGeVector2d(-x, -y); }
  OdGeVector2d operator+(const OdGeVector2d& v) const { return OdGeVector2d(x + v.x, y + v.y); }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return OdGeVector2d(x - v.x, y - v.y); }
  OdGeVector2d operator*(double s) const { return OdGeVector2d(x * s, y * s); }
  OdGeVector2d operator/(double s) const { return OdGeVector2d(x / s, y / s); }
  OdGeVector2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGeVector2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  OdGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
  OdGeVector2d& operator/=(double s) { x /= s; y /= s; return *this; }
  // Equality within a tolerance is not transitive, so it can't serve as the equality of a hash
  // key.
  bool operator==(const OdGeVector2d& v) const { return isEqualTo(v); }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }
};

inline OdGeVector2d operator*(double s, const OdGeVector2d& v) { return v * s; }

inline constexpr OdGeVector2d OdGeVector2d::kIdentity{0.0, 0.0};
inline constexpr OdGeVector2d OdGeVector2d::kXAxis{1.0, 0.0};
inline constexpr OdGeVector2d OdGeVector2d::kYAxis{0.0, 1.0};
