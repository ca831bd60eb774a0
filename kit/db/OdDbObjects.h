// Non-graphical objects: dictionaries, xrecords, groups, layouts and the objects entities refer to.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "OdDbObject.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"

// Walks a copy of a dictionary's entries, so adding or removing entries meanwhile does not disturb
// it. After construction and after each step the position is either on an entry that was not
// erased at that moment or past the end. It starts on the first entry: read first, then call
// next().
class OdDbDictionaryIterator : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbDictionaryIterator)
  OdDbDictionaryIterator() = default;
  // The skip here keeps an erased first entry from being the starting position.
  OdDbDictionaryIterator(std::vector<std::pair<std::string, OdDbObjectId>> entries) : m_entries(std::move(entries)) { skip(); }
  bool done() const { return m_pos >= m_entries.size(); }
  // Calling this past the end is harmless: the position grows further, and done() tests with >=
  // and stays true.
  bool next() { ++m_pos; skip(); return !done(); }
  OdString name() const { return done() ? OdString() : OdString::fromUtf8(m_entries[m_pos].first); }
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_entries[m_pos].second; }
  // Null at the end, and also when the object is absent or was erased after the iterator stopped
  // on it.
  OdDbObjectPtr getObject(OdDb::OpenMode mode = OdDb::kForRead) const { return objectId().openObject(mode); }

private:
  // The list is a copy but the erased flags are read live from the database slots. With A, B
  // (erased), C, a step from A goes from 0 to 1 and on to 2. An id whose object is merely absent
  // is not skipped.
  void skip() { while (!done() && m_entries[m_pos].second.isErased()) ++m_pos; }
  std::vector<std::pair<std::string, OdDbObjectId>> m_entries;
  std::size_t m_pos = 0;
};
using OdDbDictionaryIteratorPtr = OdSmartPtr<OdDbDictionaryIterator>;

// Named entries in stored order; names compare case-insensitively, as the formats define them.
class OdDbDictionary : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbDictionary)
  enum DictIterType { kDictCollated = 0, kDictSorted = 1 };
  OdDbObjectId getAt(const OdString& name) const;
  OdDbObjectId getAtA(std::string_view utf8Name) const;
  OdDbObjectPtr getAt(const OdString& name, OdDb::OpenMode mode) const { return getAt(name).openObject(mode); }
  // Goes through getAt, so the name of an erased object counts as missing, while the overload by
  // id still finds its entry.
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  bool has(OdDbObjectId id) const;
  OdString nameAt(OdDbObjectId id) const;
  // Counts the entries of erased objects too, so it can exceed the number of entries an iterator
  // visits.
  std::uint32_t numEntries() const { return std::uint32_t(m_entries.size()); }
  // Adds or replaces an entry; the object joins the database when it is not in one. Returns its id.
  OdDbObjectId setAt(const OdString& name, OdDbObject* object);
  // For codecs: an entry to an object that is (or will be) in the database.
  void setAtId(std::string utf8Name, OdDbObjectId id);
  // Takes out the entry only: the object is not erased and keeps its owner id. Returns the id the
  // entry held, even an erased one, or null when the name is not there.
  OdDbObjectId remove(const OdString& name);
  // Stored order (kDictCollated) or sorted by name (kDictSorted).
  OdDbDictionaryIteratorPtr newIterator(DictIterType type = kDictCollated) const;
  // A reference to the live list, unlike the iterator's copy: setAt, setAtId and remove can
  // invalidate iterators and positions taken from it.
  const std::vector<std::pair<std::string, OdDbObjectId>>& entries() const { return m_entries; }
  bool isTreatElementsAsHard() const { return m_hardOwner; }

  bool m_hardOwner = false;       // group 280
  std::int16_t m_mergeStyle = 1;  // group 281
  OdDbObjectId m_defaultId;       // ACDBDICTIONARYWDFLT's default (group 340)

private:
  // Names keep the spelling they were given, in UTF-8; only the keys of m_index are folded.
  std::vector<std::pair<std::string, OdDbObjectId>> m_entries;
  // Holds one key per entry, so no two entries differ only in case. Code that reorders, renames or
  // removes entries must update these positions as well, or lookups return the wrong object.
  std::unordered_map<std::string, std::size_t> m_index;  // folded name -> entry
};
using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;

