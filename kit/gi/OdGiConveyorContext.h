// What the stages of a conveyor may ask of the view that runs it.
#pragma once

#include "OdGiSubEntityTraits.h"

class OdGiContext;
class OdRxObject;

class OdGiConveyorContext {
public:
  virtual ~OdGiConveyorContext() = default;
  virtual OdGiContext* giContext() const = 0;
  // The traits with by-layer and by-block values resolved.
  virtual const OdGiSubEntityTraitsData& effectiveTraits() const = 0;
  // The drawable being drawn (innermost when nested), or null.
  virtual const OdRxObject* currentDrawable() const = 0;
};
