/*
 * Implements name lookup and editing for dictionaries and works out which viewport of a
 * paper-space layout stands for the sheet itself. A dictionary keeps its entries in a list and
 * finds them through a map from folded name to list position, so an edit must leave the two in
 * step. The viewport functions share one scan of the layout's block, made afresh on each call.
 * Erased objects are hidden from lookup by name and left out of that scan.
 */
#include "OdDbObjects.h"

#include <algorithm>

#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbNames.h"
#include "OdDbSymbolTable.h"

OD_RX_DEFINE(OdDbDictionaryIterator, OdRxObject, "")
OD_RX_DEFINE(OdDbDictionary, OdDbObject, "DICTIONARY")
OD_RX_DEFINE(OdDbDictionaryWithDefault, OdDbDictionary, "ACDBDICTIONARYWDFLT")
OD_RX_DEFINE(OdDbXrecord, OdDbObject, "XRECORD")
OD_RX_DEFINE(OdDbGroup, OdDbObject, "GROUP")
OD_RX_DEFINE(OdDbPlotSettings, OdDbObject, "PLOTSETTINGS")
OD_RX_DEFINE(OdDbLayout, OdDbPlotSettings, "LAYOUT")
OD_RX_DEFINE(OdDbRasterImageDef, OdDbObject, "IMAGEDEF")
OD_RX_DEFINE(OdDbRasterImageDefReactor, OdDbObject, "IMAGEDEF_REACTOR")
OD_RX_DEFINE(OdDbRasterVariables, OdDbObject, "RASTERVARIABLES")
OD_RX_DEFINE_ABSTRACT(OdDbUnderlayDefinition, OdDbObject, "")
OD_RX_DEFINE(OdDbPdfDefinition, OdDbUnderlayDefinition, "PDFDEFINITION")
OD_RX_DEFINE(OdDbDwfDefinition, OdDbUnderlayDefinition, "DWFDEFINITION")
OD_RX_DEFINE(OdDbDgnDefinition, OdDbUnderlayDefinition, "DGNDEFINITION")
OD_RX_DEFINE_ABSTRACT(OdDbGroupedObject, OdDbObject, "")
OD_RX_DEFINE(OdDbMlineStyle, OdDbGroupedObject, "MLINESTYLE")
OD_RX_DEFINE(OdDbMLeaderStyle, OdDbGroupedObject, "MLEADERSTYLE")
OD_RX_DEFINE(OdDbTableStyle, OdDbGroupedObject, "TABLESTYLE")
OD_RX_DEFINE(OdDbField, OdDbGroupedObject, "FIELD")
OD_RX_DEFINE(OdDbSpatialFilter, OdDbGroupedObject, "SPATIAL_FILTER")
OD_RX_DEFINE(OdDbVisualStyle, OdDbGroupedObject, "VISUALSTYLE")
OD_RX_DEFINE(OdDbMaterial, OdDbGroupedObject, "MATERIAL")
OD_RX_DEFINE(OdDbScale, OdDbGroupedObject, "SCALE")
OD_RX_DEFINE(OdDbDictionaryVar, OdDbObject, "DICTIONARYVAR")
OD_RX_DEFINE(OdDbPlaceHolder, OdDbObject, "ACDBPLACEHOLDER")
OD_RX_DEFINE(OdDbSortentsTable, OdDbObject, "SORTENTSTABLE")
OD_RX_DEFINE(OdDbIdBuffer, OdDbObject, "IDBUFFER")
OD_RX_DEFINE(OdDbProxyObject, OdDbObject, "ACAD_PROXY_OBJECT")

OdDbObjectId OdDbDictionary::getAtA(std::string_view utf8Name) const {
  auto it = m_index.find(odDbFoldName(utf8Name));
  if (it == m_index.end()) return OdDbObjectId();
  OdDbObjectId id = m_entries[it->second].second;
  // The entry of an erased object stays in the list, so bringing the object back with erase(false)
  // makes its name resolve again.
  return id.isErased() ? OdDbObjectId() : id;
}

OdDbObjectId OdDbDictionary::getAt(const OdString& name) const { return getAtA(name.toUtf8()); }

bool OdDbDictionary::has(OdDbObjectId id) const {
  for (const auto& e : m_entries)
    if (e.second == id) return true;
  return false;
}

OdString OdDbDictionary::nameAt(OdDbObjectId id) const {
  for (const auto& e : m_entries)
    if (e.second == id) return OdString::fromUtf8(e.first);
  return OdString();
}

