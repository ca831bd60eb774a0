// How a drawing is shown and rendered: visual styles, materials and render presets, kept as
// their DXF groups (see DwgObjectFields.h for the two directions of a description).
//
// The layouts are those the corpus shows where AutoCAD saved the same drawing as DWG and as DXF
// (for the render presets, which are the same in every drawing, presets of the same name): each
// description reads every such object of the versions it names to the groups of the DXF copy,
// with the object's data used up. A version whose form the corpus does not pin down has
// no description; its objects stay proxies, written back in their own version only.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "DwgObjectFields.h"
#include "OdDbObjects.h"

namespace dwgobjects {

// A colour of a visual style's edges: the index alone in R2000, the full form (a method and
// its value beside a zero index, 257 for no colour) from R2004 on, with a true colour's value
// under the group `rgbCode`.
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
  // R2007 holds two bits more before the last flag, which no DXF copy in the corpus gives (1
  // and 0 in every corpus style): read, not kept (R2007 is not written). The flag after them
  // is the one AutoCAD's R2010 files of the same styles hold.
  if (io.atLeast(V::R2007)) {
    io.unkeptB();
    io.unkeptB();
  }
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
// (176). R2010 holds the first 28; R2013 added the others (files of the older form keep
// those in an extension record). Each property has its own type, the same in every corpus
// style: L a whole number (90), D a real (40), C a colour (62, and 420 for a true colour), B a
// flag (290), T a text (1).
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

// A style's groups of the later form, by property: the type, the internal flag, and each
// property's value groups (a colour's index and true colour) and how it applies.
struct VisualStyleProperties {
  std::string description;
  int64_t type = 0, internal = 0;
  struct Property {
    OdDxfGroupList value;
    int64_t op = 1;
  };
  std::vector<Property> properties;
};

inline VisualStyleProperties visualStylePropertiesOf(const OdDxfGroupList& groups) {
  VisualStyleProperties out;
  int counts = 0;
  VisualStyleProperties::Property pending;
  for (const OdDxfGroup& g : groups) {
    if (counts < 2) {
      if (g.code == 2) out.description = g.text;
      else if (g.code == 291) out.internal = g.integer;
      else if (g.code == 70 && ++counts == 1) out.type = g.integer;
      continue;
    }
    if (g.code == 176) {
      pending.op = g.integer;
      out.properties.push_back(std::move(pending));
      pending = {};
    } else if (g.code != 100) {
      pending.value.push_back(g);
    }
  }
  return out;
}

inline OdDxfGroup visualStyleGroup(int code, int64_t integer, double real = 0.0, const std::string& text = {}) {
  OdDxfGroup g;
  g.code = int16_t(code);
  g.integer = integer;
  g.xyz[0] = real;
  g.text = text;
  return g;
}

// The fields of the older form that the first 28 properties hold, by their DXF codes, in
// property order; 0 for the colour's true colour, which comes with its index.
inline constexpr int kVisualStyleOlderCodes[kVisualStylePropertiesR2010] = {
    71, 72, 73, 90, 40, 41, 63, 74, 91, 64, 65, 75, 175, 42, 92, 66, 43, 76, 77, 78, 67, 79, 170, 171, 290, 93, 44, 173};
inline int visualStyleTrueColorCode(int code) { return code == 63 ? 421 : code >= 64 && code <= 67 ? 358 + code : 0; }

// A style of the later form in the older one, as AutoCAD saves it there: its first 28
// properties as the fields, the opacity and specular levels negative while the face modifiers
// leave them off. The later properties have no field there and are left out.
inline OdDxfGroupList visualStyleInOlderForm(const OdDxfGroupList& later) {
  VisualStyleProperties p = visualStylePropertiesOf(later);
  OdDxfGroupList out = {visualStyleGroup(2, 0, 0.0, p.description), visualStyleGroup(70, p.type),
                        visualStyleGroup(62, 5), visualStyleGroup(174, 0), visualStyleGroup(291, p.internal),
                        visualStyleGroup(45, 0)};
  int64_t modifiers = 0;
  for (size_t i = 0; i < kVisualStylePropertiesR2010 && i < p.properties.size(); ++i) {
    const OdDxfGroupList& v = p.properties[i].value;
    if (v.empty()) continue;
    int code = kVisualStyleOlderCodes[i];
    if (code == 90) modifiers = v[0].integer;
    if (code == 40 || code == 41) {
      bool on = (modifiers & (code == 40 ? 1 : 2)) != 0;
      out.push_back(visualStyleGroup(code, 0, on ? std::fabs(v[0].xyz[0]) : -std::fabs(v[0].xyz[0])));
    } else if (kVisualStyleProperties[i] == 'D') {
      out.push_back(visualStyleGroup(code, 0, v[0].xyz[0]));
    } else {
      out.push_back(visualStyleGroup(code, v[0].integer));
      if (v.size() > 1 && v[1].code == 420 && visualStyleTrueColorCode(code))
        out.push_back(visualStyleGroup(visualStyleTrueColorCode(code), v[1].integer));
    }
  }
  inDxfOrder(out, kVisualStyleDxfOrder);
  return out;
}

// What a style of the older form keeps of the later one in its extension record
// ("ACAD_XREC_ROUNDTRIP"), as AutoCAD saves it: each property's way of applying
// ("RTVSPropertyOpN", 70) and the values of the properties R2013 added ("RTVSPost2010PropN",
// a colour as "...ColorIndex" and "...ColorRGB", 90 each), each under a 102 naming it.
struct VisualStyleRoundTrip {
  std::vector<int64_t> ops;
  std::vector<OdDxfGroupList> later;  // the values of properties 28 on
  bool complete = false;              // every property R2013 added is there
};

inline VisualStyleRoundTrip visualStyleRoundTripOf(const OdDxfGroupList& record) {
  VisualStyleRoundTrip out;
  const size_t total = sizeof(kVisualStyleProperties) - 1;
  out.ops.assign(total, 1);
  out.later.resize(total - kVisualStylePropertiesR2010);
  std::vector<bool> seen(out.later.size(), false);
  auto numberAfter = [](const std::string& name, size_t at, size_t& end) {
    size_t n = 0;
    end = at;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end < at + 3) n = n * 10 + size_t(name[end++] - '0');
    return end > at ? n : size_t(-1);
  };
  for (size_t i = 0; i + 1 < record.size(); ++i) {
    if (record[i].code != 102) continue;
    const std::string& name = record[i].text;
    const OdDxfGroup& value = record[i + 1];
    size_t end = 0;
    if (name.rfind("RTVSPropertyOp", 0) == 0) {
      size_t n = numberAfter(name, 14, end);
      if (n < total && end == name.size()) out.ops[n] = value.integer;
      continue;
    }
    if (name.rfind("RTVSPost2010Prop", 0) != 0) continue;
    size_t n = numberAfter(name, 16, end);
    if (n < kVisualStylePropertiesR2010 || n >= total) continue;
    std::string rest = name.substr(end);
    if (rest.rfind("Op", 0) == 0) continue;  // the same as "RTVSPropertyOpN"
    OdDxfGroupList& v = out.later[n - kVisualStylePropertiesR2010];
    char type = kVisualStyleProperties[n];
    if (type == 'C') {
      // No true colour is 0xFF000000.
      if (rest == "ColorIndex") v.insert(v.begin(), visualStyleGroup(62, value.integer));
      else if (rest == "ColorRGB" && uint32_t(value.integer) != 0xFF000000u) v.push_back(visualStyleGroup(420, value.integer));
      seen[n - kVisualStylePropertiesR2010] = seen[n - kVisualStylePropertiesR2010] || rest == "ColorIndex";
      continue;
    }
    if (!rest.empty()) continue;
    switch (type) {
      case 'D': v = {visualStyleGroup(40, 0, value.xyz[0])}; break;
      case 'B': v = {visualStyleGroup(290, value.integer)}; break;
      case 'T': v = {visualStyleGroup(1, 0, 0.0, value.text)}; break;
      default: v = {visualStyleGroup(90, value.integer)}; break;
    }
    seen[n - kVisualStylePropertiesR2010] = true;
  }
  out.complete = std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
  return out;
}

