// Two versions of one small drawing, and reading drawings from DXF text.
#pragma once

#include <string>

#include "OdDbDatabase.h"
#include "OdDbEntities.h"

// DXF text from "code value" items separated by '|'.
std::string dxfFromItems(const std::string& items);
OdDbDatabasePtr readDxfText(const std::string& text);
OdDbDatabasePtr readDrawingFile(const std::string& path);

// The two versions: from base to new the line 30 moves its end, the circle 31 goes, the text 38
// comes, the attribute 33 of reference 32 changes its text, block B gains the line 22 (so that
// its reference 36 changes), and the aligned dimension 35 with its block, the line 37 on the
// layer HIDDEN (off) and the 3D face 39 stay as they are.
std::string versionDrawing(bool newVersion);

// The entity of a handle ("30") in a drawing; null when there is none.
OdSmartPtr<OdDbEntity> entityOf(OdDbDatabase* db, const char* handle);
// Its layer's name.
std::string layerOf(OdDbDatabase* db, const char* handle);
