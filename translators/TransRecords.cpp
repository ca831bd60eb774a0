/*
 * Implements the longer operations of the display-list records: growing boxes, packing entity
 * handles into one word, resetting and styling primitives, and copying paths. Constructors of
 * lines, arcs, ellipses and paths run PrimitiveRecord::SetKind, which puts the head fields into a
 * known state, so styling has to come after it. A width set on a primitive also lands in the
 * global g_LineWeights, once per distinct triple. Path bounds and centre are derived from the
 * points.
 */
#include "TransRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Unicode.h"

std::vector<int> g_UsedColors;
std::vector<LineWeightRecord> g_LineWeights;
std::vector<LineWeightRecord>& g_LineWeightList = g_LineWeights;
std::vector<RoomLabelRecord> g_RoomLabels;

// An invalid rectangle, such as the one Empty() returns, collapses onto the first point. Equal
// corners count as valid, so after (2, 3) a second point (5, 1) gives (2, 1) to (5, 3).
void RectXY::Extend(const PointXY& p) {
  if (!IsValid()) {
    minCorner = maxCorner = p;
    return;
  }
  minCorner.x = std::min(minCorner.x, p.x);
  minCorner.y = std::min(minCorner.y, p.y);
  maxCorner.x = std::max(maxCorner.x, p.x);
  maxCorner.y = std::max(maxCorner.y, p.y);
}

void BoxRecord::SetCorners(double x1, double y1, double x2, double y2) {
  minX = std::min(x1, x2);
  maxX = std::max(x1, x2);
  minY = std::min(y1, y2);
  maxY = std::max(y1, y2);
  count = 2;
}

void BoxRecord::AddPoint(double x, double y) {
  // Reset clears only the count and leaves the old coordinates behind, so the first point must
  // overwrite all four.
  if (count <= 0) {
    minX = maxX = x;
    minY = maxY = y;
    count = 1;
    return;
  }
  minX = std::min(minX, x);
  minY = std::min(minY, y);
  maxX = std::max(maxX, x);
  maxY = std::max(maxY, y);
  ++count;
}

int BoxRecord::GetCorners(PointXY& minimum, PointXY& maximum) const {
  if (count <= 0) return 0;
  minimum = PointXY{minX, minY};
  maximum = PointXY{maxX, maxY};
  return 1;
}

FrameRecord::FrameRecord(int32_t n, double s, double x1, double y1, double x2, double y2)
    : minCorner{std::min(x1, x2), std::min(y1, y2)}, maxCorner{std::max(x1, x2), std::max(y1, y2)}, number(n), scale(s) {}

// Packs a canonical text as a number: "1F" is 31 and is stored as 31 * 2 + 1 = 63. "0" becomes 1,
// which keeps it apart from the 0 of an empty handle. Lower case or leading zeros would not come
// back unchanged from a number, so such texts take the shared-name branch.
void RecordHandle::assign(const std::string& text) {
  if (text.empty()) {
    m_word = 0;
    return;
  }
  // The form a drawing handle's text has: at most 15 digits keep the value below 2^60, one bit
  // to spare for the mark.
  bool canonical = text.size() <= 15 && (text.size() == 1 || text[0] != '0');
  uint64_t value = 0;
  for (size_t i = 0; canonical && i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') value = value * 16 + uint64_t(c - '0');
    else if (c >= 'A' && c <= 'F') value = value * 16 + uint64_t(c - 'A' + 10);
    else canonical = false;
  }
  if (canonical) {
    m_word = (value << 1) | 1;
    return;
  }
  // Only the address is kept, so the shared string has to outlive this SharedName object, and its
  // address must be even because the low bit marks a number.
  const std::string& stored = SharedName<std::string>(text).text();
  m_word = uint64_t(reinterpret_cast<uintptr_t>(&stored));
}

std::string RecordHandle::text() const {
  if (m_word == 0) return std::string();
  if ((m_word & 1) == 0) return *reinterpret_cast<const std::string*>(uintptr_t(m_word));
  uint64_t value = m_word >> 1;
  char digits[16];
  size_t n = 0;
  // Digits come out lowest first and are reversed below; the do-while lets the value 0 still yield
  // "0".
  do {
    const unsigned d = unsigned(value & 15);
    digits[n++] = char(d < 10 ? '0' + d : 'A' + d - 10);
    value >>= 4;
  } while (value != 0);
  std::string out(n, '0');
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return out;
}