// A style of the older form in the later one: the 28 properties its fields hold, and those
// R2013 added from its extension record for R2013 and later (`all`). Without a record each
// property applies as usual (1).
inline OdDxfGroupList visualStyleInLaterForm(const OdDxfGroupList& older, const VisualStyleRoundTrip* roundTrip,
                                             bool all) {
  auto first = [&](int code) -> const OdDxfGroup* {
    for (const OdDxfGroup& g : older)
      if (g.code == code) return &g;
    return nullptr;
  };
  auto integer = [&](int code) { const OdDxfGroup* g = first(code); return g ? g->integer : 0; };
  const size_t n = all ? sizeof(kVisualStyleProperties) - 1 : kVisualStylePropertiesR2010;
  OdDxfGroupList out = {visualStyleGroup(2, 0, 0.0, first(2) ? first(2)->text : std::string()),
                        visualStyleGroup(70, integer(70)), visualStyleGroup(177, 3), visualStyleGroup(291, integer(291)),
                        visualStyleGroup(70, int64_t(n))};
  auto op = [&](size_t i) { return visualStyleGroup(176, roundTrip ? roundTrip->ops[i] : 1); };
  for (size_t i = 0; i < kVisualStylePropertiesR2010; ++i) {
    int code = kVisualStyleOlderCodes[i];
    const OdDxfGroup* g = first(code);
    switch (kVisualStyleProperties[i]) {
      case 'D': {
        double x = g ? g->xyz[0] : 0.0;
        out.push_back(visualStyleGroup(40, 0, code == 40 || code == 41 ? std::fabs(x) : x));
        break;
      }
      case 'C':
        out.push_back(visualStyleGroup(62, g ? g->integer : 256));
        if (const OdDxfGroup* rgb = first(visualStyleTrueColorCode(code))) out.push_back(visualStyleGroup(420, rgb->integer));
        break;
      case 'B': out.push_back(visualStyleGroup(290, g ? g->integer : 0)); break;
      default: out.push_back(visualStyleGroup(90, g ? g->integer : 0)); break;
    }
    out.push_back(op(i));
  }
  for (size_t i = kVisualStylePropertiesR2010; i < n && roundTrip; ++i) {
    const OdDxfGroupList& v = roundTrip->later[i - kVisualStylePropertiesR2010];
    out.insert(out.end(), v.begin(), v.end());
    out.push_back(op(i));
  }
  return out;
}

