/*
 * Writes a drawing database as plain text lines in a fixed order, so that two dumps can be
 * compared line by line. Header variables come first, then the symbol table records, then entity
 * counts per block and kind, and last one line for each entity. Table lines are sorted as text and
 * entities by handle, which keeps the storage order out of the result. Numbers, angles and strings
 * all pass through the small formatting helpers, so a change there shows in every section that
 * uses them.
 */
#include "OdDbDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OdDbModel.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Formats a number with at most nine decimals and no padding, so that rounding noise does not show
// up as a difference: 0.1 + 0.2 gives "0.3" and 2.5 gives "2.5".
std::string num(double v) {
  if (!std::isfinite(v)) return v > 0 ? "inf" : (v < 0 ? "-inf" : "nan");
  double r = std::fabs(v) < 1e15 ? std::round(v * 1e9) / 1e9 : v;  // beyond, a double has no decimals
  // A tiny negative value gets here as negative zero: -1e-12 times 1e9 is -0.001, which rounds to
  // -0. It compares equal to 0.0 and is replaced by the positive zero.
  if (r == 0.0) r = 0.0;  // no "-0"
  // Room for the largest double in fixed notation (309 digits) and its nine decimals: with
  // less, to_chars fails and leaves the buffer as it was.
  char buf[352];
  // The longest text is a sign, 309 digits, the point and nine decimals, 320 characters in all,
  // which fits the 352. No terminating zero is written, so the string is built from the end
  // pointer.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 9);
  std::string s(buf, p);
  // Trailing zeros carry no information.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The loop above stops at the point, so "100.000000000" becomes "100." and then "100"; the
    // zeros before the point are kept.
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string p3(const OdGePoint3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }
std::string v3(const OdGeVector3d& p) { return "(" + num(p.x) + "," + num(p.y) + "," + num(p.z) + ")"; }
std::string p2(const OdGePoint2d& p) { return "(" + num(p.x) + "," + num(p.y) + ")"; }
// Converting before rounding lets angles print as people write them: 1.5707963267948966 gives 90.
std::string deg(double radians) { return num(radians * kRadToDeg); }

// Text as a quoted string: backslash, quote and control characters escaped.
std::string quoted(const std::string& utf8) {
  std::string out = "\"";
  // The byte must be unsigned. With a signed char, the UTF-8 bytes from 0x80 up would be negative,
  // fall under the test for values below 0x20 and be escaped as control characters. Escaping line
  // breaks keeps each record on one line, which the sorting and any line comparison depend on.
  for (unsigned char c : utf8) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) {
      char buf[8];
      // Two digits are always written, so the byte 7 becomes \x07 and the text after it cannot be
      // taken for part of the number.
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else out += char(c);
  }
  return out + "\"";
}

// The true argument opens erased records as well, so an entity that still points to an erased
// layer shows that layer's name. An id that leads to no symbol table record gives an empty name.
std::string recordName(OdDbObjectId id) {
  auto rec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true).get());
  return rec ? rec->getNameA() : std::string();
}

std::string kindOf(const OdDbObject* obj) {
  // A proxy is listed under the DXF name of the entity it stands in for, so it is counted with
  // that kind and not with all other proxies; the general name is used only when none was stored.
  if (auto* p = dynamic_cast<const OdDbProxyEntity*>(obj)) return p->m_originalDxfName.empty() ? "ACAD_PROXY_ENTITY" : p->m_originalDxfName;
  return obj->isA()->dxfNameA();
}

std::string colorText(const OdCmColor& c) {
  std::string s = std::to_string(c.colorIndex());
  if (c.isByColor()) {
    char buf[16];
    // Padding to six digits keeps leading zeros: 0xFF00 is written as #00FF00.
    std::snprintf(buf, sizeof buf, " rgb=#%06X", unsigned(c.rgb()));
    s += buf;
  }
  return s;
}

