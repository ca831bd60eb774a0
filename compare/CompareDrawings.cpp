/*
 * Compares two versions of a drawing and shows the outcome inside the base drawing by moving
 * entities to result layers. CompareDrawings prepares those layers, layer zero and the point
 * tolerance in globals, then pairs block records by name and hands each pair to RunCompare.
 * RunCompare matches entities by handle, sorts them by outcome, and finally clones added and
 * changed ones from the new drawing into the base block. It depends on the globals being filled
 * first, and two runs must not overlap because they share them.
 */
#include "CompareDrawings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "CompareEntities.h"
#include "CompareTables.h"
#include "Log.h"
#include "OdDbEntities.h"
#include "OdDbIdMapping.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGsViewSetup.h"
#include "ParseCommandLine.h"

namespace {

// The values index both g_ResultLayers and kCompareLayers, so a reordered or added entry must
// change in all three places, along with the loops' count of 7.
enum ResultLayer { kUnchanged, kUnchangedLayerOff, kDeleted, kAdded, kChanged, kChangedOriginal, kUnsupported };

// The result layers of the run's base drawing, in kCompareLayers order, and its layer 0.
OdDbObjectId g_ResultLayers[7];
OdDbObjectId g_LayerZero;

OdDbObjectId findOrAddLayer(OdDbDatabase* db, const char* name) {
  OdSmartPtr<OdDbLayerTable> table = odDbOpen<OdDbLayerTable>(db->getLayerTableId(), OdDb::kForWrite);
  if (!table) return OdDbObjectId();
  if (OdDbObjectId id = table->getAtA(name); !id.isNull()) return id;
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setNameA(name);
  layer->setLinetypeObjectId(db->getLinetypeContinuousId());
  return table->add(layer.get());
}

// Index 256 means "by layer", so the entity shows the color of the result layer it is put on. Must
// run after the attribute comparison in RunCompare, which reads the original color.
void setByLayer(OdDbEntity* e) {
  e->setColor(OdCmColor(OdCmEntityColor::kByLayer));
  e->setColorIndex(256);
}

// The farther of the extents' span and its farthest corner from the origin: the coordinates'
// magnitude, which decides how far the digits of a rewritten file may move a point.
double drawingSize(OdDbDatabase* db) {
  OdGeExtents3d box(db->getEXTMIN(), db->getEXTMAX());
  // Stored extents that are invalid or more than 1e19 apart are not used; box then starts afresh
  // and is computed from model space, and the size is 0 if that fails.
  if (!box.isValidExtents() || box.maxPoint().distanceTo(box.minPoint()) > 1e19) {
    box = OdGeExtents3d();
    if (!odGsBlockExtents(db->getModelSpaceId(), box)) return 0.0;
  }
  const double span = box.maxPoint().distanceTo(box.minPoint());
  // Points from (1000,0,0) to (1010,0,0) span only 10, but the farthest corner is 1010 from the
  // origin, so the size is 1010.
  const double far = std::max(box.minPoint().distanceTo(OdGePoint3d::kOrigin), box.maxPoint().distanceTo(OdGePoint3d::kOrigin));
  return std::isfinite(span) && std::isfinite(far) ? std::max(span, far) : 0.0;
}

std::vector<std::string> handlesOf(const OdDbBlockTableRecord* block) {
  std::vector<std::string> handles;
  // Taking the handles as text beforehand means that RunCompare does not iterate a block while
  // clones are being added to it.
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    handles.push_back(it->objectId().getHandle().asciiA());
  return handles;
}

OdDbObjectId idOf(OdDbDatabase* db, const std::string& handle) { return db->getOdDbObjectId(OdDbHandle(std::string_view(handle))); }

const char* className(const OdDbEntity* e) { return e->isA()->nameA(); }

// Copies the listed entities of the new drawing into the base block and puts each copy on layer.
void copyInto(OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, OdDbBlockTableRecord* baseBlock,
              const OdDbObjectIdArray& ids, OdDbObjectId layer) {
  if (ids.size() == 0 || !odDbOpen<OdDbEntity>(ids[0])) return;
  OdDbIdMapping mapping(baseDrawing.get());
  newDrawing->wblockCloneObjects(ids, baseBlock->objectId(), mapping, OdDb::kDrcIgnore, false);
  for (unsigned i = 0; i < ids.size(); ++i) {
    OdDbIdPair pair(ids[i]);
    if (!mapping.compute(pair)) continue;
    OdSmartPtr<OdDbEntity> copy = odDbOpen<OdDbEntity>(pair.value(), OdDb::kForWrite);
    if (!copy) continue;
    copy->setLayer(layer);
    copy->setColorIndex(256);
  }
}

// The attributes of the two references, walked in step until the base's end.
template <class Each>
void eachAttributePair(const OdDbBlockReference* baseRef, const OdDbBlockReference* newRef, Each each) {
  OdDbObjectIteratorPtr itBase = baseRef->attributeIterator(), itNew = newRef->attributeIterator();
  if (!itBase || !itNew) return;
  for (; !itBase->done(); itBase->step()) {
    // Attributes are paired by position, not by tag. When the new reference has fewer, n is null
    // for the rest; when it has more, the surplus is not visited. The callback must test its
    // pointers.
    OdSmartPtr<OdDbAttribute> b = odDbOpen<OdDbAttribute>(itBase->objectId(), OdDb::kForWrite);
    OdSmartPtr<OdDbAttribute> n = itNew->done() ? OdSmartPtr<OdDbAttribute>() : odDbOpen<OdDbAttribute>(itNew->objectId(), OdDb::kForWrite);
    if (!itNew->done()) itNew->step();
    each(b.get(), n.get());
  }
}

}  // namespace

