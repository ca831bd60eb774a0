// Geometry library of the kit; most types are header-only.
#include "OdGePoint3d.h"
