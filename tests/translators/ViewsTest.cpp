/*
 * Draws small pages, saves the view settings and runs ScaleViews, then checks that the stored
 * records were mapped in place from drawing units onto 2500 by 2500 paper. The order matters: draw
 * first, set the window, call SaveViewSettings to hand that window to the view, and only then
 * scale. Other tests cover defining and clearing views, layer name rules and the scale given to
 * writers. g_RoomLabels and g_LayoutScales are globals that outlive a translator, so the tests
 * that use them clear them before and after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OutputTables.h"
#include "TestSupport.h"

namespace {
const OdString kCont = L"CONTINUOUS";

// A writer-like translator on 2500 x 2500 paper.
struct Page : Prepared<WriterLike> {
  // The expected scales and offsets in the tests below follow from this paper size.
  Page() {
    SetPaperWidth(2500);
    SetPaperHeight(2500);
  }
  // Call it after drawing, since the window is taken from the extents reached so far. Without a
  // window, ScaleViews has to work from the extents itself.
  void finishPage(bool withWindow) {
    if (withWindow) SetViewWindow(m_extentsBox.minCorner.x, m_extentsBox.minCorner.y, m_extentsBox.maxCorner.x,
                                  m_extentsBox.maxCorner.y);
    SaveViewSettings(L"Model");
  }
};
}  // namespace

TEST(ScaleViews, FitsAndRecentresOnThePaper) {
  struct Case {
    double x0, y0, x1, y1;
    // The scale is the smaller of 2500 / width and 2500 / height, and the spare room is split
    // evenly. For 100 by 50 that is min(25, 50) = 25; the drawing is then 1250 high, so its lower
    // edge sits at (2500 - 1250) / 2 = 625.
    double scale, llx, lly;
  } cases[] = {{0, 0, 100, 50, 25, 0, 625}, {10, 10, 20, 20, 250, 0, 0}, {-50, 0, 50, 200, 12.5, 625, 0}};
  for (const Case& c : cases) {
    Page t;
    t.DrawLine(kCont, 1, 0, PointXY{c.x0, c.y0}, PointXY{c.x1, c.y1}, 1, 0);
    t.finishPage(true);
    EXPECT_EQ(t.ScaleViews(1), 0);
    EXPECT_EQ(t.outputCalls, 1);
    const LineRecord& l = onlyGroup(t).lines.at(0);
    EXPECT_NEAR(l.start.x, c.llx, 1e-9);
    EXPECT_NEAR(l.start.y, c.lly, 1e-9);
    EXPECT_NEAR(l.end.x, c.llx + (c.x1 - c.x0) * c.scale, 1e-9);
    EXPECT_NEAR(l.end.y, c.lly + (c.y1 - c.y0) * c.scale, 1e-9);
    const ViewRecord& v = t.m_views[0];
    EXPECT_NEAR(v.extents.minX, c.llx, 1e-9);
    EXPECT_NEAR(v.extents.minY, c.lly, 1e-9);
    EXPECT_NEAR(v.viewBox.maxX, c.llx + (c.x1 - c.x0) * c.scale, 1e-9);
    EXPECT_NEAR(v.viewBox.maxY, c.lly + (c.y1 - c.y0) * c.scale, 1e-9);
    EXPECT_NEAR(t.GetOutputScale(), c.scale, 1e-9);
  }
}

TEST(ScaleViews, EveryListIsMappedAndSizesScaled) {
  Page t;
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{100, 50}, 1, 0);
  t.DrawArc(kCont, 1, 0, PointXY{50, 25}, 2, 0, 90, 1, 0);
  t.DrawCircle(0, kCont, 1, 0, PointXY{50, 25}, 1, 1, 0);
  t.DrawEllipse(kCont, 1, 0, PointXY{50, 25}, 2, 1, 0, 0, 0.5, 1, 0);
  t.DrawPoint(10, 10);
  TextDrawRecord text;
  text.text = L"T";
  text.height = 1;
  text.insertionPoint = PointXY{4, 4};
  text.boxCentre = PointXY{5, 5};
  t.DrawText(text);
  t.DrawImage("img.png", 10, 10, {PointXY{1, 1}}, 0, PointXY{0, 0}, PointXY{10, 10}, 0);
  t.finishPage(true);
  t.ScaleViews(1);
  const ColorGroupRecord& g = onlyGroup(t);
  // 50 * 25 = 1250. Lengths such as the radius are scaled without the offset, and angles are not
  // changed at all.
  EXPECT_NEAR(g.arcs[0].centre.x, 1250, 1e-9);
  EXPECT_NEAR(g.arcs[0].radius, 50, 1e-9);
  EXPECT_NEAR(g.arcs[0].endAngle, 90, 1e-12);
  // DrawCircle files its record in the ellipses list, so index 0 is the circle of radius 1 and
  // index 1 the ellipse drawn after it.
  EXPECT_NEAR(g.ellipses[0].radius, 25, 1e-9);
  EXPECT_NEAR(g.ellipses[1].yRadius, 25, 1e-9);
  EXPECT_NEAR(g.points[0].y, 625 + 250, 1e-9);
  EXPECT_NEAR(g.fonts[0].size, 25, 1e-9);
  // The second point comes from the box centre: 5 * 25 = 125, with no horizontal offset on this
  // page.
  EXPECT_NEAR(g.fonts[0].texts[0].secondPoint.x, 125, 1e-9);
  EXPECT_NEAR(g.images[0].firstCorner.y, 625, 1e-9);
  EXPECT_NEAR(g.images[0].scale, 25, 1e-9);
  // A single clip point stays in drawing units.
  EXPECT_EQ(g.images[0].clipPoints[0].x, 1);
}

TEST(ScaleViews, EmptyExtentsAndUnsetWindowsDoNotDivideByZero) {
  Page empty;
  // Nothing was drawn, so there is no width or height to divide the paper size by, yet the results
  // must stay finite.
  empty.finishPage(false);
  EXPECT_EQ(empty.ScaleViews(1), 0);
  EXPECT_TRUE(std::isfinite(empty.m_views[0].extents.maxX));
  EXPECT_EQ(empty.IsEmptyView(empty.m_views[0]), 1);

  Page noWindow;
  noWindow.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{100, 50}, 1, 0);
  noWindow.finishPage(false);
  double x1, y1, x2, y2;
  EXPECT_EQ(noWindow.GetViewWindow(x1, y1, x2, y2), 0);
  noWindow.ScaleViews(1);
  // With no window set, the drawn extents decide the scale: 2500 / 100 = 25.
  EXPECT_DOUBLE_EQ(noWindow.GetOutputScale(), 25);
  EXPECT_NEAR(onlyGroup(noWindow).lines[0].end.x, 2500, 1e-9);
}

TEST(ScaleViews, RoomLabelsAreMappedOnceAcrossPages) {
  g_RoomLabels.clear();
  Page first;
  // The count starts at 0 to match the label list that was just emptied.
  first.m_mappedRoomLabels = 0;
  first.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{100, 50}, 1, 0);
  RoomLabelRecord label;
  label.x = label.x2 = 20;
  label.y = label.y2 = 10;
  first.AddRoomLabel(label);
  first.finishPage(true);
  first.ScaleViews(1);
  EXPECT_NEAR(g_RoomLabels[0].x, 500, 1e-9);
  // 10 * 25 + 625 = 875, the same mapping as for the line.
  EXPECT_NEAR(g_RoomLabels[0].y, 875, 1e-9);
  EXPECT_EQ(g_RoomLabels[0].x2, 20);  // the second point keeps its value
  first.ClearDisplayLists();
  first.DefineView(L"Page2", kLayoutView);
  first.SetCurrentLayerName(L"Walls");
  first.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{10, 10}, 1, 0);
  first.finishPage(true);
  first.ScaleViews(0);
  // The second page is 10 wide and has a scale of 250. Mapping the label again would move x from
  // 500 to 125000, so the unchanged value shows that it was skipped.
  EXPECT_NEAR(g_RoomLabels[0].x, 500, 1e-9);
  g_RoomLabels.clear();
}

TEST(ScaleViews, CachedPathBoundsMoveWithThePoints) {
  Page t;
  CaptureStdout out;
  t.DrawPolyline({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, 0, 0, kCont, 1, 1, 0, 0);
  out.Finish();
  t.finishPage(true);
  t.ScaleViews(1);
  PathRecord& p = t.m_views[0].layers.front().colorGroups.front().paths.at(0);
  // The path keeps its bounds and centre beside its points, so scaling has to map these as well.
  // The 100 by 50 rectangle ends up between y = 625 and 1875, with its centre at (1250, 1250).
  EXPECT_NEAR(p.bounds.minY, 625, 1e-9);
  EXPECT_NEAR(p.bounds.maxX, 2500, 1e-9);
  EXPECT_NEAR(p.centre.x, 1250, 1e-9);
  EXPECT_NEAR(p.DistanceToCentre(1250, 1250), 0, 1e-9);
}

TEST(Views, DefineViewAndWindows) {
  TRANS_BASE2 t;
  EXPECT_EQ(t.DefineView(L"Model", kModelSpaceView), 1);
  // The name matches the current view without regard to case, so nothing changes and the result is
  // 0.
  EXPECT_EQ(t.DefineView(L"MODEL", kModelSpaceView), 0);
  EXPECT_EQ(t.DefineView(L"Layout1", kLayoutView), 1);
  EXPECT_EQ(t.m_views.size(), 2u);
  // Going back to an existing view returns 1 although no view is added, so the result tells of a
  // switch and not of a new record.
  EXPECT_EQ(t.DefineView(L"Model", kModelSpaceView), 1);
  EXPECT_EQ(t.m_views.size(), 2u);
  EXPECT_TRUE(t.m_currentView->name == L"Model");
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  t.SetViewWindow(1, 2, 3, 4);
  // A window is held as pending until SaveViewSettings moves it into the named view; after that
  // the pending getter returns 0.
  EXPECT_EQ(t.GetPendingViewWindow(x1, y1, x2, y2), 1);
  t.SaveViewSettings(L"Model");
  EXPECT_EQ(t.GetPendingViewWindow(x1, y1, x2, y2), 0);
  EXPECT_EQ(t.GetViewWindow(x1, y1, x2, y2), 1);
  EXPECT_EQ(x2, 3);
  EXPECT_EQ(y2, 4);
}

TEST(ClearDisplayLists, EmptiesViewsAndResetsTheDrawingState) {
  Prepared<> t;
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 1}, 1, 0);
  t.SetColor(3);
  t.BeginGroup(L"G");
  t.SetPaletteEntry(2, 1, 1, 1);
  EXPECT_EQ(t.ClearDisplayLists(), 0);
  EXPECT_TRUE(t.m_views.empty());
  EXPECT_EQ(t.m_currentView, nullptr);
  EXPECT_EQ(t.m_currentColorGroup, nullptr);
  EXPECT_EQ(t.m_inGroup, 0);
  EXPECT_EQ(t.GetCurrentColor(), 7);
  EXPECT_EQ(t.m_lastLineCount, 0);
  // The palette survives the clear, unlike the current colour, which goes back to 7.
  EXPECT_TRUE(t.m_palette[2].Equals(1, 1, 1));
  // The same line after a clear is a new page's line.
  t.DefineView(L"Model", kModelSpaceView);
  t.DrawLine(kCont, 1, 0, PointXY{0, 0}, PointXY{1, 1}, 1, 0);
  EXPECT_EQ(onlyGroup(t).lines.size(), 1u);
  TRANS_BASE2 empty;
  EXPECT_EQ(empty.ClearDisplayLists(), 0);
}

TEST(StandardizeLayerNames, BaseRule) {
  // Outer spaces are trimmed, and other marks become character codes or underscores. Double
  // underscores are halved in a single pass: in M___N the first two become one and the third
  // stays, which leaves M__N.
  struct Case {
    const wchar_t* name;
    const wchar_t* standard;
  } cases[] = {{L"  Walls (new)  ", L"Walls&#x20;&#x28;new&#x29;"},
               {L"A&B", L"A_and_B"},
               {L"Level#1", L"Level_1"},
               {L"M__N", L"M_N"},
               {L"M___N", L"M__N"},
               {L"\u00c6gir", L"AEgir"},
               {L"a.b-c", L"a&#x2e;b&#x2d;c"}};
  Prepared<> t;
  for (const Case& c : cases) {
    t.SetCurrentLayerName(c.name);
    t.DrawPoint(0, 0);
  }
  CaptureStdout out;
  t.StandardizeLayerNames();
  std::string printed = out.Finish();
  // Advances only past layers that came from the table, so the layers have to be stored in the
  // order they were drawn.
  size_t i = 0;
  for (const LayerRecord& l : t.m_views[0].layers) {
    if (l.name == L"Walls") continue;  // the fixture's own layer
    // Stops an unexpected extra layer from reading past the end of the table.
    ASSERT_LT(i, std::size(cases));
    EXPECT_TRUE(l.standardName == cases[i].standard) << OdAnsiString(l.standardName).c_str();
    ++i;
  }
  // byteName keeps the name as it was, without the escapes.
  EXPECT_EQ(t.m_views[0].layers.back().byteName, "a.b-c");
  EXPECT_NE(printed.find("Original Layer Name: Walls (new)"), std::string::npos);
  EXPECT_NE(printed.find("Modified Layer Name: Walls&#x20;&#x28;new&#x29;"), std::string::npos);
}

TEST(ScaleViews, OutputScaleAsTheWritersAskForIt) {
  TRANS_BASE2 t;
  t.SetOutputScale(25);
  g_LayoutScales.clear();
  EXPECT_EQ(t.GetOutputScale(1), 25);
  // With argument 0 the set scale is given only while g_LayoutScales holds one entry; with none or
  // two the answer is 1. The entry's own value, 3.0, is not what comes back.
  EXPECT_EQ(t.GetOutputScale(0), 1);
  g_LayoutScales = {3.0};
  EXPECT_EQ(t.GetOutputScale(0), 25);
  g_LayoutScales = {3.0, 4.0};
  EXPECT_EQ(t.GetOutputScale(0), 1);
  g_LayoutScales.clear();
}
