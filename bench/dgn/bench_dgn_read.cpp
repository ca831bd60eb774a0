// Reads design files into the model repeatedly and reports the read speed and the peak memory.
// Usage: bench_dgn_read [file.dgn ...] [--rounds N]; without files it reads the corpus's
// largest version 7 file and its version 8 file.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DgnImport.h"
#include "OdDbModel.h"

// Each file is loaded whole into memory before the clock starts, so the timed loop covers building
// a new database and odReadDgn but not the disk. The elapsed time is divided by the round count,
// which makes the reported figure a mean and not a best run. A file that yields no bytes, or a
// round that fails, sets the exit status to 1 and the remaining files still run.
int main(int argc, char** argv) {
  std::vector<std::string> files;
  int rounds = 50;
  for (int i = 1; i < argc; ++i) {
    // As the last argument, --rounds has no value and is taken as a file name; "--rounds 0"
    // becomes 1, so the later division by rounds holds.
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else files.push_back(argv[i]);
  }
  if (files.empty()) {
    for (const char* name : {"ezdxf_underlay.dgn", "gdal_test_dgnv8.dgn"})
      files.push_back(std::string(QX_ROOT) + "/../shared/corpus/dgn/" + name);
  }
  static OdStaticRxObject<OdDbHostAppServices> services;
  int status = 0;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
      std::printf("%s: cannot be read\n", path.c_str());
      status = 1;
      continue;
    }
    std::size_t entities = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      OdDbDatabasePtr db = services.createDatabase(true);
      if (odReadDgn(bytes.data(), bytes.size(), *db) != OdDgnImporter::success) status = 1;
      // Overwritten each round, so the count printed is one database's, not the sum.
      entities = db->numObjects();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    // The peak is the process's high-water mark: a later file never shows less than an earlier
    // one.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%s: %zu bytes, %.3f ms a read, %.1f MB/s, %zu objects, %.0f objects/ms, peak %ld KB\n",
                path.substr(path.rfind('/') + 1).c_str(), bytes.size(), seconds * 1e3, bytes.size() / seconds / 1e6,
                entities, entities / (seconds * 1e3), u.ru_maxrss);
  }
  return status;
}
