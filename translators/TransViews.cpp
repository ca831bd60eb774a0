// Views of a conversion, their windows, and the fitting of each page onto the paper.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include "Log.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {
// Scales first and shifts afterwards, so dx and dy are in paper units. One factor serves both
// axes, which keeps circles round and angles unchanged.
struct Mapping {
  double s, dx, dy;
  PointXY operator()(const PointXY& p) const { return PointXY{p.x * s + dx, p.y * s + dy}; }
};

// Points, and the cached bounds and centre with them, so that distances measured after scaling
// (room linking) use paper units throughout.
void mapPath(PathRecord& path, const Mapping& m) {
  for (PointXY& p : path.points) p = m(p);
  // An unset box holds no meaningful corners and is left alone. Mapping just two corners is enough
  // because nothing is rotated, and a positive scale keeps the lower corner the lower one.
  if (path.bounds.count > 0) {
    PointXY lo = m(PointXY{path.bounds.minX, path.bounds.minY});
    PointXY hi = m(PointXY{path.bounds.maxX, path.bounds.maxY});
    path.bounds.SetCorners(lo.x, lo.y, hi.x, hi.y);
  }
  if (path.boundsValid) path.centre = m(path.centre);
}

// The part of base + t * direction inside the box (t >= 0 for a ray), or false when the line
// misses the box or only touches a corner of it.
bool clipToBox(const PointXY& base, const PointXY& direction, bool ray, const BoxRecord& box, PointXY& a,
               PointXY& b) {
  // The range of t starts as the whole line, or its forward half for a ray, and each axis narrows
  // it. For base (0,0), direction (1,1) and a box from (0,0) to (10,5), x allows 0 to 10 and y
  // allows 0 to 5, so the piece runs from (0,0) to (5,5).
  double t0 = ray ? 0.0 : -HUGE_VAL, t1 = HUGE_VAL;
  const double p[2] = {base.x, base.y}, d[2] = {direction.x, direction.y};
  const double lo[2] = {box.minX, box.minY}, hi[2] = {box.maxX, box.maxY};
  for (int k = 0; k < 2; ++k) {
    // A line parallel to this axis's sides never crosses them: it is either outside for good or
    // not limited by this axis. Testing it here also avoids a division by zero.
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
    // With a negative direction the high side is reached first, so the two values are put in order
    // before they narrow the range.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  // The strict comparison rejects a single touching point. The finiteness tests catch a zero
  // direction, which no axis limits and which would otherwise give infinite end points.
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  a = PointXY{p[0] + d[0] * t0, p[1] + d[1] * t0};
  b = PointXY{p[0] + d[0] * t1, p[1] + d[1] * t1};
  return true;
}

// Replaces each recorded infinite line or ray by its piece inside the box. Records refer to their
// line or path by index, so nothing may be erased while they are still being read; misses are
// collected and removed at the end.
void extendInfiniteLines(std::list<LayerRecord>& layers, const BoxRecord& box) {
  for (LayerRecord& layer : layers)
    for (ColorGroupRecord& g : layer.colorGroups) {
      if (g.infiniteLines.empty()) continue;
      std::vector<size_t> goneLines, gonePaths;
      for (const InfiniteLineRecord& r : g.infiniteLines) {
        // An index beyond the end of its list has no element to change, so the record is skipped.
        if (r.index >= (r.isPath ? g.paths.size() : g.lines.size())) continue;
        PointXY a, b;
        const bool shown = clipToBox(r.base, r.direction, r.ray, box, a, b);
        if (!shown) {
          (r.isPath ? gonePaths : goneLines).push_back(r.index);
        } else if (r.isPath) {
          PathRecord& path = g.paths[r.index];
          path.points.assign({a, b});
          path.pointCount = 2;
          // The cached bounds still describe the old points, and mapPath will scale them along
          // with the path, so they are recomputed now.
          path.ComputeBounds();
        } else {
          g.lines[r.index].start = a;
          g.lines[r.index].end = b;
        }
      }
      // The erasures below shift the indices, so the records cannot be used again. Clearing them
      // also makes a second pass over this group do nothing.
      g.infiniteLines.clear();
      for (auto* gone : {&goneLines, &gonePaths}) {
        // Sorting through reverse iterators gives descending order, so each erase leaves the
        // smaller indices valid: 5 goes before 2. Duplicates must go as well, or the second erase
        // of an index would remove the neighbour that moved into its place.
        std::sort(gone->rbegin(), gone->rend());
        gone->erase(std::unique(gone->begin(), gone->end()), gone->end());
      }
      for (size_t i : goneLines) g.lines.erase(g.lines.begin() + std::ptrdiff_t(i));
      for (size_t i : gonePaths) g.paths.erase(g.paths.begin() + std::ptrdiff_t(i));
    }
}

// Runs one step so that a standard exception ends only that step: the message is printed and the
// caller carries on with the next kind of element. Whatever the step changed before the throw
// stays changed.
void guarded(const char* message, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
    printMessage(message);
  }
}
}  // namespace

