// A vectorizing device whose views draw into a cairo context through one OdCairoCanvas. The
// device does not own a surface: its owner (the bitmap device, a PDF exporter) gives it the
// context, sets the canvas up (transform, units per millimetre, anti-aliasing, colour policy)
// and calls update(). Every view draws through the conveyor of OdGsBaseVectorizeView (model
// transforms, line types, viewport clipping) and ends in the canvas; a view clipped to its
// viewport also clips the canvas, so text and images stay inside it too.
#pragma once

#include "OdCairoCanvas.h"
#include "OdGsBaseVectorizeDevice.h"

class OdGsCairoDevice;

class OdGsCairoView : public OdGsBaseVectorizeView {
public:
  OD_RX_DECLARE(OdGsCairoView)
  void beginViewVectorization() override;
  void endViewVectorization() override;

private:
  OdGsCairoDevice* cairoDevice() const;
  bool m_clipped = false;
};

class OdGsCairoDevice : public OdGsBaseVectorizeDevice {
public:
  OD_RX_DECLARE(OdGsCairoDevice)
  OdGsCairoDevice();

  OdCairoCanvas& canvas() { return m_canvas; }
  const OdCairoCanvas& canvas() const { return m_canvas; }
  // The context drawn into (not owned); the same as canvas().setCairo().
  void setCairo(cairo_t* cr) { m_canvas.setCairo(cr); }
  // Whether update() first paints the whole surface with the background colour (on by default).
  void setPaintBackground(bool on) { m_paintBackground = on; }

  OdGsViewPtr createView(const OdGsClientViewInfo* viewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  // Palette, background and the drawing context's plot style table (when the canvas has no pen
  // mapper of the owner's) go to the canvas, then every view draws, then the canvas flushes.
  void update(OdGsDCRect* updatedRect = nullptr) override;

private:
  OdCairoCanvas m_canvas;
  bool m_paintBackground = true;
  const OdCairoPenMapper* m_contextPens = nullptr;
};
using OdGsCairoDevicePtr = OdSmartPtr<OdGsCairoDevice>;
