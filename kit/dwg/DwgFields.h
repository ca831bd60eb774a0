// The stored fields of each object kind, in file order, with their bit codes and the versions
// that hold them: one description per kind that both reads the object data (DwgFieldReader)
// and writes it (DwgFieldWriter), see DwgFieldIo.h.
//
// A description works on the model object itself. Where the file keeps a value in another
// form than the model (a flag byte that says which fields are left out, a shared elevation,
// a compressed scale), the form is worked out from the model first, so that the writing
// direction writes what the reading direction takes back; the reading direction overwrites
// it with what it reads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "DwgFieldIo.h"
#include "OdDbEntities.h"
#include "OdDbSharedFields.h"

namespace dwgfields {

using V = DwgVersion;
// The kinds DWG and DXF store alike.
using odfields::fields;

// Equal to the bit pattern's value, not within the model's tolerance: a field the file leaves
// out must come back as it was.
template <class P>
bool exactlyEqual(const P& a, const P& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// From R2000 on a line stores x and y of both ends, the end as a patch of the start, and z
// only when not both 0.
template <class Io>
bool patchedPoints(Io& io, OdDbLine& l) {
  if (io.atMost(V::R14)) return false;
  bool zIsZero = l.m_start.z == 0.0 && l.m_end.z == 0.0;
  io.B(zIsZero);
  io.RD(l.m_start.x);
  io.DD(l.m_end.x, l.m_start.x);
  io.RD(l.m_start.y);
  io.DD(l.m_end.y, l.m_start.y);
  if (!zIsZero) {
    io.RD(l.m_start.z);
    io.DD(l.m_end.z, l.m_start.z);
  }
  return true;
}

// Solids and traces: four corners in the plane of one elevation (the first corner's z).
template <class Io>
void planarCorners(Io& io, OdGePoint3d (&points)[4]) {
  double elevation = points[0].z;
  io.BD(elevation);
  for (OdGePoint3d& corner : points) {
    OdGePoint2d p(corner.x, corner.y);
    io.RD2(p);
    corner = OdGePoint3d(p.x, p.y, elevation);
  }
}

// From R2000 on a face stores flags that leave out the edge flags and the first z, then each
// corner as a patch of the one before.
template <class Io>
bool patchedPoints(Io& io, OdDbFace& f) {
  if (io.atMost(V::R14)) return false;
  bool noFlags = f.m_invisibleEdges == 0;
  bool zIsZero = f.m_points[0].z == 0.0;
  io.B(noFlags);
  io.B(zIsZero);
  OdGePoint3d& first = f.m_points[0];
  io.RD(first.x);
  io.RD(first.y);
  if (zIsZero) first.z = 0.0;
  else io.RD(first.z);
  for (int i = 1; i < 4; ++i) {
    const OdGePoint3d& prev = f.m_points[i - 1];
    OdGePoint3d& p = f.m_points[i];
    io.DD(p.x, prev.x);
    io.DD(p.y, prev.y);
    io.DD(p.z, prev.z);
  }
  if (noFlags) f.m_invisibleEdges = 0;
  else io.BS(f.m_invisibleEdges);
  return true;
}

// The data of text and of the attribute kinds, which go on from it; the style handle is the
// caller's (an attribute of R2018+ stores it elsewhere).
template <class Io>
void textFields(Io& io, OdDbText& t) {
  if (io.atMost(V::R14)) {
    double elevation = t.m_position.z;
    io.BD(elevation);
    OdGePoint2d ins(t.m_position.x, t.m_position.y), align(t.m_alignmentPoint.x, t.m_alignmentPoint.y);
    io.RD2(ins);
    io.RD2(align);
    t.m_position = OdGePoint3d(ins.x, ins.y, elevation);
    t.m_alignmentPoint = OdGePoint3d(align.x, align.y, elevation);
    io.BD3(t.m_normal);
    io.BD(t.m_thickness);
    io.BD(t.m_oblique);
    io.BD(t.m_rotation);
    io.BD(t.m_height);
    io.BD(t.m_widthFactor);
    io.TV(t.m_text);
    io.BS(t.m_generationFlags);
    io.BS(t.m_horizontalMode);
    io.BS(t.m_verticalMode);
    return;
  }
  // R2000+: a flag byte leaves out each field that has its usual value.
  uint8_t flags = 0;
  if constexpr (!Io::kReading) {
    flags = uint8_t((t.m_position.z == 0.0 ? 0x01 : 0) | (exactlyEqual(t.m_alignmentPoint, t.m_position) ? 0x02 : 0) |
                    (t.m_oblique == 0.0 ? 0x04 : 0) | (t.m_rotation == 0.0 ? 0x08 : 0) |
                    (t.m_widthFactor == 1.0 ? 0x10 : 0) | (t.m_generationFlags == 0 ? 0x20 : 0) |
                    (t.m_horizontalMode == 0 ? 0x40 : 0) | (t.m_verticalMode == 0 ? 0x80 : 0));
  }
  io.RC(flags);
  double elevation = t.m_position.z;
  if (flags & 0x01) elevation = 0.0;
  else io.RD(elevation);
  OdGePoint2d ins(t.m_position.x, t.m_position.y);
  io.RD2(ins);
  t.m_position = OdGePoint3d(ins.x, ins.y, elevation);
  if (flags & 0x02) {
    t.m_alignmentPoint = t.m_position;
  } else {
    OdGePoint2d align(t.m_alignmentPoint.x, t.m_alignmentPoint.y);
    io.DD2(align, ins);
    t.m_alignmentPoint = OdGePoint3d(align.x, align.y, elevation);
  }
  io.BE(t.m_normal);
  io.BT(t.m_thickness);
  if (flags & 0x04) t.m_oblique = 0.0;
  else io.RD(t.m_oblique);
  if (flags & 0x08) t.m_rotation = 0.0;
  else io.RD(t.m_rotation);
  io.RD(t.m_height);
  if (flags & 0x10) t.m_widthFactor = 1.0;
  else io.RD(t.m_widthFactor);
  io.TV(t.m_text);
  if (flags & 0x20) t.m_generationFlags = 0;
  else io.BS(t.m_generationFlags);
  if (flags & 0x40) t.m_horizontalMode = 0;
  else io.BS(t.m_horizontalMode);
  if (flags & 0x80) t.m_verticalMode = 0;
  else io.BS(t.m_verticalMode);
}

template <class Io>
void fields(Io& io, OdDbText& t) {
  textFields(io, t);
  io.H(t.m_styleId);
}

// A list of values the model keeps only when one is not zero, then as long as the vertices.
inline void keepIfAnyNonZero(std::vector<double>& v, size_t vertices) {
  for (double x : v)
    if (x != 0.0) {
      v.resize(vertices, 0.0);
      return;
    }
  v.clear();
}

template <class Io>
void fields(Io& io, OdDbPolyline& p) {
  // The stored flags say which optional fields follow; closed is 512 and plinegen 256 there.
  uint16_t flags = 0;
  if constexpr (!Io::kReading) {
    flags = uint16_t((p.m_constantWidth != 0.0 ? 4 : 0) | (p.m_elevation != 0.0 ? 8 : 0) |
                     (p.m_thickness != 0.0 ? 2 : 0) | (!exactlyEqual(p.m_normal, kOdDbZAxis) ? 1 : 0) |
                     (!p.m_bulges.empty() ? 16 : 0) | (!p.m_startWidths.empty() ? 32 : 0) |
                     (io.atLeast(V::R2010) && !p.m_vertexIdentifiers.empty() ? 1024 : 0) |
                     ((p.m_flags & 1) ? 512 : 0) | ((p.m_flags & 128) ? 256 : 0));
  }
  io.BS(flags);
  if (flags & 4) io.BD(p.m_constantWidth);
  if (flags & 8) io.BD(p.m_elevation);
  if (flags & 2) io.BD(p.m_thickness);
  if (flags & 1) io.BD3(p.m_normal);
  uint32_t n = uint32_t(p.m_points.size());
  uint32_t nb = (flags & 16) ? uint32_t(p.m_bulges.size()) : 0;
  uint32_t nid = (flags & 1024) ? uint32_t(p.m_vertexIdentifiers.size()) : 0;
  uint32_t nw = (flags & 32) ? uint32_t(std::min(p.m_startWidths.size(), p.m_endWidths.size())) : 0;
  io.BL(n);
  if (flags & 16) io.BL(nb);
  if (io.atLeast(V::R2010) && (flags & 1024)) io.BL(nid);
  if (flags & 32) io.BL(nw);
  if constexpr (Io::kReading) p.m_flags = int16_t(((flags & 512) ? 1 : 0) | ((flags & 256) ? 128 : 0));
  if (!io.fits(n, 2) || !io.fits(nb, 2) || !io.fits(nid, 2) || !io.fits(nw, 4)) return;
  if constexpr (Io::kReading) {
    p.m_points.resize(n);
    p.m_bulges.resize(nb);
    p.m_vertexIdentifiers.resize(nid);
    p.m_startWidths.resize(nw);
    p.m_endWidths.resize(nw);
  }
  // R2000+: each vertex as a patch of the one before.
  for (uint32_t i = 0; i < n; ++i) {
    if (i == 0 || io.atMost(V::R14)) io.RD2(p.m_points[i]);
    else io.DD2(p.m_points[i], p.m_points[i - 1]);
  }
  for (uint32_t i = 0; i < nb; ++i) io.BD(p.m_bulges[i]);
  for (uint32_t i = 0; i < nid; ++i) io.BL(p.m_vertexIdentifiers[i]);
  for (uint32_t i = 0; i < nw; ++i) {
    io.BD(p.m_startWidths[i]);
    io.BD(p.m_endWidths[i]);
  }
  if constexpr (Io::kReading) {
    keepIfAnyNonZero(p.m_bulges, n);
    // Start and end widths are kept or dropped together.
    bool anyWidth = false;
    for (uint32_t i = 0; i < nw; ++i) anyWidth = anyWidth || p.m_startWidths[i] != 0.0 || p.m_endWidths[i] != 0.0;
    if (anyWidth) {
      p.m_startWidths.resize(n, 0.0);
      p.m_endWidths.resize(n, 0.0);
    } else {
      p.m_startWidths.clear();
      p.m_endWidths.clear();
    }
  }
}

// The children of block references and old-style polylines: a count (R2004+), then handles.
template <class Io, class T>
void childFields(Io& io, T& owner, std::vector<OdDbObjectId>& children) {
  uint32_t count = uint32_t(children.size());
  if (io.atLeast(V::R2004)) io.BL(count);
  else count = 0;
  io.owned(children, owner.m_seqendId, count);
}

template <class Io>
void fields(Io& io, OdDb2dPolyline& p) {
  io.BS(p.m_flags);
  io.BS(p.m_curveType);
  io.BD(p.m_defaultStartWidth);
  io.BD(p.m_defaultEndWidth);
  io.BT(p.m_thickness);
  double elevation = p.m_elevation.z;
  io.BD(elevation);
  if constexpr (Io::kReading) p.m_elevation = OdGePoint3d(0, 0, elevation);
  io.BE(p.m_normal);
  childFields(io, p, p.m_vertexIds);
}

template <class Io>
void fields(Io& io, OdDb3dPolyline& p) {
  // Two bytes: the spline fit (1 quadratic, 2 cubic) and closed.
  uint8_t spline = p.m_curveType == 5 ? 1 : p.m_curveType == 6 ? 2 : 0;
  uint8_t closed = (p.m_flags & 1) ? 1 : 0;
  io.RC(spline);
  io.RC(closed);
  if constexpr (Io::kReading) {
    p.m_flags = int16_t(8 | ((closed & 1) ? 1 : 0) | ((spline & 3) ? 4 : 0));
    p.m_curveType = (spline & 1) ? 5 : (spline & 2) ? 6 : 0;
  }
  childFields(io, p, p.m_vertexIds);
}

template <class Io>
void fields(Io& io, OdDbPolyFaceMesh& p) {
  if constexpr (Io::kReading) p.m_flags = 64;
  io.BS(p.m_m);
  io.BS(p.m_n);
  childFields(io, p, p.m_vertexIds);
}

template <class Io>
void fields(Io& io, OdDbPolygonMesh& p) {
  io.BS(p.m_flags);
  if constexpr (Io::kReading) p.m_flags = int16_t(p.m_flags | 16);
  io.BS(p.m_curveType);
  io.BS(p.m_m);
  io.BS(p.m_n);
  io.BS(p.m_smoothM);
  io.BS(p.m_smoothN);
  childFields(io, p, p.m_vertexIds);
}

template <class Io>
void fields(Io& io, OdDb2dVertex& v) {
  uint8_t flags = uint8_t(v.m_flags);
  io.RC(flags);
  if constexpr (Io::kReading) v.m_flags = flags;
  io.BD3(v.m_position);
  // A negative start width stands for equal start and end widths.
  double start = v.m_startWidth;
  if constexpr (!Io::kReading) {
    if (start > 0.0 && start == v.m_endWidth) start = -start;
  }
  io.BD(start);
  if (start < 0.0) {
    v.m_startWidth = v.m_endWidth = -start;
  } else {
    v.m_startWidth = start;
    io.BD(v.m_endWidth);
  }
  io.BD(v.m_bulge);
  if (io.atLeast(V::R2010)) io.BL(v.m_vertexIdentifier);
  io.BD(v.m_tangent);
  if constexpr (Io::kReading) v.m_hasTangent = (v.m_flags & 2) != 0;
}

// The vertices of 3D polylines and meshes: the flags the kind implies are not all stored.
template <class Io, class T>
void vertexFields(Io& io, T& v, int16_t kindFlags) {
  uint8_t flags = uint8_t(v.m_flags);
  io.RC(flags);
  if constexpr (Io::kReading) v.m_flags = int16_t(flags | kindFlags);
  io.BD3(v.m_position);
}
template <class Io>
void fields(Io& io, OdDb3dPolylineVertex& v) { vertexFields(io, v, 32); }
template <class Io>
void fields(Io& io, OdDbPolygonMeshVertex& v) { vertexFields(io, v, 64); }
template <class Io>
void fields(Io& io, OdDbPolyFaceMeshVertex& v) { vertexFields(io, v, 192); }

template <class Io>
void fields(Io& io, OdDbFaceRecord& f) {
  if constexpr (Io::kReading) f.m_flags = 128;
  for (int16_t& index : f.m_indices) io.BS(index);
}

// Block references (and arrays of them): the scale in one of four compressed forms, then the
// block and the attributes.
template <class Io, class T>
void insertFields(Io& io, T& ins) {
  io.BD3(ins.m_position);
  if (io.atMost(V::R14)) {
    io.BD(ins.m_scaleX);
    io.BD(ins.m_scaleY);
    io.BD(ins.m_scaleZ);
  } else {
    // 3 all one; 1 x one, y and z as patches of one; 2 all equal; 0 y and z patch x.
    unsigned form = 0;
    if constexpr (!Io::kReading) {
      if (ins.m_scaleX == 1.0 && ins.m_scaleY == 1.0 && ins.m_scaleZ == 1.0) form = 3;
      else if (ins.m_scaleX == 1.0) form = 1;
      else if (ins.m_scaleX == ins.m_scaleY && ins.m_scaleX == ins.m_scaleZ) form = 2;
    }
    io.BB(form);
    switch (form) {
      case 3: ins.m_scaleX = ins.m_scaleY = ins.m_scaleZ = 1.0; break;
      case 1:
        ins.m_scaleX = 1.0;
        io.DD(ins.m_scaleY, 1.0);
        io.DD(ins.m_scaleZ, 1.0);
        break;
      case 2:
        io.RD(ins.m_scaleX);
        ins.m_scaleY = ins.m_scaleZ = ins.m_scaleX;
        break;
      default:
        io.RD(ins.m_scaleX);
        io.DD(ins.m_scaleY, ins.m_scaleX);
        io.DD(ins.m_scaleZ, ins.m_scaleX);
        break;
    }
  }
  io.BD(ins.m_rotation);
  io.BD3(ins.m_normal);
  bool hasAttribs = !ins.m_attributeIds.empty();
  io.B(hasAttribs);
  uint32_t count = uint32_t(ins.m_attributeIds.size());
  if (io.atLeast(V::R2004) && hasAttribs) io.BL(count);
  if constexpr (std::is_same_v<T, OdDbMInsertBlock>) {
    io.BS(ins.m_columns);
    io.BS(ins.m_rows);
    io.BD(ins.m_columnSpacing);
    io.BD(ins.m_rowSpacing);
  }
  io.H(ins.m_blockRecordId);
  if (hasAttribs) io.owned(ins.m_attributeIds, ins.m_seqendId, count);
}
template <class Io>
void fields(Io& io, OdDbBlockReference& b) { insertFields(io, b); }
template <class Io>
void fields(Io& io, OdDbMInsertBlock& m) { insertFields(io, m); }

template <class Io>
void fields(Io& io, OdDbShape& s) {
  io.BD3(s.m_position);
  io.BD(s.m_size);
  io.BD(s.m_rotation);
  io.BD(s.m_widthFactor);
  io.BD(s.m_oblique);
  io.BD(s.m_thickness);
  io.BS(s.m_shapeNumber);
  io.BD3(s.m_normal);
  io.H(s.m_styleId);
}

template <class Io>
void fields(Io& io, OdDbFcf& t) {
  if (io.atMost(V::R14)) {
    // Three values of R13 and R14 the model does not keep; written as zeros.
    int16_t unknownShort = 0;
    double unknown1 = 0.0, unknown2 = 0.0;
    io.BS(unknownShort);
    io.BD(unknown1);
    io.BD(unknown2);
  }
  io.BD3(t.m_location);
  io.BD3(t.m_direction);
  io.BD3(t.m_normal);
  io.TV(t.m_text);
  io.H(t.m_dimStyleId);
}

// Images and wipeouts (a wipeout is an image without a picture).
template <class Io>
void fields(Io& io, OdDbRasterImage& im) {
  io.BL(im.m_classVersion);
  io.BD3(im.m_origin);
  io.BD3(im.m_u);
  io.BD3(im.m_v);
  OdGePoint2d size(im.m_size.x, im.m_size.y);
  io.RD2(size);
  if constexpr (Io::kReading) im.m_size = OdGeVector2d(size.x, size.y);
  io.BS(im.m_displayFlags);
  io.B(im.m_clipping);
  io.RC(im.m_brightness);
  io.RC(im.m_contrast);
  io.RC(im.m_fade);
  if (io.atLeast(V::R2010)) io.B(im.m_clipInverted);
  io.BS(im.m_clipType);
  // A rectangle is its two corners; a polygon keeps its count.
  std::vector<OdGePoint2d>& pts = im.m_clipPoints;
  uint32_t n = im.m_clipType == 1 ? 2 : uint32_t(pts.size());
  if (im.m_clipType != 1) {
    io.BL(n);
    if (!io.fits(n, 128)) return;
  }
  if constexpr (Io::kReading) pts.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    OdGePoint2d p = i < pts.size() ? pts[i] : OdGePoint2d();
    io.RD2(p);
    if constexpr (Io::kReading) pts[i] = p;
  }
  io.H(im.m_imageDefId);
  io.H(im.m_reactorId);
}

template <class Io>
void fields(Io& io, OdDbMline& m) {
  io.BD(m.m_scale);
  io.RC(m.m_justification);
  io.BD3(m.m_start);
  io.BD3(m.m_normal);
  // Stored as 1 open, 3 closed; the model keeps the closed flag (2).
  int16_t openClosed = (m.m_flags & 2) ? 3 : 1;
  io.BS(openClosed);
  if constexpr (Io::kReading) m.m_flags = int16_t(openClosed == 3 ? 2 : 0);
  uint8_t lines = uint8_t(m.m_numElements);
  io.RC(lines);
  if constexpr (Io::kReading) m.m_numElements = int16_t(lines);
  uint16_t nverts = uint16_t(m.m_vertices.size());
  io.BS(nverts);
  if (!io.fits(nverts, 18)) return;
  if constexpr (Io::kReading) m.m_vertices.resize(nverts);
  for (OdDbMline::Vertex& v : m.m_vertices) {
    io.BD3(v.position);
    io.BD3(v.direction);
    io.BD3(v.miter);
    if constexpr (Io::kReading) {
      v.elementParams.resize(lines);
      v.fillParams.resize(lines);
    }
    std::vector<double> none;  // a line the model has no parameters for
    for (size_t k = 0; k < lines; ++k) {
      std::vector<double>& element = k < v.elementParams.size() ? v.elementParams[k] : none;
      std::vector<double>& fill = k < v.fillParams.size() ? v.fillParams[k] : none;
      for (std::vector<double>* params : {&element, &fill}) {
        uint16_t n = uint16_t(params->size());
        io.BS(n);
        if (!io.fits(n, 2)) return;
        if constexpr (Io::kReading) params->resize(n);
        for (double& x : *params) io.BD(x);
      }
    }
  }
  io.H(m.m_styleId);
}

template <class Io>
void fields(Io& io, OdDbLeader& l) {
  // Fields the model does not keep are written as zeros (the plane origin among them).
  bool unknownBit = false;
  int16_t unknownShort = 0;
  double unknownDouble = 0.0;
  OdGePoint3d planeOrigin;
  io.B(unknownBit);
  io.BS(l.m_annotationType);
  io.BS(l.m_pathType);
  uint32_t n = uint32_t(l.m_vertices.size());
  io.BL(n);
  if (!io.fits(n, 6)) return;
  if constexpr (Io::kReading) l.m_vertices.resize(n);
  for (OdGePoint3d& p : l.m_vertices) io.BD3(p);
  io.BD3(planeOrigin);
  io.BD3(l.m_normal);
  io.BD3(l.m_horizontalDirection);
  io.BD3(l.m_blockOffset);
  if (io.atLeast(V::R14)) io.BD3(l.m_annotationOffset);
  if (io.atMost(V::R14)) io.BD(unknownDouble);
  // From R2010 on the annotation's box is no longer stored (it is the annotation's own extents).
  if (io.atMost(V::R2007)) {
    io.BD(l.m_textHeight);
    io.BD(l.m_textWidth);
  }
  bool hookLineDirection = l.m_hookLineDirection != 0, arrowHead = l.m_arrowHead != 0;
  io.B(hookLineDirection);
  io.B(arrowHead);
  if constexpr (Io::kReading) {
    l.m_hookLineDirection = hookLineDirection ? 1 : 0;
    l.m_arrowHead = arrowHead ? 1 : 0;
    l.m_hasHookLine = false;
  }
  if (io.atMost(V::R14)) {
    io.BS(unknownShort);
    io.BD(unknownDouble);
    io.B(unknownBit);
    io.B(unknownBit);
    io.BS(unknownShort);
    io.BS(unknownShort);
    io.B(unknownBit);
    io.B(unknownBit);
  } else {
    io.BS(unknownShort);
    io.B(unknownBit);
    io.B(unknownBit);
  }
  io.H(l.m_annotationId);
  io.H(l.m_dimStyleId);
}

// A list stored as a BL count and then its items: false when the count is more than the
// data can hold (nothing is allocated then and the caller stops).
template <class Io, class T, class Each>
bool countedList(Io& io, std::vector<T>& items, unsigned bitsEach, Each&& each) {
  uint32_t n = uint32_t(items.size());
  io.BL(n);
  if (!io.fits(n, bitsEach)) return false;
  if constexpr (Io::kReading) items.resize(n);
  for (T& item : items) each(item);
  return true;
}

// Underlay references (PDF, DWF, DGN). The format description has no entry for them; this
// layout was established from the corpus drawings that hold one in DWG and in DXF (normal,
// position, rotation, scale, then the DXF 280-282 bytes and the clip boundary; the data ends
// exactly where the object says).
template <class Io>
void fields(Io& io, OdDbUnderlayReference& u) {
  io.BD3(u.m_normal);
  io.BD3(u.m_position);
  io.BD(u.m_rotation);
  io.BD(u.m_scaleX);
  io.BD(u.m_scaleY);
  io.BD(u.m_scaleZ);
  io.RC(u.m_flags);
  io.RC(u.m_contrast);
  io.RC(u.m_fade);
  if (!countedList(io, u.m_clipPoints, 128, [&](OdGePoint2d& p) { io.RD2(p); })) return;
  io.H(u.m_definitionId);
}

template <class Io>
void fields(Io& io, OdDbOle2Frame& o) {
  io.BS(o.m_version);
  if (io.atLeast(V::R2000)) io.BS(o.m_tileMode);
  uint32_t n = uint32_t(o.m_data.size());
  io.BL(n);
  if (!io.fits(n, 8)) return;
  io.bytes(o.m_data, n);
  if (io.atLeast(V::R2000)) {
    uint8_t unknown = 0;  // not kept by the model; written as zero
    io.RC(unknown);
  }
  if constexpr (Io::kReading) {
    // The DWG keeps the corners only in the item's data; the DXF's groups 10 and 11 repeat them.
    OdDbOle2Frame::Rectangle at;
    if (o.positionInData(at)) {
      o.m_upperLeft = at.upperLeft;
      o.m_lowerRight = at.lowerRight;
    }
  }
}

// MESH (subdivision mesh). Not in the format description either: established from the corpus
// drawings that hold one in DWG and in DXF, following the DXF group order (71, 72, 91, vertices,
// face list, edges, creases), the data ending exactly where the object says.
template <class Io>
void fields(Io& io, OdDbSubDMesh& m) {
  io.BS(m.m_version);
  io.B(m.m_blendCrease);
  io.BL(m.m_subdivisionLevel);
  if (!countedList(io, m.m_vertices, 6, [&](OdGePoint3d& p) { io.BD3(p); })) return;
  if (!countedList(io, m.m_faceList, 2, [&](int32_t& i) { io.BL(i); })) return;
  // The edges are counted in pairs of vertex indices.
  uint32_t edges = uint32_t(m.m_edgeList.size() / 2);
  io.BL(edges);
  if (!io.fits(edges, 4)) return;
  if constexpr (Io::kReading) m.m_edgeList.resize(size_t(edges) * 2);
  for (size_t i = 0; i < size_t(edges) * 2; ++i) io.BL(m.m_edgeList[i]);
  countedList(io, m.m_creases, 2, [&](double& c) { io.BD(c); });
}

// Dimensions: the data every kind shares, then the kind's own points, then the style and the
// graphics block. `kind` is the kind's number in the low bits of the dimension type.
template <class Io>
void dimensionFields(Io& io, OdDbDimension& dim, int16_t kind) {
  if (io.atLeast(V::R2010)) {
    uint8_t classVersion = 0;  // not kept by the model
    io.RC(classVersion);
  }
  io.BD3(dim.m_normal);
  OdGePoint2d mid(dim.m_textPosition.x, dim.m_textPosition.y);
  io.RD2(mid);
  double elevation = dim.m_textPosition.z;
  io.BD(elevation);
  dim.m_textPosition = OdGePoint3d(mid.x, mid.y, elevation);
  // 1: the text at its default place (the type's 128 is the reverse); 2: the type's 32.
  uint8_t flags = uint8_t(((dim.m_dimType & 128) ? 0 : 1) | ((dim.m_dimType & 32) ? 2 : 0));
  io.RC(flags);
  if constexpr (Io::kReading) dim.m_dimType = int16_t(kind | ((flags & 1) ? 0 : 128) | ((flags & 2) ? 32 : 0));
  io.TV(dim.m_userText);
  io.BD(dim.m_textRotation);
  io.BD(dim.m_horizontalRotation);
  // The block's scale and rotation, which the model does not keep: written as the identity.
  double insScaleX = 1.0, insScaleY = 1.0, insScaleZ = 1.0, insRotation = 0.0;
  io.BD(insScaleX);
  io.BD(insScaleY);
  io.BD(insScaleZ);
  io.BD(insRotation);
  if (io.atLeast(V::R2000)) {
    io.BS(dim.m_attachment);
    io.BS(dim.m_lineSpacingStyle);
    io.BD(dim.m_lineSpacingFactor);
    io.BD(dim.m_measurement);
  }
  if (io.atLeast(V::R2007)) {
    // Three flags (unknown, first and second arrow flipped) the reader leaves aside.
    bool unknown = false, flip1 = false, flip2 = false;
    io.B(unknown);
    io.B(flip1);
    io.B(flip2);
  }
  OdGePoint2d insert(dim.m_insert12.x, dim.m_insert12.y);
  io.RD2(insert);
  dim.m_insert12 = OdGePoint3d(insert.x, insert.y, elevation);
}

template <class Io>
void dimensionHandles(Io& io, OdDbDimension& dim) {
  io.H(dim.m_dimStyleId);
  io.H(dim.m_blockId);
}

template <class Io>
void fields(Io& io, OdDbOrdinateDimension& dim) {
  dimensionFields(io, dim, 6);
  io.BD3(dim.m_defPoint10);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  uint8_t xAxis = (dim.m_dimType & 64) ? 1 : 0;
  io.RC(xAxis);
  if constexpr (Io::kReading) {
    if (xAxis & 1) dim.m_dimType |= 64;
  }
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbRotatedDimension& dim) {
  dimensionFields(io, dim, 0);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_defPoint10);
  io.BD(dim.m_oblique52);
  io.BD(dim.m_rotation50);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbAlignedDimension& dim) {
  dimensionFields(io, dim, 1);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_defPoint10);
  io.BD(dim.m_oblique52);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDb3PointAngularDimension& dim) {
  dimensionFields(io, dim, 5);
  io.BD3(dim.m_defPoint10);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_def15);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDb2LineAngularDimension& dim) {
  dimensionFields(io, dim, 2);
  // The arc point lies in the plane of the text's elevation.
  OdGePoint2d arc(dim.m_def16.x, dim.m_def16.y);
  io.RD2(arc);
  dim.m_def16 = OdGePoint3d(arc.x, arc.y, dim.m_textPosition.z);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_def15);
  io.BD3(dim.m_defPoint10);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbRadialDimension& dim) {
  dimensionFields(io, dim, 4);
  io.BD3(dim.m_defPoint10);
  io.BD3(dim.m_def15);
  io.BD(dim.m_leaderLength40);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbDiametricDimension& dim) {
  dimensionFields(io, dim, 3);
  io.BD3(dim.m_def15);
  io.BD3(dim.m_defPoint10);
  io.BD(dim.m_leaderLength40);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbArcDimension& dim) {
  dimensionFields(io, dim, 5);
  io.BD3(dim.m_defPoint10);
  io.BD3(dim.m_def13);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_def15);
  bool partial = false;  // not kept by the model
  io.B(partial);
  io.BD(dim.m_arcStartParam);
  io.BD(dim.m_arcEndParam);
  io.B(dim.m_hasLeader);
  io.BD3(dim.m_def16);
  OdGePoint3d leaderPoint2;  // not kept by the model
  io.BD3(leaderPoint2);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbRadialDimensionLarge& dim) {
  dimensionFields(io, dim, 9);
  io.BD3(dim.m_defPoint10);
  io.BD3(dim.m_def13);
  double jogAngle = 0.0;  // not kept by the model
  io.BD(jogAngle);
  io.BD3(dim.m_def14);
  io.BD3(dim.m_def15);
  dimensionHandles(io, dim);
}

