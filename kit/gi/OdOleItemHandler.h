// The item of an OLE frame: its data bytes and the picture the embedded object holds.
#pragma once

#include <string>

#include "OdGiRasterImage.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"

class OdDbOle2Frame;

class OdOleItemHandler : public OdRxObject {
public:
  explicit OdOleItemHandler(std::string data) : m_data(std::move(data)) {}
  // The item's data bytes as the drawing keeps them.
  const std::string& dataBytes() const { return m_data; }
  // The picture of the item: a bitmap the embedded object holds, as it is, or its metafile
  // drawn; null when the object holds neither.
  virtual OdGiRasterImagePtr getRasterImage() const;

private:
  std::string m_data;
};
using OdOleItemHandlerPtr = OdSmartPtr<OdOleItemHandler>;

// The frame's item handler; null for a frame whose item has no data.
OdOleItemHandlerPtr odGiOleItemHandler(const OdDbOle2Frame& frame);

// A metafile (with or without its placeable header) drawn into a picture of at most maxSide
// pixels on its longer side; null when it cannot be drawn.
OdGiRasterImagePtr odGiDrawMetafile(const void* bytes, std::size_t size, unsigned maxSide = 2048);
