// libFuzzer target for the reader of solid-modeller data: SAT text or SAB binary as it comes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdDbModelerEdges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OdDbModelerEdges edges = odDbReadModelerEdges(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const OdDbModelerEdge& e : edges.edges) {
    if (e.kind == OdDbModelerEdge::Kind::kSpline) (void)e.spline.evalPoint(e.fromParam);
  }
  return 0;
}
