/*
 * Reads a V7 design file in two passes. The first cuts the bytes into elements without
 * interpreting them; the second takes units, origin and dimension from the control element, then
 * the colour table, and only then turns the elements into entities, since each coordinate and
 * colour depends on those settings. Geometry goes through EntityMaker in master units relative to
 * the global origin. Cells and splines consume the elements that follow them, so each read returns
 * the index where the next one starts. Field reads are checked against the element's size, and an
 * element that is too short is dropped or gives fewer points.
 */
#include "DgnV7Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "DgnEntities.h"
#include "OdDbModel.h"
#include "OdGeMatrix3d.h"

namespace dgn {

namespace {

// Bounds the recursion between readElement and readCell, whatever nesting the file claims.
constexpr int kMaxCellDepth = 16;
constexpr double kTwoPi = 6.283185307179586;

enum ElementType {
  kCellHeader = 2, kLine = 3, kLineString = 4, kGroupData = 5, kShape = 6, kTextNode = 7,
  kControl = 9, kCurve = 11, kComplexChain = 12, kComplexShape = 14, kEllipse = 15, kArc = 16,
  kText = 17, kSplinePole = 21, kPointString = 22, kSplineKnot = 26, kSplineCurve = 27, kSplineWeight = 28,
};

// One element of the file, as found by the walk.
struct Element {
  const std::uint8_t* p = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  int type = 0, level = 0;
  bool complex = false, deleted = false;
};

// A bounded view of one element's bytes; reads past its end give zero and mark it bad.
class Fields {
public:
  explicit Fields(const Element& e) : m_e(e) {}
  // With n = 0 this asks whether the element reaches as far as at.
  bool has(std::size_t at, std::size_t n) const { return at + n <= m_e.size; }
  std::uint8_t byte(std::size_t at) { return has(at, 1) ? m_e.p[at] : fail(); }
  std::uint16_t word(std::size_t at) {
    return has(at, 2) ? std::uint16_t(m_e.p[at] | (m_e.p[at + 1] << 8)) : fail();
  }
  // 32-bit integer stored as two little-endian words, the high word first.
  std::int32_t vaxLong(std::size_t at) {
    if (!has(at, 4)) return fail();
    const std::uint32_t v = (std::uint32_t(m_e.p[at + 1]) << 24) | (std::uint32_t(m_e.p[at]) << 16) |
                            (std::uint32_t(m_e.p[at + 3]) << 8) | m_e.p[at + 2];
    return std::int32_t(v);
  }
  // VAX D-float: sign, 8-bit exponent biased by 128, 55-bit fraction with a hidden leading bit
  // (value 0.1f times two to the exponent), stored as four little-endian words, high first.
  double dfloat(std::size_t at) {
    if (!has(at, 8)) return fail();
    std::uint64_t bits = 0;
    for (int w = 0; w < 4; ++w) bits = (bits << 16) | (std::uint64_t(m_e.p[at + 2 * w]) | (std::uint64_t(m_e.p[at + 2 * w + 1]) << 8));
    // The first word ends up in the top 16 bits, so sign, exponent and fraction lie next to each
    // other as in an IEEE double, only with a wider fraction.
    const std::uint64_t sign = bits >> 63, exponent = (bits >> 55) & 0xff, fraction = bits & ((std::uint64_t(1) << 55) - 1);
    if (exponent == 0) return 0.0;
    // 0.1f times 2^(e-128) equals 1.f times 2^(e-129), and the IEEE bias of 1023 turns that
    // exponent into e + 894. For 1.0 the stored exponent is 129 and becomes 1023. The shift by 3
    // cuts the fraction from 55 to 52 bits.
    const std::uint64_t ieee = (sign << 63) | ((exponent + 894) << 52) | (fraction >> 3);
    double value;
    std::memcpy(&value, &ieee, sizeof value);
    return value;
  }
  bool ok() const { return m_ok; }

private:
  int fail() { m_ok = false; return 0; }
  const Element& m_e;
  bool m_ok = true;
};

// Splits the file by the length in each header until an end mark of two 0xff bytes or until fewer
// than four bytes are left. Deleted elements are listed as well; the reader passes over them
// later.
std::vector<Element> walk(const std::uint8_t* data, std::size_t size, ReadSummary& summary) {
  std::vector<Element> elements;
  std::size_t offset = 0;
  while (offset + 4 <= size) {
    if (data[offset] == 0xff && data[offset + 1] == 0xff) break;
    const std::size_t wordsToFollow = std::size_t(data[offset + 2] | (data[offset + 3] << 8));
    Element e;
    e.p = data + offset;
    e.offset = offset;
    // The length field counts the 16-bit words after the first two, so 50 words to follow make an
    // element of 104 bytes. The result is at least 4, which keeps the walk moving forward.
    e.size = (wordsToFollow + 2) * 2;
    e.level = data[offset] & 0x3f;
    e.complex = (data[offset] & 0x80) != 0;
    e.type = data[offset + 1] & 0x7f;
    e.deleted = (data[offset + 1] & 0x80) != 0;
    // An element that runs past the end is cut to the bytes that exist and kept; its readers then
    // see the shorter size.
    if (offset + e.size > size) {
      summary.truncated = true;
      e.size = size - offset;
    }
    elements.push_back(e);
    offset += e.size;
  }
  return elements;
}

class Reader {
public:
  Reader(const std::vector<Element>& elements, OdDbDatabase& db, ReadSummary& summary)
      : m_elements(elements), m_db(db), m_summary(summary), m_make(db) {}

