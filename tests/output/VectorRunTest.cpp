// End-to-end runs of the vector road: drawings of the project and of the corpus through the
// program into viewer SVG and SVGZ pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "OutputFixtures.h"
#include "ProcessRunner.h"

namespace {

const std::string kCorpus = "../shared/corpus/";

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool wellFormed(const std::string& path) {
  return runProcess({"/usr/bin/xmllint", "--noout", path}).exitStatus == 0;
}

bool hasLine(const RunResult& r, const std::string& text) {
  for (const std::string& l : r.lines())
    if (l == text) return true;
  return false;
}

void expectNoPageError(const RunResult& r) {
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  EXPECT_EQ(r.out.find("ERROR:  code"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
}

// SAT text as a DXF keeps it: each character but the space as 159 minus itself, a group 1 a line.
std::string satGroups(const std::string& sat) {
  std::string out;
  std::istringstream in(sat);
  for (std::string line; std::getline(in, line);) {
    for (char& c : line)
      if (static_cast<unsigned char>(c) > 32) c = char(159 - static_cast<unsigned char>(c));
    out += "  1\n" + line + "\n";
  }
  return out;
}

std::string modelerEntity(const std::string& kind, const std::string& handle, int color, const std::string& linetype,
                          const std::string& records) {
  const std::string sat = "400 20 1 0\n16 Autodesk AutoCAD 19 ASM 223.0.1.1930 NT 24 Thu Jan 01 00:00:00 2026\n"
                          "1 9.9999999999999995e-07 1e-10\n" + records + "End-of-ACIS-data\n";
  return "  0\n" + kind + "\n  5\n" + handle + "\n100\nAcDbEntity\n  8\n0\n 62\n" + std::to_string(color) +
         "\n  6\n" + linetype + "\n100\nAcDbModelerGeometry\n 70\n1\n" + satGroups(sat);
}

}  // namespace

TEST(VectorRun, SolidsAndRegionsAloneAreDrawnAsTheirEdges) {
  // A red region: a 100 x 50 rectangle and a circle of radius 20 inside it.
  const std::string region =
      "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $-1 $-1 $1 #\n"
      "edge $-1 $8 $9 $-1 $13 forward #\nedge $-1 $9 $10 $-1 $14 forward #\n"
      "edge $-1 $10 $11 $-1 $15 reversed #\nedge $-1 $11 $8 $-1 $16 forward #\n"
      "edge $-1 $12 $12 $-1 $17 forward #\n"
      "vertex $-1 $3 $18 #\nvertex $-1 $4 $19 #\nvertex $-1 $5 $20 #\nvertex $-1 $5 $21 #\nvertex $-1 $7 $22 #\n"
      "straight-curve $-1 0 0 0 1 0 0 I I #\nstraight-curve $-1 100 0 0 0 1 0 I I #\n"
      "straight-curve $-1 0 50 0 1 0 0 I I #\nstraight-curve $-1 0 50 0 0 -1 0 I I #\n"
      "ellipse-curve $-1 50 25 0 0 0 1 20 0 0 1 I I #\n"
      "point $-1 0 0 0 #\npoint $-1 100 0 0 #\npoint $-1 100 50 0 #\npoint $-1 0 50 0 #\npoint $-1 70 25 0 #\n";
  // A blue dashed solid whose one edge is a B-spline arch from (0, 0) up to y 90 and down to
  // (30, 0), placed 200 to the right: the page must reach it.
  const std::string solid =
      "body $-1 $1 $-1 $7 #\nedge $-1 $2 $3 $-1 $6 forward #\nvertex $-1 $1 $4 #\nvertex $-1 $1 $5 #\n"
      "point $-1 0 0 0 #\npoint $-1 30 0 0 #\n"
      "intcurve-curve $-1 forward { exactcur full nubs 3 open 2\n0 3 10 3\n0 0 0\n0 120 0\n30 120 0\n30 0 0\n0 } I I #\n"
      "transform $-1 1 0 0 0 1 0 0 0 1 200 0 0 1 no_rotate no_reflect no_shear #\n";
  const std::string dxf =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  5\n14\n  2\nDASHED\n 70\n0\n"
      "  3\n__ __\n 72\n65\n 73\n2\n 40\n15\n 49\n10\n 74\n0\n 49\n-5\n 74\n0\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  5\n10\n  2\n0\n 70\n0\n 62\n7\n"
      "  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
      modelerEntity("REGION", "20", 1, "CONTINUOUS", region) + modelerEntity("3DSOLID", "21", 5, "DASHED", solid) +
      "  0\nENDSEC\n  0\nEOF\n";
  TempDir dir;
  const std::string in = dir.path + "/solids.dxf", out = dir.path + "/solids.svg";
  std::ofstream(in, std::ios::binary) << dxf;
  RunResult r = runVector({in, out, "-F=SVG"});
  expectNoPageError(r);
  EXPECT_EQ(r.out.find("Empty View"), std::string::npos) << r.out;
  ASSERT_TRUE(exists(out)) << r.out;
  EXPECT_TRUE(wellFormed(out));
  const std::string svg = readAll(out);
  const std::string drawing = svg.substr(svg.find("sm_main_drawing"));
  // The page is the box of both: 230 wide, 90 high (the arch's top).
  std::smatch box;
  ASSERT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\""))) << svg.substr(0, 800);
  EXPECT_NEAR(std::stod(box[2]) / std::stod(box[1]), 90.0 / 230.0, 0.01);
  // The region in its red: the rectangle's sides and the circle.
  std::smatch red;
  ASSERT_TRUE(std::regex_search(drawing, red, std::regex("class=\"sRGB_1\" >([^]*?)</g>\\s*</g>"))) << drawing;
  EXPECT_NE(red[1].str().find("<circle"), std::string::npos) << red[1];
  EXPECT_NE(red[1].str().find("<path"), std::string::npos) << red[1];
  // The solid in its blue and its line type, as the viewer dashes any other kind: the arch as one
  // path of many points (a curve, not a chord).
  std::smatch blue;
  ASSERT_TRUE(std::regex_search(drawing, blue, std::regex("class=\"sRGB_5\" >\\s*<path[^>]* class=\"([^\"]*)\" d=\"([^\"]+)\"")))
      << drawing;
  EXPECT_NE(blue[1].str().find("sLt_DASHED"), std::string::npos) << blue[1];
  const std::string arch = blue[2];
  EXPECT_GT(std::count_if(arch.begin(), arch.end(), [](char c) { return c == 'L' || c == 'l' || c == 'C' || c == 'c'; }), 8)
      << arch;
}

