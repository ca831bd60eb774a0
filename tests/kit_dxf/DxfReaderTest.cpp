// The DXF reader: the corpus, text decoding, the model it builds, and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbDump.h"
#include "OdDbModel.h"
#include "OdDbModelerEdges.h"
#include "OdDxfCodec.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Reads DXF text straight through the codec into a fresh database, without host services or a
// file. An OdError from the reader passes through to the caller, so a test that expects a model
// fails on it, and readError() below can catch it.
OdDbDatabasePtr readText(const std::string& dxf) {
  OdDbDatabasePtr db(new OdDbDatabase);
  odDxfReadDatabase(*db, dxf);
  return db;
}

// Goes the longer way, through the host services' readFile(), so the codec is registered first.
// The path is relative, so the tests have to run from a directory that has `shared` beside it.
OdDbDatabasePtr readCorpus(const char* name) {
  odRegisterDxfCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  return services.readFile(OdString((std::string("../shared/corpus/dxf/") + name).c_str()));
}

// The description of the OdError reading `dxf` throws; empty when it reads.
std::string readError(const std::string& dxf) {
  // Only OdError counts as a reported fault; an exception of another type escapes and fails the
  // test. Callers search the returned text for a non-empty phrase, so input that reads without
  // complaint fails their check as well.
  try {
    readText(dxf);
  } catch (const OdError& e) {
    return e.description().toUtf8();
  }
  return std::string();
}

// Collects the entities of one block in the order its iterator gives them, which is why tests can
// index the result. The cast also accepts derived classes: asking for OdDbBlockReference returns
// OdDbMInsertBlock objects too. `block` must be the id of a block table record, since the opened
// record is used without a check.
template <class T>
std::vector<OdSmartPtr<T>> entitiesOf(OdDbDatabase& db, OdDbObjectId block) {
  std::vector<OdSmartPtr<T>> out;
  auto btr = OdDbBlockTableRecord::cast(block.openObject().get());
  for (OdDbObjectIteratorPtr it = btr->newIterator(); !it->done(); it->step())
    if (auto e = T::cast(it->objectId().openObject().get())) out.push_back(e);
  return out;
}

std::string section(const std::string& name, const std::string& body) {
  return "  0\nSECTION\n  2\n" + name + "\n" + body + "  0\nENDSEC\n";
}

}  // namespace

// Walks the whole corpus tree, not just its dxf folder, so a DXF file kept beside other formats is
// read as well.
TEST(DxfCorpus, EveryDrawingLoadsAndDumps) {
  odRegisterDxfCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator("../shared/corpus")) {
    std::string ext = entry.path().extension().string();
    // The extension is lowered so that .DXF matches too. The cast matters because std::tolower is
    // undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dxf") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    OdDbDatabasePtr db;
    // An assertion rather than an expectation: without a database the checks below would have
    // nothing to work on, so the first drawing that fails to load ends the test.
    ASSERT_NO_THROW(db = services.readFile(OdString(entry.path().string().c_str())));
    EXPECT_EQ(db->originalFileType(), OdDb::kDxf);
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_FALSE(db->getLayerZeroId().isNull());
    std::ostringstream dump;
    odDbDump(*db, dump);
    EXPECT_NE(dump.str().find("T LAYER \"0\""), std::string::npos);
  }
  // Keeps the test from passing on a corpus with few or no DXF files in it, where the loop would
  // check next to nothing.
  EXPECT_GE(files, 30);
}

