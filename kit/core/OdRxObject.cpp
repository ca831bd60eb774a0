/*
 * Keeps the registry of run-time classes and answers questions about their ancestry. A class
 * enters the registry when its OdRxClass is constructed, which for the static inside a desc()
 * happens at that function's first call.
 */
#include "OdRxObject.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// A static inside a function exists from its first use, so classes built during static
// initialisation of other sources can register in whatever order.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::unordered_map<std::string, const OdRxClass*>& classesByName() {
  static std::unordered_map<std::string, const OdRxClass*> map;
  return map;
}

}  // namespace

OdRxClass::OdRxClass(const char* name, const char* dxfName, const OdRxClass* parent,
                     Factory factory, const char* appName)
    : m_name(name), m_dxfName(dxfName ? dxfName : ""), m_appName(appName), m_parent(parent),
      m_factory(factory) {
  std::lock_guard lock(registryMutex());
  // emplace keeps the first class registered under a name; a later duplicate is ignored.
  classesByName().emplace(m_name, this);
}

// A class counts as derived from itself; a null argument gives false.
bool OdRxClass::isDerivedFrom(const OdRxClass* other) const {
  for (const OdRxClass* c = this; c; c = c->m_parent)
    if (c == other) return true;
  return false;
}

const OdRxClass* OdRxClass::findByName(const char* name) {
  std::lock_guard lock(registryMutex());
  auto it = classesByName().find(name);
  return it == classesByName().end() ? nullptr : it->second;
}

const OdRxClass* OdRxObject::desc() {
  static const OdRxClass cls("OdRxObject", "", nullptr, nullptr);
  return &cls;
}

const char* odRxClassName(const char* cppName) {
  // Names live for the program's life; classes are few, so interning is cheap.
  static std::deque<std::string> names;
  static std::mutex m;
  std::lock_guard lock(m);
  std::string name = cppName;
  if (name.rfind("OdDb", 0) == 0) name.replace(0, 4, "AcDb");
  names.push_back(std::move(name));
  return names.back().c_str();
}
