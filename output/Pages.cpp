// Page selection, page conversion and view conversion of the vector road.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "FormatCodes.h"
#include "JobSettings.h"
#include "DrawingHelpers.h"
#include "ExGsSimpleDevice.h"
#include "JobGlobals.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdGsPalette.h"
#include "OdGsViewSetup.h"
#include "ResultCodes.h"
#include "SpaceExtents.h"
#include "StringUtils.h"
#include "SvgEscape.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "VectorDriver.h"
#include "ViewState.h"

namespace {

bool namedNoCase(const OdString& a, const wchar_t* b) { return a.iCompare(OdString(b)) == 0; }

// A layout that is null, or whose block cannot be opened, counts as empty, so callers can pass the
// result of odDbOpen unchecked.
bool layoutBlockEmpty(OdDbLayout* layout) {
  if (!layout) return true;
  OdSmartPtr<OdDbBlockTableRecord> block = odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId());
  // An iterator that is done straight away means the block holds no entity, so the block is never
  // walked.
  return !block || block->newIterator()->done();
}

// The entry keeps the dictionary name and the id rather than an open layout, because the layout is
// opened later, for read in the tests and for write in the conversion loop.
struct LayoutEntry {
  OdString name;
  OdDbObjectId id;
};

// Whether the multiple-page run converts the layout (the layout loop's own tests).
bool layoutIsConverted(const LayoutEntry& e, bool dwf, bool createViewports) {
  // These names must match the ones the layout loop in ProcessLayouts skips. Otherwise the list of
  // the simple writer would name files that are not written.
  if (namedNoCase(e.name, L"Model") || namedNoCase(e.name, L"ModelSpace") || namedNoCase(e.name, L"OLE")) return false;
  OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(e.id);
  if (!layout) return false;
  // An empty layout still counts when viewports may be created, because the loop then gives it one
  // and converts it. For DWF input an empty layout is dropped in any case.
  return !layoutBlockEmpty(layout.get()) || (!dwf && createViewports);
}

// Whether the view table holds a view that the multiple-page run converts as a page.
bool convertsNamedView(OdDbDatabase* db, bool dwf) {
  // The filters repeat those of the named view loop in ProcessLayouts and stop at the first view
  // that passes. The answer decides whether a view page takes the plain output name before the
  // first layout does.
  OdSmartPtr<OdDbViewTable> views = odDbOpen<OdDbViewTable>(db->getViewTableId());
  if (!views) return false;
  for (OdDbSymbolTableIteratorPtr it = views->newIterator(true, true); !it->done(); it->step()) {
    OdSmartPtr<OdDbViewTableRecord> view = OdDbViewTableRecord::cast(it->getRecord().get());
    if (!view || view->isPaperspaceView()) continue;
    const OdString name = view->getName();
    if (namedNoCase(name, L"MODEL") || namedNoCase(name, L"OLE")) continue;
    if (dwf && namedNoCase(name, L"INITIAL")) continue;
    return true;
  }
  return false;
}

// The order is that of the dictionary iterator. The page list and the conversion loop both walk
// this one vector, so layout numbers given in the list follow the order of conversion. Without a
// layout dictionary the vector is empty.
std::vector<LayoutEntry> layoutEntries(OdDbDatabase* db) {
  std::vector<LayoutEntry> out;
  OdSmartPtr<OdDbDictionary> dict = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
  if (!dict) return out;
  for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
    out.push_back({it->name(), it->objectId()});
  return out;
}

OdString escaped(const OdString& text, const wchar_t* prefix) {
  return OdString(escapeUnicode(text, OdString(prefix)).c_str());
}

// Prints or traces a failed page of a multi-page run.
void reportPageFailure(int result, bool printed) {
  if (printed) std::cout << "ERROR:  code " << result << std::endl;
  else traceValue("ERROR:  code ", result);
}

}  // namespace

// The compressed viewer format also gives ".svg" here. The ".svgz" ending of its page files is
// chosen separately in ProcessLayouts, which uses this result only to strip the output name.
OdString PageExtensionFor(int format) {
  switch (format) {
    case kFormatDwf: return OdString(L".dwf");
    case kFormatPdf: return OdString(L".pdf");
    case kFormatViewerSvg:
    case kFormatViewerSvgz:
    case kFormatSimpleSvg: return OdString(L".svg");
    case kFormatExtents: return OdString(L".txt");
    case kFormatJavaScript: return OdString(L".js");
    case kFormatJpeg: return OdString(L".jpg");
    case kFormatGif: return OdString(L".gif");
    case kFormatTiff:
    case kFormatCcitt: return OdString(L".tif");
    default: return OdString(L".png");
  }
}

