// The view every device's views derive from. It runs the conveyor of OdGiGeometryEntry
// (model transforms, then the world-to-device transform), clips viewport views to their
// rectangle or clip region, and ends in the destination geometry the device connects (its
// sink). Drawables come from add(); update() draws each top-level entity through the virtual
// draw(), whose base implementation here sets the traits (resolving BYLAYER and BYBLOCK) and
// runs the drawable's world draw. Nested drawables (block contents, attributes) reach the
// virtual draw() again, with the reference's traits as their BYBLOCK values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OdGiClipBoundary.h"
#include "OdGiConveyorContext.h"
#include "OdGiConveyorNodes.h"
#include "OdGiDrawable.h"
#include "OdGiLinetyper.h"
#include "OdGsView.h"
#include "OdLimits.h"

class OdGsBaseVectorizeDevice;
class OdDbDatabase;
class OdDbViewport;

class OdGsBaseVectorizeView : public OdGsView,
                              public OdGiSubEntityTraits,
                              public OdGiViewport,
                              public OdGiConveyorContext,
                              public OdGiDeviation {
public:
  OD_RX_DECLARE(OdGsBaseVectorizeView)
  OdGsBaseVectorizeView();
  ~OdGsBaseVectorizeView() override;

  // Binds the view to its device (the device's createView calls it).
  virtual void init(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info = nullptr,
                    bool enableLayerVisibilityPerView = false);
  // The receiver at the end of the conveyor.
  void setDestinationGeometry(OdGiConveyorGeometry* geometry);
  OdGiConveyorGeometry* destinationGeometry() const { return m_destination; }

  // ----- what derived views override
  virtual void beginViewVectorization();
  virtual void endViewVectorization();
  // Called once per update after the matrices are known and before the first drawable.
  virtual void setupView();
  // One drawable: the base draw sets the traits and runs the world draw.
  virtual void draw(const OdGiDrawable* drawable);
  // The effective traits changed (the receiver may read effectiveTraits()).
  virtual void onTraitsModified();
  // What the drawing is for; a view that only measures extents says kOdGiForExtents, and
  // entities then draw what counts for their extents but is not shown (a pattern hatch's
  // boundary).
  virtual OdGiRegenType regenType() const { return kOdGiStandardDisplay; }
  // The chord deviation in output (device) units; half a device unit by default.
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override;

  // ----- queries for derived views and receivers
  const OdGiSubEntityTraitsData& effectiveTraits() const override { return m_effective; }
  OdGiConveyorContext* drawContext() { return this; }
  const OdGiDeviation& deviationObject() const { return *this; }
  OdGiContext* giContext() const override { return userGiContext(); }
  const OdRxObject* currentDrawable() const override { return m_drawableStack.empty() ? nullptr : m_drawableStack.back(); }
  OdDbDatabase* database() const;
  int viewportId() const override { return m_viewportId; }
  void setViewportId(int id) { m_viewportId = id; }
  OdDbObjectId viewportObjectId() const { return m_viewportObjectId; }
  OdGeMatrix3d eyeToWorldMatrix() const;
  OdGeMatrix3d worldToEyeMatrix() const { return viewingMatrix(); }
  OdGeVector3d viewDir() const override;
  // The device rectangle of this view (its viewport part of the device).
  OdGsDCRect viewportDeviceRect() const;
  // A clip boundary handed by the derived view; kept for queries. The view clips its output
  // itself to its viewport rectangle and clip region (set by the layout helper), which is what
  // such a boundary describes.
  void setViewClipBoundary(const OdGiClipBoundary& boundary) { m_clipBoundary = boundary; m_hasClipBoundary = true; }
  const OdGiClipBoundary* viewClipBoundary() const { return m_hasClipBoundary ? &m_clipBoundary : nullptr; }
  // Clip the output to the viewport rectangle (and region); on for paper-space viewport views.
  void setClipToViewport(bool clip) { m_clipToViewport = clip; }
  bool clipToViewport() const { return m_clipToViewport; }
  // Nesting depth of the drawable being drawn (0 top level).
  int nestingDepth() const { return int(m_drawableStack.size()) - 1; }
  // Drawables nested inside each other: the blocks the limit allows, and room for what a
  // block's entities nest themselves (attributes, dimension blocks).
  static int maxNestingDepth() { return odLimits().blockNesting + 8; }
  const std::vector<OdRxObjectPtr>& drawables() const { return m_drawables; }
  // The entry of the conveyor (entities' geometry).
  OdGiGeometry& geometry() { return m_entry; }
  OdGiWorldDraw& worldDraw();
  OdGiViewportDraw& viewportDraw();

  // ----- OdGsView
  OdGsDevice* device() const override;
  OdGiContext* userGiContext() const override { return m_context; }
  void setUserGiContext(OdGiContext* context) override { m_context = context; }
  void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) override;
  void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  void setViewportClipRegion(const std::vector<OdGePoint2dArray>& contours) override { m_clipRegion = contours; }
  void viewportClipRegion(std::vector<OdGePoint2dArray>& contours) const override { contours = m_clipRegion; }
  void setViewportBorderVisibility(bool visible) override { m_borderVisible = visible; }
  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector, double fieldWidth,
               double fieldHeight, Projection projection = kParallel) override;
  OdGePoint3d position() const override { return m_position; }
  OdGePoint3d target() const override { return m_target; }
  OdGeVector3d upVector() const override { return m_up; }
  double fieldWidth() const override { return m_fieldWidth; }
  double fieldHeight() const override { return m_fieldHeight; }
  bool isPerspective() const override { return false; }
  void setMode(RenderMode mode) override { m_mode = mode; }
  RenderMode mode() const override { return m_mode; }
  void zoom(double factor) override;
  void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) override;
  void setEnableFrontClip(bool e) override { m_frontClipOn = e; }
  bool isFrontClipped() const override { return m_frontClipOn; }
  void setFrontClip(double d) override { m_frontClip = d; }
  double frontClip() const override { return m_frontClip; }
  void setEnableBackClip(bool e) override { m_backClipOn = e; }
  bool isBackClipped() const override { return m_backClipOn; }
  void setBackClip(double d) override { m_backClip = d; }
  double backClip() const override { return m_backClip; }
  OdGeMatrix3d worldToDeviceMatrix() const override;
  OdGeMatrix3d viewingMatrix() const override;
  OdGeMatrix3d projectionMatrix() const override;
  OdGeMatrix3d screenMatrix() const override;
  bool add(OdGiDrawable* drawable, OdRxObject* model = nullptr) override;
  bool erase(OdGiDrawable* drawable) override;
  void eraseAll() override { m_drawables.clear(); }
  void update() override;
  void freezeLayer(OdDbObjectId id) override { m_frozenLayers.push_back(id); }
  void thawLayer(OdDbObjectId id) override;
  void clearFrozenLayers() override { m_frozenLayers.clear(); }

  // ----- OdGiSubEntityTraits (what the drawable sets while it draws)
  void setColor(std::int16_t colorIndex) override;
  void setTrueColor(const OdCmColor& color) override;
  void setLayer(OdDbObjectId layerId) override;
  void setLineType(OdDbObjectId lineTypeId) override;
  void setFillType(OdGiFillType fillType) override;
  void setLineWeight(OdDb::LineWeight lineWeight) override;
  void setLineTypeScale(double scale) override;
  void setThickness(double thickness) override;
  void setTransparency(OdCmTransparency transparency) override;
  void setSelectionMarker(OdGsMarker marker) override;
  void setPlotStyleName(OdDbObjectId id) override;
  std::int16_t color() const override { return m_raw.color(); }
  OdCmColor trueColor() const override { return m_raw.trueColor(); }
  OdDbObjectId layer() const override { return m_raw.layer(); }
  OdDbObjectId lineType() const override { return m_raw.lineType(); }
  OdGiFillType fillType() const override { return m_raw.fillType(); }
  OdDb::LineWeight lineWeight() const override { return m_raw.lineWeight(); }
  double lineTypeScale() const override { return m_raw.lineTypeScale(); }
  double thickness() const override { return m_raw.thickness(); }
  OdCmTransparency transparency() const override { return m_raw.transparency(); }

  // ----- OdGiViewport
  OdGeMatrix3d getModelToEyeTransform() const override;
  OdGeMatrix3d getEyeToModelTransform() const override;
  OdGeMatrix3d getWorldToEyeTransform() const override { return viewingMatrix(); }
  OdGeMatrix3d getEyeToWorldTransform() const override { return eyeToWorldMatrix(); }
  OdGePoint3d getCameraLocation() const override { return m_position; }
  OdGePoint3d getCameraTarget() const override { return m_target; }

  // Reports an entity that cannot be drawn (handle and why); the page goes on.
  static void trace(const std::string& message);
  static void setTraceHandler(std::function<void(const std::string&)> handler);

