// Small questions asked of an open drawing: whether a layout holds only viewports, the names of
// blocks and text styles.
#pragma once

#include <string>

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdString.h"

// True for a layout name the drawing does not have, and for a layout whose block holds nothing but
// viewports. Throws OdError for a null database.
bool layoutHasOnlyViewports(OdDbDatabase* db, const OdString& layoutName);

// The name of the block the id names; model space's name for a null id or an object that is not a
// block. Throws OdError when the id cannot be opened.
OdString getBlockName(OdDbDatabasePtr db, OdDbObjectId blockId);
// The same with characters outside printable ASCII written as "\u" and four hexadecimal digits.
std::string getBlockNameEscaped(OdDbDatabasePtr db, OdDbObjectId blockId);

// The name of the text style the id names; the first style of the drawing for a null id or an
// object that is not a text style. Throws OdError when the id cannot be opened.
OdString getTextStyleName(OdDbDatabasePtr db, OdDbObjectId styleId);
