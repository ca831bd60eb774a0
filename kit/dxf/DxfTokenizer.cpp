/*
 * Splits DXF data, text or binary, into groups of a code and a typed value. The constructor picks
 * the format from the leading bytes. After that next() pulls groups through readRaw, which hands
 * out the one group read ahead, if there is one, before it reads more. The lookahead exists to
 * join a point's X with the Y and Z that directly follow it. Strings are views into the data,
 * which must outlive them. The end of the data between groups returns false, while a bad code or
 * number, or a group cut short, throws OdError.
 */
#include "DxfTokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "OdError.h"

namespace dxf {

namespace {

// The explicit length keeps the closing NUL, at which a plain C string would end.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool parseDouble(std::string_view s, double& out) {
  // Values are mostly bare numbers; trim only when needed.
  if (!s.empty() && (isSpace(s.front()) || isSpace(s.back()))) s = trim(s);
  // from_chars takes a minus sign but no plus, so "+2.5" would fail without this.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Values beyond double range are clamped as the format's writers never mean them.
    out = (s.front() == '-') ? -1e308 : 1e308;
    return true;
  }
  // The whole text must be used up: "1.5x" is refused, not read as 1.5.
  return ec == std::errc() && p == s.data() + s.size();
}

bool parseInt(std::string_view s, std::int64_t& out) {
  if (!s.empty() && (isSpace(s.front()) || isSpace(s.back()))) s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec == std::errc() && p == s.data() + s.size()) return true;
  // Some writers put "1.0" where an integer belongs.
  double d = 0;
  // The bounds lie just inside the 64-bit range, so the cast below is defined, and a NaN fails
  // both comparisons. The fraction is dropped: "12.7" gives 12.
  if (parseDouble(s, d) && d > -9.2e18 && d < 9.2e18) {
    out = std::int64_t(d);
    return true;
  }
  return false;
}

// An empty handle is 0. Sixteen digits fill 64 bits, so a handle with the top bit set comes out
// negative: "FFFFFFFFFFFFFFFF" is stored as -1.
bool parseHex(std::string_view s, std::int64_t& out) {
  s = trim(s);
  if (s.empty()) { out = 0; return true; }
  if (s.size() > 16) return false;
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = std::int64_t(v);
  return true;
}

}  // namespace

OdDxfValueKind valueKind(int code) {
  // The model's rule, looked up once per code.
  static const auto table = [] {
    std::array<OdDxfValueKind, 1072> t{};
    for (int c = 0; c < 1072; ++c) t[std::size_t(c)] = odDxfValueKind(c);
    return t;
  }();
  // Codes outside the table, such as the negative ones that text files may hold, ask the model
  // directly.
  return code >= 0 && code < 1072 ? table[std::size_t(code)] : odDxfValueKind(code);
}

Tokenizer::Tokenizer(std::string_view data) : m_data(data) {
  if (data.size() >= kBinarySentinel.size() && data.substr(0, kBinarySentinel.size()) == kBinarySentinel) {
    m_binary = true;
    m_pos = kBinarySentinel.size();
    // Releases before R14 write one-byte group codes: "SECTION" then follows a single 0.
    m_binaryByteCodes = !(data.size() > m_pos + 1 && data[m_pos] == 0 && data[m_pos + 1] == 0);
  } else if (data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
             static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF) {
    m_pos = 3;  // a UTF-8 byte-order mark
  }
}

// `pos` must be the start of a group, since nothing here searches for one. The group read ahead is
// dropped because it belongs to the old position. With linesBefore 0, lines count from `pos`, and
// the caller adds what lies before. The format found by the constructor stays.
void Tokenizer::restart(std::size_t pos, std::uint32_t linesBefore) {
  m_pos = std::min(pos, m_data.size());
  m_line = linesBefore;
  m_hasPending = false;
}

std::string Tokenizer::where(const Group& g) const {
  if (!m_binary) return "line " + std::to_string(g.line);
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, g.offset, 16);
  return "offset 0x" + std::string(buf, p);
}

std::string Tokenizer::whereNow() const {
  Group g;
  // m_line counts the lines already taken, so the one about to be read is one further.
  g.line = m_line + 1;
  g.offset = m_pos;
  return where(g);
}

void Tokenizer::fail(const Group& g, const std::string& what) const {
  throw OdError(eDxfReadError, OdString(("DXF " + where(g) + ": " + what).c_str()));
}

