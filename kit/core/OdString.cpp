/*
 * Converts text between bytes and wide characters and implements the string operations on top of
 * that. Bytes in the default conversion pass through odDefaultDecode, which picks UTF-8 or Latin-1
 * for the whole string; on the way out the default is UTF-8. The validity check and the decoder
 * share decodeUtf8, so they agree on what a valid sequence is. Positions and counts outside the
 * text are clamped, ignored or answered with an empty string or -1.
 */
#include "OdString.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

const OdString OdString::kEmpty;

// ---- UTF-8 and Latin-1 -------------------------------------------------------------------------

namespace {

// Decodes one UTF-8 sequence at bytes[i]; returns its length, 0 when it is not valid.
std::size_t decodeUtf8(std::string_view bytes, std::size_t i, char32_t& cp) {
  // The caller must pass i inside bytes. When 0 is returned, cp may hold a partial value.
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) { cp = b0; return 1; }
  std::size_t len;
  char32_t min;
  // The lead byte gives the length and the top bits; min is the smallest code point that needs
  // this length. For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  if (i + len > bytes.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms fail against min: C0 80 decodes to 0, which is below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Cuts the code point into 6-bit groups from the top, so 0x20AC becomes E2 82 AC. A negative
// wchar_t turns into a huge value in the caller's cast and ends up as '?'.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += '?';
  }
}

}  // namespace

// Case mapping must not depend on the process locale (a batch run under LANG=C would otherwise
// leave accented layer names unmatched), so the Latin, Greek and Cyrillic letters are mapped here
// and towupper/towlower only serve the rest.
wchar_t odToUpper(wchar_t c) {
  if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  // 0xF7 is the division sign, which sits among the letters but has no capital.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return wchar_t(c - 0x20);
  // The capital of this letter lies outside Latin-1, so the fixed offset does not apply.
  if (c == 0xFF) return 0x178;
  // Capitals are even here, so 0x101 becomes 0x100. In the ranges of the next line they are odd,
  // so 0x13A becomes 0x139.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? wchar_t(c - 1) : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : wchar_t(c - 1);
  // 0x3C2 is the final sigma; subtracting 0x20 would give 0x3A2, which is not a letter, so it is
  // left to towupper.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return wchar_t(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return wchar_t(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return wchar_t(c - 0x50);
  return wchar_t(std::towupper(wint_t(c)));
}

