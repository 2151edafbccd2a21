// CleanFieldText, its second cleaning and the percent complement of the field access.
#include "extract/field_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "converters/field_rules.h"

namespace {

// ASCII upper case only: bytes above 127 are compared as they are.
char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// True when text begins with prefix, ignoring ASCII case.
bool StartsWithFolded(const char* text, const char* prefix) {
  for (; *prefix != 0; ++text, ++prefix)
    if (UpperAscii(*text) != UpperAscii(*prefix)) return false;
  return true;
}

// The texts the source products write where a field has no value: ".", "/  /" and
// "###-###-###" exactly; "NIL", "_" and "0" in either case; and, in either case, any text
// beginning "DD-MM-", "DD/MM/" or "YYYY/MM". text is trimmed, not empty, len characters
// long. The first character picks the one or two placeholders it could be, since nearly
// every field text read is tested and almost none is a placeholder.
// Inlined into both cleanings: it is asked for nearly every text read.
[[gnu::always_inline]] inline bool IsPlaceholder(const char* text, size_t len) {
  switch (UpperAscii(text[0])) {
    case '.':
    case '_':
    case '0':
      return len == 1;  // ".", and "_" and "0" in either case
    case '/':
      return len == 4 && std::memcmp(text, "/  /", 4) == 0;
    case '#':
      return len == 11 && std::memcmp(text, "###-###-###", 11) == 0;
    case 'N':
      return len == 3 && StartsWithFolded(text, "NIL");
    case 'D':
      return StartsWithFolded(text, "DD-MM-") || StartsWithFolded(text, "DD/MM/");
    case 'Y':
      return StartsWithFolded(text, "YYYY/MM");
    default:
      return false;
  }
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// (1234.50) -> -1234.50: only when the first ")" closes the text and everything
// between the parentheses is digits and full stops; "()" becomes "-". Returns the length.
size_t NegateParenthesized(char* text, size_t len) {
  if (text[0] != '(') return len;
  const void* close = std::memchr(text, ')', len);
  if (close == nullptr || close != text + len - 1) return len;
  for (const char* p = text + 1; p < text + len - 1; ++p)
    if (!IsDigit(*p) && *p != '.') return len;
  text[0] = '-';
  text[len - 1] = 0;
  return len - 1;
}

// The characters of an amount with thousands commas: digits, ',', '.' and '-', as a table
// by byte, one look per character of the texts with a comma pattern.
constexpr auto kAmountChars = [] {
  struct Table {
    bool of[256] = {};
  } table;
  for (int ch = '0'; ch <= '9'; ++ch) table.of[ch] = true;
  table.of[static_cast<unsigned char>(',')] = true;
  table.of[static_cast<unsigned char>('.')] = true;
  table.of[static_cast<unsigned char>('-')] = true;
  return table;
}();

bool IsAmountChar(char ch) { return kAmountChars.of[static_cast<unsigned char>(ch)]; }

}  // namespace

// 1,234 and 12,345.67 lose their commas; 1234,56 (a decimal comma) keeps it. The
// two patterns are a group comma before the last three digits (",234") and one before
// three digits and cents (",345.67", which needs at least 7 characters).
size_t DropThousandsCommas(char* text, size_t len) {
  // The patterns first: they look at two or three bytes, and either holds only for a text
  // with a comma, so most texts are passed without a scan.
  if (len < 5) return len;
  bool centsAfterGroup = len >= 7 && text[len - 3] == '.' && text[len - 7] == ',';
  bool groupAtEnd = text[len - 4] == ',';
  if (!centsAfterGroup && !groupAtEnd) return len;
  // Every character must be an amount's; the first comma is found on the way (either
  // pattern holds one, so the first walk ends at it).
  size_t firstComma = 0;
  for (; text[firstComma] != ','; ++firstComma)
    if (!IsAmountChar(text[firstComma])) return len;
  for (size_t i = firstComma + 1; i < len; ++i)
    if (!IsAmountChar(text[i])) return len;
  // What comes before the first comma stays where it is.
  size_t out = firstComma;
  for (size_t i = firstComma; i < len; ++i)
    if (text[i] != ',') text[out++] = text[i];
  text[out] = 0;
  return out;
}

void CleanFieldText(int, char* text) {
  if (text[0] == 0) return;  // most fields read are empty
  CleanFieldTextOfLength(text, std::strlen(text));
}

size_t CleanFieldTextFully(char* text, size_t len) {
  size_t skip = 0;
  while (skip < len && text[skip] == ' ') ++skip;
  len -= skip;
  if (skip > 0) std::memmove(text, text + skip, len + 1);
  while (len > 0 && text[len - 1] == ' ') --len;
  text[len] = 0;
  if (len == 0) return 0;
  if (IsPlaceholder(text, len)) {
    text[0] = 0;
    return 0;
  }
  len = NegateParenthesized(text, len);
  return DropThousandsCommas(text, len);
}

bool CleansToEmpty(const char* text, size_t len) {
  size_t begin = 0;
  while (begin < len && text[begin] == ' ') ++begin;
  while (len > begin && text[len - 1] == ' ') --len;
  if (begin == len) return true;
  if (IsPlaceholder(text + begin, len - begin)) return true;
  // Of the later steps, only the dropping of commas can empty a text: one of commas alone
  // (five or more, so that its fourth-last character is a comma).
  if (len - begin < 5) return false;
  for (size_t i = begin; i < len; ++i)
    if (text[i] != ',') return false;
  return true;
}

char* ComplementPercent(char* text) {
  // atof's value (TextToDouble gives strtod's double: the old Windows C library's atof
  // does not read "nan" and "inf" as strtod does).
  double complement = std::trunc(100.0 - TextToDouble(text) * 100.0);
  // Out-of-range and not-a-number values cannot be converted to an integer safely.
  long value = 0;
  if (complement >= static_cast<double>(INT32_MAX)) value = INT32_MAX;
  else if (complement <= static_cast<double>(INT32_MIN)) value = INT32_MIN;
  else if (!std::isnan(complement)) value = static_cast<long>(complement);
  SetDecimal(text, value);  // "%ld"
  return text;
}
