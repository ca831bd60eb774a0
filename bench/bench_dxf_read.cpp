// Reads a large DXF and reports the read speed and the peak memory of the process.
// usage: bench_dxf_read [file.dxf | file.dxf.gz] [repetitions] [threads]
// (threads: 0, the default, as many as the machine has; 1 reads on the calling thread only)
// Also writes the model back as DXF into memory and reports that speed.
// A .gz input (default ../shared/bench/large-plan.dxf.gz) is unpacked into a temporary
// directory first, so that the timing is of the reader alone.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <zlib.h>

#include "OdDbModel.h"
#include "OdDxfCodec.h"

namespace {

std::string unpack(const std::string& gz) {
  char dirTemplate[] = "/tmp/qxbench-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) { std::perror("mkdtemp"); std::exit(2); }
  std::string out = std::string(dir) + "/" + std::filesystem::path(gz).stem().string();
  gzFile in = gzopen(gz.c_str(), "rb");
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!in || !f) { std::fprintf(stderr, "cannot unpack %s\n", gz.c_str()); std::exit(2); }
  static char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) std::fwrite(buf, 1, std::size_t(n), f);
  gzclose(in);
  std::fclose(f);
  return out;
}

long peakRssKb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input = argc > 1 ? argv[1] : std::string(QX_ROOT) + "/../shared/bench/large-plan.dxf.gz";
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  OdDbReadOptions options;
  options.threads = argc > 3 ? unsigned(std::max(0, std::atoi(argv[3]))) : 0;
  std::string path = input;
  bool temp = false;
  if (input.size() > 3 && input.compare(input.size() - 3, 3, ".gz") == 0) {
    path = unpack(input);
    temp = true;
  }
  odRegisterDxfCodec();
  std::error_code ec;
  double size = double(std::filesystem::file_size(path, ec));
  if (ec) {
    std::fprintf(stderr, "bench_dxf_read: cannot read %s\n", path.c_str());
    return 2;
  }
  long baseRss = peakRssKb();
  double best = 1e30, bestRelease = 1e30;
  std::size_t objects = 0;
  for (int r = 0; r < reps; ++r) {
    OdStaticRxObject<OdDbHostAppServices> services;
    auto t0 = std::chrono::steady_clock::now();
    OdDbDatabasePtr db = services.createDatabase(false);
    OdSmartPtr<OdMappedFileStream> in = OdMappedFileStream::open(OdString(path.c_str()));
    odDxfReadDatabase(*db, *in, options);
    auto t1 = std::chrono::steady_clock::now();
    objects = db->numObjects();
    db.release();
    auto t2 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    bestRelease = std::min(bestRelease, std::chrono::duration<double>(t2 - t1).count());
  }
  long peak = peakRssKb();
  // Writing: the model back as DXF 2018, into memory.
  double bestWrite = 1e30;
  std::size_t written = 0;
  {
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.readFile(OdString(path.c_str()));
    for (int r = 0; r < reps; ++r) {
      OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
      auto t0 = std::chrono::steady_clock::now();
      odDxfWriteDatabase(*db, *out, OdDb::vAC32);
      bestWrite = std::min(bestWrite, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      written = out->buffer().size();
    }
  }
  std::printf("file %s: %.1f MB, %zu objects\n", path.c_str(), size / 1e6, objects);
  std::printf("read: best of %d %.3f s = %.1f MB/s (releasing the model: %.3f s)\n", reps, best, size / 1e6 / best, bestRelease);
  std::printf("peak RSS %.1f MB (%.2f x file size; %.1f MB before reading)\n", peak / 1024.0,
              peak * 1024.0 / size, baseRss / 1024.0);
  std::printf("write: %.1f MB of DXF 2018 in %.3f s = %.1f MB/s\n", double(written) / 1e6, bestWrite, double(written) / 1e6 / bestWrite);
  if (temp) std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  return 0;
}
