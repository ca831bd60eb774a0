// The input step of the conversion job: the kind of input, reading (and recovering) DWG and DXF
// drawings, and the completion steps every later step relies on.
#include "ConversionJob.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "AuditInfo.h"
#include "CompareDrawings.h"
#include "DrawingVersion.h"
#include "FileUtils.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdError.h"
#include "ProgramEntry.h"
#include "RasterInput.h"
#include "ResultCodes.h"
#include "StringUtils.h"
#include "Unicode.h"

namespace {

// LoadInput compares these as beginnings of the extension, so ".tif" also takes ".tiff". They must
// be in lower case, because the extension is lowered first.
const char* const kRasterExtensions[] = {
    ".tif", ".png", ".gif", ".bmp", ".cut", ".dds", ".exr", ".g3",  ".hdr",   ".ico",  ".iff",  ".jng",
    ".mng", ".pcx", ".pbm", ".pfm", ".pgm", ".ppm", ".pict", ".psd", ".raw", ".ras", ".sgi", ".targa",
    ".wbmp", ".webp", ".xbm", ".xpm", ".jpx", ".j2c", ".jxr", ".jif", ".jpg", ".jpeg"};

// ExamineXref still opens a drawing at depth 32 and turns back at 33.
constexpr int32_t kMaxXrefDepth = 32;

bool beginsWith(const std::string& text, const char* start)
{
  // With position 0, rfind tests only the start of the text and does not search the rest.
  return text.rfind(start, 0) == 0;
}

// Takes the later of the two kinds of separator, or -1 when the path has neither.
int lastSeparator(const OdString& path)
{
  return std::max(path.reverseFind(L'/'), path.reverseFind(L'\\'));
}

std::string workingDirectory()
{
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

OdDbHostAppServices* hostServices() { return static_cast<OdDbHostAppServices*>(&g_Services); }

// A private copy of a file in a fresh directory of its own, removed when the object goes. The
// last read attempt works on it, so that the user's file is never moved or renamed.
class PrivateCopy {
public:
  // Reports failure through an empty path() and not by an exception of its own; each early return
  // leaves m_complete false.
  explicit PrivateCopy(const std::string& source)
  {
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx2023_XXXXXX";
    if (!mkdtemp(directory.data()))
      return;
    // Stored only once the directory exists, and m_file likewise, so the destructor removes just
    // what was really made.
    m_directory = directory;
    std::string file = m_directory + "/temp_XXXXXX.dwg";
    // The 4 is the length of ".dwg": mkstemps fills in the characters before that suffix, and the
    // copy keeps its extension.
    const int fd = mkstemps(file.data(), 4);
    if (fd < 0)
      return;
    m_file = file;
    std::ifstream in(source, std::ios::binary);
    bool complete = bool(in);
    char buffer[65536];
    while (complete && in) {
      in.read(buffer, sizeof buffer);
      // The last read usually falls short and sets the fail state, yet its bytes count: a file of
      // 70000 bytes comes as 65536 and then 4464.
      const std::streamsize n = in.gcount();
      // write may accept fewer bytes than it was offered, so the rest is offered again until the
      // block is out.
      for (std::streamsize done = 0; done < n;) {
        const ssize_t written = ::write(fd, buffer + done, size_t(n - done));
        if (written <= 0) {
          complete = false;
          break;
        }
        done += written;
      }
    }
    // Reaching the end of the file also ends the loop; only bad() tells a real read error from it.
    if (in.bad())
      complete = false;
    // close can report a write error that came up late, so it has a say in whether the copy is
    // whole.
    if (::close(fd) != 0)
      complete = false;
    m_complete = complete;
  }
  ~PrivateCopy()
  {
    // The file goes first, because rmdir removes only an empty directory.
    if (!m_file.empty())
      unlink(m_file.c_str());
    if (!m_directory.empty())
      rmdir(m_directory.c_str());
  }
  // Two objects with the same paths would both delete them, the first while the second is still in
  // use.
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  // The copy's path; empty when it could not be made whole.
  std::string path() const { return m_complete ? m_file : std::string(); }

private:
  std::string m_directory, m_file;
  bool m_complete = false;
};

}  // namespace

// Tries a plain read, then a recovery with repair, then a plain read of a private copy, and moves
// on whenever one throws. Returns 0 with the drawing in database, or kResultDrawingNotRead with
// database null.
int CConversionJob::ReadDrawing(const OdString& path, OdDbDatabasePtr& database)
{
  // A drawing that is already there counts as read, and path is not looked at.
  if (!database.isNull())
    return 0;
  const std::string utf8 = odStringToUtf8(path);
  const OdString widePath = OdString::fromUtf8(utf8);
  try {
    database = hostServices()->readFile(widePath, true, false, Oda::kShareDenyNo, OdString());
    traceMessage("AutoCAD file succesfully opened");
    return 0;
  } catch (...) {
  }
  try {
    CAppAuditInfo audit;
    audit.setHostServices(hostServices());
    audit.setFixErrors(true);
    traceValue("Recovering DWG file", path);
    OdStreamBufPtr stream = g_Services.createFile(widePath, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
    database = hostServices()->recoverFile(stream.get(), &audit, OdString());
    traceMessage("AutoCAD file succesfully recovered and open");
    return 0;
  } catch (...) {
  }
  try {
    traceValue("Renaming DWG file", path);
    const PrivateCopy copy(utf8);
    // The throw leads into the same handler as a failed read, so both end in the error report
    // below.
    if (copy.path().empty())
      throw OdError(eCantOpenFile);
    database = hostServices()->readFile(OdString::fromUtf8(copy.path()), false, false, Oda::kShareDenyNo, OdString());
    traceMessage("AutoCAD file succesfully recovered and open");
    return 0;
  } catch (...) {
  }
  // CompareSetUp ignores the returned code and tests the pointer, so it must be null after a
  // failure.
  database.release();
  // Printed in its escaped byte form: an OdString value already shown (the "Input file" line)
  // would hide this line, and a failed read must always be reported.
  printValue("Error reading DWG file", toEscapedString(path));
  return kResultDrawingNotRead;
}

// Notes one reference in g_ExaminedXrefs, opens its drawing and calls itself for each resolved
// reference inside. False means that the walk was cut short by a self-reference, an empty name,
// the depth limit or a reference back to the parent; a drawing that cannot be read still gives
// true.
bool CConversionJob::ExamineXref(int32_t depth, const OdString& name, const OdString& path, const OdString& parent)
{
  OdDbDatabasePtr database;
  traceValue("\nExamineXref", path);
  OdString lowerName = name, lowerParent = parent;
  lowerName.makeLower();
  lowerParent.makeLower();
  if (lowerName == lowerParent || name.isEmpty())
    return false;
  // A reference cycle longer than two drawings (a -> b -> c -> a) passes the parent test; the
  // walk ends at a depth no real reference tree reaches.
  if (depth > kMaxXrefDepth)
    return false;
  // Each reference is kept once, at the deepest place it was seen.
  bool seen = false;
  for (ExaminedXref& entry : g_ExaminedXrefs) {
    if (entry.name.iCompare(name) == 0 && entry.depth != -1) {
      seen = true;
      // A reference first met at depth 1 and again at 3 ends up with depth 3 and the path found
      // there; met in the other order, its entry does not change.
      if (entry.depth < depth) {
        entry.path = path;
        entry.depth = depth;
      }
    }
  }
  if (!seen)
    g_ExaminedXrefs.push_back(ExaminedXref{name, path, depth});

  traceValue("Open XRef", path);
  if (ReadDrawing(path, database) != 0)
    return true;
  OdDbBlockTablePtr table = OdDbBlockTable::cast(database->getBlockTableId().safeOpenObject(OdDb::kForWrite).get());
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (record.isNull() || !record->isFromExternalReference() || record->isErased() ||
        record->xrefStatus() != OdDb::kXrfResolved)
      continue;
    OdString mapped = GetMappedBlockName(record.get());
    mapped.makeLower();
    // A block that leads back to the parent ends the walk of this drawing, and its remaining
    // blocks are not looked at.
    if (mapped == lowerParent)
      return false;
    const OdString xrefPath = record->pathName();
    traceValue("Checking XRef Name ", xrefPath);
    if (xrefPath.isEmpty())
      continue;
    const OdString found = g_Services.findFile(xrefPath, database.get(), OdDbHostAppServices::kDefault);
    traceValue("Modified XRef Name ", found);
    if (!found.isEmpty()) {
      // Changes only the drawing in memory, which is released below without being saved.
      record->setPathName(found);
      // The result is not used, so one branch that is cut short does not stop its siblings. The
      // drawings above stay open during the call.
      ExamineXref(depth + 1, GetMappedBlockName(record.get()), found, lowerName);
    }
  }
  database.release();
  return true;
}

// Picks the reader by extension or by the treat-as switches, and passes on to
// LoadDrawingCompletion when a drawing is to follow. Roads that finish or fail earlier return
// directly, so a return does not always mean that g_Database is filled.
int CConversionJob::LoadInput(const OdString& inputFile)
{
  OdString inputName = inputFile;
  printValue("Input file", inputName);
  SetInputName(inputName);
  if (!m_xrefPath.isEmpty())
    g_Services.setMyXrefPath(m_xrefPath);
  OdString fontPath;
  if (GetFontPath(fontPath))
    g_Services.setFontPath(fontPath);

  normalizeOdString(inputName);
  m_outputBaseName = getBaseName(m_outputName);

  OdString inputDirectory = inputName;
  const int separator = lastSeparator(inputName);
  if (separator > 0) {
    // The separator stays on the directory: "plans/a.dwg" gives "plans/".
    inputDirectory = inputName.left(separator + 1);
    g_Services.setInputPath(inputDirectory);
  }
  const std::string cwd = workingDirectory();
  g_Services.setRepoMode(m_repository);
  g_Services.initXrefPath(OdString(cwd), inputDirectory, g_ProgramDirectoryW);
  traceValue("Input file", inputName);

  std::string extension;
  const int dot = inputName.reverseFind(L'.');
  // Without a dot after the first character the extension stays empty, and the input is then
  // refused unless a treat-as switch applies.
  if (dot >= 1)
    extension = escapeUnicode(inputName.mid(dot), OdString(L"\\u"), OdString());
  toLower(extension);

  if (inputName.iCompare(m_outputName) == 0) {
    printMessage("Input and Output Names must differ");
    return kResultInputIsOutput;
  }
  // Cleared for each input, since ImportDwf sets it and nothing in this function would otherwise
  // reset it.
  g_DwfImported = 0;

  bool isRaster = false;
  for (const char* raster : kRasterExtensions)
    if (beginsWith(extension, raster))
      isRaster = true;

  // The order of the branches matters: the DWF switch overrides every extension, whereas the DGN
  // switch is reached only when the input is not a PDF. The result of ImportDwf is not needed
  // here, because a failed import releases g_Database and LoadDrawingCompletion reports that.
  if (beginsWith(extension, ".dwf") || IsTreatAsDwf()) {
    ImportDwf(inputName);
  } else if (beginsWith(extension, ".pdf")) {
    // From PDF to PDF the file is copied without an import, and the 1 returned after a good copy
    // keeps the completion step from running.
    if (m_outputFormat == kFormatPdf) {
      const std::string from = escapeUnicode(inputName, OdString(L"\\u"), OdString());
      const std::string to = escapeUnicode(m_outputName, OdString(L"\\u"), OdString());
      if (copyFile(from, to, true)) {
        noteOutputWritten(to);
        return 1;
      }
      printMessage("Error copying Input PDF file to Output PDF File");
      return kResultPdfCopyFailed;
    }
    const int imported = ImportPdf(inputName);
    if (imported != 0)
      return imported;
  } else if (beginsWith(extension, ".dgn") || beginsWith(extension, ".pcf") || IsTreatAsDgn()) {
    bool goOn = false;
    const int result = ImportDgnInput(inputName, goOn);
    if (!goOn)
      return result;
  } else if (isRaster) {
    m_outputProduced = true;
    // The raster road goes from the input to the output without a drawing, so
    // LoadDrawingCompletion is not called on either outcome.
    if (ConvertRasterInput(this, inputName))
      return 0;
    // The run ends with the failure: an output format this road does not write, or a step that
    // failed.
    const bool served = m_outputFormat == kFormatViewerSvg || m_outputFormat == kFormatViewerSvgz ||
                        m_outputFormat == kFormatPdf;
    m_readResult = served ? -1 : kResultUnsupportedOutputFormat;
    return 1;
  } else if (beginsWith(extension, ".dwg") || beginsWith(extension, ".dxf")) {
    m_inputKind = beginsWith(extension, ".dwg") ? kFormatDwg : kFormatDxf;
    traceMessage("Read input DWG/DXF file");
    m_readResult = ReadDrawing(inputName, g_Database);
  } else {
    return kResultUnsupportedInput;
  }
  // LoadDrawingCompletion takes the name from this member. After a DGN import, inputName may be
  // the bare file name, since ImportDgnInput shortens it.
  m_inputName = inputName;
  return LoadDrawingCompletion();
}

// Needs a drawing in g_Database. Runs the optional comparison, then fills the job's lists of
// layers, views and layouts and repairs missing fonts; a non-zero return means that the lists may
// be incomplete.
int CConversionJob::LoadDrawingCompletion()
{
  const OdString inputName = m_inputName;
  if (g_Database.isNull()) {
    printValue("Error reading input file. Check that it exists.", toEscapedString(inputName));
    return 1;
  }
  printValue("Input File Name", inputName);
  SetInputName(inputName);
  if (!m_compareFile.isEmpty() && CompareSetUp() != 0)
    return 1;

  // Placed after the comparison and before the layer walk, so a layer added here is not compared
  // but does appear in m_layerList.
  AddLayer(g_Database.get(), "brvExtraLayerDoNotConvert");

  traceMessage("Get Layer Table");
  m_layerList.clear();
  if (!m_roomLayers.isEmpty())
    traceValue("Room Layer", m_roomLayers);
  if (!m_textLayers.isEmpty())
    traceValue("Text Layer", m_textLayers);
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(g_Database->getLayerTableId().safeOpenObject(OdDb::kForWrite).get());
  for (OdDbSymbolTableIteratorPtr it = layers->newIterator(); !it->done(); it->step()) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (layer.isNull())
      continue;
    const OdString name = layer->getName();
    // The room and text layers must show whatever state the drawing saved them in. The empty test
    // keeps an unset option from matching.
    const bool release = (!m_roomLayers.isEmpty() && m_roomLayers.iCompare(name) == 0) ||
                         (!m_textLayers.isEmpty() && m_textLayers.iCompare(name) == 0);
    if (release) {
      layer->setIsOff(false);
      layer->setIsFrozen(false);
      layer->m_hidden = false;
      layer->setIsLocked(false);
    }
    // Recorded after the release above, so a room or text layer is listed as on.
    m_layerList.push_back(LayerStateRecord{name, static_cast<unsigned char>(layer->isOff() ? 0 : 1)});
  }

