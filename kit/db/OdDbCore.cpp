// Versions, name folding, result buffers, objects and entities.
#include <cmath>
#include <cstring>
#include <cwctype>

#include "OdDb.h"
#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbNames.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdResBuf.h"

namespace {
struct VersionName {
  OdDb::DwgVersion version;
  const char* name;
};
// Read in both directions, so a version or a text must not appear in two rows: the first match
// would hide the second.
constexpr VersionName kVersions[] = {
    {OdDb::vAC25, "AC1006"}, {OdDb::vAC09, "AC1009"}, {OdDb::vAC12, "AC1012"}, {OdDb::vAC14, "AC1014"},
    {OdDb::vAC15, "AC1015"}, {OdDb::vAC18, "AC1018"}, {OdDb::vAC21, "AC1021"}, {OdDb::vAC24, "AC1024"},
    {OdDb::vAC27, "AC1027"}, {OdDb::vAC32, "AC1032"}};
}  // namespace

const char* odDbVersionName(OdDb::DwgVersion v) {
  for (const auto& e : kVersions)
    if (e.version == v) return e.name;
  // Reached by versions without a row: kDHL_MC0_0 and vAC26 give "AC1009", while kDHL_Unknown,
  // being 255, gives "AC1032".
  return v < OdDb::vAC09 ? "AC1009" : "AC1032";
}

OdDb::DwgVersion odDbVersionFromName(const char* acadver) {
  if (!acadver) return OdDb::kDHL_Unknown;
  std::string_view v(acadver);
  for (const auto& e : kVersions)
    if (v == e.name) return e.version;
  // Several old texts share one version, so the way back is not exact: "AC1003" is read as vAC25,
  // which is written as "AC1006".
  if (v == "AC1002" || v == "AC1003" || v == "AC1004" || v == "AC1.50" || v == "AC2.10") return OdDb::vAC25;
  if (v == "AC1013") return OdDb::vAC12;
  return OdDb::kDHL_Unknown;
}

// Makes the key by which names are compared without regard to case. Both sides of a comparison
// must be folded; the result is not meant to be shown or stored in place of the name.
std::string odDbFoldName(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  // Plain ASCII names take this short way, without a conversion to wide characters and back.
  if (ascii) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
  }
  // The fold must not depend on the process locale: the common alphabets by their ranges.
  OdString wide = OdString::fromUtf8(utf8);
  for (wchar_t& c : wide.wstr()) {
    // Latin-1, Greek and the main Cyrillic capitals lie 0x20 below their small letters (0xC4
    // becomes 0xE4), and 0x400 to 0x40F lie 0x50 below. In Latin Extended-A, capital and small
    // letter alternate, with the capital even in some ranges and odd in others: 0x160 becomes
    // 0x161, 0x179 becomes 0x17A. 0xD7 is the multiplication sign and 0x3A2 is unassigned, so both
    // are kept out of the shift.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) c = wchar_t(c + 0x20);
    else if (c >= 0x400 && c <= 0x40F) c = wchar_t(c + 0x50);
    else if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && (c % 2 == 0)) c = wchar_t(c + 1);
    else if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c % 2 == 1)) c = wchar_t(c + 1);
    else if (c == 0x178) c = 0xFF;
    else c = wchar_t(std::towlower(wint_t(c)));
  }
  return wide.toUtf8();
}

// ---------------------------------------------------------------- result buffers

