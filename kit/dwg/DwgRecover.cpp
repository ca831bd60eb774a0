#include "DwgRecover.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgCrc.h"
#include "DwgDecode.h"
#include "DwgFile.h"
#include "DwgHeaderVars.h"
#include "DwgLz77.h"
#include "DwgObjects.h"
#include "DwgReader.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDbNames.h"
#include "OdError.h"
#include "OdLimits.h"
#include "DwgSentinels.h"

namespace {

using V = DwgVersion;

// Class numbers run from 500 up, one per class; a file has a few hundred at most.
const int kMaxClasses = 4096;
// Bits an object's decoder may leave unread in its data and handles (the padding of the
// streams' last bytes, and a few more for decoders of an older layout).
const uint64_t kMaxBitsLeft = 24;

// A decoder that takes whatever bits it is given says nothing of an object's kind: the
// sub-entity managers' numbers run to the end of the data, so they would read any object (an
// entity too) to its last bit. Recovery never guesses a lost class to be one of those, nor a
// shape history, whose five numbers and one handle fit many a small object.
bool decoderTellsItsKind(int kind) {
  return kind != kDwgPersSubentManager && kind != kDwgAssocPersSubentManager && kind != kDwgShHistory;
}


uint32_t rl(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t rs(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

bool inFile(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// One object whose envelope was checked: where its bytes are and what it is.
struct Found {
  uint64_t handle = 0;
  uint64_t offset = 0;  // into the object data
  uint64_t end = 0;     // after its CRC
  int type = 0;
  uint64_t owner = 0;
};

class Recovery : public DwgLoadHooks {
public:
  Recovery(const uint8_t* data, size_t size, OdDbAuditInfo* audit, double timeLimit)
      : m_data(data), m_size(size), m_audit(audit), m_timeLimit(timeLimit),
        m_deadline(std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::clamp(timeLimit, 0.0, 1e6)))) {}

  void run(OdDbDatabase& db, DwgReadReport* report);

  void headerRead(DwgHeaderVars& hv) override;
  void beforeComplete(OdDbDatabase& db) override;

private:
  // An error found; `fixed` when something was put in its place (a default, a rebuilt list)
  // or the damaged part was left out so that the rest could be read.
  void error(const std::string& name, const std::string& value, const std::string& validation,
             const std::string& fix, bool fixed = true) {
    if (!m_audit) return;
    m_audit->errorsFound(1);
    if (fixed) m_audit->errorsFixed(1);
    m_audit->printError(OdString(name), OdString(value), OdString(validation), OdString(fix));
  }

  void readContainer();
  void readR2000Container();
  void readPagedContainer();
  bool scanDataPages(std::vector<std::pair<std::string, std::vector<uint8_t>>>& sections);
  void adoptSection(const std::string& name, std::vector<uint8_t> bytes, size_t at, DwgSection& handles);
  DwgSection findFramed(uint64_t offset, const uint8_t sentinel[16], const char* name);
  DwgSection framedInBuffer(const std::vector<uint8_t>& buf, size_t fileOffset, const uint8_t sentinel[16],
                            const char* name);
  void readObjectMap(const DwgSection& map);
  void collectObjects();
  bool check(uint64_t offset, uint64_t limit, Found& out, std::string* why);
  bool decodesAs(const Found& f, int kind, uint64_t& left);
  bool headReadsAs(const Found& f, bool isEntity, const std::unordered_map<uint64_t, int>& types);
  void rebuildClasses(std::vector<Found>& objects);
  // True once recovery has taken the time it may (MaxRecoverySeconds): the scans stop there,
  // and what they found so far is what the drawing holds. The limit is noted once.
  bool timeUp() {
    if (m_scanStopped) return true;
    if (std::chrono::steady_clock::now() <= m_deadline) return false;
    m_scanStopped = true;
    odLimitReached(OdLimit::kRecoveryTime);
    return true;
  }
  bool inLostData(uint64_t begin, uint64_t end) const;
  void placeOrphanedEntities(OdDbDatabase& db, OdDbDatabase::WellKnownIds& ids, const std::vector<OdDbObject*>& objects);
  void scan(uint64_t from, uint64_t to, std::vector<Found>& out);
  OdDbObjectPtr decodeAlone(const Found& f, int kind, DwgTableLinks* links = nullptr);
  const Found* byHandle(uint64_t h) const {
    auto it = m_index.find(h);
    return it == m_index.end() ? nullptr : &m_objects[it->second];
  }

  const uint8_t* m_data;
  size_t m_size;
  OdDbAuditInfo* m_audit;
  double m_timeLimit;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_scanStopped = false;
  DwgFile m_file;
  std::vector<DwgDamagedRange> m_damaged;
  bool m_mapBroken = false;
  DwgCrc8Ranges m_objectCrcs;  // of the object data, which is checked at every offset when scanning
  std::vector<Found> m_objects;  // by handle
  std::unordered_map<uint64_t, size_t> m_index;
};

// ---------------------------------------------------------------- container

DwgSection Recovery::findFramed(uint64_t offset, const uint8_t sentinel[16], const char* name) {
  // Where the locator says; else wherever the sentinel is (a damaged file header leaves the
  // sections where they were).
  uint64_t at = offset;
  if (!inFile(m_size, at, 20) || std::memcmp(m_data + at, sentinel, 16) != 0) {
    const uint8_t* p = static_cast<const uint8_t*>(memmem(m_data, m_size, sentinel, 16));
    if (!p) {
      error(std::string("the ") + name + " section", hex(offset), "not found", "left out");
      return DwgSection{};
    }
    at = uint64_t(p - m_data);
    error(std::string("the ") + name + " section", hex(offset), "not where the file header places it",
          "found at " + hex(at));
    if (!inFile(m_size, at, 20)) return DwgSection{};
  }
  uint64_t dataSize = rl(m_data + at + 16);
  uint64_t room = m_size - (at + 20);
  if (dataSize > room) {
    error(std::string("the ") + name + " section", std::to_string(dataSize) + " bytes", "runs past the end of the file",
          "read to the end of the file");
    dataSize = room;
  } else if (dataSize + 2 <= room) {
    uint16_t stored = rs(m_data + at + 20 + dataSize);
    if (stored != dwgCrc8(0xC0C1, m_data + at + 16, size_t(4 + dataSize)))
      error(std::string("the ") + name + " section", hex(at), "CRC mismatch", "read as it is");
  }
  return DwgSection{m_data + at + 20, size_t(dataSize), size_t(at + 20)};
}

DwgSection Recovery::framedInBuffer(const std::vector<uint8_t>& buf, size_t fileOffset, const uint8_t sentinel[16],
                                    const char* name) {
  if (buf.size() < 16 + 4 + 2 || std::memcmp(buf.data(), sentinel, 16) != 0) {
    error(std::string("the ") + name + " section", hex(fileOffset), "does not start with its sentinel", "left out");
    return DwgSection{};
  }
  bool highWord = m_file.version >= V::R2018 || (m_file.version >= V::R2010 && m_file.maintenanceVersion > 3);
  size_t head = 16 + 4 + (highWord ? 4 : 0);
  uint64_t dataSize = rl(buf.data() + 16);
  if (highWord) dataSize |= uint64_t(rl(buf.data() + 20)) << 32;
  if (buf.size() < head) return DwgSection{};
  if (dataSize > buf.size() - head) {
    error(std::string("the ") + name + " section", std::to_string(dataSize) + " bytes", "more than the section holds",
          "read to the end of the section");
    dataSize = buf.size() - head;
  } else if (head + dataSize + 2 <= buf.size()) {
    uint16_t stored = uint16_t(buf[head + dataSize] | (buf[head + dataSize + 1] << 8));
    if (stored != dwgCrc8(0xC0C1, buf.data() + 16, head - 16 + size_t(dataSize)))
      error(std::string("the ") + name + " section", hex(fileOffset), "CRC mismatch", "read as it is");
  }
  return DwgSection{buf.data() + head, size_t(dataSize), fileOffset};
}

void Recovery::readObjectMap(const DwgSection& map) {
  if (!map.present() || map.size == 0) {
    m_mapBroken = true;
    error("the object map", "", "missing", "rebuilt from the object data");
    return;
  }
  size_t before = m_file.notices.size();
  try {
    readDwgObjectMap(m_file, map);
  } catch (const OdError& e) {
    m_mapBroken = true;
    error("the object map", e.description().toUtf8(), "damaged", "rebuilt from the object data");
  }
  for (size_t i = before; i < m_file.notices.size(); ++i)
    if (m_file.notices[i].text.find("object map") != std::string::npos) m_mapBroken = true;
}

void Recovery::readR2000Container() {
  struct Loc { uint32_t offset = 0, size = 0; bool set = false; } locs[8];
  bool headerOk = m_size >= 0x19;
  if (headerOk) {
    m_file.maintenanceVersion = m_data[0x0B];
    m_file.codePage = OdCodePageId(rs(m_data + 0x13));
    if (int(m_file.codePage) <= 0 || int(m_file.codePage) >= CP_CNT) m_file.codePage = CP_ANSI_1252;
    uint32_t nrec = rl(m_data + 0x15);
    if (nrec < 3 || nrec > 16 || !inFile(m_size, 0x19, uint64_t(nrec) * 9 + 2)) {
      headerOk = false;
    } else {
      for (uint32_t i = 0; i < nrec; ++i) {
        const uint8_t* p = m_data + 0x19 + i * 9;
        if (p[0] < 8) locs[p[0]] = {rl(p + 1), rl(p + 5), true};
      }
      size_t crcAt = 0x19 + nrec * 9;
      uint16_t computed = dwgCrc8(0, m_data, crcAt);
      static const uint16_t kXor[] = {0, 0, 0, 0xA598, 0x8101, 0x3CC4, 0x8461};
      if (nrec < 7 && rs(m_data + crcAt) != uint16_t(computed ^ kXor[nrec]))
        error("the file header", hex(crcAt), "CRC mismatch", "read as it is");
    }
  }
  if (!headerOk) error("the file header", "", "damaged section locators", "sections looked for by their sentinels");

  m_file.objects = DwgSection{m_data, m_size, 0};
  m_file.header = findFramed(locs[0].offset, kHeaderStart, "header variables");
  m_file.classes = findFramed(locs[1].offset, kClassesStart, "class");
  if (m_file.classes.present()) {
    try {
      readDwgClasses(m_file);
    } catch (const OdError& e) {
      error("the class section", e.description().toUtf8(), "damaged", "classes read so far kept");
    }
  }
  if (locs[4].set && locs[4].size >= 4 && inFile(m_size, locs[4].offset, locs[4].size))
    m_file.measurement = DwgSection{m_data + locs[4].offset, locs[4].size, locs[4].offset};
  if (locs[5].set && locs[5].size > 11 && inFile(m_size, locs[5].offset, locs[5].size)) {
    m_file.auxHeader = DwgSection{m_data + locs[5].offset, locs[5].size, locs[5].offset};
    if (m_file.auxHeader.data[0] == 0xFF) m_file.auxSaveCount = int(rl(m_file.auxHeader.data + 7));
  }
  DwgSection map;
  if (locs[2].set && locs[2].offset < m_size) {
    uint64_t len = std::min<uint64_t>(locs[2].size, m_size - locs[2].offset);
    if (len < locs[2].size) error("the object map", hex(locs[2].offset), "runs past the end of the file", "read as far as it goes");
    map = DwgSection{m_data + locs[2].offset, size_t(len), locs[2].offset};
  }
  readObjectMap(map);
}

// Without the page map (an R2004-style file cut short: the maps are written last) the data
// pages are found by their own headers, which say which section they belong to and where their
// data goes. The sections are then told apart by what they start with.
bool Recovery::scanDataPages(std::vector<std::pair<std::string, std::vector<uint8_t>>>& sections) {
  // The header gives the section, the compressed size and where the data goes; the
  // decompressed size is what the data decompresses to.
  struct Page { uint32_t section, compSize, start; uint64_t at; bool damaged; };
  std::vector<Page> pages;
  const uint64_t kMaxPage = 0x100000;
  for (uint64_t at = dwg2004::kFirstPageAt; at + dwg2004::kDataPageHeader <= m_size; at += dwg2004::kPageAlign) {
    if ((at & 0xFFFFF) == 0 && timeUp()) break;
    uint32_t h[8];
    uint32_t mask = dwg2004::kPageMask ^ uint32_t(at);
    for (int j = 0; j < 8; ++j) h[j] = rl(m_data + at + 4 * j) ^ mask;
    // Files give the start offset 8 bytes, then the header's checksum and the data's.
    if (h[0] != dwg2004::kDataPageType || h[2] == 0 || h[2] > kMaxPage || h[5] != 0) continue;
    // The header's checksum is seeded with the data's as stored, so that a header stands on
    // its own: the data of a page the file's end cuts short, or with damage inside, is kept
    // as far as it decompresses.
    uint8_t head[32];
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 4; ++k) head[4 * j + k] = uint8_t((j == 6 ? 0 : h[j]) >> (8 * k));
    if (dwg2004Checksum(h[7], head, 32) != h[6]) continue;
    uint32_t avail = uint32_t(std::min<uint64_t>(h[2], m_size - (at + 32)));
    if (avail == 0) break;
    bool damaged = avail < h[2] || dwg2004Checksum(0, m_data + at + 32, avail) != h[7];
    if (damaged)
      error("data page", hex(at), avail < h[2] ? "cut short by the end of the file" : "checksum mismatch",
            "kept as far as it decompresses");
    pages.push_back(Page{h[1], avail, h[4], at, damaged});
    at += (uint64_t(avail) + 0x1F) & ~uint64_t(0x1F);
  }
  if (pages.empty()) return false;
  std::unordered_map<uint32_t, std::vector<uint8_t>> bySection;
  std::vector<uint8_t> page(kMaxPage);
  const uint64_t limit = std::min<uint64_t>(std::max<uint64_t>(uint64_t(m_size) * 64, uint64_t(1) << 24), uint64_t(1) << 28);
  uint64_t total = 0;
  for (const Page& p : pages) {
    size_t n = 0;
    try {
      n = p.damaged ? dwgDecompress2004Prefix(m_data + p.at + 32, p.compSize, page.data(), page.size())
                    : dwgDecompress2004(m_data + p.at + 32, p.compSize, page.data(), page.size());
    } catch (const OdError&) {
      // Some sections are stored as they are.
      n = p.compSize;
      std::memcpy(page.data(), m_data + p.at + 32, n);
    }
    // Sizes come from hostile headers: all sections together stay within what the file's
    // pages can decompress to.
    uint64_t end = uint64_t(p.start) + n;
    std::vector<uint8_t>& buf = bySection[p.section];
    if (n == 0 || end > limit || (end > buf.size() && total + (end - buf.size()) > limit) || !odDecompressedWithin(end))
      continue;
    if (buf.size() < end) {
      total += end - buf.size();
      buf.resize(size_t(end));
    }
    std::memcpy(buf.data() + p.start, page.data(), n);
  }
  for (auto& [number, buf] : bySection) {
    std::string name;
    if (buf.size() >= 16 && std::memcmp(buf.data(), kHeaderStart, 16) == 0) name = "AcDb:Header";
    else if (buf.size() >= 16 && std::memcmp(buf.data(), kClassesStart, 16) == 0) name = "AcDb:Classes";
    else if (buf.size() >= 4 && rl(buf.data()) == 0x0DCA) name = "AcDb:AcDbObjects";
    if (name.empty()) continue;
    // Missing pages of the object data read as zeros; they are damage like a failed page.
    sections.push_back({name, std::move(buf)});
  }
  return !sections.empty();
}

void Recovery::adoptSection(const std::string& n, std::vector<uint8_t> bytes, size_t at, DwgSection& handles) {
  m_file.ownedSections.push_back(std::move(bytes));
  const std::vector<uint8_t>& buf = m_file.ownedSections.back();
  DwgSection whole{buf.data(), buf.size(), at};
  if (n == "AcDb:Header") m_file.header = framedInBuffer(buf, at, kHeaderStart, "header variables");
  else if (n == "AcDb:Classes") m_file.classes = framedInBuffer(buf, at, kClassesStart, "class");
  else if (n == "AcDb:AcDbObjects") m_file.objects = whole;
  else if (n == "AcDb:Handles") handles = whole;
  else if (n == "AcDb:AuxHeader") {
    m_file.auxHeader = whole;
    if (buf.size() > 11 && buf[0] == 0xFF) m_file.auxSaveCount = int(rl(buf.data() + 7));
  } else if (n == "AcDb:Template") {
    size_t len = buf.size() >= 2 ? size_t(buf[0] | (buf[1] << 8)) : 0;
    if (m_file.version >= V::R2007) len *= 2;
    if (buf.size() >= 2 && len + 4 <= buf.size()) {
      std::vector<uint8_t> value = {0, 0, buf[2 + len], buf[3 + len]};
      m_file.ownedSections.push_back(std::move(value));
      const std::vector<uint8_t>& v = m_file.ownedSections.back();
      m_file.measurement = DwgSection{v.data(), v.size(), at};
    }
  }
}

void Recovery::readPagedContainer() {
  m_file.maintenanceVersion = m_data[0x0B];
  uint16_t cp = rs(m_data + 0x13);
  m_file.codePage = cp > 0 && cp < CP_CNT ? OdCodePageId(cp) : CP_ANSI_1252;
  bool r2007 = m_file.version == V::R2007;
  // Every buffer stays where it is (the sections point into them).
  m_file.ownedSections.reserve(16);
  DwgSection handles;
  DwgContainerMap map;
  try {
    map = r2007 ? readDwg2007Map(m_data, m_size, m_file.notices) : readDwg2004Map(m_data, m_size, m_file.notices);
  } catch (const OdError& e) {
    if (e.code() == eDecryptionError) throw;
    if (r2007) {
      // R2007 pages carry no header of their own; the page map places them, and what they
      // hold says which section they belong to.
      std::vector<DwgSectionBuffer> found;
      try {
        found = scanDwg2007Pages(m_data, m_size, m_file.notices);
      } catch (const OdError&) {
        throw e;
      }
      bool objects = false;
      for (const DwgSectionBuffer& b : found) objects = objects || b.name == "AcDb:AcDbObjects";
      if (!objects) throw;
      error("the section map", e.description().toUtf8(), "cannot be read", "data pages read by what they hold");
      for (DwgSectionBuffer& b : found) adoptSection(b.name, std::move(b.bytes), b.fileOffset, handles);
    } else {
      std::vector<std::pair<std::string, std::vector<uint8_t>>> found;
      // A file cut before its first data page (inside the preview, say) holds no object.
      if (!scanDataPages(found)) {
        std::string what = e.description().toUtf8();
        const std::string codeText = OdError(e.code()).description().toUtf8() + ": ";
        if (what.rfind(codeText, 0) == 0) what.erase(0, codeText.size());
        throw OdError(e.code(), OdString(what + "; scanning the file finds no page of the drawing's header, classes or objects"));
      }
      error("the page map", e.description().toUtf8(), "cannot be read", "data pages found by scanning the file");
      for (auto& [name, bytes] : found) adoptSection(name, std::move(bytes), 0, handles);
    }
  }
  static const char* const kWanted[] = {"AcDb:Header", "AcDb:Classes", "AcDb:AcDbObjects", "AcDb:Handles",
                                        "AcDb:AuxHeader", "AcDb:Template"};
  for (const char* name : kWanted) {
    if (map.sections.empty()) break;
    const DwgNamedSection* s = map.find(name);
    if (!s) {
      error(std::string("section ") + name, "", "missing from the section map", "left out");
      continue;
    }
    size_t at = s->pages.empty() ? 0 : size_t(s->pages.front().fileOffset);
    size_t damagedBefore = m_damaged.size();
    std::vector<uint8_t> bytes;
    try {
      bytes = r2007 ? readDwg2007Section(m_data, m_size, *s, m_file.notices, &m_damaged)
                    : readDwg2004Section(m_data, m_size, *s, m_file.notices, &m_damaged);
    } catch (const OdError& e) {
      error(std::string("section ") + name, e.description().toUtf8(), "cannot be read", "left out");
      continue;
    }
    for (size_t i = damagedBefore; i < m_damaged.size(); ++i)
      error(std::string("section ") + name, hex(m_damaged[i].begin) + "-" + hex(m_damaged[i].end),
            m_damaged[i].zeros ? "lost page data" : "damaged page",
            m_damaged[i].zeros ? "left as zeros" : "objects in it kept where their CRC holds");
    adoptSection(name, std::move(bytes), at, handles);
  }
  if (!m_file.objects.present() || m_file.objects.size == 0)
    throw OdError(eBadDwgHeader, OdString("the drawing's object data (AcDb:AcDbObjects) cannot be read"));
  if (m_file.classes.present()) {
    try {
      readDwgClasses2004(m_file);
    } catch (const OdError& e) {
      error("the class section", e.description().toUtf8(), "damaged", "classes read so far kept");
    }
  }
  readObjectMap(handles);
}

void Recovery::readContainer() {
  m_file.fileSize = m_size;
  if (m_size < 6) throw OdError(eInvalidFileVersion, OdString("the file is too short to be a drawing"));
  std::string_view id(reinterpret_cast<const char*>(m_data), 6);
  m_file.version = dwgVersionFromId(id);
  if (m_file.version == V::Unknown) throw OdError(eInvalidFileVersion, OdString("the file does not start with a DWG version id"));
  if (m_file.version == V::PreR13)
    throw OdError(eInvalidFileVersion, OdString("DWG version " + std::string(id.substr(0, id.find('\0'))) +
                                                " is not supported for reading"));
  if (m_size < 0x19) throw OdError(eBadDwgHeader, OdString("the file header is cut short"));
  if (m_file.version >= V::R2004) readPagedContainer();
  else readR2000Container();
}

// ---------------------------------------------------------------- objects

bool Recovery::inLostData(uint64_t begin, uint64_t end) const {
  for (const DwgDamagedRange& r : m_damaged)
    if (r.zeros && r.section == "AcDb:AcDbObjects" && begin < r.end && r.begin < end) return true;
  return false;
}

// Checks the envelope at `offset`: the size fields, the CRC over them and the data, the
// object's handle and type, and that the object ends by `limit`.
bool Recovery::check(uint64_t offset, uint64_t limit, Found& out, std::string* why) {
  const DwgSection& objs = m_file.objects;
  limit = std::min<uint64_t>(limit, objs.size);
  if (offset + 4 > limit) {
    if (why) *why = "outside the object data";
    return false;
  }
  DwgBitReader r(objs.data + offset, size_t(std::min<uint64_t>(limit - offset, 16)), m_file.version);
  uint32_t size = r.readMS();
  uint64_t handleBits = m_file.version >= V::R2010 ? uint64_t(r.readMC(false)) : 0;
  size_t sizeBytes = r.position() / 8;
  if (!r.ok() || size < 2 || uint64_t(size) + sizeBytes + 2 > limit - offset || handleBits > uint64_t(size) * 8) {
    if (why) *why = "size " + std::to_string(size) + " does not fit";
    return false;
  }
  const uint8_t* start = objs.data + offset + sizeBytes;
  // Cheap tests before the CRC, which matter when scanning: a type the file can have, and for
  // R2000-R2007 a data size within the object.
  DwgBitReader d(start, size, m_file.version);
  int type = d.readOT();
  // A type of a class the class section lacks is taken on its size and CRC; its class is
  // rebuilt from its objects afterwards (a file cut short loses the class section, which is
  // written after the objects).
  const bool classless = type >= 500 && m_file.classForType(type) == nullptr && type != kDwgProxyEntity &&
                         type != kDwgProxyObject;
  if (classless ? type >= 500 + kMaxClasses : type < 500 && *dwgFixedTypeName(type) == '\0') {
    if (why) *why = "unknown object type " + std::to_string(type);
    return false;
  }
  if (m_file.version >= V::R2000 && m_file.version < V::R2010 && uint64_t(d.readRL()) > uint64_t(size) * 8) {
    if (why) *why = "data size does not fit";
    return false;
  }
  DwgHandleRef h = d.readH();
  if (!d.ok() || h.value == 0 || h.code != 0) {
    if (why) *why = "no handle of its own";
    return false;
  }
  if (rs(start + size) != m_objectCrcs.crc(0xC0C1, size_t(offset), size_t(offset + sizeBytes + size))) {
    if (why) *why = "CRC mismatch";
    return false;
  }
  uint64_t end = offset + sizeBytes + size + 2;
  if (inLostData(offset, end)) {
    if (why) *why = "lies in lost page data";
    return false;
  }
  if (classless) {
    out = Found{h.value, offset, end, type, 0};
    return true;
  }
  // The whole envelope must read, as the loader will read it.
  DwgObjectHead head;
  DwgObjectStreams st;
  std::string err;
  size_t notices = m_file.notices.size();
  bool ok = readDwgObjectHead(m_file, offset, head, st, err);
  m_file.notices.resize(notices);
  if (!ok) {
    if (why) *why = err;
    return false;
  }
  out.handle = head.handle;
  out.offset = offset;
  out.end = end;
  out.type = head.type;
  out.owner = head.owner;
  return true;
}

void Recovery::scan(uint64_t from, uint64_t to, std::vector<Found>& out) {
  // The clock is read every 4096 steps, from the first on: a step is a byte passed or an
  // object found.
  for (uint64_t at = from, step = 0; at + 4 <= to; ++step) {
    if ((step & 0xFFF) == 0 && timeUp()) return;
    Found f;
    if (check(at, to, f, nullptr)) {
      out.push_back(f);
      at = f.end;
    } else {
      ++at;
    }
  }
}

void Recovery::collectObjects() {
  const DwgSection& objs = m_file.objects;
  m_objectCrcs = DwgCrc8Ranges(objs.data, size_t(objs.size));
  std::vector<Found> accepted;
  accepted.reserve(m_file.objectMap.size());
  std::unordered_set<uint64_t> handles;
  size_t rejected = 0;
  for (const DwgObjectLocation& loc : m_file.objectMap) {
    Found f;
    std::string why;
    if (!check(loc.offset, objs.size, f, &why)) {
      ++rejected;
      error("object " + hex(loc.handle), "offset " + std::to_string(objs.fileOffset + loc.offset), why, "left out");
      continue;
    }
    if (f.handle != loc.handle) {
      // The map points at another object: a damaged map entry. The object at that place is
      // taken under its own handle when the map does not name it elsewhere.
      ++rejected;
      error("object " + hex(loc.handle), "offset " + std::to_string(objs.fileOffset + loc.offset),
            "the object there has handle " + hex(f.handle), "map entry dropped");
      continue;
    }
    if (!handles.insert(f.handle).second) continue;
    accepted.push_back(f);
  }
  if (m_mapBroken || rejected > 0 || accepted.empty()) {
    // Objects lie one after the other; look for them in the gaps between the ones known.
    std::vector<Found> byOffset = accepted;
    std::sort(byOffset.begin(), byOffset.end(), [](const Found& a, const Found& b) { return a.offset < b.offset; });
    std::vector<Found> scanned;
    uint64_t at = 0;
    for (const Found& f : byOffset) {
      if (f.offset > at) scan(at, f.offset, scanned);
      at = std::max(at, f.end);
    }
    scan(at, objs.size, scanned);
    size_t added = 0;
    for (const Found& f : scanned) {
      if (!handles.insert(f.handle).second) continue;  // an older copy of an object the map names
      accepted.push_back(f);
      ++added;
    }
    if (added)
      error("the object map", std::to_string(added) + " objects", "not listed or misplaced",
            "found by scanning the object data");
  }
  if (m_scanStopped)
    error("the object data", "scanning stopped after " + std::to_string(int(m_timeLimit)) + " seconds",
          "the recovery's time is up", "objects not found by then left out");
  rebuildClasses(accepted);
  if (accepted.empty()) throw OdError(eBadDwgHeader, OdString("not one object of the drawing could be read"));
  std::sort(accepted.begin(), accepted.end(), [](const Found& a, const Found& b) { return a.handle < b.handle; });
  m_file.objectMap.clear();
  for (const Found& f : accepted) m_file.objectMap.push_back({f.handle, f.offset});
  m_objects = std::move(accepted);
  for (size_t i = 0; i < m_objects.size(); ++i) m_index[m_objects[i].handle] = i;
}

// Whether an object decodes as `kind` (its class taken as in the file's class list): the
// decoder reads without running out, and `left` says how many bits of its data and handles it
// left unread (the object's own kind reads them all).
bool Recovery::decodesAs(const Found& f, int kind, uint64_t& left) {
  OdDbDatabase scratch;
  DwgObjectHead head;
  DwgObjectStreams st;
  std::string err;
  size_t notices = m_file.notices.size();
  bool ok = readDwgObjectHead(m_file, f.offset, head, st, err);
  if (ok) {
    DwgChildLinks children;
    DwgTableLinks table;
    DwgDecoder d{m_file, scratch, head, st, children, table};
    try {
      OdDbObjectPtr obj = head.isEntity ? dwgDecodeEntity(d, kind) : dwgDecodeObject(d, kind);
      ok = obj && st.ok();
      // Images and wipeouts share their layout; an image names its definition, a wipeout none.
      if (auto image = OdDbRasterImage::cast(obj.get()); ok && image)
        ok = image->imageDefId().isNull() == (kind == kDwgWipeout);
    } catch (const OdError&) {
      ok = false;
    }
    left = st.data.remainingBits() + st.handles.remainingBits();
  }
  m_file.notices.resize(notices);
  return ok;
}

// Whether an object of a class the file no longer lists reads as an entity (or as an object):
// its common data and handles read within it, and what they name is there in the drawing with
// the right type. An entity names its layer (and its block, when it names an owner); an object
// names its owner. `types` gives the type of every object found.
bool Recovery::headReadsAs(const Found& f, bool isEntity, const std::unordered_map<uint64_t, int>& types) {
  DwgClass trial;
  trial.number = f.type;
  trial.dxfName = isEntity ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT";
  trial.isEntity = isEntity;
  m_file.classList.push_back(trial);
  DwgObjectHead head;
  DwgObjectStreams st;
  std::string err;
  size_t notices = m_file.notices.size();
  bool ok = readDwgObjectHead(m_file, f.offset, head, st, err) && st.ok();
  m_file.classList.pop_back();
  m_file.notices.resize(notices);
  auto typeOf = [&](uint64_t h) {
    auto it = types.find(h);
    return it == types.end() ? -1 : it->second;
  };
  if (!ok) return false;
  if (!isEntity) return head.owner != 0 && typeOf(head.owner) >= 0;
  return head.entMode <= 2 && typeOf(head.layer) == kDwgLayer &&
         (head.entMode != 0 || typeOf(head.owner) == kDwgBlockHeader);
}

// Objects of types the class section does not list (it is lost, or cut short) get the class
// whose decoder reads a few of them best; the class list is completed with it. Objects whose
// class no decoder recognises are kept as proxies when their common data tells entities from
// other objects, and left out when it does not.
void Recovery::rebuildClasses(std::vector<Found>& objects) {
  std::map<int, std::vector<size_t>> byType;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].type >= 500 && !m_file.classForType(objects[i].type) && objects[i].type != kDwgProxyEntity &&
        objects[i].type != kDwgProxyObject)
      byType[objects[i].type].push_back(i);
  if (byType.empty()) return;
  size_t count = 0;
  const DwgKnownClass* known = dwgKnownClasses(count);
  std::set<int> unknown;
  std::unordered_map<uint64_t, int> types;  // of every object found, when a class is kept as proxies
  for (const auto& [type, list] : byType) {
    const DwgKnownClass* best = nullptr;
    uint64_t bestLeft = ~uint64_t(0);
    const size_t samples = std::min<size_t>(list.size(), 4);
    for (size_t k = 0; k < count && !timeUp(); ++k) {
      if (!decoderTellsItsKind(known[k].kind)) continue;
      DwgClass trial;
      trial.number = type;
      trial.dxfName = known[k].dxfName;
      trial.isEntity = known[k].isEntity;
      m_file.classList.push_back(trial);
      uint64_t left = 0;
      bool all = true;
      // A decoder that leaves more than a few bits unread reads another kind than the object's.
      for (size_t j = 0; j < samples && all; ++j) {
        uint64_t l = 0;
        all = decodesAs(objects[list[j * list.size() / samples]], known[k].kind, l) && l <= kMaxBitsLeft;
        left += l;
      }
      m_file.classList.pop_back();
      if (all && left < bestLeft) {
        best = &known[k];
        bestLeft = left;
      }
    }
    if (!best) {
      // Entities when every sample reads as one (an entity naming a layer is the stronger
      // evidence: an object's owner is any object), else objects when every sample reads so.
      if (types.empty())
        for (const Found& f : objects) types[f.handle] = f.type;
      bool entities = true, others = true;
      for (size_t j = 0; j < samples; ++j) {
        const Found& f = objects[list[j * list.size() / samples]];
        entities = entities && headReadsAs(f, true, types);
        others = others && headReadsAs(f, false, types);
      }
      if (!entities && !others) {
        unknown.insert(type);
        error("class " + std::to_string(type), std::to_string(list.size()) + " objects",
              "not in the class section, and no known class reads them", "left out");
        continue;
      }
      DwgClass c;
      c.number = type;
      c.dxfName = entities ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT";
      c.cppClassName = entities ? "AcDbProxyEntity" : "AcDbProxyObject";
      c.appName = "ObjectDBX Classes";
      c.isEntity = entities;
      c.instanceCount = int(list.size());
      m_file.classList.push_back(std::move(c));
      error("class " + std::to_string(type), std::to_string(list.size()) + " objects",
            "not in the class section, and no known class reads them",
            entities ? "kept as proxy entities" : "kept as proxy objects");
      continue;
    }
    DwgClass c;
    c.number = type;
    c.dxfName = best->dxfName;
    c.cppClassName = best->cppClassName;
    c.appName = "ObjectDBX Classes";
    c.isEntity = best->isEntity;
    c.instanceCount = int(list.size());
    m_file.classList.push_back(std::move(c));
    error("class " + std::to_string(type), std::to_string(list.size()) + " objects", "not in the class section",
          std::string("rebuilt from its objects as ") + best->dxfName);
  }
  std::sort(m_file.classList.begin(), m_file.classList.end(),
            [](const DwgClass& a, const DwgClass& b) { return a.number < b.number; });
  // The objects of a rebuilt class are checked again, now with their envelope.
  std::vector<Found> kept;
  kept.reserve(objects.size());
  for (const Found& f : objects) {
    if (!byType.count(f.type)) {
      kept.push_back(f);
    } else if (!unknown.count(f.type)) {
      Found again;
      if (check(f.offset, m_file.objects.size, again, nullptr)) kept.push_back(again);
    }
  }
  objects = std::move(kept);
}

