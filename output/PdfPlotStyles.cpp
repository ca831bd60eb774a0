/*
 * Decides which plot style sheet the layouts carry when the PDF export reads them, and names the
 * working directory as the place of the tables. A CTB file from the options goes to the layouts of
 * the whole dictionary; failing that, monochrome mode sets the stock monochrome table on just the
 * layouts already listed in the parameters.
 */
#include "PdfPlotStyles.h"

#include <unistd.h>

#include <cstdlib>

#include <iostream>
#include <string>

#include "OdDbPlotSettingsValidator.h"
#include "Log.h"
#include "OdDbObjects.h"
#include "OdPdfExport.h"
#include "Unicode.h"

namespace {

// Falls back to "." when getcwd fails, for instance on a path that does not fit the buffer with
// its terminator.
std::string workingDirectory()
{
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

void ApplyPdfPlotStyles(const CPdfExportOptions& options, OdDbDatabase* db, PDFExportParams& params)
{
  // The export reads the tables from the directory it is given; the validator, which lists the
  // tables a layout may take, reads its directories from the environment only, so the variable
  // names the same directory, by its full path.
  const std::string directory = workingDirectory();
  params.setPlotStyleDirectories(OdString::fromUtf8(directory));
  odRegisterPlotSettingsValidator();
  // The last argument replaces a value already in the environment. The variable has to be set
  // before refreshLists below, which makes the validator look up the tables.
  setenv("DDPLOTSTYLEPATHS", directory.c_str(), 1);
  OdDbPlotSettingsValidator* validator = odPlotSettingsValidator();
  // A nonzero PSTYLEMODE means colour-dependent styles, kept in .ctb tables; zero means named
  // styles, kept in .stb tables.
  const OdString monochrome(db->getPSTYLEMODE() ? L"monochrome.ctb" : L"monochrome.stb");

  OdSmartPtr<OdDbDictionary> layouts = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
  if (!options.IsCTBFileEmpty()) {
    if (options.IsMonochrome() || options.IsGreyscale())
      printMessage("Using a CTB file and a color mode is mutually exclusive, ignoring color mode");
    const OdString ctb = options.GetCTBFile();
    printValue("Using CTB File", ctb);
    if (!layouts)
      return;
    for (OdDbDictionaryIteratorPtr it = layouts->newIterator(OdDbDictionary::kDictSorted); !it->done(); it->next()) {
      std::cout << "Adding CTB File \"" << escapeUnicode(ctb, OdString(L"\\u")) << "\" to Layout \""
                << escapeUnicode(it->name(), OdString(L"\\u")) << "\"" << std::endl;
      OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(it->objectId(), OdDb::kForWrite);
      if (!layout) {
        printValue("Unable to modify layout", it->name());
        continue;
      }
      // A missing validator is reported for each layout and the loop goes on, so the export still
      // runs with the old sheets.
      if (!validator) {
        printValue("Error Setting Current Style Sheet", int(eNullObjectPointer));
        continue;
      }
      // The lists are refreshed first because a sheet can be set only if the validator knows its
      // name.
      validator->refreshLists(layout.get());
      if (const OdResult result = validator->setCurrentStyleSheet(layout.get(), ctb))
        printValue("Error Setting Current Style Sheet", int(result));
    }
    // Returning here gives a CTB file precedence over the monochrome table.
    return;
  }
  if (!options.IsMonochrome())
    return;
  if (!validator)
    return;
  // The names come from the parameters, so the caller must have filled the layout list; an empty
  // list changes nothing.
  for (const OdString& name : params.layouts())
    if (OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(db->findLayoutNamed(name), OdDb::kForWrite)) {
      validator->refreshLists(layout.get());
      validator->setCurrentStyleSheet(layout.get(), monochrome);
    }
}
