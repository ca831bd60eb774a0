/*
 * Reads a compiled SHX file into a table of shapes and strokes single shapes into polylines on
 * request. parse() copies the bytes, picks one of three index readers by the header text, and each
 * reader hands its entries to addShape(), which stores offsets into that copy rather than data.
 * Shape number 0 is the font info and goes to readFontInfo() instead of the table. glyph() turns a
 * character into a shape number; shape() runs a ShxDecoder over its bytes the first time and
 * caches the result under a mutex. Once the tables are found, missing bytes set damage flags
 * instead of throwing.
 */
#include "OdShxFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "FontFile.h"
#include "OdError.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kOctant = kPi / 4.0;
// Arcs are stroked with 64 segments to the full turn: fine enough for text, and the same
// for every size so that stroked text is deterministic.
constexpr double kArcStep = 2.0 * kPi / 64.0;

// The 16 vector directions: the diagonals reach the corner of the unit square, and the
// in-between ones its half, so that a length counts along the longer axis.
constexpr double kDirX[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
constexpr double kDirY[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};

// Low byte first. There is no bounds check here, so the caller must know that pos + 1 lies inside
// b.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t pos) {
  return std::uint16_t(b[pos] | (b[pos + 1] << 8));
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t pos) {
  // The casts come before the shifts: a top byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return std::uint32_t(b[pos]) | (std::uint32_t(b[pos + 1]) << 8) | (std::uint32_t(b[pos + 2]) << 16) |
         (std::uint32_t(b[pos + 3]) << 24);
}
// Two's complement by hand: 127 stays 127, 128 becomes -128 and 255 becomes -1.
int s8(std::uint8_t b) { return b > 127 ? int(b) - 256 : int(b); }

OdError shxError(OdResult code, const char* what) {
  return OdError(code, OdString(what));
}

}  // namespace

// Runs the shape bytes of one glyph (and its sub-shapes) with one pen.
struct ShxDecoder {
  ShxDecoder(const OdShxFont& f, bool v, OdFontGlyph& g) : font(f), vertical(v), out(g) {}

  // The font and the glyph are held by reference, so both must outlive the decoder.
  const OdShxFont& font;
  bool vertical;
  OdFontGlyph& out;

  // The pen in shape units, starting at the origin. Where it stands after the last command is the
  // advance of the glyph.
  double x = 0.0, y = 0.0;
  // Product of the size commands 3 and 4 so far. Sub-shapes run on the same decoder, so a change
  // made inside one still holds after it returns.
  double scale = 1.0;
  // Extended big-font sub-shapes draw their primitive stretched into a box.
  double fx = 1.0, fy = 1.0;
  bool penDown = true;
  // The polyline being drawn. It reaches the glyph when flush() is called, so a pen lift, a jump
  // and the end of the glyph all have to flush.
  std::vector<OdGePoint2d> line;
  OdGePoint2d stack[OdShxFont::kPositionStackDepth];
  // The stack is shared by a shape and its sub-shapes, like the pen.
  int stackSize = 0;
  // Commands and points are counted over the whole glyph, not per sub-shape, so nested calls
  // cannot multiply the limits.
  std::size_t commands = 0;
  std::size_t points = 0;
  // Set when a limit is reached. The loops test it, so all nested runs unwind and the strokes made
  // so far are kept.
  bool stopped = false;

  void damage() { out.damaged = true; }

  // A lone point is no stroke and is dropped. The clear() is needed in both cases, since a
  // moved-from vector has no specified contents.
  void flush() {
    if (line.size() >= 2) out.polylines.push_back(std::move(line));
    line.clear();
  }

  void addPoint(double px, double py) {
    // Counted before the point is stored, so a glyph holds at most kMaxPointsPerGlyph points.
    if (++points > OdShxFont::kMaxPointsPerGlyph) {
      damage();
      stopped = true;
      return;
    }
    line.emplace_back(px, py);
  }

  // Ends the current polyline first; otherwise the next stroke would be joined to the old one
  // across the gap.
  void jumpTo(double nx, double ny) {
    flush();
    x = nx;
    y = ny;
  }

