// The field descriptions run both ways: each kind's fields written with the bit writer read
// back through the same description into an equal object, consuming exactly the bits written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DwgFields.h"

namespace {

using V = DwgVersion;

const V kVersions[] = {V::R14, V::R2000, V::R2004, V::R2007, V::R2010, V::R2018};

// Writes `in` in `version`, reads the bits back into a new object of the kind.
template <class T>
OdSmartPtr<T> roundTrip(T& in, V version, OdDbDatabase& db, DwgChildLinks* links = nullptr) {
  DwgBitWriter data(version), handles(version), strings(version);
  bool separateStrings = version >= V::R2007;
  DwgFieldWriter w(data, handles, separateStrings ? &strings : nullptr);
  dwgfields::fields(w, in);

  DwgFile file;
  file.version = version;
  DwgObjectHead head;
  DwgObjectStreams st;
  st.data = DwgBitReader(data.bytes().data(), data.bytes().size(), version);
  st.data.setEndBit(data.position());
  st.handles = DwgBitReader(handles.bytes().data(), handles.bytes().size(), version);
  st.strings = DwgBitReader(strings.bytes().data(), strings.bytes().size(), version);
  st.text = separateStrings ? &st.strings : &st.data;
  DwgChildLinks children;
  DwgTableLinks table;
  DwgDecoder d{file, db, head, st, children, table};
  auto out = T::createObject();
  DwgFieldReader r(d);
  dwgfields::fields(r, *out);
  EXPECT_TRUE(st.ok());
  EXPECT_EQ(st.data.position(), data.position()) << "data bits read differ from those written";
  EXPECT_EQ(st.handles.position(), handles.position());
  if (separateStrings) {
    EXPECT_EQ(st.strings.position(), strings.position());
  }
  if (links) *links = children;
  return out;
}

// Reads hand-made data bits (no handles, no strings of their own) through a kind's
// description; false when the data was found bad.
template <class T>
bool readData(const DwgBitWriter& w, T& out) {
  DwgFile file;
  file.version = w.version();
  OdDbDatabasePtr db(new OdDbDatabase);
  DwgObjectHead head;
  DwgObjectStreams st;
  st.data = DwgBitReader(w.bytes().data(), w.bytes().size(), w.version());
  st.text = &st.data;
  DwgChildLinks children;
  DwgTableLinks table;
  DwgDecoder d{file, *db, head, st, children, table};
  DwgFieldReader r(d);
  dwgfields::fields(r, out);
  return st.data.ok();
}

// Exact equality, telling -0.0 from 0.0.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
template <class P>
bool same3(const P& a, const P& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }

class DwgFieldsRoundTrip : public ::testing::TestWithParam<V> {
protected:
  OdDbDatabasePtr db{new OdDbDatabase};
};

TEST_P(DwgFieldsRoundTrip, Line) {
  struct Case { OdGePoint3d s, e; double thickness; OdGeVector3d normal; };
  const Case cases[] = {
      {{1.5, -2.25, 0}, {1.5, 7, 0}, 0, {0, 0, 1}},          // flat, x shared with the start
      {{0, 0, 3}, {4, 5, 3}, 2.5, {0, 0, -1}},              // same z on both ends
      {{1e-300, 2, -0.0}, {-0.0, 2, 0}, 1.0, {0.6, 0, 0.8}},  // signed zeros, a one thickness
      {{10, 20, 30}, {40, 50, 60}, -1, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto l = OdDbLine::createObject();
    l->m_start = c.s;
    l->m_end = c.e;
    l->m_thickness = c.thickness;
    l->m_normal = c.normal;
    auto back = roundTrip(*l, GetParam(), *db);
    // z of a flat line comes back as 0 whatever its sign; all else bit for bit.
    EXPECT_TRUE(same(back->m_start.x, c.s.x) && same(back->m_start.y, c.s.y)) << c.s.x;
    EXPECT_TRUE(same(back->m_end.x, c.e.x) && same(back->m_end.y, c.e.y)) << c.e.x;
    EXPECT_EQ(back->m_start.z, c.s.z);
    EXPECT_EQ(back->m_end.z, c.e.z);
    EXPECT_TRUE(same(back->m_thickness, c.thickness));
    EXPECT_TRUE(same3(back->m_normal, c.normal));
  }
}

TEST_P(DwgFieldsRoundTrip, CircleArcAndPoint) {
  auto c = OdDbCircle::createObject();
  c->m_center = {3, -4, 0.5};
  c->m_radius = 1.0;
  c->m_thickness = 0;
  c->m_normal = {0, 0, -1};
  auto cb = roundTrip(*c, GetParam(), *db);
  EXPECT_TRUE(same3(cb->m_center, c->m_center));
  EXPECT_EQ(cb->m_radius, 1.0);
  EXPECT_TRUE(same3(cb->m_normal, c->m_normal));

  auto a = OdDbArc::createObject();
  a->m_center = {0, 0, 0};
  a->m_radius = 12.75;
  a->m_thickness = 0.25;
  a->m_startAngle = 0;
  a->m_endAngle = 4.71238898038469;
  auto ab = roundTrip(*a, GetParam(), *db);
  EXPECT_EQ(ab->m_radius, 12.75);
  EXPECT_EQ(ab->m_thickness, 0.25);
  EXPECT_EQ(ab->m_startAngle, 0.0);
  EXPECT_EQ(ab->m_endAngle, a->m_endAngle);

  auto p = OdDbPoint::createObject();
  p->m_position = {7, 8, 9};
  p->m_thickness = 3;
  p->m_ecsRotation = -0.5;
  auto pb = roundTrip(*p, GetParam(), *db);
  EXPECT_TRUE(same3(pb->m_position, p->m_position));
  EXPECT_EQ(pb->m_thickness, 3.0);
  EXPECT_EQ(pb->m_ecsRotation, -0.5);
}

TEST_P(DwgFieldsRoundTrip, FaceCornersAndEdgeFlags) {
  struct Case { OdGePoint3d p[4]; int16_t invisible; };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, 0},    // flat triangle, last corner repeated
      {{{2, 3, 4}, {2, 3, 5}, {-2, 3, 5}, {-2, 3, 4}}, 5},  // upright, two edges hidden
      {{{0, 0, 0}, {0, 0, 7}, {1, 0, 7}, {1, 0, 0}}, 15},   // first z 0, later ones not
  };
  for (const Case& c : cases) {
    auto f = OdDbFace::createObject();
    for (int i = 0; i < 4; ++i) f->m_points[i] = c.p[i];
    f->m_invisibleEdges = c.invisible;
    auto back = roundTrip(*f, GetParam(), *db);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same3(back->m_points[i], c.p[i])) << i;
    EXPECT_EQ(back->m_invisibleEdges, c.invisible);
  }
}

TEST_P(DwgFieldsRoundTrip, SolidEllipseAndRay) {
  auto s = OdDbTrace::createObject();
  s->m_thickness = 0.5;
  s->m_points[0] = {0, 0, 2};
  s->m_points[1] = {4, 0, 2};
  s->m_points[2] = {0, 3, 2};
  s->m_points[3] = {4, 3, 2};
  s->m_normal = {0, 0, -1};
  auto sb = roundTrip(*s, GetParam(), *db);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same3(sb->m_points[i], s->m_points[i])) << i;
  EXPECT_EQ(sb->m_thickness, 0.5);
  EXPECT_TRUE(same3(sb->m_normal, s->m_normal));

  auto e = OdDbEllipse::createObject();
  e->m_center = {1, 2, 3};
  e->m_majorAxis = {10, 0, 0};
  e->m_radiusRatio = 0.3;
  e->m_startParam = 1.0;
  e->m_endParam = 0.0;
  auto eb = roundTrip(*e, GetParam(), *db);
  EXPECT_TRUE(same3(eb->m_center, e->m_center) && same3(eb->m_majorAxis, e->m_majorAxis));
  EXPECT_TRUE(same3(eb->m_normal, e->m_normal));
  EXPECT_EQ(eb->m_radiusRatio, 0.3);
  EXPECT_EQ(eb->m_startParam, 1.0);
  EXPECT_EQ(eb->m_endParam, 0.0);

  auto x = OdDbXline::createObject();
  x->m_basePoint = {-5, 6, 0};
  x->m_unitDir = {0.6, 0.8, 0};
  auto xb = roundTrip(*x, GetParam(), *db);
  EXPECT_TRUE(same3(xb->m_basePoint, x->m_basePoint) && same3(xb->m_unitDir, x->m_unitDir));
}