// The layer, colour group and font pointers refer to the view being left. They are cleared so that
// drawing for the next view cannot land in the old one's lists.
void TRANS_BASE2::ResetDrawingSelection() {
  m_currentLayer = nullptr;
  m_currentColorGroup = nullptr;
  m_currentFont = nullptr;
  m_savedLayer = nullptr;
  m_savedColorGroup = nullptr;
  m_lastColor = -1;
  m_lastLayerName.empty();
}

// Returns 0 if the named view is already current, compared without regard to case, and 1 after
// switching or creating. The search among existing views is case-sensitive, and the kind is used
// only for a new view.
int TRANS_BASE2::DefineView(const OdString& name, int32_t kind) {
  traceValue("DefineView", name);
  if (m_currentView && m_currentView->name.iCompare(name) == 0) return 0;
  bool matched = false;
  for (ViewRecord& v : m_views) {
    if (v.name == name) {
      m_currentView = &v;
      m_currentColorGroup = nullptr;
      // The next primitive must select its layer and colour group again in this view.
      m_lastColor = -1;
      m_lastLayerName.empty();
      matched = true;
    }
  }
  if (!m_views.empty() && matched) return 1;
  ViewRecord v;
  v.name = name;
  v.kind = kind;
  // The current view must point at the stored element, not at the local record, so it is taken
  // from the list after the insertion.
  m_views.push_back(v);
  m_currentView = &m_views.back();
  ResetDrawingSelection();
  // A new view starts its own running boxes. SaveViewSettings reads the extents flag as "nothing
  // drawn", so the previous view has to be saved before this point. Switching to an existing view
  // returns earlier and leaves both flags alone.
  m_extentsReset = 1;
  m_viewBoxReset = 1;
  return 1;
}

// The window is only parked here; SaveViewSettings copies it into the current view and then
// discards it. A second call before that replaces the first.
void TRANS_BASE2::SetViewWindow(double x1, double y1, double x2, double y2) {
  m_pendingX1 = x1;
  m_pendingY1 = y1;
  m_pendingX2 = x2;
  m_pendingY2 = y2;
  m_pendingWindowSet = 1;
}

// Gives the window already saved with the current view, not the pending one. When it returns 0 the
// four outputs keep their previous values.
unsigned char TRANS_BASE2::GetViewWindow(double& x1, double& y1, double& x2, double& y2) const {
  if (!m_currentView || m_currentView->windowSet != 1) return 0;
  x1 = m_currentView->window.minX;
  y1 = m_currentView->window.minY;
  x2 = m_currentView->window.maxX;
  y2 = m_currentView->window.maxY;
  return 1;
}

unsigned char TRANS_BASE2::GetPendingViewWindow(double& x1, double& y1, double& x2, double& y2) const {
  if (m_pendingWindowSet != 1) return 0;
  x1 = m_pendingX1;
  y1 = m_pendingY1;
  x2 = m_pendingX2;
  y2 = m_pendingY2;
  return 1;
}

