// Layer groups, colour groups, block groups, attributes and room areas.
#include <algorithm>
#include <fstream>
#include <regex>

#include "JobTables.h"
#include "OdParallelChunks.h"
#include "ParseCommandLine.h"
#include "SharedRecords.h"
#include "SvgSupport.h"
#include "ViewTables.h"

using LayersTest = SvgTest;

namespace {
// Repeats the steps that come before the layers of a page, in order: the names are standardised,
// the view is made current and its extents are loaded. Only then is the layer markup written and
// returned as a string.
std::string Layers(DRAWSVG& w, ViewRecord& v) {
  w.StandardizeLayerNames();
  w.m_currentView = &v;
  w.LoadViewExtents(v);
  return Written(w, [&] { w.OutputLayers(v, v.layers, OdString(L"out"), false); });
}

// The line lies on the x axis from the origin, so a length of 0 makes a record with nothing to
// draw.
void AddLine(LayerRecord& l, int colour = 1, double length = 50) { AddColor(l, colour).lines.push_back(Line(0, 0, length, 0)); }

FontRecord OneText(const wchar_t* text, double x = 10, double y = 10) {
  FontRecord f;
  f.fontName = "arial";
  f.size = 10;
  TextRecord t;
  t.text = OdString(text);
  t.position = PointXY{x, y};
  t.widthFactor = 0.9;
  f.texts.push_back(t);
  return f;
}

// The handle is what ties a block to its attribute record: it has to equal the record's key. The
// single line gives the block a box of the given length and no height.
GroupRecord Block(const wchar_t* name, const char* handle, const wchar_t* layer, double length = 50) {
  GroupRecord g{OdString(name)};
  g.objectHandle = handle;
  LayerRecord& l = AddLayer(g.layers, layer);
  AddLine(l, 7, length);
  return g;
}
}  // namespace

TEST_F(LayersTest, LayerDecision) {
  // After the name come the flags for off, frozen and plottable. Left out, they describe a layer
  // that is on, thawed and plotted.
  AddDrawingLayer("ON");
  AddDrawingLayer("OFF", true);
  AddDrawingLayer("FROZEN", false, true);
  AddDrawingLayer("NOPLOT", false, false, false);
  AddDrawingLayer("HIDDEN");
  AddDrawingLayer("brvExtraLayerDoNotConvert");
  AddDrawingLayer("PDF_Solid Fills");
  // Without lists, the layers that are off, frozen or not plotted are left out. The partial lists
  // correct that choice for the layers they name. An off list alone replaces it: everything not
  // named is written, even the frozen and the unplotted layer. Names match in any case, as "off"
  // finds OFF.
  struct Case {
    const char* layersOn;
    const char* layersOff;
    const char* partialOn;
    const char* partialOff;
    std::vector<const char*> written;
  } cases[] = {
      {"", "", "", "", {"ON", "HIDDEN"}},
      {"", "", "FROZEN;OFF", "HIDDEN", {"ON", "OFF", "FROZEN"}},
      {"off;brvExtraLayerDoNotConvert", "", "", "", {"OFF"}},  // the on list alone decides
      {"", "ON", "", "", {"OFF", "FROZEN", "NOPLOT", "HIDDEN"}},
  };
  for (const Case& c : cases) {
    DRAWSVG w;
    // A setter is called just for a list with content, so an empty string in the table stands for
    // a list that was not given.
    if (*c.layersOn) w.SetLayersOn(OdString(c.layersOn));
    if (*c.layersOff) w.SetLayersOff(OdString(c.layersOff));
    if (*c.partialOn) w.SetPartialOn(OdString(c.partialOn));
    if (*c.partialOff) w.SetPartialOff(OdString(c.partialOff));
    w.AddFrozenLayer(OdString(L"FROZEN"));
    w.AddOffLayer(OdString(L"OFF"));
    ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
    // The order here is the order of the names searched below, which lets the found layers be
    // compared by index.
    for (const wchar_t* n : {L"ON", L"OFF", L"FROZEN", L"NOPLOT", L"HIDDEN", L"brvExtraLayerDoNotConvert", L"PDF_Solid Fills"})
      AddLine(AddLayer(v.layers, n));
    const std::string s = Layers(w, v);
    std::vector<const char*> found;
    // The closing quote is part of the pattern, so a longer name that starts the same way is not
    // taken for the layer.
    for (const char* n : {"ON", "OFF", "FROZEN", "NOPLOT", "HIDDEN"})
      if (s.find(std::string("<g id=\"layer_") + n + "\"") != std::string::npos) found.push_back(n);
    EXPECT_EQ(found.size(), c.written.size()) << c.layersOn << "|" << c.layersOff << "|" << c.partialOn << "|" << s;
    // The smaller size limits the loop, because a failed size check above does not stop the test.
    for (size_t i = 0; i < std::min(found.size(), c.written.size()); ++i) EXPECT_STREQ(found[i], c.written[i]);
    // This layer stays out even where the on list names it, as in the third case.
    EXPECT_EQ(s.find("brvExtraLayerDoNotConvert"), std::string::npos);
    EXPECT_EQ(s.find("layer_PDF"), std::string::npos);
    // A frozen layer brought back by a list is written but hidden, with its state in the status
    // attribute, so a viewer can switch it on later. The check applies to the cases that write it.
    if (s.find("layer_FROZEN\"") != std::string::npos) {
      EXPECT_TRUE(std::regex_search(s, std::regex("smjs:layerName=\"FROZEN\" smjs:plottable=\"(YES|NO)\"\n smjs:status=\"FROZEN\" "
                                                  "visibility=\"hidden\">")))
          << s;
    }
    if (s.find("layer_OFF\"") != std::string::npos) {
      EXPECT_NE(s.find(" smjs:status=\"OFF\" visibility=\"hidden\">"), std::string::npos);
    }
  }
}

