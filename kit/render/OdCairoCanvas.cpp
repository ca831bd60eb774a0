/*
 * Draws the geometry, text, images and clips it receives through a cairo context. Points pass
 * through m_toUser on their way to cairo, and colour and width come from the current drawing
 * traits by way of the pen. Lines and images are painted at once, while the closed areas of a
 * hatch or a text are gathered as rings and filled together, so that inner rings cut holes. Those
 * pending rings are the state to watch: anything that draws, clips or changes the context or
 * transform must call flush first, or the painting order changes.
 */
#include "OdCairoCanvas.h"

#include <algorithm>
#include <cmath>

#include "OdDbEntities.h"
#include "OdGiConveyorContext.h"
#include "OdGiSubEntityTraits.h"
#include "OdGsPalette.h"

namespace {

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Luminance of a device colour as a grey level 0..255.
std::uint8_t luminance(ODCOLORREF c) {
  // The weights add up to 1, so white stays 255; pure green gives 0.59 * 255 = 150.45, which
  // rounds to 150.
  double y = 0.30 * ODGETRED(c) + 0.59 * ODGETGREEN(c) + 0.11 * ODGETBLUE(c);
  return std::uint8_t(std::clamp(std::lround(y), 0L, 255L));
}

// One pixel of a row of the image as 0xAARRGGBB (premultiplied, as cairo keeps ARGB32).
std::uint32_t pixelAt(const OdGiRasterImage& img, const OdGiPixelFormatInfo& f, const std::uint8_t* row,
                      std::uint32_t x, int transparentIndex) {
  auto channel = [&](std::uint32_t bits, std::uint8_t offset) { return std::uint8_t((bits >> offset) & 0xFF); };
  std::uint32_t a = 255, r = 0, g = 0, b = 0;
  const unsigned bpp = f.bitsPerPixel;
  if (bpp == 24 || bpp == 32) {
    // The bytes are joined lowest first whatever the machine's byte order, and the format's
    // offsets then pick each channel. Alpha is read only when the format declares 8 bits of it;
    // otherwise the pixel stays opaque.
    const std::uint8_t* p = row + std::size_t(x) * (bpp / 8);
    std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                         (bpp == 32 ? std::uint32_t(p[3]) << 24 : 0u);
    r = channel(bits, f.redOffset);
    g = channel(bits, f.greenOffset);
    b = channel(bits, f.blueOffset);
    if (bpp == 32 && f.numAlphaBits == 8) a = channel(bits, f.alphaOffset);
  } else if (bpp == 1 || bpp == 4 || bpp == 8) {
    const std::size_t bit = std::size_t(x) * bpp;
    // The leftmost pixel sits in a byte's highest bits. With 4 bits per pixel, x = 3 starts at bit
    // 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
    const unsigned shift = 8 - bpp - unsigned(bit % 8);
    const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
    if (img.numColors() > index) {
      std::uint32_t c = img.color(index);
      r = (c >> 16) & 0xFF; g = (c >> 8) & 0xFF; b = c & 0xFF;
    } else {
      // An index without a palette entry becomes an even grey ramp: index 5 of a 4-bit image gives
      // 5 * 255 / 15 = 85.
      r = g = b = bpp == 1 ? (index ? 255 : 0) : index * 255 / ((1u << bpp) - 1);
    }
    if (int(index) == transparentIndex) a = 0;
  } else {
    // Any other pixel depth yields a fully transparent pixel, so such an image draws nothing
    // rather than failing.
    return 0;
  }
  // Cairo expects the colours already multiplied by alpha: 200 at alpha 128 is stored as 200 * 128
  // / 255 = 100.
  r = r * a / 255; g = g * a / 255; b = b * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// The image as a cairo surface, top row first; null when it cannot be made.
cairo_surface_t* surfaceOf(const OdGiRasterImage& img, bool transparency) {
  const std::uint32_t w = img.pixelWidth(), h = img.pixelHeight();
  // Cairo's image surfaces go no further than 32767 pixels a side.
  if (w == 0 || h == 0 || w > 32767 || h > 32767) return nullptr;
  const OdGiPixelFormatInfo f = img.pixelFormat();
  const std::uint32_t lineSize = img.scanLineSize();
  // pixelAt reads a row without bounds checks, so a scan line must hold all w pixels: 10 pixels of
  // 1 bit need (10 + 7) / 8 = 2 bytes. The 64-bit product keeps a large width from wrapping round.
  if (lineSize < (std::uint64_t(w) * f.bitsPerPixel + 7) / 8) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
  // On failure cairo returns an error surface, not null, and that object still has to be
  // destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<std::uint8_t> row(lineSize);
  // No palette index equals -1, so without transparency every indexed pixel stays opaque.
  const int transparentIndex = transparency ? img.transparentColor() : -1;
  for (std::uint32_t y = 0; y < h; ++y) {
    img.scanLines(row.data(), y, 1);
    // Row 0 of the image is its bottom row.
    auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(h - 1 - y) * std::size_t(stride));
    for (std::uint32_t x = 0; x < w; ++x) out[x] = pixelAt(img, f, row.data(), x, transparentIndex);
  }
  // The pixels were written behind cairo's back; cairo must be told before it uses the surface as
  // a source.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

OdCairoCanvas::OdCairoCanvas(cairo_t* cr) : m_cr(cr) { setPalette(odcmAcadLightPalette(), 256); }

// The context is borrowed: no reference is taken or dropped here, so the caller keeps it alive.
// Rings still gathered are discarded unpainted, so call flush before the canvas goes.
OdCairoCanvas::~OdCairoCanvas() = default;

void OdCairoCanvas::setCairo(cairo_t* cr) {
  // Pending rings belong to the old context and must be painted there before the switch. A null
  // context is allowed; the drawing methods then return without effect.
  flush();
  m_cr = cr;
}

void OdCairoCanvas::setOutputTransform(const OdGeMatrix3d& outputToUser) {
  flush();
  m_toUser = outputToUser;
}

void OdCairoCanvas::setPalette(const ODCOLORREF* palette, int numColors) {
  // The default fills all 256 entries first, so a shorter palette replaces only its own part and
  // currentPen can index 1 to 255 without a check. A null palette restores the default.
  m_palette.assign(odcmAcadLightPalette(), odcmAcadLightPalette() + 256);
  if (palette)
    for (int i = 0; i < numColors && i < 256; ++i) m_palette[std::size_t(i)] = palette[i];
}

// ---------------------------------------------------------------------------------------------
ODCOLORREF OdCairoCanvas::applyPolicy(ODCOLORREF c) const {
  switch (m_policy) {
    case OdCairoColorPolicy::kAsIs: break;
    case OdCairoColorPolicy::kMonochrome:
      // The background colour is kept, so that areas drawn in it to cover something do not turn
      // black.
      if (c != m_background) c = ODRGB(0, 0, 0);
      break;
    case OdCairoColorPolicy::kGreyscale: {
      std::uint8_t y = luminance(c);
      c = ODRGB(y, y, y);
      break;
    }
  }
  return m_hook ? m_hook(c) : c;
}

OdCairoCanvas::Pen OdCairoCanvas::currentPen() const {
  Pen pen;
  OdGiSubEntityTraitsData plain;
  const OdGiSubEntityTraitsData& t = m_drawContext ? m_drawContext->effectiveTraits() : plain;
  const OdCmColor& tc = t.trueColor();
  // The index stays -1 for a true colour, which keeps the pen mapper from applying to it below.
  int index = -1;
  if (tc.isByColor()) {
    pen.color = ODRGB(tc.red(), tc.green(), tc.blue());
  } else {
    index = tc.isForeground() ? 7 : t.colorIndex();
    // Indices outside 1 to 255 name no colour of their own here and fall back to 7, the
    // foreground.
    if (index < 1 || index > 255) index = 7;
    pen.color = m_palette[std::size_t(index)];
  }
  // Line weights are hundredths of a millimetre, so 25 means 0.25 mm. Negative values are symbolic
  // and take the default weight.
  double weightMm = int(t.lineWeight() >= 0 ? t.lineWeight() : m_defaultWeight) / 100.0;
  if (m_penMapper && index > 0) {
    OdCairoPenOverride o = m_penMapper->penFor(index);
    if (o.hasColor) pen.color = o.color;
    if (o.hasLineWeight && o.lineWeightMm >= 0) weightMm = o.lineWeightMm;
  }
  // The policy comes after the pen mapper, so colours set by an override are also turned to black
  // or grey and passed to the hook.
  pen.color = applyPolicy(pen.color);
  const OdCmTransparency tr = t.transparency();
  pen.alpha = tr.isByAlpha() ? tr.alpha() / 255.0 : 1.0;
  // With line weights off, every line gets the minimum width, whatever its weight or override.
  pen.width = m_lineWeights ? std::max(m_minWidth, weightMm * m_unitsPerMm) : m_minWidth;
  return pen;
}

ODCOLORREF OdCairoCanvas::currentColor() const { return currentPen().color; }
double OdCairoCanvas::currentAlpha() const { return currentPen().alpha; }
double OdCairoCanvas::currentLineWidth() const { return currentPen().width; }

void OdCairoCanvas::setSource(const Pen& pen) {
  cairo_set_source_rgba(m_cr, ODGETRED(pen.color) / 255.0, ODGETGREEN(pen.color) / 255.0,
                        ODGETBLUE(pen.color) / 255.0, pen.alpha);
  cairo_set_antialias(m_cr, m_antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void OdCairoCanvas::addRing(std::int32_t n, const OdGePoint3d* v, bool close) {
  bool started = false;
  for (std::int32_t i = 0; i < n; ++i) {
    // A skipped vertex does not break the line: its neighbours are joined directly. The caller
    // starts the path, since this only adds to it.
    if (!finitePoint(v[i])) continue;
    OdGePoint3d p = m_toUser * v[i];
    if (!started) cairo_move_to(m_cr, p.x, p.y);
    else cairo_line_to(m_cr, p.x, p.y);
    started = true;
  }
  if (started && close) cairo_close_path(m_cr);
}

// ---------------------------------------------------------------------------------------------
void OdCairoCanvas::polylineOut(std::int32_t n, const OdGePoint3d* v) {
  if (!m_cr || n <= 0 || !v) return;
  flush();
  const Pen pen = currentPen();
  setSource(pen);
  // Coinciding points have no direction to stroke along. The dot is a filled square: width 2 at
  // (10, 10) covers 9 to 11 both ways.
  if (n == 1 || std::all_of(v + 1, v + n, [&](const OdGePoint3d& p) { return p.isEqualTo(v[0]); })) {
    // A point: a dot as wide as the line.
    if (!finitePoint(v[0])) return;
    OdGePoint3d p = m_toUser * v[0];
    const double half = pen.width / 2;
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, p.x - half, p.y - half, pen.width, pen.width);
    cairo_fill(m_cr);
    return;
  }
  cairo_new_path(m_cr);
  addRing(n, v, false);
  cairo_set_line_width(m_cr, pen.width);
  cairo_set_line_cap(m_cr, m_lineWeights && pen.width > m_minWidth ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(m_cr);
}

bool OdCairoCanvas::gathersAreas() const {
  // Outlines of one text or hatch may be holes in each other, which shows only when they are
  // filled in one path.
  if (m_inText) return true;
  const OdRxObject* d = m_drawContext ? m_drawContext->currentDrawable() : nullptr;
  return d && dynamic_cast<const OdDbHatch*>(d) != nullptr;
}

void OdCairoCanvas::fillNow(std::int32_t n, const OdGePoint3d* v) {
  const Pen pen = currentPen();
  setSource(pen);
  cairo_new_path(m_cr);
  addRing(n, v, true);
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(m_cr);
}

void OdCairoCanvas::gather(std::int32_t n, const OdGePoint3d* v) {
  const OdRxObject* owner = m_drawContext ? m_drawContext->currentDrawable() : nullptr;
  const Pen pen = currentPen();
  // Only rings of the same drawable, colour and alpha may share a fill. Width is not compared
  // because a fill does not use it. The flush must come before the new owner and pen are stored,
  // as it paints with the old pen.
  if (!m_rings.empty() && (owner != m_ringsOwner || pen.color != m_ringsPen.color || pen.alpha != m_ringsPen.alpha))
    flush();
  m_ringsOwner = owner;
  m_ringsPen = pen;
  std::vector<OdGePoint2d> ring;
  ring.reserve(std::size_t(n));
  for (std::int32_t i = 0; i < n; ++i)
    if (finitePoint(v[i])) {
      OdGePoint3d p = m_toUser * v[i];
      ring.emplace_back(p.x, p.y);
    }
  // Fewer than three finite points enclose nothing; flush also relies on no ring being empty.
  if (ring.size() > 2) m_rings.push_back(std::move(ring));
}

void OdCairoCanvas::polygonOut(std::int32_t n, const OdGePoint3d* v) {
  if (!m_cr || n <= 0 || !v) return;
  if (n < 3) {
    polylineOut(n, v);
    return;
  }
  // Text areas are filled even when closed curves are otherwise drawn as outlines.
  if (m_inText || fillClosedCurves()) {
    if (gathersAreas()) gather(n, v);
    else {
      flush();
      fillNow(n, v);
    }
    return;
  }
  // A closed outline.
  flush();
  const Pen pen = currentPen();
  setSource(pen);
  cairo_new_path(m_cr);
  addRing(n, v, true);
  cairo_set_line_width(m_cr, pen.width);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(m_cr);
}

void OdCairoCanvas::flush() {
  // Without a context the rings are dropped, so they cannot surface later on another one.
  if (m_rings.empty() || !m_cr) {
    m_rings.clear();
    return;
  }
  setSource(m_ringsPen);
  cairo_new_path(m_cr);
  for (const auto& ring : m_rings) {
    cairo_move_to(m_cr, ring[0].x, ring[0].y);
    for (std::size_t i = 1; i < ring.size(); ++i) cairo_line_to(m_cr, ring[i].x, ring[i].y);
    cairo_close_path(m_cr);
  }
  // Even-odd over all rings makes the holes: a point inside both rings of an "o" is enclosed twice
  // and stays unpainted, one between them once and is filled.
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(m_cr);
  m_rings.clear();
  m_ringsOwner = nullptr;
}

void OdCairoCanvas::textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                             const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                             const OdGeVector3d* extrusion) {
  if (!m_cr) return;
  // Rings gathered earlier are painted first; joined with the text's rings in one even-odd fill,
  // they would cut holes where they overlap.
  flush();
  m_inText = true;
  OdGiGeometrySimplifier::textProc(position, direction, upVector, msg, numChars, raw, textStyle, extrusion);
  flush();
  m_inText = false;
}

void OdCairoCanvas::shapeProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                              int shapeNumber, const OdGiTextStyle* textStyle, const OdGeVector3d* extrusion) {
  if (!m_cr) return;
  flush();
  m_inText = true;
  OdGiGeometrySimplifier::shapeProc(position, direction, upVector, shapeNumber, textStyle, extrusion);
  flush();
  m_inText = false;
}

void OdCairoCanvas::rasterProc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                               const OdGiRasterImage* image, const OdGePoint2d* uvBoundary, std::uint32_t numBoundPts,
                               bool transparency, double, double, double fade) {
  if (!m_cr || !image) return;
  flush();
  cairo_surface_t* surface = surfaceOf(*image, transparency);
  if (!surface) return;
  const double h = image->pixelHeight();
  // Surface pixel (sx, sy), row 0 at the top, lands at origin + u sx + v (h - sy), then in user space.
  const OdGePoint3d o = m_toUser * (origin + v * h);
  // Surface rows run downwards while v points up, hence the negated v. With h = 100, sy = 0 lands
  // at origin + v * 100 and sy = 100 at origin.
  const OdGeVector3d du = m_toUser * u, dv = m_toUser * (-v);
  cairo_matrix_t m;
  cairo_matrix_init(&m, du.x, du.y, dv.x, dv.y, o.x, o.y);
  // A matrix that cannot be inverted would put the cairo context into an error state that lasts
  // and stops all later drawing, so such an image is skipped.
  if (!(std::isfinite(m.xx) && std::isfinite(m.yy) && std::isfinite(m.xy) && std::isfinite(m.yx) &&
        std::isfinite(m.x0) && std::isfinite(m.y0)) ||
      std::fabs(m.xx * m.yy - m.xy * m.yx) < 1e-300) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_save(m_cr);
  cairo_transform(m_cr, &m);
  if (uvBoundary && numBoundPts > 2) {
    // The boundary is in pixel coordinates with y upwards from the image's lower-left corner.
    cairo_new_path(m_cr);
    for (std::uint32_t i = 0; i < numBoundPts; ++i) {
      const double x = uvBoundary[i].x, y = h - uvBoundary[i].y;
      if (i == 0) cairo_move_to(m_cr, x, y);
      else cairo_line_to(m_cr, x, y);
    }
    cairo_close_path(m_cr);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr);
  }
  cairo_set_source_surface(m_cr, surface, 0, 0);
  // Scaled up, pixels stay sharp squares; scaled down they are averaged.
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  // The scale is the side of a pixel in user units: axes of length 2 at right angles give a
  // determinant of 4, so 2, and the sharp filter.
  cairo_pattern_set_filter(cairo_get_source(m_cr), scale >= 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Fade is a percentage: 30 leaves an opacity of 0.7, and values outside 0 to 100 are clamped.
  const double opacity = std::clamp(1.0 - fade / 100.0, 0.0, 1.0);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, 0, 0, image->pixelWidth(), h);
  cairo_clip(m_cr);
  if (opacity < 1.0) cairo_paint_with_alpha(m_cr, opacity);
  else cairo_paint(m_cr);
  cairo_restore(m_cr);
  cairo_surface_destroy(surface);
}

