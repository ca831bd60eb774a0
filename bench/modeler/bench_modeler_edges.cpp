// Reads the edges of every region and solid of the given drawings again and again, and reports
// megabytes of modeller data and edges per second, for the SAT text and the SAB binary apart.
// usage: bench_modeler_edges [drawing ...]   (default: the corpus drawings that hold solids)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdDbModelerEdges.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

// Works in two phases. First every drawing is opened and the modeller data of its entities is
// copied, block by block, into one list for text and one for binary. Then only
// odDbReadModelerEdges is timed, over each list in turn, so opening the drawings does not affect
// the speeds.
int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.push_back(argv[i]);
  if (files.empty()) {
    for (const char* name : {"dwg/libredwg_example_2000.dwg", "dwg/acadsharp_sample_AC1015.dwg", "dwg/libredwg_example_2018.dwg",
                             "dwg/acadsharp_sample_AC1032.dwg", "dxf/ezdxf_uncommon.dxf"})
      files.push_back(std::string(QX_ROOT) + "/../shared/corpus/" + name);
  }
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  std::vector<std::string> sat, sab;
  std::vector<OdDbDatabasePtr> keep;
  for (const std::string& f : files) {
    try {
      OdDbDatabasePtr db = services.readFile(OdString(f.c_str()));
      auto blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject().get());
      for (OdDbObjectId bid : blocks->recordIds()) {
        auto block = OdDbBlockTableRecord::cast(bid.openObject().get());
        if (!block) continue;
        for (OdDbObjectId id : block->entityIds())
          if (auto m = odDbOpen<OdDbModelerGeometry>(id)) {
            // Text wins: an entity holding both forms counts as SAT only, and one holding neither
            // is skipped.
            if (!m->m_satData.empty()) sat.push_back(m->m_satData);
            else if (!m->m_binaryData.empty()) sab.push_back(m->m_binaryData);
          }
      }
    } catch (const OdError& e) {
      // Data gathered from a drawing before it failed stays in the lists, the other drawings are
      // still read, and the exit code remains 0.
      std::fprintf(stderr, "%s: %s\n", f.c_str(), e.description().toUtf8().c_str());
    }
  }
  for (auto* set : {&sat, &sab}) {
    // A form that no drawing contained gets no output line.
    if (set->empty()) continue;
    std::size_t bytes = 0, edges = 0;
    for (const std::string& s : *set) bytes += s.size();
    // Aims at 200 MiB per form: 5 MiB of data is read 40 times, and more than 200 MiB once.
    const int rounds = int(std::max<std::size_t>(1, (200u << 20) / std::max<std::size_t>(bytes, 1)));
    auto t0 = std::chrono::steady_clock::now();
    // Edges add up over all rounds, which is why the byte count is multiplied by rounds when
    // printed but edges is not.
    for (int r = 0; r < rounds; ++r)
      for (const std::string& s : *set) edges += odDbReadModelerEdges(s).edges.size();
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %zu entities, %.1f MB/s, %.2f M edges/s\n", set == &sat ? "SAT" : "SAB", set->size(),
                double(bytes) * rounds / sec / 1e6, double(edges) / sec / 1e6);
  }
  return 0;
}
