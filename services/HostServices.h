// MyServices: the one host-application services object of the process. The kit calls it back
// for files (fonts, shape files, external references, raster images), for system services and
// for progress; the system's own code calls its findFile directly, always with the default hint.
#pragma once

#include "ExHostAppServices.h"
#include "HostSearch.h"
#include "OdDbDatabase.h"
#include "OdRxObject.h"
#include "OdString.h"
#include "SearchPaths.h"

// Repository mode: a requested name's directory part is ignored and the kit's standard search
// of the full name is not tried first.
extern bool g_RepoMode;

class MyServices : public ExSystemServices, public ExHostAppServices {
public:
  MyServices() = default;

  // Progress is not shown.
  void stop() override {}
  void setLimit(int max) override {}
  void meterProgress() override {}
  OdString findFile(const OdString& fileName, OdDbDatabase* db = nullptr, FindFileHint hint = kDefault) override;

  // Directory of the current input drawing, with its trailing separator.
  void setInputPath(const OdString& directory) { m_lists.inputDirectory = directory; }
  OdString inputPath() const { return m_lists.inputDirectory; }
  void setRepoMode(bool on);
  bool getRepoMode() const { return g_RepoMode; }

  void addXrefItem(const OdString& directory) { m_lists.addXrefItem(directory); }
  void setMyXrefPath(const OdString& list) { m_lists.setMyXrefPath(list); }
  void addFontPath(const OdString& directory) { m_lists.addFontPath(directory); }
  void setFontPath(const OdString& list) { m_lists.setFontPath(list); }
  // Adds the three base directories and the resolutions of a relative first xref entry.
  // programDirectory: the program's directory with its trailing '/' (g_ProgramDirectoryW).
  void initXrefPath(const OdString& workingDirectory, const OdString& inputDirectory,
                    const OdString& programDirectory);

  // The kit's standard search, then the registered font services.
  OdString findFileDefault(const OdString& name, OdDbDatabase* db, FindFileHint hint);

  const HostSearchLists& searchLists() const { return m_lists; }

private:
  HostSearchLists m_lists;
};

extern OdStaticRxObject<MyServices> g_Services;

// Points the raster helpers' file look-up (RasterUtils.h) at g_Services' findFile with no
// database and the default hint. main calls it once at start-up.
void installRasterFindFileHook();
