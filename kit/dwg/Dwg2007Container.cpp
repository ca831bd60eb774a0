#include "Dwg2007Container.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "DwgBitReader.h"
#include "DwgCrc.h"
#include "OdLimits.h"
#include "DwgLz77.h"
#include "DwgText.h"
#include "DwgSentinels.h"
#include "OdError.h"

namespace {

const size_t kHeaderAt = 0x80;
const size_t kHeaderDataSize = 0x110;
const uint64_t kPagesBase = 0x480;  // page offsets count from the end of the file header
const uint64_t kMaxPageSize = uint64_t(1) << 26;
// No section is larger than this many times the file, which bounds what a damaged size field
// can make us allocate.
const uint64_t kMaxExpansion = 256;
const int kSystemK = 239, kDataK = 251;

uint32_t rl(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t rll(const uint8_t* p) { return uint64_t(rl(p)) | (uint64_t(rl(p + 4)) << 32); }

std::string hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

[[noreturn]] void fail(OdResult code, const std::string& what) { throw OdError(code, OdString(what)); }

bool inFile(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// GF(256) arithmetic for the two codes: system pages use the field of x^8+x^6+x^5+x^3+1, data
// pages that of x^8+x^4+x^3+x^2+1; both codes have the roots alpha^1 .. alpha^(n-k). Checking a
// code word evaluates it at each root, so the field keeps a table of products with each root.
struct GaloisField {
  int roots;
  uint8_t times[16][256];  // times[j - 1][x] = x * alpha^j
  GaloisField(unsigned poly, int rootCount) : roots(rootCount) {
    uint8_t exp[512], log[256] = {};
    unsigned x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = uint8_t(x);
      log[x] = uint8_t(i);
      x <<= 1;
      if (x & 0x100) x ^= poly;
    }
    for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    for (int j = 1; j <= roots; ++j)
      for (int v = 0; v < 256; ++v) times[j - 1][v] = v ? exp[log[v] + j] : 0;
  }
};

const GaloisField& fieldFor(int parity) {
  static const GaloisField systemField(0x169, 16);
  static const GaloisField dataField(0x11D, 4);
  return parity == 16 ? systemField : dataField;
}

// The data bytes of `blocks` interleaved code words (byte i of word j at i * blocks + j), each
// holding `k` of them. Sets `intact[j]`, when asked, for each code word that checks out.
std::vector<uint8_t> deinterleave(const uint8_t* p, size_t blocks, int k, std::vector<bool>* intact) {
  std::vector<uint8_t> out(blocks * size_t(k));
  if (intact) intact->assign(blocks, true);
  uint8_t word[255];
  for (size_t j = 0; j < blocks; ++j) {
    for (int i = 0; i < 255; ++i) word[i] = p[size_t(i) * blocks + j];
    std::memcpy(out.data() + j * size_t(k), word, size_t(k));
    if (intact) (*intact)[j] = dwgReedSolomonIntact(word, 255 - k);
  }
  return out;
}

// How many of `blocks` interleaved code words are damaged.
size_t damagedWords(const uint8_t* p, size_t blocks, int k) {
  std::vector<bool> intact;
  deinterleave(p, blocks, k, &intact);
  return size_t(std::count(intact.begin(), intact.end(), false));
}

// Reads a system page (page map, section map): `compSize` bytes, padded to 8 and repeated
// `factor` times, Reed-Solomon coded and interleaved; decompressed to `size` when shorter.
std::vector<uint8_t> readSystemPage(const uint8_t* data, size_t size, uint64_t at, uint64_t compSize,
                                    uint64_t uncompSize, uint64_t factor, const char* what,
                                    std::vector<DwgNotice>& notices) {
  if (compSize == 0 || compSize > kMaxPageSize || uncompSize > kMaxPageSize || factor == 0 || factor > 0x1000 ||
      uncompSize > kMaxExpansion * compSize + 0x100)
    fail(eBadDwgHeader, std::string("the ") + what + " has implausible sizes (" + std::to_string(compSize) + " bytes, " +
                            std::to_string(uncompSize) + " decompressed, " + std::to_string(factor) + " copies)");
  if (!odDecompressedWithin(uncompSize))
    fail(eBadDwgHeader, std::string("the ") + what + " decompresses to more than " +
                            odLimitKey(OdLimit::kDecompressedSize) + " allows");
  uint64_t aligned = (compSize + 7) & ~uint64_t(7);
  uint64_t blocks = (aligned * factor + kSystemK - 1) / kSystemK;
  if (!inFile(size, at, blocks * 255))
    fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " lies outside the file");
  std::vector<bool> intact;
  std::vector<uint8_t> plain = deinterleave(data + at, size_t(blocks), kSystemK, &intact);
  // Use the first copy whose code words all check out.
  uint64_t chosen = 0;
  bool clean = false;
  for (uint64_t c = 0; c < factor && !clean; ++c) {
    uint64_t first = c * aligned / kSystemK, last = (c * aligned + compSize - 1) / kSystemK;
    clean = true;
    for (uint64_t b = first; b <= last && clean; ++b) clean = intact[size_t(b)];
    if (clean) chosen = c;
  }
  if (!clean)
    notices.push_back({size_t(at), std::string("the ") + what + " at " + hex(at) + " is damaged in every copy"});
  else if (chosen > 0)
    notices.push_back({size_t(at), std::string("the ") + what + " at " + hex(at) + " is damaged; copy " +
                                       std::to_string(chosen + 1) + " is used"});
  const uint8_t* src = plain.data() + chosen * aligned;
  std::vector<uint8_t> out(static_cast<size_t>(uncompSize));
  if (compSize < uncompSize) {
    size_t n = dwgDecompress2007(src, size_t(compSize), out.data(), out.size());
    if (n != uncompSize)
      fail(eBadDwgHeader, std::string("the ") + what + " at " + hex(at) + " decompresses to " + std::to_string(n) +
                              " bytes instead of " + std::to_string(uncompSize));
  } else {
    out.assign(src, src + uncompSize);
  }
  return out;
}

struct PageEntry {
  int64_t id = 0;
  uint64_t offset = 0;  // from kPagesBase
  uint64_t size = 0;
};

}  // namespace