TEST(VectorRun, BundledSampleToSvg) {
  TempDir dir;
  const std::string out = dir.path + "/sample.svg";
  RunResult r = runVector({"samples/sample.dxf", out, "-F=SVG"});
  expectNoPageError(r);
  ASSERT_TRUE(exists(out)) << r.out;
  EXPECT_TRUE(wellFormed(out));
  const std::string svg = readAll(out);
  EXPECT_NE(svg.find("layer_WALLS"), std::string::npos);
  EXPECT_NE(svg.find(">qx2023 sample</text>"), std::string::npos);
  EXPECT_NE(svg.find("<circle"), std::string::npos);
}

// An empty drawing writes no page, and the run says so in its exit status: -1003 when every view
// was empty, -671 for "Drawing is Empty, halting processing".
TEST(VectorRun, EmptyDrawingsWriteNoPage) {
  for (const std::string& input : {kCorpus + "dxf/ezdxf_dxf_unicode.dxf", kCorpus + "dwg/acadsharp_empty.dwg"}) {
    TempDir dir;
    const std::string out = dir.path + "/empty.svg";
    RunResult last = runVector({input, out, "-F=SVG"});
    EXPECT_EQ(last.exitStatus, 21) << last.out;
    EXPECT_TRUE(hasLine(last, "No output file was written")) << last.out;
    EXPECT_NE(last.out.find("Empty View"), std::string::npos) << last.out;
    EXPECT_FALSE(exists(out));
    RunResult paper = runVector({input, out, "-F=SVG", "-PAPER"});
    EXPECT_TRUE(hasLine(paper, "Drawing is Empty, halting processing")) << paper.out;
    EXPECT_EQ(paper.exitStatus, 97) << paper.out;
    EXPECT_FALSE(exists(out));
  }
}

TEST(VectorRun, AllModeWritesEveryLayoutPage) {
  TempDir dir;
  const std::string out = dir.path + "/plan.svg";
  RunResult r = runVector({kCorpus + "dxf/acadsharp_sample_AC1015_ascii.dxf", out, "-F=SVG", "-ALL"});
  expectNoPageError(r);
  for (const char* layout : {"Layout1", "Layout2", "MyLayout"}) {
    EXPECT_TRUE(hasLine(r, std::string("LayoutName: ") + layout)) << r.out;
    const std::string page = dir.path + "/plan_Layout_" + layout + ".svg";
    ASSERT_TRUE(exists(page)) << page;
    EXPECT_TRUE(wellFormed(page)) << page;
  }
  ASSERT_TRUE(exists(out));
  EXPECT_TRUE(wellFormed(out));
  const std::string svg = readAll(out);
  EXPECT_NE(svg.find("\"fileName\":\"plan_Layout_Layout2.svg\", \"pageName\":\"Layout2\""), std::string::npos);
  // Each page's copy of the drawing's raster image is named after the user's file, not after the
  // copy an earlier page made (the names grew by a page prefix on every page).
  int images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++images;
    EXPECT_EQ(name.find("plan_"), 0u) << name;
    EXPECT_EQ(name.find("plan_", 1), std::string::npos) << name;
    EXPECT_NE(name.find("_image__"), std::string::npos) << name;
  }
  EXPECT_GT(images, 1);
}

