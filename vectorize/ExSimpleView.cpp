/*
 * Takes each drawable the kit hands to the view, sets the translator and the shared pen state for
 * it, then lets the kit draw it into the sink. The draw method runs drawRoad, which goes through
 * space, handles, layer, kind, colour and line type before baseDraw, while DrawState notes what
 * has to be undone. closeUp undoes it: it restores changed entities, ends a hatch, text or table
 * and pops the block level. Much of the state is global and read by later calls, so the order of
 * the steps matters. During the base draw OnTraitsModified sets the pen again from the resolved
 * traits.
 */
#include "ExSimpleView.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <unordered_map>

#include "GeometrySink.h"
#include "JobGlobals.h"
#include "JobTables.h"
#include "Log.h"
#include "OdGiEntityDraw.h"
#include "OdRxFastCast.h"
#include "OutputTables.h"
#include "PenSetters.h"
#include "SharedRecords.h"
#include "SpaceExtents.h"
#include "TRANS_BASE2.h"
#include "StringUtils.h"
#include "Unicode.h"
#include "ViewState.h"
#include "ViewTables.h"

#include "ViewDrawState.h"

namespace {

std::string escaped(const OdString& s) { return escapeUnicode(s, OdString(L"\\u")); }

// A handle's text is upper-case hex digits, which escaping leaves as they are.
std::string handleText(const OdDbObject* obj) { return obj->handle().asciiA(); }

// Matches the exact class only; a derived class fails here, unlike with isKindOf. The kind
// branches of drawRoad can therefore stand in any order.
bool isClass(const OdRxObject* obj, const OdRxClass* cls) { return obj && obj->isA() == cls; }

// A class's names as the road files them, made once per class rather than once per entity.
struct ClassTexts {
  // drawRoad ends at once for a class without a DXF name.
  bool dxfNameEmpty = true;
  std::string dxfName;
  std::string name;
  bool commonPenKind = false;  // one of kCommonPenKinds
};

bool isCommonPenKindName(const char* name);

// The returned reference stays good when further classes are added, because an unordered_map does
// not move its elements. Each thread has its own map, so no lock is needed.
const ClassTexts& classTexts(const OdRxClass* cls) {
  thread_local std::unordered_map<const OdRxClass*, ClassTexts> known;
  auto hit = known.find(cls);
  if (hit != known.end()) return hit->second;
  ClassTexts t;
  const OdString dxfName = cls->dxfName();
  t.dxfNameEmpty = dxfName.isEmpty();
  t.dxfName = escaped(dxfName);
  t.name = escaped(cls->name());
  t.commonPenKind = isCommonPenKindName(cls->nameA());
  return known.emplace(cls, std::move(t)).first->second;
}

// Asked of every entity drawn: compare the class's own byte name, with no wide copies.
bool className(const OdRxObject* obj, const char* name) { return obj && std::strcmp(obj->isA()->nameA(), name) == 0; }

OdSmartPtr<OdDbLayerTableRecord> layerOf(const OdDbEntity* ent) {
  // A null result counts as a layer that hides nothing in layerHidesEntity.
  if (!ent || ent->layerId().isNull()) return OdSmartPtr<OdDbLayerTableRecord>();
  // A layer id that names something else is a damaged entity: the road's guard reports it.
  OdSmartPtr<OdDbLayerTableRecord> layer = ent->layerId().safeOpenObject();
  return layer;
}

// What a line type name says to the road: a name of its own, or one of the words that ask for
// another line type (compared as the road compares them, whatever their case).
enum class LinetypeWord { kEmpty, kContinuous, kByLayer, kByBlock, kOwnName };

LinetypeWord linetypeWord(const OdString& name) {
  if (name.isEmpty()) return LinetypeWord::kEmpty;
  if (name.iCompare(L"CONTINUOUS") == 0) return LinetypeWord::kContinuous;
  if (name.iCompare(L"BYLAYER") == 0) return LinetypeWord::kByLayer;
  if (name.iCompare(L"BYBLOCK") == 0) return LinetypeWord::kByBlock;
  return LinetypeWord::kOwnName;
}

// The names of the layer and line type records the road asks for, for every entity. A drawing
// has few such records and its entities name them over and over: the text made from a record's
// stored UTF-8 name (and what it says as a line type) is kept per thread, and made again only
// when that name has changed.
struct RecordName {
  std::string utf8;
  OdString text;
  LinetypeWord word = LinetypeWord::kEmpty;
};

// Records are keyed by address, so comparing the stored name catches a renamed record and also
// another record that has come to lie at the same address. A new entry for "DASHED" starts with an
// empty utf8, differs, and is filled on the first call.
const RecordName& recordNameOf(const OdDbSymbolTableRecord* rec) {
  thread_local std::unordered_map<const OdDbSymbolTableRecord*, RecordName> known;
  RecordName& memo = known[rec];
  const std::string& name = rec->getNameA();
  if (memo.utf8 != name || (memo.text.isEmpty() && !name.empty())) {
    memo.text = rec->getName();
    memo.utf8 = name;
    memo.word = linetypeWord(memo.text);
  }
  return memo;
}

// An id that opens no symbol table record gives the shared empty entry, whose word is kEmpty. The
// result outlives the record opened here, since it lies in the map and not in the record.
const RecordName& recordNameOf(OdDbObjectId id) {
  static const RecordName none;
  OdSmartPtr<OdDbSymbolTableRecord> rec = OdDbSymbolTableRecord::cast(id.openObject().get());
  return rec ? recordNameOf(rec.get()) : none;
}

const OdString& recordName(OdDbObjectId id) { return recordNameOf(id).text; }

bool layerHidesEntity(const OdDbLayerTableRecord* layer) {
  if (!layer) return false;
  // The stored UTF-8 name starts with '*' exactly when its text does; no need to convert it.
  const std::string& name = layer->getNameA();
  return layer->isOff() || layer->isFrozen() || (!name.empty() && name[0] == '*');
}

// The common kinds whose colour, line type, width and extents are set from the entity before it is drawn.
const char* kCommonPenKinds[] = {"AcDbCircle", "AcDbPoint", "AcDbSpline", "AcDbLine", "AcDbEllipse", "AcDbRegion",
                                 "AcDbPolyline", "AcDb2dPolyline", "AcDb3dPolyline", "AcDbLeader", "AcDbMLeader",
                                 "AcDbText", "AcDbMText", "AcDbMPolygon", "AcDbWipeout", "AcDbProxyEntity", "AcDbArc",
                                 "AcDb3dSolid", "AcDbBody"};

bool isCommonPenKindName(const char* name) {
  for (const char* k : kCommonPenKinds)
    if (std::strcmp(name, k) == 0) return true;
  return false;
}

// Asked of every entity drawn: the answer is kept with the class.
bool isCommonPenKind(const OdRxObject* obj) { return obj && classTexts(obj->isA()).commonPenKind; }

}  // namespace