TEST_P(DwgFieldsRoundTrip, TextWithUsualAndUnusualValues) {
  V version = GetParam();
  OdDbObjectId style = db->getOdDbObjectId(OdDbHandle(0x2A), true);
  auto plain = OdDbText::createObject();  // every field the flag byte can leave out is usual
  plain->m_position = {5, 6, 0};
  plain->m_alignmentPoint = plain->m_position;
  plain->m_height = 2.5;
  plain->m_text = "A";
  auto full = OdDbText::createObject();  // none is
  full->m_position = {1, 2, -3};
  full->m_alignmentPoint = {1, 9, -3};
  full->m_height = 0.18;
  full->m_oblique = 0.2;
  full->m_rotation = 1.5;
  full->m_widthFactor = 0.8;
  full->m_thickness = 4;
  full->m_normal = {0, 0, -1};
  full->m_generationFlags = 2;
  full->m_horizontalMode = 4;
  full->m_verticalMode = 3;
  // Text in the drawing's code page is the file writer's to make: UTF-16 from R2007 on.
  full->m_text = version >= V::R2007 ? "Z\xc3\xbcrich \xe2\x8c\x80 12" : "Zurich %%c12";
  for (OdDbText* t : {plain.get(), full.get()}) {
    t->m_styleId = style;
    auto back = roundTrip(*t, version, *db);
    EXPECT_TRUE(same3(back->m_position, t->m_position));
    EXPECT_TRUE(same3(back->m_alignmentPoint, t->m_alignmentPoint));
    EXPECT_TRUE(same3(back->m_normal, t->m_normal));
    EXPECT_EQ(back->m_height, t->m_height);
    EXPECT_EQ(back->m_oblique, t->m_oblique);
    EXPECT_EQ(back->m_rotation, t->m_rotation);
    EXPECT_EQ(back->m_widthFactor, t->m_widthFactor);
    EXPECT_EQ(back->m_thickness, t->m_thickness);
    EXPECT_EQ(back->m_text, t->m_text);
    EXPECT_EQ(back->m_generationFlags, t->m_generationFlags);
    EXPECT_EQ(back->m_horizontalMode, t->m_horizontalMode);
    EXPECT_EQ(back->m_verticalMode, t->m_verticalMode);
    EXPECT_EQ(back->m_styleId.getHandle(), OdDbHandle(0x2A));
  }
}

TEST_P(DwgFieldsRoundTrip, LwPolylineOptionalFieldsAndLists) {
  V version = GetParam();
  auto empty = OdDbPolyline::createObject();
  auto flat = OdDbPolyline::createObject();  // closed, a zero bulge list the reader drops
  flat->m_points = {{0, 0}, {10, 0}, {10, 5}};
  flat->m_bulges = {0, 0, 0};
  flat->m_flags = 1;
  auto full = OdDbPolyline::createObject();  // every optional field
  full->m_points = {{1.25, -3}, {1.25, 7}, {-4, 7}, {-4, 7}};
  full->m_bulges = {0, 1.0, -0.414, 0};
  full->m_startWidths = {0.5, 0, 0, 0};
  full->m_endWidths = {0, 0.25, 0, 0};
  full->m_constantWidth = 0.1;
  full->m_elevation = -2;
  full->m_thickness = 3;
  full->m_normal = {0, 0, -1};
  full->m_flags = 128;
  if (version >= V::R2010) full->m_vertexIdentifiers = {1, 2, 300, 4};
  for (OdDbPolyline* p : {empty.get(), flat.get(), full.get()}) {
    auto back = roundTrip(*p, version, *db);
    ASSERT_EQ(back->m_points.size(), p->m_points.size());
    for (size_t i = 0; i < p->m_points.size(); ++i) {
      EXPECT_TRUE(same(back->m_points[i].x, p->m_points[i].x) && same(back->m_points[i].y, p->m_points[i].y)) << i;
    }
    EXPECT_EQ(back->m_bulges, p == flat.get() ? std::vector<double>{} : p->m_bulges);
    EXPECT_EQ(back->m_startWidths, p->m_startWidths);
    EXPECT_EQ(back->m_endWidths, p->m_endWidths);
    EXPECT_EQ(back->m_vertexIdentifiers, p->m_vertexIdentifiers);
    EXPECT_EQ(back->m_constantWidth, p->m_constantWidth);
    EXPECT_EQ(back->m_elevation, p->m_elevation);
    EXPECT_EQ(back->m_thickness, p->m_thickness);
    EXPECT_TRUE(same3(back->m_normal, p->m_normal));
    EXPECT_EQ(back->m_flags, p->m_flags);
  }
}

// A vertex count larger than the data can hold is refused before anything is allocated.
TEST(DwgFields, LwPolylineCountBeyondTheDataIsAnOverrun) {
  DwgBitWriter w(V::R2000);
  w.writeBS(0);
  w.writeBL(0x7FFFFFF0);
  w.write2RD({1, 2});
  auto p = OdDbPolyline::createObject();
  EXPECT_FALSE(readData(w, *p));
  EXPECT_TRUE(p->m_points.empty());
}

TEST_P(DwgFieldsRoundTrip, OldStylePolylinesAndTheirChildren) {
  V version = GetParam();
  auto id = [&](uint64_t h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  // What the loader is handed: the first and last child before R2004, every child after.
  auto expectChildren = [&](const DwgChildLinks& links) {
    std::vector<uint64_t> expected = version <= V::R2000 ? std::vector<uint64_t>{0x51, 0x53}
                                                         : std::vector<uint64_t>{0x51, 0x52, 0x53};
    EXPECT_EQ(links.children, expected);
    EXPECT_EQ(links.firstLast, version <= V::R2000);
    EXPECT_EQ(links.seqend, 0x54u);
  };
  auto setChildren = [&](OdDbComplexPolyline& p) {
    p.m_vertexIds = {id(0x51), id(0x52), id(0x53)};
    p.m_seqendId = id(0x54);
  };
  DwgChildLinks links;

  auto p2 = OdDb2dPolyline::createObject();
  p2->m_flags = 1;
  p2->m_curveType = 6;
  p2->m_defaultStartWidth = 0.5;
  p2->m_defaultEndWidth = 0;
  p2->m_thickness = 2;
  p2->m_elevation = {0, 0, -7.5};
  p2->m_normal = {0, 0, -1};
  setChildren(*p2);
  auto b2 = roundTrip(*p2, version, *db, &links);
  EXPECT_EQ(b2->m_flags, 1);
  EXPECT_EQ(b2->m_curveType, 6);
  EXPECT_EQ(b2->m_defaultStartWidth, 0.5);
  EXPECT_EQ(b2->m_thickness, 2.0);
  EXPECT_TRUE(same3(b2->m_elevation, p2->m_elevation));
  EXPECT_TRUE(same3(b2->m_normal, p2->m_normal));
  expectChildren(links);

  // The stored spline byte and closed byte map onto the flags and curve type.
  struct Case3 { int16_t flags, curveType; };
  for (Case3 c : {Case3{8, 0}, Case3{8 | 1 | 4, 5}, Case3{8 | 4, 6}}) {
    auto p3 = OdDb3dPolyline::createObject();
    p3->m_flags = c.flags;
    p3->m_curveType = c.curveType;
    setChildren(*p3);
    auto b3 = roundTrip(*p3, version, *db, &links);
    EXPECT_EQ(b3->m_flags, c.flags);
    EXPECT_EQ(b3->m_curveType, c.curveType);
    expectChildren(links);
  }

  auto mesh = OdDbPolygonMesh::createObject();
  mesh->m_flags = 16 | 32 | 1;
  mesh->m_curveType = 8;
  mesh->m_m = 3;
  mesh->m_n = 300;
  mesh->m_smoothM = 6;
  mesh->m_smoothN = 0;
  setChildren(*mesh);
  auto bm = roundTrip(*mesh, version, *db, &links);
  EXPECT_EQ(bm->m_flags, mesh->m_flags);
  EXPECT_EQ(bm->m_curveType, 8);
  EXPECT_EQ(bm->m_m, 3);
  EXPECT_EQ(bm->m_n, 300);
  EXPECT_EQ(bm->m_smoothM, 6);
  expectChildren(links);

  auto pface = OdDbPolyFaceMesh::createObject();
  pface->m_flags = 64;
  pface->m_m = 8;
  pface->m_n = 6;
  setChildren(*pface);
  auto bp = roundTrip(*pface, version, *db, &links);
  EXPECT_EQ(bp->m_flags, 64);
  EXPECT_EQ(bp->m_m, 8);
  EXPECT_EQ(bp->m_n, 6);
  expectChildren(links);
}

TEST_P(DwgFieldsRoundTrip, Vertices) {
  V version = GetParam();
  struct Widths { double start, end; };
  for (Widths w : {Widths{0, 0}, Widths{0.75, 0.75}, Widths{0.25, 1.5}, Widths{0, 2}}) {
    auto v = OdDb2dVertex::createObject();
    v->m_flags = 2 | 1;
    v->m_position = {1, 2, 0};
    v->m_startWidth = w.start;
    v->m_endWidth = w.end;
    v->m_bulge = -0.5;
    v->m_tangent = 0.3;
    if (version >= V::R2010) v->m_vertexIdentifier = 77;
    auto b = roundTrip(*v, version, *db);
    EXPECT_EQ(b->m_flags, 3);
    EXPECT_TRUE(same3(b->m_position, v->m_position));
    EXPECT_EQ(b->m_startWidth, w.start);
    EXPECT_EQ(b->m_endWidth, w.end);
    EXPECT_EQ(b->m_bulge, -0.5);
    EXPECT_EQ(b->m_tangent, 0.3);
    EXPECT_TRUE(b->m_hasTangent);
    EXPECT_EQ(b->m_vertexIdentifier, v->m_vertexIdentifier);
  }

  auto mv = OdDbPolygonMeshVertex::createObject();
  mv->m_flags = 64;
  mv->m_position = {4, 5, 6};
  auto mb = roundTrip(*mv, version, *db);
  EXPECT_EQ(mb->m_flags, 64);
  EXPECT_TRUE(same3(mb->m_position, mv->m_position));
  auto fv = OdDbPolyFaceMeshVertex::createObject();
  fv->m_flags = 0;  // the kind's own flags come back even when not stored
  auto fb = roundTrip(*fv, version, *db);
  EXPECT_EQ(fb->m_flags, 192);

  auto face = OdDbFaceRecord::createObject();
  const int16_t indices[4] = {1, -2, 300, 0};
  for (int i = 0; i < 4; ++i) face->m_indices[i] = indices[i];
  auto rb = roundTrip(*face, version, *db);
  EXPECT_EQ(rb->m_flags, 128);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rb->m_indices[i], indices[i]) << i;
}

