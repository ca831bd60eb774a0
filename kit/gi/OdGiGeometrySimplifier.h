// The receiver that turns every primitive into point lists: curves are tessellated to the
// deviation of the view (clamped, see odGeArcSegmentCount), meshes and shells become their
// edges (grid lines, face outlines without the invisible edges) or, when the traits fill
// them, their faces, and everything ends in polylineOut (open lists) or polygonOut (closed lists).
//
// Closure rule: a closed lightweight polyline reaches polygonOut with its vertex list and the
// first point appended only when the last vertex differs from it; open lists reach polylineOut.
// Closed curves (circles, full ellipses, closed splines) are outlines: polylineOut with the
// first point repeated at the end, or polygonOut when the traits fill them.
#pragma once

#include <vector>

#include "OdGiConveyorGeometry.h"
#include "OdGiPolyline.h"

class OdGiConveyorContext;

// Strokes text and shapes into the simplifier's polylines; set by the font services.
class OdGiTextStroker {
public:
  virtual ~OdGiTextStroker() = default;
  virtual void strokeText(class OdGiGeometrySimplifier& out, const OdGePoint3d& position,
                          const OdGeVector3d& direction, const OdGeVector3d& upVector, const wchar_t* msg,
                          std::int32_t numChars, bool raw, const OdGiTextStyle* style) = 0;
  virtual void strokeShape(class OdGiGeometrySimplifier& out, const OdGePoint3d& position,
                           const OdGeVector3d& direction, const OdGeVector3d& upVector, int shapeNumber,
                           const OdGiTextStyle* style) = 0;
};

// A lightweight polyline's points worked out ahead of its drawing, with what they were made
// with: the model-to-output transform (none when not transformed) and the chord deviation.
struct OdGiPolylinePoints {
  bool transformed = false;
  OdGeMatrix3d xfm;
  double deviation = 0;
  OdGePoint3dArray points;
  bool closed = false;
};

// While one lives, tessellating that very polyline whole on this thread takes the prepared
// points, so long as they were made with the transform and deviation it is tessellated with
// (otherwise it is tessellated as usual): what comes out is the same either way.
class OdGiPolylinePointsInScope {
public:
  OdGiPolylinePointsInScope(const OdGiPolyline& polyline, const OdGiPolylinePoints* points);
  ~OdGiPolylinePointsInScope();
  OdGiPolylinePointsInScope(const OdGiPolylinePointsInScope&) = delete;
  OdGiPolylinePointsInScope& operator=(const OdGiPolylinePointsInScope&) = delete;

private:
  const OdGiPolyline* m_outerPolyline = nullptr;
  const OdGiPolylinePoints* m_outerPoints = nullptr;
};

class OdGiGeometrySimplifier : public OdGiConveyorGeometry {
public:
  OdGiGeometrySimplifier() = default;

  void setDeviation(const OdGiDeviation* deviation) { m_deviation = deviation; }
  const OdGiDeviation* deviationObject() const { return m_deviation; }
  // The chord deviation used for a curve near point (1e-3 when no deviation object is set).
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const;
  void setDrawContext(OdGiConveyorContext* context) { m_drawContext = context; }
  OdGiConveyorContext* drawContext() const { return m_drawContext; }
  // The frame that infinite lines are cut to, in the simplifier's coordinates.
  void setInfiniteLineFrame(const OdGeExtents3d& frame) { m_frame = frame; }
  const OdGeExtents3d& infiniteLineFrame() const { return m_frame; }
  static void setTextStroker(OdGiTextStroker* stroker);
  static OdGiTextStroker* textStroker();

  // The two outputs every primitive ends in.
  virtual void polylineOut(std::int32_t numPoints, const OdGePoint3d* vertexList);
  virtual void polygonOut(std::int32_t numPoints, const OdGePoint3d* vertexList);

  void plineProc(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm = nullptr, unsigned fromIndex = 0,
                 unsigned numSegs = 0) override;
  void polylineProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                    const OdGeVector3d* extrusion = nullptr, OdGsMarker baseSubEntMarker = -1) override;
  void polygonProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                   const OdGeVector3d* extrusion = nullptr) override;
  void xlineProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint) override;
  void rayProc(const OdGePoint3d& basePoint, const OdGePoint3d& throughPoint) override;
  void meshProc(std::int32_t numRows, std::int32_t numColumns, const OdGePoint3d* vertexList,
                const OdGiEdgeData* edgeData = nullptr, const OdGiFaceData* faceData = nullptr,
                const OdGiVertexData* vertexData = nullptr) override;
  void shellProc(std::int32_t numVertices, const OdGePoint3d* vertexList, std::int32_t faceListSize,
                 const std::int32_t* faceList, const OdGiEdgeData* edgeData = nullptr,
                 const OdGiFaceData* faceData = nullptr, const OdGiVertexData* vertexData = nullptr) override;
  void circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                  const OdGeVector3d* extrusion = nullptr) override;
  void circleProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint,
                  const OdGeVector3d* extrusion = nullptr) override;
  void circArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple,
                   const OdGeVector3d* extrusion = nullptr) override;
  void circArcProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint,
                   OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* extrusion = nullptr) override;
  void ellipArcProc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides = nullptr,
                    OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* extrusion = nullptr) override;
  void nurbsProc(const OdGeNurbCurve3d& nurbsCurve) override;
  void textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                const OdGeVector3d* extrusion = nullptr) override;
  void shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                 int shapeNumber, const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion = nullptr) override;
  void rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                  const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                  bool transparency = false, double brightness = 50.0, double contrast = 50.0,
                  double fade = 0.0) override;
  void metafileProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                    const OdGiMetafile* metafile, bool dcAligned = true, bool allowClipping = false) override;
  void polypointProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdCmColor* colors = nullptr,
                     const OdCmTransparency* transparency = nullptr, const OdGeVector3d* normals = nullptr,
                     const OdGeVector3d* extrusions = nullptr, const OdGsMarker* subEntMarkers = nullptr,
                     std::int32_t pointSize = 0) override;
  void rowOfDotsProc(std::int32_t numPoints, const OdGePoint3d& startPoint,
                     const OdGeVector3d& dirToNextPoint) override;
  void edgeProc(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform = nullptr) override;

  // Tessellation helpers shared with the other stages.
  void tessellateArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d& startVector, double sweep, OdGePoint3dArray& out) const;
  void tessellateEllipse(const OdGeEllipArc3d& arc, OdGePoint3dArray& out) const;
  // A polyline's points (see OdGiPolylinePoints) under xfm (model to output, null for none)
  // with the simplifier's deviation; prepared points in scope for lwBuf are taken when they fit.
  void tessellatePolyline(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, unsigned fromIndex, unsigned numSegs,
                          OdGePoint3dArray& out, bool& closed) const;
  // The whole polyline's points at one deviation, on any thread: what a simplifier whose
  // deviation is that everywhere makes of it.
  static void tessellatePolyline(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, double deviation,
                                 OdGiPolylinePoints& out);
  // The prepared points in scope for lwBuf when they are what tessellating it here would give, or null.
  const OdGiPolylinePoints* preparedPoints(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm, unsigned fromIndex,
                                           unsigned numSegs) const;
  void tessellateEdges(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform, OdGePoint3dArray& out) const;

protected:
  // Whether closed curves are to be filled (the traits of the draw context say so).
  bool fillClosedCurves() const;
  void outlineOut(const OdGePoint3dArray& points, bool closed);

  const OdGiDeviation* m_deviation = nullptr;
  OdGiConveyorContext* m_drawContext = nullptr;
  OdGeExtents3d m_frame;
};
