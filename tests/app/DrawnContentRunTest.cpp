// Runs of the program that check what the viewer document shows of a drawing: small blocks on a
// large page, hyperlinks of every entity kind, and entities of classes the program does not know.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "AppFixtures.h"
#include "FileUtils.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

Groups concat(std::initializer_list<Groups> parts)
{
  Groups all;
  for (const Groups& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

Groups line(const std::string& layer, double x0, double y0, double x1, double y1)
{
  return {{0, "LINE"},       {8, layer}, {10, std::to_string(x0)}, {20, std::to_string(y0)}, {30, "0"},
          {11, std::to_string(x1)}, {21, std::to_string(y1)}, {31, "0"}};
}

Groups insert(const std::string& block, const std::string& layer, double x, double y)
{
  return {{0, "INSERT"}, {8, layer}, {2, block}, {10, std::to_string(x)}, {20, std::to_string(y)}, {30, "0"}};
}

int count(const std::string& text, const std::string& what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// The markup of the layer group whose id is given, up to the next layer group.
std::string layerGroup(const std::string& svg, const std::string& id)
{
  const size_t start = svg.find("<g id=\"" + id + "\"");
  if (start == std::string::npos)
    return {};
  const size_t next = svg.find("<g id=\"layer_", start + 1);
  return svg.substr(start, next == std::string::npos ? std::string::npos : next - start);
}

}  // namespace

// A symbol a few hundredths of the page wide, inserted forty times on a plan 10000 units across:
// each insert is a block group with its circle, as the same circle outside a block would be.
TEST(DrawnContent, SmallBlocksOnALargePageAreDrawn)
{
  const Groups head = {{0, "BLOCK"},  {8, "0"},  {2, "Head"}, {70, "0"}, {10, "0"},  {20, "0"},
                       {30, "0"},     {3, "Head"}, {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"},
                       {30, "0"},     {40, "5"},   {0, "ENDBLK"}, {8, "0"}};
  Groups entities = line("0", 0, 0, 10000, 6000);
  for (int i = 0; i < 40; ++i) {
    const Groups one = insert("Head", "HEADS", 250.0 * i, 3000);
    entities.insert(entities.end(), one.begin(), one.end());
  }
  TempDir dir;
  dir.file("plan.dxf", dxfDrawing(head, entities, "txt.shx", "HEADS"));
  const RunResult run = runQx({"plan.dxf", "plan.svg", "-F=SVG"}, dir.path);
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  const std::string svg = readWholeFile(dir.path + "/plan.svg");
  const std::string heads = layerGroup(svg, "layer_HEADS_block") + layerGroup(svg, "layer_HEADS");
  ASSERT_FALSE(heads.empty()) << svg;
  EXPECT_EQ(count(heads, "id=\"sm_Block_Head_"), 40) << heads;
  EXPECT_EQ(count(heads, "<circle "), 40) << heads;
}

// The plan of a sprinkler system: its heads and its valve group are small beside the sheet.
TEST(DrawnContent, CorpusSprinklerHeadsAreDrawn)
{
  TempDir dir;
  const RunResult run = runQx(
      {std::string(QX_ROOT) + "/../shared/corpus/dwg/libredwg_2013_gh44-error.dwg", "plan.svg", "-F=SVG"}, dir.path);
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  const std::string svg = readWholeFile(dir.path + "/plan.svg");
  // 38 heads lie on the heads' layer, 2 on the pipes' layer.
  const std::string heads = layerGroup(svg, "layer_Sprinkler_20_Head_block");
  EXPECT_EQ(count(heads, "id=\"sm_Block_Sprinkler_2D_Head_20_A1_"), 38) << heads;
  EXPECT_EQ(count(layerGroup(svg, "layer_Sprinkler_20_Pipe"), "id=\"sm_Block_Sprinkler_2D_Head_20_A1_"), 2);
  EXPECT_GE(count(heads, "<path "), 38);
  const std::string valves = layerGroup(svg, "layer_Sprinkler_20_Valve_20_Group_block");
  EXPECT_EQ(count(valves, "id=\"sm_Block_Valve_20_Group_20_A1_"), 1) << valves;
}

namespace {

// Proxy graphics as an application stores them: the byte count and the number of chunks, then
// chunks of (size, type, data); here a circle (type 2) and an open polyline (type 6).
std::string proxyGraphicsHex(double cx, double cy, double r)
{
  std::string bytes;
  auto u32 = [&bytes](uint32_t v) {
    for (int k = 0; k < 4; ++k)
      bytes += char((v >> (8 * k)) & 0xFF);
  };
  auto f64 = [&bytes](double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);
    bytes.append(raw, 8);
  };
  u32(0);
  u32(2);
  u32(8 + 56);
  u32(2);
  for (double v : {cx, cy, 0.0, r, 0.0, 0.0, 1.0})
    f64(v);
  u32(8 + 4 + 3 * 24);
  u32(6);
  u32(3);
  for (double v : {cx - 2 * r, cy, 0.0, cx, cy + 2 * r, 0.0, cx + 2 * r, cy, 0.0})
    f64(v);
  const uint32_t total = uint32_t(bytes.size());
  for (int k = 0; k < 4; ++k)
    bytes[k] = char((total >> (8 * k)) & 0xFF);
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes)
    hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

std::string byteCount(const std::string& hex) { return std::to_string(hex.size() / 2); }

}  // namespace

// An entity of a class the program does not know is drawn from the graphics its application
// stored, whether the file names its own class or writes it as a proxy entity.
TEST(DrawnContent, UnknownClassEntitiesDrawTheirProxyGraphics)
{
  const std::string own = proxyGraphicsHex(30, 40, 10), proxy = proxyGraphicsHex(130, 40, 10);
  const Groups entities = concat({
      line("0", 0, 0, 200, 100),
      {{0, "ACME_MARKER"}, {5, "A1"}, {100, "AcDbEntity"}, {8, "MARKS"}, {92, byteCount(own)}, {310, own},
       {100, "AcDbAcmeMarker"}, {1, "kept as read"}},
      {{0, "ACAD_PROXY_ENTITY"}, {5, "A2"}, {100, "AcDbEntity"}, {8, "MARKS"}, {100, "AcDbProxyEntity"}, {90, "498"},
       {91, "500"}, {92, byteCount(proxy)}, {310, proxy}, {93, "0"}, {94, "0"}, {95, "0"}, {70, "0"}},
  });
  TempDir dir;
  dir.file("marks.dxf", dxfDrawing({}, entities, "txt.shx", "MARKS"));
  const RunResult run = runQx({"marks.dxf", "marks.svg", "-F=SVG"}, dir.path);
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  const std::string marks = layerGroup(readWholeFile(dir.path + "/marks.svg"), "layer_MARKS");
  ASSERT_FALSE(marks.empty()) << run.out;
  // Each entity gives its circle and its polyline (the page is 2500 wide: x 0..200 at 12.5).
  EXPECT_EQ(count(marks, "<circle "), 2) << marks;
  EXPECT_NE(marks.find("cx=\"375\" cy=\"750\""), std::string::npos) << marks;
  EXPECT_NE(marks.find("cx=\"1625\" cy=\"750\""), std::string::npos) << marks;
  EXPECT_NE(marks.find("M125,750L375,500L625,750"), std::string::npos) << marks;
  EXPECT_NE(marks.find("M1375,750L1625,500L1875,750"), std::string::npos) << marks;
}

// Every example drawing holds a LIGHT, an entity the kit keeps as its groups: the DXF written
// from the DWG of each version gives it as a light with the same name, type, state, intensity,
// angles (in degrees), shadows and shadow map size.
TEST(DrawnContent, CorpusLightsSurviveTheDxfSave)
{
  for (const char* version : {"r13", "r14", "2000", "2004", "2007", "2010", "2013", "2018"}) {
    const std::string input = std::string(QX_ROOT) + "/../shared/corpus/dwg/libredwg_example_" + version + ".dwg";
    TempDir dir;
    const RunResult run = runQx({input, "out.dxf", "-F=DXF"}, dir.path);
    ASSERT_EQ(run.exitStatus, 0) << version << ": " << run.out;
    const RunResult check = runEzdxf(
        "d = ezdxf.readfile(sys.argv[1])\n"
        "for e in d.modelspace().query('LIGHT'):\n"
        "    x = e.dxf\n"
        "    print(x.layer.lstrip('*'), x.name, x.type, x.status, x.intensity, x.hotspot_angle, x.falloff_angle, x.cast_shadows,\n"
        "          x.shadow_map_size)",
        dir.path + "/out.dxf");
    EXPECT_EQ(check.out, "ADSK_SYSTEM_LIGHTS Spotlight1 3 1 5.4 45.0 50.0 1 256\n") << version;
  }
}

namespace {

Groups urlData(const std::string& url, const std::string& description = "")
{
  return {{1001, "PE_URL"}, {1000, url}, {1002, "{"}, {1000, description}, {1002, "}"}};
}

// The markup from the opening of the element that holds text up to the end of the next element
// of the given closing tag.
std::string elementAfter(const std::string& svg, const std::string& text, const std::string& closing)
{
  const size_t start = svg.find(text);
  if (start == std::string::npos)
    return {};
  const size_t end = svg.find(closing, start);
  return svg.substr(start, end == std::string::npos ? std::string::npos : end + closing.size() - start);
}

}  // namespace

// Every entity kind keeps the drawing's hyperlink: texts and block references carry it in place,
// lines, arcs and circles give their areas to the page's link layer, written once.
TEST(DrawnContent, HyperlinksOfEveryEntityKind)
{
  const Groups box = {{0, "BLOCK"}, {8, "0"},   {2, "Box"},   {70, "0"}, {10, "0"},  {20, "0"},  {30, "0"},
                      {3, "Box"},   {0, "LINE"}, {8, "0"},    {10, "0"}, {20, "0"},  {30, "0"},  {11, "10"},
                      {21, "10"},   {31, "0"},  {0, "ENDBLK"}, {8, "0"}};
  const Groups entities = concat({
      line("0", 0, 0, 100, 0), urlData("http://line.example/a?x=1&y=2", "line link"),
      Groups{{0, "CIRCLE"}, {8, "0"}, {10, "50"}, {20, "50"}, {30, "0"}, {40, "10"}}, urlData("http://circle.example/"),
      Groups{{0, "ARC"}, {8, "0"}, {10, "150"}, {20, "50"}, {30, "0"}, {40, "10"}, {50, "0"}, {51, "180"}},
      urlData("http://arc.example/"),
      Groups{{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "80"}, {30, "0"}, {40, "5"}, {1, "plain text"}}, urlData("http://text.example/"),
      Groups{{0, "MTEXT"}, {8, "0"}, {10, "100"}, {20, "80"}, {30, "0"}, {40, "5"}, {1, "multiline text"}},
      urlData("http://mtext.example/"),
      insert("Box", "0", 180, 80), urlData("http://insert.example/"),
      line("OTHER", 0, 100, 200, 100),
  });
  TempDir dir;
  dir.file("links.dxf", dxfDrawing(box, entities, "txt.shx", "OTHER"));
  const RunResult run = runQx({"links.dxf", "links.svg", "-F=SVG"}, dir.path);
  ASSERT_EQ(run.exitStatus, 0) << run.out;
  const std::string svg = readWholeFile(dir.path + "/links.svg");

  for (const char* text : {"plain text", "multiline text"}) {
    const size_t at = svg.find(std::string(">") + text + "</text>");
    ASSERT_NE(at, std::string::npos) << text << "\n" << svg;
    const size_t opened = svg.rfind("<a xlink:href=\"", at);
    ASSERT_NE(opened, std::string::npos) << text;
    const std::string expected = std::string("<a xlink:href=\"http://") + (text[0] == 'p' ? "text" : "mtext") + ".example/\"";
    EXPECT_EQ(svg.compare(opened, expected.size(), expected), 0)
        << svg.substr(opened, at - opened);
  }
  const std::string block = elementAfter(svg, "<a href=\"http://insert.example/\" target=\"_blank\">", "</a>");
  EXPECT_NE(block.find("<path "), std::string::npos) << svg;

  EXPECT_EQ(count(svg, "<g id=\"layer_URLs\">"), 1) << svg;
  const std::string urls = elementAfter(svg, "<g id=\"layer_URLs\">", "\n</g>\n</g>");
  const std::string lineLink = elementAfter(
      urls, "<a xlink:href=\"http://line.example/a?x=1&amp;y=2\" class=\"hyperlink sm-area\" id=\"line link\"", "</a>");
  // The line runs from x 0 to 1250 on the 2500-wide page at y 1250: its area is a band around it.
  EXPECT_NE(lineLink.find("<g opacity=\"0\">\n<path "), std::string::npos) << urls;
  EXPECT_NE(lineLink.find("d=\"M-62.5,1312.5H1312.5V1187.5H-62.5V1312.5 Z \""), std::string::npos) << lineLink;
  const std::string circleLink = elementAfter(urls, "<a xlink:href=\"http://circle.example/\"", "</a>");
  EXPECT_NE(circleLink.find("<circle "), std::string::npos) << urls;
  EXPECT_NE(circleLink.find("cx=\"625\" cy=\"625\""), std::string::npos) << circleLink;
  EXPECT_NE(elementAfter(urls, "<a xlink:href=\"http://arc.example/\"", "</a>").find("<path "), std::string::npos)
      << urls;
  // Texts and the block carry their links in place only.
  for (const char* inPlace : {"text.example", "insert.example"})
    EXPECT_EQ(urls.find(inPlace), std::string::npos) << urls;
}

// In a browser every link of the link layer takes the pointer at the middle of its area, though
// the area is not seen.
TEST(DrawnContent, LinkAreasTakeThePointerInABrowser)
{
  std::string chromium;
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
    if (chromium.empty())
      chromium = findProgram(name);
  // scripts/install-deps.sh installs it: without it the check cannot be made, which is a failure.
  ASSERT_FALSE(chromium.empty()) << "chromium is not installed (scripts/install-deps.sh installs it)";
  const Groups entities = concat({
      line("0", 0, 0, 100, 0), urlData("http://line.example/"),
      Groups{{0, "CIRCLE"}, {8, "0"}, {10, "50"}, {20, "50"}, {30, "0"}, {40, "10"}}, urlData("http://circle.example/"),
      Groups{{0, "ARC"}, {8, "0"}, {10, "150"}, {20, "50"}, {30, "0"}, {40, "10"}, {50, "0"}, {51, "180"}},
      urlData("http://arc.example/"),
  });
  TempDir dir;
  dir.file("links.dxf", dxfDrawing({}, entities));
  ASSERT_EQ(runQx({"links.dxf", "links.svg", "-F=SVG"}, dir.path).exitStatus, 0);
  std::string svg = readWholeFile(dir.path + "/links.svg");
  svg = svg.substr(svg.find("<svg"));
  dir.file("click.html",
           "<html><body style=\"margin:0\">" + svg +
               "<script>\nconst out = [];\n"
               "for (const a of document.querySelectorAll('#layer_URLs a')) {\n"
               "  const r = a.getBoundingClientRect();\n"
               "  const e = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);\n"
               "  out.push(a.getAttribute('xlink:href') + (e && e.closest('a') === a ? ' hit' : ' missed'));\n"
               "}\n"
               "document.body.setAttribute('data-hits', out.join(';'));\n</script></body></html>");
  const RunResult run = runProcess({chromium, "--headless", "--no-sandbox", "--disable-gpu", "--window-size=3000,3000",
                                    "--dump-dom", "file://" + dir.path + "/click.html"},
                                   {"HOME=" + dir.path});
  EXPECT_NE(run.out.find("data-hits=\"http://line.example/ hit;http://circle.example/ hit;http://arc.example/ hit\""),
            std::string::npos)
      << run.out.substr(run.out.find("data-hits") == std::string::npos ? 0 : run.out.find("data-hits"), 300);
}
