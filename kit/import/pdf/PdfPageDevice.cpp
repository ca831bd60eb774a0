#include "PdfPageDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Geometry beyond this many points on one page is left out: a page of tiled patterns can ask
// for more shapes than memory holds.
constexpr std::size_t kPointBudget = 20'000'000;
// Pictures larger than this are left out rather than decoded.
constexpr long long kMaxImagePixels = 1LL << 26;
// Chord of a flattened curve, drawing units (millimetres).
constexpr double kFlatness = 0.02;
constexpr int kMaxCurveSegments = 64;

struct ClipLevel {
  std::vector<PdfSubpath> polygons;  // empty: a clip that is not a path (text, masks): passes all
  bool evenOdd = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct DeviceState {
  const PdfPageOptions* options = nullptr;
  PdfPageBuilder* builder = nullptr;
  std::vector<ClipLevel> clips;
  std::vector<std::string> layers;  // optional content in force, innermost last
  bool imageFileError = false;
  bool overBudget = false;
};

struct PageDevice {
  fz_device super;
  DeviceState* state;
};

DeviceState& stateOf(fz_device* dev) { return *reinterpret_cast<PageDevice*>(dev)->state; }

OdGePoint2d toPoint(fz_point p) { return OdGePoint2d(p.x, p.y); }

// ---- paths

struct PathWalk {
  fz_matrix ctm;
  std::vector<PdfSubpath>* out;
  fz_point current{0, 0}, start{0, 0};
};

void walkMove(fz_context*, void* arg, float x, float y) {
  auto* w = static_cast<PathWalk*>(arg);
  w->current = w->start = fz_point{x, y};
  w->out->emplace_back();
  w->out->back().points.push_back(toPoint(fz_transform_point(w->current, w->ctm)));
}

void ensureSubpath(PathWalk* w) {
  if (w->out->empty() || w->out->back().closed) {
    w->out->emplace_back();
    w->out->back().points.push_back(toPoint(fz_transform_point(w->current, w->ctm)));
    w->start = w->current;
  }
}

void walkLine(fz_context*, void* arg, float x, float y) {
  auto* w = static_cast<PathWalk*>(arg);
  ensureSubpath(w);
  w->current = fz_point{x, y};
  w->out->back().points.push_back(toPoint(fz_transform_point(w->current, w->ctm)));
}

void walkCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  auto* w = static_cast<PathWalk*>(arg);
  ensureSubpath(w);
  const fz_point p0 = fz_transform_point(w->current, w->ctm), p1 = fz_transform_point(fz_point{x1, y1}, w->ctm),
                 p2 = fz_transform_point(fz_point{x2, y2}, w->ctm), p3 = fz_transform_point(fz_point{x3, y3}, w->ctm);
  // The control polygon's length bounds the curve's; a chord of kFlatness over it sets the steps.
  const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                        std::hypot(p3.x - p2.x, p3.y - p2.y);
  // Clamped as a real: a huge curve's count lies beyond what an int holds.
  const double wanted = std::ceil(std::sqrt(length / kFlatness));
  const int steps = std::isfinite(wanted) ? int(std::clamp(wanted, 2.0, double(kMaxCurveSegments))) : 2;
  std::vector<OdGePoint2d>& points = w->out->back().points;
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, s = 1.0 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    points.emplace_back(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
  }
  w->current = fz_point{x3, y3};
}

void walkClose(fz_context*, void* arg) {
  auto* w = static_cast<PathWalk*>(arg);
  if (w->out->empty()) return;
  w->out->back().closed = true;
  w->current = w->start;
}

std::vector<PdfSubpath> flatten(fz_context* ctx, const fz_path* path, fz_matrix ctm) {
  std::vector<PdfSubpath> out;
  PathWalk walk{ctm, &out};
  fz_path_walker walker{};
  walker.moveto = walkMove;
  walker.lineto = walkLine;
  walker.curveto = walkCurve;
  walker.closepath = walkClose;
  // The walker's callbacks never throw, so the walk cannot either.
  fz_walk_path(ctx, path, &walker, &walk);
  return out;
}

