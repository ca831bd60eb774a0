// The DGN importer: the module "TD_DgnImport" makes importers; an importer takes its settings
// as named properties, reads a design file into a new drawing and hands the drawing back as
// its "Database" property.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdRxModule.h"
#include "OdString.h"

// One property value: text, number, colour, switch, small or large integer, list of texts or
// an object (host services, the drawing).
using OdDgnImportValue = std::variant<std::monostate, OdString, double, std::uint32_t, bool, std::uint8_t,
                                      std::int32_t, OdArray<OdString>, OdRxObjectPtr>;

class OdDgnImportProperties {
public:
  void putAt(const OdString& name, OdDgnImportValue value) { m_values[name.toUtf8()] = std::move(value); }
  // The value, or an empty one when the property was never set.
  const OdDgnImportValue& getAt(const OdString& name) const;
  OdRxObjectPtr getObject(const OdString& name) const;
  OdString getString(const OdString& name) const;
  bool getBool(const OdString& name, bool defaultValue) const;

private:
  std::map<std::string, OdDgnImportValue> m_values;
};

class OdDgnImporter : public OdRxObject {
public:
  OD_RX_DECLARE(OdDgnImporter)
  enum ImportResult { success = 0, fail = 1, bad_password = 2, bad_file = 3, bad_database = 4, encrypted_file = 5 };

  // "Services" (OdDbHostAppServices, makes the drawing), "DgnPath" (the design file),
  // "DgnDirectory" (the folder a relative "DgnPath" is taken from; the working directory when
  // empty), "DgnServices" (OdExDgnHostAppServices); after the import "Database".
  OdDgnImportProperties& properties() { return m_properties; }
  // success; bad_file when the file cannot be opened; bad_database when it is no design file
  // this reader knows. Never throws for a malformed file.
  ImportResult import();

private:
  OdDgnImportProperties m_properties;
};
using OdDgnImporterPtr = OdSmartPtr<OdDgnImporter>;

class OdDgnImportModule : public OdRxModule {
public:
  OD_RX_DECLARE(OdDgnImportModule)
  OdDgnImporterPtr create() { return OdDgnImporter::createObject(); }
};
using OdDgnImportModulePtr = OdSmartPtr<OdDgnImportModule>;

// Makes "TD_DgnImport" loadable through the module registry; idempotent.
void odRegisterDgnImportModule();

// Reads design-file bytes into db (made with its defaults): success, or bad_database for bytes
// of no known design-file kind. For tests and the fuzzer as well as the importer.
OdDgnImporter::ImportResult odReadDgn(const std::uint8_t* data, std::size_t size, OdDbDatabase& db);