  void run() {
    readControl();
    // Colour tables are taken from the whole file before any entity is made, because entities get
    // their colours as they are appended. If there are several, the last one holds.
    for (const Element& e : m_elements)
      if (e.type == kGroupData && e.level == 1 && !e.deleted) readColourTable(e);
    if (m_summary.keepElementColours) m_make.keepElementColours(&m_summary.elementColours);
    const OdDbObjectId modelSpace = m_db.getModelSpaceId();
    std::size_t i = 0;
    while (i < m_elements.size()) i = readElement(i, modelSpace, 0);
    m_summary.entities = m_make.entities();
  }

private:
  // ---- the design file's control element: dimension, units, global origin ----
  void readControl() {
    for (const Element& e : m_elements) {
      if (e.type != kControl || e.deleted) continue;
      Fields f(e);
      if (!f.has(1264, 0)) continue;
      m_is3d = (e.p[0] & 0x40) != 0 || (f.byte(1214) & 0x40) != 0;
      const std::int32_t subPerMaster = f.vaxLong(1112), uorPerSub = f.vaxLong(1116);
      // With 1000 sub-units per master unit and 10 positions per sub-unit, a master unit is 10000
      // positions and the scale is 0.0001. Counts that are zero or negative are taken as 1, which
      // rules out a division by zero.
      const double uorPerMaster = double(subPerMaster > 0 ? subPerMaster : 1) * double(uorPerSub > 0 ? uorPerSub : 1);
      m_scale = 1.0 / uorPerMaster;
      m_summary.uorPerMaster = uorPerMaster;
      m_summary.masterUnits = unitName(e.p + 1120);
      m_summary.subUnits = unitName(e.p + 1122);
      m_origin = OdGePoint3d(f.dfloat(1240) * m_scale, f.dfloat(1248) * m_scale, m_is3d ? f.dfloat(1256) * m_scale : 0.0);
      if (!std::isfinite(m_origin.x) || !std::isfinite(m_origin.y) || !std::isfinite(m_origin.z)) m_origin = OdGePoint3d();
      m_summary.globalOrigin = m_origin;
      m_summary.is3d = m_is3d;
      return;
    }
  }

  // Bytes that are not printable ASCII are left out and trailing spaces removed, so "m " becomes
  // "m" and can match a unit name exactly. The caller has checked that both bytes exist.
  static std::string unitName(const std::uint8_t* p) {
    std::string name;
    for (int i = 0; i < 2; ++i)
      if (p[i] >= 0x20 && p[i] < 0x7f) name += char(p[i]);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }

  void readColourTable(const Element& e) {
    Fields f(e);
    // Covers all 256 colours of three bytes each, so rgbAt can read the bytes directly.
    if (!f.has(38, 768)) return;
    // The background colour comes first and is colour 255; colours 0 to 254 follow.
    auto rgbAt = [&](std::size_t at) {
      return (std::uint32_t(e.p[at]) << 16) | (std::uint32_t(e.p[at + 1]) << 8) | e.p[at + 2];
    };
    std::uint32_t palette[256];
    for (int i = 0; i < 255; ++i) palette[i] = rgbAt(41 + 3 * std::size_t(i));
    palette[255] = rgbAt(38);
    m_make.setPalette(palette);
  }

