// Axis-aligned boxes. A new box is invalid (min above max) until a point is added.
#pragma once

#include <algorithm>
#include <cmath>

#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"

// Grows from points and other boxes through addPoint(), which is also what transformBy() uses to
// rebuild the box. Validity is not stored but read from the corners, so set() and the two-point
// constructor can produce an invalid box if their corners are swapped.
class OdGeExtents3d {
public:
  // Minimum far above maximum marks the empty box, and makes isDisjoint() true against boxes of
  // ordinary size.
  OdGeExtents3d() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
  OdGeExtents3d(const OdGePoint3d& mn, const OdGePoint3d& mx) : m_min(mn), m_max(mx) {}

  static const OdGeExtents3d kInvalid;

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  void set(const OdGePoint3d& mn, const OdGePoint3d& mx) { m_min = mn; m_max = mx; }
  // Equality is allowed, so a single point or a flat drawing with one z value is a valid box.
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  OdGeExtents3d& addPoint(const OdGePoint3d& p) {
    // A NaN coordinate would poison every later comparison; such points are not added.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return *this;
    // The first point replaces both corners, so the 1e20 markers never mix with real coordinates.
    // Swapped corners from set() are discarded the same way.
    if (!isValidExtents()) { m_min = m_max = p; return *this; }
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
    return *this;
  }
  OdGeExtents3d& addExt(const OdGeExtents3d& e) {
    // Two opposite corners are enough because each axis is handled on its own. An empty box must
    // be skipped, or its markers would be added as points.
    if (e.isValidExtents()) { addPoint(e.m_min); addPoint(e.m_max); }
    return *this;
  }
  bool contains(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    double t = tol.equalPoint();
    return p.x >= m_min.x - t && p.x <= m_max.x + t && p.y >= m_min.y - t && p.y <= m_max.y + t &&
           p.z >= m_min.z - t && p.z <= m_max.z + t;
  }
  // An empty box is not contained in anything; otherwise both corners have to lie inside.
  bool contains(const OdGeExtents3d& e, const OdGeTol& tol = OdGeContext::gTol) const {
    return e.isValidExtents() && contains(e.m_min, tol) && contains(e.m_max, tol);
  }
  // A gap wider than the tolerance on one axis is enough. Boxes that share a face, such as x 0..1
  // and 1..2, are not disjoint.
  bool isDisjoint(const OdGeExtents3d& e, const OdGeTol& tol = OdGeContext::gTol) const {
    double t = tol.equalPoint();
    return e.m_min.x > m_max.x + t || e.m_max.x < m_min.x - t || e.m_min.y > m_max.y + t || e.m_max.y < m_min.y - t ||
           e.m_min.z > m_max.z + t || e.m_max.z < m_min.z - t;
  }
  // The markers cancel out, so a new empty box reports the origin; check isValidExtents() first.
  OdGePoint3d center() const {
    return OdGePoint3d((m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2);
  }
  OdGeVector3d diagonal() const { return m_max - m_min; }
  // The box of the transformed corners.
  OdGeExtents3d& transformBy(const OdGeMatrix3d& m) {
    if (!isValidExtents()) return *this;
    // Collected in a separate box, since all eight corners must be read from the old one.
    OdGeExtents3d r;
    // The bits of i pick the corner: 5 is binary 101, so maximum x, minimum y, maximum z. All
    // eight are needed because a rotation can make any of them extreme. A unit square turned 45
    // degrees gets a box about 1.414 wide.
    for (int i = 0; i < 8; ++i)
      r.addPoint(m * OdGePoint3d(i & 1 ? m_max.x : m_min.x, i & 2 ? m_max.y : m_min.y, i & 4 ? m_max.z : m_min.z));
    return *this = r;
  }
  void expandBy(const OdGeVector3d& v) { addPoint(m_min + v); addPoint(m_max + v); }

private:
  OdGePoint3d m_min, m_max;
};

// Follows the rules of the 3D box without z: empty until the first finite point, and tolerant
// comparisons in contains() and isDisjoint().
class OdGeExtents2d {
public:
  OdGeExtents2d() : m_min(1e20, 1e20), m_max(-1e20, -1e20) {}
  OdGeExtents2d(const OdGePoint2d& mn, const OdGePoint2d& mx) : m_min(mn), m_max(mx) {}

  const OdGePoint2d& minPoint() const { return m_min; }
  const OdGePoint2d& maxPoint() const { return m_max; }
  void set(const OdGePoint2d& mn, const OdGePoint2d& mx) { m_min = mn; m_max = mx; }
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
  OdGeExtents2d& addPoint(const OdGePoint2d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return *this;
    // As in 3D, an invalid box is overwritten by the point instead of being widened.
    if (!isValidExtents()) { m_min = m_max = p; return *this; }
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
    return *this;
  }
  OdGeExtents2d& addExt(const OdGeExtents2d& e) {
    if (e.isValidExtents()) { addPoint(e.m_min); addPoint(e.m_max); }
    return *this;
  }
  bool contains(const OdGePoint2d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    double t = tol.equalPoint();
    return p.x >= m_min.x - t && p.x <= m_max.x + t && p.y >= m_min.y - t && p.y <= m_max.y + t;
  }
  bool contains(const OdGeExtents2d& e, const OdGeTol& tol = OdGeContext::gTol) const {
    return e.isValidExtents() && contains(e.m_min, tol) && contains(e.m_max, tol);
  }
  bool isDisjoint(const OdGeExtents2d& e, const OdGeTol& tol = OdGeContext::gTol) const {
    double t = tol.equalPoint();
    return e.m_min.x > m_max.x + t || e.m_max.x < m_min.x - t || e.m_min.y > m_max.y + t || e.m_max.y < m_min.y - t;
  }
  OdGePoint2d center() const { return OdGePoint2d((m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2); }

private:
  OdGePoint2d m_min, m_max;
};

// Defined after the class because a static member of the class's own type needs the complete type;
// inline lets several sources include this header.
inline const OdGeExtents3d OdGeExtents3d::kInvalid{};
