/*
 * Registers the entity classes with their bases and DXF names, and holds the entity methods too
 * long for the header. Most of these work directly on the public fields, deriving geometry such as
 * axes, angles and corners from the stored values. Others keep related fields in step, such as a
 * light polyline's parallel arrays. Polylines and block references hold their sub-entities in one
 * of two ways: by id once the parent is in a database, by smart pointer before that.
 */
#include "OdDbEntities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"

// A DXF name does not identify a class by itself: "VERTEX", "POLYLINE", "INSERT" and "DIMENSION"
// each stand for several. The base given here has to match the C++ base in the header.
OD_RX_DEFINE_ABSTRACT(OdDbCurve, OdDbEntity, "")
OD_RX_DEFINE(OdDbLine, OdDbCurve, "LINE")
OD_RX_DEFINE(OdDbPoint, OdDbEntity, "POINT")
OD_RX_DEFINE(OdDbCircle, OdDbCurve, "CIRCLE")
OD_RX_DEFINE(OdDbArc, OdDbCurve, "ARC")
OD_RX_DEFINE(OdDbEllipse, OdDbCurve, "ELLIPSE")
OD_RX_DEFINE(OdDbPolyline, OdDbCurve, "LWPOLYLINE")
OD_RX_DEFINE(OdDbSequenceEnd, OdDbEntity, "SEQEND")
OD_RX_DEFINE(OdDbVertex, OdDbEntity, "VERTEX")
OD_RX_DEFINE(OdDb2dVertex, OdDbVertex, "VERTEX")
OD_RX_DEFINE(OdDb3dPolylineVertex, OdDbVertex, "VERTEX")
OD_RX_DEFINE(OdDbPolygonMeshVertex, OdDbVertex, "VERTEX")
OD_RX_DEFINE(OdDbPolyFaceMeshVertex, OdDbVertex, "VERTEX")
OD_RX_DEFINE(OdDbFaceRecord, OdDbVertex, "VERTEX")
OD_RX_DEFINE_ABSTRACT(OdDbComplexPolyline, OdDbCurve, "POLYLINE")
OD_RX_DEFINE(OdDb2dPolyline, OdDbComplexPolyline, "POLYLINE")
OD_RX_DEFINE(OdDb3dPolyline, OdDbComplexPolyline, "POLYLINE")
OD_RX_DEFINE(OdDbPolygonMesh, OdDbComplexPolyline, "POLYLINE")
OD_RX_DEFINE(OdDbPolyFaceMesh, OdDbComplexPolyline, "POLYLINE")
OD_RX_DEFINE(OdDbSpline, OdDbCurve, "SPLINE")
OD_RX_DEFINE(OdDbText, OdDbEntity, "TEXT")
OD_RX_DEFINE(OdDbAttributeDefinition, OdDbText, "ATTDEF")
OD_RX_DEFINE(OdDbAttribute, OdDbText, "ATTRIB")
OD_RX_DEFINE(OdDbMText, OdDbEntity, "MTEXT")
OD_RX_DEFINE(OdDbBlockReference, OdDbEntity, "INSERT")
OD_RX_DEFINE(OdDbMInsertBlock, OdDbBlockReference, "INSERT")
OD_RX_DEFINE(OdDbHatch, OdDbEntity, "HATCH")
OD_RX_DEFINE_ABSTRACT(OdDbFourPointEntity, OdDbEntity, "")
OD_RX_DEFINE(OdDbSolid, OdDbFourPointEntity, "SOLID")
OD_RX_DEFINE(OdDbTrace, OdDbFourPointEntity, "TRACE")
OD_RX_DEFINE(OdDbFace, OdDbFourPointEntity, "3DFACE")
OD_RX_DEFINE_ABSTRACT(OdDbDimension, OdDbEntity, "DIMENSION")
OD_RX_DEFINE(OdDbAlignedDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDbRotatedDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDbRadialDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDbDiametricDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDb2LineAngularDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDb3PointAngularDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDbOrdinateDimension, OdDbDimension, "DIMENSION")
OD_RX_DEFINE(OdDbArcDimension, OdDbDimension, "ARC_DIMENSION")
OD_RX_DEFINE(OdDbRadialDimensionLarge, OdDbDimension, "LARGE_RADIAL_DIMENSION")
OD_RX_DEFINE(OdDbLeader, OdDbCurve, "LEADER")
OD_RX_DEFINE(OdDbMLeader, OdDbEntity, "MULTILEADER")
OD_RX_DEFINE(OdDbTable, OdDbBlockReference, "ACAD_TABLE")
OD_RX_DEFINE(OdDbFcf, OdDbEntity, "TOLERANCE")
OD_RX_DEFINE(OdDbShape, OdDbEntity, "SHAPE")
OD_RX_DEFINE(OdDbRasterImage, OdDbEntity, "IMAGE")
OD_RX_DEFINE(OdDbWipeout, OdDbRasterImage, "WIPEOUT")
OD_RX_DEFINE(OdDbOle2Frame, OdDbEntity, "OLE2FRAME")
OD_RX_DEFINE(OdDbViewport, OdDbEntity, "VIEWPORT")
OD_RX_DEFINE(OdDbXline, OdDbCurve, "XLINE")
OD_RX_DEFINE(OdDbRay, OdDbCurve, "RAY")
OD_RX_DEFINE_ABSTRACT(OdDbModelerGeometry, OdDbEntity, "")
OD_RX_DEFINE(OdDbRegion, OdDbModelerGeometry, "REGION")
OD_RX_DEFINE(OdDbBody, OdDbModelerGeometry, "BODY")
OD_RX_DEFINE(OdDb3dSolid, OdDbModelerGeometry, "3DSOLID")
OD_RX_DEFINE(OdDbSurface, OdDbModelerGeometry, "SURFACE")
OD_RX_DEFINE(OdDbSubDMesh, OdDbEntity, "MESH")
OD_RX_DEFINE_ABSTRACT(OdDbUnderlayReference, OdDbEntity, "")
OD_RX_DEFINE(OdDbPdfReference, OdDbUnderlayReference, "PDFUNDERLAY")
OD_RX_DEFINE(OdDbDwfReference, OdDbUnderlayReference, "DWFUNDERLAY")
OD_RX_DEFINE(OdDbDgnReference, OdDbUnderlayReference, "DGNUNDERLAY")
OD_RX_DEFINE(OdDbMline, OdDbEntity, "MLINE")
OD_RX_DEFINE(OdDbProxyEntity, OdDbEntity, "ACAD_PROXY_ENTITY")

