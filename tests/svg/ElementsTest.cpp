// The element writers: fills, texts, images, the hyperlink layer, circles and ellipses, lines,
// arcs, points and paths.
#include <fstream>
#include <regex>
#include <streambuf>

#include "ChunkedText.h"
#include "LineTypes.h"
#include "OutputTables.h"
#include "OdParallelChunks.h"
#include "ParseCommandLine.h"
#include "SvgSupport.h"
#include "ViewTables.h"

using ElementsTest = SvgTest;

namespace {
// A writer placed in a 100 x 100 view: x is written as is, y as 100 - y.
struct Placed {
  DRAWSVG w;
  Placed(double width = 100, double height = 100) {
    ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper", width, height);
    w.m_currentView = &v;
    w.LoadViewExtents(v);
    w.m_currentColorIndex = 7;
    w.m_currentColorText = "#000";
  }
  template <class F>
  std::string Run(F f, int64_t counter = 0) {
    return Written(w, [&] {
      w.m_elementCounter = counter;
      f();
    });
  }
};

PathRecord Rect(double x, double y, double wdt, double h, int32_t contour = 0) {
  PathRecord p = MakePath({{x, y}, {x + wdt, y}, {x + wdt, y + h}, {x, y + h}, {x, y}});
  p.contourType = contour;
  return p;
}

TextRecord Text(const wchar_t* text, double x, double y, double angle = 0, double factor = 0.9) {
  TextRecord t;
  t.text = OdString(text);
  t.position = PointXY{x, y};
  t.angle = angle;
  t.widthFactor = factor;
  return t;
}

// A stream buffer that fails once, at the first character it is given from the marker on.
struct FailingBuffer : std::streambuf {
  std::string text;
  char marker;
  bool failed = false;
  explicit FailingBuffer(char m) : marker(m) {}
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      if (!failed && char(c) == marker) {
        failed = true;
        throw std::runtime_error("disk full");
      }
      text += char(c);
    }
    return c;
  }
};
}  // namespace

TEST_F(ElementsTest, Fills) {
  Placed p;
  std::string s = p.Run([&] { EXPECT_TRUE(p.w.OutputFill({Rect(0, 0, 10, 5)})); }, 11);
  EXPECT_EQ(s, "<path id=\"sm_12\" class=\"ZW sLO_0\" opacity=\"0.5\" d=\"M0,100h10v-5h-10v5 Z \"/>\n");

  PathRecord wipeout = Rect(0, 0, 10, 5);
  wipeout.className = "AcDbWipeout";
  PathRecord link = Rect(20, 20, 10, 10);
  link.hyperlink = "a&b";
  PathRecord script = Rect(40, 40, 10, 10);
  script.hyperlink = "javascript:alert(1)";
  s = p.Run([&] {
    p.w.OutputFill({Rect(0, 0, 50, 50, 1), Rect(10, 10, 5, 5, 2), wipeout, link, script, Rect(60, 60, 20, 20, 2)});
  });
  // The hole continues the outer loop's element.
  EXPECT_NE(s.find("d=\"M0,100h50v-50h-50v50M10,90h5v-5h-5v5 Z \"/>\n"), std::string::npos) << s;
  EXPECT_NE(s.find("opacity=\"1.\" d=\"M0,100"), std::string::npos);
  EXPECT_NE(s.find("<a href = \"a&amp;b\" class=\"ZW fRGB_7\" >\n<path id=\"sm_3\""), std::string::npos);
  EXPECT_NE(s.find(" Z \"/>\n</a>\n"), std::string::npos);
  EXPECT_EQ(s.find("javascript"), std::string::npos);
  EXPECT_EQ(s.find("<a href", s.find("</a>")), std::string::npos);

  // Degenerate shapes; an inner loop as the first record starts its own element.
  s = p.Run([&] {
    EXPECT_FALSE(p.w.OutputFill({MakePath({{0, 0}}), MakePath({{0, 0}, {0.1, 0}, {0, 0.1}})}));
    p.w.OutputFill({Rect(0, 0, 10, 10, 2)});
  });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"ZW sLO_0\" opacity=\"0.5\" d=\"M0,100h10v-10h-10v10 Z \"/>\n");
  // A step of 150 is absolute; steps within the tolerance are skipped.
  Placed big(1000, 1000);
  s = big.Run([&] { big.w.OutputFill({MakePath({{0, 0}, {150, 0}, {150.005, 0.005}, {150, 80}, {0, 0}})}); });
  EXPECT_NE(s.find("d=\"M0,1000H150v-80"), std::string::npos) << s;
}

