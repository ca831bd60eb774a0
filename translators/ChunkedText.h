// The markup of many records made on the machine's cores and written in their order: each chunk
// of records is formatted into a stream of its own, with the target stream's format (precision,
// flags, locale), and the chunks' texts follow one another in the target, so that the document is
// the same on any number of threads. format(out, i) must read shared state only: whatever counts
// or registers (element ids, the object list, class tables) is done on the caller's thread first.
//
// A plan's records mostly sit in thousands of small groups (a block reference's few records
// each), too small to split. While a writer writes to a DeferredMarkup, such a group's markup is
// held back as a job at its place in the text; the jobs of many groups are then made on the cores
// at once and put in their places. A format given to writeInChunks must therefore own what it
// reads (or read what DeferredMarkup::keep holds, or what outlives the flush).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "OdParallelChunks.h"

// The minPerThread of a format that must run on the caller's thread, now (it lists objects as it
// writes them, say).
inline constexpr size_t kOnThisThread = size_t(-1);

// A text stream that holds markup jobs back at their places until flushTo.
class DeferredMarkup : public std::ostringstream {
public:
  // Writes markup to the stream it is given and returns the coordinates it wrote.
  using Job = std::function<uint64_t(std::ostream&)>;

  // Leaves job at the place the text has reached; it is run with the number format in force now.
  void defer(Job job) { m_jobs.push_back(Pending{size_t(tellp()), flags(), precision(), std::move(job)}); }

  // Keeps value until the next flush, for jobs that read it; the reference stays valid until then.
  template <class T>
  T& keep(T value) {
    auto held = std::make_shared<T>(std::move(value));
    T& ref = *held;
    m_kept.push_back(std::move(held));
    return ref;
  }

  size_t jobCount() const { return m_jobs.size(); }
  size_t textSize() { return size_t(tellp()); }

  // Makes the jobs' markup on the cores, writes the text held with it in place to out and starts
  // empty again (keeping its number format). Returns the coordinates the jobs wrote.
  uint64_t flushTo(std::ostream& out) {
    const std::string_view held = view();
    const size_t n = m_jobs.size();
    std::vector<uint64_t> counts(n, 0);
    // Each job's markup ends at ends[j] in its chunk's text.
    std::vector<size_t> ends(n, 0), chunkOf(n, 0);
    const unsigned threads = chunkThreadCount(n, kJobsPerThread);
    std::vector<std::string> texts(threads);
    runInChunks(n, threads, [&](size_t k, size_t begin, size_t end) {
      std::ostringstream text;
      text.copyfmt(*this);
      for (size_t j = begin; j < end; ++j) {
        text.flags(m_jobs[j].flags);
        text.precision(m_jobs[j].precision);
        counts[j] = m_jobs[j].job(text);
        ends[j] = size_t(text.tellp());
        chunkOf[j] = k;
      }
      texts[k] = std::move(text).str();
    });
    size_t from = 0, chunkFrom = 0, lastChunk = 0;
    uint64_t total = 0;
    for (size_t j = 0; j < n; ++j) {
      const Pending& p = m_jobs[j];
      out.write(held.data() + from, std::streamsize(p.offset - from));
      from = p.offset;
      if (chunkOf[j] != lastChunk) {
        lastChunk = chunkOf[j];
        chunkFrom = 0;
      }
      const std::string& t = texts[chunkOf[j]];
      out.write(t.data() + chunkFrom, std::streamsize(ends[j] - chunkFrom));
      chunkFrom = ends[j];
      total += counts[j];
    }
    out.write(held.data() + from, std::streamsize(held.size() - from));
    m_jobs.clear();
    m_kept.clear();
    str(std::string());
    return total;
  }

private:
  static constexpr size_t kJobsPerThread = 64;
  struct Pending {
    size_t offset;
    std::ios_base::fmtflags flags;
    std::streamsize precision;
    Job job;
  };
  std::vector<Pending> m_jobs;
  std::vector<std::shared_ptr<void>> m_kept;
};

// The DeferredMarkup that out is, or null.
inline DeferredMarkup* deferredMarkupOf(std::ostream& out) { return dynamic_cast<DeferredMarkup*>(&out); }

// Writes format(out, i) for i in [0, n) in order, in chunks of at least minPerThread records on
// the cores; a group too small to split is held back when out is a DeferredMarkup. Returns the
// coordinates written now (those of a job held back are counted when it is flushed).
template <class Format>
uint64_t writeInChunks(std::ostream& out, size_t n, size_t minPerThread, Format format) {
  if (n == 0) return 0;
  // Most groups are a block's few records: they are written here without asking for the cores.
  const bool small = minPerThread == kOnThisThread || n < 2 * minPerThread;
  if (small && minPerThread != kOnThisThread) {
    if (DeferredMarkup* deferred = deferredMarkupOf(out)) {
      deferred->defer([n, format = std::move(format)](std::ostream& o) {
        uint64_t count = 0;
        for (size_t i = 0; i < n; ++i) count += format(o, i);
        return count;
      });
      return 0;
    }
  }
  const unsigned threads = small ? 1 : chunkThreadCount(n, minPerThread);
  uint64_t count = 0;
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) count += format(out, i);
    return count;
  }
  std::vector<std::string> texts(threads);
  std::vector<uint64_t> counts(threads, 0);
  runInChunks(n, threads, [&](size_t k, size_t begin, size_t end) {
    std::ostringstream text;
    text.copyfmt(out);
    for (size_t i = begin; i < end; ++i) counts[k] += format(static_cast<std::ostream&>(text), i);
    texts[k] = std::move(text).str();
  });
  for (const std::string& t : texts) out.write(t.data(), std::streamsize(t.size()));
  for (uint64_t c : counts) count += c;
  return count;
}
