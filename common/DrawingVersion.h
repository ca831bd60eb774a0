// Release of a DWG or DXF file read from its header, before the file is handed to the kit.
#pragma once

#include <string>

#include "OdString.h"

// The release number (8, 9, 10, 11, 13, 14, 2000, 2004, 2007, 2010, 2013, 2018), or
//  -2   the path does not end in "dwg" or "dxf" (ignoring case),
//  -10  the file cannot be opened,
//  -999 the header names no known version.
// The path may hold "\u" and "\U+" escapes; they are decoded first.
int getAutoCADVersion(const OdString& path);
// The same on a UTF-8 path; version receives the header text that was read. ASCII DXF, binary
// DXF ("AutoCAD Binary DXF" sentinel) and DWG are read.
int readDrawingVersion(const std::string& path, std::string& version);
