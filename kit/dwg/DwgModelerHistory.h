// The shape histories of the solid modeller: the history that owns a solid's tree of shapes
// (ACSH_HISTORY_CLASS), described for reading and writing (the Io of DwgObjectFields.h), and its
// nodes (ACSH_BOX_CLASS, ACSH_EXTRUSION_CLASS, ACSH_SWEEP_CLASS ...), kept as the file holds them
// and moved between versions (DwgProxyFrame.cpp).
//
// The history holds two numbers (33 and the release, as every node's history part), the node it
// owns, a third number and two flags, in the order DXF gives them; the layout is the same from
// R14 to R2018 (every corpus history reads to its last bit, and those AutoCAD also saved as DXF
// give the groups of its DXF copy).
//
// The nodes' data opens with an evaluation expression (a number that is -1, the version the object
// was saved in, a value type with a real when the type is 40, and the node's id) and a history
// node (two numbers, a 4x4 matrix and a colour), then goes on with the shape's own fields. The
// same drawing saved by AutoCAD in R2000 and in R2004 or later holds these objects with the same
// bits but for the colour: from R2004 on it is the colour value with its flags, in R2000 the
// colour index alone. So an object of R2004 or later goes into R2000 with its colour written as
// the index it stands for, and every other bit copied; and one of R2000 goes into the later
// versions with its colour by layer or by block written as that colour value, with flags 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DwgBitReader.h"

namespace dwgobjects {

template <class Io>
void shHistoryFields(Io& io) {
  io.BL(90);
  io.BL(91);
  io.H(360, uint8_t(3));  // the shape it owns
  io.BL(92);
  io.B(280);
  io.B(281);
}

// Whether the kind is one of the shape histories, whose data holds numbers, a matrix and a
// colour but no strings: from R2007 on every corpus object of these kinds has an empty string
// stream, and before it reads the same bits (but for the colour).
inline bool isShapeHistory(const std::string& dxfName) {
  return dxfName == "ACSH_HISTORY_CLASS" || dxfName == "ACSH_BOX_CLASS" || dxfName == "ACSH_EXTRUSION_CLASS" ||
         dxfName == "ACSH_SWEEP_CLASS";
}

// Whether the kind is one of the shape histories whose colour changes form at R2004.
inline bool isShapeHistoryWithColour(const std::string& dxfName) {
  return dxfName == "ACSH_BOX_CLASS" || dxfName == "ACSH_EXTRUSION_CLASS" || dxfName == "ACSH_SWEEP_CLASS";
}

// Reads a shape history's data (of R2004 or later) from its start up to its colour: `r` then
// stands at the colour. False where the fields run past `end`.
inline bool skipToShapeHistoryColour(DwgBitReader& r, size_t end) {
  r.readBL();  // the number that is -1
  r.readBL();  // the saved version and release
  r.readBL();
  if (r.readBS() == 40) r.readBD();  // a real value
  r.readBL();  // the node's id
  r.readBL();  // the history node's two numbers
  r.readBL();
  for (int i = 0; i < 16; ++i) r.readBD();  // the matrix
  return r.ok() && r.position() <= end;
}

// The R2000 colour index of a colour of R2004 or later, or -1 where R2000 cannot hold it (a
// true colour, a colour with a name, a value of no known form).
inline int shapeHistoryIndexOf(const DwgColor& c) {
  if (c.flags != 0) return -1;
  switch (c.rgb >> 24) {
    case 0xC0: return 256;
    case 0xC1: return 0;
    case 0xC3: return int(c.rgb & 0xFF);
    default: return -1;
  }
}

// The colour value of R2004 and later for an R2000 colour index: by layer and by block, the two
// the corpus shows in that form; 0 for the others.
inline uint32_t shapeHistoryColourValueOf(int index) {
  if (index == 256) return 0xC0000000u;
  if (index == 0) return 0xC1000000u;
  return 0;
}

}  // namespace dwgobjects
