// DXF writer: the model as ASCII DXF of a chosen version.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "OdDbModel.h"
#include "OdDbNames.h"
#include "OdDbSharedFields.h"
#include "OdDbTableStyleForms.h"
#include "OdDxfCodec.h"
#include "OdGeMatrix3d.h"

namespace dxf {
namespace {

// Turns a drawing model into ASCII DXF text for one chosen version. A run goes through the
// sections in the order the format lays down; tables, objects and entities are each matched by
// class and broken into groups by small helpers that end in one buffered line writer. The version,
// raised to at least R12, decides which sections, markers, handles and newer groups appear. Text
// goes through one encoder so that a value stays on its line. Records with no handle in the model
// take numbers from a shared counter, whose reserve the header announces before the first of them
// is handed out.
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Gives null for a null object as well as for one of another class, so callers need one test. The
// kind test also accepts derived classes; in a chain of these casts the derived class must
// therefore come before its base.
template <class T>
T* as(OdDbObject* obj) {
  return obj && obj->isKindOf(T::desc()) ? static_cast<T*>(obj) : nullptr;
}

// Holds the state of a single run: the version switches, the output buffer and the next handle to
// give out. Nothing resets the counter or the buffer's history, so one instance serves one output.
// It keeps references to the database and the stream, which must outlive it.
class Writer {
public:
  // Versions older than vAC09 are raised to it, so the oldest output is R12 and the comparisons
  // further down need no lower case.
  Writer(OdDbDatabase& db, OdStreamBuf& out, OdDb::DwgVersion version)
      : m_db(db), m_out(out), m_version(version < OdDb::vAC09 ? OdDb::vAC09 : version) {
    m_r12 = m_version <= OdDb::vAC09;
    // From vAC21 on, DXF text is UTF-8; before that it is in the drawing's code page.
    m_utf8 = m_version >= OdDb::vAC21;
    m_codePage = db.getDWGCODEPAGE();
    // encode() needs a real single code page for the older versions, so an undefined one or UTF-8
    // is replaced by 1252. The header then names this same page, which keeps the declared and the
    // used encoding equal.
    if (m_codePage == CP_UNDEFINED || m_codePage == CP_UTF8) m_codePage = CP_ANSI_1252;
    // Records this writer makes are numbered past every handle in use: a damaged drawing's
    // seed may be 0 or lie below its objects' handles.
    std::uint64_t top = std::max<std::uint64_t>(db.handseed().value(), 1) - 1;
    // The seed names the next free handle, hence the 1 taken off above: a seed of 500 gives top
    // 499, and a seed of 0 gives 0. An object with handle 700 lifts top to 700, and numbering
    // starts at 701.
    for (const OdDbStub& slot : db.slots()) top = std::max(top, slot.handle.value());
    m_nextHandle = top + 1;
    // A damaged handle near 2^64 leaves no room above it: the numbering would wrap round to
    // 0 and onto handles in use. Then the records go into the first gap among the handles
    // that is wide enough.
    if (top > std::numeric_limits<std::uint64_t>::max() - kHandleRoom) {
      // Slots stand in the drawing's order, not by handle, so the handles are copied and sorted
      // before gaps are measured between neighbours.
      std::vector<std::uint64_t> used;
      used.reserve(db.slots().size());
      for (const OdDbStub& slot : db.slots()) used.push_back(slot.handle.value());
      std::sort(used.begin(), used.end());
      std::uint64_t below = 0;
      for (std::uint64_t handle : used) {
        // With handles 1, 2 and one near 2^64, below has reached 2 when the distance exceeds the
        // room; the loop stops and numbering starts at 3. The distance must be greater than the
        // room, so that 200000 numbers after below stay clear of the handle that ends the gap.
        if (handle - below > kHandleRoom) break;
        below = std::max(below, handle);
      }
      m_nextHandle = below + 1;
    }
  }
  // Calls the sections in file order. The header has to come first for a second reason: it works
  // out the handle seed from m_nextHandle, which the later sections advance.
  void run();

private:
  // ---- groups
  void code(int c) {
    char buf[16];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, c);
    std::size_t n = std::size_t(p - buf);
    // Pads the code to three columns: 0 becomes two blanks and "0", 70 one blank and "70", while
    // 330 and 1001 get no padding.
    for (std::size_t i = n; i < 3; ++i) m_buf += ' ';
    m_buf.append(buf, n);
    m_buf += '\n';
  }
  // The point where each group ends up: the code line, then the value line. The value is taken as
  // it is, so a caller with text from the model must pass it through encode() first, or a line
  // break in it would throw the code and value lines out of step.
  void raw(int c, std::string_view v) {
    code(c);
    m_buf.append(v);
    m_buf += '\n';
    // Sends the text on once more than 1 MiB has gathered, so memory use does not grow with the
    // drawing.
    if (m_buf.size() > (1u << 20)) flush();
  }
  // The way for text from the model: encodes it to the output's character set and caret form
  // before it becomes a line.
  void str(int c, const std::string& utf8) { raw(c, encode(utf8)); }
  // The longest 64-bit value, the most negative one, takes 20 characters and fits the 24-byte
  // buffer.
  void i(int c, std::int64_t v) {
    char buf[24];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    raw(c, std::string_view(buf, std::size_t(p - buf)));
  }
  // Writes the shortest digits that read back as the same double, independent of the locale. So 5
  // becomes "5.0", 0.1 stays "0.1", and a value in exponent form such as "1e+22" is left alone
  // because it already reads as a real number.
  void d(int c, double v) {
    char buf[40];
    // Infinity and NaN would be printed as words, which are no DXF numbers; 0.0 takes their place.
    if (!std::isfinite(v)) v = 0.0;
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view s(buf, std::size_t(p - buf));
    // Shortest round-trip form; whole numbers keep a decimal point as readers expect.
    if (s.find_first_of(".eE") == std::string_view::npos) {
      std::string t(s);
      t += ".0";
      raw(c, t);
      return;
    }
    raw(c, s);
  }
  // The model holds angles in radians, DXF in degrees; pi/2 is written as 90. Use d() for the few
  // values the format wants unconverted.
  void deg(int c, double radians) { d(c, radians * kRadToDeg); }
  // The y and z coordinates take the x code plus 10 and plus 20: code 11 gives 11, 21, 31 and code
  // 210 gives 210, 220, 230.
  void pt(int c, const OdGePoint3d& p) { d(c, p.x); d(c + 10, p.y); d(c + 20, p.z); }
  void pt(int c, const OdGeVector3d& p) { d(c, p.x); d(c + 10, p.y); d(c + 20, p.z); }
  void pt2(int c, const OdGePoint2d& p) { d(c, p.x); d(c + 10, p.y); }
  void pt2(int c, const OdGeVector2d& p) { d(c, p.x); d(c + 10, p.y); }
  // An extrusion, left out at its default.
  void normal(const OdGeVector3d& n, int c = 210) {
    // The comparison is exact, without a tolerance, so a normal that is off by the smallest amount
    // is still written and not flattened to the Z axis.
    if (n.x != 0.0 || n.y != 0.0 || n.z != 1.0) pt(c, n);
  }
  // Unlike id(), this writes in R12 too and takes a handle rather than an object id.
  void h(int c, OdDbHandle handle) { raw(c, handle.asciiA()); }
  // Writes the fields of a shared description (OdDbSharedFields.h) as their DXF groups, in two
  // passes: the leading groups, then the others.
  struct FieldIo {
    Writer& w;
    // Tells which pass is running; each field writer returns at once when its field belongs to the
    // other pass, so that a field comes out once.
    bool leading;
    // Handles no type: it writes nothing and answers false, whatever it is given.
    template <class T>
    bool patchedPoints(T&) { return false; }
    // Waits for the second pass, because the leading groups of the first pass belong before this
    // marker. Written in both passes, the marker would appear twice.
    void dxfSubclass(const char* name) {
      if (!leading) w.marker(name);
    }
    // A value at its default is left out. Angles are turned into degrees here, which is why the
    // default is tested first, on the unconverted value.
    void BD(const double& v, const OdDxfField& f) {
      if (f.leading != leading || f.isDefault(v)) return;
      if (f.isAngle()) w.deg(f.code, v);
      else w.d(f.code, v);
    }
    // Here the default is plain zero, whatever the field description says.
    void BT(const double& v, const OdDxfField& f) {
      if (f.leading == leading && v != 0.0) w.d(f.code, v);
    }
    // Leaves the default test to normal(), so an extrusion of (0, 0, 1) is not written.
    void BE(const OdGeVector3d& v, const OdDxfField& f) {
      if (f.leading == leading) w.normal(v, f.code);
    }
    template <class P>
    void BD3(const P& p, const OdDxfField& f) {
      if (f.leading == leading && !f.isDefault(p)) w.pt(f.code, p);
    }
    void BS(const std::int16_t& v, const OdDxfField& f) {
      if (f.leading == leading && !f.isDefault(double(v))) w.i(f.code, v);
    }
    // The four corners are written without a default test: with code 10 they become 10/20/30,
    // 11/21/31, 12/22/32 and 13/23/33.
    void planarCorners(const OdGePoint3d (&points)[4], const OdDxfField& f) {
      if (f.leading != leading) return;
      for (int k = 0; k < 4; ++k) w.pt(f.code + k, points[k]);
    }
  };
  // Walks the same field description twice with a FieldIo that differs in its pass flag alone. The
  // entity's start and first marker must already be written, since these groups follow on from
  // them.
  template <class T>
  void sharedFields(T& e) {
    for (bool leading : {true, false}) {
      FieldIo io{*this, leading};
      odfields::fields(io, e);
    }
  }
  // Silent in R12, so callers need no version test of their own. A null id is written as handle
  // "0", which keeps the group in place.
  void id(int c, OdDbObjectId oid) {
    if (!m_r12) raw(c, oid.isNull() ? std::string("0") : oid.getHandle().asciiA());
  }
  // Subclass markers begin after R12. With the test here, the bodies below can name their
  // subclasses for each version alike.
  void marker(const char* subclass) {
    if (!m_r12) raw(100, subclass);
  }
  void group(const OdDxfGroup& g);
  // Groups kept from the source: a code outside the DXF ranges cannot be written and is left out.
  void groupChecked(const OdDxfGroup& g) {
    if (validCode(g.code)) group(g);
  }
  // Code 0 is refused along with the negative ones: a stray 0 group kept from a source would start
  // a new record in the middle of this one. Codes from 482 to 998 and above 1071 are dropped too.
  static bool validCode(int c) {
    return (c >= 1 && c <= 481) || c == 999 || (c >= 1000 && c <= 1071);
  }
  // Separates kept groups that already carry their subclass layout, and can be replayed as they
  // are, from bare ones for which the writer must supply the markers itself.
  static bool hasMarker(const OdDxfGroupList& groups) {
    for (const OdDxfGroup& g : groups)
      if (g.code == 100) return true;
    return false;
  }
  // The graphics, when given, are the entity's proxy graphics (written with their byte count).
  void proxyData(const OdDxfGroupList& groups, bool entity, const std::string* proxyGraphics = nullptr);
  void mleaderBody(OdDbMLeader* x);
  // Writes hex in groups of at most 127 bytes, or 254 digits; 300 bytes give lines of 127, 127 and
  // 46 bytes. Empty data gives no group at all, so a byte count written before it must be 0.
  void binary(int c, const std::string& bytes) {
    static const char* hex = "0123456789ABCDEF";
    for (std::size_t k = 0; k < bytes.size(); k += 127) {
      std::string line;
      for (std::size_t j = k; j < bytes.size() && j < k + 127; ++j) {
        // The cast to unsigned keeps bytes from 0x80 up from giving a negative table index where
        // char is signed. Byte 0xAF becomes "AF".
        line += hex[static_cast<unsigned char>(bytes[j]) >> 4];
        line += hex[static_cast<unsigned char>(bytes[j]) & 15];
      }
      raw(c, line);
    }
  }
  std::string encode(const std::string& utf8) const;
  // Empties the buffer after passing it on, so the same text cannot go out twice.
  void flush() {
    if (!m_buf.empty()) m_out.putBytes(m_buf.data(), m_buf.size());
    m_buf.clear();
  }
  // Opens the record even if it is erased, so something that still refers to it keeps its name. An
  // empty result means the id leads to no table record, and callers then leave the group out or
  // put in a default such as layer "0".
  std::string name(OdDbObjectId recordId) const {
    auto rec = OdDbSymbolTableRecord::cast(recordId.openObject(OdDb::kForRead, true).get());
    return rec ? rec->getNameA() : std::string();
  }
  // Serves block markers, the vertices of converted polylines and SEQENDs made here. A number is
  // used once, since the counter moves on with each call.
  OdDbHandle freshHandle() { return OdDbHandle(m_nextHandle++); }

