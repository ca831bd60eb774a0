/*
 * Keeps a drawing's objects in slots found by handle, and builds the tables, dictionaries, layouts
 * and header variables on top of them. An object id wraps a slot pointer, so an id can be given
 * out before its object arrives, and addOdDbObject fills that same slot later. A new drawing goes
 * through createDefaults; a drawing being read gets its ids through setWellKnownIds, and both end
 * in completeAfterRead, which adds what is lacking. The cached layer, line type and space ids are
 * settled there, so the getters and layout calls depend on it having run. Current layer, text
 * style and line type are held as names in header variables and looked up at each call.
 */
#include "OdDbDatabase.h"

#include <algorithm>
#include <cstring>

#include "OdDbEntities.h"
#include "OdDbHostAppServices.h"
#include "OdDbNames.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"

OD_RX_DEFINE(OdDbDatabase, OdRxObject, "")

namespace {

// The index keeps only the low bits of the result, so the shifts fold the high bits down into
// them. Each step can be undone, so two different handles never mix to the same 64-bit value; they
// can collide only after masking.
std::uint64_t mixHandle(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

// The index size must stay a power of two, because probes wrap with size - 1 as a mask; 64 doubled
// by rebuildIndex keeps that true.
OdDbDatabase::OdDbDatabase() { m_index.assign(64, IndexEntry{}); }

// Two passes: every object loses its links to the drawing before the first one is released, since
// a release may destroy an object and run its code while the other slots are still being worked
// through.
OdDbDatabase::~OdDbDatabase() {
  // Objects may outlive the drawing through smart pointers; they forget it first.
  for (OdDbStub& slot : m_slots) {
    if (!slot.object) continue;
    slot.object->m_stub = nullptr;
    slot.object->m_database = nullptr;
  }
  for (OdDbStub& slot : m_slots) {
    OdDbObject* obj = slot.object;
    // The slot is emptied before the release, so anything that looks at it during the release
    // finds no object rather than one being destroyed.
    slot.object = nullptr;
    if (obj) obj->release();
  }
}

// ---- the object table

OdDbStub* OdDbDatabase::findSlot(std::uint64_t handle) const {
  // The upper bits choose the page and the low 10 bits the entry: handle 4660 is page 4, entry 564
  // (4 * 1024 + 564).
  if (handle < kDirectLimit) {
    std::size_t page = std::size_t(handle >> kPageBits);
    if (page < m_pages.size() && m_pages[page]) {
      // An empty entry does not prove the handle absent. It may have gone into the hash index
      // before this page was made, so the search goes on there.
      if (OdDbStub* s = m_pages[page][handle & ((1u << kPageBits) - 1)]) return s;
    }
  }
  if (m_indexUsed == 0) return nullptr;
  std::size_t mask = m_index.size() - 1;
  // Linear probing ends at the match or at the first empty entry. It must meet an empty one
  // because newSlot keeps the index at most half full, and nothing is ever removed from it.
  for (std::size_t i = mixHandle(handle) & mask;; i = (i + 1) & mask) {
    const IndexEntry& e = m_index[i];
    if (!e.stub) return nullptr;
    if (e.handle == handle) return e.stub;
  }
}

// Doubles the index and places each entry anew, since the wider mask changes where its probe
// starts. Handles are unique, so no comparison is needed, and m_indexUsed stays as it was.
void OdDbDatabase::rebuildIndex() {
  std::vector<IndexEntry> bigger(m_index.size() * 2);
  std::size_t mask = bigger.size() - 1;
  for (const IndexEntry& e : m_index) {
    if (!e.stub) continue;
    std::size_t i = mixHandle(e.handle) & mask;
    while (bigger[i].stub) i = (i + 1) & mask;
    bigger[i] = e;
  }
  m_index.swap(bigger);
}

// Makes an empty slot. The handle must not have one yet: callers try findSlot first, and a second
// slot for the same handle would not be noticed here.
OdDbStub* OdDbDatabase::newSlot(std::uint64_t handle) {
  OdDbStub& s = m_slots.emplace_back();
  s.handle = OdDbHandle(handle);
  s.database = this;
  // The seed stays above every handle that gets a slot, so handles read from a file are not given
  // out again: a slot for 500 with the seed at 20 moves the seed to 501.
  if (handle >= m_handseed.value()) m_handseed = OdDbHandle(handle + 1);
  if (handle < kDirectLimit) {
    std::size_t page = std::size_t(handle >> kPageBits);
    bool have = page < m_pages.size() && m_pages[page];
    // A page is allowed while the entries of the existing pages number at most 8 * (slots + 4096).
    // The first 33 pages always pass; the 34th needs 33 * 1024 = 33792 entries covered, so at
    // least 128 slots. A handle refused here goes to the hash index instead.
    if (!have && (m_pageCount << kPageBits) <= 8 * (m_slots.size() + 4096)) {
      if (page >= m_pages.size()) m_pages.resize(page + 1);
      // make_unique sets all entries to null, which findSlot relies on to tell unused entries
      // apart.
      m_pages[page] = std::make_unique<OdDbStub*[]>(std::size_t(1) << kPageBits);
      ++m_pageCount;
      have = true;
    }
    if (have) {
      m_pages[page][handle & ((1u << kPageBits) - 1)] = &s;
      return &s;
    }
  }
  // Growth comes before the insert and keeps the load at half or less: with 64 entries, the 33rd
  // handle triggers the doubling. The mask must be taken after this, as the size may have changed.
  if ((m_indexUsed + 1) * 2 > m_index.size()) rebuildIndex();
  std::size_t mask = m_index.size() - 1;
  std::size_t i = mixHandle(handle) & mask;
  while (m_index[i].stub) i = (i + 1) & mask;
  m_index[i] = IndexEntry{handle, &s};
  ++m_indexUsed;
  return &s;
}

// With createIfNotFound an unknown handle gets a slot without an object, which also counts in
// numObjects and moves the seed. The null handle never gets a slot.
OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle handle, bool createIfNotFound) {
  if (handle.isNull()) return OdDbObjectId();
  if (OdDbStub* s = findSlot(handle.value())) return OdDbObjectId(s);
  return createIfNotFound ? OdDbObjectId(newSlot(handle.value())) : OdDbObjectId();
}

// A const drawing cannot gain slots, so the flag is ignored and an unknown handle gives a null id.
OdDbObjectId OdDbDatabase::getOdDbObjectId(OdDbHandle handle, bool) const {
  if (handle.isNull()) return OdDbObjectId();
  return OdDbObjectId(findSlot(handle.value()));
}

OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* object, OdDbObjectId ownerId, OdDbHandle handle) {
  if (!object) throw OdError(eNullObjectPointer);
  // An object has room for one stub and one database, so it can belong to only one drawing at a
  // time. Both checks come before anything is changed.
  if (object->m_stub) throw OdError(eInvalidInput, OdString("object is already in a database"));
  // The search skips slots that are still empty as well, so a new object never takes a handle that
  // something already refers to. The seed itself moves past the chosen handle in newSlot.
  if (handle.isNull()) {
    if (m_handseed.isNull()) m_handseed = OdDbHandle(1);  // 0 is no handle
    while (findSlot(m_handseed.value())) ++m_handseed;
    handle = m_handseed;
  }
  // A slot that exists without an object was made by an earlier reference; filling it makes the
  // ids already given out lead to this object.
  OdDbStub* s = findSlot(handle.value());
  if (s && s->object) throw OdError(eDuplicateKey, OdString("handle ") + handle.ascii());
  if (!s) s = newSlot(handle.value());
  // This reference is the one the destructor releases.
  object->addRef();
  s->object = object;
  object->m_stub = s;
  object->m_database = this;
  // A null ownerId leaves the object's owner as it is.
  if (!ownerId.isNull()) object->setOwnerId(ownerId);
  return OdDbObjectId(s);
}

