// The markup of many records made on the machine's cores and written in their order: each chunk
// of records is formatted into a stream of its own, with the target stream's format (precision,
// flags, locale), and the chunks' texts follow one another in the target, so that the document is
// the same on any number of threads. format(out, i) must read shared state only: whatever counts
// or registers (element ids, the object list, class tables) is done on the caller's thread first.
#pragma once

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "OdParallelChunks.h"

template <class Format>
void writeInChunks(std::ostream& out, size_t n, size_t minPerThread, Format&& format) {
  // Most groups are a block's few records: they are written here without asking for the cores.
  const unsigned threads = n < 2 * minPerThread ? 1 : chunkThreadCount(n, minPerThread);
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) format(out, i);
    return;
  }
  std::vector<std::string> texts(threads);
  runInChunks(n, threads, [&](size_t begin, size_t end) {
    std::ostringstream text;
    text.copyfmt(out);
    for (size_t i = begin; i < end; ++i) format(static_cast<std::ostream&>(text), i);
    // Chunk k starts at n * k / threads (runInChunks' split).
    unsigned k = 0;
    while (k + 1 < threads && n * (k + 1) / threads <= begin) ++k;
    texts[k] = std::move(text).str();
  });
  for (const std::string& t : texts) out.write(t.data(), std::streamsize(t.size()));
}
