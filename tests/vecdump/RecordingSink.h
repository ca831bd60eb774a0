// A receiver that records every conveyor call as one line of text and keeps the box of what
// it saw; curves it is handed are also tessellated (through the simplifier base) into the
// extents, so the box is that of the drawn geometry.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "OdGiConveyorContext.h"
#include "OdGiFontServices.h"
#include "OdGiGeometrySimplifier.h"

// Methods that receive ready vertices mostly put them straight into extents. Curves go through
// measure, which runs the base class method; its segments come back through polylineOut and
// polygonOut and grow the box there.
class RecordingSink : public OdGiGeometrySimplifier {
public:
  struct Call {
    std::string name;  // "circleProc", "polylineOut", ...
    std::string text;  // the call with its arguments
    // Holds every point passed to add, while text shows only the first eight.
    OdGePoint3dArray points;
    OdGeVector3d normal;
    // Filled in for circles given by centre, for such arcs and for elliptical arcs, where radius
    // is the major one. Other calls leave both at 0.
    double radius = 0, sweep = 0;
    std::wstring message;
    std::int16_t color = -1;  // effective colour index when the sink has a draw context
    bool filled = false;
    // Not owned; it can be followed only while the drawable itself still exists.
    const OdRxObject* drawable = nullptr;
  };
  std::vector<Call> calls;
  OdGeExtents3d extents;
  // measure turns this off while the base class runs, so the segments of a curve are not listed
  // next to the curve itself.
  bool recordOutputs = true;  // also record polylineOut / polygonOut
  // When false, calls stays empty, so count, first and dump find nothing, but callCount and
  // extents still grow.
  bool keepCalls = true;      // false: only count and measure (benchmarks)
  std::size_t callCount = 0;

