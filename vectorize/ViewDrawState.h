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
  // Widths and vertices of polylines, put back so that later pages see them again.
  OdSmartPtr<OdDbPolyline> lw;
  double lwConstant = 0;
  std::vector<double> lwStart, lwEnd, lwBulges;
  std::vector<OdGePoint2d> lwPoints;
  std::vector<std::int32_t> lwIds;
  OdSmartPtr<OdDb2dPolyline> pl2d;
  double defaultStart = 0, defaultEnd = 0;
  std::vector<std::pair<OdSmartPtr<OdDbVertex>, std::pair<double, double>>> vertexWidths;
};