TEST(DxfCorpus, ProbeTellsDxfFromOtherFiles) {
  EXPECT_TRUE(odDxfProbe("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));
  EXPECT_TRUE(odDxfProbe("999\ncomment\n  0\nSECTION\n"));
  // The length is given because the signature ends in a NUL, which a plain string literal would
  // lose: 18 characters of text, CR, LF, 0x1A and the NUL make 22.
  EXPECT_TRUE(odDxfProbe(std::string_view("AutoCAD Binary DXF\r\n\x1a\0", 22)));
  EXPECT_FALSE(odDxfProbe("AC1015\0\0\0\0"));
  EXPECT_FALSE(odDxfProbe("%PDF-1.5\n"));
  EXPECT_FALSE(odDxfProbe(""));
}

TEST(DxfModel, BinaryAndAsciiGiveTheSameTables) {
  // The same drawing saved both ways by one program.
  auto a = readCorpus("acadsharp_sample_AC1009_ascii.dxf");
  auto b = readCorpus("acadsharp_sample_AC1009_binary.dxf");
  std::ostringstream da, dbn;
  odDbDump(*a, da);
  odDbDump(*b, dbn);
  // Keeps only the dump lines that start with "T ", "C " or "S ", so differences in other lines do
  // not count. The lines stay in dump order, so the two files must also agree on the order.
  auto facts = [](const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("T ", 0) == 0 || line.rfind("C ", 0) == 0 || line.rfind("S ", 0) == 0) out += line + "\n";
    return out;
  };
  EXPECT_EQ(facts(da.str()), facts(dbn.str()));
}

// A coordinate prints all its digits, whatever its size: rounded to 1e-9 while a double has
// decimals, whole beyond that, up to the largest double's 309 digits.
TEST(DxfModel, DumpPrintsCoordinatesOfAnySize) {
  // The largest finite double written out in full, as a dump without an exponent has to show it.
  const std::string most =
      "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514"
      "382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222"
      "948165808559332123348274797826204144723168738177180919299881250404026184124858368";
  // The large inputs are exactly representable, so their digits can be compared one by one:
  // 1180591620717411303424 is 2^70, and near 1e15 doubles are 0.125 apart, which keeps the .5. The
  // third coordinate has 13 decimals and must come out rounded to nine, as 0.123456789.
  auto db = readText(section("ENTITIES", "  0\nLINE\n  8\n0\n 10\n1180591620717411303424\n 20\n-2.5e20\n 30\n0.1234567891234\n"
                                         " 11\n1.7976931348623157e308\n 21\n-1.7976931348623157e308\n 31\n1000000000000000.5\n") +
                     "  0\nEOF\n");
  std::ostringstream dump;
  odDbDump(*db, dump);
  EXPECT_NE(dump.str().find("s=(1180591620717411303424,-250000000000000000000,0.123456789) e=(" + most + ",-" + most +
                            ",1000000000000000.5)"),
            std::string::npos)
      << dump.str();
}

TEST(DxfModel, ViewportFrozenLayersAreLayerRecords) {
  auto db = readCorpus("ezdxf_viewport_frozen_layers.dxf");
  int viewports = 0, frozen = 0;
  // Goes through the database's slots instead of a block's entities, so viewports are found
  // whichever block owns them.
  for (const OdDbStub& slot : db->slots()) {
    auto vp = OdDbViewport::cast(slot.object);
    if (!vp) continue;
    ++viewports;
    // Each id is checked from both sides: it must open as a layer record, and the viewport's own
    // query must agree that this layer is frozen.
    for (OdDbObjectId id : vp->m_frozenLayerIds) {
      ++frozen;
      EXPECT_TRUE(OdDbLayerTableRecord::cast(id.openObject().get())) << id.getHandle().asciiA();
      EXPECT_TRUE(vp->isLayerFrozenInViewport(id));
    }
  }
  // Without these two counts the test would pass on a drawing in which the loops above found
  // nothing to check.
  EXPECT_GT(viewports, 0);
  EXPECT_GT(frozen, 0);
}

TEST(DxfModel, BlockReferencesCarryTheirAttributesAndBlocks) {
  auto db = readCorpus("ezdxf_multi_insert_with_attribs.dxf");
  auto refs = entitiesOf<OdDbBlockReference>(*db, db->getModelSpaceId());
  ASSERT_FALSE(refs.empty());
  int withAttributes = 0, minserts = 0;
  for (auto& ref : refs) {
    EXPECT_TRUE(OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject().get()));
    // An MINSERT is also a block reference, so it arrives in the same list and is told apart only
    // by this second cast.
    if (OdDbMInsertBlock::cast(ref.get())) ++minserts;
    int n = 0;
    for (OdDbObjectIteratorPtr it = ref->attributeIterator(); !it->done(); it->step()) {
      auto att = OdDbAttribute::cast(it->objectId().openObject().get());
      ASSERT_TRUE(att);
      // An attribute belongs to the reference that carries it, not to the block that holds the
      // reference.
      EXPECT_EQ(att->ownerId(), ref->objectId());
      EXPECT_FALSE(att->tag().isEmpty());
      ++n;
    }
    if (n) ++withAttributes;
  }
  EXPECT_GT(withAttributes, 0);
  EXPECT_GT(minserts, 0);
}

