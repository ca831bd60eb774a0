/*
 * Turns the raw bytes of a string group into UTF-8 in two stages: decodeText first decodes the
 * bytes, then unescape resolves the escapes in the result. The order matters because a trail byte
 * in some double-byte code pages equals a backslash (0x5C), so a scan of the raw bytes could find
 * an escape in the middle of a character. Plain ASCII with neither backslash nor caret skips both
 * stages.
 */
#include "DxfText.h"

#include "OdString.h"

namespace dxf {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) out += char(c);
  else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
  else if (c < 0x10000) { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
  else { out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
}

OdCodePageId multiByteCodePage(char n) {
  switch (n) {
    case '1': return CP_ANSI_932;
    case '2': return CP_ANSI_950;
    case '3': return CP_ANSI_949;
    case '4': return CP_ANSI_1361;
    case '5': return CP_ANSI_936;
    default: return CP_UNDEFINED;
  }
}

// The escapes, on text already in UTF-8.
std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // The bound keeps all seven characters in range. An escape that is cut short or not hex falls
    // through and is copied as it stands.
    if (c == '\\' && i + 6 < s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
      int v = 0;
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        int d = hexDigit(s[i + 3 + std::size_t(k)]);
        if (d < 0) { ok = false; break; }
        v = v * 16 + d;
      }
      // Zero is refused so that "\U+0000" stays literal instead of putting a NUL into the text.
      if (ok && v != 0) {
        appendUtf8(out, char32_t(v));
        i += 6;
        continue;
      }
    }
    if (c == '\\' && i + 7 < s.size() && (s[i + 1] == 'M' || s[i + 1] == 'm') && s[i + 2] == '+') {
      OdCodePageId cp = multiByteCodePage(s[i + 3]);
      int v = 0;
      bool ok = cp != CP_UNDEFINED;
      for (int k = 0; ok && k < 4; ++k) {
        int d = hexDigit(s[i + 4 + std::size_t(k)]);
        if (d < 0) ok = false;
        else v = v * 16 + d;
      }
      if (ok) {
        // The high byte goes first: "\M+182A0" gives the bytes 82 A0, decoded in code page 932.
        char bytes[2] = {char(v >> 8), char(v & 0xFF)};
        std::wstring w = odDecode(std::string_view(bytes, 2), cp);
        if (!w.empty()) {
          out += OdString(w).toUtf8();
          i += 7;
          continue;
        }
      }
    }
    if (c == '^' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == ' ') { out += '^'; ++i; continue; }
      // "^I" gives 0x49 - 0x40 = 9, a tab. A caret before any other character, or at the end,
      // stays a caret.
      if (n >= '@' && n <= '_') { out += char(n - '@'); ++i; continue; }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string decodeText(std::string_view raw, OdCodePageId codePage, bool utf8) {
  bool ascii = true, escapes = false;
  for (char c : raw) {
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    else if (c == '\\' || c == '^') escapes = true;
  }
  if (ascii && !escapes) return std::string(raw);
  std::string text;
  if (ascii) text.assign(raw);
  else if (utf8 && odIsValidUtf8(raw)) text.assign(raw);
  else {
    // UTF-8 cannot be the fallback here, since these bytes were either not declared as UTF-8 or
    // failed the check.
    OdCodePageId cp = codePage == CP_UNDEFINED || codePage == CP_UTF8 ? CP_ANSI_1252 : codePage;
    text = OdString(odDecode(raw, cp)).toUtf8();
  }
  return escapes ? unescape(text) : text;
}

}  // namespace dxf
