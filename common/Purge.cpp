// Purge of unused blocks and layers.
#include "Purge.h"

#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OdDbModel.h"
#include "Unicode.h"

// Works out which named blocks are still reachable from a layout, erases the rest, then erases the
// layers left without use. The drawing is scanned first for block references and for other
// pointers to blocks, and each surveyed block gets a record in this list. Blocks referenced only
// from inside other blocks stay undecided until the states of their owners settle them by name.
// Erasing starts only after all states are settled, and layers come last because erased blocks may
// have been their only users.
std::list<BlockUsageRecord> gBlockUsageList;

namespace {

constexpr std::int32_t kUndecided = -1, kUnused = 0, kUsed = 1;

std::string escaped(const OdString& name) { return escapeUnicode(name, OdString(L"\\u")); }

bool startsWith(const OdString& name, const wchar_t* prefix) {
  const OdString p(prefix);
  return name.getLength() >= p.getLength() && name.left(p.getLength()) == p;
}

// In DXF, 340 to 349 are hard pointers and 360 to 369 hard owners. The soft ranges, 330 to 339 and
// 350 to 359, are left out, so such a link alone does not keep a block.
bool isHardPointer(const OdDxfGroup& g) {
  return (g.code >= 340 && g.code <= 349) || (g.code >= 360 && g.code <= 369);
}

// Blocks that objects other than block references point at: dimension-style arrow heads,
// multileader and table contents, dynamic blocks named by their anonymous representations, and
// arrow overrides in extended data. The reference survey does not see them, and erasing them
// would leave those objects pointing at nothing.
std::unordered_set<OdDbStub*> blocksNamedElsewhere(OdDbDatabase& db) {
  // The set may also hold objects that are not blocks, such as styles or layers. They do no harm,
  // because it is only ever asked about the stubs of block records.
  std::unordered_set<OdDbStub*> ids;
  auto note = [&](const OdDbObjectId& id) {
    if (!id.isNull()) ids.insert(id.stub());
  };
  auto noteHandle = [&](const OdDxfGroup& g) { note(db.getOdDbObjectId(g.handle(), false)); };
  auto noteGroups = [&](const OdDxfGroupList& groups) {
    for (const OdDxfGroup& g : groups)
      if (isHardPointer(g)) noteHandle(g);
  };
  for (const OdDbStub& slot : db.slots()) {
    // An erased object no longer needs its targets, so its pointers must not keep a block alive.
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    OdDbObject* object = slot.object;
    // Extended data can hang on an object of any type, so it is read before the type is looked at.
    // Group code 1005 holds a database handle.
    if (const auto* apps = object->xdataApps())
      for (const OdDbXDataApp& app : *apps)
        for (const OdDxfGroup& g : app.groups)
          if (g.code == 1005) noteHandle(g);
    if (auto* style = dynamic_cast<OdDbDimStyleTableRecord*>(object)) {
      for (const OdDbObjectId& id : {style->dimblk(), style->dimblk1(), style->dimblk2(), style->dimldrblk()}) note(id);
    } else if (auto* leader = dynamic_cast<OdDbMLeader*>(object)) {
      note(leader->m_blockContentId);
      noteGroups(leader->m_groups);
    } else if (auto* table = dynamic_cast<OdDbTable*>(object)) {
      noteGroups(table->m_groups);
    } else if (auto* grouped = dynamic_cast<OdDbGroupedObject*>(object)) {
      noteGroups(grouped->m_groups);
    } else if (auto* proxy = dynamic_cast<OdDbProxyObject*>(object)) {
      noteGroups(proxy->m_groups);
    } else if (auto* proxyEntity = dynamic_cast<OdDbProxyEntity*>(object)) {
      noteGroups(proxyEntity->m_groups);
    }
  }
  return ids;
}

// The live block references of the drawing by the block they insert, in the drawing's order: one
// pass, so that the survey does not walk the whole drawing once per block.
std::unordered_map<OdDbStub*, std::vector<OdDbObjectId>> referencesByBlock(OdDbDatabase& db) {
  std::unordered_map<OdDbStub*, std::vector<OdDbObjectId>> refs;
  for (const OdDbStub& slot : db.slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(slot.object))
      refs[ref->m_blockRecordId.stub()].push_back(OdDbObjectId(const_cast<OdDbStub*>(&slot)));
  }
  return refs;
}

