#include "OdGeNurbCurve3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxDegree = 25;

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

void clampedUniformKnots(int degree, int numCtrl, OdGeDoubleArray& knots) {
  knots.clear();
  int m = numCtrl + degree + 1;
  int inner = numCtrl - degree - 1;
  for (int i = 0; i < m; ++i) {
    double k;
    if (i <= degree) k = 0.0;
    else if (i >= numCtrl) k = 1.0;
    else k = double(i - degree) / double(inner + 1);
    knots.append(k);
  }
}

// Non-zero basis functions of degree p at u in span i (the standard triangular recurrence).
void basisFuns(int i, double u, int p, const OdGeDoubleArray& U, double* N) {
  double left[kMaxDegree + 2], right[kMaxDegree + 2];
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[unsigned(i + 1 - j)];
    right[j] = U[unsigned(i + j)] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      double den = right[r + 1] + left[j - r];
      double temp = den != 0.0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

// A square matrix that only holds a band around its diagonal: B-spline collocation rows have
// at most degree + 1 non-zeros next to the diagonal, so a dense matrix would waste n^2 memory.
struct BandMatrix {
  int n = 0, band = 0;
  std::vector<double> a;
  BandMatrix(int size, int b) : n(size), band(b), a(size_t(size) * size_t(3 * b + 1), 0.0) {}
  bool inBand(int r, int c) const { return c - r >= -band && c - r <= 2 * band; }
  double get(int r, int c) const { return inBand(r, c) ? a[size_t(r) * size_t(3 * band + 1) + size_t(c - r + band)] : 0.0; }
  bool set(int r, int c, double v) {
    if (!inBand(r, c)) return false;
    a[size_t(r) * size_t(3 * band + 1) + size_t(c - r + band)] = v;
    return true;
  }
};

// Solves A x = b in place without pivoting (collocation matrices of B-splines are totally
// positive, so the elimination is stable).
bool solveBanded(BandMatrix& A, std::vector<OdGeVector3d>& b) {
  int n = A.n, band = A.band;
  for (int k = 0; k < n; ++k) {
    double piv = A.get(k, k);
    if (std::fabs(piv) < 1e-14) return false;
    int last = std::min(n - 1, k + band);
    for (int r = k + 1; r <= last; ++r) {
      double f = A.get(r, k) / piv;
      if (f == 0.0) continue;
      for (int c = k; c <= std::min(n - 1, k + 2 * band); ++c) A.set(r, c, A.get(r, c) - f * A.get(k, c));
      b[size_t(r)] -= b[size_t(k)] * f;
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    OdGeVector3d s = b[size_t(k)];
    for (int c = k + 1; c <= std::min(n - 1, k + 2 * band); ++c) s -= b[size_t(c)] * A.get(k, c);
    b[size_t(k)] = s / A.get(k, k);
  }
  return true;
}

}  // namespace

void OdGeNurbCurve3d::set(int degree, const OdGeDoubleArray& knots, const OdGePoint3dArray& controlPoints,
                          const OdGeDoubleArray& weights, bool isPeriodic) {
  m_valid = true;
  m_periodic = isPeriodic;
  m_ctrl.clear();
  for (const OdGePoint3d& p : controlPoints) {
    if (finitePoint(p)) m_ctrl.append(p);
    else m_valid = false;
  }
  int n = int(m_ctrl.size());
  if (n == 0) {
    m_valid = false;
    m_degree = 0;
    m_knots.clear();
    m_weights.clear();
    return;
  }
  if (degree < 1 || degree > kMaxDegree) m_valid = false;
  m_degree = std::clamp(degree, 1, kMaxDegree);
  if (m_degree > n - 1) m_degree = std::max(1, n - 1);
  if (n == 1) m_ctrl.append(m_ctrl[0]), n = 2;

  bool knotsOk = int(knots.size()) == n + m_degree + 1 && n == int(controlPoints.size());
  for (unsigned i = 0; knotsOk && i < knots.size(); ++i)
    if (!std::isfinite(knots[i])) knotsOk = false;
  if (knotsOk) {
    // Files round their knots: a knot a hair below the one before it is taken as equal to it
    // (anything more is a broken vector).
    double range = std::fabs(knots.last() - knots.first());
    double slack = 1e-9 * std::max(1.0, range);
    m_knots = knots;
    for (unsigned i = 1; knotsOk && i < m_knots.size(); ++i) {
      if (m_knots[i] >= m_knots[i - 1]) continue;
      if (m_knots[i] < m_knots[i - 1] - slack) knotsOk = false;
      else m_knots[i] = m_knots[i - 1];
    }
  }
  if (knotsOk && !(m_knots[unsigned(n)] > m_knots[unsigned(m_degree)])) knotsOk = false;
  if (!knotsOk) {
    if (!knots.isEmpty() || degree != m_degree) m_valid = false;
    clampedUniformKnots(m_degree, n, m_knots);
  }
  m_weights.clear();
  if (!weights.isEmpty()) {
    bool ok = int(weights.size()) == n;
    for (double w : weights) ok = ok && std::isfinite(w) && w > 0;
    if (ok) m_weights = weights;
    else m_valid = false;
  }
}

bool OdGeNurbCurve3d::isRational() const {
  for (double w : m_weights)
    if (std::fabs(w - 1.0) > 1e-12) return true;
  return false;
}

double OdGeNurbCurve3d::startParam() const { return m_knots.isEmpty() ? 0.0 : m_knots[unsigned(m_degree)]; }
double OdGeNurbCurve3d::endParam() const {
  return m_knots.isEmpty() ? 0.0 : m_knots[unsigned(int(m_ctrl.size()))];
}

int OdGeNurbCurve3d::findSpan(double u) const {
  int n = int(m_ctrl.size()) - 1;
  int p = m_degree;
  if (u >= m_knots[unsigned(n + 1)]) {
    // The last non-empty span.
    int s = n;
    while (s > p && m_knots[unsigned(s)] >= m_knots[unsigned(n + 1)]) --s;
    return s;
  }
  if (u <= m_knots[unsigned(p)]) {
    int s = p;
    while (s < n && m_knots[unsigned(s + 1)] <= m_knots[unsigned(p)]) ++s;
    return s;
  }
  int lo = p, hi = n + 1;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (u < m_knots[unsigned(mid)]) hi = mid;
    else lo = mid;
  }
  return lo;
}

