#include "OdGsViewSetup.h"

#include <algorithm>
#include <cmath>

#include "OdDbModel.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiFontServices.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGiDrawable.h"
#include "OdParallelChunks.h"

namespace {

// Collects every point the simplifier puts out; infinite lines have no extents.
class ExtentsSink : public OdGiGeometrySimplifier {
public:
  OdGeExtents3d box;
  // A box the caller already has: curves inside it need not be measured either.
  const OdGeExtents3d* known = nullptr;
  void polylineOut(std::int32_t n, const OdGePoint3d* pts) override { add(n, pts); }
  void polygonOut(std::int32_t n, const OdGePoint3d* pts) override { add(n, pts); }
  void xlineProc(const OdGePoint3d&, const OdGePoint3d&) override {}
  // A text counts with its box (advance width, descent to height), not only its strokes.
  void textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style,
                const OdGeVector3d*) override {
    OdGePoint3d corners[4];
    if (odGiTextBox(position, direction, upVector, msg, numChars, raw, style, corners)) add(4, corners);
  }
  void rayProc(const OdGePoint3d&, const OdGePoint3d&) override {}
  void rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* image,
                  const OdGePoint2d*, std::uint32_t, bool, double, double, double) override {
    if (!image) return;
    const double w = double(image->pixelWidth()), h = double(image->pixelHeight());
    const OdGePoint3d corners[4] = {origin, origin + u * w, origin + v * h, origin + u * w + v * h};
    add(4, corners);
  }

  // Curves whose every point already lies inside the box cannot move it: they are not
  // tessellated. The bounds are loose (a whole circle for an arc) and padded well beyond the
  // rounding of the tessellation, so a curve is skipped only when no point of it could count.
  void circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                  const OdGeVector3d* extrusion) override {
    if (!roundCovered(center, radius, normal)) OdGiGeometrySimplifier::circleProc(center, radius, normal, extrusion);
  }
  void circArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType,
                   const OdGeVector3d* extrusion) override {
    if (!roundCovered(center, radius, normal))
      OdGiGeometrySimplifier::circArcProc(center, radius, normal, startVector, sweepAngle, arcType, extrusion);
  }
  void ellipArcProc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdGiArcType arcType,
                    const OdGeVector3d* extrusion) override {
    if (!ellipseCovered(arc, endPointOverrides))
      OdGiGeometrySimplifier::ellipArcProc(arc, endPointOverrides, arcType, extrusion);
  }
  void plineProc(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, unsigned fromIndex, unsigned numSegs) override {
    if (!polylineCovered(lwBuf, xfm)) OdGiGeometrySimplifier::plineProc(lwBuf, xfm, fromIndex, numSegs);
  }

