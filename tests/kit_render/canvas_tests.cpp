// The drawing core on the bitmap device: background, palettes, exact one-pixel lines, line
// weights, even-odd fills, wipeouts, viewport clipping, images and the colour policies.
#include <gtest/gtest.h>

#include "OdGiRasterImageLoader.h"
#include "RenderFixture.h"

namespace {

constexpr ODCOLORREF kWhite = ODRGB(255, 255, 255), kBlack = ODRGB(0, 0, 0), kRed = ODRGB(255, 0, 0);

const std::string kLine = "0 LINE|8 0|62 7|10 10|20 50|30 0|11 90|21 50|31 0|";

TEST(BitmapDevice, SizeAndBackgroundComeFirst) {
  struct Case { ODCOLORREF bg; bool dark; ODCOLORREF line; };
  const Case cases[] = {{kWhite, false, kBlack}, {kBlack, true, kWhite}, {ODRGB(168, 168, 168), false, kBlack}};
  OdDbDatabasePtr db = fixture(kLine);
  for (const Case& c : cases) {
    RenderSetup s;
    s.background = c.bg;
    s.darkPalette = c.dark;
    Pixels p = renderModel(db.get(), s);
    ASSERT_EQ(p.width, 101u);
    ASSERT_EQ(p.height, 101u);
    EXPECT_EQ(p.at(0, 0), c.bg);
    EXPECT_EQ(p.at(100, 100), c.bg);
    // Colour 7 is the foreground of the palette.
    EXPECT_EQ(p.at(50, 50), c.line);
  }
}

TEST(BitmapDevice, OnePixelLineHitsExactPixels) {
  Pixels p = renderModel(fixture(kLine).get());
  for (int x = 10; x <= 90; ++x) EXPECT_EQ(p.at(x, 50), kBlack) << x;
  EXPECT_EQ(p.at(50, 49), kWhite);
  EXPECT_EQ(p.at(50, 51), kWhite);
  EXPECT_EQ(p.at(8, 50), kWhite);
  EXPECT_EQ(p.at(92, 50), kWhite);
  // No grey edge pixels: only the two colours.
  EXPECT_EQ(p.count(kBlack) + p.count(kWhite), 101 * 101);
}

TEST(BitmapDevice, LineWeightOnlyWithDisplayOn) {
  // 0.50 mm at 10 pixels per mm: five pixels wide.
  OdDbDatabasePtr db = fixture("0 LINE|8 0|62 1|370 50|10 10|20 50|30 0|11 90|21 50|31 0|");
  RenderSetup s;
  Pixels thin = renderModel(db.get(), s);
  s.lineWeights = true;
  Pixels wide = renderModel(db.get(), s);
  int thinRows = 0, wideRows = 0;
  for (int y = 40; y <= 60; ++y) {
    thinRows += thin.at(50, y) == kRed;
    wideRows += wide.at(50, y) == kRed;
  }
  EXPECT_EQ(thinRows, 1);
  EXPECT_EQ(wideRows, 5);
}

TEST(BitmapDevice, HatchIslandStaysOpen) {
  // A solid square 10..90 with a square hole 40..60: even-odd.
  const std::string hatch =
      "0 HATCH|8 0|62 1|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 SOLID|70 1|71 0|91 2|"
      "92 3|72 0|73 1|93 4|10 10|20 10|10 90|20 10|10 90|20 90|10 10|20 90|97 0|"
      "92 3|72 0|73 1|93 4|10 40|20 40|10 60|20 40|10 60|20 60|10 40|20 60|97 0|"
      "75 0|76 1|98 0|";
  Pixels p = renderModel(fixture(hatch).get());
  EXPECT_EQ(p.at(20, 80), kRed);
  EXPECT_EQ(p.at(50, 50), kWhite);
  EXPECT_EQ(p.at(5, 5), kWhite);
}

TEST(BitmapDevice, WideAndFilledPolylinesCoverTheirBand) {
  // A polyline 4 units wide with a corner: the band and its joint are filled, nothing cancels.
  const std::string pline =
      "0 LWPOLYLINE|8 0|62 1|100 AcDbPolyline|90 3|70 0|43 4|10 10|20 20|10 50|20 20|10 50|20 80|";
  Pixels p = renderModel(fixture(pline).get());
  EXPECT_EQ(p.at(30, 80), kRed);   // on the first segment (y = 20)
  EXPECT_EQ(p.at(30, 78), kRed);
  EXPECT_EQ(p.at(50, 50), kRed);   // on the second (x = 50)
  EXPECT_EQ(p.at(51, 80), kRed);   // the corner
  EXPECT_EQ(p.at(30, 70), kWhite);
}

TEST(BitmapDevice, WipeoutMasksWhatWasDrawnBefore) {
  const std::string wipeout =
      "0 WIPEOUT|8 0|62 1|100 AcDbWipeout|90 0|10 40|20 40|30 0|11 20|21 0|31 0|12 0|22 20|32 0|13 1|23 1|"
      "70 7|280 1|281 50|282 50|283 0|71 1|91 5|"
      "14 -0.5|24 -0.5|14 0.5|24 -0.5|14 0.5|24 0.5|14 -0.5|24 0.5|14 -0.5|24 -0.5|";
  for (ODCOLORREF bg : {kWhite, kBlack}) {
    RenderSetup s;
    s.background = bg;
    s.darkPalette = bg == kBlack;
    Pixels p = renderModel(fixture(kLine + wipeout).get(), s);
    EXPECT_EQ(p.at(50, 50), bg);  // under the wipeout (40..60)
    EXPECT_NE(p.at(20, 50), bg);  // the line outside it
  }
}

// TrueType glyphs are filled areas whose counters stay open; shape-font glyphs are strokes.
TEST(BitmapDevice, TextThroughTheTextEngine) {
  const std::string styles =
      "0 SECTION|2 TABLES|0 TABLE|2 STYLE|"
      "0 STYLE|2 LIB|70 0|40 0|41 1|50 0|71 0|42 2.5|3 LiberationSans-Regular.ttf|4 |"
      "0 STYLE|2 ISO|70 0|40 0|41 1|50 0|71 0|42 2.5|3 ezdxf_iso3098.shx|4 |"
      "0 ENDTAB|0 ENDSEC|";
  OdDbDatabasePtr db = vecdumpReadDxfText(
      vecdumpDxfText(styles + "0 SECTION|2 ENTITIES|0 TEXT|8 0|62 7|7 LIB|10 10|20 30|30 0|40 60|1 O|0 ENDSEC|"),
      OdString(L"../shared/corpus/fonts"));
  ASSERT_FALSE(db.isNull());
  Pixels p = renderModel(db.get());
  // The O's ring is about 6 units thick: ink on its left and right sides, none in its middle.
  const int middleRow = 100 - 30 - 21;
  int ink = 0;
  for (int x = 0; x <= 100; ++x) ink += p.at(x, middleRow) == kBlack;
  EXPECT_GT(ink, 8);
  int firstInk = -1, lastInk = -1;
  for (int x = 0; x <= 100; ++x)
    if (p.at(x, middleRow) == kBlack) {
      if (firstInk < 0) firstInk = x;
      lastInk = x;
    }
  ASSERT_GT(lastInk, firstInk + 20);
  EXPECT_EQ(p.at((firstInk + lastInk) / 2, middleRow), kWhite);

  OdDbDatabasePtr shx = vecdumpReadDxfText(
      vecdumpDxfText(styles + "0 SECTION|2 ENTITIES|0 TEXT|8 0|62 7|7 ISO|10 10|20 30|30 0|40 60|1 O|0 ENDSEC|"),
      OdString(L"../shared/corpus/fonts"));
  Pixels q = renderModel(shx.get());
  EXPECT_GT(q.count(kBlack), 40);
  // Strokes one pixel wide: no filled area.
  EXPECT_LT(q.count(kBlack), 600);
}

// A layout with one viewport showing model space: the model line runs far beyond it.
TEST(BitmapDevice, ViewportClipsModelGeometry) {
  const std::string tables =
      "0 SECTION|2 HEADER|9 $TILEMODE|70 0|0 ENDSEC|";
  const std::string paper =
      "0 VIEWPORT|5 A1|67 1|8 0|10 50|20 50|30 0|40 40|41 40|68 1|69 1|12 50|22 50|45 40|"
      "0 VIEWPORT|5 A2|67 1|8 0|10 50|20 50|30 0|40 20|41 20|68 2|69 2|12 0|22 50|45 20|";
  OdDbDatabasePtr db = fixture("0 LINE|8 0|62 1|10 -1000|20 50|30 0|11 1000|21 50|31 0|" + paper, tables);
  ASSERT_FALSE(db.isNull());
  OdGiContextForDbDatabasePtr ctx(new OdGiContextForDbDatabase());
  ctx->setDatabase(db.get(), false);
  OdGsBitmapDevicePtr device(new OdGsBitmapDevice());
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), ctx.get());
  ASSERT_FALSE(helper.isNull());
  ASSERT_FALSE(helper->isModelLayout());
  helper->setBackgroundColor(kWhite);
  helper->onSize(OdGsDCRect(0, 100, 100, 0));
  helper->activeView()->zoomExtents(OdGePoint3d(30, 30, 0), OdGePoint3d(70, 70, 0));
  helper->update();
  OdGiRasterImagePtr img = device->rasterImage();
  ASSERT_FALSE(img.isNull());
  Pixels p = pixelsOf(*img);
  int redLeft = 0, redInside = 0;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) redLeft += p.at(x, y) == kRed;
    for (std::uint32_t x = 35; x < 65; ++x) redInside += p.at(x, y) == kRed;
  }
  EXPECT_EQ(redLeft, 0);
  EXPECT_GT(redInside, 10);
}