OdDxfValueKind odDxfValueKind(int code) {
  // Has to come first: the next test takes every code up to 4 as a string and would catch the
  // negative ones too.
  if (code < 0) return OdDxfValueKind::kInt32;
  if (code <= 4 || code == 6 || code == 7 || code == 8 || code == 9 || code == 100 || code == 102 || code == 999) return OdDxfValueKind::kString;
  if (code == 5 || code == 105) return OdDxfValueKind::kHandle;
  if (code >= 10 && code <= 39) return OdDxfValueKind::kPoint;
  if (code >= 40 && code <= 59) return OdDxfValueKind::kDouble;
  if (code >= 60 && code <= 79) return OdDxfValueKind::kInt16;
  if (code >= 90 && code <= 99) return OdDxfValueKind::kInt32;
  if (code >= 110 && code <= 119) return OdDxfValueKind::kPoint;
  if (code >= 120 && code <= 139) return OdDxfValueKind::kPoint;
  if (code >= 140 && code <= 149) return OdDxfValueKind::kDouble;
  if (code >= 160 && code <= 169) return OdDxfValueKind::kInt64;
  if (code >= 170 && code <= 179) return OdDxfValueKind::kInt16;
  if (code >= 210 && code <= 239) return OdDxfValueKind::kPoint;
  if (code >= 270 && code <= 289) return OdDxfValueKind::kInt16;
  if (code >= 290 && code <= 299) return OdDxfValueKind::kBool;
  if (code >= 300 && code <= 309) return OdDxfValueKind::kString;
  if (code >= 310 && code <= 319) return OdDxfValueKind::kBinary;
  if (code >= 320 && code <= 369) return OdDxfValueKind::kHandle;
  if (code >= 370 && code <= 389) return OdDxfValueKind::kInt16;
  if (code >= 390 && code <= 399) return OdDxfValueKind::kHandle;
  if (code >= 400 && code <= 409) return OdDxfValueKind::kInt16;
  if (code >= 410 && code <= 419) return OdDxfValueKind::kString;
  if (code >= 420 && code <= 429) return OdDxfValueKind::kInt32;
  if (code >= 430 && code <= 439) return OdDxfValueKind::kString;
  if (code >= 440 && code <= 449) return OdDxfValueKind::kInt32;
  if (code >= 450 && code <= 459) return OdDxfValueKind::kInt32;
  if (code >= 460 && code <= 469) return OdDxfValueKind::kDouble;
  if (code >= 470 && code <= 479) return OdDxfValueKind::kString;
  if (code >= 480 && code <= 481) return OdDxfValueKind::kHandle;
  // Within this range only 1004 (binary) and 1005 (handle) are not strings.
  if (code >= 1000 && code <= 1009) return code == 1004 ? OdDxfValueKind::kBinary : (code == 1005 ? OdDxfValueKind::kHandle : OdDxfValueKind::kString);
  if (code >= 1010 && code <= 1039) return OdDxfValueKind::kPoint;
  if (code >= 1040 && code <= 1059) return OdDxfValueKind::kDouble;
  if (code >= 1060 && code <= 1070) return OdDxfValueKind::kInt16;
  if (code == 1071) return OdDxfValueKind::kInt32;
  // Codes in the gaps between the ranges, such as 80 or 1072, are treated as strings.
  return OdDxfValueKind::kString;
}

OD_RX_DEFINE(OdResBuf, OdRxObject, "")

OdResBuf::~OdResBuf() {
  // Frees the chain in a loop. Left to the smart pointers, each buffer would destroy the next from
  // inside its own destructor, and a long chain could exhaust the stack. The loop stops at a
  // buffer that someone else also holds, since the rest of the chain is still in use from there.
  OdResBufPtr next = std::move(m_next);
  while (next && next->numRefs() == 1) {
    // The link is moved out before next lets go of its buffer, so that buffer is destroyed with
    // nothing behind it.
    OdResBufPtr after = std::move(next->m_next);
    next = std::move(after);
  }
}

OdResBufPtr OdResBuf::newRb(int restype) {
  OdResBufPtr rb(new OdResBuf);
  // The code is narrowed to 16 bits; the DXF codes, up to 1071, fit.
  rb->m_group.code = std::int16_t(restype);
  return rb;
}

OdResBufPtr OdResBuf::last() const {
  // A chain of one returns itself. The const_cast is needed to hold this in a smart pointer, so
  // the caller gets a writable buffer even from a const chain.
  OdResBufPtr cur(const_cast<OdResBuf*>(this));
  while (cur->m_next) cur = cur->m_next;
  return cur;
}

// Keeps the tail at hand, so the cost grows with the length of the list, where calling last for
// each group would walk the chain every time. An empty list gives a null pointer, which toGroups
// turns back into an empty list.
OdResBufPtr OdResBuf::fromGroups(const OdDxfGroupList& groups) {
  OdResBufPtr head, tail;
  for (const OdDxfGroup& g : groups) {
    OdResBufPtr rb(new OdResBuf);
    rb->m_group = g;
    if (!head) head = rb;
    else tail->m_next = rb;
    tail = rb;
  }
  return head;
}

OdDxfGroupList OdResBuf::toGroups(const OdResBuf* chain) {
  OdDxfGroupList out;
  for (const OdResBuf* rb = chain; rb; rb = rb->m_next.get()) out.push_back(rb->m_group);
  return out;
}

// ---------------------------------------------------------------- ids and objects

const OdDbObjectId OdDbObjectId::kNull;

// out is reset first, so it is null after every failure. The checks run from the id to the object
// to its erased flag, and the code returned names the first that fails.
int OdDbObjectId::openObject(OdDbObjectPtr& out, OdDb::OpenMode, bool openErased) const {
  out = OdDbObjectPtr();
  if (!m_stub) return eNullObjectId;
  if (!m_stub->object) return eKeyNotFound;
  // An erased object is still held by its stub, so it can be opened on request.
  if ((m_stub->flags & OdDbStub::kErased) && !openErased) return eWasErased;
  out = OdDbObjectPtr(m_stub->object);
  return eOk;
}

