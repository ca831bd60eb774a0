// View and layout choice, paper space and model space processing, and the view size.
#include <cmath>
#include <iostream>

#include "FormatCodes.h"
#include "JobSettings.h"
#include "DrawingHelpers.h"
#include "JobGlobals.h"
#include "LineTypes.h"
#include "Log.h"
#include "OdDbModel.h"
#include "OdGsViewSetup.h"
#include "SharedRecords.h"
#include "SpaceExtents.h"
#include "TRANS_BASE2.h"
#include "Unicode.h"
#include "VectorDriver.h"

namespace {

// A fresh drawing context over the working drawing and the layout helper of its current space.
void buildLayoutHelper() {
  // A context that is null, or whose numRefs is above zero, is replaced by a new one, which must
  // be given the database before the helper is built over it.
  if (g_GiContext.isNull() || g_GiContext->numRefs() > 0) {
    g_GiContext = OdGiContextForDbDatabasePtr(new OdGiContextForDbDatabase());
    g_GiContext->setDatabase(g_Database.get(), true);
  }
  // The views are built for the layout that is current at this moment, so callers switch layouts
  // first. The device must already exist; ConvertToVector creates it.
  g_LayoutHelper = OdDbGsManager::setupActiveLayoutViews(g_VectorDevice.get(), g_GiContext.get());
}

// The four lists run in parallel: entry i in each belongs to the same space, so they must grow and
// be cleared together. The new boxes start out invalid and their flags false.
void openNewSpace() {
  g_EntityExtents.push_back(OdGeExtents3d());
  g_GeometryExtents.push_back(OdGeExtents3d());
  g_SpaceHasEntityExtents.push_back(false);
  g_SpaceHasGeometryExtents.push_back(false);
}

// Compares x and y and leaves z out. Touching edges count as inside, so a box equal to the window
// passes.
bool inside(const OdGeExtents3d& box, const OdGePoint3d& mn, const OdGePoint3d& mx) {
  return box.minPoint().x >= mn.x && box.maxPoint().x <= mx.x && box.minPoint().y >= mn.y && box.maxPoint().y <= mx.y;
}

}  // namespace

// The job's codes follow their own numbering, so the values are not interchangeable: INSUNITS 3
// becomes 4 and 10 becomes 3. The result 0 doubles as "not set" for GetUnits, which lets a caller
// try another source.
int32_t UnitsCodeFor(int insunits) {
  switch (insunits) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 10: return 3;
    case 14: return 8;
    default: return 0;
  }
}

// Can run again for each page: names already in the complex list or among the records are skipped,
// so the tables grow without duplicates.
void CollectLineTypes(OdDbDatabase* db) {
  if (!db) return;
  OdSmartPtr<OdDbLinetypeTable> table = odDbOpen<OdDbLinetypeTable>(db->getLinetypeTableId());
  if (!table) return;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(true, true); !it->done(); it->step()) {
    OdSmartPtr<OdDbLinetypeTableRecord> lt = OdDbLinetypeTableRecord::cast(it->getRecord().get());
    if (!lt) continue;
    OdString name = lt->getName();
    // Names are stored in upper case, and the complex list is searched with the same form, so case
    // differences do not produce a second entry.
    name.makeUpper();
    if (g_ComplexLineTypes.contains(name)) continue;
    bool seen = false;
    for (const LineTypeRecord& r : g_LineTypes)
      if (r.name.iCompare(name) == 0) seen = true;
    if (seen) continue;
    const int n = lt->numDashes();
    // One dash that carries a shape or a text is enough to make the whole type complex, and the
    // search stops there. Patterns with fewer than two dashes are not examined.
    bool complex = false;
    if (n > 1)
      for (int i = 0; i < n && !complex; ++i)
        if (lt->shapeNumberAt(i) != 0 || !lt->textAt(i).isEmpty()) complex = true;
    // A complex type is remembered by name alone; it gets no dash record, so it will not be found
    // in g_LineTypes.
    if (complex) {
      if (!g_ComplexLineTypes.contains(name)) g_ComplexLineTypes.append(name);
      continue;
    }
    LineTypeRecord record;
    record.name = name;
    if (n > 1)
      for (int i = 0; i < n; ++i) record.dashes.push_back(lt->dashLengthAt(i));
    record.continuous = n <= 1 ? 1 : 0;
    // Starts as true and is cleared by the first positive length. Zero is a dot and a negative
    // length a gap, so 0, -2 stays dots only, while 5, -2 does not.
    record.dotsOnly = 1;
    for (double d : record.dashes)
      if (d > 0) record.dotsOnly = 0;
    g_LineTypes.push_back(record);
    if (record.dotsOnly && !g_DotLineTypes.contains(name)) g_DotLineTypes.append(name);
  }
}

