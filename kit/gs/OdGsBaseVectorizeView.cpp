#include "OdGsBaseVectorizeView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <optional>

#include "OdDbModel.h"
#include "OdGiEntityDraw.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdParallelChunks.h"
#include "OdRxFastCast.h"

OD_RX_DEFINE_ABSTRACT(OdGsView, OdRxObject, "")
OD_RX_DEFINE_ABSTRACT(OdGsDevice, OdRxObject, "")
OD_RX_DEFINE(OdGsBaseVectorizeView, OdGsView, "")

namespace {

std::string handleText(const OdRxObject* d) {
  if (const OdDbObject* o = dynamic_cast<const OdDbObject*>(d)) return o->handle().ascii().toUtf8();
  return "-";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
class OdGsBaseVectorizeView::WorldDraw : public OdGiWorldDraw {
public:
  explicit WorldDraw(OdGsBaseVectorizeView& v) : m_view(v) {}
  OdGiGeometry& rawGeometry() const override { return m_view.m_entry; }
  OdGiSubEntityTraits& subEntityTraits() const override { return m_view; }
  OdGiContext* context() const override { return m_view.userGiContext(); }
  double deviation(OdGiDeviationType t, const OdGePoint3d& p) const override {
    // In model units: the view's deviation is in device units.
    double s = m_view.worldToDeviceMatrix().scale();
    return m_view.deviation(t, p) / (s > 0 ? s : 1.0);
  }
  int nestingDepth() const override { return m_view.nestingDepth(); }
  OdGiRegenType regenType() const override { return m_view.regenType(); }

private:
  OdGsBaseVectorizeView& m_view;
};

class OdGsBaseVectorizeView::ViewportDraw : public OdGiViewportDraw {
public:
  explicit ViewportDraw(OdGsBaseVectorizeView& v) : m_view(v) {}
  OdGiGeometry& rawGeometry() const override { return m_view.m_entry; }
  OdGiSubEntityTraits& subEntityTraits() const override { return m_view; }
  OdGiContext* context() const override { return m_view.userGiContext(); }
  double deviation(OdGiDeviationType t, const OdGePoint3d& p) const override {
    double s = m_view.worldToDeviceMatrix().scale();
    return m_view.deviation(t, p) / (s > 0 ? s : 1.0);
  }
  OdGiViewport& viewport() const override { return m_view; }
  int nestingDepth() const override { return m_view.nestingDepth(); }
  OdGiRegenType regenType() const override { return m_view.regenType(); }

private:
  OdGsBaseVectorizeView& m_view;
};

// ---------------------------------------------------------------------------------------------
OdGsBaseVectorizeView::OdGsBaseVectorizeView()
    : m_worldDraw(new WorldDraw(*this)), m_viewportDraw(new ViewportDraw(*this)) {
  odGiRegisterEntityDraws();
  m_entry.setNestedDraw([this](const OdGiDrawable* d) { drawNested(d); });
  m_clip.setDeviation(this);
  m_clip.setDrawContext(this);
  m_linetyper.setDeviation(this);
  m_linetyper.setDrawContext(this);
  m_linetyper.setScaleSource([this] { return m_entry.currentTransform().scale(); });
}

OdGsBaseVectorizeView::~OdGsBaseVectorizeView() {
  delete m_worldDraw;
  delete m_viewportDraw;
}

OdGiWorldDraw& OdGsBaseVectorizeView::worldDraw() { return *m_worldDraw; }
OdGiViewportDraw& OdGsBaseVectorizeView::viewportDraw() { return *m_viewportDraw; }

void OdGsBaseVectorizeView::trace(const std::string& message) { odGiTrace(message); }
void OdGsBaseVectorizeView::setTraceHandler(std::function<void(const std::string&)> handler) {
  odGiSetTraceHandler(std::move(handler));
}

void OdGsBaseVectorizeView::init(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info, bool) {
  m_device = device;
  if (device) m_context = device->userGiContext();
  if (info) {
    if (info->viewportId >= 0) m_viewportId = int(info->viewportId);
    m_viewportObjectId = info->viewportObjectId;
  }
}

void OdGsBaseVectorizeView::setDestinationGeometry(OdGiConveyorGeometry* geometry) { m_destination = geometry; }

OdGsDevice* OdGsBaseVectorizeView::device() const { return m_device; }

OdDbDatabase* OdGsBaseVectorizeView::database() const { return m_context ? m_context->database() : nullptr; }

void OdGsBaseVectorizeView::beginViewVectorization() {}
void OdGsBaseVectorizeView::endViewVectorization() {}
void OdGsBaseVectorizeView::setupView() {}
void OdGsBaseVectorizeView::onTraitsModified() {}

double OdGsBaseVectorizeView::deviation(OdGiDeviationType, const OdGePoint3d&) const { return 0.5; }

// ----- view geometry ------------------------------------------------------------------------
void OdGsBaseVectorizeView::setViewport(const OdGePoint2d& ll, const OdGePoint2d& ur) {
  m_vpLowerLeft = ll;
  m_vpUpperRight = ur;
}

void OdGsBaseVectorizeView::getViewport(OdGePoint2d& ll, OdGePoint2d& ur) const {
  ll = m_vpLowerLeft;
  ur = m_vpUpperRight;
}

void OdGsBaseVectorizeView::setView(const OdGePoint3d& position, const OdGePoint3d& target,
                                    const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                                    Projection) {
  m_position = position;
  m_target = target;
  if (m_position.isEqualTo(m_target)) m_position = m_target + OdGeVector3d::kZAxis;
  m_up = upVector.isZeroLength() ? OdGeVector3d::kYAxis : upVector.normal();
  m_fieldWidth = (fieldWidth > 0 && std::isfinite(fieldWidth)) ? fieldWidth : 1.0;
  m_fieldHeight = (fieldHeight > 0 && std::isfinite(fieldHeight)) ? fieldHeight : 1.0;
}

void OdGsBaseVectorizeView::zoom(double factor) {
  if (factor > 0 && std::isfinite(factor)) {
    m_fieldWidth /= factor;
    m_fieldHeight /= factor;
  }
}

void OdGsBaseVectorizeView::zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) {
  // The box in eye coordinates sets the field; the target moves to its centre.
  OdGeExtents3d box(minPt, maxPt);
  if (!box.isValidExtents()) return;
  OdGeMatrix3d toEye = viewingMatrix();
  OdGeExtents3d eye = box;
  eye.transformBy(toEye);
  OdGePoint3d centerEye = eye.center();
  OdGePoint3d centerWorld = eyeToWorldMatrix() * OdGePoint3d(centerEye.x, centerEye.y, 0);
  OdGeVector3d dir = m_position - m_target;
  m_target = centerWorld;
  m_position = m_target + dir;
  double w = eye.maxPoint().x - eye.minPoint().x, h = eye.maxPoint().y - eye.minPoint().y;
  m_fieldWidth = w > 0 ? w : (h > 0 ? h : 1.0);
  m_fieldHeight = h > 0 ? h : m_fieldWidth;
}

OdGeVector3d OdGsBaseVectorizeView::viewDir() const { return (m_position - m_target).normal(); }

OdGeMatrix3d OdGsBaseVectorizeView::eyeToWorldMatrix() const {
  OdGeVector3d z = viewDir();
  OdGeVector3d x = m_up.crossProduct(z);
  if (x.isZeroLength()) x = odGeArbitraryXAxis(z);
  x.normalize();
  OdGeVector3d y = z.crossProduct(x).normal();
  OdGeMatrix3d m;
  return m.setCoordSystem(m_target, x, y, z);
}

OdGeMatrix3d OdGsBaseVectorizeView::viewingMatrix() const { return eyeToWorldMatrix().inverse(); }

OdGsDCRect OdGsBaseVectorizeView::viewportDeviceRect() const {
  OdGsDCRect dev(0, 100, 0, 100);
  if (m_device) m_device->getSize(dev);
  auto lerp = [](long a, long b, double t) { return long(std::lround(a + (b - a) * t)); };
  return OdGsDCRect(lerp(dev.m_min.x, dev.m_max.x, m_vpLowerLeft.x), lerp(dev.m_min.x, dev.m_max.x, m_vpUpperRight.x),
                    lerp(dev.m_min.y, dev.m_max.y, m_vpLowerLeft.y), lerp(dev.m_min.y, dev.m_max.y, m_vpUpperRight.y));
}

OdGeMatrix3d OdGsBaseVectorizeView::projectionMatrix() const {
  // Eye to normalised: the field maps to -1..1 in both directions.
  return OdGeMatrix3d::scaling(OdGeVector3d(2.0 / m_fieldWidth, 2.0 / m_fieldHeight, 1.0));
}

OdGeMatrix3d OdGsBaseVectorizeView::screenMatrix() const {
  OdGsDCRect r = viewportDeviceRect();
  double dw = double(r.m_max.x - r.m_min.x), dh = double(r.m_max.y - r.m_min.y);
  OdGeMatrix3d m;
  m.entry[0][0] = dw / 2;
  m.entry[1][1] = dh / 2;
  m.entry[0][3] = r.m_min.x + dw / 2;
  m.entry[1][3] = r.m_min.y + dh / 2;
  return m;
}

OdGeMatrix3d OdGsBaseVectorizeView::worldToDeviceMatrix() const {
  // One scale for both axes (so circles stay circles): the field grows in the direction where
  // the device is relatively larger.
  OdGsDCRect r = viewportDeviceRect();
  double dw = double(r.m_max.x - r.m_min.x), dh = double(r.m_max.y - r.m_min.y);
  double sx = dw != 0 ? std::fabs(dw) / m_fieldWidth : 0.0, sy = dh != 0 ? std::fabs(dh) / m_fieldHeight : 0.0;
  double s = (sx > 0 && sy > 0) ? std::min(sx, sy) : std::max(sx, sy);
  if (!(s > 0) || !std::isfinite(s)) s = 1.0;
  OdGeMatrix3d screen;
  screen.entry[0][0] = dw < 0 ? -s : s;
  screen.entry[1][1] = dh < 0 ? -s : s;
  screen.entry[2][2] = s;
  screen.entry[0][3] = r.m_min.x + dw / 2;
  screen.entry[1][3] = r.m_min.y + dh / 2;
  return screen * viewingMatrix();
}

bool OdGsBaseVectorizeView::add(OdGiDrawable* drawable, OdRxObject*) {
  if (!drawable) return false;
  m_drawables.emplace_back(drawable);
  return true;
}

bool OdGsBaseVectorizeView::erase(OdGiDrawable* drawable) {
  auto it = std::find_if(m_drawables.begin(), m_drawables.end(), [&](const OdRxObjectPtr& p) { return p.get() == drawable; });
  if (it == m_drawables.end()) return false;
  m_drawables.erase(it);
  return true;
}

void OdGsBaseVectorizeView::thawLayer(OdDbObjectId id) {
  m_frozenLayers.erase(std::remove(m_frozenLayers.begin(), m_frozenLayers.end(), id), m_frozenLayers.end());
}

// ----- the update road -------------------------------------------------------------------
void OdGsBaseVectorizeView::update() {
  OdGeMatrix3d toDevice = worldToDeviceMatrix();
  m_entry.resetModelTransforms();
  m_entry.setOutputTransform(toDevice);
  OdGsDCRect r = viewportDeviceRect();
  OdGeExtents3d frame;
  frame.addPoint(OdGePoint3d(double(r.m_min.x), double(r.m_min.y), -1e300));
  frame.addPoint(OdGePoint3d(double(r.m_max.x), double(r.m_max.y), 1e300));
  if (auto* s = dynamic_cast<OdGiGeometrySimplifier*>(m_destination)) s->setInfiniteLineFrame(frame);
  m_clip.setInfiniteLineFrame(frame);
  if (m_clipToViewport) {
    m_clip.setDestinationGeometry(m_destination);
    if (!m_clipRegion.empty()) m_clip.setClipContours(m_clipRegion);
    else m_clip.setClipRectangle(OdGePoint2d(double(r.m_min.x), double(r.m_min.y)),
                                 OdGePoint2d(double(r.m_max.x), double(r.m_max.y)));
    m_linetyper.setDestinationGeometry(&m_clip);
  } else {
    m_linetyper.setDestinationGeometry(m_destination);
  }
  m_linetyper.setInfiniteLineFrame(frame);
  m_entry.setDestinationGeometry(&m_linetyper);
  beginViewVectorization();
  setupView();
  // The output transform may have changed in the hooks (a derived view's set-up).
  m_entry.setOutputTransform(worldToDeviceMatrix());
  // What a view draws to measure extents is not output.
  m_entry.setCounted(regenType() != kOdGiForExtents);
  std::vector<OdRxObjectPtr> list = m_drawables;  // the hooks may add or erase
  for (const OdRxObjectPtr& d : list) drawTopLevel(d.get());
  endViewVectorization();
}

// A block of at least twice as many entities has its texts laid out ahead on several threads,
// a window of entities at a time so that only one window's layouts are kept.
constexpr size_t kPreparedEntitiesPerThread = 4096;
constexpr size_t kPreparedWindow = 32768;
// Tessellated polylines take far more memory than laid-out texts: they come in smaller windows.
constexpr size_t kPreparedPolylineWindow = 4096;

void OdGsBaseVectorizeView::drawTopLevel(const OdRxObject* drawable) {
  const OdDbBlockTableRecord* btr = dynamic_cast<const OdDbBlockTableRecord*>(drawable);
  if (!btr) {
    draw(drawable);
    return;
  }
  // A space: its layout first, then the entities in the order of the block.
  if (OdDbObjectPtr layout = btr->getLayoutId().openObject(); layout && !btr->isModelSpaceName())
    draw(layout.get());
  std::vector<OdDbObjectId> ids = btr->entityIds();  // drawing may append to the block
  // The texts of a large block are laid out on several threads before they are drawn in order.
  // So are its polylines tessellated, under the transform and deviation that the destination
  // will tessellate them with.
  const bool prepare = chunkThreadCount(ids.size(), kPreparedEntitiesPerThread) > 1;
  std::optional<OdGiPreparedTexts> texts;
  std::optional<OdGiPreparedPolylines> polylines;
  auto window = [&ids](size_t i, size_t size) {
    const auto from = ids.begin() + std::ptrdiff_t(i);
    return std::vector<OdDbObjectId>(from, from + std::ptrdiff_t(std::min(size, ids.size() - i)));
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    if (prepare && i % kPreparedWindow == 0) {
      texts.reset();
      try {
        texts.emplace(window(i, kPreparedWindow));
      } catch (...) {
        texts.reset();  // the window's texts are laid out as they are drawn
      }
    }
    if (prepare && i % kPreparedPolylineWindow == 0) {
      polylines.reset();
      if (auto* sink = dynamic_cast<OdGiGeometrySimplifier*>(m_destination)) {
        const OdGeMatrix3d& toOutput = m_entry.currentTransform();
        const bool identity = toOutput.isIdentity(OdGeTol(1e-15));
        try {
          polylines.emplace(window(i, kPreparedPolylineWindow), identity ? nullptr : &toOutput,
                            sink->deviation(kOdGiMaxDevForCurve, OdGePoint3d()));
        } catch (...) {
          polylines.reset();  // the window's polylines are tessellated as they are drawn
        }
      }
    }
    OdDbObjectPtr obj = ids[i].openObject();
    if (!obj) continue;
    try {
      m_viewportBorderDrawn = false;
      draw(obj.get());
      // A view that does not draw viewport entities itself still shows their borders when it
      // is asked to (the paper view of a layout); they follow the viewport entity at once.
      if (m_borderVisible && !m_viewportBorderDrawn)
        if (const OdDbViewport* vp = dynamic_cast<const OdDbViewport*>(obj.get())) drawViewportBorder(vp);
    } catch (const OdError& e) {
      trace("skipped " + handleText(obj.get()) + " (" + obj->isA()->dxfName().toUtf8() + "): " +
            e.description().toUtf8());
    }
  }
  if (prepare) {
    // What the workers prepared was freed into their own heaps, which the rest of the run does
    // not draw on: it goes back to the system rather than stay resident to the end.
    texts.reset();
    polylines.reset();
    malloc_trim(0);
  }
}

void OdGsBaseVectorizeView::drawViewportBorder(const OdDbViewport* vp) {
  if (!vp || odDbIsOverallViewport(vp) || !vp->isOn() || !(vp->m_width > 0) || !(vp->m_height > 0)) return;
  const double hw = vp->m_width / 2, hh = vp->m_height / 2;
  const OdGePoint3d& c = vp->m_center;
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(hw) || !std::isfinite(hh)) return;
  OdGePoint3d r[5] = {{c.x - hw, c.y - hh, c.z}, {c.x + hw, c.y - hh, c.z}, {c.x + hw, c.y + hh, c.z},
                      {c.x - hw, c.y + hh, c.z}, {c.x - hw, c.y - hh, c.z}};
  m_entry.polyline(5, r);
}

