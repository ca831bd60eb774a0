// The strokes the kit decodes from a compiled .shx must be the strokes its .shp source says.
// The source is read here with a small parser and pen of its own, not with the kit's code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OdShxFont.h"

namespace {

struct ShpShape {
  std::uint32_t number = 0;
  std::string name;
  std::vector<int> bytes;  // 0..255
};

// Shape number 0 is not kept in shapes: its bytes are the font info and go to info.
struct ShpFile {
  bool unifont = false;
  std::vector<int> info;  // the font-info bytes (above, below, modes, ...)
  std::map<std::uint32_t, ShpShape> shapes;
};

// A .shp number: a leading 0 makes it hexadecimal ("012" is 0x12), a minus sign negates.
long shpNumber(std::string t) {
  bool negative = false;
  // The sign comes off first so that the leading 0 of a negative hexadecimal number is seen: -010
  // is -16. A lone 0 is read as decimal, with the same value.
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.erase(0, 1);
  }
  long v = (t.size() > 1 && t[0] == '0') ? std::strtol(t.c_str(), nullptr, 16) : std::strtol(t.c_str(), nullptr, 10);
  return negative ? -v : v;
}

// Also strips the carriage return that getline can leave at the end of a line. The npos test
// covers a blank string, where b is npos too.
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A line starting with * chooses where the data after it goes; other lines add to that target, so
// the bytes of one shape may span several lines.
ShpFile readShp(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  ShpFile file;
  ShpShape* current = nullptr;
  std::vector<int>* target = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line[0] == '*') {
      std::vector<std::string> fields;
      std::stringstream ss(line.substr(1));
      for (std::string f; std::getline(ss, f, ',');) fields.push_back(trim(f));
      if (fields[0] == "UNIFONT") {
        file.unifont = true;
        target = &file.info;
        current = nullptr;
        continue;
      }
      std::uint32_t number = std::uint32_t(shpNumber(fields[0]));
      // std::map keeps its elements in place when others are added, so target can point into
      // s.bytes while reading goes on.
      ShpShape& s = file.shapes[number];
      s.number = number;
      s.name = fields.size() > 2 ? fields[2] : "";
      current = &s;
      target = number == 0 ? &file.info : &s.bytes;
      continue;
    }
    std::stringstream ss(line);
    for (std::string tok; std::getline(ss, tok, ',');) {
      std::string t;
      // Parentheses only group operands in the source: (3,-2) gives the same bytes as 3,-2.
      for (char c : tok)
        if (c != '(' && c != ')' && c != ' ' && c != '\t') t += c;
      if (t.empty()) continue;
      // Bytes are kept unsigned: -2 becomes 254, and sb in drawShp turns it back to -2. Data
      // before the first * line has no target and is dropped.
      if (target) target->push_back(int(shpNumber(t) & 0xFF));
    }
  }
  // The lookup by number made an empty entry for shape 0; without removing it the count would not
  // match the font's shapeCount.
  if (file.shapes.count(0)) file.shapes.erase(0);
  (void)current;
  return file;
}

struct Strokes {
  std::vector<std::vector<OdGePoint2d>> lines;
  double endX = 0, endY = 0;
};

