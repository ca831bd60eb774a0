// The DXF writer: every corpus drawing written in every version reads back into the same model,
// apart from what the version cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "OdDbDump.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "WrittenHandles.h"

namespace {

namespace fs = std::filesystem;

// One odDbDump text split up so that two databases can be compared piece by piece. Table lines
// stay in dump order, so their order counts in a comparison, while entities are keyed by handle
// and can be matched whatever order the two dumps list them in. The three maps get the same
// handles, so a key found in one is present in the others.
struct Dump {
  std::vector<std::string> tables;              // T lines
  std::map<std::string, std::string> entities;  // handle -> E line
  std::map<std::string, std::string> kinds;     // handle -> kind
  std::map<std::string, std::string> blocks;    // handle -> block name as dumped
};

// Without the true colour where the version has none.
std::string withoutRgb(std::string line) {
  // The erased length is the six characters of " rgb=#" plus six for the colour digits, 12 in all.
  // A line without the mark comes back unchanged, so the caller may pass table and entity lines
  // alike.
  std::size_t p = line.find(" rgb=#");
  if (p != std::string::npos) line.erase(p, 12);
  return line;
}

// Dumps the database to text and parses that text again, so two models count as equal when their
// dumps do. With stripRgb the true colour is cut before a line is stored, which has to happen on
// both sides of a comparison or the side still holding a colour would differ.
Dump dumpOf(OdDbDatabase& db, bool stripRgb) {
  std::ostringstream out;
  odDbDump(db, out);
  Dump d;
  std::istringstream in(out.str());
  std::string line;
  while (std::getline(in, line)) {
    if (stripRgb) line = withoutRgb(line);
    if (line.rfind("T ", 0) == 0) d.tables.push_back(line);
    // Table lines have been stored by now and lines of other kinds are dropped here, so what
    // follows may rely on the field order of an E line: tag, handle, kind, block.
    if (line.rfind("E ", 0) != 0) continue;
    std::istringstream f(line);
    std::string tag, handle, kind, block;
    // Extraction stops at white space, so a block name holding a space is kept up to that space,
    // and the quote that opens the name in the dump stays part of it. The paper space test in the
    // corpus comparison counts on that quote.
    f >> tag >> handle >> kind >> block;
    d.entities[handle] = line;
    d.kinds[handle] = kind;
    d.blocks[handle] = block;
  }
  return d;
}

// Writes into memory and returns the whole file as bytes, which the tests search as text or hand
// straight back to the reader. An error thrown by the writer passes through to the test.
std::string writeDxf(OdDbDatabase& db, OdDb::DwgVersion v) {
  OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
  odDxfWriteDatabase(db, *out, v);
  return out->buffer();
}

// Kinds a version has no record for: they are left out of the file.
bool versionHolds(OdDb::DwgVersion v, const std::string& kind) {
  static const std::set<std::string> since2000 = {"ACAD_TABLE", "MESH", "MULTILEADER", "PDFUNDERLAY", "DWFUNDERLAY",
                                                  "DGNUNDERLAY", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"};
  static const std::set<std::string> r12 = {"LINE", "POINT", "CIRCLE", "ARC", "POLYLINE", "VERTEX", "SEQEND", "TEXT",
                                            "ATTDEF", "ATTRIB", "INSERT", "SOLID", "TRACE", "3DFACE", "DIMENSION", "SHAPE"};
  // LWPOLYLINE is not in the R12 set but passes as well, because such a polyline goes out as a
  // heavy one and is not dropped. The corpus test takes it out of the line by line comparison in a
  // later step.
  if (v <= OdDb::vAC09) return r12.count(kind) != 0 || kind == "LWPOLYLINE";
  // Between R12 and R2000 the question is turned round: a kind is held unless it is in the newer
  // set. From AC15 on nothing is excluded.
  if (v < OdDb::vAC15) return since2000.count(kind) == 0;
  return true;
}

}  // namespace

TEST(DxfWriter, CorpusDrawingsReadBackAsTheSameModelInEveryVersion) {
  // Needed before readFile, which opens the corpus drawings through the host services; the tests
  // that call odDxfReadDatabase directly do without it.
  odRegisterDxfCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  const OdDb::DwgVersion versions[] = {OdDb::vAC09, OdDb::vAC12, OdDb::vAC14, OdDb::vAC15, OdDb::vAC18,
                                       OdDb::vAC21, OdDb::vAC24, OdDb::vAC27, OdDb::vAC32};
  int checked = 0;
  for (const auto& entry : fs::directory_iterator("../shared/corpus/dxf")) {
    if (entry.path().extension() != ".dxf") continue;
    OdDbDatabasePtr source = services.readFile(OdString(entry.path().string().c_str()));
    // The source is read once and written in nine versions, so a write that changed the model
    // would show up in the versions after it.
    for (OdDb::DwgVersion v : versions) {
      SCOPED_TRACE(entry.path().filename().string() + " as " + odDbVersionName(v));
      std::string bytes = writeDxf(*source, v);
      OdDbDatabasePtr back(new OdDbDatabase);
      ASSERT_NO_THROW(odDxfReadDatabase(*back, bytes));
      EXPECT_EQ(back->originalFileVersion(), v);
      // True colour starts with AC18. For older versions the colour is cut from both dumps, so
      // that its expected loss does not hide other differences.
      bool noTrueColour = v < OdDb::vAC18;
      Dump a = dumpOf(*source, noTrueColour), b = dumpOf(*back, noTrueColour);
      // R12 tables are not compared, as that format cannot hold all that the source tables do; the
      // entities are still looked up by handle below.
      if (v > OdDb::vAC09) {
        EXPECT_EQ(a.tables, b.tables);
      }
      int missing = 0, differing = 0;
      // The walk goes over the source's entities, so it finds what was lost or changed. Entities
      // that exist just in the file read back, such as the new vertices of a heavy polyline, raise
      // no failure.
      for (const auto& [handle, line] : a.entities) {
        const std::string& kind = a.kinds[handle];
        if (!versionHolds(v, kind)) continue;
        // R12 has one paper space; polylines before R14 are heavy ones with new vertices.
        if (v <= OdDb::vAC09 && a.blocks[handle].rfind("\"*Paper_Space", 0) == 0 && a.blocks[handle] != "\"*Paper_Space\"") continue;
        // The entity becomes a heavy polyline below AC14, so its dumped line cannot match even
        // when nothing went wrong.
        if (v < OdDb::vAC14 && kind == "LWPOLYLINE") continue;
        auto it = b.entities.find(handle);
        if (it == b.entities.end()) {
          // The counter goes up for each lost entity but the text is printed for the first three,
          // which keeps the log short. The check after the loop still reports the full number.
          if (++missing <= 3) ADD_FAILURE() << "missing: " << line;
        } else if (it->second != line && v > OdDb::vAC09) {
          // Reached for versions above AC09 alone: in R12 an entity has to be present under its
          // handle, but its line may differ.
          if (++differing <= 3) ADD_FAILURE() << "was: " << line << "\nnow: " << it->second;
        }
      }
      EXPECT_EQ(missing, 0);
      EXPECT_EQ(differing, 0);
      ++checked;
    }
  }
  // Nine versions times at least thirty drawings, so 270 round trips. Without this the test would
  // pass on a corpus folder that holds no DXF files.
  EXPECT_GE(checked, 9 * 30);
}

TEST(DxfWriter, TextFollowsTheVersionsEncoding) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  // The older file is written in the drawing's code page, so the page is fixed here to make the
  // expected bytes below certain: E9 for e-acute and 80 for the euro sign.
  db->setDWGCODEPAGE(CP_ANSI_1252);
  OdSmartPtr<OdDbText> text = OdDbText::createObject();
  text->setTextString(OdString(L"caf\u00e9 \u20ac \u4e2d\nx^y"));
  OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get())->appendOdDbEntity(text.get());
  std::string r2000 = writeDxf(*db, OdDb::vAC15);
  std::string r2018 = writeDxf(*db, OdDb::vAC32);
  // 1252 has e-acute and the euro sign; the Chinese character becomes an escape.
  EXPECT_NE(r2000.find("caf\xe9 \x80 \\U+4E2D^Jx^ y"), std::string::npos);
  // The newer file is UTF-8, where the Chinese character fits as E4 B8 AD and needs no escape. The
  // control escapes are the same in both files: a line break becomes ^J, and a literal caret
  // becomes a caret and a space so that it cannot be taken for the start of such an escape.
  EXPECT_NE(r2018.find("caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad^Jx^ y"), std::string::npos);
  for (const std::string& bytes : {r2000, r2018}) {
    OdDbDatabasePtr back(new OdDbDatabase);
    odDxfReadDatabase(*back, bytes);
    auto model = OdDbBlockTableRecord::cast(back->getModelSpaceId().openObject().get());
    // One entity exactly, which makes index 0 below the text that was written.
    ASSERT_EQ(model->entityIds().size(), 1u);
    // Compared with the original string, so both the \U+ escape and the caret forms must be undone
    // by the reader, whichever encoding the file had.
    EXPECT_EQ(OdDbText::cast(model->entityIds()[0].openObject().get())->textString(), text->textString());
  }
}

