// Short decimal text of paper coordinates: fixed notation with the coordinate precision, then
// trailing zeros and the point cut.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

#include "Log.h"
#include "TRANS_BASE2.h"

namespace {
// The fixed text std::to_chars gives for a plain coordinate, without its general (and, over a
// plan's millions of coordinates, costly) exact digit search. value * 10^precision lies within
// half an ulp of the exact product, so rounding it gives the exactly rounded digits whenever it
// is more than that distance away from a half; any other value (near a half, too large, not a
// number) leaves ptr null for to_chars to decide.
std::to_chars_result FixedDigitsQuick(double value, int precision, char* buffer) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
  std::to_chars_result none{nullptr, std::errc()};
  if (precision < 1 || precision > 6) return none;
  const double s = std::fabs(value) * kScale[precision];
  if (!(s < 1e15)) return none;
  const double whole = std::floor(s);
  const double frac = s - whole;  // exact below 2^52
  if (!(std::fabs(frac - 0.5) > s * 4e-16 + 1e-300)) return none;
  const uint64_t n = uint64_t(whole) + (frac > 0.5 ? 1 : 0);
  char* p = buffer;
  if (std::signbit(value)) *p++ = '-';
  char digits[24];
  int count = 0;
  uint64_t rest = n;
  do {
    digits[count++] = char('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  // At least one digit before the point.
  while (count <= precision) digits[count++] = '0';
  for (int i = count - 1; i >= precision; --i) *p++ = digits[i];
  *p++ = '.';
  for (int i = precision - 1; i >= 0; --i) *p++ = digits[i];
  return std::to_chars_result{p, std::errc()};
}
}  // namespace

const char* TRANS_BASE2::CoordinateText(double value, int32_t precision, char* buffer) {
  constexpr size_t kSize = 50;
  // Broken geometry must not break the document: a value that is not a number is written as 0,
  // and one too long for fixed notation in the buffer in exponent form.
  if (!std::isfinite(value)) value = 0.0;
  precision = precision < 0 ? 0 : (precision > 17 ? 17 : precision);
  auto fixed = FixedDigitsQuick(value, precision, buffer);
  if (fixed.ptr == nullptr) fixed = std::to_chars(buffer, buffer + kSize - 1, value, std::chars_format::fixed, precision);
  if (fixed.ec != std::errc()) {
    auto sci = std::to_chars(buffer, buffer + kSize - 1, value, std::chars_format::scientific, precision);
    *sci.ptr = '\0';
    return buffer;
  }
  *fixed.ptr = '\0';
  size_t n = size_t(fixed.ptr - buffer);
  if (std::strstr(buffer, ".00") != nullptr) {
    n = n >= 3 ? n - 3 : 0;
  } else if (n > 0 && buffer[n - 1] == '0') {
    --n;
  }
  buffer[n] = '\0';
  if (n > 0 && buffer[n - 1] == '.') buffer[--n] = '\0';
  return buffer;
}

const char* TRANS_BASE2::FormatCoordinate(double value, char* buffer, const char* errorMessage) {
  try {
    ++m_coordinateCount;
    return CoordinateText(value, m_precision, buffer);
  } catch (const std::exception&) {
    printMessage(errorMessage);
  }
  return buffer;
}

const char* TRANS_BASE2::p2x(double value) { return FormatCoordinate(value, m_xText, "Error in p2x"); }
const char* TRANS_BASE2::p2y(double value) { return FormatCoordinate(value, m_yText, "Error in p2y"); }
