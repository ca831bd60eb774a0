/*
 * Packs an encoded drawing into the bytes of a DWG file or into the named sections a paged
 * container holds. The requested version is first reduced to one that can be written, and
 * dwgEncodeDrawing then encodes for that reduced version. From R2004 on, pagedSections builds the
 * section list and writeDwg2004File lays it out; R2000 is assembled here as one flat buffer whose
 * locator table and CRC are filled in last. Both routes share the framing, object map and
 * auxiliary header helpers. Both also shift the object offsets in the encoded drawing in place
 * before the map is built, so one encoded drawing serves for one layout only.
 */
#include "DwgWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Dwg2004Writer.h"
#include "DwgBitWriter.h"
#include "DwgCrc.h"
#include "DwgDecode.h"
#include "DwgEntityWrite.h"
#include "DwgHeaderVars.h"
#include "DwgObjects.h"
#include "DwgSentinels.h"
#include "DwgWriteObjects.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdError.h"
#include "OdStreamBuf.h"

namespace {

using V = DwgVersion;

inline constexpr uint8_t kSecondHeaderEnd[16] = {0x2B, 0x84, 0xDE, 0x31, 0xD7, 0x6C, 0x60, 0x40,
                                                 0xAC, 0xDB, 0xBF, 0xF6, 0xED, 0xC3, 0x55, 0xFE};

// Low byte first, as in putRL; the object map's size and CRC are high byte first and so do not go
// through here.
void putRS(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void putRL(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// Overwrites four bytes that must already exist; the buffer does not grow.
void patchRL(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void putBytes(std::vector<uint8_t>& out, const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }

// MC: seven bits a byte, least significant first; a signed value keeps its sign in bit 6 of
// the last byte.
void putMC(std::vector<uint8_t>& out, int64_t value, bool signedValue) {
  bool negative = signedValue && value < 0;
  uint64_t v = negative ? uint64_t(-value) : uint64_t(value);
  for (;;) {
    // The last byte of a signed value must leave bit 6 free for the sign, so it stops below 0x40
    // rather than 0x80. Signed -100 has magnitude 0x64, too big for one byte, and becomes E4 40;
    // unsigned 300 becomes AC 02.
    if (signedValue ? v < 0x40 : v < 0x80) {
      out.push_back(uint8_t(v | (negative ? 0x40 : 0)));
      return;
    }
    out.push_back(uint8_t((v & 0x7F) | 0x80));
    v >>= 7;
  }
}
// A section framed by sentinels: start, RL size (with a high word where `highWord`), data, RS
// CRC (over the size and the data), end.
std::vector<uint8_t> framed(const std::vector<uint8_t>& data, const uint8_t start[16], const uint8_t end[16],
                            bool highWord = false) {
  std::vector<uint8_t> out;
  // 42 is the largest overhead: two 16-byte sentinels, eight size bytes and two CRC bytes.
  out.reserve(data.size() + 42);
  putBytes(out, start, 16);
  putRL(out, uint32_t(data.size()));
  if (highWord) putRL(out, 0);
  putBytes(out, data.data(), data.size());
  // The CRC starts at byte 16, past the start sentinel, and takes in four or eight size bytes. The
  // size itself counts the data alone.
  putRS(out, dwgCrc8(0xC0C1, out.data() + 16, (highWord ? 8 : 4) + data.size()));
  putBytes(out, end, 16);
  return out;
}

// The object map: handles ascending, each entry the steps from the one before, in sections of
// at most 2032 bytes that start again from zero, each with its CRC; an empty section ends it.
std::vector<uint8_t> objectMap(std::vector<DwgObjectLocation> locs) {
  // The handle steps are written unsigned, so ascending order is what keeps them from going
  // negative. Offsets may step backwards and are written signed. Handle 0x10 at 100 followed by
  // 0x12 at 60 gives the steps 16, 100 and 2, -40, or the bytes 10 E4 00 02 68. The list is taken
  // by value, so the caller's order stays as it was.
  std::sort(locs.begin(), locs.end(), [](const DwgObjectLocation& a, const DwgObjectLocation& b) { return a.handle < b.handle; });
  std::vector<uint8_t> out;
  size_t i = 0;
  for (;;) {
    // The first two bytes are held for the section size, which is known only once the entries are
    // in.
    std::vector<uint8_t> sec{0, 0};
    uint64_t handle = 0;
    int64_t offset = 0;
    while (i < locs.size()) {
      std::vector<uint8_t> entry;
      putMC(entry, int64_t(locs[i].handle - handle), false);
      putMC(entry, int64_t(locs[i].offset) - offset, true);
      // An entry that does not fit is dropped without advancing i. The next section encodes it
      // again from zero, so its steps become the full handle and offset. The limit counts the two
      // size bytes but not the CRC.
      if (sec.size() + entry.size() > 2032) break;
      sec.insert(sec.end(), entry.begin(), entry.end());
      handle = locs[i].handle;
      offset = int64_t(locs[i].offset);
      ++i;
    }
    // Stored high byte first, and taken before the CRC is appended, so it counts itself and the
    // entries only.
    sec[0] = uint8_t(sec.size() >> 8);
    sec[1] = uint8_t(sec.size());
    uint16_t crc = dwgCrc8(0xC0C1, sec.data(), sec.size());
    sec.push_back(uint8_t(crc >> 8));
    sec.push_back(uint8_t(crc));
    out.insert(out.end(), sec.begin(), sec.end());
    // Two size bytes and two CRC bytes mean that no entry was added. That section is already in
    // the output, so an empty list still yields this one terminator.
    if (sec.size() == 4) break;
  }
  return out;
}

// Declared ahead because dwgWriteDatabase calls it before its definition further down.
std::vector<DwgOutSection> pagedSections(DwgEncodedDrawing& d, DwgVersion version);

int auxVersionCode(V v) {
  switch (v) {
    case V::R2004: return 25;
    case V::R2007: return 27;
    case V::R2010: return 29;
    case V::R2013: return 31;
    case V::R2018: return 33;
    default: return 23;
  }
}

void putTD(std::vector<uint8_t>& out, double julian) {
  // The range step comes first because converting a double that int32_t cannot hold is undefined.
  // The fraction then becomes milliseconds of the day: 2451545.25 is written as 2451545 and
  // 21600000.
  julian = dwgJulianInRange(julian);
  int32_t days = int32_t(julian);
  int32_t ms = int32_t((julian - days) * 86400000.0);
  putRL(out, uint32_t(days));
  putRL(out, uint32_t(ms));
}

std::vector<uint8_t> auxHeader(V v, int maintenance, double created, double updated, uint64_t handseed) {
  std::vector<uint8_t> a{0xFF, 0x77, 0x01};
  uint16_t code = uint16_t(auxVersionCode(v));
  putRS(a, code);
  putRS(a, uint16_t(maintenance));
  putRL(a, 1);  // saves
  putRL(a, 0xFFFFFFFFu);
  putRS(a, 1);
  putRS(a, 0);
  putRL(a, 0);
  putRS(a, code);
  putRS(a, uint16_t(maintenance));
  putRS(a, code);
  putRS(a, uint16_t(maintenance));
  for (uint16_t x : {0x0005, 0x0893, 0x0005, 0x0893, 0x0000, 0x0001}) putRS(a, x);
  for (int i = 0; i < 5; ++i) putRL(a, 0);
  putTD(a, created);
  putTD(a, updated);
  // The field has 32 bits; a seed of 0x7FFFFFFF or more is written as all ones instead of being
  // cut short.
  putRL(a, handseed < 0x7FFFFFFF ? uint32_t(handseed) : 0xFFFFFFFFu);
  putRL(a, 0);
  putRS(a, 0);
  putRS(a, 1);
  for (int i = 0; i < 3; ++i) putRL(a, 0);
  putRL(a, 1);
  for (int i = 0; i < 4; ++i) putRL(a, 0);
  if (v >= V::R2018)
    for (int i = 0; i < 3; ++i) putRS(a, 0);
  return a;
}

}  // namespace

// The result is R2000, R2004, R2010, R2013 or R2018. A request for R2007 moves up to R2010, and
// anything older than R2004 becomes R2000. Encoding and layout must both use this result, since
// the two have to agree on the format.
DwgVersion dwgWrittenVersion(DwgVersion wanted) {
  switch (wanted) {
    case V::R2004: case V::R2010: case V::R2013: case V::R2018: return wanted;
    case V::R2007: return V::R2010;
    default: return V::R2000;
  }
}

DwgVersion dwgVersionOf(OdDb::DwgVersion v) {
  switch (v) {
    case OdDb::vAC12: return V::R13;
    case OdDb::vAC14: return V::R14;
    case OdDb::vAC15: return V::R2000;
    case OdDb::vAC18: return V::R2004;
    case OdDb::vAC21: return V::R2007;
    case OdDb::vAC24: return V::R2010;
    case OdDb::vAC27: return V::R2013;
    case OdDb::vAC32: return V::R2018;
    // Values newer than vAC32 take the newest format; others without a case of their own fall back
    // to R2000.
    default: return v > OdDb::vAC32 ? V::R2018 : V::R2000;
  }
}

std::vector<uint8_t> dwgWriteDatabase(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit, DwgWriteReport* report) {
  version = dwgWrittenVersion(version);
  DwgEncodedDrawing d = dwgEncodeDrawing(db, version, audit, report);
  if (version >= V::R2004) {
    DwgOutFileInfo info;
    info.version = version;
    info.codePage = d.codePage;
    info.maintenanceVersion = d.maintenanceVersion;
    return writeDwg2004File(info, pagedSections(d, version));
  }

  // The file header: the id, the maintenance version, the image seeker, the code page and
  // six section locators, then its CRC and sentinel.
  constexpr size_t kLocators = 6;
  // 0x19 fixed bytes and six 9-byte records make 79 bytes. With the CRC and sentinel after them,
  // the first section starts at byte 97.
  std::vector<uint8_t> out(0x19 + kLocators * 9, 0);
  std::memcpy(out.data(), dwgVersionId(version), 6);
  out[0x0B] = uint8_t(d.maintenanceVersion);
  out[0x0C] = 1;
  out[0x13] = uint8_t(d.codePage);
  out[0x14] = uint8_t(int(d.codePage) >> 8);
  patchRL(out, 0x15, uint32_t(kLocators));
  // The CRC covers the locators, which are still zero here, so two bytes are held and filled at
  // the very end.
  size_t crcAt = out.size();
  putRS(out, 0);
  putBytes(out, kFileHeaderEnd, 16);
  struct Loc { uint32_t offset = 0, size = 0; } locs[kLocators];

  std::vector<uint8_t> header = framed(d.header, kHeaderStart, kHeaderEnd);
  locs[0] = {uint32_t(out.size()), uint32_t(header.size())};
  out.insert(out.end(), header.begin(), header.end());
  std::vector<uint8_t> classes = framed(d.classes, kClassesStart, kClassesEnd);
  locs[1] = {uint32_t(out.size()), uint32_t(classes.size())};
  out.insert(out.end(), classes.begin(), classes.end());
  // Objects are addressed by file offset.
  size_t objectsAt = out.size();
  out.insert(out.end(), d.objects.begin(), d.objects.end());
  // Must come before objectMap reads the list: until now the offsets count from the start of
  // d.objects.
  for (DwgObjectLocation& l : d.locations) l.offset += objectsAt;
  std::vector<uint8_t> map = objectMap(d.locations);
  locs[2] = {uint32_t(out.size()), uint32_t(map.size())};
  out.insert(out.end(), map.begin(), map.end());

  // The object free space, as the format's own writers give it.
  std::vector<uint8_t> freeSpace;
  putRL(freeSpace, 0);
  putRL(freeSpace, uint32_t(d.locations.size()));
  putTD(freeSpace, d.updated);
  putRL(freeSpace, uint32_t(objectsAt));
  freeSpace.push_back(4);
  for (uint32_t x : {0x32u, 0u, 0x64u, 0u, 0x200u, 0u, 0xFFFFFFFFu, 0u}) putRL(freeSpace, x);
  locs[3] = {uint32_t(out.size()), uint32_t(freeSpace.size())};
  out.insert(out.end(), freeSpace.begin(), freeSpace.end());

  // The template: no description, then MEASUREMENT.
  std::vector<uint8_t> templ;
  putRS(templ, 0);
  putRS(templ, uint16_t(d.measurement));
  locs[4] = {uint32_t(out.size()), uint32_t(templ.size())};
  out.insert(out.end(), templ.begin(), templ.end());

  std::vector<uint8_t> aux = auxHeader(version, d.maintenanceVersion, d.created, d.updated, d.handseed);
  locs[5] = {uint32_t(out.size()), uint32_t(aux.size())};
  out.insert(out.end(), aux.begin(), aux.end());

  // The second header repeats the first locators and the handles of the control objects.
  size_t secondAt = out.size();
  DwgBitWriter s(version);
  // The position stored is that of the start sentinel, which is appended to the file only after
  // this block is complete.
  s.writeBL(int32_t(secondAt));
  s.writeBytes(reinterpret_cast<const uint8_t*>(dwgVersionId(version)), 6);
  for (int i = 0; i < 5; ++i) s.writeRC(0);
  s.writeRC(uint8_t(d.maintenanceVersion));
  s.writeRC(1);
  s.writeBits(0, 4);
  for (uint8_t b : {0x18, 0x78, 0x01, 0x05}) s.writeRC(b);
  // Only the first four locators are repeated: header, classes, object map and free space.
  for (int i = 0; i < 4; ++i) {
    s.writeRC(uint8_t(i));
    s.writeBL(int32_t(locs[i].offset));
    s.writeBL(int32_t(locs[i].size));
  }
  s.writeBS(14);
  for (int i = 0; i < 14; ++i) {
    uint64_t h = d.secondHeaderHandles[size_t(i)];
    uint8_t b[8];
    unsigned n = 0;
    // Collects the significant bytes lowest first; the loop below empties them from the end, so
    // they are written highest first. Handle 0x1A2 gives count 2, the index, then 01 A2. A zero
    // handle gives count 0 and the index alone.
    for (uint64_t v = h; v; v >>= 8) b[n++] = uint8_t(v);
    s.writeRC(uint8_t(n));
    s.writeRC(uint8_t(i));
    while (n > 0) s.writeRC(b[--n]);
  }
  std::vector<uint8_t> second(s.bytes());
  // Built without framed because the rules differ: this CRC leaves out the size, and the size
  // written below includes the CRC.
  putRS(second, dwgCrc8(0xC0C1, second.data(), second.size()));
  putBytes(out, kSecondHeaderStart, 16);
  putRL(out, uint32_t(second.size()));
  out.insert(out.end(), second.begin(), second.end());
  putBytes(out, kSecondHeaderEnd, 16);

  // Every section is in place by now, so the offsets are final. Record i starts at 0x19 + 9 * i
  // and holds a number byte, the offset and the size; record 2 is at byte 43.
  for (size_t i = 0; i < kLocators; ++i) {
    uint8_t* p = out.data() + 0x19 + i * 9;
    p[0] = uint8_t(i);
    patchRL(out, size_t(p - out.data()) + 1, locs[i].offset);
    patchRL(out, size_t(p - out.data()) + 5, locs[i].size);
  }
  // Has to follow the locator loop, since it sums everything before crcAt.
  uint16_t crc = uint16_t(dwgCrc8(0, out.data(), crcAt) ^ 0x8461);
  out[crcAt] = uint8_t(crc);
  out[crcAt + 1] = uint8_t(crc >> 8);
  return out;
}

namespace {

std::vector<DwgOutSection> pagedSections(DwgEncodedDrawing& d, DwgVersion version) {
  std::vector<DwgOutSection> out;
  // The header and class sections keep their sentinels, size and CRC inside the page; the size
  // has a high word from R2018 on, and in R2010 and R2013 from maintenance version 4.
  bool highWord = version >= V::R2018 || (version >= V::R2010 && d.maintenanceVersion > 3);
  out.push_back({"AcDb:Header", framed(d.header, kHeaderStart, kHeaderEnd, highWord)});
  out.push_back({"AcDb:Classes", framed(d.classes, kClassesStart, kClassesEnd, highWord)});
  // The objects section starts with a long of 0x0DCA; the map's offsets count from its start.
  std::vector<uint8_t> objects;
  putRL(objects, 0x0DCA);
  objects.insert(objects.end(), d.objects.begin(), d.objects.end());
  // The first object, at 0 in d.objects, is at 4 once the leading long is counted. The shift must
  // happen once, before objectMap is called below.
  for (DwgObjectLocation& l : d.locations) l.offset += 4;
  out.push_back({"AcDb:AcDbObjects", std::move(objects)});
  out.push_back({"AcDb:Handles", objectMap(d.locations)});
  std::vector<uint8_t> freeSpace;
  putRL(freeSpace, 0);
  putRL(freeSpace, uint32_t(d.locations.size()));
  putTD(freeSpace, d.updated);
  // The flat layout puts the file offset of the objects here; in this layout they have a section
  // of their own and the field is zero.
  putRL(freeSpace, 0);
  freeSpace.push_back(4);
  for (uint32_t x : {0x32u, 0u, 0x64u, 0u, 0x200u, 0u, 0xFFFFFFFFu, 0u}) putRL(freeSpace, x);
  out.push_back({"AcDb:ObjFreeSpace", std::move(freeSpace)});
  std::vector<uint8_t> templ;
  putRS(templ, 0);
  putRS(templ, uint16_t(d.measurement));
  out.push_back({"AcDb:Template", std::move(templ)});
  out.push_back({"AcDb:AuxHeader", auxHeader(version, d.maintenanceVersion, d.created, d.updated, d.handseed)});
  return out;
}

}  // namespace

// Gives the same section list that dwgWriteDatabase hands to writeDwg2004File, without laying it
// out as a file.
std::vector<DwgOutSection> dwgWriteSections(OdDbDatabase& db, DwgVersion version, OdDbAuditInfo* audit,
                                            DwgWriteReport* report) {
  version = dwgWrittenVersion(version);
  DwgEncodedDrawing d = dwgEncodeDrawing(db, version, audit, report);
  return pagedSections(d, version);
}

void dwgWriteCodec(OdDbDatabase& db, OdStreamBuf& output, OdDb::DwgVersion version, OdDbAuditInfo* audit) {
  // The version is mapped twice: vAC21 becomes R2007 and is then written as R2010. The whole file
  // is built in memory first, so an exception while building leaves output without a partial
  // drawing.
  std::vector<uint8_t> bytes = dwgWriteDatabase(db, dwgVersionOf(version), audit);
  output.putBytes(bytes.data(), bytes.size());
}