void OdGsBaseVectorizeView::drawNested(const OdGiDrawable* drawable) {
  if (!drawable) return;
  if (nestingDepth() + 1 >= maxNestingDepth()) {
    odLimitReached(OdLimit::kBlockNesting);
    trace("skipped " + handleText(drawable) + ": blocks nested deeper than " + std::to_string(maxNestingDepth()));
    return;
  }
  // The traits of the drawable being drawn become the BYBLOCK values of what it nests.
  m_blockStack.push_back({m_effective.trueColor(), m_effective.lineType(), m_effective.lineWeight(),
                          m_effective.layer()});
  OdGiSubEntityTraitsData savedRaw = m_raw, savedEffective = m_effective;
  try {
    draw(drawable);
  } catch (const OdError& e) {
    trace("skipped " + handleText(drawable) + ": " + e.description().toUtf8());
  }
  m_blockStack.pop_back();
  m_raw = savedRaw;
  m_effective = savedEffective;
  onTraitsModified();
}

void OdGsBaseVectorizeView::draw(const OdGiDrawable* drawable) {
  if (!drawable) return;
  if (int(m_drawableStack.size()) >= maxNestingDepth()) {
    odLimitReached(OdLimit::kBlockNesting);
    trace("skipped " + handleText(drawable) + ": nesting deeper than " + std::to_string(maxNestingDepth()));
    return;
  }
  if (const OdDbObject* obj = odRxFastCast<OdDbObject>(drawable); obj && obj->isErased()) return;
  if (const OdDbEntity* ent = odRxFastCast<OdDbEntity>(drawable); ent && ent->visibility() == OdDb::kInvisible)
    return;
  m_drawableStack.push_back(drawable);
  struct Pop {
    std::vector<const OdRxObject*>& s;
    ~Pop() { s.pop_back(); }
  } pop{m_drawableStack};

  m_suppressTraitsNotify = true;
  m_raw = OdGiSubEntityTraitsData();
  setEntityTraits(drawable);
  unsigned flags = odGiSetAttributes(drawable, this);
  m_suppressTraitsNotify = false;
  if (flags & kDrawableIsInvisible) return;
  resolveTraits();
  if (isLayerHidden(m_effective.layer())) return;
  onTraitsModified();
  if (odRxFastCast<OdDbViewport>(drawable)) m_viewportBorderDrawn = true;
  if (!odGiWorldDraw(drawable, m_worldDraw)) odGiViewportDraw(drawable, m_viewportDraw);
}