// Moves the pending window and the running boxes into the current view; the name argument is
// ignored. Call it once a view's drawing is finished and before ScaleViews, which fits the page by
// the extents stored here.
int TRANS_BASE2::SaveViewSettings(const OdString&) {
  if (m_currentView) {
    ViewRecord& v = *m_currentView;
    if (m_pendingWindowSet == 1) {
      v.window.minX = m_pendingX1;
      v.window.minY = m_pendingY1;
      v.window.maxX = m_pendingX2;
      v.window.maxY = m_pendingY2;
      v.window.count = 2;
    }
    // Copied even when no window is pending, so saving again without one marks the view as having
    // no window, although the old corners remain.
    v.windowSet = m_pendingWindowSet;
    v.extents.minX = m_extentsBox.minCorner.x;
    v.extents.minY = m_extentsBox.minCorner.y;
    v.extents.maxX = m_extentsBox.maxCorner.x;
    v.extents.maxY = m_extentsBox.maxCorner.y;
    // A page on which nothing was drawn keeps an unset box (its corners are left-overs).
    v.extents.count = m_extentsReset ? 0 : 2;
    v.viewBox.minX = m_viewBox.minCorner.x;
    v.viewBox.minY = m_viewBox.minCorner.y;
    v.viewBox.maxX = m_viewBox.maxCorner.x;
    v.viewBox.maxY = m_viewBox.maxCorner.y;
    v.viewBox.count = 2;
    m_extentsReset = 1;
    m_viewBoxReset = 1;
  }
  // Done even without a current view, so that a window left over from one view is not given to the
  // next.
  ClearPendingViewWindow();
  return 1;
}

// Gives a drawing with no width or no height a little of it, because ScaleViews skips a view
// unless both are above zero. Unset boxes and boxes of non-finite size are left as they are.
void TRANS_BASE2::PadFlatExtents(ViewRecord& v) const {
  BoxRecord& e = v.extents;
  if (!e.IsSet()) return;
  const double ex = e.maxX - e.minX, ey = e.maxY - e.minY;
  if (!std::isfinite(ex) || !std::isfinite(ey)) return;
  // Flat up to the rounding of the transform that brought the points here.
  const bool flatX = !(ex > ey * 1e-9), flatY = !(ey > ex * 1e-9);
  if (!flatX && !flatY) return;
  double padX = 0, padY = 0;
  if (flatX && flatY) {
    // A single point has no size to take a proportion from, so it gets one drawing unit on every
    // side, or 1.0 if that length is unusable.
    const double unit = m_drawingUnitLength > 0 && std::isfinite(m_drawingUnitLength) ? m_drawingUnitLength : 1.0;
    padX = padY = unit;
  } else if (flatX) {
    // Brings the thin side up to one hundredth of the long one, split evenly to keep the centre: a
    // vertical line of height 1000 gets 5 on each side and becomes 10 wide.
    padX = (ey * 0.01 - ex) / 2;
  } else {
    padY = (ex * 0.01 - ey) / 2;
  }
  e.SetCorners(e.minX - padX, e.minY - padY, e.maxX + padX, e.maxY + padY);
}

// Without a set box there is nothing to clip against, and the records are kept. Groups are clipped
// to the same box as the view's own layers.
void TRANS_BASE2::ExtendInfiniteLines(ViewRecord& v) {
  if (!v.extents.IsSet()) return;
  extendInfiniteLines(v.layers, v.extents);
  for (GroupRecord& g : v.groups) extendInfiniteLines(g.layers, v.extents);
}