// ---- clipping

bool insideLevel(const ClipLevel& level, const OdGePoint2d& p) {
  if (level.polygons.empty()) return true;
  int winding = 0, crossings = 0;
  for (const PdfSubpath& poly : level.polygons) {
    const std::size_t n = poly.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const OdGePoint2d& a = poly.points[i];
      const OdGePoint2d& b = poly.points[(i + 1) % n];
      if ((a.y <= p.y) != (b.y <= p.y)) {
        const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x > p.x) {
          ++crossings;
          winding += b.y > a.y ? 1 : -1;
        }
      }
    }
  }
  return level.evenOdd ? (crossings & 1) != 0 : winding != 0;
}

bool insideClips(const DeviceState& s, const OdGePoint2d& p) {
  for (const ClipLevel& level : s.clips)
    if (!insideLevel(level, p)) return false;
  return true;
}

// Where segment a-b crosses an edge of a clip polygon, as parameters along a-b.
void crossings(const ClipLevel& level, const OdGePoint2d& a, const OdGePoint2d& b, std::vector<double>& ts) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  for (const PdfSubpath& poly : level.polygons) {
    const std::size_t n = poly.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const OdGePoint2d& c = poly.points[i];
      const OdGePoint2d& d = poly.points[(i + 1) % n];
      const double ex = d.x - c.x, ey = d.y - c.y;
      const double den = dx * ey - dy * ex;
      if (std::abs(den) < 1e-12) continue;
      const double t = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
      const double u = ((c.x - a.x) * dy - (c.y - a.y) * dx) / den;
      if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0) ts.push_back(t);
    }
  }
}

// Whether the clip is one axis-aligned rectangle holding the whole box: most pages open with
// such a clip of their own size, and it cuts nothing.
bool rectangleHolds(const ClipLevel& level, double minX, double minY, double maxX, double maxY) {
  if (level.polygons.size() != 1 || level.polygons.front().points.size() != 4) return false;
  const std::vector<OdGePoint2d>& p = level.polygons.front().points;
  for (std::size_t i = 0; i < 4; ++i) {
    const OdGePoint2d& a = p[i];
    const OdGePoint2d& b = p[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return false;
  }
  return minX >= level.minX && maxX <= level.maxX && minY >= level.minY && maxY <= level.maxY;
}

// The pieces of a stroked subpath inside every clip of the stack.
std::vector<PdfSubpath> clipStroke(const DeviceState& s, const PdfSubpath& path) {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const OdGePoint2d& q : path.points) {
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  bool cuts = false;
  for (const ClipLevel& level : s.clips)
    cuts |= !level.polygons.empty() && !rectangleHolds(level, minX, minY, maxX, maxY);
  if (!cuts) return {path};
  std::vector<OdGePoint2d> points = path.points;
  if (path.closed && points.size() > 2) points.push_back(points.front());
  std::vector<PdfSubpath> out;
  PdfSubpath current;
  std::vector<double> ts;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const OdGePoint2d a = points[i], b = points[i + 1];
    ts.assign({0.0, 1.0});
    for (const ClipLevel& level : s.clips) crossings(level, a, b, ts);
    std::sort(ts.begin(), ts.end());
    for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
      if (ts[k + 1] - ts[k] < 1e-12) continue;
      const double mid = (ts[k] + ts[k + 1]) / 2;
      const OdGePoint2d from = a + (b - a) * ts[k], to = a + (b - a) * ts[k + 1];
      if (insideClips(s, a + (b - a) * mid)) {
        if (current.points.empty()) current.points.push_back(from);
        current.points.push_back(to);
      } else if (!current.points.empty()) {
        out.push_back(std::move(current));
        current = PdfSubpath();
      }
    }
  }
  if (!current.points.empty()) out.push_back(std::move(current));
  return out;
}

// Whether a box lies wholly outside one of the clips' bounds (then nothing of it shows).
bool outsideClipBounds(const DeviceState& s, double minX, double minY, double maxX, double maxY) {
  for (const ClipLevel& level : s.clips)
    if (!level.polygons.empty() &&
        (maxX < level.minX || minX > level.maxX || maxY < level.minY || minY > level.maxY))
      return true;
  return false;
}

