// The PDF importer on small written documents and on the corpus: what each page becomes in the
// drawing (layouts, polylines, fills, text, images), and the result of each way it can fail.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "OdDbEntities.h"
#include "OdDbObjects.h"
#include "OdDbSymbolTable.h"
#include "OdPdfImport.h"
#include "PdfFixtures.h"

namespace {

// A page of 595 x 842 points therefore measures 209.90 x 297.04 mm.
constexpr double kMm = 25.4 / 72.0;  // millimetres per point

// The defaults include an empty "Layout1", which the first imported page takes over.
OdDbDatabasePtr newDatabase()
{
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  db->createDefaults();
  return db;
}

// A file that cannot be opened gives an empty string, so callers check the size before they look
// at bytes.
std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Imports every page of the document into db; the importer's last result.
OdPdfImporter::ImportResult importAll(const std::string& pdf, OdDbDatabasePtr db)
{
  OdPdfImporterPtr importer = OdPdfImporter::createObject();
  importer->properties().putAt("Database", db);
  OdPdfImporter::ImportResult r = importer->loadFromMemory(pdf.data(), pdf.size());
  // Pages count from 1. A failed load skips the loop and the first page that fails ends it, so r
  // is the result of the step that stopped the import.
  for (int page = 1; r == OdPdfImporter::success && page <= importer->getPageCount(); ++page) {
    importer->properties().putAt("PageNumber", page);
    r = importer->import();
  }
  return r;
}

// A name that no layout bears gives a null pointer, which the first test uses to show that
// "Layout1" is gone.
OdDbLayoutPtr layoutNamed(OdDbDatabasePtr db, const char* name)
{
  return odDbOpen<OdDbLayout>(db->findLayoutNamed(OdString(name)));
}

// The entities of a page's layout block.
std::vector<OdDbEntityPtr> pageEntities(OdDbDatabasePtr db, int page)
{
  std::vector<OdDbEntityPtr> out;
  OdDbLayoutPtr layout = odDbOpen<OdDbLayout>(db->findLayoutNamed(odPdfPageLayoutName(page)));
  // A missing page gives an empty list, so the size checks in the tests report it before an
  // element is used.
  if (!layout)
    return out;
  auto block = odDbOpen<OdDbBlockTableRecord>(layout->getBlockTableRecordId());
  // The block's order is kept. The tests pick entities by index and so rely on the import adding
  // them in the order in which the content draws them.
  for (OdDbObjectId id : block->m_entityIds)
    if (auto e = odDbOpen<OdDbEntity>(id))
      out.push_back(e);
  return out;
}

// Picks the entities that cast to T and keeps their order, so an index counts within one kind:
// polys[1] is the second polyline, whatever lies between.
template <class T>
std::vector<OdSmartPtr<T>> entitiesOf(const std::vector<OdDbEntityPtr>& all)
{
  std::vector<OdSmartPtr<T>> out;
  for (const OdDbEntityPtr& e : all)
    if (auto t = T::cast(e.get()))
      out.push_back(t);
  return out;
}

// An entity whose layer cannot be opened gives an empty name, which matches none of the expected
// layers.
std::string layerOf(const OdDbEntity* e)
{
  auto layer = odDbOpen<OdDbLayerTableRecord>(e->layerId());
  return layer ? layer->getNameA() : std::string();
}

}  // namespace