template <class Io>
void fields(Io& io, OdDbViewport& v) {
  io.BD3(v.m_center);
  io.BD(v.m_width);
  io.BD(v.m_height);
  if (io.atMost(V::R14)) {
    // R13-R14 keep the view in the "ACAD" extended data; the loader maps it.
    io.unusedH();  // viewport entity header
    return;
  }
  io.BD3(v.m_viewTarget);
  io.BD3(v.m_viewDirection);
  io.BD(v.m_twist);
  io.BD(v.m_viewHeight);
  io.BD(v.m_lensLength);
  io.BD(v.m_frontClip);
  io.BD(v.m_backClip);
  io.BD(v.m_snapAngle);
  io.RD2(v.m_viewCenter);
  io.RD2(v.m_snapBase);
  io.RD2(v.m_snapSpacing);
  io.RD2(v.m_gridSpacing);
  io.BS(v.m_circleSides);
  // Values the model does not keep are written as zeros (the ambient colour by layer).
  int16_t gridMajor = 0;
  if (io.atLeast(V::R2007)) io.BS(gridMajor);
  uint32_t frozen = uint32_t(v.m_frozenLayerIds.size());
  io.BL(frozen);
  io.BL(v.m_flags);
  io.TV(v.m_plotStyleSheet);
  io.RC(v.m_renderMode);
  bool ucsAtOrigin = false;
  io.B(ucsAtOrigin);
  io.B(v.m_ucsPerViewport);
  io.BD3(v.m_ucsOrigin);
  io.BD3(v.m_ucsXAxis);
  io.BD3(v.m_ucsYAxis);
  io.BD(v.m_elevation);
  io.BS(v.m_orthoType);
  if (io.atLeast(V::R2004)) io.BS(v.m_shadePlot);
  if (io.atLeast(V::R2007)) {
    bool defaultLighting = false;
    uint8_t lightingType = 0;
    double brightness = 0.0, contrast = 0.0;
    OdCmColor ambient;
    io.B(defaultLighting);
    io.RC(lightingType);
    io.BD(brightness);
    io.BD(contrast);
    io.CMC(ambient);
  }
  // The frozen layers are skipped (the other handles still read) when the handles cannot hold
  // their count.
  if (io.handlesFit(frozen)) {
    if constexpr (Io::kReading) v.m_frozenLayerIds.resize(frozen);
    for (OdDbObjectId& layer : v.m_frozenLayerIds) io.H(layer);
  }
  io.H(v.m_clipEntityId);
  if (io.atMost(V::R2000)) io.unusedH();  // viewport entity header
  io.H(v.m_ucsId);
  io.H(v.m_ucsBaseId);
  if (io.atLeast(V::R2007)) {
    io.unusedH();  // background
    io.H(v.m_visualStyleId);
  }
}