// The default's id sits in the base class as m_defaultId. Lookup by name does not consult it: a
// missing name gives a null id here too.
class OdDbDictionaryWithDefault : public OdDbDictionary {
public:
  OD_RX_DECLARE(OdDbDictionaryWithDefault)
};

class OdDbXrecord : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbXrecord)
  OdResBufPtr rbChain() const { return OdResBuf::fromGroups(m_data); }
  // Replaces the whole content; nothing of the former groups is kept.
  void setFromRbChain(const OdResBuf* chain) { m_data = OdResBuf::toGroups(chain); }
  OdDxfGroupList m_data;
  std::int16_t m_cloning = 1;  // group 280
};

class OdDbGroup : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbGroup)
  OdString description() const { return OdString::fromUtf8(m_description); }
  bool isSelectable() const { return m_selectable; }
  // A stored flag, not worked out from a name; the group itself holds no name.
  bool isAnonymous() const { return m_unnamed; }
  // The list comes unfiltered, so callers must expect ids whose objects are erased or absent.
  const std::vector<OdDbObjectId>& entityIds() const { return m_entityIds; }
  std::string m_description;
  bool m_unnamed = false, m_selectable = true;
  std::vector<OdDbObjectId> m_entityIds;
};

class OdDbPlotSettings : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbPlotSettings)
  enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
  // The values count quarter turns: 3 stands for 3 x 90 = 270 degrees.
  enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
  OdString getPlotSettingsName() const { return OdString::fromUtf8(m_pageSetupName); }
  OdString getPlotCfgName() const { return OdString::fromUtf8(m_plotConfig); }
  OdString getCanonicalMediaName() const { return OdString::fromUtf8(m_paperName); }
  OdString getCurrentStyleSheet() const { return OdString::fromUtf8(m_styleSheet); }
  void setCurrentStyleSheet(const OdString& s) { m_styleSheet = s.toUtf8(); }
  // This cast and the two below do not check the range. A stored value outside the enumerators
  // comes through unchanged, so a switch over the result needs a default branch.
  PlotPaperUnits plotPaperUnits() const { return PlotPaperUnits(m_paperUnits); }
  PlotRotation plotRotation() const { return PlotRotation(m_rotation); }
  PlotType plotType() const { return PlotType(m_plotType); }
  // Paper size in millimetres (as stored, whatever the plot units).
  void getPlotPaperSize(double& width, double& height) const { width = m_paperWidth; height = m_paperHeight; }
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
    left = m_marginLeft; bottom = m_marginBottom; right = m_marginRight; top = m_marginTop;
  }
  bool plotCentered() const { return (m_plotFlags & 4) != 0; }
  bool useStandardScale() const { return (m_plotFlags & 16) != 0; }
  // Returned as stored; a caller that divides must allow for a zero denominator.
  void getCustomPrintScale(double& numerator, double& denominator) const { numerator = m_scaleNumerator; denominator = m_scaleDenominator; }

  std::string m_pageSetupName, m_plotConfig, m_paperName, m_plotViewName, m_styleSheet;
  double m_marginLeft = 0.0, m_marginBottom = 0.0, m_marginRight = 0.0, m_marginTop = 0.0;
  double m_paperWidth = 0.0, m_paperHeight = 0.0;
  OdGePoint2d m_plotOrigin, m_windowMin, m_windowMax;
  double m_scaleNumerator = 1.0, m_scaleDenominator = 1.0, m_scaleFactor = 1.0;
  // 688 is 512 + 128 + 32 + 16, so by default useStandardScale() is true (bit 16 set) and
  // plotCentered() false (bit 4 clear). The plot type 5 is kLayout.
  std::int16_t m_plotFlags = 688, m_paperUnits = 0, m_rotation = 0, m_plotType = 5, m_standardScaleType = 0;
  std::int16_t m_shadePlotMode = 0, m_shadePlotResolution = 0, m_shadePlotDpi = 300;
  OdGePoint2d m_paperImageOrigin;
  OdDbObjectId m_shadePlotId;
};