void PrimitiveRecord::SetKind(uint32_t k) {
  // Field by field (keep in step with the fields of the struct): every record of a drawing is
  // made through here, and a whole default record assigned over it cost five string moves.
  kind = k;
  continuous = 0;
  drawableFlag = 0;
  if (!lineTypeName.isEmpty()) lineTypeName = OdString();
  lineTypeScale = 1.0;
  width = 0.0;
  fixedWidth = 0;
  flag = 0;
  space = 0;
  objectHandle.clear();
  blockHandle.clear();
  className.clear();
  hyperlink.clear();
}

void PrimitiveRecord::SetStyle(const OdString& name, unsigned char isContinuous, double scale) {
  lineTypeName = name;
  continuous = isContinuous;
  lineTypeScale = scale;
}

void PrimitiveRecord::SetLineWeight(unsigned char fixed, int32_t spaceNumber, double w) {
  width = w;
  fixedWidth = fixed;
  // Here the space comes before the fixed flag. Both are integers, so swapping them would compile
  // unnoticed.
  RegisterLineWeight(spaceNumber, fixed, w);
}

int HasLineWeight(const std::vector<LineWeightRecord>& list, unsigned char fixed, int32_t space, double width) {
  for (const LineWeightRecord& r : list)
    if (r.width == width && r.space == space && r.fixedWidth == fixed) return 1;
  return 0;
}

void RegisterLineWeight(int32_t space, unsigned char fixed, double width) {
  if (!HasLineWeight(g_LineWeights, fixed, space, width)) g_LineWeights.emplace_back(fixed, space, width);
}

PathRecord::PathRecord(const PathRecord& other) : PrimitiveRecord(other) { *this = other; }

PathRecord& PathRecord::operator=(const PathRecord& other) {
  if (this == &other) return *this;
  PrimitiveRecord::operator=(other);
  pointCount = other.pointCount;
  // Only the first point-count points of the source are the path; a count larger than the
  // vector (never made by the translator) is cut to what exists.
  size_t n = other.pointCount > 0 ? std::min<size_t>(size_t(other.pointCount), other.points.size()) : other.points.size();
  // With a count of 3 and five stored points, three are copied; a count of 0 or less copies them
  // all.
  points.assign(other.points.begin(), other.points.begin() + std::ptrdiff_t(n));
  bounds = other.bounds;
  label = other.label;
  flag1 = other.flag1;
  labelled = other.labelled;
  closed = other.closed;
  boundsValid = other.boundsValid;
  background = other.background;
  contourType = other.contourType;
  area = other.area;
  centre = other.centre;
  // The copied bounds may still cover points left out above, so they are computed anew. With fewer
  // than two points the copied values stay.
  ComputeBounds();
  return *this;
}

int PathRecord::ComputeBounds() {
  if (points.size() < 2) return 0;
  double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (const PointXY& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bounds.SetCorners(x0, y0, x1, y1);
  centre = PointXY{(x0 + x1) * 0.5, (y0 + y1) * 0.5};
  boundsValid = 1;
  return 1;
}

int PathRecord::GetBounds(BoxRecord& box) {
  if (!ComputeBounds()) return 0;
  box = bounds;
  return 1;
}

double PathRecord::DistanceToCentre(double x, double y) {
  // A set flag means the stored centre is used as it is, so call ComputeBounds after changing
  // points.
  if (!boundsValid) ComputeBounds();
  return std::hypot(centre.x - x, centre.y - y);
}

// Judges by the text after the last dot, ignoring case, and never opens the file: "plan.v2.JPEG"
// gives kImageJpg.
uint32_t ImageRecord::TypeOfFile(const std::string& file) {
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) return kImageUnknown;
  std::string ext = file.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return kImagePng;
  if (ext == "gif") return kImageGif;
  if (ext == "jpg" || ext == "jpeg") return kImageJpg;
  if (ext == "tif" || ext == "tiff") return kImageTif;
  if (ext == "bmp") return kImageBmp;
  return kImageUnknown;
}

ImageRecord::ImageRecord(const std::string& file, uint64_t width, uint64_t height, double value)
    : pixelWidth(width), pixelHeight(height), fileName(file), imageType(TypeOfFile(file)), rotation(value) {}

int ImageRecord::GetClipPoint(int n, double& x, double& y) const {
  // The range test must precede the subtraction, since n = 0 would turn into a huge size_t index.
  if (n < 1 || n > GetClipCount()) return 0;
  x = clipPoints[size_t(n - 1)].x;
  y = clipPoints[size_t(n - 1)].y;
  return 1;
}

int ImageRecord::SetClipPoint(int n, double x, double y) {
  if (n < 1 || n > GetClipCount()) return 0;
  clipPoints[size_t(n - 1)] = PointXY{x, y};
  return 1;
}

std::string LayerRecord::GetEscapedName() const { return escapeUnicode(name, L"\\u"); }
