// Drawings with numbers and records a careless reader trips on: each converts, its output says
// what the drawing holds, and the DXF written from it is one an independent reader accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "OdDbModel.h"
#include "OdDxfCodec.h"

namespace {

const std::string kHostile = std::string(QX_ROOT) + "/tests/app/hostile/";

int count(const std::string& text, const std::string& what)
{
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// The values of one group code in DXF text, in order.
std::vector<std::string> groupValues(const std::string& dxf, const std::string& code)
{
  std::vector<std::string> values;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= dxf.size()) {
    std::size_t end = dxf.find('\n', start);
    if (end == std::string::npos)
      end = dxf.size();
    std::string line = dxf.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string c = lines[i];
    c.erase(0, c.find_first_not_of(' '));
    if (c == code)
      values.push_back(lines[i + 1]);
  }
  return values;
}

// The most negative colour number (on a layer and on a line), the most negative face count of a
// mesh, and arc edges of solid hatches with start or end angles of 9.2e18 and -1e308: each
// drawing converts within the time limit and shows what it holds.
TEST(HostileInput, HugeNumbersInDrawingsConvert)
{
  struct Case {
    const char* file;
    int paths;  // drawn paths in the page
  };
  const Case cases[] = {
      // The layer of the negative colour is off: only the line on layer 0 shows.
      {"colour_most_negative.dxf", 1},
      // The mesh's face list ends at the bad count: only the line shows.
      {"mesh_face_count_most_negative.dxf", 1},
      // Four hatches, each filled: the three with huge angles and a half disc.
      {"hatch_arc_huge_angles.dxf", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    // The limit only turns an endless loop into a failure; it measures nothing.
    const RunResult run = runProcess({"timeout", "120", QX_BINARY, kHostile + c.file, "out.svg", "-F=SVG"}, {}, dir.path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    ASSERT_TRUE(exists(dir.path + "/out.svg")) << run.out;
    const std::string svg = readWholeFile(dir.path + "/out.svg");
    EXPECT_EQ(count(svg, "<path "), c.paths) << svg;
  }
  // The line of the negative colour number is drawn by its layer, the other line not at all.
  TempDir dir;
  ASSERT_EQ(runQx({kHostile + "colour_most_negative.dxf", "out.svg", "-F=SVG"}, dir.path).exitStatus, 0);
  const std::string svg = readWholeFile(dir.path + "/out.svg");
  EXPECT_NE(svg.find("d=\"M0,1250L2500,0\""), std::string::npos) << svg;
}

// A drawing whose handle seed is 0 (as a damaged header gives) and whose named-object dictionary
// has entries without a name or a target: the DXF written has a real handle on every record and
// leaves those entries out, and ezdxf reads it.
TEST(HostileInput, DxfWrittenFromADamagedModelHasRealHandles)
{
  OdDbDatabasePtr db(new OdDbDatabase);
  odDxfReadDatabase(*db, readWholeFile(kHostile + "colour_most_negative.dxf"));
  // A record added to such a model takes a real handle, and so do the records the writer makes.
  db->setHandseed(OdDbHandle(std::uint64_t(0)));
  auto layers = OdDbLayerTable::cast(db->getLayerTableId().openObject().get());
  ASSERT_TRUE(layers);
  OdSmartPtr<OdDbLayerTableRecord> added = OdDbLayerTableRecord::createObject();
  added->m_name = "Added";
  OdDbObjectId addedId = layers->add(added.get());
  EXPECT_FALSE(addedId.getHandle().isNull());
  auto nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject().get());
  ASSERT_TRUE(nod);
  nod->setAtId("", addedId);
  nod->setAtId("NOTHING", OdDbObjectId());
  db->setHandseed(OdDbHandle(std::uint64_t(0)));

  TempDir dir;
  const std::string path = dir.path + "/out.dxf";
  {
    OdSmartPtr<OdMemoryStream> out = OdMemoryStream::createObject();
    odDxfWriteDatabase(*db, *out, OdDb::vAC32);
    std::ofstream(path, std::ios::binary) << out->buffer();
  }
  const std::string dxf = readWholeFile(path);
  for (const char* code : {"5", "105"})
    for (const std::string& v : groupValues(dxf, code))
      EXPECT_NE(v, "0") << "group " << code;
  for (const std::string& v : groupValues(dxf, "3"))
    EXPECT_NE(v, "NOTHING");
  const RunResult check = runEzdxf(
      "d = ezdxf.readfile(sys.argv[1])\n"
      "names = sorted(k for k in d.rootdict.keys())\n"
      "print(d.layers.has_entry('Added'), '' in names, 'NOTHING' in names)",
      path);
  EXPECT_EQ(check.out, "True False False\n") << check.out;
}

// Real drawings hold a named-object dictionary entry without a name pointing at handle 0: the
// DXF written from them leaves it out, and ezdxf's root dictionary has no such key.
TEST(HostileInput, NamelessDictionaryEntriesOfRealDrawingsAreLeftOut)
{
  for (const char* name : {"libredwg_example_r13.dwg", "libredwg_example_2000.dwg"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string input = std::string(QX_ROOT) + "/../shared/corpus/dwg/" + name;
    ASSERT_TRUE(exists(input));
    ASSERT_EQ(runQx({input, "out.dxf", "-F=DXF", "-Q"}, dir.path).exitStatus, 0);
    const std::string dxf = readWholeFile(dir.path + "/out.dxf");
    EXPECT_EQ(dxf.find("\n  3\n\n350\n"), std::string::npos);
    EXPECT_EQ(dxf.find("\n  3\n\n360\n"), std::string::npos);
    const RunResult check = runEzdxf("d = ezdxf.readfile(sys.argv[1])\n"
                                     "print('' in d.rootdict.keys(), 'ACAD_GROUP' in d.rootdict.keys())",
                                     dir.path + "/out.dxf");
    EXPECT_EQ(check.out, "False True\n") << check.out;
  }
}

// The same through the DXF reader: an entry without a name or target is dropped with a notice.
TEST(HostileInput, DictionaryEntriesWithoutANameOrTargetAreDroppedWhenRead)
{
  const std::string dxf = readWholeFile(kHostile + "colour_most_negative.dxf");
  auto read = [&](const std::vector<std::pair<int, std::string>>& entries, int& notices) {
    std::vector<std::pair<int, std::string>> groups = {{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"},
                                                       {330, "0"}, {100, "AcDbDictionary"}};
    groups.insert(groups.end(), entries.begin(), entries.end());
    groups.insert(groups.end(), {{0, "DICTIONARY"}, {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {0, "ENDSEC"}});
    OdDbDatabasePtr db(new OdDbDatabase);
    OdDbAuditInfo audit;
    OdDbReadOptions options;
    options.auditInfo = &audit;
    odDxfReadDatabase(*db, dxf.substr(0, dxf.rfind("  0\nEOF")) + dxfGroups(groups) + "  0\nEOF\n", options);
    notices = audit.numErrors();
    std::vector<std::string> names;
    auto nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject().get());
    if (nod)
      for (const auto& [name, id] : nod->entries())
        names.push_back(name + "=" + (id.isNull() ? std::string("0") : id.getHandle().asciiA()));
    return names;
  };
  int plain = 0, damaged = 0;
  const auto expected = read({{3, "KEPT"}, {350, "D"}}, plain);
  const auto names = read({{3, ""}, {350, "D"}, {3, "KEPT"}, {350, "D"}, {3, "EMPTY"}, {350, "0"}}, damaged);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(damaged, plain + 2);
}

// 2018 drawings name the line types of their multiline styles' elements by handle: the DXF
// written names them, as ezdxf's drawing add-on needs.
TEST(HostileInput, MultilineStyleElementsOfDwg2018HaveLineTypes)
{
  for (const char* name : {"libredwg_example_2018.dwg", "acadsharp_sample_AC1032.dwg"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string input = std::string(QX_ROOT) + "/../shared/corpus/dwg/" + name;
    ASSERT_TRUE(exists(input));
    const RunResult run = runQx({input, "out.dxf", "-F=DXF", "-Q"}, dir.path);
    ASSERT_EQ(run.exitStatus, 0) << run.out;
    const RunResult check = runEzdxf(
        "d = ezdxf.readfile(sys.argv[1])\n"
        "known = {lt.dxf.name.upper() for lt in d.linetypes}\n"
        "found = [e.linetype for s in d.objects.query('MLINESTYLE') for e in s.elements]\n"
        "print(len(found) > 0, all(t.upper() in known for t in found), sorted(set(found)))",
        dir.path + "/out.dxf");
    EXPECT_EQ(check.out.substr(0, 10), "True True ") << check.out;
  }
}

}  // namespace
