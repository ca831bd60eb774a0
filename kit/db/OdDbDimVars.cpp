/*
 * Resolves a dimension variable by name into a typed value for one dimension. A fixed table
 * supplies the group code, kind and default; dimensionVariable looks the name up, fills in the
 * default, then lets the dimension's extended data or, failing that, its style record replace it
 * through take. The group code links the three sources, so a row's code and kind must agree with
 * what those groups hold. The remaining methods read a flag from extended data and place the
 * dimension's graphics block.
 */
#include "OdDbDimVars.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "OdDbDatabase.h"
#include "OdDbEntities.h"
#include "OdDbSymbolTable.h"

namespace {

using K = OdDbDimVarKind;

// Names must be lower case, since the lookup folds its argument before comparing. A group code of
// 0 keeps a row out of both the override and the style search, so such a variable always yields
// its default.
constexpr OdDbDimVarInfo kDimVars[] = {
    {"dimpost", 3, K::kString, 0},    {"dimapost", 4, K::kString, 0},   {"dimscale", 40, K::kDouble, 1.0},
    {"dimasz", 41, K::kDouble, 0.18}, {"dimexo", 42, K::kDouble, 0.0625}, {"dimdli", 43, K::kDouble, 0.38},
    {"dimexe", 44, K::kDouble, 0.18}, {"dimrnd", 45, K::kDouble, 0},    {"dimdle", 46, K::kDouble, 0},
    {"dimtp", 47, K::kDouble, 0},     {"dimtm", 48, K::kDouble, 0},     {"dimfxl", 49, K::kDouble, 1.0},
    {"dimjogang", 50, K::kDouble, 0.7853981633974483},
    {"dimtfill", 69, K::kInt, 0},     {"dimtfillclr", 70, K::kColor, 0}, {"dimtol", 71, K::kInt, 0},
    {"dimlim", 72, K::kInt, 0},       {"dimtih", 73, K::kInt, 1},       {"dimtoh", 74, K::kInt, 1},
    {"dimse1", 75, K::kInt, 0},       {"dimse2", 76, K::kInt, 0},       {"dimtad", 77, K::kInt, 0},
    {"dimzin", 78, K::kInt, 0},       {"dimazin", 79, K::kInt, 0},      {"dimarcsym", 90, K::kInt, 0},
    {"dimtxt", 140, K::kDouble, 0.18}, {"dimcen", 141, K::kDouble, 0.09}, {"dimtsz", 142, K::kDouble, 0},
    {"dimaltf", 143, K::kDouble, 25.4}, {"dimlfac", 144, K::kDouble, 1.0}, {"dimtvp", 145, K::kDouble, 0},
    {"dimtfac", 146, K::kDouble, 1.0}, {"dimgap", 147, K::kDouble, 0.09}, {"dimaltrnd", 148, K::kDouble, 0},
    {"dimalt", 170, K::kInt, 0},      {"dimaltd", 171, K::kInt, 2},     {"dimtofl", 172, K::kInt, 0},
    {"dimsah", 173, K::kInt, 0},      {"dimtix", 174, K::kInt, 0},      {"dimsoxd", 175, K::kInt, 0},
    {"dimclrd", 176, K::kColor, 0},   {"dimclre", 177, K::kColor, 0},   {"dimclrt", 178, K::kColor, 0},
    {"dimadec", 179, K::kInt, 0},     {"dimdec", 271, K::kInt, 4},      {"dimtdec", 272, K::kInt, 4},
    {"dimaltu", 273, K::kInt, 2},     {"dimalttd", 274, K::kInt, 2},    {"dimaunit", 275, K::kInt, 0},
    {"dimfrac", 276, K::kInt, 0},     {"dimlunit", 277, K::kInt, 2},    {"dimdsep", 278, K::kInt, '.'},
    {"dimtmove", 279, K::kInt, 0},    {"dimjust", 280, K::kInt, 0},     {"dimsd1", 281, K::kInt, 0},
    {"dimsd2", 282, K::kInt, 0},      {"dimtolj", 283, K::kInt, 1},     {"dimtzin", 284, K::kInt, 0},
    {"dimaltz", 285, K::kInt, 0},     {"dimalttz", 286, K::kInt, 0},    {"dimupt", 288, K::kInt, 0},
    {"dimatfit", 289, K::kInt, 3},    {"dimfxlon", 290, K::kInt, 0},    {"dimtxtdirection", 294, K::kInt, 0},
    {"dimtxsty", 340, K::kId, 0},     {"dimldrblk", 341, K::kId, 0},    {"dimblk", 342, K::kId, 0},
    {"dimblk1", 343, K::kId, 0},      {"dimblk2", 344, K::kId, 0},      {"dimltype", 345, K::kId, 0},
    {"dimltex1", 346, K::kId, 0},     {"dimltex2", 347, K::kId, 0},     {"dimlwd", 371, K::kInt, -2},
    {"dimlwe", 372, K::kInt, -2},
    // Sub-unit settings of later releases, which the tables of the files read here do not hold.
    {"dimmzf", 0, K::kDouble, 100.0}, {"dimmzs", 0, K::kString, 0},
    {"dimaltmzf", 0, K::kDouble, 100.0}, {"dimaltmzs", 0, K::kString, 0},
};

// The value a group of the style or the override list holds, as the variable's kind.
void take(const OdDxfGroup& g, OdDbDatabase* db, OdDbDimVarValue& v) {
  // Only the member that matches v.kind is written; the others keep what the caller put there.
  // With dimtad overridden to 1, integer becomes 1 while real stays at the default 0.
  switch (v.kind) {
    case K::kDouble: v.real = g.kind() == OdDxfValueKind::kDouble || g.kind() == OdDxfValueKind::kPoint ? g.real() : double(g.integer); break;
    case K::kInt:
    // A real is rounded, not cut: 2.7 becomes 3, and halves go away from zero.
    case K::kColor: v.integer = g.kind() == OdDxfValueKind::kDouble ? std::int32_t(std::lround(g.real())) : std::int32_t(g.integer); break;
    case K::kString: v.text = g.string(); break;
    case K::kId: {
      // Extended data keeps a handle as its hexadecimal text, a style's variables as a number.
      OdDbHandle h = g.handle();
      if (!g.text.empty()) OdDbHandle::parse(g.text, h);
      // Without a database a handle cannot be resolved, so the id is null.
      v.id = db ? db->getOdDbObjectId(h) : OdDbObjectId();
      break;
    }
  }
}

}  // namespace