// Drops the reason for a failure: the caller sees only a null pointer and has to test for it.
// safeOpenObject throws instead.
OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr p;
  openObject(p, mode, openErased);
  return p;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr p;
  int rc = openObject(p, mode, openErased);
  if (rc != eOk) {
    // A null id has no handle to report, so it gets a text of its own.
    OdString what = m_stub ? OdString("object ") + m_stub->handle.ascii() : OdString("null object id");
    throw OdError(OdResult(rc), what);
  }
  return p;
}

OD_RX_DEFINE(OdDbObject, OdRxObject, "")

OdDbObject::~OdDbObject() = default;

// The copy starts without an owner. Of the extras only the extended data comes along; whatever
// else they hold stays with the original. Cloning relies on this data being present when it
// registers the applications in the destination.
OdDbObject::OdDbObject(const OdDbObject& other)
    : OdRxObject(other), m_database(other.database()), m_ownerId() {
  if (other.m_extras && !other.m_extras->xdata.empty()) extras().xdata = other.m_extras->xdata;
}

// Only flips a flag in the stub. The object stays in memory, so erase(false) brings it back as it
// was.
void OdDbObject::erase(bool erasing) {
  if (!m_stub) throw OdError(eNotInDatabase);
  if (erasing) m_stub->flags |= OdDbStub::kErased;
  else m_stub->flags &= ~OdDbStub::kErased;
}

// An empty name selects the data of all applications. The result is a new chain of copied groups,
// each application led by a 1001 group with its name, which is the form setXData takes; editing
// the chain does not change the object.
OdResBufPtr OdDbObject::xData(const OdString& appName) const {
  if (!m_extras || m_extras->xdata.empty()) return OdResBufPtr();
  std::string want = odDbFoldName(appName.toUtf8());
  OdDxfGroupList all;
  for (const OdDbXDataApp& app : m_extras->xdata) {
    if (!want.empty() && odDbFoldName(app.appName) != want) continue;
    OdDxfGroup name;
    name.code = 1001;
    name.text = app.appName;
    all.push_back(name);
    all.insert(all.end(), app.groups.begin(), app.groups.end());
  }
  return OdResBuf::fromGroups(all);
}

// Replaces the data of each application named in the chain and leaves the others alone. A chain
// with 1001 A, 1000 x, 1001 B stores one group for A and removes B, because nothing follows its
// name. A chain that does not start with 1001 is refused before anything is changed.
void OdDbObject::setXData(const OdResBuf* chain) {
  if (!chain || chain->restype() != 1001) throw OdError(eInvalidInput, OdString("extended data must start with a 1001 group"));
  while (chain) {
    OdDbXDataApp app;
    app.appName = chain->getStringA();
    chain = chain->next().get();
    while (chain && chain->restype() != 1001) {
      app.groups.push_back(chain->group());
      chain = chain->next().get();
    }
    auto& list = extras().xdata;
    // Taken before app is moved into the list, which would leave its name unusable.
    std::string key = odDbFoldName(app.appName);
    auto it = std::find_if(list.begin(), list.end(), [&](const OdDbXDataApp& a) { return odDbFoldName(a.appName) == key; });
    if (app.groups.empty()) {
      if (it != list.end()) list.erase(it);
    } else if (it != list.end()) {
      *it = std::move(app);
    } else {
      list.push_back(std::move(app));
    }
  }
}

bool OdDbObject::createExtensionDictionary() {
  // A second call creates nothing and returns true. An object without a stub belongs to no
  // database, so there is nowhere to add a dictionary.
  if (!m_stub || !extensionDictionary().isNull()) return !extensionDictionary().isNull();
  OdSmartPtr<OdDbDictionary> dict = OdDbDictionary::createObject();
  OdDbObjectId id = m_stub->database->addOdDbObject(dict.get(), objectId());
  setExtensionDictionary(id);
  return true;
}

// ---------------------------------------------------------------- entities

OD_RX_DEFINE(OdDbEntity, OdDbObject, "")

OdDbEntity::OdDbEntity(const OdDbEntity& o)
    : OdDbObject(o), m_layerId(o.m_layerId), m_linetypeId(o.m_linetypeId), m_materialId(o.m_materialId),
      m_plotStyleId(o.m_plotStyleId), m_color(o.m_color), m_linetypeScale(o.m_linetypeScale),
      m_transparency(o.m_transparency), m_lineWeight(o.m_lineWeight), m_invisible(o.m_invisible),
      m_plotStyleType(o.m_plotStyleType),
      m_entityExtras(o.m_entityExtras ? std::make_unique<OdDbEntityExtras>(*o.m_entityExtras) : nullptr) {}

