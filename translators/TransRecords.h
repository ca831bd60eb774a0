// The display list of a vector conversion: plain records held by value in standard containers.
//
// A translator owns a vector of views; a view owns lists of layers and block groups; a group owns
// its own layers; a layer owns one colour group per colour index; a colour group owns one vector
// per kind of primitive. Lists (not vectors) hold the records the translator points into (current
// layer, colour group, font record), so that adding elements never moves them.
//
// Strings of the drawing side are OdString; strings that go to the output are byte strings. Line
// type and class names, block handles (every record drawn from one block reference repeats its
// handle) and hyperlinks (rare, and then on whole runs of records) are shared names (SharedNames.h).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Geometry.h"       // PointXY
#include "OdString.h"
#include "SharedNames.h"
#include "SharedRecords.h"  // FontMapEntry, BlockAttributeEntry

inline PointXY scaledPoint(double x, double y, double s) { return PointXY{x * s, y * s}; }

// An axis-aligned rectangle; the running extents use its empty form (min above max).
struct RectXY {
  PointXY minCorner;
  PointXY maxCorner;

  RectXY() = default;
  RectXY(const PointXY& a, const PointXY& b) : minCorner(a), maxCorner(b) {}
  static RectXY Empty() { return RectXY(PointXY{1e20, 1e20}, PointXY{-1e20, -1e20}); }
  // Stores the two points in the given order.
  void Set(const PointXY& a, const PointXY& b) { minCorner = a; maxCorner = b; }
  bool IsValid() const { return maxCorner.x >= minCorner.x && maxCorner.y >= minCorner.y; }
  void Extend(const PointXY& p);
  PointXY Centre() const {
    return PointXY{(minCorner.x + maxCorner.x) * 0.5, (minCorner.y + maxCorner.y) * 0.5};
  }
  bool Contains(const PointXY& p, double tolerance) const {
    return minCorner.x <= p.x + tolerance && minCorner.y <= p.y + tolerance && maxCorner.x >= p.x - tolerance &&
           maxCorner.y >= p.y - tolerance;
  }
};

// A box with a point count: 0 unset, 2 once both corners were set.
struct BoxRecord {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  int32_t count = 0;

  void SetCorners(double x1, double y1, double x2, double y2);
  void SetCornersOf(double x1, double y1, double x2, double y2) { SetCorners(x1, y1, x2, y2); }
  void Reset() { count = 0; }
  bool IsSet() const { return count > 0; }
  // The first point sets both corners, later points extend them.
  void AddPoint(double x, double y);
  // 1 and both corners, or 0 and nothing copied when the box holds no point.
  int GetCorners(PointXY& minimum, PointXY& maximum) const;
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
};

// A numbered frame of a drawing space (space numbers start at 1); corners always normalised.
struct FrameRecord {
  PointXY minCorner;
  PointXY maxCorner;
  int32_t number = 0;
  double scale = 1.0;

  FrameRecord() = default;
  FrameRecord(int32_t n, double s, double x1, double y1, double x2, double y2);
};

struct ColorRGB {
  int16_t red = 0, green = 0, blue = 0;
  void Set(int r, int g, int b) { red = int16_t(r); green = int16_t(g); blue = int16_t(b); }
  bool Equals(int r, int g, int b) const { return red == r && green == g && blue == b; }
};

// One width a primitive used, with the space it was drawn in (the writers convert the width with
// that space's scale) and whether it is a constant width in drawing units (1) or a line weight (0).
struct LineWeightRecord {
  double width = 0.0;
  int32_t space = 0;
  unsigned char fixedWidth = 0;

  LineWeightRecord() = default;
  LineWeightRecord(unsigned char fixed, int32_t spaceNumber, double w) : width(w), space(spaceNumber), fixedWidth(fixed) {}
};

// The handle of the entity a drawing record came from, in one word: the translator's handle text
// is the hexadecimal form of a drawing handle (upper case, no leading zeros), which is kept as its
// value; any other text is kept as a shared name. A plan's hundreds of thousands of records each
// held a string of their own here.
class RecordHandle {
public:
  RecordHandle() = default;
  RecordHandle(const std::string& text) { assign(text); }
  RecordHandle& operator=(const std::string& text) {
    assign(text);
    return *this;
  }
  // The text as it was given.
  std::string text() const;
  operator std::string() const { return text(); }
  bool empty() const { return m_word == 0; }
  void clear() { m_word = 0; }
  friend bool operator==(const RecordHandle& a, const RecordHandle& b) { return a.m_word == b.m_word; }
  friend bool operator==(const RecordHandle& a, const std::string& b) { return a.text() == b; }

private:
  void assign(const std::string& text);
  // 0 for no handle; odd: the value shifted up by one bit; even: the shared copy of the text.
  uint64_t m_word = 0;
};

