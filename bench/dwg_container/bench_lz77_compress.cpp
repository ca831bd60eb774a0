// The R2004 page compressor on the object sections of the corpus drawings: compression and
// decompression speed, and the compressed size beside the one the file's own writer reached.
// Usage: bench_lz77_compress [file.dwg ...] [--rounds N]; without files, every corpus DWG of
// AC1018, AC1024, AC1027 and AC1032. Also times packing each whole file again.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "Dwg2004Container.h"
#include "Dwg2004Writer.h"
#include "DwgLz77.h"
#include "DwgLz77Compress.h"
#include "OdError.h"

namespace {

// Drawings whose version id passes isPaged go through three measurements: their object section is
// cut into pages and compressed, those pages are decompressed, and finally all named sections are
// written as a new file. Section data is read before each clock starts, so parsing the source file
// is not in the speeds. Per-file results are printed as table rows and added to totals for the
// closing line.
bool isPaged(const std::vector<uint8_t>& b) {
  // The id takes six bytes; a shorter file, or one that could not be opened and so is empty, is
  // passed over without a row.
  if (b.size() < 6) return false;
  std::string_view id(reinterpret_cast<const char*>(b.data()), 6);
  return id == "AC1018" || id == "AC1024" || id == "AC1027" || id == "AC1032";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else files.push_back(argv[i]);
  }
  if (files.empty()) {
    for (const auto& e : std::filesystem::directory_iterator(std::string(QX_ROOT) + "/../shared/corpus/dwg"))
      if (e.path().extension() == ".dwg") files.push_back(e.path().string());
    // Directory iteration has no specified order; sorting keeps the rows in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
  }
  std::printf("%-40s %9s %9s %9s %7s %9s %9s %9s\n", "file (AcDb:AcDbObjects)", "bytes", "theirs", "ours", "ratio",
              "comp MB/s", "dec MB/s", "pack ms");
  size_t allBytes = 0, allTheirs = 0, allOurs = 0;
  // Taken before the file loop, so the user time in the last line also includes loading, parsing
  // and repacking, not just the codec.
  double allComp = 0, allDec = 0, userStart = benchUserSeconds();
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!isPaged(bytes)) continue;
    try {
      std::vector<DwgNotice> notices;
      DwgContainerMap map = readDwg2004Map(bytes.data(), bytes.size(), notices);
      const DwgNamedSection* objects = map.find("AcDb:AcDbObjects");
      if (!objects) continue;
      std::vector<uint8_t> data = readDwg2004Section(bytes.data(), bytes.size(), *objects, notices);
      size_t theirs = 0;
      // The stored page sizes come from the file's own section map, so nothing has to be
      // compressed to get the figure to compare with.
      for (const DwgSectionPage& p : objects->pages) theirs += p.compressedSize;
      const size_t page = size_t(objects->maxPageSize);
      size_t ours = 0;
      std::vector<std::vector<uint8_t>> packed;
      double t0 = benchNow();
      for (int r = 0; r < rounds; ++r) {
        // Clearing each round leaves exactly one set of pages after the loop, which the size sum
        // and the decompression below rely on.
        packed.clear();
        // The last page may be short: 70000 bytes with a page size of 30000 are compressed as
        // 30000, 30000 and 10000.
        for (size_t at = 0; at < data.size(); at += page)
          packed.push_back(dwgCompress2004(data.data() + at, std::min(page, data.size() - at)));
      }
      double comp = (benchNow() - t0) / rounds;
      for (const auto& p : packed) ours += p.size();
      // One buffer serves every page, each overwriting the last; no chunk above was longer than
      // page, so its size is enough.
      std::vector<uint8_t> out(page);
      t0 = benchNow();
      for (int r = 0; r < rounds; ++r)
        for (const auto& p : packed) dwgDecompress2004(p.data(), p.size(), out.data(), out.size());
      double dec = (benchNow() - t0) / rounds;
      // The whole file packed again from its named sections.
      std::vector<DwgOutSection> sections;
      // Sections without a name are left out of the new file. This reading ends before the clock
      // is restarted, so pack time covers writeDwg2004File alone, in a single run rather than a
      // mean over rounds.
      for (const DwgNamedSection& s : map.sections)
        if (!s.name.empty()) sections.push_back({s.name, readDwg2004Section(bytes.data(), bytes.size(), s, notices)});
      DwgOutFileInfo info;
      info.version = dwgVersionFromId(std::string_view(reinterpret_cast<const char*>(bytes.data()), 6));
      info.maintenanceVersion = bytes[0x0B];
      t0 = benchNow();
      size_t fileSize = writeDwg2004File(info, sections).size();
      double pack = benchNow() - t0;
      std::string name = std::filesystem::path(path).filename().string();
      // A ratio below 1 means our pages are smaller: 45000 bytes against 50000 gives 0.900.
      std::printf("%-40s %9zu %9zu %9zu %7.3f %9.1f %9.1f %9.2f  (file %zu -> %zu)\n", name.c_str(), data.size(), theirs,
                  ours, double(ours) / double(std::max<size_t>(theirs, 1)), double(data.size()) / comp / 1e6,
                  double(data.size()) / dec / 1e6, pack * 1e3, bytes.size(), fileSize);
      // Reached only when every step for the file succeeded, so a drawing that throws adds nothing
      // to the totals.
      allBytes += data.size();
      allTheirs += theirs;
      allOurs += ours;
      allComp += comp;
      allDec += dec;
    } catch (const OdError& e) {
      // An error ends this drawing only; the loop goes on and the exit code stays 0.
      std::printf("%s: %s\n", path.c_str(), e.description().toUtf8().c_str());
    }
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Overall speeds are total bytes over total time, so large drawings weigh more: 10 MB in 0.1 s
  // and 90 MB in 0.3 s give 250 MB/s, not the 200 that averaging the two speeds would.
  std::printf("all: %zu bytes, theirs %zu, ours %zu (%.3f of theirs, %.3f of the data); compress %.1f MB/s, "
              "decompress %.1f MB/s; user %.2f s; peak RSS %ld KiB\n",
              allBytes, allTheirs, allOurs, double(allOurs) / double(std::max<size_t>(allTheirs, 1)),
              double(allOurs) / double(std::max<size_t>(allBytes, 1)), double(allBytes) / allComp / 1e6,
              double(allBytes) / allDec / 1e6, benchUserSeconds() - userStart, u.ru_maxrss);
  return 0;
}
