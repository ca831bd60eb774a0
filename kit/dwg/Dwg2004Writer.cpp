#include "Dwg2004Writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Dwg2004Container.h"
#include "DwgCrc.h"
#include "DwgLz77Compress.h"
#include "OdError.h"

namespace {

using namespace dwg2004;

// A section stored as it is takes one page, of its size rounded up to this.
const size_t kPlainPageUnit = 0x80;
// The application version byte of the plain header: AutoCAD 2018 and later write this for
// every version they save.
const uint8_t kAppVersion = 0x21;

const uint8_t kPreviewStart[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                   0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
const uint8_t kPreviewEnd[16] = {0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7,
                                 0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};

// The known sections: where each goes in the file (the stream order) and in the section map,
// and whether its pages are compressed. Sections of other names are compressed and go just
// before the objects in both orders.
struct SectionKind {
  const char* name;
  int fileRank;
  int mapRank;
  bool compressed;
};
const SectionKind kKinds[] = {
    {"AcDb:SummaryInfo", 0, 8, false},    {"AcDb:Preview", 1, 7, false},
    {"AcDb:VBAProject", 2, 4, false},     {"AcDb:AppInfo", 3, 6, false},
    {"AcDb:AppInfoHistory", 4, 5, false}, {"AcDb:FileDepList", 5, 3, false},
    {"AcDb:AcDsPrototype_1b", 6, 2, true}, {"AcDb:RevHistory", 7, 9, true},
    {"AcDb:Security", 8, 1, false},       {"AcDb:AcDbObjects", 20, 20, true},
    {"AcDb:ObjFreeSpace", 21, 21, true},  {"AcDb:Template", 22, 22, true},
    {"AcDb:Handles", 23, 23, true},       {"AcDb:Classes", 24, 24, true},
    {"AcDb:AuxHeader", 25, 25, true},     {"AcDb:Header", 26, 26, true},
};
const int kOtherRank = 10;
const char* const kRequired[] = {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"};

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& b, uint64_t v) {
  put32(b, uint32_t(v));
  put32(b, uint32_t(v >> 32));
}
void set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void set64(uint8_t* p, uint64_t v) {
  set32(p, uint32_t(v));
  set32(p + 4, uint32_t(v >> 32));
}
size_t roundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

// The byte sequence the file header is encrypted with and pages are padded with.
const std::vector<uint8_t>& magicSequence() {
  static const std::vector<uint8_t> seq = [] {
    std::vector<uint8_t> s(kFirstPageAt);
    dwg2004MagicSequence(s.data(), s.size());
    return s;
  }();
  return seq;
}

// Pads the file to the next page boundary with the magic sequence.
void padPage(std::vector<uint8_t>& file) {
  size_t n = roundUp(file.size(), kPageAlign) - file.size();
  const std::vector<uint8_t>& m = magicSequence();
  file.insert(file.end(), m.begin(), m.begin() + long(n));
}

bool stringsAreWide(DwgVersion v) { return v >= DwgVersion::R2007; }

// An empty string of the summary and template sections: a length of one character, the
// terminating zero.
void putEmptyString(std::vector<uint8_t>& b, DwgVersion v) {
  b.push_back(1);
  b.push_back(0);
  b.push_back(0);
  if (stringsAreWide(v)) b.push_back(0);
}

// The default forms of the sections a reader expects beside the drawing's own.
std::vector<uint8_t> defaultSummaryInfo(DwgVersion v) {
  std::vector<uint8_t> b;
  for (int i = 0; i < 8; ++i) putEmptyString(b, v);  // title .. hyperlink base
  b.insert(b.end(), 8 + 8 + 8, 0);                   // editing time, creation and update dates
  b.insert(b.end(), 2, 0);                           // no custom properties
  b.insert(b.end(), 8, 0);
  return b;
}

std::vector<uint8_t> defaultPreview() {
  std::vector<uint8_t> b(kPreviewStart, kPreviewStart + 16);
  put32(b, 1);   // the size of what follows up to the end sentinel
  b.push_back(0);  // no images
  b.insert(b.end(), kPreviewEnd, kPreviewEnd + 16);
  return b;
}

std::vector<uint8_t> defaultTemplate(DwgVersion v) {
  // An empty description, then MEASUREMENT 0 (English units).
  std::vector<uint8_t> b;
  if (stringsAreWide(v)) putEmptyString(b, v);
  else b.insert(b.end(), 2, 0);
  b.insert(b.end(), 2, 0);
  return b;
}

std::vector<uint8_t> defaultRevHistory() {
  std::vector<uint8_t> b;
  for (uint32_t v : {0u, 0u, 1u, 0u}) put32(b, v);
  return b;
}

struct OutPage {
  uint32_t number = 0;
  uint64_t fileOffset = 0;
  uint64_t startOffset = 0;
  uint32_t dataSize = 0;  // as stored (compressed)
  uint32_t fileSize = 0;  // header, data and padding
};

struct OutSection {
  std::string name;
  const std::vector<uint8_t>* bytes = nullptr;
  int fileRank = kOtherRank;
  int mapRank = kOtherRank;
  bool compressed = true;
  uint32_t pageSize = kCompressedPageSize;
  uint32_t id = 0;
  std::vector<OutPage> pages;
};

// A system page: its header, the compressed data, a copy of the header without sizes and
// checksum, padding to the page boundary. Returns the page's size.
uint32_t appendSystemPage(std::vector<uint8_t>& file, uint32_t type, const std::vector<uint8_t>& data) {
  size_t at = file.size();
  std::vector<uint8_t> packed = dwgCompress2004(data.data(), data.size());
  uint8_t head[kSystemPageHeader] = {};
  set32(head, type);
  set32(head + 4, uint32_t(data.size()));
  set32(head + 8, uint32_t(packed.size()));
  set32(head + 12, 2);
  set32(head + 16, dwg2004Checksum(dwg2004Checksum(0, head, kSystemPageHeader), packed.data(), packed.size()));
  file.insert(file.end(), head, head + kSystemPageHeader);
  file.insert(file.end(), packed.begin(), packed.end());
  uint8_t tail[kSystemPageHeader] = {};
  set32(tail, type);
  set32(tail + 12, 2);
  file.insert(file.end(), tail, tail + kSystemPageHeader);
  padPage(file);
  return uint32_t(file.size() - at);
}

// The size a system page of `data` takes, for the page map that lists itself.
uint32_t systemPageSize(const std::vector<uint8_t>& data) {
  return uint32_t(roundUp(2 * kSystemPageHeader + dwgCompress2004(data.data(), data.size()).size(), kPageAlign));
}

void appendDataPage(std::vector<uint8_t>& file, const OutSection& s, OutPage& page, const uint8_t* data, size_t size) {
  std::vector<uint8_t> body;
  if (s.compressed) {
    body = dwgCompress2004(data, size);
  } else {
    body.assign(data, data + size);
    body.resize(s.pageSize, 0);
  }
  page.fileOffset = file.size();
  page.dataSize = uint32_t(body.size());
  page.fileSize = uint32_t(roundUp(kDataPageHeader + body.size(), kPageAlign));
  uint8_t head[kDataPageHeader] = {};
  set32(head, kDataPageType);
  set32(head + 4, s.id);
  set32(head + 8, page.dataSize);
  set32(head + 12, page.fileSize);
  set64(head + 16, page.startOffset);
  uint32_t dataSum = dwg2004Checksum(0, body.data(), body.size());
  set32(head + 28, dataSum);
  set32(head + 24, dwg2004Checksum(dataSum, head, kDataPageHeader));
  uint32_t mask = kPageMask ^ uint32_t(page.fileOffset);
  for (size_t j = 0; j < kDataPageHeader; j += 4) {
    uint32_t v = uint32_t(head[j]) | (uint32_t(head[j + 1]) << 8) | (uint32_t(head[j + 2]) << 16) |
                 (uint32_t(head[j + 3]) << 24);
    set32(head + j, v ^ mask);
  }
  file.insert(file.end(), head, head + kDataPageHeader);
  file.insert(file.end(), body.begin(), body.end());
  padPage(file);
}

std::vector<uint8_t> sectionMap(const std::vector<OutSection*>& byMap) {
  std::vector<uint8_t> b;
  put32(b, uint32_t(byMap.size()));
  put32(b, 2);
  put32(b, kCompressedPageSize);
  put32(b, 0);
  put32(b, uint32_t(byMap.size()));
  for (const OutSection* s : byMap) {
    put64(b, s->bytes->size());
    put32(b, uint32_t(s->pages.size()));
    put32(b, s->pageSize);
    put32(b, 1);
    put32(b, s->compressed ? 2 : 1);
    put32(b, s->id);
    put32(b, 0);  // not encrypted
    char name[64] = {};
    std::memcpy(name, s->name.data(), std::min<size_t>(s->name.size(), 63));
    b.insert(b.end(), name, name + 64);
    for (const OutPage& p : s->pages) {
      put32(b, p.number);
      put32(b, p.dataSize);
      put64(b, p.startOffset);
    }
  }
  return b;
}

std::vector<uint8_t> pageMap(const std::vector<OutPage>& pages) {
  std::vector<uint8_t> b;
  for (const OutPage& p : pages) {
    put32(b, p.number);
    put32(b, p.fileSize);
  }
  return b;
}

}  // namespace

std::vector<uint8_t> writeDwg2004File(const DwgOutFileInfo& info, const std::vector<DwgOutSection>& sections) {
  DwgVersion v = info.version;
  if (v != DwgVersion::R2004 && v != DwgVersion::R2010 && v != DwgVersion::R2013 && v != DwgVersion::R2018)
    throw OdError(eInvalidFileVersion, OdString(std::string("the paged container does not serve ") + dwgVersionName(v)));

  std::map<std::string, const std::vector<uint8_t>*> given;
  for (const DwgOutSection& s : sections) {
    if (s.name.empty() || s.name.size() > 63)
      throw OdError(eInvalidInput, OdString("a section name must have 1 to 63 characters: \"" + s.name + "\""));
    if (!given.emplace(s.name, &s.bytes).second)
      throw OdError(eInvalidInput, OdString("the section " + s.name + " is given twice"));
  }
  for (const char* name : kRequired)
    if (!given.count(name)) throw OdError(eInvalidInput, OdString(std::string("the drawing lacks the ") + name + " section"));

  std::vector<uint8_t> summary = defaultSummaryInfo(v), preview = defaultPreview(), templ = defaultTemplate(v),
                       revHistory = defaultRevHistory(), none;
  given.emplace("AcDb:SummaryInfo", &summary);
  given.emplace("AcDb:Preview", &preview);
  given.emplace("AcDb:Template", &templ);
  given.emplace("AcDb:RevHistory", &revHistory);

  std::vector<OutSection> all;
  all.reserve(given.size() + 1);
  all.push_back(OutSection{"", &none, -1, -1, true, kCompressedPageSize, 0, {}});  // the empty section
  for (const auto& [name, bytes] : given) {
    OutSection s;
    s.name = name;
    s.bytes = bytes;
    for (const SectionKind& k : kKinds)
      if (name == k.name) {
        s.fileRank = k.fileRank;
        s.mapRank = k.mapRank;
        s.compressed = k.compressed;
      }
    if (!s.compressed) s.pageSize = uint32_t(std::max(roundUp(bytes->size(), kPlainPageUnit), kPlainPageUnit));
    all.push_back(std::move(s));
  }
  // std::stable_sort keeps sections of other names in the order of their names.
  std::vector<OutSection*> byMap, byFile;
  for (OutSection& s : all) byMap.push_back(&s);
  std::stable_sort(byMap.begin(), byMap.end(), [](const OutSection* a, const OutSection* b) { return a->mapRank < b->mapRank; });
  // The empty section is 0; the others count down from the last number in map order.
  for (size_t i = 1; i < byMap.size(); ++i) byMap[i]->id = uint32_t(byMap.size() - i);
  byFile = byMap;
  std::stable_sort(byFile.begin(), byFile.end(), [](const OutSection* a, const OutSection* b) { return a->fileRank < b->fileRank; });

  std::vector<uint8_t> file(kFirstPageAt, 0);
  std::vector<OutPage> pageList;
  uint32_t number = 0;
  for (OutSection* s : byFile) {
    const std::vector<uint8_t>& bytes = *s->bytes;
    for (size_t start = 0; start < bytes.size(); start += s->pageSize) {
      OutPage page;
      page.number = ++number;
      page.startOffset = start;
      appendDataPage(file, *s, page, bytes.data() + start, std::min<size_t>(s->pageSize, bytes.size() - start));
      s->pages.push_back(page);
      pageList.push_back(page);
    }
  }

  // The two system pages come last, numbered after a gap of one past the data pages.
  OutPage smPage;
  smPage.number = number + 2;
  smPage.fileOffset = file.size();
  smPage.fileSize = appendSystemPage(file, kSectionMapType, sectionMap(byMap));
  pageList.push_back(smPage);
  OutPage pmPage;
  pmPage.number = smPage.number + 1;
  pmPage.fileOffset = file.size();
  pageList.push_back(pmPage);
  // The page map lists itself: settle its size before writing it. Its compressed size can swing
  // between two values as the size it lists changes, so the listed size only grows, and the page
  // is padded up to it.
  for (int round = 0; round < 16; ++round) {
    uint32_t size = systemPageSize(pageMap(pageList));
    if (size <= pageList.back().fileSize) break;
    pageList.back().fileSize = size;
  }
  pmPage.fileSize = appendSystemPage(file, kPageMapType, pageMap(pageList));
  if (pmPage.fileSize < pageList.back().fileSize) {
    file.resize(file.size() + (pageList.back().fileSize - pmPage.fileSize), 0);
    pmPage.fileSize = pageList.back().fileSize;
  }
  if (pmPage.fileSize != pageList.back().fileSize)
    throw OdError(eInvalidInput, OdString("the page map's size does not settle"));
  uint64_t secondHeaderAt = file.size();

  // The encrypted file header, at 0x80 and again at the end of the file.
  uint8_t h[kFileHeaderSize] = {};
  std::memcpy(h, "AcFssFcAJMB", 12);
  set32(h + 0x10, uint32_t(kFileHeaderSize));
  set32(h + 0x14, 4);
  set32(h + 0x24, 1);
  set32(h + 0x28, pmPage.number);
  set64(h + 0x2C, pmPage.fileOffset + pmPage.fileSize - kFirstPageAt);
  set64(h + 0x34, secondHeaderAt);
  set32(h + 0x40, uint32_t(pageList.size()));
  set32(h + 0x44, 0x20);
  set32(h + 0x48, 0x80);
  set32(h + 0x4C, 0x40);
  set32(h + 0x50, pmPage.number);
  set64(h + 0x54, pmPage.fileOffset - kFirstPageAt);
  set32(h + 0x5C, smPage.number);
  set32(h + 0x60, pmPage.number);
  set32(h + 0x68, dwgCrc32(0, h, kFileHeaderSize));
  const std::vector<uint8_t>& magic = magicSequence();
  for (size_t i = 0; i < kFileHeaderSize; ++i) h[i] ^= magic[i];
  std::memcpy(file.data() + kFileHeaderAt, h, kFileHeaderSize);
  std::memcpy(file.data() + kFileHeaderAt + kFileHeaderSize, magic.data() + kFileHeaderAt + kFileHeaderSize,
              kFirstPageAt - kFileHeaderAt - kFileHeaderSize);
  file.insert(file.end(), h, h + kFileHeaderSize);

  // The plain header.
  auto firstPageOf = [&](const char* name) -> uint32_t {
    for (const OutSection& s : all)
      if (s.name == name && !s.pages.empty()) return uint32_t(s.pages.front().fileOffset + kDataPageHeader);
    return 0;
  };
  uint8_t* p = file.data();
  std::memcpy(p, dwgVersionId(v), 6);
  p[0x0B] = uint8_t(info.maintenanceVersion);
  p[0x0C] = 3;
  set32(p + 0x0D, firstPageOf("AcDb:Preview"));
  p[0x11] = kAppVersion;
  // The writing application's maintenance version. Some readers take from it, rather than from
  // the file's at 0x0B, whether the sizes of the header variables and classes have a high word
  // (R2010 and R2013 from maintenance version 4): the two say the same.
  p[0x12] = uint8_t(info.maintenanceVersion);
  p[0x13] = uint8_t(info.codePage);
  p[0x14] = uint8_t(unsigned(info.codePage) >> 8);
  set32(p + 0x20, firstPageOf("AcDb:SummaryInfo"));
  set32(p + 0x24, firstPageOf("AcDb:VBAProject"));
  set32(p + 0x28, 0x80);
  set32(p + 0x2C, firstPageOf("AcDb:AppInfo"));
  return file;
}
