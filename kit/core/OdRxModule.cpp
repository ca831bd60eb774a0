/*
 * Keeps a process-wide map from lower-cased module names to a factory and the instance it made.
 * Loading creates the instance on first use and then hands out the same one; unloading drops it
 * but keeps the factory, so the module can be loaded again.
 */
#include "OdRxModule.h"

#include <cstdio>
#include <map>
#include <mutex>

OD_RX_DEFINE(OdRxModule, OdRxObject, "")

namespace {

struct ModuleEntry {
  OdRxDynamicLinker::Factory factory;
  OdRxModulePtr loaded;
};

struct Registry {
  std::mutex mutex;
  // Case-insensitive like file names on the platforms the names come from.
  std::map<std::wstring, ModuleEntry> modules;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::wstring key(const OdString& name) {
  OdString k = name;
  k.makeLower();
  return k.wstr();
}

}  // namespace

void OdRxDynamicLinker::registerModule(const OdString& name, Factory factory) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Only the factory is replaced; an instance already loaded under this name stays in use.
  r.modules[key(name)].factory = std::move(factory);
}

OdRxModulePtr OdRxDynamicLinker::loadModule(const OdString& name, bool silent) {
  Registry& r = registry();
  OdRxModulePtr created;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.modules.find(key(name));
    if (it == r.modules.end() || !it->second.factory) {
      if (!silent) std::fprintf(stderr, "module %s is not available\n", name.toUtf8().c_str());
      return OdRxModulePtr();
    }
    if (it->second.loaded) return it->second.loaded;
    // The factory runs with the registry locked, so it must not call the linker itself.
    created = it->second.factory();
    if (!created) return created;
    created->m_name = name;
    it->second.loaded = created;
  }
  // Runs after the lock is released, so initApp may load other modules. The instance is already
  // stored, so a nested load of the same name returns it.
  created->initApp();
  return created;
}

bool OdRxDynamicLinker::unloadModule(const OdString& name) {
  Registry& r = registry();
  OdRxModulePtr module;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.modules.find(key(name));
    if (it == r.modules.end() || !it->second.loaded) return false;
    // Takes the reference out of the map, which keeps the module alive while uninitApp runs
    // unlocked.
    module = std::move(it->second.loaded);
    it->second.loaded = OdRxModulePtr();
  }
  module->uninitApp();
  return true;
}

bool OdRxDynamicLinker::isRegistered(const OdString& name) const {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.modules.count(key(name)) != 0;
}

OdRxDynamicLinker* odrxDynamicLinker() {
  static OdRxDynamicLinker linker;
  return &linker;
}
