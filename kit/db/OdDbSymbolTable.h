// Symbol tables and their records.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "OdCmColor.h"
#include "OdDbEntities.h"
#include "OdDbObject.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

// Declares the named tables of a drawing and the records they hold: layers, line types, text
// styles, blocks, views, viewports, coordinate systems, applications and dimension styles.
// OdDbSymbolTable does the shared work of storing, finding and adding records, and the derived
// tables add little beyond their type. Records refer to other objects by id, and a caller opens
// the id to reach the object. Data members are public, so codecs can fill them directly, but the
// name is also indexed by the owning table and should be changed through setName or setNameA.
// Iterators walk a copy of the id list.
class OdDbEntity;
class OdDbBlockTableRecord;

// Iterates a list of ids in order, skipping erased objects unless asked to keep them.
class OdDbObjectIterator : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbObjectIterator)
  OdDbObjectIterator() = default;
  // Takes the ids by value, so later changes to the source list do not reach the iterator.
  OdDbObjectIterator(std::vector<OdDbObjectId> ids, bool skipErased);
  // Needed only to restart or to begin at the back, since the constructor already stands on the
  // first id.
  void start(bool atBeginning = true, bool skipErased = true);
  // True at once for an empty list or a default-constructed iterator.
  bool done() const { return m_pos >= m_ids.size(); }
  // The skipErased passed here takes effect on each call. A walk that should include erased
  // objects must pass false every time, since the default is true.
  void step(bool forward = true, bool skipErased = true);
  // Gives a null id when done, so the list is not read past its end.
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_ids[m_pos]; }
  OdSmartPtr<OdDbEntity> entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  bool seek(OdDbObjectId id);

private:
  void skip();
  std::vector<OdDbObjectId> m_ids;
  // Ranges from 0 to m_ids.size(); the upper end means done, whichever way the walk went.
  std::size_t m_pos = 0;
  bool m_skipErased = true;
};

using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;

// Base of all the records: a name and a word of flags. Renaming goes through the owner, so a
// record that has no table yet can be renamed freely.
class OdDbSymbolTableRecord : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbSymbolTableRecord)
  OdString getName() const { return OdString::fromUtf8(m_name); }
  // Refers to the stored name itself, so copy it if the old name is needed after a rename.
  const std::string& getNameA() const { return m_name; }
  // Renames the record; the owning table's index follows.
  void setName(const OdString& name);
  void setNameA(std::string name);
  bool isDependent() const { return (m_flags & 16) != 0; }   // xref-dependent ("XREF|NAME")
  bool isResolved() const { return (m_flags & 32) != 0; }
  std::int16_t flags() const { return m_flags; }

  // Assigning this directly leaves the owning table's index on the old name; setNameA changes
  // both.
  std::string m_name;  // UTF-8
  // Bits 16 and 32 mean the same for all records, but low bits depend on the kind. Bit 1 is frozen
  // for a layer, shape file for a text style, anonymous for a block and paper space for a view.
  std::int16_t m_flags = 0;  // group 70
};
using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;

// Wraps an OdDbObjectIterator and follows its rules on position and erasure; it differs in opening
// the ids as records instead of entities.
class OdDbSymbolTableIterator : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbSymbolTableIterator)
  OdDbSymbolTableIterator() = default;
  explicit OdDbSymbolTableIterator(std::vector<OdDbObjectId> ids, bool skipErased) : m_it(std::move(ids), skipErased) {}
  void start(bool atBeginning = true, bool skipErased = true) { m_it.start(atBeginning, skipErased); }
  bool done() const { return m_it.done(); }
  void step(bool forward = true, bool skipErased = true) { m_it.step(forward, skipErased); }
  OdDbObjectId getRecordId() const { return m_it.objectId(); }
  // Null when the object at the position is not a symbol table record.
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  bool seek(OdDbObjectId id) { return m_it.seek(id); }

private:
  OdDbObjectIterator m_it;
};
using OdDbSymbolTableIteratorPtr = OdSmartPtr<OdDbSymbolTableIterator>;

