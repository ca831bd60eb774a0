// A 2D point.
#pragma once

#include "OdGeVector2d.h"

// Points and vectors are kept apart: point minus point gives a vector, and only a vector can be
// added to a point.
class OdGePoint2d {
public:
  double x = 0.0, y = 0.0;

  constexpr OdGePoint2d() = default;
  constexpr OdGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const OdGePoint2d kOrigin;

  OdGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
  double distanceTo(const OdGePoint2d& p) const { return (*this - p).length(); }
  // The limit is inclusive, so identical points match even at zero tolerance; a NaN coordinate
  // never matches.
  bool isEqualTo(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector2d asVector() const { return OdGeVector2d(x, y); }

  OdGePoint2d operator+(const OdGeVector2d& v) const { return OdGePoint2d(x + v.x, y + v.y); }
  OdGePoint2d operator-(const OdGeVector2d& v) const { return OdGePoint2d(x - v.x, y - v.y); }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return OdGeVector2d(x - p.x, y - p.y); }
  OdGePoint2d operator*(double s) const { return OdGePoint2d(x * s, y * s); }
  OdGePoint2d& operator+=(const OdGeVector2d& v) { x += v.x; y += v.y; return *this; }
  OdGePoint2d& operator-=(const OdGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  // Uses gTol, so equality is not transitive: at 1e-10, x values 0, 0.8e-10 and 1.6e-10 match
  // their neighbours, but the ends differ.
  bool operator==(const OdGePoint2d& p) const { return isEqualTo(p); }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }
};

// Defined outside the class because the type is incomplete inside its own body.
inline constexpr OdGePoint2d OdGePoint2d::kOrigin{0.0, 0.0};
