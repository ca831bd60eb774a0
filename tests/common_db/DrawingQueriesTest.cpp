// Layout, block name and text style name queries.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DrawingQueries.h"
#include "TestDrawings.h"

// True means that nothing but viewports was found, so a layout that does not exist and one that is
// empty give true as well. A caller cannot use the result to learn whether the layout exists.
TEST(LayoutHasOnlyViewports, MissingEmptyViewportOnlyAndDrawnLayouts) {
  OdDbDatabasePtr db = testdb::newDrawing();
  EXPECT_TRUE(layoutHasOnlyViewports(db.get(), OdString(L"No such layout")));
  EXPECT_TRUE(layoutHasOnlyViewports(db.get(), OdString(L"Layout1")));
  EXPECT_TRUE(layoutHasOnlyViewports(db.get(), OdString(L"Model")));

  OdSmartPtr<OdDbViewport> viewport = OdDbViewport::createObject();
  testdb::addEntity(db->getPaperSpaceId(), viewport.get());
  // The viewport alone does not count as drawn content. The lower-case name also shows that
  // layouts are found regardless of case.
  EXPECT_TRUE(layoutHasOnlyViewports(db.get(), OdString(L"layout1")));

  const OdDbObjectId line = testdb::addLine(db->getPaperSpaceId());
  EXPECT_FALSE(layoutHasOnlyViewports(db.get(), OdString(L"Layout1")));
  // Erased entities are passed over.
  line.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_TRUE(layoutHasOnlyViewports(db.get(), OdString(L"Layout1")));

  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  testdb::addEntity(db->getModelSpaceId(), text.get());
  EXPECT_FALSE(layoutHasOnlyViewports(db.get(), OdString(L"Model")));
  // A null database throws instead of counting as an empty one.
  EXPECT_THROW(layoutHasOnlyViewports(nullptr, OdString(L"Model")), OdError);
}

TEST(LayoutHasOnlyViewports, CorpusLayouts) {
  // Paper space holds texts beside its viewports; model space holds texts.
  OdDbDatabasePtr db = testdb::readCorpus("dxf/ezdxf_viewport_frozen_layers.dxf");
  OdDbDictionaryPtr layouts = db->getLayoutDictionaryId(false).safeOpenObject();
  int checked = 0;
  for (OdDbDictionaryIteratorPtr it = layouts->newIterator(); !it->done(); it->next()) {
    OdSmartPtr<OdDbLayout> layout = OdDbLayout::cast(it->getObject().get());
    ASSERT_FALSE(layout.isNull());
    OdDbBlockTableRecordPtr block = layout->getBlockTableRecordId().safeOpenObject();
    // The expected answer comes from the layout's own block: no entities means true, while a block
    // with entities in this drawing holds more than viewports.
    if (block->entityIds().empty()) {
      EXPECT_TRUE(layoutHasOnlyViewports(db.get(), it->name())) << it->name().toUtf8();
    } else {
      EXPECT_FALSE(layoutHasOnlyViewports(db.get(), it->name())) << it->name().toUtf8();
      ++checked;
    }
  }
  // Without this count the loop could pass on empty layouts alone and leave the false result
  // untested.
  EXPECT_EQ(checked, 2);
}

// A null id and the id of another kind of object, here a layer, both fall back to the model space
// name. An erased block is different: it throws.
TEST(GetBlockName, NamesFallbacksAndEscapes) {
  OdDbDatabasePtr db = testdb::newDrawing();
  const OdDbObjectId doors = testdb::addBlock(*db, OdString(L"Türen\t1"));
  EXPECT_EQ(getBlockName(db, doors), OdString(L"Türen\t1"));
  // The escaped variant writes ü as U+00FC and the tab as U+0009, each with four digits; the plain
  // variant returns both unchanged.
  EXPECT_EQ(getBlockNameEscaped(db, doors), "T\\u00FCren\\u00091");
  EXPECT_EQ(getBlockName(db, OdDbObjectId()), OdString(L"*Model_Space"));
  EXPECT_EQ(getBlockName(db, db->getLayerZeroId()), OdString(L"*Model_Space"));
  EXPECT_EQ(getBlockNameEscaped(db, db->getLayerZeroId()), "*Model_Space");
  doors.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_THROW(getBlockName(db, doors), OdError);
}

TEST(GetBlockName, CorpusReferencesNameTheirBlocks) {
  OdDbDatabasePtr db = testdb::readCorpus("dxf/ezdxf_dimension_in_nested_blocks.dxf");
  std::map<std::string, int> inserted;
  // Walking the database slots reaches references nested inside other blocks too, so the totals
  // cover the whole drawing. Slots holding something else fail the cast and are skipped.
  for (const OdDbStub& slot : db->slots())
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(slot.object))
      ++inserted[getBlockName(db, ref->blockTableRecord()).toUtf8()];
  EXPECT_EQ(inserted, (std::map<std::string, int>{{"BLK1", 1}, {"BLK2", 4}, {"BLK3", 2}}));
}

// The fallback for a null id or an id of another kind is the first style of the table, which is
// "Standard" in a new drawing. As with blocks, an erased style throws.
TEST(GetTextStyleName, NamesAndFallbackToTheFirstStyle) {
  OdDbDatabasePtr db = testdb::newDrawing();
  OdSmartPtr<OdDbTextStyleTable> styles = db->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbTextStyleTableRecord> style = OdDbTextStyleTableRecord::createObject();
  style->setName(OdString(L"Schrift ä"));
  const OdDbObjectId id = styles->add(style.get());
  EXPECT_EQ(getTextStyleName(db, id), OdString(L"Schrift ä"));
  EXPECT_EQ(getTextStyleName(db, OdDbObjectId()), OdString(L"Standard"));
  EXPECT_EQ(getTextStyleName(db, db->getLayerZeroId()), OdString(L"Standard"));
  id.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_THROW(getTextStyleName(db, id), OdError);
}

TEST(GetTextStyleName, CorpusTextsNameTheirStyles) {
  OdDbDatabasePtr db = testdb::readCorpus("dxf/ezdxf_text_fonts.dxf");
  const std::vector<std::string> records = testdb::recordNames(db->getTextStyleTableId());
  ASSERT_FALSE(records.empty());
  // In a drawing from a file the first record may have another name, so the fallback is compared
  // with the table and not with a fixed text.
  EXPECT_EQ(getTextStyleName(db, OdDbObjectId()).toUtf8(), records.front());
  std::set<std::string> used;
  for (const OdDbStub& slot : db->slots())
    if (auto* text = dynamic_cast<OdDbText*>(slot.object)) {
      const std::string name = getTextStyleName(db, text->m_styleId).toUtf8();
      EXPECT_NE(std::find(records.begin(), records.end(), name), records.end()) << name;
      used.insert(name);
    }
  // More than three different names show that the styles of the texts are really looked up. If
  // each text got the fallback name, the membership check above would still pass.
  EXPECT_GT(used.size(), 3u);
}