  void lineTo(double nx, double ny) {
    if (penDown) {
      // The start point is added only when something is drawn from it, so a run of pen-up moves
      // leaves no points behind.
      if (line.empty()) addPoint(x, y);
      addPoint(nx, ny);
      x = nx;
      y = ny;
    } else {
      jumpTo(nx, ny);
    }
  }

  // A move in shape units, scaled by the current size factor.
  void move(double dx, double dy) { lineTo(x + dx * scale * fx, y + dy * scale * fy); }

  // An arc in shape units about the centre that puts the pen at startAngle.
  void arc(double radius, double startAngle, double sweep) {
    double r = radius * scale;
    // The centre is found backwards from the pen. With the pen at (10, 0), radius 10 and start
    // angle 0 it is (0, 0), and a sweep of a quarter turn ends at (0, 10).
    double cx = x - r * std::cos(startAngle) * fx;
    double cy = y - r * std::sin(startAngle) * fy;
    double endAngle = startAngle + sweep;
    double ex = cx + r * std::cos(endAngle) * fx;
    double ey = cy + r * std::sin(endAngle) * fy;
    if (!penDown) {
      jumpTo(ex, ey);
      return;
    }
    // A quarter turn gives 16 segments. The 1e-9 keeps a rounding error just above 16 from making
    // it 17, and short arcs still get two segments.
    int n = std::max(2, int(std::ceil(std::fabs(sweep) / kArcStep - 1e-9)));
    if (line.empty()) addPoint(x, y);
    for (int k = 1; k < n && !stopped; ++k) {
      double a = startAngle + sweep * k / n;
      addPoint(cx + r * std::cos(a) * fx, cy + r * std::sin(a) * fy);
    }
    // The end point is the same value the pen takes, so the next stroke starts exactly where this
    // polyline stops.
    addPoint(ex, ey);
    x = ex;
    y = ey;
  }

  // A displacement with a bulge of -1..1 (127ths in the file): positive turns counter-clockwise.
  void bulgeTo(int dx, int dy, int bulge127) {
    if (bulge127 == 0 || (dx == 0 && dy == 0)) {
      move(dx, dy);
      return;
    }
    // The byte can be -128, which would give slightly less than -1; clamped, it is a half circle
    // like -127.
    double b = std::clamp(bulge127 / 127.0, -1.0, 1.0);
    double chordX = dx * scale, chordY = dy * scale;
    double half = std::hypot(chordX, chordY) / 2.0;
    if (!(half > 0.0)) {
      move(dx, dy);
      return;
    }
    // Signed distance from the middle of the chord to the centre, along the chord's left normal.
    // For half = 1 and b = 0.5 it is 0.75, which makes the radius 1.25 and the height of the arc
    // 0.5. For b = 1 it is 0: the centre lies on the chord.
    double d = half * (1.0 - b * b) / (2.0 * b);
    // Work in unstretched shape units about the start, then stretch each point.
    double mx = chordX / 2.0, my = chordY / 2.0;
    double nx = -chordY / (2.0 * half), ny = chordX / (2.0 * half);
    double cx = mx + nx * d, cy = my + ny * d;
    // The start of the arc is the origin here, so the distance to the centre is the radius and the
    // reversed centre vector gives the start angle.
    double r = std::hypot(cx, cy);
    double a0 = std::atan2(-cy, -cx);
    // A bulge is the tangent of a quarter of the arc's angle, so 127 gives half a turn, and its
    // sign sets the sense.
    double sweep = 4.0 * std::atan(b);
    double ox = x, oy = y;
    // The end comes from the displacement, not from the angle, so rounding in the trigonometry
    // does not shift the rest of the glyph.
    double ex = ox + chordX * fx, ey = oy + chordY * fy;
    if (!penDown) {
      jumpTo(ex, ey);
      return;
    }
    int n = std::max(2, int(std::ceil(std::fabs(sweep) / kArcStep - 1e-9)));
    if (line.empty()) addPoint(x, y);
    for (int k = 1; k < n && !stopped; ++k) {
      double a = a0 + sweep * k / n;
      addPoint(ox + (cx + r * std::cos(a)) * fx, oy + (cy + r * std::sin(a)) * fy);
    }
    addPoint(ex, ey);
    x = ex;
    y = ey;
  }