// Splines are stored by their fit data (scenario 2) or by knots and control points (1). The
// writing direction takes the fit data only for a spline that has no control points.
template <class Io>
void fields(Io& io, OdDbSpline& s) {
  int32_t scenario = (!s.m_fitPoints.empty() && s.m_controlPoints.empty()) ? 2 : 1;
  io.BL(scenario);
  if (io.atLeast(V::R2013)) {
    // Flag 1 fit points, 4 closed; the knot parameterization 15 is "custom".
    uint32_t flags1 = uint32_t((scenario == 2 ? 1 : 0) | ((s.m_flags & 1) ? 4 : 0));
    int32_t knotParam = scenario == 2 ? 0 : 15;
    io.BL(flags1);
    io.BL(knotParam);
    if constexpr (Io::kReading) {
      if (flags1 & 4) s.m_flags |= 1;
      // The stored scenario is not what the data follows: fit data (method "fit points") is
      // stored as such unless the knots are custom; everything else as knots and control points.
      scenario = ((flags1 & 1) && knotParam != 15) ? 2 : 1;
    }
  }
  int32_t degree = s.m_degree;
  io.BL(degree);
  if constexpr (Io::kReading) s.m_degree = int16_t(degree);
  uint32_t numKnots = uint32_t(s.m_knots.size()), numCtrl = uint32_t(s.m_controlPoints.size());
  uint32_t numFit = uint32_t(s.m_fitPoints.size());
  bool weighted = !s.m_weights.empty();
  if (scenario == 2) {
    io.BD(s.m_fitTolerance);
    io.BD3(s.m_startTangent);
    io.BD3(s.m_endTangent);
    io.BL(numFit);
    numKnots = numCtrl = 0;
    weighted = false;
    if constexpr (Io::kReading) s.m_flags |= 8;
  } else if (scenario == 1) {
    bool rational = (s.m_flags & 4) != 0, closed = (s.m_flags & 1) != 0, periodic = (s.m_flags & 2) != 0;
    io.B(rational);
    io.B(closed);
    io.B(periodic);
    // Planar (8) is not stored; the reader gives it to every non-rational spline.
    if constexpr (Io::kReading)
      s.m_flags = int16_t(s.m_flags | (rational ? 4 : 0) | (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 0 : 8));
    io.BD(s.m_knotTolerance);
    io.BD(s.m_controlTolerance);
    io.BL(numKnots);
    io.BL(numCtrl);
    io.B(weighted);
    numFit = 0;
  } else {
    io.markBad();
    return;
  }
  if (!io.fits(numKnots, 2) || !io.fits(numCtrl, 6) || !io.fits(numFit, 6)) return;
  if constexpr (Io::kReading) {
    s.m_knots.resize(numKnots);
    s.m_controlPoints.resize(numCtrl);
    s.m_weights.resize(weighted ? numCtrl : 0);
    s.m_fitPoints.resize(numFit);
  }
  for (uint32_t i = 0; i < numKnots; ++i) io.BD(s.m_knots[i]);
  for (uint32_t i = 0; i < numCtrl; ++i) {
    io.BD3(s.m_controlPoints[i]);
    if (weighted) {
      // A weight the model leaves out is one.
      double w = i < s.m_weights.size() ? s.m_weights[i] : 1.0;
      io.BD(w);
      if constexpr (Io::kReading) s.m_weights[i] = w;
    }
  }
  for (uint32_t i = 0; i < numFit; ++i) io.BD3(s.m_fitPoints[i]);
}

