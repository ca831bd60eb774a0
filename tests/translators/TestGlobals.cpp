// Globals that the program entry owns; the translator tests run without it. The program
// directory is a private temporary directory, so that the translator's unmapped-font report
// never lands in the project.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "JobTables.h"

namespace {
std::string makeProgramDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qx_translators_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return "/nonexistent-qx-program-directory/";
  return pattern + "/";
}

struct RemoveAtExit {
  std::string dir;
  ~RemoveAtExit() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

std::string g_ProgramDirectory = makeProgramDirectory();
static RemoveAtExit g_RemoveProgramDirectory{g_ProgramDirectory};

// The job's tables, which the viewer writer in this library reads (the program links them from
// the program entry).
std::string g_VersionText;
OdArray<OdString> g_AttributeKeys;
OdArray<OdString> g_TextOnlyBlockNames;
unsigned char g_ImportedFromDgn = 0;
unsigned char g_ImportedFromDwf = 0;
unsigned char g_ImportedFromPdf = 0;
