#include "FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

extern char** environ;

namespace {

std::string upperCopy(std::string text) {
  toUpper(text);
  return text;
}

// Entries of a directory whose upper-cased name equals the pattern; false when the directory
// cannot be opened.
bool matchingEntries(const std::string& directory, const std::string& pattern, bool directoriesOnly,
                     std::vector<std::string>& matches) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (upperCopy(name) != pattern) continue;
    if (directoriesOnly) {
      std::string full = directory;
      if (full.empty() || full.back() != '/') full += '/';
      if (!isDirectory(full + name)) continue;
    }
    matches.push_back(name);
  }
  ::closedir(dir);
  return true;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its standard output on a pipe, standard input (and, when asked,
// standard error) on /dev/null, in a process group of its own so that a time limit can end
// it together with whatever it started. Returns the child's id, or -1.
pid_t spawnWithPipe(const std::vector<std::string>& argv, bool quietStderr, int& readFd) {
  readFd = -1;
  if (argv.empty() || argv[0].empty()) return -1;
  std::string program = argv[0].find('/') == std::string::npos ? findProgram(argv[0]) : argv[0];
  if (program.empty()) return -1;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (quietStderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);

  std::vector<char*> args = argvPointers(argv);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return -1;
  }
  readFd = fds[0];
  return pid;
}

int waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// ---- Tests ---------------------------------------------------------------------------------

namespace {
std::vector<std::string>& outputsWritten() {
  static std::vector<std::string> paths;
  return paths;
}
}  // namespace

void noteOutputWritten(const std::string& path) {
  traceValue("Output Written", path);
  outputsWritten().push_back(path);
}

bool anyOutputWritten() { return !outputsWritten().empty(); }

void forgetOutputsWritten() { outputsWritten().clear(); }

bool fileExists(const std::string& path, bool verbose) {
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (verbose) {
    const char* state = !exists ? "does not exist" : S_ISDIR(st.st_mode) ? "is a directory" : "is a file";
    std::cout << "FileName \"" << path << "\" " << state << std::endl;
  }
  return exists;
}

bool odFileExists(const OdString& path) { return fileExists(toUtf8String(path), false); }

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  return S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool directoryExists(const std::string& path) {
  if (path.empty()) return false;
  std::string copy = path;
  replaceAll(copy, "//", "/");
  if (copy.size() > 1 && copy.back() == '/') copy.pop_back();
  DIR* dir = ::opendir(copy.c_str());
  if (!dir) {
    int error = errno;
    if (error == ENOENT)
      std::printf("Directory %s not found.\n", copy.c_str());
    else if (error == EINVAL)
      std::printf("Invalid parameter to opendir.\n");
    else
      std::printf("Unexpected error in opendir.\n");
    std::fflush(stdout);
    return false;
  }
  ::closedir(dir);
  return true;
}

int64_t fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

int64_t fileSize(int descriptor) {
  struct stat st {};
  return ::fstat(descriptor, &st) == 0 ? int64_t(st.st_size) : -1;
}

// ---- Searches ignoring case ----------------------------------------------------------------

bool findFileNoCase(const std::string& path, std::string& found) {
  found.clear();
  if (fileExists(path, false)) {
    found = path;
    return true;
  }
  std::string directory, name, extension;
  splitPath(path, directory, name, extension);
  std::string pattern = upperCopy(name + "." + extension);
  std::string searchDir = directory.empty() ? std::string(".") : directory;
  std::vector<std::string> matches;
  if (!matchingEntries(searchDir, pattern, false, matches)) {
    printValue("Unable to open directory", searchDir);
    return false;
  }
  if (matches.empty()) return false;
  if (matches.size() > 1) {
    printValue("Multiple matching files found", path);
    return false;
  }
  if (searchDir.back() != '/' && searchDir.back() != '\\') searchDir += '/';
  found = searchDir + matches.front();
  return true;
}

