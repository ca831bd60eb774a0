#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "TestSupport.h"

TEST(CoordinateText, ShortDecimalForm) {
  struct Case {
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
  const char* x = t.p2x(1);
  const char* y = t.p2y(2);
  EXPECT_STREQ(x, "1");
  EXPECT_STREQ(y, "2");
}

TEST(CoordinateText, BrokenGeometryStaysInsideTheBuffer) {
  TRANS_BASE2 t;
  const char* huge = t.p2x(-1e300);
  EXPECT_LT(std::strlen(huge), 50u);
  EXPECT_DOUBLE_EQ(std::atof(huge), -1e300);
  EXPECT_STREQ(t.p2y(std::nan("")), "0");
  EXPECT_STREQ(t.p2y(std::numeric_limits<double>::infinity()), "0");
  EXPECT_LT(std::strlen(t.p2x(1e46)), 50u);
  EXPECT_STREQ(t.p2x(1e40), "10000000000000000303786028427003666890752");
}
