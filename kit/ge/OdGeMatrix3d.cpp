/*
 * Implements 4x4 transforms for column vectors: axes sit in the first three columns, the
 * translation in the fourth, and in a product the right-hand matrix acts first. Builders for
 * translation, scaling, rotation and mirroring start from a default matrix and fill in only what
 * differs from identity. Those with a fixed point set the 3x3 part first and then derive the
 * translation from it. Plane transforms rest on odGeArbitraryXAxis(), and frame alignment on
 * setCoordSystem() and inverse().
 */
#include "OdGeMatrix3d.h"

#include <cmath>
#include <utility>

const OdGeMatrix3d OdGeMatrix3d::kIdentity;

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

bool OdGeMatrix3d::isIdentity(const OdGeTol& tol) const { return isEqualTo(kIdentity, tol); }

// The tolerance is absolute and applies to each entry, translations included, whatever the size of
// the coordinates.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector()) return false;
  return true;
}

// The sum goes into a separate matrix, as both operands are read until the last entry is done.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const {
  OdGeMatrix3d p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
      p.entry[r][c] = s;
    }
  return p;
}

OdGePoint3d OdGeMatrix3d::operator*(const OdGePoint3d& p) const {
  double x = entry[0][0] * p.x + entry[0][1] * p.y + entry[0][2] * p.z + entry[0][3];
  double y = entry[1][0] * p.x + entry[1][1] * p.y + entry[1][2] * p.z + entry[1][3];
  double z = entry[2][0] * p.x + entry[2][1] * p.y + entry[2][2] * p.z + entry[2][3];
  double w = entry[3][0] * p.x + entry[3][1] * p.y + entry[3][2] * p.z + entry[3][3];
  // Affine matrices give w = 1 and skip the division. With w = 0 the point lies at infinity and
  // its coordinates are returned undivided.
  if (w != 1.0 && w != 0.0) { x /= w; y /= w; z /= w; }
  return OdGePoint3d(x, y, z);
}

// Translation and bottom row are left out, because a direction has no position.
OdGeVector3d OdGeMatrix3d::operator*(const OdGeVector3d& v) const {
  return OdGeVector3d(entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
                      entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
                      entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z);
}

double OdGeMatrix3d::det() const {
  // Laplace expansion by 2x2 minors of the first two rows.
  const double(*m)[4] = entry;
  // Each s is a minor of rows 0 and 1, and is paired below with the c minor from rows 2 and 3 on
  // the other two columns. For scale factors 2, 3, 4 only s0 = 6 and c5 = 4 count, giving 24.
  double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// Runs the elimination just for its verdict, with the squared tolerance as the smallest accepted
// pivot.
bool OdGeMatrix3d::isSingular(const OdGeTol& tol) const {
  OdGeMatrix3d r;
  return !inverse(r, tol.equalVector() * tol.equalVector());
}

// Reduces the left half of a 4x8 working array to identity, which turns the right half into the
// inverse. The result is written only at the end, so it keeps its old value on failure and may be
// the matrix being inverted.
bool OdGeMatrix3d::inverse(OdGeMatrix3d& result, double tol) const {
  // Gauss-Jordan with partial pivoting.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = entry[r][c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // Taking the largest entry left in the column avoids dividing by zero or a tiny number when
    // the diagonal happens to be small.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // The negated comparison also rejects a NaN pivot.
    if (!(std::fabs(a[pivot][c]) > tol)) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    // Copied first, because the loop overwrites a[c][c] while the rest of the row still needs the
    // old value. The factor f below is copied for the same reason.
    double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      if (f == 0.0) continue;
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result.entry[r][c] = a[r][c + 4];
  return true;
}

// Falls back to identity for a singular matrix without telling the caller; use the bool overload
// where that matters.
OdGeMatrix3d OdGeMatrix3d::inverse() const {
  OdGeMatrix3d r;
  if (!inverse(r)) r.setToIdentity();
  return r;
}

OdGeMatrix3d OdGeMatrix3d::transpose() const {
  OdGeMatrix3d t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.entry[r][c] = entry[c][r];
  return t;
}

OdGeMatrix3d& OdGeMatrix3d::setTranslation(const OdGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// The axes are returned as stored, so their lengths still carry the scale.
void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                                  OdGeVector3d& zAxis) const {
  origin.set(entry[0][3], entry[1][3], entry[2][3]);
  xAxis.set(entry[0][0], entry[1][0], entry[2][0]);
  yAxis.set(entry[0][1], entry[1][1], entry[2][1]);
  zAxis.set(entry[0][2], entry[1][2], entry[2][2]);
}

// Resets the matrix first so that the bottom row is 0, 0, 0, 1. The axes are taken as given,
// neither normalised nor checked.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                           const OdGeVector3d& yAxis, const OdGeVector3d& zAxis) {
  setToIdentity();
  for (int r = 0; r < 3; ++r) {
    entry[r][0] = xAxis[r];
    entry[r][1] = yAxis[r];
    entry[r][2] = zAxis[r];
    entry[r][3] = origin[r];
  }
  return *this;
}

