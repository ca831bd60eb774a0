// A clip boundary as a view hands it to its vectorizer: a polygon in the plane of the boundary
// (two points: a rectangle's opposite corners), the transform from that plane to world
// coordinates, and front and back clip planes.
#pragma once

#include "OdGeMatrix3d.h"
#include "OdGeTypes.h"

struct OdGiClipBoundary {
  OdGeVector3d m_vNormal = OdGeVector3d::kZAxis;
  OdGePoint3d m_ptPoint;
  OdGePoint2dArray m_Points;
  OdGeMatrix3d m_xToClipSpace;
  OdGeMatrix3d m_xInverseBlockRefXForm;
  bool m_bClippingFront = false;
  bool m_bClippingBack = false;
  double m_dFrontClipZ = 0.0;
  double m_dBackClipZ = 0.0;
  bool m_bDrawBoundary = false;
};