bool outsideClipBounds(const DeviceState& s, const std::vector<PdfSubpath>& paths) {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const PdfSubpath& p : paths)
    for (const OdGePoint2d& q : p.points) {
      minX = std::min(minX, q.x);
      minY = std::min(minY, q.y);
      maxX = std::max(maxX, q.x);
      maxY = std::max(maxY, q.y);
    }
  return minX <= maxX && outsideClipBounds(s, minX, minY, maxX, maxY);
}

// ---- colours

// The colour as RGB bytes; black when mupdf cannot convert it.
PdfRgb rgbOf(fz_context* ctx, fz_colorspace* cs, const float* color) {
  float rgb[3] = {0, 0, 0};
  if (!cs || !color) return PdfRgb{};
  fz_var(rgb);
  fz_try(ctx) { fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, fz_default_color_params); }
  fz_catch(ctx) { rgb[0] = rgb[1] = rgb[2] = 0; }
  auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(double(v), 0.0, 1.0) * 255.0)); };
  return PdfRgb{byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

bool budgetLeft(DeviceState& s) {
  if (s.builder->pointCount() > kPointBudget) s.overBudget = true;
  return !s.overBudget;
}

// ---- device callbacks: each catches everything, so that no C++ exception crosses mupdf's C

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_colorspace* cs,
              const float* color, float alpha, fz_color_params) {
  DeviceState& s = stateOf(dev);
  if (!s.options->fills || !budgetLeft(s)) return;
  try {
    std::vector<PdfSubpath> paths = flatten(ctx, path, ctm);
    if (outsideClipBounds(s, paths)) return;
    s.builder->fill(paths, rgbOf(ctx, cs, color), alpha);
  } catch (...) {
  }
}

void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace* cs, const float* color, float alpha, fz_color_params) {
  DeviceState& s = stateOf(dev);
  if (!s.options->vectors || !budgetLeft(s)) return;
  try {
    std::vector<PdfSubpath> clipped;
    for (const PdfSubpath& p : flatten(ctx, path, ctm))
      for (PdfSubpath& piece : clipStroke(s, p)) clipped.push_back(std::move(piece));
    const double expansion = fz_matrix_expansion(ctm);
    const double width = stroke ? double(stroke->linewidth) * expansion : 0.0;
    std::vector<double> dashes;
    if (stroke)
      for (int i = 0; i < std::min(stroke->dash_len, 32); ++i) dashes.push_back(double(stroke->dash_list[i]) * expansion);
    s.builder->stroke(clipped, rgbOf(ctx, cs, color), alpha, width, dashes);
  } catch (...) {
  }
}

void pushClip(DeviceState& s, std::vector<PdfSubpath> polygons, bool evenOdd) {
  ClipLevel level;
  level.evenOdd = evenOdd;
  level.minX = level.minY = HUGE_VAL;
  level.maxX = level.maxY = -HUGE_VAL;
  for (PdfSubpath& p : polygons) {
    if (p.points.size() < 3) continue;
    for (const OdGePoint2d& q : p.points) {
      level.minX = std::min(level.minX, q.x);
      level.minY = std::min(level.minY, q.y);
      level.maxX = std::max(level.maxX, q.x);
      level.maxY = std::max(level.maxY, q.y);
    }
    level.polygons.push_back(std::move(p));
  }
  // A clip without area hides everything: a far-away empty box stands for it.
  if (level.polygons.empty()) {
    PdfSubpath nothing;
    nothing.points = {OdGePoint2d(-1e30, -1e30), OdGePoint2d(-1e30 + 1, -1e30), OdGePoint2d(-1e30, -1e30 + 1)};
    nothing.closed = true;
    level.polygons.push_back(nothing);
    level.minX = level.maxX = level.minY = level.maxY = -1e30;
  }
  s.clips.push_back(std::move(level));
}

void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect) {
  DeviceState& s = stateOf(dev);
  try {
    pushClip(s, flatten(ctx, path, ctm), evenOdd != 0);
  } catch (...) {
    s.clips.emplace_back();
  }
}

