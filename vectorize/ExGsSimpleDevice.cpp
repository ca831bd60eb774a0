/*
 * Builds the drawing device and its views around one geometry sink and clears the shared drawing
 * state for each. CreateDevice makes the dumper, the sink and the translator's palette entries;
 * CreateView then connects a view to that sink and makes it the current one. ProbeExtents draws
 * through that current view and GetProbedExtents reads the shared result, so a probe needs a view
 * first.
 */
#include "ExGsSimpleDevice.h"

#include "ExSimpleView.h"
#include "OdGsPalette.h"
#include "PenSetters.h"
#include "SharedRecords.h"
#include "TRANS_BASE2.h"
#include "ViewState.h"

namespace {

// What the device and every new view reset, so that each page starts clean.
void resetVectorizingState() {
  g_FillOn = 0;
  g_SavedLinetypeId = OdDbObjectId();
  g_DrawingText = 0;
  g_InnerLoopFill = 0;
  g_ProbeCapture = 0;
  g_BlockAttributes.Clear();
  g_LastViewportId = -1;
}

}  // namespace

// With no current translator the dark palette is taken.
ExGsSimpleDevice::ExGsSimpleDevice() {
  const bool white = g_CurrentTranslator && g_CurrentTranslator->GetWhiteBackground();
  setLogicalPalette(white ? odcmAcadLightPalette() : odcmAcadDarkPalette(), 256);
  onSize(OdGsDCRect(0, 100, 0, 100));
}

OdGsDevicePtr ExGsSimpleDevice::CreateDevice(int deviceType) {
  OdSmartPtr<ExGsSimpleDevice> device(new ExGsSimpleDevice());
  device->m_type = deviceType;
  // The sink is made on a raw pointer to the dumper, so the device keeps both.
  device->m_dumper = OdGiDumperPtr(new OdGiDumperImpl());
  device->m_sink = OdGiConveyorGeometryDumper::CreateDumper(device->m_dumper.get());
  device->setDestinationGeometry(device->m_sink.get());
  int count = 0;
  const ODCOLORREF* palette = device->getLogicalPalette(count);
  for (int i = 0; i < 256 && i < count; ++i)
    if (g_CurrentTranslator)
      g_CurrentTranslator->SetPaletteEntry(i, ODGETRED(palette[i]), ODGETGREEN(palette[i]), ODGETBLUE(palette[i]));
  resetVectorizingState();
  g_ViewLinetypeId = OdDbObjectId();
  return OdGsDevicePtr(device.get());
}

OdGsViewPtr ExGsSimpleDevice::CreateView(const OdGsClientViewInfo* info, bool layerFlag) {
  OdSmartPtr<ExSimpleView> view(new ExSimpleView());
  g_CurrentView = view.get();
  view->init(this, info, layerFlag);
  view->setDestinationGeometry(m_sink.get());
  view->setSink(m_sink.get());
  view->createBlocks = g_CurrentTranslator ? g_CurrentTranslator->GetCreateBlocks() : 0;
  view->hyperlink.empty();
  view->hyperlinkDescription.empty();
  g_LastViewportId = -1;
  OdDbDatabase* db = userGiContext() ? userGiContext()->database() : nullptr;
  // Without a database the id stays null, and drawRoad then leaves the entities' own line types in
  // place.
  g_ViewLinetypeId = db ? db->getLinetypeContinuousId() : OdDbObjectId();
  view->ResetPageState();
  g_ViewportExtents.clear();
  g_ViewNestingDepth = 0;
  resetVectorizingState();
  return OdGsViewPtr(view.get());
}

void ExGsSimpleDevice::ProbeExtents(OdGsDevice*, const OdGeExtents3d& box) {
  if (g_CurrentView) g_CurrentView->DrawProbe(box);
}

int ExGsSimpleDevice::GetProbedExtents(OdGsDevice*, OdGeExtents3d& box) {
  // Without a valid probe the caller's box stays untouched.
  if (!g_ProbeExtents.isValidExtents()) return 0;
  box = g_ProbeExtents;
  return 1;
}
