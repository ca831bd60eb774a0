// The device of PDF pages: a cairo device whose TrueType text becomes real PDF text (glyphs of
// an embedded font with their Unicode values, so that a reader finds and copies it) instead of
// filled outlines. Everything else is drawn by the cairo canvas as on any surface.
#pragma once

#include "OdGiConveyorGeometry.h"
#include "OdGsCairoDevice.h"

// Sits between the views and the canvas: TrueType text is shown as glyphs, every other call goes
// on to the canvas unchanged.
class OdPdfTextNode : public OdGiConveyorPassThrough {
public:
  explicit OdPdfTextNode(OdCairoCanvas& canvas);
  ~OdPdfTextNode() override;
  OdPdfTextNode(const OdPdfTextNode&) = delete;
  OdPdfTextNode& operator=(const OdPdfTextNode&) = delete;
  // Off: TrueType text is drawn as outlines as well.
  void setSearchableTrueType(bool on) { m_searchable = on; }

  void textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                const OdGeVector3d* extrusion = nullptr) override;

private:
  // Shows the text as glyphs; false when this text cannot be shown so (the canvas strokes it).
  bool showGlyphs(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                  const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle);
  struct Faces;
  OdCairoCanvas& m_canvas;
  Faces* m_faces;
  bool m_searchable = true;
};

class OdGsPdfDevice : public OdGsCairoDevice {
public:
  OD_RX_DECLARE(OdGsPdfDevice)
  OdGsPdfDevice();
  OdPdfTextNode& textNode() { return m_text; }
  OdGsViewPtr createView(const OdGsClientViewInfo* viewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  OdPdfTextNode m_text;
};
using OdGsPdfDevicePtr = OdSmartPtr<OdGsPdfDevice>;