TEST(DxfWriter, ProxiesAndUnknownObjectsComeBackAsTheyCame) {
  // A small drawing with an entity and an object of classes the library does not know. The handles
  // are hexadecimal, so 40 and 41 here are the 0x40 and 0x41 looked up below. The dictionary with
  // handle C lists the object under X, and the object's 330 names that dictionary as its owner.
  std::string dxf =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nFANCY_THING\n  5\n40\n100\nAcDbEntity\n  8\n0\n100\nAcDbFancy\n 10\n1\n 20\n2\n 30\n3\n 90\n7\n  1\nhello\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  3\nX\n350\n41\n  0\nODD_OBJECT\n  5\n41\n330\nC\n100\nAcDbOdd\n 40\n2.5\n  0\nENDSEC\n  0\nEOF\n";
  OdDbDatabasePtr db(new OdDbDatabase);
  odDxfReadDatabase(*db, dxf);
  OdDbDatabasePtr back(new OdDbDatabase);
  odDxfReadDatabase(*back, writeDxf(*db, OdDb::vAC27));
  auto entity = OdDbProxyEntity::cast(back->getOdDbObjectId(OdDbHandle(0x40)).openObject().get());
  ASSERT_TRUE(entity);
  EXPECT_EQ(entity->m_originalDxfName, "FANCY_THING");
  // Four groups are left of the entity's record: the AcDbFancy marker, the point with 10, 20 and
  // 30 folded into one group, the 90 and the text. The handle, the AcDbEntity marker and the layer
  // are common entity data and are not among them.
  ASSERT_EQ(entity->m_groups.size(), 4u);
  EXPECT_EQ(entity->m_groups[0].text, "AcDbFancy");
  EXPECT_EQ(entity->m_groups[1].xyz[2], 3.0);
  EXPECT_EQ(entity->m_groups[3].text, "hello");
  auto object = OdDbProxyObject::cast(back->getOdDbObjectId(OdDbHandle(0x41)).openObject().get());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->m_originalDxfName, "ODD_OBJECT");
  // The marker and the real number remain; handle and owner are kept elsewhere. A single real sits
  // in the first coordinate, hence xyz[0] for the 2.5.
  ASSERT_EQ(object->m_groups.size(), 2u);
  EXPECT_EQ(object->m_groups[1].xyz[0], 2.5);
}

TEST(DxfWriter, ProxyGraphicsSurviveTheWrite) {
  // An entity of a class read from a DXF and one the DWG reader kept as a proxy: both write their
  // graphics, and a reader of the written file gets the same bytes to draw.
  const std::string graphics("\x08\x00\x00\x00\x00\x00\x00\x00", 8);
  std::string dxf =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nFANCY_THING\n  5\n40\n100\nAcDbEntity\n  8\n0\n 92\n8\n310\n0800000000000000\n"
      "100\nAcDbFancy\n  1\nhello\n  0\nENDSEC\n  0\nEOF\n";
  // This proxy comes from DXF text, where the graphics are a 92 byte count of 8 and a 310 group
  // with the same eight bytes in hexadecimal.
  OdDbDatabasePtr db(new OdDbDatabase);
  odDxfReadDatabase(*db, dxf);
  auto fromDwg = OdDbProxyEntity::createObject();
  fromDwg->m_originalDxfName = "LIGHT";
  fromDwg->m_groups.push_back(OdDxfGroup{91, 500, {}, ""});
  // The data bytes of the second proxy are a 310 group of its own list, apart from the graphics
  // set just below. The writer has to keep the two apart although both go out under code 310.
  fromDwg->m_groups.push_back(OdDxfGroup{310, 0, {}, std::string("\x01\x02", 2)});
  fromDwg->entityExtras().proxyGraphics = graphics;
  OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get())->appendOdDbEntity(fromDwg.get());
  // Taken after the entity was appended, since it has its place and handle in the database from
  // then on. The loop at the end finds the entity by it.
  const OdDbHandle dwgHandle = fromDwg->getDbHandle();
  const std::string written = writeDxf(*db, OdDb::vAC27);
  // One unbroken run of text, so the order of the groups is checked too. The graphics come first
  // with their length in bytes, 8. The entity data follows with its length in bits: two bytes, 01
  // and 02, give 16.
  EXPECT_NE(written.find("AcDbProxyEntity\n 90\n498\n 91\n500\n 92\n8\n310\n0800000000000000\n 93\n16\n310\n0102\n"),
            std::string::npos)
      << written;
  OdDbDatabasePtr back(new OdDbDatabase);
  odDxfReadDatabase(*back, written);
  for (OdDbHandle h : {OdDbHandle(0x40), dwgHandle}) {
    auto entity = OdDbProxyEntity::cast(back->getOdDbObjectId(h).openObject().get());
    ASSERT_TRUE(entity) << h.asciiA();
    // Asserted before the next line dereferences it, so that lost graphics are reported as a
    // failure and do not end the run.
    ASSERT_TRUE(entity->proxyGraphics()) << h.asciiA();
    EXPECT_EQ(*entity->proxyGraphics(), graphics) << h.asciiA();
  }
}

