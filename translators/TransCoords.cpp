// Short decimal text of paper coordinates: fixed notation with the coordinate precision, then
// trailing zeros and the point cut.
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

#include "Log.h"
#include "TRANS_BASE2.h"

const char* TRANS_BASE2::FormatCoordinate(double value, char* buffer, const char* errorMessage) {
  constexpr size_t kSize = 50;
  try {
    ++m_coordinateCount;
    // Broken geometry must not break the document: a value that is not a number is written as 0,
    // and one too long for fixed notation in the buffer in exponent form.
    if (!std::isfinite(value)) value = 0.0;
    int precision = m_precision < 0 ? 0 : (m_precision > 17 ? 17 : m_precision);
    auto fixed = std::to_chars(buffer, buffer + kSize - 1, value, std::chars_format::fixed, precision);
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
  } catch (const std::exception&) {
    printMessage(errorMessage);
  }
  return buffer;
}

const char* TRANS_BASE2::p2x(double value) { return FormatCoordinate(value, m_xText, "Error in p2x"); }
const char* TRANS_BASE2::p2y(double value) { return FormatCoordinate(value, m_yText, "Error in p2y"); }
