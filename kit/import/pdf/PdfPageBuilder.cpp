/*
 * Turns strokes, fills, text runs and images, already in drawing coordinates, into entities of one
 * block. Each shape method first drops unusable input, then builds its entity and passes it to
 * place(), which sets layer, colour and transparency and appends it. Layers, text styles and line
 * types are made when first needed and remembered by name or pattern for the life of the builder.
 * The methods also add to a running point count that the caller can hold against a budget.
 */
#include "PdfPageBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "OdDbEntities.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"

namespace {

const char* const kGeometryLayer = "PDF_Geometry";
// Fills in the page's own colour go to the layer whose fills the viewer paints in the background
// colour, beneath everything else; coloured fills keep their colour on a layer of their own.
const char* const kBackgroundFillLayer = "PDF_Solid Fills";
const char* const kFillLayer = "PDF_Fills";
const char* const kTextLayer = "PDF_Text";
const char* const kImageLayer = "PDF_Images";

// Hundredths of a millimetre, in rising order. pdfNearestLineWeight() picks from this list alone,
// as its result is cast straight to OdDb::LineWeight.
constexpr int kLineWeights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

bool finite(const OdGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A name with only the characters a symbol table takes.
std::string tableName(std::string name) {
  // Names that differ only in replaced characters come out equal: A/B and A:B both become A_B and
  // then share one record.
  for (char& c : name)
    if (c == '<' || c == '>' || c == '/' || c == '\\' || c == '"' || c == ':' || c == ';' || c == '?' || c == '*' ||
        c == '|' || c == ',' || c == '=' || c == '`' || static_cast<unsigned char>(c) < 32)
      c = '_';
  return name.substr(0, 255);
}

// A run without a font name gets the style PDF_Font.
std::string styleNameOf(const PdfTextRun& run) {
  return tableName("PDF_" + (run.fontName.empty() ? std::string("Font") : run.fontName));
}

}  // namespace

int pdfNearestLineWeight(double widthInMm) {
  const double hundredths = widthInMm * 100.0;
  // Zero, negative and NaN widths give 0, the thinnest weight.
  if (!(hundredths > 0.0)) return 0;
  int best = kLineWeights[0];
  // A width of 0.28 mm is 28 hundredths: 25 is 3 away and 30 is 2 away, so the answer is 30. The
  // strict comparison leaves a tie with the thinner weight.
  for (int w : kLineWeights)
    if (std::abs(w - hundredths) < std::abs(best - hundredths)) best = w;
  return best;
}

PdfPageBuilder::PdfPageBuilder(OdDbDatabase& db, OdDbObjectId block, bool applyLineweight)
    : m_db(db), m_block(block), m_applyLineweight(applyLineweight) {}

// The cleaned name serves for both the cache and the table. A layer already in the drawing is used
// as it stands; only a new one gets the continuous line type.
OdDbObjectId PdfPageBuilder::layer(const char* given) {
  const std::string name = tableName(given);
  auto it = m_layers.find(name);
  if (it != m_layers.end()) return it->second;
  OdDbObjectId id = m_db.findRecord(m_db.getLayerTableId(), name);
  if (id.isNull()) {
    auto table = odDbOpen<OdDbSymbolTable>(m_db.getLayerTableId(), OdDb::kForWrite);
    OdSmartPtr<OdDbLayerTableRecord> record = OdDbLayerTableRecord::createObject();
    record->setNameA(name);
    record->setLinetypeObjectId(m_db.getLinetypeContinuousId());
    id = table->add(record.get());
  }
  m_layers[name] = id;
  return id;
}

// Styles are told apart by font name alone, so the first run in a font settles the typeface and
// the bold and italic flags for later runs. A style of that name already in the drawing is not
// changed.
OdDbObjectId PdfPageBuilder::textStyle(const PdfTextRun& run) {
  const std::string name = styleNameOf(run);
  auto it = m_styles.find(name);
  if (it != m_styles.end()) return it->second;
  OdDbObjectId id = m_db.findRecord(m_db.getTextStyleTableId(), name);
  if (id.isNull()) {
    auto table = odDbOpen<OdDbSymbolTable>(m_db.getTextStyleTableId(), OdDb::kForWrite);
    OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
    style->setNameA(name);
    // The family finds the installed font that stands in for the embedded one.
    style->m_typeface = run.family.empty() ? run.fontName : run.family;
    // A bold run gives 0x2000022, and a bold italic one 0x3000022.
    style->m_fontFlags = (run.bold ? 0x2000000 : 0) | (run.italic ? 0x1000000 : 0) | 0x22;
    // Written drawings carry a TrueType style's font as its "ACAD" extended data.
    OdDxfGroup typeface, flags;
    // In extended data, group 1000 carries a string and 1071 a 32-bit integer.
    typeface.code = 1000;
    typeface.text = style->m_typeface;
    flags.code = 1071;
    flags.integer = style->m_fontFlags;
    style->xdataAppsForWrite().push_back(OdDbXDataApp{"ACAD", {typeface, flags}});
    id = table->add(style.get());
  }
  m_styles[name] = id;
  return id;
}

// A line type of the dash pattern, one for each pattern met: "PDF_Dash_1", "PDF_Dash_2", ...
OdDbObjectId PdfPageBuilder::linetype(const std::vector<double>& dashesInMm) {
  std::vector<double> pattern = dashesInMm;
  // An odd pattern repeats with its parts exchanged; the line types take at most 12 dashes.
  if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), dashesInMm.begin(), dashesInMm.end());
  // A lone dash of 3 has become 3, 3 by now, and 1, 2, 3 has become 1, 2, 3, 1, 2, 3. The limit of
  // 12 is even, so a cut pattern still ends with a gap.
  pattern.resize(std::min<std::size_t>(pattern.size(), 12));
  double total = 0.0;
  for (double& d : pattern) {
    if (!std::isfinite(d) || d < 0.0) d = 0.0;
    total += d;
  }
  // A pattern with no length to speak of cannot be repeated along a line, so it is drawn solid.
  if (pattern.empty() || !(total > 1e-6)) return m_db.getLinetypeContinuousId();
  std::string key;
  // Lengths are compared in whole thousandths of a millimetre: 3 and 1.5 give the key 3000,1500,
  // and patterns closer than the rounding share a line type.
  for (double d : pattern) key += std::to_string(std::lround(d * 1000.0)) + ",";
  auto it = m_linetypes.find(key);
  if (it != m_linetypes.end()) return it->second;
  auto table = odDbOpen<OdDbSymbolTable>(m_db.getLinetypeTableId(), OdDb::kForWrite);
  std::string name;
  // The cache starts empty with each builder, so names taken by earlier imports are stepped over
  // until a free number turns up.
  for (std::size_t n = m_linetypes.size() + 1;; ++n) {
    name = "PDF_Dash_" + std::to_string(n);
    if (m_db.findRecord(m_db.getLinetypeTableId(), name).isNull()) break;
  }
  OdSmartPtr<OdDbLinetypeTableRecord> record = OdDbLinetypeTableRecord::createObject();
  record->setNameA(name);
  record->m_patternLength = total;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    OdDbLinetypeDash dash;
    // Even places are dashes, stored as positive lengths; odd places are gaps, stored as negative
    // ones.
    dash.length = i % 2 == 0 ? pattern[i] : -pattern[i];
    record->m_dashes.push_back(dash);
  }
  const OdDbObjectId id = table->add(record.get());
  m_linetypes[key] = id;
  return id;
}