// One landscape and one upright page are imported into the same drawing. Different sizes and line
// lengths show that neither the paper nor the content of one page ends up in the other's layout.
TEST(PdfImport, EachPageBecomesALayoutOfItsPaperSize)
{
  OdDbDatabasePtr db = newDatabase();
  const std::string pdf = pdfDocument({PdfFixturePage{"0 0 m 10 10 l S", 842, 595, ""}, PdfFixturePage{"0 0 m 20 20 l S", 595, 842, ""}});
  ASSERT_EQ(importAll(pdf, db), OdPdfImporter::success);
  OdDbLayoutPtr first = layoutNamed(db, "Page 1"), second = layoutNamed(db, "Page 2");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(layoutNamed(db, "Layout1").isNull()) << "the first page takes the new drawing's empty layout";
  // Two layouts sharing one block would show both pages' content in each.
  EXPECT_NE(first->getBlockTableRecordId(), second->getBlockTableRecordId());
  double w = 0, h = 0;
  first->getPlotPaperSize(w, h);
  // 842 points are 842 * 25.4 / 72 = 297.04 mm, and 595 points are 209.90 mm.
  EXPECT_NEAR(w, 297.04, 0.01);
  EXPECT_NEAR(h, 209.90, 0.01);
  second->getPlotPaperSize(w, h);
  EXPECT_NEAR(w, 209.90, 0.01);
  EXPECT_NEAR(h, 297.04, 0.01);
  // Each page's line lies in its own layout.
  auto one = entitiesOf<OdDbPolyline>(pageEntities(db, 1)), two = entitiesOf<OdDbPolyline>(pageEntities(db, 2));
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_NEAR(one[0]->pointAt2d(1).x, 10 * kMm, 1e-3);
  EXPECT_NEAR(two[0]->pointAt2d(1).x, 20 * kMm, 1e-3);
  // INSUNITS 4 stands for millimetres, the unit of all the coordinates checked here.
  EXPECT_EQ(db->getINSUNITS(), 4);
}

// The content draws four strokes, and each becomes one polyline at the same index. They cover
// width and colour, closing, flattening of a curve, and clipping.
TEST(PdfImport, StrokesBecomePolylinesInMillimetresWithTheirWidthAndColour)
{
  OdDbDatabasePtr db = newDatabase();
  // A 2-point red line; a closed square in blue; a curve; a line through a clip.
  const std::string content =
      "2 w 1 0 0 RG 72 72 m 144 72 l S\n"
      "0.5 w 0 0 1 RG 200 200 m 300 200 l 300 300 l 200 300 l h S\n"
      "0 g 0 G 1 w 400 400 m 400 500 500 500 500 400 c S\n"
      "q 10 600 50 50 re W n 0 620 m 100 620 l S Q\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto polys = entitiesOf<OdDbPolyline>(pageEntities(db, 1));
  ASSERT_EQ(polys.size(), 4u);

  const OdDbPolyline* line = polys[0].get();
  ASSERT_EQ(line->numVerts(), 2u);
  // The page's lower-left corner is the drawing's origin; y runs up as in the file.
  EXPECT_NEAR(line->pointAt2d(0).x, 25.4, 1e-3);
  EXPECT_NEAR(line->pointAt2d(0).y, 25.4, 1e-3);
  EXPECT_NEAR(line->pointAt2d(1).x, 50.8, 1e-3);
  // Line weights are whole hundredths of a millimetre from a fixed list: 2 points are 70.56
  // hundredths, which ends up as 70.
  EXPECT_EQ(int(line->lineWeight()), 70);  // 2 pt = 0.71 mm
  // The colour is held as its own RGB value and not taken from the layer.
  EXPECT_TRUE(line->color().isByColor());
  EXPECT_EQ(line->color().red(), 255);
  EXPECT_EQ(line->color().blue(), 0);
  EXPECT_EQ(layerOf(line), "PDF_Geometry");

  const OdDbPolyline* square = polys[1].get();
  EXPECT_TRUE(square->isClosed());
  // The closing side is told by the closed flag alone; the first point is not repeated as a fifth
  // vertex.
  EXPECT_EQ(square->numVerts(), 4u);
  EXPECT_EQ(int(square->lineWeight()), 18);  // 0.5 pt = 0.18 mm
  EXPECT_EQ(square->color().blue(), 255);

  // The curve is flattened through its ends; its top lies 3/4 of the control height up.
  const OdDbPolyline* curve = polys[2].get();
  // A count above 8 shows that the curve was broken into short chords and not replaced by the line
  // between its ends.
  ASSERT_GT(curve->numVerts(), 8u);
  EXPECT_NEAR(curve->pointAt2d(0).x, 400 * kMm, 1e-3);
  EXPECT_NEAR(curve->pointAt2d(curve->numVerts() - 1).x, 500 * kMm, 1e-3);
  double top = 0;
  // At its middle the curve's height is (400 + 3 * 500 + 3 * 500 + 400) / 8 = 475 points. The
  // tolerance of 0.05 mm leaves room for a chord that passes just below the top.
  for (const OdGePoint2d& p : curve->m_points)
    top = std::max(top, p.y);
  EXPECT_NEAR(top, 475 * kMm, 0.05);

  // The clip box [10, 60] cuts the line from 0 to 100.
  const OdDbPolyline* clipped = polys[3].get();
  // The clip is 50 points wide from x = 10, and the line's height of 620 lies between its edges at
  // 600 and 650. Only the two ends are cut, and one piece remains.
  ASSERT_EQ(clipped->numVerts(), 2u);
  EXPECT_NEAR(clipped->pointAt2d(0).x, 10 * kMm, 1e-3);
  EXPECT_NEAR(clipped->pointAt2d(1).x, 60 * kMm, 1e-3);
}