// Works out the page size in one of two ways: from the drawing size and the DPI when a DPI is set,
// otherwise from the requested width and height. Both keep the result within the maximum raster
// size M.
void ComputeViewSize(CJobSettings& job, double w, double h) {
  // A flat page (one line, one point) keeps the proportions of a square.
  const double ratio = (h != 0 && w != 0 && std::isfinite(w / h)) ? w / h : 1.0;
  const double M = job.GetMaxRasterSize();
  double viewW = 0, viewH = 0;
  if (job.GetDPI() != 0) {
    // Units are filled in from the drawing just when the job has none, and they stay set on the
    // job afterwards.
    if (job.GetUnits() == 0 && g_Database) job.SetUnits(UnitsCodeFor(g_Database->getINSUNITS()));
    const double factor = job.GetUnitFactor() != 0 ? job.GetUnitFactor() : 1.0;
    // With a DPI of 96 and a unit factor of 25.4, a width of 210 becomes 210 * 96 / 25.4, about
    // 793.7. A factor of 0 is read as 1, which avoids a division by zero.
    const double scale = job.GetDPI() / factor;
    double W = w * scale, H = h * scale;
    std::cout << "DPI: " << job.GetDPI() << "   dx: " << w << "   dy: " << h << std::endl;
    std::cout << "rat: " << scale << "   width: " << W << "   height: " << H << std::endl;
    if (job.GetOutputFormat() == kFormatCals) {
      // CALS widths are raised to a multiple of 8: 1001 leaves 1, so 1001 + 8 - 1 gives 1008. This
      // comes before the size limit, which may still replace the width.
      const long r = long(W) % 8;
      if (r != 0) W = W + 8 - r;
    }
    if (W > M || H > M) {
      // The longer side becomes M and the other follows from the ratio, rounded up by the 0.999:
      // with M = 1000 and a ratio of 3, the height is trunc(333.33 + 0.999) = 334.
      if (ratio > 1) {
        viewW = M;
        viewH = std::trunc(M / ratio + 0.999);
      } else {
        viewW = std::trunc(M * ratio + 0.999);
        viewH = M;
      }
    } else {
      viewW = W;
      viewH = H;
    }
  } else {
    int64_t cw = job.GetWidth(), ch = job.GetHeight();
    // One side over the limit sets both to M, which makes them equal and so sends them through the
    // fitting step below. With M = 4000, a request for 5000 x 3000 at ratio 2 ends as 4000 x 2000.
    if (cw > M || ch > M) cw = ch = int64_t(M);
    // Equal sides are read as a square to fit the drawing into: 800 x 800 at ratio 0.5 becomes 400
    // x 800. Unequal sides are kept as requested, even if they do not match the drawing's ratio.
    if (cw == ch) {
      if (ratio > 1) ch = int64_t(std::trunc(double(cw) / ratio + 0.999));
      else cw = int64_t(std::trunc(double(ch) * ratio + 0.999));
    }
    viewW = double(cw);
    viewH = double(ch);
  }
  job.m_viewWidth = viewW;
  job.m_viewHeight = viewH;
  traceValue("ViewWidth", viewW);
  traceValue("ViewHeight", viewH);
  // The size is written back over the requested one, so a later call without a DPI starts from
  // these numbers. The job's integers lose the fraction that m_viewWidth and m_viewHeight keep.
  job.SetHeight(int64_t(viewH));
  job.SetWidth(int64_t(viewW));
  // ProcessModelSpace reads this flag to decide whether the view still has to be fitted, and
  // ProcessPaperSpace clears it for each page.
  job.m_viewSizeComputed = true;
}

