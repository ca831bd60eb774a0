// The page of a converted drawing holds the whole drawing: its size follows what the entities
// cover, and lines without ends reach the page's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "OutputFixtures.h"
#include "ProcessRunner.h"

namespace {

std::string drawing(const std::string& entities) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
         "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
         "0 SECTION|2 ENTITIES|" +
         entities + "0 ENDSEC|";
}

struct Page {
  RunResult run;
  std::string svg;  // empty when no page was written
  double width = 0, height = 0;
};

Page convert(const std::string& entities, const std::vector<std::string>& options = {"-MODEL"}) {
  TempDir dir;
  const std::string in = dir.path + "/in.dxf", out = dir.path + "/out.svg";
  writeFixture(in, drawing(entities));
  std::vector<std::string> argv = {QX_VECTOR_BINARY, in, out, "-F=SVG"};
  argv.insert(argv.end(), options.begin(), options.end());
  Page p;
  p.run = runProcess(argv, {"ASAN_OPTIONS=detect_leaks=0"});
  std::ifstream f(out, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  p.svg = s.str();
  std::smatch m;
  if (std::regex_search(p.svg, m, std::regex("viewBox=\"0 0 ([-0-9.e]+) ([-0-9.e]+)\""))) {
    p.width = std::stod(m[1].str());
    p.height = std::stod(m[2].str());
  }
  return p;
}

std::string drawingPart(const std::string& svg) {
  size_t at = svg.find("sm_main_drawing");
  return at == std::string::npos ? svg : svg.substr(at);
}

}  // namespace

// The page is the box of what is drawn: an arc's bulge counts, not only its ends, and a drawing
// that is flat in one direction, or a single point, still gets a page.
TEST(PageEdges, PageSizeFollowsTheDrawing) {
  struct Case {
    const char* what;
    std::string entities;
    double width, height;  // of the viewBox, paper units (the longer side is 2500)
  };
  const Case cases[] = {
      {"upper half circle", "0 ARC|5 20|8 0|10 0|20 0|30 0|40 10|50 0|51 180|", 2500, 1250},
      {"left half circle", "0 ARC|5 20|8 0|10 0|20 0|30 0|40 10|50 90|51 270|", 1250, 2500},
      {"three quarters through the top", "0 ARC|5 20|8 0|10 0|20 0|30 0|40 10|50 315|51 225|", 2500,
       2500 * (1 + std::sqrt(0.5)) / 2},
      {"half circle as a polyline bulge",
       "0 LWPOLYLINE|5 20|100 AcDbEntity|8 0|100 AcDbPolyline|90 2|70 0|10 -10|20 0|42 1|10 10|20 0|", 2500, 1250},
      {"one vertical line", "0 LINE|5 20|8 0|10 5|20 0|30 0|11 5|21 100|31 0|", 25, 2500},
      {"one horizontal line", "0 LINE|5 20|8 0|10 0|20 3|30 0|11 40|21 3|31 0|", 2500, 25},
      {"points in one place", "0 POINT|5 20|8 0|10 5|20 7|30 0|0 POINT|5 21|8 0|10 5|20 7|30 0|", 2500, 2500},
  };
  for (const Case& c : cases) {
    Page p = convert(c.entities);
    EXPECT_EQ(p.run.exitStatus, 0) << c.what << "\n" << p.run.out;
    EXPECT_EQ(p.run.out.find("Empty View"), std::string::npos) << c.what << "\n" << p.run.out;
    ASSERT_FALSE(p.svg.empty()) << c.what << "\n" << p.run.out;
    EXPECT_NEAR(p.width, c.width, 1) << c.what;
    EXPECT_NEAR(p.height, c.height, 1) << c.what;
  }
}