// Describes the shape of an entity by trying one class after another. The first cast that succeeds
// wins, so a derived class has to be tested before its base. Attributes are texts too: if the text
// branch came first, their tags would be lost. A new class derived from one handled here belongs
// above it.
std::string geometry(const OdDbEntity* e) {
  std::ostringstream g;
  if (auto* x = dynamic_cast<const OdDbLine*>(e)) g << "s=" << p3(x->m_start) << " e=" << p3(x->m_end);
  else if (auto* x = dynamic_cast<const OdDbArc*>(e))
    g << "c=" << p3(x->m_center) << " r=" << num(x->m_radius) << " a0=" << deg(x->m_startAngle) << " a1=" << deg(x->m_endAngle);
  else if (auto* x = dynamic_cast<const OdDbCircle*>(e)) g << "c=" << p3(x->m_center) << " r=" << num(x->m_radius);
  else if (auto* x = dynamic_cast<const OdDbEllipse*>(e))
    g << "c=" << p3(x->m_center) << " major=" << v3(x->m_majorAxis) << " ratio=" << num(x->m_radiusRatio)
      << " p0=" << num(x->m_startParam) << " p1=" << num(x->m_endParam);
  else if (auto* x = dynamic_cast<const OdDbPoint*>(e)) g << "p=" << p3(x->m_position);
  else if (auto* x = dynamic_cast<const OdDbPolyline*>(e)) {
    // A lightweight polyline has no vertex entities, so its points are written here, each with its
    // bulge: "(0,0)b0.5;(1,1)b0". The older polylines in the next branch give only a count,
    // because their vertices get entity lines of their own.
    g << "n=" << x->numVerts() << " closed=" << (x->isClosed() ? 1 : 0) << " pts=";
    for (unsigned i = 0; i < x->numVerts(); ++i) g << (i ? ";" : "") << p2(x->m_points[i]) << "b" << num(x->getBulgeAt(i));
  } else if (auto* x = dynamic_cast<const OdDbComplexPolyline*>(e))
    g << "n=" << x->m_vertexIds.size() << " flags=" << x->m_flags;
  else if (auto* x = dynamic_cast<const OdDbVertex*>(e)) g << "p=" << p3(x->m_position);
  else if (auto* x = dynamic_cast<const OdDbSpline*>(e))
    g << "degree=" << x->m_degree << " ctrl=" << x->m_controlPoints.size() << " fit=" << x->m_fitPoints.size()
      << " knots=" << x->m_knots.size();
  else if (auto* x = dynamic_cast<const OdDbAttribute*>(e))
    g << "p=" << p3(x->m_position) << " h=" << num(x->m_height) << " tag=" << quoted(x->m_tag) << " text=" << quoted(x->m_text);
  else if (auto* x = dynamic_cast<const OdDbAttributeDefinition*>(e))
    g << "p=" << p3(x->m_position) << " h=" << num(x->m_height) << " tag=" << quoted(x->m_tag) << " text=" << quoted(x->m_text);
  else if (auto* x = dynamic_cast<const OdDbText*>(e))
    g << "p=" << p3(x->m_position) << " h=" << num(x->m_height) << " rot=" << deg(x->m_rotation) << " text=" << quoted(x->m_text);
  else if (auto* x = dynamic_cast<const OdDbMText*>(e))
    g << "p=" << p3(x->m_location) << " h=" << num(x->m_height) << " text=" << quoted(x->m_contents);
  else if (auto* x = dynamic_cast<const OdDbBlockReference*>(e))
    g << "name=" << quoted(recordName(x->m_blockRecordId)) << " p=" << p3(x->m_position) << " scale=("
      << num(x->m_scaleX) << "," << num(x->m_scaleY) << "," << num(x->m_scaleZ) << ") rot=" << deg(x->m_rotation)
      << " attribs=" << x->m_attributeIds.size();
  else if (auto* x = dynamic_cast<const OdDbHatch*>(e))
    g << "pattern=" << quoted(x->m_patternName) << " solid=" << (x->m_solidFill ? 1 : 0) << " loops=" << x->m_loops.size();
  else if (auto* x = dynamic_cast<const OdDbFourPointEntity*>(e))
    g << "p0=" << p3(x->m_points[0]) << " p1=" << p3(x->m_points[1]) << " p2=" << p3(x->m_points[2]) << " p3=" << p3(x->m_points[3]);
  else if (auto* x = dynamic_cast<const OdDbDimension*>(e))
    g << "name=" << quoted(recordName(x->m_blockId)) << " type=" << (x->m_dimType & 15) << " p10=" << p3(x->m_defPoint10);
  else if (auto* x = dynamic_cast<const OdDbViewport*>(e))
    g << "c=" << p3(x->m_center) << " w=" << num(x->m_width) << " h=" << num(x->m_height);
  else if (auto* x = dynamic_cast<const OdDbLeader*>(e)) g << "n=" << x->m_vertices.size();
  else if (auto* x = dynamic_cast<const OdDbRasterImage*>(e))
    g << "p=" << p3(x->m_origin) << " size=(" << num(x->m_size.x) << "," << num(x->m_size.y) << ")";
  else if (auto* x = dynamic_cast<const OdDbXline*>(e)) g << "p=" << p3(x->m_basePoint) << " dir=" << v3(x->m_unitDir);
  else if (auto* x = dynamic_cast<const OdDbRay*>(e)) g << "p=" << p3(x->m_basePoint) << " dir=" << v3(x->m_unitDir);
  // An entity class without a branch gives an empty text, and its line then ends after the colour.
  return g.str();
}

}  // namespace

