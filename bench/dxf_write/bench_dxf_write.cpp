// Writes a large drawing as DXF files and reports the write speed.
// usage: bench_dxf_write [file.dxf | file.dxf.gz] [repetitions] [AC1032 ...]
// A .gz input (default ../shared/bench/large-plan.dxf.gz) is unpacked into a temporary directory;
// the written files go to the same directory, which is removed at the end.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"

// The drawing is read once, untimed, and that one database is then written repeatedly for each
// requested version, keeping the fastest run. A failed read ends the program with status 2 after
// removing the temporary directory, while a failed write gives up that version only and the next
// one is tried.
int main(int argc, char** argv) {
  const std::string input = argc > 1 ? argv[1] : std::string(QX_ROOT) + "/../shared/bench/large-plan.dxf.gz";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> versions;
  for (int i = 3; i < argc; ++i) versions.push_back(argv[i]);
  if (versions.empty()) versions = {"AC1032", "AC1015", "AC1009"};

  // mkdtemp fills in the X's in place and returns this same array, so it must be writable and
  // outlive dir.
  char dirTemplate[] = "/tmp/qxbench-write-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }
  std::string path = input;
  // The length test comes first because size() - 3 is unsigned and would wrap for a shorter name.
  if (input.size() > 3 && input.compare(input.size() - 3, 3, ".gz") == 0) path = benchUnpackGzip("bench_dxf_write", input, dir);

  odRegisterDxfCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db;
  try {
    db = services.readFile(OdString(path.c_str()));
  } catch (const OdError& e) {
    std::fprintf(stderr, "bench_dxf_write: %s: %s\n", path.c_str(), e.description().toUtf8().c_str());
    std::filesystem::remove_all(dir);
    return 2;
  }
  std::printf("input %s: %.1f MB, %zu objects\n", path.c_str(), double(std::filesystem::file_size(path)) / 1e6,
              std::size_t(db->numObjects()));

  int status = 0;
  for (const std::string& name : versions) {
    const OdDb::DwgVersion version = odDbVersionFromName(name.c_str());
    // The version name keeps the outputs apart; repetitions of one version share a path.
    const std::string outPath = std::string(dir) + "/written-" + name + ".dxf";
    // Larger than any real time, so the first run always replaces it.
    double best = 1e30;
    std::uintmax_t size = 0;
    try {
      for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        OdSmartPtr<OdFileOutStream> out = OdFileOutStream::create(OdString(outPath.c_str()));
        odDxfWriteDatabase(*db, *out, version);
        // Closing is part of the timed work, and it comes before file_size so that the length is
        // that of the finished file.
        out->close();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        size = std::filesystem::file_size(outPath);
      }
    } catch (const OdError& e) {
      // No speed is printed for this version, even if earlier repetitions succeeded.
      std::fprintf(stderr, "bench_dxf_write: %s: %s\n", name.c_str(), e.description().toUtf8().c_str());
      status = 2;
      continue;
    }
    // MB means 10^6 bytes here, for the size and the speed alike.
    std::printf("write %s: %.1f MB to a file, best of %d %.3f s = %.1f MB/s\n", name.c_str(), double(size) / 1e6,
                reps, best, double(size) / 1e6 / best);
  }
  std::filesystem::remove_all(dir);
  return status;
}