bool findDirectoryNoCase(const std::string& directory, const std::string& name, std::string& found) {
  std::string searchDir = directory.empty() ? std::string("/") : directory;
  std::vector<std::string> matches;
  if (!matchingEntries(searchDir, upperCopy(name), true, matches)) {
    printValue("Unable to open directory", searchDir);
    return false;
  }
  if (matches.empty()) return false;
  if (matches.size() > 1) {
    printValue("Multiple matching files found", name);
    return false;
  }
  found = joinPath(searchDir, matches.front());
  return true;
}

bool resolveDirectoryNoCase(std::string& path) {
  if (isDirectory(path)) return true;
  if (path.empty()) return false;
  // Components are resolved from the root, so a relative path is first taken from the
  // working directory.
  std::string absolute = absolutePath(path);
  std::vector<std::string> parts;
  tokenize(parts, absolute, "/\\");
  std::string built;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    std::string previous = built;
    built += "/" + part;
    if (!isDirectory(built)) {
      std::string found;
      if (!findDirectoryNoCase(previous, part, found)) return false;
      built = found;
    }
  }
  if (built.empty()) built = "/";
  path = built;
  return isDirectory(path);
}

// ---- Copying and moving --------------------------------------------------------------------

bool copyFile(const std::string& from, const std::string& to, bool binary) {
  // Text and binary mode are the same on this platform; the flag is kept for the callers.
  (void)binary;
  if (!fileExists(from, false)) return false;
  // Copying a file onto itself would truncate it before reading it.
  if (sameFile(from, to)) return true;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    ssize_t done = 0;
    while (done < n) {
      ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok && fileExists(to, false);
}

bool moveFile(const std::string& from, const std::string& to) {
  bool copied = copyFile(from, to, false);
  if (copied) std::remove(from.c_str());
  return copied;
}

bool moveFile(const OdString& from, const OdString& to) {
  std::string source = odDefaultEncode(from.wstr());
  std::string target = odDefaultEncode(to.wstr());
  bool copied = copyFile(source, target, false);
  if (copied) {
    traceValue("Delete From file", from);
    std::remove(source.c_str());
  }
  return copied;
}

// ---- Paths ---------------------------------------------------------------------------------

bool splitPath(const std::string& path, std::string& directory, std::string& name, std::string& extension) {
  directory.clear();
  name.clear();
  extension.clear();
  size_t sep = path.find_last_of("/\\");
  std::string file = path;
  if (sep != std::string::npos) {
    directory = path.substr(0, sep + 1);
    file = path.substr(sep + 1);
  }
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    name = file;
    return false;
  }
  name = file.substr(0, dot);
  extension = file.substr(dot + 1);
  return true;
}

bool splitPath(const OdString& path, OdString& directory, OdString& name, OdString& extension) {
  directory.empty();
  name.empty();
  extension.empty();
  // The backslash of a "\U+" or "\M+" escape is no separator.
  OdString masked = path;
  masked.replace(OdString(L"\\U+"), OdString(L"***"));
  masked.replace(OdString(L"\\M+"), OdString(L"***"));
  int sep = std::max(masked.reverseFind(L'/'), masked.reverseFind(L'\\'));
  OdString file = path;
  if (sep >= 0) {
    directory = path.left(sep + 1);
    file = path.mid(sep + 1);
  }
  int dot = file.reverseFind(L'.');
  if (dot < 0) {
    name = file;
    return false;
  }
  name = file.left(dot);
  extension = file.mid(dot + 1);
  return true;
}

std::string getExtension(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = path.substr(dot);
  toLower(extension);
  return extension;
}

OdString getShortExtension(const OdString& path) {
  int dot = path.reverseFind(L'.');
  if (dot < 0) return OdString();
  OdString extension = path.mid(dot + 1);
  if (extension.getLength() > 4) return OdString();
  if (!extension.isEmpty() && extension.getAt(extension.getLength() - 1) == L'"')
    extension = extension.left(extension.getLength() - 1);
  return extension;
}

