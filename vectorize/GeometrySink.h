// The geometry sink at the end of the kit's conveyor: native circles, arcs and full ellipses
// go straight to the current translator; everything else is tessellated by the simplifier and
// reaches the point-list output, which makes dots, lines, polylines, fills, recognised circles
// and OLE image records of it. Text and raster images have their own operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "OdGeExtents3d.h"
#include "OdGePoint2d.h"
#include "OdGiGeometrySimplifier.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"

// ---- Output modes the view switches on for one drawable, consumed by the point-list output ----
extern unsigned char g_ProbeCapture;      // the next list only stores its extents
extern OdGeExtents3d g_ProbeExtents;
extern unsigned char g_DropNextFrame;     // drop the next list of exactly five points
extern std::string g_OleImageFile;        // the next five-point list is that OLE frame's picture
extern uint64_t g_OleImageWidth;
extern uint64_t g_OleImageHeight;
extern unsigned char g_CircleEntity;      // test the next long list for a circle
extern double g_CircleEntityRadius;       // the entity's radius in drawing units
extern unsigned char g_InnerLoopFill;     // fill in the contrast colour (inner hatch loops)

// The circle through three points; radius -1 when they are collinear.
class Circle {
public:
  Circle() = default;
  Circle(const OdGePoint2d& p1, const OdGePoint2d& p2, const OdGePoint2d& p3);
  virtual ~Circle() = default;
  double GetRadius() const { return m_radius; }
  OdGePoint2d GetCenter() const { return OdGePoint2d(m_cx, m_cy); }

  static bool IsUnsuitableOrder(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c);

private:
  void Compute(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c);
  double m_radius = -1.0;
  double m_cx = 0.0, m_cy = 0.0;
};

// The sample dump interface of the sink's output object: the text outputs write nothing.
class OdGiDumper : public OdRxObject {
public:
  virtual void output(const char*) {}
  virtual void output(const char*, const char*) {}
  virtual void outputTrace(const char*) {}
  virtual void Output(int32_t numPoints, const OdGePoint3d* points) = 0;
  virtual void pushIndent() { m_indent += 2; }
  virtual void popIndent() { m_indent -= 2; }
  virtual int currIndent() const { return m_indent; }

protected:
  int m_indent = 0;
};
using OdGiDumperPtr = OdSmartPtr<OdGiDumper>;

class OdGiDumperImpl : public OdGiDumper {
public:
  // The point-list output: dots, lines, polylines and fills with the current pen.
  void Output(int32_t numPoints, const OdGePoint3d* points) override;
};

class OdGiConveyorGeometryDumper;
using OdGiConveyorGeometryDumperHolder = std::shared_ptr<OdGiConveyorGeometryDumper>;

class OdGiConveyorGeometryDumper : public OdGiGeometrySimplifier {
public:
  OdGiConveyorGeometryDumper() = default;
  ~OdGiConveyorGeometryDumper() override = default;

  static OdGiConveyorGeometryDumperHolder CreateDumper(OdGiDumper* dumper);
  OdGiDumper* dumper() const { return m_dumper.get(); }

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
  void polylineOut(std::int32_t numPoints, const OdGePoint3d* vertexList) override;
  void polygonOut(std::int32_t numPoints, const OdGePoint3d* vertexList) override;

  // The simplifier's own text stroking (the text sink hands texts back to it).
  void strokeText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                  const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                  const OdGeVector3d* extrusion) {
    OdGiGeometrySimplifier::textProc(position, direction, upVector, msg, numChars, raw, textStyle, extrusion);
  }

private:
  void output(std::int32_t n, const OdGePoint3d* points);
  void infiniteLine(const OdGePoint3d& base, const OdGePoint3d& through, bool ray);
  OdGiDumperPtr m_dumper;
};

// Whether a normal is parallel to the Z axis (either direction) within the global tolerance.
bool isInOutputPlane(const OdGeVector3d& normal);