TEST_F(LayersTest, NamesAndColourGroups) {
  AddDrawingLayer("Walls & Doors");
  DRAWSVG w;
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  LayerRecord& l = AddLayer(v.layers, L"Walls & Doors");
  ColorGroupRecord& red = AddColor(l, 1);
  red.lines.push_back(Line(0, 0, 50, 0));
  red.fills.push_back(MakePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}));
  std::string s = Layers(w, v);
  // Two forms of one name: the id is built from the standard name, where the ampersand's entity
  // shrinks to one underscore between the two _20_ codes, and the layerName attribute carries the
  // drawing's own spelling with XML escapes.
  EXPECT_NE(s.find("<g id=\"layer_Walls_20___20_Doors\" class=\"layer_Walls_20___20_Doors\"  smjs:layerName=\"Walls &amp; Doors\""),
            std::string::npos)
      << s;
  // Fills and lines of one colour go into separate groups, since the first paints the inside and
  // the second the stroke. The class prefixes f and s tell them apart.
  EXPECT_NE(s.find("<g id=\"smclr_1\" class=\"fRGB_1\" >\n"), std::string::npos);
  EXPECT_NE(s.find("<g id=\"smclr_3\" class=\"sRGB_1\" >\n"), std::string::npos);

  // The switch is global and is set back at the end of the test. The checks in between are EXPECT,
  // which carry on after a failure, so that line is reached.
  gColorAsClass = false;
  // A new writer starts its ids afresh, which is why the same group numbers are expected again.
  DRAWSVG plain;
  ViewRecord& pv = AddView(plain, kPaperSpaceView, L"Paper");
  LayerRecord& pl = AddLayer(pv.layers, L"Walls & Doors");
  ColorGroupRecord& pr = AddColor(pl, 1);
  pr.lines.push_back(Line(0, 0, 50, 0));
  pr.fills.push_back(MakePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}));
  s = Layers(plain, pv);
  // Without classes the colour stands in the group itself, and the unused paint is set to none so
  // that it is not inherited.
  EXPECT_NE(s.find("<g id=\"smclr_1\"  stroke=\"none\" fill=\"#F00\" >\n"), std::string::npos) << s;
  EXPECT_NE(s.find("<g id=\"smclr_3\" stroke=\"#F00\" fill=\"none\">\n"), std::string::npos);
  gColorAsClass = true;
}

