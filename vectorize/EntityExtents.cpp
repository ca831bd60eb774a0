// Entity extents by kind, for the view's extents step and the conversion job's measuring.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "ExSimpleView.h"
#include "Log.h"
#include "OdDbModelerEdges.h"
#include "OdLimits.h"
#include "OdRxFastCast.h"
#include "OdGiEntityDraw.h"
#include "ViewState.h"

namespace {

void addTextBox(OdGeExtents3d& box, const OdDbText* t) {
  // The kit gives no bounding points of a text: the box of its characters at an average
  // advance of 0.67 of the height, turned by its rotation and placed by its alignment.
  const OdString s = t->textString();
  double h = t->height(), w = 0.67 * h * t->widthFactor() * s.getLength();
  double angle = t->rotation();
  OdGePoint3d p = t->position();
  if (!t->isDefaultAlignment()) {
    const int horizontal = int(t->horizontalMode()), vertical = int(t->verticalMode());
    const OdGePoint3d q = t->alignmentPoint();
    const double run = std::hypot(q.x - p.x, q.y - p.y);
    if (horizontal == 3 || horizontal == 5) {
      // Aligned and fit texts are set between their two points; an aligned one keeps its
      // proportions, so its height follows the width.
      if (run > 0 && w > 0) {
        if (horizontal == 3) h *= run / w;
        w = run;
        angle = std::atan2(q.y - p.y, q.x - p.x);
      }
    } else {
      // Every other alignment hangs the text on its alignment point.
      const double back = horizontal == 1 || horizontal == 4 ? w / 2 : horizontal == 2 ? w : 0.0;
      const double down = horizontal == 4 || vertical == 2 ? h / 2 : vertical == 3 ? h : 0.0;
      const double c = std::cos(angle), sn = std::sin(angle);
      p = OdGePoint3d(q.x - back * c + down * sn, q.y - back * sn - down * c, q.z);
    }
  }
  const double c = std::cos(angle), sn = std::sin(angle);
  const OdGePoint3d corners[4] = {p, OdGePoint3d(p.x + w * c, p.y + w * sn, p.z),
                                  OdGePoint3d(p.x - h * sn, p.y + h * c, p.z),
                                  OdGePoint3d(p.x + w * c - h * sn, p.y + w * sn + h * c, p.z)};
  for (const OdGePoint3d& q : corners) box.addPoint(q);
  const OdGePoint3d mn = box.minPoint();
  box.addPoint(OdGePoint3d(mn.x, mn.y + 1.25 * h, mn.z));
}

bool arcBox(const OdDbArc* a, OdGeExtents3d& box) {
  const OdGePoint3d c = a->center();
  const double r = a->radius();
  double s = a->startAngle(), e = a->endAngle();
  if (!std::isfinite(s) || !std::isfinite(e)) return false;
  // By a remainder, not by steps of a turn, which never end for a huge angle.
  if (e < s) {
    const double r = std::fmod(e - s, 2 * M_PI);
    e = s + (r < 0 ? r + 2 * M_PI : 0.0);
  }
  box.addPoint(OdGePoint3d(c.x + r * std::cos(s), c.y + r * std::sin(s), c.z));
  box.addPoint(OdGePoint3d(c.x + r * std::cos(e), c.y + r * std::sin(e), c.z));
  for (int k = -4; k <= 8; ++k) {
    const double q = k * M_PI / 2;
    if (q > s && q < e) box.addPoint(OdGePoint3d(c.x + r * std::cos(q), c.y + r * std::sin(q), c.z));
  }
  return true;
}

bool blockBox(const OdDbBlockReference* ref, OdGeExtents3d& box, int depth);

// A hatch's boundary in its plane: polyline vertices with the middle of each bulge, lines by
// their ends, arcs and elliptic arcs by their whole circle's or ellipse's box, splines by their
// control points (the curve keeps inside them) or fit points.
bool hatchBox(const OdDbHatch* h, OdGeExtents3d& box) {
  const OdGeVector3d n = h->normal();
  if (std::fabs(n.x) > 1e-9 || std::fabs(n.y) > 1e-9 || n.z <= 0) return false;
  const double z = h->elevation();
  box = OdGeExtents3d();
  auto add = [&box, z](double x, double y) {
    if (std::isfinite(x) && std::isfinite(y)) box.addPoint(OdGePoint3d(x, y, z));
  };
  for (int i = 0; i < h->numLoops(); ++i) {
    const OdDbHatchLoop& loop = h->loopAt(i);
    const size_t count = loop.vertices.size();
    for (size_t k = 0; k < count; ++k) {
      const OdGePoint2d& a = loop.vertices[k];
      add(a.x, a.y);
      const double bulge = k < loop.bulges.size() ? loop.bulges[k] : 0.0;
      if (bulge == 0.0 || (k + 1 == count && !loop.closed)) continue;
      const OdGePoint2d& b = loop.vertices[(k + 1) % count];
      // The arc's middle lies off the chord's middle by bulge times half the chord.
      add((a.x + b.x) / 2 + bulge * (b.y - a.y) / 2, (a.y + b.y) / 2 - bulge * (b.x - a.x) / 2);
    }
    for (const OdDbHatchEdge& e : loop.edges) {
      switch (e.type) {
        case OdDbHatchEdge::kLine:
          add(e.p1.x, e.p1.y);
          add(e.p2.x, e.p2.y);
          break;
        case OdDbHatchEdge::kCirArc:
          add(e.p1.x - e.radius, e.p1.y - e.radius);
          add(e.p1.x + e.radius, e.p1.y + e.radius);
          break;
        case OdDbHatchEdge::kEllArc: {
          const double major = std::hypot(e.p2.x, e.p2.y), reach = major * std::max(1.0, std::fabs(e.radius));
          add(e.p1.x - reach, e.p1.y - reach);
          add(e.p1.x + reach, e.p1.y + reach);
          break;
        }
        case OdDbHatchEdge::kSpline:
          for (const OdGePoint2d& q : e.controlPoints.empty() ? e.fitPoints : e.controlPoints) add(q.x, q.y);
          break;
      }
    }
  }
  return box.isValidExtents();
}

bool lineBox(const OdDbLine* l, OdGeExtents3d& box) {
  box = OdGeExtents3d();
  box.addPoint(l->startPoint());
  box.addPoint(l->endPoint());
  return true;
}

bool circleBox(const OdDbCircle* c, OdGeExtents3d& box) {
  const OdGePoint3d o = c->center();
  const double r = c->radius();
  box = OdGeExtents3d(OdGePoint3d(o.x - r, o.y - r, 0), OdGePoint3d(o.x + r, o.y + r, 0));
  return true;
}

bool polylineBox(const OdDbPolyline* p, OdGeExtents3d& box) {
  if (p->numVerts() <= 1) return false;
  box = OdGeExtents3d();
  for (const OdGePoint2d& q : p->m_points) box.addPoint(OdGePoint3d(q.x, q.y, p->elevation()));
  return true;
}

bool kindBox(const OdDbEntity* entity, OdGeExtents3d& box, int depth) {
  // The most numerous kinds by their very class, ahead of the casts below (which come to the
  // same branch for them, as none of the kinds before is one of theirs).
  const OdRxClass* cls = entity->isA();
  if (cls == OdDbLine::desc()) return lineBox(static_cast<const OdDbLine*>(entity), box);
  if (cls == OdDbPolyline::desc()) return polylineBox(static_cast<const OdDbPolyline*>(entity), box);
  if (cls == OdDbCircle::desc()) return circleBox(static_cast<const OdDbCircle*>(entity), box);
  if (cls == OdDbArc::desc()) {
    box = OdGeExtents3d();
    return arcBox(static_cast<const OdDbArc*>(entity), box);
  }
  if (const OdDbBlockReference* ref = OdDbBlockReference::cast(entity).get()) return blockBox(ref, box, depth);
  if (const OdDbPoint* p = OdDbPoint::cast(entity).get()) {
    box = OdGeExtents3d(p->position(), p->position());
    return true;
  }
  if (const OdDbLine* l = OdDbLine::cast(entity).get()) return lineBox(l, box);
  if (const OdDbCircle* c = OdDbCircle::cast(entity).get()) return circleBox(c, box);
  if (const OdDbArc* a = OdDbArc::cast(entity).get()) {
    box = OdGeExtents3d();
    return arcBox(a, box);
  }
  if (const OdDbAttribute* a = OdDbAttribute::cast(entity).get()) {
    if (a->isInvisible() || a->visibility() == OdDb::kInvisible) return false;
    box = OdGeExtents3d();
    addTextBox(box, a);
    return true;
  }
  if (const OdDbText* t = OdDbText::cast(entity).get()) {
    if (t->textString().isEmpty() || OdDbAttributeDefinition::cast(entity)) return false;
    box = OdGeExtents3d();
    addTextBox(box, t);
    return true;
  }
  if (const OdDbMText* m = OdDbMText::cast(entity).get()) {
    const OdString s = m->contents();
    if (s.isEmpty()) return false;
    int lines = 1;
    for (int at = s.find(L"\\P"); at >= 0; at = s.find(L"\\P", at + 2)) ++lines;
    const double h = m->textHeight(), aw = m->actualWidth() > 0 ? m->actualWidth() : m->width();
    const double ah = m->actualHeight() > 0 ? m->actualHeight() : h;
    const OdGePoint3d p = m->location();
    const double tall = std::max((lines - 1) * h + lines * ah, (lines - 1) * h + lines * h);
    // The attachment point is the box's corner, side middle or centre: the text hangs below a
    // top attachment and runs left of a right one.
    const int attachment = int(m->attachment());
    const int column = attachment >= 1 && attachment <= 9 ? (attachment - 1) % 3 : 0;
    const int row = attachment >= 1 && attachment <= 9 ? (attachment - 1) / 3 : 2;
    const OdGePoint3d low(p.x - column * aw / 2, p.y - (2 - row) * tall / 2, p.z);
    box = OdGeExtents3d();
    box.addPoint(low);
    box.addPoint(OdGePoint3d(low.x + aw, low.y + tall, low.z));
    return true;
  }
  if (const OdDbRasterImage* r = OdDbRasterImage::cast(entity).get()) {
    const OdGePoint3d o = r->origin();
    const OdGeVector3d u = r->uVector() * r->imageSize().x, v = r->vVector() * r->imageSize().y;
    box = OdGeExtents3d();
    box.addPoint(o);
    box.addPoint(o + u);
    box.addPoint(o + v);
    box.addPoint(o + u + v);
    return true;
  }
  if (const OdDbModelerGeometry* g = OdDbModelerGeometry::cast(entity).get()) return odDbModelerExtents(*g, box);
  if (const OdDbHatch* h = OdDbHatch::cast(entity).get()) return hatchBox(h, box);
  if (const OdDbFace* f = OdDbFace::cast(entity).get()) {
    box = OdGeExtents3d();
    for (int i = 0; i < 4; ++i) box.addPoint(f->pointAt(i));
    return true;
  }
  if (const OdDbComplexPolyline* p = OdDbComplexPolyline::cast(entity).get()) {
    std::vector<OdGePoint3d> pts;
    for (OdDbObjectId id : p->vertexIds())
      if (OdSmartPtr<OdDbVertex> v = odDbOpen<OdDbVertex>(id)) pts.push_back(v->m_position);
    for (const auto& v : p->m_ownedVertices) pts.push_back(v->m_position);
    if (pts.size() <= 1) return false;
    box = OdGeExtents3d();
    for (const OdGePoint3d& q : pts) box.addPoint(q);
    return true;
  }
  if (const OdDbPolyline* p = OdDbPolyline::cast(entity).get()) return polylineBox(p, box);
  return false;
}

// The kit has no geometric extents of a block reference: the measured boxes of the block's
// entities, carried into the drawing by the reference's transform.
bool blockBox(const OdDbBlockReference* ref, OdGeExtents3d& box, int depth) {
  if (depth > odLimits().blockNesting) return false;
  OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(ref->blockTableRecord());
  if (!block) return false;
  const OdGeMatrix3d xform = odGiBlockTransform(*ref);
  OdGeExtents3d all;
  for (OdDbObjectId id : block->entityIds()) {
    OdSmartPtr<OdDbEntity> e = odDbOpen<OdDbEntity>(id);
    if (!e || e->visibility() == OdDb::kInvisible || OdDbAttributeDefinition::cast(e.get())) continue;
    OdGeExtents3d b;
    if (kindBox(e.get(), b, depth + 1) && b.isValidExtents()) all.addExt(b.transformBy(xform));
  }
  if (!all.isValidExtents()) return false;
  box = all;
  return true;
}

}  // namespace