// Mirrors odToUpper range by range with the parity results swapped. A range changed in one has to
// change in the other, or the two mappings disagree; iCompare depends on this one.
wchar_t odToLower(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return wchar_t(c + 0x20);
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c : wchar_t(c + 1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? wchar_t(c + 1) : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return wchar_t(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return wchar_t(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return wchar_t(c + 0x50);
  return wchar_t(std::towlower(wint_t(c)));
}

// Empty input counts as valid, and so does a NUL byte.
bool odIsValidUtf8(std::string_view bytes) {
  char32_t cp;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = decodeUtf8(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::wstring odUtf8ToWide(std::string_view utf8) {
  std::wstring out;
  // A sequence of any length yields at most one character, so this reservation is enough.
  out.reserve(utf8.size());
  char32_t cp;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = decodeUtf8(utf8, i, cp);
    // Skips a single byte, so that decoding resumes at the next possible lead byte: E2 82 41 gives
    // two U+FFFD and then A.
    if (n == 0) {
      out += wchar_t(0xFFFD);
      ++i;
      continue;
    }
    if (cp == 0) break;
    out += wchar_t(cp);
    i += n;
  }
  return out;
}

std::string odWideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) appendUtf8(out, char32_t(c));
  return out;
}

std::wstring odLatin1ToWide(std::string_view bytes) {
  std::wstring out(bytes.size(), L'\0');
  // Without the unsigned cast, a byte such as 0xE9 would turn negative where char is signed,
  // instead of becoming U+00E9.
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = wchar_t(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::string odWideToLatin1(std::wstring_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = (text[i] >= 0 && text[i] <= 0xFF) ? char(text[i]) : '?';
  return out;
}

// Arguments, file names and configuration files on Linux are UTF-8, and the en/em dash rule
// of option parsing and non-ASCII paths only work when bytes decode as UTF-8. Byte strings that
// are not valid UTF-8 (Latin-1 file names from older systems) keep one character per byte, so
// nothing is lost and the bytes come back unchanged through odWideToLatin1.
std::wstring odDefaultDecode(std::string_view bytes) {
  // Cutting first keeps bytes after the NUL from swaying the choice of encoding, and ends Latin-1
  // text at the same place as UTF-8 text.
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  if (odIsValidUtf8(bytes)) return odUtf8ToWide(bytes);
  // One invalid byte switches the whole string: C3 A9 FF gives three characters, one for each
  // byte.
  return odLatin1ToWide(bytes);
}

std::string odDefaultEncode(std::wstring_view text) { return odWideToUtf8(text); }

// ---- OdString ---------------------------------------------------------------------------------

OdString::OdString(const char* bytes) : m_text(bytes ? odDefaultDecode(bytes) : std::wstring()) {}
// A std::string can hold NUL bytes, but the text still ends at the first one.
OdString::OdString(const std::string& bytes) : m_text(odDefaultDecode(bytes)) {}
OdString::OdString(const char* bytes, OdCodePageId codePage)
    : m_text(bytes ? odDecode(bytes, codePage) : std::wstring()) {}
OdString::OdString(const OdAnsiString& bytes) : m_text(odDefaultDecode(bytes.str())) {}

// There is no Latin-1 fallback here: a lone E9 becomes U+FFFD.
OdString OdString::fromUtf8(std::string_view utf8) { return OdString(odUtf8ToWide(utf8)); }
std::string OdString::toUtf8() const { return odWideToUtf8(m_text); }

int OdString::find(wchar_t ch, int start) const {
  if (start < 0) start = 0;
  const auto pos = m_text.find(ch, std::size_t(start));
  return pos == std::wstring::npos ? -1 : int(pos);
}

// An empty sub is found at start itself: in abc, start 3 gives 3 and start 4 gives -1.
int OdString::find(const OdString& sub, int start) const {
  if (start < 0) start = 0;
  if (std::size_t(start) > m_text.size()) return -1;
  const auto pos = m_text.find(sub.m_text, std::size_t(start));
  return pos == std::wstring::npos ? -1 : int(pos);
}

int OdString::reverseFind(wchar_t ch) const {
  const auto pos = m_text.rfind(ch);
  return pos == std::wstring::npos ? -1 : int(pos);
}

int OdString::reverseFind(wchar_t ch, int start) const {
  // Has to come before the cast, which would turn a negative start into a huge position and search
  // the whole text.
  if (start < 0) return -1;
  const auto pos = m_text.rfind(ch, std::size_t(start));
  return pos == std::wstring::npos ? -1 : int(pos);
}

// A null set is taken as empty and matches nothing.
int OdString::findOneOf(const wchar_t* chars) const {
  const auto pos = m_text.find_first_of(chars ? chars : L"");
  return pos == std::wstring::npos ? -1 : int(pos);
}

OdString OdString::left(int count) const {
  if (count <= 0) return OdString();
  return OdString(m_text.substr(0, std::size_t(count)));
}

OdString OdString::right(int count) const {
  if (count <= 0) return OdString();
  // Keeps the subtraction below from wrapping when count exceeds the length.
  if (std::size_t(count) >= m_text.size()) return *this;
  return OdString(m_text.substr(m_text.size() - std::size_t(count)));
}

OdString OdString::mid(int start) const { return mid(start, getLength()); }

// A negative start moves to 0 without shortening count, so mid(-2, 3) of abcdef is abc. substr
// stops at the end when count reaches past it.
OdString OdString::mid(int start, int count) const {
  if (start < 0) start = 0;
  if (count <= 0 || std::size_t(start) >= m_text.size()) return OdString();
  return OdString(m_text.substr(std::size_t(start), std::size_t(count)));
}

OdString OdString::spanExcluding(const wchar_t* chars) const {
  const auto pos = m_text.find_first_of(chars ? chars : L"");
  return pos == std::wstring::npos ? *this : OdString(m_text.substr(0, pos));
}

int OdString::replace(wchar_t from, wchar_t to) {
  int n = 0;
  for (auto& c : m_text)
    if (c == from) { c = to; ++n; }
  return n;
}

int OdString::replace(const OdString& from, const OdString& to) {
  // An empty from would match at the same position again and again, and the loop would not end.
  if (from.isEmpty()) return 0;
  int n = 0;
  // The result is built apart from m_text, so from or to may be this very string. Inserted text is
  // not searched again: replacing aa by b in aaa gives ba and returns 1.
  std::wstring out;
  std::size_t pos = 0;
  for (;;) {
    const auto hit = m_text.find(from.m_text, pos);
    if (hit == std::wstring::npos) break;
    out.append(m_text, pos, hit - pos);
    out += to.m_text;
    pos = hit + from.m_text.size();
    ++n;
  }
  if (n) {
    out.append(m_text, pos, std::wstring::npos);
    m_text = std::move(out);
  }
  return n;
}

int OdString::remove(wchar_t ch) {
  const auto before = m_text.size();
  std::erase(m_text, ch);
  return int(before - m_text.size());
}

// A negative index inserts at the front and one past the end appends. The new length is returned.
int OdString::insert(int index, const OdString& text) {
  if (index < 0) index = 0;
  if (std::size_t(index) > m_text.size()) index = getLength();
  m_text.insert(std::size_t(index), text.m_text);
  return getLength();
}

int OdString::insert(int index, wchar_t ch) { return insert(index, OdString(ch, 1)); }

// An index outside the text deletes nothing, and a count reaching past the end deletes up to the
// end. The length is returned either way.
int OdString::deleteChars(int index, int count) {
  if (index >= 0 && count > 0 && std::size_t(index) < m_text.size()) m_text.erase(std::size_t(index), std::size_t(count));
  return getLength();
}

// iswspace follows the process locale, unlike the case mapping above for its listed ranges.
OdString& OdString::trimLeft() {
  std::size_t i = 0;
  while (i < m_text.size() && std::iswspace(wint_t(m_text[i]))) ++i;
  m_text.erase(0, i);
  return *this;
}

OdString& OdString::trimLeft(wchar_t ch) {
  std::size_t i = 0;
  while (i < m_text.size() && m_text[i] == ch) ++i;
  m_text.erase(0, i);
  return *this;
}

OdString& OdString::trimLeft(const wchar_t* chars) {
  const auto pos = m_text.find_first_not_of(chars ? chars : L"");
  // npos means that every character is in the set, so the text becomes empty. A null set trims
  // nothing.
  m_text.erase(0, pos == std::wstring::npos ? m_text.size() : pos);
  return *this;
}

OdString& OdString::trimRight() {
  std::size_t n = m_text.size();
  while (n > 0 && std::iswspace(wint_t(m_text[n - 1]))) --n;
  m_text.resize(n);
  return *this;
}

OdString& OdString::trimRight(wchar_t ch) {
  std::size_t n = m_text.size();
  while (n > 0 && m_text[n - 1] == ch) --n;
  m_text.resize(n);
  return *this;
}

OdString& OdString::trimRight(const wchar_t* chars) {
  const auto pos = m_text.find_last_not_of(chars ? chars : L"");
  // pos is the last character to keep, hence the length pos + 1.
  m_text.resize(pos == std::wstring::npos ? 0 : pos + 1);
  return *this;
}

OdString& OdString::makeUpper() {
  for (auto& c : m_text) c = odToUpper(c);
  return *this;
}

OdString& OdString::makeLower() {
  for (auto& c : m_text) c = odToLower(c);
  return *this;
}

OdString& OdString::makeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

int OdString::iCompare(const OdString& other) const { return iCompareView(other.m_text); }

// The first differing character decides, and after an equal common part the shorter text comes
// first: AB against abc gives -1. Folding through odToLower lets accented Latin letters match
// under any locale.
int OdString::iCompareView(std::wstring_view other) const {
  const std::size_t n = std::min(m_text.size(), other.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = odToLower(m_text[i]);
    const auto b = odToLower(other[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_text.size() == other.size()) return 0;
  return m_text.size() < other.size() ? -1 : 1;
}

namespace {

// vswprintf answers a short buffer with a negative number, not the needed size, so the buffer
// grows fourfold from 256 to 1024 and on. After 12 failed tries the result is empty.
std::wstring vformat(const wchar_t* fmt, va_list args) {
  if (!fmt) return {};
  std::vector<wchar_t> buf(256);
  for (int attempt = 0; attempt < 12; ++attempt) {
    va_list copy;
    // A call uses up its argument list, so each try works on a fresh copy.
    va_copy(copy, args);
    const int n = std::vswprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    if (n >= 0 && std::size_t(n) < buf.size()) return std::wstring(buf.data(), std::size_t(n));
    buf.resize(buf.size() * 4);
  }
  return {};
}

}  // namespace

OdString& OdString::format(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The new text is complete before m_text is replaced, so arguments may point into this string's
  // own characters.
  m_text = vformat(fmt, args);
  va_end(args);
  return *this;
}

OdString OdString::formatted(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OdString s(vformat(fmt, args));
  va_end(args);
  return s;
}

// ---- OdAnsiString -----------------------------------------------------------------------------

OdAnsiString::OdAnsiString(const OdString& text) : m_bytes(odDefaultEncode(text.wstr())) {}
OdAnsiString::OdAnsiString(const OdString& text, OdCodePageId codePage) : m_bytes(odEncode(text.wstr(), codePage)) {}