// Returns -1 before any change if a shared handle names two classes, otherwise 0. Cloning comes
// last, so entities copied into baseBlock do not enter the comparison themselves.
int RunCompare(OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, OdDbBlockTableRecord* newBlock,
               OdDbBlockTableRecord* baseBlock) {
  const std::vector<std::string> baseHandles = handlesOf(baseBlock), newHandles = handlesOf(newBlock);
  const std::unordered_set<std::string> inBase(baseHandles.begin(), baseHandles.end());
  const std::unordered_set<std::string> inNew(newHandles.begin(), newHandles.end());

  // A handle that names entities of two classes means the drawings are not versions of one
  // another: that is found before anything of the pair is touched.
  for (const std::string& handle : newHandles) {
    if (!inBase.count(handle)) continue;
    OdSmartPtr<OdDbEntity> n = odDbOpen<OdDbEntity>(idOf(newDrawing.get(), handle));
    OdSmartPtr<OdDbEntity> b = odDbOpen<OdDbEntity>(idOf(baseDrawing.get(), handle));
    if (!n || !b || n->isA() == b->isA()) continue;
    printMessage("Files are not versions of one another. Aborting Compare.");
    printValue("Base Entity Type", className(b.get()));
    printValue("New Entity Type", className(n.get()));
    return -1;
  }

  for (const std::string& handle : baseHandles) {
    if (inNew.count(handle)) continue;
    OdSmartPtr<OdDbEntity> gone = odDbOpen<OdDbEntity>(idOf(baseDrawing.get(), handle), OdDb::kForWrite);
    if (!gone) continue;
    gone->setLayer(g_ResultLayers[kDeleted]);
    gone->setColorIndex(256);
  }

  OdDbObjectIdArray added, changed;
  for (const std::string& handle : newHandles) {
    try {
      if (!inBase.count(handle)) {
        const OdDbObjectId id = idOf(newDrawing.get(), handle);
        if (id.isValid()) added.push_back(id);
        continue;
      }
      OdSmartPtr<OdDbEntity> n = odDbOpen<OdDbEntity>(idOf(newDrawing.get(), handle), OdDb::kForWrite);
      OdSmartPtr<OdDbEntity> b = odDbOpen<OdDbEntity>(idOf(baseDrawing.get(), handle), OdDb::kForWrite);
      if (!n || !b) continue;

      CompareFlags flags;
      int code = kNoChange;
      if (gCompareAttributes) {
        // The chain stops at the first difference: an entity whose layer and color both differ is
        // flagged here for its layer alone. It has to run before layers and colors are overwritten
        // below.
        if (n->layer().iCompare(b->layer()) != 0) { code = kLayerChanged; flags.SetLayerChanged(); }
        else if (n->colorIndex() != b->colorIndex()) { code = kColorChanged; flags.SetColorChanged(); }
        else if (n->lineWeight() != b->lineWeight()) { code = kLineWeightChanged; flags.SetLineWeightChanged(); }
        else if (n->linetype().iCompare(b->linetype()) != 0) { code = kLineTypeChanged; flags.SetLineTypeChanged(); }
      }
      int entityCode = kNoChange;
      const bool supported = CompareEntity(n.get(), b.get(), flags, newDrawing, baseDrawing, entityCode);
      if (!supported) showValue("WARNING: Unsupported entity type in Compare", className(b.get()));
      // A result from CompareEntity replaces the attribute code, while kNoChange leaves it in
      // place: an entity that differs only in color still counts as changed.
      if (entityCode != kNoChange) code = entityCode;

      // isA gives the exact class, so classes derived from the block reference take the general
      // path below. References are handled apart because their attributes are separate entities
      // that need layers too.
      if (supported && b->isA() == OdDbBlockReference::desc()) {
        auto* baseRef = static_cast<OdDbBlockReference*>(b.get());
        auto* newRef = static_cast<OdDbBlockReference*>(n.get());
        setByLayer(baseRef);
        if (!baseRef->attributeIterator() || !newRef->attributeIterator()) continue;
        if (code == kNoChange) {
          // An unchanged reference goes to layer zero while its attributes go to the unchanged
          // layer. What the referenced block contains is sorted when that block's own record is
          // walked.
          baseRef->setLayer(g_LayerZero);
          eachAttributePair(baseRef, newRef, [](OdDbAttribute* ba, OdDbAttribute*) {
            if (ba) ba->setLayer(g_ResultLayers[kUnchanged]);
          });
        } else {
          baseRef->setLayer(g_ResultLayers[kChangedOriginal]);
          changed.push_back(newRef->objectId());
          eachAttributePair(baseRef, newRef, [&](OdDbAttribute* ba, OdDbAttribute* na) {
            if (ba) ba->setLayer(g_ResultLayers[kChangedOriginal]);
            if (na) {
              na->setLayer(g_ResultLayers[kChanged]);
              changed.push_back(na->objectId());
            }
          });
        }
        continue;
      }
      setByLayer(b.get());
      setByLayer(n.get());
      // Tested before code, so an unsupported entity goes to its own layer even if an attribute
      // difference was found.
      if (!supported) {
        b->setLayer(g_ResultLayers[kUnsupported]);
      } else if (code == kNoChange) {
        // The original layer must be read before setLayer replaces it; afterwards layerId would
        // name the result layer and the off state would be lost.
        OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(b->layerId());
        b->setLayer(g_ResultLayers[layer && layer->isOff() ? kUnchangedLayerOff : kUnchanged]);
      } else {
        g_CompareResults.emplace(handle, flags);
        b->setLayer(g_ResultLayers[kChangedOriginal]);
        n->setLayer(g_ResultLayers[kChanged]);
        changed.push_back(n->objectId());
      }
    } catch (const OdError&) {
      // What failed for this handle ends its processing; the walk goes on.
    }
  }

  if (added.size() > 0) {
    printMessage("Added Objects");
    copyInto(newDrawing, baseDrawing, baseBlock, added, g_ResultLayers[kAdded]);
  }
  if (changed.size() > 0) {
    printMessage("Changed Objects");
    copyInto(newDrawing, baseDrawing, baseBlock, changed, g_ResultLayers[kChanged]);
  }
  printMessage("Done with RunCompare");
  return 0;
}