// ---------------------------------------------------------------------------------------------
void OdCairoCanvas::pushClip(const std::vector<OdGePoint2dArray>& contours) {
  if (!m_cr) return;
  flush();
  cairo_save(m_cr);
  // The level counts even when there are no contours and nothing is clipped, so that each popClip
  // restores the save it belongs to.
  ++m_clipDepth;
  if (contours.empty()) return;
  cairo_new_path(m_cr);
  for (const OdGePoint2dArray& c : contours) {
    bool started = false;
    for (const OdGePoint2d& q : c) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
      OdGePoint3d p = m_toUser * OdGePoint3d(q.x, q.y, 0);
      if (!started) cairo_move_to(m_cr, p.x, p.y);
      else cairo_line_to(m_cr, p.x, p.y);
      started = true;
    }
    if (started) cairo_close_path(m_cr);
  }
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The new area is intersected with the clip in force. Contours without a single finite point
  // leave an empty path, which hides everything until popClip.
  cairo_clip(m_cr);
}

void OdCairoCanvas::popClip() {
  if (!m_cr || m_clipDepth == 0) return;
  // Rings gathered under this clip must be painted before the restore lifts it.
  flush();
  cairo_restore(m_cr);
  --m_clipDepth;
}

void OdCairoCanvas::paint(ODCOLORREF color) {
  if (!m_cr) return;
  flush();
  cairo_save(m_cr);
  cairo_set_source_rgb(m_cr, ODGETRED(color) / 255.0, ODGETGREEN(color) / 255.0, ODGETBLUE(color) / 255.0);
  // The source operator replaces what is there instead of blending over it, within the current
  // clip. The colour is used as given, without the colour policy or hook.
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}
