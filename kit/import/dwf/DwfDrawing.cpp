/*
 * Turns drawing primitives into entities in the model space of a database. The setters change a
 * current layer, colour and line weight, which apply to the entities added after them, so they
 * must be called before the shapes they are meant for. Each add method checks its input, builds
 * one kind of entity and passes it to append, which stores it and stamps the current state on it.
 * Shapes with unusable geometry are dropped without an error.
 */
#include "DwfDrawing.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "OdDbEntities.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"

namespace {

// Weights are in hundredths of a millimetre, as setLineWeightMm divides them by 100.
constexpr OdDb::LineWeight kStandardWeights[] = {
    OdDb::kLnWt000, OdDb::kLnWt005, OdDb::kLnWt009, OdDb::kLnWt013, OdDb::kLnWt015, OdDb::kLnWt018,
    OdDb::kLnWt020, OdDb::kLnWt025, OdDb::kLnWt030, OdDb::kLnWt035, OdDb::kLnWt040, OdDb::kLnWt050,
    OdDb::kLnWt053, OdDb::kLnWt060, OdDb::kLnWt070, OdDb::kLnWt080, OdDb::kLnWt090, OdDb::kLnWt100,
    OdDb::kLnWt106, OdDb::kLnWt120, OdDb::kLnWt140, OdDb::kLnWt158, OdDb::kLnWt200, OdDb::kLnWt211};

// Layer names may not hold the characters that the drawing formats reserve.
std::string layerName(const std::string& name)
{
  // Works byte by byte, which suits UTF-8 because the bytes of longer characters are all above
  // 127. The unsigned cast matters: where char is signed, those bytes would be negative and count
  // as control characters. "A/B:1" becomes "A_B_1", and an empty name becomes layer "0".
  std::string out;
  for (const char c : name)
    out += (c == '<' || c == '>' || c == '/' || c == '\\' || c == '"' || c == ':' || c == ';' || c == '?' ||
            c == '*' || c == '|' || c == '=' || c == '`' || (unsigned char)c < 32)
               ? '_'
               : c;
  return out.empty() ? std::string("0") : out;
}

bool finite(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Layer "0" is current from the start and already in the cache, so it is never looked up or
// created.
DwfDrawing::DwfDrawing(OdDbDatabase& db, std::string imageDirectory)
    : m_db(db), m_imageDirectory(std::move(imageDirectory)), m_modelSpace(db.getModelSpaceId()),
      m_layer(db.getLayerZeroId())
{
  m_layers["0"] = m_layer;
}

// Looks in the cache, then in the database's layer table, and creates the layer only when both
// miss. The key is the cleaned name, so "A/B" and "A:B" share layer "A_B". A layer already in the
// database is used as it is.
void DwfDrawing::setLayer(const std::string& utf8Name)
{
  const std::string name = layerName(utf8Name);
  auto it = m_layers.find(name);
  if (it != m_layers.end()) {
    m_layer = it->second;
    return;
  }
  OdDbObjectId id = m_db.findRecord(m_db.getLayerTableId(), name);
  if (id.isNull()) {
    OdDbLayerTablePtr table = m_db.getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString::fromUtf8(name));
    layer->m_linetypeId = m_db.getLinetypeContinuousId();
    id = table->add(layer.get());
  }
  m_layers[name] = id;
  m_layer = id;
}

void DwfDrawing::setRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
  // Starts from a fresh colour so that nothing of the previous one remains.
  m_color = OdCmColor();
  m_color.setRGB(r, g, b);
}

void DwfDrawing::setLineWeightMm(double mm)
{
  // Also true for NaN, which a plain mm < 0.0 would let through.
  if (!(mm >= 0.0)) {
    m_lineWeight = OdDb::kLnWtByLayer;
    return;
  }
  // The nearest standard weight; the formats keep no others.
  OdDb::LineWeight best = OdDb::kLnWt000;
  // For 0.22 mm the distances to 0.20 and 0.25 are 0.02 and 0.03, so 0.20 wins; anything thicker
  // than 2.11 ends at 2.11.
  for (const OdDb::LineWeight w : kStandardWeights)
    if (std::fabs(int(w) / 100.0 - mm) < std::fabs(int(best) / 100.0 - mm))
      best = w;
  m_lineWeight = best;
}