private:
  void add(std::int32_t n, const OdGePoint3d* pts) {
    for (std::int32_t i = 0; i < n; ++i) box.addPoint(pts[i]);
  }

  // Whether every coordinate in [lo, hi] per axis lies inside the box. An axis marked flat has
  // all its points exactly at lo (a drawing in the xy plane: the box has no depth to be inside of).
  bool covers(const double lo[3], const double hi[3], const bool flat[3]) const {
    return covers(box, lo, hi, flat) || (known && covers(*known, lo, hi, flat));
  }
  static bool covers(const OdGeExtents3d& b, const double lo[3], const double hi[3], const bool flat[3]) {
    if (!b.isValidExtents()) return false;
    const double mn[3] = {b.minPoint().x, b.minPoint().y, b.minPoint().z};
    const double mx[3] = {b.maxPoint().x, b.maxPoint().y, b.maxPoint().z};
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) return false;
      if (flat[k] ? !(lo[k] >= mn[k] && lo[k] <= mx[k]) : !(lo[k] > mn[k] && hi[k] < mx[k])) return false;
    }
    return true;
  }

  static double pad(double magnitude) { return 1e-9 * magnitude + 1e-300; }

  // A circle or circular arc lies within its radius of the centre; with a normal along z its
  // points keep the centre's z exactly (the tessellation's axes then have no z part).
  bool roundCovered(const OdGePoint3d& c, double r, const OdGeVector3d& n) const {
    r = std::fabs(r);
    if (!std::isfinite(r) || r == 0.0) return false;
    const double p[3] = {c.x, c.y, c.z};
    const double e = r + pad(std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}) + r);
    const bool flat[3] = {false, false, n.x == 0.0 && n.y == 0.0 && std::isfinite(n.z) && n.z != 0.0};
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      lo[k] = flat[k] ? p[k] : p[k] - e;
      hi[k] = flat[k] ? p[k] : p[k] + e;
    }
    return covers(lo, hi, flat);
  }

  bool ellipseCovered(const OdGeEllipArc3d& arc, const OdGePoint3d* overrides) const {
    const OdGePoint3d c = arc.center();
    const OdGeVector3d u = arc.majorAxis() * arc.majorRadius(), v = arc.minorAxis() * arc.minorRadius();
    const double p[3] = {c.x, c.y, c.z}, du[3] = {u.x, u.y, u.z}, dv[3] = {v.x, v.y, v.z};
    const double size = std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}) + u.length() + v.length();
    double lo[3], hi[3];
    bool flat[3];
    for (int k = 0; k < 3; ++k) {
      flat[k] = du[k] == 0.0 && dv[k] == 0.0;
      const double e = flat[k] ? 0.0 : std::fabs(du[k]) + std::fabs(dv[k]) + pad(size);
      lo[k] = p[k] - e;
      hi[k] = p[k] + e;
    }
    if (!covers(lo, hi, flat)) return false;
    if (overrides)
      for (int i = 0; i < 2; ++i) {
        const double q[3] = {overrides[i].x, overrides[i].y, overrides[i].z};
        const bool exact[3] = {true, true, true};
        if (!covers(q, q, exact)) return false;
      }
    return true;
  }

  // A bulged segment lies within half its chord times max(1, |bulge|) of the chord's middle
  // (the ends bound a minor arc, the sagitta a major one); the plane's box is carried to the
  // output by the same matrix the tessellation uses.
  bool polylineCovered(const OdGiPolyline& lw, const OdGeMatrix3d* xfm) const {
    const unsigned n = lw.numVerts();
    if (n == 0 || (!box.isValidExtents() && !(known && known->isValidExtents()))) return false;
    OdGeExtents2d plane;
    OdGePoint2d a, b;
    const unsigned segs = lw.isClosed() ? n : n - 1;
    for (unsigned i = 0; i < n; ++i) {
      lw.getPointAt(i, a);
      if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
      plane.addPoint(a);
    }
    for (unsigned i = 0; i < segs; ++i) {
      const double bulge = lw.getBulgeAt(i);
      if (bulge == 0.0 || !std::isfinite(bulge)) continue;
      lw.getPointAt(i, a);
      lw.getPointAt((i + 1) % n, b);
      // The sample points come from the arc's centre and radius, which for a slight bulge lie
      // far off: their rounding is of the radius's size.
      const double chord = (b - a).length(), mag = std::fabs(bulge);
      const OdGePoint2d mid(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
      const double radius = chord * (1.0 + mag * mag) / (4.0 * mag);
      const double reach = chord / 2 * std::max(1.0, mag) + pad(std::fabs(mid.x) + std::fabs(mid.y) + chord + radius);
      if (!std::isfinite(reach) || !std::isfinite(mid.x - reach) || !std::isfinite(mid.y + reach) ||
          !std::isfinite(mid.x + reach) || !std::isfinite(mid.y - reach))
        return false;
      plane.addPoint(OdGePoint2d(mid.x - reach, mid.y - reach));
      plane.addPoint(OdGePoint2d(mid.x + reach, mid.y + reach));
    }
    const OdGePoint2d pmn = plane.minPoint(), pmx = plane.maxPoint();
    const double e = pad(std::max({std::fabs(pmn.x), std::fabs(pmn.y), std::fabs(pmx.x), std::fabs(pmx.y)}));
    const double x0 = pmn.x - e, y0 = pmn.y - e, x1 = pmx.x + e, y1 = pmx.y + e;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    OdGeMatrix3d m = OdGeMatrix3d::planeToWorld(lw.normal()) *
                     OdGeMatrix3d::translation(OdGeVector3d(0, 0, std::isfinite(lw.elevation()) ? lw.elevation() : 0));
    if (xfm) m = *xfm * m;
    if (m.entry[3][0] != 0.0 || m.entry[3][1] != 0.0 || m.entry[3][2] != 0.0 || m.entry[3][3] != 1.0) return false;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double size = 0.0;
    for (int i = 0; i < 4; ++i) {
      const OdGePoint3d q = m * OdGePoint3d(i & 1 ? x1 : x0, i & 2 ? y1 : y0, 0.0);
      const double c[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], c[k]);
        hi[k] = std::max(hi[k], c[k]);
        size = std::max(size, std::fabs(c[k]));
      }
    }
    bool flat[3];
    for (int k = 0; k < 3; ++k) {
      flat[k] = m.entry[k][0] == 0.0 && m.entry[k][1] == 0.0 && std::isfinite(m.entry[k][2]);
      if (flat[k]) {
        lo[k] = hi[k] = m.entry[k][3];
      } else {
        lo[k] -= pad(size);
        hi[k] += pad(size);
      }
    }
    return covers(lo, hi, flat);
  }
};

