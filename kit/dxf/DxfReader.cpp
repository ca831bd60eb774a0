// DXF reader: sections, tables, blocks, entities and objects into the drawing model.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "DxfRecords.h"
#include "DxfText.h"
#include "DxfTokenizer.h"
#include "OdDbModel.h"
#include "OdDbSharedFields.h"
#include "OdDxfCodec.h"
#include "OdDxfRecover.h"

namespace dxf {
namespace {

// Angle groups come in degrees and the model holds radians, so they are multiplied by this as they
// are read: a 50 group of 90 is kept as 1.5708. The gradient angle of a hatch (460) and the block
// rotation of a multileader (46) are kept as the file gives them.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr unsigned kMaxReadWorkers = 4;
// 131072 bytes. startParallel wants at least two such chunks of input left, so by default a file
// with less than 262144 bytes to go is read on the calling thread alone.
constexpr std::size_t kReadChunkBytes = 128u << 10;

// The result looks into the same characters as `s` and lives no longer than they do. A line that
// is all blanks gives an empty view. A carriage return is taken off the end only, where files with
// CR LF line ends leave one.
std::string_view trimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The class test of the model (a pointer walk up the class chain), cheaper than dynamic_cast.
template <class T>
T* as(OdDbObject* obj) {
  // A null object gives null, so callers can test and cast in one step, as placeEntity does with
  // m_seqOwner when no sequence is open. The static_cast is valid only because the class test
  // comes first.
  return obj && obj->isKindOf(T::desc()) ? static_cast<T*>(obj) : nullptr;
}

// All coordinates of a point are in one group, under the code of its x. The switches below
// therefore ask for 10, 11 or 210 and have no cases for the y and z codes. A plain real sits in
// xyz[0].
OdGePoint3d pt(const Group& g) { return OdGePoint3d(g.xyz[0], g.xyz[1], g.xyz[2]); }
OdGePoint2d pt2(const Group& g) { return OdGePoint2d(g.xyz[0], g.xyz[1]); }
OdGeVector3d vec(const Group& g) { return OdGeVector3d(g.xyz[0], g.xyz[1], g.xyz[2]); }
OdGeVector2d vec2(const Group& g) { return OdGeVector2d(g.xyz[0], g.xyz[1]); }
// The absolute value of a file's integer, defined for the most negative one too.
std::uint64_t magnitude(std::int64_t v) { return v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v); }
// Keeps the low 16 bits and does not clamp: 70000 becomes 4464 and 65535 becomes -1. Where a value
// outside the range would matter, as with colours and line weights, the caller tests the full
// integer first.
std::int16_t i16(const Group& g) { return std::int16_t(g.integer); }
std::int32_t i32(const Group& g) { return std::int32_t(g.integer); }

// Takes one group into the field of a shared description (OdDbSharedFields.h) whose DXF group
// it is; the other fields are left alone.
struct GroupFieldIo {
  // One object is made for each group and run over the whole field description of an entity. Each
  // method below compares the group's code with the field's and writes only on a match, so a field
  // whose group never comes keeps the value the entity was created with.
  const Group& g;
  template <class T>
  bool patchedPoints(T&) { return false; }
  // Subclass markers carry no field value, so there is nothing to take from them here.
  void dxfSubclass(const char*) {}
  void BS(std::int16_t& v, const OdDxfField& f) {
    if (g.code == f.code) v = std::int16_t(g.integer);
  }
  // Whether a real is an angle is known only from the field description, so the change from
  // degrees to radians is made here and not by the caller.
  void BD(double& v, const OdDxfField& f) {
    if (g.code == f.code) v = f.isAngle() ? g.xyz[0] * kDeg : g.xyz[0];
  }
  void BT(double& v, const OdDxfField& f) { BD(v, f); }
  void BE(OdGeVector3d& v, const OdDxfField& f) {
    if (g.code == f.code) v = vec(g);
  }
  void BD3(OdGePoint3d& p, const OdDxfField& f) {
    if (g.code == f.code) p = pt(g);
  }
  void BD3(OdGeVector3d& v, const OdDxfField& f) { BE(v, f); }
  // Four corners have four codes in a row. With f.code 10, a group 12 goes to points[2]. The upper
  // bound keeps the index within 0 to 3.
  void planarCorners(OdGePoint3d (&points)[4], const OdDxfField& f) {
    if (g.code >= f.code && g.code < f.code + 4) points[g.code - f.code] = pt(g);
  }
};
// Walks the full description once per group, so the order of groups in the record does not matter,
// and when a code comes twice the last one wins. T must be the entity's concrete class, as the
// description is picked by it.
template <class T>
void sharedFields(T& e, const Group& g) {
  GroupFieldIo io{g};
  odfields::fields(io, e);
}

// Gives 0 to 15 for a digit of either case and -1 for any other character, which appendBinary
// takes as the end of the data.
int hexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Adds to `out` and never clears it, so calling it for each 310 group in turn joins the chunks.
// Groups already binary are taken as they are; text is read as pairs of hex digits, "4A6F" giving
// the two bytes 0x4A and 0x6F. A single digit left at the end is dropped, and a pair that is not
// hex ends the chunk with the bytes before it kept.
void appendBinary(std::string& out, const Group& g) {
  if (g.binaryRaw) {
    out.append(g.raw);
    return;
  }
  std::string_view s = trimView(g.raw);
  // Written as i + 1 < size and not i < size - 1, because the size is unsigned and an empty string
  // would wrap round to a huge bound.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hexNibble(s[i]), lo = hexNibble(s[i + 1]);
    if (hi < 0 || lo < 0) break;
    out += char(hi * 16 + lo);
  }
}

// What parseEntity switches on. Several record names may share a kind, as the surface types do,
// and a kind may still split into several classes by its flags, as Polyline, Insert and Dimension
// do.
enum class Kind {
  Unknown, Line, Point, Circle, Arc, Ellipse, LwPolyline, Polyline, Vertex, Seqend, Spline, Text, AttDef,
  Attrib, MText, Insert, Hatch, Solid, Trace, Face, Dimension, ArcDimension, LargeRadialDimension, Leader,
  MLeader, Table, Tolerance, Shape, Image, Wipeout, Ole2Frame, OleFrame, Viewport, Xline, Ray, Region, Body,
  Solid3d, Surface, Mesh, PdfUnderlay, DwfUnderlay, DgnUnderlay, Mline,
};

const std::unordered_map<std::string_view, Kind>& entityKinds() {
  // Built once, on the first call. The keys are views of string literals, which live as long as
  // the program; a key made from a temporary string would dangle. Names match exactly, case
  // included, and a name not listed here is read as a proxy entity.
  static const std::unordered_map<std::string_view, Kind> kinds = {
      {"LINE", Kind::Line}, {"3DLINE", Kind::Line}, {"POINT", Kind::Point}, {"CIRCLE", Kind::Circle},
      {"ARC", Kind::Arc}, {"ELLIPSE", Kind::Ellipse}, {"LWPOLYLINE", Kind::LwPolyline},
      {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex}, {"SEQEND", Kind::Seqend},
      {"SPLINE", Kind::Spline}, {"TEXT", Kind::Text}, {"ATTDEF", Kind::AttDef}, {"ATTRIB", Kind::Attrib},
      {"MTEXT", Kind::MText}, {"INSERT", Kind::Insert}, {"HATCH", Kind::Hatch}, {"SOLID", Kind::Solid},
      {"TRACE", Kind::Trace}, {"3DFACE", Kind::Face}, {"DIMENSION", Kind::Dimension},
      {"ARC_DIMENSION", Kind::ArcDimension}, {"LARGE_RADIAL_DIMENSION", Kind::LargeRadialDimension},
      {"LEADER", Kind::Leader}, {"MULTILEADER", Kind::MLeader}, {"MLEADER", Kind::MLeader},
      {"ACAD_TABLE", Kind::Table}, {"TOLERANCE", Kind::Tolerance}, {"SHAPE", Kind::Shape},
      {"IMAGE", Kind::Image}, {"WIPEOUT", Kind::Wipeout}, {"OLE2FRAME", Kind::Ole2Frame},
      {"OLEFRAME", Kind::OleFrame}, {"VIEWPORT", Kind::Viewport}, {"XLINE", Kind::Xline}, {"RAY", Kind::Ray},
      {"REGION", Kind::Region}, {"BODY", Kind::Body}, {"3DSOLID", Kind::Solid3d},
      {"EXTRUDEDSURFACE", Kind::Surface}, {"LOFTEDSURFACE", Kind::Surface}, {"PLANESURFACE", Kind::Surface},
      {"REVOLVEDSURFACE", Kind::Surface}, {"SWEPTSURFACE", Kind::Surface}, {"NURBSURFACE", Kind::Surface},
      {"SURFACE", Kind::Surface}, {"MESH", Kind::Mesh}, {"PDFUNDERLAY", Kind::PdfUnderlay},
      {"DWFUNDERLAY", Kind::DwfUnderlay}, {"DGNUNDERLAY", Kind::DgnUnderlay}, {"MLINE", Kind::Mline},
  };
  return kinds;
}

// What the first pass over a record finds outside the class's own groups.
struct Common {
  // Handles are kept as integers, 0 meaning that the record gave none. The first handle group of a
  // record is the one that counts.
  std::int64_t handle = 0;
  // For entities this may name something other than a block, such as the polyline of a vertex.
  // readEntities tests what it is before using it as the block.
  std::int64_t owner = 0;
  std::vector<std::int64_t> reactors;
  std::int64_t extDict = 0;
  std::size_t xdataStart = 0;  // index of the first 1001 group, or groups.size()
  // entity properties
  const Group* layer = nullptr;
  // These pointers, like the layer's, look into the groups of the current record and are valid
  // only until the next one is read. Null means that the record did not give the property: layer
  // and line type then get default names, and the others leave the entity's field alone.
  const Group* linetype = nullptr;
  const Group* colorIndex = nullptr;
  const Group* trueColor = nullptr;
  const Group* colorName = nullptr;
  const Group* transparency = nullptr;
  const Group* ltscale = nullptr;
  const Group* invisible = nullptr;
  const Group* lineweight = nullptr;
  const Group* plotStyle = nullptr;
  const Group* material = nullptr;
  // Group 67. It chooses between model and paper space in readEntities, but only when the owner
  // handle does not lead to a block record.
  bool paperSpace = false;
  // The 310 chunks of the AcDbEntity part, already turned into bytes and joined.
  std::string proxyGraphics;
};

// Turns a stream of records into database objects. run() goes from section to section, and
// nextRecord() puts one record at a time into m_rec. firstPass() then splits its groups into a
// Common and m_spec, a parse method fills a new object from m_spec, addObject() gives it its
// handle and applyCommon() its shared properties, in that order. For entities placeEntity()
// follows and hangs the object in its block or its open sequence. What needs the whole file, such
// as block names, waits for finish(). m_rec and m_spec are overwritten by the next record, so
// nothing may keep pointers into them.
class Reader {
public:
  // The options are held by reference and the bytes are only viewed, so both must outlive the
  // reader. Worker threads may start here already, before run(). startParallel asks m_tk for its
  // position and for whether the file is binary, so the tokenizer must have been set up first.
  Reader(OdDbDatabase& db, std::string_view data, const OdDbReadOptions& options, OdStreamBuf* stream)
      : m_db(db), m_tk(data), m_options(options), m_audit(options.auditInfo), m_stream(stream) {
    startParallel(data);
  }

  void run();

private:
  // ---- input
  bool nextRecord();
  void releaseBefore(std::uint64_t offset);
  void startParallel(std::string_view data);
  bool sectionRecord(const char* section);
  [[noreturn]] void fail(const Group& g, const std::string& what) const { m_tk.fail(g, what); }
  // Decodes by the code page and version known at the moment of the call. That is why readHeader
  // settles both before it decodes a single string.
  std::string text(const Group& g) const { return decodeText(g.raw, m_codePage, m_utf8); }
  std::string textOf(const Record& r, int code) const {
    for (const Group& g : r.groups)
      if (g.code == code) return text(g);
    return std::string();
  }
  // A handle of 0 gives a null id. Any other is looked up with the flag that lets an id be made
  // for a handle not yet met, so that a record can refer to an object further on in the file.
  OdDbObjectId idOf(std::int64_t handle) { return handle ? m_db.getOdDbObjectId(OdDbHandle(std::uint64_t(handle)), true) : OdDbObjectId(); }
  OdDbObjectId idOf(const Group& g) { return idOf(g.integer); }
  OdDxfGroup toModelGroup(const Group& g) const;
  void auditNote(const std::string& name, const std::string& value, const std::string& rule, const std::string& fix);

  // ---- sections
  void readHeader(const Record& r);
  void readClasses();
  void readTables();
  void readBlocks();
  void readEntities();
  void readObjects();
  void readDataStorage();
  void skipSection(const char* name);
  void finish();

  // ---- records
  void firstPass(const Record& r, bool isEntity, Common& c);
  OdDbObjectId addObject(OdDbObject* obj, const Common& c, OdDbObjectId owner);
  void applyCommon(OdDbObject* obj, const Record& r, const Common& c);
  void applyEntityCommon(OdDbEntity* e, const Common& c);
  OdDbObjectId layerFor(const Group* g);
  OdDbObjectId linetypeFor(const Group* g);
  // Keeps the address of a field, not a copy, and finish() writes through it. The field must stay
  // where it is until then: it may belong to an entity that the database holds, but not to an
  // element of a vector that can still grow.
  void deferBlockName(OdDbObjectId* target, const Group& g) { m_blockNames.push_back({target, text(g)}); }

  void readTableRecord(const Record& r, OdDbObjectId tableId, std::string_view tableName);
  OdSmartPtr<OdDbEntity> parseEntity(const Record& r, Common& c);
  void placeEntity(OdDbEntity* e, OdDbObjectId id, OdDbObjectId block);
  void closeSequence();
  void readObject(const Record& r);

  // entity kinds
  void parseLwPolyline(OdDbPolyline& e);
  void parseHatch(OdDbHatch& e);
  void parseSpline(OdDbSpline& e);
  void parseText(OdDbText& e, bool attribute, std::string* tag, std::string* prompt, std::int16_t* flags,
                 std::int16_t* fieldLength, bool* lock, bool* mtext);
  void parseMText(OdDbMText& e);
  void parseDimension(OdDbDimension& e);
  void parseMLeader(OdDbMLeader& e);
  void parseModeler(OdDbModelerGeometry& e);
  void parseMesh(OdDbSubDMesh& e);
  void parseMline(OdDbMline& e);
  // Every group of the record's own, subclass markers included, so that a writer gives them back.
  void keepGroups(OdDxfGroupList& out) {
    // Copies the groups, as m_spec points into a record that the next read replaces.
    for (const Group* g : m_spec) out.push_back(toModelGroup(*g));
  }
  // A proxy entity holds its graphics in its own subclass: the byte count (92), then binary
  // chunks (310) up to that count. They are drawn as any entity's proxy graphics; the groups
  // stay as read for the writer.
  void proxyEntityGraphics(OdDbEntity& e) {
    // Runs in two states. Until the first 92 is found `wanted` stays -1 and groups are passed
    // over; after it, 310 chunks are joined until the count is reached or another code comes. With
    // a 92 of 300 and chunks of 127, 127 and 46 bytes, the third chunk completes it and the next
    // group ends the loop.
    std::string graphics;
    std::int64_t wanted = -1;
    for (const OdDxfGroup& g : static_cast<OdDbProxyEntity&>(e).m_groups) {
      if (wanted < 0) {
        if (g.code == 92) wanted = g.integer;
        continue;
      }
      // Without the test of the size, a second run of 310 groups, which belongs to other data of
      // the entity, would be added to the graphics.
      if (g.code != 310 || std::int64_t(graphics.size()) >= wanted) break;
      graphics += g.text;
    }
    // A missing or zero count, or a count with no bytes behind it, leaves the entity without
    // graphics.
    if (wanted <= 0 || graphics.empty()) return;
    if (std::int64_t(graphics.size()) > wanted) graphics.resize(std::size_t(wanted));
    std::string& held = e.entityExtras().proxyGraphics;
    // Fills only an empty place. applyEntityCommon runs later, and when the record also had
    // graphics in its common part, those replace the ones set here.
    if (held.empty()) held = std::move(graphics);
  }

