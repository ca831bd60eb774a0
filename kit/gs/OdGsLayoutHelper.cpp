/*
 * Turns a layout or model space into views on a device, giving them their camera, drawables and,
 * for paper viewports, frozen layers. Setup records the place and clip outline of each paper
 * viewport in paper coordinates; placement then maps these through the paper view's
 * world-to-device matrix. Placement therefore depends on both the paper view's camera and the
 * device size, so it runs at the end of setup, after a resize and before an update.
 */
#include "OdGsLayoutHelper.h"

#include <cmath>

#include "OdDbModel.h"
#include "OdGsBaseVectorizeView.h"

OD_RX_DEFINE_ABSTRACT(OdGsLayoutHelper, OdGsDevice, "")

namespace {

// A view looking along direction at target, with the view centre offset in the view plane
// and the view twisted about its direction.
void setViewFrom(OdGsView* view, const OdGePoint3d& target, OdGeVector3d direction, const OdGePoint2d& center,
                 double twist, double fieldWidth, double fieldHeight) {
  // A zero or non-finite direction cannot be normalised, so it becomes a plan view down the Z
  // axis.
  if (direction.isZeroLength() || !std::isfinite(direction.length())) direction = OdGeVector3d::kZAxis;
  direction.normalize();
  // Eye axes before the twist: world Y projected, or the arbitrary axis for a vertical look.
  OdGeVector3d up = OdGeVector3d::kYAxis - direction * OdGeVector3d::kYAxis.dotProduct(direction);
  if (up.isZeroLength(OdGeTol(1e-9))) up = direction.crossProduct(odGeArbitraryXAxis(direction));
  up.normalize();
  // The direction points from the target towards the viewer, so the negative angle turns up
  // clockwise on screen and the picture counterclockwise: looking down Z, a quarter-turn twist
  // moves up from Y to X.
  if (std::isfinite(twist) && twist != 0.0) up.rotateBy(-twist, direction);
  OdGeVector3d right = up.crossProduct(direction).normal();
  // The centre offset is measured along the twisted axes, so the twist has to be applied before
  // this step.
  OdGePoint3d t = target;
  if (std::isfinite(center.x) && std::isfinite(center.y)) t = target + right * center.x + up * center.y;
  view->setView(t + direction, t, up, fieldWidth, fieldHeight);
}

// Zero and negative values take the fallback too, not only NaN and infinity.
double finiteOr(double v, double d) { return std::isfinite(v) && v > 0 ? v : d; }

}  // namespace

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context) {
  OdDbDatabase* db = context ? context->getDatabase() : nullptr;
  if (!db) throw OdError(eNoDatabase);
  OdDbObjectId layout;
  if (!db->getTILEMODE()) layout = db->currentLayoutId();
  return OdGsLayoutHelper::setupLayoutViews(layout, device, context);
}

