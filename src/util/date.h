// Bringing dates written as text into the internal day-month-year form ('05/01/2020',
// '05-01-2020'; the year is read from the seventh character on).
#ifndef UTIL_DATE_H
#define UTIL_DATE_H

// Bytes of a formatted month-name date: "%2.2d/%2.2d/%4d" with any int year is at most
// 17 characters, plus the terminator.
constexpr int MONTH_DATE_SIZE = 18;

// Reads a month-name date ('Jan 5, 2020', 'January 05, 2020', 'Monday, January 5, 2020')
// from src and writes it into dst (dstSize bytes) as 'dd/mm/yyyy'; returns true when it
// wrote a date. Otherwise dst receives src (cut to dstSize - 1 characters) and is emptied
// unless it consists of digits, "-" and "/" alone, and the result is false; a date that
// does not fit in dstSize counts as no date. src and dst may be one buffer.
bool ParseMonthNameDate(const char* src, char* dst, int dstSize);

// Rewrites 'yyyy?mm?dd' in place as 'dd-mm-yyyy', taking characters by position whatever
// the separators are. Positions beyond the end of a shorter text read as its end, so the
// result is cut there; characters after the tenth are dropped.
void ReorderYearFirstDate(char* text);

#endif  // UTIL_DATE_H