// Erasing a definition takes its entities (and what they own) with it, so that the layers only
// they used are free for the layer step.
void eraseBlockDefinition(OdDbBlockTableRecord& block) {
  // Runs before the record itself is erased, while the block's entity list is still that of a live
  // definition.
  for (const OdDbObjectId& id : block.entityIds()) {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
    if (entity.isNull()) continue;
    // Attributes, vertices and the closing sequence end are objects with ids of their own, held by
    // the entity, so each is erased explicitly before its owner.
    if (auto* reference = OdDbBlockReference::cast(entity.get()).get()) {
      for (const OdDbObjectId& sub : reference->m_attributeIds)
        if (OdDbObjectPtr o = sub.openObject(OdDb::kForWrite); !o.isNull()) o->erase();
      if (OdDbObjectPtr o = reference->m_seqendId.openObject(OdDb::kForWrite); !o.isNull()) o->erase();
    } else if (auto* polyline = OdDbComplexPolyline::cast(entity.get()).get()) {
      for (const OdDbObjectId& sub : polyline->m_vertexIds)
        if (OdDbObjectPtr o = sub.openObject(OdDb::kForWrite); !o.isNull()) o->erase();
      if (OdDbObjectPtr o = polyline->m_seqendId.openObject(OdDb::kForWrite); !o.isNull()) o->erase();
    }
    entity->erase();
  }
  for (const OdDbObjectId& id : {block.m_blockBeginId, block.m_blockEndId})
    if (OdDbObjectPtr o = id.openObject(OdDb::kForWrite); !o.isNull()) o->erase();
  block.erase();
}

// Adds one record for the block. A reference in model or paper space settles it as used;
// references inside other blocks only collect the owners' names for resolveUsage.
void surveyBlock(const OdDbBlockTableRecord& block, const OdDbObjectId& modelSpaceId, const OdDbObjectId& paperSpaceId,
                 const std::unordered_set<OdDbStub*>& namedElsewhere,
                 const std::unordered_map<OdDbStub*, std::vector<OdDbObjectId>>& referencesOf) {
  const OdString name = block.getName();
  // The prefix only switches the printed diagnostics on; it has no influence on the state.
  const bool diagnostics = startsWith(name, L"A2");
  if (diagnostics)
    std::cout << "Block Name:  " << escaped(name) << "     "
              << (block.xrefStatus() != OdDb::kXrfNotAnXref ? "XREF" : "") << std::endl;
  BlockUsageRecord record;
  record.name = name;
  // An empty list that outlives the call, so that the reference below can bind to it without
  // copying the vector that was found.
  static const std::vector<OdDbObjectId> kNone;
  const auto found = referencesOf.find(block.objectId().stub());
  const std::vector<OdDbObjectId>& references = found == referencesOf.end() ? kNone : found->second;
  if (references.empty()) {
    record.state = kUnused;
  } else {
    record.state = kUndecided;
    bool unreadableOwner = false;
    for (const OdDbObjectId& referenceId : references) {
      // This open lies outside the try block: a failure ends the purge and reaches the caller, at
      // a point where nothing has been erased yet.
      OdDbObjectPtr reference = referenceId.safeOpenObject(OdDb::kForRead);
      const OdDbObjectId owner = reference->ownerId();
      try {
        if (owner == modelSpaceId) {
          if (record.state == kUndecided) {
            if (diagnostics) std::cout << "    Owned by ModelSpace" << std::endl;
            record.state = kUsed;
          }
        } else if (owner == paperSpaceId) {
          if (record.state == kUndecided) {
            if (diagnostics) std::cout << "    Owned by PaperSpace" << std::endl;
            record.state = kUsed;
          }
        } else if (!owner.isNull() && !owner.isErased()) {
          OdDbBlockTableRecordPtr ownerBlock = owner.safeOpenObject(OdDb::kForRead);
          const OdString ownerName = ownerBlock->getName();
          bool known = false;
          for (const OdString& o : record.owners) known = known || o == ownerName;
          if (!known) {
            if (diagnostics) std::cout << "    Owner Block Name:  " << escaped(ownerName) << std::endl;
            record.owners.append(ownerName);
          }
        }
      } catch (const OdError& e) {
        std::cout << "ODA Error:" << odStringToUtf8(e.description()) << std::endl;
        unreadableOwner = true;
      } catch (...) {
        std::cout << "Problem accessing block information: " << referenceId.getHandle().ascii().toUtf8() << std::endl;
        unreadableOwner = true;
      }
    }
    // Like an owner without a record: the reference may still be drawn, so the block stays.
    if (unreadableOwner) record.state = kUsed;
  }
  // Comes last so that it overrides the verdict above: an arrow head block with no block reference
  // at all is first marked unused and here becomes used.
  if (namedElsewhere.count(block.objectId().stub())) record.state = kUsed;
  gBlockUsageList.push_back(record);
}

