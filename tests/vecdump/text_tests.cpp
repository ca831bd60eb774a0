// Text entities drawn through the views: where each text call lands, with which vectors, and
// what the kit's extents make of texts. Fonts come from ../shared/corpus/fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbModel.h"
#include "OdGiEntityDraw.h"
#include "OdGiFontServices.h"
#include "OdGsViewSetup.h"
#include "OdStreamBuf.h"
#include "OdTrueTypeFont.h"
#include "VecDump.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* kFontDir = "../shared/corpus/fonts";

const auto dxf = &vecdumpDxfText;

OdDbHostAppServices& services() {
  static OdStaticRxObject<OdDbHostAppServices> s;
  s.setSearchPaths(OdString(kFontDir));
  return s;
}

OdDbDatabasePtr readDxf(const std::string& text) {
  vecdumpRegisterCodecs();
  OdSmartPtr<OdMemoryStream> s = OdMemoryStream::createCopy(text, OdString("fixture.dxf"));
  return services().readFile(s.get());
}

// Styles: LIB a TrueType file, ISO an SHX font, both from the corpus font folder.
const char* kStyles =
    "0 SECTION|2 TABLES|0 TABLE|2 STYLE|"
    "0 STYLE|2 LIB|70 0|40 0|41 1|50 0|71 0|42 2.5|3 LiberationSans-Regular.ttf|4 |"
    "0 STYLE|2 ISO|70 0|40 0|41 1|50 0|71 0|42 2.5|3 ezdxf_iso3098.shx|4 |"
    "0 ENDTAB|0 ENDSEC|";

// The advance width of a text in Liberation Sans, straight from the font file.
double liberationWidth(const std::wstring& text, double height) {
  auto font = OdTrueTypeFont::load(OdString(std::string(kFontDir) + "/LiberationSans-Regular.ttf"));
  double w = 0.0;
  for (wchar_t c : text) w += font->advance(char32_t(c));
  return w / font->metrics().unitsPerTextHeight * height;
}

std::vector<const RecordingSink::Call*> texts(const RecordingSink& sink) {
  std::vector<const RecordingSink::Call*> out;
  for (const auto& c : sink.calls)
    if (c.name == "textProc") out.push_back(&c);
  return out;
}

OdGeVector3d dirOf(const RecordingSink::Call& c) {
  // The recording keeps the vectors in its text only; the fixtures below read them back.
  auto grab = [&](const char* key) {
    std::string t = c.text;
    size_t at = t.find(key);
    double x = 0, y = 0, z = 0;
    if (at != std::string::npos) std::sscanf(t.c_str() + at + std::strlen(key), "(%lf,%lf,%lf)", &x, &y, &z);
    return OdGeVector3d(x, y, z);
  };
  return grab(" dir=");
}

OdGeVector3d upOf(const RecordingSink::Call& c) {
  std::string t = c.text;
  size_t at = t.find(" up=");
  double x = 0, y = 0, z = 0;
  if (at != std::string::npos) std::sscanf(t.c_str() + at + 4, "(%lf,%lf,%lf)", &x, &y, &z);
  return OdGeVector3d(x, y, z);
}

}  // namespace

