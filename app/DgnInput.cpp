// The DGN branch of the input step: the import of a design file into the working drawing, the
// pen widths of the stamp sheet templates and the translation of level lists to layer names.
#include "ConversionJob.h"

#include <dirent.h>
#include <unistd.h>

#include <iostream>

#include "CriticalLog.h"
#include "DgnImport.h"
#include "DgnServices.h"
#include "FileUtils.h"
#include "HostServices.h"
#include "ImportSteps.h"
#include "JobSettings.h"
#include "Log.h"
#include "OdError.h"
#include "ProgramDirectory.h"
#include "StringUtils.h"

namespace {

// The line width of each pen for the four stamp sheet templates (codes 1 to 4).
struct StampPenWidths {
  // The template code less one picks the row, and each row holds one width for each of the 32
  // entries of g_DgnPenWidths.
  double rows[4][32];
  StampPenWidths() {
    // The steps are uneven up to index 18 and 0.125 from there on (2.5, 2.625 and so on to 4.125),
    // so the row is listed in full.
    static const double kFieldEngineering[32] = {0.2, 0.3, 0.4, 0.6, 0.7, 0.8, 1.0, 1.1, 1.2, 1.4, 1.5,
                                                 1.6, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.5, 2.625, 2.75, 2.875,
                                                 3.0, 3.125, 3.25, 3.375, 3.5, 3.625, 3.75, 3.875, 4.0, 4.125};
    for (int i = 0; i < 32; ++i) {
      // Templates 1 and 2 share one computed row in two runs: pens 0 to 15 go from 0.025 to 0.775
      // in steps of 0.05, pens 16 to 31 from 2.25 to 4.125 in steps of 0.125.
      rows[0][i] = rows[1][i] = i < 16 ? 0.025 + 0.05 * i : 2.25 + 0.125 * (i - 16);
      rows[2][i] = rows[3][i] = kFieldEngineering[i];
    }
  }
};

// Filled by its constructor before main runs and constant from then on; ImportDgnInput copies a
// row out of it.
const StampPenWidths kStampPenWidths;

std::string currentDirectory() {
  char buffer[4096];
  // getcwd returns null when the path does not fit the buffer or cannot be found, and the caller
  // then gets an empty string.
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The ".rsc" resource files directly in the font directory; the directory text is joined to
// each name as it is, so only a directory given with its trailing separator finds any.
OdArray<OdString> resourceFiles(const OdString& fontPath) {
  OdArray<OdString> files;
  const std::string directory = toUtf8String(fontPath);
  // An empty font path, like a directory that cannot be opened, gives an empty list, so the import
  // still runs, only without resource files.
  DIR* dir = directory.empty() ? nullptr : opendir(directory.c_str());
  if (!dir) return files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string extension = getExtension(name);
    if (extension.size() != 4 || strcasecmp(extension.c_str(), ".rsc") != 0) continue;
    const std::string joined = directory + name;
    // With the directory "/fonts", the entry "a.rsc" becomes "/fontsa.rsc", which this test drops
    // unless a file of that name exists.
    if (!fileExists(joined, false)) continue;
    if (isDebugMode()) printValue("Font RSC File", joined);
    files.append(OdString::fromUtf8(joined));
  }
  closedir(dir);
  return files;
}


}  // namespace

// ImportDgnInput uses this as the test for a fatal result: text means stop, and null covers
// success as well as the codes not listed here, which are only printed.
const char* dgnImportMessage(int result) {
  switch (result) {
    case OdDgnImporter::fail: return "Unknown error";
    case OdDgnImporter::bad_password: return "Invalid password";
    case OdDgnImporter::bad_file: return "Cannot open file";
    case OdDgnImporter::bad_database: return "Invalid file";
    case OdDgnImporter::encrypted_file: return "Decryption error";
    default: return nullptr;
  }
}

