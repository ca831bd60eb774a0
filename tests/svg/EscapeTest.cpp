// Escapes per output context, class names, layer-name standardising, ids and the small geometry
// helpers.
#include <cmath>

#include "LineTypes.h"
#include "SvgEscape.h"
#include "SvgSupport.h"

// Quoted attribute values need both quote kinds escaped, while element text leaves quotes alone.
// Comments have rules of their own, because XML allows no double hyphen inside one and no hyphen
// right before its end.
TEST(SvgEscape, MarkupContexts) {
  EXPECT_EQ(svgAttr("a\"b'c<d>e&f"), "a&quot;b&apos;c&lt;d&gt;e&amp;f");
  // Entities the writer already wrote stay single; unknown or broken ones are escaped.
  EXPECT_EQ(svgAttr("A &amp; B &#x00E9; &#233; &nbsp; &#xD800; &"), "A &amp; B &#x00E9; &#233; &amp;nbsp; &amp;#xD800; &amp;");
  // The closing bracket run is broken by escaping its last character, since XML text may not
  // contain that sequence literally.
  EXPECT_EQ(svgText("x\"y'<]]>"), "x\"y'&lt;]]&gt;");
  // A control character that XML 1.0 forbids becomes one underscore, so the document still parses.
  EXPECT_EQ(svgText(std::string("a\x01z")), "a_z");
  // Two hyphens are replaced here: the first of the pair and the one at the very end. The lone
  // inner hyphen of the next case stays.
  EXPECT_EQ(svgComment("a--b-"), "a&#x002D;-b&#x002D;");
  EXPECT_EQ(svgComment("a-b"), "a-b");
  // The reverse direction: U+00E9 comes back as its two UTF-8 bytes, C3 A9.
  EXPECT_EQ(decodeXmlReferences("&quot;x&#x00E9;&amp;"), "\"x\xC3\xA9&");
}

TEST(SvgEscape, JsonAndScriptStrings) {
  EXPECT_EQ(jsonString("A\"B\\C"), "A\\\"B\\\\C");
  EXPECT_EQ(jsonString("caf\\u00E9"), "caf\\u00E9");  // an escape the writer made stays one
  // Control characters take the four-digit form, not the short forms for tab and newline.
  EXPECT_EQ(jsonString(std::string("t\tn\n")), "t\\u0009n\\u000A");
  // The quote becomes a numeric escape instead of a backslash and a quote, so the result holds no
  // character that could end the string literal.
  EXPECT_EQ(jsString("\");alert(1);//"), "\\u0022);alert(1);//");
  // Markup characters and the double hyphen are escaped too, as the string may stand inside a
  // script element. The backslash becomes a numeric escape here, where jsonString doubles it.
  EXPECT_EQ(jsString("<a>&'--\\"), "\\u003Ca\\u003E\\u0026\\u0027\\u002D\\u002D\\u005C");
  // Characters that could end the value or open a rule, a string or a tag are dropped, not
  // replaced. The colon and the blanks stay.
  EXPECT_EQ(cssFontFamily("arial;} body{x:\"y\" <z>"), "arial bodyx:y z");
}

TEST(SvgEscape, LinksWithAScriptSchemeAreRefused) {
  // A colon does not make a scheme by itself: a single letter before it is a drive, and one after
  // the question mark belongs to the query. Scheme names match in any case.
  for (const char* good : {"http://x.org/a?b=1&c=2", "HTTPS://x", "mailto:a@b.c", "ftp://f", "file:///tmp/a.pdf",
                           "docs/plan.pdf", "../up.html", "#anchor", "C:\\plans\\a.pdf", "page.htm?x=a:b"})
    EXPECT_TRUE(isSafeLink(good)) << good;
  // The blank and the tab must not hide the scheme, because browsers strip them from a URL before
  // reading it. Unlisted schemes and an empty one are refused as well.
  for (const char* bad : {"javascript:alert(1)", "JavaScript:alert(1)", " java\tscript:alert(1)", "data:text/html,x",
                          "vbscript:msgbox", "jar:file:x", ":nothing"})
    EXPECT_FALSE(isSafeLink(bad)) << bad;
}

