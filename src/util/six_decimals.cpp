// The "%f" text of a double from its exact binary value: mantissa times a power of two,
// scaled by a million in 128-bit arithmetic and rounded as printf rounds.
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

// A 128-bit product as two 64-bit words, so the arithmetic is the same on every target
// (32-bit compilers have no 128-bit integer type).
struct Wide {
  uint64_t hi, lo;
};

// mantissa (below 2^53) times a million (below 2^20).
Wide TimesMillion(uint64_t mantissa) {
  uint64_t low = (mantissa & 0xFFFFFFFFu) * kMillion;  // below 2^52
  uint64_t high = (mantissa >> 32) * kMillion;         // below 2^41
  Wide w{high >> 32, low + (high << 32)};
  if (w.lo < low) ++w.hi;  // carry out of the low word
  return w;
}

// Bits n and up, n below 128 (the result fits 64 bits for the values used here).
uint64_t BitsFrom(Wide w, int n) {
  if (n >= 64) return w.hi >> (n - 64);
  return n == 0 ? w.lo : w.lo >> n | w.hi << (64 - n);
}

// True when any of bits 0 to n - 1 is set, n from 0 to 127.
bool AnyBitBelow(Wide w, int n) {
  if (n == 0) return false;
  if (n < 64) return (w.lo & ((uint64_t{1} << n) - 1)) != 0;
  if (w.lo != 0) return true;
  return n > 64 && (w.hi & ((uint64_t{1} << (n - 64)) - 1)) != 0;
}

// The magnitude times a million, rounded to nearest with ties to even.
uint64_t ScaledMillionths(double magnitude) {
  int exponent = 0;
  double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int shift = 53 - exponent;  // magnitude = mantissa / 2^shift, and shift > 0 below kLimit
  if (shift >= 128) return 0;  // far below half a millionth
  Wide scaled = TimesMillion(mantissa);
  uint64_t quotient = BitsFrom(scaled, shift);
  // The rest against one half: its top bit is the half, the bits under it decide a tie.
  bool half = (BitsFrom(scaled, shift - 1) & 1) != 0;
  bool above = half && AnyBitBelow(scaled, shift - 1);
  if (above || (half && (quotient & 1) != 0)) ++quotient;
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
