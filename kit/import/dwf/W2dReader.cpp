/*
 * Decodes a W2D stream and passes what it draws to a DwfDrawing as it goes. read() calls step()
 * until the data or the stream ends; step() looks at one byte and leads to a binary opcode, a
 * single-letter ASCII opcode, a parenthesised list (parseList, then applyAscii) or a braced block
 * (extendedBinary). They share the cursor m_pos, the current point m_x, m_y that relative
 * coordinates build on, and state such as fill, font, layers and colour map. Coordinates stay
 * logical until toDrawing converts them just before drawing. The raw integer readers check no
 * bounds, so need() has to come first.
 */
#include "W2dReader.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "OdString.h"

namespace {

// Bounds the recursion of parseList, and with it that of applyAscii, which walks the lists parsed
// there.
constexpr int kMaxDepth = 32;
// Angles of the binary ellipse and of fonts: a full turn is 65536.
constexpr double kTurnUnits = 65536.0;
// The most points one opcode may bring. A binary count ends at 65535 + 256 = 65791, so the limit
// matters for the sum over a contour set and for counts written in ASCII.
constexpr std::size_t kMaxPoints = 1u << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The whole text must be one finite number: "1.5" and "+1.5" pass, "" and "1.5x" do not.
// from_chars takes no leading plus, so it is removed first. On false v may still have been set, as
// to 1.5 by "1.5x".
bool parseDouble(std::string_view text, double& v)
{
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
}

// "x,y" of an ASCII argument.
bool parsePair(std::string_view text, double& x, double& y)
{
  // Splits at the first comma, so "1,2,3" fails: its second half "2,3" is not one number.
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && parseDouble(text.substr(0, comma), x) &&
         parseDouble(text.substr(comma + 1), y);
}

// Text of the file's own 8-bit strings: Latin-1.
std::string latin1ToUtf8(std::string_view text)
{
  std::wstring wide;
  // Without the cast to unsigned char a byte such as 0xE9 could be negative and widen to something
  // other than U+00E9.
  for (const char c : text)
    wide += wchar_t((unsigned char)c);
  return OdString(std::move(wide)).toUtf8();
}

bool isPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xFF\xD8\xFF", 3) == 0; }

}  // namespace

// The square root of the area factor, a mean length factor when the axes differ: a = 2 and d = 8
// with b = c = 0 give 4. The absolute value keeps mirrored transforms positive.
double DwfAffine::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

// The map is x' = a*x + c*y + e, y' = b*x + d*y + f. For a = d = 2, b = c = 0, e = 10, f = 4 the
// inverse has a = d = 0.5, e = -5, f = -2. out must be another object than this one, since its
// fields are written while a to f are still being read; it is valid only on true.
bool DwfAffine::invert(DwfAffine& out) const
{
  // The test below is written as a negation so that a NaN determinant is refused too.
  const double det = a * d - b * c;
  if (!(std::fabs(det) > 1e-300) || !std::isfinite(det))
    return false;
  out.a = d / det;
  out.b = -b / det;
  out.c = -c / det;
  out.d = a / det;
  out.e = -(out.a * e + out.c * f);
  out.f = -(out.b * e + out.d * f);
  return std::isfinite(out.e) && std::isfinite(out.f);
}

// One argument of an extended ASCII opcode: a word, a quoted string or a nested list.
struct W2dReader::Item {
  std::string text;  // the word or the string (UTF-8); a list's name is its first word
  bool list = false, quoted = false;
  std::vector<Item> items;
  const Item* find(std::string_view name) const
  {
    // Returns the first nested list whose first word is name, as (Height h) within a Font. The
    // pointer goes into items and lasts only as long as they stay unchanged.
    for (const Item& i : items)
      if (i.list && !i.items.empty() && i.items.front().text == name)
        return &i;
    return nullptr;
  }
  bool number(std::size_t index, double& v) const
  {
    // In a named list index 0 is the name and arguments start at 1. The rows of a Units matrix
    // have no name, so their numbers start at 0.
    return index < items.size() && !items[index].list && parseDouble(items[index].text, v);
  }
};

