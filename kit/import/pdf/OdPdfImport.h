// PDF pages as drawings: the "TD_PdfImport" module and its importer. The importer opens a PDF
// document through mupdf and imports one page per call into a database: the page becomes a
// layout of its own (paper space, millimetres, the page's lower-left corner at the origin),
// holding its strokes as polylines, its fills as solid hatches, its text as text entities in a
// style per font, and its images as raster images whose pictures are written as PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "OdDbDatabase.h"
#include "OdRxModule.h"
#include "OdString.h"

// The importer's settings: named, typed values that a caller sets before loading and importing.
// Each name takes one type; a value of another type, or an unknown name, is refused.
class OdPdfImportProperties {
public:
  using Value = std::variant<bool, std::int32_t, double, OdString, OdDbDatabasePtr>;
  OdPdfImportProperties();
  // False (and nothing stored) when the name is not a setting or the value has the wrong type.
  bool putAt(const std::string& name, const Value& value);
  bool has(const std::string& name) const { return m_values.count(name) != 0; }

  bool getBool(const std::string& name) const;
  std::int32_t getInt(const std::string& name) const;
  double getDouble(const std::string& name) const;
  OdString getString(const std::string& name) const;
  OdDbDatabasePtr getDatabase() const;

private:
  std::map<std::string, Value> m_values;
};

class OdPdfImporter : public OdRxObject {
public:
  OD_RX_DECLARE(OdPdfImporter)
  enum ImportResult {
    success = 0,
    fail = 1,
    bad_password = 2,
    file_not_found = 3,
    wrong_database = 4,
    decryption_error = 5,
    invalid_page_number = 6,
    image_file_error = 7
  };
  OdPdfImporter();
  ~OdPdfImporter() override;
  OdPdfImporter(const OdPdfImporter&) = delete;
  OdPdfImporter& operator=(const OdPdfImporter&) = delete;

  OdPdfImportProperties& properties() { return m_properties; }
  // Opens the document named by "PdfPath" ("Password" opens an encrypted one).
  ImportResult load();
  // The same for a document in memory (the bytes are copied); the fuzz target and tests use it.
  ImportResult loadFromMemory(const void* data, std::size_t size);
  // The pages of the loaded document; 0 before a document is loaded.
  int getPageCount() const;
  // Imports page "PageNumber" (1 to the page count) into "Database".
  ImportResult import();

  struct Document;

private:
  ImportResult open(const char* path, const void* data, std::size_t size);
  OdPdfImportProperties m_properties;
  std::unique_ptr<Document> m_document;
};
using OdPdfImporterPtr = OdSmartPtr<OdPdfImporter>;

class OdPdfImportModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdPdfImportModule)
  OdPdfImporterPtr create() const;
};
using OdPdfImportModulePtr = OdSmartPtr<OdPdfImportModule>;

// Makes "TD_PdfImport" loadable through the module registry; idempotent.
void odRegisterPdfImportModule();

// The name of the layout that the import of a page makes ("Page 1" for the first).
OdString odPdfPageLayoutName(int page);

// The PNG files of imported images live in a folder of the process's own, removed at exit;
// this removes them at once (the fuzz target calls it after each input).
void odPdfRemoveImageFiles();