bool dwgReedSolomonIntact(const uint8_t* word, int parity) {
  const GaloisField& f = fieldFor(parity);
  // The syndromes c(alpha^j), byte i the coefficient of x^i (Horner from the top); all four
  // or sixteen at once.
  uint8_t s[16] = {};
  for (int i = 254; i >= 0; --i) {
    uint8_t c = word[i];
    for (int j = 0; j < f.roots; ++j) s[j] = uint8_t(f.times[j][s[j]] ^ c);
  }
  for (int j = 0; j < f.roots; ++j)
    if (s[j] != 0) return false;
  return true;
}

uint32_t dwg2007Checksum(uint32_t seed, const uint8_t* data, size_t size) {
  uint64_t s = (uint64_t(seed) + size) * 0x343FD + 0x269EC3;
  uint32_t sum1 = uint32_t(s & 0xFFFF), sum2 = uint32_t((s >> 16) & 0xFFFF);
  auto add = [&](const uint8_t* p, std::initializer_list<int> order) {
    for (int o : order) {
      sum1 += p[o];
      sum2 += sum1;
    }
  };
  const uint8_t* p = data;
  while (size != 0) {
    size_t chunk = std::min<size_t>(0x15B0, size);
    size -= chunk;
    // The sums take each group of 8 bytes in the order 6 7 4 5 2 3 0 1.
    for (size_t n = chunk >> 3; n > 0; --n, p += 8) add(p, {6, 7, 4, 5, 2, 3, 0, 1});
    switch (chunk & 7) {
      case 1: add(p, {0}); break;
      case 2: add(p, {0, 1}); break;
      case 3: add(p, {0, 1, 2}); break;
      case 4: add(p, {2, 3, 0, 1}); break;
      case 5: add(p, {2, 3, 0, 1, 4}); break;
      case 6: add(p, {2, 3, 0, 1, 4, 5}); break;
      case 7: add(p, {2, 3, 0, 1, 4, 5, 6}); break;
      default: break;
    }
    p += chunk & 7;
    sum1 %= 0xFFF1;
    sum2 %= 0xFFF1;
  }
  return (sum2 << 16) | (sum1 & 0xFFFF);
}