// ----- traits ---------------------------------------------------------------------------------
void OdGsBaseVectorizeView::setEntityTraits(const OdRxObject* drawable) {
  const OdDbEntity* ent = odRxFastCast<OdDbEntity>(drawable);
  if (!ent) return;
  m_raw.setTrueColor(ent->color());
  if (!ent->color().isByColor()) m_raw.setColor(ent->colorIndex());
  m_raw.setLayer(ent->layerId());
  m_raw.setLineType(ent->linetypeId());
  m_raw.setLineTypeScale(ent->linetypeScale());
  m_raw.setLineWeight(ent->lineWeight());
  m_raw.setTransparency(ent->transparency());
  m_raw.setPlotStyleName(ent->plotStyleNameId());
  m_raw.setFillType(kOdGiFillNever);
}

OdDbObjectId OdGsBaseVectorizeView::effectiveLayerOf(OdDbObjectId layer) const {
  // Inside a block, geometry on layer "0" takes the reference's layer.
  if (m_blockStack.empty()) return layer;
  OdDbDatabase* db = layer.database();
  if (layer.isNull() || (db && layer == db->getLayerZeroId())) return m_blockStack.back().layer;
  return layer;
}

bool OdGsBaseVectorizeView::isLayerHidden(OdDbObjectId layerId) const {
  if (layerId.isNull()) return false;
  if (std::find(m_frozenLayers.begin(), m_frozenLayers.end(), layerId) != m_frozenLayers.end()) return true;
  OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(layerId);
  if (!layer) return false;
  if (m_context && m_context->isPlotGeneration()) return layer->isFrozen();
  return layer->isOff() || layer->isFrozen();
}