// A table: records in stored order and a case-insensitive name index.
class OdDbSymbolTable : public OdDbObject {
public:
  OD_RX_DECLARE(OdDbSymbolTable)
  // Case-insensitive, as the formats define record names.
  OdDbObjectId getAt(const OdString& name, bool getErasedRecord = false) const;
  // A null id means no match. With getErasedRecord the indexed record is returned whether or not
  // it is erased.
  OdDbObjectId getAtA(std::string_view utf8Name, bool getErasedRecord = false) const;
  OdDbSymbolTableRecordPtr getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord = false) const;
  // Tests for a live record, whereas the overload that takes an id also accepts erased ones.
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  bool has(OdDbObjectId id) const;
  // Adds a record (owned by the database from then on) and returns its id; throws
  // OdError(eDuplicateKey) for a name the table holds, OdError(eNotInDatabase) outside a database.
  OdDbObjectId add(OdDbSymbolTableRecord* record);
  // The iterator holds a copy of the record ids, so records may be added to the table during a
  // walk.
  OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
  // Includes erased records. This is the table's own list, so adding a record can invalidate
  // iterators over it.
  const std::vector<OdDbObjectId>& recordIds() const { return m_records; }
  // For codecs: a record that is already in the database joins the table.
  void appendRecordId(OdDbObjectId id, const std::string& utf8Name);
  // Serves setNameA, which calls it before the record's name changes. It touches only the index,
  // not the record.
  void renameIndex(const std::string& oldName, const std::string& newName, OdDbObjectId id);

private:
  // Holds every record added, duplicates by name included, so it can be longer than the index.
  std::vector<OdDbObjectId> m_records;
  // One id per name. The id may be that of an erased record, which getAtA checks before it
  // answers.
  std::unordered_map<std::string, OdDbObjectId> m_byName;  // key: folded name
};

// Frozen and locked are bits of m_flags, while off, hidden and plottable are separate members, so
// copying the flags alone does not carry the whole state.
class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbLayerTableRecord)
  bool isOff() const { return m_off; }
  void setIsOff(bool off) { m_off = off; }
  bool isFrozen() const { return (m_flags & 1) != 0; }
  // Changes bit 1 and keeps the rest: a locked layer with flags 4 becomes 5 when frozen and
  // returns to 4 when thawed.
  void setIsFrozen(bool frozen) { m_flags = frozen ? (m_flags | 1) : (m_flags & ~1); }
  bool isLocked() const { return (m_flags & 4) != 0; }
  // Changes bit 4 alone, so the frozen state is kept.
  void setIsLocked(bool locked) { m_flags = locked ? (m_flags | 4) : (m_flags & ~4); }
  bool isHidden() const { return m_hidden; }
  bool isPlottable() const { return m_plottable; }
  void setIsPlottable(bool p) { m_plottable = p; }
  const OdCmColor& color() const { return m_color; }
  void setColor(const OdCmColor& c) { m_color = c; }
  std::int16_t colorIndex() const { return m_color.colorIndex(); }
  // Changes only the colour; whether the layer is off is held in m_off.
  void setColorIndex(std::int16_t i) { m_color.setColorIndex(i); }
  OdDbObjectId linetypeObjectId() const { return m_linetypeId; }
  void setLinetypeObjectId(OdDbObjectId id) { m_linetypeId = id; }
  OdDb::LineWeight lineWeight() const { return m_lineWeight; }
  void setLineWeight(OdDb::LineWeight w) { m_lineWeight = w; }
  OdCmTransparency transparency() const { return m_transparency; }
  OdDbObjectId plotStyleNameId() const { return m_plotStyleId; }
  OdDbObjectId materialId() const { return m_materialId; }
  // Valid after OdDbLayerTable::generateUsageData; true until then.
  bool isInUse() const { return m_inUse; }

  OdCmColor m_color = OdCmColor::fromIndex(7);  // a negative index in the file means off
  // m_inUse starts true so that a layer is not taken for unused before usage has been worked out.
  bool m_off = false, m_plottable = true, m_hidden = false, m_inUse = true;
  OdDbObjectId m_linetypeId, m_plotStyleId, m_materialId;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  OdCmTransparency m_transparency;
};
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;

// The usage marks are as of the last generateUsageData call. Entities added or moved to another
// layer afterwards do not change them, so call it again before relying on isInUse.
class OdDbLayerTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbLayerTable)
  // Marks each layer in use or not (see OdDbLayerTableRecord::isInUse).
  void generateUsageData();
};
using OdDbLayerTablePtr = OdSmartPtr<OdDbLayerTable>;

// One element of a line type: a dash (positive), a gap (negative), a dot (zero), maybe with a
// shape or a text drawn at it.
struct OdDbLinetypeDash {
  double length = 0.0;
  // The values are bits that combine: 5 is a shape with absolute rotation, 3 a text with absolute
  // rotation.
  std::int16_t complexType = 0;   // group 74: 0 none, 2 text, 4 shape; 1 rotation absolute
  std::int16_t shapeNumber = 0;   // group 75
  // The text style that supplies the shape or the text's font.
  OdDbObjectId styleId;           // group 340
  double scale = 1.0, rotation = 0.0;  // groups 46, 50 (radians)
  double offsetX = 0.0, offsetY = 0.0; // groups 44, 45
  std::string text;               // group 9, UTF-8
};

