// Shared helpers of the vectorizer tests: a recording translator, record collectors, DXF
// fixtures and a run of the device over a drawing's model space.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExGsSimpleDevice.h"
#include "ExSimpleView.h"
#include "GeometrySink.h"
#include "JobGlobals.h"
#include "LineTypes.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"
#include "OdGiContextForDbDatabase.h"
#include "OdStreamBuf.h"
#include "PenSetters.h"
#include "SharedRecords.h"
#include "SpaceExtents.h"
#include "TRANS_BASE2.h"
#include "TextSink.h"
#include "VecDump.h"
#include "ViewState.h"

// Records every primitive in its display list; one view, a fine tolerance.
struct Recorder : TRANS_BASE2 {
  // An ordinary member, so that a test can select another output format before it draws.
  int format = 1016;
  Recorder() {
    m_tolerance = 1e-6;
    // Readers such as fillColorIndex index the first view directly, so one has to exist from the
    // start.
    DefineView(L"Model", kModelSpaceView);
    SetCurrentLayerName(L"0");
  }
  // Needed for a full ellipse to arrive as an ellipse record; NativeCirclesArcsAndEllipses counts
  // on it.
  int SupportsEllipses() override { return 1; }
  int CanAddColors() override { return 1; }
  int GetOutputFormat() override { return format; }
};

// Flat copies of the records from the nested view, layer and colour group lists, so that a test
// can count and index them without walking the tree.
struct Collected {
  std::vector<LineRecord> lines;
  std::vector<ArcRecord> arcs;
  std::vector<EllipseRecord> circles, ellipses;
  std::vector<PathRecord> paths, fills;
  std::vector<PointXY> points;
  std::vector<std::pair<FontRecord, TextRecord>> texts;
  std::vector<ImageRecord> images;
  std::vector<std::pair<OdString, OdString>> groupLayers;  // group name, layer name
  std::vector<OdString> layerOf;                            // layer of every line, in order
};

// group is null for the layers directly in a view. Inside a group, each layer adds a name pair
// even if it holds no primitives.
inline void collectLayers(const std::list<LayerRecord>& layers, Collected& c, const OdString* group) {
  for (const LayerRecord& l : layers) {
    if (group) c.groupLayers.push_back({*group, l.name});
    for (const ColorGroupRecord& g : l.colorGroups) {
      for (const auto& r : g.lines) {
        c.lines.push_back(r);
        // Pushed together with the line, so layerOf[i] always belongs to lines[i].
        c.layerOf.push_back(l.name);
      }
      c.arcs.insert(c.arcs.end(), g.arcs.begin(), g.arcs.end());
      // Circles and ellipses share one list in the translator and are told apart by kind alone.
      for (const auto& e : g.ellipses) (e.kind == kEllipseKind ? c.ellipses : c.circles).push_back(e);
      c.paths.insert(c.paths.end(), g.paths.begin(), g.paths.end());
      c.fills.insert(c.fills.end(), g.fills.begin(), g.fills.end());
      c.points.insert(c.points.end(), g.points.begin(), g.points.end());
      for (const auto& f : g.fonts)
        for (const auto& t : f.texts) c.texts.push_back({f, t});
      c.images.insert(c.images.end(), g.images.begin(), g.images.end());
    }
  }
}

// Takes a snapshot: what is drawn later does not show in a result already returned, so a test
// collects again. In each view the view's own layers come before its groups.
inline Collected collect(const TRANS_BASE2& t) {
  Collected c;
  for (const ViewRecord& v : t.m_views) {
    collectLayers(v.layers, c, nullptr);
    for (const GroupRecord& g : v.groups) collectLayers(g.layers, c, &g.name);
  }
  return c;
}

