// Every entity kind of the drawing model. Fields hold the format's data as plain values
// (angles in radians, text in UTF-8); accessors give the converter's view of them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "OdDbDimVars.h"
#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"

class OdDbObjectIterator;
using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;

inline constexpr OdGeVector3d kOdDbZAxis{0.0, 0.0, 1.0};

class OdDbCurve : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbCurve)
  virtual bool isClosed() const { return false; }
};

class OdDbLine : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbLine)
  OdGePoint3d startPoint() const { return m_start; }
  OdGePoint3d endPoint() const { return m_end; }
  void setStartPoint(const OdGePoint3d& p) { m_start = p; }
  void setEndPoint(const OdGePoint3d& p) { m_end = p; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }

  OdGePoint3d m_start, m_end;
  double m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbPoint : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbPoint)
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }
  double ecsRotation() const { return m_ecsRotation; }

  OdGePoint3d m_position;
  double m_thickness = 0.0, m_ecsRotation = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbCircle : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbCircle)
  bool isClosed() const override { return true; }
  OdGePoint3d center() const { return m_center; }
  void setCenter(const OdGePoint3d& p) { m_center = p; }
  double radius() const { return m_radius; }
  void setRadius(double r) { m_radius = r; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }

  OdGePoint3d m_center;  // in the entity's coordinate system (ECS), as the formats store it
  double m_radius = 0.0, m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbArc : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbArc)
  OdGePoint3d center() const { return m_center; }
  void setCenter(const OdGePoint3d& p) { m_center = p; }
  double radius() const { return m_radius; }
  void setRadius(double r) { m_radius = r; }
  double startAngle() const { return m_startAngle; }
  double endAngle() const { return m_endAngle; }
  void setStartAngle(double a) { m_startAngle = a; }
  void setEndAngle(double a) { m_endAngle = a; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }

  OdGePoint3d m_center;  // ECS
  double m_radius = 0.0, m_startAngle = 0.0, m_endAngle = 0.0, m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbEllipse : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbEllipse)
  bool isClosed() const override;
  OdGePoint3d center() const { return m_center; }
  OdGeVector3d majorAxis() const { return m_majorAxis; }
  OdGeVector3d normal() const { return m_normal; }
  OdGeVector3d minorAxis() const;
  double radiusRatio() const { return m_radiusRatio; }
  double startParam() const { return m_startParam; }
  double endParam() const { return m_endParam; }
  double startAngle() const { return m_startParam; }
  double endAngle() const { return m_endParam; }

  OdGePoint3d m_center;   // world coordinates
  OdGeVector3d m_majorAxis{1.0, 0.0, 0.0};
  OdGeVector3d m_normal = kOdDbZAxis;
  double m_radiusRatio = 1.0, m_startParam = 0.0, m_endParam = 6.283185307179586;
};

// LWPOLYLINE: vertices as parallel arrays; the width and bulge arrays are empty when all zero.
class OdDbPolyline : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbPolyline)
  unsigned int numVerts() const { return unsigned(m_points.size()); }
  bool isClosed() const override { return (m_flags & 1) != 0; }
  void setClosed(bool closed) { m_flags = closed ? (m_flags | 1) : (m_flags & ~1); }
  bool hasPlinegen() const { return (m_flags & 128) != 0; }
  void getPointAt(unsigned int i, OdGePoint2d& p) const { p = m_points.at(i); }
  // The vertex in world coordinates for an entity in the XY plane; ECS with elevation otherwise.
  void getPointAt(unsigned int i, OdGePoint3d& p) const;
  OdGePoint2d pointAt2d(unsigned int i) const { return m_points.at(i); }
  double getBulgeAt(unsigned int i) const { return i < m_bulges.size() ? m_bulges[i] : 0.0; }
  enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };
  // The kind of the segment that starts at vertex i.
  SegType segType(unsigned int i) const;
  void getWidthsAt(unsigned int i, double& startWidth, double& endWidth) const;
  double getConstantWidth() const { return m_constantWidth; }
  bool hasWidth() const;
  bool hasBulges() const;
  bool isOnlyLines() const { return !hasBulges(); }
  double elevation() const { return m_elevation; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }
  void addVertexAt(unsigned int index, const OdGePoint2d& p, double bulge = 0.0,
                   double startWidth = -1.0, double endWidth = -1.0);
  void setPointAt(unsigned int i, const OdGePoint2d& p) { m_points.at(i) = p; }
  void setBulgeAt(unsigned int i, double b);
  void setWidthsAt(unsigned int i, double startWidth, double endWidth);
  void setConstantWidth(double w) { m_constantWidth = w; }
  void setElevation(double e) { m_elevation = e; }
  void setNormal(const OdGeVector3d& n) { m_normal = n; }

  std::vector<OdGePoint2d> m_points;
  std::vector<double> m_bulges, m_startWidths, m_endWidths;
  std::vector<std::int32_t> m_vertexIdentifiers;  // group 91, 2010 and later
  double m_constantWidth = 0.0, m_elevation = 0.0, m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::int16_t m_flags = 0;  // 1 closed, 128 line-type generation
};

// The end marker of a polyline's vertices or a block reference's attributes.
class OdDbSequenceEnd : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbSequenceEnd)
};

// VERTEX of every kind; which fields matter depends on the owning polyline.
class OdDbVertex : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbVertex)
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }

  OdGePoint3d m_position;
  double m_startWidth = 0.0, m_endWidth = 0.0, m_bulge = 0.0, m_tangent = 0.0;
  std::int32_t m_vertexIdentifier = 0;
  std::int16_t m_flags = 0;            // group 70
  std::int16_t m_indices[4] = {0, 0, 0, 0};  // groups 71-74 of face records
  bool m_hasTangent = false;
};

