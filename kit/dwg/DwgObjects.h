// The envelope of each object in the object data: size, type, handle, extended data,
// proxy graphics, reactors, extension dictionary and the data common to all entities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DwgBitReader.h"
#include "DwgFile.h"

// Fixed object types of the format (types 500 and up are classes of the class section).
enum DwgObjectType : int {
  kDwgText = 1, kDwgAttrib = 2, kDwgAttdef = 3, kDwgBlock = 4, kDwgEndblk = 5, kDwgSeqend = 6,
  kDwgInsert = 7, kDwgMinsert = 8, kDwgVertex2d = 0x0A, kDwgVertex3d = 0x0B, kDwgVertexMesh = 0x0C,
  kDwgVertexPface = 0x0D, kDwgVertexPfaceFace = 0x0E, kDwgPolyline2d = 0x0F, kDwgPolyline3d = 0x10,
  kDwgArc = 0x11, kDwgCircle = 0x12, kDwgLine = 0x13, kDwgDimOrdinate = 0x14, kDwgDimLinear = 0x15,
  kDwgDimAligned = 0x16, kDwgDimAng3Pt = 0x17, kDwgDimAng2Ln = 0x18, kDwgDimRadius = 0x19,
  kDwgDimDiameter = 0x1A, kDwgPoint = 0x1B, kDwg3dFace = 0x1C, kDwgPolylinePface = 0x1D,
  kDwgPolylineMesh = 0x1E, kDwgSolid = 0x1F, kDwgTrace = 0x20, kDwgShape = 0x21, kDwgViewport = 0x22,
  kDwgEllipse = 0x23, kDwgSpline = 0x24, kDwgRegion = 0x25, kDwg3dSolid = 0x26, kDwgBody = 0x27,
  kDwgRay = 0x28, kDwgXline = 0x29, kDwgDictionary = 0x2A, kDwgOleFrame = 0x2B, kDwgMText = 0x2C,
  kDwgLeader = 0x2D, kDwgTolerance = 0x2E, kDwgMLine = 0x2F, kDwgBlockControl = 0x30,
  kDwgBlockHeader = 0x31, kDwgLayerControl = 0x32, kDwgLayer = 0x33, kDwgStyleControl = 0x34,
  kDwgStyle = 0x35, kDwgLtypeControl = 0x38, kDwgLtype = 0x39, kDwgViewControl = 0x3C, kDwgView = 0x3D,
  kDwgUcsControl = 0x3E, kDwgUcs = 0x3F, kDwgVportControl = 0x40, kDwgVport = 0x41,
  kDwgAppidControl = 0x42, kDwgAppid = 0x43, kDwgDimstyleControl = 0x44, kDwgDimstyle = 0x45,
  kDwgVpEntHdrControl = 0x46, kDwgVpEntHdr = 0x47, kDwgGroup = 0x48, kDwgMLineStyle = 0x49,
  kDwgOle2Frame = 0x4A, kDwgDummy = 0x4B, kDwgLongTransaction = 0x4C, kDwgLwPolyline = 0x4D,
  kDwgHatch = 0x4E, kDwgXRecord = 0x4F, kDwgPlaceholder = 0x50, kDwgVbaProject = 0x51,
  kDwgLayout = 0x52, kDwgProxyEntity = 0x1F2, kDwgProxyObject = 0x1F3,
};

// The DXF name of a fixed type ("LINE", "BLOCK_RECORD", "DICTIONARY"); "" when unknown.
const char* dwgFixedTypeName(int type);
// Whether a fixed type is an entity.
bool dwgFixedTypeIsEntity(int type);
// Line weight as the model stores it (hundredths of mm, or -1/-2/-3) from the format's index.
int dwgLineWeight(int index);
// The format's index for a line weight as the model stores it (31, default, for a weight
// the format lacks).
int dwgLineWeightIndex(int weight);

// One application's extended data: its handle and the raw items (byte-oriented).
struct DwgEed {
  uint64_t appHandle = 0;
  std::vector<uint8_t> bytes;
};

// What every object starts with, and for entities the common entity data.
struct DwgObjectHead {
  uint64_t handle = 0;
  int type = 0;
  const DwgClass* cls = nullptr;
  bool isEntity = false;
  size_t fileOffset = 0;
  uint32_t size = 0;  // bytes of data after the size field, CRC excluded
  size_t dataOffset = 0;  // where those bytes start in the object data
  uint64_t handleBits = 0;  // R2010+: the size of the handle stream that ends those bytes

  std::vector<DwgEed> eed;
  std::string graphics;  // proxy graphics bytes
  uint32_t numReactors = 0;
  bool xdictMissing = false;

  // Entities only.
  unsigned entMode = 0;  // 0 owner handle present, 1 paper space, 2 model space
  bool noLinks = true;
  bool byLayerLinetype = true;  // R13-R14
  DwgColor color;
  double linetypeScale = 1.0;
  unsigned linetypeFlags = 0;   // R2000+: 0 bylayer, 1 byblock, 2 continuous, 3 handle
  unsigned plotStyleFlags = 0;  // R2000+
  unsigned materialFlags = 0;   // R2007+
  int shadowFlags = 0;
  bool hasFullVisualStyle = false, hasFaceVisualStyle = false, hasEdgeVisualStyle = false;  // R2010+
  bool invisible = false;
  int lineWeight = -1;

  // From the handle stream.
  uint64_t owner = 0;
  std::vector<uint64_t> reactors;
  uint64_t xdict = 0;
  uint64_t layer = 0, linetype = 0, plotStyle = 0, material = 0, colorBook = 0;
  uint64_t fullVisualStyle = 0, faceVisualStyle = 0, edgeVisualStyle = 0;
  uint64_t prevEntity = 0, nextEntity = 0;
};

// The readers of one object's data: the main data, the strings (the same stream before
// R2007) and the handles, each bounded to its own part of the object.
struct DwgObjectStreams {
  DwgBitReader data;
  DwgBitReader handles;
  DwgBitReader strings;          // R2007+: the object's string stream (empty when it has none)
  DwgBitReader* text = nullptr;  // &data before R2007, &strings after
  bool ok() const { return data.ok() && handles.ok() && (!text || text->ok()); }
  DwgObjectStreams() = default;
  DwgObjectStreams(const DwgObjectStreams&) = delete;  // `text` points into the object
  DwgObjectStreams& operator=(const DwgObjectStreams&) = delete;
};

// Reads an object's envelope and common data at `offset` of the objects section. On return
// `streams.data` stands at the type-specific data and `streams.handles` at the type-specific
// handles. Returns false (with `error` set) when the envelope itself is unreadable; a CRC
// mismatch is noticed in `file` and reading goes on.
bool readDwgObjectHead(DwgFile& file, uint64_t offset, DwgObjectHead& head, DwgObjectStreams& streams,
                       std::string& error);
