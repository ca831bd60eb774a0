// What a written page shows: the colour each element is painted in (through its colour group's
// class and the style sheet), what is filled, and the size of filled areas in page units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "OutputFixtures.h"
#include "ProcessRunner.h"

namespace {

RunResult convert(const std::string& dxf, const std::string& svg) {
  return runProcess({QX_VECTOR_BINARY, dxf, svg, "-F=SVG", "-MODEL"}, {"ASAN_OPTIONS=detect_leaks=0"});
}

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// The box of a path's "d" as the writer writes it (M, L, H, V absolute; l, h, v relative; Z).
Box pathBox(const std::string& d) {
  Box b;
  double x = 0, y = 0;
  const std::regex step("([MLHVlhvZ])\\s*([-0-9.eE]*)(?:,([-0-9.eE]+))?");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), step); it != std::sregex_iterator(); ++it) {
    const char c = (*it)[1].str()[0];
    const double a = (*it)[2].length() ? std::stod((*it)[2]) : 0, e = (*it)[3].length() ? std::stod((*it)[3]) : 0;
    if (c == 'M' || c == 'L') x = a, y = e;
    else if (c == 'l') x += a, y += e;
    else if (c == 'H') x = a;
    else if (c == 'h') x += a;
    else if (c == 'V') y = a;
    else if (c == 'v') y += a;
    b.add(x, y);
  }
  return b;
}

// One element of the drawing with the colour its nearest colour group paints it in.
struct Drawn {
  std::string tag;     // path, circle, text ...
  std::string attrs;   // the element's attributes as written
  std::string colour;  // "#F00"
  bool filled = false; // in a fill group (fRGB_) rather than a stroke group (sRGB_)
  std::string attr(const std::string& name) const {
    std::smatch m;
    return std::regex_search(attrs, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
  }
  Box box() const {
    if (tag == "circle") {
      const double cx = std::stod(attr("cx")), cy = std::stod(attr("cy")), r = std::stod(attr("r"));
      Box b;
      b.add(cx - r, cy - r);
      b.add(cx + r, cy + r);
      return b;
    }
    return pathBox(attr("d"));
  }
};

std::vector<Drawn> drawnElements(const std::string& svg) {
  std::map<std::string, std::string> classColour;
  const std::regex rule("\\.([sf])RGB_([0-9]+) \\{\\s*stroke: ([^;]+);\\s*fill: ([^;]+);");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rule); it != std::sregex_iterator(); ++it)
    classColour[(*it)[1].str() + (*it)[2].str()] = (*it)[1].str() == "s" ? (*it)[3].str() : (*it)[4].str();
  std::vector<Drawn> out;
  const size_t body = svg.find("<g id=\"sm_main_drawing\"");
  if (body == std::string::npos) return out;
  std::vector<std::pair<std::string, bool>> groups = {{"", false}};
  const std::regex tag("<(/?)([a-z]+)([^>]*)>");
  for (auto it = std::sregex_iterator(svg.begin() + long(body), svg.end(), tag); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[2], attrs = (*it)[3];
    if (name == "g") {
      if ((*it)[1].length()) {
        if (groups.size() > 1) groups.pop_back();
        continue;
      }
      std::smatch m;
      if (std::regex_search(attrs, m, std::regex("class=\"([sf])RGB_([0-9]+)\"")))
        groups.push_back({classColour[m[1].str() + m[2].str()], m[1].str() == "f"});
      else
        groups.push_back(groups.back());
    } else if (!(*it)[1].length() && name != "a" && name != "tspan") {
      out.push_back({name, attrs, groups.back().first, groups.back().second});
    }
  }
  return out;
}

std::vector<Drawn> convertAndRead(const std::string& compact, RunResult* run = nullptr) {
  TempDir dir;
  writeFixture(dir.path + "/in.dxf", compact);
  RunResult r = convert(dir.path + "/in.dxf", dir.path + "/out.svg");
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  if (run) *run = r;
  return drawnElements(readAll(dir.path + "/out.svg"));
}

const char* kHead =
    "0 SECTION|2 HEADER|9 $ACADVER|1 AC1018|0 ENDSEC|"
    "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 3|"
    "0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
    "0 LAYER|2 BLUE|70 0|62 5|6 CONTINUOUS|"
    "0 LAYER|2 GREEN|70 0|62 3|6 CONTINUOUS|"
    "0 ENDTAB|0 ENDSEC|";

}  // namespace

