/*
 * Measures how much of a DWG drawing comes back when a part of its file is cut off or zeroed. The
 * undamaged drawing is dumped to one text line per entity, keyed by handle, and its objects are
 * traced to the file bytes that hold them. Each damaged copy is then written to disk, recovered
 * and dumped in the same way. Only entities that the damage does not reach are held against the
 * recovery, by handle and by the whole line.
 */
#include "DamageFigures.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "Dwg2004Container.h"
#include "Dwg2007Container.h"
#include "DwgFile.h"
#include "DwgLz77.h"
#include "OdDbDump.h"
#include "OdDbHostAppServices.h"
#include "OdDbModel.h"
#include "OdDwgCodec.h"
#include "OdDxfCodec.h"
#include "OdError.h"

namespace {

namespace fs = std::filesystem;

// The codecs are registered once, on the first call and before the services are handed out, so
// callers need no set-up of their own.
OdDbHostAppServices& services() {
  static bool registered = [] {
    odRegisterDwgCodec();
    odRegisterDxfCodec();
    return true;
  }();
  (void)registered;
  static OdStaticRxObject<OdDbHostAppServices> s;
  return s;
}

std::string readAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}

using Range = std::pair<uint64_t, uint64_t>;

// Ranges exclude their end, so neighbours such as 0 to 4 and 4 to 8 do not overlap.
bool overlaps(const Range& a, const Range& b) { return a.first < b.second && b.first < a.second; }

// The objects of the intact file by handle, and the pages of their data.
struct ObjectLayout {
  DwgVersion version = DwgVersion::Unknown;
  std::map<uint64_t, Range> objects;  // by handle: in the object data (the file for R13-R2000)
  std::vector<DwgSectionPage> pages;  // of the object data
  uint64_t pageSize = 0;
};

ObjectLayout objectLayout(const std::string& bytes) {
  DwgDataLayout d = dwgDataLayout(bytes);
  ObjectLayout l;
  l.version = d.version;
  l.pages = std::move(d.objectPages);
  l.pageSize = d.pageSize;
  for (const DwgDataLayout::Object& o : d.objects) l.objects[o.handle] = {o.begin, o.end};
  return l;
}

// Whether the damage reaches an object. An R2004-style page is a 32-byte header and LZ77 data
// that decompresses front to back, so what its data gives before the damage starts is intact;
// an R2007 page is Reed-Solomon coded across its whole length, so damage anywhere in it reaches
// all of its data.
class DamageReach {
public:
  DamageReach(const std::string& bytes, const ObjectLayout& l, Range damage) : m_bytes(bytes), m_l(l), m_damage(damage) {}

  bool reaches(uint64_t handle) {
    auto it = m_l.objects.find(handle);
    // An object whose place is unknown counts as reached, so recovery is not blamed for losing it.
    if (it == m_l.objects.end()) return true;
    const Range& own = it->second;
    // Before R2004 the object data is the file itself, so both ranges are in file offsets and
    // compare directly.
    if (m_l.version < DwgVersion::R2004) return overlaps(own, m_damage);
    for (size_t i = 0; i < m_l.pages.size(); ++i) {
      const DwgSectionPage& p = m_l.pages[i];
      // An object may run over several pages. Each page it touches is checked, and one damaged
      // page is enough.
      if (!overlaps(own, {p.startOffset, p.startOffset + m_l.pageSize})) continue;
      if (!overlaps({p.fileOffset, p.fileOffset + p.filePageSize}, m_damage)) continue;
      // With a page starting at 10000 and 3000 bytes intact, an object ending at 12900 survives
      // and one ending at 13100 is reached.
      if (own.second > p.startOffset + intactPrefix(i)) return true;
    }
    return false;
  }

private:
  // How many bytes of page i's data come before the damage.
  uint64_t intactPrefix(size_t i) {
    // Many objects share a page, so its prefix is decompressed once and kept.
    auto it = m_prefix.find(i);
    if (it != m_prefix.end()) return it->second;
    const DwgSectionPage& p = m_l.pages[i];
    uint64_t n = 0;
    // Damage that starts in the page header or earlier leaves no intact data, and n stays 0.
    uint64_t dataAt = p.fileOffset + 32;
    if (m_l.version != DwgVersion::R2007 && m_damage.first > dataAt) {
      std::vector<uint8_t> out(size_t(m_l.pageSize));
      // Only the bytes before the damage are decompressed, and none beyond the page's compressed
      // data.
      size_t in = size_t(std::min<uint64_t>(m_damage.first - dataAt, p.compressedSize));
      n = dwgDecompress2004Prefix(reinterpret_cast<const uint8_t*>(m_bytes.data()) + dataAt, in, out.data(), out.size());
    }
    return m_prefix[i] = n;
  }

