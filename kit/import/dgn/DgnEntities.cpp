/*
 * Turns geometry and symbology that a reader has already decoded into drawing entities inside a
 * block the caller names. The shape methods check and normalise their input, build an entity and
 * pass it to append, which sets layer, colour, line weight and linetype and puts it in the owner
 * block. Layers and nearest indexed colours are looked up once and then remembered, so the palette
 * and the level names have to be set before the first entity that uses them. Degenerate input
 * gives a simpler entity or none at all.
 */
#include "DgnEntities.h"

#include <algorithm>
#include <cmath>

#include "DgnSymbology.h"
#include "OdDbModel.h"

namespace dgn {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Brings an angle into the range from 0 up to a full turn. fmod keeps the sign of its argument,
// hence the added turn: -pi/2 is still -pi/2 after fmod and comes out as 3pi/2.
double normalAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void EntityMaker::setPalette(const std::uint32_t palette[256]) {
  std::copy(palette, palette + 256, m_palette);
  // Indices remembered for the earlier colours no longer fit, so each slot returns to 0, which
  // colourFor reads as not yet looked up.
  std::fill(std::begin(m_nearest), std::end(m_nearest), std::int16_t(0));
  m_hasPalette = true;
}

// The element's colour as a true colour with the nearest indexed colour beside it: the
// drawing's viewers take the index.
OdCmColor EntityMaker::colourFor(int index) {
  index &= 0xff;
  const std::uint32_t rgb = m_hasPalette ? m_palette[index] : defaultColour(index);
  // 0 can mark an empty slot because nearestIndexedColour returns 1 to 255. The search through the
  // indexed colours thus runs once per colour number until the palette changes.
  if (m_nearest[index] == 0) m_nearest[index] = nearestIndexedColour(rgb);
  OdCmColor colour;
  colour.setColorIndex(m_nearest[index]);
  colour.setRGB(rgb);
  return colour;
}

// Looks for the layer by level, then by name, and makes it only when both fail. Two levels with
// the same name therefore share one layer. A name given after the level's first use has no effect,
// since the id is already remembered.
OdDbObjectId EntityMaker::layerFor(int level) {
  auto found = m_layers.find(level);
  if (found != m_layers.end()) return found->second;
  OdDbLayerTablePtr table = m_db.getLayerTableId().safeOpenObject(OdDb::kForWrite);
  auto named = m_levelNames.find(level);
  const OdString name = named != m_levelNames.end() ? named->second
                                                    : OdString(L"Level ") + OdString(std::to_string(level).c_str());
  OdDbObjectId id = table->getAt(name);
  if (id.isNull()) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    id = table->add(layer.get());
  }
  m_layers[level] = id;
  return id;
}

// Style 0 yields a null linetype, and the entity then keeps the linetype it came with. The entity
// count and the optional colour list grow by one per call, so the vertices of a 3D polyline do not
// appear in them.
OdDbObjectId EntityMaker::append(OdDbObjectId owner, OdDbEntity* entity, const Symbology& look) {
  entity->m_layerId = layerFor(look.level);
  entity->setColor(colourFor(look.colour));
  entity->setLineWeight(lineWeightFor(look.weight));
  const OdDbObjectId linetype = linetypeFor(m_db, look.style);
  if (!linetype.isNull()) entity->setLinetype(linetype);
  OdDbBlockTableRecordPtr block = owner.safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = block->appendOdDbEntity(entity);
  ++m_entities;
  if (m_colours) m_colours->emplace_back(id, look.colour);
  return id;
}

void EntityMaker::point(OdDbObjectId owner, const OdGePoint3d& p, const Symbology& look) {
  OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
  point->setPosition(p);
  append(owner, point.get(), look);
}

void EntityMaker::line(OdDbObjectId owner, const OdGePoint3d& a, const OdGePoint3d& b, const Symbology& look) {
  if (a == b) {
    point(owner, a, look);
    return;
  }
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->setStartPoint(a);
  line->setEndPoint(b);
  append(owner, line.get(), look);
}

// The points come by value, so dropping the repeated last one leaves the caller's list as it was.
// Points that all share exactly the same z become a flat polyline, which holds x and y and one
// elevation; a single differing z calls for the 3D kind.
void EntityMaker::polyline(OdDbObjectId owner, std::vector<OdGePoint3d> points, bool closed, const Symbology& look) {
  if (closed && points.size() > 1 && points.front() == points.back()) points.pop_back();
  if (points.empty()) return;
  const bool flat = std::all_of(points.begin(), points.end(), [&](const OdGePoint3d& p) { return p.z == points[0].z; });
  if (flat) {
    OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
    for (const OdGePoint3d& p : points) polyline->m_points.emplace_back(p.x, p.y);
    polyline->setElevation(points[0].z);
    polyline->setClosed(closed);
    append(owner, polyline.get(), look);
    return;
  }
  OdSmartPtr<OdDb3dPolyline> polyline = OdDb3dPolyline::createObject();
  if (closed) polyline->makeClosed();
  // The polyline is appended before its vertices are made because append gives it the layer,
  // colour and linetype that setPropertiesFrom then copies to each vertex.
  append(owner, polyline.get(), look);
  for (const OdGePoint3d& p : points) {
    OdSmartPtr<OdDb3dPolylineVertex> vertex = OdDb3dPolylineVertex::createObject();
    vertex->setPosition(p);
    vertex->setPropertiesFrom(polyline.get());
    polyline->appendVertex(vertex);
  }
}