  void octantArc(std::uint8_t radius, std::uint8_t arcByte) {
    if (radius == 0) return;
    // Bits 4-6 are the start octant, bits 0-2 the number of octants with 0 meaning all eight, and
    // bit 7 means clockwise. 0x12 starts at 45 degrees and turns 90 counter-clockwise; 0x90 starts
    // there and makes a full clockwise turn.
    int start = (arcByte >> 4) & 7;
    int count = arcByte & 7;
    if (count == 0) count = 8;
    double sweep = count * kOctant * ((arcByte & 0x80) ? -1.0 : 1.0);
    arc(radius, start * kOctant, sweep);
  }

  // Offsets are 256ths of an octant: the start from the start octant's boundary, the end from
  // the boundary of the last octant the arc reaches.
  void fractionalArc(std::uint8_t startOffset, std::uint8_t endOffset, int radius, std::uint8_t arcByte) {
    if (radius == 0) return;
    bool clockwise = (arcByte & 0x80) != 0;
    int start = (arcByte >> 4) & 7;
    int count = arcByte & 7;
    if (count == 0) count = 8;
    // The octant in which the arc ends. With arcByte 0x12 and offsets 128 and 64, start is 1 and
    // last is 2, so the arc runs from 67.5 to 101.25 degrees. Clockwise, last may be negative; the
    // sweep is reduced to one turn below.
    int last = clockwise ? start - (count - 1) : start + (count - 1);
    double a0 = start * kOctant + startOffset * kOctant / 256.0;
    double a1 = last * kOctant + endOffset * kOctant / 256.0;
    double sweep = clockwise ? -(a0 - a1) : (a1 - a0);
    // Bring the sweep into (0, 2pi] in the arc's own sense.
    double turn = 2.0 * kPi;
    // fmod keeps the sign of its argument, so a sweep that comes out zero or negative gets one
    // turn added. Equal start and end angles therefore draw a full circle.
    if (clockwise) {
      double s = -sweep;
      s = std::fmod(s, turn);
      if (s <= 1e-12) s += turn;
      sweep = -s;
    } else {
      sweep = std::fmod(sweep, turn);
      if (sweep <= 1e-12) sweep += turn;
    }
    arc(radius, a0, sweep);
  }

  // The number of bytes of the command at i, so that a command flagged vertical-only can be
  // passed over in horizontal text.
  std::size_t commandLength(std::span<const std::uint8_t> b, std::size_t i) const {
    // The lengths must agree with what run() consumes for the same command, or the bytes after a
    // skipped command would be read out of step. The result is cut to the bytes that exist.
    std::size_t n = b.size();
    if (i >= n) return 0;
    std::uint8_t c = b[i];
    std::size_t len = 1;
    if (c >> 4) return 1;
    switch (c) {
      case 3: case 4: len = 2; break;
      case 7:
        // The length includes the command byte: a two-byte number makes 3, a one-byte number 2,
        // and the extended big-font form 8.
        if (font.m_type == OdFontType::kUnicodeFont) len = font.m_encoding == 0 ? 3 : 2;
        else if (font.m_type == OdFontType::kBigFont) len = (i + 1 < n && b[i + 1] == 0) ? 8 : 3;
        else len = 2;
        break;
      case 8: len = 3; break;
      case 9: {
        // Lists run up to and including their 0,0 pair. For 9,1,2,0,0 the scan stops at the second
        // pair and the length is 5.
        std::size_t j = i + 1;
        while (j + 1 < n && !(b[j] == 0 && b[j + 1] == 0)) j += 2;
        return std::min(n, j + 2) - i;
      }
      case 0xA: len = 3; break;
      case 0xB: len = 6; break;
      case 0xC: len = 4; break;
      case 0xD: {
        // Entries are triples here, but the closing 0,0 pair has no bulge byte after it, hence the
        // step of 3 and the final 2.
        std::size_t j = i + 1;
        while (j + 1 < n && !(b[j] == 0 && b[j + 1] == 0)) j += 3;
        return std::min(n, j + 2) - i;
      }
      default: break;
    }
    return std::min(n, i + len) - i;
  }

