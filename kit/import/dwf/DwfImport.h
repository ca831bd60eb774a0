// DWF and DWFx import into a drawing: DWF 6 packages (a zip after the "(DWF V06.00)" banner, its
// ePlot sections' W2D streams), DWFx packages and XPS documents (fixed pages), and older DWF
// files whose banner is followed by the stream itself ("(DWF V00.55)" text files and the later
// binary ones). One page (section) becomes the model space of the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "OdDbDatabase.h"
#include "OdRxModule.h"
#include "OdString.h"

struct DwfImportSettings {
  OdString dwfPath;
  OdString password;  // encrypted packages are not read
  double paperWidth = 297.0, paperHeight = 210.0;  // millimetres, for pages that give no paper
  std::uint32_t background = 0xffffff;
  bool preserveColorIndices = false;
  int layoutNumber = -1;  // the page: 1 the first; below 1 the first too
  bool importW3d = true;  // 3D streams carry no 2D graphics and are never drawn
  // Where embedded pictures are written as files for the image entities (empty: left out).
  std::string imageDirectory;
};

enum class DwfImportResult : int {
  kSuccess = 0,
  kCannotOpen = 3,      // the file cannot be read
  kInvalidFile = 4,     // neither a DWF nor an XPS package
  kNoGraphics = 6,      // a package without a page of 2D graphics (or without the page asked for)
  kDamagedGraphics = 7  // the page's graphics could not be read at all
};

struct DwfImportReport {
  DwfImportResult result = DwfImportResult::kSuccess;
  std::string message;     // what failed, or where a stream stopped early
  std::string kind;        // "DWF 6 package", "DWFx package", "text DWF", ...
  std::size_t entities = 0;
};

// Imports the file named by settings.dwfPath into db (which has its default contents).
DwfImportReport importDwf(OdDbDatabase& db, const DwfImportSettings& settings);
// The same from the file's bytes (the seam of the tests and the fuzz target).
DwfImportReport importDwfBytes(OdDbDatabase& db, std::string_view bytes, const DwfImportSettings& settings);

// The module "TD_Dwf7Import": present when the build has the importer.
class OdDwfImportModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdDwfImportModule)
};
// Makes "TD_Dwf7Import" loadable; idempotent.
void odRegisterDwfImport();