// The extension is compared without regard to case, so "Plan.SVG" with ".svg" gives "Plan", while
// "Plan.dwg" comes back unchanged. A name no longer than the extension, such as ".svg" alone, is
// also kept, so stripping never leaves an empty name.
OdString StripExtension(const OdString& name, const OdString& extension) {
  const int dot = name.reverseFind(L'.');
  if (dot < 0 || name.getLength() <= extension.getLength()) return name;
  if (name.right(extension.getLength()).iCompare(extension) != 0) return name;
  return name.left(dot);
}

// Gives an empty layout one viewport onto model space, so that converting it shows something. The
// layout and block must be open for write. The layout is also made current in the database and
// stays so after the return.
void CreateModelSpaceViewport(CJobSettings& job, OdDbLayout* layout, OdDbBlockTableRecord* block) {
  (void)job;
  if (!layout || !block || !block->getLayoutId().isValid()) return;
  OdDbDatabase* db = block->database();
  if (!db) return;
  db->setCurrentLayout(block->getLayoutId());
  OdSmartPtr<OdDbViewport> overall = odDbOpen<OdDbViewport>(layout->overallVportId());
  OdGePoint3d centre;
  double width = 0, height = 0;
  OdGePoint2d viewCentre;
  if (overall) {
    centre = overall->centerPoint();
    width = overall->width();
    height = overall->height();
    viewCentre = overall->viewCenter();
  } else {
    // A layout that was never opened has no overall viewport yet: its limits stand for it.
    OdGePoint2d lo, hi;
    layout->getLimits(lo, hi);
    centre = OdGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
    width = hi.x - lo.x;
    height = hi.y - lo.y;
    viewCentre = OdGePoint2d(centre.x, centre.y);
  }
  OdSmartPtr<OdDbViewport> vp = OdDbViewport::createObject();
  vp->setDatabaseDefaults(db);
  // The viewport keeps the centre of the sheet but is about 5.5 % smaller each way, which leaves a
  // margin: a width of 297 becomes about 280.7.
  vp->m_width = width / 1.058;
  vp->m_height = height / 1.058;
  vp->m_center = centre;
  vp->m_viewCenter = viewCentre;
  // View height equal to paper height is a 1:1 starting view. The zoom below then fits it to the
  // model.
  vp->m_viewHeight = vp->m_height;
  // Number 1 is by convention the overall paper viewport, so the first viewport of the user's kind
  // is 2.
  vp->m_number = 2;
  // The viewport joins the block before the zoom, so that the zoom works on an object that already
  // belongs to the drawing.
  block->appendOdDbEntity(vp.get());
  odAbstractViewPE().zoomExtents(vp.get(), 1.02);
}

// The listed codes convert millimetres to the drawing's INSUNITS unit: feet (2) is 1/304.8, miles
// (3) is 1/1609344, and metres (6) is 1/1000. Every other code, including 0 for unitless, gets
// 1/25.4, the factor for inches.
double UnitFactorFor(int insunits) {
  switch (insunits) {
    case 2: return 0.0032808398950131237;
    case 3: return 6.213711922373341e-07;
    case 5: return 0.1;
    case 6: return 0.001;
    case 7: return 1e-06;
    default: return 0.03937007874015748;
  }
}