// A dash pattern becomes a line type record measured in millimetres, and strokes with equal
// patterns share one record.
TEST(PdfImport, DashedStrokesTakeALineTypeOfTheirPattern)
{
  OdDbDatabasePtr db = newDatabase();
  const std::string content =
      "[6 3] 0 d 0 700 m 100 700 l S\n"
      "[6 3] 0 d 0 600 m 100 600 l S\n"  // the same pattern: the same line type
      "[4] 0 d 0 500 m 100 500 l S\n"    // an odd pattern repeats: 4 on, 4 off
      "[] 0 d 0 400 m 100 400 l S\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto polys = entitiesOf<OdDbPolyline>(pageEntities(db, 1));
  ASSERT_EQ(polys.size(), 4u);
  // Equal ids show that the second stroke found the existing line type and did not add a
  // duplicate.
  EXPECT_EQ(polys[0]->linetypeId(), polys[1]->linetypeId());
  auto dashed = odDbOpen<OdDbLinetypeTableRecord>(polys[0]->linetypeId());
  ASSERT_TRUE(dashed);
  ASSERT_EQ(dashed->numDashes(), 2);
  // A dash is stored as a positive length and a gap as a negative one. The pattern length adds up
  // their sizes: 6 + 3 = 9 points, or 3.175 mm.
  EXPECT_NEAR(dashed->dashLengthAt(0), 6 * kMm, 1e-4);
  EXPECT_NEAR(dashed->dashLengthAt(1), -3 * kMm, 1e-4);
  EXPECT_NEAR(dashed->patternLength(), 9 * kMm, 1e-4);
  auto odd = odDbOpen<OdDbLinetypeTableRecord>(polys[2]->linetypeId());
  ASSERT_TRUE(odd);
  // The single entry of [4] serves as both dash and gap, so the record holds 4 and -4 points.
  ASSERT_EQ(odd->numDashes(), 2);
  EXPECT_NEAR(odd->dashLengthAt(1), -4 * kMm, 1e-4);
  EXPECT_NE(polys[2]->linetypeId(), polys[0]->linetypeId());
  EXPECT_EQ(polys[3]->linetypeId(), db->getLinetypeByLayerId()) << "a solid line keeps its layer's";
}

// Three fills become three hatches in drawing order: a white rectangle over the whole page, a red
// square and a blue triangle. Only the white one belongs on the background layer.
TEST(PdfImport, FillsBecomeSolidHatchesAndTheBackgroundColourGoesToTheBackgroundLayer)
{
  OdDbDatabasePtr db = newDatabase();
  const std::string content =
      "1 1 1 rg 0 0 595 842 re f\n"
      "1 0 0 rg 100 100 50 50 re f\n"
      "0 0 1 rg 100 300 m 200 300 l 150 400 l h f\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto hatches = entitiesOf<OdDbHatch>(pageEntities(db, 1));
  ASSERT_EQ(hatches.size(), 3u);
  EXPECT_EQ(layerOf(hatches[0].get()), "PDF_Solid Fills");
  EXPECT_EQ(layerOf(hatches[1].get()), "PDF_Fills");
  EXPECT_TRUE(hatches[1]->isSolidFill());
  ASSERT_EQ(hatches[1]->numLoops(), 1);
  // Four corners give four vertices; the loop closes without repeating the first one. The triangle
  // below has three for the same reason, although its path ends with h.
  EXPECT_EQ(hatches[1]->loopAt(0).vertices.size(), 4u);
  EXPECT_NEAR(hatches[1]->loopAt(0).vertices[0].x, 100 * kMm, 1e-3);
  EXPECT_EQ(hatches[1]->color().red(), 255);
  EXPECT_EQ(hatches[2]->loopAt(0).vertices.size(), 3u);
  EXPECT_EQ(hatches[2]->color().blue(), 255);
}

