// Small string, list, number-text and wildcard helpers shared by every part of the system.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "OdArray.h"
#include "OdString.h"

extern bool gJsonInSingleQuote;
extern bool gJsonInDoubleQuote;
extern std::vector<std::vector<int>> gWildcardMemo;

// Text tests and case.
bool isAlpha(int code);
bool isAlpha(char code);
bool isUpperAlpha(int code);
bool isUpperAlpha(char code);
bool isLowerAlpha(int code);
bool isLowerAlpha(char code);
bool isNumeric(const std::string& text);
bool isDigits(const std::string& text);
int stringToInt(const std::string& text);
std::string toLowerCopy(std::string& text);
bool containsUpperCase(const OdArray<OdString>& list, OdString& text);
int indexOfUpperCase(const OdArray<OdString>& list, OdString& text);

// Trimming (blanks only), substrings, collapsing and filling.
std::string trimLeft(std::string& text);
std::string trimRight(std::string& text);
std::string trim(std::string& text);
std::string strLeft(const std::string& text, size_t n);
std::string strRight(const std::string& text, size_t n);
std::string& collapseWhiteSpace(std::string& text);
void fillChars(char* buffer, int n, char c);

// Splitting.
int split(const std::string& text, std::vector<std::string>& out, char delimiter);
int tokenize(std::vector<std::string>& out, const std::string& text, const std::string& delimiters);
int splitQuoted(std::vector<std::string>& out, const std::string& text, const std::string& separator);
int splitOdString(OdArray<OdString>& out, const OdString& text, const OdString& delimiter);
// Appends the ";"-separated items of text, the last item first (upper-cased when upper is set);
// text ends holding its first item.
void splitToArray(OdString& text, OdArray<OdString>& out, bool upper);

// Replacing; the search resumes after each inserted text, an empty pattern changes nothing.
void replaceAll(std::string& text, const std::string& from, const std::string& to);
std::string& replaceString(std::string& text, const std::string& from, const std::string& to);
std::wstring replaceAllWide(std::wstring& text, const std::wstring& from, const std::wstring& to);
std::string replaceChar(std::string& text, char from, char to);

// Searching lists.
bool intArrayContains(int value, const int* array, int n);
bool intVectorContains(const std::vector<int>& list, int value);
bool vectorContains(const std::vector<std::string>& list, const std::string& text);
bool containsNoCase(const std::vector<std::string>& list, const std::string& text);
int indexOfNoCase(const std::vector<std::string>& list, const std::string& text);
bool findString(const std::vector<std::string>& list, const std::string& text,
                std::vector<std::string>::const_iterator& where);
int findValueNoCase(const std::map<OdString, OdString>& map, const OdString& key, OdString& value);

// Path separators ("/" and "\"; the backslash of a "\U+" escape does not count).
int lastPathSeparator(const OdString& path);
int lastPathSeparator(const std::string& path);
bool pathSeparatorOf(const OdString& path, char& separator);
bool firstPathSeparator(const char* path, char& separator);
const char* findLastPathSeparator(const char* path);

// Text forms, files and JSON text.
std::string toHexText(const std::string& bytes);
std::string timestampText();
std::string toUtf8String(const OdString& text);
void normalizeOdString(OdString& text);
int readFileToString(const std::string& path, std::string& text);
int readFileToString(const OdString& path, std::string& text);
int getJsonText(const std::string& text, std::string& out);
bool isBlankOutsideQuotes(char c);

// Wildcards ("*" any run, "?" one character; the whole text, case-sensitive).
bool matchWildcard(const char* pattern, const char* text);
bool matchWildcardMemo(const std::string& text, const std::string& pattern);

// Small numeric helpers.
void pointOnCircle(double cx, double cy, double radius, double angle, double& x, double& y);
int rgbToCmyk(int red, int green, int blue, double& c, double& m, double& y, double& k);

// Ids, number text and list finds.
char randomChar();
std::string randomString(unsigned length, bool alphanumeric);
std::string intToString(int value);
std::string toString(int value);
std::string doubleToString(double value);
std::string toHex4(int value);
std::string padInt(int value, int width, char fill);
bool listContains(const std::list<int>& list, int value);
bool listContains(const std::list<double>& list, double value);
bool listContains(const std::list<std::string>& list, const std::string& value);
OdString trimOdString(OdString& text);
std::string removeWhiteSpace(std::string& text);
int removeBlanks(char* text);
