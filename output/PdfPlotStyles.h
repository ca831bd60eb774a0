// The plot style step of the PDF export: a CTB file given by the run, or the monochrome table,
// set as the current style sheet of the layouts, and where the export finds the tables.
#pragma once

#include "OdDbDatabase.h"
#include "PdfExportOptions.h"

class PDFExportParams;

// Sets the layouts' style sheets as the options ask and tells the export where the tables are
// (the working directory). Messages on the console; nothing here stops the export.
void ApplyPdfPlotStyles(const CPdfExportOptions& options, OdDbDatabase* db, PDFExportParams& params);