// The alpha comes from a graphics state in the page's resources, where /ca applies to fills. The
// page therefore needs pdfDocument, as pdfPage passes no resources.
TEST(PdfImport, TransparentFillsKeepTheirAlpha)
{
  OdDbDatabasePtr db = newDatabase();
  PdfFixturePage page{"/GS1 gs 0 0 1 rg 100 300 m 200 300 l 150 400 l h f\n", 595, 842, ""};
  page.resources = "/ExtGState << /GS1 << /ca 0.5 >> >>";
  ASSERT_EQ(importAll(pdfDocument({page}), db), OdPdfImporter::success);
  auto hatches = entitiesOf<OdDbHatch>(pageEntities(db, 1));
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_TRUE(hatches[0]->transparency().isByAlpha());
  // Half of 255 is 127.5, so the tolerance accepts a value rounded either way.
  EXPECT_NEAR(hatches[0]->transparency().alpha(), 128, 1);
}

// Each shown string becomes one text entity, so the three text blocks give four texts. They cover
// an upright text, one turned by its matrix, and two in one block with a move between them.
TEST(PdfImport, TextKeepsItsStringPositionSizeAngleAndFont)
{
  OdDbDatabasePtr db = newDatabase();
  const std::string content =
      "BT /F1 12 Tf 72 700 Td (Hello world) Tj ET\n"
      "BT /F1 10 Tf 0 1 -1 0 300 100 Tm (Up) Tj ET\n"
      // Two words set apart by a move: two texts, each where the file puts it.
      "BT /F1 10 Tf 100 500 Td (Left) Tj 200 0 Td (Right) Tj ET\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto texts = entitiesOf<OdDbText>(pageEntities(db, 1));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->textStringA(), "Hello world");
  EXPECT_NEAR(texts[0]->position().x, 25.4, 1e-3);
  EXPECT_NEAR(texts[0]->position().y, 700 * kMm, 1e-3);
  // Capital height of 12 pt Helvetica (0.72 of the em).
  EXPECT_NEAR(texts[0]->height(), 12 * 0.72 * kMm, 0.1);
  EXPECT_NEAR(texts[0]->rotation(), 0.0, 1e-6);
  EXPECT_EQ(layerOf(texts[0].get()), "PDF_Text");
  auto style = odDbOpen<OdDbTextStyleTableRecord>(texts[0]->textStyle());
  ASSERT_TRUE(style);
  // The style name need only contain the font's name, so whatever else the importer puts into it
  // does not matter here.
  EXPECT_NE(style->getNameA().find("Helvetica"), std::string::npos) << style->getNameA();
  EXPECT_FALSE(style->m_typeface.empty());

  EXPECT_EQ(texts[1]->textStringA(), "Up");
  // The matrix 0 1 -1 0 sends the baseline's direction (1, 0) to (0, 1), a quarter turn to the
  // left. Its last two numbers, 300 and 100, are the position.
  EXPECT_NEAR(texts[1]->rotation(), M_PI / 2, 1e-6);
  EXPECT_NEAR(texts[1]->position().x, 300 * kMm, 1e-3);

  EXPECT_EQ(texts[2]->textStringA(), "Left");
  EXPECT_EQ(texts[3]->textStringA(), "Right");
  // Td moves from the start of the current line and not from the end of the text shown: 100 + 200
  // = 300 points.
  EXPECT_NEAR(texts[3]->position().x, 300 * kMm, 1e-3);
}

