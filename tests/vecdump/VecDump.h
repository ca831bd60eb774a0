// Vectorizes a drawing into a RecordingSink: in world coordinates (model space, or any block
// record, through one view whose output transform is the identity), or through the layout
// helper on a device rectangle.
#pragma once

#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdGsLayoutHelper.h"
#include "RecordingSink.h"

// Draws a space (model space when spaceId is null) in world coordinates.
void vecdumpWorld(OdDbDatabase* db, RecordingSink& sink, OdDbObjectId spaceId = OdDbObjectId());
// Draws a layout (model when layoutId is null and TILEMODE is 1) through the layout helper on
// the device rectangle; the views' viewport ids and clips apply.
// Gives back the device rectangles of the viewport views (viewport ids 1..n), in order.
std::vector<OdGsDCRect> vecdumpLayout(OdDbDatabase* db, RecordingSink& sink, OdDbObjectId layoutId,
                                      const OdGsDCRect& rect);
void vecdumpRegisterCodecs();
// Reads a drawing (DXF, and DWG when built in); throws OdError.
OdDbDatabasePtr vecdumpRead(const OdString& path);
// DXF text from "code value|code value|..." (the format's two lines a group), ended with EOF:
// the form the tests write their small drawings in.
std::string vecdumpDxfText(const std::string& compact);
// Reads DXF text held in memory; fonts are searched in fontDirectory when it is given.
OdDbDatabasePtr vecdumpReadDxfText(const std::string& text, const OdString& fontDirectory = OdString());
