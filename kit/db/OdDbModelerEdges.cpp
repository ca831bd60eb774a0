#include "OdDbModelerEdges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

#include "OdDbEntities.h"

// Both forms hold the same records: a type name ("edge", "straight-curve"), then pointers to
// other records by number ($N), integers, reals, words ("forward"), braces around a curve's own
// data, and "#" at the end. Records are numbered from 0 in the order they come; the header is
// not a record, but the binary form's "asmheader" is.
namespace {

enum class Tok : std::uint8_t { kPtr, kInt, kReal, kWord, kOpen, kClose };

struct Token {
  Tok kind = Tok::kWord;
  double num = 0;
  std::string_view word;
  bool isNumber() const { return kind == Tok::kInt || kind == Tok::kReal; }
};

Token token(Tok kind, double num = 0) {
  Token t;
  t.kind = kind;
  t.num = num;
  return t;
}

struct Record {
  std::string_view type;
  std::vector<Token> items;
};

struct Model {
  std::vector<Record> records;
  std::deque<std::string> names;  // type names the binary form builds from parts
  std::string problem;
};

bool isEndMark(std::string_view type) { return type.substr(0, 7) == "End-of-"; }

// ---- SAT text --------------------------------------------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

bool parseNumber(std::string_view w, Token& t) {
  if (w.empty()) return false;
  const char* b = w.data();
  const char* e = b + w.size();
  if (*b == '+') ++b;
  if (w.find_first_of(".eE") == std::string_view::npos) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return false;
    t.kind = Tok::kInt;
    t.num = double(v);
    return true;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return false;
  t.kind = Tok::kReal;
  t.num = v;
  return true;
}

void readText(std::string_view s, Model& m) {
  size_t at = s.find('\n');
  if (at == std::string_view::npos) { m.problem = "no records"; return; }
  ++at;
  // The product and units lines (of the later versions) start with a number; records with a name.
  while (at < s.size()) {
    size_t p = at;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    if (p >= s.size() || !(s[p] >= '0' && s[p] <= '9')) break;
    size_t nl = s.find('\n', p);
    at = nl == std::string_view::npos ? s.size() : nl + 1;
  }
  Record rec;
  bool open = false;
  while (at < s.size()) {
    while (at < s.size() && isSpace(s[at])) ++at;
    if (at >= s.size()) break;
    size_t end = at;
    while (end < s.size() && !isSpace(s[end])) ++end;
    std::string_view w = s.substr(at, end - at);
    at = end;
    if (!open) {
      // Files saved with numbered records put "-N" before the name.
      if (w.size() > 1 && w[0] == '-' && w[1] >= '0' && w[1] <= '9') continue;
      if (isEndMark(w)) break;
      rec = Record{w, {}};
      open = true;
      continue;
    }
    Token t = token(Tok::kWord);
    if (w == "#") {
      m.records.push_back(std::move(rec));
      open = false;
      continue;
    }
    if (w == "{") t.kind = Tok::kOpen;
    else if (w == "}") t.kind = Tok::kClose;
    else if (w[0] == '$') {
      Token n = token(Tok::kInt);
      if (!parseNumber(w.substr(1), n) || n.kind != Tok::kInt) { m.problem = "bad pointer"; return; }
      t.kind = Tok::kPtr;
      t.num = n.num;
    } else if (w[0] == '@' && w.size() > 1) {
      // "@N text": a string of N characters after the space.
      Token n = token(Tok::kInt);
      if (!parseNumber(w.substr(1), n) || n.kind != Tok::kInt || n.num < 0) { m.problem = "bad string"; return; }
      if (n.num > double(s.size())) { m.problem = "string past the end"; return; }
      size_t len = size_t(n.num);
      if (at < s.size()) ++at;
      if (len > s.size() - at) { m.problem = "string past the end"; return; }
      t.word = s.substr(at, len);
      at += len;
    } else if (!parseNumber(w, t)) {
      t.kind = Tok::kWord;
      t.word = w;
    }
    rec.items.push_back(t);
  }
}

// ---- SAB binary ------------------------------------------------------------------------------

template <class T>
bool take(std::string_view s, size_t& at, T& v) {
  if (s.size() - at < sizeof(T)) return false;
  std::memcpy(&v, s.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

void readBinary(std::string_view s, Model& m) {
  // "ACIS BinaryFile" or, from ASM 2013 on, "ASM BinaryFile4": both 15 bytes.
  size_t at = 15;
  std::int32_t header[4];
  for (std::int32_t& h : header)
    if (!take(s, at, h)) { m.problem = "header cut short"; return; }
  // Three strings and three reals of product and units, then the records.
  for (int i = 0; i < 6 && at < s.size(); ++i) {
    std::uint8_t tag = std::uint8_t(s[at++]);
    std::uint8_t len = 0;
    double d;
    if (tag == 0x07 && take(s, at, len) && len <= s.size() - at) at += len;
    else if (tag == 0x06 && take(s, at, d)) {}
    else { m.problem = "header cut short"; return; }
  }
  Record rec;
  bool open = false;
  std::string name;
  while (at < s.size()) {
    std::uint8_t tag = std::uint8_t(s[at++]);
    Token t = token(Tok::kWord);
    bool ok = true;
    switch (tag) {
      case 0x02: { std::int8_t v; ok = take(s, at, v); t = token(Tok::kInt, double(v)); break; }
      case 0x03: { std::int16_t v; ok = take(s, at, v); t = token(Tok::kInt, double(v)); break; }
      case 0x04: { std::int32_t v; ok = take(s, at, v); t = token(Tok::kInt, double(v)); break; }
      case 0x15: { std::int32_t v; ok = take(s, at, v); t = token(Tok::kInt, double(v)); break; }
      case 0x05: { float v; ok = take(s, at, v); t = token(Tok::kReal, double(v)); break; }
      case 0x06: { double v; ok = take(s, at, v); t = token(Tok::kReal, v); break; }
      case 0x0C: { std::int32_t v; ok = take(s, at, v); t = token(Tok::kPtr, double(v)); break; }
      case 0x07: case 0x08: case 0x09: case 0x0D: case 0x0E: {
        std::uint32_t len = 0;
        if (tag == 0x08) { std::uint16_t v; ok = take(s, at, v); len = v; }
        else if (tag == 0x09) { std::uint32_t v; ok = take(s, at, v); len = v; }
        else { std::uint8_t v; ok = take(s, at, v); len = v; }
        if (!ok || len > s.size() - at) { ok = false; break; }
        std::string_view text = s.substr(at, len);
        at += len;
        if (tag == 0x0E) {  // a part of a type name: "straight" of "straight-curve"
          name.append(text).push_back('-');
          continue;
        }
        if (tag == 0x0D) {
          name.append(text);
          text = m.names.emplace_back(std::move(name));
          name.clear();
          if (!open) {
            if (isEndMark(text)) return;
            rec = Record{text, {}};
            open = true;
            continue;
          }
        }
        t.word = text;
        break;
      }
      // The binary form's two-valued fields: a sense "reversed" or "forward", a range given or not.
      case 0x0A: t.word = "T"; break;
      case 0x0B: t.word = "F"; break;
      case 0x0F: t.kind = Tok::kOpen; break;
      case 0x10: t.kind = Tok::kClose; break;
      case 0x11:
        if (open) m.records.push_back(std::move(rec));
        open = false;
        continue;
      case 0x13: case 0x14: {
        double v[3] = {};
        for (double& d : v) ok = ok && take(s, at, d);
        if (!ok) break;
        if (!open) { m.problem = "value outside a record"; return; }
        for (double d : v) rec.items.push_back(token(Tok::kReal, d));
        continue;
      }
      default:
        m.problem = "unknown tag " + std::to_string(tag) + " at byte " + std::to_string(at - 1);
        return;
    }
    if (!ok) { m.problem = "record cut short"; return; }
    if (!open) { m.problem = "value outside a record"; return; }
    rec.items.push_back(t);
  }
}

// ---- Edges -----------------------------------------------------------------------------------

// A body's placement: rows of the rotation (the images of the axes), translation, scale.
struct Placement {
  OdGeVector3d row[3] = {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis};
  OdGeVector3d move;
  double scale = 1;
  OdGeVector3d vector(const OdGeVector3d& v) const { return (row[0] * v.x + row[1] * v.y + row[2] * v.z) * scale; }
  OdGePoint3d point(const OdGePoint3d& p) const { return OdGePoint3d::kOrigin + vector(p.asVector()) + move; }
};

struct Reader {
  const Model& m;
  size_t prefix = 1;  // fields before a record's own: its attribute, and in later versions two more
  Placement place;

  explicit Reader(const Model& model) : m(model) {}
  const Record* at(const Token& t, std::string_view type = {}) const {
    if (t.kind != Tok::kPtr || t.num < 0 || t.num >= double(m.records.size())) return nullptr;
    const Record& r = m.records[size_t(t.num)];
    if (!type.empty() && r.type != type) return nullptr;
    return &r;
  }
  // The record's own fields, after the common ones.
  std::vector<Token> fields(const Record& r) const {
    if (r.items.size() <= prefix) return {};
    return std::vector<Token>(r.items.begin() + std::ptrdiff_t(prefix), r.items.end());
  }
  static bool numbers(const std::vector<Token>& f, size_t from, size_t n, double* out) {
    size_t k = 0;
    for (size_t i = from; i < f.size() && k < n; ++i) {
      if (!f[i].isNumber()) return false;
      out[k++] = f[i].num;
    }
    if (k != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (!std::isfinite(out[i])) return false;
    return true;
  }
  bool vertexPoint(const Token& vertex, OdGePoint3d& p) const {
    const Record* v = at(vertex, "vertex");
    if (!v) return false;
    for (const Token& t : fields(*v)) {
      const Record* pt = at(t, "point");
      if (!pt) continue;
      double c[3] = {};
      if (!numbers(fields(*pt), 0, 3, c)) return false;
      p = place.point(OdGePoint3d(c[0], c[1], c[2]));
      return true;
    }
    return false;
  }
};

bool reversedWord(std::string_view w) { return w == "reversed" || w == "T"; }

// The angle of a point on an ellipse, from its major axis towards its minor one.
double ellipseAngle(const OdGeEllipArc3d& e, const OdGePoint3d& p) {
  OdGeVector3d d = p - e.center();
  return std::atan2(d.dotProduct(e.minorAxis()) / e.minorRadius(), d.dotProduct(e.majorAxis()) / e.majorRadius());
}

bool ellipseEdge(const Reader& rd, const std::vector<Token>& f, bool reversed, bool closed, OdDbModelerEdge& edge) {
  double v[10] = {};
  if (!Reader::numbers(f, 0, 10, v)) return false;
  OdGePoint3d c = rd.place.point(OdGePoint3d(v[0], v[1], v[2]));
  OdGeVector3d n(v[3], v[4], v[5]), major(v[6], v[7], v[8]);
  double ratio = std::fabs(v[9]);
  if (n.isZeroLength() || major.isZeroLength() || !(ratio > 0)) return false;
  OdGeVector3d minor = n.normal().crossProduct(major) * ratio;
  major = rd.place.vector(major);
  minor = rd.place.vector(minor);
  if (major.isZeroLength() || minor.isZeroLength()) return false;
  OdGeEllipArc3d e(c, major.normal(), minor.normal(), major.length(), minor.length());
  double s = 0, t = Oda2PI;
  if (!closed) {
    s = ellipseAngle(e, edge.start);
    t = ellipseAngle(e, edge.end);
    if (reversed) std::swap(s, t);
    while (t <= s) t += Oda2PI;
  }
  e.setAngles(s, t);
  edge.kind = OdDbModelerEdge::Kind::kEllipse;
  edge.ellipse = e;
  return true;
}

// The curve's B-spline in its braces: "nubs" or "nurbs", the degree, "open", "closed" or
// "periodic", the number of distinct knots, each knot with its multiplicity, then the control
// points (x y z, and the weight for "nurbs"). The end knots are given with the degree as their
// multiplicity; the full vector repeats each once more.
bool splineCurve(const Reader& rd, const std::vector<Token>& f, OdGeNurbCurve3d& curve, bool& reversedCurve) {
  size_t i = 0;
  reversedCurve = false;
  if (i < f.size() && f[i].kind == Tok::kWord) reversedCurve = reversedWord(f[i++].word);
  while (i < f.size() && f[i].kind != Tok::kOpen) ++i;
  while (i < f.size() && !(f[i].kind == Tok::kWord && (f[i].word == "nubs" || f[i].word == "nurbs"))) {
    if (f[i].kind == Tok::kClose) return false;
    ++i;
  }
  if (i >= f.size()) return false;
  bool rational = f[i++].word == "nurbs";
  if (i + 3 > f.size() || f[i].kind != Tok::kInt || f[i + 1].kind != Tok::kWord || f[i + 2].kind != Tok::kInt)
    return false;
  // Numbers are checked as read, before any becomes an int: a count out of range is no curve.
  if (!(f[i].num >= 1 && f[i].num <= 25)) return false;
  int degree = int(f[i].num);
  bool periodic = f[i + 1].word == "periodic";
  double distinct = f[i + 2].num;
  i += 3;
  if (distinct < 2 || distinct * 2 > double(f.size() - i)) return false;
  OdGeDoubleArray knots;
  int total = 0;
  for (int k = 0; k < int(distinct); ++k, i += 2) {
    if (!f[i].isNumber() || f[i + 1].kind != Tok::kInt) return false;
    if (!(f[i + 1].num >= 1 && f[i + 1].num <= degree + 1) || !std::isfinite(f[i].num)) return false;
    int mult = int(f[i + 1].num);
    total += mult;
    for (int j = 0; j < mult; ++j) knots.append(f[i].num);
  }
  knots.insertAt(0, knots.first());
  knots.append(knots.last());
  int count = total - degree + 1;
  size_t per = rational ? 4 : 3;
  if (count < degree + 1 || size_t(count) * per > f.size() - i) return false;
  OdGePoint3dArray ctrl;
  OdGeDoubleArray weights;
  for (int k = 0; k < count; ++k, i += per) {
    double c[4] = {};
    if (!Reader::numbers(f, i, per, c)) return false;
    ctrl.append(rd.place.point(OdGePoint3d(c[0], c[1], c[2])));
    if (rational) weights.append(c[3]);
  }
  curve.set(degree, knots, ctrl, weights, periodic);
  return curve.isValid();
}

// The parameter of the curve's point nearest p, from a fine sampling.
double nearestParam(const OdGeNurbCurve3d& c, const OdGePoint3d& p) {
  OdGePoint3dArray pts;
  OdGeDoubleArray params;
  c.getSamplePoints(c.startParam(), c.endParam(), 0.0, pts, &params, 2000);
  double best = c.startParam(), bestD = -1;
  for (unsigned i = 0; i < pts.size() && i < params.size(); ++i) {
    double d = pts[i].distanceTo(p);
    if (bestD < 0 || d < bestD) { bestD = d; best = params[i]; }
  }
  return best;
}

bool splineEdge(const Reader& rd, const std::vector<Token>& f, bool reversed, bool closed, OdDbModelerEdge& edge) {
  bool reversedCurve = false;
  if (!splineCurve(rd, f, edge.spline, reversedCurve)) return false;
  const OdGeNurbCurve3d& c = edge.spline;
  edge.kind = OdDbModelerEdge::Kind::kSpline;
  edge.fromParam = c.startParam();
  edge.toParam = c.endParam();
  edge.wholeSpline = true;
  if (closed) return true;
  double s = nearestParam(c, edge.start), t = nearestParam(c, edge.end);
  if (reversed != reversedCurve) std::swap(s, t);
  // On an open curve the part between the two ends is the edge whichever way it runs.
  if (t < s && !c.isPeriodic()) std::swap(s, t);
  double span = c.endParam() - c.startParam();
  if (t < s) t += span;
  edge.fromParam = s;
  edge.toParam = t;
  edge.wholeSpline = std::fabs(s - c.startParam()) <= 1e-9 * std::max(1.0, span) &&
                     std::fabs(t - c.endParam()) <= 1e-9 * std::max(1.0, span);
  return true;
}

}  // namespace

OdDbModelerEdges odDbReadModelerEdges(std::string_view data) {
  OdDbModelerEdges out;
  Model m;
  if (data.substr(0, 15) == "ACIS BinaryFile" || data.substr(0, 15) == "ASM BinaryFile4") readBinary(data, m);
  else readText(data, m);
  out.problem = m.problem;
  Reader rd(m);
  // The later versions put an integer and a pointer after every record's attribute: told by the
  // body, whose own fields are all pointers.
  for (const Record& r : m.records) {
    if (r.type != "body") continue;
    if (r.items.size() > 1 && r.items[1].kind == Tok::kInt) rd.prefix = 3;
    std::vector<Token> f = rd.fields(r);
    for (const Token& t : f) {
      const Record* tr = rd.at(t, "transform");
      if (!tr) continue;
      double v[13] = {};
      // A placement has no pointer after its integer.
      std::vector<Token> tf(tr->items.begin() + std::min<std::ptrdiff_t>(rd.prefix == 3 ? 2 : 1, std::ptrdiff_t(tr->items.size())),
                            tr->items.end());
      if (!Reader::numbers(tf, 0, 13, v)) continue;
      for (int k = 0; k < 3; ++k) rd.place.row[k] = OdGeVector3d(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
      rd.place.move = OdGeVector3d(v[9], v[10], v[11]);
      rd.place.scale = v[12] == 0 ? 1 : v[12];
    }
    break;
  }
  for (const Record& r : m.records) {
    if (r.type != "edge") continue;
    std::vector<Token> f = rd.fields(r);
    std::vector<Token> ptrs;
    std::string_view sense;
    for (const Token& t : f) {
      if (t.kind == Tok::kPtr) ptrs.push_back(t);
      else if (t.kind == Tok::kWord && sense.empty()) sense = t.word;
    }
    // Start vertex, end vertex, a coedge, the curve.
    OdDbModelerEdge edge;
    const Record* curve = ptrs.size() >= 4 ? rd.at(ptrs[3]) : nullptr;
    if (!curve || !rd.vertexPoint(ptrs[0], edge.start) || !rd.vertexPoint(ptrs[1], edge.end)) {
      ++out.skipped;
      continue;
    }
    bool closed = ptrs[0].num == ptrs[1].num || edge.start.isEqualTo(edge.end);
    bool reversed = reversedWord(sense);
    std::vector<Token> cf = rd.fields(*curve);
    bool ok = false;
    if (curve->type == "straight-curve") {
      ok = !closed;
      edge.kind = OdDbModelerEdge::Kind::kLine;
    } else if (curve->type == "ellipse-curve") {
      ok = ellipseEdge(rd, cf, reversed, closed, edge);
    } else if (curve->type == "intcurve-curve") {
      ok = splineEdge(rd, cf, reversed, closed, edge);
    }
    if (ok) out.edges.push_back(edge);
    else ++out.skipped;
  }
  if (out.edges.empty() && out.problem.empty() && m.records.empty()) out.problem = "no records";
  return out;
}

OdDbModelerEdges odDbModelerEdges(const OdDbModelerGeometry& entity) {
  if (!entity.m_satData.empty()) return odDbReadModelerEdges(entity.m_satData);
  if (!entity.m_binaryData.empty()) return odDbReadModelerEdges(entity.m_binaryData);
  OdDbModelerEdges none;
  none.problem = "no modeller data";
  return none;
}

bool odDbModelerExtents(const OdDbModelerGeometry& entity, OdGeExtents3d& box) {
  const OdDbModelerEdges wires = odDbModelerEdges(entity);
  OdGeExtents3d all;
  OdGePoint3dArray pts;
  for (const OdDbModelerEdge& e : wires.edges) {
    all.addPoint(e.start);
    all.addPoint(e.end);
    pts.clear();
    if (e.kind == OdDbModelerEdge::Kind::kEllipse) e.ellipse.getSamplePoints(65, pts);
    else if (e.kind == OdDbModelerEdge::Kind::kSpline) e.spline.getSamplePoints(e.fromParam, e.toParam, 0.0, pts, nullptr, 200);
    for (const OdGePoint3d& p : pts) all.addPoint(p);
  }
  if (!all.isValidExtents()) return false;
  box = all;
  return true;
}