  // Both references must outlive this object; the prefixes are read from the undamaged bytes.
  const std::string& m_bytes;
  const ObjectLayout& m_l;
  Range m_damage;
  std::map<size_t, uint64_t> m_prefix;
};

}  // namespace

std::map<uint64_t, std::string> damageEntityLines(const OdDbDatabase& db) {
  std::ostringstream out;
  odDbDump(db, out);
  std::map<uint64_t, std::string> lines;
  std::istringstream in(out.str());
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("E ", 0) != 0) continue;
    // The handle is the hexadecimal word after "E ": a line beginning "E 1F " is stored under 31.
    lines[std::stoull(line.substr(2, line.find(' ', 2) - 2), nullptr, 16)] = line;
  }
  return lines;
}

DwgDataLayout dwgDataLayout(const std::string& bytes) {
  DwgDataLayout l;
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  DwgFile file = readDwgFile(data, bytes.size());
  l.version = file.version;
  for (const DwgObjectLocation& loc : file.objectMap) {
    // This reader only needs the size at the object's start, so 16 bytes suffice, or fewer at the
    // end of the data.
    DwgBitReader r(file.objects.data + loc.offset, std::min<size_t>(16, file.objects.size - loc.offset), file.version);
    uint32_t size = r.readMS();
    if (file.version >= DwgVersion::R2010) r.readMC(false);
    size_t head = r.position() / 8;
    DwgBitReader t(file.objects.data + loc.offset + head, size, file.version);
    // The two extra bytes are the checksum after the object. At offset 1000, with a head of 2
    // bytes and a size of 50, it ends at 1054.
    l.objects.push_back({loc.handle, loc.offset, loc.offset + head + size + 2, t.readOT()});
  }
  std::sort(l.objects.begin(), l.objects.end(), [](auto& a, auto& b) { return a.begin < b.begin; });
  // Named sections made of pages exist from R2004 on; for older files the page lists are left
  // unfilled.
  if (file.version >= DwgVersion::R2004) {
    std::vector<DwgNotice> notices;
    DwgContainerMap map = file.version == DwgVersion::R2007 ? readDwg2007Map(data, bytes.size(), notices)
                                                            : readDwg2004Map(data, bytes.size(), notices);
    if (const DwgNamedSection* s = map.find("AcDb:AcDbObjects")) {
      l.objectPages = s->pages;
      l.pageSize = s->maxPageSize;
    }
    if (const DwgNamedSection* s = map.find("AcDb:Handles")) l.handlePages = s->pages;
    if (const DwgNamedSection* s = map.find("AcDb:Header")) l.headerPages = s->pages;
    if (const DwgNamedSection* s = map.find("AcDb:Classes")) l.classPages = s->pages;
  }
  return l;
}

