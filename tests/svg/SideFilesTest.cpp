// The room report, the per-object CSV, the HTML page, and documents made of hostile names.
#include <rapidjson/document.h>

#include <filesystem>
#include <regex>

#include "JobTables.h"
#include "LineTypes.h"
#include "ParseCommandLine.h"
#include "SharedRecords.h"
#include "SvgSupport.h"

using SideFilesTest = SvgTest;

namespace {
// Marks every text as a label candidate, so the writer can match it to a room outline by its
// position. All texts share one font record.
FontRecord Labels(std::vector<std::pair<const wchar_t*, PointXY>> texts) {
  FontRecord f;
  f.fontName = "arial";
  f.size = 2;
  for (const auto& [text, at] : texts) {
    TextRecord t;
    t.text = OdString(text);
    t.position = at;
    t.widthFactor = 0.9;
    t.labelCandidate = 1;
    f.texts.push_back(t);
  }
  return f;
}

// Builds a closed square whose fifth point repeats the first. The area is passed in and not
// computed from size, so a test can check number formatting apart from geometry: a square of side
// 10 may carry 250.4.
PathRecord Outline(double x, double y, double size, const char* handle, double area) {
  PathRecord p = MakePath({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
  p.objectHandle = handle;
  p.area = area;
  return p;
}

// Fills doc even when the caller only wants the verdict. Callers that go on to read members must
// check the result first, since a failed parse leaves nothing to index.
bool ParsesAsJson(const std::string& text, rapidjson::Document& doc) {
  doc.Parse(text.c_str());
  return !doc.HasParseError();
}
}  // namespace

// Compares the whole report byte by byte, so a change in tabs, spaces or key order fails here even
// if the JSON stays valid.
TEST_F(SideFilesTest, RoomReport) {
  AddDrawingLayer("ROOMS");
  AddDrawingLayer("LABELS");
  DRAWSVG w;
  PrepareWriter(w, Path("out.svg"));
  w.SetInputFileName(OdString((dir + "/in.dwg").c_str()));
  w.SetRoomLayers(OdString(L"ROOMS"));
  w.SetTextLayers(OdString(L"LABELS"));
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  ColorGroupRecord& rooms = AddColor(AddLayer(v.layers, L"ROOMS"), 7);
  // The areas cover both number formats: 250.4 is reported as 250, while 99.5 and 100 become 99.50
  // and 100.00. The fourth square holds no label and appears in neither list of the report.
  rooms.paths = {Outline(0, 0, 10, "2F", 250.4), Outline(20, 0, 10, "30", 99.5), Outline(40, 0, 10, "31", 100),
                 Outline(60, 0, 10, "32", 5)};
  // Two labels share the text R101 but lie in different squares, so the second must be renamed.
  // Hall "A" brings a space and quotes, and Lost at (90, 90) is outside every square, which puts
  // it under Unlinked.
  AddColor(AddLayer(v.layers, L"LABELS"), 7)
      .fonts.push_back(Labels({{L"R101", {5, 5}}, {L"R101", {25, 5}}, {L"Hall \"A\"", {45, 5}}, {L"Lost", {90, 90}}}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(w.OutputDrawing(1), 0);
  testing::internal::GetCapturedStdout();
  const std::string report = ReadFile(Path("out.rl.json"));
  // Name has its spaces turned into underscores while Real Name keeps them, so Hall "A" yields
  // Hall_"A" and Hall "A". The _Dupe_1 suffix goes into both.
  const std::string expected = "{\n\"details\": {\n\t\"Input File\": \"" + dir +
                               "/in.dwg\",\n \t\"Room Layer\": \"ROOMS\",\n\t\"Text Layer\": \"LABELS\"\n \t},\n\"Linked\": [\n"
                               " \t{\n\t\t\"Name\": \"R101\",\n\t\t\"Handle\" : \"2F\",\n\t\t\"Area\" : 250,\n\t\t\"Real Name\" : \"R101\"\n\t},\n"
                               " \t{\n\t\t\"Name\": \"R101_Dupe_1\",\n\t\t\"Handle\" : \"30\",\n\t\t\"Area\" : 99.50,\n"
                               "\t\t\"Real Name\" : \"R101_Dupe_1\"\n\t},\n"
                               " \t{\n\t\t\"Name\": \"Hall_\\\"A\\\"\",\n\t\t\"Handle\" : \"31\",\n\t\t\"Area\" : 100.00,\n"
                               "\t\t\"Real Name\" : \"Hall \\\"A\\\"\"\n\t}\n     ],\n\"Unlinked\": \n\t[\n\t\t\"Lost\"\n\t]\n}\n";
  EXPECT_EQ(report, expected);
  rapidjson::Document doc;
  EXPECT_TRUE(ParsesAsJson(report, doc));
  // The linked names reach the outlines in the document.
  const std::string svg = ReadFile(Path("out.svg"));
  // The attributes use single quotes, yet the double quotes of the name are still written as
  // &quot;. The room id is the report's Name, the room name its Real Name.
  EXPECT_NE(svg.find("smjs:roomName='R101_Dupe_1'"), std::string::npos);
  EXPECT_NE(svg.find("smjs:roomName='Hall &quot;A&quot;' smjs:roomId='Hall_&quot;A&quot;'"), std::string::npos) << svg;
  EXPECT_EQ(XmlProblems(Path("out.svg")), "");
}

// Semicolons separate the layers in both settings. The backslash in NAMES\X must be escaped in the
// report, or the parse would fail or return another name.
TEST_F(SideFilesTest, RoomReportWithSeveralLayersIsJson) {
  DRAWSVG w;
  PrepareWriter(w, Path("plan.svgz"));
  w.SetRoomLayers(OdString(L"ROOMS;AREAS"));
  w.SetTextLayers(OdString(L"LABELS;NAMES\\X"));
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  // One square with two labels at (5, 5), on different text layers, gives two Linked entries for
  // the same outline. ROOMS has no records, but it must still be listed in the details.
  AddColor(AddLayer(v.layers, L"AREAS"), 7).paths = {Outline(0, 0, 10, "2F", 1)};
  AddColor(AddLayer(v.layers, L"LABELS"), 7).fonts.push_back(Labels({{L"A", {5, 5}}}));
  AddColor(AddLayer(v.layers, L"NAMES\\X"), 7).fonts.push_back(Labels({{L"B", {5, 5}}}));
  w.OutputDrawing(1);
  const std::string report = ReadFile(Path("plan.rl.json"));
  rapidjson::Document doc;
  ASSERT_TRUE(ParsesAsJson(report, doc)) << report;
  // With several layers the value is an array; a single layer is written as a plain string, as
  // RoomReport shows.
  ASSERT_TRUE(doc["details"]["Room Layer"].IsArray());
  EXPECT_EQ(doc["details"]["Room Layer"].Size(), 2u);
  EXPECT_STREQ(doc["details"]["Text Layer"][1].GetString(), "NAMES\\X");
  EXPECT_EQ(doc["Linked"].Size(), 2u);  // one entry per text layer with a label inside
  // With no label left over, Unlinked is a string instead of an array, so a reader of the report
  // has to accept both types.
  EXPECT_TRUE(doc["Unlinked"].IsString());
  // The parser ignores white space, so the indentation of the array form needs its own text
  // search.
  EXPECT_NE(report.find("     \"Room Layer\": [\n          \"ROOMS\",\n          \"AREAS\"\n     ],\n"), std::string::npos);
}

// Room layers alone do not turn the report on; text layers have to be set as well.
TEST_F(SideFilesTest, NoReportWithoutTextLayers) {
  DRAWSVG w;
  PrepareWriter(w, Path("out.svg"));
  w.SetRoomLayers(OdString(L"ROOMS"));
  AddView(w, kPaperSpaceView, L"Paper");
  w.OutputDrawing(1);
  EXPECT_FALSE(FileExists(Path("out.rl.json")));
}

// Runs once for each output extension, with a new writer each time, so ids start over and both CSV
// files come from the same input.
TEST_F(SideFilesTest, ObjectCsv) {
  AddDrawingLayer("WALLS");
  for (const char* output : {"out.svg", "plan.svgz"}) {
    DRAWSVG w;
    PrepareWriter(w, Path(output));
    w.SetAllHandleLayers();
    ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
    LineRecord line = Line(0, 0, 50, 0);
    line.objectHandle = "2F";
    line.className = "AcDbLine";
    LineRecord other = Line(0, 10, 50, 10);
    other.objectHandle = "30";
    other.className = "Custom";
    other.blockHandle = "1A";
    AddColor(AddLayer(v.layers, L"WALLS"), 1).lines = {line, other};
    w.OutputDrawing(1);
    // The CSV is closed before it is read back below, so no row can still be waiting in a buffer.
    w.CloseObjectCSV();
  }
  // A row holds the element id, object handle, block handle, class and a quoted last field. The
  // AcDb prefix is dropped, so AcDbLine becomes Line, while Custom stays as it is. A missing block
  // handle leaves an empty field.
  EXPECT_EQ(ReadFile(Path("out.csv")), "sm_2,2F,,Line,\"\"\nsm_3,30,1A,Custom,\"\"\n");
  EXPECT_TRUE(FileExists(Path("plan.csv")));  // the whole extension is replaced
  // Without a comparison no CSV is written.
  DRAWSVG quiet;
  PrepareWriter(quiet, Path("quiet.svg"));
  // SetAllHandleLayers was not called on this writer, so even a direct call with a full row must
  // create no file.
  quiet.WriteObjectCSV(1, "2F", "", "AcDbLine");
  EXPECT_FALSE(FileExists(Path("quiet.csv")));
}

// Fills the layer names by hand and calls FinishDocument directly, so the page is tested without
// drawing a view. The names bring a quote that could end a script string, and markup characters
// that could break the page as XML.
TEST_F(SideFilesTest, HtmlPage) {
  DRAWSVG w;
  PrepareWriter(w, Path("plan.svgz"));
  OdString name = w.GetOutputFileName();
  w.FixOutputName(name);
  w.m_layerNames.append(OdString(L"WALLS"));
  w.m_layerNames.append(OdString(L"\");alert(1);//"));
  w.m_layerNames.append(OdString(L"caf\u00e9 <b>&amp; -- x"));
  w.FinishDocument();
  const std::string page = ReadFile(Path("plan.htm"));
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(XmlProblems(Path("plan.htm")), "") << page;
  const std::vector<std::string> lines = Lines(page);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
  // The array starts with the layers and ends with the two switch entries. Only the last one, All
  // On, is followed by the closing bracket instead of a comma.
  EXPECT_TRUE(HasLine(page, "var layers = new Array("));
  EXPECT_TRUE(HasLine(page, "\"layer_WALLS\","));
  EXPECT_TRUE(HasLine(page, "\"layer_\\u0022);alert(1);//\","));
  EXPECT_TRUE(HasLine(page, "\"All Off\","));
  EXPECT_TRUE(HasLine(page, "\"All On\");"));
  EXPECT_TRUE(HasLine(page, "\t  }"));
  // In the handler the name is a script string: its quote cannot end the call.
  EXPECT_NE(page.find("onclick=\"Layerclick(&quot;layer_\\u0022);alert(1);//&quot;)\""), std::string::npos);
  EXPECT_EQ(page.find("Layerclick(&quot;layer_&quot;);alert"), std::string::npos);
  EXPECT_TRUE(HasLine(page, "        <input name=\"layer_WALLS\" onclick=\"Layerclick(&quot;layer_WALLS&quot;)\" "
                            "type=\"checkbox\">layer_WALLS</input>"));
  // The writer was opened for plan.svgz, but the page refers to plan.svg.
  EXPECT_TRUE(HasLine(page, "    <object height=\"600\" id=\"SVGPage\" type=\"image/svg+xml\" width=\"900\" data=\"" + dir +
                                "/plan.svg\">"));
  EXPECT_TRUE(HasLine(page, "        <input name=\"All Off\" onclick=\"Layerclick(&quot;off&quot;)\" type=\"checkbox\">All Off</input>"));
  // The page is never written through a planted link.
  DRAWSVG linked;
  PrepareWriter(linked, Path("link.svg"));
  // The link's target does not exist yet. Writing through the link would create victim.txt, so its
  // absence shows that the link was not followed.
  std::filesystem::create_symlink(Path("victim.txt"), Path("link.htm"));
  testing::internal::CaptureStdout();
  linked.FinishDocument();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(FileExists(Path("victim.txt")));
}

// Puts markup characters into every kind of name the writer takes, then checks each SVG file as
// XML and searches it for script links. The modes run in separate directories so that their files
// cannot mix.
TEST_F(SideFilesTest, HostileNamesStayMarkup) {
  // Holds both quote kinds, angle brackets and an ampersand, plus ]]>, which ends a CDATA section,
  // and --, which XML forbids inside a comment.
  const char* hostileLayer = "a\"b'<c>&d]]>--e";
  AddDrawingLayer(hostileLayer);
  AddDrawingLayer("../../x");
  AddDrawingLayer("BLOCKONLY");
  for (int unified = 0; unified < 2; ++unified) {
    for (int split = 0; split < 2; ++split) {
      // Leaves three runs: plain, split by layer, and unified. The two options are not combined.
      if (unified && split) continue;
      std::string sub = dir + "/run" + std::to_string(unified) + std::to_string(split);
      std::filesystem::create_directory(sub);
      DRAWSVG w;
      PrepareWriter(w, sub + "/out.svg");
      w.SetUnified(unified);
      w.SetBreakByLayer(split);
      w.SetBlockName(OdString(L"blk\"'<&]]>"));
      w.SetAllAttributes(1);
      w.SetDoTooltips();
      w.SetDefaultFont(OdAnsiString("Arial\"><script>"));
      w.AddPage(OdString(L"P\"<&]]>--"), OdString(L"f\"<&.svg"));
      // The line below uses the same name with continuous set to 0, so the dash pattern is looked
      // up by a name full of markup.
      g_LineTypes = {LineTypeRecord{OdString(L"D<&\"]]>x"), {0.5, -0.2}, 0, 0}};
      BlockAttributeRecord record;
      record.key = "1A";
      record.secondKey = "sm_Attrib_\"<&";
      record.entries.push_back(BlockAttributeEntry{OdString(L"T\"<&>"), OdString(L"v]]>\"'<&"), "id\"<&", 0});
      // These tables are global and outlive the writer. Without the clear, each run would add
      // another record for key 1A.
      g_BlockAttributes.Clear();
      g_BlockAttributes.records.push_back(record);
      ViewRecord& v = AddView(w, kLayoutView, L"L\"<&]]>--x");
      v.window.SetCorners(0, 0, 100, 100);
      v.windowSet = 1;
      LayerRecord& l = AddLayer(v.layers, OdString(hostileLayer).c_str());
      ColorGroupRecord& c = AddColor(l, 1);
      LineRecord line = Line(0, 0, 50, 0);
      line.lineTypeName = OdString(L"D<&\"]]>x");
      line.continuous = 0;
      line.className = "Ac\"<&";
      line.objectHandle = "h'\"<";
      c.lines.push_back(line);
      PathRecord path = MakePath({{0, 0}, {10, 10}, {20, 0}});
      path.hyperlink = "http://x/\"><script>alert(1)</script>";
      path.label = "room'\"<&]]>";
      c.paths.push_back(path);
      // Links with a script scheme must disappear altogether, not just be escaped. The same is
      // tried on a text, a group and a hyperlink area below.
      PathRecord jsPath = MakePath({{0, 0}, {10, 10}});
      jsPath.hyperlink = "javascript:alert(1)";
      c.paths.push_back(jsPath);
      FontRecord font;
      font.fontName = "Evil\"; } <x>";
      font.fontFile = "req'\"<";
      font.size = 10;
      TextRecord text;
      text.text = OdString(L"]]> <b> & \" -- '");
      text.attributeTag = OdString(L"T\"<&>");
      text.hyperlink = "javascript:alert(2)";
      text.widthFactor = 0.9;
      font.texts.push_back(text);
      c.fonts.push_back(font);
      // The group has the name given to SetBlockName, and its handle 1A is the key of the
      // attribute record above.
      GroupRecord g(OdString(L"blk\"'<&]]>"));
      g.objectHandle = "1A";
      g.hyperlink = OdString(L"vbscript:msgbox");
      AddColor(AddLayer(g.layers, OdString(hostileLayer).c_str()), 2).lines.push_back(Line(0, 0, 60, 0));
      v.groups.push_back(g);
      // A block whose attribute tag is an attribute key: marked, with its attribute list.
      g_AttributeKeys = {OdString(L"T\"<&>")};
      GroupRecord keyed(OdString(L"Keyed"));
      keyed.objectHandle = "1A";
      AddColor(AddLayer(keyed.layers, L"BLOCKONLY"), 2).lines.push_back(Line(0, 0, 60, 0));
      v.groups.push_back(keyed);
      GroupRecord link(OdString(L"L2"));
      link.hyperlink = OdString(L"http://a/\"onmouseover=\"x");
      AddColor(AddLayer(link.layers, L"../../x"), 2).lines.push_back(Line(0, 0, 60, 0));
      v.groups.push_back(link);
      HyperlinkRecord h;
      h.link = OdString(L"javascript:alert(3)");
      h.areas.push_back(MakePath({{0, 0}, {10, 0}, {10, 10}}));
      w.m_hyperlinks.push_back(h);
      testing::internal::CaptureStdout();
      w.OutputDrawing(1);
      // In unified mode the drawing is finished by EndDrawing, so the files are examined only
      // after it.
      if (unified) w.EndDrawing();
      testing::internal::GetCapturedStdout();
      size_t files = 0;
      for (const auto& e : std::filesystem::directory_iterator(sub)) {
        const std::string f = e.path().string();
        // The length test must come first: size() is unsigned, so a path under four characters
        // would wrap around and make substr throw.
        if (f.size() < 4 || f.substr(f.size() - 4) != ".svg") continue;
        ++files;
        EXPECT_EQ(XmlProblems(f), "") << f;
        const std::string doc = ReadFile(f);
        EXPECT_EQ(doc.find("javascript:"), std::string::npos) << f;
        EXPECT_EQ(doc.find("vbscript:"), std::string::npos) << f;
        EXPECT_EQ(doc.find("<script"), std::string::npos) << f;
      }
      EXPECT_GE(files, split ? 2u : 1u);
      bool attributes = false;
      // The attribute list may be in any file of the run, so one match among all of them is
      // enough.
      for (const auto& e : std::filesystem::directory_iterator(sub))
        attributes = attributes || ReadFile(e.path().string()).find("<smjs:attribute  id=\"id&quot;&lt;&amp;\" smjs:tag=\"T&quot;&lt;&amp;&gt;\" "
                                                                    "smjs:value=\"v]]&gt;&quot;&apos;&lt;&amp;\" />") != std::string::npos;
      EXPECT_TRUE(attributes);
      // Nothing was written outside the run's directory.
      EXPECT_FALSE(FileExists(dir + "/x.svg"));
      // The test itself makes only the run directories here, so a plain file at this level means a
      // name such as ../../x escaped from its run.
      for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(e.is_directory()) << e.path();
    }
  }
}