TEST(DxfWriter, AFailingStreamIsAnError) {
  struct Full : OdMemoryStream {
    // Throws on the first bytes the writer sends, as a full disk would. The test expects the error
    // to come out of odDxfWriteDatabase as an OdError instead of being swallowed there.
    void putBytes(const void*, std::size_t) override { throw OdError(eFileAccessErr, OdString("disk full")); }
  };
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  OdStaticRxObject<Full> out;
  EXPECT_THROW(odDxfWriteDatabase(*db, out, OdDb::vAC32), OdError);
}

TEST(DxfWriter, NamesWithLineBreaksFromBinaryFilesStayOneLine) {
  // Binary DXF strings may hold line breaks, even in a record's name (found by the fuzz target).
  std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // Appends one group as binary DXF lays it out: the code in two bytes, low byte first, then the
  // string and a closing zero byte. Code 2 with HEADER gives 02 00, the six letters and 00. It
  // suits string groups only, which is all this test needs.
  auto group = [&](int code, const std::string& value) {
    bin += char(code & 0xFF);
    bin += char(code >> 8);
    bin += value;
    bin += '\0';
  };
  group(0, "SECTION");
  group(2, "HEADER");
  group(9, "$ODD\nNAME");
  group(1, "x");
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "ENTITIES");
  // Text DXF pairs lines as code and value. Written raw, this name would fill four lines: "L  2"
  // would be the value, and 0.5 and ION would stand where the reader expects group codes.
  group(0, "L  2\n0.5\n 2\nION");
  group(5, "2A\n");
  group(0, "ENDSEC");
  group(0, "EOF");
  OdDbDatabasePtr db(new OdDbDatabase);
  odDxfReadDatabase(*db, bin);
  // Both ends of the version range are tried. The test asks that the written file can be read, not
  // that the odd names come back unchanged.
  for (OdDb::DwgVersion v : {OdDb::vAC09, OdDb::vAC32}) {
    OdDbDatabasePtr back(new OdDbDatabase);
    EXPECT_NO_THROW(odDxfReadDatabase(*back, writeDxf(*db, v))) << odDbVersionName(v);
  }
}

namespace {

// A model filled as the DWG reader fills it: grouped objects without their subclass markers,
// proxies holding the DWG data, multileaders with their main facts only, and kept groups with
// codes DXF has no room for.
TEST(DxfWriter, ModelsReadFromDwgAreWrittenWithTheirSubclassMarkers) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  OdDbObjectId nod = db->getNamedObjectsDictionaryId();

  auto style = OdDbMlineStyle::createObject();
  style->m_name = "DWGSTYLE";
  // The name is held twice, as a member and as a group, and no group is a subclass marker. The
  // AcDbMlineStyle line expected below therefore has to come from the writer.
  style->m_groups.push_back(OdDxfGroup{2, 0, {}, "DWGSTYLE"});
  style->m_groups.push_back(OdDxfGroup{70, 0, {}, ""});
  // The handles are chosen by hand so that the expected text can spell them out and the objects
  // can be found again in the file read back.
  db->addOdDbObject(style.get(), nod, OdDbHandle(0x7001));
  auto proxy = OdDbProxyObject::createObject();
  proxy->m_originalDxfName = "FIELDLIST";
  proxy->m_groups.push_back(OdDxfGroup{91, 536, {}, ""});
  // The length is given because the data has a zero byte in the middle; built from the bare
  // literal the string would stop after its first byte.
  proxy->m_groups.push_back(OdDxfGroup{310, 0, {}, std::string("\x06\x00\x80", 3)});
  db->addOdDbObject(proxy.get(), nod, OdDbHandle(0x7002));
  auto xrec = OdDbXrecord::createObject();
  // Neither of these first two groups may reach the file. Code 3584 is beyond what DXF has room
  // for, and a 0 group would begin a new record in the middle of this one.
  xrec->m_data.push_back(OdDxfGroup{3584, 0, {}, ""});
  xrec->m_data.push_back(OdDxfGroup{0, 0, {}, ""});
  xrec->m_data.push_back(OdDxfGroup{1, 0, {}, "kept"});
  db->addOdDbObject(xrec.get(), nod, OdDbHandle(0x7003));
  auto leader = OdDbMLeader::createObject();
  leader->m_contentType = OdDbMLeader::kMTextContent;
  leader->m_text = "NOTE";
  leader->m_textLocation = OdGePoint3d(5, 6, 0);
  // One leader line without a dog-leg or an arrow head, so the writer has to manage with the
  // defaults for the rest.
  leader->m_leaderLines.push_back({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 6, 0)});
  auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  ASSERT_TRUE(space);
  space->appendOdDbEntity(leader.get());

  for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC32}) {
    const std::string dxf = writeDxf(*db, v);
    // The owner must follow the handle directly and come before the subclass marker. Joining the
    // pieces into one search string checks that order as well as the values.
    const std::string owner = "330\n" + nod.getHandle().asciiA() + "\n";
    EXPECT_NE(dxf.find("  0\nMLINESTYLE\n  5\n7001\n" + owner + "100\nAcDbMlineStyle\n"), std::string::npos);
    EXPECT_NE(dxf.find("  0\nACAD_PROXY_OBJECT\n  5\n7002\n" + owner + "100\nAcDbProxyObject\n 90\n499\n 91\n536\n"),
              std::string::npos);
    EXPECT_NE(dxf.find("100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n"), std::string::npos);
    EXPECT_EQ(dxf.find("\n3584\n"), std::string::npos);

    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, dxf)) << odDbVersionName(v);
    auto x = OdDbXrecord::cast(back->getOdDbObjectId(OdDbHandle(0x7003)).openObject().get());
    ASSERT_TRUE(x);
    // Of the three groups put in, the text alone comes back, which shows that the other two were
    // dropped without taking their neighbour along.
    ASSERT_EQ(x->m_data.size(), 1u);
    EXPECT_EQ(x->m_data[0].text, "kept");
    auto m = OdDbMLeader::cast(back->getOdDbObjectId(leader->objectId().getHandle()).openObject().get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_contentType, OdDbMLeader::kMTextContent);
    EXPECT_EQ(m->m_text, "NOTE");
    EXPECT_EQ(m->m_textLocation.x, 5.0);
    EXPECT_EQ(m->m_textLocation.y, 6.0);
    ASSERT_EQ(m->m_leaderLines.size(), 1u);
    EXPECT_EQ(m->m_leaderLines[0].size(), 2u);
  }
}