TEST_F(LayersTest, WatermarkAndImageLayers) {
  AddDrawingLayer("brvWatermarks");
  AddDrawingLayer("WALLS");
  // The content is no real picture: the writer is expected to embed the file as base64 under the
  // PNG type all the same.
  const std::string png = Path("img.png");
  { std::ofstream(png) << "not really a png"; }
  for (bool onTop : {false, true}) {
    gWatermarkOnTop = onTop;
    DRAWSVG w;
    // Turning the layer off by list must not remove the watermark, which is written by a step of
    // its own.
    w.SetPartialOff(OdString(L"brvWatermarks"));
    ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
    AddColor(AddLayer(v.layers, L"brvWatermarks"), 7).fonts.push_back(OneText(L"DRAFT"));
    LayerRecord& walls = AddLayer(v.layers, L"WALLS");
    AddLine(walls);
    ImageRecord image(png, 40, 30, 0.0);
    // The corners give the expected size: 50 - 10 = 40 wide and 50 - 20 = 30 high.
    image.firstCorner = PointXY{10, 20};
    image.secondCorner = PointXY{50, 50};
    AddColor(walls, 2).images.push_back(image);
    const std::string s = Layers(w, v);
    const size_t mark = s.find("<g id=\"layer_brvWatermarks\" class=\"layer_brvWatermarks\" smjs:layerName = \"Watermarks\" "
                               "smjs:status=\"ON\" visibility=\"visible\">");
    const size_t walls_ = s.find("<g id=\"layer_WALLS\"");
    // Without this stop, a missing watermark would be compared by the value of npos and the order
    // check would say nothing.
    ASSERT_NE(mark, std::string::npos) << s;
    // SVG paints in document order, so a watermark on top has to come after the walls and one
    // beneath before them.
    EXPECT_EQ(mark < walls_, !onTop);
    // The search starts 200 characters on to get past the opening tag, which holds the name twice.
    EXPECT_EQ(s.find("layer_brvWatermarks", mark + 200), std::string::npos);  // only the watermark steps write it
    // An image on a plain layer moves to a group of its own instead of staying among the lines of
    // WALLS.
    EXPECT_NE(s.find("<g id=\"layer_Image_Layer\" class=\"layer_Image_Layer\" smjs:layerName = \"Image Layer\" "
                     "smjs:status=\"ON\" visibility=\"visible\">\n<image x=\"10\" y=\"50\" width=\"40\" height=\"30\" "
                     "xlink:href=\"data:image/png;base64,"),
              std::string::npos)
        << s;
  }
  // Puts the global switch back for the tests that follow.
  gWatermarkOnTop = true;

  // Images only in a block: written once, without an image layer group.
  DRAWSVG w;
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  AddLine(AddLayer(v.layers, L"WALLS"));
  AddLine(AddLayer(v.layers, L"brvWatermarks"));
  GroupRecord g = Block(L"Logo", "2B", L"WALLS");
  ImageRecord image(png, 40, 30, 0.0);
  // The image sits inside the block's own layer, so it has to be drawn with the block.
  AddColor(g.layers.front(), 3).images.push_back(image);
  v.groups.push_back(g);
  const std::string s = Layers(w, v);
  EXPECT_EQ(s.find("Image_Layer"), std::string::npos);
  const size_t first = s.find("<image ");
  ASSERT_NE(first, std::string::npos);
  // A second hit would mean that the image was drawn by the block and once more by the image step.
  EXPECT_EQ(s.find("<image ", first + 1), std::string::npos);
}