// Draws one page: it builds the view, sets colours and paper size, runs the vectorisation and lets
// the layout helper go. ConvertPage must have reset the page globals and called DefineView first.
// It returns 0 when it reaches the end.
int ConvertToVectorByView(CJobSettings& job, const OdString& pageName) {
  (void)pageName;
  g_ViewNestingDepth = 0;
  traceMessage("ConvertToVectorByView");
  TRANS_BASE2* t = job.m_translator;
  // The device outlives a page, so the views of the page before are removed before SetView builds
  // new ones.
  if (g_VectorDevice) g_VectorDevice->eraseAllViews();

  traceMessage("Set View");
  try {
    SetView(job);
  } catch (const OdError& e) {
    printValue(">>> ERROR creating LayoutHelper", e.description());
    // Callers test for a result below zero, so a positive error code is negated: 5 is returned as
    // -5, and -5 stays as it is.
    return e.code() < 0 ? e.code() : -int(e.code());
  } catch (...) {
    printMessage("ERROR: Problem creating LayoutHelper");
    return kResultLayoutHelperMissing;
  }

  // The level selects one of four cases: -1 leaves the translator's background alone, 0 is black,
  // 255 keeps the white defaults, and any other level gives the helper a grey background.
  const int level = job.GetBackground();
  const bool dark = level == 0;
  ODCOLORREF helperBackground = ODRGB(255, 255, 255), contextBackground = ODRGB(255, 255, 255);
  unsigned char white = 1;
  if (level == -1) {
    // TILEMODE off means a paper space tab is current. Then the area behind the sheet is grey,
    // except for DWF input.
    if (job.GetInputKind() != kFormatDwf && g_Database && !g_Database->getTILEMODE()) helperBackground = ODRGB(168, 168, 168);
  } else if (level == 0) {
    helperBackground = contextBackground = ODRGB(0, 0, 0);
    white = 0;
  } else if (level != 255) {
    helperBackground = ODRGB(168, 168, 168);
    white = 0;
  }
  if (t && level != -1) t->SetBackground(level);
  // Only level 0 takes the dark palette. The grey levels use the light one, although their white
  // flag is 0.
  const ODCOLORREF* palette = dark ? odcmAcadDarkPalette() : odcmAcadLightPalette();
  if (g_LayoutHelper) {
    g_LayoutHelper->setLogicalPalette(palette, 256);
    g_LayoutHelper->setBackgroundColor(helperBackground);
  }
  if (g_GiContext) g_GiContext->setPaletteBackground(contextBackground);
  if (t) t->SetWhiteBackground(white);

  if (g_LayoutHelper) {
    int count = 0;
    // The palette is read back from the helper so that the job and the translator use the entries
    // the device draws with. This has to follow setLogicalPalette. The translator receives the
    // entries as a vector copied from the helper's array.
    const ODCOLORREF* entries = g_LayoutHelper->getLogicalPalette(count);
    job.m_paletteSize = count;
    job.m_palette = entries;
    if (t && entries) t->SetPalette(std::vector<uint32_t>(entries, entries + count));
  }

  wm_rgb(job, g_Database.get(), pageName);

  traceMessage("Scale Drawing");
  double W = double(job.GetWidth()), H = double(job.GetHeight());
  if (t) {
    traceValue("SetPaperSize", job.GetPaperSize());
    t->SetPaperSize(job.GetPaperSize());
    traceValue("SetPaperMode", job.GetPaperMode());
    t->SetPaperMode(job.GetPaperMode());
    traceMessage("FixPaperSize");
    t->FixPaperSize(W, H);
    traceMessage("SetPaperSize");
    t->SetPaperDimensions(W, H);
  }
  const long M = job.GetMargin();
  // The device has ten units per unit of page size. Adding 0.99 before truncating rounds most
  // fractions up: W = 100.25 and M = 20 give 963.49, so 963. With W = 0 and M = 20 the result is
  // -39, which the checks below raise to 21, leaving a device one unit wide.
  long x2 = long(std::trunc(10 * W - 2 * M + 0.99)), y2 = long(std::trunc(10 * H - 2 * M + 0.99));
  // A page without size still needs a device of some size to be drawn on.
  if (x2 <= M) x2 = M + 1;
  if (y2 <= M) y2 = M + 1;
  traceMessage("onSize");
  // OdGsDCRect takes both x values first and then both y values, not two corner points.
  if (g_LayoutHelper) g_LayoutHelper->onSize(OdGsDCRect(M, x2, M, y2));

  traceValue("Generate Drawing", g_LayoutHelper ? 0 : 1);
  // The update is what makes the device draw, so palette, backgrounds, paper size and device
  // rectangle must all be set before it.
  if (g_LayoutHelper) g_LayoutHelper->update();
  // The scale is that of the active view's world-to-device matrix, which depends on the size given
  // to onSize. It has to be read while the helper still exists.
  if (t && g_LayoutHelper)
    if (OdGsView* view = g_LayoutHelper->activeView()) t->SetDrawingUnitLength(view->worldToDeviceMatrix().scale());

  // Only the first space is adjusted here. The step needs both the live helper, for probing, and
  // the geometry the translator has collected, so it sits between the update and the release of
  // the helper.
  if (!g_EntityExtents.empty() && g_EntityExtents[0].isValidExtents() && g_LayoutHelper && t) {
    ExGsSimpleDevice::ProbeExtents(g_LayoutHelper.get(), g_EntityExtents[0]);
    OdGeExtents3d probed;
    ExGsSimpleDevice::GetProbedExtents(g_LayoutHelper.get(), probed);
    double a, b, c, d;
    t->GetExtents(a, b, c, d);
    OdGeExtents3d content(OdGePoint3d(a, b, 0), OdGePoint3d(c, d, 0));
    ApplyExtentsOverhang(g_EntityExtents[0], probed, content);
  }

  traceMessage("Release Layout Helper");
  g_LayoutHelper = OdGsLayoutHelperPtr();
  traceMessage("CheckExistingPoints");
  if (t) t->FlushPendingPaths(OdString(), 1, 0, 1.0, 0.0);
  traceMessage("Exit ConvertToVectorByView");
  return 0;
}