// What the DWG reader decodes of a multileader (its leader lines, dog-legs, switches, arrow head
// and content placement) is written where the format keeps it and reads back the same.
void expectSameMLeader(const OdDbMLeader& a, const OdDbMLeader& b) {
  // Takes points as well as vectors, since the difference of either is a vector with a length. The
  // tolerance absorbs the rounding of landing points and directions that are worked out again on
  // reading.
  auto near = [](const auto& p, const auto& q) { return (p - q).length() < 1e-9; };
  EXPECT_EQ(a.m_contentType, b.m_contentType);
  EXPECT_EQ(a.m_styleId.getHandle(), b.m_styleId.getHandle());
  EXPECT_EQ(a.m_leaderType, b.m_leaderType);
  EXPECT_EQ(a.m_enableLanding, b.m_enableLanding);
  EXPECT_EQ(a.m_enableDogleg, b.m_enableDogleg);
  EXPECT_EQ(a.m_arrowHeadId.getHandle(), b.m_arrowHeadId.getHandle());
  EXPECT_NEAR(a.m_arrowSize, b.m_arrowSize, 1e-12);
  EXPECT_NEAR(a.m_textHeight, b.m_textHeight, 1e-12);
  ASSERT_EQ(a.m_leaderLines.size(), b.m_leaderLines.size());
  // Dog-legs run in parallel with the lines, and the loop below uses one index for both. A
  // multileader passed in therefore needs as many dog-legs as lines, with a zero vector where a
  // line has none.
  ASSERT_EQ(a.m_leaderDoglegs.size(), b.m_leaderDoglegs.size());
  for (std::size_t k = 0; k < a.m_leaderLines.size(); ++k) {
    SCOPED_TRACE("leader line " + std::to_string(k));
    ASSERT_EQ(a.m_leaderLines[k].size(), b.m_leaderLines[k].size());
    for (std::size_t v = 0; v < a.m_leaderLines[k].size(); ++v)
      EXPECT_TRUE(near(a.m_leaderLines[k][v], b.m_leaderLines[k][v])) << "vertex " << v;
    EXPECT_TRUE(near(a.m_leaderDoglegs[k], b.m_leaderDoglegs[k]));
  }
  // Content is compared just for the kind in use, because the fields of the other kind need not be
  // in the file.
  if (a.m_contentType == OdDbMLeader::kMTextContent) {
    EXPECT_EQ(a.m_text, b.m_text);
    EXPECT_EQ(a.m_textStyleId.getHandle(), b.m_textStyleId.getHandle());
    EXPECT_TRUE(near(a.m_textLocation, b.m_textLocation));
    EXPECT_TRUE(near(a.m_textDirection, b.m_textDirection));
    EXPECT_NEAR(a.m_textWidth, b.m_textWidth, 1e-12);
    EXPECT_EQ(a.m_textAttachment, b.m_textAttachment);
  }
  // A block multileader whose block is not set has nothing to place, so its position, normal,
  // scale and rotation are left out of the comparison.
  if (a.m_contentType == OdDbMLeader::kBlockContent && a.m_blockContentId.isValid()) {
    EXPECT_EQ(a.m_blockContentId.getHandle(), b.m_blockContentId.getHandle());
    EXPECT_TRUE(near(a.m_blockPosition, b.m_blockPosition));
    EXPECT_TRUE(near(a.m_blockNormal, b.m_blockNormal));
    EXPECT_TRUE(near(a.m_blockScale, b.m_blockScale));
    EXPECT_NEAR(a.m_blockRotation, b.m_blockRotation, 1e-12);
  }
}

// Adds an empty block and returns its id, for use as an arrow head or as the content of a
// multileader. The block table has to be open for writing.
OdDbObjectId addBlockNamed(OdDbDatabase& db, const char* name) {
  OdDbBlockTablePtr table = db.getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
  block->setName(OdString(name));
  return table->add(block.get());
}

TEST(DxfWriter, MultileadersDecodedFromDwgReadBackWithTheirLeadersAndContent) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  // The blocks are made first because the multileaders below store their ids.
  OdDbObjectId dot = addBlockNamed(*db, "_DOT");
  OdDbObjectId pin = addBlockNamed(*db, "PIN");
  auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  ASSERT_TRUE(space);

  auto text = OdDbMLeader::createObject();
  text->m_contentType = OdDbMLeader::kMTextContent;
  text->m_text = "NOTE\\PSECOND";
  text->m_textLocation = OdGePoint3d(10, 6, 0);
  // The values here are picked so that a field the writer forgets shows up: the text runs along Y,
  // and landing and dog-leg are switched off although dog-leg vectors are present and must still
  // be kept.
  text->m_textDirection = OdGeVector3d(0, 1, 0);
  text->m_textWidth = 7.5;
  text->m_textAttachment = 4;
  text->m_textHeight = 0.25;
  text->m_arrowSize = 0.18;
  text->m_leaderType = 2;
  text->m_enableLanding = false;
  text->m_enableDogleg = false;
  text->m_arrowHeadId = dot;
  // A line going on by a dog-leg, one without (vertical attachment), one that is only its
  // landing point, and one whose last vertex repeats the landing point.
  text->m_leaderLines = {{OdGePoint3d(0, 0, 0), OdGePoint3d(3, 2, 0), OdGePoint3d(9, 6, 0)},
                         {OdGePoint3d(20, 0, 0), OdGePoint3d(12, 6, 0)},
                         {OdGePoint3d(9, 7, 0)},
                         {OdGePoint3d(1, 9, 0), OdGePoint3d(9, 8, 0), OdGePoint3d(9, 8, 0)}};
  // One entry for each line above, in the same order. The zero vector belongs to the second line,
  // the one without a dog-leg, and the third and fourth point in directions other than X so that
  // they cannot be confused with a default.
  text->m_leaderDoglegs = {OdGeVector3d(0.36, 0, 0), OdGeVector3d(), OdGeVector3d(0, -0.5, 0), OdGeVector3d(0.1, 0.1, 0)};
  space->appendOdDbEntity(text.get());

  auto block = OdDbMLeader::createObject();
  block->m_contentType = OdDbMLeader::kBlockContent;
  block->m_blockContentId = pin;
  block->m_blockPosition = OdGePoint3d(30, 4, 0);
  block->m_blockNormal = OdGeVector3d(0, 0, -1);
  block->m_blockScale = OdGeVector3d(2, 3, 1);
  block->m_blockRotation = 0.5;
  block->m_arrowSize = 1.0;
  block->m_leaderLines = {{OdGePoint3d(25, 0, 0), OdGePoint3d(29, 4, 0)}};
  block->m_leaderDoglegs = {OdGeVector3d(-1, 0, 0)};
  space->appendOdDbEntity(block.get());

  for (OdDb::DwgVersion v : {OdDb::vAC21, OdDb::vAC32}) {
    SCOPED_TRACE(odDbVersionName(v));
    const std::string dxf = writeDxf(*db, v);
    // AutoCAD's files keep the landing point in the leader, not among the line's vertices.
    EXPECT_NE(dxf.find("LEADER_LINE{\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 10\n3.0\n 20\n2.0\n 30\n0.0\n 91\n"), std::string::npos);
    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, dxf));
    for (const OdDbMLeader* original : {text.get(), block.get()}) {
      auto m = OdDbMLeader::cast(back->getOdDbObjectId(original->objectId().getHandle()).openObject().get());
      ASSERT_TRUE(m);
      expectSameMLeader(*original, *m);
    }
  }
}