void OdGsBaseVectorizeView::resolveTraits() {
  m_effective = m_raw;
  OdDbObjectId layerId = effectiveLayerOf(m_raw.layer());
  m_effective.setLayer(layerId);
  OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(layerId);
  OdDbDatabase* db = layerId.database();
  if (!db) db = database();
  const BlockContext* block = m_blockStack.empty() ? nullptr : &m_blockStack.back();

  // Colour.
  OdCmColor c = m_raw.trueColor();
  if (c.isByLayer()) {
    if (layer) {
      c = layer->color();
      if (!c.isByColor() && (c.colorIndex() < 1 || c.colorIndex() > 255)) c.setColorIndex(7);
    } else {
      c.setColorIndex(7);
    }
  } else if (c.isByBlock()) {
    if (block) c = block->color;
    else c.setColorIndex(7);
  } else if (c.isNone() || c.isForeground()) {
    c.setColorIndex(7);
  }
  if (!c.isByColor()) m_effective.setColor(c.colorIndex());
  else m_effective.setColor(c.colorIndex() > 0 && c.colorIndex() < 256 ? c.colorIndex() : 7);
  // After the index: setColor turns the colour into an index colour, a true colour stays one.
  m_effective.setTrueColor(c);

  // Line type.
  OdDbObjectId lt = m_raw.lineType();
  if (db) {
    if (lt.isNull() || lt == db->getLinetypeByLayerId()) lt = layer ? layer->linetypeObjectId() : db->getLinetypeContinuousId();
    else if (lt == db->getLinetypeByBlockId()) lt = block ? block->lineType : db->getLinetypeContinuousId();
    if (lt == db->getLinetypeByLayerId() || lt == db->getLinetypeByBlockId() || lt.isNull())
      lt = db->getLinetypeContinuousId();
  }
  m_effective.setLineType(lt);

  // Line weight.
  OdDb::LineWeight lw = m_raw.lineWeight();
  if (lw == OdDb::kLnWtByLayer) lw = layer ? layer->lineWeight() : OdDb::kLnWtByLwDefault;
  else if (lw == OdDb::kLnWtByBlock) lw = block ? block->lineWeight : OdDb::kLnWtByLwDefault;
  if (lw == OdDb::kLnWtByLayer || lw == OdDb::kLnWtByBlock) lw = OdDb::kLnWtByLwDefault;
  m_effective.setLineWeight(lw);
  updateLinetype();
}

