/*
 * Opens TrueType and OpenType faces with FreeType and turns their glyphs into closed polygons in
 * font units. load reads the bytes and passes them to parse, which opens the face and works out
 * the metrics. glyph maps a character to a glyph index; glyphByIndex then decomposes that outline
 * through the callbacks into a Flattener and caches the result. After parse, one mutex guards both
 * the cache and the FreeType face.
 */
#include "OdTrueTypeFont.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "FontFile.h"
#include "OdError.h"

struct OdTrueTypeFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint8_t> bytes;  // FreeType reads the face from this memory for its whole life

  // The face goes first: FT_Done_FreeType destroys the faces still open in the library and would
  // leave this pointer dangling. The bytes member is freed after this body, so it outlasts the
  // face reading it.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

struct Flattener {
  OdFontGlyph* glyph;
  double tolerance;
  // The pen position, kept because FreeType passes curve callbacks only the control and end
  // points, not the start.
  OdGePoint2d current;

  std::vector<OdGePoint2d>& contour() { return glyph->polylines.back(); }

  // Repeats the first point at the end unless it is already there: the four corners of a square
  // become five points.
  void closeContour() {
    if (glyph->polylines.empty()) return;
    auto& c = contour();
    if (c.size() >= 2 && !(c.front().x == c.back().x && c.front().y == c.back().y)) c.push_back(c.front());
  }
};

OdGePoint2d toPoint(const FT_Vector* v) { return OdGePoint2d(double(v->x), double(v->y)); }

// FreeType sends no closing call, so each move closes the contour before it. Returning 0 lets the
// decomposition go on; another value would stop it.
int moveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->closeContour();
  f->current = toPoint(to);
  f->glyph->polylines.emplace_back();
  f->contour().push_back(f->current);
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->current = toPoint(to);
  f->contour().push_back(f->current);
  return 0;
}

// Segment counts from the second differences of the control points bound the chord error by
// the tolerance; the caps keep a broken outline from asking for millions of points.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  OdGePoint2d p0 = f->current, p1 = toPoint(control), p2 = toPoint(to);
  double dd = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
  int n = std::clamp(int(std::ceil(std::sqrt(dd / (8.0 * f->tolerance)))), 1, 64);
  // Starts at 1 because the start point is already in the contour; at k = n, t is exactly 1 and
  // the point is p2 itself.
  for (int k = 1; k <= n; ++k) {
    double t = double(k) / n, u = 1.0 - t;
    f->contour().emplace_back(u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                              u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y);
  }
  f->current = p2;
  return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  OdGePoint2d p0 = f->current, p1 = toPoint(c1), p2 = toPoint(c2), p3 = toPoint(to);
  double dd = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                       std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
  // A cubic's second derivative is at most 6 * dd, so n chords stay within 0.75 * dd / (n * n) of
  // the curve. With dd = 100 and tolerance 1 the root is 8.66, giving 9 segments.
  int n = std::clamp(int(std::ceil(std::sqrt(0.75 * dd / f->tolerance))), 1, 128);
  for (int k = 1; k <= n; ++k) {
    double t = double(k) / n, u = 1.0 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    f->contour().emplace_back(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
  }
  f->current = p3;
  return 0;
}

}  // namespace

OdTrueTypeFont::OdTrueTypeFont() = default;
OdTrueTypeFont::~OdTrueTypeFont() = default;

