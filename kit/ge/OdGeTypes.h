// Arrays of geometric values used across the kit.
#pragma once

#include "OdArray.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

using OdGePoint2dArray = OdArray<OdGePoint2d>;
using OdGePoint3dArray = OdArray<OdGePoint3d>;
using OdGeVector2dArray = OdArray<OdGeVector2d>;
using OdGeVector3dArray = OdArray<OdGeVector3d>;
using OdGeDoubleArray = OdArray<double>;

// Success is zero, so a result tested as a condition is false when the operation worked and true
// for the failure codes.
enum OdGeError { eGeOk = 0, eGeDegenerate, eGeCollinear, eGeBadInput };