// Whether the groups of a visual style are of the form of R2010 and later.
inline bool visualStyleOfLaterForm(const OdDxfGroupList& groups) {
  return std::any_of(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return g.code == 176 || g.code == 177; });
}

// MATERIAL of R13 to R2004. Each colour is how it applies (1: its own value overrides the
// object's), a factor, and the value only where it overrides; each map its blend factor, its
// mapper (projection, tiling, auto transform, the 16 reals of its matrix), then its source
// and, for an image file (1), the file's name. The specular gloss (44) comes after the
// specular map. Where DXF leaves the mapper's projection out, every corpus file holds 2.
// (DXF gives no refraction map source; the files hold 0.)
template <class Io>
void materialColor(Io& io, int method, int factor, int value) {
  int64_t overrides = io.RC(method);
  io.BD(factor, 1.0);
  if (overrides == 1) io.BL(value);
}

template <class Io>
void materialMap(Io& io, int blend, int source, int file, int projection, int tiling, int autoTransform, int matrix,
                 int64_t sourceMissing = 1) {
  io.BD(blend, 1.0);
  io.RC(projection, 2);
  io.RC(tiling, 1);
  io.RC(autoTransform, 1);
  for (int i = 0; i < 16; ++i) io.BD(matrix, i % 5 == 0 ? 1.0 : 0.0);
  if (io.RC(source, sourceMissing) == 1) io.TV(file);
}