TEST(DxfModel, LayoutsKnowTheirBlocksAndViewports) {
  auto db = readCorpus("acadsharp_sample_AC1015_ascii.dxf");
  auto layouts = OdDbDictionary::cast(db->getLayoutDictionaryId().openObject().get());
  ASSERT_TRUE(layouts);
  bool model = false, paperWithViewports = false;
  // Checks the link in both directions: the layout names its block, and that block names the same
  // layout.
  for (auto it = layouts->newIterator(OdDbDictionary::kDictSorted); !it->done(); it->next()) {
    auto layout = OdDbLayout::cast(it->getObject().get());
    ASSERT_TRUE(layout);
    auto block = OdDbBlockTableRecord::cast(layout->getBlockTableRecordId().openObject().get());
    ASSERT_TRUE(block) << it->name().toUtf8();
    EXPECT_EQ(block->getLayoutId(), layout->objectId());
    // Viewports are looked for only in layouts that are not the model layout, and one such layout
    // with viewports is enough; an empty paper layout is no fault.
    if (layout->getModelType()) model = true;
    else if (!layout->getViewportArray().isEmpty()) paperWithViewports = true;
  }
  EXPECT_TRUE(model);
  EXPECT_TRUE(paperWithViewports);
  EXPECT_EQ(db->findActiveLayout(true), OdString(L"Model"));
}

TEST(DxfModel, PolylinesKeepVerticesBulgesAndWidths) {
  // The old-style POLYLINE has default widths of 0.5 in groups 40 and 41; its first vertex gives
  // no width and its second gives 0.1. In the LWPOLYLINE a width or bulge belongs to the vertex
  // whose group 10 came last, so 40 and 41 go to vertex 0 and the 42 with -0.5 goes to vertex 1.
  auto db = readText(section("ENTITIES",
                             "  0\nPOLYLINE\n 66\n1\n 70\n1\n 40\n0.5\n 41\n0.5\n  0\nVERTEX\n 10\n0\n 20\n0\n 42\n1\n"
                             "  0\nVERTEX\n 10\n2\n 20\n0\n 40\n0.1\n  0\nSEQEND\n"
                             "  0\nLWPOLYLINE\n 90\n3\n 70\n1\n 10\n0\n 20\n0\n 40\n0.25\n 41\n0.5\n 10\n1\n 20\n0\n 42\n-0.5\n 10\n1\n 20\n1\n") +
                     "  0\nEOF\n");
  auto polys = entitiesOf<OdDb2dPolyline>(*db, db->getModelSpaceId());
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_TRUE(polys[0]->isClosed());
  std::vector<OdSmartPtr<OdDb2dVertex>> verts;
  for (OdDbObjectIteratorPtr it = polys[0]->vertexIterator(); !it->done(); it->step())
    verts.push_back(OdDb2dVertex::cast(it->objectId().openObject().get()));
  ASSERT_EQ(verts.size(), 2u);
  EXPECT_DOUBLE_EQ(verts[0]->bulge(), 1.0);
  EXPECT_DOUBLE_EQ(verts[0]->startWidth(), 0.5);  // the polyline's default width
  EXPECT_DOUBLE_EQ(verts[1]->startWidth(), 0.1);
  EXPECT_FALSE(polys[0]->seqendId().isNull());

  auto lw = entitiesOf<OdDbPolyline>(*db, db->getModelSpaceId());
  ASSERT_EQ(lw.size(), 1u);
  EXPECT_EQ(lw[0]->numVerts(), 3u);
  EXPECT_DOUBLE_EQ(lw[0]->getBulgeAt(1), -0.5);
  double s = 0, e = 0;
  lw[0]->getWidthsAt(0, s, e);
  EXPECT_DOUBLE_EQ(s, 0.25);
  EXPECT_DOUBLE_EQ(e, 0.5);
}