ExSimpleView::ExSimpleView() = default;
ExSimpleView::~ExSimpleView() {
  // A newer view may already have taken the global, which must then stay as it is.
  if (g_CurrentView == this) g_CurrentView = nullptr;
}

void ExSimpleView::ResetPageState() {
  // These four stacks describe the same open block levels and must be emptied and popped together.
  blockNames.clear();
  blockLayers.clear();
  blockHandles.clear();
  blockTransforms.clear();
  blockTransform = OdGeMatrix3d();
}

void ExSimpleView::BeginVectorization() {
  blockTransform = OdGeMatrix3d();
  OdGsBaseVectorizeView::beginViewVectorization();
  const OdGePoint3d probe(0.1, 0.1, 0.1);
  for (int t = kOdGiMaxDevForCircle; t <= kOdGiMaxDevForFacet; ++t) (void)Deviation(OdGiDeviationType(t), probe);
  if (m_sink) m_sink->setDeviation(this);
}

// The clip boundary is handed over in the last statement, so a failure in any step before it
// leaves the view's former boundary in force.
void ExSimpleView::SetupView() {
  try {
    if (m_sink) m_sink->setDrawContext(drawContext());
    const OdGeMatrix3d toDevice = worldToDeviceMatrix();
    const OdGeMatrix3d inverse = toDevice.inverse();
    m_clip = OdGiClipBoundary();
    m_clip.m_bClippingFront = isFrontClipped();
    m_clip.m_bClippingBack = isBackClipped();
    m_clip.m_dFrontClipZ = frontClip();
    m_clip.m_dBackClipZ = backClip();
    m_clip.m_vNormal = viewDir();
    m_clip.m_ptPoint = target();
    std::vector<OdGePoint2dArray> contours;
    viewportClipRegion(contours);
    // Exactly one contour is taken as the clip outline, its device points carried back through the
    // inverse matrix. No contour, or several, falls back to the whole field around the origin,
    // given by two opposite corners: a field of 200 by 100 gives (-100, -50) and (100, 50).
    if (contours.size() == 1) {
      for (const OdGePoint2d& p : contours[0]) {
        OdGePoint3d q = inverse * OdGePoint3d(p.x, p.y, 0);
        m_clip.m_Points.push_back(OdGePoint2d(q.x, q.y));
      }
    } else {
      const double w = fieldWidth(), h = fieldHeight();
      m_clip.m_Points.push_back(OdGePoint2d(-w / 2, -h / 2));
      m_clip.m_Points.push_back(OdGePoint2d(w / 2, h / 2));
    }
    m_clip.m_xToClipSpace = eyeToWorldMatrix();
    setViewClipBoundary(m_clip);
  } catch (...) {
  }
}

