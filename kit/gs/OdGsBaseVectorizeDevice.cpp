#include "OdGsBaseVectorizeDevice.h"

#include <algorithm>

#include "OdRxObjectImpl.h"

OD_RX_DEFINE(OdGsBaseVectorizeDevice, OdGsDevice, "")

OdGsBaseVectorizeDevice::OdGsBaseVectorizeDevice() { setLogicalPalette(odcmAcadLightPalette(), 256); }

OdGsViewPtr OdGsBaseVectorizeDevice::createView(const OdGsClientViewInfo* info, bool layerVisibilityPerView) {
  OdSmartPtr<OdGsBaseVectorizeView> view(new OdGsBaseVectorizeView());
  view->init(this, info, layerVisibilityPerView);
  view->setDestinationGeometry(m_destination);
  return OdGsViewPtr(view.get());
}

void OdGsBaseVectorizeDevice::addView(OdGsView* view) {
  if (view) m_views.emplace_back(view);
}

void OdGsBaseVectorizeDevice::insertView(int index, OdGsView* view) {
  if (!view) return;
  index = std::clamp(index, 0, int(m_views.size()));
  m_views.insert(m_views.begin() + index, OdGsViewPtr(view));
}

bool OdGsBaseVectorizeDevice::eraseView(OdGsView* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(), [&](const OdGsViewPtr& v) { return v.get() == view; });
  if (it == m_views.end()) return false;
  m_views.erase(it);
  return true;
}

bool OdGsBaseVectorizeDevice::eraseView(int index) {
  if (index < 0 || index >= int(m_views.size())) return false;
  m_views.erase(m_views.begin() + index);
  return true;
}

OdGsView* OdGsBaseVectorizeDevice::viewAt(int index) {
  return index >= 0 && index < int(m_views.size()) ? m_views[size_t(index)].get() : nullptr;
}

void OdGsBaseVectorizeDevice::update(OdGsDCRect*) {
  std::vector<OdGsViewPtr> views = m_views;
  for (const OdGsViewPtr& v : views) v->update();
}

void OdGsBaseVectorizeDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
  if (!palette || numColors <= 0) return;
  numColors = std::min(numColors, 4096);
  m_palette.assign(palette, palette + numColors);
  // Fewer than 256 entries: the rest keep the standard colours.
  for (int i = numColors; i < 256; ++i) m_palette.push_back(odcmAcadLightPalette()[i]);
}

const ODCOLORREF* OdGsBaseVectorizeDevice::getLogicalPalette(int& numColors) const {
  numColors = int(m_palette.size());
  return m_palette.data();
}

ODCOLORREF OdGsBaseVectorizeDevice::getColor(int index) const {
  return index >= 0 && index < int(m_palette.size()) ? m_palette[size_t(index)] : ODRGB(255, 255, 255);
}

void OdGsBaseVectorizeDevice::setUserGiContext(OdGiContext* context) {
  m_context = context;
  for (const OdGsViewPtr& v : m_views) v->setUserGiContext(context);
}
