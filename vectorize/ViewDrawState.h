// The record of what one call of the view's draw changed and must put back.
#pragma once

#include <utility>
#include <vector>

#include "ExSimpleView.h"

// What one call of draw changed and must put back, whether it ends normally or fails.
struct ExSimpleView::DrawState {
  bool baseWanted = false;
  bool fillSaved = false;
  unsigned char savedFill = 0;
  bool levelOpened = false;
  bool groupBegun = false;
  OdString levelName;
  bool isHatch = false, isText = false, isTable = false;
  // The entity that was given the continuous line type while the pen carries its pattern.
  OdDbEntityPtr linetypeReplaced;
  OdDbObjectId savedLinetype;
  // A circle or arc whose line weight was set to the default for the kit.
  OdDbEntityPtr lineWeightReplaced;
  OdDb::LineWeight savedLineWeight = OdDb::kLnWtByLayer;
  // Vertices of a polyline whose repeated points were removed, put back for later pages.
  OdSmartPtr<OdDbPolyline> lw;
  double lwConstant = 0;
  std::vector<double> lwStart, lwEnd, lwBulges;
  std::vector<OdGePoint2d> lwPoints;
  std::vector<std::int32_t> lwIds;
};
