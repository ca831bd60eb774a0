// The entity comparators: which differences they see, the flags they set and the code they give.
#include <gtest/gtest.h>

#include <string>

#include "CompareEntities.h"
#include "CompareFixtures.h"
#include "OdDbSymbolTable.h"

namespace {

// Sets the global point tolerance for the life of one scope. The destructor puts back 0.0 and not
// the earlier value, so scopes must not be nested: after an inner one ends, the outer one would
// run on with zero.
struct ToleranceScope {
  explicit ToleranceScope(double t) { g_ComparePointTolerance = t; }
  ~ToleranceScope() { g_ComparePointTolerance = 0.0; }
};

// Writes the ten flags as one digit each, in the order of the array below, so that one string
// comparison checks both the flags that must be set and those that must stay clear. In
// "0000110000" the fifth and sixth digits are set: coordinates and size. The expected strings in
// the tests rely on this order, so a flag added in the middle would shift them.
std::string flagText(const CompareFlags& f) {
  std::string s;
  const unsigned char* bytes[] = {&f.layer, &f.color, &f.lineWeight, &f.lineType, &f.coordinates,
                                  &f.size, &f.style, &f.text, &f.angle, &f.parameter};
  // A flag byte must stay within 0 to 9 to come out as a digit; the tests expect 0 or 1.
  for (const unsigned char* b : bytes) s += char('0' + *b);
  return s;
}

}  // namespace

TEST(Comparators, PointsMoveBeyondTheTolerance) {
  struct Case {
    double shift, tolerance;
    int code;
  };
  // The shift of 1e-12 counts as a move (code 3) under a zero tolerance and vanishes under 1e-9,
  // while 1e-6 exceeds that tolerance again. Doubles near 5 lie about 9e-16 apart, so 5 + 1e-12 is
  // really stored as another number and the first case has a difference to find.
  for (const Case& k : {Case{1e-12, 0.0, 3}, Case{1e-12, 1e-9, 0}, Case{1e-6, 1e-9, 3}, Case{0.0, 0.0, 0}}) {
    ToleranceScope scope(k.tolerance);
    OdSmartPtr<OdDbPoint> a = OdDbPoint::createObject(), b = OdDbPoint::createObject();
    a->setPosition(OdGePoint3d(5 + k.shift, 5, 0));
    b->setPosition(OdGePoint3d(5, 5, 0));
    // Each case starts with fresh flags; a coordinates flag left from an earlier case would hide a
    // wrong result in a case that expects none.
    CompareFlags flags;
    EXPECT_EQ(ComparePoints(a.get(), b.get(), flags), k.code) << k.shift << " " << k.tolerance;
    EXPECT_EQ(flags.coordinates, k.code ? 1 : 0);
  }
}

TEST(Comparators, EveryTestRunsAndTheLastDifferenceGivesTheCode) {
  OdSmartPtr<OdDbCircle> a = OdDbCircle::createObject(), b = OdDbCircle::createObject();
  a->setCenter(OdGePoint3d(1, 0, 0));
  a->setRadius(2);
  b->setRadius(1);
  CompareFlags flags;
  // Centre and radius both differ. The coordinate difference alone would give 3, but the later
  // size difference replaces the code with 5, while the flags keep both findings. A caller that
  // needs every difference must therefore read the flags and not the code.
  EXPECT_EQ(CompareCircles(a.get(), b.get(), flags), 5);
  EXPECT_EQ(flagText(flags), "0000110000");

  OdSmartPtr<OdDbArc> arcA = OdDbArc::createObject(), arcB = OdDbArc::createObject();
  arcA->setStartAngle(1.0);
  CompareFlags arcFlags;
  // Only the start angle differs here, which gives code 9 and the ninth digit.
  EXPECT_EQ(CompareArcs(arcA.get(), arcB.get(), arcFlags), 9);
  EXPECT_EQ(flagText(arcFlags), "0000000010");
}