// MText turned by its rotation group (degrees, as written by the programs that write it) or by
// its direction vector, which wins when both are there.
TEST(DxfModel, MTextRotationIsInDegreesAndTheDirectionWins) {
  // The first text has only the rotation 90, which in degrees gives the direction (0, 1); taken as
  // radians it would give about (-0.45, 0.89). The second has the same rotation and also the
  // vector (-1, 0), so the result shows which of the two was used.
  auto db = readText(section("ENTITIES",
                             "  0\nMTEXT\n 10\n0\n 20\n0\n 40\n1\n  1\nup\n 50\n90\n"
                             "  0\nMTEXT\n 10\n0\n 20\n0\n 40\n1\n  1\nleft\n 50\n90\n 11\n-1\n 21\n0\n 31\n0\n") +
                     "  0\nEOF\n");
  auto texts = entitiesOf<OdDbMText>(*db, db->getModelSpaceId());
  ASSERT_EQ(texts.size(), 2u);
  // Compared with a tolerance because the cosine of 90 degrees, computed in doubles, is a tiny
  // value and not exactly zero.
  EXPECT_NEAR(texts[0]->m_direction.x, 0.0, 1e-12);
  EXPECT_NEAR(texts[0]->m_direction.y, 1.0, 1e-12);
  EXPECT_NEAR(texts[1]->m_direction.x, -1.0, 1e-12);
  EXPECT_NEAR(texts[1]->m_direction.y, 0.0, 1e-12);
}

TEST(DxfText, EscapesAndCodePagesBecomeCharacters) {
  struct Case {
    const char* version;
    const char* codePage;
    std::string raw;
    std::wstring expected;
  };
  // The caret cases differ by one character: ^J is a line feed, while a caret followed by a space
  // is a plain caret. The AC1024 case declares ANSI_1252 yet holds UTF-8, so there the version
  // decides and not the code page. An escape without hex digits stays as written, and the \M+ form
  // turns the double-byte character 8140 into U+3000.
  const Case cases[] = {
      {"AC1015", "ANSI_1252", "L\\U+00FCbeck", L"L\u00fcbeck"},
      {"AC1015", "ANSI_1252", "a^Jb", L"a\nb"},
      {"AC1015", "ANSI_1252", "a^ b", L"a^b"},
      {"AC1015", "ANSI_1252", "caf\xe9", L"caf\u00e9"},
      {"AC1015", "ANSI_1251", "\xcf\xf0\xe8", L"\u041f\u0440\u0438"},
      {"AC1024", "ANSI_1252", "\xc3\xa4\xe2\x82\xac", L"\u00e4\u20ac"},
      {"AC1015", "ANSI_1252", "\\U+zzzz", L"\\U+zzzz"},
      {"AC1015", "ANSI_1252", "\\M+18140", L"\u3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // The header section stands ahead of the entities, so the version and code page are known by
    // the time the text is met.
    std::string dxf = section("HEADER", std::string("  9\n$ACADVER\n  1\n") + c.version + "\n  9\n$DWGCODEPAGE\n  3\n" + c.codePage + "\n") +
                      section("ENTITIES", "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n  1\n" + c.raw + "\n") + "  0\nEOF\n";
    auto db = readText(dxf);
    auto texts = entitiesOf<OdDbText>(*db, db->getModelSpaceId());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->textString().wstr(), c.expected);
  }
}

TEST(DxfText, InterleavedCoordinatesOfEarlyReleasesJoinTheirPoints) {
  auto db = readCorpus("ezdxf_AC1003_LINE_Example.dxf");
  auto lines = entitiesOf<OdDbLine>(*db, db->getModelSpaceId());
  // The exact count also guards the index used below.
  ASSERT_EQ(lines.size(), 13u);
  // The start and end heights differ, 0.875 against 0.5, so a Y value attached to the wrong end of
  // the line would show.
  EXPECT_DOUBLE_EQ(lines[2]->startPoint().x, 1.0);
  EXPECT_DOUBLE_EQ(lines[2]->startPoint().y, 0.875);
  EXPECT_DOUBLE_EQ(lines[2]->endPoint().y, 0.5);
}

