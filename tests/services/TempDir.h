// A private directory for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_services_XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !m_path.empty(); }
  // The directory with a trailing '/'.
  std::string dir() const { return m_path + "/"; }
  std::string path(const std::string& relative) const { return m_path + "/" + relative; }

  // Writes a file (creating its directories) and returns its full path.
  std::string write(const std::string& relative, const std::string& content = "x") const {
    std::filesystem::path full = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
  }
  std::string mkdir(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(m_path) / relative);
    return path(relative) + "/";
  }

private:
  std::string m_path;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