// The hatch is flat: it takes its elevation from the first point and drops the z of the others.
// Fewer than three points enclose nothing and make no hatch.
void EntityMaker::fill(OdDbObjectId owner, const std::vector<OdGePoint3d>& outline, int fillColour, const Symbology& look) {
  if (outline.size() < 3) return;
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  hatch->setPattern(OdDbHatch::kPreDefined, OdString(L"SOLID"));
  hatch->m_solidFill = true;
  hatch->m_elevation = outline[0].z;
  OdDbHatchLoop loop;
  loop.flags = OdDbHatchLoop::kPolyline | OdDbHatchLoop::kExternal;
  for (const OdGePoint3d& p : outline) loop.vertices.emplace_back(p.x, p.y);
  if (loop.vertices.size() > 1 && loop.vertices.front() == loop.vertices.back()) loop.vertices.pop_back();
  hatch->m_loops.push_back(loop);
  append(owner, hatch.get(), look);
  // append has just set the colour of the element's outline, so the fill colour must come after
  // it.
  hatch->setColor(colourFor(fillColour));
}

// Chooses the simplest entity that holds the curve: a circle or an arc when the axes are equal and
// the plane is parallel to XY, otherwise an ellipse with its own normal.
void EntityMaker::ellipse(OdDbObjectId owner, const OdGePoint3d& centre, double primary, double secondary,
                          const OdGeMatrix3d& rotation, double start, double sweep, const Symbology& look) {
  primary = std::fabs(primary);
  secondary = std::fabs(secondary);
  // Written as a negated comparison so that a NaN axis is turned away together with a zero one.
  if (!(primary > 0.0) || !(secondary > 0.0) || !std::isfinite(primary) || !std::isfinite(secondary) ||
      !std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(centre.x) || !std::isfinite(centre.y) ||
      !std::isfinite(centre.z))
    return;
  const OdGeVector3d xAxis = rotation * OdGeVector3d(1, 0, 0), yAxis = rotation * OdGeVector3d(0, 1, 0);
  OdGeVector3d normal = xAxis.crossProduct(yAxis);
  if (normal.length() < 1e-12) return;
  normal = normal.normal();
  if (std::fabs(sweep) > kTwoPi) sweep = sweep < 0 ? -kTwoPi : kTwoPi;
  // A sweep of zero counts as the whole curve, like one of a full turn either way.
  const bool full = std::fabs(std::fabs(sweep) - kTwoPi) < 1e-12 || sweep == 0.0;
  double begin = start, end = start + sweep;
  // The entities run counterclockwise about the normal, so a clockwise sweep swaps its ends: start
  // 0 with sweep -pi/2 becomes the range -pi/2 to 0.
  if (sweep < 0) std::swap(begin, end);
  const bool flat = std::fabs(std::fabs(normal.z) - 1.0) < 1e-12;
  if (flat && std::fabs(primary - secondary) <= 1e-12 * std::max(primary, secondary)) {
    if (full) {
      OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
      circle->setCenter(centre);
      circle->setRadius(primary);
      append(owner, circle.get(), look);
      return;
    }
    // Seen from above, an arc whose plane faces down runs clockwise.
    const OdGeVector3d from = xAxis * std::cos(begin) + yAxis * std::sin(begin);
    const OdGeVector3d to = xAxis * std::cos(end) + yAxis * std::sin(end);
    // The angles are measured again from the drawing's X axis, which takes in the turn of the
    // rotation.
    double a1 = std::atan2(from.y, from.x), a2 = std::atan2(to.y, to.x);
    if (normal.z < 0) std::swap(a1, a2);
    OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();
    arc->setCenter(centre);
    arc->setRadius(primary);
    arc->setStartAngle(normalAngle(a1));
    arc->setEndAngle(normalAngle(a2));
    append(owner, arc.get(), look);
    return;
  }
  OdSmartPtr<OdDbEllipse> ellipse = OdDbEllipse::createObject();
  ellipse->m_center = centre;
  ellipse->m_normal = normal;
  if (primary >= secondary) {
    ellipse->m_majorAxis = xAxis * primary;
    ellipse->m_radiusRatio = secondary / primary;
  } else {
    // The major axis lies along the second axis: parameters turn back a quarter.
    ellipse->m_majorAxis = yAxis * secondary;
    ellipse->m_radiusRatio = primary / secondary;
    // A point at parameter pi/2 lies on the second axis, which is now the major one, so its
    // parameter has to become 0.
    begin -= kTwoPi / 4;
    end -= kTwoPi / 4;
  }
  if (!full) {
    ellipse->m_startParam = normalAngle(begin);
    ellipse->m_endParam = normalAngle(end);
    // The end must lie beyond the start: a range from 3pi/2 to pi/2 is stored as 3pi/2 to 5pi/2.
    if (ellipse->m_endParam <= ellipse->m_startParam) ellipse->m_endParam += kTwoPi;
  }
  append(owner, ellipse.get(), look);
}

void EntityMaker::text(OdDbObjectId owner, const OdGePoint3d& origin, double height, double angle,
                       const std::wstring& text, const Symbology& look) {
  // A height or angle that is not finite drops the text; the origin is not checked here.
  if (!std::isfinite(height) || !std::isfinite(angle)) return;
  OdSmartPtr<OdDbText> entity = OdDbText::createObject();
  entity->setPosition(origin);
  entity->setAlignmentPoint(origin);
  entity->setHeight(height);
  entity->setRotation(normalAngle(angle));
  entity->setTextString(OdString(text.c_str()));
  entity->setTextStyle(m_db.getTextStyleStandardId());
  append(owner, entity.get(), look);
}

}  // namespace dgn