TEST(SvgEscape, FileNameParts) {
  // One underscore stands for each replaced character: the first name gives two for the dots, one
  // for the slash, and the same again, six in all. A single dot survives, as in v1.2, while a run
  // of dots does not. Letters outside ASCII are kept.
  const std::pair<const char*, const char*> cases[] = {
      {"../../etc/x", "______etc_x"}, {"a\\b\x01", "a_b_"}, {"\"Plan\" <A>", "_Plan_ _A_"},
      {"it's", "it_s"}, {"v1.2", "v1.2"}, {"a...b", "a___b"}, {"Wände", "Wände"}, {"tab\there", "tab_here"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(safeFileNamePart(std::string(in)), out) << in;
  // The wide-string overload follows the same rules; the slash and the two dots give three
  // underscores.
  EXPECT_EQ(safeFileNamePart(OdString(L"Gr\u00fcn/..")).toUtf8(), "Grün___");
}

TEST(SvgClassNames, SanitizeAndLineTypeClass) {
  // The name is upper-cased behind a fixed prefix. In the second case the blank, the parenthesis
  // and the dot give three underscores before the 5. The ampersand becomes an entity, and the
  // accented letter an escape with a capital U.
  struct Case {
    const wchar_t* name;
    const char* cls;
  } cases[] = {{L"Dashed", "sLt_DASHED"}, {L"Center (.5x)", "sLt_CENTER___5X_"}, {L"A&B", "sLt_A&amp;B"},
               {L"caf\u00e9", "sLt_CAF\\U00E9"}, {L"a\"b'c", "sLt_A_B_C"}};
  // The list is global, so it is emptied before and after; entries left by another test would
  // change the classes.
  g_ComplexLineTypes.clear();
  for (const Case& c : cases) EXPECT_EQ(GetLineTypeClass(OdString(c.name)), c.cls);
  g_ComplexLineTypes.append(OdString(L"DASHED"));
  // A name in the complex list gets an empty class. The comparison is case-sensitive: the
  // lower-case spelling below still gets one, although it upper-cases to the listed name.
  EXPECT_EQ(GetLineTypeClass(OdString(L"DASHED")), "");
  EXPECT_EQ(GetLineTypeClass(OdString(L"dashed")), "sLt_DASHED");
  g_ComplexLineTypes.clear();
}

TEST(SvgLayerNames, Standardize) {
  // Most punctuation turns into its hex code between underscores, so a blank is _20_ and a dot
  // _2E_, but the hash sign becomes a plain underscore. Accented letters fall back to ASCII, an
  // entity already present is not escaped twice, and a backslash that starts no character code
  // stays.
  struct Case {
    const wchar_t* in;
    bool keepBlanks;
    const wchar_t* out;
  } cases[] = {
      {L"Walls & Doors", false, L"Walls_20_&amp;_20_Doors"},
      {L"A-1.2", false, L"A_2D_1_2E_2"},
      {L"A B", true, L"A B"},
      {L"Zone#3", false, L"Zone_3"},
      {L"Gr\u00f6\u00dfe", false, L"GroSSe"},
      {L"\u00c6r\u00f8", false, L"AEroe"},
      {L"\u00c0", false, L"A"},
      {L"x\\U+00C4y\\z", false, L"x_u00C4y\\z"},
      {L"a&amp;b", false, L"a&amp;b"},
      {L"a\"b<c", false, L"a_22_b<c"},
  };
  for (const Case& c : cases) {
    OdString name(c.in);
    // The name is changed in place, so the input for the failure message is taken from the case
    // again.
    DRAWSVG::StandardizeLayerName(name, c.keepBlanks);
    EXPECT_EQ(name.wstr(), std::wstring(c.out)) << OdAnsiString(OdString(c.in)).str();
  }
}

TEST(SvgLayerNames, TableHoldsEachStandardNameOnce) {
  DRAWSVG w;
  ViewRecord& v = AddView(w, kModelSpaceView, L"Model");
  AddLayer(v.layers, L"A B");
  AddLayer(v.layers, L" A B ");
  AddLayer(v.layers, L"A-B");
  AddLayer(v.layers, L"\u00c9clairage");
  GroupRecord g(OdString(L"R&D"));
  AddLayer(g.layers, L"\u00c9clairage");
  v.groups.push_back(g);
  w.StandardizeLayerNames();
  // Five layer records give three entries: the blanks around the second name are trimmed, which
  // makes it equal to the first, and the accented name occurs in both the view and the group.
  ASSERT_EQ(w.m_layerNames.size(), 3u);
  EXPECT_EQ(w.m_layerNames[0], OdString(L"A_20_B"));
  // The old names run parallel to the standard ones by index and keep the spelling met first.
  EXPECT_EQ(w.m_oldLayerNames[0], OdString(L"A B"));
  EXPECT_EQ(w.m_layerNames[1], OdString(L"A_2D_B"));
  EXPECT_EQ(w.m_layerNames[2], OdString(L"Eclairage"));
  // Group names follow another rule than layer names: the ampersand becomes a word, not an entity.
  EXPECT_EQ(v.groups.front().name, OdString(L"RandD"));
  // The bytes of the original name stay with the record, beside the standard name.
  EXPECT_EQ(v.layers.back().byteName, OdAnsiString(OdString(L"\u00c9clairage")).str());
}

TEST(SvgIds, SanitizeId) {
  DRAWSVG w;
  std::string id, clean;
  // One call gives two results: an id limited to characters valid in an id, and a readable name
  // that keeps blanks and punctuation.
  w.SanitizeId("R 1*%", id, clean, false);
  EXPECT_EQ(id, "R_1__");
  EXPECT_EQ(clean, "R 1*%");
  // The id gets an underscore per byte, so the two bytes of the accented letter and the tab make
  // three. The readable name replaces just the tab.
  w.SanitizeId("Caf\xC3\xA9\tX", id, clean, false);
  EXPECT_EQ(id, "Caf___X");
  EXPECT_EQ(clean, "Caf\xC3\xA9_X");
  // A whole character reference shrinks to one underscore.
  w.SanitizeId("A&#x00E9;B&#x2D;", id, clean, false);
  EXPECT_EQ(id, "A_B_");
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    // With the last argument true the writer remembers the ids it gave out and appends underscores
    // until the new one is free.
    w.SanitizeId("T", id, clean, true);
    ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"T", "T_", "T__"}));
}

