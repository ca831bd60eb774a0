// Plot style tables (.ctb, .stb) from the corpus and from hand-made files, the validator's list
// from DDPLOTSTYLEPATHS, and the table's colours and weights in the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CtbFixture.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdPsPlotStyleTable.h"
#include "RenderFixture.h"

namespace {

// Binary mode keeps the CR LF of the header and the zlib bytes unchanged. A path that can't be
// opened gives an empty string, not an error; the reader refuses empty input, so the caller's null
// check is what reports a missing file.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlotStyleTable, CorpusTablesParse) {
  OdPsPlotStyleTablePtr ctb = OdPsPlotStyleTable::read(fileBytes("../shared/corpus/ctb/ezdxf_ctbtest.ctb"));
  ASSERT_FALSE(ctb.isNull());
  EXPECT_TRUE(ctb->isAciTableAvailable());
  EXPECT_EQ(ctb->styles().size(), 255u);
  EXPECT_DOUBLE_EQ(ctb->scaleFactor(), 2.0);
  // Colour 1 has a colour and a weight of its own; colour 2 keeps the object's.
  OdCairoPenOverride one = ctb->penFor(1), two = ctb->penFor(2);
  EXPECT_TRUE(one.hasColor);
  EXPECT_EQ(one.color, ODRGB(235, 135, 20));
  EXPECT_TRUE(one.hasLineWeight);
  EXPECT_NEAR(one.lineWeightMm, 0.8, 1e-9);
  EXPECT_FALSE(two.hasColor);
  EXPECT_FALSE(two.hasLineWeight);
  // Colours count from 1, so the last of the 255 styles belongs to colour 255. Colour 0 lies
  // outside the table and gives a null pointer, not a neighbouring style.
  EXPECT_EQ(ctb->styleForColor(255)->name, "Color_255");
  EXPECT_EQ(ctb->styleForColor(0), nullptr);

  OdPsPlotStyleTablePtr stb = OdPsPlotStyleTable::read(fileBytes("../shared/corpus/ctb/ezdxf_stbtest.stb"));
  ASSERT_FALSE(stb.isNull());
  EXPECT_FALSE(stb->isAciTableAvailable());
  ASSERT_EQ(stb->styles().size(), 3u);
  ASSERT_NE(stb->styleNamed("mozman"), nullptr);
  EXPECT_NEAR(stb->lineweightMm(*stb->styleNamed("mozman")), 0.13, 1e-9);
  // A named table maps no index colour.
  EXPECT_FALSE(stb->penFor(1).hasColor);
}

TEST(PlotStyleTable, DamagedFilesAreRefused) {
  const std::string good = makeCtb("-1006632961", 0);
  // The undamaged table has to read first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_FALSE(OdPsPlotStyleTable::read(good).isNull());
  std::string wrongMagic = good, cut = good.substr(0, good.size() / 2), hugeSize = good, noise = good;
  wrongMagic[0] = 'X';
  // The claimed text size is far beyond any table.
  hugeSize[52] = hugeSize[53] = hugeSize[54] = hugeSize[55] = '\x7f';
  // The header takes 60 bytes: 48 of text, then three 4-byte words, the second of which (bytes 52
  // to 55) is the text size. Starting at 70 leaves the header and the first ten stream bytes
  // intact, so this damage can't be caught by checking the header alone.
  for (std::size_t i = 70; i < noise.size(); i += 7) noise[i] = char(noise[i] ^ 0x5a);
  for (const std::string& bad : {std::string(), std::string("PIAFILEVERSION_2.0"), wrongMagic, cut, hugeSize, noise})
    EXPECT_TRUE(OdPsPlotStyleTable::read(bad).isNull());
}

