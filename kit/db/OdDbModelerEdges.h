// The edges of a REGION, 3DSOLID or BODY, read from its solid-modeller data: the SAT text of the
// older files or the SAB binary of the later ones. A wireframe view of the entity is these
// edges: straight lines, circular and elliptical arcs and B-splines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OdGeEllipArc3d.h"
#include "OdGeExtents3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePoint3d.h"

class OdDbModelerGeometry;

struct OdDbModelerEdge {
  enum class Kind { kLine, kEllipse, kSpline };
  Kind kind = Kind::kLine;
  OdGePoint3d start, end;   // where the edge begins and ends (equal for a closed edge)
  OdGeEllipArc3d ellipse;   // kEllipse: the arc the edge covers, its angles counter-clockwise
  OdGeNurbCurve3d spline;   // kSpline: the whole curve; the edge covers fromParam to toParam
  double fromParam = 0, toParam = 0;
  bool wholeSpline = true;  // kSpline: the edge is the whole curve
};

struct OdDbModelerEdges {
  std::vector<OdDbModelerEdge> edges;
  int skipped = 0;      // edges whose curve is of a kind not read here, or damaged
  std::string problem;  // why the data could not be read, if it could not
};

// Reads SAT text or SAB binary (told apart by its "ACIS BinaryFile" or "ASM BinaryFile4" header).
OdDbModelerEdges odDbReadModelerEdges(std::string_view data);

// The entity's edges, from whichever form of the data it holds.
OdDbModelerEdges odDbModelerEdges(const OdDbModelerGeometry& entity);

// The box around the entity's edges; false when it has none.
bool odDbModelerExtents(const OdDbModelerGeometry& entity, OdGeExtents3d& box);
