/*
 * Turns the graphic elements of a version 8 design file into entities of the drawing database.
 * readV8 opens the bytes as an OLE container, picks the first model, and settles level names and
 * the unit scale before it reads an element. Each chunk stream is loaded, inflated and walked by
 * an ElementReader, which decodes one element at a time and passes shapes in master units to the
 * one EntityMaker that all chunks share. Data that fails a check is dropped or ends its own walk,
 * and what was made before it stays.
 */
#include "DgnV8Reader.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "DgnEntities.h"
#include "OdDbModel.h"
#include "OdLimits.h"

namespace dgn {

namespace {

// Streams and elements larger than this are not read (a hostile size field).
constexpr std::size_t kMaxStream = std::size_t(256) << 20;
// The element header: the symbology words, the range (six 64-bit integers), then the geometry.
constexpr std::size_t kGeometryAt = 104;

// Owns one GLib reference and drops it at the end of the scope, so the early returns below need no
// cleanup. The pointer may be null.
template <typename T>
struct GObject {
  T* p = nullptr;
  explicit GObject(T* object) : p(object) {}
  ~GObject() {
    if (p) g_object_unref(p);
  }
  // A copy would release the same reference twice.
  GObject(const GObject&) = delete;
  GObject& operator=(const GObject&) = delete;
};

// Loads a whole stream into memory. An empty, oversized or unreadable stream gives an empty
// vector, which inflateStream in turn answers with an empty result.
std::vector<std::uint8_t> readStream(GsfInput* input) {
  std::vector<std::uint8_t> bytes;
  const gsf_off_t size = gsf_input_size(input);
  if (size <= 0 || std::size_t(size) > kMaxStream) return bytes;
  bytes.resize(std::size_t(size));
  if (!gsf_input_read(input, std::size_t(size), bytes.data())) bytes.clear();
  return bytes;
}

// A stream's content: after a header of four 32-bit words, zlib-compressed data; an empty
// result when it does not inflate.
std::vector<std::uint8_t> inflateStream(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> out;
  std::size_t start = 0;
  // 0x78 is the usual first byte of zlib data. It is looked for after the 16-byte header first,
  // then at the very start for a stream without that header.
  if (stream.size() > 17 && stream[16] == 0x78) start = 16;
  else if (!(stream.size() > 1 && stream[0] == 0x78)) return out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  z.next_in = const_cast<Bytef*>(stream.data() + start);
  // The cast loses nothing, because readStream returns at most 256 MiB.
  z.avail_in = uInt(stream.size() - start);
  std::uint8_t buffer[65536];
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    // Input that stops early ends here too: with nothing left to read, inflate reports Z_BUF_ERROR
    // instead of looping forever.
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    // Leaving here while status is still Z_OK makes the check below discard the output, so a
    // stream cut off by the limit yields nothing rather than half its elements.
    if (out.size() > kMaxStream || !odDecompressedWithin(out.size())) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) out.clear();
  return out;
}

// Walks the elements of one inflated chunk and gives their shapes to the maker. It keeps
// references to the bytes and the maker, so both must outlive it.
class ElementReader {
public:
  ElementReader(const std::vector<std::uint8_t>& data, double scale, EntityMaker& make, OdDbObjectId owner)
      : m_d(data), m_scale(scale), m_make(make), m_owner(owner) {}

