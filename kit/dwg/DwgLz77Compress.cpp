#include "DwgLz77Compress.h"

#include <algorithm>

namespace {

// How far back each form of match reaches: the one-byte form 0x400 bytes, the two-byte forms
// 0x4000 (opcodes 0x20-0x3F) and 0x7FFF (0x10-0x17, which add 0x3FFF to the offset).
const size_t kShortReach = 0x400;
const size_t kNearReach = 0x4000;
const size_t kFarReach = 0x7FFF;
const int kHashBits = 15;
// Earlier positions tried for each match: enough for sections of objects, where the same field
// runs recur within a few hundred bytes, while a page stays fast to compress.
const int kChainDepth = 16;
// A match this long is taken without looking for a longer one.
const size_t kLongEnough = 256;
// From this length on a match is taken without looking for a better one a byte further.
const size_t kLazyBelow = 32;

uint32_t hash3(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Bytes a count of `extra` beyond what the opcode holds takes as a long count (0x00 bytes of
// 0xFF each, then the rest).
size_t longCountBytes(size_t extra) { return extra <= 0xFF ? 1 : 1 + (extra - 1) / 0xFF; }

// Bytes a match takes in the stream, or 0 when no form can hold it.
size_t matchCost(size_t back, size_t length) {
  if (length < 3 || back == 0 || back > kFarReach) return 0;
  if (length <= 14 && back <= kShortReach) return 2;
  if (back <= kNearReach) return length <= 33 ? 3 : 3 + longCountBytes(length - 0x21);
  if (length < 4) return 0;
  return length <= 9 ? 3 : 3 + longCountBytes(length - 9);
}

struct Match {
  size_t back = 0;
  size_t length = 0;
  long gain() const { return long(length) - long(matchCost(back, length)); }
};

class Encoder {
public:
  explicit Encoder(std::vector<uint8_t>& out) : m_out(out) {}

  // A literal run of four bytes or more: 1..0x0F stand for 4..0x12, longer runs continue in
  // bytes of their own.
  void literalLength(size_t n) {
    if (n <= 0x12) {
      put(uint8_t(n - 3));
      return;
    }
    put(0);
    size_t rest = n - 0x12;
    for (; rest > 0xFF; rest -= 0xFF) put(0);
    put(uint8_t(rest));
  }

  void longCount(size_t v) {
    if (v <= 0xFF) {
      put(uint8_t(v));
      return;
    }
    put(0);
    size_t rest = v - 0xFF;
    for (; rest > 0xFF; rest -= 0xFF) put(0);
    put(uint8_t(rest));
  }

  // A match and the literal run that follows it: runs of one to three bytes ride in the
  // match's opcode, longer ones get a literal length of their own.
  void match(const Match& m, const uint8_t* literals, size_t literalCount) {
    uint8_t litBits = literalCount <= 3 ? uint8_t(literalCount) : 0;
    if (m.length <= 14 && m.back <= kShortReach) {
      size_t off = m.back - 1;
      put(uint8_t(((m.length + 1) << 4) | ((off & 3) << 2) | litBits));
      put(uint8_t(off >> 2));
    } else {
      size_t off;
      if (m.back <= kNearReach) {
        if (m.length <= 33) put(uint8_t(m.length + 0x1E));
        else {
          put(0x20);
          longCount(m.length - 0x21);
        }
        off = m.back - 1;
      } else {
        // Opcodes 0x18-0x1F stay unused: other readers take their bit 3 for a high bit of the
        // offset, so lengths past 9 take the long count, which reads alike either way.
        if (m.length <= 9) put(uint8_t(0x10 | (m.length - 2)));
        else {
          put(0x10);
          longCount(m.length - 9);
        }
        off = m.back - 0x4000;
      }
      put(uint8_t(((off & 0x3F) << 2) | litBits));
      put(uint8_t(off >> 6));
    }
    if (literalCount > 3) literalLength(literalCount);
    m_out.insert(m_out.end(), literals, literals + literalCount);
  }

  void end() {
    put(0x11);
    put(0);
    put(0);
  }

private:
  void put(uint8_t b) { m_out.push_back(b); }
  std::vector<uint8_t>& m_out;
};

// Positions by the hash of their first three bytes, the latest first.
class MatchFinder {
public:
  MatchFinder(const uint8_t* data, size_t size) : m_data(data), m_size(size), m_head(size_t(1) << kHashBits, 0), m_prev(size, 0) {}

  void insert(size_t pos) {
    if (pos + 3 > m_size) return;
    uint32_t h = hash3(m_data + pos);
    m_prev[pos] = m_head[h];
    m_head[h] = uint32_t(pos + 1);
  }

  // The match at `pos` that saves the most bytes (none when nothing saves any).
  Match find(size_t pos) const {
    Match best;
    if (pos + 3 > m_size) return best;
    size_t limit = m_size - pos;
    uint32_t cand = m_head[hash3(m_data + pos)];
    for (int depth = 0; cand != 0 && depth < kChainDepth; ++depth, cand = m_prev[cand - 1]) {
      size_t from = cand - 1;
      size_t back = pos - from;
      if (back > kFarReach) break;
      const uint8_t* a = m_data + from;
      const uint8_t* b = m_data + pos;
      // Candidates come nearest first, so a farther one must be longer to save more.
      if (best.length != 0 && (best.length >= limit || a[best.length] != b[best.length])) continue;
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) continue;
      size_t n = 3;
      while (n < limit && a[n] == b[n]) ++n;
      Match m{back, n};
      if (matchCost(back, n) != 0 && (best.length == 0 || m.gain() > best.gain())) best = m;
      if (n >= kLongEnough || n == limit) break;
    }
    return best.length != 0 && best.gain() > 0 ? best : Match{};
  }

private:
  const uint8_t* m_data;
  size_t m_size;
  std::vector<uint32_t> m_head;
  std::vector<uint32_t> m_prev;
};

}  // namespace

std::vector<uint8_t> dwgCompress2004(const uint8_t* in, size_t size) {
  std::vector<uint8_t> out;
  Encoder enc(out);
  if (size == 0) {
    enc.end();
    return out;
  }
  if (size < 4) {
    uint8_t padded[4] = {0, 0, 0, 0};
    std::copy(in, in + size, padded);
    // A literal run of four (length byte 1), the bytes, the end.
    return {1, padded[0], padded[1], padded[2], padded[3], 0x11, 0, 0};
  }
  out.reserve(size / 2 + 16);
  MatchFinder finder(in, size);
  // The stream opens with a literal run, which cannot be shorter than four bytes.
  size_t pos = 0;
  for (; pos < 4; ++pos) finder.insert(pos);
  size_t literalStart = 0;
  bool havePending = false;
  Match pending;
  auto flush = [&](size_t literalEnd) {
    if (havePending) enc.match(pending, in + literalStart, literalEnd - literalStart);
    else {
      enc.literalLength(literalEnd - literalStart);
      out.insert(out.end(), in + literalStart, in + literalEnd);
    }
  };
  Match next = finder.find(pos);
  while (pos < size) {
    Match m = next;
    if (m.length == 0) {
      finder.insert(pos++);
      next = finder.find(pos);
      continue;
    }
    // One step of lazy matching: a better match from the next byte wins over this one (not
    // worth the search after a long match).
    finder.insert(pos);
    next = m.length < kLazyBelow ? finder.find(pos + 1) : Match{};
    if (next.gain() > m.gain()) {
      ++pos;
      continue;
    }
    flush(pos);
    pending = m;
    havePending = true;
    for (size_t end = pos + m.length; ++pos < end;) finder.insert(pos);
    literalStart = pos;
    next = finder.find(pos);
  }
  flush(size);
  enc.end();
  return out;
}
