/*
 * Runs one conversion of the drawing in g_Database to viewer SVG, simple SVG or an extents output.
 * ConvertToVector picks a translator by format, hands it the job's settings, switches layers,
 * prepares the drawing context and device, and then runs ProcessLayouts between OpenOutput and
 * CloseOutput. The context, device and layout helper are globals shared with the page code, and
 * they are emptied before the database is released. The translator stays in job.m_translator
 * afterwards: ConvertToVectorInMemory fetches its text there and CompressPage its list of pages,
 * so CompressPage has to come after the conversion.
 */
#include "VectorDriver.h"

#include <unistd.h>

#include "DrawingHelpers.h"
#include "FormatCodes.h"
#include "JobGlobals.h"
#include "JobSettings.h"
#include "DRAWEXTENTS.h"
#include "DRAWSIMPLESVG.h"
#include "DRAWSVG.h"
#include "ExGsSimpleDevice.h"
#include "ExSimpleView.h"
#include "FileUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdPsPlotStyleTable.h"
#include "ResultCodes.h"
#include "StringUtils.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "ViewState.h"

// ConvertToVector creates the context and the device but not the helper, which is set up once a
// page's layout is known, so code that uses the helper has to allow for null.
OdGiContextForDbDatabasePtr g_GiContext;
OdGsLayoutHelperPtr g_LayoutHelper;
OdGsDevicePtr g_VectorDevice;

namespace {

// The layer switches of the options on the working drawing (off states only).
void applyLayerLists(CJobSettings& job, OdDbDatabase* db, int format) {
  OdSmartPtr<OdDbLayerTable> table = odDbOpen<OdDbLayerTable>(db->getLayerTableId());
  if (!table) return;
  TRANS_BASE2* t = job.m_translator;
  // With all layers asked for, the viewer formats get hidden layers switched on. The translator is
  // told each name before the flag is cleared, because afterwards the drawing no longer shows
  // which layers were hidden.
  if (job.GetAllLayers() && (format == kFormatViewerSvg || format == kFormatViewerSvgz)) {
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
      OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
      if (!layer) continue;
      if (layer->isOff()) {
        if (t) t->AddOffLayer(layer->getName());
        layer->setIsOff(false);
      } else if (layer->isFrozen()) {
        if (t) t->AddFrozenLayer(layer->getName());
        layer->setIsFrozen(false);
      }
    }
  }
  // Runs after the pass above, so the lists have the last word on the off state. The lists are
  // ranked: a layers-on list makes the other three ignored, and a layers-off list makes the
  // partial ones ignored.
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (!layer) continue;
    const OdString name = layer->getName();
    if (!job.m_layersOn.empty()) {
      // The layers-on list is "these layers on, all others off", as the option says.
      layer->setIsOff(!layerListNames(job.m_layersOn, name));
    } else if (!job.m_layersOff.empty()) {
      if (layerListNames(job.m_layersOff, name)) layer->setIsOff(true);
    } else {
      // The two partial lists touch just the layers they name. The off test comes second, so a
      // name in both lists ends up off.
      if (layerListNames(job.m_partialOn, name)) layer->setIsOff(false);
      if (layerListNames(job.m_partialOff, name)) layer->setIsOff(true);
    }
  }
}

