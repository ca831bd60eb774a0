#include "OdPdfPage.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "OdDbObjects.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsPalette.h"
#include "OdGsPdfDevice.h"
#include "OdGsViewSetup.h"
#include "OdPdfExport.h"
#include "OdPsPlotStyleTable.h"

namespace {

constexpr double kPointsPerInch = 72.0;

OdCairoColorPolicy canvasPolicy(PDFExportParams::ColorPolicy policy)
{
  switch (policy) {
  case PDFExportParams::kMono: return OdCairoColorPolicy::kMonochrome;
  case PDFExportParams::kGrayscale: return OdCairoColorPolicy::kGreyscale;
  default: return OdCairoColorPolicy::kAsIs;
  }
}

// The layout's plot style table from the first directory that holds it; null when none does.
OdPsPlotStyleTablePtr plotStyleTable(const OdDbLayout& layout, const OdString& directories)
{
  const std::string name = layout.getCurrentStyleSheet().toUtf8();
  if (name.empty())
    return OdPsPlotStyleTablePtr();
  const std::string list = directories.toUtf8();
  std::vector<std::string> candidates;
  if (name[0] == '/')
    candidates.push_back(name);
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    const std::string directory = list.substr(start, end - start);
    if (!directory.empty() && name[0] != '/') {
      const std::size_t slash = name.find_last_of("/\\");
      candidates.push_back(directory + "/" + (slash == std::string::npos ? name : name.substr(slash + 1)));
    }
    start = end + 1;
  }
  for (const std::string& path : candidates) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
      continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (OdPsPlotStyleTablePtr table = OdPsPlotStyleTable::read(bytes))
      return table;
  }
  return OdPsPlotStyleTablePtr();
}

// The world box of what the layout's space draws, for zooming its view to it.
bool spaceExtents(OdDbDatabase* db, const OdDbLayout& layout, OdGeExtents3d& extents)
{
  const OdDbObjectId block = layout.getModelType() ? db->getModelSpaceId() : layout.getBlockTableRecordId();
  return odGsBlockExtents(block, extents) && extents.isValidExtents();
}

}  // namespace

bool odPdfDrawLayout(cairo_t* cr, OdDbDatabase* db, OdDbObjectId layoutId, const PdfPageArea& area,
                     const PDFExportParams& params)
{
  OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(layoutId);
  if (!layout)
    return false;
  // Device units are dots of the geometry resolution: curves are divided finely enough for it.
  const double dotsPerPoint = std::max<double>(params.geomDPI(), kPointsPerInch) / kPointsPerInch;

  OdGiContextForDbDatabasePtr context(new OdGiContextForDbDatabase());
  context->setDatabase(db, false);
  context->setPaletteBackground(ODRGB(255, 255, 255));
  if (OdPsPlotStyleTablePtr table = plotStyleTable(*layout, params.plotStyleDirectories()))
    context->setPlotStyleTable(OdRxObjectPtr(table.get()));

  OdGsPdfDevicePtr device(new OdGsPdfDevice());
  device->setLogicalPalette(odcmAcadLightPalette(), 256);
  device->setBackgroundColor(ODRGB(255, 255, 255));
  // The page is painted white first. Besides giving every page its paper, this keeps cairo's
  // record of the page's drawn region one rectangle: without it, each of a large drawing's
  // strokes adds a piece to that record, at a cost that grows with the pieces already there.
  device->setPaintBackground(true);
  device->textNode().setSearchableTrueType((params.searchableTextType() & PDFExportParams::kSearchableTrueType) != 0);
  OdCairoCanvas& canvas = device->canvas();
  canvas.setCairo(cr);
  canvas.setOutputTransform(OdGeMatrix3d::scaling(1.0 / dotsPerPoint));
  canvas.setUnitsPerMm(kPointsPerInch / 25.4);
  canvas.setLineWeightDisplay(true);
  canvas.setMinLineWidth(1.0 / dotsPerPoint);
  canvas.setAntiAlias(true);
  canvas.setColorPolicy(canvasPolicy(params.colorPolicy()));

  OdGsLayoutHelperPtr helper = OdGsLayoutHelper::setupLayoutViews(layoutId, device.get(), context.get());
  const long left = std::lround(area.left * dotsPerPoint), right = std::lround((area.left + area.width) * dotsPerPoint);
  const long top = std::lround(area.top * dotsPerPoint), bottom = std::lround((area.top + area.height) * dotsPerPoint);
  // Device y grows downwards, as on the page.
  helper->onSize(OdGsDCRect(left, right, bottom, top));
  // Xlines and rays reach the edges of the printable area.
  canvas.setInfiniteLineFrame(OdGeExtents3d(OdGePoint3d(double(left), double(top), -1e300),
                                            OdGePoint3d(double(right), double(bottom), 1e300)));

  OdGsView* view = helper->activeView();
  OdGeExtents3d extents;
  if (view && (params.exportFlags() & PDFExportParams::kZoomToExtentsMode) && spaceExtents(db, *layout, extents)) {
    // The view takes the page's proportions first, so that the extents fill the page.
    view->setView(view->position(), view->target(), view->upVector(), area.width, area.height);
    odAbstractViewPE().zoomExtents(view, 1.0, extents);
  }
  helper->update();
  canvas.setCairo(nullptr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}
