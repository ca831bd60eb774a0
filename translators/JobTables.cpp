/*
 * Defines the job's shared values, which start empty, null or 0.
 */
#include "JobTables.h"

std::string g_VersionText;
OdArray<OdString> g_AttributeKeys;
OdArray<OdString> g_TextOnlyBlockNames;
unsigned char g_ImportedFromDgn = 0;
unsigned char g_ImportedFromDwf = 0;
unsigned char g_ImportedFromPdf = 0;
OdDbDatabasePtr g_Database;