TEST(DxfRobustness, MalformedInputEndsInAnErrorThatSaysWhere) {
  struct Case {
    const char* what;
    std::string dxf;
    const char* mustContain;
  };
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not a group code", "  0\nSECTION\n  2\nENTITIES\nLINE\n  8\n", "line 5"},
      {"code out of range", "  0\nSECTION\n  2\nENTITIES\n70000\nx\n", "out of range"},
      {"number expected", section("ENTITIES", "  0\nLINE\n 10\nabc\n"), "line 7"},
      {"integer expected", section("ENTITIES", "  0\nLINE\n 62\n1x\n"), "line 7"},
      {"value missing at the end", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n", "ends after group code 10"},
      {"no ENDSEC", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n", "ends inside section ENTITIES"},
      {"no ENDTAB", "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nENDSEC\n", "ENDTAB"},
      {"stray group before a record", "  5\n1F\n", "where a new record"},
      {"something else than a section", "  0\nLINE\n", "SECTION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err = readError(c.dxf);
    EXPECT_NE(err.find(c.mustContain), std::string::npos) << err;
  }
}

TEST(DxfRobustness, HugeCountsReadOnlyWhatIsThere) {
  // Each count is 2147483647, the largest 32-bit signed integer, while only a few items follow.
  // The reader must take the items that are there and neither reserve memory for the count nor
  // fail because of it. The SPLINE has no check of its own below; it only has to be read without
  // an error.
  std::string dxf = section("ENTITIES",
                            "  0\nLWPOLYLINE\n 90\n2147483647\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n"
                            "  0\nHATCH\n  2\nSOLID\n 70\n1\n 91\n2147483647\n 92\n2\n 72\n0\n 73\n1\n 93\n2147483647\n"
                            " 10\n0\n 20\n0\n 10\n1\n 20\n0\n 10\n1\n 20\n1\n 97\n2147483647\n 78\n2147483647\n 53\n0\n 79\n2147483647\n 49\n1\n"
                            "  0\nSPLINE\n 72\n2147483647\n 73\n2147483647\n 40\n0\n 10\n0\n 20\n0\n") +
                    "  0\nEOF\n";
  auto db = readText(dxf);
  auto lw = entitiesOf<OdDbPolyline>(*db, db->getModelSpaceId());
  ASSERT_EQ(lw.size(), 1u);
  EXPECT_EQ(lw[0]->numVerts(), 2u);
  auto hatches = entitiesOf<OdDbHatch>(*db, db->getModelSpaceId());
  ASSERT_EQ(hatches.size(), 1u);
  // One loop is present although group 91 promises far more; this must hold before loopAt(0) is
  // called.
  ASSERT_EQ(hatches[0]->numLoops(), 1);
  EXPECT_EQ(hatches[0]->loopAt(0).vertices.size(), 3u);
  EXPECT_EQ(hatches[0]->m_patternLines.size(), 1u);
}

TEST(DxfRobustness, TruncatedCorpusFilesFailCleanly) {
  for (const char* name : {"acadsharp_sample_AC1015_ascii.dxf", "ezdxf_hatches_1.dxf", "libredwg_example_r12.dxf"}) {
    std::string bytes = readFileBytes(fs::path("../shared/corpus/dxf") / name);
    // The cuts fall near the start, in the middle and just before the end. A file of 10000 bytes,
    // for example, keeps about 10, 3000, 7700 and 9990 of them. Even the last one must be
    // reported, because the end of the drawing is lost.
    for (double cut : {0.001, 0.3, 0.77, 0.999}) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      std::string err = readError(bytes.substr(0, std::size_t(double(bytes.size()) * cut)));
      EXPECT_NE(err.find("DXF line"), std::string::npos) << err;
    }
  }
}

TEST(DxfRobustness, CutBinaryFileSaysTheOffset) {
  // A binary file has no lines to count, so the message has to give a byte offset in hexadecimal.
  std::string bytes = readFileBytes("../shared/corpus/dxf/acadsharp_sample_AC1018_binary.dxf");
  for (double cut : {0.01, 0.5, 0.99}) {
    SCOPED_TRACE(cut);
    std::string err = readError(bytes.substr(0, std::size_t(double(bytes.size()) * cut)));
    EXPECT_NE(err.find("offset 0x"), std::string::npos) << err;
  }
}

TEST(DxfRobustness, DuplicateHandlesAndOrphansAreRepairedAndReported) {
  // Four kinds of damage in one section: two lines with the handle 2A, a layer A that no table
  // defines, a VERTEX and SEQEND without a POLYLINE before them, and an INSERT of a block that
  // does not exist.
  std::string dxf = section("ENTITIES",
                            "  0\nLINE\n  5\n2A\n  8\nA\n  0\nLINE\n  5\n2A\n  8\nA\n  0\nVERTEX\n 10\n0\n 20\n0\n  0\nSEQEND\n"
                            "  0\nINSERT\n  2\nNOWHERE\n 10\n0\n 20\n0\n") +
                    "  0\nEOF\n";
  OdDbDatabasePtr db(new OdDbDatabase);
  OdDbAuditInfo audit;
  OdDbReadOptions options;
  // With an audit object the findings can be counted after the read. The options hold only a
  // pointer, so `audit` has to outlive the call.
  options.auditInfo = &audit;
  odDxfReadDatabase(*db, dxf, options);
  auto lines = entitiesOf<OdDbLine>(*db, db->getModelSpaceId());
  // Neither line may be dropped because of the shared handle; both stay, with different handles.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0]->getDbHandle(), lines[1]->getDbHandle());
  EXPECT_EQ(lines[0]->layer(), OdString(L"A"));  // a layer missing from the table is made
  EXPECT_GE(audit.numErrors(), 4);
}

// From 2013 on the solids' modeller data sits in the ACDSDATA section, keyed by the entity's
// handle; the same drawing saved as 2000 and 2018 gives the same edges.
TEST(DxfReader, SolidsTakeTheirDataFromTheDataStorageSection) {
  // Gives a map from each solid's handle to its edges as text, a form in which drawings saved in
  // different formats can be compared with a plain ==.
  auto edgesOf = [](const char* name) {
    std::map<std::string, std::vector<std::string>> out;
    OdDbDatabasePtr db = readCorpus(name);
    auto ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
    for (OdDbObjectId id : ms->entityIds()) {
      auto m = odDbOpen<OdDbModelerGeometry>(id);
      if (!m) continue;
      // The entry is made before the edges are read, so a solid that yields none still appears,
      // with an empty list, and fails the edge count below instead of going unnoticed.
      std::vector<std::string>& lines = out[m->handle().ascii().toUtf8()];
      char buf[160];
      for (const OdDbModelerEdge& e : odDbModelerEdges(*m).edges) {
        // Six decimals hide the small rounding differences between text and binary numbers. Start
        // and end are written in the order given, so an edge running the other way would count as
        // different.
        std::snprintf(buf, sizeof buf, "%.6f,%.6f,%.6f %.6f,%.6f,%.6f", e.start.x, e.start.y, e.start.z, e.end.x,
                      e.end.y, e.end.z);
        lines.push_back(buf);
      }
      // Sorted so that the order in which the edges are found does not matter.
      std::sort(lines.begin(), lines.end());
    }
    return out;
  };
  auto r2000 = edgesOf("acadsharp_sample_AC1015_ascii.dxf");
  // This result is the yardstick for the other two files, so it is checked first: two empty maps
  // would also compare equal.
  ASSERT_EQ(r2000.size(), 3u);
  for (const auto& [handle, lines] : r2000) EXPECT_GE(lines.size(), 7u) << handle;
  EXPECT_EQ(edgesOf("acadsharp_sample_AC1027_ascii.dxf"), r2000);
  EXPECT_EQ(edgesOf("acadsharp_sample_AC1032_binary.dxf"), r2000);
}
