// The objects of dynamic blocks (the evaluation graph of a block, its parameters, grips and
// actions, the expressions that place grips, and the two small objects a dynamic block's
// records carry), kept as their DXF groups and described once for reading and writing (the Io of
// DwgObjectFields.h).
//
// Every graph node starts with an evaluation expression, and all but the grip expressions go
// on with a block element. The layout is the same from R14 to R2018; only the strings move into
// the string stream from R2007 on (before, AutoCAD closes each with a zero byte). Every corpus
// object of these kinds, R14 to R2018, reads to its last bit, and those of the drawings AutoCAD
// also saved as DXF give the groups of its DXF copy. Forms the corpus does not show (an expression value of another type, entries of the
// lists that are empty in every corpus object) are kept as the file holds them; from DXF they
// are left out with a notice (blockParamWritable).
#pragma once

#include "DwgObjectFields.h"

namespace dwgobjects {

// The references of graph nodes to the objects they show or act on are soft pointers; a
// graph owns its nodes.
inline constexpr uint8_t kSoftPointer = 4, kHardOwner = 3;
// The version of a block element written before R2007.
inline constexpr int32_t kOlderElementVersion = 25, kOlderElementRelease = 104;

// The evaluation expression: a number DXF does not give (-1 in every corpus object), the node's
// id (which DXF gives first), the version the object was saved in, and a value with its type
// (-9999: none, which DXF leaves out; 40, a real, the one type the corpus shows), where DXF adds
// an empty name before the type. Gives the version.
struct SavedVersion {
  int64_t version = 0, release = 0;
};
template <class Io>
SavedVersion evalExprFields(Io& io) {
  io.expectBL(-1);
  size_t id = io.later({90});
  SavedVersion saved;
  saved.version = io.BL(98);
  saved.release = io.BL(99);
  size_t name = io.later({1});
  int64_t type = -9999;
  if (io.gives(70, 100)) type = io.BSunless(70, -9999);
  else io.unkeptBS(-9999);
  if (type == 40) io.BD(140);
  else if (type != -9999) io.markBad();
  if (type != -9999) io.putAt(name, [&] { io.text(1, ""); });
  io.putAt(id, [&] { io.BL(90); });
  return saved;
}

// The block element: its name, its version, and a number DXF gives as a 1071. In every corpus
// file from R2007 on the element's version is its expression's; before, it is 25 and 104, what
// AutoCAD writes into the older files.
template <class Io>
void blockElementFields(Io& io) {
  SavedVersion saved = evalExprFields(io);
  io.marker(100, "AcDbBlockElement");
  io.TVwithZero(300);
  bool later = io.atLeast(V::R2007);
  io.BLwritten(98, int32_t(later ? saved.version : kOlderElementVersion));
  io.BLwritten(99, int32_t(later ? saved.release : kOlderElementRelease));
  io.BL(1071);
}

// A grip: the ids of its two location expressions, its place, and its flags.
template <class Io>
void blockGripFields(Io& io) {
  blockElementFields(io);
  io.marker(100, "AcDbBlockGrip");
  io.BL(91);
  io.BL(92);
  io.BD3(1010);
  io.B(280);
  io.BL(93);
}

template <class Io>
void blockParameterFields(Io& io) {
  blockElementFields(io);
  io.marker(100, "AcDbBlockParameter");
  io.B(280);  // shows its properties
  io.B(281);  // chains actions
}

// BLOCKVISIBILITYPARAMETER: one point, then the visibility states, each its name, the objects
// it shows and those it holds. The two lists after the point are empty in every corpus
// parameter; the file holds them before the grip's id, DXF after it.
template <class Io>
void blockVisibilityParameterFields(Io& io) {
  blockParameterFields(io);
  io.marker(100, "AcDbBlock1PtParameter");
  io.BD3(1010);
  size_t grip = io.later({93});
  if (io.BSn(170) != 0) io.markBad();
  if (io.BSn(171) != 0) io.markBad();
  io.putAt(grip, [&] { io.BL(93); });
  io.marker(100, "AcDbBlockVisibilityParameter");
  io.B(281);
  io.TVwithZero(301);  // name
  io.TVwithZero(302);  // description
  io.B(91);
  size_t objects = io.BLcount(93, 331, 0);
  for (size_t i = 0; i < objects && io.ok(); ++i) io.H(331, kSoftPointer);
  size_t states = io.BLcount(92, 303, 8);
  for (size_t s = 0; s < states && io.ok(); ++s) {
    io.TVwithZero(303);
    size_t shown = io.BLcountTo(94, 332, 95);
    for (size_t i = 0; i < shown && io.ok(); ++i) io.H(332, kSoftPointer);
    size_t held = io.BLcountTo(95, 333, 303);
    for (size_t i = 0; i < held && io.ok(); ++i) io.H(333, kSoftPointer);
  }
}

// BLOCKLINEARPARAMETER: two points and four lists of connections (each an id and a property
// name), then the ids of its four grips, which DXF gives before the lists with their count (4);
// then its name, description, distance, an empty text DXF gives that the file does not hold,
// and the value set: flags, minimum, maximum, increment and the listed values.
template <class Io>
void blockLinearParameterFields(Io& io) {
  blockParameterFields(io);
  io.marker(100, "AcDbBlock2PtParameter");
  io.BD3(1010);
  io.BD3(1011);
  size_t grips = io.later({170, 91, 91, 91, 91});
  for (int list = 0; list < 4 && io.ok(); ++list) {
    size_t n = io.BScount(171 + list, 92 + list, 12);
    for (size_t i = 0; i < n && io.ok(); ++i) {
      io.BL(92 + list);
      io.TVwithZero(301 + list);
    }
  }
  io.putAt(grips, [&] {
    io.fixed(170, 4);
    for (int i = 0; i < 4; ++i) io.BL(91);
  });
  io.BS(177);
  io.marker(100, "AcDbBlockLinearParameter");
  io.TVwithZero(305);  // name
  io.TVwithZero(306);  // description
  io.BD(140);  // distance
  io.text(307, "");
  io.BL(96);   // value set flags
  io.BD(141);
  io.BD(142);
  io.BD(143);
  size_t values = io.BScount(175, 140, 2);
  for (size_t i = 0; i < values && io.ok(); ++i) io.BD(140);
}

// BLOCKSCALEACTION: the action's place and the objects it acts on, which the file holds before
// a count (of a list empty in every corpus action) that DXF gives first; the base point with its
// two connections (each an id and a property name); and the three scale connections. The file
// holds each name after its id, DXF all the names after the ids; a byte DXF does not give (0 in
// every corpus action) closes the data. The two points after the base point's connections are
// zero in every corpus action, so which of them the file holds before the connections is not
// known: actions from DXF whose first one is not zero are left out.
template <class Io>
void blockScaleActionFields(Io& io) {
  blockElementFields(io);
  io.marker(100, "AcDbBlockAction");
  size_t empty = io.later({70});
  size_t acted = io.later({71});
  io.BD3(1010);
  io.putAt(acted, [&] {
    size_t objects = io.BLcount(71, 330, 0);
    for (size_t i = 0; i < objects && io.ok(); ++i) io.H(330, kSoftPointer);
  });
  io.putAt(empty, [&] {
    if (io.BLn(70) != 0) io.markBad();
  });
  io.marker(100, "AcDbBlockActionWithBasePt");
  size_t base = io.later({92, 93, 301, 302});
  io.BD3(1011);
  io.putAt(base, [&] {
    io.inCodeOrder([&] {
      io.BL(92);
      io.TVwithZero(301);
      io.BL(93);
      io.TVwithZero(302);
    });
  });
  io.B(280);
  io.BD3(1012);
  io.marker(100, "AcDbBlockScaleAction");
  io.inCodeOrder([&] {
    for (int i = 0; i < 3; ++i) {
      io.BL(94 + i);
      io.TVwithZero(303 + i);
    }
  });
  io.expectRC(0);
}

// The grip expression: which of a parameter's properties places a grip.
template <class Io>
void blockGripExprFields(Io& io) {
  evalExprFields(io);
  io.marker(100, "AcDbBlockGripExpr");
  io.BL(91);   // the parameter's id
  io.TVwithZero(300);  // the property
}

// ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION: a version, and a reference DXF does not give: the
// block record that owns the object's dictionary, in every corpus object (the writer adds it).
template <class Io>
void blockPurgePreventerFields(Io& io) {
  io.BS(70);
  io.unkeptH(340);
}

// ACDB_BLOCKREPRESENTATION_DATA: a version and the block it represents.
template <class Io>
void blockRepresentationFields(Io& io) {
  io.BS(70);
  io.H(340);
}

// ACAD_EVALUATION_GRAPH: two ids, the nodes (each its index, flags, id, the object it
// evaluates and four links) and the edges (each an id, flags, a count, two node indices and
// five links). DXF gives neither count; every corpus graph, R14 to R2018, reads so to its last
// bit and gives the groups of its drawing's DXF.
template <class Io>
void evalGraphFields(Io& io) {
  io.BL(96);
  io.BL(97);
  size_t nodes = io.BLcountOf(360, 14);
  for (size_t i = 0; i < nodes && io.ok(); ++i) {
    io.BL(91);
    io.BL(93);
    io.BL(95);
    io.HKept(360, kHardOwner);
    for (int k = 0; k < 4; ++k) io.BL(92);
  }
  size_t edges = io.BLcountOf(94, 20);
  for (size_t i = 0; i < edges && io.ok(); ++i) {
    io.BL(92);
    io.BL(93);
    io.BL(94);
    io.BL(91);
    io.BL(91);
    for (int k = 0; k < 5; ++k) io.BL(92);
  }
}

template <class Io>
void blockParamKindFields(Io& io, int kind) {
  switch (kind) {
    case kDwgBlockVisibilityParameter: blockVisibilityParameterFields(io); break;
    case kDwgBlockVisibilityGrip:
      blockGripFields(io);
      io.marker(100, "AcDbBlockVisibilityGrip");
      break;
    case kDwgBlockLinearParameter: blockLinearParameterFields(io); break;
    case kDwgBlockLinearGrip:
      blockGripFields(io);
      io.marker(100, "AcDbBlockLinearGrip");
      io.BD3(140, 141, 142);  // the grip's direction
      break;
    case kDwgBlockScaleAction: blockScaleActionFields(io); break;
    case kDwgBlockGripLocation: blockGripExprFields(io); break;
    case kDwgBlockPurgePreventer: blockPurgePreventerFields(io); break;
    case kDwgBlockRepresentation: blockRepresentationFields(io); break;
    case kDwgEvalGraph: evalGraphFields(io); break;
  }
}

inline bool isBlockParamKind(int kind) { return kind >= kDwgBlockVisibilityParameter && kind <= kDwgEvalGraph; }

// Whether groups (from DXF, say) hold only what the descriptions write: expression values of
// the one known type, no names where the file holds none, and the lists that are empty in
// every corpus object empty.
inline bool blockParamWritable(const OdDxfGroupList& groups) {
  std::string sub;
  for (const OdDxfGroup& g : groups) {
    if (g.code == 100) sub = g.text;
    else if (sub == "AcDbEvalExpr" && ((g.code == 70 && g.integer != 40) || (g.code == 1 && !g.text.empty()))) return false;
    else if (sub == "AcDbBlock1PtParameter" && (g.code == 170 || g.code == 171) && g.integer != 0) return false;
    else if (sub == "AcDbBlockAction" && g.code == 70 && g.integer != 0) return false;
    else if (sub == "AcDbBlockLinearParameter" && g.code == 307 && !g.text.empty()) return false;
    else if (sub == "AcDbBlockActionWithBasePt" && g.code == 1011 && (g.xyz[0] != 0 || g.xyz[1] != 0 || g.xyz[2] != 0))
      return false;
  }
  return true;
}

// The groups the writer adds before writing a purge preventer: the owning block record.
inline void addBlockPurgePreventerOwner(OdDxfGroupList& groups, const OdDbObject& obj) {
  OdDbObjectPtr dict = obj.ownerId().openObject();
  OdDxfGroup g;
  g.code = 340;
  g.integer = dict ? int64_t(dict->ownerId().getHandle().value()) : 0;
  groups.push_back(g);
}

}  // namespace dwgobjects
