// Finding and adding records and entities in a drawing, and the extents overhang of a view.
#pragma once

#include <cstdint>
#include <string>

#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdGePoint3d.h"
#include "OdString.h"

// Takes db as it is: null gives a null id, without the fallback to g_Database that the two Find
// functions below have.
OdDbObjectId AddLayer(OdDbDatabase* db, const std::string& name);
OdDbObjectId FindOrAddLayer(OdDbDatabase* db, const std::string& name);
OdDbObjectId FindTextStyle(OdDbDatabase* db, const OdString& name);
// block is output only; its former value is replaced, and the returned pointer refers to the same
// record. db must not be null.
OdDbBlockTableRecordPtr FindOrAddBlock(OdDbDatabase* db, const OdString& name, OdDbBlockTableRecordPtr& block,
                                       double x, double y, double rotation);
OdDbBlockTableRecordPtr FindOrAddBlockAtOrigin(OdDbDatabase* db, const OdString& name, OdDbBlockTableRecordPtr& block);
// priorSize must be above 0, or OdError is thrown.
OdDbObjectId AddTextStyle(OdDbDatabase* db, const OdString& name, const OdString& fontFile, double textSize,
                          double widthFactor, double priorSize, double obliquingAngle);
class OdGeExtents3d;
// On false the extents are untouched; this happens when a box is invalid or the view box has no
// width or height.
bool ApplyExtentsOverhang(OdGeExtents3d& extents, const OdGeExtents3d& viewBox, const OdGeExtents3d& contentBox);

OdDbObjectId AddTextEntity(OdDbBlockTableRecord* block, const OdGePoint3d& position, const OdGePoint3d& alignment,
                           const OdString& text, double height, OdDbObjectId layerId, int32_t colorIndex,
                           double rotation, double oblique, double widthFactor, OdDbObjectId styleId,
                           int32_t horizontalMode, int32_t verticalMode);
// block must not be null. The modes count as in AddTextEntity: horizontal 0 to 2, vertical 0 to 3.
OdDbObjectId AddMTextEntity(OdDbBlockTableRecord* block, const OdGePoint3d& location, const OdString& contents,
                            OdDbObjectId layerId, int32_t colorIndex, OdDbObjectId styleId, double height,
                            double rotation, int32_t horizontalMode, int32_t verticalMode);
void AddVertexCircle(OdDbBlockTableRecord* block, OdDbDatabase* db, double size, const OdGePoint3d& centre);
// The result is in millimetres and never negative.
double LineWeightToMM(int32_t lineWeight);
