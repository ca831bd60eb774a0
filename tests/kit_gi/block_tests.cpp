// Block references with their attributes, multileaders and pattern hatches, read from small DXF
// fixtures and vectorized into the recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OdGiEntityDraw.h"
#include "OdStreamBuf.h"
#include "VecDump.h"

namespace {

const auto dxf = &vecdumpDxfText;

// Keeps each text's direction and up vector besides the recorded call.
struct TextSink : RecordingSink {
  struct Text {
    std::wstring message;
    OdGePoint3d position;
    OdGeVector3d direction, up;
  };
  std::vector<Text> texts;
  void textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) override {
    RecordingSink::textProc(p, d, u, m, n, raw, s, e);
    texts.push_back({calls.back().message, p, d, u});
  }
  const Text* find(const std::wstring& message) const {
    for (const Text& t : texts)
      if (t.message == message) return &t;
    return nullptr;
  }
};

const auto readDxf = [](const std::string& text) { return vecdumpReadDxfText(text); };

std::vector<const RecordingSink::Call*> calls(const RecordingSink& sink, const std::string& name) {
  std::vector<const RecordingSink::Call*> out;
  for (const auto& c : sink.calls)
    if (c.name == name) out.push_back(&c);
  return out;
}

const RecordingSink::Call* textCall(const RecordingSink& sink, const std::wstring& message) {
  for (const auto& c : sink.calls)
    if (c.name == "textProc" && c.message == message) return &c;
  return nullptr;
}

// Whether a polyline call runs from a to b (either way).
bool joins(const RecordingSink::Call& c, const OdGePoint3d& a, const OdGePoint3d& b) {
  if (c.points.size() < 2) return false;
  const OdGeTol tol(1e-9);
  const OdGePoint3d& s = c.points[0];
  const OdGePoint3d& e = c.points[c.points.size() - 1];
  return (s.isEqualTo(a, tol) && e.isEqualTo(b, tol)) || (s.isEqualTo(b, tol) && e.isEqualTo(a, tol));
}

// A block "B" with a line and an attribute definition TAG.
const char* kBlockWithAttdef =
    "0 SECTION|2 BLOCKS|0 BLOCK|8 0|2 B|70 2|10 0|20 0|30 0|"
    "0 LINE|8 0|10 0|20 0|30 0|11 1|21 0|31 0|"
    "0 ATTDEF|8 0|10 0|20 0|30 0|40 1|1 x|3 prompt|2 TAG|70 0|"
    "0 ENDBLK|8 0|0 ENDSEC|";

}  // namespace

TEST(BlockAttributes, AttributeOfAMirroredReferenceReadsForwards) {
  // The reference is mirrored in x and rotated by 30 degrees; its attribute carries its own
  // world placement (rotation 30, no backwards flag), so it reads along +30 degrees.
  std::string text = std::string(kBlockWithAttdef) +
      "0 SECTION|2 ENTITIES|"
      "0 INSERT|8 0|66 1|2 B|10 10|20 5|30 0|41 -2|42 2|43 2|50 30|"
      "0 ATTRIB|8 0|10 10|20 5|30 0|40 1|1 VALUE|2 TAG|70 0|50 30|"
      "0 ATTRIB|8 0|10 10|20 8|30 0|40 1|1 BACK|2 TAG|70 0|50 30|71 2|"
      "0 SEQEND|8 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  TextSink sink;
  vecdumpWorld(db.get(), sink);
  const TextSink::Text* t = sink.find(L"VALUE");
  ASSERT_NE(t, nullptr) << sink.dump();
  EXPECT_TRUE(t->position.isEqualTo(OdGePoint3d(10, 5, 0), OdGeTol(1e-9)));
  EXPECT_NEAR(std::atan2(t->direction.y, t->direction.x), 30 * OdaPI / 180, 1e-9);
  // Up is a quarter turn counter-clockwise from the direction: not mirrored.
  EXPECT_GT(t->direction.crossProduct(t->up).z, 0);
  EXPECT_NEAR(t->direction.length(), 1.0, 1e-9);  // its own height, not the reference's scale
  // The backwards flag alone mirrors a text: its direction turns round.
  const TextSink::Text* b = sink.find(L"BACK");
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(std::atan2(b->direction.y, b->direction.x), (30 - 180) * OdaPI / 180, 1e-9);
  EXPECT_LT(b->direction.crossProduct(b->up).z, 0);
  // The block's line is mirrored with the reference: from (10,5) towards 210 degrees.
  bool mirroredLine = false;
  for (const auto* l : calls(sink, "polylineProc"))
    mirroredLine |= joins(*l, OdGePoint3d(10, 5, 0),
                          OdGePoint3d(10 - 2 * std::cos(OdaPI / 6), 5 - 2 * std::sin(OdaPI / 6), 0));
  EXPECT_TRUE(mirroredLine) << sink.dump();
}