  // Steps from element to element by their stored sizes, starting after the chunk's first four
  // bytes. The size counts 16-bit words after the element's first four bytes: 26 words give 4 + 2
  // * 26 = 56 bytes, the least that holds the fields readElement always reads. A size outside the
  // chunk ends the walk, since the next element can't be found without it.
  void run() {
    std::size_t o = 4;
    while (o + 56 <= m_d.size()) {
      const std::size_t size = 4 + 2 * std::size_t(u32(o + 4));
      if (size < 56 || size > m_d.size() - o) break;
      readElement(o, size);
      o += size;
    }
  }

private:
  // Neither u32 nor f64 checks its range; callers must have done so. memcpy is used because the
  // offsets need not be aligned.
  std::uint32_t u32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, &m_d[at], 4);
    return v;
  }
  double f64(std::size_t at) const {
    double v;
    std::memcpy(&v, &m_d[at], 8);
    return v;
  }

  // Decodes one element at offset o. The caller guarantees 56 bytes, and anything beyond them must
  // pass has() first. An element too short for its kind is skipped.
  void readElement(std::size_t o, std::size_t size) {
    const int type = m_d[o] & 0x7f;
    if (m_d[o + 1] & 0x80) return;  // deleted
    const bool is3d = (u32(o + 40) & 0x800) != 0;
    Symbology look;
    look.level = int(u32(o + 12) & 0xffff);
    look.style = int(u32(o + 44) & 7);
    look.weight = int(u32(o + 48) & 31);
    // Numbers above 255 all become 256, so 300 and 70000 reach the maker as the same colour.
    look.colour = int(std::min<std::uint32_t>(u32(o + 52), 256));
    const std::size_t dim = is3d ? 3 : 2, pointBytes = dim * 8;
    // Offsets given to has() and point() count from the start of the element, while u32 and f64
    // take offsets into the whole chunk, hence the added o.
    auto has = [&](std::size_t at, std::size_t n) { return at + n <= size; };
    auto point = [&](std::size_t at) {
      return OdGePoint3d(f64(o + at) * m_scale, f64(o + at + 8) * m_scale, is3d ? f64(o + at + 16) * m_scale : 0.0);
    };
    // Reads the point list of types 4, 6 and 22: a count at 104, then points from 112. The count
    // is not relied on for memory or bounds; the loop stops at the element's end, so a 2D element
    // of 160 bytes gives at most (160 - 112) / 16 = 3 points.
    auto points = [&]() {
      std::vector<OdGePoint3d> out;
      if (!has(kGeometryAt, 4)) return out;
      const std::size_t count = u32(o + kGeometryAt);
      for (std::size_t k = 0; k < count && has(kGeometryAt + 8 + (k + 1) * pointBytes, 0); ++k)
        out.push_back(point(kGeometryAt + 8 + k * pointBytes));
      return out;
    };
    switch (type) {
      case 3:
        if (has(kGeometryAt, 2 * pointBytes)) m_make.line(m_owner, point(kGeometryAt), point(kGeometryAt + pointBytes), look);
        break;
      case 4:
        m_make.polyline(m_owner, points(), false, look);
        break;
      case 6:
        m_make.polyline(m_owner, points(), true, look);
        break;
      case 22:
        for (const OdGePoint3d& p : points()) m_make.point(m_owner, p, look);
        break;
      // Both kinds share one layout, except that type 16 puts a start and a sweep angle first. For
      // a 2D type 15 the radii are at 104 and 112, the angle at 120 and the centre at 128; type 16
      // has each of them 16 bytes later.
      case 15:
      case 16: {
        std::size_t at = kGeometryAt;
        double start = 0.0, sweep = 2 * M_PI;
        if (type == 16) {
          if (!has(at, 16)) break;
          start = f64(o + at);
          sweep = f64(o + at + 8);
          at += 16;
        }
        if (!has(at, 16 + (is3d ? 32 : 8) + pointBytes)) break;
        const double primary = f64(o + at) * m_scale, secondary = f64(o + at + 8) * m_scale;
        OdGeMatrix3d rotation;
        if (is3d) {
          rotation = quaternion(o + at + 16);
        } else {
          const double angle = f64(o + at + 16);
          // Only the upper left 2 by 2 part is set; the other entries keep what the default
          // constructor gave them.
          rotation.entry[0][0] = std::cos(angle); rotation.entry[0][1] = -std::sin(angle);
          rotation.entry[1][0] = std::sin(angle); rotation.entry[1][1] = std::cos(angle);
        }
        m_make.ellipse(m_owner, point(at + 16 + (is3d ? 32 : 8)), primary, secondary, rotation, start, sweep, look);
        break;
      }
      case 17: {
        // Height at 120 (a multiple of 1000/6 units), the rotation after two further values,
        // then the origin, two bytes and the characters; their count in bytes at 110.
        const std::size_t originAt = is3d ? 176 : 152;
        if (!has(originAt, pointBytes + 2) || !has(110, 2)) break;
        double angle;
        if (is3d) {
          // Text takes a single angle, so the rotated x axis is projected on the XY plane and any
          // tilt out of it is lost.
          const OdGeVector3d x = quaternion(o + 144) * OdGeVector3d(1, 0, 0);
          angle = std::atan2(x.y, x.x);
        } else {
          angle = f64(o + 144);
        }
        // The byte count includes the four marker bytes: a count of 9 with the marker leaves 5
        // characters. A count that runs past the element is cut at its end.
        const std::size_t count = std::size_t(m_d[o + 110] | (m_d[o + 111] << 8));
        std::size_t textAt = originAt + pointBytes + 2;
        std::size_t end = std::min(size, textAt + count);
        // Text marked with 0xff 0xfe and two more bytes: 8-bit characters follow.
        if (end >= textAt + 4 && m_d[o + textAt] == 0xff && m_d[o + textAt + 1] == 0xfe) textAt += 4;
        std::wstring text;
        for (std::size_t k = textAt; k < end; ++k) text += wchar_t(m_d[o + k]);
        // A stored height of 1000000 at a scale of 0.001 becomes 1000 * 6 / 1000 = 6 master units.
        m_make.text(m_owner, point(originAt), f64(o + 120) * m_scale * 6.0 / 1000.0, angle, text, look);
        break;
      }
      default:
        // Cell, shared cell and complex headers: their components follow as elements of their own.
        break;
    }
  }

  // A rotation stored as a unit quaternion of four doubles (w, x, y, z).
  OdGeMatrix3d quaternion(std::size_t at) const {
    double w = f64(at), x = f64(at + 8), y = f64(at + 16), z = f64(at + 24);
    OdGeMatrix3d m;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    // Written as a negated comparison so that NaN fails as well. A zero or non-finite quaternion
    // gives the default matrix instead of a division by zero.
    if (!(n > 1e-12) || !std::isfinite(n)) return m;
    w /= n; x /= n; y /= n; z /= n;
    // The terms with w have the opposite signs to the textbook matrix for column vectors, so this
    // is its transpose. Changing them would turn 3D ellipses and text the other way.
    m.entry[0][0] = 1 - 2 * (y * y + z * z); m.entry[0][1] = 2 * (x * y + w * z);     m.entry[0][2] = 2 * (x * z - w * y);
    m.entry[1][0] = 2 * (x * y - w * z);     m.entry[1][1] = 1 - 2 * (x * x + z * z); m.entry[1][2] = 2 * (y * z + w * x);
    m.entry[2][0] = 2 * (x * z + w * y);     m.entry[2][1] = 2 * (y * z - w * x);     m.entry[2][2] = 1 - 2 * (x * x + y * y);
    return m;
  }

  const std::vector<std::uint8_t>& m_d;
  double m_scale;
  EntityMaker& m_make;
  OdDbObjectId m_owner;
};

