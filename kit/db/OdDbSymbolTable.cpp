/*
 * Implements the named tables of a drawing database, their records and the iterators that walk
 * them. A table keeps record ids in stored order beside an index from folded name to id, and add,
 * appendRecordId and setNameA maintain the two. Nothing here drops an erased record's id from the
 * list, so lookups and iterators check for erasure as they go. Blocks list their entities in the
 * same way, while layer usage and block reference queries scan the database's slots. A table or
 * block must be in a database before it can take new members.
 */
#include "OdDbSymbolTable.h"

#include <algorithm>
#include <unordered_set>

#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbNames.h"
#include "OdDbObjects.h"

// The second argument repeats the direct base class from the header. Every concrete table gives
// TABLE as its DXF name, so that name alone does not tell one kind of table from another.
OD_RX_DEFINE(OdDbObjectIterator, OdRxObject, "")
OD_RX_DEFINE(OdDbSymbolTableIterator, OdRxObject, "")
OD_RX_DEFINE_ABSTRACT(OdDbSymbolTableRecord, OdDbObject, "")
OD_RX_DEFINE_ABSTRACT(OdDbSymbolTable, OdDbObject, "")
OD_RX_DEFINE(OdDbLayerTableRecord, OdDbSymbolTableRecord, "LAYER")
OD_RX_DEFINE(OdDbLayerTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, "LTYPE")
OD_RX_DEFINE(OdDbLinetypeTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, "STYLE")
OD_RX_DEFINE(OdDbTextStyleTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbBlockTableRecord, OdDbSymbolTableRecord, "BLOCK_RECORD")
OD_RX_DEFINE(OdDbBlockTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE_ABSTRACT(OdDbAbstractViewTableRecord, OdDbSymbolTableRecord, "")
OD_RX_DEFINE(OdDbViewTableRecord, OdDbAbstractViewTableRecord, "VIEW")
OD_RX_DEFINE(OdDbViewTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbViewportTableRecord, OdDbAbstractViewTableRecord, "VPORT")
OD_RX_DEFINE(OdDbViewportTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbUCSTableRecord, OdDbSymbolTableRecord, "UCS")
OD_RX_DEFINE(OdDbUCSTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbRegAppTableRecord, OdDbSymbolTableRecord, "APPID")
OD_RX_DEFINE(OdDbRegAppTable, OdDbSymbolTable, "TABLE")
OD_RX_DEFINE(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, "DIMSTYLE")
OD_RX_DEFINE(OdDbDimStyleTable, OdDbSymbolTable, "TABLE")

// ---- iterators

OdDbObjectIterator::OdDbObjectIterator(std::vector<OdDbObjectId> ids, bool skipErased)
    : m_ids(std::move(ids)), m_skipErased(skipErased) {
  // Passes any erased ids at the front, so that a new iterator stands on a usable id or is already
  // done.
  skip();
}

// Stays put if the current id qualifies. When only erased ids remain it stops at m_ids.size(),
// which is the done state.
void OdDbObjectIterator::skip() {
  if (!m_skipErased) return;
  while (m_pos < m_ids.size() && m_ids[m_pos].isErased()) ++m_pos;
}

// The skipErased given here replaces the constructor's choice for later moves.
void OdDbObjectIterator::start(bool atBeginning, bool skipErased) {
  m_skipErased = skipErased;
  if (atBeginning) {
    m_pos = 0;
    skip();
  } else {
    // Walks back from the end to the last id that qualifies. With ids a, b, c and c erased, it
    // tries position 2, then stops at 1, on b.
    m_pos = m_ids.size();
    while (m_pos > 0) {
      --m_pos;
      if (!skipErased || !m_ids[m_pos].isErased()) return;
    }
    // No id qualified and m_pos is now 0, which would name the first id. The end position makes
    // done() true instead.
    m_pos = m_ids.size();
  }
}

// The done state is the end of the list in both directions, so a backward loop tests done() just
// as a forward one does.
void OdDbObjectIterator::step(bool forward, bool skipErased) {
  m_skipErased = skipErased;
  if (forward) {
    // The bound keeps a finished iterator at the end however often it is stepped forward.
    if (m_pos < m_ids.size()) ++m_pos;
    skip();
    return;
  }
  // With ids a, b, c, b erased and the iterator on c, one step back tries position 1, rejects it
  // and stops at 0. The next step finds m_pos at 0, skips the loop and ends as done.
  while (m_pos > 0 && m_pos <= m_ids.size()) {
    --m_pos;
    if (!skipErased || !m_ids[m_pos].isErased()) return;
  }
  m_pos = m_ids.size();
}

// Null when the object is not an entity, so callers test the result.
OdSmartPtr<OdDbEntity> OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
  return OdDbEntity::cast(objectId().openObject(mode, openErased).get());
}