OdGePoint3d OdGeNurbCurve3d::evalPoint(double u) const {
  if (m_ctrl.isEmpty()) return OdGePoint3d();
  u = std::clamp(u, startParam(), endParam());
  if (!std::isfinite(u)) u = startParam();
  int span = findSpan(u);
  double N[kMaxDegree + 2];
  basisFuns(span, u, m_degree, m_knots, N);
  double x = 0, y = 0, z = 0, w = 0;
  bool rational = !m_weights.isEmpty();
  for (int j = 0; j <= m_degree; ++j) {
    unsigned idx = unsigned(span - m_degree + j);
    double wj = rational ? m_weights[idx] : 1.0;
    double f = N[j] * wj;
    x += f * m_ctrl[idx].x;
    y += f * m_ctrl[idx].y;
    z += f * m_ctrl[idx].z;
    w += f;
  }
  if (w == 0.0) return m_ctrl[unsigned(span)];
  return OdGePoint3d(x / w, y / w, z / w);
}

// Appends the start of [u0, u1] and, while the curve's middle strays more than eps from the
// chord, the points of its halves (the parameter speed of rational curves varies, so a
// uniform split alone can miss the tolerance).
void OdGeNurbCurve3d::appendRefined(double u0, const OdGePoint3d& p0, double u1, const OdGePoint3d& p1, double eps,
                                    int depth, OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  double um = (u0 + u1) / 2;
  OdGePoint3d pm = evalPoint(um);
  OdGePoint3d chordMid = p0 + (p1 - p0) * 0.5;
  if (depth < 8 && pm.distanceTo(chordMid) > eps) {
    appendRefined(u0, p0, um, pm, eps, depth + 1, points, params);
    appendRefined(um, pm, u1, p1, eps, depth + 1, points, params);
    return;
  }
  points.append(p0);
  if (params) params->append(u0);
}