// The picture is given inside the content stream. Its bytes are passed with their length of 6,
// since a string built without it would end at the first zero byte.
TEST(PdfImport, ImagesAreWrittenAsPngFilesAndPlacedByTheirMatrix)
{
  OdDbDatabasePtr db = newDatabase();
  // A 2 x 1 picture (red, blue) on 100 x 50 points at (10, 20).
  const std::string content = std::string("q 100 0 0 50 10 20 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID ") +
                              std::string("\xff\x00\x00\x00\x00\xff", 6) + " EI Q\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto images = entitiesOf<OdDbRasterImage>(pageEntities(db, 1));
  ASSERT_EQ(images.size(), 1u);
  const OdDbRasterImage* image = images[0].get();
  EXPECT_EQ(layerOf(image), "PDF_Images");
  EXPECT_NEAR(image->origin().x, 10 * kMm, 1e-3);
  EXPECT_NEAR(image->origin().y, 20 * kMm, 1e-3);
  // The vectors span one pixel, not the whole picture: 100 points over 2 columns give 50, and 50
  // points over 1 row give 50.
  EXPECT_NEAR(image->uVector().x, 50 * kMm, 1e-3);  // one pixel of two across 100 points
  EXPECT_NEAR(image->vVector().y, 50 * kMm, 1e-3);
  EXPECT_DOUBLE_EQ(image->imageSize().x, 2);
  auto def = odDbOpen<OdDbRasterImageDef>(image->imageDefId());
  ASSERT_TRUE(def);
  const std::string png = readFile(def->sourceFileName().toUtf8());
  // The header fields read below lie within the first 24 bytes, so the size is checked before they
  // are indexed.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Width and height are four-byte numbers with the high byte first, at offsets 16 and 20 of a
  // PNG. Their lowest bytes are therefore 19 and 23, enough for sizes below 256.
  EXPECT_EQ(png[19], 2) << "width in the header";
  EXPECT_EQ(png[23], 1) << "height in the header";
}

// In a stencil mask a 0 bit paints and a 1 bit leaves the page as it is. The byte 0x0f is
// 00001111, so the left four of the eight pixels take the fill colour.
TEST(PdfImport, StencilMasksBecomePicturesInTheirColour)
{
  OdDbDatabasePtr db = newDatabase();
  // An 8 x 1 mask, its first half painted, in red.
  const std::string content = std::string("q 80 0 0 10 10 20 cm 1 0 0 rg BI /W 8 /H 1 /IM true /BPC 1 ID ") +
                              std::string("\x0f", 1) + " EI Q\n";
  ASSERT_EQ(importAll(pdfPage(content), db), OdPdfImporter::success);
  auto images = entitiesOf<OdDbRasterImage>(pageEntities(db, 1));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->imageSize().x, 8);
  auto def = odDbOpen<OdDbRasterImageDef>(images[0]->imageDefId());
  ASSERT_TRUE(def);
  const std::string png = readFile(def->sourceFileName().toUtf8());
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png[19], 8);
  // Byte 25 of a PNG is its colour type, where 6 means red, green and blue with alpha.
  EXPECT_EQ(png[25], 6) << "colour with alpha: the unpainted half shows what lies beneath";
}

// The content between BDC and EMC belongs to an optional content group whose name is looked up
// through the page's /Properties. What it draws goes to a layer of that name, with the colon
// replaced by an underscore.
TEST(PdfImport, OptionalContentNamesTheLayer)
{
  OdDbDatabasePtr db = newDatabase();
  PdfFixturePage page{"/OC /walls BDC 0 0 m 10 10 l S 1 0 0 rg 0 0 5 5 re f 1 1 1 rg 0 0 9 9 re f EMC\n"
                      "0 0 m 20 20 l S\n",
                      595, 842, "/Properties << /walls << /Type /OCG /Name (A-WALL: outer) >> >>"};
  ASSERT_EQ(importAll(pdfDocument({page}), db), OdPdfImporter::success);
  const auto all = pageEntities(db, 1);
  auto polys = entitiesOf<OdDbPolyline>(all);
  auto hatches = entitiesOf<OdDbHatch>(all);
  ASSERT_EQ(polys.size(), 2u);
  ASSERT_EQ(hatches.size(), 2u);
  EXPECT_EQ(layerOf(polys[0].get()), "A-WALL_ outer") << "a character no layer name takes is replaced";
  EXPECT_EQ(layerOf(hatches[0].get()), "A-WALL_ outer");
  // This white square measures only 9 x 9 points, so it is the colour and not the size that sends
  // a fill to the background layer, and this goes before the group's own layer.
  EXPECT_EQ(layerOf(hatches[1].get()), "PDF_Solid Fills") << "the page's own colour stays beneath everything";
  EXPECT_EQ(layerOf(polys[1].get()), "PDF_Geometry") << "after the content ends";
}