  // Draws another shape with the current pen, scale and stack. Too deep a call, which is also how
  // a shape that calls itself ends, or an unknown number marks the glyph damaged and the caller
  // goes on with its next command.
  void subshape(std::uint32_t number, int depth) {
    if (depth + 1 > OdShxFont::kMaxSubshapeDepth) {
      damage();
      return;
    }
    auto it = font.m_shapes.find(number);
    if (it == font.m_shapes.end()) {
      damage();
      return;
    }
    // The bytes that are present are still drawn.
    if (it->second.truncated) damage();
    run(font.shapeBytes(it->second), depth + 1);
  }

  void run(std::span<const std::uint8_t> b, int depth) {
    std::size_t i = 0;
    const std::size_t n = b.size();
    // Checks that count operand bytes remain at i. On failure run() returns, which ends this shape
    // while a calling shape carries on.
    auto need = [&](std::size_t count) {
      if (i + count > n) {
        damage();
        return false;
      }
      return true;
    };
    while (!stopped && i < n) {
      if (++commands > OdShxFont::kMaxCommandsPerGlyph) {
        damage();
        stopped = true;
        return;
      }
      std::uint8_t c = b[i++];
      if (c >> 4) {
        // High nibble length, low nibble direction: 0x32 moves by (3, 3) and 0x31 by (3, 1.5).
        int len = c >> 4, dir = c & 15;
        move(kDirX[dir] * len, kDirY[dir] * len);
        continue;
      }
      switch (c) {
        // Ends this shape alone; after a sub-shape the caller continues behind its command 7.
        case 0: return;
        case 1: penDown = true; break;
        case 2: penDown = false; flush(); break;
        case 3:
          if (!need(1)) return;
          // Below 1e-12 a vector would vanish and arcs lose their centre.
          if (b[i] != 0 && scale / b[i] > 1e-12) scale /= b[i];
          ++i;
          break;
        case 4:
          if (!need(1)) return;
          // Past 1e12 the numbers stop meaning anything; a factor of 0 would lose the pen.
          if (b[i] != 0 && scale * b[i] < 1e12) scale *= b[i];
          ++i;
          break;
        case 5:
          // Only the position is saved, not the pen state or the scale.
          if (stackSize < OdShxFont::kPositionStackDepth) stack[stackSize++] = OdGePoint2d(x, y);
          else damage();
          break;
        case 6:
          if (stackSize > 0) {
            OdGePoint2d p = stack[--stackSize];
            // Going back is a jump even with the pen down, so no line is drawn to the restored
            // point.
            jumpTo(p.x, p.y);
          } else {
            damage();
          }
          break;
        case 7: {
          if (font.m_type == OdFontType::kUnicodeFont && font.m_encoding == 0) {
            if (!need(2)) return;
            // Shape numbers inside shape code have the high byte first, unlike the little-endian
            // index tables.
            std::uint32_t number = (std::uint32_t(b[i]) << 8) | b[i + 1];
            i += 2;
            subshape(number, depth);
          } else if (font.m_type == OdFontType::kBigFont) {
            if (!need(1)) return;
            // A zero where the high byte of the number would be marks the extended form with base
            // point and box.
            if (b[i] == 0) {
              if (!need(7)) return;
              std::uint32_t number = (std::uint32_t(b[i + 1]) << 8) | b[i + 2];
              int bx = s8(b[i + 3]), by = s8(b[i + 4]);
              int w = b[i + 5], h = b[i + 6];
              i += 7;
              extendedSubshape(number, bx, by, w, h, depth);
            } else {
              if (!need(2)) return;
              std::uint32_t number = (std::uint32_t(b[i]) << 8) | b[i + 1];
              i += 2;
              subshape(number, depth);
            }
          } else {
            if (!need(1)) return;
            subshape(b[i++], depth);
          }
          break;
        }
        case 8:
          if (!need(2)) return;
          move(s8(b[i]), s8(b[i + 1]));
          i += 2;
          break;
        case 9:
          for (;;) {
            if (!need(2)) return;
            int dx = s8(b[i]), dy = s8(b[i + 1]);
            i += 2;
            // The 0,0 pair closes the list, so it is not drawn as a move.
            if (dx == 0 && dy == 0) break;
            move(dx, dy);
            if (stopped) return;
          }
          break;
        case 0xA:
          if (!need(2)) return;
          octantArc(b[i], b[i + 1]);
          i += 2;
          break;
        case 0xB:
          if (!need(5)) return;
          // The radius takes two bytes, high byte first: 1 and 4 give 260.
          fractionalArc(b[i], b[i + 1], b[i + 2] * 256 + b[i + 3], b[i + 4]);
          i += 5;
          break;
        case 0xC:
          if (!need(3)) return;
          bulgeTo(s8(b[i]), s8(b[i + 1]), s8(b[i + 2]));
          i += 3;
          break;
        case 0xD:
          for (;;) {
            if (!need(2)) return;
            int dx = s8(b[i]), dy = s8(b[i + 1]);
            i += 2;
            if (dx == 0 && dy == 0) break;
            // The bulge byte is asked for after the end test, because the closing pair may be the
            // last bytes of the shape.
            if (!need(1)) return;
            bulgeTo(dx, dy, s8(b[i++]));
            if (stopped) return;
          }
          break;
        case 0xE:
          // The next command belongs to vertical text only.
          if (!vertical) i += commandLength(b, i);
          break;
        default:
          // 0x0F is not a defined code: nothing to draw, nothing to skip.
          break;
      }
    }
  }