// A paperMmPerUnit of 0 means that the paper scale is unknown; stroke widths are then left to the
// layer.
W2dReader::W2dReader(DwfDrawing& drawing, double paperMmPerUnit)
    : m_drawing(drawing), m_paperMmPerUnit(paperMmPerUnit)
{
}

// Returns false at the first opcode that cannot be read; what was drawn before it stays. Data that
// runs out between two opcodes is a normal end, with or without EndOfDWF. The current point,
// transform, layers and colour map are not reset here, so they carry over between calls on one
// reader.
bool W2dReader::read(std::string_view data)
{
  m_data = data;
  m_pos = 0;
  m_stop.clear();
  m_ended = false;
  while (m_pos < m_data.size() && !m_ended) {
    // step() moves m_pos even when it fails, so the opcode's start is kept for the message.
    const std::size_t at = m_pos;
    if (!step()) {
      if (m_stop.empty())
        m_stop = "unreadable opcode 0x" + [](unsigned v) {
          char b[8];
          std::snprintf(b, sizeof b, "%02x", v);
          return std::string(b);
        }((unsigned char)m_data[at]);
      m_stop += " at offset " + std::to_string(at);
      return false;
    }
    ++m_opcodes;
  }
  return true;
}

std::int16_t W2dReader::i16() { return std::int16_t(u16()); }
// The caller must have checked that two bytes remain. The low byte comes first: 34 12 reads as
// 0x1234.
std::uint16_t W2dReader::u16()
{
  const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
  m_pos += 2;
  return std::uint16_t(p[0] | (p[1] << 8));
}
std::int32_t W2dReader::i32() { return std::int32_t(u32()); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
std::uint32_t W2dReader::u32()
{
  const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
  m_pos += 4;
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A point count: one byte, where 0 announces a 16-bit count above 255.
bool W2dReader::count(std::size_t& n)
{
  if (!need(1))
    return false;
  // The byte 05 means 5 points; 00 2C 01 means 300 + 256 = 556.
  n = (unsigned char)m_data[m_pos++];
  if (n == 0) {
    if (!need(2))
      return false;
    n = std::size_t(u16()) + 256;
  }
  return true;
}

// Moves the current point and returns it, so a step also builds on the last point of the opcode
// before. The sum has 64 bits because successive 32-bit steps can leave the 32-bit range.
OdGePoint2d W2dReader::relative(std::int64_t dx, std::int64_t dy)
{
  m_x += dx;
  m_y += dy;
  return OdGePoint2d(double(m_x), double(m_y));
}

// n points, each a step of 16 or 32 bits in x and y from the one before.
bool W2dReader::relativePoints(std::vector<OdGePoint2d>& points, std::size_t n, bool wide)
{
  const std::size_t size = wide ? 4 : 2;
  // One test covers the whole block, so the loop reads without further checks: 3 narrow points
  // need 3 * 2 * 2 = 12 bytes.
  if (n > kMaxPoints || !need(n * 2 * size))
    return false;
  for (std::size_t i = 0; i < n; ++i) {
    // x and y are read in statements of their own because the order in which function arguments
    // are evaluated is not fixed, and the stream has x first.
    const std::int64_t dx = wide ? std::int64_t(i32()) : std::int64_t(i16());
    const std::int64_t dy = wide ? std::int64_t(i32()) : std::int64_t(i16());
    points.push_back(relative(dx, dy));
  }
  return true;
}

// Takes logical points and converts them itself. Line opcodes pass false and stay lines even while
// fill is on, as does a polyline of fewer than three points.
void W2dReader::drawPoints(const std::vector<OdGePoint2d>& logical, bool polylineOpcode)
{
  std::vector<OdGePoint2d> points;
  points.reserve(logical.size());
  for (const OdGePoint2d& p : logical)
    points.push_back(toDrawing(p));
  // The polyline opcode draws a polygon while fill is on.
  if (polylineOpcode && m_fill && points.size() >= 3)
    m_drawing.addFill({points});
  else
    m_drawing.addPolyline(points, false);
}

// Angles in 65536ths of a turn; an end at or before the start goes round past a full turn.
void W2dReader::drawEllipse(const OdGePoint2d& center, double major, double minor, double start, double end,
                            double tilt)
{
  // Start 49152 and end 16384 become 3π/2 and π/2; the end is then raised to 5π/2, which leaves
  // half a turn. Equal angles give the full ellipse.
  start *= 2 * M_PI / kTurnUnits;
  end *= 2 * M_PI / kTurnUnits;
  tilt *= 2 * M_PI / kTurnUnits;
  if (end <= start)
    end += 2 * M_PI;
  const OdGePoint2d c = toDrawing(center);
  // The tip of the major axis goes through the transform like any point, so tip - c carries both
  // the direction and the length in the drawing.
  const OdGePoint2d tip = toDrawing(OdGePoint2d(center.x + major * std::cos(tilt), center.y + major * std::sin(tilt)));
  if (major > 0)
    m_drawing.addEllipse(c, tip - c, minor / major, start, end);
}

// The stream's own map comes first. An index beyond it falls back to the drawing's colour numbers:
// with a map of 4 entries, 5 is colour number 5, while 300 or a negative index gives black.
void W2dReader::setColorIndex(int index)
{
  if (index >= 0 && std::size_t(index) < m_colorMap.size()) {
    const std::uint32_t rgb = m_colorMap[std::size_t(index)];
    m_drawing.setRgb(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
  } else if (index <= 0 || index > 255) {
    // Without a colour map of the stream the indices are the drawing's colour numbers, 0 black.
    m_drawing.setRgb(0, 0, 0);
  } else {
    m_drawing.setColor(OdCmColor::fromIndex(std::int16_t(index)));
  }
}

// Handles one opcode or one blank and leaves m_pos behind it. False ends the whole read, because
// an unknown single-byte opcode has no length by which it could be skipped.
bool W2dReader::step()
{
  const char op = m_data[m_pos];
  if (isSpace(op)) {
    ++m_pos;
    return true;
  }
  if (op == '(')
    return extendedAscii();
  if (op == '{')
    return extendedBinary();
  // Lists and blocks above start with m_pos still on their bracket; from here on it stands on the
  // first operand.
  ++m_pos;
  std::vector<OdGePoint2d> points;
  std::size_t n = 0;
  switch ((unsigned char)op) {
  case 0x0C:  // line, 16-bit relative
  case 'l':   // line, 32-bit relative
    // Both ends are steps: from the current point (100,100), the steps (10,0) and (0,5) draw a
    // line from (110,100) to (110,105).
    if (!relativePoints(points, 2, op == 'l'))
      return false;
    drawPoints(points, false);
    return true;
  case 0x10:  // polyline or polygon, 16-bit relative
  case 'p':
    if (!count(n) || !relativePoints(points, n, op == 'p'))
      return false;
    drawPoints(points, true);
    return true;
  case 0x14:  // triangle strip
  case 't': {
    if (!count(n) || !relativePoints(points, n, op == 't'))
      return false;
    for (OdGePoint2d& p : points)
      p = toDrawing(p);
    m_drawing.addTriangleStrip(points);
    return true;
  }
  case 0x0B:  // contour set: filled loops
  case 'k': {
    std::size_t loops = 0;
    if (!count(loops) || loops > kMaxPoints)
      return false;
    std::vector<std::size_t> sizes(loops);
    std::size_t total = 0;
    // The sizes of all loops come before the first coordinate, so they are read and summed first.
    // Each loop then starts from the last point of the one before.
    for (std::size_t& s : sizes) {
      if (!count(s))
        return false;
      total += s;
    }
    if (total > kMaxPoints)
      return false;
    std::vector<std::vector<OdGePoint2d>> contours;
    for (const std::size_t s : sizes) {
      std::vector<OdGePoint2d> loop;
      if (!relativePoints(loop, s, op == 'k'))
        return false;
      for (OdGePoint2d& p : loop)
        p = toDrawing(p);
      contours.push_back(std::move(loop));
    }
    m_drawing.addFill(contours);
    return true;
  }
  case 0x12:  // circle, 16-bit relative
  case 'r': {
    const bool wide = op == 'r';
    // Three fields, the centre step in x and y and the radius, of 4 or 2 bytes each.
    if (!need(wide ? 12 : 6))
      return false;
    if (wide) {
      // Declarators in one declaration are evaluated from left to right, so dx is read before dy.
      const std::int32_t dx = i32(), dy = i32();
      points.push_back(relative(dx, dy));
    } else {
      const std::int16_t dx = i16(), dy = i16();
      points.push_back(relative(dx, dy));
    }
    const double radius = wide ? double(u32()) : double(u16());
    if (m_fill) {
      // addFill takes loops of points, so a filled circle becomes a ring of 72 points, one every 5
      // degrees (π/36), each converted separately.
      std::vector<OdGePoint2d> ring;
      for (int i = 0; i < 72; ++i)
        ring.push_back(toDrawing(OdGePoint2d(points[0].x + radius * std::cos(i * M_PI / 36),
                                             points[0].y + radius * std::sin(i * M_PI / 36))));
      m_drawing.addFill({ring});
    } else {
      m_drawing.addCircle(toDrawing(points[0]), toDrawing(radius));
    }
    return true;
  }
  case 'e': {  // ellipse or elliptical arc, 32-bit relative
    // 8 bytes for the centre step, 8 for the two axes and 6 for the three angles.
    if (!need(8 + 8 + 6))
      return false;
    const std::int32_t dx = i32(), dy = i32();
    const OdGePoint2d center = relative(dx, dy);
    const double major = u32(), minor = u32();
    const double start = u16(), end = u16(), tilt = u16();
    drawEllipse(center, major, minor, start, end, tilt);
    return true;
  }
  case 'c':  // colour by index
    if (!need(1))
      return false;
    setColorIndex((unsigned char)m_data[m_pos++]);
    return true;
  case 0x03: {  // colour, four bytes blue, green, red, alpha
    if (!need(4))
      return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_data.data() + m_pos);
    m_pos += 4;
    m_drawing.setRgb(p[2], p[1], p[0]);
    return true;
  }
  case 0x17:  // line weight, logical units
    if (!need(4))
      return false;
    {
      // With 0.0254 mm per unit a width of 20 gives 0.508 mm. A negative width or an unknown scale
      // passes -1, the layer's weight.
      const std::int32_t w = i32();
      m_drawing.setLineWeightMm(m_paperMmPerUnit > 0 && w >= 0 ? w * m_paperMmPerUnit : -1.0);
    }
    return true;
  case 'F':
    m_fill = true;
    return true;
  case 'f':
    m_fill = false;
    return true;
  case 'V':
    m_drawing.setVisible(true);
    return true;
  case 'v':
    m_drawing.setVisible(false);
    return true;
  default:
    return asciiOpcode(op);
  }
}

void W2dReader::skipSpace()
{
  while (m_pos < m_data.size() && isSpace(m_data[m_pos]))
    ++m_pos;
}

bool W2dReader::asciiNumber(double& v)
{
  skipSpace();
  // Takes the longest run of characters that can occur in a number and then parses it as a whole,
  // so "1-2" is refused rather than read as 1.
  const std::size_t start = m_pos;
  while (m_pos < m_data.size() && (std::isdigit((unsigned char)m_data[m_pos]) || m_data[m_pos] == '-' ||
                                   m_data[m_pos] == '+' || m_data[m_pos] == '.' || m_data[m_pos] == 'e' ||
                                   m_data[m_pos] == 'E'))
    ++m_pos;
  return m_pos > start && parseDouble(m_data.substr(start, m_pos - start), v);
}

bool W2dReader::asciiPoint(OdGePoint2d& logical)
{
  double x = 0, y = 0;
  if (!asciiNumber(x))
    return false;
  skipSpace();
  if (m_pos >= m_data.size() || m_data[m_pos] != ',')
    return false;
  ++m_pos;
  if (!asciiNumber(y))
    return false;
  // The point also becomes the current one, from which later relative steps go on. It is rounded
  // there, while logical keeps its fraction: 10.6 is stored as 11. The clamp to 9e18 keeps llround
  // within 64 bits.
  logical = OdGePoint2d(x, y);
  m_x = std::int64_t(std::llround(std::fmax(std::fmin(x, 9e18), -9e18)));
  m_y = std::int64_t(std::llround(std::fmax(std::fmin(y, 9e18), -9e18)));
  return true;
}

// The single-letter ASCII opcodes: absolute coordinates "x,y" separated by blanks.
bool W2dReader::asciiOpcode(char op)
{
  std::vector<OdGePoint2d> points;
  OdGePoint2d p;
  double v = 0;
  switch (op) {
  case 'L':
    for (int i = 0; i < 2; ++i) {
      if (!asciiPoint(p))
        return false;
      points.push_back(p);
    }
    drawPoints(points, false);
    return true;
  case 'P':
  case 'T': {
    // The limit is checked before the conversion to an integer, which drops a fraction: 3.7 reads
    // three points.
    if (!asciiNumber(v) || v < 0 || v > double(kMaxPoints))
      return false;
    for (std::size_t i = 0, n = std::size_t(v); i < n; ++i) {
      if (!asciiPoint(p))
        return false;
      points.push_back(p);
    }
    if (op == 'P') {
      drawPoints(points, true);
    } else {
      for (OdGePoint2d& q : points)
        q = toDrawing(q);
      m_drawing.addTriangleStrip(points);
    }
    return true;
  }
  case 'R':
    if (!asciiPoint(p) || !asciiNumber(v))
      return false;
    m_drawing.addCircle(toDrawing(p), toDrawing(v));
    return true;
  case 'E': {  // "E x,y major,minor start,end tilt", angles in 65536ths of a turn
    double tilt = 0;
    OdGePoint2d axes, angles;
    if (!asciiPoint(p) || !asciiPoint(axes) || !asciiPoint(angles) || !asciiNumber(tilt))
      return false;
    drawEllipse(p, axes.x, axes.y, angles.x, angles.y, tilt);
    return true;
  }
  case 'C': {  // "C index" or "C r,g,b,a"
    if (!asciiNumber(v))
      return false;
    skipSpace();
    // A comma after the first number tells "C 255,0,0,255" from "C 5". All four components must be
    // present; the fourth is read to get past it but not used.
    if (m_pos < m_data.size() && m_data[m_pos] == ',') {
      double rgba[4] = {v, 0, 0, 0};
      for (int i = 1; i < 4; ++i) {
        if (m_pos >= m_data.size() || m_data[m_pos] != ',')
          return false;
        ++m_pos;
        if (!asciiNumber(rgba[i]))
          return false;
        skipSpace();
      }
      auto byte = [](double x) { return std::uint8_t(std::fmin(255.0, std::fmax(0.0, x))); };
      m_drawing.setRgb(byte(rgba[0]), byte(rgba[1]), byte(rgba[2]));
    } else {
      // Clamped first, since converting a double outside the range of int is undefined. Negative
      // values end between -1 and 0, which setColorIndex handles.
      setColorIndex(int(std::fmin(std::fmax(v, -1.0), 1e6)));
    }
    return true;
  }
  case 'O':  // the origin of relative coordinates
    // asciiPoint itself sets the current point, so p needs no further use.
    return asciiPoint(p);
  default:
    return false;
  }
}

// A list "( ... )" from m_pos (at its '(') to its closing ')'.
bool W2dReader::parseList(Item& out, int depth)
{
  if (depth > kMaxDepth) {
    m_stop = "opcodes nested too deeply";
    return false;
  }
  out.list = true;
  ++m_pos;  // '('
  while (true) {
    skipSpace();
    if (m_pos >= m_data.size()) {
      m_stop = "unterminated opcode";
      return false;
    }
    const char c = m_data[m_pos];
    if (c == ')') {
      ++m_pos;
      return true;
    }
    Item item;
    if (c == '(') {
      if (!parseList(item, depth + 1))
        return false;
    } else if (c == '\'' || c == '"') {
      // The string runs to the next quote of the same kind, so the other kind may stand inside it.
      // There is no escape character.
      const std::size_t end = m_data.find(c, m_pos + 1);
      if (end == std::string_view::npos) {
        m_stop = "unterminated string";
        return false;
      }
      item.text = latin1ToUtf8(m_data.substr(m_pos + 1, end - m_pos - 1));
      item.quoted = true;
      m_pos = end + 1;
    } else if (c == '{') {
      // A Unicode string: its length in characters, then UTF-16 (little-endian), then '}'.
      ++m_pos;
      if (!need(4))
        return false;
      const std::uint32_t n = u32();
      // Comparing n with half the remaining bytes first keeps n * 2 + 1 from overflowing; the
      // extra byte is the closing brace.
      if (n > (m_data.size() - m_pos) / 2 || !need(std::size_t(n) * 2 + 1)) {
        m_stop = "string longer than the stream";
        return false;
      }
      std::wstring wide;
      for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t ch = u16();
        // A high surrogate takes the next unit as its partner: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. The test on i + 1 keeps the pair within the n units.
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < n) {
          const std::uint32_t low = u16();
          ++i;
          ch = 0x10000 + ((ch - 0xD800) << 10) + (low & 0x3FF);
        }
        // Surrogates left without a partner are dropped.
        if (ch < 0xD800 || (ch >= 0xE000 && ch <= 0x10FFFF))
          wide += wchar_t(ch);
      }
      item.text = OdString(std::move(wide)).toUtf8();
      if (m_data[m_pos] != '}') {
        m_stop = "string without its end";
        return false;
      }
      ++m_pos;
      item.quoted = true;
    } else {
      // A word also ends at a single quote, so 5'abc' gives the word 5 and then the string abc.
      const std::size_t start = m_pos;
      while (m_pos < m_data.size() && !isSpace(m_data[m_pos]) && m_data[m_pos] != '(' && m_data[m_pos] != ')' &&
             m_data[m_pos] != '\'')
        ++m_pos;
      item.text = latin1ToUtf8(m_data.substr(start, m_pos - start));
    }
    out.items.push_back(std::move(item));
  }
}