// The accessors that take an index read m_dashes through at(), so an index outside 0 to
// numDashes() - 1 throws std::out_of_range. A negative index becomes a very large one and throws
// as well.
class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbLinetypeTableRecord)
  int numDashes() const { return int(m_dashes.size()); }
  double dashLengthAt(int i) const { return m_dashes.at(std::size_t(i)).length; }
  // Returns the stored length and does not add up the dashes, so code that edits m_dashes must set
  // m_patternLength too.
  double patternLength() const { return m_patternLength; }
  OdString comments() const { return OdString::fromUtf8(m_comments); }
  // Tests bit 1 alone, so it says nothing about whether a shape or text is present; dashHasShape
  // and dashHasText tell that.
  bool shapeIsUcsOrientedAt(int i) const { return (m_dashes.at(std::size_t(i)).complexType & 1) != 0; }
  // Meaningful only where dashHasShape is true; other dashes keep the default 0.
  std::int16_t shapeNumberAt(int i) const { return m_dashes.at(std::size_t(i)).shapeNumber; }
  OdDbObjectId shapeStyleAt(int i) const { return m_dashes.at(std::size_t(i)).styleId; }
  double shapeScaleAt(int i) const { return m_dashes.at(std::size_t(i)).scale; }
  double shapeRotationAt(int i) const { return m_dashes.at(std::size_t(i)).rotation; }
  OdString textAt(int i) const { return OdString::fromUtf8(m_dashes.at(std::size_t(i)).text); }
  bool dashHasShape(int i) const { return (m_dashes.at(std::size_t(i)).complexType & 4) != 0; }
  bool dashHasText(int i) const { return (m_dashes.at(std::size_t(i)).complexType & 2) != 0; }
  // Tests the alignment code for S; the default A gives false.
  bool isScaledToFit() const { return m_alignment == 'S'; }

  std::string m_comments;
  // A character code held as a number, so A is stored as 65.
  std::int16_t m_alignment = 'A';
  double m_patternLength = 0.0;
  std::vector<OdDbLinetypeDash> m_dashes;
};
using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;

class OdDbLinetypeTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbLinetypeTable)
};

// Describes a font by file names, by a TrueType typeface, or both. It has two sets of flags:
// m_flags tells shape files and vertical text, while flagBits() returns the separate
// m_generationFlags.
class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbTextStyleTableRecord)
  bool isShapeFile() const { return (m_flags & 1) != 0; }
  // Bit 4 means vertical text here, though the same bit means locked on a layer and external
  // reference on a block.
  bool isVertical() const { return (m_flags & 4) != 0; }
  double textSize() const { return m_textSize; }
  void setTextSize(double s) { m_textSize = s; }
  double xScale() const { return m_xScale; }
  double priorSize() const { return m_priorSize; }
  double obliquingAngle() const { return m_oblique; }
  std::int16_t flagBits() const { return m_generationFlags; }
  OdString fileName() const { return OdString::fromUtf8(m_fileName); }
  OdString bigFontFileName() const { return OdString::fromUtf8(m_bigFontFileName); }
  // Sets the file name only; the typeface that font() reports is left as it was.
  void setFileName(const OdString& s) { m_fileName = s.toUtf8(); }
  void setBigFontFileName(const OdString& s) { m_bigFontFileName = s.toUtf8(); }
  // The TrueType font the style names (extended data "ACAD": 1000 typeface, 1071 flags).
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;

  double m_textSize = 0.0, m_xScale = 1.0, m_priorSize = 2.5, m_oblique = 0.0;
  std::int16_t m_generationFlags = 0;
  std::string m_fileName, m_bigFontFileName;
  // Filled apart from m_fileName, so a style can carry either one without the other.
  std::string m_typeface;           // UTF-8; empty when none
  std::int32_t m_fontFlags = 0;     // charset in bits 8-15, pitch and family in 0-7, italic 0x1000000, bold 0x2000000
};
using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;

class OdDbTextStyleTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbTextStyleTable)
};