// A view whose device coordinates are the requested eye coordinates, and which draws only the
// entities of a space (no paper sheet of a layout).
class ExtentsView : public OdGsBaseVectorizeView {
public:
  OdGeMatrix3d toEye;
  double chord = 1.0;
  // Set: each entity is measured alone and reported.
  ExtentsSink* sink = nullptr;
  const std::function<void(const OdDbObjectPtr&, const OdGeExtents3d&)>* report = nullptr;
  const std::function<bool(const OdDbEntity*)>* wanted = nullptr;
  // The block's entities [begin, end) are drawn; end 0: all of them.
  size_t begin = 0, end = 0;
  OdGeMatrix3d worldToDeviceMatrix() const override { return toEye; }
  double deviation(OdGiDeviationType, const OdGePoint3d&) const override { return chord; }
  OdGiRegenType regenType() const override { return kOdGiForExtents; }

protected:
  void drawTopLevel(const OdRxObject* drawable) override {
    const OdDbBlockTableRecord* btr = dynamic_cast<const OdDbBlockTableRecord*>(drawable);
    if (!btr) {
      draw(drawable);
      return;
    }
    const std::vector<OdDbObjectId>& ids = btr->entityIds();
    const size_t last = end > 0 ? std::min(end, ids.size()) : ids.size();
    for (size_t i = begin; i < last; ++i) {
      OdDbObjectPtr obj = ids[i].openObject();
      if (!obj) continue;
      if (report && wanted) {
        const OdDbEntity* e = dynamic_cast<const OdDbEntity*>(obj.get());
        if (e && !(*wanted)(e)) continue;
      }
      if (report && sink) sink->box = OdGeExtents3d();
      try {
        draw(obj.get());
      } catch (const OdError&) {
        // An entity the kit cannot draw adds nothing to the extents.
      }
      if (report && sink && sink->box.isValidExtents() && dynamic_cast<const OdDbEntity*>(obj.get()))
        (*report)(obj, sink->box);
    }
  }
};

class ExtentsDevice : public OdGsBaseVectorizeDevice {
public:
  OdGsViewPtr createView(const OdGsClientViewInfo* info, bool perView) override {
    OdSmartPtr<ExtentsView> view(new ExtentsView());
    view->init(this, info, perView);
    view->setDestinationGeometry(destinationGeometry());
    return OdGsViewPtr(view.get());
  }
};

using EntityReport = std::function<void(const OdDbObjectPtr&, const OdGeExtents3d&)>;

bool measure(OdDbDatabase* db, OdRxObject* drawable, const OdGeMatrix3d& worldToEye, double chord, OdGeExtents3d& out,
             const EntityReport* report = nullptr, const std::function<bool(const OdDbEntity*)>* wanted = nullptr,
             const OdGeExtents3d* known = nullptr, size_t begin = 0, size_t end = 0) {
  OdSmartPtr<OdGiContextForDbDatabase> context(new OdGiContextForDbDatabase());
  context->setDatabase(db, false);
  OdSmartPtr<ExtentsDevice> device(new ExtentsDevice());
  ExtentsSink sink;
  sink.known = known;
  OdGiFixedDeviation deviation(chord);
  sink.setDeviation(&deviation);
  device->setDestinationGeometry(&sink);
  device->setUserGiContext(context.get());
  device->onSize(OdGsDCRect(-1000000, 1000000, -1000000, 1000000));
  OdGsViewPtr view = device->createView(nullptr, false);
  auto* ev = static_cast<ExtentsView*>(view.get());
  ev->toEye = worldToEye;
  ev->chord = chord;
  ev->sink = &sink;
  ev->report = report;
  ev->wanted = wanted;
  ev->begin = begin;
  ev->end = end;
  view->setUserGiContext(context.get());
  view->add(static_cast<OdGiDrawable*>(dynamic_cast<OdGiDrawable*>(drawable)));
  device->addView(view.get());
  device->update();
  device->eraseAllViews();
  out = sink.box;
  return out.isValidExtents();
}