class OdDb2dVertex : public OdDbVertex {
public:
  OD_RX_DECLARE(OdDb2dVertex)
  double startWidth() const { return m_startWidth; }
  double endWidth() const { return m_endWidth; }
  double bulge() const { return m_bulge; }
  double tangent() const { return m_tangent; }
  bool isTangentUsed() const { return m_hasTangent; }
  OdDb::Vertex2dType vertexType() const;
};

class OdDb3dPolylineVertex : public OdDbVertex {
public:
  OD_RX_DECLARE(OdDb3dPolylineVertex)
};

class OdDbPolygonMeshVertex : public OdDbVertex {
public:
  OD_RX_DECLARE(OdDbPolygonMeshVertex)
};

class OdDbPolyFaceMeshVertex : public OdDbVertex {
public:
  OD_RX_DECLARE(OdDbPolyFaceMeshVertex)
};

// A face of a polyface mesh: vertex indices (1-based, negative for an invisible edge).
class OdDbFaceRecord : public OdDbVertex {
public:
  OD_RX_DECLARE(OdDbFaceRecord)
  std::int16_t getVertexAt(int i) const { return i >= 0 && i < 4 ? m_indices[i] : 0; }
  bool isEdgeVisibleAt(int i) const { return getVertexAt(i) > 0; }
};

// POLYLINE of every kind: the vertices are objects of their own, owned by the polyline.
class OdDbComplexPolyline : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbComplexPolyline)
  // Iterates the vertices (erased ones skipped).
  OdDbObjectIteratorPtr vertexIterator() const;
  const std::vector<OdDbObjectId>& vertexIds() const { return m_vertexIds; }
  OdDbObjectId seqendId() const { return m_seqendId; }
  // Appends a vertex object (owned from then on); the vertex joins the database when the
  // polyline is in one. Returns its id (null outside a database).
  OdDbObjectId appendVertex(OdSmartPtr<OdDbVertex> vertex);
  bool isClosed() const override { return (m_flags & 1) != 0; }
  void makeClosed() { m_flags |= 1; }
  void makeOpen() { m_flags &= ~1; }
  double elevation() const { return m_elevation.z; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }
  double defaultStartWidth() const { return m_defaultStartWidth; }
  double defaultEndWidth() const { return m_defaultEndWidth; }

  std::vector<OdDbObjectId> m_vertexIds;
  std::vector<OdSmartPtr<OdDbVertex>> m_ownedVertices;  // vertices of a polyline outside a database
  OdDbObjectId m_seqendId;
  OdGePoint3d m_elevation;  // group 10: (0, 0, elevation)
  double m_defaultStartWidth = 0.0, m_defaultEndWidth = 0.0, m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::int16_t m_flags = 0;   // group 70: 1 closed, 8 3D, 16 mesh, 32 mesh closed in N, 64 polyface, 128 line-type generation
  std::int16_t m_m = 0, m_n = 0, m_smoothM = 0, m_smoothN = 0;  // groups 71-74
  std::int16_t m_curveType = 0;  // group 75
};

class OdDb2dPolyline : public OdDbComplexPolyline {
public:
  OD_RX_DECLARE(OdDb2dPolyline)
  OdDb::Poly2dType polyType() const;
  bool isLinetypeGenerationOn() const { return (m_flags & 128) != 0; }
};

class OdDb3dPolyline : public OdDbComplexPolyline {
public:
  OD_RX_DECLARE(OdDb3dPolyline)
  OdDb::Poly3dType polyType() const;
};

class OdDbPolygonMesh : public OdDbComplexPolyline {
public:
  OD_RX_DECLARE(OdDbPolygonMesh)
  std::int16_t mSize() const { return m_m; }
  std::int16_t nSize() const { return m_n; }
  bool isMClosed() const { return (m_flags & 1) != 0; }
  bool isNClosed() const { return (m_flags & 32) != 0; }
};

class OdDbPolyFaceMesh : public OdDbComplexPolyline {
public:
  OD_RX_DECLARE(OdDbPolyFaceMesh)
  std::int16_t numVertices() const { return m_m; }
  std::int16_t numFaces() const { return m_n; }
};

