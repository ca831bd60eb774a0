// The comparison of two drawings in process: where each base entity lands, what is copied in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CompareDrawings.h"
#include "CompareFixtures.h"
#include "CompareTables.h"
#include "OdDbSymbolTable.h"
#include "ParseCommandLine.h"

namespace {

struct Compared {
  OdDbDatabasePtr base, fresh;
  int result = 0;
};

Compared compare(const std::string& baseText, const std::string& newText) {
  g_CompareResults.clear();
  Compared c{readDxfText(baseText), readDxfText(newText)};
  c.result = CompareDrawings(c.fresh, c.base);
  return c;
}

// The entities of model space that sit on a layer, as "class name:detail" texts.
std::vector<OdDbEntity*> onLayer(OdDbDatabase* db, const char* layer) {
  std::vector<OdDbEntity*> found;
  OdSmartPtr<OdDbBlockTableRecord> model = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
    OdSmartPtr<OdDbEntity> e = it->entity();
    if (e && e->layer().toUtf8() == layer) found.push_back(e.get());
  }
  return found;
}

std::size_t entityCount(OdDbDatabase* db, OdDbObjectId blockId) {
  return odDbOpen<OdDbBlockTableRecord>(blockId)->entityIds().size();
}

}  // namespace

TEST(CompareDrawings, SortsTheBaseEntitiesOntoTheResultLayers) {
  Compared c = compare(versionDrawing(false), versionDrawing(true));
  ASSERT_EQ(c.result, 0);
  OdDbDatabase* base = c.base.get();
  const std::map<std::string, std::string> expected = {
      {"30", "Changed Original Layer"},  // the moved line
      {"31", "Deleted"},                 // the circle that went
      {"32", "Changed Original Layer"},  // the reference whose attribute changed
      {"33", "Changed Original Layer"},  // that attribute
      {"35", "Unchanged"},               // the identical aligned dimension
      {"28", "Unchanged"},               // the line of its block
      {"36", "Changed Original Layer"},  // the reference of the redefined block
      {"21", "Unchanged"},               // the circle that block B keeps
      {"37", "Unchanged Layer Off"},     // a line on a layer that is off
      {"39", "Unsupported Entity Type"},  // a 3D face: no comparator
  };
  for (const auto& [handle, layer] : expected) EXPECT_EQ(layerOf(base, handle.c_str()), layer) << handle;

  // The result layers carry their colours.
  OdSmartPtr<OdDbLayerTable> layers = odDbOpen<OdDbLayerTable>(base->getLayerTableId());
  for (const CompareLayer& l : kCompareLayers) {
    OdSmartPtr<OdDbLayerTableRecord> layer = odDbOpen<OdDbLayerTableRecord>(layers->getAtA(l.name));
    ASSERT_TRUE(layer) << l.name;
    EXPECT_EQ(layer->colorIndex(), l.colorIndex) << l.name;
  }
}

TEST(CompareDrawings, CopiesWhatIsNewOrChangedIntoTheBase) {
  Compared c = compare(versionDrawing(false), versionDrawing(true));
  OdDbDatabase* base = c.base.get();

  std::vector<OdDbEntity*> added = onLayer(base, "Added");
  ASSERT_EQ(added.size(), 1u);
  auto* text = OdDbText::cast(added[0]).get();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textString(), OdString(L"hello"));
  EXPECT_EQ(text->colorIndex(), 256);

  // The new line, the new reference with its attribute, the reference of the redefined block.
  std::vector<OdDbEntity*> changed = onLayer(base, "Changed");
  ASSERT_EQ(changed.size(), 3u);
  int lines = 0, refs = 0;
  for (OdDbEntity* e : changed) {
    if (auto* line = OdDbLine::cast(e).get()) {
      ++lines;
      EXPECT_EQ(line->endPoint(), OdGePoint3d(10, 3, 0));
    }
    if (auto* ref = OdDbBlockReference::cast(e).get()) {
      ++refs;
      // The copy uses the base drawing's block of the same name.
      EXPECT_EQ(odDbOpen<OdDbBlockTableRecord>(ref->blockTableRecord())->database(), base);
      if (ref->attributeIds().empty()) continue;
      ASSERT_EQ(ref->attributeIds().size(), 1u);
      OdSmartPtr<OdDbAttribute> a = odDbOpen<OdDbAttribute>(ref->attributeIds()[0]);
      EXPECT_EQ(a->textString(), OdString(L"A-2"));
      EXPECT_EQ(a->layer(), OdString(L"Changed"));
    }
  }
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(refs, 2);

  // Block B of the base takes the line that its new version added.
  OdSmartPtr<OdDbBlockTable> blocks = odDbOpen<OdDbBlockTable>(base->getBlockTableId());
  OdSmartPtr<OdDbBlockTableRecord> b = odDbOpen<OdDbBlockTableRecord>(blocks->getAt(OdString(L"B")));
  ASSERT_EQ(b->entityIds().size(), 2u);
  EXPECT_EQ(odDbOpen<OdDbEntity>(b->entityIds()[1])->layer(), OdString(L"Added"));

  // Only the entities that are not block references keep their change records.
  ASSERT_EQ(g_CompareResults.size(), 1u);
  ASSERT_EQ(g_CompareResults.count("30"), 1u);
  EXPECT_EQ(g_CompareResults["30"].coordinates, 1);
  EXPECT_EQ(g_CompareResults["30"].size, 0);
}

