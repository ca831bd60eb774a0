// Conversions between wide text (OdString) and byte strings, and the system's escapes:
// "\u" + four hex digits (the byte form of wide text in log lines and byte copies), "_u" and
// "_u**" (safe inside file names), "&#x" + hex + ";" (XML character references), and the kit's
// "\U+" + four hex digits, which is decoded like "\u".
//
// Four hex digits hold only code points up to U+FFFF. A character above that is written as its
// UTF-16 surrogate pair (two escapes) in every four-digit form, and as the whole code point in
// the "&#x" form; the decoders join a surrogate pair back into one character.
#pragma once

#include <string>

#include "OdString.h"

// Characters above 127 (above 255 when above255 is set) or below 32 become prefix, four
// upper-case hex digits and suffix; the rest are copied as bytes; blanks at both ends are
// removed. With the prefix "&#x" escapes already in the text ("\u", "\U+", "\U") become
// character references too.
std::string escapeUnicode(const OdString& text, const OdString& prefix, const OdString& suffix = OdString(),
                          bool above255 = false);
std::string toEscapedString(const OdString& text);
OdString unescapeUnicode(std::string& text);
OdString fromUnicode(OdString& text);

std::string odStringToUtf8(const OdString& text);
std::string wstringToUtf8(const std::wstring& text);
OdString utf8ToOdString(const std::string& text);
std::string utf8ToLatin1(const std::string& text);
std::string latin1ToUtf8(const std::string& text);
bool transliterateLatin(OdString& text);
bool transliterateLatin1(std::string& text);
std::string escapeUtf8Bytes(const OdString& text, const OdString& prefix);
std::string urlEncode(const std::string& text);
std::string wideToAnsi(const wchar_t* text);

bool equalsNoCase(const std::string& a, const std::string& b);
bool odEqualsNoCase(const OdString& a, const OdString& b);
bool wideEqualsNoCase(const std::wstring& a, const std::wstring& b);
void toUpper(std::string& text);
void toLower(std::string& text);
char* strToUpper(char* text);
char* strToLower(char* text);
// Lower-cases every character below 256 through tolower and returns a copy.
std::wstring toLowerWide(std::wstring& text);
