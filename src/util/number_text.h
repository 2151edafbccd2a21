// Numbers read from texts: atol's and atof's values, read without the C library's
// calls since the mapping converts tens of thousands of texts per client.
#ifndef UTIL_NUMBER_TEXT_H
#define UTIL_NUMBER_TEXT_H

#include <cstdint>
#include <cstring>

// atol semantics (leading white space, optional sign, leading digits; 0 without
// digits), held to the signed 32-bit range that amounts have.
long TextToLong(const char* text);
// std::atof's value of text: the same double, bit for bit, for every text.
double TextToDouble(const char* text);
// TextToLong of the text with every comma removed (RemoveCommas, then TextToLong), read
// in one pass and without changing the text: the commas are passed over wherever they are.
long TextToLongWithoutCommas(const char* text);

// TextToLongWithoutCommas of a text in a buffer of which at least 16 bytes were written
// (a field buffer cleared before a field was read into it). A number of up to seven digits
// after an optional minus, followed by no comma (most amounts of a client), is read from
// the buffer's first bytes at once, without a branch per digit: the numbers' lengths
// follow no pattern a branch could foresee. Any other text is read in full.
inline long BufferTextToLongWithoutCommas(const char* text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  bool negative = text[0] == '-';
  const char* digits = text + (negative ? 1 : 0);
  uint64_t lane;
  std::memcpy(&lane, digits, sizeof lane);  // little-endian: digits[0] in the low byte
  // The top bit of each byte below '0' and of each above '9': the lowest one set is exact
  // (borrows and carries only run upwards, from a byte already set).
  uint64_t other = (((lane - '0' * kOnes) & ~lane) | ((lane + (0x7F - '9') * kOnes) | lane)) & kTops;
  unsigned n = static_cast<unsigned>(__builtin_ctzll(other | 0x8000000000000000ULL)) / 8;
  bool ended = (other >> (8 * n + 7)) & 1;  // false when the eight bytes are all digits
  if ((n == 0) | !ended | (digits[n] == ',')) return TextToLongWithoutCommas(text);
  // The n digits moved to the top bytes (zeros before them), then paired up: each step
  // joins neighbours into a number of twice as many digits.
  uint64_t v = (lane - '0' * kOnes) << (64 - 8 * n);
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
  long value = static_cast<long>(v);
  return negative ? -value : value;
}

// Called with the text and the value kept whenever a reading of TextToLong or
// TextToLongWithoutCommas is held to the 32-bit range (the review notes listen); null,
// as at load, for none.
using HeldNumberHook = void (*)(const char* text, long kept);
void SetHeldNumberHook(HeldNumberHook hook);

#endif  // UTIL_NUMBER_TEXT_H