class OdDbSpline : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbSpline)
  bool isClosed() const override { return (m_flags & 1) != 0; }
  bool isPeriodic() const { return (m_flags & 2) != 0; }
  bool isRational() const { return (m_flags & 4) != 0; }
  int degree() const { return m_degree; }
  int numControlPoints() const { return int(m_controlPoints.size()); }
  int numFitPoints() const { return int(m_fitPoints.size()); }
  OdGeVector3d normal() const { return m_normal; }

  std::int16_t m_degree = 3, m_flags = 0;
  std::vector<double> m_knots, m_weights;  // weights empty when all 1
  std::vector<OdGePoint3d> m_controlPoints, m_fitPoints;
  double m_knotTolerance = 1e-10, m_controlTolerance = 1e-10, m_fitTolerance = 1e-10;
  OdGeVector3d m_startTangent, m_endTangent;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbText : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbText)
  OdGePoint3d position() const { return m_position; }
  OdGePoint3d alignmentPoint() const { return m_alignmentPoint; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  void setAlignmentPoint(const OdGePoint3d& p) { m_alignmentPoint = p; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  OdString textString() const { return OdString::fromUtf8(m_text); }
  const std::string& textStringA() const { return m_text; }
  void setTextString(const OdString& s) { m_text = s.toUtf8(); }
  double rotation() const { return m_rotation; }
  void setRotation(double r) { m_rotation = r; }
  double widthFactor() const { return m_widthFactor; }
  double oblique() const { return m_oblique; }
  OdDbObjectId textStyle() const { return m_styleId; }
  void setTextStyle(OdDbObjectId id) { m_styleId = id; }
  OdDb::TextHorzMode horizontalMode() const { return OdDb::TextHorzMode(m_horizontalMode); }
  OdDb::TextVertMode verticalMode() const { return OdDb::TextVertMode(m_verticalMode); }
  void setHorizontalMode(OdDb::TextHorzMode m) { m_horizontalMode = std::int16_t(m); }
  void setVerticalMode(OdDb::TextVertMode m) { m_verticalMode = std::int16_t(m); }
  bool isDefaultAlignment() const { return m_horizontalMode == 0 && m_verticalMode == 0; }
  bool isMirroredInX() const { return (m_generationFlags & 2) != 0; }
  bool isMirroredInY() const { return (m_generationFlags & 4) != 0; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }

  OdGePoint3d m_position, m_alignmentPoint;  // ECS
  double m_height = 0.0, m_rotation = 0.0, m_widthFactor = 1.0, m_oblique = 0.0, m_thickness = 0.0;
  std::string m_text;  // UTF-8, the format's codes (%%d, \U+...) decoded only as far as the format asks
  OdDbObjectId m_styleId;
  std::int16_t m_generationFlags = 0, m_horizontalMode = 0, m_verticalMode = 0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbAttributeDefinition : public OdDbText {
public:
  OD_RX_DECLARE(OdDbAttributeDefinition)
  OdString tag() const { return OdString::fromUtf8(m_tag); }
  void setTag(const OdString& t) { m_tag = t.toUtf8(); }
  OdString prompt() const { return OdString::fromUtf8(m_prompt); }
  bool isInvisible() const { return (m_attributeFlags & 1) != 0; }
  bool isConstant() const { return (m_attributeFlags & 2) != 0; }
  bool isVerifiable() const { return (m_attributeFlags & 4) != 0; }
  bool isPreset() const { return (m_attributeFlags & 8) != 0; }
  bool isMTextAttributeDefinition() const { return m_isMText; }

  std::string m_tag, m_prompt;
  std::int16_t m_attributeFlags = 0, m_fieldLength = 0;
  bool m_lockPosition = false, m_isMText = false;
};

class OdDbAttribute : public OdDbText {
public:
  OD_RX_DECLARE(OdDbAttribute)
  OdString tag() const { return OdString::fromUtf8(m_tag); }
  void setTag(const OdString& t) { m_tag = t.toUtf8(); }
  bool isInvisible() const { return (m_attributeFlags & 1) != 0; }
  void setInvisible(bool on) { m_attributeFlags = on ? (m_attributeFlags | 1) : (m_attributeFlags & ~1); }
  bool isConstant() const { return (m_attributeFlags & 2) != 0; }
  bool isVerifiable() const { return (m_attributeFlags & 4) != 0; }
  bool isPreset() const { return (m_attributeFlags & 8) != 0; }
  bool isMTextAttribute() const { return m_isMText; }

  std::string m_tag;
  std::int16_t m_attributeFlags = 0, m_fieldLength = 0;
  bool m_lockPosition = false, m_isMText = false;
};

class OdDbMText : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbMText)
  enum AttachmentPoint { kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
                         kBottomLeft, kBottomCenter, kBottomRight };
  OdGePoint3d location() const { return m_location; }
  void setLocation(const OdGePoint3d& p) { m_location = p; }
  OdString contents() const { return OdString::fromUtf8(m_contents); }
  const std::string& contentsA() const { return m_contents; }
  void setContents(const OdString& s) { m_contents = s.toUtf8(); }
  double textHeight() const { return m_height; }
  void setTextHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  AttachmentPoint attachment() const { return AttachmentPoint(m_attachment); }
  void setAttachment(AttachmentPoint a) { m_attachment = std::int16_t(a); }
  // The angle of the text direction in the entity's plane.
  double rotation() const;
  void setRotation(double angle);
  OdGeVector3d direction() const { return m_direction; }
  OdGeVector3d normal() const { return m_normal; }
  OdDbObjectId textStyle() const { return m_styleId; }
  void setTextStyle(OdDbObjectId id) { m_styleId = id; }
  double lineSpacingFactor() const { return m_lineSpacingFactor; }
  void setLineSpacingFactor(double f) { m_lineSpacingFactor = f; }
  std::int16_t flowDirection() const { return m_drawingDirection; }
  double actualHeight() const { return m_actualHeight; }
  double actualWidth() const { return m_actualWidth; }

  OdGePoint3d m_location;  // world coordinates
  OdGeVector3d m_direction{1.0, 0.0, 0.0}, m_normal = kOdDbZAxis;
  double m_height = 0.0, m_width = 0.0, m_lineSpacingFactor = 1.0;
  double m_actualHeight = 0.0, m_actualWidth = 0.0;
  std::string m_contents;  // UTF-8 with the MText format codes
  OdDbObjectId m_styleId;
  std::int16_t m_attachment = 1, m_drawingDirection = 1, m_lineSpacingStyle = 1;
  std::int32_t m_backgroundFlags = 0;  // group 90: 1 fill, 2 drawing background colour
  double m_backgroundScale = 1.5;
  OdCmColor m_backgroundColor;
  OdCmTransparency m_backgroundTransparency;
  OdDxfGroupList m_columnGroups;  // column data (groups 75, 76, 78, 79, 48, 49, 50) as read
};

