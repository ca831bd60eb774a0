/*
 * Takes one input drawing to a PDF, choosing the reader by the file's extension. RunPdfRoad lets
 * the DWF and DGN importers fill g_Database and reads DWG and DXF straight into it; when
 * g_Database is still empty after that, it tries the input as a DWG/DXF drawing held in a local
 * pointer. Either way exportDrawing collects the options, switches the layers in the loaded
 * drawing and then calls ExportPdf, in that order. Throughout, 0 means go on or done, and any
 * other value is handed back as the exit code of the run.
 */
#include "PdfRoad.h"

#include <unistd.h>

#include <algorithm>

#include "CriticalLog.h"
#include "DgnServices.h"
#include "FileUtils.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "ImportSteps.h"
#include "JobTables.h"
#include "Log.h"
#include "OdDbObjects.h"
#include "OdError.h"
#include "OdPdfExport.h"
#include "PdfExportDriver.h"
#include "ProgramDirectory.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"

namespace {

constexpr int kResultPdfRoadFailed = -1;
// Only a missing DGN input ends with this code; the other failures returned here share -1.
constexpr int kResultDgnInputMissing = -19;
// Space modes that print every layout: all pages, and the basic set.
constexpr int kSpaceAllPages = 3, kSpaceBasic = 9;

OdDbHostAppServices* hostServices() { return static_cast<OdDbHostAppServices*>(&g_Services); }

OdString extensionOf(const OdString& path)
{
  OdString directory, baseName, extension;
  splitPath(path, directory, baseName, extension);
  return extension;
}

// Case is ignored, so DWG matches dwg. An empty extension matches none of the kinds, which sends
// the input to the last branch of RunPdfRoad.
bool isExtension(const OdString& extension, std::initializer_list<const wchar_t*> kinds)
{
  for (const wchar_t* kind : kinds)
    if (extension.iCompare(kind) == 0)
      return true;
  return false;
}

OdDbDatabasePtr readDrawing(const OdString& path, bool allowCodePageConversion)
{
  // kShareDenyNo lets other programs keep the file open while it is read.
  return hostServices()->readFile(OdString::fromUtf8(odStringToUtf8(path)), allowCodePageConversion, false,
                                  Oda::kShareDenyNo, OdString());
}

void printInputAndOutput(const char* inputLabel, const CParseCommandLine& params)
{
  printValue(inputLabel, params.GetInputFile());
  printValue("Output PDF File", params.GetOutputFile());
}

// DWF input: 0 to go on (g_Database stays empty without an importer), else the exit code.
int importDwf(const CParseCommandLine& params)
{
  const OdString input = params.GetInputFile();
  if (!fileExists(odStringToUtf8(input), false)) {
    logCriticalError("Input DWF File Does Not Exist", input);
    return kResultPdfRoadFailed;
  }
  printInputAndOutput("Input DWF File", params);
  if (odrxLoadModule(OdString(L"TD_Dwf7Import"), true).isNull()) {
    printMessage("Could not create dwf importer");
    return 0;
  }
  std::string message;
  // The message is printed after a good import as well as a bad one; the returned flag alone
  // decides whether the run goes on.
  const bool imported = importDwfDrawing(input, params.GetPageNumber(), g_Database, message);
  if (!message.empty())
    printValue("DWF import", message);
  if (!imported) {
    logCriticalError("File Not Successfully Imported", input);
    // Whatever the importer had already put into the global drawing is dropped.
    g_Database.release();
    return kResultPdfRoadFailed;
  }
  return 0;
}

// DGN input: the exit code when it cannot go on. The input's directory is handed to the DGN
// services (never made the working directory), so that no way out of the import leaves the
// process in another directory.
int importDgn(const CParseCommandLine& params)
{
  const OdString input = params.GetInputFile();
  printValue("Input DGN file", input);
  const std::string utf8 = odStringToUtf8(input);
  printValue("String version Input DGN file", utf8);
  if (!fileExists(utf8, true)) {
    printValue("Input DGN File Does Not Exist", utf8);
    return kResultDgnInputMissing;
  }
  printInputAndOutput("Input DGN File", params);
  OdStaticRxObject<MyDgnServices> services;
  if (!params.GetXrefPath().isEmpty())
    services.setMyXrefPath(params.GetXrefPath());
  // The last separator of either kind counts. For plans/a.dgn the slash is at 5 and the backslash
  // search gives -1, so the directory is plans/ and the file name a.dgn. With no separator, or one
  // only at position 0, the directory stays empty and the whole input serves as the file name.
  const int separator = std::max(input.reverseFind(L'/'), input.reverseFind(L'\\'));
  const OdString directory = separator > 0 ? input.left(separator + 1) : OdString();
  if (!directory.isEmpty())
    services.setInputPath(directory);
  char buffer[4096];
  // getcwd returns null when it fails, for instance on a path too long for the buffer; the working
  // directory is then an empty string.
  const OdString workingDirectory = OdString::fromUtf8(getcwd(buffer, sizeof buffer) ? buffer : "");
  services.setMyXrefPath(params.GetXrefPath());
  // The search paths have to be in place before importDgnDrawing is called, because it works
  // through this services object.
  services.initXrefPath(workingDirectory, directory, g_ProgramDirectoryW);
  services.initFontPath(workingDirectory, directory, g_ProgramDirectoryW, params.GetFontPath());
  const OdString fileName = separator > 0 ? input.mid(separator + 1) : input;
  const int result = importDgnDrawing(fileName, directory, services, params.GetFontPath(), g_Database);
  // Tested ahead of the message lookup, so a missing importer is told on the console only and not
  // in the critical-errors log.
  if (result == kDgnImporterMissing) {
    printMessage("Could not create DGN Importer");
    return kResultPdfRoadFailed;
  }
  // A result that has a message is fatal. One without a message lets the run go on: it is printed
  // below if nonzero, and the import then counts as good as long as there is a database.
  if (const char* message = dgnImportMessage(result)) {
    logCriticalError(message, input);
    g_Database.release();
    return kResultPdfRoadFailed;
  }
  if (result != 0)
    printValue("Non-Fatal Import problem", result);
  if (g_Database.isNull()) {
    logCriticalError("File Not Successfully Imported", input);
    return kResultPdfRoadFailed;
  }
  return 0;
}

// Gives an empty string when the drawing has no such layout. fillPdfExportOptions uses the answer
// only to see whether it is empty.
OdString layoutNameFound(OdDbDatabase* db, const OdString& name)
{
  OdSmartPtr<OdDbLayout> layout = odDbOpen<OdDbLayout>(db->findLayoutNamed(name));
  return layout ? layout->getLayoutName() : OdString();
}

// Layer switches and the export: 0 when the PDF was written, else the failure of the road.
int exportDrawing(const CParseCommandLine& params, OdDbDatabasePtr db)
{
  CPdfExportOptions options;
  fillPdfExportOptions(params, db.get(), options);
  std::vector<LayerStateRecord> records;
  applyLayerSwitches(params, db, records);
  // ExportPdf reports success as 1, while this function and its callers use 0. The output is noted
  // only after that 1.
  if (ExportPdf(options, db.get()) != 1) {
    logCriticalError("PDF Export Failed", params.GetOutputFile());
    return kResultPdfRoadFailed;
  }
  noteOutputWritten(odStringToUtf8(params.GetOutputFile()));
  return 0;
}

}  // namespace

