// Recovers damaged copies of a DWG drawing and reports the time of each beside the intact
// file's: the object scan of the recovery stays linear in the file's size whatever the damage.
// Usage: bench_dwg_recover [file.dwg] [--copies N]; the copies have three runs of 1000 bytes
// overwritten and 50 bits flipped, the same for the same N.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdError.h"

namespace {

double recoverSeconds(const std::string& bytes) {
  static OdStaticRxObject<OdDbHostAppServices> services;
  auto t0 = std::chrono::steady_clock::now();
  try {
    OdDbAuditInfo audit;
    OdDbDatabasePtr db = services.recoverFile(OdMemoryStream::createView(bytes).get(), &audit);
  } catch (const OdError&) {
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = std::string(QX_ROOT) + "/../shared/corpus/dwg/libredwg_2018_Dynblocks.dwg";
  int copies = 12;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--copies") == 0 && i + 1 < argc) copies = std::max(1, std::atoi(argv[++i]));
    else path = argv[i];
  }
  odRegisterDwgCodec();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 0x4000) {
    std::fprintf(stderr, "%s: cannot read, or too small to damage\n", path.c_str());
    return 1;
  }
  std::printf("%s: %.2f MB, intact %.3f s\n", path.c_str(), double(bytes.size()) / (1024.0 * 1024.0),
              recoverSeconds(bytes));
  double worst = 0, total = 0;
  for (int n = 0; n < copies; ++n) {
    std::mt19937 rng{unsigned(n)};
    std::string copy = bytes;
    auto pick = [&](size_t from, size_t to) { return from + size_t(rng()) % (to - from); };
    for (int k = 0; k < 3; ++k) {
      size_t at = pick(0x2000, copy.size() - 5000);
      for (size_t j = 0; j < 1000; ++j) copy[at + j] = char(rng());
    }
    for (int k = 0; k < 50; ++k) copy[pick(0x2000, copy.size())] ^= char(1 << (rng() % 8));
    double s = recoverSeconds(copy);
    worst = std::max(worst, s);
    total += s;
    std::printf("  copy %d: %.3f s\n", n, s);
  }
  std::printf("damaged copies: mean %.3f s, worst %.3f s\n", total / copies, worst);
  return 0;
}
