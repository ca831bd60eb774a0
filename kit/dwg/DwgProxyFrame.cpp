#include "DwgProxyFrame.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "DwgBitReader.h"
#include "Dwg2007Container.h"
#include "DwgBitWriter.h"
#include "DwgModelerHistory.h"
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

// Whether a DXF name is `pattern`, or begins with it where the pattern ends in '*'.
bool nameMatches(std::string_view name, std::string_view pattern) {
  if (!pattern.empty() && pattern.back() == '*') return name.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
  return name == pattern;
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
    if (nameMatches(name, c.name) && c.at > lo && c.at <= hi && (found == V::Unknown || c.at < found)) found = c.at;
  }
  return found;
}

// Kinds that keep their data bit for bit before R2007, as the corpus shows them: the same
// drawing saved by AutoCAD in R2004 or R2000 and in a later version stores an object of the kind
// with the same class data (AutoCAD adds extended data to the shape histories in R2004, which the
// data does not need). `oldest` is the oldest version the kind keeps its form in (the box,
// extrusion and sweep histories keep it but for their colour, which DwgModelerHistory.h
// converts). `strings` is the number
// of strings a kind's data closes with, where the corpus pins them there: before R2007 each is
// written where it is read, as a length that counts a closing zero byte, the bytes and the zero.
struct KeptForm {
  const char* name;
  DwgVersion oldest;
  int strings = 0;
};
constexpr KeptForm kKeptBeforeR2007[] = {
    {"ACAD_EVALUATION_GRAPH", V::R2000},
    {"ACDB_BLOCKREPRESENTATION_DATA", V::R2000},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", V::R2000},
    {"ACDBASSOCACTION", V::R2000},
    {"ACDBASSOCALIGNEDDIMACTIONBODY", V::R2000},
    {"ACDBASSOCDEPENDENCY", V::R2000},
    {"ACDBASSOCGEOMDEPENDENCY", V::R2000},
    {"ACDBASSOCOSNAPPOINTREFACTIONPARAM", V::R2000},
    {"ACDBASSOCVERTEXACTIONPARAM", V::R2000},
    {"ACDBASSOCNETWORK", V::R2000},
    {"ACDBASSOCPERSSUBENTMANAGER", V::R2000},
    {"ACDBPERSSUBENTMANAGER", V::R2000},
    {"ACSH_HISTORY_CLASS", V::R2000},
    {"BLOCKGRIPLOCATIONCOMPONENT", V::R2000, 1},
    {"ACSH_BOX_CLASS", V::R2000},
    {"ACSH_EXTRUSION_CLASS", V::R2000},
    {"ACSH_SWEEP_CLASS", V::R2000},
};

const KeptForm* keptBeforeR2007(const std::string& name, DwgVersion to) {
  for (const KeptForm& k : kKeptBeforeR2007)
    if (nameMatches(name, k.name)) return to >= k.oldest ? &k : nullptr;
  return nullptr;
}

// The strings of an R2007+ string stream (bits `start` to `end`): each a BS count and as many
// UTF-16 units. False unless they fill the stream exactly and are all ASCII, whose bytes are
// the same in every code page.
bool readAsciiStrings(const uint8_t* data, size_t size, DwgVersion v, size_t start, size_t end,
                      std::vector<std::string>& out) {
  DwgBitReader r(data, size, v);
  r.seek(start);
  while (r.ok() && r.position() < end) {
    const size_t n = uint16_t(r.readBS());
    if (n > (end - std::min(end, r.position())) / 16) return false;
    std::string text;
    for (size_t k = 0; k < n; ++k) {
      const uint16_t unit = uint16_t(r.readRS());
      if (unit >= 0x80) return false;
      text += char(unit);
    }
    out.push_back(std::move(text));
  }
  return r.ok() && r.position() == end;
}

// Moves `at` past one extended data item other than a string (whose form differs before
// R2007). False where the item is a string, of no known code, or runs past the block.
bool eedItemEnd(std::string_view items, size_t& at) {
  const uint8_t code = uint8_t(items[at++]);
  size_t size = 0;
  switch (code) {
    case 2: size = 1; break;
    case 3: case 5: size = 8; break;
    case 4: size = at < items.size() ? 1 + uint8_t(items[at]) : 1; break;
    case 10: case 11: case 12: case 13: size = 24; break;
    case 40: case 41: case 42: size = 8; break;
    case 70: size = 2; break;
    case 71: size = 4; break;
    default: return false;
  }
  if (size > items.size() - at) return false;
  at += size;
  return true;
}

