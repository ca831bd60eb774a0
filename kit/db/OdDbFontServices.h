// Services the platform looks up by name, and the font services among them: the file of a font
// that a drawing names, for hosts whose own search did not find it.
#pragma once

#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class OdDbHostAppServices;

// Services by name ("OdDbFontServices"); a later registration of a name replaces the earlier.
class OdRxServiceRegistry {
public:
  void putAt(const OdString& name, const OdRxObjectPtr& service);
  OdRxObjectPtr getAt(const OdString& name) const;
  bool remove(const OdString& name);
};
OdRxServiceRegistry* odrxServiceRegistry();

inline const wchar_t* const kOdDbFontServicesName = L"OdDbFontServices";

class OdDbFontServices : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbFontServices)
  // The full path of the font's file (a shape-font file name or a TrueType family), or empty.
  virtual OdString getFontFilePath(const OdString& fontName, OdDbHostAppServices* services) = 0;
};
using OdDbFontServicesPtr = OdSmartPtr<OdDbFontServices>;