  // ---- sections
  void header();
  void classes();
  void tables();
  void table(const char* tableName, OdDbObjectId tableId);
  void record(OdDbSymbolTableRecord* rec, const char* type, OdDbObjectId tableId);
  void blocks();
  void entities();
  void objects();
  void object(OdDbObject* obj);

  // ---- entities
  bool canHold(OdDbEntity* e) const;
  void entity(OdDbEntity* e, bool paperSpace);
  void entityStart(OdDbEntity* e, const char* type, bool paperSpace);
  void objectStart(OdDbObject* obj, const char* type);
  void xdata(OdDbObject* obj);
  void vertexList(OdDbEntity* owner, const std::vector<OdDbObjectId>& ids, OdDbObjectId seqend, bool paperSpace);
  void textBody(OdDbText* t, bool attribute);

  OdDbDatabase& m_db;
  OdStreamBuf& m_out;
  OdDb::DwgVersion m_version;
  // Both follow from m_version in the constructor and do not change afterwards.
  bool m_r12 = false, m_utf8 = false;
  OdCodePageId m_codePage = CP_ANSI_1252;
  // The next handle to give out, set above the handles in use or into a gap between them.
  std::uint64_t m_nextHandle = 1;
  // How many handles this writer's own records (block begin and end markers) may take.
  static constexpr std::uint64_t kHandleRoom = 2 * 100000;
  // Finished lines not yet sent to the stream. Whatever is left at the end reaches it through the
  // last flush in run().
  std::string m_buf;
};

// Works in two steps: first the character set, then the caret form on the resulting bytes. A line
// feed (0x0A) becomes "^J", a tab "^I", and a caret itself "^ ", so that a reader can tell a real
// caret from an escape.
std::string Writer::encode(const std::string& utf8) const {
  std::string bytes;
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  // Pure ASCII is the same in UTF-8 and the code page, so the conversion is spared for it.
  if (ascii || m_utf8) bytes = utf8;
  else bytes = OdAnsiString(OdString::fromUtf8(utf8), m_codePage).str();
  // Control characters and the caret itself are written in caret form; a line holds one value.
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20) { out += '^'; out += char(u + 0x40); }
    else if (c == '^') out += "^ ";
    else out += c;
  }
  return out;
}

// Writes one kept group by the kind of its value, without checking its code; lists that may hold
// foreign codes go through groupChecked().
void Writer::group(const OdDxfGroup& g) {
  switch (g.kind()) {
    case OdDxfValueKind::kString: str(g.code, g.text); break;
    case OdDxfValueKind::kDouble: d(g.code, g.xyz[0]); break;
    case OdDxfValueKind::kPoint:
      // These codes start a point, and its y and z follow under the code plus 10 and plus 20.
      // Another code of the point kind stands for one coordinate, and adding groups to it would
      // repeat or invent values.
      if (g.code >= 1010 || (g.code >= 10 && g.code <= 18) || (g.code >= 110 && g.code <= 112) || g.code == 210) {
        d(g.code, g.xyz[0]);
        d(g.code + 10, g.xyz[1]);
        d(g.code + 20, g.xyz[2]);
      } else {
        d(g.code, g.xyz[0]);  // a lone coordinate
      }
      break;
    case OdDxfValueKind::kHandle: {
      // The handle as read; text that is not a handle is written as the number it gave.
      OdDbHandle parsed;
      // Keeping the text as it was read preserves its spelling, leading zeros included. The number
      // is the fallback for an empty or unreadable text, so the value line stays a handle.
      raw(g.code, !g.text.empty() && OdDbHandle::parse(g.text, parsed) ? g.text : OdDbHandle(std::uint64_t(g.integer)).asciiA());
      break;
    }
    // The group's text holds raw bytes here, not hex; binary() may spread them over several groups
    // of the same code.
    case OdDxfValueKind::kBinary: binary(g.code, g.text); break;
    default: i(g.code, g.integer); break;
  }
}

// ------------------------------------------------------------------ sections

void Writer::run() {
  header();
  // R12 files have neither a CLASSES nor an OBJECTS section, hence the same test here and before
  // objects().
  if (!m_r12) classes();
  tables();
  blocks();
  entities();
  if (!m_r12) objects();
  raw(0, "EOF");
  // Without this the text gathered since the last automatic flush, for a small drawing the entire
  // file, would not reach the stream.
  flush();
}

// The version and the code page come before the other variables, since a reader needs both to make
// sense of the text that follows.
void Writer::header() {
  raw(0, "SECTION");
  raw(2, "HEADER");
  raw(9, "$ACADVER");
  raw(1, odDbVersionName(m_version));
  if (!m_utf8 || m_version >= OdDb::vAC21) {
    raw(9, "$DWGCODEPAGE");
    raw(3, odCodePageName(m_codePage));
  }
  for (const OdDbHeaderVariable& v : m_db.headerVariables()) {
    // These three are written by this method itself; the model's own copies could contradict the
    // chosen version, the code page used or the new seed.
    if (v.name == "$ACADVER" || v.name == "$DWGCODEPAGE" || v.name == "$HANDSEED") continue;
    // Handles of objects are meaningless in R12; its header holds none.
    if (m_r12 && !v.values.empty() && v.values.front().kind() == OdDxfValueKind::kHandle) continue;
    raw(9, encode(v.name));
    for (const OdDxfGroup& g : v.values) group(g);
  }
  // The seed is written before the new handles are given out, so it is placed kHandleRoom beyond
  // the next one. If the highest handle is 767, numbering starts at 768 and the seed becomes
  // 200768.
  raw(9, "$HANDSEED");
  // Room for the block begin and end markers this writer numbers.
  h(5, OdDbHandle(m_nextHandle + kHandleRoom));
  raw(0, "ENDSEC");
}

void Writer::classes() {
  raw(0, "SECTION");
  raw(2, "CLASSES");
  for (const OdDbClassRecord& c : m_db.classes()) {
    raw(0, "CLASS");
    str(1, c.dxfName);
    str(2, c.cppName);
    str(3, c.appName);
    i(90, c.proxyFlags);
    // The instance count exists in class records from vAC18 on; an older reader would meet an
    // unknown group.
    if (m_version >= OdDb::vAC18) i(91, c.instanceCount);
    i(280, c.wasProxy ? 1 : 0);
    i(281, c.isEntity ? 1 : 0);
  }
  raw(0, "ENDSEC");
}

void Writer::tables() {
  raw(0, "SECTION");
  raw(2, "TABLES");
  table("VPORT", m_db.getViewportTableId());
  table("LTYPE", m_db.getLinetypeTableId());
  table("LAYER", m_db.getLayerTableId());
  table("STYLE", m_db.getTextStyleTableId());
  table("VIEW", m_db.getViewTableId());
  table("UCS", m_db.getUCSTableId());
  table("APPID", m_db.getRegAppTableId());
  table("DIMSTYLE", m_db.getDimStyleTableId());
  // R12 has no block record table; there a block is known by its entry in the BLOCKS section
  // alone.
  if (!m_r12) table("BLOCK_RECORD", m_db.getBlockTableId());
  raw(0, "ENDSEC");
}

// A table that cannot be opened is left out together with its frame. One that exists but holds
// nothing is written with a count of 0.
void Writer::table(const char* tableName, OdDbObjectId tableId) {
  auto tbl = OdDbSymbolTable::cast(tableId.openObject().get());
  if (!tbl) return;
  // The records are gathered before the frame is written because group 70 gives their number ahead
  // of them. Filtering in the writing loop instead would make the count disagree.
  std::vector<OdDbSymbolTableRecord*> records;
  for (OdDbObjectId rid : tbl->recordIds()) {
    if (rid.isErased()) continue;
    auto* rec = as<OdDbSymbolTableRecord>(rid.isValid() ? rid.stub()->object : nullptr);
    if (!rec) continue;
    // R12 has no line types "ByBlock" / "ByLayer" in its table.
    if (m_r12 && std::string(tableName) == "LTYPE" && (rec->getNameA() == "ByBlock" || rec->getNameA() == "ByLayer" ||
                                                       rec->getNameA() == "BYBLOCK" || rec->getNameA() == "BYLAYER")) continue;
    records.push_back(rec);
  }
  raw(0, "TABLE");
  raw(2, tableName);
  if (!m_r12) {
    h(5, tbl->getDbHandle());
    // The tables belong to the database itself, which DXF gives as owner "0".
    raw(330, "0");
    marker("AcDbSymbolTable");
  }
  i(70, std::int64_t(records.size()));
  // The dimension style table is the one that has a second marker of its own, after the count.
  if (!m_r12 && std::string(tableName) == "DIMSTYLE") marker("AcDbDimStyleTable");
  for (OdDbSymbolTableRecord* rec : records) {
    std::string type = tableName;
    record(rec, type.c_str(), tableId);
  }
  raw(0, "ENDTAB");
}