  // ---- coordinates ----
  OdGePoint3d intPoint(Fields& f, std::size_t at) const {
    const double x = f.vaxLong(at) * m_scale, y = f.vaxLong(at + 4) * m_scale;
    const double z = m_is3d ? f.vaxLong(at + 8) * m_scale : 0.0;
    return OdGePoint3d(x - m_origin.x, y - m_origin.y, z - m_origin.z);
  }
  OdGePoint3d floatPoint(Fields& f, std::size_t at) const {
    const double x = f.dfloat(at) * m_scale, y = f.dfloat(at + 8) * m_scale;
    const double z = m_is3d ? f.dfloat(at + 16) * m_scale : 0.0;
    return OdGePoint3d(x - m_origin.x, y - m_origin.y, z - m_origin.z);
  }
  std::size_t pointSize() const { return m_is3d ? 12 : 8; }

  // A rotation stored as a unit quaternion of four scaled integers (w, x, y, z).
  static OdGeMatrix3d quaternionMatrix(Fields& f, std::size_t at) {
    const double s = 2147483647.0;
    double w = f.vaxLong(at) / s, x = f.vaxLong(at + 4) / s, y = f.vaxLong(at + 8) / s, z = f.vaxLong(at + 12) / s;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    OdGeMatrix3d m;
    // A quaternion of almost no length cannot be normalised and gives the default matrix.
    if (!(n > 1e-12)) return m;
    w /= n; x /= n; y /= n; z /= n;
    m.entry[0][0] = 1 - 2 * (y * y + z * z); m.entry[0][1] = 2 * (x * y + w * z);     m.entry[0][2] = 2 * (x * z - w * y);
    m.entry[1][0] = 2 * (x * y - w * z);     m.entry[1][1] = 1 - 2 * (x * x + z * z); m.entry[1][2] = 2 * (y * z + w * x);
    m.entry[2][0] = 2 * (x * z + w * y);     m.entry[2][1] = 2 * (y * z - w * x);     m.entry[2][2] = 1 - 2 * (x * x + y * y);
    return m;
  }
  // The file counts 360000 units to a degree, so 32400000 is 90 degrees and gives pi/2.
  static double angleOf(std::int32_t raw) { return raw / 360000.0 * kTwoPi / 360.0; }
  // Sweep angles are stored as sign and magnitude; zero sweeps the whole circle.
  static double sweepOf(std::int32_t raw) {
    const std::uint32_t bits = std::uint32_t(raw);
    if (bits == 0) return kTwoPi;
    const double magnitude = double(bits & 0x7fffffffu) / 360000.0 * kTwoPi / 360.0;
    return (bits & 0x80000000u) ? -magnitude : magnitude;
  }

  Symbology lookOf(const Element& e) const {
    Symbology look;
    look.level = e.level;
    // Colour, weight and style are in bytes 34 and 35; a shorter element keeps the defaults and
    // only its level. Byte 34 holds the weight in its upper five bits and the style in its lower
    // three, so 0x1a is weight 3, style 2.
    if (e.size >= 36) {
      look.colour = e.p[35];
      look.weight = e.p[34] >> 3;
      look.style = e.p[34] & 7;
    }
    return look;
  }

  // ---- elements ----
  std::size_t readElement(std::size_t i, OdDbObjectId owner, int depth) {
    const Element& e = m_elements[i];
    ++m_summary.elements;
    if (e.deleted) return i + 1;
    switch (e.type) {
      case kLine: readLine(e, owner); break;
      case kLineString: case kShape: case kCurve: readVertices(e, owner); break;
      case kPointString: readPointString(e, owner); break;
      case kEllipse: readEllipse(e, owner, false); break;
      case kArc: readEllipse(e, owner, true); break;
      case kText: readText(e, owner); break;
      case kCellHeader: return readCell(i, owner, depth);
      case kSplineCurve: return readSpline(i, owner);
      case kComplexChain: case kComplexShape: case kTextNode:
        // The components follow as elements of their own, each with its geometry and symbology.
        break;
      case kControl: case kGroupData: case 8: case 10: case 66: break;
      default:
        // Only elements with data beyond the 36 bytes that hold the common header and symbology
        // count as skipped.
        if (e.size > 36) ++m_summary.skipped;
        break;
    }
    return i + 1;
  }

