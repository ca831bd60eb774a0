#pragma once
#include "OdGeCircArc2d.h"
