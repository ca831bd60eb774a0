/*
 * Checks the plain record types on their own, without a translator: rectangles and boxes, path
 * bounds, record kinds, image types, clip points and handles. Much of it concerns what
 * constructors and copies set up by themselves, since the drawing code relies on records being
 * complete once they are stored.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(Records, EmptyRectBecomesThePointItIsExtendedBy) {
  RectXY r = RectXY::Empty();
  EXPECT_FALSE(r.IsValid());
  r.Extend(PointXY{3, 4});
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.minCorner.x, 3);
  EXPECT_EQ(r.maxCorner.y, 4);
  r.Extend(PointXY{-1, 10});
  EXPECT_EQ(r.minCorner.x, -1);
  EXPECT_EQ(r.maxCorner.y, 10);
  // The second argument widens the rectangle on its sides: with 0.1 the left edge moves from -1 to
  // -1.1, so -1.05 is inside and -1.2 is not.
  EXPECT_TRUE(r.Contains(PointXY{-1.05, 5}, 0.1));
  EXPECT_FALSE(r.Contains(PointXY{-1.2, 5}, 0.1));
}

TEST(Records, BoxCornersAreNormalised) {
  BoxRecord b;
  // The corners are sorted separately in x and y, so the result may mix them: the minimum (2, 1)
  // takes x from the second corner and y from the first.
  b.SetCorners(5, 1, 2, 7);
  EXPECT_EQ(b.minX, 2);
  EXPECT_EQ(b.minY, 1);
  EXPECT_EQ(b.maxX, 5);
  EXPECT_EQ(b.maxY, 7);
  EXPECT_EQ(b.count, 2);
  FrameRecord f(1, 2.0, 10, 20, 0, 5);
  EXPECT_EQ(f.minCorner.x, 0);
  EXPECT_EQ(f.maxCorner.y, 20);
}

TEST(Records, PathBoundsNeedTwoPointsAndIgnoreOrder) {
  PathRecord one;
  one.points = {PointXY{1, 1}};
  // The count is a field of its own and is set by hand next to the points.
  one.pointCount = 1;
  EXPECT_EQ(one.ComputeBounds(), 0);
  EXPECT_EQ(one.boundsValid, 0);

  PathRecord p;
  p.points = {PointXY{10, 0}, PointXY{0, 0}, PointXY{5, 8}};
  p.pointCount = 3;
  // ComputeBounds is not called on p, so the copy itself must work out the bounds: 0 to 10 and 0
  // to 8, with the centre at (5, 4).
  PathRecord copy = p;  // every stored copy has its bounds
  EXPECT_EQ(copy.boundsValid, 1);
  EXPECT_EQ(copy.bounds.minX, 0);
  EXPECT_EQ(copy.bounds.maxX, 10);
  EXPECT_EQ(copy.bounds.maxY, 8);
  EXPECT_EQ(copy.centre.x, 5);
  EXPECT_EQ(copy.centre.y, 4);
  EXPECT_DOUBLE_EQ(copy.DistanceToCentre(5, 7), 3.0);
}

TEST(Records, KindIsSetAndHeadResetByConstructors) {
  EXPECT_EQ(LineRecord().kind, kLineKind);
  EXPECT_EQ(ArcRecord().kind, kArcKind);
  // With one radius the constructor makes a circle. A second radius and an angle make an ellipse.
  EXPECT_EQ(EllipseRecord(0, 0, 1).kind, kCircleKind);
  EXPECT_EQ(EllipseRecord(0, 0, 1, 2, 30).kind, kEllipseKind);
  EXPECT_EQ(PathRecord().kind, kPathKind);
  EXPECT_EQ(LineRecord().continuous, 0);
  EXPECT_EQ(LineRecord().lineTypeScale, 1.0);
}

TEST(Records, ImageTypeFollowsTheExtensionIgnoringCase) {
  struct Case {
    const char* file;
    uint32_t type;
  } cases[] = {{"a.png", kImagePng}, {"b.GIF", kImageGif}, {"c.JPEG", kImageJpg}, {"d.jpg", kImageJpg},
               {"e.Tiff", kImageTif}, {"f.tif", kImageTif}, {"g.bmp", kImageBmp}, {"h.webp", kImageUnknown},
               {"noext", kImageUnknown}};
  for (const Case& c : cases) EXPECT_EQ(ImageRecord(c.file, 1, 1, 0).imageType, c.type) << c.file;
}

TEST(Records, ClipPointsAreCountedFromOne) {
  ImageRecord im("x.png", 10, 10, 0);
  im.SetClipPoints({PointXY{1, 2}, PointXY{3, 4}});
  // The value -7 shows whether the outputs were written: an index outside 1 to 2 returns 0 and
  // leaves them alone.
  double x = -7, y = -7;
  EXPECT_EQ(im.GetClipPoint(0, x, y), 0);
  EXPECT_EQ(im.GetClipPoint(3, x, y), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(im.GetClipPoint(2, x, y), 1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

// A record's handle gives back exactly the text it was given, whether it is kept as a value
// (the text of a drawing handle) or as a shared copy (any other text); equal texts are equal
// handles and different texts are not.
TEST(Records, HandleTextComesBackAsGiven) {
  // The texts sit around the edges of what can be kept as a number: 15 and 16 digits, leading
  // zeros and lower case. "1A" and "1a" have the same value in hexadecimal, yet must come back as
  // different texts.
  const char* texts[] = {"0",  "1A", "ABCDEF012345678", "FFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "1000000000000000",
                         "0A", "00", "1a",              "A-2",             "Page 1",           "\\u00E9"};
  std::vector<RecordHandle> handles;
  for (const char* t : texts) {
    RecordHandle h(t);
    EXPECT_FALSE(h.empty()) << t;
    EXPECT_EQ(h.text(), t);
    EXPECT_TRUE(h == std::string(t)) << t;
    handles.push_back(h);
  }
  for (size_t i = 0; i < handles.size(); ++i)
    for (size_t j = 0; j < handles.size(); ++j) EXPECT_EQ(handles[i] == handles[j], i == j) << texts[i] << " " << texts[j];
  EXPECT_TRUE(RecordHandle(std::string("1A")) == handles[1]);
  // This text is built anew, so the handles have to be equal by content, wherever their copies are
  // stored.
  EXPECT_TRUE(RecordHandle(std::string("Page 1")) == handles[10]);

  RecordHandle none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.text(), "");
  none = "";
  EXPECT_TRUE(none.empty());
  LineRecord line(0, 0, 1, 1);
  line.SetObjectHandle("2F");
  EXPECT_EQ(line.GetObjectHandle(), "2F");
  line.ClearHandles();
  EXPECT_TRUE(line.objectHandle.empty());
}