// The printable characters of version 1 modeler text are masked in the file (an involution;
// spaces stay as they are). A tab reads as a space.
inline void maskSat(std::string& text, size_t from, bool reading) {
  for (size_t i = from; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > 0x20 && c <= 0x7E) text[i] = char(0x9F - c);
    else if (reading && c == '\t') text[i] = ' ';
  }
}

// Regions, 3D solids and bodies: version 1 keeps SAT text in counted blocks up to an empty
// one (written as one block); version 2 a SAB/SAT stream without a length, kept as the rest
// of the data.
template <class Io>
void fields(Io& io, OdDbModelerGeometry& m) {
  bool empty = m.m_satData.empty() && m.m_binaryData.empty();
  bool unknown = false;  // not kept by the model
  io.B(empty);
  io.B(unknown);
  if (empty) return;
  io.BS(m.m_modelerVersion);
  if (m.m_modelerVersion != 1) {
    io.restBytes(m.m_binaryData);
    return;
  }
  std::string text;  // masked, as stored
  if constexpr (!Io::kReading) {
    text = m.m_satData;
    maskSat(text, 0, false);
  }
  size_t at = 0;
  for (int guard = 0; guard < 1 << 20; ++guard) {
    uint32_t n = uint32_t(text.size() - at);
    if constexpr (Io::kReading) n = 0;
    io.BL(n);
    if (n == 0 || !io.ok()) break;
    if (!io.fits(n, 8)) break;
    std::string block = text.substr(at, n);
    io.bytes(block, n);
    if constexpr (Io::kReading) {
      text += block;
      maskSat(text, at, true);
    }
    at += n;
  }
  if constexpr (Io::kReading) {
    // Records end with "\n" in the decoded text already; drop trailing NULs.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    m.m_satData = std::move(text);
  }
}

