#include "StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Log.h"
#include "Unicode.h"

bool gJsonInSingleQuote = false;
bool gJsonInDoubleQuote = false;
std::vector<std::vector<int>> gWildcardMemo;

namespace {
const char kIdAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
inline unsigned char u8(char c) { return static_cast<unsigned char>(c); }
}  // namespace

// ---- Text tests and case -------------------------------------------------------------------

bool isAlpha(int code) { return (code >= 65 && code <= 90) || (code >= 97 && code <= 122); }
bool isAlpha(char code) { return isAlpha(int(u8(code))); }
bool isUpperAlpha(int code) { return code >= 65 && code <= 90; }
bool isUpperAlpha(char code) { return isUpperAlpha(int(u8(code))); }
bool isLowerAlpha(int code) { return code >= 97 && code <= 122; }
bool isLowerAlpha(char code) { return isLowerAlpha(int(u8(code))); }

bool isNumeric(const std::string& text) {
  return !text.empty() && text.find_first_not_of(".-0123456789") == std::string::npos;
}

bool isDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

int stringToInt(const std::string& text) {
  if (!isDigits(text)) return 0;
  std::istringstream in(text);
  int value = 0;
  // A value beyond the range of int leaves the stream failed; 0 is the answer then.
  if (!(in >> value)) return 0;
  return value;
}

std::string toLowerCopy(std::string& text) {
  for (char& c : text) c = char(std::tolower(u8(c)));
  return text;
}

bool containsUpperCase(const OdArray<OdString>& list, OdString& text) {
  text.makeUpper();
  return list.contains(text);
}

int indexOfUpperCase(const OdArray<OdString>& list, OdString& text) {
  text.makeUpper();
  for (unsigned i = 0; i < list.size(); ++i)
    if (list[i] == text) return int(i) + 1;
  return 0;
}

// ---- Trimming, substrings, collapsing and filling ------------------------------------------

std::string trimLeft(std::string& text) {
  size_t i = text.find_first_not_of(' ');
  text.erase(0, i == std::string::npos ? text.size() : i);
  return text;
}

std::string trimRight(std::string& text) {
  size_t i = text.find_last_not_of(' ');
  text.erase(i == std::string::npos ? 0 : i + 1);
  return text;
}

std::string trim(std::string& text) {
  trimLeft(text);
  return trimRight(text);
}

