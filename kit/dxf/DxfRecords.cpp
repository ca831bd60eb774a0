#include "DxfRecords.h"

#include <algorithm>
#include <system_error>

namespace dxf {

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view lineAt(std::string_view data, std::size_t pos, std::size_t& next) {
  std::size_t e = data.find('\n', pos);
  if (e == std::string_view::npos) e = data.size();
  next = e + 1;
  return trimBlanks(data.substr(pos, e - pos));
}

// The first line at or after `from` that is a group code 0 followed by a record type: a code
// line "0" is followed by a name, a value "0" by another code line (digits). A guess only: the
// chunk before checks that its last record really ends there.
std::size_t recordStartAfter(std::string_view data, std::size_t from) {
  std::size_t p = data.find('\n', from);
  if (p == std::string_view::npos) return std::string_view::npos;
  ++p;
  while (p < data.size()) {
    std::size_t next = 0;
    std::string_view line = lineAt(data, p, next);
    if (line == "0" && next < data.size()) {
      std::size_t after = 0;
      std::string_view type = lineAt(data, next, after);
      if (!type.empty() && type.front() >= 'A' && type.front() <= 'Z') return p;
    }
    p = next;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view recordType(const Group& head) { return trimBlanks(head.raw.substr(0, head.raw.find('\0'))); }

bool readRecordBody(Tokenizer& tk, std::vector<Group>& groups, std::size_t bodyStart, Group& next) {
  while (true) {
    Group& g = groups.emplace_back();
    if (!tk.next(g)) {
      groups.pop_back();
      return false;
    }
    if (g.code == 0) {
      next = g;
      groups.pop_back();
      return true;
    }
    // Early writers interleave coordinates (10, 11, 20, 21, 30, 31): a Y or Z that did not
    // follow its X joins the nearest X before it that still lacks it.
    if (g.code >= 20 && (isPointX(g.code - 10) || isPointX(g.code - 20))) {
      bool isY = isPointX(g.code - 10);
      int x = isY ? g.code - 10 : g.code - 20;
      bool joined = false;
      std::size_t n = groups.size() - 1;
      for (std::size_t k = n, steps = 0; k > bodyStart && steps < 16; --k, ++steps) {
        Group& p = groups[k - 1];
        if (p.code != x) continue;
        if (isY && !p.hasY) { p.xyz[1] = g.xyz[0]; p.hasY = true; joined = true; }
        else if (!isY && p.hasY && !p.hasZ) { p.xyz[2] = g.xyz[0]; p.hasZ = true; joined = true; }
        break;
      }
      if (joined) groups.pop_back();
    }
  }
}

ParallelRecords::ParallelRecords(std::string_view data, std::size_t start, unsigned workers, std::size_t chunkBytes)
    : m_data(data), m_window(std::size_t(workers) + 2) {
  chunkBytes = std::max<std::size_t>(chunkBytes, 1);
  std::size_t begin = start;
  while (begin < data.size()) {
    Chunk& c = m_chunks.emplace_back();
    c.start = begin;
    std::size_t next = begin + chunkBytes < data.size() ? recordStartAfter(data, begin + chunkBytes) : std::string_view::npos;
    c.end = next == std::string_view::npos ? data.size() : next;
    begin = c.end;
  }
  m_resumeOffset = start;
  m_buffers.resize(m_window);
  if (m_chunks.size() < 2) {
    // Nothing to run ahead of: the caller reads the whole by itself.
    m_chunks.clear();
    return;
  }
  try {
    for (unsigned i = 0; i < std::max(workers, 1u); ++i) m_workers.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No threads to be had: the caller reads the whole by itself.
    stopWorkers();
    m_chunks.clear();
  }
}

ParallelRecords::~ParallelRecords() { stopWorkers(); }

void ParallelRecords::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_workReady.notify_all();
  for (std::thread& t : m_workers) t.join();
  m_workers.clear();
}

void ParallelRecords::work() {
  while (true) {
    std::size_t job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // At most a window of chunks is held ahead of the one being handed out.
      m_workReady.wait(lock, [&] {
        return m_stop || m_nextJob >= m_chunks.size() || m_nextJob < m_current + m_window;
      });
      if (m_stop || m_nextJob >= m_chunks.size()) return;
      job = m_nextJob++;
    }
    tokenize(m_chunks[job], m_buffers[job % m_window]);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_chunks[job].done = true;
    }
    m_chunkDone.notify_all();
  }
}

void ParallelRecords::tokenize(Chunk& c, Buffer& b) const {
  Tokenizer tk(m_data);
  tk.restart(c.start, 0);
  c.stopOffset = c.start;
  c.stopLines = 0;
  try {
    Group head;
    if (!tk.next(head) || head.code != 0) {
      c.failed = true;
      return;
    }
    while (true) {
      if (head.offset >= c.end) {
        c.stopOffset = std::size_t(head.offset);
        c.stopLines = head.line - 1;
        return;
      }
      std::size_t s = b.groups.size();
      b.groups.push_back(head);
      b.starts.push_back(std::uint32_t(s));
      if (!readRecordBody(tk, b.groups, s + 1, head)) {
        c.reachedEnd = true;
        return;
      }
    }
  } catch (...) {
    // The record being read is left to the caller's own tokenizer, which reports its fault.
    c.failed = true;
    if (!b.starts.empty()) {
      const Group& head = b.groups[b.starts.back()];
      c.stopOffset = std::size_t(head.offset);
      c.stopLines = head.line - 1;
      b.groups.resize(b.starts.back());
      b.starts.pop_back();
    }
  }
}

bool ParallelRecords::next(Record& r, bool& last) {
  while (m_current < m_chunks.size()) {
    Chunk& c = m_chunks[m_current];
    Buffer& b = m_buffers[m_current % m_window];
    if (!m_waited) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_chunkDone.wait(lock, [&] { return c.done; });
      m_waited = true;
    }
    if (m_index < b.starts.size()) {
      std::size_t s = b.starts[m_index];
      std::size_t e = m_index + 1 < b.starts.size() ? b.starts[m_index + 1] : b.groups.size();
      ++m_index;
      for (std::size_t i = s; i < e; ++i) b.groups[i].line += m_linesBefore;
      r.head = b.groups[s];
      r.type = recordType(r.head);
      r.groups = std::span<const Group>(b.groups.data() + s + 1, e - s - 1);
      last = c.reachedEnd && m_index == b.starts.size();
      return true;
    }
    bool trusted = !c.failed && !c.reachedEnd && m_current + 1 < m_chunks.size() &&
                   c.stopOffset == m_chunks[m_current + 1].start;
    m_resumeOffset = c.stopOffset;
    m_resumeLines = m_linesBefore + c.stopLines;
    if (!trusted) break;
    m_linesBefore = m_resumeLines;
    b.groups.clear();
    b.starts.clear();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_current;
      m_index = 0;
      m_waited = false;
    }
    m_workReady.notify_all();
  }
  stopWorkers();
  return false;
}

}  // namespace dxf
