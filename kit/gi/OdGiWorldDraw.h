// The contexts an entity draws in: world draw (view-independent) and viewport draw.
#pragma once

#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdLimits.h"

class OdDbDatabase;

// The drawing context: the database the drawables come from and its settings.
class OdGiContext {
public:
  virtual ~OdGiContext() = default;
  virtual OdDbDatabase* database() const = 0;
  // Whether entities of frozen or off layers are still drawn (plots of all layers).
  virtual bool isPlotGeneration() const { return false; }
  // A cap on lines a hatch pattern may produce; beyond it the hatch draws its boundary only.
  virtual std::uint64_t maxPatternLines() const { return odLimits().patternLines; }
  // The colour behind the drawing (red in the low byte, then green, then blue): what masking
  // entities such as wipeouts are filled with.
  virtual std::uint32_t paletteBackground() const { return 0xFFFFFFu; }
};

class OdGiCommonDraw {
public:
  virtual ~OdGiCommonDraw() = default;
  virtual OdGiGeometry& rawGeometry() const = 0;
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
  virtual OdGiRegenType regenType() const { return kOdGiStandardDisplay; }
  virtual bool regenAbort() const { return false; }
  virtual bool isDragging() const { return false; }
  virtual OdGiContext* context() const = 0;
  virtual double deviation(OdGiDeviationType type, const OdGePoint3d& point) const = 0;
  virtual unsigned numberOfIsolines() const { return 4; }
  // How deep the nesting of drawables is at this draw (0 for a top-level entity).
  virtual int nestingDepth() const { return 0; }
};

class OdGiWorldDraw : public OdGiCommonDraw {
public:
  OdGiGeometry& geometry() const { return rawGeometry(); }
};

// The viewport an entity is drawn in.
class OdGiViewport {
public:
  virtual ~OdGiViewport() = default;
  virtual OdGeMatrix3d getModelToEyeTransform() const = 0;
  virtual OdGeMatrix3d getEyeToModelTransform() const = 0;
  virtual OdGeMatrix3d getWorldToEyeTransform() const = 0;
  virtual OdGeMatrix3d getEyeToWorldTransform() const = 0;
  virtual OdGePoint3d getCameraLocation() const = 0;
  virtual OdGePoint3d getCameraTarget() const = 0;
  virtual OdGeVector3d viewDir() const = 0;
  virtual int viewportId() const = 0;
  virtual bool isPerspective() const { return false; }
};

class OdGiViewportDraw : public OdGiCommonDraw {
public:
  virtual OdGiViewport& viewport() const = 0;
  OdGiGeometry& geometry() const { return rawGeometry(); }
  virtual std::uint32_t sequenceNumber() const { return 0; }
};
