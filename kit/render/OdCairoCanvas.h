// The end of the drawing conveyor for every cairo device: it draws the primitives that reach
// it into a cairo context the caller owns (an image surface, a PDF page, anything cairo draws
// on). The canvas knows nothing of the surface: the caller gives it the transform from the
// conveyor's output coordinates to the context's user space, how many user units make one
// millimetre (for line weights), whether edges are anti-aliased, and how colours are treated.
//
// What it draws, from the effective traits of the view that draws through it:
//   - open point lists as strokes, closed ones as closed strokes or, when the traits fill, as
//     filled areas (even-odd); one point as a dot of the line's width;
//   - the boundary loops of one hatch and the glyph contours of one text as one even-odd area,
//     so that islands and the counters of letters stay open;
//   - text through the kit's text engine (shape-font strokes, TrueType outlines filled);
//   - raster images placed by their origin and pixel vectors, clipped to their boundary;
//   - colours: true colours as they are, index colours through the palette, then the pen
//     mapper (a plot style table), then the colour policy; transparency as cairo alpha;
//   - line weights (mm) in user units when line-weight display is on, never thinner than the
//     minimum width; with it off every stroke has the minimum width.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "OdDb.h"
#include "OdGeMatrix3d.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGsDefs.h"

class OdRxObject;

enum class OdCairoColorPolicy {
  kAsIs,        // the colours of the drawing
  kMonochrome,  // every colour black; the background colour (masks) stays as it is
  kGreyscale,   // every colour its luminance grey (0.30 red + 0.59 green + 0.11 blue)
};

// What a plot style table changes for one index colour. Absent members keep the object's.
struct OdCairoPenOverride {
  bool hasColor = false;
  ODCOLORREF color = 0;      // red in the low byte (ODRGB)
  bool hasLineWeight = false;
  double lineWeightMm = 0;   // millimetres
};

// Maps the index colour an entity is drawn with (1..255) to its pen; a plot style table
// implements it.
class OdCairoPenMapper {
public:
  virtual ~OdCairoPenMapper() = default;
  virtual OdCairoPenOverride penFor(int colorIndex) const = 0;
};

class OdCairoCanvas : public OdGiGeometrySimplifier {
public:
  explicit OdCairoCanvas(cairo_t* cr = nullptr);
  ~OdCairoCanvas() override;

  // ----- set by the caller (the surface's owner)
  // The context drawn into; not owned. Null: everything is dropped.
  void setCairo(cairo_t* cr);
  cairo_t* cairo() const { return m_cr; }
  // Output coordinates of the conveyor (device coordinates of the views) to the context's user
  // space; only the x-y part is used. Identity by default.
  void setOutputTransform(const OdGeMatrix3d& outputToUser);
  const OdGeMatrix3d& outputTransform() const { return m_toUser; }
  // User units per millimetre of line weight (pixels per mm, or 72 / 25.4 points per mm).
  void setUnitsPerMm(double units) { m_unitsPerMm = units > 0 ? units : m_unitsPerMm; }
  double unitsPerMm() const { return m_unitsPerMm; }
  // Whether strokes take their line weights; off: every stroke has the minimum width.
  void setLineWeightDisplay(bool on) { m_lineWeights = on; }
  bool lineWeightDisplay() const { return m_lineWeights; }
  // The thinnest stroke, in user units (1 by default: one pixel).
  void setMinLineWidth(double width) { m_minWidth = width > 0 ? width : m_minWidth; }
  double minLineWidth() const { return m_minWidth; }
  // The weight of strokes whose line weight is "default" (0.25 mm unless set).
  void setDefaultLineWeight(OdDb::LineWeight weight) { m_defaultWeight = weight >= 0 ? weight : OdDb::kLnWt025; }
  void setAntiAlias(bool on) { m_antiAlias = on; }
  bool antiAlias() const { return m_antiAlias; }
  void setColorPolicy(OdCairoColorPolicy policy) { m_policy = policy; }
  OdCairoColorPolicy colorPolicy() const { return m_policy; }
  // A last word on each colour after the policy (for callers with a rule of their own).
  void setColorHook(std::function<ODCOLORREF(ODCOLORREF)> hook) { m_hook = std::move(hook); }
  // The 256 index colours (entry 7 is black on light palettes, white on dark ones).
  void setPalette(const ODCOLORREF* palette, int numColors);
  // The colour behind the drawing: kept by the monochrome and greyscale policies.
  void setBackground(ODCOLORREF color) { m_background = color; }
  ODCOLORREF background() const { return m_background; }
  // Plot style colours and weights; not owned; null: none.
  void setPenMapper(const OdCairoPenMapper* mapper) { m_penMapper = mapper; }
  const OdCairoPenMapper* penMapper() const { return m_penMapper; }

  // ----- used by the views
  // Restricts what follows to contours in output coordinates (even-odd) until the matching
  // popClip; every push saves the context's state.
  void pushClip(const std::vector<OdGePoint2dArray>& contours);
  void popClip();
  // Paints the whole clip area (or surface) with a colour, as it is (no policy).
  void paint(ODCOLORREF color);
  // Draws what is still gathered (a hatch's or text's area). Views call it at their end.
  void flush();

  // ----- what a primitive is drawn with now (tests and derived devices)
  // The colour of the current traits after palette, pen mapper, policy and hook.
  ODCOLORREF currentColor() const;
  // Alpha 0..1 of the current traits.
  double currentAlpha() const;
  // The stroke width of the current traits in user units.
  double currentLineWidth() const;

  // ----- the conveyor's receiver
  void polylineOut(std::int32_t numPoints, const OdGePoint3d* vertexList) override;
  void polygonOut(std::int32_t numPoints, const OdGePoint3d* vertexList) override;
  void textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                const OdGeVector3d* extrusion = nullptr) override;
  void shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                 int shapeNumber, const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion = nullptr) override;
  void rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                  const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                  bool transparency = false, double brightness = 50.0, double contrast = 50.0,
                  double fade = 0.0) override;

private:
  struct Pen {
    ODCOLORREF color = 0;
    double alpha = 1.0;
    double width = 1.0;
  };
  Pen currentPen() const;
  ODCOLORREF applyPolicy(ODCOLORREF color) const;
  void setSource(const Pen& pen);
  void addRing(std::int32_t n, const OdGePoint3d* v, bool close);
  void fillNow(std::int32_t n, const OdGePoint3d* v);
  // Whether closed lists of the current drawable gather into one area.
  bool gathersAreas() const;
  void gather(std::int32_t n, const OdGePoint3d* v);

  cairo_t* m_cr = nullptr;
  OdGeMatrix3d m_toUser;
  double m_unitsPerMm = 96.0 / 25.4;
  bool m_lineWeights = false;
  double m_minWidth = 1.0;
  OdDb::LineWeight m_defaultWeight = OdDb::kLnWt025;
  bool m_antiAlias = false;
  OdCairoColorPolicy m_policy = OdCairoColorPolicy::kAsIs;
  std::function<ODCOLORREF(ODCOLORREF)> m_hook;
  std::vector<ODCOLORREF> m_palette;
  ODCOLORREF m_background = ODRGB(255, 255, 255);
  const OdCairoPenMapper* m_penMapper = nullptr;
  int m_clipDepth = 0;

  // The area being gathered: its rings (in user space), for whom, with what.
  std::vector<std::vector<OdGePoint2d>> m_rings;
  const OdRxObject* m_ringsOwner = nullptr;
  Pen m_ringsPen;
  bool m_inText = false;
};
