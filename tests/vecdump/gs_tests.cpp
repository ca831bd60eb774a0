// The graphics-system bases: palettes, device rectangles and view matrices, traits.
#include <gtest/gtest.h>

#include "OdGsBaseVectorizeDevice.h"
#include "OdGsPalette.h"
#include "RecordingSink.h"

// The light and dark palettes swap black and white at entries 0 and 7 and agree on the pure
// colours 1 to 6.
TEST(Palette, StandardEntriesAndBackgrounds) {
  const ODCOLORREF* light = odcmAcadLightPalette();
  const ODCOLORREF* dark = odcmAcadDarkPalette();
  EXPECT_EQ(light[0], ODRGB(255, 255, 255));
  EXPECT_EQ(light[7], ODRGB(0, 0, 0));
  EXPECT_EQ(dark[0], ODRGB(0, 0, 0));
  EXPECT_EQ(dark[7], ODRGB(255, 255, 255));
  // Entry 0 is a filler that lets the index match the colour number; the loop starts at 1 and does
  // not compare it.
  const ODCOLORREF pure[7] = {0, ODRGB(255, 0, 0), ODRGB(255, 255, 0), ODRGB(0, 255, 0), ODRGB(0, 255, 255),
                              ODRGB(0, 0, 255), ODRGB(255, 0, 255)};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(light[i], pure[i]) << i;
    EXPECT_EQ(dark[i], pure[i]) << i;
  }
  // The hue wheel: 10 red, 11 pale red, 20 orange-red, 250..255 greys ending in white.
  EXPECT_EQ(odcmAciToRgb(10), 0xFF0000u);
  EXPECT_EQ(odcmAciToRgb(11), 0xFF7F7Fu);
  // The result holds red in its highest byte: 0xFF3F00 is red 255, green 63, blue 0.
  EXPECT_EQ(odcmAciToRgb(20), 0xFF3F00u);
  EXPECT_EQ(odcmAciToRgb(255), 0xFFFFFFu);
  // These compare pointers, so the background must select the very same table, not an equal copy.
  EXPECT_EQ(odcmAcadPalette(ODRGB(0, 0, 0)), dark);
  EXPECT_EQ(odcmAcadPalette(ODRGB(255, 255, 255)), light);
}

namespace {

// The line's start at (0,0) serves to check the mapping, the circle of radius 1 to check the scale
// and the mirroring.
struct LineDrawable : OdGiSelfDrawable {
  bool subWorldDraw(OdGiWorldDraw* wd) const override {
    OdGePoint3d pts[2] = {{0, 0, 0}, {10, 5, 0}};
    wd->geometry().polyline(2, pts);
    wd->geometry().circle(OdGePoint3d(5, 5, 0), 1, OdGeVector3d::kZAxis);
    return true;
  }
  unsigned subSetAttributes(OdGiSubEntityTraits* t) const override {
    t->setColor(0);  // by block at the top level: the foreground
    return kDrawableNone;
  }
};

}  // namespace

TEST(GsView, FieldMapsToTheDeviceRectangleWithOneScale) {
  RecordingSink sink;
  OdSmartPtr<OdGsBaseVectorizeDevice> device(new OdGsBaseVectorizeDevice());
  device->setDestinationGeometry(&sink);
  // A raster-like rectangle: y runs downwards.
  device->onSize(OdGsDCRect(OdGsDCPoint(0, 199), OdGsDCPoint(399, 0)));
  OdGsViewPtr view = device->createView();
  view->setView(OdGePoint3d(5, 5, 1), OdGePoint3d(5, 5, 0), OdGeVector3d::kYAxis, 10, 10);
  OdSmartPtr<LineDrawable> d(new LineDrawable());
  view->add(d.get());
  device->addView(view.get());
  // The plain base device is used here, so the test passes the view's draw context to the sink
  // itself, after the view exists and before the update draws.
  sink.setDrawContext(static_cast<OdGsBaseVectorizeView*>(view.get())->drawContext());
  device->update();
  const auto* l = sink.first("polylineProc");
  ASSERT_NE(l, nullptr);
  // Centre (5,5) lands at the device centre; 10 units of height fill 199 device units.
  double s = 199.0 / 10.0;
  // The line starts 5 units left of and below the centre. With s = 19.9 that is 99.5 device units,
  // so it lands at x = 199.5 - 99.5 = 100 and y = 99.5 + 99.5 = 199; y grows because the device
  // runs downwards.
  EXPECT_NEAR(l->points[0].x, 199.5 - 5 * s, 1e-9);
  EXPECT_NEAR(l->points[0].y, 99.5 + 5 * s, 1e-9);
  EXPECT_EQ(l->color, 7);
  const auto* c = sink.first("circleProc");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->radius, s, 1e-9);
  EXPECT_NEAR(c->normal.z, -1.0, 1e-12);  // the y flip mirrors
  EXPECT_TRUE((view->worldToDeviceMatrix() * OdGePoint3d(5, 5, 0)).isEqualTo(OdGePoint3d(199.5, 99.5, 0)));
}