// The raw text is kept for every kind, also where a number is parsed from it.
void Tokenizer::parseAsciiValue(Group& g, std::string_view value) {
  g.raw = value;
  g.binaryRaw = false;
  switch (valueKind(g.code)) {
    case OdDxfValueKind::kDouble:
    // Each coordinate arrives as a group of its own and lands in xyz[0]; next() moves a Y or Z to
    // its place.
    case OdDxfValueKind::kPoint:
      if (!parseDouble(value, g.xyz[0])) fail(g, "group " + std::to_string(g.code) + " needs a number, not \"" + std::string(value.substr(0, 40)) + "\"");
      break;
    case OdDxfValueKind::kInt16:
    case OdDxfValueKind::kInt32:
    case OdDxfValueKind::kInt64:
    case OdDxfValueKind::kInt8:
    case OdDxfValueKind::kBool:
      if (!parseInt(value, g.integer)) fail(g, "group " + std::to_string(g.code) + " needs an integer, not \"" + std::string(value.substr(0, 40)) + "\"");
      break;
    case OdDxfValueKind::kHandle:
      // A handle that is not hex is kept as text; it resolves to nothing.
      if (!parseHex(value, g.integer)) g.integer = 0;
      break;
    default:
      break;
  }
}

bool Tokenizer::readAscii(Group& g) {
  // Comments (999) carry nothing for the model.
  while (readAsciiGroup(g))
    if (g.code != 999) return true;
  return false;
}

// A group is two lines, the code and then the value. g.line and g.offset both refer to the code
// line, so a reader can be restarted at g.offset with g.line - 1 lines before it.
bool Tokenizer::readAsciiGroup(Group& g) {
  auto readLine = [&](std::string_view& out) -> bool {
    if (m_pos >= m_data.size()) return false;
    const char* start = m_data.data() + m_pos;
    const void* nl = std::memchr(start, '\n', m_data.size() - m_pos);
    std::size_t len = nl ? std::size_t(static_cast<const char*>(nl) - start) : m_data.size() - m_pos;
    m_pos += len + (nl ? 1 : 0);
    ++m_line;
    // The carriage return is cut only after m_pos has moved on, so CR LF and LF files both advance
    // correctly.
    if (len && start[len - 1] == '\r') --len;
    out = std::string_view(start, len);
    return true;
  };
  std::string_view codeLine, value;
  // Blank lines between groups are tolerated at the end of the file only.
  g.offset = m_pos;
  if (!readLine(codeLine)) return false;
  g.line = m_line;
  // The usual code line is a few spaces and digits: read it by hand, the rest by from_chars.
  int code = 0;
  bool fast = false;
  {
    const char* q = codeLine.data();
    const char* end = q + codeLine.size();
    while (q < end && *q == ' ') ++q;
    const char* digits = q;
    // Five digits at most keep v far from overflow. A longer run leaves q short of the end, and
    // from_chars decides.
    int v = 0;
    while (q < end && *q >= '0' && *q <= '9' && q - digits < 5) v = v * 10 + (*q++ - '0');
    if (q == end && q > digits) { code = v; fast = true; }
  }
  std::string_view c = fast ? codeLine : trim(codeLine);
  // A blank line counts as the end only when no bytes follow it; before more data it is refused
  // below as a bad code.
  if (!fast && c.empty() && m_pos >= m_data.size()) return false;
  // The fast path makes up a successful result, so that one check serves both ways of reading.
  auto [p, ec] = fast ? std::from_chars_result{c.data() + c.size(), std::errc()} : std::from_chars(c.data(), c.data() + c.size(), code);
  if (ec != std::errc() || p != c.data() + c.size() || c.empty())
    throw OdError(eInvalidDxfCode, OdString(("DXF line " + std::to_string(g.line) + ": \"" + std::string(c.substr(0, 40)) + "\" is not a group code").c_str()));
  if (code < -5 || code > 1071)
    throw OdError(eInvalidDxfCode, OdString(("DXF line " + std::to_string(g.line) + ": group code " + std::to_string(code) + " out of range").c_str()));
  g.code = code;
  // A code without a value line is a fault, not a normal end of data.
  if (!readLine(value)) fail(g, "the file ends after group code " + std::to_string(code));
  parseAsciiValue(g, value);
  return true;
}

