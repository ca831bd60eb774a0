// Raster helpers on FreeImage: load, save by extension, size, flip, brightness, conversion to
// PNG, and the search for the image file that a drawing refers to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "OdString.h"

struct FIBITMAP;

// The host services' file search (MyServices::findFile with no database and the default hint):
// the full path of a file name, or an empty text. Set by the host services at start-up; while
// it is empty only the case-insensitive search is tried.
using RasterFindFileHook = std::function<OdString(const OdString& fileName)>;
void setRasterFindFileHook(RasterFindFileHook hook);

// The external converter tried when FreeImage cannot read an input ("convert" of ImageMagick,
// looked up in PATH) and its time limit in seconds. Tests point it at a stand-in.
void setExternalConverter(const std::string& program, int timeLimitSeconds);

FIBITMAP* loadImage(const char* path, int flags);
bool saveImage(FIBITMAP* bitmap, const char* path, int flags, bool reduceColors);
bool getImageSize(const std::string& path, uint64_t& width, uint64_t& height);
// Flips the image top to bottom into the output's format. The input is never written: with an
// empty output the flipped copy goes beside the input as "<name>_flipped.<ext>" and output
// receives its path. 1 input not found, 2 input not loadable, 0 otherwise.
int convertImage(const std::string& input, std::string& output);
int convertImageWithBrightness(const std::string& input, const std::string& output, int brightness);
// 1 input not found, 2 no PNG was made, 0 the output exists.
int ConvertToPNG(const std::string& input, const std::string& output, int brightness);
bool findRasterFile(const std::string& imagePath, std::string& foundPath, bool repositoryMode,
                    const OdString& drawingPath);

// Prints FreeImage's messages on the console; installed before each load by the helpers above.
void installImageMessageHandler();
