// Raster images in the sink: pixels written as PNG files beside the output, images with a
// source file resolved (and converted into a new PNG of this run), and their image records.
#pragma once

#include <cstdint>
#include <string>

#include "OdGiRasterImage.h"
#include "OdString.h"

struct FIBITMAP;

// Writes the image as a PNG; 0 when nothing failed (also when the format has no writer).
int CreateRasterFile(const OdGiRasterImage* image, const OdString& fileName, uint64_t& width, uint64_t& height,
                     bool transparency, double angle);
int WriteMonochromePng(const OdGiRasterImage* image, const OdString& fileName, uint32_t width, uint32_t height,
                       bool transparency, double angle);
int WriteIndexedPng(const OdGiRasterImage* image, const OdString& fileName, uint32_t width, uint32_t height,
                    bool transparency, double angle);
int WriteTrueColorPng(const OdGiRasterImage* image, const OdString& fileName, uint32_t width, uint32_t height,
                      bool blueFirst, bool alpha, double angle, bool transparency);
int SaveBitmapPng(const OdString& fileName, FIBITMAP* bitmap);
// Finds the file an image names; true with the path of a PNG to record.
bool ResolveRasterFile(const OdString& sourceName, std::string& path, int flag);
void SnapAngle(double& angle);

// A name "<prefix>__<n>.png" that no file has yet, created empty for this run (the counter
// grows until one is free); empty when the directory cannot be written.
std::string ReserveGeneratedFile(const std::string& prefix, int32_t& counter, const std::string& extension = ".png");
// A file-name part made of drawing data, safe to place inside the output directory.
std::string SafeNamePart(const std::string& part);
