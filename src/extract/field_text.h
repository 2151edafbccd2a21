// The normalisation every field text gets when it is read, with the sizes of field texts
// and the readings of numbers its callers use beside it (from util).
#ifndef EXTRACT_FIELD_TEXT_H
#define EXTRACT_FIELD_TEXT_H

#include <cstddef>

#include "util/field_size.h"
#include "util/number_text.h"

// Normalises a field text in place: trims blanks; empties the placeholders the source
// products write for "no value" (".", "/  /", "###-###-###", NIL, _, 0, DD-MM-...,
// DD/MM/..., YYYY/MM...); turns (1234.50) into -1234.50; drops thousands commas
// (1,234 and 12,345.67, not 1234,56). The result is never longer than the input.
// fieldNum does not influence it.
void CleanFieldText(int fieldNum, char* text);
// The cleaning itself (CleanFieldText measures the text and calls it), of a text of len
// characters (text[len] is its end); returns the length
// of the result. Every change the cleaning makes shortens the text, so an unchanged
// length means an unchanged text.
size_t CleanFieldTextOfLength(char* text, size_t len);
// True when CleanFieldText would leave nothing of the text of len characters (text[len]
// is its end): only blanks, a placeholder, or commas alone. The text is not changed.
bool CleansToEmpty(const char* text, size_t len);

// Replaces a fraction by its complement in percent: the decimal integer of
// 100 - value * 100 (value read as atof, truncated toward zero), so 0.25 gives 75 and
// 1 gives 0. text is a field buffer (at least FIELD_TEXT_MIN_BUF bytes). Returns text.
char* ComplementPercent(char* text);

#endif  // EXTRACT_FIELD_TEXT_H