// ---- tables

OdDbObjectId OdDbDatabase::makeTable(const OdRxClass* cls, OdDbHandle handle) {
  // The cast below is unchecked, so cls must create an OdDbObject. The reference taken by
  // addOdDbObject keeps the table alive after obj goes out of scope.
  OdRxObjectPtr obj(cls->create());
  auto* dbobj = static_cast<OdDbObject*>(obj.get());
  return addOdDbObject(dbobj, OdDbObjectId(), handle);
}

OdDbObjectId OdDbDatabase::findRecord(OdDbObjectId tableId, std::string_view utf8Name) const {
  auto table = OdDbSymbolTable::cast(tableId.openObject().get());
  return table ? table->getAtA(utf8Name) : OdDbObjectId();
}

// Returns the record of that name, or creates it with cls, which must be a record class fitting
// the table because the cast is unchecked. Without a usable table the result is null. A created
// record counts in info as one error found and fixed.
OdDbObjectId OdDbDatabase::ensureRecord(OdDbObjectId tableId, const OdRxClass* cls, const char* name, OdDbAuditInfo* info) {
  auto table = OdDbSymbolTable::cast(tableId.openObject().get());
  if (!table) return OdDbObjectId();
  OdDbObjectId id = table->getAtA(name);
  if (!id.isNull()) return id;
  OdRxObjectPtr obj(cls->create());
  auto* rec = static_cast<OdDbSymbolTableRecord*>(obj.get());
  rec->m_name = name;
  id = table->add(rec);
  if (info) {
    info->errorsFound(1);
    info->errorsFixed(1);
    info->printError(OdString(cls->nameA()), OdString(name), OdString("missing"), OdString("created"));
  }
  return id;
}

