#include "CriticalLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "Log.h"
#include "StringUtils.h"
#include "Unicode.h"

OdString gCriticalErrorLogDir;

namespace {

// A plain descriptor rather than a stream: the file must be opened without following a planted
// link and refused when it is not a regular file, and each entry goes out in one append write.
int gCriticalErrorLogFd = -1;

int laterSeparator(const OdString& path) { return std::max(path.reverseFind(L'/'), path.reverseFind(L'\\')); }

void removeNewlines(std::string& text) { std::erase(text, '\n'); }

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

void setCriticalErrorLogDirectory(const OdString& path) {
  int pos = laterSeparator(path);
  gCriticalErrorLogDir = pos > 0 ? path.left(pos + 1) : OdString(L"./");
}

std::string criticalErrorLogPath() {
  OdString dir = gCriticalErrorLogDir;
  int pos = laterSeparator(dir);
  if (pos > 0 && pos < dir.getLength() - 1) dir = dir.left(pos + 1);
  // The file system takes UTF-8 names: a directory such as ".../Café/" must reach it as such,
  // not in its escaped form.
  std::string path = toUtf8String(dir);
  replaceAll(path, "\\", "/");
  if (path.empty()) path = "./";
  if (path.back() != '/') path += '/';
  path += "critical_errors.log";
  return path;
}

int openCriticalErrorLog() {
  if (gCriticalErrorLogFd >= 0) return 0;
  std::string path = criticalErrorLogPath();
  // O_NONBLOCK keeps a planted FIFO from hanging the run; it is cleared once the file is known
  // to be regular.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      fd = -1;
    } else {
      int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  if (fd < 0) {
    printValue("Unable to open Critical Errors Log", OdString(path));
    return 1;
  }
  gCriticalErrorLogFd = fd;
  return 0;
}

void closeCriticalErrorLog() {
  if (gCriticalErrorLogFd < 0) return;
  ::close(gCriticalErrorLogFd);
  gCriticalErrorLogFd = -1;
}

std::string currentTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char buffer[64] = {};
  if (!asctime_r(&local, buffer)) return std::string();
  return buffer;
}

int logCriticalError(const char* message, const OdAnsiString& detail) {
  std::string text = message ? message : "";
  // An entry that cannot reach the file is still shown: a critical error must never vanish.
  int result = openCriticalErrorLog();
  if (result == 0) {
    std::string stamp = currentTimeText();
    removeNewlines(stamp);
    std::string line = text;
    removeNewlines(line);
    line = stamp + "  " + line;
    if (!detail.isEmpty()) line += " - " + detail.str();
    line += '\n';
    writeAll(gCriticalErrorLogFd, line);
  }
  std::cout << text << ": " << detail.str() << std::endl;
  return result;
}

int logCriticalError(const char* message, const char* detail) {
  return logCriticalError(message, OdAnsiString(detail ? detail : ""));
}

int logCriticalError(const char* message, const OdString& detail) {
  return logCriticalError(message, OdAnsiString(toEscapedString(detail)));
}

int logCriticalError(const OdAnsiString& message, const OdString& detail) {
  return logCriticalError(message.c_str(), OdAnsiString(toEscapedString(detail)));
}