// The half circle's path starts and ends on the page's lower edge and its radius is the page's
// height: the curve touches the top edge instead of leaving the page.
TEST(PageEdges, AHalfCircleIsDrawnInsideItsPage) {
  Page p = convert("0 ARC|5 20|8 0|10 0|20 0|30 0|40 10|50 0|51 180|");
  std::smatch m;
  const std::string part = drawingPart(p.svg);
  ASSERT_TRUE(std::regex_search(part, m, std::regex("d=\"M([-0-9.]+),([-0-9.]+)A ([0-9.]+) [0-9.]+ 0 1 0 ([-0-9.]+) ([-0-9.]+)\"")))
      << part;
  EXPECT_NEAR(std::stod(m[1].str()), 2500, 1);
  EXPECT_NEAR(std::stod(m[2].str()), p.height, 1);
  EXPECT_NEAR(std::stod(m[3].str()), p.height, 1);
  EXPECT_NEAR(std::stod(m[4].str()), 0, 1);
  EXPECT_NEAR(std::stod(m[5].str()), p.height, 1);
}

// The points of a one-point drawing sit in the middle of their page.
TEST(PageEdges, APointDrawingCentresItsPoints) {
  Page p = convert("0 POINT|5 20|8 0|10 5|20 7|30 0|");
  ASSERT_FALSE(p.svg.empty()) << p.run.out;
  EXPECT_NE(drawingPart(p.svg).find("class=\"brvPoints\" d=\"M1249.7,1250h"), std::string::npos) << drawingPart(p.svg);
}

// A drawing with nothing on it still writes no page.
TEST(PageEdges, AnEmptyDrawingStaysEmpty) {
  Page p = convert("");
  EXPECT_NE(p.run.out.find("Empty View"), std::string::npos) << p.run.out;
  EXPECT_TRUE(p.svg.empty());
}

namespace {

// A 100 x 100 header box and a line across it, and a block reference far to the right that
// makes the page ten times wider than the header's box.
std::string infiniteLines(const std::string& lines) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $EXTMIN|10 0|20 0|30 0|9 $EXTMAX|10 100|20 100|30 0|0 ENDSEC|"
         "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
         "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 FAR|70 0|10 0|20 0|30 0|3 FAR|"
         "0 LINE|5 21|8 0|10 0|20 0|30 0|11 0|21 100|31 0|0 ENDBLK|8 0|0 ENDSEC|"
         "0 SECTION|2 ENTITIES|0 LINE|5 22|8 0|10 0|20 0|30 0|11 100|21 100|31 0|"
         "0 INSERT|5 23|8 0|2 FAR|10 1000|20 0|30 0|" +
         lines + "0 ENDSEC|";
}

std::string xline(const char* handle, int color, const char* base, const char* direction) {
  return std::string("0 XLINE|5 ") + handle + "|100 AcDbEntity|8 0|62 " + std::to_string(color) +
         "|100 AcDbXline|" + base + "|" + direction + "|";
}

std::string ray(const char* handle, int color, const char* base, const char* direction) {
  return std::string("0 RAY|5 ") + handle + "|100 AcDbEntity|8 0|62 " + std::to_string(color) + "|100 AcDbRay|" +
         base + "|" + direction + "|";
}

// The paths of one colour group of the page.
std::string colourGroup(const std::string& svg, int color) {
  const std::string head = "class=\"sRGB_" + std::to_string(color) + "\" >\n";
  size_t at = svg.find(head);
  if (at == std::string::npos) return std::string();
  at += head.size();
  return svg.substr(at, svg.find("</g>", at) - at);
}

}  // namespace

