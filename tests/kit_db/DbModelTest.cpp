// The drawing model: object table, ids, tables, dictionaries, usage data and opening files.
#include <gtest/gtest.h>

#include <string>

#include "OdDbModel.h"

namespace {

// Passing true asks for a drawing filled with its default records. The tests below count on them:
// layer "0", model and paper space, and the standard linetypes.
OdDbDatabasePtr newDrawing() {
  OdStaticRxObject<OdDbHostAppServices> services;
  return services.createDatabase(true);
}

// Builds the record completely, name and flags, before handing it to the table, because the table
// refuses a name it already holds. That error passes through to the caller, and the test of unique
// names relies on it.
OdDbObjectId addLayer(OdDbDatabase& db, const char* name, std::int16_t flags = 0) {
  auto table = OdDbLayerTable::cast(db.getLayerTableId().openObject().get());
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
  layer->setName(OdString(name));
  layer->m_flags = flags;
  return table->add(layer.get());
}

OdDbObjectId addBlock(OdDbDatabase& db, const char* name) {
  auto table = OdDbBlockTable::cast(db.getBlockTableId().openObject().get());
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  block->setName(OdString(name));
  return table->add(block.get());
}

// Appending through the block is what gives the entity its owner, its id and the drawing's current
// defaults. The entity must not be in a drawing yet.
OdDbObjectId addEntity(OdDbObjectId block, OdDbEntity* e) {
  return OdDbBlockTableRecord::cast(block.openObject().get())->appendOdDbEntity(e);
}

}  // namespace

TEST(DbDatabase, NewDrawingHasTheDefaultRecordsAndLayouts) {
  auto db = newDrawing();
  auto layers = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
  ASSERT_TRUE(layers);
  EXPECT_EQ(layers->getAt(OdString("0")), db->getLayerZeroId());
  EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());
  auto zero = OdDbLayerTableRecord::cast(db->getLayerZeroId().openObject().get());
  EXPECT_EQ(zero->colorIndex(), 7);
  EXPECT_EQ(zero->linetypeObjectId(), db->getLinetypeContinuousId());
  EXPECT_FALSE(db->getLinetypeByLayerId().isNull());
  EXPECT_FALSE(db->getLinetypeByBlockId().isNull());
  EXPECT_FALSE(db->getTextStyleStandardId().isNull());
  EXPECT_FALSE(db->findLayoutNamed(OdString("Model")).isNull());
  EXPECT_FALSE(db->findLayoutNamed(OdString("layout1")).isNull());
  auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  EXPECT_EQ(model->getLayoutId(), db->findLayoutNamed(OdString("Model")));
  EXPECT_TRUE(db->getTILEMODE());
  // The empty extents are inside out, minimum above maximum, so that taking the minimum and
  // maximum with a first point yields just that point.
  EXPECT_EQ(db->getEXTMIN().x, 1e20);
  EXPECT_EQ(db->getEXTMAX().x, -1e20);
  EXPECT_EQ(db->findActiveLayout(true), OdString(L"Model"));
}