TEST_F(ElementsTest, AFailingWriterLeavesItsElementClosed) {
  Placed p;
  p.w.Open(std::string());
  p.w.BeginFile();
  FailingBuffer buffer('v');
  std::ostream failing(&buffer);
  failing.exceptions(std::ios::badbit);
  p.w.m_out = &failing;
  testing::internal::CaptureStdout();
  p.w.OutputPath({MakePath({{0, 0}, {50, 0}, {50, 20}})}, false);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("Error in OutputPath"), std::string::npos);
  EXPECT_EQ(buffer.text.substr(buffer.text.size() - 5), "\" />\n") << buffer.text;
  buffer.failed = false;
  buffer.text.clear();
  failing.clear();
  testing::internal::CaptureStdout();
  p.w.OutputFill({Rect(0, 0, 10, 5)});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(buffer.text.substr(buffer.text.size() - 7), " Z \"/>\n") << buffer.text;
}

TEST_F(ElementsTest, Texts) {
  Placed p;
  std::vector<TextRecord> texts{Text(L"A<B", 0, 80)};
  EXPECT_EQ(p.Run([&] { p.w.OutputText(texts, false, false, 10); }, 4), "<text id=\"sm_5\" x=\"0\" y=\"20\" >A&lt;B</text>\n");
  texts = {Text(L"R", 10, 80, 90), Text(L"S", 10, 80, 0.005), Text(L"tab\there & \u00e9", 0, 0)};
  std::string s = p.Run([&] { p.w.OutputText(texts, false, false, 10); });
  EXPECT_NE(s.find("transform=\"translate(10 20) rotate(270) \" >R</text>"), std::string::npos) << s;
  EXPECT_NE(s.find("transform=\"translate(10 20) \" >S</text>"), std::string::npos);
  EXPECT_NE(s.find(">tab_here &amp; &#x00E9;</text>"), std::string::npos) << s;
  // A turned text keeps its width factor and the group's font size: placed, turned, then stretched
  // along its own direction.
  texts = {Text(L"W", 10, 80, 90, 1.8)};
  s = p.Run([&] { p.w.OutputText(texts, false, false, 10); });
  EXPECT_NE(s.find("transform=\"translate(10 20) rotate(270) scale(2 1) \" >W</text>"), std::string::npos) << s;
  EXPECT_EQ(s.find("font-size"), std::string::npos) << s;
  // Tiny rotated texts are dropped; the same text unrotated stays.
  texts = {Text(L"r", 0, 0, 45), Text(L"u", 0, 0)};
  s = p.Run([&] { p.w.OutputText(texts, true, false, 0.04); });
  EXPECT_EQ(s.find(">r<"), std::string::npos);
  EXPECT_NE(s.find(">u<"), std::string::npos);
  // Tags, hidden attributes, blank attributes, tooltips and links.
  TextRecord tag = Text(L"blank", 0, 0);
  tag.attributeTag = OdString(L"RM&'");
  tag.hidden = 1;
  TextRecord link = Text(L"go", 0, 0);
  link.hyperlink = "http://a.b/?x=\"1\"";
  TextRecord script = Text(L"no", 0, 0);
  script.hyperlink = "javascript:alert(1)";
  texts = {tag, link, script};
  g_AttributeIds["RM&amp;&apos;"] = "sm_Attrib_9";
  p.w.SetBlankAttributes(OdString(L"BLANK"));
  p.w.SetDoTooltips();
  s = p.Run([&] { p.w.OutputText(texts, false, false, 10); });
  EXPECT_NE(s.find(" smjs:tag='RM&amp;&apos;' smjs:AttributeId='sm_Attrib_9' style=\"visibility: hidden;\" ><title></title></text>"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<a xlink:href=\"http://a.b/?x=&quot;1&quot;\" ><text id=\"sm_2\" class=\"hyperlink\" "), std::string::npos);
  EXPECT_NE(s.find(">go<title>go</title></text>\n</a>"), std::string::npos);
  EXPECT_EQ(s.find("javascript"), std::string::npos);
}

