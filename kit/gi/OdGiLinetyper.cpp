/*
 * Cuts curves into the dashes of a pattern and sends the pieces to the next stage. While the
 * pattern is empty, the curve callbacks forward their arguments as they came. Otherwise the base
 * simplifier takes the curve, and points that arrive at polylineOut(), polylineProc() or, for
 * unfilled outlines, polygonOut() go through dash(). setPattern() chooses between these paths and
 * keeps m_elements either empty or index for index with m_dashes, which drawElement() relies on.
 */
#include "OdGiLinetyper.h"

#include <cmath>

#include "OdLinetypeElement.h"

void OdGiLinetyper::setPattern(std::vector<double> dashes, std::vector<OdGiLinetypeElement> elements) {
  // Padding or cutting the list to the dash count keeps one index valid for both; added entries
  // have present false.
  elements.resize(dashes.size());
  bool any = false;
  for (const OdGiLinetypeElement& e : elements) any |= e.present;
  // This call clears m_elements and may empty the dashes, so the elements are stored only after
  // it, and only if a pattern remains.
  setPattern(std::move(dashes));
  if (any && !m_dashes.empty()) m_elements = std::move(elements);
}

void OdGiLinetyper::drawElement(std::size_t dashIndex, const OdGePoint3d& at, const OdGeVector3d& tangent, double s) {
  if (dashIndex >= m_elements.size() || !m_elements[dashIndex].present) return;
  const OdGiLinetypeElement& e = m_elements[dashIndex];
  OdLinetypeElementInput in;
  in.point = at;
  in.tangent = tangent;
  in.linetypeScale = e.linetypeScale * s;
  in.flags = e.flags;
  in.scale = e.scale;
  in.rotation = e.rotation;
  in.offsetX = e.offsetX;
  in.offsetY = e.offsetY;
  in.styleHeight = e.style.textSize();
  in.styleWidthFactor = e.style.xScale();
  OdLinetypeElementPlacement p = odPlaceLinetypeElement(in);
  if (!p.valid) return;
  if (e.flags & kLinetypeElementText) {
    if (!e.text.empty())
      m_next->textProc(p.position, p.direction, p.upVector, e.text.c_str(), std::int32_t(e.text.size()), false,
                       &e.style, nullptr);
  } else if (e.flags & kLinetypeElementShape) {
    m_next->shapeProc(p.position, p.direction, p.upVector, e.shapeNumber, &e.style, nullptr);
  }
}

void OdGiLinetyper::setPattern(std::vector<double> dashes) {
  m_elements.clear();
  m_patternLength = 0;
  for (double d : dashes) m_patternLength += std::isfinite(d) ? std::fabs(d) : 0.0;
  // A pattern without length, or without any gap, draws as continuous.
  bool hasGap = false;
  for (double d : dashes) hasGap |= d < 0;
  // The pattern 0.5, -0.25, 0, -0.25 has length 1 and a gap, so it stays; 0.5 alone has no gap and
  // is emptied, which makes isContinuous() true.
  if (!(m_patternLength > 1e-12) || !hasGap) dashes.clear();
  m_dashes = std::move(dashes);
}

double OdGiLinetyper::scale() const {
  double s = m_scale ? m_scale() : 1.0;
  // A NaN fails the comparison too, so the result is a positive finite factor whatever the source
  // returns.
  return s > 0 && std::isfinite(s) ? s : 1.0;
}