// Overwrites all twelve ids, null ones included; completeAfterRead must follow to fill the gaps
// and refresh the ids derived from them.
void OdDbDatabase::setWellKnownIds(const WellKnownIds& ids) {
  m_blockTable = ids.blockTable;
  m_layerTable = ids.layerTable;
  m_styleTable = ids.styleTable;
  m_linetypeTable = ids.linetypeTable;
  m_viewTable = ids.viewTable;
  m_ucsTable = ids.ucsTable;
  m_viewportTable = ids.viewportTable;
  m_regAppTable = ids.regAppTable;
  m_dimStyleTable = ids.dimStyleTable;
  m_namedObjects = ids.namedObjects;
  m_modelSpace = ids.modelSpace;
  m_paperSpace = ids.paperSpace;
}

// The layer and line type ids are looked up afresh each time, while model and paper space keep an
// id they already have.
void OdDbDatabase::resolveSpecialIds() {
  m_layerZero = findRecord(m_layerTable, "0");
  m_ltByLayer = findRecord(m_linetypeTable, "ByLayer");
  m_ltByBlock = findRecord(m_linetypeTable, "ByBlock");
  m_ltContinuous = findRecord(m_linetypeTable, "Continuous");
  if (m_modelSpace.isNull()) m_modelSpace = findRecord(m_blockTable, "*Model_Space");
  if (m_paperSpace.isNull()) m_paperSpace = findRecord(m_blockTable, "*Paper_Space");
}

void OdDbDatabase::createDefaults(OdDb::MeasurementValue measurement) {
  m_originalType = OdDb::kDwg;
  m_originalVersion = OdDb::kDHL_CURRENT;
  setHeaderString("$ACADVER", 1, "AC1032");
  setHeaderString("$DWGCODEPAGE", 3, "ANSI_1252");
  setHeaderInt("$MEASUREMENT", 70, measurement);
  setHeaderInt("$TILEMODE", 70, 1);
  // Minimum above maximum marks empty extents: the first point taken in by min and max replaces
  // both corners.
  setHeaderPoint("$EXTMIN", 10, OdGePoint3d(1e20, 1e20, 1e20));
  setHeaderPoint("$EXTMAX", 10, OdGePoint3d(-1e20, -1e20, -1e20));
  completeAfterRead(nullptr);
  // Must follow completeAfterRead, which creates layer "0" and sets m_layerZero.
  setCLAYER(m_layerZero);
}

