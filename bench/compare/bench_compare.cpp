// Compares two versions of a generated drawing of many lines (every tenth moved in the new one,
// every hundredth missing from it) and reports the comparison's time.
// usage: bench_compare [lines] [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "CompareDrawings.h"
#include "CompareTables.h"
#include "OdDbEntities.h"
#include "OdDbSymbolTable.h"

namespace {

OdDbDatabasePtr makeDrawing(int lines, bool newVersion) {
  OdDbDatabasePtr db(new OdDbDatabase());
  db->createDefaults();
  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  for (int i = 0; i < lines; ++i) {
    if (newVersion && i % 100 == 99) continue;
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(i % 1000, i / 1000, 0));
    line->setEndPoint(OdGePoint3d(i % 1000 + 0.5, i / 1000 + (newVersion && i % 10 == 0 ? 0.75 : 0.5), 0));
    // The same handles in both versions, as two saves of one drawing have.
    db->addOdDbObject(line.get(), model->objectId(), OdDbHandle(std::uint64_t(0x10000 + i)));
    model->appendOdDbEntity(line.get());
  }
  return db;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    OdDbDatabasePtr base = makeDrawing(lines, false), fresh = makeDrawing(lines, true);
    g_CompareResults.clear();
    const auto t0 = std::chrono::steady_clock::now();
    CompareDrawings(fresh, base);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
  }
  std::printf("bench_compare: %d lines, %zu changed, best of %d: %.3f s (%.0f lines/s)\n", lines,
              g_CompareResults.size(), reps, best, lines / best);
  return 0;
}