TEST(DbDatabase, HandlesResolveForwardReferencesAndRefuseDuplicates) {
  auto db = newDrawing();
  // With true, an unknown handle gets an id that has no object yet. This lets a reader store a
  // reference to something that comes later in the drawing; the id stays invalid until an object
  // is added under that handle, and then it is the same id.
  OdDbObjectId early = db->getOdDbObjectId(OdDbHandle(0x5000), true);
  EXPECT_FALSE(early.isValid());
  EXPECT_TRUE(early.openObject().isNull());
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  OdDbObjectId id = db->addOdDbObject(line.get(), db->getModelSpaceId(), OdDbHandle(0x5000));
  EXPECT_EQ(id, early);
  EXPECT_EQ(early.openObject().get(), line.get());
  // An explicit handle has to push the seed past itself, or a handle given out later could collide
  // with 0x5000.
  EXPECT_GT(db->handseed().value(), 0x5000u);
  OdSmartPtr<OdDbLine> twin = OdDbLine::createObject();
  try {
    // The refused object must stay out of the drawing, since the same twin is added again below
    // with a handle from the seed.
    db->addOdDbObject(twin.get(), OdDbObjectId(), OdDbHandle(0x5000));
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
  // The seed gives a free handle.
  OdDbObjectId next = db->addOdDbObject(twin.get());
  EXPECT_NE(next.getHandle(), id.getHandle());
}

TEST(DbDatabase, ScatteredHandlesStillResolve) {
  // A bare database, without default records, so that no low handles are taken: the lookup of
  // handle 3 at the end must find nothing.
  OdDbDatabasePtr db(new OdDbDatabase);
  std::vector<OdDbObjectId> ids;
  // For i = 1, 2, 3 the handles are 4099 + 2^40, 8198 + 2^41 and 12297. The largest product, 20000
  // * 4099, stays far below 2^40, so the three ranges never overlap and no handle repeats.
  for (std::uint64_t i = 1; i <= 20000; ++i) {
    OdSmartPtr<OdDbPoint> p = OdDbPoint::createObject();
    // Spread so that direct pages would be many: the hash takes the rest.
    ids.push_back(db->addOdDbObject(p.get(), OdDbObjectId(), OdDbHandle(i * 4099 + (i % 3) * (std::uint64_t(1) << 40))));
  }
  // Looked up only after all insertions, so that entries moved while the table grew are checked
  // too.
  for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(db->getOdDbObjectId(ids[k].getHandle()), ids[k]);
  // Without the second argument a lookup does not create an id; it answers a null one.
  EXPECT_TRUE(db->getOdDbObjectId(OdDbHandle(3)).isNull());
}

TEST(DbObjectId, OpeningSaysWhyItFails) {
  auto db = newDrawing();
  OdSmartPtr<OdDbCircle> c = OdDbCircle::createObject();
  OdDbObjectId id = addEntity(db->getModelSpaceId(), c.get());
  // Two ways to have no object: an id that designates nothing, and an id reserved for a handle
  // under which nothing was added. Each has its own code, so that a caller can tell an unset
  // reference from a dangling one.
  struct Case {
    OdDbObjectId id;
    OdResult code;
  } cases[] = {{OdDbObjectId(), eNullObjectId}, {db->getOdDbObjectId(OdDbHandle(0x7777), true), eKeyNotFound}};
  for (const Case& k : cases) {
    try {
      k.id.safeOpenObject();
      FAIL();
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), k.code);
    }
  }
  // Erasing only marks the object. The id still leads to it, but a plain open answers null, an
  // open that accepts erased objects returns it, and safeOpenObject throws. Code that walks ids
  // must therefore expect null for a valid id.
  c->erase();
  EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(id.openObject().isNull());
  EXPECT_FALSE(id.openObject(OdDb::kForRead, true).isNull());
  try {
    OdSmartPtr<OdDbCircle> again = id.safeOpenObject();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eWasErased);
  }
  // Passing false takes the mark back, and the same object opens again under the same id.
  c->erase(false);
  OdSmartPtr<OdDbCircle> typed = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(typed.get(), c.get());
}

TEST(DbTables, NamesAreCaseInsensitiveAndUnique) {
  auto db = newDrawing();
  OdDbObjectId walls = addLayer(*db, "Wände");
  auto table = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
  // The key folds case beyond ASCII: ä and Ä must match, which a comparison of bytes would miss.
  EXPECT_EQ(table->getAt(OdString(L"W\u00c4NDE")), walls);
  EXPECT_TRUE(table->has(walls));
  EXPECT_THROW(addLayer(*db, "wände"), OdError);
  int count = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  // Layer "0" and the one added here; the refused duplicate left no record behind.
  EXPECT_EQ(count, 2);
  auto layer = OdDbLayerTableRecord::cast(walls.openObject().get());
  // Renaming a record already in the table has to move its key as well: the new name finds it and
  // the old one no longer does.
  layer->setName(OdString("Walls"));
  EXPECT_EQ(table->getAt(OdString("walls")), walls);
  EXPECT_TRUE(table->getAt(OdString("Wände")).isNull());
  layer->erase();
  EXPECT_TRUE(table->getAt(OdString("walls")).isNull());
  // An erased record gives up its name in ordinary lookups but can still be found when erased ones
  // are asked for.
  EXPECT_EQ(table->getAt(OdString("walls"), true), walls);
}

