// Which fields of the loaded client can read as text: a bit per field, so that a read of
// an empty field (most reads are) is answered without the line index and the line.
#ifndef EXTRACT_TEXT_BITS_H
#define EXTRACT_TEXT_BITS_H

#include <cstdint>

class XferProg;

// Sizes the bits for the converter's fields and marks, once per transfer, each field the
// converter may rewrite (KeepsFieldText false): such a field can read as text even when
// its line is empty. False when the memory cannot be had.
bool PrepareTextBits(const XferProg& conv);
// Before each client block: only the converter's marks.
void ResetTextBits();
// Where the loader notes the block's lines that hold text: the bits and the field of each
// line position, taken once per block, since a block notes hundreds of lines.
struct LineTextMarks {
  uint64_t* bits;                 // the current client's bits; null when there are none
  const unsigned* positionField;  // the field of each 1-based line position, 0 for none
  unsigned positions;             // entries of positionField; 0 when there are no bits
};
LineTextMarks MarksForBlock();
// The block's line at 1-based position holds text.
inline void NoteLineText(const LineTextMarks& marks, unsigned position) {
  if (position >= marks.positions) return;
  unsigned field = marks.positionField[position];
  if (field != 0) marks.bits[field / 64] |= uint64_t{1} << (field % 64);
}
// NoteLineText when hasText, without a branch on it: a line without text or field or-s in 0.
inline void NoteLineTextIf(const LineTextMarks& marks, unsigned position, bool hasText) {
  if (position >= marks.positions) return;
  unsigned field = marks.positionField[position];
  marks.bits[field / 64] |= static_cast<uint64_t>(hasText & (field != 0)) << (field % 64);
}
void FreeTextBits();
// The current client's bits (field f is bit f % 64 of word f / 64) and, in *words, their
// number of words; null when there are none.
const uint64_t* FieldTextBits(unsigned* words);
// The field that data line `position` (1-based) carries; 0 for none.
unsigned FieldAtPosition(unsigned position);

// False only when the field's line held no text when loaded (it never gains any: reads
// only write back shorter texts) and the converter leaves its text alone, so that RawField
// and GetField of it give the empty text. True when unsure (no bits, a field outside them).
bool FieldMayHaveText(unsigned fieldNum);

// Every field from `from` up to (not including) `end` that FieldMayHaveText, in order,
// into out (room for end - from fields); returns how many. A run of fields read in turn
// so passes over the empty ones a word of bits at a time.
unsigned ListFieldsMayHaveText(unsigned from, unsigned end, unsigned* out);

// conv.KeepsFieldText(fieldNum), answered from the marks when they were made for conv:
// every field read with text asks it, and the marks hold the same answer without a call.
bool ConverterKeepsText(const XferProg& conv, int fieldNum);

#endif  // EXTRACT_TEXT_BITS_H