// The order matters: tables before their records, records before the cached ids, and the
// named-object dictionary before the layout and group dictionaries stored in it. What is already
// present is kept, so a second run adds nothing that the first one made.
void OdDbDatabase::completeAfterRead(OdDbAuditInfo* info) {
  auto table = [&](OdDbObjectId& id, const OdRxClass* cls) {
    // An id that is set but not valid is replaced by that of a new table under a fresh handle.
    if (id.isNull() || !id.isValid()) {
      if (id.isNull()) id = makeTable(cls, OdDbHandle());
      else {
        OdRxObjectPtr obj(cls->create());
        id = addOdDbObject(static_cast<OdDbObject*>(obj.get()));
      }
    }
  };
  table(m_blockTable, OdDbBlockTable::desc());
  table(m_layerTable, OdDbLayerTable::desc());
  table(m_styleTable, OdDbTextStyleTable::desc());
  table(m_linetypeTable, OdDbLinetypeTable::desc());
  table(m_viewTable, OdDbViewTable::desc());
  table(m_ucsTable, OdDbUCSTable::desc());
  table(m_viewportTable, OdDbViewportTable::desc());
  table(m_regAppTable, OdDbRegAppTable::desc());
  table(m_dimStyleTable, OdDbDimStyleTable::desc());
  if (m_namedObjects.isNull() || !m_namedObjects.isValid()) {
    OdSmartPtr<OdDbDictionary> nod = OdDbDictionary::createObject();
    m_namedObjects = addOdDbObject(nod.get());
  }

  ensureRecord(m_layerTable, OdDbLayerTableRecord::desc(), "0", info);
  ensureRecord(m_linetypeTable, OdDbLinetypeTableRecord::desc(), "ByBlock", info);
  ensureRecord(m_linetypeTable, OdDbLinetypeTableRecord::desc(), "ByLayer", info);
  ensureRecord(m_linetypeTable, OdDbLinetypeTableRecord::desc(), "Continuous", info);
  // The font "txt" is filled in only when the style names neither a file nor a typeface, and this
  // holds for a "Standard" style that was read too.
  if (auto style = OdDbTextStyleTableRecord::cast(ensureRecord(m_styleTable, OdDbTextStyleTableRecord::desc(), "Standard", nullptr).openObject().get()))
    if (style->m_fileName.empty() && style->m_typeface.empty()) style->m_fileName = "txt";
  ensureRecord(m_regAppTable, OdDbRegAppTableRecord::desc(), "ACAD", nullptr);
  ensureRecord(m_dimStyleTable, OdDbDimStyleTableRecord::desc(), "Standard", nullptr);
  ensureRecord(m_viewportTable, OdDbViewportTableRecord::desc(), "*Active", nullptr);
  if (m_modelSpace.isNull()) m_modelSpace = findRecord(m_blockTable, "*Model_Space");
  if (m_modelSpace.isNull()) m_modelSpace = ensureRecord(m_blockTable, OdDbBlockTableRecord::desc(), "*Model_Space", nullptr);
  if (m_paperSpace.isNull()) m_paperSpace = findRecord(m_blockTable, "*Paper_Space");
  if (m_paperSpace.isNull()) m_paperSpace = ensureRecord(m_blockTable, OdDbBlockTableRecord::desc(), "*Paper_Space", nullptr);
  // Needs the records made above, and must come before the layer loop, which hands out
  // m_ltContinuous.
  resolveSpecialIds();
  // A layer must have a line type; "Continuous" is the one a drawing gives when none is named.
  if (auto layers = OdDbSymbolTable::cast(m_layerTable.openObject().get()))
    for (OdDbObjectId id : layers->recordIds())
      if (auto layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForRead, true).get()))
        if (layer->m_linetypeId.isNull()) layer->m_linetypeId = m_ltContinuous;

  // Layouts for model and paper space, as drawings before 2000 have none.
  OdDbObjectId layoutsId = getLayoutDictionaryId(true);
  auto layouts = OdDbDictionary::cast(layoutsId.openObject().get());
  // Ties a block to a layout in three tries: keep a valid link, adopt a layout that already names
  // the block, or else create one.
  auto ensureLayout = [&](OdDbObjectId blockId, const char* name, int tab) {
    auto block = OdDbBlockTableRecord::cast(blockId.openObject().get());
    if (!block) return;
    if (!block->m_layoutId.isNull() && block->m_layoutId.isValid()) return;
    // A layout may name its block while the block does not name the layout (R2000 files).
    for (const auto& e : layouts->entries()) {
      auto layout = OdDbLayout::cast(e.second.openObject().get());
      if (layout && layout->m_blockRecordId == blockId) {
        block->m_layoutId = e.second;
        return;
      }
    }
    // When another layout already has this name, it is left alone and none is created.
    if (layouts->has(OdString(name))) return;
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::createObject();
    layout->m_layoutName = name;
    layout->m_tabOrder = std::int16_t(tab);
    layout->m_blockRecordId = blockId;
    OdDbObjectId id = layouts->setAt(OdString(name), layout.get());
    // The link back can be written only now, because the layout has no id until setAt has stored
    // it.
    block->m_layoutId = id;
  };
  ensureLayout(m_modelSpace, "Model", 0);
  ensureLayout(m_paperSpace, "Layout1", 1);
  // Called only to create the dictionary if it is missing; the id is not needed.
  getGroupDictionaryId(true);
}

