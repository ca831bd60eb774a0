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
    m_entries[it->second] = {std::move(utf8Name), id};
    return;
  }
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
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(odDbFoldName(m_entries[i].first), i);
  return id;
}

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator(DictIterType type) const {
  auto entries = m_entries;
  if (type == kDictSorted)
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return OdDbDictionaryIteratorPtr(new OdDbDictionaryIterator(std::move(entries)));
}

bool OdDbLayout::getModelType() const {
  auto block = OdDbBlockTableRecord::cast(m_blockRecordId.openObject().get());
  if (block) return block->isModelSpaceName();
  return odDbFoldName(m_layoutName) == "model";
}

OdDbObjectIdArray OdDbLayout::getViewportArray() const {
  OdDbObjectIdArray out;
  auto block = OdDbBlockTableRecord::cast(m_blockRecordId.openObject().get());
  if (!block || block->isModelSpaceName()) return out;
  std::vector<std::pair<int, OdDbObjectId>> vps;
  for (const OdDbObjectId& id : block->entityIds()) {
    if (id.isErased()) continue;
    if (auto vp = OdDbViewport::cast(id.openObject().get())) vps.emplace_back(vp->m_number, id);
  }
  // The overall viewport (number 1) first; the others in drawing order.
  std::stable_sort(vps.begin(), vps.end(), [](const auto& a, const auto& b) { return (a.first == 1) > (b.first == 1); });
  for (const auto& v : vps) out.append(v.second);
  return out;
}

OdDbObjectId OdDbLayout::overallVportId() const {
  OdDbObjectIdArray ids = getViewportArray();
  if (ids.isEmpty()) return OdDbObjectId();
  auto vp = OdDbViewport::cast(ids[0].openObject().get());
  return vp && vp->m_number == 1 ? ids[0] : ids[0];
}