template <class Io>
void materialFieldsR2000(Io& io) {
  io.TV(1);
  io.TV(2);
  materialColor(io, 70, 40, 90);  // ambient
  materialColor(io, 71, 41, 91);  // diffuse
  materialMap(io, 42, 72, 3, 73, 74, 75, 43);
  materialColor(io, 76, 45, 92);  // specular
  materialMap(io, 46, 77, 4, 78, 79, 170, 47);
  io.BD(44, 0.5);  // gloss
  materialMap(io, 48, 171, 6, 172, 173, 174, 49);  // reflection
  io.BD(140, 1.0);  // opacity
  materialMap(io, 141, 175, 7, 176, 177, 178, 142);
  materialMap(io, 143, 179, 8, 270, 271, 272, 144);  // bump
  io.BD(145, 1.0);  // refraction index
  materialMap(io, 146, 273, 9, 274, 275, 276, 147, 0);  // refraction, its source 0 where DXF leaves it out
}

// The groups of the form above, in the order DXF gives them.
inline constexpr int kMaterialDxfOrder[] = {1,   2,   70,  40,  90,  71,  41,  91,  42,  72,  3,   73,  74,  75,
                                            43,  44,  76,  45,  92,  46,  77,  4,   78,  79,  170, 47,  48,  171,
                                            6,   172, 173, 174, 49,  140, 141, 175, 7,   176, 177, 178, 142, 143,
                                            179, 8,   270, 271, 272, 144, 145, 146, 273, 9,   274, 275, 276, 147};

// MATERIAL from R2007 on: the fields of R2000, then the translucence (148), the
// self-illumination, the reflectivity (468), the illumination model (93) and the channel
// flags (94). The self-illumination is a real that DXF does not give and every corpus material
// holds as 0, and so are the two bits at the end; another value there is a form not known here.
template <class Io>
void materialFieldsR2007(Io& io) {
  materialFieldsR2000(io);
  io.BD(148);
  io.zeroBD();
  io.BD(468);
  io.BL(93);
  io.BL(94);
  io.zeroBD();
}

// The groups the later form adds, which DXF gives after the others.
inline constexpr int kMaterialLaterCodes[] = {148, 468, 93, 94};

inline bool materialLaterCode(int code) {
  return std::find(std::begin(kMaterialLaterCodes), std::end(kMaterialLaterCodes), code) != std::end(kMaterialLaterCodes);
}

// Whether a material's groups are of the form of R2007 and later (the older form has none of
// the groups that form adds).
inline bool materialOfLaterForm(const OdDxfGroupList& groups) {
  return std::any_of(groups.begin(), groups.end(), [](const OdDxfGroup& g) { return materialLaterCode(g.code); });
}

// Whether the descriptions take every group of a material: each code of theirs as often as
// they read it (a matrix 16 times), and no other code. DXF gives other groups for what no
// corpus file holds (a normal map, procedural maps, the advanced lighting values), some of
// them under the codes of the first maps: such a material would be written wrong.
inline bool materialGroupsKnown(const OdDxfGroupList& groups) {
  std::unordered_map<int, int> seen;
  for (const OdDxfGroup& g : groups) {
    if (g.code == 100) continue;
    bool matrix = g.code == 43 || g.code == 47 || g.code == 49 || g.code == 142 || g.code == 144 || g.code == 147;
    bool known = materialLaterCode(g.code) ||
                 std::find(std::begin(kMaterialDxfOrder), std::end(kMaterialDxfOrder), g.code) != std::end(kMaterialDxfOrder);
    if (!known || ++seen[g.code] > (matrix ? 16 : 1)) return false;
  }
  return true;
}

