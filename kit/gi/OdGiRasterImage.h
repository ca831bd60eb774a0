// A raster image handed to the conveyor: pixels, their format and an optional palette.
#pragma once

#include <cstdint>

#include "OdRxObject.h"
#include "OdString.h"

struct OdGiPixelFormatInfo {
  std::uint8_t redOffset = 16, numRedBits = 8;
  std::uint8_t greenOffset = 8, numGreenBits = 8;
  std::uint8_t blueOffset = 0, numBlueBits = 8;
  std::uint8_t alphaOffset = 24, numAlphaBits = 0;
  std::uint8_t bitsPerPixel = 24;
  bool isBGR() const { return bitsPerPixel == 24 && redOffset == 16 && blueOffset == 0; }
  bool isBGRA() const { return bitsPerPixel == 32 && redOffset == 16 && blueOffset == 0 && numAlphaBits == 8; }
  bool isRGB() const { return bitsPerPixel == 24 && redOffset == 0 && blueOffset == 16; }
  bool isRGBA() const { return bitsPerPixel == 32 && redOffset == 0 && blueOffset == 16 && numAlphaBits == 8; }
};

class OdGiRasterImage : public OdRxObject {
public:
  enum Units { kNone = 0, kMillimeter, kCentimeter, kMeter, kKilometer, kInch, kFoot, kYard, kMile };
  virtual std::uint32_t pixelWidth() const = 0;
  virtual std::uint32_t pixelHeight() const = 0;
  virtual OdGiPixelFormatInfo pixelFormat() const = 0;
  // Bytes of one row, padded as the image holds it.
  virtual std::uint32_t scanLineSize() const = 0;
  virtual std::uint32_t scanLinesAlignment() const { return 4; }
  // Copies numLines rows from firstLine (row 0 at the bottom) into out.
  virtual void scanLines(std::uint8_t* out, std::uint32_t firstLine, std::uint32_t numLines = 1) const = 0;
  virtual const std::uint8_t* scanLines() const { return nullptr; }
  virtual std::uint32_t numColors() const { return 0; }
  // Palette entry i as 0x00RRGGBB.
  virtual std::uint32_t color(std::uint32_t index) const { return 0; }
  virtual std::uint32_t paletteDataSize() const { return numColors() * 4; }
  virtual void paletteData(std::uint8_t* out) const {}
  // The palette index shown transparent, or -1.
  virtual int transparentColor() const { return -1; }
  virtual OdString sourceFileName() const { return OdString(); }
  virtual Units defaultResolution(double& x, double& y) const { x = y = 0; return kNone; }
};
using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;

class OdGiMetafile;
