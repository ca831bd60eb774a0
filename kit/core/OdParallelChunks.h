// Work over an index range split into contiguous chunks, one per core of the machine. The
// caller's thread takes the last chunk; an exception of any chunk reaches the caller after all
// chunks ended. Results must go to slots of their own index, so that the outcome is the same
// whatever the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <type_traits>
#include <vector>

// The most threads that chunked work uses; 0, the default, is the machine's cores. Tests set 1
// to compare a single-threaded run with one on all cores.
inline std::atomic<unsigned>& chunkThreadLimit() {
  static std::atomic<unsigned> limit{0};
  return limit;
}

// The number of threads for n items of which each thread should have at least minPerThread.
inline unsigned chunkThreadCount(size_t n, size_t minPerThread) {
  const unsigned limit = chunkThreadLimit().load();
  const unsigned cores = limit > 0 ? limit : std::max(1u, std::thread::hardware_concurrency());
  const size_t byWork = minPerThread > 0 ? n / minPerThread : n;
  return unsigned(std::max<size_t>(1, std::min<size_t>(cores, byWork)));
}

// work(chunk, begin, end) for every chunk of [0, n), on up to `threads` threads: chunk k of
// `threads` covers [n * k / threads, n * (k + 1) / threads). A work of two parameters is called
// as work(begin, end).
template <class Work>
void runInChunks(size_t n, unsigned threads, Work&& work) {
  if (n == 0) return;
  threads = unsigned(std::clamp<size_t>(threads, 1, n));
  auto run = [&work](size_t k, size_t begin, size_t end) {
    if constexpr (std::is_invocable_v<Work&, size_t, size_t, size_t>) work(k, begin, end);
    else work(begin, end);
  };
  if (threads == 1) {
    run(0, 0, n);
    return;
  }
  std::vector<std::exception_ptr> errors(threads);
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  auto chunk = [&](unsigned i) {
    try {
      run(i, n * i / threads, n * (i + 1) / threads);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  for (unsigned i = 0; i + 1 < threads; ++i) pool.emplace_back(chunk, i);
  chunk(threads - 1);
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}
