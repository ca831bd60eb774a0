// A fuzz target's own temporary folder, made on first use under $TMPDIR (else /dev/shm or
// /tmp), which also becomes the working directory: whatever an input names by a relative path,
// or makes the code under test write, lands there and not in the tree. It is removed when the
// process ends. Paths given to libFuzzer (-artifact_prefix, corpus folders) must therefore be
// absolute for such a target.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

inline const std::string& fuzzTempDir()
{
  static const std::string dir = [] {
    // Every input is written as a file: memory (/dev/shm) keeps that from waiting on a disk.
    const char* base = std::getenv("TMPDIR");
    std::error_code ec;
    const std::string root = base && *base ? base : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string pattern = root + "/qx_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0)
      std::abort();
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return pattern;
  }();
  return dir;
}

// Writes bytes as the file `name` in that folder; its full path.
inline std::string fuzzTempFile(const std::string& name, std::string_view bytes)
{
  const std::string path = fuzzTempDir() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}