// Whether a block of extended data items holds no string (code 0), which is the one item
// whose form differs before R2007. False also where an item runs past the block.
bool eedWithoutText(std::string_view items) {
  size_t at = 0;
  while (at < items.size())
    if (!eedItemEnd(items, at)) return false;
  return true;
}

// A block of extended data items of R2004 or earlier in the form of R2007 and later: each
// string (code 0: a length, a code page and the bytes) becomes a length and UTF-16 units, the
// other items keep their form. False where a string is not plain ASCII (whose bytes are the same
// in every code page) or an item runs past the block.
bool eedTextIntoR2007(std::string_view items, std::string& out) {
  size_t at = 0;
  while (at < items.size()) {
    const uint8_t code = uint8_t(items[at]);
    if (code == 0) {
      if (items.size() - at < 4) return false;
      const size_t n = uint8_t(items[at + 1]);
      at += 4;  // the code, the length and the code page
      if (n > items.size() - at) return false;
      out += char(0);
      out += char(n & 0xFF);
      out += char(0);
      for (size_t k = 0; k < n; ++k, ++at) {
        if (uint8_t(items[at]) >= 0x80) return false;
        out += items[at];
        out += char(0);
      }
      continue;
    }
    size_t end = at;
    if (!eedItemEnd(items, end)) return false;
    out.append(items.substr(at, end - at));
    at = end;
  }
  return true;
}

// Copies one handle of the handle stream.
void copyHandle(DwgBitReader& r, DwgBitWriter& w) {
  copyField(r, w, [](DwgBitReader& x) { x.readH(); });
}

