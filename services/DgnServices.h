// MyDgnServices: the host services given to the DGN importer, one object per import. Resource
// files (".rsc") are looked for in the font directories, material files (".mat") only by the
// kit's own search, everything else in the reference directories with ".dgn" as the default
// extension.
#pragma once

#include "HostSearch.h"
#include "OdDgHostAppServices.h"
#include "OdString.h"

class MyDgnServices : public OdExDgnHostAppServices {
public:
  MyDgnServices() = default;

  void setInputPath(const OdString& path);
  OdString inputPath() const { return m_lists.inputPath; }
  // The kit's own search (empty when not found).
  OdString locateFile(const OdString& name, OdRxObject* database,
                      OdDbHostAppServices::FindFileHint hint = OdDbHostAppServices::kDefault);

  void addXrefItem(const OdString& directory) { m_lists.addXrefItem(directory); }
  void setMyXrefPath(const OdString& list) { m_lists.setMyXrefPath(list); }
  void addFontPath(const OdString& directory) { m_lists.addFontPath(directory); }
  void setFontPath(const OdString& list) { m_lists.setFontPath(list); }
  void initXrefPath(const OdString& workingDirectory, const OdString& inputPath, const OdString& programDirectory);
  void initFontPath(const OdString& workingDirectory, const OdString& inputPath, const OdString& programDirectory,
                    const OdString& fontPathList);

  OdString findFile(const OdString& fileName, OdRxObject* database = nullptr,
                    OdDbHostAppServices::FindFileHint hint = OdDbHostAppServices::kDefault) override;

  const DgnSearchLists& searchLists() const { return m_lists; }

private:
  DgnSearchLists m_lists;
};
