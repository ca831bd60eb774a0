// How a drawing is shown and rendered: visual styles and materials, kept as their DXF groups
// (see DwgObjectFields.h for the two directions of a description).
//
// The layouts are those the corpus shows where AutoCAD saved the same drawing as DWG and as DXF:
// each description reads every such object of the versions it names to the groups of the DXF
// copy, with the object's data used up. A version whose form the corpus does not pin down has
// no description; its objects stay proxies, written back in their own version only.
#pragma once

#include <algorithm>

#include "DwgObjectFields.h"
#include "OdDbObjects.h"

namespace dwgobjects {

// A colour of a visual style's edges: the index alone in R2000, the full form (a method and
// its value beside a zero index, 257 for no colour) from R2004 on.
// DXF gives a true colour's value under the code `rgbCode`.
template <class Io>
void styleColor(Io& io, int code, int rgbCode) {
  if (io.atLeast(V::R2004)) io.TC(code, rgbCode);
  else io.BS(code);
}

// VISUALSTYLE of R13 to R2004. The file holds the fields in the order DXF gives them but
// for the intersection line type (175), which comes after the edge style's apply flag; it has
// no field for the face colour (62, 5 in every corpus style) nor for group 45 (0), and keeps
// the brightness (44), which DXF gives as a real, as a whole number.
template <class Io>
void visualStyleFieldsR2000(Io& io) {
  io.TV(2);    // description
  io.BL(70);   // type
  io.BS(71);   // face lighting model
  io.BS(72);   // face lighting quality
  io.BS(73);   // face colour mode
  io.BD(40);   // face opacity
  io.BD(41);   // face specular level
  io.fixed(62, 5);
  io.bookColor(63, 421, 431);  // face mono colour
  io.BL(90);   // face modifiers
  io.BS(74);   // edge model
  io.BL(91);   // edge style
  styleColor(io, 64, 422);  // intersection colour
  styleColor(io, 65, 423);  // obscured colour
  io.BS(75);   // obscured line type
  io.BD(42);   // crease angle
  io.BL(92);   // edge modifiers
  styleColor(io, 66, 424);  // edge colour
  io.BD(43);   // edge opacity
  io.BS(76);   // edge width
  io.BS(77);   // overhang
  io.BS(78);   // jitter
  styleColor(io, 67, 425);  // silhouette colour
  io.BS(79);   // silhouette width
  io.RC(170);  // halo gap
  io.BS(171);  // isolines
  io.B(290);   // hide precision
  io.BS(174);  // edge style apply
  io.BS(175);  // intersection line type
  io.BL(93);   // display settings
  io.BLreal(44);  // brightness
  io.BS(173);  // shadow type
  io.B(291);   // internal use only
  io.fixed(45, 0);
}

// The order DXF gives the groups of the older form in.
inline constexpr int kVisualStyleDxfOrder[] = {2,  70, 71, 72,  73,  90,  40,  41,  62,  63,  421, 74,  91,  64,  422, 65,
                                               423, 75, 175, 42, 92, 66, 424, 43, 76, 77, 78, 67, 425, 79, 170, 171,
                                               290, 174, 93, 44, 173, 291, 45};

template <size_t N>
void inDxfOrder(OdDxfGroupList& groups, const int (&order)[N]) {
  auto rank = [&](const OdDxfGroup& g) { return size_t(std::find(order, order + N, g.code) - order); };
  std::stable_sort(groups.begin(), groups.end(), [&](const OdDxfGroup& a, const OdDxfGroup& b) { return rank(a) < rank(b); });
}

// VISUALSTYLE from R2010 on: the type, a short (2 in every corpus style, where DXF gives a
// group 177 of 3), the internal flag, then the properties, each its value and how it applies
// (176). R2010 holds the first 28; R2013 added the others (R2010 files keep those in an
// extension record). Each property has its own type, the same in every corpus style.
inline constexpr char kVisualStyleProperties[] = "LLLLDDCLLCCLLDLCDLLLCLLLBLDLBBBBBBBBBLDDLCLLCBLLLBLCDLTBDD";
inline constexpr size_t kVisualStylePropertiesR2010 = 28;

inline size_t visualStyleProperties(DwgVersion v) {
  return v >= V::R2013 ? sizeof(kVisualStyleProperties) - 1 : kVisualStylePropertiesR2010;
}

template <class Io>
void visualStyleFieldsR2010(Io& io, DwgVersion v) {
  io.TV(2);
  io.BL(70);
  io.fixed(177, 3);
  io.unkeptBS(2);
  io.B(291);
  size_t n = visualStyleProperties(v);
  io.fixed(70, int64_t(n));
  for (size_t i = 0; i < n && io.ok(); ++i) {
    switch (kVisualStyleProperties[i]) {
      case 'L': io.BL(90); break;
      case 'D': io.BD(40); break;
      case 'C': io.TC(62, 420); break;
      case 'B': io.B(290); break;
      case 'T': io.TV(1); break;
    }
    io.BS(176);
  }
}

// Whether the groups of a visual style are of the form of R2010 and later.
inline bool visualStyleOfLaterForm(const OdDxfGroupList& groups) {
  return std::any_of(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 176 || g.code == 177; });
}

// The kinds of this file a version has a description for. R13 and R14 styles have the form of
// R2000; R2007 ones hold two more bits than R2004 ones that no DXF copy in the corpus
// explains: they stay proxies.
inline bool renderFormKnown(int kind, DwgVersion v) {
  switch (kind) {
    case kDwgVisualStyle: return v >= V::R13 && v != V::R2007 && v <= V::R2018;
    default: return false;
  }
}

template <class Io>
void renderFields(Io& io, int kind, DwgVersion v) {
  switch (kind) {
    case kDwgVisualStyle:
      if (v >= V::R2010) visualStyleFieldsR2010(io, v);
      else visualStyleFieldsR2000(io);
      break;
  }
}

// An object of these kinds from a DWG file, or nothing (a proxy, then) where its version's
// form is not known or the data does not end where the description does.
inline OdDbObjectPtr decodeRenderObject(DwgDecoder& d, int kind) {
  DwgVersion v = d.r().version();
  if (!renderFormKnown(kind, v)) return OdDbObjectPtr();
  OdSmartPtr<OdDbGroupedObject> o;
  if (kind == kDwgVisualStyle) o = OdDbVisualStyle::createObject();
  else o = OdDbMaterial::createObject();
  DwgGroupReader io(d, o->m_groups);
  renderFields(io, kind, v);
  if (!d.st.ok() || d.st.data.remainingBits() >= 8) return OdDbObjectPtr();
  if (kind == kDwgVisualStyle && v < V::R2010) inDxfOrder(o->m_groups, kVisualStyleDxfOrder);
  return o;
}

// The kind an object of this file is written as in version `v`, or 0 where the version does
// not hold its form.
inline int renderWriteKind(const OdDbObject& o, DwgVersion v) {
  auto* g = OdDbGroupedObject::cast(&o).get();
  if (!g) return 0;
  if (OdDbVisualStyle::cast(&o)) {
    if (v == V::R2007 || v < V::R2000) return 0;
    return visualStyleOfLaterForm(g->m_groups) == (v >= V::R2010) ? kDwgVisualStyle : 0;
  }
  return 0;
}

}  // namespace dwgobjects