enum PrimitiveKind : uint32_t { kArcKind = 1, kPathKind = 2, kLineKind = 3, kCircleKind = 4, kEllipseKind = 5 };

// The common head of every drawing record.
struct PrimitiveRecord {
  uint32_t kind = 0;
  unsigned char continuous = 1;
  // The sink's "drawing a text" state (g_ContinuousEntity / g_DrawingText) when the record was made.
  unsigned char drawableFlag = 0;
  SharedLineTypeName lineTypeName;
  double lineTypeScale = 1.0;
  double width = 0.0;
  unsigned char fixedWidth = 0;
  unsigned char flag = 0;  // the writers' "written" flag
  int32_t space = 0;
  RecordHandle objectHandle;
  SharedBlockHandle blockHandle;
  SharedClassName className;
  SharedHyperlink hyperlink;

  // Stores the kind and puts every other head field back to its default (continuous to 0).
  void SetKind(uint32_t k);
  void SetStyle(const OdString& name, unsigned char isContinuous, double scale);
  // Stores width and fixed flag and registers the triple in g_LineWeights once.
  void SetLineWeight(unsigned char fixed, int32_t spaceNumber, double w);
  void SetObjectHandle(const std::string& h) { objectHandle = h; }
  void SetBlockHandle(const std::string& h) { blockHandle = h; }
  void SetClassName(const std::string& c) { className = c; }
  void SetHyperlink(const std::string& h) { hyperlink = h; }
  std::string GetObjectHandle() const { return objectHandle; }
  void ClearHandles() { objectHandle.clear(); blockHandle.clear(); }
  void ClearClassName() { className.clear(); }
  void ClearHyperlink() { hyperlink.clear(); }
};

struct LineRecord : PrimitiveRecord {
  PointXY start;
  PointXY end;
  LineRecord() { SetKind(kLineKind); }
  LineRecord(double x1, double y1, double x2, double y2) : start{x1, y1}, end{x2, y2} { SetKind(kLineKind); }
};

struct ArcRecord : PrimitiveRecord {
  PointXY centre;
  double radius = 0.0;
  double startAngle = 0.0;  // degrees, counter-clockwise
  double endAngle = 0.0;
  ArcRecord() { SetKind(kArcKind); }
  ArcRecord(double cx, double cy, double r, double a0, double a1) : centre{cx, cy}, radius(r), startAngle(a0), endAngle(a1) {
    SetKind(kArcKind);
  }
};

// Circles (kind 4: radius only) and ellipses (kind 5: both radii and a rotation in degrees).
struct EllipseRecord : PrimitiveRecord {
  PointXY centre;
  double radius = 0.0;    // the x radius of an ellipse
  double yRadius = 0.0;   // not set for circles
  double rotation = 0.0;  // degrees; not set for circles
  unsigned char filled = 0;
  EllipseRecord() { SetKind(kCircleKind); }
  EllipseRecord(double cx, double cy, double r) : centre{cx, cy}, radius(r) { SetKind(kCircleKind); }
  EllipseRecord(double cx, double cy, double rx, double ry, double rotationDegrees)
      : centre{cx, cy}, radius(rx), yRadius(ry), rotation(rotationDegrees) {
    SetKind(kEllipseKind);
  }
};

struct PathRecord : PrimitiveRecord {
  int32_t pointCount = 0;
  std::vector<PointXY> points;
  BoxRecord bounds;
  std::string label;            // the room label text that the writer's room linking attaches
  unsigned char flag1 = 0;      // the handle-based room flag of the writer
  unsigned char labelled = 0;
  unsigned char closed = 0;
  unsigned char boundsValid = 0;
  unsigned char background = 0; // the colour was the drawing's background colour (opaque mask)
  int32_t contourType = 0;      // 0 none, 1 outer hatch loop, 2 inner loop
  double area = 0.0;
  PointXY centre;

  PathRecord() { SetKind(kPathKind); }
  // Every stored copy has valid bounds (computed from its points).
  PathRecord(const PathRecord& other);
  PathRecord& operator=(const PathRecord& other);
  PathRecord(PathRecord&&) = default;
  PathRecord& operator=(PathRecord&&) = default;

