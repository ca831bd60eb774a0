/*
 * Sends TrueType text to cairo as glyph runs that carry their characters, and passes everything
 * else through. A vectorizing view made by the device gets the text node as its destination, and
 * the node's own destination is the canvas. For a text the node first tries to show glyphs; if it
 * refuses, the same call goes on to the canvas. Node and canvas draw into one cairo context, so
 * the order of their output depends on the canvas being flushed before glyphs are shown.
 */
#include "OdGsPdfDevice.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "OdGiFontServices.h"
#include "OdString.h"
#include "OdTextLayout.h"
#include "OdTrueTypeFont.h"
#include "TextFonts.h"

OD_RX_DEFINE(OdGsPdfDevice, OdGsCairoDevice, "")

// One cairo face per font file, for the life of the device.
struct OdPdfTextNode::Faces {
  std::map<std::string, cairo_font_face_t*> byFile;
  ~Faces()
  {
    for (auto& entry : byFile)
      if (entry.second)
        cairo_font_face_destroy(entry.second);
  }
  cairo_font_face_t* faceOf(const std::string& file)
  {
    auto found = byFile.find(file);
    if (found != byFile.end())
      return found->second;
    cairo_font_face_t* face = nullptr;
    // The pattern names the file itself, so fontconfig does not search for a similar font. It can
    // be destroyed at once, because cairo keeps what it needs from it.
    if (FcPattern* pattern = FcPatternCreate()) {
      FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
      FcPatternAddInteger(pattern, FC_INDEX, 0);
      face = cairo_ft_font_face_create_for_pattern(pattern);
      FcPatternDestroy(pattern);
      if (face && cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        face = nullptr;
      }
    }
    // A failure is stored as null too, so a file that cannot be loaded is tried once and its later
    // texts go straight to the canvas.
    byFile[file] = face;
    return face;
  }
};

namespace {

// The determinant test refuses a matrix that squeezes the em square to a line, as for text seen
// edge-on. The translation is not looked at, since the caller sets it to 0.
bool finite(const cairo_matrix_t& m)
{
  return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
         std::fabs(m.xx * m.yy - m.xy * m.yx) > 1e-12;
}

}  // namespace

OdPdfTextNode::OdPdfTextNode(OdCairoCanvas& canvas) : m_canvas(canvas), m_faces(new Faces()) {}

OdPdfTextNode::~OdPdfTextNode() { delete m_faces; }

void OdPdfTextNode::textProc(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                             const wchar_t* msg, std::int32_t numChars, bool raw, const OdGiTextStyle* textStyle,
                             const OdGeVector3d* extrusion)
{
  // A false result must mean that no glyph was painted, or the text would appear twice.
  if (m_searchable && showGlyphs(position, direction, upVector, msg, numChars, raw, textStyle))
    return;
  OdGiConveyorPassThrough::textProc(position, direction, upVector, msg, numChars, raw, textStyle, extrusion);
}

