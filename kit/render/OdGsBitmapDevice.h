// The bitmap device ("WinBitmap.txv"): renders its views on a cairo image surface of the size of
// its output rectangle and hands the picture out as an OdGiRasterImage of 24 bits per pixel
// (blue, green, red; row 0 at the bottom). The whole bitmap is filled with the background colour
// first; edges are not anti-aliased, so one-bit outputs made from it get exact pixels.
#pragma once

#include "OdGiRasterImage.h"
#include "OdGsCairoDevice.h"
#include "OdRxModule.h"

class OdGsBitmapDevice : public OdGsCairoDevice {
public:
  OD_RX_DECLARE(OdGsBitmapDevice)
  OdGsBitmapDevice();
  ~OdGsBitmapDevice() override;

  // Only 24 is drawn; other values are refused (false).
  bool setBitsPerPixel(int bits);
  int bitsPerPixel() const { return m_bitsPerPixel; }
  // Whether strokes take their line weights (the drawing's LWDISPLAY), and pixels per mm.
  void setLineWeightDisplay(bool on) { canvas().setLineWeightDisplay(on); }
  void setPixelsPerMm(double pixels) { canvas().setUnitsPerMm(pixels); }

  // Renders every view on a new bitmap of the output rectangle's size.
  void update(OdGsDCRect* updatedRect = nullptr) override;
  // The picture of the last update; null before one, or when the bitmap could not be made.
  OdGiRasterImagePtr rasterImage() const { return m_image; }
  // The largest side the device allocates (cairo's limit).
  static constexpr long kMaxSide = 32767;

private:
  int m_bitsPerPixel = 24;
  OdGiRasterImagePtr m_image;
};
using OdGsBitmapDevicePtr = OdSmartPtr<OdGsBitmapDevice>;

// The module "WinBitmap.txv": the factory of bitmap devices.
class OdGsBitmapModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdGsBitmapModule)
  OdGsDevicePtr createBitmapDevice();
};
using OdGsBitmapModulePtr = OdSmartPtr<OdGsBitmapModule>;

// Makes "WinBitmap.txv" loadable through the module registry; idempotent.
void odRegisterBitmapModule();