TEST_P(DwgFieldsRoundTrip, BlockReferenceScaleFormsAndAttributes) {
  V version = GetParam();
  auto id = [&](uint64_t h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  struct Scale { double x, y, z; };
  // Each compressed form: all one, x one, all equal, y and z patching x (equal and not).
  const Scale scales[] = {{1, 1, 1}, {1, 2, 0.5}, {2.5, 2.5, 2.5}, {-1, 1, 1}, {3, 3, -3}, {0.1, 0.2, 0.3}};
  DwgChildLinks links;
  for (Scale sc : scales) {
    auto b = OdDbBlockReference::createObject();
    b->m_position = {10, 20, 0};
    b->setScales(sc.x, sc.y, sc.z);
    b->m_rotation = 0.7;
    b->m_blockRecordId = id(0x1F);
    auto back = roundTrip(*b, version, *db, &links);
    EXPECT_TRUE(same(back->m_scaleX, sc.x) && same(back->m_scaleY, sc.y) && same(back->m_scaleZ, sc.z)) << sc.x;
    EXPECT_TRUE(same3(back->m_position, b->m_position));
    EXPECT_EQ(back->m_rotation, 0.7);
    EXPECT_EQ(back->m_blockRecordId.getHandle(), OdDbHandle(0x1F));
    EXPECT_TRUE(links.children.empty());
    EXPECT_EQ(links.seqend, 0u);
  }

  auto m = OdDbMInsertBlock::createObject();
  m->m_blockRecordId = id(0x1F);
  m->m_columns = 4;
  m->m_rows = 300;
  m->m_columnSpacing = 12.5;
  m->m_rowSpacing = -3;
  m->m_normal = {0, 0, -1};
  m->m_attributeIds = {id(0x60), id(0x61)};
  m->m_seqendId = id(0x62);
  auto mb = roundTrip(*m, version, *db, &links);
  EXPECT_EQ(mb->m_columns, 4);
  EXPECT_EQ(mb->m_rows, 300);
  EXPECT_EQ(mb->m_columnSpacing, 12.5);
  EXPECT_EQ(mb->m_rowSpacing, -3.0);
  EXPECT_TRUE(same3(mb->m_normal, m->m_normal));
  EXPECT_EQ(links.children, (std::vector<uint64_t>{0x60, 0x61}));
  EXPECT_EQ(links.seqend, 0x62u);
}

TEST_P(DwgFieldsRoundTrip, Shape) {
  auto s = OdDbShape::createObject();
  s->m_position = {1, -2, 3};
  s->m_size = 2.5;
  s->m_rotation = 0.25;
  s->m_widthFactor = 0.9;
  s->m_oblique = 0.1;
  s->m_thickness = 1;
  s->m_shapeNumber = 135;
  s->m_normal = {0, 1, 0};
  s->m_styleId = db->getOdDbObjectId(OdDbHandle(0x3C), true);
  auto b = roundTrip(*s, GetParam(), *db);
  EXPECT_TRUE(same3(b->m_position, s->m_position) && same3(b->m_normal, s->m_normal));
  EXPECT_EQ(b->m_size, 2.5);
  EXPECT_EQ(b->m_rotation, 0.25);
  EXPECT_EQ(b->m_widthFactor, 0.9);
  EXPECT_EQ(b->m_oblique, 0.1);
  EXPECT_EQ(b->m_thickness, 1.0);
  EXPECT_EQ(b->m_shapeNumber, 135);
  EXPECT_EQ(b->m_styleId.getHandle(), OdDbHandle(0x3C));
}

TEST_P(DwgFieldsRoundTrip, Tolerance) {
  auto t = OdDbFcf::createObject();
  t->m_location = {5, 5, 0};
  t->m_direction = {0, 1, 0};
  t->m_text = "{\\Fgdt;j}%%v0.05%%v%%vA";
  t->m_dimStyleId = db->getOdDbObjectId(OdDbHandle(0x27), true);
  auto b = roundTrip(*t, GetParam(), *db);
  EXPECT_TRUE(same3(b->m_location, t->m_location) && same3(b->m_direction, t->m_direction));
  EXPECT_TRUE(same3(b->m_normal, t->m_normal));
  EXPECT_EQ(b->m_text, t->m_text);
  EXPECT_EQ(b->m_dimStyleId.getHandle(), OdDbHandle(0x27));
}

TEST_P(DwgFieldsRoundTrip, ImageAndWipeout) {
  // A rectangular clip keeps two corners and no count; a polygon keeps its count.
  for (int16_t clipType : {1, 2}) {
    auto w = OdDbWipeout::createObject();
    w->m_classVersion = 0;
    w->m_origin = {-0.5, 2, 0};
    w->m_u = {0.25, 0, 0};
    w->m_v = {0, 0.25, 0};
    w->m_size = OdGeVector2d(640, 480);
    w->m_displayFlags = 15;
    w->m_clipping = true;
    w->m_clipInverted = true;
    w->m_brightness = 60;
    w->m_contrast = 40;
    w->m_fade = 100;
    w->m_clipType = clipType;
    w->m_clipPoints = {{-0.5, -0.5}, {639.5, 479.5}};
    if (clipType == 2) w->m_clipPoints.push_back({-0.5, 479.5});
    w->m_imageDefId = db->getOdDbObjectId(OdDbHandle(0x51), true);
    w->m_reactorId = db->getOdDbObjectId(OdDbHandle(0x52), true);
    auto b = roundTrip(*w, GetParam(), *db);
    EXPECT_TRUE(same3(b->m_origin, w->m_origin) && same3(b->m_u, w->m_u) && same3(b->m_v, w->m_v));
    EXPECT_TRUE(same(b->m_size.x, 640) && same(b->m_size.y, 480));
    EXPECT_EQ(b->m_displayFlags, 15);
    EXPECT_TRUE(b->m_clipping);
    EXPECT_EQ(b->m_clipInverted, GetParam() >= V::R2010);
    EXPECT_EQ(b->m_brightness, 60);
    EXPECT_EQ(b->m_contrast, 40);
    EXPECT_EQ(b->m_fade, 100);
    EXPECT_EQ(b->m_clipType, clipType);
    ASSERT_EQ(b->m_clipPoints.size(), w->m_clipPoints.size());
    for (size_t i = 0; i < w->m_clipPoints.size(); ++i) {
      EXPECT_TRUE(same(b->m_clipPoints[i].x, w->m_clipPoints[i].x));
      EXPECT_TRUE(same(b->m_clipPoints[i].y, w->m_clipPoints[i].y));
    }
    EXPECT_EQ(b->m_imageDefId.getHandle(), OdDbHandle(0x51));
    EXPECT_EQ(b->m_reactorId.getHandle(), OdDbHandle(0x52));
  }
}

TEST_P(DwgFieldsRoundTrip, MLine) {
  auto m = OdDbMline::createObject();
  m->m_scale = 2.5;
  m->m_justification = 1;
  m->m_start = {1, 2, 0};
  m->m_flags = 2;  // closed
  m->m_numElements = 2;
  OdDbMline::Vertex a, b;
  a.position = {1, 2, 0};
  a.direction = {1, 0, 0};
  a.miter = {0, 1, 0};
  a.elementParams = {{0.5}, {-0.5, 0.25}};
  a.fillParams = {{}, {1.0}};
  b = a;
  b.position = {4, 2, 0};
  b.elementParams = {{}, {}};
  m->m_vertices = {a, b};
  m->m_styleId = db->getOdDbObjectId(OdDbHandle(0x18), true);
  auto c = roundTrip(*m, GetParam(), *db);
  EXPECT_TRUE(same(c->m_scale, 2.5));
  EXPECT_EQ(c->m_justification, 1);
  EXPECT_TRUE(same3(c->m_start, m->m_start) && same3(c->m_normal, m->m_normal));
  EXPECT_EQ(c->m_flags, 2);
  EXPECT_EQ(c->m_numElements, 2);
  ASSERT_EQ(c->m_vertices.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(same3(c->m_vertices[i].position, m->m_vertices[i].position));
    EXPECT_TRUE(same3(c->m_vertices[i].miter, m->m_vertices[i].miter));
    EXPECT_EQ(c->m_vertices[i].elementParams, m->m_vertices[i].elementParams);
    EXPECT_EQ(c->m_vertices[i].fillParams, m->m_vertices[i].fillParams);
  }
  EXPECT_EQ(c->m_styleId.getHandle(), OdDbHandle(0x18));
}

TEST_P(DwgFieldsRoundTrip, Leader) {
  auto l = OdDbLeader::createObject();
  l->m_annotationType = 1;
  l->m_pathType = 1;
  l->m_vertices = {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}};
  l->m_blockOffset = {0.5, 0, 0};
  l->m_annotationOffset = {0.25, 0.125, 0};
  l->m_textHeight = 0.18;
  l->m_textWidth = 1.5;
  l->m_hookLineDirection = 1;
  l->m_arrowHead = 0;
  l->m_annotationId = db->getOdDbObjectId(OdDbHandle(0x61), true);
  l->m_dimStyleId = db->getOdDbObjectId(OdDbHandle(0x27), true);
  auto b = roundTrip(*l, GetParam(), *db);
  EXPECT_EQ(b->m_annotationType, 1);
  EXPECT_EQ(b->m_pathType, 1);
  ASSERT_EQ(b->m_vertices.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(same3(b->m_vertices[i], l->m_vertices[i]));
  EXPECT_TRUE(same3(b->m_normal, l->m_normal) && same3(b->m_blockOffset, l->m_blockOffset));
  EXPECT_TRUE(same3(b->m_annotationOffset, l->m_annotationOffset));
  // The annotation's box is no longer stored from R2010 on.
  bool box = GetParam() <= V::R2007;
  EXPECT_TRUE(same(b->m_textHeight, box ? 0.18 : 0.0) && same(b->m_textWidth, box ? 1.5 : 0.0));
  EXPECT_EQ(b->m_hookLineDirection, 1);
  EXPECT_EQ(b->m_arrowHead, 0);
  EXPECT_EQ(b->m_annotationId.getHandle(), OdDbHandle(0x61));
  EXPECT_EQ(b->m_dimStyleId.getHandle(), OdDbHandle(0x27));
}

TEST_P(DwgFieldsRoundTrip, Underlays) {
  // An unclipped underlay and one with a clip polygon, in each of the three kinds.
  auto check = [&](auto u) {
    for (bool clipped : {false, true}) {
      u->m_normal = {0, 0, -1};
      u->m_position = {100, -50.5, 0};
      u->m_rotation = 0.5;
      u->m_scaleX = 2;
      u->m_scaleY = 1;
      u->m_scaleZ = -0.0;
      u->m_flags = 0x0F;
      u->m_contrast = 255;
      u->m_fade = 0;
      u->m_clipPoints.clear();
      if (clipped) u->m_clipPoints = {{0, 0}, {8.5, 0}, {8.5, 11}};
      u->m_definitionId = db->getOdDbObjectId(OdDbHandle(0x1A3), true);
      auto b = roundTrip(*u, GetParam(), *db);
      EXPECT_TRUE(same3(b->m_normal, u->m_normal) && same3(b->m_position, u->m_position));
      EXPECT_EQ(b->m_rotation, 0.5);
      EXPECT_TRUE(same(b->m_scaleX, 2) && same(b->m_scaleY, 1) && same(b->m_scaleZ, -0.0));
      EXPECT_EQ(b->m_flags, 0x0F);
      EXPECT_EQ(b->m_contrast, 255);
      EXPECT_EQ(b->m_fade, 0);
      ASSERT_EQ(b->m_clipPoints.size(), u->m_clipPoints.size());
      for (size_t i = 0; i < u->m_clipPoints.size(); ++i)
        EXPECT_TRUE(same(b->m_clipPoints[i].x, u->m_clipPoints[i].x) && same(b->m_clipPoints[i].y, u->m_clipPoints[i].y));
      EXPECT_EQ(b->m_definitionId.getHandle(), OdDbHandle(0x1A3));
    }
  };
  check(OdDbPdfReference::createObject());
  check(OdDbDwfReference::createObject());
  check(OdDbDgnReference::createObject());
}

TEST_P(DwgFieldsRoundTrip, OleFrameDataAndCorners) {
  V version = GetParam();
  // Item data that opens with a rectangle's corners (they become the frame's), and a few bytes
  // with a zero in them that hold none.
  double corners[12] = {0, 10, 0, 20, 10, 0, 20, 0, 0, 0, 0, 0};
  std::string withCorners(2, '\x80');
  withCorners.append(reinterpret_cast<const char*>(corners), sizeof corners);
  withCorners.append("\x00tail", 5);
  for (const std::string& data : {withCorners, std::string("\x01\x00\xff", 3), std::string()}) {
    auto o = OdDbOle2Frame::createObject();
    o->m_version = 2;
    o->m_tileMode = 1;
    o->m_data = data;
    auto b = roundTrip(*o, version, *db);
    EXPECT_EQ(b->m_version, 2);
    EXPECT_EQ(b->m_tileMode, version >= V::R2000 ? 1 : 0);
    EXPECT_EQ(b->m_data, data);
    bool placed = data == withCorners;
    EXPECT_TRUE(same3(b->m_upperLeft, placed ? OdGePoint3d(0, 10, 0) : OdGePoint3d()));
    EXPECT_TRUE(same3(b->m_lowerRight, placed ? OdGePoint3d(20, 0, 0) : OdGePoint3d()));
  }
}

TEST_P(DwgFieldsRoundTrip, Mesh) {
  auto empty = OdDbSubDMesh::createObject();
  auto cube = OdDbSubDMesh::createObject();  // a quad and a triangle, one crease
  cube->m_version = 2;
  cube->m_blendCrease = true;
  cube->m_subdivisionLevel = 3;
  cube->m_vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -0.0}, {0.5, 0.5, 1}};
  cube->m_faceList = {4, 0, 1, 2, 3, 3, 0, 1, 4};
  cube->m_edgeList = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4, 1, 4};
  cube->m_creases = {-1, 0, 0, 2.5, 0, 0};
  for (OdDbSubDMesh* m : {empty.get(), cube.get()}) {
    auto b = roundTrip(*m, GetParam(), *db);
    EXPECT_EQ(b->m_version, m->m_version);
    EXPECT_EQ(b->m_blendCrease, m->m_blendCrease);
    EXPECT_EQ(b->m_subdivisionLevel, m->m_subdivisionLevel);
    ASSERT_EQ(b->m_vertices.size(), m->m_vertices.size());
    for (size_t i = 0; i < m->m_vertices.size(); ++i) EXPECT_TRUE(same3(b->m_vertices[i], m->m_vertices[i])) << i;
    EXPECT_EQ(b->m_faceList, m->m_faceList);
    EXPECT_EQ(b->m_edgeList, m->m_edgeList);
    EXPECT_EQ(b->m_creases, m->m_creases);
  }
}

