// The view of the vectorizing device: it prepares the translator and the pen for every
// drawable the kit draws (handles, hyperlinks, layers, block groups, attributes, colours, line
// types, widths, hatches, texts, images), lets the kit's base draw vectorize it into the sink,
// and closes what it opened.
#pragma once

#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiClipBoundary.h"
#include "OdGsBaseVectorizeView.h"

class ExGsSimpleDevice;

class ExSimpleView : public OdGsBaseVectorizeViewDef {
public:
  ExSimpleView();
  ~ExSimpleView() override;

  // ---- the kit's hooks
  void beginViewVectorization() override { BeginVectorization(); }
  void setupView() override { SetupView(); }
  void draw(const OdGiDrawable* drawable) override;
  void onTraitsModified() override { OnTraitsModified(); }
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override { return Deviation(type, point); }

  void BeginVectorization();
  void SetupView();
  void OnTraitsModified();
  double Deviation(OdGiDeviationType, const OdGePoint3d&) const { return 1e-6; }

  // The entity's line weight as a pen width in millimetres.
  double GetEntityLineWeight(const OdDbEntity* entity) const;
  // Draws the diagonal of the box so that the sink captures it in output coordinates.
  void DrawProbe(const OdGeExtents3d& box);
  // Resets the per-page members (the device calls it for every view it creates).
  void ResetPageState();

  void setSink(OdGiGeometrySimplifier* sink) { m_sink = sink; }
  OdGiGeometrySimplifier* sink() const { return m_sink; }

  unsigned char createBlocks = 0;
  OdString blockLinetypeName;
  OdString blockLayerName;
  OdString hyperlink;
  OdString hyperlinkDescription;
  std::vector<OdString> blockNames;
  std::vector<OdString> blockLayers;
  std::vector<std::string> blockHandles;
  std::vector<OdGeMatrix3d> blockTransforms;
  OdGeMatrix3d blockTransform;

private:
  struct DrawState;
  void drawRoad(const OdGiDrawable* drawable, DrawState& st);
  void closeUp(DrawState& st);
  // The kit's base draw of an in-memory entity, bypassing this view's road.
  void baseDraw(const OdGiDrawable* drawable);
  // Extents step: the drawable's measured box into the current space's entity extents.
  void extentsStep(const OdDbEntity* entity, bool debugLines);

  // Kind branches; true when the drawable ends here (not drawn).
  bool blockReferenceBranch(OdDbBlockReference* ref, DrawState& st);
  void attributeBranch(const OdRxObject* drawable);
  bool textBranch(OdDbText* text, DrawState& st);
  void mtextBranch(OdDbMText* text, DrawState& st);
  bool ellipseBranch(OdDbEllipse* ellipse);
  void circleBranch(OdDbCircle* circle);
  bool lwPolylineBranch(OdDbPolyline* pline, DrawState& st);
  void polyline2dBranch(OdDb2dPolyline* pline, DrawState& st);
  void drawCentreLine(OdDbEntity* pline);
  void solidBranch(OdDbSolid* solid, const OdString& layerName);
  bool hatchBranch(OdDbHatch* hatch, const OdString& layerName);
  bool rasterImageBranch(OdDbRasterImage* image);
  bool oleFrameBranch(OdDbOle2Frame* frame);
  double textLineWeight(const OdDbEntity* entity) const;

  OdGiClipBoundary m_clip;
  OdGiGeometrySimplifier* m_sink = nullptr;
  // The outline of the OLE frame whose picture is being placed: its own draw keeps the
  // picture's file name for the point list it makes.
  const OdGiDrawable* m_oleOutline = nullptr;
};

// Measures an entity by its kind; 1 when the box was set.
int GetEntityExtents(const OdDbEntity* entity, OdGeExtents3d& box, int force);
int CalculateEntityExtents(ExSimpleView* view, const OdGiDrawable* drawable, OdGeExtents3d& box);
// The field replacement of a text ($$$name$$$); false when the text is no field.
bool ReplaceFieldText(const OdString& text, bool multiline, OdString& result);
