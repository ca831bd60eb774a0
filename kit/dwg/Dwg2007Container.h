// The container of R2007 files (AC1021).
//
// R2007 keeps the idea of R2004 (a page map, a section map and named sections made of
// compressed pages) but changes every detail: the file header at 0x80 and the system pages
// are Reed-Solomon coded (255, 239) and interleaved, data pages are coded (255, 251), maps use
// 64-bit fields and section names are UTF-16, and pages use a compression of their own.
//
// Damage is detected, not corrected. The system pages hold their data several times, so the
// reader checks their Reed-Solomon code words and passes over a damaged copy for an intact
// one. A data page is checked by its checksum; only when that fails are its code words looked
// at, to report where the damage lies. Either way damage becomes a notice and reading goes on
// as far as the data allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Dwg2004Container.h"

// Reads the file header, the page map and the section map of an R2007 file. Damage the
// reader can go past is added to `notices`; anything else throws OdError (eBadDwgHeader;
// eDecryptionError for a password-protected drawing).
DwgContainerMap readDwg2007Map(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices);

// Reads one named section of an R2007 file into a buffer of exactly its declared size; damage
// is handled as readDwg2004Section does.
std::vector<uint8_t> readDwg2007Section(const uint8_t* data, size_t size, const DwgNamedSection& section,
                                        std::vector<DwgNotice>& notices,
                                        std::vector<DwgDamagedRange>* damaged = nullptr);

// Fills the logical sections of `file` from an R2007 file, keeping the buffers in
// file.ownedSections; returns the object map (the "AcDb:Handles" section). `damaged` as for
// readDwg2004Sections.
DwgSection readDwg2007Sections(DwgFile& file, const uint8_t* data, size_t size,
                               std::vector<DwgDamagedRange>* damaged = nullptr);

// Without the section map (a file cut short loses it: it is written last), the data pages the
// page map places are read by what they hold: the object data from its first page (which
// starts with 0x0DCA) on, the header variables and the classes by their sentinels. The pages'
// data sizes are in the lost map, so each page is taken as far as it decompresses and objects
// must be found in the result by scanning. Throws OdError when the page map cannot be read.
std::vector<DwgSectionBuffer> scanDwg2007Pages(const uint8_t* data, size_t size, std::vector<DwgNotice>& notices);

// The checksum of an R2007 data page, over its decompressed bytes.
uint32_t dwg2007Checksum(uint32_t seed, const uint8_t* data, size_t size);

// Whether a Reed-Solomon code word of 255 bytes (data first, then parity) is intact:
// `parity` is 16 for system pages and 4 for data pages.
bool dwgReedSolomonIntact(const uint8_t* codeword, int parity);

// R2007 and later: the string stream of a bit stream whose data ends at `endBit` (the bit
// after the "strings present" flag, which is the stream's last bit). The stream's size sits in
// the 16 (or, with its top bit set, 32) bits before the flag, and the strings right before
// that. Returns false when the flag says there are none or the size does not fit; otherwise
// sets the string stream's first bit and the bit where it ends.
bool dwgLocateStringStream(const uint8_t* data, size_t sizeBytes, size_t endBit, size_t& startBit,
                           size_t& stringsEndBit);