// Chooses what to show in a fixed order: a layout name first, then a view name, then the space
// mode. The result is 0 on each path, so problems show up in the log and not in the return value.
int SetView(CJobSettings& job) {
  traceValue("In SetView", job.GetLayoutName());
  OdString layoutName = job.GetLayoutName();
  layoutName.replace(OdString(L"/u"), OdString(L"\\u"));
  job.SetLayoutName(layoutName);
  OdDbDatabase* db = g_Database.get();
  if (!db) return 0;

  CollectLineTypes(db);

  traceMessage("Check LayoutName");
  OdSmartPtr<OdDbDictionary> dict = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
  // Reset on each call, because ProcessModelSpace sets it to 1 and a paper space page may follow.
  g_InModelSpace = 0;

  if (!layoutName.isEmpty()) {
    OdDbObjectId id = dict ? dict->getAt(layoutName) : OdDbObjectId();
    if (id.isValid()) {
      OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(id, OdDb::kForWrite);
      OdSmartPtr<OdDbBlockTableRecord> block =
          layout ? odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId(), OdDb::kForWrite)
                 : OdSmartPtr<OdDbBlockTableRecord>();
      // A layout counts as empty when its block cannot be opened or the block's iterator is
      // finished at the start.
      const bool empty = !block || block->newIterator()->done();
      if (!empty) {
        traceValue("Process PaperSpace", layoutName);
        ProcessPaperSpace(job, layoutName);
      } else if (job.GetInputKind() == kFormatDwf) {
        // An empty layout from a DWF is passed over before the uninitialized-layouts option is
        // looked at, so that option has no effect on it.
        printValue("Empty Layout Ignored from DWF", layoutName);
      } else if (job.GetUninitializedLayouts()) {
        printValue("Empty Layout, Creating Modelspace Viewport", layoutName);
        CreateModelSpaceViewport(job, layout.get(), block.get());
        traceValue("Process PaperSpace", layoutName);
        ProcessPaperSpace(job, layoutName);
      } else {
        traceValue("Empty Layout", layoutName);
      }
    } else {
      // A name that is not in the drawing does not stop the conversion: the active layout is used
      // instead, and model space when there is none.
      const OdString active = db->findActiveLayout(false);
      const OdDbObjectId activeId = active.isEmpty() ? OdDbObjectId() : db->findLayoutNamed(active);
      if (activeId.isValid()) {
        printValue("Layout Does Not Exist in Drawing, Using Active Layout", layoutName);
        db->setCurrentLayout(activeId);
        ProcessPaperSpace(job, active);
      } else {
        printValue("No Paperspace layouts in Drawing, Using Modelspace", layoutName);
        // The name is cleared because the page now shows model space and no longer stands for a
        // layout.
        job.SetLayoutName(OdString());
        ProcessModelSpace(job, OdString());
      }
    }
  } else if (!job.GetViewName().isEmpty()) {
    traceValue("Process ModelSpace", job.GetViewName());
    ProcessModelSpace(job, job.GetViewName());
    // ProcessModelSpace has already built the layout helper, so the build at the end is skipped
    // here.
    return 0;
  } else {
    const int mode = job.GetSpaceMode();
    // Mode 0 follows the drawing: TILEMODE on means model space, off means paper space. Modes 1
    // and 2 force one or the other, and any other value keeps the current layout as it is.
    if (mode == 1 || (mode == 0 && db->getTILEMODE())) {
      traceMessage("Process ModelSpace");
      ProcessModelSpace(job, OdString());
      return 0;
    }
    if (mode == 2 || mode == 0) {
      traceMessage("Process PaperSpace");
      ProcessPaperSpace(job, OdString());
    }
  }

  traceMessage("Create pLayoutHelper");
  // Built last, after the branches above have settled which layout is current and adjusted its
  // viewport.
  buildLayoutHelper();
  return 0;
}

