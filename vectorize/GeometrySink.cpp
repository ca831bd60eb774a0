/*
 * Turns the geometry calls of the kit's conveyor into drawing calls on g_CurrentTranslator, using
 * the pen held in globals such as g_LineWidth and g_LineTypeName. Each proc here first sets
 * g_PathClosed, then either draws a circle, arc or ellipse natively, leaves the geometry to the
 * simplifier, or passes points through output() to OdGiDumperImpl::Output. That method first
 * serves the one-shot switches set for a drawable, then tries circle recognition, and last thins
 * the points into a dot, line or polyline. Because path, fill, pen and switches are shared
 * globals, they must be set before the geometry arrives, and some are changed while it is drawn.
 */
#include "GeometrySink.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FormatCodes.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeTol.h"
#include "OdGiScratch.h"
#include "ParseCommandLine.h"
#include "PenSetters.h"
#include "SpaceExtents.h"
#include "ViewState.h"
#include "TRANS_BASE2.h"

// Output clears g_ProbeCapture, g_DropNextFrame, g_OleImageFile and g_CircleEntity once they have
// been used. g_InnerLoopFill is only read there, so it stays in force for further lists until its
// setter clears it.
unsigned char g_ProbeCapture = 0;
OdGeExtents3d g_ProbeExtents;
unsigned char g_DropNextFrame = 0;
std::string g_OleImageFile;
uint64_t g_OleImageWidth = 0;
uint64_t g_OleImageHeight = 0;
unsigned char g_CircleEntity = 0;
double g_CircleEntityRadius = 0.0;
unsigned char g_InnerLoopFill = 0;

namespace {
// Two pi to six decimals; it is only compared with tolerances of 0.01 and 0.1 radians, so the
// missing digits do not matter.
constexpr double kFullTurn = 6.283185;
constexpr double kRadToDeg = 57.29578;
// Largest difference per axis, in output coordinates, at which two points or two steps count as
// equal.
constexpr double kPointTolerance = 0.0001;
}  // namespace

// A normal along -Z passes as well, so callers for which the turning direction matters must look
// at the sign of normal.z themselves.
bool isInOutputPlane(const OdGeVector3d& normal) { return normal.isParallelTo(OdGeVector3d::kZAxis); }

// ---------------------------------------------------------------------------------------------
// Circle through three points

Circle::Circle(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3) {
  // The slope formula in Compute fails on some vertical or horizontal chords, so each order of the
  // points is tried until one avoids them. If none does, the radius keeps its initial -1.
  const OdGePoint2d* orders[6][3] = {{&p1, &p2, &p3}, {&p1, &p3, &p2}, {&p2, &p1, &p3},
                                     {&p2, &p3, &p1}, {&p3, &p2, &p1}, {&p3, &p1, &p2}};
  for (auto& o : orders) {
    if (IsUnsuitableOrder(*o[0], *o[1], *o[2])) continue;
    Compute(*o[0], *o[1], *o[2]);
    return;
  }
}

// A vertical first chord followed by a horizontal second one is accepted, because Compute handles
// that right angle separately. Otherwise a chord that is nearly vertical or horizontal rules the
// order out, as its slope would be infinite or zero.
bool Circle::IsUnsuitableOrder(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c) {
  const double dxa = b.x - a.x, dya = b.y - a.y, dxb = c.x - b.x, dyb = c.y - b.y;
  if (std::fabs(dxa) <= 1e-9 && std::fabs(dyb) <= 1e-9) return false;
  return std::fabs(dya) <= 1e-7 || std::fabs(dyb) <= 1e-7 || std::fabs(dxa) <= 1e-9 || std::fabs(dxb) <= 1e-9;
}

