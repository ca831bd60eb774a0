// The vectorizing device handed to the kit's graphics system: it owns the geometry sink, gives
// the kit's palette to the current translator and creates ExSimpleView views connected to it.
#pragma once

#include "GeometrySink.h"
#include "OdGsBaseVectorizeDevice.h"

class ExSimpleView;

class ExGsSimpleDevice : public OdGsBaseVectorizeDevice {
public:
  ExGsSimpleDevice();
  // Creates the device of a conversion (g_CurrentTranslator must be set).
  static OdGsDevicePtr CreateDevice(int deviceType);
  // The view factory of the kit.
  OdGsViewPtr createView(const OdGsClientViewInfo* info = nullptr, bool enableLayerVisibilityPerView = false) override {
    return CreateView(info, enableLayerVisibilityPerView);
  }
  OdGsViewPtr CreateView(const OdGsClientViewInfo* info, bool enableLayerVisibilityPerView);
  void update(OdGsDCRect* updatedRect = nullptr) override { OdGsBaseVectorizeDevice::update(updatedRect); }

  OdGiConveyorGeometryDumper* sink() const { return m_sink.get(); }
  int deviceType() const { return m_type; }

  // Draws the box's diagonal through the current view; GetProbedExtents gives where it landed.
  static void ProbeExtents(OdGsDevice* device, const OdGeExtents3d& box);
  static int GetProbedExtents(OdGsDevice* device, OdGeExtents3d& box);

private:
  OdGiConveyorGeometryDumperHolder m_sink;
  OdGiDumperPtr m_dumper;
  int m_type = 0;
};
