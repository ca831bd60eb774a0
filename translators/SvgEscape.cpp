/*
 * Turns text into forms that fit XML attributes, element text, comments, JSON, CSS, script strings
 * and file names, and checks link schemes. The XML escapers and the decoder share one recogniser
 * of character references, so what the escapers leave intact is exactly what the decoder resolves.
 * The functions work byte by byte and alter only ASCII bytes, so UTF-8 sequences pass through
 * whole. Each output suits its own context and is not interchangeable with the others.
 */
#include "SvgEscape.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Length of a reference that starts at text[at] ("&"), 0 when there is none.
size_t referenceLength(const std::string& text, size_t at) {
  // The match is case-sensitive and covers the five names XML predefines; another name gives 0, so
  // its ampersand is escaped.
  static const char* const kNamed[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  for (const char* n : kNamed) {
    size_t len = std::strlen(n);
    if (text.compare(at, len, n) == 0) return len;
  }
  size_t i = at + 1;
  if (i >= text.size() || text[i] != '#') return 0;
  ++i;
  bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  size_t digitsStart = i;
  unsigned long value = 0;
  while (i < text.size() && (hex ? isHex(text[i]) : std::isdigit(static_cast<unsigned char>(text[i])) != 0)) {
    // Once the value exceeds the last code point, further digits are skipped: a long run cannot
    // overflow, and the range test below still rejects it.
    if (value < 0x110000) {
      char c = text[i];
      unsigned d = std::isdigit(static_cast<unsigned char>(c)) ? unsigned(c - '0') : unsigned(std::tolower(c) - 'a' + 10);
      value = value * (hex ? 16 : 10) + d;
    }
    ++i;
  }
  if (i == digitsStart || i >= text.size() || text[i] != ';') return 0;
  // Only characters that XML allows may be referenced.
  bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                 (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
  // The length runs from the ampersand through the semicolon, so "&#65;" gives 5.
  return allowed ? i + 1 - at : 0;
}

// References already present are kept, so a second pass changes nothing: "a & b" becomes "a &amp;
// b" and then stays that way.
std::string escapeMarkup(const std::string& text, bool attribute) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '&': {
        size_t len = referenceLength(text, i);
        if (len > 0) {
          out.append(text, i, len);
          // The loop's own increment supplies the last step past the semicolon.
          i += len - 1;
        } else {
          out += "&amp;";
        }
        break;
      }
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) out += "&quot;"; else out += c;
        break;
      case '\'':
        if (attribute) out += "&apos;"; else out += c;
        break;
      default:
        // Control characters other than tab, line feed and carriage return are not XML at all.
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') out += '_';
        else out += c;
    }
  }
  return out;
}

}  // namespace

std::string svgAttr(const std::string& text) { return escapeMarkup(text, true); }
std::string svgText(const std::string& text) { return escapeMarkup(text, false); }

std::string svgComment(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // XML forbids "--" inside a comment and a hyphen right before its end. Only a hyphen followed
    // by another, or the last one, is replaced: "a--b" becomes "a&#x002D;-b", and "a-b" is
    // unchanged.
    if (c == '-' && (i + 1 == text.size() || text[i + 1] == '-')) out += "&#x002D;";
    else if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') out += '_';
    else out += c;
  }
  return out;
}

std::string jsonString(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      bool escape = i + 5 < text.size() + 0 && text[i + 1] == 'u' && isHex(text[i + 2]) && isHex(text[i + 3]) &&
                    isHex(text[i + 4]) && isHex(text[i + 5]);
      out += escape ? "\\" : "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c < 32 || c == 127) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Characters that could end the CSS value or its quoting are dropped, not escaped. The NUL test is
// needed because strchr also finds the terminator. Losing semicolons breaks up any reference, so
// svgAttr then escapes its ampersand.
std::string cssFontFamily(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != '\0' && !std::strchr(";{}<>\"'\\", c)) kept += c;
  return svgAttr(kept);
}

std::string jsString(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || std::strchr("\\\"'<>&-", ch)) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool isSafeLink(const std::string& link) {
  // Browsers drop blanks and control characters around and inside a scheme before they read it.
  std::string squeezed;
  for (char c : link)
    if (static_cast<unsigned char>(c) > 32) squeezed += char(std::tolower(static_cast<unsigned char>(c)));
  size_t end = squeezed.find_first_of(":/?#");
  // The first delimiter decides: in "a/b:c" the slash comes before the colon, so there is no
  // scheme. An empty link is accepted here too.
  if (end == std::string::npos || squeezed[end] != ':') return true;  // no scheme: a relative reference
  const std::string scheme = squeezed.substr(0, end);
  // A link that starts with a colon has an empty scheme and is refused.
  if (scheme.empty()) return false;
  // A drive letter ("C:\plans\a.pdf") reads as a one-letter scheme; it cannot run anything.
  if (scheme.size() == 1 && std::isalpha(static_cast<unsigned char>(scheme[0]))) return true;
  for (const char* allowed : {"http", "https", "mailto", "ftp", "file"})
    if (scheme == allowed) return true;
  return false;
}

std::string safeFileNamePart(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool unsafe = c == '/' || c == '\\' || c == '"' || c == '\'' || c == '<' || c == '>' ||
                        static_cast<unsigned char>(c) < 32 || c == 127;
    // Neighbours are read from the input, not from the output, so every dot of a run is replaced:
    // "a..b" becomes "a__b", while the single dot in "a.b" stays.
    const bool dotRun = c == '.' && ((i > 0 && text[i - 1] == '.') || (i + 1 < text.size() && text[i + 1] == '.'));
    out += unsafe || dotRun ? '_' : c;
  }
  return out;
}

// Going through UTF-8 lets both overloads apply the same byte rules.
OdString safeFileNamePart(const OdString& text) { return OdString::fromUtf8(safeFileNamePart(text.toUtf8())); }

// A single pass whose results are not scanned again: "&amp;lt;" yields "&lt;", not '<'. Malformed
// or disallowed references are copied as they stand.
std::string decodeXmlReferences(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t len = text[i] == '&' ? referenceLength(text, i) : 0;
    if (len == 0) {
      out += text[i];
      continue;
    }
    std::string ref = text.substr(i, len);
    i += len - 1;
    if (ref == "&amp;") out += '&';
    else if (ref == "&lt;") out += '<';
    else if (ref == "&gt;") out += '>';
    else if (ref == "&quot;") out += '"';
    else if (ref == "&apos;") out += '\'';
    else {
      bool hex = ref[2] == 'x' || ref[2] == 'X';
      // referenceLength has already checked the digits and the range, so the number is at most
      // 0x10FFFF and no surrogate. It is then written as one to four UTF-8 bytes: 0xE9 gives 0xC3
      // 0xA9.
      unsigned long c = std::strtoul(ref.c_str() + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    }
  }
  return out;
}