  // "7,0,number,x,y,width,height": a primitive drawn from a base point in the character cell,
  // stretched to width x height of the font's character height. The pen goes back to where it
  // was, so that the primitives of one character all measure from the same point.
  void extendedSubshape(std::uint32_t number, int bx, int by, int w, int h, int depth) {
    // With a character height of 16, a width of 8 halves the primitive along x. A zero height in
    // the font info falls back to 1 to avoid dividing by zero.
    double cell = font.m_metrics.above > 0 ? font.m_metrics.above : 1.0;
    double ox = x, oy = y;
    bool pen = penDown;
    double sfx = fx, sfy = fy;
    jumpTo(x + bx * scale * fx, y + by * scale * fy);
    // The stretch multiplies the one already in force, so nested extended sub-shapes combine.
    fx = sfx * (w > 0 ? w / cell : 1.0);
    fy = sfy * (h > 0 ? h / cell : 1.0);
    subshape(number, depth);
    // Must come before the pen is put back, or the next stroke would continue this primitive's
    // last polyline.
    flush();
    fx = sfx;
    fy = sfy;
    penDown = pen;
    x = ox;
    y = oy;
  }
};

bool OdShxFont::looksLikeShx(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kMagic = "AutoCAD-86 ";
  return bytes.size() >= kMagic.size() && std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0;
}