int GetEntityExtents(const OdDbEntity* entity, OdGeExtents3d& box, int force) {
  if (!entity || entity->isErased() || entity->visibility() == OdDb::kInvisible) return 0;
  if (OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(entity->layerId())) {
    // The stored UTF-8 name starts with '*' exactly when its text does.
    const std::string& name = layer->getNameA();
    if (layer->isOff() || layer->isFrozen() || (!name.empty() && name[0] == '*')) return 0;
  }
  int result = 0;
  if (const OdDbTable* table = OdDbTable::cast(entity).get()) {
    if (blockBox(table, box, 0)) return 1;
    box = OdGeExtents3d();
    box.addPoint(table->position());
    return 1;
  }
  if (g_InTable) return result;
  if (g_ViewNestingDepth == 0 || force == 1) {
    try {
      if (kindBox(entity, box, 0)) result = 1;
    } catch (const OdError& e) {
      if (OdDbBlockReference::cast(entity)) {
        printValue("", e.description());
        return 0;
      }
      throw;
    }
  }
  return result;
}

int CalculateEntityExtents(ExSimpleView* view, const OdGiDrawable* drawable, OdGeExtents3d& box) {
  try {
    if (view && view->blockNames.size() > 1) return 0;
    g_ViewNestingDepth = view ? int(view->blockNames.size()) : 0;
    const OdDbEntity* ent = odRxFastCast<OdDbEntity>(drawable);
    if (!ent || ent->objectId().isNull() || !ent->objectId().isValid()) return 0;
    if (GetEntityExtents(ent, box, 0) != 1) return 0;
    if (box.minPoint().x == box.maxPoint().x && box.minPoint().y == box.maxPoint().y) return 0;
    return 1;
  } catch (...) {
    std::cout << "Error in CalculateEntityExtents" << std::endl;
    return 0;
  }
}