TEST(CompareDrawings, ADrawingComparedWithItselfIsUnchanged) {
  const std::string text = versionDrawing(true);
  Compared c = compare(text, text);
  ASSERT_EQ(c.result, 0);
  OdDbDatabase* base = c.base.get();
  const std::size_t before = entityCount(c.fresh.get(), c.fresh->getModelSpaceId());
  EXPECT_EQ(entityCount(base, base->getModelSpaceId()), before);  // nothing copied
  EXPECT_TRUE(g_CompareResults.empty());
  for (const char* h : {"30", "33", "35", "28", "21", "22", "38"}) EXPECT_EQ(layerOf(base, h), "Unchanged") << h;
  // References go to layer 0, with their attributes on "Unchanged".
  EXPECT_EQ(layerOf(base, "32"), "0");
  EXPECT_EQ(layerOf(base, "36"), "0");
  EXPECT_EQ(layerOf(base, "37"), "Unchanged Layer Off");
  EXPECT_EQ(layerOf(base, "39"), "Unsupported Entity Type");
  for (const char* layer : {"Deleted", "Added", "Changed", "Changed Original Layer"})
    EXPECT_TRUE(onLayer(base, layer).empty()) << layer;
}

// A handle whose entity is a line in one drawing and a circle in the other: the block pair is
// left as it was, before anything was moved; the other blocks are still compared.
TEST(CompareDrawings, AClassMismatchLeavesTheBlockAsItWas) {
  std::string fresh = versionDrawing(true);
  std::string from = "0\nLINE\n5\n37\n", to = "0\nCIRCLE\n5\n37\n";
  const std::size_t at = fresh.find(from);
  ASSERT_NE(at, std::string::npos);
  fresh.replace(at, from.size(), to);
  Compared c = compare(versionDrawing(false), fresh);
  EXPECT_EQ(c.result, 0);
  OdDbDatabase* base = c.base.get();
  EXPECT_EQ(layerOf(base, "31"), "0");  // not moved to "Deleted"
  EXPECT_EQ(layerOf(base, "30"), "WALLS");
  EXPECT_TRUE(onLayer(base, "Added").empty());
  EXPECT_EQ(layerOf(base, "21"), "Unchanged");  // block B was compared
}

// A DXF round trip may change the last digit of a coordinate: that is not a move. A move of a
// thousandth of the drawing's size is one.
TEST(CompareDrawings, PointsCompareWithinTheDrawingsPrecision) {
  struct Case {
    const char* end;
    const char* layer;
  };
  const Case cases[] = {{"10.000000000000002", "Unchanged"}, {"10.00000000001", "Unchanged"},
                        {"10.001", "Changed Original Layer"}};
  const std::string base = versionDrawing(false);
  for (const Case& k : cases) {
    std::string fresh = base;
    const std::string from = "11\n10\n21\n0\n";
    const std::size_t at = fresh.find(from);
    ASSERT_NE(at, std::string::npos);
    fresh.replace(at, from.size(), std::string("11\n") + k.end + "\n21\n0\n");
    Compared c = compare(base, fresh);
    EXPECT_EQ(layerOf(c.base.get(), "30"), k.layer) << k.end;
  }
}

// With the attribute comparison on, an entity that only moved to another layer has changed.
TEST(CompareDrawings, CommonPropertiesCountOnlyWhenAsked) {
  std::string fresh = versionDrawing(false);
  const std::string from = "5\n37\n8\nHIDDEN\n";
  const std::size_t at = fresh.find(from);
  ASSERT_NE(at, std::string::npos);
  fresh.replace(at, from.size(), "5\n37\n8\nWALLS\n");
  for (bool attributes : {false, true}) {
    gCompareAttributes = attributes;
    Compared c = compare(versionDrawing(false), fresh);
    gCompareAttributes = false;
    EXPECT_EQ(layerOf(c.base.get(), "37"), attributes ? "Changed Original Layer" : "Unchanged Layer Off");
    EXPECT_EQ(g_CompareResults.count("37"), attributes ? 1u : 0u);
    if (attributes) EXPECT_EQ(g_CompareResults["37"].layer, 1);
  }
}

// The corpus drawing against its DXF twin: only the renumbered entities of one anonymous block
// differ, however the DXF rounded its numbers.
TEST(CompareDrawings, ACorpusDrawingAndItsDxfTwinDifferOnlyWhereTheFilesDo) {
  g_CompareResults.clear();
  OdDbDatabasePtr base = readDrawingFile("../shared/corpus/dwg/acadsharp_sample_AC1015.dwg");
  OdDbDatabasePtr fresh = readDrawingFile("../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf");
  ASSERT_TRUE(base && fresh);
  ASSERT_EQ(CompareDrawings(fresh, base), 0);
  for (const auto& entry : g_CompareResults)
    ADD_FAILURE() << entry.first << " " << entityOf(base.get(), entry.first.c_str())->isA()->nameA();
  std::vector<std::string> deleted, changed;
  for (const OdDbStub& slot : base->slots()) {
    OdSmartPtr<OdDbEntity> e = OdDbEntity::cast(slot.object);
    if (!e || e->isErased()) continue;
    const std::string layer = e->layer().toUtf8();
    if (layer == "Deleted") deleted.push_back(slot.handle.asciiA());
    if (layer == "Changed" || layer == "Changed Original Layer") changed.push_back(slot.handle.asciiA());
  }
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<std::string>{"1032", "1033", "1034"}));
  EXPECT_TRUE(changed.empty()) << changed.size() << " " << (changed.empty() ? "" : changed[0]);
}