// The entities of a block are measured on several threads when there are enough of them; each
// thread draws a contiguous run of them with a device of its own and nothing is shared but the
// (read-only) drawing.
constexpr size_t kEntitiesPerThread = 4096;

size_t blockEntityCount(OdRxObject* drawable) {
  const OdDbBlockTableRecord* btr = dynamic_cast<const OdDbBlockTableRecord*>(drawable);
  return btr ? btr->entityIds().size() : 0;
}

unsigned partsFor(OdRxObject* drawable) { return chunkThreadCount(blockEntityCount(drawable), kEntitiesPerThread); }

// job(part, begin, end) for each of `parts` runs of a block's entities, each on a thread of its
// own; a single part is the whole block (end 0). The traces of the parts reach the handler
// afterwards, in block order.
template <class Job>
void eachPart(OdRxObject* block, unsigned parts, Job&& job) {
  if (parts <= 1) {
    job(size_t(0), size_t(0), size_t(0));
    return;
  }
  const size_t n = blockEntityCount(block);
  std::vector<std::vector<std::string>> traces(parts);
  auto handOn = [&traces] {
    for (const std::vector<std::string>& lines : traces)
      for (const std::string& line : lines) odGiTrace(line);
  };
  try {
    runInChunks(parts, parts, [&](size_t first, size_t last) {
      for (size_t k = first; k < last; ++k) {
        OdGiTraceBuffer buffer(traces[k]);
        job(k, n * k / parts, n * (k + 1) / parts);
      }
    });
  } catch (...) {
    handOn();
    throw;
  }
  handOn();
}

// The box of everything a drawable draws. The union of points does not depend on the order
// they come in, and a curve is only skipped when it lies inside a box of points already found,
// so the box is the same on any number of threads.
bool measureAll(OdDbDatabase* db, OdRxObject* drawable, const OdGeMatrix3d& worldToEye, double chord,
                OdGeExtents3d& out) {
  const unsigned parts = partsFor(drawable);
  std::vector<OdGeExtents3d> boxes(parts);
  eachPart(drawable, parts, [&](size_t k, size_t begin, size_t end) {
    measure(db, drawable, worldToEye, chord, boxes[k], nullptr, nullptr, nullptr, begin, end);
  });
  out = OdGeExtents3d();
  for (const OdGeExtents3d& b : boxes)
    if (b.isValidExtents()) out.addExt(b);
  return out.isValidExtents();
}

// One box per wanted entity of a block, reported in block order on the caller's thread.
void measureEach(OdDbDatabase* db, OdRxObject* block, double chord,
                 const std::function<void(const OdDbEntity*, const OdGeExtents3d&)>& report,
                 const std::function<bool(const OdDbEntity*)>* wanted) {
  struct Found {
    OdDbObjectPtr entity;
    OdGeExtents3d box;
  };
  const unsigned parts = partsFor(block);
  std::vector<std::vector<Found>> found(parts);
  eachPart(block, parts, [&](size_t k, size_t begin, size_t end) {
    std::vector<Found>& mine = found[k];
    const EntityReport keep = [&mine](const OdDbObjectPtr& e, const OdGeExtents3d& b) {
      mine.push_back(Found{e, b});
    };
    OdGeExtents3d drawn;
    measure(db, block, OdGeMatrix3d::kIdentity, chord, drawn, &keep, wanted, nullptr, begin, end);
  });
  for (const std::vector<Found>& part : found)
    for (const Found& f : part) report(static_cast<const OdDbEntity*>(f.entity.get()), f.box);
}

// Two passes for small drawings: the first, coarse one gives the size that sets the chord of
// the second, so that arcs of a drawing of any size are measured to about 1e-4 of it.
bool measureFine(OdDbDatabase* db, OdRxObject* drawable, const OdGeMatrix3d& worldToEye, OdGeExtents3d& out) {
  if (!db || !drawable || !dynamic_cast<OdGiDrawable*>(drawable)) return false;
  if (!measureAll(db, drawable, worldToEye, 1.0, out)) return false;
  const OdGeVector3d size = out.maxPoint() - out.minPoint();
  const double side = std::max(size.x, size.y);
  if (side < 1e4 && side > 0) measureAll(db, drawable, worldToEye, std::max(side * 1e-4, 1e-9), out);
  return out.isValidExtents();
}

