// Feeds arbitrary bytes to the plot style table reader, as a file and as the text inside a
// well-formed file: it must give a table or nothing, and a table's pens must be safe to ask.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CtbFixture.h"
#include "OdPsPlotStyleTable.h"

namespace {

void ask(const OdPsPlotStyleTablePtr& table) {
  if (table.isNull()) return;
  for (int i = -1; i <= 256; ++i) (void)table->penFor(i);
  for (const OdPsPlotStyle& s : table->styles()) (void)table->lineweightMm(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ask(OdPsPlotStyleTable::read(bytes));
  ask(OdPsPlotStyleTable::read(packPlotStyleText(std::string(bytes), "CTBVER1")));
  return 0;
}
