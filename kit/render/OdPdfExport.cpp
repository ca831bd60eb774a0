/*
 * Checks an export request, then draws each layout as one page of a PDF that cairo streams into a
 * temporary file, which takes the output's name only at the end. Layouts and page sizes are
 * resolved first, so bad input returns its code before a file is created. The pages share one
 * surface and one context, resized before each page. Guard objects remove the temporary file and
 * switch layers back on whichever way the export returns. The surface writes through the pending
 * file, so it has to be finished before the file is committed.
 */
#include "OdPdfExport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdPdfPage.h"

OD_RX_DEFINE(OdPdfExport, OdRxObject, "")
OD_RX_DEFINE(OdPdfExportModule, OdRxModule, "")

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
// Paper of a layout that has none: ISO A4, landscape.
constexpr double kDefaultPaperWidth = 297.0, kDefaultPaperHeight = 210.0;
// The largest page side a PDF reader is asked to show (200 inches; PDF's own implementation limit).
constexpr double kMaxPageSide = 14400.0;

// A value that a conversion has moved off a decimal by an ulp or two is put back on it.
double snapped(double value)
{
  const double decimal = std::round(value * 1e6) / 1e6;
  // The tolerance is relative: near 612 it is about 6e-11, so rounding noise is removed while a
  // real 612.0000001 stays as it is.
  return std::fabs(decimal - value) <= 1e-13 * std::max(1.0, std::fabs(value)) ? decimal : value;
}

// The PDF is written to a private file beside the output and renamed over it once complete,
// so that a failed export neither leaves a partial file nor destroys the previous one.
class PendingFile {
public:
  explicit PendingFile(const std::string& target) : m_target(target)
  {
    // The same directory means the same file system, which rename needs to replace the target in
    // one step.
    std::string pattern = target + ".XXXXXX";
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0)
      return;
    // Set only once mkstemp has created the file, so the destructor never unlinks a name that is
    // not ours.
    m_path = pattern;
    // The umask can only be read by setting it, hence the second call that puts it back. mkstemp
    // creates the file for its owner alone; with a umask of 022 it becomes 0644, like an
    // ordinarily created file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(m_fd, 0666 & ~mask);
  }
  ~PendingFile()
  {
    if (m_fd >= 0)
      ::close(m_fd);
    if (!m_path.empty())
      unlink(m_path.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool isOpen() const { return m_fd >= 0; }
  bool failed() const { return m_failed; }

  // The stream callback of the cairo surface, with the PendingFile as closure. It loops because a
  // write may take only part of the data. A failure is remembered, so later calls write nothing
  // and report the error again.
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length)
  {
    PendingFile* file = static_cast<PendingFile*>(closure);
    while (length > 0 && !file->m_failed) {
      const ssize_t n = ::write(file->m_fd, data, length);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        file->m_failed = true;
        break;
      }
      data += n;
      length -= unsigned(n);
    }
    return file->m_failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
  }

  // Closes the file and puts it in the target's place.
  bool commit()
  {
    const int fd = m_fd;
    // Cleared before closing, so that the destructor cannot close the same descriptor number a
    // second time.
    m_fd = -1;
    if (m_failed || ::close(fd) != 0)
      return false;
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0)
      return false;
    // The temporary name is gone after the rename, and an empty path leaves the destructor nothing
    // to unlink. If the rename fails, the path stays and the file is removed.
    m_path.clear();
    return true;
  }

private:
  std::string m_target, m_path;
  int m_fd = -1;
  bool m_failed = false;
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The layout's paper in millimetres as it is plotted (turned a quarter when the plot is).
void layoutPaper(const OdDbLayout* layout, double& width, double& height)
{
  width = height = 0;
  if (layout) {
    layout->getPlotPaperSize(width, height);
    // A sheet of 210 x 297 plotted at 90 degrees becomes 297 x 210.
    if (layout->plotRotation() == OdDbPlotSettings::k90degrees ||
        layout->plotRotation() == OdDbPlotSettings::k270degrees)
      std::swap(width, height);
  }
  // One bad side, NaN included, replaces both, so a default side is never paired with one of the
  // layout's.
  if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
    width = kDefaultPaperWidth;
    height = kDefaultPaperHeight;
  }
}