TEST_F(ElementsTest, FontFamilies) {
  Placed p;
  p.w.SetDefaultFont(OdAnsiString("Arial"));
  auto font = [](const char* name, const char* requested, double size) {
    FontRecord f;
    f.fontName = name;
    f.fontFile = requested;
    f.size = size;
    f.texts.push_back(Text(L"t", 0, 0));
    return f;
  };
  std::string s = p.Run([&] {
    p.w.OutputTextFonts({font("C:\\Fonts\\Arial.ttf", "arial", 10), font("gothic", "gothic.shx", 10),
                         font("gothic", "gothic.shx", 20), font("Romans", "", 10), font("simplex", "", 5),
                         font("x\";}<b>{y", "", 5)},
                        false);
  });
  EXPECT_NE(s.find("<g style=\"font-family: arial, helvetica, sans-serif\" class=\"fRGB_7\" >\n<g font-size=\"9\" class=\"fRGB_7\" >\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<g style=\"font-family: gothic.shx, gothic, arial, helvetica, sans-serif\" class=\"fRGB_7\" >\n"
                   "<g font-size=\"9\" class=\"fRGB_7\" >\n"),
            std::string::npos);
  EXPECT_NE(s.find("</g>\n<g font-size=\"18\" class=\"fRGB_7\" >\n"), std::string::npos);  // same family, new size
  EXPECT_NE(s.find("font-family: romans, arial, times, serif"), std::string::npos);
  EXPECT_NE(s.find("font-family: arial, helvetica, sans-serif\" class=\"fRGB_7\" >\n<g font-size=\"4.5\""), std::string::npos);
  EXPECT_NE(s.find("font-family: xby, arial, helvetica, sans-serif\""), std::string::npos);
  int families = 0;
  for (size_t at = 0; (at = s.find("<g style=", at)) != std::string::npos; ++at) ++families;
  EXPECT_EQ(families, 5);
}

TEST_F(ElementsTest, CirclesAndEllipses) {
  Placed p;
  EllipseRecord c = Circle(10, 80, 5);
  c.space = 1;
  std::string s = p.Run([&] { p.w.OutputEllipseGroups({c}, 0); }, 7);
  EXPECT_EQ(s, "<g class=\"sRGB_7\" >\n<circle id=\"sm_8\" class=\"sLO_1 ZW \" cx=\"10\" cy=\"20\" r=\"5\" />\n</g>\n");
  EllipseRecord small = Circle(0, 0, 0.25), justBig = Circle(0, 0, 0.26), round = Ellipse(10, 80, 3, 3, 0),
                tilted = Ellipse(10, 80, 4, 2, 30);
  EllipseRecord wide = Circle(0, 0, 10);
  wide.width = 0.5;
  s = p.Run([&] { p.w.OutputEllipseGroups({small, justBig, round, tilted, wide}, 0); });
  EXPECT_EQ(s.find("r=\"0.25\""), std::string::npos);
  EXPECT_NE(s.find("r=\"0.26\""), std::string::npos);
  EXPECT_NE(s.find("<circle id=\"sm_2\" class=\"sLO_0 ZW \" cx=\"10\" cy=\"20\" r=\"3\" />"), std::string::npos) << s;
  EXPECT_NE(s.find("rx=\"4\" ry=\"2\" transform=\"rotate(330 10 "), std::string::npos);
  // A second width is written in a group of its own, not lost.
  EXPECT_NE(s.find("</g>\n<g class=\"sRGB_7\" >\n<circle id=\"sm_4\" class=\"sLO_0 nZW sLW_1_0\" cx=\"0\" cy=\"100\" r=\"10\" />"),
            std::string::npos);
  // Dashed records: the class at scale 1, an inline dash array at any other scale; dots use width 0.2.
  g_LineTypes.push_back(LineTypeRecord{OdString(L"DASHED"), {0.5, -0.25}, 0, 0});
  g_DotLineTypes.append(OdString(L"DOT"));
  EllipseRecord dashed = Circle(0, 0, 10), scaled = Circle(0, 0, 10), dots = Circle(0, 0, 10);
  dashed.continuous = scaled.continuous = dots.continuous = 0;
  dashed.lineTypeName = scaled.lineTypeName = OdString(L"DASHED");
  scaled.lineTypeScale = 2;
  dots.lineTypeName = OdString(L"DOT");
  dots.width = 0.7;
  s = p.Run([&] { p.w.OutputEllipseGroups({dashed, scaled, dots}, 0); });
  EXPECT_NE(s.find("class=\"sLO_0 sLt_DASHED ZW \" cx="), std::string::npos) << s;
  EXPECT_NE(s.find("class=\"sLO_0 ZW \" stroke-dasharray=\"0.625000 0.312500\" cx="), std::string::npos);
  EXPECT_NE(s.find("class=\"sLO_0 sLt_DOT nZW sLW_0_2\""), std::string::npos);
  // Link areas are written again at their opacity.
  s = p.Run([&] { p.w.OutputEllipseGroups({c}, 0.01); });
  EXPECT_EQ(s.rfind("<g opacity=\"0.01\" class=\"fRGB_7\" >\n", 0), 0u);
}

