// Typed value lists: extended data, xrecords, header values and raw groups of unmodelled objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OdDbHandle.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

// What a group code holds, by the DXF ranges.
enum class OdDxfValueKind : std::uint8_t { kString, kDouble, kPoint, kInt16, kInt32, kInt64, kInt8, kBool, kHandle, kBinary };
OdDxfValueKind odDxfValueKind(int groupCode);

// One group: its code and its value. Strings and binary chunks are held as bytes (text in UTF-8),
// handles as numbers, points as three doubles.
struct OdDxfGroup {
  std::int16_t code = 0;
  std::int64_t integer = 0;       // ints, bools, handles
  double xyz[3] = {0, 0, 0};      // doubles (xyz[0]) and points
  std::string text;               // strings (UTF-8) and binary chunks (raw bytes)

  OdDxfValueKind kind() const { return odDxfValueKind(code); }
  OdGePoint3d point() const { return OdGePoint3d(xyz[0], xyz[1], xyz[2]); }
  double real() const { return xyz[0]; }
  OdDbHandle handle() const { return OdDbHandle(std::uint64_t(integer)); }
  OdString string() const { return OdString::fromUtf8(text); }
};
using OdDxfGroupList = std::vector<OdDxfGroup>;

// The linked value list the platform's interfaces take and give.
class OdResBuf : public OdRxObject {
public:
  OD_RX_DECLARE(OdResBuf)
  OdResBuf() = default;
  // Releases a long chain item by item: a recursive release could run out of stack.
  ~OdResBuf() override;
  static OdResBufPtr newRb(int restype);
  static OdResBufPtr newRb(int restype, const OdString& s) { auto rb = newRb(restype); rb->setString(s); return rb; }
  static OdResBufPtr newRb(int restype, double d) { auto rb = newRb(restype); rb->setDouble(d); return rb; }
  static OdResBufPtr newRb(int restype, std::int32_t i) { auto rb = newRb(restype); rb->setInt32(i); return rb; }
  // A chain made from groups, and back.
  static OdResBufPtr fromGroups(const OdDxfGroupList& groups);
  static OdDxfGroupList toGroups(const OdResBuf* chain);

  int restype() const { return m_group.code; }
  void setRestype(int t) { m_group.code = std::int16_t(t); }
  OdResBufPtr next() const { return m_next; }
  OdResBufPtr last() const;
  // Sets the next item and returns it, so that chains build as rb = rb->setNext(...).
  OdResBufPtr setNext(OdResBufPtr next) { m_next = std::move(next); return m_next; }
  OdResBufPtr insert(OdResBufPtr rb) { rb->m_next = m_next; m_next = rb; return rb; }

  OdString getString() const { return m_group.string(); }
  const std::string& getStringA() const { return m_group.text; }
  void setString(const OdString& s) { m_group.text = s.toUtf8(); }
  double getDouble() const { return m_group.xyz[0]; }
  void setDouble(double d) { m_group.xyz[0] = d; }
  OdGePoint3d getPoint3d() const { return m_group.point(); }
  void setPoint3d(const OdGePoint3d& p) { m_group.xyz[0] = p.x; m_group.xyz[1] = p.y; m_group.xyz[2] = p.z; }
  std::int16_t getInt16() const { return std::int16_t(m_group.integer); }
  std::int32_t getInt32() const { return std::int32_t(m_group.integer); }
  std::int64_t getInt64() const { return m_group.integer; }
  bool getBool() const { return m_group.integer != 0; }
  void setInt16(std::int16_t i) { m_group.integer = i; }
  void setInt32(std::int32_t i) { m_group.integer = i; }
  void setInt64(std::int64_t i) { m_group.integer = i; }
  void setBool(bool b) { m_group.integer = b; }
  OdDbHandle getHandle() const { return m_group.handle(); }
  void setHandle(OdDbHandle h) { m_group.integer = std::int64_t(h.value()); }
  const std::string& getBinaryChunk() const { return m_group.text; }
  void setBinaryChunk(std::string bytes) { m_group.text = std::move(bytes); }
  const OdDxfGroup& group() const { return m_group; }
  OdDxfGroup& group() { return m_group; }

private:
  OdDxfGroup m_group;
  OdResBufPtr m_next;
};
