// The style sheet, line-width classes, dash arrays and change classes.
#include "JobTables.h"
#include "LineTypes.h"
#include "OutputTables.h"
#include "SvgSupport.h"

using StyleTest = SvgTest;

namespace {
// Written reopens the writer on a fresh memory stream, so the returned text starts at the style
// sheet and holds nothing from an earlier call. Passing escape as true has the dashes inside the
// sheet written as character references.
std::string Sheet(DRAWSVG& w, const ViewRecord& v, bool escape = false) {
  return Written(w, [&] { w.OutputStyleSheet(v, escape); });
}
}  // namespace

TEST_F(StyleTest, SheetHeadAndCustomProperties) {
  DRAWSVG w;
  // The sheet is compared in full, so line order and the mix of tabs and spaces count. The view
  // has no layers and the line type table is empty, which is why no colour or dash classes appear.
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  const std::string s = Sheet(w, v);
  const std::vector<std::string> expected = {
      "\t<style id=\"sm_styles\" type = \"text/css\">",
      "\t    <![CDATA[",
      "\t   #" + g_DocumentId + " { background-color: white; opacity: 1.}",
      "\t\t:root {",
      "\t\t    --brvLineWeightScale: 1;",
      "\t\t    --brvMinLineWidth: 0.3;",
      "\t\t    --brvCalcMinLineWeight: calc(var(--brvMinLineWidth)*var(--brvLineWeightScale));",
      "\t\t    --brvMinDashLength: 0.3;",
      "\t\t    --brvHLWidth: 0.3;",
      "\t\t    --brvNumberOfLayouts: 0;",
      "\t\t    --brvNumberOfSVGViewports: 0;",
      "         --brvMinFixedLineWidth: 0.3;",
      "         --brvCalcFixedLineWidth:  calc(var(--brvMinFixedLineWidth)*var(--brvLineWeightScale));",
      "\t\t    --brvbPostFix: 0;",
      "\t\t}",
      "\t\t.brvPoints {",
      "\t\t    fill: none;",
      "\t\t    stroke-width: var(--brvCalcFixedLineWidth);",
      "\t\t    r: calc(var(--brvCalcFixedLineWidth)/2.0);",
      "\t\t}",
      "\t\t.ZWhl {",
      "\t\t    stroke-width: var(--brvHLWidth);",
      "\t\t}",
      "\t\t.ZW {",
      "\t\t    stroke-width: var(--brvCalcMinLineWeight);",
      "\t\t}",
      "\t\t.ZW6 {",
      "\t\t    stroke-width: calc(var(--brvCalcMinLineWeight)*6);",
      "\t\t}",
      "\t\t.ZW10 {",
      "\t\t    stroke-width: calc(var(--brvCalcMinLineWeight)*10);",
      "\t\t}",
      "\t\t.ZW20 {",
      "\t\t    stroke-width: calc(var(--brvCalcMinLineWeight)*20);",
      "\t\t}",
      "\t\t.ZW100 {",
      "\t\t    stroke-width: calc(var(--brvCalcMinLineWeight)*100);",
      "\t\t}",
      "\t\t.nZW {",
      "\t\t}",
      // A drawing without line weights still has the class of width 0.2.
      "\t\t.sLW_0_2{",
      "\t\t    stroke-width: calc(var(--brvCalcFixedLineWidth)*0.666667);",
      "\t\t}",
      "\t\t.hyperlinks:hover {",
      "\t\t    stroke-width: 3;",
      "\t\t}",
      "\t\t.hyperimage image{",
      "\t\t\topacity: 0;",
      "\t\t}",
      "\t\t.hyperimage:hover image{",
      "\t\t\topacity: 1;",
      "\t\t}",
      "\t\t.hyperimage:hover path{",
      "\t\t\tstroke-width: 3;",
      "\t\t}",
      "\t\t.hyperimage:visited{",
      "\t\t\tcolor: red;",
      "\t\t}",
      "\t]]></style>",
  };
  // Lines drops the line ends, so a missing newline after the closing style tag would go unnoticed
  // here.
  EXPECT_EQ(Lines(s), expected);
  EXPECT_EQ(w.m_lineTypesSuppressed, 0);
}