void OdGeNurbCurve3d::getSamplePoints(double from, double to, double eps, OdGePoint3dArray& points,
                                      OdGeDoubleArray* params, int maxPoints) const {
  points.clear();
  if (params) params->clear();
  if (m_ctrl.isEmpty()) return;
  double s = startParam(), e = endParam();
  if (!std::isfinite(from)) from = s;
  if (!std::isfinite(to)) to = e;
  from = std::clamp(from, s, e);
  to = std::clamp(to, s, e);
  if (to < from) std::swap(from, to);
  maxPoints = std::max(maxPoints, 8);
  if (!(eps > 0) || !std::isfinite(eps)) eps = 1e-6;
  // A tolerance far below the curve's size only costs points, and points packed so densely
  // that consecutive steps are equal to within the writers' point tolerance get thinned away
  // as if the curve were straight. So the tolerance is floored relative to the control box, at
  // the chord error of the finest circle the arcs give (512 segments a turn, odGeArcSegmentCount).
  double size = 0;
  for (unsigned i = 1; i < m_ctrl.size(); ++i) size = std::max(size, m_ctrl[i].distanceTo(m_ctrl[0]));
  eps = std::max(eps, size * 1e-5);

  // Break points: the distinct knots inside the range, so each piece is polynomial.
  std::vector<double> breaks{from};
  for (double k : m_knots)
    if (k > from && k < to && k > breaks.back()) breaks.push_back(k);
  if (to > breaks.back()) breaks.push_back(to);

  for (;;) {
    points.clear();
    if (params) params->clear();
    bool overflow = false;
    for (size_t b = 0; b + 1 < breaks.size() && !overflow; ++b) {
      double a = breaks[b], c = breaks[b + 1];
      // Segments of a piece: from the second difference of three samples (a curvature bound).
      OdGePoint3d pa = evalPoint(a), pm = evalPoint((a + c) / 2), pc = evalPoint(c);
      double bend = (pa.asVector() + pc.asVector() - pm.asVector() * 2.0).length();
      // A piece whose points are not finite bends by NaN and gets the fewest segments; the
      // count is clamped while it is a real, since NaN or a huge bend has no int.
      const double wanted = std::ceil(std::sqrt(bend / (eps * 2.0)) * 2.0);
      const int fewest = std::max(2, m_degree);
      const int segs = wanted >= 256 ? 256 : (wanted > fewest ? int(wanted) : fewest);
      for (int i = 0; i < segs; ++i) {
        double u0 = a + (c - a) * i / segs, u1 = a + (c - a) * (i + 1) / segs;
        appendRefined(u0, evalPoint(u0), u1, evalPoint(u1), eps, 0, points, params);
        if (int(points.size()) > maxPoints) break;
      }
      if (int(points.size()) > maxPoints) overflow = true;
    }
    if (!overflow) break;
    eps *= 4.0;
  }
  points.append(evalPoint(to));
  if (params) params->append(to);
}

void OdGeNurbCurve3d::getSamplePoints(int numSample, OdGePoint3dArray& points) const {
  points.clear();
  if (m_ctrl.isEmpty()) return;
  numSample = std::clamp(numSample, 2, 100000);
  double s = startParam(), e = endParam();
  for (int i = 0; i < numSample; ++i) points.append(evalPoint(i == numSample - 1 ? e : s + (e - s) * i / (numSample - 1)));
}