// Optional texts are copied when they are not empty, so an unset option leaves the translator's
// own value in place.
void copySettings(CJobSettings& job, TRANS_BASE2* t, OdDbDatabase* db) {
  t->SetInputType(job.GetInputFormat());
  t->SetCreateBlocks(job.GetCreateBlocks() ? 1 : 0);
  // Monochrome wins when both colour options are set; with neither, the translator's colour mode
  // is left as it is.
  if (job.GetMonochrome()) t->SetColorMode(1);
  else if (job.GetGreyscale()) t->SetColorMode(2);
  if (!job.GetRLayers().isEmpty()) t->SetRoomLayers(job.GetRLayers());
  if (!job.GetIgnoreBlocks().isEmpty()) job.SetIgnoredBlocks(job.GetIgnoreBlocks());
  if (!job.GetLayersOff().isEmpty()) t->SetLayersOff(job.GetLayersOff());
  if (!job.GetLayersOn().isEmpty()) t->SetLayersOn(job.GetLayersOn());
  if (!job.GetPartialOff().isEmpty()) t->SetPartialOff(job.GetPartialOff());
  if (!job.GetPartialOn().isEmpty()) t->SetPartialOn(job.GetPartialOn());
  if (!job.GetBlockName().isEmpty()) t->SetBlockName(job.GetBlockName());
  if (!g_AttributeName.isEmpty()) t->SetAttributeName(g_AttributeName);
  if (!job.GetTLayers().isEmpty()) t->SetTextLayers(job.GetTLayers());
  if (!job.GetRegex().empty()) t->SetRegex(job.GetRegex());
  if (job.GetUseIdPrefix()) t->SetPostfix();
  if (job.GetRepository()) t->SetRepositoryMode();
  t->SetBreakByLayer(job.GetBreakByLayer() ? 1 : 0);
  if (job.GetJSUnicode()) t->SetJSUnicode();
  if (job.GetLayerListCSV()) t->SetCSVOutput();
  if (job.HasHandleLayers()) {
    OdString layers = job.GetHandleLayers();
    t->SetHandleLayers(layers);
  }
  t->SetThumbSize(job.GetCanvasFraction());
  // DWF input gets a fifth of the requested width scale: a scale of 1.5 is passed on as 0.3.
  t->SetLineWidthScale(job.GetLineWidthScale() * (job.GetInputFormat() == kFormatDwf ? 0.2 : 1.0));
  t->SetLineTypeScale(job.GetRDPIFactor());
  if (job.GetToleranceGiven()) t->m_tolerance = job.GetTolerance();
  if (job.HasBlankAttributes()) t->SetBlankAttributes(job.GetBlankAttributes());
  t->SetMinLineWidth(job.GetMinimumLineWidth());
  t->SetMinFontSize(job.GetFontScale());
  t->SetHandleBased(job.GetHandleBased() ? 1 : 0);
  // Naming room layers turns the area list on even when the job did not ask for it.
  t->SetListArea(!job.GetRLayers().isEmpty() ? 1 : (job.GetListArea() ? 1 : 0));
  t->SetUnitSuffix(UnitSuffixFor(db->getINSUNITS(), db->getMEASUREMENT()));
}

// Releases what the driver created, whatever way the run leaves it.
void releaseDriverObjects() {
  // The helper goes first because it was built over the device and the context.
  g_LayoutHelper = OdGsLayoutHelperPtr();
  g_VectorDevice = OdGsDevicePtr();
  g_GiContext = OdGiContextForDbDatabasePtr();
}

}  // namespace

// Codes without a case fall back on the measurement flag: (0, 1) gives "mm" and (0, 0) gives "in".
std::string UnitSuffixFor(int insunits, int measurement) {
  switch (insunits) {
    case 1: return "in";
    case 2: return "ft";
    case 3: return "mi";
    case 4: return "mm";
    case 5: return "cm";
    case 6: return "m";
    case 10: return "yd";
    default: return measurement == 1 ? "mm" : "in";
  }
}

// Takes the list of pages from the translator and works through it to the end even when one fails.
// A missing translator or an empty list counts as failure and gives 1.
int CompressPage(CJobSettings& job) {
  TRANS_BASE2* t = job.m_translator;
  if (!t) return 1;
  // The pages were written under private names: a file the user keeps under the page's own
  // ".svg" name is never written, and only the private copy is removed.
  int result = 0;
  bool any = false;
  for (const auto& [path, name] : t->TakePrivatePages()) {
    any = true;
    std::string svgz = name;
    // The extension is swapped, not stacked: "plan.svg" is cut to "plan" and becomes "plan.svgz".
    // A name without ".svg" keeps its whole text and gets ".svgz" added.
    if (equalsNoCase(getExtension(svgz), ".svg")) svgz.resize(svgz.size() - 4);
    svgz += ".svgz";
    if (t->CompressFile(path, svgz) != 0) {
      // The page is kept under its own name only where that name is free: link never replaces.
      if (::link(path.c_str(), name.c_str()) == 0) {
        // The link gives the same file a second name, so the unlink that follows drops the private
        // name and the page itself stays on disk.
        noteOutputWritten(name);
      } else {
        printValue("Output File Open Error", name);
        result = 1;
      }
    }
    ::unlink(path.c_str());
  }
  return any ? result : 1;
}

