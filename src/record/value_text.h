// Value texts: how the two 32-bit values of a Cell become the texts of its keyword
// record entry, by the value types of the keyword's definition.
#ifndef RECORD_VALUE_TEXT_H
#define RECORD_VALUE_TEXT_H

#include <cstdint>
#include <cstring>

#include "record/kw_def.h"
#include "record/kw_record_format.h"

class TableMgr;

// What a value type makes of a value.
enum class ValueKind { kNone, kText, kCode, kAmount, kFloat, kNumber };
ValueKind KindOfType(int type);  // kNone for 0, 3, 12, 13 and types above 14

// The entry texts of a value pair by its definition's value types (PutValueTexts,
// PutText1) are in record/entry_texts.h.

// value in decimal at out (at most 11 characters, no NUL); returns the end of the digits.
char* PutDecimal(int value, char* out);

namespace value_text_detail {
// Digits of a magnitude: the bit length gives the count to within one, a power of ten
// settles it.
inline unsigned DigitCount(uint32_t magnitude) {
  static constexpr uint32_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
  magnitude |= 1;  // 0 has one digit, as 1 has
  unsigned bits = 32 - static_cast<unsigned>(__builtin_clz(magnitude));
  unsigned guess = bits * 1233 >> 12;  // 1233 / 4096 is just above log10(2); at most 9
  return guess + (magnitude >= kPowers[guess] ? 1 : 0);
}
}  // namespace value_text_detail

// PutDecimal at out with room for at least 16 bytes, whose bytes after the digits may be
// overwritten (with zeros). A magnitude below 10^8, nearly every value, is formatted
// without a branch on its digits: the eight digits are made at once in a 64-bit word
// (little-endian, the first digit lowest), the leading zeros shifted out, and the word
// stored whole. The count of digits and the loop over them were mispredicted at nearly
// every value: their lengths follow no pattern.
inline char* PutDecimalInRoom(int value, char* out) {
  // One digit first, as PutDecimal: most second values of number pairs are 0 or small.
  if (static_cast<uint32_t>(value) < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  if (magnitude >= 100000000u) [[unlikely]] return PutDecimal(value, out);
  *out = '-';
  out += value < 0 ? 1 : 0;
  // Two lanes of four digits, then four of two, then eight of one; each step divides
  // every lane by a multiplication and a shift that are exact for the lane's range.
  uint64_t x = (magnitude / 10000) | (uint64_t{magnitude % 10000} << 32);
  uint64_t hundreds = (x * 5243 >> 19) & 0x0000007F0000007FULL;  // lane / 100 below 10,000
  uint64_t y = hundreds | ((x - hundreds * 100) << 16);
  uint64_t tens = (y * 103 >> 10) & 0x000F000F000F000FULL;  // lane / 10 below 100
  uint64_t digits = tens | ((y - tens * 10) << 8);
  unsigned n = value_text_detail::DigitCount(magnitude);
  uint64_t text = (digits + 0x3030303030303030ULL) >> (8 * (8 - n));
  std::memcpy(out, &text, sizeof text);
  return out + n;
}

// The code value of a code and a name index (TableMgr::AddName): code + 128 x nameIndex
// when 0 <= code <= 126 and 0 <= nameIndex < 512, else code unchanged.
int PackCodeText(int code, int nameIndex);

// A code value: below 128 its digits; else code (value % 128), the byte 0xF1, two blanks
// and name (value / 128) of the store, cut to 70 characters; the digits of the whole
// value when the store has no such name.
void CodeText(const TableMgr& store, int value, char* out, unsigned size);
// The bit pattern of a 32-bit float with its computed decimals; "" for a magnitude of
// 1e8 or more, and for a value that is not a number.
void FloatText(int bits, char* out, unsigned size);

#endif  // RECORD_VALUE_TEXT_H
