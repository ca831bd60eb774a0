// Drives the translator with primitives, texts and page steps made from arbitrary bytes: no
// input may crash it or make it write outside its buffers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TRANS_BASE2.h"

// TestGlobals.cpp defines this global too, so the two files cannot be linked into one program.
std::string g_ProgramDirectory = "/nonexistent-qx-fuzz/";

namespace {
// A cursor over the input, which it does not own. A read that asks for more than is left fails
// without consuming anything, and number and byte then return 0.
struct Bytes {
  const uint8_t* p;
  size_t n;
  bool take(void* out, size_t k) {
    if (n < k) return false;
    std::memcpy(out, p, k);
    p += k;
    n -= k;
    return true;
  }
  // Raw bytes can form any double, including NaN, infinities and huge values, and the translator
  // has to survive them all.
  double number() {
    double d = 0;
    take(&d, sizeof d);
    return d;
  }
  uint8_t byte() {
    uint8_t b = 0;
    take(&b, 1);
    return b;
  }
};

struct Writer : TRANS_BASE2 {
  int SupportsEllipses() override { return 1; }
  int CanAddColors() override { return 1; }
  int OutputDrawing(unsigned char) override {
    // Maps the line starts once more through p2x and p2y, as output code that walks the finished
    // tree would.
    for (const ViewRecord& v : m_views)
      for (const LayerRecord& l : v.layers)
        for (const ColorGroupRecord& g : l.colorGroups)
          for (const LineRecord& r : g.lines) {
            p2x(r.start.x);
            p2y(r.start.y);
          }
    return 0;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  Writer t;
  t.m_tolerance = 0.0001;
  t.SetPaperWidth(2500);
  t.SetPaperHeight(2500);
  t.DefineView(L"Model", kModelSpaceView);
  const OdString lt = L"CONTINUOUS";
  // Each pass consumes at least the byte that picks the action, so the loop ends.
  while (in.n > 0) {
    switch (in.byte() % 12) {
      case 0: t.DrawLine(lt, 1, 0, PointXY{in.number(), in.number()}, PointXY{in.number(), in.number()}, 1, 0); break;
      case 1: t.DrawArc(lt, 1, 0, PointXY{in.number(), in.number()}, in.number(), in.number(), in.number(), 1, 0); break;
      case 2: t.DrawCircle(in.byte(), lt, 1, 0, PointXY{in.number(), in.number()}, in.number(), 1, 0); break;
      case 3: t.DrawEllipse(lt, 1, 0, PointXY{in.number(), in.number()}, in.number(), in.number(), 0, 0, in.number(), 1, 0); break;
      case 4: {
        // Between 0 and 15 points, so empty and single-point polylines occur too.
        std::vector<PointXY> pts(in.byte() % 16);
        for (PointXY& p : pts) p = PointXY{in.number(), in.number()};
        t.DrawPolyline(pts, in.byte() & 1, 0, lt, 1, 1, 0, 0);
        break;
      }
      case 5: {
        TextDrawRecord r;
        std::wstring text;
        // Up to 23 characters of 16 bits each, which can include nulls and lone surrogates.
        for (int k = in.byte() % 24; k > 0; --k) text += wchar_t(in.byte() | (in.byte() << 8));
        r.text = OdString(text);
        r.height = in.number();
        r.rotation = in.number();
        r.widthFactor = in.number();
        r.insertionPoint = PointXY{in.number(), in.number()};
        t.DrawText(r);
        break;
      }
      case 6: t.SetColor(int(in.byte()) * (in.byte() & 1 ? 1 : -1)); break;
      case 7: t.SetCurrentLayerName(in.byte() & 1 ? OdString(L"NODE_R") : OdString(L"L") + wchar_t(L'0' + in.byte() % 4)); break;
      // Begins and ends need not pair up, so an end without a begin is tried as well.
      case 8: if (in.byte() & 1) t.BeginGroup(L"G"); else t.EndGroup(L"G"); break;
      case 9: t.p2x(in.number()); t.p2y(in.number()); break;
      // Clearing drops the views, so a new one is defined before more primitives arrive.
      case 10: t.SaveViewSettings(L"Model"); t.ScaleViews(1); t.ClearDisplayLists(); t.DefineView(L"Model", 1); break;
      case 11: t.MatchColor(in.byte(), in.byte(), in.byte()); break;
    }
  }
  // Finishes the last page, so that input which never picked action 10 still reaches scaling and
  // output.
  t.SaveViewSettings(L"Model");
  t.ScaleViews(1);
  t.ClearDisplayLists();
  return 0;
}