TEST_P(DwgFieldsRoundTrip, DimensionsOfEveryKind) {
  V version = GetParam();
  auto id = [&](uint64_t h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  // Fills every member a kind may store with a value of its own, writes it and compares what
  // comes back; `typeBits` are the type's flags beside the kind (128 text moved, 32, 64 x axis).
  auto check = [&](auto dim, int16_t kind, int16_t typeBits) {
    dim->m_dimType = int16_t(kind | typeBits);
    dim->m_normal = {0, 0, -1};
    dim->m_textPosition = {5, 6, 1.5};
    dim->m_insert12 = {-1, -2, 1.5};
    dim->m_userText = version >= V::R2007 ? "<> \xc2\xb1 0.1" : "<> %%p0.1";
    dim->m_textRotation = 0.25;
    dim->m_horizontalRotation = -0.5;
    dim->m_attachment = 2;
    dim->m_lineSpacingStyle = 2;
    dim->m_lineSpacingFactor = 1.25;
    dim->m_measurement = 42.125;
    dim->m_defPoint10 = {10, 11, 1.5};
    dim->m_def13 = {13, 14, 0};
    dim->m_def14 = {14, 15, 0};
    dim->m_def15 = {15, 16, 0};
    dim->m_def16 = {16, 17, 1.5};
    dim->m_leaderLength40 = 3.5;
    dim->m_rotation50 = 1.5;
    dim->m_oblique52 = 0.75;
    dim->m_arcStartParam = 0.1;
    dim->m_arcEndParam = 2.9;
    dim->m_hasLeader = true;
    dim->m_dimStyleId = id(0x27);
    dim->m_blockId = id(0x8A);
    auto b = roundTrip(*dim, version, *db);
    EXPECT_EQ(b->m_dimType, dim->m_dimType) << kind;
    EXPECT_TRUE(same3(b->m_normal, dim->m_normal));
    EXPECT_TRUE(same3(b->m_textPosition, dim->m_textPosition));
    EXPECT_TRUE(same3(b->m_insert12, dim->m_insert12));
    EXPECT_EQ(b->m_userText, dim->m_userText);
    EXPECT_EQ(b->m_textRotation, 0.25);
    EXPECT_EQ(b->m_horizontalRotation, -0.5);
    // Attachment, line spacing and the measurement are stored from R2000 on.
    bool r2000 = version >= V::R2000;
    EXPECT_EQ(b->m_attachment, r2000 ? 2 : 5);
    EXPECT_EQ(b->m_lineSpacingStyle, r2000 ? 2 : 1);
    EXPECT_EQ(b->m_lineSpacingFactor, r2000 ? 1.25 : 1.0);
    EXPECT_EQ(b->m_measurement, r2000 ? 42.125 : 0.0);
    EXPECT_EQ(b->m_dimStyleId.getHandle(), OdDbHandle(0x27));
    EXPECT_EQ(b->m_blockId.getHandle(), OdDbHandle(0x8A));
    return b;
  };
  auto pointsBack = [](const auto& b, const auto& in, std::initializer_list<OdGePoint3d OdDbDimension::*> members) {
    for (auto m : members) EXPECT_TRUE(same3((*b).*m, (*in).*m));
  };
  using D = OdDbDimension;
  {
    auto in = OdDbOrdinateDimension::createObject();
    for (int16_t bits : {0, 64, 128 | 64, 32}) {
      auto b = check(in, 6, bits);
      pointsBack(b, in, {&D::m_defPoint10, &D::m_def13, &D::m_def14});
    }
  }
  {
    auto in = OdDbRotatedDimension::createObject();
    auto b = check(in, 0, 128);
    pointsBack(b, in, {&D::m_def13, &D::m_def14, &D::m_defPoint10});
    EXPECT_EQ(b->m_oblique52, 0.75);
    EXPECT_EQ(b->m_rotation50, 1.5);
  }
  {
    auto in = OdDbAlignedDimension::createObject();
    auto b = check(in, 1, 32);
    pointsBack(b, in, {&D::m_def13, &D::m_def14, &D::m_defPoint10});
    EXPECT_EQ(b->m_oblique52, 0.75);
    EXPECT_EQ(b->m_rotation50, 0.0);
  }
  {
    auto in = OdDb3PointAngularDimension::createObject();
    pointsBack(check(in, 5, 0), in, {&D::m_defPoint10, &D::m_def13, &D::m_def14, &D::m_def15});
  }
  {
    // The arc point is stored in 2D and takes the text's elevation.
    auto in = OdDb2LineAngularDimension::createObject();
    pointsBack(check(in, 2, 0), in, {&D::m_def16, &D::m_def13, &D::m_def14, &D::m_def15, &D::m_defPoint10});
  }
  {
    auto in = OdDbRadialDimension::createObject();
    auto b = check(in, 4, 0);
    pointsBack(b, in, {&D::m_defPoint10, &D::m_def15});
    EXPECT_EQ(b->m_leaderLength40, 3.5);
  }
  {
    auto in = OdDbDiametricDimension::createObject();
    auto b = check(in, 3, 128);
    pointsBack(b, in, {&D::m_def15, &D::m_defPoint10});
    EXPECT_EQ(b->m_leaderLength40, 3.5);
  }
  {
    auto in = OdDbArcDimension::createObject();
    auto b = check(in, 5, 0);
    pointsBack(b, in, {&D::m_defPoint10, &D::m_def13, &D::m_def14, &D::m_def15, &D::m_def16});
    EXPECT_EQ(b->m_arcStartParam, 0.1);
    EXPECT_EQ(b->m_arcEndParam, 2.9);
    EXPECT_TRUE(b->m_hasLeader);
  }
  {
    auto in = OdDbRadialDimensionLarge::createObject();
    pointsBack(check(in, 9, 0), in, {&D::m_defPoint10, &D::m_def13, &D::m_def14, &D::m_def15});
  }
}

TEST_P(DwgFieldsRoundTrip, Viewport) {
  V version = GetParam();
  auto id = [&](uint64_t h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  for (size_t frozen : {0, 3}) {
    auto v = OdDbViewport::createObject();
    v->m_center = {148.5, 105, 0};
    v->m_width = 297;
    v->m_height = 210;
    v->m_viewTarget = {1, 2, 3};
    v->m_viewDirection = {0.5, -0.5, 0.7071};
    v->m_twist = 0.125;
    v->m_viewHeight = 400;
    v->m_lensLength = 35;
    v->m_frontClip = -1;
    v->m_backClip = 2;
    v->m_snapAngle = 0.25;
    v->m_viewCenter = {100, 200};
    v->m_snapBase = {-1, -2};
    v->m_snapSpacing = {0.5, 0.5};
    v->m_gridSpacing = {10, 20};
    v->m_circleSides = 1000;
    v->m_flags = 0x10000 | 0x20 | 2;
    v->m_plotStyleSheet = "monochrome.ctb";
    v->m_renderMode = 3;
    v->m_ucsPerViewport = true;
    v->m_ucsOrigin = {5, 5, 0};
    v->m_ucsXAxis = {0, 1, 0};
    v->m_ucsYAxis = {-1, 0, 0};
    v->m_elevation = 7;
    v->m_orthoType = 2;
    v->m_shadePlot = 3;
    for (size_t i = 0; i < frozen; ++i) v->m_frozenLayerIds.push_back(id(0x100 + i));
    v->m_clipEntityId = id(0x77);
    v->m_ucsId = id(0x78);
    v->m_ucsBaseId = id(0x79);
    v->m_visualStyleId = id(0x7A);
    auto b = roundTrip(*v, version, *db);
    EXPECT_TRUE(same3(b->m_center, v->m_center));
    EXPECT_EQ(b->m_width, 297.0);
    EXPECT_EQ(b->m_height, 210.0);
    if (version <= V::R14) {
      // The view is in the extended data: nothing else is stored.
      EXPECT_EQ(b->m_viewHeight, 0.0);
      EXPECT_TRUE(b->m_frozenLayerIds.empty());
      continue;
    }
    EXPECT_TRUE(same3(b->m_viewTarget, v->m_viewTarget) && same3(b->m_viewDirection, v->m_viewDirection));
    EXPECT_EQ(b->m_twist, 0.125);
    EXPECT_EQ(b->m_viewHeight, 400.0);
    EXPECT_EQ(b->m_lensLength, 35.0);
    EXPECT_EQ(b->m_frontClip, -1.0);
    EXPECT_EQ(b->m_backClip, 2.0);
    EXPECT_EQ(b->m_snapAngle, 0.25);
    for (auto m : {&OdDbViewport::m_viewCenter, &OdDbViewport::m_snapBase, &OdDbViewport::m_snapSpacing,
                   &OdDbViewport::m_gridSpacing})
      EXPECT_TRUE(same(((*b).*m).x, ((*v).*m).x) && same(((*b).*m).y, ((*v).*m).y));
    EXPECT_EQ(b->m_circleSides, 1000);
    EXPECT_EQ(b->m_flags, v->m_flags);
    EXPECT_EQ(b->m_plotStyleSheet, "monochrome.ctb");
    EXPECT_EQ(b->m_renderMode, 3);
    EXPECT_TRUE(b->m_ucsPerViewport);
    EXPECT_TRUE(same3(b->m_ucsOrigin, v->m_ucsOrigin) && same3(b->m_ucsXAxis, v->m_ucsXAxis) &&
                same3(b->m_ucsYAxis, v->m_ucsYAxis));
    EXPECT_EQ(b->m_elevation, 7.0);
    EXPECT_EQ(b->m_orthoType, 2);
    EXPECT_EQ(b->m_shadePlot, version >= V::R2004 ? 3 : 0);
    ASSERT_EQ(b->m_frozenLayerIds.size(), frozen);
    for (size_t i = 0; i < frozen; ++i) EXPECT_EQ(b->m_frozenLayerIds[i].getHandle(), OdDbHandle(0x100 + i));
    EXPECT_EQ(b->m_clipEntityId.getHandle(), OdDbHandle(0x77));
    EXPECT_EQ(b->m_ucsId.getHandle(), OdDbHandle(0x78));
    EXPECT_EQ(b->m_ucsBaseId.getHandle(), OdDbHandle(0x79));
    EXPECT_EQ(b->m_visualStyleId.getHandle(), version >= V::R2007 ? OdDbHandle(0x7A) : OdDbHandle());
  }
}

TEST_P(DwgFieldsRoundTrip, SplineByControlPointsOrByFitData) {
  V version = GetParam();
  auto control = OdDbSpline::createObject();  // rational, closed and periodic, with weights
  control->m_degree = 2;
  control->m_flags = 1 | 2 | 4;
  control->m_knots = {0, 0, 0, 0.5, 1, 1, 1};
  control->m_controlPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, -0.0}, {4, 0, 0}};
  control->m_weights = {1, 0.7071, 0.7071, 1};
  control->m_knotTolerance = 1e-9;
  control->m_controlTolerance = 2e-9;
  auto plain = OdDbSpline::createObject();  // open, no weights: comes back planar (8)
  plain->m_degree = 3;
  plain->m_knots = {0, 0, 0, 0, 1, 1, 1, 1};
  plain->m_controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  auto fit = OdDbSpline::createObject();  // fit data only, closed
  fit->m_degree = 3;
  fit->m_flags = 1 | 8;
  fit->m_fitTolerance = 0.001;
  fit->m_startTangent = {1, 0, 0};
  fit->m_endTangent = {0, -1, 0};
  fit->m_fitPoints = {{0, 0, 0}, {5, 5, 0}, {10, 0, 2}};
  struct Case { OdDbSpline* in; int16_t flagsBack; };
  // Before R2013 a spline stored by its fit data does not keep its closed flag.
  const Case cases[] = {{control.get(), 1 | 2 | 4}, {plain.get(), 8},
                        {fit.get(), int16_t(version >= V::R2013 ? 1 | 8 : 8)}};
  for (const Case& c : cases) {
    auto b = roundTrip(*c.in, version, *db);
    EXPECT_EQ(b->m_flags, c.flagsBack);
    EXPECT_EQ(b->m_degree, c.in->m_degree);
    EXPECT_EQ(b->m_knots, c.in->m_knots);
    EXPECT_EQ(b->m_weights, c.in->m_weights);
    ASSERT_EQ(b->m_controlPoints.size(), c.in->m_controlPoints.size());
    for (size_t i = 0; i < b->m_controlPoints.size(); ++i)
      EXPECT_TRUE(same3(b->m_controlPoints[i], c.in->m_controlPoints[i])) << i;
    ASSERT_EQ(b->m_fitPoints.size(), c.in->m_fitPoints.size());
    for (size_t i = 0; i < b->m_fitPoints.size(); ++i) EXPECT_TRUE(same3(b->m_fitPoints[i], c.in->m_fitPoints[i])) << i;
    if (c.in == fit.get()) {
      EXPECT_EQ(b->m_fitTolerance, 0.001);
      EXPECT_TRUE(same3(b->m_startTangent, fit->m_startTangent) && same3(b->m_endTangent, fit->m_endTangent));
    } else {
      EXPECT_EQ(b->m_knotTolerance, c.in->m_knotTolerance);
      EXPECT_EQ(b->m_controlTolerance, c.in->m_controlTolerance);
    }
  }
}

