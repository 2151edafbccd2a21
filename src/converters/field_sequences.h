// The field sequences of the three extraction formats: which internal field number each
// data line of a client block carries, kept as ascending ranges of field numbers.
#ifndef CONVERTERS_FIELD_SEQUENCES_H
#define CONVERTERS_FIELD_SEQUENCES_H

#include <span>

// One run of consecutive internal field numbers, both ends included.
struct FieldRange {
  int first;  // lowest field number of the run
  int last;   // highest field number of the run
};

// The k-th field number met in a table, counting from 1, is carried by data line k.
extern const std::span<const FieldRange> kTp2FieldRanges;  // 2103 fields
extern const std::span<const FieldRange> kCt2FieldRanges;  // 2018 fields
extern const std::span<const FieldRange> kPf2FieldRanges;  // 1473 fields

// No sequence is longer than the master list of field numbers 1 to 2385.
constexpr unsigned MAX_SEQUENCE_FIELDS = 2385;

// Number of field numbers a table names.
unsigned CountFieldRanges(std::span<const FieldRange> ranges);

// Writes the table's field numbers in order into out (room for outSize numbers) and
// returns how many were written; a table longer than outSize is cut there.
unsigned ExpandFieldRanges(std::span<const FieldRange> ranges, int* out, unsigned outSize);

// The table of a conversion type code (1 TP2, 5 CT2, 7 PF2); empty for another code.
std::span<const FieldRange> FieldRangesOf(int conversionType);

#endif  // CONVERTERS_FIELD_SEQUENCES_H