TEST_F(ElementsTest, LinesAndArcs) {
  Placed p;
  std::vector<LineRecord> lines{Line(0, 0, 5, 0), Line(5, 0, 5, 5), Line(5, 5, 8, 9),
                                Line(20, 20, 20, 20), Line(30, 30, 40, 30)};
  std::string s = p.Run([&] { p.w.OutputLines(lines); });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"sLO_0 ZW\" d=\"M0,100h5v-5l3,-4M30,70h10\" />\n");
  g_InModelSpace = 1;
  Placed big(1000, 1000);
  s = big.Run([&] { big.w.OutputLines({Line(0, 0, 150, 0)}); });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"ZW\" d=\"M0,1000H150\" />\n");
  // On a handle layer every line is an element of its own, with its handle and compare classes.
  big.w.m_handleLayer = true;
  CompareFlags moved;
  moved.coordinates = 1;
  g_CompareResults["2F"] = moved;
  LineRecord a = Line(0, 0, 50, 0), b(50, 0, 60, 0);
  a.objectHandle = "2F";
  a.className = "AcDbLine";
  b.continuous = 1;
  b.objectHandle = "30";
  b.className = "AcDbLine";
  b.blockHandle = "1A";
  s = big.Run([&] { big.w.OutputLines({a, b}); });
  EXPECT_NE(s.find("<path id=\"sm_1\" class=\"ZW cmpCoord smjs_handles AcDbLine\" smjs:handle='2F' smjs:compare='Coord' d=\"M0,1000h50\" />"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<path id=\"sm_2\" class=\"ZW smjs_handles AcDbLine\" smjs:handle='30' smjs:bhandle='1A' d=\"M50,1000h10\" />"),
            std::string::npos)
      << s;
  g_InModelSpace = 0;

  std::vector<ArcRecord> arcs{Arc(50, 50, 10, 0, 270), Arc(50, 50, 10, 350, 10), Arc(50, 50, 10, 300, 200),
                              Arc(50, 50, 10, 0, 360)};
  s = p.Run([&] { p.w.OutputArcs(arcs); });
  std::regex flag("A 10 10 0 ([01]) 0 ");
  std::vector<std::string> flags;
  for (std::sregex_iterator i(s.begin(), s.end(), flag), end; i != end; ++i) flags.push_back((*i)[1]);
  // 0 to 270 and 300 to 200 (260 counter-clockwise) are large; a whole turn is two half arcs.
  EXPECT_EQ(flags, (std::vector<std::string>{"1", "0", "1", "0", "0"})) << s;
  EXPECT_EQ(s.rfind("<path id=\"sm_1\" class=\"sLO_0 ZW\" d=\"M60,50A 10 10 0 1 0 ", 0), 0u) << s;
}

// Steps of 100 or more are written in absolute form; each command with its coordinate texts is
// handed to the stream in one piece, so the longest coordinate texts must arrive whole.
TEST_F(ElementsTest, LongStepsAreAbsoluteAndWhole) {
  g_InModelSpace = 1;
  Placed big(1000, 1000);
  std::string s = big.Run([&] { big.w.OutputLines({Line(0, 0, 0, 150), Line(0, 150, 150, 300), Line(0.5, 2, 0.5, 2.25)}); });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"ZW\" d=\"M0,1000V850L150,700M0.5,998v-0.25\" />\n");
  // The longest fixed forms (46 digits and more) and an exponent form.
  for (double far : {1e45, -9.87654321e44, 3e60}) {
    const std::string x = big.w.p2x(far), y = big.w.p2y(1000 - far);
    ASSERT_GE(x.size(), 8u);
    s = big.Run([&] { big.w.OutputLines({Line(0, 0, far, far)}); });
    EXPECT_EQ(s, "<path id=\"sm_1\" class=\"ZW\" d=\"M0,1000L" + x + "," + y + "\" />\n") << far;
  }
  g_InModelSpace = 0;
}

TEST_F(ElementsTest, Points) {
  Placed p;
  std::string s = p.Run([&] { p.w.OutputPoints({PointXY{10, 20}}); });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"brvPoints\" d=\"M9.85,80h0.3\" />\n");
  std::vector<PointXY> many;
  for (int i = 0; i < 600; ++i) many.push_back(PointXY{double(i % 50), double(i / 50)});
  s = p.Run([&] { p.w.OutputPoints(many); });
  int elements = 0;
  for (size_t at = 0; (at = s.find("<path", at)) != std::string::npos; ++at) ++elements;
  EXPECT_EQ(elements, 3);
  // A point exactly at the pen is skipped; a far point to the left is still relative.
  s = p.Run([&] { p.w.OutputPoints({PointXY{10, 20}, PointXY{12, 20}, PointXY{12.15, 20}, PointXY{1, 20}}); });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"brvPoints\" d=\"M9.85,80h0.3m1.7,0h0.3m-11.3,0h0.3\" />\n");
  p.w.SetPointCircle(1);
  s = p.Run([&] { p.w.OutputPoints({PointXY{10, 20}, PointXY{30, 40}}); });
  EXPECT_EQ(s, "<circle id=\"sm_1\" class=\"brvPoints\" cx=\"10\" cy=\"80\" />\n<circle id=\"sm_2\" class=\"brvPoints\" cx=\"30\" cy=\"60\" />\n");
}

