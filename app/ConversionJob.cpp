// The conversion job: its settings, the log redirection, the start of the conversion and the
// dispatch by output format.
#include "ConversionJob.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include <FreeImage.h>

#include "FileUtils.h"
#include "FormatCodes.h"
#include "JobTables.h"
#include "Log.h"
#include "OdError.h"
#include "RasterDriver.h"
#include "OdRxModule.h"
#include "ResultCodes.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "VectorDriver.h"
#include "AuditInfo.h"
#include "HostServices.h"

unsigned char& g_RoomLayersGiven = g_HasRoomLayers;
int32_t& g_Quantization = g_QuantizationMethod;
unsigned char& g_DgnImported = g_ImportedFromDgn;
unsigned char& g_DwfImported = g_ImportedFromDwf;
unsigned char& g_PdfImported = g_ImportedFromPdf;
OdArray<OdString>& g_TextOnlyBlocks = g_TextOnlyBlockNames;

bool g_AllLayers = false;
std::vector<ExaminedXref> g_ExaminedXrefs;
std::string g_ProgramVersion;

namespace {

// Wide console output written as UTF-8 into the narrow log buffer, so that both streams share
// one file and one position.
class Utf8WideBuffer : public std::wstreambuf {
public:
  explicit Utf8WideBuffer(std::streambuf* target) : m_target(target) {}

protected:
  int_type overflow(int_type ch) override
  {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
      return traits_type::not_eof(ch);
    const wchar_t text[2] = {wchar_t(traits_type::to_char_type(ch)), L'\0'};
    const std::string bytes = OdString(text).toUtf8();
    if (m_target->sputn(bytes.data(), std::streamsize(bytes.size())) != std::streamsize(bytes.size()))
      return traits_type::eof();
    return ch;
  }
  int sync() override { return m_target->pubsync(); }

private:
  std::streambuf* m_target;
};

// The log file of the run: opened on the first SetLogFile and kept to the end of the process
// (console lines written during static destruction still have somewhere to go).
std::filebuf* g_LogFileBuffer = nullptr;
Utf8WideBuffer* g_LogWideBuffer = nullptr;

// Appends text to an accumulated ';' list.
void appendListText(OdString& list, const OdString& text)
{
  if (!list.isEmpty())
    list += L";";
  list += text;
}

}  // namespace

CConversionJob::CConversionJob()
{
  g_AttributeKeys.clear();
  SetDefaultFont(OdString(L"ARIAL"));
  SetDefaultItalicFont(OdString(L"ARIALI"));
  SetBackground(255);

  // The kit keeps its character tables built in; the file only has to be found.
  const OdString adinit = g_Services.findFile(OdString(L"adinit.dat"), nullptr, OdDbHostAppServices::kDefault);
  if (adinit.isEmpty())
    printMessage("adinit.dat is NOT found");

  FreeImage_Initialise(FALSE);
  g_Database.release();
}

CConversionJob::~CConversionJob()
{
  try {
    if (m_translator) {
      m_translator->CloseObjectCSV();
      delete m_translator;
      m_translator = nullptr;
    }
    m_viewNames.clear();
    m_layoutNames.clear();
    m_layerFilters.clear();
    traceMessage("Release Database Pointer");
    if (!g_Database.isNull())
      g_Database.release();
    FreeImage_DeInitialise();
    odrxDynamicLinker()->unloadModule(OdString(L"OdOleSsItemHandler"));
  } catch (...) {
  }
}

int CConversionJob::SetInputName(const OdString& v)
{
  traceValue("Input File Name", v);
  m_inputName = v;
  return 0;
}

int CConversionJob::SetOutputName(const OdString& v)
{
  traceValue("Output Name", v);
  m_outputName = v;
  return 0;
}

int CConversionJob::SetCTBFileName(const OdString& v)
{
  traceValue("CTB File Name", v);
  m_ctbFileName = v;
  return 0;
}

int CConversionJob::SetCSVFileName(const OdString& v)
{
  traceValue("CSV File Name", v);
  m_csvFileName = v;
  return 0;
}

int CConversionJob::SetDPI(int32_t v)
{
  printValue("DPI", int(v));
  m_dpi = v;
  return 0;
}

int CConversionJob::SetXrefPath(const OdString& v)
{
  if (v.isEmpty())
    return -1;
  m_xrefPath = v;
  return 0;
}

int CConversionJob::SetFontPath(const OdString& v)
{
  if (v.isEmpty())
    return -1;
  m_fontPath = v;
  return 0;
}

int CConversionJob::SetUnits(int32_t code)
{
  m_units = code;
  switch (code) {
    case 0:
    case 1:
    case 4: m_unitFactor = 1.0; break;
    case 2: m_unitFactor = 1.0 / 12.0; break;
    case 3: m_unitFactor = 1.0 / 36.0; break;
    case 5: m_unitFactor = 25.4; break;
    case 6: m_unitFactor = 2.54; break;
    case 7: m_unitFactor = 0.0254; break;
    case 8: m_unitFactor = 0.254; break;
    default: break;
  }
  return 0;
}