TEST_F(LayersTest, BlockGroupsAndAttributes) {
  AddDrawingLayer("WALLS");
  DRAWSVG w;
  // The marked block is chosen by name. A block gets the attribute markup when its name matches
  // and a record exists for its handle.
  w.SetBlockName(OdString(L"Door"));
  w.SetAllAttributes(1);
  BlockAttributeRecord record;
  record.key = "1A2";
  record.secondKey = "sm_Attrib_1";
  // The three values cover the attribute escapes: markup characters and a plus sign in values, and
  // both quote kinds in a tag.
  record.entries.push_back(BlockAttributeEntry{OdString(L"ROOM"), OdString(L"101"), "sm_Attrib_1_1", 0});
  record.entries.push_back(BlockAttributeEntry{OdString(L"NOTE"), OdString(L"a<b&c+"), "sm_Attrib_1_2", 0});
  record.entries.push_back(BlockAttributeEntry{OdString(L"Q\"'"), OdString(L">"), "sm_Attrib_1_3", 0});
  g_BlockAttributes.records.push_back(record);
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  AddLine(AddLayer(v.layers, L"WALLS"));
  v.groups.push_back(Block(L"Door", "1A2", L"WALLS"));
  v.groups.push_back(Block(L"Chair's \"best\"", "1B0", L"WALLS"));
  // Its handle gets a record below, but its name is not the chosen one, so it must come out as a
  // plain group.
  GroupRecord plainWithRecord = Block(L"Window", "1C0", L"WALLS");
  v.groups.push_back(plainWithRecord);
  BlockAttributeRecord other = record;
  other.key = "1C0";
  g_BlockAttributes.records.push_back(other);
  const std::string s = Layers(w, v);
  // The number behind the block name runs across all the blocks: Door is 1, the chair 2 and the
  // window 3.
  EXPECT_NE(s.find("<g class=\"Door smjs_block AcDbBlockReference\" smjs:handle='1A2' id=\"sm_Block_Door_1\" "
                   "smjs:block='Door_1' smjs:attribId='sm_Attrib_1' smjs:attribCount=\"3\" >\n"
                   "<smjs:attributes  id=\"sm_Attrib_1\" >\n"
                   "<smjs:attribute  id=\"sm_Attrib_1_1\" smjs:tag=\"ROOM\" smjs:value=\"101\" />\n"
                   "<smjs:attribute  id=\"sm_Attrib_1_2\" smjs:tag=\"NOTE\" smjs:value=\"a&lt;b&amp;c&#43;\" />\n"
                   "<smjs:attribute  id=\"sm_Attrib_1_3\" smjs:tag=\"Q&quot;&apos;\" smjs:value=\"&gt;\" />\n"
                   "</smjs:attributes>\n"),
            std::string::npos)
      << s;
  // Group names are standardised before they are written.
  EXPECT_NE(s.find("<g class=\"Chair_27_s_20__22_best_22_\" id=\"sm_Block_Chair_27_s_20__22_best_22__2\">"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<g class=\"Window\" id=\"sm_Block_Window_3\">"), std::string::npos);  // a record alone marks nothing
  // The marked block's area: its handle names the room, framed by what the block drew.
  EXPECT_TRUE(std::regex_search(s, std::regex("<path id=\"sm_[0-9]+\" class = \"ZW smjs_nodes\" smjs:node='NODE_[0-9]+' "
                                              "smjs:roomName='1A2' smjs:roomId='1A2' smjs:block='Door_1' "
                                              "smjs:attribId='sm_Attrib_1' smjs:attribCount=\"3\" fill=\"transparent\" "
                                              "stroke=\"none\" d=\"M0,2500h50v0h-50v-0\" />")))
      << s;
  // The text writer finds the attribute element of the open block by its escaped tag.
  Written(w, [&] { w.BeginGroup(OdString(L"Door"), OdString(), OdString(), "1A2"); });
  // Opening the block filled this table from tag to element id. The keys are the escaped tags, so
  // a lookup with the raw quotes would miss.
  EXPECT_EQ(g_AttributeIds["ROOM"], "sm_Attrib_1_1");
  EXPECT_EQ(g_AttributeIds["Q&quot;&apos;"], "sm_Attrib_1_3");
}