// A block: a base point, the ordered ids of its entities and, for an external reference, the path
// of its source. Model space and the paper spaces are blocks of this kind too, told apart by name.
class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbBlockTableRecord)
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;
  // Includes erased entities; newIterator skips them by default.
  const std::vector<OdDbObjectId>& entityIds() const { return m_entityIds; }
  // Adds an entity to the block (and to the database); returns its id. Throws
  // OdError(eNotInDatabase) when the block is not in a database.
  OdDbObjectId appendOdDbEntity(OdDbEntity* entity);
  // Either sign is enough. Names that begin with an asterisk count, so *Model_Space is anonymous
  // by this test.
  bool isAnonymous() const { return (m_flags & 1) != 0 || (!m_name.empty() && m_name[0] == '*'); }
  bool hasAttributeDefinitions() const;
  bool isFromExternalReference() const { return (m_flags & 4) != 0; }
  bool isFromOverlayReference() const { return (m_flags & 8) != 0; }
  // The name tests let model and paper space count as layouts even before a layout id has been
  // set.
  bool isLayout() const { return !m_layoutId.isNull() || isModelSpaceName() || isPaperSpaceName(); }
  bool isModelSpaceName() const;
  bool isPaperSpaceName() const;
  OdDb::XrefStatus xrefStatus() const;
  bool isUnloaded() const { return m_unloaded; }
  // Changes only this mark; the flag bits and the entities stay. xrefStatus reports it only for an
  // external reference.
  void setIsUnloaded(bool u) { m_unloaded = u; }
  OdString pathName() const { return OdString::fromUtf8(m_pathName); }
  void setPathName(const OdString& p) { m_pathName = p.toUtf8(); }
  OdString comments() const { return OdString::fromUtf8(m_description); }
  OdGePoint3d origin() const { return m_origin; }
  void setOrigin(const OdGePoint3d& p) { m_origin = p; }
  OdDbObjectId getLayoutId() const { return m_layoutId; }
  // Stores the link on the block's side only; the layout object is not touched.
  void setLayoutId(OdDbObjectId id) { m_layoutId = id; }
  // Block references that insert this block: directly, or (directOnly false) also through
  // nested blocks. forceValidity is accepted for the platform's signature.
  void getBlockReferenceIds(OdDbObjectIdArray& ids, bool directOnly = true, bool forceValidity = false) const;

  // In the order the entities were added. Ids put here directly miss the owner, layer and line
  // type that appendOdDbEntity sets.
  std::vector<OdDbObjectId> m_entityIds;
  OdDbObjectId m_blockBeginId, m_blockEndId, m_layoutId;
  OdGePoint3d m_origin;
  std::string m_pathName, m_description;  // groups 1, 4
  std::int16_t m_insertUnits = 0;
  // m_unloaded is kept apart from m_flags, so it does not travel with group 70.
  bool m_explodable = true, m_scaleUniformly = false, m_unloaded = false;
  std::string m_previewData;  // group 310 bytes
};
using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;

class OdDbBlockTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbBlockTable)
  OdDbObjectId getModelSpaceId() const;
  // The paper space of the current layout.
  OdDbObjectId getPaperSpaceId() const;
};
using OdDbBlockTablePtr = OdSmartPtr<OdDbBlockTable>;

// The camera settings shared by saved views and viewports: centre, size, target, direction, twist,
// lens and clipping.
class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbAbstractViewTableRecord)
  OdGePoint2d centerPoint() const { return m_center; }
  double height() const { return m_height; }
  double width() const { return m_width; }
  OdGePoint3d target() const { return m_target; }
  OdGeVector3d viewDirection() const { return m_direction; }
  double viewTwist() const { return m_twist; }
  double lensLength() const { return m_lensLength; }
  // Kept whether or not clipping is on; test frontClipEnabled before using it. The back distance
  // has its own switch.
  double frontClipDistance() const { return m_frontClip; }
  double backClipDistance() const { return m_backClip; }
  // The view mode is a set of bits: 5 is perspective with back clipping, and 2 is front clipping
  // alone.
  bool perspectiveEnabled() const { return (m_viewMode & 1) != 0; }
  bool frontClipEnabled() const { return (m_viewMode & 2) != 0; }
  bool backClipEnabled() const { return (m_viewMode & 4) != 0; }

  OdGePoint2d m_center;
  double m_height = 1.0, m_width = 1.0, m_twist = 0.0, m_lensLength = 50.0, m_frontClip = 0.0, m_backClip = 0.0;
  OdGePoint3d m_target;
  // Along the Z axis by default, which gives a plan view.
  OdGeVector3d m_direction = kOdDbZAxis;
  std::int16_t m_viewMode = 0, m_renderMode = 0;
  OdGePoint3d m_ucsOrigin;
  OdGeVector3d m_ucsXAxis{1.0, 0.0, 0.0}, m_ucsYAxis{0.0, 1.0, 0.0};
  OdDbObjectId m_ucsId, m_visualStyleId;
};

