/*
 * Draws the open drawing into a bitmap and hands the image to PostProcessRaster. ConvertToRaster
 * works on shared globals: it creates the drawing context and the bitmap device, lets SetView
 * build the layout helper, fits the view and the pixel size to the drawing, and then updates the
 * helper, which does the drawing. Size, palette, plot styles and line weight settings must all be
 * in place before that update. After the device exists, each return path goes through
 * releaseRasterObjects, so no helper, device or context outlives the run.
 */
#include "RasterDriver.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "DrawingHelpers.h"
#include "ExSimpleView.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "JobSettings.h"
#include "JobTables.h"
#include "Log.h"
#include "OdDbDatabase.h"
#include "OdDbModel.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdGsBitmapDevice.h"
#include "OdGsPalette.h"
#include "OdGsViewSetup.h"
#include "OdLimits.h"
#include "OdPsPlotStyleTable.h"
#include "ResultCodes.h"
#include "VectorDriver.h"
#include "ViewState.h"

namespace {

// The helper is dropped before the device and the context it draws with. The database goes last
// and only on request; the early failure paths pass false, so it stays loaded for the caller.
void releaseRasterObjects(CJobSettings& job, bool releaseDatabase) {
  g_LayoutHelper = OdGsLayoutHelperPtr();
  g_VectorDevice = OdGsDevicePtr();
  g_GiContext = OdGiContextForDbDatabasePtr();
  if (g_Database && releaseDatabase) {
    traceMessage("Release Database Pointer");
    g_Database = OdDbDatabasePtr();
  }
}

// A load that throws and a module of another type both end in a null pointer, which the caller
// reports as a missing device.
OdGsDevicePtr CreateBitmapDevice() {
  try {
    OdRxModulePtr module = odrxLoadModule(OdString(L"WinBitmap.txv"), true);
    if (auto* gs = dynamic_cast<OdGsBitmapModule*>(module.get())) return gs->createBitmapDevice();
  } catch (const OdError&) {
  }
  return OdGsDevicePtr();
}

// Palette, device background and the context's background for the job's background setting.
void setBackground(CJobSettings& job) {
  const int bg = job.GetBackground();
  // Only background 0 counts as dark. A value such as 5 gives a grey page but still takes the
  // light palette and a white context background.
  const bool dark = bg == 0;
  const ODCOLORREF context = dark ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
  g_LayoutHelper->setLogicalPalette(dark ? odcmAcadDarkPalette() : odcmAcadLightPalette(), 256);
  g_LayoutHelper->setBackgroundColor(RasterPageColor(bg));
  // The helper's context may be a different object from the global one, so both are told.
  if (OdGiContextForDbDatabase* ctx = g_LayoutHelper->giContext()) ctx->setPaletteBackground(context);
  if (g_GiContext) g_GiContext->setPaletteBackground(context);
}

// The union of model space's entity boxes, and of what its entities draw: the boxes by kind
// miss what they do not know (faces, the cells of an array insert, the glyphs beyond a text's
// nominal box, dimensions), and a picture zoomed to them alone would cut the drawing off.
bool modelSpaceExtents(OdDbDatabase* db, OdGeExtents3d& box) {
  // The nesting depth is a global, so it is reset before the entities are measured.
  g_ViewNestingDepth = 0;
  OdSmartPtr<OdDbBlockTableRecord> ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (!ms) return false;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr e = odDbOpen<OdDbEntity>(it->objectId());
    if (!e) continue;
    OdGeExtents3d b;
    // Invalid boxes are skipped, since adding one would spoil the union.
    if (GetEntityExtents(e.get(), b, 0) && b.isValidExtents()) box.addExt(b);
  }
  OdGeExtents3d drawn;
  // An error while measuring the drawn extents is not fatal: the box from the entities stands. The
  // function fails only when neither source gave a valid box.
  try {
    if (odGsBlockExtents(db->getModelSpaceId(), drawn) && drawn.isValidExtents()) box.addExt(drawn);
  } catch (const OdError&) {
  }
  return box.isValidExtents();
}

}  // namespace

ODCOLORREF RasterPageColor(int background) {
  // The drawing's own background (-1): the drawings read here keep no screen colour, so they
  // are shown on paper white, as DWF input is.
  if (background == -1 || background == 255) return ODRGB(255, 255, 255);
  if (background == 0) return ODRGB(0, 0, 0);
  return ODRGB(168, 168, 168);
}