std::shared_ptr<OdShxFont> OdShxFont::parse(std::span<const std::uint8_t> bytes) {
  if (!looksLikeShx(bytes)) throw shxError(eUnsupportedFileFormat, "not an SHX font (no \"AutoCAD-86\" header)");
  if (bytes.size() > kMaxFileSize) throw shxError(eInvalidInput, "SHX font larger than 64 MB");
  // The header line ends in CR LF and a Ctrl-Z.
  std::size_t limit = std::min<std::size_t>(bytes.size(), 64);
  // The mark is looked for in the first 64 bytes at most. The text before it names the kind of
  // font, and the tables start right after it.
  std::size_t eof = 0;
  while (eof < limit && bytes[eof] != 0x1A) ++eof;
  if (eof == limit) throw shxError(eInvalidInput, "SHX header has no end mark");
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), eof);

  auto font = std::make_shared<OdShxFont>();
  // The font keeps its own copy because the shapes refer to it by offset; the caller's buffer is
  // not needed after parse().
  font->m_bytes.assign(bytes.begin(), bytes.end());
  std::size_t pos = eof + 1;
  if (head.find("unifont") != std::string_view::npos) {
    // The type is set before the tables are read, since addShape() and readFontInfo() depend on
    // it.
    font->m_type = OdFontType::kUnicodeFont;
    font->parseUnifont(pos);
  } else if (head.find("bigfont") != std::string_view::npos) {
    font->m_type = OdFontType::kBigFont;
    font->parseBigFont(pos);
  } else if (head.find("shapes") != std::string_view::npos) {
    font->m_type = OdFontType::kShapeFont;
    font->parseShapes(pos);
  } else {
    throw shxError(eUnsupportedFileFormat, "unknown kind of SHX file");
  }
  // A text font without any glyph is accepted; a file with neither font info nor shapes is not.
  if (font->m_shapes.empty() && !font->m_isTextFont)
    throw shxError(eInvalidInput, "SHX font holds no shapes (truncated?)");
  return font;
}

std::shared_ptr<OdShxFont> OdShxFont::load(const OdString& path) {
  std::vector<std::uint8_t> data = readFontFile(path, kMaxFileSize);
  try {
    auto font = parse(data);
    font->setFilePath(path);
    return font;
  } catch (const OdError& e) {
    // Keeps the error code and adds the path. Errors from reading the file lie outside the try and
    // pass through unchanged.
    throw OdError(e.code(), e.description() + OdString(L": ") + path);
  }
}

void OdShxFont::addShape(std::uint32_t number, std::size_t begin, std::size_t declared) {
  const std::size_t size = m_bytes.size();
  ShapeData s;
  // Cuts the entry to the file: begin 1000 and declared 50 in a file of 1020 bytes leave 20 and
  // set truncated.
  std::size_t available = begin < size ? std::min(declared, size - begin) : 0;
  s.truncated = available < declared;
  // An offset past the end is pulled back to it, so the spans and names built from the entry stay
  // inside m_bytes.
  begin = std::min(begin, size);
  if (s.truncated) m_damaged = true;
  std::size_t end = begin + available;
  // The name runs to the first zero byte and the shape code follows it. Without a zero the whole
  // entry counts as name and the code is empty.
  std::size_t nul = begin;
  while (nul < end && m_bytes[nul] != 0) ++nul;
  s.nameOffset = begin;
  s.nameLength = nul - begin;
  s.offset = nul < end ? nul + 1 : end;
  s.length = end - s.offset;
  if (number == 0) {
    readFontInfo(s, m_type == OdFontType::kUnicodeFont);
    return;
  }
  // emplace leaves an existing entry alone, so the first of two shapes with the same number wins.
  m_shapes.emplace(number, s);
}

void OdShxFont::parseShapes(std::size_t pos) {
  const std::size_t size = m_bytes.size();
  if (pos + 6 > size) throw shxError(eInvalidInput, "SHX shape index cut off");
  std::uint16_t count = le16(m_bytes, pos + 4);
  pos += 6;
  // The number of 4-byte index entries the file has room for; a larger count is cut to it and
  // marks the font damaged.
  std::size_t fit = (size - pos) / 4;
  if (count > fit) m_damaged = true;
  std::size_t entries = std::min<std::size_t>(count, fit);
  // The shape data follows the index in the same order, so each start is the sum of the lengths
  // before it.
  std::size_t data = pos + entries * 4;
  for (std::size_t k = 0; k < entries; ++k) {
    std::uint16_t number = le16(m_bytes, pos + 4 * k);
    std::uint16_t length = le16(m_bytes, pos + 4 * k + 2);
    addShape(number, data, length);
    data += length;
  }
}