// An MTEXT's column settings as the model keeps them, in the DXF groups: 75 type (0 none, 1
// static, 2 dynamic), 76 count, 48 width, 49 gutter, 79 auto height, 78 flow reversed, and a 50
// for each column's height.
struct MTextColumns {
  // Beyond this many columns a count is taken as damage (the drawing code lays out no more).
  static constexpr int64_t kMaxCount = 1000;
  int16_t type = 0;
  uint32_t count = 0;
  double width = 0.0, gutter = 0.0;
  bool autoHeight = false, flowReversed = false;
  std::vector<double> heights;

  static MTextColumns of(const OdDbMText& m) {
    MTextColumns c;
    for (const OdDxfGroup& g : m.m_columnGroups) {
      switch (g.code) {
        case 75: c.type = int16_t(g.integer); break;
        case 76: c.count = uint32_t(std::clamp<int64_t>(g.integer, 0, kMaxCount)); break;
        case 48: c.width = g.xyz[0]; break;
        case 49: c.gutter = g.xyz[0]; break;
        case 79: c.autoHeight = g.integer != 0; break;
        case 78: c.flowReversed = g.integer != 0; break;
        case 50: c.heights.push_back(g.xyz[0]); break;
        default: break;
      }
    }
    return c;
  }
  void keep(OdDbMText& m) const {
    OdDxfGroupList& out = m.m_columnGroups;
    out.clear();
    auto add = [&](int16_t code, int64_t integer, double real) {
      OdDxfGroup g;
      g.code = code;
      g.integer = integer;
      g.xyz[0] = real;
      out.push_back(g);
    };
    add(75, type, 0.0);
    add(76, count, 0.0);
    add(48, 0, width);
    add(49, 0, gutter);
    add(79, autoHeight, 0.0);
    add(78, flowReversed, 0.0);
    for (double h : heights) add(50, 0, h);
  }
};

// R2018+: a non-annotative MTEXT repeats its frame and then gives its columns. The frame's
// values above win (the writing direction repeats them; the model keeps no rectangle height).
// A text without columns keeps no column groups.
template <class Io>
void mtextColumnFields(Io& io, OdDbMText& m) {
  bool notAnnotative = true;
  io.B(notAnnotative);
  if (!notAnnotative) return;
  int16_t version = 0;
  bool defaultFlag = true;
  io.BS(version);
  io.B(defaultFlag);
  io.unusedH();  // registered application
  int32_t attachment = m.m_attachment;
  OdGeVector3d direction = m.m_direction;
  OdGePoint3d location = m.m_location;
  double width = m.m_width, height = 0.0, extentsWidth = m.m_actualWidth, extentsHeight = m.m_actualHeight;
  io.BL(attachment);
  io.BD3(direction);
  io.BD3(location);
  io.BD(width);
  io.BD(height);
  io.BD(extentsWidth);
  io.BD(extentsHeight);
  MTextColumns c = Io::kReading ? MTextColumns() : MTextColumns::of(m);
  // Dynamic columns of set heights store one height each (a model from DXF may lack them:
  // the text's height stands in).
  bool listed = !c.autoHeight && c.type == 2;
  if (!Io::kReading && listed) c.heights.resize(c.count, m.m_actualHeight);
  io.BS(c.type);
  if (c.type == 0) return;
  io.BL(c.count);
  io.BD(c.width);
  io.BD(c.gutter);
  io.B(c.autoHeight);
  io.B(c.flowReversed);
  listed = !c.autoHeight && c.type == 2;
  if (listed && io.fits(c.count, 2)) {
    if constexpr (Io::kReading) c.heights.resize(c.count);
    for (double& h : c.heights) io.BD(h);
  }
  if constexpr (Io::kReading) c.keep(m);
}