TEST(DxfWriter, CorpusMultileadersSurviveDwgToDxf) {
  // The source is a DWG file, so its codec must be known before readFile is called.
  odRegisterDwgCodec();
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr source = services.readFile(OdString("../shared/corpus/dwg/acadsharp_mleader.dwg"));
  std::vector<OdSmartPtr<OdDbMLeader>> leaders;
  OdDbBlockTableRecordPtr space = source->getModelSpaceId().safeOpenObject();
  for (OdDbObjectId id : space->entityIds())
    if (auto m = OdDbMLeader::cast(id.openObject().get())) leaders.push_back(m);
  // With no multileader in the drawing the loops below would compare nothing and the test would
  // pass.
  ASSERT_FALSE(leaders.empty());
  // The drawing must hold at least one dog-leg of real length. If all were zero, a writer that
  // dropped them would go unnoticed.
  bool someDogleg = false;
  for (const auto& m : leaders)
    for (const OdGeVector3d& d : m->m_leaderDoglegs) someDogleg = someDogleg || !d.isZeroLength();
  EXPECT_TRUE(someDogleg);
  for (OdDb::DwgVersion v : {OdDb::vAC18, OdDb::vAC32}) {
    SCOPED_TRACE(odDbVersionName(v));
    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, writeDxf(*source, v)));
    for (const auto& original : leaders) {
      SCOPED_TRACE(original->objectId().getHandle().asciiA());
      auto m = OdDbMLeader::cast(back->getOdDbObjectId(original->objectId().getHandle()).openObject().get());
      ASSERT_TRUE(m);
      expectSameMLeader(*original, *m);
    }
  }
}

// AutoCAD closes a wipeout's polygon in DXF by repeating the first point; its DWG files do not.
// The groups of one entity record of a written file, by handle: code and value, in file order.
static std::vector<std::pair<int, std::string>> recordGroups(const std::string& dxf, const std::string& handle) {
  std::vector<std::pair<int, std::string>> all, out;
  std::istringstream in(dxf);
  // Takes two lines at a time, a code and its value, and stops when either is missing.
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    // getline removes the line feed but leaves the carriage return of a file with CR LF endings,
    // and the handle would then not compare equal.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    // stoi skips the blanks codes are padded with, so "  5" becomes 5. It throws on a line that is
    // not a number, which fails the test if codes and values ever get out of step.
    all.emplace_back(std::stoi(code), value);
  }
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    // A record counts when its handle comes directly after its 0 group. A reference to the same
    // handle under another code, such as an owner in 330, does not match.
    if (all[k].first != 0 || all[k + 1].first != 5 || all[k + 1].second != handle) continue;
    // The 0 group that opens the record is let in by j == k; the next 0 group ends the copy. A
    // handle that is not in the file gives an empty list.
    for (std::size_t j = k; j < all.size() && (j == k || all[j].first != 0); ++j) out.push_back(all[j]);
  }
  return out;
}

