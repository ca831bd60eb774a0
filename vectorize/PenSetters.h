// Setters that keep the pen consistent; the view and the geometry sink call them.
#pragma once

#include "PenState.h"

// The pen becomes "CONTINUOUS" at scale 1.
void ResetPenLineType();
// True when the name is a dashed line type of the drawing (the pen then carries the pattern).
bool SetPenLineType(const OdString& name, double scale);
// The line type has shapes or text (g_ComplexLineTypes, exact name).
bool IsComplexLineType(const OdString& name);
// Red in the low byte, then green, then blue.
void SetPenTrueColor(uint32_t color);
void SetPenColorIndex(uint16_t index);
// The traits' fill type (1: always filled).
void SetPenFill(int fillType);