void Circle::Compute(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c) {
  const double dxa = b.x - a.x, dya = b.y - a.y, dxb = c.x - b.x, dyb = c.y - b.y;
  // With a right angle at b, the side from a to c is a diameter and its midpoint is the centre.
  // For (0,0), (0,2), (4,2) this gives centre (2,1) and radius about 2.236. Three equal points
  // also come here and give radius 0.
  if (std::fabs(dxa) <= 1e-9 && std::fabs(dyb) <= 1e-9) {
    m_cx = 0.5 * (b.x + c.x);
    m_cy = (a.y + b.y) / 2;
  } else {
    // The suitability test keeps both slopes finite and non-zero.
    const double ma = dya / dxa, mb = dyb / dxb;
    // Equal slopes mean collinear points: the radius stays -1, which callers must test before
    // using the centre.
    if (std::fabs(ma - mb) <= 1e-9) return;
    // Intersects the perpendicular bisectors of the two chords. For (0,0), (1,1), (2,0) the slopes
    // are 1 and -1, so m_cx = (-1 - 3) / -4 = 1, m_cy = -(1 - 0.5) / 1 + 0.5 = 0 and the radius is
    // 1.
    m_cx = (ma * mb * (a.y - c.y) + mb * (a.x + b.x) - ma * (b.x + c.x)) / (2 * (mb - ma));
    m_cy = -(m_cx - (a.x + b.x) / 2) / ma + (a.y + b.y) / 2;
  }
  m_radius = std::hypot(m_cx - a.x, m_cy - a.y);
}

// ---------------------------------------------------------------------------------------------
// Point-list output

