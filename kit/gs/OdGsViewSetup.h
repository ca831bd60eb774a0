// Cameras of the drawing's views and the extents they show: the abstract view protocol over a
// paper-space viewport entity, a viewport table record (model space's active viewport) and a
// graphics view, and the geometric extents of blocks and entities as the kit draws them.
//
// Eye coordinates: origin at the view's target, X to the right, Y along the up vector, Z along
// the view direction (from the target towards the viewer). Views are parallel projections.
#pragma once

#include <functional>

#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"

class OdDbDatabase;
class OdDbEntity;

// The box of what a block's entities draw, in world coordinates (or in the eye coordinates of
// worldToEye). Entities on layers that are off or frozen, xlines and rays do not count. False
// when nothing was drawn.
bool odGsBlockExtents(OdDbObjectId blockId, OdGeExtents3d& extents,
                      const OdGeMatrix3d& worldToEye = OdGeMatrix3d::kIdentity);
// The same for one entity (of a database).
bool odGsEntityExtents(const OdDbEntity* entity, OdGeExtents3d& extents,
                       const OdGeMatrix3d& worldToEye = OdGeMatrix3d::kIdentity);

// Each top-level entity of a block measured on its own (chord: the largest distance allowed
// between a curve and its measured chords), reported in block order on the caller's thread;
// large blocks are measured on several threads. Entities that draw nothing are not reported.
void odGsEachEntityExtents(OdDbObjectId blockId, double chord,
                           const std::function<void(const OdDbEntity*, const OdGeExtents3d&)>& report);
// The same, measuring (and reporting) only the entities for which wanted is true: a caller that
// throws some kinds' boxes away spares them their drawing. A caller that only gathers the boxes
// into a union it keeps in *known (updated from report) passes it: a part of an entity that lies
// wholly inside *known at the time it is drawn may be left out of the entity's box, as it cannot
// change that union; such a pass runs on the caller's thread alone. wanted may be called from
// several threads at once.
void odGsEachEntityExtents(OdDbObjectId blockId, double chord,
                           const std::function<void(const OdDbEntity*, const OdGeExtents3d&)>& report,
                           const std::function<bool(const OdDbEntity*)>& wanted,
                           const OdGeExtents3d* known = nullptr);

// The union of the boxes of a block's wanted top-level entities for which counts is true, each
// entity measured on its own. Large blocks are measured on several threads: wanted and counts
// must be safe to call from several threads at once. The union is the same on any number of
// threads. False when no box counted.
bool odGsEntityExtentsUnion(OdDbObjectId blockId, double chord, const std::function<bool(const OdDbEntity*)>& wanted,
                            const std::function<bool(const OdDbEntity*, const OdGeExtents3d&)>& counts,
                            OdGeExtents3d& extents);

// The eye axes of a view that looks along direction (target to viewer) with its up vector
// turned by twist (radians, clockwise as seen by the viewer).
void odGsViewAxes(OdGeVector3d direction, double twist, OdGeVector3d& right, OdGeVector3d& up, OdGeVector3d& dir);

class OdAbstractViewPE {
public:
  // The objects this protocol knows: OdDbViewport, OdDbViewportTableRecord, OdGsView.
  static bool isViewObject(const OdRxObject* object);

  OdGePoint3d target(const OdRxObject* object) const;
  OdGeVector3d direction(const OdRxObject* object) const;
  OdGeVector3d upVector(const OdRxObject* object) const;
  double fieldWidth(const OdRxObject* object) const;
  double fieldHeight(const OdRxObject* object) const;
  bool isPerspective(const OdRxObject* object) const;
  bool isFrontClipped(const OdRxObject* object) const;
  bool isBackClipped(const OdRxObject* object) const;
  // The view centre's offset from the target in the view plane.
  OdGePoint2d viewOffset(const OdRxObject* object) const;

  OdGeMatrix3d worldToEye(const OdRxObject* object) const;
  OdGeMatrix3d eyeToWorld(const OdRxObject* object) const;

  // The box (eye coordinates) of what the view shows: model space for a model view or a
  // paper-space viewport, the layout's paper space for a layout's overall viewport. False when
  // nothing is drawn there.
  bool viewExtents(const OdRxObject* object, OdGeExtents3d& extents) const;

  // A new camera. For a layout's overall viewport the viewport's own centre and size follow,
  // since the paper view is the overall viewport.
  void setView(OdRxObject* object, const OdGePoint3d& target, const OdGeVector3d& direction,
               const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool perspective,
               const OdGeVector2d& viewOffset = OdGeVector2d(0, 0)) const;

  // Centres the view on its extents and fits them, times factor, keeping the view's proportions.
  // False (view unchanged) when the view shows nothing.
  bool zoomExtents(OdRxObject* object, double factor = 1.0) const;
  // The same with the world box of what the view shows already known (measured by the caller
  // for the same space): its corners in eye coordinates stand for the view's extents.
  bool zoomExtents(OdRxObject* object, double factor, const OdGeExtents3d& worldExtents) const;

private:
  bool zoomToEyeBox(OdRxObject* object, double factor, const OdGeExtents3d& eyeBox) const;
};

// The protocol object (stateless).
const OdAbstractViewPE& odAbstractViewPE();
