// The drawing: header variables, the object table by handle, the tables and dictionaries.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "OdCodePage.h"
#include "OdDb.h"
#include "OdDbHandle.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdResBuf.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"

class OdDbHostAppServices;
class OdDbBlockTableRecord;
class OdDbLayout;
class OdDbIdMapping;

// A header variable ("$ACADVER") and its groups, in the order the drawing gave them.
struct OdDbHeaderVariable {
  std::string name;  // with the leading '$'
  OdDxfGroupList values;
};

// A class the drawing declares (DXF CLASSES, DWG class section).
struct OdDbClassRecord {
  std::string dxfName, cppName, appName;
  std::int32_t proxyFlags = 0, instanceCount = 0;
  bool wasProxy = false, isEntity = false;
  std::int16_t classNumber = 0;
};

class OdDbDatabase : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbDatabase)
  OdDbDatabase();
  ~OdDbDatabase() override;
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  // Makes the tables, dictionaries, model and paper space and the default records ("0",
  // "ByBlock", "ByLayer", "Continuous", "Standard", "ACAD", "*Active", layouts "Model" and "Layout1").
  void createDefaults(OdDb::MeasurementValue measurement = OdDb::kEnglish);
  // Adds any of those that a read drawing lacks and ties tables, blocks and layouts together.
  // Codecs call it after reading; what it had to add is reported to info when given.
  void completeAfterRead(class OdDbAuditInfo* info = nullptr);

  OdDbHostAppServices* appServices() const { return m_services; }
  void setAppServices(OdDbHostAppServices* s) { m_services = s; }
  OdString getFilename() const { return m_fileName; }
  void setFilename(const OdString& name) { m_fileName = name; }
  OdDb::DwgVersion originalFileVersion() const { return m_originalVersion; }
  OdDb::SaveType originalFileType() const { return m_originalType; }
  void setOriginalFile(OdDb::DwgVersion v, OdDb::SaveType t) { m_originalVersion = v; m_originalType = t; }

  // --- the object table ---
  // The id of a handle; null when absent (createIfNotFound makes an empty slot, for codecs
  // that meet a reference before the object).
  OdDbObjectId getOdDbObjectId(OdDbHandle handle, bool createIfNotFound = false);
  OdDbObjectId getOdDbObjectId(OdDbHandle handle, bool createIfNotFound = false) const;
  // Adds an object and takes a reference to it. A null handle takes the next from the seed;
  // a handle already holding an object throws OdError(eDuplicateKey).
  OdDbObjectId addOdDbObject(OdDbObject* object, OdDbObjectId ownerId = OdDbObjectId(), OdDbHandle handle = OdDbHandle());
  OdDbHandle handseed() const { return m_handseed; }
  void setHandseed(OdDbHandle h) { m_handseed = h; }
  std::size_t numObjects() const { return m_slots.size(); }
  // Every slot in the order objects were added; absent objects included.
  const std::deque<OdDbStub>& slots() const { return m_slots; }

  // Copies entities of this drawing into the block owner of the mapping's destination drawing,
  // with what they refer to: layers, line types, text and dimension styles and blocks are found
  // there by name and kept as they are (the kDrcIgnore rule, the only one modelled), copied when
  // missing.
  // Attributes, vertices and the graphics blocks of dimensions are copied with their owners.
  // Each source id maps to its copy in mapping. Throws OdError(eInvalidInput) when owner is not
  // a block of the destination.
  void wblockCloneObjects(const OdDbObjectIdArray& ids, OdDbObjectId owner, OdDbIdMapping& mapping,
                          OdDb::DuplicateRecordCloning drc, bool deferXlation = false);

  // --- tables and dictionaries ---
  OdDbObjectId getBlockTableId() const { return m_blockTable; }
  OdDbObjectId getLayerTableId() const { return m_layerTable; }
  OdDbObjectId getTextStyleTableId() const { return m_styleTable; }
  OdDbObjectId getLinetypeTableId() const { return m_linetypeTable; }
  OdDbObjectId getViewTableId() const { return m_viewTable; }
  OdDbObjectId getUCSTableId() const { return m_ucsTable; }
  OdDbObjectId getViewportTableId() const { return m_viewportTable; }
  OdDbObjectId getRegAppTableId() const { return m_regAppTable; }
  OdDbObjectId getDimStyleTableId() const { return m_dimStyleTable; }
  OdDbObjectId getNamedObjectsDictionaryId() const { return m_namedObjects; }
  // The named-object dictionary's entry; createIfNotFound makes an empty dictionary.
  OdDbObjectId getNamedDictionaryEntry(const char* name, bool createIfNotFound = false);
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getGroupDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getMLineStyleDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getModelSpaceId() const { return m_modelSpace; }
  // The paper space of the current layout.
  OdDbObjectId getPaperSpaceId() const { return m_paperSpace; }
  OdDbObjectId getLayerZeroId() const { return m_layerZero; }
  OdDbObjectId getLayerDefpointsId(bool createIfNotFound = false);
  OdDbObjectId getLinetypeByLayerId() const { return m_ltByLayer; }
  OdDbObjectId getLinetypeByBlockId() const { return m_ltByBlock; }
  OdDbObjectId getLinetypeContinuousId() const { return m_ltContinuous; }
  OdDbObjectId getTextStyleStandardId() const;
  OdDbObjectId getDimStyleStandardId() const;
  // A symbol table record by name (case-insensitive); null when absent.
  OdDbObjectId findRecord(OdDbObjectId tableId, std::string_view utf8Name) const;

  // --- layouts ---
  OdDbObjectId currentLayoutId() const;
  OdString findActiveLayout(bool allowModel) const;
  // Makes a layout current: its block becomes *Paper_Space (model: TILEMODE 1).
  void setCurrentLayout(OdDbObjectId layoutId);
  void setCurrentLayout(const OdString& name);
  OdDbObjectId findLayoutNamed(const OdString& name) const;
  OdDbObjectId getActiveLayoutBTRId() const;

  // --- header variables ---
  const std::vector<OdDbHeaderVariable>& headerVariables() const { return m_header; }
  // The variable's groups, or null when the drawing does not set it.
  const OdDxfGroupList* headerVariable(std::string_view name) const;
  void setHeaderVariable(std::string_view name, OdDxfGroupList values);
  void setHeaderVariable(std::string_view name, const OdDxfGroup& value) { setHeaderVariable(name, OdDxfGroupList{value}); }
  // Typed access with the defaults a new drawing has.
  double headerDouble(std::string_view name, double defaultValue) const;
  std::int32_t headerInt(std::string_view name, std::int32_t defaultValue) const;
  OdGePoint3d headerPoint(std::string_view name, const OdGePoint3d& defaultValue) const;
  OdString headerString(std::string_view name, const OdString& defaultValue = OdString()) const;
  void setHeaderInt(std::string_view name, int groupCode, std::int32_t value);
  void setHeaderDouble(std::string_view name, int groupCode, double value);
  void setHeaderPoint(std::string_view name, int groupCode, const OdGePoint3d& value);
  void setHeaderString(std::string_view name, int groupCode, const std::string& utf8);

  OdCodePageId getDWGCODEPAGE() const { return m_codePage; }
  void setDWGCODEPAGE(OdCodePageId cp) { m_codePage = cp; }
  std::int16_t getMEASUREMENT() const { return std::int16_t(headerInt("$MEASUREMENT", 0)); }
  std::int16_t getLUNITS() const { return std::int16_t(headerInt("$LUNITS", 2)); }
  std::int16_t getLUPREC() const { return std::int16_t(headerInt("$LUPREC", 4)); }
  std::int16_t getINSUNITS() const { return std::int16_t(headerInt("$INSUNITS", 0)); }
  bool getTILEMODE() const { return headerInt("$TILEMODE", 1) != 0; }
  void setTILEMODE(bool on);
  OdGePoint3d getEXTMIN() const { return headerPoint("$EXTMIN", OdGePoint3d(1e20, 1e20, 1e20)); }
  OdGePoint3d getEXTMAX() const { return headerPoint("$EXTMAX", OdGePoint3d(-1e20, -1e20, -1e20)); }
  OdGePoint3d getPEXTMIN() const { return headerPoint("$PEXTMIN", OdGePoint3d(1e20, 1e20, 1e20)); }
  OdGePoint3d getPEXTMAX() const { return headerPoint("$PEXTMAX", OdGePoint3d(-1e20, -1e20, -1e20)); }
  OdGePoint3d getUCSORG() const { return headerPoint("$UCSORG", OdGePoint3d()); }
  OdGePoint3d getINSBASE() const { return headerPoint("$INSBASE", OdGePoint3d()); }
  bool getPSTYLEMODE() const { return headerInt("$PSTYLEMODE", 1) != 0; }
  bool getLWDISPLAY() const { return headerInt("$LWDISPLAY", 0) != 0; }
  void setLWDISPLAY(bool on) { setHeaderInt("$LWDISPLAY", 290, on ? 1 : 0); }
  double getLTSCALE() const { return headerDouble("$LTSCALE", 1.0); }
  double getPSLTSCALE() const { return headerDouble("$PSLTSCALE", 1.0); }
  double getTEXTSIZE() const { return headerDouble("$TEXTSIZE", 0.2); }
  double getDIMSCALE() const { return headerDouble("$DIMSCALE", 1.0); }
  std::int16_t getPDMODE() const { return std::int16_t(headerInt("$PDMODE", 0)); }
  double getPDSIZE() const { return headerDouble("$PDSIZE", 0.0); }
  std::int16_t getCELWEIGHT() const { return std::int16_t(headerInt("$CELWEIGHT", -1)); }
  bool getFILLMODE() const { return headerInt("$FILLMODE", 1) != 0; }
  bool getMIRRTEXT() const { return headerInt("$MIRRTEXT", 0) != 0; }
  // The current layer ($CLAYER), text style ($TEXTSTYLE), line type ($CELTYPE); null when unset.
  OdDbObjectId getCLAYER() const;
  void setCLAYER(OdDbObjectId layerId);
  OdDbObjectId getTEXTSTYLE() const;
  OdDbObjectId getCELTYPE() const;

  // --- classes declared by the drawing ---
  std::vector<OdDbClassRecord>& classes() { return m_classes; }
  const std::vector<OdDbClassRecord>& classes() const { return m_classes; }

  // --- for codecs: the well-known ids, set while reading ---
  struct WellKnownIds {
    OdDbObjectId blockTable, layerTable, styleTable, linetypeTable, viewTable, ucsTable,
        viewportTable, regAppTable, dimStyleTable, namedObjects, modelSpace, paperSpace;
  };
  void setWellKnownIds(const WellKnownIds& ids);