void OdGiDumperImpl::Output(int32_t n, const OdGePoint3d* pts) {
  if (n <= 0 || !pts) return;
  TRANS_BASE2* t = g_CurrentTranslator;

  // Tested before everything else, so a probe list changes neither the pen nor the other switches
  // and needs no translator. Only the first two points count, which suits the two ends of a box
  // diagonal.
  if (g_ProbeCapture) {
    const OdGePoint3d& second = n > 1 ? pts[1] : pts[0];
    g_ProbeExtents = OdGeExtents3d(pts[0], second);
    g_ProbeCapture = 0;
    return;
  }
  // Strokes of a text are drawn with a continuous line type, and with zero width unless
  // gLineWeightText is set. The globals themselves are overwritten, so later geometry sees these
  // values until the pen is set again.
  if (g_DrawingText) {
    g_LineTypeName = L"CONTINUOUS";
    g_LineTypeScale = 1.0;
    g_LineTypeContinuous = 1;
    if (!gLineWeightText) g_LineWidth = 0.0;
    g_LineWidthFixed = 0;
  }
  // Lists of another length pass by and leave the switch set. If a picture is waiting too, this
  // list is dropped and the picture takes the next list of five points.
  if (n == 5 && g_DropNextFrame) {
    g_DropNextFrame = 0;
    return;
  }
  // The five points are the closed outline of the frame, and only their bounding box places the
  // picture. Clearing the file name afterwards keeps the next five-point outline from becoming a
  // picture as well.
  if (n == 5 && !g_OleImageFile.empty()) {
    OdGeExtents3d box;
    for (int i = 0; i < 5; ++i) box.addPoint(pts[i]);
    if (t)
      t->DrawImage(g_OleImageFile, g_OleImageWidth, g_OleImageHeight, std::vector<PointXY>(), 1,
                   PointXY{box.minPoint().x, box.minPoint().y}, PointXY{box.maxPoint().x, box.maxPoint().y}, 0.0);
    g_OleImageFile.clear();
    return;
  }

  // Tries to win back a native circle from its tessellated outline: the box must be square within
  // 0.01, and a circle through three of the points must fit inside it. When a test fails, the list
  // goes on to the ordinary thinning.
  if (n > 20 && g_CircleEntity) {
    OdGeExtents3d box;
    for (int i = 0; i < n; ++i) box.addPoint(pts[i]);
    const double h = box.maxPoint().y - box.minPoint().y, w = box.maxPoint().x - box.minPoint().x;
    if (std::fabs(h - w) < 0.01) {
      // Samples a third of the list apart, for example indices 0, 8 and 16 for n = 24. The last
      // point is avoided because in a closed outline it repeats the first and would leave only two
      // distinct points.
      const int i1 = n / 3, i2 = 2 * n / 3;
      const OdGePoint2d s0(pts[0].x, pts[0].y), s1(pts[i1].x, pts[i1].y), s2(pts[i2].x, pts[i2].y);
      if ((std::fabs(s0.x - s1.x) > 0.01 || std::fabs(s2.x - s1.x) > 0.01) &&
          (std::fabs(s0.y - s1.y) > 0.01 || std::fabs(s2.y - s1.y) > 0.01)) {
        Circle c(s0, s1, s2);
        const double r = c.GetRadius();
        // Rejects the -1 of collinear samples, the 0 of coincident ones, and a circle too large
        // for the box of the points.
        if (r > 0 && r <= h / 2) {
          // Ratio of the output radius to the entity's own radius, which is the scale from drawing
          // units to output. A zero entity radius gives 1 and avoids the division.
          const double scale = g_CircleEntityRadius != 0 ? r / g_CircleEntityRadius : 1.0;
          double w0 = g_LineWidth;
          if (t && t->GetOutputFormat() == kFormatViewerSvg) w0 = 0.75 * w0;
          const PointXY centre{c.GetCenter().x, c.GetCenter().y};
          // A pen at least as wide as the radius would cover the centre, so the circle is drawn as
          // a filled disc of radius r without an outline.
          if (w0 >= r || g_FillOn) {
            g_LineWidth = 0.0;
            if (t) t->DrawCircle(1, OdString(L"CONTINUOUS"), 1, 1, centre, r, 1.0, 0.0);
          } else {
            // The radius is reduced by half the pen width so that the outer edge of the stroke
            // lies on r: with r = 10 and a width of 2, the circle is drawn at 9 and its ink
            // reaches 10. Widths above 50 are first doubled and scaled to output.
            double w1 = w0;
            if (w0 > 50) w1 = std::fabs(2 * w0 * scale);
            if (t)
              t->DrawCircle(0, g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed, centre,
                            r - std::fabs(w1 / 2), g_LineTypeScale, w1);
          }
          g_CircleEntity = 0;
          return;
        }
      }
    }
  }
  // Short lists and failed tests clear the switch too, so only the first list that gets this far
  // is examined.
  g_CircleEntity = 0;

  // Thinning: repeats, straight horizontal or vertical runs and equal steps collapse.
  OdGiScratchLease<std::vector<PointXY>> lease(odGiScratchPool<std::vector<PointXY>>());
  std::vector<PointXY>& L = lease.list;
  // Room for all n points plus the closing point that may be appended below.
  L.reserve(size_t(n) + 1);
  L.push_back(PointXY{pts[0].x, pts[0].y});
  bool prevSx = false, prevSy = false;
  double prevDx = 0.0, prevDy = 0.0;
  // A point that continues the run replaces the one before it: (0,0), (1,0), (2,0), (3,0), (3,5)
  // becomes (0,0), (3,0), (3,5). A repeated point is not stored at all. The size test protects the
  // first point from being removed.
  for (int i = 1; i <= n - 2; ++i) {
    const OdGePoint3d& prev = pts[i - 1];
    const OdGePoint3d& cur = pts[i];
    const double dx = cur.x - prev.x, dy = cur.y - prev.y;
    bool sx = false, sy = false;
    if (std::fabs(dx) > kPointTolerance || std::fabs(dy) > kPointTolerance) {
      sx = std::fabs(dx) <= kPointTolerance;
      sy = std::fabs(dy) <= kPointTolerance;
      if ((sy && prevSy) || (sx && prevSx)) {
        if (L.size() > 1) L.pop_back();
      } else if (i > 1 && std::fabs(dx - prevDx) < kPointTolerance && std::fabs(dy - prevDy) < kPointTolerance) {
        if (L.size() > 1) L.pop_back();
      }
      L.push_back(PointXY{cur.x, cur.y});
    }
    prevSx = sx;
    prevSy = sy;
    prevDx = dx;
    prevDy = dy;
  }
  // The last point is added without a test, so the end of the path is always kept. A list of one
  // point therefore becomes two equal entries, which are drawn as a dot below.
  L.push_back(PointXY{pts[n - 1].x, pts[n - 1].y});
  // Counted before the closing point is appended, so the tests on k below refer to the thinned
  // path alone.
  const size_t k = L.size();
  if (!t) return;

  if (k == 2) {
    if (std::fabs(L[1].x - L[0].x) < kPointTolerance && std::fabs(L[1].y - L[0].y) < kPointTolerance) {
      t->DrawPoint(L[0].x, L[0].y);
      return;
    }
    // Only a line without the fixed-width flag is drawn here; a two-point path with the flag goes
    // on to DrawPolyline.
    if (g_LineWidthFixed == 0) {
      t->DrawLine(g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed, L[0], L[1], g_LineTypeScale,
                  g_LineWidth);
      return;
    }
  }
  if (g_PathClosed) L.push_back(PointXY{pts[0].x, pts[0].y});

  // -1 marks that no colour was exchanged, so nothing is restored after drawing.
  int saved = -1;
  if ((g_DrawingText && k == 4) || g_InnerLoopFill) {
    g_ContrastFill = 0;
    double a = 0, b = 0;
    // Compares the first and fourth points. In a rectangle parallel to the axes they share an x or
    // a y, as in (0,0), (4,0), (4,2), (0,2) where a = 0, so such a shape keeps its colour. With
    // fewer than four points both values stay 0, with the same result.
    if (n >= 4) {
      a = std::fabs(pts[3].x - pts[0].x);
      b = std::fabs(pts[3].y - pts[0].y);
    }
    if (a > 0 && b > 0 && g_FillOn && g_PathClosed) {
      g_ContrastFill = 1;
      // The colour in force before the contrast colour is the one to come back to.
      saved = t->GetCurrentColor();
      // White on a background of 0 and black on any other.
      if (t->GetBackground() == 0) t->SetTrueColor(255, 255, 255);
      else t->SetTrueColor(0, 0, 0);
    } else {
      g_ContrastFill = g_InnerLoopFill;
    }
  }
  // The fill needs both flags: an open path is only stroked even while g_FillOn is set.
  t->DrawPolyline(L, (g_FillOn && g_PathClosed) ? 1 : 0, g_PolylineContourType, g_LineTypeName,
                  g_LineTypeContinuous, g_LineTypeScale, g_LineWidth, g_LineWidthFixed);
  if (saved != -1) {
    // The colour comes back as it was, not exchanged for the contrast colour.
    const unsigned char contrast = g_ContrastFill;
    g_ContrastFill = 0;
    t->SetColor(saved);
    g_ContrastFill = contrast;
  }
  // A wipeout's mask is its filled area: the frame drawn after it is in the wipeout's own colour.
  if (g_FillOn && g_PathClosed && g_ObjectDxfName == "WIPEOUT") g_ContrastFill = 0;
}