// The longest axis wins, so factors 2, 3, 1 give 3. Lengths drop the sign, so a mirror is not
// visible here.
double OdGeMatrix3d::scale() const {
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  getCoordSystem(o, x, y, z);
  double s = x.length();
  if (y.length() > s) s = y.length();
  if (z.length() > s) s = z.length();
  return s;
}

bool OdGeMatrix3d::isScaledOrtho(const OdGeTol& tol) const {
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  getCoordSystem(o, x, y, z);
  // Zero axes are ruled out first, since a direction without length cannot be tested for right
  // angles.
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol)) return false;
  return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && z.isPerpendicularTo(x, tol) &&
         !isPerspective(tol);
}

bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const {
  // Passing this test also means that no axis has zero length, so the relative limit below is
  // above 0.
  if (!isScaledOrtho(tol)) return false;
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  getCoordSystem(o, x, y, z);
  double lx = x.length(), ly = y.length(), lz = z.length();
  // Relative comparison: drawings in millimetres and in kilometres scale alike.
  double rel = 1e-9 * lx;
  return std::fabs(lx - ly) <= rel && std::fabs(lx - lz) <= rel;
}

// Any bottom row other than 0, 0, 0, 1 counts, even if only the last entry differs.
bool OdGeMatrix3d::isPerspective(const OdGeTol& tol) const {
  return std::fabs(entry[3][0]) > tol.equalVector() || std::fabs(entry[3][1]) > tol.equalVector() ||
         std::fabs(entry[3][2]) > tol.equalVector() || std::fabs(entry[3][3] - 1.0) > tol.equalVector();
}

OdGeVector3d OdGeMatrix3d::transformNormal(const OdGeVector3d& n) const {
  // The cofactor matrix (det * inverse transpose) keeps orientation: a mirror flips the normal.
  const double(*m)[4] = entry;
  double c[3][3];
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) {
      // Cyclic indices build the cofactor sign into the order of the products. For a scale of 2
      // along x, normal (1,1,0) becomes the direction (1,2,0), still perpendicular to the scaled
      // tangent (2,-1,0).
      int r1 = (r + 1) % 3, r2 = (r + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      c[r][k] = m[r1][k1] * m[r2][k2] - m[r1][k2] * m[r2][k1];
    }
  OdGeVector3d out(c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
                   c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z);
  return out.normal();
}

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v) {
  OdGeMatrix3d m;
  return m.setTranslation(v);
}

OdGeMatrix3d OdGeMatrix3d::scaling(double s, const OdGePoint3d& center) {
  return scaling(OdGeVector3d(s, s, s), center);
}

OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeVector3d& f, const OdGePoint3d& c) {
  OdGeMatrix3d m;
  m.entry[0][0] = f.x;
  m.entry[1][1] = f.y;
  m.entry[2][2] = f.z;
  // Keeps c in place: with c.x = 10 and factor 2 the shift is -10, and 10 maps to 20 - 10 = 10.
  m.setTranslation(OdGeVector3d(c.x * (1 - f.x), c.y * (1 - f.y), c.z * (1 - f.z)));
  return m;
}

// Rodrigues' formula, counter-clockwise when looking against the axis. A quarter turn about Z
// sends X to Y.
OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  OdGeVector3d k = axis.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  OdGeMatrix3d m;
  m.entry[0][0] = t * k.x * k.x + c;
  m.entry[0][1] = t * k.x * k.y - s * k.z;
  m.entry[0][2] = t * k.x * k.z + s * k.y;
  m.entry[1][0] = t * k.x * k.y + s * k.z;
  m.entry[1][1] = t * k.y * k.y + c;
  m.entry[1][2] = t * k.y * k.z - s * k.x;
  m.entry[2][0] = t * k.x * k.z - s * k.y;
  m.entry[2][1] = t * k.y * k.z + s * k.x;
  m.entry[2][2] = t * k.z * k.z + c;
  OdGeVector3d cv = center.asVector();
  // The product with a vector uses the 3x3 part alone, so that part must be complete by now. The
  // shift makes the centre map to itself.
  m.setTranslation(cv - m * cv);
  return m;
}

// Reflects by I - 2nn^T, which needs the unit normal. With normal X through x = 3 the shift is 6,
// so x maps to 6 - x.
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePoint3d& p, const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  OdGeMatrix3d m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.entry[r][c] = (r == c ? 1.0 : 0.0) - 2 * n[r] * n[c];
  OdGeVector3d pv = p.asVector();
  m.setTranslation(pv - m * pv);
  return m;
}

OdGeVector3d odGeArbitraryXAxis(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  if (n.isZeroLength()) return OdGeVector3d::kXAxis;
  // The formats' rule: near the world Z axis use world Y x N, else world Z x N.
  const double limit = 1.0 / 64.0;
  // Near the Z axis Z x N would shrink towards zero and lose its direction, hence the switch to Y.
  // Normal Z gives X, normal -Z gives -X, and normal X gives Y.
  OdGeVector3d ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? OdGeVector3d::kYAxis.crossProduct(n)
                                                                        : OdGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
  OdGeVector3d n = normal.normal();
  // A normal without a usable direction yields the default matrix instead of spreading NaN through
  // the axes.
  if (n.isZeroLength() || !std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return OdGeMatrix3d();
  OdGeVector3d ax = odGeArbitraryXAxis(n);
  // N x X completes a right-handed frame. For normal -Z the axes are -X and Y, so plane point
  // (1,2,0) is world point (-1,2,0).
  OdGeVector3d ay = n.crossProduct(ax).normal();
  OdGeMatrix3d m;
  return m.setCoordSystem(OdGePoint3d::kOrigin, ax, ay, n);
}

// The transpose equals the inverse here because the axes are perpendicular unit vectors and there
// is no translation.
OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal) { return planeToWorld(normal).transpose(); }

OdGeMatrix3d OdGeMatrix3d::alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX,
                                         const OdGeVector3d& fromY, const OdGeVector3d& fromZ,
                                         const OdGePoint3d& toOrigin, const OdGeVector3d& toX, const OdGeVector3d& toY,
                                         const OdGeVector3d& toZ) {
  OdGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromX, fromY, fromZ);
  to.setCoordSystem(toOrigin, toX, toY, toZ);
  // The inverse turns a world point into coordinates of the source frame, and the target frame
  // places those again. With equal axes and origins at x = 1 and x = 5, x = 2 becomes 1 and then
  // 6. Dependent source axes have no inverse, which leaves just the target frame.
  return to * from.inverse();
}