// Registers and loads the import module, fills the importer's property set, runs it and reads the
// drawing back from the same property set. The importer is local, so it ends with this call.
int importDgnDrawing(const OdString& fileName, const OdString& directory, MyDgnServices& dgnServices,
                     const OdString& fontPath, OdDbDatabasePtr& drawing)
{
  odRegisterDgnImportModule();
  OdDgnImportModulePtr module = OdDgnImportModule::cast(odrxDynamicLinker()->loadModule(OdString(L"TD_DgnImport"), false).get());
  OdDgnImporterPtr importer = module.isNull() ? OdDgnImporterPtr() : module->create();
  // Leaves before drawing is touched, so the caller's pointer keeps whatever it held.
  if (importer.isNull()) return kDgnImporterMissing;
  const OdArray<OdString> resources = resourceFiles(fontPath);

  OdDgnImportProperties& properties = importer->properties();
  properties.putAt(L"Services", OdRxObjectPtr(static_cast<OdDbHostAppServices*>(&g_Services)));
  properties.putAt(L"DgnPath", fileName);
  properties.putAt(L"DgnDirectory", directory);
  dgnServices.disableOutput(true);
  properties.putAt(L"DgnServices", OdRxObjectPtr(static_cast<OdExDgnHostAppServices*>(&dgnServices)));
  // The small numeric options are given as eight-bit values explicitly, because a bare literal
  // would arrive as an int.
  properties.putAt(L"XRefImportMode", std::uint8_t(2));
  properties.putAt(L"ImportActiveModelToModelSpace", true);
  properties.putAt(L"ImportPaperSpaceModels", false);
  properties.putAt(L"ExplodeTextNodes", false);
  properties.putAt(L"RecomputeDimensionsAfterImport", false);
  properties.putAt(L"MS_SYMBRSRC", resources);
  properties.putAt(L"DontImportInvisibleElements", true);
  properties.putAt(L"ImportViewIndex", std::uint8_t(0));
  properties.putAt(L"3dEllipseImportMode", std::uint8_t(0));
  properties.putAt(L"2dEllipseImportMode", std::uint8_t(0));
  properties.putAt(L"3dShapeImportMode", std::uint8_t(1));
  properties.putAt(L"2dShapeImportMode", std::uint8_t(0));
  properties.putAt(L"3dClosedBSplineCurveImportMode", std::uint8_t(0));
  properties.putAt(L"shxFontsPath", fontPath);
  properties.putAt(L"BreakDimensionAssociation", false);

  const int result = importer->import();
  // Fetched whatever the result was, so a caller has to check both the code and the pointer: a
  // fatal code may come with a drawing, and a harmless one without.
  drawing = OdDbDatabase::cast(properties.getObject(L"Database").get());
  return result;
}