  OdDbDatabase& m_db;
  Tokenizer m_tk;
  const OdDbReadOptions& m_options;
  OdDbAuditInfo* m_audit;
  OdStreamBuf* m_stream;  // told which bytes are done with, when the input is a mapped file
  // The offset last given to m_stream. It only moves forward.
  std::uint64_t m_released = 0;
  std::unique_ptr<ParallelRecords> m_parallel;  // records tokenized ahead, for large files

  Record m_rec;
  std::vector<Group> m_body;  // the record's groups, when read on this thread
  // The tokenizer learns that a record has ended only by reading the group 0 of the next one. That
  // group is held here and becomes the head of the record that nextRecord() returns next.
  Group m_ahead;
  // m_started says that m_ahead has been filled. m_dataEnd says that the record last returned was
  // the final one, so that nextRecord() stops before it touches m_ahead again. m_sawEof is set
  // only by an EOF record at section level.
  bool m_started = false, m_dataEnd = false, m_sawEof = false;
  // Filled anew by each call of firstPass and read by the parse methods and by placeEntity. An
  // entity must therefore be parsed and placed before another record goes through firstPass.
  std::vector<const Group*> m_spec;  // the record's own groups (first pass leftovers)

  // These three hold the values used for a file that has no $ACADVER or $DWGCODEPAGE, as very old
  // or minimal files do.
  OdDb::DwgVersion m_version = OdDb::vAC09;
  OdCodePageId m_codePage = CP_ANSI_1252;
  bool m_utf8 = false;
  // Gathered table by table while reading and given to the database only in finish(). Until then,
  // lookups in this class must go through m_ids.
  OdDbDatabase::WellKnownIds m_ids;

  // Names as the file writes them, to their records: entities repeat a few names many times.
  struct NameHash {
    using is_transparent = void;
    // Together with is_transparent, this lets find() take a view of the file's bytes, so a name
    // already known costs no new string.
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  using NameMap = std::unordered_map<std::string, OdDbObjectId, NameHash, std::equal_to<>>;
  // The keys are the trimmed bytes before decoding. A hit therefore saves both the decoding and
  // the search in the table, and two spellings of one name simply take two entries with the same
  // id.
  NameMap m_layerByRaw, m_linetypeByRaw, m_styleByRaw;
  bool m_haveLastLayer = false;  // false: the layer table changed, the map starts again
  // The owner handle that m_lastOwnerBlock was worked out for. Handle 0 is never looked up this
  // way, and -1 makes the first entity miss.
  std::int64_t m_lastOwnerHandle = -1;
  // With m_placeBlock, remembers the block of the last placed entity, as entities of one block
  // usually follow each other.
  OdDbObjectId m_placeBlockId;
  OdDbBlockTableRecord* m_placeBlock = nullptr;  // the database holds it
  OdDbObjectId m_lastOwnerBlock;