bool W2dReader::extendedAscii()
{
  Item list;
  if (!parseList(list, 0))
    return false;
  // parseList has already moved past the closing ')', so a name that applyAscii does not know is
  // skipped without an error.
  applyAscii(list);
  return true;
}

void W2dReader::applyAscii(const Item& list)
{
  // A list that is empty or begins with another list has no name to act on.
  if (list.items.empty() || list.items.front().list)
    return;
  const std::string& name = list.items.front().text;
  double v = 0;
  if (name == "EndOfDWF") {
    m_ended = true;
  } else if (name == "Units") {
    // "(Units 'name' ((m00 m01 m02 m03) (m10 ...) (m20 ...) (m30 ...)))": drawing units to
    // logical, row vectors; the translation is the last row.
    for (const Item& i : list.items) {
      // The name and other arguments are passed over; only a list of four rows is taken as the
      // matrix.
      if (!i.list || i.items.size() != 4)
        continue;
      double m[4][2];
      bool ok = true;
      for (int r = 0; r < 4 && ok; ++r)
        ok = i.items[r].list && i.items[r].number(0, m[r][0]) && i.items[r].number(1, m[r][1]);
      DwfAffine toLogical{m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}, inverse;
      // The inverse is kept because the reader goes from logical to drawing units: with a scale of
      // 100 and no translation, logical 250 becomes 2.5. An incomplete or singular matrix leaves
      // the earlier transform in force.
      if (ok && toLogical.invert(inverse))
        m_toDrawing = inverse;
    }
  } else if (name == "Viewport") {
    // The nested lists act as if they stood in the stream by themselves, so a Units list inside a
    // viewport sets the transform for what follows.
    for (const Item& i : list.items)
      if (i.list)
        applyAscii(i);
  } else if (name == "Layer") {
    // "(Layer number 'name')" declares a layer; "(Layer number)" returns to it.
    if (!list.number(1, v))
      return;
    const std::int64_t number = std::int64_t(std::fmax(std::fmin(v, 1e15), -1e15));
    if (list.items.size() >= 3 && !list.items[2].list) {
      // A layer without a name is known by its number.
      const std::string& given = list.items[2].text;
      m_layerNames[number] = given.empty() ? std::to_string(number) : given;
    }
    // A number that was never declared serves as its own name: "(Layer 3)" selects layer "3".
    auto it = m_layerNames.find(number);
    m_drawing.setLayer(it != m_layerNames.end() ? it->second : std::to_string(number));
  } else if (name == "ColorMap") {
    // "(ColorMap count r,g,b,a ...)"
    if (!list.number(1, v) || v < 0 || v > 65536)
      return;
    m_colorMap.clear();
    // The entries present decide the size of the map and the count only limits it, so a large
    // count with few entries allocates little.
    for (std::size_t i = 2; i < list.items.size() && m_colorMap.size() < std::size_t(v); ++i) {
      const std::string& t = list.items[i].text;
      double rgba[4] = {0, 0, 0, 0};
      std::size_t from = 0;
      for (int k = 0; k < 4; ++k) {
        const std::size_t comma = t.find(',', from);
        // The result is ignored on purpose: a component that does not parse or is missing stays 0,
        // so "255,128" is stored as 255,128,0, packed as 0xFF8000.
        parseDouble(std::string_view(t).substr(from, comma == std::string::npos ? std::string::npos : comma - from), rgba[k]);
        if (comma == std::string::npos)
          break;
        from = comma + 1;
      }
      auto byte = [](double x) { return std::uint32_t(std::fmin(255.0, std::fmax(0.0, x))); };
      m_colorMap.push_back((byte(rgba[0]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[2]));
    }
  } else if (name == "LineWeight") {
    if (list.number(1, v))
      m_drawing.setLineWeightMm(m_paperMmPerUnit > 0 && v >= 0 ? v * m_paperMmPerUnit : -1.0);
  } else if (name == "Color") {
    if (list.number(1, v))
      setColorIndex(int(std::fmin(std::fmax(v, -1.0), 1e6)));
  } else if (name == "Font") {
    // "(Font 'name' (Height h) (Rotation r) ...)"
    if (const Item* h = list.find("Height"); h && h->number(1, v) && v > 0)
      m_fontHeight = v;
    // 16384 gives a quarter turn, π/2. A Font list without a usable Height or Rotation keeps the
    // value set before.
    if (const Item* r = list.find("Rotation"); r && r->number(1, v))
      m_fontRotation = v * 2 * M_PI / kTurnUnits;
  } else if (name == "Text") {
    // "(Text x,y 'string' ...)"
    double x = 0, y = 0;
    if (list.items.size() < 3 || list.items[1].list || !parsePair(list.items[1].text, x, y) || list.items[2].list)
      return;
    m_x = std::int64_t(std::llround(std::fmax(std::fmin(x, 9e18), -9e18)));
    m_y = std::int64_t(std::llround(std::fmax(std::fmin(y, 9e18), -9e18)));
    const OdGePoint2d at = toDrawing(OdGePoint2d(x, y));
    // A second point one unit ahead along the baseline goes through the same transform, so the
    // angle between the two includes any rotation or mirroring of the page.
    const OdGePoint2d ahead = toDrawing(OdGePoint2d(x + std::cos(m_fontRotation), y + std::sin(m_fontRotation)));
    // A font height the stream does not give: a hundredth of the logical space's usual span.
    const double height = m_fontHeight > 0 ? m_fontHeight : 200.0;
    m_drawing.addText(at, toDrawing(height), std::atan2(ahead.y - at.y, ahead.x - at.x), list.items[2].text);
  } else if (name == "Origin") {
    double x = 0, y = 0;
    if (list.items.size() >= 2 && parsePair(list.items[1].text, x, y)) {
      m_x = std::int64_t(std::llround(std::fmax(std::fmin(x, 9e18), -9e18)));
      m_y = std::int64_t(std::llround(std::fmax(std::fmin(y, 9e18), -9e18)));
    }
  } else if (name == "Background") {
    // The page's colour is the output's business.
  }
  // Every other extended opcode (headers, views, plot information, line styles, ...) carries
  // nothing the drawing keeps.
}

// "{" size(4) opcode(2) data "}"; size counts from the opcode to the closing brace.
bool W2dReader::extendedBinary()
{
  const std::size_t start = m_pos;
  ++m_pos;
  if (!need(6)) {
    m_stop = "truncated binary opcode";
    return false;
  }
  const std::uint32_t size = u32();
  // Three bytes are the least: the opcode and the brace. For a block at offset 100 with size 23,
  // the opcode is at 105, the brace at 127 and the next opcode at 128. The need(6) above keeps the
  // subtraction from wrapping.
  if (size < 3 || size > m_data.size() - start - 5) {
    m_stop = "binary opcode longer than the stream";
    return false;
  }
  const std::size_t end = start + 5 + size;
  if (m_data[end - 1] != '}') {
    m_stop = "binary opcode without its end";
    return false;
  }
  const std::uint16_t opcode = u16();
  // Pictures: columns, rows (16 bits each), the lower-left and upper-right corners (32-bit
  // relative points), an identifier, the size of the data and the data.
  const bool image = (opcode >= 0x0002 && opcode <= 0x000D) || opcode == 0x0012;
  // The 1 taken off leaves out the closing brace; 4 bytes hold columns and rows, 16 the two
  // corners.
  if (image && end - 1 - m_pos >= 4 + 16) {
    const int columns = u16(), rows = u16();
    const std::int32_t x0 = i32(), y0 = i32();
    const OdGePoint2d low = relative(x0, y0);
    const std::int32_t x1 = i32(), y1 = i32();
    // The second corner is a step from the first, and both move the current point even if no
    // picture is drawn.
    const OdGePoint2d high = relative(x1, y1);
    if (end - 1 - m_pos >= 8) {
      m_pos += 4;  // identifier
      const std::uint32_t bytes = u32();
      // Cut off at the brace; the comparison of bytes with data.size() below then refuses a
      // picture whose stated size does not fit the block.
      const std::string_view data = m_data.substr(m_pos, std::min<std::size_t>(bytes, end - 1 - m_pos));
      // The leading bytes of the data decide the format, not the opcode. Data that is neither PNG
      // nor JPEG is left out.
      const char* kind = isPng(data) ? "png" : isJpeg(data) ? "jpg" : nullptr;
      if (kind && bytes == data.size() && columns > 0 && rows > 0) {
        const OdGePoint2d origin = toDrawing(low);
        // One pixel's step, found by converting a point one column further: 400 logical units over
        // 200 columns make a step of 2 units before the transform.
        const OdGePoint2d right = toDrawing(OdGePoint2d(low.x + (high.x - low.x) / columns, low.y));
        const OdGePoint2d up = toDrawing(OdGePoint2d(low.x, low.y + (high.y - low.y) / rows));
        m_drawing.addImage(origin, right - origin, up - origin, columns, rows, std::string(data), kind);
      }
    }
  }
  // Goes to the end of the block however much of it was read, which is also how blocks of other
  // opcodes are skipped.
  m_pos = end;
  return true;
}
