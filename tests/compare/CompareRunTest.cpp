// The comparison through the program: the SVG's result layers and compare classes, the log and
// the per-object CSV.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CompareFixtures.h"
#include "ProcessRunner.h"

namespace {

const std::string kCorpus = "../shared/corpus/";

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult runCompare(const std::string& base, const std::string& fresh, const std::string& out) {
  return runProcess({QX_BINARY, base, out, "-F=SVG", "-COMPARE=" + fresh}, {"ASAN_OPTIONS=detect_leaks=0"});
}

bool hasLine(const RunResult& r, const std::string& line) {
  for (const std::string& l : r.lines())
    if (l == line) return true;
  return false;
}

// Layer group of the SVG ("Changed_20_Original_20_Layer") -> handles of the elements in it.
std::map<std::string, std::set<std::string>> handlesByLayer(const std::string& svg) {
  std::map<std::string, std::set<std::string>> byLayer;
  std::string layer;
  static const std::regex token(R"re(<g id="layer_([^"]*)"|smjs:handle=['"]([0-9A-F]+))re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), token); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      layer = (*it)[1];
      byLayer[layer];
    } else {
      byLayer[layer].insert((*it)[2]);
    }
  }
  return byLayer;
}

std::string describe(const std::map<std::string, std::set<std::string>>& layers) {
  std::string s;
  for (const auto& [layer, handles] : layers) {
    s += layer + ":";
    for (const std::string& h : handles) s += " " + h;
    s += "\n";
  }
  return s;
}

// The element (its whole tag) that carries a handle.
std::string elementOf(const std::string& svg, const std::string& handle) {
  const std::size_t at = svg.find("smjs:handle='" + handle + "'");
  if (at == std::string::npos) return "";
  const std::size_t open = svg.rfind('<', at), close = svg.find('>', at);
  return svg.substr(open, close - open + 1);
}

}  // namespace

TEST(CompareRun, TwoVersionsShowOnTheResultLayers) {
  TempDir dir;
  const std::string base = dir.file("base.dxf", versionDrawing(false));
  const std::string fresh = dir.file("new.dxf", versionDrawing(true));
  const std::string out = dir.path + "/plan.svg";
  RunResult r = runCompare(base, fresh, out);
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  for (const char* line : {"Added Objects", "Changed Objects", "Done with RunCompare", "Done with Compare",
                           "WARNING: Unsupported entity type in Compare: AcDbFace"})
    EXPECT_TRUE(hasLine(r, line)) << line << "\n" << r.out;

  const std::string svg = readText(out);
  auto layers = handlesByLayer(svg);
  for (const char* name : {"Unchanged", "Unchanged_20_Layer_20_Off", "Deleted", "Added", "Changed",
                           "Changed_20_Original_20_Layer", "Unsupported_20_Entity_20_Type"})
    EXPECT_EQ(layers.count(name), 1u) << name;
  EXPECT_EQ(layers["Deleted"], (std::set<std::string>{"31"})) << describe(layers);
  EXPECT_EQ(layers["Unchanged_20_Layer_20_Off"], (std::set<std::string>{"37"}));
  EXPECT_EQ(layers["Unsupported_20_Entity_20_Type"], (std::set<std::string>{"39"}));
  EXPECT_EQ(layers["Unchanged"], (std::set<std::string>{"28"}));  // the identical dimension's line
  // The moved line, the changed attribute, and block B drawn through its changed reference (the
  // viewer draws a block's entities on the layer of their reference).
  EXPECT_TRUE(layers["Changed_20_Original_20_Layer"].count("30"));
  EXPECT_TRUE(layers["Changed_20_Original_20_Layer"].count("33"));
  EXPECT_TRUE(layers["Changed_20_Original_20_Layer"].count("21"));
  EXPECT_EQ(layers["Added"].size(), 1u);    // the copy of the new text
  EXPECT_EQ(layers["Changed"].size(), 3u);  // copies of the new line, attribute and block B's reference

  // The moved line carries its change classes; an unchanged one carries none.
  const std::string moved = elementOf(svg, "30");
  EXPECT_NE(moved.find("cmpCoord"), std::string::npos) << moved;
  EXPECT_NE(moved.find("smjs:compare='Coord'"), std::string::npos) << moved;
  EXPECT_EQ(elementOf(svg, "28").find("cmp"), std::string::npos);

  // The per-object CSV lists the elements with their handles, reference handles and classes.
  const std::string csv = readText(dir.path + "/plan.csv");
  EXPECT_TRUE(std::regex_search(csv, std::regex("(^|\n)sm_[0-9]+,30,,Line,\"\"\n"))) << csv;
  EXPECT_TRUE(std::regex_search(csv, std::regex("(^|\n)sm_[0-9]+,33,32,Attribute,\"TAG_[0-9]+\"\n"))) << csv;
  EXPECT_TRUE(std::regex_search(csv, std::regex("(^|\n)sm_[0-9]+,21,36,Circle,\"B_[0-9]+\"\n"))) << csv;
}

TEST(CompareRun, ADrawingComparedWithItselfIsAllUnchanged) {
  TempDir dir;
  const std::string base = dir.file("base.dxf", versionDrawing(true));
  const std::string out = dir.path + "/same.svg";
  RunResult r = runCompare(base, base, out);
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_FALSE(hasLine(r, "Added Objects"));
  EXPECT_FALSE(hasLine(r, "Changed Objects"));
  const std::string svg = readText(out);
  EXPECT_EQ(svg.find("smjs:compare"), std::string::npos);
  auto layers = handlesByLayer(svg);
  for (const char* name : {"Deleted", "Added", "Changed", "Changed_20_Original_20_Layer"})
    EXPECT_EQ(layers.count(name), 0u) << name;
  EXPECT_FALSE(layers["Unchanged"].empty());
}

// The same drawing saved as DWG and as DXF. What they hold apart is one anonymous block whose
// entities the DXF numbers anew: those are deleted and added; nothing else changes.
TEST(CompareRun, ACorpusDrawingAndItsDxfTwin) {
  const std::string dwg = kCorpus + "dwg/acadsharp_sample_AC1015.dwg";
  const std::string dxf = kCorpus + "dxf/acadsharp_sample_AC1015_ascii.dxf";
  TempDir dir;
  const std::string out = dir.path + "/twin.svg";
  RunResult r = runCompare(dwg, dxf, out);
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string svg = readText(out);
  EXPECT_EQ(svg.find("smjs:compare"), std::string::npos);
  auto layers = handlesByLayer(svg);
  EXPECT_GT(layers["Unchanged"].size(), 100u);
  for (const auto& [layer, handles] : layers) {
    EXPECT_EQ(layer.rfind("Changed", 0), std::string::npos) << layer;
    if (layer == "Deleted")
      for (const std::string& h : handles) EXPECT_TRUE(h == "1032" || h == "1033" || h == "1034") << h;
  }
}
