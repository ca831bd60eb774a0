// Extents per space (model space and each viewport the view enters): those of the drawn
// entities as measured (entity extents) and those of what the sink sent (geometry extents).
#pragma once

#include <vector>

#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

// Index of the current space; -1 before anything was drawn.
extern int g_CurrentSpace;
extern std::vector<OdGeExtents3d> g_EntityExtents;
extern std::vector<bool> g_SpaceHasEntityExtents;
extern std::vector<OdGeExtents3d> g_GeometryExtents;
extern std::vector<bool> g_SpaceHasGeometryExtents;

void ResetGeometryExtents();
// Grows the geometry extents of the current space by the point.
void AddGeometryPoint(OdGePoint3d point);
// Merges a measured entity box into the entity extents of the current space; boxes beyond
// 1e8 in x or y and invalid boxes are ignored.
void AddEntityExtents(OdGeExtents3d box);
// Appends empty geometry entries until the index exists (the view calls it before it changes
// g_CurrentSpace).
void GrowGeometryExtentsTo(int space);