TEST(PlotStyleTable, ColourOneToBlackWithHalfMillimetreChangesThePixels) {
  // Colour 1 (red) plotted black at 0.50 mm: at 10 pixels per mm a five-pixel black band.
  OdPsPlotStyleTablePtr table = OdPsPlotStyleTable::read(makeCtb(std::to_string(std::int32_t(0xC2000000u)), 2));
  ASSERT_FALSE(table.isNull());
  OdDbDatabasePtr db = fixture("0 LINE|8 0|62 1|10 10|20 50|30 0|11 90|21 50|31 0|"
                               "0 LINE|8 0|62 3|10 10|20 20|30 0|11 90|21 20|31 0|");
  OdGiContextForDbDatabasePtr ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db.get(), false);
  odPsRegisterPlotStyleServices();
  // The context gets the table as a stream of the same bytes; `table` above only shows that they
  // parse. The colour word 0xC2000000 is written as a signed decimal, -1040187392, and its three
  // low bytes are zero: black.
  OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createCopy(makeCtb(std::to_string(std::int32_t(0xC2000000u)), 2));
  ASSERT_TRUE(ctx->loadPlotStyleTable(stream.get()));
  OdGsBitmapDevicePtr device(new OdGsBitmapDevice());
  device->setUserGiContext(ctx.get());
  device->setLineWeightDisplay(true);
  device->setPixelsPerMm(10);
  device->onSize(OdGsDCRect(0, 100, 100, 0));
  OdGsViewPtr view = device->createView();
  view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
  view->add(db->getModelSpaceId().openObject().get());
  device->addView(view.get());
  device->update();
  Pixels p = pixelsOf(*device->rasterImage());
  int black = 0;
  // World y = 50 falls on row 50, so rows 40 to 60 hold the whole band with room on both sides,
  // and a band that is too wide is counted as well.
  for (int y = 40; y <= 60; ++y) black += p.at(50, y) == ODRGB(0, 0, 0);
  EXPECT_EQ(black, 5);
  EXPECT_EQ(p.count(ODRGB(255, 0, 0)), 0);
  // Colour 3 keeps its colour and the default weight (0.25 mm: 2.5 pixels, drawn 3 rows or fewer).
  int green = 0;
  // World y = 20 is row 100 - 20 = 80, the middle of this span.
  for (int y = 70; y <= 90; ++y) green += p.at(50, y) == ODRGB(0, 255, 0);
  EXPECT_GE(green, 2);
  EXPECT_LE(green, 3);
}

TEST(PlotSettingsValidator, ListComesFromTheFoldersAtRefreshTime) {
  odRegisterPlotSettingsValidator();
  OdDbPlotSettingsValidator* v = odPlotSettingsValidator();
  ASSERT_NE(v, nullptr);
  const auto dir = std::filesystem::temp_directory_path() / ("qx_psv_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "b");
  // Each file holds just "x", so the list can't depend on valid table contents. The extension
  // decides, in upper or lower case, and notes.txt stays out.
  for (const char* name : {"mono.ctb", "b/Named.STB", "notes.txt"}) std::ofstream(dir / name) << "x";
  // The last folder is never created: it must not spoil the results of the other two.
  const std::string paths = (dir.string() + ";" + (dir / "b").string() + ";" + (dir / "missing").string());
  setenv("DDPLOTSTYLEPATHS", paths.c_str(), 1);
  v->refreshLists(nullptr);
  std::vector<OdString> list;
  v->plotStyleSheetList(list);
  ASSERT_EQ(list.size(), 2u);
  // Capital N (78) comes before small m (109), so Named.STB leads although its folder stands
  // second in the variable.
  EXPECT_EQ(list[0], OdString(L"Named.STB"));
  EXPECT_EQ(list[1], OdString(L"mono.ctb"));

  OdDbLayout layout;
  // The name is matched without regard to case, and the layout keeps the spelling it was given,
  // not the one in the list.
  EXPECT_EQ(v->setCurrentStyleSheet(&layout, OdString(L"MONO.ctb")), eOk);
  EXPECT_EQ(layout.getCurrentStyleSheet(), OdString(L"MONO.ctb"));
  EXPECT_EQ(v->setCurrentStyleSheet(&layout, OdString(L"other.ctb")), eInvalidInput);
  EXPECT_EQ(v->setCurrentStyleSheet(nullptr, OdString(L"mono.ctb")), eNullObjectPointer);

  // The variable is read again at each refresh.
  setenv("DDPLOTSTYLEPATHS", (dir / "b").string().c_str(), 1);
  v->refreshLists(nullptr);
  v->plotStyleSheetList(list);
  // The vector still held two names before the call, so a size of 1 also shows that the list is
  // replaced and not appended to.
  EXPECT_EQ(list.size(), 1u);
  unsetenv("DDPLOTSTYLEPATHS");
  std::filesystem::remove_all(dir);
}

}  // namespace
