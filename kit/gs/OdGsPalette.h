// The 256-colour AutoCAD Color Index palettes. Entries 1-6 are pure red, yellow, green, cyan,
// blue and magenta; 8 and 9 greys; 10-249 the hue wheel in ten shades; 250-255 greys.
// Entry 7 is the foreground (black on light backgrounds, white on dark ones) and entry 0 the
// background.
#pragma once

#include "OdCmPalette.h"
#include "OdGsDefs.h"

// 256 entries for a light background (0 white, 7 black).
const ODCOLORREF* odcmAcadLightPalette();
// 256 entries for a dark background (0 black, 7 white).
const ODCOLORREF* odcmAcadDarkPalette();
// The palette that suits a background colour (dark when its brightness is below half).
const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);