TEST_F(ElementsTest, Paths) {
  Placed p;
  std::string s = p.Run([&] {
    EXPECT_EQ(p.w.OutputPath({MakePath({{0, 0}, {10, 0}}), MakePath({{10, 0}, {10, 10}})}, false), 1);
  });
  EXPECT_EQ(s, "<path id=\"sm_1\" class=\"sLO_0  ZW\" d=\"M0,100h10M10,100v-10\" />\n");
  PathRecord link = MakePath({{0, 0}, {10, 0}});
  link.hyperlink = "http://a/b?c=1&d=\"2\"";
  PathRecord image = MakePath({{0, 0}, {10, 0}, {10, 10}});
  image.hyperlink = "photo.PNG";
  PathRecord script = MakePath({{0, 0}, {10, 0}});
  script.hyperlink = "javascript:alert(document.cookie)";
  s = p.Run([&] { p.w.OutputPath({link, image, script}, false); });
  EXPECT_NE(s.find("<a href=\"http://a/b?c=1&amp;d=&quot;2&quot;\" target=\"_blank\">\n<path id=\"sm_1\" class=\"sLO_0 hyperlink ZW smjs_nodes\" "),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<a href=\"photo.PNG\" target=\"_self\" class=\"hyperimage\">\n<image xlink:href=\"photo.PNG\" width=\"200\" "
                   "height=\"200\" x=\"10\" y=\"-110\" />\n"),
            std::string::npos);
  EXPECT_EQ(s.find("javascript"), std::string::npos);

  // Viewports in paper space close at once; outer loops open, inner loops join.
  PathRecord viewport = MakePath({{0, 0}, {10, 0}, {10, 10}});
  viewport.className = "AcDbViewport";
  viewport.space = 3;
  viewport.width = 0.5;
  s = p.Run([&] { p.w.OutputPath({viewport, MakePath({{0, 0}, {5, 0}}), Rect(0, 0, 50, 50, 1), Rect(10, 10, 5, 5, 2)}, false); });
  EXPECT_NE(s.find("<path id=\"sm_1\" class=\"sLO_3 AcDbViewport nZW\" d=\"M0,100h10v-10\" />\n"), std::string::npos) << s;
  EXPECT_NE(s.find("M0,100h50v-50h-50v50M10,90h5v-5h-5v5\" />"), std::string::npos);
  // A path of 1000 points has an element of its own.
  std::vector<PointXY> zigzag;
  for (int i = 0; i < 1000; ++i) zigzag.push_back(PointXY{double(i % 2), double(i) / 20});
  s = p.Run([&] { p.w.OutputPath({MakePath({{0, 0}, {1, 1}}), MakePath(zigzag)}, false); });
  EXPECT_NE(s.find("<path id=\"sm_2\""), std::string::npos);
  // Evenly spaced collinear points are merged into one step.
  std::vector<PointXY> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(PointXY{double(i), 0});
  p.w.SetStrokeAllShx(true);
  s = p.Run([&] { p.w.OutputPath({MakePath(nine)}, false); });
  EXPECT_NE(s.find("d=\"M0,100h7h1\""), std::string::npos) << s;
  p.w.SetStrokeAllShx(false);
  s = p.Run([&] { p.w.OutputPath({MakePath(nine)}, false); });
  EXPECT_NE(s.find("d=\"M0,100h1h7\""), std::string::npos) << s;
}

