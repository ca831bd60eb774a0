// Drawables: anything a view can draw. Database objects are drawn through world-draw functions
// registered per class (the model itself knows nothing of drawing); other drawables derive from
// OdGiSelfDrawable and draw themselves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OdGiWorldDraw.h"
#include "OdRxObject.h"

// Reports a drawable that cannot be drawn (handle, kind and why); the page goes on. The
// default handler writes one line to standard error.
void odGiTrace(const std::string& message);
void odGiSetTraceHandler(std::function<void(const std::string&)> handler);

// While one lives, the traces of its thread are kept in lines instead of reaching the handler:
// work split over threads hands them on afterwards, in order, so that the log reads as if one
// thread had done it all.
class OdGiTraceBuffer {
public:
  explicit OdGiTraceBuffer(std::vector<std::string>& lines);
  ~OdGiTraceBuffer();
  OdGiTraceBuffer(const OdGiTraceBuffer&) = delete;
  OdGiTraceBuffer& operator=(const OdGiTraceBuffer&) = delete;

private:
  std::vector<std::string>* m_outer;
};

// The attribute flags a drawable's setAttributes gives back.
enum OdGiDrawableFlags : unsigned {
  kDrawableNone = 0,
  kDrawableIsInvisible = 0x20,
  kDrawableViewIndependentViewportDraw = 0x40,
  kDrawableIsCompoundObject = 0x80,  // drawn by drawing nested drawables
};

class OdGiSelfDrawable : public OdRxObject {
public:
  // True when the drawable is complete without viewportDraw.
  virtual bool subWorldDraw(OdGiWorldDraw* wd) const = 0;
  virtual void subViewportDraw(OdGiViewportDraw* vd) const {}
  virtual unsigned subSetAttributes(OdGiSubEntityTraits* traits) const { return kDrawableNone; }
};

struct OdGiDrawFunctions {
  bool (*worldDraw)(const OdRxObject* drawable, OdGiWorldDraw* wd) = nullptr;
  void (*viewportDraw)(const OdRxObject* drawable, OdGiViewportDraw* vd) = nullptr;
  unsigned (*setAttributes)(const OdRxObject* drawable, OdGiSubEntityTraits* traits) = nullptr;
};

// Registers the drawing of a class (and of its subclasses that have none of their own).
void odGiRegisterDraw(const OdRxClass* cls, const OdGiDrawFunctions& fns);
// The functions for a drawable's class or its nearest registered parent; null when none.
const OdGiDrawFunctions* odGiDrawFunctions(const OdRxObject* drawable);

bool odGiWorldDraw(const OdRxObject* drawable, OdGiWorldDraw* wd);
void odGiViewportDraw(const OdRxObject* drawable, OdGiViewportDraw* vd);
unsigned odGiSetAttributes(const OdRxObject* drawable, OdGiSubEntityTraits* traits);
