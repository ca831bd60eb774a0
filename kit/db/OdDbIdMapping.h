// Copies of objects from one drawing into another, and the map from each source id to its copy.
#pragma once

#include <unordered_map>

#include "OdDbObjectId.h"

class OdDbDatabase;

// One source id and the id of its copy (null until it has one).
class OdDbIdPair {
public:
  OdDbIdPair() = default;
  explicit OdDbIdPair(OdDbObjectId key) : m_key(key) {}
  OdDbIdPair(OdDbObjectId key, OdDbObjectId value) : m_key(key), m_value(value) {}
  OdDbObjectId key() const { return m_key; }
  OdDbObjectId value() const { return m_value; }
  void setKey(OdDbObjectId id) { m_key = id; }
  void setValue(OdDbObjectId id) { m_value = id; }
  bool isCloned() const { return !m_value.isNull(); }

private:
  OdDbObjectId m_key, m_value;
};

class OdDbIdMapping {
public:
  OdDbIdMapping() = default;
  explicit OdDbIdMapping(OdDbDatabase* destination) : m_destination(destination) {}
  OdDbDatabase* destDb() const { return m_destination; }
  void setDestDb(OdDbDatabase* db) { m_destination = db; }
  // The copy of pair's key, set as its value; false when the key was not copied.
  bool compute(OdDbIdPair& pair) const;
  void assign(const OdDbIdPair& pair) { m_map[pair.key()] = pair.value(); }
  std::size_t size() const { return m_map.size(); }

private:
  OdDbDatabase* m_destination = nullptr;
  std::unordered_map<OdDbObjectId, OdDbObjectId> m_map;
};
