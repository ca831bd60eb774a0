// Reads a large drawing as DXF and writes it as DWG, reporting the time (wall and user CPU),
// the written size, what was left out and the peak memory.
// usage: bench_dwg_write [file.dxf | file.dxf.gz] [repetitions] [AC1015 ...]
// A .gz input (default ../shared/bench/large-plan.dxf.gz) is unpacked into a temporary
// directory; the written files go to the same directory, which is removed at the end. Each
// written file is read back once, and its object count printed beside the model's.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "DwgReader.h"
#include "DwgWriter.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

namespace {

std::string unpack(const std::string& gz, const std::string& dir) {
  const std::string out = dir + "/" + std::filesystem::path(gz).stem().string();
  gzFile in = gzopen(gz.c_str(), "rb");
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!in || !f) {
    std::fprintf(stderr, "bench_dwg_write: cannot unpack %s\n", gz.c_str());
    std::exit(2);
  }
  static char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) std::fwrite(buf, 1, std::size_t(n), f);
  const bool ok = n == 0;
  gzclose(in);
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "bench_dwg_write: cannot unpack %s\n", gz.c_str());
    std::exit(2);
  }
  return out;
}

double userSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

double peakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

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
  if (input.size() > 3 && input.compare(input.size() - 3, 3, ".gz") == 0) path = unpack(input, dir);

  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db;
  double wall0 = now(), user0 = userSeconds();
  try {
    db = services.readFile(OdString(path.c_str()));
  } catch (const OdError& e) {
    std::fprintf(stderr, "bench_dwg_write: %s: %s\n", path.c_str(), e.description().toUtf8().c_str());
    std::filesystem::remove_all(dir);
    return 2;
  }
  std::printf("input %s: %.1f MB, %zu objects, read in %.3f s wall, %.3f s user\n", path.c_str(),
              double(std::filesystem::file_size(path)) / 1e6, std::size_t(db->numObjects()), now() - wall0,
              userSeconds() - user0);

  int status = 0;
  for (const std::string& name : versions) {
    const DwgVersion version = dwgVersionFromId(name);
    double bestWall = 1e30, bestUser = 1e30;
    std::vector<uint8_t> bytes;
    DwgWriteReport report;
    try {
      for (int r = 0; r < reps; ++r) {
        report = DwgWriteReport();
        double w = now(), u = userSeconds();
        bytes = dwgWriteDatabase(*db, version, nullptr, &report);
        bestWall = std::min(bestWall, now() - w);
        bestUser = std::min(bestUser, userSeconds() - u);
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
    double w = now();
    dwgReadDatabase(*copy, bytes.data(), bytes.size(), nullptr, &read);
    std::printf("%s: %.1f MB, %zu objects written (best of %d: %.3f s wall, %.3f s user, %.1f MB/s); read back in %.3f s, %zu objects\n",
                name.c_str(), double(bytes.size()) / 1e6, report.objectCount, reps, bestWall, bestUser,
                double(bytes.size()) / 1e6 / bestWall, now() - w, read.objectCount);
    for (const auto& [kind, n] : report.leftOut) std::printf("  left out: %s %d\n", kind.c_str(), n);
  }
  std::printf("peak memory %.0f MB\n", peakMb());
  std::filesystem::remove_all(dir);
  return status;
}