// The format is checked before the job and the database, so a bad format is reported even without
// a drawing. Both early returns come before anything is created.
int ConvertToVector(CJobSettings* jobPtr, int format, bool releaseDatabase, bool /*unused*/) {
  traceMessage("Convert to Vector");
  if (format < kFormatViewerSvg || format > kFormatExtents) {
    printMessage("Unsupported Output Format");
    return kResultUnsupportedOutputFormat;
  }
  if (!jobPtr || g_Database.isNull()) {
    printMessage("No valid Input File");
    return kResultNoValidInput;
  }
  CJobSettings& job = *jobPtr;
  OdDbDatabase* db = g_Database.get();

  TRANS_BASE2* t = nullptr;
  if (format == kFormatSimpleSvg) {
    t = new DRAWSIMPLESVG();
  } else if (format == kFormatExtents) {
    DRAWEXTENTS* extents = new DRAWEXTENTS();
    // The box counts as valid just when GetEntityExtents returns 1; any other result is passed on
    // as false.
    extents->SetEntityExtents([](const OdDbEntity* entity, OdGeExtents3d& box) {
      return GetEntityExtents(entity, box, 1) == 1;
    });
    t = extents;
  } else {
    DRAWSVG* svg = new DRAWSVG();
    svg->SetUnified(job.GetUnified() ? 1 : 0);
    svg->SetCompressedPages(format == kFormatViewerSvgz);
    t = svg;
  }
  // The job keeps this pointer after the function returns, and the page code reaches the
  // translator through it.
  job.m_translator = t;

  t->SetMeasurement(db->getMEASUREMENT());
  t->SetUnitFormat(db->getLUNITS());
  t->SetUnitPrecision(db->getLUPREC());
  t->SetInsertionUnits(db->getINSUNITS());
  if (g_ImportedFromDgn) {
    t->SetLineweightTable(g_DgnPenWidths, 32);
    if (job.GetStampTemplate() > 0) t->SetStampTemplate(job.GetStampTemplate());
  }
  OdString fontPath;
  if (job.GetFontPath(fontPath)) t->SetFontPath(fontPath);

  traceMessage("Set Output Format Pointer");
  g_CurrentTranslator = t;

  OdString outputName = job.GetOutputName();
  traceValue("Fix Output Name", outputName);
  // The name is adjusted before its uses below, so the log, the translator and the default
  // layer-list name all agree.
  t->FixOutputName(outputName);
  printValue("Output File Name", outputName);
  t->SetInputFileName(job.GetInputName());
  t->SetOutputFileName(outputName);

  t->SetDefaultFont(job.GetDefaultFont());
  t->SetDefaultItalicFont(job.GetDefaultItalicFont());
  t->SetMargin(job.GetMargin());
  g_Brightness = job.GetBrightness();
  t->SetBrightness(job.GetBrightness());
  if (job.GetToolTips()) t->SetDoTooltips();
  if (job.GetStrokeText()) t->SetStrokeText();
  t->SetPaperOrientation(job.GetOrientation());
  t->SetJSONFileName(job.GetJSONFileName());
  t->SetPointCircle(job.GetPointCircle());
  t->LoadTextStyleFonts(db);

  if (job.GetCompare()) t->SetAllHandleLayers();
  t->SetAllAttributes(job.GetInvisibleAttributes() ? 1 : 0);

  // Written before applyLayerLists changes any flag, so the list is made from the layer states the
  // drawing came with.
  if ((format == kFormatViewerSvg || format == kFormatViewerSvgz) && job.GetLayerListCSV())
    WriteLayerListCSV(job, db, job.IsCSVFileNameEmpty() ? outputName : job.GetCSVFileName());

  // With gSameSize set the drawing's layers are left alone, while copySettings still hands the
  // lists to the translator.
  if (!gSameSize) applyLayerLists(job, db, format);
  // Has to come before the block setting is forced to 0 below, since it writes that same setting
  // from the job.
  copySettings(job, t, db);
  // Only the viewer writer writes block groups: the other writers take block content into the
  // layers, or it would be lost.
  if (format != kFormatViewerSvg && format != kFormatViewerSvgz) t->SetCreateBlocks(0);

  traceMessage("Create Context Object");
  g_GiContext = OdGiContextForDbDatabasePtr(new OdGiContextForDbDatabase());
  g_VectorDevice = ExGsSimpleDevice::CreateDevice(1);
  traceMessage("Set Database");
  g_GiContext->setDatabase(db, true);

  // The plot style table is used twice: its name is set on each layout that can be opened, and its
  // content is loaded into the drawing context.
  if (!job.GetCTBFileName().isEmpty()) {
    const OdString paths = g_Services.getEnv(OdString(L"DDPLOTSTYLEPATHS"));
    traceValue("DDPLOTSTYLEPATHS", paths);
    const OdString full = g_Services.findFile(job.GetCTBFileName(), db);
    traceValue("sPlotStyleFullPath", full);
    odrxLoadModule(OdString(L"PlotSettingsValidator"), true);
    OdDbPlotSettingsValidator* validator = odPlotSettingsValidator();
    if (!validator) {
      printMessage("Unable to load Plot Settings Validator, CTB File Ignored");
    } else {
      validator->refreshLists(nullptr);
      std::vector<OdString> sheets;
      validator->plotStyleSheetList(sheets);
      OdSmartPtr<OdDbDictionary> layouts = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
      // A missing layout dictionary gives a null iterator, which ends the loop at once.
      for (OdDbDictionaryIteratorPtr it = layouts ? layouts->newIterator() : OdDbDictionaryIteratorPtr();
           it && !it->done(); it->next()) {
        OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(it->objectId(), OdDb::kForWrite);
        if (!layout) {
          printValue("Unable to modify layout", it->name());
          continue;
        }
        validator->refreshLists(layout.get());
        const OdResult rc = validator->setCurrentStyleSheet(layout.get(), job.GetCTBFileName());
        if (rc != eOk) printValue("Error Setting Current Style Sheet", int(rc));
      }
    }
    // The empty test comes first, so the file system is not asked about a table that was not
    // found. An OdError while loading is dropped and the conversion goes on without the table.
    if (!full.isEmpty() && odSystemServices()->accessFile(full, Oda::kFileRead)) {
      try {
        OdStreamBufPtr stream = odSystemServices()->createFile(full, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
        odPsRegisterPlotStyleServices();
        g_GiContext->loadPlotStyleTable(stream.get());
      } catch (const OdError&) {
      }
    }
  }

  if (t->OpenOutput() != 0) {
    releaseDriverObjects();
    return kResultTranslatorOpenFailed;
  }
  // The pages' own result is the conversion's: an error there must not pass for success.
  int result = 0;
  // Exceptions are turned into -1 here so that the closing and releasing steps below still run.
  try {
    result = ProcessLayouts(job);
  } catch (const OdError& e) {
    printValue("ERROR", e.description());
    result = -1;
  } catch (const std::exception& e) {
    printValue("Error in ProcessLayouts", e.what());
    result = -1;
  }
  // The order matters: the output is closed while the device still exists, and the context, which
  // refers to the database, is dropped before the database is released.
  t->CloseOutput();
  releaseDriverObjects();
  job.ReleaseDatabase(releaseDatabase);
  // Negative results pass through unchanged and the rest become 0: -1 stays -1, 2 becomes 0.
  return result < 0 ? result : 0;
}

// An empty string stands for a failed conversion as well as for a document without text, so a
// caller cannot tell the two apart from the result alone.
std::string ConvertToVectorInMemory(CJobSettings* job, int format, bool releaseDatabase) {
  if (ConvertToVector(job, format, releaseDatabase, true) != 0 || !job || !job->m_translator) return std::string();
  // The text is held in a local before the translator's buffer is cleared, so the result does not
  // depend on that buffer.
  std::string text = job->m_translator->GetMemoryOutput();
  job->m_translator->ClearMemoryOutput();
  return text;
}