// ---------------------------------------------------------------------------------------------
// The sink

OdGiConveyorGeometryDumperHolder OdGiConveyorGeometryDumper::CreateDumper(OdGiDumper* dumper) {
  auto holder = std::make_shared<OdGiConveyorGeometryDumper>();
  holder->m_dumper = dumper;
  return holder;
}

// Without a dumper object the lists are dropped, while native circles, arcs and ellipses still
// reach the translator.
void OdGiConveyorGeometryDumper::output(std::int32_t n, const OdGePoint3d* points) {
  if (m_dumper) m_dumper->Output(n, points);
}

void OdGiConveyorGeometryDumper::plineProc(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, unsigned fromIndex,
                                           unsigned numSegs) {
  g_PathClosed = 0;
  OdGiGeometrySimplifier::plineProc(lwBuf, xfm, fromIndex, numSegs);
}

void OdGiConveyorGeometryDumper::polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal,
                                              const OdGeVector3d* extrusion, OdGsMarker marker) {
  // A polyline that ends where it starts counts as closed and is therefore filled while g_FillOn
  // is set.
  g_PathClosed = (n > 1 && v && v[0].isEqualTo(v[n - 1])) ? 1 : 0;
  if (!normal || isInOutputPlane(*normal)) output(n, v);
  else OdGiGeometrySimplifier::polylineProc(n, v, normal, extrusion, marker);
}