int CompareDrawings(OdDbDatabasePtr newDrawing, OdDbDatabasePtr baseDrawing, const BlockNameMapper& blockName) {
  if (!newDrawing || !baseDrawing) return -2020;
  for (int i = 0; i < 7; ++i) g_ResultLayers[i] = findOrAddLayer(baseDrawing.get(), kCompareLayers[i].name);
  if (g_ResultLayers[kUnchanged].isNull() || g_ResultLayers[kUnchangedLayerOff].isNull() ||
      g_ResultLayers[kDeleted].isNull() || g_ResultLayers[kAdded].isNull()) {
    printMessage("Unable to create layers in new file");
    return -2020;
  }
  for (int i = 0; i < 7; ++i)
    if (OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(g_ResultLayers[i], OdDb::kForWrite))
      layer->setColorIndex(kCompareLayers[i].colorIndex);
  g_LayerZero = baseDrawing->getLayerZeroId();
  // Scaled to the larger drawing: a size of 1010 gives about 1.01e-6, and two drawings without
  // usable extents give 0. It must be set before the first RunCompare.
  g_ComparePointTolerance = 1e-9 * std::max(drawingSize(baseDrawing.get()), drawingSize(newDrawing.get()));

  OdSmartPtr<OdDbBlockTable> baseBlocks = odDbOpen<OdDbBlockTable>(baseDrawing->getBlockTableId());
  OdSmartPtr<OdDbBlockTable> newBlocks = odDbOpen<OdDbBlockTable>(newDrawing->getBlockTableId());
  if (baseBlocks && newBlocks) {
    // The walk takes the records as they are now: copies of blocks that the comparison brings in
    // are not compared again.
    const std::vector<OdDbObjectId> records = baseBlocks->recordIds();
    for (OdDbObjectId id : records) {
      OdSmartPtr<OdDbBlockTableRecord> baseBlock = odDbOpen<OdDbBlockTableRecord>(id);
      if (!baseBlock) continue;
      const OdString name = blockName ? blockName(baseBlock.get()) : baseBlock->getName();
      OdSmartPtr<OdDbBlockTableRecord> newBlock = odDbOpen<OdDbBlockTableRecord>(newBlocks->getAt(name));
      // A base block without a counterpart is skipped and its entities keep their layers. After a
      // -1 the walk goes on to the next block.
      if (newBlock) RunCompare(newDrawing, baseDrawing, newBlock.get(), baseBlock.get());
    }
  }
  printMessage("Done with Compare");
  return 0;
}