void PdfPageBuilder::place(OdDbEntity* entity, const char* layerName, PdfRgb colour, double alpha) {
  // White fills stay on their own layer even when a content layer is set, since that layer is what
  // has them painted in the background colour.
  const bool background = std::strcmp(layerName, kBackgroundFillLayer) == 0;
  entity->setLayer(layer(m_contentLayer.empty() || background ? layerName : m_contentLayer.c_str()));
  OdCmColor c;
  c.setRGB(colour.r, colour.g, colour.b);
  entity->setColor(c);
  // Opaque entities get no transparency value at all. An alpha of 0.5 becomes 128, and the clamp
  // keeps the result within a byte.
  if (alpha < 0.999)
    entity->setTransparency(OdCmTransparency(std::uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0))));
  auto block = odDbOpen<OdDbBlockTableRecord>(m_block, OdDb::kForWrite);
  block->appendOdDbEntity(entity);
}

void PdfPageBuilder::stroke(const std::vector<PdfSubpath>& subpaths, PdfRgb colour, double alpha, double widthInMm,
                            const std::vector<double>& dashesInMm) {
  const OdDbObjectId lineType = dashesInMm.empty() ? OdDbObjectId() : linetype(dashesInMm);
  for (const PdfSubpath& s : subpaths) {
    if (s.points.size() < 2) continue;
    OdSmartPtr<OdDbPolyline> poly = OdDbPolyline::createObject();
    // Points that are not finite and repeats of the point before are left out, so the later size
    // checks count only real vertices.
    for (const OdGePoint2d& p : s.points)
      if (finite(p) && (poly->m_points.empty() || !(poly->m_points.back() == p))) poly->m_points.push_back(p);
    bool closed = s.closed;
    // A path that returns to its start is closed by flag instead: (0,0), (10,0), (10,10), (0,0)
    // becomes three points and closed.
    if (poly->m_points.size() > 2 && poly->m_points.front() == poly->m_points.back()) {
      poly->m_points.pop_back();
      closed = true;
    }
    if (poly->m_points.size() < 2) continue;
    // Going out and back, as in (0,0), (10,0), (0,0), leaves two points, which stay an open
    // segment.
    poly->setClosed(closed && poly->m_points.size() > 2);
    poly->setLineWeight(m_applyLineweight ? OdDb::LineWeight(pdfNearestLineWeight(widthInMm)) : OdDb::kLnWtByLayer);
    if (!lineType.isNull()) poly->setLinetype(lineType);
    m_points += poly->m_points.size();
    place(poly.get(), kGeometryLayer, colour, alpha);
  }
}

