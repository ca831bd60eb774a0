// Group reader over the bytes of a DXF file (ASCII or binary), without allocation per group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OdResBuf.h"

namespace dxf {

// One group as read. Points arrive merged: a 10 group followed by its 20 (and 30) gives one
// group with code 10 and xyz filled. Strings point into the input.
struct Group {
  int code = 0;
  std::uint32_t line = 0;     // ASCII: line of the group code (1-based); binary: 0
  std::uint64_t offset = 0;   // byte offset of the group code
  std::string_view raw;       // the value's bytes (strings, binary chunks as written)
  double xyz[3] = {0, 0, 0};  // doubles in xyz[0]; points
  std::int64_t integer = 0;   // ints, bools, handles
  bool hasY = false, hasZ = false;
  // binary chunks of binary DXF are raw bytes; of ASCII DXF, hex text
  bool binaryRaw = false;
};

inline bool isPointX(int code) {
  return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 ||
         (code >= 1010 && code <= 1013);
}
OdDxfValueKind valueKind(int code);

class Tokenizer {
public:
  explicit Tokenizer(std::string_view data);
  bool isBinary() const { return m_binary; }
  // ASCII data: goes on reading at byte `pos`, the start of a line, with `linesBefore` lines
  // before it (so that lines are counted as from the start of the data).
  void restart(std::size_t pos, std::uint32_t linesBefore);
  std::size_t position() const { return m_pos; }
  // Reads the next group; false at the end of the data. Throws OdError on malformed input.
  bool next(Group& g);
  // Reads one group without merging points (for lookahead use).
  bool peekCode(int& code);
  // "line 12" or "offset 0x1F0" for error messages.
  std::string where(const Group& g) const;
  std::string whereNow() const;
  [[noreturn]] void fail(const Group& g, const std::string& what) const;

private:
  bool readRaw(Group& g);
  bool readAscii(Group& g);
  bool readAsciiGroup(Group& g);
  bool readBinary(Group& g);
  void parseAsciiValue(Group& g, std::string_view value);

  std::string_view m_data;
  std::size_t m_pos = 0;
  std::uint32_t m_line = 0;
  bool m_binary = false, m_binaryByteCodes = false;
  // A group read ahead while merging a point.
  Group m_pending;
  bool m_hasPending = false;
};

}  // namespace dxf