void OdGsBaseVectorizeView::updateLinetype() {
  OdDbObjectId lt = m_effective.lineType();
  double scale = m_effective.lineTypeScale();
  if (lt == m_patternLinetype && scale == m_patternScale) return;
  m_patternLinetype = lt;
  m_patternScale = scale;
  std::vector<double> dashes;
  std::vector<OdGiLinetypeElement> elements;
  if (OdSmartPtr<OdDbLinetypeTableRecord> rec = odDbOpen<OdDbLinetypeTableRecord>(lt)) {
    OdDbDatabase* db = lt.database();
    double factor = (std::isfinite(scale) && scale > 0 ? scale : 1.0) * (db ? db->getLTSCALE() : 1.0);
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1.0;
    for (int i = 0; i < rec->numDashes(); ++i) {
      dashes.push_back(rec->dashLengthAt(i) * factor);
      // Complex line types: the shape or text drawn at this dash.
      OdGiLinetypeElement e;
      if (rec->dashHasShape(i) || rec->dashHasText(i)) {
        const OdDbLinetypeDash& d = rec->m_dashes[std::size_t(i)];
        e.present = true;
        e.flags = d.complexType;
        e.shapeNumber = d.shapeNumber;
        e.text = rec->textAt(i).wstr();
        odGiTextStyleFromRecord(d.styleId, e.style);
        e.style.loadStyleRec(db);
        e.scale = d.scale;
        e.rotation = d.rotation;
        e.offsetX = d.offsetX;
        e.offsetY = d.offsetY;
        e.linetypeScale = factor;
      }
      elements.push_back(std::move(e));
    }
  }
  m_linetyper.setPattern(std::move(dashes), std::move(elements));
}

