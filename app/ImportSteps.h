// The importers' runs that the translator road's input step and the PDF road share.
#pragma once

#include <string>

#include "DgnServices.h"
#include "OdDbDatabase.h"
#include "OdString.h"

// No DGN importer could be made.
constexpr int kDgnImporterMissing = -1;

// The DGN import of fileName (found in directory, which the importer is told instead of the
// process changing its working directory): the importer's result code, or kDgnImporterMissing;
// the drawing, when the importer made one, in drawing.
int importDgnDrawing(const OdString& fileName, const OdString& directory, MyDgnServices& services,
                     const OdString& fontPath, OdDbDatabasePtr& drawing);
// The message of a DGN import result that ends the run, or null for one that goes on.
const char* dgnImportMessage(int result);

// The DWF import of input into drawing, a new database; pageNumber chooses the sheet (-1 the
// first). True when it succeeded; message holds what the importer reported.
bool importDwfDrawing(const OdString& input, int pageNumber, OdDbDatabasePtr& drawing, std::string& message);