// Writes one table record: the common part, the body by class, then extended data. In R12 the
// common part shrinks to the 0 group, as handles, owner and markers are left out.
void Writer::record(OdDbSymbolTableRecord* rec, const char* type, OdDbObjectId tableId) {
  std::string t = type;
  raw(0, type);
  if (!m_r12) {
    // Inside a dimension style, code 5 is taken by a dimension variable, so the handle moves to
    // 105.
    h(t == "DIMSTYLE" ? 105 : 5, rec->getDbHandle());
    if (auto* x = rec->extrasIfAny(); x && !x->extensionDictionary.isNull()) {
      raw(102, "{ACAD_XDICTIONARY");
      id(360, x->extensionDictionary);
      raw(102, "}");
    }
    id(330, tableId);
    marker("AcDbSymbolTableRecord");
  }
  if (auto* l = as<OdDbLayerTableRecord>(rec)) {
    marker("AcDbLayerTableRecord");
    str(2, l->getNameA());
    i(70, l->m_flags);
    std::int16_t ci = l->m_color.colorIndex();
    // A layer needs a colour of its own, so an index that is not in 1 to 255, such as 0 or 256,
    // becomes 7. This has to come before the sign is applied below, because the sign then carries
    // the on/off state.
    if (ci <= 0 || ci > 255) ci = 7;
    // A layer that is off is stored as the negative colour: red is 1 when on and -1 when off.
    i(62, l->isOff() ? -ci : ci);
    // The index above is still written with a true colour, for readers that know indexes only.
    if (l->m_color.isByColor() && m_version >= OdDb::vAC18) i(420, l->m_color.rgb());
    std::string lt = name(l->m_linetypeId);
    // A layer must name a line type; if its id leads nowhere, "Continuous" stands in.
    str(6, lt.empty() ? std::string("Continuous") : lt);
    if (m_version >= OdDb::vAC15) {
      // Plotting is the default, so the group appears just for layers that do not plot.
      if (!l->m_plottable) i(290, 0);
      i(370, l->m_lineWeight);
      if (l->m_plotStyleId.isValid()) id(390, l->m_plotStyleId);
      if (l->m_materialId.isValid() && m_version >= OdDb::vAC21) id(347, l->m_materialId);
    }
  } else if (auto* lt = as<OdDbLinetypeTableRecord>(rec)) {
    marker("AcDbLinetypeTableRecord");
    str(2, lt->getNameA());
    i(70, lt->m_flags);
    str(3, lt->m_comments);
    i(72, lt->m_alignment);
    // The dash count goes ahead of the dashes, and the loop below gives one group 49 for each,
    // even in R12, so the two agree.
    i(73, std::int64_t(lt->m_dashes.size()));
    d(40, lt->m_patternLength);
    for (const OdDbLinetypeDash& dash : lt->m_dashes) {
      d(49, dash.length);
      // Shapes and text within a line type came after R12; there a dash is its length and nothing
      // more.
      if (m_r12) continue;
      i(74, dash.complexType);
      if (dash.complexType) {
        i(75, dash.shapeNumber);
        if (dash.styleId.isValid()) id(340, dash.styleId);
        d(46, dash.scale);
        deg(50, dash.rotation);
        d(44, dash.offsetX);
        d(45, dash.offsetY);
        // Bit value 2 marks a dash that shows text. A complex type of 4, with that bit clear, gets
        // a shape number but no group 9.
        if (dash.complexType & 2) str(9, dash.text);
      }
    }
  } else if (auto* st = as<OdDbTextStyleTableRecord>(rec)) {
    marker("AcDbTextStyleTableRecord");
    str(2, st->getNameA());
    i(70, st->m_flags);
    d(40, st->m_textSize);
    d(41, st->m_xScale);
    deg(50, st->m_oblique);
    i(71, st->m_generationFlags);
    d(42, st->m_priorSize);
    str(3, st->m_fileName);
    str(4, st->m_bigFontFileName);
  } else if (auto* vp = as<OdDbViewportTableRecord>(rec)) {
    marker("AcDbViewportTableRecord");
    str(2, vp->getNameA());
    i(70, vp->m_flags);
    // Codes 10 to 15 are flat points in this record, so no 30 group may follow them, while the
    // direction and target below are full points in space.
    pt2(10, vp->m_lowerLeft);
    pt2(11, vp->m_upperRight);
    pt2(12, vp->m_center);
    pt2(13, vp->m_snapBase);
    pt2(14, vp->m_snapSpacing);
    pt2(15, vp->m_gridSpacing);
    pt(16, vp->m_direction);
    pt(17, vp->m_target);
    d(40, vp->m_height);
    d(41, vp->m_aspectRatio);
    d(42, vp->m_lensLength);
    d(43, vp->m_frontClip);
    d(44, vp->m_backClip);
    deg(50, vp->m_snapAngle);
    deg(51, vp->m_twist);
    i(71, vp->m_viewMode);
    i(72, vp->m_circleSides);
  } else if (auto* v = as<OdDbViewTableRecord>(rec)) {
    marker("AcDbViewTableRecord");
    str(2, v->getNameA());
    i(70, v->m_flags);
    d(40, v->m_height);
    pt2(10, v->m_center);
    d(41, v->m_width);
    pt(11, v->m_direction);
    pt(12, v->m_target);
    d(42, v->m_lensLength);
    d(43, v->m_frontClip);
    d(44, v->m_backClip);
    deg(50, v->m_twist);
    i(71, v->m_viewMode);
  } else if (auto* u = as<OdDbUCSTableRecord>(rec)) {
    marker("AcDbUCSTableRecord");
    str(2, u->getNameA());
    i(70, u->m_flags);
    pt(10, u->m_origin);
    pt(11, u->m_xAxis);
    pt(12, u->m_yAxis);
  } else if (auto* ds = as<OdDbDimStyleTableRecord>(rec)) {
    marker("AcDbDimStyleTableRecord");
    str(2, ds->getNameA());
    i(70, ds->m_flags);
    for (const OdDxfGroup& g : ds->m_variables) {
      // Handle-valued variables and those from code 270 up came after R12, so they are dropped for
      // it.
      if (m_r12 && (g.kind() == OdDxfValueKind::kHandle || g.code >= 270)) continue;
      // A variable that refers to an object the database does not know is left out, as its handle
      // would lead nowhere in the new file.
      if (g.kind() == OdDxfValueKind::kHandle && !m_db.getOdDbObjectId(g.handle()).isValid()) continue;
      groupChecked(g);
    }
  } else if (auto* b = as<OdDbBlockTableRecord>(rec)) {
    marker("AcDbBlockTableRecord");
    str(2, b->getNameA());
    // Below vAC15 a block record is its name alone.
    if (m_version >= OdDb::vAC15) {
      // Blocks without a layout still get the group, with "0" as the null handle.
      if (b->m_layoutId.isValid()) id(340, b->m_layoutId);
      else raw(340, "0");
      i(70, b->m_insertUnits);
      i(280, b->m_explodable ? 1 : 0);
      i(281, b->m_scaleUniformly ? 1 : 0);
    }
  } else {
    // What none of the casts above took is written as a registered application. A new kind of
    // table record needs its own branch before this one.
    marker("AcDbRegAppTableRecord");
    str(2, rec->getNameA());
    i(70, rec->m_flags);
  }
  xdata(rec);
}

// Each block becomes a BLOCK and ENDBLK pair with its entities between them. The layout spaces get
// the pair as well, since the rest of the file refers to them by name.
void Writer::blocks() {
  raw(0, "SECTION");
  raw(2, "BLOCKS");
  auto table = OdDbBlockTable::cast(m_db.getBlockTableId().openObject().get());
  if (table) {
    for (OdDbObjectId bid : table->recordIds()) {
      if (bid.isErased()) continue;
      auto* b = as<OdDbBlockTableRecord>(bid.isValid() ? bid.stub()->object : nullptr);
      if (!b) continue;
      bool model = bid == m_db.getModelSpaceId(), paper = bid == m_db.getPaperSpaceId();
      // R12 knows one paper space only; other layouts' blocks cannot be told apart from blocks.
      if (m_r12 && b->isPaperSpaceName() && !paper) continue;
      std::string bname = b->getNameA();
      // R12 spells the names of the two spaces with a dollar sign instead of the later form with
      // an asterisk.
      if (m_r12 && model) bname = "$MODEL_SPACE";
      if (m_r12 && paper) bname = "$PAPER_SPACE";
      raw(0, "BLOCK");
      if (!m_r12) {
        // The begin marker gets a new handle of its own and names the block record as owner; using
        // the record's handle here would give two things in the file the same one.
        h(5, freshHandle());
        id(330, bid);
        marker("AcDbEntity");
      }
      if (!m_r12 && (b->isPaperSpaceName())) i(67, 1);
      raw(8, "0");
      marker("AcDbBlockBegin");
      str(2, bname);
      i(70, b->m_flags);
      pt(10, b->m_origin);
      str(3, bname);
      str(1, b->m_pathName);
      if (!b->m_description.empty() && !m_r12) str(4, b->m_description);
      // The entities of model space and the current paper space are written in the ENTITIES
      // section. Writing them here as well would repeat their handles. Other layouts' paper spaces
      // keep their entities inside the block.
      if (!model && !paper) {
        for (OdDbObjectId eid : b->entityIds()) {
          if (eid.isErased() || !eid.isValid()) continue;
          if (auto* e = as<OdDbEntity>(eid.stub()->object)) entity(e, b->isPaperSpaceName());
        }
      }
      raw(0, "ENDBLK");
      if (!m_r12) {
        h(5, freshHandle());
        id(330, bid);
        marker("AcDbEntity");
        if (b->isPaperSpaceName()) i(67, 1);
      }
      raw(8, "0");
      marker("AcDbBlockEnd");
    }
  }
  raw(0, "ENDSEC");
}

// Model space goes first, then the current paper space, whose entities carry group 67 so that a
// reader can tell the two apart in one list.
void Writer::entities() {
  raw(0, "SECTION");
  raw(2, "ENTITIES");
  for (OdDbObjectId space : {m_db.getModelSpaceId(), m_db.getPaperSpaceId()}) {
    auto* b = as<OdDbBlockTableRecord>(space.isValid() ? space.stub()->object : nullptr);
    if (!b) continue;
    bool paper = space == m_db.getPaperSpaceId();
    for (OdDbObjectId eid : b->entityIds()) {
      if (eid.isErased() || !eid.isValid()) continue;
      if (auto* e = as<OdDbEntity>(eid.stub()->object)) entity(e, paper);
    }
  }
  raw(0, "ENDSEC");
}

void Writer::objects() {
  raw(0, "SECTION");
  raw(2, "OBJECTS");
  // The named-object dictionary first, then every other object in the drawing's order.
  OdDbObjectId nod = m_db.getNamedObjectsDictionaryId();
  // Readers take the first dictionary of the section as the root from which named objects are
  // found. Should the id have no object behind it, object() finds no matching class and writes
  // nothing.
  if (nod.isValid()) object(nod.stub()->object);
  for (const OdDbStub& slot : m_db.slots()) {
    OdDbObject* obj = slot.object;
    // Skips empty and erased slots, and the root dictionary a second time, since it was written
    // before the loop.
    if (!obj || (slot.flags & OdDbStub::kErased) || obj == (nod.isValid() ? nod.stub()->object : nullptr)) continue;
    // These belong to the sections written earlier; here they would appear twice.
    if (as<OdDbEntity>(obj) || as<OdDbSymbolTable>(obj) || as<OdDbSymbolTableRecord>(obj)) continue;
    object(obj);
  }
  raw(0, "ENDSEC");
}

// Writes the part common to objects. Reactors and the owner both use code 330, and the braces of
// the 102 groups are what tells them apart, so the owner must stay outside the braces. No R12 test
// is needed, as the section is not written for R12.
void Writer::objectStart(OdDbObject* obj, const char* type) {
  raw(0, encode(type));
  h(5, obj->getDbHandle());
  if (const OdDbObjectExtras* x = obj->extrasIfAny()) {
    if (!x->reactors.empty()) {
      raw(102, "{ACAD_REACTORS");
      for (OdDbObjectId r : x->reactors) id(330, r);
      raw(102, "}");
    }
    if (!x->extensionDictionary.isNull()) {
      raw(102, "{ACAD_XDICTIONARY");
      id(360, x->extensionDictionary);
      raw(102, "}");
    }
  }
  id(330, obj->ownerId());
}

