// The base of every object a drawing holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdResBuf.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbAuditInfo;

// Extended data of one registered application: its groups after the 1001 name.
struct OdDbXDataApp {
  std::string appName;  // UTF-8, as the 1001 group gives it
  OdDxfGroupList groups;
};

// What few objects carry; kept out of line so that the common object stays small.
struct OdDbObjectExtras {
  std::vector<OdDbXDataApp> xdata;
  std::vector<OdDbObjectId> reactors;   // {ACAD_REACTORS}
  OdDbObjectId extensionDictionary;     // {ACAD_XDICTIONARY}
  OdDxfGroupList otherAppGroups;         // 102 groups of other applications, kept as they came
};

class OdDbObject : public OdRxObject {
public:
  OD_RX_DECLARE(OdDbObject)
  OdDbObject() = default;
  ~OdDbObject() override;

  OdDbObjectId objectId() const { return OdDbObjectId(m_stub); }
  OdDbObjectId id() const { return objectId(); }
  OdDbHandle getDbHandle() const { return m_stub ? m_stub->handle : OdDbHandle(); }
  OdDbHandle handle() const { return getDbHandle(); }
  OdDbDatabase* database() const { return m_stub ? m_stub->database : m_database; }
  // For an object not yet in a database: the drawing whose tables its names refer to.
  void setDatabaseDefaults(OdDbDatabase* db) { m_database = db; }
  bool isDBRO() const { return m_stub != nullptr; }

  OdDbObjectId ownerId() const { return m_ownerId; }
  void setOwnerId(OdDbObjectId owner) { m_ownerId = owner; }

  // The model keeps no open state: an open object is simply a reference.
  void upgradeOpen() {}
  void downgradeOpen() {}
  void close() {}
  bool isReadEnabled() const { return true; }
  bool isWriteEnabled() const { return true; }
  void assertReadEnabled() const {}
  void assertWriteEnabled() const {}

  bool isErased() const { return m_stub && (m_stub->flags & OdDbStub::kErased); }
  // Marks the object erased (or brings it back); its slot and handle stay. Throws
  // OdError(eNotInDatabase) for an object outside a database.
  virtual void erase(bool erasing = true);
  virtual bool isAProxy() const { return false; }

  // Extended data of one application (or of all when appName is empty), as a chain that starts
  // with the 1001 group; null when there is none.
  OdResBufPtr xData(const OdString& appName = OdString()) const;
  // Replaces the application's data; the chain starts with its 1001 group. A chain of only the
  // 1001 group removes it.
  void setXData(const OdResBuf* chain);
  const std::vector<OdDbXDataApp>* xdataApps() const { return m_extras ? &m_extras->xdata : nullptr; }
  std::vector<OdDbXDataApp>& xdataAppsForWrite() { return extras().xdata; }

  OdDbObjectId extensionDictionary() const { return m_extras ? m_extras->extensionDictionary : OdDbObjectId(); }
  void setExtensionDictionary(OdDbObjectId id) { extras().extensionDictionary = id; }
  // Makes an empty extension dictionary when there is none; false when the object is not in a database.
  bool createExtensionDictionary();
  const std::vector<OdDbObjectId>* reactors() const { return m_extras ? &m_extras->reactors : nullptr; }
  void addPersistentReactor(OdDbObjectId id) { extras().reactors.push_back(id); }

  OdDbObjectExtras& extras() { if (!m_extras) m_extras = std::make_unique<OdDbObjectExtras>(); return *m_extras; }
  const OdDbObjectExtras* extrasIfAny() const { return m_extras.get(); }

  // Checks the object's own data; the base has nothing to check.
  virtual void audit(OdDbAuditInfo* info) {}

protected:
  // A copy that belongs to no database yet: the data and the extended data, with the source's
  // drawing as the one its names refer to. Reactors and the extension dictionary stay behind.
  OdDbObject(const OdDbObject& other);

private:
  friend class OdDbDatabase;
  OdDbStub* m_stub = nullptr;
  OdDbDatabase* m_database = nullptr;
  OdDbObjectId m_ownerId;
  std::unique_ptr<OdDbObjectExtras> m_extras;
};

// Opens an id as a given class: null when absent, erased or of another kind.
template <class T>
OdSmartPtr<T> odDbOpen(OdDbObjectId id, OdDb::OpenMode mode = OdDb::kForRead) {
  return T::cast(id.openObject(mode).get());
}