void ExSimpleView::OnTraitsModified() {
  OdGsBaseVectorizeView::onTraitsModified();
  const OdGiSubEntityTraitsData& traits = effectiveTraits();
  // A locked colour keeps what drawRoad set, whatever the kit resolves; the fill below follows the
  // traits in both cases.
  if (g_ColorLocked != 1) {
    const OdCmColor& c = traits.trueColor();
    // A true colour is packed with red in the lowest byte: red 255, green 128, blue 0 gives 255 +
    // 128 * 256 = 33023.
    if (c.isByColor())
      SetPenTrueColor(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
    else
      SetPenColorIndex(uint16_t(traits.colorIndex()));
  }
  SetPenFill(int(traits.fillType()));
}

// Goes straight to the kit and past drawRoad, so nothing of the pen, layer or handles is set here.
void ExSimpleView::baseDraw(const OdGiDrawable* drawable) { OdGsBaseVectorizeView::draw(drawable); }

// Gives millimetres from the kit's hundredths, so 25 becomes 0.25. The negative values are codes:
// -3 is the default weight and gives 0, -2 takes the block reference's weight, and -1 takes the
// layer's, or the reference's inside a block while g_BlockRefOnLayerZero is 0.
double ExSimpleView::GetEntityLineWeight(const OdDbEntity* entity) const {
  if (!entity) return 0.0;
  const int w = int(entity->lineWeight());
  // A reference or layer weight can itself be one of the negative codes; it then counts as 0 and
  // is not resolved further.
  auto mm = [](int v) { return v == -3 || v < 0 ? 0.0 : v / 100.0; };
  if (w == -3) return 0.0;
  if (w == -2) return g_BlockRefLineWeight == -3 ? 0.0 : mm(g_BlockRefLineWeight);
  if (w == -1) {
    if (!blockNames.empty() && g_BlockRefOnLayerZero == 0) return mm(g_BlockRefLineWeight);
    OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(entity->layerId());
    return layer ? mm(int(layer->lineWeight())) : 0.0;
  }
  return w / 100.0;
}

// Adds the entity's box to the page's extents. With more than one block level open, or with a box
// that is a single point in x and y, CalculateEntityExtents answers 0 and nothing is added. A
// failure is only traced, so the entity is still drawn.
void ExSimpleView::extentsStep(const OdDbEntity* entity, bool debugLines) {
  if (!(g_InModelSpace || g_InViewport || g_ImportedFromDwf)) return;
  try {
    OdGeExtents3d box;
    if (CalculateEntityExtents(this, entity, box) != 1) return;
    // Reports only a box that reaches outside the extents gathered so far, so the test has to come
    // before the box is added. The index is checked against g_SpaceHasEntityExtents alone, which
    // relies on g_EntityExtents being as long.
    if (debugLines && isDebugMode() && g_CurrentSpace >= 0 && size_t(g_CurrentSpace) < g_SpaceHasEntityExtents.size() &&
        g_SpaceHasEntityExtents[size_t(g_CurrentSpace)] && !g_EntityExtents[size_t(g_CurrentSpace)].contains(box)) {
      printValue("Entity Extents Min", doubleToString(box.minPoint().x) + "," + doubleToString(box.minPoint().y));
      printValue("Entity Extents Max", doubleToString(box.maxPoint().x) + "," + doubleToString(box.maxPoint().y));
    }
    AddEntityExtents(box);
  } catch (...) {
    traceMessage("Error getting extents");
  }
}

// The probe is a two-vertex polyline from the box's lowest to its highest corner, with z left out.
// It belongs to no database and so has no object id; drawRoad would drop it for that, which is why
// it goes to baseDraw.
void ExSimpleView::DrawProbe(const OdGeExtents3d& box) {
  g_ProbeCapture = 1;
  OdSmartPtr<OdDbPolyline> probe = OdDbPolyline::createObject();
  if (OdDbDatabase* db = database()) probe->setDatabaseDefaults(db);
  probe->addVertexAt(0, OdGePoint2d(box.minPoint().x, box.minPoint().y), 0.0, -1.0, -1.0);
  probe->addVertexAt(1, OdGePoint2d(box.maxPoint().x, box.maxPoint().y), 0.0, -1.0, -1.0);
  probe->setLayer(OdString(L"brvExtraLayerDoNotConvert"));
  g_ForceFill = 0;
  try {
    baseDraw(probe.get());
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------

void ExSimpleView::draw(const OdGiDrawable* drawable) {
  // Declared outside the try, so that the handler still knows what drawRoad had changed when it
  // failed.
  DrawState st;
  try {
    drawRoad(drawable, st);
  } catch (...) {
    // Whatever this call opened is closed, so the page's later drawables are unaffected.
    try {
      closeUp(st);
    } catch (...) {
    }
    std::cout << "Error in ExSimpleView::draw   " << g_ObjectDxfName << std::endl;
  }
}

// Undoes what st records and clears each mark, so a second call does not repeat finished work.
// That matters when a failure in here brings draw's handler back to it. With nothing recorded it
// only unlocks the colour.
void ExSimpleView::closeUp(DrawState& st) {
  TRANS_BASE2* t = g_CurrentTranslator;
  g_ColorLocked = 0;
  if (!st.linetypeReplaced.isNull()) {
    st.linetypeReplaced->setLinetype(st.savedLinetype);
    st.linetypeReplaced = OdDbEntityPtr();
  }
  if (!st.lineWeightReplaced.isNull()) {
    st.lineWeightReplaced->setLineWeight(st.savedLineWeight);
    st.lineWeightReplaced = OdDbEntityPtr();
  }
  // All the vertex lists go back together, since widths, bulges and identifiers belong to the
  // points by index.
  if (!st.lw.isNull()) {
    st.lw->m_constantWidth = st.lwConstant;
    st.lw->m_startWidths = st.lwStart;
    st.lw->m_endWidths = st.lwEnd;
    st.lw->m_points = st.lwPoints;
    st.lw->m_bulges = st.lwBulges;
    st.lw->m_vertexIdentifiers = st.lwIds;
    st.lw = OdSmartPtr<OdDbPolyline>();
  }
  if (st.isHatch) {
    if (t) t->EndHatch();
    // While this handle is set, drawRoad files each entity under it, so it must not outlast the
    // hatch.
    g_HatchHandle.clear();
    st.isHatch = false;
  }
  if (st.isText) {
    g_DrawingText = 0;
    st.isText = false;
  }
  if (st.isTable) {
    // While this is 1, GetEntityExtents measures nothing but tables; left on, it would keep every
    // later entity out of the extents.
    g_InTable = 0;
    st.isTable = false;
  }
  if (st.levelOpened) {
    // Cleared before the work, so that a failure further down cannot pop a second level on the
    // next call.
    st.levelOpened = false;
    g_RoomLabelText.empty();
    g_FloorAttribute = 0;
    if (st.groupBegun && t) t->EndGroup(st.levelName);
    if (!blockNames.empty()) blockNames.pop_back();
    if (!blockLayers.empty()) blockLayers.pop_back();
    if (!blockTransforms.empty()) blockTransforms.pop_back();
    if (!blockHandles.empty()) blockHandles.pop_back();
    g_BlockRefColorOverride = 0;
    g_BlockRefOnLayerZero = 0;
    // Falls back to the enclosing level. With transforms A and B stacked, closing B brings back A,
    // and closing A leaves the identity.
    blockTransform = blockTransforms.empty() ? OdGeMatrix3d() : blockTransforms.back();
    blockLayerName.empty();
    g_DropNextFrame = 0;
  }
}

void ExSimpleView::drawRoad(const OdGiDrawable* drawable, DrawState& st) {
  TRANS_BASE2* t = g_CurrentTranslator;
  // 1. Space.
  const int vp = viewportId();
  if (vp != g_LastViewportId) g_LastViewportId = vp;
  if (vp != g_CurrentSpace) {
    // The extents are grown for the new space before its number becomes the current index.
    GrowGeometryExtentsTo(vp);
    if (t) t->SetCurrentSpace(vp);
    g_CurrentSpace = vp;
  }
  // 2. Per-call resets.
  if (!g_KeepWidthFromEntity) g_WidthFromEntity = 0;
  // The keep flag lasts for one call: it spares g_WidthFromEntity at the start of this draw and
  // has to be raised again to spare it at the next.
  g_KeepWidthFromEntity = 0;
  // The outline is drawn on behalf of the OLE frame and needs the picture's file name; any other
  // drawable drops it.
  if (drawable != m_oleOutline) g_OleImageFile.clear();
  g_StrokeTextWithFont = 0;
  g_ForceFill = 0;
  // 3. Database objects only.
  const OdDbObject* cobj = odRxFastCast<OdDbObject>(drawable);
  if (!cobj) {
    if (isDebugMode() && drawable)
      std::cout << "Invalid Drawable Object:  " << static_cast<const void*>(drawable) << "   "
                << escaped(drawable->isA()->name()) << "   " << escaped(drawable->isA()->dxfName()) << std::endl;
    return;
  }
  OdDbObject* obj = const_cast<OdDbObject*>(cobj);  // the road changes the working drawing
  OdDbEntity* ent = odRxFastCast<OdDbEntity>(static_cast<OdRxObject*>(obj));
  // 4. DXF name.
  const ClassTexts& names = classTexts(obj->isA());
  if (names.dxfNameEmpty) return;
  g_FloorAttribute = 0;
  g_CircleEntity = 0;
  g_CircleEntityRadius = 0.0;
  g_ObjectDxfName = names.dxfName;
  if (t) t->SetObjectClassName(names.name);
  // 5. Object id. An OLE frame's outline belongs to no drawing and still carries its picture.
  if (drawable != m_oleOutline && (obj->objectId().isNull() || !obj->objectId().isValid())) return;
  st.baseWanted = true;
  g_PolylineContourType = 0;
  // 6. Sun objects draw nothing.
  if (className(obj, "AcDbSun")) return;
  // 7. Hyperlinks.
  hyperlink.empty();
  // For the kit's strings empty() clears the text, while isEmpty() is the test.
  hyperlinkDescription.empty();
  if (t) t->ClearHyperlink();
  // A table is a kind of block reference too, but it has its own step, so it is ruled out by its
  // exact class.
  const bool isBlockRef = ent && ent->isKindOf(OdDbBlockReference::desc()) && !isClass(ent, OdDbTable::desc());
  if (ent) {
    for (const OdDbHyperlink& link : ent->hyperlinks()) {
      if (isDebugMode()) {
        printValue("  *****************  Hyperlink    ", link.name);
        printValue("  *****************  Description  ", link.description);
        printValue("  *****************  DisplayString  ", link.getDisplayString());
      }
      // Compared with the last link taken, without regard to case: links "A", "a" and "B" send "A"
      // and "B", and "B" stays as the view's hyperlink.
      if (link.name.find(L"handle:") >= 0 || link.name.iCompare(hyperlink) == 0) continue;
      OdString name = link.name;
      name.trimLeft();
      name.trimRight();
      if (name.isEmpty()) continue;
      if (t) t->SetHyperlink(name, link.description, isBlockRef ? 1 : 2);
      hyperlink = name;
      hyperlinkDescription = link.description;
    }
  }
  // 8. Fill kind.
  if (className(obj, "AcDbWipeout")) {
    g_ContrastFill = 1;
  } else {
    // The inner loop flag speaks for one drawable only: it is used here and cleared just below, so
    // the drawable after this one does not inherit it.
    g_ContrastFill = g_InnerLoopFill;
    if (isClass(obj, OdDbSolid::desc())) g_FillOn = 1;
  }
  g_InnerLoopFill = 0;
  // 9. Layer test.
  const bool isAttribute = obj->isKindOf(OdDbAttribute::desc());
  OdSmartPtr<OdDbLayerTableRecord> layer = layerOf(ent);
  // Attributes go on even when their layer is off or frozen.
  if (ent && !isAttribute && layerHidesEntity(layer.get())) return;
  // 10. Handle texts.
  bool hatchPiecesEmptied = false;
  // One entry is taken off for each drawable that gets this far, so the list counts the pieces of
  // a hatch still to come. With three entries, the third call finds the list emptied.
  if (!g_HatchPieces.empty()) {
    g_HatchPieces.pop_back();
    hatchPiecesEmptied = g_HatchPieces.empty();
  }
  const std::string blockHandle = blockHandles.empty() ? std::string() : blockHandles.back();
  // A piece of a hatch goes out under the hatch's handle, not under its own.
  if (!g_HatchHandle.empty()) g_ObjectHandleText = g_HatchHandle;
  else if (ent) g_ObjectHandleText = handleText(ent);
  else g_ObjectHandleText.clear();
  if (t) {
    t->SetObjectHandle(g_ObjectHandleText);
    t->SetBlockHandle(blockHandle);
  }
  // Done only after the handles are sent, so that the last piece still carries the hatch's handle.
  if (hatchPiecesEmptied) {
    g_HatchHandle.clear();
    if (t) t->EndHatch();
  }
  g_ColorDirty = 0;
  // 11. Viewport entities.
  if (OdDbViewport* viewport = OdDbViewport::cast(obj).get()) {
    g_InViewport = 1;
    std::cout << "Entering ViewPort: " << vp << std::endl;
    if (viewport->isNonRectClipOn() && !viewport->nonRectClipEntityId().isNull()) {
      if (OdSmartPtr<OdDbPolyline> clip = odDbOpen<OdDbPolyline>(viewport->nonRectClipEntityId())) {
        PathRecord path;
        // Only the vertices of the clip are taken; arcs between them are not carried over.
        for (const OdGePoint2d& p : clip->m_points) PathRecordAddPoint(path, p.x, p.y);
        if (!path.points.empty()) g_ViewportClipPaths.push_back(path);
      }
    }
    // The viewport's rectangle on the sheet, from its centre and size: centre (10, 5) with width 8
    // and height 4 gives (6, 3) to (14, 7).
    const OdGePoint3d c = viewport->centerPoint();
    g_ViewportExtents.push_back(OdGeExtents3d(OdGePoint3d(c.x - viewport->width() / 2, c.y - viewport->height() / 2, c.z),
                                              OdGePoint3d(c.x + viewport->width() / 2, c.y + viewport->height() / 2, c.z)));
    return;
  }
  // 12. Tables.
  if (isClass(obj, OdDbTable::desc())) {
    // The table is still measured below, because GetEntityExtents handles tables before it looks
    // at this flag. What is drawn inside the table then adds no extents of its own.
    g_InTable = 1;
    st.isTable = true;
    extentsStep(ent, true);
  }
  // 13. Block references, or the entity's layer.
  if (isBlockRef) {
    if (blockReferenceBranch(static_cast<OdDbBlockReference*>(ent), st)) return;
  } else if (ent) {
    // The innermost block level's layer wins over the entity's own unless it is "0". An entity on
    // "Walls" is filed under "Doors" when the level's layer is "Doors", and under "Walls" when it
    // is "0".
    const OdString& layerName = (!blockLayers.empty() && blockLayers.back().compare(L"0") != 0)
                                    ? blockLayers.back()
                                    : recordName(ent->layerId());
    if (t) g_LastLayerName = t->GetCurrentLayerName();
    // The translator is told only when the name changes, and a difference in case alone is no
    // change.
    if (g_LastLayerName.iCompare(layerName) != 0) {
      g_LastLayerName = layerName;
      g_ColorDirty = 1;
      if (t) {
        t->SetCurrentLayerName(layerName);
        t->SetLayerHandle(ent->handle().value());
      }
    } else {
      g_ColorDirty = 0;
    }
  }
  // 14. Attributes.
  attributeBranch(obj);
  // 15. Keep the fill.
  st.savedFill = g_FillOn;
  st.fillSaved = true;
  // Cleared so that the last drawable's fill does not reach this one; the kept value returns after
  // closeUp.
  g_FillOn = 0;
  g_StrokeFontFile.empty();
  // 17. Layouts.
  if (obj->isKindOf(OdDbLayout::desc())) {
    g_FillOn = 0;
    g_SkipNextFill = 1;
    st.baseWanted = false;
  } else if (ent) {
    // 18. Kind branches.
    const OdString layerName = g_LastLayerName;
    bool taken = true;
    if (isClass(ent, OdDbMText::desc())) {
      // Marked before the branch runs, so closeUp also ends the text when the branch throws.
      st.isText = true;
      mtextBranch(static_cast<OdDbMText*>(ent), st);
    } else if (isClass(ent, OdDbText::desc())) {
      st.isText = true;
      if (textBranch(static_cast<OdDbText*>(ent), st)) {
        // This return goes past closeUp, so the text marks are taken back by hand.
        g_DrawingText = 0;
        st.isText = false;
        return;
      }
    } else if (isClass(ent, OdDbOle2Frame::desc())) {
      if (oleFrameBranch(static_cast<OdDbOle2Frame*>(ent))) return;
    } else if (isClass(ent, OdDbCircle::desc())) {
      circleBranch(static_cast<OdDbCircle*>(ent));
    } else if (isClass(ent, OdDbEllipse::desc())) {
      if (ellipseBranch(static_cast<OdDbEllipse*>(ent))) return;
    } else if (isClass(ent, OdDbSolid::desc())) {
      solidBranch(static_cast<OdDbSolid*>(ent), layerName);
    } else if (isClass(ent, OdDbLine::desc())) {
      g_LineWidthFixed = 0;
    } else if (isClass(ent, OdDb2dPolyline::desc())) {
      polyline2dBranch(static_cast<OdDb2dPolyline*>(ent), st);
    } else if (isClass(ent, OdDbPolyline::desc())) {
      if (lwPolylineBranch(static_cast<OdDbPolyline*>(ent), st)) return;
    } else if (isClass(ent, OdDbHatch::desc())) {
      if (hatchBranch(static_cast<OdDbHatch*>(ent), layerName)) return;
      // Marked only when the draw goes on, so that closeUp ends the hatch after the base draw.
      st.isHatch = true;
      // A hatch can reach past every outline it fills: the page's extents take its boundary.
      extentsStep(ent, true);
    } else if (isClass(ent, OdDbRasterImage::desc())) {
      if (rasterImageBranch(static_cast<OdDbRasterImage*>(ent))) return;
    } else {
      taken = false;
      // A 3D face is drawn by the kit alone; the page's extents still take its corners.
      if (isClass(ent, OdDbFace::desc())) extentsStep(ent, true);
    }
    // Kinds without a branch of their own start with no fill and no pending skip; regions keep
    // both as they stand.
    if (!taken && !className(ent, "AcDbRegion")) {
      g_SkipNextFill = 0;
      g_FillOn = 0;
    }
    // Colour, line type, width and extents of the common kinds.
    if (isCommonPenKind(ent)) {
      try {
        if (ent->visibility() == OdDb::kInvisible) return;
        // A width already taken from the entity is left alone.
        if (g_WidthFromEntity != 1) {
          g_LineWidth = GetEntityLineWeight(ent);
          g_LineWidthFixed = 0;
        }
        // The real weight has been read into g_LineWidth above. That order matters: after this
        // change GetEntityLineWeight would see the default code and return 0. closeUp puts the
        // weight back.
        if (isClass(ent, OdDbCircle::desc()) || isClass(ent, OdDbArc::desc())) {
          st.lineWeightReplaced = OdDbEntityPtr(ent);
          st.savedLineWeight = ent->lineWeight();
          ent->setLineWeight(OdDb::kLnWtByLwDefault);
        }
        // Inside a block an entity keeps its own colour; only BYBLOCK takes the reference's, and
        // BYLAYER on layer "0" the reference's layer's. The kit's traits resolve it so (nested
        // references included) and replace this first guess when the entity is drawn, so the
        // colour is not locked here.
        int color = ent->colorIndex();
        // Index 0 means BYBLOCK and 256 BYLAYER. The block test comes first because the
        // reference's colour can itself be 256: 0 becomes 256, then the layer's index, or 7
        // without a layer.
        if (color == 0 && !blockNames.empty()) color = g_BlockRefColorIndex;
        if (color == 256) color = layer ? layer->colorIndex() : 7;
        if (color >= 0) {
          SetPenColorIndex(uint16_t(color));
          // Keeps OnTraitsModified from replacing this colour during the base draw; closeUp lifts
          // the lock.
          if (g_ImportedFromDgn) g_ColorLocked = 1;
        }
        const RecordName& own = recordNameOf(ent->linetypeId());
        const double ltScale = ent->linetypeScale();
        if (own.word == LinetypeWord::kContinuous) {
          ResetPenLineType();
        } else {
          st.savedLinetype = ent->linetypeId();
          static const OdString kContinuous(L"CONTINUOUS");
          // Points into the kept names and copies nothing. The layer lookup below may add an entry
          // to the same map, which does not move this one.
          const OdString* lt = &own.text;
          LinetypeWord word = own.word;
          // BYBLOCK is resolved before BYLAYER, as the reference's line type may be BYLAYER in
          // turn; the word is therefore worked out again and the entity's layer decides. Outside
          // any block BYBLOCK means continuous.
          if (word == LinetypeWord::kByBlock) {
            lt = blockNames.empty() ? &kContinuous : &blockLinetypeName;
            word = linetypeWord(*lt);
          }
          if (word == LinetypeWord::kByLayer && layer) {
            OdSmartPtr<OdDbLinetypeTableRecord> rec = odDbOpen<OdDbLinetypeTableRecord>(layer->linetypeObjectId());
            if (rec) {
              const RecordName& ofLayer = recordNameOf(rec.get());
              lt = &ofLayer.text;
              word = ofLayer.word;
            } else {
              lt = &kContinuous;
              word = LinetypeWord::kContinuous;
            }
          }
          // Whatever is still empty, continuous or an unresolved word here gets the plain pen.
          if (word != LinetypeWord::kOwnName) {
            ResetPenLineType();
          } else if (SetPenLineType(*lt, ltScale) && !g_ViewLinetypeId.isNull()) {
            // The pen now carries the line type, so the entity is drawn with the view's continuous
            // one; otherwise the kit would cut the line into dashes as well.
            st.linetypeReplaced = OdDbEntityPtr(ent);
            ent->setLinetype(g_ViewLinetypeId);
          }
        }
        if (!isAttribute && !layerHidesEntity(layer.get())) extentsStep(ent, true);
      } catch (...) {
        // The entity is still drawn, with the pen as far as it was set.
        printMessage("Warning: Problem Setting Color and LineType");
      }
    } else if (isClass(ent, OdDbRasterImage::desc())) {
      // 20. Raster images outside the common kinds.
      extentsStep(ent, false);
    }
  }
  // 20. The base draw.
  if (st.baseWanted) {
    // A failed draw is swallowed here so that the block level, the changed entity and the fill are
    // still put back below.
    try {
      baseDraw(drawable);
    } catch (...) {
    }
    if (ent && t && t->IsRoomLayer(g_LastLayerName)) drawCentreLine(ent);
  }
  // 21. Close what this call opened; 22. put back the fill.
  closeUp(st);
  if (st.fillSaved) g_FillOn = st.savedFill;
}