// Each alignment puts the baseline's start where the text's own box meets the alignment point:
// the right end, the centre, the top of the capitals, their middle or the font's descent.
TEST(TextDraw, AlignedTextStartsItsBaselineWhereTheFontMetricsPutIt) {
  struct Case { int hm, vm; double rotationDeg; double alongFactor, upFactor; };
  // alongFactor: the part of the width between the start and the alignment point; upFactor:
  // the part of the height (-1: the descent below the baseline; -2: the middle between the
  // descent and the capitals, the "middle" mode).
  const Case cases[] = {
      {2, 0, 0, 1.0, 0.0}, {1, 0, 30, 0.5, 0.0}, {0, 3, 0, 0.0, 1.0}, {2, 3, 90, 1.0, 1.0},
      {1, 2, 0, 0.5, 0.5}, {0, 1, 0, 0.0, -1.0}, {4, 0, 45, 0.5, -2.0}};
  auto font = OdTrueTypeFont::load(OdString(std::string(kFontDir) + "/LiberationSans-Regular.ttf"));
  const double descent = font->metrics().below / font->metrics().unitsPerTextHeight;
  const double h = 2.5;
  const double width = liberationWidth(L"Hello", h);
  for (const Case& c : cases) {
    std::string text = std::string(kStyles) + "0 SECTION|2 ENTITIES|0 TEXT|8 0|7 LIB|10 0|20 0|30 0|40 2.5|1 Hello|" +
                       "50 " + std::to_string(c.rotationDeg) + "|72 " + std::to_string(c.hm) + "|11 10|21 5|31 0|" +
                       "100 AcDbText|73 " + std::to_string(c.vm) + "|0 ENDSEC|";
    OdDbDatabasePtr db = readDxf(dxf(text));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    auto t = texts(sink);
    ASSERT_EQ(t.size(), 1u) << sink.dump();
    OdGeVector3d dir = dirOf(*t[0]), up = upOf(*t[0]);
    std::string what = "hm " + std::to_string(c.hm) + " vm " + std::to_string(c.vm);
    EXPECT_NEAR(dir.length(), h, 1e-4) << what;
    EXPECT_NEAR(up.length(), h, 1e-4) << what;
    EXPECT_NEAR(dir.dotProduct(up), 0.0, 1e-4) << what;
    EXPECT_NEAR(std::atan2(dir.y, dir.x), c.rotationDeg * kPi / 180, 1e-4) << what;
    double upPart = c.upFactor >= 0 ? c.upFactor : c.upFactor == -1.0 ? -descent : (1.0 - descent) / 2;
    OdGePoint3d reached = t[0]->points[0] + dir.normal() * (width * c.alongFactor) + up * upPart;
    EXPECT_NEAR(reached.x, 10.0, 0.02 * h) << what << "\n" << sink.dump();
    EXPECT_NEAR(reached.y, 5.0, 0.02 * h) << what << "\n" << sink.dump();
  }
}

// Fit keeps the height and stretches; aligned keeps the proportions: either way the text's box
// spans the two points.
TEST(TextDraw, FitAndAlignedTextSpanTheirTwoPoints) {
  for (int hm : {3, 5}) {
    std::string text = std::string(kStyles) + "0 SECTION|2 ENTITIES|0 TEXT|8 0|7 LIB|10 2|20 1|30 0|40 2.5|1 Hello|" +
                       "72 " + std::to_string(hm) + "|11 22|21 1|31 0|0 ENDSEC|";
    OdDbDatabasePtr db = readDxf(dxf(text));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    auto t = texts(sink);
    ASSERT_EQ(t.size(), 1u);
    OdGeVector3d dir = dirOf(*t[0]), up = upOf(*t[0]);
    EXPECT_TRUE(t[0]->points[0].isEqualTo(OdGePoint3d(2, 1, 0), OdGeTol(1e-6)));
    OdGePoint3d box[4];
    OdGiTextStyle style;
    odGiTextStyleFromRecord(db->findRecord(db->getTextStyleTableId(), "LIB"), style);
    style.loadStyleRec(db.get());
    ASSERT_TRUE(odGiTextBox(t[0]->points[0], dir, up, L"Hello", -1, false, &style, box));
    EXPECT_NEAR(box[1].x, 22.0, 0.02 * 2.5) << "mode " << hm;
    if (hm == 5) EXPECT_NEAR(up.length(), 2.5, 1e-9);
    else EXPECT_NEAR(dir.length() / up.length(), 1.0, 1e-9);
  }
}

