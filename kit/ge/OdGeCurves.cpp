/*
 * Evaluates and samples circular and elliptical arcs in 2D and 3D, and converts polyline bulges to
 * arcs. An arc is built from three points or from axes and angles, then evalPoint() and
 * getSamplePoints() apply the same centre + x cos + y sin formula to the stored members. The 2D
 * three-point arc borrows the 3D solution in the plane z = 0. Sample counts are clamped before
 * use, and the last sample comes straight from evalPoint(), so it matches endPoint() exactly.
 * Bulge sampling takes its point count from odGeArcSegmentCount() instead.
 */
#include <algorithm>
#include <cmath>

#include "OdGeAngleSteps.h"
#include "OdGeBulge.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"

namespace {

bool finite3(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Sample count guard: callers pass counts from files and options.
int clampSamples(int n) { return std::clamp(n, 2, 100000); }

}  // namespace

// A chord spanning the angle s leaves the circle by r(1 - cos(s/2)), and solving that for s gives
// the largest allowed step. Radius 1 with deviation 0.001 gives a step of about 0.0895, hence 71
// segments per turn and 36 for a half turn.
int odGeArcSegmentCount(double radius, double sweep, double deviation) {
  const int minPerTurn = 64, maxPerTurn = 512;
  double turn = std::fabs(sweep) / Oda2PI;
  // An infinite or NaN sweep must leave here, because converting such a value to int further down
  // is undefined.
  if (!std::isfinite(turn)) return 4;
  // More than one turn retraces the same circle and gets no extra segments.
  turn = std::min(turn, 1.0);
  double perTurn = minPerTurn;
  // With the deviation below the radius the acos argument stays between 0 and 1. A larger
  // deviation would allow any chord, so the minimum count applies.
  if (radius > 0 && std::isfinite(radius) && deviation > 0 && deviation < radius) {
    double step = 2.0 * std::acos(1.0 - deviation / radius);
    if (step > 0) perTurn = std::ceil(Oda2PI / step);
  } else if (radius > 0 && deviation > 0) {
    perTurn = minPerTurn;
  }
  if (!(perTurn >= minPerTurn)) perTurn = minPerTurn;  // also catches NaN
  perTurn = std::min<double>(perTurn, maxPerTurn);
  int n = int(std::ceil(perTurn * turn));
  // The floor matters for short arcs: a sweep of 0.1 at 64 per turn gives only 2 before it.
  return std::max(n, 4);
}

// ---------------------------------------------------------------------------------------------
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, double radius) {
  set(center, normal, odGeArbitraryXAxis(normal), radius, 0.0, Oda2PI);
}

OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                             double radius, double startAng, double endAng) {
  set(center, normal, refVec, radius, startAng, endAng);
}

// The unit normal has to be stored first, since the projection of the reference vector below
// divides by no length and relies on it.
void OdGeCircArc3d::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                        double radius, double startAng, double endAng) {
  m_center = center;
  m_normal = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  // The reference vector is made perpendicular to the normal; a parallel one falls back to the
  // plane's own x axis.
  OdGeVector3d r = refVec - m_normal * refVec.dotProduct(m_normal);
  m_refVec = r.isZeroLength() ? odGeArbitraryXAxis(m_normal) : r.normal();
  m_radius = radius;
  m_start = startAng;
  m_end = endAng;
  // Only radius and centre decide validity; a zero normal has already been replaced and the angles
  // are not checked.
  m_valid = radius > 0 && std::isfinite(radius) && finite3(center);
}

// Takes the plane from the cross product of the two edges at p1, then the circumcentre in that
// plane. On failure the normal and reference vector keep their former values. For (1,0,0),
// (0,1,0), (-1,0,0) n is (0,0,2) and the offset from p1 is (-1,0,0), which puts the centre at the
// origin.
OdGeError OdGeCircArc3d::set(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) {
  OdGeVector3d a = p2 - p1, b = p3 - p1;
  OdGeVector3d n = a.crossProduct(b);
  double n2 = n.lengthSqrd();
  // n2 grows with the fourth power of the size, as does scale squared, so the collinearity test
  // does not depend on drawing units. Coincident points give n2 = 0, which fails the strict
  // comparison.
  double scale = std::max({a.lengthSqrd(), b.lengthSqrd(), 1e-300});
  // Written as a negated "greater than" so that a NaN counts as collinear too.
  if (!(n2 > 1e-24 * scale * scale) || !finite3(p1) || !finite3(p2) || !finite3(p3)) {
    m_center = p1;
    m_radius = 0.0;
    m_start = 0.0;
    m_end = 0.0;
    m_valid = false;
    return eGeCollinear;
  }
  // Circumcentre: p1 + (|a|^2 (b x n) + |b|^2 (n x a)) / (2 |n|^2).
  OdGeVector3d off = (b.crossProduct(n) * a.lengthSqrd() + n.crossProduct(a) * b.lengthSqrd()) / (2.0 * n2);
  m_center = p1 + off;
  m_radius = off.length();
  // With this normal the turn p1 -> p2 -> p3 is counter-clockwise.
  m_normal = n.normal();
  // Pointing the reference vector at p1 makes p1 parameter 0, so the angle to p3 is the whole
  // sweep.
  m_refVec = (p1 - m_center).normal();
  m_start = 0.0;
  m_end = m_refVec.angleTo((p3 - m_center).normal(), m_normal);
  // A zero angle would leave an arc without length, so it becomes a full turn.
  if (m_end <= 0.0) m_end = Oda2PI;
  m_valid = true;
  return eGeOk;
}