// The level names of the file's level table ("Dgn^Nm"): elements of kind 95, the level's number
// at 32 and, after the bytes 0xff 0xfd at 116, its name in 16-bit characters (length in bytes at 112).
void readLevelNames(GsfInfile* ole, EntityMaker& make) {
  GsfInput* tableInput = gsf_infile_child_by_name(ole, "Dgn^Nm");
  if (!tableInput) return;
  GObject<GsfInput> table(tableInput);
  if (!GSF_IS_INFILE(table.p)) return;
  for (int i = 0; i < gsf_infile_num_children(GSF_INFILE(table.p)); ++i) {
    GsfInput* chunkInput = gsf_infile_child_by_index(GSF_INFILE(table.p), i);
    if (!chunkInput) continue;
    GObject<GsfInput> chunk(chunkInput);
    const std::vector<std::uint8_t> d = inflateStream(readStream(chunk.p));
    auto u32 = [&](std::size_t at) {
      std::uint32_t v;
      std::memcpy(&v, &d[at], 4);
      return v;
    };
    // The same walk as ElementReader::run, but with a minimum of 8 bytes, so the fields further in
    // are read only after the test for 120.
    std::size_t o = 4;
    while (o + 8 <= d.size()) {
      const std::size_t size = 4 + 2 * std::size_t(u32(o + 4));
      if (size < 8 || size > d.size() - o) break;
      if ((d[o] & 0x7f) == 95 && size >= 120 && d[o + 116] == 0xff && d[o + 117] == 0xfd) {
        // The name is bounded by the element as well as by its own length field; size is at least
        // 120 here, so the subtraction can't wrap.
        const std::size_t bytes = std::min<std::size_t>(u32(o + 112), size - 118);
        std::wstring name;
        for (std::size_t k = 0; k + 1 < bytes; k += 2) {
          const wchar_t c = wchar_t(d[o + 118 + k] | (d[o + 119 + k] << 8));
          if (c == 0) break;
          name += c;
        }
        // The number is masked to 16 bits just as readElement masks an element's level, so that
        // the two match.
        if (!name.empty()) make.nameLevel(int(u32(o + 32) & 0xffff), OdString(name.c_str()));
      }
      o += size;
    }
  }
}

