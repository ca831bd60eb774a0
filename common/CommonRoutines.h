// The shared routines of the system in one include.
#pragma once

#include "Base64.h"
#include "CriticalLog.h"
#include "DrawingVersion.h"
#include "FileUtils.h"
#include "Geometry.h"
#include "Log.h"
#include "RasterUtils.h"
#include "SFILE.h"
#include "SharedRecords.h"
#include "StringUtils.h"
#include "Unicode.h"
