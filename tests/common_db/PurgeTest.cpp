// Purge of unused block definitions and layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "FileUtils.h"
#include "Purge.h"
#include "TestDrawings.h"

namespace {

using testdb::addBlock;
using testdb::addInsert;
using testdb::addLayer;
using testdb::addLine;

std::set<std::string> names(OdDbObjectId tableId) {
  const std::vector<std::string> list = testdb::recordNames(tableId);
  return std::set<std::string>(list.begin(), list.end());
}

std::string captureStdout(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

// What must survive any purge: the block of every live reference, the layer of every live
// entity, the layers of viewports' frozen lists and the blocks dimension styles name.
void expectNothingReferencedIsErased(OdDbDatabase& db) {
  for (const OdDbStub& slot : db.slots()) {
    if (!slot.object || (slot.flags & OdDbStub::kErased)) continue;
    auto* entity = dynamic_cast<OdDbEntity*>(slot.object);
    if (!entity) {
      if (auto* style = dynamic_cast<OdDbDimStyleTableRecord*>(slot.object)) {
        for (const OdDbObjectId& id : {style->dimblk(), style->dimblk1(), style->dimblk2(), style->dimldrblk()}) {
          EXPECT_FALSE(id.isErased()) << "arrow block of dimension style " << style->getNameA();
        }
      }
      continue;
    }
    if (!entity->ownerId().isNull() && entity->ownerId().isErased()) continue;  // inside an erased block
    EXPECT_FALSE(entity->layerId().isErased()) << "layer of " << slot.handle.ascii().toUtf8();
    if (auto* ref = dynamic_cast<OdDbBlockReference*>(entity)) {
      EXPECT_FALSE(ref->blockTableRecord().isErased()) << "block of " << slot.handle.ascii().toUtf8();
    }
    if (auto* vp = dynamic_cast<OdDbViewport*>(entity)) {
      for (const OdDbObjectId& id : vp->m_frozenLayerIds) {
        EXPECT_FALSE(id.isErased());
      }
    }
  }
}

}  // namespace

TEST(Purge, RemovalCasesOnABuiltDrawing) {
  OdDbDatabasePtr db = testdb::newDrawing();
  const OdDbObjectId model = db->getModelSpaceId(), paper = db->getPaperSpaceId();
  const OdDbObjectId usedLayer = addLayer(*db, OdString(L"Used"));
  const OdDbObjectId onlyInPurged = addLayer(*db, OdString(L"OnlyInPurgedBlock"));
  addLayer(*db, OdString(L"Unused"));
  addLayer(*db, OdString(L"Unbenutzt ä"));
  const OdDbObjectId frozenInViewport = addLayer(*db, OdString(L"FrozenInViewport"));
  const OdDbObjectId current = addLayer(*db, OdString(L"Current"));
  db->setCLAYER(current);
  db->getLayerDefpointsId(true);

  const OdDbObjectId inModel = addBlock(*db, OdString(L"InModel"));
  addLine(inModel, usedLayer);
  addInsert(model, inModel);
  const OdDbObjectId inPaper = addBlock(*db, OdString(L"InPaper"));
  addInsert(paper, inPaper);
  const OdDbObjectId unreferenced = addBlock(*db, OdString(L"Unreferenced"));
  addLine(unreferenced, onlyInPurged);
  const OdDbObjectId inUnreferenced = addBlock(*db, OdString(L"InsideUnreferenced"));
  addInsert(unreferenced, inUnreferenced);
  const OdDbObjectId nestedUsed = addBlock(*db, OdString(L"NestedInUsed"));
  addInsert(inModel, nestedUsed);
  // Two blocks inserted only in each other stay undecided and stay.
  const OdDbObjectId ping = addBlock(*db, OdString(L"Ping")), pong = addBlock(*db, OdString(L"Pong"));
  addInsert(ping, pong);
  addInsert(pong, ping);
  // A block only an anonymous block inserts is still referred to.
  const OdDbObjectId anonymous = addBlock(*db, OdString(L"*U7"));
  const OdDbObjectId inAnonymous = addBlock(*db, OdString(L"InAnonymous"));
  addInsert(anonymous, inAnonymous);
  const OdDbObjectId unicodeBlock = addBlock(*db, OdString(L"Türen"));
  (void)unicodeBlock;

  OdSmartPtr<OdDbViewport> viewport = OdDbViewport::createObject();
  viewport->m_frozenLayerIds.push_back(frozenInViewport);
  testdb::addEntity(paper, viewport.get());

  EXPECT_EQ(purgeUnusedBlocksAndLayers(db), 0);
  EXPECT_EQ(names(db->getBlockTableId()),
            (std::set<std::string>{"*Model_Space", "*Paper_Space", "InModel", "InPaper", "NestedInUsed", "Ping", "Pong",
                                   "*U7", "InAnonymous"}));
  EXPECT_EQ(names(db->getLayerTableId()),
            (std::set<std::string>{"0", "Used", "FrozenInViewport", "Current", "Defpoints"}));
  EXPECT_TRUE(unreferenced.isErased());
  EXPECT_TRUE(onlyInPurged.isErased());
  // The erased block's entities went with it.
  for (const OdDbObjectId& id : OdDbBlockTableRecord::cast(unreferenced.openObject(OdDb::kForRead, true).get())->entityIds())
    EXPECT_TRUE(id.isErased());
  expectNothingReferencedIsErased(*db);
}

// X only in Y, Y only in Z, Z nowhere: Z and Y go; X goes when Y's record comes first, else it
// stays undecided (it is never wrongly erased).
TEST(Purge, ChainsResolveInListOrder) {
  for (bool yFirst : {true, false}) {
    SCOPED_TRACE(yFirst ? "Y before X" : "X before Y");
    OdDbDatabasePtr db = testdb::newDrawing();
    OdDbObjectId x, y;
    if (yFirst) {
      y = addBlock(*db, OdString(L"Y"));
      x = addBlock(*db, OdString(L"X"));
    } else {
      x = addBlock(*db, OdString(L"X"));
      y = addBlock(*db, OdString(L"Y"));
    }
    const OdDbObjectId z = addBlock(*db, OdString(L"Z"));
    addInsert(y, x);
    addInsert(z, y);
    purgeUnusedBlocksAndLayers(db);
    EXPECT_TRUE(z.isErased());
    EXPECT_TRUE(y.isErased());
    EXPECT_EQ(x.isErased(), yFirst);
  }
}

// Each call starts from an empty usage list: a used "K" of an earlier drawing must not keep the
// blocks of this drawing's unused "K".
TEST(Purge, EarlierCallsDoNotDecideLaterOnes) {
  OdDbDatabasePtr first = testdb::newDrawing();
  addInsert(first->getModelSpaceId(), addBlock(*first, OdString(L"K")));
  purgeUnusedBlocksAndLayers(first);

  OdDbDatabasePtr second = testdb::newDrawing();
  const OdDbObjectId k = addBlock(*second, OdString(L"K"));
  const OdDbObjectId m = addBlock(*second, OdString(L"M"));
  addInsert(k, m);
  purgeUnusedBlocksAndLayers(second);
  EXPECT_TRUE(k.isErased());
  EXPECT_TRUE(m.isErased());
  EXPECT_EQ(gBlockUsageList.size(), 4u);  // model, paper, K, M
}

TEST(Purge, DiagnosticsForBlocksNamedA2) {
  for (const wchar_t* name : {L"A2-BORDER", L"a2-border"}) {
    OdDbDatabasePtr db = testdb::newDrawing();
    const OdDbObjectId block = addBlock(*db, OdString(name));
    const OdDbObjectId owner = addBlock(*db, OdString(L"Rahmen ü"));
    addInsert(db->getModelSpaceId(), block);
    addInsert(owner, block);
    const std::string out = captureStdout([&] { purgeUnusedBlocksAndLayers(db); });
    if (name[0] == L'A') {
      EXPECT_NE(out.find("Block Name:  A2-BORDER     \n"), std::string::npos) << out;
      EXPECT_NE(out.find("    Owned by ModelSpace\n"), std::string::npos) << out;
      EXPECT_NE(out.find("    Owner Block Name:  Rahmen \\u00FC\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(block.isErased());
  }
}

// A reference whose owner is not a block is reported; its block is kept, since the reference may
// still be drawn.
TEST(Purge, ReferenceWithAnUnreadableOwnerIsReportedAndKeepsItsBlock) {
  OdDbDatabasePtr db = testdb::newDrawing();
  const OdDbObjectId block = addBlock(*db, OdString(L"Odd"));
  const OdDbObjectId ref = addInsert(db->getModelSpaceId(), block);
  ref.safeOpenObject(OdDb::kForWrite)->setOwnerId(db->getLayerZeroId());
  const std::string out = captureStdout([&] { purgeUnusedBlocksAndLayers(db); });
  EXPECT_EQ(out.rfind("ODA Error:", 0), 0u) << out;
  EXPECT_FALSE(block.isErased());
}

// Blocks that no reference inserts but other objects name: an arrow head of a dimension style, a
// dynamic block named by the extended data of its anonymous representation, a multileader's
// content. Erasing them would leave those objects pointing at nothing.
TEST(Purge, BlocksNamedByOtherObjectsStay) {
  OdDbDatabasePtr db = testdb::newDrawing();
  const OdDbObjectId arrow = addBlock(*db, OdString(L"_ArchTick"));
  OdSmartPtr<OdDbDimStyleTableRecord> style = db->getDimStyleStandardId().safeOpenObject(OdDb::kForWrite);
  OdDxfGroup g;
  g.code = 342;
  g.integer = std::int64_t(std::uint64_t(arrow.getHandle()));
  style->setVariable(g);
  ASSERT_EQ(style->dimblk(), arrow);

  const OdDbObjectId dynamic = addBlock(*db, OdString(L"Tür dynamisch"));
  const OdDbObjectId representation = addBlock(*db, OdString(L"*U12"));
  addInsert(db->getModelSpaceId(), representation);
  OdDxfGroup handle;
  handle.code = 1005;
  handle.integer = std::int64_t(std::uint64_t(dynamic.getHandle()));
  representation.safeOpenObject(OdDb::kForWrite)->xdataAppsForWrite().push_back(OdDbXDataApp{"AcDbBlockRepBtag", {handle}});

  const OdDbObjectId content = addBlock(*db, OdString(L"Callout"));
  OdSmartPtr<OdDbMLeader> leader = OdDbMLeader::createObject();
  leader->m_blockContentId = content;
  testdb::addEntity(db->getModelSpaceId(), leader.get());

  const OdDbObjectId unused = addBlock(*db, OdString(L"Unused"));
  purgeUnusedBlocksAndLayers(db);
  EXPECT_FALSE(arrow.isErased());
  EXPECT_FALSE(dynamic.isErased());
  EXPECT_FALSE(content.isErased());
  EXPECT_TRUE(unused.isErased());
}

// Corpus drawings with nested, anonymous, dimension and table blocks.
TEST(Purge, CorpusDrawingsKeepEverythingStillReferenced) {
  struct Case {
    const char* file;
    std::set<std::string> blocksErased, layersErased;
    std::size_t layersErasedCount = 0;  // instead of the names, for drawings with many
  };
  const std::vector<Case> cases = {
      {"dxf/ezdxf_dimension_in_nested_blocks.dxf", {}, {}},
      {"dxf/ezdxf_acad_table_with_blk_ref.dxf", {}, {}},
      {"dxf/ezdxf_multi_insert_with_attribs.dxf", {}, {}},
      {"dxf/ezdxf_viewport_frozen_layers.dxf", {}, {}},
      // An arrow block that no dimension style names, and the layers no entity or viewport uses.
      {"dxf/acadsharp_sample_AC1015_ascii.dxf",
       {"_ClosedBlank"},
       {"Layer_Freeze", "Layer_NoPlot", "Layer_Off", "Layer_desc", "Layer_lw_035", "Layer_lw_050", "Layer_transp_70",
        "Layer_vp_freeze", "app_layer", "color_125_33_79"}},
      {"dxf/libredwg_example_r12.dxf", {}, {"ADSK_SYSTEM_LIGHTS"}},
      {"dwg/libredwg_example_2000.dwg", {}, {}},
      // Copy blocks and a title block that nothing inserts; its dynamic blocks stay.
      {"dwg/libredwg_2018_Dynblocks.dwg", {"A$C2E9875D4", "A$C3FF776D4", "A$C529347C2", "_ClosedBlank", "title-1"}, {}, 32},
      // The dynamic block is inserted only through its anonymous representations.
      {"dwg/acadsharp_dynblock_visibility.dwg", {}, {}},
      {"dwg/acadsharp_mleader.dwg", {}, {}},
      // Arrow blocks that no dimension style or override names; those named stay.
      {"dwg/ezdxf_dimstyle-vars.dwg",
       {"COMPLEXOBJECT_0", "COMPLEXOBJECT_1", "COMPLEXOBJECT_2", "COMPLEXOBJECT_4", "MarkBlack_", "NSY140", "NSY141",
        "_None", "xxx"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OdDbDatabasePtr db = testdb::readCorpus(c.file);
    const std::set<std::string> blocksBefore = names(db->getBlockTableId());
    const std::set<std::string> layersBefore = names(db->getLayerTableId());
    purgeUnusedBlocksAndLayers(db);
    std::set<std::string> blocksGone, layersGone;
    for (const std::string& n : blocksBefore)
      if (!names(db->getBlockTableId()).count(n)) blocksGone.insert(n);
    for (const std::string& n : layersBefore)
      if (!names(db->getLayerTableId()).count(n)) layersGone.insert(n);
    EXPECT_EQ(blocksGone, c.blocksErased);
    if (c.layersErasedCount) {
      EXPECT_EQ(layersGone.size(), c.layersErasedCount);
    } else {
      EXPECT_EQ(layersGone, c.layersErased);
    }
    expectNothingReferencedIsErased(*db);
  }
}

// A purged drawing written as DXF reads back without what was erased and with all that stayed.
TEST(Purge, PurgedDrawingWritesAndReadsBack) {
  OdDbDatabasePtr db = testdb::readCorpus("dxf/acadsharp_sample_AC1015_ascii.dxf");
  purgeUnusedBlocksAndLayers(db);
  const std::set<std::string> blocks = names(db->getBlockTableId()), layers = names(db->getLayerTableId());
  OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
  odDxfWriteDatabase(*db, *out, OdDb::vAC15);
  OdSmartPtr<OdMemoryStream> in = OdMemoryStream::createCopy(out->buffer());
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbAuditInfo audit;
  OdDbDatabasePtr back = services.recoverFile(in.get(), &audit);
  EXPECT_EQ(names(back->getBlockTableId()), blocks);
  EXPECT_EQ(names(back->getLayerTableId()), layers);
  EXPECT_EQ(audit.numErrors(), 0) << audit.getLastInfo().name.toUtf8() << " " << audit.getLastInfo().value.toUtf8();
  expectNothingReferencedIsErased(*back);

  // ezdxf sees the same tables and finds no more faults than in the source.
  const std::string path = testing::TempDir() + "purged.dxf";
  {
    std::ofstream file(path, std::ios::binary);
    file << out->buffer();
  }
  const char* script =
      "import sys, ezdxf\n"
      "for p in sys.argv[1:]:\n"
      "    doc = ezdxf.readfile(p)\n"
      "    errors = len(doc.audit().errors)\n"
      "    print(errors, '|'.join(sorted(b.name for b in doc.blocks)), '|'.join(sorted(l.dxf.name for l in doc.layers)), sep='\\t')\n";
  const CommandResult run =
      runProgram({QX_SYSTEM_PYTHON, "-c", script, "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf", path}, 120);
  std::remove(path.c_str());
  ASSERT_EQ(run.status, 0) << run.output;
  // One line per file: audit errors, block names, layer names, separated by tabs.
  std::istringstream lines(run.output);
  auto readLine = [&](int& errors, std::string& blockNames, std::string& layerNames) {
    std::string count;
    std::getline(lines, count, '\t');
    std::getline(lines, blockNames, '\t');
    std::getline(lines, layerNames);
    errors = std::atoi(count.c_str());
  };
  int sourceErrors = 0, purgedErrors = 0;
  std::string sourceBlocks, sourceLayers, purgedBlocks, purgedLayers;
  readLine(sourceErrors, sourceBlocks, sourceLayers);
  readLine(purgedErrors, purgedBlocks, purgedLayers);
  EXPECT_LE(purgedErrors, sourceErrors);
  auto joined = [](const std::set<std::string>& names) {
    std::vector<std::string> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& n : sorted) text += (text.empty() ? "" : "|") + n;
    return text;
  };
  EXPECT_EQ(purgedBlocks, joined(blocks));
  EXPECT_EQ(purgedLayers, joined(layers));
  EXPECT_NE(sourceBlocks, purgedBlocks);
  EXPECT_NE(sourceLayers, purgedLayers);
}
