/*
 * Checks the text that p2x and p2y make from coordinates. Fixed examples cover short forms, huge
 * values and values that are not finite. After that, random values at precisions 0 to 8 are
 * compared with coordinateByToChars, which builds the expected text from exactly rounded digits.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "TestSupport.h"

TEST(CoordinateText, ShortDecimalForm) {
  struct Case {
    // Rounding keeps the sign, so -0.001 gives "-0". Zeros before the decimal point stay, as in
    // 100.
    double value;
    const char* text;
  } cases[] = {{12.0, "12"},   {12.5, "12.5"},  {12.05, "12.05"}, {-0.001, "-0"}, {1000.0, "1000"},
               {0, "0"},       {0.004, "0"},    {0.006, "0.01"},  {-2.5, "-2.5"}, {100, "100"},
               {10, "10"},     {2500, "2500"},  {0.1, "0.1"},     {-12.345, "-12.35"}};
  TRANS_BASE2 t;
  for (const Case& c : cases) {
    EXPECT_STREQ(t.p2x(c.value), c.text) << c.value;
    EXPECT_STREQ(t.p2y(c.value), c.text) << c.value;
  }
}

TEST(CoordinateText, XAndYTextsLiveTogether) {
  TRANS_BASE2 t;
  // Both pointers are read after both calls, so the y text must not overwrite the x text.
  const char* x = t.p2x(1);
  const char* y = t.p2y(2);
  EXPECT_STREQ(x, "1");
  EXPECT_STREQ(y, "2");
}

TEST(CoordinateText, BrokenGeometryStaysInsideTheBuffer) {
  TRANS_BASE2 t;
  const char* huge = t.p2x(-1e300);
  // Fixed notation would need 301 digits here, so the text has to take a shorter form that still
  // reads back as the same value.
  EXPECT_LT(std::strlen(huge), 50u);
  EXPECT_DOUBLE_EQ(std::atof(huge), -1e300);
  EXPECT_STREQ(t.p2y(std::nan("")), "0");
  EXPECT_STREQ(t.p2y(std::numeric_limits<double>::infinity()), "0");
  EXPECT_LT(std::strlen(t.p2x(1e46)), 50u);
  EXPECT_STREQ(t.p2x(1e40), "10000000000000000303786028427003666890752");
}

// The text every coordinate has always had: std::to_chars' exactly rounded fixed digits, then
// ".00" and a trailing zero cut. The writer takes a quicker road to the digits; it must land on
// the same text, near-halves and ties included.
static std::string coordinateByToChars(double value, int precision) {
  char buffer[64];
  // One byte is held back because to_chars writes no terminator.
  auto r = std::to_chars(buffer, buffer + 63, value, std::chars_format::fixed, precision);
  *r.ptr = '\0';
  size_t n = size_t(r.ptr - buffer);
  if (std::strstr(buffer, ".00") != nullptr) n = n >= 3 ? n - 3 : 0;
  else if (n > 0 && buffer[n - 1] == '0') --n;
  buffer[n] = '\0';
  // At one digit, 12.0 first loses its zero and then the bare point, which leaves 12.
  if (n > 0 && buffer[n - 1] == '.') buffer[--n] = '\0';
  return buffer;
}

TEST(CoordinateText, SameDigitsAsExactRounding) {
  TRANS_BASE2 t;
  const double ties[] = {0.0, -0.0, 0.005, -0.005, 0.125, -0.375, 1.005, 2.675, 0.045, 123456.785, 0.5, 2.5,
                         1e-9, -1e-9, 999999999999.995, 1e14 + 0.25, 4.35, 8.0000005, 0.0000015, 1e15, 1e16};
  // A fixed, nonzero start repeats the same sequence from run to run; from zero, these shifts
  // would produce nothing but zeros.
  unsigned long long seed = 88172645463325252ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int precision = 0; precision <= 8; ++precision) {
    t.SetCoordinatePrecision(precision);
    for (double v : ties) EXPECT_EQ(t.p2x(v), coordinateByToChars(v, precision)) << v << " p" << precision;
    for (int i = 0; i < 20000; ++i) {
      double v;
      switch (i % 3) {
        case 0: v = double(int64_t(next() % 2000000001) - 1000000000) / 1000.0 + 0.0005; break;  // halves at 3 digits
        // The shift leaves 53 random bits, the full precision of a double. Exponents from -80 to
        // -21 keep the result below 2 to the power 32.
        case 1: v = std::ldexp(double(next() >> 11), int(next() % 60) - 80); break;
        default: v = double(int64_t(next() % 20000001) - 10000000) / std::pow(10.0, double(next() % 8)); break;
      }
      if (next() & 1) v = -v;
      // Stops at the first mismatch rather than reporting thousands, while the short list of ties
      // above reports all of its own.
      ASSERT_EQ(t.p2y(v), coordinateByToChars(v, precision)) << v << " p" << precision;
    }
  }
}