TEST_F(LayersTest, BlockLayersHyperlinksAndTextNodes) {
  AddDrawingLayer("WALLS");
  AddDrawingLayer("WALL");
  AddDrawingLayer("FURN");
  DRAWSVG w;
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  AddLine(AddLayer(v.layers, L"WALLS"));
  // FURN occurs in blocks but not among the view's plain layers, so its group gets the suffix
  // _block.
  v.groups.push_back(Block(L"Desk", "10", L"FURN"));
  v.groups.push_back(Block(L"Tiny", "11", L"FURN", 1));  // small beside the page, still drawn
  v.groups.push_back(Block(L"Dot", "15", L"FURN", 0));   // a line without length: nothing to draw
  // This block holds a text and no geometry, and that has to be enough for it to be written.
  GroupRecord texts(OdString(L"Label"));
  AddColor(AddLayer(texts.layers, L"FURN"), 7).fonts.push_back(OneText(L"T"));
  v.groups.push_back(texts);
  GroupRecord link = Block(L"Linked", "12", L"WALLS");
  link.hyperlink = OdString(L"http://x?a=1&b=2");
  v.groups.push_back(link);
  GroupRecord script = Block(L"Script", "13", L"WALLS");
  // The link is dropped because of its scheme, but the block itself must still be drawn.
  script.hyperlink = OdString(L"javascript:alert(1)");
  v.groups.push_back(script);
  // A group with TEXTNODE in its name is left out of the markup altogether.
  v.groups.push_back(Block(L"A_TEXTNODE_1", "14", L"WALLS"));
  const std::string s = Layers(w, v);
  EXPECT_NE(s.find("<g id=\"layer_FURN_block\" class=\"layer_FURN_block\"  smjs:layerName=\"FURN\" smjs:plottable=\"YES\"\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("id=\"sm_Block_Desk_"), std::string::npos);
  EXPECT_NE(s.find("id=\"sm_Block_Label_"), std::string::npos);
  EXPECT_NE(s.find("id=\"sm_Block_Tiny_"), std::string::npos);
  EXPECT_EQ(s.find("Dot"), std::string::npos);
  EXPECT_NE(s.find("<a href=\"http://x?a=1&amp;b=2\" target=\"_blank\">\n"), std::string::npos);
  EXPECT_EQ(s.find("javascript"), std::string::npos);
  EXPECT_NE(s.find("<g class=\"Script\" id=\"sm_Block_Script_"), std::string::npos);
  EXPECT_EQ(s.find("TEXTNODE"), std::string::npos);
  int opened = 0, closed = 0;
  // The blank after the g keeps other element names out of the count. The skipped blocks and the
  // link elements above are where an unmatched group tag would show.
  for (size_t at = 0; (at = s.find("<g ", at)) != std::string::npos; ++at) ++opened;
  for (size_t at = 0; (at = s.find("</g>", at)) != std::string::npos; ++at) ++closed;
  EXPECT_EQ(opened, closed);
}

TEST_F(LayersTest, RoomNodesIgnoreHyperlinks) {
  DRAWSVG w;
  Written(w, [&] {
    // A group named NODE_ and a number is a room node. While it is open, a new hyperlink is
    // ignored; once it has been closed, the next one is stored.
    w.BeginGroup(OdString(L"NODE_7"), OdString(), OdString(), std::string());
    w.SetHyperlink(OdString(L"http://ignored"), OdString());
    EXPECT_TRUE(w.m_hyperlink.isEmpty());
    w.EndGroup(OdString(L"NODE_7"), false);
    w.SetHyperlink(OdString(L"http://kept"), OdString());
  });
  EXPECT_EQ(w.m_hyperlink, OdString(L"http://kept"));
}

TEST_F(LayersTest, LinkAreaMarkup) {
  DRAWSVG w;
  BoxRecord box;
  box.SetCorners(10, 20, 30, 50);
  // The node counter is shared by all writers of the process, so the expected number is relative.
  // The element id comes from the writer and starts at 1.
  const int32_t before = g_NodeCounter;
  testing::internal::CaptureStdout();
  const std::string s = Written(w, [&] { w.CreateLinkArea("R'1<", box); });
  // The log line shows the raw name, the markup below the escaped one.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "CreateLinkArea: R'1<\n");
  // The upper edge of the box, y = 50, becomes 2500 - 50 = 2450. From there the path goes 20
  // right, 30 down and 20 back, then up again.
  EXPECT_EQ(s, "<path id=\"sm_1\" class = \"ZW smjs_nodes\" smjs:node='NODE_" + std::to_string(before + 1) +
                   "' smjs:roomName='R&apos;1&lt;' smjs:roomId='R&apos;1&lt;' fill=\"transparent\" stroke=\"none\" "
                   "d=\"M10,2450h20v30h-20v-30\" />\n");
}

