// Reads a large drawing as DXF and writes it as DWG, reporting the time (wall and user CPU),
// the written size, what was left out and the peak memory.
// usage: bench_dwg_write [file.dxf | file.dxf.gz] [repetitions] [AC1015 ...]
// A .gz input (default ../shared/bench/large-plan.dxf.gz) is unpacked into a temporary
// directory; the written files go to the same directory, which is removed at the end. Each
// written file is read back once, and its object count printed beside the model's.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DwgReader.h"
#include "DwgWriter.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

int main(int argc, char** argv) {
  const std::string input = argc > 1 ? argv[1] : std::string(QX_ROOT) + "/../shared/bench/large-plan.dxf.gz";
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> versions;
  for (int i = 3; i < argc; ++i) versions.push_back(argv[i]);
  if (versions.empty()) versions = {"AC1015"};

  char dirTemplate[] = "/tmp/qxbench-dwgwrite-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) {
    std::perror("mkdtemp");
    return 2;
  }
  std::string path = input;
  if (input.size() > 3 && input.compare(input.size() - 3, 3, ".gz") == 0) path = benchUnpackGzip("bench_dwg_write", input, dir);

  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db;
  double wall0 = benchNow(), user0 = benchUserSeconds();
  try {
    db = services.readFile(OdString(path.c_str()));
  } catch (const OdError& e) {
    std::fprintf(stderr, "bench_dwg_write: %s: %s\n", path.c_str(), e.description().toUtf8().c_str());
    std::filesystem::remove_all(dir);
    return 2;
  }
  std::printf("input %s: %.1f MB, %zu objects, read in %.3f s wall, %.3f s user\n", path.c_str(),
              double(std::filesystem::file_size(path)) / 1e6, std::size_t(db->numObjects()), benchNow() - wall0,
              benchUserSeconds() - user0);

  int status = 0;
  for (const std::string& name : versions) {
    const DwgVersion version = dwgVersionFromId(name);
    double bestWall = 1e30, bestUser = 1e30;
    std::vector<uint8_t> bytes;
    DwgWriteReport report;
    try {
      for (int r = 0; r < reps; ++r) {
        report = DwgWriteReport();
        double w = benchNow(), u = benchUserSeconds();
        bytes = dwgWriteDatabase(*db, version, nullptr, &report);
        bestWall = std::min(bestWall, benchNow() - w);
        bestUser = std::min(bestUser, benchUserSeconds() - u);
      }
    } catch (const OdError& e) {
      std::printf("%s: %s\n", name.c_str(), e.description().toUtf8().c_str());
      status = 1;
      continue;
    }
    const std::string out = std::string(dir) + "/written-" + name + ".dwg";
    if (FILE* f = std::fopen(out.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    OdDbDatabasePtr copy(new OdDbDatabase);
    DwgReadReport read;
    double w = benchNow();
    dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &read);
    std::printf("%s: %.1f MB, %zu objects written (best of %d: %.3f s wall, %.3f s user, %.1f MB/s); read back in %.3f s, %zu objects\n",
                name.c_str(), double(bytes.size()) / 1e6, report.objectCount, reps, bestWall, bestUser,
                double(bytes.size()) / 1e6 / bestWall, benchNow() - w, read.objectCount);
    for (const auto& [kind, n] : report.leftOut) std::printf("  left out: %s %d\n", kind.c_str(), n);
  }
  std::printf("peak memory %.0f MB\n", benchPeakMb());
  std::filesystem::remove_all(dir);
  return status;
}