// Converts one page from a clean state to written output. A negative result of DefineView or of
// the vectorisation ends the page at once, before any view settings are saved. A failure in
// ScaleViews is reported only after the cleanup.
int ConvertPage(CJobSettings& job, const OdString& pageName, int pageMode, bool firstPage) {
  traceValue("ViewName", pageName);
  TRANS_BASE2* t = job.m_translator;
  if (!t) return kResultTranslatorOpenFailed;
  t->Reset();
  // These globals are filled while a page is drawn and are indexed by space. Without clearing,
  // boxes and scales of the page before would enter this page's extents and fit.
  g_EntityExtents.clear();
  ResetGeometryExtents();
  g_GeometryExtents.clear();
  g_LayoutScales.clear();
  g_SpaceHasEntityExtents.clear();
  g_SpaceHasGeometryExtents.clear();
  g_ViewportBoxes.clear();
  // A value of -1 means that no space or viewport has been met yet.
  g_CurrentSpace = -1;
  g_LastViewportId = -1;
  if (job.GetClearPageFlag()) t->SetUnparsedFlag(0);

  const int insunits = g_Database ? g_Database->getINSUNITS() : 0;
  double unitFactor = UnitFactorFor(insunits);
  traceMessage("Process Customer Watermark");
  traceValue("Define View", pageName);
  int result = t->DefineView(pageName, pageMode);
  if (result < 0) return result;

  traceMessage("*****Convert To Vector By View");
  result = ConvertToVectorByView(job, pageName);
  if (result < 0) {
    printValue("Error converting view", result);
    return result;
  }

  if (!g_EntityExtents.empty() && !g_SpaceHasEntityExtents.empty() && g_SpaceHasEntityExtents[0] &&
      g_EntityExtents[0].isValidExtents()) {
    // The corners are copies, so adding viewport boxes below changes neither the containment test
    // for later boxes nor the window passed to SetViewWindow.
    const OdGePoint3d mn = g_EntityExtents[0].minPoint(), mx = g_EntityExtents[0].maxPoint();
    const int space = g_CurrentSpace < 0 ? 0 : g_CurrentSpace;
    for (const OdGeExtents3d& box : g_ViewportBoxes)
      if (box.contains(mn) || box.contains(mx)) {
        // AddEntityExtents takes its target from g_CurrentSpace, so the index is set for the call
        // and then restored. If no space was recorded, space 0 is used.
        const int saved = g_CurrentSpace;
        g_CurrentSpace = space;
        AddEntityExtents(box);
        g_CurrentSpace = saved;
      }
    t->SetViewWindow(mn.x, mn.y, mx.x, mx.y);
  }

  traceMessage("Save View Settings");
  t->SaveViewSettings(pageName);

  traceMessage("Output Drawing");
  const int lunits = g_Database ? g_Database->getLUNITS() : 0;
  for (size_t j = 0; j < g_EntityExtents.size(); ++j) {
    const OdGeExtents3d& box = g_EntityExtents[j];
    const double bw = box.isValidExtents() ? box.maxPoint().x - box.minPoint().x : 0.0;
    const double bh = box.isValidExtents() ? box.maxPoint().y - box.minPoint().y : 0.0;
    // A box without width or height fits by its other side alone; an empty one by neither.
    double fit = 1.0;
    const double sx = bw > 0 ? double(job.GetWidth()) / bw : HUGE_VAL;
    const double sy = bh > 0 ? double(job.GetHeight()) / bh : HUGE_VAL;
    // The smaller ratio fits the whole box on the page. A box of 400 by 200 on a page of 800 by
    // 600 gives ratios 2 and 3, so the fit is 2. With no usable side both ratios are infinite and
    // the fit becomes 1.
    fit = std::min(sx, sy);
    if (!std::isfinite(fit)) fit = 1.0;
    if (insunits == 0 && lunits == 4) unitFactor = 0.03937007874015748;
    // A scale already recorded for the space caps the fit; otherwise one is appended. As the index
    // rises by one each time, the appended scale lands at index j and the two vectors stay
    // parallel. For a fit of 2 in a drawing in metres the entry is 0.002.
    if (j < g_LayoutScales.size()) {
      if (isDebugMode()) std::cout << " LayoutScale:  " << g_LayoutScales[j] << std::endl;
      g_LayoutScales[j] = std::min(g_LayoutScales[j], fit) * unitFactor;
    } else {
      g_LayoutScales.push_back(fit * unitFactor);
    }
    if (isDebugMode()) {
      std::cout << "scaleFactor: " << unitFactor << std::endl;
      std::cout << "scale: " << fit << std::endl;
    }
  }

  // ScaleViews relies on the scales computed above and is told whether this is the first page of
  // the run. Its failure does not return early, so the display lists are still cleared.
  if (t->ScaleViews(firstPage ? 1 : 0) != 0) result = kResultOutputStepFailed;
  traceMessage("Garbage Collection");
  t->ClearDisplayLists();

  // Unified output is one file for all pages, so it is compressed once at the end of
  // ProcessLayouts and not page by page.
  if (!job.GetUnified() && job.GetOutputFormat() == kFormatViewerSvgz) CompressPage(job);
  return result;
}

