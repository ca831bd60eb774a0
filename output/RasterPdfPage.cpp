// A raster image as a one-page PDF (PDF 1.3, written with libharu): the job's paper, or the
// image with a margin of 10 units around it. The image always fits inside the page's margins.
#include <hpdf.h>

#include <algorithm>
#include <cstdio>

#include "FormatCodes.h"
#include "JobSettings.h"
#include "Log.h"
#include "RasterInput.h"
#include "RasterUtils.h"
#include "TRANS_BASE2.h"

namespace {

// 14380 and two margins of 10 make 14400, the largest page side of a PDF.
constexpr uint64_t kMaxPdfImageSide = 14380;
constexpr double kPdfMargin = 10.0;

// libharu reports each failure here and goes on; the writer looks at the first one.
struct PdfErrors {
  HPDF_STATUS first = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void HPDF_STDCALL noteError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
  PdfErrors* errors = static_cast<PdfErrors*>(data);
  if (errors->first == HPDF_OK) {
    errors->first = error;
    errors->detail = detail;
  }
}

// The page and the placement of the image on it.
struct PdfPagePlan {
  double width = 0, height = 0;  // page size in points
  double x0 = 0, y0 = 0;         // lower left corner of the image
  double scale = 1;              // pixels per point
};

PdfPagePlan planPage(CJobSettings* job, uint64_t w, uint64_t h)
{
  uint64_t cappedW = 0, cappedH = 0;
  CapRasterSize(w, h, kMaxPdfImageSide, cappedW, cappedH);
  PdfPagePlan plan;
  if (TRANS_BASE2::GetPaperSizeByType(job->GetPaperSize(), kFormatPdf, job->GetPaperMode(), job->GetOrientation(),
                                      plan.width, plan.height) == 0) {
    plan.x0 = plan.y0 = kPdfMargin;
    plan.width = double(cappedW) + 2 * kPdfMargin;
    plan.height = double(cappedH) + 2 * kPdfMargin;
  } else if (w > h && job->GetOrientation() == -1) {
    std::swap(plan.width, plan.height);
  }
  // The larger ratio of image to room, so that the whole image fits between the margins.
  plan.scale = std::max(double(w) / (plan.width - 2 * plan.x0), double(h) / (plan.height - 2 * plan.y0));
  return plan;
}

}  // namespace

int WriteRasterPdfPage(CJobSettings* job, const RasterPng& png, const std::string& pdfPath)
{
  uint64_t w = 0, h = 0;
  if (!getImageSize(png.path, w, h))
    return 0;
  const PdfPagePlan plan = planPage(job, w, h);

  PdfErrors errors;
  HPDF_Doc pdf = HPDF_New(noteError, &errors);
  if (!pdf) {
    printMessage("Unable to start the PDF document");
    return 0;
  }
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Image image = nullptr;
  RasterPng own;
  own.temporary = true;
  if (page) {
    HPDF_Page_SetWidth(page, HPDF_REAL(plan.width));
    HPDF_Page_SetHeight(page, HPDF_REAL(plan.height));
    printValue("PDF Image", png.path);
    image = HPDF_LoadPngImageFromFile(pdf, png.path.c_str());
    // libharu reads no interlaced PNG: a user's PNG that it refuses is written again, plainly.
    if (!image && !png.temporary && errors.first == HPDF_LIBPNG_ERROR) {
      own.path = MakeOwnRasterFile(pdfPath, "raster", ".png");
      if (!own.path.empty() && ConvertRasterFile(job, png.path, own.path)) {
        HPDF_ResetError(pdf);
        errors = PdfErrors();
        image = HPDF_LoadPngImageFromFile(pdf, own.path.c_str());
      }
    }
  }
  if (image && errors.first == HPDF_OK) {
    // The image is drawn one unit a pixel in a space of 1/scale points a unit; its corner is
    // placed so that it lands at (x0, y0) on the page.
    HPDF_Page_GSave(page);
    const HPDF_REAL unit = HPDF_REAL(1.0 / plan.scale);
    HPDF_Page_Concat(page, unit, 0, 0, unit, 0, 0);
    HPDF_Page_DrawImage(page, image, HPDF_REAL(plan.x0 * plan.scale), HPDF_REAL(plan.y0 * plan.scale),
                        HPDF_REAL(w), HPDF_REAL(h));
    HPDF_Page_GRestore(page);
  }
  bool written = image && errors.first == HPDF_OK && HPDF_SaveToFile(pdf, pdfPath.c_str()) == HPDF_OK &&
                 errors.first == HPDF_OK;
  HPDF_Free(pdf);
  if (!own.path.empty())
    std::remove(own.path.c_str());
  if (!written) {
    char code[64];
    std::snprintf(code, sizeof code, "0x%04X, detail %u", unsigned(errors.first), unsigned(errors.detail));
    printValue("Error writing PDF file", code);
    std::remove(pdfPath.c_str());
    return 0;
  }
  return 1;
}
