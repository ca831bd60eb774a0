#include "PdfPlotStyles.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "FileUtils.h"
#include "Log.h"
#include "OdDbObjects.h"
#include "OdPdfExport.h"
#include "Unicode.h"

namespace {

std::string workingDirectory()
{
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// The style sheets a layout may take: the tables found in the export's directories.
int setCurrentStyleSheet(OdDbLayout& layout, const OdString& name, const std::string& directory)
{
  const std::string utf8 = name.toUtf8();
  const std::string path = !utf8.empty() && utf8[0] == '/' ? utf8 : directory + "/" + utf8;
  if (!fileExists(path, false))
    return int(eFileNotFound);
  layout.setCurrentStyleSheet(name);
  return 0;
}

}  // namespace

void ApplyPdfPlotStyles(const CPdfExportOptions& options, OdDbDatabase* db, PDFExportParams& params)
{
  // The tables are looked up in the working directory, which the export is told directly.
  const std::string directory = workingDirectory();
  params.setPlotStyleDirectories(OdString::fromUtf8(directory));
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
      if (const int result = setCurrentStyleSheet(*layout, ctb, directory))
        printValue("Error Setting Current Style Sheet", result);
    }
    return;
  }
  if (!options.IsMonochrome())
    return;
  for (const OdString& name : params.layouts())
    if (OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(db->findLayoutNamed(name), OdDb::kForWrite))
      setCurrentStyleSheet(*layout, monochrome, directory);
}