TEST(GsDevice, ViewsAndPalette) {
  OdSmartPtr<OdGsBaseVectorizeDevice> device(new OdGsBaseVectorizeDevice());
  device->setLogicalPalette(odcmAcadDarkPalette(), 256);
  int n = 0;
  // The call writes the palette's size into n, which starts at 0 so that a count left unset would
  // fail the check.
  const ODCOLORREF* p = device->getLogicalPalette(n);
  EXPECT_EQ(n, 256);
  EXPECT_EQ(p[7], ODRGB(255, 255, 255));
  OdGsViewPtr a = device->createView(), b = device->createView();
  device->addView(a.get());
  device->addView(b.get());
  EXPECT_EQ(device->numViews(), 2);
  EXPECT_TRUE(device->eraseView(a.get()));
  // Erasing the first view moves the second down to index 0. The smart pointers a and b still hold
  // both views, so the comparison is with a live object.
  EXPECT_EQ(device->viewAt(0), b.get());
  device->eraseAllViews();
  EXPECT_EQ(device->numViews(), 0);
}

TEST(GsView, ViewportViewClipsToItsRectangleOrRegion) {
  struct Lines : OdGiSelfDrawable {
    bool subWorldDraw(OdGiWorldDraw* wd) const override {
      OdGePoint3d pts[2] = {{-100, 0, 0}, {100, 0, 0}};  // crosses the whole field
      wd->geometry().polyline(2, pts);
      wd->geometry().circle(OdGePoint3d(0, 0, 0), 1, OdGeVector3d::kZAxis);  // inside
      return true;
    }
  };
  // The first pass clips to the viewport rectangle alone, the second to the diamond as well. Each
  // builds its own sink, device and view, so no call carries over.
  for (int withRegion = 0; withRegion < 2; ++withRegion) {
    RecordingSink sink;
    OdSmartPtr<OdGsBaseVectorizeDevice> device(new OdGsBaseVectorizeDevice());
    device->setDestinationGeometry(&sink);
    device->onSize(OdGsDCRect(0, 1000, 0, 1000));
    OdGsViewPtr view = device->createView();
    auto* base = static_cast<OdGsBaseVectorizeView*>(view.get());
    // The right half of the device shows a 10 x 10 field around the origin.
    view->setViewport(OdGePoint2d(0.5, 0.25), OdGePoint2d(1.0, 0.75));
    // The viewport covers x 500 to 1000 and y 250 to 750, so 10 units fill 500 and one unit is 50.
    // The origin lands at (750, 500), and the line would run from -4250 to 5750 if it were not
    // clipped.
    view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 10, 10);
    base->setClipToViewport(true);
    if (withRegion)  // a diamond inside the rectangle
      view->setViewportClipRegion({OdGePoint2dArray{OdGePoint2d(750, 300), OdGePoint2d(950, 500), OdGePoint2d(750, 700),
                                                    OdGePoint2d(550, 500)}});
    OdSmartPtr<Lines> d(new Lines());
    view->add(d.get());
    device->addView(view.get());
    device->update();
    const auto* l = sink.first("polylineProc");
    ASSERT_NE(l, nullptr) << sink.dump();
    // The line lies at device y = 500, the height of the diamond's left and right corners, so it
    // is cut at 550 and 950 there and at the rectangle's sides otherwise.
    double lo = withRegion ? 550 : 500, hi = withRegion ? 950 : 1000;
    // The smaller and larger x are taken because the test does not fix which end of the clipped
    // line comes first.
    EXPECT_NEAR(std::min(l->points.first().x, l->points.last().x), lo, 1e-6);
    EXPECT_NEAR(std::max(l->points.first().x, l->points.last().x), hi, 1e-6);
    // The circle has a device radius of 50, while the diamond's sides are about 141 from its
    // centre, so neither clip touches it.
    EXPECT_EQ(sink.count("circleProc"), 1u);  // wholly inside: stays a circle
  }
}