OdString getBaseName(const OdString& path) {
  int dot = path.reverseFind(L'.');
  if (dot < 0 || path.getLength() - dot - 1 > 4) return OdString();
  OdString stem = path.left(dot);
  int sep = lastPathSeparator(stem);
  if (sep > 0) return stem.mid(sep + 1);
  return stem;
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char buffer[4096];
  if (!::getcwd(buffer, sizeof buffer)) return path;
  std::string cwd = buffer;
  std::string rest = path;
  while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
  if (rest == ".") rest.clear();
  if (rest.empty()) return cwd;
  return joinPath(cwd, rest);
}

// ---- Processes and environment -------------------------------------------------------------

std::string findProgram(const std::string& name) {
  if (name.empty()) return std::string();
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* pathVar = std::getenv("PATH");
  std::vector<std::string> dirs;
  tokenize(dirs, pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin", ":");
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    std::string candidate = joinPath(dir, name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

std::string runCommand(const std::vector<std::string>& argv) {
  int fd = -1;
  pid_t pid = spawnWithPipe(argv, false, fd);
  if (pid < 0) throw std::runtime_error("Unable to start " + (argv.empty() ? std::string("(nothing)") : argv[0]));
  std::string output;
  char buffer[128];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, size_t(n));
  }
  ::close(fd);
  waitForChild(pid);
  return output;
}

CommandResult runProgram(const std::vector<std::string>& argv, int timeLimitSeconds) {
  CommandResult result;
  int fd = -1;
  pid_t pid = spawnWithPipe(argv, true, fd);
  if (pid < 0) return result;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(timeLimitSeconds > 0 ? timeLimitSeconds : 0);
  char buffer[4096];
  while (true) {
    int waitMs = -1;
    if (timeLimitSeconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        result.timedOut = true;
        break;
      }
      waitMs = int(std::min<long long>(left, 1000));
    }
    pollfd p {fd, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, size_t(n));
  }
  ::close(fd);
  // A program may close its output and go on running: the limit covers its end as well.
  int status = -1;
  if (timeLimitSeconds <= 0) status = waitForChild(pid);
  while (!result.timedOut && timeLimitSeconds > 0) {
    int raw = 0;
    pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      break;
    }
    ::usleep(5000);
  }
  if (result.timedOut) {
    ::kill(-pid, SIGKILL);
    waitForChild(pid);
  }
  result.status = result.timedOut ? -1 : status;
  return result;
}

std::string currentUserName() {
  uid_t uid = ::geteuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size_t(size > 0 ? size : 16384));
  passwd entry {};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return std::to_string(uid);
}

std::string permissionString(const char* path) {
  struct stat st {};
  if (!path || ::stat(path, &st) != 0) return std::strerror(path ? errno : EINVAL);
  static const struct { mode_t bit; char c; } bits[] = {{S_IRUSR, 'r'}, {S_IWUSR, 'w'}, {S_IXUSR, 'x'},
                                                        {S_IRGRP, 'r'}, {S_IWGRP, 'w'}, {S_IXGRP, 'x'},
                                                        {S_IROTH, 'r'}, {S_IWOTH, 'w'}, {S_IXOTH, 'x'}};
  std::string text;
  for (const auto& b : bits) text += (st.st_mode & b.bit) ? b.c : '-';
  return text;
}

void printPermissionReport(const std::string& path) {
  printValue("Directory Permissions", permissionString("."));
  printValue("File Permissions", permissionString(path.c_str()));
  printValue("Current User", currentUserName());
}

bool getEnvVar(const char* name, std::string& value) {
  const char* text = name ? std::getenv(name) : nullptr;
  if (!text) return false;
  value = text;
  return true;
}

const char* getEnv(const char* name) {
  const char* text = name ? std::getenv(name) : nullptr;
  return text ? text : "";
}
