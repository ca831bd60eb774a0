// Wide and byte strings of the kit.
//
// OdString holds one wchar_t (a 32-bit code point on Linux) per character. OdAnsiString holds
// bytes in some code page. Conversions between the two go through the code-page layer
// (OdCodePage.h); the "default" conversion is described at odDefaultDecode below.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "OdCodePage.h"

class OdAnsiString;

class OdString {
public:
  static const OdString kEmpty;

  OdString() = default;
  OdString(const wchar_t* text) : m_text(text ? text : L"") {}
  OdString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, length < 0 ? 0 : std::size_t(length)) : std::wstring()) {}
  OdString(std::wstring text) : m_text(std::move(text)) {}
  OdString(std::wstring_view text) : m_text(text) {}
  OdString(wchar_t ch, int count) : m_text(count > 0 ? std::size_t(count) : 0, ch) {}
  // Bytes in the default conversion (UTF-8, Latin-1 where the bytes are not valid UTF-8).
  OdString(const char* bytes);
  OdString(const std::string& bytes);
  // Bytes in a given code page.
  OdString(const char* bytes, OdCodePageId codePage);
  OdString(const OdAnsiString& bytes);

  OdString& operator=(const char* bytes) { return *this = OdString(bytes); }
  OdString& operator=(const std::string& bytes) { return *this = OdString(bytes); }
  OdString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }

  // Exact UTF-8 decoding; invalid sequences become U+FFFD, the text ends at the first NUL.
  static OdString fromUtf8(std::string_view utf8);
  std::string toUtf8() const;

  int getLength() const { return int(m_text.size()); }
  int getLengthA() const { return getLength(); }
  bool isEmpty() const { return m_text.empty(); }
  const wchar_t* c_str() const { return m_text.c_str(); }
  operator const wchar_t*() const { return m_text.c_str(); }
  const std::wstring& wstr() const { return m_text; }
  std::wstring& wstr() { return m_text; }

  wchar_t getAt(int index) const { return index >= 0 && index < getLength() ? m_text[std::size_t(index)] : L'\0'; }
  void setAt(int index, wchar_t ch) { if (index >= 0 && index < getLength()) m_text[std::size_t(index)] = ch; }
  wchar_t operator[](int index) const { return getAt(index); }

  // Searches return -1 when nothing is found.
  int find(wchar_t ch, int start = 0) const;
  int find(const OdString& sub, int start = 0) const;
  int find(const wchar_t* sub, int start = 0) const { return find(OdString(sub), start); }
  int reverseFind(wchar_t ch) const;
  int reverseFind(wchar_t ch, int start) const;
  int findOneOf(const wchar_t* chars) const;

  OdString left(int count) const;
  OdString right(int count) const;
  OdString mid(int start) const;
  OdString mid(int start, int count) const;
  OdString spanExcluding(const wchar_t* chars) const;

  // Replace every occurrence; the number of replacements is returned.
  int replace(wchar_t from, wchar_t to);
  int replace(const OdString& from, const OdString& to);
  int remove(wchar_t ch);
  int insert(int index, const OdString& text);
  int insert(int index, wchar_t ch);
  int deleteChars(int index, int count = 1);

  OdString& trimLeft();
  OdString& trimLeft(wchar_t ch);
  OdString& trimLeft(const wchar_t* chars);
  OdString& trimRight();
  OdString& trimRight(wchar_t ch);
  OdString& trimRight(const wchar_t* chars);
  OdString& makeUpper();
  OdString& makeLower();
  OdString& makeReverse();
  OdString& empty() { m_text.clear(); return *this; }

  int compare(const OdString& other) const { return m_text.compare(other.m_text) < 0 ? -1 : (m_text == other.m_text ? 0 : 1); }
  int compare(const wchar_t* other) const { return compare(OdString(other)); }
  // Case-insensitive comparison (towlower of each character).
  int iCompare(const OdString& other) const;
  int iCompare(const wchar_t* other) const { return iCompareView(std::wstring_view(other ? other : L"")); }

  // printf-style formatting with a wide format (swprintf).
  OdString& format(const wchar_t* fmt, ...);
  static OdString formatted(const wchar_t* fmt, ...);

  OdString& operator+=(const OdString& other) { m_text += other.m_text; return *this; }
  OdString& operator+=(const wchar_t* other) { if (other) m_text += other; return *this; }
  OdString& operator+=(wchar_t ch) { m_text += ch; return *this; }
  OdString& operator+=(const char* bytes) { return *this += OdString(bytes); }

  friend OdString operator+(OdString a, const OdString& b) { a += b; return a; }
  friend OdString operator+(OdString a, const wchar_t* b) { a += b; return a; }
  friend OdString operator+(const wchar_t* a, const OdString& b) { OdString r(a); r += b; return r; }
  friend OdString operator+(OdString a, wchar_t b) { a += b; return a; }
  friend bool operator==(const OdString& a, const OdString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const OdString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
  friend auto operator<=>(const OdString& a, const OdString& b) { return a.m_text <=> b.m_text; }

private:
  // Case-blind comparison with any text, without making an OdString of it.
  int iCompareView(std::wstring_view other) const;
  std::wstring m_text;
};

