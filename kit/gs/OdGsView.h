// Views and devices of the graphics system (interfaces).
#pragma once

#include <vector>

#include "OdGeMatrix3d.h"
#include "OdGeTypes.h"
#include "OdGiDrawable.h"
#include "OdGsDefs.h"
#include "OdRxObject.h"

// A device owns an ordered set of views, and a view combines a camera, a viewport on the device
// and the drawables added to it. Callers work through these abstract classes; implementations
// supply the storage and the drawing. Extents measurement shows the usual path: set the device's
// context and size, create a view, give it a context and a drawable, attach it, then update the
// device.
class OdGsDevice;
class OdGiContext;

class OdGsView : public OdRxObject {
public:
  OD_RX_DECLARE(OdGsView)
  enum Projection { kParallel = 0, kPerspective = 1 };
  enum RenderMode { k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3 };

  virtual OdGsDevice* device() const = 0;
  // Measuring a view's extents takes the database from this context, and its TILEMODE picks model
  // or paper space; with a null context there are no extents.
  virtual OdGiContext* userGiContext() const = 0;
  virtual void setUserGiContext(OdGiContext* context) = 0;

  // The view's part of the device, in normalised device coordinates (0..1).
  virtual void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) = 0;
  virtual void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const = 0;
  // Non-rectangular clipping, contours in device coordinates; none: the rectangle only.
  virtual void setViewportClipRegion(const std::vector<OdGePoint2dArray>& contours) = 0;
  virtual void viewportClipRegion(std::vector<OdGePoint2dArray>& contours) const = 0;
  virtual void setViewportBorderVisibility(bool visible) = 0;

  // The abstract view helper passes target plus a unit direction as position: target (5,5,0) with
  // direction (0,0,2) gives position (5,5,1). There the field size sets the zoom, not the eye
  // distance.
  virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection = kParallel) = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGePoint3d target() const = 0;
  virtual OdGeVector3d upVector() const = 0;
  virtual double fieldWidth() const = 0;
  // Zooming to a box keeps the ratio of the two field sizes if both are positive: in a 200 by 100
  // field, a 100 by 100 box becomes 200 by 100.
  virtual double fieldHeight() const = 0;
  virtual bool isPerspective() const = 0;
  virtual void setMode(RenderMode mode) = 0;
  virtual RenderMode mode() const = 0;
  virtual void zoom(double factor) = 0;
  virtual void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) = 0;

  virtual void setEnableFrontClip(bool enable) = 0;
  virtual bool isFrontClipped() const = 0;
  virtual void setFrontClip(double distance) = 0;
  virtual double frontClip() const = 0;
  virtual void setEnableBackClip(bool enable) = 0;
  virtual bool isBackClipped() const = 0;
  virtual void setBackClip(double distance) = 0;
  virtual double backClip() const = 0;

  // The extents view returns a world-to-eye matrix here, so its collected points are eye
  // coordinates.
  virtual OdGeMatrix3d worldToDeviceMatrix() const = 0;
  virtual OdGeMatrix3d viewingMatrix() const = 0;     // world to eye
  virtual OdGeMatrix3d projectionMatrix() const = 0;  // eye to normalised (-1..1)
  virtual OdGeMatrix3d screenMatrix() const = 0;      // normalised to device

  virtual bool add(OdGiDrawable* drawable, OdRxObject* model = nullptr) = 0;
  virtual bool erase(OdGiDrawable* drawable) = 0;
  virtual void eraseAll() = 0;
  virtual void update() = 0;
  virtual void invalidate() {}
  virtual void freezeLayer(OdDbObjectId layerId) = 0;
  virtual void thawLayer(OdDbObjectId layerId) = 0;
  virtual void clearFrozenLayers() = 0;
};
using OdGsViewPtr = OdSmartPtr<OdGsView>;

class OdGsDevice : public OdRxObject {
public:
  OD_RX_DECLARE(OdGsDevice)
  virtual OdGsViewPtr createView(const OdGsClientViewInfo* viewInfo = nullptr,
                                 bool enableLayerVisibilityPerView = false) = 0;
  // Creating a view need not attach it: the extents device's createView() only initialises one, so
  // this call must follow before update().
  virtual void addView(OdGsView* view) = 0;
  virtual void insertView(int index, OdGsView* view) = 0;
  virtual bool eraseView(OdGsView* view) = 0;
  virtual bool eraseView(int index) = 0;
  virtual void eraseAllViews() = 0;
  virtual int numViews() const = 0;
  virtual OdGsView* viewAt(int index) = 0;
  virtual void onSize(const OdGsDCRect& outputRect) = 0;
  virtual void getSize(OdGsDCRect& outputRect) const = 0;
  virtual void update(OdGsDCRect* updatedRect = nullptr) = 0;
  virtual void invalidate() {}
  virtual bool setBackgroundColor(ODCOLORREF color) = 0;
  virtual ODCOLORREF getBackgroundColor() = 0;
  virtual void setLogicalPalette(const ODCOLORREF* palette, int numColors) = 0;
  virtual const ODCOLORREF* getLogicalPalette(int& numColors) const = 0;
  virtual OdGiContext* userGiContext() const = 0;
  virtual void setUserGiContext(OdGiContext* context) = 0;
};
using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;
