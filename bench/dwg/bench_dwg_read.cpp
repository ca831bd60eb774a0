// Reads DWG drawings into the model repeatedly and reports the read speed and the peak memory.
// Usage: bench_dwg_read [file.dwg ...] [--rounds N]; without files it reads the largest corpus
// drawing of each version the reader takes. Each file is read in a process of its own, so that
// the peak memory is that file's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DwgReader.h"
#include "OdDbModel.h"
#include "OdError.h"

namespace {

long peakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  int rounds = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else files.push_back(argv[i]);
  }
  if (files.empty()) {
    // R13-2000, 2004, 2007, 2010, 2013 and 2018 in this order.
    for (const char* name : {"acadsharp_sample_AC1014.dwg", "acadsharp_sample_AC1018.dwg", "acadsharp_sample_AC1021.dwg",
                             "acadsharp_sample_AC1024.dwg", "acadsharp_sample_AC1027.dwg", "libredwg_2018_Dynblocks.dwg"})
      files.push_back(std::string(QX_ROOT) + "/../shared/corpus/dwg/" + name);
  }
  int status = 0;
  for (const std::string& path : files) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0) {
      std::perror("fork");
      return 1;
    }
    if (child > 0) {
      int ws = 0;
      waitpid(child, &ws, 0);
      if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) status = 1;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
      std::fprintf(stderr, "%s: cannot read\n", path.c_str());
      std::_Exit(1);
    }
    long before = peakRssKb();
    double best = 1e30, total = 0;
    size_t objects = 0;
    try {
      for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        OdDbDatabasePtr db(new OdDbDatabase);
        DwgReadReport report;
        dwgReadDatabase(*db, bytes.data(), bytes.size(), nullptr, &report);
        objects = report.objectCount;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
        total += s;
      }
    } catch (const OdError& e) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), e.description().toUtf8().c_str());
      std::_Exit(1);
    }
    double mb = double(bytes.size()) / (1024.0 * 1024.0);
    std::printf("%s: %.2f MB, %zu objects, best %.2f ms (%.1f MB/s), mean %.2f ms (%.1f MB/s), "
                "peak RSS %.1f MB (%.1f MB before reading)\n",
                path.c_str(), mb, objects, best * 1e3, mb / best, total / rounds * 1e3, mb / (total / rounds),
                peakRssKb() / 1024.0, before / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
  }
  return status;
}