class OdDbBlockReference : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbBlockReference)
  OdDbObjectId blockTableRecord() const { return m_blockRecordId; }
  void setBlockTableRecord(OdDbObjectId id) { m_blockRecordId = id; }
  OdGePoint3d position() const { return m_position; }
  void setPosition(const OdGePoint3d& p) { m_position = p; }
  double rotation() const { return m_rotation; }
  void setRotation(double r) { m_rotation = r; }
  double scaleX() const { return m_scaleX; }
  double scaleY() const { return m_scaleY; }
  double scaleZ() const { return m_scaleZ; }
  void setScales(double x, double y, double z) { m_scaleX = x; m_scaleY = y; m_scaleZ = z; }
  OdGeVector3d normal() const { return m_normal; }
  // Iterates the attributes (erased ones skipped).
  OdDbObjectIteratorPtr attributeIterator() const;
  const std::vector<OdDbObjectId>& attributeIds() const { return m_attributeIds; }
  // Appends an attribute (owned from then on); returns its id (null outside a database).
  OdDbObjectId appendAttribute(OdSmartPtr<OdDbAttribute> attribute);

  OdDbObjectId m_blockRecordId;
  OdGePoint3d m_position;  // ECS
  double m_scaleX = 1.0, m_scaleY = 1.0, m_scaleZ = 1.0, m_rotation = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::vector<OdDbObjectId> m_attributeIds;
  std::vector<OdSmartPtr<OdDbAttribute>> m_ownedAttributes;  // attributes of a reference outside a database
  OdDbObjectId m_seqendId;
};

class OdDbMInsertBlock : public OdDbBlockReference {
public:
  OD_RX_DECLARE(OdDbMInsertBlock)
  std::int16_t columns() const { return m_columns; }
  std::int16_t rows() const { return m_rows; }
  double columnSpacing() const { return m_columnSpacing; }
  double rowSpacing() const { return m_rowSpacing; }

  std::int16_t m_columns = 1, m_rows = 1;
  double m_columnSpacing = 0.0, m_rowSpacing = 0.0;
};

// Hatch boundaries: a loop is a polyline or a list of edges.
struct OdDbHatchEdge {
  enum Type : std::uint8_t { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
  Type type = kLine;
  OdGePoint2d p1, p2;       // line: start, end; arcs: centre in p1, major-axis end point (relative) in p2
  double radius = 0.0;      // circular arc; elliptic arc: minor/major ratio
  double startAngle = 0.0, endAngle = 0.0;  // radians
  bool ccw = true;
  // spline
  std::int32_t degree = 3;
  bool rational = false, periodic = false;
  std::vector<double> knots, weights;
  std::vector<OdGePoint2d> controlPoints, fitPoints;
  OdGeVector2d startTangent, endTangent;
};

struct OdDbHatchLoop {
  enum Flags : std::int32_t { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8,
                              kOutermost = 16, kNotClosed = 32, kSelfIntersecting = 64, kTextIsland = 128, kDuplicate = 256 };
  std::int32_t flags = 0;  // group 92
  bool isPolyline() const { return (flags & kPolyline) != 0; }
  // polyline loop
  std::vector<OdGePoint2d> vertices;
  std::vector<double> bulges;  // empty when the loop has none
  bool closed = true;
  // edge loop
  std::vector<OdDbHatchEdge> edges;
  std::vector<OdDbObjectId> sourceIds;  // group 330: boundary objects of an associative hatch
};

struct OdDbHatchPatternLine {
  double angle = 0.0;  // radians
  OdGePoint2d base;
  OdGeVector2d offset;
  std::vector<double> dashes;
};

class OdDbHatch : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbHatch)
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  OdString patternName() const { return OdString::fromUtf8(m_patternName); }
  HatchPatternType patternType() const { return HatchPatternType(m_patternType); }
  // Sets the pattern; "SOLID" makes a solid fill.
  void setPattern(HatchPatternType type, const OdString& name);
  bool isSolidFill() const { return m_solidFill; }
  bool associative() const { return m_associative; }
  HatchStyle hatchStyle() const { return HatchStyle(m_hatchStyle); }
  double patternAngle() const { return m_patternAngle; }
  double patternScale() const { return m_patternScale; }
  bool patternDouble() const { return m_patternDouble; }
  int numLoops() const { return int(m_loops.size()); }
  const OdDbHatchLoop& loopAt(int i) const { return m_loops.at(std::size_t(i)); }
  std::int32_t loopTypeAt(int i) const { return loopAt(i).flags; }
  int numPatternDefinitions() const { return int(m_patternLines.size()); }
  double elevation() const { return m_elevation; }
  OdGeVector3d normal() const { return m_normal; }
  bool isGradient() const { return m_gradient; }

  std::string m_patternName;  // UTF-8
  bool m_solidFill = false, m_associative = false, m_patternDouble = false, m_gradient = false;
  std::int16_t m_hatchStyle = 0, m_patternType = 1;
  double m_patternAngle = 0.0, m_patternScale = 1.0, m_pixelSize = 0.0, m_elevation = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::vector<OdDbHatchLoop> m_loops;
  std::vector<OdDbHatchPatternLine> m_patternLines;
  std::vector<OdGePoint2d> m_seedPoints;
  // gradient fill
  std::string m_gradientName;
  double m_gradientAngle = 0.0, m_gradientShift = 0.0, m_gradientTint = 0.0;
  bool m_gradientOneColor = false;
  std::vector<OdCmColor> m_gradientColors;
  std::vector<double> m_gradientShifts;  // each colour's place along the gradient, as DWG keeps it; may be shorter
};

