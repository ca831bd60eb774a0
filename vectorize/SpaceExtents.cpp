/*
 * Keeps two sets of boxes per space, both addressed by g_CurrentSpace, and each with a vector of
 * flags that must change size together with it. A false flag marks a box as a mere placeholder, so
 * the first point or box replaces it instead of being merged. Points come from the sink through
 * AddGeometryPoint, measured boxes through AddEntityExtents.
 */
#include "SpaceExtents.h"

#include <string>

#include "Log.h"
#include "OdGeTol.h"
#include "StringUtils.h"

int g_CurrentSpace = -1;
std::vector<OdGeExtents3d> g_EntityExtents;
std::vector<bool> g_SpaceHasEntityExtents;
std::vector<OdGeExtents3d> g_GeometryExtents;
std::vector<bool> g_SpaceHasGeometryExtents;

namespace {

OdGeExtents3d pointBox(const OdGePoint3d& p) { return OdGeExtents3d(p, p); }

void logCorners(const OdGeExtents3d& box) {
  printValue("    Min Point: ", doubleToString(box.minPoint().x) + "/" + doubleToString(box.minPoint().y));
  printValue("    Max Point: ", doubleToString(box.maxPoint().x) + "/" + doubleToString(box.maxPoint().y));
}

}  // namespace

void ResetGeometryExtents() {
  g_SpaceHasGeometryExtents.clear();
  g_GeometryExtents.clear();
}

void GrowGeometryExtentsTo(int space) {
  if (space < 0) return;
  while (int(g_GeometryExtents.size()) <= space) {
    // The box at the origin is never merged, because its flag is false; otherwise every space
    // would stretch to 0,0. With one entry present, space 2 appends the entries 1 and 2.
    g_GeometryExtents.push_back(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0)));
    g_SpaceHasGeometryExtents.push_back(false);
  }
}

void AddGeometryPoint(OdGePoint3d p) {
  if (g_SpaceHasGeometryExtents.empty()) {
    g_CurrentSpace = 0;
    g_SpaceHasGeometryExtents.push_back(true);
    g_GeometryExtents.push_back(pointBox(p));
    return;
  }
  // The driver empties the vectors per layout while the space index keeps its value: grow them
  // rather than write past their end.
  if (g_CurrentSpace < 0) g_CurrentSpace = 0;
  GrowGeometryExtentsTo(g_CurrentSpace);
  const size_t i = size_t(g_CurrentSpace);
  if (!g_SpaceHasGeometryExtents[i]) {
    g_SpaceHasGeometryExtents[i] = true;
    g_GeometryExtents[i] = pointBox(p);
  } else if (!g_GeometryExtents[i].isValidExtents()) {
    g_GeometryExtents[i] = pointBox(p);
  } else {
    g_GeometryExtents[i].addPoint(p);
  }
}

void AddEntityExtents(OdGeExtents3d box) {
  const OdGePoint3d mn = box.minPoint(), mx = box.maxPoint();
  if (mn.x < -1e8 || mn.y < -1e8 || mx.x > 1e8 || mx.y > 1e8) return;
  // A first entry lands at index 0, so it is accepted only while space 0 is current.
  if (g_EntityExtents.empty() && g_CurrentSpace != 0) return;
  if (g_CurrentSpace >= 0 && size_t(g_CurrentSpace) < g_EntityExtents.size()) {
    const size_t i = size_t(g_CurrentSpace);
    if (!g_SpaceHasEntityExtents[i]) {
      if (!box.isValidExtents()) return;
      g_SpaceHasEntityExtents[i] = true;
      g_EntityExtents[i] = box;
      if (isDebugMode()) {
        printValue("Reset Extents, CurrentSpace: ", g_CurrentSpace);
        logCorners(box);
      }
      return;
    }
    // A box that already lies inside, within the tolerance, leaves the extents as they are and is
    // not logged.
    if (!box.isValidExtents() || g_EntityExtents[i].contains(box, OdGeContext::gTol)) return;
    g_EntityExtents[i].addExt(box);
    if (isDebugMode()) {
      printMessage(std::string(67, '-').c_str());
      printValue("Set Extents, CurrentSpace: ", g_CurrentSpace);
      logCorners(box);
    }
    return;
  }
  if (!box.isValidExtents()) return;
  g_SpaceHasEntityExtents.push_back(true);
  g_EntityExtents.push_back(box);
  if (isDebugMode()) {
    printValue("Reset Extents, CurrentSpace: ", g_CurrentSpace);
    logCorners(box);
  }
}