// Render presets: MENTALRAYRENDERSETTINGS and RAPIDRTRENDERSETTINGS (proxies, DwgObjectFields.h),
// each the fields of its base class and then its own, in the order DXF gives them, a field of
// each group code of one type: 90 a BL, 1 a TV, 290 a B, 70 a BS, 40 a BD. The corpus holds
// them in R2013 files, where every preset reads to the groups AutoCAD's DXF gives the preset
// of that name, with its data used up.
inline constexpr int kRenderSettingsBase[] = {90, 1, 290, 290, 290, 290, 1, 1, 90};
inline constexpr int kRapidRtRenderSettings[] = {90, 70, 90, 90, 70, 70, 40, 40, 290};
inline constexpr int kMentalRayRenderSettings[] = {90, 90, 90,  70,  40,  40,  40, 40, 40, 40, 70,  290, 290, 90, 90,
                                                   90, 290, 90, 290, 40,  90,  90, 90, 90, 290, 90, 290, 290, 290, 40,
                                                   40, 40,  70, 70,  40,  70,  70, 290, 1, 90,  70, 90,  290, 40};

template <class Io, size_t N>
void typedFields(Io& io, const int (&codes)[N]) {
  for (int code : codes) {
    switch (code) {
      case 1: io.TV(code); break;
      case 40: io.BD(code); break;
      case 70: io.BS(code); break;
      case 290: io.B(code); break;
      default: io.BL(code); break;
    }
  }
}

template <class Io>
void renderSettingsFields(Io& io, int kind) {
  typedFields(io, kRenderSettingsBase);
  if (kind == kDwgMentalRayRenderSettings) {
    io.marker(100, "AcDbMentalRayRenderSettings");
    typedFields(io, kMentalRayRenderSettings);
  } else {
    io.marker(100, "AcDbRapidRTRenderSettings");
    typedFields(io, kRapidRtRenderSettings);
  }
}

// The kinds of this file a version has a description for. R13 and R14 styles and materials
// have the form of R2000, and so do R2007 styles, with two more bits.
inline bool renderFormKnown(int kind, DwgVersion v) {
  switch (kind) {
    case kDwgVisualStyle: return v >= V::R13 && v <= V::R2018;
    case kDwgMaterial: return v >= V::R13 && v <= V::R2018;
    default: return false;
  }
}

// A style's or material's extension record of what the older form lacks, or nothing.
inline const OdDxfGroupList* roundTripRecord(const OdDbObject& style) {
  auto dict = OdDbDictionary::cast(style.extensionDictionary().openObject().get());
  if (!dict) return nullptr;
  auto record = OdDbXrecord::cast(dict->getAtA("ACAD_XREC_ROUNDTRIP").openObject().get());
  return record ? &record->m_data : nullptr;
}

// What a material of the older form keeps of the later one in its extension record, as
// AutoCAD saves it: after a 102 "MATERIAL", the translucence (148), the self-illumination and
// the reflectivity (149 each), the illumination model (93) and the channel flags (94), then
// the map sources again. Given as the later form's groups, or nothing where the record lacks
// one of them or holds a self-illumination, which the later form is not known to hold.
inline OdDxfGroupList materialLaterGroupsOf(const OdDxfGroupList& record) {
  size_t at = 0;
  while (at < record.size() && !(record[at].code == 102 && record[at].text == "MATERIAL")) ++at;
  if (at + 5 >= record.size()) return {};
  const OdDxfGroup* g = &record[at + 1];
  if (g[0].code != 148 || g[1].code != 149 || g[2].code != 149 || g[3].code != 93 || g[4].code != 94 || g[1].xyz[0] != 0.0)
    return {};
  OdDxfGroupList out = {g[0], g[2], g[3], g[4]};
  out[1].code = 468;
  return out;
}

