// Recording of lines, arcs, circles, ellipses, polylines, images and points, with the rules that
// drop repeated and insignificant primitives and the growth of the running extents.
#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <utility>

#include "Log.h"
#include "PenState.h"
#include "RasterUtils.h"
#include "RunFiles.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {
void problem(const char* what) { std::cout << "Problem in " << what << std::endl; }
}  // namespace

std::string TRANS_BASE2::EscapedHyperlink() const {
  if (m_hyperlink.isEmpty()) return std::string();
  return escapeUnicode(m_hyperlink, L"\\u");
}

void TRANS_BASE2::AddLinkBox(double x0, double y0, double x1, double y1) {
  if (!m_currentHyperlink) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const double pad = 0.05 * std::max(x1 - x0, y1 - y0);
  if (!(pad > 0)) return;
  x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
  PathRecord area;
  area.points = {PointXY{x0, y0}, PointXY{x1, y0}, PointXY{x1, y1}, PointXY{x0, y1}, PointXY{x0, y0}};
  area.pointCount = int32_t(area.points.size());
  area.closed = 1;
  area.SetStyle(OdString(), 1, 1.0);
  area.space = m_currentSpace;
  area.ComputeBounds();
  m_currentHyperlink->areas.push_back(std::move(area));
}

void TRANS_BASE2::AddLinkCircle(const EllipseRecord& shape) {
  if (m_currentHyperlink) m_currentHyperlink->circles.push_back(shape);
}

void TRANS_BASE2::FillHead(PrimitiveRecord& r, unsigned char fixed, double width, const OdString& lineType,
                           unsigned char continuous, double lineTypeScale, bool withHyperlink) {
  r.SetLineWeight(fixed, m_currentSpace, width);
  r.SetStyle(lineType, continuous, lineTypeScale);
  r.space = m_currentSpace;
  r.objectHandle = m_objectHandle;
  r.blockHandle = m_blockHandle;
  r.className = m_className;
  r.drawableFlag = g_ContinuousEntity;
  if (withHyperlink) r.hyperlink = EscapedHyperlink();
}