// The kinds whose fields DWG and DXF share one description for: a group DXF may leave out is
// written only off its default, angles go out in degrees, and every field reads back.
TEST(DxfWriter, SharedFieldDescriptionsWriteTheirGroupsAndReadThemBack) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  ASSERT_TRUE(space);
  const double kHalfPi = 1.5707963267948966;
  // Points and ellipses come in two forms: a plain one, whose optional fields keep their defaults
  // and must not be written, and one with these fields set, whose groups must appear.
  auto plainPoint = OdDbPoint::createObject();
  plainPoint->m_position = OdGePoint3d(1, 2, 3);
  auto point = OdDbPoint::createObject();
  point->m_position = OdGePoint3d(-1, 0.5, 0);
  point->m_thickness = 2.5;
  point->m_normal = OdGeVector3d(0, 0, -1);
  // A quarter turn in radians, which is expected in the file as group 50 with 90.0.
  point->m_ecsRotation = kHalfPi;
  auto plainEllipse = OdDbEllipse::createObject();
  plainEllipse->m_center = OdGePoint3d(4, 5, 0);
  plainEllipse->m_majorAxis = OdGeVector3d(2, 0, 0);
  plainEllipse->m_radiusRatio = 0.5;
  plainEllipse->m_startParam = 0.0;
  plainEllipse->m_endParam = 2 * kHalfPi;
  auto ellipse = OdDbEllipse::createObject();
  ellipse->m_center = OdGePoint3d(0, 0, 7);
  ellipse->m_majorAxis = OdGeVector3d(0, 0, 3);
  ellipse->m_normal = OdGeVector3d(1, 0, 0);
  ellipse->m_radiusRatio = 0.25;
  // Ellipse parameters are written as they are, without a change to degrees: this one is expected
  // in group 41 as 1.5707963267948966.
  ellipse->m_startParam = kHalfPi;
  ellipse->m_endParam = 3 * kHalfPi;
  auto ray = OdDbRay::createObject();
  ray->m_basePoint = OdGePoint3d(1, 1, 1);
  ray->m_unitDir = OdGeVector3d(0, 1, 0);
  auto xline = OdDbXline::createObject();
  xline->m_basePoint = OdGePoint3d(-2, 0, 0);
  xline->m_unitDir = OdGeVector3d(0, 0, 1);
  for (OdDbEntity* e : std::initializer_list<OdDbEntity*>{plainPoint.get(), point.get(), plainEllipse.get(), ellipse.get(),
                                                          ray.get(), xline.get()})
    space->appendOdDbEntity(e);

  const std::string dxf = writeDxf(*db, OdDb::vAC32);
  // What the file should hold for one entity: the full list of codes in order, so that an extra
  // group fails as well as a missing one, and the few values worth checking by their exact text.
  struct Case {
    OdDbEntity* entity;
    std::vector<int> codes;  // after the subclass marker of the kind
    std::vector<std::pair<int, std::string>> values;
  };
  const Case cases[] = {
      {plainPoint.get(), {10, 20, 30}, {}},
      {point.get(), {10, 20, 30, 39, 210, 220, 230, 50}, {{39, "2.5"}, {230, "-1.0"}, {50, "90.0"}}},
      {plainEllipse.get(), {10, 20, 30, 11, 21, 31, 40, 41, 42}, {{41, "0.0"}}},
      {ellipse.get(), {10, 20, 30, 11, 21, 31, 210, 220, 230, 40, 41, 42}, {{210, "1.0"}, {41, "1.5707963267948966"}}},
      {ray.get(), {10, 20, 30, 11, 21, 31}, {{21, "1.0"}}},
      {xline.get(), {10, 20, 30, 11, 21, 31}, {{31, "1.0"}}},
  };
  for (const Case& c : cases) {
    const std::string handle = c.entity->objectId().getHandle().asciiA();
    SCOPED_TRACE(std::string(c.entity->isA()->dxfNameA()) + " " + handle);
    const auto groups = recordGroups(dxf, handle);
    // Ends on the last subclass marker of the record. The common entity part has a marker of its
    // own in front, so the groups after the last one are those of the kind itself.
    std::size_t marker = 0;
    for (std::size_t k = 0; k < groups.size(); ++k)
      if (groups[k].first == 100) marker = k;
    std::vector<int> codes;
    for (std::size_t k = marker + 1; k < groups.size(); ++k) codes.push_back(groups[k].first);
    EXPECT_EQ(codes, c.codes);
    for (const auto& [code, value] : c.values) {
      bool found = false;
      for (std::size_t k = marker + 1; k < groups.size(); ++k) found = found || (groups[k].first == code && groups[k].second == value);
      EXPECT_TRUE(found) << code << " " << value;
    }
  }

  OdDbDatabasePtr back(new OdDbDatabase);
  ASSERT_NO_THROW(odDxfReadDatabase(*back, dxf));
  // Finds the counterpart of an entity by its handle, which the round trip keeps; the ids
  // themselves belong to the first database.
  auto open = [&](OdDbEntity* e) { return back->getOdDbObjectId(e->objectId().getHandle()).openObject(); };
  for (OdDbPoint* p : {plainPoint.get(), point.get()}) {
    auto q = OdDbPoint::cast(open(p).get());
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->m_position.isEqualTo(p->m_position));
    EXPECT_EQ(q->m_thickness, p->m_thickness);
    EXPECT_TRUE(q->m_normal.isEqualTo(p->m_normal));
    // The rotation went to degrees and back, which may cost the last digit, hence the tolerance.
    // The ellipse parameters below had no such change and must match exactly.
    EXPECT_NEAR(q->m_ecsRotation, p->m_ecsRotation, 1e-12);
  }
  for (OdDbEllipse* e : {plainEllipse.get(), ellipse.get()}) {
    auto q = OdDbEllipse::cast(open(e).get());
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->m_center.isEqualTo(e->m_center));
    EXPECT_TRUE(q->m_majorAxis.isEqualTo(e->m_majorAxis));
    EXPECT_TRUE(q->m_normal.isEqualTo(e->m_normal));
    EXPECT_EQ(q->m_radiusRatio, e->m_radiusRatio);
    EXPECT_EQ(q->m_startParam, e->m_startParam);
    EXPECT_EQ(q->m_endParam, e->m_endParam);
  }
  auto r = OdDbRay::cast(open(ray.get()).get());
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->m_basePoint.isEqualTo(ray->m_basePoint));
  EXPECT_TRUE(r->m_unitDir.isEqualTo(ray->m_unitDir));
  auto x = OdDbXline::cast(open(xline.get()).get());
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->m_basePoint.isEqualTo(xline->m_basePoint));
  EXPECT_TRUE(x->m_unitDir.isEqualTo(xline->m_unitDir));
}