// Units of resolution per master unit, from the model header (where the corpus file keeps it).
double unitsOfResolution(GsfInfile* model) {
  GsfInput* header = gsf_infile_child_by_name(model, "Dgn~Mh");
  if (!header) return 1.0;
  GObject<GsfInput> hold(header);
  const std::vector<std::uint8_t> bytes = inflateStream(readStream(header));
  constexpr std::size_t kAt = 4324;
  if (bytes.size() < kAt + 8) return 1.0;
  double value;
  std::memcpy(&value, &bytes[kAt], 8);
  // A value out of range falls back to 1.0, which keeps the reciprocal taken in readV8 finite.
  // With 10000 units per master unit the scale is 0.0001, and a stored 25000 becomes 2.5.
  return std::isfinite(value) && value >= 1.0 && value <= 1e12 ? value : 1.0;
}

}  // namespace

// The signature is common to all OLE compound files, so a match doesn't prove a design file;
// readV8 settles that with its opened flag.
bool looksLikeV8(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

V8Summary readV8(const std::uint8_t* data, std::size_t size, OdDbDatabase& db, std::vector<std::pair<OdDbObjectId, int>>* colours) {
  static std::once_flag once;
  // gsf_init sets up state for the whole process, so it runs once even when several threads import
  // together.
  std::call_once(once, [] { gsf_init(); });
  V8Summary summary;
  // FALSE leaves the buffer with the caller, who must keep it alive until this function returns.
  GObject<GsfInput> input(gsf_input_memory_new(data, gsf_off_t(size), FALSE));
  if (!input.p) return summary;
  GError* error = nullptr;
  GObject<GsfInfile> ole(gsf_infile_msole_new(input.p, &error));
  if (error) g_error_free(error);
  if (!ole.p) return summary;
  GsfInput* modelsInput = gsf_infile_child_by_name(ole.p, "Dgn-Md");
  if (!modelsInput) return summary;
  GObject<GsfInput> models(modelsInput);
  if (!GSF_IS_INFILE(models.p) || gsf_infile_num_children(GSF_INFILE(models.p)) < 1) return summary;
  // The first model is the one the file opens with; it goes to model space.
  GsfInput* modelInput = gsf_infile_child_by_index(GSF_INFILE(models.p), 0);
  if (!modelInput) return summary;
  GObject<GsfInput> model(modelInput);
  if (!GSF_IS_INFILE(model.p)) return summary;
  // Set before the graphics are looked for: a model without any still counts as opened, with zero
  // entities.
  summary.opened = true;
  EntityMaker make(db);
  make.keepElementColours(colours);
  readLevelNames(ole.p, make);
  const double scale = 1.0 / unitsOfResolution(GSF_INFILE(model.p));
  GsfInput* graphicsInput = gsf_infile_child_by_name(GSF_INFILE(model.p), "Dgn^G");
  if (!graphicsInput) return summary;
  GObject<GsfInput> graphics(graphicsInput);
  if (!GSF_IS_INFILE(graphics.p)) return summary;
  const int chunks = gsf_infile_num_children(GSF_INFILE(graphics.p));
  for (int i = 0; i < chunks; ++i) {
    GsfInput* chunkInput = gsf_infile_child_by_index(GSF_INFILE(graphics.p), i);
    if (!chunkInput) continue;
    GObject<GsfInput> chunk(chunkInput);
    const std::vector<std::uint8_t> elements = inflateStream(readStream(chunk.p));
    // Components of cells land directly in model space too, since this reader makes no blocks.
    ElementReader(elements, scale, make, db.getModelSpaceId()).run();
  }
  summary.entities = make.entities();
  return summary;
}

}  // namespace dgn