// SOLID, TRACE and 3DFACE: four corners (the third and fourth equal for a triangle).
class OdDbFourPointEntity : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbFourPointEntity)
  void getPointAt(int i, OdGePoint3d& p) const { p = m_points[i & 3]; }
  OdGePoint3d pointAt(int i) const { return m_points[i & 3]; }
  void setPointAt(int i, const OdGePoint3d& p) { m_points[i & 3] = p; }
  double thickness() const { return m_thickness; }
  OdGeVector3d normal() const { return m_normal; }

  OdGePoint3d m_points[4];
  double m_thickness = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbSolid : public OdDbFourPointEntity {
public:
  OD_RX_DECLARE(OdDbSolid)
};

class OdDbTrace : public OdDbFourPointEntity {
public:
  OD_RX_DECLARE(OdDbTrace)
};

class OdDbFace : public OdDbFourPointEntity {
public:
  OD_RX_DECLARE(OdDbFace)
  bool isEdgeVisibleAt(int i) const { return (m_invisibleEdges & (1 << (i & 3))) == 0; }
  std::int16_t m_invisibleEdges = 0;  // group 70
};

// DIMENSION of every kind. Points keep their DXF group numbers, as the kinds give them
// different meanings; the kinds' accessors name them.
class OdDbDimension : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbDimension)
  OdDbObjectId dimBlockId() const { return m_blockId; }
  OdGePoint3d textPosition() const { return m_textPosition; }
  OdString dimensionText() const { return OdString::fromUtf8(m_userText); }
  double measurement() const { return m_measurement; }
  OdDbObjectId dimensionStyle() const { return m_dimStyleId; }
  double textRotation() const { return m_textRotation; }
  double horizontalRotation() const { return m_horizontalRotation; }
  OdGeVector3d normal() const { return m_normal; }
  std::int16_t dimensionType() const { return m_dimType; }  // group 70, low bits the kind
  bool isUsingDefaultTextPosition() const { return (m_dimType & 128) == 0; }

  // The dimension's own value of a variable ("dimasz"): override, else style, else default.
  OdDbDimVarValue dimensionVariable(const char* name) const;
  // The override group that the "DSTYLE" list of the "ACAD" extended data holds for a variable's
  // group code; null when there is none.
  const OdDxfGroup* dimStyleOverride(int groupCode) const;
  double dimfxl() const { return dimensionVariable("dimfxl").real; }
  // The flag of the "ACAD_DSTYLE_DIMTALN" extended data (false when absent).
  bool dimtaln() const;
  bool isArrowFirstIsFlipped() const { return m_flipArrow1; }
  bool isArrowSecondIsFlipped() const { return m_flipArrow2; }
  std::int16_t textAttachment() const { return m_attachment; }
  std::int16_t textLineSpacingStyle() const { return m_lineSpacingStyle; }
  double textLineSpacingFactor() const { return m_lineSpacingFactor; }
  double elevation() const { return m_defPoint10.z; }
  // Where the graphics block is inserted (group 12) and the block's placement.
  OdGePoint3d dimBlockPosition() const { return m_insert12; }
  OdGeMatrix3d dimBlockTransform() const;
  // The jog of a jogged linear dimension.
  bool jogSymbolOn() const { return m_jogSymbolOn; }
  double jogSymbolHeight() const { return m_jogSymbolHeight; }
  OdGePoint3d jogSymbolPosition() const { return m_jogSymbolPosition; }

  OdDbObjectId m_blockId, m_dimStyleId;
  OdGePoint3d m_defPoint10, m_textPosition, m_insert12, m_def13, m_def14, m_def15, m_def16;
  double m_measurement = 0.0, m_textRotation = 0.0, m_horizontalRotation = 0.0;
  double m_leaderLength40 = 0.0, m_rotation50 = 0.0, m_oblique52 = 0.0, m_lineSpacingFactor = 1.0;
  std::string m_userText;  // group 1, UTF-8
  std::int16_t m_dimType = 0, m_attachment = 5, m_lineSpacingStyle = 1;
  OdGeVector3d m_normal = kOdDbZAxis;
  // arc dimensions
  double m_arcStartParam = 0.0, m_arcEndParam = 0.0;
  bool m_hasLeader = false;
  bool m_flipArrow1 = false, m_flipArrow2 = false;
  bool m_jogSymbolOn = false;
  double m_jogSymbolHeight = 0.0;
  OdGePoint3d m_jogSymbolPosition;
};

class OdDbAlignedDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbAlignedDimension)
  OdGePoint3d xLine1Point() const { return m_def13; }
  OdGePoint3d xLine2Point() const { return m_def14; }
  OdGePoint3d dimLinePoint() const { return m_defPoint10; }
  double oblique() const { return m_oblique52; }
};

class OdDbRotatedDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbRotatedDimension)
  OdGePoint3d xLine1Point() const { return m_def13; }
  OdGePoint3d xLine2Point() const { return m_def14; }
  OdGePoint3d dimLinePoint() const { return m_defPoint10; }
  double rotation() const { return m_rotation50; }
  double oblique() const { return m_oblique52; }
};

class OdDbRadialDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbRadialDimension)
  OdGePoint3d center() const { return m_defPoint10; }
  OdGePoint3d chordPoint() const { return m_def15; }
  double leaderLength() const { return m_leaderLength40; }
};

class OdDbDiametricDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbDiametricDimension)
  OdGePoint3d farChordPoint() const { return m_defPoint10; }
  OdGePoint3d chordPoint() const { return m_def15; }
  double leaderLength() const { return m_leaderLength40; }
};

class OdDb2LineAngularDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDb2LineAngularDimension)
  OdGePoint3d xLine1Start() const { return m_def13; }
  OdGePoint3d xLine1End() const { return m_def14; }
  OdGePoint3d xLine2Start() const { return m_def15; }
  OdGePoint3d xLine2End() const { return m_defPoint10; }
  OdGePoint3d arcPoint() const { return m_def16; }
};

class OdDb3PointAngularDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDb3PointAngularDimension)
  OdGePoint3d xLine1Point() const { return m_def13; }
  OdGePoint3d xLine2Point() const { return m_def14; }
  OdGePoint3d centerPoint() const { return m_def15; }
  OdGePoint3d arcPoint() const { return m_defPoint10; }
};

class OdDbOrdinateDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbOrdinateDimension)
  bool isUsingXAxis() const { return (m_dimType & 64) != 0; }
  OdGePoint3d origin() const { return m_defPoint10; }
  OdGePoint3d definingPoint() const { return m_def13; }
  OdGePoint3d leaderEndPoint() const { return m_def14; }
};

class OdDbArcDimension : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbArcDimension)
  OdGePoint3d xLine1Point() const { return m_def13; }
  OdGePoint3d xLine2Point() const { return m_def14; }
  OdGePoint3d centerPoint() const { return m_def15; }
  OdGePoint3d arcPoint() const { return m_defPoint10; }
};

class OdDbRadialDimensionLarge : public OdDbDimension {
public:
  OD_RX_DECLARE(OdDbRadialDimensionLarge)
  OdGePoint3d center() const { return m_defPoint10; }
  OdGePoint3d chordPoint() const { return m_def15; }
};

class OdDbLeader : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbLeader)
  int numVertices() const { return int(m_vertices.size()); }
  OdGePoint3d vertexAt(int i) const { return m_vertices.at(std::size_t(i)); }
  bool hasArrowHead() const { return m_arrowHead != 0; }
  bool isSplined() const { return m_pathType == 1; }
  OdDbObjectId annotationObjId() const { return m_annotationId; }
  OdDbObjectId dimensionStyle() const { return m_dimStyleId; }
  OdGeVector3d normal() const { return m_normal; }

  std::vector<OdGePoint3d> m_vertices;
  OdDbObjectId m_dimStyleId, m_annotationId;
  std::int16_t m_arrowHead = 1, m_pathType = 0, m_annotationType = 3, m_hookLineDirection = 0;
  bool m_hasHookLine = false;
  double m_textHeight = 0.0, m_textWidth = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis, m_horizontalDirection{1.0, 0.0, 0.0};
  OdGeVector3d m_blockOffset, m_annotationOffset;
};

// MULTILEADER: the main facts parsed; every group kept, so that nothing is lost on a re-save.
class OdDbMLeader : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbMLeader)
  enum ContentType { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2, kToleranceContent = 3 };
  ContentType contentType() const { return ContentType(m_contentType); }
  OdString textContents() const { return OdString::fromUtf8(m_text); }

  OdDbObjectId m_styleId, m_blockContentId, m_textStyleId;
  std::int16_t m_contentType = 2;
  std::string m_text;              // MText contents of the context data
  OdGePoint3d m_textLocation, m_blockPosition;
  double m_textHeight = 0.0, m_arrowSize = 0.0;
  std::vector<std::vector<OdGePoint3d>> m_leaderLines;  // each line's vertices, the last the landing point
  // Each leader line's dog-leg from its landing point (its length included); zero for none or a
  // vertical attachment. Parallel to m_leaderLines; may be shorter (missing = none).
  std::vector<OdGeVector3d> m_leaderDoglegs;
  std::int16_t m_leaderType = 1;    // 0 invisible, 1 straight lines, 2 spline
  bool m_enableLanding = true, m_enableDogleg = true;  // landing: kept as read, not drawn
  OdDbObjectId m_arrowHeadId;       // null: the closed filled arrow
  OdGeVector3d m_textDirection{1.0, 0.0, 0.0};
  double m_textWidth = 0.0;
  std::int16_t m_textAttachment = 1;  // MText attachment point
  // The text's flow: 1 horizontal, 3 vertical (with fonts that have no vertical form, AutoCAD
  // sets the paragraphs on one line), 6 by style.
  std::int16_t m_textFlow = 1;
  OdGeVector3d m_blockNormal{0.0, 0.0, 1.0}, m_blockScale{1.0, 1.0, 1.0};
  double m_blockRotation = 0.0;
  bool m_textFrame = false;         // a frame around the text, the landing gap off it
  double m_landingGap = 0.0;
  // The values a block content's attributes take, by attribute definition (DWG only).
  struct BlockLabel {
    OdDbObjectId attdefId;
    std::string text;
    std::int16_t index = 0;
    double width = 0.0;
  };
  std::vector<BlockLabel> m_blockLabels;
  OdDxfGroupList m_groups;          // all groups after the entity's common ones, as read
};

// ACAD_TABLE: drawn through its anonymous block; cells kept as read.
class OdDbTable : public OdDbBlockReference {
public:
  OD_RX_DECLARE(OdDbTable)
  std::int32_t numRows() const { return m_rows; }
  std::int32_t numColumns() const { return m_columns; }

