// Renders small drawings on the bitmap device and reads its pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OdGsBitmapDevice.h"
#include "OdGsPalette.h"
#include "VecDump.h"

struct Pixels {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, red, green, blue
  // The colour at column x, row y from the top, as ODRGB.
  ODCOLORREF at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    return ODRGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  int count(ODCOLORREF c) const {
    int n = 0;
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) n += at(x, y) == c;
    return n;
  }
};

// The image's pixels, turned upright (its row 0 is the bottom one).
inline Pixels pixelsOf(const OdGiRasterImage& img) {
  Pixels p;
  p.width = img.pixelWidth();
  p.height = img.pixelHeight();
  p.rgb.resize(std::size_t(p.width) * p.height * 3);
  std::vector<std::uint8_t> line(img.scanLineSize());
  for (std::uint32_t row = 0; row < p.height; ++row) {
    img.scanLines(line.data(), row, 1);
    std::uint8_t* out = p.rgb.data() + std::size_t(p.height - 1 - row) * p.width * 3;
    for (std::uint32_t x = 0; x < p.width; ++x) {
      out[3 * x] = line[3 * x + 2];
      out[3 * x + 1] = line[3 * x + 1];
      out[3 * x + 2] = line[3 * x];
    }
  }
  return p;
}

struct RenderSetup {
  ODCOLORREF background = ODRGB(255, 255, 255);
  bool darkPalette = false;
  bool lineWeights = false;
  double pixelsPerMm = 10;
  const OdCairoPenMapper* pens = nullptr;
};

// Model space on a 101 x 101 bitmap showing world 0..100 in x and y: world (X, Y) is the pixel
// in column X, row 100 - Y.
inline Pixels renderModel(OdDbDatabase* db, const RenderSetup& s = RenderSetup()) {
  OdGiContextForDbDatabasePtr ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db, false);
  ctx->setPaletteBackground(s.background);
  OdGsBitmapDevicePtr device(new OdGsBitmapDevice());
  device->setUserGiContext(ctx.get());
  device->setLogicalPalette(s.darkPalette ? odcmAcadDarkPalette() : odcmAcadLightPalette(), 256);
  device->setBackgroundColor(s.background);
  device->setLineWeightDisplay(s.lineWeights);
  device->setPixelsPerMm(s.pixelsPerMm);
  device->canvas().setPenMapper(s.pens);
  device->onSize(OdGsDCRect(0, 100, 100, 0));
  OdGsViewPtr view = device->createView();
  view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  if (OdDbObjectPtr space = db->getModelSpaceId().openObject()) view->add(space.get());
  device->addView(view.get());
  device->update();
  OdGiRasterImagePtr img = device->rasterImage();
  return img ? pixelsOf(*img) : Pixels();
}

inline OdDbDatabasePtr fixture(const std::string& entities, const std::string& extra = std::string()) {
  return vecdumpReadDxfText(vecdumpDxfText(extra + "0 SECTION|2 ENTITIES|" + entities + "0 ENDSEC|"));
}
