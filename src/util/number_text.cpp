// The readings of numbers in texts that the field access, the converters and the
// mapping share: atol's and atof's values, without the cost of the C library's calls.
#include "util/number_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

HeldNumberHook g_pHeldNumberHook = nullptr;  // told of every reading held to the range

// A reading past the 32-bit range: held to it, and told. Kept out of line so that the
// readings (nearly all within range) stay small enough to be inlined where they are used.
[[gnu::cold, gnu::noinline]] long HeldToRange(const char* text, int64_t value) {
  if (value == INT32_MIN) return INT32_MIN;  // the one magnitude past INT32_MAX that fits
  long kept = value > INT32_MAX ? INT32_MAX : INT32_MIN;
  if (g_pHeldNumberHook != nullptr) g_pHeldNumberHook(text, kept);
  return kept;
}

// Digits and commas that are read without a test of the magnitude: 18 digits stay below
// 2^63.
constexpr ptrdiff_t kUncheckedChars = 18;

// The magnitude of the digits at p (commas passed over with kSkipCommas), held past
// either 32-bit limit once it gets there: the digits after that no longer matter.
template <bool kSkipCommas>
[[gnu::cold, gnu::noinline]] int64_t CheckedMagnitude(const char* p) {
  int64_t magnitude = 0;
  constexpr int64_t kBeyond = static_cast<int64_t>(INT32_MAX) + 2;  // past either limit
  for (;; ++p) {
    unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) {
      if (kSkipCommas && *p == ',') continue;
      break;
    }
    if (magnitude < kBeyond) magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

// strtol's reading in the C locale, done here because the mapping converts tens of
// thousands of texts per client: white space, a sign, then digits. Past the 32-bit range
// the digits no longer matter, as the result is held to it. kSkipCommas reads the text as
// if its commas were gone, wherever they are, without changing it.
template <bool kSkipCommas>
[[gnu::always_inline]] inline long ReadLong(const char* text) {
  const char* p = text;
  bool negative = false;
  // Most texts read begin with a digit: no blank, comma or sign to pass.
  if (static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0' > 9) {
    while ((kSkipCommas && *p == ',') || *p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
  }
  // Up to kUncheckedChars digits and commas cannot take the magnitude past 63 bits, so it
  // is gathered without a test per digit (unsigned, so that a longer run only wraps); a
  // longer run is read again by the checked walk.
  const char* digits = p;
  uint64_t gathered = 0;
  for (;; ++p) {
    // One unsigned test tells a digit; only what is not one can be a comma.
    unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) {
      if (kSkipCommas && *p == ',') continue;
      break;
    }
    gathered = gathered * 10 + digit;
  }
  int64_t magnitude = static_cast<int64_t>(gathered);
  if (p - digits > kUncheckedChars) [[unlikely]]
    magnitude = CheckedMagnitude<kSkipCommas>(digits);
  if (magnitude > INT32_MAX) [[unlikely]]
    return HeldToRange(text, negative ? -magnitude : magnitude);
  return static_cast<long>(negative ? -magnitude : magnitude);
}

}  // namespace

long TextToLong(const char* text) { return ReadLong<false>(text); }

namespace {
// Exact powers of ten: every one up to 10^22 is a double without rounding.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kExactDigits = 15;  // a number of this many digits is below 2^53
}  // namespace

double TextToDouble(const char* text) {
  // The texts read this way are mostly plain decimals such as "0.125": for those, the
  // digits as a whole number divided by the power of ten of the decimals is the value
  // strtod gives, since both operands are exact and the one division is rounded
  // correctly. Anything else (blanks, exponents, more digits, trailing text) is left to
  // strtod (atof by definition, spelled so because the old Windows C library's atof
  // does not read "nan" and "inf").
  // The empty text first: the converters' rules read many fields that hold nothing.
  if (*text == '\0') return 0.0;
  const char* p = text;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // digits after the point; -1 before it
  for (;; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (++count > kExactDigits) return std::strtod(text, nullptr);
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      if (decimals >= 0) ++decimals;
    } else if (*p == '.' && decimals < 0) {
      decimals = 0;
    } else {
      break;
    }
  }
  if (*p != '\0' || count == 0) return std::strtod(text, nullptr);
  double value = static_cast<double>(digits);
  if (decimals > 0) value /= kPowersOfTen[decimals];
  return negative ? -value : value;
}

long TextToLongWithoutCommas(const char* text) { return ReadLong<true>(text); }

void SetHeldNumberHook(HeldNumberHook hook) { g_pHeldNumberHook = hook; }