  // Tested before the table is opened, because safeOpenObject throws on an id that it cannot open.
  if (!g_Database->getViewTableId().isValid()) {
    printMessage("Invalid View Table");
    return 1;
  }
  traceMessage("Get View Table");
  m_viewNames.clear();
  OdSmartPtr<OdDbSymbolTable> views = OdDbSymbolTable::cast(g_Database->getViewTableId().safeOpenObject().get());
  for (OdDbSymbolTableIteratorPtr it = views->newIterator(); !it->done(); it->step()) {
    OdDbSymbolTableRecordPtr view = it->getRecord();
    if (!view.isNull())
      m_viewNames.append(view->getName());
  }

  traceMessage("Get Layout Table");
  OdDbDictionaryPtr layouts =
      OdDbDictionary::cast(g_Database->getLayoutDictionaryId(true).safeOpenObject().get());
  m_layoutNames.clear();
  if (!layouts.isNull()) {
    for (OdDbDictionaryIteratorPtr it = layouts->newIterator(OdDbDictionary::kDictSorted); !it->done(); it->next()) {
      OdString name = it->name();
      // The names are kept in upper case, so a lookup in this list has to raise its own text or
      // ignore case.
      name.makeUpper();
      m_layoutNames.append(name);
    }
  }

  // Comes before the report, so a replaced font is listed under its new path.
  CheckDefaultFonts(this);
  if (m_listViewMode)
    ReportUsedFonts(this);
  return 0;
}