std::vector<std::string> damageCorpusDrawings() {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator("../shared/corpus")) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".dwg") continue;
    std::string head = readAll(e.path()).substr(0, 6);
    // The version codes are equally long, so comparing them as text orders them: AC1015 passes and
    // AC1009 does not.
    if (head.size() == 6 && head.rfind("AC10", 0) == 0 && head >= "AC1012") out.push_back(e.path().string());
  }
  // Directory order is unspecified; sorting gives the same list on each run.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<DamageFigures> measureDamagedCopies(const std::string& path, const fs::path& folder,
                                                std::vector<DamagedCopy> copies) {
  std::string bytes = readAll(path);
  std::string name = fs::path(path).filename().string();
  OdDbDatabasePtr intact;
  try {
    intact = services().readFile(OdMemoryStream::createCopy(bytes, OdString(name)).get());
  } catch (const OdError&) {
    // A drawing that is damaged as it comes: what its recovery gives is the measure.
    OdDbAuditInfo audit;
    intact = services().recoverFile(OdMemoryStream::createCopy(bytes, OdString(name)).get(), &audit);
  }
  std::map<uint64_t, std::string> want = damageEntityLines(*intact);
  ObjectLayout layout = objectLayout(bytes);
  // A vertex or an attribute is held through its owner.
  std::map<uint64_t, uint64_t> parentOf;
  for (const auto& [h, line] : want) {
    OdDbObjectPtr obj = intact->getOdDbObjectId(OdDbHandle(h)).openObject();
    std::vector<OdDbObjectId> children;
    OdDbObjectId seqend;
    if (auto poly = OdDbComplexPolyline::cast(obj.get())) { children = poly->m_vertexIds; seqend = poly->m_seqendId; }
    if (auto ref = OdDbBlockReference::cast(obj.get())) { children = ref->m_attributeIds; seqend = ref->m_seqendId; }
    if (!seqend.isNull()) children.push_back(seqend);
    // A child's handle leads to the entity that holds it, since the child is lost when its holder
    // is.
    for (OdDbObjectId c : children) parentOf[c.getHandle().value()] = h;
  }

  if (copies.empty()) {
    uint64_t mid = bytes.size() / 2;
    copies.push_back({"cut at 60%", bytes.size() * 6 / 10});
    // In a file of 1000000 bytes this zeroes 497952 up to 502048; in a small file both ends stop
    // at the file's bounds.
    copies.push_back({"4 KB zeroed", mid - std::min<uint64_t>(mid, 2048), std::min<uint64_t>(bytes.size(), mid + 2048)});
  }
  std::vector<DamageFigures> out;
  for (size_t k = 0; k < copies.size(); ++k) {
    const DamagedCopy& c = copies[k];
    // The largest value as the end marks a cut; any other end means zeroing, which keeps the
    // file's length.
    const bool cut = c.end == ~uint64_t(0);
    Range damage{std::min<uint64_t>(c.begin, bytes.size()), cut ? bytes.size() : std::min<uint64_t>(c.end, bytes.size())};
    std::string copy = cut ? bytes.substr(0, size_t(damage.first)) : bytes;
    if (!cut) std::fill(copy.begin() + long(damage.first), copy.begin() + long(damage.second), 0);
    DamageFigures f;
    f.drawing = name;
    f.damage = c.what;
    f.damageBegin = damage.first;
    f.damageEnd = damage.second;
    f.total = want.size();
    DamageReach reach(bytes, layout, damage);
    auto damaged = [&](uint64_t h) { return reach.reaches(h); };
    std::set<uint64_t> outside;
    for (const auto& [h, line] : want) {
      auto p = parentOf.find(h);
      // An entity counts as outside only if neither it nor its holder is reached.
      if (!damaged(h) && (p == parentOf.end() || !damaged(p->second))) outside.insert(h);
    }
    f.outside = outside.size();
    // The index k keeps the copies of one drawing from overwriting each other.
    fs::path copyPath = folder / (fs::path(name).stem().string() + ".damaged" + std::to_string(k) + ".dwg");
    writeAll(copyPath, copy);
    OdDbAuditInfo audit;
    auto start = std::chrono::steady_clock::now();
    try {
      OdDbDatabasePtr db = services().recoverFile(OdString(copyPath.string()), &audit);
      // The time is taken before the dump, so it covers the recovery alone.
      f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      f.recovered = !db.isNull();
      std::map<uint64_t, std::string> got = damageEntityLines(*db);
      f.found = got.size();
      for (uint64_t h : outside) {
        auto it = got.find(h);
        if (it == got.end()) continue;
        // An entity is kept if its handle is found again, and the same only if its whole line
        // matches too.
        ++f.kept;
        if (it->second == want[h]) ++f.same;
      }
    } catch (const OdError& e) {
      f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      f.error = e.description().toUtf8();
    }
    // A recovery that throws is listed too, with its time and error text.
    out.push_back(std::move(f));
  }
  return out;
}