bool OdDbEllipse::isClosed() const {
  // Closed means a full turn in either direction, or equal start and end parameters. So 0 to 2 pi
  // is closed, 1 to 1 is closed, and 0 to pi is not.
  return std::fabs(std::fabs(m_endParam - m_startParam) - 6.283185307179586) < 1e-9 ||
         std::fabs(m_endParam - m_startParam) < 1e-12;
}

OdGeVector3d OdDbEllipse::minorAxis() const {
  const OdGeVector3d& n = m_normal;
  const OdGeVector3d& a = m_majorAxis;
  // Normal cross major axis, which gives the direction a quarter turn counter-clockwise from the
  // major axis.
  OdGeVector3d m(n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x);
  double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  double alen = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  // The product vanishes when the major axis is zero or parallel to the normal, and the division
  // below would then fail.
  if (len == 0.0) return OdGeVector3d();
  // Dividing by len removes the normal's own length, so the normal need not be a unit vector.
  // Major axis (4, 0, 0), normal Z and ratio 0.5 give s = 4 * 0.5 / 4 = 0.5 and a minor axis of
  // (0, 2, 0).
  double s = alen * m_radiusRatio / len;
  return OdGeVector3d(m.x * s, m.y * s, m.z * s);
}

// ---- LWPOLYLINE

void OdDbPolyline::getPointAt(unsigned int i, OdGePoint3d& p) const {
  // An index past the end throws std::out_of_range, unlike getBulgeAt and getWidthsAt, which fall
  // back to a default.
  const OdGePoint2d& q = m_points.at(i);
  p = OdGePoint3d(q.x, q.y, m_elevation);
}

void OdDbPolyline::getWidthsAt(unsigned int i, double& startWidth, double& endWidth) const {
  // A stored width wins over the constant width, even when it is 0; the constant serves only
  // vertices without an entry.
  startWidth = i < m_startWidths.size() ? m_startWidths[i] : m_constantWidth;
  endWidth = i < m_endWidths.size() ? m_endWidths[i] : m_constantWidth;
}

bool OdDbPolyline::hasWidth() const {
  if (m_constantWidth != 0.0) return true;
  for (double w : m_startWidths) if (w != 0.0) return true;
  for (double w : m_endWidths) if (w != 0.0) return true;
  return false;
}