// Binary data has no lines, so g.line is 0 and where() names the offset instead.
bool Tokenizer::readBinary(Group& g) {
  g.offset = m_pos;
  g.line = 0;
  std::size_t n = m_data.size();
  if (m_pos >= n) return false;
  auto need = [&](std::size_t k) {
    // Subtracting from n, which m_pos never exceeds, avoids the overflow that m_pos + k could
    // have.
    if (k > n - m_pos) fail(g, "the file ends inside a group");
  };
  auto u8 = [&]() { need(1); return static_cast<unsigned char>(m_data[m_pos++]); };
  // Puts the value together low byte first, whatever the byte order of the machine: 0A 00 gives
  // 10.
  auto le = [&](int bytes) {
    need(std::size_t(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(static_cast<unsigned char>(m_data[m_pos + std::size_t(i)])) << (8 * i);
    m_pos += std::size_t(bytes);
    return v;
  };
  int code;
  if (m_binaryByteCodes) {
    code = u8();
    // In the one-byte form, 255 announces a two-byte code: FF E8 03 is 1000.
    if (code == 255) code = int(std::int16_t(le(2)));
  } else {
    code = int(std::int16_t(le(2)));
  }
  if (code < 0 || code > 1071) throw OdError(eInvalidDxfCode, OdString(("DXF " + where(g) + ": group code " + std::to_string(code) + " out of range").c_str()));
  g.code = code;
  g.binaryRaw = false;
  auto readString = [&]() {
    const char* start = m_data.data() + m_pos;
    const void* z = std::memchr(start, 0, n - m_pos);
    if (!z) fail(g, "the file ends inside a string");
    std::size_t len = std::size_t(static_cast<const char*>(z) - start);
    // The NUL is stepped over but is not part of the string.
    m_pos += len + 1;
    return std::string_view(start, len);
  };
  switch (valueKind(code)) {
    case OdDxfValueKind::kDouble:
    case OdDxfValueKind::kPoint: {
      std::uint64_t bits = le(8);
      // The eight bytes are already the bits of a double, so they are copied, not converted.
      std::memcpy(&g.xyz[0], &bits, 8);
      break;
    }
    case OdDxfValueKind::kInt16:
      // The cast restores the sign: FF FF is -1, not 65535. The one-byte kinds below stay
      // unsigned, 0 to 255.
      g.integer = std::int16_t(le(2));
      break;
    case OdDxfValueKind::kInt8:
    case OdDxfValueKind::kBool:
      g.integer = u8();
      break;
    case OdDxfValueKind::kInt32:
      g.integer = std::int32_t(le(4));
      break;
    case OdDxfValueKind::kInt64:
      g.integer = std::int64_t(le(8));
      break;
    case OdDxfValueKind::kBinary: {
      // One length byte comes first, so a chunk holds at most 255 bytes. binaryRaw tells these
      // bytes from the text that a text file keeps in raw.
      std::size_t len = u8();
      need(len);
      g.raw = m_data.substr(m_pos, len);
      g.binaryRaw = true;
      m_pos += len;
      break;
    }
    case OdDxfValueKind::kHandle:
      g.raw = readString();
      if (!parseHex(g.raw, g.integer)) g.integer = 0;
      break;
    default:
      g.raw = readString();
      break;
  }
  return true;
}

bool Tokenizer::readRaw(Group& g) {
  // The group read ahead must go out first to keep file order. It carries its own line and offset,
  // as m_line and m_pos are already past it.
  if (m_hasPending) {
    g = m_pending;
    m_hasPending = false;
    return true;
  }
  return m_binary ? readBinary(g) : readAscii(g);
}

// Reads one group ahead and keeps it for the next readRaw. A malformed group therefore throws
// while the group before it is still being read.
bool Tokenizer::peekCode(int& code) {
  if (!m_hasPending) {
    if (!readRaw(m_pending)) return false;
    m_hasPending = true;
  }
  code = m_pending.code;
  return true;
}

bool Tokenizer::next(Group& g) {
  if (!readRaw(g)) return false;
  g.hasY = g.hasZ = false;
  if (!isPointX(g.code)) return true;
  int code = 0;
  // A point without Y or Z gets zeros, and hasY and hasZ tell these from coordinates that were
  // given.
  g.xyz[1] = g.xyz[2] = 0.0;
  // Codes 10, 20, 30 become one group. After 10, 20, 40 the point has no Z, and the 40 stays
  // pending for the next call.
  if (peekCode(code) && code == g.code + 10) {
    g.xyz[1] = m_pending.xyz[0];
    g.hasY = true;
    // This must come before the second peek, which would otherwise see the Y again.
    m_hasPending = false;
    if (peekCode(code) && code == g.code + 20) {
      g.xyz[2] = m_pending.xyz[0];
      g.hasZ = true;
      m_hasPending = false;
    }
  }
  return true;
}

}  // namespace dxf
