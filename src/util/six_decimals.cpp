// The "%f" text of a double from its exact binary value: mantissa times a power of two,
// scaled by a million in 128-bit integers and rounded as printf rounds.
#include "util/six_decimals.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Below this magnitude the binary exponent is negative and the millionths fit 64 bits
// (under 10^18); larger values, infinities and NaNs go to printf.
constexpr double kLimit = 1e12;
constexpr uint64_t kMillion = 1000000;

// The magnitude times a million, rounded to nearest with ties to even.
uint64_t ScaledMillionths(double magnitude) {
  int exponent = 0;
  double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int shift = 53 - exponent;  // magnitude = mantissa / 2^shift, and shift > 0 below kLimit
  if (shift >= 128) return 0;  // far below half a millionth
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kMillion;
  unsigned __int128 one = 1;
  auto quotient = static_cast<uint64_t>(scaled >> shift);
  unsigned __int128 rest = scaled & ((one << shift) - 1);
  unsigned __int128 half = one << (shift - 1);
  if (rest > half || (rest == half && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

}  // namespace

void SixDecimalsText(double value, char* out, unsigned size) {
  double magnitude = std::fabs(value);
  if (!(magnitude < kLimit)) {
    std::snprintf(out, size, "%f", value);
    return;
  }
  uint64_t millionths = ScaledMillionths(magnitude);
  char text[40];
  char* end = text + sizeof text;
  char* p = end;
  uint64_t fraction = millionths % kMillion;
  for (int i = 0; i < 6; ++i) {
    *--p = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  *--p = '.';
  uint64_t whole = millionths / kMillion;
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  // printf writes the sign of every negative value, also one that rounds to zero.
  if (std::signbit(value)) *--p = '-';
  if (size == 0) return;
  size_t n = static_cast<size_t>(end - p);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
}
