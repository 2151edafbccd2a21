// The driver's test of whether a loaded client is transferred, from its name and its
// year-end date.
#ifndef DRIVER_CLIENT_SELECTION_H
#define DRIVER_CLIENT_SELECTION_H

// atoi of the date text from its seventh character (DD-MM-YYYY); 0 for a shorter text
// and for a number beyond the range of int.
int YearOfDate(const char* date);

// A client is transferred when both texts are non-empty, the year is from 1900 to 9999 (a
// date without a four-digit year would put the client into year 0 or year 23, where no
// one finds it; a longer one would overflow the next year, which the client's writes
// use) and the year modulo 100 is at most 80 or at least 98.
bool IsTransferred(const char* name, const char* date, int year);

#endif  // DRIVER_CLIENT_SELECTION_H