  void readLine(const Element& e, OdDbObjectId owner) {
    Fields f(e);
    const OdGePoint3d a = intPoint(f, 36), b = intPoint(f, 36 + pointSize());
    if (f.ok()) m_make.line(owner, a, b, lookOf(e));
  }

  // Reads the points that follow a 16-bit count. The count comes from the file, so the loop also
  // stops where the element's bytes end: a count of 5 with room for three points gives three. An
  // element too short for the count itself gives none.
  std::vector<OdGePoint3d> vertices(const Element& e, std::size_t countAt) {
    Fields f(e);
    const std::size_t count = f.word(countAt);
    std::vector<OdGePoint3d> points;
    for (std::size_t k = 0; k < count && f.has(countAt + 2 + (k + 1) * pointSize(), 0); ++k)
      points.push_back(intPoint(f, countAt + 2 + k * pointSize()));
    return points;
  }

  void readVertices(const Element& e, OdDbObjectId owner) {
    std::vector<OdGePoint3d> points = vertices(e, 36);
    if (e.type == kCurve && points.size() > 4) {
      // The first two and the last two points only shape the ends of the curve.
      points = std::vector<OdGePoint3d>(points.begin() + 2, points.end() - 2);
    }
    const bool closed = e.type == kShape;
    m_make.polyline(owner, points, closed, lookOf(e));
    int fillColour = -1;
    // points may still repeat its first point at the end, since polyline worked on a copy; fill
    // drops the repeat itself.
    if (closed && fillColourOf(e, fillColour)) m_make.fill(owner, points, fillColour, lookOf(e));
  }

  // A shape with a fill linkage in its attribute data is drawn filled as well.
  static bool fillColourOf(const Element& e, int& colour) {
    Fields f(e);
    // Word 30 gives the number of words between byte 32 and the attribute data.
    const std::size_t start = 32 + std::size_t(f.word(30)) * 2;
    std::size_t at = start;
    while (f.has(at, 4)) {
      const std::uint16_t header = f.word(at);
      // The low byte of a linkage header counts the words after it: 0x1007 is a linkage of 8
      // words, 16 bytes. Without the 0x1000 bit the length is not known here and the search ends.
      const std::size_t words = (header & 0x1000) ? std::size_t(header & 0xff) + 1 : 0;
      if (words == 0) break;
      if (f.word(at + 2) == 0x0041 && f.has(at + 8, 1)) {
        colour = f.byte(at + 8);
        return true;
      }
      at += words * 2;
    }
    return false;
  }

  void readPointString(const Element& e, OdDbObjectId owner) {
    for (const OdGePoint3d& p : vertices(e, 36)) m_make.point(owner, p, lookOf(e));
  }

  // Arcs and ellipses share one layout, except that an arc puts its start and sweep first, which
  // moves the axes from byte 36 to byte 44. The rotation takes 16 bytes in 3D and 4 in 2D, and the
  // centre follows it.
  void readEllipse(const Element& e, OdDbObjectId owner, bool isArc) {
    Fields f(e);
    std::size_t at = 36;
    double start = 0.0, sweep = kTwoPi;
    if (isArc) {
      start = angleOf(f.vaxLong(36));
      sweep = sweepOf(f.vaxLong(40));
      at = 44;
    }
    // Only the lengths are scaled here; the origin offset belongs to the centre alone.
    const double primary = f.dfloat(at) * m_scale, secondary = f.dfloat(at + 8) * m_scale;
    OdGeMatrix3d rotation;
    std::size_t originAt;
    if (m_is3d) {
      rotation = quaternionMatrix(f, at + 16);
      originAt = at + 32;
    } else {
      const double angle = angleOf(f.vaxLong(at + 16));
      rotation.entry[0][0] = std::cos(angle); rotation.entry[0][1] = -std::sin(angle);
      rotation.entry[1][0] = std::sin(angle); rotation.entry[1][1] = std::cos(angle);
      originAt = at + 20;
    }
    const OdGePoint3d centre = floatPoint(f, originAt);
    if (f.ok()) m_make.ellipse(owner, centre, primary, secondary, rotation, start, sweep, lookOf(e));
  }