TEST(SvgGeometry, TriangleAreaAndCollinearPoints) {
  EXPECT_DOUBLE_EQ(TriangleArea(0, 0, 2, 0, 0, 2), 2);
  EXPECT_DOUBLE_EQ(TriangleArea(0, 0, 1, 1, 2, 2), 0);
  DRAWSVG w;
  // A closed square has no two successive steps in one direction, so all five points are kept.
  std::vector<PointXY> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_EQ(w.CollapseCollinearPoints(square), 5);
  EXPECT_DOUBLE_EQ(w.m_tolerance, 0.001);
  std::vector<PointXY> line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // The return value is the number of points kept, while the vector keeps its size of four. The
  // merged point is overwritten, which leaves x values of 0, 1, 1 and 3.
  EXPECT_EQ(w.CollapseCollinearPoints(line), 3);
  EXPECT_DOUBLE_EQ(line[2].x, 1);  // the third point took the second's place
  EXPECT_DOUBLE_EQ(line[1].x, 1);
  // The middle step is 0.0005 on both axes, below the tolerance of 0.001. It has no usable
  // direction and merges nothing.
  std::vector<PointXY> tiny{{0, 0}, {1, 0}, {1.0005, 0.0005}, {2, 0}};
  EXPECT_EQ(w.CollapseCollinearPoints(tiny), 4);
  // Directions just below pi and just above -pi are the same direction.
  std::vector<PointXY> wrap{{10, 0}, {5, 0.0001}, {0, -0.0001}, {-5, 0.0001}};
  // The second step points at about -3.14155 and the third at about 3.14155. They differ by nearly
  // a full turn, so they count as equal and one point goes.
  EXPECT_EQ(w.CollapseCollinearPoints(wrap), 3);
}