// The page holds one line, one fill and one text. Each case switches off one kind, whose count
// must fall to 0 while the other two stay at 1.
TEST(PdfImport, SwitchedOffKindsAreLeftOut)
{
  const std::string content = "0 0 m 10 10 l S 1 0 0 rg 0 0 5 5 re f BT /F1 12 Tf 72 700 Td (A) Tj ET\n";
  struct Case {
    const char* setting;
    std::size_t polylines, hatches, texts;
  };
  for (const Case& c : {Case{"ImportVectorGeometry", 0, 1, 1}, Case{"ImportSolidFills", 1, 0, 1},
                        Case{"ImportTrueTypeText", 1, 1, 0}}) {
    OdDbDatabasePtr db = newDatabase();
    OdPdfImporterPtr importer = OdPdfImporter::createObject();
    importer->properties().putAt("Database", db);
    // A setting that is refused ends the test here, before the counts could be blamed on the
    // import.
    ASSERT_TRUE(importer->properties().putAt(c.setting, false));
    const std::string pdf = pdfPage(content);
    ASSERT_EQ(importer->loadFromMemory(pdf.data(), pdf.size()), OdPdfImporter::success);
    // No page number is set, so the default of 1 applies.
    ASSERT_EQ(importer->import(), OdPdfImporter::success);
    const auto all = pageEntities(db, 1);
    EXPECT_EQ(entitiesOf<OdDbPolyline>(all).size(), c.polylines) << c.setting;
    EXPECT_EQ(entitiesOf<OdDbHatch>(all).size(), c.hatches) << c.setting;
    EXPECT_EQ(entitiesOf<OdDbText>(all).size(), c.texts) << c.setting;
  }
  // Text as geometry: the glyphs' outlines, filled.
  OdDbDatabasePtr db = newDatabase();
  OdPdfImporterPtr importer = OdPdfImporter::createObject();
  importer->properties().putAt("Database", db);
  importer->properties().putAt("ImportTrueTypeTextAsGeometry", true);
  const std::string pdf = pdfPage("BT /F1 12 Tf 72 700 Td (AB) Tj ET\n");
  ASSERT_EQ(importer->loadFromMemory(pdf.data(), pdf.size()), OdPdfImporter::success);
  ASSERT_EQ(importer->import(), OdPdfImporter::success);
  const auto all = pageEntities(db, 1);
  EXPECT_TRUE(entitiesOf<OdDbText>(all).empty());
  // Two letters give two hatches, so the holes inside A and B do not become hatches of their own.
  EXPECT_EQ(entitiesOf<OdDbHatch>(all).size(), 2u);
}

// putAt reports whether it took the value. A refused value must leave the setting as it was, which
// the reads at the end check against the defaults.
TEST(PdfImport, SettingsTakeOnlyTheirOwnNamesAndTypes)
{
  OdPdfImportProperties p;
  EXPECT_TRUE(p.putAt("Scaling", 2.5));
  EXPECT_TRUE(p.putAt("Rotation", std::int32_t(90)));  // a whole number is a number
  EXPECT_DOUBLE_EQ(p.getDouble("Rotation"), 90.0);
  // The conversion goes one way only: a whole number is taken where a double is expected, but a
  // double is refused for a whole-number setting even when it is 2.0.
  EXPECT_FALSE(p.putAt("PageNumber", 2.0));
  EXPECT_FALSE(p.putAt("ImportSolidFills", std::int32_t(1)));
  EXPECT_FALSE(p.putAt("PdfPath", true));
  EXPECT_FALSE(p.putAt("NoSuchSetting", true));
  // Still the default, although 2.0 was offered above.
  EXPECT_EQ(p.getInt("PageNumber"), 1);
  EXPECT_TRUE(p.getBool("ImportSolidFills"));
  EXPECT_FALSE(p.getBool("ImportGradientFills"));
}