TEST(VectorRun, PaperSpaceRecordsOneFramePerViewport) {
  TempDir dir;
  const std::string out = dir.path + "/vp.svg";
  RunResult r = runVector({kCorpus + "dxf/ezdxf_viewport_frozen_layers.dxf", out, "-F=SVG", "-PAPER"});
  expectNoPageError(r);
  ASSERT_TRUE(exists(out));
  EXPECT_TRUE(wellFormed(out));
  const std::string svg = readAll(out);
  // Each viewport of the layout is its own space of the page, with its border as a frame.
  EXPECT_NE(svg.find("sLO_1"), std::string::npos);
  EXPECT_NE(svg.find("sLO_2"), std::string::npos);
  EXPECT_NE(svg.find(".sSVGViewport_0 {"), std::string::npos);
  EXPECT_NE(svg.find(".sSVGViewport_1 {"), std::string::npos);
  EXPECT_NE(svg.find("AcDbViewport nZW\" d=\""), std::string::npos);
  // The page list names the layout's page by the file it went to.
  EXPECT_NE(svg.find("{ \"fileName\":\"vp.svg\", \"pageName\":\"Layout1\"}"), std::string::npos)
      << svg.substr(svg.find("sylmora_multiPages"), 300);
}

// Without a viewport numbered 1 the paper has no overall viewport: the first viewport is a view
// into the model like the second, not the paper itself.
TEST(VectorRun, EveryViewportShowsTheModelWhenTheLayoutHasNoOverallViewport) {
  TempDir dir;
  const std::string in = dir.path + "/vp.dxf";
  writeFixture(in, kLayoutWithoutOverallViewport);
  RunResult r = runVector({in, dir.path + "/vp.svg", "-F=SVG", "-PAPER"});
  expectNoPageError(r);
  const std::string svg = readAll(dir.path + "/vp.svg");
  EXPECT_TRUE(wellFormed(dir.path + "/vp.svg"));
  EXPECT_NE(svg.find("class=\"sLO_1 ZW\" d=\"M"), std::string::npos) << svg.substr(svg.find("sm_main_drawing"));
  EXPECT_NE(svg.find("class=\"sLO_2 ZW\" d=\"M"), std::string::npos) << "the model line in the second viewport too";
  EXPECT_NE(svg.find(">title</text>"), std::string::npos);
}

TEST(VectorRun, SvgzCompressesAndRemovesOnlyWhatTheRunWrote) {
  TempDir dir;
  const std::string base = dir.path + "/plan";
  RunResult r = runVector({"samples/sample.dxf", base + ".svgz", "-F=SVGZ"});
  expectNoPageError(r);
  EXPECT_NE(r.out.find("Compression factor"), std::string::npos) << r.out;
  ASSERT_TRUE(exists(base + ".svgz"));
  EXPECT_FALSE(exists(base + ".svg")) << "the uncompressed page this run wrote is removed";
  const std::string z = readAll(base + ".svgz");
  ASSERT_GE(z.size(), 2u);
  EXPECT_EQ(uint8_t(z[0]), 0x1f);
  EXPECT_EQ(uint8_t(z[1]), 0x8b);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()), 1)
      << "no private page is left behind";

  // The user's own F.svg beside the output, of a drawing that does write a page, stays as it was:
  // the page is written under a private name, compressed, and only that copy removed.
  for (const char* format : {"-F=SVGZ", "-SVGZ"}) {
    TempDir user;
    const std::string keep = user.file("plan.svg", "<svg>mine</svg>");
    RunResult run = runVector({"samples/sample.dxf", user.path + "/plan.svg", format});
    expectNoPageError(run);
    EXPECT_EQ(readAll(keep), "<svg>mine</svg>") << format;
    EXPECT_TRUE(exists(user.path + "/plan.svgz")) << run.out;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user.path), std::filesystem::directory_iterator()), 2);
  }

  // A page that writes nothing leaves an older file of the same name alone.
  TempDir other;
  const std::string keep = other.file("empty.svg", "<svg>mine</svg>");
  runVector({kCorpus + "dxf/ezdxf_dxf_unicode.dxf", other.path + "/empty.svgz", "-F=SVGZ"});
  EXPECT_EQ(readAll(keep), "<svg>mine</svg>");

  // A compression that fails keeps the uncompressed page under its own name, where that name is
  // free; a user's file there is still never replaced.
  TempDir failing;
  ASSERT_EQ(::mkdir((failing.path + "/plan.svgz").c_str(), 0755), 0);
  RunResult f = runVector({"samples/sample.dxf", failing.path + "/plan.svg", "-F=SVGZ"});
  EXPECT_TRUE(exists(failing.path + "/plan.svg")) << f.out;
  EXPECT_TRUE(wellFormed(failing.path + "/plan.svg"));
  const std::string mine = failing.path + "/mine";
  ASSERT_EQ(::mkdir(mine.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((mine + "/plan.svgz").c_str(), 0755), 0);
  failing.file("mine/plan.svg", "<svg>mine</svg>");
  f = runVector({"samples/sample.dxf", mine + "/plan.svg", "-F=SVGZ"});
  EXPECT_EQ(readAll(mine + "/plan.svg"), "<svg>mine</svg>") << f.out;
  EXPECT_NE(f.exitStatus, 0) << f.out;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mine), std::filesystem::directory_iterator()), 2);
}

