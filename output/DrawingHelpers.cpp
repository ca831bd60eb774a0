// Finding and adding records and entities in a drawing, and the extents overhang of a view.
#include "DrawingHelpers.h"

#include "JobTables.h"

#include <cmath>

#include "OdDbModel.h"
#include "OdGeExtents3d.h"

// Asking for a name that exists returns that layer's id unchanged, so callers can use this without
// looking first. A null database, an empty name or a table that cannot be opened gives a null id.
OdDbObjectId AddLayer(OdDbDatabase* db, const std::string& name)
{
  if (!db || name.empty())
    return OdDbObjectId();
  OdSmartPtr<OdDbLayerTable> table = OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
  if (table.isNull())
    return OdDbObjectId();
  const OdDbObjectId existing = table->getAtA(name);
  if (!existing.isNull())
    return existing;
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setNameA(name);
  // A new layer draws solid lines until someone gives it a line type.
  layer->setLinetypeObjectId(db->getLinetypeContinuousId());
  return table->add(layer.get());
}

// Looks the name up with the table open for reading and goes on to AddLayer, which opens it for
// writing, only when the layer is missing. A null db stands for g_Database.
OdDbObjectId FindOrAddLayer(OdDbDatabase* db, const std::string& name)
{
  if (!db)
    db = g_Database.get();
  if (!db || name.empty())
    return OdDbObjectId();
  OdSmartPtr<OdDbLayerTable> table = OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject(OdDb::kForRead).get());
  if (!table.isNull()) {
    const OdDbObjectId id = table->getAtA(name);
    if (!id.isNull())
      return id;
  }
  return AddLayer(db, name);
}

// Looks up and never adds. A null db stands for g_Database; if that is null too, the result is a
// null id.
OdDbObjectId FindTextStyle(OdDbDatabase* db, const OdString& name)
{
  if (!db)
    db = g_Database.get();
  if (!db)
    return OdDbObjectId();
  OdSmartPtr<OdDbTextStyleTable> table =
      OdDbTextStyleTable::cast(db->getTextStyleTableId().safeOpenObject(OdDb::kForRead).get());
  return table.isNull() ? OdDbObjectId() : table->getAt(name);
}