// A spline of neither stored form is bad data: nothing after its degree is taken.
TEST(DwgFields, SplineOfAnUnknownScenarioIsBadData) {
  DwgBitWriter w(V::R2000);
  w.writeBL(3);
  w.writeBL(3);
  w.writeBD(0.5);
  auto s = OdDbSpline::createObject();
  EXPECT_FALSE(readData(w, *s));
  EXPECT_EQ(s->m_degree, 3);
  EXPECT_EQ(s->m_flags, 0);
  EXPECT_EQ(s->m_fitTolerance, 1e-10);
}

TEST_P(DwgFieldsRoundTrip, ModelerData) {
  V version = GetParam();
  struct Case { int16_t modelerVersion; std::string sat, binary, satBack; };
  const std::string sab("ACIS BinaryFile\x00\x01\xff\x7e tail", 24);
  const Case cases[] = {
      {1, "", "", ""},  // an empty body
      // Masked and unmasked characters side by side; a tab comes back as a space, trailing
      // NULs are dropped.
      {1, "400 0 1 0\n@7 unknown ~!\tend \xc3\xa9 #\n", "", "400 0 1 0\n@7 unknown ~! end \xc3\xa9 #\n"},
      {1, std::string("body $-1 #\n\0\0", 14), "", "body $-1 #\n"},
      {2, "", sab, ""},
  };
  auto check = [&](auto m) {
    for (const Case& c : cases) {
      m->m_modelerVersion = c.modelerVersion;
      m->m_satData = c.sat;
      m->m_binaryData = c.binary;
      auto b = roundTrip(*m, version, *db);
      EXPECT_EQ(b->m_modelerVersion, c.modelerVersion);
      EXPECT_EQ(b->m_satData, c.satBack);
      EXPECT_EQ(b->m_binaryData, c.binary);
    }
  };
  check(OdDbRegion::createObject());
  check(OdDb3dSolid::createObject());
  check(OdDbBody::createObject());
}

