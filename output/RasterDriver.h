// The raster road: the bitmap device renders the current view, sized from the drawing's
// extents and the DPI, and post-processing writes the JPEG, PNG, GIF, TIFF, group-4 TIFF or
// CALS file with FreeImage.
#pragma once

#include <cstdint>

#include "OdGiRasterImage.h"
#include "OdGsDefs.h"
#include "OdString.h"

class CJobSettings;

// 0 written; -1 no bitmap device; an SDK error's code or -2002 when the layout helper could not
// be made; -2020 when no picture came back; -1 or -2000 when post-processing failed.
int ConvertToRaster(CJobSettings* job, int format, bool releaseDatabase, bool toMemory);
// 0 written, -1 a format code without a raster format, -2000 the save failed.
int PostProcessRaster(CJobSettings& job, const OdGiRasterImage& image, bool toMemory);

// The colour of the page the bitmap device renders on for a background setting: black for 0,
// white for 255 and -1 (the drawing's own), the program's grey for any other.
ODCOLORREF RasterPageColor(int background);

// The bitmap's sides from the extents (drawing units) and the DPI, from the start size (the
// page less its margins); each side at most maxSide, keeping the proportions. Flat extents
// keep the start size.
struct RasterSize {
  std::int64_t width = 0, height = 0;
};
RasterSize RasterSizeFor(double dx, double dy, int dpi, std::int64_t pageWidth, std::int64_t pageHeight,
                         std::int64_t startWidth, std::int64_t startHeight, bool cals, std::int64_t maxSide);

// The CALS type 1 file: the 2048-byte header of 16 records and the group-4 data of the TIFF
// in tiff (offset 8 up to its first directory). False when nothing could be written.
bool WriteCalsFile(const std::uint8_t* tiff, std::size_t tiffSize, const OdString& fileName, long pixelsPerLine,
                   long lines, int dpi);