  // Needs at least two points; 1 when the bounds and centre were computed.
  int ComputeBounds();
  int GetBounds(BoxRecord& box);
  double DistanceToCentre(double x, double y);
  void SetLabelled(unsigned char f) { labelled = f; }
  void SetLabel(const std::string& text) { label = text; }
};

enum ImageType : uint32_t { kImageUnknown = 0, kImagePng = 1, kImageGif = 2, kImageJpg = 3, kImageTif = 4, kImageBmp = 5 };

struct ImageRecord {
  PointXY firstCorner;
  PointXY secondCorner;
  double scale = 1.0;  // drawing units per pixel
  uint64_t pixelWidth = 0;
  uint64_t pixelHeight = 0;
  std::vector<PointXY> clipPoints;
  unsigned char flag = 0;  // temporary: the file was written by this run
  std::string fileName;
  uint32_t imageType = kImageUnknown;
  double rotation = 0.0;  // radians

  ImageRecord() = default;
  ImageRecord(const std::string& file, uint64_t width, uint64_t height, double value);
  static uint32_t TypeOfFile(const std::string& file);
  int GetClipCount() const { return int(clipPoints.size()); }
  // n from 1; 0 and nothing written when n is out of range.
  int GetClipPoint(int n, double& x, double& y) const;
  int SetClipPoint(int n, double x, double y);
  void SetClipPoints(const std::vector<PointXY>& points) { clipPoints = points; }
};

struct TextRecord {
  PointXY position;
  PointXY secondPoint;  // the sink's estimated centre of the text box
  OdString text;
  OdString attributeTag;
  unsigned char attributeFlag = 0;
  double angle = 0.0;          // rotation, degrees
  double obliqueAngle = 0.0;   // the first size value
  double widthFactor = 1.0;    // the second size value
  unsigned char flags[4] = {0, 0, 0, 0};  // [0] bold, [1] italic, then the sink's two flags
  int32_t decoration = 0;      // the style value: 1 underline, 2 line-through, 3 overline
  std::string objectHandle;
  SharedBlockHandle blockHandle;
  SharedClassName className;
  unsigned char labelCandidate = 0;  // the text is a listed attribute (room label candidate)
  unsigned char hidden = 0;
  SharedHyperlink hyperlink;

  void SetObjectHandle(const std::string& h) { objectHandle = h; }
  void SetBlockHandle(const std::string& h) { blockHandle = h; }
  void SetClassName(const std::string& c) { className = c; }
  void ClearHandles() { objectHandle.clear(); blockHandle.clear(); }
  void ClearClassName() { className.clear(); }
  void SetHidden(unsigned char h) { hidden = h; }
  unsigned char GetHidden() const { return hidden; }
  std::string GetHyperlink() const { return hyperlink; }
  bool HasHyperlink() const { return !hyperlink.empty(); }
};

// One font at one size in a colour group, with its texts.
struct FontRecord {
  std::string fontName;  // the font file or family chosen for the texts (mapped, or the default font)
  std::string fontFile;  // the face the text asked for (the writers' "requested font name")
  double size = 0.0;
  int64_t value = 0;  // not set by the translator
  unsigned char written = 0;
  std::vector<TextRecord> texts;
};

// A line of a colour group that has no ends (a construction line, or a ray from its base):
// its record holds the part inside the view it was drawn in, and the page's edges cut it again
// once the page's extents are known.
struct InfiniteLineRecord {
  bool isPath = false;  // the record is in paths, else in lines
  size_t index = 0;
  PointXY base, direction;
  bool ray = false;
};

struct ColorGroupRecord {
  OdString layerName;
  int32_t colorIndex = 7;
  std::vector<PathRecord> paths;
  std::vector<LineRecord> lines;
  std::vector<ArcRecord> arcs;
  std::vector<PointXY> points;
  std::vector<PathRecord> fills;
  std::vector<EllipseRecord> ellipses;
  std::vector<FontRecord> fonts;
  std::vector<ImageRecord> images;
  std::vector<InfiniteLineRecord> infiniteLines;
  // Where each (size, font name) sits in fonts: a plan's thousands of text sizes made the search
  // for a text's font the costliest step of its drawing. A position that no longer matches is
  // searched again, so emptying fonts needs no care here.
  std::unordered_map<std::string, size_t> fontSlots;
};