TEST_F(StyleTest, PostfixDgnAndEscapedDashes) {
  DRAWSVG w;
  w.SetPostfix();
  // The postfix is set before the sheet is written because writing it changes the global: the
  // property shows the bare "abc", yet g_IdPostfix ends as "abc_". SetUp clears it again for the
  // next test.
  g_IdPostfix = "abc";
  g_ImportedFromDgn = 1;
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  const std::string s = Sheet(w, v, true);
  EXPECT_TRUE(HasLine(s, "\t\t    &#x002D;&#x002D;brvbPostFix: 1;")) << s;
  EXPECT_TRUE(HasLine(s, "\t\t    &#x002D;&#x002D;brvPostFix: \"abc\";"));
  EXPECT_EQ(g_IdPostfix, "abc_");
  EXPECT_TRUE(HasLine(s, "\t\t    &#x002D;&#x002D;brvMinLineWidth: 0.3;"));
  EXPECT_TRUE(HasLine(s, "\t\t.ZW {"));
  // In this setup .ZW carries a factor of 2, where the plain sheet writes the bare variable. The
  // dash inside stroke-width is escaped as well as those of the property names.
  EXPECT_NE(s.find("\t\t.ZW {\n\t\t    stroke&#x002D;width: calc(var(&#x002D;&#x002D;brvCalcMinLineWeight)*2);\n"),
            std::string::npos);
  g_ImportedFromDgn = 0;
}

TEST_F(StyleTest, LineWidthClassesAgainstTheMinimumFixedWidth) {
  DRAWSVG w;
  RegisterLineWeight(0, 0, 0.15);  // stroke width 0.3
  RegisterLineWeight(0, 0, 0.3);   // stroke width 0.6
  RegisterLineWeight(0, 0, 0.02);  // stroke width 0.04: below a quarter of the minimum
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  const std::string s = Sheet(w, v);
  // The factor is the width divided by the 0.3 minimum: 0.6 / 0.3 = 2 and 0.2 / 0.3 = 0.666667.
  // For 0.04 the quotient would be 0.133, so it is raised to 0.25, while the class name keeps the
  // real width. A quotient of 1 is written as the bare variable. The 0.2 class is present although
  // nobody registered that width.
  EXPECT_NE(s.find("\t\t.sLW_0_04{\n\t\t    stroke-width: calc(var(--brvCalcFixedLineWidth)*0.25);\n"), std::string::npos);
  EXPECT_NE(s.find("\t\t.sLW_0_2{\n\t\t    stroke-width: calc(var(--brvCalcFixedLineWidth)*0.666667);\n"), std::string::npos);
  EXPECT_NE(s.find("\t\t.sLW_0_3{\n\t\t    stroke-width: var(--brvCalcFixedLineWidth);\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\t\t.sLW_0_6{\n\t\t    stroke-width: calc(var(--brvCalcFixedLineWidth)*2);\n"), std::string::npos);
  struct Case {
    double width;
    const char* name;
  } names[] = {{0.3, "sLW_0_3"}, {0.25, "sLW_0_25"}, {2, "sLW_2_0"}, {0, "sLW_0_0"}, {0.6, "sLW_0_6"}};
  // The name depends on the width alone: 0.25 and 2 were not registered above. The decimal point
  // becomes an underscore, and a whole number keeps one decimal, so 2 gives sLW_2_0.
  for (const Case& c : names) EXPECT_EQ(w.GetLineWeightClass(c.width), c.name);
}

