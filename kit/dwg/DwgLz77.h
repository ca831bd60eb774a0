// The two compressions of DWG pages: the LZ77 variant of R2004 (also R2010 and later) and
// the different LZ-like format of R2007.
//
// Both decoders write into a caller's buffer of fixed size and never past it; they read only
// within the input. A stream that asks for more than either holds, points before the start
// of the output or does not parse throws OdError(eBadDwgHeader) with what was wrong.
#pragma once

#include <cstddef>
#include <cstdint>

// Decompresses an R2004 stream into out[0, outSize). Stops at the end-of-stream opcode or when
// the input ends on an instruction boundary; returns the number of bytes written (the caller
// compares it with the size it expects).
size_t dwgDecompress2004(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// Decompresses an R2007 stream into out[0, outSize). Returns the number of bytes written.
size_t dwgDecompress2007(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// For damaged pages: decompress as far as the stream holds, never throwing. Returns the number
// of bytes written before the data ended or stopped parsing. Of a stream cut short they are
// what the whole stream gives; of a stream with damage inside, the bytes after the damaged
// input may be wrong, so whatever is taken from them needs a check of its own (a CRC).
size_t dwgDecompress2004Prefix(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
size_t dwgDecompress2007Prefix(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