namespace {

// The file header and the page map: every page in file order, and where the section map is.
struct PageMap {
  std::vector<PageEntry> pages;  // in file order
  std::unordered_map<uint64_t, PageEntry> byId;
  uint64_t smComp = 0, smId = 0, smSize = 0, smFactor = 0;
  const PageEntry* page(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : &it->second;
  }
};

PageMap readPageMap(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices) {
  PageMap out;
  if (!inFile(size, kHeaderAt, 0x400)) fail(eBadDwgHeader, "the file header is cut short");
  if (rl(data + 0x18) & 1) fail(eDecryptionError, "the drawing's data is encrypted with a password");

  // The file header: three interleaved code words; the rest of its 0x400 bytes is check data.
  // It is repeated in the last 0x400 bytes of the file, which stand in for a damaged first one.
  std::vector<bool> intact;
  std::vector<uint8_t> coded = deinterleave(data + kHeaderAt, 3, kSystemK, &intact);
  if (std::find(intact.begin(), intact.end(), false) != intact.end()) {
    std::vector<bool> copyIntact;
    std::vector<uint8_t> copy;
    if (size >= kPagesBase + 0x400) copy = deinterleave(data + size - 0x400, 3, kSystemK, &copyIntact);
    bool useCopy = !copy.empty() && std::find(copyIntact.begin(), copyIntact.end(), false) == copyIntact.end();
    notices.push_back({kHeaderAt, std::string("the file header is damaged (a Reed-Solomon check fails)") +
                                      (useCopy ? "; its copy at the end of the file is used" : "")});
    if (useCopy) coded = std::move(copy);
  }
  int32_t compLen = int32_t(rl(coded.data() + 24));
  uint64_t stored = compLen < 0 ? uint64_t(-int64_t(compLen)) : uint64_t(compLen);
  if (stored == 0 || stored > coded.size() - 32)
    fail(eBadDwgHeader, "the file header declares " + std::to_string(compLen) + " bytes of data");
  uint8_t fh[kHeaderDataSize] = {};
  if (compLen > 0) {
    size_t n = dwgDecompress2007(coded.data() + 32, size_t(stored), fh, sizeof fh);
    if (n != kHeaderDataSize) fail(eBadDwgHeader, "the file header decompresses to " + std::to_string(n) + " bytes");
  } else {
    std::memcpy(fh, coded.data() + 32, std::min<size_t>(size_t(stored), sizeof fh));
  }
  uint64_t pmFactor = rll(fh + 0x18), pmOffset = rll(fh + 0x38);
  uint64_t pmComp = rll(fh + 0x50), pmSize = rll(fh + 0x58);
  out.smComp = rll(fh + 0xB0);
  out.smId = rll(fh + 0xC0);
  out.smSize = rll(fh + 0xC8);
  out.smFactor = rll(fh + 0xD8);
  // Pages may lie beyond the end of a file cut short, but not beyond the size it was written with.
  const uint64_t fileSize = std::max<uint64_t>(size, std::min<uint64_t>(rll(fh + 0x08), kMaxExpansion * uint64_t(size)));

  // The page map: (size, id) pairs; pages follow each other from 0x480.
  if (pmOffset > size) fail(eBadDwgHeader, "the page map lies outside the file");
  std::vector<uint8_t> pm =
      readSystemPage(data, size, kPagesBase + pmOffset, pmComp, pmSize, pmFactor, "page map", notices);
  uint64_t offset = 0;
  for (size_t i = 0; i + 16 <= pm.size(); i += 16) {
    PageEntry e;
    e.size = rll(pm.data() + i);
    e.id = int64_t(rll(pm.data() + i + 8));
    e.offset = offset;
    if (e.size > fileSize) fail(eBadDwgHeader, "the page map gives page " + std::to_string(e.id) + " an implausible size");
    offset += e.size;
    out.pages.push_back(e);
    if (e.id > 0 && !out.byId.emplace(uint64_t(e.id), e).second)
      notices.push_back({size_t(kPagesBase + e.offset), "the page map names page " + std::to_string(e.id) + " twice"});
  }
  return out;
}

}  // namespace