protected:
  // Draws one top-level drawable added to the view (a block record: its layout, then its
  // entities in order).
  virtual void drawTopLevel(const OdRxObject* drawable);
  // The border rectangle of a paper-space viewport, through this view's conveyor.
  void drawViewportBorder(const OdDbViewport* viewport);
  // Draws a drawable nested in the one being drawn.
  void drawNested(const OdGiDrawable* drawable);
  // Whether the effective layer hides the drawable.
  bool isLayerHidden(OdDbObjectId effectiveLayer) const;
  void resolveTraits();
  void traitsChanged();
  // Gives the line-type stage the dash pattern of the effective line type.
  void updateLinetype();

private:
  class WorldDraw;
  class ViewportDraw;
  struct BlockContext {
    OdCmColor color;
    OdDbObjectId lineType;
    OdDb::LineWeight lineWeight;
    OdDbObjectId layer;
  };

  void setEntityTraits(const OdRxObject* drawable);
  OdDbObjectId effectiveLayerOf(OdDbObjectId layer) const;

  OdGsBaseVectorizeDevice* m_device = nullptr;
  OdGiContext* m_context = nullptr;
  OdGiConveyorGeometry* m_destination = nullptr;
  OdGiGeometryEntry m_entry;
  OdGiLinetyper m_linetyper;
  OdGiClipNode m_clip;
  OdDbObjectId m_patternLinetype;
  double m_patternScale = -1;
  WorldDraw* m_worldDraw;
  ViewportDraw* m_viewportDraw;

  std::vector<OdRxObjectPtr> m_drawables;
  std::vector<const OdRxObject*> m_drawableStack;
  std::vector<BlockContext> m_blockStack;
  std::vector<OdDbObjectId> m_frozenLayers;
  OdGiSubEntityTraitsData m_raw;
  OdGiSubEntityTraitsData m_effective;
  bool m_suppressTraitsNotify = false;

  int m_viewportId = 0;
  OdDbObjectId m_viewportObjectId;
  OdGePoint2d m_vpLowerLeft{0, 0}, m_vpUpperRight{1, 1};
  std::vector<OdGePoint2dArray> m_clipRegion;
  bool m_borderVisible = false;
  // Set when the base draw ran a viewport entity's own draw (which draws its border).
  bool m_viewportBorderDrawn = false;
  bool m_clipToViewport = false;
  OdGiClipBoundary m_clipBoundary;
  bool m_hasClipBoundary = false;

  OdGePoint3d m_position{0, 0, 1};
  OdGePoint3d m_target{0, 0, 0};
  OdGeVector3d m_up{0, 1, 0};
  double m_fieldWidth = 1.0, m_fieldHeight = 1.0;
  RenderMode m_mode = k2DOptimized;
  bool m_frontClipOn = false, m_backClipOn = false;
  double m_frontClip = 0, m_backClip = 0;
};

// The view base under the name the drawing system's own views derive from.
using OdGsBaseVectorizeViewDef = OdGsBaseVectorizeView;