int CConversionJob::CompareSetUp()
{
  OdString name = m_compareFile;
  // Strips one pair of quotes per turn, so a name wrapped twice comes out bare; a quote at one end
  // only is kept.
  while (name.getLength() >= 2 && name.getAt(0) == L'"' && name.getAt(name.getLength() - 1) == L'"')
    name = name.mid(1, name.getLength() - 2);
  printValue("Original Input file", name);
  const std::string utf8 = toUtf8String(name);
  printValue("String version Input file", utf8);
  // Only reports the missing file; what ends the comparison is the version check or the null test
  // further down.
  if (!fileExists(utf8, false))
    printValue("Input File Does Not Exist", utf8);
  printValue("Directory Permissions", permissionString("."));
  printValue("File Permissions", permissionString(utf8.c_str()));
  printValue("Current User", currentUserName());
  printMessage("getAutoCADVersion");
  const int release = getAutoCADVersion(name);
  if (release < 0) {
    printValue("Compare File is Not an AutoCAD file", release);
    return -1;
  }
  OdDbDatabasePtr compare;
  ReadDrawing(name, compare);
  // Only a negative result counts as a failure, and LoadDrawingCompletion then ends the input
  // step.
  if (compare.isNull() || CompareDrawings(compare, g_Database, GetMappedBlockName) < 0)
    return -1;
  compare.release();
  return 0;
}