TEST(Comparators, SplineControlPointsCompareWithinTheGeometryTolerance) {
  OdSmartPtr<OdDbSpline> a = OdDbSpline::createObject(), b = OdDbSpline::createObject();
  a->m_controlPoints = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1e-12, 0), OdGePoint3d(2, 0, 0)};
  b->m_controlPoints = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)};
  // Equal knots on both sides leave the control points as the only possible difference. The middle
  // one is off by 1e-12 at first, which gives 0, and by 1e-3 later, which gives 3. The test sets
  // no point tolerance of its own.
  a->m_knots = b->m_knots = {0, 0, 0, 1, 1, 1};
  CompareFlags flags;
  EXPECT_EQ(CompareSplines(a.get(), b.get(), flags), 0);
  a->m_controlPoints[1].y = 1e-3;
  EXPECT_EQ(CompareSplines(a.get(), b.get(), flags), 3);
}

TEST(Comparators, LightweightPolylineWithAVertexMore) {
  OdSmartPtr<OdDbPolyline> a = OdDbPolyline::createObject(), b = OdDbPolyline::createObject();
  // Both loops produce the same zigzag (0,0), (1,1), (2,0), and only a goes on to (3,1). The
  // shared vertices thus agree, and the code 3 can come only from the additional one.
  for (int i = 0; i < 3; ++i) b->addVertexAt(unsigned(i), OdGePoint2d(i, i % 2));
  for (int i = 0; i < 4; ++i) a->addVertexAt(unsigned(i), OdGePoint2d(i, i % 2));
  // Both are closed so that the closed state adds no difference of its own; the parameter flag is
  // expected to stay 0.
  a->setClosed(true);
  b->setClosed(true);
  CompareFlags flags;
  EXPECT_EQ(ComparePolylines(a.get(), b.get(), flags), 3);
  EXPECT_EQ(flags.coordinates, 1);
  EXPECT_EQ(flags.parameter, 0);
  // A bulge on a shared segment is a parameter change, found pairwise past the count test.
  a->setBulgeAt(0, 0.5);
  CompareFlags bulged;
  // The additional vertex is still there, so coordinates stays set, but the bulge is found later
  // and its code 10 replaces the 3.
  EXPECT_EQ(ComparePolylines(a.get(), b.get(), bulged), 10);
  EXPECT_EQ(flagText(bulged), "0000100001");
}

TEST(Comparators, TextsIgnoreLetterCase) {
  // One drawing without entities serves as both database arguments. The texts compared below are
  // never added to it.
  OdDbDatabasePtr db = readDxfText(dxfFromItems("0 SECTION|2 ENTITIES|0 ENDSEC|"));
  struct Case {
    const wchar_t* text;
    int code;
  };
  // The base text is "room 101": the first two rows differ from it in letter case only and give 0,
  // the third differs in its last digit and gives 4.
  for (const Case& k : {Case{L"Room 101", 0}, Case{L"ROOM 101", 0}, Case{L"Room 102", 4}}) {
    OdSmartPtr<OdDbText> a = OdDbText::createObject(), b = OdDbText::createObject();
    a->setTextString(OdString(k.text));
    b->setTextString(OdString(L"room 101"));
    CompareFlags flags;
    EXPECT_EQ(CompareTexts(a.get(), b.get(), flags, db, db), k.code) << OdString(k.text).toUtf8();
  }
}

TEST(Comparators, WipeoutsCompareBrightnessAndFade) {
  OdSmartPtr<OdDbWipeout> a = OdDbWipeout::createObject(), b = OdDbWipeout::createObject();
  CompareFlags same;
  EXPECT_EQ(CompareWipeouts(a.get(), b.get(), same), 0);
  // The two new wipeouts compared as equal just before, so the fade is the only difference behind
  // code 10 and the parameter flag.
  a->m_fade = 30;
  CompareFlags faded;
  EXPECT_EQ(CompareWipeouts(a.get(), b.get(), faded), 10);
  EXPECT_EQ(faded.parameter, 1);
}