// The common last step of every add method. With stroked false the line weight stays by layer,
// since fills, text and images have no pen stroke of their own.
void DwfDrawing::append(OdDbEntity* entity, bool stroked)
{
  // Model space is opened at the first entity and then kept open for the later ones.
  if (m_space.isNull())
    m_space = m_modelSpace.safeOpenObject(OdDb::kForWrite);
  m_space->appendOdDbEntity(entity);
  entity->m_layerId = m_layer;
  entity->m_color = m_color;
  entity->m_linetypeId = m_db.getLinetypeByLayerId();
  entity->m_lineWeight = stroked ? m_lineWeight : OdDb::kLnWtByLayer;
  entity->m_invisible = !m_visible;
  ++m_entities;
}

void DwfDrawing::addPolyline(const std::vector<OdGePoint2d>& points, bool closed)
{
  if (points.size() < 2)
    return;
  OdSmartPtr<OdDbPolyline> line = OdDbPolyline::createObject();
  line->m_points.reserve(points.size());
  for (const OdGePoint2d& p : points)
    if (finite(p))
      line->m_points.push_back(p);
  // Counted again because non-finite points were left out. Their neighbours are joined directly:
  // A, NaN, B gives the segment A to B.
  if (line->m_points.size() < 2)
    return;
  line->setClosed(closed);
  append(line.get(), true);
}

// Makes one solid hatch from all loops, so that inner loops can cut holes, and adds nothing when
// no loop is usable.
void DwfDrawing::addFill(const std::vector<std::vector<OdGePoint2d>>& loops)
{
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  hatch->setPattern(OdDbHatch::kPreDefined, OdString(L"SOLID"));
  for (const std::vector<OdGePoint2d>& points : loops) {
    OdDbHatchLoop loop;
    // The first loop kept is the external one, not the first given: if a loop of two points comes
    // first, it is dropped and the next takes the flag.
    loop.flags = OdDbHatchLoop::kPolyline | (hatch->m_loops.empty() ? OdDbHatchLoop::kExternal : 0);
    for (const OdGePoint2d& p : points)
      if (finite(p))
        loop.vertices.push_back(p);
    if (loop.vertices.size() >= 3)
      hatch->m_loops.push_back(std::move(loop));
  }
  if (hatch->m_loops.empty())
    return;
  append(hatch.get(), false);
}

// Each point from the third on forms a triangle with the two before it, so 5 points give 3 solids.
// A non-finite point removes only the triangles that use it.
void DwfDrawing::addTriangleStrip(const std::vector<OdGePoint2d>& points)
{
  for (std::size_t i = 2; i < points.size(); ++i) {
    if (!finite(points[i - 2]) || !finite(points[i - 1]) || !finite(points[i]))
      continue;
    OdSmartPtr<OdDbSolid> solid = OdDbSolid::createObject();
    // A solid's corners run 1, 2, 4, 3: the third and fourth of a triangle are the same.
    solid->m_points[0] = OdGePoint3d(points[i - 2].x, points[i - 2].y, 0.0);
    solid->m_points[1] = OdGePoint3d(points[i - 1].x, points[i - 1].y, 0.0);
    solid->m_points[2] = solid->m_points[3] = OdGePoint3d(points[i].x, points[i].y, 0.0);
    append(solid.get(), false);
  }
}

void DwfDrawing::addCircle(const OdGePoint2d& center, double radius)
{
  if (!finite(center) || !(radius > 0.0) || !std::isfinite(radius))
    return;
  OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
  circle->m_center = OdGePoint3d(center.x, center.y, 0.0);
  circle->m_radius = radius;
  append(circle.get(), true);
}