int TRANS_BASE2::DrawLine(const OdString& lineType, unsigned char continuous, int32_t widthFixed, const PointXY& start,
                          const PointXY& end, double lineTypeScale, double width) {
  try {
    const double T = m_tolerance, S = m_drawingScale;
    auto differ = [T](double a, double b) { return std::fabs(a - b) >= T; };
    if (!differ(start.x, end.x) && !differ(start.y, end.y)) return 0;
    if (std::fabs((end.x - start.x) * S) < T && std::fabs((end.y - start.y) * S) < T) return 0;
    int used = std::clamp(m_lastLineCount, 0, 5);
    for (int i = 0; i < used; ++i) {
      const LineRecord& l = m_lastLines[i];
      if (!differ(l.start.x, start.x) && !differ(l.start.y, start.y) && !differ(l.end.x, end.x) &&
          !differ(l.end.y, end.y))
        return 0;
    }
    // The ring compares end points only; its records keep their empty heads, so only the points
    // move (whole records were five string copies each, for every line of a plan).
    auto remember = [](LineRecord& slot, const PointXY& a, const PointXY& b) {
      slot.start = a;
      slot.end = b;
    };
    if (used < 5) {
      remember(m_lastLines[used], start, end);
      m_lastLineCount = used + 1;
    } else {
      for (int i = 0; i < 4; ++i) remember(m_lastLines[i], m_lastLines[i + 1].start, m_lastLines[i + 1].end);
      remember(m_lastLines[4], start, end);
    }
    if (!m_infiniteLine.active) {
      UpdateExtents(1, start.x, start.y);
      UpdateExtents(1, end.x, end.y);
    }
    SetPathAttributes(0);
    if (!m_currentColorGroup) {
      traceValue("No colour group, line dropped", m_objectHandle);
      return 0;
    }
    // Built in place: a line record carries five strings, and lines are the most numerous records.
    std::vector<LineRecord>& lines = m_currentColorGroup->lines;
    lines.emplace_back(start.x, start.y, end.x, end.y);
    try {
      FillHead(lines.back(), (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, false);
    } catch (...) {
      lines.pop_back();
      throw;
    }
    if (m_infiniteLine.active) NoteInfiniteLine(false, lines.size() - 1);
    AddLinkBox(start.x, start.y, end.x, end.y);
  } catch (const std::exception&) {
    problem("DrawLine");
  }
  return 0;
}

int TRANS_BASE2::DrawArc(const OdString& lineType, unsigned char continuous, int32_t widthFixed, const PointXY& centre,
                         double radius, double startAngle, double endAngle, double lineTypeScale, double width) {
  try {
    if (radius < m_tolerance) return 0;
    SetPathAttributes(0);
    if (startAngle < 0) startAngle += 360;
    if (endAngle < 0) endAngle += 360;
    if (startAngle > endAngle) startAngle -= 360;
    const double S = m_drawingScale;
    PointXY c{centre.x * S, centre.y * S};
    double R = radius * S;
    double a0 = startAngle * 0.017453, a1 = endAngle * 0.017453;
    UpdateExtents(1, c.x + R * std::cos(a0), c.y + R * std::sin(a0));
    UpdateExtents(1, c.x + R * std::cos(a1), c.y + R * std::sin(a1));
    // The arc's bulge counts too: every quadrant point that the sweep passes (a half circle
    // between its two ends would otherwise have no height at all).
    static const double kQuadrant[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    if (std::fabs(startAngle) < 1e6 && std::fabs(endAngle) < 1e6 && endAngle - startAngle <= 720)
      for (int k = int(std::floor(startAngle / 90)) + 1; k * 90.0 < endAngle; ++k) {
        const double* q = kQuadrant[((k % 4) + 4) % 4];
        UpdateExtents(1, c.x + R * q[0], c.y + R * q[1]);
      }
    if (!m_currentColorGroup) {
      traceValue("No colour group, arc dropped", m_objectHandle);
      return 0;
    }
    ArcRecord r(c.x, c.y, R, startAngle, endAngle);
    FillHead(r, (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, false);
    m_currentColorGroup->arcs.push_back(std::move(r));
    if (m_currentHyperlink) {
      // The box of the sweep, from points along it.
      double x0 = c.x + R * std::cos(a0), x1 = x0, y0 = c.y + R * std::sin(a0), y1 = y0;
      for (int k = 1; k <= 32; ++k) {
        const double a = a0 + (a1 - a0) * k / 32;
        const double x = c.x + R * std::cos(a), y = c.y + R * std::sin(a);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
      AddLinkBox(x0, y0, x1, y1);
    }
  } catch (const std::exception&) {
    problem("DrawArc");
  }
  return 0;
}

int TRANS_BASE2::DrawCircle(unsigned char fill, const OdString& lineType, unsigned char continuous, int32_t widthFixed,
                            const PointXY& centre, double radius, double lineTypeScale, double width) {
  try {
    if (radius < m_tolerance) return 0;
    SetPathAttributes(0);
    const double S = m_drawingScale;
    double R = S * radius;
    PointXY c{S * centre.x, S * centre.y};
    UpdateExtents(1, c.x + R, c.y + R);
    UpdateExtents(1, c.x - R, c.y - R);
    if (!(R > m_tolerance)) return 0;
    if (!m_currentColorGroup) {
      traceValue("No colour group, circle dropped", m_objectHandle);
      return 0;
    }
    EllipseRecord r(c.x, c.y, R);
    FillHead(r, (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, false);
    r.filled = fill;
    AddLinkCircle(r);
    m_currentColorGroup->ellipses.push_back(std::move(r));
  } catch (const std::exception&) {
    problem("DrawCircle");
  }
  return 0;
}

int TRANS_BASE2::DrawEllipse(const OdString& lineType, unsigned char continuous, int32_t widthFixed,
                             const PointXY& centre, double firstRadius, double secondRadius, double, double,
                             double rotation, double lineTypeScale, double width) {
  try {
    const double T = m_tolerance, S = m_drawingScale;
    if (firstRadius < T || secondRadius < T) return 0;
    SetPathAttributes(0);
    double R1 = S * firstRadius, R2 = S * secondRadius;
    PointXY c{S * centre.x, S * centre.y};
    UpdateExtents(1, c.x + R1, c.y + R2);
    UpdateExtents(1, c.x - R1, c.y - R2);
    if (!m_currentColorGroup) {
      traceValue("No colour group, ellipse dropped", m_objectHandle);
      return 0;
    }
    if (SupportsEllipses()) {
      if (R1 > T && R2 > T) {
        EllipseRecord r(c.x, c.y, R1, R2, rotation * 57.29578);
        FillHead(r, (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, false);
        AddLinkCircle(r);
        m_currentColorGroup->ellipses.push_back(std::move(r));
      }
      return 0;
    }
    PathRecord p;
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    const double cq = std::cos(rotation - 1.570796), sq = std::sin(rotation - 1.570796);
    for (double t = 0; t <= 6.283185; t += 0.098174765625) {
      double ct = std::cos(t), st = std::sin(t);
      p.points.push_back(PointXY{c.x + ct * R1 * cr + st * R2 * cq, c.y + ct * R1 * sr + st * R2 * sq});
    }
    p.pointCount = int32_t(p.points.size());
    FillHead(p, (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, true);
    p.closed = 1;
    p.contourType = 0;
    m_currentColorGroup->paths.push_back(p);
  } catch (const std::exception&) {
    problem("DrawEllipse");
  }
  return 0;
}

int TRANS_BASE2::DrawPolyline(const std::vector<PointXY>& points, unsigned char filled, int32_t contourType,
                              const OdString& lineType, unsigned char continuous, double lineTypeScale, double width,
                              int32_t widthFixed) {
  try {
    SetPathAttributes(filled);
    if (points.size() < 2) return 0;
    const double S = m_drawingScale;
    PathRecord p;
    unsigned char closed =
        (points.size() >= 4 && points.front().x == points.back().x && points.front().y == points.back().y) ? 1 : 0;
    const bool keepAll = m_currentLayer && m_currentLayer->roomLink;
    // At most one stored point per input point (a skipped run ends in one point), so the points
    // are never moved while they are collected, and a path without repeated points is kept at
    // its exact size.
    p.points.reserve(points.size());
    PointXY last{points[0].x * S, points[0].y * S};
    p.points.push_back(last);
    // One walk: the stored points with their bounds (taken as a walk over the stored points
    // takes them), and a box around every finite point for the running extents. That box may
    // be larger (a coordinate that is not a number is passed over, an infinite one taken, and a
    // point's finite coordinate counts when its other one is not), which only ever sends a path
    // to the walk point by point; when either of its ranges is empty, no point is finite.
    double x0 = last.x, y0 = last.y, x1 = x0, y1 = y0;
    double fx0 = HUGE_VAL, fy0 = HUGE_VAL, fx1 = -HUGE_VAL, fy1 = -HUGE_VAL;
    auto takeFinite = [&](const PointXY& q) {
      fx0 = std::min(fx0, q.x), fy0 = std::min(fy0, q.y), fx1 = std::max(fx1, q.x), fy1 = std::max(fy1, q.y);
    };
    auto store = [&](const PointXY& q) {
      p.points.push_back(q);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    };
    takeFinite(last);
    bool lastSkipped = false;
    for (size_t i = 1; i < points.size(); ++i) {
      PointXY q{points[i].x * S, points[i].y * S};
      takeFinite(q);
      if (keepAll || std::fabs(q.x - last.x) >= 0.0001 || std::fabs(q.y - last.y) >= 0.0001) {
        store(q);
        last = q;
        lastSkipped = false;
      } else {
        lastSkipped = true;
      }
    }
    if (lastSkipped) store(PointXY{points.back().x * S, points.back().y * S});
    if (!m_infiniteLine.active) {
      // A path inside both running boxes (within their tolerance) leaves them as they are, and
      // its own box tells so; otherwise every point is offered in order, as each one changes
      // what the next one is compared with.
      const double tol = OdGeContext::gTol.equalPoint();
      auto holds = [&](const RectXY& box) {
        return box.minCorner.x <= fx0 + tol && box.minCorner.y <= fy0 + tol && box.maxCorner.x >= fx1 - tol &&
               box.maxCorner.y >= fy1 - tol;
      };
      const bool anyFinite = fx0 <= fx1 && fy0 <= fy1;
      if (anyFinite && (m_viewBoxReset == 1 || m_extentsReset == 1 || !holds(m_viewBox) || !holds(m_extentsBox)))
        for (const PointXY& q : points) UpdateExtents(1, q.x * S, q.y * S);
    }
    if (!m_currentColorGroup) {
      traceValue("No colour group, polyline dropped", m_objectHandle);
      return 0;
    }
    FillHead(p, (unsigned char)widthFixed, width, lineType, continuous, lineTypeScale, true);
    // A trace line: only in verbose runs, since a drawing has hundreds of thousands of paths.
    if (gVerbose)
      std::cout << p.objectHandle.text() << ":   " << width << "  " << widthFixed << "  " << m_currentSpace << '\n';
    p.pointCount = int32_t(p.points.size());
    p.closed = closed;
    p.background = m_backgroundFlag;
    p.contourType = contourType;
    double area = 0;
    if (m_listArea && GetAreaForHandle(p.objectHandle, area)) p.area = area;
    // Moved in, with the exact size and the bounds a stored copy would have: a plan has hundreds
    // of thousands of paths, and each copy was a second walk over its points and strings.
    p.points.shrink_to_fit();
    if (p.points.size() >= 2) {
      p.bounds.SetCorners(x0, y0, x1, y1);
      p.centre = PointXY{(x0 + x1) * 0.5, (y0 + y1) * 0.5};
      p.boundsValid = 1;
    }
    std::vector<PathRecord>& into = filled ? m_currentColorGroup->fills : m_currentColorGroup->paths;
    into.push_back(std::move(p));
    if (m_infiniteLine.active && !filled) NoteInfiniteLine(true, into.size() - 1);
    const PathRecord& stored = into.back();
    if (equalsNoCase(stored.className, "AcDbViewport")) {
      RectXY box = RectXY::Empty();
      for (const PointXY& q : stored.points) box.Extend(q);
      m_viewportFrames.push_back(box);
    }
  } catch (const std::exception&) {
    printMessage("Problem in DrawPolyline");
  }
  return 0;
}

int TRANS_BASE2::DrawImage(const std::string& fileName, uint64_t pixelWidth, uint64_t pixelHeight,
                           const std::vector<PointXY>& clipPoints, unsigned char flag, PointXY first, PointXY second,
                           double value) {
  try {
    std::string file = fileName;
    unsigned char temporary = flag;
    if (first.y > second.y) {
      // The corners arrive upside down: flip the image into a new file of this run; the file
      // named by the drawing (or by an earlier step) is never rewritten.
      std::string flipped;
      if (FlipImageCopy(fileName, flipped)) {
        file = flipped;
        temporary = 1;
      }
      std::swap(first.y, second.y);
    }
    SetPathAttributes(0);
    ImageRecord r(file, pixelWidth, pixelHeight, value);
    r.firstCorner = first;
    r.secondCorner = second;
    r.flag = temporary;
    if (!clipPoints.empty()) {
      for (const PointXY& q : clipPoints) UpdateExtents(1, q.x, q.y);
    } else {
      UpdateExtents(0, first.x, first.y);
      UpdateExtents(0, second.x, second.y);
    }
    // An image without pixels keeps scale 1 rather than an infinite one.
    if (pixelWidth > 0 && pixelHeight > 0)
      r.scale = std::min((second.y - first.y) / double(pixelHeight), (second.x - first.x) / double(pixelWidth));
    r.SetClipPoints(clipPoints);
    SetPathAttributes(0);
    if (!m_currentColorGroup) {
      traceValue("No colour group, image dropped", m_objectHandle);
      return 0;
    }
    m_currentColorGroup->images.push_back(r);
  } catch (const std::exception&) {
    problem("DrawImage");
  }
  return 0;
}

bool TRANS_BASE2::FlipImageCopy(const std::string& input, std::string& output) {
  std::string name = input;
  size_t sep = name.find_last_of("/\\");
  std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
  std::string extension;
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    extension = base.substr(dot);
    base = base.substr(0, dot);
  }
  // Beside the output when there is one (the writer may refer to the file), else in the run's
  // own temporary directory.
  std::string stem;
  if (!m_outputBaseName.isEmpty())
    stem = OdAnsiString(m_outputBaseName).str() + "_" + base + "_flipped";
  else {
    std::string dir = runTempDirectory();
    if (dir.empty()) return false;
    stem = dir + "/" + base + "_flipped";
  }
  std::string target;
  if (!createUniqueRunFile(stem, extension, target)) return false;
  std::string written = target;
  // A failed save leaves the reserved file empty.
  if (convertImage(input, written) != 0 || GetFileSize(target) <= 0) {
    ::remove(target.c_str());
    forgetRunFile(target);
    return false;
  }
  output = target;
  return true;
}

int TRANS_BASE2::DrawPoint(double x, double y) {
  SetPathAttributes(0);
  // A point is drawn, so it belongs to the page: a drawing of points alone has extents.
  UpdateExtents(1, x * m_drawingScale, y * m_drawingScale);
  if (!m_currentColorGroup) return 0;
  m_currentColorGroup->points.push_back(PointXY{x * m_drawingScale, y * m_drawingScale});
  return 0;
}

void TRANS_BASE2::BeginInfiniteLine(const PointXY& base, const PointXY& direction, bool ray) {
  m_infiniteLine.active = true;
  m_infiniteLine.ray = ray;
  m_infiniteLine.base = PointXY{base.x * m_drawingScale, base.y * m_drawingScale};
  m_infiniteLine.direction = direction;
}

void TRANS_BASE2::EndInfiniteLine() { m_infiniteLine.active = false; }

void TRANS_BASE2::NoteInfiniteLine(bool isPath, size_t index) {
  InfiniteLineRecord r;
  r.isPath = isPath;
  r.index = index;
  r.base = m_infiniteLine.base;
  r.direction = m_infiniteLine.direction;
  r.ray = m_infiniteLine.ray;
  m_currentColorGroup->infiniteLines.push_back(r);
}

int TRANS_BASE2::AddRoomLabel(RoomLabelRecord label) {
  const double S = m_drawingScale;
  label.x *= S;
  label.y *= S;
  label.x2 *= S;
  label.y2 *= S;
  g_RoomLabels.push_back(label);
  return 0;
}

int TRANS_BASE2::FlushPendingPaths(const OdString& lineType, unsigned char continuous, int32_t widthFixed,
                                   double lineTypeScale, double width) {
  if (m_pendingPathPoints.size() <= 1 && m_pendingFillPoints.size() <= 1) return 0;
  std::vector<PathRecord>* paths = m_currentColorGroup ? &m_currentColorGroup->paths : nullptr;
  std::vector<PathRecord>* fills = m_currentColorGroup ? &m_currentColorGroup->fills : nullptr;
  if (m_pendingPathPoints.size() == 2)
    AddLine(m_pendingPathPoints, lineType, continuous, widthFixed, lineTypeScale, width);
  else if (m_pendingPathPoints.size() > 2)
    AddPolyline(m_pendingPathPoints, paths, lineType, continuous, widthFixed, lineTypeScale, width);
  if (m_pendingFillPoints.size() > 2) AddPolyline(m_pendingFillPoints, fills, OdString(), 1, 0, 1.0, 0.0);
  m_pendingPathPoints.clear();
  m_pendingFillPoints.clear();
  return 1;
}

int TRANS_BASE2::AddPolyline(const std::vector<PointXY>& points, std::vector<PathRecord>* target, const OdString&,
                             unsigned char, int32_t widthFixed, double lineTypeScale, double width) {
  try {
    if (!target) {
      printMessage("NULL Path in AddPolyline");
      return 1;
    }
    PathRecord p;
    p.SetLineWeight((unsigned char)widthFixed, m_currentSpace, width);
    p.SetStyle(OdString(), 0, lineTypeScale);
    p.space = m_currentSpace;
    p.hyperlink = EscapedHyperlink();
    p.points = points;
    p.pointCount = int32_t(points.size());
    target->push_back(p);
  } catch (const std::exception&) {
    problem("AddPolyline");
  }
  return 0;
}

int TRANS_BASE2::AddLine(const std::vector<PointXY>& points, const OdString&, unsigned char, int32_t widthFixed,
                         double lineTypeScale, double width) {
  try {
    if (points.size() < 2) return 0;
    if (!m_currentColorGroup) {
      printMessage("NULL Path in AddLine");
      return 1;
    }
    LineRecord r(points[0].x, points[0].y, points[1].x, points[1].y);
    r.SetLineWeight((unsigned char)widthFixed, m_currentSpace, width);
    r.SetStyle(OdString(), 0, lineTypeScale);
    r.space = m_currentSpace;
    r.hyperlink = EscapedHyperlink();
    m_currentColorGroup->lines.push_back(r);
  } catch (const std::exception&) {
    problem("AddLine");
  }
  return 0;
}
