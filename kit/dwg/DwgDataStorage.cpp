/*
 * Walks the section from its file header to the segment index, on to the data index, and from each
 * entry there to a record, kept only if its bytes begin as modeller data. Offsets and counts come
 * from the file, so they are tested against the buffer before bytes are read through them. A fault
 * in the header or an index ends the walk with a reason, while a bad record is passed over without
 * one.
 */
#include "DwgDataStorage.h"

#include <cstring>
#include <string_view>

namespace {

constexpr size_t kSegmentHeader = 0x30;
// Found where a record's size would be, this says that a blob's page list follows instead of the
// bytes.
constexpr uint32_t kBlobReference = 0xbb106bb1;

struct Bytes {
  const uint8_t* data;
  size_t size;
  // Subtracting after the first test keeps a huge `n` from wrapping, as `at + n <= size` could.
  bool has(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
  template <class T>
  bool get(uint64_t at, T& v) const {
    if (!has(at, sizeof(T))) return false;
    std::memcpy(&v, data + at, sizeof(T));
    return true;
  }
};

struct Segment {
  uint64_t offset = 0;
  uint32_t size = 0;
};

bool isModelerData(std::string_view s) {
  return s.substr(0, 15) == "ACIS BinaryFile" || s.substr(0, 15) == "ASM BinaryFile4";
}

// A segment's start, checked against its signature and name.
bool segmentAt(const Bytes& b, const std::vector<Segment>& segs, uint32_t index, const char* name, uint64_t& start) {
  if (index >= segs.size()) return false;
  start = segs[index].offset;
  uint16_t sig = 0;
  if (!b.get(start, sig) || sig != 0xd5ac || !b.has(start + 2, 6)) return false;
  return std::memcmp(b.data + start + 2, name, 6) == 0;
}

// A blob: its pages in "blob01" segments, each with its own header of sizes after the segment's.
bool readBlob(const Bytes& b, const std::vector<Segment>& segs, uint64_t at, std::string& out) {
  uint64_t total = 0;
  uint32_t pages = 0;
  if (!b.get(at, total) || !b.get(at + 8, pages) || total > b.size || pages > segs.size()) return false;
  at += 32;  // total, page count, the record's size, page sizes and two numbers
  for (uint32_t p = 0; p < pages; ++p, at += 8) {
    uint32_t index = 0;
    uint64_t start = 0, pageSize = 0;
    if (!b.get(at, index) || !segmentAt(b, segs, index, "blob01", start)) return false;
    uint64_t body = start + kSegmentHeader;
    // The sum is tested before appending, so pages that repeat or overrun can't grow `out` past
    // the stated total.
    if (!b.get(body + 24, pageSize) || !b.has(body + 32, pageSize) || out.size() + pageSize > total) return false;
    out.append(reinterpret_cast<const char*>(b.data + body + 32), size_t(pageSize));
  }
  return out.size() == total;
}

}  // namespace

std::vector<DwgStoredData> readDwgDataStorage(const uint8_t* data, size_t size, std::string* problem) {
  std::vector<DwgStoredData> out;
  Bytes b{data, size};
  auto fail = [&](const char* why) {
    if (problem) *problem = why;
    return out;
  };
  uint32_t signature = 0;
  int32_t segIndexOffset = 0, segCount = 0, dataIndexSegment = 0;
  if (!b.get(0, signature) || signature != 0x6472616a) return fail("no data storage signature");
  if (!b.get(24, segIndexOffset) || !b.get(32, segCount) || !b.get(40, dataIndexSegment)) return fail("header cut short");
  // An index entry takes 12 bytes, so a 1200-byte section can list at most 100; this bounds the
  // allocation below.
  if (segIndexOffset < 0 || segCount < 0 || uint64_t(segCount) * 12 > size) return fail("bad segment index");
  std::vector<Segment> segs(static_cast<size_t>(segCount));
  uint64_t at = uint64_t(segIndexOffset) + kSegmentHeader;
  for (Segment& s : segs) {
    if (!b.get(at, s.offset) || !b.get(at + 8, s.size)) return fail("segment index cut short");
    at += 12;
  }
  uint64_t index = 0;
  if (dataIndexSegment < 0 || !segmentAt(b, segs, uint32_t(dataIndexSegment), "datidx", index))
    return fail("no data index");
  uint32_t entries = 0;
  at = index + kSegmentHeader;
  if (!b.get(at, entries) || uint64_t(entries) * 12 > size) return fail("bad data index");
  at += 8;
  for (uint32_t i = 0; i < entries; ++i, at += 12) {
    uint32_t segment = 0, local = 0;
    if (!b.get(at, segment) || !b.get(at + 4, local)) return fail("data index cut short");
    uint64_t start = 0;
    // `continue` still advances `at`, so one unusable entry does not lose those after it.
    if (segment == 0 || !segmentAt(b, segs, segment, "_data_", start)) continue;
    // The record's header: its size, a number, the handle, where its data is after the data start.
    uint64_t handle = 0;
    uint32_t dataOffset = 0, objectAlign = 0, dataSize = 0;
    uint64_t head = start + kSegmentHeader + local;
    if (!b.get(head + 8, handle) || !b.get(head + 16, dataOffset) || !b.get(start + 0x24, objectAlign)) continue;
    // The data start is stored in units of 16 bytes: with start 0x1000, objectAlign 0x10 and
    // dataOffset 0x20 the record is at 0x1120.
    uint64_t record = start + (uint64_t(objectAlign) << 4) + dataOffset;
    uint64_t end = start + segs[segment].size;
    if (!b.get(record, dataSize)) continue;
    DwgStoredData item{handle, {}};
    if (dataSize == kBlobReference) {
      if (!readBlob(b, segs, record + 4, item.bytes)) continue;
    } else {
      // The middle test must come before the last, whose unsigned subtraction would wrap for a
      // record past the segment's end.
      if (end > size || record + 4 > end || dataSize > end - record - 4) continue;
      item.bytes.assign(reinterpret_cast<const char*>(data + record + 4), dataSize);
    }
    if (isModelerData(item.bytes)) out.push_back(std::move(item));
  }
  return out;
}