void CConversionJob::SetDefaultFont(const OdString& v) { m_defaultFont = OdAnsiString(v); }
void CConversionJob::SetDefaultItalicFont(const OdString& v) { m_defaultItalicFont = OdAnsiString(v); }

void CConversionJob::SetIgnoreBlocks(const OdString& v) { appendListText(m_ignoreBlocksText, v); }

void CConversionJob::SetLayersOff(const OdString& v)
{
  appendListText(m_layersOffText, v);
  m_layersOff = layerListItems(m_layersOffText);
}

void CConversionJob::SetLayersOn(const OdString& v)
{
  appendListText(m_layersOnText, v);
  m_layersOn = layerListItems(m_layersOnText);
}

void CConversionJob::SetPartialOff(const OdString& v)
{
  appendListText(m_partialOffText, v);
  m_partialOff = layerListItems(m_partialOffText);
}

void CConversionJob::SetPartialOn(const OdString& v)
{
  appendListText(m_partialOnText, v);
  m_partialOn = layerListItems(m_partialOnText);
}

void CConversionJob::SetSolidHatch(const OdString& v)
{
  appendListText(m_solidHatchText, v);
  m_solidHatchText.makeUpper();
  splitOdString(m_solidHatchNames, m_solidHatchText, OdString(L";"));
}

void CConversionJob::SetBlockName(const OdString& v)
{
  m_blockNameText = v;
  splitOdString(m_blockNames, v, OdString(L";"));
}

void CConversionJob::SetBlockNameLayer(const OdString& v)
{
  m_blockNameLayerText = v;
  splitOdString(m_blockNameLayers, v, OdString(L";"));
}

void CConversionJob::SetAttributeKey(const OdString& v)
{
  m_attributeKeyText = v;
  splitOdString(g_AttributeKeys, v, OdString(L";"));
}

void CConversionJob::SetAttributeName(const OdString& v)
{
  g_AttributeName = v;
  splitOdString(g_AttributeNames, v, OdString(L";"));
}

bool CConversionJob::HasAttributeNames() const { return !g_AttributeNames.isEmpty(); }

void CConversionJob::SetRLayers(const OdString& v)
{
  m_roomLayers = v;
  g_RoomLayersGiven = 1;
}

void CConversionJob::SetIgnoredBlocks(const OdString& v)
{
  const std::string escaped = escapeUnicode(v, OdString(L"\\u"), OdString());
  tokenize(g_IgnoredBlockNames, escaped, ";");
}

void CConversionJob::SetAllLayers() { g_AllLayers = true; }
bool CConversionJob::GetAllLayers() const { return g_AllLayers; }
void CConversionJob::SetVerbose(bool on) { setVerboseMode(on); }

void CConversionJob::AddLayerFilter(const OdString& name)
{
  if (!m_layerFilters.contains(name))
    m_layerFilters.append(name);
}

bool CConversionJob::IsListedLayer(const OdString& name) const
{
  for (const LayerStateRecord& record : m_layerList)
    if (record.name.iCompare(name) == 0)
      return true;
  return false;
}

int CConversionJob::SetLogFile(const OdString& name)
{
  m_logFileName = name;
  if (!g_LogFileBuffer) {
    g_LogFileBuffer = new std::filebuf;
    if (!g_LogFileBuffer->open(toUtf8String(name), std::ios::out | std::ios::trunc)) {
      // The console stays where it is; the run says why it is not logged.
      delete g_LogFileBuffer;
      g_LogFileBuffer = nullptr;
      printValue("Can not open log file", toEscapedString(name));
      return 0;
    }
    g_LogWideBuffer = new Utf8WideBuffer(g_LogFileBuffer);
  }
  std::cout.flush();
  std::wcout.flush();
  m_savedOut = std::cout.rdbuf(g_LogFileBuffer);
  m_savedWideOut = std::wcout.rdbuf(g_LogWideBuffer);
  return 0;
}

int CConversionJob::ReleaseDatabase(bool release)
{
  if (release && !g_Database.isNull()) {
    traceMessage("Release Database Pointer");
    g_Database.release();
  }
  if (m_savedOut) {
    std::cout.flush();
    std::wcout.flush();
    std::cout.rdbuf(m_savedOut);
    std::wcout.rdbuf(m_savedWideOut);
    m_savedOut = nullptr;
    m_savedWideOut = nullptr;
  }
  return 0;
}

