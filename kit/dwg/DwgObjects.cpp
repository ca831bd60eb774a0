/*
 * Turns raw DWG object records into a filled head plus bit streams, and maps type numbers and line
 * weight codes to usable values. Reading one object checks its size against the object data,
 * splits its bits into data, string and handle streams, then reads the fields shared by entities
 * or by other objects. Entity or not is decided first, by the fixed type table or by the file's
 * class list, because the two layouts differ. The data stream is read before the handles, since
 * its flags say which handles follow. A failure returns false with an error text, while a CRC
 * mismatch only leaves a notice.
 */
#include "DwgObjects.h"

#include <cstdio>

#include "Dwg2007Container.h"
#include "DwgCrc.h"

namespace {

struct FixedType { int type; const char* name; bool entity; };

// The entity flag picks the layout that readDwgObjectHead reads, so a wrong flag here would
// misread all the common fields of that type.
const FixedType kFixedTypes[] = {
    {kDwgText, "TEXT", true}, {kDwgAttrib, "ATTRIB", true}, {kDwgAttdef, "ATTDEF", true},
    {kDwgBlock, "BLOCK", true}, {kDwgEndblk, "ENDBLK", true}, {kDwgSeqend, "SEQEND", true},
    {kDwgInsert, "INSERT", true}, {kDwgMinsert, "MINSERT", true}, {kDwgVertex2d, "VERTEX_2D", true},
    {kDwgVertex3d, "VERTEX_3D", true}, {kDwgVertexMesh, "VERTEX_MESH", true},
    {kDwgVertexPface, "VERTEX_PFACE", true}, {kDwgVertexPfaceFace, "VERTEX_PFACE_FACE", true},
    {kDwgPolyline2d, "POLYLINE_2D", true}, {kDwgPolyline3d, "POLYLINE_3D", true}, {kDwgArc, "ARC", true},
    {kDwgCircle, "CIRCLE", true}, {kDwgLine, "LINE", true}, {kDwgDimOrdinate, "DIMENSION_ORDINATE", true},
    {kDwgDimLinear, "DIMENSION_LINEAR", true}, {kDwgDimAligned, "DIMENSION_ALIGNED", true},
    {kDwgDimAng3Pt, "DIMENSION_ANG3PT", true}, {kDwgDimAng2Ln, "DIMENSION_ANG2LN", true},
    {kDwgDimRadius, "DIMENSION_RADIUS", true}, {kDwgDimDiameter, "DIMENSION_DIAMETER", true},
    {kDwgPoint, "POINT", true}, {kDwg3dFace, "3DFACE", true}, {kDwgPolylinePface, "POLYLINE_PFACE", true},
    {kDwgPolylineMesh, "POLYLINE_MESH", true}, {kDwgSolid, "SOLID", true}, {kDwgTrace, "TRACE", true},
    {kDwgShape, "SHAPE", true}, {kDwgViewport, "VIEWPORT", true}, {kDwgEllipse, "ELLIPSE", true},
    {kDwgSpline, "SPLINE", true}, {kDwgRegion, "REGION", true}, {kDwg3dSolid, "3DSOLID", true},
    {kDwgBody, "BODY", true}, {kDwgRay, "RAY", true}, {kDwgXline, "XLINE", true},
    {kDwgDictionary, "DICTIONARY", false}, {kDwgOleFrame, "OLEFRAME", true}, {kDwgMText, "MTEXT", true},
    {kDwgLeader, "LEADER", true}, {kDwgTolerance, "TOLERANCE", true}, {kDwgMLine, "MLINE", true},
    {kDwgBlockControl, "BLOCK_CONTROL", false}, {kDwgBlockHeader, "BLOCK_RECORD", false},
    {kDwgLayerControl, "LAYER_CONTROL", false}, {kDwgLayer, "LAYER", false},
    {kDwgStyleControl, "STYLE_CONTROL", false}, {kDwgStyle, "STYLE", false},
    {kDwgLtypeControl, "LTYPE_CONTROL", false}, {kDwgLtype, "LTYPE", false},
    {kDwgViewControl, "VIEW_CONTROL", false}, {kDwgView, "VIEW", false},
    {kDwgUcsControl, "UCS_CONTROL", false}, {kDwgUcs, "UCS", false},
    {kDwgVportControl, "VPORT_CONTROL", false}, {kDwgVport, "VPORT", false},
    {kDwgAppidControl, "APPID_CONTROL", false}, {kDwgAppid, "APPID", false},
    {kDwgDimstyleControl, "DIMSTYLE_CONTROL", false}, {kDwgDimstyle, "DIMSTYLE", false},
    {kDwgVpEntHdrControl, "VP_ENT_HDR_CONTROL", false}, {kDwgVpEntHdr, "VP_ENT_HDR", false},
    {kDwgGroup, "GROUP", false}, {kDwgMLineStyle, "MLINESTYLE", false}, {kDwgOle2Frame, "OLE2FRAME", true},
    {kDwgDummy, "DUMMY", false}, {kDwgLongTransaction, "LONG_TRANSACTION", true},
    {kDwgLwPolyline, "LWPOLYLINE", true}, {kDwgHatch, "HATCH", true}, {kDwgXRecord, "XRECORD", false},
    {kDwgPlaceholder, "ACDBPLACEHOLDER", false}, {kDwgVbaProject, "VBA_PROJECT", false},
    {kDwgLayout, "LAYOUT", false}, {kDwgProxyEntity, "ACAD_PROXY_ENTITY", true},
    {kDwgProxyObject, "ACAD_PROXY_OBJECT", false},
};

const FixedType* fixedType(int type) {
  for (const FixedType& t : kFixedTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// Gives uppercase digits without a prefix, so 255 becomes "FF"; 64 bits need at most 16 digits and
// the terminator, which fit the buffer.
std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

// Returns an empty string, not null, for a type outside the table. The text is a literal, so the
// caller must not free it.
const char* dwgFixedTypeName(int type) {
  const FixedType* t = fixedType(type);
  return t ? t->name : "";
}

bool dwgFixedTypeIsEntity(int type) {
  const FixedType* t = fixedType(type);
  return t && t->entity;
}

int dwgLineWeight(int index) {
  static const int kWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  // The bound equals the number of table entries and is repeated in dwgLineWeightIndex; change
  // them together.
  if (index >= 0 && index < 24) return kWeights[index];
  if (index == 29) return -1;  // by layer
  if (index == 30) return -2;  // by block
  if (index == 31) return -3;  // default
  // Codes 24 to 28 and anything else unlisted count as by layer.
  return -1;
}

// Inverse of dwgLineWeight for exact table values: 25 gives index 7. A weight that isn't in the
// table, such as 33, is not rounded to a neighbour but becomes 31, the default.
int dwgLineWeightIndex(int weight) {
  if (weight == -1) return 29;
  if (weight == -2) return 30;
  if (weight == -3) return 31;
  for (int i = 0; i < 24; ++i)
    if (dwgLineWeight(i) == weight) return i;
  return 31;
}

// Pass in a fresh head: extended data and reactors are appended, and flags that a version doesn't
// store keep the value they came with. On success st.data and st.handles stand just after the
// common fields, ready for the type's own. On failure head and st may be partly filled.
bool readDwgObjectHead(DwgFile& file, uint64_t offset, DwgObjectHead& head, DwgObjectStreams& st,
                       std::string& error) {
  const DwgSection& objs = file.objects;
  head.fileOffset = size_t(objs.fileOffset + offset);
  if (offset + 2 > objs.size) {
    error = "the object lies outside the object data";
    return false;
  }
  // The size fields are read through a window of at most 16 bytes, as the object's real length
  // isn't known yet.
  DwgBitReader sizeReader(objs.data + offset, size_t(std::min<uint64_t>(objs.size - offset, 16)), file.version);
  uint32_t size = sizeReader.readMS();
  // R2010+ follow the size with the handle stream's size in bits (padding included); the
  // object's bytes (`size` of them) come after both.
  uint64_t handleBits = 0;
  if (file.version >= DwgVersion::R2010) handleBits = uint64_t(sizeReader.readMC(false));
  size_t sizeBytes = sizeReader.position() / 8;
  // The 2 extra bytes are the CRC behind the data, which is read below. With 2 size bytes and a
  // size of 100, at least 104 bytes must remain.
  if (!sizeReader.ok() || size == 0 || uint64_t(size) + sizeBytes + 2 > objs.size - offset) {
    error = "the object's size (" + std::to_string(size) + " bytes) runs past the end of the data";
    return false;
  }
  // Keeps the subtraction that yields bitSize for R2010+ from wrapping below zero.
  if (handleBits > uint64_t(size) * 8) {
    error = "the object's handle stream (" + std::to_string(handleBits) + " bits) does not fit the object";
    return false;
  }
  head.size = size;
  // Relative to the object data, unlike head.fileOffset, which counts from the start of the file.
  head.dataOffset = size_t(offset + sizeBytes);
  head.handleBits = handleBits;
  const uint8_t* start = objs.data + offset + sizeBytes;
  // The CRC covers the size fields and the data.
  uint16_t stored = uint16_t(start[size] | (start[size + 1] << 8));
  const bool crcMismatch = stored != dwgCrc8(0xC0C1, objs.data + offset, sizeBytes + size);

  DwgVersion v = file.version;
  DwgBitReader& r = st.data;
  r = DwgBitReader(start, size, v);
  // Points into st itself, so it is valid only as long as this st. From R2007 on it is redirected
  // to the string stream below.
  st.text = &r;

  head.type = r.readOT();
  if (head.type >= 500) {
    // Types from 500 up are numbered through the file's own class list. Without a matching class
    // the object is read with the non-entity layout.
    head.cls = file.classForType(head.type);
    head.isEntity = head.cls ? head.cls->isEntity : false;
  } else {
    head.isEntity = dwgFixedTypeIsEntity(head.type);
  }
  uint32_t bitSize = 0;
  // bitSize is where the data ends, in bits from the object's start. R2010+ derives it: 100 bytes
  // with 72 handle bits give 728. R2000 to R2007 store it here, R14 and earlier only after the
  // extended data and graphics.
  if (v >= DwgVersion::R2010) bitSize = uint32_t(uint64_t(size) * 8 - handleBits);
  else if (v >= DwgVersion::R2000) bitSize = uint32_t(r.readRL());
  head.handle = r.readH().value;
  // Noticed once the handle is known, so that the notice names the object.
  if (crcMismatch)
    file.notice(head.fileOffset, "CRC mismatch in object " + hex(head.handle) + " at offset " + std::to_string(head.fileOffset));

  // Extended data: blocks of (BS size, H application, bytes) until a zero size.
  for (int guard = 0; guard < 4096; ++guard) {
    // The cast keeps sizes above 32767 from turning negative.
    int eedSize = uint16_t(r.readBS());
    if (eedSize == 0 || !r.ok()) break;
    DwgEed e;
    e.appHandle = r.readH().value;
    if (!r.canHold(uint64_t(eedSize), 8)) break;
    e.bytes.resize(size_t(eedSize));
    r.readBytes(e.bytes.data(), e.bytes.size());
    head.eed.push_back(std::move(e));
  }

  if (head.isEntity) {
    if (r.readB()) {
      uint64_t gsize = v >= DwgVersion::R2010 ? r.readBLL() : uint32_t(r.readRL());
      // Checked before the resize, so that a damaged length can't cause a huge allocation.
      if (gsize > r.remainingBits() / 8) {
        error = "the object's graphics (" + std::to_string(gsize) + " bytes) run past its end";
        return false;
      }
      head.graphics.resize(size_t(gsize));
      r.readBytes(reinterpret_cast<uint8_t*>(head.graphics.data()), size_t(gsize));
    }
  }
  if (v <= DwgVersion::R14) bitSize = uint32_t(r.readRL());

  // The data must end inside the object and not before the bits already read.
  if (!r.ok() || bitSize > size_t(size) * 8 || bitSize < r.position()) {
    error = "the object's data size (" + std::to_string(bitSize) + " bits) does not fit the object";
    return false;
  }
  // The handle stream begins where the data ends, and runs to the end of the object.
  st.handles = DwgBitReader(start, size, v);
  st.handles.seek(bitSize);
  r.setEndBit(bitSize);
  if (v >= DwgVersion::R2007) {
    // The data ends with the strings and a flag bit saying whether there are any; strings are
    // read from their own stream, the other fields end where the strings begin.
    size_t strStart = 0, strEnd = 0;
    // A string stream that would start before the current position overlaps fields already read,
    // so it is treated as absent.
    if (bitSize > r.position() && dwgLocateStringStream(start, size, bitSize, strStart, strEnd) &&
        strStart >= r.position()) {
      st.strings = DwgBitReader(start, size, v);
      st.strings.seek(strStart);
      st.strings.setEndBit(strEnd);
      r.setEndBit(strStart);
    } else {
      // An empty reader, so text reads find no bits instead of taking them from the data.
      st.strings = DwgBitReader(start, 0, v);
      // Leaves out the flag bit at the end of the data: with bitSize 728 the fields end at bit
      // 727.
      if (bitSize > r.position()) r.setEndBit(bitSize - 1);
    }
    st.text = &st.strings;
  }

  if (head.isEntity) {
    head.entMode = r.readBB();
    head.numReactors = uint32_t(r.readBL());
    if (v >= DwgVersion::R2004) head.xdictMissing = r.readB();
    // The value isn't kept, but the bit must be consumed or every later field would shift.
    if (v >= DwgVersion::R2013) r.readB();
    if (v <= DwgVersion::R14) head.byLayerLinetype = r.readB();
    // R2004+ store no links (and no bit saying so).
    if (v <= DwgVersion::R2000) head.noLinks = r.readB();
    head.color = r.readENC();
    head.linetypeScale = r.readBD();
    if (v >= DwgVersion::R2000) {
      // For these two-bit flags, 3 means that an explicit handle follows in the handle stream;
      // other values store none.
      head.linetypeFlags = r.readBB();
      head.plotStyleFlags = r.readBB();
    }
    if (v >= DwgVersion::R2007) {
      head.materialFlags = r.readBB();
      head.shadowFlags = r.readRC();
    }
    if (v >= DwgVersion::R2010) {
      head.hasFullVisualStyle = r.readB();
      head.hasFaceVisualStyle = r.readB();
      head.hasEdgeVisualStyle = r.readB();
    }
    // Only the lowest bit counts as the invisible flag.
    head.invisible = (r.readBS() & 1) != 0;
    if (v >= DwgVersion::R2000) head.lineWeight = dwgLineWeight(r.readRC());
  } else {
    head.numReactors = uint32_t(r.readBL());
    if (v >= DwgVersion::R2004) head.xdictMissing = r.readB();
    if (v >= DwgVersion::R2013) r.readB();
  }
  if (!r.ok()) {
    error = "the object's common data runs past its data";
    return false;
  }

  DwgBitReader& h = st.handles;
  // An entity stores its owner handle only in mode 0; other objects always do. Reading one that
  // isn't there would shift all the handles after it.
  if (!head.isEntity || head.entMode == 0) head.owner = h.readHandle(head.handle);
  else if (head.isEntity) head.owner = 0;
  // Entities of model and paper space store no owner; the block record is implied.
  if (!h.canHold(head.numReactors, 8)) {
    error = "the object declares " + std::to_string(head.numReactors) + " reactors, more than it holds";
    return false;
  }
  head.reactors.reserve(head.numReactors);
  for (uint32_t i = 0; i < head.numReactors; ++i) head.reactors.push_back(h.readHandle(head.handle));
  if (!head.xdictMissing) head.xdict = h.readHandle(head.handle);

  // These handles carry no tags, so their order and conditions are the only thing that identifies
  // them. The layer comes before the entity links up to R14 but after them in R2000, hence the two
  // branches that read it.
  if (head.isEntity) {
    if (v <= DwgVersion::R14) {
      head.layer = h.readHandle(head.handle);
      if (!head.byLayerLinetype) head.linetype = h.readHandle(head.handle);
    }
    if (v <= DwgVersion::R2000 && !head.noLinks) {
      head.prevEntity = h.readHandle(head.handle);
      head.nextEntity = h.readHandle(head.handle);
    }
    if (v >= DwgVersion::R2004 && head.color.hasBookRef) head.colorBook = h.readHandle(head.handle);
    if (v >= DwgVersion::R2000) {
      head.layer = h.readHandle(head.handle);
      if (head.linetypeFlags == 3) head.linetype = h.readHandle(head.handle);
    }
    if (v >= DwgVersion::R2007 && head.materialFlags == 3) head.material = h.readHandle(head.handle);
    if (v >= DwgVersion::R2000 && head.plotStyleFlags == 3) head.plotStyle = h.readHandle(head.handle);
    if (head.hasFullVisualStyle) head.fullVisualStyle = h.readHandle(head.handle);
    if (head.hasFaceVisualStyle) head.faceVisualStyle = h.readHandle(head.handle);
    if (head.hasEdgeVisualStyle) head.edgeVisualStyle = h.readHandle(head.handle);
  }
  if (!h.ok()) {
    error = "the object's handles run past its end";
    return false;
  }
  return true;
}
