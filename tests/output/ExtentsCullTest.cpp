// The extents passes leave out curves that lie inside the box measured so far; the boxes must
// come out exactly as when every curve is tessellated. Each drawing is a 20000 x 20000 frame of
// lines drawn first, curves well inside it, and one curve whose centre or vertices lie inside
// the frame while its points reach out of it: a bound that misses how far that curve reaches
// would leave it out and shrink the box.
#include <gtest/gtest.h>

#include <string>

#include "OdGsViewSetup.h"
#include "OutputFixtures.h"

namespace {

std::string drawing(const std::string& blocks, const std::string& entities) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
         "0 SECTION|2 BLOCKS|" + blocks + "0 ENDSEC|"
         "0 SECTION|2 ENTITIES|"
         "0 LINE|8 0|10 0|20 0|30 0|11 20000|21 0|31 0|"
         "0 LINE|8 0|10 20000|20 0|30 0|11 20000|21 20000|31 0|"
         "0 LINE|8 0|10 20000|20 20000|30 0|11 0|21 20000|31 0|"
         "0 LINE|8 0|10 0|20 20000|30 0|11 0|21 0|31 0|"
         // Inside, with room to spare: these may be left out.
         "0 CIRCLE|8 0|10 5000|20 5000|30 0|40 300|"
         "0 ARC|8 0|10 6000|20 6000|30 0|40 200|50 10|51 250|"
         "0 ELLIPSE|8 0|100 AcDbEllipse|10 7000|20 7000|30 0|11 400|21 100|31 0|40 0.5|41 0|42 6.283185307179586|"
         "0 LWPOLYLINE|8 0|90 3|70 0|10 8000|20 8000|42 0.7|10 9000|20 8000|42 -2|10 9000|20 9000|" +
         entities + "0 ENDSEC|";
}

void expectSameBox(const OdGeExtents3d& a, const OdGeExtents3d& b, const char* what) {
  ASSERT_TRUE(a.isValidExtents()) << what;
  ASSERT_TRUE(b.isValidExtents()) << what;
  EXPECT_EQ(a.minPoint().x, b.minPoint().x) << what;
  EXPECT_EQ(a.minPoint().y, b.minPoint().y) << what;
  EXPECT_EQ(a.minPoint().z, b.minPoint().z) << what;
  EXPECT_EQ(a.maxPoint().x, b.maxPoint().x) << what;
  EXPECT_EQ(a.maxPoint().y, b.maxPoint().y) << what;
  EXPECT_EQ(a.maxPoint().z, b.maxPoint().z) << what;
}

}  // namespace

TEST(ExtentsCull, CurvesReachingOutOfTheBoxAreStillMeasured) {
  struct Case {
    const char* name;
    const char* blocks;
    const char* entity;
    char side;      // where it reaches out: 'r'ight, 't'op, 'l'eft or 'z' (above the plane)
    double beyond;  // how far past the frame, at least
  };
  const Case cases[] = {
      {"circle near the right edge", "", "0 CIRCLE|8 0|10 19990|20 10000|30 0|40 50|", 'r', 39},
      {"upper half arc near the top", "", "0 ARC|8 0|10 10000|20 19990|30 0|40 50|50 0|51 180|", 't', 39},
      {"ellipse near the left edge", "",
       "0 ELLIPSE|8 0|100 AcDbEllipse|10 10|20 10000|30 0|11 -60|21 0|31 0|40 0.5|41 0|42 6.283185307179586|", 'l', 39},
      // Right to left, counter-clockwise: over the top. A sagitta of 500 on a chord of 2000.
      {"minor bulge over the top", "", "0 LWPOLYLINE|8 0|90 2|70 0|10 11000|20 19950|42 0.5|10 9000|20 19950|", 't', 400},
      // A sagitta of 3000 from vertices 2000 below the top: farther than half the chord.
      {"major bulge over the top", "", "0 LWPOLYLINE|8 0|90 2|70 0|10 11000|20 18000|42 3|10 9000|20 18000|", 't', 900},
      // A slight bulge: its centre lies 2.5e8 away, its sagitta is 0.05.
      {"slight bulge over the top", "",
       "0 LWPOLYLINE|8 0|90 2|70 0|10 15000|20 19999.99|42 0.00001|10 5000|20 19999.99|", 't', 0.03},
      // A half turn of radius 50 in the block, drawn turned a quarter and doubled: radius 100
      // reaching right of the frame from (19950, 10000), though the block's own coordinates
      // are all inside it.
      {"bulge in a turned block", "0 BLOCK|8 0|2 B|70 0|10 0|20 0|30 0|3 B|"
       "0 LWPOLYLINE|8 0|90 2|70 0|10 1000|20 1000|42 1|10 1100|20 1000|0 ENDBLK|8 0|",
       "0 INSERT|8 0|2 B|10 21950|20 8000|30 0|41 2|42 2|43 2|50 90|", 'r', 39},
      // Upright, its centre given in its own axes (x = -X, y = Z, z = Y) at (10000, 10000, 0):
      // its z reaches 50 either side of the flat frame.
      {"upright circle", "", "0 CIRCLE|8 0|10 -10000|20 0|30 10000|40 50|210 0|220 1|230 0|", 'z', 49},
  };
  for (const Case& c : cases) {
    OdDbDatabasePtr db = readFixture(drawing(c.blocks, c.entity));
    ASSERT_TRUE(db) << c.name;
    // Each entity alone starts from an empty box, so nothing of it is left out.
    OdGeExtents3d whole;
    odGsEachEntityExtents(db->getModelSpaceId(), 1.0,
                          [&](const OdDbEntity*, const OdGeExtents3d& b) { whole.addExt(b); });
    ASSERT_TRUE(whole.isValidExtents()) << c.name;
    // The fixture does what it says: the curve reaches out of the frame.
    const double reach = c.side == 'r' ? whole.maxPoint().x - 20000 : c.side == 't' ? whole.maxPoint().y - 20000
                       : c.side == 'l' ? -whole.minPoint().x : whole.maxPoint().z;
    EXPECT_GT(reach, c.beyond) << c.name;

    OdGeExtents3d block;
    ASSERT_TRUE(odGsBlockExtents(db->getModelSpaceId(), block)) << c.name;
    expectSameBox(block, whole, c.name);

    OdGeExtents3d known;
    odGsEachEntityExtents(
        db->getModelSpaceId(), 1.0, [&](const OdDbEntity*, const OdGeExtents3d& b) { known.addExt(b); },
        [](const OdDbEntity*) { return true; }, &known);
    expectSameBox(known, whole, c.name);
  }
}

TEST(ExtentsCull, PartsInsideTheKnownBoxMayBeLeftOut) {
  // A circle inside the union the caller holds is not measured; one reaching out of it is.
  OdDbDatabasePtr db = readFixture(drawing("", "0 CIRCLE|8 0|10 19990|20 10000|30 0|40 50|"));
  ASSERT_TRUE(db);
  int reported = 0;
  OdGeExtents3d known;
  known.addPoint(OdGePoint3d(-1, -1, 0));
  known.addPoint(OdGePoint3d(20001, 20001, 0));
  odGsEachEntityExtents(
      db->getModelSpaceId(), 1.0,
      [&](const OdDbEntity* e, const OdGeExtents3d& b) {
        ++reported;
        if (e->isA() == OdDbCircle::desc() && b.maxPoint().x > 19000) EXPECT_GT(b.maxPoint().x, 20030);
      },
      [](const OdDbEntity*) { return true; }, &known);
  // Four lines and the far circle; the circle, arc, ellipse and polyline inside are not reported.
  EXPECT_EQ(reported, 5);
}
