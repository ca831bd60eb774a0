// Small drawings built in memory and what poppler-utils and qpdf read back from a PDF.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "OdDbDatabase.h"
#include "OdGsDefs.h"

// A new drawing with the default records (layouts "Model" and "Layout1").
OdDbDatabasePtr newDrawing();
// A paper layout of its own block; with a line on it when drawn is set. Paper in millimetres.
OdDbObjectId addPaperLayout(OdDbDatabase* db, const std::string& name, bool drawn, double paperWidth = 0,
                            double paperHeight = 0);
// A line in a block (model space when null), in an index colour.
void addLine(OdDbDatabase* db, OdDbObjectId blockId, double x0, double y0, double x1, double y1, int colorIndex = 7);

struct PdfPage {
  double width = 0, height = 0;  // points
};
struct PdfInfo {
  bool read = false;
  int pages = 0;
  std::vector<PdfPage> sizes;
  std::string title, author, creator, version;
};
// pdfinfo of every page of a file.
PdfInfo pdfInfo(const std::string& path);
// Whether qpdf --check finds the file sound.
bool qpdfChecks(const std::string& path);
std::string pdfText(const std::string& path);

// A page rendered by pdftoppm at a resolution (pixels per inch), as RGB pixels.
struct PagePixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  int count(bool (*test)(unsigned char r, unsigned char g, unsigned char b)) const;
};
PagePixels renderPage(const std::string& path, int page, int dpi);

// Output of a shell command (stdout).
std::string shellOutput(const std::string& command);