// An object of R2007 or later framed for R2004 or R2000, or one of R2004 for R2000. Before
// R2007 the strings lie in the data where their fields are read, so an object of R2007 or later
// moves where its data reads no strings (its string stream is absent or empty) or where the
// corpus pins down where they go (kKeptBeforeR2007), and the kind keeps its layout in the older
// version. The envelope becomes the older one: the type a BS, the data size an RL after it, no
// data-store bit; R2000 has no bit for a missing extension dictionary, and holds a null handle
// in its place instead.
std::string frameBackward(const DwgFramedObject& in, DwgVersion from, DwgVersion to, bool isEntity,
                          const std::string& dxfName, DwgFramedObject& out) {
  if (isEntity) {
    if (from < V::R2007) return "its envelope differs between " + std::string(dwgVersionName(from)) + " and " + dwgVersionName(to);
    return "its strings lie in a stream of their own, which versions before R2007 do not have";
  }
  const auto* data = reinterpret_cast<const uint8_t*>(in.bytes.data());
  const size_t totalBits = in.bytes.size() * 8;
  DwgBitReader r(data, in.bytes.size(), from);
  const int type = r.readOT();
  size_t dataEnd = size_t(in.dataBits);
  if (from <= V::R2007) dataEnd = r.readRL();
  if (!r.ok() || dataEnd > totalBits || dataEnd < r.position() + 1) return "its data size does not fit its bytes";
  // Before R2007 the data holds the strings and no stream flag.
  const bool stringStream = from >= V::R2007;
  static const char* kStrings = "its strings lie in a stream of their own, which versions before R2007 do not have";
  const KeptForm* kept = keptBeforeR2007(dxfName, to);
  size_t classEnd = stringStream ? dataEnd - 1 : dataEnd;
  size_t strStart = 0, strEnd = 0;
  std::vector<std::string> strings;
  if (stringStream && dwgLocateStringStream(data, in.bytes.size(), dataEnd, strStart, strEnd)) {
    classEnd = strStart;
    if (strEnd != strStart && (!kept || !kept->strings)) return kStrings;
    if (!readAsciiStrings(data, in.bytes.size(), from, strStart, strEnd, strings))
      return "its strings are not plain ASCII text, or do not fill their stream";
  }
  if (kept && stringStream && int(strings.size()) != kept->strings) return kStrings;
  // The kind's form of R2007 must be the one it has in `from`.
  if (DwgVersion at = formChange(dxfName, V::R2007, from); at != V::Unknown)
    return std::string("its data changes form at ") + dwgVersionName(at);
  if (!kept) return std::string("its data is not known to keep its form in ") + dwgVersionName(to);

  // What follows the data size: handle, extended data, reactors, class data, handles.
  DwgBitWriter body(to);
  copyField(r, body, [](DwgBitReader& x) { x.readH(); });
  // Extended data: blocks of size, application and items, up to a zero size. Its strings are
  // UTF-16 from R2007 on and in the code page before; the other items keep their form.
  for (int guard = 0; guard < 4096 && r.ok(); ++guard) {
    const int size = uint16_t(r.readBS());
    body.writeBS(int16_t(size));
    if (!size) break;
    copyHandle(r, body);
    if (size_t(size) > r.remainingBits() / 8) return "its extended data runs past its data";
    std::string items(size_t(size), '\0');
    r.readBytes(reinterpret_cast<uint8_t*>(items.data()), items.size());
    // R2004 holds its text items in the form R2000 does (a length, a code page and the bytes).
    if (from >= V::R2007 && !eedWithoutText(items)) return "its extended data holds text in the form of R2007 and later";
    body.writeBytes(reinterpret_cast<const uint8_t*>(items.data()), items.size());
  }
  const uint32_t reactors = uint32_t(r.readBL());
  body.writeBL(int32_t(reactors));
  const bool noXdict = r.readB();
  if (to >= V::R2004) body.writeB(noXdict);
  if (from >= V::R2013 && r.readB()) return "it keeps data in the drawing's data store, which is not written";
  if (!r.ok() || r.position() > classEnd) return "its envelope runs past its data";
  if (to < V::R2004 && dwgobjects::isShapeHistoryWithColour(dxfName)) {
    DwgBitReader probe = r;
    if (!dwgobjects::skipToShapeHistoryColour(probe, classEnd)) return "its history node runs past its data";
    copyBits(r, probe.position(), body);
    const int index = dwgobjects::shapeHistoryIndexOf(r.readCMC());
    if (index < 0) return std::string("its colour is of a form ") + dwgVersionName(to) + " does not hold";
    if (!r.ok() || r.position() > classEnd) return "its history node runs past its data";
    body.writeBS(int16_t(index));
  }
  copyBits(r, classEnd, body);
  for (const std::string& text : strings) {
    body.writeBS(int16_t(text.empty() ? 0 : text.size() + 1));
    body.writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!text.empty()) body.writeRC(0);
  }
  const size_t bodyData = body.position();
  r.seek(dataEnd);
  // The owner and the reactors, then the extension dictionary R2000 always names.
  if (reactors > r.remainingBits() / 8) return "its reactors run past its handles";
  for (uint32_t i = 0; i <= reactors && r.ok(); ++i) copyHandle(r, body);
  if (noXdict && to < V::R2004) body.writeH(3, 0);
  copyBits(r, totalBits, body);
  if (!r.ok()) return "its handles run past its bytes";

  DwgBitWriter w(to);
  w.writeOT(type);
  DwgBitWriter typeOnly(to);
  typeOnly.writeOT(type);
  const size_t dataBits = typeOnly.position() + 32 + bodyData;
  w.writeRL(int32_t(dataBits));
  DwgBitReader b(body.bytes().data(), body.bytes().size(), to);
  copyBits(b, body.position(), w);
  out.bytes.assign(reinterpret_cast<const char*>(w.bytes().data()), w.bytes().size());
  out.dataBits = dataBits;
  out.handleBits = 0;
  return {};
}

