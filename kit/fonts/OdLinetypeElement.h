// Where a shape or a text of a complex line type stands along a curve: from the element's stored
// values (LTYPE groups 74, 46, 50, 44, 45) and the curve's point and direction where the element
// begins, the origin, axes and size for the conveyor's shape or text primitive.
#pragma once

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

// Group 74 bits.
enum : int {
  kLinetypeElementAbsoluteRotation = 1,
  kLinetypeElementText = 2,
  kLinetypeElementShape = 4,
  // Newer releases mark the .lin "U=" rotation (upright: relative, turned half round where the
  // curve runs right to left so that text never reads upside down).
  kLinetypeElementUpright = 8
};

struct OdLinetypeElementInput {
  OdGePoint3d point;                            // on the curve where the element begins, WCS
  OdGeVector3d tangent;                         // the curve's direction there (any length)
  OdGeVector3d normal = OdGeVector3d(0, 0, 1);  // the plane of the curve
  double linetypeScale = 1.0;                   // LTSCALE x the entity's line type scale
  int flags = 0;                                // group 74
  double scale = 1.0;                           // group 46
  double rotation = 0.0;                        // group 50, radians
  double offsetX = 0.0, offsetY = 0.0;          // groups 44, 45, in pattern units
  // Text elements: the style's fixed height (0: none, the scale is the height) and width factor.
  double styleHeight = 0.0;
  double styleWidthFactor = 1.0;
};

struct OdLinetypeElementPlacement {
  bool valid = false;       // false: no direction at the point, or non-finite values
  OdGePoint3d position;     // the shape's or the text's insertion point, WCS
  OdGeVector3d xAxis;       // unit: the element's baseline
  OdGeVector3d yAxis;       // unit: its up direction (normal x xAxis)
  double angle = 0.0;       // of xAxis from the plane's x axis (arbitrary-axis rule), radians
  double size = 0.0;        // shape size or text height, drawing units
  // For the text primitive: xAxis x size x width factor, and yAxis x size.
  OdGeVector3d direction;
  OdGeVector3d upVector;
};

OdLinetypeElementPlacement odPlaceLinetypeElement(const OdLinetypeElementInput& in);