// Inside a block an entity keeps its own colour (index or true colour); BYBLOCK takes the
// reference's colour, through a nested reference too, and BYLAYER on layer "0" the reference's
// layer. Everything came out in the reference's colour.
TEST(PageLooks, ColoursInsideBlocks) {
  const std::string drawing =
      std::string(kHead) +
      "0 SECTION|2 BLOCKS|"
      "0 BLOCK|8 0|2 INNER|70 0|10 0|20 0|30 0|3 INNER|"
      "0 CIRCLE|8 0|62 0|10 0|20 0|30 0|40 2|"
      "0 ENDBLK|8 0|"
      "0 BLOCK|8 0|2 OUTER|70 0|10 0|20 0|30 0|3 OUTER|"
      "0 LINE|8 0|62 6|10 0|20 0|30 0|11 100|21 0|31 0|"
      "0 LINE|8 0|10 0|20 10|30 0|11 100|21 10|31 0|"
      "0 LINE|8 0|62 7|420 1193046|10 0|20 20|30 0|11 100|21 20|31 0|"
      "0 LINE|8 GREEN|10 0|20 30|30 0|11 100|21 30|31 0|"
      "0 CIRCLE|8 0|62 0|10 50|20 50|30 0|40 1|"
      "0 INSERT|8 0|62 1|2 INNER|10 80|20 50|30 0|"
      "0 ENDBLK|8 0|0 ENDSEC|"
      "0 SECTION|2 ENTITIES|"
      "0 INSERT|8 BLUE|62 2|2 OUTER|10 0|20 0|30 0|"
      "0 ENDSEC|";
  std::set<std::string> lineColours;
  std::map<double, std::string> circleColour;  // by radius
  for (const Drawn& d : convertAndRead(drawing)) {
    if (d.tag == "path") lineColours.insert(d.colour);
    if (d.tag == "circle") circleColour[std::stod(d.attr("r"))] = d.colour;
  }
  EXPECT_EQ(lineColours, (std::set<std::string>{"#F0F", "#00F", "#123456", "#0F0"}))
      << "own index colour, BYLAYER on 0 in the reference's layer, true colour, BYLAYER on its own layer";
  ASSERT_EQ(circleColour.size(), 2u);
  EXPECT_EQ(circleColour.begin()->second, "#FF0") << "BYBLOCK in the reference's colour";
  EXPECT_EQ(circleColour.rbegin()->second, "#F00") << "BYBLOCK in the nested reference's colour";
}

// A gradient is filled with its first colour, whether its colours carry an index (63) beside
// the true colour (421) or not; a two-colour gradient says that it is drawn in one. Without the
// index the second colour was taken, silently.
TEST(PageLooks, GradientsTakeTheirFirstColour) {
  struct Case {
    const char* colours;  // the gradient groups from 452 on
    const char* fill;
    bool message;
  };
  const Case cases[] = {
      {"452 0|462 0|453 2|463 0|63 1|421 16711680|463 1|63 3|421 65280|470 LINEAR|", "#F00", true},
      {"452 0|462 0|453 2|463 0|421 255|463 1|421 16776960|470 LINEAR|", "#00F", true},
      {"452 1|462 1|453 2|463 0|421 255|463 1|421 16776960|470 LINEAR|", "#00F", false},
  };
  for (const Case& c : cases) {
    const std::string drawing =
        std::string(kHead) +
        "0 SECTION|2 ENTITIES|"
        "0 HATCH|8 0|10 0|20 0|30 0|210 0|220 0|230 1|2 SOLID|70 1|71 0|91 1|"
        "92 3|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|"
        "75 0|76 1|98 0|450 1|451 0|460 0|461 0|" +
        std::string(c.colours) + "0 LINE|8 0|10 0|20 -5|30 0|11 10|21 -5|31 0|0 ENDSEC|";
    RunResult run;
    std::vector<std::string> fills;
    for (const Drawn& d : convertAndRead(drawing, &run))
      if (d.filled && d.tag == "path") {
        fills.push_back(d.colour);
        EXPECT_EQ(d.attr("opacity"), "0.5") << "a solid fill is half transparent";
      }
    EXPECT_EQ(fills, std::vector<std::string>{c.fill}) << c.colours;
    EXPECT_EQ(run.out.find("Multi-color Gradients are not supported") != std::string::npos, c.message)
        << c.colours << "\n" << run.out;
  }
}