TEST(DbTables, EntitiesJoinBlocksWithTheDrawingDefaults) {
  auto db = newDrawing();
  OdDbObjectId red = addLayer(*db, "red");
  // Set before the line is appended, because an entity without a layer of its own takes the
  // current layer on joining the drawing.
  db->setCLAYER(red);
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  OdDbObjectId id = addEntity(db->getModelSpaceId(), line.get());
  EXPECT_EQ(line->ownerId(), db->getModelSpaceId());
  EXPECT_EQ(line->layerId(), red);
  EXPECT_EQ(line->layer(), OdString("red"));
  EXPECT_EQ(line->linetypeId(), db->getLinetypeByLayerId());
  EXPECT_EQ(line->linetype(), OdString("ByLayer"));
  EXPECT_TRUE(line->setLayer(OdString("0")));
  // An unknown layer name is answered with false, not with an exception, so callers have to look
  // at the result.
  EXPECT_FALSE(line->setLayer(OdString("nope")));
  auto model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
  ASSERT_EQ(model->entityIds().size(), 1u);
  EXPECT_EQ(model->entityIds()[0], id);

  // A polyline and a reference made outside the drawing bring their vertices and attributes.
  OdSmartPtr<OdDb2dPolyline> poly = OdDb2dPolyline::createObject();
  // The polyline has no database at this point, so it holds the vertices itself. Adding it to the
  // block must bring them in as well, with ids of their own and the polyline, not the block, as
  // owner.
  poly->appendVertex(OdDb2dVertex::createObject());
  poly->appendVertex(OdDb2dVertex::createObject());
  addEntity(db->getModelSpaceId(), poly.get());
  ASSERT_EQ(poly->vertexIds().size(), 2u);
  EXPECT_EQ(poly->vertexIds()[0].openObject()->ownerId(), poly->objectId());
}

TEST(DbTables, BlockReferencesAreFoundDirectlyAndThroughNesting) {
  auto db = newDrawing();
  OdDbObjectId inner = addBlock(*db, "INNER");
  OdDbObjectId outer = addBlock(*db, "OUTER");
  // The first argument is the block being inserted, the second the block that holds the insertion.
  auto refTo = [&](OdDbObjectId block, OdDbObjectId owner) {
    OdSmartPtr<OdDbBlockReference> ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    return addEntity(owner, ref.get());
  };
  // The nesting is model space -> OUTER -> INNER: INNER is inserted once directly, and reaches
  // model space only through the reference to OUTER.
  OdDbObjectId inOuter = refTo(inner, outer);
  OdDbObjectId outerInModel = refTo(outer, db->getModelSpaceId());
  auto innerBlock = OdDbBlockTableRecord::cast(inner.openObject().get());
  OdDbObjectIdArray ids;
  innerBlock->getBlockReferenceIds(ids, true);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], inOuter);
  // With false, references to the blocks that contain INNER count too, which adds the one in model
  // space. The array still holds the earlier answer; a size of 2, not 3, shows that the old entry
  // is not repeated.
  innerBlock->getBlockReferenceIds(ids, false);
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_TRUE(ids.contains(outerInModel));
}

TEST(DbTables, UsageDataKeepsTheLayersADrawingNeeds) {
  auto db = newDrawing();
  OdDbObjectId current = addLayer(*db, "current");
  // True creates the layer if the drawing lacks it. No entity is put on it, yet it must count as
  // in use.
  OdDbObjectId defpoints = db->getLayerDefpointsId(true);
  // Nothing refers to this layer either; its flags and its name are all that set it apart from
  // "unused" below.
  OdDbObjectId xref = addLayer(*db, "site|walls", 16);
  OdDbObjectId inBlock = addLayer(*db, "in-block");
  OdDbObjectId frozenInViewport = addLayer(*db, "vp-frozen");
  OdDbObjectId unused = addLayer(*db, "unused");
  OdDbObjectId erasedUser = addLayer(*db, "used-by-erased");
  db->setCLAYER(current);
  // The block has no reference anywhere, but its circle still needs its layer. Usage therefore has
  // to be gathered from every block definition, not only from what model space reaches.
  OdDbObjectId block = addBlock(*db, "NEVER_INSERTED");
  OdSmartPtr<OdDbCircle> c = OdDbCircle::createObject();
  c->setLayer(inBlock);
  addEntity(block, c.get());
  OdSmartPtr<OdDbViewport> vp = OdDbViewport::createObject();
  // The list of frozen layers is this layer's only user; a scan that looked just at the layers of
  // entities would miss it.
  vp->m_frozenLayerIds.push_back(frozenInViewport);
  addEntity(db->getPaperSpaceId(), vp.get());
  OdSmartPtr<OdDbLine> gone = OdDbLine::createObject();
  gone->setLayer(erasedUser);
  addEntity(db->getModelSpaceId(), gone.get());
  // Erased after joining the drawing, so the line is still in the object table. The scan has to
  // skip it, or its layer would stay in use.
  gone->erase();

  auto table = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
  // Runs once everything is in place, and before the first question to isInUse: the records are
  // marked by this sweep.
  table->generateUsageData();
  auto inUse = [](OdDbObjectId id) { return OdDbLayerTableRecord::cast(id.openObject().get())->isInUse(); };
  EXPECT_TRUE(inUse(db->getLayerZeroId()));
  EXPECT_TRUE(inUse(current));
  EXPECT_TRUE(inUse(defpoints));
  EXPECT_TRUE(inUse(xref));
  EXPECT_TRUE(inUse(inBlock));
  EXPECT_TRUE(inUse(frozenInViewport));
  EXPECT_FALSE(inUse(unused));
  EXPECT_FALSE(inUse(erasedUser));
}

