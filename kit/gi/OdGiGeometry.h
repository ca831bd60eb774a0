// What an entity draws into: the geometry interface of world and viewport draw. Points are in
// the entity's model coordinates; pushModelTransform places nested geometry (block contents).
#pragma once

#include "OdGiClipBoundary.h"
#include "OdGiConveyorGeometry.h"

// Drawables are only passed by pointer here, so the forward declaration is enough. The alias makes
// both names one type: a function cannot be overloaded on the two.
class OdRxObject;
using OdGiDrawable = OdRxObject;

// An implementation must supply every pure virtual; just two overloads, the polygon with a normal
// and the transform by normal, have bodies, and both forward to their plainer form. Transforms and
// clip boundaries are each pushed and popped, so code that pushes one has to pop it on every way
// out, or whatever is drawn next inherits it.
class OdGiGeometry {
public:
  virtual ~OdGiGeometry() = default;

  virtual void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) = 0;
  virtual void circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) = 0;
  // Default arguments of virtual functions follow the static type: a call through this interface
  // uses the defaults written here, whatever an override declares.
  virtual void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                           const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple) = 0;
  virtual void circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                           OdGiArcType arcType = kOdGiArcSimple) = 0;
  virtual void polyline(std::int32_t numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                        OdGsMarker baseSubEntMarker = -1) = 0;
  virtual void polygon(std::int32_t numVertices, const OdGePoint3d* vertexList) = 0;
  // Drops the normal and draws the plain polygon; override it where the normal matters. A class
  // that overrides only one of the two polygon overloads hides the other from calls made on its
  // own type, unless it adds a using declaration. The same goes for circle, circularArc, text and
  // pushModelTransform.
  virtual void polygon(std::int32_t numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* normal) {
    polygon(numVertices, vertexList);
  }
  virtual void pline(const OdGiPolyline& polyline, unsigned fromIndex = 0, unsigned numSegs = 0) = 0;
  virtual void mesh(std::int32_t numRows, std::int32_t numColumns, const OdGePoint3d* vertexList,
                    const OdGiEdgeData* edgeData = nullptr, const OdGiFaceData* faceData = nullptr,
                    const OdGiVertexData* vertexData = nullptr) = 0;
  virtual void shell(std::int32_t numVertices, const OdGePoint3d* vertexList, std::int32_t faceListSize,
                     const std::int32_t* faceList, const OdGiEdgeData* edgeData = nullptr,
                     const OdGiFaceData* faceData = nullptr, const OdGiVertexData* vertexData = nullptr) = 0;
  // Text in its style (height textSize, width factor xScale); direction: the baseline.
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                    const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle) = 0;
  // Text with its own height, width factor and obliquing.
  virtual void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                    double height, double width, double oblique, const wchar_t* msg) = 0;
  // Text as the conveyor takes it: position, baseline and up vectors given in full.
  virtual void textVectors(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle) = 0;
  virtual void shape(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                     int shapeNumber, const OdGiTextStyle* textStyle) = 0;
  virtual void xline(const OdGePoint3d& p1, const OdGePoint3d& p2) = 0;
  virtual void ray(const OdGePoint3d& base, const OdGePoint3d& through) = 0;
  virtual void nurbs(const OdGeNurbCurve3d& curve) = 0;
  virtual void ellipArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides = nullptr,
                        OdGiArcType arcType = kOdGiArcSimple) = 0;
  virtual void polypoint(std::int32_t numPoints, const OdGePoint3d* vertexList) = 0;
  virtual void rowOfDots(std::int32_t numPoints, const OdGePoint3d& start, const OdGeVector3d& step) = 0;
  virtual void edge(const OdGiEdge2dArray& edges) = 0;
  virtual void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                             const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                             bool transparency = false, double brightness = 50.0, double contrast = 50.0,
                             double fade = 0.0) = 0;
  virtual void metafileDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiMetafile* metafile, bool dcAligned = true, bool allowClipping = false) = 0;

  // Each push needs its own popModelTransform, whichever overload was used.
  virtual void pushModelTransform(const OdGeMatrix3d& xfm) = 0;
  // The object coordinate system of a planar entity with this normal.
  virtual void pushModelTransform(const OdGeVector3d& normal) {
    // Goes through the virtual matrix overload, so an implementation handles both forms in one
    // place and a single pop undoes it. For the normal (0,0,1) the matrix is the identity, as
    // object and world axes then coincide.
    pushModelTransform(OdGeMatrix3d::planeToWorld(normal));
  }
  virtual void popModelTransform() = 0;
  virtual OdGeMatrix3d getModelToWorldTransform() const = 0;
  virtual OdGeMatrix3d getWorldToModelTransform() const = 0;
  // Takes a plain pointer and no ownership is expressed, so the caller should keep the boundary
  // alive until the matching popClipBoundary.
  virtual void pushClipBoundary(OdGiClipBoundary* boundary) = 0;
  virtual void popClipBoundary() = 0;
  // Draws a nested drawable (an entity of a block, an attribute) through the view.
  virtual void draw(const OdGiDrawable* drawable) = 0;
};
