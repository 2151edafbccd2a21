// The driver's name and year test for each loaded client.
#include "driver/transfer_test.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t YEAR_OFFSET = 6;   // DD-MM-YYYY: the year starts at the seventh character
constexpr int MIN_YEAR = 1900;      // earlier years are not real tax years
constexpr int LAST_OLD_YEAR = 80;   // years ending 81 to 97 are skipped
constexpr int FIRST_NEW_YEAR = 98;
}  // namespace

int YearOfDate(const char* date) {
  if (std::strlen(date) <= YEAR_OFFSET) return 0;
  return std::atoi(date + YEAR_OFFSET);
}

bool IsTransferred(const char* name, const char* date, int year) {
  if (name[0] == 0 || date[0] == 0 || year < MIN_YEAR) return false;
  int r = year % 100;
  return r <= LAST_OLD_YEAR || r >= FIRST_NEW_YEAR;
}