void OdGiConveyorGeometryDumper::polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal,
                                             const OdGeVector3d* extrusion) {
  g_PathClosed = 1;
  if (!normal || isInOutputPlane(*normal)) output(n, v);
  else OdGiGeometrySimplifier::polygonProc(n, v, normal, extrusion);
}

void OdGiConveyorGeometryDumper::xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  g_PathClosed = 0;
  infiniteLine(a, b, false);
}

void OdGiConveyorGeometryDumper::rayProc(const OdGePoint3d& a, const OdGePoint3d& b) {
  g_PathClosed = 0;
  infiniteLine(a, b, true);
}

// A line without ends is drawn to the page's edges, and the page is what the drawing's other
// entities cover (as in the kit's own extents, the line itself does not count). The kit's view
// is not the page (it is fitted to what the kit measured, which leaves out block references
// and more), so cutting the line to that view gave a short piece or nothing: the translator
// keeps its base and direction and cuts it once the page is known.
void OdGiConveyorGeometryDumper::infiniteLine(const OdGePoint3d& a, const OdGePoint3d& b, bool ray) {
  TRANS_BASE2* t = g_CurrentTranslator;
  const OdGeVector3d d = b - a;
  const double length = std::hypot(d.x, d.y);
  // The length is measured in the XY plane, so a line along Z has length 0 and goes to the
  // simplifier. Writing the test as !(length > 0) catches NaN as well.
  if (!t || !(length > 0) || !std::isfinite(length) || !std::isfinite(a.x) || !std::isfinite(a.y)) {
    if (ray) OdGiGeometrySimplifier::rayProc(a, b);
    else OdGiGeometrySimplifier::xlineProc(a, b);
    return;
  }
  const PointXY base{a.x, a.y}, direction{d.x / length, d.y / length};
  // Long enough for every drop rule of a line; the page's edges set its ends later.
  const OdGeExtents3d& frame = infiniteLineFrame();
  // At least 1000, or the diagonal of the frame if that is longer. With no valid frame, a = (0,0)
  // and b = (3,4) give the direction (0.6, 0.8) and a second point at (600, 800).
  double reach = 1000.0;
  if (frame.isValidExtents()) {
    const double w = frame.maxPoint().x - frame.minPoint().x, h = frame.maxPoint().y - frame.minPoint().y;
    if (std::isfinite(w) && std::isfinite(h)) reach = std::max(reach, std::hypot(w, h));
  }
  const OdGePoint3d pts[2] = {a, OdGePoint3d(a.x + direction.x * reach, a.y + direction.y * reach, a.z)};
  // The destructor calls EndInfiniteLine on every way out, including an exception, so that later
  // lines are not taken as part of this one.
  struct Scope {
    TRANS_BASE2* t;
    ~Scope() { t->EndInfiniteLine(); }
  } scope{t};
  t->BeginInfiniteLine(base, direction, ray);
  output(2, pts);
}

void OdGiConveyorGeometryDumper::meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e,
                                          const OdGiFaceData* f, const OdGiVertexData* vd) {
  g_PathClosed = 0;
  OdGiGeometrySimplifier::meshProc(r, c, v, e, f, vd);
}

void OdGiConveyorGeometryDumper::shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs,
                                           const std::int32_t* fl, const OdGiEdgeData* e, const OdGiFaceData* f,
                                           const OdGiVertexData* vd) {
  // Output fills only when both flags are set, so they are switched on before the simplifier
  // breaks the shell into faces.
  g_PathClosed = 1;
  g_FillOn = 1;
  OdGiGeometrySimplifier::shellProc(nv, v, fs, fl, e, f, vd);
}