// An object of R14 framed for R2000. The two versions frame objects (not entities) alike but for
// the data size, which R14 stores after the extended data and R2000 after the type; and the same
// drawing saved by AutoCAD in both holds the objects of the kinds kept before R2007 with the
// same bits, the colours of the shape histories included. So the size moves and every other
// bit is copied.
std::string frameR14IntoR2000(const DwgFramedObject& in, const std::string& dxfName, DwgFramedObject& out) {
  if (!keptBeforeR2007(dxfName, V::R2000)) return "its data is not known to keep its form in R2000";
  const auto* data = reinterpret_cast<const uint8_t*>(in.bytes.data());
  const size_t totalBits = in.bytes.size() * 8;
  DwgBitReader r(data, in.bytes.size(), V::R14);
  const int type = r.readOT();
  DwgBitWriter body(V::R2000);
  copyField(r, body, [](DwgBitReader& x) { x.readH(); });
  for (int guard = 0; guard < 4096 && r.ok(); ++guard) {
    DwgBitReader probe = r;
    const int size = uint16_t(probe.readBS());
    if (size) {
      probe.readH();
      if (size_t(size) > probe.remainingBits() / 8) return "its extended data runs past its data";
      probe.seek(probe.position() + size_t(size) * 8);
    }
    copyBits(r, probe.position(), body);
    if (!size) break;
  }
  const size_t dataEnd = uint32_t(r.readRL());
  if (!r.ok() || dataEnd > totalBits || dataEnd < r.position()) return "its data size does not fit its bytes";
  copyBits(r, dataEnd, body);
  const size_t bodyData = body.position();
  copyBits(r, totalBits, body);
  if (!r.ok()) return "its handles run past its bytes";

  DwgBitWriter w(V::R2000);
  w.writeOT(type);
  DwgBitWriter typeOnly(V::R2000);
  typeOnly.writeOT(type);
  const size_t dataBits = typeOnly.position() + 32 + bodyData;
  w.writeRL(int32_t(dataBits));
  DwgBitReader b(body.bytes().data(), body.bytes().size(), V::R2000);
  copyBits(b, body.position(), w);
  out.bytes.assign(reinterpret_cast<const char*>(w.bytes().data()), w.bytes().size());
  out.dataBits = dataBits;
  out.handleBits = 0;
  return {};
}