TEST(DbDictionary, KeepsStoredOrderAndSortsOnRequest) {
  auto db = newDrawing();
  auto nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject().get());
  OdSmartPtr<OdDbDictionary> dict = OdDbDictionary::createObject();
  // The dictionary joins the drawing before it is filled, so that its records are added to a
  // dictionary that already belongs to a database.
  nod->setAt(OdString("MY_DATA"), dict.get());
  for (const char* name : {"b", "C", "a"}) {
    OdSmartPtr<OdDbXrecord> x = OdDbXrecord::createObject();
    dict->setAt(OdString(name), x.get());
  }
  std::string stored, sorted;
  for (auto it = dict->newIterator(); !it->done(); it->next()) stored += it->name().toUtf8();
  for (auto it = dict->newIterator(OdDbDictionary::kDictSorted); !it->done(); it->next()) sorted += it->name().toUtf8();
  EXPECT_EQ(stored, "bCa");
  // Sorting compares character codes, so capital C comes before a and b, although looking up a
  // name ignores case. Code that searches the sorted sequence must not assume a case-blind order.
  EXPECT_EQ(sorted, "Cab");
  EXPECT_TRUE(dict->has(OdString("c")));
  // The removal answers the id of the entry it took out, here found by a name in another letter
  // case.
  EXPECT_FALSE(dict->remove(OdString("B")).isNull());
  EXPECT_EQ(dict->numEntries(), 2u);
  EXPECT_EQ(nod->getAt(OdString("my_data")), dict->objectId());
}

TEST(DbObject, ExtendedDataAndHyperlinks) {
  auto db = newDrawing();
  OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
  addEntity(db->getModelSpaceId(), line.get());
  // The chain starts with the application's name, followed by the address and, between braces, the
  // description and the location within the target. setNext answers the node just linked, so rb
  // moves along the tail while head keeps the start.
  OdResBufPtr head = OdResBuf::newRb(1001, OdString("PE_URL"));
  OdResBufPtr rb = head;
  rb = rb->setNext(OdResBuf::newRb(1000, OdString("https://example.org/a")));
  rb = rb->setNext(OdResBuf::newRb(1002, OdString("{")));
  rb = rb->setNext(OdResBuf::newRb(1000, OdString("Example")));
  rb = rb->setNext(OdResBuf::newRb(1000, OdString("#part")));
  rb = rb->setNext(OdResBuf::newRb(1002, OdString("}")));
  line->setXData(head.get());
  // The application name is matched without regard to case, and the chain returned begins with the
  // name itself, so the values start at the next node.
  OdResBufPtr back = line->xData(OdString("pe_url"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->restype(), 1001);
  EXPECT_EQ(back->next()->getString(), OdString("https://example.org/a"));
  auto links = line->hyperlinks();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].description, OdString("Example"));
  EXPECT_EQ(links[0].subLocation, OdString("#part"));
  EXPECT_TRUE(line->xData(OdString("OTHER")).isNull());
  // A chain of only the name removes the application's data.
  line->setXData(OdResBuf::newRb(1001, OdString("PE_URL")).get());
  // Asked without a name, xData covers all applications; null shows that not even an empty entry
  // for the removed one remains.
  EXPECT_TRUE(line->xData().isNull());
}