void PdfPageBuilder::fill(const std::vector<PdfSubpath>& subpaths, PdfRgb colour, double alpha) {
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  hatch->setPattern(OdDbHatch::kPreDefined, OdString("SOLID"));
  hatch->m_hatchStyle = OdDbHatch::kNormal;
  // The subpaths become loops of a single hatch, so that an inner contour can act as a hole in an
  // outer one instead of being filled on top of it.
  for (const PdfSubpath& s : subpaths) {
    OdDbHatchLoop loop;
    loop.flags = OdDbHatchLoop::kPolyline | OdDbHatchLoop::kExternal;
    for (const OdGePoint2d& p : s.points)
      if (finite(p) && (loop.vertices.empty() || !(loop.vertices.back() == p))) loop.vertices.push_back(p);
    if (loop.vertices.size() > 1 && loop.vertices.front() == loop.vertices.back()) loop.vertices.pop_back();
    // Fewer than three vertices enclose no area; such a loop is neither stored nor counted.
    if (loop.vertices.size() < 3) continue;
    loop.closed = true;
    m_points += loop.vertices.size();
    hatch->m_loops.push_back(std::move(loop));
  }
  if (hatch->m_loops.empty()) return;
  hatch->m_loops.front().flags |= OdDbHatchLoop::kOutermost;
  // Near-white counts as white: 250, 250, 250 goes to the background layer, while 249, 255, 255
  // stays a coloured fill.
  const bool white = colour.r >= 250 && colour.g >= 250 && colour.b >= 250;
  place(hatch.get(), white ? kBackgroundFillLayer : kFillLayer, colour, alpha);
}

void PdfPageBuilder::text(const PdfTextRun& run, PdfRgb colour, double alpha) {
  // The negated comparison also turns away a height that is NaN.
  if (run.utf8.empty() || !(run.height > 0.0) || !finite(run.position)) return;
  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  text->m_position = OdGePoint3d(run.position.x, run.position.y, 0.0);
  text->m_alignmentPoint = text->m_position;
  text->m_height = run.height;
  text->m_rotation = std::isfinite(run.rotation) ? run.rotation : 0.0;
  // A width factor of 0.01 or less would squeeze the text to nothing, so it is replaced by 1.0.
  text->m_widthFactor = std::isfinite(run.widthFactor) && run.widthFactor > 0.01 ? run.widthFactor : 1.0;
  text->m_oblique = std::isfinite(run.oblique) ? run.oblique : 0.0;
  text->m_text = run.utf8;
  text->m_styleId = textStyle(run);
  m_points += 1;
  place(text.get(), kTextLayer, colour, alpha);
}

void PdfPageBuilder::image(const PdfImagePlacement& placement) {
  if (placement.width <= 0 || placement.height <= 0 || !finite(placement.origin)) return;
  OdSmartPtr<OdDbRasterImageDef> def = OdDbRasterImageDef::createObject();
  def->m_fileName = placement.pngPath;
  def->m_size = OdGeVector2d(placement.width, placement.height);
  def->m_loaded = true;
  // The definition is stored before the image is built, because the image refers to it by id.
  // Without a dictionary it is added to the database directly.
  auto images = odDbOpen<OdDbDictionary>(m_db.getNamedDictionaryEntry("ACAD_IMAGE_DICT", true), OdDb::kForWrite);
  std::string key = "PDF_Image_" + std::to_string(images ? images->numEntries() + 1 : 1);
  const OdDbObjectId defId = images ? images->setAt(OdString::fromUtf8(key), def.get()) : m_db.addOdDbObject(def.get());

  OdSmartPtr<OdDbRasterImage> image = OdDbRasterImage::createObject();
  image->m_imageDefId = defId;
  image->m_origin = OdGePoint3d(placement.origin.x, placement.origin.y, 0.0);
  // The vectors span one pixel each, so an image 200 pixels wide with u of (0.5, 0) covers 100
  // units.
  image->m_u = OdGeVector3d(placement.u.x, placement.u.y, 0.0);
  image->m_v = OdGeVector3d(placement.v.x, placement.v.y, 0.0);
  image->m_size = OdGeVector2d(placement.width, placement.height);
  m_points += 4;
  place(image.get(), kImageLayer, PdfRgb{}, 1.0);
  // place() has just set a plain black; index 256 means by layer and must come after it to take
  // effect.
  image->setColorIndex(256);
}
