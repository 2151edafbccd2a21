// Month-name dates and year-first dates of the source products, rewritten into the
// day-month-year texts the driver and the mapping read.
#include "util/date.h"

#include <cstdio>
#include <cstring>

#include "util/number_text.h"
#include "util/text.h"

namespace {

// Recognised by their first three letters, ignoring case; index + 1 is the month.
constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr char kDateChars[] = "0123456789-/";  // all a text that is no month-name date may hold
constexpr int kDayMin = 1;
constexpr int kDayMax = 31;
constexpr size_t kYearFirstLength = 10;  // 'yyyy-mm-dd'

// atoi, except that a value beyond 32 bits is clamped instead of undefined.
int TextInt(const char* text) { return static_cast<int>(TextToLong(text)); }

int MonthOf(const char* word) {
  for (int m = 0; m < 12; ++m) {
    if (StartsWithNoCase(word, kMonthNames[m])) return m + 1;
  }
  return 0;
}

const char* SkipBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

// Reads 'Month d, yyyy' or 'Weekday, Month d, yyyy'; false when src is no such date.
bool ReadMonthNameDate(const char* src, int* day, int* month, int* year) {
  const char* comma = std::strchr(src, ',');
  if (comma == nullptr) return false;
  const char* next = comma;
  while (*next == ',' || *next == ' ') ++next;
  // A digit after the first comma is the year: the month word opens the text. Anything
  // else is the month word itself, and what stood before the comma was a weekday.
  const char* word = (*next >= '0' && *next <= '9') ? SkipBlanks(src) : next;
  *month = MonthOf(word);
  if (*month == 0) return false;
  const char* blank = std::strchr(word, ' ');
  if (blank == nullptr) return false;
  const char* dayText = SkipBlanks(blank);
  *day = TextInt(dayText);
  if (*day < kDayMin || *day > kDayMax) return false;
  blank = std::strchr(dayText, ' ');
  if (blank == nullptr) return false;
  *year = TextInt(blank + 1);  // any year: a two-digit year stays two digits
  return true;
}

}  // namespace

bool ParseMonthNameDate(const char* src, char* dst, int dstSize) {
  if (dstSize <= 0) return false;
  int day = 0;
  int month = 0;
  int year = 0;
  if (ReadMonthNameDate(src, &day, &month, &year)) {
    char date[MONTH_DATE_SIZE];
    int len = std::snprintf(date, sizeof date, "%2.2d/%2.2d/%4d", day, month, year);
    if (len < dstSize) {
      CopyBounded(dst, date, dstSize);
      return true;
    }
  }
  // Not a month-name date: only a text already made of date characters survives.
  CopyBounded(dst, src, dstSize);
  if (dst[std::strspn(dst, kDateChars)] != 0) dst[0] = 0;
  return false;
}

void ReorderYearFirstDate(char* text) {
  size_t len = strnlen(text, kYearFirstLength);
  auto at = [text, len](size_t i) { return i < len ? text[i] : '\0'; };
  const char reordered[kYearFirstLength + 1] = {at(8), at(9), '-', at(5), at(6), '-',
                                                at(0), at(1), at(2), at(3), 0};
  // The result is never longer than the text, so it fits the text's own buffer.
  CopyBounded(text, reordered, static_cast<int>(len) + 1);
}
