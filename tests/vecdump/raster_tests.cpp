// Raster images: loading through FreeImage, the raster services module, the IMAGE road.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OdGiRasterImageLoader.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

namespace {

// Collects what a stream is given.
struct ByteSink : OdStreamBuf {
  // Grows with each write, and its size doubles as length and position: the stream stands at its
  // end after whatever was written.
  std::string bytes;
  std::uint64_t length() const override { return bytes.size(); }
  std::uint64_t tell() const override { return bytes.size(); }
  // Ignores its arguments and moves nothing, so a writer that went back to patch earlier bytes
  // would append them instead.
  std::uint64_t seek(std::int64_t, OdDb::FilerSeekType) override { return bytes.size(); }
  void getBytes(void*, std::size_t) override { throw OdError(eEndOfFile); }
  void putBytes(const void* b, std::size_t n) override { bytes.append(static_cast<const char*>(b), n); }
};

}  // namespace

TEST(Raster, ImagesLoadInTheDepthsReceiversTake) {
  // A width of 0 means the pixel size is not checked for that file, only its depth and row size.
  struct Case { const char* file; unsigned width, height; std::uint8_t bpp; };
  const Case cases[] = {
      {"../shared/corpus/dxf/image.JPG", 994, 965, 24},
      {"../shared/corpus/images/im_palette_small.png", 0, 0, 8},
      {"../shared/corpus/images/im_rgba_plan.png", 0, 0, 32},
      {"../shared/corpus/images/im_scan_bilevel_g4_300dpi.tif", 0, 0, 1},
  };
  for (const Case& c : cases) {
    OdGiRasterImagePtr img = odGiLoadRasterImage(OdString(c.file));
    ASSERT_TRUE(img) << c.file;
    if (c.width) {
      EXPECT_EQ(img->pixelWidth(), c.width);
      EXPECT_EQ(img->pixelHeight(), c.height);
    }
    EXPECT_EQ(img->pixelFormat().bitsPerPixel, c.bpp) << c.file;
    // The bits of a row are rounded up to whole bytes: 994 pixels of 24 bits need 2982 bytes, 10
    // pixels of 1 bit need 2. Rows may be longer, as loaders often pad them.
    EXPECT_GE(img->scanLineSize(), (img->pixelWidth() * c.bpp + 7) / 8) << c.file;
    if (c.bpp == 8) EXPECT_GT(img->numColors(), 0u);
  }
  // A drawing, a missing file and twelve bytes of plain text must each give a null image; an
  // exception would fail the test.
  EXPECT_FALSE(odGiLoadRasterImage(OdString("../shared/corpus/dxf/ezdxf_colors.dxf")));
  EXPECT_FALSE(odGiLoadRasterImage(OdString("no/such/file.png")));
  EXPECT_FALSE(odGiLoadRasterImage("not an image", 12));
}

TEST(Raster, RasterServicesWritePngThatReadsBack) {
  // The module is asked for by name below, so it is registered first.
  odRegisterRasterServices();
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString("RxRasterServices"), true);
  OdSmartPtr<OdRxRasterServices> services = OdRxRasterServices::cast(module.get());
  ASSERT_TRUE(services);
  EXPECT_TRUE(services->isRasterImageTypeSupported(541544016));
  for (const char* f : {"../shared/corpus/dxf/image.JPG", "../shared/corpus/images/im_palette_small.png"}) {
    OdGiRasterImagePtr img = odGiLoadRasterImage(OdString(f));
    ASSERT_TRUE(img);
    ByteSink out;
    ASSERT_TRUE(services->convertRasterImage(img.get(), OdRxRasterServices::kPNG, &out)) << f;
    // A PNG file opens with a signature of eight bytes, of which the second to fourth spell PNG.
    // The size is asserted first so that the substring is in range.
    ASSERT_GT(out.bytes.size(), 8u);
    EXPECT_EQ(out.bytes.substr(1, 3), "PNG");
    OdGiRasterImagePtr back = odGiLoadRasterImage(out.bytes.data(), out.bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), img->pixelWidth());
    EXPECT_EQ(back->pixelHeight(), img->pixelHeight());
  }
}

TEST(Raster, ImageEntityReachesRasterProcWithItsPixelSteps) {
  vecdumpRegisterCodecs();
  // Declared before the database, so it is destroyed after it.
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db = host.createDatabase();
  OdSmartPtr<OdDbRasterImageDef> def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString(std::filesystem::absolute("../shared/corpus/dxf/image.JPG").string().c_str()));
  // The definition goes into the database first, because the image refers to it by the id this
  // returns.
  OdDbObjectId defId = db->addOdDbObject(def.get(), db->getNamedObjectsDictionaryId());
  OdSmartPtr<OdDbRasterImage> image = OdDbRasterImage::createObject();
  image->m_imageDefId = defId;
  image->m_origin = OdGePoint3d(10, 20, 0);
  image->m_size = OdGeVector2d(994, 965);
  // The vectors are the steps of one pixel, so 994 by 965 pixels cover 9.94 by 9.65 drawing units.
  image->m_u = OdGeVector3d(0.01, 0, 0);
  image->m_v = OdGeVector3d(0, 0.01, 0);
  auto ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  ms->appendOdDbEntity(image.get());
  // A second image whose file is missing shows its frame.
  OdSmartPtr<OdDbRasterImageDef> lost = OdDbRasterImageDef::createObject();
  lost->setSourceFileName(OdString("missing-picture.png"));
  OdSmartPtr<OdDbRasterImage> image2 = OdDbRasterImage::createObject();
  image2->m_imageDefId = db->addOdDbObject(lost.get(), db->getNamedObjectsDictionaryId());
  image2->m_size = OdGeVector2d(10, 10);
  ms->appendOdDbEntity(image2.get());

  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  // Only the image whose file is found may reach rasterProc; the lost one must show up as the
  // single polyline below.
  ASSERT_EQ(sink.count("rasterProc"), 1u) << sink.dump();
  const auto* r = sink.first("rasterProc");
  EXPECT_TRUE(r->points[0].isEqualTo(OdGePoint3d(10, 20, 0)));
  EXPECT_NE(r->text.find("u=(0.01,0,0)"), std::string::npos) << r->text;
  ASSERT_EQ(sink.count("polylineProc"), 1u);
  // Five points make a closed frame: four corners and the first one again.
  EXPECT_EQ(sink.first("polylineProc")->points.size(), 5u);
}
