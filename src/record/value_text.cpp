// Value texts: the value-type table, code texts with their names, float decimals.
#include "record/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "store/table_mgr.h"

namespace {

// Indexed by value type 0..14; types above 14 make nothing.
constexpr ValueKind kKindOfType[] = {
    ValueKind::kNone,   ValueKind::kText,   ValueKind::kCode, ValueKind::kNone,
    ValueKind::kAmount, ValueKind::kFloat,  ValueKind::kFloat, ValueKind::kNumber,
    ValueKind::kText,   ValueKind::kText,   ValueKind::kText, ValueKind::kText,
    ValueKind::kNone,   ValueKind::kNone,   ValueKind::kNumber};
static_assert(kKindOfType[KWDEF_TYPE_CODE] == ValueKind::kCode, "the one type of codes");

// Value subtypes whose code values are plain numbers, written as digits.
constexpr unsigned kPlainNumberSubtypes[] = {163, 164, 192, 193, 236, 241};

constexpr int kPackedCodeBase = 128;  // values from here on pack a code and a name index
constexpr int kMaxPackedCode = 126;   // highest code that is packed with a name
constexpr int kMaxNameIndex = 512;    // name indices that are packed: below this
constexpr double kFloatLimit = 1e8;   // floats of this magnitude or more are not written
constexpr int kFloatMaxDigits = 6;    // decimals of a float below 1
constexpr double kWholeFraction = 5e-5;  // a fraction below this counts as a whole number

// KindOfType's body, inlined where every serialized cell asks it twice.
inline ValueKind KindOf(int type) {
  if (type < 0 || type >= static_cast<int>(std::size(kKindOfType))) return ValueKind::kNone;
  return kKindOfType[type];
}

bool IsPlainNumber(unsigned subtype) {
  for (unsigned plain : kPlainNumberSubtypes)
    if (plain == subtype) return true;
  return false;
}

// text cut to max characters and to the size of out, as "%s" into snprintf of that size.
// Returns the length.
unsigned CopyCut(const char* text, unsigned max, char* out, unsigned size) {
  if (size == 0) return 0;
  unsigned limit = size < max + 1 ? size - 1 : max;
  size_t len = strnlen(text, limit);
  std::memcpy(out, text, len);
  out[len] = '\0';
  return static_cast<unsigned>(len);
}

unsigned Digits(int value, char* out, unsigned size) { return DecimalText(value, out, size, ""); }

// The length of a text the rarer formats wrote (codes with names, floats).
unsigned LengthOf(const char* text) { return static_cast<unsigned>(std::strlen(text)); }

}  // namespace