TEST(VectorRun, LayersOnShowsOnlyTheListedLayers) {
  TempDir dir;
  const std::string in = dir.path + "/layers.dxf";
  writeFixture(in,
               "0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|0 ENDSEC|"
               "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 4|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
               "0 LAYER|2 ALPHA|70 0|62 -1|6 CONTINUOUS|0 LAYER|2 BETA|70 0|62 3|6 CONTINUOUS|"
               "0 LAYER|2 GAMMA|70 0|62 5|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|0 SECTION|2 ENTITIES|"
               "0 LINE|8 ALPHA|10 0|20 0|30 0|11 100|21 50|31 0|"
               "0 LINE|8 BETA|10 0|20 10|30 0|11 100|21 60|31 0|"
               "0 LINE|8 GAMMA|10 0|20 30|30 0|11 100|21 80|31 0|0 ENDSEC|");
  RunResult r = runVector({in, dir.path + "/on.svg", "-F=SVG", "-MODEL", "-LAYERS_ON=ALPHA"});
  expectNoPageError(r);
  const std::string on = readAll(dir.path + "/on.svg");
  EXPECT_NE(on.find("layer_ALPHA"), std::string::npos) << "the listed layer, off in the drawing, is switched on";
  EXPECT_EQ(on.find("layer_BETA"), std::string::npos) << "every other layer is switched off";
  EXPECT_EQ(on.find("layer_GAMMA"), std::string::npos);

  RunResult off = runVector({in, dir.path + "/off.svg", "-F=SVG", "-MODEL", "-LAYERS_OFF=BETA"});
  expectNoPageError(off);
  const std::string o = readAll(dir.path + "/off.svg");
  EXPECT_EQ(o.find("layer_BETA"), std::string::npos);
  EXPECT_NE(o.find("layer_GAMMA"), std::string::npos);
}

// Layer lists name layers as the drawing stores them: letters outside ASCII match ignoring case,
// blanks around the items do not count.
TEST(VectorRun, LayerListsMatchWideNamesIgnoringCase) {
  TempDir dir;
  const std::string in = dir.path + "/wide.dxf";
  writeFixture(in,
               "0 SECTION|2 HEADER|9 $ACADVER|1 AC1021|0 ENDSEC|"
               "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 4|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|"
               "0 LAYER|2 W\xc3\xa4nde|70 0|62 1|6 CONTINUOUS|0 LAYER|2 B|70 0|62 3|6 CONTINUOUS|"
               "0 LAYER|2 GAMMA|70 0|62 5|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|0 SECTION|2 ENTITIES|"
               "0 LINE|8 W\xc3\xa4nde|10 0|20 0|30 0|11 100|21 50|31 0|"
               "0 LINE|8 B|10 0|20 10|30 0|11 100|21 60|31 0|"
               "0 LINE|8 GAMMA|10 0|20 30|30 0|11 100|21 80|31 0|0 ENDSEC|");
  struct Case {
    std::string option;
    bool wande, b, gamma;
  };
  const Case cases[] = {
      {"-LAYERS_OFF=W\xc3\x84NDE", false, true, true},
      {"-LAYERS_OFF=x; B", true, false, true},
      {"-LAYERS_ON=W\xc3\xa4nde", true, false, false},
      {"-LAYERS_ON= w\xc3\x84nde ;gamma", true, false, true},
      {"-PARTOFF= W\xc3\xa4NDE ;GAMMA", false, true, false},
  };
  for (const Case& c : cases) {
    const std::string out = dir.path + "/wide.svg";
    RunResult r = runVector({in, out, "-F=SVG", "-MODEL", c.option});
    expectNoPageError(r);
    const std::string svg = readAll(out);
    EXPECT_EQ(svg.find("smjs:layerName=\"W\\u00E4nde\"") != std::string::npos, c.wande) << c.option;
    EXPECT_EQ(svg.find("smjs:layerName=\"B\"") != std::string::npos, c.b) << c.option;
    EXPECT_EQ(svg.find("smjs:layerName=\"GAMMA\"") != std::string::npos, c.gamma) << c.option;
  }
}

