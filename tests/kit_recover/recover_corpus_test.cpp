// Every corpus DWG cut at 60% of its length, and with 4 KB zeroed in its middle, recovers to a
// drawing that holds the entities lying outside the damaged bytes: at least the share pinned
// here for it (a little below what recovery gives today). Copies in which no entity lies
// outside the damage recover or fail with a clear error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "DamageFigures.h"

namespace {

namespace fs = std::filesystem;

struct Pin {
  double cut, zeroed;  // least share of the entities outside the damage
};

const std::map<std::string, Pin> kPins = {
    {"acadsharp_color_sample_AC1032.dwg", {0.99, 0.99}}, {"acadsharp_dynblock_visibility.dwg", {0.99, 0.99}},
    {"acadsharp_empty.dwg", {0.99, 0.99}},               {"acadsharp_export_sample.dwg", {0.99, 0.99}},
    {"acadsharp_hatch_pattern.dwg", {0.99, 0.99}},       {"acadsharp_mleader.dwg", {0.99, 0.99}},
    {"acadsharp_sample_AC1014.dwg", {0.99, 0.99}},       {"acadsharp_sample_AC1015.dwg", {0.99, 0.99}},
    {"acadsharp_sample_AC1018.dwg", {0.99, 0.99}},       {"acadsharp_sample_AC1021.dwg", {0.99, 0.99}},
    {"acadsharp_sample_AC1024.dwg", {0.99, 0.99}},       {"acadsharp_sample_AC1027.dwg", {0.99, 0.99}},
    {"acadsharp_sample_AC1032.dwg", {0.99, 0.99}},       {"ezdxf_dimstyle-vars.dwg", {0.99, 0.99}},
    {"ezdxf_dimtad-dimjust.dwg", {0.99, 0.99}},          {"libredwg_2000_TS1.dwg", {0.99, 0.99}},
    {"libredwg_2004_HatchG.dwg", {0.99, 0.99}},          {"libredwg_2004_Underlay.dwg", {0.99, 0.99}},
    {"libredwg_2007_Text.dwg", {0.99, 0.99}},            {"libredwg_2010_Multiline.dwg", {0.99, 0.99}},
    {"libredwg_2013_gh44-error.dwg", {0.99, 0.99}},      {"libredwg_2018_Dynblocks.dwg", {0.99, 0.99}},
    {"libredwg_example_2000.dwg", {0.99, 0.99}},         {"libredwg_example_2004.dwg", {0.99, 0.99}},
    {"libredwg_example_2007.dwg", {0.99, 0.99}},         {"libredwg_example_2010.dwg", {0.99, 0.99}},
    {"libredwg_example_2013.dwg", {0.99, 0.99}},         {"libredwg_example_2018.dwg", {0.99, 0.99}},
    {"libredwg_example_r13.dwg", {0.99, 0.99}},          {"libredwg_example_r14.dwg", {0.99, 0.99}},
};

class DamagedCorpusDwg : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedCorpusDwg, RecoversTheEntitiesOutsideTheDamage) {
  std::string name = fs::path(GetParam()).filename().string();
  auto pin = kPins.find(name);
  ASSERT_NE(pin, kPins.end()) << "no share is pinned for " << name;
  fs::path folder = fs::temp_directory_path() / ("recover_corpus." + std::to_string(::getpid()) + "." + name);
  fs::create_directories(folder);
  for (const DamageFigures& f : measureDamagedCopies(GetParam(), folder)) {
    SCOPED_TRACE(f.damage);
    std::printf("  %-12s %s: %zu of %zu entities outside the damage kept, %zu entities in all\n", f.damage.c_str(),
                f.recovered ? "recovered" : "failed", f.kept, f.outside, f.found);
    if (f.outside == 0) {
      if (!f.recovered) {
        EXPECT_FALSE(f.error.empty());
      }
      continue;
    }
    ASSERT_TRUE(f.recovered) << f.error;
    double least = f.damage == "cut at 60%" ? pin->second.cut : pin->second.zeroed;
    EXPECT_GE(f.share(), least) << f.kept << " of " << f.outside;
  }
  fs::remove_all(folder);
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = fs::path(info.param).stem().string();
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedCorpusDwg, ::testing::ValuesIn(damageCorpusDrawings()), testName);

}  // namespace
