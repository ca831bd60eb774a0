// Applies a dashed line type to curves: between the transform stage and the receiver, every
// open or unfilled curve is cut into its dashes (gaps dropped, dots as two equal points); the
// shapes and texts of a complex line type are drawn where their dash begins, along the curve.
// Areas (polygons, filled outlines), text, images and points pass unchanged; a continuous
// pattern passes everything unchanged (circles stay circles).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OdGiGeometrySimplifier.h"

// The shape or text of one dash of a complex line type (LTYPE groups 74, 75, 9, 46, 50, 44, 45).
struct OdGiLinetypeElement {
  bool present = false;
  int flags = 0;            // group 74: 1 absolute rotation, 2 text, 4 shape
  int shapeNumber = 0;
  std::wstring text;
  OdGiTextStyle style;      // the shape file or the text's style, fonts loaded
  double scale = 1.0, rotation = 0.0, offsetX = 0.0, offsetY = 0.0;
  double linetypeScale = 1.0;  // drawing units per pattern unit (LTSCALE x the entity's scale)
};

class OdGiLinetyper : public OdGiGeometrySimplifier {
public:
  void setDestinationGeometry(OdGiConveyorGeometry* next) { m_next = next; }
  OdGiConveyorGeometry* destinationGeometry() const { return m_next; }
  // Dash lengths in drawing units: positive drawn, negative gap, zero a dot. Empty: continuous.
  void setPattern(std::vector<double> dashes);
  // The same with the elements of a complex line type, one entry per dash (present or not).
  void setPattern(std::vector<double> dashes, std::vector<OdGiLinetypeElement> elements);
  // The factor from drawing units to the stage's coordinates (the current model-to-output scale).
  void setScaleSource(std::function<double()> source) { m_scale = std::move(source); }
  bool isContinuous() const { return m_dashes.empty(); }
  // Beyond this many dashes on one curve the curve is drawn continuous.
  static constexpr double kMaxDashesPerCurve = 100000;

  void polylineOut(std::int32_t n, const OdGePoint3d* v) override;
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override;

  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override;
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                    OdGsMarker m) override;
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
  void circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override;
  void circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                   OdGiArcType t, const OdGeVector3d* e) override;
  void circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                   const OdGeVector3d* e) override;
  void ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) override;
  void nurbsProc(const OdGeNurbCurve3d& c) override;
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

private:
  void dash(std::int32_t n, const OdGePoint3d* v);
  double scale() const;
  void drawElement(std::size_t dashIndex, const OdGePoint3d& at, const OdGeVector3d& tangent, double s);

  OdGiConveyorGeometry* m_next = nullptr;
  std::vector<double> m_dashes;
  std::vector<OdGiLinetypeElement> m_elements;
  double m_patternLength = 0;
  std::function<double()> m_scale;
};