int TRANS_BASE2::ScaleViews(unsigned char firstPage) {
  const double W = double(m_paperWidth), H = double(m_paperHeight);
  const bool debug = isDebugMode();
  bool sharedMapped = false;
  for (ViewRecord& v : m_views) {
    traceValue("View", v.name);
    // The order matters: infinite lines are clipped to the padded box, and both steps must finish
    // before the extents are measured for the scale.
    PadFlatExtents(v);
    ExtendInfiniteLines(v);
    if (debug)
      std::cout << "       Extents: " << v.extents.minX << "/" << v.extents.minY << "  " << v.extents.maxX << "/"
                << v.extents.maxY << std::endl;
    const double ex = v.extents.maxX - v.extents.minX, ey = v.extents.maxY - v.extents.minY;
    const double wx = v.window.maxX - v.window.minX, wy = v.window.maxY - v.window.minY;
    // A view without extent cannot be fitted: it keeps its coordinates and the writers skip it.
    if (!(ex > 0) || !(ey > 0) || !(W > 0) || !(H > 0)) continue;
    // The smaller ratio makes the whole drawing fit. For extents of 200 x 100 on paper of 600 x
    // 800 the ratios are 3 and 8, so the scale is 3 and the drawing covers 600 x 300.
    const double S = std::min(W / ex, H / ey);
    if (debug) std::cout << "Scale: " << S << std::endl;
    // Without a window the output scale follows the drawing's own fit.
    double outputScale = (wx > 0 && wy > 0) ? std::min(W / wx, H / wy) : S;
    SetOutputScale(outputScale);
    // Centres the scaled drawing on the paper. In the same example llx is 300 - 300 = 0 and lly is
    // 400 - 150 = 250.
    const double llx = W / 2 - ex * S / 2, lly = H / 2 - ey * S / 2;
    if (debug) {
      const double cx = (v.extents.minX + v.extents.maxX) / 2, cy = (v.extents.minY + v.extents.maxY) / 2;
      std::cout << "DX: " << ex << "    DY: " << ey << std::endl;
      std::cout << "SX: " << W / ex << "    SY: " << H / ey << std::endl;
      std::cout << std::endl << "Existing Frame" << std::endl;
      std::cout << "CX: " << cx << "    CY: " << cy << std::endl;
      std::cout << "LLX: " << cx - ex * S / 2 << "    LLY: " << cy - ey * S / 2 << std::endl;
      std::cout << std::endl << "Recentered Frame" << std::endl;
      std::cout << "CX: " << W / 2 << "    CY: " << H / 2 << std::endl;
      std::cout << "LLX: " << llx << "    LLY: " << lly << std::endl;
    }
    // Chosen so that the lower corner of the extents lands on llx, lly: with a minimum x of 10, a
    // scale of 3 and llx 0, dx is -30 and x = 10 maps to 0.
    const double dx = llx - v.extents.minX * S, dy = lly - v.extents.minY * S;
    ScaleDisplayLists(v.layers, S, dx, dy);
    for (GroupRecord& g : v.groups) ScaleDisplayLists(g.layers, S, dx, dy);
    // Viewport frames and room labels belong to the page, not to one view: each is mapped once.
    if (!sharedMapped) {
      Mapping m{S, dx, dy};
      for (RectXY& r : m_viewportFrames) r = RectXY(m(r.minCorner), m(r.maxCorner));
      // The counter survives the call, so only labels added since the last mapping are converted;
      // starting from 0 would scale the older ones twice. Hyperlinks below work the same way.
      for (size_t i = m_mappedRoomLabels; i < g_RoomLabels.size(); ++i) {
        PointXY p = m(PointXY{g_RoomLabels[i].x, g_RoomLabels[i].y});
        g_RoomLabels[i].x = p.x;
        g_RoomLabels[i].y = p.y;
      }
      m_mappedRoomLabels = g_RoomLabels.size();
      for (size_t i = m_mappedHyperlinks; i < m_hyperlinks.size(); ++i) {
        for (PathRecord& p : m_hyperlinks[i].areas) mapPath(p, m);
        for (EllipseRecord& e : m_hyperlinks[i].circles) {
          e.centre = m(e.centre);
          e.radius *= S;
          if (e.kind == kEllipseKind) e.yRadius *= S;
        }
      }
      m_mappedHyperlinks = m_hyperlinks.size();
      // Set only by a view that could be fitted, so a skipped first view passes the shared items
      // on to the next one.
      sharedMapped = true;
    }
    if (debug)
      std::cout << "       Extents: " << llx << "/" << lly << "  " << llx + ex * S << "/" << lly + ey * S << std::endl
                << "       ViewBox: " << v.viewBox.minX << "/" << v.viewBox.minY << "  " << v.viewBox.maxX << "/"
                << v.viewBox.maxY << std::endl;
    // The extents now describe the drawing on the paper, so this must follow every use of the old
    // corners. Fitting the same box to the same paper again gives a scale of 1 and no shift, apart
    // from rounding.
    v.extents.SetCorners(llx, lly, llx + ex * S, lly + ey * S);
    v.viewBox.SetCorners(llx, lly, llx + ex * S, lly + ey * S);
    if (debug)
      std::cout << "       ViewBox: " << v.viewBox.minX << "/" << v.viewBox.minY << "  " << v.viewBox.maxX << "/"
                << v.viewBox.maxY << std::endl;
    // Each fitted view overwrites this, so the box of the last one remains when the output starts.
    m_viewBox = RectXY(PointXY{v.viewBox.minX, v.viewBox.minY}, PointXY{v.viewBox.maxX, v.viewBox.maxY});
  }
  return OutputDrawing(firstPage);
}