// The kinds whose DXF groups come in another order than their DWG fields: the thickness leads,
// the arc's angles follow a subclass marker of their own, a face's edge flags are written only
// when some edge is hidden, and each reads back.
TEST(DxfWriter, SharedDescriptionsKeepTheDxfGroupOrder) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  ASSERT_TRUE(space);
  auto line = OdDbLine::createObject();
  line->m_start = OdGePoint3d(1, 2, 3);
  line->m_end = OdGePoint3d(4, 5, 6);
  auto thickLine = OdDbLine::createObject();
  thickLine->m_start = OdGePoint3d(1, 2, 0);
  thickLine->m_end = OdGePoint3d(4, 5, 0);
  thickLine->m_thickness = 2.5;
  thickLine->m_normal = OdGeVector3d(0, 1, 0);
  auto circle = OdDbCircle::createObject();
  circle->m_center = OdGePoint3d(0, 0, 1);
  circle->m_radius = 3;
  auto thickCircle = OdDbCircle::createObject();
  thickCircle->m_center = OdGePoint3d(0, 0, 1);
  thickCircle->m_radius = 3;
  thickCircle->m_thickness = -1;
  thickCircle->m_normal = OdGeVector3d(1, 0, 0);
  auto arc = OdDbArc::createObject();
  arc->m_center = OdGePoint3d(7, 8, 0);
  arc->m_radius = 0.5;
  arc->m_thickness = 4;
  arc->m_startAngle = 1.5707963267948966;
  arc->m_endAngle = 0;
  auto face = OdDbFace::createObject();
  for (int k = 0; k < 4; ++k) face->m_points[k] = OdGePoint3d(k, k * k, 1);
  auto hidden = OdDbFace::createObject();
  for (int k = 0; k < 4; ++k) hidden->m_points[k] = OdGePoint3d(k, 0, -k);
  // The edge flags are bits: 5 is 1 + 4, so the first and the third edge are hidden. The other
  // face keeps 0, and no group 70 is expected for it.
  hidden->m_invisibleEdges = 5;
  // Solids and traces write their corners before the thickness DWG stores first.
  auto solid = OdDbSolid::createObject();
  // The corners are (0,1), (1,0), (2,-1) and (3,-2), all at height 2.5, so the fourth corner's Z
  // is the 2.5 expected in group 33.
  for (int k = 0; k < 4; ++k) solid->m_points[k] = OdGePoint3d(k, 1 - k, 2.5);
  solid->m_thickness = 1.5;
  solid->m_normal = OdGeVector3d(0, 0, -1);
  auto trace = OdDbTrace::createObject();
  // The fourth corner, with k = 3, is (6,3,0), which gives the 6.0 in group 13 and the 3.0 in
  // group 23 below.
  for (int k = 0; k < 4; ++k) trace->m_points[k] = OdGePoint3d(2 * k, k, 0);
  std::vector<OdDbEntity*> all = {line.get(), thickLine.get(), circle.get(), thickCircle.get(), arc.get(),
                                  face.get(), hidden.get(), solid.get(), trace.get()};
  for (OdDbEntity* e : all) space->appendOdDbEntity(e);

  const std::vector<int> xyz = {10, 20, 30};
  // Joins short lists of codes into one. For the thick line, {100, 39}, xyz, end and normal give
  // 100, 39, 10, 20, 30, 11, 21, 31, 210, 220, 230.
  auto codes = [](std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<int> end = {11, 21, 31}, normal = {210, 220, 230}, corners = {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33};
  // Unlike the table in the test before, the expected codes include the subclass marker and name
  // it, because an arc has two markers of its own: its list starts at AcDbCircle and runs on
  // through AcDbArc to the angles.
  struct Case {
    OdDbEntity* entity;
    const char* subclass;
    std::vector<int> codes;  // from the kind's subclass marker on
    std::vector<std::pair<int, std::string>> values;
  };
  const Case cases[] = {
      {line.get(), "AcDbLine", codes({{100}, xyz, end}), {}},
      {thickLine.get(), "AcDbLine", codes({{100, 39}, xyz, end, normal}), {{39, "2.5"}, {220, "1.0"}}},
      {circle.get(), "AcDbCircle", codes({{100}, xyz, {40}}), {{40, "3.0"}}},
      {thickCircle.get(), "AcDbCircle", codes({{100, 39}, xyz, {40}, normal}), {{39, "-1.0"}, {210, "1.0"}}},
      {arc.get(), "AcDbCircle", codes({{100, 39}, xyz, {40, 100, 50, 51}}), {{100, "AcDbArc"}, {50, "90.0"}, {51, "0.0"}}},
      {face.get(), "AcDbFace", codes({{100}, corners}), {}},
      {hidden.get(), "AcDbFace", codes({{100}, corners, {70}}), {{70, "5"}}},
      {solid.get(), "AcDbSolid", codes({{100}, corners, {39}, normal}), {{39, "1.5"}, {33, "2.5"}, {230, "-1.0"}}},
      {trace.get(), "AcDbTrace", codes({{100}, corners}), {{13, "6.0"}, {23, "3.0"}}},
  };
  for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC32}) {
    SCOPED_TRACE(odDbVersionName(v));
    const std::string dxf = writeDxf(*db, v);
    for (const Case& c : cases) {
      const std::string handle = c.entity->objectId().getHandle().asciiA();
      SCOPED_TRACE(std::string(c.entity->isA()->dxfNameA()) + " " + handle);
      const auto groups = recordGroups(dxf, handle);
      // The size of the list stands for not found. The search stops at the first match, and the
      // assertion after it has to come before the offset is used as a start position.
      std::size_t from = groups.size();
      for (std::size_t k = 0; k < groups.size() && from == groups.size(); ++k)
        if (groups[k].first == 100 && groups[k].second == c.subclass) from = k;
      ASSERT_LT(from, groups.size());
      std::vector<int> written;
      for (std::size_t k = from; k < groups.size(); ++k) written.push_back(groups[k].first);
      EXPECT_EQ(written, c.codes);
      for (const auto& [code, value] : c.values)
        EXPECT_NE(std::find(groups.begin() + long(from), groups.end(), std::make_pair(code, value)), groups.end())
            << code << " " << value;
    }

    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, dxf));
    auto open = [&](OdDbEntity* e) { return back->getOdDbObjectId(e->objectId().getHandle()).openObject(); };
    for (OdDbLine* l : {line.get(), thickLine.get()}) {
      auto q = OdDbLine::cast(open(l).get());
      ASSERT_TRUE(q);
      EXPECT_TRUE(q->m_start.isEqualTo(l->m_start) && q->m_end.isEqualTo(l->m_end));
      EXPECT_EQ(q->m_thickness, l->m_thickness);
      EXPECT_TRUE(q->m_normal.isEqualTo(l->m_normal));
    }
    // Serves circles and arcs alike, since both have these four fields under the same names.
    auto sameCircle = [](const auto& q, const auto& c) {
      EXPECT_TRUE(q.m_center.isEqualTo(c.m_center));
      EXPECT_EQ(q.m_radius, c.m_radius);
      EXPECT_EQ(q.m_thickness, c.m_thickness);
      EXPECT_TRUE(q.m_normal.isEqualTo(c.m_normal));
    };
    for (OdDbCircle* c : {circle.get(), thickCircle.get()}) {
      auto q = OdDbCircle::cast(open(c).get());
      ASSERT_TRUE(q);
      sameCircle(*q, *c);
    }
    auto a = OdDbArc::cast(open(arc.get()).get());
    ASSERT_TRUE(a);
    sameCircle(*a, *arc);
    // A quarter turn may lose a digit on its way through degrees, while 0 stays exactly 0 and can
    // be compared directly on the next line.
    EXPECT_NEAR(a->m_startAngle, arc->m_startAngle, 1e-12);
    EXPECT_EQ(a->m_endAngle, 0.0);
    for (OdDbFace* f : {face.get(), hidden.get()}) {
      auto q = OdDbFace::cast(open(f).get());
      ASSERT_TRUE(q);
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(q->m_points[k].isEqualTo(f->m_points[k])) << k;
      EXPECT_EQ(q->m_invisibleEdges, f->m_invisibleEdges);
    }
    // Solid and trace share this base class; the casts give the list one element type, so both go
    // through the same checks.
    for (OdDbFourPointEntity* s : {static_cast<OdDbFourPointEntity*>(solid.get()), static_cast<OdDbFourPointEntity*>(trace.get())}) {
      OdDbObjectPtr o = open(s);
      auto q = OdDbFourPointEntity::cast(o.get());
      // The cast to the common base would accept a trace in place of a solid, so the class itself
      // is compared too.
      ASSERT_TRUE(q && o->isA() == s->isA());
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(q->m_points[k].isEqualTo(s->m_points[k])) << k;
      EXPECT_EQ(q->m_thickness, s->m_thickness);
      EXPECT_TRUE(q->m_normal.isEqualTo(s->m_normal));
    }
  }
}

