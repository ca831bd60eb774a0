// Every corpus DWG cut at 60% of its length, and with 4 KB zeroed in its middle, recovers to a
// drawing that holds every entity lying outside the damaged bytes. Copies in which no entity
// lies outside the damage recover or fail with a clear error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DamageFigures.h"

namespace {

namespace fs = std::filesystem;

class DamagedCorpusDwg : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedCorpusDwg, RecoversTheEntitiesOutsideTheDamage) {
  std::string name = fs::path(GetParam()).filename().string();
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
    EXPECT_EQ(f.kept, f.outside) << "entities outside the damage kept";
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
