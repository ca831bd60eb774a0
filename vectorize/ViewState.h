// State of the view's drawable road that the sink and the drivers read: the drawable in
// progress, block references and their attributes, hatches, widths, text stroking, viewports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdString.h"
#include "TransRecords.h"

class ExSimpleView;

// The drawable in progress: handle text ("\u" escaped) and DXF class name ("LINE").
extern std::string g_ObjectHandleText;
extern std::string g_ObjectDxfName;
extern OdString g_LastLayerName;
extern unsigned char g_InViewport;
extern unsigned char g_InTable;
// Geometric extents of every viewport entity met on the page (the drivers' viewport boxes).
extern std::vector<OdGeExtents3d> g_ViewportExtents;
extern std::vector<OdGeExtents3d>& g_ViewportBoxes;
extern int g_LastViewportId;
extern int g_ViewNestingDepth;

// The enclosing block reference.
extern int32_t g_BlockRefOnLayerZero;
extern int32_t g_BlockRefColorOverride;
extern int32_t g_BlockRefColorIndex;
extern int32_t g_BlockRefLineWeight;
extern unsigned char g_BlockRefVisible;
extern int32_t g_BlockRefCounter;
extern unsigned char g_FloorAttribute;
extern OdString g_RoomLabelText;
extern OdDbObjectId g_SavedLinetypeId;

// Hatches: the handle of the hatch drawn last and one entry per loop polygon.
extern std::string g_HatchHandle;
extern std::vector<std::string> g_HatchPieces;
// Widths taken from the entity itself, kept over the end of the drawable (and one more).
extern unsigned char g_WidthFromEntity;
extern unsigned char g_KeepWidthFromEntity;
// The drawing's continuous line type, taken when the view is created.
extern OdDbObjectId g_ViewLinetypeId;

// Text: have the kit stroke this entity's text with an SHX font.
extern unsigned char g_StrokeTextWithFont;
extern OdString g_StrokeFontFile;

// PNG naming counters of the run and the run's brightness setting.
extern int32_t g_PngCounter;
extern int32_t g_RasterEntityCounter;
extern double g_RasterBrightness;
extern double& g_Brightness;

// The view the device created last.
extern ExSimpleView* g_CurrentView;

// Appends (x, y) unless it equals the path's last point; 1 when appended.
int PathRecordAddPoint(PathRecord& path, double x, double y);
