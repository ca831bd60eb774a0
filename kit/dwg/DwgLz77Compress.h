// Compression into the LZ77 variant of R2004 pages (also R2010 and later), the inverse of
// dwgDecompress2004 (DwgLz77.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses in[0, size) as one page's stream, ending with the end-of-stream opcode. Matches are
// found through a hash of the three bytes at each position and a short chain of earlier
// positions with the same hash, within the format's reach of 0x7FFF bytes back.
//
// The format cannot open with a literal run of one to three bytes, so an input that short is
// stored as four bytes, padded with zeros: decompressing it yields those zeros too, which a page
// reader never counts (it takes the section's size).
std::vector<uint8_t> dwgCompress2004(const uint8_t* in, size_t size);
