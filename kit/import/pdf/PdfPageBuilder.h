// The drawing side of a PDF page's import: plain shapes in drawing coordinates become entities
// of the page's layout block. Knows nothing of PDF; the page device (PdfPageDevice.cpp) feeds it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGeVector2d.h"

struct PdfRgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// One subpath, flattened: its points and whether it was closed.
struct PdfSubpath {
  std::vector<OdGePoint2d> points;
  bool closed = false;
};

// A run of glyphs set as one line of text.
struct PdfTextRun {
  std::string utf8;
  OdGePoint2d position;  // the first glyph's origin on the baseline
  double height = 0.0;   // capital height, drawing units
  double rotation = 0.0; // radians
  double widthFactor = 1.0;
  double oblique = 0.0;  // radians
  std::string fontName;  // the font's own name without a subset tag ("DejaVuSans-Bold")
  std::string family;    // its family ("DejaVu Sans"), empty when unknown
  bool bold = false, italic = false;
};

struct PdfImagePlacement {
  std::string pngPath;
  int width = 0, height = 0;  // pixels
  OdGePoint2d origin;         // the image's lower-left corner
  OdGeVector2d u, v;          // one pixel along its width and up its height
};

class PdfPageBuilder {
public:
  // Entities go to `block`; layers and text styles are found or made in `db`.
  PdfPageBuilder(OdDbDatabase& db, OdDbObjectId block, bool applyLineweight);

  // dashesInMm: the dash pattern (on, off, on, ...), empty for a solid line.
  void stroke(const std::vector<PdfSubpath>& subpaths, PdfRgb colour, double alpha, double widthInMm,
              const std::vector<double>& dashesInMm = {});
  void fill(const std::vector<PdfSubpath>& subpaths, PdfRgb colour, double alpha);
  void text(const PdfTextRun& run, PdfRgb colour, double alpha);
  void image(const PdfImagePlacement& placement);

  // The layer that the page's optional content in force names ("" for none): strokes, text,
  // images and coloured fills go to it in place of the layers of their kinds.
  void setContentLayer(const std::string& name) { m_contentLayer = name; }

  // The points given so far; the device stops adding geometry past its budget.
  std::size_t pointCount() const { return m_points; }

private:
  OdDbObjectId layer(const char* name);
  OdDbObjectId textStyle(const PdfTextRun& run);
  OdDbObjectId linetype(const std::vector<double>& dashesInMm);
  void place(class OdDbEntity* entity, const char* layerName, PdfRgb colour, double alpha);

  OdDbDatabase& m_db;
  OdDbObjectId m_block;
  bool m_applyLineweight;
  std::map<std::string, OdDbObjectId> m_layers, m_styles, m_linetypes;
  std::size_t m_points = 0;
  std::string m_contentLayer;
};

// The standard line weight (hundredths of a millimetre) nearest to a width in millimetres.
int pdfNearestLineWeight(double widthInMm);