DwgContainerMap readDwg2007Map(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices) {
  DwgContainerMap map;
  map.version = DwgVersion::R2007;
  PageMap pm = readPageMap(data, size, notices);
  auto page = [&](uint64_t id) { return pm.page(id); };
  const uint64_t smComp = pm.smComp, smId = pm.smId, smSize = pm.smSize, smFactor = pm.smFactor;

  const PageEntry* smPage = page(smId);
  if (!smPage) fail(eBadDwgHeader, "the page map does not place the section map (page " + std::to_string(smId) + ")");
  std::vector<uint8_t> sm =
      readSystemPage(data, size, kPagesBase + smPage->offset, smComp, smSize, smFactor, "section map", notices);

  size_t at = 0;
  while (at + 64 <= sm.size()) {
    const uint8_t* p = sm.data() + at;
    DwgNamedSection s;
    s.size = rll(p);
    s.maxPageSize = rll(p + 8);
    s.encrypted = int(rll(p + 16));
    uint64_t nameBytes = rll(p + 32);
    s.encoding = int(rll(p + 48));
    uint64_t pageCount = rll(p + 56);
    at += 64;
    if (nameBytes > sm.size() - at) fail(eBadDwgHeader, "the section map ends inside a section name");
    // The name is UTF-16 with its terminating zero; section names are ASCII.
    for (uint64_t i = 0; i + 1 < nameBytes; i += 2) {
      uint16_t c = uint16_t(sm[at + i] | (sm[at + i + 1] << 8));
      if (c == 0) break;
      s.name.push_back(c < 0x80 ? char(c) : '?');
    }
    at += size_t(nameBytes);
    if (pageCount > (sm.size() - at) / 56)
      fail(eBadDwgHeader, "the section map gives " + (s.name.empty() ? std::string("a section") : s.name) +
                              " more pages than it holds");
    for (uint64_t i = 0; i < pageCount; ++i, at += 56) {
      const uint8_t* q = sm.data() + at;
      DwgSectionPage pg;
      pg.startOffset = rll(q);
      pg.number = int64_t(rll(q + 16));
      pg.size = rll(q + 24);
      pg.compressedSize = rll(q + 32);
      pg.checksum = rll(q + 40);
      pg.crc = rll(q + 48);
      const PageEntry* e = page(uint64_t(pg.number));
      if (!e)
        fail(eBadDwgHeader, "section " + s.name + " refers to page " + std::to_string(pg.number) +
                                ", which the page map lacks");
      pg.fileOffset = kPagesBase + e->offset;
      pg.filePageSize = e->size;
      s.pages.push_back(pg);
    }
    if (s.name.empty() && s.pages.empty() && s.size == 0) continue;  // the closing empty entry
    s.compressed = true;
    map.sections.push_back(std::move(s));
  }
  return map;
}