OdSmartPtr<OdGsLayoutHelper> OdGsLayoutHelper::setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* device,
                                                                OdGiContextForDbDatabase* context) {
  OdDbDatabase* db = context ? context->getDatabase() : nullptr;
  if (!db || !device) throw OdError(eNoDatabase);
  struct Helper : OdGsLayoutHelper {};
  OdSmartPtr<OdGsLayoutHelper> helper(new Helper());
  helper->m_device = device;
  helper->m_context = context;
  device->setUserGiContext(context);

  OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(layoutId);
  // Stays false when the id opens no layout, which is how a null id reaches the model-space
  // branch.
  helper->m_paper = layout && !layout->getModelType();
  helper->m_layoutId = layoutId;

  if (!helper->m_paper) {
    OdGsClientViewInfo info;
    info.viewportId = 0;
    OdSmartPtr<OdDbViewportTable> vpt = odDbOpen<OdDbViewportTable>(db->getViewportTableId());
    OdSmartPtr<OdDbViewportTableRecord> vp = vpt ? odDbOpen<OdDbViewportTableRecord>(vpt->getActiveViewportId())
                                                 : OdSmartPtr<OdDbViewportTableRecord>();
    info.viewportObjectId = vp ? vp->objectId() : OdDbObjectId();
    OdGsViewPtr view = device->createView(&info);
    view->setUserGiContext(context);
    if (vp) {
      double h = finiteOr(vp->height(), 1.0);
      double w = h * finiteOr(vp->m_aspectRatio, 1.0);
      setViewFrom(view.get(), vp->target(), vp->viewDirection(), vp->centerPoint(), vp->viewTwist(), w, h);
    }
    if (OdDbObjectPtr ms = db->getModelSpaceId().openObject()) view->add(ms.get());
    device->addView(view.get());
    helper->m_activeView = view;
    return helper;
  }

  // Paper: the overall view shows the paper; it takes the overall viewport's window when the
  // layout has one, else the layout's limits.
  OdDbObjectIdArray vports = layout->getViewportArray();
  OdGsClientViewInfo info;
  info.viewportId = 0;
  OdGsViewPtr paper = device->createView(&info);
  paper->setUserGiContext(context);
  const OdDbObjectId overallId = layout->overallVportId();
  OdSmartPtr<OdDbViewport> overall = odDbOpen<OdDbViewport>(overallId);
  OdGePoint2d lo, hi;
  layout->getLimits(lo, hi);
  OdGePoint3d center((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
  double w = hi.x - lo.x, h = hi.y - lo.y;
  if (overall && overall->width() > 0 && overall->height() > 0) {
    center = overall->centerPoint();
    w = overall->width();
    h = overall->height();
  }
  paper->setView(OdGePoint3d(center.x, center.y, 1), OdGePoint3d(center.x, center.y, 0), OdGeVector3d::kYAxis,
                 finiteOr(w, 1.0), finiteOr(h, 1.0));
  // The paper shows the borders of its viewports.
  paper->setViewportBorderVisibility(true);
  if (OdDbObjectPtr ps = layout->getBlockTableRecordId().openObject()) paper->add(ps.get());
  device->addView(paper.get());
  helper->m_activeView = paper;

  int nextId = 1;
  for (unsigned i = 0; i < vports.size(); ++i) {
    if (vports[i] == overallId) continue;
    OdSmartPtr<OdDbViewport> vp = odDbOpen<OdDbViewport>(vports[i]);
    // The negated comparisons also skip NaN sizes, and the division by the height below relies on
    // a positive value.
    if (!vp || !vp->isOn() || !(vp->width() > 0) || !(vp->height() > 0)) continue;
    OdGsClientViewInfo vi;
    // Advances only for viewports that get a view, so skipped ones leave no gap in the ids.
    vi.viewportId = nextId++;
    vi.viewportObjectId = vp->objectId();
    OdGsViewPtr view = device->createView(&vi);
    view->setUserGiContext(context);
    double vh = finiteOr(vp->viewHeight(), vp->height());
    // The width follows the viewport's own proportions, so model space is not stretched: a view
    // height of 100 in a 200 by 150 viewport gives a width of about 133.3.
    double vw = vh * vp->width() / vp->height();
    setViewFrom(view.get(), vp->viewTarget(), vp->viewDirection(), vp->viewCenter(), vp->twistAngle(), vw, vh);
    for (OdDbObjectId layer : vp->m_frozenLayerIds) view->freezeLayer(layer);
    if (auto* base = dynamic_cast<OdGsBaseVectorizeView*>(view.get())) base->setClipToViewport(true);
    ViewportView entry;
    entry.view = view;
    entry.viewportId = vp->objectId();
    // These are copies, so a later change to the viewport entity does not move its view until the
    // helper is set up again.
    entry.center = vp->centerPoint();
    entry.width = vp->width();
    entry.height = vp->height();
    if (vp->isNonRectClipOn()) {
      if (OdSmartPtr<OdDbPolyline> clip = odDbOpen<OdDbPolyline>(vp->nonRectClipEntityId())) {
        OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(clip->m_normal);
        for (const OdGePoint2d& p : clip->m_points) {
          // The vertices are in the polyline's own plane; they are taken to world coordinates and
          // z is dropped to get paper coordinates.
          OdGePoint3d q = ocs * OdGePoint3d(p.x, p.y, clip->m_elevation);
          entry.clipOutline.append(OdGePoint2d(q.x, q.y));
        }
      }
    }
    if (OdDbObjectPtr ms = db->getModelSpaceId().openObject()) view->add(ms.get());
    device->addView(view.get());
    helper->m_viewports.push_back(entry);
  }
  helper->placeViewports();
  return helper;
}

void OdGsLayoutHelper::placeViewports() {
  // Nothing is placed for model space, nor after eraseAllViews() has cleared the active view.
  if (!m_paper || !m_activeView) return;
  OdGsDCRect dev;
  m_device->getSize(dev);
  double dw = double(dev.m_max.x - dev.m_min.x), dh = double(dev.m_max.y - dev.m_min.y);
  if (dw == 0 || dh == 0) return;
  OdGeMatrix3d paperToDevice = m_activeView->worldToDeviceMatrix();
  auto normalised = [&](const OdGePoint3d& p) {
    OdGePoint3d d = paperToDevice * p;
    // dh keeps its sign, so fractions run upwards even when device y runs down: with m_min (0,
    // 600) and m_max (800, 0), the device point (200, 450) gives (0.25, 0.25).
    return OdGePoint2d((d.x - dev.m_min.x) / dw, (d.y - dev.m_min.y) / dh);
  };
  for (ViewportView& v : m_viewports) {
    OdGePoint3d a(v.center.x - v.width / 2, v.center.y - v.height / 2, 0);
    OdGePoint3d b(v.center.x + v.width / 2, v.center.y + v.height / 2, 0);
    v.view->setViewport(normalised(a), normalised(b));
    // An empty region is passed on as well, replacing any earlier one. Contours are in device
    // units, unlike the fractions given to setViewport().
    std::vector<OdGePoint2dArray> region;
    if (!v.clipOutline.isEmpty()) {
      OdGePoint2dArray c;
      for (const OdGePoint2d& p : v.clipOutline) {
        OdGePoint3d d = paperToDevice * OdGePoint3d(p.x, p.y, 0);
        c.append(OdGePoint2d(d.x, d.y));
      }
      region.push_back(c);
    }
    v.view->setViewportClipRegion(region);
  }
}

void OdGsLayoutHelper::eraseAllViews() {
  m_device->eraseAllViews();
  // The records hold smart pointers to the views, so they are dropped along with the device's
  // list.
  m_viewports.clear();
  m_activeView = nullptr;
}

void OdGsLayoutHelper::onSize(const OdGsDCRect& rect) {
  // The device must take the new size first, because placement reads it back through getSize().
  m_device->onSize(rect);
  placeViewports();
}

void OdGsLayoutHelper::update(OdGsDCRect* rect) {
  // Placed again on each update, since the paper view may have been zoomed or moved since the last
  // one.
  placeViewports();
  m_device->update(rect);
}