bool OdDbPolyline::hasBulges() const {
  // The array may exist and hold nothing but zeros, so its size alone does not answer the
  // question.
  for (double b : m_bulges) if (b != 0.0) return true;
  return false;
}

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& p, double bulge, double startWidth, double endWidth) {
  // An index past the end appends.
  index = std::min<unsigned>(index, numVerts());
  // The count before the insertion. The optional arrays are first padded to this size and then get
  // their own insertion, which keeps them aligned with the points. Inserting at 1 with bulge 0.5
  // into two points without bulges pads to {0, 0} and ends as {0, 0.5, 0}.
  std::size_t n = m_points.size();
  m_points.insert(m_points.begin() + index, p);
  if (bulge != 0.0 || !m_bulges.empty()) {
    m_bulges.resize(n, 0.0);
    m_bulges.insert(m_bulges.begin() + index, bulge);
  }
  // A negative width means "not given" and takes the constant width. Both width arrays are created
  // and grown together, so testing one for emptiness covers both.
  bool widths = startWidth >= 0.0 || endWidth >= 0.0;
  if (widths || !m_startWidths.empty()) {
    // Padding writes today's constant width into the older vertices; a later setConstantWidth no
    // longer affects them.
    m_startWidths.resize(n, m_constantWidth);
    m_endWidths.resize(n, m_constantWidth);
    m_startWidths.insert(m_startWidths.begin() + index, startWidth >= 0.0 ? startWidth : m_constantWidth);
    m_endWidths.insert(m_endWidths.begin() + index, endWidth >= 0.0 ? endWidth : m_constantWidth);
  }
}

void OdDbPolyline::setBulgeAt(unsigned int i, double b) {
  // An index out of range is ignored. Otherwise the array is brought to full size first, even for
  // a bulge of 0.
  if (i >= numVerts()) return;
  m_bulges.resize(m_points.size(), 0.0);
  m_bulges[i] = b;
}

void OdDbPolyline::setWidthsAt(unsigned int i, double startWidth, double endWidth) {
  if (i >= numVerts()) return;
  m_startWidths.resize(m_points.size(), m_constantWidth);
  m_endWidths.resize(m_points.size(), m_constantWidth);
  // Stored as given: a negative value does not select the constant width here, as it does in
  // addVertexAt.
  m_startWidths[i] = startWidth;
  m_endWidths[i] = endWidth;
}

// ---- heavy polylines and vertices

OdDb::Vertex2dType OdDb2dVertex::vertexType() const {
  // The bits can occur together, so the order of the tests decides: flags 17 (16 + 1) report a
  // spline control vertex, not a curve-fit one.
  if (m_flags & 16) return OdDb::k2dSplineCtlVertex;
  if (m_flags & 8) return OdDb::k2dSplineFitVertex;
  if (m_flags & 1) return OdDb::k2dCurveFitVertex;
  return OdDb::k2dVertex;
}

OdDbObjectIteratorPtr OdDbComplexPolyline::vertexIterator() const {
  // Walks the id list only; vertices appended while the polyline was outside a database sit in
  // m_ownedVertices and are not visited.
  return OdDbObjectIteratorPtr(new OdDbObjectIterator(m_vertexIds, true));
}

OdDbObjectId OdDbComplexPolyline::appendVertex(OdSmartPtr<OdDbVertex> vertex) {
  if (!vertex) return OdDbObjectId();
  if (OdDbDatabase* db = objectId().database()) {
    // A vertex that already has an id is not added again. Its owner may still be another object,
    // which is why setOwnerId follows in both cases.
    OdDbObjectId id = vertex->objectId().isNull() ? db->addOdDbObject(vertex.get(), objectId()) : vertex->objectId();
    vertex->setOwnerId(objectId());
    m_vertexIds.push_back(id);
    return id;
  }
  // Outside a database there is no id to record, so the smart pointer keeps the vertex alive.
  m_ownedVertices.push_back(vertex);
  return OdDbObjectId();
}

OdDb::Poly2dType OdDb2dPolyline::polyType() const {
  // The curve-fit bit outranks the spline bit: flags 6 give a fit curve. For splines, curve type 5
  // is quadratic and any other value counts as cubic.
  if (m_flags & 2) return OdDb::k2dFitCurvePoly;
  if (m_flags & 4) return m_curveType == 5 ? OdDb::k2dQuadSplinePoly : OdDb::k2dCubicSplinePoly;
  return OdDb::k2dSimplePoly;
}