// Matches the object against the known classes and writes the first that fits, with extended data
// at the end. Classes with more specific layouts, such as layouts among plot settings, are told
// apart inside the branch.
void Writer::object(OdDbObject* obj) {
  if (auto* dict = as<OdDbDictionary>(obj)) {
    bool wdflt = as<OdDbDictionaryWithDefault>(obj) != nullptr;
    objectStart(obj, wdflt ? "ACDBDICTIONARYWDFLT" : "DICTIONARY");
    marker("AcDbDictionary");
    if (dict->m_hardOwner) i(280, 1);
    i(281, dict->m_mergeStyle);
    for (const auto& [entryName, entryId] : dict->entries()) {
      // An entry without a name or a target makes a file DXF readers refuse.
      if (entryId.isErased() || entryId.isNull() || entryName.empty()) continue;
      str(3, entryName);
      // The code states the kind of ownership: 360 for a dictionary that owns its entries hard,
      // 350 for soft ownership.
      id(dict->m_hardOwner ? 360 : 350, entryId);
    }
    if (wdflt) {
      marker("AcDbDictionaryWithDefault");
      id(340, dict->m_defaultId);
    }
  } else if (auto* x = as<OdDbXrecord>(obj)) {
    objectStart(obj, "XRECORD");
    marker("AcDbXrecord");
    i(280, x->m_cloning);
    // An xrecord is free-form data, so its codes are checked one by one before they are written.
    for (const OdDxfGroup& g : x->m_data) groupChecked(g);
  } else if (auto* ps = as<OdDbPlotSettings>(obj)) {
    auto* layout = as<OdDbLayout>(obj);
    objectStart(obj, layout ? "LAYOUT" : "PLOTSETTINGS");
    marker("AcDbPlotSettings");
    str(1, ps->m_pageSetupName);
    str(2, ps->m_plotConfig);
    str(4, ps->m_paperName);
    str(6, ps->m_plotViewName);
    d(40, ps->m_marginLeft); d(41, ps->m_marginBottom); d(42, ps->m_marginRight); d(43, ps->m_marginTop);
    d(44, ps->m_paperWidth); d(45, ps->m_paperHeight);
    d(46, ps->m_plotOrigin.x); d(47, ps->m_plotOrigin.y);
    d(48, ps->m_windowMin.x); d(49, ps->m_windowMin.y);
    d(140, ps->m_windowMax.x); d(141, ps->m_windowMax.y);
    d(142, ps->m_scaleNumerator); d(143, ps->m_scaleDenominator);
    i(70, ps->m_plotFlags); i(72, ps->m_paperUnits); i(73, ps->m_rotation); i(74, ps->m_plotType);
    str(7, ps->m_styleSheet);
    i(75, ps->m_standardScaleType);
    i(76, ps->m_shadePlotMode); i(77, ps->m_shadePlotResolution); i(78, ps->m_shadePlotDpi);
    d(147, ps->m_scaleFactor);
    d(148, ps->m_paperImageOrigin.x); d(149, ps->m_paperImageOrigin.y);
    // A layout is a plot settings object with a further part. Codes 1, 70 and 76 appear in both
    // parts with different meanings, and the marker between them is what separates the two.
    if (layout) {
      marker("AcDbLayout");
      str(1, layout->m_layoutName);
      i(70, layout->m_layoutFlags);
      i(71, layout->m_tabOrder);
      pt2(10, layout->m_limMin);
      pt2(11, layout->m_limMax);
      pt(12, layout->m_insertionBase);
      pt(14, layout->m_extMin);
      pt(15, layout->m_extMax);
      d(146, layout->m_elevation);
      pt(13, layout->m_ucsOrigin);
      pt(16, layout->m_ucsXAxis);
      pt(17, layout->m_ucsYAxis);
      i(76, layout->m_ucsOrthoType);
      id(330, layout->m_blockRecordId);
      if (layout->m_lastActiveViewportId.isValid()) id(331, layout->m_lastActiveViewportId);
    }
  } else if (auto* grp = as<OdDbGroup>(obj)) {
    objectStart(obj, "GROUP");
    marker("AcDbGroup");
    str(300, grp->m_description);
    i(70, grp->m_unnamed ? 1 : 0);
    i(71, grp->m_selectable ? 1 : 0);
    // Erased members are dropped, because their entities are not written and the handles would
    // point at nothing.
    for (OdDbObjectId e : grp->m_entityIds)
      if (e.isValid() && !e.isErased()) id(340, e);
  } else if (auto* def = as<OdDbRasterImageDef>(obj)) {
    objectStart(obj, "IMAGEDEF");
    marker("AcDbRasterImageDef");
    i(90, def->m_classVersion);
    str(1, def->m_fileName);
    pt2(10, def->m_size);
    pt2(11, def->m_pixelSize);
    i(280, def->m_loaded ? 1 : 0);
    i(281, def->m_resolutionUnits);
  } else if (auto* r = as<OdDbRasterImageDefReactor>(obj)) {
    objectStart(obj, "IMAGEDEF_REACTOR");
    marker("AcDbRasterImageDefReactor");
    i(90, r->m_classVersion);
    id(330, obj->ownerId());
  } else if (auto* rv = as<OdDbRasterVariables>(obj)) {
    objectStart(obj, "RASTERVARIABLES");
    marker("AcDbRasterVariables");
    i(90, rv->m_classVersion); i(70, rv->m_frame); i(71, rv->m_quality); i(72, rv->m_units);
  } else if (auto* ud = as<OdDbUnderlayDefinition>(obj)) {
    // The record name is taken from the object's class, so one branch serves the different kinds
    // of underlay definitions.
    objectStart(obj, obj->isA()->dxfNameA());
    marker("AcDbUnderlayDefinition");
    str(1, ud->m_fileName);
    str(2, ud->m_itemName);
  } else if (auto* s = as<OdDbSortentsTable>(obj)) {
    objectStart(obj, "SORTENTSTABLE");
    marker("AcDbSortentsTable");
    id(330, s->m_blockId);
    // Each entry is a pair: the entity, then the handle that gives its place in the drawing order.
    // The order of the two groups ties them together.
    for (const auto& [ent, sortHandle] : s->m_entries) {
      id(331, ent);
      h(5, sortHandle);
    }
  } else if (auto* dv = as<OdDbDictionaryVar>(obj)) {
    objectStart(obj, "DICTIONARYVAR");
    marker("DictionaryVariables");
    i(280, dv->m_schema);
    str(1, dv->m_value);
  } else if (as<OdDbPlaceHolder>(obj)) {
    objectStart(obj, "ACDBPLACEHOLDER");
  } else if (auto* ib = as<OdDbIdBuffer>(obj)) {
    objectStart(obj, "IDBUFFER");
    marker("AcDbIdBuffer");
    for (OdDbObjectId e : ib->m_ids) id(330, e);
  } else if (auto* go = as<OdDbGroupedObject>(obj)) {
    objectStart(obj, obj->isA()->dxfNameA());
    // Groups read from a DXF file carry their subclass markers; those a DWG reader made do not,
    // and readers find the class's data by its marker.
    if (!hasMarker(go->m_groups)) {
      // A spatial filter has a base class with a marker of its own, which has to precede that of
      // the class itself.
      if (as<OdDbSpatialFilter>(obj)) marker("AcDbFilter");
      marker(obj->isA()->nameA());
    }
    if (as<OdDbTableStyle>(obj) && tablestyle::inCellStyles(go->m_groups)) {
      // DXF gives every table style by its rows; the text styles by name.
      for (OdDxfGroup g : tablestyle::rows(tablestyle::fromCellStyles(go->m_groups))) {
        // Group 7 with no text holds the style's handle in its integer; DXF wants the name. If the
        // handle leads to no record, the text stays empty.
        if (g.code == 7 && g.text.empty()) {
          auto rec = OdDbSymbolTableRecord::cast(m_db.getOdDbObjectId(OdDbHandle(uint64_t(g.integer))).openObject().get());
          if (rec) g.text = rec->getNameA();
        }
        groupChecked(g);
      }
    } else {
      for (const OdDxfGroup& g : go->m_groups) groupChecked(g);
    }
  } else if (auto* p = as<OdDbProxyObject>(obj)) {
    if (!hasMarker(p->m_groups)) {
      // The object's DWG data: what DXF keeps of a class it does not know.
      objectStart(obj, "ACAD_PROXY_OBJECT");
      proxyData(p->m_groups, false);
    } else {
      objectStart(obj, p->m_originalDxfName.empty() ? "ACAD_PROXY_OBJECT" : p->m_originalDxfName.c_str());
      for (const OdDxfGroup& g : p->m_groups) groupChecked(g);
    }
  } else {
    // Leaves before the first group is written, and without extended data, so an unsupported
    // object leaves no fragment. This is also where a null object ends.
    return;  // nothing else is an object of the file
  }
  xdata(obj);
}

// Comes after the last group of the object's body, because codes from 1000 up close it. Each
// application's list opens with its name under 1001; groups outside the extended data range are
// skipped, as they would end the block early.
void Writer::xdata(OdDbObject* obj) {
  const auto* apps = obj->xdataApps();
  if (!apps) return;
  for (const OdDbXDataApp& app : *apps) {
    str(1001, app.appName);
    for (const OdDxfGroup& g : app.groups)
      if (g.code >= 1000 && g.code <= 1071) group(g);
  }
}

// A proxy the DWG reader made holds the class number (91) and the object's data (310).
void Writer::proxyData(const OdDxfGroupList& groups, bool entity, const std::string* proxyGraphics) {
  std::int64_t classId = 0;
  std::string data;
  // A later 91 replaces an earlier one, while the 310 pieces are joined in order. Other groups are
  // not carried over.
  for (const OdDxfGroup& g : groups) {
    if (g.code == 91) classId = g.integer;
    else if (g.code == 310) data += g.text;
  }
  marker(entity ? "AcDbProxyEntity" : "AcDbProxyObject");
  i(90, entity ? 498 : 499);
  i(91, classId);
  if (entity) {
    // The byte count is written even without graphics, as 0; the hex groups then stay away.
    i(92, proxyGraphics ? std::int64_t(proxyGraphics->size()) : 0);
    if (proxyGraphics) binary(310, *proxyGraphics);
  }
  // The size is given in bits: 10 bytes of data give 80. It counts the joined data, not the hex
  // text.
  i(93, std::int64_t(data.size()) * 8);
  binary(310, data);
  i(94, 0);
  i(95, std::int64_t(m_version));
  i(70, 0);
}