const OdDbDimVarInfo* odDbDimVarInfo(const char* name) {
  // Built on the first call and kept from then on; the stored pointers stay valid because they
  // lead into the static table.
  static const auto byName = [] {
    std::unordered_map<std::string, const OdDbDimVarInfo*> m;
    for (const OdDbDimVarInfo& info : kDimVars) m.emplace(info.name, &info);
    return m;
  }();
  std::string key = name ? name : "";
  // Folds ASCII letters only, independent of the locale: "DIMASZ" finds "dimasz", group code 41. A
  // null name is an empty key by now and matches no row.
  for (char& c : key) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  auto hit = byName.find(key);
  return hit == byName.end() ? nullptr : hit->second;
}

// The result points into the extended data, not to a copy, so it must not be held across a change
// to those groups.
const OdDxfGroup* OdDbDimension::dimStyleOverride(int groupCode) const {
  const auto* apps = xdataApps();
  if (!apps || groupCode <= 0) return nullptr;
  for (const OdDbXDataApp& app : *apps) {
    if (app.appName != "ACAD") continue;
    const OdDxfGroupList& g = app.groups;
    for (std::size_t i = 0; i < g.size(); ++i) {
      // With the marker at index 4, the brace is at 5 and the first pair at 6 and 7, hence i + 2
      // below. Stepping by two compares codes only, so a 1070 value of 41 is not mistaken for the
      // code of dimasz; the j + 1 bound ignores a code with no value after it.
      if (g[i].code != 1000 || g[i].text != "DSTYLE") continue;
      // 1002 "{", then pairs of (1070 group code, value), up to the closing 1002.
      for (std::size_t j = i + 2; j + 1 < g.size() && g[j].code != 1002; j += 2)
        if (g[j].code == 1070 && g[j].integer == groupCode) return &g[j + 1];
    }
  }
  return nullptr;
}

OdDbDimVarValue OdDbDimension::dimensionVariable(const char* name) const {
  OdDbDimVarValue v;
  const OdDbDimVarInfo* info = odDbDimVarInfo(name);
  // An unknown name gives kind kDouble and 0.0, the same as a real variable set to 0;
  // odDbDimVarInfo tells the two apart.
  if (!info) return v;
  v.kind = info->kind;
  // Both numeric members start from the default, the integer one truncated: dimaltf gives real
  // 25.4 and integer 25. Callers should read the member that kind selects.
  v.real = info->defaultValue;
  v.integer = std::int32_t(info->defaultValue);
  if (const OdDxfGroup* over = dimStyleOverride(info->groupCode)) {
    take(*over, database(), v);
    return v;
  }
  // When the style does not open or does not set the variable, the default filled in above stands.
  OdSmartPtr<OdDbDimStyleTableRecord> style = odDbOpen<OdDbDimStyleTableRecord>(m_dimStyleId);
  if (style && info->groupCode > 0)
    if (const OdDxfGroup* g = style->variable(info->groupCode)) take(*g, database(), v);
  return v;
}

bool OdDbDimension::dimtaln() const {
  const auto* apps = xdataApps();
  if (!apps) return false;
  // The first 1070 or 1071 group found decides; later ones are not looked at.
  for (const OdDbXDataApp& app : *apps)
    if (app.appName == "ACAD_DSTYLE_DIMTALN")
      for (const OdDxfGroup& g : app.groups)
        if (g.code == 1070 || g.code == 1071) return g.integer != 0;
  return false;
}

OdGeMatrix3d OdDbDimension::dimBlockTransform() const {
  // A pure shift, with no rotation or scale: for an insertion point of (5, 2, 0), the block's
  // point (1, 1, 0) lands on (6, 3, 0).
  return OdGeMatrix3d::translation(m_insert12 - OdGePoint3d::kOrigin);
}
