// Globals that the program entry owns; the translator tests run without it. The program
// directory is a private temporary directory, so that the translator's unmapped-font report
// never lands in the project.
#include <stdlib.h>

#include <filesystem>
#include <string>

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