// Works in a fixed order: size from the DPI or from the proportions, at least one pixel a side,
// then the cap, then the CALS width. A later step relies on the earlier ones, as the cap divides
// by the height. Extents that are not finite return the start size untouched.
RasterSize RasterSizeFor(double dx, double dy, int dpi, std::int64_t pageWidth, std::int64_t pageHeight,
                         std::int64_t startWidth, std::int64_t startHeight, bool cals, std::int64_t maxSide) {
  RasterSize s{startWidth, startHeight};
  if (!std::isfinite(dx) || !std::isfinite(dy)) return s;
  if (dpi >= 1) {
    // The DPI acts as pixels per drawing unit: 300 DPI and 8.5 by 11 units give 2550 by 3300. The
    // limit of 9e15 keeps the conversion to a 64-bit integer in range.
    const double w = std::floor(dpi * dx + 0.5), h = std::floor(dpi * dy + 0.5);
    // A flat drawing (one line) keeps the start size on its flat side.
    if (w >= 1) s.width = std::int64_t(std::min(w, 9e15));
    if (h >= 1) s.height = std::int64_t(std::min(h, 9e15));
  } else if (dx > 0 && dy > 0) {
    // Only the shorter side is recomputed, from the full page side: a page width of 1000 and a
    // ratio of 3 give 333.33 + 0.99, cut to 334. A ratio of exactly 1 keeps both start sides.
    const double r = dx / dy;
    if (r > 1) s.height = std::int64_t(std::floor(pageWidth / r + 0.99));
    else if (r < 1) s.width = std::int64_t(std::floor(pageHeight * r + 0.99));
  }
  s.width = std::max<std::int64_t>(s.width, 1);
  s.height = std::max<std::int64_t>(s.height, 1);
  // Each side at most the job's largest view side, the proportions kept.
  if (maxSide > 0 && (s.width > maxSide || s.height > maxSide)) {
    // The longer side takes the cap and the other follows: 6000 by 3000 with a cap of 4000 becomes
    // 4000 by 2000.
    const double ratio = double(s.width) / double(s.height);
    if (ratio >= 1) {
      s.height = std::max<std::int64_t>(1, std::int64_t(std::floor(maxSide / ratio + 0.5)));
      s.width = maxSide;
    } else {
      s.width = std::max<std::int64_t>(1, std::int64_t(std::floor(maxSide * ratio + 0.5)));
      s.height = maxSide;
    }
  }
  // CALS widths are brought to a multiple of 8: 1001 becomes 1008, but with a cap of 1004 it steps
  // back to 1000.
  if (cals && s.width % 8 != 0) {
    s.width += 8 - s.width % 8;
    if (maxSide > 0 && s.width > maxSide) s.width -= 8;
  }
  return s;
}

