/*
 * Opens a DWG held in memory and turns it into section ranges, a class list and a map from handles
 * to object offsets, without decoding any object. readDwgFile chooses the path by version: from
 * R2004 on a paged container reader supplies the sections, before that the locator table near the
 * start of the file does. Both paths then read classes and object map into one DwgFile, which the
 * section readers share and add to. A required section with an impossible place or size throws
 * through fail, while checksum and sentinel mismatches become notices and reading goes on.
 * file.objects must be set before the object map is read, because it bounds the offsets there.
 */
#include "DwgFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Dwg2007Container.h"
#include "DwgCrc.h"
#include "OdError.h"
#include "DwgSentinels.h"

namespace {


// Little-endian, built byte by byte so that p needs no alignment. Each byte is widened before its
// shift; otherwise p[3] << 24 could run into the sign bit of int. The caller must have checked
// that four bytes are there.
uint32_t rl(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t rs(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::string hex(uint64_t v) {
  char buf[24];
  // The longest result is "0x", 16 digits and the terminator, 19 characters, so 24 are enough.
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

[[noreturn]] void fail(OdResult code, const std::string& what) {
  throw OdError(code, OdString(what));
}

// Compares by subtraction because offset + length could wrap around for values taken from the
// file. The first test keeps size - offset from going below zero. With size 100, offset 90 and
// length 20, 20 <= 10 is false and the range is refused.
bool inFile(size_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

// A section framed by a start sentinel, a RL size, the data, a RS CRC and an end sentinel.
// Returns the data range; a CRC mismatch or a missing sentinel is noticed, not fatal.
DwgSection framedSection(DwgFile& file, const uint8_t* data, size_t size, uint64_t offset,
                         uint64_t length, const uint8_t start[16], const uint8_t end[16],
                         uint16_t crcSeed, const char* name) {
  // 22 bytes are the least a frame needs before its end sentinel: 16 of start sentinel, 4 of size
  // and 2 of CRC. This makes the reads of the sentinel and the size below stay within the file.
  if (!inFile(size, offset, length) || length < 16 + 4 + 2)
    fail(eBadDwgHeader, std::string("the ") + name + " section at " + hex(offset) + " (" +
                            std::to_string(length) + " bytes) lies outside the file");
  const uint8_t* p = data + offset;
  if (std::memcmp(p, start, 16) != 0)
    fail(eBadDwgHeader, std::string("the ") + name + " section at " + hex(offset) +
                            " does not start with its sentinel");
  uint32_t dataSize = rl(p + 16);
  // The size must leave room for the CRC within the file (the locator's size is not always
  // exact, so the file is the bound).
  if (!inFile(size, offset + 20, uint64_t(dataSize) + 2))
    fail(eBadDwgHeader, std::string("the ") + name + " section at " + hex(offset) +
                            " declares " + std::to_string(dataSize) + " bytes, beyond the end of the file");
  // The result points into the caller's bytes and copies nothing. For a section at 1000 that
  // declares 200 bytes, the data runs from 1020 to 1219, the CRC is at 1220 and the end sentinel
  // at 1222.
  DwgSection s{p + 20, dataSize, size_t(offset + 20)};
  uint16_t stored = rs(p + 20 + dataSize);
  // The CRC covers the four size bytes as well as the data, so it starts at p + 16 and not at the
  // data.
  uint16_t computed = dwgCrc8(crcSeed, p + 16, 4 + dataSize);
  if (stored != computed)
    file.notice(offset, std::string("CRC mismatch in the ") + name + " section (stored " + hex(stored) +
                            ", computed " + hex(computed) + ")");
  size_t endAt = offset + 20 + dataSize + 2;
  if (inFile(size, endAt, 16) && std::memcmp(data + endAt, end, 16) != 0)
    file.notice(endAt, std::string("the ") + name + " section does not end with its sentinel");
  return s;
}

void readSecondHeader(DwgFile& file, const uint8_t* data, size_t size, size_t searchFrom) {
  // The second header follows the object map (and the optional template); it is found by its
  // sentinel within a bounded window.
  size_t limit = std::min(size, searchFrom + (size_t(1) << 20));
  // The bound leaves room for the sentinel and the size, so both can be read at any position
  // tried. The window is 1 MiB from searchFrom, which keeps the scan of a large file without this
  // header short.
  for (size_t at = searchFrom; at + 16 + 4 <= limit; ++at) {
    // The first byte is compared alone to avoid a memcmp at nearly every position.
    if (data[at] != kSecondHeaderStart[0] || std::memcmp(data + at, kSecondHeaderStart, 16) != 0)
      continue;
    uint32_t len = rl(data + at + 16);
    if (!inFile(size, at + 20, len)) {
      file.notice(at, "the second file header declares a size beyond the end of the file");
      return;
    }
    // Bit-coded; its first field is its own location. The rest repeats the section locators
    // and the control objects' handles, which the reader takes from the header instead.
    DwgBitReader r(data + at + 20, len, file.version);
    int32_t self = r.readBL();
    // The value is read as signed; going through uint32_t first keeps a location of 2 GiB or more
    // from being sign-extended when it is widened to size_t.
    if (size_t(uint32_t(self)) != at) file.notice(at, "the second file header gives a wrong location for itself");
    file.hasSecondHeader = r.ok();
    if (!r.ok()) file.notice(at, "the second file header is damaged");
    if (!inFile(size, at + 20, uint64_t(len)))
      file.notice(at, "the file ends inside the second file header");
    return;
  }
  file.notice(searchFrom, "the second file header is missing");
}

void readAuxHeader(DwgFile& file) {
  const DwgSection& s = file.auxHeader;
  // The count sits in bytes 7 to 10, so 11 bytes are needed. A shorter or absent section leaves
  // auxSaveCount at 0 without a notice.
  if (s.size < 3 + 2 + 2 + 4) return;
  if (s.data[0] != 0xFF) {
    file.notice(s.fileOffset, "the auxiliary header does not start with its signature");
    return;
  }
  file.auxSaveCount = int(rl(s.data + 7));
}

}  // namespace

const DwgClass* DwgFile::classForType(int type) const {
  // Class numbers normally run from 500 in list order; look up by number to be safe.
  size_t i = size_t(type - 500);
  // Type 503 is first looked for at index 3. The index wraps for types below 500, but the test on
  // type comes first, so it is never used then. The scan below is needed because readDwgClasses
  // drops records with bad numbers, which moves later classes away from their expected index.
  if (type >= 500 && i < classList.size() && classList[i].number == type) return &classList[i];
  for (const DwgClass& c : classList)
    if (c.number == type) return &c;
  return nullptr;
}

void readDwgClasses(DwgFile& file) {
  const DwgSection& s = file.classes;
  DwgBitReader r(s.data, s.size, file.version);
  if (file.version >= DwgVersion::R2004) {
    r.readBS();  // maximum class number
    r.readRC();
    r.readRC();
    r.readB();
  }
  // Each class takes well over 16 bits; stop at the data's end (the padding bits at the end
  // of the last byte cannot hold another record).
  while (r.remainingBits() >= 16 * 3 + 2 && r.ok()) {
    DwgClass c;
    c.number = uint16_t(r.readBS());
    c.proxyFlags = uint16_t(r.readBS());
    // The three names are only located here and copied after the whole record has been read. A
    // record cut short therefore never reaches the list with half its fields.
    DwgStr app = r.readTV();
    DwgStr cpp = r.readTV();
    DwgStr dxf = r.readTV();
    c.wasZombie = r.readB();
    int itemClass = uint16_t(r.readBS());
    if (file.version >= DwgVersion::R2004) {
      c.instanceCount = r.readBL();
      r.readBS();
      r.readBS();
      r.readBL();
      r.readBL();
    }
    if (!r.ok()) {
      file.notice(s.fileOffset, "the class section ends inside a class record");
      break;
    }
    auto text = [&](const DwgStr& t) {
      // The buffer takes the stored byte count, and the loop below strips trailing zero bytes, so
      // names stored with and without a terminator compare equal.
      std::string out(t.bytes, '\0');
      r.copyString(t, reinterpret_cast<uint8_t*>(out.data()));
      while (!out.empty() && out.back() == '\0') out.pop_back();
      return out;
    };
    c.appName = text(app);
    c.cppClassName = text(cpp);
    c.dxfName = text(dxf);
    c.isEntity = itemClass == 0x1F2;
    if (itemClass != 0x1F2 && itemClass != 0x1F3)
      file.notice(s.fileOffset, "class " + c.dxfName + " has the unknown item class id " + hex(itemClass));
    if (c.number < 500 || c.number > 0x7FFF) {
      file.notice(s.fileOffset, "class " + c.dxfName + " has the out-of-range number " + std::to_string(c.number));
      // Only the list entry is skipped; the record has been read in full, so the reader already
      // stands at the next one.
      continue;
    }
    file.classList.push_back(std::move(c));
  }
}

void readDwgObjectMap(DwgFile& file, const DwgSection& map) {
  const uint8_t* p = map.data;
  size_t left = map.size;
  // An entry takes at least two bytes, one for each step, so half the map size is an upper bound
  // on the count. The cap of 4194304 entries limits what a wrong size can reserve up front; the
  // vector still grows past it if needed.
  file.objectMap.reserve(std::min<size_t>(map.size / 2, 1 << 22));
  for (;;) {
    if (left < 2) fail(eBadDwgHeader, "the object map at " + hex(map.fileOffset) + " ends without its last section");
    size_t secSize = size_t(p[0]) << 8 | p[1];  // big-endian, counts itself and the data
    // A section holding nothing but its own size field ends the map. This is the only normal way
    // out of the loop.
    if (secSize == 2) break;
    if (secSize < 2 || secSize + 2 > left)
      fail(eBadDwgHeader, "an object map section at " + hex(map.fileOffset + (p - map.data)) +
                              " declares " + std::to_string(secSize) + " bytes, more than the map holds");
    // The CRC follows the counted bytes and is big-endian like the size, unlike the CRCs that rs
    // reads. The check above made sure that secSize + 2 bytes are left.
    uint16_t stored = uint16_t(p[secSize] << 8 | p[secSize + 1]);
    uint16_t computed = dwgCrc8(0xC0C1, p, secSize);
    if (stored != computed)
      file.notice(map.fileOffset + (p - map.data), "CRC mismatch in an object map section");
    // Each section's deltas start again from handle 0 and offset 0.
    uint64_t handle = 0;
    int64_t offset = 0;
    DwgBitReader r(p + 2, secSize - 2, file.version);
    while (r.remainingBits() >= 16 && r.ok()) {
      int64_t dh = r.readMC(false);
      int64_t dl = r.readMC(true);
      if (!r.ok()) break;
      // Bounding the step before adding it keeps the sum far from overflow, since offset itself is
      // always below the objects' size. Steps may be negative because objects need not lie in
      // handle order.
      if (dl > int64_t(file.objects.size) || dl < -int64_t(file.objects.size))
        fail(eBadDwgHeader, "the object map has an offset step of " + std::to_string(dl) +
                                " bytes, more than the file holds");
      handle += uint64_t(dh);
      offset += dl;
      if (offset < 0 || uint64_t(offset) >= file.objects.size)
        fail(eBadDwgHeader, "the object map places handle " + hex(handle) + " at " + std::to_string(offset) +
                                ", outside the object data");
      // Steps of handle +5, offset +100 and then +1, -40 give the entries (5, 100) and (6, 60).
      file.objectMap.push_back({handle, uint64_t(offset)});
    }
    if (!r.ok()) fail(eBadDwgHeader, "an object map section ends inside an entry");
    p += secSize + 2;
    left -= secSize + 2;
  }
}

DwgFile readDwgFile(const uint8_t* data, size_t size) {
  DwgFile file;
  file.fileSize = size;
  if (size < 6) fail(eInvalidFileVersion, "the file is too short to be a drawing");
  std::string_view id(reinterpret_cast<const char*>(data), 6);
  file.version = dwgVersionFromId(id);
  if (file.version == DwgVersion::Unknown)
    fail(eInvalidFileVersion, "the file does not start with a DWG version id");
  if (file.version == DwgVersion::PreR13)
    fail(eInvalidFileVersion, "DWG version " + std::string(id.substr(0, id.find('\0'))) +
                                  " is not supported for reading");
  if (file.version >= DwgVersion::R2004) {
    // Paged containers (R2007 has one of its own): the sections come decompressed.
    DwgSection map = file.version == DwgVersion::R2007 ? readDwg2007Sections(file, data, size)
                                                       : readDwg2004Sections(file, data, size);
    // Runs after the container reader, which is what can have filled file.auxHeader by now. The
    // returned map is the object map section, whose offsets count within file.objects on this
    // path.
    readAuxHeader(file);
    readDwgClasses2004(file);
    readDwgObjectMap(file, map);
    return file;
  }

  // 0x19 bytes cover the fixed fields up to and including the locator count at 0x15.
  if (size < 0x19) fail(eBadDwgHeader, "the file header is cut short");
  file.maintenanceVersion = data[0x0B];
  file.codePage = OdCodePageId(rs(data + 0x13));
  // An unknown code page falls back to the default, so later text conversion gets an id within the
  // known range.
  if (int(file.codePage) <= 0 || int(file.codePage) >= CP_CNT) file.codePage = CP_ANSI_1252;
  uint32_t nrec = rl(data + 0x15);
  // The range test on nrec keeps the table small, and inFile covers its 9-byte records with the
  // CRC and end sentinel behind them. The reads below need no further checks.
  if (nrec < 3 || nrec > 16 || !inFile(size, 0x19, uint64_t(nrec) * 9 + 2 + 16))
    fail(eBadDwgHeader, "the file header declares " + std::to_string(nrec) + " section locators");
  struct Loc { uint32_t offset = 0, size = 0; bool set = false; } locs[8];
  for (uint32_t i = 0; i < nrec; ++i) {
    const uint8_t* p = data + 0x19 + i * 9;
    unsigned no = p[0];
    // A record is one byte of number, then offset and size. Numbers from 8 up are ignored, and a
    // repeated number overwrites the earlier locator.
    if (no < 8) locs[no] = {rl(p + 1), rl(p + 5), true};
  }
  // With 6 locators the CRC is at 25 + 54 = 79 and covers the 79 bytes before it.
  size_t crcAt = 0x19 + nrec * 9;
  uint16_t stored = rs(data + crcAt);
  uint16_t computed = dwgCrc8(0, data, crcAt);
  static const uint16_t kXor[] = {0, 0, 0, 0xA598, 0x8101, 0x3CC4, 0x8461};
  // The stored CRC carries a mask that depends on the number of locators. The table has entries
  // for counts up to 6, so larger tables go without the comparison.
  if (nrec < 7) computed ^= kXor[nrec];
  if (nrec < 7 && stored != computed)
    file.notice(crcAt, "CRC mismatch in the file header");
  if (std::memcmp(data + crcAt + 2, kFileHeaderEnd, 16) != 0)
    file.notice(crcAt + 2, "the file header does not end with its sentinel");
  if (!locs[0].set || !locs[1].set || !locs[2].set)
    fail(eBadDwgHeader, "the file header lacks the header, class or object map locator");

  // R13-R2000 objects are addressed by file offset.
  file.objects = DwgSection{data, size, 0};
  file.header = framedSection(file, data, size, locs[0].offset, locs[0].size, kHeaderStart, kHeaderEnd,
                              0xC0C1, "header variables");
  file.classes = framedSection(file, data, size, locs[1].offset, locs[1].size, kClassesStart, kClassesEnd,
                               0xC0C1, "class");
  if (!inFile(size, locs[2].offset, locs[2].size))
    fail(eBadDwgHeader, "the object map at " + hex(locs[2].offset) + " lies outside the file");
  DwgSection map{data + locs[2].offset, locs[2].size, locs[2].offset};
  // Sections 4 and 5 are optional: a locator that is absent, too small or out of the file leaves
  // the range empty, and reading continues.
  if (locs[4].set && locs[4].size >= 4 && inFile(size, locs[4].offset, locs[4].size))
    file.measurement = DwgSection{data + locs[4].offset, locs[4].size, locs[4].offset};
  if (locs[5].set && locs[5].size > 0 && inFile(size, locs[5].offset, locs[5].size)) {
    file.auxHeader = DwgSection{data + locs[5].offset, locs[5].size, locs[5].offset};
    readAuxHeader(file);
  }

  readDwgClasses(file);
  readDwgObjectMap(file, map);
  // The search starts right behind the object map; the offset is widened before the size is added.
  readSecondHeader(file, data, size, size_t(locs[2].offset) + locs[2].size);
  return file;
}
