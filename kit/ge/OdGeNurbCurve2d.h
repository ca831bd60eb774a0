#pragma once
#include "OdGeNurbCurve3d.h"
