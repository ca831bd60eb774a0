// Copying entities between two drawings: what they refer to is found by name or copied along.
#include <gtest/gtest.h>

#include "CompareFixtures.h"
#include "OdDbIdMapping.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

#include <string>

namespace {

// Source: a reference (40) of block PART (a circle on layer INNER) on layer WALLS (colour 1)
// with one attribute, and a line (41) on WALLS.
const char* kSource =
    "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 400|0 ENDSEC|"
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 3|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|5 11|2 WALLS|70 0|62 1|6 CONTINUOUS|0 LAYER|5 12|2 INNER|70 0|62 5|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
    "0 SECTION|2 BLOCKS|0 BLOCK|5 20|8 0|2 PART|70 2|10 0|20 0|30 0|3 PART|"
    "0 CIRCLE|5 21|8 INNER|10 0|20 0|30 0|40 1|0 ENDBLK|5 23|8 0|0 ENDSEC|"
    "0 SECTION|2 ENTITIES|0 INSERT|5 40|8 WALLS|66 1|2 PART|10 5|20 5|30 0|"
    "0 ATTRIB|5 42|8 WALLS|10 5|20 5|30 0|40 1|1 V|2 T|70 0|0 SEQEND|5 43|8 0|"
    "0 LINE|5 41|8 WALLS|10 0|20 0|30 0|11 1|21 1|31 0|0 ENDSEC|";

// Destination: its own layer WALLS (colour 3) and handles that overlap the source's.
const char* kDestination =
    "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 400|0 ENDSEC|"
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 2|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|5 11|2 WALLS|70 0|62 3|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
    "0 SECTION|2 ENTITIES|0 LINE|5 40|8 0|10 0|20 0|30 0|11 9|21 9|31 0|0 ENDSEC|";

}  // namespace

TEST(WblockClone, CopiesEntitiesWithWhatTheyReferTo) {
  OdDbDatabasePtr src = readDxfText(dxfFromItems(kSource)), dst = readDxfText(dxfFromItems(kDestination));
  OdDbObjectIdArray ids;
  ids.push_back(entityOf(src.get(), "40")->objectId());
  ids.push_back(entityOf(src.get(), "42")->objectId());  // the attribute goes with its reference
  ids.push_back(entityOf(src.get(), "41")->objectId());
  OdDbIdMapping mapping(dst.get());
  src->wblockCloneObjects(ids, dst->getModelSpaceId(), mapping, OdDb::kDrcIgnore, false);

  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(dst->getModelSpaceId());
  ASSERT_EQ(model->entityIds().size(), 3u);  // the destination's line and two copies

  OdDbIdPair refPair(ids[0]), linePair(ids[2]), attributePair(ids[1]);
  ASSERT_TRUE(mapping.compute(refPair));
  ASSERT_TRUE(mapping.compute(linePair));
  ASSERT_TRUE(mapping.compute(attributePair));
  OdSmartPtr<OdDbBlockReference> ref = odDbOpen<OdDbBlockReference>(refPair.value());
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->database(), dst.get());
  EXPECT_NE(ref->handle(), OdDbHandle(std::uint64_t(0x40)));  // a handle of the destination's own
  EXPECT_EQ(ref->position(), OdGePoint3d(5, 5, 0));

  // The destination's WALLS is kept as it is; INNER and the block PART come along.
  OdSmartPtr<OdDbLayerTableRecord> walls = odDbOpen<OdDbLayerTableRecord>(ref->layerId());
  ASSERT_TRUE(walls);
  EXPECT_EQ(walls->database(), dst.get());
  EXPECT_EQ(walls->getName(), OdString(L"WALLS"));
  EXPECT_EQ(walls->colorIndex(), 3);
  OdSmartPtr<OdDbBlockTableRecord> part = odDbOpen<OdDbBlockTableRecord>(ref->blockTableRecord());
  ASSERT_TRUE(part);
  EXPECT_EQ(part->database(), dst.get());
  ASSERT_EQ(part->entityIds().size(), 1u);
  OdSmartPtr<OdDbCircle> circle = odDbOpen<OdDbCircle>(part->entityIds()[0]);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->layer(), OdString(L"INNER"));
  EXPECT_EQ(odDbOpen<OdDbLayerTableRecord>(circle->layerId())->colorIndex(), 5);

  // One attribute, owned by the copied reference and mapped from the source's.
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  EXPECT_EQ(ref->attributeIds()[0], attributePair.value());
  OdSmartPtr<OdDbAttribute> attribute = odDbOpen<OdDbAttribute>(attributePair.value());
  EXPECT_EQ(attribute->textString(), OdString(L"V"));
  EXPECT_EQ(attribute->ownerId(), ref->objectId());
}

TEST(WblockClone, AnOwnerOutsideTheDestinationIsRefused) {
  OdDbDatabasePtr src = readDxfText(dxfFromItems(kSource)), dst = readDxfText(dxfFromItems(kDestination));
  OdDbObjectIdArray ids;
  ids.push_back(entityOf(src.get(), "41")->objectId());
  OdDbIdMapping mapping(dst.get());
  EXPECT_THROW(src->wblockCloneObjects(ids, src->getModelSpaceId(), mapping, OdDb::kDrcIgnore, false), OdError);
}

// Blocks nested far deeper than any real drawing nests them: the copy ends, and the blocks near
// the top come along.
TEST(WblockClone, DeeplyNestedBlocksEndTheCopy) {
  const int depth = 50000;
  std::string items = "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|0 SECTION|2 BLOCKS|";
  for (int i = 0; i < depth; ++i) {
    const std::string name = "N" + std::to_string(i);
    items += "0 BLOCK|8 0|2 " + name + "|70 0|10 0|20 0|30 0|3 " + name + "|";
    if (i + 1 < depth) items += "0 INSERT|8 0|2 N" + std::to_string(i + 1) + "|10 1|20 0|30 0|";
    items += "0 ENDBLK|8 0|";
  }
  items += "0 ENDSEC|0 SECTION|2 ENTITIES|0 INSERT|5 40|8 0|2 N0|10 0|20 0|30 0|0 ENDSEC|";
  OdDbDatabasePtr src = readDxfText(dxfFromItems(items)), dst = readDxfText(dxfFromItems(kDestination));
  OdDbObjectIdArray ids;
  ids.push_back(entityOf(src.get(), "40")->objectId());
  OdDbIdMapping mapping(dst.get());
  src->wblockCloneObjects(ids, dst->getModelSpaceId(), mapping, OdDb::kDrcIgnore, false);
  OdSmartPtr<OdDbBlockTable> blocks = odDbOpen<OdDbBlockTable>(dst->getBlockTableId());
  EXPECT_TRUE(blocks->has(OdString(L"N0")));
  EXPECT_TRUE(blocks->has(OdString(L"N100")));
}
