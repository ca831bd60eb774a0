/*
 * Takes drawing calls and passes them on as conveyor primitives to whatever out() returns. Text
 * and shapes first have their normal, direction and style turned into two scaled vectors; the
 * other primitives go through with their arguments unchanged. Beside this it keeps two stacks, one
 * of model transforms and one of clip boundaries. A change to the output transform or to the model
 * stack ends in update(), which hands m_xform the product of the two, so a transform must be
 * pushed before the primitives it is meant for and popped after them.
 */
#include <cmath>

#include "OdGiConveyorNodes.h"

OdGiGeometryEntry::OdGiGeometryEntry() { update(); }

// The one static node is built on the first call and shared by all entries, so nothing that
// belongs to a single entry may be kept in it.
OdGiConveyorGeometry& OdGiGeometryEntry::dropped() {
  static OdGiConveyorPassThrough nowhere;  // no destination: every primitive ends here
  return nowhere;
}

void OdGiGeometryEntry::setOutputTransform(const OdGeMatrix3d& worldToOutput) {
  m_worldToOutput = worldToOutput;
  update();
}

// Clip boundaries are dropped together with the model transforms; m_worldToOutput stays as it was
// set.
void OdGiGeometryEntry::resetModelTransforms() {
  m_modelStack.clear();
  m_clipStack.clear();
  update();
}

void OdGiGeometryEntry::update() {
  // The right-hand matrix acts first: model to world, then world to output. With a model shift of
  // 5 in x and an output scale of 2, x = 1 becomes (1 + 5) * 2 = 12.
  m_xform.setTransform(m_modelStack.empty() ? m_worldToOutput : m_worldToOutput * m_modelStack.back());
}

void OdGiGeometryEntry::pushModelTransform(const OdGeMatrix3d& xfm) {
  // Each entry holds the whole product down to world, not only its own step, so back() is all that
  // readers need and a pop takes no inverse. The new matrix stands on the right because it acts
  // inside the transforms already pushed.
  m_modelStack.push_back(m_modelStack.empty() ? xfm : m_modelStack.back() * xfm);
  update();
}

void OdGiGeometryEntry::pushModelTransform(const OdGeVector3d& normal) {
  pushModelTransform(OdGeMatrix3d::planeToWorld(normal));
}

void OdGiGeometryEntry::popModelTransform() {
  if (!m_modelStack.empty()) m_modelStack.pop_back();
  update();
}

OdGeMatrix3d OdGiGeometryEntry::getModelToWorldTransform() const {
  return m_modelStack.empty() ? OdGeMatrix3d() : m_modelStack.back();
}

// The inverse is worked out anew on each call, so a loop should fetch it once.
OdGeMatrix3d OdGiGeometryEntry::getWorldToModelTransform() const { return getModelToWorldTransform().inverse(); }

void OdGiGeometryEntry::pushClipBoundary(OdGiClipBoundary* boundary) {
  // Block clip boundaries (spatial filters) are kept for queries; the kit does not cut block
  // contents to them.
  if (boundary) m_clipStack.push_back(*boundary);
}

void OdGiGeometryEntry::popClipBoundary() {
  if (!m_clipStack.empty()) m_clipStack.pop_back();
}

void OdGiGeometryEntry::draw(const OdGiDrawable* drawable) {
  // The callback does the nested drawing; no transform is pushed here, so the nested drawable
  // starts under the current top of the stack.
  if (m_nestedDraw && drawable) m_nestedDraw(drawable);
}

void OdGiGeometryEntry::circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) { out().circleProc(c, r, n); }
void OdGiGeometryEntry::circle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  out().circleProc(a, b, c);
}
void OdGiGeometryEntry::circularArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s,
                                    double sw, OdGiArcType t) {
  out().circArcProc(c, r, n, s, sw, t);
}
void OdGiGeometryEntry::circularArc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t) {
  out().circArcProc(a, b, c, t);
}
void OdGiGeometryEntry::polyline(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal, OdGsMarker m) {
  out().polylineProc(n, v, normal, nullptr, m);
}
void OdGiGeometryEntry::polygon(std::int32_t n, const OdGePoint3d* v) { out().polygonProc(n, v); }
void OdGiGeometryEntry::polygon(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* normal) {
  out().polygonProc(n, v, normal);
}
void OdGiGeometryEntry::pline(const OdGiPolyline& p, unsigned f, unsigned n) { out().plineProc(p, nullptr, f, n); }
void OdGiGeometryEntry::mesh(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e,
                             const OdGiFaceData* f, const OdGiVertexData* vd) {
  out().meshProc(r, c, v, e, f, vd);
}
void OdGiGeometryEntry::shell(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl,
                              const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* vd) {
  out().shellProc(nv, v, fs, fl, e, f, vd);
}

