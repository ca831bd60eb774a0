// Built-in modules found by name ("TD_DgnImport", "WinBitmap.txv"), as a dynamic linker would.
// Modules register a factory in a static map; registration is an explicit call from the
// program's start-up (static libraries drop unreferenced self-registering objects).
#pragma once

#include <functional>

#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"

class OdRxModule : public OdRxObject {
public:
  OD_RX_DECLARE(OdRxModule)
  virtual void initApp() {}
  virtual void uninitApp() {}
  OdString moduleName() const { return m_name; }

private:
  friend class OdRxDynamicLinker;
  OdString m_name;
};
using OdRxModulePtr = OdSmartPtr<OdRxModule>;

class OdRxDynamicLinker {
public:
  using Factory = std::function<OdRxModulePtr()>;
  // Makes `name` loadable; a later registration of the same name replaces the factory.
  void registerModule(const OdString& name, Factory factory);
  // The loaded module (created and initialised on the first load), or null when no module of
  // that name is built in; silent only decides whether that is traced.
  OdRxModulePtr loadModule(const OdString& name, bool silent = true);
  bool unloadModule(const OdString& name);
  bool isRegistered(const OdString& name) const;
};

OdRxDynamicLinker* odrxDynamicLinker();
inline OdRxModulePtr odrxLoadModule(const OdString& name, bool silent = true) { return odrxDynamicLinker()->loadModule(name, silent); }
inline OdRxModulePtr load(const OdString& name) { return odrxDynamicLinker()->loadModule(name, true); }
