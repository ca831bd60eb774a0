// The geometry conveyor: the primitive calls that flow from an entity's world draw through the
// transform and clipping stages to the receiver at the end (a device's sink). Every stage and
// every receiver implements this interface; points arrive in the coordinates of the stage.
#pragma once

#include "OdCmColor.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiPolyline.h"
#include "OdGiRasterImage.h"
#include "OdGiTextStyle.h"
#include "OdGiTypes.h"

class OdGiConveyorGeometry {
public:
  virtual ~OdGiConveyorGeometry() = default;

  // A lightweight polyline; xfm (when given) maps its world points onward; fromIndex and
  // numSegs select a run of segments (numSegs 0: all).
  virtual void plineProc(const OdGiPolyline& lwBuf, const OdGeMatrix3d* xfm = nullptr, unsigned fromIndex = 0,
                         unsigned numSegs = 0) = 0;
  virtual void polylineProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                            const OdGeVector3d* extrusion = nullptr, OdGsMarker baseSubEntMarker = -1) = 0;
  virtual void polygonProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                           const OdGeVector3d* extrusion = nullptr) = 0;
  virtual void xlineProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint) = 0;
  virtual void rayProc(const OdGePoint3d& basePoint, const OdGePoint3d& throughPoint) = 0;
  virtual void meshProc(std::int32_t numRows, std::int32_t numColumns, const OdGePoint3d* vertexList,
                        const OdGiEdgeData* edgeData = nullptr, const OdGiFaceData* faceData = nullptr,
                        const OdGiVertexData* vertexData = nullptr) = 0;
  // faceList: for each face its vertex count n then n indices; a negative count is a hole.
  virtual void shellProc(std::int32_t numVertices, const OdGePoint3d* vertexList, std::int32_t faceListSize,
                         const std::int32_t* faceList, const OdGiEdgeData* edgeData = nullptr,
                         const OdGiFaceData* faceData = nullptr, const OdGiVertexData* vertexData = nullptr) = 0;
  virtual void circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                          const OdGeVector3d* extrusion = nullptr) = 0;
  virtual void circleProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint,
                          const OdGeVector3d* extrusion = nullptr) = 0;
  // startVector points from the centre to the start; the sweep runs counter-clockwise about
  // the normal.
  virtual void circArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                           const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple,
                           const OdGeVector3d* extrusion = nullptr) = 0;
  virtual void circArcProc(const OdGePoint3d& firstPoint, const OdGePoint3d& secondPoint, const OdGePoint3d& thirdPoint,
                           OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* extrusion = nullptr) = 0;
  // endPointOverrides: two points that replace the computed end points (or null).
  virtual void ellipArcProc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides = nullptr,
                            OdGiArcType arcType = kOdGiArcSimple, const OdGeVector3d* extrusion = nullptr) = 0;
  virtual void nurbsProc(const OdGeNurbCurve3d& nurbsCurve) = 0;
  // position: left end of the baseline; direction: baseline vector whose length is the height
  // times the width factor; upVector: perpendicular, the height long. numChars < 0: the whole
  // text; raw: the %% codes are not interpreted.
  virtual void textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                        const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                        const OdGeVector3d* extrusion = nullptr) = 0;
  virtual void shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                         int shapeNumber, const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion = nullptr) = 0;
  // origin: the image's lower-left corner; u and v: one pixel step along a row and a column.
  // uvBoundary: a clip polygon in pixel coordinates (numBoundPts 0: none).
  virtual void rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                          bool transparency = false, double brightness = 50.0, double contrast = 50.0,
                          double fade = 0.0) = 0;
  virtual void metafileProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                            const OdGiMetafile* metafile, bool dcAligned = true, bool allowClipping = false) = 0;
  virtual void polypointProc(std::int32_t numPoints, const OdGePoint3d* vertexList, const OdCmColor* colors = nullptr,
                             const OdCmTransparency* transparency = nullptr, const OdGeVector3d* normals = nullptr,
                             const OdGeVector3d* extrusions = nullptr, const OdGsMarker* subEntMarkers = nullptr,
                             std::int32_t pointSize = 0) = 0;
  virtual void rowOfDotsProc(std::int32_t numPoints, const OdGePoint3d& startPoint,
                             const OdGeVector3d& dirToNextPoint) = 0;
  virtual void edgeProc(const OdGiEdge2dArray& edges, const OdGeMatrix3d* xform = nullptr) = 0;

  // The circle with a start vector and the text with its extents: forms the receivers seldom
  // override; their default reduces them to the forms above.
  virtual void circleProc2(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                           const OdGeVector3d& startVector, const OdGeVector3d* extrusion = nullptr) {
    circleProc(center, radius, normal, extrusion);
  }
  virtual void textProc2(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                         const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                         const OdGeVector3d* extrusion, const OdGeExtents3d* extentsBox) {
    textProc(position, direction, upVector, msg, numChars, raw, textStyle, extrusion);
  }
};