TEST_P(DwgFieldsRoundTrip, MTextWithBackgrounds) {
  V version = GetParam();
  OdCmColor trueColor;
  trueColor.setColorIndex(5);
  trueColor.setRGB(0x12A4FE);
  OdCmColor bookColor = trueColor;
  bookColor.setColorName("RAL CLASSIC$RAL 1000");
  struct Case { int32_t flags; OdCmColor color; };
  // No background, a filled one in an index colour, a true colour and a book colour, and the
  // frame flag that carries the background fields from R2018 on.
  const Case cases[] = {{0, OdCmColor()}, {1, OdCmColor::fromIndex(3)}, {1 | 2, trueColor}, {1, bookColor},
                        {0x10, OdCmColor::fromIndex(0)}};
  for (const Case& c : cases) {
    auto m = OdDbMText::createObject();
    m->m_location = {10, 20, 0.5};
    m->m_normal = {0, 0, -1};
    m->m_direction = {0, 1, 0};
    m->m_width = 50;
    m->m_height = 2.5;
    m->m_attachment = 5;
    m->m_drawingDirection = 3;
    m->m_actualHeight = 7.5;
    m->m_actualWidth = 48;
    m->m_contents = version >= V::R2007 ? "{\\fArial|b1;\xce\xb1\xce\xb2}\\Pline" : "{\\fArial|b1;ab}\\Pline";
    m->m_styleId = db->getOdDbObjectId(OdDbHandle(0x11), true);
    m->m_lineSpacingStyle = 2;
    m->m_lineSpacingFactor = 0.75;
    m->m_backgroundFlags = c.flags;
    m->m_backgroundScale = 1.25;
    m->m_backgroundColor = c.color;
    auto b = roundTrip(*m, version, *db);
    EXPECT_TRUE(same3(b->m_location, m->m_location) && same3(b->m_normal, m->m_normal) &&
                same3(b->m_direction, m->m_direction));
    EXPECT_EQ(b->m_width, 50.0);
    EXPECT_EQ(b->m_height, 2.5);
    EXPECT_EQ(b->m_attachment, 5);
    EXPECT_EQ(b->m_drawingDirection, 3);
    EXPECT_EQ(b->m_actualHeight, 7.5);
    EXPECT_EQ(b->m_actualWidth, 48.0);
    EXPECT_EQ(b->m_contents, m->m_contents);
    EXPECT_EQ(b->m_styleId.getHandle(), OdDbHandle(0x11));
    EXPECT_EQ(b->m_lineSpacingStyle, version >= V::R2000 ? 2 : 1);
    EXPECT_EQ(b->m_lineSpacingFactor, version >= V::R2000 ? 0.75 : 1.0);
    EXPECT_EQ(b->m_backgroundFlags, version >= V::R2004 ? c.flags : 0);
    bool background = version >= V::R2004 && ((c.flags & 1) || (version >= V::R2018 && (c.flags & 0x10)));
    EXPECT_EQ(b->m_backgroundScale, background ? 1.25 : 1.5);
    EXPECT_EQ(b->m_backgroundColor, background ? c.color : OdCmColor());
    EXPECT_EQ(b->m_backgroundColor.colorNameA(), background ? c.color.colorNameA() : "");
    if (background) {
      EXPECT_EQ(b->m_backgroundColor.colorIndex(), c.color.colorIndex());
    }
  }
}

// R2018 MTEXT columns: static and dynamic ones, with and without their own heights; a model
// from DXF has no heights for dynamic columns of set heights, and the text's height stands in.
TEST_P(DwgFieldsRoundTrip, MTextColumns) {
  V version = GetParam();
  using dwgfields::MTextColumns;
  struct Case { int16_t type; uint32_t count; bool autoHeight; std::vector<double> heights, expected; };
  const Case cases[] = {
      {0, 0, false, {}, {}},
      {1, 3, true, {}, {}},
      {2, 2, true, {}, {}},
      {2, 3, false, {10, 12.5, 4}, {10, 12.5, 4}},
      {2, 2, false, {}, {7.5, 7.5}},
  };
  for (const Case& c : cases) {
    auto m = OdDbMText::createObject();
    m->m_width = 50;
    m->m_actualHeight = 7.5;
    m->m_contents = "one\\ntwo";
    MTextColumns in;
    in.type = c.type;
    in.count = c.count;
    in.width = 24;
    in.gutter = 2;
    in.autoHeight = c.autoHeight;
    in.flowReversed = c.type == 1;
    in.heights = c.heights;
    if (c.type) in.keep(*m);
    auto b = roundTrip(*m, version, *db);
    if (version < V::R2018 || c.type == 0) {
      EXPECT_TRUE(b->m_columnGroups.empty()) << c.type;
      continue;
    }
    MTextColumns out = MTextColumns::of(*b);
    EXPECT_EQ(out.type, c.type);
    EXPECT_EQ(out.count, c.count);
    EXPECT_EQ(out.width, 24.0);
    EXPECT_EQ(out.gutter, 2.0);
    EXPECT_EQ(out.autoHeight, c.autoHeight);
    EXPECT_EQ(out.flowReversed, c.type == 1);
    EXPECT_EQ(out.heights, c.expected) << c.type << " " << c.count;
  }
  // A damaged count from DXF is not taken as it stands: no heights are made up for it.
  if (version >= V::R2018) {
    auto m = OdDbMText::createObject();
    MTextColumns in;
    in.type = 2;
    in.count = 2000000000;
    in.keep(*m);
    MTextColumns out = MTextColumns::of(*roundTrip(*m, version, *db));
    EXPECT_EQ(out.count, uint32_t(MTextColumns::kMaxCount));
    EXPECT_EQ(out.heights.size(), size_t(MTextColumns::kMaxCount));
  }
}

