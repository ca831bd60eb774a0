/*
 * Holds the limits in force, the primitive count and one flag per limit already reached. Checks
 * compare work with a limit and, when it is exceeded, go through odLimitReached, which tells the
 * reporter once until odSetLimits clears the flags.
 */
#include "OdLimits.h"

#include <atomic>
#include <mutex>

namespace {

OdLimits g_limits;
std::atomic<std::uint64_t> g_primitives{0};
std::atomic<bool> g_reached[kOdLimitCount];
std::atomic<OdLimitReporter> g_reporter{nullptr};

}  // namespace

const OdLimits& odLimits() { return g_limits; }

// The limits are a plain struct read without a lock, so no other thread may be using them during
// this call.
void odSetLimits(const OdLimits& limits) {
  g_limits = limits;
  g_primitives = 0;
  for (auto& r : g_reached) r = false;
}

const char* odLimitKey(OdLimit which) {
  switch (which) {
    case OdLimit::kBlockNesting: return "MaxBlockNesting";
    case OdLimit::kPatternLines: return "MaxPatternLines";
    case OdLimit::kPrimitives: return "MaxPrimitives";
    case OdLimit::kBitmapPixels: return "MaxBitmapPixels";
    case OdLimit::kDecompressedSize: return "MaxDecompressedSize";
    case OdLimit::kRecoveryTime: return "MaxRecoverySeconds";
  }
  return "";
}

double odLimitValue(OdLimit which) {
  switch (which) {
    case OdLimit::kBlockNesting: return g_limits.blockNesting;
    case OdLimit::kPatternLines: return double(g_limits.patternLines);
    case OdLimit::kPrimitives: return double(g_limits.primitives);
    case OdLimit::kBitmapPixels: return double(g_limits.bitmapPixels);
    case OdLimit::kDecompressedSize: return double(g_limits.decompressedSize);
    case OdLimit::kRecoveryTime: return g_limits.recoverySeconds;
  }
  return 0;
}

void odLimitReached(OdLimit which) {
  // exchange returns the old flag, so of several threads arriving together just one goes on to
  // report.
  if (g_reached[int(which)].exchange(true)) return;
  static std::mutex m;
  // Reporter calls run one at a time. The mutex is not recursive, so a reporter must not itself
  // cause another limit's first report.
  std::lock_guard<std::mutex> lock(m);
  if (OdLimitReporter r = g_reporter.load()) r(which);
}

bool odLimitWasReached(OdLimit which) { return g_reached[int(which)]; }

void odSetLimitReporter(OdLimitReporter reporter) { g_reporter = reporter; }

bool odDecompressedWithin(std::uint64_t bytes) {
  if (bytes <= g_limits.decompressedSize) return true;
  odLimitReached(OdLimit::kDecompressedSize);
  return false;
}

bool odCountPrimitive() {
  // fetch_add returns the count before this call: with a limit of 3, calls one to three see 0, 1
  // and 2 and pass, and the fourth sees 3.
  if (g_primitives.fetch_add(1, std::memory_order_relaxed) < g_limits.primitives) return true;
  odLimitReached(OdLimit::kPrimitives);
  return false;
}
