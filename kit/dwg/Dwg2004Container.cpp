#include "Dwg2004Container.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "Dwg2007Container.h"
#include "DwgBitReader.h"
#include "OdLimits.h"
#include "DwgCrc.h"
#include "DwgText.h"
#include "DwgLz77.h"
#include "OdError.h"
#include "DwgSentinels.h"

namespace {

using namespace dwg2004;

// Pages of a compressed section hold at most this much (the format's own page size is 0x7400;
// anything far above is damage, and bounds what a size field can make us allocate).
const uint64_t kMaxPageSize = uint64_t(1) << 26;
// No section is larger than this many times the file (the compression reaches about 250 to 1
// on runs of one byte), which bounds what a damaged size field can make us allocate.
const uint64_t kMaxExpansion = 256;

uint32_t rl(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t rll(const uint8_t* p) { return uint64_t(rl(p)) | (uint64_t(rl(p + 4)) << 32); }
void wl(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

[[noreturn]] void fail(OdResult code, const std::string& what) { throw OdError(code, OdString(what)); }

bool inFile(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

struct FileHeader {
  uint64_t pageMapAddress = 0;
  uint32_t sectionMapId = 0;
  uint64_t secondHeaderAddress = 0;
};

bool decodeFileHeader(const uint8_t* raw, FileHeader& h, bool& crcOk) {
  uint8_t d[kFileHeaderSize];
  dwg2004MagicSequence(d, kFileHeaderSize);
  for (size_t i = 0; i < kFileHeaderSize; ++i) d[i] ^= raw[i];
  if (std::memcmp(d, "AcFssFcAJMB", 12) != 0) return false;
  uint32_t stored = rl(d + 0x68);
  wl(d + 0x68, 0);
  crcOk = dwgCrc32(0, d, kFileHeaderSize) == stored;
  h.secondHeaderAddress = rll(d + 0x34);
  h.pageMapAddress = rll(d + 0x54) + kFirstPageAt;
  h.sectionMapId = rl(d + 0x5C);
  return true;
}

// A system page (page map or section map): a header of kSystemPageHeader bytes, then its compressed data.
std::vector<uint8_t> readSystemPage(const uint8_t* data, size_t size, uint64_t at, uint32_t type,
                                    const char* what, std::vector<DwgNotice>& notices) {
  if (!inFile(size, at, kSystemPageHeader))
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " lies outside the file");
  const uint8_t* p = data + at;
  if (rl(p) != type)
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " has the wrong page type " + hex(rl(p)));
  uint32_t decompSize = rl(p + 4), compSize = rl(p + 8), compression = rl(p + 12), stored = rl(p + 16);
  if (!inFile(size, at + kSystemPageHeader, compSize))
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " declares " + std::to_string(compSize) +
                            " bytes, beyond the end of the file");
  if (decompSize > kMaxPageSize || decompSize > kMaxExpansion * uint64_t(compSize) + 0x100)
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " declares the implausible size " +
                            std::to_string(decompSize));
  if (!odDecompressedWithin(decompSize))
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " decompresses to more than " +
                            odLimitKey(OdLimit::kDecompressedSize) + " allows");
  uint8_t head[kSystemPageHeader];
  std::memcpy(head, p, kSystemPageHeader);
  wl(head + 16, 0);
  uint32_t sum = dwg2004Checksum(dwg2004Checksum(0, head, kSystemPageHeader), p + kSystemPageHeader, compSize);
  if (sum != stored)
    notices.push_back({size_t(at), std::string("checksum mismatch in the ") + what + " (stored " + hex(stored) +
                                       ", computed " + hex(sum) + ")"});
  std::vector<uint8_t> out(decompSize);
  if (compression == 2) {
    size_t n = dwgDecompress2004(p + kSystemPageHeader, compSize, out.data(), out.size());
    if (n != decompSize)
      fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " decompresses to " + std::to_string(n) +
                              " bytes instead of " + std::to_string(decompSize));
  } else {
    if (compSize < decompSize)
      fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " holds less data than it declares");
    if (decompSize > 0) std::memcpy(out.data(), p + kSystemPageHeader, decompSize);
  }
  return out;
}

struct PageEntry {
  int32_t number = 0;
  uint64_t fileOffset = 0;
  uint32_t size = 0;
};

}  // namespace