private:
  friend class OdDbObject;
  void rebuildIndex();
  OdDbStub* findSlot(std::uint64_t handle) const;
  OdDbStub* newSlot(std::uint64_t handle);
  OdDbObjectId makeTable(const OdRxClass* cls, OdDbHandle handle);
  OdDbObjectId ensureRecord(OdDbObjectId tableId, const OdRxClass* cls, const char* name, class OdDbAuditInfo* info);
  void resolveSpecialIds();

  OdDbHostAppServices* m_services = nullptr;
  OdString m_fileName;
  OdDb::DwgVersion m_originalVersion = OdDb::kDHL_CURRENT;
  OdDb::SaveType m_originalType = OdDb::kDwg;
  OdCodePageId m_codePage = CP_ANSI_1252;

  std::deque<OdDbStub> m_slots;
  // Open addressing by handle; the handle sits next to its slot pointer so that a probe reads
  // one cache line. Slot pointers are stable (deque).
  struct IndexEntry {
    std::uint64_t handle = 0;
    OdDbStub* stub = nullptr;
  };
  std::vector<IndexEntry> m_index;
  std::size_t m_indexUsed = 0;
  // Handles below 2^26 (nearly all) also sit in pages of 1024 direct entries, so that the
  // runs of handles a drawing has stay together in memory. Pages are made only while they
  // stay few against the objects, so that scattered handles cannot make many.
  static constexpr unsigned kPageBits = 10;
  static constexpr std::uint64_t kDirectLimit = std::uint64_t(1) << 26;
  std::vector<std::unique_ptr<OdDbStub*[]>> m_pages;
  std::size_t m_pageCount = 0;
  OdDbHandle m_handseed{1};

  std::vector<OdDbHeaderVariable> m_header;
  std::vector<OdDbClassRecord> m_classes;

  OdDbObjectId m_blockTable, m_layerTable, m_styleTable, m_linetypeTable, m_viewTable, m_ucsTable,
      m_viewportTable, m_regAppTable, m_dimStyleTable, m_namedObjects, m_modelSpace, m_paperSpace,
      m_layerZero, m_ltByLayer, m_ltByBlock, m_ltContinuous;
};
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;