// Works in three stages: it settles the space mode from job and drawing, builds the page list with
// the file names, then converts the pages. The list is complete before the first page is drawn, so
// its naming rules must predict what the conversion stage writes.
int ProcessLayouts(CJobSettings& job) {
  traceValue("Convert", job.GetSpaceMode());
  TRANS_BASE2* t = job.m_translator;
  OdDbDatabase* db = g_Database.get();
  if (!t || !db) return kResultInputMissing;
  const std::vector<LayoutEntry> layouts = layoutEntries(db);
  int paperLayouts = 0;
  for (const LayoutEntry& e : layouts)
    if (!namedNoCase(e.name, L"Model")) ++paperLayouts;

  int mode = job.GetSpaceMode();
  bool modelOnly = false;
  // Mode 11 is mode 1 with one difference: modelOnly keeps the layouts out of the page list.
  if (mode == 11) {
    mode = 1;
    modelOnly = true;
  }
  // Zooming to extents needs a definite space, so the last saved view is replaced by model space
  // or by the active layout, depending on which tab TILEMODE says is current.
  if (mode == 0 && job.GetZoomExtents()) {
    if (db->getTILEMODE()) {
      mode = 1;
      job.SetLayoutName(OdString());
    } else {
      mode = 2;
      job.SetLayoutName(db->findActiveLayout(false));
    }
  }
  if (mode == 2 && !db->getTILEMODE() && job.GetLayoutName().isEmpty()) {
    job.SetLayoutName(db->findActiveLayout(false));
    traceValue("Setting Paperspace to Active Layout", job.GetLayoutName());
  }
  // Model space may be asked for by layout name. The name is cleared because the single-page
  // branch would otherwise look it up and convert it as a paper layout.
  if (namedNoCase(job.GetLayoutName(), L"Model") || namedNoCase(job.GetLayoutName(), L"ModelSpace")) {
    mode = 1;
    modelOnly = true;
    job.SetLayoutName(OdString());
  }
  job.SetSpaceMode(mode);

  // Converting a page can change these job settings, so the starting values are kept and put back
  // before later pages of a multiple run.
  const bool savedZoom = job.GetZoomExtents();
  const int64_t savedHeight = job.GetHeight(), savedWidth = job.GetWidth();
  const int32_t savedDpi = job.GetDPI();
  const bool unitsWereZero = job.GetUnits() == 0;
  job.m_viewSizeComputed = false;
  ResetGeometryExtents();
  g_EntityExtents.clear();
  g_SpaceHasEntityExtents.clear();

  const bool dwf = job.GetInputKind() == kFormatDwf;
  const bool pdf = job.GetInputKind() == kFormatPdf;
  bool firstLayoutWanted = false;
  if (mode == 4 && paperLayouts == 0) {
    printMessage("No PaperSpace Layouts in Drawing, using ModelSpace instead");
    if (job.IsModelSpaceEmpty()) {
      printMessage("ModelSpace is also empty - nothing to process");
      return kResultInputMissing;
    }
    mode = 1;
  } else if (mode == 5 && dwf) {
    printMessage("AllModel is not allowed with DWF files - Only Layouts are present, use LayoutOnly");
    return kResultTranslatorOpenFailed;
  } else if (mode == 10) {
    if (paperLayouts > 0) {
      if (!job.GetLayoutName().isEmpty()) printMessage("Use of -first overrides Layout Name set using -layout");
      if (job.GetViewName().iCompare(OdString(L"*FIRST")) == 0) job.SetViewName(OdString());
      if (!job.GetViewName().isEmpty()) printMessage("Use of -first overrides View Name set using -view");
      // The layout is not chosen yet. The single-page branch below looks for the first one that is
      // not empty.
      firstLayoutWanted = true;
    } else {
      printMessage("No PaperSpace Layouts in Drawing, using ModelSpace instead");
      if (job.IsModelSpaceEmpty()) {
        printMessage("ModelSpace is also empty - nothing to process");
        return kResultInputMissing;
      }
      mode = 1;
    }
  }
  // An empty model space falls back to mode 0, the last saved view. The mode is then stored again
  // because the checks above may have changed it.
  if (mode == 1 && job.IsModelSpaceEmpty()) mode = 0;
  job.SetSpaceMode(mode);

  // Modes 3 to 9 can produce several pages. Mode 3 takes everything, 4 paper space and layouts, 5
  // model space and views, 6 layouts, 7 views, 8 everything but the last saved view, and 9 model
  // space and layouts.
  const bool multiple = mode >= 3 && mode <= 9 && mode != 10;
  bool wantLast = mode == 0 || mode == 3;
  bool wantModel = mode == 1 || mode == 3 || mode == 5 || mode == 8 || mode == 9;
  bool wantPaper = mode == 2 || mode == 3 || mode == 4 || mode == 8;
  bool wantViews = mode == 3 || mode == 5 || mode == 7 || mode == 8;
  bool wantLayouts = mode == 3 || mode == 4 || mode == 6 || mode == 8 || mode == 9;
  (void)wantLast;
  // Empty spaces are dropped before the list is built, because these flags also decide which page
  // gets the plain output name.
  if (job.IsModelSpaceEmpty()) wantModel = false;
  if (job.IsPaperSpaceEmpty()) wantPaper = false;

  // ---- the page list ----
  const int format = job.GetOutputFormat();
  const OdString svg = format == kFormatViewerSvgz ? OdString(L".svgz") : OdString(L".svg");
  const OdString extension = PageExtensionFor(format);
  OdString outputName = job.GetOutputName();
  t->SetOutputBaseName(outputName);
  job.m_outputName = outputName;
  const OdString base = job.GetOutputBaseName();
  // This stays true as long as no page has taken the plain output name.
  bool first = true;
  bool dwfModelPage = false;
  std::vector<std::pair<OdString, OdString>> listed;
  auto addPage = [&listed](const OdString& name, const OdString& file) { listed.emplace_back(name, file); };
  if (!dwf && !pdf) {
    if (wantModel || mode == 1) {
      addPage(OdString(L"ModelSpace"), escaped(StripExtension(outputName, extension), L"_u") + svg);
      first = false;
    } else {
      addPage(OdString(L"ModelSpace"), base + OdString(L"__ModelSpace") + svg);
    }
    // These two entries exist in the page list only; the drawing has no paper layout behind them.
    if (paperLayouts == 0) {
      addPage(OdString(L"Layout1"), base + OdString(L"__Layout1") + svg);
      addPage(OdString(L"Layout2"), base + OdString(L"__Layout2") + svg);
    }
  } else if (dwf && !multiple && !job.IsModelSpaceEmpty() && job.IsPaperSpaceEmpty()) {
    addPage(OdString(L"ModelSpace"), escaped(StripExtension(outputName, extension), L"_u") + svg);
    dwfModelPage = true;
  }
  if (!pdf && !dwfModelPage && !(mode == 1 && modelOnly)) {
    bool firstEntry = true;
    // Of several pages, a layout takes the plain output name only when no page before it can:
    // the last saved view, model space, paper space or a named view comes first where wanted.
    const bool layoutsComeFirst = mode == 6 || (mode == 4 && !wantPaper) || (mode == 9 && !wantModel);
    if (multiple && !layoutsComeFirst) first = false;
    for (const LayoutEntry& e : layouts) {
      if (namedNoCase(e.name, L"Model") || namedNoCase(e.name, L"OLE")) continue;
      // The page that takes the plain output name is written to it, extension and all: the
      // viewer follows the name as it stands. A layout's name part is cleaned as the writer
      // cleans it, so the list names the file that is written.
      OdString file = base + svg;
      if (first || (!multiple && e.name == job.GetLayoutName())) {
        first = false;
      } else {
        // With base "plan", a layout "A1" that needs no cleaning is listed as
        // "plan_Layout_A1.svg".
        file = base + OdString(L"_Layout_") + escaped(safeFileNamePart(e.name), L"_u") + svg;
      }
      // This name is provisional: in mode 10 the conversion stage replaces it with the first
      // layout that is not empty.
      if (mode == 10 && firstEntry) job.SetLayoutName(e.name);
      firstEntry = false;
      addPage(escaped(e.name, L"\\u"), escaped(file, L"_u"));
    }
  }

  // The viewer's page that takes the output name last: the last saved view and paper space pages
  // are written under it.
  const OdString lastListedFile = listed.empty() ? outputName : listed.back().second;
  if (format == kFormatSimpleSvg && !pdf && !dwf) {
    // The simple writer names its pages by kind and by a layout number that runs over the run
    // (name__Layout01.svg, ...), and writes no page for a layout it does not convert: its list
    // names the files it writes.
    const OdString plain = base + svg;
    std::vector<std::pair<OdString, OdString>> simple;
    if (multiple) {
      // A layout may take the plain name only if no last saved view, model space, paper space or
      // named view page is written before it.
      bool firstFile = !(mode == 3 || wantModel || wantPaper);
      // For this kind of input the model space entry is always added first, so the front of the
      // list is that page.
      if (wantModel) simple.push_back(listed.front());
      if (wantViews && convertsNamedView(db, dwf)) firstFile = false;
      int layoutNumber = 0;
      for (const LayoutEntry& e : layouts) {
        if (!wantLayouts || !layoutIsConverted(e, dwf, job.GetUninitializedLayouts())) continue;
        OdString file = plain;
        if (!firstFile) {
          char number[32];
          // The number rises only for layouts that do not take the plain name. In mode 6 the
          // layouts A, B and C give plan.svg, plan__Layout01.svg and plan__Layout02.svg; if B is
          // not converted, C gets 01.
          std::snprintf(number, sizeof number, "__Layout%02d", ++layoutNumber);
          file = base + OdString(number) + svg;
        }
        firstFile = false;
        simple.emplace_back(escaped(e.name, L"\\u"), escaped(file, L"_u"));
      }
    } else {
      // One page is converted, to the plain name.
      const OdString modelFile = wantModel || mode == 1 ? listed.front().second : OdString();
      for (const auto& page : listed)
        if (page.second == escaped(plain, L"_u") || page.second == modelFile) simple.push_back(page);
    }
    listed = std::move(simple);
  }
  for (const auto& page : listed) t->AddPage(page.first, page.second);

  int result = 0;
  bool firstPage = true;
  // Every page goes through this lambda, so that exactly one call of ConvertPage, the first, sees
  // firstPage as true.
  auto convert = [&](const OdString& name, int pageMode) {
    const int r = ConvertPage(job, name, pageMode, firstPage);
    firstPage = false;
    return r;
  };
  auto lastPageFile = [&]() { return lastListedFile; };

  if (multiple) {
    // Names set for a single page are cleared so that they do not steer the pages of a multiple
    // run.
    job.SetLayoutName(OdString());
    job.SetViewName(OdString());
    // Runs before each page so that extents and a view size worked out for one page are not reused
    // for the next.
    auto beforePage = [&]() {
      g_EntityExtents.clear();
      g_SpaceHasEntityExtents.clear();
      job.m_viewSizeComputed = false;
    };
    if (mode == 3) {
      beforePage();
      job.m_outputName = lastPageFile();
      job.SetSpaceModeLastSavedView();
      if (db->getTILEMODE()) job.m_dpi = job.GetViewDPI();
      result = convert(OdString(L"Last Saved View"), 0);
      job.m_viewSizeComputed = false;
      if (result < 0) {
        reportPageFailure(result, false);
        return result;
      }
    }
    if (wantModel) {
      beforePage();
      job.SetHeight(savedHeight);
      job.SetWidth(savedWidth);
      job.SetSpaceModeModel();
      // In mode 9 the model page is zoomed to extents whatever the job asked for. The setting is
      // turned off again for each layout and restored after the run.
      if (mode == 9) job.m_zoomExtents = true;
      result = convert(OdString(L"ModelSpace"), 1);
      job.m_viewSizeComputed = false;
      if (result < 0) {
        reportPageFailure(result, false);
        return result;
      }
    }
    if (wantPaper) {
      beforePage();
      job.m_outputName = lastPageFile();
      job.SetHeight(savedHeight);
      job.SetWidth(savedWidth);
      job.SetSpaceModePaper();
      job.m_zoomExtents = savedZoom;
      // Units that started as 0 are reset for each page, so that a unit settled during one page
      // does not carry over to the next.
      if (unitsWereZero) job.SetUnits(0);
      result = convert(OdString(L"PaperSpace"), 2);
      job.m_zoomExtents = false;
      job.m_viewSizeComputed = false;
      if (result < 0) {
        reportPageFailure(result, false);
        return result;
      }
    }
    OdSmartPtr<OdDbViewTable> views = odDbOpen<OdDbViewTable>(db->getViewTableId());
    if (wantViews && views) {
      job.SetSpaceModeModel();
      // Named views use the view resolution if one is set. The saved resolution returns after the
      // loop, before the layouts are converted.
      if (job.GetViewDPI() != 0) job.m_dpi = job.GetViewDPI();
      for (OdDbSymbolTableIteratorPtr it = views->newIterator(true, true); !it->done(); it->step()) {
        OdSmartPtr<OdDbViewTableRecord> view = OdDbViewTableRecord::cast(it->getRecord().get());
        if (!view || view->isPaperspaceView()) continue;
        OdString name = view->getName();
        OdString upper = name;
        upper.makeUpper();
        if (upper == OdString(L"MODEL")) continue;
        job.SetViewName(name);
        job.SetHeight(savedHeight);
        job.SetWidth(savedWidth);
        job.m_zoomExtents = false;
        if (upper == OdString(L"OLE") || (dwf && job.GetViewName().iCompare(OdString(L"INITIAL")) == 0)) continue;
        if (unitsWereZero) job.SetUnits(0);
        traceValue("Converting View", name);
        beforePage();
        result = convert(name, 4);
        job.m_viewSizeComputed = false;
        if (result < 0) {
          reportPageFailure(result, false);
          return result;
        }
      }
      job.m_dpi = savedDpi;
    }
    if (wantLayouts && !pdf) {
      for (const LayoutEntry& e : layouts) {
        job.SetLayoutName(e.name);
        if (namedNoCase(e.name, L"Model") || namedNoCase(e.name, L"ModelSpace") || namedNoCase(e.name, L"OLE"))
          continue;
        // The layout is opened for write because an empty one may be given a viewport below.
        OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(e.id, OdDb::kForWrite);
        if (!layout) continue;
        if (layoutBlockEmpty(layout.get())) {
          if (dwf) {
            printValue("Empty Layout Ignored from DWF", e.name);
            continue;
          }
          if (job.GetUninitializedLayouts()) {
            printValue("Empty Layout, Creating Modelspace Viewport", e.name);
            OdSmartPtr<OdDbBlockTableRecord> block =
                odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId(), OdDb::kForWrite);
            CreateModelSpaceViewport(job, layout.get(), block.get());
          } else {
            traceValue("Empty Layout", e.name);
            continue;
          }
        }
        std::cout << "LayoutName: " << toUtf8String(e.name) << std::endl;
        job.SetSpaceModePaper();
        job.SetLayoutName(e.name);
        job.SetHeight(savedHeight);
        job.SetWidth(savedWidth);
        job.m_zoomExtents = false;
        if (unitsWereZero) job.SetUnits(0);
        traceValue("Converting Layout", e.name);
        beforePage();
        result = convert(e.name, 3);
        job.m_viewSizeComputed = false;
        if (result < 0) {
          reportPageFailure(result, true);
          return result;
        }
      }
    }
    // The layout pages switched zooming off, so the job gets its original setting back.
    job.m_zoomExtents = savedZoom;
  } else {
    // Without any listed page the conversion would have no entry to belong to, so a default one is
    // added.
    if (t->GetPageCount() == 0) t->AddPage(OdString(L"Default View"), job.GetOutputName());
    if (mode == 2 && job.IsPaperSpaceEmpty()) {
      if (job.IsModelSpaceEmpty()) {
        printMessage("Drawing is Empty, halting processing");
        return kDrawingIsEmpty;
      }
      printMessage("PaperSpace is Empty, using ModelSpace instead");
      mode = 1;
      job.SetSpaceMode(kSpaceModel);
      // Clearing the layout name keeps the fallback out of the layout branch below, so that a view
      // name or mode 1 decides.
      job.SetLayoutName(OdString());
    }
    // A layout name or the request for the first layout wins over a view name, and a view name
    // wins over the mode.
    if (!job.GetLayoutName().isEmpty() || firstLayoutWanted) {
      if (firstLayoutWanted) {
        bool found = false;
        for (const LayoutEntry& e : layouts) {
          if (namedNoCase(e.name, L"Model") || namedNoCase(e.name, L"ModelSpace")) continue;
          OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(e.id);
          if (layoutBlockEmpty(layout.get())) {
            printValue("Skipping Empty Layout", e.name);
            continue;
          }
          printValue("Processing First Layout", e.name);
          job.SetLayoutName(e.name);
          found = true;
          break;
        }
        if (!found) {
          printMessage("No Layouts Defined in file");
          return kResultNoLayouts;
        }
      }
      OdString name = job.GetLayoutName();
      name.replace(OdString(L"/u"), OdString(L"\\u"));
      name = fromUnicode(name);
      OdSmartPtr<OdDbDictionary> dict = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
      OdDbObjectId id = dict ? dict->getAt(name) : OdDbObjectId();
      if (id.isValid()) {
        OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(id, OdDb::kForWrite);
        bool convertIt = true;
        if (layoutBlockEmpty(layout.get())) {
          if (job.GetUninitializedLayouts() && !dwf) {
            printValue("Empty Layout, Creating Modelspace Viewport", name);
            OdSmartPtr<OdDbBlockTableRecord> block =
                odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId(), OdDb::kForWrite);
            CreateModelSpaceViewport(job, layout.get(), block.get());
          } else {
            traceValue("Empty Layout", name);
            // The empty layout is skipped without an error: no page is converted and the result
            // stays 0.
            convertIt = false;
          }
        }
        if (convertIt) {
          job.SetSpaceModePaper();
          result = convert(name, 2);
        }
      } else {
        // An unknown layout name does not fail the run. The active layout is tried next, and model
        // space is the last resort.
        const OdString active = db->findActiveLayout(false);
        if (!active.isEmpty() && db->findLayoutNamed(active).isValid()) {
          printValue("Layout Does Not Exist in Drawing, Using Active Layout", name);
          db->setCurrentLayout(db->findLayoutNamed(active));
          job.SetSpaceModePaper();
          job.SetLayoutName(active);
          result = convert(active, 2);
        } else {
          printValue("No Paperspace layouts in Drawing, Using Modelspace", name);
          job.SetLayoutName(OdString());
          job.SetSpaceModeModel();
          result = convert(job.GetViewName(), 1);
        }
      }
    } else if (!job.GetViewName().isEmpty()) {
      job.SetSpaceModeModel();
      result = convert(job.GetViewName(), 1);
    } else if (mode == 0) {
      job.SetSpaceModeLastSavedView();
      result = convert(OdString(L"Last Saved View"), 0);
    } else if (mode == 1) {
      job.SetSpaceModeModel();
      result = convert(OdString(L"ModelSpace"), 1);
    } else if (mode == 2) {
      job.SetSpaceModePaper();
      result = convert(OdString(L"PaperSpace"), 2);
    }
  }

  // EndDrawing comes before the compression, so that the single file is finished when CompressPage
  // runs.
  if (job.GetUnified()) {
    t->EndDrawing();
    traceMessage("Garbage Collection");
    t->ClearDisplayLists();
    if (format == kFormatViewerSvgz) CompressPage(job);
  }
  traceValue(" Exit Convert", result);
  return result;
}
