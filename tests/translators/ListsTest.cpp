/*
 * Checks the name lists a translator is given as text separated by semicolons, and the lookups
 * made on them. The setters differ in what they do with the text: some keep it as written, others
 * change it to capitals or escape it, and some store the last item first.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(NameLists, SetLayersOffAppends) {
  TRANS_BASE2 t;
  // Spaces around a name are trimmed, and the closing semicolon leaves one empty name at the end,
  // so the list has three entries.
  t.SetLayersOff(L"A; B ;");
  EXPECT_EQ(t.m_layersOff, (std::vector<OdString>{L"A", L"B", L""}));
  t.SetLayersOff(L"C");
  EXPECT_EQ(t.m_layersOff.size(), 4u);
  t.SetPartialOn(L"Caf\u00e9");
  EXPECT_TRUE(t.m_partialOn.at(0) == L"Caf\u00e9") << "kept as the wide name, not as an escape text";
}

TEST(NameLists, RoomLayersPairWithTheFirstTextLayer) {
  TRANS_BASE2 t;
  t.SetRoomLayers(L"rooms;Spaces");
  t.SetTextLayers(L"labels");
  // A second text layer does not change the pairs: both room layers stay with LABELS.
  t.SetTextLayers(L"other");
  ASSERT_EQ(t.m_roomToTextLayers.size(), 2u);
  EXPECT_EQ(t.m_roomToTextLayers["ROOMS"], "LABELS");
  EXPECT_EQ(t.m_roomToTextLayers["SPACES"], "LABELS");
  EXPECT_EQ(t.IsTextLayer(L"LABELS"), 1);
  EXPECT_EQ(t.IsTextLayer(L"rooms"), 0);
}

TEST(NameLists, HandleLayers) {
  TRANS_BASE2 t;
  OdString any = L"walls";
  EXPECT_EQ(t.IsHandleLayer(any), 0);
  OdString list = L"walls;Doors";
  CaptureStdout out;
  t.SetHandleLayers(list);
  out.Finish();
  EXPECT_EQ(t.HasHandleLayers(), 1);
  ASSERT_EQ(t.m_handleLayers.size(), 2u);
  EXPECT_TRUE(t.m_handleLayers[0] == L"DOORS");  // last item first
  OdString name = L"doors";
  EXPECT_EQ(t.IsHandleLayer(name), 1);
  OdString other = L"roof";
  EXPECT_EQ(t.IsHandleLayer(other), 0);
  t.SetAllHandleLayers();
  EXPECT_EQ(t.IsHandleLayer(other), 1);
}

TEST(NameLists, BlockAndAttributeNames) {
  TRANS_BASE2 t;
  t.SetBlockName(L"door;Window");
  EXPECT_EQ(t.m_blockNames, (std::vector<std::string>{"DOOR", "WINDOW"}));
  t.SetAttributeName(L"room;no");
  ASSERT_EQ(t.m_attributeNames.size(), 2u);
  EXPECT_TRUE(t.m_attributeNames[0] == L"NO");
}

TEST(NameLists, OffFrozenAndFilters) {
  TRANS_BASE2 t;
  t.AddOffLayer(L"L1");
  t.AddOffLayer(L"L1");
  // A name outside ASCII is stored as escape text here, unlike the wide names of the partial list.
  t.AddFrozenLayer(L"\u00c4");
  EXPECT_EQ(t.m_offLayers.size(), 1u);
  EXPECT_EQ(t.m_frozenLayers.at(0), "\\u00C4");
  OdArray<OdString> filters;
  // A filter with a bar in its name is left out, while the underscore form is kept.
  filters.append(L"xref|walls");
  filters.append(L"xref_walls");
  t.AddLayerFilters(filters);
  ASSERT_EQ(t.m_layerFilters.size(), 1u);
  EXPECT_TRUE(t.m_layerFilters[0] == L"xref_walls");
}

TEST(NameLists, StrokeFonts) {
  TRANS_BASE2 t;
  t.m_strokeFonts.push_back(L"romans.shx");
  // Outer spaces, the directory and case are ignored, but the extension counts: romans without
  // .shx does not match.
  EXPECT_EQ(t.IsStrokeFont(L"  C:\\fonts\\ROMANS.SHX  "), 1);
  EXPECT_EQ(t.IsStrokeFont(L"/usr/share/fonts/romans"), 0);
  EXPECT_EQ(t.IsStrokeFont(L"   "), 0);
}

TEST(FileNames, OutputBaseName) {
  TRANS_BASE2 t;
  t.SetOutputFileName(L"out/plan.v2.svg");
  // Only the last extension is cut, so plan.v2 keeps its dot.
  EXPECT_TRUE(t.GetOutputBaseName() == L"out/plan.v2");
  TRANS_BASE2 u;
  u.SetOutputFileName(L"plan");
  EXPECT_TRUE(u.GetOutputBaseName() == L"plan");
  OdString n = L"page.svgz";
  // The argument is changed in place: the caller's own string loses its extension.
  EXPECT_EQ(u.SetOutputBaseName(n), 0);
  EXPECT_TRUE(n == L"page");
  EXPECT_TRUE(u.GetOutputBaseName() == L"page");
}
