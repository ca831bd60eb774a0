// The program directory of a test binary that runs without the program entry: a private
// temporary directory, removed at exit, so that the translator's unmapped-font report and the
// critical-error log never land in the project.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
std::string makeProgramDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qx_test_prog_XXXXXX").string();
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