TEST_F(LayersTest, LayerHasContent) {
  // Anything with an extent counts, however small beside the page; records without one do not.
  DRAWSVG w;
  std::list<ColorGroupRecord> groups;
  EXPECT_FALSE(w.LayerHasContent(groups, 1));
  groups.emplace_back();
  // A line with equal ends, a fill of three equal points and a circle of radius 0: together they
  // still count as nothing.
  groups.back().lines.push_back(Line(5, 5, 5, 5));
  groups.back().fills.push_back(MakePath({{3, 3}, {3, 3}, {3, 3}}));
  groups.back().ellipses.push_back(Circle(0, 0, 0));
  EXPECT_FALSE(w.LayerHasContent(groups, 1));
  // A new list for each kind of record, so that a result rests on that kind alone.
  std::list<ColorGroupRecord> line(1);
  line.back().lines.push_back(Line(0, 0, 0.5, 0));
  EXPECT_TRUE(w.LayerHasContent(line, 1));
  std::list<ColorGroupRecord> points(1);
  // A single point counts as content although it has no size.
  points.back().points.push_back(PointXY{1, 1});
  EXPECT_TRUE(w.LayerHasContent(points, 1));
  std::list<ColorGroupRecord> fills(1);
  fills.back().fills.push_back(MakePath({{0, 0}, {0.2, 0}}));
  EXPECT_TRUE(w.LayerHasContent(fills, 1));
  std::list<ColorGroupRecord> circles(1);
  circles.back().ellipses.push_back(Circle(0, 0, 1.5));
  EXPECT_TRUE(w.LayerHasContent(circles, 1));
  std::list<ColorGroupRecord> arcs(1);
  arcs.back().arcs.push_back(Arc(0, 0, 2, 0, 90));
  EXPECT_TRUE(w.LayerHasContent(arcs, 1));
}

