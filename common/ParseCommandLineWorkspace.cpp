// The workspace file: "MS_RFDIR > " lines name directories of referenced drawings, which are
// appended to the external-reference search path.
#include "ParseCommandLine.h"

#include <fstream>
#include <string>

#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// Replaces the last occurrence of marker in text; false when there is none.
bool replaceLast(std::string& text, const std::string& marker, const std::string& replacement)
{
  const size_t at = text.rfind(marker);
  if (at == std::string::npos)
    return false;
  text.replace(at, marker.size(), replacement);
  return true;
}

}  // namespace

// Returns 1 once the file has been read, even if no line matched, and 0 when no file is set, it
// does not open or something throws. Directories appended before an exception stay in XrefPath.
int CParseCommandLine::ReadWorkspaceFile()
{
  if (IsWorkspaceFileEmpty())
    return 0;
  try {
    std::string serverPath = escapeUnicode(ServerPath, OdString(L"\\u"), OdString());
    // The server marker ends in a backslash that is replaced along with it, so the path has to
    // bring its own separator.
    if (!serverPath.empty() && serverPath.back() != '\\' && serverPath.back() != '/')
      serverPath += '/';
    const std::string fileName = escapeUnicode(GetWorkspaceFile(), OdString(L"\\u"), OdString());
    std::ifstream file(fileName);
    if (!file.is_open()) {
      printValue("Error Opening Workspace File", fileName);
      return 0;
    }
    static const std::string kServerMarker = "MS_RFDIR > (your server path)\\";
    static const std::string kMarker = "MS_RFDIR > ";
    std::string text;
    while (std::getline(file, text)) {
      trim(text);
      if (text.empty() || text[0] == '#')
        continue;
      bool marked = false;
      // The longer marker is tested first because it begins with the shorter one. With the server
      // path "/srv", "MS_RFDIR > (your server path)\refs" becomes "/srv/refs"; the short marker
      // would leave the placeholder in the path.
      if (text.rfind(kServerMarker) != std::string::npos) {
        if (serverPath.empty())
          printMessage("Server Path Not Defined");
        else
          marked = replaceLast(text, kServerMarker, serverPath);
      } else {
        marked = replaceLast(text, kMarker, "");
      }
      if (marked) {
        XrefPath += L";";
        XrefPath += OdString(text);
        traceValue("Add to XREF Path", text);
      }
    }
    // getline stops the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (file.bad())
      printValue("Error while reading workspace file", fileName);
    return 1;
  } catch (...) {
    return 0;
  }
}