// Bytes in a code page (default: the drawing's or UTF-8).
class OdAnsiString {
public:
  OdAnsiString() = default;
  OdAnsiString(const char* bytes) : m_bytes(bytes ? bytes : "") {}
  OdAnsiString(const char* bytes, int length) : m_bytes(bytes ? std::string(bytes, length < 0 ? 0 : std::size_t(length)) : std::string()) {}
  OdAnsiString(std::string bytes) : m_bytes(std::move(bytes)) {}
  // Wide text in the default conversion (UTF-8).
  OdAnsiString(const OdString& text);
  // Wide text in a code page; characters the code page lacks become "\U+XXXX".
  OdAnsiString(const OdString& text, OdCodePageId codePage);

  const char* c_str() const { return m_bytes.c_str(); }
  operator const char*() const { return m_bytes.c_str(); }
  const std::string& str() const { return m_bytes; }
  std::string& str() { return m_bytes; }
  int getLength() const { return int(m_bytes.size()); }
  bool isEmpty() const { return m_bytes.empty(); }
  char getAt(int index) const { return index >= 0 && index < getLength() ? m_bytes[std::size_t(index)] : '\0'; }

  OdAnsiString& operator+=(const OdAnsiString& other) { m_bytes += other.m_bytes; return *this; }
  friend bool operator==(const OdAnsiString& a, const OdAnsiString& b) { return a.m_bytes == b.m_bytes; }
  friend auto operator<=>(const OdAnsiString& a, const OdAnsiString& b) { return a.m_bytes <=> b.m_bytes; }

private:
  std::string m_bytes;
};

// The default conversion from bytes: command-line arguments, file names and most text files are
// UTF-8 on Linux, so bytes decode as UTF-8; a byte string that is not valid UTF-8 is taken as
// ISO-8859-1, one character per byte (never Windows-1252, so that 0x80-0x9F survive a round
// trip). Code that deliberately holds UTF-8 bytes as characters uses odLatin1ToWide.
std::wstring odDefaultDecode(std::string_view bytes);
// The default conversion to bytes: UTF-8.
std::string odDefaultEncode(std::wstring_view text);

// One character per byte (ISO-8859-1) in both directions; characters above 255 become '?'.
std::wstring odLatin1ToWide(std::string_view bytes);
std::string odWideToLatin1(std::wstring_view text);

// Case mapping independent of the process locale.
wchar_t odToUpper(wchar_t c);
wchar_t odToLower(wchar_t c);

// Strict UTF-8: returns false for an invalid sequence (overlong forms, surrogates, > U+10FFFF).
bool odIsValidUtf8(std::string_view bytes);
std::wstring odUtf8ToWide(std::string_view utf8);
std::string odWideToUtf8(std::wstring_view text);
