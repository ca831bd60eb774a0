// A large block's texts are laid out and its polylines tessellated on several threads before
// the block is drawn in order: the display list, and so every byte written from it, must be that
// of one thread. The drawing mixes texts of every alignment, attributes of block references and
// of nested blocks, texts the road changes while drawing (a percent-placed title) and texts the
// kit refuses with a trace, bulged polylines, closed ones with widths and ones the road changes
// before drawing (a vertex dropped), among lines and curves, in more entities than one window of
// the preparation.
#include <cstdio>
#include <string>
#include <vector>

#include "OdGiDrawable.h"
#include "OdGiEntityDraw.h"
#include "OdParallelChunks.h"
#include "VectorizeSupport.h"

namespace {

std::string num(double v) { return std::to_string(v); }

std::string largeDrawing(int count) {
  std::string d = "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|" + std::string(kLayers) +
                  "0 SECTION|2 BLOCKS|"
                  "0 BLOCK|8 0|2 INNER|70 0|10 0|20 0|30 0|3 INNER|"
                  "0 TEXT|8 0|10 0|20 -2|30 0|40 0.8|1 inner|72 1|11 0|21 -2|31 0|0 ENDBLK|8 0|"
                  "0 BLOCK|8 0|2 TAG|70 2|10 0|20 0|30 0|3 TAG|"
                  "0 CIRCLE|8 0|10 0|20 0|30 0|40 3|"
                  "0 TEXT|8 0|10 -2|20 0|30 0|40 1|1 door|"
                  "0 ATTDEF|8 0|10 0|20 1|30 0|40 1|1 |3 Number|2 NO|70 0|"
                  "0 INSERT|8 0|2 INNER|10 1|20 1|30 0|0 ENDBLK|8 0|"
                  "0 ENDSEC|0 SECTION|2 ENTITIES|";
  for (int i = 0; i < count; ++i) {
    const double x = (i * 37) % 1000 + i * 0.01, y = (i * 53) % 997 + (i % 7) * 0.1;
    const std::string at = "|10 " + num(x) + "|20 " + num(y) + "|30 0";
    switch (i % 8) {
      case 0: d += "0 LINE|8 HALL" + at + "|11 " + num(x + 4) + "|21 " + num(y + 1) + "|31 0|"; break;
      case 1: d += "0 TEXT|8 KITCHEN" + at + "|40 1.5|1 Room " + std::to_string(i) + "|50 " + num(i % 360) + "|"; break;
      case 2:
        // Aligned, fitted, centred and right-aligned texts, mirrored and oblique ones.
        d += "0 TEXT|8 0" + at + "|40 2|1 W" + std::to_string(i) + "-%%c" + "|41 " + num(0.5 + i % 3) + "|51 " +
             num(i % 30) + "|71 " + std::to_string((i / 8) % 3 * 2) + "|72 " + std::to_string((i / 8) % 6) +
             "|73 " + std::to_string((i / 48) % 4) + "|11 " + num(x + 9) + "|21 " + num(y + 1) + "|31 0|";
        break;
      case 3:
        if ((i / 8) % 3 == 1) {
          // The road drops the second of two vertices closer than 1e-4 before drawing, and the
          // bulge of the segment it starts with it: the arc through it is not drawn.
          d += "0 LWPOLYLINE|8 HALL|90 5|70 " + std::to_string((i / 24) % 2) + "|10 " + num(x) + "|20 " + num(y) +
               "|10 " + num(x + 2) + "|20 " + num(y) + "|10 " + num(x + 2.00001) + "|20 " + num(y) +
               "|42 0.9|10 " + num(x + 4) + "|20 " + num(y + 2) + "|42 -0.3|10 " + num(x + 5) + "|20 " + num(y) + "|";
        } else if ((i / 8) % 3 == 2) {
          d += "0 LWPOLYLINE|8 0|90 4|70 1|43 " + num(0.1 * (i % 4)) + "|10 " + num(x) + "|20 " + num(y) +
               "|10 " + num(x + 3) + "|20 " + num(y) + "|42 1|10 " + num(x + 3) + "|20 " + num(y + 3) + "|10 " +
               num(x) + "|20 " + num(y + 3) + "|";
        } else {
          d += "0 LWPOLYLINE|8 HALL|90 3|70 0|10 " + num(x) + "|20 " + num(y) + "|42 0.6|10 " + num(x + 3) + "|20 " +
               num(y) + "|42 -1.7|10 " + num(x + 3) + "|20 " + num(y + 2) + "|";
        }
        break;
      case 4:
        d += "0 INSERT|8 KITCHEN|66 1|2 TAG" + at + "|50 " + num(i % 90) + "|0 ATTRIB|8 0" + at + "|40 1|1 A" +
             std::to_string(i) + "|2 NO|70 " + std::to_string(i % 40 == 4 ? 1 : 0) + "|0 SEQEND|8 0|";
        break;
      case 5: d += "0 CIRCLE|8 0" + at + "|40 " + num(1 + i % 5) + "|"; break;
      case 6:
        // Changed by the road just before it is drawn, or refused by the kit with a trace.
        if (i % 500 == 6) d += "0 TEXT|8 0|10 " + num(i % 100) + "|20 50|30 0|40 2|1 %% USE PERCENT %%Title|";
        else if (i % 500 == 14) d += "0 TEXT|8 0" + at + "|40 0|1 flat|";
        else if (i % 500 == 22) d += "0 TEXT|8 0|10 1e300|20 0|30 0|40 1|1 far|";
        else d += "0 ARC|8 0" + at + "|40 2.5|50 " + num(i % 360) + "|51 " + num((i * 7) % 360) + "|";
        break;
      default: d += "0 POINT|8 HALL" + at + "|";
    }
  }
  return d + "0 ENDSEC|";
}

void put(std::string& s, double v) {
  char b[32];
  std::snprintf(b, sizeof b, " %.17g", v);
  s += b;
}

std::string text(const std::string& s) { return s; }
std::string text(const OdString& s) { return s.toUtf8(); }

void putHead(std::string& s, const PrimitiveRecord& r) {
  s += " " + r.objectHandle.text() + " " + text(r.className.text()) + " " + text(r.blockHandle.text()) + " " +
       text(r.lineTypeName.text());
  put(s, r.width);
  put(s, r.lineTypeScale);
}

void dumpLayers(const std::list<LayerRecord>& layers, std::string& s) {
  for (const LayerRecord& l : layers) {
    s += "layer " + l.name.toUtf8() + "\n";
    for (const ColorGroupRecord& g : l.colorGroups) {
      s += "colour " + std::to_string(g.colorIndex) + "\n";
      for (const LineRecord& r : g.lines) {
        s += "L";
        putHead(s, r);
        for (double v : {r.start.x, r.start.y, r.end.x, r.end.y}) put(s, v);
        s += "\n";
      }
      for (const ArcRecord& r : g.arcs) {
        s += "A";
        putHead(s, r);
        for (double v : {r.centre.x, r.centre.y, r.radius, r.startAngle, r.endAngle}) put(s, v);
        s += "\n";
      }
      for (const EllipseRecord& r : g.ellipses) {
        s += "E";
        putHead(s, r);
        for (double v : {r.centre.x, r.centre.y, r.radius, r.yRadius, r.rotation}) put(s, v);
        s += "\n";
      }
      for (const auto* list : {&g.paths, &g.fills})
        for (const PathRecord& r : *list) {
          s += list == &g.paths ? "P" : "F";
          putHead(s, r);
          for (const PointXY& p : r.points) {
            put(s, p.x);
            put(s, p.y);
          }
          s += "\n";
        }
      for (const PointXY& p : g.points) {
        s += "D";
        put(s, p.x);
        put(s, p.y);
        s += "\n";
      }
      for (const FontRecord& f : g.fonts) {
        s += "font " + f.fontName + " " + f.fontFile;
        put(s, f.size);
        s += "\n";
        for (const TextRecord& t : f.texts) {
          s += "T " + t.text.toUtf8() + " " + t.attributeTag.toUtf8() + " " + t.objectHandle;
          for (double v : {t.position.x, t.position.y, t.secondPoint.x, t.secondPoint.y, t.angle, t.obliqueAngle,
                           t.widthFactor})
            put(s, v);
          s += " " + std::to_string(t.decoration) + " " + std::to_string(t.hidden) + "\n";
        }
      }
    }
  }
}

std::string dump(const TRANS_BASE2& t) {
  std::string s;
  for (const ViewRecord& v : t.m_views) {
    s += "view " + v.name.toUtf8() + "\n";
    dumpLayers(v.layers, s);
    for (const GroupRecord& g : v.groups) {
      s += "group " + g.name.toUtf8() + "\n";
      dumpLayers(g.layers, s);
    }
  }
  return s;
}

struct Drawn {
  std::string list;
  std::vector<std::string> traces;
  size_t texts = 0;
};

Drawn drawOn(const std::string& text, unsigned threads) {
  resetVectorizerGlobals();
  Drawn r;
  chunkThreadLimit() = threads;
  odGiSetTraceHandler([&r](const std::string& m) { r.traces.push_back(m); });
  {
    OdDbDatabasePtr db = readDxfText(text);
    Recorder t;
    t.SetCreateBlocks(1);
    vectorizeModel(db.get(), t, 2000);
    r.list = dump(t);
    const std::string& l = r.list;
    for (size_t at = l.find("\nT "); at != std::string::npos; at = l.find("\nT ", at + 1)) ++r.texts;
    g_CurrentTranslator = nullptr;
  }
  odGiSetTraceHandler(nullptr);
  chunkThreadLimit() = 0;
  return r;
}

}  // namespace