// Passes until one makes nothing used. An owner without a record of its own (an anonymous block,
// which the purge never erases) keeps its references alive, so it counts as used.
void resolveUsage() {
  // A pass is repeated only after a record turned used, which happens at most once per record, so
  // the loop ends. If A sits in B, B in C, and C is used, with the list in the order A, B, C, the
  // first pass settles B, the second A, and the third changes nothing.
  bool changed = true;
  while (changed) {
    changed = false;
    for (BlockUsageRecord& record : gBlockUsageList) {
      if (record.state != kUndecided) continue;
      bool used = false, undecided = false, allKnown = true;
      for (const OdString& owner : record.owners) {
        bool hasRecord = false;
        for (const BlockUsageRecord& other : gBlockUsageList) {
          // Owners are known by name only, and the match ignores case, as block names do.
          if (other.name.iCompare(owner) != 0) continue;
          hasRecord = true;
          if (other.state == kUsed) used = true;
          else if (other.state == kUndecided) undecided = true;
        }
        if (!hasRecord) allKnown = false;
      }
      if (used || !allKnown) {
        record.state = kUsed;
        changed = true;
      } else if (!undecided) {
        // Reached when all noted owners are unused, or when there are none: a block whose
        // references all have erased owners ends here.
        record.state = kUnused;
      }
    }
  }
}

}  // namespace

int purgeUnusedBlocksAndLayers(OdDbDatabasePtr db) {
  // Records of an earlier call (maybe of another drawing) must not decide what this one erases.
  gBlockUsageList.clear();
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId modelSpaceId = blocks->getModelSpaceId();
  const OdDbObjectId paperSpaceId = blocks->getPaperSpaceId();
  // Both collections are built once, before the loop, and stay valid through it because the survey
  // erases nothing.
  const std::unordered_set<OdDbStub*> namedElsewhere = blocksNamedElsewhere(*db);
  const auto referencesOf = referencesByBlock(*db);

  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecord(OdDb::kForRead).get());
    if (block.isNull()) continue;
    const OdString name = block->getName();
    // Layout blocks are the roots of the usage and count as used without a look at their
    // references. Other names beginning with "*" match neither branch and get no record.
    if (startsWith(name, L"*Model") || startsWith(name, L"*Paper")) {
      BlockUsageRecord record;
      record.name = name;
      record.state = kUsed;
      gBlockUsageList.push_back(record);
    } else if (!startsWith(name, L"*")) {
      surveyBlock(*block, modelSpaceId, paperSpaceId, namedElsewhere, referencesOf);
    }
  }

  resolveUsage();

  for (const BlockUsageRecord& record : gBlockUsageList) {
    // A record that is still undecided is kept as well; only a definite unused verdict leads to
    // erasing.
    if (record.state != kUnused) continue;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blocks->getAt(record.name, OdDb::kForWrite, false).get());
    if (!block.isNull()) eraseBlockDefinition(*block);
  }

  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  // Has to follow the erasing of blocks and precede isInUse, which reports what was gathered here.
  // Gathered earlier, it would still count the entities of the erased blocks as users of their
  // layers.
  layers->generateUsageData();
  for (OdDbSymbolTableIteratorPtr it = layers->newIterator(); !it->done(); it->step()) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (!layer.isNull() && !layer->isInUse()) layer->erase();
  }
  return 0;
}
