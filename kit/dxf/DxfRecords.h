// Records of a DXF file (a group 0 and the groups up to the next one), read on one thread or
// tokenized ahead on several.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "DxfTokenizer.h"

namespace dxf {

// The groups stay where they were read; they are good until the next record is read.
struct Record {
  std::string_view type;
  Group head;
  std::span<const Group> groups;
};

// The record type a group 0 names: a C string to the programs that write DXF, so what follows a
// NUL is not part of it; blanks around it are not either.
std::string_view recordType(const Group& head);

// Reads the groups that follow a record's group 0, appending them to `groups` (the record's own
// start at `bodyStart`), up to the next group 0, which lands in `next`. False when the data ends
// first. Throws OdError on a malformed group.
bool readRecordBody(Tokenizer& tk, std::vector<Group>& groups, std::size_t bodyStart, Group& next);

// The records of an ASCII file from byte `start` on, tokenized ahead on worker threads in chunks
// that begin at record starts and handed out in file order, so that a reader sees exactly what
// one tokenizer would give it. A chunk that cannot be trusted (a malformed group in it, or an
// end that is not where the next chunk begins) ends the hand-out: the caller reads on from
// resumeOffset() with its own tokenizer, and so meets every fault, and the line it is on, as a
// single-threaded read does.
class ParallelRecords {
public:
  ParallelRecords(std::string_view data, std::size_t start, unsigned workers, std::size_t chunkBytes);
  ~ParallelRecords();
  ParallelRecords(const ParallelRecords&) = delete;
  ParallelRecords& operator=(const ParallelRecords&) = delete;

  // The next record, its lines counted from the start of the data; `last` when no group follows
  // it. False when the caller must read on by itself from resumeOffset().
  bool next(Record& r, bool& last);
  std::size_t resumeOffset() const { return m_resumeOffset; }
  std::uint32_t resumeLinesBefore() const { return m_resumeLines; }
  // How many chunks the data was split into (1: nothing ran ahead).
  std::size_t chunkCount() const { return m_chunks.size(); }

private:
  // A chunk's records: each record's group 0, then its groups. Chunk k fills buffer k % window,
  // which the chunk a window before it has given back, so that memory is reused, not remapped.
  struct Buffer {
    std::vector<Group> groups;
    std::vector<std::uint32_t> starts;  // index of each record's group 0
  };
  struct Chunk {
    std::size_t start = 0, end = 0;
    // Where the first record not handed out begins, and the chunk's lines before it.
    std::size_t stopOffset = 0;
    std::uint32_t stopLines = 0;
    bool failed = false, reachedEnd = false, done = false;
  };
  void work();
  void tokenize(Chunk& c, Buffer& b) const;
  void stopWorkers();

  std::string_view m_data;
  std::vector<Chunk> m_chunks;
  std::size_t m_window;
  std::vector<Buffer> m_buffers;
  std::mutex m_mutex;
  std::condition_variable m_workReady, m_chunkDone;
  std::size_t m_nextJob = 0;   // the next chunk a worker takes
  std::size_t m_current = 0;   // the chunk being handed out
  bool m_stop = false;
  std::vector<std::thread> m_workers;
  // Consumer side.
  std::size_t m_index = 0;          // the next record of the current chunk
  std::uint32_t m_linesBefore = 0;  // lines before the current chunk
  bool m_waited = false;
  std::size_t m_resumeOffset = 0;
  std::uint32_t m_resumeLines = 0;
};

}  // namespace dxf
