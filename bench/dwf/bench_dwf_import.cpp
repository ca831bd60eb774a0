// Imports a generated DWF stream (binary polylines, circles and ASCII lines, as plotting
// programs write them) and the corpus package again and again, and reports megabytes and
// entities per second.
// usage: bench_dwf_import [file.dwf ...]   (default: the generated stream and the corpus package)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DwfImport.h"
#include "OdDbModel.h"

namespace {

// Builds a W2D stream in memory byte by byte, or loads the given files, then imports each input
// into a new database per round. Integers go into the stream low byte first. The round count
// follows from the input's size, so small and large inputs run over a similar volume of data.
void put16(std::string& s, int v)
{
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
// Negative values keep their two's complement bytes: -10 is written as F6 FF FF FF.
void put32(std::string& s, std::int32_t v)
{
  for (int i = 0; i < 4; ++i)
    s += char((v >> (8 * i)) & 0xFF);
}

// Yields 200000 polylines of 8 points, 20000 circles (every tenth step) and 4000 text lines (every
// fiftieth), about 7 MB.
std::string generated()
{
  std::string s = "(DWF V00.55)(Units '' ((0.01 0 0 0)(0 0.01 0 0)(0 0 1 0)(0 0 0 1)))";
  for (int i = 0; i < 200000; ++i) {
    s += '\x10';
    s += char(8);
    for (int k = 0; k < 8; ++k) {
      // The remainder keeps coordinates within -100 to 99, so they fit 16 bits; i = 0, k = 7 gives
      // 259 % 200 - 100 = -41.
      put16(s, (k * 37 + i) % 200 - 100);
      put16(s, (k * 53 + i) % 200 - 100);
    }
    if (i % 10 == 0) {
      s += 'r';
      put32(s, 10);
      put32(s, -10);
      put32(s, 500 + i % 100);
    }
    if (i % 50 == 0)
      s += "L " + std::to_string(i) + ",0 " + std::to_string(i + 100) + ",100 ";
  }
  return s + "(EndOfDWF)";
}

}  // namespace

int main(int argc, char** argv)
{
  std::vector<std::pair<std::string, std::string>> inputs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    inputs.emplace_back(argv[i], std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  if (inputs.empty()) {
    inputs.emplace_back("generated W2D stream", generated());
    const std::string corpus = std::string(QX_ROOT) + "/../shared/corpus/dwf/ezdxf_underlay.dwf";
    std::ifstream in(corpus, std::ios::binary);
    inputs.emplace_back(corpus, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  OdStaticRxObject<OdDbHostAppServices> services;
  for (const auto& [name, bytes] : inputs) {
    // Aims at 100 MiB in total: the generated stream of about 7 MB gets 14 rounds, and an input
    // above 100 MiB still gets one.
    const int rounds = int(std::max<std::size_t>(1, (100u << 20) / std::max<std::size_t>(bytes.size(), 1)));
    std::size_t entities = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
      OdDbDatabasePtr db = services.createDatabase(true);
      // Summed over all rounds, because it is divided by the time of all rounds below.
      entities += importDwfBytes(*db, bytes, DwfImportSettings()).entities;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %.1f MB/s, %.0f entities/s (%d rounds of %zu bytes)\n", name.c_str(),
                rounds * double(bytes.size()) / (1 << 20) / seconds, entities / seconds, rounds, bytes.size());
  }
  return 0;
}
