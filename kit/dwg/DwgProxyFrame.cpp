#include "DwgProxyFrame.h"

#include <algorithm>
#include <string_view>

#include "DwgBitReader.h"
#include "DwgBitWriter.h"
#include "DwgObjects.h"

namespace {

using V = DwgVersion;

// Copies the reader's bits from its position up to bit `end`.
void copyBits(DwgBitReader& r, size_t end, DwgBitWriter& w) {
  while (r.position() + 8 <= end) w.writeRC(r.readRC());
  if (r.position() < end) {
    unsigned n = unsigned(end - r.position());
    w.writeBits(r.readBits(n), n);
  }
}

// Reads one field with `read`, then copies the bits it took.
template <class F>
void copyField(DwgBitReader& r, DwgBitWriter& w, F read) {
  DwgBitReader probe = r;
  read(probe);
  copyBits(r, probe.position(), w);
}

// Kinds whose own data changes form from a version on, as the corpus shows them: the same
// drawing saved by AutoCAD in both versions stores an object of the kind in another size.
// Across R2007 to R2010 and between R2013 and R2018 every other kind found in both keeps its
// data bit for bit; R2013 reworked the associative framework (actions, their parameters and
// bodies, dependencies, networks and the sub-entity managers).
struct FormChange {
  const char* name;  // a DXF name, or a prefix of names where it ends in '*'
  DwgVersion at;
};
constexpr FormChange kFormChanges[] = {
    {"VISUALSTYLE", V::R2010},        {"VISUALSTYLE", V::R2013},        {"VISUALSTYLE", V::R2018},
    {"ACDBASSOC*", V::R2013},         {"ACDBPERSSUBENTMANAGER", V::R2013}, {"ACDBDETAILVIEWSTYLE", V::R2018},
    {"ACDBSECTIONVIEWSTYLE", V::R2018}, {"LIGHT", V::R2018},              {"DBCOLOR", V::R2018},
};

// The first version between `from` and `to` (the later included) at which the kind's data
// changes form, or Unknown.
DwgVersion formChange(const std::string& name, DwgVersion from, DwgVersion to) {
  DwgVersion lo = std::min(from, to), hi = std::max(from, to), found = V::Unknown;
  for (const FormChange& c : kFormChanges) {
    std::string_view pattern(c.name);
    bool match = pattern.back() == '*' ? std::string_view(name).substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1)
                                       : name == pattern;
    if (match && c.at > lo && c.at <= hi && (found == V::Unknown || c.at < found)) found = c.at;
  }
  return found;
}

}  // namespace

std::string dwgReframeObject(const DwgFramedObject& in, DwgVersion from, DwgVersion to, bool isEntity,
                             const std::string& dxfName, DwgFramedObject& out) {
  if (from < V::R2007 && to >= V::R2007)
    return "its strings lie in its data, where R2007 and later keep them in a stream of their own";
  if (from >= V::R2007 && to < V::R2007)
    return "its strings lie in a stream of their own, which versions before R2007 do not have";
  if (from < V::R2007)
    return "its envelope differs between " + std::string(dwgVersionName(from)) + " and " + dwgVersionName(to);
  if (to < V::R2010) return "R2007 is not written";
  if (DwgVersion at = formChange(dxfName, from, to); at != V::Unknown)
    return std::string("its data changes form at ") + dwgVersionName(at);

  const auto* data = reinterpret_cast<const uint8_t*>(in.bytes.data());
  DwgBitReader r(data, in.bytes.size(), from);
  const size_t totalBits = in.bytes.size() * 8;
  DwgBitWriter w(to);

  const int type = r.readOT();
  // The drawing format that a proxy of an absent application records is one field before
  // R2018 and two from it on.
  if ((type == kDwgProxyEntity || type == kDwgProxyObject) && (from >= V::R2018) != (to >= V::R2018))
    return "its data changes form at R2018";
  w.writeOT(type);
  size_t dataEnd = size_t(in.dataBits);
  if (from == V::R2007) dataEnd = r.readRL();
  if (dataEnd > totalBits || dataEnd < r.position()) return "its data size does not fit its bytes";

  copyField(r, w, [](DwgBitReader& x) { x.readH(); });
  // Extended data: blocks of size, application and bytes, up to a zero size.
  for (int guard = 0; guard < 4096 && r.ok(); ++guard) {
    DwgBitReader probe = r;
    int size = uint16_t(probe.readBS());
    if (size) {
      probe.readH();
      probe.seek(probe.position() + size_t(size) * 8);
    }
    copyBits(r, probe.position(), w);
    if (!size) break;
  }
  if (isEntity) {
    bool graphics = r.readB();
    w.writeB(graphics);
    if (graphics) {
      uint64_t size = from >= V::R2010 ? r.readBLL() : r.readRL();
      if (size > r.remainingBits() / 8) return "its graphics run past its data";
      // A BLL from R2010 on: the count of bytes in three bits, then the bytes.
      unsigned n = 0;
      while (n < 7 && (size >> (8 * n)) != 0) ++n;
      w.writeBits(n, 3);
      for (unsigned i = 0; i < n; ++i) w.writeRC(uint8_t(size >> (8 * i)));
      copyBits(r, r.position() + size_t(size) * 8, w);
    }
    copyField(r, w, [](DwgBitReader& x) { x.readBB(); x.readBL(); x.readB(); });
  } else {
    copyField(r, w, [](DwgBitReader& x) { x.readBL(); x.readB(); });
  }
  // R2013 added a bit saying the object has data in the data store, which is not written.
  bool dataStore = from >= V::R2013 && r.readB();
  if (dataStore) return "it keeps data in the drawing's data store, which is not written";
  if (to >= V::R2013) w.writeB(false);
  if (isEntity) {
    // Colour, line type scale, line type, plot style, material and shadow flags.
    copyField(r, w, [](DwgBitReader& x) {
      x.readENC();
      x.readBD();
      x.readBB();
      x.readBB();
      x.readBB();
      x.readRC();
    });
    // R2010 added whether the entity has its own visual styles: an R2007 one has none.
    if (from == V::R2007) {
      w.writeB(false);
      w.writeB(false);
      w.writeB(false);
    }
  }
  if (!r.ok() || r.position() > dataEnd) return "its envelope runs past its data";
  // The class data and the string stream, then the handles, padding and all.
  copyBits(r, dataEnd, w);
  out.dataBits = w.position();
  copyBits(r, totalBits, w);
  if (!r.ok()) return "its envelope runs past its data";
  out.bytes.assign(reinterpret_cast<const char*>(w.bytes().data()), w.bytes().size());
  out.handleBits = out.bytes.size() * 8 - out.dataBits;
  return {};
}
