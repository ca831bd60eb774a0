// A 3D point.
#pragma once

#include "OdGePoint2d.h"
#include "OdGeVector3d.h"

// A forward declaration is enough for a reference parameter, and OdGeMatrix3d.h includes this
// header, so including it here would be circular. Code that calls transformBy needs that header
// for the inline body.
class OdGeMatrix3d;

class OdGePoint3d {
public:
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr OdGePoint3d() = default;
  constexpr OdGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const OdGePoint3d kOrigin;

  OdGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  // Lets points enter sums, which have no point plus point operator; curve sampling forms pa + pc
  // - 2 pm this way.
  OdGeVector3d asVector() const { return OdGeVector3d(x, y, z); }
  // Drops z, so points differing only in height become equal.
  OdGePoint2d convert2d() const { return OdGePoint2d(x, y); }
  // Defined with OdGeMatrix3d.
  OdGePoint3d& transformBy(const OdGeMatrix3d& m);

  OdGePoint3d operator+(const OdGeVector3d& v) const { return OdGePoint3d(x + v.x, y + v.y, z + v.z); }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return OdGePoint3d(x - v.x, y - v.y, z - v.z); }
  OdGeVector3d operator-(const OdGePoint3d& p) const { return OdGeVector3d(x - p.x, y - p.y, z - p.z); }
  OdGePoint3d operator*(double s) const { return OdGePoint3d(x * s, y * s, z * s); }
  OdGePoint3d& operator+=(const OdGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  OdGePoint3d& operator-=(const OdGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  // A distance test within gTol, not an exact comparison of coordinates.
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  // Every index other than 0 and 1 selects z.
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline constexpr OdGePoint3d OdGePoint3d::kOrigin{0.0, 0.0, 0.0};
