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

#include <cstdint>
#include <vector>

#include "DwgFieldIo.h"
#include "OdDbEntities.h"

namespace dwgfields {

using V = DwgVersion;

template <class Io>
void fields(Io& io, OdDbLine& l) {
  if (io.atMost(V::R14)) {
    io.BD3(l.m_start);
    io.BD3(l.m_end);
  } else {
    // R2000+: x and y of both ends, the end as a patch of the start; z only when not both 0.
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
  }
  io.BT(l.m_thickness);
  io.BE(l.m_normal);
}

template <class Io, class T>
void circleFields(Io& io, T& c) {
  io.BD3(c.m_center);
  io.BD(c.m_radius);
  io.BT(c.m_thickness);
  io.BE(c.m_normal);
}

template <class Io>
void fields(Io& io, OdDbCircle& c) { circleFields(io, c); }

template <class Io>
void fields(Io& io, OdDbArc& a) {
  circleFields(io, a);
  io.BD(a.m_startAngle);
  io.BD(a.m_endAngle);
}

template <class Io>
void fields(Io& io, OdDbPoint& p) {
  io.BD3(p.m_position);
  io.BT(p.m_thickness);
  io.BE(p.m_normal);
  io.BD(p.m_ecsRotation);
}

}  // namespace dwgfields
