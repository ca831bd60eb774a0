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