unsigned DecimalText(int value, char* out, unsigned size, const char* suffix) {
  // As "%d" followed by suffix, without the cost of a printf per value; a serialized
  // client formats thousands of them.
  // The digits come out two at a time from a table of the pairs 00 to 99, last first.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // The digits end in the middle of digits[], so that the 16 bytes from the first one
  // (at most 11 characters and what follows) can be copied as one piece.
  constexpr unsigned kChunk = 16;
  char digits[2 * kChunk] = {};
  char* const end = digits + kChunk;
  char* first = end;  // the digits are written backwards, ending at end
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  while (magnitude >= 100) {
    unsigned pair = magnitude % 100;
    magnitude /= 100;
    *--first = kPairs[2 * pair + 1];
    *--first = kPairs[2 * pair];
  }
  if (magnitude >= 10) {
    *--first = kPairs[2 * magnitude + 1];
    *--first = kPairs[2 * magnitude];
  } else {
    *--first = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--first = '-';
  unsigned count = static_cast<unsigned>(end - first);
  // An out of 16 bytes or more holds the number, a one-character suffix (an amount's
  // "^") and the end, as it nearly always is: the piece is copied and then ended.
  if (size >= kChunk && (suffix[0] == '\0' || suffix[1] == '\0')) {
    std::memcpy(out, first, kChunk);
    out[count] = suffix[0];
    if (suffix[0] == '\0') return count;
    out[count + 1] = '\0';
    return count + 1;
  }
  if (size == 0) return 0;
  unsigned len = count < size ? count : size - 1;
  for (unsigned i = 0; i < len; ++i) out[i] = first[i];
  for (; *suffix != '\0' && len + 1 < size; suffix++) out[len++] = *suffix;
  out[len] = '\0';
  return len;
}

int PackCodeText(int code, int nameIndex) {
  // Negative parts are refused too: they would unpack as another code and name.
  if (code < 0 || code > kMaxPackedCode || nameIndex < 0 || nameIndex >= kMaxNameIndex) return code;
  return code + kPackedCodeBase * nameIndex;
}

ValueKind KindOfType(int type) { return KindOf(type); }

void CodeText(const TableMgr& store, int value, char* out, unsigned size) {
  const char* name = value < kPackedCodeBase ? nullptr : store.GetName(value / kPackedCodeBase);
  // A value without a name is a code of its own (a country code such as 218), not a
  // packed one: its digits, and no name is read.
  if (name == nullptr) {
    Digits(value, out, size);
    return;
  }
  unsigned limit = size < KWREC_CODE_TEXT_MAX + 1 ? size : KWREC_CODE_TEXT_MAX + 1;
  std::snprintf(out, limit, "%d%c  %s", value % kPackedCodeBase, KWREC_NAME_MARK, name);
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

// The cell's text, held in value 2 whichever value its type belongs to.
unsigned CellText(const TableMgr& store, int value2, char* out, unsigned size) {
  return CopyCut(store.Text(value2), KWREC_CELL_TEXT_MAX, out, size);
}

// CodeText with its length.
unsigned CodeTextOf(const TableMgr& store, int value, char* out, unsigned size) {
  CodeText(store, value, out, size);
  return LengthOf(out);
}

// A code value: its digits for the plain-number subtypes (only code values ask), else its
// code text. Inlined into both switches: most code values are plain numbers.
[[gnu::always_inline]] inline unsigned CodeValueText(const TableMgr& store, const KwDef& def,
                                                    int value, char* out, unsigned size) {
  return IsPlainNumber(def.subtype) ? Digits(value, out, size) : CodeTextOf(store, value, out, size);
}

}  // namespace

void FormatValues(const TableMgr& store, const KwDef& def, int value1, int value2,
                  CellTexts* out) {
  out->text1[0] = '\0';
  out->text2[0] = '\0';
  out->len1 = 0;
  out->len2 = 0;
  ValueKind kind1 = KindOf(def.type1);
  switch (kind1) {
    case ValueKind::kText:
      out->len1 = CellText(store, value2, out->text1, sizeof out->text1);
      break;
    case ValueKind::kCode:
      out->len1 = CodeValueText(store, def, value1, out->text1, sizeof out->text1);
      break;
    case ValueKind::kAmount:
      out->len1 = DecimalText(value1, out->text1, sizeof out->text1, "^");
      break;
    case ValueKind::kFloat:
      FloatText(value1, out->text1, sizeof out->text1);
      out->len1 = LengthOf(out->text1);
      break;
    case ValueKind::kNumber:
      out->len1 = Digits(value1, out->text1, sizeof out->text1);
      break;
    case ValueKind::kNone:
      break;
  }
  switch (KindOf(def.type2)) {
    case ValueKind::kText:
      out->len2 = CellText(store, value2, out->text2, sizeof out->text2);
      break;
    case ValueKind::kCode:
      // With the text in value 2, the code is in value 1, and always a code text.
      out->len2 = kind1 == ValueKind::kText
                      ? CodeTextOf(store, value1, out->text2, sizeof out->text2)
                      : CodeValueText(store, def, value2, out->text2, sizeof out->text2);
      break;
    case ValueKind::kNumber:
      out->len2 = Digits(value2, out->text2, sizeof out->text2);
      break;
    case ValueKind::kAmount:
    case ValueKind::kFloat:
    case ValueKind::kNone:
      break;
  }
}