std::string strLeft(const std::string& text, size_t n) { return text.size() <= n ? text : text.substr(0, n); }
std::string strRight(const std::string& text, size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string& collapseWhiteSpace(std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  for (char c : text) {
    bool space = std::isspace(u8(c)) != 0;
    if (space && inRun) continue;
    out += c;
    inRun = space;
  }
  text.swap(out);
  return text;
}

void fillChars(char* buffer, int n, char c) {
  if (!buffer) return;
  int count = n > 0 ? n : 0;
  std::memset(buffer, c, size_t(count));
  buffer[count] = '\0';
}

// ---- Splitting -----------------------------------------------------------------------------

int split(const std::string& text, std::vector<std::string>& out, char delimiter) {
  size_t start = 0;
  while (true) {
    size_t pos = text.find(delimiter, start);
    if (pos == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  return 1;
}

int tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiters) {
  int count = 0;
  size_t start = 0;
  while (true) {
    size_t pos = text.find_first_of(delimiters, start);
    out.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    ++count;
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
  return count;
}

int splitQuoted(std::vector<std::string>& out, const std::string& text, const std::string& separator) {
  if (separator.empty()) {
    if (!text.empty()) out.push_back(text);
  } else {
    size_t start = 0;
    while (true) {
      size_t pos = text.find(separator, start);
      std::string piece = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
      if (!piece.empty()) out.push_back(piece);
      if (pos == std::string::npos) break;
      start = pos + separator.size();
    }
  }
  // Rejoin the pieces of a double-quoted group with one blank.
  bool open = false;
  for (size_t i = 0; i < out.size();) {
    if (out[i].empty()) {
      out.erase(out.begin() + long(i));
      continue;
    }
    std::string own = out[i];
    if (open && i > 0) {
      out[i - 1] += " " + own;
      out.erase(out.begin() + long(i));
      --i;
    }
    if (own.front() == '"') open = true;
    if (own.size() > 1 && own.back() == '"') open = false;
    ++i;
  }
  return int(out.size());
}

int splitOdString(OdArray<OdString>& out, const OdString& text, const OdString& delimiter) {
  if (text.isEmpty()) return 0;
  int count = 0;
  int start = 0;
  while (true) {
    int pos = delimiter.isEmpty() ? -1 : text.find(delimiter, start);
    if (pos < 0) {
      out.append(text.mid(start));
      ++count;
      break;
    }
    out.append(text.mid(start, pos - start));
    ++count;
    start = pos + 1;
  }
  return count;
}

void splitToArray(OdString& text, OdArray<OdString>& out, bool upper) {
  if (text.isEmpty()) return;
  int pos;
  while ((pos = text.reverseFind(L';')) >= 0) {
    OdString item = text.mid(pos + 1);
    if (upper) item.makeUpper();
    out.append(item);
    text = text.left(pos);
  }
  if (!text.isEmpty()) {
    if (upper) text.makeUpper();
    out.append(text);
  }
}

// ---- Replacing -----------------------------------------------------------------------------

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

std::string& replaceString(std::string& text, const std::string& from, const std::string& to) {
  replaceAll(text, from, to);
  return text;
}

std::wstring replaceAllWide(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::wstring::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string replaceChar(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// ---- Searching lists -----------------------------------------------------------------------

bool intArrayContains(int value, const int* array, int n) {
  if (!array) return false;
  for (int i = 0; i < n; ++i)
    if (array[i] == value) return true;
  return false;
}

bool intVectorContains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool vectorContains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool containsNoCase(const std::vector<std::string>& list, const std::string& text) {
  return indexOfNoCase(list, text) >= 0;
}

int indexOfNoCase(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (equalsNoCase(list[i], text)) return int(i);
  return -1;
}

bool findString(const std::vector<std::string>& list, const std::string& text,
                std::vector<std::string>::const_iterator& where) {
  where = std::find(list.begin(), list.end(), text);
  return where != list.end();
}

int findValueNoCase(const std::map<OdString, OdString>& map, const OdString& key, OdString& value) {
  int position = 0;
  for (const auto& [k, v] : map) {
    ++position;
    if (k.iCompare(key) == 0) {
      value = v;
      return position;
    }
  }
  value.empty();
  return 0;
}

// ---- Paths ---------------------------------------------------------------------------------

int lastPathSeparator(const OdString& path) {
  OdString masked = path;
  masked.replace(OdString(L"\\U+"), OdString(L"UUU"));
  return std::max(masked.reverseFind(L'\\'), masked.reverseFind(L'/'));
}

int lastPathSeparator(const std::string& path) {
  std::string masked = path;
  replaceAll(masked, "\\U+", "UUU");
  size_t a = masked.rfind('\\');
  size_t b = masked.rfind('/');
  long ia = a == std::string::npos ? -1 : long(a);
  long ib = b == std::string::npos ? -1 : long(b);
  return int(std::max(ia, ib));
}

bool pathSeparatorOf(const OdString& path, char& separator) {
  int slash = path.reverseFind(L'/');
  int backslash = path.reverseFind(L'\\');
  if (slash < 0 && backslash < 0) {
    separator = '/';
    return false;
  }
  separator = slash > backslash ? '/' : '\\';
  return true;
}

bool firstPathSeparator(const char* path, char& separator) {
  const char* p = path ? std::strpbrk(path, "\\/") : nullptr;
  if (!p) return false;
  separator = *p;
  return true;
}

const char* findLastPathSeparator(const char* path) {
  if (!path) return nullptr;
  const char* a = std::strrchr(path, '\\');
  const char* b = std::strrchr(path, '/');
  if (!a) return b;
  if (!b) return a;
  return a > b ? a : b;
}

// ---- Text forms, files and JSON text -------------------------------------------------------

std::string toHexText(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    out += digits[u8(c) >> 4];
    out += digits[u8(c) & 15];
  }
  return out;
}

std::string timestampText() {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char buffer[64] = {};
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H%M%S", &local);
  return buffer;
}

std::string toUtf8String(const OdString& text) {
  std::string escaped = toEscapedString(text);
  return odStringToUtf8(unescapeUnicode(escaped));
}

void normalizeOdString(OdString& text) { text = OdString(toUtf8String(text)); }

int readFileToString(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return 0;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text.swap(content);
  return int(text.size());
}

int readFileToString(const OdString& path, std::string& text) { return readFileToString(toUtf8String(path), text); }

int getJsonText(const std::string& text, std::string& out) {
  out.clear();
  if (text.empty()) {
    printMessage("Empty JSON Object");
    return 0;
  }
  out = text;
  return 1;
}

bool isBlankOutsideQuotes(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\r':
      return true;
    case ' ':
      return !gJsonInSingleQuote && !gJsonInDoubleQuote;
    case '"':
      gJsonInDoubleQuote = !gJsonInDoubleQuote;
      return false;
    case '\'':
      gJsonInSingleQuote = !gJsonInSingleQuote;
      return false;
    default:
      return false;
  }
}

// ---- Wildcards -----------------------------------------------------------------------------

bool matchWildcard(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  const char* p = pattern;
  const char* t = text;
  while (*t && *p != '*') {
    if (*p != *t && *p != '?') return false;
    ++p;
    ++t;
  }
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*t) {
    if (*p == '*') {
      if (!*++p) return true;
      starPattern = p;
      starText = t + 1;
    } else if (*p == *t || *p == '?') {
      ++p;
      ++t;
    } else {
      p = starPattern;
      t = starText++;
    }
  }
  while (*p == '*') ++p;
  return !*p;
}

namespace {
bool wildcardMemo(const std::string& text, const std::string& pattern, long i, long j) {
  if (i < 0 && j < 0) return true;
  if (j < 0) return false;
  if (i < 0) {
    for (long k = 0; k <= j; ++k)
      if (pattern[size_t(k)] != '*') return false;
    return true;
  }
  int& cell = gWildcardMemo[size_t(i)][size_t(j)];
  if (cell >= 0) return cell != 0;
  bool result;
  char pc = pattern[size_t(j)];
  if (pc == '*')
    result = wildcardMemo(text, pattern, i - 1, j) || wildcardMemo(text, pattern, i, j - 1);
  else if (pc == text[size_t(i)] || pc == '?')
    result = wildcardMemo(text, pattern, i - 1, j - 1);
  else
    result = false;
  gWildcardMemo[size_t(i)][size_t(j)] = result ? 1 : 0;
  return result;
}
}  // namespace

bool matchWildcardMemo(const std::string& text, const std::string& pattern) {
  gWildcardMemo.assign(text.size() + 2, std::vector<int>(pattern.size() + 2, -1));
  bool result = wildcardMemo(text, pattern, long(text.size()) - 1, long(pattern.size()) - 1);
  gWildcardMemo[text.size()][pattern.size()] = result ? 1 : 0;
  return result;
}

// ---- Small numeric helpers -----------------------------------------------------------------

void pointOnCircle(double cx, double cy, double radius, double angle, double& x, double& y) {
  // The factor is the system's own rounded degree factor; output of earlier runs relies on it.
  x = cx + radius * std::cos(angle * 0.017453);
  y = cy + radius * std::sin(angle * 0.017453);
}

int rgbToCmyk(int red, int green, int blue, double& c, double& m, double& y, double& k) {
  c = 1.0 - red / 255.0;
  m = 1.0 - green / 255.0;
  y = 1.0 - blue / 255.0;
  k = std::min({1.0, c, m, y});
  if (k != 1.0) {
    c = (c - k) / (1.0 - k);
    m = (m - k) / (1.0 - k);
    y = (y - k) / (1.0 - k);
  } else {
    c = m = y = 0.0;
  }
  return 1;
}

// ---- Ids, number text and list finds -------------------------------------------------------

char randomChar() { return kIdAlphabet[std::rand() % 36]; }

std::string randomString(unsigned length, bool alphanumeric) {
  std::string out;
  out.reserve(length);
  for (unsigned i = 0; i < length; ++i) out += alphanumeric ? randomChar() : kIdAlphabet[std::rand() % 26];
  return out;
}

std::string intToString(int value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string toString(int value) { return std::to_string(value); }

std::string doubleToString(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string toHex4(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04x", unsigned(value));
  return buffer;
}

std::string padInt(int value, int width, char fill) {
  std::string text = std::to_string(value);
  if (width > 0 && int(text.size()) < width) text.insert(0, size_t(width) - text.size(), fill);
  return text;
}

bool listContains(const std::list<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
bool listContains(const std::list<double>& list, double value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
bool listContains(const std::list<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

OdString trimOdString(OdString& text) {
  text.trimLeft();
  text.trimRight();
  return text;
}

std::string removeWhiteSpace(std::string& text) {
  std::erase_if(text, [](char c) { return std::isspace(u8(c)) != 0; });
  return text;
}

int removeBlanks(char* text) {
  if (!text) return 0;
  char* out = text;
  for (char* in = text; *in; ++in)
    if (*in != ' ') *out++ = *in;
  *out = '\0';
  return int(out - text);
}