void ProcessPaperSpace(CJobSettings& job, const OdString& layoutName) {
  OdDbDatabase* db = g_Database.get();
  if (!db) return;
  TRANS_BASE2* t = job.m_translator;
  job.m_viewSizeComputed = false;
  // TILEMODE off switches the drawing to paper space before a layout is looked up and made
  // current.
  db->setTILEMODE(false);

  OdSmartPtr<OdDbDictionary> dict = odDbOpen<OdDbDictionary>(db->getLayoutDictionaryId(true));
  OdDbObjectId id;
  // A layout name is honoured even in last-saved-view mode; that mode matters just when no name is
  // given.
  if (!layoutName.isEmpty() || job.GetSpaceMode() != kSpaceLastSavedView) {
    if (!layoutName.isEmpty()) {
      traceValue("Processing Layout", layoutName);
      OdString decoded = layoutName;
      decoded = fromUnicode(decoded);
      id = dict ? dict->getAt(decoded) : OdDbObjectId();
    } else {
      traceMessage("Paperspace Default");
      id = dict ? dict->getAt(OdString(L"Layout1")) : OdDbObjectId();
    }
    if (id.isValid()) {
      traceMessage("Valid Layout");
      db->setCurrentLayout(id);
    } else {
      traceMessage("Invalid Layout");
      // When the wanted layout is missing, the active one is tried. If that fails too, the current
      // layout stays, and the steps below work on it.
      const OdString active = db->findActiveLayout(false);
      id = active.isEmpty() ? OdDbObjectId() : db->findLayoutNamed(active);
      if (id.isValid()) db->setCurrentLayout(id);
    }
  } else {
    traceMessage("Last Saved View");
    OdDbLayoutPtr current = odDbOpen<OdDbLayout>(db->currentLayoutId());
    id = current ? db->findLayoutNamed(current->getLayoutName()) : OdDbObjectId();
  }

  // Opened by the current layout id and not by the id looked up above, so this works after each of
  // the fallbacks.
  OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(db->currentLayoutId(), OdDb::kForWrite);
  if (!layout) return;
  OdDbObjectIdArray vports = layout->getViewportArray();
  // The per-space lists start over for each paper space page, so boxes measured for an earlier
  // page do not leak into this one.
  g_EntityExtents.clear();
  g_SpaceHasEntityExtents.clear();
  g_GeometryExtents.clear();
  g_SpaceHasGeometryExtents.clear();

  if (!vports.isEmpty()) {
    g_EntityExtents.clear();
    g_SpaceHasEntityExtents.clear();
    g_GeometryExtents.clear();
    g_SpaceHasGeometryExtents.clear();
    g_LayoutScales.clear();
    int counter = 0;
    for (OdDbObjectId vpId : vports) {
      OdSmartPtr<OdDbViewport> vp = odDbOpen<OdDbViewport>(vpId);
      if (!vp) continue;
      double scale = vp->customScale();
      // A small viewport at scale exactly 1 is treated as inch paper: 10 x 8 at 1.0 gets 1 / 25.4,
      // about 0.0394, while 297 x 210 at 1.0 keeps 1.0.
      if (vp->width() < 100 && vp->height() < 100 && scale == 1.0) scale = 1.0 / 25.4;
      if (isDebugMode()) {
        printValue("Custom Scale", scale);
        printValue("Standard Scale", 0);
      }
      g_LayoutScales.push_back(scale);
      const OdGePoint3d c = vp->centerPoint();
      if (t) {
        ++counter;
        // Frames are numbered from 1, and the corners are the centre plus and minus half the size:
        // centre (5, 4) with 10 x 8 gives (0, 0) to (10, 8).
        t->AddSpaceFrame(counter, scale, c.x - vp->width() / 2, c.y - vp->height() / 2, c.x + vp->width() / 2,
                         c.y + vp->height() / 2);
      }
    }
    if (counter == 0) g_LayoutScales.push_back(1.0 / 25.4);
  }

  if (job.GetUnits() == 0) {
    traceMessage("Set Units");
    int32_t code = UnitsCodeFor(db->getINSUNITS());
    // When the drawing's insertion units say nothing, the layout's paper units decide. The codes 1
    // and 5 are the ones UnitsCodeFor gives for inches and millimetres; other paper units leave 0.
    if (code == 0) {
      if (layout->plotPaperUnits() == OdDbPlotSettings::kInches) code = 1;
      else if (layout->plotPaperUnits() == OdDbPlotSettings::kMillimeters) code = 5;
    }
    job.SetUnits(code);
  }

  OdSmartPtr<OdDbViewport> overall = odDbOpen<OdDbViewport>(layout->overallVportId(), OdDb::kForWrite);
  if (!overall) return;
  traceMessage("Valid Viewport");
  const OdAbstractViewPE& pe = odAbstractViewPE();
  // The zoom has to come before the extents are read, since they are what the page is sized from.
  if (job.GetZoomExtents()) pe.zoomExtents(overall.get());

  OdGeExtents3d box;
  if (!pe.viewExtents(overall.get(), box)) return;
  OdGePoint3d mn = box.minPoint(), mx = box.maxPoint();
  // Huge or unbounded corners are cut to 1e101 in size, so the differences and products below stay
  // finite.
  mn.set(std::max(mn.x, -1e101), std::max(mn.y, -1e101), std::max(mn.z, -1e101));
  mx.set(std::min(mx.x, 1e101), std::min(mx.y, 1e101), std::min(mx.z, 1e101));
  const OdGeMatrix3d eyeToWorld = pe.eyeToWorld(overall.get());
  OdGePoint3d target = eyeToWorld * (mn + (mx - mn) / 2);
  const OdGeVector3d dir = pe.direction(overall.get());
  // Clip distances are measured from the target, so moving it along the view direction would shift
  // the clip planes. The part of the move along that direction is taken out: looking along z from
  // an old target at z = 0, a new one at z = 7 goes back to 0.
  if (pe.isFrontClipped(overall.get()) || pe.isBackClipped(overall.get())) {
    const OdGePoint3d old = pe.target(overall.get());
    const OdGeVector3d n = dir.normal();
    target = target - n * n.dotProduct(target - old);
  }
  double extW = mx.x - mn.x, extH = mx.y - mn.y;
  const double x0 = mn.x, y0 = mn.y;
  const double vw = overall->width(), vh = overall->height();
  // A box wider than the viewport gets more height, so that both have the same proportions. A 400
  // x 100 box in a 200 x 100 viewport becomes 400 / (2 * 100) * 100 = 200 high. The small limits
  // keep the divisions away from zero.
  if (std::fabs(extH) > 1e-10 && std::fabs(vw) > 1e-10 && std::fabs(vh) > 1e-10 && extW / extH > vw / vh)
    extH = extW / (vw / vh * extH) * extH;
  // The factor 1.02 leaves a margin of one percent on each side of the content.
  pe.setView(overall.get(), target, dir, pe.upVector(overall.get()), extW * 1.02, extH * 1.02,
             pe.isPerspective(overall.get()));
  traceValue("PS Width", extW);
  traceValue("PS Height", extH);
  if (t) {
    ComputeViewSize(job, extW, extH);
    const OdGeVector3d tr = eyeToWorld.translation();
    // The frame takes the height as adjusted above, while the window keeps the box as it was read,
    // moved by the view's translation.
    t->SetPageFrame(eyeToWorld.scale(), x0, y0, x0 + extW, y0 + extH);
    t->SetViewWindow(mn.x + tr.x, mn.y + tr.y, mx.x + tr.x, mx.y + tr.y);
  }
}

