// The PDF export of the PDF road: prepares the drawing for printing, chooses the layouts, applies
// a plot style table and runs the kit's PDF export module.
#pragma once

#include <cstdint>
#include <vector>

#include "OdDbDatabase.h"
#include "OdString.h"
#include "PdfExportOptions.h"

// 1 when the PDF was written, 0 otherwise (each failure says why on the console).
int ExportPdf(CPdfExportOptions& options, OdDbDatabase* db);

// The parts of the export that tests look at on their own.
namespace PdfExport {
// The flag word, the searchable-text mask and the second flag word of the export switches.
std::uint32_t FlagWord(const CPdfExportOptions& options);
std::uint16_t SearchableTextMask(const CPdfExportOptions& options);
std::uint16_t SecondFlagWord(const CPdfExportOptions& options);
// The layouts the options choose, in print order.
std::vector<OdString> LayoutsToPrint(const CPdfExportOptions& options, OdDbDatabase* db);
// Unresolved external references unloaded (each reported), closed outlines and solids made half
// transparent.
void PrepareDrawing(OdDbDatabase* db);
}  // namespace PdfExport