// The paths' point texts are made on the machine's cores, a block of paths at a time: the
// document must be the one a single thread writes, over several blocks, with joined and separate
// paths, skipped records, and the point tolerance that changes at the first straightened path.
TEST_F(ElementsTest, PathsOnAllCoresAreWrittenAsOnOne) {
  std::vector<PathRecord> paths;
  // Before any path of three points the writer's own tolerance holds: this 0.3 step is dropped.
  paths.push_back(MakePath({{1, 1}, {1.3, 1}}));
  for (int i = 0; i < 20000; ++i) {
    std::vector<PointXY> pts;
    const int n = 2 + i % 7;
    for (int k = 0; k < n; ++k)
      pts.push_back(PointXY{(i % 300) * 0.37 + (k % 3 == 2 ? k * 1.5 : k * 0.25), (i / 300) * 1.3 + k * (k % 2) * 0.4});
    PathRecord r = MakePath(pts);
    r.width = i % 11 == 0 ? 0.25 : 0.0;
    r.space = i % 13 == 0 ? 1 : 0;
    if (i % 97 == 0) r.width = -1;  // not written
    if (i % 89 == 0) r.points.resize(1);
    if (i % 500 == 0) r.objectHandle = "A" + std::to_string(i);
    paths.push_back(std::move(r));
  }
  // From there on the straightening's tolerance holds: the same 0.3 step is written.
  paths.push_back(MakePath({{1, 1}, {1.3, 1}}));
  auto write = [&](unsigned threads) {
    Placed p;
    p.w.m_tolerance = 0.5;
    chunkThreadLimit() = threads;
    g_NodeCounter = 0;  // the handle paths' node numbers run on over writers
    std::string s = p.Run([&] { EXPECT_EQ(p.w.OutputPath(paths, true), 1); });
    chunkThreadLimit() = 0;
    EXPECT_EQ(p.w.m_tolerance, 0.001);
    return s;
  };
  const std::string one = write(1), all = write(0), three = write(3);
  const size_t first = one.find("M1,99"), stepped = one.find("M1,99h0.3");
  EXPECT_LT(first, stepped);
  EXPECT_NE(stepped, std::string::npos);
  EXPECT_EQ(one.find("M1,99h0.3", stepped + 1), std::string::npos);
  EXPECT_GT(one.size(), 500000u);
  auto firstDifference = [&](const std::string& other) {
    size_t i = 0;
    while (i < one.size() && i < other.size() && one[i] == other[i]) ++i;
    return one.substr(i > 40 ? i - 40 : 0, 80) + " | " + other.substr(i > 40 ? i - 40 : 0, 80);
  };
  EXPECT_TRUE(one == all) << firstDifference(all);
  EXPECT_TRUE(one == three) << firstDifference(three);
}

// Circles, ellipses, lines, arcs and texts are formatted in chunks on the machine's cores: the
// document, the element ids and the coordinate count must be those of a single thread, across new
// paths (width, space, line type), moves, skipped records, rotated and dashed ellipses, turned,
// stretched, linked and tagged texts, and a handle layer.
TEST_F(ElementsTest, ElementsOnAllCoresAreWrittenAsOnOne) {
  g_LineTypes.push_back(LineTypeRecord{OdString(L"DASHED"), {0.5, -0.25}, 0, 0});
  std::vector<EllipseRecord> ellipses;
  std::vector<LineRecord> lines;
  std::vector<ArcRecord> arcs;
  FontRecord font;
  font.fontName = "romans";
  font.size = 2.5;
  for (int i = 0; i < 6000; ++i) {
    const double x = (i % 97) * 1.03, y = (i / 97) * 1.57;
    EllipseRecord e = i % 3 == 0 ? Ellipse(x, y, 2 + i % 5 * 0.37, 1 + i % 4 * 0.21, i % 7 * 13.0) : Circle(x, y, i % 11 * 0.13);
    e.width = i % 17 == 0 ? 0.35 : 0.0;
    if (i % 23 == 0) {
      e.continuous = 0;
      e.lineTypeName = OdString(L"DASHED");
      e.lineTypeScale = i % 2 ? 1 : 3;
    }
    ellipses.push_back(e);
    // Runs that join, gaps that move, steps below the tolerance, new widths and spaces.
    LineRecord l = Line(x, y, x + (i % 5 == 0 ? 0.0001 : 0.4 + i % 3), y + (i % 4) * 0.3);
    if (i % 6 == 1) l.start = lines.back().end;
    l.width = i % 29 == 0 ? 0.25 : 0.0;
    l.space = i % 31 == 0 ? 1 : 0;
    lines.push_back(l);
    ArcRecord a = Arc(x, y, 1 + i % 9 * 0.5, i % 360, (i * 7) % 360);
    a.width = i % 19 == 0 ? 0.5 : 0.0;
    arcs.push_back(a);
    TextRecord t = Text(i % 2 ? L"Room <1> & co" : L"B-12", x, y, i % 3 * 45.0, i % 4 ? 0.9 : 1.2);
    t.obliqueAngle = i % 5 == 0 ? 15 : 0;
    t.objectHandle = i % 7 ? "" : "7" + std::to_string(i);
    if (i % 101 == 0) t.hyperlink = "https://example.com/a&b";
    if (i % 13 == 0) t.attributeTag = OdString(L"TAG+1");
    t.decoration = i % 4;
    font.texts.push_back(t);
  }
  struct Output {
    std::string text;
    int64_t ids;
    uint64_t coordinates;
  };
  auto write = [&](unsigned threads, bool handleLayer) {
    Placed p;
    p.w.m_handleLayer = handleLayer;
    chunkThreadLimit() = threads;
    p.w.m_coordinateCount = 0;
    Output o;
    o.text = p.Run([&] {
      p.w.OutputEllipseGroups(ellipses, 0);
      p.w.OutputLines(lines);
      p.w.OutputArcs(arcs);
      p.w.OutputTextFonts({font}, true);
    });
    chunkThreadLimit() = 0;
    o.ids = p.w.m_elementCounter;
    o.coordinates = p.w.m_coordinateCount;
    return o;
  };
  for (bool handleLayer : {false, true}) {
    const Output one = write(1, handleLayer);
    EXPECT_GT(one.ids, 9000);
    EXPECT_NE(one.text.find("transform=\"rotate("), std::string::npos);
    EXPECT_NE(one.text.find("stroke-dasharray="), std::string::npos);
    EXPECT_NE(one.text.find("skewX("), std::string::npos);
    for (unsigned threads : {0u, 3u}) {
      const Output other = write(threads, handleLayer);
      EXPECT_TRUE(one.text == other.text) << "threads " << threads << " handle layer " << handleLayer;
      EXPECT_EQ(one.ids, other.ids);
      EXPECT_EQ(one.coordinates, other.coordinates);
    }
  }
}