// Decodes one object on its own, for the names of the records the roots need.
OdDbObjectPtr Recovery::decodeAlone(const Found& f, int kind, DwgTableLinks* links) {
  OdDbDatabase scratch;
  DwgObjectHead head;
  DwgObjectStreams st;
  std::string err;
  size_t notices = m_file.notices.size();
  OdDbObjectPtr obj;
  if (readDwgObjectHead(m_file, f.offset, head, st, err)) {
    DwgChildLinks children;
    DwgTableLinks table;
    DwgDecoder d{m_file, scratch, head, st, children, table};
    try {
      obj = dwgDecodeObject(d, kind);
    } catch (const OdError&) {
      obj = OdDbObjectPtr();
    }
    if (links) *links = table;
  }
  m_file.notices.resize(notices);
  return obj;
}

void Recovery::headerRead(DwgHeaderVars& hv) {
  // Without the header section every value read is a zero in place of the drawing's own (its
  // extents among them, which would frame the drawing's views on the origin): the drawing's
  // defaults stand in for them. MEASUREMENT comes from a section of its own.
  if (!m_file.header.present()) {
    hv.values.erase(std::remove_if(hv.values.begin(), hv.values.end(),
                                   [](const DwgHeaderValue& v) { return std::strcmp(v.name, "$MEASUREMENT") != 0; }),
                    hv.values.end());
    error("the header variables", "", "missing", "defaults used");
  }
  DwgRootHandles& r = hv.roots;
  auto isType = [&](uint64_t h, int type) {
    const Found* f = byHandle(h);
    return f && f->type == type;
  };
  auto firstOfType = [&](int type) -> uint64_t {
    for (const Found& f : m_objects)
      if (f.type == type) return f.handle;
    return 0;
  };
  struct Root { uint64_t* field; int type; const char* name; };
  const Root controls[] = {
      {&r.blockControl, kDwgBlockControl, "AcDbBlockTable"}, {&r.layerControl, kDwgLayerControl, "AcDbLayerTable"},
      {&r.styleControl, kDwgStyleControl, "AcDbTextStyleTable"}, {&r.linetypeControl, kDwgLtypeControl, "AcDbLinetypeTable"},
      {&r.viewControl, kDwgViewControl, "AcDbViewTable"}, {&r.ucsControl, kDwgUcsControl, "AcDbUCSTable"},
      {&r.vportControl, kDwgVportControl, "AcDbViewportTable"}, {&r.appidControl, kDwgAppidControl, "AcDbRegAppTable"},
      {&r.dimstyleControl, kDwgDimstyleControl, "AcDbDimStyleTable"},
      {&r.vpEntHdrControl, kDwgVpEntHdrControl, ""},
  };
  for (const Root& c : controls) {
    if (isType(*c.field, c.type)) continue;
    uint64_t found = firstOfType(c.type);
    if (*c.name && found != *c.field)
      error(c.name, hex(*c.field), "the header does not name it", found ? "found as " + hex(found) : std::string("rebuilt"));
    *c.field = found;
  }
  // The named-object dictionary is the dictionary nothing owns.
  if (!isType(r.namedObjectsDict, kDwgDictionary)) {
    uint64_t found = 0;
    for (const Found& f : m_objects)
      if (f.type == kDwgDictionary && f.owner == 0) { found = f.handle; break; }
    error("AcDbDictionary", hex(r.namedObjectsDict), "the header does not name the named-object dictionary",
          found ? "found as " + hex(found) : std::string("rebuilt"));
    r.namedObjectsDict = found;
  }
  // Dictionaries the header names must be dictionaries (or dictionaries with a default).
  uint64_t* dicts[] = {&r.groupDict, &r.mlinestyleDict, &r.layoutsDict, &r.plotSettingsDict, &r.plotStylesDict,
                       &r.materialsDict, &r.colorsDict, &r.visualStyleDict};
  for (uint64_t* d : dicts)
    if (*d && !byHandle(*d)) *d = 0;

  // Model and paper space, and the special line types, by the names of their records.
  auto named = [&](uint64_t& field, int type, int kind, const char* name, const char* className) {
    if (isType(field, type)) return;
    uint64_t found = 0;
    for (const Found& f : m_objects) {
      if (f.type != type) continue;
      OdDbObjectPtr o = decodeAlone(f, kind);
      auto rec = OdDbSymbolTableRecord::cast(o.get());
      if (rec && odDbFoldName(rec->m_name) == odDbFoldName(name)) { found = f.handle; break; }
    }
    if (found != field)
      error(className, std::string(name) + " " + hex(field), "the header does not name it",
            found ? "found as " + hex(found) : std::string("rebuilt"));
    field = found;
  };
  // The block table ends with model and paper space; every layout's block is named
  // "*Paper_Space" in the file, so only model space can be found by its name.
  if (const Found* control = byHandle(r.blockControl); control && (!isType(r.modelSpaceBlock, kDwgBlockHeader) ||
                                                                   !isType(r.paperSpaceBlock, kDwgBlockHeader))) {
    DwgTableLinks links;
    decodeAlone(*control, kDwgBlockControl, &links);
    size_t n = links.entries.size();
    if (n >= 2) {
      uint64_t ms = links.entries[n - 2], ps = links.entries[n - 1];
      if (!isType(r.modelSpaceBlock, kDwgBlockHeader) && isType(ms, kDwgBlockHeader)) {
        error("AcDbBlockTableRecord", "*Model_Space " + hex(r.modelSpaceBlock), "the header does not name it", "found as " + hex(ms));
        r.modelSpaceBlock = ms;
      }
      if (!isType(r.paperSpaceBlock, kDwgBlockHeader) && isType(ps, kDwgBlockHeader)) {
        error("AcDbBlockTableRecord", "*Paper_Space " + hex(r.paperSpaceBlock), "the header does not name it", "found as " + hex(ps));
        r.paperSpaceBlock = ps;
      }
    }
  }
  named(r.modelSpaceBlock, kDwgBlockHeader, kDwgBlockHeader, "*Model_Space", "AcDbBlockTableRecord");
  if (!isType(r.paperSpaceBlock, kDwgBlockHeader)) r.paperSpaceBlock = 0;
  named(r.ltypeByLayer, kDwgLtype, kDwgLtype, "ByLayer", "AcDbLinetypeTableRecord");
  named(r.ltypeByBlock, kDwgLtype, kDwgLtype, "ByBlock", "AcDbLinetypeTableRecord");
  named(r.ltypeContinuous, kDwgLtype, kDwgLtype, "Continuous", "AcDbLinetypeTableRecord");
}

