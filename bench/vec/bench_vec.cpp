// Vectorizes drawings through a counting sink and reports primitives per second and the peak
// memory of the process.
// usage: bench_vec [drawing ...]   (default: ../shared/bench/large-plan.dxf.gz and the largest
// corpus drawings). A .gz input is unpacked into a temporary directory first.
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

#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#ifdef QX_HAVE_DWG
#include "OdDwgCodec.h"
#endif

namespace {

std::string unpack(const std::string& gz, std::string& tempDir) {
  char dirTemplate[] = "/tmp/qxbench-XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir) { std::perror("mkdtemp"); std::exit(2); }
  tempDir = dir;
  std::string out = tempDir + "/" + std::filesystem::path(gz).stem().string();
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

// Counts what reaches it; curves are tessellated as a real sink's simplifier would.
struct CountingSink : OdGiGeometrySimplifier {
  std::size_t primitives = 0, points = 0;
  void polylineOut(std::int32_t n, const OdGePoint3d*) override { ++primitives; points += std::size_t(n); }
  void polygonOut(std::int32_t n, const OdGePoint3d*) override { ++primitives; points += std::size_t(n); }
  void textProc(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const wchar_t*, std::int32_t, bool,
                const OdGiTextStyle*, const OdGeVector3d*) override { ++primitives; }
};

void vectorize(OdDbDatabase* db, CountingSink& sink) {
  OdSmartPtr<OdGiContextForDbDatabase> ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db, false);
  OdSmartPtr<OdGsBaseVectorizeDevice> device(new OdGsBaseVectorizeDevice());
  device->setUserGiContext(ctx.get());
  device->setDestinationGeometry(&sink);
  device->onSize(OdGsDCRect(0, 10000, 0, 10000));
  OdGsViewPtr view = device->createView();
  auto* base = static_cast<OdGsBaseVectorizeView*>(view.get());
  sink.setDeviation(&base->deviationObject());
  sink.setDrawContext(base->drawContext());
  OdGePoint3d lo = db->getEXTMIN(), hi = db->getEXTMAX();
  if (!(lo.x <= hi.x && lo.y <= hi.y)) { lo.set(0, 0, 0); hi.set(1000, 1000, 0); }
  OdGePoint3d c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
  view->setView(c + OdGeVector3d::kZAxis, c, OdGeVector3d::kYAxis, std::max(hi.x - lo.x, 1.0), std::max(hi.y - lo.y, 1.0));
  if (OdDbObjectPtr ms = db->getModelSpaceId().openObject()) view->add(ms.get());
  device->addView(view.get());
  device->update();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> inputs(argv + 1, argv + argc);
  if (inputs.empty()) {
    std::string root = QX_ROOT;
    inputs = {root + "/../shared/bench/large-plan.dxf.gz",
              root + "/../shared/corpus/dxf/libredwg_example_r12.dxf",
              root + "/../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
              root + "/../shared/corpus/dxf/libredwg_example_2018_binary.dxf"};
  }
  odRegisterDxfCodec();
#ifdef QX_HAVE_DWG
  odRegisterDwgCodec();
#endif
  odGiSetTraceHandler([](const std::string&) {});
  for (const std::string& input : inputs) {
    std::string path = input, tempDir;
    if (input.size() > 3 && input.compare(input.size() - 3, 3, ".gz") == 0) path = unpack(input, tempDir);
    try {
      OdStaticRxObject<OdDbHostAppServices> services;
      OdDbDatabasePtr db = services.readFile(OdString(path.c_str()));
      long before = peakRssKb();
      double best = 1e30;
      CountingSink last;
      for (int r = 0; r < 3; ++r) {
        CountingSink sink;
        auto t0 = std::chrono::steady_clock::now();
        vectorize(db.get(), sink);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        last = sink;
      }
      std::printf("%s: %zu primitives, %zu points, best of 3 %.3f s = %.0f primitives/s; peak RSS %.1f MB "
                  "(%.1f MB after reading)\n",
                  std::filesystem::path(input).filename().c_str(), last.primitives, last.points, best,
                  double(last.primitives) / std::max(best, 1e-9), peakRssKb() / 1024.0, before / 1024.0);
    } catch (const OdError& e) {
      std::fprintf(stderr, "%s: %s\n", input.c_str(), e.description().toUtf8().c_str());
    }
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
  }
  return 0;
}
