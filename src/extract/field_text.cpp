// CleanFieldText and the in-place text routines of the field access: blank trimming,
// comma removal and the percent complement.
#include "extract/field_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Texts the source products write where a field has no value.
const char* const kExactPlaceholders[] = {".", "/  /", "###-###-###"};
const char* const kFoldedPlaceholders[] = {"NIL", "_", "0"};
const char* const kFoldedPlaceholderPrefixes[] = {"DD-MM-", "DD/MM/", "YYYY/MM"};

// Characters of an amount that may carry thousands commas.
constexpr char kAmountChars[] = "0123456789,.-";

// ASCII upper case only: bytes above 127 are compared as they are.
char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// True when text begins with prefix, ignoring ASCII case.
bool StartsWithFolded(const char* text, const char* prefix) {
  for (; *prefix != 0; ++text, ++prefix)
    if (UpperAscii(*text) != UpperAscii(*prefix)) return false;
  return true;
}

bool EqualsFolded(const char* text, const char* word) {
  return StartsWithFolded(text, word) && text[std::strlen(word)] == 0;
}

bool IsPlaceholder(const char* text) {
  for (const char* p : kExactPlaceholders)
    if (std::strcmp(text, p) == 0) return true;
  for (const char* p : kFoldedPlaceholders)
    if (EqualsFolded(text, p)) return true;
  for (const char* p : kFoldedPlaceholderPrefixes)
    if (StartsWithFolded(text, p)) return true;
  return false;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// (1234.50) -> -1234.50: only when the first ")" closes the text and everything
// between the parentheses is digits and full stops; "()" becomes "-".
void NegateParenthesized(char* text) {
  if (text[0] != '(') return;
  const char* close = std::strchr(text, ')');
  size_t len = std::strlen(text);
  if (close == nullptr || close != text + len - 1) return;
  for (const char* p = text + 1; p < close; ++p)
    if (!IsDigit(*p) && *p != '.') return;
  text[0] = '-';
  text[len - 1] = 0;
}

// 1,234 and 12,345.67 lose their commas; 1234,56 (a decimal comma) keeps it. The
// two patterns are a group comma before the last three digits (",234") and one before
// three digits and cents (",345.67", which needs at least 7 characters).
void DropThousandsCommas(char* text) {
  size_t len = std::strlen(text);
  if (std::strchr(text, ',') == nullptr || len < 5) return;
  if (std::strspn(text, kAmountChars) != len) return;
  bool centsAfterGroup = len >= 7 && text[len - 3] == '.' && text[len - 7] == ',';
  bool groupAtEnd = text[len - 4] == ',';
  if (centsAfterGroup || groupAtEnd) RemoveCommas(text);
}

}  // namespace

void CleanFieldText(int, char* text) {
  TrimLeadingBlanks(text);
  TrimTrailingBlanks(text);
  if (IsPlaceholder(text)) {
    text[0] = 0;
    return;
  }
  NegateParenthesized(text);
  DropThousandsCommas(text);
}

void RemoveCommas(char* text) {
  // Every comma goes, however long the text: stopping after a fixed count would leave
  // the unshifted tail behind the copied part and repeat some of its characters.
  char* out = text;
  for (const char* in = text; *in != 0; ++in)
    if (*in != ',') *out++ = *in;
  *out = 0;
}

void TrimLeadingBlanks(char* text) {
  size_t skip = std::strspn(text, " ");
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

int TrimTrailingBlanks(char* text) {
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') --len;
  text[len] = 0;
  return static_cast<int>(len);
}

char* ComplementPercent(char* text) {
  double complement = std::trunc(100.0 - std::atof(text) * 100.0);
  // Out-of-range and not-a-number values cannot be converted to an integer safely.
  long value = 0;
  if (complement >= static_cast<double>(INT32_MAX)) value = INT32_MAX;
  else if (complement <= static_cast<double>(INT32_MIN)) value = INT32_MIN;
  else if (!std::isnan(complement)) value = static_cast<long>(complement);
  std::snprintf(text, FIELD_TEXT_MIN_BUF, "%ld", value);
  return text;
}

long TextToLong(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}
