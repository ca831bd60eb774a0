/*
 * Binds the shared search rules to the kit: findFile hands this object's lists and the
 * process-wide repository flag to searchHostFile, with findFileDefault as the callback that tries
 * one candidate name.
 */
#include "HostServices.h"

#include "Log.h"
#include "OdDbFontServices.h"
#include "RasterUtils.h"

bool g_RepoMode = false;
OdStaticRxObject<MyServices> g_Services;

void MyServices::setRepoMode(bool on) {
  g_RepoMode = on;
  traceValue("REPO Mode", on ? 1 : 0);
}

void MyServices::initXrefPath(const OdString& workingDirectory, const OdString& inputDirectory,
                              const OdString& programDirectory) {
  m_lists.initXrefPath(workingDirectory, inputDirectory, programDirectory, programDirectory);
}

OdString MyServices::findFileDefault(const OdString& name, OdDbDatabase* db, FindFileHint hint) {
  // The base class is named explicitly, because a plain findFile call would enter the override
  // again.
  OdString found = OdDbHostAppServices::findFile(name, db, hint);
  if (!found.isEmpty()) return found;
  OdSmartPtr<OdDbFontServices> fonts = OdDbFontServices::cast(odrxServiceRegistry()->getAt(kOdDbFontServicesName).get());
  if (fonts.isNull()) return OdString();
  OdString path = fonts->getFontFilePath(name, this);
  if (!path.isEmpty() && accessFile(path, Oda::kFileRead)) return path;
  return OdString();
}

OdString MyServices::findFile(const OdString& fileName, OdDbDatabase* db, FindFileHint hint) {
  // The lambda holds db and hint by reference, so it must not be kept beyond this call.
  return searchHostFile(fileName, int(hint), g_RepoMode, m_lists,
                        [&](const OdString& name) { return findFileDefault(name, db, hint); });
}

void installRasterFindFileHook() {
  setRasterFindFileHook([](const OdString& fileName) {
    return g_Services.findFile(fileName, nullptr, OdDbHostAppServices::kDefault);
  });
}
