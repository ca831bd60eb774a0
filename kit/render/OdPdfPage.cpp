#include "OdPdfPage.h"

#include "OdPdfExport.h"

bool odPdfDrawLayout(cairo_t* cr, OdDbDatabase* db, OdDbObjectId layoutId, const PdfPageArea& area,
                     const PDFExportParams& params)
{
  return true;
}