// Returns -1 without a device, the error's own code when SetView throws one, and otherwise a
// result code or what PostProcessRaster gives back. The job is changed too, as its margin may be
// set to zero.
int ConvertToRaster(CJobSettings* jobPtr, int, bool releaseDatabase, bool toMemory) {
  CJobSettings& job = *jobPtr;
  traceMessage("ConvertToRaster");
  const int format = job.GetOutputFormat();
  OdDbDatabase* db = g_Database.get();
  const bool cals = format == kFormatCals;
  // For CALS, layers with the default line weight are set to weight zero, so their lines come out
  // thin. This alters the layer records in the database.
  if (cals && db) {
    OdSmartPtr<OdDbLayerTable> layers = odDbOpen<OdDbLayerTable>(db->getLayerTableId());
    if (layers)
      for (OdDbSymbolTableIteratorPtr it = layers->newIterator(); !it->done(); it->step())
        if (OdDbLayerTableRecordPtr l = odDbOpen<OdDbLayerTableRecord>(it->getRecordId(), OdDb::kForWrite))
          if (l->lineWeight() == OdDb::kLnWtByLwDefault) l->setLineWeight(OdDb::kLnWt000);
  }
  g_GiContext = OdGiContextForDbDatabasePtr(new OdGiContextForDbDatabase());

  OdStreamBufPtr ctbStream;
  const OdString ctb = job.GetCTBFileName();
  // The plot style table is optional: a file that cannot be read or opened leaves the stream null
  // and the run goes on without it.
  if (!ctb.isEmpty() && odSystemServices()->accessFile(ctb, Oda::kFileRead)) {
    try {
      ctbStream = odSystemServices()->createFile(ctb, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
    } catch (const OdError&) {
      ctbStream = OdStreamBufPtr();
    }
    if (ctbStream) {
      traceValue("CTB File", ctb);
      // Line weights must be displayed for those in the table to show; the bitmap device takes
      // this setting over further down.
      if (db) db->setLWDISPLAY(true);
    }
  }

  g_VectorDevice = CreateBitmapDevice();
  if (g_VectorDevice.isNull()) {
    printMessage("ERROR: Output Device is NULL");
    g_GiContext = OdGiContextForDbDatabasePtr();
    return -1;
  }
  g_GiContext->setDatabase(db, true);
  if (ctbStream) {
    traceMessage("Load Plot Style Table");
    odPsRegisterPlotStyleServices();
    g_GiContext->loadPlotStyleTable(ctbStream.get());
  }
  const OdRxObjectPtr table(g_GiContext->plotStyleTable());

  // The page as the job asked for it: the view set-up below sizes the vector road's views
  // on the job and is no measure of the bitmap.
  const std::int64_t pageW = std::clamp<std::int64_t>(job.GetWidth(), 1, 1000000000);
  const std::int64_t pageH = std::clamp<std::int64_t>(job.GetHeight(), 1, 1000000000);
  try {
    SetView(job);
  } catch (const OdError& e) {
    printValue("ERROR creating LayoutHelper", e.description());
    releaseRasterObjects(job, false);
    return int(e.code());
  } catch (...) {
    printMessage("ERROR: Problem creating LayoutHelper");
    releaseRasterObjects(job, false);
    return kResultLayoutHelperMissing;
  }
  if (g_LayoutHelper.isNull()) {
    printMessage("ERROR: Problem creating LayoutHelper");
    releaseRasterObjects(job, false);
    return kResultLayoutHelperMissing;
  }
  // The helper may draw with a context of its own: the table goes with it.
  if (OdGiContextForDbDatabase* ctx = g_LayoutHelper->giContext()) ctx->setPlotStyleTable(table);
  setBackground(job);

  // The margin comes off on both sides: 1000 with a margin of 10 leaves 980.
  std::int64_t width = pageW - 2 * std::int64_t(job.GetMargin()), height = pageH - 2 * std::int64_t(job.GetMargin());
  width = std::max<std::int64_t>(width, 1);
  height = std::max<std::int64_t>(height, 1);
  // Without a limit in the job a side may reach 30000 pixels, and the device's own maximum applies
  // in either case.
  const std::int64_t maxSide = std::min<std::int64_t>(job.GetMaxRasterSize() > 0 ? job.GetMaxRasterSize() : 30000,
                                                      OdGsBitmapDevice::kMaxSide);
  OdGsView* view = g_LayoutHelper->activeView();
  auto sizeFrom = [&](double dx, double dy) {
    if (job.GetDPI() >= 1) printValue("Caluculating Width and Height Using DPI", job.GetDPI());
    RasterSize s = RasterSizeFor(dx, dy, job.GetDPI(), pageW, pageH, width, height, cals, maxSide);
    width = s.width;
    height = s.height;
    traceValue("Width", double(width));
    traceValue("Height", double(height));
  };
  if (job.GetSpaceMode() == kSpaceModel) {
    OdGeExtents3d box;
    // With no valid extents the size stays at the page less its margins, and the view stays as
    // SetView left it.
    if (db && modelSpaceExtents(db, box)) {
      const double dx = std::fabs(box.maxPoint().x - box.minPoint().x), dy = std::fabs(box.maxPoint().y - box.minPoint().y);
      traceValue("DX", dx);
      traceValue("DY", dy);
      sizeFrom(dx, dy);
      // The pixel size; a flat side does not count.
      double pixel = std::min(dx > 0 ? dx / double(width) : HUGE_VAL, dy > 0 ? dy / double(height) : HUGE_VAL);
      if (!std::isfinite(pixel)) pixel = 1.0;
      // The margin becomes a border in drawing units, at least one pixel wide: 10 pixels of 0.075
      // give 0.75. The job's margin is then cleared, so later readers of the job do not count it
      // again.
      const double border = (job.GetMargin() > 0 ? job.GetMargin() : 1) * pixel;
      job.SetMargin(0);
      if (isDebugMode()) {
        std::cout << "dx: " << dx << std::endl << "dy: " << dy << std::endl;
        std::cout << "Width: " << width << "   Height: " << height << std::endl;
        std::cout << "Pixel Size: " << pixel << std::endl;
        std::cout << "Minimum Extents: " << box.minPoint().x << "   " << box.minPoint().y << std::endl;
        std::cout << "Maximum Extents: " << box.maxPoint().x << "   " << box.maxPoint().y << std::endl;
      }
      if (view)
        view->zoomExtents(box.minPoint() - OdGeVector3d(border, border, 0), box.maxPoint() + OdGeVector3d(border, border, 0));
    }
  } else if (db && view) {
    // For the other space modes the first viewport of the current layout sets the view; without a
    // viewport, the page less its margins is used.
    OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(db->currentLayoutId());
    OdDbObjectIdArray vps = layout ? layout->getViewportArray() : OdDbObjectIdArray();
    // The model layout's viewport is the active viewport of the viewport table.
    if (vps.isEmpty() && g_LayoutHelper->isModelLayout())
      if (OdSmartPtr<OdDbViewportTable> vpt = odDbOpen<OdDbViewportTable>(db->getViewportTableId()))
        if (vpt->getActiveViewportId().isValid()) vps.append(vpt->getActiveViewportId());
    if (!vps.isEmpty()) {
      if (OdDbObjectPtr vp = vps[0].openObject(OdDb::kForWrite)) {
        const OdAbstractViewPE& pe = odAbstractViewPE();
        pe.zoomExtents(vp.get(), 1.02);
        OdGeExtents3d eye;
        // The box is measured in eye coordinates, which give the width and height as seen on
        // screen. The view expects world points, so the corners are transformed first; otherwise a
        // turned view would be aimed at the wrong place.
        if (pe.viewExtents(vp.get(), eye) && eye.isValidExtents()) {
          const OdGeMatrix3d toWorld = pe.eyeToWorld(vp.get());
          view->zoomExtents(toWorld * eye.minPoint(), toWorld * eye.maxPoint());
          if (isDebugMode())
            std::cout << "wid: " << eye.maxPoint().x - eye.minPoint().x << std::endl
                      << "hgt: " << eye.maxPoint().y - eye.minPoint().y << std::endl;
          sizeFrom(std::fabs(eye.maxPoint().x - eye.minPoint().x), std::fabs(eye.maxPoint().y - eye.minPoint().y));
        }
      }
    }
  }

  // The layer has to be off before the update below, or its entities would be drawn into the
  // bitmap.
  if (format > 1999 || gSameSize)
    if (db)
      if (OdDbLayerTableRecordPtr l = odDbOpen<OdDbLayerTableRecord>(AddLayer(db, "brvExtraLayerDoNotConvert"), OdDb::kForWrite))
        l->setIsOff(true);

  // A bitmap of more pixels than the limit is drawn smaller, both sides by the same factor.
  if (const std::uint64_t most = std::max<std::uint64_t>(odLimits().bitmapPixels, 1);
      std::uint64_t(width) * std::uint64_t(height) > most) {
    odLimitReached(OdLimit::kBitmapPixels);
    // The square root spreads the cut over both sides: 4000 by 1000 with a limit of 1000000 gives
    // a factor of 0.5, so 2000 by 500.
    const double f = std::sqrt(double(most) / (double(width) * double(height)));
    width = std::max<std::int64_t>(1, std::int64_t(double(width) * f));
    // Dividing the limit by the new width keeps the product within it, even when the width was
    // raised to 1.
    height = std::max<std::int64_t>(1, std::min<std::int64_t>(std::int64_t(double(height) * f), std::int64_t(most) / width));
    traceValue("Width", double(width));
    traceValue("Height", double(height));
  }
  // The corners are pixel positions, so a width of 800 ends at 799. The height comes before the 0
  // because rows count downwards from the top.
  g_LayoutHelper->onSize(OdGsDCRect(0, long(width - 1), long(height - 1), 0));
  auto* bitmap = dynamic_cast<OdGsBitmapDevice*>(g_VectorDevice.get());
  if (bitmap) {
    bitmap->setBitsPerPixel(24);
    bitmap->setLineWeightDisplay(db && db->getLWDISPLAY());
    // Line weights at the DPI, or at the screen's 96 per inch.
    bitmap->setPixelsPerMm((job.GetDPI() >= 1 ? job.GetDPI() : 96) / 25.4);
  }
  // This call does the drawing, so the device settings above must come before it, and the image
  // can be read only after it.
  g_LayoutHelper->update();

  int result = 0;
  // A device of another type and a device without an image end the same way, as a failed output
  // step, and still reach the release below.
  OdGiRasterImagePtr image = bitmap ? bitmap->rasterImage() : OdGiRasterImagePtr();
  if (image.isNull()) {
    traceMessage("ERROR: Problem Exporting the Raster Image");
    printValue("ERROR: Problem Exporting the Raster Image", job.GetOutputName());
    result = kResultOutputStepFailed;
  } else {
    traceValue("CtR Raster Width: ", image->pixelWidth());
    traceValue("CtR Raster Height: ", image->pixelHeight());
    result = PostProcessRaster(job, *image, toMemory);
  }
  // The image reference is let go before the device that supplied it is released.
  image = OdGiRasterImagePtr();
  releaseRasterObjects(job, releaseDatabase);
  return result;
}
