/*
 * Turns the bytes of a plot style table file into styles and line weights, and answers which pen
 * changes a colour index asks for. Reading runs in stages: the header lines are checked, the
 * compressed text is inflated into one string, and parse() walks it line by line into the table's
 * members. A failure at one of these stages gives the caller a null pointer, so a half-filled
 * table is not handed out. The lookups afterwards only read those members. Drawing contexts reach
 * the reader through a loader callback, which has to be registered first.
 */
#include "OdPsPlotStyleTable.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "OdGiContextForDbDatabase.h"
#include "OdLimits.h"

OD_RX_DEFINE(OdPsPlotStyleTable, OdRxObject, "")

namespace {

// The text of a table is far smaller than this; a larger claimed size is a broken file.
constexpr std::size_t kMaxTextSize = std::size_t(64) << 20;
// Shortest input read() looks at; the header's own positions are still checked after the first
// newline is found.
constexpr std::size_t kHeaderSize = 60;

// Assembles the number byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 10 27 00 00 gives 0x2710, which is 10000.
std::uint32_t le32(const unsigned char* p) {
  // Each byte is widened to unsigned before its shift; otherwise a top byte of 0x80 or more would
  // be shifted into the sign bit of an int.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Inflates in a single call into a buffer of the claimed size, then shrinks the result to what
// really came out. On failure out may already be resized, so its content counts only when true is
// returned.
bool inflateText(std::string_view data, std::size_t expected, std::string& out) {
  // The size comes from the file, so it is bounded before resize() allocates; the bound also keeps
  // the later narrowing to uInt lossless.
  if (expected == 0 || expected > kMaxTextSize || !odDecompressedWithin(expected)) return false;
  out.resize(expected);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(std::min<std::size_t>(data.size(), UINT32_MAX));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  // With Z_FINISH, zlib reports Z_BUF_ERROR when it cannot reach the stream's end. That is
  // accepted only if the buffer is full; input that ends early leaves produced below expected and
  // fails.
  if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == expected)) return false;
  out.resize(produced);
  return produced > 0;
}

// Returns a view into the same characters, so it lives no longer than the text behind it. NUL
// bytes are dropped at the end only.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// A value as the file writes it: strings start with '"' and run to the line's end.
std::string_view valueText(std::string_view v) {
  if (!v.empty() && v.front() == '"') v.remove_prefix(1);
  return v;
}

// Reads leading digits and ignores the rest: "12abc" gives 12. Text without a number, or one out
// of range, leaves n at 0.
long long integer(std::string_view v) {
  long long n = 0;
  std::from_chars(v.data(), v.data() + v.size(), n);
  return n;
}

double number(std::string_view v) {
  // strtod needs a terminating NUL, which a view into the table's text does not have, hence the
  // copy.
  std::string s(v);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  return std::isfinite(d) ? d : 0.0;
}

bool truth(std::string_view v) { return v == "TRUE" || v == "true" || v == "1"; }

// Unknown keys are skipped and leave the defaults alone, while a known key with an unreadable
// number stores 0. The colour word may be a negative decimal: -1023475712 wraps to 0xC2FF0000, a
// style's own red.
void setStyleField(OdPsPlotStyle& s, std::string_view key, std::string_view value) {
  if (key == "name") s.name = valueText(value);
  else if (key == "localized_name") s.localizedName = valueText(value);
  else if (key == "description") s.description = valueText(value);
  else if (key == "mode_color") s.color = std::uint32_t(integer(value));
  else if (key == "color_policy") s.colorPolicy = int(integer(value));
  else if (key == "screen") s.screen = int(integer(value));
  else if (key == "linetype") s.linetype = int(integer(value));
  else if (key == "lineweight") s.lineweight = int(integer(value));
  else if (key == "fill_style") s.fillStyle = int(integer(value));
  else if (key == "end_style") s.endStyle = int(integer(value));
  else if (key == "join_style") s.joinStyle = int(integer(value));
}

}  // namespace

bool OdPsPlotStyleTable::parse(std::string_view text) {
  // Groups nest two deep at most: "plot_style{ 0{ ... } }" and "custom_lineweight_table{ ... }".
  std::vector<std::string> groups;
  // Points into m_styles, whose growth can move the elements, so it is set again after each
  // emplace_back and cleared when a group closes.
  OdPsPlotStyle* style = nullptr;
  bool sawStyles = false;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (line.empty()) continue;
    if (line.back() == '{') {
      if (groups.size() >= 2) return false;
      groups.emplace_back(trim(line.substr(0, line.size() - 1)));
      if (groups.size() == 2 && groups[0] == "plot_style") {
        // Bounds the memory a file made of endless groups can claim.
        if (m_styles.size() >= 4096) return false;
        m_styles.emplace_back();
        style = &m_styles.back();
        sawStyles = true;
      }
      continue;
    }
    if (line == "}") {
      if (groups.empty()) return false;
      groups.pop_back();
      style = nullptr;
      continue;
    }
    // Splits at the first '=', so a value may itself contain one.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (groups.empty()) {
      if (key == "description") m_description = valueText(value);
      else if (key == "aci_table_available") m_aci = truth(value);
      else if (key == "scale_factor") m_scale = number(value);
      else if (key == "apply_factor") m_applyFactor = truth(value);
    } else if (style) {
      setStyleField(*style, key, value);
    } else if (groups.size() == 1 && groups[0] == "custom_lineweight_table") {
      const long long index = integer(key);
      if (index < 0 || index >= 1024) continue;
      // Entries may come in any order; gaps are filled with 0.0. Key 3 in an empty table makes it
      // four long.
      if (m_lineweights.size() <= std::size_t(index)) m_lineweights.resize(std::size_t(index) + 1, 0.0);
      m_lineweights[std::size_t(index)] = number(value);
    }
  }
  // An unclosed group means the text was cut off, and a table without styles is of no use, so both
  // are refused.
  return groups.empty() && sawStyles;
}