int CConversionJob::ImportDgnInput(OdString& inputName, bool& goOn)
{
  // Cleared first so that an early return stops LoadInput, which looks at goOn and not at the
  // number returned.
  goOn = false;
  try {
    inputName = OdString::fromUtf8(toUtf8String(inputName));
    if (!fileExists(toUtf8String(inputName), false)) {
      logCriticalError("Input DGN File Does Not Exist", inputName);
      return -1;
    }
    // Lives on the stack and is handed to the importer by pointer, so it must outlast the
    // importDgnDrawing call below.
    OdStaticRxObject<MyDgnServices> dgnServices;
    if (!m_xrefPath.isEmpty()) {
      normalizeOdString(m_xrefPath);
      dgnServices.setMyXrefPath(m_xrefPath);
    }
    OdString inputPath = m_inputName.isEmpty() ? inputName : m_inputName;
    normalizeOdString(inputPath);
    m_outputBaseName = m_outputName.isEmpty() ? inputName : getBaseName(m_outputName);

    OdString inputDirectory;
    const int separator = std::max(inputPath.reverseFind(L'/'), inputPath.reverseFind(L'\\'));
    // "/plans/site/a.dgn" has its last separator at 11, giving the directory "/plans/site" and the
    // name "a.dgn". Without a separator, or with only a leading one, inputName stays as it is and
    // the directory stays empty.
    if (separator >= 1) {
      inputName = inputPath.mid(separator + 1);
      inputDirectory = inputPath.left(separator);
      printValue("Real DGN Path", inputDirectory);
    }
    // The importer is told the input's directory: the working directory of the process never
    // changes, so that an import that fails or throws leaves every later relative path as it was.
    const std::string workingDirectory = currentDirectory();
    traceValue(">>> InPath ", toUtf8String(inputDirectory));

    OdString fontPath;
    GetFontPath(fontPath);
    dgnServices.setMyXrefPath(m_xrefPath);
    dgnServices.initXrefPath(OdString::fromUtf8(workingDirectory), inputDirectory, g_ProgramDirectoryW);
    dgnServices.initFontPath(OdString::fromUtf8(workingDirectory), inputDirectory, g_ProgramDirectoryW, fontPath);

    normalizeOdString(inputName);
    printValue("DGN FileName", inputName);
    const int result = importDgnDrawing(inputName, inputDirectory, dgnServices, fontPath, g_Database);
    // This code is the program's own and not one of the importer's, so it is sorted out before the
    // message lookup.
    if (result == kDgnImporterMissing) {
      printMessage("Could not create DGN Importer");
      return -1;
    }
    if (const char* message = dgnImportMessage(result)) {
      logCriticalError(message, inputName);
      // Drops whatever the failed import left behind, so that no later step takes it for the input
      // drawing.
      g_Database.release();
      return -1;
    }
    if (result != OdDgnImporter::success) printValue("Non-Fatal Import problem", result);
    // A result that may go on does not promise a drawing, hence the separate test.
    if (g_Database.isNull()) {
      logCriticalError("File Not Successfully Imported", inputName);
      return -1;
    }
    traceMessage("DGN File Successfully Imported");
    g_DgnImported = 1;

    const int code = GetStampTemplate();
    traceValue("VelType", code);
    if (code >= 1 && code <= 4) {
      traceMessage("Set Pen Table");
      for (int i = 0; i < 32; ++i) g_DgnPenWidths[i] = kStampPenWidths.rows[code - 1][i];
      if (code == 1) SetBlackWhite(true);
      const int border = DetectBorder();
      // A non-zero value from DetectBorder ends the run, because goOn is still false here.
      if (border != 0) return border;
    } else {
      printMessage("No Pen Table Defined, defaulting to 1.00 increment for all lines");
      // Pen 0 is set apart because the loop's rule, width equals pen number, would give it zero;
      // the widths become 0.5, 1, 2 and so on up to 31.
      g_DgnPenWidths[0] = 0.5;
      for (int i = 1; i < 32; ++i) g_DgnPenWidths[i] = i;
    }

    // Level lists in the order layers off, layers on, partial off, partial on.
    auto translate = [this](OdString& text, void (CConversionJob::*set)(const OdString&)) {
      // MapLevelsToLayers rewrites its argument, so it works on a copy; when it returns false, the
      // job's text and layer settings stay as they were.
      OdString list = text;
      if (!MapLevelsToLayers(list)) return;
      text.empty();
      (this->*set)(list);
    };
    // These calls must follow the import, since the level numbers are matched against the layer
    // table of g_Database.
    translate(m_layersOffText, &CConversionJob::SetLayersOff);
    translate(m_layersOnText, &CConversionJob::SetLayersOn);
    translate(m_partialOffText, &CConversionJob::SetPartialOff);
    translate(m_partialOnText, &CConversionJob::SetPartialOn);
  } catch (const OdError& error) {
    printValue("Teigha Error", error.description());
  } catch (...) {
    printMessage("Unknown Error.\n\n");
    return -1;
  }
  goOn = true;
  return 0;
}