void OdGiConveyorGeometryDumper::circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& normal,
                                            const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  if (!isInOutputPlane(normal)) {
    OdGiGeometrySimplifier::circleProc(c, r, normal, extrusion);
    return;
  }
  if (g_CurrentTranslator)
    g_CurrentTranslator->DrawCircle(g_ForceFill, g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed,
                                    PointXY{c.x, c.y}, r, g_LineTypeScale, g_LineWidth);
  // A native circle bypasses the point list, so opposite corners of its box are reported
  // separately: centre (5,5) and radius 2 give (3,3) and (7,7).
  AddGeometryPoint(OdGePoint3d(c.x - r, c.y - r, c.z));
  AddGeometryPoint(OdGePoint3d(c.x + r, c.y + r, c.z));
  // The forced fill serves one circle only; left set, it would also fill the next one.
  g_ForceFill = 0;
}

void OdGiConveyorGeometryDumper::circleProc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                            const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  OdGeCircArc3d arc(p1, p2, p3);
  if (!arc.isValid()) {
    OdGiGeometrySimplifier::circleProc(p1, p2, p3, extrusion);
    return;
  }
  circleProc(arc.center(), arc.radius(), arc.normal(), extrusion);
}

void OdGiConveyorGeometryDumper::circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& normal,
                                             const OdGeVector3d& startVector, double sweep, OdGiArcType arcType,
                                             const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  if (!isInOutputPlane(normal)) {
    OdGiGeometrySimplifier::circArcProc(c, r, normal, startVector, sweep, arcType, extrusion);
    return;
  }
  double a = std::atan2(startVector.y, startVector.x);
  if (a < 0) a += 2 * M_PI;
  double start, end;
  // The translator gets the angles counter-clockwise. Around a normal along -Z the sweep runs
  // clockwise seen from above, so the ends are exchanged: a = 90 and a sweep of 90 degrees give 0
  // to 90. The start may be negative and the end may pass 360.
  if (normal.z > 0) {
    start = a;
    end = a + sweep;
  } else {
    start = a - sweep;
    end = a;
  }
  // The box of the whole circle is reported, even for a short arc.
  AddGeometryPoint(OdGePoint3d(c.x - r, c.y - r, c.z));
  AddGeometryPoint(OdGePoint3d(c.x + r, c.y + r, c.z));
  if (!g_CurrentTranslator) return;
  // A sweep within 0.01 radians of a full turn, about 0.6 degrees, is drawn as a circle, so that
  // start and end do not have to meet exactly.
  if (std::fabs(sweep - kFullTurn) < 0.01) {
    g_CurrentTranslator->DrawCircle(0, g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed,
                                    PointXY{c.x, c.y}, r, g_LineTypeScale, g_LineWidth);
  } else {
    g_CurrentTranslator->DrawArc(g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed, PointXY{c.x, c.y},
                                 r, start * kRadToDeg, end * kRadToDeg, g_LineTypeScale, g_LineWidth);
  }
}

void OdGiConveyorGeometryDumper::circArcProc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                                             OdGiArcType arcType, const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  OdGeCircArc3d arc(p1, p2, p3);
  if (!arc.isValid()) {
    OdGiGeometrySimplifier::circArcProc(p1, p2, p3, arcType, extrusion);
    return;
  }
  // Any point off the plane z = 0 takes this road, even if the arc is parallel to it; the result
  // is an open polyline through output().
  if (p1.z != 0.0 || p2.z != 0.0 || p3.z != 0.0) {
    // Tessellated here: the simplifier's own three-point road would come back as a native arc.
    OdGePoint3dArray pts;
    tessellateArc(arc.center(), arc.radius(), arc.normal(), p1 - arc.center(), arc.sweep(), pts);
    if (!pts.isEmpty()) polylineOut(std::int32_t(pts.size()), pts.asArrayPtr());
    return;
  }
  const OdGeVector3d startVector = p1 - arc.center();
  AddGeometryPoint(p1);
  AddGeometryPoint(p2);
  AddGeometryPoint(p3);
  circArcProc(arc.center(), arc.radius(), arc.normal(), startVector, arc.sweep(), arcType, extrusion);
}