  // The name must match exactly. The three-point forms are recorded as circleProc3 and
  // circArcProc3 and are not counted with the others.
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
  }
  // Returns null when there is no such call. The pointer goes into calls, so a later recorded call
  // may reallocate the vector and leave it dangling.
  const Call* first(const std::string& name) const {
    for (const Call& c : calls)
      if (c.name == name) return &c;
    return nullptr;
  }
  std::string dump() const {
    std::string s;
    for (const Call& c : calls) s += c.text + "\n";
    return s;
  }

  // Six significant digits hide small rounding differences: 0.1 + 0.2 and 0.3 both print as 0.3,
  // which keeps dumps comparable.
  static std::string num(double v) {
    char buf[64];
    if (v == 0) v = 0;  // no "-0"
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
  }
  static std::string pt(const OdGePoint3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }
  static std::string vec(const OdGeVector3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }

  void polylineOut(std::int32_t n, const OdGePoint3d* v) override {
    // Done even when outputs are not recorded, because measure relies on it to get the box of a
    // curve.
    for (std::int32_t i = 0; i < n; ++i) extents.addPoint(v[i]);
    if (recordOutputs) add("polylineOut", n, v);
  }
  void polygonOut(std::int32_t n, const OdGePoint3d* v) override {
    for (std::int32_t i = 0; i < n; ++i) extents.addPoint(v[i]);
    if (recordOutputs) add("polygonOut", n, v);
  }

  void plineProc(const OdGiPolyline& p, const OdGeMatrix3d* x, unsigned f, unsigned n) override {
    Call& c = add("plineProc", 0, nullptr);
    // The text is completed before measure runs. If the base calls back into a method that adds a
    // record, calls may reallocate and c would no longer be valid.
    c.text += " verts=" + std::to_string(p.numVerts()) + (p.isClosed() ? " closed" : " open");
    measure([&] { OdGiGeometrySimplifier::plineProc(p, x, f, n); });
  }
  void polylineProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e,
                    OdGsMarker m) override {
    add("polylineProc", n, v);
    // Measured here without the base class, so a polyline leads to no polylineOut of its own.
    for (std::int32_t i = 0; i < n; ++i) extents.addPoint(v[i]);
  }
  void polygonProc(std::int32_t n, const OdGePoint3d* v, const OdGeVector3d* nrm, const OdGeVector3d* e) override {
    add("polygonProc", n, v);
    for (std::int32_t i = 0; i < n; ++i) extents.addPoint(v[i]);
  }
  // The line is endless and has no box, so its two points are recorded but kept out of extents.
  // The same holds for a ray.
  void xlineProc(const OdGePoint3d& a, const OdGePoint3d& b) override {
    OdGePoint3d pts[2] = {a, b};
    add("xlineProc", 2, pts);
  }
  void rayProc(const OdGePoint3d& a, const OdGePoint3d& b) override {
    OdGePoint3d pts[2] = {a, b};
    add("rayProc", 2, pts);
  }
  void meshProc(std::int32_t r, std::int32_t c, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                const OdGiVertexData* vd) override {
    // The vertices form a grid of r rows by c columns, so 3 rows and 4 columns read 12 points from
    // v.
    Call& k = add("meshProc", r * c, v);
    k.text += " rows=" + std::to_string(r) + " cols=" + std::to_string(c);
    for (std::int32_t i = 0; i < r * c; ++i) extents.addPoint(v[i]);
  }
  void shellProc(std::int32_t nv, const OdGePoint3d* v, std::int32_t fs, const std::int32_t* fl, const OdGiEdgeData* e,
                 const OdGiFaceData* f, const OdGiVertexData* vd) override {
    Call& k = add("shellProc", nv, v);
    // fs is the length of the face list, which also holds the vertex count of each face: a single
    // triangle gives 4.
    k.text += " faces=" + std::to_string(fs);
    for (std::int32_t i = 0; i < nv; ++i) extents.addPoint(v[i]);
  }
  void circleProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    Call& k = add("circleProc", 1, &c);
    k.radius = r;
    k.normal = n;
    k.text += " r=" + num(r) + " n=" + vec(n);
    // Only the centre is recorded as a point; the box comes from the tessellated rim.
    measure([&] { OdGiGeometrySimplifier::circleProc(c, r, n, e); });
  }
  void circleProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, const OdGeVector3d* e) override {
    OdGePoint3d pts[3] = {a, b, c};
    add("circleProc3", 3, pts);
    measure([&] { OdGiGeometrySimplifier::circleProc(a, b, c, e); });
  }
  void circArcProc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sw,
                   OdGiArcType t, const OdGeVector3d* e) override {
    Call& k = add("circArcProc", 1, &c);
    k.radius = r;
    k.normal = n;
    k.sweep = sw;
    k.text += " r=" + num(r) + " n=" + vec(n) + " start=" + vec(s) + " sweep=" + num(sw);
    measure([&] { OdGiGeometrySimplifier::circArcProc(c, r, n, s, sw, t, e); });
  }
  void circArcProc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t,
                   const OdGeVector3d* e) override {
    OdGePoint3d pts[3] = {a, b, c};
    add("circArcProc3", 3, pts);
    measure([&] { OdGiGeometrySimplifier::circArcProc(a, b, c, t, e); });
  }
  void ellipArcProc(const OdGeEllipArc3d& a, const OdGePoint3d* o, OdGiArcType t, const OdGeVector3d* e) override {
    OdGePoint3d c = a.center();
    Call& k = add("ellipArcProc", 1, &c);
    k.radius = a.majorRadius();
    k.normal = a.normal();
    // The sweep is the difference of the end and start angles, so an arc from 1 to 3 has a sweep
    // of 2.
    k.sweep = a.endAng() - a.startAng();
    // The axis is multiplied by its radius, so the printed vector shows both the direction and the
    // length of the major half-axis.
    k.text += " major=" + vec(a.majorAxis() * a.majorRadius()) + " minor=" + num(a.minorRadius()) +
              " start=" + num(a.startAng()) + " end=" + num(a.endAng());
    measure([&] { OdGiGeometrySimplifier::ellipArcProc(a, o, t, e); });
  }
  void nurbsProc(const OdGeNurbCurve3d& c) override {
    Call& k = add("nurbsProc", 0, nullptr);
    k.text += " degree=" + std::to_string(c.degree()) + " ctrl=" + std::to_string(c.numControlPoints());
    // The box comes from the tessellated curve and not from the control points, which may lie well
    // outside it.
    measure([&] { OdGiGeometrySimplifier::nurbsProc(c); });
  }
  void textProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, const wchar_t* m, std::int32_t n,
                bool raw, const OdGiTextStyle* s, const OdGeVector3d* e) override {
    Call& k = add("textProc", 1, &p);
    // A null pointer gives an empty message. A negative n means that the text ends at its null
    // character; otherwise exactly n characters are taken, and no terminator is needed.
    std::wstring msg = m ? (n < 0 ? std::wstring(m) : std::wstring(m, size_t(n))) : std::wstring();
    k.message = msg;
    k.text += " dir=" + vec(d) + " up=" + vec(u) + " \"" + OdString(msg).toUtf8() + "\"";
    // The text's box from its fonts' metrics: advance width, descent to height.
    OdGePoint3d corners[4];
    // When no box can be worked out, the insertion point still goes into extents, so the text
    // leaves a trace in the box.
    if (odGiTextBox(p, d, u, m, n, raw, s, corners))
      for (const OdGePoint3d& q : corners) extents.addPoint(q);
    else
      extents.addPoint(p);
  }
  void shapeProc(const OdGePoint3d& p, const OdGeVector3d& d, const OdGeVector3d& u, int n, const OdGiTextStyle* s,
                 const OdGeVector3d* e) override {
    Call& k = add("shapeProc", 1, &p);
    k.text += " shape=" + std::to_string(n);
    extents.addPoint(p);
  }
  void rasterProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage* img,
                  const OdGePoint2d* b, std::uint32_t nb, bool t, double br, double c, double f) override {
    Call& k = add("rasterProc", 1, &o);
    k.text += " u=" + vec(u) + " v=" + vec(v);
    // The u and v vectors appear in the text only; of the image, just this origin enters the box.
    extents.addPoint(o);
  }
  void metafileProc(const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiMetafile* m, bool d,
                    bool a) override {
    // Recorded only; extents stays as it was.
    add("metafileProc", 1, &o);
  }
  void polypointProc(std::int32_t n, const OdGePoint3d* v, const OdCmColor* c, const OdCmTransparency* t,
                     const OdGeVector3d* nr, const OdGeVector3d* e, const OdGsMarker* m, std::int32_t ps) override {
    add("polypointProc", n, v);
    for (std::int32_t i = 0; i < n; ++i) extents.addPoint(v[i]);
  }
  void rowOfDotsProc(std::int32_t n, const OdGePoint3d& s, const OdGeVector3d& d) override {
    add("rowOfDotsProc", 1, &s);
  }
  void edgeProc(const OdGiEdge2dArray& e, const OdGeMatrix3d* x) override {
    Call& k = add("edgeProc", 0, nullptr);
    k.text += " edges=" + std::to_string(e.size());
    measure([&] { OdGiGeometrySimplifier::edgeProc(e, x); });
  }

