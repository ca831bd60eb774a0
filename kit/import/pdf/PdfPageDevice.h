// The mupdf device that receives a page's paths, text and images and hands them, flattened and in
// drawing coordinates, to the page builder.
#pragma once

#include <mupdf/fitz.h>

#include <string>

#include "PdfPageBuilder.h"

struct PdfPageOptions {
  bool vectors = true, fills = true, text = true, images = true, textAsGeometry = false;
  std::string imageFolder;  // where the PNG files of images go
};

enum class PdfPageOutcome { done, imageFileError };

// Runs the page through the device into the builder; `toDrawing` maps mupdf's page space to
// drawing coordinates. A page whose content mupdf gives up on throws std::runtime_error; mupdf's
// own errors never leave its frames, and the device's callbacks let no C++ exception into them.
PdfPageOutcome pdfRunPage(fz_context* ctx, fz_page* page, fz_matrix toDrawing, const PdfPageOptions& options,
                          PdfPageBuilder& builder);