  void readText(const Element& e, OdDbObjectId owner) {
    Fields f(e);
    const double heightMult = f.vaxLong(42);
    double angle = 0.0;
    std::size_t originAt, countAt;
    OdGeMatrix3d rotation;
    if (m_is3d) {
      rotation = quaternionMatrix(f, 46);
      const OdGeVector3d x = rotation * OdGeVector3d(1, 0, 0);
      // The text is placed by a single angle, so of a 3D rotation only the direction of its x axis
      // in the XY plane is kept.
      angle = std::atan2(x.y, x.x);
      originAt = 62;
      countAt = 74;
    } else {
      angle = angleOf(f.vaxLong(46));
      originAt = 50;
      countAt = 58;
    }
    const OdGePoint3d origin = intPoint(f, originAt);
    const std::size_t count = f.byte(countAt);
    if (!f.ok()) return;
    const std::size_t textAt = countAt + 2;
    // The count may claim more than the element holds, so both loops below stop at the smaller of
    // the two.
    const std::size_t available = e.size > textAt ? e.size - textAt : 0;
    const std::uint8_t* text = e.p + textAt;
    std::wstring wide;
    if (available >= 2 && text[0] == 0xff && text[1] == 0xfd) {
      // Sixteen-bit text: the count is in bytes and includes the two marker bytes.
      for (std::size_t k = 2; k + 1 < std::min(count, available); k += 2) wide += wchar_t(text[k] | (text[k + 1] << 8));
    } else {
      // One byte makes one character, with the byte's value as its code.
      for (std::size_t k = 0; k < std::min(count, available); ++k) wide += wchar_t(text[k]);
    }
    // The stored height is in units of 6/1000 of a position: 1000000 at a scale of 0.0001 gives a
    // height of 0.6.
    m_make.text(owner, origin, heightMult * m_scale * 6.0 / 1000.0, angle, wide, lookOf(e));
  }

  // A cell becomes a block of its components and one reference to it. The components are
  // stored in design coordinates, so the block's base point is the cell's origin.
  std::size_t readCell(std::size_t i, OdDbObjectId owner, int depth) {
    const Element& header = m_elements[i];
    Fields f(header);
    const std::size_t totalWords = f.word(36);
    // The word count starts after byte 38, so a cell at offset 1000 with 100 words ends at 1238.
    // Elements that begin before that end and carry the complex bit belong to the cell.
    const std::size_t end = header.offset + 38 + totalWords * 2;
    const std::size_t originAt = m_is3d ? 112 : 84;
    const OdGePoint3d origin = intPoint(f, originAt);
    std::size_t next = i + 1;
    if (!f.ok() || depth >= kMaxCellDepth) {
      while (next < m_elements.size() && m_elements[next].offset < end && m_elements[next].complex) ++next;
      return next;
    }
    OdString name = cellName(header);
    OdDbBlockTablePtr blocks = m_db.getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdString unique = name.isEmpty() ? OdString(L"CELL") : name;
    // Each cell in the file gets a block of its own, even when names repeat: a second DOOR becomes
    // DOOR_2.
    for (int n = 2; !blocks->getAt(unique).isNull(); ++n) unique = name + L"_" + OdString(std::to_string(n).c_str());
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
    block->setName(unique);
    block->setOrigin(origin);
    // The block goes into the table before its components are read, because they are appended
    // through its id.
    const OdDbObjectId blockId = blocks->add(block.get());
    while (next < m_elements.size() && m_elements[next].offset < end && m_elements[next].complex)
      next = readElement(next, blockId, depth + 1);
    OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(blockId);
    // Base point and insertion point are the same, so the components appear where their design
    // coordinates put them.
    reference->setPosition(origin);
    m_make.append(owner, reference.get(), lookOf(header));
    return next;
  }