namespace {

// A block TAG with three attribute definitions and one reference (handle 40) carrying the given
// attribute texts.
std::string referenceDrawing(std::initializer_list<const char*> values) {
  std::string items =
      "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 400|0 ENDSEC|"
      "0 SECTION|2 BLOCKS|0 BLOCK|5 20|8 0|2 TAG|70 2|10 0|20 0|30 0|3 TAG|"
      "0 CIRCLE|5 21|8 0|10 0|20 0|30 0|40 1|0 ENDBLK|5 23|8 0|0 ENDSEC|"
      "0 SECTION|2 ENTITIES|0 INSERT|5 40|8 0|66 1|2 TAG|10 0|20 0|30 0|";
  // Handles count up from 41 and the tag repeats the handle: {"a", "b"} gives attribute 41 with
  // tag T41 and attribute 42 with tag T42. The same position in two lists therefore means the same
  // handle and tag in both drawings. The SEQEND owns handle 50, so a list may hold at most 15
  // values, 41 to 4F.
  int handle = 0x41;
  for (const char* v : values) {
    char h[8];
    std::snprintf(h, sizeof h, "%X", handle++);
    items += std::string("0 ATTRIB|5 ") + h + "|8 0|10 0|20 0|30 0|40 1|1 " + v + "|2 T" + h + "|70 0|";
  }
  return dxfFromItems(items + "0 SEQEND|5 50|8 0|0 ENDSEC|");
}

int compareReferences(std::initializer_list<const char*> fresh, std::initializer_list<const char*> base,
                      CompareFlags& flags) {
  // The local pointers keep both drawings open until the comparison has returned. The new drawing
  // is the first argument and the base the second, as in every comparator call here.
  OdDbDatabasePtr n = readDxfText(referenceDrawing(fresh)), b = readDxfText(referenceDrawing(base));
  OdSmartPtr<OdDbBlockReference> rn = OdDbBlockReference::cast(entityOf(n.get(), "40").get());
  OdSmartPtr<OdDbBlockReference> rb = OdDbBlockReference::cast(entityOf(b.get(), "40").get());
  EXPECT_TRUE(rn && rb);
  // No case expects -1, so a reference that was not found also fails the caller's check of the
  // code.
  return rn && rb ? CompareBlockReferences(rn.get(), rb.get(), flags) : -1;
}

}  // namespace

// Attributes the new reference lacks, and those it adds, are a change of the reference.
TEST(Comparators, BlockReferenceAttributes) {
  struct Case {
    std::initializer_list<const char*> fresh, base;
    int code;
    const char* flags;
  };
  const Case cases[] = {
      {{"a", "b"}, {"a", "b"}, 0, "0000000000"},
      {{"a", "c"}, {"a", "b"}, 4, "0000000100"},
      {{"a"}, {"a", "b"}, 10, "0000000001"},
      {{"a", "b", "c"}, {"a", "b"}, 10, "0000000001"},
  };
  for (const Case& k : cases) {
    CompareFlags flags;
    EXPECT_EQ(compareReferences(k.fresh, k.base, flags), k.code) << k.fresh.size() << " " << k.code;
    EXPECT_EQ(flagText(flags), k.flags);
  }
}

