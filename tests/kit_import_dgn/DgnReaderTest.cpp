// The DGN reader on small design files built here and on the corpus seed files: what each
// element kind becomes, units and global origin, colours, cells, and malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "DgnFixture.h"
#include "DgnImport.h"
#include "DgnV7Reader.h"
#include "OdDbModel.h"

using dgnfixture::Element;
using dgnfixture::File;

namespace {

// Builds small version 7 design files in memory, or loads corpus files, runs them through the
// reader into a fresh drawing and checks the entities that come out. A test chains Elements into a
// File, Read passes its bytes to dgn::readV7 and gathers model space in iteration order, and the
// checks then pick entities by index, so the order of add calls matters. The importer test goes
// through the loaded module and its properties instead, and the version 8 test calls odReadDgn
// directly. All drawings come from one static services object, created on first use.
OdDbDatabasePtr newDrawing() {
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services.createDatabase(true);
}

// Works on any block record, so the tests use it both for model space and for the block made from
// a cell. The order of the result is the iterator's order, which the index checks rely on.
std::vector<OdDbEntityPtr> entitiesOf(OdDbObjectId blockId) {
  std::vector<OdDbEntityPtr> out;
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) out.push_back(it->entity());
  return out;
}

// The db initialiser runs before the constructor body, so the drawing exists when readV7 fills it.
// Because model is declared after db, its entity pointers are released before the drawing pointer.
struct Read {
  OdDbDatabasePtr db = newDrawing();
  dgn::ReadSummary summary;
  std::vector<OdDbEntityPtr> model;
  explicit Read(const std::vector<std::uint8_t>& bytes) {
    summary = dgn::readV7(bytes.data(), bytes.size(), *db);
    model = entitiesOf(db->getModelSpaceId());
  }
};