// A linear search that ignores erasure: it can land on an erased id even while the iterator skips
// them. On failure the position is unchanged.
bool OdDbObjectIterator::seek(OdDbObjectId id) {
  auto it = std::find(m_ids.begin(), m_ids.end(), id);
  if (it == m_ids.end()) return false;
  m_pos = std::size_t(it - m_ids.begin());
  return true;
}

OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::getRecord(OdDb::OpenMode mode, bool openErased) const {
  return OdDbSymbolTableRecord::cast(getRecordId().openObject(mode, openErased).get());
}

// ---- records and tables

void OdDbSymbolTableRecord::setName(const OdString& name) { setNameA(name.toUtf8()); }

// Renames without checking whether another record holds the name; add is where duplicates are
// refused.
void OdDbSymbolTableRecord::setNameA(std::string name) {
  // The index must be updated while m_name still holds the old name, because renameIndex finds the
  // entry by it. A record whose owner is not a symbol table is simply renamed.
  if (auto table = OdDbSymbolTable::cast(ownerId().openObject().get())) table->renameIndex(m_name, name, objectId());
  m_name = std::move(name);
}

// The index answers at once unless its entry is erased and the caller wants live records; only
// then are the records searched one by one.
OdDbObjectId OdDbSymbolTable::getAtA(std::string_view utf8Name, bool getErasedRecord) const {
  auto it = m_byName.find(odDbFoldName(utf8Name));
  if (it == m_byName.end()) return OdDbObjectId();
  if (it->second.isErased() && !getErasedRecord) {
    // An erased record may share its name with a live one added later.
    std::string key = it->first;
    // The scan compares folded names, so it finds a live record even when the index still points
    // to the erased one. The first in stored order is returned.
    for (const OdDbObjectId& id : m_records) {
      if (id.isErased()) continue;
      auto rec = OdDbSymbolTableRecord::cast(id.openObject().get());
      if (rec && odDbFoldName(rec->getNameA()) == key) return id;
    }
    return OdDbObjectId();
  }
  return it->second;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErasedRecord) const {
  return getAtA(name.toUtf8(), getErasedRecord);
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord) const {
  // The same flag serves the lookup and the opening, so an erased record that was found can also
  // be opened.
  return OdDbSymbolTableRecord::cast(getAt(name, getErasedRecord).openObject(mode, getErasedRecord).get());
}

// Looks in the record list and not the index, so it also finds erased records and those whose name
// is indexed to another record.
bool OdDbSymbolTable::has(OdDbObjectId id) const {
  return std::find(m_records.begin(), m_records.end(), id) != m_records.end();
}

// All checks come before the first change, so a refused record leaves the table as it was.
OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* record) {
  if (!record) throw OdError(eNullObjectPointer);
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNotInDatabase);
  // The lookup skips erased records, so the name of an erased record can be used again.
  if (!getAtA(record->getNameA()).isNull()) throw OdError(eDuplicateKey, record->getName());
  // A record that already has an id keeps it and is only given this table as its owner; otherwise
  // the database assigns one.
  OdDbObjectId id = record->objectId().isNull() ? db->addOdDbObject(record, objectId()) : record->objectId();
  record->setOwnerId(objectId());
  appendRecordId(id, record->getNameA());
  return id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipDeleted) const {
  OdDbSymbolTableIteratorPtr it(new OdDbSymbolTableIterator(m_records, skipDeleted));
  // The constructor has already placed the iterator at the front, so only a start from the back
  // needs another move.
  if (!atBeginning) it->start(false, skipDeleted);
  return it;
}

// Unlike add, this accepts duplicate names. Two records named Walls and WALLS both enter
// m_records, but the index key leads to the first.
void OdDbSymbolTable::appendRecordId(OdDbObjectId id, const std::string& utf8Name) {
  m_records.push_back(id);
  std::string key = odDbFoldName(utf8Name);
  auto it = m_byName.find(key);
  // The first live record of a name wins, as a reader that meets duplicates keeps the first.
  if (it == m_byName.end() || it->second.isErased()) m_byName[key] = id;
}