// Markup held back in a DeferredMarkup comes out in its place among the text written around it,
// with the number format in force where it was left, and its coordinates counted, on any number
// of threads; a format that must run now (kOnThisThread) is written at once.
TEST_F(ElementsTest, HeldMarkupComesOutInItsPlace) {
  for (unsigned threads : {1u, 3u, 0u}) {
    chunkThreadLimit() = threads;
    DeferredMarkup held;
    std::ostringstream expected;
    uint64_t coordinates = 0;
    for (int i = 0; i < 5000; ++i) {
      if (i == 2500) {
        held << std::fixed;
        expected << std::fixed;
      }
      held.precision(2 + i % 4);
      expected.precision(2 + i % 4);
      held << "<g" << i << ">";
      expected << "<g" << i << ">";
      const size_t n = size_t(i % 6);
      const double v = i / 7.0;
      writeInChunks(held, n, 512, [v](std::ostream& out, size_t k) -> uint64_t {
        out << "[" << v + double(k) << "]";
        return k;
      });
      for (size_t k = 0; k < n; ++k) {
        expected << "[" << v + double(k) << "]";
        coordinates += k;
      }
      if (i % 1000 == 0) {
        const size_t before = held.textSize();
        writeInChunks(held, 2, kOnThisThread, [](std::ostream& out, size_t) -> uint64_t { out << "now"; return 0; });
        EXPECT_EQ(held.textSize(), before + 6);
        expected << "nownow";
      }
    }
    EXPECT_GT(held.jobCount(), 4000u);
    std::ostringstream out;
    EXPECT_EQ(held.flushTo(out), coordinates);
    EXPECT_TRUE(out.str() == expected.str()) << "threads " << threads;
    EXPECT_EQ(held.jobCount(), 0u);
    EXPECT_EQ(held.textSize(), 0u);
    chunkThreadLimit() = 0;
  }
}

TEST_F(ElementsTest, RoomAndHandlePaths) {
  Placed p;
  PathRecord room = Rect(0, 0, 10, 10);
  room.label = "Room '1' <A>";
  room.area = 250.4;
  room.objectHandle = "2F";
  p.w.SetListArea(1);
  const int32_t node = g_NodeCounter;
  std::string s = p.Run([&] { p.w.OutputPath({room, Rect(20, 20, 5, 5)}, false); });
  EXPECT_NE(s.find("class=\"sLO_0  ZW smjs_nodes  smjs_Room &apos;1&apos; &lt;A&gt;\" smjs:node='NODE_" +
                   std::to_string(node + 1) +
                   "' smjs:roomName='Room &apos;1&apos; &lt;A&gt;' smjs:roomId='Room_&apos;1&apos;_&lt;A&gt;' "
                   "fill=\"transparent\" smjs:area=\"250.4\" d=\"M0,100"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<path id=\"sm_2\""), std::string::npos);  // a room element is never joined
  // The handle-based room mode: every outline an element with node, room and handle attributes.
  PathRecord hb = Rect(0, 0, 10, 10);
  hb.flag1 = 1;
  hb.objectHandle = "3A";
  hb.className = "AcDbPolyline";
  s = p.Run([&] { p.w.OutputPath({hb, hb}, true); });
  EXPECT_NE(s.find("class=\"sLO_0  sHB ZW smjs_nodes smjs_handles AcDbPolyline\" smjs:node='NODE_"), std::string::npos) << s;
  EXPECT_NE(s.find("  smjs:roomName=\"3A\" smjs:roomId=\"3A\" smjs:handle=\"3A\" d=\"M0,100"), std::string::npos);
  EXPECT_NE(s.find("<path id=\"sm_2\""), std::string::npos);
}