void Recovery::beforeComplete(OdDbDatabase& db) {
  // Tables the drawing lost are made now, so that orphaned records can go back into them
  // before the defaults are added.
  OdDbDatabase::WellKnownIds ids;
  ids.blockTable = db.getBlockTableId();
  ids.layerTable = db.getLayerTableId();
  ids.styleTable = db.getTextStyleTableId();
  ids.linetypeTable = db.getLinetypeTableId();
  ids.viewTable = db.getViewTableId();
  ids.ucsTable = db.getUCSTableId();
  ids.viewportTable = db.getViewportTableId();
  ids.regAppTable = db.getRegAppTableId();
  ids.dimStyleTable = db.getDimStyleTableId();
  ids.namedObjects = db.getNamedObjectsDictionaryId();
  ids.modelSpace = db.getModelSpaceId();
  ids.paperSpace = db.getPaperSpaceId();
  struct Kind { OdDbObjectId* table; const OdRxClass* tableClass; const OdRxClass* recordClass; };
  const Kind kinds[] = {
      {&ids.blockTable, OdDbBlockTable::desc(), OdDbBlockTableRecord::desc()},
      {&ids.layerTable, OdDbLayerTable::desc(), OdDbLayerTableRecord::desc()},
      {&ids.styleTable, OdDbTextStyleTable::desc(), OdDbTextStyleTableRecord::desc()},
      {&ids.linetypeTable, OdDbLinetypeTable::desc(), OdDbLinetypeTableRecord::desc()},
      {&ids.viewTable, OdDbViewTable::desc(), OdDbViewTableRecord::desc()},
      {&ids.ucsTable, OdDbUCSTable::desc(), OdDbUCSTableRecord::desc()},
      {&ids.viewportTable, OdDbViewportTable::desc(), OdDbViewportTableRecord::desc()},
      {&ids.regAppTable, OdDbRegAppTable::desc(), OdDbRegAppTableRecord::desc()},
      {&ids.dimStyleTable, OdDbDimStyleTable::desc(), OdDbDimStyleTableRecord::desc()},
  };
  for (const Kind& k : kinds) {
    if (k.table->isValid() && OdDbSymbolTable::cast(k.table->openObject().get())) continue;
    OdRxObjectPtr obj(k.tableClass->create());
    *k.table = db.addOdDbObject(static_cast<OdDbObject*>(obj.get()));
    error(k.tableClass->nameA(), "", "missing", "rebuilt");
  }
  if (!ids.namedObjects.isValid() || !OdDbDictionary::cast(ids.namedObjects.openObject().get())) {
    OdSmartPtr<OdDbDictionary> nod = OdDbDictionary::createObject();
    ids.namedObjects = db.addOdDbObject(nod.get());
    error("AcDbDictionary", "named objects", "missing", "rebuilt");
  }
  db.setWellKnownIds(ids);

  // Records whose table lost them (a damaged control object) go back by name; entities whose
  // block is gone and objects whose dictionary is gone are reported.
  std::vector<OdDbObject*> orphans;
  for (const OdDbStub& slot : db.slots())
    if (slot.object && !(slot.flags & OdDbStub::kErased)) orphans.push_back(slot.object);
  for (const Kind& k : kinds) {
    auto table = OdDbSymbolTable::cast(k.table->openObject().get());
    if (!table) continue;
    std::unordered_set<uint64_t> inTable;
    for (OdDbObjectId r : table->recordIds()) inTable.insert(r.getHandle().value());
    for (OdDbObject* obj : orphans) {
      if (!obj->isA()->isDerivedFrom(k.recordClass)) continue;
      OdDbObjectId id = obj->objectId();
      if (inTable.count(id.getHandle().value())) continue;
      auto rec = OdDbSymbolTableRecord::cast(obj);
      if (!rec) continue;
      if (!table->getAtA(rec->m_name).isNull()) {
        error(k.recordClass->nameA(), rec->m_name + " (" + id.getHandle().ascii().toUtf8() + ")",
              "not in its table, and the name is taken", "left out of the table");
        continue;
      }
      table->appendRecordId(id, rec->m_name);
      obj->setOwnerId(*k.table);
      inTable.insert(id.getHandle().value());
      error(k.recordClass->nameA(), rec->m_name + " (" + id.getHandle().ascii().toUtf8() + ")", "not in its table",
            "put back");
    }
  }
  // Entries of the named-object dictionary whose object is gone are dropped, so that the
  // dictionaries the drawing needs (layouts, groups) are made again.
  if (auto nod = OdDbDictionary::cast(ids.namedObjects.openObject().get())) {
    std::vector<std::string> gone;
    for (const auto& [name, id] : nod->entries()) {
      OdDbObjectPtr o = id.openObject();
      bool needsDictionary = name == "ACAD_LAYOUT" || name == "ACAD_GROUP" || name == "ACAD_MLINESTYLE";
      if (!o || (needsDictionary && !OdDbDictionary::cast(o.get()))) gone.push_back(name);
    }
    for (const std::string& name : gone) {
      nod->remove(OdString::fromUtf8(name));
      error("AcDbDictionary", "named objects: " + name, "names a missing object", "entry dropped");
    }
  }
  // Layouts whose dictionary is gone go back into the layout dictionary.
  for (OdDbObject* obj : orphans) {
    auto layout = OdDbLayout::cast(obj);
    if (!layout) continue;
    OdDbObjectId owner = layout->ownerId();
    if (owner.isValid() && OdDbDictionary::cast(owner.openObject().get())) continue;
    OdDbObjectId dictId = db.getLayoutDictionaryId(true);
    auto dict = OdDbDictionary::cast(dictId.openObject().get());
    if (!dict || !dict->getAtA(layout->m_layoutName).isNull()) continue;
    dict->setAtId(layout->m_layoutName, layout->objectId());
    layout->setOwnerId(dictId);
    error("AcDbLayout", layout->m_layoutName, "not in the layout dictionary", "put back");
  }
  placeOrphanedEntities(db, ids, orphans);
}

