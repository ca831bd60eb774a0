// The layout helper: binds a drawing's active space to a device. Model space gives one view of
// the active viewport. A paper layout gives an overall view of the paper (viewport id 0) and
// one view per viewport entity (ids 1..n in the layout's viewport order), each drawing model
// space into its rectangle on the paper and clipped to it (or to its clip outline).
// The helper is itself a device: the device calls go to the device it wraps, after the
// viewport views have been placed for the current output rectangle.
#pragma once

#include <vector>

#include "OdGiContextForDbDatabase.h"
#include "OdGsView.h"

class OdDbDatabase;

class OdGsLayoutHelper : public OdGsDevice {
public:
  OD_RX_DECLARE(OdGsLayoutHelper)
  OdGsDevicePtr underlyingDevice() const { return m_device; }
  // The view that shows the space: model space's view, or the paper view.
  OdGsView* activeView() const { return m_activeView.get(); }
  OdGsView* overallView() const { return m_paper ? m_activeView.get() : nullptr; }
  bool isModelLayout() const { return !m_paper; }
  OdDbObjectId layoutId() const { return m_layoutId; }
  OdGiContextForDbDatabase* giContext() const { return m_context.get(); }

  OdGsViewPtr createView(const OdGsClientViewInfo* info = nullptr, bool layerVisibilityPerView = false) override {
    return m_device->createView(info, layerVisibilityPerView);
  }
  void addView(OdGsView* view) override { m_device->addView(view); }
  void insertView(int index, OdGsView* view) override { m_device->insertView(index, view); }
  bool eraseView(OdGsView* view) override { return m_device->eraseView(view); }
  bool eraseView(int index) override { return m_device->eraseView(index); }
  void eraseAllViews() override;
  int numViews() const override { return m_device->numViews(); }
  OdGsView* viewAt(int index) override { return m_device->viewAt(index); }
  void onSize(const OdGsDCRect& rect) override;
  void getSize(OdGsDCRect& rect) const override { m_device->getSize(rect); }
  void update(OdGsDCRect* updatedRect = nullptr) override;
  bool setBackgroundColor(ODCOLORREF c) override { return m_device->setBackgroundColor(c); }
  ODCOLORREF getBackgroundColor() override { return m_device->getBackgroundColor(); }
  void setLogicalPalette(const ODCOLORREF* p, int n) override { m_device->setLogicalPalette(p, n); }
  const ODCOLORREF* getLogicalPalette(int& n) const override { return m_device->getLogicalPalette(n); }
  OdGiContext* userGiContext() const override { return m_device->userGiContext(); }
  void setUserGiContext(OdGiContext* c) override { m_device->setUserGiContext(c); }

  // Builds the views of a layout (model space when layoutId names the model layout or is null
  // with TILEMODE 1). Throws OdError(eNoDatabase) without a database.
  static OdSmartPtr<OdGsLayoutHelper> setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* device,
                                                       OdGiContextForDbDatabase* context);

private:
  struct ViewportView {
    OdGsViewPtr view;
    OdDbObjectId viewportId;
    OdGePoint3d center;
    double width = 0, height = 0;
    OdGePoint2dArray clipOutline;  // paper coordinates; empty: the rectangle
  };
  void placeViewports();

  OdGsDevicePtr m_device;
  OdGiContextForDbDatabasePtr m_context;
  OdGsViewPtr m_activeView;
  std::vector<ViewportView> m_viewports;
  OdDbObjectId m_layoutId;
  bool m_paper = false;
};
using OdGsLayoutHelperPtr = OdSmartPtr<OdGsLayoutHelper>;

struct OdDbGsManager {
  // The helper for the drawing's current space (TILEMODE and the current layout).
  static OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context);
  static OdGsLayoutHelperPtr setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* device,
                                              OdGiContextForDbDatabase* context) {
    return OdGsLayoutHelper::setupLayoutViews(layoutId, device, context);
  }
};
