// The roads of a run after the checks: the settings hand-off into the conversion job, the job's
// steps, and the shutdown with the elapsed time.
#include "TranslatorRoad.h"

#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <iostream>
#include <unistd.h>

#include "ConversionJob.h"
#include "CriticalLog.h"
#include "FileUtils.h"
#include "FormatCodes.h"
#include "HostServices.h"
#include "JobTables.h"
#include "Log.h"
#include "DwfImport.h"
#include "OdAssert.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdGsBitmapDevice.h"
#include "OdError.h"
#include "ParseCommandLine.h"
#include "PdfRoad.h"
#include "ProgramEntry.h"
#include "ResultCodes.h"

namespace {

// Only async-signal-safe calls from here on: the fault may have struck inside malloc, so the
// handler formats its own number and leaves through _exit.
extern "C" void onSignal(int signalNumber)
{
  // A fixed array on the stack: the handler must not ask the heap for memory.
  void* frames[10];
  const int count = backtrace(frames, 10);
  char header[32] = "Error: signal ";
  // The length of "Error: signal ". With at most ten digits, the colon and the newline the line
  // reaches 26 characters, within the 32 of the buffer.
  size_t length = 14;
  char digits[12];
  size_t used = 0;
  unsigned value = signalNumber < 0 ? 0u : unsigned(signalNumber);
  // Digits come out lowest first, 15 as '5' then '1', and the loop below copies them back in
  // reverse. Testing at the end lets the value 0 still print one digit.
  do {
    digits[used++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0 && used < sizeof digits);
  while (used > 0)
    header[length++] = digits[--used];
  header[length++] = ':';
  header[length++] = '\n';
  (void)!write(STDERR_FILENO, header, length);
  // Writes straight to the descriptor, where backtrace_symbols would allocate its result with
  // malloc.
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  // Skips exit handlers and stream flushing, so text still buffered in std::cout is lost.
  _exit(1);
}

// The font of the language setting: 2 Chinese, 3 Japanese, 4 Korean, 5 Hebrew, others Unicode.
OdString languageFont(int language)
{
  switch (language) {
    case 2: return OdString(L"SimSun");
    case 3: return OdString(L"Yu Gothic");
    case 4: return OdString(L"HYGothic");
    case 5: return OdString(L"david");
    default: return OdString(L"Arial Unicode");
  }
}

// A metric drawing is sized on DIN paper and an imperial one on ANSI paper.
void adjustPaperMode(CParseCommandLine& params)
{
  // Only modes 0 and 1 are switched: mode 0 with units 6 becomes 1, and mode 1 with units 2
  // becomes 0. Units 7, or any value outside 1 to 8, leave the mode as it was requested.
  const int units = params.Units;
  if (params.DrawingSizeMode == 0 && (units == 5 || units == 6 || units == 8))
    params.DrawingSizeMode = 1;
  else if (params.DrawingSizeMode == 1 && units >= 1 && units <= 4)
    params.DrawingSizeMode = 0;
}

}  // namespace

void installSignalHandler()
{
  // The first backtrace loads the unwinder, which allocates: done here, never in the handler.
  void* frame[1];
  (void)backtrace(frame, 1);
  std::signal(SIGSEGV, onSignal);
}

void assertHandler(const char* expression, const char* fileName, int line)
{
  // Outside debug mode a failed assertion leaves no trace, and in both modes control returns to
  // the code that raised it.
  if (!isDebugMode())
    return;
  // The null checks matter because streaming a null character pointer is undefined.
  std::cout << "\nAssertion Failed: " << (expression ? expression : "") << "\nfile: " << (fileName ? fileName : "")
            << "\nline: " << line << "\n";
}

void startPlatform()
{
  // Set before the registrations, so that an assertion raised by one of them already reaches this
  // handler.
  odSetAssertFunc(assertHandler);
  odRegisterDxfCodec();
  odRegisterDwgCodec();
  odRegisterDwfImport();
  odRegisterBitmapModule();
  odRegisterPlotSettingsValidator();
  g_Services.disableOutput(true);
  installRasterFindFileHook();
  // Copied at run time and not in a static initialiser: g_VersionLabel lives in another source
  // file, and the order of initialisation between files is not fixed.
  g_VersionText = g_VersionLabel;
  g_ProgramVersion = g_VersionLabel;
}

// Runs once on a fresh job, before LoadInput. Settings behind a test are passed only when they
// were given or switched on, so otherwise the job keeps its own value; the rest are passed
// unconditionally.
void handOffSettings(CParseCommandLine& params, CConversionJob& job, const OdString& logFileName)
{
  if (!logFileName.isEmpty())
    job.SetLogFile(logFileName);
  if (!params.IsCTBFileNameEmpty())
    job.SetCTBFileName(params.GetCTBFileName());
  job.SetInputFormat(params.GetTreatAs());
  job.SetOutputName(params.GetOutputFile());
  job.SetOutputFormat(params.GetFormat());
  job.SetOrientation(params.GetOrientation());
  job.SetParameterWidth(int64_t(params.GetWidth()));
  job.SetParameterHeight(int64_t(params.GetHeight()));
  job.SetMinLineWidth(params.GetMinLineWidth());
  job.SetLineWidthScale(params.GetLineWidthScale());
  job.SetLineTypeScale(params.GetLineTypeScale());
  job.SetThumbSize(params.GetThumbSize());
  // This value, like the two text switches further down, goes to a process-wide variable and not
  // into the job.
  g_Quantization = params.GetQuantization();
  // Has to come before the paper calls below, since it may change the drawing size mode inside
  // params.
  adjustPaperMode(params);
  job.SetPaperSize(params.GetDrawingSize());
  job.SetPaperMode(params.GetDrawingSizeMode());
  job.SetBackground(params.GetBackground());
  // Modes 1 and 2 exclude each other; any other value leaves both switches untouched.
  if (params.GetColorMode() == 1)
    job.SetMonochrome(true);
  if (params.GetColorMode() == 2)
    job.SetGreyscale(true);
  if (!params.IsLayoutNameEmpty())
    job.SetLayoutName(params.GetLayoutName());
  if (!params.IsViewNameEmpty())
    job.SetViewName(params.GetViewName());
  job.SetSpaceMode(params.GetSpaceMode());
  job.SetUnits(params.GetUnits());
  job.SetAutoTrim(params.GetAutoTrim());
  job.SetTextScale(params.GetTextScale());
  job.SetMinFontSize(params.GetMinFontSize());
  job.SetHandleBased(params.GetHandleBased());
  job.SetListArea(params.GetListArea());
  job.SetMargin(params.GetMargin());
  job.SetCompareFile(params.GetCompareFile());
  // A CSV file name given without the CSV switch is ignored.
  if (params.GetCSVOutput()) {
    job.SetCSVOutput();
    if (!params.IsCSVFileNameEmpty())
      job.SetCSVFileName(params.GetCSVFileName());
  }
  if (params.GetAllLayers())
    job.SetAllLayers();
  if (params.GetVersion() > 0)
    job.SetVersion(params.GetVersion());
  job.SetPrecision(params.GetPrecision());
  if (params.GetPostfix())
    job.SetPostfix();
  if (params.GetRepository())
    job.SetRepository();
  job.SetBreakByLayer(params.GetBreakByLayer());
  if (params.GetJSUnicode())
    job.SetJSUnicode();
  if (!params.IsXrefPathEmpty())
    job.SetXrefPath(params.GetXrefPath());
  if (!params.IsFontPathEmpty())
    job.SetFontPath(params.GetFontPath());
  if (params.HasDPI())
    job.SetDPI(params.GetDPI());
  // Works the other way round from its neighbours: the job is told only when block creation is
  // off.
  if (!params.GetCreateBlocks())
    job.ClearCreateBlocks();
  // Zooming to the extents is also implied when both RLayers and TLayers are given; one of them
  // alone does not cause it.
  if ((!params.IsRLayersEmpty() && !params.IsTLayersEmpty()) || params.GetZoomExtents())
    job.SetZoomExtents();
  if (!params.IsRLayersEmpty())
    job.SetRLayers(params.GetRLayers());
  if (!params.IsIgnoreBlocksEmpty())
    job.SetIgnoreBlocks(params.GetIgnoreBlocks());
  if (!params.IsLayersOffEmpty())
    job.SetLayersOff(params.GetLayersOff());
  if (!params.IsLayersOnEmpty())
    job.SetLayersOn(params.GetLayersOn());
  if (!params.IsPartialOffEmpty())
    job.SetPartialOff(params.GetPartialOff());
  if (!params.IsPartialOnEmpty())
    job.SetPartialOn(params.GetPartialOn());
  if (!params.IsBlockNameEmpty())
    job.SetBlockName(params.GetBlockName());
  if (!params.IsBlockNameLayerEmpty())
    job.SetBlockNameLayer(params.GetBlockNameLayer());
  if (!params.IsAttributeNameEmpty())
    job.SetAttributeName(params.GetAttributeName());
  if (!params.IsAttributeKeyEmpty())
    job.SetAttributeKey(params.GetAttributeKey());
  if (!params.IsTLayersEmpty())
    job.SetTLayers(params.GetTLayers());
  if (!params.IsHandleLayersEmpty())
    job.SetHandleLayers(params.GetHandleLayers());
  if (!params.IsRegexEmpty())
    job.SetRegex(params.GetRegex());
  if (!params.IsBlankAttributesEmpty())
    job.SetBlankAttributes(params.GetBlankAttributes());
  if (!params.IsSolidHatchEmpty())
    job.SetSolidHatch(params.GetSolidHatch());
  job.SetInvisibleAttributes(params.GetAllAttributes());
  job.SetUninitializedLayouts(params.GetUninitializedLayouts());
  if (params.GetListViewMode())
    job.SetListViewMode();
  if (params.HasTolerance())
    job.SetTolerance(params.GetTolerance());
  if (!params.IsDefaultFontEmpty())
    job.SetDefaultFont(params.GetDefaultFont());
  if (!params.IsDefaultItalicFontEmpty())
    job.SetDefaultItalicFont(params.GetDefaultItalicFont());
  if (params.GetStrokeText())
    job.SetStrokeText();
  g_StrokeAllShx = params.GetStrokeAllShx() ? 1 : 0;
  g_KeepDgnText = params.GetKeepDgnText() ? 1 : 0;
  if (params.HasBrightness())
    job.SetBrightness(params.GetBrightness());
  if (params.GetSL())
    job.SetSL();
  if (params.GetSaveDxf())
    job.SetSaveDxf(true);
  if (params.GetSaveDwg())
    job.SetSaveDwg(true);
  if (params.GetUnified())
    job.SetUnified(true);
  job.SetPageNumber(params.GetPageNumber());
  job.SetStampTemplate(params.GetStampTemplate());
  if (params.GetHandleAllLayers())
    job.SetHandleAllLayers();
  // Comes after the explicit default font, so a language has the last word: language 3 passes "Yu
  // Gothic" even when another font was named. Language 0 makes no call, so languageFont's fallback
  // serves only nonzero values without a case of their own.
  if (params.GetLanguage() != 0)
    job.SetDefaultFont(languageFont(params.GetLanguage()));
  if (params.HasBlockRequests())
    job.SetBlockRequests(params.GetBlockRequests());
  job.SetJSONFileName(params.GetJSONFileName());
  if (params.GetToolTip())
    job.SetToolTip();
  if (params.GetCheckClosed())
    job.SetCheckClosed();
  if (params.GetTextOnly())
    job.SetTextOnly();
  job.SetPointCircle(params.GetPointCircle());
  job.SetSplitX(params.GetSplitX());
  // The contents decide: without them the height, position, angle and colour settings are not
  // handed on at all.
  if (!params.IsWatermarkContentsEmpty()) {
    job.SetWatermarkContents(params.GetWatermarkContents());
    job.SetWatermarkHeight(params.GetWatermarkHeight());
    job.SetWatermarkX(params.GetWatermarkX());
    job.SetWatermarkY(params.GetWatermarkY());
    job.SetWatermarkAngle(params.GetWatermarkAngle());
    job.SetWatermarkTextStyle(params.GetWatermarkTextStyle());
    job.SetWatermarkAnchor(params.GetWatermarkAnchor());
    job.SetWatermarkLayout(params.GetWatermarkLayout());
    job.SetWatermarkColor(params.GetWatermarkColor());
    job.SetWatermarkRGB(params.GetWatermarkRGB());
  }
}

namespace {

// The translator road's result: 0 when the conversion succeeded and wrote its output; the
// negative result of the step that failed; -1012 for a drawing that could not be read; -1003
// when the steps reported no error but no output file was written. -1 when an error escaped one
// of the job's steps (the shutdown is then skipped).
int runTranslatorRoad(CParseCommandLine& params, const OdString& logFileName, bool& escaped)
{
  CConversionJob job;
  // Names the work in progress for the messages in the catch blocks. Update it before each new
  // step, or an error will be blamed on the previous one.
  const char* step = "the settings hand-off";
  // A flag apart from the result is needed because a step may itself return -1, and such a run
  // still goes through the normal shutdown.
  escaped = false;
  try {
    handOffSettings(params, job, logFileName);
    job.m_inputLoaded = 1;
    step = "LoadInput";
    int result = job.LoadInput(params.GetInputFile());
    // Conversion starts on exactly 0. A positive result skips it without counting as a failure,
    // and the run is then judged by whether output was written.
    if (result == 0) {
      step = params.GetMySQL() ? "StartMySQLConversion" : "StartConversion";
      // The database road converts nothing and writes no file: its own result is the run's.
      const bool writesOutput = !params.GetMySQL();
      result = writesOutput ? job.StartConversion() : job.StartMySQLConversion();
      step = "ReleaseDatabase";
      // Released before the result is examined, so a failed conversion gives up its database as
      // well.
      job.ReleaseDatabase(false);
      if (!writesOutput)
        return result;
    }
    if (result < 0)
      return result;
    // Asked before the read result: a drawing that reported a read problem but still gave output
    // counts as a success.
    if (anyOutputWritten())
      return 0;
    if (job.m_readResult < 0)
      return job.m_readResult;
    printMessage("No output file was written");
    return kResultNothingWritten;
  } catch (const OdError& error) {
    // The error may have struck before the release above. If ReleaseDatabase itself threw, this is
    // a second call to it.
    job.ReleaseDatabase(false);
    printMessage((std::string("Error in ") + step + ": " + error.description().toUtf8()).c_str());
  } catch (const std::exception& error) {
    job.ReleaseDatabase(false);
    printMessage((std::string("Error in ") + step + ": " + error.what()).c_str());
  } catch (...) {
    job.ReleaseDatabase(false);
    printMessage((std::string("Error in ") + step).c_str());
  }
  // Reached only from the catch blocks, as every path through the try block returns.
  escaped = true;
  return -1;
}

bool takesPdfRoad(const CParseCommandLine& params)
{
  OdString directory, baseName, extension;
  splitPath(params.GetInputFile(), directory, baseName, extension);
  if (params.GetFormat() != kFormatPdf)
    return false;
  // The comparison ignores case, so "plan.DWG" with PDF output takes this road, while the same
  // drawing with another output format goes to the translator.
  for (const wchar_t* kind : {L"dwf", L"dgn", L"pcf", L"dwg", L"dxf"})
    if (extension.iCompare(kind) == 0)
      return true;
  return false;
}

}  // namespace

int runConversion(CParseCommandLine& params, const OdString& logFileName, std::clock_t startClock)
{
  int result = 0;
  if (takesPdfRoad(params)) {
    // Stays -1 when RunPdfRoad throws, since the assignment below then never happens.
    result = -1;
    try {
      result = RunPdfRoad(params);
    } catch (const OdError& error) {
      printMessage((std::string("Error in the PDF road: ") + error.description().toUtf8()).c_str());
    } catch (const std::exception& error) {
      printMessage((std::string("Error in the PDF road: ") + error.what()).c_str());
    } catch (...) {
      printMessage("Error in the PDF road");
    }
    // A failed PDF run leaves here, without the elapsed time or the closing of the critical log. A
    // translator run that returns an error code, such as -1003, still passes through both.
    if (result != 0)
      return result;
  } else {
    bool escaped = false;
    result = runTranslatorRoad(params, logFileName, escaped);
    // An escaped error skips the shutdown, so the messages are flushed here.
    if (escaped) {
      std::cout.flush();
      return result;
    }
  }

  traceMessage("Close GS Library");
  traceMessage("Close TG Library");
  // std::clock counts processor time, not wall time, in units of a millionth of a second on POSIX:
  // 2500000 ticks print as 2.5. Time spent waiting for the disk is hardly counted, and the work of
  // several threads adds up.
  const double seconds = double(std::clock() - startClock) / 1000000.0;
  std::cout << "Elapsed Time: " << seconds << " seconds" << std::endl;
  traceMessage("\nDone.\n");
  closeCriticalErrorLog();
  std::cout.flush();
  // A run that failed, or wrote nothing, says so in its exit status.
  return result;
}