// The line's end at (72, 0) points is 25.4 mm from the origin. Scaling by 2 makes that 50.8, and
// the turn of 90 degrees to the left puts it at (0, 50.8).
TEST(PdfImport, ScalingAndRotationMoveThePage)
{
  OdDbDatabasePtr db = newDatabase();
  OdPdfImporterPtr importer = OdPdfImporter::createObject();
  importer->properties().putAt("Database", db);
  importer->properties().putAt("Scaling", 2.0);
  importer->properties().putAt("Rotation", 90.0);
  const std::string pdf = pdfPage("0 0 m 72 0 l S");
  ASSERT_EQ(importer->loadFromMemory(pdf.data(), pdf.size()), OdPdfImporter::success);
  ASSERT_EQ(importer->import(), OdPdfImporter::success);
  auto polys = entitiesOf<OdDbPolyline>(pageEntities(db, 1));
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_NEAR(polys[0]->pointAt2d(1).x, 0.0, 1e-3);
  EXPECT_NEAR(polys[0]->pointAt2d(1).y, 50.8, 1e-3);
}

// The first block goes through documents that do not load, the second through imports that fail
// although a document is loaded. Within a block the same importer is used again, so a failure must
// not spoil the next call.
TEST(PdfImport, FailuresHaveTheirResults)
{
  const std::string good = pdfPage("0 0 m 10 10 l S");
  {
    OdPdfImporterPtr importer = OdPdfImporter::createObject();
    importer->properties().putAt("PdfPath", OdString("/nonexistent/plan.pdf"));
    EXPECT_EQ(importer->load(), OdPdfImporter::file_not_found);
    importer->properties().putAt("PdfPath", OdString("/tmp"));
    EXPECT_EQ(importer->load(), OdPdfImporter::file_not_found) << "a folder is no document";
    // With a database given, the failure below can only come from there being no document.
    importer->properties().putAt("Database", newDatabase());
    EXPECT_EQ(importer->import(), OdPdfImporter::fail) << "nothing loaded";
    const std::string junk = "%PDF-1.4\nnot a document at all";
    // The junk begins with a proper PDF header, so the header alone must not be enough to load.
    EXPECT_EQ(importer->loadFromMemory(junk.data(), junk.size()), OdPdfImporter::fail);
    EXPECT_EQ(importer->loadFromMemory(nullptr, 0), OdPdfImporter::fail);
    EXPECT_EQ(importer->getPageCount(), 0);
  }
  {
    OdPdfImporterPtr importer = OdPdfImporter::createObject();
    ASSERT_EQ(importer->loadFromMemory(good.data(), good.size()), OdPdfImporter::success);
    EXPECT_EQ(importer->getPageCount(), 1);
    EXPECT_EQ(importer->import(), OdPdfImporter::wrong_database) << "no database given";
    importer->properties().putAt("Database", newDatabase());
    // The document has one page, so 0 and -1 lie below the range and 2 just above it.
    for (std::int32_t page : {0, 2, -1}) {
      importer->properties().putAt("PageNumber", page);
      EXPECT_EQ(importer->import(), OdPdfImporter::invalid_page_number) << page;
    }
  }
}

