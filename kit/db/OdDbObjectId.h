// Object ids: a small handle to a slot of the database's object table.
#pragma once

#include <cstdint>
#include <functional>

#include "OdArray.h"
#include "OdDb.h"
#include "OdDbHandle.h"
#include "OdSmartPtr.h"

class OdDbDatabase;
class OdDbObject;
using OdDbObjectPtr = OdSmartPtr<OdDbObject>;

// One slot of a database's object table. The object may be absent (a handle referred to before
// the object was read, or one that never came); the slot lives as long as the database.
struct OdDbStub {
  OdDbHandle handle;
  OdDbObject* object = nullptr;  // the database holds one reference
  OdDbDatabase* database = nullptr;
  std::uint32_t flags = 0;
  enum : std::uint32_t { kErased = 1 };
};

class OdDbObjectId {
public:
  OdDbObjectId() = default;
  explicit OdDbObjectId(OdDbStub* stub) : m_stub(stub) {}
  static const OdDbObjectId kNull;

  bool isNull() const { return m_stub == nullptr; }
  // Non-null and its object is present (erased or not).
  bool isValid() const { return m_stub && m_stub->object; }
  bool isErased() const { return m_stub && (m_stub->flags & OdDbStub::kErased); }
  bool isEffectivelyErased() const { return isErased(); }
  OdDbHandle getHandle() const { return m_stub ? m_stub->handle : OdDbHandle(); }
  const OdDbHandle& handle() const { static const OdDbHandle null; return m_stub ? m_stub->handle : null; }
  OdDbDatabase* database() const { return m_stub ? m_stub->database : nullptr; }
  OdDbStub* stub() const { return m_stub; }
  void setNull() { m_stub = nullptr; }

  // Null when the id is null, the object absent, or erased and openErased is false.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // As openObject, but throws OdError (eNullObjectId, eKeyNotFound, eWasErased).
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // The result code of an open: eOk, eNullObjectId, eKeyNotFound or eWasErased.
  int openObject(OdDbObjectPtr& out, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

  friend bool operator==(OdDbObjectId a, OdDbObjectId b) { return a.m_stub == b.m_stub; }
  // Ordered by handle, so that sorted id lists are stable from run to run.
  friend bool operator<(OdDbObjectId a, OdDbObjectId b) { return a.getHandle() < b.getHandle(); }
  bool operator!() const { return isNull(); }

private:
  OdDbStub* m_stub = nullptr;
};

using OdDbObjectIdArray = OdArray<OdDbObjectId>;

template <>
struct std::hash<OdDbObjectId> {
  std::size_t operator()(OdDbObjectId id) const noexcept { return std::hash<const void*>()(id.stub()); }
};
