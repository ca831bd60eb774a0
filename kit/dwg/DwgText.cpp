/*
 * Brings the strings of a drawing to UTF-8 by two routes. dwgTextToUtf8 takes a string the bit
 * reader has located, uses the reader's direct view or copies the bytes when there is none, then
 * goes by way of UTF-16 or of the code page. Either route ends in decodeEscapes, so an escape
 * inside the text is replaced whatever the string was stored as. Trailing NULs are dropped before
 * that step.
 */
#include "DwgText.h"

#include "OdString.h"

namespace {

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Writes one to four bytes by the size of the code point: 0xE9 is below 0x800 and gives C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int hex4(std::string_view s, size_t at) {
  // Too few characters give -1, as a bad digit does, and the caller then keeps the escape as plain
  // text.
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + 4; ++i) {
    int h = hexValue(s[i]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Characters outside the code page are stored as "\U+XXXX", and double-byte characters of
// another code page as "\M+NXXXX"; the model holds the characters themselves.
std::string decodeEscapes(std::string text) {
  if (text.find("\\U+") == std::string::npos && text.find("\\M+") == std::string::npos) return text;
  // Indexed by the digit after "\M+"; the test for 1 to 5 below keeps entry 0 out of reach.
  static const OdCodePageId kMbcs[] = {CP_UNDEFINED, CP_ANSI_932, CP_ANSI_950, CP_ANSI_949, CP_ANSI_1361, CP_ANSI_936};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 7 <= text.size() && text[i + 1] == 'U' && text[i + 2] == '+') {
      int cp = hex4(text, i + 3);
      if (cp >= 0) {
        // "\U+00B0" becomes C2 B0. The loop's own step adds the seventh character to the six
        // skipped here.
        appendUtf8(out, uint32_t(cp));
        i += 6;
        continue;
      }
    }
    if (text[i] == '\\' && i + 8 <= text.size() && text[i + 1] == 'M' && text[i + 2] == '+' &&
        text[i + 3] >= '1' && text[i + 3] <= '5') {
      int code = hex4(text, i + 4);
      if (code >= 0) {
        // "\M+182A0" gives the bytes 82 A0, read in code page 932.
        char bytes[2] = {char(code >> 8), char(code & 0xFF)};
        out += odWideToUtf8(odDecode(std::string_view(bytes, 2), kMbcs[text[i + 3] - '0']));
        i += 7;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string dwgBytesToUtf8(std::string_view bytes, OdCodePageId codePage) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  if (isAscii(bytes)) return decodeEscapes(std::string(bytes));
  // Bytes that are not valid UTF-8 fall through to the general decoder.
  if (codePage == CP_UTF8 && odIsValidUtf8(bytes)) return decodeEscapes(std::string(bytes));
  return decodeEscapes(odWideToUtf8(odDecode(bytes, codePage)));
}

std::string dwgUtf16ToUtf8(const uint8_t* data, size_t bytes) {
  std::string out;
  out.reserve(bytes / 2);
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    uint32_t u = uint32_t(data[i] | (data[i + 1] << 8));
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes) {
      uint32_t lo = uint32_t(data[i + 2] | (data[i + 3] << 8));
      if (lo >= 0xDC00 && lo < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
    if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
    appendUtf8(out, u);
  }
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

std::string dwgTextToUtf8(const DwgBitReader& reader, const DwgStr& s, OdCodePageId codePage) {
  if (s.bytes == 0) return {};
  std::string_view view = reader.alignedView(s);
  std::string copy;
  if (view.empty()) {
    copy.resize(s.bytes);
    reader.copyString(s, reinterpret_cast<uint8_t*>(copy.data()));
    view = copy;
  }
  // Unicode text still carries the "\U+XXXX" escapes of the older writers (MTEXT of
  // dimensions, for one).
  if (s.unicode) return decodeEscapes(dwgUtf16ToUtf8(reinterpret_cast<const uint8_t*>(view.data()), view.size()));
  if (!copy.empty() && isAscii(copy)) {
    while (!copy.empty() && copy.back() == '\0') copy.pop_back();
    return decodeEscapes(std::move(copy));
  }
  return dwgBytesToUtf8(view, codePage);
}