template <class Io>
void fields(Io& io, OdDbMText& m) {
  io.BD3(m.m_location);
  io.BD3(m.m_normal);
  io.BD3(m.m_direction);
  io.BD(m.m_width);
  if (io.atLeast(V::R2007)) {
    double rectHeight = 0.0;  // not kept by the model
    io.BD(rectHeight);
  }
  io.BD(m.m_height);
  io.BS(m.m_attachment);
  io.BS(m.m_drawingDirection);
  io.BD(m.m_actualHeight);
  io.BD(m.m_actualWidth);
  io.TV(m.m_contents);
  io.H(m.m_styleId);
  if (io.atLeast(V::R2000)) {
    io.BS(m.m_lineSpacingStyle);
    io.BD(m.m_lineSpacingFactor);
    bool unknown = false;
    io.B(unknown);
  }
  if (io.atLeast(V::R2004)) {
    io.BL(m.m_backgroundFlags);
    // 1 a fill; from R2018 on 0x10 a frame.
    if ((m.m_backgroundFlags & 1) || (io.atLeast(V::R2018) && (m.m_backgroundFlags & 0x10))) {
      io.BD(m.m_backgroundScale);
      io.CMC(m.m_backgroundColor);
      // Written from the model; the reader leaves it aside.
      uint32_t transparency = m.m_backgroundTransparency.serializeOut();
      io.BL(transparency);
    }
  }
  if (io.atLeast(V::R2018)) mtextColumnFields(io, m);
}

// ACAD_TABLE (until R2007 the table keeps its cells itself): the block reference part, the
// direction and the grid size. The cells are drawn by the table's anonymous block; what
// follows the style here (the cells' contents) is not read.
template <class Io>
void fields(Io& io, OdDbTable& t) {
  insertFields(io, t);
  int16_t valueFlags = 0;  // not kept by the model
  io.BS(valueFlags);
  io.BD3(t.m_horizontalDirection);
  io.BL(t.m_columns);
  io.BL(t.m_rows);
  io.H(t.m_tableStyleId);
}

// R2018+ multi-line attributes embed an MTEXT, stored as an entity of its own from the common
// entity data on (its own handles are not stored; its common handles follow the attribute's).
// The model keeps only that there is one: the writing direction writes an MTEXT in model
// space, by layer, with the attribute's text, position and height.
template <class Io>
void embeddedMTextFields(Io& io, const OdDbText& a) {
  unsigned mode = 2;  // 0 an owner handle follows
  uint32_t reactors = 0;
  bool noXdict = true, noBinaryData = true, bookHandle = false;
  OdCmColor color;
  double linetypeScale = 1.0;
  unsigned linetype = 0, plotStyle = 0, material = 0;  // 3: a handle follows
  uint8_t shadow = 0, lineWeight = 29;  // 29 by layer
  bool visualStyles[3] = {false, false, false};
  int16_t invisible = 0;
  io.BB(mode);
  io.BL(reactors);
  io.B(noXdict);
  if (io.atLeast(V::R2013)) io.B(noBinaryData);
  io.ENC(color, bookHandle);
  io.BD(linetypeScale);
  io.BB(linetype);
  io.BB(plotStyle);
  io.BB(material);
  io.RC(shadow);
  for (bool& v : visualStyles) io.B(v);
  io.BS(invisible);
  io.RC(lineWeight);
  if (mode == 0) io.unusedH();  // owner
  if (!io.handlesFit(reactors)) return;
  for (uint32_t i = 0; i < reactors; ++i) io.unusedH();
  if (!noXdict) io.unusedH();
  if (bookHandle) io.unusedH();
  io.unusedH();  // layer
  if (linetype == 3) io.unusedH();
  if (material == 3) io.unusedH();
  if (plotStyle == 3) io.unusedH();
  for (bool v : visualStyles)
    if (v) io.unusedH();
  auto m = OdDbMText::createObject();
  if constexpr (!Io::kReading) {
    m->m_location = a.m_position;
    m->m_normal = a.m_normal;
    m->m_height = a.m_height;
    m->m_contents = a.m_text;
    m->m_styleId = a.m_styleId;
  }
  fields(io, *m);
}

// Attributes and attribute definitions: the text data, then (R2018+) a multi-line attribute's
// embedded MTEXT, then the attribute's own fields. The style handle comes before the embedded
// object's handles when there is one, else last.
template <class Io, class A>
void attributeFields(Io& io, A& a) {
  textFields(io, a);
  uint8_t classVersion = 0;  // not kept by the model
  if (io.atLeast(V::R2010)) io.RC(classVersion);
  bool styleDone = false, whole = true;
  if (io.atLeast(V::R2018)) {
    // 1 single line; 2 and 4 a multi-line attribute, which embeds an MTEXT first.
    uint8_t type = a.m_isMText ? 2 : 1;
    io.RC(type);
    if (type != 1) {
      if constexpr (Io::kReading) a.m_isMText = true;
      io.H(a.m_styleId);
      styleDone = true;
      embeddedMTextFields(io, a);
      uint16_t annotative = 0;  // written as none
      io.BS(annotative);
      if (annotative > 0) {
        if (io.fits(annotative, 8)) {
          std::string data;
          io.bytes(data, annotative);
          io.unusedH();
          int16_t unknown = 0;
          io.BS(unknown);
        } else {
          whole = false;
        }
      }
    }
  }
  if (whole) {
    io.TV(a.m_tag);
    io.BS(a.m_fieldLength);
    io.RC(a.m_attributeFlags);
    if (io.atLeast(V::R2007)) io.B(a.m_lockPosition);
  }
  if constexpr (std::is_same_v<A, OdDbAttributeDefinition>) {
    if (io.atLeast(V::R2010)) io.RC(classVersion);
    io.TV(a.m_prompt);
  }
  if (!styleDone) io.H(a.m_styleId);
}
template <class Io>
void fields(Io& io, OdDbAttribute& a) { attributeFields(io, a); }
template <class Io>
void fields(Io& io, OdDbAttributeDefinition& a) { attributeFields(io, a); }

// A vector kept in the model, stored as a point.
template <class Io, class Store>
void asPoint2(Io& io, OdGeVector2d& v, Store store) {
  OdGePoint2d p(v.x, v.y);
  (io.*store)(p);
  v = OdGeVector2d(p.x, p.y);
}

// One edge of a hatch boundary path; false when the data cannot be taken further.
template <class Io>
bool hatchEdgeFields(Io& io, OdDbHatchEdge& e) {
  uint8_t type = uint8_t(e.type);
  io.RC(type);
  if constexpr (Io::kReading) e.type = OdDbHatchEdge::Type(type);
  switch (type) {
    case OdDbHatchEdge::kLine:
      io.RD2(e.p1);
      io.RD2(e.p2);
      return true;
    case OdDbHatchEdge::kCirArc:
    case OdDbHatchEdge::kEllArc:
      io.RD2(e.p1);
      if (type == OdDbHatchEdge::kEllArc) io.RD2(e.p2);
      io.BD(e.radius);
      io.BD(e.startAngle);
      io.BD(e.endAngle);
      io.B(e.ccw);
      return true;
    case OdDbHatchEdge::kSpline: {
      io.BL(e.degree);
      io.B(e.rational);
      io.B(e.periodic);
      uint32_t nk = uint32_t(e.knots.size()), np = uint32_t(e.controlPoints.size());
      io.BL(nk);
      io.BL(np);
      if (!io.fits(nk, 2) || !io.fits(np, 128)) return false;
      if constexpr (Io::kReading) {
        e.knots.resize(nk);
        e.controlPoints.resize(np);
        e.weights.resize(e.rational ? np : 0);
      }
      for (double& k : e.knots) io.BD(k);
      for (uint32_t i = 0; i < np; ++i) {
        io.RD2(e.controlPoints[i]);
        if (e.rational) {
          double w = i < e.weights.size() ? e.weights[i] : 1.0;
          io.BD(w);
          if constexpr (Io::kReading) e.weights[i] = w;
        }
      }
      if (io.atLeast(V::R2010)) {
        if (!countedList(io, e.fitPoints, 128, [&](OdGePoint2d& p) { io.RD2(p); })) return false;
        // The tangents come with fit points only.
        if (!e.fitPoints.empty()) {
          asPoint2(io, e.startTangent, &Io::RD2);
          asPoint2(io, e.endTangent, &Io::RD2);
        }
      }
      return true;
    }
    default:
      io.markBad();
      return false;
  }
}