std::vector<uint8_t> readDwg2007Section(const uint8_t* data, size_t size, const DwgNamedSection& s,
                                        std::vector<DwgNotice>& notices, std::vector<DwgDamagedRange>* damaged) {
  if (s.encrypted == 1) fail(eDecryptionError, "section " + s.name + " is encrypted with a password");
  if (s.maxPageSize == 0 || s.maxPageSize > kMaxPageSize)
    fail(eBadDwgHeader, "section " + s.name + " declares the page size " + std::to_string(s.maxPageSize));
  if (s.size > s.maxPageSize * (uint64_t(s.pages.size()) + 16) || s.size > kMaxExpansion * uint64_t(size) + kMaxPageSize)
    fail(eBadDwgHeader, "section " + s.name + " declares " + std::to_string(s.size) + " bytes in " +
                            std::to_string(s.pages.size()) + " pages");
  if (!odDecompressedWithin(s.size))
    fail(eBadDwgHeader, "section " + s.name + " decompresses to more than " + odLimitKey(OdLimit::kDecompressedSize) +
                            " allows");
  std::vector<uint8_t> out(size_t(s.size), 0);
  std::vector<uint8_t> scratch;
  // Reads one page into `out`. Throws OdError for a page that cannot be read at all.
  auto readPage = [&](const DwgSectionPage& pg) -> DwgPageRead {
    std::string which = "page " + std::to_string(pg.number) + " of " + s.name;
    if (pg.size > kMaxPageSize || pg.compressedSize > kMaxPageSize || pg.compressedSize == 0)
      fail(eBadDwgHeader, which + " declares implausible sizes");
    uint64_t aligned = (pg.compressedSize + 7) & ~uint64_t(7);
    uint64_t blocks = (aligned + kDataK - 1) / kDataK;
    bool interleaved = s.encoding == 4;
    uint64_t need = interleaved ? blocks * 255 : pg.compressedSize;
    if (!inFile(size, pg.fileOffset, need) || need > pg.filePageSize)
      fail(eBadDwgHeader, which + " at " + hex(pg.fileOffset) + " runs past its page or the file");
    // The checksum of the decompressed page is the check of first resort: when it holds, the
    // Reed-Solomon words are not looked at; when it does not, they say whether the damage is in
    // the stored page.
    const uint8_t* raw = data + pg.fileOffset;
    const uint8_t* src = raw;
    std::vector<uint8_t> plain;
    if (interleaved) {
      plain = deinterleave(raw, size_t(blocks), kDataK, nullptr);
      src = plain.data();
    }
    auto noticeDamagedWords = [&]() {
      size_t bad = interleaved ? damagedWords(raw, size_t(blocks), kDataK) : 0;
      if (bad > 0)
        notices.push_back({size_t(pg.fileOffset), which + " is damaged (the Reed-Solomon check fails in " +
                                                      std::to_string(bad) + " of " + std::to_string(blocks) +
                                                      " code words)"});
    };
    const uint8_t* bytes = src;
    if (pg.compressedSize < pg.size) {
      scratch.resize(size_t(pg.size));
      size_t n = 0;
      try {
        n = dwgDecompress2007(src, size_t(pg.compressedSize), scratch.data(), scratch.size());
      } catch (const OdError&) {
        noticeDamagedWords();
        throw;
      }
      if (n != pg.size) {
        noticeDamagedWords();
        fail(eBadDwgHeader, which + " decompresses to " + std::to_string(n) + " bytes instead of " +
                                std::to_string(pg.size));
      }
      bytes = scratch.data();
    }
    size_t pageBytes = size_t(pg.size);
    uint32_t sum = dwg2007Checksum(0, bytes, pageBytes);
    if (sum != uint32_t(pg.checksum)) {
      notices.push_back({size_t(pg.fileOffset), "checksum mismatch in " + which + " (stored " + hex(pg.checksum) +
                                                    ", computed " + hex(sum) + ")"});
      noticeDamagedWords();
    }
    if (pg.startOffset >= out.size()) {
      if (pg.startOffset > out.size())
        notices.push_back({size_t(pg.fileOffset), which + " starts beyond the section's end"});
      return DwgPageRead{};
    }
    size_t n = size_t(std::min<uint64_t>(out.size() - pg.startOffset, pageBytes));
    std::memcpy(out.data() + pg.startOffset, bytes, n);
    return DwgPageRead{sum == uint32_t(pg.checksum)};
  };
  dwgFillSectionPages(s, out, notices, damaged, readPage);
  return out;
}