// The entity holds only the id, so the name is read from the record at each call and follows a
// renaming. Without a record the result is empty.
OdString OdDbEntity::layer() const {
  OdSmartPtr<OdDbSymbolTableRecord> rec = OdDbSymbolTableRecord::cast(m_layerId.openObject().get());
  return rec ? rec->getName() : OdString();
}

// Accepts only a layer that already exists in the entity's own drawing. On false the old layer is
// kept; no layer is created.
bool OdDbEntity::setLayer(const OdString& name) {
  OdDbDatabase* db = database();
  if (!db) return false;
  OdDbObjectId id = db->findRecord(db->getLayerTableId(), name.toUtf8());
  if (id.isNull()) return false;
  m_layerId = id;
  return true;
}

OdString OdDbEntity::linetype() const {
  OdSmartPtr<OdDbSymbolTableRecord> rec = OdDbSymbolTableRecord::cast(m_linetypeId.openObject().get());
  return rec ? rec->getName() : OdString();
}

// The same rule as for setLayer: an unknown name changes nothing.
bool OdDbEntity::setLinetype(const OdString& name) {
  OdDbDatabase* db = database();
  if (!db) return false;
  OdDbObjectId id = db->findRecord(db->getLinetypeTableId(), name.toUtf8());
  if (id.isNull()) return false;
  m_linetypeId = id;
  return true;
}

OdString OdDbEntity::plotStyleName() const {
  // A stored name takes precedence over the type. With the type "by id" and no stored name the
  // result is empty.
  if (m_entityExtras && !m_entityExtras->plotStyleName.empty()) return OdString::fromUtf8(m_entityExtras->plotStyleName);
  switch (m_plotStyleType) {
    case OdDb::kPlotStyleNameByLayer: return OdString(L"ByLayer");
    case OdDb::kPlotStyleNameByBlock: return OdString(L"ByBlock");
    case OdDb::kPlotStyleNameIsDictDefault: return OdString(L"Normal");
    default: return OdString();
  }
}

// The ids are taken over as they stand and no record is cloned, so the two entities should belong
// to the same drawing.
void OdDbEntity::setPropertiesFrom(const OdDbEntity* other) {
  if (!other) return;
  m_layerId = other->m_layerId;
  m_linetypeId = other->m_linetypeId;
  m_materialId = other->m_materialId;
  m_plotStyleId = other->m_plotStyleId;
  m_plotStyleType = other->m_plotStyleType;
  m_color = other->m_color;
  m_linetypeScale = other->m_linetypeScale;
  m_transparency = other->m_transparency;
  m_lineWeight = other->m_lineWeight;
  m_invisible = other->m_invisible;
  // An entity not yet in a drawing takes the other's, to which the ids just copied belong.
  if (!database() && other->database()) setDatabaseDefaults(other->database());
}

// depth counts open braces and inner counts the strings met at depth 1. The groups 1000 a, 1002 {,
// 1000 b, 1000 c, 1002 } give the name a, the description b and the sub-location c.
std::vector<OdDbHyperlink> OdDbEntity::hyperlinks() const {
  // "PE_URL": 1000 url, 1002 "{", 1000 description, [1002 "{" ... "}"], 1000 sub-location, 1002 "}"
  std::vector<OdDbHyperlink> out;
  const auto* apps = xdataApps();
  if (!apps) return out;
  for (const OdDbXDataApp& app : *apps) {
    if (odDbFoldName(app.appName) != "pe_url") continue;
    OdDbHyperlink link;
    int depth = 0, inner = 0;
    bool haveUrl = false;
    for (const OdDxfGroup& g : app.groups) {
      if (g.code == 1002) {
        // Any text other than an opening brace counts as a closing one.
        depth += g.text == "{" ? 1 : -1;
        continue;
      }
      if (g.code != 1000) continue;
      // Strings at depth 2, inside the optional inner braces, match none of these cases and are
      // skipped, so the next string at depth 1 is still taken as the sub-location.
      if (depth == 0 && !haveUrl) { link.name = OdString::fromUtf8(g.text); haveUrl = true; }
      else if (depth == 1 && inner == 0) { link.description = OdString::fromUtf8(g.text); ++inner; }
      else if (depth == 1 && inner == 1) { link.subLocation = OdString::fromUtf8(g.text); ++inner; }
    }
    // Data without a URL yields no link; an empty URL string still counts as one.
    if (haveUrl) out.push_back(link);
  }
  return out;
}