// A layout is its own page setup, through the base class, plus a link to the block that holds its
// entities. The model or paper question and the viewport queries are answered from that block, not
// from stored fields.
class OdDbLayout : public OdDbPlotSettings {
public:
  OD_RX_DECLARE(OdDbLayout)
  OdString getLayoutName() const { return OdString::fromUtf8(m_layoutName); }
  // Changes this field only; a dictionary entry that lists the layout keeps its own copy of the
  // name.
  void setLayoutName(const OdString& n) { m_layoutName = n.toUtf8(); }
  OdDbObjectId getBlockTableRecordId() const { return m_blockRecordId; }
  // Sets one side of the link. odDbIsOverallViewport goes from block to layout and back through
  // this id, so the block's layout id has to agree with it.
  void setBlockTableRecordId(OdDbObjectId id) { m_blockRecordId = id; }
  int getTabOrder() const { return m_tabOrder; }
  bool getModelType() const;
  // The stored id, returned without a check that it belongs to the layout's block.
  OdDbObjectId activeViewportId() const { return m_lastActiveViewportId; }
  // The paper-space viewports of the layout's block, the overall one (the paper itself) first when
  // the layout has one; null when it has none.
  OdDbObjectIdArray getViewportArray() const;
  // Worked out from the block's entities on each call; null for model space, for a block that
  // cannot be opened and for a layout without an overall viewport.
  OdDbObjectId overallVportId() const;
  void getLimits(OdGePoint2d& min, OdGePoint2d& max) const { min = m_limMin; max = m_limMax; }
  void getExtents(OdGePoint3d& min, OdGePoint3d& max) const { min = m_extMin; max = m_extMax; }

  std::string m_layoutName;  // UTF-8
  std::int16_t m_layoutFlags = 1, m_tabOrder = 0;
  OdGePoint2d m_limMin, m_limMax{12.0, 9.0};
  // The extents start inverted, minimum 1e20 above maximum -1e20, which marks an empty box: the
  // first point merged in by minimum and maximum replaces both. Check that min does not exceed max
  // before using them.
  OdGePoint3d m_insertionBase, m_extMin{1e20, 1e20, 1e20}, m_extMax{-1e20, -1e20, -1e20};
  double m_elevation = 0.0;
  OdGePoint3d m_ucsOrigin;
  OdGeVector3d m_ucsXAxis{1.0, 0.0, 0.0}, m_ucsYAxis{0.0, 1.0, 0.0};
  std::int16_t m_ucsOrthoType = 0;
  OdDbObjectId m_blockRecordId, m_lastActiveViewportId, m_ucsId, m_baseUcsId;
};

class OdDbViewport;
// Whether the viewport is the overall viewport (the paper itself) of the layout that owns it.
bool odDbIsOverallViewport(const OdDbViewport* vp);
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;

class OdDbRasterImageDef : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbRasterImageDef)
  OdString sourceFileName() const { return OdString::fromUtf8(m_fileName); }
  void setSourceFileName(const OdString& s) { m_fileName = s.toUtf8(); }
  // An empty active name means that none was set, so the source name stands in. Setting an empty
  // active name therefore brings the source name back.
  OdString activeFileName() const { return m_activeFileName.empty() ? sourceFileName() : OdString::fromUtf8(m_activeFileName); }
  void setActiveFileName(const OdString& s) { m_activeFileName = s.toUtf8(); }
  OdGeVector2d size() const { return m_size; }           // pixels
  OdGeVector2d resolutionMMPerPixel() const { return m_pixelSize; }
  bool isLoaded() const { return m_loaded; }
  // Records the state only; no image file is opened or released here.
  void setLoaded(bool l) { m_loaded = l; }
  std::int16_t resolutionUnits() const { return m_resolutionUnits; }

  std::string m_fileName, m_activeFileName;
  OdGeVector2d m_size, m_pixelSize{1.0, 1.0};
  bool m_loaded = true;
  std::int16_t m_resolutionUnits = 0;
  std::int32_t m_classVersion = 0;
};