void OdGiGeometryEntry::text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                             const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* style) {
  double height = style ? style->textSize() : 1.0;
  double width = style ? style->xScale() : 1.0;
  // Written as a negated test so that NaN, which fails every comparison, also falls back to 1.0.
  if (!(height > 0) || !std::isfinite(height)) height = 1.0;
  if (!(width > 0) || !std::isfinite(width)) width = 1.0;
  OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  OdGeVector3d d = direction.isZeroLength() ? odGeArbitraryXAxis(n) : direction.normal();
  OdGeVector3d up = n.crossProduct(d).normal();
  // The size travels in the vector lengths: direction is height times width factor long, up is
  // height long. Height 2.5 and width 0.8 along X with normal Z give (2, 0, 0) and (0, 2.5, 0).
  out().textProc(position, d * (height * width), up * height, msg, numChars, raw, style);
}

void OdGiGeometryEntry::text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                             double height, double width, double oblique, const wchar_t* msg) {
  // The style lives on the stack, so the pointer passed on is good only until this call returns.
  // The count of -1 is sent in place of a length, as msg comes without one.
  OdGiTextStyle style;
  style.setTextSize(height);
  style.setXScale(width);
  style.setObliquingAngle(oblique);
  text(position, normal, direction, msg, -1, false, &style);
}

// The caller's vectors already carry the size in their lengths, so they are neither normalized nor
// scaled by the style.
void OdGiGeometryEntry::textVectors(const OdGePoint3d& position, const OdGeVector3d& direction,
                                    const OdGeVector3d& upVector, const wchar_t* msg, std::int32_t numChars, bool raw,
                                    const OdGiTextStyle* style) {
  out().textProc(position, direction, upVector, msg, numChars, raw, style);
}

// Builds the same pair of vectors as text(): unit normal and direction, then lengths of height *
// width and height. A zero normal becomes Z, and a zero direction becomes the arbitrary X axis of
// that normal.
void OdGiGeometryEntry::shape(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              int shapeNumber, const OdGiTextStyle* style) {
  double height = style && style->textSize() > 0 ? style->textSize() : 1.0;
  double width = style && style->xScale() > 0 ? style->xScale() : 1.0;
  OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  OdGeVector3d d = direction.isZeroLength() ? odGeArbitraryXAxis(n) : direction.normal();
  OdGeVector3d up = n.crossProduct(d).normal();
  out().shapeProc(position, d * (height * width), up * height, shapeNumber, style);
}

void OdGiGeometryEntry::xline(const OdGePoint3d& a, const OdGePoint3d& b) { out().xlineProc(a, b); }
void OdGiGeometryEntry::ray(const OdGePoint3d& a, const OdGePoint3d& b) { out().rayProc(a, b); }
void OdGiGeometryEntry::nurbs(const OdGeNurbCurve3d& c) { out().nurbsProc(c); }
void OdGiGeometryEntry::ellipArc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t) {
  out().ellipArcProc(a, o, t);
}
void OdGiGeometryEntry::polypoint(std::int32_t n, const OdGePoint3d* v) { out().polypointProc(n, v); }
void OdGiGeometryEntry::rowOfDots(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) {
  out().rowOfDotsProc(n, s, d);
}
void OdGiGeometryEntry::edge(const OdGiEdge2dArray& e) { out().edgeProc(e, nullptr); }
void OdGiGeometryEntry::rasterImageDc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                                      const OdGiRasterImage* img, const OdGePoint2d* b, std::uint32_t nb, bool t,
                                      double br, double c, double f) {
  out().rasterProc(o, u, v, img, b, nb, t, br, c, f);
}
void OdGiGeometryEntry::metafileDc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v,
                                   const OdGiMetafile* m, bool d, bool a) {
  out().metafileProc(o, u, v, m, d, a);
}