// Even with createIfNotFound the result is null while the named-object dictionary is not there,
// since a new entry would have nowhere to go.
OdDbObjectId OdDbDatabase::getNamedDictionaryEntry(const char* name, bool createIfNotFound) {
  auto nod = OdDbDictionary::cast(m_namedObjects.openObject().get());
  if (!nod) return OdDbObjectId();
  OdDbObjectId id = nod->getAtA(name);
  if (id.isNull() && createIfNotFound) {
    OdSmartPtr<OdDbDictionary> dict = OdDbDictionary::createObject();
    id = nod->setAt(OdString(name), dict.get());
  }
  return id;
}

OdDbObjectId OdDbDatabase::getLayoutDictionaryId(bool createIfNotFound) { return getNamedDictionaryEntry("ACAD_LAYOUT", createIfNotFound); }
OdDbObjectId OdDbDatabase::getGroupDictionaryId(bool createIfNotFound) { return getNamedDictionaryEntry("ACAD_GROUP", createIfNotFound); }
OdDbObjectId OdDbDatabase::getMLineStyleDictionaryId(bool createIfNotFound) { return getNamedDictionaryEntry("ACAD_MLINESTYLE", createIfNotFound); }

OdDbObjectId OdDbDatabase::getLayerDefpointsId(bool createIfNotFound) {
  OdDbObjectId id = findRecord(m_layerTable, "Defpoints");
  if (id.isNull() && createIfNotFound) {
    id = ensureRecord(m_layerTable, OdDbLayerTableRecord::desc(), "Defpoints", nullptr);
    // Only a layer made here is set not to plot; an existing "Defpoints" keeps its own setting.
    if (auto layer = OdDbLayerTableRecord::cast(id.openObject().get())) layer->m_plottable = false;
  }
  return id;
}

OdDbObjectId OdDbDatabase::getTextStyleStandardId() const { return findRecord(m_styleTable, "Standard"); }
OdDbObjectId OdDbDatabase::getDimStyleStandardId() const { return findRecord(m_dimStyleTable, "Standard"); }

// ---- layouts

OdDbObjectId OdDbDatabase::getActiveLayoutBTRId() const { return getTILEMODE() ? m_modelSpace : m_paperSpace; }

OdDbObjectId OdDbDatabase::currentLayoutId() const {
  auto block = OdDbBlockTableRecord::cast(getActiveLayoutBTRId().openObject().get());
  return block ? block->getLayoutId() : OdDbObjectId();
}