void OdGsBaseVectorizeView::traitsChanged() {
  if (m_suppressTraitsNotify) return;
  resolveTraits();
  onTraitsModified();
}

void OdGsBaseVectorizeView::setColor(std::int16_t i) { m_raw.setColor(i); traitsChanged(); }
void OdGsBaseVectorizeView::setTrueColor(const OdCmColor& c) { m_raw.setTrueColor(c); traitsChanged(); }
void OdGsBaseVectorizeView::setLayer(OdDbObjectId id) { m_raw.setLayer(id); traitsChanged(); }
void OdGsBaseVectorizeView::setLineType(OdDbObjectId id) { m_raw.setLineType(id); traitsChanged(); }
void OdGsBaseVectorizeView::setFillType(OdGiFillType t) { m_raw.setFillType(t); traitsChanged(); }
void OdGsBaseVectorizeView::setLineWeight(OdDb::LineWeight w) { m_raw.setLineWeight(w); traitsChanged(); }
void OdGsBaseVectorizeView::setLineTypeScale(double s) { m_raw.setLineTypeScale(s); traitsChanged(); }
void OdGsBaseVectorizeView::setThickness(double t) { m_raw.setThickness(t); traitsChanged(); }
void OdGsBaseVectorizeView::setTransparency(OdCmTransparency t) { m_raw.setTransparency(t); traitsChanged(); }
void OdGsBaseVectorizeView::setSelectionMarker(OdGsMarker m) { m_raw.setSelectionMarker(m); m_effective.setSelectionMarker(m); }
void OdGsBaseVectorizeView::setPlotStyleName(OdDbObjectId id) { m_raw.setPlotStyleName(id); traitsChanged(); }

OdGeMatrix3d OdGsBaseVectorizeView::getModelToEyeTransform() const {
  return viewingMatrix() * m_entry.getModelToWorldTransform();
}
OdGeMatrix3d OdGsBaseVectorizeView::getEyeToModelTransform() const { return getModelToEyeTransform().inverse(); }