// Passes every call to the next stage unchanged; stages derive from it and override what
// they change.
class OdGiConveyorPassThrough : public OdGiConveyorGeometry {
public:
  void setDestinationGeometry(OdGiConveyorGeometry* next) { m_next = next; }
  OdGiConveyorGeometry* destinationGeometry() const { return m_next; }

  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override {
    if (m_next) m_next->plineProc(p, x, f, n);
  }
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                    OdGsMarker m) override {
    if (m_next) m_next->polylineProc(n, v, nrm, e, m);
  }
  void polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) override {
    if (m_next) m_next->polygonProc(n, v, nrm, e);
  }
  void xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) override { if (m_next) m_next->xlineProc(a, b); }
  void rayProc(const OdGePoint3d& a, const OdGePoint3d& b) override { if (m_next) m_next->rayProc(a, b); }
  void meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                const OdGiVertexData* vd) override {
    if (m_next) m_next->meshProc(r, c, v, e, f, vd);
  }
  void shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl, const OdGiEdgeData* e,
                 const OdGiFaceData* f, const OdGiVertexData* vd) override {
    if (m_next) m_next->shellProc(nv, v, fs, fl, e, f, vd);
  }
  void circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    if (m_next) m_next->circleProc(c, r, n, e);
  }
  void circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) override {
    if (m_next) m_next->circleProc(a, b, c, e);
  }
  void circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                   OdGiArcType t, const OdGeVector3d* e) override {
    if (m_next) m_next->circArcProc(c, r, n, s, sw, t, e);
  }
  void circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                   const OdGeVector3d* e) override {
    if (m_next) m_next->circArcProc(a, b, c, t, e);
  }
  void ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) override {
    if (m_next) m_next->ellipArcProc(a, o, t, e);
  }
  void nurbsProc(const OdGeNurbCurve3d& c) override { if (m_next) m_next->nurbsProc(c); }
  void textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) override {
    if (m_next) m_next->textProc(p, d, u, m, n, raw, s, e);
  }
  void shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n, const OdGiTextStyle* s,
                 const OdGeVector3d* e) override {
    if (m_next) m_next->shapeProc(p, d, u, n, s, e);
  }
  void rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* img,
                  const OdGePoint2d* b, std::uint32_t nb, bool t, double br, double c, double f) override {
    if (m_next) m_next->rasterProc(o, u, v, img, b, nb, t, br, c, f);
  }
  void metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m, bool d,
                    bool a) override {
    if (m_next) m_next->metafileProc(o, u, v, m, d, a);
  }
  void polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                     const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) override {
    if (m_next) m_next->polypointProc(n, v, c, t, nr, e, m, ps);
  }
  void rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) override {
    if (m_next) m_next->rowOfDotsProc(n, s, d);
  }
  void edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) override { if (m_next) m_next->edgeProc(e, x); }
  void circleProc2(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s,
                   const OdGeVector3d* e) override {
    if (m_next) m_next->circleProc2(c, r, n, s, e);
  }
  void textProc2(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                 bool raw, const OdGiTextStyle* s, const OdGeVector3d* e, const OdGeExtents3d* x) override {
    if (m_next) m_next->textProc2(p, d, u, m, n, raw, s, e, x);
  }

protected:
  OdGiConveyorGeometry* m_next = nullptr;
};
