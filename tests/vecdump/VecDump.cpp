/*
 * Reads drawings from a file or from DXF text in memory and plays them into a RecordingSink
 * through a vectorizing device. Both readers register the codecs first, then read through a host
 * services object that lives until the process ends. Both drawing functions build a context and a
 * Device, which hands a view's deviation and draw context to the sink as the view is made. The
 * sink must therefore be the device's destination before any view is created.
 */
#include "VecDump.h"

#include <sstream>

#include "OdDxfCodec.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"
#include "OdStreamBuf.h"
#ifdef QX_HAVE_DWG
#include "OdDwgCodec.h"
#endif

namespace {

struct Device : OdGsBaseVectorizeDevice {
  OdGsViewPtr createView(const OdGsClientViewInfo* info = nullptr, bool perView = false) override {
    OdGsViewPtr v = OdGsBaseVectorizeDevice::createView(info, perView);
    if (auto* base = dynamic_cast<OdGsBaseVectorizeView*>(v.get())) {
      if (auto* sink = dynamic_cast<OdGiGeometrySimplifier*>(destinationGeometry())) {
        sink->setDeviation(&base->deviationObject());
        sink->setDrawContext(base->drawContext());
      }
    }
    return v;
  }
};

}  // namespace

void vecdumpRegisterCodecs() {
  odRegisterDxfCodec();
#ifdef QX_HAVE_DWG
  odRegisterDwgCodec();
#endif
}

OdDbDatabasePtr vecdumpRead(const OdString& path) {
  vecdumpRegisterCodecs();
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services.readFile(path);
}

std::string vecdumpDxfText(const std::string& compact) {
  std::string out;
  std::stringstream in(compact);
  std::string item;
  while (std::getline(in, item, '|')) {
    size_t sp = item.find(' ');
    // Only the first blank splits code from value, so "3 a b" becomes the lines "3" and "a b". An
    // item without a blank gets an empty value line, which keeps the two lines a group in step.
    out += item.substr(0, sp) + "\n" + (sp == std::string::npos ? "" : item.substr(sp + 1)) + "\n";
  }
  return out + "0\nEOF\n";
}

OdDbDatabasePtr vecdumpReadDxfText(const std::string& text, const OdString& fontDirectory) {
  vecdumpRegisterCodecs();
  static OdStaticRxObject<OdDbHostAppServices> services;
  // Set at every call, even when empty: the static object would otherwise keep the directory of
  // the call before.
  services.setSearchPaths(fontDirectory);
  OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createCopy(text, OdString("fixture.dxf"));
  return services.readFile(s.get());
}

void vecdumpWorld(OdDbDatabase* db, RecordingSink& sink, OdDbObjectId spaceId) {
  OdSmartPtr<OdGiContextForDbDatabase> ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db, false);
  OdSmartPtr<Device> device(new Device());
  device->setUserGiContext(ctx.get());
  device->setDestinationGeometry(&sink);
  // A 100 x 100 device centred on the origin showing a 100 x 100 field: the identity.
  device->onSize(OdGsDCRect(-50, 50, -50, 50));
  OdGsViewPtr view = device->createView();
  view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 100, 100);
  if (spaceId.isNull()) spaceId = db->getModelSpaceId();
  // A space that does not open leaves the view empty, and the update still runs.
  if (OdDbObjectPtr space = spaceId.openObject()) view->add(space.get());
  device->addView(view.get());
  device->update();
}

std::vector<OdGsDCRect> vecdumpLayout(OdDbDatabase* db, RecordingSink& sink, OdDbObjectId layoutId,
                                      const OdGsDCRect& rect) {
  OdSmartPtr<OdGiContextForDbDatabase> ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db, false);
  OdSmartPtr<Device> device(new Device());
  device->setDestinationGeometry(&sink);
  OdGsLayoutHelperPtr helper = layoutId.isNull() ? OdDbGsManager::setupActiveLayoutViews(device.get(), ctx.get())
                                                 : OdDbGsManager::setupLayoutViews(layoutId, device.get(), ctx.get());
  helper->onSize(rect);
  helper->update();
  std::vector<OdGsDCRect> rects;
  // Read after the update. Views of another class or with an id below 1 are skipped, so the result
  // can be shorter than numViews().
  for (int i = 0; i < device->numViews(); ++i)
    if (auto* v = dynamic_cast<OdGsBaseVectorizeView*>(device->viewAt(i)); v && v->viewportId() >= 1)
      rects.push_back(v->viewportDeviceRect());
  return rects;
}
