/*
 * Renders the device's views into a temporary cairo image surface and keeps the result as a raster
 * image. update creates the surface and context, points the shared canvas at them, lets the base
 * device draw, then detaches the canvas before the context goes. The finished surface lives on
 * inside SurfaceImage, which converts its rows on request. A module registered once under a fixed
 * name creates the devices.
 */
#include "OdGsBitmapDevice.h"

#include <cstdlib>
#include <mutex>

#include "OdRxObjectImpl.h"

OD_RX_DEFINE(OdGsBitmapDevice, OdGsCairoDevice, "")
OD_RX_DEFINE(OdGsBitmapModule, OdRxModule, "")

namespace {

// The pixels of a cairo RGB24 surface as 24-bit scan lines, bottom row first.
class SurfaceImage : public OdGiRasterImage {
public:
  // Takes its own reference, so the pixels outlive the caller's cairo_surface_destroy; the
  // destructor gives it back.
  explicit SurfaceImage(cairo_surface_t* s) : m_surface(cairo_surface_reference(s)) {}
  ~SurfaceImage() override { cairo_surface_destroy(m_surface); }
  std::uint32_t pixelWidth() const override { return std::uint32_t(cairo_image_surface_get_width(m_surface)); }
  std::uint32_t pixelHeight() const override { return std::uint32_t(cairo_image_surface_get_height(m_surface)); }
  OdGiPixelFormatInfo pixelFormat() const override { return OdGiPixelFormatInfo(); }
  // Rounds the row up to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16.
  std::uint32_t scanLineSize() const override { return (pixelWidth() * 3 + 3) & ~3u; }
  void scanLines(std::uint8_t* out, std::uint32_t firstLine, std::uint32_t numLines) const override {
    const std::uint32_t w = pixelWidth(), h = pixelHeight(), size = scanLineSize();
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(m_surface));
    // Lines past the top of the picture are not written, so the caller's buffer keeps its contents
    // there.
    for (std::uint32_t k = 0; k < numLines && firstLine + k < h; ++k) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(data + std::size_t(h - 1 - (firstLine + k)) * stride);
      std::uint8_t* o = out + std::size_t(k) * size;
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::uint32_t p = in[x];
        o[3 * x] = std::uint8_t(p);            // blue
        o[3 * x + 1] = std::uint8_t(p >> 8);   // green
        o[3 * x + 2] = std::uint8_t(p >> 16);  // red
      }
      for (std::uint32_t x = 3 * w; x < size; ++x) o[x] = 0;
    }
  }

private:
  cairo_surface_t* m_surface;
};

}  // namespace

OdGsBitmapDevice::OdGsBitmapDevice() {
  canvas().setAntiAlias(false);
  canvas().setMinLineWidth(1.0);
}

OdGsBitmapDevice::~OdGsBitmapDevice() { canvas().setCairo(nullptr); }

bool OdGsBitmapDevice::setBitsPerPixel(int bits) {
  if (bits != 24) return false;
  m_bitsPerPixel = bits;
  return true;
}

void OdGsBitmapDevice::update(OdGsDCRect* updatedRect) {
  // The old picture is dropped first, so each early return below leaves a null image rather than a
  // stale one.
  m_image = OdGiRasterImagePtr();
  const OdGsDCRect r = outputRect();
  // Both corners are inclusive and may come in either order: 0 to 99 gives 100 pixels, and so does
  // 99 to 0.
  const long w = std::labs(r.m_max.x - r.m_min.x) + 1, h = std::labs(r.m_max.y - r.m_min.y) + 1;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w), int(h));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return;
  }
  // Device point (x, y) is the centre of pixel column x - left, row y - top (rows downwards).
  OdGeMatrix3d toPixels;
  const bool flipX = r.m_min.x > r.m_max.x, yDown = r.m_min.y > r.m_max.y;
  toPixels.entry[0][0] = flipX ? -1.0 : 1.0;
  toPixels.entry[0][3] = (flipX ? double(r.m_min.x) : -double(r.m_min.x)) + 0.5;
  toPixels.entry[1][1] = yDown ? 1.0 : -1.0;
  // With y running from 0 (min) to 99 (max), y = 99 maps to 0.5, the top row, and y = 0 to 99.5.
  // With min 99 and max 0, y is only shifted, so y = 0 lands on 0.5.
  toPixels.entry[1][3] = (yDown ? -double(r.m_max.y) : double(r.m_max.y)) + 0.5;
  canvas().setOutputTransform(toPixels);
  canvas().setCairo(cr);
  OdGsCairoDevice::update(updatedRect);
  // The canvas does not own the context, so it must let go of it before the context is destroyed.
  canvas().setCairo(nullptr);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixel memory is read directly, as SurfaceImage does.
  cairo_surface_flush(surface);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) m_image = OdGiRasterImagePtr(new SurfaceImage(surface));
  cairo_surface_destroy(surface);
}

OdGsDevicePtr OdGsBitmapModule::createBitmapDevice() { return OdGsDevicePtr(new OdGsBitmapDevice()); }

void odRegisterBitmapModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    odrxDynamicLinker()->registerModule(OdString("WinBitmap.txv"), [] { return OdRxModulePtr(new OdGsBitmapModule()); });
  });
}
