// Value texts: decimal digits, code texts with their names, float decimals; the
// value-type table and the entry texts are inline in record/entry_texts.h.
#include "record/value_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "record/entry_texts.h"
#include "store/table_mgr.h"

namespace {

constexpr int kPackedCodeBase = 128;  // values from here on pack a code and a name index
constexpr int kMaxPackedCode = 126;   // highest code that is packed with a name
constexpr int kMaxNameIndex = 512;    // name indices that are packed: below this
constexpr double kFloatLimit = 1e8;   // floats of this magnitude or more are not written
constexpr int kFloatMaxDigits = 6;    // decimals of a float below 1
constexpr double kWholeFraction = 5e-5;  // a fraction below this counts as a whole number

}  // namespace

char* PutDecimal(int value, char* out) {
  // As "%d", without the cost of a printf per value; a serialized client formats
  // thousands of them. The digits come out two at a time from a table of the pairs 00 to
  // 99, last first, straight into their places.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // One digit first: most second values of number pairs are 0 or a small count.
  if (static_cast<uint32_t>(value) < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  if (value < 0) *out++ = '-';
  char* end = out + value_text_detail::DigitCount(magnitude);
  char* p = end;
  while (magnitude >= 100) {
    unsigned pair = magnitude % 100;
    magnitude /= 100;
    *--p = kPairs[2 * pair + 1];
    *--p = kPairs[2 * pair];
  }
  if (magnitude >= 10) {
    *--p = kPairs[2 * magnitude + 1];
    *--p = kPairs[2 * magnitude];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  return end;
}

int PackCodeText(int code, int nameIndex) {
  // Negative parts are refused too: they would unpack as another code and name.
  if (code < 0 || code > kMaxPackedCode || nameIndex < 0 || nameIndex >= kMaxNameIndex) return code;
  return code + kPackedCodeBase * nameIndex;
}

ValueKind KindOfType(int type) { return value_text_detail::KindOf(type); }

void CodeText(const TableMgr& store, int value, char* out, unsigned size) {
  const char* name = value < kPackedCodeBase ? nullptr : store.GetName(value / kPackedCodeBase);
  // A value without a name is a code of its own (a country code such as 218), not a
  // packed one: its digits, and no name is read.
  if (name == nullptr) {
    constexpr unsigned kDigitsMax = 11;  // "-2147483648"
    if (size > kDigitsMax) {
      *PutDecimal(value, out) = '\0';
      return;
    }
    if (size == 0) return;
    char digits[kDigitsMax + 1];
    size_t len = static_cast<size_t>(PutDecimal(value, digits) - digits);
    if (len > size - 1) len = size - 1;
    std::memcpy(out, digits, len);
    out[len] = '\0';
    return;
  }
  // "%d%c  %s" of the code, the mark and the name, cut as snprintf cuts it to the
  // smaller of size and KWREC_CODE_TEXT_MAX + 1 (always ended), without a printf: a
  // client's officers and contacts write such texts.
  if (size == 0) return;
  unsigned kept = (size < KWREC_CODE_TEXT_MAX + 1 ? size : KWREC_CODE_TEXT_MAX + 1) - 1;
  char opening[8];  // the code (0 to 127), the mark and two blanks
  char* openingEnd = PutDecimal(value % kPackedCodeBase, opening);
  *openingEnd++ = static_cast<char>(KWREC_NAME_MARK);
  *openingEnd++ = ' ';
  *openingEnd++ = ' ';
  unsigned n = 0;
  for (const char* p = opening; p < openingEnd && n < kept; ++p) out[n++] = *p;
  for (const char* p = name; *p != '\0' && n < kept; ++p) out[n++] = *p;
  out[n] = '\0';
}

namespace {

// A whole float (most amounts are) written as "%.*f" would write it: its digits, then the
// decimal point and that many zeros; false, nothing written, for any other value. Below
// the float limit the value is exact in a long, so no rounding is involved. Negative zero
// is left to printf, which writes its sign.
bool WholeFloatText(float value, int decimals, char* out, unsigned size) {
  if (value != std::floor(value) || (value == 0 && std::signbit(value))) return false;
  char text[32];
  char* end = text + sizeof text;
  char* p = end;
  long whole = static_cast<long>(value);
  unsigned long digits = whole < 0 ? 0UL - static_cast<unsigned long>(whole) : whole;
  for (int i = 0; i < decimals; ++i) *--p = '0';
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (whole < 0) *--p = '-';
  // snprintf's bound: as much as fits, always ended.
  if (size == 0) return true;
  size_t n = static_cast<size_t>(end - p);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
  return true;
}

}  // namespace

void FloatText(int bits, char* out, unsigned size) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  double magnitude = std::fabs(static_cast<double>(value));
  out[0] = '\0';
  if (!(magnitude < kFloatLimit)) return;  // also a NaN
  // n = how often 1 is multiplied by 10 until it exceeds the magnitude plus one half.
  int n = 0;
  for (double power = 1; power <= magnitude + 0.5 && n < kFloatMaxDigits; power *= 10) n++;
  int decimals = kFloatMaxDigits - n;
  if (decimals > 1 && magnitude - std::floor(magnitude) < kWholeFraction) decimals = 1;
  if (WholeFloatText(value, decimals, out, size)) return;
  std::snprintf(out, size, "%.*f", decimals, static_cast<double>(value));
}

namespace {

}  // namespace