bool validSide(double points) { return std::isfinite(points) && points >= 1.0 && points <= kMaxPageSide; }

// The page of layout i: its record's size when it gives one, else the layout's paper.
bool pageArea(const PDFExportParams& params, std::size_t index, const OdDbLayout* layout, PdfPageArea& area)
{
  PDFPageParams page;
  if (index < params.pageParams().size())
    page = params.pageParams()[index];
  double width = page.paperWidth, height = page.paperHeight;
  // A record counts only when both sides are positive; otherwise both come from the layout, while
  // the record's margins still apply.
  if (!(width > 0 && height > 0))
    layoutPaper(layout, width, height);
  area.pageWidth = pdfMillimetresToPoints(width);
  area.pageHeight = pdfMillimetresToPoints(height);
  if (!validSide(area.pageWidth) || !validSide(area.pageHeight))
    return false;
  area.left = pdfMillimetresToPoints(std::max(0.0, page.leftMargin));
  area.top = pdfMillimetresToPoints(std::max(0.0, page.topMargin));
  // Negative margins count as 0. A 215.9 mm wide page is 612 pt; margins of 12.7 mm (36 pt) on
  // both sides leave left = 36 and width = 540.
  area.width = area.pageWidth - area.left - pdfMillimetresToPoints(std::max(0.0, page.rightMargin));
  area.height = area.pageHeight - area.top - pdfMillimetresToPoints(std::max(0.0, page.bottomMargin));
  return area.width > 0 && area.height > 0;
}

// Layers that a plot leaves out (not plottable, and "Defpoints", which is never plotted) are
// switched off while the pages are drawn and measured, and switched back on after.
class NonPlottedLayersOff {
public:
  explicit NonPlottedLayersOff(OdDbDatabase* db)
  {
    OdSmartPtr<OdDbSymbolTable> layers = odDbOpen<OdDbSymbolTable>(db->getLayerTableId());
    if (!layers)
      return;
    for (OdDbObjectId id : layers->recordIds()) {
      OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(id, OdDb::kForWrite);
      // Layers that are already off are skipped, so the destructor switches on only what was
      // switched off here.
      if (layer && !layer->isOff() && (!layer->isPlottable() || layer->getName().iCompare(L"Defpoints") == 0)) {
        layer->setIsOff(true);
        m_switched.push_back(layer);
      }
    }
  }
  ~NonPlottedLayersOff()
  {
    for (const OdSmartPtr<OdDbLayerTableRecord>& layer : m_switched)
      layer->setIsOff(false);
  }
  NonPlottedLayersOff(const NonPlottedLayersOff&) = delete;
  NonPlottedLayersOff& operator=(const NonPlottedLayersOff&) = delete;

private:
  std::vector<OdSmartPtr<OdDbLayerTableRecord>> m_switched;
};

void setMetadata(cairo_surface_t* surface, cairo_pdf_metadata_t key, const OdString& value)
{
  if (!value.isEmpty())
    cairo_pdf_surface_set_metadata(surface, key, value.toUtf8().c_str());
}

}  // namespace

double pdfPointsToMillimetres(double points) { return snapped(points * kMillimetresPerPoint); }
double pdfMillimetresToPoints(double millimetres) { return snapped(millimetres / kMillimetresPerPoint); }

