/*
 * Checks key matching, the grouping of attributes into records, and the lookup in the global
 * g_DotLineTypes, which is cleared before and after use so that no entry reaches another test.
 */
#include <gtest/gtest.h>

#include "SharedRecords.h"

namespace {

TEST(SharedRecords, BlockAttributeKeysMatchIgnoringCase) {
  BlockAttributeRecord record;
  EXPECT_TRUE(record.matches(""));
  EXPECT_FALSE(record.matches("x"));
  record.key = "AB12";
  EXPECT_TRUE(record.matches("ab12"));
  EXPECT_FALSE(record.matches("AB123"));
}

TEST(SharedRecords, AttributeListGroupsByKey) {
  BlockAttributeList list;
  list.Add("1A", "blk", OdString(L"T1"), OdString(L"v1"), "", 0);
  list.Add("2B", "blk", OdString(L"T1"), OdString(L"v2"), "", 0);
  list.Add("1a", "other", OdString(L"T2"), OdString(L"v3"), "", 1);
  list.Add("1A", "blk", OdString(L"T3"), OdString(L"."), "", 0);
  list.Add("1A", "blk", OdString(L"T4"), OdString(), "", 0);
  // "1A" and "1a" share one record, so five calls give two records. Of the four calls for that
  // key, the value "." and the empty value add no entry, which leaves v1 and v3.
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0].entries.size(), 2u);
  EXPECT_EQ(list.records[0].secondKey, "blk");
  list.Clear();
  EXPECT_TRUE(list.records.empty());
}

TEST(SharedRecords, DotLineTypesAreCaseSensitive) {
  g_DotLineTypes.clear();
  EXPECT_FALSE(isDotLineType(OdString(L"DOT2X")));
  g_DotLineTypes.append(OdString(L"DOT2X"));
  EXPECT_TRUE(isDotLineType(OdString(L"DOT2X")));
  EXPECT_FALSE(isDotLineType(OdString(L"dot2x")));
  g_DotLineTypes.clear();
  FontMapEntry entry;
  EXPECT_TRUE(entry.targetFont.isEmpty());
}

}  // namespace