std::shared_ptr<OdTrueTypeFont> OdTrueTypeFont::parse(std::vector<std::uint8_t> bytes, int faceIndex) {
  if (bytes.size() > kMaxFileSize) throw OdError(eInvalidInput, OdString("font file larger than 256 MB"));
  auto font = std::make_shared<OdTrueTypeFont>();
  // If a check below throws, the font is destroyed and ~Face releases what FreeType had opened by
  // then.
  font->m_face = std::make_unique<Face>();
  Face& f = *font->m_face;
  f.bytes = std::move(bytes);
  if (FT_Init_FreeType(&f.library) != 0) throw OdError(eOutOfMemory, OdString("FreeType did not start"));
  if (f.bytes.empty() ||
      FT_New_Memory_Face(f.library, f.bytes.data(), FT_Long(f.bytes.size()), faceIndex, &f.face) != 0)
    throw OdError(eUnsupportedFileFormat, OdString("not a font FreeType can read"));
  if (!FT_IS_SCALABLE(f.face)) throw OdError(eUnsupportedFileFormat, OdString("not an outline font"));
  FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);

  FT_Face face = f.face;
  font->m_unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
  font->m_family = face->family_name ? face->family_name : "";
  font->m_style = face->style_name ? face->style_name : "";
  font->m_bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  font->m_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

  // Windows sizes lines from the OS/2 ascent and descent, and drawings were made there.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType gives the descender as negative below the baseline; the sign is turned so that both
  // values count as positive distances.
  double above = face->ascender, below = -double(face->descender);
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    above = os2->usWinAscent;
    below = os2->usWinDescent;
  }
  font->m_lineGap = face->height > 0 ? face->height : above + below;

  // A text height is the height of the capitals.
  double cap = 0.0;
  if (os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->sCapHeight > 0) cap = os2->sCapHeight;
  // Without a stored cap height the top of the H is measured, unscaled and so in font units.
  // Failing that, 0.7 em is taken (1433.6 for an em of 2048), which keeps the value positive: text
  // scales divide by it.
  if (cap <= 0.0) {
    FT_UInt h = FT_Get_Char_Index(face, 'H');
    if (h && FT_Load_Glyph(face, h, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&face->glyph->outline, &box);
      cap = double(box.yMax);
    }
  }
  if (cap <= 0.0) cap = 0.7 * font->m_unitsPerEm;

  font->m_metrics.above = above;
  font->m_metrics.below = below;
  // Internal leading as Windows defines it; a font whose line height equals its em still
  // reports one unit, so that a TrueType font can always be told from a shape font by it.
  font->m_metrics.internalLeading = std::max(above + below - font->m_unitsPerEm, 1.0);
  font->m_metrics.unitsPerTextHeight = cap;
  return font;
}

std::shared_ptr<OdTrueTypeFont> OdTrueTypeFont::load(const OdString& path, int faceIndex) {
  std::vector<std::uint8_t> data = readFontFile(path, kMaxFileSize);
  try {
    auto font = parse(std::move(data), faceIndex);
    font->setFilePath(path);
    return font;
  } catch (const OdError& e) {
    // Keeps the error code and adds the path, which parse does not know. Errors from readFontFile
    // arise outside the try and pass unchanged.
    throw OdError(e.code(), e.description() + OdString(L": ") + path);
  }
}

const OdFontGlyph* OdTrueTypeFont::glyphByIndex(unsigned index) const {
  // Held through the FreeType calls too, because a face has a single glyph slot that each load
  // overwrites.
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_glyphs.find(index);
  if (it != m_glyphs.end()) return it->second.get();
  auto g = std::make_unique<OdFontGlyph>();
  g->closedContours = true;
  FT_Face face = m_face->face;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    // A glyph that fails to load is cached as well, so later requests return the damaged entry
    // without trying again.
    g->damaged = true;
  } else {
    g->advance = OdGeVector2d(double(face->glyph->advance.x), 0.0);
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Funcs funcs{};
      funcs.move_to = moveTo;
      funcs.line_to = lineTo;
      funcs.conic_to = conicTo;
      funcs.cubic_to = cubicTo;
      Flattener flattener{g.get(), std::max(m_flatness * m_unitsPerEm, 1e-3), OdGePoint2d()};
      if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener) != 0) g->damaged = true;
      // The last contour has no move after it to close it. Closing comes before the size filter,
      // so a lone point is dropped while an open two-point line, now three points, stays.
      flattener.closeContour();
      std::erase_if(g->polylines, [](const std::vector<OdGePoint2d>& c) { return c.size() < 3; });
    }
  }
  // The map owns the glyph through a unique_ptr, so the returned pointer stays valid when the map
  // rehashes.
  const OdFontGlyph* result = g.get();
  m_glyphs.emplace(index, std::move(g));
  return result;
}

const OdFontGlyph* OdTrueTypeFont::glyph(char32_t ch, bool) const {
  FT_UInt index;
  {
    // The lock ends with this block because glyphByIndex takes the same non-recursive mutex;
    // holding it across that call would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    index = FT_Get_Char_Index(m_face->face, FT_ULong(ch));
  }
  if (index == 0) return nullptr;
  return glyphByIndex(index);
}

const OdFontGlyph* OdTrueTypeFont::missingGlyph() const { return glyphByIndex(0); }

double OdTrueTypeFont::advance(char32_t ch) const {
  const OdFontGlyph* g = glyph(ch);
  if (!g) g = missingGlyph();
  return g ? g->advance.x : 0.0;
}