// The path is relative, so the tests depend on the working directory. A file that can't be opened
// gives an empty vector and no error, which is why callers check the size before they trust a
// result.
std::vector<std::uint8_t> corpus(const char* name) {
  std::ifstream in(std::string("../shared/corpus/dgn/") + name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 2D, 10 sub-units of 100 units of resolution each: one master unit is 1000.
File twoD() { return File(false, 10, 100, "m", "dm"); }

// Weight 2 and style 1 are fixed here; the first test expects them back as line weight 30 and
// linetype DGN_STYLE_1. Coordinates are in units of resolution, so with twoD() 1000 is one master
// unit.
Element line2d(int level, int colour, int x1, int y1, int x2, int y2) {
  Element e(3, level);
  e.symbology(colour, 2, 1).i32(x1).i32(y1).i32(x2).i32(y2);
  return e;
}

}  // namespace

TEST(DgnReader, ElementKindsBecomeTheirEntities) {
  File file = twoD();
  file.add(line2d(5, 3, 1000, 2000, 3000, 4000));
  Element lineString(4, 6);
  lineString.symbology(1).u16(3).i32(0).i32(0).i32(1000).i32(0).i32(1000).i32(1000);
  file.add(lineString);
  Element shape(6, 6);
  // The point count of 5 includes the repeated closing point. The fill linkage must come last,
  // since it marks where the attribute data starts.
  shape.symbology(2).u16(5).i32(0).i32(0).i32(2000).i32(0).i32(2000).i32(2000).i32(0).i32(2000).i32(0).i32(0).fillLinkage(4);
  file.add(shape);
  // An arc of radius 2 about (5, 5), rotated 90 degrees, from 0 sweeping 90 degrees.
  Element arc(16, 7);
  // Angles are stored as 360000 per degree. Start 0 and sweep 90 are measured from the rotated
  // axis, so the rotation of 90 degrees gives an arc from 90 to 180, checked below as M_PI / 2 to
  // M_PI. The equal axes make it an OdDbArc.
  arc.symbology(0).i32(0).i32(90 * 360000).dfloat(2000).dfloat(2000).i32(90 * 360000).dfloat(5000).dfloat(5000);
  file.add(arc);
  // An ellipse with axes 3 and 1 about (10, 0), rotated 30 degrees.
  Element ellipse(15, 7);
  ellipse.symbology(0).dfloat(3000).dfloat(1000).i32(30 * 360000).dfloat(10000).dfloat(0);
  file.add(ellipse);
  Element text(17, 8);
  // The character count, 5, precedes the text and has to match it. The two values of 500 and 600
  // are the origin, which becomes (0.5, 0.6).
  text.symbology(0).u8(1).u8(2).i32(1000).i32(2000).i32(45 * 360000).i32(500).i32(600).u8(5).u8(0).text("Hallo");
  file.add(text);
  Read read(file.bytes());
  // Six elements give seven entities: the filled shape yields its outline and then a hatch, which
  // shifts the arc, ellipse and text to indices 4, 5 and 6.
  ASSERT_EQ(read.model.size(), 7u);

  const OdDbLine* line = OdDbLine::cast(read.model[0].get()).get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->startPoint(), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(line->endPoint(), OdGePoint3d(3, 4, 0));
  EXPECT_EQ(line->layer(), OdString(L"Level 5"));
  EXPECT_EQ(line->lineWeight(), OdDb::LineWeight(30));
  EXPECT_EQ(line->linetype(), OdString(L"DGN_STYLE_1"));

  const OdDbPolyline* open = OdDbPolyline::cast(read.model[1].get()).get();
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isClosed());
  EXPECT_EQ(open->numVerts(), 3u);
  const OdDbPolyline* closed = OdDbPolyline::cast(read.model[2].get()).get();
  ASSERT_NE(closed, nullptr);
  EXPECT_TRUE(closed->isClosed());
  EXPECT_EQ(closed->numVerts(), 4u);  // the repeated first point is not kept
  const OdDbHatch* fill = OdDbHatch::cast(read.model[3].get()).get();
  ASSERT_NE(fill, nullptr);
  EXPECT_TRUE(fill->isSolidFill());
  EXPECT_EQ(fill->loopAt(0).vertices.size(), 4u);

  const OdDbArc* circular = OdDbArc::cast(read.model[4].get()).get();
  ASSERT_NE(circular, nullptr);
  EXPECT_NEAR(circular->radius(), 2.0, 1e-12);
  EXPECT_NEAR(circular->startAngle(), M_PI / 2, 1e-9);
  EXPECT_NEAR(circular->endAngle(), M_PI, 1e-9);

  const OdDbEllipse* oval = OdDbEllipse::cast(read.model[5].get()).get();
  ASSERT_NE(oval, nullptr);
  EXPECT_NEAR(oval->majorAxis().x, 3 * std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR(oval->majorAxis().y, 3 * std::sin(M_PI / 6), 1e-9);
  EXPECT_NEAR(oval->radiusRatio(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(oval->center(), OdGePoint3d(10, 0, 0));

  const OdDbText* label = OdDbText::cast(read.model[6].get()).get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textStringA(), "Hallo");
  EXPECT_EQ(label->position(), OdGePoint3d(0.5, 0.6, 0));
  EXPECT_NEAR(label->rotation(), M_PI / 4, 1e-9);
  // The stored multiplier counts thousandths of 6 units of resolution: 2000 * 6 / 1000 is 12
  // units, and at 1000 units per master unit that is a height of 0.012.
  EXPECT_NEAR(label->height(), 2000 * 6.0 / 1000.0 / 1000.0, 1e-12);
}

TEST(DgnReader, UnitsAndGlobalOriginPlaceTheCoordinates) {
  // The origin is given in units of resolution: (2000, -1000) is (2, -1) master units.
  File file(false, 10, 100, "ft", "in", 2000, -1000);
  // The global origin is subtracted before scaling: (2000, -1000) becomes (0, 0), and (3000, 0)
  // becomes (1000, 1000), which is (1, 1) in master units.
  file.add(line2d(1, 0, 2000, -1000, 3000, 0));
  Read read(file.bytes());
  EXPECT_EQ(read.summary.uorPerMaster, 1000.0);
  EXPECT_EQ(read.summary.masterUnits, "ft");
  ASSERT_EQ(read.model.size(), 1u);
  const OdDbLine* line = OdDbLine::cast(read.model[0].get()).get();
  EXPECT_EQ(line->startPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(line->endPoint(), OdGePoint3d(1, 1, 0));
}

TEST(DgnReader, CorpusSeedFilesGiveTheirUnits) {
  struct Case { const char* name; bool is3d; double uorPerMaster; const char* master; const char* sub; };
  for (const Case& c : {Case{"gdal_seed_2d.dgn", false, 120, "ft", "tf"}, Case{"gdal_seed_3d.dgn", true, 1000, "m", "mm"},
                        Case{"gdal_smalltest.dgn", false, 10000, "mu", "su"}}) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = corpus(c.name);
    ASSERT_FALSE(bytes.empty());
    Read read(bytes);
    EXPECT_EQ(read.summary.is3d, c.is3d);
    EXPECT_EQ(read.summary.uorPerMaster, c.uorPerMaster);
    EXPECT_EQ(read.summary.masterUnits, c.master);
    EXPECT_EQ(read.summary.subUnits, c.sub);
  }
}

TEST(DgnReader, ColourTableGivesTrueColoursWithTheNearestIndex) {
  File file = twoD();
  Element table(5, 1);
  table.u16(0);
  table.u8(0x10).u8(0x20).u8(0x30);                       // background: colour 255
  // The background triple is written first, so these 255 triples are colours 0 to 254 and the
  // table holds 256 in all.
  for (int i = 0; i < 255; ++i) table.u8(i == 9 ? 0xff : 0).u8(0).u8(i == 9 ? 0 : 0xff);  // colour 9 red, others blue
  file.add(table);
  file.add(line2d(1, 9, 0, 0, 1000, 0));
  file.add(line2d(1, 255, 0, 0, 0, 1000));
  Read read(file.bytes());
  ASSERT_EQ(read.model.size(), 2u);
  EXPECT_EQ(read.model[0]->color().rgb(), 0xff0000u);
  EXPECT_EQ(read.model[0]->colorIndex(), 1);  // red
  EXPECT_EQ(read.model[1]->color().rgb(), 0x102030u);
}

TEST(DgnReader, CellBecomesBlockAndReference) {
  File file = twoD();
  Element cell(2, 3);
  // Radix 50 packs three letters into one word, with A as 1: D is 4 and O is 15, so the word is
  // 6400 + 600 + 15 = 7015. The zero word after it leaves the second half of the name blank.
  cell.u16(0).u16(4 * 1600 + 15 * 40 + 15).u16(0);  // total words (below); the name "DOO" in radix 50
  cell.u16(0).u16(0).u16(0).u16(0).u16(0);           // class and levels
  for (int i = 0; i < 8; ++i) cell.i32(0);            // range and transformation
  cell.i32(5000).i32(6000);                           // origin
  // This line is built only for its size, 52 bytes, which equals that of each component added
  // below. Changing the components means changing this sum too.
  const std::size_t componentBytes = 2 * line2d(3, 1, 0, 0, 0, 0).size();
  // The count covers the words after itself, components included, hence 38: the 36-byte header
  // plus the count's own 2 bytes. Here (92 - 38 + 104) / 2 gives 79.
  cell.word(36, int((cell.size() - 38 + componentBytes) / 2));
  file.add(cell);
  // The third argument sets the complex bit, which marks these lines as parts of the cell before
  // them. Their coordinates are absolute, not relative to the cell origin.
  Element a(3, 4, true), b(3, 4, true);
  a.symbology(1).i32(5000).i32(6000).i32(6000).i32(6000);
  b.symbology(1).i32(5000).i32(6000).i32(5000).i32(7000);
  file.add(a).add(b);
  file.add(line2d(1, 0, 0, 0, 1000, 0));  // after the cell, in model space
  Read read(file.bytes());
  ASSERT_EQ(read.model.size(), 2u);
  const OdDbBlockReference* ref = OdDbBlockReference::cast(read.model[0].get()).get();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->position(), OdGePoint3d(5, 6, 0));
  OdDbBlockTableRecordPtr block = ref->blockTableRecord().safeOpenObject();
  EXPECT_EQ(block->getName(), OdString(L"DOO"));
  // The block origin equals the insertion point, so the components keep their design coordinates
  // and still appear in the right place.
  EXPECT_EQ(block->origin(), OdGePoint3d(5, 6, 0));
  EXPECT_EQ(entitiesOf(block->objectId()).size(), 2u);
  EXPECT_NE(OdDbLine::cast(read.model[1].get()).get(), nullptr);
}

TEST(DgnReader, DeletedElementsAreSkipped) {
  File file = twoD();
  // The deleted element still carries its length, so the reader can step over it to the next one.
  file.add(line2d(1, 0, 0, 0, 1000, 0).deleted());
  file.add(line2d(2, 0, 0, 0, 2000, 0));
  Read read(file.bytes());
  ASSERT_EQ(read.model.size(), 1u);
  EXPECT_EQ(read.model[0]->layer(), OdString(L"Level 2"));
}

// Every prefix of a file with each kind, and each with one byte flipped: a model, never a crash.
TEST(DgnReader, TruncatedAndDamagedFilesEndInAModel) {
  File file = twoD();
  file.add(line2d(1, 0, 0, 0, 1000, 0));
  Element text(17, 8);
  // The count claims 200 characters where only five follow, plus one zero byte of padding to an
  // even length.
  text.symbology(0).u8(1).u8(2).i32(1000).i32(2000).i32(0).i32(500).i32(600).u8(200).u8(0).text("short");
  file.add(text);
  Element spline(27, 2);
  spline.i32(0).u8(0x42).u8(0).u16(40).u16(30);  // more poles and knots than follow
  file.add(spline);
  Element poles(21, 2, true);
  poles.u16(60000).i32(0).i32(0);
  file.add(poles);
  Element arc(16, 7);
  arc.i32(0).i32(0).dfloat(1e300).dfloat(-1e300).i32(0).dfloat(0).dfloat(0);
  file.add(arc);
  // Without the end marker the reader meets the bare end of the data, both here and in each
  // shortened copy.
  const std::vector<std::uint8_t> whole = file.bytes(false);
  // The control element takes the first 1536 bytes, so the first prefix is that element alone and
  // the units stay intact in both loops. At most the line and the text may appear in a prefix.
  for (std::size_t n = 1536; n <= whole.size(); n += 3) {
    std::vector<std::uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    Read read(part);
    EXPECT_LE(read.model.size(), 2u);
  }
  // All eight bits of one byte are inverted at a time. There is no expectation on the model, since
  // the damage may change what an element is; the test is that the read returns.
  for (std::size_t at = 1536; at < whole.size(); ++at) {
    std::vector<std::uint8_t> damaged = whole;
    damaged[at] ^= 0xff;
    Read read(damaged);
  }
  Read shortText(whole);
  EXPECT_EQ(OdDbText::cast(shortText.model.at(1).get())->textStringA(), "short");
}

TEST(DgnReader, MalformedCorpusFileReads) {
  const std::vector<std::uint8_t> bytes = corpus("gdal_knot_oob.dgn");
  // Without this check a missing file could also leave the model empty, and the test would pass
  // without reading anything.
  ASSERT_FALSE(bytes.empty());
  Read read(bytes);
  EXPECT_TRUE(read.model.empty());
}

TEST(DgnImporter, ResultsAndTheDrawing) {
  odRegisterDgnImportModule();
  OdDgnImportModulePtr module = OdDgnImportModule::cast(odrxDynamicLinker()->loadModule(OdString(L"TD_DgnImport")).get());
  ASSERT_FALSE(module.isNull());
  struct Case { const char* path; const char* directory; int result; };
  // The cases separate a file that can't be found from one that is found but isn't a design file.
  // They also cover a directory with and without a trailing slash, and a full path with an empty
  // directory.
  for (const Case& c : {Case{"no_such_file.dgn", "", OdDgnImporter::bad_file},
                        Case{"gdal_LICENSE.TXT", "../shared/corpus/dgn", OdDgnImporter::bad_database},
                        Case{"gdal_smalltest.dgn", "../shared/corpus/dgn/", OdDgnImporter::success},
                        Case{"../shared/corpus/dgn/gdal_smalltest.dgn", "", OdDgnImporter::success}}) {
    SCOPED_TRACE(c.path);
    OdDgnImporterPtr importer = module->create();
    importer->properties().putAt(L"DgnPath", OdString(c.path));
    importer->properties().putAt(L"DgnDirectory", OdString(c.directory));
    EXPECT_EQ(importer->import(), c.result);
    OdDbDatabasePtr db = OdDbDatabase::cast(importer->properties().getObject(L"Database").get());
    EXPECT_EQ(db.isNull(), c.result != OdDgnImporter::success);
    if (!db.isNull()) {
      EXPECT_EQ(entitiesOf(db->getModelSpaceId()).size(), 5u);  // text, circle, outline and fill, line
    }
  }
}

// A version 8 file cut short or damaged inside its container: read as far as it goes, or
// refused, never a crash.
TEST(DgnReader, DamagedVersion8Files)
{
  const std::vector<std::uint8_t> whole = corpus("gdal_test_dgnv8.dgn");
  // The cuts below reach 4096 bytes, so a shorter file would put the end iterator out of range.
  ASSERT_GT(whole.size(), 4096u);
  {
    OdDbDatabasePtr db = newDrawing();
    EXPECT_EQ(odReadDgn(whole.data(), whole.size(), *db), OdDgnImporter::success);
    EXPECT_GE(entitiesOf(db->getModelSpaceId()).size(), 30u);
  }
  // Return values are ignored in both loops, because a partial drawing and a refusal are equally
  // acceptable. Each read gets a new drawing, so nothing left by one attempt affects the next.
  for (std::size_t n : {std::size_t(8), std::size_t(512), std::size_t(4096), whole.size() / 2, whole.size() - 1}) {
    std::vector<std::uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    OdDbDatabasePtr db = newDrawing();
    odReadDgn(part.data(), part.size(), *db);
  }
  // The first 512 bytes stay untouched. The odd step of 97 samples the rest at shifting offsets
  // within any power-of-two block, without the cost of trying every byte.
  for (std::size_t at = 512; at < whole.size(); at += 97) {
    std::vector<std::uint8_t> damaged = whole;
    damaged[at] ^= 0x5a;
    OdDbDatabasePtr db = newDrawing();
    odReadDgn(damaged.data(), damaged.size(), *db);
  }
}