void dwg2004MagicSequence(uint8_t* out, size_t n) {
  uint32_t seed = 1;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 0x343FD + 0x269EC3;
    out[i] = uint8_t(seed >> 16);
  }
}

uint32_t dwg2004Checksum(uint32_t seed, const uint8_t* data, size_t size) {
  uint32_t sum1 = seed & 0xFFFF;
  uint32_t sum2 = seed >> 16;
  while (size != 0) {
    size_t chunk = std::min<size_t>(0x15B0, size);
    size -= chunk;
    for (size_t i = 0; i < chunk; ++i) {
      sum1 += *data++;
      sum2 += sum1;
    }
    sum1 %= 0xFFF1;
    sum2 %= 0xFFF1;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

const DwgNamedSection* DwgContainerMap::find(const std::string& name) const {
  for (const DwgNamedSection& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

DwgContainerMap readDwg2004Map(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices) {
  DwgContainerMap map;
  if (size < 6) fail(eInvalidFileVersion, "the file is too short to be a drawing");
  map.version = dwgVersionFromId(std::string_view(reinterpret_cast<const char*>(data), 6));
  if (size < kFileHeaderAt + kFileHeaderSize) fail(eBadDwgHeader, "the file header is cut short");
  if (rl(data + 0x18) & 1)
    fail(eDecryptionError, "the drawing's data is encrypted with a password");

  // The header is repeated at the end of the file (the last 0x6C bytes, encrypted alike);
  // the copy stands in for a damaged first one.
  FileHeader fh;
  bool crcOk = false;
  bool found = decodeFileHeader(data + kFileHeaderAt, fh, crcOk);
  if (!found || !crcOk) {
    FileHeader copy;
    bool copyOk = false;
    uint64_t at = found && inFile(size, fh.secondHeaderAddress, kFileHeaderSize) ? fh.secondHeaderAddress
                                                                                 : uint64_t(size - kFileHeaderSize);
    bool haveCopy = decodeFileHeader(data + at, copy, copyOk) && copyOk;
    notices.push_back({kFileHeaderAt, std::string(found ? "CRC mismatch in" : "no valid signature in") +
                                          " the encrypted file header" +
                                          (haveCopy ? "; its copy at the end of the file is used" : "")});
    if (haveCopy) fh = copy;
    else if (!found) fail(eBadDwgHeader, "the encrypted file header at 0x80 and its copy at the end are damaged");
  }

  // The page map: page numbers and sizes, in file order from the first page.
  std::vector<uint8_t> pm = readSystemPage(data, size, fh.pageMapAddress, kPageMapType, "page map", notices);
  std::vector<PageEntry> pages;
  uint64_t address = kFirstPageAt;
  for (size_t i = 0; i + 8 <= pm.size();) {
    PageEntry e;
    e.number = int32_t(rl(pm.data() + i));
    e.size = rl(pm.data() + i + 4);
    e.fileOffset = address;
    i += 8;
    if (e.number < 0) i += 16;  // a gap carries its place in a tree of free pages
    address += e.size;
    pages.push_back(e);
  }
  if (pages.empty()) fail(eBadDwgHeader, "the page map is empty");
  // Numbers are unique but need not be dense (a file saved many times numbers its pages sparsely).
  std::unordered_map<uint32_t, const PageEntry*> byNumber;
  byNumber.reserve(pages.size());
  for (const PageEntry& e : pages)
    if (e.number > 0 && !byNumber.emplace(uint32_t(e.number), &e).second)
      notices.push_back({size_t(e.fileOffset), "the page map names page " + std::to_string(e.number) + " twice"});
  auto page = [&](uint32_t number) -> const PageEntry* {
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
  };

  const PageEntry* smPage = page(fh.sectionMapId);
  if (!smPage) fail(eBadDwgHeader, "the page map does not place the section map (page " + std::to_string(fh.sectionMapId) + ")");
  std::vector<uint8_t> sm = readSystemPage(data, size, smPage->fileOffset, kSectionMapType, "section map", notices);
  if (sm.size() < 0x14) fail(eBadDwgHeader, "the section map is cut short");
  uint32_t count = rl(sm.data());
  size_t at = 0x14;
  for (uint32_t k = 0; k < count; ++k) {
    if (at + 0x60 > sm.size()) fail(eBadDwgHeader, "the section map ends inside section " + std::to_string(k));
    const uint8_t* p = sm.data() + at;
    DwgNamedSection s;
    s.size = rll(p);
    uint32_t pageCount = rl(p + 8);
    s.maxPageSize = rl(p + 12);
    s.compressed = rl(p + 20) == 2;
    s.id = rl(p + 24);
    s.encrypted = int(rl(p + 28));
    const char* name = reinterpret_cast<const char*>(p + 32);
    s.name.assign(name, strnlen(name, 64));
    at += 0x60;
    if (pageCount > (sm.size() - at) / 16)
      fail(eBadDwgHeader, "the section map gives " + s.name + " more pages than it holds");
    for (uint32_t i = 0; i < pageCount; ++i, at += 16) {
      const uint8_t* q = sm.data() + at;
      DwgSectionPage pg;
      pg.number = rl(q);
      pg.compressedSize = rl(q + 4);
      pg.startOffset = rll(q + 8);
      const PageEntry* e = page(uint32_t(pg.number));
      if (!e) fail(eBadDwgHeader, "section " + s.name + " refers to page " + std::to_string(pg.number) + ", which the page map lacks");
      pg.fileOffset = e->fileOffset;
      pg.filePageSize = e->size;
      s.pages.push_back(pg);
    }
    map.sections.push_back(std::move(s));
  }
  return map;
}

void dwgFillSectionPages(const DwgNamedSection& s, std::vector<uint8_t>& out, std::vector<DwgNotice>& notices,
                         std::vector<DwgDamagedRange>* damaged,
                         const std::function<DwgPageRead(const DwgSectionPage&)>& readPage) {
  for (const DwgSectionPage& pg : s.pages) {
    uint64_t begin = std::min<uint64_t>(pg.startOffset, out.size());
    uint64_t end = std::min<uint64_t>(begin + (pg.size ? pg.size : s.maxPageSize), out.size());
    DwgPageRead got{false, 0};
    try {
      got = readPage(pg);
    } catch (const OdError& e) {
      if (!damaged) throw;
      notices.push_back({size_t(pg.fileOffset), e.what()});
      std::fill(out.begin() + long(begin), out.begin() + long(end), uint8_t(0));
    }
    if (got.intact || !damaged || end <= begin) continue;
    uint64_t readEnd = begin + std::min(got.placed, end - begin);
    if (readEnd > begin) damaged->push_back({s.name, begin, readEnd, false});
    if (end > readEnd) damaged->push_back({s.name, readEnd, end, true});
  }
}

std::vector<uint8_t> readDwg2004Section(const uint8_t* data, size_t size, const DwgNamedSection& s,
                                        std::vector<DwgNotice>& notices, std::vector<DwgDamagedRange>* damaged) {
  if (s.encrypted == 1) fail(eDecryptionError, "section " + s.name + " is encrypted with a password");
  if (s.maxPageSize == 0 || s.maxPageSize > kMaxPageSize)
    fail(eBadDwgHeader, "section " + s.name + " declares the page size " + std::to_string(s.maxPageSize));
  // Pages that hold only zeros are not written, so the size may exceed what the pages give,
  // but never by more than a page per page the file holds (and a few at the end).
  if (s.size > s.maxPageSize * (uint64_t(s.pages.size()) + 16) || s.size > kMaxExpansion * uint64_t(size) + kMaxPageSize)
    fail(eBadDwgHeader, "section " + s.name + " declares " + std::to_string(s.size) + " bytes in " +
                            std::to_string(s.pages.size()) + " pages");
  if (!odDecompressedWithin(s.size))
    fail(eBadDwgHeader, "section " + s.name + " decompresses to more than " + odLimitKey(OdLimit::kDecompressedSize) +
                            " allows");
  std::vector<uint8_t> out(size_t(s.size), 0);
  std::vector<uint8_t> scratch;
  // Reads one page into `out`. Throws OdError for a page that cannot be read at all; one that
  // stops short does too, unless damage is tolerated.
  auto readPage = [&](const DwgSectionPage& pg) -> DwgPageRead {
    uint64_t at = pg.fileOffset;
    if (!inFile(size, at, kDataPageHeader))
      fail(eBadDwgHeader, "page " + std::to_string(pg.number) + " of " + s.name + " lies outside the file");
    uint8_t h[kDataPageHeader];
    uint32_t mask = kPageMask ^ uint32_t(at);
    for (size_t j = 0; j < kDataPageHeader; j += 4) wl(h + j, rl(data + at + j) ^ mask);
    if (rl(h) != kDataPageType)
      fail(eBadDwgHeader, "page " + std::to_string(pg.number) + " of " + s.name + " at " + hex(at) +
                              " is not a data page");
    // The page header as files have it: the start offset takes 8 bytes, the header's checksum
    // (seeded with the data's) and the data's checksum follow.
    uint32_t compSize = rl(h + 8);
    uint64_t start = rll(h + 16);
    uint32_t headSum = rl(h + 24), dataSum = rl(h + 28);
    bool cutShort = !inFile(size, at + kDataPageHeader, compSize);
    if (cutShort && !damaged)
      fail(eBadDwgHeader, "page " + std::to_string(pg.number) + " of " + s.name + " at " + hex(at) +
                              " runs past the end of the file");
    if (cutShort) {
      notices.push_back({size_t(at), "the file ends inside page " + std::to_string(pg.number) + " of " + s.name});
      compSize = uint32_t(size - (at + kDataPageHeader));
    }
    const uint8_t* body = data + at + kDataPageHeader;
    uint32_t gotData = dwg2004Checksum(0, body, compSize);
    uint8_t hz[kDataPageHeader];
    std::memcpy(hz, h, kDataPageHeader);
    wl(hz + 24, 0);
    uint32_t gotHead = dwg2004Checksum(gotData, hz, kDataPageHeader);
    const bool intact = !cutShort && gotData == dataSum && gotHead == headSum;
    if (!cutShort && !intact)
      notices.push_back({size_t(at), "checksum mismatch in page " + std::to_string(pg.number) + " of " + s.name});
    if (start != pg.startOffset)
      notices.push_back({size_t(at), "page " + std::to_string(pg.number) + " of " + s.name +
                                         " gives another start than the section map"});
    uint64_t begin = pg.startOffset;
    if (begin >= out.size()) {
      if (begin > out.size() || compSize > 0)
        notices.push_back({size_t(at), "page " + std::to_string(pg.number) + " of " + s.name +
                                           " starts beyond the section's end"});
      return DwgPageRead{intact};
    }
    // A page holds up to the section's page size; the section's size says how much of the
    // last one counts (the writer may leave bytes beyond it).
    size_t want = size_t(std::min<uint64_t>(out.size() - begin, s.maxPageSize));
    size_t n = 0;
    if (s.compressed) {
      // A whole page decompresses in place; the last one may hold more than the section.
      bool inPlace = want == s.maxPageSize;
      if (!inPlace) scratch.resize(size_t(s.maxPageSize));
      uint8_t* dst = inPlace ? out.data() + begin : scratch.data();
      // Damage tolerated: what decompresses before the data stops is kept.
      n = damaged && !intact ? dwgDecompress2004Prefix(body, compSize, dst, size_t(s.maxPageSize))
                             : dwgDecompress2004(body, compSize, dst, size_t(s.maxPageSize));
      if (n < want && !damaged)
        fail(eBadDwgHeader, "page " + std::to_string(pg.number) + " of " + s.name + " decompresses to " +
                                std::to_string(n) + " bytes instead of " + std::to_string(want));
      n = std::min(n, want);
      if (!inPlace) std::memcpy(out.data() + begin, scratch.data(), n);
    } else {
      if (compSize < want && !damaged)
        fail(eBadDwgHeader, "page " + std::to_string(pg.number) + " of " + s.name + " holds less data than it declares");
      n = std::min<size_t>(want, compSize);
      std::memcpy(out.data() + begin, body, n);
    }
    if (n < want) {
      std::fill(out.begin() + long(begin + n), out.begin() + long(begin + want), uint8_t(0));
      notices.push_back({size_t(at), "page " + std::to_string(pg.number) + " of " + s.name + " gives " +
                                         std::to_string(n) + " of its " + std::to_string(want) + " bytes"});
      return DwgPageRead{false, n};
    }
    return DwgPageRead{intact};
  };
  dwgFillSectionPages(s, out, notices, damaged, readPage);
  return out;
}

namespace {


// The header variables and the classes keep their R2000 frame inside the section: a start
// sentinel, the size (and from R2010 on a second, high word, which R2010 and R2013 files
// write only from maintenance version 4), the data, a CRC and an end sentinel.
DwgSection framedData(DwgFile& file, const std::vector<uint8_t>& buf, size_t fileOffset, const uint8_t start[16],
                      const uint8_t end[16], const char* name) {
  if (buf.size() < 16 + 4 + 2 || std::memcmp(buf.data(), start, 16) != 0)
    fail(eBadDwgHeader, std::string("the ") + name + " section does not start with its sentinel");
  bool highWord = file.version >= DwgVersion::R2018 || (file.version >= DwgVersion::R2010 && file.maintenanceVersion > 3);
  size_t head = 16 + 4 + (highWord ? 4 : 0);
  uint64_t dataSize = rl(buf.data() + 16);
  if (highWord) dataSize |= uint64_t(rl(buf.data() + 20)) << 32;
  if (buf.size() < head || dataSize > buf.size() - head)
    fail(eBadDwgHeader, std::string("the ") + name + " section declares " + std::to_string(dataSize) +
                            " bytes, more than it holds");
  DwgSection s{buf.data() + head, size_t(dataSize), fileOffset};
  size_t crcAt = head + size_t(dataSize);
  if (crcAt + 2 <= buf.size()) {
    uint16_t stored = uint16_t(buf[crcAt] | (buf[crcAt + 1] << 8));
    uint16_t computed = dwgCrc8(0xC0C1, buf.data() + 16, head - 16 + size_t(dataSize));
    if (stored != computed)
      file.notice(fileOffset, std::string("CRC mismatch in the ") + name + " section (stored " + hex(stored) +
                                  ", computed " + hex(computed) + ")");
    if (crcAt + 2 + 16 > buf.size() || std::memcmp(buf.data() + crcAt + 2, end, 16) != 0)
      file.notice(fileOffset, std::string("the ") + name + " section does not end with its sentinel");
  } else {
    file.notice(fileOffset, std::string("the ") + name + " section ends before its CRC");
  }
  return s;
}

}  // namespace

DwgSection adoptDwgNamedSections(DwgFile& file, std::vector<DwgSectionBuffer>& named) {
  DwgSection handles;
  bool haveHeader = false, haveClasses = false, haveObjects = false, haveHandles = false;
  file.ownedSections.reserve(file.ownedSections.size() + named.size() + 1);  // + MEASUREMENT
  for (DwgSectionBuffer& nb : named) {
    const std::string& name = nb.name;
    size_t fileOffset = nb.fileOffset;
    file.ownedSections.push_back(std::move(nb.bytes));
    const std::vector<uint8_t>& buf = file.ownedSections.back();
    DwgSection whole{buf.data(), buf.size(), fileOffset};
    if (name == "AcDb:Header") {
      file.header = framedData(file, buf, fileOffset, kHeaderStart, kHeaderEnd, "header variables");
      haveHeader = true;
    } else if (name == "AcDb:Classes") {
      file.classes = framedData(file, buf, fileOffset, kClassesStart, kClassesEnd, "class");
      haveClasses = true;
    } else if (name == "AcDb:AcDbObjects") {
      file.objects = whole;
      haveObjects = true;
    } else if (name == "AcDb:Handles") {
      handles = whole;
      haveHandles = true;
    } else if (name == "AcDb:AuxHeader") {
      file.auxHeader = whole;
    } else if (name == "AcDb:AcDsPrototype_1b") {
      file.dataStorage = whole;
    } else if (name == "AcDb:Template") {
      // A description (its length in bytes, in UTF-16 characters from R2007 on), then
      // MEASUREMENT as 16 bits. Handed on in the layout of R13-R2000's section 4 (an empty
      // description, then the value), so that one decoding serves every version.
      size_t n = buf.size() >= 2 ? size_t(buf[0] | (buf[1] << 8)) : 0;
      if (file.version >= DwgVersion::R2007) n *= 2;
      if (buf.size() >= 2 && n + 4 <= buf.size()) {
        std::vector<uint8_t> value = {0, 0, buf[2 + n], buf[3 + n]};
        file.ownedSections.push_back(std::move(value));
        const std::vector<uint8_t>& v = file.ownedSections.back();
        file.measurement = DwgSection{v.data(), v.size(), fileOffset};
      } else {
        file.notice(fileOffset, "the template section is cut short");
      }
    }
  }
  if (!haveHeader || !haveClasses || !haveObjects || !haveHandles)
    fail(eBadDwgHeader, std::string("the drawing lacks the ") +
                            (!haveHeader ? "AcDb:Header" : !haveClasses ? "AcDb:Classes" : !haveObjects ? "AcDb:AcDbObjects" : "AcDb:Handles") +
                            " section");
  return handles;
}

DwgSection readDwg2004Sections(DwgFile& file, const uint8_t* data, size_t size, std::vector<DwgDamagedRange>* damaged) {
  file.fileSize = size;
  if (size < 0x19) fail(eBadDwgHeader, "the file header is cut short");
  file.version = dwgVersionFromId(std::string_view(reinterpret_cast<const char*>(data), 6));
  file.maintenanceVersion = data[0x0B];
  uint16_t cp = uint16_t(data[0x13] | (data[0x14] << 8));
  file.codePage = cp > 0 && cp < CP_CNT ? OdCodePageId(cp) : CP_ANSI_1252;
  DwgContainerMap map = readDwg2004Map(data, size, file.notices);
  static const char* const kWanted[] = {"AcDb:Header", "AcDb:Classes", "AcDb:AcDbObjects", "AcDb:Handles",
                                        "AcDb:AuxHeader", "AcDb:Template", "AcDb:AcDsPrototype_1b"};
  std::vector<DwgSectionBuffer> named;
  for (const char* name : kWanted) {
    const DwgNamedSection* s = map.find(name);
    if (!s) continue;
    size_t at = s->pages.empty() ? 0 : size_t(s->pages.front().fileOffset);
    named.push_back({name, readDwg2004Section(data, size, *s, file.notices, damaged), at});
  }
  return adoptDwgNamedSections(file, named);
}

void readDwgClasses2004(DwgFile& file) {
  const DwgSection& s = file.classes;
  if (s.size < 4) {
    file.notice(s.fileOffset, "the class section is cut short");
    return;
  }
  DwgBitReader r(s.data, s.size, file.version);
  // From R2007 on the strings have a stream of their own at the end of the data, which the
  // data's size in bits locates; before, they lie among the other fields.
  DwgBitReader t(s.data, s.size, file.version);
  bool ownStrings = file.version >= DwgVersion::R2007;
  if (ownStrings) {
    size_t endBit = uint32_t(r.readRL());
    size_t strStart = 0, strEnd = 0;
    if (!dwgLocateStringStream(s.data, s.size, endBit, strStart, strEnd)) {
      file.notice(s.fileOffset, "the class section has no string stream where its size says");
      return;
    }
    t.seek(strStart);
    t.setEndBit(strEnd);
    r.setEndBit(strStart);
  }
  DwgBitReader& text = ownStrings ? t : r;
  r.readBS();  // the highest class number
  r.readRC();
  r.readRC();
  r.readB();
  while (r.remainingBits() >= 16 * 3 && r.ok()) {
    DwgClass c;
    c.number = uint16_t(r.readBS());
    c.proxyFlags = uint16_t(r.readBS());
    DwgStr app = text.readTV();
    DwgStr cpp = text.readTV();
    DwgStr dxf = text.readTV();
    c.wasZombie = r.readB();
    int itemClass = uint16_t(r.readBS());
    c.instanceCount = r.readBL();
    // The version and maintenance version of the class's application: BL in files of every
    // version (values above 255 show it), although the format description gives BS before R2007.
    r.readBL();
    r.readBL();
    r.readBL();
    r.readBL();
    if (!r.ok() || !t.ok()) {
      file.notice(s.fileOffset, "the class section ends inside a class record");
      break;
    }
    c.appName = dwgTextToUtf8(text, app, file.codePage);
    c.cppClassName = dwgTextToUtf8(text, cpp, file.codePage);
    c.dxfName = dwgTextToUtf8(text, dxf, file.codePage);
    c.isEntity = itemClass == 0x1F2;
    if (itemClass != 0x1F2 && itemClass != 0x1F3)
      file.notice(s.fileOffset, "class " + c.dxfName + " has the unknown item class id " + hex(uint64_t(itemClass)));
    if (c.number < 500 || c.number > 0x7FFF) {
      file.notice(s.fileOffset, "class " + c.dxfName + " has the out-of-range number " + std::to_string(c.number));
      continue;
    }
    file.classList.push_back(std::move(c));
  }
}