// On drawings written by CAD programs the insertion point they stored is where the baseline of
// an aligned text starts.
TEST(TextDraw, CorpusTextsStartAtTheirStoredInsertionPoint) {
  const char* files[] = {"../shared/corpus/dxf/ezdxf_text_fonts.dxf",
                         "../shared/corpus/dxf/acadsharp_sample_AC1015_ascii.dxf",
                         "../shared/corpus/dxf/ezdxf_uncommon.dxf"};
  int checked = 0;
  for (const char* f : files) {
    vecdumpRegisterCodecs();
    OdDbDatabasePtr db = services().readFile(OdString(f));
    RecordingSink sink;
    vecdumpWorld(db.get(), sink);
    for (const auto* c : texts(sink)) {
      const OdDbText* e = dynamic_cast<const OdDbText*>(c->drawable);
      if (!e || e->isDefaultAlignment() || e->m_horizontalMode == 3 || e->m_horizontalMode == 5) continue;
      if (!e->m_normal.isEqualTo(OdGeVector3d::kZAxis)) continue;
      OdGiTextStyle style;
      odGiTextStyleFromRecord(e->m_styleId, style);
      style.loadStyleRec(db.get());
      // Only where the style's own font (or its metric twin) is here.
      if (!style.loadedFont() || (style.isShxFont() && !style.loadedFont()->isShxFont())) continue;
      EXPECT_NEAR(c->points[0].x, e->m_position.x, 0.02 * e->m_height) << f << " " << e->handle().ascii().toUtf8();
      EXPECT_NEAR(c->points[0].y, e->m_position.y, 0.02 * e->m_height) << f << " " << e->handle().ascii().toUtf8();
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

// MText: one call per line and fragment, lines 5/3 of the height apart, the first baseline
// one text height below a top attachment, colour switches in the traits, underlines as lines.
TEST(TextDraw, MTextFragmentsAreLaidOutLineByLine) {
  std::string text = std::string(kStyles) +
                     "0 SECTION|2 ENTITIES|"
                     "0 MTEXT|8 0|100 AcDbMText|10 0|20 0|30 0|40 2.5|71 1|7 LIB|1 One\\PTwo|"
                     "0 MTEXT|8 0|100 AcDbMText|10 0|20 -20|30 0|40 2.5|71 1|7 LIB|1 {\\C1;Red} \\LBlue|"
                     "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  auto t = texts(sink);
  ASSERT_GE(t.size(), 4u) << sink.dump();
  EXPECT_EQ(t[0]->message, L"One");
  EXPECT_EQ(t[1]->message, L"Two");
  EXPECT_NEAR(t[0]->points[0].y, -2.5, 0.02 * 2.5);
  EXPECT_NEAR(t[0]->points[0].y - t[1]->points[0].y, 2.5 * 5.0 / 3.0, 0.02 * 2.5);
  EXPECT_NEAR(t[0]->points[0].x, 0.0, 1e-9);
  const RecordingSink::Call* red = nullptr;
  const RecordingSink::Call* blue = nullptr;
  for (const auto* c : t) {
    if (c->message.find(L"Red") != std::wstring::npos) red = c;
    if (c->message.find(L"Blue") != std::wstring::npos) blue = c;
  }
  ASSERT_TRUE(red && blue) << sink.dump();
  EXPECT_EQ(red->color, 1);
  EXPECT_NE(blue->color, 1);
  // Blue starts after "Red" and a blank.
  EXPECT_NEAR(blue->points[0].x, liberationWidth(L"Red ", 2.5), 0.02 * 2.5);
  bool underline = false;
  for (const auto& c : sink.calls)
    if (c.name == "polylineProc" && c.points.size() == 2 && c.points[0].y < -20 - 2.5 + 0.5) underline = true;
  EXPECT_TRUE(underline) << sink.dump();
}

TEST(TextDraw, NoFormatCodeReachesTheConveyor) {
  vecdumpRegisterCodecs();
  OdDbDatabasePtr db = services().readFile(OdString("../shared/corpus/dxf/ezdxf_mtext_complex_inline_codes.dxf"));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  auto t = texts(sink);
  ASSERT_GT(t.size(), 10u);
  for (const auto* c : t) {
    for (const wchar_t* code : {L"\\P", L"\\f", L"\\H", L"\\C", L"\\S", L"\\L", L"{\\", L"\\A"})
      EXPECT_EQ(c->message.find(code), std::wstring::npos) << OdString(c->message).toUtf8();
  }
}

// The kit's extents count a text's whole box and a pattern hatch's boundary.
TEST(TextDraw, ExtentsCoverTheTextBoxAndPatternBoundaries) {
  std::string text = std::string(kStyles) +
                     "0 SECTION|2 ENTITIES|0 TEXT|8 0|7 LIB|10 0|20 0|30 0|40 2.5|1 Hello|0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  OdGeExtents3d ext;
  ASSERT_TRUE(odGsBlockExtents(db->getModelSpaceId(), ext));
  EXPECT_NEAR(ext.maxPoint().x, liberationWidth(L"Hello", 2.5), 0.02 * 2.5);
  EXPECT_NEAR(ext.maxPoint().y, 2.5, 0.02 * 2.5);
  EXPECT_LT(ext.minPoint().y, -0.3);  // the descent

  std::string hatch = std::string(kStyles) +
      "0 SECTION|2 ENTITIES|0 HATCH|8 0|100 AcDbHatch|10 0|20 0|30 0|210 0|220 0|230 1|2 ANSI31|70 0|71 0|91 1|"
      "92 3|72 0|73 1|93 4|10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10|97 0|75 0|76 1|52 0|41 1|77 0|78 1|"
      "53 0|43 0|44 0.5|45 0|46 3|79 0|98 0|0 ENDSEC|";
  db = readDxf(dxf(hatch));
  ASSERT_TRUE(odGsBlockExtents(db->getModelSpaceId(), ext));
  // The pattern's lines run at y = 0.5, 3.5, 6.5 and 9.5; the boundary reaches 0 and 10.
  EXPECT_NEAR(ext.minPoint().y, 0.0, 1e-6);
  EXPECT_NEAR(ext.maxPoint().y, 10.0, 1e-6);
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  for (const auto& c : sink.calls) EXPECT_LE(c.points.size(), 2u) << "only pattern lines are drawn: " << c.text;
}

// Complex line types: each element's text or shape stands where its dash begins, moved by its
// offsets and sized by its scale, all times the line type scale.
TEST(TextDraw, ComplexLineTypesPlaceTheirTextsAndShapesAlongTheCurve) {
  std::string text =
      "0 SECTION|2 TABLES|0 TABLE|2 LTYPE|"
      "0 LTYPE|2 CONTINUOUS|70 0|3 Solid|72 65|73 0|40 0|"
      "0 LTYPE|2 GAS|70 0|3 gas|72 65|73 3|40 0.95|49 0.5|74 0|"
      "49 -0.2|74 2|75 0|340 30|46 0.1|50 0|44 -0.1|45 -0.05|9 GAS|49 -0.25|74 0|"
      "0 LTYPE|2 MARK|70 0|3 mark|72 65|73 2|40 1|49 0.5|74 0|49 -0.5|74 4|75 72|340 31|46 0.2|50 0|44 0|45 0|"
      "0 ENDTAB|0 TABLE|2 STYLE|"
      "0 STYLE|5 30|2 LIB|70 0|40 0|41 1|50 0|71 0|42 2.5|3 LiberationSans-Regular.ttf|4 |"
      "0 STYLE|5 31|2 ISO|70 0|40 0|41 1|50 0|71 0|42 2.5|3 ezdxf_iso3098.shx|4 |"
      "0 ENDTAB|0 TABLE|2 LAYER|0 LAYER|2 0|70 0|62 7|6 CONTINUOUS|0 ENDTAB|0 ENDSEC|"
      "0 SECTION|2 ENTITIES|"
      "0 LINE|8 0|6 GAS|10 0|20 0|30 0|11 2|21 0|31 0|"
      "0 LINE|8 0|6 MARK|48 2|10 0|20 5|30 0|11 0|21 9|31 0|"
      "0 ENDSEC|";
  OdDbDatabasePtr db = readDxf(dxf(text));
  RecordingSink sink;
  vecdumpWorld(db.get(), sink);
  auto t = texts(sink);
  ASSERT_EQ(t.size(), 2u) << sink.dump();
  const double xs[2] = {0.4, 1.35};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(t[size_t(i)]->message, L"GAS");
    EXPECT_NEAR(t[size_t(i)]->points[0].x, xs[i], 1e-9) << sink.dump();
    EXPECT_NEAR(t[size_t(i)]->points[0].y, -0.05, 1e-9);
    EXPECT_NEAR(upOf(*t[size_t(i)]).length(), 0.1, 1e-6);
  }
  // The shape line runs up the y axis with a line type scale of 2: dashes of 1 and gaps of 1,
  // a shape of size 0.4 at the start of each gap, turned with the line.
  std::vector<const RecordingSink::Call*> shapes;
  for (const auto& c : sink.calls)
    if (c.name == "shapeProc") shapes.push_back(&c);
  ASSERT_EQ(shapes.size(), 2u) << sink.dump();
  EXPECT_NEAR(shapes[0]->points[0].y, 6.0, 1e-9);
  EXPECT_NEAR(shapes[1]->points[0].y, 8.0, 1e-9);
  EXPECT_NE(shapes[0]->text.find("shape=72"), std::string::npos);
}
