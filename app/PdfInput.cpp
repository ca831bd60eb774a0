// The PDF branch of the input step: every page of the document imported into a new working
// drawing, one layout a page, through the "TD_PdfImport" module.
#include "ConversionJob.h"

#include <iostream>

#include "CriticalLog.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdError.h"
#include "OdPdfImport.h"
#include "ParseCommandLine.h"
#include "ResultCodes.h"

namespace {

// The importer's failures that end the import with an error of their own.
struct ImportFailure {
  OdPdfImporter::ImportResult result;
  const char* message;
  OdResult error;
};

// ReportPdfImportFailure looks results up here by value. A result without a row passes through it
// in silence, so ImportPdf still has to test for nonzero itself.
const ImportFailure kImportFailures[] = {
    {OdPdfImporter::fail, "*** PDF Import Fail - Unspecified", eTxError},
    {OdPdfImporter::bad_password, "*** PDF Import Fail - Bad Password", eInvalidPassword},
    {OdPdfImporter::file_not_found, "*** PDF Import Fail - File Not Found", eFileNotFound},
    {OdPdfImporter::wrong_database, "*** PDF Import Fail - Wrong Database", eWrongDatabase},
    {OdPdfImporter::decryption_error, "*** PDF Import Fail - Decryption Error", eDecryptionError},
    {OdPdfImporter::invalid_page_number, "*** PDF Import Fail - Ivalid Page Number", eInvalidIndex},
    {OdPdfImporter::image_file_error, "*** PDF Import Fail - Image File Error", eFilerError},
};

// A failed import is the run's failure: it leaves a line in the critical-errors log as well.
int importFailed(const OdString& inputName)
{
  logCriticalError("File Not Successfully Imported", inputName);
  return kResultPdfImportFailed;
}

}  // namespace

// Prints the message and throws for a listed result, and simply returns for any other. Both calls
// in ImportPdf sit inside its try block, so the thrown code goes no further than the catch there
// and the caller sees only kResultPdfImportFailed.
void ReportPdfImportFailure(int result)
{
  for (const ImportFailure& f : kImportFailures) {
    if (f.result == result) {
      printMessage(f.message);
      throw OdError(f.error);
    }
  }
}

int CConversionJob::ImportPdf(const OdString& inputName)
{
  odRegisterPdfImportModule();
  OdPdfImportModulePtr module = OdPdfImportModule::cast(odrxLoadModule(OdString(L"TD_PdfImport"), true).get());
  // This return comes before g_Database is replaced, so the global drawing and the job's fields
  // are still as they were.
  if (module.isNull()) {
    printMessage("Could not create PDF importer");
    return 0;
  }
  OdPdfImporterPtr importer = module->create();
  OdPdfImportProperties& properties = importer->properties();
  // The importer draws into this database, so it is handed over before load and import run.
  g_Database = g_Services.createDatabase(true, OdDb::kEnglish);
  properties.putAt("Database", g_Database);

  int32_t page = m_pageNumber;
  m_pageCount = 0;
  try {
    traceValue("PDF Import File", inputName);
    properties.putAt("PdfPath", inputName);
    traceMessage("Load Document");
    ReportPdfImportFailure(importer->load());
    m_pageCount = importer->getPageCount();
    // The unsigned cast folds negative numbers into the range test: with 3 pages, a request for 5
    // falls back to page 1, and so does -1, which becomes 4294967295. m_pageNumber is corrected
    // along with the local copy.
    if (page == 0 || uint32_t(page) > uint32_t(m_pageCount)) {
      page = 1;
      m_pageNumber = 1;
    }
    properties.putAt("Rotation", 0.0);
    properties.putAt("Scaling", 1.0);
    traceMessage("Define Variables");
    properties.putAt("ImportVectorGeometry", true);
    properties.putAt("ImportSolidFills", true);
    properties.putAt("ImportTrueTypeText", true);
    properties.putAt("ImportRasterImages", true);
    properties.putAt("ImportGradientFills", false);
    properties.putAt("ImportAsBlock", false);
    properties.putAt("JoinLineAndArcSegments", true);
    properties.putAt("ConvertSolidsToHatches", false);
    properties.putAt("ApplyLineweight", true);
    properties.putAt("ImportTrueTypeTextAsGeometry", false);
    properties.putAt("UseGeometryOptimization", true);
    // Page numbers start at 1. The other properties are set once and hold for the whole loop; only
    // PageNumber changes. The first page that fails ends the import.
    for (int32_t i = 1; i <= m_pageCount; ++i) {
      std::cout << "PDF Importing Page #" << i << " of " << m_pageCount << std::endl;
      properties.putAt("PageNumber", i);
      traceMessage("Import");
      const int result = importer->import();
      ReportPdfImportFailure(result);
      // A nonzero result gets this far only when the table has no row for it, since listed ones
      // have already thrown.
      if (result != 0) {
        printValue("*** PDF Import Failed", result);
        return importFailed(inputName);
      }
    }
  } catch (...) {
    printMessage("*** PDF Import Threw an Error");
    return importFailed(inputName);
  }
  // These three are set only once the loop has finished; a failed import leaves them alone.
  m_inputKind = kFormatPdf;
  g_PdfImported = 1;
  m_uninitializedLayouts = false;
  // The page the job asks for is the layout the conversion shows.
  const OdDbObjectId shown = g_Database->findLayoutNamed(odPdfPageLayoutName(page));
  // Without a layout of that name, the drawing keeps its current one.
  if (shown.isValid())
    g_Database->setCurrentLayout(shown);
  traceMessage("PdfImport complete");

  // The extension is added to the full input name, so plan.pdf is saved as plan.pdf.dwg, and a
  // result code of its own replaces the 0.
  if (gEFR) {
    writeDrawingFile(*g_Database, inputName + L".dwg", false, OdDb::vAC24);
    return kResultPdfSavedAsDwg;
  }
  return 0;
}
