// The stages of the conveyor between an entity and the receiver:
//   OdGiGeometryEntry  (entity calls, model transform stack)
//   -> OdGiXformNode   (model-to-output transform)
//   -> OdGiClipNode    (optional: clip to a polygon in output x and y)
//   -> receiver        (a sink, usually an OdGiGeometrySimplifier)
#pragma once

#include <functional>
#include <vector>

#include "OdGiGeometry.h"
#include "OdGiGeometrySimplifier.h"
#include "OdLimits.h"

// Transforms every primitive by one matrix. Circles and arcs stay circles while the matrix is a
// similarity (a mirror gives them the opposite normal); under any other transform they become
// elliptical arcs.
class OdGiXformNode : public OdGiConveyorPassThrough {
public:
  void setTransform(const OdGeMatrix3d& m);
  const OdGeMatrix3d& transform() const { return m_xfm; }

  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override;
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                    OdGsMarker m) override;
  void polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) override;
  void xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void rayProc(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                const OdGiVertexData* vd) override;
  void shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl, const OdGiEdgeData* e,
                 const OdGiFaceData* f, const OdGiVertexData* vd) override;
  void circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override;
  void circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                   OdGiArcType t, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                   const OdGeVector3d* e) override;
  void ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) override;
  void nurbsProc(const OdGeNurbCurve3d& c) override;
  void textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) override;
  void shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n, const OdGiTextStyle* s,
                 const OdGeVector3d* e) override;
  void rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* img,
                  const OdGePoint2d* b, std::uint32_t nb, bool t, double br, double c, double f) override;
  void metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m, bool d,
                    bool a) override;
  void polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                     const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) override;
  void rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) override;
  void edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) override;

private:
  const OdGePoint3d* points(std::int32_t n, const OdGePoint3d* v);
  // The n points carried by the matrix into out; null when there are none.
  const OdGePoint3d* transformed(std::int32_t n, const OdGePoint3d* v, std::vector<OdGePoint3d>& out) const;
  OdGeMatrix3d m_xfm;
  bool m_identity = true;
  bool m_similar = true;
  double m_scale = 1.0;
  std::vector<OdGePoint3d> m_buf;
};

// Clips to a polygon (or several) in output x and y: curves and polylines wholly inside pass
// unchanged, wholly outside vanish, and the rest are tessellated and cut at the boundary
// (polylines split into runs, polygons cut to the region). Text, shapes and images pass when
// their anchor lies inside.
class OdGiClipNode : public OdGiGeometrySimplifier {
public:
  void setDestinationGeometry(OdGiConveyorGeometry* next) { m_next = next; }
  OdGiConveyorGeometry* destinationGeometry() const { return m_next; }
  // No contours: clipping is off.
  void setClipContours(const std::vector<OdGePoint2dArray>& contours);
  void setClipRectangle(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight);
  void clearClip() { setClipContours({}); }
  bool isClipping() const { return !m_contours.empty(); }
  bool inside(double x, double y) const;

  void polylineOut(std::int32_t n, const OdGePoint3d* v) override;
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override;

  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override;
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                    OdGsMarker m) override;
  void polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) override;
  void xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void rayProc(const OdGePoint3d& a, const OdGePoint3d& b) override;
  void meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                const OdGiVertexData* vd) override;
  void shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl, const OdGiEdgeData* e,
                 const OdGiFaceData* f, const OdGiVertexData* vd) override;
  void circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override;
  void circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                   OdGiArcType t, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                   const OdGeVector3d* e) override;
  void ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) override;
  void nurbsProc(const OdGeNurbCurve3d& c) override;
  void textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) override;
  void shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n, const OdGiTextStyle* s,
                 const OdGeVector3d* e) override;
  void rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* img,
                  const OdGePoint2d* b, std::uint32_t nb, bool t, double br, double c, double f) override;
  void metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m, bool d,
                    bool a) override;
  void polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                     const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) override;
  void rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) override;
  void edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) override;

  // 1 wholly inside, -1 wholly outside, 0 crossing (by the box of the primitive).
  int classifyBox(const OdGeExtents3d& box) const;

private:
  int classifyPoints(std::int32_t n, const OdGePoint3d* v) const;
  bool segmentCrosses(const OdGePoint3d& a, const OdGePoint3d& b) const;
  void clipOpen(std::int32_t n, const OdGePoint3d* v);

  OdGiConveyorGeometry* m_next = nullptr;
  std::vector<OdGePoint2dArray> m_contours;
  OdGeExtents2d m_box;
};