// Bit 1 of the record's flags separates paper space views from model space ones.
class OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
public:
  OD_RX_DECLARE(OdDbViewTableRecord)
  bool isPaperspaceView() const { return (m_flags & 1) != 0; }
  OdDbObjectId m_cameraPlottable;
};

class OdDbViewTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbViewTable)
};

// One tile of the model space screen. A divided screen has several records with the same name,
// *Active, which appendRecordId accepts. A name lookup finds just one of them, so walk the table
// to reach the others.
class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
public:
  OD_RX_DECLARE(OdDbViewportTableRecord)
  OdGePoint2d lowerLeftCorner() const { return m_lowerLeft; }
  OdGePoint2d upperRightCorner() const { return m_upperRight; }

  // Screen corners are fractions of the drawing area, so an upper right of 1,1 reaches its far
  // corner.
  OdGePoint2d m_lowerLeft, m_upperRight{1.0, 1.0}, m_snapBase, m_snapSpacing{1.0, 1.0}, m_gridSpacing{1.0, 1.0};
  double m_snapAngle = 0.0, m_aspectRatio = 1.0;
  std::int16_t m_circleSides = 1000;
};

class OdDbViewportTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbViewportTable)
  // The record "*Active" (the first of that name).
  OdDbObjectId getActiveViewportId() const;
};

// Stores an origin and two axes. The third axis is not kept and follows as the cross product of X
// and Y.
class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbUCSTableRecord)
  OdGePoint3d origin() const { return m_origin; }
  OdGeVector3d xAxis() const { return m_xAxis; }
  OdGeVector3d yAxis() const { return m_yAxis; }
  OdGePoint3d m_origin;
  OdGeVector3d m_xAxis{1.0, 0.0, 0.0}, m_yAxis{0.0, 1.0, 0.0};
};

class OdDbUCSTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbUCSTable)
};

// Registers the name of an application that attaches extended data; it needs nothing beyond the
// inherited name and flags.
class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbRegAppTableRecord)
};

class OdDbRegAppTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbRegAppTable)
};

// A dimension style: the variables it sets, by DXF group code (40 DIMSCALE, 140 DIMTXT, 342 DIMBLK ...).
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
public:
  OD_RX_DECLARE(OdDbDimStyleTableRecord)
  // The group's value, or null when the style does not set it.
  const OdDxfGroup* variable(int groupCode) const;
  // The caller picks the getter that fits the code, since the stored group is not checked for its
  // kind.
  double getDouble(int groupCode, double defaultValue) const;
  // Also serves switches, which are stored as integers.
  std::int32_t getInt(int groupCode, std::int32_t defaultValue) const;
  OdString getString(int groupCode) const;
  // Handle-valued variables (340s) resolved to ids; null when unset.
  OdDbObjectId getId(int groupCode) const;
  // Replaces the value of a code already set, or inserts it at its place in the order.
  void setVariable(const OdDxfGroup& g);

  // These shortcuts fix the group code and the value used when the style is silent. A style that
  // sets only 140 gives its own dimtxt and 1.0 for dimscale.
  double dimscale() const { return getDouble(40, 1.0); }
  double dimasz() const { return getDouble(41, 0.18); }
  double dimtxt() const { return getDouble(140, 0.18); }
  double dimexo() const { return getDouble(42, 0.0625); }
  double dimexe() const { return getDouble(44, 0.18); }
  double dimgap() const { return getDouble(147, 0.09); }
  double dimlfac() const { return getDouble(144, 1.0); }
  // The shortcuts for styles and blocks have no default, so a null id means the variable is unset
  // or could not be resolved.
  OdDbObjectId dimtxsty() const { return getId(340); }
  OdDbObjectId dimblk() const { return getId(342); }
  OdDbObjectId dimblk1() const { return getId(343); }
  OdDbObjectId dimblk2() const { return getId(344); }
  OdDbObjectId dimldrblk() const { return getId(341); }

  // setVariable finds its insertion point by binary search, so code that fills this list directly
  // must keep the codes ascending.
  OdDxfGroupList m_variables;  // ordered by group code; handles in integer
};

class OdDbDimStyleTable : public OdDbSymbolTable {
public:
  OD_RX_DECLARE(OdDbDimStyleTable)
};
