// The ready-made host services of the DGN importer: it asks them for every file a DGN drawing
// refers to (reference files, resource files with fonts, material files).
#pragma once

#include "ExHostAppServices.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdExDgnHostAppServices : public OdRxObject, public OdDbHostAppProgressMeter {
public:
  OD_RX_DECLARE(OdExDgnHostAppServices)
  // The name itself when it names a readable file, else empty. database: the importer's
  // drawing (may be null).
  virtual OdString findFile(const OdString& fileName, OdRxObject* database = nullptr,
                            OdDbHostAppServices::FindFileHint hint = OdDbHostAppServices::kDefault);
};
using OdExDgnHostAppServicesPtr = OdSmartPtr<OdExDgnHostAppServices>;
