// Values of the conversion job that the writers and the vectorizing side read.
#pragma once

#include <string>

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdString.h"

// "V" and the program's version number.
extern std::string g_VersionText;
// Attribute tags (upper case) that mark a block reference for attribute output.
extern OdArray<OdString> g_AttributeKeys;
// Names of the blocks that hold only texts.
extern OdArray<OdString> g_TextOnlyBlockNames;
// How the input reached the drawing database.
extern unsigned char g_ImportedFromDgn;
extern unsigned char g_ImportedFromDwf;
extern unsigned char g_ImportedFromPdf;
// The working drawing of the run; the sink hands it to the font services and the file search,
// the writers read its layer table and units.
extern OdDbDatabasePtr g_Database;