// With allowModel false TILEMODE is ignored and the paper space layout is named, even while model
// space is active. Model space without a layout still gives "Model"; paper space without one gives
// an empty string.
OdString OdDbDatabase::findActiveLayout(bool allowModel) const {
  if (getTILEMODE() && allowModel) {
    auto layout = OdDbLayout::cast(currentLayoutId().openObject().get());
    return layout ? layout->getLayoutName() : OdString(L"Model");
  }
  auto block = OdDbBlockTableRecord::cast(m_paperSpace.openObject().get());
  auto layout = block ? OdDbLayout::cast(block->getLayoutId().openObject().get()) : OdSmartPtr<OdDbLayout>();
  return layout ? layout->getLayoutName() : OdString();
}

// Reads the dictionary directly instead of through getLayoutDictionaryId, which is not const
// because it can create the entry.
OdDbObjectId OdDbDatabase::findLayoutNamed(const OdString& name) const {
  auto nod = OdDbDictionary::cast(m_namedObjects.openObject().get());
  if (!nod) return OdDbObjectId();
  auto layouts = OdDbDictionary::cast(nod->getAtA("ACAD_LAYOUT").openObject().get());
  return layouts ? layouts->getAt(name) : OdDbObjectId();
}

void OdDbDatabase::setCurrentLayout(const OdString& name) {
  OdDbObjectId id = findLayoutNamed(name);
  if (id.isNull()) throw OdError(eKeyNotFound, name);
  setCurrentLayout(id);
}

// Both checks throw before any change, so a failed call leaves the current layout as it was.
void OdDbDatabase::setCurrentLayout(OdDbObjectId layoutId) {
  auto layout = OdDbLayout::cast(layoutId.openObject().get());
  if (!layout) throw OdError(eInvalidInput, OdString("not a layout"));
  auto block = OdDbBlockTableRecord::cast(layout->m_blockRecordId.openObject().get());
  if (!block) throw OdError(eInvalidInput, OdString("layout without a block"));
  // Model space needs only the flag; m_paperSpace stays, so the last paper layout is remembered.
  if (block->isModelSpaceName()) {
    setTILEMODE(true);
    return;
  }
  setTILEMODE(false);
  if (layout->m_blockRecordId == m_paperSpace) return;
  // The chosen layout's block becomes *Paper_Space; the former one takes its name.
  auto old = OdDbBlockTableRecord::cast(m_paperSpace.openObject().get());
  if (old) {
    // Copies are needed because the renames below change both names. The temporary name keeps the
    // two blocks from sharing one at any moment: choosing *Paper_Space0 while *Paper_Space is
    // current ends with the two names exchanged.
    std::string oldName = old->m_name, newName = block->m_name;
    old->setNameA("*Paper_Space_tmp");
    block->setNameA(oldName);
    old->setNameA(newName);
  }
  m_paperSpace = layout->m_blockRecordId;
}

void OdDbDatabase::setTILEMODE(bool on) { setHeaderInt("$TILEMODE", 70, on ? 1 : 0); }

// ---- header variables

const OdDxfGroupList* OdDbDatabase::headerVariable(std::string_view name) const {
  // The match is exact, including case and the leading '$'. The pointer leads into m_header, so
  // adding a variable can make it invalid.
  for (const OdDbHeaderVariable& v : m_header)
    if (v.name == name) return &v.values;
  return nullptr;
}

// A known variable is replaced in place and keeps its position; a new one goes to the end, which
// preserves the drawing's order.
void OdDbDatabase::setHeaderVariable(std::string_view name, OdDxfGroupList values) {
  for (OdDbHeaderVariable& v : m_header)
    if (v.name == name) { v.values = std::move(values); return; }
  m_header.push_back(OdDbHeaderVariable{std::string(name), std::move(values)});
}

// Only the first group counts. A point gives its x, and kinds other than double and point are read
// from the integer field.
double OdDbDatabase::headerDouble(std::string_view name, double defaultValue) const {
  const OdDxfGroupList* v = headerVariable(name);
  if (!v || v->empty()) return defaultValue;
  const OdDxfGroup& g = v->front();
  auto k = g.kind();
  return k == OdDxfValueKind::kDouble || k == OdDxfValueKind::kPoint ? g.xyz[0] : double(g.integer);
}