TEST(DxfWriter, PolygonalWipeoutsAreClosedOnce) {
  // A clip boundary as it stands in memory, and the number of points expected after the round
  // trip. An open polygon of four points gains its closing point and gives 5, a closed one of five
  // stays at 5, and a rectangle keeps its two corners.
  struct Case {
    std::int16_t type;
    std::vector<OdGePoint2d> points;
    std::size_t written;
  };
  const Case cases[] = {
      {2, {{-0.5, 0.5}, {0.3, 0.5}, {0.2, -0.2}, {-0.5, -0.5}}, 5},               // as a DWG holds it
      {2, {{-0.5, 0.5}, {0.3, 0.5}, {0.2, -0.2}, {-0.5, -0.5}, {-0.5, 0.5}}, 5},  // as a DXF holds it
      {1, {{-0.5, -0.5}, {0.5, 0.5}}, 2},                                          // rectangle: two corners
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points.size()) + " points of type " + std::to_string(c.type));
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.createDatabase();
    auto wipeout = OdDbWipeout::createObject();
    wipeout->m_clipping = true;
    wipeout->m_clipType = c.type;
    wipeout->m_clipPoints = c.points;
    auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    ASSERT_TRUE(space);
    space->appendOdDbEntity(wipeout.get());
    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, writeDxf(*db, OdDb::vAC32)));
    auto w = OdDbWipeout::cast(back->getOdDbObjectId(wipeout->objectId().getHandle()).openObject().get());
    ASSERT_TRUE(w);
    // Has to hold before the loop, which indexes the points read back by the positions of the
    // original ones.
    ASSERT_EQ(w->m_clipPoints.size(), c.written);
    for (std::size_t k = 0; k < c.points.size(); ++k) EXPECT_TRUE(w->m_clipPoints[k].isEqualTo(c.points[k]));
    // The loop has covered the points put in; this checks the end of the list, which for the open
    // polygon is the point the writer added.
    if (c.type == 2) EXPECT_TRUE(w->m_clipPoints.back().isEqualTo(c.points.front()));
  }
}

// ezdxf_dimstyle-vars.dwg holds leaders of one vertex; a DXF reader deletes such a leader or
// fails to draw it, so the writer leaves it out and keeps the leaders that have a line.
TEST(DxfWriter, LeadersOfFewerThanTwoVerticesAreLeftOut) {
  OdStaticRxObject<OdDbHostAppServices> services;
  OdDbDatabasePtr db = services.createDatabase();
  auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  ASSERT_TRUE(space);
  // The position in this list equals the number of vertices, 0 to 3, and the checks below use n
  // for both.
  std::vector<OdDbObjectId> ids;
  for (std::size_t n : {0u, 1u, 2u, 3u}) {
    auto leader = OdDbLeader::createObject();
    for (std::size_t k = 0; k < n; ++k) leader->m_vertices.push_back(OdGePoint3d(double(k), 1.0, 0.0));
    space->appendOdDbEntity(leader.get());
    ids.push_back(leader->objectId());
  }
  for (OdDb::DwgVersion v : {OdDb::vAC12, OdDb::vAC15, OdDb::vAC32}) {
    SCOPED_TRACE(int(v));
    const std::string text = writeDxf(*db, v);
    OdDbDatabasePtr back(new OdDbDatabase);
    ASSERT_NO_THROW(odDxfReadDatabase(*back, text));
    for (std::size_t n = 0; n < ids.size(); ++n) {
      auto l = OdDbLeader::cast(back->getOdDbObjectId(ids[n].getHandle()).openObject().get());
      // The leaders of none and one vertex must be absent under their handles, while those of two
      // and three keep their full count. The limit thus lies between one and two vertices in each
      // of the versions tried.
      if (n < 2) {
        EXPECT_FALSE(l) << n << " vertices";
      } else {
        ASSERT_TRUE(l) << n << " vertices";
        EXPECT_EQ(l->m_vertices.size(), n);
      }
    }
  }
}

}  // namespace

// A damaged drawing may hold a handle (or a seed) near 2^64; the records the writer numbers
// itself must not wrap round to 0 or onto handles in use.
TEST(DxfWriter, RecordsItNumbersItselfStayClearOfHandlesNear2To64) {
  // The largest 64-bit value, 2^64 - 1. Adding one to it gives 0, so a plain count upward from the
  // highest handle in use would fail here.
  constexpr std::uint64_t kTop = ~std::uint64_t(0);
  // A handle or seed of 0 in a row means that this part is not used, and the matching step below
  // is skipped.
  for (const auto& [name, handle, seed] : std::vector<std::tuple<const char*, std::uint64_t, std::uint64_t>>{
           {"reference to the last handle but one", kTop - 1, 0},
           {"reference to the last handle", kTop, 0},
           {"seed at the top", 0, kTop}}) {
    SCOPED_TRACE(name);
    OdStaticRxObject<OdDbHostAppServices> services;
    OdDbDatabasePtr db = services.createDatabase();
    auto space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    ASSERT_TRUE(space);
    auto line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 1, 0));
    space->appendOdDbEntity(line.get());
    // Kept as a plain handle so that the line can be looked up in the file read back, where a
    // wrapped number could have landed on it.
    const OdDbHandle lineHandle = line->objectId().getHandle();
    // Makes the handle known to the database without adding an object for it, as a damaged
    // reference would.
    if (handle) db->getOdDbObjectId(OdDbHandle(handle), true);
    if (seed) db->setHandseed(OdDbHandle(seed));
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC32}) {
      const std::string text = writeDxf(*db, v);
      EXPECT_FALSE(hasRecordWithHandleZero(text));
      OdDbDatabasePtr back(new OdDbDatabase);
      ASSERT_NO_THROW(odDxfReadDatabase(*back, text));
      EXPECT_TRUE(OdDbLine::cast(back->getOdDbObjectId(lineHandle).openObject().get())) << "the line is kept";
      // Every record's handle is its own.
      std::set<std::string> seen;
      std::istringstream in(text);
      std::string code, value, previous;
      while (std::getline(in, code) && std::getline(in, value)) {
        // Looks for a 5 group directly after the 0 that opens a record, with the codes still
        // padded to three characters. A 5 elsewhere, such as the value of a header variable, is no
        // record's handle and is passed over.
        if (code == "  5" && previous == "  0") {
          // insert reports false when the handle was there already, so the failure names the one
          // that was given out twice.
          EXPECT_TRUE(seen.insert(value).second) << "handle " << value << " twice";
        }
        previous = code;
      }
    }
  }
}

