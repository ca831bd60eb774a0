/*
 * Holds the single definitions of the state shared through the header, so a value set here stays
 * until some code assigns it again, and adds points to a path record.
 */
#include "ViewState.h"

std::string g_ObjectHandleText;
std::string g_ObjectDxfName;
OdString g_LastLayerName;
unsigned char g_InViewport = 0;
unsigned char g_InTable = 0;
std::vector<OdGeExtents3d> g_ViewportExtents;
// Another name for the vector above, not a copy: clearing or appending through either name changes
// both.
std::vector<OdGeExtents3d>& g_ViewportBoxes = g_ViewportExtents;
int g_LastViewportId = -1;
int g_ViewNestingDepth = -1;

int32_t g_BlockRefOnLayerZero = 0;
int32_t g_BlockRefColorOverride = 0;
int32_t g_BlockRefColorIndex = 0;
int32_t g_BlockRefLineWeight = 0;
unsigned char g_BlockRefVisible = 0;
int32_t g_BlockRefCounter = 0;
unsigned char g_FloorAttribute = 0;
OdString g_RoomLabelText;
OdDbObjectId g_SavedLinetypeId;

std::string g_HatchHandle;
std::vector<std::string> g_HatchPieces;
unsigned char g_WidthFromEntity = 0;
unsigned char g_KeepWidthFromEntity = 0;
OdDbObjectId g_ViewLinetypeId;

unsigned char g_StrokeTextWithFont = 0;
OdString g_StrokeFontFile;

int32_t g_PngCounter = 0;
int32_t g_RasterEntityCounter = 0;
double g_RasterBrightness = 0.0;
// Bound to the same double, so a write through either name is seen by both.
double& g_Brightness = g_RasterBrightness;

ExSimpleView* g_CurrentView = nullptr;

int PathRecordAddPoint(PathRecord& path, double x, double y) {
  // Exact comparison with the last point only: adding (0,0), (0,0), (5,0), (0,0) stores three
  // points, so a closing point survives.
  if (!path.points.empty() && path.points.back().x == x && path.points.back().y == y) return 0;
  path.points.push_back(PointXY{x, y});
  // Keeps the separate count equal to the vector's size after each append.
  path.pointCount = int32_t(path.points.size());
  return 1;
}