void OdDbDictionary::setAtId(std::string utf8Name, OdDbObjectId id) {
  std::string key = odDbFoldName(utf8Name);
  auto it = m_index.find(key);
  if (it != m_index.end()) {
    // A replaced entry keeps its position but takes the new spelling: setting "WALLS" over "Walls"
    // leaves one entry, now spelled "WALLS".
    m_entries[it->second] = {std::move(utf8Name), id};
    return;
  }
  // The size before the append is the position the new entry will get, so the index is filled
  // first.
  m_index.emplace(std::move(key), m_entries.size());
  m_entries.emplace_back(std::move(utf8Name), id);
}

OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* object) {
  if (!object) throw OdError(eNullObjectPointer);
  OdDbObjectId id = object->objectId();
  if (id.isNull()) {
    OdDbDatabase* db = database();
    if (!db) throw OdError(eNotInDatabase);
    id = db->addOdDbObject(object, objectId());
  }
  // Ownership passes to this dictionary even when the object was already in the database under
  // another owner.
  object->setOwnerId(objectId());
  setAtId(name.toUtf8(), id);
  return id;
}

OdDbObjectId OdDbDictionary::remove(const OdString& name) {
  auto it = m_index.find(odDbFoldName(name.toUtf8()));
  if (it == m_index.end()) return OdDbObjectId();
  std::size_t pos = it->second;
  OdDbObjectId id = m_entries[pos].second;
  m_entries.erase(m_entries.begin() + std::ptrdiff_t(pos));
  // Entries behind the removed one move down by one, which makes their indexed positions stale:
  // removing A from A, B, C leaves B at 0 and C at 1. The whole index is rebuilt.
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(odDbFoldName(m_entries[i].first), i);
  return id;
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(DictIterType type) const {
  auto entries = m_entries;
  // Sorting compares the stored spelling byte by byte, without folding case, so "Zeta" comes
  // before "alpha".
  if (type == kDictSorted)
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return OdDbDictionaryIteratorPtr(new OdDbDictionaryIterator(std::move(entries)));
}

bool OdDbLayout::getModelType() const {
  auto block = OdDbBlockTableRecord::cast(m_blockRecordId.openObject().get());
  if (block) return block->isModelSpaceName();
  return odDbFoldName(m_layoutName) == "model";
}

namespace {

// The viewports of a layout's block in drawing order, with the index of the overall one or -1.
// The overall viewport is the one numbered 1. A DWG stores no numbers: there it is the first in
// drawing order. A DXF whose viewports are numbered, none of them 1, has none (programs that write
// DXF need not make one): every viewport of it is a view into the model.
int layoutViewports(const OdDbLayout& layout, OdDbObjectIdArray& ids) {
  auto block = OdDbBlockTableRecord::cast(layout.getBlockTableRecordId().openObject().get());
  if (!block || block->isModelSpaceName()) return -1;
  int overall = -1;
  bool numbered = false;
  for (const OdDbObjectId& id : block->entityIds()) {
    if (id.isErased()) continue;
    auto vp = OdDbViewport::cast(id.openObject().get());
    if (!vp) continue;
    // The size is read before the append below, so it is the index this viewport is about to get.
    if (vp->m_number == 1 && overall < 0) overall = int(ids.size());
    if (vp->m_number != 0) numbered = true;
    ids.append(id);
  }
  // Numbers 0, 0, 0 give index 0; 2, 1, 3 give 1; 2, 3 give -1 with both ids still in the list.
  if (overall < 0 && !numbered && !ids.isEmpty()) overall = 0;
  return overall;
}

}  // namespace

OdDbObjectIdArray OdDbLayout::getViewportArray() const {
  OdDbObjectIdArray ids;
  const int overall = layoutViewports(*this, ids);
  // 0 means the overall viewport already leads and -1 that there is none; both leave the drawing
  // order as it is. Otherwise a, b, c with overall 1 become b, a, c.
  if (overall <= 0) return ids;
  OdDbObjectIdArray out;
  out.append(ids[unsigned(overall)]);
  for (unsigned i = 0; i < ids.size(); ++i)
    if (int(i) != overall) out.append(ids[i]);
  return out;
}

OdDbObjectId OdDbLayout::overallVportId() const {
  OdDbObjectIdArray ids;
  const int overall = layoutViewports(*this, ids);
  return overall < 0 ? OdDbObjectId() : ids[unsigned(overall)];
}

bool odDbIsOverallViewport(const OdDbViewport* vp) {
  if (!vp) return false;
  // Goes from the viewport to its owner block and from there to the layout, which scans the block
  // again, so testing many viewports repeats the scan for each.
  auto block = OdDbBlockTableRecord::cast(vp->ownerId().openObject().get());
  if (!block) return false;
  auto layout = OdDbLayout::cast(block->getLayoutId().openObject().get());
  return layout && layout->overallVportId() == vp->objectId();
}
