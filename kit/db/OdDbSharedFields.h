// The fields of the entity kinds that DWG and DXF store alike: in the same order, each field
// one value of the model. One description per kind serves the DWG reader and writer (through
// kit/dwg's field descriptions, DwgFields.h) and the DXF reader and writer (kit/dxf).
//
// A description calls one member of its Io per field, named by the field's DWG bit code and
// given the model member and the field's DXF group:
//   BD (a double), BT (a thickness: DXF leaves it out at 0), BE (an extrusion: DXF leaves it
//   out at 0,0,1), BD3 (a point or vector), BS (a short).
// A group whose code lies in the DXF angle range (50-58) holds degrees in DXF and radians in
// the model. A group marked optional is left out of a DXF file when the field has its default.
// Where DXF orders the groups otherwise than DWG, a leading group (dxfLeading) is written before
// the kind's other groups, and dxfSubclass(name) places a subclass marker among them; the DWG
// Io leave both alone.
// Kinds whose DWG form from R2000 on stores points as patches of the ones before (LINE,
// 3DFACE) ask the Io for that form first: patchedPoints(x) reads or writes it and says true
// for a DWG file of R2000 or later, and says false (nothing done) for DXF and older DWG, which
// store the plain points that follow.
// Solids and traces keep their four corners in one plane: planarCorners(points, field) is the
// DWG form of one elevation and each corner's x and y, and the DXF form of the corners whole,
// in the groups from the field's code on (10 to 13).
#pragma once

#include <cstdint>

#include "OdDbEntities.h"

struct OdDxfField {
  std::int16_t code = 0;
  bool optional = false;
  double defaultValue[3] = {0.0, 0.0, 0.0};  // a point's three, a number's first
  bool leading = false;                       // written before the kind's other groups

  bool isAngle() const { return code >= 50 && code <= 58; }
  bool isDefault(double v) const { return optional && v == defaultValue[0]; }
  template <class P>
  bool isDefault(const P& p) const {
    return optional && p.x == defaultValue[0] && p.y == defaultValue[1] && p.z == defaultValue[2];
  }
};

constexpr OdDxfField dxfGroup(std::int16_t code) { return OdDxfField{code, false, {0.0, 0.0, 0.0}}; }
constexpr OdDxfField dxfLeading(std::int16_t code) { return OdDxfField{code, false, {0.0, 0.0, 0.0}, true}; }
constexpr OdDxfField dxfOptional(std::int16_t code, double defaultValue = 0.0) {
  return OdDxfField{code, true, {defaultValue, 0.0, 0.0}};
}
constexpr OdDxfField dxfOptional(std::int16_t code, double x, double y, double z) {
  return OdDxfField{code, true, {x, y, z}};
}

namespace odfields {

template <class Io>
void fields(Io& io, OdDbPoint& p) {
  io.BD3(p.m_position, dxfGroup(10));
  io.BT(p.m_thickness, dxfGroup(39));
  io.BE(p.m_normal, dxfGroup(210));
  io.BD(p.m_ecsRotation, dxfOptional(50));
}

template <class Io>
void fields(Io& io, OdDbLine& l) {
  if (!io.patchedPoints(l)) {
    io.BD3(l.m_start, dxfGroup(10));
    io.BD3(l.m_end, dxfGroup(11));
  }
  io.BT(l.m_thickness, dxfLeading(39));
  io.BE(l.m_normal, dxfGroup(210));
}

template <class Io, class T>
void circleFields(Io& io, T& c) {
  io.BD3(c.m_center, dxfGroup(10));
  io.BD(c.m_radius, dxfGroup(40));
  io.BT(c.m_thickness, dxfLeading(39));
  io.BE(c.m_normal, dxfGroup(210));
}
template <class Io>
void fields(Io& io, OdDbCircle& c) { circleFields(io, c); }
template <class Io>
void fields(Io& io, OdDbArc& a) {
  circleFields(io, a);
  io.dxfSubclass("AcDbArc");
  io.BD(a.m_startAngle, dxfGroup(50));
  io.BD(a.m_endAngle, dxfGroup(51));
}

template <class Io>
void fields(Io& io, OdDbFace& f) {
  if (io.patchedPoints(f)) return;
  for (int k = 0; k < 4; ++k) io.BD3(f.m_points[k], dxfGroup(std::int16_t(10 + k)));
  io.BS(f.m_invisibleEdges, dxfOptional(70));
}

// Solids and traces: DXF writes the corners before the thickness that DWG stores first.
template <class Io, class T>
void solidFields(Io& io, T& s) {
  io.BT(s.m_thickness, dxfGroup(39));
  io.planarCorners(s.m_points, dxfLeading(10));
  io.BE(s.m_normal, dxfGroup(210));
}
template <class Io>
void fields(Io& io, OdDbSolid& s) { solidFields(io, s); }
template <class Io>
void fields(Io& io, OdDbTrace& s) { solidFields(io, s); }

template <class Io>
void fields(Io& io, OdDbEllipse& e) {
  io.BD3(e.m_center, dxfGroup(10));
  io.BD3(e.m_majorAxis, dxfGroup(11));
  io.BD3(e.m_normal, dxfOptional(210, 0.0, 0.0, 1.0));
  io.BD(e.m_radiusRatio, dxfGroup(40));
  io.BD(e.m_startParam, dxfGroup(41));
  io.BD(e.m_endParam, dxfGroup(42));
}

// Rays and construction lines.
template <class Io, class T>
void rayFields(Io& io, T& x) {
  io.BD3(x.m_basePoint, dxfGroup(10));
  io.BD3(x.m_unitDir, dxfGroup(11));
}
template <class Io>
void fields(Io& io, OdDbRay& x) { rayFields(io, x); }
template <class Io>
void fields(Io& io, OdDbXline& x) { rayFields(io, x); }

}  // namespace odfields
