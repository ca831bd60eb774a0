// Drawing queries on the model.
#include "DrawingQueries.h"

#include "OdDbModel.h"
#include "Unicode.h"

bool layoutHasOnlyViewports(OdDbDatabase* db, const OdString& layoutName) {
  if (!db) throw OdError(eNullObjectPointer);
  OdDbDictionaryPtr layouts = db->getLayoutDictionaryId(true).safeOpenObject(OdDb::kForRead);
  const OdDbObjectId layoutId = layouts->getAt(layoutName);
  if (layoutId.isNull()) return true;
  OdSmartPtr<OdDbLayout> layout = layoutId.safeOpenObject(OdDb::kForRead);
  OdDbBlockTableRecordPtr block = layout->getBlockTableRecordId().safeOpenObject(OdDb::kForRead);
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull() || !entity->isKindOf(OdDbViewport::desc())) return false;
  }
  return true;
}

OdString getBlockName(OdDbDatabasePtr db, OdDbObjectId blockId) {
  if (blockId.isNull()) blockId = db->getModelSpaceId();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.safeOpenObject(OdDb::kForRead).get());
  if (block.isNull()) block = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
  return block->getName();
}

std::string getBlockNameEscaped(OdDbDatabasePtr db, OdDbObjectId blockId) {
  return escapeUnicode(getBlockName(db, blockId), OdString(L"\\u"));
}

OdString getTextStyleName(OdDbDatabasePtr db, OdDbObjectId styleId) {
  if (!styleId.isNull()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(styleId.safeOpenObject(OdDb::kForRead).get());
    if (!style.isNull()) return style->getName();
  }
  OdSmartPtr<OdDbTextStyleTable> styles = db->getTextStyleTableId().safeOpenObject(OdDb::kForRead);
  OdDbSymbolTableIteratorPtr it = styles->newIterator();
  return it->done() ? OdString() : it->getRecord()->getName();
}