// ----- the canvas on its own context --------------------------------------------------------
struct CanvasOnImage {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  cairo_t* cr = cairo_create(surface);
  OdCairoCanvas canvas{cr};
  OdGiSubEntityTraitsData traits;
  struct Context : OdGiConveyorContext {
    const OdGiSubEntityTraitsData* t;
    OdGiContext* giContext() const override { return nullptr; }
    const OdGiSubEntityTraitsData& effectiveTraits() const override { return *t; }
    const OdRxObject* currentDrawable() const override { return nullptr; }
  } context;
  CanvasOnImage() {
    context.t = &traits;
    canvas.setDrawContext(&context);
    canvas.paint(kWhite);
    // Device point (x, y) at the centre of pixel (x, y).
    canvas.setOutputTransform(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.5, 0)));
  }
  ~CanvasOnImage() {
    canvas.setCairo(nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  ODCOLORREF at(int x, int y) {
    cairo_surface_flush(surface);
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                 y * cairo_image_surface_get_stride(surface));
    std::uint32_t v = row[x];
    return ODRGB(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
  }
};

TEST(CairoCanvas, ColourPoliciesAndPenMapper) {
  struct Pens : OdCairoPenMapper {
    OdCairoPenOverride penFor(int index) const override {
      OdCairoPenOverride o;
      if (index == 1) { o.hasColor = true; o.color = ODRGB(0, 0, 255); }
      return o;
    }
  } pens;
  struct Case { OdCairoColorPolicy policy; const OdCairoPenMapper* pens; int index; ODCOLORREF expected; };
  const Case cases[] = {
      {OdCairoColorPolicy::kAsIs, nullptr, 1, kRed},
      {OdCairoColorPolicy::kAsIs, &pens, 1, ODRGB(0, 0, 255)},
      {OdCairoColorPolicy::kAsIs, &pens, 3, ODRGB(0, 255, 0)},
      {OdCairoColorPolicy::kMonochrome, nullptr, 2, kBlack},
      // 0.30 red + 0.59 green: yellow is grey 227.
      {OdCairoColorPolicy::kGreyscale, nullptr, 2, ODRGB(227, 227, 227)},
  };
  for (const Case& c : cases) {
    CanvasOnImage t;
    t.canvas.setColorPolicy(c.policy);
    t.canvas.setPenMapper(c.pens);
    t.traits.setColor(std::int16_t(c.index));
    EXPECT_EQ(t.canvas.currentColor(), c.expected) << c.index;
  }
  // Monochrome keeps the background (what a wipeout paints).
  CanvasOnImage t;
  t.canvas.setColorPolicy(OdCairoColorPolicy::kMonochrome);
  OdCmColor white;
  white.setRGB(255, 255, 255);
  t.traits.setTrueColor(white);
  EXPECT_EQ(t.canvas.currentColor(), kWhite);
}

TEST(CairoCanvas, RasterImageLandsUprightOnItsPixels) {
  // A 2 x 2 image: bottom row red, green; top row blue, white; each pixel 5 x 5 device units.
  struct Image : OdGiRasterImage {
    std::uint32_t pixelWidth() const override { return 2; }
    std::uint32_t pixelHeight() const override { return 2; }
    OdGiPixelFormatInfo pixelFormat() const override { return OdGiPixelFormatInfo(); }
    std::uint32_t scanLineSize() const override { return 8; }
    void scanLines(std::uint8_t* out, std::uint32_t first, std::uint32_t n) const override {
      static const std::uint8_t rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
      for (std::uint32_t k = 0; k < n; ++k) std::copy(rows[first + k], rows[first + k] + 8, out + 8 * k);
    }
  };
  OdSmartPtr<Image> img(new Image());
  CanvasOnImage t;
  // Device y grows downwards here: the image's up vector points to smaller y.
  t.canvas.rasterProc(OdGePoint3d(5, 15, 0), OdGeVector3d(5, 0, 0), OdGeVector3d(0, -5, 0), img.get(), nullptr, 0);
  EXPECT_EQ(t.at(7, 12), kRed);
  EXPECT_EQ(t.at(12, 12), ODRGB(0, 255, 0));
  EXPECT_EQ(t.at(7, 7), ODRGB(0, 0, 255));
  EXPECT_EQ(t.at(12, 7), kWhite);
  EXPECT_EQ(t.at(2, 2), kWhite);
  EXPECT_EQ(t.at(17, 17), kWhite);
}

}  // namespace