OdDb::Poly3dType OdDb3dPolyline::polyType() const {
  if (m_flags & 4) return m_curveType == 5 ? OdDb::k3dQuadSplinePoly : OdDb::k3dCubicSplinePoly;
  return OdDb::k3dSimplePoly;
}

// ---- MText

double OdDbMText::rotation() const {
  // The angle of the direction in the entity's plane (arbitrary-axis algorithm for the X axis).
  const OdGeVector3d& n = m_normal;
  OdGeVector3d ax;
  // A normal within 1/64 of the Z axis in both x and y uses world Y cross normal, since world Z
  // cross normal would be close to zero there. setRotation must build the same axes, or an angle
  // set there would read back differently.
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ax = OdGeVector3d(n.z, 0.0, -n.x);
  else ax = OdGeVector3d(-n.y, n.x, 0.0);
  double al = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
  if (al == 0.0) return 0.0;
  ax = OdGeVector3d(ax.x / al, ax.y / al, ax.z / al);
  OdGeVector3d ay(n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x);
  const OdGeVector3d& d = m_direction;
  double x = d.x * ax.x + d.y * ax.y + d.z * ax.z;
  double y = d.x * ay.x + d.y * ay.y + d.z * ay.z;
  // A direction that is zero or runs along the normal has no angle in the plane; 0 is reported.
  if (x == 0.0 && y == 0.0) return 0.0;
  double a = std::atan2(y, x);
  // atan2 returns -pi to pi, moved here to 0 to 2 pi. With normal Z, direction (0, -1, 0) gives
  // -pi/2 and is reported as 3 pi/2.
  return a < 0.0 ? a + 6.283185307179586 : a;
}

void OdDbMText::setRotation(double angle) {
  const OdGeVector3d& n = m_normal;
  OdGeVector3d ax;
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ax = OdGeVector3d(n.z, 0.0, -n.x);
  else ax = OdGeVector3d(-n.y, n.x, 0.0);
  double al = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
  ax = OdGeVector3d(ax.x / al, ax.y / al, ax.z / al);
  OdGeVector3d ay(n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x);
  double c = std::cos(angle), s = std::sin(angle);
  // The old direction is replaced, its length included. With normal Z, an angle of pi/2 stores (0,
  // 1, 0). Whole turns are lost: 5 pi/2 reads back as pi/2.
  m_direction = OdGeVector3d(ax.x * c + ay.x * s, ax.y * c + ay.y * s, ax.z * c + ay.z * s);
}

// ---- block references

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const {
  return OdDbObjectIteratorPtr(new OdDbObjectIterator(m_attributeIds, true));
}

OdDbObjectId OdDbBlockReference::appendAttribute(OdSmartPtr<OdDbAttribute> attribute) {
  if (!attribute) return OdDbObjectId();
  // The same two cases as OdDbComplexPolyline::appendVertex: recorded by id within a database,
  // held by smart pointer outside one, where attributeIterator does not reach it.
  if (OdDbDatabase* db = objectId().database()) {
    OdDbObjectId id = attribute->objectId().isNull() ? db->addOdDbObject(attribute.get(), objectId()) : attribute->objectId();
    attribute->setOwnerId(objectId());
    m_attributeIds.push_back(id);
    return id;
  }
  m_ownedAttributes.push_back(attribute);
  return OdDbObjectId();
}

// ---- hatch

void OdDbHatch::setPattern(HatchPatternType type, const OdString& name) {
  m_patternType = std::int16_t(type);
  m_patternName = name.toUtf8();
  OdString upper = name;
  upper.makeUpper();
  // The comparison ignores case, while m_patternName keeps the caller's spelling. For any other
  // name the existing pattern lines are left alone; none are loaded here.
  m_solidFill = upper == OdString(L"SOLID");
  if (m_solidFill) m_patternLines.clear();
}

// ---- viewport

bool OdDbViewport::isLayerFrozenInViewport(OdDbObjectId layerId) const {
  for (const OdDbObjectId& id : m_frozenLayerIds)
    if (id == layerId) return true;
  return false;
}

void OdDbViewport::getFrozenLayerList(OdDbObjectIdArray& ids) const {
  ids.clear();
  for (const OdDbObjectId& id : m_frozenLayerIds) ids.append(id);
}