TEST_P(DwgFieldsRoundTrip, TableGridAndStyle) {
  V version = GetParam();
  auto t = OdDbTable::createObject();
  t->m_position = {0, 100, 0};
  t->setScales(1, 1, 1);
  t->m_blockRecordId = db->getOdDbObjectId(OdDbHandle(0x2F0), true);
  t->m_horizontalDirection = {0, 1, 0};
  t->m_columns = 3;
  t->m_rows = 1000;
  t->m_tableStyleId = db->getOdDbObjectId(OdDbHandle(0x2F1), true);
  DwgChildLinks links;
  auto b = roundTrip(*t, version, *db, &links);
  EXPECT_TRUE(same3(b->m_position, t->m_position));
  EXPECT_EQ(b->m_blockRecordId.getHandle(), OdDbHandle(0x2F0));
  EXPECT_TRUE(same3(b->m_horizontalDirection, t->m_horizontalDirection));
  EXPECT_EQ(b->m_columns, 3);
  EXPECT_EQ(b->m_rows, 1000);
  EXPECT_EQ(b->m_tableStyleId.getHandle(), OdDbHandle(0x2F1));
  EXPECT_TRUE(links.children.empty());
}

TEST_P(DwgFieldsRoundTrip, AttributesAndDefinitions) {
  V version = GetParam();
  auto fill = [&](auto a, bool multiLine) {
    a->m_position = {3, 4, 0};
    a->m_alignmentPoint = a->m_position;
    a->m_height = 0.25;
    a->m_text = "VALUE";
    a->m_styleId = db->getOdDbObjectId(OdDbHandle(0x11), true);
    a->m_tag = "PART_NO";
    a->m_fieldLength = 0;
    a->m_attributeFlags = 1 | 8;
    a->m_lockPosition = true;
    a->m_isMText = multiLine;
    return a;
  };
  auto common = [&](const auto& b, const auto& a) {
    EXPECT_TRUE(same3(b->m_position, a->m_position));
    EXPECT_EQ(b->m_height, 0.25);
    EXPECT_EQ(b->m_text, "VALUE");
    EXPECT_EQ(b->m_styleId.getHandle(), OdDbHandle(0x11));
    EXPECT_EQ(b->m_tag, "PART_NO");
    EXPECT_EQ(b->m_attributeFlags, 1 | 8);
    EXPECT_EQ(b->m_lockPosition, version >= V::R2007);
    // Only R2018 and later store multi-line attributes (with an embedded MTEXT).
    EXPECT_EQ(b->m_isMText, a->m_isMText && version >= V::R2018);
  };
  for (bool multiLine : {false, true}) {
    auto a = fill(OdDbAttribute::createObject(), multiLine);
    common(roundTrip(*a, version, *db), a);
    auto def = fill(OdDbAttributeDefinition::createObject(), multiLine);
    def->m_prompt = "Part number?";
    auto b = roundTrip(*def, version, *db);
    common(b, def);
    EXPECT_EQ(b->m_prompt, "Part number?");
  }
}

TEST_P(DwgFieldsRoundTrip, HatchPathsPatternsAndGradients) {
  V version = GetParam();
  auto id = [&](uint64_t h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  auto samePoints = [](const std::vector<OdGePoint2d>& a, const std::vector<OdGePoint2d>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i].x, b[i].x) || !same(a[i].y, b[i].y)) return false;
    return true;
  };
  auto h = OdDbHatch::createObject();
  h->m_elevation = 2;
  h->m_normal = {0, 0, -1};
  h->m_patternName = "ANSI31";
  h->m_associative = true;
  // A polyline path with bulges, one with zero bulges only (the model drops them), and an
  // edge path with one edge of each kind; the derived flag brings the pixel size.
  OdDbHatchLoop poly;
  poly.flags = OdDbHatchLoop::kPolyline | OdDbHatchLoop::kExternal;
  poly.vertices = {{0, 0}, {10, 0}, {10, 10}};
  poly.bulges = {0, 0.5, 0};
  poly.sourceIds = {id(0x90), id(0x91)};
  OdDbHatchLoop flat = poly;
  flat.flags = OdDbHatchLoop::kPolyline | OdDbHatchLoop::kDerived;
  flat.bulges = {0, 0, 0};
  flat.closed = false;
  flat.sourceIds = {};
  OdDbHatchLoop edges;
  edges.flags = OdDbHatchLoop::kOutermost;
  OdDbHatchEdge line, arc, ell, spline;
  line.type = OdDbHatchEdge::kLine;
  line.p1 = {0, 0};
  line.p2 = {5, -0.0};
  arc.type = OdDbHatchEdge::kCirArc;
  arc.p1 = {5, 5};
  arc.radius = 5;
  arc.startAngle = 0;
  arc.endAngle = 1.5;
  arc.ccw = false;
  ell.type = OdDbHatchEdge::kEllArc;
  ell.p1 = {1, 1};
  ell.p2 = {3, 0};
  ell.radius = 0.5;
  ell.endAngle = 3;
  spline.type = OdDbHatchEdge::kSpline;
  spline.degree = 3;
  spline.rational = true;
  spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  spline.controlPoints = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  spline.weights = {1, 0.5, 0.5, 1};
  if (version >= V::R2010) {
    spline.fitPoints = {{0, 0}, {4, 0}};
    spline.startTangent = OdGeVector2d(1, 1);
    spline.endTangent = OdGeVector2d(1, -1);
  }
  edges.edges = {line, arc, ell, spline};
  edges.sourceIds = {id(0x92)};
  h->m_loops = {poly, flat, edges};
  h->m_hatchStyle = 1;
  h->m_patternType = 1;
  h->m_patternAngle = 0.785;
  h->m_patternScale = 2;
  h->m_patternDouble = true;
  OdDbHatchPatternLine pl;
  pl.angle = 0.785;
  pl.base = {0, 0};
  pl.offset = OdGeVector2d(-2.25, 2.25);
  pl.dashes = {3.175, -1.5875};
  h->m_patternLines = {pl, OdDbHatchPatternLine()};
  h->m_pixelSize = 0.125;
  h->m_seedPoints = {{5, 5}};
  h->m_gradient = true;
  h->m_gradientAngle = 0.5;
  h->m_gradientShift = 0.25;
  h->m_gradientTint = 0.75;
  h->m_gradientName = "LINEAR";
  OdCmColor c1, c2;
  c1.setRGB(0xFF0000);
  c2.setRGB(0x0000FF);
  // An index colour stays one; the places are the model's own.
  h->m_gradientColors = {c1, OdCmColor::fromIndex(5), c2};
  h->m_gradientShifts = {0.0, 0.3, 1.0};

  auto b = roundTrip(*h, version, *db);
  EXPECT_EQ(b->m_elevation, 2.0);
  EXPECT_TRUE(same3(b->m_normal, h->m_normal));
  EXPECT_EQ(b->m_patternName, "ANSI31");
  EXPECT_FALSE(b->m_solidFill);
  EXPECT_TRUE(b->m_associative);
  ASSERT_EQ(b->m_loops.size(), 3u);
  for (size_t li = 0; li < 3; ++li) {
    const OdDbHatchLoop &in = h->m_loops[li], &out = b->m_loops[li];
    EXPECT_EQ(out.flags, in.flags) << li;
    EXPECT_EQ(out.closed, in.closed) << li;
    EXPECT_TRUE(samePoints(out.vertices, in.vertices)) << li;
    EXPECT_EQ(out.bulges, li == 1 ? std::vector<double>{} : in.bulges) << li;
    ASSERT_EQ(out.sourceIds.size(), in.sourceIds.size()) << li;
    for (size_t i = 0; i < in.sourceIds.size(); ++i) EXPECT_EQ(out.sourceIds[i], in.sourceIds[i]);
    ASSERT_EQ(out.edges.size(), in.edges.size()) << li;
    for (size_t ei = 0; ei < in.edges.size(); ++ei) {
      const OdDbHatchEdge &e = in.edges[ei], &f = out.edges[ei];
      EXPECT_EQ(f.type, e.type) << ei;
      EXPECT_TRUE(samePoints({f.p1}, {e.p1}));
      if (e.type != OdDbHatchEdge::kCirArc) {
        EXPECT_TRUE(samePoints({f.p2}, {e.p2}));
      }
      EXPECT_EQ(f.radius, e.radius);
      EXPECT_EQ(f.startAngle, e.startAngle);
      EXPECT_EQ(f.endAngle, e.endAngle);
      EXPECT_EQ(f.ccw, e.ccw);
      EXPECT_EQ(f.degree, e.degree);
      EXPECT_EQ(f.rational, e.rational);
      EXPECT_EQ(f.knots, e.knots);
      EXPECT_EQ(f.weights, e.weights);
      EXPECT_TRUE(samePoints(f.controlPoints, e.controlPoints));
      EXPECT_TRUE(samePoints(f.fitPoints, e.fitPoints));
      EXPECT_EQ(f.startTangent.x, e.startTangent.x);
      EXPECT_EQ(f.endTangent.y, e.endTangent.y);
    }
  }
  EXPECT_EQ(b->m_hatchStyle, 1);
  EXPECT_EQ(b->m_patternType, 1);
  EXPECT_EQ(b->m_patternAngle, 0.785);
  EXPECT_EQ(b->m_patternScale, 2.0);
  EXPECT_TRUE(b->m_patternDouble);
  ASSERT_EQ(b->m_patternLines.size(), 2u);
  EXPECT_EQ(b->m_patternLines[0].angle, 0.785);
  EXPECT_EQ(b->m_patternLines[0].offset.x, -2.25);
  EXPECT_EQ(b->m_patternLines[0].offset.y, 2.25);
  EXPECT_EQ(b->m_patternLines[0].dashes, pl.dashes);
  EXPECT_TRUE(b->m_patternLines[1].dashes.empty());
  EXPECT_EQ(b->m_pixelSize, 0.125);
  EXPECT_TRUE(samePoints(b->m_seedPoints, h->m_seedPoints));
  // Gradients are stored from R2004 on.
  bool gradient = version >= V::R2004;
  EXPECT_EQ(b->m_gradient, gradient);
  EXPECT_EQ(b->m_gradientAngle, gradient ? 0.5 : 0.0);
  EXPECT_EQ(b->m_gradientTint, gradient ? 0.75 : 0.0);
  EXPECT_EQ(b->m_gradientName, gradient ? "LINEAR" : "");
  ASSERT_EQ(b->m_gradientColors.size(), gradient ? 3u : 0u);
  if (gradient) {
    EXPECT_EQ(b->m_gradientColors, h->m_gradientColors);
    EXPECT_EQ(b->m_gradientColors[0].rgb(), 0xFF0000u);
    EXPECT_EQ(b->m_gradientColors[2].rgb(), 0x0000FFu);
    EXPECT_EQ(b->m_gradientShifts, h->m_gradientShifts);
    // Without places of its own (from DXF), a gradient's colours are at 0, 1, ...
    h->m_gradientShifts.clear();
    EXPECT_EQ(roundTrip(*h, version, *db)->m_gradientShifts, (std::vector<double>{0, 1, 2}));
  }

  // A solid fill stores no pattern.
  auto solid = OdDbHatch::createObject();
  solid->m_solidFill = true;
  solid->m_patternName = "SOLID";
  solid->m_patternAngle = 1;
  solid->m_loops = {poly};
  auto sb = roundTrip(*solid, version, *db);
  EXPECT_TRUE(sb->m_solidFill);
  EXPECT_EQ(sb->m_patternAngle, 0.0);
  EXPECT_EQ(sb->m_loops.size(), 1u);
}