// An object of R14, R2000 or R2004 framed for a later version (R2007 is not written). Only
// kinds whose data the corpus shows keeping its form move, and into R2007 and later only those
// whose data holds no strings (the shape histories), since there the strings leave the data
// for a stream of their own. The envelope becomes the later one: the data size after the type
// up to R2004 and none from R2010 on, a bit saying whether there is an extension dictionary
// (R2000 and older always name one, null where there is none, and then the handle goes), the
// data-store bit of R2013, the string stream's bit of R2007; text in the extended data becomes
// UTF-16. The shape histories' colour takes the later form.
std::string frameForward(const DwgFramedObject& in, DwgVersion from, DwgVersion to, bool isEntity,
                         const std::string& dxfName, DwgFramedObject& out) {
  static const char* kStrings = "its strings lie in its data, where R2007 and later keep them in a stream of their own";
  if (isEntity) return to >= V::R2007 ? std::string(kStrings)
                                      : "its envelope differs between " + std::string(dwgVersionName(from)) + " and " + dwgVersionName(to);
  if (to >= V::R2007 && !dwgobjects::isShapeHistory(dxfName)) return kStrings;
  if (!keptBeforeR2007(dxfName, from == V::R14 ? V::R2000 : from))
    return std::string("its data is not known to keep its form in ") + dwgVersionName(to);
  if (DwgVersion at = formChange(dxfName, from, to); at != V::Unknown)
    return std::string("its data changes form at ") + dwgVersionName(at);

  const auto* data = reinterpret_cast<const uint8_t*>(in.bytes.data());
  const size_t totalBits = in.bytes.size() * 8;
  DwgBitReader r(data, in.bytes.size(), from);
  const int type = r.readOT();
  size_t dataEnd = 0;
  if (from >= V::R2000) dataEnd = uint32_t(r.readRL());
  DwgBitWriter body(to);
  copyField(r, body, [](DwgBitReader& x) { x.readH(); });
  for (int guard = 0; guard < 4096 && r.ok(); ++guard) {
    const int size = uint16_t(r.readBS());
    if (!size) break;
    DwgBitWriter app(to);
    copyHandle(r, app);
    if (size_t(size) > r.remainingBits() / 8) return "its extended data runs past its data";
    std::string items(size_t(size), '\0');
    r.readBytes(reinterpret_cast<uint8_t*>(items.data()), items.size());
    std::string moved = items;
    if (to >= V::R2007) {
      moved.clear();
      if (!eedTextIntoR2007(items, moved)) return "its extended data holds text other than plain ASCII";
    }
    if (moved.size() > 0x7FFF) return "its extended data runs past its data";
    body.writeBS(int16_t(moved.size()));
    DwgBitReader a(app.bytes().data(), app.bytes().size(), to);
    copyBits(a, app.position(), body);
    body.writeBytes(reinterpret_cast<const uint8_t*>(moved.data()), moved.size());
  }
  body.writeBS(0);
  if (from == V::R14) dataEnd = uint32_t(r.readRL());
  if (!r.ok() || dataEnd > totalBits || dataEnd < r.position()) return "its data size does not fit its bytes";
  const uint32_t reactors = uint32_t(r.readBL());
  body.writeBL(int32_t(reactors));
  // Whether there is an extension dictionary: R2004 says so, older versions hold a null handle.
  bool noXdict = false;
  DwgBitReader h = r;
  h.seek(dataEnd);
  if (reactors > h.remainingBits() / 8) return "its reactors run past its handles";
  for (uint32_t i = 0; i <= reactors && h.ok(); ++i) h.readH();
  if (from >= V::R2004) noXdict = r.readB();
  else noXdict = h.readH().value == 0;
  if (!h.ok()) return "its handles run past its bytes";
  body.writeB(noXdict);
  if (to >= V::R2013) body.writeB(false);
  if (!r.ok() || r.position() > dataEnd) return "its envelope runs past its data";
  if (from < V::R2004 && dwgobjects::isShapeHistoryWithColour(dxfName)) {
    DwgBitReader probe = r;
    if (!dwgobjects::skipToShapeHistoryColour(probe, dataEnd)) return "its history node runs past its data";
    copyBits(r, probe.position(), body);
    const uint32_t value = dwgobjects::shapeHistoryColourValueOf(r.readBS());
    if (!value) return "its colour is an index, whose form from R2004 on the corpus does not show";
    if (!r.ok() || r.position() > dataEnd) return "its history node runs past its data";
    body.writeBS(0);
    body.writeBL(int32_t(value));
    body.writeRC(0);
  }
  copyBits(r, dataEnd, body);
  if (to >= V::R2007) body.writeB(false);  // no string stream
  const size_t bodyData = body.position();
  // The owner and the reactors, then the extension dictionary where there is one.
  for (uint32_t i = 0; i <= reactors && r.ok(); ++i) copyHandle(r, body);
  if (from < V::R2004) {
    if (noXdict) r.readH();
    else copyHandle(r, body);
  }
  // The other handles, each a whole number of bytes; what is left, fewer than 8 bits, is the
  // padding to the object's last byte, which the writer adds anew where the data ends.
  while (r.ok() && totalBits - std::min(totalBits, r.position()) >= 8) copyHandle(r, body);
  if (!r.ok()) return "its handles run past its bytes";

  DwgBitWriter w(to);
  w.writeOT(type);
  const size_t head = w.position() + (to < V::R2007 ? 32 : 0);
  if (to < V::R2007) w.writeRL(int32_t(head + bodyData));
  DwgBitReader b(body.bytes().data(), body.bytes().size(), to);
  copyBits(b, body.position(), w);
  out.bytes.assign(reinterpret_cast<const char*>(w.bytes().data()), w.bytes().size());
  out.dataBits = head + bodyData;
  out.handleBits = to >= V::R2010 ? out.bytes.size() * 8 - out.dataBits : 0;
  return {};
}

}  // namespace

std::string dwgReframeObject(const DwgFramedObject& in, DwgVersion from, DwgVersion to, bool isEntity,
                             const std::string& dxfName, DwgFramedObject& out) {
  if (from == V::R14 && to == V::R2000 && !isEntity) return frameR14IntoR2000(in, dxfName, out);
  if (from >= V::R14 && from < V::R2007 && from < to) return frameForward(in, from, to, isEntity, dxfName, out);
  if (from >= V::R2007 && to < V::R2007) return frameBackward(in, from, to, isEntity, dxfName, out);
  if (from == V::R2004 && to == V::R2000) return frameBackward(in, from, to, isEntity, dxfName, out);
  if (from < V::R2007 && to >= V::R2007)
    return "its strings lie in its data, where R2007 and later keep them in a stream of their own";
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