std::int32_t OdDbDatabase::headerInt(std::string_view name, std::int32_t defaultValue) const {
  const OdDxfGroupList* v = headerVariable(name);
  if (!v || v->empty()) return defaultValue;
  const OdDxfGroup& g = v->front();
  auto k = g.kind();
  // A real value is cut toward zero, so 2.9 gives 2.
  return k == OdDxfValueKind::kDouble ? std::int32_t(g.xyz[0]) : std::int32_t(g.integer);
}

OdGePoint3d OdDbDatabase::headerPoint(std::string_view name, const OdGePoint3d& defaultValue) const {
  const OdDxfGroupList* v = headerVariable(name);
  if (!v || v->empty()) return defaultValue;
  return v->front().point();
}

OdString OdDbDatabase::headerString(std::string_view name, const OdString& defaultValue) const {
  const OdDxfGroupList* v = headerVariable(name);
  if (!v || v->empty()) return defaultValue;
  return v->front().string();
}

// Fills only the integer field, and the typed readers pick a field by the group's kind, so
// groupCode must be one that carries an integer. The other setters depend on a fitting code in the
// same way.
void OdDbDatabase::setHeaderInt(std::string_view name, int groupCode, std::int32_t value) {
  OdDxfGroup g;
  g.code = std::int16_t(groupCode);
  g.integer = value;
  setHeaderVariable(name, g);
}

void OdDbDatabase::setHeaderDouble(std::string_view name, int groupCode, double value) {
  OdDxfGroup g;
  g.code = std::int16_t(groupCode);
  g.xyz[0] = value;
  setHeaderVariable(name, g);
}

// All three coordinates go into one group under the single code given, not into separate groups
// for y and z.
void OdDbDatabase::setHeaderPoint(std::string_view name, int groupCode, const OdGePoint3d& value) {
  OdDxfGroup g;
  g.code = std::int16_t(groupCode);
  g.xyz[0] = value.x;
  g.xyz[1] = value.y;
  g.xyz[2] = value.z;
  setHeaderVariable(name, g);
}

void OdDbDatabase::setHeaderString(std::string_view name, int groupCode, const std::string& utf8) {
  OdDxfGroup g;
  g.code = std::int16_t(groupCode);
  g.text = utf8;
  setHeaderVariable(name, g);
}

// Falls back to layer "0" both when the variable is unset and when it names a layer the table
// lacks.
OdDbObjectId OdDbDatabase::getCLAYER() const {
  const OdDxfGroupList* v = headerVariable("$CLAYER");
  if (!v || v->empty()) return m_layerZero;
  OdDbObjectId id = findRecord(m_layerTable, v->front().text);
  return id.isNull() ? m_layerZero : id;
}

// Stores the layer's name rather than its id; an id that does not open as a symbol table record
// leaves the variable unchanged.
void OdDbDatabase::setCLAYER(OdDbObjectId layerId) {
  auto layer = OdDbSymbolTableRecord::cast(layerId.openObject().get());
  if (layer) setHeaderString("$CLAYER", 8, layer->getNameA());
}

// "Standard" stands in only for an unset variable; a name the table lacks gives null, unlike
// getCLAYER.
OdDbObjectId OdDbDatabase::getTEXTSTYLE() const {
  const OdDxfGroupList* v = headerVariable("$TEXTSTYLE");
  return v && !v->empty() ? findRecord(m_styleTable, v->front().text) : getTextStyleStandardId();
}

// Unset means ByLayer; as with the text style, an unknown name gives null.
OdDbObjectId OdDbDatabase::getCELTYPE() const {
  const OdDxfGroupList* v = headerVariable("$CELTYPE");
  return v && !v->empty() ? findRecord(m_linetypeTable, v->front().text) : m_ltByLayer;
}