// A multileader the DWG reader decoded keeps its main facts only; this writes them in the
// layout of the format: the context data (content, then each leader line), then the overrides.
void Writer::mleaderBody(OdDbMLeader* x) {
  bool text = x->m_contentType == OdDbMLeader::kMTextContent;
  // Block content without a usable block counts as no content. Both flags are then false, and each
  // 290 below says 0 without the groups that would follow it.
  bool block = x->m_contentType == OdDbMLeader::kBlockContent && x->m_blockContentId.isValid();
  marker("AcDbMLeader");
  i(270, 2);
  raw(300, "CONTEXT_DATA{");
  d(40, 1.0);
  pt(10, block ? x->m_blockPosition : x->m_textLocation);
  d(41, x->m_textHeight);
  d(140, x->m_arrowSize);
  d(145, x->m_landingGap);
  i(174, 1); i(175, 1); i(176, 0); i(177, 0);
  i(290, text ? 1 : 0);
  if (text) {
    str(304, x->m_text);
    pt(11, OdGeVector3d(0, 0, 1));
    id(340, x->m_textStyleId);
    pt(12, x->m_textLocation);
    pt(13, x->m_textDirection);
    d(42, 0.0); d(43, x->m_textWidth); d(44, 0.0); d(45, 1.0);
    i(170, 1); i(90, -1056964608); i(171, x->m_textAttachment); i(172, x->m_textFlow); i(91, -939524096); d(141, 0.0); i(92, 0);
    i(291, 0); i(292, 0); i(173, 0); i(293, 0); d(142, 0.0); d(143, 0.0); i(294, 0); i(295, 0); i(296, 0);
  }
  i(290, block ? 1 : 0);
  if (block) {
    id(341, x->m_blockContentId);
    pt(14, x->m_blockNormal);
    pt(15, x->m_blockPosition);
    pt(16, x->m_blockScale);
    d(46, x->m_blockRotation);
    i(93, -1056964608);
    // The block's own transform, row by row: position, plane of the normal, rotation, scale.
    OdGeVector3d normal = x->m_blockNormal.isZeroLength() ? OdGeVector3d::kZAxis : x->m_blockNormal.normal();
    // The product applies from right to left: scale, turn about the block's Z axis, tilt into the
    // plane of the normal, then move. A normal of zero length cannot be made a unit vector, so the
    // Z axis replaces it.
    OdGeMatrix3d m = OdGeMatrix3d::translation(x->m_blockPosition.asVector()) * OdGeMatrix3d::planeToWorld(normal) *
                     OdGeMatrix3d::rotation(x->m_blockRotation, OdGeVector3d::kZAxis) *
                     OdGeMatrix3d::scaling(x->m_blockScale);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) d(47, m(r, c));
  }
  pt(110, OdGePoint3d(0, 0, 0));
  pt(111, OdGeVector3d(1, 0, 0));
  pt(112, OdGeVector3d(0, 1, 0));
  i(297, 0);
  // Remembers the first usable landing length, as the overrides at the end hold one length for the
  // entire multileader.
  double firstDoglegLength = 0.0;
  for (std::size_t k = 0; k < x->m_leaderLines.size(); ++k) {
    const std::vector<OdGePoint3d>& line = x->m_leaderLines[k];
    // The landing list may be shorter than the list of lines; a line without an entry is written
    // as having no landing.
    OdGeVector3d dogleg = k < x->m_leaderDoglegs.size() ? x->m_leaderDoglegs[k] : OdGeVector3d();
    double length = dogleg.length();
    // Guards the division below: a zero, infinite or NaN length falls back to the X axis as
    // direction and 0 as length. A landing of (0, 2, 0) gives direction (0, 1, 0) and length 2.
    bool hasDogleg = std::isfinite(length) && length > 0.0;
    if (hasDogleg && firstDoglegLength == 0.0) firstDoglegLength = length;
    raw(302, "LEADER{");
    i(290, line.empty() ? 0 : 1);
    i(291, hasDogleg ? 1 : 0);
    pt(10, line.empty() ? OdGePoint3d() : line.back());
    pt(11, hasDogleg ? dogleg / length : OdGeVector3d(1, 0, 0));
    i(90, std::int64_t(k));
    d(40, hasDogleg ? length : 0.0);
    // The line's own vertices stop short of the landing point, which the leader holds; a
    // repeated landing point stays in the line so that it reads back as it was.
    std::size_t count = line.size();
    // Points A, B, C are written as A, B, with C held by the leader as its landing point. A, C, C
    // stays at three points. A line of one point gives no vertices here, and an empty line stays
    // at 0 without wrapping round.
    if (count > 0 && !(count >= 2 && line[count - 2].isEqualTo(line[count - 1]))) --count;
    raw(304, "LEADER_LINE{");
    for (std::size_t v = 0; v < count; ++v) pt(10, line[v]);
    i(91, 0);
    raw(305, "}");
    i(271, 0);
    raw(303, "}");
  }
  i(272, 9); i(273, 9);
  raw(301, "}");
  id(340, x->m_styleId);
  i(90, 0);
  i(170, x->m_leaderType);
  i(91, -1056964608);
  i(171, -2);
  i(290, x->m_enableLanding ? 1 : 0); i(291, x->m_enableDogleg ? 1 : 0); d(41, firstDoglegLength);
  // No arrow head id means the default arrow; one to an object not written would dangle.
  if (x->m_arrowHeadId.isValid() && !x->m_arrowHeadId.isErased()) id(342, x->m_arrowHeadId);
  d(42, x->m_arrowSize);
  i(172, x->m_contentType);
  if (x->m_textStyleId.isValid()) id(343, x->m_textStyleId);
  i(173, 1); i(95, 1); i(174, 1); i(175, 1); i(92, -1056964608); i(292, x->m_textFrame ? 1 : 0);
  // The block is named again among the overrides, under the same condition as in the context data,
  // so the two parts agree.
  if (block) id(344, x->m_blockContentId);
  i(93, -1056964608);
  pt(10, x->m_blockScale);
  d(43, x->m_blockRotation);
  i(176, 0); i(293, 0); i(294, 0); i(178, 0); i(179, 1); d(45, 1.0); i(271, 0); i(272, 9); i(273, 9); i(295, 0);
}

// ------------------------------------------------------------------ entities

bool Writer::canHold(OdDbEntity* e) const {
  // A leader needs a line to lead along: one of fewer than two vertices draws nothing, and
  // readers delete it as invalid or fail on it.
  if (auto* l = as<OdDbLeader>(e); l && l->m_vertices.size() < 2) return false;
  // After R12 nearly everything can be written; what is refused is the set of classes that came
  // with or after vAC15.
  if (!m_r12) {
    if (m_version < OdDb::vAC15 && (as<OdDbMLeader>(e) || as<OdDbTable>(e) || as<OdDbSubDMesh>(e) || as<OdDbUnderlayReference>(e) ||
                                    as<OdDbArcDimension>(e) || as<OdDbRadialDimensionLarge>(e)))
      return false;
    return true;
  }
  // What R12 has: the entities of release 12 and nothing later. Its viewports keep their view
  // in "ACAD" extended data ("MVIEW"); one read from a later release has none and is left out.
  if (as<OdDbViewport>(e)) {
    const auto* apps = e->xdataApps();
    // Without extended data there is no stored view to look for, so the viewport is left out of an
    // R12 file.
    if (!apps) return false;
    for (const OdDbXDataApp& app : *apps)
      if (app.appName == "ACAD" && !app.groups.empty() && app.groups.front().code == 1000 && app.groups.front().text == "MVIEW") return true;
    return false;
  }
  // The kind test takes in derived classes, so tables, arc dimensions and large radial dimensions
  // must be excluded by name: each would otherwise pass as the older class it builds on.
  return as<OdDbLine>(e) || as<OdDbPoint>(e) || as<OdDbCircle>(e) || as<OdDbArc>(e) || as<OdDbPolyline>(e) ||
         as<OdDbComplexPolyline>(e) || as<OdDbVertex>(e) || as<OdDbSequenceEnd>(e) || as<OdDbAttribute>(e) ||
         as<OdDbAttributeDefinition>(e) || as<OdDbText>(e) || (as<OdDbBlockReference>(e) && !as<OdDbTable>(e)) ||
         as<OdDbFourPointEntity>(e) || (as<OdDbDimension>(e) && !as<OdDbArcDimension>(e) && !as<OdDbRadialDimensionLarge>(e)) ||
         as<OdDbViewport>(e) || as<OdDbShape>(e);
}

// Writes the part common to entities: type, handle, links, then display properties. Properties at
// their default are left out, and a reader then takes them as by layer. The caller follows with
// the marker of the class.
void Writer::entityStart(OdDbEntity* e, const char* type, bool paperSpace) {
  raw(0, encode(type));  // a proxy's name came from the file: one line, whatever it holds
  // The handle is written for R12 as well, where the owner and marker are not.
  h(5, e->getDbHandle());
  if (!m_r12) {
    if (const OdDbObjectExtras* x = e->extrasIfAny()) {
      if (!x->reactors.empty()) {
        raw(102, "{ACAD_REACTORS");
        for (OdDbObjectId r : x->reactors) id(330, r);
        raw(102, "}");
      }
      if (!x->extensionDictionary.isNull()) {
        raw(102, "{ACAD_XDICTIONARY");
        id(360, x->extensionDictionary);
        raw(102, "}");
      }
    }
    id(330, e->ownerId());
    marker("AcDbEntity");
  }
  if (paperSpace) i(67, 1);
  std::string layer = name(e->m_layerId);
  // An entity must stand on a layer; if its layer cannot be found it goes on "0".
  str(8, layer.empty() ? std::string("0") : layer);
  std::string lt = name(e->m_linetypeId);
  // The name is folded before the comparison, so spellings like "ByLayer" and "BYLAYER" both count
  // as the default.
  if (!lt.empty() && odDbFoldName(lt) != "bylayer") str(6, lt);
  // Index 256 means by layer and needs no group unless there is a true colour. A true colour also
  // gets an index, for readers that know no other: its own one, or 7 if that is still 256. An
  // index of 3 is written as 3.
  if (e->m_color.colorIndex() != 256 || e->m_color.isByColor()) i(62, e->m_color.isByColor() ? e->m_color.colorIndex() == 256 ? 7 : e->m_color.colorIndex() : e->m_color.colorIndex());
  // True colour, colour name and transparency are groups of later releases; older output keeps the
  // index alone.
  if (m_version >= OdDb::vAC18) {
    if (e->m_color.isByColor()) i(420, e->m_color.rgb());
    if (!e->m_color.colorNameA().empty()) str(430, e->m_color.colorNameA());
    if (!e->m_transparency.isByLayer()) i(440, e->m_transparency.serializeOut());
  }
  if (e->m_linetypeScale != 1.0) d(48, e->m_linetypeScale);
  if (e->m_invisible) i(60, 1);
  if (m_version >= OdDb::vAC15 && e->m_lineWeight != OdDb::kLnWtByLayer) i(370, e->m_lineWeight);
}

// Writes the vertices or attributes that follow their owner, then the SEQEND that ends the list. A
// reader goes on collecting until it meets SEQEND, so one is written even when the model has none.
void Writer::vertexList(OdDbEntity* owner, const std::vector<OdDbObjectId>& ids, OdDbObjectId seqend, bool paperSpace) {
  for (OdDbObjectId vid : ids) {
    if (vid.isErased() || !vid.isValid()) continue;
    if (auto* v = as<OdDbEntity>(vid.stub()->object)) entity(v, paperSpace);
  }
  // An end record in the model keeps its own handle and properties. Otherwise one is made below
  // with a new handle, on the owner's layer.
  OdDbEntity* end = seqend.isValid() ? as<OdDbEntity>(seqend.stub()->object) : nullptr;
  if (end) {
    entityStart(end, "SEQEND", paperSpace);
    xdata(end);
    return;
  }
  raw(0, "SEQEND");
  h(5, freshHandle());
  if (!m_r12) {
    id(330, owner->objectId());
    marker("AcDbEntity");
  }
  if (paperSpace) i(67, 1);
  std::string layer = name(owner->m_layerId);
  str(8, layer.empty() ? std::string("0") : layer);
}

// Shared by TEXT, ATTRIB and ATTDEF. The attribute flag stops it before the closing part, since
// attributes go on with a subclass of their own.
void Writer::textBody(OdDbText* t, bool attribute) {
  marker("AcDbText");
  if (t->m_thickness != 0.0) d(39, t->m_thickness);
  pt(10, t->m_position);
  d(40, t->m_height);
  str(1, t->m_text);
  if (t->m_rotation != 0.0) deg(50, t->m_rotation);
  if (t->m_widthFactor != 1.0) d(41, t->m_widthFactor);
  if (t->m_oblique != 0.0) deg(51, t->m_oblique);
  std::string style = name(t->m_styleId);
  if (!style.empty()) str(7, style);
  if (t->m_generationFlags) i(71, t->m_generationFlags);
  if (t->m_horizontalMode) i(72, t->m_horizontalMode);
  // The second point has a meaning just for text that is not aligned left on its baseline, which
  // is the case when both modes are 0.
  if (t->m_horizontalMode || t->m_verticalMode) pt(11, t->m_alignmentPoint);
  normal(t->m_normal);
  if (!attribute) {
    marker("AcDbText");
    // For plain text the vertical mode is 73. Attributes use 73 for the field length, so their
    // branches write this mode as 74.
    if (t->m_verticalMode) i(73, t->m_verticalMode);
  }
}