// The old entry goes only if it belongs to this record, so renaming a later duplicate does not
// unindex the first. emplace likewise leaves an existing entry for the new name alone.
void OdDbSymbolTable::renameIndex(const std::string& oldName, const std::string& newName, OdDbObjectId id) {
  auto it = m_byName.find(odDbFoldName(oldName));
  if (it != m_byName.end() && it->second == id) m_byName.erase(it);
  m_byName.emplace(odDbFoldName(newName), id);
}

// ---- layers

void OdDbLayerTable::generateUsageData() {
  OdDbDatabase* db = database();
  if (!db) return;
  // Layer zero and the current layer count as used even with no entity on them.
  std::unordered_set<OdDbObjectId> used;
  used.insert(db->getLayerZeroId());
  used.insert(db->getCLAYER());
  // Every entity of every block (erased ones excepted) and every viewport's frozen list.
  for (const OdDbStub& slot : db->slots()) {
    // Slots without an object, or marked erased, add nothing to the set.
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    if (auto* ent = dynamic_cast<OdDbEntity*>(slot.object)) {
      used.insert(ent->layerId());
      if (auto* vp = dynamic_cast<OdDbViewport*>(ent))
        for (const OdDbObjectId& id : vp->m_frozenLayerIds) used.insert(id);
    }
  }
  for (const OdDbObjectId& id : recordIds()) {
    // Opens erased layers too, so their mark is refreshed along with the others.
    auto layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForRead, true).get());
    if (!layer) continue;
    // Layers from external references and the layer defpoints count as in use whatever the scan
    // found.
    bool inUse = used.count(id) != 0 || layer->isDependent() || odDbFoldName(layer->getNameA()) == "defpoints";
    layer->m_inUse = inUse;
  }
}

// ---- text styles

void OdDbTextStyleTableRecord::font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const {
  // Unpacks one number: 0x3008022 gives bold and italic true, charset 0x80 (128) and
  // pitchAndFamily 0x22 (34).
  typeface = OdString::fromUtf8(m_typeface);
  bold = (m_fontFlags & 0x2000000) != 0;
  italic = (m_fontFlags & 0x1000000) != 0;
  charset = (m_fontFlags >> 8) & 0xFF;
  pitchAndFamily = m_fontFlags & 0xFF;
}

// ---- blocks

bool OdDbBlockTableRecord::hasAttributeDefinitions() const {
  // Stops at the first attribute definition that is not erased, so a block without any costs a
  // pass over all its entities.
  for (const OdDbObjectId& id : m_entityIds) {
    if (id.isErased()) continue;
    if (OdDbAttributeDefinition::cast(id.openObject().get())) return true;
  }
  return false;
}

bool OdDbBlockTableRecord::isModelSpaceName() const { return odDbFoldName(m_name) == "*model_space"; }

// A prefix test, since further layouts add a number to the name: *Paper_Space and *Paper_Space0
// both match. The model space name must match whole.
bool OdDbBlockTableRecord::isPaperSpaceName() const {
  std::string n = odDbFoldName(m_name);
  return n.rfind("*paper_space", 0) == 0;
}

OdDb::XrefStatus OdDbBlockTableRecord::xrefStatus() const {
  if (!isFromExternalReference()) return OdDb::kXrfNotAnXref;
  // Tested before the resolved bit, so an unloaded reference reports as unloaded even if that bit
  // is still set.
  if (m_unloaded) return OdDb::kXrfUnloaded;
  return isResolved() ? OdDb::kXrfResolved : OdDb::kXrfUnresolved;
}

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* entity) {
  if (!entity) throw OdError(eNullObjectPointer);
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNotInDatabase);
  // An entity that already has an id is not added to the database again, only owned and listed
  // here.
  OdDbObjectId id = entity->objectId().isNull() ? db->addOdDbObject(entity, objectId()) : entity->objectId();
  entity->setOwnerId(objectId());
  // Fills in a layer only when the entity has none: the current layer, or layer zero if no current
  // layer is set.
  if (entity->layerId().isNull()) entity->setLayer(db->getCLAYER().isNull() ? db->getLayerZeroId() : db->getCLAYER());
  if (entity->linetypeId().isNull()) entity->setLinetype(db->getLinetypeByLayerId());
  m_entityIds.push_back(id);
  // Vertices and attributes made before the owner joined the database join with it.
  if (auto* poly = dynamic_cast<OdDbComplexPolyline*>(entity)) {
    // Moving the list to a local lets the loop run undisturbed by what appendVertex does to the
    // entity's own list. The attributes below are handled alike.
    auto owned = std::move(poly->m_ownedVertices);
    for (auto& v : owned) poly->appendVertex(v);
  }
  if (auto* ref = dynamic_cast<OdDbBlockReference*>(entity)) {
    auto owned = std::move(ref->m_ownedAttributes);
    for (auto& a : owned) ref->appendAttribute(a);
  }
  return id;
}

