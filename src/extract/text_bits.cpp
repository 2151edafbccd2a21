// The per-client bits of the fields that can read as text, kept by the loader: the
// converter's marks are copied in before each block and each line with text adds its field.
#include "extract/text_bits.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/xferprog.h"

namespace {

uint64_t* g_pBits = nullptr;       // the current client's bits, by field number
uint64_t* g_pRuleBits = nullptr;   // the fields the converter may rewrite
unsigned g_nWords = 0;             // words of each bit set
unsigned g_nFields = 0;            // fields covered: 0 to g_nFields - 1
unsigned* g_pPositionField = nullptr;  // field of each 1-based line position, 0 for none
unsigned g_nPositions = 0;         // entries of g_pPositionField
const XferProg* g_pMarked = nullptr;  // the converter whose marks g_pRuleBits holds

void SetBit(uint64_t* bits, unsigned field) { bits[field / 64] |= uint64_t{1} << (field % 64); }

}  // namespace

bool PrepareTextBits(const XferProg& conv) {
  FreeTextBits();
  unsigned fields = conv.MaxFieldNum() + 1;
  unsigned words = (fields + 63) / 64;
  unsigned positions = conv.FieldCount() + 1;
  g_pBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  g_pRuleBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  g_pPositionField = static_cast<unsigned*>(std::calloc(positions, sizeof(unsigned)));
  if (g_pBits == nullptr || g_pRuleBits == nullptr || g_pPositionField == nullptr) {
    FreeTextBits();
    return false;
  }
  g_nWords = words;
  g_nFields = fields;
  g_nPositions = positions;
  g_pMarked = &conv;
  for (unsigned f = 1; f < fields; ++f) {
    // A field listed twice has only its later position; the earlier one carries no field.
    unsigned position = conv.FieldPosition(f);
    if (position != 0 && position < positions) g_pPositionField[position] = f;
    if (!conv.KeepsFieldText(static_cast<int>(f))) SetBit(g_pRuleBits, f);
  }
  return true;
}

void ResetTextBits() {
  if (g_pBits != nullptr) std::memcpy(g_pBits, g_pRuleBits, g_nWords * sizeof(uint64_t));
}

void NoteLineText(unsigned position) {
  if (g_pBits == nullptr || position >= g_nPositions) return;
  unsigned field = g_pPositionField[position];
  if (field != 0) SetBit(g_pBits, field);
}

void FreeTextBits() {
  std::free(g_pBits);
  std::free(g_pRuleBits);
  std::free(g_pPositionField);
  g_pBits = nullptr;
  g_pRuleBits = nullptr;
  g_pPositionField = nullptr;
  g_nWords = 0;
  g_nFields = 0;
  g_nPositions = 0;
  g_pMarked = nullptr;
}

const uint64_t* FieldTextBits(unsigned* words) {
  *words = g_nWords;
  return g_pBits;
}

unsigned FieldAtPosition(unsigned position) {
  return g_pPositionField != nullptr && position < g_nPositions ? g_pPositionField[position] : 0;
}

bool FieldMayHaveText(unsigned fieldNum) {
  if (g_pBits == nullptr || fieldNum >= g_nFields) return true;
  return (g_pBits[fieldNum / 64] >> (fieldNum % 64)) & 1;
}

bool ConverterKeepsText(const XferProg& conv, int fieldNum) {
  if (&conv != g_pMarked || fieldNum <= 0 || static_cast<unsigned>(fieldNum) >= g_nFields)
    return conv.KeepsFieldText(fieldNum);
  unsigned field = static_cast<unsigned>(fieldNum);
  return ((g_pRuleBits[field / 64] >> (field % 64)) & 1) == 0;
}

unsigned ListFieldsMayHaveText(unsigned from, unsigned end, unsigned* out) {
  unsigned n = 0;
  // The bits cover fields from up to covered; none when there are no bits or from is past them.
  unsigned covered = g_pBits == nullptr ? from : (end < g_nFields ? end : g_nFields);
  if (covered < from) covered = from;
  // A word of bits at a time, each set bit taken in turn.
  for (unsigned base = from / 64 * 64; from < covered && base < covered; base += 64) {
    uint64_t word = g_pBits[base / 64];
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