// Polyline widths are drawing units: a constant width, tapered segments and a donut's band are
// filled areas of that size, opaque like the drawing's lines. The width had been taken into a
// stroke of a line weight's size (a 250-unit band a line of 1 page unit), a solid donut into a
// thin ring.
TEST(PageLooks, PolylineWidthsAreFilledBandsOfTheirSize) {
  struct Case {
    const char* name;
    const char* entity;  // colour 1, next to a line of 4000 units
    double width, height; // of its filled area, in drawing units
  };
  const Case cases[] = {
      {"constant width", "0 LWPOLYLINE|8 0|62 1|90 2|70 0|43 250|10 0|20 3000|10 4000|20 3000|", 4000, 250},
      {"tapered arrow", "0 LWPOLYLINE|8 0|62 1|90 2|70 0|10 0|20 3000|40 300|41 0|10 1500|20 3000|", 1500, 300},
      {"solid donut", "0 LWPOLYLINE|8 0|62 1|90 2|70 1|43 500|10 1750|20 3000|42 1|10 2250|20 3000|42 1|", 1000,
       1000},
      {"ring donut", "0 LWPOLYLINE|8 0|62 1|90 2|70 1|43 200|10 1600|20 3000|42 1|10 2400|20 3000|42 1|", 1000,
       1000},
      {"2D polyline", "0 POLYLINE|8 0|62 1|66 1|70 0|40 100|41 100|10 0|20 0|30 0|0 VERTEX|8 0|10 0|20 3000|30 0|"
                      "0 VERTEX|8 0|10 2000|20 3000|30 0|0 SEQEND|8 0|",
       2000, 100},
  };
  for (const Case& c : cases) {
    const std::string drawing = std::string(kHead) + "0 SECTION|2 ENTITIES|" + c.entity +
                                "0 LINE|8 0|10 0|20 0|30 0|11 4000|21 0|31 0|0 ENDSEC|";
    Box band;
    double unit = 0;  // page units per drawing unit, from the line
    int strokes = 0;
    for (const Drawn& d : convertAndRead(drawing)) {
      if (d.colour == "#000" && d.tag == "path") unit = d.box().width() / 4000;
      if (d.colour != "#F00") continue;
      if (!d.filled) {
        ++strokes;
        continue;
      }
      EXPECT_EQ(d.attr("opacity"), "1.") << c.name;
      const Box b = d.box();
      band.add(b.x0, b.y0);
      band.add(b.x1, b.y1);
    }
    ASSERT_GT(unit, 0) << c.name;
    EXPECT_EQ(strokes, 0) << c.name << ": no centre line or ring";
    EXPECT_NEAR(band.width() / unit, c.width, c.width * 0.01 + 2 / unit) << c.name;
    EXPECT_NEAR(band.height() / unit, c.height, c.height * 0.01 + 2 / unit) << c.name;
  }
}

// A room outline drawn with a width still links its label in the room report (its bands are
// fills; the report reads the outline's line, which went missing with the width).
TEST(PageLooks, AWideRoomOutlineKeepsItsRoom) {
  TempDir dir;
  writeFixture(dir.path + "/plan.dxf",
               "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 2|0 LAYER|2 ROOMS|70 0|62 7|6 CONTINUOUS|"
               "0 LAYER|2 TEXTS|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
               "0 SECTION|2 ENTITIES|"
               "0 LWPOLYLINE|5 31|8 ROOMS|90 4|70 1|43 2|10 0|20 0|10 100|20 0|10 100|20 80|10 0|20 80|"
               "0 TEXT|5 32|8 TEXTS|10 40|20 40|30 0|40 5|1 101|"
               "0 ENDSEC|");
  RunResult r = runProcess({QX_VECTOR_BINARY, dir.path + "/plan.dxf", dir.path + "/plan.svg", "-F=SVG", "-MODEL",
                            "-RL=ROOMS", "-TL=TEXTS"},
                           {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitStatus, 0) << r.out;
  const std::string report = readAll(dir.path + "/plan.rl.json");
  const std::string linked = report.substr(0, report.find("\"Unlinked\""));
  EXPECT_NE(linked.find("\"Name\": \"101\""), std::string::npos) << report;
  EXPECT_NE(linked.find("\"Handle\" : \"31\""), std::string::npos) << report;
  int bands = 0;
  for (const Drawn& d : drawnElements(readAll(dir.path + "/plan.svg"))) bands += d.filled && d.tag == "path";
  EXPECT_GE(bands, 4) << "the outline is drawn as its bands";
}