OdPsPlotStyleTablePtr OdPsPlotStyleTable::read(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || bytes.substr(0, 16) != "PIAFILEVERSION_2") return OdPsPlotStyleTablePtr();
  const std::size_t nl = bytes.find('\n');
  // Room is needed for the 11-character codec name and the 12-byte block: a newline at offset 50
  // requires at least 74 bytes.
  if (nl == std::string_view::npos || nl + 1 + 11 + 12 > bytes.size()) return OdPsPlotStyleTablePtr();
  const std::string_view first = bytes.substr(0, nl);
  if (first.find("CTBVER") == std::string_view::npos && first.find("STBVER") == std::string_view::npos)
    return OdPsPlotStyleTablePtr();
  std::size_t at = nl + 1;
  if (bytes.substr(at, 11) != "pmzlibcodec") return OdPsPlotStyleTablePtr();
  at += 11;
  const auto* block = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  const std::size_t textSize = le32(block + 4), packedSize = le32(block + 8);
  at += 12;
  // A packed size beyond the data is cut to what is there, and inflateText decides whether that is
  // enough.
  const std::string_view packed = bytes.substr(at, std::min(packedSize, bytes.size() - at));
  std::string text;
  if (!inflateText(packed, textSize, text)) return OdPsPlotStyleTablePtr();
  OdPsPlotStyleTablePtr table(new OdPsPlotStyleTable());
  if (!table->parse(text)) return OdPsPlotStyleTablePtr();
  return table;
}

OdPsPlotStyleTablePtr OdPsPlotStyleTable::read(OdStreamBuf& stream) {
  if (stream.length() > kMaxTextSize) return OdPsPlotStyleTablePtr();
  // Declared out here so that a view into it stays valid until read() has finished; the table
  // copies the strings it keeps.
  std::string copy;
  try {
    return read(odStreamBytes(stream, copy));
  } catch (const OdError&) {
    return OdPsPlotStyleTablePtr();
  }
}

// Goes by position in the file, not by the group's name: index 7 is m_styles[6]. The pointer is
// valid as long as the table.
const OdPsPlotStyle* OdPsPlotStyleTable::styleForColor(int colorIndex) const {
  if (!m_aci || colorIndex < 1 || colorIndex > int(m_styles.size())) return nullptr;
  return &m_styles[std::size_t(colorIndex - 1)];
}

const OdPsPlotStyle* OdPsPlotStyleTable::styleNamed(std::string_view name) const {
  for (const OdPsPlotStyle& s : m_styles)
    if (s.name == name) return &s;
  return nullptr;
}

// Index 0 and indexes past the table both give -1; a gap that parse() filled gives 0.0.
double OdPsPlotStyleTable::lineweightMm(const OdPsPlotStyle& style) const {
  if (style.lineweight <= 0 || std::size_t(style.lineweight) >= m_lineweights.size()) return -1.0;
  return m_lineweights[std::size_t(style.lineweight)];
}

OdCairoPenOverride OdPsPlotStyleTable::penFor(int colorIndex) const {
  OdCairoPenOverride o;
  const OdPsPlotStyle* s = styleForColor(colorIndex);
  if (!s) return o;
  if (s->hasOwnColor()) {
    o.hasColor = true;
    o.color = s->ownColor();
  }
  const double mm = lineweightMm(*s);
  // A weight of 0 mm is a real override; only the -1 of lineweightMm() leaves the object's weight
  // in force.
  if (mm >= 0) {
    o.hasLineWeight = true;
    o.lineWeightMm = mm;
  }
  return o;
}

void odPsRegisterPlotStyleServices() {
  // call_once lets several threads register at the same time while the loader is set just once.
  static std::once_flag once;
  std::call_once(once, [] {
    OdGiContextForDbDatabase::setPlotStyleLoader([](OdStreamBuf& stream) -> OdRxObjectPtr {
      OdPsPlotStyleTablePtr table = OdPsPlotStyleTable::read(stream);
      return table.isNull() ? OdRxObjectPtr() : OdRxObjectPtr(table.get());
    });
  });
}