// Changes the elements in place and keeps no mark of it, so each call applies its mapping on top
// of earlier ones. Every kind of element runs in its own guarded step, and a failure in one does
// not stop the others. The result is always 0.
int TRANS_BASE2::ScaleDisplayLists(std::list<LayerRecord>& layers, double s, double dx, double dy) {
  const Mapping m{s, dx, dy};
  for (LayerRecord& layer : layers) {
    if (layer.colorGroups.empty()) continue;
    for (ColorGroupRecord& g : layer.colorGroups) {
      if (!g.paths.empty())
        guarded("Error Scaling Polylines", [&] {
          for (PathRecord& p : g.paths) mapPath(p, m);
        });
      if (!g.lines.empty())
        guarded("Error Scaling Lines", [&] {
          for (LineRecord& l : g.lines) {
            l.start = m(l.start);
            l.end = m(l.end);
          }
        });
      if (!g.images.empty())
        guarded("Error Scaling Images", [&] {
          for (ImageRecord& im : g.images) {
            if (im.clipPoints.size() >= 2)
              for (PointXY& p : im.clipPoints) p = m(p);
            im.firstCorner = m(im.firstCorner);
            im.secondCorner = m(im.secondCorner);
            im.scale *= s;
          }
        });
      if (!g.fills.empty())
        guarded("Error Scaling Fills", [&] {
          for (PathRecord& p : g.fills) mapPath(p, m);
        });
      if (!g.fonts.empty())
        guarded("Error Scaling Fonts/Text", [&] {
          for (FontRecord& f : g.fonts) {
            if (f.texts.empty()) continue;
            // The size belongs to the font and is shared by its texts, so it is scaled once here
            // and not per text. A font without texts keeps its size in drawing units.
            f.size *= s;
            for (TextRecord& t : f.texts) {
              t.position = m(t.position);
              t.secondPoint = m(t.secondPoint);
            }
          }
        });
      if (!g.points.empty())
        guarded("Error Scaling Points", [&] {
          for (PointXY& p : g.points) p = m(p);
        });
      if (!g.arcs.empty())
        guarded("Error Scaling Arcs", [&] {
          for (ArcRecord& a : g.arcs) {
            a.centre = m(a.centre);
            a.radius *= s;
          }
        });
      if (!g.ellipses.empty())
        guarded("Error Scaling Ellipses", [&] {
          for (EllipseRecord& e : g.ellipses) {
            e.centre = m(e.centre);
            // The second radius is scaled only for the ellipse kind. A record of any other kind
            // has just its centre moved.
            if (e.kind == kCircleKind) e.radius *= s;
            else if (e.kind == kEllipseKind) {
              e.radius *= s;
              e.yRadius *= s;
            }
          }
        });
    }
  }
  return 0;
}

// Prints counts for the layers held directly by each view; layers inside its groups are not
// listed. The fonts line counts font records, not the texts in them.
int TRANS_BASE2::ReportViews() const {
  const std::string rule(76, '=');
  std::cout << rule << std::endl;
  for (const ViewRecord& v : m_views) {
    std::cout << "View Name: " << escapeUnicode(v.name, L"\\u") << std::endl;
    for (const LayerRecord& l : v.layers) {
      std::cout << "LayerName: " << escapeUnicode(l.name, L"\\u") << std::endl;
      for (const ColorGroupRecord& g : l.colorGroups) {
        std::cout << "    Color:          " << g.colorIndex << std::endl;
        std::cout << "    Path Count:     " << g.paths.size() << std::endl;
        std::cout << "    Line Count:     " << g.lines.size() << std::endl;
        std::cout << "    Arc Count:      " << g.arcs.size() << std::endl;
        std::cout << "    Fills Count:    " << g.fills.size() << std::endl;
        std::cout << "    Ellipses Count: " << g.ellipses.size() << std::endl;
        std::cout << "    Fonts Count:    " << g.fonts.size() << std::endl;
      }
    }
  }
  std::cout << rule << std::endl;
  return 0;
}