TEST(BlockAttributes, EveryMInsertCopyGetsItsAttributes) {
  // 3 columns x 2 rows, spacing 10 x 20 along the reference's axes rotated by 90 degrees:
  // columns run along +y, rows along -x.
  std::string text = std::string(kBlockWithAttdef) +
      "0 SECTION|2 ENTITIES|"
      "0 INSERT|8 0|66 1|2 B|10 100|20 0|30 0|50 90|70 3|71 2|44 10|45 20|"
      "0 ATTRIB|8 0|10 101|20 1|30 0|40 1|1 VALUE|2 TAG|70 0|50 90|"
      "0 SEQEND|8 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  std::vector<OdGePoint3d> at;
  for (const auto* t : calls(sink, "textProc"))
    if (t->message == L"VALUE") at.push_back(t->points[0]);
  ASSERT_EQ(at.size(), 6u) << sink.dump();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      OdGePoint3d want(101 - 20.0 * r, 1 + 10.0 * c, 0);
      bool found = false;
      for (const OdGePoint3d& p : at) found |= p.isEqualTo(want, OdGeTol(1e-9));
      EXPECT_TRUE(found) << "copy row " << r << " column " << c << "\n" << sink.dump();
    }
  // Each copy's block line too.
  EXPECT_EQ(calls(sink, "polylineProc").size(), 6u);
}

namespace {

// A multileader with two leader lines under one leader (landing at (10,5), dog-leg 2 along +x)
// and MText content.
std::string mleader(const std::string& entityOverrides, const std::string& content) {
  return "0 SECTION|2 ENTITIES|"
         "0 MULTILEADER|5 2A|8 0|100 AcDbMLeader|270 2|300 CONTEXT_DATA{|40 1.0|10 12.5|20 5.5|30 0|"
         "41 1.0|140 0.5|145 0.25|174 1|175 1|176 0|177 0|" + content +
         "110 0|120 0|130 0|111 1|121 0|131 0|112 0|122 1|132 0|297 0|"
         "302 LEADER{|290 1|291 1|10 10|20 5|30 0|11 1|21 0|31 0|90 0|40 2|"
         "304 LEADER_LINE{|10 0|20 0|30 0|10 4|20 3|30 0|91 0|305 }|"
         "304 LEADER_LINE{|10 0|20 10|30 0|91 1|305 }|"
         "271 0|303 }|272 9|273 9|301 }|"
         "90 0|170 1|91 -1056964608|171 -2|" + entityOverrides +
         "42 0.5|173 1|95 1|174 1|175 0|92 -1056964608|292 0|93 -1056964608|10 1|20 1|30 1|43 0|"
         "176 0|293 0|294 0|178 0|179 1|45 1|"
         "0 ENDSEC|";
}

const char* kMTextContent =
    "290 1|304 NOTE|11 0|21 0|31 1|12 12.5|22 5.5|32 0|13 1|23 0|33 0|42 0|43 0|44 0|45 1|170 1|"
    "90 -1073741824|171 1|172 5|91 -1073741824|141 0|92 0|291 0|292 0|173 0|293 0|142 0|143 0|294 0|295 0|296 0|";

}  // namespace