DwgSection readDwg2007Sections(DwgFile& file, const uint8_t* data, size_t size, std::vector<DwgDamagedRange>* damaged) {
  file.fileSize = size;
  if (size < 0x19) fail(eBadDwgHeader, "the file header is cut short");
  file.version = DwgVersion::R2007;
  file.maintenanceVersion = data[0x0B];
  uint16_t cp = uint16_t(data[0x13] | (data[0x14] << 8));
  file.codePage = cp > 0 && cp < CP_CNT ? OdCodePageId(cp) : CP_ANSI_1252;
  DwgContainerMap map = readDwg2007Map(data, size, file.notices);
  static const char* const kWanted[] = {"AcDb:Header", "AcDb:Classes", "AcDb:AcDbObjects", "AcDb:Handles",
                                        "AcDb:AuxHeader", "AcDb:Template"};
  std::vector<DwgSectionBuffer> named;
  for (const char* name : kWanted) {
    const DwgNamedSection* s = map.find(name);
    if (!s) continue;
    size_t at = s->pages.empty() ? 0 : size_t(s->pages.front().fileOffset);
    named.push_back({name, readDwg2007Section(data, size, *s, file.notices, damaged), at});
  }
  return adoptDwgNamedSections(file, named);
}

namespace {

// A page of the object data found without the section map, in file order: its data
// decompressed as far as it and the padding after it go, and the lengths its data may really
// have (see pageDataEnds).
struct ScannedPage {
  size_t at = 0;
  std::vector<uint8_t> bytes;
  std::vector<size_t> ends;
};

// Where a data page's compressed data may end. The data is padded to a multiple of 8 bytes,
// and then to the page's last code word with a fixed sequence, which begins as below in every
// page of the corpus's R2007 files: the data ends in the 8 bytes before that sequence. Empty
// when the page shows no such padding (its data fills the page).
std::vector<size_t> compressedEnds(const std::vector<uint8_t>& plain) {
  static const uint8_t kPadding[8] = {0x19, 0x48, 0xE7, 0xA4, 0x28, 0xE9, 0xB5, 0xCB};
  std::vector<size_t> ends;
  const size_t n = plain.size();
  for (size_t c = n & ~size_t(7); c + 2 * size_t(kDataK) >= n; c -= 8) {
    if (c + 3 <= n && std::memcmp(plain.data() + c, kPadding, std::min<size_t>(8, n - c)) == 0) {
      for (size_t z = 0; z < 8 && z < c; ++z) ends.push_back(c - z);
      break;
    }
    if (c < 8) break;
  }
  return ends;
}

// The length of the object at `at` of `b` (its size field, data and CRC) when one whose CRC
// holds starts there, else 0. `crcs` covers `b`.
size_t objectLengthAt(const uint8_t* b, size_t n, const DwgCrc8Ranges& crcs, size_t at) {
  if (at + 4 > n) return 0;
  DwgBitReader r(b + at, std::min<size_t>(n - at, 16), DwgVersion::R2007);
  uint32_t size = r.readMS();
  size_t head = r.position() / 8;
  if (!r.ok() || size < 2 || uint64_t(size) + head + 2 > n - at) return 0;
  const uint8_t* crc = b + at + head + size;
  return uint16_t(crc[0] | (crc[1] << 8)) == crcs.crc(0xC0C1, at, at + head + size) ? head + size + 2 : 0;
}

// Where the first whole object of a page starts: the first offset from which two objects whose
// CRCs hold follow each other, or npos.
size_t firstObjectIn(const std::vector<uint8_t>& p, const DwgCrc8Ranges& crcs) {
  for (size_t at = 0; at + 4 <= p.size(); ++at) {
    size_t len = objectLengthAt(p.data(), p.size(), crcs, at);
    if (len > 0 && objectLengthAt(p.data(), p.size(), crcs, at + len) > 0) return at;
  }
  return std::string::npos;
}

// Without the section map, neither the order of the object data's pages nor the length of the
// data each holds is known for certain: the file need not keep the pages in their order, and
// full pages differ in length. What the pages hold tells both. The objects of a page follow each
// other from its first whole one up to one that the page's end cuts; that object runs on at the
// start of the page that follows (or through a page holding nothing else, into the next), up to
// that page's first whole object. An object so joined whose length and CRC hold fixes where each
// page's data ends and which page follows. The pages are joined in that order, the first page of
// the data (which starts with 0x0DCA) first; pages no object links keep all they decompress to,
// in file order. `joined` counts the pages placed after the one before them.
std::vector<uint8_t> joinObjectPages(const std::vector<ScannedPage>& pages, size_t& joined) {
  const size_t npos = std::string::npos;
  const size_t count = pages.size();
  std::vector<size_t> first(count, npos), cut(count, npos), cutLength(count, 0);
  size_t start = npos;
  for (size_t i = 0; i < count; ++i) {
    const std::vector<uint8_t>& p = pages[i].bytes;
    const DwgCrc8Ranges crcs(p.data(), p.size());
    const bool isStart = p.size() >= 4 && rl(p.data()) == 0x0DCA;
    if (isStart && start == npos) start = i;
    first[i] = isStart ? 4 : firstObjectIn(p, crcs);
    if (first[i] == npos) continue;
    size_t at = first[i];
    while (size_t len = objectLengthAt(p.data(), p.size(), crcs, at)) at += len;
    // The object the page's end cuts: its own size field says how long it is.
    if (at + 4 > p.size()) continue;
    DwgBitReader r(p.data() + at, std::min<size_t>(p.size() - at, 16), DwgVersion::R2007);
    uint32_t size = r.readMS();
    if (r.ok() && size >= 2) {
      cut[i] = at;
      cutLength[i] = r.position() / 8 + size + 2;
    }
  }
  std::vector<size_t> next(count, npos), length(count, 0);
  std::vector<bool> hasBefore(count, false);
  for (size_t i = 0; i < count; ++i) length[i] = pages[i].bytes.size();
  // Whether the object cut at the end of page i, its data ending at `end`, runs on through
  // `middle` (npos: none; else ending at `middleEnd`) into page j.
  std::vector<uint8_t> object;
  auto joins = [&](size_t i, size_t end, size_t middle, size_t middleEnd, size_t j) {
    object.assign(pages[i].bytes.begin() + long(cut[i]), pages[i].bytes.begin() + long(end));
    if (middle != npos) object.insert(object.end(), pages[middle].bytes.begin(), pages[middle].bytes.begin() + long(middleEnd));
    object.insert(object.end(), pages[j].bytes.begin(), pages[j].bytes.begin() + long(first[j]));
    return object.size() == cutLength[i] &&
           objectLengthAt(object.data(), object.size(), DwgCrc8Ranges(object.data(), object.size()), 0) == object.size();
  };
  auto free = [&](size_t j) { return j != start && !hasBefore[j]; };
  for (size_t i = 0; i < count; ++i) {
    if (cut[i] == npos) continue;
    bool done = false;
    for (size_t end : pages[i].ends) {
      if (end <= cut[i] || end > pages[i].bytes.size() || cut[i] + cutLength[i] <= end) continue;
      const size_t rest = cut[i] + cutLength[i] - end;  // of the object, after page i
      for (size_t j = 0; j < count && !done; ++j)
        if (j != i && free(j) && first[j] == rest && joins(i, end, npos, 0, j)) {
          next[i] = j;
          length[i] = end;
          hasBefore[j] = true;
          done = true;
        }
      for (size_t m = 0; m < count && !done; ++m) {
        if (m == i || !free(m) || first[m] != npos) continue;
        for (size_t middleEnd : pages[m].ends) {
          if (middleEnd >= rest || middleEnd > pages[m].bytes.size()) continue;
          for (size_t j = 0; j < count && !done; ++j)
            if (j != i && j != m && free(j) && first[j] == rest - middleEnd && joins(i, end, m, middleEnd, j)) {
              next[i] = m;
              next[m] = j;
              length[i] = end;
              length[m] = middleEnd;
              hasBefore[m] = hasBefore[j] = true;
              done = true;
            }
        }
      }
      if (done) break;
    }
  }
  std::vector<uint8_t> out;
  std::vector<bool> placed(count, false);
  auto place = [&](size_t i) {
    for (bool chained = false; i != npos && !placed[i]; i = next[i], chained = true) {
      placed[i] = true;
      joined += chained;
      out.insert(out.end(), pages[i].bytes.begin(), pages[i].bytes.begin() + long(length[i]));
    }
  };
  if (start != npos) place(start);
  for (size_t i = 0; i < count; ++i)
    if (!hasBefore[i]) place(i);
  for (size_t i = 0; i < count; ++i) place(i);
  return out;
}

}  // namespace

