/*
 * Converts text between wide characters, escapes, UTF-8 and Latin-1, replaces accented letters by
 * ASCII ones, and compares or changes case. Escaping goes character by character and splits a code
 * point above U+FFFF into two surrogate escapes; decoding keeps replacing the first escape found
 * and joins such pairs again, so both directions must agree on the pair form. XML references take
 * a second pass over the finished string. Several functions rewrite their argument besides
 * returning a result, so a caller that needs the original must copy it first.
 */
#include "Unicode.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <iostream>

#include "Log.h"
#include "StringUtils.h"

namespace {

// The ctype functions accept only unsigned char values and EOF, so a byte such as 0xE9, negative
// where char is signed, must pass through here first.
inline unsigned char u8(char c) { return static_cast<unsigned char>(c); }
inline uint32_t codeOf(wchar_t c) { return static_cast<uint32_t>(c); }

bool isHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Callers
// must have checked both ranges, or the subtractions wrap.
uint32_t joinSurrogates(uint32_t high, uint32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

std::string hex4(uint32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", code);
  return buffer;
}

bool isAllHex(const std::string& text, size_t pos, size_t count) {
  if (pos + count > text.size()) return false;
  for (size_t i = pos; i < pos + count; ++i)
    if (!std::isxdigit(u8(text[i]))) return false;
  return true;
}

uint32_t hexValue(const std::string& text, size_t pos, size_t count) {
  return uint32_t(std::strtoul(text.substr(pos, count).c_str(), nullptr, 16));
}

// With the "&#x" prefix, escapes already in the text become references too. "\U+XXXX" and
// "\UXXXX" first, then "\uXXXX"; a "\u" surrogate pair (our own form of a character above
// U+FFFF) becomes one reference to the whole code point.
void rewriteEscapesAsReferences(std::string& text, const std::string& prefix, const std::string& suffix) {
  while (true) {
    size_t pos = text.find("\\U");
    if (pos == std::string::npos) break;
    size_t digits = pos + 2;
    // The plus is optional: "\U+00E9" and "\U00E9" both become "&#x00E9;", with seven or six
    // characters replaced.
    if (digits < text.size() && text[digits] == '+') ++digits;
    if (text.size() - digits < 4) break;
    text.replace(pos, digits + 4 - pos, prefix + text.substr(digits, 4) + suffix);
  }
  while (true) {
    size_t pos = text.find("\\u");
    if (pos == std::string::npos) break;
    if (text.size() - (pos + 2) < 4) break;
    size_t length = 6;
    std::string digits = text.substr(pos + 2, 4);
    if (isAllHex(text, pos + 2, 4) && isHighSurrogate(hexValue(text, pos + 2, 4)) && text.compare(pos + 6, 2, "\\u") == 0 &&
        isAllHex(text, pos + 8, 4) && isLowSurrogate(hexValue(text, pos + 8, 4))) {
      digits = hex4(joinSurrogates(hexValue(text, pos + 2, 4), hexValue(text, pos + 8, 4)));
      length = 12;
    }
    text.replace(pos, length, prefix + digits + suffix);
  }
}

// Decodes every "\u" escape of the text (the first occurrence each time, from the start).
OdString decodeEscapes(OdString text) {
  std::wstring& w = text.wstr();
  while (true) {
    size_t pos = w.find(L"\\u");
    if (pos == std::wstring::npos) break;
    size_t count = std::min<size_t>(4, w.size() - (pos + 2));
    auto readHex = [&w](size_t at, size_t n) {
      std::string digits;
      // A character outside ASCII turns into '?', which ends the number in strtoul, instead of
      // being narrowed to a byte that might look like a digit.
      for (size_t i = at; i < at + n; ++i) digits += codeOf(w[i]) < 128 ? char(w[i]) : '?';
      return uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
    };
    uint32_t code = readHex(pos + 2, count);
    size_t length = 2 + count;
    // A surrogate pair written for a character above U+FFFF comes back as that character.
    if (count == 4 && isHighSurrogate(code) && pos + 12 <= w.size() && w.compare(pos + 6, 2, L"\\u") == 0) {
      bool hex = true;
      for (size_t i = pos + 8; i < pos + 12; ++i) hex = hex && codeOf(w[i]) < 128 && std::isxdigit(int(w[i]));
      uint32_t low = hex ? readHex(pos + 8, 4) : 0;
      if (hex && isLowSurrogate(low)) {
        code = joinSurrogates(code, low);
        length = 12;
      }
    }
    // Each round swaps at least two characters for one, so the text shrinks and the loop ends.
    w.replace(pos, length, 1, wchar_t(code));
  }
  return text;
}


// Replacement of the Latin-1 letter whose UTF-8 second byte (after 0xC3) is d.
const char* latinReplacement(unsigned d) {
  if (d >= 0x80 && d <= 0x85) return "A";
  if (d == 0x86) return "AE";
  if (d == 0x87) return "C";
  if (d >= 0x88 && d <= 0x8B) return "E";
  if (d >= 0x8C && d <= 0x8F) return "I";
  if (d == 0x90) return "D";
  if (d == 0x91) return "N";
  if ((d >= 0x92 && d <= 0x96) || d == 0x98) return "O";
  if (d >= 0x99 && d <= 0x9C) return "U";
  if (d == 0x9D) return "Y";
  if (d == 0x9E) return "P";
  if (d == 0x9F) return "ss";
  if (d >= 0xA0 && d <= 0xA5) return "a";
  if (d == 0xA6) return "ae";
  if (d == 0xA7) return "c";
  if (d >= 0xA8 && d <= 0xAB) return "e";
  if (d >= 0xAC && d <= 0xAF) return "i";
  if (d == 0xB0) return "d";
  if (d == 0xB1) return "n";
  if ((d >= 0xB2 && d <= 0xB6) || d == 0xB8) return "o";
  if (d >= 0xB9 && d <= 0xBC) return "u";
  if (d == 0xBD || d == 0xBF) return "y";
  if (d == 0xBE) return "p";
  // 0x97 and 0xB7, the multiplication and division signs, and values outside 0x80 to 0xBF have no
  // replacement; both callers then leave the character as it is.
  return nullptr;
}

}  // namespace

std::string escapeUnicode(const OdString& text, const OdString& prefix, const OdString& suffix, bool above255) {
  const std::string pre = odDefaultEncode(prefix.wstr());
  const std::string suf = odDefaultEncode(suffix.wstr());
  const bool references = equalsNoCase(pre, "&#x");
  std::string out;
  out.reserve(size_t(text.getLength()));
  for (wchar_t ch : text.wstr()) {
    uint32_t c = codeOf(ch);
    bool keep = (c >= 32 && c <= 127) || (above255 && c >= 128 && c <= 255);
    if (keep) {
      out += char(c);
      continue;
    }
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c > 0xFFFF && !references) {
      // Four digits cannot hold it: the UTF-16 pair keeps the character intact.
      uint32_t v = c - 0x10000;
      // For U+1F600, v is 0xF600: the upper ten bits give D83D, the lower ten are 0x200 and give
      // DE00, which joinSurrogates reverses.
      out += pre + hex4(0xD800 + (v >> 10)) + suf;
      out += pre + hex4(0xDC00 + (v & 0x3FF)) + suf;
    } else {
      out += pre + hex4(c) + suf;
    }
  }
  // Control characters are escapes by now, so a leading tab survives in that form while plain
  // blanks at the ends go.
  trim(out);
  if (references) rewriteEscapesAsReferences(out, pre, suf);
  return out;
}