inline OdDxfGroupList materialLaterGroups(const OdDbObject& material) {
  const OdDxfGroupList* record = roundTripRecord(material);
  return record ? materialLaterGroupsOf(*record) : OdDxfGroupList();
}

// The groups a version's form of the kind takes, converted from the other form where need be.
// A material of the later form written in an older version keeps the fields that version has.
inline OdDxfGroupList renderGroupsFor(int kind, const OdDbGroupedObject& o, DwgVersion v) {
  const OdDxfGroupList& groups = o.m_groups;
  if (kind == kDwgMaterial && v >= V::R2007 && !materialOfLaterForm(groups)) {
    OdDxfGroupList out = groups;
    OdDxfGroupList later = materialLaterGroups(o);
    out.insert(out.end(), later.begin(), later.end());
    return out;
  }
  if (kind != kDwgVisualStyle) return groups;
  bool later = visualStyleOfLaterForm(groups);
  if (later && v < V::R2010) return visualStyleInOlderForm(groups);
  if (!later && v >= V::R2010) {
    const OdDxfGroupList* record = roundTripRecord(o);
    VisualStyleRoundTrip roundTrip = record ? visualStyleRoundTripOf(*record) : VisualStyleRoundTrip();
    return visualStyleInLaterForm(groups, record ? &roundTrip : nullptr, v >= V::R2013);
  }
  return groups;
}

template <class Io>
void renderFields(Io& io, int kind, DwgVersion v) {
  switch (kind) {
    case kDwgVisualStyle:
      if (v >= V::R2010) visualStyleFieldsR2010(io, v);
      else visualStyleFieldsR2000(io);
      break;
    case kDwgMaterial:
      if (v >= V::R2007) materialFieldsR2007(io);
      else materialFieldsR2000(io);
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
  if (kind == kDwgMaterial) inDxfOrder(o->m_groups, kMaterialDxfOrder);
  return o;
}

// The kind an object of this file is written as in version `v`, or 0 where the version does
// not hold its form.
inline int renderWriteKind(const OdDbObject& o, DwgVersion v) {
  auto* g = OdDbGroupedObject::cast(&o).get();
  if (!g) return 0;
  if (OdDbVisualStyle::cast(&o)) {
    // The older form lacks the properties R2013 added but where its extension record keeps them.
    if (v == V::R2007 || v < V::R2000) return 0;
    if (visualStyleOfLaterForm(g->m_groups) || v <= V::R2010) return kDwgVisualStyle;
    const OdDxfGroupList* record = roundTripRecord(o);
    return record && visualStyleRoundTripOf(*record).complete ? kDwgVisualStyle : 0;
  }
  if (OdDbMaterial::cast(&o)) {
    if (v < V::R2000 || v > V::R2018 || !materialGroupsKnown(g->m_groups)) return 0;
    if (v < V::R2007 || materialOfLaterForm(g->m_groups) || !materialLaterGroups(o).empty()) return kDwgMaterial;
  }
  return 0;
}

// Why an object of these kinds that has a description is not written in version `v`, or
// nothing.
inline std::string renderLeftOutReason(const OdDbObject& o, DwgVersion v) {
  if (auto* m = OdDbMaterial::cast(&o).get()) {
    if (v < V::R2000 || v > V::R2018) return "is a material, which is not written in " + std::string(dwgVersionName(v));
    if (!materialGroupsKnown(m->m_groups)) return "is a material with groups the writer does not know (a normal or procedural map, or advanced lighting values)";
    return "is a material of the form before R2007 without the extension record of the fields R2007 added, which " +
           std::string(dwgVersionName(v)) + " holds";
  }
  if (!OdDbVisualStyle::cast(&o)) return {};
  if (v == V::R2007 || v < V::R2000) return "is a visual style, which is not written in " + std::string(dwgVersionName(v));
  return "is a visual style of the form before R2010 without the extension record of the properties R2013 added, which " +
         std::string(dwgVersionName(v)) + " holds";
}

}  // namespace dwgobjects
