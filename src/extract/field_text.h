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
// The cleaning's full rules, of a text of len characters (text[len] is its end); returns
// the length of the result. Every change the cleaning makes shortens the text, so an
// unchanged length means an unchanged text.
size_t CleanFieldTextFully(char* text, size_t len);

namespace field_text_detail {
// The first bytes with which a text may be trimmed, emptied as a placeholder or negated:
// a blank, the first characters of the placeholders in either case, and "(".
constexpr auto kCleanedFirst = [] {
  struct Table {
    bool of[256] = {};
  } table;
  for (const char* ch = " ._0/#NnDdYy("; *ch != 0; ++ch) table.of[static_cast<unsigned char>(*ch)] = true;
  return table;
}();
}  // namespace field_text_detail

// The cleaning's last step alone: drops the thousands commas of the text of len
// characters (text[len] is its end) when it is an amount in either comma pattern;
// returns the length.
size_t DropThousandsCommas(char* text, size_t len);

// True when the text of len > 0 characters has no blank to trim, is no placeholder and
// is not bracketed, told from its first and last bytes: of the cleaning, only the dropping
// of commas can change it.
inline bool OnlyCommasToClean(const char* text, size_t len) {
  return !field_text_detail::kCleanedFirst.of[static_cast<unsigned char>(text[0])] & (text[len - 1] != ' ');
}

// True when the cleaning leaves the text of len > 0 characters as it is, told from its
// first and last bytes and the two comma patterns alone; false when the full rules must
// decide. Most field texts read (names, amounts without commas) are such texts.
// The tests are combined without a branch: the texts' lengths follow no pattern a branch
// could foresee. A place the text is too short for reads its end instead (text[len] ends
// it, and is neither comma nor point), which keeps that pattern from matching.
inline bool CleaningKeepsText(const char* text, size_t len) {
  // Masks rather than conditional expressions, which GCC turns back into branches.
  size_t atLeast5 = 0 - static_cast<size_t>(len >= 5);  // 1,234 and longer
  size_t atLeast7 = 0 - static_cast<size_t>(len >= 7);  // 1,234.56 and longer
  size_t thousands = len - (atLeast5 & 4);
  size_t point = len - (atLeast7 & 3);
  size_t decimalComma = len - (atLeast7 & 7);
  bool decimalPattern = (text[point] == '.') & (text[decimalComma] == ',');
  return OnlyCommasToClean(text, len) & (text[thousands] != ',') & !decimalPattern;
}

// The cleaning itself (CleanFieldText measures the text and calls it): as
// CleanFieldTextFully, with the texts it would keep answered inline and the amounts with
// thousands commas (a third of the texts of an extraction file) sent to the dropping of
// commas alone.
inline size_t CleanFieldTextOfLength(char* text, size_t len) {
  if (len > 0 && OnlyCommasToClean(text, len)) {
    if (CleaningKeepsText(text, len)) return len;
    return DropThousandsCommas(text, len);
  }
  return CleanFieldTextFully(text, len);
}
// True when CleanFieldText would leave nothing of the text of len characters (text[len]
// is its end): only blanks, a placeholder, or commas alone. The text is not changed.
bool CleansToEmpty(const char* text, size_t len);

// Replaces a fraction by its complement in percent: the decimal integer of
// 100 - value * 100 (value read as atof, truncated toward zero), so 0.25 gives 75 and
// 1 gives 0. text is a field buffer (at least FIELD_TEXT_MIN_BUF bytes). Returns text.
char* ComplementPercent(char* text);

#endif  // EXTRACT_FIELD_TEXT_H
