// Corpus drawings in the paged containers (R2004 and later), found by their version id.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// The file's bytes. A corpus or seed file that is missing or empty fails the test and ends it (the
// exception): no test goes on to change or cut bytes that are not there.
inline std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    ADD_FAILURE() << "cannot read " << path;
    throw std::runtime_error("cannot read " + path);
  }
  return bytes;
}

inline std::string versionIdOf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  char id[6] = {};
  f.read(id, 6);
  return std::string(id, size_t(f.gcount()));
}

// Every corpus DWG of AC1018, AC1021, AC1024, AC1027 and AC1032, sorted by name.
inline std::vector<std::string> pagedCorpusDrawings() {
  static const char* const kIds[] = {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("../shared/corpus/dwg", ec)) {
    if (e.path().extension() != ".dwg") continue;
    std::string id = versionIdOf(e.path().string());
    if (std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds)) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  if (out.empty()) ADD_FAILURE() << "no R2004-or-later drawings in ../shared/corpus/dwg";
  return out;
}

inline const char* const kExample2004 = "../shared/corpus/dwg/libredwg_example_2004.dwg";
inline const char* const kExample2007 = "../shared/corpus/dwg/libredwg_example_2007.dwg";
inline const char* const kExample2000 = "../shared/corpus/dwg/libredwg_example_2000.dwg";
