// What the three converters share: the version tag, the building of the field sequence
// from a range table, and the per-client preparation of the jurisdiction flags.
#ifndef CONVERTERS_CONVERTER_COMMON_H
#define CONVERTERS_CONVERTER_COMMON_H

#include <span>

#include "converters/field_sequences.h"

class XferProg;

// The tag every extraction header must carry for these converters (with its NUL, 6 bytes).
inline constexpr char kConverterVersion[] = "V2024";

// Field 2262 holds the corporation's jurisdiction after each converter's conversion.
constexpr int JURISDICTION_FIELD = 2262;

// Expands the table and hands it to conv.InitFieldSequence (which ends the process
// when its allocation fails).
void InitFieldRanges(XferProg& conv, std::span<const FieldRange> ranges);

// PrepareClient of every converter: clears the jurisdiction flags, then sets the flag of
// the code that field 2262 converts to (codes outside 1 to 19 set nothing). Reads the
// field of the loaded client through the loader's current converter.
void PrepareJurisdictionFlags(XferProg& conv);

#endif  // CONVERTERS_CONVERTER_COMMON_H
