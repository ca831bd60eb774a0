/*
 * Checks where drawn objects are filed: a view holds layers and groups, a layer holds colour
 * groups, and a colour group holds the records. Most tests draw a few points or lines while
 * changing the current layer, colour or group, then walk the view's lists to see where they
 * landed. The line weight list is global, so the test that counts its entries clears it before and
 * after use.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {
const OdString kCont = L"CONTINUOUS";
void point(TRANS_BASE2& t, double x) { t.DrawPoint(x, 0); }
}  // namespace

TEST(Filing, LayersAndColourGroups) {
  Prepared<> t;
  t.SetLayerHandle(0x2F);
  point(t, 1);
  point(t, 2);
  t.SetColor(1);
  point(t, 3);
  t.SetCurrentLayerName(L"WALLS");
  point(t, 4);
  // An empty layer name selects layer 0. The names are compared with case, so WALLS has already
  // become a second layer beside Walls, which makes three.
  t.SetCurrentLayerName(OdString());
  point(t, 5);
  const auto& layers = t.m_views[0].layers;
  ASSERT_EQ(layers.size(), 3u);
  const LayerRecord& walls = layers.front();
  EXPECT_TRUE(walls.name == L"Walls");
  EXPECT_EQ(walls.handleText, "2F");
  ASSERT_EQ(walls.colorGroups.size(), 2u);
  EXPECT_EQ(walls.colorGroups.front().colorIndex, 7);
  EXPECT_EQ(walls.colorGroups.front().points.size(), 2u);
  EXPECT_EQ(walls.colorGroups.back().colorIndex, 1);
  EXPECT_TRUE(std::next(layers.begin())->name == L"WALLS");
  EXPECT_TRUE(layers.back().name == L"0");
}

TEST(Filing, RoomNodeLayers) {
  struct Case {
    const wchar_t* layer;
    const wchar_t* node;
  } cases[] = {{L"NODE_Room1", L"Room1"}, {L"NODE_A", L"NODE_A"}};
  for (const Case& c : cases) {
    Prepared<> t;
    point(t, 1);
    t.SetCurrentLayerName(c.layer);
    point(t, 2);  // stays in the colour group selected before
    ASSERT_EQ(t.m_nodes.size(), 1u);
    // NODE_Room1 is stored without its prefix, while NODE_A keeps its whole name. In both cases a
    // node is added and no new layer appears in the view.
    EXPECT_TRUE(t.m_nodes[0].layerName == c.node);
    EXPECT_EQ(t.m_views[0].layers.size(), 1u);
    EXPECT_EQ(onlyGroup(t).points.size(), 2u);
    EXPECT_EQ(t.m_noText, 1);
  }
}

TEST(Groups, OwnLayersInsideAndViewLayersAfter) {
  Prepared<> t;
  t.m_hyperlinkStack.append(L"http://a");
  t.m_descriptionStack.append(L"A");
  t.SetObjectHandle("7B");
  point(t, 1);
  t.BeginGroup(L"Door");
  point(t, 2);
  t.SetColor(2);
  point(t, 3);
  t.EndGroup(L"Door");
  // Ending the group brings back the view's own layer and colour group, so this point joins the
  // first one and colour 2, set inside the group, no longer applies.
  point(t, 4);
  const ViewRecord& v = t.m_views[0];
  ASSERT_EQ(v.groups.size(), 1u);
  const GroupRecord& g = v.groups.front();
  EXPECT_TRUE(g.name == L"Door");
  EXPECT_EQ(g.objectHandle, "7B");
  EXPECT_TRUE(g.hyperlink == L"http://a");
  EXPECT_TRUE(g.hyperlinkDescription == L"A");
  ASSERT_EQ(g.layers.size(), 1u);
  EXPECT_EQ(g.layers.front().colorGroups.size(), 2u);
  ASSERT_EQ(v.layers.size(), 1u);
  EXPECT_EQ(v.layers.front().colorGroups.size(), 1u);
  EXPECT_EQ(v.layers.front().colorGroups.front().points.size(), 2u);
  EXPECT_EQ(t.GetCurrentColor(), 7);  // the colour of the restored colour group
}

TEST(Hyperlinks, BaseSlotsStoreAndClear) {
  Prepared<> t;
  t.SetHyperlink(L"http://x", L"desc");
  CaptureStdout out;
  t.DrawPolyline({{0, 0}, {1, 1}}, 0, 0, kCont, 1, 1, 0, 0);
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{5, 5}, 1, 0);
  out.Finish();
  EXPECT_EQ(onlyGroup(t).paths[0].hyperlink, "http://x");
  EXPECT_EQ(onlyGroup(t).lines[0].hyperlink, "");  // only paths carry the link
  t.m_hyperlinkStack.append(L"a");
  t.m_descriptionStack.append(L"b");
  t.ClearHyperlink();
  EXPECT_TRUE(t.m_hyperlink.isEmpty());
  EXPECT_TRUE(t.m_hyperlinkStack.isEmpty());
  EXPECT_TRUE(t.m_descriptionStack.isEmpty());
  // With nothing left to clear the call is harmless and returns 0.
  EXPECT_EQ(t.ClearHyperlink(), 0);
}

TEST(LineWeights, OnePerWidthSpaceAndFlag) {
  Prepared<> t;
  t.AddSpaceFrame(1, 1, 0, 0, 1, 1);
  // The list is shared by the whole program, so entries left by other tests must go before the
  // count is checked.
  g_LineWeights.clear();
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 0}, 1, 0.25);
  t.DrawLine(kCont, 1, 0, PointXY{0, 1}, PointXY{1, 1}, 1, 0.25);
  t.SetCurrentSpace(1);
  t.DrawLine(kCont, 1, 0, PointXY{0, 2}, PointXY{1, 2}, 1, 0.25);
  // Differs from the line before only in the fixed width flag, which is enough for a new entry.
  // The first two lines share one, so four lines give three entries.
  t.DrawLine(kCont, 1, 1, PointXY{0, 3}, PointXY{1, 3}, 1, 0.25);
  ASSERT_EQ(g_LineWeights.size(), 3u);
  EXPECT_EQ(g_LineWeights[0].space, 0);
  EXPECT_EQ(g_LineWeights[1].space, 1);
  EXPECT_EQ(g_LineWeights[2].fixedWidth, 1);
  EXPECT_EQ(HasLineWeight(g_LineWeights, 0, 1, 0.25), 1);
  // The arguments are flag, space and width. Flag 0 with width 0.25 is on record for space 1 but
  // not for space 2.
  EXPECT_EQ(HasLineWeight(g_LineWeights, 0, 2, 0.25), 0);
  g_LineWeights.clear();
}

TEST(LineWeights, WidthClasses) {
  TRANS_BASE2 t;
  t.AddLineWidth(0.25);
  t.AddLineWidth(0.35);
  // 0.355 is close enough to 0.35 to get its class, 1. The unknown width 0.5 gives 0, the same
  // result as the first width, so 0 alone does not prove a match.
  EXPECT_EQ(t.FindLineWidthClass(0.355), 1);
  EXPECT_EQ(t.FindLineWidthClass(0.5), 0);
  EXPECT_EQ(t.FindLineWidthClass(0.25), 0);
}

TEST(LineWeights, TableKeepsExistingWidths) {
  TRANS_BASE2 t;
  // Filled in beforehand, so the table must leave 9.0 here. Widths are i + 0.5, which shows the
  // source element: key 13 gets element 1 (1.5) and key 211 gets element 15 (15.5).
  t.m_lineWeightWidths[30] = 9.0;
  double widths[16];
  for (int i = 0; i < 16; ++i) widths[i] = i + 0.5;
  EXPECT_EQ(t.SetLineweightTable(widths, 16), 1);
  EXPECT_EQ(t.m_lineWeightWidths.size(), 14u);
  EXPECT_EQ(t.m_lineWeightWidths[30], 9.0);
  EXPECT_EQ(t.m_lineWeightWidths[13], 1.5);
  EXPECT_EQ(t.m_lineWeightWidths[200], 14.5);
  EXPECT_EQ(t.m_lineWeightWidths[211], 15.5);
}