// A plan's records sit in thousands of small block groups, whose markup is made on the cores in
// batches and put in its place: the document must be that of one thread, every element in the
// order of its id, and each block's texts must name the attribute elements of their own block
// (the ids of the open block, looked up before the next block replaces them).
TEST_F(LayersTest, ManyBlockGroupsOnAllCoresAreWrittenAsOnOne) {
  AddDrawingLayer("WALLS");
  AddDrawingLayer("FURN");
  std::vector<BlockAttributeRecord> records;
  auto blocks = [&](ViewRecord& v) {
    // Fills the view and the record list side by side, with the same handle in both, so block and
    // attributes can be matched. The blocks stand 80 to a row, with x up to 98.75 and y up to
    // 96.2.
    for (int i = 0; i < 6000; ++i) {
      const double x = (i % 80) * 1.25, y = (i / 80) * 1.3;
      const std::string handle = "A" + std::to_string(i);
      GroupRecord g{OdString(L"Door")};
      g.objectHandle = handle;
      // The layers alternate. The view has WALLS as a plain layer but not FURN, so both the plain
      // and the _block groups are filled.
      LayerRecord& l = AddLayer(g.layers, i % 2 ? L"FURN" : L"WALLS");
      ColorGroupRecord& c = AddColor(l, 1 + i % 5);
      c.paths.push_back(MakePath({{x, y}, {x + 0.5, y}, {x + 1, y}, {x + 1, y + 0.7 + i % 3 * 0.1}, {x, y + 0.9}}));
      c.lines.push_back(Line(x, y, x + 0.8, y + 0.2));
      c.lines.push_back(Line(x + 0.8, y + 0.2, x + 0.9, y + 1));
      c.arcs.push_back(Arc(x, y, 0.4 + i % 4 * 0.1, 10, 200));
      c.ellipses.push_back(i % 3 ? Circle(x, y, 0.3 + i % 7 * 0.05) : Ellipse(x, y, 0.6, 0.3, 30));
      FontRecord f = OneText(L"Room", x, y);
      f.size = 0.2 + i % 9 * 0.1;
      // The tag is what makes the text refer to the attribute element of its block.
      f.texts[0].attributeTag = OdString(L"ROOM");
      c.fonts.push_back(f);
      v.groups.push_back(std::move(g));
      BlockAttributeRecord record;
      record.key = handle;
      record.secondKey = "sm_Attrib_" + std::to_string(i);
      record.entries.push_back(BlockAttributeEntry{OdString(L"ROOM"), OdString(L"R"), record.secondKey + "_1", 0});
      records.push_back(record);
    }
  };
  // One complete run with a given thread limit. What outlives a writer has to be reset here, or
  // the runs would differ for reasons other than the threads.
  auto write = [&](unsigned threads) {
    DRAWSVG w;
    w.SetBlockName(OdString(L"Door"));
    w.SetAllAttributes(1);
    ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
    AddLine(AddLayer(v.layers, L"WALLS"));
    // The block builder appends, so without this the second run would carry 12000 records.
    records.clear();
    blocks(v);
    g_BlockAttributes.records = records;
    // Node numbers appear in the markup, so the global counter has to start from the same value in
    // each run.
    g_NodeCounter = 0;
    // The limit is global and returned by reference. It goes back to 0 after the run, so that
    // later code is not held to this number of threads.
    chunkThreadLimit() = threads;
    const std::string s = Layers(w, v);
    chunkThreadLimit() = 0;
    return s;
  };
  const std::string one = write(1);
  EXPECT_NE(one.find("id=\"layer_FURN_block\""), std::string::npos);
  EXPECT_NE(one.find("<circle id=\"sm_"), std::string::npos);
  EXPECT_NE(one.find("<ellipse id=\"sm_"), std::string::npos);
  // Element ids in document order.
  const std::regex id("id=\"sm_([0-9]+)\"");
  int64_t last = 0, ids = 0;
  for (auto m = std::sregex_iterator(one.begin(), one.end(), id); m != std::sregex_iterator(); ++m, ++ids) {
    const int64_t n = std::stoll((*m)[1]);
    // Digits directly behind the prefix pick out the element ids and pass over those of blocks and
    // attributes. Each must be greater than the last, which also rules out duplicates.
    ASSERT_GT(n, last) << "at " << m->position();
    last = n;
  }
  // Each block draws a path, two lines, an arc, a circle or ellipse and a text, so more than five
  // ids per block are expected.
  EXPECT_GT(ids, 6000 * 5);
  // Each text's attribute element is its own block's.
  const std::regex attributes("<smjs:attributes  id=\"(sm_Attrib_[0-9]+)\"|smjs:AttributeId='(sm_Attrib_[0-9]+)_1'");
  // Holds the attribute element met last. The pattern has two alternatives: the first group
  // matches where a block opens its attributes, the second where a text refers to one.
  std::string open;
  int texts = 0;
  for (auto m = std::sregex_iterator(one.begin(), one.end(), attributes); m != std::sregex_iterator(); ++m) {
    if ((*m)[1].matched) {
      open = (*m)[1];
    } else {
      ASSERT_EQ((*m)[2].str(), open) << "at " << m->position();
      ++texts;
    }
  }
  // Guards the loop above, which would pass without a single text in the document.
  EXPECT_EQ(texts, 6000);
  // 0 sets no limit, and 3 splits the blocks into other batches than one thread does.
  for (unsigned threads : {0u, 3u}) {
    const std::string other = write(threads);
    // The first difference is looked up so that the message can show 200 characters of each side
    // instead of two whole documents. Both iterators must reach their end, or one document is just
    // the beginning of the other.
    const auto [a, b] = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
    EXPECT_TRUE(a == one.end() && b == other.end())
        << "threads " << threads << ", from " << (a - one.begin()) << ": " << std::string(a, std::min(a + 200, one.end()))
        << "\nagainst: " << std::string(b, std::min(b + 200, other.end()));
  }
}