std::string toEscapedString(const OdString& text) { return escapeUnicode(text, OdString(L"\\u"), OdString()); }

OdString unescapeUnicode(std::string& text) {
  replaceAll(text, "\\U+", "\\u");
  return decodeEscapes(OdString(text));
}

OdString fromUnicode(OdString& text) {
  text.replace(OdString(L"\\U+"), OdString(L"\\u"));
  OdString result = decodeEscapes(text);
  printValue("fromUnicode", result);
  return result;
}

std::string odStringToUtf8(const OdString& text) { return wstringToUtf8(text.wstr()); }

std::string wstringToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t ch : text) {
    uint32_t c = codeOf(ch);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // U+00E9 takes this branch: 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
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
  return out;
}

OdString utf8ToOdString(const std::string& text) { return OdString::fromUtf8(text); }

std::string utf8ToLatin1(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = u8(text[i]);
    if (b < 0x80) {
      out += char(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
      // C2 leaves the second byte as the Latin-1 value and C3 adds 0x40: C3 A9 becomes E9. Other
      // bytes from 0x80 up write nothing, so a character beyond U+00FF such as the euro sign
      // disappears, as does a lead byte at the very end.
      unsigned char x = u8(text[++i]);
      out += char(b == 0xC2 ? x : x + 0x40);
    }
  }
  return out;
}

