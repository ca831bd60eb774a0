// A raster image as the input drawing (PNG, JPEG, TIFF and the other images FreeImage reads):
// converted without a drawing database into a one-image viewer page (SVG, SVGZ) or a one-page
// PDF. The input becomes a PNG first unless it is one already.
#pragma once

#include <cstdint>
#include <string>

#include "OdString.h"

class CJobSettings;

// The PNG that a page embeds.
struct RasterPng {
  std::string path;        // the file embedded
  std::string pageName;    // the input's base name: the page and its layer are named after it
  bool temporary = false;  // made by this run under a name of its own; removed once embedded
};

// 1 the output was written, 0 failed or an output format this road does not serve.
int ConvertRasterInput(CJobSettings* job, const OdString& inputName);
// Makes png.path ready: the input itself when it is a PNG, else a new temporary PNG beside the
// path png.path holds on entry (the output). 1 ready, 0 the input was not found or could not
// be converted.
int PrepareRasterPng(CJobSettings* job, const std::string& inputPath, RasterPng& png);
// Loads the source and saves it as a PNG under pngPath. 1 converted, 0 failed.
int ConvertRasterFile(CJobSettings* job, const std::string& source, const std::string& pngPath);
// Writes the one-image viewer page svgPath; pageFileName is the page's file name in the page
// list. 1 written, 0 failed (nothing left under svgPath).
int WriteRasterSvgPage(CJobSettings* job, const RasterPng& png, const std::string& svgPath,
                       const std::string& pageFileName);
// Writes the one-page PDF pdfPath holding the PNG. 1 written, 0 failed (nothing left).
int WriteRasterPdfPage(CJobSettings* job, const RasterPng& png, const std::string& pdfPath);
// Compresses svgPath into svgzPath; 1 done (svgPath removed), 0 failed (svgPath kept, no
// svgzPath left).
int CompressRasterSvg(const std::string& svgPath, const std::string& svgzPath);

// A new empty file "qx_<kind>_XXXXXX<suffix>" in the directory of besidePath, under a name no
// other file had: its path, or "" when none could be made.
std::string MakeOwnRasterFile(const std::string& besidePath, const std::string& kind, const std::string& suffix);
// The size w x h with its longer side capped at `cap` and the shorter scaled with it (rounded
// up from 0.01 of a unit).
void CapRasterSize(uint64_t w, uint64_t h, uint64_t cap, uint64_t& cappedW, uint64_t& cappedH);
// The page's layer name of a PNG base name: " ", "-" and "%" become "_", "&" becomes "and".
std::string RasterLayerName(const std::string& baseName);