// Construction lines and rays run to the edges of the page (0..1000 x 0..100 in the drawing,
// 2500 x 250 on paper), wherever their base lies; a ray that points away from the page is not
// drawn, and none of them makes the page larger.
TEST(PageEdges, XlinesAndRaysReachThePageEdges) {
  TempDir dir;
  const std::string in = dir.path + "/lines.dxf", out = dir.path + "/lines.svg";
  writeFixture(in, infiniteLines(xline("30", 1, "10 50|20 50|30 0", "11 1|21 0|31 0") +
                                 xline("31", 2, "10 500|20 -500|30 0", "11 0|21 1|31 0") +
                                 ray("32", 3, "10 100|20 20|30 0", "11 1|21 0|31 0") +
                                 ray("33", 4, "10 -50|20 50|30 0", "11 -1|21 0|31 0") +
                                 ray("34", 5, "10 1000|20 100|30 0", "11 -0.6|21 -0.8|31 0")));
  RunResult r = runProcess({QX_VECTOR_BINARY, in, out, "-F=SVG", "-MODEL"}, {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  std::ifstream f(out, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  const std::string svg = s.str();
  EXPECT_NE(svg.find("viewBox=\"0 0 2500 250\""), std::string::npos) << svg.substr(0, 800);
  const std::string part = drawingPart(svg);
  EXPECT_EQ(colourGroup(part, 1), "<path id=\"sm_4\" class=\"ZW\" d=\"M0,125H2500\" />\n") << part;
  EXPECT_NE(colourGroup(part, 2).find("d=\"M1250,250V0\""), std::string::npos) << part;
  EXPECT_NE(colourGroup(part, 3).find("d=\"M250,200H2500\""), std::string::npos) << part;
  EXPECT_EQ(colourGroup(part, 4).find("<path"), std::string::npos) << part;
  // From the page's upper right corner down to its lower edge.
  EXPECT_NE(colourGroup(part, 5).find("d=\"M2500,0L2312.5,250\""), std::string::npos) << part;
}

// The DWG's construction line crosses the whole page and its ray runs from its base to the
// page's edge (they were a short piece in the middle, and nothing).
TEST(PageEdges, CorpusXlineAndRayReachThePageEdges) {
  TempDir dir;
  const std::string out = dir.path + "/example.svg";
  RunResult r = runProcess({QX_VECTOR_BINARY, "../shared/corpus/dwg/libredwg_example_2018.dwg", out, "-F=SVG", "-MODEL"},
                           {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  std::ifstream f(out, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  const std::string svg = s.str();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\""))) << r.out;
  const double W = std::stod(m[1].str()), H = std::stod(m[2].str());
  auto onEdge = [&](double x, double y) {
    return std::fabs(x) < 0.5 || std::fabs(x - W) < 0.5 || std::fabs(y) < 0.5 || std::fabs(y - H) < 0.5;
  };
  // Segments "Mx,yLx,y" of a layer's group, with both ends on the page's edge or only the last.
  auto edgeSegments = [&](const std::string& layer, bool bothEnds) {
    size_t at = svg.find("<g id=\"layer_" + layer + "\"");
    if (at == std::string::npos) return 0;
    const std::string group = svg.substr(at, svg.find("\n<g id=\"layer_", at + 1) - at);
    int found = 0;
    const std::regex seg("M([-0-9.]+),([-0-9.]+)L([-0-9.]+),([-0-9.]+)");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), seg); it != std::sregex_iterator(); ++it) {
      const double x1 = std::stod((*it)[1].str()), y1 = std::stod((*it)[2].str());
      const double x2 = std::stod((*it)[3].str()), y2 = std::stod((*it)[4].str());
      if (onEdge(x2, y2) && (onEdge(x1, y1) == bothEnds) && std::hypot(x2 - x1, y2 - y1) > 100) ++found;
    }
    return found;
  };
  EXPECT_EQ(edgeSegments("Tavolo_20_2", true), 1) << "the construction line";
  EXPECT_EQ(edgeSegments("Tavolo_20_3", false), 1) << "the ray";
}