  struct NameFixup {
    OdDbObjectId* target;
    std::string name;
  };
  std::vector<NameFixup> m_blockNames;
  // A block reference's or polyline's sub-entities until SEQEND.
  OdDbEntity* m_seqOwner = nullptr;
  // Set by BLOCK and null again after ENDBLK.
  OdDbObjectId m_currentBlock;
  std::vector<std::pair<OdDbObjectId, std::int64_t>> m_layoutBlocks;  // layout -> its block handle
  // The first dictionary of the file is the root that holds the named objects. readObject gives it
  // no owner and clears this flag.
  bool m_firstDictionary = true;
};

// ------------------------------------------------------------------ input

bool Reader::nextRecord() {
  // The last record has been returned already. Without this test the serial path would take the
  // leftover group in m_ahead for one more record.
  if (m_dataEnd) return false;
  if (m_parallel) {
    bool last = false;
    if (m_parallel->next(m_rec, last)) {
      // The workers say when a record is the last one. It must still be returned now, so only the
      // next call gives false.
      m_dataEnd = last;
      releaseBefore(m_rec.head.offset);
      return true;
    }
    // From here on the records are read on this thread, faults and all.
    m_tk.restart(m_parallel->resumeOffset(), m_parallel->resumeLinesBefore());
    // Only after restart(), which takes its position and line count from the parallel reader.
    m_parallel.reset();
    // Whatever m_ahead held is worthless after the jump. Clearing the flag makes the step below
    // read the group at the new position.
    m_started = false;
  }
  if (!m_started) {
    m_started = true;
    if (!m_tk.next(m_ahead)) {
      Group g;
      g.line = 1;
      fail(g, "the file is empty");
    }
  }
  // Group 0 must open each record. Anything else here means that the pairs of code and value are
  // out of step, and the read stops with the line number.
  if (m_ahead.code != 0) fail(m_ahead, "group code " + std::to_string(m_ahead.code) + " where a new record (group 0) belongs");
  releaseBefore(m_ahead.offset);
  // Head and type must be taken before readRecordBody, which writes the start of the following
  // record into m_ahead.
  m_rec.head = m_ahead;
  m_rec.type = recordType(m_ahead);
  m_body.clear();
  // False means that the input ended with this record. The record itself is whole and is still
  // returned.
  if (!readRecordBody(m_tk, m_body, 0, m_ahead)) m_dataEnd = true;
  m_rec.groups = m_body;
  return true;
}

// Tells the stream in steps of more than 8 MiB and not for each record, as the call has a price of
// its own. Starting from 0, a record at offset 9000000 passes the limit of 8388608 and moves the
// mark there; the next call comes only beyond 17388608. Without a stream it does nothing.
void Reader::releaseBefore(std::uint64_t offset) {
  // Records before this one are in the model now; their bytes are not needed again.
  if (m_stream && offset > m_released + (8u << 20)) {
    m_released = offset;
    m_stream->releaseBefore(m_released);
  }
}

void Reader::startParallel(std::string_view data) {
  // ASCII files only: binary ones are rare and small, and have no line to find a record by.
  unsigned threads = m_options.threads ? m_options.threads : std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 when the number is unknown, and that also ends up on the
  // serial path. One thread is this one, so at least two are needed for a worker.
  if (threads < 2 || m_tk.isBinary()) return;
  // The tokenizing is about twice the work of building the model from the records: a few
  // workers keep this thread busy, more would only spin.
  unsigned workers = std::min(threads - 1, kMaxReadWorkers);
  // chunkBytes in the options replaces the default, and with it the file size at which the workers
  // start, since the test below counts in chunks.
  std::size_t chunk = m_options.chunkBytes ? m_options.chunkBytes : kReadChunkBytes;
  if (data.size() - m_tk.position() < 2 * chunk) return;
  // The workers begin where the tokenizer stands now, so nothing may be read from m_tk between the
  // constructor and the first nextRecord().
  m_parallel = std::make_unique<ParallelRecords>(data, m_tk.position(), workers, chunk);
}

// The loop condition of each section reader: true with a record in m_rec, false at ENDSEC, which
// is used up by then. The end of the data or an EOF inside a section throws, so a loop that ends
// normally has seen its section closed.
bool Reader::sectionRecord(const char* section) {
  if (!nextRecord()) {
    Group g;
    // The position of the last good record, the nearest place that the message can point to.
    g.line = m_rec.head.line;
    g.offset = m_rec.head.offset;
    fail(g, std::string("the file ends inside section ") + section);
  }
  if (m_rec.type == "EOF") fail(m_rec.head, std::string("EOF inside section ") + section);
  return m_rec.type != "ENDSEC";
}

// Makes a copy that stands on its own, for the parts of the model that keep raw groups. The
// integer and the reals are copied whatever the code; text is filled only for strings (decoded),
// binary data (as bytes) and handles.
OdDxfGroup Reader::toModelGroup(const Group& g) const {
  OdDxfGroup out;
  out.code = std::int16_t(g.code);
  out.integer = g.integer;
  out.xyz[0] = g.xyz[0];
  out.xyz[1] = g.xyz[1];
  out.xyz[2] = g.xyz[2];
  switch (valueKind(g.code)) {
    case OdDxfValueKind::kString: out.text = text(g); break;
    case OdDxfValueKind::kBinary: appendBinary(out.text, g); break;
    // A handle keeps its digits as written, beside the number in `integer`.
    case OdDxfValueKind::kHandle: out.text = std::string(trimView(g.raw)); break;
    default: break;
  }
  return out;
}

// Each note is counted as one error found and one fixed, as the reader has already settled the
// matter by the time it calls. Without an audit object the repair still happens, silently.
void Reader::auditNote(const std::string& name, const std::string& value, const std::string& rule, const std::string& fix) {
  if (!m_audit) return;
  m_audit->errorsFound(1);
  m_audit->errorsFixed(1);
  m_audit->printError(OdString(name), OdString(value), OdString(rule), OdString(fix));
}

// ------------------------------------------------------------------ sections

void Reader::run() {
  // Records the reader makes (a missing table or layer) take handles from the seed before the
  // rest of the file is read; without a $HANDSEED to trust, the seed starts far above the
  // handles files use, so that a later object of the file does not find its handle taken.
  m_db.setHandseed(OdDbHandle(std::max<std::uint64_t>(m_db.handseed().value(), 0x100000)));
  // Sections are taken in the order of the file. The usual order is what makes the direct lookups
  // work: the header fixes how text decodes, classes give names to proxies, and tables hold the
  // layers and styles that entities name. References by block name and by handle do not depend on
  // it.
  while (nextRecord()) {
    if (m_rec.type == "EOF") {
      m_sawEof = true;
      break;
    }
    if (m_rec.type != "SECTION") fail(m_rec.head, "\"" + std::string(m_rec.type.substr(0, 40)) + "\" where a SECTION belongs");
    std::string name;
    for (const Group& g : m_rec.groups)
      if (g.code == 2) { name = std::string(trimView(g.raw)); break; }
    if (name == "HEADER") {
      // The variables of the header have no group 0 of their own, so they all arrive as groups of
      // the SECTION record itself. The skipSection after it only has the ENDSEC left to read.
      readHeader(m_rec);
      skipSection("HEADER");
    } else if (name == "CLASSES") readClasses();
    else if (name == "TABLES") readTables();
    else if (name == "BLOCKS") readBlocks();
    else if (name == "ENTITIES") readEntities();
    else if (name == "OBJECTS") readObjects();
    else if (name == "ACDSDATA") readDataStorage();
    else skipSection(name.c_str());
  }
  finish();
}

// From 2013 on, a solid's modeller data (SAB) is not in the entity but in a record of this
// section: "AcDbDs::ID" with the entity's handle (320), then "ASM_Data" with the bytes (310).
void Reader::readDataStorage() {
  while (sectionRecord("ACDSDATA")) {
    if (m_rec.type != "ACDSRECORD") continue;
    std::int64_t owner = 0;
    std::string field, bytes;
    for (const Group& g : m_rec.groups) {
      // Group 2 names the field that the following groups belong to. A 320 or 310 counts only
      // under the right name, as the same codes occur in other fields of the record.
      if (g.code == 2) field = std::string(trimView(g.raw));
      else if (g.code == 320 && field == "AcDbDs::ID") owner = g.integer;
      else if (g.code == 310 && field == "ASM_Data") appendBinary(bytes, g);
    }
    // Records without an entity or without bytes have nothing to hand over.
    if (!owner || bytes.empty()) continue;
    OdDbObjectId id = m_db.getOdDbObjectId(OdDbHandle(std::uint64_t(owner)));
    auto solid = OdDbModelerGeometry::cast(id.openObject().get());
    // The data goes only to a solid whose own record held neither text nor binary data, so data
    // read with the entity is never overwritten. The entity must already be in the database, which
    // is the case as its section comes earlier in the file.
    if (solid && solid->m_satData.empty() && solid->m_binaryData.empty()) solid->m_binaryData = std::move(bytes);
  }
}

// Records are still tokenized and checked for a proper end, but nothing is kept of them. It also
// serves to use up a single ENDSEC.
void Reader::skipSection(const char* name) {
  while (sectionRecord(name)) {}
}

// Goes over the groups twice. The first loop looks only for the variables that control decoding
// and handles, wherever they stand; the second stores each variable with its values, decoded by
// what the first one found.
void Reader::readHeader(const Record& r) {
  // The version and code page decide how the other strings decode.
  for (std::size_t i = 0; i + 1 < r.groups.size(); ++i) {
    if (r.groups[i].code != 9) continue;
    std::string_view name = trimView(r.groups[i].raw);
    const Group& v = r.groups[i + 1];
    if (name == "$ACADVER") {
      std::string ver(trimView(v.raw));
      OdDb::DwgVersion dv = odDbVersionFromName(ver.c_str());
      // By this test "AC1040" reads as the newest known version, being greater than "AC1032" and
      // starting with AC. Any other unknown name falls back to the oldest setting, vAC09.
      if (dv == OdDb::kDHL_Unknown) {
        // Unknown versions newer than the last known read as the last known.
        dv = ver > "AC1032" && ver.rfind("AC", 0) == 0 ? OdDb::vAC32 : OdDb::vAC09;
      }
      m_version = dv;
      // From this version on, the strings of a DXF file are UTF-8. decodeText is given both this
      // flag and the code page.
      m_utf8 = dv >= OdDb::vAC21;
    } else if (name == "$DWGCODEPAGE") {
      std::string cp(trimView(v.raw));
      // Names of code pages come in either case, "ansi_1252" as well as "ANSI_1252", and are
      // compared in capitals.
      for (char& ch : cp) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      OdCodePageId id = odCodePageFromName(cp);
      if (id == CP_UNDEFINED && cp.rfind("ANSI_", 0) != 0 && cp.rfind("DOS", 0) == 0) id = odCodePageFromName(cp);
      // An unknown name leaves the code page as it was, so text still decodes in some way.
      if (id != CP_UNDEFINED) m_codePage = id;
    } else if (name == "$HANDSEED") {
      // The file's own seed replaces the high start that run() set. Objects made from here on take
      // their handles from it.
      m_db.setHandseed(OdDbHandle(std::uint64_t(v.integer)));
    }
  }
  std::string current;
  OdDxfGroupList values;
  // Stores the variable gathered so far with all its groups. The clear() after the move is needed,
  // as a moved-from vector may be used again only once it is in a known state.
  auto flush = [&]() {
    if (!current.empty()) m_db.setHeaderVariable(current, std::move(values));
    values.clear();
  };
  for (const Group& g : r.groups) {
    // Before the first variable, a group 2 is the name of the section. Later on it can be the
    // value of a variable and must be kept.
    if (g.code == 2 && current.empty()) continue;
    if (g.code == 9) {
      flush();
      current = std::string(trimView(g.raw));
      continue;
    }
    if (!current.empty()) values.push_back(toModelGroup(g));
  }
  // No further group 9 follows the last variable, so it has to be stored by hand.
  flush();
}

// The list built here is used later to find the class name of entities and objects that are kept
// as proxies.
void Reader::readClasses() {
  while (sectionRecord("CLASSES")) {
    if (m_rec.type != "CLASS") continue;
    OdDbClassRecord c;
    for (const Group& g : m_rec.groups) {
      switch (g.code) {
        case 1: c.dxfName = text(g); break;
        case 2: c.cppName = text(g); break;
        case 3: c.appName = text(g); break;
        case 90: c.proxyFlags = i32(g); break;
        case 91: c.instanceCount = i32(g); break;
        case 280: c.wasProxy = g.integer != 0; break;
        case 281: c.isEntity = g.integer != 0; break;
        default: break;
      }
    }
    // Numbers are given by position, starting at 500: the first class gets 500 and the third 502.
    // The size must be read before push_back.
    c.classNumber = std::int16_t(500 + m_db.classes().size());
    m_db.classes().push_back(std::move(c));
  }
}

void Reader::readTables() {
  while (sectionRecord("TABLES")) {
    if (m_rec.type != "TABLE") continue;
    std::string name;
    for (const Group& g : m_rec.groups)
      if (g.code == 2) { name = std::string(trimView(g.raw)); break; }
    // Stays null for a table of an unknown name. Its records are then read through to ENDTAB but
    // not stored.
    const OdRxClass* cls = nullptr;
    OdDbObjectId* slot = nullptr;
    if (name == "VPORT") { cls = OdDbViewportTable::desc(); slot = &m_ids.viewportTable; }
    else if (name == "LTYPE") { cls = OdDbLinetypeTable::desc(); slot = &m_ids.linetypeTable; }
    else if (name == "LAYER") { cls = OdDbLayerTable::desc(); slot = &m_ids.layerTable; }
    else if (name == "STYLE") { cls = OdDbTextStyleTable::desc(); slot = &m_ids.styleTable; }
    else if (name == "VIEW") { cls = OdDbViewTable::desc(); slot = &m_ids.viewTable; }
    else if (name == "UCS") { cls = OdDbUCSTable::desc(); slot = &m_ids.ucsTable; }
    else if (name == "APPID") { cls = OdDbRegAppTable::desc(); slot = &m_ids.regAppTable; }
    else if (name == "DIMSTYLE") { cls = OdDbDimStyleTable::desc(); slot = &m_ids.dimStyleTable; }
    else if (name == "BLOCK_RECORD") { cls = OdDbBlockTable::desc(); slot = &m_ids.blockTable; }
    OdDbObjectId tableId;
    if (cls) {
      // The slot can also be filled before its TABLE comes: a layer that names a line type makes
      // linetypeFor create that table. The TABLE record then adds to the table already there
      // instead of replacing it, and its own handle is not used.
      if (slot->isNull()) {
        Common c;
        firstPass(m_rec, false, c);
        OdRxObjectPtr obj(cls->create());
        auto* table = static_cast<OdDbObject*>(obj.get());
        // Tables have no owner here. The id must be known before the records follow, as each of
        // them is added under it.
        tableId = addObject(table, c, OdDbObjectId());
        applyCommon(table, m_rec, c);
        *slot = tableId;
      } else {
        tableId = *slot;  // a second table of the same kind joins the first
      }
    }
    while (true) {
      if (!nextRecord()) fail(m_rec.head, "the file ends inside table " + name);
      if (m_rec.type == "ENDTAB") break;
      // A missing ENDTAB is an error and not a silent end, since the reader could otherwise take
      // records of the next section for those of this table.
      if (m_rec.type == "ENDSEC" || m_rec.type == "EOF") fail(m_rec.head, "table " + name + " has no ENDTAB");
      if (cls) readTableRecord(m_rec, tableId, name);
    }
    // Names looked up before this table was read may stand for other records now, so layerFor is
    // told to start its cache again.
    if (name == "LAYER") m_haveLastLayer = false;
  }
}

void Reader::readBlocks() {
  while (sectionRecord("BLOCKS")) {
    if (m_rec.type == "BLOCK") {
      // A polyline left open by a missing SEQEND must not take vertices from the next block.
      closeSequence();
      Common c;
      firstPass(m_rec, false, c);
      std::string name;
      std::int16_t flags = 0;
      OdGePoint3d origin;
      std::string path, description;
      for (const Group* g : m_spec) {
        switch (g->code) {
          case 2: name = text(*g); break;
          // Group 3 repeats the name and serves only when no group 2 has come. A 2 that comes
          // after it still replaces it.
          case 3: if (name.empty()) name = text(*g); break;
          case 70: flags = i16(*g); break;
          case 10: origin = pt(*g); break;
          case 1: path = text(*g); break;
          case 4: description = text(*g); break;
          default: break;
        }
      }
      // Releases before 2000 name the spaces "$MODEL_SPACE" and "$PAPER_SPACE".
      if (name == "$MODEL_SPACE" || name == "$Model_Space") name = "*Model_Space";
      else if (name == "$PAPER_SPACE" || name == "$Paper_Space") name = "*Paper_Space";
      // A file with no BLOCK_RECORD table, as from early releases, gets its block table with the
      // first BLOCK.
      if (m_ids.blockTable.isNull()) {
        OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::createObject();
        m_ids.blockTable = m_db.addOdDbObject(table.get());
      }
      auto table = OdDbBlockTable::cast(m_ids.blockTable.openObject().get());
      OdSmartPtr<OdDbBlockTableRecord> block;
      // The record for a BLOCK is sought in three steps: by the owner handle, then by name, and
      // only then is a new one made. Finding the record that the table section created keeps its
      // handle and layout link; a second record of the same name would split the block in two.
      if (c.owner) block = OdDbBlockTableRecord::cast(idOf(c.owner).openObject().get());
      if (!block) block = OdDbBlockTableRecord::cast(table->getAtA(name).openObject().get());
      if (!block) {
        block = OdDbBlockTableRecord::createObject();
        block->m_name = name;
        // The BLOCK's handle belongs to the block-begin object; the record takes a new one.
        table->add(block.get());
      }
      block->m_flags = flags;
      block->m_origin = origin;
      block->m_pathName = path;
      block->m_description = description;
      // Entities up to ENDBLK go into this block.
      m_currentBlock = block->objectId();
      continue;
    }
    if (m_rec.type == "ENDBLK") {
      closeSequence();
      m_currentBlock = OdDbObjectId();
      continue;
    }
    Common c;
    OdSmartPtr<OdDbEntity> e = parseEntity(m_rec, c);
    if (!e) continue;
    OdDbObjectId block = m_currentBlock.isNull() ? m_ids.modelSpace : m_currentBlock;
    // The three calls must keep this order: addObject makes the id, applyCommon fills in the layer
    // and other properties, and placeEntity stores the id in the block or the sequence.
    // placeEntity may also change the owner given here.
    OdDbObjectId id = addObject(e.get(), c, block);
    applyCommon(e.get(), m_rec, c);
    placeEntity(e.get(), id, block);
  }
  // Keeps the last polyline or insert of the section from catching sub-entities of the ENTITIES
  // section.
  closeSequence();
  m_currentBlock = OdDbObjectId();
}

// Looks up both spaces once, makes those that are missing, and then places each entity. The owner
// handle has the first word, when it leads to a block record; otherwise group 67 chooses between
// paper and model.
void Reader::readEntities() {
  auto table = OdDbBlockTable::cast(m_ids.blockTable.openObject().get());
  OdDbObjectId model = table ? table->getAtA("*Model_Space") : OdDbObjectId();
  OdDbObjectId paper = table ? table->getAtA("*Paper_Space") : OdDbObjectId();
  // A small file may have neither tables nor blocks. The block table is made on the first need and
  // kept in `table`, so that the second call adds to the same one.
  auto ensure = [&](OdDbObjectId& id, const char* name) {
    if (!id.isNull()) return;
    if (!table) {
      OdSmartPtr<OdDbBlockTable> t = OdDbBlockTable::createObject();
      m_ids.blockTable = m_db.addOdDbObject(t.get());
      table = t;
    }
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::createObject();
    block->m_name = name;
    id = table->add(block.get());
  };
  ensure(model, "*Model_Space");
  ensure(paper, "*Paper_Space");
  while (sectionRecord("ENTITIES")) {
    Common c;
    OdSmartPtr<OdDbEntity> e = parseEntity(m_rec, c);
    if (!e) continue;
    OdDbObjectId block = c.paperSpace ? paper : model;
    if (c.owner) {
      // Entities in a row mostly share their owner, so the handle is looked up only when it
      // changes. Without this, each entity would open its owner again.
      if (c.owner != m_lastOwnerHandle) {
        OdDbObjectId owner = idOf(c.owner);
        m_lastOwnerHandle = c.owner;
        // An owner that is no block record, such as the polyline of a vertex, gives a null id
        // here. The entity then falls back to the space chosen by group 67, and placeEntity sets
        // the true owner.
        m_lastOwnerBlock = OdDbBlockTableRecord::cast(owner.openObject().get()) ? owner : OdDbObjectId();
      }
      if (!m_lastOwnerBlock.isNull()) block = m_lastOwnerBlock;
    }
    OdDbObjectId id = addObject(e.get(), c, block);
    applyCommon(e.get(), m_rec, c);
    placeEntity(e.get(), id, block);
  }
  closeSequence();
}

void Reader::readObjects() {
  while (sectionRecord("OBJECTS")) readObject(m_rec);
}

// ------------------------------------------------------------------ records

void Reader::firstPass(const Record& r, bool isEntity, Common& c) {
  // Sorts the groups of a record into `c` and m_spec, in one pass with three zones. Before the
  // first subclass marker stand the handle, owner and bracketed application groups. In the
  // AcDbEntity part, or anywhere in a record without markers, the entity properties are picked
  // out. The rest, markers included, goes to m_spec in file order. Extended data is not copied;
  // only its start is noted.
  m_spec.clear();
  const std::size_t n = r.groups.size();
  // When there is no extended data the start equals the end, so loops that begin here simply do
  // nothing.
  c.xdataStart = n;
  bool seenMarker = false, inEntityZone = false, xrecordData = false;
  bool dimStyle = r.type == "DIMSTYLE";
  for (std::size_t i = 0; i < n; ++i) {
    const Group& g = r.groups[i];
    // From the first 1001 on, everything is extended data. The data of an Xrecord is exempt, as it
    // may hold groups of nearly any code as plain values.
    if (g.code == 1001 && !xrecordData) {
      c.xdataStart = i;
      break;
    }
    if (!seenMarker && !xrecordData) {
      // A DIMSTYLE gives its handle in 105, because its 5 is one of the dimension variables. The
      // line after this block drops whichever of the two codes is not the handle.
      if ((g.code == 5 && !dimStyle) || (g.code == 105 && dimStyle)) {
        if (!c.handle) c.handle = g.integer;
        continue;
      }
      if (g.code == 5 || g.code == 105) continue;
      // Only the first 330 outside brackets is the owner. The 330 groups of the reactors stand
      // within braces and are used up by the loop below, so they cannot be taken for it.
      if (g.code == 330 && !c.owner) {
        c.owner = g.integer;
        continue;
      }
      if (g.code == 102) {
        std::string_view v = trimView(g.raw);
        if (!v.empty() && v.front() == '{') {
          // An application group up to its closing "}".
          std::size_t j = i + 1;
          // Runs from the opening group to the group "}" and picks out reactors and the extension
          // dictionary. Other application groups are passed over whole.
          for (; j < n && !(r.groups[j].code == 102 && trimView(r.groups[j].raw) == "}"); ++j) {
            const Group& a = r.groups[j];
            if (v == "{ACAD_REACTORS" && a.code == 330) c.reactors.push_back(a.integer);
            else if (v == "{ACAD_XDICTIONARY" && a.code == 360) c.extDict = a.integer;
          }
          // `i` now stands on the closing brace and the loop's own step moves past it. If the
          // brace is missing, j has reached n and the pass ends.
          i = j;
          continue;
        }
      }
    }
    if (g.code == 100) {
      std::string_view v = trimView(g.raw);
      // After the first marker, codes such as 5, 330 and 102 belong to the class. A SORTENTSTABLE,
      // for one, lists its entries in 331 and 5.
      seenMarker = true;
      if (v == "AcDbEntity") {
        inEntityZone = true;
        continue;
      }
      // Any other marker ends the common part. From there on a 62 or 48 is the class's own group
      // and goes to m_spec.
      inEntityZone = false;
      if (v == "AcDbXrecord") xrecordData = true;
      m_spec.push_back(&g);
      continue;
    }
    // Records of old files have no markers at all, so there the common codes are taken wherever
    // they stand. With markers, only the AcDbEntity part counts, apart from what comes before the
    // first one.
    bool commonZone = isEntity && (inEntityZone || !seenMarker);
    if (commonZone) {
      switch (g.code) {
        case 8: c.layer = &g; continue;
        case 6: c.linetype = &g; continue;
        case 62: c.colorIndex = &g; continue;
        case 420: c.trueColor = &g; continue;
        case 430: c.colorName = &g; continue;
        case 440: c.transparency = &g; continue;
        case 48: c.ltscale = &g; continue;
        case 60: c.invisible = &g; continue;
        case 67: c.paperSpace = g.integer != 0; continue;
        case 370: c.lineweight = &g; continue;
        case 390: c.plotStyle = &g; continue;
        case 347: c.material = &g; continue;
        // Known common groups that the reader has no use for. They are dropped here so that they
        // do not turn up among the class's own groups.
        case 284: case 348: case 160: continue;
        case 92:
          // In the AcDbEntity part this is the byte count of the proxy graphics, which is not
          // needed as the chunks are simply joined. Elsewhere 92 belongs to the class and is kept.
          if (inEntityZone) continue;
          break;
        case 310:
          // Only the common part's 310 groups are graphics. The same code also carries the data of
          // an OLE frame or a solid, and those must reach m_spec.
          if (inEntityZone) { appendBinary(c.proxyGraphics, g); continue; }
          break;
        default: break;
      }
    }
    m_spec.push_back(&g);
  }
}

// Tries the handle from the file first. The caller gets the id that the object really has, which
// may belong to another handle, so later steps must use it and not c.handle.
OdDbObjectId Reader::addObject(OdDbObject* obj, const Common& c, OdDbObjectId owner) {
  OdDbHandle h(std::uint64_t(c.handle));
  try {
    return m_db.addOdDbObject(obj, owner, h);
  } catch (const OdError& e) {
    // Only a doubled handle can be repaired here. Other errors go on to the caller.
    if (e.code() != eDuplicateKey) throw;
  }
  // A handle used twice: the later object takes a new one.
  auditNote(std::string(obj->isA()->nameA()), h.asciiA(), "handle used twice", "new handle");
  // References to the doubled handle go on meaning the object that came first.
  return m_db.addOdDbObject(obj, owner, OdDbHandle());
}

void Reader::applyCommon(OdDbObject* obj, const Record& r, const Common& c) {
  // extras() is asked for only when there is something to store, so that plain objects do not
  // carry an empty record.
  if (!c.reactors.empty() || c.extDict || c.xdataStart < r.groups.size()) {
    OdDbObjectExtras& x = obj->extras();
    for (std::int64_t h : c.reactors) x.reactors.push_back(idOf(h));
    if (c.extDict) x.extensionDictionary = idOf(c.extDict);
    // Points at the last element of x.xdata and must be set again after each push_back, because
    // the vector may move its elements when it grows.
    OdDbXDataApp* app = nullptr;
    for (std::size_t i = c.xdataStart; i < r.groups.size(); ++i) {
      const Group& g = r.groups[i];
      if (g.code == 1001) {
        x.xdata.push_back(OdDbXDataApp{text(g), {}});
        app = &x.xdata.back();
        continue;
      }
      if (!app || g.code < 1000) continue;  // groups out of place after extended data are dropped
      app->groups.push_back(toModelGroup(g));
    }
  }
  if (obj->isKindOf(OdDbEntity::desc())) applyEntityCommon(static_cast<OdDbEntity*>(obj), c);
}

// Finds the layer by its raw name, first in the cache, then in the table, and makes it when it is
// missing. No group or an empty name means layer "0". The id returned is therefore ready for use
// even in a file without a LAYER table.
OdDbObjectId Reader::layerFor(const Group* g) {
  std::string_view raw = g ? trimView(g->raw) : std::string_view("0");
  if (raw.empty()) raw = "0";
  if (!m_haveLastLayer) {
    m_layerByRaw.clear();
    m_haveLastLayer = true;
  }
  if (auto it = m_layerByRaw.find(raw); it != m_layerByRaw.end()) return it->second;
  std::string name = g && !trimView(g->raw).empty() ? decodeText(raw, m_codePage, m_utf8) : std::string("0");
  OdDbObjectId id = m_db.findRecord(m_ids.layerTable, name);
  if (id.isNull()) {
    // A layer the table lacks is made, as the drawing cannot show an entity without one.
    if (m_ids.layerTable.isNull()) {
      OdSmartPtr<OdDbLayerTable> t = OdDbLayerTable::createObject();
      m_ids.layerTable = m_db.addOdDbObject(t.get());
    }
    auto table = OdDbLayerTable::cast(m_ids.layerTable.openObject().get());
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->m_name = name;
    // Colour 7 for a layer the reader makes, the same value that readTableRecord falls back to.
    layer->m_color.setColorIndex(7);
    id = table->add(layer.get());
    auditNote("AcDbLayerTableRecord", name, "layer missing from the table", "created");
  }
  // The id is remembered also for a layer just made, so the audit note comes once and not for each
  // entity on it.
  m_layerByRaw.emplace(std::string(raw), id);
  return id;
}

// Works like layerFor, with "ByLayer" when the entity names no line type. A line type made here
// has only a name and no dashes. It is also called while the LAYER table is being read, so it may
// run before any entity.
OdDbObjectId Reader::linetypeFor(const Group* g) {
  std::string_view raw = g ? trimView(g->raw) : std::string_view("ByLayer");
  if (raw.empty()) raw = "ByLayer";
  if (auto it = m_linetypeByRaw.find(raw); it != m_linetypeByRaw.end()) return it->second;
  std::string name = decodeText(raw, m_codePage, m_utf8);
  OdDbObjectId id = m_db.findRecord(m_ids.linetypeTable, name);
  if (id.isNull()) {
    if (m_ids.linetypeTable.isNull()) {
      OdSmartPtr<OdDbLinetypeTable> t = OdDbLinetypeTable::createObject();
      m_ids.linetypeTable = m_db.addOdDbObject(t.get());
    }
    auto table = OdDbLinetypeTable::cast(m_ids.linetypeTable.openObject().get());
    OdSmartPtr<OdDbLinetypeTableRecord> lt = OdDbLinetypeTableRecord::createObject();
    lt->m_name = name;
    id = table->add(lt.get());
    auditNote("AcDbLinetypeTableRecord", name, "line type missing from the table", "created");
  }
  m_linetypeByRaw.emplace(std::string(raw), id);
  return id;
}

void Reader::applyEntityCommon(OdDbEntity* e, const Common& c) {
  e->m_layerId = layerFor(c.layer);
  e->m_linetypeId = linetypeFor(c.linetype);
  if (c.colorIndex) {
    // A negative index marks an entity of an off layer in some writers; the colour is its absolute value.
    std::uint64_t ci = magnitude(c.colorIndex->integer);
    // A file's -3 gives colour 3. Index 257 still passes, and anything above it becomes 256, so
    // 300 is read as 256. The test is made on the full value, before it is narrowed to 16 bits.
    e->m_color.setColorIndex(ci > 257 ? 256 : std::int16_t(ci));
  }
  // Set after the index, as an entity may carry both: the true colour is then the later word. The
  // mask keeps the three colour bytes.
  if (c.trueColor) e->m_color.setRGB(std::uint32_t(c.trueColor->integer) & 0xFFFFFF);
  if (c.colorName) e->m_color.setColorName(text(*c.colorName));
  if (c.transparency) e->m_transparency = OdCmTransparency::fromRaw(std::uint32_t(c.transparency->integer));
  if (c.ltscale) e->m_linetypeScale = c.ltscale->xyz[0];
  if (c.invisible) e->m_invisible = c.invisible->integer != 0;
  if (c.lineweight) {
    std::int64_t w = c.lineweight->integer;
    // Weights run from -3 for the default to 211. A value outside this range becomes -1, which is
    // by layer for an entity.
    e->m_lineWeight = OdDb::LineWeight(w < -3 || w > 211 ? -1 : w);
  }
  if (c.plotStyle) {
    e->m_plotStyleId = idOf(*c.plotStyle);
    // The id alone is not enough: the type says that the plot style is given by id and is not one
    // of the kinds that need none.
    e->m_plotStyleType = OdDb::kPlotStyleNameById;
  }
  if (c.material) e->m_materialId = idOf(*c.material);
  if (!c.proxyGraphics.empty()) e->entityExtras().proxyGraphics = c.proxyGraphics;
}

// Builds one record of a symbol table. What is made depends on the record's own type, not on the
// table around it. Each branch reads the groups of its class; name and flags, which are common to
// them, are read once at the end, before the record is added to the database and then to the
// table.
void Reader::readTableRecord(const Record& r, OdDbObjectId tableId, std::string_view tableName) {
  Common c;
  firstPass(r, false, c);
  auto table = OdDbSymbolTable::cast(tableId.openObject().get());
  if (!table) return;
  OdSmartPtr<OdDbSymbolTableRecord> rec;
  std::string_view type = r.type;
  if (type == "LAYER") {
    auto l = OdDbLayerTableRecord::createObject();
    for (const Group* g : m_spec) {
      switch (g->code) {
        case 62: {
          // The sign of the colour is the on and off switch of a layer: -5 means colour 5, turned
          // off.
          l->m_off = g->integer < 0;
          std::uint64_t ci = magnitude(g->integer);
          // A layer must have a colour of its own, so 0 and numbers above 256 become 7.
          l->m_color.setColorIndex(std::int16_t(ci == 0 || ci > 256 ? 7 : ci));
          break;
        }
        case 420: l->m_color.setRGB(std::uint32_t(g->integer) & 0xFFFFFF); break;
        case 6: l->m_linetypeId = linetypeFor(g); break;
        case 290: l->m_plottable = g->integer != 0; break;
        // The fallback is -3, the default weight, and not -1 as for entities, since a layer has no
        // layer to take its weight from.
        case 370: l->m_lineWeight = OdDb::LineWeight(g->integer < -3 || g->integer > 211 ? -3 : g->integer); break;
        case 390: l->m_plotStyleId = idOf(*g); break;
        case 347: l->m_materialId = idOf(*g); break;
        default: break;
      }
    }
    rec = l;
  } else if (type == "LTYPE") {
    auto lt = OdDbLinetypeTableRecord::createObject();
    // The dash that the groups after a 49 describe. It is set again at each 49, as emplace_back
    // may move the dashes already there. Shape and text groups before the first 49 are ignored.
    OdDbLinetypeDash* dash = nullptr;
    for (const Group* g : m_spec) {
      switch (g->code) {
        case 3: lt->m_comments = text(*g); break;
        case 72: lt->m_alignment = i16(*g); break;
        case 40: lt->m_patternLength = g->xyz[0]; break;
        case 49: lt->m_dashes.emplace_back(); dash = &lt->m_dashes.back(); dash->length = g->xyz[0]; break;
        case 74: if (dash) dash->complexType = i16(*g); break;
        case 75: if (dash) dash->shapeNumber = i16(*g); break;
        case 340: if (dash) dash->styleId = idOf(*g); break;
        case 46: if (dash) dash->scale = g->xyz[0]; break;
        case 50: if (dash) dash->rotation = g->xyz[0] * kDeg; break;
        case 44: if (dash) dash->offsetX = g->xyz[0]; break;
        case 45: if (dash) dash->offsetY = g->xyz[0]; break;
        case 9: if (dash) dash->text = text(*g); break;
        default: break;
      }
    }
    rec = lt;
  } else if (type == "STYLE") {
    auto st = OdDbTextStyleTableRecord::createObject();
    for (const Group* g : m_spec) {
      switch (g->code) {
        case 40: st->m_textSize = g->xyz[0]; break;
        case 41: st->m_xScale = g->xyz[0]; break;
        case 50: st->m_oblique = g->xyz[0] * kDeg; break;
        case 71: st->m_generationFlags = i16(*g); break;
        case 42: st->m_priorSize = g->xyz[0]; break;
        case 3: st->m_fileName = text(*g); break;
        case 4: st->m_bigFontFileName = text(*g); break;
        default: break;
      }
    }
    // The TrueType face of the style: extended data "ACAD" 1000 face, 1071 flags.
    bool acad = false;
    // Read straight from the record, since firstPass leaves extended data out of m_spec.
    for (std::size_t i = c.xdataStart; i < r.groups.size(); ++i) {
      const Group& g = r.groups[i];
      // Each 1001 begins the data of another application, so the flag goes off again at the next
      // name.
      if (g.code == 1001) acad = trimView(g.raw) == "ACAD";
      else if (acad && g.code == 1000 && st->m_typeface.empty()) st->m_typeface = text(g);
      else if (acad && g.code == 1071) st->m_fontFlags = i32(g);
    }
    rec = st;
  } else if (type == "VIEW" || type == "VPORT") {
    // `v` and `vp` share one object for a VPORT, while `vp` stays null for a VIEW. The two records
    // use the same codes for different things: 10 is the centre of a VIEW but the lower left
    // corner of a VPORT, whose centre is in 12.
    OdSmartPtr<OdDbAbstractViewTableRecord> v;
    OdSmartPtr<OdDbViewportTableRecord> vp;
    if (type == "VIEW") v = OdDbViewTableRecord::createObject();
    else { vp = OdDbViewportTableRecord::createObject(); v = vp; }
    bool isVport = !vp.isNull();
    for (const Group* g : m_spec) {
      switch (g->code) {
        case 10: if (isVport) vp->m_lowerLeft = pt2(*g); else v->m_center = pt2(*g); break;
        case 11: if (isVport) vp->m_upperRight = pt2(*g); else v->m_direction = vec(*g); break;
        case 12: if (isVport) v->m_center = pt2(*g); else v->m_target = pt(*g); break;
        case 13: if (isVport) vp->m_snapBase = pt2(*g); break;
        case 14: if (isVport) vp->m_snapSpacing = pt2(*g); break;
        case 15: if (isVport) vp->m_gridSpacing = pt2(*g); break;
        case 16: if (isVport) v->m_direction = vec(*g); break;
        case 17: if (isVport) v->m_target = pt(*g); break;
        case 40: v->m_height = g->xyz[0]; break;
        case 41: if (isVport) vp->m_aspectRatio = g->xyz[0]; else v->m_width = g->xyz[0]; break;
        case 42: v->m_lensLength = g->xyz[0]; break;
        case 43: v->m_frontClip = g->xyz[0]; break;
        case 44: v->m_backClip = g->xyz[0]; break;
        case 50: if (isVport) vp->m_snapAngle = g->xyz[0] * kDeg; else v->m_twist = g->xyz[0] * kDeg; break;
        case 51: if (isVport) v->m_twist = g->xyz[0] * kDeg; break;
        case 71: v->m_viewMode = i16(*g); break;
        case 72: if (isVport) vp->m_circleSides = i16(*g); break;
        case 281: v->m_renderMode = i16(*g); break;
        case 110: v->m_ucsOrigin = pt(*g); break;
        case 111: v->m_ucsXAxis = vec(*g); break;
        case 112: v->m_ucsYAxis = vec(*g); break;
        case 345: v->m_ucsId = idOf(*g); break;
        case 348: v->m_visualStyleId = idOf(*g); break;
        default: break;
      }
    }
    // A VPORT gives its height and an aspect ratio but no width. A height of 10 and a ratio of 1.5
    // make a width of 15. This waits until the loop is done, as it needs both groups.
    if (isVport) v->m_width = v->m_height * vp->m_aspectRatio;
    rec = v;
  } else if (type == "UCS") {
    auto u = OdDbUCSTableRecord::createObject();
    for (const Group* g : m_spec) {
      if (g->code == 10) u->m_origin = pt(*g);
      else if (g->code == 11) u->m_xAxis = vec(*g);
      else if (g->code == 12) u->m_yAxis = vec(*g);
    }
    rec = u;
  } else if (type == "APPID") {
    rec = OdDbRegAppTableRecord::createObject();
  } else if (type == "DIMSTYLE") {
    auto d = OdDbDimStyleTableRecord::createObject();
    // Every group except the name, the flags and the markers is taken as a dimension variable and
    // is stored under its code.
    for (const Group* g : m_spec)
      if (g->code != 2 && g->code != 70 && g->code != 100) d->setVariable(toModelGroup(*g));
    rec = d;
  } else if (type == "BLOCK_RECORD") {
    auto b = OdDbBlockTableRecord::createObject();
    for (const Group* g : m_spec) {
      switch (g->code) {
        case 340: b->m_layoutId = idOf(*g); break;
        case 70: b->m_insertUnits = i16(*g); break;
        case 280: b->m_explodable = g->integer != 0; break;
        case 281: b->m_scaleUniformly = g->integer != 0; break;
        case 310: appendBinary(b->m_previewData, *g); break;
        default: break;
      }
    }
    rec = b;
  } else {
    return;  // a record of another kind inside a table is not one of its records
  }
  (void)tableName;
  // For a BLOCK_RECORD the 70 holds the insertion units, read above, and must not be taken for the
  // flags.
  for (const Group* g : m_spec) {
    if (g->code == 2) rec->m_name = text(*g);
    else if (g->code == 70 && type != "BLOCK_RECORD") rec->m_flags = i16(*g);
  }
  OdDbObjectId id = addObject(rec.get(), c, tableId);
  applyCommon(rec.get(), r, c);
  // Comes last, as the table needs both the id from addObject and the name read just before.
  table->appendRecordId(id, rec->m_name);
}

// ------------------------------------------------------------------ entities

void Reader::placeEntity(OdDbEntity* e, OdDbObjectId id, OdDbObjectId block) {
  // Puts an entity where it belongs. Vertices, attributes and SEQEND go to the open sequence and
  // never into the list of the block; everything else goes into the block and ends a sequence
  // still open. Polylines, and inserts with attributes, then open a sequence of their own.
  if (auto* v = as<OdDbVertex>(e)) {
    auto* poly = as<OdDbComplexPolyline>(m_seqOwner);
    if (poly) {
      // Replaces the block that addObject was given as owner.
      v->setOwnerId(poly->objectId());
      poly->m_vertexIds.push_back(id);
    } else {
      auditNote("AcDbVertex", e->getDbHandle().asciiA(), "vertex outside a polyline", "erased");
      // The object already has its handle and place in the database, so it is marked as erased and
      // not taken out.
      e->erase();
    }
    return;
  }
  if (auto* a = as<OdDbAttribute>(e)) {
    auto* ref = as<OdDbBlockReference>(m_seqOwner);
    if (ref) {
      a->setOwnerId(ref->objectId());
      ref->m_attributeIds.push_back(id);
    } else {
      auditNote("AcDbAttribute", e->getDbHandle().asciiA(), "attribute outside a block reference", "erased");
      e->erase();
    }
    return;
  }
  if (as<OdDbSequenceEnd>(e)) {
    if (m_seqOwner) {
      e->setOwnerId(m_seqOwner->objectId());
      if (auto* poly = as<OdDbComplexPolyline>(m_seqOwner)) poly->m_seqendId = id;
      else if (auto* ref = as<OdDbBlockReference>(m_seqOwner)) ref->m_seqendId = id;
      // Cleared only after the id has been stored, as the owner is still needed for that.
      m_seqOwner = nullptr;
    } else {
      e->erase();
    }
    return;
  }
  // An ordinary entity closes the sequence even when the file has left out the SEQEND.
  closeSequence();
  if (block != m_placeBlockId) {
    m_placeBlockId = block;
    m_placeBlock = as<OdDbBlockTableRecord>(block.isValid() ? block.stub()->object : nullptr);
  }
  // A block id that leads to no block record leaves this null. The entity then keeps its owner but
  // stands in no list.
  if (m_placeBlock) m_placeBlock->m_entityIds.push_back(id);
  e->setOwnerId(block);
  // A polyline always waits for vertices, whether or not it says so.
  if (as<OdDbComplexPolyline>(e)) m_seqOwner = e;
  else if (auto* ref = as<OdDbBlockReference>(e)) {
    bool attribsFollow = false;
    // Reads m_spec, which still holds the groups of this entity. That is why placing must follow
    // parsing directly. Without a nonzero 66 no sequence is opened.
    for (const Group* g : m_spec)
      if (g->code == 66) attribsFollow = g->integer != 0;
    if (attribsFollow) m_seqOwner = ref;
  }
}

void Reader::closeSequence() { m_seqOwner = nullptr; }

// Makes the object for an entity record and fills it from m_spec. The result is not in the
// database yet: the caller adds it, applies `c` and places it. An unknown record type is not an
// error but gives a proxy entity with all its groups.
OdSmartPtr<OdDbEntity> Reader::parseEntity(const Record& r, Common& c) {
  auto it = entityKinds().find(r.type);
  Kind kind = it == entityKinds().end() ? Kind::Unknown : it->second;
  // Must run before any of the cases below, which all read m_spec.
  firstPass(r, true, c);
  OdSmartPtr<OdDbEntity> result;
  auto each = [&](auto&& fn) {
    for (const Group* g : m_spec) fn(*g);
  };
  // A kind on a shared description: each group goes to the field it belongs to.
  auto shared = [&](auto e) {
    each([&](const Group& g) { sharedFields(*e, g); });
    return e;
  };
  switch (kind) {
    case Kind::Line: result = shared(OdDbLine::createObject()); break;
    case Kind::Point: result = shared(OdDbPoint::createObject()); break;
    case Kind::Circle: result = shared(OdDbCircle::createObject()); break;
    case Kind::Arc: result = shared(OdDbArc::createObject()); break;
    case Kind::Ellipse: result = shared(OdDbEllipse::createObject()); break;
    case Kind::LwPolyline: {
      auto e = OdDbPolyline::createObject();
      parseLwPolyline(*e);
      result = e;
      break;
    }
    case Kind::Polyline: {
      std::int16_t flags = 0;
      // The class depends on the flags, so they are looked up before the object is made, and a
      // second pass then fills it.
      each([&](const Group& g) { if (g.code == 70) flags = i16(g); });
      OdSmartPtr<OdDbComplexPolyline> e;
      // The bits are tested from the most special to the least: 64 a polyface mesh, 16 a polygon
      // mesh, 8 a 3D polyline, none of them a 2D one. Flags of 9, a closed 3D polyline, get past
      // the first two tests and stop at 8.
      if (flags & 64) e = OdDbPolyFaceMesh::createObject();
      else if (flags & 16) e = OdDbPolygonMesh::createObject();
      else if (flags & 8) e = OdDb3dPolyline::createObject();
      else e = OdDb2dPolyline::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 10: e->m_elevation = pt(g); break;
          case 39: e->m_thickness = g.xyz[0]; break;
          case 70: e->m_flags = i16(g); break;
          case 40: e->m_defaultStartWidth = g.xyz[0]; break;
          case 41: e->m_defaultEndWidth = g.xyz[0]; break;
          case 71: e->m_m = i16(g); break;
          case 72: e->m_n = i16(g); break;
          case 73: e->m_smoothM = i16(g); break;
          case 74: e->m_smoothN = i16(g); break;
          case 75: e->m_curveType = i16(g); break;
          case 210: e->m_normal = vec(g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Vertex: {
      std::int16_t flags = 0;
      each([&](const Group& g) { if (g.code == 70) flags = i16(g); });
      OdSmartPtr<OdDbVertex> v;
      // The class of a vertex follows from the polyline it comes after. The polyline must already
      // have been placed, as placeEntity is what sets m_seqOwner.
      OdDbEntity* owner = m_seqOwner;
      if (as<OdDbPolyFaceMesh>(owner)) {
        // In a polyface mesh the bit 128 alone marks a face, whose 71 to 74 are vertex numbers.
        // With 64 as well, as in 192, the record is a point of the mesh.
        if ((flags & 128) && !(flags & 64)) v = OdDbFaceRecord::createObject();
        else v = OdDbPolyFaceMeshVertex::createObject();
      } else if (as<OdDbPolygonMesh>(owner)) v = OdDbPolygonMeshVertex::createObject();
      else if (as<OdDb3dPolyline>(owner)) v = OdDb3dPolylineVertex::createObject();
      else v = OdDb2dVertex::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 10: v->m_position = pt(g); break;
          case 40: v->m_startWidth = g.xyz[0]; break;
          case 41: v->m_endWidth = g.xyz[0]; break;
          case 42: v->m_bulge = g.xyz[0]; break;
          // The direction has a flag of its own, because 0 is a valid angle and cannot stand for
          // "not given".
          case 50: v->m_tangent = g.xyz[0] * kDeg; v->m_hasTangent = true; break;
          case 70: v->m_flags = i16(g); break;
          case 71: case 72: case 73: case 74: v->m_indices[g.code - 71] = i16(g); break;
          case 91: v->m_vertexIdentifier = i32(g); break;
          default: break;
        }
      });
      // A vertex without its own widths takes the polyline's defaults.
      if (auto* poly = as<OdDbComplexPolyline>(owner)) {
        // The groups have to be searched for again: a width of 0 written by the file and a width
        // left out look the same in the field, but only the second takes the default.
        bool hasStart = false, hasEnd = false;
        each([&](const Group& g) { hasStart |= g.code == 40; hasEnd |= g.code == 41; });
        if (!hasStart) v->m_startWidth = poly->m_defaultStartWidth;
        if (!hasEnd) v->m_endWidth = poly->m_defaultEndWidth;
      }
      result = v;
      break;
    }
    case Kind::Seqend:
      result = OdDbSequenceEnd::createObject();
      break;
    case Kind::Spline: {
      auto e = OdDbSpline::createObject();
      parseSpline(*e);
      result = e;
      break;
    }
    case Kind::Text: {
      auto e = OdDbText::createObject();
      parseText(*e, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      result = e;
      break;
    }
    case Kind::AttDef: {
      auto e = OdDbAttributeDefinition::createObject();
      parseText(*e, true, &e->m_tag, &e->m_prompt, &e->m_attributeFlags, &e->m_fieldLength, &e->m_lockPosition, &e->m_isMText);
      result = e;
      break;
    }
    case Kind::Attrib: {
      auto e = OdDbAttribute::createObject();
      parseText(*e, true, &e->m_tag, nullptr, &e->m_attributeFlags, &e->m_fieldLength, &e->m_lockPosition, &e->m_isMText);
      result = e;
      break;
    }
    case Kind::MText: {
      auto e = OdDbMText::createObject();
      parseMText(*e);
      result = e;
      break;
    }
    case Kind::Insert:
    case Kind::Table: {
      // Read ahead of the object, because more than one row or column makes it a MINSERT. The
      // counts start at 1, so an insert without them is a plain block reference.
      std::int16_t cols = 1, rows = 1;
      each([&](const Group& g) {
        if (g.code == 70) cols = i16(g);
        else if (g.code == 71) rows = i16(g);
      });
      OdSmartPtr<OdDbBlockReference> e;
      OdSmartPtr<OdDbTable> table;
      OdSmartPtr<OdDbMInsertBlock> minsert;
      if (kind == Kind::Table) { table = OdDbTable::createObject(); e = table; }
      else if (cols > 1 || rows > 1) { minsert = OdDbMInsertBlock::createObject(); e = minsert; }
      else e = OdDbBlockReference::createObject();
      bool inTable = false;
      each([&](const Group& g) {
        // Markers divide the record of a table: its first part is that of a block reference and
        // the part after AcDbTable has its own codes. There 11 is a direction and 91 and 92 are
        // the numbers of rows and columns.
        if (g.code == 100) { inTable = trimView(g.raw) == "AcDbTable"; return; }
        if (table && inTable) {
          switch (g.code) {
            case 342: table->m_tableStyleId = idOf(g); break;
            case 11: table->m_horizontalDirection = vec(g); break;
            case 91: table->m_rows = i32(g); break;
            case 92: table->m_columns = i32(g); break;
            default: break;
          }
          // All groups of the table part are kept, also those read into fields just before, so the
          // list is complete and in file order.
          table->m_groups.push_back(toModelGroup(g));
          return;
        }
        switch (g.code) {
          // Blocks can be used before they are defined, so the name is turned into an id only in
          // finish().
          case 2: deferBlockName(&e->m_blockRecordId, g); break;
          case 10: e->m_position = pt(g); break;
          case 41: e->m_scaleX = g.xyz[0]; break;
          case 42: e->m_scaleY = g.xyz[0]; break;
          case 43: e->m_scaleZ = g.xyz[0]; break;
          case 50: e->m_rotation = g.xyz[0] * kDeg; break;
          case 210: e->m_normal = vec(g); break;
          case 70: if (minsert) minsert->m_columns = i16(g); break;
          case 71: if (minsert) minsert->m_rows = i16(g); break;
          case 44: if (minsert) minsert->m_columnSpacing = g.xyz[0]; break;
          case 45: if (minsert) minsert->m_rowSpacing = g.xyz[0]; break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Hatch: {
      auto e = OdDbHatch::createObject();
      parseHatch(*e);
      result = e;
      break;
    }
    case Kind::Solid:
    case Kind::Trace:
    case Kind::Face: {
      // `e` and one of the three typed pointers hold the same object. The typed one is needed
      // because sharedFields picks the field description by the static class.
      OdSmartPtr<OdDbFourPointEntity> e;
      OdSmartPtr<OdDbFace> face;
      OdSmartPtr<OdDbSolid> solid;
      OdSmartPtr<OdDbTrace> trace;
      if (kind == Kind::Solid) e = solid = OdDbSolid::createObject();
      else if (kind == Kind::Trace) e = trace = OdDbTrace::createObject();
      else e = face = OdDbFace::createObject();
      // Records which corners the file gave. Comparing points would not do, as a corner at the
      // origin looks like one never set.
      bool have[4] = {false, false, false, false};
      each([&](const Group& g) {
        if (g.code >= 10 && g.code <= 13) have[g.code - 10] = true;
        if (face) sharedFields(*face, g);
        else if (solid) sharedFields(*solid, g);
        else sharedFields(*trace, g);
      });
      // A triangle may leave out its fourth corner: it equals the third.
      if (!have[3] && have[2]) e->m_points[3] = e->m_points[2];
      result = e;
      break;
    }
    case Kind::Dimension:
    case Kind::ArcDimension:
    case Kind::LargeRadialDimension: {
      std::int16_t type = 0;
      each([&](const Group& g) { if (g.code == 70) type = i16(g); });
      OdSmartPtr<OdDbDimension> e;
      if (kind == Kind::ArcDimension) e = OdDbArcDimension::createObject();
      else if (kind == Kind::LargeRadialDimension) e = OdDbRadialDimensionLarge::createObject();
      else {
        // The low three bits hold the type and the higher ones are flags: 165 & 7 is 5, an angular
        // dimension by three points. Both 6 and 7 give an ordinate dimension.
        switch (type & 7) {
          case 0: e = OdDbRotatedDimension::createObject(); break;
          case 1: e = OdDbAlignedDimension::createObject(); break;
          case 2: e = OdDb2LineAngularDimension::createObject(); break;
          case 3: e = OdDbDiametricDimension::createObject(); break;
          case 4: e = OdDbRadialDimension::createObject(); break;
          case 5: e = OdDb3PointAngularDimension::createObject(); break;
          default: e = OdDbOrdinateDimension::createObject(); break;
        }
      }
      parseDimension(*e);
      result = e;
      break;
    }
    case Kind::Leader: {
      auto e = OdDbLeader::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 3: { std::string n = text(g); e->m_dimStyleId = m_db.findRecord(m_ids.dimStyleTable, n); break; }
          case 71: e->m_arrowHead = i16(g); break;
          case 72: e->m_pathType = i16(g); break;
          case 73: e->m_annotationType = i16(g); break;
          case 74: e->m_hookLineDirection = i16(g); break;
          case 75: e->m_hasHookLine = g.integer != 0; break;
          case 40: e->m_textHeight = g.xyz[0]; break;
          case 41: e->m_textWidth = g.xyz[0]; break;
          // Each 10 adds a point, in file order, so the vertices need no count.
          case 10: e->m_vertices.push_back(pt(g)); break;
          case 340: e->m_annotationId = idOf(g); break;
          case 210: e->m_normal = vec(g); break;
          case 211: e->m_horizontalDirection = vec(g); break;
          case 212: e->m_blockOffset = vec(g); break;
          case 213: e->m_annotationOffset = vec(g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::MLeader: {
      auto e = OdDbMLeader::createObject();
      parseMLeader(*e);
      result = e;
      break;
    }
    case Kind::Tolerance: {
      auto e = OdDbFcf::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 3: e->m_dimStyleId = m_db.findRecord(m_ids.dimStyleTable, text(g)); break;
          case 10: e->m_location = pt(g); break;
          case 1: e->m_text = text(g); break;
          case 210: e->m_normal = vec(g); break;
          case 11: e->m_direction = vec(g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Shape: {
      auto e = OdDbShape::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 10: e->m_position = pt(g); break;
          case 40: e->m_size = g.xyz[0]; break;
          case 2: e->m_name = text(g); break;
          case 50: e->m_rotation = g.xyz[0] * kDeg; break;
          case 41: e->m_widthFactor = g.xyz[0]; break;
          case 51: e->m_oblique = g.xyz[0] * kDeg; break;
          case 39: e->m_thickness = g.xyz[0]; break;
          case 210: e->m_normal = vec(g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Image:
    case Kind::Wipeout: {
      // A wipeout is read through the pointer to its base class, since both records have the same
      // groups.
      OdSmartPtr<OdDbRasterImage> e = kind == Kind::Wipeout ? OdSmartPtr<OdDbRasterImage>(OdDbWipeout::createObject()) : OdDbRasterImage::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 90: e->m_classVersion = i32(g); break;
          case 10: e->m_origin = pt(g); break;
          case 11: e->m_u = vec(g); break;
          case 12: e->m_v = vec(g); break;
          case 13: e->m_size = vec2(g); break;
          case 340: e->m_imageDefId = idOf(g); break;
          case 360: e->m_reactorId = idOf(g); break;
          case 70: e->m_displayFlags = i16(g); break;
          case 280: e->m_clipping = g.integer != 0; break;
          case 281: e->m_brightness = i16(g); break;
          case 282: e->m_contrast = i16(g); break;
          case 283: e->m_fade = i16(g); break;
          case 71: e->m_clipType = i16(g); break;
          case 14: e->m_clipPoints.push_back(pt2(g)); break;
          case 290: e->m_clipInverted = g.integer != 0; break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Ole2Frame:
    case Kind::OleFrame: {
      auto e = OdDbOle2Frame::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 70: e->m_version = i16(g); break;
          case 3: e->m_description = text(g); break;
          case 10: e->m_upperLeft = pt(g); break;
          case 11: e->m_lowerRight = pt(g); break;
          case 71: e->m_oleType = i16(g); break;
          case 72: e->m_tileMode = i16(g); break;
          case 310: appendBinary(e->m_data, g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Viewport: {
      auto e = OdDbViewport::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 10: e->m_center = pt(g); break;
          case 40: e->m_width = g.xyz[0]; break;
          case 41: e->m_height = g.xyz[0]; break;
          case 68: e->m_status = i16(g); break;
          case 69: e->m_number = i16(g); break;
          case 12: e->m_viewCenter = pt2(g); break;
          case 13: e->m_snapBase = pt2(g); break;
          case 14: e->m_snapSpacing = pt2(g); break;
          case 15: e->m_gridSpacing = pt2(g); break;
          case 16: e->m_viewDirection = vec(g); break;
          case 17: e->m_viewTarget = pt(g); break;
          case 42: e->m_lensLength = g.xyz[0]; break;
          case 43: e->m_frontClip = g.xyz[0]; break;
          case 44: e->m_backClip = g.xyz[0]; break;
          case 45: e->m_viewHeight = g.xyz[0]; break;
          case 50: e->m_snapAngle = g.xyz[0] * kDeg; break;
          case 51: e->m_twist = g.xyz[0] * kDeg; break;
          case 72: e->m_circleSides = i16(g); break;
          // Both codes list layers frozen in this viewport and go into one list.
          case 331: case 341: e->m_frozenLayerIds.push_back(idOf(g)); break;
          case 90: e->m_flags = i32(g); break;
          case 340: e->m_clipEntityId = idOf(g); break;
          case 1: e->m_plotStyleSheet = text(g); break;
          case 281: e->m_renderMode = i16(g); break;
          case 71: e->m_ucsPerViewport = g.integer != 0; break;
          case 110: e->m_ucsOrigin = pt(g); break;
          case 111: e->m_ucsXAxis = vec(g); break;
          case 112: e->m_ucsYAxis = vec(g); break;
          case 345: e->m_ucsId = idOf(g); break;
          case 346: e->m_ucsBaseId = idOf(g); break;
          case 348: e->m_visualStyleId = idOf(g); break;
          case 79: e->m_orthoType = i16(g); break;
          case 146: e->m_elevation = g.xyz[0]; break;
          case 170: e->m_shadePlot = i16(g); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Ray: result = shared(OdDbRay::createObject()); break;
    case Kind::Xline: result = shared(OdDbXline::createObject()); break;
    case Kind::Region:
    case Kind::Body:
    case Kind::Solid3d:
    case Kind::Surface: {
      OdSmartPtr<OdDbModelerGeometry> e;
      if (kind == Kind::Region) e = OdDbRegion::createObject();
      else if (kind == Kind::Body) e = OdDbBody::createObject();
      else if (kind == Kind::Solid3d) e = OdDb3dSolid::createObject();
      else e = OdDbSurface::createObject();
      parseModeler(*e);
      result = e;
      break;
    }
    case Kind::Mesh: {
      auto e = OdDbSubDMesh::createObject();
      parseMesh(*e);
      result = e;
      break;
    }
    case Kind::PdfUnderlay:
    case Kind::DwfUnderlay:
    case Kind::DgnUnderlay: {
      OdSmartPtr<OdDbUnderlayReference> e;
      if (kind == Kind::PdfUnderlay) e = OdDbPdfReference::createObject();
      else if (kind == Kind::DwfUnderlay) e = OdDbDwfReference::createObject();
      else e = OdDbDgnReference::createObject();
      each([&](const Group& g) {
        switch (g.code) {
          case 340: e->m_definitionId = idOf(g); break;
          case 10: e->m_position = pt(g); break;
          case 41: e->m_scaleX = g.xyz[0]; break;
          case 42: e->m_scaleY = g.xyz[0]; break;
          case 43: e->m_scaleZ = g.xyz[0]; break;
          case 50: e->m_rotation = g.xyz[0] * kDeg; break;
          case 210: e->m_normal = vec(g); break;
          case 280: e->m_flags = std::uint8_t(g.integer); break;
          case 281: e->m_contrast = std::uint8_t(g.integer); break;
          case 282: e->m_fade = std::uint8_t(g.integer); break;
          case 11: e->m_clipPoints.push_back(pt2(g)); break;
          default: break;
        }
      });
      result = e;
      break;
    }
    case Kind::Mline: {
      auto e = OdDbMline::createObject();
      parseMline(*e);
      result = e;
      break;
    }
    case Kind::Unknown: {
      auto e = OdDbProxyEntity::createObject();
      // The name from the file is kept, and the class name is looked up in the list that
      // readClasses filled. If no class has this name, the class name stays empty.
      e->m_originalDxfName = std::string(r.type);
      for (const OdDbClassRecord& cls : m_db.classes())
        if (cls.dxfName == r.type) { e->m_originalClassName = cls.cppName; break; }
      keepGroups(e->m_groups);
      // Comes after keepGroups, as it looks for the graphics in the groups just stored in the
      // entity.
      if (r.type == "ACAD_PROXY_ENTITY") proxyEntityGraphics(*e);
      result = e;
      break;
    }
  }
  return result;
}

void Reader::parseLwPolyline(OdDbPolyline& e) {
  // Three lists that run beside m_points, one entry per vertex. They are handed to the entity only
  // when they hold something other than zero.
  std::vector<double> sw, ew, bulge;
  bool anyWidth = false, anyBulge = false;
  // The vertices are counted first, so that the kept vectors have their exact size: a plan's
  // polylines are tens of thousands, and grown vectors hold up to twice their points.
  std::size_t vertices = 0;
  // The comparison counts as 0 or 1.
  for (const Group* gp : m_spec) vertices += gp->code == 10;
  e.m_points.reserve(vertices);
  sw.reserve(vertices);
  ew.reserve(vertices);
  bulge.reserve(vertices);
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    switch (g.code) {
      case 70: e.m_flags = i16(g); break;
      case 43: e.m_constantWidth = g.xyz[0]; break;
      case 38: e.m_elevation = g.xyz[0]; break;
      case 39: e.m_thickness = g.xyz[0]; break;
      case 210: e.m_normal = vec(g); break;
      // Each 10 begins a vertex and gives it zeros. The 40, 41 and 42 that follow overwrite the
      // last entry, so a vertex without them still has its place and the lists stay in step.
      case 10:
        e.m_points.push_back(pt2(g));
        sw.push_back(0.0);
        ew.push_back(0.0);
        bulge.push_back(0.0);
        break;
      // Before the first vertex there is no entry to write to, so such a width is ignored.
      case 40: if (!sw.empty()) { sw.back() = g.xyz[0]; anyWidth |= g.xyz[0] != 0.0; } break;
      case 41: if (!ew.empty()) { ew.back() = g.xyz[0]; anyWidth |= g.xyz[0] != 0.0; } break;
      case 42: if (!bulge.empty()) { bulge.back() = g.xyz[0]; anyBulge |= g.xyz[0] != 0.0; } break;
      case 91:
        if (!e.m_points.empty()) {
          // Filled up with zeros to the current vertex: when only the second of two vertices has
          // an identifier, 7, the list becomes 0, 7. With no 91 in the record it stays empty.
          e.m_vertexIdentifiers.resize(e.m_points.size(), 0);
          e.m_vertexIdentifiers.back() = i32(g);
        }
        break;
      default: break;
    }
  }
  // An empty list therefore stands for all widths or bulges being zero, and saves memory in plain
  // polylines.
  if (anyWidth) { e.m_startWidths = std::move(sw); e.m_endWidths = std::move(ew); }
  if (anyBulge) e.m_bulges = std::move(bulge);
}

void Reader::parseSpline(OdDbSpline& e) {
  bool anyWeight = false;
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    switch (g.code) {
      case 210: e.m_normal = vec(g); break;
      case 70: e.m_flags = i16(g); break;
      case 71: e.m_degree = i16(g); break;
      case 42: e.m_knotTolerance = g.xyz[0]; break;
      case 43: e.m_controlTolerance = g.xyz[0]; break;
      case 44: e.m_fitTolerance = g.xyz[0]; break;
      case 12: e.m_startTangent = vec(g); break;
      case 13: e.m_endTangent = vec(g); break;
      case 40: e.m_knots.push_back(g.xyz[0]); break;
      case 41: e.m_weights.push_back(g.xyz[0]); anyWeight |= g.xyz[0] != 1.0; break;
      case 10: e.m_controlPoints.push_back(pt(g)); break;
      case 11: e.m_fitPoints.push_back(pt(g)); break;
      default: break;
    }
  }
  // Weights that are all 1 say nothing, so a spline that has only those is stored without any, as
  // one that is not rational.
  if (!anyWeight) e.m_weights.clear();
}

// Reads TEXT, ATTDEF and ATTRIB alike. The pointers lead to the fields that only some of them
// have; null means that this entity has none and the group is ignored.
void Reader::parseText(OdDbText& e, bool attribute, std::string* tag, std::string* prompt, std::int16_t* flags,
                       std::int16_t* fieldLength, bool* lock, bool* mtext) {
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    if (g.code == 101) {
      // The embedded MText of a multi-line attribute follows; its groups are its own.
      if (mtext) *mtext = true;
      // The embedded object uses codes such as 10, 40 and 1 again. Reading on would overwrite the
      // position, height and text of the attribute.
      break;
    }
    switch (g.code) {
      case 10: e.m_position = pt(g); break;
      case 11: e.m_alignmentPoint = pt(g); break;
      case 40: e.m_height = g.xyz[0]; break;
      case 1: e.m_text = text(g); break;
      case 50: e.m_rotation = g.xyz[0] * kDeg; break;
      case 41: e.m_widthFactor = g.xyz[0]; break;
      case 51: e.m_oblique = g.xyz[0] * kDeg; break;
      case 7: {
        std::string_view raw = trimView(g.raw);
        auto it = m_styleByRaw.find(raw);
        // The result is cached even when the style is not found, so an unknown name is searched
        // for only once.
        if (it == m_styleByRaw.end()) it = m_styleByRaw.emplace(std::string(raw), m_db.findRecord(m_ids.styleTable, text(g))).first;
        e.m_styleId = it->second;
        break;
      }
      case 71: e.m_generationFlags = i16(g); break;
      case 72: e.m_horizontalMode = i16(g); break;
      case 73:
        // The code 73 changes its meaning: in a TEXT it is the vertical alignment, in an attribute
        // the length of the field. Attributes have their vertical alignment in 74.
        if (attribute) { if (fieldLength) *fieldLength = i16(g); }
        else e.m_verticalMode = i16(g);
        break;
      case 74: if (attribute) e.m_verticalMode = i16(g); break;
      case 39: e.m_thickness = g.xyz[0]; break;
      case 210: e.m_normal = vec(g); break;
      case 2: if (tag) *tag = text(g); break;
      case 3: if (prompt) *prompt = text(g); break;
      case 70: if (flags) *flags = i16(g); break;
      case 280: if (lock && attribute) *lock = g.integer != 0; break;
      default: break;
    }
  }
}

void Reader::parseMText(OdDbMText& e) {
  // The chunks are joined as raw bytes and decoded once at the end. Decoded one by one, a
  // character of several bytes that is cut by the end of a chunk would be lost.
  std::string raw;
  const Group* last = nullptr;
  bool haveDirection = false;
  double rotation = 0.0;
  bool haveRotation = false;
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    // Column data of later releases follows as an embedded object with groups of its own.
    if (g.code == 101) break;
    switch (g.code) {
      case 10: e.m_location = pt(g); break;
      case 40: e.m_height = g.xyz[0]; break;
      case 41: e.m_width = g.xyz[0]; break;
      case 71: e.m_attachment = i16(g); break;
      case 72: e.m_drawingDirection = i16(g); break;
      case 3: raw.append(g.raw); break;
      // The last piece of the text is in group 1 and the pieces before it are in 3. It is only
      // remembered here and added after the loop, so its place among the groups does not matter.
      case 1: last = &g; break;
      case 7: e.m_styleId = m_db.findRecord(m_ids.styleTable, text(g)); break;
      case 210: e.m_normal = vec(g); break;
      case 11: e.m_direction = vec(g); haveDirection = true; break;
      case 42: e.m_actualWidth = g.xyz[0]; break;
      case 43: e.m_actualHeight = g.xyz[0]; break;
      case 50: rotation = g.xyz[0] * kDeg; haveRotation = true; break;
      case 73: e.m_lineSpacingStyle = i16(g); break;
      case 44: e.m_lineSpacingFactor = g.xyz[0]; break;
      case 90: e.m_backgroundFlags = i32(g); break;
      case 63: e.m_backgroundColor.setColorIndex(i16(g)); break;
      case 421: e.m_backgroundColor.setRGB(std::uint32_t(g.integer) & 0xFFFFFF); break;
      case 45: e.m_backgroundScale = g.xyz[0]; break;
      case 441: e.m_backgroundTransparency = OdCmTransparency::fromRaw(std::uint32_t(g.integer)); break;
      // Column groups are kept as they are and not interpreted.
      case 75: case 76: case 78: case 79: case 48: case 49: e.m_columnGroups.push_back(toModelGroup(g)); break;
      default: break;
    }
  }
  if (last) raw.append(last->raw);
  e.m_contents = decodeText(raw, m_codePage, m_utf8);
  // The rotation group is in degrees, as the programs that write it give it (the DXF reference
  // says radians; AutoCAD itself writes the direction instead). The direction, when given, wins.
  if (haveRotation && !haveDirection) e.setRotation(rotation);
}

void Reader::parseDimension(OdDbDimension& e) {
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    switch (g.code) {
      // Names the block with the drawn picture of the dimension. Like the name in an insert, it is
      // looked up in finish().
      case 2: deferBlockName(&e.m_blockId, g); break;
      case 3: e.m_dimStyleId = m_db.findRecord(m_ids.dimStyleTable, text(g)); break;
      case 10: e.m_defPoint10 = pt(g); break;
      case 11: e.m_textPosition = pt(g); break;
      case 12: e.m_insert12 = pt(g); break;
      case 13: e.m_def13 = pt(g); break;
      case 14: e.m_def14 = pt(g); break;
      case 15: e.m_def15 = pt(g); break;
      case 16: e.m_def16 = pt(g); break;
      case 70: e.m_dimType = i16(g); break;
      case 71: e.m_attachment = i16(g); break;
      case 72: e.m_lineSpacingStyle = i16(g); break;
      case 41: e.m_lineSpacingFactor = g.xyz[0]; break;
      case 42: e.m_measurement = g.xyz[0]; break;
      case 1: e.m_userText = text(g); break;
      case 53: e.m_textRotation = g.xyz[0] * kDeg; break;
      case 51: e.m_horizontalRotation = g.xyz[0] * kDeg; break;
      case 210: e.m_normal = vec(g); break;
      // What 40 means depends on the type of dimension, so it is stored in both fields, and the
      // class decides which one it uses.
      case 40: e.m_leaderLength40 = g.xyz[0]; e.m_arcStartParam = g.xyz[0]; break;
      case 50: e.m_rotation50 = g.xyz[0] * kDeg; break;
      case 52: e.m_oblique52 = g.xyz[0] * kDeg; break;
      default: break;
    }
  }
  // In an arc dimension 41 and 71 also stand for the end of the arc and for its leader, so they
  // are read once more into those fields. When a code comes twice, the last one counts.
  if (as<OdDbArcDimension>(&e)) {
    for (const Group* gp : m_spec) {
      if (gp->code == 41) e.m_arcEndParam = gp->xyz[0];
      else if (gp->code == 71) e.m_hasLeader = gp->integer != 0;
    }
  }
}

// A hatch cannot be read by codes alone, as 10, 40, 72 and 73 change their meaning with the place
// they stand in. This method therefore walks m_spec with an index. Each case must move `i` past
// what it has used, or the loop would never end.
void Reader::parseHatch(OdDbHatch& e) {
  const std::size_t n = m_spec.size();
  std::size_t i = 0;
  // Gives -1 past the end, which matches no code. The loops below can look at the next group
  // without testing the bounds themselves.
  auto code = [&](std::size_t k) { return k < n ? m_spec[k]->code : -1; };
  bool loopsRead = false;
  bool colourHasIndex = false, colourHasRgb = false;  // of the last gradient colour
  while (i < n) {
    const Group& g = *m_spec[i];
    switch (g.code) {
      // The 10 before the loops is the elevation point, of which only z counts. Later ones at this
      // level are no longer the elevation, hence the flag.
      case 10: if (!loopsRead) e.m_elevation = g.xyz[2]; ++i; break;
      case 210: e.m_normal = vec(g); ++i; break;
      case 2: e.m_patternName = text(g); ++i; break;
      case 70: e.m_solidFill = g.integer != 0; ++i; break;
      case 71: e.m_associative = g.integer != 0; ++i; break;
      case 91: {
        std::int64_t loops = g.integer;
        ++i;
        loopsRead = true;
        // Counts only bound the loop; the groups themselves decide where it ends.
        for (std::int64_t l = 0; l < loops && code(i) == 92; ++l) {
          OdDbHatchLoop loop;
          loop.flags = i32(*m_spec[i]);
          ++i;
          if (loop.isPolyline()) {
            bool hasBulge = false;
            std::int64_t verts = 0;
            // The three groups before the vertices are taken in any order.
            while (code(i) == 72 || code(i) == 73 || code(i) == 93) {
              const Group& h = *m_spec[i];
              if (h.code == 72) hasBulge = h.integer != 0;
              else if (h.code == 73) loop.closed = h.integer != 0;
              else verts = h.integer;
              ++i;
            }
            bool anyBulge = false;
            std::vector<double> bulges;
            // Stops at the count or at the first group that is not a 10, whichever comes first.
            // With a count of 4 and only three points in the file, three vertices are read and the
            // group after them is left for the next step.
            for (std::int64_t v = 0; v < verts && code(i) == 10; ++v) {
              loop.vertices.push_back(pt2(*m_spec[i]));
              ++i;
              double b = 0.0;
              // The bulge is optional for each vertex. A 0 is stored where it is missing, so that
              // bulges and vertices stay in step.
              if (code(i) == 42) { b = m_spec[i]->xyz[0]; ++i; }
              anyBulge |= b != 0.0;
              bulges.push_back(b);
            }
            (void)hasBulge;
            // Bulges that are all zero are left out, and an empty list means straight sides.
            if (anyBulge) loop.bulges = std::move(bulges);
          } else {
            std::int64_t edges = 0;
            if (code(i) == 93) { edges = m_spec[i]->integer; ++i; }
            for (std::int64_t k = 0; k < edges && code(i) == 72; ++k) {
              OdDbHatchEdge edge;
              // Clamped before the cast, so the enum only holds types it knows: 0 is read as 1 and
              // 9 as 4.
              edge.type = OdDbHatchEdge::Type(std::clamp<std::int64_t>(m_spec[i]->integer, 1, 4));
              ++i;
              if (edge.type == OdDbHatchEdge::kSpline) {
                std::int64_t knots = 0, ctrl = 0, fit = 0;
                while (i < n) {
                  const Group& h = *m_spec[i];
                  if (h.code == 94) edge.degree = i32(h);
                  else if (h.code == 73) edge.rational = h.integer != 0;
                  else if (h.code == 74) edge.periodic = h.integer != 0;
                  else if (h.code == 95) knots = h.integer;
                  else if (h.code == 96) ctrl = h.integer;
                  else if (h.code == 40 && std::int64_t(edge.knots.size()) < knots) edge.knots.push_back(h.xyz[0]);
                  else if (h.code == 10 && std::int64_t(edge.controlPoints.size()) < ctrl) edge.controlPoints.push_back(pt2(h));
                  else if (h.code == 42) edge.weights.push_back(h.xyz[0]);
                  else if (h.code == 97 && fit == 0 && edge.fitPoints.empty() && !edge.controlPoints.empty() &&
                           code(i + 1) == 11) fit = h.integer;
                  else if (h.code == 97 && fit == 0 && code(i + 1) != 330 && code(i + 1) != 75 && code(i + 1) != 72 && code(i + 1) != 92 && code(i + 1) != 97) fit = h.integer;
                  else if (h.code == 11 && std::int64_t(edge.fitPoints.size()) < fit) edge.fitPoints.push_back(pt2(h));
                  else if (h.code == 12) edge.startTangent = vec2(h);
                  else if (h.code == 13) edge.endTangent = vec2(h);
                  else break;
                  ++i;
                }
              } else {
                // Takes groups as long as they fit the type of edge. A radius or angle in a line
                // edge does not, and ends the edge without being used up.
                while (i < n) {
                  const Group& h = *m_spec[i];
                  bool used = true;
                  switch (h.code) {
                    case 10: edge.p1 = pt2(h); break;
                    case 11: edge.p2 = pt2(h); break;
                    case 40: if (edge.type != OdDbHatchEdge::kLine) edge.radius = h.xyz[0]; else used = false; break;
                    case 50: if (edge.type != OdDbHatchEdge::kLine) edge.startAngle = h.xyz[0] * kDeg; else used = false; break;
                    case 51: if (edge.type != OdDbHatchEdge::kLine) edge.endAngle = h.xyz[0] * kDeg; else used = false; break;
                    case 73: if (edge.type != OdDbHatchEdge::kLine) edge.ccw = h.integer != 0; else used = false; break;
                    default: used = false; break;
                  }
                  if (!used) break;
                  ++i;
                  // A line takes two points, arcs one centre: stop at what starts the next edge.
                  if (edge.type == OdDbHatchEdge::kLine && h.code == 11) break;
                  if (edge.type != OdDbHatchEdge::kLine && h.code == 73) break;
                }
              }
              loop.edges.push_back(std::move(edge));
            }
          }
          // The objects that the loop was made from: a count and then their handles. They are read
          // after either kind of loop.
          if (code(i) == 97) {
            std::int64_t sources = m_spec[i]->integer;
            ++i;
            for (std::int64_t s = 0; s < sources && code(i) == 330; ++s, ++i) loop.sourceIds.push_back(idOf(*m_spec[i]));
          }
          e.m_loops.push_back(std::move(loop));
        }
        break;
      }
      case 75: e.m_hatchStyle = i16(g); ++i; break;
      case 76: e.m_patternType = i16(g); ++i; break;
      case 52: e.m_patternAngle = g.xyz[0] * kDeg; ++i; break;
      case 41: e.m_patternScale = g.xyz[0]; ++i; break;
      case 77: e.m_patternDouble = g.integer != 0; ++i; break;
      case 78: {
        std::int64_t lines = g.integer;
        ++i;
        // Each line of the pattern starts with its angle in 53. The count in 78 is only an upper
        // limit, as with the loops above.
        for (std::int64_t l = 0; l < lines && code(i) == 53; ++l) {
          OdDbHatchPatternLine line;
          line.angle = m_spec[i]->xyz[0] * kDeg;
          ++i;
          std::int64_t dashes = 0;
          while (i < n) {
            const Group& h = *m_spec[i];
            if (h.code == 43) line.base.x = h.xyz[0];
            else if (h.code == 44) line.base.y = h.xyz[0];
            else if (h.code == 45) line.offset.x = h.xyz[0];
            else if (h.code == 46) line.offset.y = h.xyz[0];
            else if (h.code == 79) dashes = h.integer;
            else if (h.code == 49 && std::int64_t(line.dashes.size()) < dashes) line.dashes.push_back(h.xyz[0]);
            else break;
            ++i;
          }
          e.m_patternLines.push_back(std::move(line));
        }
        break;
      }
      case 47: e.m_pixelSize = g.xyz[0]; ++i; break;
      case 98: {
        std::int64_t seeds = g.integer;
        ++i;
        // Seed points are 10 groups too. Taking them here, right after their count, keeps them
        // away from the case for the elevation.
        for (std::int64_t s = 0; s < seeds && code(i) == 10; ++s, ++i) e.m_seedPoints.push_back(pt2(*m_spec[i]));
        break;
      }
      case 450: e.m_gradient = g.integer != 0; ++i; break;
      case 452: e.m_gradientOneColor = g.integer != 0; ++i; break;
      case 460: e.m_gradientAngle = g.xyz[0]; ++i; break;
      case 461: e.m_gradientShift = g.xyz[0]; ++i; break;
      case 462: e.m_gradientTint = g.xyz[0]; ++i; break;
      case 470: e.m_gradientName = text(g); ++i; break;
      // One gradient colour is 463 (its place), then 63 (index) and 421 (true colour), either of
      // which may be missing (ezdxf writes no 63): a 63 or 421 that the colour in hand already
      // has begins the next colour.
      case 463: e.m_gradientColors.emplace_back(); colourHasIndex = colourHasRgb = false; ++i; break;
      case 63: {
        // Groups of 463, 63, 421 and then the same again give two colours, as each 463 starts one.
        // Without any 463, the run 63, 421, 63, 421 gives two as well: the second 63 finds an
        // index already there and starts the next colour.
        if (e.m_gradientColors.empty() || colourHasIndex || colourHasRgb) {
          e.m_gradientColors.emplace_back();
          colourHasRgb = false;
        }
        e.m_gradientColors.back().setColorIndex(i16(g));
        colourHasIndex = true;
        ++i;
        break;
      }
      case 421: {
        // An index alone does not start a new colour, since 421 completes the colour that 63
        // began.
        if (e.m_gradientColors.empty() || colourHasRgb) {
          e.m_gradientColors.emplace_back();
          colourHasIndex = false;
        }
        e.m_gradientColors.back().setRGB(std::uint32_t(g.integer) & 0xFFFFFF);
        colourHasRgb = true;
        ++i;
        break;
      }
      default: ++i; break;
    }
  }
  if (!e.m_patternName.empty()) {
    std::string upper = e.m_patternName;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The name decides as well as the flag, in either case of letters, so a hatch named "Solid"
    // without its 70 is still filled.
    if (upper == "SOLID") e.m_solidFill = true;
  }
}

// Follows the braces of the context data with `depth`, because codes are used again at each level:
// 290 is the landing of one leader at depth 2 and a setting of the whole entity after the context.
// Each level handles its own groups and goes on to the next, so nothing falls through to another
// level.
void Reader::parseMLeader(OdDbMLeader& e) {
  int depth = 0;  // 0 outside the context data, 1 in it, 2 in a leader, 3 in a leader line
  // The groups before the context data also have depth 0. This flag keeps them from being read as
  // the properties that come after it.
  bool afterContext = false;
  std::vector<OdGePoint3d> line;
  // The leader being read: its lines end at its landing point and may go on by its dog-leg.
  struct Leader {
    // The index of the first line of this leader in m_leaderLines. The lines close before the
    // leader does, so endLeader uses this to find those that need the landing point and dog-leg.
    std::size_t firstLine = 0;
    bool hasLanding = false, hasDoglegVector = false, vertical = false;
    OdGePoint3d landing;
    OdGeVector3d dogleg{1.0, 0.0, 0.0};
    double doglegLength = 0.0;
  } leader;
  // Run at the closing brace of a leader, as its landing and dog-leg may stand before or after its
  // lines. A vector of (1, 0, 0) and a length of 2.5 give each line the dog-leg (2.5, 0, 0). A
  // vertical leader, or one with a length that is not finite, gets a zero vector.
  auto endLeader = [&] {
    OdGeVector3d dir = leader.hasDoglegVector && !leader.dogleg.isZeroLength() ? leader.dogleg.normal()
                                                                                : OdGeVector3d::kXAxis;
    OdGeVector3d dogleg = leader.vertical || !std::isfinite(leader.doglegLength) ? OdGeVector3d()
                                                                                  : dir * leader.doglegLength;
    e.m_leaderDoglegs.resize(e.m_leaderLines.size());
    for (std::size_t k = leader.firstLine; k < e.m_leaderLines.size(); ++k) {
      std::vector<OdGePoint3d>& l = e.m_leaderLines[k];
      // The landing point is added only when the line does not already end there, as a doubled
      // point would make a segment of no length.
      if (leader.hasLanding && (l.empty() || !l.back().isEqualTo(leader.landing))) l.push_back(leader.landing);
      e.m_leaderDoglegs[k] = dogleg;
    }
  };
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    // Done before anything else, so the list holds every group in file order, also those that no
    // branch below reads.
    e.m_groups.push_back(toModelGroup(g));
    std::string_view v = trimView(g.raw);
    if (g.code == 300 && v == "CONTEXT_DATA{") { depth = 1; continue; }
    if (g.code == 301 && v == "}") { depth = 0; afterContext = true; continue; }
    if (g.code == 302 && v == "LEADER{") { depth = 2; leader = Leader(); leader.firstLine = e.m_leaderLines.size(); continue; }
    if (g.code == 303 && v == "}") { depth = 1; endLeader(); continue; }
    // The text is tested with the code, since a 304 at depth 1 can also be the text of the label.
    // Only the exact words open a leader line.
    if (g.code == 304 && v == "LEADER_LINE{") { depth = 3; line.clear(); continue; }
    if (g.code == 305 && v == "}") { depth = 2; e.m_leaderLines.push_back(line); continue; }
    if (depth == 3 && g.code == 10) { line.push_back(pt(g)); continue; }
    if (depth == 2) {
      if (g.code == 290) leader.hasLanding = g.integer != 0;
      else if (g.code == 291) leader.hasDoglegVector = g.integer != 0;
      else if (g.code == 10) leader.landing = pt(g);
      else if (g.code == 11) leader.dogleg = pt(g).asVector();
      else if (g.code == 40) leader.doglegLength = g.xyz[0];
      else if (g.code == 271) leader.vertical = g.integer == 1;
      continue;
    }
    if (depth == 1) {
      if (g.code == 304) e.m_text = text(g);
      else if (g.code == 12) e.m_textLocation = pt(g);
      else if (g.code == 13) e.m_textDirection = pt(g).asVector();
      else if (g.code == 43) e.m_textWidth = g.xyz[0];
      else if (g.code == 171) e.m_textAttachment = i16(g);
      else if (g.code == 172) e.m_textFlow = i16(g);
      else if (g.code == 41) e.m_textHeight = g.xyz[0];
      else if (g.code == 140) e.m_arrowSize = g.xyz[0];
      else if (g.code == 145) e.m_landingGap = g.xyz[0];
      else if (g.code == 340) e.m_textStyleId = idOf(g);
      else if (g.code == 341) e.m_blockContentId = idOf(g);
      else if (g.code == 14) e.m_blockNormal = pt(g).asVector();
      else if (g.code == 15) e.m_blockPosition = pt(g);
      else if (g.code == 16) e.m_blockScale = pt(g).asVector();
      else if (g.code == 46) e.m_blockRotation = g.xyz[0];
      continue;
    }
    if (afterContext && depth == 0) {
      // Takes only the first 340 after the context as the style.
      if (g.code == 340 && e.m_styleId.isNull()) e.m_styleId = idOf(g);
      else if (g.code == 172) e.m_contentType = i16(g);
      else if (g.code == 344 && e.m_blockContentId.isNull()) e.m_blockContentId = idOf(g);
      else if (g.code == 170) e.m_leaderType = i16(g);
      else if (g.code == 290) e.m_enableLanding = g.integer != 0;
      else if (g.code == 291) e.m_enableDogleg = g.integer != 0;
      else if (g.code == 342) e.m_arrowHeadId = idOf(g);
      else if (g.code == 42 && !(e.m_arrowSize > 0)) e.m_arrowSize = g.xyz[0];
      else if (g.code == 292) e.m_textFrame = g.integer != 0;
    }
  }
  // Keeps one dog-leg per line even when a leader was never closed and endLeader did not run for
  // it.
  e.m_leaderDoglegs.resize(e.m_leaderLines.size());
}

void Reader::parseModeler(OdDbModelerGeometry& e) {
  std::string sat;
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    if (g.code == 70) e.m_modelerVersion = i16(g);
    else if (g.code == 350) e.m_historyId = idOf(g);
    else if (g.code == 1 || g.code == 3) {
      // SAT lines are stored with each character c (not a space) as 159 - c.
      std::string_view line = g.raw;
      // The stored characters are turned back line by line. As 159 - (159 - c) is c, the same step
      // works in both directions.
      std::string plain;
      plain.reserve(line.size());
      for (char ch : line) {
        unsigned char u = static_cast<unsigned char>(ch);
        // A stored 'n' is 110, and 159 - 110 is 49, the character '1'. Spaces, control characters
        // and bytes above 158 stay as they are. The value is first made unsigned, or bytes above
        // 127 would be negative and fail the range test.
        plain += u == ' ' ? ' ' : (u >= 32 && u <= 158 ? char(159 - u) : ch);
      }
      if (g.code == 3) sat += plain;  // continuation of the previous line
      else {
        // The newline goes between lines and not after them, so the text does not end with one.
        if (!sat.empty()) sat += '\n';
        sat += plain;
      }
    } else if (g.code == 310) {
      appendBinary(e.m_binaryData, g);
    }
  }
  // From 2013 on the record holds no data, so this may stay empty. readDataStorage looks at
  // exactly that to decide whether the solid still needs its data.
  e.m_satData = std::move(sat);
}

void Reader::parseMesh(OdDbSubDMesh& e) {
  int list = 0;  // 92 vertices, 93 faces, 94 edges, 95 creases
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    switch (g.code) {
      case 71: e.m_version = i16(g); break;
      case 72: e.m_blendCrease = g.integer != 0; break;
      case 91: e.m_subdivisionLevel = i32(g); break;
      // The counts are not used as limits. Each of these groups only says which list the following
      // 10, 90 or 140 groups go to, as 90 is used for faces and for edges alike.
      case 92: case 93: case 94: case 95: list = g.code; break;
      case 10: if (list == 92) e.m_vertices.push_back(pt(g)); break;
      case 90:
        if (list == 93) e.m_faceList.push_back(i32(g));
        else if (list == 94) e.m_edgeList.push_back(i32(g));
        break;
      case 140: if (list == 95) e.m_creases.push_back(g.xyz[0]); break;
      default: break;
    }
  }
}

void Reader::parseMline(OdDbMline& e) {
  // Both pointers lead into vectors that grow during the loop, so they are set again whenever an
  // element is added.
  OdDbMline::Vertex* v = nullptr;
  std::vector<double>* params = nullptr;
  for (const Group* gp : m_spec) {
    const Group& g = *gp;
    switch (g.code) {
      case 2: e.m_styleName = text(g); break;
      case 340: e.m_styleId = idOf(g); break;
      case 40: e.m_scale = g.xyz[0]; break;
      case 70: e.m_justification = i16(g); break;
      case 71: e.m_flags = i16(g); break;
      case 73: e.m_numElements = i16(g); break;
      case 10: e.m_start = pt(g); break;
      case 210: e.m_normal = vec(g); break;
      // Adding a vertex may move the older ones, so params is cleared along with it. A 41 is then
      // ignored until the next 74 opens a list.
      case 11: e.m_vertices.emplace_back(); v = &e.m_vertices.back(); v->position = pt(g); params = nullptr; break;
      case 12: if (v) v->direction = vec(g); break;
      case 13: if (v) v->miter = vec(g); break;
      case 74: if (v) { v->elementParams.emplace_back(); params = &v->elementParams.back(); } break;
      case 41: if (params) params->push_back(g.xyz[0]); break;
      // Ends the list of element parameters. The 42 groups after it go to the last list of fill
      // parameters.
      case 75: if (v) { v->fillParams.emplace_back(); params = nullptr; } break;
      case 42: if (v && !v->fillParams.empty()) v->fillParams.back().push_back(g.xyz[0]); break;
      default: break;
    }
  }
}

// ------------------------------------------------------------------ objects

void Reader::readObject(const Record& r) {
  // Reads one record of the OBJECTS section. Known types fill their own fields, a middle group of
  // types keeps its groups whole, and unknown ones become proxy objects. All but the first
  // dictionary are then added in the same way at the end.
  Common c;
  firstPass(r, false, c);
  std::string_view type = r.type;
  OdSmartPtr<OdDbObject> obj;
  auto each = [&](auto&& fn) {
    for (const Group* g : m_spec) fn(*g);
  };
  if (type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT") {
    OdSmartPtr<OdDbDictionary> d = type == "DICTIONARY" ? OdDbDictionary::createObject()
                                                         : OdSmartPtr<OdDbDictionary>(OdDbDictionaryWithDefault::createObject());
    std::string name;
    bool haveName = false;
    each([&](const Group& g) {
      switch (g.code) {
        case 280: d->m_hardOwner = g.integer != 0; break;
        case 281: d->m_mergeStyle = i16(g); break;
        case 3: name = text(g); haveName = true; break;
        // Entries are pairs of a name (3) and a handle (350 or 360). haveName makes sure that a
        // handle without a name before it is ignored and that a name is used only once. The target
        // may come later in the file, as idOf accepts handles not met so far.
        case 350: case 360:
          if (!haveName) break;
          haveName = false;
          if (name.empty() || g.integer == 0)
            auditNote("AcDbDictionary", OdDbHandle(std::uint64_t(c.handle)).asciiA(), "entry without a name or target", "dropped");
          else
            d->setAtId(name, idOf(g));
          break;
        case 340: d->m_defaultId = idOf(g); break;
        default: break;
      }
    });
    obj = d;
    // The root dictionary is added here with no owner and its id kept for finish(). The return is
    // needed, or it would be added a second time below.
    if (m_firstDictionary) {
      m_firstDictionary = false;
      OdDbObjectId id = addObject(d.get(), c, OdDbObjectId());
      applyCommon(d.get(), r, c);
      m_ids.namedObjects = id;
      return;
    }
  } else if (type == "XRECORD") {
    auto x = OdDbXrecord::createObject();
    bool first = true;
    each([&](const Group& g) {
      if (g.code == 100) return;
      // Only a 280 that comes first is the cloning setting. Any later 280 is data of the record,
      // like all other groups.
      if (first && g.code == 280) { x->m_cloning = i16(g); first = false; return; }
      first = false;
      x->m_data.push_back(toModelGroup(g));
    });
    obj = x;
  } else if (type == "LAYOUT" || type == "PLOTSETTINGS") {
    // `ps` and `layout` are the same object for a LAYOUT, and `layout` is null for bare plot
    // settings.
    OdSmartPtr<OdDbPlotSettings> ps;
    OdSmartPtr<OdDbLayout> layout;
    if (type == "LAYOUT") { layout = OdDbLayout::createObject(); ps = layout; }
    else ps = OdDbPlotSettings::createObject();
    bool inLayout = false;
    each([&](const Group& g) {
      // A layout record has two parts with the same codes: 1 is the name of the page setup in the
      // first and the name of the layout after the AcDbLayout marker. The flag sends each group to
      // the right one.
      if (g.code == 100) { inLayout = trimView(g.raw) == "AcDbLayout"; return; }
      if (inLayout && layout) {
        switch (g.code) {
          case 1: layout->m_layoutName = text(g); break;
          case 70: layout->m_layoutFlags = i16(g); break;
          case 71: layout->m_tabOrder = i16(g); break;
          case 10: layout->m_limMin = pt2(g); break;
          case 11: layout->m_limMax = pt2(g); break;
          case 12: layout->m_insertionBase = pt(g); break;
          case 14: layout->m_extMin = pt(g); break;
          case 15: layout->m_extMax = pt(g); break;
          case 146: layout->m_elevation = g.xyz[0]; break;
          case 13: layout->m_ucsOrigin = pt(g); break;
          case 16: layout->m_ucsXAxis = vec(g); break;
          case 17: layout->m_ucsYAxis = vec(g); break;
          case 76: layout->m_ucsOrthoType = i16(g); break;
          case 330: layout->m_blockRecordId = idOf(g); break;
          case 331: layout->m_lastActiveViewportId = idOf(g); break;
          case 345: layout->m_ucsId = idOf(g); break;
          case 346: layout->m_baseUcsId = idOf(g); break;
          default: break;
        }
        return;
      }
      switch (g.code) {
        case 1: ps->m_pageSetupName = text(g); break;
        case 2: ps->m_plotConfig = text(g); break;
        case 4: ps->m_paperName = text(g); break;
        case 6: ps->m_plotViewName = text(g); break;
        case 40: ps->m_marginLeft = g.xyz[0]; break;
        case 41: ps->m_marginBottom = g.xyz[0]; break;
        case 42: ps->m_marginRight = g.xyz[0]; break;
        case 43: ps->m_marginTop = g.xyz[0]; break;
        case 44: ps->m_paperWidth = g.xyz[0]; break;
        case 45: ps->m_paperHeight = g.xyz[0]; break;
        case 46: ps->m_plotOrigin.x = g.xyz[0]; break;
        case 47: ps->m_plotOrigin.y = g.xyz[0]; break;
        case 48: ps->m_windowMin.x = g.xyz[0]; break;
        case 49: ps->m_windowMin.y = g.xyz[0]; break;
        case 140: ps->m_windowMax.x = g.xyz[0]; break;
        case 141: ps->m_windowMax.y = g.xyz[0]; break;
        case 142: ps->m_scaleNumerator = g.xyz[0]; break;
        case 143: ps->m_scaleDenominator = g.xyz[0]; break;
        case 70: ps->m_plotFlags = i16(g); break;
        case 72: ps->m_paperUnits = i16(g); break;
        case 73: ps->m_rotation = i16(g); break;
        case 74: ps->m_plotType = i16(g); break;
        case 7: ps->m_styleSheet = text(g); break;
        case 75: ps->m_standardScaleType = i16(g); break;
        case 76: ps->m_shadePlotMode = i16(g); break;
        case 77: ps->m_shadePlotResolution = i16(g); break;
        case 78: ps->m_shadePlotDpi = i16(g); break;
        case 147: ps->m_scaleFactor = g.xyz[0]; break;
        case 148: ps->m_paperImageOrigin.x = g.xyz[0]; break;
        case 149: ps->m_paperImageOrigin.y = g.xyz[0]; break;
        case 333: ps->m_shadePlotId = idOf(g); break;
        default: break;
      }
    });
    obj = ps;
  } else if (type == "GROUP") {
    auto grp = OdDbGroup::createObject();
    each([&](const Group& g) {
      if (g.code == 300) grp->m_description = text(g);
      else if (g.code == 70) grp->m_unnamed = g.integer != 0;
      else if (g.code == 71) grp->m_selectable = g.integer != 0;
      else if (g.code == 340) grp->m_entityIds.push_back(idOf(g));
    });
    obj = grp;
  } else if (type == "IMAGEDEF") {
    auto d = OdDbRasterImageDef::createObject();
    each([&](const Group& g) {
      switch (g.code) {
        case 90: d->m_classVersion = i32(g); break;
        case 1: d->m_fileName = text(g); break;
        case 10: d->m_size = vec2(g); break;
        case 11: d->m_pixelSize = vec2(g); break;
        case 280: d->m_loaded = g.integer != 0; break;
        case 281: d->m_resolutionUnits = i16(g); break;
        default: break;
      }
    });
    obj = d;
  } else if (type == "IMAGEDEF_REACTOR") {
    auto d = OdDbRasterImageDefReactor::createObject();
    each([&](const Group& g) { if (g.code == 90) d->m_classVersion = i32(g); });
    obj = d;
  } else if (type == "RASTERVARIABLES") {
    auto d = OdDbRasterVariables::createObject();
    each([&](const Group& g) {
      if (g.code == 90) d->m_classVersion = i32(g);
      else if (g.code == 70) d->m_frame = i16(g);
      else if (g.code == 71) d->m_quality = i16(g);
      else if (g.code == 72) d->m_units = i16(g);
    });
    obj = d;
  } else if (type == "PDFDEFINITION" || type == "DWFDEFINITION" || type == "DGNDEFINITION") {
    OdSmartPtr<OdDbUnderlayDefinition> d;
    if (type == "PDFDEFINITION") d = OdDbPdfDefinition::createObject();
    else if (type == "DWFDEFINITION") d = OdDbDwfDefinition::createObject();
    else d = OdDbDgnDefinition::createObject();
    each([&](const Group& g) {
      if (g.code == 1) d->m_fileName = text(g);
      else if (g.code == 2) d->m_itemName = text(g);
    });
    obj = d;
  } else if (type == "SORTENTSTABLE") {
    auto s = OdDbSortentsTable::createObject();
    // An entry is an entity (331) followed by its sort handle (5). The entity is held until the
    // handle comes, and an entity without one makes no entry.
    OdDbObjectId pendingEntity;
    bool havePending = false;
    each([&](const Group& g) {
      if (g.code == 330) s->m_blockId = idOf(g);
      else if (g.code == 331) { pendingEntity = idOf(g); havePending = true; }
      else if (g.code == 5 && havePending) {
        s->m_entries.emplace_back(pendingEntity, OdDbHandle(std::uint64_t(g.integer)));
        havePending = false;
      }
    });
    obj = s;
  } else if (type == "DICTIONARYVAR") {
    auto d = OdDbDictionaryVar::createObject();
    each([&](const Group& g) {
      if (g.code == 280) d->m_schema = i16(g);
      else if (g.code == 1) d->m_value = text(g);
    });
    obj = d;
  } else if (type == "ACDBPLACEHOLDER") {
    obj = OdDbPlaceHolder::createObject();
  } else if (type == "IDBUFFER") {
    auto d = OdDbIdBuffer::createObject();
    each([&](const Group& g) { if (g.code == 330) d->m_ids.push_back(idOf(g)); });
    obj = d;
  } else {
    // These types are kept as their list of groups. Some also have a few fields read for the
    // model, as the names of a multiline style or the boundary of a filter, but the list is filled
    // for all of them.
    OdSmartPtr<OdDbGroupedObject> grouped;
    if (type == "MLINESTYLE") {
      auto m = OdDbMlineStyle::createObject();
      each([&](const Group& g) {
        if (g.code == 2) m->m_name = text(g);
        else if (g.code == 3) m->m_description = text(g);
      });
      grouped = m;
    } else if (type == "MLEADERSTYLE") grouped = OdDbMLeaderStyle::createObject();
    else if (type == "TABLESTYLE") grouped = OdDbTableStyle::createObject();
    else if (type == "FIELD") grouped = OdDbField::createObject();
    else if (type == "SPATIAL_FILTER") {
      auto f = OdDbSpatialFilter::createObject();
      each([&](const Group& g) {
        if (g.code == 10) f->m_boundary.push_back(pt2(g));
        else if (g.code == 290 && f->m_boundary.empty()) f->m_enabled = g.integer != 0;
      });
      grouped = f;
    } else if (type == "VISUALSTYLE") grouped = OdDbVisualStyle::createObject();
    else if (type == "MATERIAL") grouped = OdDbMaterial::createObject();
    else if (type == "SCALE") grouped = OdDbScale::createObject();
    if (grouped) {
      keepGroups(grouped->m_groups);
      obj = grouped;
    } else {
      // Keeps the name, class and groups of a type the reader does not know, so that nothing of
      // the record is lost to a writer.
      auto p = OdDbProxyObject::createObject();
      p->m_originalDxfName = std::string(type);
      for (const OdDbClassRecord& cls : m_db.classes())
        if (cls.dxfName == type) { p->m_originalClassName = cls.cppName; break; }
      keepGroups(p->m_groups);
      obj = p;
    }
  }
  // No owner in the record gives a null id. An owner that comes later in the file is fine, as only
  // its id is needed here.
  OdDbObjectId owner = idOf(c.owner);
  OdDbObjectId id = addObject(obj.get(), c, owner);
  applyCommon(obj.get(), r, c);
  (void)id;
}

// ------------------------------------------------------------------ the end

void Reader::finish() {
  if (!m_sawEof && !m_dataEnd) {
    Group g;
    g.line = m_rec.head.line;
    fail(g, "no EOF record");
  }
  closeSequence();
  auto blocks = OdDbBlockTable::cast(m_ids.blockTable.openObject().get());
  if (blocks) {
    // The two spaces are looked up by name only now, when every block of the file is in the table.
    m_ids.modelSpace = blocks->getAtA("*Model_Space");
    m_ids.paperSpace = blocks->getAtA("*Paper_Space");
    // Block names stored by inserts and dimensions become ids here. A name that no block has
    // leaves the id null and gives a note; an empty name leaves it null silently.
    for (NameFixup& f : m_blockNames) {
      *f.target = blocks->getAtA(f.name);
      if (f.target->isNull() && !f.name.empty())
        auditNote("AcDbBlockReference", f.name, "block not defined", "no block");
    }
  }
  // The stored addresses have done their work and must not be used again.
  m_blockNames.clear();
  m_db.setWellKnownIds(m_ids);
  m_db.setOriginalFile(m_version, OdDb::kDxf);
  m_db.setDWGCODEPAGE(m_codePage);
  m_db.completeAfterRead(m_audit);
  // Layouts name their blocks; blocks of older files do not name their layouts.
  for (const OdDbStub& slot : m_db.slots()) {
    auto* layout = as<OdDbLayout>(slot.object);
    if (!layout) continue;
    auto block = OdDbBlockTableRecord::cast(layout->m_blockRecordId.openObject().get());
    // Fills the link from the block back to its layout only where it is missing or leads nowhere,
    // so a link given by the BLOCK_RECORD stays.
    if (block && (block->m_layoutId.isNull() || !block->m_layoutId.isValid())) block->m_layoutId = layout->objectId();
  }
}

}  // namespace

}  // namespace dxf

// ------------------------------------------------------------------ public

bool odDxfProbe(std::string_view head) {
  // Looks only at the first bytes of a file and never throws. The binary form is known by its
  // opening words. For the ASCII form the first pair that is not a comment must be 0 and SECTION,
  // so "999", "a note", "0", "SECTION" on four lines is accepted.
  if (head.rfind("AutoCAD Binary DXF", 0) == 0) return true;
  std::size_t i = 0;
  // Steps over the three bytes of a UTF-8 mark at the start.
  if (head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xEF) i = 3;
  // ASCII DXF: optional comments (999), then "0" and "SECTION".
  while (i < head.size()) {
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
    std::size_t e = head.find('\n', i);
    // Without a line end there is no complete code to judge, so the answer is no.
    if (e == std::string_view::npos) return false;
    std::string_view code = dxf::trimView(head.substr(i, e - i));
    std::size_t e2 = head.find('\n', e + 1);
    // The value may run to the end of the head without a line end. If the head is cut off in the
    // middle of the word SECTION, the file is not recognised.
    std::string_view value = dxf::trimView(head.substr(e + 1, e2 == std::string_view::npos ? head.size() - e - 1 : e2 - e - 1));
    if (code == "999") {
      if (e2 == std::string_view::npos) return false;
      // Goes on after the comment's text; the blanks and line ends there are skipped at the top of
      // the loop.
      i = e2 + 1;
      continue;
    }
    return code == "0" && value == "SECTION";
  }
  return false;
}

void odDxfReadDatabase(OdDbDatabase& db, std::string_view bytes, const OdDbReadOptions& options) {
  // The bytes belong to the caller, so there is no stream to tell when they are done with.
  dxf::Reader reader(db, bytes, options, nullptr);
  reader.run();
}

void odDxfReadDatabase(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) {
  // Must live as long as the reader, as `data` may look into it. It stays empty when the stream
  // can show its bytes directly.
  std::string copy;
  std::string_view data = odStreamBytes(input, copy);
  // Only bytes parsed in place can be given back to the stream as the reader goes.
  dxf::Reader reader(db, data, options, copy.empty() ? &input : nullptr);
  reader.run();
}

void odRegisterDxfCodec() {
  // The lambdas only fit the functions to the signatures of the registry and hold no state. The
  // write entry takes an audit object like the others but does not pass it on, since the DXF
  // writer is called without one.
  OdDbFileCodec codec;
  codec.name = "DXF";
  codec.probe = &odDxfProbe;
  codec.read = [](OdDbDatabase& db, OdStreamBuf& in, const OdDbReadOptions& o) { odDxfReadDatabase(db, in, o); };
  codec.recover = [](OdDbDatabase& db, OdStreamBuf& in, const OdDbReadOptions& o) { odDxfRecoverDatabase(db, in, o); };
  codec.write = [](OdDbDatabase& db, OdStreamBuf& out, OdDb::DwgVersion v, OdDbAuditInfo*) { odDxfWriteDatabase(db, out, v); };
  odDbRegisterCodec(codec);
}