int CConversionJob::StartConversion()
{
  traceMessage("Start Conversion");
  if (m_inputLoaded != 1)
    return kResultInputMissing;
  if (m_outputProduced)
    return 0;
  if (g_Database.isNull()) {
    printMessage("No valid Input File");
    return kResultNoValidInput;
  }
  if (OdString(m_defaultFont).iCompare(L"Arial") == 0 || g_DefaultBigFont.isEmpty())
    PickDefaultFontForCodePage();
  PreprocessFile(g_Database);

  switch (m_outputFormat) {
    case kFormatJpeg: case kFormatPng: case kFormatGif: case kFormatTiff:
    case kFormatCals: case kFormatTiffG4: case kFormatCcitt:
      return ConvertToRaster(this, m_outputFormat, true, false);
    case kFormatPdf:
    case kFormatViewerSvg: case kFormatViewerSvgz: case kFormatSimpleSvg: case kFormatExtents:
      return ConvertToVector(this, m_outputFormat, true, false);
    case kFormatDwg:
      return SaveAsDwgOrDxf(false, 0);
    case kFormatDxf:
      return SaveAsDwgOrDxf(true, 0);
    default:
      printValue("Unsupported Output Format", int(m_outputFormat));
      return kResultUnsupportedOutputFormat;
  }
}

int CConversionJob::StartMySQLConversion()
{
  traceMessage("Start MySQL Conversion");
  if (m_inputLoaded != 1)
    return kResultInputMissing;
  if (g_Database.isNull()) {
    printMessage("No valid Input File");
    return kResultNoValidInput;
  }
  return 0;
}

namespace {

// The output name with its extension replaced: "plan.svg" -> "plan.dxf"; a name whose only dot
// is its first character, or that has none, keeps its whole text. Only a dot after the last
// separator starts an extension: "d.old/plan" gives "d.old/plan.dxf".
OdString savedDrawingName(const OdString& outputName, bool dxf)
{
  const int dot = outputName.reverseFind(L'.');
  OdString name = dot > 0 && dot > lastPathSeparator(outputName) + 1 ? outputName.left(dot) : outputName;
  name += dxf ? L".dxf" : L".dwg";
  return name;
}

}  // namespace

namespace {

// A new file beside `target` that no other writer has: "<target>.part<pid>_<n>". Empty when
// none can be made (the directory is not writable).
std::string privateFileBeside(const std::string& target)
{
  for (int i = 0; i < 100; ++i) {
    std::string candidate = target + ".part" + std::to_string(::getpid()) + "_" + std::to_string(i);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST)
      break;
  }
  return std::string();
}

}  // namespace

int writeDrawingFile(OdDbDatabase& database, const OdString& fileName, bool dxf, OdDb::DwgVersion version)
{
  const OdDbFileCodec* codec = odDbFindCodec(dxf ? "DXF" : "DWG");
  if (!codec || !codec->write) {
    printValue(dxf ? "DXF writing is not available in this build" : "DWG writing is not available in this build",
               toEscapedString(fileName));
    return -1;
  }
  // The drawing goes to a file of its own beside the target, which replaces the target only
  // once it is complete: a failed write leaves no partial file and an earlier file as it was.
  // Failures are the kit's errors, for the caller to report.
  const std::string target = toUtf8String(fileName);
  const std::string temp = privateFileBeside(target);
  if (temp.empty())
    throw OdError(eCantOpenFile, fileName);
  // What the writer leaves out is reported to an audit object, as recovery reports its repairs,
  // and goes to the trace log.
  CAppAuditInfo audit;
  audit.setHostServices(&g_Services);
  auto traceNotices = [&audit] {
    for (const OdString& notice : audit.infos())
      traceValue("    Drawing writer", notice);
  };
  try {
    OdSmartPtr<OdFileOutStream> stream = OdFileOutStream::create(OdString::fromUtf8(temp));
    codec->write(database, *stream, version, &audit);
    stream->close();
  } catch (...) {
    traceNotices();
    std::remove(temp.c_str());
    throw;
  }
  traceNotices();
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    throw OdError(eCantOpenFile, fileName);
  }
  noteOutputWritten(target);
  return 0;
}

int CConversionJob::SaveAsDwgOrDxf(bool dxf, int32_t version)
{
  if ((!dxf && m_inputKind == kFormatDwg) || (dxf && m_inputKind == kFormatDxf)) {
    printMessage("Input and Output Formats must differ");
    return kResultSameFormats;
  }
  try {
    OdDb::DwgVersion fileVersion = OdDb::DwgVersion(version);
    if (version == 0)
      fileVersion = g_Database->originalFileVersion();
    const OdString fileName = savedDrawingName(m_outputName, dxf);
    traceValue("    Fixed Output Name", fileName);
    traceMessage("    Write AutoCAD File");
    return writeDrawingFile(*g_Database, fileName, dxf, fileVersion);
  } catch (const OdError& error) {
    printValue("Error  ", error.description());
    return -1;
  } catch (...) {
    printMessage("Unexpected error saving dwg file");
    return -1;
  }
}