bool OdGeNurbCurve3d::setFitData(const OdGePoint3dArray& fitIn, int degree, const OdGeVector3d& startTangent,
                                 const OdGeVector3d& endTangent) {
  // Coincident consecutive fit points give zero chord lengths and a singular system.
  OdGePoint3dArray fit;
  for (const OdGePoint3d& p : fitIn)
    if (finitePoint(p) && (fit.isEmpty() || !fit.last().isEqualTo(p, OdGeTol(1e-12)))) fit.append(p);
  m_fit = fitIn;
  int n = int(fit.size()) - 1;
  if (n < 1) {
    m_ctrl = fit;
    m_knots.clear();
    m_weights.clear();
    m_valid = false;
    if (n == 0) set(1, OdGeDoubleArray(), OdGePoint3dArray{fit[0], fit[0]});
    m_valid = false;
    return false;
  }
  bool useStart = !startTangent.isZeroLength() && std::isfinite(startTangent.length());
  bool useEnd = !endTangent.isZeroLength() && std::isfinite(endTangent.length());
  int p = std::clamp(degree, 1, 3);
  int extra = (useStart ? 1 : 0) + (useEnd ? 1 : 0);
  p = std::min(p, n + extra);
  if (p < 1) p = 1;

  // Chord-length parameters.
  std::vector<double> u(size_t(n + 1), 0.0);
  double total = 0;
  for (int k = 1; k <= n; ++k) total += fit[unsigned(k)].distanceTo(fit[unsigned(k - 1)]);
  for (int k = 1; k <= n; ++k) u[size_t(k)] = u[size_t(k - 1)] + fit[unsigned(k)].distanceTo(fit[unsigned(k - 1)]) / total;
  u[size_t(n)] = 1.0;

  int numCtrl = n + 1 + extra;
  // Knots by averaging the parameters (with end derivatives the interior knots are the
  // parameters themselves for a cubic, which the averaging over the extended list gives).
  OdGeDoubleArray U;
  for (int i = 0; i <= p; ++i) U.append(0.0);
  int interior = numCtrl - p - 1;
  if (extra == 0) {
    for (int j = 1; j <= interior; ++j) {
      double s = 0;
      for (int i = j; i < j + p; ++i) s += u[size_t(i)];
      U.append(s / p);
    }
  } else {
    // Averaging over the parameter list with the end parameters repeated for each derivative.
    std::vector<double> ext;
    if (useStart) ext.push_back(0.0);
    ext.insert(ext.end(), u.begin(), u.end());
    if (useEnd) ext.push_back(1.0);
    for (int j = 1; j <= interior; ++j) {
      double s = 0;
      for (int i = j; i < j + p; ++i) s += ext[size_t(std::min<int>(i, int(ext.size()) - 1))];
      U.append(s / p);
    }
  }
  for (int i = 0; i <= p; ++i) U.append(1.0);
  m_degree = p;
  m_knots = U;
  m_weights.clear();
  m_ctrl.clear();
  m_ctrl.resize(unsigned(numCtrl));  // placeholder for findSpan

  BandMatrix A(numCtrl, p + 2);
  bool fits = true;
  std::vector<OdGeVector3d> rhs(static_cast<size_t>(numCtrl));
  int row = 0;
  auto addInterp = [&](double uk, const OdGePoint3d& q) {
    int span = findSpan(uk);
    double N[kMaxDegree + 2];
    basisFuns(span, uk, p, U, N);
    for (int j = 0; j <= p; ++j) fits = A.set(row, span - p + j, N[j]) && fits;
    rhs[size_t(row)] = q.asVector();
    ++row;
  };
  addInterp(0.0, fit[0]);
  if (useStart) {
    // C'(0) = p / U[p+1] (P1 - P0); the tangent is scaled to the total chord length.
    double f = p / U[unsigned(p + 1)];
    fits = A.set(row, 0, -f) && A.set(row, 1, f) && fits;
    rhs[size_t(row)] = startTangent.normal() * total;
    ++row;
  }
  for (int k = 1; k < n; ++k) addInterp(u[size_t(k)], fit[unsigned(k)]);
  if (useEnd) {
    double f = p / (1.0 - U[unsigned(numCtrl - 1)]);
    fits = A.set(row, numCtrl - 2, -f) && A.set(row, numCtrl - 1, f) && fits;
    rhs[size_t(row)] = endTangent.normal() * total;
    ++row;
  }
  addInterp(1.0, fit[unsigned(n)]);

  bool ok = fits && solveBanded(A, rhs);
  m_ctrl.clear();
  if (!ok) {
    // Degenerate input: the fit points themselves as a polyline-like curve of degree 1.
    set(1, OdGeDoubleArray(), fit);
    m_fit = fitIn;
    m_valid = false;
    return false;
  }
  for (const OdGeVector3d& v : rhs) m_ctrl.append(OdGePoint3d(v.x, v.y, v.z));
  m_valid = true;
  m_periodic = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
void OdGeNurbCurve2d::set(int degree, const OdGeDoubleArray& knots, const OdGePoint2dArray& controlPoints,
                          const OdGeDoubleArray& weights, bool isPeriodic) {
  OdGePoint3dArray pts;
  for (const OdGePoint2d& p : controlPoints) pts.append(OdGePoint3d(p.x, p.y, 0));
  m_curve.set(degree, knots, pts, weights, isPeriodic);
}

bool OdGeNurbCurve2d::setFitData(const OdGePoint2dArray& fitPoints, int degree, const OdGeVector2d& startTangent,
                                 const OdGeVector2d& endTangent) {
  OdGePoint3dArray pts;
  for (const OdGePoint2d& p : fitPoints) pts.append(OdGePoint3d(p.x, p.y, 0));
  return m_curve.setFitData(pts, degree, OdGeVector3d(startTangent.x, startTangent.y, 0),
                            OdGeVector3d(endTangent.x, endTangent.y, 0));
}

void OdGeNurbCurve2d::getSamplePoints(double from, double to, double eps, OdGePoint2dArray& points,
                                      OdGeDoubleArray* params) const {
  OdGePoint3dArray pts;
  m_curve.getSamplePoints(from, to, eps, pts, params);
  points.clear();
  for (const OdGePoint3d& p : pts) points.append(p.convert2d());
}