namespace {

// An aligned dimension (handle 35) with its graphics block and, when arrow is given, an override
// of its arrow block naming a block ARROW held under the handle arrowHandle.
std::string dimensionDrawing(const char* arrowName, const char* arrowHandle, const char* blockHandle) {
  // The text gives handles to the block records but none to the BLOCK entries, so the two are tied
  // together by name. A name has to be spelled the same in both sections.
  std::string items = "0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|9 $HANDSEED|5 400|0 ENDSEC|"
                      "0 SECTION|2 TABLES|0 TABLE|2 BLOCK_RECORD|70 3|0 BLOCK_RECORD|5 1F|2 *Model_Space|";
  if (arrowName) items += std::string("0 BLOCK_RECORD|5 ") + arrowHandle + "|2 " + arrowName + "|";
  items += std::string("0 BLOCK_RECORD|5 ") + blockHandle + "|2 *D1|0 ENDTAB|0 ENDSEC|0 SECTION|2 BLOCKS|";
  if (arrowName)
    items += std::string("0 BLOCK|8 0|2 ") + arrowName + "|70 0|10 0|20 0|30 0|3 " + arrowName +
             "|0 LINE|8 0|10 0|20 0|30 0|11 1|21 1|31 0|0 ENDBLK|8 0|";
  items += "0 BLOCK|8 0|2 *D1|70 1|10 0|20 0|30 0|3 *D1|"
           "0 LINE|8 0|10 0|20 -5|30 0|11 10|21 -5|31 0|0 ENDBLK|8 0|0 ENDSEC|"
           "0 SECTION|2 ENTITIES|"
           "0 DIMENSION|5 35|8 0|2 *D1|10 10|20 -5|30 0|11 5|21 -4|31 0|70 33|1 |3 STANDARD|"
           "13 0|23 0|33 0|14 10|24 0|34 0|";
  // Extended data under ACAD that starts with DSTYLE lists overrides as pairs of variable code and
  // value. Code 342 stands for DIMBLK, and its value is the handle of a block record, so it has to
  // be the handle given to the arrow's record above.
  if (arrowName) items += std::string("1001 ACAD|1000 DSTYLE|1002 {|1070 342|1005 ") + arrowHandle + "|1002 }|";
  return dxfFromItems(items + "0 ENDSEC|");
}

int compareDimensions(const std::string& fresh, const std::string& base, CompareFlags& flags) {
  OdDbDatabasePtr n = readDxfText(fresh), b = readDxfText(base);
  auto dn = OdDbAlignedDimension::cast(entityOf(n.get(), "35").get());
  auto db = OdDbAlignedDimension::cast(entityOf(b.get(), "35").get());
  EXPECT_TRUE(dn && db);
  return dn && db ? CompareAlignedDimensions(dn.get(), db.get(), flags) : -1;
}

}  // namespace

// What the ids of two drawings name is compared, not the ids: identical dimensions are equal,
// whatever handles their blocks have.
TEST(Comparators, DimensionsCompareWhatTheirIdsName) {
  struct Case {
    const char* freshArrow;
    const char* freshArrowHandle;
    const char* freshBlockHandle;
    const char* baseArrow;
    int code;
  };
  // The base side always uses handle 60 for its arrow block and 27 for its graphics block, so a
  // handle in a row that differs from these makes the ids differ while the names still agree.
  const Case cases[] = {
      {nullptr, "", "27", nullptr, 0},
      {nullptr, "", "77", nullptr, 0},          // the graphics block under another handle
      {"ARROW", "61", "27", "ARROW", 0},        // the same arrow block under another handle
      {"arrow", "60", "27", "ARROW", 0},        // names ignore letter case
      {"DOT", "60", "27", "ARROW", 10},         // another arrow block
      {nullptr, "", "27", "ARROW", 10},         // an arrow block only in the base
  };
  for (const Case& k : cases) {
    CompareFlags flags;
    EXPECT_EQ(compareDimensions(dimensionDrawing(k.freshArrow, k.freshArrowHandle, k.freshBlockHandle),
                                dimensionDrawing(k.baseArrow, "60", "27"), flags),
              k.code)
        << (k.freshArrow ? k.freshArrow : "-") << " " << k.freshBlockHandle;
  }
}

// A dimension's own value of a variable: its override, else its style's, else the default.
TEST(Comparators, DimensionVariablesFollowOverrideThenStyle) {
  OdDbDatabasePtr db = readDxfText(dimensionDrawing("ARROW", "60", "27"));
  auto dim = OdDbDimension::cast(entityOf(db.get(), "35").get());
  ASSERT_TRUE(dim);
  // The override stores only a handle; reading it back as an id and opening that gives the block
  // record named ARROW.
  EXPECT_EQ(odDbOpen<OdDbBlockTableRecord>(dim->dimensionVariable("dimblk").id)->getName(), OdString(L"ARROW"));
  EXPECT_TRUE(dim->dimensionVariable("dimblk1").id.isNull());
  // The drawing's text holds no DIMSTYLE table, and its override names only the arrow block, so
  // 0.18 and the 1 below are values that the text itself never states. The upper-case name here
  // and the lower-case ones around it show that the lookup takes either spelling.
  EXPECT_DOUBLE_EQ(dim->dimensionVariable("DIMASZ").real, 0.18);
  EXPECT_EQ(dim->dimensionVariable("dimtih").integer, 1);
}
