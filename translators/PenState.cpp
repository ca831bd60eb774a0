/*
 * Defines the pen's starting state: no line type, zero width, filling off and the colour marked
 * dirty. Three variables get a second name as references, so a write through either name shows
 * through both.
 */
#include "PenState.h"

OdString g_LineTypeName;
double g_LineTypeScale = 0.0;
unsigned char g_LineTypeContinuous = 0;
unsigned char g_LineTypeComplex = 0;
double g_LineWidth = 0.0;
int32_t g_LineWidthFixed = 0;
unsigned char g_FillOn = 0;
unsigned char g_ForceFill = 0;
unsigned char g_SkipNextFill = 0;
unsigned char g_PathClosed = 0;

unsigned char g_ContinuousEntity = 0;
unsigned char& g_DrawingText = g_ContinuousEntity;
unsigned char g_BackgroundMask = 0;
unsigned char& g_ContrastFill = g_BackgroundMask;
int32_t g_HatchLoopType = 0;
int32_t& g_PolylineContourType = g_HatchLoopType;

int32_t g_LastColorIndex = 0;
uint32_t g_LastTrueColor = 0;
unsigned char g_LastColorWasTrue = 0;
unsigned char g_ColorDirty = 1;
unsigned char g_ColorLocked = 0;