TEST(MultiLeader, LeaderLinesRunToTheLandingWithDoglegAndArrows) {
  OdDbDatabasePtr db = readDxf(dxf(mleader("290 1|291 1|41 2|", kMTextContent)));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  std::vector<const RecordingSink::Call*> lines = calls(sink, "polylineProc");
  // Line 1: (0,0) (4,3) landing (10,5), then the dog-leg to (12,5).
  bool first = false, second = false;
  for (const auto* l : lines) {
    if (l->points.size() == 4 && joins(*l, OdGePoint3d(0, 0, 0), OdGePoint3d(12, 5, 0)))
      first = l->points[1].isEqualTo(OdGePoint3d(4, 3, 0)) && l->points[2].isEqualTo(OdGePoint3d(10, 5, 0));
    if (l->points.size() == 3 && joins(*l, OdGePoint3d(0, 10, 0), OdGePoint3d(12, 5, 0)))
      second = l->points[1].isEqualTo(OdGePoint3d(10, 5, 0));
  }
  EXPECT_TRUE(first) << sink.dump();
  EXPECT_TRUE(second) << sink.dump();
  // A filled arrow head at each first vertex, as long as the arrow size, pointing to the line's start.
  std::vector<const RecordingSink::Call*> heads = calls(sink, "polygonProc");
  ASSERT_EQ(heads.size(), 2u) << sink.dump();
  for (const auto* h : heads) {
    EXPECT_TRUE(h->filled);
    ASSERT_EQ(h->points.size(), 3u);
    const OdGePoint3d& tip = h->points[0];
    OdGePoint3d next = tip.isEqualTo(OdGePoint3d(0, 0, 0)) ? OdGePoint3d(4, 3, 0) : OdGePoint3d(10, 5, 0);
    EXPECT_TRUE(tip.isEqualTo(OdGePoint3d(0, 0, 0)) || tip.isEqualTo(OdGePoint3d(0, 10, 0))) << h->text;
    OdGePoint3d mid = h->points[1] + (h->points[2] - h->points[1]) / 2;
    EXPECT_NEAR(mid.distanceTo(tip), 0.5, 1e-9);
    EXPECT_NEAR((mid - tip).normal().dotProduct((next - tip).normal()), 1.0, 1e-9);
  }
  ASSERT_NE(textCall(sink, L"NOTE"), nullptr) << sink.dump();
}

// With the text frame on, a closed frame stands the landing gap (0.25) off the text's box; the
// text is attached at its top left, so the frame starts a gap left of and above (12.5, 5.5).
TEST(MultiLeader, TextFrameStandsTheLandingGapOff) {
  std::string framed = mleader("290 1|291 1|41 2|", kMTextContent);
  const std::string off = "92 -1056964608|292 0|";
  ASSERT_NE(framed.find(off), std::string::npos);
  framed.replace(framed.find(off), off.size(), "92 -1056964608|292 1|");
  for (bool on : {false, true}) {
    OdDbDatabasePtr db = readDxf(dxf(on ? framed : mleader("290 1|291 1|41 2|", kMTextContent)));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    const RecordingSink::Call* frame = nullptr;
    for (const auto* l : calls(sink, "polylineProc"))
      if (l->points.size() == 5 && l->points.first().isEqualTo(l->points.last())) frame = l;
    if (!on) {
      EXPECT_EQ(frame, nullptr) << sink.dump();
      continue;
    }
    ASSERT_NE(frame, nullptr) << sink.dump();
    EXPECT_TRUE(frame->points[0].isEqualTo(OdGePoint3d(12.25, 5.75, 0), OdGeTol(1e-9))) << sink.dump();
    EXPECT_NEAR(frame->points[1].y, 5.75, 1e-9);
    EXPECT_GT(frame->points[1].x, 12.25 + 1.0) << "as wide as the text and a gap either side";
    EXPECT_LT(frame->points[2].y, 5.5 - 1.0) << "below the text's line";
  }
}

TEST(MultiLeader, DoglegOffAndInvisibleLeaders) {
  {
    OdDbDatabasePtr db = readDxf(dxf(mleader("290 1|291 0|41 2|", kMTextContent)));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    bool toLanding = false;
    for (const auto* l : calls(sink, "polylineProc")) {
      EXPECT_FALSE(l->points[l->points.size() - 1].isEqualTo(OdGePoint3d(12, 5, 0))) << sink.dump();
      toLanding |= joins(*l, OdGePoint3d(0, 10, 0), OdGePoint3d(10, 5, 0));
    }
    EXPECT_TRUE(toLanding) << sink.dump();
  }
  {
    // Leader type 0: no lines, no arrows; the content stays.
    OdDbDatabasePtr db0 = readDxf(dxf([] {
      std::string s = mleader("290 1|291 1|41 2|", kMTextContent);
      s.replace(s.find("170 1|91 -1056964608"), 5, "170 0");
      return s;
    }()));
    RecordingSink sink;
    vecdumpWorld(db0.get(), sink);
    EXPECT_EQ(sink.count("polylineProc"), 0u) << sink.dump();
    EXPECT_EQ(sink.count("polygonProc"), 0u);
    EXPECT_NE(textCall(sink, L"NOTE"), nullptr);
  }
}