// Clips that are not plain areas (strokes, text, masks) let everything through; the stack still
// takes a level, so that each pop_clip meets the clip it ends.
void clipPassAll(fz_device* dev) {
  try {
    stateOf(dev).clips.emplace_back();
  } catch (...) {
  }
}
void clipStrokePath(fz_context*, fz_device* dev, const fz_path*, const fz_stroke_state*, fz_matrix, fz_rect) { clipPassAll(dev); }
void clipText(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_rect) { clipPassAll(dev); }
void clipStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix, fz_rect) { clipPassAll(dev); }
void clipImageMask(fz_context*, fz_device* dev, fz_image*, fz_matrix, fz_rect) { clipPassAll(dev); }
void beginMask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*, fz_color_params) { clipPassAll(dev); }

void popClip(fz_context*, fz_device* dev) {
  DeviceState& s = stateOf(dev);
  if (!s.clips.empty()) s.clips.pop_back();
}

// ---- text

std::string fontNameOf(fz_context* ctx, fz_font* font) {
  const char* name = fz_font_name(ctx, font);
  std::string n = name ? name : "";
  // A subset's name opens with six capitals and a '+'.
  if (n.size() > 7 && n[6] == '+' && std::all_of(n.begin(), n.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    n.erase(0, 7);
  return n;
}

// The font's family: from the font itself, or (subsets often drop their names) from its
// PostScript name without the style and the foundry's suffix: "ArialMT" and "Arial-BoldMT" are
// "Arial". Font look-ups compare families without their blanks, so "DejaVuSans" finds "DejaVu Sans".
std::string familyOf(fz_context* ctx, fz_font* font, const std::string& postScriptName) {
  auto* face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
  if (face && face->family_name && *face->family_name) return face->family_name;
  std::string family = postScriptName.substr(0, postScriptName.find_first_of("-,"));
  for (const char* suffix : {"PSMT", "MT", "PS"}) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    if (family.size() > n && family.compare(family.size() - n, n, suffix) == 0) {
      family.erase(family.size() - n);
      break;
    }
  }
  return family;
}

// Capital height over the em of the font: from its 'H' when it has one.
double capRatioOf(fz_context* ctx, fz_font* font) {
  double ratio = 0.0;
  fz_var(ratio);
  fz_try(ctx) {
    const int gid = fz_encode_character(ctx, font, 'H');
    if (gid > 0) ratio = fz_bound_glyph(ctx, font, gid, fz_identity).y1;
  }
  fz_catch(ctx) { ratio = 0.0; }
  return ratio > 0.4 && ratio < 1.0 ? ratio : 0.72;
}

double advanceOf(fz_context* ctx, fz_font* font, int gid, int wmode) {
  double advance = 0.0;
  fz_var(advance);
  fz_try(ctx) { advance = fz_advance_glyph(ctx, font, gid, wmode); }
  fz_catch(ctx) { advance = 0.0; }
  return advance;
}

fz_path* outlineOf(fz_context* ctx, fz_font* font, int gid, fz_matrix trm) {
  fz_path* path = nullptr;
  fz_var(path);
  fz_try(ctx) { path = fz_outline_glyph(ctx, font, gid, trm); }
  fz_catch(ctx) { path = nullptr; }
  return path;
}

void appendUtf8(std::string& out, int c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xF0 | (u >> 18));
    out += char(0x80 | ((u >> 12) & 0x3F));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

// A character that a text entity can show: known, printable, not a surrogate.
bool showable(int ucs) {
  return ucs >= 0x20 && ucs != 0x7F && ucs != 0xFFFD && ucs != 0xFFFE && ucs != 0xFFFF && !(ucs >= 0xD800 && ucs <= 0xDFFF) &&
         ucs <= 0x10FFFF;
}

// A glyph drawn as its outline, filled: text whose characters the file does not name.
void glyphAsGeometry(fz_context* ctx, DeviceState& s, fz_font* font, int gid, fz_matrix trm, fz_matrix ctm, PdfRgb colour,
                     double alpha) {
  if (gid < 0 || !s.options->fills) return;
  fz_path* path = outlineOf(ctx, font, gid, trm);
  if (!path) return;
  std::vector<PdfSubpath> paths;
  try {
    paths = flatten(ctx, path, ctm);
  } catch (...) {
  }
  fz_drop_path(ctx, path);
  if (!paths.empty() && !outsideClipBounds(s, paths)) s.builder->fill(paths, colour, alpha);
}

void textSpan(fz_context* ctx, DeviceState& s, const fz_text_span* span, fz_matrix ctm, PdfRgb colour, double alpha) {
  if (!span->font || span->len <= 0) return;
  const std::string fontName = fontNameOf(ctx, span->font);
  const std::string family = familyOf(ctx, span->font, fontName);
  const double capRatio = capRatioOf(ctx, span->font);
  const bool bold = fz_font_is_bold(ctx, span->font) != 0, italic = fz_font_is_italic(ctx, span->font) != 0;

  PdfTextRun run;
  bool open = false;
  fz_point expected{0, 0};  // where the next glyph of the run would stand, text space
  auto flush = [&]() {
    if (open && !run.utf8.empty() && !outsideClipBounds(s, run.position.x, run.position.y, run.position.x, run.position.y))
      s.builder->text(run, colour, alpha);
    open = false;
    run.utf8.clear();
  };
  for (int i = 0; i < span->len; ++i) {
    const fz_text_item& item = span->items[i];
    fz_matrix trm = span->trm;
    trm.e = item.x;
    trm.f = item.y;
    const fz_matrix glyph = fz_concat(trm, ctm);
    if (item.ucs >= 0 && !showable(item.ucs) && item.ucs != ' ') {
      // The file does not say which character this glyph is: its outline keeps the picture.
      flush();
      if (!s.options->textAsGeometry) glyphAsGeometry(ctx, s, span->font, item.gid, trm, ctm, colour, alpha);
      continue;
    }
    if (s.options->textAsGeometry) {
      glyphAsGeometry(ctx, s, span->font, item.gid, trm, ctm, colour, alpha);
      continue;
    }
    const double size = std::hypot(glyph.c, glyph.d);
    const double em = std::hypot(trm.c, trm.d);
    // A glyph that does not follow the one before at its advance starts a new run.
    if (open && item.gid >= 0) {
      const double gap = std::hypot(item.x - expected.x, item.y - expected.y);
      if (!(gap <= 0.25 * em)) flush();
    }
    if (!open && item.ucs >= 0 && item.ucs != ' ') {
      open = true;
      const fz_point origin = fz_transform_point(fz_point{0, 0}, glyph);
      run.position = OdGePoint2d(origin.x, origin.y);
      run.height = size * capRatio;
      run.rotation = std::atan2(glyph.b, glyph.a);
      const double across = std::hypot(glyph.a, glyph.b);
      run.widthFactor = size > 0 ? across / size : 1.0;
      // The slant of the glyph's upward axis against the perpendicular of its baseline.
      const double up = std::atan2(glyph.d, glyph.c) - run.rotation;
      run.oblique = std::remainder(3.14159265358979323846 / 2 - up, 2 * 3.14159265358979323846);
      if (std::abs(run.oblique) > 1.4) run.oblique = 0.0;
      run.fontName = fontName;
      run.family = family;
      run.bold = bold;
      run.italic = italic;
    }
    if (open && item.ucs >= 0) appendUtf8(run.utf8, item.ucs);
    if (item.gid >= 0) {
      const double advance = advanceOf(ctx, span->font, item.gid, span->wmode);
      const fz_point step = span->wmode ? fz_transform_vector(fz_point{0, float(-advance)}, span->trm)
                                        : fz_transform_vector(fz_point{float(advance), 0}, span->trm);
      expected = fz_point{item.x + step.x, item.y + step.y};
    }
  }
  flush();
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs, const float* color,
              float alpha, fz_color_params) {
  DeviceState& s = stateOf(dev);
  if (!s.options->text || !budgetLeft(s)) return;
  try {
    const PdfRgb colour = rgbOf(ctx, cs, color);
    for (const fz_text_span* span = text->head; span; span = span->next) textSpan(ctx, s, span, ctm, colour, alpha);
  } catch (...) {
  }
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  fillText(ctx, dev, text, ctm, cs, color, alpha, params);
}

// ---- images

// Writes the image's pixels as a PNG file; false when it cannot be decoded or written.
bool writePng(fz_context* ctx, fz_image* image, const char* path) {
  fz_pixmap* pix = nullptr;
  fz_pixmap* rgb = nullptr;
  int ok = 1;
  fz_var(pix);
  fz_var(rgb);
  fz_try(ctx) {
    pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    fz_colorspace* cs = fz_pixmap_colorspace(ctx, pix);
    const bool plain = cs && (cs == fz_device_rgb(ctx) || cs == fz_device_gray(ctx));
    if (!plain) rgb = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 1);
    fz_save_pixmap_as_png(ctx, rgb ? rgb : pix, path);
  }
  fz_always(ctx) {
    fz_drop_pixmap(ctx, rgb);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx) { ok = 0; }
  return ok != 0;
}