// The atan2 of every step, as the points have always been merged: the writer spares most steps
// their angles, and the points it keeps must stay exactly these.
static std::vector<PointXY> collapsedByAngles(std::vector<PointXY> points, int* kept = nullptr) {
  if (kept) *kept = int(points.size());
  if (points.size() < 3) return points;
  // Three indices slide along the points, and the step tested runs from cur to next. The step from
  // point 0 to point 1 is therefore never measured, and three points in a line stay three.
  size_t prev = 0, cur = 1;
  bool first = true;
  double d = 0.0;
  for (size_t next = 2; next < points.size(); ++next) {
    const double dx = points[next].x - points[cur].x, dy = points[next].y - points[cur].y;
    // A step too short on both axes is skipped and leaves the last direction in force. Comparisons
    // with NaN are false, so a broken point is skipped the same way.
    if (std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001) {
      const double a = std::atan2(dy, dx);
      if (!first) {
        const double diff = std::fabs(a - d);
        if (diff < 0.004 || std::fabs(diff - 6.283185) < 0.004) {
          // The point is overwritten by its predecessor, not erased, so indices and size stay. The
          // predecessor may already be a copy, which carries the start of a straight run along: x
          // values 0, 1, 2, 3, 4 become 0, 1, 1, 1, 4.
          points[cur] = points[prev];
          if (kept) --*kept;
        }
      }
      first = false;
      d = a;
    }
    prev = cur;
    cur = next;
  }
  return points;
}

TEST(SvgGeometry, CollinearPointsMatchTheAngleTest) {
  DRAWSVG w;
  // Turns on both sides of the tolerance, steps below the point tolerance, reversals and the
  // wrap at pi.
  const double turns[] = {0.0, 0.0039, -0.0039, 0.00401, 0.0041, 0.0099, 0.0101, 1.0, 3.14159, -3.1, 1.5707, 1.5709};
  for (double turn : turns) {
    std::vector<PointXY> pts{{0, 0}};
    // Starting just below pi lets small turns cross the jump from pi to -pi.
    double heading = 3.14159 - 0.002;
    for (int i = 0; i < 8; ++i) {
      // Two steps take back half a turn each and the third adds a whole one, so the heading
      // returns after three steps and both signs occur.
      heading += (i % 3 == 2) ? turn : -turn / 2;
      const double len = (i % 4 == 3) ? 0.0008 : 1.0 + i;
      pts.push_back(PointXY{pts.back().x + len * std::cos(heading), pts.back().y + len * std::sin(heading)});
    }
    std::vector<PointXY> got = pts;
    w.CollapseCollinearPoints(got);
    const std::vector<PointXY> want = collapsedByAngles(pts);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // Exact equality is intended: points are copied, not computed, so rounding gives no reason
      // to differ.
      EXPECT_EQ(got[i].x, want[i].x) << "turn " << turn << " point " << i;
      EXPECT_EQ(got[i].y, want[i].y) << "turn " << turn << " point " << i;
    }
  }
  // Random walks with small turns (tessellated arcs of every size) and broken values.
  unsigned seed = 12345;
  // A fixed seed and wrapping unsigned arithmetic give the same walks on each run. The low eight
  // bits are dropped because they repeat after a short period.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int walk = 0; walk < 2000; ++walk) {
    std::vector<PointXY> pts{{next() * 100, next() * 100}};
    double heading = next() * 6.283185 - 3.1415926;
    // Odd walks turn by at most 0.006 a step, which falls on both sides of the 0.004 limit; even
    // walks turn by up to 0.15.
    const double spread = walk % 2 ? 0.012 : 0.3;
    for (int i = 0; i < 40; ++i) {
      heading += (next() - 0.5) * spread;
      const double len = next() < 0.1 ? 0.0005 : next() * 5;
      pts.push_back(PointXY{pts.back().x + len * std::cos(heading), pts.back().y + len * std::sin(heading)});
    }
    if (walk % 97 == 0) pts[5].x = std::nan("");
    // The square of 1e300 overflows a double, so a shortcut built on products meets infinity here
    // while atan2 still gives an angle.
    if (walk % 89 == 0) pts[7].y = 1e300;
    std::vector<PointXY> got = pts;
    const int kept = w.CollapseCollinearPoints(got);
    int wantKept = 0;
    const std::vector<PointXY> want = collapsedByAngles(pts, &wantKept);
    EXPECT_EQ(kept, wantKept) << "walk " << walk;
    for (size_t i = 0; i < got.size(); ++i) {
      // NaN is unequal to itself, so two broken values have to be matched by isnan.
      const bool same = (got[i].x == want[i].x || (std::isnan(got[i].x) && std::isnan(want[i].x))) &&
                        (got[i].y == want[i].y || (std::isnan(got[i].y) && std::isnan(want[i].y)));
      ASSERT_TRUE(same) << "walk " << walk << " point " << i;
    }
  }
}