TEST(DrawThreads, LargeBlockDrawsAsOnOneThread) {
  const std::string text = dxf(largeDrawing(34000));
  const Drawn one = drawOn(text, 1);
  // The fixture does what it says: texts of every kind drawn, the refused ones traced, the
  // percent title moved into the plan.
  EXPECT_GT(one.texts, 15000u);
  EXPECT_NE(one.list.find("T Title"), std::string::npos);
  EXPECT_EQ(one.list.find("USE PERCENT"), std::string::npos);
  EXPECT_NE(one.list.find("T inner"), std::string::npos);
  size_t refused = 0;
  for (const std::string& m : one.traces)
    if (m.find("bad text height") != std::string::npos || m.find("bad coordinates") != std::string::npos) ++refused;
  EXPECT_GE(refused, 60u);
  for (unsigned threads : {3u, 0u}) {
    const Drawn many = drawOn(text, threads);
    EXPECT_TRUE(one.list == many.list) << threads << " threads: the display lists differ";
    EXPECT_EQ(one.traces, many.traces) << threads;
  }
}

// A text changed after it was laid out is drawn from what it holds when it is drawn.
TEST(DrawThreads, TextChangedAfterPreparingIsLaidOutAgain) {
  resetVectorizerGlobals();
  OdDbDatabasePtr db = readDxfText(dxf(std::string(kLayers) +
                                       "0 SECTION|2 ENTITIES|"
                                       "0 TEXT|5 E1|8 0|10 5|20 5|30 0|40 2|1 before|72 2|11 20|21 5|31 0|"
                                       "0 TEXT|5 E2|8 0|10 5|20 9|30 0|40 2|1 kept|"
                                       "0 ENDSEC|"));
  ASSERT_TRUE(db);
  OdDbBlockTableRecordPtr ms = odDbOpen<OdDbBlockTableRecord>(db->getModelSpaceId());
  ASSERT_TRUE(ms);
  Recorder prepared;
  {
    OdGiPreparedTexts texts(ms->entityIds());
    EXPECT_EQ(texts.size(), 2u);
    OdSmartPtr<OdDbText> e1 = odDbOpen<OdDbText>(db->getOdDbObjectId(OdDbHandle(std::string_view("E1")), false));
    ASSERT_TRUE(e1);
    e1->setTextString(OdString(L"after, longer"));
    e1->setAlignmentPoint(OdGePoint3d(30, 7, 0));
    vectorizeModel(db.get(), prepared);
  }
  resetVectorizerGlobals();
  Recorder fresh;
  vectorizeModel(db.get(), fresh);
  const std::string got = dump(prepared);
  EXPECT_NE(got.find("T after, longer"), std::string::npos) << got;
  EXPECT_EQ(got, dump(fresh));
  g_CurrentTranslator = nullptr;
}