void applyLayerSwitches(CParseCommandLine settings, OdDbDatabasePtr db, std::vector<LayerStateRecord>& records)
{
  std::vector<LayerStateRecord> copy = records;
  // The full lists exclude each other and the partial ones: with both an off list and an on list
  // given, only the off list is used. The last argument, true, marks a full list.
  if (!settings.IsLayersOffEmpty()) {
    setLayersOff(db, settings.GetLayersOff(), copy, true);
    return;
  }
  if (!settings.IsLayersOnEmpty()) {
    setLayersOn(db, settings.GetLayersOn(), copy, true);
    return;
  }
  // Both partial lists may apply. The on list is applied second, so it has the last word on a
  // layer named in both.
  if (!settings.IsPartialOffEmpty())
    setLayersOff(db, settings.GetPartialOff(), copy, false);
  if (!settings.IsPartialOnEmpty())
    setLayersOn(db, settings.GetPartialOn(), copy, false);
}

void fillPdfExportOptions(const CParseCommandLine& params, OdDbDatabase* db, CPdfExportOptions& options)
{
  // Paper in points: the width and height settings, or a standard paper's sides.
  double width = params.GetWidth(), height = params.GetHeight();
  TRANS_BASE2::GetPaperSizeByType(params.GetDrawingSize(), kFormatPdf, params.GetDrawingSizeMode(),
                                  params.GetOrientation(), width, height);
  options.SetOutputFile(params.GetOutputFile());
  // Stored crosswise; ExportPdf turns them back into the page's width and height.
  options.SetPaperWidth(height);
  // For a page 612 wide and 792 high, SetPaperWidth gets 792 and this gets 612. The swap must stay
  // in step with the one in ExportPdf.
  options.SetPaperHeight(width);

  // A layout name takes precedence: when one is given, the space mode is not looked at, even if
  // the layout is not found. A null drawing counts as not found.
  if (!params.IsLayoutNameEmpty()) {
    const OdString found = db ? layoutNameFound(db, params.GetLayoutName()) : OdString();
    if (!found.isEmpty()) {
      printValue("Convert Layout", params.GetLayoutName());
      options.SetLayoutName(params.GetLayoutName());
    } else {
      printMessage("Layout listed does not exist, using Active Layout instead");
      options.SelectNamedLayout();
    }
  } else {
    // A mode without a case is treated like the last saved view.
    switch (params.GetSpaceMode()) {
    case kSpaceAllPages:
    case kSpaceBasic: options.SelectAllLayouts(); break;
    case kSpaceLastSavedView: options.SelectActiveLayout(); break;
    case kSpacePaper: options.SelectNamedLayout(); break;
    case kSpaceModel: options.SelectModelSpace(); break;
    default: options.SelectActiveLayout(); break;
    }
  }
  if (params.GetZoomExtents()) {
    traceMessage("Zoom to Extents");
    options.SetZoomToExtents();
  }
  // Any value other than 1 or 2 means colour.
  if (params.GetColorMode() == 1)
    options.SetMonochrome(true);
  else if (params.GetColorMode() == 2)
    options.SetGreyscale(true);
  else
    options.SetColor();
  if (!params.IsCTBFileNameEmpty())
    options.SetCTBFile(params.GetCTBFileName());
}