std::uint32_t OdPdfExport::exportPdf(PDFExportParams& params)
{
  OdDbDatabase* db = params.database();
  if (!db)
    return exNoDatabase;
  if (params.outputPath().isEmpty())
    return exNoOutputFile;
  cairo_pdf_version_t version;
  switch (params.version()) {
  case PDFExportParams::kPDFv1_4: version = CAIRO_PDF_VERSION_1_4; break;
  case PDFExportParams::kPDFv1_5: version = CAIRO_PDF_VERSION_1_5; break;
  default: return exUnsupportedVersion;
  }
  // Without a list the active layout is printed, as a viewer would show the drawing.
  if (params.layouts().empty()) {
    const OdString active = db->findActiveLayout(true);
    if (active.isEmpty())
      return exNoLayouts;
    // The name goes into the caller's own list, so the params still hold it after the call.
    params.layouts().push_back(active);
  }

  // Every page is checked before the file is touched.
  std::vector<OdDbObjectId> layoutIds;
  // Runs parallel to layoutIds, one entry per page. The list of layouts is not empty here, so
  // front() below is valid.
  std::vector<PdfPageArea> areas;
  for (std::size_t i = 0; i < params.layouts().size(); ++i) {
    const OdDbObjectId id = db->findLayoutNamed(params.layouts()[i]);
    OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(id);
    if (!layout)
      return exLayoutNotFound;
    PdfPageArea area;
    if (!pageArea(params, i, layout.get(), area))
      return exInvalidPageSize;
    layoutIds.push_back(id);
    areas.push_back(area);
  }

  PendingFile file(params.outputPath().toUtf8());
  if (!file.isOpen())
    return exCannotCreateFile;
  // Declared after the file and therefore destroyed before it: on an early return, destroying the
  // surface may still write through the callback.
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_pdf_surface_create_for_stream(
      &PendingFile::write, &file, areas.front().pageWidth, areas.front().pageHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return exCannotWriteFile;
  // The version has to be set before anything is drawn on the surface.
  cairo_pdf_surface_restrict_to_version(surface.get(), version);
  setMetadata(surface.get(), CAIRO_PDF_METADATA_TITLE, params.title());
  setMetadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, params.author());
  setMetadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, params.creator());

  // In place before the first page, because zooming to the extents measures the drawing and must
  // not count these layers.
  const NonPlottedLayersOff notPlotted(db);
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  for (std::size_t i = 0; i < layoutIds.size(); ++i) {
    // The size applies to the page about to be drawn, so it is set before any drawing on it.
    cairo_pdf_surface_set_size(surface.get(), areas[i].pageWidth, areas[i].pageHeight);
    cairo_save(cr.get());
    const bool drawn = odPdfDrawLayout(cr.get(), db, layoutIds[i], areas[i], params);
    cairo_restore(cr.get());
    // An error stays in the context, so no further page is tried. A failed write also shows up as
    // a cairo error; the file's own flag tells the two causes apart.
    if (!drawn || cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      return file.failed() ? exCannotWriteFile : exDrawingFailed;
    cairo_show_page(cr.get());
  }
  cr.reset();
  // Finishing writes the rest of the PDF, so a full disk may show only now and the status is
  // checked after it.
  cairo_surface_finish(surface.get());
  if (file.failed() || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return exCannotWriteFile;
  surface.reset();
  return file.commit() ? exOk : exCannotWriteFile;
}

// A new PDFResult value needs a case here, or its message is "Unknown error".
OdString OdPdfExport::exportErrorMessage(std::uint32_t code) const
{
  switch (code) {
  case exOk: return OdString(L"No error");
  case exNoDatabase: return OdString(L"No drawing database to export");
  case exNoOutputFile: return OdString(L"No output file given");
  case exNoLayouts: return OdString(L"No layout to export");
  case exLayoutNotFound: return OdString(L"A layout to export is not in the drawing");
  case exUnsupportedVersion: return OdString(L"Unsupported PDF version");
  case exInvalidPageSize: return OdString(L"Invalid page size");
  case exCannotCreateFile: return OdString(L"Cannot create the output file");
  case exCannotWriteFile: return OdString(L"Error writing the output file");
  case exDrawingFailed: return OdString(L"Error drawing a page");
  default: return OdString(L"Unknown error");
  }
}

OdPdfExportPtr OdPdfExportModule::create() const { return OdPdfExport::createObject(); }

void odRegisterPdfExport()
{
  static std::once_flag once;
  // Later calls, from other threads too, do not register the modules again.
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(OdString("TD_PdfExport"),
                                        [] { return OdRxModulePtr(OdPdfExportModule::createObject()); });
    odrxDynamicLinker()->registerModule(OdString("OdOleSsItemHandler"), [] { return OdRxModulePtr(new OdRxModule()); });
  });
}