// The start of the conveyor: entities call OdGiGeometry; model transforms are stacked and the
// composite of the output transform and the model transform drives the transform stage.
class OdGiGeometryEntry : public OdGiGeometry {
public:
  OdGiGeometryEntry();
  // Everything below the entry: the output transform and the next stage (clip node or sink).
  void setOutputTransform(const OdGeMatrix3d& worldToOutput);
  const OdGeMatrix3d& outputTransform() const { return m_worldToOutput; }
  void setDestinationGeometry(OdGiConveyorGeometry* next) { m_xform.setDestinationGeometry(next); }
  OdGiConveyorGeometry* destinationGeometry() const { return m_xform.destinationGeometry(); }
  // Called for draw(): drawing a nested drawable is the view's business.
  void setNestedDraw(std::function<void(const OdGiDrawable*)> fn) { m_nestedDraw = std::move(fn); }
  int modelTransformDepth() const { return int(m_modelStack.size()); }
  // The model-to-output transform in force.
  const OdGeMatrix3d& currentTransform() const { return m_xform.transform(); }
  void resetModelTransforms();
  // Whether the primitives count against the run's limit (they do, but for measuring passes).
  void setCounted(bool counted) { m_counted = counted; }

  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) override;
  void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple) override;
  void circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                   OdGiArcType arcType = kOdGiArcSimple) override;
  void polyline(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal = nullptr,
                OdGsMarker marker = -1) override;
  void polygon(std::int32_t n, const OdGePoint3d* v) override;
  void polygon(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal) override;
  void pline(const OdGiPolyline& p, unsigned fromIndex = 0, unsigned numSegs = 0) override;
  void mesh(std::int32_t rows, std::int32_t cols, const OdGePoint3d* v, const OdGiEdgeData* e = nullptr,
            const OdGiFaceData* f = nullptr, const OdGiVertexData* vd = nullptr) override;
  void shell(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl,
             const OdGiEdgeData* e = nullptr, const OdGiFaceData* f = nullptr,
             const OdGiVertexData* vd = nullptr) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
            const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style) override;
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
            double width, double oblique, const wchar_t* msg) override;
  void textVectors(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style) override;
  void shape(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, int shapeNumber,
             const OdGiTextStyle* style) override;
  void xline(const OdGePoint3d& p1, const OdGePoint3d& p2) override;
  void ray(const OdGePoint3d& base, const OdGePoint3d& through) override;
  void nurbs(const OdGeNurbCurve3d& curve) override;
  void ellipArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides = nullptr,
                OdGiArcType arcType = kOdGiArcSimple) override;
  void polypoint(std::int32_t n, const OdGePoint3d* v) override;
  void rowOfDots(std::int32_t n, const OdGePoint3d& start, const OdGeVector3d& step) override;
  void edge(const OdGiEdge2dArray& edges) override;
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                     bool transparency = false, double brightness = 50.0, double contrast = 50.0,
                     double fade = 0.0) override;
  void metafileDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                  const OdGiMetafile* metafile, bool dcAligned = true, bool allowClipping = false) override;

  void pushModelTransform(const OdGeMatrix3d& xfm) override;
  void pushModelTransform(const OdGeVector3d& normal) override;
  void popModelTransform() override;
  OdGeMatrix3d getModelToWorldTransform() const override;
  OdGeMatrix3d getWorldToModelTransform() const override;
  void pushClipBoundary(OdGiClipBoundary* boundary) override;
  void popClipBoundary() override;
  void draw(const OdGiDrawable* drawable) override;

private:
  void update();
  // The transform stage, or a stage that drops everything once the run has drawn the
  // primitives its limit allows.
  OdGiConveyorGeometry& out() {
    return !m_counted || odCountPrimitive() ? static_cast<OdGiConveyorGeometry&>(m_xform) : dropped();
  }
  static OdGiConveyorGeometry& dropped();

  OdGiXformNode m_xform;
  OdGeMatrix3d m_worldToOutput;
  std::vector<OdGeMatrix3d> m_modelStack;  // composite model-to-world at each level
  std::vector<OdGiClipBoundary> m_clipStack;
  std::function<void(const OdGiDrawable*)> m_nestedDraw;
  bool m_counted = true;
};