// Entities whose block is gone go to model space; vertices, attributes and end markers whose
// complex entity is gone cannot stand alone and stay out.
void Recovery::placeOrphanedEntities(OdDbDatabase& db, OdDbDatabase::WellKnownIds& ids,
                                     const std::vector<OdDbObject*>& objects) {
  std::vector<OdDbObject*> homeless;
  size_t parts = 0;
  for (OdDbObject* obj : objects) {
    if (!OdDbEntity::cast(obj)) continue;
    OdDbObjectId owner = obj->ownerId();
    if (!owner.isNull() && owner.isValid() && owner.openObject()) continue;
    if (OdDbAttribute::cast(obj) || OdDbSequenceEnd::cast(obj) || OdDbVertex::cast(obj)) ++parts;
    else homeless.push_back(obj);
  }
  if (parts) error("entities", std::to_string(parts), "the complex entity they belong to is missing", "left out", false);
  if (homeless.empty()) return;
  auto model = OdDbBlockTableRecord::cast(ids.modelSpace.openObject().get());
  if (!model) {
    auto blocks = OdDbBlockTable::cast(ids.blockTable.openObject().get());
    if (!blocks) return;
    OdSmartPtr<OdDbBlockTableRecord> rec = OdDbBlockTableRecord::createObject();
    rec->m_name = "*Model_Space";
    ids.modelSpace = blocks->add(rec.get());
    db.setWellKnownIds(ids);
    model = rec;
    error("AcDbBlockTableRecord", "*Model_Space", "missing", "rebuilt");
  }
  for (OdDbObject* obj : homeless) {
    obj->setOwnerId(ids.modelSpace);
    model->m_entityIds.push_back(obj->objectId());
  }
  error("entities", std::to_string(homeless.size()), "their block is missing", "put into model space");
}