TEST(MultiLeader, BlockContentAndArrowBlock) {
  // Block content "C" (a line from (0,0) to (1,0)) at (20,5), scaled by 2, rotated by 90
  // degrees; the arrow head is the block "ARR" (a line from (0,0) to (-1,0)).
  std::string blocks =
      "0 SECTION|2 BLOCKS|"
      "0 BLOCK|8 0|2 C|70 0|10 0|20 0|30 0|0 LINE|8 0|10 0|20 0|30 0|11 1|21 0|31 0|0 ENDBLK|8 0|"
      "0 BLOCK|8 0|2 ARR|70 0|10 0|20 0|30 0|0 LINE|8 0|10 0|20 0|30 0|11 -1|21 0|31 0|0 ENDBLK|8 0|"
      "0 ENDSEC|";
  std::string content =
      "290 0|296 1|341 C|14 0|24 0|34 1|15 20|25 5|35 0|16 2|26 2|36 2|46 1.5707963267948966|93 0|";
  std::string text = blocks + mleader("290 1|291 1|41 2|342 ARR|172 1|", content);
  // Handles are names here: give the block records handles through their BLOCK_RECORD entries.
  std::string tables =
      "0 SECTION|2 TABLES|0 TABLE|2 BLOCK_RECORD|"
      "0 BLOCK_RECORD|5 C1|2 C|0 BLOCK_RECORD|5 A1|2 ARR|0 ENDTAB|0 ENDSEC|";
  for (std::string from : {"341 C|", "342 ARR|"}) {
    std::string to = from[2] == '1' ? "341 C1|" : "342 A1|";
    text.replace(text.find(from), from.size(), to);
  }
  OdDbDatabasePtr db = readDxf(dxf(tables + text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  bool placed = false, arrowA = false, arrowB = false;
  for (const auto* l : calls(sink, "polylineProc")) {
    placed |= joins(*l, OdGePoint3d(20, 5, 0), OdGePoint3d(20, 7, 0));
    // The arrow block's -x runs along the leader from its tip, scaled by the arrow size 0.5.
    arrowA |= joins(*l, OdGePoint3d(0, 0, 0), OdGePoint3d(0.4, 0.3, 0));
    arrowB |= joins(*l, OdGePoint3d(0, 10, 0),
                    OdGePoint3d(0, 10, 0) + (OdGePoint3d(10, 5, 0) - OdGePoint3d(0, 10, 0)).normal() * 0.5);
  }
  EXPECT_TRUE(placed) << sink.dump();
  EXPECT_TRUE(arrowA) << sink.dump();
  EXPECT_TRUE(arrowB) << sink.dump();
  EXPECT_EQ(sink.count("polygonProc"), 0u);
}

namespace {

// Two loops of a ring (outer radius 4, inner 2, centre (cx,0)) of circle-arc polylines, with
// one pattern line family at the given angle and offset.
std::string ringHatch(double cx, double angle, double ox, double oy, const std::string& flagsOuter,
                      const std::string& flagsInner) {
  auto n = [](double v) { std::ostringstream s; s.precision(17); s << v; return s.str(); };
  return "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 USER|70 0|71 0|91 2|"
         "92 " + flagsOuter + "|72 1|73 1|93 2|10 " + n(cx + 4) + "|20 0|42 1|10 " + n(cx - 4) +
         "|20 0.0000000000000005|42 1|97 0|"
         "92 " + flagsInner + "|72 1|73 1|93 2|10 " + n(cx + 2) + "|20 -0.0000000000000005|42 -1|10 " +
         n(cx - 2) + "|20 0.0000000000000002|42 -1|97 0|"
         "75 0|76 1|52 0|41 1|77 0|78 1|53 " + n(angle) + "|43 " + n(cx) + "|44 0|45 " + n(ox) + "|46 " +
         n(oy) + "|79 0|98 0|";
}

void expectRingPattern(const RecordingSink& sink, double cx) {
  std::vector<const RecordingSink::Call*> segs = calls(sink, "polylineProc");
  ASSERT_GT(segs.size(), 10u) << sink.dump();
  for (const auto* s : segs) {
    ASSERT_EQ(s->points.size(), 2u);
    OdGePoint3d mid = s->points[0] + (s->points[1] - s->points[0]) / 2;
    OdGeVector3d r0 = s->points[0] - OdGePoint3d(cx, 0, 0), r1 = s->points[1] - OdGePoint3d(cx, 0, 0);
    // Each piece lies inside the ring: its ends on or inside the outer circle, its middle
    // outside the hole.
    EXPECT_LE(r0.length(), 4 + 1e-3) << s->text;
    EXPECT_LE(r1.length(), 4 + 1e-3) << s->text;
    EXPECT_GE((mid - OdGePoint3d(cx, 0, 0)).length(), 2 - 1e-3) << s->text;
  }
}

}  // namespace

TEST(HatchPattern, RingHatchesFillTheRingAndLeaveTheHole) {
  struct Case {
    const char* name;
    double angle, ox, oy;
    const char* outer;
    const char* inner;
  };
  // Angles written as 360 and 90 with offsets as the corpus drawings store them; polyline
  // loops flagged external + outermost, external, or neither.
  const Case cases[] = {
      {"horizontal, angle 360", 360, 0.0000000000000001, 0.3175, "7", "22"},
      {"vertical, angle 90", 90, -0.3175, 0, "7", "22"},
      {"diagonal", 45, -0.22, 0.22, "3", "2"},
      {"horizontal, angle 0", 0, 0, 0.3175, "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db =
        readDxf(dxf("0 SECTION|2 ENTITIES|" + ringHatch(10, c.angle, c.ox, c.oy, c.outer, c.inner) + "0 ENDSEC|"));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    expectRingPattern(sink, 10);
  }
}

TEST(HatchPattern, DashesStartAtEachLinesOwnBase) {
  // Square 0..10; one family along x, base (0,0), offset (0.5, 1): line k starts its dash
  // pattern (dash 1, gap 1) at (0.5 k, k), so each dash of line k begins at x = 0.5 k + 2 j.
  std::string text =
      "0 SECTION|2 ENTITIES|"
      "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 USER|70 0|71 0|91 1|"
      "92 3|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|"
      "75 0|76 1|52 0|41 1|77 0|78 1|53 0|43 0|44 0|45 0.5|46 1|79 2|49 1|49 -1|98 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  std::vector<const RecordingSink::Call*> segs = calls(sink, "polylineProc");
  ASSERT_GT(segs.size(), 20u) << sink.dump();
  for (const auto* s : segs) {
    double y = s->points[0].y;
    double x0 = std::min(s->points[0].x, s->points[1].x), x1 = std::max(s->points[0].x, s->points[1].x);
    if (x0 < 1e-9 || x1 > 10 - 1e-9) continue;  // cut by the boundary
    double k = std::round(y);
    double phase = std::fmod(x0 - 0.5 * k, 2.0);
    if (phase < 0) phase += 2.0;
    EXPECT_TRUE(phase < 1e-6 || phase > 2 - 1e-6) << s->text;
    EXPECT_NEAR(x1 - x0, 1.0, 1e-6) << s->text;
  }
}

TEST(HatchPattern, LinesWhoseBaseLiesBeyondWhatADoubleStepsDrawNothing) {
  // Square 0..10, spacing 1: a base more than 2^53 spacings away leaves no line that a double
  // can place (at 2e16 the lines would fall on every fourth unit, drawn several times over), so
  // the family draws nothing; the near family beside it still draws its ten lines.
  auto square = [](const std::string& base) {
    return "0 SECTION|2 ENTITIES|"
           "0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 USER|70 0|71 0|91 1|"
           "92 3|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|"
           "75 0|76 1|52 0|41 1|77 0|78 2|53 0|43 0|44 " + base + "|45 0|46 1|79 0|"
           "53 0|43 0|44 0.5|45 0|46 1|79 0|98 0|0 ENDSEC|";
  };
  for (const char* base : {"2e16", "-2e16", "1e20", "-1e20", "9.3e19"}) {
    SCOPED_TRACE(base);
    OdDbDatabasePtr db = readDxf(dxf(square(base)));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    std::vector<const RecordingSink::Call*> segs = calls(sink, "polylineProc");
    ASSERT_EQ(segs.size(), 10u) << sink.dump();
    for (const auto* s : segs) EXPECT_NEAR(std::fmod(s->points[0].y, 1.0), 0.5, 1e-9) << s->text;
  }
}