void OdShxFont::parseBigFont(std::size_t pos) {
  const std::size_t size = m_bytes.size();
  if (pos + 6 > size) throw shxError(eInvalidInput, "SHX big-font index cut off");
  std::uint16_t count = le16(m_bytes, pos + 2);
  std::uint16_t ranges = le16(m_bytes, pos + 4);
  pos += 6;
  // This throws rather than marking damage because the index starts behind the ranges and could
  // not be found.
  if (pos + std::size_t(ranges) * 4 > size) throw shxError(eInvalidInput, "SHX big-font escape ranges cut off");
  for (std::uint16_t k = 0; k < ranges; ++k) {
    std::uint16_t first = le16(m_bytes, pos), last = le16(m_bytes, pos + 2);
    pos += 4;
    // Lead bytes are single bytes, so a range that does not fit a byte or runs backwards is left
    // out.
    if (first <= 0xFF && last <= 0xFF && first <= last) m_leadRanges.emplace_back(std::uint8_t(first), std::uint8_t(last));
  }
  std::size_t fit = (size - pos) / 8;
  if (count > fit) m_damaged = true;
  std::size_t entries = std::min<std::size_t>(count, fit);
  for (std::size_t k = 0; k < entries; ++k) {
    std::size_t e = pos + 8 * k;
    std::uint16_t number = le16(m_bytes, e);
    std::uint16_t length = le16(m_bytes, e + 2);
    // Offsets count from the start of the file, so the data may lie in any order.
    std::uint32_t offset = le32(m_bytes, e + 4);
    if (number == 0 && length == 0 && offset == 0) continue;  // unused slots of the index
    addShape(number, offset, length);
  }
}

void OdShxFont::parseUnifont(std::size_t pos) {
  const std::size_t size = m_bytes.size();
  if (pos + 6 > size) throw shxError(eInvalidInput, "SHX unifont header cut off");
  std::uint32_t count = le32(m_bytes, pos);
  std::uint16_t infoLength = le16(m_bytes, pos + 4);
  pos += 6;
  // The font info comes first and has no number of its own; passing 0 sends it to readFontInfo().
  addShape(0, pos, infoLength);
  pos += infoLength;
  // The count includes the font info, hence the start at 1. There is no index: each record's
  // header must be read to find the next one.
  for (std::uint32_t k = 1; k < count; ++k) {
    if (pos + 4 > size) {
      m_damaged = true;
      break;
    }
    std::uint16_t number = le16(m_bytes, pos);
    std::uint16_t length = le16(m_bytes, pos + 2);
    pos += 4;
    addShape(number, pos, length);
    pos += length;
  }
}

void OdShxFont::readFontInfo(const ShapeData& info, bool unifont) {
  m_isTextFont = true;
  m_fontName.assign(reinterpret_cast<const char*>(m_bytes.data() + info.nameOffset), info.nameLength);
  std::span<const std::uint8_t> b = shapeBytes(info);
  // Missing bytes read as 0, so short font info gives zero values instead of a read past the end.
  auto at = [&](std::size_t k) { return k < b.size() ? int(b[k]) : 0; };
  if (b.size() < 3) m_damaged = true;
  // Five bytes or more tell the extended layout from the plain one, in which the second byte is
  // the depth below the baseline.
  if (m_type == OdFontType::kBigFont && b.size() >= 5) {
    // Extended big font: character height, 0, modes, character width, 0.
    m_metrics.above = at(0);
    m_metrics.below = 0;
    m_modes = at(2);
    m_characterWidth = at(3);
  } else {
    m_metrics.above = at(0);
    m_metrics.below = at(1);
    m_modes = at(2);
    if (unifont) m_encoding = at(3);
  }
  // Stays positive even when the stored height is 0.
  m_metrics.unitsPerTextHeight = m_metrics.above > 0 ? m_metrics.above : 1.0;
}

bool OdShxFont::isLeadByte(std::uint8_t byte) const {
  for (auto [first, last] : m_leadRanges)
    if (byte >= first && byte <= last) return true;
  return false;
}

