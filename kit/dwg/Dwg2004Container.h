// The paged container of R2004 files, which R2010, R2013 and R2018 use as well.
//
// Such a file is a short plain header, an encrypted header at 0x80 and a sequence of pages:
// two system pages (the page map, which places every page in the file, and the section map,
// which says which pages make up each named section) and the data pages of the named sections
// ("AcDb:Header", "AcDb:AcDbObjects", ...), each compressed on its own. Reading a section means
// decompressing its pages into one buffer; the decoding of header variables, classes and
// objects then works on that buffer as it does on a range of an R2000 file.
//
// The R2007 container (Dwg2007Container.h) differs in every detail but yields the same
// description of named sections, so both share the types below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DwgFile.h"

// The fixed numbers of the container's layout, which its reader, writer and recovery share.
namespace dwg2004 {
// The first word of each kind of page (a data page's header is masked, see kPageMask).
inline constexpr uint32_t kPageMapType = 0x41630E3B;
inline constexpr uint32_t kSectionMapType = 0x4163003B;
inline constexpr uint32_t kDataPageType = 0x4163043B;
// A data page's 32-byte header is XORed, word by word, with this and the page's file offset.
inline constexpr uint32_t kPageMask = 0x4164536B;
// The encrypted file header: where it lies and its size.
inline constexpr size_t kFileHeaderAt = 0x80;
inline constexpr size_t kFileHeaderSize = 0x6C;
// Where the first page starts; page addresses in the file header count from here.
inline constexpr size_t kFirstPageAt = 0x100;
// Pages start on multiples of this.
inline constexpr size_t kPageAlign = 0x20;
inline constexpr size_t kDataPageHeader = 0x20;
inline constexpr size_t kSystemPageHeader = 0x14;
// The decompressed size of a full page of a compressed section.
inline constexpr uint32_t kCompressedPageSize = 0x7400;
}  // namespace dwg2004

// The byte sequence the file header is encrypted with (and pages are padded with): its first
// n bytes into out.
void dwg2004MagicSequence(uint8_t* out, size_t n);

// One page of a named section.
struct DwgSectionPage {
  int64_t number = 0;        // page number in the page map
  uint64_t fileOffset = 0;   // where the page starts in the file
  uint64_t startOffset = 0;  // where its data goes in the section
  uint64_t compressedSize = 0;
  uint64_t size = 0;         // decompressed size
  // R2007: the page's own stored checksum and CRC, and its size in the file (Reed-Solomon coded).
  uint64_t checksum = 0;
  uint64_t crc = 0;
  uint64_t filePageSize = 0;
};

// One named section as the section map describes it.
struct DwgNamedSection {
  std::string name;
  uint64_t size = 0;         // the decompressed size of the whole section
  uint64_t maxPageSize = 0;  // the decompressed size of a full page
  bool compressed = true;
  int encrypted = 0;         // 1: encrypted with the drawing's password
  uint32_t id = 0;
  int encoding = 0;          // R2007: 1 plain Reed-Solomon blocks, 4 interleaved
  std::vector<DwgSectionPage> pages;
};

// The map of a paged container: what the file header, the page map and the section map say.
struct DwgContainerMap {
  DwgVersion version = DwgVersion::Unknown;
  std::vector<DwgNamedSection> sections;
  const DwgNamedSection* find(const std::string& name) const;
};

// Reads the encrypted file header, the page map and the section map of an R2004-style file.
// Damage the reader can go past (a checksum mismatch) is added to `notices`; anything else
// throws OdError (eBadDwgHeader; eDecryptionError for a password-protected drawing).
DwgContainerMap readDwg2004Map(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices);

// A byte range of a named section that came from a damaged page. `zeros`: the bytes could not
// be read and were left as zeros (the page lies outside a file cut short, its header is gone,
// its data stops decompressing there). Else they were read from a page whose checksum failed:
// recovery keeps what in them passes a check of its own (the objects' CRCs).
struct DwgDamagedRange {
  std::string section;
  uint64_t begin = 0;
  uint64_t end = 0;
  bool zeros = true;
};

// What reading one page gave: whether its checksums held, and how many bytes from the page's
// start it placed (all of them unless the page stopped short; the rest is left as zeros).
struct DwgPageRead {
  bool intact = true;
  uint64_t placed = ~uint64_t(0);
};

// Fills `out` page by page through readPage. A page that throws passes the error on, unless
// `damaged` is given: then its range is left as zeros and noticed. The ranges of every page
// that failed either way are added to `damaged`: what it placed, and the zeros after that.
void dwgFillSectionPages(const DwgNamedSection& section, std::vector<uint8_t>& out, std::vector<DwgNotice>& notices,
                         std::vector<DwgDamagedRange>* damaged,
                         const std::function<DwgPageRead(const DwgSectionPage&)>& readPage);

// Reads one named section of an R2004-style file into a buffer of exactly its declared size
// (pages the writer left out because they hold only zeros stay zero). Page checksum
// mismatches are noticed. A page that cannot be read (outside the file, not a data page, not
// decompressing to its size) throws OdError, unless `damaged` is given: then what the page
// holds is kept as far as it decompresses (a page the file's end cuts short, a page with
// damage inside), the rest is left as zeros, noticed, and reading goes on; every damaged
// page's ranges are added to `damaged`.
std::vector<uint8_t> readDwg2004Section(const uint8_t* data, size_t size, const DwgNamedSection& section,
                                        std::vector<DwgNotice>& notices,
                                        std::vector<DwgDamagedRange>* damaged = nullptr);

// Fills the logical sections of `file` (header, classes, objects, auxHeader, measurement)
// from the named sections of an R2004-style file, keeping the buffers in file.ownedSections,
// and returns the object map (the "AcDb:Handles" section) for readDwgObjectMap. With
// `damaged`, damaged pages are tolerated as readDwg2004Section says (for recovery).
DwgSection readDwg2004Sections(DwgFile& file, const uint8_t* data, size_t size,
                               std::vector<DwgDamagedRange>* damaged = nullptr);

// A decompressed named section and where its first page is in the file (for messages).
struct DwgSectionBuffer {
  std::string name;
  std::vector<uint8_t> bytes;
  size_t fileOffset = 0;
};

// Shared by both containers: moves the decompressed named sections into file.ownedSections
// and sets up the file's logical sections from them (the header variables and the classes
// without their frame, MEASUREMENT from "AcDb:Template"); returns the object map section.
DwgSection adoptDwgNamedSections(DwgFile& file, std::vector<DwgSectionBuffer>& named);

// Reads the class records of an R2004-or-later class section (file.classes as the containers
// give it) into file.classList: the R2004 records carry more fields than R2000's, and from
// R2007 on their strings are UTF-16 in a stream of their own.
void readDwgClasses2004(DwgFile& file);

// The page checksum of R2004 files (an Adler-like sum in chunks of 0x15B0 bytes).
uint32_t dwg2004Checksum(uint32_t seed, const uint8_t* data, size_t size);
