// MText contents from arbitrary bytes through the parser and the layout (no fonts: every
// character takes no room, which still runs wrapping, stacks, tabs and columns).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdMTextLayout.h"
#include "OdString.h"
#include "OdTextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text = OdString(std::string(bytes)).wstr();
  OdMTextLayoutInput in;
  in.height = 2.5;
  in.referenceWidth = size % 2 ? 0.0 : 10.0;
  in.attachment = int(size % 9) + 1;
  in.columnType = int(size % 3);
  in.columnCount = 2;
  in.columnWidth = 5.0;
  in.definedHeight = 8.0;
  in.fontFor = [](const OdMTextFont&) { return TextFonts(); };
  OdMTextLayout l = odLayoutMText(text, in);
  (void)odMTextFragmentsPlainText(l);
  OdTextAlignInput t;
  t.horizontalMode = int(size % 6);
  t.verticalMode = int(size % 4);
  t.alignmentPoint = OdGePoint3d(1, 2, 0);
  (void)odLayoutText(TextFonts(), text, t);
  return 0;
}