double positiveOr(double v, double d) { return std::isfinite(v) && v > 0 ? v : d; }

}  // namespace

bool odGsBlockExtents(OdDbObjectId blockId, OdGeExtents3d& extents, const OdGeMatrix3d& worldToEye) {
  OdDbObjectPtr block = blockId.openObject();
  if (!block) return false;
  return measureFine(blockId.database(), block.get(), worldToEye, extents);
}

bool odGsEntityExtents(const OdDbEntity* entity, OdGeExtents3d& extents, const OdGeMatrix3d& worldToEye) {
  if (!entity) return false;
  return measureFine(entity->database(), const_cast<OdDbEntity*>(entity), worldToEye, extents);
}

void odGsEachEntityExtents(OdDbObjectId blockId, double chord,
                           const std::function<void(const OdDbEntity*, const OdGeExtents3d&)>& report) {
  odGsEachEntityExtents(blockId, chord, report, std::function<bool(const OdDbEntity*)>());
}

void odGsEachEntityExtents(OdDbObjectId blockId, double chord,
                           const std::function<void(const OdDbEntity*, const OdGeExtents3d&)>& report,
                           const std::function<bool(const OdDbEntity*)>& wanted, const OdGeExtents3d* known) {
  OdDbObjectPtr block = blockId.openObject();
  if (!block || !blockId.database()) return;
  if (!(chord > 0) || !std::isfinite(chord)) chord = 1.0;
  if (!known) {
    measureEach(blockId.database(), block.get(), chord, report, wanted ? &wanted : nullptr);
    return;
  }
  // The caller's union grows as it is reported: one thread, in block order.
  const EntityReport inOrder = [&report](const OdDbObjectPtr& e, const OdGeExtents3d& b) {
    report(static_cast<const OdDbEntity*>(e.get()), b);
  };
  OdGeExtents3d all;
  measure(blockId.database(), block.get(), OdGeMatrix3d::kIdentity, chord, all, &inOrder, wanted ? &wanted : nullptr,
          known);
}

bool odGsEntityExtentsUnion(OdDbObjectId blockId, double chord, const std::function<bool(const OdDbEntity*)>& wanted,
                            const std::function<bool(const OdDbEntity*, const OdGeExtents3d&)>& counts,
                            OdGeExtents3d& out) {
  out = OdGeExtents3d();
  OdDbObjectPtr block = blockId.openObject();
  OdDbDatabase* db = blockId.database();
  if (!block || !db) return false;
  if (!(chord > 0) || !std::isfinite(chord)) chord = 1.0;
  const std::function<bool(const OdDbEntity*)>* want = wanted ? &wanted : nullptr;
  // Each part keeps the union of the boxes that count among its own entities: a part of an
  // entity inside it cannot change the whole union, and whether a box counts does not depend on
  // the parts inside a union of boxes that counted.
  const unsigned count = partsFor(block.get());
  std::vector<OdGeExtents3d> parts(count);
  eachPart(block.get(), count, [&](size_t k, size_t begin, size_t end) {
    OdGeExtents3d& mine = parts[k];
    const EntityReport gather = [&mine, &counts](const OdDbObjectPtr& e, const OdGeExtents3d& b) {
      if (counts(static_cast<const OdDbEntity*>(e.get()), b)) mine.addExt(b);
    };
    OdGeExtents3d drawn;
    measure(db, block.get(), OdGeMatrix3d::kIdentity, chord, drawn, &gather, want, &mine, begin, end);
  });
  for (const OdGeExtents3d& b : parts)
    if (b.isValidExtents()) out.addExt(b);
  return out.isValidExtents();
}

void odGsViewAxes(OdGeVector3d direction, double twist, OdGeVector3d& right, OdGeVector3d& up, OdGeVector3d& dir) {
  if (direction.isZeroLength() || !std::isfinite(direction.length())) direction = OdGeVector3d::kZAxis;
  dir = direction.normal();
  up = OdGeVector3d::kYAxis - dir * OdGeVector3d::kYAxis.dotProduct(dir);
  if (up.isZeroLength(OdGeTol(1e-9))) up = dir.crossProduct(odGeArbitraryXAxis(dir));
  up.normalize();
  if (std::isfinite(twist) && twist != 0.0) up.rotateBy(-twist, dir);
  right = up.crossProduct(dir).normal();
}