TEST_F(StyleTest, LineweightToWidthUsesTheLayoutScales) {
  DRAWSVG w;
  EXPECT_DOUBLE_EQ(w.LineweightToWidth(0.25, 0, 0), 0.5);  // no layouts: twice the weight
  DRAWSVG scaled;
  // The writer already exists when the scales are set, so they are read at the call and not at
  // construction. Space 1 uses the second scale, 0.5 * 5 = 2.5, and space 7 falls back to the
  // first, 0.7 * 3 = 2.1.
  g_LayoutScales = {3.0, 5.0};
  EXPECT_DOUBLE_EQ(scaled.LineweightToWidth(0.5, 1, 0), 2.5);
  EXPECT_DOUBLE_EQ(scaled.LineweightToWidth(0.7, 7, 0), 2.1);  // a space beyond the pages uses space 0
  g_LayoutScales = {1.0};
  DRAWSVG small;
  EXPECT_DOUBLE_EQ(small.LineweightToWidth(0.5, 0, 0), 1.0);  // the factor is at least 2
  g_FixedWidthScale = 1.0;
  // A third argument of 1 selects another rule: 4 gives 2.0 here, where the factor of 2 would give
  // 8.0.
  EXPECT_DOUBLE_EQ(small.LineweightToWidth(4, 0, 1), 2.0);
  EXPECT_DOUBLE_EQ(small.LineweightToWidth(0.1, 0, 1), 0.3);  // never below the minimum width
  const double table[14] = {0, 0.13, 0.3, 0.4, 0.53, 0.7, 0.8, 1, 1.06, 1.2, 1.4, 1.58, 2, 2.11};
  DRAWSVG weighted;
  weighted.SetLineweightTable(table, 14);
  // Without layout scales the factor is 2 again. The table entry is found by hundredths of the
  // weight, so 0.3 reads element 30 and not its position in the table above.
  g_LayoutScales.clear();
  EXPECT_DOUBLE_EQ(weighted.LineweightToWidth(0.3, 0, 0), 2 * weighted.m_lineWeightWidths[30]);
}