std::atomic<int> g_imageCounter{0};

bool writeMaskPng(fz_context* ctx, fz_image* image, PdfRgb colour, const char* path);

// Places an image of the page: the picture written by `write` into the image folder.
template <class Write>
void placeImage(DeviceState& s, fz_image* image, fz_matrix ctm, Write write) {
  if (!s.options->images || !budgetLeft(s) || !image) return;
  if (image->w <= 0 || image->h <= 0 || (long long)image->w * image->h > kMaxImagePixels) return;
  if (s.options->imageFolder.empty()) {
    s.imageFileError = true;
    return;
  }
  // mupdf's unit square: (0,0) is the image's first pixel (top-left), (0,1) its lower-left.
  const fz_point lowerLeft = fz_transform_point(fz_point{0, 1}, ctm);
  const fz_point lowerRight = fz_transform_point(fz_point{1, 1}, ctm);
  const fz_point upperLeft = fz_transform_point(fz_point{0, 0}, ctm);
  const fz_point upperRight = fz_transform_point(fz_point{1, 0}, ctm);
  const double minX = std::min({lowerLeft.x, lowerRight.x, upperLeft.x, upperRight.x});
  const double maxX = std::max({lowerLeft.x, lowerRight.x, upperLeft.x, upperRight.x});
  const double minY = std::min({lowerLeft.y, lowerRight.y, upperLeft.y, upperRight.y});
  const double maxY = std::max({lowerLeft.y, lowerRight.y, upperLeft.y, upperRight.y});
  if (outsideClipBounds(s, minX, minY, maxX, maxY)) return;
  const std::string path = s.options->imageFolder + "/image" + std::to_string(++g_imageCounter) + ".png";
  if (!write(path.c_str())) {
    s.imageFileError = true;
    return;
  }
  PdfImagePlacement placement;
  placement.pngPath = path;
  placement.width = image->w;
  placement.height = image->h;
  placement.origin = toPoint(lowerLeft);
  placement.u = OdGeVector2d((lowerRight.x - lowerLeft.x) / image->w, (lowerRight.y - lowerLeft.y) / image->w);
  placement.v = OdGeVector2d((upperLeft.x - lowerLeft.x) / image->h, (upperLeft.y - lowerLeft.y) / image->h);
  s.builder->image(placement);
}

void fillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float, fz_color_params) {
  try {
    placeImage(stateOf(dev), image, ctm, [&](const char* path) { return writePng(ctx, image, path); });
  } catch (...) {
  }
}

void fillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs, const float* color,
                   float, fz_color_params) {
  try {
    const PdfRgb colour = rgbOf(ctx, cs, color);
    placeImage(stateOf(dev), image, ctm, [&](const char* path) { return writeMaskPng(ctx, image, colour, path); });
  } catch (...) {
  }
}

// A stencil mask (a scanned sheet is often one) drawn in its colour: written as a picture of
// that colour where the mask lets paint through and transparent elsewhere.
bool writeMaskPng(fz_context* ctx, fz_image* image, PdfRgb colour, const char* path) {
  fz_pixmap* mask = nullptr;
  fz_pixmap* out = nullptr;
  int ok = 1;
  fz_var(mask);
  fz_var(out);
  fz_try(ctx) {
    mask = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    const int w = fz_pixmap_width(ctx, mask), h = fz_pixmap_height(ctx, mask), n = fz_pixmap_components(ctx, mask);
    out = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 1);
    const unsigned char* src = fz_pixmap_samples(ctx, mask);
    unsigned char* dst = fz_pixmap_samples(ctx, out);
    const std::ptrdiff_t srcStride = fz_pixmap_stride(ctx, mask), dstStride = fz_pixmap_stride(ctx, out);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char* p = dst + y * dstStride + 4 * x;
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = src[y * srcStride + n * x + (n - 1)];  // the coverage: the mask's last component
      }
    fz_save_pixmap_as_png(ctx, out, path);
  }
  fz_always(ctx) {
    fz_drop_pixmap(ctx, out);
    fz_drop_pixmap(ctx, mask);
  }
  fz_catch(ctx) { ok = 0; }
  return ok != 0;
}