// A multileader of each content kind: its lines come back each ending at its landing point
// with its dog-leg (a vertical attachment or a line without vertices has none), the content's
// fields and the block content's attribute values.
TEST_P(DwgFieldsRoundTrip, MLeaderTextAndBlockContent) {
  V version = GetParam();
  auto id = [&](unsigned h) { return db->getOdDbObjectId(OdDbHandle(h), true); };
  auto common = [&](OdDbMLeader& m) {
    m.m_styleId = id(0x30);
    m.m_arrowHeadId = id(0x31);
    m.m_leaderLines = {{{0, 0, 0}, {5, 5, 0}, {10, 5, 0}}, {{0, -4, 1.5}, {10, 5, 0}}, {}};
    m.m_leaderDoglegs = {{2.5, 0, 0}, {0, -0.5, 0}, {}};
    m.m_leaderType = 2;
    m.m_enableLanding = false;
    m.m_enableDogleg = true;
    m.m_arrowSize = 0.18;
    m.m_textHeight = 2.5;
    m.m_landingGap = 0.09;
    m.m_textFrame = true;
  };
  auto text = OdDbMLeader::createObject();
  common(*text);
  text->m_contentType = OdDbMLeader::kMTextContent;
  text->m_text = version >= V::R2007 ? "Ma\xc3\x9f" "e\\Pline" : "Mass\\Pline";
  text->m_textStyleId = id(0x32);
  text->m_textLocation = {12.5, 6, 0};
  text->m_textDirection = {0, 1, 0};
  text->m_textWidth = 40;
  text->m_textAttachment = 4;
  text->m_textFlow = 6;
  auto tb = roundTrip(*text, version, *db);
  EXPECT_EQ(tb->m_leaderLines, text->m_leaderLines);
  ASSERT_EQ(tb->m_leaderDoglegs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(same3(tb->m_leaderDoglegs[i], text->m_leaderDoglegs[i])) << i;
  EXPECT_EQ(tb->m_contentType, OdDbMLeader::kMTextContent);
  EXPECT_EQ(tb->m_text, text->m_text);
  EXPECT_EQ(tb->m_textStyleId.getHandle(), OdDbHandle(0x32));
  EXPECT_TRUE(same3(tb->m_textLocation, text->m_textLocation) && same3(tb->m_textDirection, text->m_textDirection));
  EXPECT_EQ(tb->m_textWidth, 40.0);
  EXPECT_EQ(tb->m_textAttachment, 4);
  EXPECT_EQ(tb->m_textFlow, 6);
  EXPECT_EQ(tb->m_styleId.getHandle(), OdDbHandle(0x30));
  EXPECT_EQ(tb->m_arrowHeadId.getHandle(), OdDbHandle(0x31));
  EXPECT_EQ(tb->m_leaderType, 2);
  EXPECT_FALSE(tb->m_enableLanding);
  EXPECT_TRUE(tb->m_enableDogleg);
  EXPECT_EQ(tb->m_arrowSize, 0.18);
  EXPECT_EQ(tb->m_textHeight, 2.5);
  EXPECT_EQ(tb->m_landingGap, 0.09);
  EXPECT_TRUE(tb->m_textFrame);
  EXPECT_TRUE(tb->m_blockContentId.isNull());

  auto block = OdDbMLeader::createObject();
  common(*block);
  block->m_contentType = OdDbMLeader::kBlockContent;
  block->m_blockContentId = id(0x40);
  block->m_blockNormal = {0, 0, -1};
  block->m_blockPosition = {20, 30, 0};
  block->m_blockScale = {2, 2, 1};
  block->m_blockRotation = 0.75;
  block->m_blockLabels = {{id(0x41), "A-101", 0, 0.0}, {id(0x42), "", 1, 12.5}};
  auto bb = roundTrip(*block, version, *db);
  EXPECT_EQ(bb->m_leaderLines, block->m_leaderLines);
  EXPECT_EQ(bb->m_contentType, OdDbMLeader::kBlockContent);
  EXPECT_EQ(bb->m_blockContentId.getHandle(), OdDbHandle(0x40));
  EXPECT_TRUE(same3(bb->m_blockNormal, block->m_blockNormal) && same3(bb->m_blockPosition, block->m_blockPosition) &&
              same3(bb->m_blockScale, block->m_blockScale));
  EXPECT_EQ(bb->m_blockRotation, 0.75);
  ASSERT_EQ(bb->m_blockLabels.size(), 2u);
  EXPECT_EQ(bb->m_blockLabels[0].attdefId.getHandle(), OdDbHandle(0x41));
  EXPECT_EQ(bb->m_blockLabels[0].text, "A-101");
  EXPECT_EQ(bb->m_blockLabels[1].index, 1);
  EXPECT_EQ(bb->m_blockLabels[1].width, 12.5);
  EXPECT_TRUE(bb->m_text.empty());

  // Nothing but the style: no leaders and no content.
  auto bare = OdDbMLeader::createObject();
  bare->m_contentType = OdDbMLeader::kNoneContent;
  bare->m_arrowSize = 0.25;
  auto nb = roundTrip(*bare, version, *db);
  EXPECT_TRUE(nb->m_leaderLines.empty());
  EXPECT_EQ(nb->m_contentType, OdDbMLeader::kNoneContent);
  EXPECT_EQ(nb->m_arrowSize, 0.25);
}

// A file's leader root keeps several lines that share its landing point and dog-leg, and a
// vertical root has no dog-leg; its lines come back ending at the landing point.
TEST(DwgFields, MLeaderRootLinesShareTheLandingAndDogleg) {
  for (V version : {V::R2007, V::R2010}) {
    DwgBitWriter w(version);
    if (version >= V::R2010) w.writeBS(2);
    w.writeBL(1);                      // one root
    w.writeB(true);                    // landing
    w.writeB(true);                    // dog-leg direction
    w.write3BD({10, 5, 0});
    w.write3BD({-2, 0, 0});            // not yet a unit vector
    w.writeBL(0);                      // breaks
    w.writeBL(0);                      // root index
    w.writeBD(3.0);                    // dog-leg length
    w.writeBL(2);                      // lines
    for (double y : {0.0, 8.0}) {
      w.writeBL(1);
      w.write3BD({0, y, 0});
      w.writeBL(0);                    // break info
      w.writeBL(0);                    // line index
      if (version >= V::R2010) {
        w.writeBS(1);                  // type
        w.writeBS(256);                // colour: by layer
        w.writeBL(0);
        w.writeRC(0);
        w.writeBL(-2);                 // weight
        w.writeBD(0.18);               // arrow size
        w.writeBL(0);                  // overrides
      }
    }
    if (version >= V::R2010) w.writeBS(1);  // vertical: no dog-leg
    auto m = OdDbMLeader::createObject();
    readData(w, *m);  // the data stops after the roots
    ASSERT_EQ(m->m_leaderLines.size(), 2u) << dwgVersionId(version);
    for (const auto& line : m->m_leaderLines) {
      ASSERT_EQ(line.size(), 2u);
      EXPECT_EQ(line.back(), OdGePoint3d(10, 5, 0));
    }
    ASSERT_EQ(m->m_leaderDoglegs.size(), 2u);
    OdGeVector3d dogleg = version >= V::R2010 ? OdGeVector3d() : OdGeVector3d(-3, 0, 0);
    EXPECT_EQ(m->m_leaderDoglegs[0], dogleg);
    EXPECT_EQ(m->m_leaderDoglegs[1], dogleg);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgFieldsRoundTrip, ::testing::ValuesIn(kVersions));

}  // namespace