// The pen of the shape reference, for the codes these sources use.
Strokes drawShp(const std::vector<int>& b, bool vertical) {
  // Indexed by the low four bits of a vector code, while the high four bits are the length.
  // Diagonals reach the edge of a square, not of a circle: 0x32 moves by (3, 3).
  static const double dx[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
  static const double dy[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};
  Strokes out;
  double x = 0, y = 0, scale = 1;
  bool pen = true;
  std::vector<OdGePoint2d> line;
  std::vector<OdGePoint2d> stack;
  // Ends the current stroke. With no points collected it adds nothing, so repeated pen-ups leave
  // no empty strokes.
  auto flush = [&] {
    if (line.size() >= 2) out.lines.push_back(line);
    line.clear();
  };
  auto go = [&](double mx, double my) {
    double nx = x + mx * scale, ny = y + my * scale;
    if (pen) {
      // The start point is added together with the first drawn move, so a pen-down without a move
      // leaves no stroke.
      if (line.empty()) line.emplace_back(x, y);
      line.emplace_back(nx, ny);
    } else {
      flush();
    }
    x = nx;
    y = ny;
  };
  auto sb = [](int v) { return v > 127 ? v - 256 : v; };
  // Set by code 14 in horizontal text: the next command is read with its operands but not carried
  // out. For 14, 8, 5, 5, 16 the loop steps over both 5s and then draws the 16; otherwise the 5s
  // would run as pushes.
  bool skip = false;
  std::size_t i = 0;
  while (i < b.size()) {
    int c = b[i++];
    bool run = !skip;
    skip = false;
    if (c >> 4) {
      if (run) go(dx[c & 15] * (c >> 4), dy[c & 15] * (c >> 4));
      continue;
    }
    switch (c) {
      // A break leaves the switch but not the loop, so the index is moved to the end.
      case 0: i = b.size(); break;
      case 1: if (run) pen = true; break;
      case 2: if (run) { pen = false; flush(); } break;
      case 3: if (run) scale /= b[i]; ++i; break;
      case 4: if (run) scale *= b[i]; ++i; break;
      case 5: if (run) stack.emplace_back(x, y); break;
      // The stroke is ended before the position jumps back, so the return is not drawn. Pen state
      // and scale stay as they are.
      case 6: if (run) { flush(); x = stack.back().x; y = stack.back().y; stack.pop_back(); } break;
      case 8: if (run) go(sb(b[i]), sb(b[i + 1])); i += 2; break;
      case 9:
        // A 0,0 pair ends the list and is itself stepped over afterwards, also when the command is
        // skipped.
        while (!(b[i] == 0 && b[i + 1] == 0)) {
          if (run) go(sb(b[i]), sb(b[i + 1]));
          i += 2;
        }
        i += 2;
        break;
      case 14: skip = !vertical; break;
      // ADD_FAILURE does not leave the function, hence the return with the strokes drawn so far.
      default: ADD_FAILURE() << "code " << c << " is not read by this test"; return out;
    }
  }
  flush();
  out.endX = x;
  out.endY = y;
  return out;
}

void compareFont(const char* shpPath, const char* shxPath) {
  ShpFile shp = readShp(shpPath);
  auto font = OdShxFont::load(OdString(shxPath));
  ASSERT_FALSE(shp.shapes.empty());
  EXPECT_EQ(font->shapeCount(), shp.shapes.size()) << shxPath;
  if (shp.info.size() >= 3) {
    EXPECT_EQ(font->metrics().above, shp.info[0]);
    EXPECT_EQ(font->metrics().below, shp.info[1]);
    EXPECT_EQ(font->modes(), shp.info[2]);
  }
  int compared = 0;
  for (const auto& [number, s] : shp.shapes) {
    for (bool vertical : {false, true}) {
      Strokes want = drawShp(s.bytes, vertical);
      const OdFontGlyph* got = font->shape(number, vertical);
      // A failed ASSERT leaves the function, which keeps the lines below from using a null glyph
      // or reading past a shorter stroke.
      ASSERT_TRUE(got) << shxPath << " shape " << number;
      ASSERT_EQ(got->polylines.size(), want.lines.size()) << shxPath << " shape " << number << " vertical " << vertical;
      for (std::size_t k = 0; k < want.lines.size(); ++k) {
        ASSERT_EQ(got->polylines[k].size(), want.lines[k].size()) << "shape " << number << " stroke " << k;
        for (std::size_t p = 0; p < want.lines[k].size(); ++p) {
          EXPECT_NEAR(got->polylines[k][p].x, want.lines[k][p].x, 1e-9) << "shape " << number;
          EXPECT_NEAR(got->polylines[k][p].y, want.lines[k][p].y, 1e-9) << "shape " << number;
        }
      }
      EXPECT_NEAR(got->advance.x, want.endX, 1e-9) << "shape " << number;
      EXPECT_NEAR(got->advance.y, want.endY, 1e-9) << "shape " << number;
      ++compared;
    }
  }
  EXPECT_EQ(compared, int(2 * shp.shapes.size()));
}

}  // namespace

TEST(ShpSource, SingleLineShapeFileStrokesAsItsSourceSays) {
  compareFont("../shared/corpus/fonts/acadsharp_line.shp", "../shared/corpus/fonts/acadsharp_line.shx");
  auto font = OdShxFont::load(OdString("../shared/corpus/fonts/acadsharp_line.shx"));
  EXPECT_EQ(font->shapeName(1), "SINGLE-LINE");
  // The net effect of its scale codes: one diagonal unit stroke out and a move back.
  const OdFontGlyph* g = font->shape(1);
  ASSERT_EQ(g->polylines.size(), 1u);
  EXPECT_NEAR(g->polylines[0].back().x, 1.0, 1e-12);
  EXPECT_NEAR(g->polylines[0].back().y, 1.0, 1e-12);
}

TEST(ShpSource, Iso3098UnicodeFontStrokesAsItsSourceSaysInBothOrientations) {
  compareFont("../shared/corpus/fonts/ezdxf_iso3098.shp", "../shared/corpus/fonts/ezdxf_iso3098.shx");
}
