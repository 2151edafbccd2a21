// SixDecimalsText against the texts "%f" writes: rounding of exact ties, signs of values
// that round to zero, the cut at the buffer size, and the values left to printf.
#include "util/six_decimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Text(double value, unsigned size = 64) {
  char out[64];
  SixDecimalsText(value, out, size);
  return out;
}

TEST(SixDecimalsText, WritesAsPercentFDoes) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "12.500000"},
      {25, "25.000000"},
      {0.07 * 100, "7.000000"},       // 7.000000000000001
      {0.0078125, "0.007812"},        // an exact tie rounds to the even digit
      {0.0234375, "0.023438"},        // and up when that digit is odd
      {-5e-7, "-0.000000"},           // just below the tie: the sign stays
      {-1e-320, "-0.000000"},
      {999999999999.9999, "999999999999.999878"},
      {1e15, "1000000000000000.000000"},  // beyond the fast range
      {-HUGE_VAL, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.text) << c.value;
}

// Values spread over the whole fast range, with exponents that put the rounding bit in
// either word of the wide product, against printf itself.
TEST(SixDecimalsText, AgreesWithPrintfOverTheFastRange) {
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    double unit = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    double value = std::ldexp(unit, static_cast<int>(state % 100) - 60);
    if (i % 2 != 0) value = -value;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", value);
    ASSERT_EQ(Text(value), expected) << std::hexfloat << value;
  }
}

TEST(SixDecimalsText, CutsAtTheBufferSize) {
  EXPECT_EQ(Text(12.5, 5), "12.5");
  EXPECT_EQ(Text(-3.25, 2), "-");
  EXPECT_EQ(Text(12.5, 1), "");
  char untouched[2] = {'x', 'x'};
  SixDecimalsText(1.0, untouched, 0);
  EXPECT_EQ(untouched[0], 'x');
}

}  // namespace