class OdDbRasterImageDefReactor : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbRasterImageDefReactor)
  std::int32_t m_classVersion = 2;
};

class OdDbRasterVariables : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbRasterVariables)
  std::int16_t m_frame = 1, m_quality = 1, m_units = 0;
  std::int32_t m_classVersion = 0;
};

// PDFDEFINITION, DWFDEFINITION, DGNDEFINITION.
class OdDbUnderlayDefinition : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbUnderlayDefinition)
  OdString getSourceFileName() const { return OdString::fromUtf8(m_fileName); }
  OdString getItemName() const { return OdString::fromUtf8(m_itemName); }
  std::string m_fileName, m_itemName;
};
// These three add no data to the base. They are separate classes so that a cast can tell the kinds
// apart.
class OdDbPdfDefinition : public OdDbUnderlayDefinition { public: OD_RX_DECLARE(OdDbPdfDefinition) };
class OdDbDwfDefinition : public OdDbUnderlayDefinition { public: OD_RX_DECLARE(OdDbDwfDefinition) };
class OdDbDgnDefinition : public OdDbUnderlayDefinition { public: OD_RX_DECLARE(OdDbDgnDefinition) };

// Objects whose content is kept as read: the name or main fact parsed, every group kept.
class OdDbGroupedObject : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbGroupedObject)
  OdDxfGroupList m_groups;  // every group after the common ones, as read
};

class OdDbMlineStyle : public OdDbGroupedObject {
public:
  OD_RX_DECLARE(OdDbMlineStyle)
  OdString name() const { return OdString::fromUtf8(m_name); }
  // Held beside m_groups with nothing to link the two, so a change of name here leaves the kept
  // groups as they were.
  std::string m_name, m_description;
};
// Has no parsed fields: its content is reached through m_groups alone.
class OdDbMLeaderStyle : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbMLeaderStyle) };
class OdDbTableStyle : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbTableStyle) };
class OdDbField : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbField) };
class OdDbSpatialFilter : public OdDbGroupedObject {
public:
  OD_RX_DECLARE(OdDbSpatialFilter)
  std::vector<OdGePoint2d> m_boundary;
  // Like the boundary, a separate field: setting it does not alter m_groups.
  bool m_enabled = true;
};
class OdDbVisualStyle : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbVisualStyle) };
class OdDbMaterial : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbMaterial) };
class OdDbScale : public OdDbGroupedObject { public: OD_RX_DECLARE(OdDbScale) };

class OdDbDictionaryVar : public OdDbObject {
public:
  // The value is held as text whatever it means, so a caller that wants a number must convert it.
  OD_RX_DECLARE(OdDbDictionaryVar)
  OdString value() const { return OdString::fromUtf8(m_value); }
  std::int16_t m_schema = 0;
  std::string m_value;
};

class OdDbPlaceHolder : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbPlaceHolder)
};

// SORTENTSTABLE: the draw order of a block's entities, as (entity, sort handle) pairs.
class OdDbSortentsTable : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbSortentsTable)
  OdDbObjectId blockId() const { return m_blockId; }
  OdDbObjectId m_blockId;
  // The second half is a bare handle and not an id: it serves as a sort key and needs no slot in
  // the object table. The pairs are not indexed, so finding an entity means a scan.
  std::vector<std::pair<OdDbObjectId, OdDbHandle>> m_entries;
};

class OdDbIdBuffer : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbIdBuffer)
  std::vector<OdDbObjectId> m_ids;
};

// An object of a class the model does not know: its class names and every group kept.
class OdDbProxyObject : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbProxyObject)
  bool isAProxy() const override { return true; }
  OdString originalClassName() const { return OdString::fromUtf8(m_originalClassName); }
  OdString originalDxfName() const { return OdString::fromUtf8(m_originalDxfName); }
  // The C++ class of such an object is OdDbProxyObject whatever it was in the drawing, so these
  // names are what identifies its real class.
  std::string m_originalClassName, m_originalDxfName;
  OdDxfGroupList m_groups;
};