private:
  // Runs a base class call for its effect on extents. The flag is put back to its former value and
  // not simply to true, so nested calls and a sink whose recording is switched off keep their
  // setting.
  template <class F>
  void measure(F f) {
    bool saved = recordOutputs;
    recordOutputs = false;
    f();
    recordOutputs = saved;
  }
  // Starts a record and returns it for the caller to complete. The reference is good only until
  // the next add, which may move the vector's elements or reset scratch.
  Call& add(const char* name, std::int32_t n, const OdGePoint3d* v) {
    ++callCount;
    if (!keepCalls) {
      // Callers fill in the returned record without checking keepCalls, so they get a fresh
      // throwaway one here.
      scratch = Call();
      return scratch;
    }
    calls.emplace_back();
    Call& c = calls.back();
    c.name = name;
    c.text = name;
    // Without a draw context the colour stays -1, filled stays false and drawable stays null.
    if (OdGiConveyorContext* ctx = drawContext()) {
      c.color = ctx->effectiveTraits().color();
      c.filled = ctx->effectiveTraits().fillType() == kOdGiFillAlways;
      c.drawable = ctx->currentDrawable();
    }
    // The test on v lets a caller pass null when it has no points to record.
    for (std::int32_t i = 0; i < n && v; ++i) {
      c.points.append(v[i]);
      if (i < 8) c.text += " " + pt(v[i]);
    }
    // A call with 12 points shows eight of them and then "... (12 points)", which keeps the dump
    // lines short.
    if (n > 8) c.text += " ... (" + std::to_string(n) + " points)";
    return c;
  }
  Call scratch;
};
