// Runs of the program that check what the viewer document shows of a drawing: small blocks on a
// large page, hyperlinks of every entity kind, and entities of classes the program does not know.
#include <gtest/gtest.h>

#include <regex>

#include "AppFixtures.h"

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