  OdDbObjectId m_tableStyleId;
  std::int32_t m_rows = 0, m_columns = 0;
  OdGeVector3d m_horizontalDirection{1.0, 0.0, 0.0};
  OdDxfGroupList m_groups;
  // What a DWG of R2010 or later holds after the block reference part (the table's content
  // in TABLECONTENT's groups, with the fields around it), as read; empty from other sources.
  OdDxfGroupList m_content;
};

// TOLERANCE (feature control frame).
class OdDbFcf : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbFcf)
  OdString text() const { return OdString::fromUtf8(m_text); }
  OdGePoint3d location() const { return m_location; }

  std::string m_text;
  OdGePoint3d m_location;
  OdGeVector3d m_direction{1.0, 0.0, 0.0}, m_normal = kOdDbZAxis;
  OdDbObjectId m_dimStyleId;
};

class OdDbShape : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbShape)
  OdGePoint3d position() const { return m_position; }
  double size() const { return m_size; }
  OdString name() const { return OdString::fromUtf8(m_name); }
  double rotation() const { return m_rotation; }
  OdDbObjectId styleId() const { return m_styleId; }

  OdGePoint3d m_position;
  double m_size = 0.0, m_rotation = 0.0, m_widthFactor = 1.0, m_oblique = 0.0, m_thickness = 0.0;
  std::string m_name;
  std::int16_t m_shapeNumber = 0;
  OdDbObjectId m_styleId;
  OdGeVector3d m_normal = kOdDbZAxis;
};

class OdDbRasterImage : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbRasterImage)
  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
  OdDbObjectId imageDefId() const { return m_imageDefId; }
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d uVector() const { return m_u; }  // one pixel along the image's width
  OdGeVector3d vVector() const { return m_v; }  // one pixel along its height
  OdGeVector2d imageSize() const { return m_size; }
  bool isClipped() const { return m_clipping; }
  bool isSetDisplayOpt(ImageDisplayOpt o) const { return (m_displayFlags & o) != 0; }
  const std::vector<OdGePoint2d>& clipBoundary() const { return m_clipPoints; }

  OdDbObjectId m_imageDefId, m_reactorId;
  OdGePoint3d m_origin;
  OdGeVector3d m_u{1.0, 0.0, 0.0}, m_v{0.0, 1.0, 0.0};
  OdGeVector2d m_size;
  std::int16_t m_displayFlags = 7, m_clipType = 1;
  bool m_clipping = false, m_clipInverted = false;
  std::int16_t m_brightness = 50, m_contrast = 50, m_fade = 0;
  std::vector<OdGePoint2d> m_clipPoints;  // pixel coordinates
  std::int32_t m_classVersion = 0;
};

class OdDbWipeout : public OdDbRasterImage {
public:
  OD_RX_DECLARE(OdDbWipeout)
  // The frame's corners in world coordinates (the clip boundary, else the image's rectangle).
  std::vector<OdGePoint3d> gripPoints() const;
  // The size of one pixel along the width and the height.
  OdGeVector2d scale() const { return OdGeVector2d(m_u.length(), m_v.length()); }
  std::int16_t brightness() const { return m_brightness; }
  std::int16_t fade() const { return m_fade; }
};

// OLE2FRAME (and the older OLEFRAME): the item's data kept as bytes.
class OdDbOle2Frame : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbOle2Frame)
  struct Rectangle {
    OdGePoint3d upperLeft, upperRight, lowerLeft, lowerRight;
  };
  // Where the frame stands. The item's data opens with its four corners (two bytes, then
  // upper-left, upper-right, lower-right and lower-left as three doubles each) and those are
  // the frame's; the DXF's two corners (groups 10 and 11) stand in when the data holds none.
  Rectangle position() const;
  // The corners at the head of the item's data, false when the data holds no sane four.
  bool positionInData(Rectangle& r) const;
  OdGePoint3d m_upperLeft, m_lowerRight;
  std::string m_description, m_data;
  std::int16_t m_version = 2, m_oleType = 2, m_tileMode = 0;
};

class OdDbViewport : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbViewport)
  OdGePoint3d centerPoint() const { return m_center; }
  double width() const { return m_width; }
  double height() const { return m_height; }
  std::int16_t number() const { return m_number; }
  bool isOn() const { return m_status != 0 && (m_flags & 0x20000) == 0; }
  OdGePoint2d viewCenter() const { return m_viewCenter; }
  OdGePoint3d viewTarget() const { return m_viewTarget; }
  OdGeVector3d viewDirection() const { return m_viewDirection; }
  double viewHeight() const { return m_viewHeight; }
  double twistAngle() const { return m_twist; }
  double lensLength() const { return m_lensLength; }
  bool isPerspectiveOn() const { return (m_flags & 1) != 0; }
  bool isFrontClipOn() const { return (m_flags & 2) != 0; }
  bool isBackClipOn() const { return (m_flags & 4) != 0; }
  double frontClipDistance() const { return m_frontClip; }
  double backClipDistance() const { return m_backClip; }
  bool isNonRectClipOn() const { return (m_flags & 0x10000) != 0; }
  OdDbObjectId nonRectClipEntityId() const { return m_clipEntityId; }
  double customScale() const { return m_viewHeight != 0.0 ? m_height / m_viewHeight : 1.0; }
  bool isLayerFrozenInViewport(OdDbObjectId layerId) const;
  void getFrozenLayerList(OdDbObjectIdArray& ids) const;

  OdGePoint3d m_center;  // paper-space coordinates
  double m_width = 0.0, m_height = 0.0;
  std::int16_t m_status = 1, m_number = 0;  // groups 68, 69
  OdGePoint2d m_viewCenter, m_snapBase, m_snapSpacing, m_gridSpacing;
  OdGeVector3d m_viewDirection = kOdDbZAxis;
  OdGePoint3d m_viewTarget;
  double m_lensLength = 50.0, m_frontClip = 0.0, m_backClip = 0.0, m_viewHeight = 0.0;
  double m_snapAngle = 0.0, m_twist = 0.0, m_elevation = 0.0;
  std::int16_t m_circleSides = 100, m_renderMode = 0, m_shadePlot = 0;
  std::int32_t m_flags = 0;  // group 90
  std::vector<OdDbObjectId> m_frozenLayerIds;  // group 341
  OdDbObjectId m_clipEntityId, m_ucsId, m_ucsBaseId, m_visualStyleId;
  std::string m_plotStyleSheet;
  OdGePoint3d m_ucsOrigin;
  OdGeVector3d m_ucsXAxis{1.0, 0.0, 0.0}, m_ucsYAxis{0.0, 1.0, 0.0};
  bool m_ucsPerViewport = false;
  std::int16_t m_orthoType = 0;
  OdDxfGroupList m_r12Data;  // R12 viewports keep their data in "ACAD" extended data
};