void odDbDump(const OdDbDatabase& dbc, std::ostream& out) {
  // The accessors used below are called on a non-const database, hence the cast; the function
  // itself assigns nothing to it.
  auto& db = const_cast<OdDbDatabase&>(dbc);
  static const char* kHeader[] = {"$ACADVER", "$DWGCODEPAGE", "$INSBASE", "$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX",
                                  "$LTSCALE", "$MEASUREMENT", "$LUNITS", "$LUPREC", "$INSUNITS", "$TILEMODE",
                                  "$CLAYER", "$TEXTSTYLE", "$CELTYPE", "$PDMODE", "$PDSIZE"};
  for (const char* name : kHeader) {
    const OdDxfGroupList* v = db.headerVariable(name);
    // A variable that is absent or has no groups gets no line, which keeps it apart from one whose
    // value is zero or an empty string.
    if (!v || v->empty()) continue;
    // Only the first group of a variable is written, and its kind decides the format.
    const OdDxfGroup& g = v->front();
    out << "H " << name << " ";
    switch (g.kind()) {
      case OdDxfValueKind::kPoint: out << "(" << num(g.xyz[0]) << "," << num(g.xyz[1]) << "," << num(g.xyz[2]) << ")"; break;
      case OdDxfValueKind::kDouble: out << num(g.xyz[0]); break;
      case OdDxfValueKind::kString: out << quoted(g.text); break;
      default: out << g.integer; break;
    }
    out << "\n";
  }

  struct TableInfo {
    const char* kind;
    OdDbObjectId id;
  };
  TableInfo tables[] = {{"LAYER", db.getLayerTableId()}, {"LTYPE", db.getLinetypeTableId()},
                        {"STYLE", db.getTextStyleTableId()}, {"BLOCK", db.getBlockTableId()},
                        {"VIEW", db.getViewTableId()}, {"UCS", db.getUCSTableId()},
                        {"VPORT", db.getViewportTableId()}, {"APPID", db.getRegAppTableId()},
                        {"DIMSTYLE", db.getDimStyleTableId()}};
  for (const TableInfo& t : tables) {
    auto table = OdDbSymbolTable::cast(t.id.openObject().get());
    if (!table) continue;
    std::vector<std::string> lines;
    for (OdDbObjectId rid : table->recordIds()) {
      // Erased records are left out here, although recordName can still show their names on
      // entities that refer to them.
      if (rid.isErased()) continue;
      auto rec = OdDbSymbolTableRecord::cast(rid.openObject().get());
      if (!rec) continue;
      std::string line = std::string("T ") + t.kind + " " + quoted(rec->getNameA());
      if (auto* l = dynamic_cast<OdDbLayerTableRecord*>(rec.get()))
        line += " color=" + colorText(l->m_color) + " off=" + (l->isOff() ? "1" : "0") + " frozen=" + (l->isFrozen() ? "1" : "0") +
                " ltype=" + quoted(recordName(l->m_linetypeId));
      lines.push_back(line);
    }
    // Sorting within each table removes the order in which the records were stored; the tables
    // themselves keep the order of the array above.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) out << l << "\n";
  }

  // Entities by block, then each entity by handle.
  std::map<std::string, std::map<std::string, int>> top, sub;
  // Lines wait here with their handle because the counts are written first and the entities must
  // be sorted across all blocks.
  std::vector<std::pair<std::uint64_t, std::string>> entities;
  auto blocks = OdDbBlockTable::cast(db.getBlockTableId().openObject().get());
  if (blocks) {
    for (OdDbObjectId bid : blocks->recordIds()) {
      auto block = OdDbBlockTableRecord::cast(bid.openObject().get());
      if (!block) continue;
      std::string bname = block->getNameA();
      // Builds the line for one entity, top-level or nested. It takes the block's name from the
      // loop, so a vertex or attribute is listed under the block that holds its owner.
      auto entityLine = [&](const OdDbEntity* e) {
        std::string line = "E " + e->getDbHandle().asciiA() + " " + kindOf(e) + " " + quoted(bname) + " layer=" +
                           quoted(recordName(e->m_layerId)) + " color=" + colorText(e->m_color);
        std::string geo = geometry(e);
        if (!geo.empty()) line += " " + geo;
        // The numeric handle is the sort key. As text, "10" would sort before "9", although
        // hexadecimal 10 is 16.
        entities.emplace_back(e->getDbHandle().value(), line);
      };
      for (OdDbObjectId eid : block->entityIds()) {
        if (eid.isErased()) continue;
        auto e = OdDbEntity::cast(eid.openObject().get());
        if (!e) continue;
        // Counts only what the block itself lists. Vertices, attributes and end markers are
        // reached through their owner and counted separately below, so a polyline with four
        // vertices adds one here.
        ++top[bname][kindOf(e.get())];
        entityLine(e.get());
        std::vector<OdDbObjectId> children;
        OdDbObjectId seqend;
        // The id list is copied, so adding the end marker to it below does not change the entity's
        // own list.
        if (auto* poly = dynamic_cast<OdDbComplexPolyline*>(e.get())) { children = poly->m_vertexIds; seqend = poly->m_seqendId; }
        else if (auto* ref = dynamic_cast<OdDbBlockReference*>(e.get())) { children = ref->m_attributeIds; seqend = ref->m_seqendId; }
        // The end marker is treated as one more child, so with three attributes and a marker a
        // reference contributes four nested entities.
        if (!seqend.isNull()) children.push_back(seqend);
        for (OdDbObjectId cid : children) {
          if (cid.isErased()) continue;
          auto c = OdDbEntity::cast(cid.openObject().get());
          if (!c) continue;
          ++sub[bname][kindOf(c.get())];
          entityLine(c.get());
        }
      }
    }
  }
  // The maps keep block and kind names sorted, so the counts need no sort of their own.
  for (const auto& [block, kinds] : top)
    for (const auto& [kind, n] : kinds) out << "C " << quoted(block) << " " << kind << " " << n << "\n";
  for (const auto& [block, kinds] : sub)
    for (const auto& [kind, n] : kinds) out << "S " << quoted(block) << " " << kind << " " << n << "\n";
  // A stable sort leaves entities with equal handles in the order they were collected, so repeated
  // dumps of one database agree.
  std::stable_sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& e : entities) out << e.second << "\n";
}
