#include "LineTypes.h"
#include "PenSetters.h"
#include "TRANS_BASE2.h"

void ResetPenLineType() {
  g_LineTypeName = L"CONTINUOUS";
  g_LineTypeScale = 1.0;
  g_LineTypeContinuous = 1;
}

bool IsComplexLineType(const OdString& name) { return g_ComplexLineTypes.contains(name); }

bool SetPenLineType(const OdString& name, double scale) {
  if (name.iCompare(L"CONTINU") == 0) {
    ResetPenLineType();
    return false;
  }
  g_LineTypeName = name;
  g_LineTypeScale = scale;
  g_LineTypeContinuous = 0;
  if (IsComplexLineType(name)) return false;
  for (const LineTypeRecord& r : g_LineTypes) {
    if (r.name.iCompare(name) != 0) continue;
    if (r.continuous == 0) return true;
    // At most one dash draws like a continuous line.
    ResetPenLineType();
    return false;
  }
  return false;
}

namespace {
// While a fill masks what lies beneath, the translator exchanges every colour asked of it for the
// background's; the pen then does not hold the colour it was asked for, and the next drawable, mask
// gone, must send its colour again even when it is the same (or it would come out in the mask's).
void forgetExchangedColor() {
  if (g_ContrastFill) g_LastColorWasTrue = 2;
}
}  // namespace

void SetPenTrueColor(uint32_t color) {
  if (color == g_LastTrueColor && g_LastColorWasTrue == 1 && g_ColorDirty == 0) return;
  g_LastColorWasTrue = 1;
  g_ColorDirty = 0;
  g_LastTrueColor = color;
  if (!g_CurrentTranslator) return;
  int index = g_CurrentTranslator->SetTrueColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
  if (index >= 0) g_CurrentTranslator->SetColor(index);
  forgetExchangedColor();
}

void SetPenColorIndex(uint16_t index) {
  if (g_ColorLocked == 1) return;
  if (int32_t(index) == g_LastColorIndex && g_LastColorWasTrue == 0 && g_ColorDirty == 0) return;
  g_LastColorWasTrue = 0;
  g_ColorDirty = 0;
  g_LastColorIndex = index;
  if (g_CurrentTranslator) g_CurrentTranslator->SetColor(index);
  forgetExchangedColor();
}

void SetPenFill(int fillType) {
  if (g_ForceFill) {
    g_FillOn = 1;
  } else if (g_SkipNextFill) {
    g_FillOn = 0;
    g_SkipNextFill = 0;
  } else {
    g_FillOn = fillType == 1 ? 1 : 0;
  }
}