// The direction of the range does not matter, and a range longer than a full turn counts as
// closed.
bool OdGeCircArc3d::isClosed(const OdGeTol& tol) const {
  return std::fabs(std::fabs(m_end - m_start) - Oda2PI) <= tol.equalVector() || std::fabs(m_end - m_start) > Oda2PI;
}

OdGePoint3d OdGeCircArc3d::evalPoint(double param) const {
  // Normal and reference vector are perpendicular unit vectors, so y is a unit vector as well and
  // needs no scaling.
  OdGeVector3d y = m_normal.crossProduct(m_refVec);
  return m_center + m_refVec * (m_radius * std::cos(param)) + y * (m_radius * std::sin(param));
}

void OdGeCircArc3d::getSamplePoints(int numSample, OdGePoint3dArray& points) const {
  numSample = clampSamples(numSample);
  points.clear();
  points.reserve(unsigned(numSample));
  const OdGeVector3d x = m_refVec * m_radius, y = m_normal.crossProduct(m_refVec) * m_radius;
  // The clamp guarantees at least 2 samples, so the divisor is never 0. Five samples of a full
  // circle step by a quarter turn.
  OdGeAngleSteps a(m_start, (m_end - m_start) / (numSample - 1));
  for (int i = 0; i < numSample - 1; ++i, a.next()) points.append(m_center + x * a.cos() + y * a.sin());
  points.append(evalPoint(m_end));
}

// ---------------------------------------------------------------------------------------------
OdGeEllipArc3d::OdGeEllipArc3d(const OdGeCircArc3d& arc) {
  // This is the same y axis that the circle's evalPoint() uses, so a parameter names the same
  // point on both curves.
  OdGeVector3d y = arc.normal().crossProduct(arc.refVec());
  set(arc.center(), arc.refVec(), y, arc.radius(), arc.radius(), arc.startAng(), arc.endAng());
}

// The axes become unit vectors but are not made perpendicular to each other. The major axis is
// stored first because the fallback for a zero minor axis is derived from it: major X gives minor
// Y.
void OdGeEllipArc3d::set(const OdGePoint3d& center, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                         double majorRadius, double minorRadius, double startAng, double endAng) {
  m_center = center;
  m_major = majorAxis.isZeroLength() ? OdGeVector3d::kXAxis : majorAxis.normal();
  m_minor = minorAxis.isZeroLength() ? OdGeVector3d::kZAxis.crossProduct(m_major).normal() : minorAxis.normal();
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  m_start = startAng;
  m_end = endAng;
}

bool OdGeEllipArc3d::isClosed(const OdGeTol& tol) const {
  return std::fabs(std::fabs(m_end - m_start) - Oda2PI) <= tol.equalVector() || std::fabs(m_end - m_start) > Oda2PI;
}

// Compares the radii by an absolute length and does not look at the angle between the axes.
bool OdGeEllipArc3d::isCircular(const OdGeTol& tol) const {
  return std::fabs(m_majorRadius - m_minorRadius) <= tol.equalPoint();
}

// With radii 2 and 1, t = 45 degrees gives (1.414, 0.707), which lies at a polar angle of about
// 26.6 degrees.
OdGePoint3d OdGeEllipArc3d::evalPoint(double t) const {
  return m_center + m_major * (m_majorRadius * std::cos(t)) + m_minor * (m_minorRadius * std::sin(t));
}