std::vector<DwgSectionBuffer> scanDwg2007Pages(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices) {
  PageMap pm = readPageMap(data, size, notices);
  // A data page decompresses to a little over 0xF800 bytes at most; what it gives beyond its
  // own data (the decompressor runs on into the padding) stays within this.
  const size_t kPageLimit = 0x20000;
  std::vector<uint8_t> out(kPageLimit);
  std::vector<uint8_t> header, classes;
  std::vector<ScannedPage> objectPages;
  size_t headerAt = 0, classesAt = 0, objectBytes = 0;
  for (const PageEntry& e : pm.pages) {
    uint64_t at = kPagesBase + e.offset;
    if (e.id <= 0 || e.size < 255 || !inFile(size, at, e.size)) continue;
    std::vector<uint8_t> plain = deinterleave(data + at, size_t(e.size / 255), kDataK, nullptr);
    size_t n = dwgDecompress2007Prefix(plain.data(), plain.size(), out.data(), out.size());
    if (n >= 16 && std::memcmp(out.data(), kHeaderStart, 16) == 0) {
      header.assign(out.begin(), out.begin() + long(n));
      headerAt = size_t(at);
    } else if (n >= 16 && std::memcmp(out.data(), kClassesStart, 16) == 0) {
      classes.assign(out.begin(), out.begin() + long(n));
      classesAt = size_t(at);
    } else if (n > 0 && objectBytes + n <= kMaxExpansion * uint64_t(size)) {
      // Other sections' pages look like nothing in particular: every other page is taken as
      // object data.
      ScannedPage page{size_t(at), std::vector<uint8_t>(out.begin(), out.begin() + long(n)), {}};
      // What the data may decompress to: a prefix of what it and the padding give.
      for (size_t end : compressedEnds(plain))
        page.ends.push_back(dwgDecompress2007Prefix(plain.data(), end, out.data(), out.size()));
      if (page.ends.empty()) page.ends.push_back(n);
      std::sort(page.ends.begin(), page.ends.end());
      page.ends.erase(std::unique(page.ends.begin(), page.ends.end()), page.ends.end());
      objectPages.push_back(std::move(page));
      objectBytes += n;
    }
  }
  std::vector<DwgSectionBuffer> found;
  if (!objectPages.empty()) {
    size_t joined = 0;
    std::vector<uint8_t> objects = joinObjectPages(objectPages, joined);
    size_t objectsAt = objectPages.front().at;
    std::string text = "the object data taken from " + std::to_string(objectPages.size()) + " pages found in the page map";
    if (joined > 0) text += ", " + std::to_string(joined) + " of them joined by the objects that run across them";
    notices.push_back({objectsAt, text});
    found.push_back({"AcDb:AcDbObjects", std::move(objects), objectsAt});
  }
  if (!header.empty()) found.push_back({"AcDb:Header", std::move(header), headerAt});
  if (!classes.empty()) found.push_back({"AcDb:Classes", std::move(classes), classesAt});
  return found;
}

bool dwgLocateStringStream(const uint8_t* data, size_t sizeBytes, size_t endBit, size_t& startBit,
                           size_t& stringsEndBit) {
  if (endBit == 0 || endBit > sizeBytes * 8 || endBit < 1 + 16) return false;
  DwgBitReader r(data, sizeBytes);
  r.seek(endBit - 1);
  if (!r.readB()) return false;
  size_t at = endBit - 1 - 16;
  r.seek(at);
  uint32_t bits = uint16_t(r.readRS());
  if (bits & 0x8000) {
    if (at < 16) return false;
    at -= 16;
    r.seek(at);
    uint32_t hi = uint16_t(r.readRS());
    bits = (bits & 0x7FFF) | (hi << 15);
  }
  if (!r.ok() || bits > at) return false;
  startBit = at - bits;
  stringsEndBit = at;
  return true;
}
