// Small helpers the benchmark programs share: unpacking a gzip input, and the clocks and
// memory figures they print.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <zlib.h>

// Unpacks the gzip file `gz` into `dir` under its name without ".gz"; the unpacked path. A
// file that cannot be read or written whole ends the program with status 2, naming `program`.
inline std::string benchUnpackGzip(const char* program, const std::string& gz, const std::string& dir) {
  const std::string out = dir + "/" + std::filesystem::path(gz).stem().string();
  gzFile in = gzopen(gz.c_str(), "rb");
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!in || !f) {
    std::fprintf(stderr, "%s: cannot unpack %s\n", program, gz.c_str());
    std::exit(2);
  }
  static char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) std::fwrite(buf, 1, std::size_t(n), f);
  const bool ok = n == 0;
  gzclose(in);
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "%s: cannot unpack %s\n", program, gz.c_str());
    std::exit(2);
  }
  return out;
}

// The process's user CPU time so far, in seconds.
inline double benchUserSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

// The process's peak resident memory so far, in MB.
inline double benchPeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// A monotonic wall clock, in seconds.
inline double benchNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