// Every process-wide state of the vectorizing side back to its start.
inline void resetVectorizerGlobals() {
  // The sink keeps its state in globals, so a value left by one test would change the next.
  // Globals missing from this list have to be restored by the test or fixture that sets them.
  g_LineTypeName = OdString();
  g_LineTypeScale = 0;
  g_LineTypeContinuous = 0;
  g_LineTypeComplex = 0;
  g_LineWidth = 0;
  g_LineWidthFixed = 0;
  g_FillOn = g_ForceFill = g_SkipNextFill = g_PathClosed = 0;
  g_ContinuousEntity = 0;
  g_BackgroundMask = 0;
  g_HatchLoopType = 0;
  g_LastColorIndex = 0;
  g_LastTrueColor = 0;
  g_LastColorWasTrue = 0;
  // The one flag here that starts at 1 and not at 0.
  g_ColorDirty = 1;
  g_ColorLocked = 0;
  g_ProbeCapture = g_DropNextFrame = g_CircleEntity = g_InnerLoopFill = 0;
  g_OleImageFile.clear();
  g_CircleEntityRadius = 0;
  g_LineTypes.clear();
  g_ComplexLineTypes.clear();
  // No space is current; 0 is not used for that.
  g_CurrentSpace = -1;
  g_EntityExtents.clear();
  g_SpaceHasEntityExtents.clear();
  ResetGeometryExtents();
  g_HatchHandle.clear();
  g_HatchPieces.clear();
  g_WidthFromEntity = g_KeepWidthFromEntity = 0;
  g_StrokeTextWithFont = 0;
  g_BlockAttributes.Clear();
  g_BlockRefCounter = 0;
  // Font choices are kept by style name. A stale entry would decide the font of a later test that
  // reuses a name such as "Title".
  g_FontChoiceCache.clear();
  g_LastFontChoiceValid = 0;
  g_InViewport = 0;
  g_InTable = 0;
  g_LastLayerName = OdString();
  g_BlockRefColorOverride = g_BlockRefOnLayerZero = 0;
  g_ViewportExtents.clear();
}

// A DXF from "code value" pairs separated by '|'.
inline std::string dxf(const std::string& compact) { return vecdumpDxfText(compact); }

inline OdDbDatabasePtr readDxfText(const std::string& text) {
  odRegisterDxfCodec();
  // Built on the first call and kept until the program ends, so it outlives the databases that the
  // tests read through it. readDxfFile holds a separate object.
  static OdStaticRxObject<OdDbHostAppServices> services;
  OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createCopy(text, OdString("fixture.dxf"));
  return services.readFile(s.get());
}

inline OdDbDatabasePtr readDxfFile(const std::string& path) {
  odRegisterDxfCodec();
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services.readFile(OdString(path.c_str()));
}

// Vectorizes model space through the device, output coordinates equal to world coordinates
// (a 100 x 100 field on a device of 100 x 100 units centred on the origin).
inline void vectorizeModel(OdDbDatabase* db, TRANS_BASE2& t, double field = 100.0) {
  // Stays set after the return, unlike g_Database, which is emptied at the end. The caller has to
  // keep t alive or clear the pointer.
  g_CurrentTranslator = &t;
  g_Database = OdDbDatabasePtr(db);
  OdSmartPtr<OdGiContextForDbDatabase> ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db, false);
  OdGsDevicePtr device = ExGsSimpleDevice::CreateDevice(1);
  device->setUserGiContext(ctx.get());
  // Whole units only: a field of 100 gives 50, and 101 gives 50 as well, because the fraction is
  // cut off.
  const long half = long(field / 2);
  device->onSize(OdGsDCRect(-half, half, -half, half));
  OdGsViewPtr view = device->createView();
  // Seen from +Z towards the origin with Y up. The view is as wide and high as the device
  // rectangle, 100 units on 100, which keeps the scale at 1.
  view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 2.0 * half, 2.0 * half);
  // If model space does not open, the view stays empty and the update records nothing from it.
  if (OdDbObjectPtr space = db->getModelSpaceId().openObject()) view->add(space.get());
  device->addView(view.get());
  // The drawing happens here; the steps before only set up the context, the device and the view.
  device->update();
  g_Database = OdDbDatabasePtr();
}

// A complete TABLES section in the compact form that dxf() expands. It ends with a separator, so a
// test can append its next section directly. Group 62 gives the three layers different colours: 7,
// 5 and 3.
const char* const kLayers =
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|"
    "0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|2 KITCHEN|70 0|62 5|6 CONTINUOUS|"
    "0 LAYER|2 HALL|70 0|62 3|6 CONTINUOUS|"
    "0 ENDTAB|0 ENDSEC|";
