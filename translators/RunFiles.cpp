/*
 * Keeps a process-wide set of the paths of files made by the run, and the path of one temporary
 * directory. An exclusive open comes before registration, so a file that already existed is not
 * recorded by the create functions. Paths are normalised on insert, lookup and erase alike, so two
 * spellings of one file match.
 */
#include "RunFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace {
std::set<std::string>& runFiles() {
  static std::set<std::string> files;
  return files;
}
std::string& tempDirectory() {
  static std::string dir;
  return dir;
}
}  // namespace

std::string normalisedPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  // On a file system error only the text is tidied, so a relative path stays relative.
  if (ec) return std::filesystem::path(path).lexically_normal().string();
  return p.string();
}

std::string directoryOf(const std::string& path) {
  std::filesystem::path p(path);
  return p.parent_path().string();
}

bool createRunFile(const std::string& path) {
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  registerRunFile(path);
  return true;
}

bool createUniqueRunFile(const std::string& stem, const std::string& extension, std::string& path) {
  for (int n = 1; n < 100000; ++n) {
    std::string candidate = stem + std::to_string(n) + extension;
    if (createRunFile(candidate)) {
      path = candidate;
      return true;
    }
    // errno comes from the failed open: a taken name moves on to the next number (a1.svg exists,
    // so a2.svg is tried), while another error ends the search.
    if (errno != EEXIST) return false;
  }
  return false;
}

void registerRunFile(const std::string& path) {
  std::string n = normalisedPath(path);
  if (!n.empty()) runFiles().insert(n);
}

bool isRunFile(const std::string& path) {
  std::string n = normalisedPath(path);
  return !n.empty() && runFiles().count(n) != 0;
}

void forgetRunFile(const std::string& path) { runFiles().erase(normalisedPath(path)); }

std::string runTempDirectory(bool create) {
  std::string& dir = tempDirectory();
  if (!dir.empty() || !create) return dir;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qx2023-XXXXXX";
  std::string buffer = pattern;
  // mkdtemp replaces the X's in place. On failure dir stays empty, so the next call tries again.
  if (::mkdtemp(buffer.data()) == nullptr) return std::string();
  dir = normalisedPath(buffer);
  return dir;
}

void removeRunTempDirectoryIfEmpty() {
  std::string& dir = tempDirectory();
  if (dir.empty()) return;
  // rmdir refuses a directory that still has entries, and the name is then kept.
  if (::rmdir(dir.c_str()) == 0) dir.clear();
}
