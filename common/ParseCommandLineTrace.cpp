// Arguments as they may appear in traces and log files: secrets replaced by "****".
#include "ParseCommandLine.h"

#include <string>
#include <vector>

#include "Unicode.h"

namespace {

const char* const kMask = "****";

// The text after a leading "-", en dash or em dash; empty when the argument is no option.
bool optionBody(const std::string& argument, std::string& body)
{
  if (!argument.empty() && argument[0] == '-') {
    body = argument.substr(1);
    return true;
  }
  // U+2013 and U+2014 in UTF-8.
  if (argument.size() >= 3 && argument.compare(0, 2, "\xE2\x80") == 0 &&
      (argument[2] == '\x93' || argument[2] == '\x94')) {
    body = argument.substr(3);
    return true;
  }
  return false;
}

bool isPasswordKey(const std::string& key)
{
  std::string lower = key;
  toLower(lower);
  return lower.find("password") != std::string::npos || lower == "up" || lower == "mp";
}

// The end of the JSON string that starts at text[begin] (a double quote): the index of its
// closing quote, or npos when the text ends first.
size_t stringEnd(const std::string& text, size_t begin)
{
  for (size_t i = begin + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i;
  }
  return std::string::npos;
}

size_t skipBlanks(const std::string& text, size_t i)
{
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
    ++i;
  return i;
}

// Inline JSON text: the string values of keys that name a password.
std::string maskJsonPasswords(const std::string& text)
{
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      out += text[i++];
      continue;
    }
    const size_t keyEnd = stringEnd(text, i);
    if (keyEnd == std::string::npos)
      break;
    out.append(text, i, keyEnd + 1 - i);
    const std::string key = text.substr(i + 1, keyEnd - i - 1);
    i = keyEnd + 1;
    size_t next = skipBlanks(text, i);
    if (next >= text.size() || text[next] != ':' || !isPasswordKey(key))
      continue;
    next = skipBlanks(text, next + 1);
    if (next >= text.size() || text[next] != '"')
      continue;
    const size_t valueEnd = stringEnd(text, next);
    if (valueEnd == std::string::npos)
      break;
    out.append(text, i, next + 1 - i);
    out += kMask;
    out += '"';
    i = valueEnd + 1;
  }
  // An unterminated string is shown only up to where it starts.
  return out;
}

}  // namespace

std::vector<std::string> MaskedArguments(int argc, char** argv)
{
  std::vector<std::string> out;
  // Bare words after a password option are attached to it as its value.
  bool inSecret = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    std::string body;
    if (!optionBody(argument, body)) {
      out.push_back(inSecret ? kMask : argument);
      continue;
    }
    const size_t equals = body.find('=');
    const std::string name = body.substr(0, equals);
    inSecret = equalsNoCase(name, "UP") || equalsNoCase(name, "MP");
    if (inSecret && equals != std::string::npos)
      out.push_back(argument.substr(0, argument.size() - body.size() + equals + 1) + kMask);
    else if (equalsNoCase(name, "JSON") && equals != std::string::npos)
      out.push_back(maskJsonPasswords(argument));
    else
      out.push_back(argument);
  }
  return out;
}
