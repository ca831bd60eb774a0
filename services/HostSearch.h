// The file searches of the host services: where, in which order and under which names a file
// that a drawing (or a DGN file) refers to is looked for.
//
// The searches sit on a standard search (the kit's: the name as given, then beside the
// drawing) passed in as a function, so the host-services classes only hold the lists and
// forward to these.
#pragma once

#include <functional>

#include "OdArray.h"
#include "OdString.h"

// The standard search of one candidate name: its full path, or empty.
using StandardSearch = std::function<OdString(const OdString& name)>;

// Search hints that matter here; every other value is treated like kAnyHint.
enum HostSearchHint { kAnyHint = 0, kAnyFontHint = 1, kShapeFontHint = 2, kTrueTypeFontHint = 3 };

// The search lists of the drawing host services.
struct HostSearchLists {
  OdString inputDirectory;
  // Directories for external references and raster images; each ends in a separator, each once.
  OdArray<OdString> xrefPaths;
  int xrefPathCount = 0;
  // Directories for fonts and shape files; each ends in '/', each once.
  OdArray<OdString> fontPaths;
  int fontPathCount = 0;

  void addXrefItem(const OdString& directory);
  void setMyXrefPath(const OdString& list);
  void addFontPath(const OdString& directory);
  void setFontPath(const OdString& list);
  // Adds the input, working and program directories and the resolutions of a relative first
  // entry. programDirectoryW: the program's own directory with its trailing '/'.
  void initXrefPath(const OdString& workingDirectory, const OdString& inputDirectory,
                    const OdString& programDirectory, const OdString& programDirectoryW);
};

// The drawing host services' search of a file name; empty when nothing was found.
OdString searchHostFile(const OdString& name, int hint, bool repositoryMode, const HostSearchLists& lists,
                        const StandardSearch& standardSearch);

// The search lists of the DGN host services.
struct DgnSearchLists {
  OdString inputPath;
  OdArray<OdString> xrefPaths;
  int xrefPathCount = 0;
  OdArray<OdString> fontPaths;
  int fontPathCount = 0;

  void addXrefItem(const OdString& directory);
  void setMyXrefPath(const OdString& list);
  void addFontPath(const OdString& directory);
  void setFontPath(const OdString& list);
  void initXrefPath(const OdString& workingDirectory, const OdString& inputPath, const OdString& programDirectory);
  void initFontPath(const OdString& workingDirectory, const OdString& inputPath, const OdString& programDirectory,
                    const OdString& fontPathList);
};

// The DGN host services' search: resource files (".rsc") in the font directories, material
// files (".mat") only by the standard search, everything else in the reference directories
// with ".dgn" as the default extension. locate is the DGN standard search.
OdString searchDgnFile(const OdString& name, const DgnSearchLists& lists, const StandardSearch& locate);
