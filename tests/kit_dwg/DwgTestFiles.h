// Corpus drawings the DWG tests read (paths relative to the project root).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const char* const kDwgR13To2000[] = {
    "../shared/corpus/dwg/libredwg_example_r13.dwg",   "../shared/corpus/dwg/libredwg_example_r14.dwg",
    "../shared/corpus/dwg/libredwg_example_2000.dwg",  "../shared/corpus/dwg/acadsharp_sample_AC1014.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_2000_TS1.dwg",
};

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
