/*
 * Connects the vectorizing views to one cairo canvas that the device owns and all its views share.
 * The device's update hands palette, background and pens to the canvas, paints the background,
 * then runs the base update. Each view brackets its drawing: the begin step sets the draw context
 * and clip, and the end step flushes and undoes both.
 */
#include "OdGsCairoDevice.h"

#include "OdGiContextForDbDatabase.h"
#include "OdRxObjectImpl.h"

OD_RX_DEFINE(OdGsCairoView, OdGsBaseVectorizeView, "")
OD_RX_DEFINE(OdGsCairoDevice, OdGsBaseVectorizeDevice, "")

OdGsCairoDevice* OdGsCairoView::cairoDevice() const { return dynamic_cast<OdGsCairoDevice*>(device()); }

void OdGsCairoView::beginViewVectorization() {
  OdGsBaseVectorizeView::beginViewVectorization();
  OdGsCairoDevice* dev = cairoDevice();
  if (!dev) return;
  OdCairoCanvas& canvas = dev->canvas();
  // Draws what is still gathered before this view's context and clip take effect.
  canvas.flush();
  canvas.setDrawContext(drawContext());
  canvas.setDeviation(&deviationObject());
  // Remembered in a member so that the end step pops a clip only if one was pushed here.
  m_clipped = clipToViewport();
  if (!m_clipped) return;
  std::vector<OdGePoint2dArray> region;
  viewportClipRegion(region);
  if (region.empty()) {
    // The rectangle, widened by half a unit so that its border lines stay whole.
    const OdGsDCRect r = viewportDeviceRect();
    // The corners may come in either order, so the smaller and larger values are sorted out first.
    const double x0 = std::min(r.m_min.x, r.m_max.x) - 0.5, x1 = std::max(r.m_min.x, r.m_max.x) + 0.5;
    const double y0 = std::min(r.m_min.y, r.m_max.y) - 0.5, y1 = std::max(r.m_min.y, r.m_max.y) + 0.5;
    OdGePoint2dArray box;
    box.append(OdGePoint2d(x0, y0));
    box.append(OdGePoint2d(x1, y0));
    box.append(OdGePoint2d(x1, y1));
    box.append(OdGePoint2d(x0, y1));
    region.push_back(box);
  }
  canvas.pushClip(region);
}

void OdGsCairoView::endViewVectorization() {
  if (OdGsCairoDevice* dev = cairoDevice()) {
    OdCairoCanvas& canvas = dev->canvas();
    // Must come before popClip, or the last gathered area would be drawn outside this view's clip.
    canvas.flush();
    if (m_clipped) canvas.popClip();
    m_clipped = false;
    canvas.setDrawContext(nullptr);
    canvas.setDeviation(nullptr);
  }
  OdGsBaseVectorizeView::endViewVectorization();
}

OdGsCairoDevice::OdGsCairoDevice() { setDestinationGeometry(&m_canvas); }

OdGsViewPtr OdGsCairoDevice::createView(const OdGsClientViewInfo* info, bool layerVisibilityPerView) {
  OdSmartPtr<OdGsCairoView> view(new OdGsCairoView());
  view->init(this, info, layerVisibilityPerView);
  view->setDestinationGeometry(&m_canvas);
  return OdGsViewPtr(view.get());
}

void OdGsCairoDevice::update(OdGsDCRect* updatedRect) {
  int count = 0;
  const ODCOLORREF* palette = getLogicalPalette(count);
  m_canvas.setPalette(palette, count);
  m_canvas.setBackground(getBackgroundColor());
  // The drawing context's plot style table, unless the owner gave the canvas pens of its own.
  if (!m_canvas.penMapper() || m_canvas.penMapper() == m_contextPens) {
    auto* ctx = dynamic_cast<OdGiContextForDbDatabase*>(userGiContext());
    m_contextPens = ctx ? dynamic_cast<const OdCairoPenMapper*>(ctx->plotStyleTable()) : nullptr;
    m_canvas.setPenMapper(m_contextPens);
  }
  // Painted before the base update, because it would cover whatever the views had drawn.
  if (m_paintBackground) m_canvas.paint(getBackgroundColor());
  OdGsBaseVectorizeDevice::update(updatedRect);
  m_canvas.flush();
}
