// Corpus drawings the DWG tests read (paths relative to the project root).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

inline const char* const kDwgR13To2000[] = {
    "../shared/corpus/dwg/libredwg_example_r13.dwg",   "../shared/corpus/dwg/libredwg_example_r14.dwg",
    "../shared/corpus/dwg/libredwg_example_2000.dwg",  "../shared/corpus/dwg/acadsharp_sample_AC1014.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1015.dwg", "../shared/corpus/dwg/libredwg_2000_TS1.dwg",
};

// The paged versions: 2004, 2007, 2010, 2013 and 2018 (AC1018 ... AC1032). The damaged
// libredwg_2013_gh44-error.dwg belongs to the recovery tests.
inline const char* const kDwg2004To2018[] = {
    "../shared/corpus/dwg/acadsharp_sample_AC1018.dwg",  "../shared/corpus/dwg/libredwg_example_2004.dwg",
    "../shared/corpus/dwg/libredwg_2004_HatchG.dwg",     "../shared/corpus/dwg/libredwg_2004_Underlay.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1021.dwg",  "../shared/corpus/dwg/libredwg_example_2007.dwg",
    "../shared/corpus/dwg/libredwg_2007_Text.dwg",       "../shared/corpus/dwg/acadsharp_sample_AC1024.dwg",
    "../shared/corpus/dwg/libredwg_example_2010.dwg",    "../shared/corpus/dwg/libredwg_2010_Multiline.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1027.dwg",  "../shared/corpus/dwg/libredwg_example_2013.dwg",
    "../shared/corpus/dwg/ezdxf_dimstyle-vars.dwg",      "../shared/corpus/dwg/ezdxf_dimtad-dimjust.dwg",
    "../shared/corpus/dwg/acadsharp_sample_AC1032.dwg",  "../shared/corpus/dwg/libredwg_example_2018.dwg",
    "../shared/corpus/dwg/libredwg_2018_Dynblocks.dwg",  "../shared/corpus/dwg/acadsharp_color_sample_AC1032.dwg",
    "../shared/corpus/dwg/acadsharp_dynblock_visibility.dwg", "../shared/corpus/dwg/acadsharp_empty.dwg",
    "../shared/corpus/dwg/acadsharp_export_sample.dwg",  "../shared/corpus/dwg/acadsharp_hatch_pattern.dwg",
    "../shared/corpus/dwg/acadsharp_mleader.dwg",
};

// The file's bytes. A corpus file that is missing or empty fails the test and ends it (the
// exception): no test goes on to cut, copy or damage bytes that are not there.
inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    ADD_FAILURE() << "cannot read the corpus file " << path;
    throw std::runtime_error("cannot read " + path);
  }
  return bytes;
}