// In ascending order, as the map is sorted by number.
std::vector<std::uint32_t> OdShxFont::shapeNumbers() const {
  std::vector<std::uint32_t> numbers;
  numbers.reserve(m_shapes.size());
  for (const auto& [number, data] : m_shapes) numbers.push_back(number);
  return numbers;
}

std::string OdShxFont::shapeName(std::uint32_t number) const {
  auto it = m_shapes.find(number);
  if (it == m_shapes.end()) return {};
  return std::string(reinterpret_cast<const char*>(m_bytes.data() + it->second.nameOffset), it->second.nameLength);
}

// ASCII case does not matter under the default C locale. The lowest number wins when names repeat,
// and 0 is free to mean none because addShape() does not store shape 0.
std::uint32_t OdShxFont::shapeByName(std::string_view name) const {
  for (const auto& [number, s] : m_shapes) {
    std::string_view stored(reinterpret_cast<const char*>(m_bytes.data() + s.nameOffset), s.nameLength);
    if (stored.size() == name.size() &&
        std::equal(stored.begin(), stored.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return number;
  }
  return 0;
}

const OdFontGlyph* OdShxFont::shape(std::uint32_t number, bool vertical) const {
  auto it = m_shapes.find(number);
  if (it == m_shapes.end()) return nullptr;
  // A font without a vertical mode treats both requests alike, so they share one cache entry.
  vertical = vertical && supportsVertical();
  // The lowest bit holds the direction: shape 65 has key 130 horizontally and 131 vertically.
  std::uint64_t key = (std::uint64_t(number) << 1) | (vertical ? 1u : 0u);
  // Held while decoding too, so two threads asking for the same shape do not decode it twice.
  std::lock_guard<std::mutex> lock(m_cacheMutex);
  auto cached = m_glyphs.find(key);
  if (cached != m_glyphs.end()) return cached->second.get();
  auto g = std::make_unique<OdFontGlyph>();
  ShxDecoder decoder(*this, vertical, *g);
  if (it->second.truncated) g->damaged = true;
  decoder.run(shapeBytes(it->second), 0);
  // The last polyline is still open when the shape code ends.
  decoder.flush();
  g->advance = OdGeVector2d(decoder.x, decoder.y);
  // Taken before the move. The glyph lives on the heap, so the pointer stays good when the map
  // grows, for as long as the font exists.
  const OdFontGlyph* result = g.get();
  m_glyphs.emplace(key, std::move(g));
  return result;
}

const OdFontGlyph* OdShxFont::glyph(char32_t ch, bool vertical) const {
  if (m_type == OdFontType::kUnicodeFont) {
    // With any encoding but 0, the shape numbers are not taken as code points, so only single-byte
    // values are looked up.
    if (m_encoding != 0 && ch > 0xFF) return nullptr;
    if (const OdFontGlyph* g = ch <= 0xFFFF ? shape(std::uint32_t(ch), vertical) : nullptr) return g;
    return nullptr;
  }
  // Byte-coded fonts: the symbols that have no place in a code page have numbers of their own,
  // 256-258 in newer fonts and 127-129 in older ones.
  auto special = [&](std::uint32_t modern, std::uint32_t byteCode, std::uint32_t legacy) -> const OdFontGlyph* {
    // For the degree sign this tries 256, then the code-page byte 0xB0, then 127. The diameter
    // sign has no such byte and passes 0 to skip that step.
    if (const OdFontGlyph* g = shape(modern, vertical)) return g;
    if (byteCode && hasShape(byteCode)) return shape(byteCode, vertical);
    return shape(legacy, vertical);
  };
  switch (ch) {
    case 0x00B0: return special(256, 0xB0, 127);
    case 0x00B1: return special(257, 0xB1, 128);
    case 0x2205: return special(258, 0, 129);
    default: break;
  }
  // Two-byte big-font codes are not reached from here; they are asked for through shape().
  if (ch == 0 || ch > 0xFF) return nullptr;
  return shape(std::uint32_t(ch), vertical);
}