bool OdDbOle2Frame::positionInData(Rectangle& r) const {
  constexpr std::size_t kHead = 2, kDoubles = 12;
  // Two leading bytes and twelve doubles: 2 + 12 * 8 = 98 bytes at least.
  if (m_data.size() < kHead + kDoubles * sizeof(double)) return false;
  double v[kDoubles];
  // Copied rather than read through a double pointer, because the values start at offset 2 and
  // need not be aligned.
  std::memcpy(v, m_data.data() + kHead, sizeof v);
  // Bytes that are not coordinates often decode to NaN, infinity or huge numbers, so those rule
  // the data out.
  for (double x : v)
    if (!std::isfinite(x) || std::fabs(x) > 1e15) return false;
  r.upperLeft = OdGePoint3d(v[0], v[1], v[2]);
  r.upperRight = OdGePoint3d(v[3], v[4], v[5]);
  r.lowerRight = OdGePoint3d(v[6], v[7], v[8]);
  r.lowerLeft = OdGePoint3d(v[9], v[10], v[11]);
  // Four corners of a rectangle: opposite sides of equal length.
  const double top = r.upperLeft.distanceTo(r.upperRight), bottom = r.lowerLeft.distanceTo(r.lowerRight);
  // Only side lengths are compared, not angles, so a skewed parallelogram passes as well. The
  // tolerance grows with the frame but not below 1e-6: a longest side of 200 allows a difference
  // of 0.0002.
  const double left = r.upperLeft.distanceTo(r.lowerLeft), right = r.upperRight.distanceTo(r.lowerRight);
  const double size = std::max(std::max(top, bottom), std::max(left, right));
  const double tol = 1e-6 * std::max(1.0, size);
  return std::fabs(top - bottom) <= tol && std::fabs(left - right) <= tol;
}

OdDbOle2Frame::Rectangle OdDbOle2Frame::position() const {
  Rectangle r;
  if (positionInData(r)) return r;
  // A failed positionInData may have left rejected corners in r, so all four are written again.
  // From upper-left (0, 10) and lower-right (20, 0) come upper-right (20, 10) and lower-left (0,
  // 0), both with the upper-left's z.
  r.upperLeft = m_upperLeft;
  r.lowerRight = m_lowerRight;
  r.upperRight = OdGePoint3d(m_lowerRight.x, m_upperLeft.y, m_upperLeft.z);
  r.lowerLeft = OdGePoint3d(m_upperLeft.x, m_lowerRight.y, m_upperLeft.z);
  return r;
}

OdDbPolyline::SegType OdDbPolyline::segType(unsigned int i) const {
  const unsigned n = numVerts();
  if (i >= n) return kEmpty;
  if (n == 1) return kPoint;
  // The last vertex wraps to the first: with three vertices, index 2 leads to 0, which counts as a
  // segment only when the polyline is closed.
  const unsigned next = i + 1 < n ? i + 1 : 0;
  if (next == 0 && !isClosed()) return kEmpty;  // the last vertex of an open polyline starts nothing
  // Tested before the bulge, so a zero-length segment is never reported as an arc.
  if (m_points[i].isEqualTo(m_points[next])) return kCoincident;
  return getBulgeAt(i) != 0.0 ? kArc : kLine;
}

// ---- wipeout

std::vector<OdGePoint3d> OdDbWipeout::gripPoints() const {
  std::vector<OdGePoint3d> points;
  // Clip points are in pixels from the image's corner, measured to pixel centres (-0.5 at the edge).
  auto at = [&](double px, double py) { return m_origin + m_u * (px + 0.5) + m_v * (py + 0.5); };
  if (m_clipPoints.size() >= 3) {
    // A closed outline may repeat its first point at the end: one corner, not two.
    std::size_t n = m_clipPoints.size();
    // The n > 3 test keeps at least three corners in the result.
    if (n > 3 && m_clipPoints.front().isEqualTo(m_clipPoints.back())) --n;
    for (std::size_t i = 0; i < n; ++i) points.push_back(at(m_clipPoints[i].x, m_clipPoints[i].y));
  } else if (m_clipPoints.size() == 2) {
    // Two clip points are opposite corners of a rectangle; the other two are formed from them, in
    // order around the outline so that neighbours share an edge.
    const OdGePoint2d a = m_clipPoints[0], b = m_clipPoints[1];
    points = {at(a.x, a.y), at(b.x, a.y), at(b.x, b.y), at(a.x, b.y)};
  } else {
    // With fewer than two clip points the whole image is the frame. These are edge positions
    // counted in pixels from the corner, so no half pixel is added.
    points = {m_origin, m_origin + m_u * m_size.x, m_origin + m_u * m_size.x + m_v * m_size.y, m_origin + m_v * m_size.y};
  }
  return points;
}