class OdDbXline : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbXline)
  OdGePoint3d basePoint() const { return m_basePoint; }
  OdGeVector3d unitDir() const { return m_unitDir; }
  OdGePoint3d m_basePoint;
  OdGeVector3d m_unitDir{1.0, 0.0, 0.0};
};

class OdDbRay : public OdDbCurve {
public:
  OD_RX_DECLARE(OdDbRay)
  OdGePoint3d basePoint() const { return m_basePoint; }
  OdGeVector3d unitDir() const { return m_unitDir; }
  OdGePoint3d m_basePoint;
  OdGeVector3d m_unitDir{1.0, 0.0, 0.0};
};

// REGION, BODY, 3DSOLID and surfaces: the modeler's data kept as it came (SAT text lines, or
// the binary stream of later versions).
class OdDbModelerGeometry : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbModelerGeometry)
  std::string m_satData;  // lines joined by '\n', already decoded from the DXF's obfuscation
  std::string m_binaryData;
  std::int16_t m_modelerVersion = 1;
  OdDbObjectId m_historyId;
};

class OdDbRegion : public OdDbModelerGeometry {
public:
  OD_RX_DECLARE(OdDbRegion)
};

class OdDbBody : public OdDbModelerGeometry {
public:
  OD_RX_DECLARE(OdDbBody)
};

class OdDb3dSolid : public OdDbModelerGeometry {
public:
  OD_RX_DECLARE(OdDb3dSolid)
};

class OdDbSurface : public OdDbModelerGeometry {
public:
  OD_RX_DECLARE(OdDbSurface)
  std::int16_t m_uIsolines = 0, m_vIsolines = 0;
};

// MESH (subdivision mesh): vertices and face lists as the format keeps them.
class OdDbSubDMesh : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbSubDMesh)
  std::int16_t m_version = 2;
  bool m_blendCrease = false;
  std::int32_t m_subdivisionLevel = 0;
  std::vector<OdGePoint3d> m_vertices;
  std::vector<std::int32_t> m_faceList;   // count, then that many vertex indices, per face
  std::vector<std::int32_t> m_edgeList;   // pairs of vertex indices
  std::vector<double> m_creases;
};

// PDFUNDERLAY, DWFUNDERLAY, DGNUNDERLAY.
class OdDbUnderlayReference : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbUnderlayReference)
  OdDbObjectId definitionId() const { return m_definitionId; }
  OdGePoint3d position() const { return m_position; }

  OdDbObjectId m_definitionId;
  OdGePoint3d m_position;
  double m_scaleX = 1.0, m_scaleY = 1.0, m_scaleZ = 1.0, m_rotation = 0.0;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::uint8_t m_flags = 2, m_contrast = 100, m_fade = 0;
  std::vector<OdGePoint2d> m_clipPoints;
};

class OdDbPdfReference : public OdDbUnderlayReference {
public:
  OD_RX_DECLARE(OdDbPdfReference)
};

class OdDbDwfReference : public OdDbUnderlayReference {
public:
  OD_RX_DECLARE(OdDbDwfReference)
};

class OdDbDgnReference : public OdDbUnderlayReference {
public:
  OD_RX_DECLARE(OdDbDgnReference)
};

// MLINE: vertices with their directions; element parameters kept as read.
class OdDbMline : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbMline)
  struct Vertex {
    OdGePoint3d position;
    OdGeVector3d direction, miter;
    std::vector<std::vector<double>> elementParams, fillParams;
  };
  OdDbObjectId m_styleId;
  std::string m_styleName;
  double m_scale = 1.0;
  std::int16_t m_justification = 0, m_flags = 0, m_numElements = 0;
  OdGePoint3d m_start;
  OdGeVector3d m_normal = kOdDbZAxis;
  std::vector<Vertex> m_vertices;
};

// An entity of a class the model does not know: its class names and every group kept.
class OdDbProxyEntity : public OdDbEntity {
public:
  OD_RX_DECLARE(OdDbProxyEntity)
  bool isAProxy() const override { return true; }
  OdString originalClassName() const { return OdString::fromUtf8(m_originalClassName); }
  OdString originalDxfName() const { return OdString::fromUtf8(m_originalDxfName); }

  std::string m_originalClassName, m_originalDxfName;
  OdDxfGroupList m_groups;  // every group after the common ones, as read
};