void OdGeEllipArc3d::getSamplePoints(int numSample, OdGePoint3dArray& points) const {
  numSample = clampSamples(numSample);
  points.clear();
  points.reserve(unsigned(numSample));
  const OdGeVector3d x = m_major * m_majorRadius, y = m_minor * m_minorRadius;
  // Steps are equal in the parameter, not in length along the curve.
  OdGeAngleSteps a(m_start, (m_end - m_start) / (numSample - 1));
  for (int i = 0; i < numSample - 1; ++i, a.next()) points.append(m_center + x * a.cos() + y * a.sin());
  points.append(evalPoint(m_end));
}

// Undoes the stretch of the axes: for radii 2 and 1 an angle of 45 degrees becomes about 63.4. The
// atan2 result lies within -pi..pi, so 270 degrees comes back as about -pi/2 and whole turns are
// lost.
double OdGeEllipArc3d::paramFromAngle(double angle) const {
  if (m_majorRadius <= 0) return angle;
  return std::atan2(std::sin(angle) * m_majorRadius, std::cos(angle) * m_minorRadius);
}

OdGeEllipArc3d& OdGeEllipArc3d::transformBy(const OdGeMatrix3d& m) {
  // Images of the two semi-axes are conjugate semi-diameters u, v of the new ellipse:
  // P(t) = c + u cos t + v sin t. The principal axes are at t0 with tan(2 t0) = 2 u.v / (u.u - v.v).
  OdGePoint3d c = m * m_center;
  // The matrix acts on vectors here, so its translation moves only the centre.
  OdGeVector3d u = m * (m_major * m_majorRadius);
  OdGeVector3d v = m * (m_minor * m_minorRadius);
  // atan2 picks the solution at which the ellipse is longest, and yields 0 for a circle, whose
  // axes then stay put. Shearing a unit circle by x += y gives u = (1,0), v = (1,1), t0 of about
  // 1.017 and radii of about 1.618 and 0.618.
  double t0 = 0.5 * std::atan2(2.0 * u.dotProduct(v), u.lengthSqrd() - v.lengthSqrd());
  OdGeVector3d a = u * std::cos(t0) + v * std::sin(t0);
  OdGeVector3d b = v * std::cos(t0) - u * std::sin(t0);  // the point at t0 + pi/2
  // In the new axes a point sits at t - t0, so both ends shift alike and still name the same
  // points.
  double start = m_start - t0, end = m_end - t0;
  if (b.length() > a.length()) {
    // Keep the major axis first: shift the parameter by a quarter turn.
    OdGeVector3d na = b, nb = -a;
    a = na;
    b = nb;
    // The new major axis was the point at t0 + pi/2. Its partner -a is the point at t0 + pi, so
    // the direction of travel is kept.
    start -= OdaPI2;
    end -= OdaPI2;
  }
  double ra = a.length(), rb = b.length();
  // A flattened ellipse has no minor direction; one is then derived from the new major axis, which
  // must be stored before it.
  OdGeVector3d minorDir = b.isZeroLength() ? OdGeVector3d() : b / rb;
  m_center = c;
  m_major = ra > 0 ? a / ra : OdGeVector3d::kXAxis;
  m_minor = minorDir.isZeroLength() ? OdGeVector3d::kZAxis.crossProduct(m_major).normal() : minorDir;
  m_majorRadius = ra;
  m_minorRadius = rb;
  m_start = start;
  m_end = end;
  // Keep the parameters in a tidy range: start in [0, 2pi).
  double shift = std::floor(m_start / Oda2PI) * Oda2PI;
  // Subtracting one shift from both keeps the sweep: a full range starting at -1.017 becomes about
  // 5.266 to 11.549.
  if (std::isfinite(shift)) {
    m_start -= shift;
    m_end -= shift;
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
OdGeError OdGeCircArc2d::set(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3) {
  // The 3D arc always turns counter-clockwise about its own normal, so the sign of the normal's z
  // tells the direction seen in the plane.
  OdGeCircArc3d a(OdGePoint3d(p1.x, p1.y, 0), OdGePoint3d(p2.x, p2.y, 0), OdGePoint3d(p3.x, p3.y, 0));
  if (!a.isValid()) {
    m_center = p1;
    m_radius = 0;
    m_start = m_end = 0;
    return eGeCollinear;
  }
  m_center = a.center().convert2d();
  m_radius = a.radius();
  m_clockWise = a.normal().z < 0;
  // The start angle below is measured from the world x axis, so an older reference vector must not
  // survive.
  m_refVec = OdGeVector2d::kXAxis;
  double s = (p1 - m_center).angle();
  double sweep = a.sweep();
  // A clockwise arc starting at (0,1) has angle pi/2 and stores 3pi/2; evalPoint() negates that
  // and lands on (0,1) again.
  if (m_clockWise) s = Oda2PI - s;  // angles run clockwise from the x axis
  m_start = s;
  m_end = s + sweep;
  return eGeOk;
}

OdGePoint2d OdGeCircArc2d::evalPoint(double param) const {
  double a = m_clockWise ? -param : param;
  OdGeVector2d y = m_refVec.perpVector();
  return m_center + m_refVec * (m_radius * std::cos(a)) + y * (m_radius * std::sin(a));
}

void OdGeCircArc2d::getSamplePoints(int numSample, OdGePoint2dArray& points) const {
  numSample = clampSamples(numSample);
  points.clear();
  points.reserve(unsigned(numSample));
  const double sign = m_clockWise ? -1.0 : 1.0;
  const OdGeVector2d x = m_refVec * m_radius, y = m_refVec.perpVector() * m_radius;
  // Start and step are both negated for clockwise arcs, which matches the negated parameter in
  // evalPoint().
  OdGeAngleSteps a(sign * m_start, sign * (m_end - m_start) / (numSample - 1));
  for (int i = 0; i < numSample - 1; ++i, a.next()) points.append(m_center + x * a.cos() + y * a.sin());
  points.append(evalPoint(m_end));
}

OdGePoint2d OdGeEllipArc2d::evalPoint(double t) const {
  return m_center + m_major * (m_majorRadius * std::cos(t)) + m_minor * (m_minorRadius * std::sin(t));
}

void OdGeEllipArc2d::getSamplePoints(int numSample, OdGePoint2dArray& points) const {
  numSample = clampSamples(numSample);
  points.clear();
  points.reserve(unsigned(numSample));
  const OdGeVector2d x = m_major * m_majorRadius, y = m_minor * m_minorRadius;
  OdGeAngleSteps a(m_start, (m_end - m_start) / (numSample - 1));
  for (int i = 0; i < numSample - 1; ++i, a.next()) points.append(m_center + x * a.cos() + y * a.sin());
  points.append(evalPoint(m_end));
}

// ---------------------------------------------------------------------------------------------
bool odGeBulgeToArc(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, OdGeBulgeArc& arc) {
  // The bulge is the tangent of a quarter of the sweep, so nearly 0 means a straight segment. This
  // return and the next leave arc untouched.
  if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-12) return false;
  OdGeVector2d chord = p2 - p1;
  double c = chord.length();
  if (!(c > 1e-12) || !std::isfinite(c)) return false;
  // A huge bulge is a near-full circle; the sweep stays below 2pi.
  double sweep = 4.0 * std::atan(bulge);
  double radius = c * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  // The centre lies on the chord's perpendicular bisector, on the left for a positive bulge
  // when the arc is less than half a turn.
  OdGePoint2d mid(p1.x + chord.x / 2, p1.y + chord.y / 2);
  // Turns negative for |bulge| above 1, which moves the centre across the chord. Chord 2 with
  // bulge 2 gives radius 1.25 and offset -0.75; bulge 1 gives radius 1 and offset 0, a half
  // circle.
  double sagittaOffset = radius - std::fabs(bulge) * c / 2.0;  // distance from chord midpoint to centre
  OdGeVector2d left = chord.perpVector() / c;
  double sign = bulge > 0 ? 1.0 : -1.0;
  arc.center = mid + left * (sign * sagittaOffset);
  arc.radius = radius;
  arc.startAngle = (p1 - arc.center).angle();
  arc.sweep = sweep;
  return std::isfinite(arc.center.x) && std::isfinite(arc.center.y);
}

// Appends without clearing and leaves p2 out, so successive segments of a polyline chain up
// without doubled vertices. A straight or unusable segment adds just p1.
void odGeBulgeSamplePoints(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, double deviation,
                           OdGePoint2dArray& out) {
  OdGeBulgeArc arc;
  if (!odGeBulgeToArc(p1, p2, bulge, arc)) {
    out.append(p1);
    return;
  }
  int n = odGeArcSegmentCount(arc.radius, arc.sweep, deviation);
  out.append(p1);
  // The sweep carries the sign of the bulge, so a negative one steps clockwise.
  OdGeAngleSteps a(arc.startAngle, arc.sweep / n);
  // Starts at 1 because p1 was added as given; n segments therefore add n points.
  for (int i = 1; i < n; ++i) {
    a.next();
    out.append(OdGePoint2d(arc.center.x + arc.radius * a.cos(), arc.center.y + arc.radius * a.sin()));
  }
}
