// Caps on the work one conversion may do, so that a hostile or oversized drawing ends in a
// bounded run. The program sets them from its settings before it reads its input; the kit
// reads them wherever work could grow without bound, and notes each cap that stops work so
// that the program can say which one did.
#pragma once

#include <cstdint>

enum class OdLimit {
  kBlockNesting,      // blocks drawn inside each other
  kPatternLines,      // pattern line pieces of one hatch
  kPrimitives,        // primitives one run draws for its output, every view together
  kBitmapPixels,      // pixels of one bitmap drawn
  kDecompressedSize,  // bytes one decompressed page, part or stream may grow to
  kRecoveryTime,      // seconds the recovery of one damaged drawing may take
};
constexpr int kOdLimitCount = 6;

struct OdLimits {
  int blockNesting = 24;
  std::uint64_t patternLines = 100000;
  std::uint64_t primitives = 50000000;
  std::uint64_t bitmapPixels = std::uint64_t(30000) * 30000;
  std::uint64_t decompressedSize = std::uint64_t(512) << 20;
  double recoverySeconds = 5;
};

// The limits in force (the defaults until the program sets others).
const OdLimits& odLimits();
// Sets the limits and starts a new run: the primitive count and the notes of limits reached
// begin again.
void odSetLimits(const OdLimits& limits);

// The settings key that names a limit ("MaxBlockNesting" ...) and its value in force, as text.
const char* odLimitKey(OdLimit which);
double odLimitValue(OdLimit which);

// Notes that `which` stopped work. The reporter (when one is set) hears of each limit once a
// run, at the moment it is first reached; it may be called from any thread.
void odLimitReached(OdLimit which);
bool odLimitWasReached(OdLimit which);
using OdLimitReporter = void (*)(OdLimit which);
void odSetLimitReporter(OdLimitReporter reporter);

// Whether `bytes` of decompressed data are within the limit; when not, the limit is noted.
bool odDecompressedWithin(std::uint64_t bytes);

// Counts one primitive drawn: false (and the limit noted) once the run has drawn its limit.
bool odCountPrimitive();
