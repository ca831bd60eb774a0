// One page of the PDF export: a layout drawn into a cairo context.
#pragma once

#include <cairo.h>

#include "OdDbObjectId.h"

class OdDbDatabase;
class PDFExportParams;

// The page's printable area in points, in cairo's page space (origin at the top left corner,
// y downwards).
struct PdfPageArea {
  double pageWidth = 0, pageHeight = 0;
  double left = 0, top = 0, width = 0, height = 0;
};

// Draws the layout into cr, fitted into the area with its proportions kept (its extents when the
// params ask for zoom to extents, else its paper or the view as stored). Returns false when the
// drawing failed (the context's status says why).
bool odPdfDrawLayout(cairo_t* cr, OdDbDatabase* db, OdDbObjectId layoutId, const PdfPageArea& area,
                     const PDFExportParams& params);
