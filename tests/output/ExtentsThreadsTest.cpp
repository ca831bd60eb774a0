// The extents passes measure a large block's entities on several threads: the boxes, the order
// they are reported in and the traces of what could not be drawn must be those of one thread.
// The drawing mixes the kinds a plan has (curves, bulges, texts, block references), entities the
// kit refuses (a block that contains itself, coordinates beyond any drawing) spread over the
// whole block, and far entities that a caller leaves out of its union.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OdGiDrawable.h"
#include "OdGsViewSetup.h"
#include "OdParallelChunks.h"
#include "OutputFixtures.h"

namespace {

std::string num(double v) { return std::to_string(v); }

std::string largeDrawing(int count) {
  std::string d = "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
                  "0 SECTION|2 BLOCKS|"
                  "0 BLOCK|8 0|2 B|70 0|10 0|20 0|30 0|3 B|"
                  "0 CIRCLE|8 0|10 0|20 0|30 0|40 3|0 LINE|8 0|10 -5|20 0|30 0|11 5|21 2|31 0|0 ENDBLK|8 0|"
                  "0 BLOCK|8 0|2 SELF|70 0|10 0|20 0|30 0|3 SELF|"
                  "0 INSERT|8 0|2 SELF|10 1|20 1|30 0|0 LINE|8 0|10 0|20 0|30 0|11 1|21 1|31 0|0 ENDBLK|8 0|"
                  "0 ENDSEC|0 SECTION|2 ENTITIES|";
  for (int i = 0; i < count; ++i) {
    // A walk over a plan of about 1000 x 1000 whose far corner is only reached late.
    const double x = (i * 37) % 1000 + i * 0.01, y = (i * 53) % 997 + (i % 7) * 0.1;
    switch (i % 9) {
      case 0: d += "0 LINE|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|11 " + num(x + 4) + "|21 " + num(y + 1) + "|31 0|"; break;
      case 1: d += "0 CIRCLE|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|40 " + num(1 + i % 5) + "|"; break;
      case 2: d += "0 ARC|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|40 2.5|50 " + num(i % 360) + "|51 " + num((i * 7) % 360) + "|"; break;
      case 3:
        d += "0 LWPOLYLINE|8 0|90 3|70 0|10 " + num(x) + "|20 " + num(y) + "|42 0.6|10 " + num(x + 3) + "|20 " + num(y) +
             "|42 -1.7|10 " + num(x + 3) + "|20 " + num(y + 2) + "|";
        break;
      case 4: d += "0 TEXT|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|40 1.5|1 Room " + std::to_string(i) + "|"; break;
      case 5: d += "0 INSERT|8 0|2 B|10 " + num(x) + "|20 " + num(y) + "|30 0|50 " + num(i % 90) + "|"; break;
      case 6:
        d += "0 ELLIPSE|8 0|100 AcDbEllipse|10 " + num(x) + "|20 " + num(y) + "|30 0|11 3|21 1|31 0|40 0.4|41 0|42 4|";
        break;
      case 7:
        // Refused by the kit, each with a trace naming its handle.
        if (i % 300 == 7) d += "0 INSERT|8 0|2 SELF|10 " + num(x) + "|20 " + num(y) + "|30 0|";
        else if (i % 300 == 16) d += "0 LINE|8 0|10 1e17|20 0|30 0|11 0|21 0|31 0|";
        else d += "0 POINT|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|";
        break;
      default:
        // Far beyond the plan: a caller's union leaves these out.
        if (i % 2000 == 8) d += "0 LINE|8 0|10 0|20 0|30 0|11 " + num(3e8 + i) + "|21 5|31 0|";
        else d += "0 LINE|8 0|10 " + num(x) + "|20 " + num(y) + "|30 0|11 " + num(x) + "|21 " + num(y + 3) + "|31 0|";
    }
  }
  return d + "0 ENDSEC|";
}

bool far(const OdGeExtents3d& b) { return b.minPoint().x < -1e8 || b.maxPoint().x > 1e8; }

struct Measured {
  OdGeExtents3d block, unionOfNear;
  std::vector<std::pair<std::string, OdGeExtents3d>> each;
  std::vector<std::string> traces;
};

Measured measureOn(OdDbDatabase* db, unsigned threads) {
  Measured r;
  chunkThreadLimit() = threads;
  odGiSetTraceHandler([&r](const std::string& m) { r.traces.push_back(m); });
  const OdDbObjectId ms = db->getModelSpaceId();
  odGsBlockExtents(ms, r.block);
  odGsEachEntityExtents(ms, 0.05, [&](const OdDbEntity* e, const OdGeExtents3d& b) {
    r.each.emplace_back(e->handle().ascii().toUtf8(), b);
  });
  odGsEntityExtentsUnion(
      ms, 0.05, [](const OdDbEntity* e) { return e->isA() != OdDbBlockReference::desc(); },
      [](const OdDbEntity*, const OdGeExtents3d& b) { return !far(b); }, r.unionOfNear);
  odGiSetTraceHandler(nullptr);
  chunkThreadLimit() = 0;
  return r;
}

bool same(const OdGeExtents3d& a, const OdGeExtents3d& b) {
  return a.minPoint().x == b.minPoint().x && a.minPoint().y == b.minPoint().y && a.minPoint().z == b.minPoint().z &&
         a.maxPoint().x == b.maxPoint().x && a.maxPoint().y == b.maxPoint().y && a.maxPoint().z == b.maxPoint().z;
}

}  // namespace

TEST(ExtentsThreads, LargeBlockMeasuresAsOnOneThread) {
  OdDbDatabasePtr db = readFixture(largeDrawing(30000));
  ASSERT_TRUE(db);
  const Measured one = measureOn(db.get(), 1);
  // The fixture does what it says: every kind measured, the refused ones traced, a far one met.
  ASSERT_TRUE(one.block.isValidExtents());
  ASSERT_GT(one.each.size(), 29000u);
  EXPECT_GE(one.traces.size(), 120u);
  EXPECT_GT(one.block.maxPoint().x, 1e8);
  ASSERT_TRUE(one.unionOfNear.isValidExtents());
  EXPECT_LT(one.unionOfNear.maxPoint().x, 1400);

  // The union the serial pass with a known box gives is the reference for the threaded union.
  OdGeExtents3d serialUnion;
  chunkThreadLimit() = 1;
  odGsEachEntityExtents(
      db->getModelSpaceId(), 0.05,
      [&](const OdDbEntity*, const OdGeExtents3d& b) {
        if (!far(b)) serialUnion.addExt(b);
      },
      [](const OdDbEntity* e) { return e->isA() != OdDbBlockReference::desc(); }, &serialUnion);
  chunkThreadLimit() = 0;
  EXPECT_TRUE(same(serialUnion, one.unionOfNear));

  for (unsigned threads : {3u, 7u, 0u}) {
    const Measured many = measureOn(db.get(), threads);
    EXPECT_TRUE(same(one.block, many.block)) << threads;
    EXPECT_TRUE(same(one.unionOfNear, many.unionOfNear)) << threads;
    ASSERT_EQ(one.each.size(), many.each.size()) << threads;
    for (size_t i = 0; i < one.each.size(); ++i) {
      ASSERT_EQ(one.each[i].first, many.each[i].first) << threads << " at " << i;
      ASSERT_TRUE(same(one.each[i].second, many.each[i].second)) << threads << " at " << i;
    }
    EXPECT_EQ(one.traces, many.traces) << threads;
  }
}
