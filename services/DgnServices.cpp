/*
 * Feeds the DGN kit's file requests through the directory lists in m_lists: findFile hands the
 * search order to searchDgnFile, which calls back into locateFile for each candidate. The lists
 * have to be filled before a findFile call that should search them.
 */
#include "DgnServices.h"

#include <iostream>

#include "Log.h"
#include "StringUtils.h"

void MyDgnServices::setInputPath(const OdString& path) {
  if (isDebugMode()) std::cout << "DGN Services: setInputPath\n";
  m_lists.inputPath = path;
}

OdString MyDgnServices::locateFile(const OdString& name, OdRxObject* database, OdDbHostAppServices::FindFileHint hint) {
  if (isDebugMode()) std::cout << "DGN Services: locateFile - " << toUtf8String(name) << "\n";
  // The qualified call goes straight to the base class; a plain findFile would pick the override,
  // which leads back here without end.
  return OdExDgnHostAppServices::findFile(name, database, hint);
}

void MyDgnServices::initXrefPath(const OdString& workingDirectory, const OdString& inputPath,
                                 const OdString& programDirectory) {
  m_lists.initXrefPath(workingDirectory, inputPath, programDirectory);
}

void MyDgnServices::initFontPath(const OdString& workingDirectory, const OdString& inputPath,
                                 const OdString& programDirectory, const OdString& fontPathList) {
  m_lists.initFontPath(workingDirectory, inputPath, programDirectory, fontPathList);
}

OdString MyDgnServices::findFile(const OdString& fileName, OdRxObject* database,
                                 OdDbHostAppServices::FindFileHint hint) {
  return searchDgnFile(fileName, m_lists,
                       [&](const OdString& name) { return locateFile(name, database, hint); });
}