bool OdAbstractViewPE::isViewObject(const OdRxObject* o) {
  return OdDbViewport::cast(o).get() || OdDbViewportTableRecord::cast(o).get() || dynamic_cast<const OdGsView*>(o);
}

OdGePoint3d OdAbstractViewPE::target(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return odDbIsOverallViewport(vp.get()) ? vp->centerPoint() : vp->viewTarget();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->target();
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->target();
  return OdGePoint3d();
}

OdGeVector3d OdAbstractViewPE::direction(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return odDbIsOverallViewport(vp.get()) ? OdGeVector3d::kZAxis : vp->viewDirection();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->viewDirection();
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->position() - v->target();
  return OdGeVector3d::kZAxis;
}

OdGeVector3d OdAbstractViewPE::upVector(const OdRxObject* o) const {
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->upVector();
  double twist = 0;
  if (auto vp = OdDbViewport::cast(o)) twist = odDbIsOverallViewport(vp.get()) ? 0.0 : vp->twistAngle();
  else if (auto vt = OdDbViewportTableRecord::cast(o)) twist = vt->viewTwist();
  OdGeVector3d r, u, d;
  odGsViewAxes(direction(o), twist, r, u, d);
  return u;
}

double OdAbstractViewPE::fieldHeight(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o))
    return odDbIsOverallViewport(vp.get()) ? vp->height() : positiveOr(vp->viewHeight(), vp->height());
  if (auto vt = OdDbViewportTableRecord::cast(o)) return positiveOr(vt->height(), 1.0);
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->fieldHeight();
  return 1.0;
}

double OdAbstractViewPE::fieldWidth(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) {
    if (odDbIsOverallViewport(vp.get())) return vp->width();
    return vp->height() > 0 ? fieldHeight(o) * vp->width() / vp->height() : fieldHeight(o);
  }
  if (auto vt = OdDbViewportTableRecord::cast(o)) return fieldHeight(o) * positiveOr(vt->m_aspectRatio, 1.0);
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->fieldWidth();
  return 1.0;
}

bool OdAbstractViewPE::isPerspective(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return vp->isPerspectiveOn();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->perspectiveEnabled();
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->isPerspective();
  return false;
}

bool OdAbstractViewPE::isFrontClipped(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return vp->isFrontClipOn();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->frontClipEnabled();
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->isFrontClipped();
  return false;
}

bool OdAbstractViewPE::isBackClipped(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return vp->isBackClipOn();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->backClipEnabled();
  if (auto* v = dynamic_cast<const OdGsView*>(o)) return v->isBackClipped();
  return false;
}

OdGePoint2d OdAbstractViewPE::viewOffset(const OdRxObject* o) const {
  if (auto vp = OdDbViewport::cast(o)) return odDbIsOverallViewport(vp.get()) ? OdGePoint2d(0, 0) : vp->viewCenter();
  if (auto vt = OdDbViewportTableRecord::cast(o)) return vt->centerPoint();
  return OdGePoint2d(0, 0);
}

OdGeMatrix3d OdAbstractViewPE::eyeToWorld(const OdRxObject* o) const {
  OdGeVector3d up = upVector(o).normal();
  OdGeVector3d dir = direction(o);
  if (dir.isZeroLength()) dir = OdGeVector3d::kZAxis;
  dir.normalize();
  OdGeVector3d right = up.crossProduct(dir).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(target(o), right, up, dir);
  return m;
}

OdGeMatrix3d OdAbstractViewPE::worldToEye(const OdRxObject* o) const { return eyeToWorld(o).inverse(); }

bool OdAbstractViewPE::viewExtents(const OdRxObject* o, OdGeExtents3d& extents) const {
  OdDbObjectId space;
  if (auto vp = OdDbViewport::cast(o)) {
    OdDbDatabase* db = vp->database();
    if (!db) return false;
    space = odDbIsOverallViewport(vp.get()) ? vp->ownerId() : db->getModelSpaceId();
  } else if (auto vt = OdDbViewportTableRecord::cast(o)) {
    if (!vt->database()) return false;
    space = vt->database()->getModelSpaceId();
  } else if (auto* v = dynamic_cast<const OdGsView*>(o)) {
    OdDbDatabase* db = v->userGiContext() ? v->userGiContext()->database() : nullptr;
    if (!db) return false;
    space = db->getTILEMODE() ? db->getModelSpaceId() : db->getPaperSpaceId();
  } else {
    return false;
  }
  // Relative to the view's own centre, so that the box is in the view's eye coordinates.
  return odGsBlockExtents(space, extents, worldToEye(o));
}