struct LayerRecord {
  OdString name;
  OdString standardName;
  std::string byteName;
  std::list<ColorGroupRecord> colorGroups;
  unsigned char roomLink = 0;
  std::string handleText;  // the layer's handle as hexadecimal text

  void SetHandleText(const std::string& text) { handleText = text; }
  void ClearHandleText() { handleText.clear(); }
  // The name with characters outside ASCII written as "\u" and four hex digits.
  std::string GetEscapedName() const;
};

struct GroupRecord {
  OdString name;
  OdString hyperlink;
  OdString hyperlinkDescription;
  std::string objectHandle;
  std::list<LayerRecord> layers;
  std::vector<BlockAttributeEntry> attributes;

  GroupRecord() = default;
  explicit GroupRecord(const OdString& groupName) : name(groupName) {}
  void SetObjectHandle(const std::string& h) { objectHandle = h; }
};

enum ViewKind : int32_t { kLastSavedView = 0, kModelSpaceView = 1, kPaperSpaceView = 2, kLayoutView = 3, kNamedView = 4 };

struct ViewRecord {
  OdString name;
  int32_t kind = 0;
  std::list<LayerRecord> layers;
  std::list<GroupRecord> groups;
  BoxRecord extents;
  BoxRecord viewBox;
  BoxRecord window;  // x1, y1, x2, y2 of the view window, drawing units
  unsigned char windowSet = 0;
};

struct PageRecord {
  OdString pageName;
  OdString fileName;  // without directory
};

struct NodeRecord {
  OdString layerName;
  std::vector<PathRecord> paths;
};

struct RoomLabelRecord {
  OdString text;
  double x = 0, y = 0;
  double x2 = 0, y2 = 0;
  int32_t linked = 0;
};

// A text linked to a hyperlink target, with the byte form of its text and a value.
struct LinkedTextRecord {
  TextRecord text;
  std::string bytes;
  double value = 0.0;
};

struct HyperlinkRecord {
  OdString link;
  OdString description;
  std::vector<PathRecord> areas;
  std::vector<EllipseRecord> circles;
  std::vector<LinkedTextRecord> linkedTexts;
  int32_t kind = 0;  // 1 block, 2 room
};

// One text as the geometry sink hands it to DrawText.
//
// The text procedure of the translator reads these fields under other names; the map, from the
// translator's reading to this record:
//   position              -> insertionPoint
//   second point          -> boxCentre
//   text                  -> text
//   rotation              -> rotation (0 within 1 degree of 0, else 360 minus the direction angle)
//   second angle          -> obliqueAngle
//   width value / height  -> widthFactor (the sink hands the quotient itself; the extents estimate
//     value (width factor)   uses widthFactor as g)
//   font name             -> fontFile (mapped through the font map; the default font when empty)
//   font file             -> fontFace (the face name the writer writes)
//   height                -> height
//   four flag bytes       -> flags[4]
//   32-bit style value    -> decorated (widened into TextRecord::decoration)
// Added here because the sink's record had no such field: hidden (copied into TextRecord::hidden).
// attributeListed goes to TextRecord::labelCandidate; yScale and the rest are the sink's own.
struct TextDrawRecord {
  PointXY insertionPoint;
  PointXY boxCentre;
  OdString text;
  double rotation = 0.0;
  double obliqueAngle = 0.0;
  double widthFactor = 1.0;
  double yScale = 1.0;
  std::string fontFile;
  std::string fontFace;
  double height = 0.0;
  int16_t field16 = 0;
  unsigned char flags[4] = {0, 0, 0, 0};
  unsigned char decorated = 0;
  unsigned char attributeListed = 0;
  std::string texts[3];
  unsigned char hidden = 0;
};

// Palette indexes that recorded primitives used, each once, in order of first use.
extern std::vector<int> g_UsedColors;
// Every distinct (width, space, fixed) triple that a recorded primitive used.
extern std::vector<LineWeightRecord> g_LineWeights;
// The writers' name for the same list.
extern std::vector<LineWeightRecord>& g_LineWeightList;
// Room label texts of the run, mapped to paper coordinates by the view scaling.
extern std::vector<RoomLabelRecord> g_RoomLabels;

// Appends the triple to g_LineWeights unless an entry with the same width (==), space and flag exists.
void RegisterLineWeight(int32_t space, unsigned char fixed, double width);
int HasLineWeight(const std::vector<LineWeightRecord>& list, unsigned char fixed, int32_t space, double width);
