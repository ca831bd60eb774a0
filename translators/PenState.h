// The pen of the vectorizing side: process-wide state that the device, the view and the geometry
// sink set per entity and that the translator's primitives read (one conversion at a time).
//
// Some of these globals are named differently by the sink and by the translator; both names
// refer to the same storage, so whichever side sets a flag, the other reads it.
#pragma once

#include <cstdint>

#include "OdString.h"

// Line type, its scale and whether it is continuous.
extern OdString g_LineTypeName;
extern double g_LineTypeScale;
extern unsigned char g_LineTypeContinuous;
// Set for line types with shapes or text.
extern unsigned char g_LineTypeComplex;
// The entity's width: a line weight when g_LineWidthFixed is 0, a constant width when it is 1.
extern double g_LineWidth;
extern int32_t g_LineWidthFixed;
// Filling: on for the next closed point lists; forced for solid fills; one-shot skip.
extern unsigned char g_FillOn;
extern unsigned char g_ForceFill;
extern unsigned char g_SkipNextFill;
// The point list being output is closed.
extern unsigned char g_PathClosed;

// Set while the view draws an entity whose lines the sink forces continuous (texts); every
// recorded primitive copies it into its record's drawable flag. The sink calls it g_DrawingText.
extern unsigned char g_ContinuousEntity;
extern unsigned char& g_DrawingText;
// Set for a shape that masks what lies beneath: the next SetColor selects the background colour
// and clears it. The sink calls it g_ContrastFill.
extern unsigned char g_BackgroundMask;
extern unsigned char& g_ContrastFill;
// Hatch-loop contour type of the polyline being drawn: 0 none, 1 outer loop, 2 inner loop.
// The sink calls it g_PolylineContourType.
extern int32_t g_HatchLoopType;
extern int32_t& g_PolylineContourType;

// The colour last sent to the translator, so that repeats are not sent again.
extern int32_t g_LastColorIndex;
extern uint32_t g_LastTrueColor;  // red in the low byte, then green, then blue
extern unsigned char g_LastColorWasTrue;
extern unsigned char g_ColorDirty;   // 1 at start: the first colour is always sent
extern unsigned char g_ColorLocked;  // a colour imposed from outside the entity