// Chooses between circle, arc and ellipse. The start and end are parameters measured from the
// major axis, and ratio is the other axis divided by the major one.
void DwfDrawing::addEllipse(const OdGePoint2d& center, const OdGeVector2d& majorAxis, double ratio, double start,
                            double end)
{
  const double major = std::hypot(majorAxis.x, majorAxis.y);
  if (!finite(center) || !(major > 0.0) || !std::isfinite(major) || !(ratio > 0.0) || !std::isfinite(start) ||
      !std::isfinite(end))
    return;
  const double full = 2.0 * M_PI;
  // The small tolerance lets a full turn that lost a little to rounding still count as closed.
  const bool closed = std::fabs(end - start) >= full - 1e-9;
  if (ratio >= 1.0 - 1e-12 && ratio <= 1.0 + 1e-12) {
    if (closed) {
      addCircle(center, major);
      return;
    }
    OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();
    // An arc's angles run from the x axis, so the direction of the major axis is added. With the
    // axis along negative x, a start of pi/2 becomes 3 pi/2, which remainder folds to -pi/2.
    const double tilt = std::atan2(majorAxis.y, majorAxis.x);
    arc->m_center = OdGePoint3d(center.x, center.y, 0.0);
    arc->m_radius = major;
    arc->m_startAngle = std::remainder(start + tilt, full);
    arc->m_endAngle = std::remainder(end + tilt, full);
    append(arc.get(), true);
    return;
  }
  // The model keeps the longer axis as the major one.
  OdGeVector2d axis = majorAxis;
  if (ratio > 1.0) {
    // The other axis becomes the major one, a quarter turn ahead, so the parameters move back by
    // as much. Axis (2, 0) with ratio 3 becomes (0, 6) with ratio 1/3, and parameter 0 becomes
    // -pi/2, which is still the point (2, 0).
    axis = OdGeVector2d(-majorAxis.y * ratio, majorAxis.x * ratio);
    ratio = 1.0 / ratio;
    start -= M_PI / 2;
    end -= M_PI / 2;
  }
  OdSmartPtr<OdDbEllipse> ellipse = OdDbEllipse::createObject();
  ellipse->m_center = OdGePoint3d(center.x, center.y, 0.0);
  ellipse->m_majorAxis = OdGeVector3d(axis.x, axis.y, 0.0);
  ellipse->m_radiusRatio = ratio;
  if (!closed) {
    ellipse->m_startParam = start;
    ellipse->m_endParam = end;
  }
  append(ellipse.get(), true);
}

void DwfDrawing::addText(const OdGePoint2d& position, double height, double rotation, const std::string& utf8)
{
  if (utf8.empty() || !finite(position) || !(height > 0.0) || !std::isfinite(height) || !std::isfinite(rotation))
    return;
  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  text->m_position = text->m_alignmentPoint = OdGePoint3d(position.x, position.y, 0.0);
  text->m_height = height;
  text->m_rotation = rotation;
  text->m_text = utf8;
  text->m_styleId = m_db.getTextStyleStandardId();
  append(text.get(), false);
}

// Saves the image bytes as a file, then adds a definition that names it and an entity that places
// it. An empty image directory turns images off.
void DwfDrawing::addImage(const OdGePoint2d& origin, const OdGeVector2d& u, const OdGeVector2d& v, int columns,
                          int rows, const std::string& bytes, const char* extension)
{
  if (m_imageDirectory.empty() || columns <= 0 || rows <= 0 || !finite(origin))
    return;
  char name[48];
  // The name brings its own slash, so the directory is given without one. The first file is
  // dwf_image_1, and a file of that name already there is overwritten.
  std::snprintf(name, sizeof name, "/dwf_image_%zu.%s", m_images + 1, extension);
  const std::string path = m_imageDirectory + name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
      return;
  }
  // Counted only after the write, so a failed image leaves its number to the next one.
  ++m_images;
  OdSmartPtr<OdDbRasterImageDef> def = OdDbRasterImageDef::createObject();
  def->m_fileName = path;
  def->m_size = OdGeVector2d(columns, rows);
  // The definition must be in the database first, as the image refers to it by id.
  const OdDbObjectId defId = m_db.addOdDbObject(def.get(), m_db.getNamedObjectsDictionaryId());
  OdSmartPtr<OdDbRasterImage> image = OdDbRasterImage::createObject();
  image->m_imageDefId = defId;
  image->m_origin = OdGePoint3d(origin.x, origin.y, 0.0);
  image->m_u = OdGeVector3d(u.x, u.y, 0.0);
  image->m_v = OdGeVector3d(v.x, v.y, 0.0);
  image->m_size = OdGeVector2d(columns, rows);
  append(image.get(), false);
}