// An attribute tag holding the characters markup escapes is escaped once, in the block's attribute
// list and on the text, and the text finds its attribute element by it.
TEST(VectorRun, AttributeTagsWithMarkupCharactersKeepTheirIds) {
  TempDir dir;
  const std::string in = dir.path + "/tags.dxf";
  writeFixture(in,
               "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|"
               "0 SECTION|2 TABLES|0 TABLE|2 LAYER|70 1|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
               "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 DOOR|70 2|10 0|20 0|30 0|3 DOOR|"
               "0 ATTDEF|8 0|10 0|20 0|30 0|40 5|1 |3 P|2 A&B<C>+|70 0|"
               "0 ATTDEF|8 0|10 0|20 10|30 0|40 5|1 |3 P|2 ROOM|70 0|"
               "0 LINE|8 0|10 0|20 0|30 0|11 50|21 50|31 0|0 ENDBLK|8 0|0 ENDSEC|"
               "0 SECTION|2 ENTITIES|0 INSERT|5 A1|8 0|66 1|2 DOOR|10 0|20 0|30 0|"
               "0 ATTRIB|8 0|10 0|20 0|30 0|40 5|1 first|2 A&B<C>+|70 0|"
               "0 ATTRIB|8 0|10 0|20 10|30 0|40 5|1 second|2 ROOM|70 0|0 SEQEND|8 0|"
               "0 LINE|8 0|10 0|20 0|30 0|11 200|21 100|31 0|0 ENDSEC|");
  const std::string out = dir.path + "/tags.svg";
  RunResult r = runVector({in, out, "-F=SVG", "-BLOCKNAME=DOOR", "-AA"});
  expectNoPageError(r);
  EXPECT_TRUE(wellFormed(out));
  const std::string svg = readAll(out);
  const std::string tag = "A&amp;B&lt;C&gt;&#43;";
  EXPECT_NE(svg.find("<smjs:attribute  id=\"sm_Attrib_1_1\" smjs:tag=\"" + tag + "\" smjs:value=\"first\" />"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(" smjs:tag='" + tag + "' smjs:AttributeId='sm_Attrib_1_1' >first</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(" smjs:tag='ROOM' smjs:AttributeId='sm_Attrib_1_2' >second</text>"), std::string::npos) << svg;
}

TEST(VectorRun, WatermarkWithTheDateOnItsLayer) {
  TempDir dir;
  const std::string out = dir.path + "/wm.svg";
  RunResult r = runVector({"samples/sample.dxf", out, "-F=SVG", "-WM_CONTENTS=Printed %%%sysdate%%%", "-WM_SIZE=3"});
  expectNoPageError(r);
  const std::string svg = readAll(out);
  EXPECT_NE(svg.find("id=\"layer_brvWatermarks\""), std::string::npos);
  EXPECT_TRUE(std::regex_search(svg, std::regex(">Printed [0-3][0-9]-[A-Z][a-z][a-z]-20[0-9][0-9]</text>"))) << svg;
}

TEST(VectorRun, LayerListBesideTheSvg) {
  TempDir dir;
  const std::string in = dir.path + "/area.dxf";
  writeFixture(in, kAreaDrawing);
  RunResult r = runVector({in, dir.path + "/area.svg", "-F=SVG", "-CSV"});
  expectNoPageError(r);
  const std::string csv = readAll(dir.path + "/area.csv");
  EXPECT_NE(csv.find("L,11,WALLS,0,1,hidden\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("P,20,11,75.00,1,hidden\n"), std::string::npos) << csv;
}

TEST(VectorRun, GpsMarkersReachTheMetadata) {
  TempDir dir;
  const std::string in = dir.path + "/gps.dxf";
  writeFixture(in, gpsDrawing("GPS_MARKERS", "1000|20 500"));
  RunResult r = runVector({in, dir.path + "/gps.svg", "-F=SVG", "-MODEL"});
  expectNoPageError(r);
  const std::string svg = readAll(dir.path + "/gps.svg");
  EXPECT_TRUE(wellFormed(dir.path + "/gps.svg"));
  EXPECT_NE(svg.find("geoLocation"), std::string::npos) << svg.substr(0, 6000);
}

// A wipeout is filled with the background colour; what is drawn after it keeps its own colour
// (the line and the text below came out white on white).
TEST(VectorRun, DrawablesAfterAWipeoutKeepTheirColour) {
  TempDir dir;
  const std::string in = dir.path + "/wipe.dxf";
  writeFixture(in, wipeoutDrawing("0 LINE|5 21|8 0|10 20|20 0|30 0|11 40|21 20|31 0|"
                                   "0 TEXT|5 22|8 0|10 20|20 30|30 0|40 2|1 after|",
                                   ""));
  RunResult r = runVector({in, dir.path + "/wipe.svg", "-F=SVG", "-MODEL"});
  expectNoPageError(r);
  const std::string svg = readAll(dir.path + "/wipe.svg");
  const std::regex lineGroup("<g id=\"smclr_[0-9]+\" class=\"sRGB_([0-9]+)\" >\n<path id=\"sm_[0-9]+\" class=\"ZW\" d=\"M[^\"]*L");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, lineGroup)) << svg.substr(svg.find("sm_main_drawing"));
  EXPECT_EQ(m[1].str(), "7") << "the line is drawn in its own colour, not the wipeout's";
  EXPECT_NE(svg.find("class=\"fRGB_7\" >\n<text"), std::string::npos) << svg.substr(svg.find("sm_main_drawing"));
}

// A DXF of only its entities, as simple programs write it, converts like any other.
TEST(VectorRun, DxfWithoutHeaderConverts) {
  TempDir dir;
  const std::string in = dir.path + "/bare.dxf";
  writeFixture(in, "0 SECTION|2 ENTITIES|0 LINE|8 0|10 0|20 0|11 10|21 10|0 CIRCLE|8 0|10 5|20 5|40 3|0 ENDSEC|");
  RunResult r = runVector({in, dir.path + "/bare.svg", "-F=SVG"});
  expectNoPageError(r);
  ASSERT_TRUE(exists(dir.path + "/bare.svg")) << r.out;
  EXPECT_TRUE(wellFormed(dir.path + "/bare.svg"));
  EXPECT_NE(readAll(dir.path + "/bare.svg").find("<circle"), std::string::npos);
}

// With the drawing's wipeout frames on, the frame is drawn in the wipeout's colour over its
// background-coloured area (it came out in the background colour too).
TEST(VectorRun, AWipeoutFrameIsDrawnInItsOwnColour) {
  TempDir dir;
  const std::string in = dir.path + "/frame.dxf";
  writeFixture(in, wipeoutDrawing("", "0 SECTION|2 OBJECTS|0 DICTIONARY|5 C|330 0|100 AcDbDictionary|"
                                       "3 ACAD_WIPEOUT_VARS|350 D|0 WIPEOUTVARIABLES|5 D|330 C|"
                                       "100 AcDbWipeoutVariables|70 1|0 ENDSEC|"));
  RunResult r = runVector({in, dir.path + "/frame.svg", "-F=SVG", "-MODEL"});
  expectNoPageError(r);
  const std::string svg = readAll(dir.path + "/frame.svg");
  const std::string body = svg.substr(svg.find("sm_main_drawing"));
  EXPECT_NE(body.find("class=\"fRGB_0\" >\n<path id=\"sm_2\" opacity=\"1.\" d=\"M0,"), std::string::npos)
      << "the area in the background colour: " << body;
  EXPECT_NE(body.find("class=\"sRGB_7\" >\n<path id=\"sm_4\" class=\" ZW\" d=\"M0,"), std::string::npos)
      << "the frame in the wipeout's colour: " << body;
}

// A plot style table on the vector road: the validator takes a name found in the folders of
// DDPLOTSTYLEPATHS for every layout, and refuses any other; the page is written either way.
TEST(VectorRun, PlotStyleSheetSetOnEveryLayout) {
  TempDir dir;
  std::ofstream(dir.path + "/mono.ctb") << "x";
  RunResult missing = runProcess({QX_VECTOR_BINARY, QX_ROOT "/samples/sample.dxf", dir.path + "/c.svg", "-F=SVG",
                                  "-CTB=monochrome.ctb"},
                                 {"ASAN_OPTIONS=detect_leaks=0", "DDPLOTSTYLEPATHS=" + dir.path});
  EXPECT_FALSE(hasLine(missing, "Unable to load Plot Settings Validator, CTB File Ignored")) << missing.out;
  EXPECT_TRUE(hasLine(missing, "Error Setting Current Style Sheet: 3")) << missing.out;
  EXPECT_TRUE(exists(dir.path + "/c.svg"));
  RunResult found = runProcess({QX_VECTOR_BINARY, QX_ROOT "/samples/sample.dxf", dir.path + "/d.svg", "-F=SVG",
                                "-CTB=mono.ctb"},
                               {"ASAN_OPTIONS=detect_leaks=0", "DDPLOTSTYLEPATHS=" + dir.path});
  EXPECT_EQ(found.out.find("Error Setting Current Style Sheet"), std::string::npos) << found.out;
  EXPECT_TRUE(exists(dir.path + "/d.svg"));
}

// The simple SVG and the extents file of a run with several pages: one well-formed file per
// page, and one extents document whose views follow one another in its one array.
TEST(VectorRun, SimpleSvgPagesAndOneExtentsDocument) {
  TempDir dir;
  const std::string input = kCorpus + "dxf/acadsharp_sample_AC1027_ascii.dxf";
  RunResult simple = runVector({input, dir.path + "/s.svg", "-F=SSVG", "-ALL"});
  expectNoPageError(simple);
  for (const char* page : {"s.svg", "s__Layout01.svg", "s__Layout02.svg"}) {
    EXPECT_TRUE(exists(dir.path + "/" + page)) << page << "\n" << simple.out;
    EXPECT_TRUE(wellFormed(dir.path + "/" + page)) << page;
  }
  // A block's content is written with the layers: the simple document has no block groups.
  RunResult blocks = runVector({kCorpus + "dwg/libredwg_example_2000.dwg", dir.path + "/b.svg", "-F=SSVG", "-MODEL"});
  expectNoPageError(blocks);
  std::ifstream blockFile(dir.path + "/b.svg");
  std::stringstream blockText;
  blockText << blockFile.rdbuf();
  EXPECT_NE(blockText.str().find("class=\"smjs_attribute\" smjs:tag='ETIKEDO' >valoro</text>"), std::string::npos);
  RunResult extents = runVector({input, dir.path + "/e.svg", "-F=EXT", "-ALL"});
  expectNoPageError(extents);
  const RunResult parsed = runProcess({"/usr/bin/python3", "-c",
                                       "import json,sys; d=json.load(open(sys.argv[1])); print(len(d['Views']))",
                                       dir.path + "/e.extents"});
  EXPECT_EQ(parsed.exitStatus, 0) << parsed.out;
  EXPECT_GT(std::atoi(parsed.out.c_str()), 2) << parsed.out;
}

// The page list of every simple SVG page names files the run wrote, the layout pages by their
// running number; a run of layouts alone writes its first layout to the plain name.
TEST(VectorRun, SimpleSvgPageListNamesTheWrittenFiles) {
  struct Case {
    const char* input;
    const char* mode;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"dxf/libredwg_example_2018_binary.dxf", "-ALL", {"p.svg", "p__Layout01.svg", "p__Layout02.svg"}},
      {"dxf/ezdxf_uncommon.dxf", "-ALL", {"p.svg", "p__Layout01.svg", "p__Layout02.svg"}},
      {"dxf/ezdxf_hatches_1.dxf", "-LAYOUTSONLY", {"p.svg", "p__Layout01.svg"}},
      {"dxf/libredwg_example_2018_binary.dxf", "-MODEL", {"p.svg"}},
  };
  const std::regex fileName("\"fileName\":\"([^\"]*)\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.mode);
    TempDir dir;
    RunResult r = runVector({kCorpus + c.input, dir.path + "/p.svg", "-F=SSVG", c.mode});
    expectNoPageError(r);
    int pages = 0;
    for (const std::string& l : runProcess({"/bin/ls", dir.path}).lines()) {
      if (l.size() < 4 || l.substr(l.size() - 4) != ".svg") continue;
      ++pages;
      const std::string svg = readAll(dir.path + "/" + l);
      const size_t from = svg.find("<text id=\"sylmora_multiPages\">");
      ASSERT_NE(from, std::string::npos) << l;
      const std::string block = svg.substr(from, svg.find("</text>", from) - from);
      std::vector<std::string> listed;
      for (std::sregex_iterator m(block.begin(), block.end(), fileName), end; m != end; ++m) {
        listed.push_back((*m)[1]);
        EXPECT_TRUE(exists(dir.path + "/" + listed.back())) << l << " lists " << listed.back() << "\n" << block;
      }
      EXPECT_EQ(listed, c.listed) << l << "\n" << block;
    }
    EXPECT_GE(pages, int(c.listed.size())) << r.out;
  }
}

// A page's window takes in the kinds the kit draws whole (a hatch reaching past the line, the 3D
// faces round a line without width) and places texts by their alignment (an aligned text set
// between two points, a right-aligned one ending at its point, a multiline text attached by its
// top). The extents file and the viewer page both give it.
TEST(VectorRun, PageWindowTakesInWhatThePageDraws) {
  struct Case {
    const char* what;
    std::string entities;
    double x1, y1, x2, y2;
    // The drawn glyphs may reach a little past the text's measured box, and the window takes
    // that overhang in.
    double tolerance = 1e-6;
  };
  const std::vector<Case> cases = {
      {"hatch",
       "0 LINE|8 0|10 0|20 0|30 0|11 10|21 10|31 0|"
       "0 HATCH|8 0|10 0|20 0|30 0|210 0|220 0|230 1|2 SOLID|70 1|71 0|91 1|"
       "92 3|72 0|73 1|93 4|10 0|20 0|10 100|20 0|10 100|20 50|10 0|20 50|97 0|75 0|76 1|98 0|",
       0, 0, 100, 50},
      {"3D face",
       "0 LINE|8 0|10 0|20 -0.5|30 0|11 0|21 0.5|31 0|"
       "0 3DFACE|8 0|10 -0.5|20 -0.5|30 0|11 0.5|21 -0.5|31 0|12 0.5|22 0.5|32 0|13 -0.5|23 0.5|33 0|",
       -0.5, -0.5, 0.5, 0.5},
      {"aligned text",
       "0 LINE|8 0|10 0|20 0|30 0|11 1|21 1|31 0|"
       "0 TEXT|8 0|10 0|20 0|30 0|40 2.5|1 " + std::string(51, 'A') + "|72 3|11 20|21 0|31 0|",
       0, 0, 20, 1},
      {"right-aligned text",
       "0 LINE|8 0|10 0|20 -5|30 0|11 10|21 5|31 0|"
       "0 TEXT|8 0|10 10|20 0|30 0|40 1|1 ABCDEFGHIJ|72 2|11 10|21 0|31 0|",
       0, -5, 10, 5, 0.5},
      {"multiline text hanging from its top",
       "0 LINE|8 0|10 0|20 -10|30 0|11 10|21 -9|31 0|"
       "0 MTEXT|8 0|10 0|20 0|30 0|40 1|41 10|71 1|1 A|",
       0, -10, 10, 0, 0.1},
  };
  const std::regex extentsWindow("\"DWG_Min_Point\": \\{\\s*\"x\": \"([^\"]*)\",\\s*\"y\": \"([^\"]*)\""
                                 "[\\s\\S]*?\"DWG_Max_Point\": \\{\\s*\"x\": \"([^\"]*)\",\\s*\"y\": \"([^\"]*)\"");
  const std::regex viewerWindow("\"DWG\":\\s*\\{ \"lowerLeft\": \\{ \"x\": ([^,]*), \"y\" : ([^}]*)\\},\\s*"
                                "\"upperRight\": \\{ \"x\": ([^,]*), \"y\" : ([^}]*)\\}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string in = dir.path + "/in.dxf";
    writeFixture(in, "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|0 SECTION|2 ENTITIES|" + c.entities + "0 ENDSEC|");
    RunResult ext = runVector({in, dir.path + "/e.extents", "-F=EXT", "-MODEL"});
    expectNoPageError(ext);
    RunResult svg = runVector({in, dir.path + "/v.svg", "-F=SVG", "-MODEL"});
    expectNoPageError(svg);
    for (const auto& [file, pattern] : {std::pair{dir.path + "/e.extents", &extentsWindow},
                                        std::pair{dir.path + "/v.svg", &viewerWindow}}) {
      const std::string text = readAll(file);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(text, m, *pattern)) << file << "\n" << text.substr(0, 3000);
      EXPECT_NEAR(std::atof(m[1].str().c_str()), c.x1, c.tolerance) << file;
      EXPECT_NEAR(std::atof(m[2].str().c_str()), c.y1, c.tolerance) << file;
      EXPECT_NEAR(std::atof(m[3].str().c_str()), c.x2, c.tolerance) << file;
      EXPECT_NEAR(std::atof(m[4].str().c_str()), c.y2, c.tolerance) << file;
    }
  }
}

// Every drawing of the corpus that the readers take converts in each space mode, to well-formed
// pages and without a failed page.
TEST(VectorRun, CorpusInEverySpaceMode) {
  const std::vector<std::string> inputs = {
      "dwg/acadsharp_sample_AC1015.dwg", "dwg/acadsharp_sample_AC1032.dwg", "dwg/libredwg_example_r14.dwg",
      "dwg/libredwg_2007_Text.dwg",      "dxf/ezdxf_hatches_1.dxf",         "dxf/ezdxf_text_alignments.dxf",
      "dxf/libredwg_example_r12.dxf",    "dxf/ezdxf_uncommon.dxf"};
  for (const std::string& input : inputs)
    for (const char* mode : {"-LAST", "-MODEL", "-PAPER", "-ALL"}) {
      TempDir dir;
      RunResult r = runVector({kCorpus + input, dir.path + "/page.svg", "-F=SVG", mode});
      SCOPED_TRACE(input + " " + mode);
      expectNoPageError(r);
      int pages = 0;
      for (const std::string& l : runProcess({"/bin/ls", dir.path}).lines())
        if (l.size() > 4 && l.substr(l.size() - 4) == ".svg") {
          ++pages;
          EXPECT_TRUE(wellFormed(dir.path + "/" + l)) << l;
        }
      EXPECT_GE(pages, 1) << r.out;
    }
}

TEST(VectorRun, OldDrawingsEndWithTheirReadMessage) {
  TempDir dir;
  RunResult r = runVector({kCorpus + "dwg/libredwg_r11_ACEB10.dwg", dir.path + "/old.svg", "-F=SVG"});
  EXPECT_NE(r.out.find("Error reading DWG file"), std::string::npos) << r.out;
  EXPECT_FALSE(exists(dir.path + "/old.svg"));
}