std::string latin1ToUtf8(const std::string& text) {
  std::string out;
  for (char ch : text) {
    unsigned char b = u8(ch);
    if (b < 0x80) {
      out += ch;
      continue;
    }
    unsigned char lead = b < 0xC0 ? 0xC2 : 0xC3;
    unsigned char second = b < 0xC0 ? b : b - 0x40;
    out += char(lead);
    out += char(second);
    std::cout << (lead == 0xC2 ? "c2: " : "c3: ") << ch << " ==> " << int(second) << std::endl;
  }
  return out;
}

bool transliterateLatin(OdString& text) {
  std::wstring& w = text.wstr();
  bool changed = false;
  size_t i = 0;
  while (i + 1 < w.size()) {
    // Here the wide text holds UTF-8 bytes, one to a character: the pair C3, A9 becomes "e", while
    // a single U+00E9 is left alone.
    if (codeOf(w[i]) == 0xC3) {
      const char* replacement = latinReplacement(codeOf(w[i + 1]));
      if (replacement) {
        std::wstring r(replacement, replacement + std::char_traits<char>::length(replacement));
        w.replace(i, 2, r);
        i += r.size();
        changed = true;
        continue;
      }
    }
    ++i;
  }
  return changed;
}

bool transliterateLatin1(std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool changed = false;
  for (char ch : text) {
    unsigned char b = u8(ch);
    // Subtracting 0x40 turns a Latin-1 code into the second byte that the table expects: E9
    // becomes A9 and gives "e". D7 and F7 are the two signs without a letter.
    const char* replacement = (b >= 0xC0 && b != 0xD7 && b != 0xF7) ? latinReplacement(b - 0x40) : nullptr;
    if (replacement) {
      out += replacement;
      changed = true;
    } else {
      out += ch;
    }
  }
  text.swap(out);
  return changed;
}

std::string escapeUtf8Bytes(const OdString& text, const OdString& prefix) {
  const std::string pre = odDefaultEncode(prefix.wstr());
  std::string out;
  for (char ch : odDefaultEncode(text.wstr())) {
    if (u8(ch) >= 0x80) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "%02x", unsigned(u8(ch)));
      out += pre + buffer;
    } else {
      out += ch;
    }
  }
  trim(out);
  return out;
}

std::string urlEncode(const std::string& text) {
  std::string out;
  for (char ch : text) {
    unsigned char b = u8(ch);
    // These characters may stand unescaped in a URL; the others go byte by byte, so a blank
    // becomes "%20" and "/" becomes "%2F".
    if (std::isalnum(b) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += ch;
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "%%%02X", unsigned(b));
      out += buffer;
    }
  }
  return out;
}

std::string wideToAnsi(const wchar_t* text) { return OdAnsiString(OdString(text)).str(); }

bool equalsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(u8(a[i])) != std::tolower(u8(b[i]))) return false;
  return true;
}

bool odEqualsNoCase(const OdString& a, const OdString& b) { return a.iCompare(b) == 0; }

bool wideEqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && odEqualsNoCase(OdString(a), OdString(b));
}

void toUpper(std::string& text) {
  for (char& c : text) c = char(std::toupper(u8(c)));
}

void toLower(std::string& text) {
  for (char& c : text) c = char(std::tolower(u8(c)));
}

char* strToUpper(char* text) {
  // The buffer is changed in place and returned, so it must be writable and end in a null; a null
  // pointer comes back unchanged.
  if (text)
    for (char* p = text; *p; ++p) *p = char(std::toupper(u8(*p)));
  return text;
}

char* strToLower(char* text) {
  if (text)
    for (char* p = text; *p; ++p) *p = char(std::tolower(u8(*p)));
  return text;
}

std::wstring toLowerWide(std::wstring& text) {
  // tolower is defined only up to 255, so wider characters, Greek or Cyrillic capitals among them,
  // keep their case. The argument changes too, not only the returned copy.
  for (wchar_t& c : text)
    if (codeOf(c) < 256) c = wchar_t(std::tolower(int(c)));
  return text;
}