int RunPdfRoad(CParseCommandLine& params)
{
  traceMessage("Using PDFPrinter");
  odRegisterPdfExport();
  // Loaded before any drawing is read. A missing module leaves by exception, not by an exit code,
  // so the caller has to be ready for OdError.
  if (odrxDynamicLinker()->loadModule(OdString("OdOleSsItemHandler")).isNull())
    throw OdError(OdString(L"OdOleSsItemHandler module is missing."));

  const OdString input = params.GetInputFile();
  const OdString extension = extensionOf(input);
  int result = 0;
  if (isExtension(extension, {L"dwf"}))
    result = importDwf(params);
  else if (isExtension(extension, {L"dgn", L"pcf"}))
    result = importDgn(params);
  else if (isExtension(extension, {L"dwg", L"dxf"}))
    g_Database = readDrawing(input, true);
  if (result != 0)
    return result;

  // A result of 0 does not promise a drawing: an extension not listed above also arrives here with
  // nothing read.
  if (!g_Database.isNull()) {
    result = exportDrawing(params, g_Database);
  } else {
    if (!fileExists(odStringToUtf8(input), false)) {
      logCriticalError("Input AutoCAD DWG/DXF File Does Not Exist", input);
      return kResultPdfRoadFailed;
    }
    printInputAndOutput("Input DWG/DXF File", params);
    // This second read does without code page conversion and leaves g_Database empty; the local
    // pointer lets go of the drawing at the end of the block.
    OdDbDatabasePtr drawing = readDrawing(input, false);
    result = exportDrawing(params, drawing);
  }

  traceMessage("Finished");
  // The drawing is released before the module is unloaded, so that none of its objects is left
  // depending on code that has gone.
  g_Database.release();
  odrxDynamicLinker()->unloadModule(OdString("OdOleSsItemHandler"));
  return result;
}