// Example: r1 inserts this block inside block B, and r2 inserts B in model space. With directOnly
// the result is r1; without it, r1's owner B is searched next and r2 is added.
void OdDbBlockTableRecord::getBlockReferenceIds(OdDbObjectIdArray& ids, bool directOnly, bool) const {
  ids.clear();
  OdDbDatabase* db = database();
  if (!db) return;
  // References by block: one pass over the drawing.
  std::unordered_map<OdDbStub*, std::vector<OdDbObjectId>> refsTo;
  for (const OdDbStub& slot : db->slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(slot.object))
      refsTo[ref->m_blockRecordId.stub()].push_back(OdDbObjectId(const_cast<OdDbStub*>(&slot)));
  }
  std::vector<OdDbObjectId> pending{objectId()};
  // Each block is queued at most once, so the search ends even if blocks contain each other. This
  // block is marked from the start.
  std::unordered_set<OdDbStub*> seenBlocks{objectId().stub()};
  std::unordered_set<OdDbStub*> seenRefs;
  while (!pending.empty()) {
    OdDbObjectId block = pending.back();
    pending.pop_back();
    for (const OdDbObjectId& refId : refsTo[block.stub()]) {
      if (!seenRefs.insert(refId.stub()).second) continue;
      ids.append(refId);
      if (directOnly) continue;
      auto ref = refId.openObject();
      OdDbObjectId owner = ref ? ref->ownerId() : OdDbObjectId();
      if (!owner.isNull() && seenBlocks.insert(owner.stub()).second) pending.push_back(owner);
    }
  }
}

// Both ids come from the database, not from a name lookup, and are null for a table outside a
// database.
OdDbObjectId OdDbBlockTable::getModelSpaceId() const { return database() ? database()->getModelSpaceId() : OdDbObjectId(); }
OdDbObjectId OdDbBlockTable::getPaperSpaceId() const { return database() ? database()->getPaperSpaceId() : OdDbObjectId(); }

OdDbObjectId OdDbViewportTable::getActiveViewportId() const { return getAtA("*Active"); }

// ---- dimension styles

const OdDxfGroup* OdDbDimStyleTableRecord::variable(int groupCode) const {
  for (const OdDxfGroup& g : m_variables)
    if (g.code == groupCode) return &g;
  return nullptr;
}

// A real value is read from the first of the group's three coordinates. The default covers only a
// missing group.
double OdDbDimStyleTableRecord::getDouble(int groupCode, double defaultValue) const {
  const OdDxfGroup* g = variable(groupCode);
  return g ? g->xyz[0] : defaultValue;
}

std::int32_t OdDbDimStyleTableRecord::getInt(int groupCode, std::int32_t defaultValue) const {
  const OdDxfGroup* g = variable(groupCode);
  return g ? std::int32_t(g->integer) : defaultValue;
}

OdString OdDbDimStyleTableRecord::getString(int groupCode) const {
  const OdDxfGroup* g = variable(groupCode);
  return g ? g->string() : OdString();
}

// The stored value is a handle, which only the database can turn into an id, so a style outside a
// database yields null.
OdDbObjectId OdDbDimStyleTableRecord::getId(int groupCode) const {
  const OdDxfGroup* g = variable(groupCode);
  if (!g || !database()) return OdDbObjectId();
  return database()->getOdDbObjectId(g->handle());
}

void OdDbDimStyleTableRecord::setVariable(const OdDxfGroup& g) {
  // A code already present is overwritten in place, which keeps one entry per code and the order
  // intact.
  for (OdDxfGroup& v : m_variables)
    if (v.code == g.code) { v = g; return; }
  // Finds the first code not below the new one. With 40 and 140 stored, 44 goes in before 140.
  auto it = std::lower_bound(m_variables.begin(), m_variables.end(), g.code,
                             [](const OdDxfGroup& a, int code) { return a.code < code; });
  m_variables.insert(it, g);
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipDeleted) const {
  // The iterator gets its own copy of the ids, so entities appended during a walk are not visited.
  OdDbObjectIteratorPtr it(new OdDbObjectIterator(m_entityIds, skipDeleted));
  if (!atBeginning) it->start(false, skipDeleted);
  return it;
}
