/*
 * Expands the two compressed forms named R2004 and R2007 into a buffer the caller provides. Each
 * is a run of instructions that either copy literal bytes from the input or repeat bytes already
 * written. An Input and an Output cursor carry the state, and their bounds checks end damaged data
 * with an OdError. The plain entry points let that error through, while the Prefix ones swallow it
 * and return how much was written before it.
 */
#include "DwgLz77.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "OdError.h"

namespace {

[[noreturn]] void damaged(const char* format, size_t at, const std::string& what) {
  throw OdError(eBadDwgHeader, OdString(std::string("the ") + format + " compressed data is damaged at byte " +
                                        std::to_string(at) + ": " + what));
}

// Input cursor that refuses to read past the end.
struct Input {
  const uint8_t* p;
  size_t size;
  size_t pos = 0;
  const char* format;
  bool atEnd() const { return pos >= size; }
  uint8_t byte() {
    if (pos >= size) damaged(format, pos, "the data ends inside an instruction");
    return p[pos++];
  }
};

// Keeps pos at or below size, so size - pos cannot wrap and the checks hold even for huge run
// lengths. Checks come before any copying, so a refused run leaves pos at the end of the last
// complete one.
struct Output {
  uint8_t* p;
  size_t size;
  size_t pos = 0;
  const char* format;
  void literal(Input& in, size_t n) {
    if (n == 0) return;
    if (n > size - pos) damaged(format, in.pos, "a literal run of " + std::to_string(n) + " bytes goes past the end of the output");
    if (n > in.size - in.pos) damaged(format, in.pos, "a literal run of " + std::to_string(n) + " bytes goes past the end of the data");
    std::memcpy(p + pos, in.p + in.pos, n);
    pos += n;
    in.pos += n;
  }
  // Copies n earlier bytes from `back` bytes behind the current end; the ranges may overlap,
  // which repeats the last `back` bytes.
  void match(const Input& in, size_t back, size_t n) {
    if (n == 0) return;
    if (back == 0 || back > pos)
      damaged(format, in.pos, "a match refers to " + std::to_string(back) + " bytes back with only " +
                                  std::to_string(pos) + " written");
    if (n > size - pos) damaged(format, in.pos, "a match of " + std::to_string(n) + " bytes goes past the end of the output");
    uint8_t* d = p + pos;
    const uint8_t* s = d - back;
    // Without overlap memcpy will do. Otherwise the copy must go forward byte by byte, because
    // later bytes read what earlier ones wrote: back 1 and n 5 after an 'A' gives five more 'A's.
    if (back >= n) {
      std::memcpy(d, s, n);
    } else {
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
    pos += n;
  }
};

// A literal length of the R2004 format; returns 0 without reading when the next byte is an
// opcode (high nibble set).
size_t literalLength2004(Input& in) {
  // Running out of input here counts as no literal, so a stream may stop without an end opcode.
  if (in.atEnd()) return 0;
  uint8_t b = in.p[in.pos];
  if (b & 0xF0) return 0;
  ++in.pos;
  // Short and long forms join up: 0x0F gives 18, and 00 01 gives 15 + 1 + 3 = 19. Each further
  // zero byte adds 255.
  if (b != 0) return size_t(b) + 3;
  size_t total = 0x0F;
  for (;;) {
    uint8_t n = in.byte();
    if (n != 0) return total + n + 3;
    total += 0xFF;
    if (total > (size_t(1) << 32)) damaged(in.format, in.pos, "a literal length does not end");
  }
}

// A non-zero first byte is the count itself; after a zero, 00 05 gives 255 + 5 = 260. The caller
// adds the base of its opcode.
size_t longCount2004(Input& in) {
  uint8_t b = in.byte();
  if (b != 0) return b;
  size_t total = 0xFF;
  for (;;) {
    uint8_t n = in.byte();
    if (n != 0) return total + n;
    total += 0xFF;
    if (total > (size_t(1) << 32)) damaged(in.format, in.pos, "a match length does not end");
  }
}

}  // namespace

namespace {

void decompress2004(Input& in, Output& o) {
  o.literal(in, literalLength2004(in));
  while (!in.atEnd()) {
    size_t opAt = in.pos;
    uint8_t op1 = in.byte();
    // The end mark has to be tested before the ranges below, which would take 0x11 for a match of
    // 3 bytes.
    if (op1 == 0x11) break;
    size_t count = 0, offset = 0, lit = 0;
    if (op1 >= 0x40) {
      // Matches of 3 to 14 bytes. For example 4D 02 gives count 3, offset 8 + 3 = 11 (12 bytes
      // back) and one literal byte after it.
      count = size_t(op1 >> 4) - 1;
      uint8_t op2 = in.byte();
      offset = (size_t(op2) << 2) | ((op1 & 0x0C) >> 2);
      lit = op1 & 0x03;
    } else if (op1 >= 0x10) {
      if (op1 == 0x10) count = longCount2004(in) + 9;
      else if (op1 < 0x20) count = size_t(op1 & 0x0F) + 2;
      else if (op1 == 0x20) count = longCount2004(in) + 0x21;
      else count = size_t(op1) - 0x1E;
      // These follow any extra count bytes, so the count must be read first. They hold a 14-bit
      // offset above the two literal bits.
      uint8_t b1 = in.byte();
      uint8_t b2 = in.byte();
      offset = (size_t(b1) >> 2) | (size_t(b2) << 6);
      lit = b1 & 0x03;
      // Opcodes below 0x20 reach further: 0x4000 to 0x7FFF bytes back, where the others cover 1 to
      // 0x4000.
      if (op1 < 0x20) offset += 0x3FFF;
    } else {
      damaged("R2004", opAt, "the byte " + std::to_string(op1) + " is not an opcode");
    }
    o.match(in, offset + 1, count);
    // Zero in the two low bits means that a separate length may follow; if the next byte is an
    // opcode, nothing is consumed and the run is empty.
    if (lit == 0) lit = literalLength2004(in);
    o.literal(in, lit);
  }
}

}  // namespace

size_t dwgDecompress2004(const uint8_t* data, size_t inSize, uint8_t* out, size_t outSize) {
  Input in{data, inSize, 0, "R2004"};
  Output o{out, outSize, 0, "R2004"};
  decompress2004(in, o);
  return o.pos;
}

// The Output lives outside the try block, so its position survives the error. Only OdError is
// caught.
size_t dwgDecompress2004Prefix(const uint8_t* data, size_t inSize, uint8_t* out, size_t outSize) {
  Input in{data, inSize, 0, "R2004"};
  Output o{out, outSize, 0, "R2004"};
  try {
    decompress2004(in, o);
  } catch (const OdError&) {
  }
  return o.pos;
}

namespace {

// R2007 literal runs are stored shuffled in blocks of up to 32 bytes; each entry places
// `n` source bytes from `at` next in the output. Blocks of 2 and 3 bytes are reversed, blocks
// of 16 have their halves swapped, others are copied as they are.
struct LiteralBlock { uint8_t n, at; };
// Indexed by block length. The sizes in a row add up to that length, and a zero size ends it,
// except in row 31, which fills all five entries. Row 5 turns ABCDE into EABCD.
const LiteralBlock kLiteralLayout[33][5] = {
    {},
    {{1, 0}},
    {{2, 0}},
    {{3, 0}},
    {{4, 0}},
    {{1, 4}, {4, 0}},
    {{1, 5}, {4, 1}, {1, 0}},
    {{2, 5}, {4, 1}, {1, 0}},
    {{8, 0}},
    {{1, 8}, {8, 0}},
    {{1, 9}, {8, 1}, {1, 0}},
    {{2, 9}, {8, 1}, {1, 0}},
    {{4, 8}, {8, 0}},
    {{1, 12}, {4, 8}, {8, 0}},
    {{1, 13}, {4, 9}, {8, 1}, {1, 0}},
    {{2, 13}, {4, 9}, {8, 1}, {1, 0}},
    {{16, 0}},
    {{8, 9}, {1, 8}, {8, 0}},
    {{1, 17}, {16, 1}, {1, 0}},
    {{3, 16}, {16, 0}},
    {{4, 16}, {16, 0}},
    {{1, 20}, {4, 16}, {16, 0}},
    {{2, 20}, {4, 16}, {16, 0}},
    {{3, 20}, {4, 16}, {16, 0}},
    {{8, 16}, {16, 0}},
    {{8, 17}, {1, 16}, {16, 0}},
    {{1, 25}, {8, 17}, {1, 16}, {16, 0}},
    {{2, 25}, {8, 17}, {1, 16}, {16, 0}},
    {{4, 24}, {8, 16}, {16, 0}},
    {{1, 28}, {4, 24}, {8, 16}, {16, 0}},
    {{2, 28}, {4, 24}, {8, 16}, {16, 0}},
    {{1, 30}, {4, 26}, {8, 18}, {16, 2}, {2, 0}},
    {{16, 16}, {16, 0}},
};

void placeBlock(uint8_t* d, const uint8_t* s, unsigned n) {
  switch (n) {
    case 2: d[0] = s[1]; d[1] = s[0]; break;
    case 3: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; break;
    // With row 32 this puts the four groups of 8 source bytes in reverse order: 24-31, 16-23,
    // 8-15, 0-7.
    case 16: std::memcpy(d, s + 8, 8); std::memcpy(d + 8, s, 8); break;
    default: std::memcpy(d, s, n); break;
  }
}

void literal2007(Input& in, Output& o, size_t n) {
  if (n > o.size - o.pos) damaged(o.format, in.pos, "a literal run of " + std::to_string(n) + " bytes goes past the end of the output");
  if (n > in.size - in.pos) damaged(o.format, in.pos, "a literal run of " + std::to_string(n) + " bytes goes past the end of the data");
  const uint8_t* s = in.p + in.pos;
  uint8_t* d = o.p + o.pos;
  in.pos += n;
  o.pos += n;
  while (n > 0) {
    // Each chunk is shuffled on its own: a run of 40 uses row 32 and then row 8.
    size_t chunk = std::min<size_t>(n, 32);
    for (const LiteralBlock& pc : kLiteralLayout[chunk]) {
      if (pc.n == 0) break;
      placeBlock(d, s + pc.at, pc.n);
      d += pc.n;
    }
    s += chunk;
    n -= chunk;
  }
}

// A literal length given by an opcode byte below 0x10: 8 to 0x17, longer ones continued in
// the bytes that follow.
size_t literalLength2007(Input& in, uint8_t op) {
  size_t length = size_t(op) + 8;
  // 0F 05 gives 23 + 5 = 28. A byte of 0xFF brings in little-endian 16-bit words, continuing while
  // they are 0xFFFF: 0F FF 10 00 gives 23 + 255 + 16 = 294.
  if (length == 0x17) {
    uint8_t n = in.byte();
    length += n;
    if (n == 0xFF) {
      for (;;) {
        size_t w = in.byte();
        w |= size_t(in.byte()) << 8;
        length += w;
        if (w != 0xFFFF) break;
      }
    }
  }
  return length;
}

}  // namespace

namespace {

void decompress2007(Input& in, Output& o) {
  if (in.size == 0) return;
  size_t length = 0;
  uint8_t op = in.byte();
  // In this opening form two bytes are skipped and the low three bits of the next give the length,
  // which may be zero.
  if ((op >> 4) == 2) {
    in.byte();
    in.byte();
    length = in.byte() & 7;
  } else if ((op >> 4) == 0) {
    length = literalLength2007(in, op);
  } else {
    damaged("R2007", 0, "the data does not start with a literal run");
  }
  while (in.pos < in.size) {
    // Reached only when the opening form gave zero; later rounds arrive with a length already set
    // by the match loop.
    if (length == 0) {
      size_t at = in.pos;
      op = in.byte();
      if ((op >> 4) != 0) damaged("R2007", at, "a literal run was expected");
      length = literalLength2007(in, op);
    }
    literal2007(in, o, length);
    length = 0;
    if (in.pos >= in.size) break;
    op = in.byte();
    // One or more back references, each opcode giving the next one (or the next literal's length).
    for (;;) {
      size_t count = 0, back = 0;
      // In each case the last byte read stays in op: its upper bits extend the count or distance,
      // its low three bits are the next literal length.
      switch (op >> 4) {
        case 0: {
          count = size_t(op & 0x0F) + 0x13;
          back = in.byte();
          op = in.byte();
          // Bit 7 adds 16 to the count and bits 3 to 6 extend the distance: 02 10 89 gives count
          // 21 + 16 = 37, distance 16 + 256 + 1 = 273 and one literal byte.
          count += (op >> 3) & 0x10;
          back += (size_t(op & 0x78) << 5) + 1;
          break;
        }
        case 1: {
          count = size_t(op & 0x0F) + 3;
          back = in.byte();
          op = in.byte();
          back += (size_t(op & 0xF8) << 5) + 1;
          break;
        }
        case 2: {
          back = in.byte();
          back |= size_t(in.byte()) << 8;
          count = op & 7;
          // Bit 3 clear gives counts up to 255 and a distance taken as stored; set, it gives
          // counts from 256 and a distance one more than stored.
          if ((op & 8) == 0) {
            op = in.byte();
            count += op & 0xF8;
          } else {
            ++back;
            count += size_t(in.byte()) << 3;
            op = in.byte();
            count += (size_t(op & 0xF8) << 8) + 0x100;
          }
          break;
        }
        default: {
          count = op >> 4;
          back = op & 0x0F;
          op = in.byte();
          back += (size_t(op & 0xF8) << 1) + 1;
          break;
        }
      }
      o.match(in, back, count);
      length = op & 7;
      if (length != 0 || in.pos >= in.size) break;
      op = in.byte();
      if ((op >> 4) == 0) {
        length = literalLength2007(in, op);
        break;
      }
      // Directly after a match a zero high nibble means a literal run, so a match of case 0 is
      // written there with high nibble 0xF. Right after a literal no such change is made, and 0xF
      // is an ordinary count of 15.
      if ((op >> 4) == 0x0F) op &= 0x0F;
    }
  }
}

}  // namespace

size_t dwgDecompress2007(const uint8_t* data, size_t inSize, uint8_t* out, size_t outSize) {
  Input in{data, inSize, 0, "R2007"};
  Output o{out, outSize, 0, "R2007"};
  decompress2007(in, o);
  return o.pos;
}

size_t dwgDecompress2007Prefix(const uint8_t* data, size_t inSize, uint8_t* out, size_t outSize) {
  Input in{data, inSize, 0, "R2007"};
  Output o{out, outSize, 0, "R2007"};
  try {
    decompress2007(in, o);
  } catch (const OdError&) {
  }
  return o.pos;
}
