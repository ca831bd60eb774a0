// The DWF branch of the input step: a DWF, DWFx or XPS file imported into a new working
// drawing, with an optional DWG or DXF copy beside the input.
#include "ConversionJob.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "CriticalLog.h"
#include "DwfImport.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "ImportSteps.h"
#include "Log.h"
#include "OdError.h"
#include "ResultCodes.h"

namespace {

// The pictures that a package embeds become files for the image entities; they live in a
// directory of this run, removed when the program ends.
class ImportedPictures {
public:
  ~ImportedPictures()
  {
    if (!m_directory.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_directory, ignored);
    }
  }
  const std::string& directory()
  {
    if (m_directory.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx2023_dwf_XXXXXX";
      if (mkdtemp(pattern.data()))
        m_directory = pattern;
    }
    return m_directory;
  }

private:
  std::string m_directory;
};

ImportedPictures& importedPictures()
{
  static ImportedPictures pictures;
  return pictures;
}

}  // namespace

bool importDwfDrawing(const OdString& input, int pageNumber, OdDbDatabasePtr& drawing, std::string& message)
{
  drawing = static_cast<OdDbHostAppServices*>(&g_Services)->createDatabase(true, OdDb::kEnglish);

  DwfImportSettings settings;
  settings.dwfPath = input;
  settings.password = OdString();
  settings.paperWidth = 297.0;
  settings.paperHeight = 210.0;
  settings.background = 0xffffff;
  settings.preserveColorIndices = false;
  settings.layoutNumber = pageNumber;
  settings.importW3d = true;
  settings.imageDirectory = importedPictures().directory();

  DwfImportReport report;
  bool imported = false;
  try {
    traceMessage("Begin Importing DWF");
    report = importDwf(*drawing, settings);
    traceMessage("Finsihed Importing DWF");
    imported = report.result == DwfImportResult::kSuccess;
  } catch (const OdError& error) {
    report.message = error.description().toUtf8();
  } catch (const std::exception& error) {
    report.message = error.what();
  }
  message = report.message;
  if (imported)
    traceValue("DWF import", report.kind);
  return imported;
}

int CConversionJob::ImportDwf(const OdString& inputName)
{
  if (odrxLoadModule(OdString(L"TD_Dwf7Import"), true).isNull()) {
    printMessage("Could not create dwf importer");
    return 1;
  }
  m_inputKind = kFormatDwf;
  std::string message;
  const bool imported = importDwfDrawing(inputName, GetPageNumber(), g_Database, message);
  g_DwfImported = 1;
  if (!message.empty())
    printValue("DWF import", message);
  // An import that failed is not converted: an empty drawing would pass for the file's content.
  if (!imported) {
    logCriticalError("File Not Successfully Imported", inputName);
    g_Database.release();
    m_readResult = kResultDrawingNotRead;
    return 1;
  }

  if (m_saveDwg)
    writeDrawingFile(*g_Database, inputName + L".dwg", false, OdDb::vAC24);
  else if (m_saveDxf)
    writeDrawingFile(*g_Database, inputName + L".dxf", true, OdDb::vAC24);
  return 0;
}