// Gives the block definition called name, open for writing, both as the result and through block.
// A new definition is also inserted once into model space, on a layer of the same name; for an
// existing one nothing is inserted, and x, y and rotation are ignored.
OdDbBlockTableRecordPtr FindOrAddBlock(OdDbDatabase* db, const OdString& name, OdDbBlockTableRecordPtr& block,
                                       double x, double y, double rotation)
{
  OdDbBlockTablePtr table = OdDbBlockTable::cast(db->getBlockTableId().safeOpenObject(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr modelSpace = OdDbBlockTableRecord::cast(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get());
  const OdDbObjectId existing = table->getAt(name);
  if (!existing.isNull()) {
    block = OdDbBlockTableRecord::cast(existing.safeOpenObject(OdDb::kForWrite).get());
    return block;
  }
  block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  // The definition joins the table first because the reference below needs its id.
  const OdDbObjectId blockId = table->add(block.get());

  OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::createObject();
  // Defaults come before the specific values, which they could otherwise overwrite.
  reference->setDatabaseDefaults(db);
  reference->setBlockTableRecord(blockId);
  modelSpace->appendOdDbEntity(reference.get());
  reference->setScales(1.0, 1.0, 1.0);
  reference->setPosition(OdGePoint3d(x, y, 0.0));
  if (rotation != 0.0)
    reference->setRotation(rotation);
  // AddLayer returns the present layer if the drawing already has one of this name.
  reference->setLayer(AddLayer(db, name.toUtf8()));
  return block;
}

OdDbBlockTableRecordPtr FindOrAddBlockAtOrigin(OdDbDatabase* db, const OdString& name, OdDbBlockTableRecordPtr& block)
{
  return FindOrAddBlock(db, name, block, 0.0, 0.0, 0.0);
}

OdDbObjectId AddTextStyle(OdDbDatabase* db, const OdString& name, const OdString& fontFile, double textSize,
                          double widthFactor, double priorSize, double obliquingAngle)
{
  OdSmartPtr<OdDbTextStyleTable> table =
      OdDbTextStyleTable::cast(db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite).get());
  OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
  // Clears the lowest flag bit and keeps the others.
  style->m_flags &= ~1;
  style->setName(name);
  const OdDbObjectId id = table->add(style.get());
  style->setTextSize(textSize);
  style->m_xScale = widthFactor;
  if (priorSize <= 0.0)
    throw OdError(eInvalidInput);
  style->m_priorSize = priorSize;
  style->m_oblique = obliquingAngle;
  style->setFileName(fontFile);
  return id;
}

// Widens extents by the part of the content box that sticks out of the view box, converted to the
// extents' scale. With a view box 0..100 wide and extents 0..50, sx is 0.5: content from -10 to
// 120 moves low.x to -5 and high.x to 60. Sides where the content stays inside do not move.
bool ApplyExtentsOverhang(OdGeExtents3d& extents, const OdGeExtents3d& viewBox, const OdGeExtents3d& contentBox)
{
  if (!extents.isValidExtents() || !viewBox.isValidExtents() || !contentBox.isValidExtents())
    return false;
  const double viewWidth = viewBox.maxPoint().x - viewBox.minPoint().x;
  const double viewHeight = viewBox.maxPoint().y - viewBox.minPoint().y;
  // A view box without area gives no scale; the extents stay as they are.
  if (viewWidth == 0.0 || viewHeight == 0.0)
    return false;
  const double sx = (extents.maxPoint().x - extents.minPoint().x) / viewWidth;
  const double sy = (extents.maxPoint().y - extents.minPoint().y) / viewHeight;
  // Works on copies, so the extents change in one step, after both scales were taken from the old
  // corners.
  OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  if (contentBox.minPoint().x < viewBox.minPoint().x)
    low.x += sx * (contentBox.minPoint().x - viewBox.minPoint().x);
  if (contentBox.maxPoint().x > viewBox.maxPoint().x)
    high.x += sx * (contentBox.maxPoint().x - viewBox.maxPoint().x);
  if (contentBox.minPoint().y < viewBox.minPoint().y)
    low.y += sy * (contentBox.minPoint().y - viewBox.minPoint().y);
  if (contentBox.maxPoint().y > viewBox.maxPoint().y)
    high.y += sy * (contentBox.maxPoint().y - viewBox.maxPoint().y);
  // The result is flat: whatever depth the extents had is dropped.
  low.z = high.z = 0.0;
  extents.set(low, high);
  return true;
}

// The block must not be null. The entity is appended first and filled in afterwards, and the
// returned id is the one it got there. A null styleId keeps the style from the database defaults.
// The two modes are cast to their enums without a range check, and the colour index is narrowed to
// 16 bits.
OdDbObjectId AddTextEntity(OdDbBlockTableRecord* block, const OdGePoint3d& position, const OdGePoint3d& alignment,
                           const OdString& text, double height, OdDbObjectId layerId, int32_t colorIndex,
                           double rotation, double oblique, double widthFactor, OdDbObjectId styleId,
                           int32_t horizontalMode, int32_t verticalMode)
{
  OdSmartPtr<OdDbText> entity = OdDbText::createObject();
  entity->setDatabaseDefaults(block->database());
  const OdDbObjectId id = block->appendOdDbEntity(entity.get());
  entity->setPosition(position);
  entity->setAlignmentPoint(alignment);
  entity->setHeight(height);
  entity->m_widthFactor = widthFactor;
  entity->setTextString(text);
  entity->setHorizontalMode(OdDb::TextHorzMode(horizontalMode));
  entity->setVerticalMode(OdDb::TextVertMode(verticalMode));
  if (!styleId.isNull())
    entity->setTextStyle(styleId);
  entity->setLayer(layerId);
  entity->setRotation(rotation);
  entity->m_oblique = oblique;
  entity->setColorIndex(std::int16_t(colorIndex));
  return id;
}

// Like AddTextEntity, but takes the single-line alignment modes and translates them to one of the
// nine attachment points of multi-line text.
OdDbObjectId AddMTextEntity(OdDbBlockTableRecord* block, const OdGePoint3d& location, const OdString& contents,
                            OdDbObjectId layerId, int32_t colorIndex, OdDbObjectId styleId, double height,
                            double rotation, int32_t horizontalMode, int32_t verticalMode)
{
  OdSmartPtr<OdDbMText> entity = OdDbMText::createObject();
  entity->setDatabaseDefaults(g_Database.get());
  const OdDbObjectId id = block->appendOdDbEntity(entity.get());
  entity->setLocation(location);
  entity->setAttachment(OdDbMText::kBottomLeft);
  entity->setTextHeight(height);
  entity->setContents(contents);
  OdDbObjectId style = styleId;
  // Without a given style the drawing's current one is used, and "Standard" if the header names
  // none. If that is not found either, the entity keeps its default style.
  if (style.isNull() && block->database()) {
    const OdString current = block->database()->headerString("$TEXTSTYLE");
    style = FindTextStyle(block->database(), current.isEmpty() ? OdString(L"Standard") : current);
  }
  if (!style.isNull())
    entity->setTextStyle(style);
  entity->setLayer(layerId);
  entity->setRotation(rotation);
  entity->setColorIndex(std::int16_t(colorIndex));
  entity->setLineSpacingFactor(0.8);
  // Attachment points count row by row from the top left: 1 to 3 top, 4 to 6 middle, 7 to 9
  // bottom. Horizontal 1 with vertical 2 gives 5, the centre; horizontal 2 with vertical 3 gives
  // 3, top right. Baseline (0) and bottom (1) share the bottom row. Other modes, such as a
  // horizontal 3, stay at 7, bottom left.
  int attachment = 7;
  if (horizontalMode >= 0 && horizontalMode <= 2) {
    if (verticalMode == 0 || verticalMode == 1)
      attachment = 7 + horizontalMode;
    else if (verticalMode == 2)
      attachment = 4 + horizontalMode;
    else if (verticalMode == 3)
      attachment = 1 + horizontalMode;
  }
  entity->setAttachment(OdDbMText::AttachmentPoint(attachment));
  return id;
}

// Adds a circle in colour index 1 on a layer given by name. The radius is size divided by 2.54, so
// a size of 5.08 draws a radius of 2.
void AddVertexCircle(OdDbBlockTableRecord* block, OdDbDatabase* db, double size, const OdGePoint3d& centre)
{
  OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
  circle->setDatabaseDefaults(db);
  circle->setColorIndex(1);
  circle->setLayer(OdString(L"brvExtraLayerDoNotConvert"));
  circle->setCenter(centre);
  circle->setRadius(size / 2.54);
  block->appendOdDbEntity(circle.get());
}

// Line weights are hundredths of a millimetre: 25 gives 0.25 and 211 gives 2.11. The code -3 gives
// a fixed 0.15; other negative codes and values above 211 give 0.
double LineWeightToMM(int32_t lineWeight)
{
  if (lineWeight >= 0 && lineWeight <= 211)
    return lineWeight / 100.0;
  if (lineWeight == -3)
    return 0.15;
  return 0.0;
}