// The test needs the qpdf program on the path, which makes the locked copy in a temporary folder
// of its own.
TEST(PdfImport, AnEncryptedDocumentNeedsItsPassword)
{
  char folder[] = "/tmp/qx_pdf_test_XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string plain = std::string(folder) + "/plain.pdf", locked = std::string(folder) + "/locked.pdf";
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before qpdf reads it.
  std::ofstream(plain, std::ios::binary) << pdfPage("0 0 m 10 10 l S");
  const std::string command = "qpdf --encrypt secret owner 256 -- " + plain + " " + locked;
  ASSERT_EQ(std::system(command.c_str()), 0) << "qpdf makes the encrypted copy";
  OdPdfImporterPtr importer = OdPdfImporter::createObject();
  importer->properties().putAt("PdfPath", OdString::fromUtf8(locked));
  EXPECT_EQ(importer->load(), OdPdfImporter::bad_password);
  importer->properties().putAt("Password", OdString("secret"));
  // The same importer loads the file once the password is set; the refused attempt leaves nothing
  // behind that prevents it.
  EXPECT_EQ(importer->load(), OdPdfImporter::success);
  EXPECT_EQ(importer->getPageCount(), 1);
  std::remove(plain.c_str());
  std::remove(locked.c_str());
  rmdir(folder);
}

// A real file with mixed content is checked by a few marks and not entity by entity, so the order
// of its texts and hatches does not matter.
TEST(PdfImport, CorpusPagesCarryTheirTextImagesAndTransparency)
{
  const std::string pdf = readFile(QX_ROOT "/../shared/corpus/pdf/cairo_two_pages_mixed.pdf");
  ASSERT_FALSE(pdf.empty());
  OdDbDatabasePtr db = newDatabase();
  ASSERT_EQ(importAll(pdf, db), OdPdfImporter::success);
  const auto page1 = pageEntities(db, 1);
  bool title = false, rotated = false;
  for (const auto& t : entitiesOf<OdDbText>(page1)) {
    title |= t->textStringA() == "PAGE 1 A4 LANDSCAPE";
    // The two escaped bytes are the degree sign in UTF-8. Text and angle must match on the same
    // entity.
    rotated |= t->textStringA() == "rotated text 90\xc2\xb0" && std::abs(t->rotation() - M_PI / 2) < 1e-3;
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(rotated);
  auto images = entitiesOf<OdDbRasterImage>(page1);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->imageSize().x, 64);
  int translucent = 0;
  // Counts the fills that have an alpha of their own and are not fully opaque.
  for (const auto& h : entitiesOf<OdDbHatch>(page1))
    translucent += h->transparency().isByAlpha() && h->transparency().alpha() < 255;
  EXPECT_GE(translucent, 2);
  OdDbLayoutPtr second = layoutNamed(db, "Page 2");
  ASSERT_TRUE(second);
  double w = 0, h = 0;
  second->getPlotPaperSize(w, h);
  EXPECT_LT(w, h) << "the second page stands upright";
}

TEST(PdfImport, DamagedDocumentsFailOrImportWithoutHarm)
{
  // Every cut of a real document either fails to load or imports what it can.
  const std::string pdf = readFile(QX_ROOT "/../shared/corpus/pdf/cairo_flange_A3.pdf");
  ASSERT_FALSE(pdf.empty());
  // The step is just over a 23rd of the file, which gives at most 23 cuts: 2300 bytes make steps
  // of 101, from 0 to 2222. The first cut is an empty document. Each cut gets a new drawing, so
  // nothing carries over from the one before.
  for (std::size_t cut = 0; cut < pdf.size(); cut += pdf.size() / 23 + 1) {
    OdDbDatabasePtr db = newDatabase();
    const OdPdfImporter::ImportResult r = importAll(pdf.substr(0, cut), db);
    EXPECT_TRUE(r == OdPdfImporter::success || r == OdPdfImporter::fail) << cut << ": " << r;
  }
  // Bytes flipped through the middle of the page's content.
  std::string damaged = pdf;
  // Every seventh byte from a third of the file to its half is changed. The mask is not zero, so
  // each of these bytes really differs afterwards, while the file's start and end stay whole.
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 2; i += 7)
    damaged[i] = char(damaged[i] ^ 0x5a);
  OdDbDatabasePtr db = newDatabase();
  const OdPdfImporter::ImportResult r = importAll(damaged, db);
  EXPECT_TRUE(r == OdPdfImporter::success || r == OdPdfImporter::fail) << r;
}