TEST(DbHostServices, ReadFileNeedsACodecAndAnExistingFile) {
  OdStaticRxObject<OdDbHostAppServices> services;
  try {
    // A missing file has to be reported as such, distinct from content no codec recognises, which
    // the second half checks with a stream in memory. The path is relative, so it depends on the
    // directory the test runs in.
    services.readFile(OdString("../shared/corpus/no-such-drawing.dxf"));
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
  }
  auto stream = OdMemoryStream::createCopy("not a drawing at all", OdString("x.bin"));
  try {
    services.readFile(stream.get());
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eUnsupportedFileFormat);
  }
}

TEST(DbHostServices, FindFileLooksNextToTheDrawingAndOnTheSearchPath) {
  OdStaticRxObject<OdDbHostAppServices> services;
  auto db = services.createDatabase();
  db->setFilename(OdString("../shared/corpus/dxf/some.dxf"));
  // The folder of the stored path does not exist here, so only its last part is kept and looked
  // for beside the drawing. Backslashes must count as separators on every platform for this to
  // work.
  EXPECT_EQ(services.findFile(OdString("C:\\images\\image.JPG"), db.get()), OdString("../shared/corpus/dxf/image.JPG"));
  // Without a drawing and without search paths there is nowhere to look; the answer is an empty
  // string, not an error.
  EXPECT_TRUE(services.findFile(OdString("image.JPG")).isEmpty());
  // The leading semicolon makes an empty entry, which must be passed over. The file turns up in
  // the second folder named, so the search has to go on after a miss.
  services.setSearchPaths(OdString(";../shared/corpus/ctb;../shared/corpus/dxf"));
  EXPECT_EQ(services.findFile(OdString("image.JPG")), OdString("../shared/corpus/dxf/image.JPG"));
}

TEST(DbObject, LongValueChainsAreReleasedWithoutDeepRecursion) {
  // Each node holds the next one, so a plain release of the head would nest one call per node, and
  // 300000 levels could exhaust the stack. The nodes have to be unlinked in a loop.
  OdDxfGroupList groups(300000);
  for (OdDxfGroup& g : groups) g.code = 1070;
  OdResBufPtr chain = OdResBuf::fromGroups(groups);
  EXPECT_EQ(OdResBuf::toGroups(chain.get()).size(), groups.size());
  chain.release();
}

// The book name is held apart from the colour: copies must carry their own, and a colour without
// one (or whose name was cleared) answers an empty name.
TEST(DbColor, BookNamesTravelWithCopiesAndStayApart) {
  OdCmColor book;
  book.setRGB(0xC0, 0x80, 0x10);
  book.setColorName("RAL CLASSIC$RAL 1000");

  OdCmColor copy(book);
  // Starts as an indexed colour so that the assignment has to replace the kind of colour as well
  // as its value and name.
  OdCmColor assigned = OdCmColor::fromIndex(3);
  assigned = book;
  // Renamed only after both copies were taken: if they shared the name with the source, they would
  // now answer the new one.
  book.setColorName("RAL CLASSIC$RAL 2000");
  EXPECT_EQ(copy.colorNameA(), "RAL CLASSIC$RAL 1000");
  EXPECT_EQ(assigned.colorNameA(), "RAL CLASSIC$RAL 1000");
  EXPECT_EQ(assigned.rgb(), 0xC08010u);
  EXPECT_TRUE(assigned.isByColor());
  EXPECT_EQ(book.colorName(), OdString(L"RAL CLASSIC$RAL 2000"));

  OdCmColor moved(std::move(book));
  EXPECT_EQ(moved.colorNameA(), "RAL CLASSIC$RAL 2000");

  // Assigning a colour that has no name must also drop the one held before, or the old name would
  // stick to a different colour.
  assigned = OdCmColor::fromIndex(5);
  EXPECT_EQ(assigned.colorNameA(), "");
  // Clearing the name leaves the colour itself alone: the red, green and blue set at the start
  // still read 0xC08010.
  copy.setColorName("");
  EXPECT_EQ(copy.colorNameA(), "");
  EXPECT_EQ(copy.colorName(), OdString());
  EXPECT_EQ(copy.rgb(), 0xC08010u);
}