// One boundary path; false when the data cannot be taken further. `derived` collects whether
// any path is derived (the pixel size is stored then).
template <class Io>
bool hatchLoopFields(Io& io, OdDbHatchLoop& loop, bool& derived) {
  io.BL(loop.flags);
  derived = derived || (loop.flags & OdDbHatchLoop::kDerived);
  if (!(loop.flags & OdDbHatchLoop::kPolyline)) {
    uint32_t segs = uint32_t(loop.edges.size());
    io.BL(segs);
    if (!io.fits(segs, 8)) return false;
    if constexpr (Io::kReading) loop.edges.resize(segs);
    for (OdDbHatchEdge& e : loop.edges)
      if (!hatchEdgeFields(io, e)) return false;
  } else {
    bool bulges = !loop.bulges.empty();
    io.B(bulges);
    io.B(loop.closed);
    uint32_t n = uint32_t(loop.vertices.size());
    io.BL(n);
    if (!io.fits(n, 128)) return false;
    if constexpr (Io::kReading) loop.vertices.resize(n);
    std::vector<double> b(bulges ? n : 0, 0.0);
    if constexpr (!Io::kReading) std::copy_n(loop.bulges.begin(), std::min(b.size(), loop.bulges.size()), b.begin());
    for (uint32_t i = 0; i < n; ++i) {
      io.RD2(loop.vertices[i]);
      if (bulges) io.BD(b[i]);
    }
    // The model keeps the bulges only when one is not zero.
    if constexpr (Io::kReading) {
      if (std::any_of(b.begin(), b.end(), [](double x) { return x != 0.0; })) loop.bulges = std::move(b);
    }
  }
  return true;
}

template <class Io>
void fields(Io& io, OdDbHatch& h) {
  if (io.atLeast(V::R2004)) {
    int32_t gradient = h.m_gradient ? 1 : 0, reserved = 0, oneColor = h.m_gradientOneColor ? 1 : 0;
    io.BL(gradient);
    io.BL(reserved);
    io.BD(h.m_gradientAngle);
    io.BD(h.m_gradientShift);
    io.BL(oneColor);
    io.BD(h.m_gradientTint);
    if constexpr (Io::kReading) {
      h.m_gradient = gradient != 0;
      h.m_gradientOneColor = oneColor != 0;
    }
    // Each colour: its place along the gradient, a short (not kept: written as zero), the
    // colour with its method in the top byte (an index colour as such, anything else as its RGB
    // value) and a byte the reader leaves aside. A model without the places (one from DXF)
    // has them at 0, 1, ...
    std::vector<OdCmColor>& colors = h.m_gradientColors;
    std::vector<double>& shifts = h.m_gradientShifts;
    uint32_t i = 0;
    bool fit = countedList(io, colors, 8, [&](OdCmColor& c) {
      double shift = i < shifts.size() ? shifts[i] : double(i);
      ++i;
      int16_t unknown = 0;
      uint32_t value = c.isByACI() ? c.color() : 0xC2000000u | c.rgb();
      uint8_t flag = 0;
      io.BD(shift);
      io.BS(unknown);
      io.BL(value);
      io.RC(flag);
      if constexpr (Io::kReading) {
        if (value >> 24 == OdCmEntityColor::kByACI) c.setColor(value);
        else c.setRGB(value & 0xFFFFFF);
        shifts.push_back(shift);
      }
    });
    if (!fit) return;
    io.TV(h.m_gradientName);
  }
  io.BD(h.m_elevation);
  io.BD3(h.m_normal);
  io.TV(h.m_patternName);
  io.B(h.m_solidFill);
  io.B(h.m_associative);
  uint32_t numPaths = uint32_t(h.m_loops.size());
  io.BL(numPaths);
  if (!io.fits(numPaths, 4)) return;
  if constexpr (Io::kReading) h.m_loops.resize(numPaths);
  bool derived = false;
  // The boundary objects' handles come after all the data.
  std::vector<uint32_t> boundaryCounts;
  uint64_t totalBoundary = 0;
  for (OdDbHatchLoop& loop : h.m_loops) {
    if (!hatchLoopFields(io, loop, derived)) return;
    uint32_t nbh = uint32_t(loop.sourceIds.size());
    io.BL(nbh);
    boundaryCounts.push_back(nbh);
    totalBoundary += nbh;
  }
  io.BS(h.m_hatchStyle);
  io.BS(h.m_patternType);
  if (!h.m_solidFill) {
    io.BD(h.m_patternAngle);
    io.BD(h.m_patternScale);
    io.B(h.m_patternDouble);
    uint16_t nl = uint16_t(h.m_patternLines.size());
    io.BS(nl);
    if (!io.fits(nl, 8)) return;
    if constexpr (Io::kReading) h.m_patternLines.resize(nl);
    for (OdDbHatchPatternLine& pl : h.m_patternLines) {
      io.BD(pl.angle);
      io.BD2(pl.base);
      asPoint2(io, pl.offset, &Io::BD2);
      uint16_t nd = uint16_t(pl.dashes.size());
      io.BS(nd);
      if (!io.fits(nd, 2)) return;
      if constexpr (Io::kReading) pl.dashes.resize(nd);
      for (double& dash : pl.dashes) io.BD(dash);
    }
  }
  if (derived) io.BD(h.m_pixelSize);
  if (!countedList(io, h.m_seedPoints, 128, [&](OdGePoint2d& p) { io.RD2(p); })) return;
  if (!io.handlesFit(totalBoundary)) return;
  for (size_t li = 0; li < h.m_loops.size(); ++li) {
    std::vector<OdDbObjectId>& ids = h.m_loops[li].sourceIds;
    if constexpr (Io::kReading) ids.resize(boundaryCounts[li]);
    for (OdDbObjectId& id : ids) io.H(id);
  }
}

// One leader root of a multileader's context data: its landing point and dog-leg, the break
// pairs (not kept), its index, then its leader lines. The model keeps the lines, each ending at
// its root's landing point, with the root's dog-leg beside each; the writing direction writes
// one root per line, its last vertex as the landing. False when the data cannot be taken further.
template <class Io>
bool mleaderRootFields(Io& io, OdDbMLeader& m, size_t lineIndex) {
  const bool reading = Io::kReading;
  std::vector<OdGePoint3d> none;
  const std::vector<OdGePoint3d>& written = reading ? none : m.m_leaderLines[lineIndex];
  OdGeVector3d writtenDogleg;
  if (!reading && lineIndex < m.m_leaderDoglegs.size()) writtenDogleg = m.m_leaderDoglegs[lineIndex];
  bool hasLanding = !written.empty(), hasDoglegVector = true;
  OdGePoint3d landing = written.empty() ? OdGePoint3d() : written.back();
  double doglegLength = writtenDogleg.length();
  OdGeVector3d doglegDirection = doglegLength > 0.0 ? writtenDogleg / doglegLength : OdGeVector3d::kXAxis;
  io.B(hasLanding);
  io.B(hasDoglegVector);
  io.BD3(landing);
  io.BD3(doglegDirection);
  uint32_t breaks = 0;
  io.BL(breaks);
  if (!io.fits(breaks, 12)) return false;
  for (uint32_t k = 0; k < breaks; ++k) {
    OdGePoint3d start, end;
    io.BD3(start);
    io.BD3(end);
  }
  int32_t rootIndex = int32_t(lineIndex);
  io.BL(rootIndex);
  io.BD(doglegLength);
  const size_t firstLine = m.m_leaderLines.size();
  uint32_t lines = reading ? 0 : 1;
  io.BL(lines);
  if (!io.fits(lines, 8)) return false;
  for (uint32_t l = 0; l < lines && io.ok(); ++l) {
    std::vector<OdGePoint3d> pts = written;
    if (!countedList(io, pts, 6, [&](OdGePoint3d& p) { io.BD3(p); })) return false;
    uint32_t breakInfo = 0;
    io.BL(breakInfo);
    if (!io.fits(breakInfo, 4)) return false;
    for (uint32_t b = 0; b < breakInfo; ++b) {
      int32_t segment = 0;
      io.BL(segment);
      std::vector<std::pair<OdGePoint3d, OdGePoint3d>> pairs;
      if (!countedList(io, pairs, 12, [&](auto& p) {
            io.BD3(p.first);
            io.BD3(p.second);
          }))
        return false;
    }
    int32_t lineNumber = int32_t(lineIndex);
    io.BL(lineNumber);
    if (io.atLeast(V::R2010)) {
      // The line's own overrides (none written): type, colour, line type, weight, arrow.
      int16_t type = m.m_leaderType;
      OdCmColor color;
      int32_t weight = -2, overrides = 0;
      double arrow = m.m_arrowSize;
      io.BS(type);
      io.CMC(color);
      io.unusedH();
      io.BL(weight);
      io.BD(arrow);
      io.unusedH();
      io.BL(overrides);
    }
    if constexpr (Io::kReading) m.m_leaderLines.push_back(std::move(pts));
  }
  int16_t attachment = 0;  // 1: vertical, no dog-leg
  if (io.atLeast(V::R2010)) io.BS(attachment);
  if constexpr (Io::kReading) {
    const bool usable = std::isfinite(doglegDirection.length()) && !doglegDirection.isZeroLength();
    const OdGeVector3d along = hasDoglegVector && usable ? doglegDirection.normal() : OdGeVector3d::kXAxis;
    const OdGeVector3d dogleg = attachment == 1 || !std::isfinite(doglegLength) ? OdGeVector3d() : along * doglegLength;
    m.m_leaderDoglegs.resize(m.m_leaderLines.size());
    for (size_t k = firstLine; k < m.m_leaderLines.size(); ++k) {
      std::vector<OdGePoint3d>& line = m.m_leaderLines[k];
      if (hasLanding && (line.empty() || !line.back().isEqualTo(landing))) line.push_back(landing);
      m.m_leaderDoglegs[k] = dogleg;
    }
  }
  return true;
}