bool OdPdfTextNode::showGlyphs(const OdGePoint3d& position, const OdGeVector3d& direction,
                               const OdGeVector3d& upVector, const wchar_t* msg, std::int32_t numChars, bool raw,
                               const OdGiTextStyle* textStyle)
{
  cairo_t* cr = m_canvas.cairo();
  if (!cr || !msg || !textStyle)
    return false;
  const TextFonts fonts = odGiTextFontsFor(*textStyle);
  const auto* font = dynamic_cast<const OdTrueTypeFont*>(fonts.font.get());
  // Shape fonts, big fonts and vertical text keep the strokes the canvas draws.
  if (!font || fonts.bigFont || textStyle->isVertical() || font->filePath().isEmpty())
    return false;
  std::wstring text(msg, numChars < 0 ? std::wcslen(msg) : std::size_t(numChars));
  if (!raw)
    text = odTextDisplayString(text);

  TextParams params;
  params.height = upVector.length();
  const double baseline = direction.length();
  // The comparisons are negated so that NaN is refused along with zero.
  if (!(params.height > 0) || !std::isfinite(params.height) || !(baseline > 0) || !std::isfinite(baseline))
    return false;
  // The lengths of the two vectors carry the size: a direction of length 3 with an up vector of
  // length 2 gives height 2 and width factor 1.5.
  params.widthFactor = baseline / params.height;
  params.obliqueAngle = std::isfinite(textStyle->obliquingAngle()) ? textStyle->obliquingAngle() : 0.0;
  const TextExtents extents = measureText(fonts, text, params);
  // A character the font lacks is drawn by its stand-in's outline; the reader could not show it.
  if (extents.substituted || extents.advances.size() != text.size())
    return false;
  cairo_font_face_t* face = m_faces->faceOf(font->filePath().toUtf8());
  if (!face)
    return false;

  const OdGeVector3d ux = direction / baseline, uy = upVector / params.height;
  const OdGeMatrix3d& toUser = m_canvas.outputTransform();
  // The em square in the text's frame: glyph x to the right, glyph y downwards (cairo's).
  const double em = font->unitsPerEm() * resolveGlyph(fonts, U'H').scale * params.height;
  if (!(em > 0) || !std::isfinite(em))
    return false;
  // Glyph y points down, so the top of a letter has negative y and the minus signs turn it
  // upwards. With an oblique angle of 45 degrees, a point at y = -0.5 lands half an em up and half
  // an em to the right.
  const double gxx = em * params.widthFactor, gxy = -em * std::tan(params.obliqueAngle), gyy = -em;
  const OdGeVector3d uxUser = toUser * ux, uyUser = toUser * uy;
  cairo_matrix_t fontMatrix;
  cairo_matrix_init(&fontMatrix, uxUser.x * gxx, uxUser.y * gxx, uxUser.x * gxy + uyUser.x * gyy,
                    uxUser.y * gxy + uyUser.y * gyy, 0, 0);
  if (!finite(fontMatrix))
    return false;

  // What the canvas still holds back goes out first, so that it does not end up over this text.
  m_canvas.flush();
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_matrix(cr, &fontMatrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  // Fetched only after face, matrix and options are set, because it reflects all three. The
  // context owns it, so it is not destroyed here.
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);

  // One glyph and one cluster per character that draws; control characters take no room.
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  double pen = 0;
  bool ok = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
  for (std::size_t i = 0; ok && i < text.size(); ++i) {
    const char32_t c = char32_t(text[i]);
    const double advance = extents.advances[i];
    if (c >= 0x20) {
      const std::string one = odWideToUtf8(std::wstring_view(&text[i], 1));
      cairo_glyph_t* found = nullptr;
      int count = 0;
      // Characters are converted one at a time and placed by the kit's own advances, not cairo's.
      // One character that does not give exactly one glyph refuses the whole text, before anything
      // is painted.
      if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, one.data(), int(one.size()), &found, &count, nullptr,
                                           nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
          count != 1) {
        ok = false;
      } else {
        const OdGePoint3d at = toUser * (position + ux * pen);
        glyphs.push_back({found[0].index, at.x, at.y});
        // A cluster ties bytes to glyphs: a two-byte character adds {2, 1}. The byte counts must
        // add up to the length of utf8, or cairo rejects the run.
        clusters.push_back({int(one.size()), 1});
        utf8 += one;
      }
      cairo_glyph_free(found);
    }
    pen += advance;
  }
  // A text of control characters alone paints nothing but still returns true, so the canvas is not
  // asked to draw it.
  if (ok && !glyphs.empty()) {
    const ODCOLORREF color = m_canvas.currentColor();
    cairo_set_source_rgba(cr, ODGETRED(color) / 255.0, ODGETGREEN(color) / 255.0, ODGETBLUE(color) / 255.0,
                          m_canvas.currentAlpha());
    cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()), clusters.data(),
                           int(clusters.size()), cairo_text_cluster_flags_t(0));
  }
  cairo_restore(cr);
  return ok;
}

OdGsPdfDevice::OdGsPdfDevice() : m_text(canvas()) { m_text.setDestinationGeometry(&canvas()); }

OdGsViewPtr OdGsPdfDevice::createView(const OdGsClientViewInfo* viewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdGsCairoDevice::createView(viewInfo, enableLayerVisibilityPerView);
  // Redirects the view from the destination the base class gave it to the text node, which
  // forwards to the same canvas.
  if (auto* vectorizeView = dynamic_cast<OdGsBaseVectorizeView*>(view.get()))
    vectorizeView->setDestinationGeometry(&m_text);
  return view;
}