void Recovery::run(OdDbDatabase& db, DwgReadReport* report) {
  readContainer();
  collectObjects();
  dwgLoadDatabase(db, m_file, m_audit, report, this);
  if (m_audit)
    m_audit->printInfo(OdString("recovered " + std::to_string(m_objects.size()) + " objects of a " +
                                std::string(dwgVersionId(m_file.version)) + " drawing"));
}

}  // namespace

void dwgRecoverDatabase(OdDbDatabase& db, const uint8_t* data, size_t size, OdDbAuditInfo* audit, DwgReadReport* report,
                        double timeLimitSeconds) {
  Recovery recovery(data, size, audit, timeLimitSeconds < 0 ? odLimits().recoverySeconds : timeLimitSeconds);
  try {
    recovery.run(db, report);
  } catch (const OdError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory, OdString("the damaged drawing asks for more memory than there is"));
  } catch (const std::exception& e) {
    throw OdError(eDwgObjectImproperlyRead, OdString(std::string("the damaged drawing cannot be recovered: ") + e.what()));
  }
}

void dwgRecoverCodec(OdDbDatabase& db, OdStreamBuf& input, const OdDbReadOptions& options) {
  std::string copy;
  std::string_view bytes = odStreamBytes(input, copy);
  dwgRecoverDatabase(db, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options.auditInfo, nullptr);
}