namespace {

// A multileader turned 15 degrees with a framed two-paragraph text whose first word is wider
// than the text's width of 20 (right aligned, so the word reaches out to the left of that
// width); flow 1 is horizontal, 3 vertical.
std::string rotatedMultileader(int flow) {
  return "0 SECTION|2 HEADER|9 $ACADVER|1 AC1027|0 ENDSEC|"
         "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|5 10|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|"
         "0 TABLE|2 STYLE|70 1|0 STYLE|5 11|100 AcDbSymbolTableRecord|100 AcDbTextStyleTableRecord|2 Standard|70 0|"
         "40 0|41 1|50 0|71 0|42 2.5|3 arial.ttf|4 |0 ENDTAB|0 ENDSEC|"
         "0 SECTION|2 ENTITIES|0 MULTILEADER|5 30|100 AcDbEntity|8 0|100 AcDbMLeader|270 2|300 CONTEXT_DATA{|40 1|"
         "10 60|20 20|30 0|41 8|140 2|145 2|290 1|304 MULTILEADER\\PTEST|11 0|21 0|31 1|340 11|12 90|22 30|32 0|"
         "13 0.9659258262890683|23 0.25881904510252074|33 0|42 0.2617993877991494|43 20|44 0|45 1|170 1|171 3|"
         "172 " + std::to_string(flow) + "|"
         "302 LEADER{|290 1|291 1|10 50|20 20|30 0|11 0.9659258262890683|21 0.25881904510252074|31 0|40 8|"
         "304 LEADER_LINE{|10 10|20 -20|30 0|305 }|303 }|301 }|170 1|290 1|291 1|292 1|0 ENDSEC|";
}

bool insideConvex(const std::vector<std::pair<double, double>>& ring, double x, double y) {
  int sign = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const double cross = (ring[i + 1].first - ring[i].first) * (y - ring[i].second) -
                         (ring[i + 1].second - ring[i].second) * (x - ring[i].first);
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

}  // namespace

// The frame of a rotated multileader encloses its text: every line starts inside it, the line
// wider than the text's width included (the frame stood over the width alone). With vertical
// flow the paragraphs stand on one line, not wrapped at the width, as AutoCAD draws them with
// horizontal fonts (its own graphics of such multileaders place the text so).
TEST(PageEdges, ARotatedMultileaderFrameEnclosesItsText) {
  struct Case {
    int flow;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{1, {"MULTILEADER", "TEST"}}, Case{3, {"MULTILEADER TEST"}}}) {
    TempDir dir;
    const std::string in = dir.path + "/mleader.dxf", out = dir.path + "/mleader.svg";
    writeFixture(in, rotatedMultileader(c.flow));
    RunResult r = runProcess({QX_VECTOR_BINARY, in, out, "-F=SVG", "-MODEL"}, {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::ifstream f(out, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string part = drawingPart(s.str());
    // The frame: the closed five-point run of the leader's path.
    std::smatch m;
    const std::string num = "([-0-9.]+),([-0-9.]+)";
    ASSERT_TRUE(std::regex_search(part, m, std::regex("M" + num + "L" + num + "L" + num + "L" + num + "L" + num + "\"")))
        << part;
    std::vector<std::pair<double, double>> ring;
    for (int k = 0; k < 5; ++k) ring.emplace_back(std::stod(m[1 + 2 * k].str()), std::stod(m[2 + 2 * k].str()));
    EXPECT_NEAR(ring.front().first, ring.back().first, 0.02);
    EXPECT_NEAR(ring.front().second, ring.back().second, 0.02);
    std::vector<std::string> lines;
    const std::regex text("<text id=\"sm_[0-9]+\" transform=\"translate\\(([-0-9.]+) ([-0-9.]+)\\) rotate\\(345\\)[^>]*>([^<]*)<");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), text); it != std::sregex_iterator(); ++it) {
      lines.push_back((*it)[3].str());
      EXPECT_TRUE(insideConvex(ring, std::stod((*it)[1].str()), std::stod((*it)[2].str())))
          << "flow " << c.flow << ": " << (*it)[0].str() << "\n" << part;
    }
    EXPECT_EQ(lines, c.lines) << "flow " << c.flow << "\n" << part;
  }
}
