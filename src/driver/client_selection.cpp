// The driver's name and year test for each loaded client.
#include "driver/client_selection.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t YEAR_OFFSET = 6;   // DD-MM-YYYY: the year starts at the seventh character
constexpr int MIN_YEAR = 1900;      // earlier years are not real tax years
constexpr int MAX_YEAR = 9999;      // four digits; the client's writes use year + 1 too
constexpr int LAST_OLD_YEAR = 80;   // years ending 81 to 97 are skipped
constexpr int FIRST_NEW_YEAR = 98;
}  // namespace

int YearOfDate(const char* date) {
  if (std::strlen(date) <= YEAR_OFFSET) return 0;
  // atoi with a range check: a number beyond int is no year (atoi's result is undefined).
  errno = 0;
  long year = std::strtol(date + YEAR_OFFSET, nullptr, 10);
  if (errno == ERANGE || year < INT_MIN || year > INT_MAX) return 0;
  return static_cast<int>(year);
}

bool IsTransferred(const char* name, const char* date, int year) {
  if (name[0] == 0 || date[0] == 0 || year < MIN_YEAR || year > MAX_YEAR) return false;
  int r = year % 100;
  return r <= LAST_OLD_YEAR || r >= FIRST_NEW_YEAR;
}