void OdGiConveyorGeometryDumper::ellipArcProc(const OdGeEllipArc3d& e, const OdGePoint3d* endPointOverrides,
                                              OdGiArcType arcType, const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  const double s = e.startAng(), en = e.endAng();
  // Native output is kept for full ellipses in the output plane, with both ends within 0.1 radians
  // of 0 and a full turn. Elliptical arcs and tilted ellipses are left to the simplifier.
  if (!isInOutputPlane(e.normal()) || !(std::fabs(s) < 0.1 && std::fabs(en - kFullTurn) < 0.1)) {
    OdGiGeometrySimplifier::ellipArcProc(e, endPointOverrides, arcType, extrusion);
    return;
  }
  // Angle of the major axis against X in radians; unlike DrawArc above, DrawEllipse also receives
  // its start and end in radians.
  const double rotation = std::atan2(e.majorAxis().y, e.majorAxis().x);
  const OdGePoint3d c = e.center();
  const double R = e.majorRadius();
  if (g_CurrentTranslator)
    g_CurrentTranslator->DrawEllipse(g_LineTypeName, g_LineTypeContinuous, g_LineWidthFixed,
                                     PointXY{c.x, c.y}, R, e.minorRadius(), s, en, rotation, g_LineTypeScale,
                                     g_LineWidth);
  // A square of the major radius encloses the ellipse at any rotation, though it is larger than
  // the exact box.
  AddGeometryPoint(OdGePoint3d(c.x - R, c.y - R, 0));
  AddGeometryPoint(OdGePoint3d(c.x + R, c.y + R, 0));
  g_ForceFill = 0;
}

void OdGiConveyorGeometryDumper::nurbsProc(const OdGeNurbCurve3d& c) {
  g_PathClosed = 0;
  OdGiGeometrySimplifier::nurbsProc(c);
}

void OdGiConveyorGeometryDumper::shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction,
                                           const OdGeVector3d& upVector, int shapeNumber,
                                           const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion) {
  g_PathClosed = 0;
  if (m_dumper) {
    m_dumper->outputTrace("Start shapeProc");
    m_dumper->outputTrace("End shapeProc");
  }
  OdGiGeometrySimplifier::shapeProc(position, direction, upVector, shapeNumber, textStyle, extrusion);
}

// Nothing is drawn for a metafile; the call only marks the path as open.
void OdGiConveyorGeometryDumper::metafileProc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                              const OdGiMetafile*, bool, bool) {
  g_PathClosed = 0;
}

void OdGiConveyorGeometryDumper::polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* colors,
                                               const OdCmTransparency* tr, const OdGeVector3d* normals,
                                               const OdGeVector3d* extrusions, const OdGsMarker* markers,
                                               std::int32_t pointSize) {
  g_PathClosed = 0;
  OdGiGeometrySimplifier::polypointProc(n, v, colors, tr, normals, extrusions, markers, pointSize);
}

// Rows of dots produce no output either.
void OdGiConveyorGeometryDumper::rowOfDotsProc(std::int32_t, const OdGePoint3d&, const OdGeVector3d&) {
  g_PathClosed = 0;
}

void OdGiConveyorGeometryDumper::edgeProc(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform) {
  g_PathClosed = 0;
  OdGiGeometrySimplifier::edgeProc(edges, xform);
}

void OdGiConveyorGeometryDumper::polylineOut(std::int32_t n, const OdGePoint3d* v) {
  g_PathClosed = 0;
  output(n, v);
}

// Counterpart of polylineOut: the closed flag makes Output append the first point again and allows
// the fill.
void OdGiConveyorGeometryDumper::polygonOut(std::int32_t n, const OdGePoint3d* v) {
  g_PathClosed = 1;
  output(n, v);
}
