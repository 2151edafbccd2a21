// The per-client bits of the fields that can read as text, kept by the loader: the
// converter's marks are copied in before each block and each line with text adds its field.
#include "extract/text_bits.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/transfer_context.h"
#include "extract/xferprog.h"

namespace {

TextBitsCache& Bits() { return Transfer().textBits; }

void SetBit(uint64_t* bits, unsigned field) { bits[field / 64] |= uint64_t{1} << (field % 64); }

}  // namespace

bool PrepareTextBits(const XferProg& conv) {
  TextBitsCache& b = Bits();
  FreeTextBits();
  unsigned fields = conv.MaxFieldNum() + 1;
  unsigned words = (fields + 63) / 64;
  unsigned positions = conv.FieldCount() + 1;
  b.bits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  b.ruleBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  b.positionField = static_cast<unsigned*>(std::calloc(positions, sizeof(unsigned)));
  if (b.bits == nullptr || b.ruleBits == nullptr || b.positionField == nullptr) {
    FreeTextBits();
    return false;
  }
  b.words = words;
  b.fields = fields;
  b.positions = positions;
  b.marked = &conv;
  for (unsigned f = 1; f < fields; ++f) {
    // A field listed twice has only its later position; the earlier one carries no field.
    unsigned position = conv.FieldPosition(f);
    if (position != 0 && position < positions) b.positionField[position] = f;
    if (!conv.KeepsFieldText(static_cast<int>(f))) SetBit(b.ruleBits, f);
  }
  return true;
}

void ResetTextBits() {
  TextBitsCache& b = Bits();
  if (b.bits != nullptr) std::memcpy(b.bits, b.ruleBits, b.words * sizeof(uint64_t));
}

LineTextMarks MarksForBlock() {
  TextBitsCache& b = Bits();
  if (b.bits == nullptr) return LineTextMarks{nullptr, nullptr, 0};
  return LineTextMarks{b.bits, b.positionField, b.positions};
}

void FreeTextBits() {
  TextBitsCache& b = Bits();
  std::free(b.bits);
  std::free(b.ruleBits);
  std::free(b.positionField);
  b.bits = nullptr;
  b.ruleBits = nullptr;
  b.positionField = nullptr;
  b.words = 0;
  b.fields = 0;
  b.positions = 0;
  b.marked = nullptr;
}

const uint64_t* FieldTextBits(unsigned* words) {
  TextBitsCache& b = Bits();
  *words = b.words;
  return b.bits;
}

unsigned FieldAtPosition(unsigned position) {
  TextBitsCache& b = Bits();
  return b.positionField != nullptr && position < b.positions ? b.positionField[position] : 0;
}

bool FieldMayHaveText(unsigned fieldNum) {
  TextBitsCache& b = Bits();
  if (b.bits == nullptr || fieldNum >= b.fields) return true;
  return (b.bits[fieldNum / 64] >> (fieldNum % 64)) & 1;
}

bool ConverterKeepsText(const XferProg& conv, int fieldNum) {
  TextBitsCache& b = Bits();
  if (&conv != b.marked || fieldNum <= 0 || static_cast<unsigned>(fieldNum) >= b.fields)
    return conv.KeepsFieldText(fieldNum);
  unsigned field = static_cast<unsigned>(fieldNum);
  return ((b.ruleBits[field / 64] >> (field % 64)) & 1) == 0;
}

unsigned ListFieldsMayHaveText(unsigned from, unsigned end, unsigned* out) {
  TextBitsCache& b = Bits();
  unsigned n = 0;
  // The bits cover fields from up to covered; none when there are no bits or from is past them.
  unsigned covered = b.bits == nullptr ? from : (end < b.fields ? end : b.fields);
  if (covered < from) covered = from;
  // A word of bits at a time, each set bit taken in turn.
  for (unsigned base = from / 64 * 64; from < covered && base < covered; base += 64) {
    uint64_t word = b.bits[base / 64];
    if (base < from) word &= ~uint64_t{0} << (from - base);
    while (word != 0) {
      unsigned field = base + static_cast<unsigned>(__builtin_ctzll(word));
      if (field >= covered) break;
      out[n++] = field;
      word &= word - 1;
    }
  }
  // Without bits, and past them, every field may have text.
  for (unsigned field = covered; field < end; ++field) out[n++] = field;
  return n;
}
