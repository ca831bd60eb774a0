// One XPS fixed page (the graphics of a DWFx package) as arbitrary text, and the same bytes as
// the path geometry of a Path's Data attribute.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DwfDrawing.h"
#include "OdDbModel.h"
#include "XpsPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static OdStaticRxObject<OdDbHostAppServices> services;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OdDbDatabasePtr db = services.createDatabase(true);
  DwfDrawing drawing(*db, std::string());
  std::string message;
  readXpsPage(text, drawing, message);
  for (const XpsFigure& figure : parseXpsPathData(text))
    for (const OdGePoint2d& p : figure.points)
      (void)p;
  return 0;
}