void OdAbstractViewPE::setView(OdRxObject* o, const OdGePoint3d& tgt, const OdGeVector3d& dir, const OdGeVector3d& up,
                               double fw, double fh, bool perspective, const OdGeVector2d& offset) const {
  if (!std::isfinite(fw) || !std::isfinite(fh)) return;
  if (auto vp = OdDbViewport::cast(o)) {
    if (odDbIsOverallViewport(vp.get())) {
      vp->m_center = OdGePoint3d(tgt.x + offset.x, tgt.y + offset.y, tgt.z);
      vp->m_width = fw;
      vp->m_height = fh;
      vp->m_viewCenter = OdGePoint2d(vp->m_center.x, vp->m_center.y);
      vp->m_viewHeight = fh;
      return;
    }
    vp->m_viewTarget = tgt;
    vp->m_viewDirection = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir;
    vp->m_viewCenter = OdGePoint2d(offset.x, offset.y);
    // The viewport's proportions stay; the field that covers both sizes decides the height.
    double h = fh;
    if (vp->m_width > 0 && vp->m_height > 0) h = std::max(fh, fw * vp->m_height / vp->m_width);
    vp->m_viewHeight = h;
    if (perspective) vp->m_flags |= 1; else vp->m_flags &= ~1;
    return;
  }
  if (auto vt = OdDbViewportTableRecord::cast(o)) {
    vt->m_target = tgt;
    vt->m_direction = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir;
    vt->m_center = OdGePoint2d(offset.x, offset.y);
    vt->m_height = fh > 0 ? fh : 1.0;
    vt->m_aspectRatio = fh > 0 && fw > 0 ? fw / fh : 1.0;
    vt->m_width = fw;
    if (perspective) vt->m_viewMode |= 1; else vt->m_viewMode &= ~1;
    return;
  }
  if (auto* v = dynamic_cast<OdGsView*>(o)) {
    OdGeVector3d d = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir.normal();
    v->setView(tgt + d, tgt, up, fw, fh, perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  }
}

namespace {
OdGeExtents3d eyeBoxOf(const OdGeExtents3d& world, const OdGeMatrix3d& worldToEye) {
  OdGeExtents3d box;
  if (!world.isValidExtents()) return box;
  const OdGePoint3d a = world.minPoint(), b = world.maxPoint();
  for (int i = 0; i < 8; ++i)
    box.addPoint(worldToEye * OdGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
  return box;
}
}  // namespace

bool OdAbstractViewPE::zoomExtents(OdRxObject* o, double factor) const {
  OdGeExtents3d box;
  if (!viewExtents(o, box)) return false;
  return zoomToEyeBox(o, factor, box);
}

bool OdAbstractViewPE::zoomExtents(OdRxObject* o, double factor, const OdGeExtents3d& worldExtents) const {
  const OdGeExtents3d box = eyeBoxOf(worldExtents, worldToEye(o));
  if (!box.isValidExtents()) return zoomExtents(o, factor);
  return zoomToEyeBox(o, factor, box);
}

bool OdAbstractViewPE::zoomToEyeBox(OdRxObject* o, double factor, const OdGeExtents3d& box) const {
  if (!std::isfinite(factor) || factor <= 0) factor = 1.0;
  const OdGePoint3d mn = box.minPoint(), mx = box.maxPoint();
  const OdGePoint3d centre = eyeToWorld(o) * OdGePoint3d((mn.x + mx.x) / 2, (mn.y + mx.y) / 2, 0.0);
  double w = (mx.x - mn.x) * factor, h = (mx.y - mn.y) * factor;
  // Keep the view's proportions: widen the side that is short of them.
  const double fw = fieldWidth(o), fh = fieldHeight(o);
  if (fw > 0 && fh > 0) {
    const double aspect = fw / fh;
    if (w <= 0 && h <= 0) { w = fw; h = fh; }
    if (h <= 0 || w / h > aspect) h = w / aspect;
    else w = h * aspect;
  }
  if (!(w > 0)) w = 1.0;
  if (!(h > 0)) h = 1.0;
  setView(o, centre, direction(o), upVector(o), w, h, isPerspective(o));
  return true;
}

const OdAbstractViewPE& odAbstractViewPE() {
  static const OdAbstractViewPE pe;
  return pe;
}