// Asks canHold() first, so a refused entity leaves no trace. Each branch writes start, markers and
// body, and the shared call at the end adds extended data; branches with a list of sub-entities
// return early because they must place that data themselves.
void Writer::entity(OdDbEntity* e, bool paperSpace) {
  if (!canHold(e)) return;
  if (auto* x = as<OdDbLine>(e)) {
    entityStart(e, "LINE", paperSpace);
    marker("AcDbLine");
    sharedFields(*x);
  } else if (auto* x = as<OdDbPoint>(e)) {
    entityStart(e, "POINT", paperSpace);
    marker("AcDbPoint");
    sharedFields(*x);
  } else if (auto* x = as<OdDbArc>(e)) {
    entityStart(e, "ARC", paperSpace);
    marker("AcDbCircle");
    sharedFields(*x);
  } else if (auto* x = as<OdDbCircle>(e)) {
    entityStart(e, "CIRCLE", paperSpace);
    marker("AcDbCircle");
    sharedFields(*x);
  } else if (auto* x = as<OdDbEllipse>(e)) {
    entityStart(e, "ELLIPSE", paperSpace);
    marker("AcDbEllipse");
    sharedFields(*x);
  } else if (auto* x = as<OdDbPolyline>(e)) {
    if (m_version < OdDb::vAC14) {
      // Releases before R14 have only the heavy polyline.
      entityStart(e, "POLYLINE", paperSpace);
      marker("AcDb2dPolyline");
      i(66, 1);
      // The heavy polyline keeps its elevation in the z of this point; x and y are 0.
      pt(10, OdGePoint3d(0, 0, x->m_elevation));
      // 129 is 128 + 1: the bits for a generated line type pattern and for closed. Others, with
      // meanings special to the light polyline, are masked out.
      i(70, x->m_flags & 129);
      if (x->m_constantWidth != 0.0) { d(40, x->m_constantWidth); d(41, x->m_constantWidth); }
      normal(x->m_normal);
      for (unsigned k = 0; k < x->numVerts(); ++k) {
        raw(0, "VERTEX");
        // Light polyline vertices are not objects of the model, so each needs a handle made here.
        // They take the polyline's layer.
        h(5, freshHandle());
        if (!m_r12) { id(330, e->objectId()); marker("AcDbEntity"); }
        if (paperSpace) i(67, 1);
        std::string layer = name(e->m_layerId);
        str(8, layer.empty() ? std::string("0") : layer);
        marker("AcDbVertex");
        marker("AcDb2dVertex");
        pt(10, OdGePoint3d(x->m_points[k].x, x->m_points[k].y, x->m_elevation));
        double sw = 0, ew = 0;
        x->getWidthsAt(k, sw, ew);
        if (sw != 0.0) d(40, sw);
        if (ew != 0.0) d(41, ew);
        if (x->getBulgeAt(k) != 0.0) d(42, x->getBulgeAt(k));
        i(70, 0);
      }
      raw(0, "SEQEND");
      h(5, freshHandle());
      if (!m_r12) { id(330, e->objectId()); marker("AcDbEntity"); }
      if (paperSpace) i(67, 1);
      std::string layer = name(e->m_layerId);
      str(8, layer.empty() ? std::string("0") : layer);
      return;  // extended data of a converted polyline stays with the model
    }
    entityStart(e, "LWPOLYLINE", paperSpace);
    marker("AcDbPolyline");
    i(90, x->numVerts());
    i(70, x->m_flags);
    if (x->m_constantWidth != 0.0) d(43, x->m_constantWidth);
    if (x->m_elevation != 0.0) d(38, x->m_elevation);
    if (x->m_thickness != 0.0) d(39, x->m_thickness);
    // The width lists run beside the points: once start widths exist, both lists are read at each
    // vertex index, so they must be as long as the point list.
    bool widths = !x->m_startWidths.empty();
    for (unsigned k = 0; k < x->numVerts(); ++k) {
      pt2(10, x->m_points[k]);
      if (widths) { d(40, x->m_startWidths[k]); d(41, x->m_endWidths[k]); }
      // A bulge of 0 is a straight segment and the default, so the group appears for arcs alone.
      if (x->getBulgeAt(k) != 0.0) d(42, x->getBulgeAt(k));
    }
    normal(x->m_normal);
  } else if (auto* x = as<OdDbComplexPolyline>(e)) {
    entityStart(e, "POLYLINE", paperSpace);
    const char* sub = as<OdDb3dPolyline>(e) ? "AcDb3dPolyline" : as<OdDbPolygonMesh>(e) ? "AcDbPolygonMesh"
                      : as<OdDbPolyFaceMesh>(e) ? "AcDbPolyFaceMesh" : "AcDb2dPolyline";
    marker(sub);
    // Announces that vertex records follow, up to the SEQEND.
    i(66, 1);
    pt(10, x->m_elevation);
    if (x->m_thickness != 0.0) d(39, x->m_thickness);
    i(70, x->m_flags);
    if (x->m_defaultStartWidth != 0.0) d(40, x->m_defaultStartWidth);
    if (x->m_defaultEndWidth != 0.0) d(41, x->m_defaultEndWidth);
    if (x->m_m) i(71, x->m_m);
    if (x->m_n) i(72, x->m_n);
    if (x->m_smoothM) i(73, x->m_smoothM);
    if (x->m_smoothN) i(74, x->m_smoothN);
    if (x->m_curveType) i(75, x->m_curveType);
    normal(x->m_normal);
    // Extended data must come before the vertices. After them it would be read as belonging to the
    // SEQEND, the last record written.
    xdata(e);
    vertexList(e, x->m_vertexIds, x->m_seqendId, paperSpace);
    return;
  } else if (auto* x = as<OdDbVertex>(e)) {
    entityStart(e, "VERTEX", paperSpace);
    marker("AcDbVertex");
    const char* sub = as<OdDb3dPolylineVertex>(e) ? "AcDb3dPolylineVertex" : as<OdDbPolygonMeshVertex>(e) ? "AcDbPolygonMeshVertex"
                      : as<OdDbPolyFaceMeshVertex>(e) ? "AcDbPolyFaceMeshVertex" : as<OdDbFaceRecord>(e) ? "AcDbFaceRecord" : "AcDb2dVertex";
    if (!as<OdDbFaceRecord>(e)) marker(sub);
    else marker("AcDbFaceRecord");
    pt(10, x->m_position);
    if (x->m_startWidth != 0.0) d(40, x->m_startWidth);
    if (x->m_endWidth != 0.0) d(41, x->m_endWidth);
    if (x->m_bulge != 0.0) d(42, x->m_bulge);
    i(70, x->m_flags);
    if (x->m_hasTangent) deg(50, x->m_tangent);
    // The four indices take codes 71 to 74. An index of 0 means unused and is left out without
    // moving the codes of the others.
    for (int k = 0; k < 4; ++k)
      if (x->m_indices[k]) i(71 + k, x->m_indices[k]);
  } else if (as<OdDbSequenceEnd>(e)) {
    return;  // written with its owner
  } else if (auto* x = as<OdDbSpline>(e)) {
    entityStart(e, "SPLINE", paperSpace);
    marker("AcDbSpline");
    normal(x->m_normal);
    i(70, x->m_flags);
    i(71, x->m_degree);
    // The counts of knots, control points and fit points come before the lists, in the order in
    // which a reader sizes them.
    i(72, std::int64_t(x->m_knots.size()));
    i(73, std::int64_t(x->m_controlPoints.size()));
    i(74, std::int64_t(x->m_fitPoints.size()));
    d(42, x->m_knotTolerance);
    d(43, x->m_controlTolerance);
    d(44, x->m_fitTolerance);
    // The tangents belong to the fit points, so they are written just when there are some.
    if (!x->m_fitPoints.empty()) { pt(12, x->m_startTangent); pt(13, x->m_endTangent); }
    for (double k : x->m_knots) d(40, k);
    for (double w : x->m_weights) d(41, w);
    for (const OdGePoint3d& p : x->m_controlPoints) pt(10, p);
    for (const OdGePoint3d& p : x->m_fitPoints) pt(11, p);
  } else if (auto* x = as<OdDbAttribute>(e)) {
    entityStart(e, "ATTRIB", paperSpace);
    textBody(x, true);
    marker("AcDbAttribute");
    str(2, x->m_tag);
    i(70, x->m_attributeFlags);
    if (x->m_fieldLength) i(73, x->m_fieldLength);
    if (x->m_verticalMode) i(74, x->m_verticalMode);
  } else if (auto* x = as<OdDbAttributeDefinition>(e)) {
    entityStart(e, "ATTDEF", paperSpace);
    textBody(x, true);
    marker("AcDbAttributeDefinition");
    str(3, x->m_prompt);
    str(2, x->m_tag);
    i(70, x->m_attributeFlags);
    if (x->m_fieldLength) i(73, x->m_fieldLength);
    if (x->m_verticalMode) i(74, x->m_verticalMode);
  } else if (auto* x = as<OdDbText>(e)) {
    entityStart(e, "TEXT", paperSpace);
    textBody(x, false);
  } else if (auto* x = as<OdDbMText>(e)) {
    entityStart(e, "MTEXT", paperSpace);
    marker("AcDbMText");
    pt(10, x->m_location);
    d(40, x->m_height);
    d(41, x->m_width);
    i(71, x->m_attachment);
    i(72, x->m_drawingDirection);
    // Contents in chunks of 250 bytes (never inside a UTF-8 sequence): 3s, then the last as 1.
    std::string text = encode(x->m_contents);
    std::size_t pos = 0;
    // 600 bytes of ASCII give two groups 3 of 250 bytes and a last group 1 of 100. Exactly 250
    // bytes go out as a single group 1. The text is encoded before it is cut, so the limit counts
    // the bytes really written.
    while (text.size() - pos > 250) {
      std::size_t n = 250;
      while (n > 1 && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) --n;
      if (n > 1 && text[pos + n - 1] == '^') --n;  // keep a caret pair together
      raw(3, std::string_view(text).substr(pos, n));
      pos += n;
    }
    // Written even for empty contents, since group 1 is what ends the text.
    raw(1, std::string_view(text).substr(pos));
    std::string style = name(x->m_styleId);
    if (!style.empty()) str(7, style);
    normal(x->m_normal);
    pt(11, x->m_direction);
    i(73, x->m_lineSpacingStyle);
    d(44, x->m_lineSpacingFactor);
    if (x->m_backgroundFlags && m_version >= OdDb::vAC18) {
      i(90, x->m_backgroundFlags);
      i(63, x->m_backgroundColor.colorIndex());
      d(45, x->m_backgroundScale);
      i(441, x->m_backgroundTransparency.serializeOut());
    }
  } else if (auto* x = as<OdDbBlockReference>(e)) {
    // Tables and block arrays both arrive here as kinds of block reference, and the two casts pick
    // out their extra groups.
    auto* table = as<OdDbTable>(e);
    auto* minsert = as<OdDbMInsertBlock>(e);
    entityStart(e, table ? "ACAD_TABLE" : "INSERT", paperSpace);
    marker(minsert ? "AcDbMInsertBlock" : "AcDbBlockReference");
    // Group 66 and the attribute list go together: a reader that sees the flag expects attributes
    // and a SEQEND. Tables get neither.
    bool attributes = !table && !x->m_attributeIds.empty();
    if (attributes) i(66, 1);
    str(2, name(x->m_blockRecordId));
    pt(10, x->m_position);
    if (x->m_scaleX != 1.0) d(41, x->m_scaleX);
    if (x->m_scaleY != 1.0) d(42, x->m_scaleY);
    if (x->m_scaleZ != 1.0) d(43, x->m_scaleZ);
    if (x->m_rotation != 0.0) deg(50, x->m_rotation);
    if (minsert) {
      i(70, minsert->m_columns);
      i(71, minsert->m_rows);
      d(44, minsert->m_columnSpacing);
      d(45, minsert->m_rowSpacing);
    }
    normal(x->m_normal);
    if (table) {
      marker("AcDbTable");
      for (const OdDxfGroup& g : table->m_groups) groupChecked(g);
    }
    // Placed before the attributes so that it stays with the insert and not with the SEQEND.
    xdata(e);
    if (attributes) vertexList(e, x->m_attributeIds, x->m_seqendId, paperSpace);
    return;
  } else if (auto* x = as<OdDbHatch>(e)) {
    entityStart(e, "HATCH", paperSpace);
    marker("AcDbHatch");
    pt(10, OdGePoint3d(0, 0, x->m_elevation));
    pt(210, x->m_normal);
    str(2, x->m_patternName);
    i(70, x->m_solidFill ? 1 : 0);
    i(71, x->m_associative ? 1 : 0);
    // Counts rule the hatch layout: the codes repeat from loop to loop, and a reader finds its
    // place by the number of loops, vertices and edges announced.
    i(91, std::int64_t(x->m_loops.size()));
    for (const OdDbHatchLoop& loop : x->m_loops) {
      i(92, loop.flags);
      if (loop.isPolyline()) {
        i(72, loop.bulges.empty() ? 0 : 1);
        i(73, loop.closed ? 1 : 0);
        i(93, std::int64_t(loop.vertices.size()));
        for (std::size_t k = 0; k < loop.vertices.size(); ++k) {
          pt2(10, loop.vertices[k]);
          // Once a loop has bulges, each vertex must give one, as the flag in 72 promises; missing
          // ones count as 0, a straight segment.
          if (!loop.bulges.empty()) d(42, k < loop.bulges.size() ? loop.bulges[k] : 0.0);
        }
      } else {
        i(93, std::int64_t(loop.edges.size()));
        for (const OdDbHatchEdge& edge : loop.edges) {
          // In an edge loop 72 is the type of the edge, whereas in a polyline loop it says whether
          // there are bulges.
          i(72, edge.type);
          switch (edge.type) {
            case OdDbHatchEdge::kLine: pt2(10, edge.p1); pt2(11, edge.p2); break;
            case OdDbHatchEdge::kCirArc:
              pt2(10, edge.p1); d(40, edge.radius); deg(50, edge.startAngle); deg(51, edge.endAngle); i(73, edge.ccw ? 1 : 0);
              break;
            case OdDbHatchEdge::kEllArc:
              // For an elliptic edge DXF reads group 40 as the ratio of the minor to the major
              // axis, and 11 as the end of the major axis relative to the centre.
              pt2(10, edge.p1); pt2(11, edge.p2); d(40, edge.radius); deg(50, edge.startAngle); deg(51, edge.endAngle);
              i(73, edge.ccw ? 1 : 0);
              break;
            case OdDbHatchEdge::kSpline:
              i(94, edge.degree); i(73, edge.rational ? 1 : 0); i(74, edge.periodic ? 1 : 0);
              i(95, std::int64_t(edge.knots.size())); i(96, std::int64_t(edge.controlPoints.size()));
              for (double k : edge.knots) d(40, k);
              for (std::size_t k = 0; k < edge.controlPoints.size(); ++k) {
                pt2(10, edge.controlPoints[k]);
                // A rational spline gives a weight for each control point; where the list is
                // short, 1.0 leaves the point neutral.
                if (edge.rational) d(42, k < edge.weights.size() ? edge.weights[k] : 1.0);
              }
              // Fit data of spline edges starts with vAC24. Its count uses 97, as does the count
              // of source objects after the loop, so writing it for an older version would shift
              // the reader's reading.
              if (m_version >= OdDb::vAC24) {
                i(97, std::int64_t(edge.fitPoints.size()));
                for (const OdGePoint2d& p : edge.fitPoints) pt2(11, p);
                if (!edge.fitPoints.empty()) { pt2(12, edge.startTangent); pt2(13, edge.endTangent); }
              }
              break;
          }
        }
      }
      // Null sources are sorted out first, so that the count in 97 matches the handles that
      // follow.
      std::vector<OdDbObjectId> sources;
      for (OdDbObjectId s : loop.sourceIds)
        if (s.isValid()) sources.push_back(s);
      i(97, std::int64_t(sources.size()));
      for (OdDbObjectId s : sources) id(330, s);
    }
    i(75, x->m_hatchStyle);
    i(76, x->m_patternType);
    // A solid fill has no pattern, and the groups for angle, scale and lines would be out of place
    // in it.
    if (!x->m_solidFill) {
      deg(52, x->m_patternAngle);
      d(41, x->m_patternScale);
      i(77, x->m_patternDouble ? 1 : 0);
      i(78, std::int64_t(x->m_patternLines.size()));
      for (const OdDbHatchPatternLine& line : x->m_patternLines) {
        deg(53, line.angle);
        d(43, line.base.x); d(44, line.base.y);
        d(45, line.offset.x); d(46, line.offset.y);
        i(79, std::int64_t(line.dashes.size()));
        for (double dash : line.dashes) d(49, dash);
      }
    }
    if (x->m_pixelSize != 0.0) d(47, x->m_pixelSize);
    i(98, std::int64_t(x->m_seedPoints.size()));
    for (const OdGePoint2d& p : x->m_seedPoints) pt2(10, p);
    // A gradient is written from vAC18 on; for an older version the hatch goes out without it.
    if (x->m_gradient && m_version >= OdDb::vAC18) {
      i(450, 1); i(451, 0); i(452, x->m_gradientOneColor ? 1 : 0); i(453, std::int64_t(x->m_gradientColors.size()));
      for (std::size_t k = 0; k < x->m_gradientColors.size(); ++k) {
        d(463, double(k));
        i(63, x->m_gradientColors[k].colorIndex());
        if (x->m_gradientColors[k].isByColor()) i(421, x->m_gradientColors[k].rgb());
      }
      d(460, x->m_gradientAngle); d(461, x->m_gradientShift); d(462, x->m_gradientTint);
      str(470, x->m_gradientName);
    }
  } else if (as<OdDbFourPointEntity>(e)) {
    entityStart(e, as<OdDbSolid>(e) ? "SOLID" : as<OdDbTrace>(e) ? "TRACE" : "3DFACE", paperSpace);
    marker(as<OdDbFace>(e) ? "AcDbFace" : as<OdDbSolid>(e) ? "AcDbSolid" : "AcDbTrace");
    if (auto* face = as<OdDbFace>(e)) sharedFields(*face);
    else if (auto* solid = as<OdDbSolid>(e)) sharedFields(*solid);
    else if (auto* trace = as<OdDbTrace>(e)) sharedFields(*trace);
  } else if (auto* x = as<OdDbDimension>(e)) {
    // These two kinds are told by their class, before the type bits are looked at below.
    bool arc = as<OdDbArcDimension>(e) != nullptr, large = as<OdDbRadialDimensionLarge>(e) != nullptr;
    entityStart(e, arc ? "ARC_DIMENSION" : large ? "LARGE_RADIAL_DIMENSION" : "DIMENSION", paperSpace);
    marker("AcDbDimension");
    std::string block = name(x->m_blockId);
    if (!block.empty()) str(2, block);
    pt(10, x->m_defPoint10);
    pt(11, x->m_textPosition);
    // After R12 the group is written in each case; in R12 it appears once x or y differs from 0.
    if (!m_r12 || x->m_insert12.x != 0.0 || x->m_insert12.y != 0.0) pt(12, x->m_insert12);
    i(70, x->m_dimType);
    if (!m_r12) { i(71, x->m_attachment); i(72, x->m_lineSpacingStyle); d(41, x->m_lineSpacingFactor); d(42, x->m_measurement); }
    if (!x->m_userText.empty()) str(1, x->m_userText);
    if (x->m_textRotation != 0.0) deg(53, x->m_textRotation);
    if (x->m_horizontalRotation != 0.0) deg(51, x->m_horizontalRotation);
    normal(x->m_normal);
    std::string style = name(x->m_dimStyleId);
    str(3, style.empty() ? std::string("Standard") : style);
    // The low three bits hold the kind, the higher ones are flags: 33 gives 1, an aligned
    // dimension, and 160 gives 0, a rotated one.
    int kind = x->m_dimType & 7;
    if (arc) {
      marker("AcDbArcDimension");
      pt(13, x->m_def13); pt(14, x->m_def14); pt(15, x->m_def15); pt(16, x->m_def16);
      d(40, x->m_arcStartParam); d(41, x->m_arcEndParam);
      i(71, x->m_hasLeader ? 1 : 0);
    } else if (large) {
      marker("AcDbRadialDimensionLarge");
      pt(13, x->m_def13); pt(14, x->m_def14); pt(15, x->m_def15);
    } else if (kind == 0 || kind == 1) {
      marker("AcDbAlignedDimension");
      pt(13, x->m_def13);
      pt(14, x->m_def14);
      if (x->m_oblique52 != 0.0) deg(52, x->m_oblique52);
      // A rotated dimension is an aligned one with an angle, so it shares the points and adds a
      // second marker. R12 gets the angle even when it is 0.
      if (kind == 0) {
        if (x->m_rotation50 != 0.0 || m_r12) deg(50, x->m_rotation50);
        marker("AcDbRotatedDimension");
      }
    } else if (kind == 2) {
      marker("AcDb2LineAngularDimension");
      pt(13, x->m_def13); pt(14, x->m_def14); pt(15, x->m_def15); pt(16, x->m_def16);
    } else if (kind == 5) {
      marker("AcDb3PointAngularDimension");
      pt(13, x->m_def13); pt(14, x->m_def14); pt(15, x->m_def15);
    } else if (kind == 3 || kind == 4) {
      marker(kind == 3 ? "AcDbDiametricDimension" : "AcDbRadialDimension");
      pt(15, x->m_def15);
      d(40, x->m_leaderLength40);
    } else {
      // Takes the kinds left over, 6 and 7, as ordinate dimensions.
      marker("AcDbOrdinateDimension");
      pt(13, x->m_def13);
      pt(14, x->m_def14);
    }
  } else if (auto* x = as<OdDbLeader>(e)) {
    entityStart(e, "LEADER", paperSpace);
    marker("AcDbLeader");
    std::string style = name(x->m_dimStyleId);
    str(3, style.empty() ? std::string("Standard") : style);
    i(71, x->m_arrowHead); i(72, x->m_pathType); i(73, x->m_annotationType); i(74, x->m_hookLineDirection);
    i(75, x->m_hasHookLine ? 1 : 0);
    d(40, x->m_textHeight); d(41, x->m_textWidth);
    // At least 2 here, since canHold() has turned shorter leaders away.
    i(76, std::int64_t(x->m_vertices.size()));
    for (const OdGePoint3d& p : x->m_vertices) pt(10, p);
    if (x->m_annotationId.isValid()) id(340, x->m_annotationId);
    pt(210, x->m_normal); pt(211, x->m_horizontalDirection); pt(212, x->m_blockOffset); pt(213, x->m_annotationOffset);
  } else if (auto* x = as<OdDbViewport>(e)) {
    entityStart(e, "VIEWPORT", paperSpace);
    marker("AcDbViewport");
    pt(10, x->m_center);
    d(40, x->m_width);
    d(41, x->m_height);
    i(68, x->m_status);
    i(69, x->m_number);
    // An R12 viewport gives its frame and number here; its view travels in the extended data that
    // the end of this method writes.
    if (!m_r12) {
      pt2(12, x->m_viewCenter); pt2(13, x->m_snapBase); pt2(14, x->m_snapSpacing); pt2(15, x->m_gridSpacing);
      pt(16, x->m_viewDirection); pt(17, x->m_viewTarget);
      d(42, x->m_lensLength); d(43, x->m_frontClip); d(44, x->m_backClip); d(45, x->m_viewHeight);
      deg(50, x->m_snapAngle); deg(51, x->m_twist); i(72, x->m_circleSides);
      for (OdDbObjectId l : x->m_frozenLayerIds)
        if (l.isValid()) id(331, l);
      i(90, x->m_flags);
      if (x->m_clipEntityId.isValid()) id(340, x->m_clipEntityId);
      str(1, x->m_plotStyleSheet);
      i(281, x->m_renderMode);
      i(71, x->m_ucsPerViewport ? 1 : 0);
      pt(110, x->m_ucsOrigin); pt(111, x->m_ucsXAxis); pt(112, x->m_ucsYAxis);
      i(79, x->m_orthoType);
      d(146, x->m_elevation);
      if (m_version >= OdDb::vAC18) i(170, x->m_shadePlot);
    }
  } else if (auto* x = as<OdDbXline>(e)) {
    entityStart(e, "XLINE", paperSpace);
    marker("AcDbXline");
    sharedFields(*x);
  } else if (auto* x = as<OdDbRay>(e)) {
    entityStart(e, "RAY", paperSpace);
    marker("AcDbRay");
    sharedFields(*x);
  } else if (auto* x = as<OdDbRasterImage>(e)) {
    bool wipeout = as<OdDbWipeout>(e) != nullptr;
    entityStart(e, wipeout ? "WIPEOUT" : "IMAGE", paperSpace);
    marker(wipeout ? "AcDbWipeout" : "AcDbRasterImage");
    i(90, x->m_classVersion);
    pt(10, x->m_origin); pt(11, x->m_u); pt(12, x->m_v); pt2(13, x->m_size);
    id(340, x->m_imageDefId);
    i(70, x->m_displayFlags);
    i(280, x->m_clipping ? 1 : 0);
    i(281, x->m_brightness); i(282, x->m_contrast); i(283, x->m_fade);
    if (x->m_reactorId.isValid()) id(360, x->m_reactorId);
    i(71, x->m_clipType);
    // AutoCAD's files close a wipeout's polygon by repeating its first point, which its DWG
    // files leave out.
    const std::vector<OdGePoint2d>& clip = x->m_clipPoints;
    bool close = wipeout && x->m_clipType == 2 && clip.size() >= 3 && !clip.front().isEqualTo(clip.back());
    // The repeated point is counted too: a wipeout polygon of 4 open points is announced and
    // written with 5.
    i(91, std::int64_t(clip.size() + (close ? 1 : 0)));
    for (const OdGePoint2d& p : clip) pt2(14, p);
    if (close) pt2(14, clip.front());
    if (m_version >= OdDb::vAC24) i(290, x->m_clipInverted ? 1 : 0);
  } else if (auto* x = as<OdDbModelerGeometry>(e)) {
    entityStart(e, x->isA()->dxfNameA(), paperSpace);
    marker("AcDbModelerGeometry");
    i(70, x->m_modelerVersion);
    std::size_t pos = 0;
    const std::string& sat = x->m_satData;
    // Takes the text line by line, each starting a new group 1. The position may equal the size,
    // so a text that ends in a line break gives one last empty line.
    while (pos <= sat.size() && !sat.empty()) {
      std::size_t nl = sat.find('\n', pos);
      std::string line = sat.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      std::string coded;
      for (char c : line) {
        unsigned char u = static_cast<unsigned char>(c);
        // The substitution undoes itself: 'b' (98) becomes '=' (61), and 159 - 61 is 98 again.
        // Blanks and bytes outside 32 to 158 stay as they are.
        coded += u == ' ' ? ' ' : (u >= 32 && u <= 158 ? char(159 - u) : c);
      }
      // A line of 600 characters gives a group 1 of 255 and groups 3 of 255 and 90. The extra
      // condition lets an empty line through once, so it still gets its group 1.
      for (std::size_t k = 0; k < coded.size() || k == 0; k += 255) {
        raw(k == 0 ? 1 : 3, std::string_view(coded).substr(k, 255));
        if (coded.empty()) break;
      }
      if (nl == std::string::npos) break;
      pos = nl + 1;
    }
    if (as<OdDb3dSolid>(e) && x->m_historyId.isValid() && m_version >= OdDb::vAC21) {
      marker("AcDb3dSolid");
      id(350, x->m_historyId);
    }
  } else if (auto* x = as<OdDbSubDMesh>(e)) {
    entityStart(e, "MESH", paperSpace);
    marker("AcDbSubDMesh");
    i(71, x->m_version); i(72, x->m_blendCrease ? 1 : 0); i(91, x->m_subdivisionLevel);
    i(92, std::int64_t(x->m_vertices.size()));
    for (const OdGePoint3d& p : x->m_vertices) pt(10, p);
    // This is the length of the flat list, not the number of faces.
    i(93, std::int64_t(x->m_faceList.size()));
    for (std::int32_t v : x->m_faceList) i(90, v);
    // Edges are stored as pairs of vertex indices, so six entries announce three edges.
    i(94, std::int64_t(x->m_edgeList.size() / 2));
    for (std::int32_t v : x->m_edgeList) i(90, v);
    i(95, std::int64_t(x->m_creases.size()));
    for (double c : x->m_creases) d(140, c);
  } else if (auto* x = as<OdDbFcf>(e)) {
    entityStart(e, "TOLERANCE", paperSpace);
    marker("AcDbFcf");
    std::string style = name(x->m_dimStyleId);
    str(3, style.empty() ? std::string("Standard") : style);
    pt(10, x->m_location);
    str(1, x->m_text);
    normal(x->m_normal);
    pt(11, x->m_direction);
  } else if (auto* x = as<OdDbShape>(e)) {
    entityStart(e, "SHAPE", paperSpace);
    marker("AcDbShape");
    if (x->m_thickness != 0.0) d(39, x->m_thickness);
    pt(10, x->m_position);
    d(40, x->m_size);
    str(2, x->m_name);
    if (x->m_rotation != 0.0) deg(50, x->m_rotation);
    if (x->m_widthFactor != 1.0) d(41, x->m_widthFactor);
    if (x->m_oblique != 0.0) deg(51, x->m_oblique);
    normal(x->m_normal);
  } else if (auto* x = as<OdDbMLeader>(e)) {
    entityStart(e, "MULTILEADER", paperSpace);
    // Groups that carry markers are replayed as they were kept; without them the body is built
    // anew from the decoded fields.
    if (hasMarker(x->m_groups)) {
      for (const OdDxfGroup& g : x->m_groups) groupChecked(g);
    } else {
      mleaderBody(x);
    }
  } else if (auto* x = as<OdDbProxyEntity>(e)) {
    if (!hasMarker(x->m_groups)) {
      entityStart(e, "ACAD_PROXY_ENTITY", paperSpace);
      const std::string* graphics = e->proxyGraphics();
      // Empty graphics are passed as null, which gives a count of 0 and no data.
      proxyData(x->m_groups, true, graphics && !graphics->empty() ? graphics : nullptr);
    } else {
      entityStart(e, x->m_originalDxfName.empty() ? "ACAD_PROXY_ENTITY" : x->m_originalDxfName.c_str(), paperSpace);
      // An entity of a class read from a DXF keeps its graphics beside the common groups; a proxy
      // entity's are among its own groups.
      const std::string* graphics = e->proxyGraphics();
      if (graphics && !graphics->empty() && !m_r12 && m_version >= OdDb::vAC15 &&
          x->m_originalDxfName != "ACAD_PROXY_ENTITY") {
        // Stands before the kept groups, and thus before the class's own marker, so a reader takes
        // the graphics as part of the common entity data.
        i(92, std::int64_t(graphics->size()));
        binary(310, *graphics);
      }
      for (const OdDxfGroup& g : x->m_groups) groupChecked(g);
    }
  } else if (auto* x = as<OdDbUnderlayReference>(e)) {
    entityStart(e, x->isA()->dxfNameA(), paperSpace);
    marker("AcDbUnderlayReference");
    id(340, x->m_definitionId);
    pt(10, x->m_position);
    d(41, x->m_scaleX); d(42, x->m_scaleY); d(43, x->m_scaleZ);
    deg(50, x->m_rotation);
    normal(x->m_normal);
    i(280, x->m_flags); i(281, x->m_contrast); i(282, x->m_fade);
    for (const OdGePoint2d& p : x->m_clipPoints) pt2(11, p);
  } else if (auto* x = as<OdDbMline>(e)) {
    entityStart(e, "MLINE", paperSpace);
    marker("AcDbMline");
    str(2, x->m_styleName);
    id(340, x->m_styleId);
    d(40, x->m_scale); i(70, x->m_justification); i(71, x->m_flags);
    i(72, std::int64_t(x->m_vertices.size())); i(73, x->m_numElements);
    pt(10, x->m_start);
    pt(210, x->m_normal);
    // For each vertex and element two counted lists follow: 74 with its 41 groups, then 75 with
    // its 42 groups. An element without fill parameters still writes a 75 of 0, or the counts of
    // the next element would be misread.
    for (const OdDbMline::Vertex& v : x->m_vertices) {
      pt(11, v.position); pt(12, v.direction); pt(13, v.miter);
      for (std::size_t k = 0; k < v.elementParams.size(); ++k) {
        i(74, std::int64_t(v.elementParams[k].size()));
        for (double p : v.elementParams[k]) d(41, p);
        const std::vector<double>* fill = k < v.fillParams.size() ? &v.fillParams[k] : nullptr;
        i(75, fill ? std::int64_t(fill->size()) : 0);
        if (fill) for (double p : *fill) d(42, p);
      }
    }
  } else if (auto* x = as<OdDbOle2Frame>(e)) {
    entityStart(e, "OLE2FRAME", paperSpace);
    marker("AcDbOle2Frame");
    i(70, x->m_version);
    str(3, x->m_description);
    pt(10, x->m_upperLeft);
    pt(11, x->m_lowerRight);
    i(71, x->m_oleType);
    i(72, x->m_tileMode);
    // Counts the raw bytes, of which each takes two hex digits in the groups below.
    i(90, std::int64_t(x->m_data.size()));
    binary(310, x->m_data);
    raw(1, "OLE");
  } else {
    // An entity that no branch knows is dropped whole, before its start is written.
    return;
  }
  xdata(e);
}

}  // namespace
}  // namespace dxf

// Writes the complete file into the stream at its present position and leaves the stream open. The
// version actually used may be higher than the one asked for, as those below vAC09 are raised to
// it.
void odDxfWriteDatabase(OdDbDatabase& db, OdStreamBuf& output, OdDb::DwgVersion version) {
  dxf::Writer writer(db, output, version);
  writer.run();
}
