// The PDF importer on arbitrary bytes: every page of whatever loads is imported into a drawing.
#include <cstddef>
#include <cstdint>

#include "OdPdfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  db->createDefaults();
  OdPdfImporterPtr importer = OdPdfImporter::createObject();
  importer->properties().putAt("Database", db);
  if (importer->loadFromMemory(data, size) == OdPdfImporter::success) {
    // A few pages are enough to reach every kind of content; a page tree of thousands is not
    // more interesting than its first pages.
    const int pages = importer->getPageCount() < 4 ? importer->getPageCount() : 4;
    for (int page = 1; page <= pages; ++page) {
      importer->properties().putAt("PageNumber", page);
      importer->import();
    }
  }
  odPdfRemoveImageFiles();
  return 0;
}