TEST_F(StyleTest, PageSpacesViewportsAndColours) {
  DRAWSVG w;
  // Two scales make two layouts, but a frame is added for space 1 alone, so the count is 2 while
  // one sLO class is written.
  g_LayoutScales = {1.0, 1.0};
  w.AddSpaceFrame(1, 1.0, 10, 20, 110, 220);
  w.m_viewportFrames.push_back(RectXY(PointXY{1, 2}, PointXY{4, 8}));
  ViewRecord& v = AddView(w, kPaperSpaceView, L"Paper");
  AddColor(AddLayer(v.layers, L"A"), 7);
  AddColor(v.layers.back(), 1);
  const std::string s = Sheet(w, v);
  EXPECT_NE(s.find("\t\t    --brvNumberOfLayouts: 2;\n\t\t    --brvNumberOfSVGViewports: 1;\n"), std::string::npos);
  // Space 1 becomes class index 0. Width and height are corner differences: 110 - 10 = 100 and 220
  // - 20 = 200. The viewport below follows the same rule, 4 - 1 = 3.
  EXPECT_NE(s.find("\t\t.sLO_0 {\n\t\t    x: 10;\n\t\t    y: 20;\n\t\t    width: 100.000000;\n\t\t    height: 200.000000;\n\t\t}\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find(".sLO_1 {"), std::string::npos);  // space 2 has no frame
  EXPECT_NE(s.find("\t\t.sRGB_1 {\n\t\t    stroke: #F00;\n\t\t    fill: none;\n\t\t}\n\t\t.fRGB_1 {\n\t\t    stroke: none;\n\t\t    fill: #F00;\n\t\t}\n"),
            std::string::npos);
  EXPECT_NE(s.find("\t\t.sSVGViewport_0 {\n\t\t    x: 1.000000;\n\t\t    y: 2.000000;\n\t\t    width: 3.000000;\n"),
            std::string::npos);
  // The indices stay in the order the colours were met on the layer, not sorted.
  EXPECT_EQ(g_UsedColorIndices, (std::list<int32_t>{7, 1}));
}

TEST_F(StyleTest, LineTypeClassesAndDashArrays) {
  DRAWSVG w;
  // A dash length is multiplied by 0.625 and then expressed in units of the 0.3 minimum: 0.5
  // becomes 0.3125, which is 1.041667 units. The gap of -0.25 loses its sign and becomes 0.15625.
  // The zero entry comes out as 2.0, or 6.666667 units.
  g_LineTypes.push_back(LineTypeRecord{OdString(L"DASHED"), {0.5, -0.25, 0}, 0, 0});
  g_LineTypes.push_back(LineTypeRecord{OdString(L"Center (.5x)"), {}, 1, 0});
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  const std::string s = Sheet(w, v);
  EXPECT_TRUE(HasLine(s, "\t\t.sLt_DASHED {")) << s;
  EXPECT_TRUE(HasLine(s,
                      "\t\t    stroke-dasharray: calc(var(--brvMinDashLength)*1.041667) "
                      "calc(var(--brvMinDashLength)*0.520833) calc(var(--brvMinDashLength)*6.666667);"));
  EXPECT_EQ(s.find("sLt_CENTER"), std::string::npos);  // no dashes, no class
  std::string dashes;
  // The lookup ignores case. GetDashArray returns the plain lengths, not multiples of the custom
  // property.
  EXPECT_EQ(w.GetDashArray(OdString(L"dashed"), dashes, 1.0), 1);
  EXPECT_EQ(dashes, "0.312500 0.156250 2.000000");
  // An unknown name returns 0 and also empties the string, which still held the previous dashes.
  EXPECT_EQ(w.GetDashArray(OdString(L"NONE"), dashes, 1.0), 0);
  EXPECT_EQ(dashes, "");

  // A dash of exactly the minimum width is written as the custom property itself.
  DRAWSVG exact;
  exact.SetMinLineWidth(0.625);
  // A dash of 1.0 gives 1.0 * 0.625 = 0.625, exactly the minimum set above. The ASCII letters of
  // the name become upper case, while the accented letter keeps its own code in the escape.
  g_LineTypes = {LineTypeRecord{OdString(L"caf\u00e9"), {1.0}, 1, 0}};
  const std::string e = Written(exact, [&] {
    // Repeated after Open and BeginFile have run, so the width holds at this point whatever those
    // two calls reset.
    exact.SetMinLineWidth(0.625);
    exact.OutputStyleSheet(v, false);
  });
  // The selector doubles the backslash of the escape, so it matches the class on elements.
  EXPECT_NE(e.find("\t\t.sLt_CAF\\\\U00E9 {\n\t\t    stroke-dasharray: var(--brvMinDashLength);\n"), std::string::npos)
      << e;
}

TEST_F(StyleTest, ModelSpaceAtATinyScaleDropsLineTypes) {
  DRAWSVG w;
  g_LineTypes.push_back(LineTypeRecord{OdString(L"DASHED"), {0.5, -0.25}, 0, 0});
  // The writer is built before these globals are set, so line types are dropped while the sheet is
  // being written. The record has dashes and would otherwise get a class, as in the previous test.
  g_InModelSpace = 1;
  g_WorldToSvgScale = 0.005;
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  EXPECT_EQ(Sheet(w, v).find(".sLt_"), std::string::npos);
  EXPECT_EQ(w.m_lineTypesSuppressed, 1);
}

TEST_F(StyleTest, CompareClassesAndDashEscapes) {
  DRAWSVG w;
  CompareFlags f;
  EXPECT_EQ(w.GetCompareClasses(f), "");
  f.layer = 1;
  f.text = 1;
  EXPECT_EQ(w.GetCompareClasses(f), "cmpLayer cmpText");
  CompareFlags all{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The names come in a fixed order, joined by single spaces with none at the ends.
  EXPECT_EQ(w.GetCompareClasses(all),
            "cmpLayer cmpColor cmpLW cmpLS cmpCoord cmpSize cmpStyle cmpText cmpAngle cmpParam");
  // Neighbouring dashes are replaced one by one, so "--" gives two references. With false the text
  // comes back unchanged.
  EXPECT_EQ(DRAWSVG::EscapeDashes("a-b--c", true), "a&#x002D;b&#x002D;&#x002D;c");
  EXPECT_EQ(DRAWSVG::EscapeDashes("a-b", false), "a-b");
}