TEST_F(ElementsTest, ImagesAndClipPaths) {
  Placed p;
  const std::string png = Path("a.png");
  { std::ofstream(png) << "PNGDATA"; }
  ImageRecord image(png, 40, 30, 0.0);
  image.firstCorner = PointXY{10, 20};
  image.secondCorner = PointXY{50, 50};
  ImageRecord clipped = image;
  clipped.firstCorner = PointXY{0, 0};
  clipped.clipPoints = {PointXY{0, 0}, PointXY{10, 10}};
  ImageRecord polygon = clipped;
  polygon.firstCorner = PointXY{1, 1};
  polygon.clipPoints = {PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}};
  ImageRecord rotated = clipped;
  rotated.firstCorner = PointXY{2, 2};
  rotated.rotation = -1.5707963;
  ImageRecord missing = image;
  missing.fileName = Path("missing.png");
  const int32_t clip = g_ClipPathCount;
  std::string s = p.Run([&] { p.w.OutputEmbeddedImages({image, image, clipped, polygon, rotated, missing}); });
  EXPECT_NE(s.find("<image x=\"10\" y=\"50\" width=\"40\" height=\"30\" xlink:href=\"data:image/png;base64,UE5HREFUQQ==\n\" \n/>\n"),
            std::string::npos)
      << s;
  int images = 0;
  for (size_t at = 0; (at = s.find("<image", at)) != std::string::npos; ++at) ++images;
  EXPECT_EQ(images, 4);  // the repeat and the missing file are left out
  EXPECT_NE(s.find("<clipPath id=\"Clip_" + std::to_string(clip + 1) + "\">\n   <path d=\"M0,100h10v10h-10v-10\" />\n</clipPath>\n"),
            std::string::npos);
  EXPECT_NE(s.find("   <path d=\"M0,100L10,100L10,90L0,100\" />"), std::string::npos);
  EXPECT_NE(s.find("clip-path=\"url(#Clip_" + std::to_string(clip + 2) + ")\" />"), std::string::npos);
  EXPECT_EQ(s.find("Clip_" + std::to_string(clip + 3)), std::string::npos);  // the rotated one has no clip
  EXPECT_NE(s.find(" transform=\"rotate(-270 2 98)\""), std::string::npos);
}

TEST_F(ElementsTest, HyperlinkLayer) {
  Placed p;
  EXPECT_EQ(p.Run([&] { p.w.OutputHyperlinkLayer(0); }), "");
  HyperlinkRecord area;
  area.link = OdString(L"a?x=1&y=2");
  area.areas.push_back(Rect(0, 0, 10, 10));
  HyperlinkRecord block = area;
  block.link = OdString(L"http://b");
  block.kind = 2;
  block.description = OdString(L"desc\"x");
  block.areas.push_back(Rect(20, 20, 10, 10));
  HyperlinkRecord empty;
  empty.link = OdString(L"var_rm_rm_id=4");
  HyperlinkRecord script;
  script.link = OdString(L"javascript:alert(1)");
  p.w.m_hyperlinks = {block, area, empty, script};
  const std::string s = p.Run([&] { p.w.OutputHyperlinkLayer(0); });
  EXPECT_EQ(s.rfind("<g id=\"layer_URLs\">\n", 0), 0u);
  EXPECT_NE(s.find("<a xlink:href=\"a?x=1&amp;y=2\" class=\"hyperlink\" data-uri=\"..\" target=\"_blank\">\n"), std::string::npos) << s;
  EXPECT_NE(s.find("<a xlink:href=\"var_rm_rm_id=4\" class=\"hyperlink sm-area\" data-uri=\"..\" target=\"_blank\">\n</a>\n"),
            std::string::npos);
  EXPECT_NE(s.find("<a xlink:href=\"http://b\" class=\"hyperlink sm-block\" id=\"desc&quot;x\" data-uri=\"..\" target=\"_blank\">"),
            std::string::npos);
  EXPECT_LT(s.find("sm-area"), s.find("sm-block"));  // area links first
  EXPECT_EQ(s.find("javascript"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 5), "</g>\n");
}

TEST_F(ElementsTest, ThumbnailOutline) {
  Placed p(2500, 2500);
  p.w.m_thumbTolerance = 50;  // a 2500 x 1800 paper with the factor 0.02
  bool notStarted = true;
  EXPECT_EQ(p.Run([&] { p.w.OutputThumbLines({Line(0, 0, 40, 0)}, notStarted); }), "");
  EXPECT_TRUE(notStarted);
  std::string s = p.Run([&] {
    p.w.OutputThumbLines({Line(0, 0, 60, 0)}, notStarted);
    EXPECT_EQ(p.w.OutputThumbPath({MakePath({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}),
                                   MakePath({{0, 0}, {80, 0}, {90, 0}, {90, 80}})},
                                  notStarted),
              1);
  });
  EXPECT_FALSE(notStarted);
  EXPECT_EQ(s, "<path d=\"M0,2500h60M0,2500H100V2400H0V2500M0,2500h80M90,2500v-80");
}
