// The device every vectorizing device derives from: its views, its output rectangle, its
// 256-colour logical palette and background, and the drawing context its views draw with.
#pragma once

#include <vector>

#include "OdGsBaseVectorizeView.h"
#include "OdGsPalette.h"

class OdGsBaseVectorizeDevice : public OdGsDevice {
public:
  OD_RX_DECLARE(OdGsBaseVectorizeDevice)
  OdGsBaseVectorizeDevice();

  // The view factory; the base makes an OdGsBaseVectorizeView connected to
  // destinationGeometry(). Derived devices make their own view class.
  OdGsViewPtr createView(const OdGsClientViewInfo* viewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  void addView(OdGsView* view) override;
  void insertView(int index, OdGsView* view) override;
  bool eraseView(OdGsView* view) override;
  bool eraseView(int index) override;
  void eraseAllViews() override { m_views.clear(); }
  int numViews() const override { return int(m_views.size()); }
  OdGsView* viewAt(int index) override;
  void onSize(const OdGsDCRect& outputRect) override { m_rect = outputRect; }
  void getSize(OdGsDCRect& outputRect) const override { outputRect = m_rect; }
  const OdGsDCRect& outputRect() const { return m_rect; }
  // Updates every view in order.
  void update(OdGsDCRect* updatedRect = nullptr) override;
  bool setBackgroundColor(ODCOLORREF color) override { m_background = color; return true; }
  ODCOLORREF getBackgroundColor() override { return m_background; }
  void setLogicalPalette(const ODCOLORREF* palette, int numColors) override;
  const ODCOLORREF* getLogicalPalette(int& numColors) const override;
  ODCOLORREF getColor(int index) const;
  OdGiContext* userGiContext() const override { return m_context; }
  void setUserGiContext(OdGiContext* context) override;

  // Where the base createView connects its views.
  void setDestinationGeometry(OdGiConveyorGeometry* geometry) { m_destination = geometry; }
  OdGiConveyorGeometry* destinationGeometry() const { return m_destination; }

private:
  std::vector<OdGsViewPtr> m_views;
  OdGsDCRect m_rect{0, 100, 0, 100};
  std::vector<ODCOLORREF> m_palette;
  ODCOLORREF m_background = ODRGB(255, 255, 255);
  OdGiContext* m_context = nullptr;
  OdGiConveyorGeometry* m_destination = nullptr;
};
using OdGsBaseVectorizeDevicePtr = OdSmartPtr<OdGsBaseVectorizeDevice>;