// Optional content (the layers of a CAD program's PDF) names the layer of what it holds.
void beginLayer(fz_context*, fz_device* dev, const char* name) {
  DeviceState& s = stateOf(dev);
  try {
    s.layers.push_back(name && *name ? name : (s.layers.empty() ? std::string() : s.layers.back()));
    s.builder->setContentLayer(s.layers.back());
  } catch (...) {
  }
}

void endLayer(fz_context*, fz_device* dev) {
  DeviceState& s = stateOf(dev);
  if (!s.layers.empty()) s.layers.pop_back();
  try {
    s.builder->setContentLayer(s.layers.empty() ? std::string() : s.layers.back());
  } catch (...) {
  }
}

int beginTile(fz_context*, fz_device*, fz_rect, fz_rect, float, float, fz_matrix, int) { return 0; }

// Runs the page; the only frame between mupdf's throws and their catch holds no C++ objects.
int runGuarded(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm) {
  int ok = 1;
  fz_var(ok);
  fz_try(ctx) {
    fz_run_page(ctx, page, dev, ctm, nullptr);
    fz_close_device(ctx, dev);
  }
  fz_catch(ctx) { ok = 0; }
  return ok;
}

fz_device* newDevice(fz_context* ctx, DeviceState* state) {
  PageDevice* dev = nullptr;
  fz_var(dev);
  fz_try(ctx) { dev = fz_new_derived_device(ctx, PageDevice); }
  fz_catch(ctx) { return nullptr; }
  dev->state = state;
  dev->super.fill_path = fillPath;
  dev->super.stroke_path = strokePath;
  dev->super.clip_path = clipPath;
  dev->super.clip_stroke_path = clipStrokePath;
  dev->super.fill_text = fillText;
  dev->super.stroke_text = strokeText;
  dev->super.clip_text = clipText;
  dev->super.clip_stroke_text = clipStrokeText;
  dev->super.fill_image = fillImage;
  dev->super.fill_image_mask = fillImageMask;
  dev->super.clip_image_mask = clipImageMask;
  dev->super.pop_clip = popClip;
  dev->super.begin_mask = beginMask;
  dev->super.begin_tile = beginTile;
  dev->super.begin_layer = beginLayer;
  dev->super.end_layer = endLayer;
  return &dev->super;
}

}  // namespace

PdfPageOutcome pdfRunPage(fz_context* ctx, fz_page* page, fz_matrix toDrawing, const PdfPageOptions& options,
                          PdfPageBuilder& builder) {
  DeviceState state;
  state.options = &options;
  state.builder = &builder;
  fz_device* dev = newDevice(ctx, &state);
  if (!dev) throw std::bad_alloc();
  const int ok = runGuarded(ctx, page, dev, toDrawing);
  fz_drop_device(ctx, dev);
  if (!ok) throw std::runtime_error("the page's content could not be read");
  return state.imageFileError ? PdfPageOutcome::imageFileError : PdfPageOutcome::done;
}