void OdGiLinetyper::dash(std::int32_t n, const OdGePoint3d* v) {
  if (!m_next || n <= 0 || !v) return;
  double total = 0;
  for (std::int32_t i = 1; i < n; ++i) total += v[i].distanceTo(v[i - 1]);
  double s = scale();
  double period = m_patternLength * s;
  // The limit is tested against pattern repeats: a curve of length 200000 with period 1 exceeds
  // 100000 and goes on whole, as does a curve without length.
  if (n == 1 || !(total > 0) || !(period > 0) || total / period > kMaxDashesPerCurve) {
    m_next->polylineProc(n, v, nullptr, nullptr, -1);
    return;
  }
  std::vector<OdGePoint3d> run;
  size_t dashIndex = 0;
  // With dashes 0.5, -0.25, scale 2 and a line of length 2, 0 to 1 is drawn, 1 to 1.5 skipped and
  // 1.5 to 2 drawn by the final flush. The pattern runs on across vertices.
  double left = std::fabs(m_dashes[0]) * s;  // what remains of the current dash or gap
  auto on = [&]() { return m_dashes[dashIndex] >= 0; };
  auto flush = [&]() {
    if (run.size() >= 2) m_next->polylineProc(std::int32_t(run.size()), run.data(), nullptr, nullptr, -1);
    run.clear();
  };
  // Where the next dash begins, its element is drawn (at the curve's point and direction there).
  bool elementDue = !m_elements.empty();
  auto next = [&]() {
    dashIndex = (dashIndex + 1) % m_dashes.size();
    left = std::fabs(m_dashes[dashIndex]) * s;
    elementDue = !m_elements.empty();
  };
  for (std::int32_t i = 1; i < n; ++i) {
    OdGePoint3d a = v[i - 1];
    const OdGePoint3d& b = v[i];
    double seg = a.distanceTo(b);
    if (elementDue && seg > 0) {
      drawElement(dashIndex, a, b - a, s);
      elementDue = false;
    }
    while (seg > 0) {
      if (left <= 0) {
        // A dot: a dash of no length.
        if (on()) {
          flush();
          OdGePoint3d dot[2] = {a, a};
          m_next->polylineProc(2, dot, nullptr, nullptr, -1);
        }
        next();
        drawElement(dashIndex, a, b - a, s);
        elementDue = false;
        continue;
      }
      double step = std::min(left, seg);
      OdGePoint3d p = a + (b - a) * (step / seg);
      if (on()) {
        // Only a new run needs its start point; a dash that bends round a vertex already holds it,
        // so the corner stays in the piece.
        if (run.empty()) run.push_back(a);
        run.push_back(p);
      }
      left -= step;
      seg -= step;
      a = p;
      // The tolerance keeps a rounding remainder from becoming a tiny extra dash.
      if (left <= 1e-12 * period) {
        if (on()) flush();
        next();
        // At the segment's end no direction is left, so elementDue stays set and the element takes
        // its direction from the next segment that has a length.
        if (seg > 0) {
          drawElement(dashIndex, a, b - a, s);
          elementDue = false;
        }
      }
    }
  }
  flush();
}

void OdGiLinetyper::polylineOut(std::int32_t n, const OdGePoint3d* v) { dash(n, v); }

void OdGiLinetyper::polygonOut(std::int32_t n, const OdGePoint3d* v) {
  if (!m_next) return;
  if (fillClosedCurves() || n < 2) {
    m_next->polygonProc(n, v, nullptr, nullptr);
    return;
  }
  // An unfilled closed outline: its ring is dashed.
  std::vector<OdGePoint3d> ring(v, v + n);
  // Four corners of a square become five points, so the closing edge is dashed too; a ring already
  // closed is not given a second end point.
  if (!ring.front().isEqualTo(ring.back())) ring.push_back(ring.front());
  dash(std::int32_t(ring.size()), ring.data());
}

void OdGiLinetyper::plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) {
  if (!m_next) return;
  if (isContinuous()) { m_next->plineProc(p, x, f, n); return; }
  // The qualified name runs the base version; a plain call would come back to this override.
  OdGiGeometrySimplifier::plineProc(p, x, f, n);
}

void OdGiLinetyper::polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                                 OdGsMarker m) {
  if (!m_next) return;
  if (isContinuous()) { m_next->polylineProc(n, v, nrm, e, m); return; }
  dash(n, v);
}

void OdGiLinetyper::circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) {
  // Null is tested first because the continuous branch calls through m_next.
  if (!m_next) return;
  if (isContinuous()) { m_next->circleProc(c, r, n, e); return; }
  OdGiGeometrySimplifier::circleProc(c, r, n, e);
}

void OdGiLinetyper::circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) {
  if (!m_next) return;
  if (isContinuous()) { m_next->circleProc(a, b, c, e); return; }
  OdGiGeometrySimplifier::circleProc(a, b, c, e);
}

void OdGiLinetyper::circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                                OdGiArcType t, const OdGeVector3d* e) {
  if (!m_next) return;
  if (isContinuous()) { m_next->circArcProc(c, r, n, s, sw, t, e); return; }
  OdGiGeometrySimplifier::circArcProc(c, r, n, s, sw, t, e);
}

void OdGiLinetyper::circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                                const OdGeVector3d* e) {
  if (!m_next) return;
  if (isContinuous()) { m_next->circArcProc(a, b, c, t, e); return; }
  OdGiGeometrySimplifier::circArcProc(a, b, c, t, e);
}

void OdGiLinetyper::ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) {
  if (!m_next) return;
  if (isContinuous()) { m_next->ellipArcProc(a, o, t, e); return; }
  OdGiGeometrySimplifier::ellipArcProc(a, o, t, e);
}

void OdGiLinetyper::nurbsProc(const OdGeNurbCurve3d& c) {
  if (!m_next) return;
  if (isContinuous()) { m_next->nurbsProc(c); return; }
  OdGiGeometrySimplifier::nurbsProc(c);
}
