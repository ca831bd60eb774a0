/*
 * Keeps named services in one process-wide map guarded by a mutex. OdRxServiceRegistry objects
 * hold no state of their own, so putAt, getAt and remove called on different instances reach the
 * same map.
 */
#include "OdDbFontServices.h"

#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex lock;
  std::map<OdString, OdRxObjectPtr> services;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void OdRxServiceRegistry::putAt(const OdString& name, const OdRxObjectPtr& service) {
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().services[name] = service;
}

// An unknown name gives a null pointer; find, unlike operator[], leaves no empty entry behind.
OdRxObjectPtr OdRxServiceRegistry::getAt(const OdString& name) const {
  std::lock_guard<std::mutex> guard(registry().lock);
  auto it = registry().services.find(name);
  return it == registry().services.end() ? OdRxObjectPtr() : it->second;
}

bool OdRxServiceRegistry::remove(const OdString& name) {
  std::lock_guard<std::mutex> guard(registry().lock);
  return registry().services.erase(name) > 0;
}

OdRxServiceRegistry* odrxServiceRegistry() {
  static OdRxServiceRegistry instance;
  return &instance;
}

OD_RX_DEFINE_ABSTRACT(OdDbFontServices, OdRxObject, "")