// The transformation of a multileader's block content: rotation, the plane of the normal,
// scaling, then the position.
inline OdGeMatrix3d mleaderBlockTransform(const OdDbMLeader& m) {
  return OdGeMatrix3d::translation(m.m_blockPosition.asVector()) * OdGeMatrix3d::scaling(m.m_blockScale) *
         OdGeMatrix3d::planeToWorld(m.m_blockNormal) * OdGeMatrix3d::rotation(m.m_blockRotation, OdGeVector3d::kZAxis);
}

// MULTILEADER: the embedded context data (leader roots and lines, then the text or block
// content), then the style overrides and the block content's attribute values. Handles of
// both parts follow in the handle stream in field order. Where the style and the context both
// give the arrow size, the text style or the content block, the context's wins. What the
// model does not keep is written as the usual values: no overrides of the style's leader
// colour, line type and weight, the text unrotated and without background or columns, the
// block in its own colour.
template <class Io>
void fields(Io& io, OdDbMLeader& m) {
  const bool reading = Io::kReading;
  int16_t version = 2;
  if (io.atLeast(V::R2010)) io.BS(version);
  uint32_t roots = reading ? 0 : uint32_t(m.m_leaderLines.size());
  io.BL(roots);
  if (!io.fits(roots, 16)) return;
  for (uint32_t i = 0; i < roots && io.ok(); ++i)
    if (!mleaderRootFields(io, m, i)) return;
  double overallScale = 1.0;
  OdGePoint3d contentBase = m.m_contentType == OdDbMLeader::kBlockContent ? m.m_blockPosition : m.m_textLocation;
  io.BD(overallScale);
  io.BD3(contentBase);
  io.BD(m.m_textHeight);
  io.BD(m.m_arrowSize);
  io.BD(m.m_landingGap);
  int16_t leftAttachment = 1, rightAttachment = 1, textAlign = 0, attachmentType = 0;
  io.BS(leftAttachment);
  io.BS(rightAttachment);
  io.BS(textAlign);
  io.BS(attachmentType);
  bool hasText = m.m_contentType == OdDbMLeader::kMTextContent;
  io.B(hasText);
  bool hasBlock = !hasText && m.m_contentType == OdDbMLeader::kBlockContent && !m.m_blockContentId.isNull();
  if (hasText) {
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    double rotation = 0.0, boundaryHeight = 0.0, lineSpacing = 1.0, backgroundScale = 1.5, columnWidth = 0.0,
           gutter = 0.0;
    int16_t spacingStyle = 1, columnType = 0;
    OdCmColor textColor, backgroundColor;
    int32_t backgroundTransparency = 0;
    bool backgroundFill = false, mask = false, autoHeight = false, flowReversed = false, wordBreak = true,
         unknown = false;
    io.TV(m.m_text);
    io.BD3(normal);
    io.H(m.m_textStyleId);
    io.BD3(m.m_textLocation);
    io.BD3(m.m_textDirection);
    io.BD(rotation);
    io.BD(m.m_textWidth);
    io.BD(boundaryHeight);
    io.BD(lineSpacing);
    io.BS(spacingStyle);
    io.CMC(textColor);
    io.BS(m.m_textAttachment);
    io.BS(m.m_textFlow);
    io.CMC(backgroundColor);
    io.BD(backgroundScale);
    io.BL(backgroundTransparency);
    io.B(backgroundFill);
    io.B(mask);
    io.BS(columnType);
    io.B(autoHeight);
    io.BD(columnWidth);
    io.BD(gutter);
    io.B(flowReversed);
    std::vector<double> columnSizes;
    if (!countedList(io, columnSizes, 2, [&](double& size) { io.BD(size); })) return;
    io.B(wordBreak);
    io.B(unknown);
  } else {
    io.B(hasBlock);
    if (hasBlock) {
      OdCmColor blockColor = OdCmColor::fromIndex(0);  // by block
      io.H(m.m_blockContentId);
      io.BD3(m.m_blockNormal);
      io.BD3(m.m_blockPosition);
      io.BD3(m.m_blockScale);
      io.BD(m.m_blockRotation);
      io.CMC(blockColor);
      OdGeMatrix3d transform = reading ? OdGeMatrix3d() : mleaderBlockTransform(m);
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) io.BD(transform(row, col));
    }
  }
  OdGePoint3d basePoint = contentBase;
  OdGeVector3d baseDirection = OdGeVector3d::kXAxis, baseVertical = OdGeVector3d::kYAxis;
  bool normalReversed = false;
  io.BD3(basePoint);
  io.BD3(baseDirection);
  io.BD3(baseVertical);
  io.B(normalReversed);
  if (io.atLeast(V::R2010)) {
    int16_t top = 9, bottom = 9;
    io.BS(top);
    io.BS(bottom);
  }

  // The style and what this leader overrides of it: the leader type, landing and dog-leg,
  // arrow head, content type, text style, text frame and content block.
  io.H(m.m_styleId);
  int32_t overrides = (1 << 0) | (1 << 4) | (1 << 6) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11) | (1 << 17) | (1 << 19);
  io.BL(overrides);
  io.BS(m.m_leaderType);
  OdCmColor leaderColor = OdCmColor::fromIndex(0), textColor = OdCmColor::fromIndex(0),
            blockColor = OdCmColor::fromIndex(0);
  io.CMC(leaderColor);
  io.unusedH();  // line type
  int32_t lineWeight = -2;
  io.BL(lineWeight);
  io.B(m.m_enableLanding);
  io.B(m.m_enableDogleg);
  double landingDistance = m.m_leaderDoglegs.empty() ? 0.0 : m.m_leaderDoglegs.front().length();
  io.BD(landingDistance);
  io.H(m.m_arrowHeadId);
  double styleArrow = m.m_arrowSize;
  io.BD(styleArrow);
  if constexpr (Io::kReading) {
    if (m.m_arrowSize == 0.0) m.m_arrowSize = styleArrow;
  }
  io.BS(m.m_contentType);
  OdDbObjectId styleText = m.m_textStyleId;
  io.H(styleText);
  if constexpr (Io::kReading) {
    if (m.m_textStyleId.isNull()) m.m_textStyleId = styleText;
  }
  int16_t styleLeft = 1, styleRight = 1, angleType = 1, unknownShort = 0;
  io.BS(styleLeft);
  io.BS(styleRight);
  io.BS(angleType);
  io.BS(unknownShort);
  io.CMC(textColor);
  io.B(m.m_textFrame);
  OdDbObjectId styleBlock = m.m_blockContentId;
  io.H(styleBlock);
  if constexpr (Io::kReading) {
    if (m.m_blockContentId.isNull() && m.m_contentType == OdDbMLeader::kBlockContent) m.m_blockContentId = styleBlock;
  }
  io.CMC(blockColor);
  OdGeVector3d styleBlockScale = m.m_blockScale;
  double styleBlockRotation = m.m_blockRotation;
  int16_t blockConnection = 0;
  bool annotative = false;
  io.BD3(styleBlockScale);
  io.BD(styleBlockRotation);
  io.BS(blockConnection);
  io.B(annotative);
  // Arrow heads of the style are listed in R2007 files and earlier only.
  if (io.atMost(V::R2007)) {
    uint32_t count = 0;
    io.BL(count);
    if (!io.fits(count, 1)) return;
    for (uint32_t k = 0; k < count; ++k) {
      bool isDefault = false;
      io.B(isDefault);
      io.unusedH();
    }
  }
  if (!countedList(io, m.m_blockLabels, 4, [&](OdDbMLeader::BlockLabel& label) {
        io.H(label.attdefId);
        io.TV(label.text);
        io.BS(label.index);
        io.BD(label.width);
      }))
    return;
  bool negative = false;
  int16_t ipeAlign = 0, justification = 1;
  double scaleFactor = 1.0;
  io.B(negative);
  io.BS(ipeAlign);
  io.BS(justification);
  io.BD(scaleFactor);
  if (io.atLeast(V::R2010)) {
    int16_t attachmentDirection = 0, styleTop = 9, styleBottom = 9;
    io.BS(attachmentDirection);
    io.BS(styleTop);
    io.BS(styleBottom);
  }
  if (io.atLeast(V::R2013)) {
    bool extendedToText = false;
    io.B(extendedToText);
  }
}

}  // namespace dwgfields