// Switches to model space, builds the layout helper, measures the drawing, fits the view and
// computes the page size. The size comes last because the measuring steps may replace width and
// height several times.
void ProcessModelSpace(CJobSettings& job, const OdString& viewName) {
  OdDbDatabase* db = g_Database.get();
  if (!db) return;
  TRANS_BASE2* t = job.m_translator;
  g_InModelSpace = 1;
  db->setTILEMODE(true);
  traceMessage("******************* In ProcessModelSpace *********************");
  traceValue("   ViewName", viewName);
  // A local copy, so the changes below affect this page and leave the job's own flag alone.
  bool zoomToHeader = job.m_headerZoom;

  ReadGpsMarkers(job);
  // Adds an entry for this space behind those already present; the lists are not cleared here as
  // they are for paper space.
  openNewSpace();

  OdSmartPtr<OdDbViewportTable> vpt = odDbOpen<OdDbViewportTable>(db->getViewportTableId());
  if (job.GetSpaceMode() != kSpaceLastSavedView) {
    const OdDbObjectId model = db->findLayoutNamed(OdString(L"Model"));
    if (model.isValid()) {
      traceMessage("   setCurrentLayout");
      db->setCurrentLayout(model);
    }
    // A named view asks for the header zoom, except in last-saved-view mode, where the stored view
    // is kept.
    if (!viewName.isEmpty()) zoomToHeader = true;
  }

  traceMessage("    setupActiveLayoutViews");
  try {
    // Without a helper there is nothing to fit, so a failure ends the function early and no page
    // size is computed.
    buildLayoutHelper();
  } catch (const OdError& e) {
    printValue("ERROR", e.description());
    return;
  } catch (...) {
    traceMessage("ARRGGHHH !!!");
    return;
  }
  traceMessage("    after setupActiveLayoutViews");

  traceMessage("    getActiveViewportId");
  const OdDbObjectId activeId = vpt ? vpt->getActiveViewportId() : OdDbObjectId();

  traceMessage("    getEXTMIN/getEXTMAX");
  const OdGePoint3d extMin = db->getEXTMIN(), extMax = db->getEXTMAX();
  double width = extMax.x - extMin.x, height = extMax.y - extMin.y;
  double x1 = extMin.x, y1 = extMin.y, x2 = extMax.x, y2 = extMax.y;
  if (t) t->SetViewWindow(x1, y1, x2, y2);
  // A drawing whose extents were never set holds 1e20 in EXTMIN and -1e20 in EXTMAX, so the width
  // comes out as -2e20. The header is then useless for zooming, and a zoom to extents is forced on
  // the job instead.
  if (width <= -2e20 || height <= -2e20) {
    zoomToHeader = false;
    job.m_zoomExtents = true;
  }

  // 0 means the block's box can be used, 1 that it was not measured or could not be, and 5 that
  // its shape is doubtful or no box exists.
  int status = 1;
  OdGeExtents3d geom;
  if (t) {
    status = odGsBlockExtents(db->getModelSpaceId(), geom) ? 0 : 1;
    if (status == 0) {
      const double gw = geom.maxPoint().x - geom.minPoint().x, gh = geom.maxPoint().y - geom.minPoint().y;
      width = gw;
      height = gh;
      const double small = std::min(gw, gh), large = std::max(gw, gh);
      // A flat box (one line) has no ratio worth trusting: measured entity by entity.
      const double ratio = small > 0 ? large / small : HUGE_VAL;
      // A box of 500 x 2 has a ratio of 250 and is sent to the entity pass.
      if (ratio > 100) status = 5;
    }
    // The quick box is accepted just when it also lies within the header's extents; otherwise the
    // entities are measured one by one.
    if (status == 0 && inside(geom, extMin, extMax)) {
      t->SetViewWindow(geom.minPoint().x, geom.minPoint().y, geom.maxPoint().x, geom.maxPoint().y);
    } else {
      OdGeExtents3d all;
      // The measuring tolerance follows the drawing's size: a longer side of 2000 gives 0.2.
      // Without a valid box or a positive side it is 1.0.
      const double side = geom.isValidExtents() ? std::max(width, height) : 0.0;
      const double chord = side > 0 ? side * 1e-4 : 1.0;
      // Entities far beyond any drawing (and block references, whose drawing is the costliest of
      // a plan) take no part in the window.
      auto far = [](const OdGeExtents3d& b) {
        const OdGePoint3d a = b.minPoint(), c = b.maxPoint();
        // One corner past 1e8 in x or y is enough to leave the whole entity out; z is not looked
        // at.
        return a.x < -1e8 || a.y < -1e8 || c.x > 1e8 || c.y > 1e8;
      };
      // isA gives the exact class, so types derived from the block reference still take part.
      auto notReference = [](const OdDbEntity* e) { return e->isA() != OdDbBlockReference::desc(); };
      try {
        // Both branches collect the same kind of box; the debug one also visits references, so
        // that far ones can be listed, but does not add them.
        if (!isDebugMode()) {
          odGsEntityExtentsUnion(db->getModelSpaceId(), chord, notReference,
                                 [&](const OdDbEntity*, const OdGeExtents3d& b) { return !far(b); }, all);
        } else {
          // The debug listing names every far entity, references included, with its whole box.
          odGsEachEntityExtents(db->getModelSpaceId(), chord, [&](const OdDbEntity* e, const OdGeExtents3d& b) {
            if (far(b)) {
              const OdGePoint3d a = b.minPoint(), c = b.maxPoint();
              std::cout << escapeUnicode(e->isA()->name(), OdString(L"\\u")) << std::endl;
              std::cout << "       min x: " << a.x << "   y: " << a.y << std::endl;
              std::cout << "       max x: " << c.x << "   y: " << c.y << std::endl;
              return;
            }
            if (notReference(e)) all.addExt(b);
          });
        }
      } catch (...) {
        // A box left half built by an exception is thrown away, so the earlier window and size
        // stay in force.
        all = OdGeExtents3d();
      }
      if (all.isValidExtents()) {
        t->SetViewWindow(all.minPoint().x, all.minPoint().y, all.maxPoint().x, all.maxPoint().y);
        width = all.maxPoint().x - all.minPoint().x;
        height = all.maxPoint().y - all.minPoint().y;
      }
    }
  }

  OdGsView* activeView = nullptr;
  const OdAbstractViewPE& pe = odAbstractViewPE();
  // The active viewport and the view that shows it, zoomed to model space's extents (measured
  // above when the translator asked for them).
  auto zoomActive = [&](OdRxObject* record) {
    // The stored viewport and the view already built from it get the same zoom, so they do not
    // drift apart. Whichever of the two is null is skipped.
    OdGsView* view = g_LayoutHelper ? g_LayoutHelper->activeView() : nullptr;
    for (OdRxObject* o : {record, static_cast<OdRxObject*>(view)}) {
      if (!o) continue;
      if (geom.isValidExtents()) pe.zoomExtents(o, 1.0, geom);
      else pe.zoomExtents(o);
    }
  };
  // Fitting is for pages whose size is still open. In last-saved-view mode, or when the size flag
  // is already set, the other branch keeps the view unless a zoom to extents is asked for.
  if (job.GetSpaceMode() != kSpaceLastSavedView && !job.m_viewSizeComputed) {
    traceMessage("Not LastSavedView and View Not Set");
    if (activeId.isValid()) {
      traceMessage("    Zoom To Header");
      if (zoomToHeader) {
        traceMessage("    Define Layer Helper");
        activeView = g_LayoutHelper ? g_LayoutHelper->activeView() : nullptr;
        traceMessage("    Get Viewport Table");
        traceMessage("    Define Abstract View Pointer");
        try {
          const OdGePoint3d centre((extMin.x + extMax.x) / 2, (extMin.y + extMax.y) / 2, (extMin.z + extMax.z) / 2);
          if (OdDbObjectPtr rec = activeId.openObject(OdDb::kForWrite))
            pe.setView(rec.get(), centre, OdGeVector3d::kZAxis, pe.upVector(rec.get()), width * 1.02, height * 1.02,
                       false);
          // The helper's view was built before the record changed, so it is given the same centre
          // and size directly. An exception here is dropped and the view stays as it was.
          if (activeView)
            pe.setView(activeView, centre, OdGeVector3d::kZAxis, activeView->upVector(), width * 1.02, height * 1.02,
                       false);
        } catch (...) {
        }
      } else {
        if (!geom.isValidExtents()) status = 5;
        traceMessage("    Zoom to GeomExtents");
        if (status == 0) {
          traceMessage("Calculate Geometric Extents");
          width = geom.maxPoint().x - geom.minPoint().x;
          height = geom.maxPoint().y - geom.minPoint().y;
          // The corners are kept in step with the size, since the page frame at the end is made
          // from them.
          x1 = geom.minPoint().x;
          y1 = geom.minPoint().y;
          x2 = geom.maxPoint().x;
          y2 = geom.maxPoint().y;
          if (t) t->SetViewWindow(x1, y1, x2, y2);
        }
        if (job.GetZoomExtents()) {
          try {
            traceMessage("    Open id");
            OdDbObjectPtr rec = activeId.openObject(OdDb::kForWrite);
            traceMessage("zoomExtents");
            // A failed zoom is logged and not passed on, so the page is still produced with the
            // view as it stands.
            zoomActive(rec.get());
          } catch (...) {
            traceMessage("No Valid Active Viewport");
          }
        }
      }
    }
  } else if (activeId.isValid()) {
    traceMessage("    Last Save View or View Set");
    traceMessage("    Open id");
    OdDbObjectPtr rec = activeId.openObject(OdDb::kForWrite);
    if (job.GetZoomExtents()) {
      traceMessage("    ZoomToExtents");
      zoomActive(rec.get());
    }
    traceMessage("    Define Layer Helper");
    traceMessage("    Get Viewport Table");
    traceMessage("    Define Abstract View Pointer");
    traceMessage("    Define Abstract View");
    activeView = g_LayoutHelper ? g_LayoutHelper->activeView() : nullptr;
  }

  traceValue("MS Width", width);
  traceValue("MS Height", height);
  // Also sets the job's size flag, so a later call finds the size settled unless the flag is
  // cleared in between.
  ComputeViewSize(job, width, height);
  // activeView is filled by the header zoom and by the last-view branch. After a plain zoom to
  // extents it is null, and no page frame is set here.
  if (activeView && t) t->SetPageFrame(activeView->worldToDeviceMatrix().scale(), x1, y1, x2, y2);
}
