// Small drawings built in a test, and corpus drawings read through the codecs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"

namespace testdb {

// Builds drawings in memory or reads them from the corpus, then fills and inspects them through
// object ids. Layers and blocks go into their tables first, since the ids returned there are what
// the entity helpers take. Lines and inserts both pass through one helper that appends them to a
// block and gives them a layer.
inline OdDbDatabasePtr newDrawing() {
  OdStaticRxObject<OdDbHostAppServices> services;
  return services.createDatabase(true);
}

inline OdDbDatabasePtr readCorpus(const std::string& relative) {
  // Both codecs are registered on each call, ahead of the read, so a test needs no setup of its
  // own.
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  return services.readFile(OdString(("../shared/corpus/" + relative).c_str()));
}

inline OdDbObjectId addLayer(OdDbDatabase& db, const OdString& name) {
  OdDbLayerTablePtr table = db.getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setName(name);
  return table->add(layer.get());
}

inline OdDbObjectId addBlock(OdDbDatabase& db, const OdString& name) {
  OdDbBlockTablePtr table = db.getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return table->add(block.get());
}

inline OdDbObjectId addEntity(OdDbObjectId blockId, OdDbEntity* entity, OdDbObjectId layerId = OdDbObjectId()) {
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = block->appendOdDbEntity(entity);
  // Set after the append, so this layer is the one that stays. A null id falls back to layer zero
  // of the database that owns the block.
  entity->m_layerId = layerId.isNull() ? block->database()->getLayerZeroId() : layerId;
  return id;
}

inline OdDbObjectId addLine(OdDbObjectId blockId, OdDbObjectId layerId = OdDbObjectId()) {
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  line->m_end = OdGePoint3d(1.0, 1.0, 0.0);
  return addEntity(blockId, line.get(), layerId);
}

// The container comes first and the inserted block second: addInsert(y, x) puts a reference to x
// inside y.
inline OdDbObjectId addInsert(OdDbObjectId ownerId, OdDbObjectId blockId, OdDbObjectId layerId = OdDbObjectId()) {
  OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  return addEntity(ownerId, ref.get(), layerId);
}

// Names of the drawing's (not erased) records of one table.
inline std::vector<std::string> recordNames(OdDbObjectId tableId) {
  // Names keep the iterator's order; callers that compare regardless of order build a set from
  // them.
  std::vector<std::string> names;
  OdSmartPtr<OdDbSymbolTable> table = tableId.safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
    names.push_back(it->getRecord()->getNameA());
  return names;
}

}  // namespace testdb