  // The cell name: two words of three characters each in radix 50.
  static OdString cellName(const Element& e) {
    static const char kChars[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$.?0123456789";
    Fields f(e);
    std::string name;
    for (int w = 0; w < 2; ++w) {
      unsigned value = f.word(38 + 2 * w);
      // Each word is a base-40 number of three digits: 1683 = 1 * 1600 + 2 * 40 + 3 spells "ABC".
      // The remainder on the first digit is needed as well, since 65535 / 1600 is 40, one past the
      // end of the table.
      const char c[3] = {kChars[(value / 1600) % 40], kChars[(value / 40) % 40], kChars[value % 40]};
      name.append(c, 3);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string clean;
    for (char c : name) clean += (c == '?' || c == '$') ? '_' : c;
    return OdString(clean.c_str());
  }

  // A B-spline curve header followed by its poles, knots and weights.
  std::size_t readSpline(std::size_t i, OdDbObjectId owner) {
    const Element& header = m_elements[i];
    Fields f(header);
    // The low four bits hold the order less 2, so the byte 0x42 means order 4, a cubic, with the
    // rational bit set.
    const int order = (f.byte(40) & 0x0f) + 2;
    const bool rational = (f.byte(40) & 0x40) != 0, closed = (f.byte(40) & 0x80) != 0;
    const std::size_t numPoles = f.word(42), numKnots = f.word(44);
    std::vector<OdGePoint3d> poles;
    std::vector<double> knots, weights;
    std::size_t next = i + 1;
    // Gathers the parts until an element of another type comes. Poles may be spread over several
    // elements; knots and weights are integers scaled to the range up to 1, and no more are taken
    // than the header announces.
    for (; next < m_elements.size(); ++next) {
      const Element& part = m_elements[next];
      if (part.type == kSplinePole) {
        for (const OdGePoint3d& p : vertices(part, 36)) poles.push_back(p);
      } else if (part.type == kSplineKnot) {
        Fields k(part);
        for (std::size_t at = 36; k.has(at, 4) && knots.size() < numKnots; at += 4) knots.push_back(k.vaxLong(at) / 2147483647.0);
      } else if (part.type == kSplineWeight) {
        Fields w(part);
        for (std::size_t at = 36; w.has(at, 4) && weights.size() < numPoles; at += 4) weights.push_back(w.vaxLong(at) / 2147483647.0);
      } else {
        break;
      }
    }
    ++m_summary.elements;
    // A curve needs at least as many poles as its order, and a pole list that does not match the
    // header gives no curve. The parts are consumed all the same.
    if (!f.ok() || poles.size() < std::size_t(order) || poles.size() != numPoles) return next;
    // The full knot vector: the stored interior knots between clamped ends.
    const int degree = order - 1;
    std::vector<double> full(std::size_t(order), 0.0);
    const std::size_t interior = poles.size() - std::size_t(order);
    if (knots.size() == interior) {
      for (double k : knots) full.push_back(k);
    } else {
      // When the stored knots do not match the number needed, evenly spaced ones replace them.
      // Order 4 with 6 poles needs two, 1/3 and 2/3, between four zeros and four ones: 10 knots,
      // the poles plus the order.
      for (std::size_t k = 1; k <= interior; ++k) full.push_back(double(k) / double(interior + 1));
    }
    for (int k = 0; k < order; ++k) full.push_back(1.0);
    OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
    spline->m_degree = std::int16_t(degree);
    spline->m_controlPoints = poles;
    spline->m_knots = full;
    // With a missing or incomplete weight list the curve is kept as a plain one, without the
    // rational flag.
    if (rational && weights.size() == poles.size()) {
      spline->m_weights = weights;
      // The flag values are those of the DXF spline: 4 for rational, 1 for closed.
      spline->m_flags |= 4;
    }
    if (closed) spline->m_flags |= 1;
    m_make.append(owner, spline.get(), lookOf(header));
    return next;
  }

  // References to the caller's objects, which must live as long as the reader.
  const std::vector<Element>& m_elements;
  OdDbDatabase& m_db;
  ReadSummary& m_summary;
  bool m_is3d = false;
  double m_scale = 1.0;
  OdGePoint3d m_origin;
  EntityMaker m_make;
};

}  // namespace

// A V7 file starts with its control element: level 8 and type 9, with the flag bits of both bytes
// masked out. Only these two bytes are checked, so a match does not promise that the element is
// complete.
bool looksLikeV7(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && (data[0] & 0x3f) == 8 && (data[1] & 0x7f) == kControl;
}

ReadSummary readV7(const std::uint8_t* data, std::size_t size, OdDbDatabase& db, bool keepElementColours) {
  ReadSummary summary;
  // Has to be set before run, which reads it from the summary to decide whether colours are
  // collected.
  summary.keepElementColours = keepElementColours;
  const std::vector<Element> elements = walk(data, size, summary);
  Reader(elements, db, summary).run();
  return summary;
}

}  // namespace dgn
